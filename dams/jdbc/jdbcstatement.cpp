// The JDBC module's statement: prepare, bind and execute through the
// session's Java object, rows read in blocks and placed in the fetch list,
// catalogue queries and the catalogue rows built from their results, and
// procedure calls with output parameters.

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "dams/common/damtext.h"
#include "dams/jdbc/jdbcdam.h"

namespace {

constexpr int32_t kMinBufferSize = 256;
constexpr int32_t kAllRows = 1000000000;
// String resources of the metadata type texts.
enum : int32_t { kResTextType = 2100, kResIntegerType = 2101, kResBooleanType = 2102 };
// The program's constants of catalogue rows.
enum : int16_t {
  kConstFalse = 1, kConstTrue = 2, kConstUnknown = 3, kConstTable = 1158, kConstView = 1159,
};
// Procedure parameter kinds of a definition (1 input ... 4 return value).
enum : int32_t { kPassIn = 1, kPassOut = 2, kPassInOut = 3, kPassReturn = 4 };
// Statement errors of a procedure call.
enum : int32_t { kErrRpcPrepare = -88, kErrRpcValues = -89, kErrRpcExecute = -87 };
// The columns of the JDBC catalogue results the rows are read from.
enum : int16_t {
  kColNonUnique = 4, kColColumnType = 5, kColSqlType = 5, kColSize = 7, kColDigits = 9, kColNullable = 11,
  kColParamSqlType = 6, kColParamPrecision = 8, kColParamScale = 10,
};

bool isLob(int32_t t) {
  return t == kJdbcBlob || t == kJdbcClob || t == kJdbcLongVarBinary || t == kJdbcLongVarChar;
}

int32_t passOf(const DAMrpcParam& p) { return p.passType > 1190 ? p.passType - 1190 : p.passType; }

}  // namespace

// ---------------------------------------------------------------- types of results

// The largest precision a decimal column may have (PostgreSQL's bound).
constexpr int32_t kMaxDecimalPrecision = 1000;

void jdbc2Param(const tqfJDBCDAMObj* session, DAMParam* p, int32_t sqlType, int32_t length, int32_t scale) {
  auto isUnsigned = [session](int16_t code) {
    const JDBCTypeInfo* t = session ? session->getTypes().getType(code) : nullptr;
    return t && t->getUnsigned() == kJdbcUnsigned;
  };
  auto set = [p](int32_t type, int16_t sub, int32_t len, eCType c) {
    p->bufferType = type;
    p->bufferSubtype = sub;
    p->fieldLength = len;
    p->ctype = c;
  };
  p->serverType = sqlType;
  switch (sqlType) {
    case kJdbcBit: set(kExtTypeBoolean, 0, 1, kCBit); break;
    case kJdbcTinyint:
      if (isUnsigned(kJdbcTinyint)) set(kExtTypeInteger, 32, 1, kCUTiny);
      else set(kExtTypeInteger, 0, 2, kCTiny);
      break;
    case kJdbcSmallint: set(kExtTypeInteger, 0, 2, isUnsigned(kJdbcSmallint) ? kCUShort : kCShort); break;
    case kJdbcInteger: set(kExtTypeInteger, 0, 4, isUnsigned(kJdbcInteger) ? kCLong : kCULong); break;
    case kJdbcBigint:
    case kJdbcNumeric:
    case kJdbcDecimal:
      // A decimal without a precision of its own (PostgreSQL's NUMERIC of
      // an average, a division or a literal, which its driver reports as
      // precision 0, or above any precision a column may have) has no
      // fixed places either: its scale of 0 would round it to a whole number.
      if (scale >= 0 && (sqlType == kJdbcBigint || (length > 0 && length <= kMaxDecimalPrecision)))
        set(kExtTypeNumber, static_cast<int16_t>(scale), 8, kCDouble);
      else set(kExtTypeNumber, 24, 8, kCDouble);
      break;
    case kJdbcFloat:
    case kJdbcDouble: set(kExtTypeNumber, 24, 8, kCDouble); break;
    case kJdbcReal: set(kExtTypeNumber, 24, 4, kCFloat); break;
    case kJdbcChar:
    case kJdbcVarChar:
    case kJdbcLongVarChar:
    case kJdbcClob: set(kExtTypeCharacter, 0, length ? length : kDamMaxBlobSize, kCChar); break;
    case kJdbcDate: set(kExtTypeDate, 1, 12, kCDate); break;
    case kJdbcTime: set(kExtTypeDate, 6, 12, kCTime); break;
    case kJdbcTimestamp: set(kExtTypeDate, 4, 4, kCTimestamp); break;
    case kJdbcBinary:
    case kJdbcVarBinary:
    case kJdbcLongVarBinary:
    case kJdbcOther:
    case kJdbcJavaObject:
    case kJdbcDistinct:
    case kJdbcStruct:
    case kJdbcArray:
    case kJdbcBlob:
    case kJdbcRef: set(kExtTypeBinary, 0, length, kCBinary); break;
    // Any other code keeps whatever value arrives: no fixed type, read as
    // the program's own values (no C buffer is used).
    default: set(kExtTypeNone, 0, 0, kCChar); break;
  }
  if (sqlType == kJdbcDate || sqlType == kJdbcTime || sqlType == kJdbcTimestamp) p->sendType = kSendConvert;
}

// ---------------------------------------------------------------- life

tqfJDBCStatementObj::tqfJDBCStatementObj(intptr_t javaSession, intptr_t javaObject)
    : mJavaSession(javaSession), mJavaObject(javaObject) {
  batchRows = kDefaultBatchRows;
}

tqfJDBCStatementObj::~tqfJDBCStatementObj() {
  mBlock.release();
  dropPrimaryKeys();
}

// The primary keys' list belongs to the statement: it goes with its handle
// (deleting the handle alone leaves the list behind).
void tqfJDBCStatementObj::dropPrimaryKeys() {
  if (!mPrimaryKeys) return;
  *mPrimaryKeys = qnil;
  delete mPrimaryKeys;
  mPrimaryKeys = nullptr;
}

// Any call may change what the statement holds: the counts an execution
// answered are only taken for the results that follow it straight away.
int32_t tqfJDBCStatementObj::call(const char* method, jdbcargs* args, EXTfldval* reply) {
  mCountsKnown = false;
  return jdbcCall(mJavaSession, mJavaObject, method, args, reply);
}

bool tqfJDBCStatementObj::callTrue(const char* method, jdbcargs* args) {
  mCountsKnown = false;
  return jdbcCallTrue(mJavaSession, mJavaObject, method, args, 0);
}

bool tqfJDBCStatementObj::callForId(const char* method, jdbcargs& args) {
  // Parameters bound for the statement this one replaces are not sent.
  mBinds.reset();
  EXTfldval reply;
  if (call(method, &args, &reply) < 0) return false;
  mStatementId = reply.getLong();
  return mStatementId >= 0;
}

int32_t tqfJDBCStatementObj::dGetNativeError(int32_t& code, EXTfldval& text) {
  return tqfJDBCDAMObj::nativeError(mJavaSession, mJavaObject, code, text);
}

// ---------------------------------------------------------------- prepare and execute

bool tqfJDBCStatementObj::dPrepare(uint8_t* sql, int32_t length) {
  jdbcargs args;
  args.integer(mStatementId).text(sql, length).boolean(false);
  return callForId("jdbcPrepare", args);
}

void tqfJDBCStatementObj::resetFetch() {
  mRowsLeft = 0;
  mRowIndex = batchRows + 1;
}

bool tqfJDBCStatementObj::dExecute() {
  // The parameters bound since the last execution travel with it: one
  // call of the Java object binds them all and executes.
  // In automatic mode the call also commits a statement that answers no
  // rows, as the base does next (not when a parameter is still to be
  // sent after the execution: the base rolls back if that fails).
  tqfJDBCDAMObj* s = session();
  bool fold = s && s->autoCommits();
  for (int16_t i = 1; fold && i <= inputs.count(); ++i) fold = !inputs.getParam(i)->chunked();
  if (s) s->setFoldedCommit(tqfJDBCDAMObj::foldedcommit::none);
  // The bound parameters' own list takes the leading arguments.
  std::unique_ptr<jdbcargs> args = mBinds ? std::move(mBinds) : newArgs();
  args->before(1).integer(mStatementId).integer(s ? s->getQueryTimeOut() : 0).boolean(fold).before(0);
  EXTfldval reply;
  const int32_t status = call("jdbcExecute", args.get(), &reply);
  keepArgs(std::move(args));
  if (status <= 0) return false;
  // The reply: the column count and the rows affected, 4 bytes each, and
  // what became of the commit (0 none made, 1 made, 2 failed).
  constexpr int32_t kReplyBytes = 9;
  int32_t type = kExtTypeNone;
  reply.getType(type);
  uint8_t counts[kReplyBytes] = {};
  int32_t got = 0;
  if (type != kExtTypeBinary || reply.getBinLen() != kReplyBytes) return false;
  reply.getBinary(kReplyBytes, counts, got);
  if (got != kReplyBytes) return false;
  mExecColumns = jdbcInt32(counts);
  mExecRows = jdbcInt32(counts + 4);
  if (s && counts[8] != 0)
    s->setFoldedCommit(counts[8] == 1 ? tqfJDBCDAMObj::foldedcommit::committed
                                      : tqfJDBCDAMObj::foldedcommit::failed);
  mCountsKnown = true;
  mBlock.release();
  resetFetch();
  return true;
}

bool tqfJDBCStatementObj::dSetResults() {
  if (mCountsKnown) {
    mCountsKnown = false;
    resultColumns = static_cast<int16_t>(mExecColumns);
    rowsProcessed = mExecRows;
    return true;
  }
  jdbcargs args;
  args.integer(mStatementId);
  EXTfldval reply;
  const int32_t a = call("jdbcGetColCount", &args, &reply);
  if (a > 0) resultColumns = static_cast<int16_t>(reply.getLong());
  const int32_t b = call("jdbcGetRowsAffected", &args, &reply);
  if (b > 0) rowsProcessed = reply.getLong();
  return a > 0 && b > 0;
}

bool tqfJDBCStatementObj::dProcessPrepareParams(DAMData* data) {
  tqfJDBCDAMObj* s = session();
  if (!s) return false;
  for (int16_t i = 1; i <= data->count(); ++i) {
    DAMParam* p = data->getParam(i);
    int32_t length = 0;
    int16_t scale = 0;
    const int16_t sub = p->ctype == kCTimestamp ? 4 : p->bufferSubtype;
    const eJDBCDecisionType d = s->getIdealType(p->bufferType, sub, p->fieldLength, length, scale);
    JDBCTypeInfo* t = s->matchJDBCType(d, length, scale);
    if (!t) return false;
    p->serverType = t->getType();
    p->serverPrecision = length;
    p->serverScale = scale < 0 ? 0 : scale;
    p->bindType = kBindExecute;
  }
  return true;
}

bool tqfJDBCStatementObj::dProcessExecuteParams(DAMData*) {
  // The values are read and converted as they are bound (dBindParameter):
  // the program's own variables are never changed in place.
  return true;
}

// An argument list for a call: the last execution's, emptied, when there
// is one (making a list is a good part of an insert's own cost).
std::unique_ptr<jdbcargs> tqfJDBCStatementObj::newArgs() {
  return mSpareArgs ? std::move(mSpareArgs) : std::make_unique<jdbcargs>();
}

void tqfJDBCStatementObj::keepArgs(std::unique_ptr<jdbcargs> args) {
  args->empty();
  mSpareArgs = std::move(args);
}

bool tqfJDBCStatementObj::dBindParameter(DAMParam* p, int16_t position) {
  if (!mBinds) mBinds = newArgs();
  jdbcargs& args = *mBinds;
  args.integer(p->serverType).integer(position);
  EXTfldval v;
  if (EXTfldval* ref = p->getZemraRef(); ref && !ref->isNull()) {
    v = *ref;
  } else {
    v.setNull(p->bufferType, 0);
  }
  const bool null = v.isNull();
  const int32_t t = p->serverType;
  const char* name = "CSTRING";
  switch (p->bufferType) {
    case kExtTypeBoolean:
      if (t == kJdbcTinyint || t == kJdbcBigint || t == kJdbcNumeric || t == kJdbcDecimal || t == kJdbcInteger ||
          t == kJdbcSmallint || t == kJdbcFloat || t == kJdbcReal || t == kJdbcDouble) {
        if (!null) v.setLong(v.getBool() == 2 ? 1 : 0);
        name = "CLONG";
      } else {
        name = "CBOOLEAN";
      }
      break;
    case kExtTypeDate:
      if (!null) {
        datestamptype d;
        v.getDate(d, 255);
        if (session()) session()->makeValidDate(d);
        v.setDate(d, 255);
      }
      name = "CDATE";
      break;
    case kHostTypeSequence:
    case kExtTypeInteger: name = "CLONG"; break;
    case kExtTypeNumber: name = "CDOUBLE"; break;
    case kExtTypePicture:
    case kExtTypeBinary:
    case kExtTypeList:
    case kExtTypeItemref:
    case kExtTypeRow:
    case kExtTypeObject:
      if (!null && p->bufferType != kExtTypeBinary && p->bufferType != kExtTypePicture) v.conv(kExtTypeBinary, 0);
      name = "[BYTE";
      break;
    case kExtTypeCharacter:
      if (!null && session() && session()->getCharMap() != kMapNone) {
        int32_t n = v.getCharLen();
        std::string bytes(static_cast<size_t>(n) + 1, '\0');
        v.getChar(n, reinterpret_cast<uint8_t*>(bytes.data()), n);
        session()->charMapOut(reinterpret_cast<uint8_t*>(bytes.data()), n);
        v.setChar(reinterpret_cast<uint8_t*>(bytes.data()), n);
      }
      break;
    default: break;
  }
  args.value(v, name);
  return true;
}

// ---------------------------------------------------------------- results

bool tqfJDBCStatementObj::dDescribeParam(int16_t column, DAMParam* p) {
  jdbcargs args;
  args.integer(mStatementId).integer(column);
  EXTfldval reply;
  if (call("jdbcDescribe", &args, &reply) <= 0) return false;
  EXTqlist* d = reply.getList(0);
  if (!d) return false;
  EXTfldval v;
  auto row = [&](int32_t r) -> EXTfldval& {
    d->getColVal(r, 1, v);
    return v;
  };
  str255 name;
  row(1).getChar(name);
  p->name = name;
  const int32_t sqlType = row(2).getLong();
  const int32_t precision = row(3).getLong();
  const int32_t scale = row(4).getLong();
  p->setNullable(row(5).getBool() == 2);
  delete d;
  jdbc2Param(session(), p, sqlType, precision, scale);
  if (isLob(sqlType)) mLargeObjects = 1;
  return true;
}

bool tqfJDBCStatementObj::dProcessOutputColumns(DAMData* data) {
  for (int16_t i = 1; i <= data->count(); ++i) data->getParam(i)->bindType = kBindNoBuffer;
  return true;
}

bool tqfJDBCStatementObj::dGetColumnInfoForResults(DAMParam* p, str255& sqlType, int32_t& length) {
  const JDBCTypeMap* types = getSessionTypes();
  const JDBCTypeInfo* t = types ? types->getType(p->serverType) : nullptr;
  if (!t) return false;
  t->getName(sqlType);
  length = jdbcNeedsLength(p->serverType) ? p->fieldLength : 0;
  return true;
}

bool tqfJDBCStatementObj::dMetaDataGetSqlDataTypeText(int32_t type, str255& text) {
  switch (type) {
    case kExtTypeCharacter: DAMres(kResTextType, text); break;
    case kExtTypeInteger: DAMres(kResIntegerType, text); break;
    case kExtTypeBoolean: DAMres(kResBooleanType, text); break;
    default: text = str255(); break;
  }
  return true;
}

// ---------------------------------------------------------------- fetching

int32_t tqfJDBCStatementObj::dFetch() {
  int32_t placed = 0;
  return dFetchRows(1, placed);
}

int32_t tqfJDBCStatementObj::dFetchRows(int32_t want, int32_t& placed) {
  placed = 0;
  // 1. A new block when the current one is used up.
  if (mRowsLeft <= 0 && !mRowsCached) {
    if (mRowIndex <= batchRows && !mLargeObjects) return kFetchFinished;
    // A block a call: the list of its two arguments is kept from call to
    // call, as an execution's is.
    std::unique_ptr<jdbcargs> args = newArgs();
    args->integer(mStatementId).integer(mLargeObjects ? 1 : batchRows);
    EXTfldval reply;
    ++mFetchCalls;
    const int32_t status = call("jdbcFetch", args.get(), &reply);
    keepArgs(std::move(args));
    if (status <= 0 || !mBlock.take(reply)) return kFetchError;
    mRowIndex = 1;
    mRowsLeft = mBlock.rows();
    if (mRowsLeft == 0) return kFetchFinished;
  }
  if (mRowsCached && mRowsLeft <= 0) return kFetchFinished;
  // 2. and 3. A catalogue row: the base builds it through the row operations.
  bufferedRows = 1;
  if (getListMode() != 0) {
    mCatRow = mRowIndex;
    nextRow();
    rowTypes();
    return kFetchOk;
  }
  // 4. Result rows into the fetch list.
  EXTqlist* list = getFetchList();
  if (!list) return kFetchError;
  const bool fillsRow = fetchIsRow() && list->rowCnt() >= 1;
  if (!mRowsCached) typeColumns(list);
  // The rows of the block the fetch wants are made here and appended as
  // new last lines at once, when the list has a column for each value
  // (otherwise storing a value adds one).
  const int16_t cols = mBlock.columns();
  if (!mRowsCached && !fillsRow && cols >= 1 && list->colCnt() >= cols) {
    const int32_t n = std::min(want, mRowsLeft);
    placed = appendBlockRows(list, n);
    return placed == n ? kFetchPlaced : kFetchError;
  }
  int32_t row = 1;
  if (!fillsRow) {
    row = list->insertRow(0);
    if (row <= 0) return kFetchError;  // a full list: the fetch fails
  }
  if (mRowsCached) {
    for (int16_t c = 1; c <= mCached->colCnt(); ++c) {
      EXTfldval v;
      mCached->getColVal(mRowIndex, c, v);
      list->putColVal(row, c, v);
    }
  } else {
    for (int16_t k = 1; k <= cols; ++k) {
      // Each value is read from the block straight into its cell; only a
      // cell the list cannot hand out takes the value made here, once.
      EXTfldval v(EXTfldval::kUnbound);
      const bool inPlace = list->getColValRef(row, k, v, true);
      if (!inPlace) {
        if (!mSpare) mSpare = std::make_unique<EXTfldval>();
        v.setFldVal(mSpare->getFldVal());
      }
      readCell(k, mRowIndex, v);
      if (!inPlace) list->putColVal(row, k, v);
    }
  }
  // 5.
  nextRow();
  placed = 1;
  return kFetchPlaced;
}

int32_t tqfJDBCStatementObj::appendRawRows(EXTqlist* list, int32_t n) {
  const int16_t cols = mBlock.columns();
  tqfJDBCDAMObj* s = session();
  // Texts read with spaces stripped or characters mapped go as values.
  const bool textsAsRead = getStripSpaces() == 0 && (!s || s->getCharMap() == kMapNone);
  mRawColumns.resize(static_cast<size_t>(cols));
  for (int16_t k = 1; k <= cols; ++k) {
    EXTlistColumn& c = mRawColumns[static_cast<size_t>(k - 1)];
    int32_t type = kExtTypeNone;
    int16_t sub = 0;
    // A column of another kind, or one whose values the list column
    // converts, sends the block through the values (readCell).
    if (!mBlock.rawColumn(k, mRowIndex, c, type, sub)) return 0;
    if (type != mBlockListTypes[k - 1].first || sub != mBlockListTypes[k - 1].second) return 0;
    if (c.kind == EXTlistColumn::kText && !textsAsRead) return 0;
  }
  const int32_t placed = std::max(0, list->appendColumns(mRawColumns.data(), cols, n));
  mRowIndex += placed;
  mRowsLeft -= placed;
  return placed;
}

int32_t tqfJDBCStatementObj::appendBlockRows(EXTqlist* list, int32_t n) {
  const int16_t cols = mBlock.columns();
  const int32_t raw = appendRawRows(list, n);
  if (raw == n) return raw;
  n -= raw;
  const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(cols);
  while (mLine.size() < cells) {
    mLine.push_back(std::make_unique<EXTfldval>());
    mLineCells.push_back(mLine.back()->getFldVal());
  }
  // Row r's value k is cell r * cols + k - 1, as the list's block append
  // reads them.
  for (int32_t r = 0; r < n; ++r)
    for (int16_t k = 1; k <= cols; ++k)
      readCell(k, mRowIndex + r, *mLine[static_cast<size_t>(r) * static_cast<size_t>(cols) + k - 1]);
  int32_t placed = 0;
  while (placed < n) {
    const size_t first = static_cast<size_t>(placed) * static_cast<size_t>(cols);
    const int32_t taken = list->appendRows(mLineCells.data() + first, cols, n - placed);
    if (taken > 0) {
      placed += taken;
      continue;
    }
    // A list that takes no appended lines (a list of texts, a row) has
    // the line inserted; a list that takes no more ends the block here.
    const int32_t row = list->insertRow(0);
    if (row <= 0) break;
    for (int16_t k = 1; k <= cols; ++k) list->putColVal(row, k, *mLine[first + k - 1]);
    ++placed;
  }
  // The rows not placed wait for the next fetch.
  mRowIndex += placed;
  mRowsLeft -= placed;
  return raw + placed;
}

void tqfJDBCStatementObj::typeColumns(const EXTqlist* list) {
  if (mBlockListTypes.size() == static_cast<size_t>(mBlock.columns()) && mTypedList == list) return;
  // The fetch list's column types, read once for the rows it takes.
  mTypedList = list;
  mBlockListTypes.assign(static_cast<size_t>(mBlock.columns()), {kExtTypeNone, 0});
  const int16_t have = list->colCnt();
  for (int16_t k = 1; k <= mBlock.columns() && k <= have; ++k)
    list->getColType(k, mBlockListTypes[k - 1].first, mBlockListTypes[k - 1].second);
}

void tqfJDBCStatementObj::readCell(int16_t k, int32_t row, EXTfldval& v) {
  mBlock.cell(k, row, v);
  const int32_t type = mBlockListTypes[k - 1].first;
  const int16_t sub = mBlockListTypes[k - 1].second;
  if (type == kExtTypeNone) return;
  int32_t have = kExtTypeNone;
  int16_t haveSub = 0;
  v.getType(have, &haveSub);
  // A value of the column's own type and subtype is what the column takes.
  if (have != type || haveSub != sub) {
    if (v.isNull()) return;
    // A date stays the date it is: converting it to the column's subtype
    // would cut it to the parts of that subtype's format (the seconds of a
    // time stamp among them).
    if (!(type == kExtTypeDate && have == kExtTypeDate)) v.conv(type, sub);
  }
  tqfJDBCDAMObj* s = session();
  const bool strip = getStripSpaces() != 0;
  if (type == kExtTypeCharacter && (strip || (s && s->getCharMap() != kMapNone)) && !v.isNull()) {
    int32_t n = v.getCharLen();
    std::string bytes(static_cast<size_t>(n) + 1, '\0');
    auto* b = reinterpret_cast<uint8_t*>(bytes.data());
    v.getChar(n, b, n);
    if (strip) stripTrailing(b, n);
    if (s) s->charMapIn(b, n);
    v.setChar(b, n);
  }
}

void tqfJDBCStatementObj::nextRow() {
  ++mRowIndex;
  --mRowsLeft;
}

bool tqfJDBCStatementObj::cellOf(int16_t col, EXTfldval& out, bool) {
  EXTfldval v;
  if (!mBlock.cell(col, mCatRow, v)) {
    out.setNull(kExtTypeNone, 0);
    return false;
  }
  out = v;
  return true;
}

// The program's type of the current column or parameter row.
bool tqfJDBCStatementObj::rowTypes() {
  const int32_t mode = getListMode();
  if (mode != 2 && mode != 5) return true;
  const bool columns = mode == 2;
  EXTfldval v;
  mBlock.cell(columns ? kColSqlType : kColParamSqlType, mCatRow, v);
  mRowSqlType = static_cast<int16_t>(v.getLong());
  mBlock.cell(columns ? kColSize : kColParamPrecision, mCatRow, v);
  const int32_t size = v.getLong();
  mBlock.cell(columns ? kColDigits : kColParamScale, mCatRow, v);
  const int32_t digits = v.getLong();
  DAMParam temp(this);
  jdbc2Param(session(), &temp, mRowSqlType, size, digits);
  mRowDataType = temp.bufferType;
  mRowSubtype = temp.bufferSubtype;
  return true;
}

bool tqfJDBCStatementObj::dCanAddRow() {
  EXTfldval v;
  if (getListMode() == 3 && (mCatalogueFlags & 1)) {
    mBlock.cell(kColNonUnique, mCatRow, v);
    return v.getBool() == 2;
  }
  if (getListMode() == 5) {
    mBlock.cell(kColColumnType, mCatRow, v);
    const int32_t k = v.getLong();
    return k == 1 || k == 2 || k == 4 || k == 5;
  }
  return true;
}

bool tqfJDBCStatementObj::dClearStatement() {
  jdbcargs args;
  args.integer(mStatementId);
  EXTfldval reply;
  bool answer = true;
  if (call("jdbcReleaseStmt", &args, &reply) > 0) {
    answer = reply.getBool() == 2;
    if (answer) mStatementId = 1;
  }
  dropPrimaryKeys();
  mCached = nullptr;
  mCachedHolder.setNull(kExtTypeNone, 0);
  mBlock.release();
  resetFetch();
  mLargeObjects = 0;
  mRowsCached = 0;
  mTypedList = nullptr;
  return answer;
}

bool tqfJDBCStatementObj::dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) {
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return true;
  const int32_t n = EXTfldval(p->value).getLong();
  if (id == 10023) {
    dClearStatement();
    setBufferSize(n < kMinBufferSize ? kMinBufferSize : n);
    return true;
  }
  if (id == 10024) {
    dClearStatement();
    batchRows = n <= 0 ? 1 : n;
    resetFetch();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- catalogue queries

bool tqfJDBCStatementObj::dTables(int32_t kind, str255& owner) {
  jdbcargs args;
  args.integer(kind + 1).text(owner);
  return callForId("jdbcGetTables", args);
}

// The primary keys of the table into a list of their own (step 2 of a
// column query).
bool tqfJDBCStatementObj::readPrimaryKeys(jdbcargs& args) {
  EXTfldval reply;
  bool ok = call("jdbcGetPrimaryKeys", &args, &reply) >= 0;
  if (ok) mStatementId = reply.getLong();
  dropPrimaryKeys();
  if (mStatementId <= 0) {
    mStatementId = 1;
    return ok;
  }
  mPrimaryKeys = new EXTqlist(kListStandard);
  if (ok && readyForFetch(0) && resultColumns > 0) {
    if (!describe()) {
      ok = false;
    } else {
      const bool wasRow = fetchIsRow();
      setFetchList(mPrimaryKeys, 0, 1);
      if (fetch(kAllRows, 0) == kFetchError) ok = false;
      setFetchList(nullptr, wasRow, 0);
    }
  }
  EXTqlist* keys = mPrimaryKeys;
  mPrimaryKeys = nullptr;
  dClearStatement();
  mPrimaryKeys = keys;
  return ok;
}

bool tqfJDBCStatementObj::dColumns(str255& table) {
  str255 catalog, owner, name(table);
  splitTableName(catalog, owner, name);
  jdbcargs args;
  args.text(catalog).text(owner).text(name);
  bool ok = readPrimaryKeys(args);
  EXTfldval reply;
  if (call("jdbcGetColumns", &args, &reply) < 0) return false;
  mStatementId = reply.getLong();
  return ok && mStatementId >= 0;
}

bool tqfJDBCStatementObj::dIndexes(str255& table, int32_t kind) {
  mCatalogueFlags = static_cast<uint8_t>(kind == 1 ? mCatalogueFlags | 1 : mCatalogueFlags & ~1);
  str255 catalog, owner, name(table);
  splitTableName(catalog, owner, name);
  jdbcargs args;
  args.text(catalog).text(owner).text(name).boolean(kind == 0);
  return callForId("jdbcGetIndexes", args);
}

bool tqfJDBCStatementObj::dRpcProcedures(str255& owner) {
  str255 catalog;
  if (const int16_t dot = owner.pos('.')) {
    catalog.copy(owner, 1, static_cast<int16_t>(dot - 1));
    str255 rest;
    rest.copy(owner, static_cast<int16_t>(dot + 1), 255);
    owner = rest;
  }
  jdbcargs args;
  args.text(catalog).text(owner);
  return callForId("jdbcGetProcedures", args);
}

bool tqfJDBCStatementObj::dRpcParameters(str255& procedure) {
  str255 catalog, owner, name(procedure);
  splitTableName(catalog, owner, name);
  jdbcargs args;
  args.text(catalog).text(owner).text(name);
  return callForId("jdbcGetProcedureColumns", args);
}

// ---------------------------------------------------------------- catalogue rows

bool tqfJDBCStatementObj::dTablesGetTableType(EXTfldval& c) {
  EXTfldval v;
  str255 t;
  mBlock.cell(4, mCatRow, v);
  v.getChar(t);
  const std::string_view kind(reinterpret_cast<const char*>(t.chars()), t.len());
  c.setConstant(kind == "TABLE" || kind == "BASE TABLE" ? kConstTable : kind == "VIEW" ? kConstView : kConstUnknown);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetZemraDataTypeText(EXTfldval& c) { return rowTypeText(kColSize, c); }
bool tqfJDBCStatementObj::dRpcParametersGetZemraDataTypeText(EXTfldval& c) {
  return rowTypeText(kColParamPrecision, c);
}

bool tqfJDBCStatementObj::dRpcParametersGetLength(EXTfldval& c) {
  if (jdbcNeedsLength(mRowSqlType)) return cellOf(kColParamPrecision, c);
  c.setLong(0);
  return true;
}

bool tqfJDBCStatementObj::dRpcParametersGetScale(EXTfldval& c) {
  if (mRowSqlType == kJdbcNumeric || mRowSqlType == kJdbcDecimal) return cellOf(kColParamScale, c);
  c.setLong(0);
  return true;
}

// JDBC's parameter kinds (in 1, in and out 2, out 4, return value 5) as the
// program's constants.
bool tqfJDBCStatementObj::dRpcParametersGetPassType(EXTfldval& c) {
  EXTfldval v;
  mBlock.cell(kColColumnType, mCatRow, v);
  const int32_t k = v.getLong();
  c.setConstant(k == 1   ? damtext::kPassInput
                : k == 2 ? damtext::kPassInputOutput
                : k == 4 ? damtext::kPassOutput
                : k == 5 ? damtext::kPassReturn
                         : static_cast<int16_t>(kConstUnknown));
  return true;
}

bool tqfJDBCStatementObj::rowTypeText(int16_t sizeColumn, EXTfldval& c) {
  str255 text;
  EXTfldval v;
  mBlock.cell(sizeColumn, mCatRow, v);
  DAMParam temp(this);
  jdbc2Param(session(), &temp, mRowSqlType, v.getLong(), 0);
  DAMgetDataTypeText(mRowDataType, mRowSubtype, temp.fieldLength, &text);
  c.setChar(text);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetZemraDataType(EXTfldval& c) {
  c.setLong(mRowDataType);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetZemraDataSubType(EXTfldval& c) {
  c.setLong(mRowSubtype);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetLength(EXTfldval& c) {
  if (jdbcNeedsLength(mRowSqlType)) return cellOf(kColSize, c);
  c.setLong(0);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetScale(EXTfldval& c) {
  if (mRowSqlType == kJdbcNumeric || mRowSqlType == kJdbcDecimal) return cellOf(kColDigits, c);
  c.setLong(0);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetNull(EXTfldval& c) {
  EXTfldval v;
  mBlock.cell(kColNullable, mCatRow, v);
  const int32_t n = v.getLong();
  c.setConstant(n == 0 ? kConstFalse : n == 1 ? kConstTrue : kConstUnknown);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetIndex(EXTfldval& c) {
  c.setConstant(kConstUnknown);
  return true;
}

bool tqfJDBCStatementObj::dColumnsGetPrimaryKey(EXTfldval& c) {
  if (!mPrimaryKeys) {
    c.setConstant(kConstUnknown);
    return true;
  }
  for (int32_t r = 1; r <= mPrimaryKeys->rowCnt(); ++r) {
    bool same = true;
    for (int16_t k = 1; k <= 4 && same; ++k) {
      EXTfldval key, mine;
      mPrimaryKeys->getColVal(r, k, key);
      mBlock.cell(k, mCatRow, mine);
      same = key.compare(mine) == 0;
    }
    if (same) {
      c.setConstant(kConstTrue);
      return true;
    }
  }
  c.setConstant(kConstFalse);
  return true;
}

bool tqfJDBCStatementObj::dIndexesGetUnique(EXTfldval& c) {
  EXTfldval v;
  mBlock.cell(kColNonUnique, mCatRow, v);
  c.setConstant(v.getBool() == 2 ? kConstFalse : kConstTrue);
  return true;
}

// ---------------------------------------------------------------- procedure calls

int16_t tqfJDBCStatementObj::dRpcBindIndex(const DAMrpcDefn* defn, int16_t index) {
  const int16_t r = defn->returnIndex;
  if (r < 0) return index;
  if (index == r) return 0;
  return index < r ? static_cast<int16_t>(index + 1) : index;
}

void tqfJDBCStatementObj::buildRpcCall(const DAMrpcDefn* defn, str255& text) {
  std::string t = defn->returnIndex >= 0 ? "{?=call " : "{call ";
  const strxxx& name = defn->name();
  t.append(reinterpret_cast<const char*>(name.chars()), name.len());
  const int p = defn->count() - (defn->returnIndex >= 0 ? 1 : 0);
  if (p == 0) {
    t += "}";
  } else {
    t += "(";
    for (int i = 1; i < p; ++i) t += "?,";
    t += "?)}";
  }
  text = str255(t.c_str());
}

bool tqfJDBCStatementObj::cacheResultSet() {
  if (!dSetResults() || resultColumns <= 0) return true;
  mCachedHolder.setNull(kExtTypeNone, 0);
  mCached = new EXTqlist(kListStandard);
  mCachedHolder.setList(mCached, 1);
  const bool wasRow = fetchIsRow();
  setFetchList(mCached, 0, 1);
  const int32_t mode = getListMode();
  int32_t r = kFetchOk;
  if (mode == 0) {
    while ((r = dFetch()) != kFetchFinished && r != kFetchError) {
    }
  }
  setFetchList(nullptr, wasRow, 0);
  mRowsCached = 1;
  mRowsLeft = mCached->rowCnt();
  mRowIndex = 1;
  return r != kFetchError;
}

bool tqfJDBCStatementObj::registerOutputVars(DAMrpcDefn* defn, DAMData& params) {
  bool ok = true;
  for (int16_t i = 0; i < defn->count(); ++i) {
    const int32_t pass = passOf(defn->params()[i]);
    if (pass != kPassOut && pass != kPassInOut && pass != kPassReturn) continue;
    jdbcargs args;
    args.integer(mStatementId).integer(dRpcBindIndex(defn, i) + 1).integer(params.getParam(i + 1)->serverType);
    if (!callTrue("jdbcRegisterOutParameter", &args)) ok = false;
  }
  return ok;
}

bool tqfJDBCStatementObj::storeRpcOutputParameters(DAMrpcDefn* defn, DAMData& params, EXTCompInfo* eci) {
  bool ok = true;
  int16_t methodParam = 2;
  for (int16_t i = 0; i < defn->count(); ++i) {
    const int32_t pass = passOf(defn->params()[i]);
    const int16_t number = pass == kPassReturn ? 0 : methodParam++;
    if (pass != kPassOut && pass != kPassInOut && pass != kPassReturn) continue;
    jdbcargs args;
    args.integer(mStatementId).integer(dRpcBindIndex(defn, i) + 1).integer(params.getParam(i + 1)->serverType);
    EXTfldval reply;
    if (call("jdbcGetOutParamValue", &args, &reply) < 0) {
      ok = false;
      continue;
    }
    if (pass == kPassReturn) {
      setReturnValue(reply);
    } else if (tag_EXTParamInfo* p = DAMparam(eci, number)) {
      EXTfldval target(p->value);
      target = reply;
      ECOsetParameterChanged(eci, number);
    }
  }
  return ok;
}

bool tqfJDBCStatementObj::prepareRPC(const str255& text) {
  jdbcargs prep;
  prep.integer(mStatementId).text(text).boolean(false);
  return callForId("jdbcPrepareRPC", prep);
}

bool tqfJDBCStatementObj::dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) {
  tqfJDBCDAMObj* s = session();
  if (!s || !defn) return false;
  // 1. and 2. The call text, prepared as a procedure call.
  str255 text;
  buildRpcCall(defn, text);
  if (!prepareRPC(text)) return false;
  // 3. and 4. One parameter per definition row, with its server type.
  DAMData params;
  if (!params.setParams(defn->count(), this)) return false;
  for (int16_t i = 0; i < defn->count(); ++i) {
    const DAMrpcParam& d = defn->params()[i];
    DAMParam* p = params.getParam(i + 1);
    p->bufferType = d.type;
    p->bufferSubtype = static_cast<int16_t>(d.subtype);
    p->fieldLength = d.length;
  }
  if (!dProcessPrepareParams(&params)) return setError(kErrRpcPrepare), false;
  // 5. and 6. The values of the method's parameters (2, 3, ... in
  // definition order, the return value left out), bound, and the outputs
  // registered.
  int16_t methodParam = 2;
  for (int16_t i = 0; i < defn->count(); ++i) {
    const int32_t pass = passOf(defn->params()[i]);
    if (pass == kPassReturn) continue;
    const int16_t number = methodParam++;
    if (pass == kPassOut) continue;
    tag_EXTParamInfo* mp = DAMparam(eci, number);
    if (!mp) return mBinds.reset(), setError(kErrRpcValues), false;
    DAMParam* p = params.getParam(i + 1);
    p->setZemraRef(mp->value);
    const bool bound = dBindParameter(p, static_cast<int16_t>(dRpcBindIndex(defn, i) + 1));
    p->clearZemraRef();
    if (!bound) return mBinds.reset(), false;
  }
  if (!registerOutputVars(defn, params)) return mBinds.reset(), false;
  // 7.
  if (!dExecute()) {
    if (s->getTranMode() == kTranAutomatic) s->rollback();
    return setError(kErrRpcExecute), false;
  }
  // 8.
  return cacheResultSet() && storeRpcOutputParameters(defn, params, eci);
}
