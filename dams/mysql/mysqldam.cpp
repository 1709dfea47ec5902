// The MySQL access module: a session object that logs on to a MySQL or
// MariaDB server through the client library, and statements that run every
// text as a server-side prepared statement (values bound, never pasted into
// the text), fetch the buffered result row by row, and read the catalogue
// with the server's SHOW and DESCRIBE statements.

#include <mysql.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "dams/common/damblock.h"
#include "dams/common/damtext.h"
#include "dams/mysql/mysqltypes.h"
#include "sdk/damentry.h"
#include "sdk/zemrasdk.h"

namespace {

constexpr int32_t kSessionId = 27, kStatementId = 28;
constexpr uint16_t kDefaultPort = 3306;
constexpr int32_t kDefaultLogonTimeout = 15;
constexpr int32_t kResDatabase = 4009, kResBindMarker = 2130, kResNoError = 2120, kResTruncated = 2146;
constexpr int32_t kResMapColumns = 2121, kResDamInfoColumns = 2132, kResExtraColumn = 2139, kResProcInfoColumns = 2150;
constexpr int32_t kResTinyBool = 2096;
constexpr int32_t kErrMissing = -11, kErrNotList = -12, kErrNotLoggedOn = -32;
constexpr int16_t kTableConst = 1158, kViewConst = 1159;
constexpr int32_t kMaxMapLength = 65534, kHugeLength = 10000000;
// The program's character set as the server names it, and its bytes a
// character.
constexpr const char* kConnectionCharset = "macroman";
constexpr unsigned kConnectionCharWidth = 1;
constexpr size_t kTextMax = 255;

// Property and method ids of the session.
enum : int32_t {
  kPropDatabase = 2500, kPropThreadSafe = 2501, kPropHostInfo = 2504, kPropProtocol = 2505, kPropThread = 2506,
  kPropPort = 2507, kPropSocket = 2508, kPropFlags = 2509, kPropTimeout = 2510,
  kMethChangeUser = 2700, kMethCharset = 2701, kMethOption = 2702, kMethPing = 2703, kMethShutdown = 2704,
  kMethStat = 2705, kMethDebug = 2706, kMethGetMap = 2707, kMethSetMap = 2708, kMethSsl = 2709,
  kMethInfo = 2710, kMethInsertId = 2711, kMethQuery = 2712, kMethQueryResult = 2713,
};

const ECOobject MySqlObjects[] = {{kSessionId, 2000, 0, 0}, {kStatementId, 2001, 0, 0}};

using damtext::chars;
using damtext::res;
using damtext::setText;
using damtext::kPassInput;
using damtext::kPassInputOutput;
using damtext::kPassOutput;
using damtext::kPassReturn;
using damtext::upper;

std::string param(EXTCompInfo* eci, int n, bool* present = nullptr) {
  tag_EXTParamInfo* p = DAMparam(eci, n);
  if (present) *present = p != nullptr;
  return p ? chars(EXTfldval(p->value)) : std::string();
}

// The native error of a connection or a prepared statement.
class MySqlErrorInfo {
 public:
  void setConnectionHandle(MYSQL* c) { conn = c; }
  void setStatementHandle(MYSQL_STMT* s) { stmt = s; }
  bool getErrorPending() const { return pending; }
  int32_t getErrorCode() const { return code; }
  void getErrorText(EXTfldval& out) const { setText(out, text); }
  void clearError() {
    code = 0;
    pending = false;
    text.clear();
  }
  // Reads the library's error (the statement's first); 2 when there was one.
  int32_t setError(const char* given = nullptr) {
    text = res(kResNoError);
    code = 0;
    if (given) {
      code = -1;
      text = given;
    } else {
      if (stmt && mysql_stmt_errno(stmt)) {
        code = static_cast<int32_t>(mysql_stmt_errno(stmt));
        text = mysql_stmt_error(stmt);
      } else if (conn && mysql_errno(conn)) {
        code = static_cast<int32_t>(mysql_errno(conn));
        text = mysql_error(conn);
      }
    }
    if (text.size() > kTextMax) text.resize(kTextMax);
    if (code == 0) return 1;
    pending = true;
    return 2;
  }
  // The error for the caller (read now when none is pending), which is no
  // longer pending then: 1 when there was one.
  int32_t get(int32_t& outCode, EXTfldval& outText) {
    if (!getErrorPending()) setError();
    outCode = getErrorCode();
    getErrorText(outText);
    pending = false;
    return outCode != 0 ? 1 : 0;
  }

 private:
  std::string text;
  MYSQL* conn = nullptr;
  MYSQL_STMT* stmt = nullptr;
  int32_t code = 0;
  bool pending = false;
};

// One parameter of a procedure's parameter list ("INOUT b DECIMAL(10,2)").
struct mysqlparam {
  std::string name, sqlType;
  std::string typeWords;  // the type text upper-cased without its size
  int32_t length = 0, scale = 0;
  int16_t pass = kPassInput;
  int32_t type = kExtTypeCharacter;
  int16_t subtype = 0;
};

// The next parameter of a parameter list: text loses it (up to its first
// comma outside parentheses) and keeps what follows.
mysqlparam nextMysqlParam(std::string& text) {
  size_t cut = std::string::npos;
  int depth = 0;
  for (size_t i = 0; i < text.size() && cut == std::string::npos; ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')') --depth;
    else if (text[i] == ',' && depth == 0) cut = i;
  }
  std::string one = text.substr(0, cut);
  text = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  mysqlparam p;
  auto trimLeft = [](std::string& t) { t.erase(0, std::min(t.find_first_not_of(" \t\r\n"), t.size())); };
  trimLeft(one);
  static const struct {
    const char* word;
    int16_t pass;
  } kModes[] = {{"INOUT ", kPassInputOutput}, {"OUT ", kPassOutput}, {"IN ", kPassInput}, {"RETURN ", kPassReturn}};
  for (const auto& m : kModes)
    if (upper(one.substr(0, std::strlen(m.word))) == m.word) {
      p.pass = m.pass;
      one.erase(0, std::strlen(m.word));
      trimLeft(one);
      break;
    }
  const size_t blank = one.find_first_of(" \t\r\n");
  p.name = one.substr(0, blank);
  if (blank != std::string::npos) p.sqlType = one.substr(blank + 1);
  trimLeft(p.sqlType);
  while (!p.sqlType.empty() && std::isspace(static_cast<unsigned char>(p.sqlType.back()))) p.sqlType.pop_back();
  const size_t open = p.sqlType.find('('), close = p.sqlType.find(')');
  std::string word = upper(p.sqlType);
  if (open != std::string::npos && close != std::string::npos && open < close) {
    const std::string inside = p.sqlType.substr(open + 1, close - open - 1);
    const size_t comma = inside.find(',');
    p.length = std::atoi(inside.c_str());
    if (comma != std::string::npos) p.scale = std::atoi(inside.c_str() + comma + 1);
    word = upper(p.sqlType.substr(0, open) + p.sqlType.substr(close + 1));
  }
  p.typeWords = word;
  return p;
}

class tqfMySqlStatementObj;

// Whether a connection handle has been made since the module was loaded:
// the client library is loaded and started by the first.
bool sClientStarted = false;

// ---------------------------------------------------------------- session

// The session's type table: the base's, with the dates and times
// travelling as the client library's time record.
class MySqlDAMTypeTable : public DAMTypeTable {
 public:
  MySqlDAMTypeTable() {
    for (int entry : {2, 3, 4}) setTypeBufferLength(entry, static_cast<int32_t>(sizeof(MYSQL_TIME)));
  }
};

class tqfMySqlDAMObj : public tqfDAMbaseObj {
 public:
  explicit tqfMySqlDAMObj(EXTCompInfo* eci) : tqfDAMbaseObj(eci) {
    mAllowsTransactions = 1;
    mDatabase = res(kResDatabase);
    mThreadSafe = mysql_thread_safe() != 0;
    setDefaultOutMappings();
    openHandle();
  }
  ~tqfMySqlDAMObj() override {
    freeQueryResult();
    logoff();
    if (mConn) mysql_close(mConn);
    mysql_thread_end();
  }

  MYSQL* conn() const { return mConn; }
  // Counts the connection handles the session has had.
  uint32_t generation() const { return mGeneration; }
  // The type mapping table's rows: the 20 default rows until a mapping
  // table is set.
  const std::vector<MySqlTypeMapping>& getOutMappings() const { return mMappings; }
  int16_t getNumOutMappings() const { return static_cast<int16_t>(mMappings.size()); }
  void setDefaultOutMappings() {
    freeMappingTableOut();
    mMappings = mysqlDefaultMappings();
  }
  // Lets the rows go: true when there were rows.
  bool freeMappingTableOut() {
    const bool had = !mMappings.empty();
    mMappings.clear();
    return had;
  }
  // The server writes its debugging information to its log.
  bool serverDebugInfo() { return mysql_dump_debug_info(mConn) == 0; }
  void freeQueryResult() {
    if (mQueryResult) mysql_free_result(mQueryResult);
    mQueryResult = nullptr;
  }
  // The server version as a number: 5.0.19-log is 5.019.
  double getServerVersion() {
    std::string v = mServerVersion;
    const size_t first = v.find('.');
    const size_t second = first == std::string::npos ? first : v.find('.', first + 1);
    if (second != std::string::npos) v.erase(second, 1);
    const size_t dash = v.find('-');
    if (dash != std::string::npos) v.erase(dash);
    return static_cast<float>(std::atof(v.c_str()));
  }

  int32_t dGetStatementId() override { return kStatementId; }
  bool dSetBindMarker() override {
    DAMres(kResBindMarker, mBindMarker);
    return true;
  }
  uint8_t dLogon(str255& host, str255& user, str255& password) override;
  bool dLogoff() override;
  tqfDAMStatementObj* dNewStatement() override;
  bool dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) override {
    std::string t;
    int32_t code = 0;
    mapZemraToMySql(mMappings, type, subtype, length, t, code);
    text = str255(t.c_str());
    return true;
  }
  DAMTypeTable* dGetTypeTable() override { return &mTypes; }
  bool dSetTranMode(eTranMode mode) override;
  int32_t dGetCommitMode() override { return 2; }
  int32_t dGetRollbackMode() override { return 2; }
  bool dUsesAutoBegin() override { return false; }
  bool dCommit() override { return getTranMode() != kTranManual || query("commit"); }
  bool dRollback() override { return getTranMode() != kTranManual || query("rollback"); }
  bool dBegin() override { return query("begin"); }
  void dClearNativeError() override { mError.clearError(); }
  int32_t dGetNativeError(int32_t& code, EXTfldval& text) override { return mError.get(code, text); }
  bool dAllowsDirectExec() override { return false; }
  bool dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returns) override;
  bool dPropertyCanAssign(uint32_t id, uintptr_t, EXTCompInfo*) override {
    return !(id == kPropThreadSafe || id == kPropHostInfo || id == kPropProtocol || id == kPropThread);
  }
  bool dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) override;
  bool dGetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci, EXTfldval& value) override;
  bool dGetVersion(str255& text) override {
    text.concat(str255(mServerVersion.c_str()));
    return true;
  }
  bool dGetApiVersion(str255& text) override {
    const char* v = mysql_get_client_info();
    text = str255(v ? v : "");
    return true;
  }

  MySqlErrorInfo mError;

 private:
  // A fresh handle, with the options and TLS settings the session was given
  // (they belong to the session, not to one connection of it).
  void openHandle() {
    mConn = mysql_init(nullptr);
    sClientStarted = true;
    ++mGeneration;
    mError.setConnectionHandle(mConn);
    mUsed = false;
    if (!mConn) return;
    for (const clientOption& o : mOptions) applyOption(o);
    if (mSsl) mysql_ssl_set(mConn, mSsl->key.c_str(), mSsl->cert.c_str(), mSsl->ca.c_str(), mSsl->caPath.c_str(),
                            mSsl->cipher.c_str());
  }
  // A client option of the library's numbering, with a whole number or a
  // text as its value.
  struct clientOption {
    int32_t option = 0;
    bool isNumber = false;
    int32_t number = 0;
    std::string text;
  };
  bool applyOption(const clientOption& o) {
    const void* arg = o.isNumber ? static_cast<const void*>(&o.number) : o.text.c_str();
    return mysql_options(mConn, static_cast<mysql_option>(o.option), arg) == 0;
  }
  struct sslSettings {
    std::string key, cert, ca, caPath, cipher;
  };
  bool query(const char* sql) { return mConn && mysql_real_query(mConn, sql, std::strlen(sql)) == 0; }
  bool getMappingTable(EXTCompInfo* eci, EXTfldval& result);
  bool setMappingTable(EXTCompInfo* eci, EXTfldval& result);
  bool setQueryResult(EXTCompInfo* eci, EXTfldval& result);
  // The SSL key, certificate, CA file, CA path and cipher, all five
  // required, kept for every later connection of the session.
  bool doMySqlSslSet(EXTCompInfo* eci, EXTfldval& result);
  bool listParam(EXTCompInfo* eci, EXTqlist*& list, EXTfldval& result);
  // The connection settings the next logon uses: the port cut to 16 bits,
  // the client flags, the socket as given, and the logon timeout in
  // seconds (a negative one is none).
  void setPort(EXTfldval& v) { mPort = static_cast<uint16_t>(v.getLong()); }
  void setClientFlags(EXTfldval& v) { mFlags = v.getLong(); }
  void setSocket(EXTfldval& v) { mSocket = chars(v); }
  void setLogonTimeout(EXTfldval& v) { mLogonTimeout = std::max(v.getLong(), 0); }

  MYSQL* mConn = nullptr;
  bool mUsed = false;
  uint32_t mGeneration = 0;
  MySqlDAMTypeTable mTypes;
  std::string mDatabase, mServerVersion, mHostInfo, mSocket;
  int32_t mProtocol = 0, mFlags = 0, mLogonTimeout = kDefaultLogonTimeout;
  unsigned long mThread = 0;
  uint16_t mPort = kDefaultPort;
  bool mThreadSafe = false;
  MYSQL_RES* mQueryResult = nullptr;
  std::vector<MySqlTypeMapping> mMappings;
  std::vector<clientOption> mOptions;  // in the order set; a later one of a number wins
  std::optional<sslSettings> mSsl;
};

uint8_t tqfMySqlDAMObj::dLogon(str255& host, str255& user, str255& password) {
  // A handle that was connected before starts afresh: the library keeps
  // the state of the old connection in it.
  if (mUsed) {
    mysql_close(mConn);
    openHandle();
  }
  if (!mConn) return mError.setError("out of memory"), 0;
  const unsigned timeout = static_cast<unsigned>(mLogonTimeout > 0 ? mLogonTimeout : 0);
  mysql_options(mConn, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // Texts go to the server and come from it as the program's own
  // characters, so the connection speaks the program's character set and
  // the server converts to and from each column's set.
  mysql_options(mConn, MYSQL_SET_CHARSET_NAME, kConnectionCharset);
  mUsed = true;
  const std::string h = chars(host), u = chars(user), p = chars(password);
  MYSQL* r = mysql_real_connect(mConn, h.c_str(), u.c_str(), p.c_str(), mDatabase.c_str(), mPort,
                                mSocket.empty() ? nullptr : mSocket.c_str(), static_cast<unsigned long>(mFlags));
  if (r != mConn) {
    mError.setError();
    return 0;
  }
  const char* hi = mysql_get_host_info(mConn);
  mHostInfo = hi ? hi : "";
  mThread = mysql_thread_id(mConn);
  mProtocol = static_cast<int32_t>(mysql_get_proto_info(mConn));
  const char* sv = mysql_get_server_info(mConn);
  mServerVersion = sv ? sv : "";
  return 1;
}

bool tqfMySqlDAMObj::dLogoff() {
  if (!mConn || !mUsed) return true;
  if (getTranMode() == kTranManual) dCommit();
  // The connection ends cleanly: the server's thread goes with it, and the
  // next logon connects through a new handle.
  mysql_close(mConn);
  openHandle();
  mThread = 0;
  mysql_thread_end();
  return mConn != nullptr;
}

bool tqfMySqlDAMObj::dSetTranMode(eTranMode mode) {
  if (mode == getTranMode()) return true;
  bool ok = true;
  if (getTranMode() == kTranManual && !commit()) {
    rollback();
    ok = false;
  }
  const bool sent = query(mode == kTranManual ? "set autocommit=0" : "set autocommit=1");
  if (!sent) mError.setError();
  return ok && sent;
}

bool tqfMySqlDAMObj::dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) {
  mError.clearError();
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return false;
  EXTfldval v(p->value);
  if (id == kPropDatabase) {
    const std::string name = chars(v);
    if (getState() == kSessionLoggedOn && mysql_select_db(mConn, name.c_str()) != 0) return mError.setError(), false;
    mDatabase = name;
    return true;
  }
  if (v.isNull() || v.isEmpty()) return false;
  switch (id) {
    case kPropPort: setPort(v); return true;
    case kPropFlags: setClientFlags(v); return true;
    case kPropSocket: setSocket(v); return true;
    case kPropTimeout: setLogonTimeout(v); return true;
    default: return false;
  }
}

bool tqfMySqlDAMObj::dGetProperty(uint32_t id, uintptr_t, EXTCompInfo*, EXTfldval& value) {
  switch (id) {
    case kPropDatabase: setText(value, mDatabase); return true;
    case kPropThreadSafe: value.setBool(mThreadSafe ? 2 : 1); return true;
    case kPropHostInfo: setText(value, mHostInfo); return true;
    case kPropProtocol: value.setLong(mProtocol); return true;
    case kPropThread: value.setLong(static_cast<int32_t>(mThread)); return true;
    case kPropPort: value.setLong(mPort); return true;
    case kPropSocket: setText(value, mSocket); return true;
    case kPropFlags: value.setLong(mFlags); return true;
    case kPropTimeout: value.setLong(mLogonTimeout); return true;
    default: return false;
  }
}

bool tqfMySqlDAMObj::listParam(EXTCompInfo* eci, EXTqlist*& list, EXTfldval& result) {
  result.setBool(1);
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return setError(kErrMissing), false;
  EXTfldval v(p->value);
  int32_t type = 0;
  v.getType(type);
  if (type != kExtTypeList) return setError(kErrNotList), false;
  list = v.getList(0);
  return list != nullptr || (setError(kErrNotList), false);
}

bool tqfMySqlDAMObj::getMappingTable(EXTCompInfo* eci, EXTfldval& result) {
  EXTqlist* list = nullptr;
  if (!listParam(eci, list, result)) return true;
  list->clear(kListStandard);
  const int32_t types[4] = {35, 35, kExtTypeCharacter, kExtTypeCharacter};
  const int16_t lengths[4] = {20, 20, 10, 255};
  for (int c = 0; c < 4; ++c) {
    str255 name(res(kResMapColumns + c).c_str());
    list->addCol(types[c], 255, lengths[c], &name);
  }
  for (const MySqlTypeMapping& m : mMappings) {
    const int32_t row = list->insertRow(0);
    int32_t tc = 0, sc = 0;
    getPreconstsForffttype(m.type, m.subtype, tc, sc);
    EXTfldval cell;
    list->getColValRef(row, 1, cell, true);
    cell.setConstant(static_cast<int16_t>(tc));
    list->getColValRef(row, 2, cell, true);
    cell.setConstant(static_cast<int16_t>(sc));
    list->getColValRef(row, 3, cell, true);
    setText(cell, std::to_string(m.length < 0 ? 0 : m.length));
    list->getColValRef(row, 4, cell, true);
    setText(cell, m.text);
  }
  delete list;
  ECOsetParameterChanged(eci, 1);
  result.setBool(2);
  return true;
}

bool tqfMySqlDAMObj::setMappingTable(EXTCompInfo* eci, EXTfldval& result) {
  EXTqlist* list = nullptr;
  if (!listParam(eci, list, result)) return true;
  if (list->colCnt() != 4) {
    delete list;
    return true;
  }
  std::vector<MySqlTypeMapping> rows;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    EXTfldval cell;
    MySqlTypeMapping m;
    list->getColValRef(r, 1, cell, false);
    m.type = cell.getLong();
    if (m.type == 129) m.type = 29;
    if (m.type == 229) m.type = 36;
    list->getColValRef(r, 2, cell, false);
    m.subtype = static_cast<int16_t>(cell.getLong());
    list->getColValRef(r, 3, cell, false);
    const int32_t len = cell.getLong();
    m.length = static_cast<uint32_t>(len) > kMaxMapLength ? kHugeLength : len;
    list->getColValRef(r, 4, cell, false);
    m.text = chars(cell).substr(0, kTextMax);
    m.code = getFieldTypeFromMySqlType(m.text);
    rows.push_back(m);
  }
  delete list;
  freeMappingTableOut();
  mMappings = std::move(rows);
  result.setBool(2);
  return true;
}

bool tqfMySqlDAMObj::setQueryResult(EXTCompInfo* eci, EXTfldval& result) {
  if (!mQueryResult) return false;
  EXTqlist* list = nullptr;
  if (!listParam(eci, list, result)) return true;
  list->clear(kListStandard);
  const unsigned n = mysql_num_fields(mQueryResult);
  MYSQL_FIELD* fields = mysql_fetch_fields(mQueryResult);
  std::vector<MySqlColumnType> types(n);
  for (unsigned c = 0; c < n; ++c) {
    types[c] = mapMySqlToZemra(fields[c].type, static_cast<int64_t>(fields[c].length),
                                 static_cast<int32_t>(fields[c].decimals), fields[c].flags, getLobChunkSize());
    str255 name(std::string(fields[c].name).substr(0, 80).c_str());
    list->addCol(types[c].type, types[c].subtype, types[c].length, &name);
  }
  while (MYSQL_ROW row = mysql_fetch_row(mQueryResult)) {
    unsigned long* lengths = mysql_fetch_lengths(mQueryResult);
    const int32_t line = list->insertRow(0);
    for (unsigned c = 0; c < n; ++c) {
      EXTfldval cell;
      list->getColValRef(line, static_cast<int16_t>(c + 1), cell, true);
      // A NULL stays a NULL of the column's type.
      if (!row[c]) {
        cell.setNull(types[c].type, types[c].subtype);
        continue;
      }
      const std::string text(row[c], lengths[c]);
      switch (types[c].type) {
        case kExtTypeBoolean: cell.setBool(std::atol(text.c_str()) != 0 ? 2 : 1); break;
        case kExtTypeNumber: cell.setNum(std::atof(text.c_str()), types[c].subtype); break;
        case kExtTypeInteger: cell.setLong(static_cast<int32_t>(std::atol(text.c_str()))); break;
        case kExtTypeBinary:
          cell.setBinary(kExtTypeBinary, reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())),
                         static_cast<int32_t>(text.size()));
          break;
        default: setText(cell, text); break;
      }
    }
  }
  delete list;
  ECOsetParameterChanged(eci, 1);
  result.setBool(2);
  return true;
}

bool tqfMySqlDAMObj::dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returns) {
  const int32_t id = DAMcalledId(eci);
  returns = 1;
  // A failed call's error is the session's native error from here on.
  auto boolResult = [&](bool ok) {
    if (!ok) mError.setError(), setNativeError();
    result.setBool(ok ? 2 : 1);
    return true;
  };
  auto textResult = [&](const char* t) {
    setText(result, t ? std::string(t).substr(0, kTextMax) : std::string());
    if (!t) mError.setError(), setNativeError();
    return t != nullptr;
  };
  switch (id) {
    case kMethChangeUser: {
      bool a = false, b = false;
      const std::string user = param(eci, 1, &a), password = param(eci, 2, &b);
      if (!a || !b) return result.setBool(1), setError(kErrMissing), true;
      const bool ok = mysql_change_user(mConn, user.c_str(), password.c_str(), mDatabase.c_str()) == 0;
      // The client library lets go of the connection's prepared statements
      // when the user changes: the session's statements make new ones.
      ++mGeneration;
      return boolResult(ok);
    }
    case kMethCharset: return textResult(mysql_character_set_name(mConn));
    case kMethOption: {
      tag_EXTParamInfo* p1 = DAMparam(eci, 1);
      tag_EXTParamInfo* p2 = DAMparam(eci, 2);
      if (!p1 || !p2) return result.setBool(1), setError(kErrMissing), true;
      EXTfldval option(p1->value), value(p2->value);
      int32_t type = 0;
      value.getType(type);
      clientOption o{option.getLong(), type == kExtTypeInteger, value.getLong(), chars(value)};
      if (!applyOption(o)) return boolResult(false);
      // Kept for every later connection of the session.
      std::erase_if(mOptions, [&](const clientOption& kept) { return kept.option == o.option; });
      mOptions.push_back(std::move(o));
      return boolResult(true);
    }
    case kMethPing: {
      const bool ok = mysql_ping(mConn) == 0;
      if (ok) setState(kSessionLoggedOn);
      return boolResult(ok);
    }
    case kMethShutdown: {
      const bool ok = mysql_shutdown(mConn, SHUTDOWN_DEFAULT) == 0;
      if (ok) setState(kSessionLoggedOff);
      return boolResult(ok);
    }
    case kMethStat: return textResult(mysql_stat(mConn));
    case kMethDebug: return boolResult(serverDebugInfo());
    case kMethGetMap: return getMappingTable(eci, result);
    case kMethSetMap: return setMappingTable(eci, result);
    case kMethSsl: return doMySqlSslSet(eci, result);
    case kMethInfo: return textResult(mysql_info(mConn));
    case kMethInsertId: {
      // An id beyond 32 bits is a number (whole up to 2^53), not its low bits.
      const my_ulonglong id = mysql_insert_id(mConn);
      if (id <= static_cast<my_ulonglong>(INT32_MAX)) result.setLong(static_cast<int32_t>(id));
      else result.setNum(static_cast<double>(id), 0);
      return true;
    }
    case kMethQuery: {
      result.setBool(1);
      if (getState() != kSessionLoggedOn) return setError(kErrNotLoggedOn), true;
      bool present = false;
      const std::string sql = param(eci, 1, &present);
      if (!present) return setError(kErrMissing), true;
      freeQueryResult();
      const bool ok = mysql_real_query(mConn, sql.data(), sql.size()) == 0;
      if (ok && mysql_field_count(mConn) != 0) mQueryResult = mysql_store_result(mConn);
      result.setBool(ok ? 2 : 1);
      return ok;
    }
    case kMethQueryResult: return setQueryResult(eci, result);
    default: returns = 0; return false;
  }
}

bool tqfMySqlDAMObj::doMySqlSslSet(EXTCompInfo* eci, EXTfldval& result) {
  std::string parts[5];
  for (int i = 0; i < 5; ++i) {
    bool present = false;
    parts[i] = param(eci, i + 1, &present);
    if (!present) return result.setBool(1), setError(kErrMissing), true;
  }
  mSsl = sslSettings{parts[0], parts[1], parts[2], parts[3], parts[4]};
  mysql_ssl_set(mConn, parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), parts[3].c_str(), parts[4].c_str());
  result.setBool(2);
  return true;
}

// ---------------------------------------------------------------- statement

// A table or procedure name as the server's quoted identifier (each part of
// database.name in backquotes, a backquote in it doubled), so that a name
// from a method cannot add SQL of its own to a catalogue query or a call.
std::string identifier(const std::string& name) {
  std::string out = "`";
  for (char c : name) {
    if (c == '.') out += "`.`";
    else if (c == '`') out += "``";
    else out += c;
  }
  return out + "`";
}

class tqfMySqlStatementObj : public tqfDAMStatementObj {
 public:
  ~tqfMySqlStatementObj() override {
    dClearStatement();
    dDropStatement();
  }

  tqfMySqlDAMObj* session() const { return static_cast<tqfMySqlDAMObj*>(getSession()); }

  bool dPrepare(uint8_t* sql, int32_t length) override;
  bool dExecute() override;
  bool dExecDirect(uint8_t*, int32_t) override { return false; }
  bool dDescribeParam(int16_t column, DAMParam* param) override;
  // What a parameter takes from a server column: the program's type,
  // subtype and length, the C type, the server type, whether it may be
  // NULL, and whether its fetched values are converted.
  void mySql2Param(const MYSQL_FIELD* f, DAMParam* param);
  bool dSetResults() override;
  bool dBindColumn(int16_t column, DAMParam* param) override;
  int32_t dFetch() override;
  // A fetch's row goes to the list as a block where it can (a query's row,
  // taken as read).
  int32_t dFetchRows(int32_t want, int32_t& placed) override {
    const tqfMySqlDAMObj* s = session();
    const bool asRead = !mColumnsMode && !mParamsMode && getStripSpaces() == 0 && s && s->getCharMap() == kMapNone;
    return damblock::fetchRows(*this, mBlock, asRead, want, placed);
  }
  // The rows of the statement's method and property tables.
  static constexpr int16_t methodCount() { return 15; }
  static constexpr int16_t propCount() { return 20; }
  bool dCanAddRow() override;
  bool dMoreResults() override { return session() && mysql_more_results(session()->conn()); }
  bool dConvertParam(DAMParam* param, int32_t row) override;
  bool dClearStatement() override;
  bool dDropStatement() override {
    if (!getSession() || !mStmt) return false;
    const bool ok = mysql_stmt_close(mStmt) == 0;
    mStmt = nullptr;
    mError.setStatementHandle(nullptr);
    return ok;
  }
  bool dCloseStatement() override { return true; }
  bool dClearParams(DAMData*) override { return true; }

  // --- catalogue ---
  bool dTables(int32_t tableType, str255& owner) override;
  bool dColumns(str255& table) override;
  bool dIndexes(str255& table, int32_t indexType) override;
  bool dTablesGetOwner(EXTfldval& c) override { return setText(c, ""), true; }
  bool dTablesGetTableName(EXTfldval& c) override { return setText(c, columnText(1)), true; }
  bool dTablesGetTableType(EXTfldval& c) override {
    const bool newer = session() && session()->getServerVersion() > 5.0;
    c.setConstant(!newer || columnText(2).find("TABLE") != std::string::npos ? kTableConst : kViewConst);
    return true;
  }
  bool dTablesGetDescription(EXTfldval& c) override { return setText(c, ""), true; }
  bool dColumnsGetDatabaseOrCatalog(EXTfldval& c) override { return setText(c, field() ? field()->db : ""), true; }
  bool dColumnsGetOwner(EXTfldval& c) override { return setText(c, ""), true; }
  bool dColumnsGetColumnName(EXTfldval& c) override { return setText(c, field() ? field()->name : ""), true; }
  bool dColumnsGetZemraDataTypeText(EXTfldval& c) override {
    const MySqlColumnType t = fieldType();
    mDescribedType = t.type;
    mDescribedSubtype = t.subtype;
    str255 text;
    DAMgetDataTypeText(t.type, t.subtype, t.length, &text);
    c.setChar(text);
    return true;
  }
  bool dColumnsGetZemraDataType(EXTfldval& c) override { return c.setLong(mDescribedType), true; }
  bool dColumnsGetZemraDataSubType(EXTfldval& c) override { return c.setLong(mDescribedSubtype), true; }
  bool dColumnsGetSqlDataType(EXTfldval& c) override {
    return setText(c, field() ? getMySqlTypeFromFieldType(field()->type) : ""), true;
  }
  bool dColumnsGetLength(EXTfldval& c) override {
    const MYSQL_FIELD* f = field();
    const bool text = f && (f->type == MYSQL_TYPE_VAR_STRING || f->type == MYSQL_TYPE_STRING);
    // The length in characters, as the column was declared.
    return c.setLong(text ? static_cast<int32_t>(f->length / kConnectionCharWidth) : 0), true;
  }
  bool dColumnsGetScale(EXTfldval& c) override {
    const MYSQL_FIELD* f = field();
    const bool dec = f && (f->type == MYSQL_TYPE_DECIMAL || f->type == MYSQL_TYPE_NEWDECIMAL);
    return c.setLong(dec ? static_cast<int32_t>(f->decimals) : 0), true;
  }
  bool dColumnsGetNull(EXTfldval& c) override { return c.setBool(hasFlag(NOT_NULL_FLAG) ? 1 : 2), true; }
  bool dColumnsGetIndex(EXTfldval& c) override {
    return c.setBool(hasFlag(UNIQUE_KEY_FLAG) || hasFlag(MULTIPLE_KEY_FLAG) ? 2 : 1), true;
  }
  bool dColumnsGetPrimaryKey(EXTfldval& c) override { return c.setBool(hasFlag(PRI_KEY_FLAG) ? 2 : 1), true; }
  bool dColumnsGetDescription(EXTfldval& c) override { return setText(c, ""), true; }
  bool dColumnsGetDamInfo(EXTfldval& c) override;
  bool dIndexesGetDatabaseOrCatalog(EXTfldval& c) override { return setText(c, mIndexDatabase), true; }
  bool dIndexesGetOwner(EXTfldval& c) override { return setText(c, ""), true; }
  bool dIndexesGetColumnName(EXTfldval& c) override { return setText(c, columnText(5)), true; }
  bool dIndexesGetIndexName(EXTfldval& c) override { return setText(c, columnText(3)), true; }
  bool dIndexesGetUnique(EXTfldval& c) override { return c.setBool(columnLong(2) == 0 ? 2 : 1), true; }
  bool dIndexesGetColumnPosition(EXTfldval& c) override {
    return setText(c, std::to_string(columnLong(4))), true;
  }
  bool dRpcProcedures(str255& owner) override;
  bool dRpcParameters(str255& procedure) override;
  bool dRpcProceduresGetDatabaseOrCatalog(EXTfldval& c) override { return setText(c, columnText(1)), true; }
  bool dRpcProceduresGetOwner(EXTfldval& c) override { return setText(c, columnText(3)), true; }
  bool dRpcProceduresGetProcedureName(EXTfldval& c) override { return setText(c, columnText(2)), true; }
  bool dRpcProceduresGetDamInfo(EXTfldval& cell) override;
  bool dRpcParametersGetZemraDataTypeText(EXTfldval& c) override;
  static void getZemraDataTypeTextFromResultSet(const std::string& word, int32_t scale, int32_t& type,
                                                int16_t& subtype);
  bool dRpcParametersGetDatabaseOrCatalog(EXTfldval& c) override { return setText(c, columnText(1)), true; }
  bool dRpcParametersGetOwner(EXTfldval& c) override { return setText(c, columnText(3)), true; }
  bool dRpcParametersGetParameterName(EXTfldval& c) override { return setText(c, mParam.name), true; }
  bool dRpcParametersGetSqlDataType(EXTfldval& c) override { return setText(c, mParam.sqlType), true; }
  bool dRpcParametersGetLength(EXTfldval& c) override { return c.setLong(mParam.length), true; }
  bool dRpcParametersGetScale(EXTfldval& c) override { return c.setLong(mParam.scale), true; }
  bool dRpcParametersGetPassType(EXTfldval& c) override { return c.setConstant(mParam.pass), true; }
  bool dRpcParametersGetZemraDataType(EXTfldval& c) override { return c.setLong(mParam.type), true; }
  bool dRpcParametersGetZemraDataSubType(EXTfldval& c) override { return c.setLong(mParam.subtype), true; }
  bool dMetaDataGetSqlDataTypeText(int32_t type, str255& t) override {
    t.setLength(0);
    if (type == kExtTypeCharacter) DAMres(2100, t);
    else if (type == kExtTypeInteger) DAMres(2101, t);
    else if (type == kExtTypeBoolean) DAMres(2102, t);
    return true;
  }
  bool dGetColumnInfoForResults(DAMParam* param, str255& sqlType, int32_t& length) override;

  // --- parameters ---
  bool dProcessPrepareParams(DAMData* data) override {
    for (int16_t i = 1; i <= data->count(); ++i)
      if (data->getParam(i)->bindType == kBindNone) data->getParam(i)->bindType = kBindPrepare;
    return true;
  }
  bool dProcessExecuteParams(DAMData* data) override;
  bool dBindParameter(DAMParam* param, int16_t number) override;
  bool dSetInputBufferValue(DAMParam* param) override;
  // Values travel with the execution: a chunked value has gone whole when
  // dExecute sent it (else it is refused, not cut).
  bool dSendParameter(DAMParam*, int16_t number) override {
    return number >= 1 && static_cast<size_t>(number) <= mSentWhole.size() && mSentWhole[static_cast<size_t>(number - 1)];
  }
  bool dProcessOutputColumns(DAMData* data) override {
    const unsigned fields = mMeta && getListMode() == 0 ? mysql_num_fields(mMeta) : 0;
    for (int16_t i = 1; i <= data->count(); ++i) {
      DAMParam* p = data->getParam(i);
      if (p->bindType == kBindNone) {
        p->bindType = kBindResult;
        p->flags = static_cast<uint8_t>(p->flags & ~1);
        p->bufferLength = p->fieldLength + (p->bufferType == kExtTypeCharacter ? 1 : 0);
      }
      // A text or large column's buffer takes the most bytes a value of
      // it can have, whatever its declared length (which the list keeps):
      // the server's bound for a short one, the longest value of the
      // client-buffered result for a long one.
      if (static_cast<unsigned>(i) > fields || p->bindType != kBindResult) continue;
      const MYSQL_FIELD* f = mysql_fetch_field_direct(mMeta, static_cast<unsigned>(i - 1));
      if (isSized(*f))
        p->bufferLength = static_cast<int32_t>(std::min<unsigned long>(mostBytes(*f), INT32_MAX - 1)) + 1;
    }
    return true;
  }
  int32_t dGetNextChunk(DAMParam*, int16_t) override { return 2; }
  void dClearNativeError() override { mError.clearError(); }
  int32_t dGetNativeError(int32_t& code, EXTfldval& text) override { return mError.get(code, text); }
  bool dMethodCall(EXTCompInfo*, EXTfldval&, uint8_t& returns) override { return returns = 0, false; }
  bool dPropertyCanAssign(uint32_t, uintptr_t, EXTCompInfo*) override { return false; }
  bool dSetProperty(uint32_t, uintptr_t, EXTCompInfo*) override { return mError.clearError(), false; }
  bool dGetProperty(uint32_t, uintptr_t, EXTCompInfo*, EXTfldval&) override { return true; }
  bool dProcessInlines(DAMData*) override { return false; }
  bool dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) override;

 private:
  bool allocStatement();
  // The text as a string literal of the server's (quotes and backslashes
  // escaped by the client library).
  std::string quoted(const std::string& text) const;
  bool prepareText(const std::string& sql) {
    std::vector<uint8_t> bytes(sql.begin(), sql.end());
    bytes.push_back(0);
    return dPrepare(bytes.data(), static_cast<int32_t>(sql.size()));
  }
  // The buffer type a result column of a server type is bound with, and
  // whether its buffer length goes with it (texts, blobs and decimals).
  static enum_field_types getSupportedBindType(enum_field_types type);
  static bool needsColumnLength(enum_field_types type);
  // A column whose values the fetch's buffer takes by their length; the
  // most bytes of one of its values, and whether that needs the longest
  // value of the result (a column whose bound is too large to buffer).
  static bool isSized(const MYSQL_FIELD& f) { return f.type >= MYSQL_TYPE_TINY_BLOB && f.type <= MYSQL_TYPE_STRING; }
  static bool needsLongest(const MYSQL_FIELD& f) { return isSized(f) && f.length > kShortBound; }
  static unsigned long mostBytes(const MYSQL_FIELD& f) { return needsLongest(f) ? f.max_length : f.length; }
  static constexpr unsigned long kShortBound = 65535;
  const MYSQL_FIELD* field() const {
    if (!mMeta || mColumn >= mysql_num_fields(mMeta)) return nullptr;
    return mysql_fetch_field_direct(mMeta, mColumn);
  }
  bool hasFlag(unsigned flag) const { return field() && (field()->flags & flag); }
  MySqlColumnType fieldType() const {
    const MYSQL_FIELD* f = field();
    if (!f) return {};
    return mapMySqlToZemra(f->type, static_cast<int64_t>(f->length), static_cast<int32_t>(f->decimals), f->flags,
                             session() ? session()->getLobChunkSize() : kDamDefaultLobSize);
  }
  // Result column n of the current row as text (empty for NULL).
  std::string columnText(int16_t n) const {
    DAMParam* p = outputs.getParam(n);
    if (!p || !p->getParamBuffer() || !p->getParamLenBuffer()) return std::string();
    const int32_t len = p->getParamLenBuffer()[currentBufferedRow - 1];
    if (len < 0) return std::string();
    return std::string(reinterpret_cast<const char*>(p->getParamBuffer()), static_cast<size_t>(len));
  }
  int32_t columnLong(int16_t n) const {
    DAMParam* p = outputs.getParam(n);
    if (!p || !p->getParamBuffer()) return 0;
    // Catalogue values are read as the server sent them.
    const uint8_t* at = p->getParamBuffer();
    switch (p->serverType) {
      case MYSQL_TYPE_LONGLONG: {
        int64_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return static_cast<int32_t>(v);
      }
      case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: {
        int32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
      }
      case MYSQL_TYPE_SHORT: case MYSQL_TYPE_YEAR: {
        int16_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
      }
      case MYSQL_TYPE_TINY: return static_cast<int8_t>(at[0]);
      default: return std::atoi(columnText(n).c_str());
    }
  }
  void freeDescribe() {
    if (mDescribe) mysql_free_result(mDescribe);
    mDescribe = nullptr;
    mDescribeRow = nullptr;
  }

  MySqlErrorInfo mError;
  MYSQL_STMT* mStmt = nullptr;
  uint32_t mStmtGeneration = 0;
  std::vector<MYSQL_BIND> mInBinds, mOutBinds;
  std::vector<my_bool> mInNulls, mOutNulls, mOutErrors;
  my_bool mDetailTruncated = 0;
  // The list mode of the procedure catalogue, and a column of the current
  // row that no list column takes, read whole.
  static constexpr int32_t kProcedureList = 4;
  std::string wholeColumn(unsigned column) {
    std::string t(mOutLengths[column], '\0');
    if (t.empty()) return t;
    MYSQL_BIND b{};
    unsigned long got = 0;
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = t.data();
    b.buffer_length = static_cast<unsigned long>(t.size());
    b.length = &got;
    if (mysql_stmt_fetch_column(mStmt, &b, column, 0) != 0) return {};
    t.resize(std::min<size_t>(got, t.size()));
    return t;
  }
  std::vector<unsigned long> mInLengths, mOutLengths;
  // Per input parameter: its chunked value went to the server whole.
  std::vector<uint8_t> mSentWhole;
  // Sends a chunked parameter's value piece by piece; false when a piece
  // cannot be read or sent (the library's error then kept).
  bool sendLongData(DAMParam* p, unsigned index);
  MYSQL_RES* mMeta = nullptr;
  unsigned mColumn = 0;  // the next result column described, or the catalogue's current column
  bool mColumnsMode = false, mColumnsDone = false;
  MYSQL_RES* mDescribe = nullptr;
  MYSQL_ROW mDescribeRow = nullptr;
  // Parameters mode: each row of the server's procedure table gives one
  // list row per parameter of its parameter list; the rest waits here.
  bool mParamsMode = false;
  std::string mParamsRest;
  mysqlparam mParam;
  std::string mIndexDatabase;
  int32_t mIndexKind = 2;
  int32_t mDescribedType = 0;
  int16_t mDescribedSubtype = 0;
  damblock::rawrows mBlock;
};

tqfDAMStatementObj* tqfMySqlDAMObj::dNewStatement() {
  auto* s = new (std::nothrow) tqfMySqlStatementObj;
  return s;
}

bool tqfMySqlStatementObj::allocStatement() {
  if (!session()) return false;
  // A statement made on an earlier connection of the session goes: its
  // handle died with that connection.
  if (mStmt && mStmtGeneration != session()->generation()) {
    mysql_stmt_close(mStmt);
    mStmt = nullptr;
  }
  if (!mStmt) {
    mError.setConnectionHandle(session()->conn());
    mStmtGeneration = session()->generation();
    mStmt = mysql_stmt_init(session()->conn());
  }
  return mStmt != nullptr;
}

bool tqfMySqlStatementObj::dPrepare(uint8_t* sql, int32_t length) {
  if (!sql) return false;
  dClearStatement();
  if (!allocStatement()) return false;
  mError.setStatementHandle(mStmt);
  if (mysql_stmt_prepare(mStmt, reinterpret_cast<const char*>(sql), static_cast<unsigned long>(length)) != 0) {
    // A statement handle of a lost connection cannot be used again.
    mError.setError();
    return false;
  }
  const unsigned long n = mysql_stmt_param_count(mStmt);
  mInBinds.assign(n, MYSQL_BIND{});
  mInNulls.assign(n, 0);
  mInLengths.assign(n, 0);
  return true;
}

bool tqfMySqlStatementObj::dBindParameter(DAMParam* param, int16_t number) {
  if (number < 1 || static_cast<size_t>(number) > mInBinds.size()) return false;
  MYSQL_BIND& b = mInBinds[static_cast<size_t>(number - 1)];
  b = MYSQL_BIND{};
  b.buffer = param->getParamBuffer();
  b.length = &mInLengths[static_cast<size_t>(number - 1)];
  b.is_null = &mInNulls[static_cast<size_t>(number - 1)];
  std::string text;
  int32_t code = MYSQL_TYPE_STRING;
  mapZemraToMySql(session()->getOutMappings(), param->bufferType, param->bufferSubtype, param->fieldLength, text, code);
  param->serverType = code;
  // The buffer holds what the C type says; the field type follows it.
  switch (param->ctype) {
    case kCShort: case kCUShort: b.buffer_type = MYSQL_TYPE_SHORT; break;
    case kCLong: case kCULong: b.buffer_type = MYSQL_TYPE_LONG; break;
    case kCTiny: case kCBit: b.buffer_type = MYSQL_TYPE_TINY; break;
    case kCUTiny: b.buffer_type = MYSQL_TYPE_TINY; b.is_unsigned = 1; break;
    case kCFloat: b.buffer_type = MYSQL_TYPE_FLOAT; break;
    case kCDouble: case kCExtended: b.buffer_type = MYSQL_TYPE_DOUBLE; break;
    case kCDate: b.buffer_type = MYSQL_TYPE_DATE; break;
    case kCTime: b.buffer_type = MYSQL_TYPE_TIME; break;
    case kCTimestamp: b.buffer_type = MYSQL_TYPE_DATETIME; break;
    case kCBinary:
      b.buffer_type = MYSQL_TYPE_BLOB;
      b.buffer_length = static_cast<unsigned long>(param->bufferLength);
      break;
    default:
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer_length = static_cast<unsigned long>(param->bufferLength);
      break;
  }
  return true;
}

bool tqfMySqlStatementObj::dProcessExecuteParams(DAMData* data) {
  for (int16_t i = 1; i <= data->count() && static_cast<size_t>(i) <= mInBinds.size(); ++i) {
    DAMParam* p = data->getParam(i);
    int32_t* len = p->getParamLenBuffer();
    const bool isNull = !p->getZemraRef() || p->getZemraRef()->isNull() || !len || len[0] == -1;
    mInNulls[static_cast<size_t>(i - 1)] = isNull;
    if (len && len[0] == -1 && p->ctype == kCChar) len[0] = 0;
    mInLengths[static_cast<size_t>(i - 1)] = len && len[0] > 0 ? static_cast<unsigned long>(len[0]) : 0;
  }
  return true;
}

bool tqfMySqlStatementObj::dSetInputBufferValue(DAMParam* param) {
  uint8_t* buffer = param->getParamBuffer();
  if (!buffer) return true;
  if (param->ctype == kCDate || param->ctype == kCTime || param->ctype == kCTimestamp) {
    datestamptype d;
    std::memcpy(&d, buffer, sizeof d);
    MYSQL_TIME t{};
    const bool date = d.hasdate && param->ctype != kCTime, time = d.hastime;
    if (date) {
      t.year = static_cast<unsigned>(d.year);
      t.month = static_cast<unsigned>(d.month);
      t.day = static_cast<unsigned>(d.day);
    }
    if (time) {
      t.hour = static_cast<unsigned>(d.hour);
      t.minute = static_cast<unsigned>(d.minute);
      t.second = static_cast<unsigned>(d.second);
      t.second_part = static_cast<unsigned long>(d.hundredths) * 10000;
    }
    t.time_type = date && time ? MYSQL_TIMESTAMP_DATETIME : date ? MYSQL_TIMESTAMP_DATE
                  : time ? MYSQL_TIMESTAMP_TIME : MYSQL_TIMESTAMP_NONE;
    assert(param->bufferLength >= static_cast<int32_t>(sizeof t));
    std::memcpy(buffer, &t, sizeof t);
    param->getParamLenBuffer()[0] = static_cast<int32_t>(sizeof t);
  } else if (param->ctype == kCBit) {
    buffer[0] = buffer[0] >= 1 ? static_cast<uint8_t>(buffer[0] - 1) : 0;
  }
  return true;
}

bool tqfMySqlStatementObj::dExecute() {
  if (!mStmt) return false;
  // Every record is bound, also those of values that go in pieces.
  for (int16_t i = 1; i <= inputs.count() && static_cast<size_t>(i) <= mInBinds.size(); ++i) {
    DAMParam* p = inputs.getParam(i);
    if (!mInBinds[static_cast<size_t>(i - 1)].is_null) dBindParameter(p, i);
    mInBinds[static_cast<size_t>(i - 1)].buffer = p->getParamBuffer();
  }
  if (!mInBinds.empty() && mysql_stmt_bind_param(mStmt, mInBinds.data()) != 0) return mError.setError(), false;
  // A value the base marked as chunked goes in pieces before the
  // execution: its first piece is in the buffer, the others are read with
  // readNextChunk (texts mapped as the buffer is).
  mSentWhole.assign(mInBinds.size(), 0);
  for (int16_t i = 1; i <= inputs.count() && static_cast<size_t>(i) <= mInBinds.size(); ++i) {
    DAMParam* p = inputs.getParam(i);
    if (mInNulls[static_cast<size_t>(i - 1)] || !p->chunked()) continue;
    // Pieces already sent stay with the statement until it is reset: a
    // value that fails part-way must not open the next execution.
    if (!sendLongData(p, static_cast<unsigned>(i - 1))) return mysql_stmt_reset(mStmt), false;
    mSentWhole[static_cast<size_t>(i - 1)] = 1;
  }
  if (mysql_stmt_execute(mStmt) != 0) return mError.setError(), false;
  mColumn = 0;
  return true;
}

bool tqfMySqlStatementObj::sendLongData(DAMParam* p, unsigned index) {
  const int32_t* lengths = p->getParamLenBuffer();
  int32_t n = lengths ? lengths[0] : 0;
  for (int32_t read = 0;; read = p->readNextChunk(n)) {
    if (read < 0) return mError.setError("a piece of a long value cannot be mapped to the server's characters"), false;
    if (read == 1) return true;  // nothing (more) to send
    if (n > 0 && mysql_stmt_send_long_data(mStmt, index, reinterpret_cast<char*>(p->getParamBuffer()),
                                           static_cast<unsigned long>(n)) != 0)
      return mError.setError(), false;
    if (read == 2) return true;
  }
}

bool tqfMySqlStatementObj::dSetResults() {
  if (mMeta) mysql_free_result(mMeta);
  mMeta = mStmt ? mysql_stmt_result_metadata(mStmt) : nullptr;
  bool ok = true;
  if (mMeta && !mColumnsMode) {
    // The client measures the longest value of each column, a pass over
    // every row, only for a result that has a column of a large bound.
    my_bool measure = 0;
    for (unsigned c = 0; c < mysql_num_fields(mMeta) && !measure; ++c)
      measure = needsLongest(*mysql_fetch_field_direct(mMeta, c));
    mysql_stmt_attr_set(mStmt, STMT_ATTR_UPDATE_MAX_LENGTH, &measure);
    ok = mysql_stmt_store_result(mStmt) == 0;
    if (!ok) mError.setError();
  }
  const unsigned n = mMeta ? mysql_num_fields(mMeta) : 0;
  mOutBinds.assign(n, MYSQL_BIND{});
  mOutNulls.assign(n, 0);
  mOutErrors.assign(n, 0);
  mOutLengths.assign(n, 0);
  resultColumns = static_cast<int16_t>(n);
  rowsProcessed = mStmt ? static_cast<int32_t>(mysql_stmt_affected_rows(mStmt)) : -1;
  resultRows = mMeta ? -1 : 0;
  if (mColumnsMode) batchRows = static_cast<int32_t>(n);
  return ok;
}

bool tqfMySqlStatementObj::dDescribeParam(int16_t column, DAMParam* param) {
  if (!mMeta) return false;
  if (column < 1 || static_cast<unsigned>(column) > mysql_num_fields(mMeta) || mColumnsMode) {
    // A catalogue column the server's answer does not have.
    param->bindType = kBindNoBuffer;
    return true;
  }
  const MYSQL_FIELD* f = mysql_fetch_field_direct(mMeta, static_cast<unsigned>(column - 1));
  param->name = str255(std::string(f->name).substr(0, kTextMax).c_str());
  mySql2Param(f, param);
  return true;
}

void tqfMySqlStatementObj::mySql2Param(const MYSQL_FIELD* f, DAMParam* param) {
  const auto length = static_cast<int64_t>(f->length);
  const MySqlColumnType t = mapMySqlToZemra(f->type, length, static_cast<int32_t>(f->decimals), f->flags,
                                              session()->getLobChunkSize());
  param->bufferType = t.type;
  param->bufferSubtype = t.subtype;
  param->fieldLength = t.type == kExtTypeDate ? static_cast<int32_t>(sizeof(MYSQL_TIME)) : t.length;
  param->ctype = static_cast<eCType>(t.ctype);
  param->serverType = f->type;
  param->setNullable(!(f->flags & NOT_NULL_FLAG));
  switch (f->type) {
    case MYSQL_TYPE_TINY:
      if (t.length != 1 && !(f->flags & UNSIGNED_FLAG)) param->sendType = kSendConvert;
      break;
    // The kinds dConvertParam rewrites in the buffer; the others are read
    // as the server sent them.
    case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_DATE: case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_NEWDATE: case MYSQL_TYPE_NEWDECIMAL:
      param->sendType = kSendConvert;
      break;
    default: break;
  }
}

enum_field_types tqfMySqlStatementObj::getSupportedBindType(enum_field_types type) {
  switch (type) {
    case MYSQL_TYPE_DECIMAL: return MYSQL_TYPE_DOUBLE;
    case MYSQL_TYPE_NULL: return MYSQL_TYPE_STRING;
    case MYSQL_TYPE_INT24: return MYSQL_TYPE_LONG;
    case MYSQL_TYPE_YEAR: return MYSQL_TYPE_SHORT;
    case MYSQL_TYPE_NEWDATE: return MYSQL_TYPE_DATE;
    case MYSQL_TYPE_ENUM: case MYSQL_TYPE_SET: case MYSQL_TYPE_GEOMETRY: return MYSQL_TYPE_VAR_STRING;
    case MYSQL_TYPE_BIT: return MYSQL_TYPE_STRING;
    default: return type;
  }
}

bool tqfMySqlStatementObj::needsColumnLength(enum_field_types type) {
  return type == MYSQL_TYPE_NEWDECIMAL || (type >= MYSQL_TYPE_TINY_BLOB && type <= MYSQL_TYPE_STRING);
}

bool tqfMySqlStatementObj::dBindColumn(int16_t column, DAMParam* param) {
  if (!mMeta || mColumnsMode) return true;
  const unsigned n = mysql_num_fields(mMeta);
  if (column < 1 || static_cast<unsigned>(column) > n) return true;
  const size_t i = static_cast<size_t>(column - 1);
  const MYSQL_FIELD* f = mysql_fetch_field_direct(mMeta, static_cast<unsigned>(i));
  MYSQL_BIND& b = mOutBinds[i];
  b = MYSQL_BIND{};
  const enum_field_types type = getSupportedBindType(f->type);
  b.buffer_type = type;
  b.buffer = param->getParamBuffer();
  b.length = &mOutLengths[i];
  b.is_null = &mOutNulls[i];
  b.error = &mOutErrors[i];
  b.is_unsigned = (f->flags & UNSIGNED_FLAG) != 0;
  if (needsColumnLength(type)) b.buffer_length = static_cast<unsigned long>(param->bufferLength);
  // A catalogue list may take fewer columns than the server answers: the
  // rest are bound to nothing.
  const unsigned last = std::min<unsigned>(n, static_cast<unsigned>(std::max<int16_t>(outputs.count(), 0)));
  if (static_cast<unsigned>(column) != last) return true;
  for (unsigned c = last; c < n; ++c) {
    mOutBinds[c] = MYSQL_BIND{};
    mOutBinds[c].buffer_type = MYSQL_TYPE_NULL;
    if (getListMode() != kProcedureList) continue;
    // The procedure details: only lengths now, each value read whole after
    // the fetch (wholeColumn); their being longer than no buffer is no error.
    mOutBinds[c].buffer_type = MYSQL_TYPE_STRING;
    mOutBinds[c].length = &mOutLengths[c];
    mOutBinds[c].is_null = &mOutNulls[c];
    mOutBinds[c].error = &mDetailTruncated;
  }
  if (mysql_stmt_bind_result(mStmt, mOutBinds.data()) != 0) return mError.setError(), false;
  return true;
}

int32_t tqfMySqlStatementObj::dFetch() {
  bufferedRows = 0;
  if (mColumnsMode) {
    if (mColumnsDone || !mMeta) return kFetchFinished;
    mColumnsDone = true;
    bufferedRows = static_cast<int32_t>(mysql_num_fields(mMeta));
    return kFetchOk;
  }
  if (!mStmt || !mMeta) return kFetchError;
  batchRows = 1;
  // The current row again while its parameter list has more to give.
  if (mParamsMode && !mParamsRest.empty()) return bufferedRows = 1, kFetchOk;
  const int r = mysql_stmt_fetch(mStmt);
  if (r == MYSQL_NO_DATA) return kFetchFinished;
  if (r == 1) return mError.setError(), kFetchError;
  size_t at = 0;
  while (r == MYSQL_DATA_TRUNCATED && at < mOutErrors.size() && !mOutErrors[at]) ++at;
  // Only a column the list takes counts: the others are bound to nothing.
  if (r == MYSQL_DATA_TRUNCATED && at < mOutErrors.size()) {
    std::string text = res(kResTruncated);
    const size_t dollar = text.find('$');
    if (dollar != std::string::npos) text.replace(dollar, 1, std::to_string(at + 1));
    mError.setError(text.c_str());
    return kFetchError;
  }
  for (int16_t c = 1; c <= outputs.count() && static_cast<size_t>(c) <= mOutBinds.size(); ++c) {
    int32_t* len = outputs.getParam(c)->getParamLenBuffer();
    if (!len) continue;
    len[0] = mOutNulls[static_cast<size_t>(c - 1)] ? -1 : static_cast<int32_t>(mOutLengths[static_cast<size_t>(c - 1)]);
  }
  bufferedRows = 1;
  return kFetchOk;
}

bool tqfMySqlStatementObj::dCanAddRow() {
  if (getListMode() != 3 || mIndexKind == 2) return true;
  return (columnLong(2) != 0) == (mIndexKind != 0);
}

bool tqfMySqlStatementObj::dConvertParam(DAMParam* param, int32_t row) {
  uint8_t* at = param->getParamBuffer() + static_cast<size_t>(row - 1) * static_cast<size_t>(param->bufferLength);
  int32_t* len = param->getParamLenBuffer() + (row - 1);
  switch (param->serverType) {
    case MYSQL_TYPE_LONGLONG: {
      uint64_t v = 0;
      std::memcpy(&v, at, sizeof v);
      // A signed column keeps its sign.
      int16_t column = 0;
      for (int16_t c = 1; c <= outputs.count(); ++c)
        if (outputs.getParam(c) == param) column = c;
      const bool isUnsigned = column && mOutBinds[static_cast<size_t>(column - 1)].is_unsigned;
      const std::string t = longlongToStr(v, !isUnsigned);
      std::memcpy(at, t.data(), t.size());
      *len = static_cast<int32_t>(t.size());
      break;
    }
    case MYSQL_TYPE_TINY: {
      const double d = static_cast<int8_t>(at[0]);
      std::memcpy(at, &d, sizeof d);
      break;
    }
    case MYSQL_TYPE_NEWDECIMAL: {
      const std::string t(reinterpret_cast<const char*>(at), static_cast<size_t>(std::max(*len, 0)));
      const double d = std::atof(t.c_str());
      std::memcpy(at, &d, sizeof d);
      break;
    }
    case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_DATE: case MYSQL_TYPE_TIME: case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_NEWDATE: {
      MYSQL_TIME t;
      std::memcpy(&t, at, sizeof t);
      datestamptype d;
      d.year = static_cast<int16_t>(t.year);
      d.month = static_cast<int8_t>(t.month);
      d.day = static_cast<int8_t>(t.day);
      d.hour = static_cast<int8_t>(t.hour);
      d.minute = static_cast<int8_t>(t.minute);
      d.second = static_cast<int8_t>(t.second);
      d.hundredths = static_cast<int8_t>(t.second_part / 10000);
      d.hasdate = t.year && t.month && t.day;
      d.hastime = d.hasseconds = d.hashundredths = 1;
      if (t.time_type == MYSQL_TIMESTAMP_TIME) d.hasdate = 0;
      if (t.time_type == MYSQL_TIMESTAMP_DATE) d.hastime = d.hasseconds = d.hashundredths = 0;
      std::memcpy(at, &d, sizeof d);
      break;
    }
    default: break;
  }
  return true;
}

bool tqfMySqlStatementObj::dClearStatement() {
  bool ok = true;
  if (mMeta) {
    mysql_free_result(mMeta);
    mMeta = nullptr;
    if (mStmt) ok = mysql_stmt_free_result(mStmt) == 0;
  }
  if (session()) session()->freeQueryResult();
  mInBinds.clear();
  mOutBinds.clear();
  mInNulls.clear();
  mOutNulls.clear();
  mOutErrors.clear();
  mInLengths.clear();
  mOutLengths.clear();
  freeDescribe();
  mColumnsMode = mColumnsDone = false;
  mColumn = 0;
  mParamsMode = false;
  mParamsRest.clear();
  return ok;
}

bool tqfMySqlStatementObj::dGetColumnInfoForResults(DAMParam*, str255& sqlType, int32_t& length) {
  const MYSQL_FIELD* f = mMeta && mColumn < mysql_num_fields(mMeta) ? mysql_fetch_field_direct(mMeta, mColumn) : nullptr;
  const int32_t type = f ? f->type : MYSQL_TYPE_NULL;
  std::string text = f && type == MYSQL_TYPE_TINY && f->length == 1 ? res(kResTinyBool) : getMySqlTypeFromFieldType(type);
  length = f && (type == MYSQL_TYPE_VAR_STRING || type == MYSQL_TYPE_STRING) ? static_cast<int32_t>(f->length) : 0;
  if (f && (f->flags & UNSIGNED_FLAG)) text += " UNSIGNED";
  if (f && (f->flags & ZEROFILL_FLAG)) text += " ZEROFILL";
  if (f && (f->flags & AUTO_INCREMENT_FLAG)) text += " AUTO_INCREMENT";
  sqlType = str255(text.c_str());
  ++mColumn;
  return true;
}

// ---------------------------------------------------------------- catalogue

bool tqfMySqlStatementObj::dTables(int32_t tableType, str255&) {
  std::string sql = "show tables";
  if (session()->getServerVersion() > 5.0) {
    sql = "show full tables";
    if (tableType == 2) sql += " where Table_type = \"VIEW\"";
    else if (tableType == 1) sql += " where Table_type = \"BASE TABLE\"";
  }
  if (!prepareText(sql)) return mError.setError(), false;
  return dExecute();
}

bool tqfMySqlStatementObj::dColumns(str255& table) {
  const std::string name = chars(table);
  freeDescribe();
  const std::string describe = "describe " + identifier(name);
  MYSQL* conn = session()->conn();
  if (mysql_real_query(conn, describe.data(), describe.size()) == 0) {
    mDescribe = mysql_store_result(conn);
    mDescribeRow = mDescribe ? mysql_fetch_row(mDescribe) : nullptr;
  }
  MYSQL_RES* keep = mDescribe;
  MYSQL_ROW keepRow = mDescribeRow;
  mDescribe = nullptr;  // not freed by the clear of the prepare
  // The columns come from the description of a prepared select: it runs
  // for no rows, so the table's size does not matter.
  const bool ok = prepareText("select * from " + identifier(name) + " limit 0");
  mDescribe = keep;
  mDescribeRow = keepRow;
  if (!ok) return false;
  mColumnsMode = true;
  mColumnsDone = false;
  mColumn = 0;
  return true;
}

bool tqfMySqlStatementObj::dColumnsGetDamInfo(EXTfldval& cell) {
  const MYSQL_FIELD* f = field();
  static const unsigned kFlags[] = {UNIQUE_KEY_FLAG, MULTIPLE_KEY_FLAG, UNSIGNED_FLAG, ZEROFILL_FLAG,
                                    BINARY_FLAG, AUTO_INCREMENT_FLAG, NUM_FLAG};
  EXTqlist* list = new EXTqlist(kListStandard);
  for (int i = 0; i < 7; ++i) {
    str255 name(res(kResDamInfoColumns + i).c_str());
    list->addCol(kExtTypeBoolean, 255, 6, &name);
  }
  str255 extra(res(kResExtraColumn).c_str());
  list->addCol(kExtTypeCharacter, 0, 32, &extra);
  const int32_t row = list->insertRow(0);
  for (int i = 0; i < 7; ++i) {
    EXTfldval v;
    list->getColValRef(row, static_cast<int16_t>(i + 1), v, true);
    v.setBool(f && (f->flags & kFlags[i]) ? 2 : 1);
  }
  if (mDescribeRow && mysql_num_fields(mDescribe) >= 6 && mDescribeRow[5]) {
    EXTfldval v;
    list->getColValRef(row, 8, v, true);
    setText(v, mDescribeRow[5]);
  }
  cell.setList(list, 1);
  delete list;
  if (mDescribe) mDescribeRow = mysql_fetch_row(mDescribe);
  if (mMeta && ++mColumn >= mysql_num_fields(mMeta)) {
    mColumnsDone = true;
    freeDescribe();
  }
  return true;
}

bool tqfMySqlStatementObj::dIndexes(str255& table, int32_t indexType) {
  const std::string name = chars(table);
  const size_t dot = name.find('.');
  mIndexDatabase = dot == std::string::npos ? std::string() : name.substr(0, dot);
  mIndexKind = indexType;
  std::string sql = "show index from " + identifier(name);
  if (indexType == 0) sql += " where Non_unique = 0";
  else if (indexType == 1) sql += " where Non_unique = 1";
  if (!prepareText(sql)) return false;
  return dExecute();
}

// The server's procedure table: the columns the lists read first
// (database, name, definer, the parameter list), then those of a
// procedure's details, the two dates as fixed text.
constexpr const char* kProcSelect =
    "select db, name, definer, param_list, type, specific_name, language, sql_data_access, is_deterministic, "
    "security_type, returns, body, date_format(created, '%Y-%m-%d %H:%i:%s'), "
    "date_format(modified, '%Y-%m-%d %H:%i:%s'), sql_mode, comment from mysql.proc";
// The columns of the details, 0-based, in the order of the details list.
constexpr unsigned kProcDetailColumns[] = {4, 5, 6, 7, 8, 9, 3, 10, 11, 12, 13, 14, 15};

std::string tqfMySqlStatementObj::quoted(const std::string& text) const {
  std::string out(text.size() * 2 + 1, '\0');
  const unsigned long n =
      mysql_real_escape_string(session()->conn(), out.data(), text.data(), static_cast<unsigned long>(text.size()));
  out.resize(n);
  return "'" + out + "'";
}

bool tqfMySqlStatementObj::dRpcProcedures(str255& owner) {
  if (!session()) return false;
  std::string sql = std::string(kProcSelect);
  if (!owner.empty()) sql += " where instr(definer, " + quoted(chars(owner)) + ") > 0";
  sql += " order by db, name";
  if (!prepareText(sql)) return false;
  return dExecute();
}

// A procedure's details as a one-line list of 13 columns, from the
// procedure table's row: its kind, specific name, language and SQL data
// access; whether it is deterministic; its security type; its parameter
// list; what it returns; its body; when it was made and changed; its SQL
// mode and comment.
bool tqfMySqlStatementObj::dRpcProceduresGetDamInfo(EXTfldval& cell) {
  enum kind { text, boolean, binary, date };
  static constexpr kind kDetails[] = {text, text, text, text, boolean, text, binary, text, binary, date, date, text, text};
  static_assert(std::size(kDetails) == std::size(kProcDetailColumns));
  constexpr int32_t kShortText = 64, kLongText = 10000000, kBooleanLength = 6;
  EXTqlist* list = new EXTqlist(kListStandard);
  for (size_t i = 0; i < std::size(kDetails); ++i) {
    str255 name(res(kResProcInfoColumns + static_cast<int32_t>(i)).c_str());
    switch (kDetails[i]) {
      case text: list->addCol(kExtTypeCharacter, 0, i < 4 ? kShortText : kLongText, &name); break;
      case boolean: list->addCol(kExtTypeBoolean, 255, kBooleanLength, &name); break;
      case binary: list->addCol(kExtTypeBinary, 255, 0, &name); break;
      case date: list->addCol(kExtTypeDate, 255, 0, &name); break;
    }
  }
  const int32_t row = list->insertRow(0);
  for (size_t i = 0; i < std::size(kDetails); ++i) {
    const unsigned column = kProcDetailColumns[i];
    if (column >= mOutNulls.size() || mOutNulls[column]) continue;
    const std::string t = column < static_cast<unsigned>(outputs.count()) ? columnText(static_cast<int16_t>(column + 1))
                                                                           : wholeColumn(column);
    EXTfldval v;
    list->getColValRef(row, static_cast<int16_t>(i + 1), v, true);
    switch (kDetails[i]) {
      case text: setText(v, t); break;
      case boolean: v.setBool(t == "YES" ? 2 : 1); break;
      case binary:
        v.setBinary(kExtTypeBinary, reinterpret_cast<uint8_t*>(const_cast<char*>(t.data())), static_cast<int32_t>(t.size()));
        break;
      case date: {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
        if (std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) != 6) break;
        datestamptype stamp;
        stamp.year = static_cast<int16_t>(y);
        stamp.month = static_cast<int8_t>(mo);
        stamp.day = static_cast<int8_t>(d);
        stamp.hour = static_cast<int8_t>(h);
        stamp.minute = static_cast<int8_t>(mi);
        stamp.second = static_cast<int8_t>(sec);
        stamp.hasdate = stamp.hastime = stamp.hasseconds = 1;
        v.setDate(stamp, 255);
        break;
      }
    }
  }
  cell.setList(list, 1);
  delete list;
  return true;
}

bool tqfMySqlStatementObj::dRpcParameters(str255& procedure) {
  std::string name = chars(procedure), owner, database;
  if (name.empty() || !session()) return false;
  // owner.procedure or database.owner.procedure (a leading full stop is
  // part of the name).
  if (const size_t dot = name.find('.'); dot != std::string::npos && dot > 0) {
    owner = name.substr(0, dot);
    name = name.substr(dot + 1);
    if (const size_t second = name.find('.'); second != std::string::npos) {
      database = owner;
      owner = name.substr(0, second);
      name = name.substr(second + 1);
    }
  }
  std::string sql = std::string(kProcSelect) + " where name = " + quoted(name);
  if (!owner.empty()) sql += " and type = 'PROCEDURE' and instr(definer, " + quoted(owner) + ") > 0";
  if (!database.empty()) sql += " and db = " + quoted(database);
  // A procedure without parameters gives no rows.
  sql += " and trim(param_list) <> ''";
  if (!prepareText(sql) || !dExecute()) return false;
  mParamsMode = true;
  mParamsRest.clear();
  return true;
}

// The program's type and subtype of a procedure parameter's SQL type (its
// words upper-cased, without the size; a decimal takes its scale).
void tqfMySqlStatementObj::getZemraDataTypeTextFromResultSet(const std::string& word, int32_t scale, int32_t& type,
                                                              int16_t& subtype) {
  // The type's words without its size and doubled blanks.
  std::string text;
  for (char ch : word)
    if (!(ch == ' ' && (text.empty() || text.back() == ' '))) text += ch;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::string first = text.substr(0, 3);
  auto is = [&text](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (text == n) return true;
    return false;
  };
  if (is({"TINYINT UNSIGNED"})) type = kExtTypeInteger, subtype = 32;
  else if (is({"TINYINT"})) type = kExtTypeNumber, subtype = 32;
  else if (is({"BIGINT", "BIGINT UNSIGNED"})) type = kExtTypeCharacter, subtype = 32;
  else if (first == "INT" || is({"SMALLINT", "MEDIUMINT", "YEAR"})) type = kExtTypeInteger, subtype = 0;
  else if (first == "DEC" || first == "NUM") type = kExtTypeNumber, subtype = static_cast<int16_t>(scale);
  else if (is({"BIT", "BOOL", "BOOLEAN"})) type = kExtTypeBoolean, subtype = 255;
  else if (is({"FLOAT", "DOUBLE", "REAL"})) type = kExtTypeNumber, subtype = 24;
  else if (is({"DATE", "DATETIME", "TIMESTAMP", "TIME"})) type = kExtTypeDate, subtype = 4;
  else if (text.find("BLOB") != std::string::npos) type = kExtTypeBinary, subtype = 255;
  else type = kExtTypeCharacter, subtype = 0;
}

bool tqfMySqlStatementObj::dRpcParametersGetZemraDataTypeText(EXTfldval& c) {
  if (mParamsRest.empty()) mParamsRest = columnText(4);
  mParam = nextMysqlParam(mParamsRest);
  getZemraDataTypeTextFromResultSet(mParam.typeWords, mParam.scale, mParam.type, mParam.subtype);
  str255 text;
  DAMgetDataTypeText(mParam.type, mParam.subtype, mParam.length, &text);
  c.setChar(text);
  return true;
}

bool tqfMySqlStatementObj::dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) {
  // The outputs of a prepared call come back as a result of their own,
  // which the module does not read: a procedure with outputs is refused
  // rather than left with values that were never set.
  for (int16_t i = 0; i < defn->count(); ++i)
    if (defn->params()[i].passKind() != 1) return false;
  std::string sql = "call " + identifier(chars(defn->name()));
  const int16_t n = defn->count();
  if (n > 0) {
    sql += "(";
    for (int16_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
    sql += ")";
  }
  return rpcCall(defn, eci, sql, false);
}

// ---------------------------------------------------------------- the entry

ECOparam MySqlObjParamChangeUser[] = {{8102, kExtTypeCharacter, 0, 0}, {8103, kExtTypeCharacter, 0, 0}};
ECOparam MySqlObjParamConnectOption[] = {{8100, kExtTypeInteger, 0, 0}, {8101, 20, 0, 0}};
ECOparam MySqlObjParamMappingTable[] = {{8104, kExtTypeList, kParamByReference, 0}};
ECOparam MySqlObjParamQuery[] = {{8106, kExtTypeCharacter, 0, 0}};
ECOparam MySqlObjParamQueryResult[] = {{8107, kExtTypeList, kParamByReference, 0}};

constexpr ECOmethodEvent meth(int32_t id, int32_t type, int32_t n, ECOparam* p) { return {id, id, type, n, p, 0, 0}; }
constexpr ECOproperty prop(int32_t id, int32_t type, bool readOnly) {
  return {id, id, type, readOnly ? 0x400 : 0, 0, 0, 0};
}

struct sessiontables {
  ECOmethodEvent MySqlObjFuncs[29];
  ECOproperty MySqlObjProps[36];
  sessiontables() {
    for (int i = 0; i < 16; ++i) MySqlObjFuncs[i] = kDAMSessionFuncs[i];
    const ECOmethodEvent own[] = {
        meth(kMethChangeUser, kExtTypeBoolean, 2, MySqlObjParamChangeUser),
        meth(kMethOption, kExtTypeBoolean, 2, MySqlObjParamConnectOption),
        meth(kMethPing, kExtTypeBoolean, 0, nullptr), meth(kMethShutdown, kExtTypeBoolean, 0, nullptr),
        meth(kMethStat, kExtTypeCharacter, 0, nullptr), meth(kMethDebug, kExtTypeBoolean, 0, nullptr),
        meth(kMethGetMap, kExtTypeBoolean, 1, MySqlObjParamMappingTable),
        meth(kMethSetMap, kExtTypeBoolean, 1, MySqlObjParamMappingTable),
        meth(kMethInfo, kExtTypeCharacter, 0, nullptr), meth(kMethInsertId, kExtTypeInteger, 0, nullptr),
        meth(kMethCharset, kExtTypeCharacter, 0, nullptr), meth(kMethQuery, kExtTypeBoolean, 1, MySqlObjParamQuery),
        meth(kMethQueryResult, kExtTypeBoolean, 1, MySqlObjParamQueryResult)};
    for (int i = 0; i < 13; ++i) MySqlObjFuncs[16 + i] = own[i];
    for (int i = 0; i < 27; ++i) MySqlObjProps[i] = kDAMSessionProps[i];
    const ECOproperty mine[] = {prop(kPropDatabase, 21, false), prop(kPropThreadSafe, 22, true),
                                prop(kPropHostInfo, 21, true),  prop(kPropProtocol, 26, true),
                                prop(kPropThread, 26, true),    prop(kPropPort, 26, false),
                                prop(kPropSocket, 21, false),   prop(kPropFlags, 26, false),
                                prop(kPropTimeout, 26, false)};
    for (int i = 0; i < 9; ++i) MySqlObjProps[27 + i] = mine[i];
  }
};
const sessiontables kSessionTables;

tqfDAMbaseObj* makesession(EXTCompInfo* eci) { return new tqfMySqlDAMObj(eci); }

// The statement has the common methods and properties alone.
const ECOmethodEvent* const MySqlStatFuncs = kDAMStatementFuncs;
const ECOproperty* const MySqlStatProps = kDAMStatementProps;

const DAMtables kTables = {kSessionId, kStatementId, MySqlObjects,
                           kSessionTables.MySqlObjProps, 36, kSessionTables.MySqlObjFuncs, 29,
                           MySqlStatProps, tqfMySqlStatementObj::propCount(), MySqlStatFuncs,
                           tqfMySqlStatementObj::methodCount(), &makesession};

}  // namespace

ZEMRA_EXPORT intptr_t MySqlObjProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   EXTCompInfo* eci) {
  if (message == kCompLibraryInfo) {
    ECOsetupCallbacks(window, eci);
    return ECOreturnCompInfo(gInstLib, eci, 1000, 0);
  }
  // The client library's own state, made by the first connection handle,
  // goes before the module and the library are unloaded; a later load
  // makes it again. A module that never made a handle never loaded the
  // library (it loads on first call) and leaves it unloaded.
  if (message == kCompUnload && sClientStarted) {
    mysql_library_end();
    sClientStarted = false;
  }
  return DAMentryProc(kTables, window, message, wParam, lParam, eci);
}
