// The database access module of the built-in SQL engine: session objects
// that log on to a data file through the program's SQL door, statements
// that parse their text in the program, bind values through a descriptor
// (never as SQL text), execute and fetch rows into lists, and read the
// engine's catalogue.

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dams/common/zmsqltypes.h"
#include "sdk/damentry.h"
#include "sdk/zemrasdk.h"

namespace {

constexpr int32_t kSessionId = 1, kStatementId = 2;
constexpr int16_t kErrNoParse = 8827, kErrNoCursor = 8842;
constexpr int32_t kResApiVersion = 1001, kResVersionPrefix = 1002, kResSqlTypeNames = 3000;
constexpr int32_t kMaxPreparedShift = 535;
// The statement's own methods.
constexpr int32_t kMethPrepareForUpdate = 2300, kMethPosUpdate = 2301, kMethSetAccessMask = 2302,
                  kMethGetAccessMask = 2303;

const ECOobject ZMSQLObjects[] = {{kSessionId, 2000, 0, 0}, {kStatementId, 2001, 0, 0}};

class tZMSQLsta;

// ---------------------------------------------------------------- session

class tZMSQLobj : public tqfDAMbaseObj {
 public:
  explicit tZMSQLobj(EXTCompInfo* eci) : tqfDAMbaseObj(eci) { mAllowsTransactions = 0; }
  ~tZMSQLobj() override { logoff(); }

  // One SQL call on the session's channel; with errors, the native error.
  int16_t call(int16_t number, void* data, bool errors = true) {
    return DAMcallBackSQL(number, &mChannel, data, errors ? &mNativeCode : nullptr, errors ? &mNativeText : nullptr);
  }
  int16_t call(int16_t number, void* data, int16_t* code, strxxx* text) {
    return DAMcallBackSQL(number, &mChannel, data, code, text);
  }

  int32_t dGetStatementId() override { return kStatementId; }
  bool dSetBindMarker() override {
    mBindMarker = str80("[][]");
    return true;
  }
  uint8_t dLogon(str255& host, str255&, str255&) override {
    if (mChannel) dLogoff();
    str255 name(host);
    if (name.empty()) name = str255(".");
    call(kDamSqlLogon, name.cString());
    return mNativeCode == 0;
  }
  bool dLogoff() override {
    if (!mChannel) return true;
    call(kDamSqlLogoff, nullptr);
    mChannel = nullptr;
    return mNativeCode == 0;
  }
  tqfDAMStatementObj* dNewStatement() override;
  bool dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) override;
  DAMTypeTable* dGetTypeTable() override { return &mTypes; }
  bool dSetTranMode(eTranMode mode) override {
    if (mode == kTranManual) return false;
    return true;
  }
  int32_t dGetCommitMode() override { return 2; }
  int32_t dGetRollbackMode() override { return 2; }
  bool dUsesAutoBegin() override { return true; }
  bool dCommit() override { return true; }
  bool dRollback() override { return false; }
  bool dBegin() override { return true; }
  void dClearNativeError() override {
    mNativeCode = 0;
    mNativeText.setLength(0);
  }
  int32_t dGetNativeError(int32_t& code, EXTfldval& text) override {
    if (!mNativeCode) return 0;
    code = mNativeCode;
    text.setChar(mNativeText);
    return 1;
  }
  bool dAllowsDirectExec() override { return true; }
  bool dMethodCall(EXTCompInfo*, EXTfldval&, uint8_t& r) override { return r = 0, false; }
  bool dPropertyCanAssign(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dSetProperty(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dGetProperty(uint32_t, uintptr_t, EXTCompInfo*, EXTfldval&) override { return false; }
  bool dGetVersion(str255& text) override {
    DAMres(kResVersionPrefix, text);
    EXTfldval calc, result;
    uint8_t sys[] = "sys(1)";
    if (getCompInfo() && calc.setCalculation(getCompInfo()->calling, 0, sys, 6) == 0 &&
        calc.evalCalculation(result, getCompInfo()->calling, nullptr, 0)) {
      str255 v;
      result.getChar(v);
      text.concat(v);
    }
    return true;
  }
  bool dGetApiVersion(str255& text) override {
    DAMres(kResApiVersion, text);
    return true;
  }
  bool dAllowsCharConversion(eCharMapMode direction) override {
    return !(getCharMap() == kMapByCharset && direction == kMapByCharset);
  }

  void* mChannel = nullptr;
  int16_t mNativeCode = 0;
  str255 mNativeText;

 private:
  DAMTypeTable mTypes;
};

bool tZMSQLobj::dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) {
  text = str255(zmsqltypes::typetext(type, subtype, length).c_str());
  return true;
}

// ---------------------------------------------------------------- statement

using zmsqltypes::catitem;

class tZMSQLsta : public tqfDAMStatementObj {
 public:
  ~tZMSQLsta() override { dDropStatement(); }

  tZMSQLobj* session() { return static_cast<tZMSQLobj*>(getSession()); }
  int16_t call(int16_t number, void* data, bool errors = true) {
    return session()->call(number, data, errors ? &mCode : nullptr, errors ? &mText : nullptr);
  }
  void seterr(int16_t code) {
    call(kDamSqlSetErr, &code);
  }

  bool dPrepare(uint8_t* sql, int32_t length) override;
  bool dExecute() override;
  bool dExecDirect(uint8_t* sql, int32_t length) override { return dPrepare(sql, length) && dExecute(); }
  bool dDescribeParam(int16_t column, DAMParam* param) override;
  bool dSetResults() override {
    resultColumns = static_cast<int16_t>(mColumns);
    resultRows = mRowCount;
    rowsProcessed = mRowsProcessed;
    return mKind != 0;
  }
  bool dBindColumn(int16_t, DAMParam*) override { return true; }
  int32_t dFetch() override;
  bool dCanAddRow() override { return mKind > 1; }
  bool dMoreResults() override { return mKind == 1 ? (mFlags & 2) != 0 : mKind != 0; }
  bool dConvertParam(DAMParam*, int32_t) override { return false; }
  bool dClearStatement() override { return dDropStatement(); }
  bool dDropStatement() override;
  bool dCloseStatement() override { return dDropStatement(); }
  bool dClearParams(DAMData*) override { return true; }
  bool dTables(int32_t tableType, str255& owner) override;
  bool dColumns(str255& table) override;
  bool dIndexes(str255& table, int32_t indexType) override;
  bool dTablesGetOwner(EXTfldval& c) override { return c.setChar(str255()), true; }
  bool dTablesGetTableName(EXTfldval& c) override { return text(c, item().name); }
  bool dTablesGetTableType(EXTfldval& c) override { return c.setConstant(1158), true; }
  bool dTablesGetDescription(EXTfldval& c) override { return c.setChar(str255()), true; }
  bool dColumnsGetDatabaseOrCatalog(EXTfldval&) override { return true; }
  bool dColumnsGetOwner(EXTfldval&) override { return true; }
  bool dColumnsGetColumnName(EXTfldval& c) override { return text(c, item().name); }
  bool dColumnsGetZemraDataTypeText(EXTfldval& c) override {
    str255 t;
    DAMgetDataTypeText(item().type, item().subtype, item().length, &t);
    return c.setChar(t), true;
  }
  bool dColumnsGetZemraDataType(EXTfldval& c) override { return c.setLong(item().type), true; }
  bool dColumnsGetZemraDataSubType(EXTfldval& c) override { return c.setLong(item().subtype), true; }
  bool dColumnsGetSqlDataType(EXTfldval& c) override {
    str255 t;
    getSQLColumnTypeName(item().type, item().subtype, t);
    return c.setChar(t), true;
  }
  bool dColumnsGetLength(EXTfldval& c) override {
    return c.setLong(item().type == kExtTypeCharacter ? item().length : 0), true;
  }
  bool dColumnsGetScale(EXTfldval& c) override {
    const int16_t s = item().subtype;
    return c.setLong(item().type != kExtTypeNumber ? 0 : s <= 23 ? s : s < 32 ? 0 : s - 32), true;
  }
  bool dColumnsGetNull(EXTfldval& c) override { return c.setLong(item().nulls ? 2 : 1), true; }
  bool dColumnsGetIndex(EXTfldval& c) override { return c.setLong(item().indexed ? 2 : 1), true; }
  bool dColumnsGetPrimaryKey(EXTfldval&) override { return true; }
  bool dColumnsGetDescription(EXTfldval& c) override { return text(c, item().other); }
  bool dIndexesGetDatabaseOrCatalog(EXTfldval&) override { return true; }
  bool dIndexesGetOwner(EXTfldval&) override { return true; }
  bool dIndexesGetColumnName(EXTfldval& c) override { return text(c, item().name); }
  bool dIndexesGetIndexName(EXTfldval& c) override { return text(c, item().other); }
  bool dIndexesGetUnique(EXTfldval& c) override { return c.setLong(item().unique ? 2 : 1), true; }
  bool dIndexesGetColumnPosition(EXTfldval& c) override { return c.setLong(item().position), true; }
  bool dMetaDataGetSqlDataTypeText(int32_t type, str255& t) override {
    t.setLength(0);
    if (type == kExtTypeBoolean) DAMres(3003, t);
    else if (type == kExtTypeInteger) DAMres(3010, t);
    else if (type == kExtTypeCharacter) DAMres(3018, t);
    return true;
  }
  bool dGetColumnInfoForResults(DAMParam* p, str255& sqlType, int32_t& length) override {
    length = p->fieldLength;
    getSQLColumnTypeName(p->bufferType, p->bufferSubtype, sqlType);
    return true;
  }
  bool dProcessPrepareParams(DAMData* data) override;
  bool dProcessExecuteParams(DAMData* data) override;
  bool dBindParameter(DAMParam*, int16_t) override { return true; }
  bool dSetInputBufferValue(DAMParam*) override { return true; }
  bool dSendParameter(DAMParam*, int16_t) override { return false; }
  bool dProcessOutputColumns(DAMData*) override {
    mCurrent = -1;
    return true;
  }
  int32_t dGetNextChunk(DAMParam*, int16_t) override { return 2; }
  void dClearNativeError() override {
    mCode = 0;
    mText.setLength(0);
  }
  int32_t dGetNativeError(int32_t& code, EXTfldval& t) override {
    if (!mCode) return 0;
    code = mCode;
    t.setChar(mText);
    return 1;
  }
  bool dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returns) override;
  bool dPropertyCanAssign(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dSetProperty(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dGetProperty(uint32_t, uintptr_t, EXTCompInfo*, EXTfldval&) override { return false; }
  bool dProcessInlines(DAMData*) override { return true; }
  bool dRpc(DAMrpcDefn*, EXTCompInfo*) override { return false; }

  uint32_t mHandle = 0;
  uint8_t mFlags = 0;

 private:
  static bool text(EXTfldval& c, const std::string& s) {
    c.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(s.data())), static_cast<int32_t>(s.size()));
    return true;
  }
  const catitem& item() const {
    static const catitem none;
    return mCurrent >= 0 && static_cast<size_t>(mCurrent) < mItems.size() ? mItems[static_cast<size_t>(mCurrent)]
                                                                           : none;
  }
  static void getSQLColumnTypeName(int32_t type, int16_t sub, str255& out);
  void disposeNativeResult();
  void disposeFetchDA();
  // The bind descriptor, its slots and the bind values' copies.
  void disposeBindDA();
  // The first statement of this one's list with the name; null for none.
  tZMSQLsta* findStatement(const std::string& name);
  // The text as the parser takes it: high bytes and "@" escaped, the end
  // mark added.
  static std::string prepareSQLText(const uint8_t* sql, int32_t length);
  // Parses the text inside the engine's region: true with a tree.
  bool parseSQLText(const std::string& text, DAMparseRecord& rec);
  // Methods 2300 to 2303: a SELECT ... FOR UPDATE prepared, an UPDATE of
  // another statement's current row prepared, and the two access
  // procedures run.
  bool methodPrepareForUpdate(EXTCompInfo* eci);
  bool methodPosUpdate(EXTCompInfo* eci);
  bool methodSetAccessMask(EXTCompInfo* eci);
  int32_t methodGetAccessMask(EXTCompInfo* eci);
  bool runAccessProcedure(const char* text);
  bool prepareFetchDA();
  bool session90() {
    if (getSession()) return true;
    setError(-90);
    return false;
  }
  int16_t mCode = 0;
  str255 mText;
  void* mMemory = nullptr;
  uint32_t mTree = 0;
  uint8_t mTreeKind = 0, mForUpdate = 0;
  std::string mCursor;
  std::string mTable;
  int32_t mColumns = 0, mRowCount = 0, mRowsProcessed = 0, mKind = 0, mProcResult = 0;
  std::vector<catitem> mItems;
  int32_t mCurrent = -1;
  DAMsqlDA mFetchDA, mBindDA;
  std::vector<DAMsqlVar> mFetchVars, mBindVars;
  std::vector<DAMsqlSlot> mFetchSlots, mBindSlots;
  std::vector<EXTfldval*> mCopies;
  struct coltype {
    int32_t type = 0;
    int16_t subtype = 0;
    int32_t length = 0;
  };
  std::vector<coltype> mTypes;
  // Valid for one result and one list: forgotten when the result goes.
  lsttype* mTypesOf = nullptr;
  EXTqlist* mTypesList = nullptr;
};

tqfDAMStatementObj* tZMSQLobj::dNewStatement() { return new (std::nothrow) tZMSQLsta; }

void tZMSQLsta::getSQLColumnTypeName(int32_t type, int16_t sub, str255& out) {
  int n = 18;
  switch (type) {
    case kExtTypeCharacter: n = sub == 1 ? 1 : 18; break;
    case kExtTypeBoolean: n = 3; break;
    case kExtTypeDate: n = sub >= 0 && sub <= 2 ? 4 : sub == 6 ? 5 : 9; break;
    case 24: n = 6; break;
    case kExtTypeNumber: n = (sub & 0x20) && (sub & 0x1f) == 0 ? 15 : (sub & 0x1f) < 15 ? 2 : 17; break;
    case kExtTypeInteger: n = (sub & 0x20) ? 14 : 16; break;
    case kExtTypePicture: n = 7; break;
    case kExtTypeBinary: n = 8; break;
    case kExtTypeList: n = 19; break;
    case kExtTypeItemref: n = 23; break;
    case kExtTypeRow: n = 21; break;
    case kExtTypeObject: n = 22; break;
  }
  DAMres(kResSqlTypeNames + n, out);
}

std::string tZMSQLsta::prepareSQLText(const uint8_t* sql, int32_t length) {
  // Bytes above 0x7f and "@" are escaped for the parser, which reads them
  // back; " ;" ends the statement.
  std::string text;
  text.reserve(static_cast<size_t>(length) + 8);
  static const char kHex[] = "0123456789ABCDEF";
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t c = sql[i];
    if (c >= 0x80) {
      text.push_back('@');
      text.push_back(kHex[c >> 4]);
      text.push_back(kHex[c & 15]);
    } else if (c == '@') {
      text += "@@";
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  text += " ;";
  if (text.size() == static_cast<size_t>(kMaxPreparedShift)) {
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) text.insert(blank + 1, 1, ' ');
  }
  return text;
}

// The engine's region guard, held for the time of one parse: the parser
// keeps its state in the program's globals.
class threadCriticalZmSql {
 public:
  explicit threadCriticalZmSql(tZMSQLsta& statement) : mStatement(statement) {
    mStatement.call(kDamSqlEnterRegion, &mRegion, false);
  }
  ~threadCriticalZmSql() { mStatement.call(kDamSqlLeaveRegion, &mRegion, false); }
  threadCriticalZmSql(const threadCriticalZmSql&) = delete;
  threadCriticalZmSql& operator=(const threadCriticalZmSql&) = delete;

 private:
  void* mRegion = nullptr;
  tZMSQLsta& mStatement;
};

bool tZMSQLsta::parseSQLText(const std::string& text, DAMparseRecord& rec) {
  rec.text = reinterpret_cast<const uint8_t*>(text.data());
  rec.length = static_cast<int32_t>(text.size());
  int16_t r = 0;
  {
    threadCriticalZmSql region(*this);
    r = call(kDamSqlParse, &rec, false);
  }
  return r == 0 && rec.tree;
}

bool tZMSQLsta::dPrepare(uint8_t* sql, int32_t length) {
  if (mMemory) call(kDamSqlDispParseMem, mMemory, false);
  mMemory = nullptr;
  mTree = 0;
  if (length <= 0) return false;
  if (!(mFlags & 1)) mFlags = static_cast<uint8_t>((mFlags & ~4) | 8);
  const std::string text = prepareSQLText(sql, length);
  DAMparseRecord rec;
  if (!parseSQLText(text, rec)) {
    seterr(kErrNoParse);
    return false;
  }
  mTree = rec.tree;
  mMemory = rec.memory;
  mTreeKind = rec.kind;
  mForUpdate = rec.forUpdate;
  mCursor = rec.cursor;
  return true;
}

bool tZMSQLsta::dProcessPrepareParams(DAMData* data) {
  const int16_t n = data->count();
  disposeBindDA();
  mBindVars.assign(static_cast<size_t>(n), DAMsqlVar());
  mBindSlots.assign(static_cast<size_t>(n), DAMsqlSlot());
  mCopies.assign(static_cast<size_t>(n), nullptr);
  for (int16_t i = 0; i < n; ++i) {
    data->getParam(static_cast<int16_t>(i + 1))->bindType = kBindNoBuffer;
    mBindVars[static_cast<size_t>(i)].slot = &mBindSlots[static_cast<size_t>(i)];
  }
  mBindDA.count = n;
  mBindDA.vars = mBindVars.data();
  return true;
}

bool tZMSQLsta::dProcessExecuteParams(DAMData* data) {
  if (!session90()) return false;
  if (mBindDA.count != data->count()) return false;
  for (int16_t i = 0; i < data->count(); ++i) {
    EXTfldval* v = data->getParam(static_cast<int16_t>(i + 1))->getZemraRef();
    DAMsqlSlot& slot = mBindSlots[static_cast<size_t>(i)];
    slot.length = 4;
    slot.value = v ? v->getFldVal() : nullptr;
    if (!v) continue;
    int32_t type = 0;
    int16_t sub = 0;
    v->getType(type, &sub);
    EXTfldval*& copy = mCopies[static_cast<size_t>(i)];
    if (type == kExtTypeCharacter && v->getCharLen() > 0 && session()->getCharMap() == kMapTables) {
      if (!copy) copy = new EXTfldval;
      *copy = *v;
      int32_t n = copy->getCharLen();
      std::vector<uint8_t> bytes(static_cast<size_t>(n) + 1);
      copy->getChar(n, bytes.data(), n);
      session()->charMapOut(bytes.data(), n);
      copy->setChar(bytes.data(), n);
      slot.value = copy->getFldVal();
    } else if (type == kExtTypeDate) {
      if (!copy) copy = new EXTfldval;
      if (v->isNull() || (v->isEmpty() && session()->emptyDateIsNull())) {
        copy->setNull(kExtTypeDate, sub);
      } else {
        datestamptype d;
        v->getDate(d, sub);
        session()->makeValidDate(d);
        copy->setDate(d, sub);
      }
      slot.value = copy->getFldVal();
    }
  }
  return true;
}

bool tZMSQLsta::dExecute() {
  if (!session90()) return false;
  tZMSQLsta* lender = nullptr;
  const bool positioned = mTreeKind == kDamSqlKindPosUpdate;
  uint32_t cursor = 0;
  if (positioned) {
    if (mHandle) {
      cursor = mHandle;
    } else {
      lender = findStatement(mCursor);
      if (lender == this) lender = nullptr;
      if (!lender || !lender->mHandle) {
        seterr(kErrNoCursor);
        return false;
      }
      cursor = lender->mHandle;
      lender->mFlags |= 1;
    }
  } else if (mHandle) {
    call(kDamSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(mHandle)));
    mHandle = 0;
    mFlags &= static_cast<uint8_t>(~3);
  }
  if (!mTree) return mCode == 0;
  DAMstatementInfo info;
  info.tree = mTree;
  info.handle = cursor;
  info.binds = mBindDA.count ? &mBindDA : nullptr;
  mKind = 1;
  const bool query = mTreeKind == kDamSqlKindSelect;
  call(kDamSqlStatement, &info);
  mRowCount = -1;
  mRowsProcessed = info.rows;
  mColumns = 0;
  mProcResult = info.procResult;
  if (positioned || !query) return mCode == 0;
  if (info.handle) {
    DAMsqlColCount cc;
    cc.handle = info.handle;
    call(kDamSqlColCount, &cc);
    if (mCode) {
      call(kDamSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)), false);
      mFlags &= static_cast<uint8_t>(~2);
    } else {
      mHandle = info.handle;
      mColumns = cc.count;
      mFlags = static_cast<uint8_t>((mFlags & ~1) | (mForUpdate ? 1 : 0) | 2);
    }
  }
  if (!mCode) prepareFetchDA();
  return mCode == 0;
}

bool tZMSQLsta::prepareFetchDA() {
  mTypesOf = nullptr;
  mTypesList = nullptr;
  disposeFetchDA();
  if (!mHandle || !(mFlags & 2) || !mColumns) return false;
  mFetchVars.assign(static_cast<size_t>(mColumns), DAMsqlVar());
  mFetchSlots.assign(static_cast<size_t>(mColumns), DAMsqlSlot());
  for (int32_t i = 0; i < mColumns; ++i) {
    mFetchVars[static_cast<size_t>(i)].column = static_cast<int16_t>(i + 1);
    mFetchVars[static_cast<size_t>(i)].slot = &mFetchSlots[static_cast<size_t>(i)];
  }
  mFetchDA.count = static_cast<int16_t>(mColumns);
  mFetchDA.vars = mFetchVars.data();
  return true;
}

bool tZMSQLsta::dDescribeParam(int16_t column, DAMParam* param) {
  const int32_t mode = getListMode();
  if (mode >= 1 && mode <= 3) {
    param->bindType = kBindNoBuffer;
    return true;
  }
  if (mode != 0 || !mFetchDA.count || column > mColumns) return false;
  DAMresultCol rc;
  rc.type = column;
  rc.handle = mHandle;
  rc.tree = mTree;
  call(kDamSqlColInfo, &rc, false);
  DAMsqlLookup look;
  look.number = rc.name;
  call(kDamSqlText, &look, false);
  param->name = str255(static_cast<const char*>(look.data ? look.data : ""));
  param->bufferType = rc.type;
  param->bufferSubtype = static_cast<int16_t>(rc.subtype);
  param->fieldLength = rc.length;
  param->setNullable(rc.nulls != 0);
  param->bindType = kBindNoBuffer;
  return true;
}

int32_t tZMSQLsta::dFetch() {
  if (!session90()) return kFetchError;
  bufferedRows = 0;
  const int32_t mode = getListMode();
  if (mode >= 1 && mode <= 3) {
    if (mKind != mode + 1) return kFetchError;
    ++mCurrent;
    if (static_cast<size_t>(mCurrent) < mItems.size()) {
      bufferedRows = 1;
      return kFetchOk;
    }
    disposeNativeResult();
    return kFetchFinished;
  }
  if (mode != 0 || mKind != 1 || !mHandle || !mFetchDA.count) return kFetchError;
  DAMfetchRecord f;
  f.handle = mHandle;
  f.fetch = &mFetchDA;
  const int16_t op = (mFlags & 8) ? kDamSqlFetchFirst : kDamSqlFetchNext;
  mFlags &= static_cast<uint8_t>(~8);
  call(op, &f);
  if (mCode) {
    mFlags &= static_cast<uint8_t>(~4);
    if (f.endOfData) {
      int16_t zero = 0;
      call(kDamSqlSetErr, &zero);
      disposeNativeResult();
      return kFetchFinished;
    }
    disposeNativeResult();
    return kFetchError;
  }
  EXTqlist* list = getFetchList();
  int32_t row = fetchIsRow() && list->rowCnt() > 0 ? list->rowCnt() : list->insertRow(0);
  if (row <= 0) {
    disposeNativeResult();
    return kFetchError;
  }
  // The list's column types, read once for the rows of one list.
  lsttype* const target = list->getLstPtr();
  const int32_t columns = std::min<int32_t>(mColumns, list->colCnt());
  if (target != mTypesOf || list != mTypesList || static_cast<int32_t>(mTypes.size()) != columns) {
    mTypes.assign(static_cast<size_t>(columns), coltype());
    for (int32_t i = 1; i <= columns; ++i) {
      coltype& c = mTypes[static_cast<size_t>(i - 1)];
      list->getColType(static_cast<int16_t>(i), c.type, c.subtype, c.length);
    }
    mTypesOf = target;
    mTypesList = list;
  }
  for (int32_t i = 1; i <= columns; ++i) {
    EXTfldval cell(EXTfldval::kUnbound);
    if (!list->getColValRef(row, static_cast<int16_t>(i), cell, true)) continue;
    fldval* from = mFetchSlots[static_cast<size_t>(i - 1)].value;
    if (!from) continue;
    EXTfldval src(from);
    cell = src;
    const coltype& c = mTypes[static_cast<size_t>(i - 1)];
    const int32_t type = c.type, length = c.length;
    const int16_t sub = c.subtype;
    if (type != kExtTypeNone) {
      int32_t have = 0;
      int16_t hsub = 0;
      cell.getType(have, &hsub);
      if (have != type || hsub != sub) cell.conv(type, sub);
      int32_t n = type == kExtTypeCharacter ? cell.getCharLen() : 0;
      if (n > 0) {
        const bool cut = length > 0 && n > length;
        if (cut || getStripSpaces() || session()->getCharMap() != kMapNone) {
          std::vector<uint8_t> bytes(static_cast<size_t>(n) + 1);
          cell.getChar(n, bytes.data(), n);
          if (cut) n = length;
          if (getStripSpaces()) stripTrailing(bytes.data(), n);
          session()->charMapIn(bytes.data(), n);
          cell.setChar(bytes.data(), n);
        }
      }
    }
  }
  return kFetchPlaced;
}

void tZMSQLsta::disposeNativeResult() {
  mTypesOf = nullptr;
  mTypesList = nullptr;
  if (mKind == 1) {
    int16_t kind = 5;
    call(kDamSqlDispMem, &kind, false);
    disposeFetchDA();
  }
  mItems.clear();
  mCurrent = -1;
  mKind = mColumns = mRowCount = mRowsProcessed = 0;
}

bool tZMSQLsta::dDropStatement() {
  if (!getSession()) return true;
  if (mHandle) {
    call(kDamSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(mHandle)), false);
    mHandle = 0;
    mFlags &= static_cast<uint8_t>(~2);
  }
  disposeNativeResult();
  if (mMemory) call(kDamSqlDispParseMem, mMemory, false);
  mMemory = nullptr;
  mTree = 0;
  disposeBindDA();
  return true;
}

void tZMSQLsta::disposeFetchDA() {
  mFetchVars.clear();
  mFetchSlots.clear();
  mFetchDA.count = 0;
}

void tZMSQLsta::disposeBindDA() {
  mBindDA.count = 0;
  mBindVars.clear();
  mBindSlots.clear();
  for (EXTfldval* c : mCopies) delete c;
  mCopies.clear();
}

tZMSQLsta* tZMSQLsta::findStatement(const std::string& name) {
  const str255 wanted(name.c_str());
  for (auto* s = static_cast<tZMSQLsta*>(DAMfirstStatement(this)); s; s = static_cast<tZMSQLsta*>(s->getNext()))
    if (s->getName().compare(wanted) == 0) return s;
  return nullptr;
}

// Walks a catalogue chain of the engine, node by node.
template <class F>
void walk(tZMSQLsta* s, uint32_t first, F each) {
  zmsqltypes::walk(first, [s](uint32_t n) {
    DAMsqlLookup look;
    look.number = n;
    s->call(kDamSqlCatNode, &look, false);
    return static_cast<const uint8_t*>(look.data);
  }, each);
}

bool tZMSQLsta::dTables(int32_t tableType, str255&) {
  if (!session90()) return false;
  disposeNativeResult();
  DAMsqlTables rec;
  call(kDamSqlGetTables, &rec);
  if (mCode) return false;
  mColumns = 1;
  if (tableType != 2)
    walk(this, rec.first, [&](const uint8_t* b) { mItems.push_back(zmsqltypes::tablenode(b)); });
  mRowCount = static_cast<int32_t>(mItems.size());
  int16_t kind = 1;
  call(kDamSqlDispMem, &kind, false);
  mKind = 2;
  return true;
}

bool tZMSQLsta::dColumns(str255& table) {
  if (!session90()) return false;
  disposeNativeResult();
  DAMsqlColumns rec;
  std::memcpy(rec.table, table.cString(), table.len());
  call(kDamSqlGetColumns, &rec);
  if (mCode) return false;
  mColumns = 1;
  walk(this, rec.first, [&](const uint8_t* b) { mItems.push_back(zmsqltypes::columnnode(b)); });
  mRowCount = static_cast<int32_t>(mItems.size());
  int16_t kind = 2;
  call(kDamSqlDispMem, &kind, false);
  mKind = 3;
  return true;
}

bool tZMSQLsta::dIndexes(str255& table, int32_t indexType) {
  if (!session90()) return false;
  disposeNativeResult();
  auto ask = [&](uint8_t which, std::vector<catitem>& out) {
    DAMsqlKeys rec;
    std::memcpy(rec.table, table.cString(), std::min<size_t>(table.len(), sizeof rec.table - 1));
    rec.which = which;
    call(kDamSqlGetKeys, &rec);
    if (mCode) return false;
    walk(this, rec.first, [&](const uint8_t* b) {
      catitem it = zmsqltypes::keynode(b);
      it.unique = which == 0;
      out.push_back(it);
    });
    int16_t kind = 4;
    call(kDamSqlDispMem, &kind, false);
    return true;
  };
  if (!ask(static_cast<uint8_t>(indexType), mItems)) return false;
  if (indexType == 2) {
    std::vector<catitem> unique;
    if (!ask(0, unique)) return false;
    for (catitem& it : mItems)
      for (const catitem& u : unique)
        if (u.name == it.name && u.other == it.other) it.unique = 1;
  }
  mColumns = 1;
  mRowCount = static_cast<int32_t>(mItems.size());
  mKind = 4;
  return true;
}

namespace {

str255 paramtext(EXTCompInfo* eci, int n) {
  str255 t;
  if (tag_EXTParamInfo* p = DAMparam(eci, n)) EXTfldval(p->value).getChar(t);
  return t;
}

}  // namespace

bool tZMSQLsta::methodPrepareForUpdate(EXTCompInfo* eci) {
  EXTfldval names;
  const str255 table = paramtext(eci, 2);
  if (table.empty() || !session()->selectnames(DAMparam(eci, 1), DAMparam(eci, 2), names)) return false;
  EXTfldval text;
  text.setChar(str255("SELECT "));
  text.concat(names);
  text.concat(str255(" FROM "));
  text.concat(table);
  if (DAMparam(eci, 3)) {
    text.concat(str255(" "));
    text.concat(paramtext(eci, 3));
  }
  text.concat(str255(" FOR UPDATE"));
  mTable.assign(reinterpret_cast<const char*>(table.chars()), table.len());
  clearAll();
  return prepare(text, eci);
}

bool tZMSQLsta::methodPosUpdate(EXTCompInfo* eci) {
  tZMSQLsta* other = nullptr;
  if (tag_EXTParamInfo* p1 = DAMparam(eci, 1)) {
    objectinst* inst = EXTfldval(p1->value).getObjInst(0);
    auto* cont = static_cast<tqfDAMcont*>(ECOfindNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(inst)));
    if (cont && cont->what() == tqfDAMcont::kStatement)
      other = static_cast<tZMSQLsta*>(static_cast<tqfDAMStatementCont*>(cont)->object());
  }
  EXTfldval set;
  if (!other || !DAMparam(eci, 2) || !session()->updatenames(DAMparam(eci, 2), set)) return false;
  EXTfldval text;
  text.setChar(str255("UPDATE "));
  text.concat(str255(static_cast<int32_t>(other->mTable.size()), other->mTable.data()));
  text.concat(str255(" "));
  text.concat(set);
  text.concat(str255(" WHERE CURRENT OF "));
  text.concat(other->getName());
  clearAll();
  return prepare(text, eci);
}

// The access procedures run at once, as a statement of their own.
bool tZMSQLsta::runAccessProcedure(const char* text) {
  EXTfldval t;
  t.setChar(str255(text));
  return prepare(t, nullptr) && execute(nullptr);
}

bool tZMSQLsta::methodSetAccessMask(EXTCompInfo* eci) {
  const str255 name = paramtext(eci, 1);
  const int32_t mask = DAMparam(eci, 2) ? EXTfldval(DAMparam(eci, 2)->value).getLong() : 0;
  char buf[300];
  std::snprintf(buf, sizeof buf, "execute odbc.setaccess(%.*s,%d)", static_cast<int>(name.len()),
                reinterpret_cast<const char*>(name.chars()), static_cast<int>(mask));
  return runAccessProcedure(buf);
}

int32_t tZMSQLsta::methodGetAccessMask(EXTCompInfo* eci) {
  const str255 name = paramtext(eci, 1);
  char buf[300];
  std::snprintf(buf, sizeof buf, "execute odbc.getaccess(%.*s)", static_cast<int>(name.len()),
                reinterpret_cast<const char*>(name.chars()));
  return runAccessProcedure(buf) ? mProcResult : 0;
}

bool tZMSQLsta::dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returns) {
  returns = 0;
  const int32_t id = DAMcalledId(eci);
  if (id < kMethPrepareForUpdate || id > kMethGetAccessMask) return false;
  if (!session90()) return false;
  switch (id) {
    case kMethPrepareForUpdate: result.setLong(methodPrepareForUpdate(eci)); break;
    case kMethPosUpdate: result.setLong(methodPosUpdate(eci)); break;
    case kMethSetAccessMask: result.setLong(methodSetAccessMask(eci)); break;
    default: result.setLong(methodGetAccessMask(eci)); break;
  }
  returns = 1;
  return true;
}

// ---------------------------------------------------------------- the entry

ECOparam ZMSQLParamPrepareForUpdate[] = {{2400, 20, 0, 0}, {2401, 21, kParamOptional, 0}, {2402, 21, kParamOptional, 0}};
ECOparam ZMSQLParamPosUpdate[] = {{2403, 37, 0, 0}, {2404, 36, 0, 0}};
ECOparam ZMSQLParamSetAccessMask[] = {{2401, 21, 0, 0}, {2405, 26, 0, 0}};
ECOparam ZMSQLParamGetAccessMask[] = {{2401, 21, 0, 0}};

struct statfuncs {
  ECOmethodEvent rows[19];
  statfuncs() {
    for (int i = 0; i < 15; ++i) rows[i] = kDAMStatementFuncs[i];
    rows[15] = {kMethPrepareForUpdate, kMethPrepareForUpdate, 22, 3, ZMSQLParamPrepareForUpdate, 0, 0};
    rows[16] = {kMethPosUpdate, kMethPosUpdate, 22, 2, ZMSQLParamPosUpdate, 0, 0};
    rows[17] = {kMethSetAccessMask, kMethSetAccessMask, 22, 2, ZMSQLParamSetAccessMask, 0, 0};
    rows[18] = {kMethGetAccessMask, kMethGetAccessMask, 26, 1, ZMSQLParamGetAccessMask, 0, 0};
  }
};
const statfuncs ZMSQLStatFuncs;

tqfDAMbaseObj* makesession(EXTCompInfo* eci) { return new tZMSQLobj(eci); }

// The session has the common methods and properties alone, the statement
// the common properties.
const ECOproperty* const ZMSQLObjProps = kDAMSessionProps;
const ECOmethodEvent* const ZMSQLObjFuncs = kDAMSessionFuncs;
const ECOproperty* const ZMSQLStatProps = kDAMStatementProps;

const DAMtables kTables = {kSessionId, kStatementId, ZMSQLObjects, ZMSQLObjProps, 27, ZMSQLObjFuncs, 16,
                           ZMSQLStatProps, 20, ZMSQLStatFuncs.rows, 19, &makesession};

}  // namespace

ZEMRA_EXPORT intptr_t ZMSQLObjProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   EXTCompInfo* eci) {
  if (message == kCompLibraryInfo) {
    ECOsetupCallbacks(window, eci);
    return ECOreturnCompInfo(gInstLib, eci, 1000, 0);
  }
  return DAMentryProc(kTables, window, message, wParam, lParam, eci);
}
