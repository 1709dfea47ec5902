// The ODBC access module: a session object that connects through the iODBC
// driver manager to any data source with an installed driver, chooses the
// driver's own column types from the types it reports, and statements that
// prepare or execute text with bound parameters, fetch results in batches
// of column-wise bound rows (long values in pieces) and read the catalogue
// through the ODBC catalogue functions.

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dams/common/damblock.h"
#include "dams/common/damtext.h"
#include "dams/common/odbcconn.h"
#include "sdk/damentry.h"
#include "sdk/zemrasdk.h"

namespace {

// Object ids of the module's two object types. ODBCObjects and kTables both use them, so the two
// tables must agree.
constexpr int32_t kSessionId = 15, kStatementId = 16;
// Resource numbers. The driver lists and the database lists are ranges that matchList walks from
// first to last, and the number of the list that matches becomes the session's driver or database
// type. That is why numbers such as 2139 or 2143 are compared with getDriverType() further down.
constexpr int32_t kResBindMarker = 2130, kResSeparator = 2131, kResDriverLists = 2135, kResDriverListsEnd = 2144;
constexpr int32_t kResDbLists = 2300, kResDbListsEnd = 2301, kResApiVersion = 2171, kResDdl = 2120;
// isSybaseConnDead needs both of these: the native code and the resource's text found inside the
// error message.
constexpr int32_t kResDeadText = 2201, kDeadNativeCode = 6;
// Driver lists with rules of their own.
constexpr int32_t kDriverCursors = 2135, kDriverDirectDDL = 2139, kDriverMySql = 2143, kDbMySql = 2300;
constexpr int32_t kResDsn = 2180, kResFileDsn = 2181, kResUid = 2182, kResPwd = 2183, kResYesNo = 2184,
                  kResApp = 2185;
constexpr int32_t kDefaultLoginTimeout = 15;
// The slots cover SQL types -7 to 12, which makes 20, and slot 7 also takes each type outside that
// range. kDecisionKinds must equal the number of values in eODBCDecisionType, because that enum
// indexes mDecisions.
constexpr int kTypeSlots = 20, kOtherSlot = 7, kDecisionKinds = 11;
// kTextMax sizes the name buffers, which add one byte for the terminating zero. kExtraMax cuts the
// extra connection text, and kMessageMax sizes the buffer for one diagnostic message.
constexpr int32_t kTextMax = 255, kExtraMax = 80, kMessageMax = 512;
constexpr int16_t kTableConst = 1158, kViewConst = 1159, kUnknownConst = 3;
// Bytes that one column's batch of rows may take before dDescribeParam lowers the row count. The
// minimum also serves as the smallest piece in which long values are read and sent.
constexpr int32_t kFetchBufferDefault = 32768, kFetchBufferMin = 256;

// Property ids of the session.
enum : int32_t {
  // These ids appear in four places that must stay in step: this list, dPropertyCanAssign with
  // dSetProperty for the writable ones, dGetProperty, and the table built in sessionprops.
  kPropDbms = 2500, kPropDbmsVer = 2501, kPropDriver = 2502, kPropDriverVer = 2503, kPropOdbcVer = 2504,
  kPropLoginTimeout = 2510, kPropQueryTimeout = 2511, kPropFileDsn = 2512, kPropAlwaysFalse = 2513,
  kPropQualifiers = 2514, kPropExtra = 2515, kPropApp = 2516, kPropSendApp = 2517, kPropYesNo = 2518,
  kPropProcedures = 2520,
};

const ECOobject ODBCObjects[] = {{kSessionId, 2000, 0, 0}, {kStatementId, 2001, 0, 0}};

// SQL_NO_DATA and SQL_NEED_DATA count as not ok here. Callers for which they are no failure, such
// as finish and dFetch, test for them before or beside this.
bool ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

using damtext::chars;
using damtext::res;
using damtext::setText;
using damtext::upper;
using damtext::kPassInput;
using damtext::kPassInputOutput;
using damtext::kPassOutput;
using damtext::kPassReturn;

// ODBC declares its input texts as non-const pointers, hence the cast. The pointer is the string's
// own storage, so the string must outlive the call and stay unchanged while the driver may read
// it.
SQLCHAR* sqltext(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// Texts cross the driver manager as UTF-8 both ways: the drivers' 8-bit
// calls take and give UTF-8, never the program's own character set.  The
// program's text reaches here after the session's character map.
constexpr int32_t kUtf8PerChar = 4;  // the most bytes one character takes

// The bytes a buffer takes for a text of so many characters as UTF-8, with
// its terminating zero.
size_t utf8Buffer(int32_t chars) { return static_cast<size_t>(std::max(chars, 0)) * kUtf8PerChar + 1; }

// An empty range answers true, so empty texts take the short path without conversion. A byte of
// 0x80 or more is what makes a text need converting, since ASCII has the same bytes in both
// character sets.
bool plainAscii(const uint8_t* bytes, size_t length) {
  return std::all_of(bytes, bytes + length, [](uint8_t b) { return b < 0x80; });
}

// A program text in the form the driver takes.
class unicodeText {
 public:
  // ASCII bytes are copied as they are. For other text the string is first made large enough for
  // the worst case, four bytes a character, and then cut to what the conversion wrote: 3
  // characters get 12 bytes of room, and if the result takes 4 bytes, the size ends as 4.
  unicodeText(const uint8_t* bytes, size_t length) {
    if (plainAscii(bytes, length)) {
      mApi.assign(reinterpret_cast<const char*>(bytes), length);
      return;
    }
    mApi.resize(length * kUtf8PerChar);
    mApi.resize(static_cast<size_t>(CHRromanToUtf8(bytes, static_cast<int32_t>(length),
                                                   reinterpret_cast<uint8_t*>(mApi.data()),
                                                   static_cast<int32_t>(mApi.size()))));
  }
  explicit unicodeText(const std::string& text)
      : unicodeText(reinterpret_cast<const uint8_t*>(text.data()), text.size()) {}
  const std::string& convToAPI() const { return mApi; }

 private:
  std::string mApi;
};

// A driver's text made the program's characters in place (they never take
// more bytes than its UTF-8); answers the new length.
int32_t fromDriver(uint8_t* bytes, int32_t length) {
  // A length of zero or below comes back unchanged, so a caller may pass the -1 that marks a null
  // and still find it afterwards.
  if (length <= 0 || plainAscii(bytes, static_cast<size_t>(length))) return length;
  return CHRutf8ToRoman(bytes, length, bytes, length);
}
std::string fromDriver(std::string text) {
  text.resize(static_cast<size_t>(fromDriver(reinterpret_cast<uint8_t*>(text.data()),
                                             static_cast<int32_t>(text.size()))));
  return text;
}
// A text argument of a catalogue call: an empty one is absent.
SQLCHAR* arg(const std::string& s) { return s.empty() ? nullptr : sqltext(s); }
// Goes together with arg: an absent text has a null pointer and length 0, a present one is read up
// to its terminating zero.
SQLSMALLINT arglen(const std::string& s) { return s.empty() ? 0 : SQL_NTS; }

// The native error of an environment, a connection or a statement.
class ODBCErrorInfo {
 public:
  // The three handles are borrowed, not owned. Whoever frees a handle must also set it to null
  // here, or a later setError would ask the driver manager about a freed one.
  void setEnvironHandle(SQLHENV h) { env = h; }
  void setConnectionHandle(SQLHDBC h) { dbc = h; }
  void setStatementHandle(SQLHSTMT h) { stmt = h; }
  bool getErrorPending() const { return pending; }
  int32_t getErrorCode() const { return code; }
  void getErrorText(EXTfldval& out) const { setText(out, text); }
  // Whether the record says that driver 2139 lost its connection: the
  // native code and the text the bundle names.
  bool isSybaseConnDead() const {
    const std::string dead = upper(res(kResDeadText));
    return code == kDeadNativeCode && !dead.empty() && upper(text).find(dead) != std::string::npos;
  }
  // Forgets the held record but keeps the handles, so the next setError still knows where to read.
  void clearError() {
    code = 0;
    text.clear();
    pending = false;
  }
  // Reads the next diagnostic record: 2 one was read, 1 none, 0 failure.
  int32_t setError() {
    // The most specific handle is asked first: the statement, then the connection, then the
    // environment, each only when the one before had no record. SQLError takes a record off the
    // handle as it reads it, so repeated calls step through the list.
    SQLCHAR state[6] = {};
    SQLCHAR message[kMessageMax] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN r = SQL_NO_DATA;
    if (stmt) r = SQLError(SQL_NULL_HENV, SQL_NULL_HDBC, stmt, state, &native, message, kMessageMax - 1, &length);
    if (dbc && r == SQL_NO_DATA)
      r = SQLError(SQL_NULL_HENV, dbc, SQL_NULL_HSTMT, state, &native, message, kMessageMax - 1, &length);
    if (env && r == SQL_NO_DATA)
      r = SQLError(env, SQL_NULL_HDBC, SQL_NULL_HSTMT, state, &native, message, kMessageMax - 1, &length);
    if (r == SQL_NO_DATA || (!stmt && !dbc && !env)) return 1;
    if (!ok(r)) return 0;
    // The driver reports the full length of the message even when it was cut to fit the buffer, so
    // the length is clamped before the text is taken.
    text = fromDriver(std::string(reinterpret_cast<char*>(message),
                                  static_cast<size_t>(std::clamp<int>(length, 0, kMessageMax - 1))));
    // A record without a native code gets -1, so a held error can be told from the 0 that
    // clearError leaves.
    code = native == 0 ? -1 : native;
    pending = true;
    return 2;
  }
  // Hands out the held record and at once reads the next, so the answer 2 means another call will
  // bring more. With two records, setError at the failure holds the first. The first get gives it
  // and answers 2, having read the second. The second get gives that one and answers 1. With
  // nothing held, it reads a record first, and answers 1 or 0 if there is none to give.
  int32_t get(int32_t& outCode, EXTfldval& outText) {
    int32_t first = 2;
    if (!getErrorPending()) first = setError();
    outCode = getErrorCode();
    getErrorText(outText);
    if (first != 2) return first;
    return setError();
  }

 private:
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  int32_t code = 0;
  std::string text;
  // True while code and text hold a record that was read. It stays set until clearError, also when
  // a later setError finds nothing more.
  bool pending = false;
};

// Whether a server type holds unsigned numbers, as the driver says.
enum eODBCUSigned : int16_t { kODBCSigned = 0, kODBCUnsigned = 1, kODBCUnsignedUnknown = 2 };

// One server type as the driver reports it.
class ODBCTypeInfo {
 public:
  ODBCTypeInfo() = default;
  ODBCTypeInfo(int16_t type, std::string name, int32_t precision, eODBCUSigned isUnsigned, bool createParams)
      : mType(type), mName(std::move(name)), mPrecision(precision), mUnsigned(isUnsigned),
        mCreateParams(createParams) {}
  int16_t getType() const { return mType; }
  void setType(int16_t type) { mType = type; }
  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }
  int32_t getPrecision() const { return mPrecision; }
  void setPrecision(int32_t precision) { mPrecision = precision; }
  eODBCUSigned getUnsigned() const { return mUnsigned; }
  void setUnsigned(eODBCUSigned isUnsigned) { mUnsigned = isUnsigned; }
  // Whether the type takes creation parameters (a length, or a precision
  // and scale).
  bool getCreateParams() const { return mCreateParams; }
  void setCreateParams(bool takes) { mCreateParams = takes; }

 private:
  int16_t mType = 0;
  std::string mName;
  int32_t mPrecision = 0;
  // Unknown until the driver says otherwise. The code that picks unsigned C types tests for
  // kODBCUnsigned, so unknown is treated as signed.
  eODBCUSigned mUnsigned = kODBCUnsignedUnknown;
  bool mCreateParams = false;
};

// The kinds of value for which matchODBCType looks for a server type. The values index mDecisions,
// so a new kind needs kDecisionKinds and the initial list of mDecisions extended too.
enum eODBCDecisionType : int32_t {
  kDecBoolean = 0, kDecShortChar, kDecChar, kDecShortInt, kDecInt, kDecNumber, kDecFloat, kDecBinary,
  kDecDate, kDecTime, kDecDateTime,
};

// What a server column becomes in the program.
struct odbccol {
  // Type 20 is the mark of a server type the module does not map: odbc2Param answers a default
  // odbccol for it, and dDescribeParam then gives the column no buffer.
  int32_t type = 20;
  int16_t subtype = 0;
  int32_t length = 0;
  eCType ctype = kCChar;
  SQLSMALLINT binding = SQL_C_CHAR;
  // Set for dates and times, whose ODBC structure dConvertParam must turn into the program's form
  // after a fetch.
  bool convert = false;
};

class tqfODBCStatementObj;

// The session's C types of the program's types: the common table as it is.
class ODBCDAMTypeTable : public DAMTypeTable {};

// ---------------------------------------------------------------- session

class tqfODBCDAMObj : public tqfDAMbaseObj {
 public:
  explicit tqfODBCDAMObj(EXTCompInfo* eci) : tqfDAMbaseObj(eci) {
    // A failed allocation leaves mEnv null, and dLogon then refuses. The ODBC version must be set
    // before a connection is allocated on the environment, since the driver manager rejects the
    // allocation otherwise.
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &mEnv))) mEnv = SQL_NULL_HENV;
    if (mEnv) SQLSetEnvAttr(mEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    mError.setEnvironHandle(mEnv);
    // The library's name is the default application name. It goes into the connection text only
    // when mSendApp is set, and kPropApp can replace it.
    mApp = getLibName(eci);
  }
  ~tqfODBCDAMObj() override {
    // The connection must go before the environment, which cannot be freed while it has one.
    // Within this destructor the object is still a tqfODBCDAMObj, so a virtual dLogoff called from
    // logoff still runs.
    logoff();
    if (mEnv) SQLFreeHandle(SQL_HANDLE_ENV, mEnv);
  }

  SQLHDBC getConnection() const { return mDbc; }
  int32_t getDriverType() const { return mDriverType; }
  int32_t getDatabaseType() const { return mDatabaseType; }
  int32_t getQueryTimeOut() const { return mQueryTimeout; }
  // Store a time-out in seconds: false, keeping the old one, below -1 (the
  // driver's own login time-out) or below 0 for queries.
  bool setLoginTimeOut(int32_t seconds) { return seconds >= -1 && (mLoginTimeout = seconds, true); }
  bool setQueryTimeOut(int32_t seconds) { return seconds >= 0 && (mQueryTimeout = seconds, true); }
  bool getUseQualifiers() const { return mUseQualifiers; }
  int16_t identifierCase() const { return mIdentifierCase; }
  // The first server type of an SQL type (null when the driver has none).
  const ODBCTypeInfo* firstOf(int16_t sqlType) const {
    // The type is compared even within its slot, because slot 7 is shared by each type outside -7
    // to 12. SQL_TYPE_DATE, SQL_TYPE_TIME and SQL_GUID all lie there. The pointer points into
    // mTypes and is good until the lists are loaded again.
    const std::vector<ODBCTypeInfo>& list = mTypes[slot(sqlType)];
    for (const ODBCTypeInfo& t : list)
      if (t.getType() == sqlType) return &t;
    return nullptr;
  }
  // Maps -7 to slot 0 and 12 to slot 19. For example SQL_CHAR (1) has slot 8 and SQL_VARCHAR (12)
  // slot 19, while SQL_TYPE_TIMESTAMP (93) is out of range and goes to slot 7.
  static int slot(int16_t sqlType) { return sqlType >= -7 && sqlType <= 12 ? sqlType + 7 : kOtherSlot; }
  static void getIdealType(int32_t type, int16_t subtype, int32_t length, int32_t& kind, int32_t& outLength,
                        int16_t& outScale);
  const ODBCTypeInfo* matchODBCType(int32_t kind, int32_t& length, int16_t& scale);
  // Whether a server type fits a wanted length: its precision reaches it,
  // and it takes creation parameters or is wanted without a scale.
  static bool matchPrecisionScale(const ODBCTypeInfo& t, int32_t length, int16_t scale) {
    // A scale below zero means that none is wanted. So a type of precision 10 without creation
    // parameters serves length 10 with scale -1, but not length 10 with scale 0, since the scale
    // could not be written after its name.
    return t.getPrecision() >= length && (t.getCreateParams() || scale < 0);
  }
  static bool omC2SQLCType(eCType c, SQLSMALLINT& sqlC, int32_t* size);
  // For a text or binary value declared longer than any type of the
  // driver: its longest type of the kind (the value itself is mostly
  // shorter than its declared length), the length cut to that type's.
  const ODBCTypeInfo* longestType(int32_t kind, int32_t& length, int16_t& scale) const {
    const bool binary = kind == kDecBinary;
    if (!binary && kind != kDecChar && kind != kDecShortChar) return nullptr;
    // The long type is tried first, then the varying one, then the fixed one. A text declared
    // 100000 long, on a driver whose long text type has precision 65535, gets that type and length
    // 65535.
    const int16_t order[3] = {static_cast<int16_t>(binary ? SQL_LONGVARBINARY : SQL_LONGVARCHAR),
                              static_cast<int16_t>(binary ? SQL_VARBINARY : SQL_VARCHAR),
                              static_cast<int16_t>(binary ? SQL_BINARY : SQL_CHAR)};
    for (int16_t t : order)
      if (const ODBCTypeInfo* f = firstOf(t)) {
        length = std::min(length, f->getPrecision());
        scale = -1;
        return f;
      }
    return nullptr;
  }
  // Forgets the handle without calling the driver, for a connection the server has already
  // dropped. dLogoff then finds no handle and returns at once, and the statements see no
  // connection and forget their own handles too.
  void markConnectionDead() { mDbc = SQL_NULL_HDBC; }
  // Frees the connection handle (disconnecting first when connected).
  void dropConnection(bool connected) {
    // A connected handle cannot be freed, so the disconnect comes first. Pass false when the
    // connection was never made or is already disconnected. Errors must be read before this call,
    // because the diagnostics go with the handle.
    if (connected) SQLDisconnect(mDbc);
    SQLFreeHandle(SQL_HANDLE_DBC, mDbc);
    mDbc = SQL_NULL_HDBC;
    mError.setConnectionHandle(SQL_NULL_HDBC);
  }
  // Switches the driver's own committing on or off for a while, keeping
  // what the session's mode wants (a statement of driver 2139 that defines
  // data runs committed on its own).
  bool setDriverAutocommit(bool on) {
    // Changes the driver's setting alone and leaves mAutocommit as it was, so that autocommits()
    // still tells the session's own mode and execDirectDDL can put it back.
    return mDbc && ok(SQLSetConnectAttr(mDbc, SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(
                                            on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                        SQL_IS_UINTEGER));
  }
  bool autocommits() const { return mAutocommit; }
  int32_t dGetStatementId() override { return kStatementId; }
  // Adds the marker text of the resources. ODBC wants a plain marker for each parameter, numbered
  // by its place, and dBindParameter binds by that number.
  bool dSetBindMarker() override {
    DAMres(kResBindMarker, mBindMarker);
    return true;
  }
  uint8_t dLogon(str255& host, str255& user, str255& password) override;
  bool dLogoff() override;
  tqfDAMStatementObj* dNewStatement() override;
  bool dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) override;
  DAMTypeTable* dGetTypeTable() override { return &mTypeTable; }
  bool dSetTranMode(eTranMode mode) override;
  int32_t dGetCommitMode() override { return behaviour(SQL_CURSOR_COMMIT_BEHAVIOR); }
  int32_t dGetRollbackMode() override { return behaviour(SQL_CURSOR_ROLLBACK_BEHAVIOR); }
  bool dUsesAutoBegin() override { return true; }
  // With the driver committing each statement itself there is nothing to
  // end: the automatic mode leaves that to the driver, one round trip less
  // per statement.
  bool dCommit() override { return mDbc && (mAutocommit || ok(SQLEndTran(SQL_HANDLE_DBC, mDbc, SQL_COMMIT))); }
  bool dRollback() override { return mDbc && (mAutocommit || ok(SQLEndTran(SQL_HANDLE_DBC, mDbc, SQL_ROLLBACK))); }
  // ODBC has no call that starts a transaction: with autocommit off, the next statement opens one.
  bool dBegin() override { return false; }
  void dClearNativeError() override { mError.clearError(); }
  int32_t dGetNativeError(int32_t& code, EXTfldval& text) override { return mError.get(code, text); }
  bool dAllowsDirectExec() override { return true; }
  bool dMethodCall(EXTCompInfo*, EXTfldval&, uint8_t& returns) override { return returns = 0, false; }
  bool dPropertyCanAssign(uint32_t id, uintptr_t, EXTCompInfo*) override {
    return id == kPropLoginTimeout || id == kPropQueryTimeout || id == kPropFileDsn || id == kPropQualifiers ||
           id == kPropExtra || id == kPropApp || id == kPropSendApp || id == kPropYesNo;
  }
  // The writable ids are repeated in dPropertyCanAssign; one that is handled here but not listed
  // there would not be offered for assignment.
  bool dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) override;
  bool dGetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci, EXTfldval& value) override;
  bool dGetVersion(str255& text) override {
    text.concat(str255((mDbms + " " + mDbmsVersion).c_str()));
    return true;
  }
  bool dGetApiVersion(str255& text) override {
    DAMres(kResApiVersion, text);
    return true;
  }

  ODBCErrorInfo mError;

 private:
  static std::string getLibName(EXTCompInfo* eci) {
    // Asks the calling library for its name by evaluating a notation text in its own context. The
    // length passed leaves out the terminating zero. Without a caller, or when the calculation
    // fails, the name is empty.
    if (!eci) return std::string();
    EXTfldval calc, result;
    uint8_t text[] = "$clib().$name";
    if (calc.setCalculation(eci->calling, 0, text, static_cast<int32_t>(sizeof text - 1)) != 0 ||
        !calc.evalCalculation(result, eci->calling, nullptr, 0))
      return std::string();
    return chars(result);
  }
  int32_t behaviour(SQLUSMALLINT info) {
    SQLUSMALLINT v = 0;
    // Answers 0 when ending a transaction deletes cursors and prepared statements, 1 when it
    // closes the cursors, and 2 when they stay. No connection or a failing call counts as 2.
    if (!mDbc || !ok(SQLGetInfo(mDbc, info, &v, sizeof v, nullptr))) return 2;
    return v == SQL_CB_DELETE ? 0 : v == SQL_CB_CLOSE ? 1 : 2;
  }
  std::string info(SQLUSMALLINT what, bool* got = nullptr) {
    // One byte of the 128 is for the terminating zero, and the driver may report a length longer
    // than it wrote, so the length is held to 127. The got flag tells a failed call from an empty
    // answer, which the text alone cannot.
    SQLCHAR buffer[128] = {};
    SQLSMALLINT length = 0;
    const bool r = mDbc && ok(SQLGetInfo(mDbc, what, buffer, sizeof buffer, &length));
    if (got) *got = r;
    return r ? std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(std::clamp<int>(length, 0, 127)))
             : std::string();
  }
  bool odbcConnect(const std::string& dsn, const std::string& user, const std::string& password);
  static int32_t matchList(const std::string& name, int32_t first, int32_t last, int32_t current);
  // After a connection: the driver's and the server's names and versions
  // (true when the driver gave any), the driver and database types their
  // names match in the bundle's lists, whether names take an owner, and
  // whether the server has transactions (false: the driver cannot say).
  bool setUpVersionInfo();
  void setUpDriverType() { mDriverType = matchList(mDriver, kResDriverLists, kResDriverListsEnd, mDriverType); }
  void setUpDatabaseType() { mDatabaseType = matchList(mDbms, kResDbLists, kResDbListsEnd, mDatabaseType); }
  void getQualifierInfo();
  bool setTransSupport();
  bool loadODBCTypes();
  static ODBCTypeInfo newType(SQLHSTMT st);
  void clearODBCTypes() {
    // The decisions hold positions in the type lists, so both must be cleared together: a kept
    // decision would index a list that is empty or differs.
    for (auto& l : mTypes) l.clear();
    for (auto& d : mDecisions) d = -1;
  }

  SQLHENV mEnv = SQL_NULL_HENV;
  SQLHDBC mDbc = SQL_NULL_HDBC;
  ODBCDAMTypeTable mTypeTable;
  // The value of SQL_IDENTIFIER_CASE, read by convertCase: 1 and 4 fold names to capitals, 2 to
  // small letters, and 3, the default, leaves them as typed.
  int16_t mIdentifierCase = 3;
  // The first letter of the driver's answer to SQL_PROCEDURES, 'Y' or 'N'. The question mark means
  // no answer, which the property shows as unknown.
  char mProcedures = '?';
  std::vector<ODBCTypeInfo> mTypes[kTypeSlots];
  // The chosen type of each decision kind: slot * 1000 + index, or -1.
  int32_t mDecisions[kDecisionKinds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::string mDbms, mDbmsVersion, mDriver, mDriverVersion, mOdbcVersion;
  // Seconds. A login time-out of -1 leaves the driver's own, and the query time-out is set on the
  // statement before each execution.
  int32_t mLoginTimeout = kDefaultLoginTimeout, mQueryTimeout = 0;
  int32_t mDriverType = 0, mDatabaseType = 0;
  bool mFileDsn = false, mUseQualifiers = false, mSendApp = false;
  std::string mExtra, mApp;
  // Three states: -1 leaves the keyword out of the connection text, 1 sends it with Yes, and other
  // values send it with No.
  int32_t mYesNo = -1;
  // Mirrors the driver's autocommit setting, which ODBC has on for a new connection. dCommit and
  // dRollback have nothing to end while it is true.
  bool mAutocommit = true;
};

int32_t tqfODBCDAMObj::matchList(const std::string& name, int32_t first, int32_t last, int32_t current) {
  // A list resource is a text cut by the separator, and what stands before the first separator is
  // not an item. A name matches when it begins with an item, in capitals on both sides: if the
  // separator were a comma, the list "x,abc" would match a driver called "ABC32.so" but not one
  // called "XABC". The first list that matches wins.
  const std::string sep = res(kResSeparator);
  const std::string n = upper(name.substr(0, 128));
  for (int32_t id = first; id <= last; ++id) {
    const std::string list = res(id);
    if (sep.empty()) continue;
    size_t at = list.find(sep);
    while (at != std::string::npos) {
      const size_t start = at + sep.size();
      const size_t next = list.find(sep, start);
      const std::string item = upper(list.substr(start, next == std::string::npos ? std::string::npos : next - start));
      if (!item.empty() && item.size() <= n.size() && n.compare(0, item.size(), item) == 0) return id;
      at = next;
    }
  }
  // With no match the earlier type stays, so a session that connects again keeps what its last
  // connection found unless a list now matches.
  return current;
}

bool tqfODBCDAMObj::odbcConnect(const std::string& dsn, const std::string& user, const std::string& password) {
  // SQLConnect takes just a data source, user and password. Any setting beyond these needs a
  // keyword text and SQLDriverConnect.
  const bool keywords = mFileDsn || !mExtra.empty() || mSendApp || mYesNo != -1;
  if (!keywords) {
    // The three converted texts must be named variables: arg hands out pointers into them, which
    // have to last until SQLConnect returns. The converted password is overwritten afterwards
    // whether or not the connection was made.
    std::string d = unicodeText(dsn).convToAPI(), u = unicodeText(user).convToAPI(),
                p = unicodeText(password).convToAPI();
    const bool r = ok(SQLConnect(mDbc, arg(d), arglen(d), arg(u), arglen(u), arg(p), arglen(p)));
    odbcconn::keepDriverLibraries();
    std::fill(p.begin(), p.end(), '\0');
    return r;
  }
  // The texts built here hold the password: each is wiped before it goes,
  // and none is copied on the way (room is made first).
  const auto wipe = [](std::string& s) { std::fill(s.begin(), s.end(), '\0'); };
  // At most six items: data source, user, password, extra text, application and the yes or no
  // keyword. The reserve relies on this count, because growing the vector would move items that
  // hold the password and leave old bytes behind. Adding an item means raising the number.
  constexpr size_t kMostItems = 6;
  std::vector<std::string> items;
  items.reserve(kMostItems);
  const auto add = [&](int32_t key, const std::string& value) {
    std::string v = odbcconn::value(value);
    items.push_back(res(key));
    items.back() += v;
    wipe(v);
  };
  if (!dsn.empty()) add(mFileDsn ? kResFileDsn : kResDsn, dsn);
  if (!user.empty()) add(kResUid, user);
  if (!password.empty()) add(kResPwd, password);
  // The extra text is keywords and values of its own, put as it stands
  // (no resource before it: one the bundle lacks reads as a text of the
  // program's, which the driver would take for part of a keyword).
  if (!mExtra.empty()) items.push_back(mExtra.substr(0, kExtraMax));
  if (mSendApp) add(kResApp, mApp);
  if (mYesNo != -1) items.push_back(res(kResYesNo) + (mYesNo == 1 ? "Yes" : "No"));
  assert(items.size() <= kMostItems);
  // The room needed is each item's length plus one for its semicolon: items of 5, 7 and 9 bytes
  // reserve 24. With that room, appending never reallocates, so no partial copy of the password
  // stays in freed memory.
  size_t length = 0;
  for (const std::string& i : items) length += i.size() + 1;
  std::string all;
  all.reserve(length);
  for (std::string& i : items) {
    if (!all.empty()) all += ';';
    all += i;
    wipe(i);
  }
  // The UTF-8 text is a second copy of the password, so the joined one is wiped as soon as it is
  // made and this one after the call.
  std::string text = unicodeText(all).convToAPI();
  wipe(all);
  SQLCHAR out[512];
  SQLSMALLINT outLength = 0;
  // No window and SQL_DRIVER_NOPROMPT: the driver must connect with what the text says or fail,
  // and cannot open a dialog. It writes the completed connection text into out, which can repeat
  // the password, so out is zeroed below.
  const bool r = ok(SQLDriverConnect(mDbc, nullptr, sqltext(text), SQL_NTS, out, sizeof out, &outLength,
                                     SQL_DRIVER_NOPROMPT));
  odbcconn::keepDriverLibraries();
  wipe(text);
  std::memset(out, 0, sizeof out);
  return r;
}

uint8_t tqfODBCDAMObj::dLogon(str255& host, str255& user, str255& password) {
  // The order of the steps matters: allocate the handle, set the attributes that must precede
  // connecting, connect, find out which driver and server these are, load the types by rules that
  // depend on that, and lastly adapt the type table to the types found. Answers 1 for success and
  // 0 for failure, with the connection handle freed again.
  mProcedures = '?';
  if (!mEnv || !ok(SQLAllocHandle(SQL_HANDLE_DBC, mEnv, &mDbc))) {
    mDbc = SQL_NULL_HDBC;
    return 0;
  }
  mError.setConnectionHandle(mDbc);
  bool good = true;
  // The login time-out has an effect only if it is set before the connection is made. A stored -1
  // skips the call and leaves the driver's default.
  if (mLoginTimeout >= 0)
    good = ok(SQLSetConnectAttr(mDbc, SQL_ATTR_LOGIN_TIMEOUT,
                                reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(mLoginTimeout)), SQL_IS_UINTEGER));
  // The settings file may name what the driver manager reads (its ini
  // files, the driver's own variables): set before it sees the connection.
  setEnvVars();
  if (good) good = odbcConnect(chars(host), chars(user), chars(password));
  // Kept apart from good, because a later step may fail after the connection was made.
  // dropConnection must then disconnect before it frees the handle.
  const bool connected = good;
  if (good) {
    SQLUSMALLINT ic = 3;
    mIdentifierCase = ok(SQLGetInfo(mDbc, SQL_IDENTIFIER_CASE, &ic, sizeof ic, nullptr)) ? static_cast<int16_t>(ic) : 3;
    const std::string procs = info(SQL_PROCEDURES);
    if (!procs.empty()) mProcedures = procs[0];
    // The names come first because the two list matches read mDriver and mDbms. Both types must be
    // known before loadODBCTypes, which drops or changes some types for certain drivers and
    // databases.
    setUpVersionInfo();
    setUpDriverType();
    setUpDatabaseType();
    good = loadODBCTypes();
    // For drivers of this list, the case of names is left alone whatever the driver reported.
    if (mDriverType == 2138) mIdentifierCase = 3;
    getQualifierInfo();
  }
  // Dates and times a driver has no type for travel as time stamps.
  if (!firstOf(SQL_DATE) && !firstOf(SQL_TYPE_DATE)) mTypeTable.setCType(3, kCTimestamp, 255);
  if (!firstOf(SQL_TIME) && !firstOf(SQL_TYPE_TIME)) mTypeTable.setCType(4, kCTimestamp, 255);
  // A small integer of 0 to 255 fits a one-byte server type only if that type is unsigned, as a
  // signed one ends at 127. Otherwise the entry is changed to a two-byte short.
  const ODBCTypeInfo* tiny = firstOf(SQL_TINYINT);
  if (!tiny || tiny->getUnsigned() != kODBCUnsigned) mTypeTable.setCType(10, kCShort, 255);
  // dSetInputBufferValue writes the ODBC structure over the program's date in the same buffer. The
  // time stamp structure is the largest of the three, so these entries get its size and the
  // assertion there holds.
  for (int entry : {2, 3, 4}) mTypeTable.setTypeBufferLength(entry, static_cast<int32_t>(sizeof(SQL_TIMESTAMP_STRUCT)));
  // The error is read before the connection is dropped, since the diagnostics are lost with the
  // handle.
  if (!good) return mError.setError(), dropConnection(connected), 0;
  // The driver commits by itself (ODBC's default) until a transaction
  // mode other than the server's turns that off.
  mAutocommit = true;
  // A logon that fails lets go of its connection.
  if (!setTransSupport()) return mError.setError(), dropConnection(true), 0;
  return 1;
}

bool tqfODBCDAMObj::setUpVersionInfo() {
  // Asks the five texts in turn and stores an empty one where the driver gives none, so nothing of
  // an earlier connection remains.
  bool any = false, got = false;
  for (auto [what, into] : {std::pair{SQL_DBMS_NAME, &mDbms}, std::pair{SQL_DBMS_VER, &mDbmsVersion},
                            std::pair{SQL_DRIVER_NAME, &mDriver}, std::pair{SQL_DRIVER_VER, &mDriverVersion},
                            std::pair{SQL_DRIVER_ODBC_VER, &mOdbcVersion}}) {
    *into = info(what, &got);
    any = any || got;
  }
  return any;
}

void tqfODBCDAMObj::getQualifierInfo() {
  SQLUINTEGER owner = 0;
  // The answer is a set of bits for the statements in which an owner may stand before a name; one
  // set bit is enough. A failing call keeps the earlier value.
  if (SQLGetInfo(mDbc, SQL_OWNER_USAGE, &owner, sizeof owner, nullptr) != SQL_ERROR) mUseQualifiers = owner != 0;
}

bool tqfODBCDAMObj::setTransSupport() {
  SQLUSMALLINT txn = 0;
  // Zero means the server has no transactions. A database whose name contains MYSQL is always
  // counted as having none, whatever its driver reports. A driver that cannot answer at all makes
  // the logon fail.
  if (SQLGetInfo(mDbc, SQL_TXN_CAPABLE, &txn, sizeof txn, nullptr) == SQL_ERROR) return false;
  if (upper(mDbms).find("MYSQL") != std::string::npos) txn = 0;
  mAllowsTransactions = txn != 0 ? 1 : 0;
  return true;
}

// One server type from the current row of the driver's type list: a
// failing read stops there, keeping the fields read so far.
ODBCTypeInfo tqfODBCDAMObj::newType(SQLHSTMT st) {
  // Reads the type list's columns in rising order, since many drivers let SQLGetData go forward
  // only. A null precision becomes 0. Creation parameters count as taken when the driver gives a
  // text for them, so a type such as varchar, described with "max length", later gets its length
  // in brackets.
  ODBCTypeInfo t;
  SQLCHAR name[128] = {};
  SQLLEN ind = 0;
  SQLSMALLINT type = 0, uns = 0;
  SQLINTEGER precision = 0;
  if (!ok(SQLGetData(st, 1, SQL_C_CHAR, name, sizeof name, &ind))) return t;
  // Some drivers pad the name with blanks. They would otherwise stand between the name and the
  // bracket in a column's type text.
  std::string n(reinterpret_cast<char*>(name));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  t.setName(n);
  if (!ok(SQLGetData(st, 2, SQL_C_SSHORT, &type, 0, &ind))) return t;
  t.setType(type);
  if (!ok(SQLGetData(st, 3, SQL_C_SLONG, &precision, 0, &ind))) return t;
  t.setPrecision(ind == SQL_NULL_DATA ? 0 : odbcconn::typeSize(precision));
  SQLCHAR params[64];
  if (!ok(SQLGetData(st, 6, SQL_C_CHAR, params, sizeof params, &ind))) return t;
  t.setCreateParams(!(ind == SQL_NULL_DATA || ind == SQL_NO_TOTAL));
  if (ok(SQLGetData(st, 10, SQL_C_SSHORT, &uns, 0, &ind)))
    t.setUnsigned(ind == SQL_NULL_DATA ? kODBCUnsignedUnknown : uns == 1 ? kODBCUnsigned : kODBCSigned);
  return t;
}

bool tqfODBCDAMObj::loadODBCTypes() {
  // Fills the slots from SQLGetTypeInfo in the order the driver reports, which is by closeness
  // within a type, so the first entry of a type is its best match. A list that cannot be read does
  // not fail the logon: the slots stay empty, and it is then matchODBCType that finds nothing.
  clearODBCTypes();
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, mDbc, &st))) return true;
  mError.setStatementHandle(st);
  if (ok(SQLGetTypeInfo(st, SQL_ALL_TYPES))) {
    while (ok(SQLFetch(st))) {
      ODBCTypeInfo t = newType(st);
      // Two rules leave a type out. A type not listed cannot be chosen for a column or a
      // parameter, and firstOf does not find it either. Without SQL_TINYINT, for example, small
      // integers go to SQL_SMALLINT and dLogon gives them a two-byte C type.
      if (mDriverType == kDriverDirectDDL && t.getType() == SQL_VARCHAR && upper(t.getName()) == upper(res(2200)))
        continue;
      if (mDriverType == kDriverMySql && mDatabaseType == kDbMySql && t.getType() == SQL_TINYINT) continue;
      // For this driver list the reported precisions are replaced by larger ones, so a length up
      // to 10485760 still fits SQL_VARCHAR and only longer texts go on to the long type.
      if (mDriverType == 2144) {
        if (t.getType() == SQL_VARBINARY) t.setPrecision(0x40000000);
        if (t.getType() == SQL_LONGVARCHAR) t.setPrecision(0x7FFFFFFF);
        if (t.getType() == SQL_VARCHAR) t.setPrecision(0xA00000);
      }
      mTypes[slot(t.getType())].push_back(t);
    }
  }
  // This driver list gets a FLOAT of precision 15 when none was reported. That is just enough for
  // getIdealType's 15 digits, so numbers find a type. It takes no creation parameters, so its name
  // is written without brackets.
  if (mDriverType == 2140 && mTypes[slot(SQL_FLOAT)].empty())
    mTypes[slot(SQL_FLOAT)].push_back(ODBCTypeInfo(SQL_FLOAT, "FLOAT", 15, kODBCSigned, false));
  // The local handle goes before the session's error object may ask about it again, hence the
  // reset right after.
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  mError.setStatementHandle(SQL_NULL_HSTMT);
  return true;
}

void tqfODBCDAMObj::getIdealType(int32_t type, int16_t subtype, int32_t length, int32_t& kind, int32_t& outLength,
                         int16_t& outScale) {
  // Turns a program type into a decision kind with the length and scale to ask for. Scale is 0
  // except for dates with a time and for numbers; for text and binary the matching step later sets
  // it to -1, meaning none.
  outScale = 0;
  outLength = length;
  switch (type) {
    case kExtTypeCharacter: kind = kDecChar; break;
    case kExtTypeBoolean: kind = kDecBoolean; outLength = 1; break;
    case kExtTypeDate:
      // The lengths are those of the written forms: 10 characters for a date as 2024-01-31, 8 for
      // a time as 12:30:59, and 23 for both with three decimals, which is also why the scale is 3.
      if (subtype >= 0 && subtype <= 2) kind = kDecDate, outLength = 10;
      else if (subtype == 6) kind = kDecTime, outLength = 8;
      else kind = kDecDateTime, outLength = 23, outScale = 3;
      break;
    case 24: case kExtTypeInteger:
      // Subtype 32 is the short integer of three digits, up to 255; the others need ten digits, as
      // 2147483647 has.
      if (subtype == 32) kind = kDecShortInt, outLength = 3;
      else kind = kDecInt, outLength = 10;
      break;
    case kExtTypeNumber:
      // The low five bits of the subtype are the decimals and bit 0x20 marks a short number of 9
      // digits. Subtype 2 gives kDecNumber, 15 digits, scale 2. Subtype 24 has the bit clear and a
      // value above 14, so it is kDecFloat.
      kind = (subtype & 0x20) || (subtype & 31) <= 14 ? kDecNumber : kDecFloat;
      outLength = (subtype & 0x20) ? 9 : 15;
      outScale = static_cast<int16_t>(subtype & 31);
      break;
    // Types 27 to 37 count as binary. Whatever is left over is stored as short text.
    default: kind = type >= 27 && type <= 37 ? kDecBinary : kDecShortChar; break;
  }
}

const ODBCTypeInfo* tqfODBCDAMObj::matchODBCType(int32_t kind, int32_t& length, int16_t& scale) {
  // A kind decided before is answered from the cache without another search. The pointer returned
  // leads into mTypes, so it must not be kept across another logon, which loads the lists again.
  if (kind >= 0 && kind < kDecisionKinds && mDecisions[kind] >= 0) {
    const int32_t d = mDecisions[kind];
    return &mTypes[d / 1000][static_cast<size_t>(d % 1000)];
  }
  int32_t found = -1;
  // Takes the first type of a slot whatever its precision. The shared slot is refused because its
  // first entry may be of quite another type.
  auto any = [&](int16_t t) {
    if (found < 0 && !mTypes[slot(t)].empty() && slot(t) != kOtherSlot) found = slot(t) * 1000;
  };
  // Takes the first type in the slot that reaches the length. When an onlyType is given, only the
  // first entry of that type is tested. A wanted length of 0 fits any precision that is not
  // negative, and is then set to the type's own, 15 at most, so that no empty length is written.
  auto fitIn = [&](int s, int16_t onlyType) {
    const std::vector<ODBCTypeInfo>& list = mTypes[s];
    for (size_t i = 0; i < list.size() && found < 0; ++i) {
      if (onlyType && list[i].getType() != onlyType) continue;
      if (matchPrecisionScale(list[i], length, scale)) {
        found = s * 1000 + static_cast<int32_t>(i);
        if (length == 0) length = std::min(list[i].getPrecision(), 15);
      }
      if (onlyType) break;
    }
  };
  auto fit = [&](int16_t t) {
    if (found < 0) fitIn(slot(t), 0);
  };
  auto extended = [&](int16_t t) {
    if (found < 0) fitIn(kOtherSlot, t);
  };
  // The types with numbers outside -7 to 12 share one slot, so the type itself must be compared
  // there.
  auto anyExtended = [&](int16_t t) {
    const std::vector<ODBCTypeInfo>& list = mTypes[kOtherSlot];
    for (size_t i = 0; i < list.size() && found < 0; ++i)
      if (list[i].getType() == t) found = kOtherSlot * 1000 + static_cast<int32_t>(i);
  };
  // Each case lists server types by preference. The helpers do nothing once found is set, so the
  // first success stands and the rest of the line has no effect.
  switch (kind) {
    case kDecBoolean:
      // A bit or a small integer is taken first, then an exact number of one digit without
      // decimals. Only if those fail is the scale dropped, so that text types, which have no
      // scale, can match with length 1.
      any(SQL_BIT), any(SQL_TINYINT), any(SQL_SMALLINT), fit(SQL_NUMERIC), fit(SQL_DECIMAL);
      if (found < 0) scale = -1, length = 1;
      fit(SQL_CHAR), fit(SQL_VARCHAR), fit(SQL_FLOAT);
      break;
    case kDecShortChar: scale = -1, fit(SQL_CHAR), fit(SQL_VARCHAR), fit(SQL_LONGVARCHAR); break;
    case kDecChar:
      scale = -1, fit(SQL_VARCHAR), fit(SQL_CHAR), fit(SQL_LONGVARCHAR);
      if (mDriverType == 2142) extended(-99);
      break;
    case kDecShortInt: {
      // A signed SQL_TINYINT would not hold 128 to 255, so it is used only when the driver says it
      // is unsigned. Otherwise SQL_SMALLINT is tried, and after it the types of the plain integer.
      const ODBCTypeInfo* tiny = mTypes[slot(SQL_TINYINT)].empty() ? nullptr : &mTypes[slot(SQL_TINYINT)][0];
      if (tiny && tiny->getUnsigned() == kODBCUnsigned) found = slot(SQL_TINYINT) * 1000;
      any(SQL_SMALLINT);
      [[fallthrough]];
    }
    case kDecInt:
      // SQL_NUMERIC and SQL_DECIMAL are tried with scale 0, which gives a text such as
      // numeric(10,0). The scale is dropped before the floating types, which take none.
      any(SQL_INTEGER), fit(SQL_NUMERIC), fit(SQL_DECIMAL);
      if (found < 0) scale = -1;
      fit(SQL_FLOAT), fit(SQL_DOUBLE);
      break;
    case kDecNumber: case kDecFloat: scale = -1, fit(SQL_FLOAT), fit(SQL_DOUBLE); break;
    case kDecBinary:
      scale = -1, fit(SQL_VARBINARY), fit(SQL_BINARY), fit(SQL_LONGVARBINARY);
      if (mDriverType == 2142) extended(-98);
      break;
    // The old and the new ODBC codes of a date are both tried, and then a time stamp, which can
    // hold a date as well. Its time part is filled in by dSetInputBufferValue.
    case kDecDate: any(SQL_DATE), anyExtended(SQL_TYPE_DATE), any(SQL_TIMESTAMP), anyExtended(SQL_TYPE_TIMESTAMP); break;
    case kDecTime: any(SQL_TIME), anyExtended(SQL_TYPE_TIME), any(SQL_TIMESTAMP), anyExtended(SQL_TYPE_TIMESTAMP); break;
    case kDecDateTime: any(SQL_TIMESTAMP), anyExtended(SQL_TYPE_TIMESTAMP); break;
    default: break;
  }
  if (found < 0) return nullptr;
  // The text and binary kinds are left out of the cache because their choice depends on the
  // length: a text of 30 may fit SQL_VARCHAR where one of 100000 needs the long type.
  if (kind != kDecShortChar && kind != kDecChar && kind != kDecBinary) mDecisions[kind] = found;
  return &mTypes[found / 1000][static_cast<size_t>(found % 1000)];
}

bool tqfODBCDAMObj::omC2SQLCType(eCType c, SQLSMALLINT& sqlC, int32_t* size) {
  // Fixed-size C types set the size to their own. For text and binary n stays -1 and the caller's
  // size, the length of its buffer, is left alone. The size pointer may be null.
  int32_t n = -1;
  switch (c) {
    case kCChar: sqlC = SQL_C_CHAR; break;
    case kCShort: sqlC = SQL_C_SSHORT, n = 2; break;
    case kCULong: case kCLong: sqlC = SQL_C_SLONG, n = 4; break;
    case kCFloat: sqlC = SQL_C_FLOAT, n = 4; break;
    case kCDouble: sqlC = SQL_C_DOUBLE, n = 8; break;
    case kCTiny: sqlC = SQL_C_STINYINT, n = 1; break;
    case kCUTiny: sqlC = SQL_C_UTINYINT, n = 1; break;
    case kCBinary: sqlC = SQL_C_BINARY; break;
    case kCDate: sqlC = SQL_C_DATE, n = 6; break;
    case kCTime: sqlC = SQL_C_TIME, n = 6; break;
    case kCTimestamp: sqlC = SQL_C_TIMESTAMP, n = 16; break;
    case kCBit: sqlC = SQL_C_BIT, n = 1; break;
    default: return false;
  }
  if (size && n >= 0) *size = n;
  return true;
}

bool tqfODBCDAMObj::dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) {
  int32_t kind = 0, len = 0;
  int16_t scale = 0;
  // For a text of 30 the kind is kDecChar with length 30. Matching sets the scale to -1 and may
  // find varchar with precision 255, so "varchar(30)" is added to the text. The driver's own name
  // is used, so the result is valid for that server.
  getIdealType(type, subtype, length, kind, len, scale);
  const ODBCTypeInfo* t = matchODBCType(kind, len, scale);
  if (!t) return false;
  std::string s = t->getName();
  if (t->getCreateParams()) {
    s += "(" + std::to_string(len);
    if (scale != -1) s += "," + std::to_string(scale);
    s += ")";
  }
  text.concat(str255(s.c_str()));
  return true;
}

bool tqfODBCDAMObj::dSetTranMode(eTranMode mode) {
  // Only manual mode turns the driver's autocommit off; the other modes run with it on. When the
  // open transaction cannot be committed it is rolled back and the change is refused.
  if (!mDbc) return false;
  // Leaving manual mode ends its transaction first.
  if (getTranMode() == kTranManual && mode != kTranManual && !mAutocommit && !dCommit()) return dRollback(), false;
  const bool wantAuto = mode != kTranManual;
  // mAutocommit changes only after the driver agreed, so it keeps matching the driver's real
  // setting, which dCommit and dRollback rely on.
  if (mAutocommit != wantAuto) {
    if (!ok(SQLSetConnectAttr(mDbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(wantAuto ? SQL_AUTOCOMMIT_ON
                                                                                           : SQL_AUTOCOMMIT_OFF)),
                              SQL_IS_UINTEGER)))
      return mError.setError(), false;
    mAutocommit = wantAuto;
  }
  return true;
}

bool tqfODBCDAMObj::dLogoff() {
  // With no handle there is nothing to do, which also covers a connection marked dead. Otherwise
  // the handle is gone at the end whatever fails, and the answer tells only whether the commit and
  // the first disconnect went well.
  if (!mDbc) return true;
  bool r = true;
  // Work that cannot be committed is rolled back, and the connection goes
  // in every case: a handle forgotten while connected stays connected.
  if (getTranMode() != kTranServer && !mAutocommit && !dCommit()) {
    mError.setError();
    r = false;
    SQLEndTran(SQL_HANDLE_DBC, mDbc, SQL_ROLLBACK);
  }
  if (!ok(SQLDisconnect(mDbc))) {
    // If the commit failed already, its error is the one kept; the disconnect's is recorded only
    // when it is the first.
    if (r) mError.setError();
    r = false;
    // Some drivers stay connected while a transaction is open.
    SQLEndTran(SQL_HANDLE_DBC, mDbc, SQL_ROLLBACK);
    SQLDisconnect(mDbc);
  }
  // False, because the disconnect was done above and only the handle is left to free.
  dropConnection(false);
  mDbms.clear(), mDbmsVersion.clear(), mDriver.clear(), mDriverVersion.clear(), mOdbcVersion.clear();
  mError.setConnectionHandle(SQL_NULL_HDBC);
  // Back to unknown: whether the next server has transactions is asked at its own logon.
  mAllowsTransactions = -1;
  return r;
}

bool tqfODBCDAMObj::dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) {
  mError.clearError();
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  // The new value comes as the first parameter; without it nothing changes and the answer is
  // false.
  if (!p) return false;
  EXTfldval v(p->value);
  switch (id) {
    case kPropLoginTimeout: return setLoginTimeOut(v.getLong());
    case kPropQueryTimeout: return setQueryTimeOut(v.getLong());
    // In getBool's numbers 1 is false and 2 is true, as dGetProperty writes them. The option is
    // therefore turned off by a number of 0 as well as by a false value.
    case kPropFileDsn: mFileDsn = v.getLong() != 0 && v.getBool() != 1; return true;
    case kPropSendApp: mSendApp = v.getLong() != 0 && v.getBool() != 1; return true;
    case kPropQualifiers:
      // Refused before the logon, because getQualifierInfo sets this from the driver's answer at
      // each logon and would overwrite an earlier choice.
      if (getState() != kSessionLoggedOn) return setError(-32), false;
      mUseQualifiers = v.getBool() == 2;
      return true;
    case kPropExtra: mExtra = chars(v); return true;
    case kPropApp: mApp = chars(v); return true;
    case kPropYesNo: mYesNo = v.getLong(); return true;
    default: return false;
  }
}

bool tqfODBCDAMObj::dGetProperty(uint32_t id, uintptr_t, EXTCompInfo*, EXTfldval& value) {
  switch (id) {
    case kPropDbms: setText(value, mDbms); return true;
    case kPropDbmsVer: setText(value, mDbmsVersion); return true;
    case kPropDriver: setText(value, mDriver); return true;
    case kPropDriverVer: setText(value, mDriverVersion); return true;
    case kPropOdbcVer: setText(value, mOdbcVersion); return true;
    case kPropLoginTimeout: value.setLong(mLoginTimeout); return true;
    case kPropQueryTimeout: value.setLong(mQueryTimeout); return true;
    case kPropFileDsn: value.setBool(mFileDsn ? 2 : 1); return true;
    case kPropAlwaysFalse: value.setBool(1); return true;
    case kPropQualifiers: value.setBool(mUseQualifiers ? 2 : 1); return true;
    case kPropExtra: setText(value, mExtra); return true;
    case kPropApp: setText(value, mApp); return true;
    case kPropSendApp: value.setBool(mSendApp ? 2 : 1); return true;
    case kPropYesNo: value.setLong(mYesNo); return true;
    // The third state, 3, stands for a driver that did not answer with Y or N, or for a session
    // not yet logged on.
    case kPropProcedures: value.setBool(mProcedures == 'Y' ? 2 : mProcedures == 'N' ? 1 : 3); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- statement

class tqfODBCStatementObj : public tqfDAMStatementObj {
 public:
  ~tqfODBCStatementObj() override {
    // Closes the cursor and lets go of the bindings before the handle is freed. The bound buffers
    // belong to this object, so the driver must have forgotten them before the members are
    // destroyed.
    dClearStatement();
    dDropStatement();
  }
  tqfODBCDAMObj* session() const { return static_cast<tqfODBCDAMObj*>(getSession()); }

  bool dPrepare(uint8_t* sql, int32_t length) override;
  bool dExecute() override;
  bool dExecDirect(uint8_t* sql, int32_t length) override;
  bool dDescribeParam(int16_t column, DAMParam* param) override;
  bool dSetResults() override;
  bool dBindColumn(int16_t column, DAMParam* param) override;
  int32_t dFetch() override;
  // A fetch's rows go to the list as a block where they can (values read
  // whole, taken as read).
  int32_t dFetchRows(int32_t want, int32_t& placed) override {
    // Rows may go over as a block only if no value needs work on its own: no long values read in
    // pieces, no blanks to strip, and no character map in the session.
    const tqfODBCDAMObj* s = session();
    const bool asRead = !mChunkRows && getStripSpaces() == 0 && s && s->getCharMap() == kMapNone;
    return damblock::fetchRows(*this, mBlock, asRead, want, placed);
  }
  bool dCanAddRow() override;
  bool dMoreResults() override { return mStmt && ok(SQLMoreResults(mStmt)); }
  bool dConvertParam(DAMParam* param, int32_t row) override;
  bool dClearStatement() override;
  bool dDropStatement() override;
  bool dCloseStatement() override;
  bool dClearParams(DAMData*) override { return true; }

  bool dTables(int32_t tableType, str255& owner) override;
  bool dColumns(str255& table) override;
  bool dIndexes(str255& table, int32_t indexType) override;
  bool dTablesGetOwner(EXTfldval& c) override { return column(2, c); }
  bool dTablesGetTableName(EXTfldval& c) override { return column(3, c); }
  bool dTablesGetTableType(EXTfldval& c) override {
    // Compared by its beginning. "TABLE" and "VIEW" are recognised, while "SYSTEM TABLE" does not
    // begin with either and is reported as unknown.
    const std::string t = upper(text(4));
    c.setConstant(t.compare(0, 5, "TABLE") == 0 ? kTableConst : t.compare(0, 4, "VIEW") == 0 ? kViewConst
                                                                                              : kUnknownConst);
    return true;
  }
  bool dTablesGetDescription(EXTfldval& c) override { return column(5, c); }
  bool dColumnsGetDatabaseOrCatalog(EXTfldval& c) override { return column(1, c); }
  bool dColumnsGetOwner(EXTfldval& c) override { return column(2, c); }
  bool dColumnsGetColumnName(EXTfldval& c) override { return column(4, c); }
  // This call works out the row's program type and keeps it in mRowType and mRowSubtype. The two
  // getters that follow only read those, so the text must be asked first for each row, or they
  // would answer for the row before.
  bool dColumnsGetZemraDataTypeText(EXTfldval& c) override { return getZemraDataTypeTextFromResultSet(5, 7, 9, c); }
  bool dColumnsGetZemraDataType(EXTfldval& c) override { return c.setLong(mRowType), true; }
  bool dColumnsGetZemraDataSubType(EXTfldval& c) override { return c.setLong(mRowSubtype), true; }
  bool dColumnsGetSqlDataType(EXTfldval& c) override { return column(6, c); }
  bool dColumnsGetLength(EXTfldval& c) override {
    // Only text and binary types have a length of interest here. For a number the size column
    // holds digits, and the answer is 0.
    return c.setLong(lengthType(static_cast<int16_t>(number(5))) ? number(7) : 0), true;
  }
  bool dColumnsGetScale(EXTfldval& c) override {
    const int32_t t = number(5);
    return c.setLong(t == SQL_NUMERIC || t == SQL_DECIMAL ? number(9) : 0), true;
  }
  bool dColumnsGetNull(EXTfldval& c) override {
    // The catalogue says 0 for no nulls and 1 for nulls allowed, which become the false 1 and the
    // true 2. Another value gives 3, unknown.
    const int32_t n = number(11);
    return c.setBool(static_cast<int16_t>(n == 0 ? 1 : n == 1 ? 2 : kUnknownConst)), true;
  }
  bool dColumnsGetIndex(EXTfldval& c) override { return c.setBool(kUnknownConst), true; }
  bool dColumnsGetPrimaryKey(EXTfldval& c) override {
    // The key must be built exactly as getPrimaryKeys builds its own: catalogue, owner, table and
    // column joined by the byte 0x1F, which does not occur in ordinary names. An absent catalogue
    // reads as empty on both sides, so the keys still match.
    const std::string key = text(1) + '\x1f' + text(2) + '\x1f' + text(3) + '\x1f' + text(4);
    const bool found = std::find(mPrimaryKeys.begin(), mPrimaryKeys.end(), key) != mPrimaryKeys.end();
    return c.setBool(found ? 2 : 1), true;
  }
  bool dColumnsGetDescription(EXTfldval& c) override { return column(12, c); }
  bool dIndexesGetDatabaseOrCatalog(EXTfldval& c) override { return column(1, c); }
  bool dIndexesGetOwner(EXTfldval& c) override { return column(2, c); }
  bool dIndexesGetColumnName(EXTfldval& c) override { return setText(c, extra(1)), true; }
  bool dIndexesGetIndexName(EXTfldval& c) override { return column(6, c); }
  // The catalogue column says whether an index is not unique, so 0 means unique and gives true.
  bool dIndexesGetUnique(EXTfldval& c) override { return c.setBool(number(4) == 0 ? 2 : 1), true; }
  bool dIndexesGetColumnPosition(EXTfldval& c) override { return setText(c, extra(0)), true; }
  bool dRpcProcedures(str255& owner) override;
  bool dRpcParameters(str255& procedure) override;
  bool dRpcProceduresGetDatabaseOrCatalog(EXTfldval& c) override { return column(1, c); }
  bool dRpcProceduresGetOwner(EXTfldval& c) override { return column(2, c); }
  bool dRpcProceduresGetProcedureName(EXTfldval& c) override { return column(3, c); }
  bool dRpcParametersGetZemraDataTypeText(EXTfldval& c) override {
    return getZemraDataTypeTextFromResultSet(6, 8, 10, c);
  }
  bool dRpcParametersGetDatabaseOrCatalog(EXTfldval& c) override { return column(1, c); }
  bool dRpcParametersGetOwner(EXTfldval& c) override { return column(2, c); }
  bool dRpcParametersGetParameterName(EXTfldval& c) override { return column(4, c); }
  bool dRpcParametersGetSqlDataType(EXTfldval& c) override { return column(7, c); }
  bool dRpcParametersGetLength(EXTfldval& c) override {
    return c.setLong(lengthType(static_cast<int16_t>(number(6))) ? number(8) : 0), true;
  }
  bool dRpcParametersGetScale(EXTfldval& c) override {
    const int32_t t = number(6);
    return c.setLong(t == SQL_NUMERIC || t == SQL_DECIMAL ? number(10) : 0), true;
  }
  bool dRpcParametersGetPassType(EXTfldval& c) override {
    const int32_t kind = number(5);
    if (kind == SQL_PARAM_INPUT) c.setConstant(kPassInput);
    else if (kind == SQL_PARAM_OUTPUT) c.setConstant(kPassOutput);
    else if (kind == SQL_PARAM_INPUT_OUTPUT) c.setConstant(kPassInputOutput);
    else if (kind == SQL_RETURN_VALUE) c.setConstant(kPassReturn);
    else c.setLong(kind);
    return true;
  }
  bool dRpcParametersGetZemraDataType(EXTfldval& c) override { return c.setLong(mRowType), true; }
  bool dRpcParametersGetZemraDataSubType(EXTfldval& c) override { return c.setLong(mRowSubtype), true; }
  bool dMetaDataGetSqlDataTypeText(int32_t type, str255& t) override {
    // The text is emptied first, so a type other than the three named gives an empty text and not
    // what the caller had in it.
    t.setLength(0);
    if (type == kExtTypeCharacter) DAMres(2100, t);
    else if (type == kExtTypeInteger) DAMres(2101, t);
    else if (type == kExtTypeBoolean) DAMres(2102, t);
    return true;
  }
  bool dGetColumnInfoForResults(DAMParam* param, str255& sqlType, int32_t& length) override {
    // Looks the type up by the SQL type that dDescribeParam stored. When the driver's list does
    // not have it, sqlType and length are left as the caller set them.
    const ODBCTypeInfo* t = session() ? session()->firstOf(static_cast<int16_t>(param->serverType)) : nullptr;
    if (!t) return true;
    sqlType = str255(t->getName().c_str());
    length = lengthType(t->getType()) ? param->fieldLength : 0;
    return true;
  }
  bool dProcessPrepareParams(DAMData* data) override;
  bool dProcessExecuteParams(DAMData* data) override;
  bool dBindParameter(DAMParam* param, int16_t number) override;
  bool dSetInputBufferValue(DAMParam* param) override;
  bool dSendParameter(DAMParam* param, int16_t number) override;
  bool dProcessOutputColumns(DAMData* data) override;
  void setBatchAttributes();
  bool getPrimaryKeys(const std::string& cat, const std::string& owner, const std::string& table);
  static std::string buildRpcCall(DAMrpcDefn* defn);
  // The rows of the statement's method and property tables.
  static constexpr int16_t methodCount() { return 15; }
  static constexpr int16_t propCount() { return 20; }
  int32_t dGetNextChunk(DAMParam*, int16_t) override { return 2; }
  void dClearNativeError() override { mError.clearError(); }
  int32_t dGetNativeError(int32_t& code, EXTfldval& t) override { return mError.get(code, t); }
  bool dMethodCall(EXTCompInfo*, EXTfldval&, uint8_t& returns) override { return returns = 0, false; }
  bool dPropertyCanAssign(uint32_t id, uintptr_t, EXTCompInfo*) override { return id == 10023 || id == 10024; }
  bool dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) override;
  bool dGetProperty(uint32_t, uintptr_t, EXTCompInfo*, EXTfldval&) override { return false; }
  bool dProcessInlines(DAMData*) override { return true; }
  bool dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) override;
  int16_t dRpcBindIndex(DAMrpcDefn* defn, int16_t index) override;

 private:
  static bool lengthType(int16_t t) {
    return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
           t == SQL_WLONGVARCHAR || t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
  }
  odbccol odbc2Param(int16_t sqlType, SQLULEN size, int16_t digits) const;
  bool allocStatement() {
    // Makes the handle on first use, so it can be called before each operation. On failure the
    // handle is null again. Clearing the remembered bindings matters even though a binding holds
    // its handle, because a new handle may get the same address as one that was freed.
    if (mStmt) return true;
    if (!session() || !session()->getConnection()) return false;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, session()->getConnection(), &mStmt))) return mStmt = SQL_NULL_HSTMT, false;
    mError.setStatementHandle(mStmt);
    // A new handle has no inputs bound, whatever an old one had.
    for (heldText& held : mInText) held.last = binding{};
    return true;
  }
  bool checkIsDDL(const uint8_t* sql, int32_t length);
  // The length each bound input goes with in this execution.
  void setInputLengths();
  struct heldText;
  SQLLEN outputText(DAMParam* param, heldText& held, SQLLEN length);
  bool setCursorMode();
  bool execDirectDDL(const std::string& text);
  bool directDDL() const { return mDDL && session()->getDriverType() == kDriverDirectDDL; }
  void failed() {
    // The error is read before a logoff can drop the handles it is read from. The connection is
    // marked dead first, so the logoff does not call a driver whose server is gone.
    mError.setError();
    if (session()->getDriverType() == kDriverDirectDDL && mError.isSybaseConnDead()) {
      session()->markConnectionDead();
      session()->logoff();
    }
  }
  // The bytes of a value sent at execution as the driver gets them: binary
  // data as it is, a text mapped for the server and as UTF-8; false when
  // the text cannot be mapped.
  bool atExecBytes(DAMParam* p, std::vector<uint8_t>& all) const;
  void setTimeout() {
    SQLSetStmtAttr(mStmt, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(session()->getQueryTimeOut())), SQL_IS_UINTEGER);
  }
  bool finish(SQLRETURN r) {
    // The driver wants values sent at execution. This first SQLParamData asks for which parameter,
    // and the token it gives is the parameter's number, stored as its data pointer in
    // dBindParameter. The values themselves follow through dSendParameter.
    if (r == SQL_NEED_DATA) r = SQLParamData(mStmt, &mToken);
    // A searched UPDATE or DELETE that finds no rows answers SQL_NO_DATA:
    // it succeeded, with no result and no rows.
    mNoData = r == SQL_NO_DATA;
    if (r == SQL_NEED_DATA || ok(r) || mNoData) return true;
    failed();
    return false;
  }
  // The result column n of the current row.
  bool column(int16_t n, EXTfldval& c) const {
    // A column the driver's answer lacks, or one without a buffer, gives an empty text and counts
    // as success, so the catalogue getters need no check of their own. The value is taken from the
    // current row of the fetched batch.
    DAMParam* p = outputs.getParam(n);
    if (!p || !p->getParamBuffer()) return setText(c, ""), true;
    p->setFldVal(c, currentBufferedRow);
    return true;
  }
  std::string text(int16_t n) const {
    EXTfldval v;
    column(n, v);
    return v.isNull() ? std::string() : chars(v);
  }
  // Null and a missing column both read as 0 here, so a caller cannot tell them from a real zero.
  int32_t number(int16_t n) const {
    EXTfldval v;
    column(n, v);
    return v.isNull() ? 0 : v.getLong();
  }
  std::string extra(int i) const {
    return mExtraLen[i] == SQL_NULL_DATA ? std::string() : fromDriver(std::string(mExtraBuf[i], strnlen(mExtraBuf[i], kTextMax)));
  }
  // The type text of a catalogue row, from its SQL type, size and decimal
  // digits columns; the program type and subtype are kept for the row.
  bool getZemraDataTypeTextFromResultSet(int16_t typeCol, int16_t sizeCol, int16_t digitsCol, EXTfldval& c) {
    // Runs the catalogue row through the same mapping as a result column, so a column listed in
    // the catalogue and one fetched from a table get the same program type.
    const odbccol t = odbc2Param(static_cast<int16_t>(number(typeCol)), static_cast<SQLULEN>(number(sizeCol)),
                                 static_cast<int16_t>(number(digitsCol)));
    mRowType = t.type;
    mRowSubtype = t.subtype;
    str255 s;
    DAMgetDataTypeText(t.type, t.subtype, t.length, &s);
    c.setChar(s);
    return true;
  }
  void convertCase(std::string& s) const {
    // Catalogue functions compare names as the server stores them, so a name typed in small
    // letters must be folded for a server that stores capitals. Without a session the name is left
    // as it is.
    const int16_t ic = session() ? session()->identifierCase() : 3;
    for (char& ch : s)
      ch = static_cast<char>(ic == 1 || ic == 4 ? std::toupper(static_cast<unsigned char>(ch))
                             : ic == 2          ? std::tolower(static_cast<unsigned char>(ch))
                                                : ch);
  }
  void split(const std::string& name, std::string& cat, std::string& owner, std::string& table) const {
    // The name is copied into n before an output is written, so name and table may be the same
    // string, as dColumns and dIndexes call it. n ends up with the table's own name, and first and
    // second with the parts before it.
    str255 first, second, n(name.c_str());
    splitTableName(first, second, n);
    cat = chars(first), owner = chars(second), table = chars(n);
  }

  // Owned by the statement, but it dies with the session's connection. The methods that close or
  // free it look at the connection first.
  SQLHSTMT mStmt = SQL_NULL_HSTMT;
  ODBCErrorInfo mError;
  // mDDL is what checkIsDDL found for the last text. mUniqueOnly belongs to the index list and
  // mChunkRows to the current result. mNoData remembers that the last execution answered
  // SQL_NO_DATA, for dSetResults.
  bool mDDL = false, mUniqueOnly = false, mChunkRows = false, mNoData = false;
  // The driver's cursor was set to the dynamic one the option asks for.
  bool mCursorMode = false;
  // A data definition prepared for driver 2139: sent at execution.
  std::string mDDLText;
  SQLPOINTER mToken = nullptr;
  // One list of lengths per column with one entry per batch row. The driver holds the address of
  // each inner list from dBindColumn on and writes there during a fetch, so they must not be
  // resized while columns are bound.
  std::vector<std::vector<SQLLEN>> mOutLen;
  // The length or null mark of each input. The driver keeps the addresses of the elements from
  // SQLBindParameter to the execution, so the vector is sized once in dProcessPrepareParams and
  // afterwards only its values change.
  std::vector<SQLLEN> mInLen;
  // A bound text the driver reads or writes from a buffer of the module's
  // own, as UTF-8: an input beyond ASCII, and every output text (with room
  // for its characters as UTF-8).  Any other value goes from its
  // parameter's own buffer, and its bytes here stay empty.
  // What an input was last bound with: the same again is not sent again.
  struct binding {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLSMALLINT io = 0, ctype = 0, sqltype = 0, scale = 0;
    SQLULEN columnSize = 0;
    SQLPOINTER data = nullptr;
    SQLLEN size = 0;
    SQLLEN* indicator = nullptr;
    bool operator==(const binding&) const = default;
  };
  struct heldText {
    std::string bytes;  // the buffer bound
    SQLLEN length = 0;  // the input's length in it
    SQLPOINTER bound = nullptr;  // what the parameter was last bound to
    binding last;
  };
  std::vector<heldText> mInText;
  // The bytes of each input sent at execution, made once when its whole
  // length is given (some drivers ask it before the pieces come) and sent
  // from here.
  struct atExecValue {
    bool made = false;
    bool mapped = false;
    std::vector<uint8_t> bytes;
  };
  std::vector<atExecValue> mAtExec;
  std::vector<SQLUSMALLINT> mRowStatus;
  SQLULEN mRowsFetched = 0;
  std::vector<std::string> mPrimaryKeys;
  // The index list's position and column name, bound straight to these buffers by
  // dProcessOutputColumns because they lie beyond the columns that the base binds.
  char mExtraBuf[2][kTextMax + 1] = {};
  SQLLEN mExtraLen[2] = {SQL_NULL_DATA, SQL_NULL_DATA};
  int32_t mRowType = 0;
  int16_t mRowSubtype = 0;
  // The byte limit for one column's batch, set by property 10023 and never below kFetchBufferMin.
  int32_t mFetchBuffer = kFetchBufferDefault;
  damblock::rawrows mBlock;
};

tqfDAMStatementObj* tqfODBCDAMObj::dNewStatement() { return new (std::nothrow) tqfODBCStatementObj; }

bool tqfODBCStatementObj::checkIsDDL(const uint8_t* sql, int32_t length) {
  mDDL = false;
  // Only blanks are skipped at the front, and a text of three characters or fewer is never taken
  // for a data definition. The rest is compared in capitals with the beginnings given by five
  // resources, each cut to 15 characters.
  int32_t at = 0;
  while (at < length && sql[at] == ' ') ++at;
  if (length - at <= 3) return false;
  const std::string rest = upper(std::string(reinterpret_cast<const char*>(sql + at), static_cast<size_t>(length - at)));
  for (int32_t id = kResDdl; id < kResDdl + 5; ++id) {
    const std::string k = upper(res(id)).substr(0, 15);
    if (!k.empty() && rest.compare(0, k.size(), k) == 0) mDDL = true;
  }
  return mDDL;
}

// The dynamic cursor the option asks for, on the drivers that want it set
// (list 2135, and list 2143 on a database of list 2300); the option turned
// off again makes a fresh handle, with the driver's default cursor.
bool tqfODBCStatementObj::setCursorMode() {
  if (!mStmt) return false;
  if (!session()) return setError(-90), false;
  const int32_t driver = session()->getDriverType();
  // Drivers outside these lists are left with their default cursor, and that counts as success.
  if (driver != kDriverCursors && !(driver == kDriverMySql && session()->getDatabaseType() == kDbMySql)) return true;
  if (cursorRequested() && !mCursorMode) {
    if (ok(SQLSetStmtAttr(mStmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_DYNAMIC),
                          SQL_IS_UINTEGER)) &&
        ok(SQLSetStmtAttr(mStmt, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_VALUES),
                          SQL_IS_UINTEGER)))
      mCursorMode = true;
    return true;
  }
  if (!cursorRequested() && mCursorMode) {
    // The cursor type is a property of the handle, so the way back to the default is a new handle.
    // Dropping also clears mCursorMode, which keeps this from running again the next time.
    dDropStatement();
    return allocStatement();
  }
  return true;
}

// A data definition on driver 2139 runs on its own, committed: the open
// work is committed first, and the session's mode comes back after.
bool tqfODBCStatementObj::execDirectDDL(const std::string& text) {
  tqfODBCDAMObj* s = session();
  // Both are read before anything changes, because they decide at the end whether the driver's
  // setting has to go back. In server mode, or when the driver committed by itself already, it is
  // not touched.
  const bool server = s->getTranMode() == kTranServer;
  const bool wasAuto = s->autocommits();
  // The open work is committed before the driver commits on its own:
  // some drivers (SQLite's) keep an open transaction when switched over.
  s->commit();
  if (!server && !wasAuto) s->setDriverAutocommit(true);
  bool good = allocStatement() && setCursorMode();
  if (good) {
    setTimeout();
    good = ok(SQLExecDirect(mStmt, sqltext(text), SQL_NTS));
  }
  if (good) {
    // On success the definition is committed. On failure the error is read first, then a dead
    // connection is logged off, or otherwise the work is rolled back.
    s->commit();
  } else if (mStmt) {
    mError.setError();
    if (mError.isSybaseConnDead()) {
      s->markConnectionDead();
      s->logoff();
    } else {
      s->rollback();
    }
  }
  // The text is used up, so a later dExecute does not take this path again for it. The setting is
  // restored only while there still is a connection, since the dead case above has logged off.
  mDDL = false;
  mDDLText.clear();
  if (!server && !wasAuto && s->getConnection()) s->setDriverAutocommit(false);
  return good;
}

bool tqfODBCStatementObj::dPrepare(uint8_t* sql, int32_t length) {
  if (!session()) return setError(-90), false;
  checkIsDDL(sql, length);
  const std::string text = unicodeText(sql, static_cast<size_t>(std::max(length, 0))).convToAPI();
  // A data definition for this driver is kept and not shown to the server yet, so a mistake in it
  // comes up at execution.
  if (directDDL()) return mDDLText = text, true;
  if (!allocStatement() || !setCursorMode()) return false;
  // An empty text goes as a null pointer with length 0 and not as a pointer to an empty string.
  if (!ok(SQLPrepare(mStmt, text.empty() ? nullptr : sqltext(text), text.empty() ? 0 : SQL_NTS))) {
    mError.setError();
    return false;
  }
  return true;
}

bool tqfODBCStatementObj::dExecute() {
  if (!session()) return setError(-90), false;
  if (directDDL()) return execDirectDDL(mDDLText);
  if (!mStmt) return false;
  setTimeout();
  // The lengths are taken now, after the parameters were filled for this execution, because the
  // driver reads them through the bound addresses while it executes.
  setInputLengths();
  return finish(SQLExecute(mStmt));
}

bool tqfODBCStatementObj::dExecDirect(uint8_t* sql, int32_t length) {
  if (!session()) return setError(-90), false;
  // For a statement already prepared, the finding that dPrepare made for its text still stands and
  // is not made again.
  if (getState() != kStaPrepared) checkIsDDL(sql, length);
  const std::string text = unicodeText(sql, static_cast<size_t>(std::max(length, 0))).convToAPI();
  if (directDDL()) return execDirectDDL(text);
  if (!allocStatement() || !setCursorMode()) return false;
  setTimeout();
  setInputLengths();
  return finish(SQLExecDirect(mStmt, sqltext(text), SQL_NTS));
}

void tqfODBCStatementObj::setInputLengths() {
  for (size_t i = 0; i < mInLen.size(); ++i) {
    // Parameters are counted from 1 and the vectors from 0. A parameter that is missing or has no
    // length buffer is sent as null.
    DAMParam* p = inputs.getParam(static_cast<int16_t>(i + 1));
    const int32_t n = p && p->getParamLenBuffer() ? p->getParamLenBuffer()[0] : SQL_NULL_DATA;
    mAtExec[i].made = false;
    if (n == SQL_NULL_DATA) mInLen[i] = SQL_NULL_DATA;
    else if (p->chunked()) {
      // The mark for a value sent at execution carries its whole length, as minus the length minus
      // 100: 5000 bytes give -5100. Some drivers need that before the first piece, so the bytes
      // are made here and kept for dSendParameter. A text that could not be mapped gets length 0
      // here, and sending it then fails.
      atExecValue& v = mAtExec[i];
      v.mapped = atExecBytes(p, v.bytes);
      v.made = true;
      mInLen[i] = SQL_LEN_DATA_AT_EXEC(v.mapped ? static_cast<SQLLEN>(v.bytes.size()) : 0);
    }
    else if (!mInText[i].bytes.empty()) mInLen[i] = mInText[i].length;
    else mInLen[i] = n;
  }
}

// A bound input text beyond ASCII, and any output text, goes from a buffer
// of its own, as the driver takes it; the binding follows the buffer from
// one execution to the next.
bool tqfODBCStatementObj::dProcessExecuteParams(DAMData* data) {
  for (int16_t i = 1; i <= data->count() && static_cast<size_t>(i) <= mInText.size(); ++i) {
    DAMParam* p = data->getParam(i);
    heldText& held = mInText[static_cast<size_t>(i - 1)];
    // The held buffer is built afresh for each execution, so an input that is plain ASCII this
    // time leaves it empty and goes from its parameter's own buffer.
    held.bytes.clear();
    held.length = 0;
    if (!p) continue;
    if (p->ctype == kCChar && !p->chunked() && p->getParamBuffer() && p->getParamLenBuffer()) {
      const int32_t n = p->getParamLenBuffer()[0];
      // Direction 1 is input alone. The other directions always get a held buffer, since it is not
      // known beforehand whether the driver will write text beyond ASCII.
      const bool output = p->direction != 1;
      if (output || (n > 0 && !plainAscii(p->getParamBuffer(), static_cast<size_t>(n)))) {
        if (n > 0) held.bytes = unicodeText(p->getParamBuffer(), static_cast<size_t>(n)).convToAPI();
        held.length = static_cast<SQLLEN>(held.bytes.size());
        // Room for the longest text the parameter may take back, at four bytes a character. A
        // buffer length of 11 stands for 10 characters and a zero, so 41 bytes are made, or more
        // if the input going in is longer still.
        if (output) held.bytes.resize(std::max<size_t>(held.bytes.size() + 1, utf8Buffer(p->bufferLength - 1)));
      }
    }
    // Bound before to a held buffer or for pieces, or to be so now: bound
    // afresh, so the driver never reads a buffer an earlier value left.
    const bool own = held.bytes.empty() && !p->chunked();
    // held.bound is null until the parameter was bound once, so a first execution does nothing
    // here. After that it is bound again when it goes from a held buffer or in pieces, or when it
    // went from another address last time. dBindParameter itself skips the driver call if nothing
    // changed.
    if (held.bound && (!own || held.bound != p->getParamBuffer()) && !dBindParameter(p, i)) return false;
  }
  return true;
}

// An output text the driver wrote as UTF-8 into its held buffer goes to its
// parameter's buffer as the program's characters; answers its length.
SQLLEN tqfODBCStatementObj::outputText(DAMParam* param, heldText& held, SQLLEN length) {
  // A null stays null and the parameter's buffer is not touched.
  if (length == SQL_NULL_DATA) return length;
  auto* bytes = reinterpret_cast<uint8_t*>(held.bytes.data());
  // The driver reports the full length even if the text was cut to fit, and may report a negative
  // mark when it does not know it, so the length is held between 0 and the buffer less its zero.
  // After conversion it is cut once more to the parameter's own buffer.
  const int32_t n = fromDriver(bytes, static_cast<int32_t>(std::clamp<SQLLEN>(
                                          length, 0, static_cast<SQLLEN>(held.bytes.size()) - 1)));
  const int32_t kept = std::clamp(n, 0, std::max(param->bufferLength - 1, 0));
  std::memcpy(param->getParamBuffer(), bytes, static_cast<size_t>(kept));
  return kept;
}

bool tqfODBCStatementObj::dProcessPrepareParams(DAMData* data) {
  if (!session()) return setError(-90), false;
  // Sized before a parameter is bound, because the driver will keep addresses of the elements.
  // This also clears what earlier bindings were remembered.
  mInLen.assign(static_cast<size_t>(data->count()), 0);
  mInText.assign(static_cast<size_t>(data->count()), heldText());
  mAtExec.assign(static_cast<size_t>(data->count()), atExecValue());
  for (int16_t i = 1; i <= data->count(); ++i) {
    DAMParam* p = data->getParam(i);
    int32_t kind = 0, length = 0;
    int16_t scale = 0;
    // Subtype 4 makes a date that travels as a time stamp ask for a date-time type, so the server
    // type agrees with the C type dLogon chose. Such a value would otherwise look for a pure date
    // or time type.
    tqfODBCDAMObj::getIdealType(p->bufferType, p->ctype == kCTimestamp ? 4 : p->bufferSubtype, p->fieldLength, kind,
                        length, scale);
    const ODBCTypeInfo* t = session()->matchODBCType(kind, length, scale);
    // Only text and binary get a second chance here, with the length cut to the driver's longest
    // type. For other kinds the preparation fails, as no server type can take the value.
    if (!t) t = session()->longestType(kind, length, scale);
    if (!t) return false;
    p->serverType = t->getType();
    p->serverPrecision = length;
    // The -1 that means no scale becomes 0, because ODBC wants a number of decimal digits of at
    // least 0.
    p->serverScale = scale < 0 ? 0 : scale;
    if (p->bindType == kBindNone) p->bindType = kBindExecute;
  }
  return true;
}

bool tqfODBCStatementObj::dBindParameter(DAMParam* param, int16_t number) {
  if (!session()) return setError(-90), false;
  // The number must lie within what dProcessPrepareParams sized, as it indexes mInLen and mInText
  // below.
  if (!allocStatement() || number < 1 || static_cast<size_t>(number) > mInLen.size()) return false;
  SQLSMALLINT ctype = SQL_C_CHAR;
  int32_t size = param->bufferLength;
  if (!tqfODBCDAMObj::omC2SQLCType(param->ctype, ctype, &size)) return false;
  // At least 1, since drivers refuse a column size of 0, which an empty value would otherwise
  // give.
  SQLULEN columnSize = static_cast<SQLULEN>(std::max(param->serverPrecision, 1));
  SQLPOINTER data = param->getParamBuffer();
  // When dProcessExecuteParams made a held buffer, the driver gets that address and size and not
  // the parameter's own.
  if (std::string& held = mInText[static_cast<size_t>(number - 1)].bytes; !held.empty()) {
    data = held.data();
    size = static_cast<int32_t>(held.size());
  }
  // A value the base found longer than its buffer (and so marked chunked
  // as it set the buffer) goes at execution, in pieces.
  if (param->chunked()) {
    EXTfldval* v = param->getZemraRef();
    // For a value sent in pieces the column size is the value's real length, as the declared one
    // may be shorter. In place of an address goes the parameter's number, which the driver hands
    // back from SQLParamData as the token.
    columnSize = static_cast<SQLULEN>(std::max(v ? std::max(v->getCharLen(), v->getBinLen()) : 1, 1));
    data = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(number));
  }
  const SQLSMALLINT io = param->direction == 2 ? SQL_PARAM_OUTPUT : param->direction == 3 ? SQL_PARAM_INPUT_OUTPUT
                                                                                        : SQL_PARAM_INPUT;
  heldText& held = mInText[static_cast<size_t>(number - 1)];
  // Everything the driver is told, including the handle and the address of the length. Two equal
  // bindings mean a repeated call would change nothing. The values behind the addresses may well
  // differ, and the driver reads them at execution.
  const binding now{mStmt, io, ctype, static_cast<SQLSMALLINT>(param->serverType), param->serverScale, columnSize,
                    data, size, &mInLen[static_cast<size_t>(number - 1)]};
  // Each execution binds its inputs: the driver hears only of a change.
  if (held.last == now) return true;
  // Cleared before the call and set after it, so a bind that fails is tried again next time and
  // not taken as already done.
  held.last = binding{};
  if (!ok(SQLBindParameter(mStmt, static_cast<SQLUSMALLINT>(number), io, ctype, now.sqltype, columnSize,
                           param->serverScale, data, size, now.indicator)))
    return mError.setError(), false;
  held.bound = data;
  held.last = now;
  return true;
}

bool tqfODBCStatementObj::dSetInputBufferValue(DAMParam* param) {
  uint8_t* b = param->getParamBuffer();
  if (!b) return false;
  datestamptype d;
  // The program's date is copied out first, because the ODBC structure is then written over the
  // same bytes.
  std::memcpy(&d, b, sizeof d);
  // A date with no year, month or day set would be refused by the server. A value with only the
  // time 12:30 sent as a time stamp therefore becomes 1900-01-01 12:30:00.
  const auto y = static_cast<SQLSMALLINT>(d.year ? d.year : 1900);
  const auto m = static_cast<SQLUSMALLINT>(d.month ? d.month : 1), dd = static_cast<SQLUSMALLINT>(d.day ? d.day : 1);
  switch (param->ctype) {
    case kCDate: {
      const SQL_DATE_STRUCT s{y, m, dd};
      std::memcpy(b, &s, sizeof s);
      param->getParamLenBuffer()[0] = sizeof s;
      return true;
    }
    case kCTime: {
      const SQL_TIME_STRUCT s{static_cast<SQLUSMALLINT>(d.hour), static_cast<SQLUSMALLINT>(d.minute),
                              static_cast<SQLUSMALLINT>(d.second)};
      std::memcpy(b, &s, sizeof s);
      param->getParamLenBuffer()[0] = sizeof s;
      return true;
    }
    case kCTimestamp: {
      const SQL_TIMESTAMP_STRUCT s{y, m, dd, static_cast<SQLUSMALLINT>(d.hour), static_cast<SQLUSMALLINT>(d.minute),
                                   static_cast<SQLUSMALLINT>(d.second),
                                   static_cast<SQLUINTEGER>(d.hundredths) * 10000000u};
      assert(param->bufferLength >= static_cast<int32_t>(sizeof s));
      std::memcpy(b, &s, sizeof s);
      param->getParamLenBuffer()[0] = sizeof s;
      return true;
    }
    default: return false;
  }
}

bool tqfODBCStatementObj::atExecBytes(DAMParam* p, std::vector<uint8_t>& all) const {
  all.clear();
  EXTfldval* v = p->getZemraRef();
  // No value to read gives no bytes and counts as success.
  if (!v) return true;
  int32_t n = 0;
  if (p->ctype == kCBinary) {
    all.resize(static_cast<size_t>(v->getBinLen()));
    v->getBinary(static_cast<int32_t>(all.size()), all.data(), n);
    all.resize(static_cast<size_t>(std::max(n, 0)));
    return true;
  }
  // The value's characters are read into a buffer with room for four bytes each and a zero, then
  // mapped in place by the session, and only then turned into UTF-8. The map works on the
  // program's characters, so this order cannot be swapped.
  all.resize(utf8Buffer(v->getCharLen()));
  v->getChar(static_cast<int32_t>(all.size()), all.data(), n);
  if (session() && !session()->charMapOut(all.data(), n)) return false;
  const std::string api = unicodeText(all.data(), static_cast<size_t>(n)).convToAPI();
  all.assign(api.begin(), api.end());
  return true;
}

bool tqfODBCStatementObj::dSendParameter(DAMParam* param, int16_t number) {
  // The whole value, as made when its length was given (or read from the
  // program's value now), is put in pieces of the buffer's size.
  std::vector<uint8_t> all;
  const auto at = static_cast<size_t>(number - 1);
  if (number >= 1 && at < mAtExec.size() && mAtExec[at].made) {
    atExecValue& v = mAtExec[at];
    // The bytes made in setInputLengths serve one execution. Swapping them out avoids a copy, and
    // with the mark cleared a further call reads the value afresh.
    v.made = false;
    if (!v.mapped) return false;
    all.swap(v.bytes);
  } else if (!atExecBytes(param, all)) {
    return false;
  }
  const auto n = static_cast<int32_t>(all.size());
  const int32_t piece = std::max(param->bufferLength, kFetchBufferMin);
  bool put = true;
  // With 70000 bytes and a piece of 32768 the loop sends 32768, 32768 and 4464. An empty value
  // still needs one call with length 0, or the driver would have no value for the parameter; the
  // break then ends the loop.
  for (int32_t at = 0; put && (at < n || at == 0); at += piece) {
    put = ok(SQLPutData(mStmt, all.data() + at, std::min(piece, n - at)));
    if (n == 0) break;
  }
  if (!put) return mError.setError(), false;
  // Tells the driver that this value is complete. It then names the next parameter that wants
  // data, or runs the statement if there is none.
  const SQLRETURN r = SQLParamData(mStmt, &mToken);
  if (r == SQL_ERROR) return mError.setError(), false;
  return true;
}

bool tqfODBCStatementObj::dSetResults() {
  SQLSMALLINT cols = 0;
  // An update that matched no rows has neither columns nor a count to ask for, so both are set to
  // 0 without calling the driver.
  if (mStmt && mNoData) {
    resultColumns = 0;
    rowsProcessed = 0;
    return true;
  }
  if (!mStmt || !ok(SQLNumResultCols(mStmt, &cols))) return mError.setError(), false;
  resultColumns = cols;
  SQLLEN rows = 0;
  const bool r = ok(SQLRowCount(mStmt, &rows));
  // For an update or delete this is the number of rows changed. For a query many drivers answer
  // -1, as they do not know the number before the rows are fetched.
  rowsProcessed = static_cast<int32_t>(rows);
  if (cols > 0) resultRows = static_cast<int32_t>(rows);
  return r;
}

odbccol tqfODBCStatementObj::odbc2Param(int16_t sqlType, SQLULEN size, int16_t digits) const {
  // The driver's size is unsigned and may be huge for long columns, so it is cut to the largest
  // 32-bit length.
  const int32_t n = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
  // A result column does not say here whether it is unsigned, so the driver's type list is asked:
  // the first type with this SQL type decides.
  const ODBCTypeInfo* first = session() ? session()->firstOf(sqlType) : nullptr;
  const bool isUnsigned = first && first->getUnsigned() == kODBCUnsigned;
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
    case -99:
      return {kExtTypeCharacter, 0, n, kCChar, SQL_C_CHAR, false};
    // A 64-bit integer does not fit the 4 bytes the integer types below use, so it is fetched as
    // text and keeps all its digits. The extra character leaves room for a minus sign: a size of
    // 19 gives 20.
    case SQL_BIGINT: return {kExtTypeCharacter, 0, n + 1, kCChar, SQL_C_CHAR, false};
    case SQL_NUMERIC: case SQL_DECIMAL: return {kExtTypeNumber, digits, 8, kCDouble, SQL_C_DOUBLE, false};
    case SQL_FLOAT: case SQL_DOUBLE: return {kExtTypeNumber, 24, 8, kCDouble, SQL_C_DOUBLE, false};
    case SQL_REAL: return {kExtTypeNumber, 24, 4, kCFloat, SQL_C_FLOAT, false};
    case SQL_BIT: return {kExtTypeBoolean, 0, 1, kCBit, SQL_C_BIT, false};
    case SQL_TINYINT:
      // loadODBCTypes left SQL_TINYINT out for this driver and database, so the type list cannot
      // say whether it is unsigned. It is fetched into two bytes, which hold the values of either
      // kind.
      if (session() && session()->getDriverType() == kDriverMySql && session()->getDatabaseType() == kDbMySql)
        return {kExtTypeInteger, 32, 2, kCUShort, SQL_C_USHORT, false};
      if (isUnsigned) return {kExtTypeInteger, 32, 1, kCUTiny, SQL_C_UTINYINT, false};
      return {kExtTypeInteger, 0, 1, kCTiny, SQL_C_STINYINT, false};
    case SQL_SMALLINT:
      return isUnsigned ? odbccol{kExtTypeInteger, 0, 2, kCUShort, SQL_C_USHORT, false}
                        : odbccol{kExtTypeInteger, 0, 2, kCShort, SQL_C_SSHORT, false};
    case SQL_INTEGER:
      return isUnsigned ? odbccol{kExtTypeInteger, 0, 4, kCULong, SQL_C_ULONG, false}
                        : odbccol{kExtTypeInteger, 0, 4, kCLong, SQL_C_SLONG, false};
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: case SQL_GUID: case -98: case -150:
      return {kExtTypeBinary, 0, n, kCBinary, SQL_C_BINARY, false};
    // The length is 12 although the ODBC date and time structures take 6 bytes, because
    // dConvertParam writes the program's 12-byte date over them in the same place. The time stamp
    // needs its own 16.
    case SQL_DATE: case SQL_TYPE_DATE: return {kExtTypeDate, 1, 12, kCDate, SQL_C_DATE, true};
    case SQL_TIME: case SQL_TYPE_TIME: return {kExtTypeDate, 6, 12, kCTime, SQL_C_TIME, true};
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP: return {kExtTypeDate, 4, 16, kCTimestamp, SQL_C_TIMESTAMP, true};
    default: return {};
  }
}

bool tqfODBCStatementObj::dDescribeParam(int16_t column, DAMParam* param) {
  if (!mStmt) return false;
  SQLCHAR name[kTextMax + 1] = {};
  SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  // Done once, at the first column, because the batch size must be settled for all columns before
  // buffers are made. The widest column decides: with 100 rows and a limit of 32768, a column of
  // 1000 bytes lowers the batch to 32, and one of 4000 then to 8. The product is taken as a
  // double, since a long column's size times the rows could overflow.
  if (batchRows > 1 && column == 1) {
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(resultColumns); ++c) {
      if (!ok(SQLDescribeCol(mStmt, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable))) continue;
      if (size > 0 && static_cast<double>(size) * batchRows > mFetchBuffer)
        batchRows = std::max<int32_t>(1, static_cast<int32_t>(mFetchBuffer / static_cast<int64_t>(size)));
    }
  }
  if (column > resultColumns) {
    // A catalogue column the driver's answer does not have.
    param->bindType = kBindNoBuffer;
    return true;
  }
  if (!ok(SQLDescribeCol(mStmt, static_cast<SQLUSMALLINT>(column), name, sizeof name, &nameLength, &type, &size,
                         &digits, &nullable)))
    return mError.setError(), false;
  param->name = str255(
      fromDriver(std::string(reinterpret_cast<char*>(name), static_cast<size_t>(std::clamp<int>(nameLength, 0, kTextMax))))
          .c_str());
  // Only a clear statement that nulls are not allowed makes the column not nullable; a driver that
  // does not know leaves it nullable.
  param->setNullable(nullable != SQL_NO_NULLS);
  const odbccol t = odbc2Param(type, size, digits);
  // The newer code is folded into the older one for time stamps, so the parameter carries one
  // number for both.
  param->serverType = type == SQL_TYPE_TIMESTAMP ? SQL_TIMESTAMP : type;
  param->bufferType = t.type;
  param->bufferSubtype = t.subtype;
  // A catalogue's names may be longer than some drivers describe them.
  param->fieldLength = getListMode() != 0 && t.type == kExtTypeCharacter ? std::max(t.length, kTextMax) : t.length;
  param->ctype = t.ctype;
  // For an output column this field holds the C type to fetch as, not a precision. dBindColumn and
  // dFetch read it as such, so it must not be changed in between.
  param->serverPrecision = t.binding;
  if (t.convert) param->sendType = kSendConvert;
  if (t.type == 20) param->bindType = kBindNoBuffer;
  // A long column's size is the driver's guess, not a limit: its values
  // are read whole in pieces.
  if (getListMode() == 0 && (type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR || type == SQL_LONGVARBINARY))
    param->flags |= 1;
  return true;
}

// A row status per row of a fetch batch, the rows bound column-wise, and
// the count of rows fetched kept by the statement.
void tqfODBCStatementObj::setBatchAttributes() {
  // The driver keeps the addresses of the status list and of mRowsFetched and writes to them on
  // each fetch, so the list is sized before its address is given.
  mRowStatus.assign(static_cast<size_t>(batchRows), 0);
  SQLSetStmtAttr(mStmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
  SQLSetStmtAttr(mStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(batchRows)), 0);
  SQLSetStmtAttr(mStmt, SQL_ATTR_ROW_STATUS_PTR, mRowStatus.data(), 0);
  SQLSetStmtAttr(mStmt, SQL_ATTR_ROWS_FETCHED_PTR, &mRowsFetched, 0);
}

bool tqfODBCStatementObj::dProcessOutputColumns(DAMData* data) {
  mChunkRows = false;
  for (int16_t i = 1; i <= data->count(); ++i)
    if (data->getParam(i)->chunked()) mChunkRows = true;
  // SQLGetData works on the current row of a fetch, so reading in pieces allows just one row at a
  // time. The catalogue lists go row by row as well. This must precede setBatchAttributes and
  // mOutLen, which use the row count.
  if (getListMode() != 0 || mChunkRows) batchRows = 1;
  // A bound text column's buffer holds its characters as UTF-8.
  for (int16_t i = 1; i <= data->count() && !mChunkRows; ++i) {
    DAMParam* p = data->getParam(i);
    // A buffer length of 51, for 50 characters and a zero, becomes 201. A text that takes more
    // than one byte a character in UTF-8 is then not cut. dBindColumn passes the enlarged length,
    // and it is also the distance between rows.
    if (p->ctype == kCChar && p->bindType == kBindResult && p->bufferLength > 0)
      p->bufferLength = static_cast<int32_t>(utf8Buffer(p->bufferLength - 1));
  }
  setBatchAttributes();
  mOutLen.assign(static_cast<size_t>(data->count()), std::vector<SQLLEN>(static_cast<size_t>(batchRows), 0));
  if (mChunkRows) {
    // Every column is read with SQLGetData, one row at a time.
    for (int16_t i = 1; i <= data->count(); ++i) {
      DAMParam* p = data->getParam(i);
      if (p->bindType == kBindNoBuffer) continue;
      // One long column switches the whole result to reading in pieces, since drivers often forbid
      // SQLGetData on columns before a bound one. Nothing is bound then, and a column without a
      // buffer length gets one from its field length.
      p->bindType = kBindNone;
      if (p->bufferLength <= 0) p->bufferLength = p->fieldLength + 1;
    }
  }
  if (getListMode() == 3) {
    // The index list takes the position and column name the base's
    // columns do not reach.
    SQLBindCol(mStmt, 8, SQL_C_CHAR, mExtraBuf[0], kTextMax + 1, &mExtraLen[0]);
    SQLBindCol(mStmt, 9, SQL_C_CHAR, mExtraBuf[1], kTextMax + 1, &mExtraLen[1]);
  }
  return true;
}

bool tqfODBCStatementObj::dBindColumn(int16_t column, DAMParam* param) {
  // Nothing to bind counts as success: a catalogue column the answer lacks, or a result that
  // dFetch reads with SQLGetData.
  if (!mStmt || column > resultColumns || mChunkRows) return true;
  // The driver will write row r at r times the buffer length and its length into entry r of this
  // column's list. Both must stay where they are until the columns are unbound.
  return ok(SQLBindCol(mStmt, static_cast<SQLUSMALLINT>(column), static_cast<SQLSMALLINT>(param->serverPrecision),
                       param->getParamBuffer(), param->bufferLength, mOutLen[static_cast<size_t>(column - 1)].data())) ||
         (mError.setError(), false);
}

int32_t tqfODBCStatementObj::dFetch() {
  // Set first, so that after an error or at the end no rows of an earlier batch are taken for new
  // ones.
  bufferedRows = 0;
  if (!mStmt) return kFetchError;
  mRowsFetched = 0;
  const SQLRETURN r = SQLFetchScroll(mStmt, SQL_FETCH_NEXT, 0);
  if (r == SQL_NO_DATA) return kFetchFinished;
  if (!ok(r)) return mError.setError(), kFetchError;
  // A driver that answers success but leaves the count alone has brought at least the one row.
  const int32_t rows = static_cast<int32_t>(std::max<SQLULEN>(mRowsFetched, 1));
  for (int16_t c = 1; c <= outputs.count() && c <= resultColumns; ++c) {
    DAMParam* p = outputs.getParam(c);
    if (p->bindType == kBindNoBuffer) continue;
    if (mChunkRows) {
      // A long value comes in pieces; the buffer grows to hold it whole.
      std::string all;
      // Each SQLGetData call goes on where the last one stopped, and a text piece ends in a zero
      // that is not part of the value. A text of 600 bytes read in pieces of 256 reports 600, then
      // 345, then 90 bytes left and gives 255, 255 and 90. Only the last call answers plain
      // success, which ends the loop.
      std::vector<char> piece(static_cast<size_t>(std::max(p->bufferLength, kFetchBufferMin)));
      SQLLEN got = 0;
      SQLRETURN g;
      bool isNull = false;
      const auto type = static_cast<SQLSMALLINT>(p->serverPrecision);
      const size_t nul = type == SQL_C_CHAR ? 1 : 0;
      while (ok(g = SQLGetData(mStmt, static_cast<SQLUSMALLINT>(c), type, piece.data(),
                               static_cast<SQLLEN>(piece.size()), &got))) {
        if (got == SQL_NULL_DATA) {
          isNull = true;
          break;
        }
        const size_t n = got == SQL_NO_TOTAL || static_cast<size_t>(got) > piece.size() - nul ? piece.size() - nul
                                                                                              : static_cast<size_t>(got);
        all.append(piece.data(), n);
        if (g == SQL_SUCCESS) break;
      }
      if (g == SQL_ERROR) return mError.setError(), kFetchError;
      // Converted once the text is whole, because a character's UTF-8 bytes may be split between
      // two pieces.
      if (type == SQL_C_CHAR) all = fromDriver(std::move(all));
      // The buffer grows to the value plus one byte and stays that large for later rows. The
      // buffers are made again for one row, so the pointer must be taken after this.
      if (static_cast<int32_t>(all.size()) + 1 > p->bufferLength) {
        p->bufferLength = static_cast<int32_t>(all.size()) + 1;
        if (!p->setBuffers(1)) return kFetchError;
      }
      if (!all.empty()) std::memcpy(p->getParamBuffer(), all.data(), all.size());
      p->getParamLenBuffer()[0] = isNull ? -1 : static_cast<int32_t>(all.size());
      continue;
    }
    int32_t* len = p->getParamLenBuffer();
    if (!len) continue;
    for (int32_t row = 0; row < rows; ++row) {
      const SQLLEN n = mOutLen[static_cast<size_t>(c - 1)][static_cast<size_t>(row)];
      // A length that reaches the buffer's means the driver cut the value, so only what fits is
      // counted, less the zero for text. With a buffer of 201, a reported 500 becomes 200.
      len[row] = n == SQL_NULL_DATA ? -1
                 : n == SQL_NO_TOTAL || n >= p->bufferLength
                     ? p->bufferLength - (p->ctype == kCChar ? 1 : 0)
                     : static_cast<int32_t>(n);
      // Each row's text is converted where it lies, at its row number times the buffer length. It
      // can only get shorter, so it does not run into the next row, and a null's -1 passes through
      // unchanged.
      if (p->ctype == kCChar)
        len[row] = fromDriver(p->getParamBuffer() + static_cast<size_t>(row) * static_cast<size_t>(p->bufferLength),
                              len[row]);
    }
  }
  bufferedRows = rows;
  return kFetchOk;
}

bool tqfODBCStatementObj::dCanAddRow() {
  if (getListMode() == 3) {
    // The index answer can include a row of table statistics, which describes no index and is left
    // out.
    if (number(7) == SQL_TABLE_STAT) return false;
    // With the flag set the unique indexes are dropped, so an index type of 1 lists the others
    // only.
    if (mUniqueOnly && number(4) == 0) return false;
  }
  // Parameters only: not the result columns a procedure may describe.
  if (getListMode() == 5) {
    const int32_t kind = number(5);
    return kind == SQL_PARAM_INPUT || kind == SQL_PARAM_INPUT_OUTPUT || kind == SQL_PARAM_OUTPUT ||
           kind == SQL_RETURN_VALUE;
  }
  return true;
}

bool tqfODBCStatementObj::dConvertParam(DAMParam* param, int32_t row) {
  // Rows are counted from 1 here: row 3 with a buffer length of 16 starts at byte 32. The ODBC
  // structure is copied out before the program's date is written over the same bytes.
  uint8_t* at = param->getParamBuffer() + static_cast<size_t>(row - 1) * static_cast<size_t>(param->bufferLength);
  datestamptype d;
  switch (param->ctype) {
    case kCDate: {
      SQL_DATE_STRUCT s;
      std::memcpy(&s, at, sizeof s);
      d.year = s.year, d.month = static_cast<int8_t>(s.month), d.day = static_cast<int8_t>(s.day);
      d.hasdate = 1;
      break;
    }
    case kCTime: {
      SQL_TIME_STRUCT s;
      std::memcpy(&s, at, sizeof s);
      d.hour = static_cast<int8_t>(s.hour), d.minute = static_cast<int8_t>(s.minute);
      d.second = static_cast<int8_t>(s.second);
      d.hastime = d.hasseconds = d.hashundredths = 1;
      break;
    }
    case kCTimestamp: {
      SQL_TIMESTAMP_STRUCT s;
      std::memcpy(&s, at, sizeof s);
      d.year = s.year, d.month = static_cast<int8_t>(s.month), d.day = static_cast<int8_t>(s.day);
      d.hour = static_cast<int8_t>(s.hour), d.minute = static_cast<int8_t>(s.minute);
      // Billionths of a second become hundredths, and finer parts are cut off: 257000000 gives 25.
      d.second = static_cast<int8_t>(s.second), d.hundredths = static_cast<int8_t>(s.fraction / 10000000u);
      d.hasdate = d.hastime = d.hasseconds = d.hashundredths = 1;
      break;
    }
    default: return false;
  }
  static_assert(sizeof(datestamptype) <= 12, "a date fits the 12 bytes of a date column");
  std::memcpy(at, &d, sizeof d);
  // The length is now that of the program's date, replacing the one the driver wrote for its own
  // structure.
  param->getParamLenBuffer()[row - 1] = 12;
  return true;
}

bool tqfODBCStatementObj::dClearStatement() {
  bool r = true;
  // A statement cannot outlive its connection, so once the session has none the handle is only
  // forgotten. Calling the driver with it would use freed memory.
  if (!session() || !session()->getConnection()) mStmt = SQL_NULL_HSTMT, mError.setStatementHandle(SQL_NULL_HSTMT);
  if (mStmt) {
    // The column bindings are undone before mOutLen is cleared below, because the driver still
    // holds addresses into it. The parameters are unbound as well, so the remembered bindings must
    // be forgotten, or dBindParameter would skip a bind that is needed.
    r = ok(SQLFreeStmt(mStmt, SQL_CLOSE));
    r = ok(SQLFreeStmt(mStmt, SQL_UNBIND)) && r;
    r = ok(SQLFreeStmt(mStmt, SQL_RESET_PARAMS)) && r;
  }
  for (heldText& held : mInText) held.last = binding{};
  mPrimaryKeys.clear();
  mRowStatus.clear();
  mOutLen.clear();
  mExtraLen[0] = mExtraLen[1] = SQL_NULL_DATA;
  return r;
}

bool tqfODBCStatementObj::dCloseStatement() {
  // Unlike dClearStatement this keeps the input bindings and the prepared text, so the statement
  // can be executed again without being bound anew.
  if (!session() || !session()->getConnection()) mStmt = SQL_NULL_HSTMT, mError.setStatementHandle(SQL_NULL_HSTMT);
  if (!mStmt) return true;
  const bool a = ok(SQLFreeStmt(mStmt, SQL_CLOSE));
  return ok(SQLFreeStmt(mStmt, SQL_UNBIND)) && a;
}

bool tqfODBCStatementObj::dDropStatement() {
  bool r = true;
  if (session() && session()->getConnection() && mStmt && !ok(SQLFreeHandle(SQL_HANDLE_STMT, mStmt))) {
    // Read while mError still has the handle, which is cleared just below.
    mError.setError();
    r = false;
  }
  mStmt = SQL_NULL_HSTMT;
  mError.setStatementHandle(SQL_NULL_HSTMT);
  // A new handle starts with the driver's default cursor, so setCursorMode has to set the dynamic
  // one again.
  mCursorMode = false;
  return r;
}

bool tqfODBCStatementObj::dSetProperty(uint32_t id, uintptr_t, EXTCompInfo* eci) {
  tag_EXTParamInfo* p = DAMparam(eci, 1);
  if (!p) return true;
  if (id != 10023 && id != 10024) return false;
  // Cleared first, because both settings change the size of the batch, and a result still open was
  // bound for the old size. The lower limits keep the fetch buffer at 256 bytes or more and the
  // batch at one row or more.
  dClearStatement();
  const int32_t v = EXTfldval(p->value).getLong();
  if (id == 10023) mFetchBuffer = std::max(v, kFetchBufferMin);
  else batchRows = std::max(v, 1);
  return true;
}

// ---------------------------------------------------------------- catalogue

bool tqfODBCStatementObj::dTables(int32_t tableType, str255& owner) {
  if (!allocStatement()) return false;
  // The owner stays in a named string because arg points into it during the call. An empty owner
  // is passed as absent, which lists the tables of each owner.
  std::string o = unicodeText(chars(owner)).convToAPI();
  convertCase(o);
  const std::string types = tableType == 1 ? "'TABLE'" : tableType == 2 ? "'VIEW'" : "'TABLE','VIEW'";
  return ok(SQLTables(mStmt, nullptr, 0, arg(o), arglen(o), nullptr, 0, sqltext(types), SQL_NTS)) ||
         (mError.setError(), false);
}

// The primary key's columns of a table, read on a handle of their own so
// that the statement's own result stays the column list (a failure leaves
// the keys read so far).
bool tqfODBCStatementObj::getPrimaryKeys(const std::string& cat, const std::string& owner, const std::string& table) {
  mPrimaryKeys.clear();
  SQLHSTMT keys = SQL_NULL_HSTMT;
  if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, session()->getConnection(), &keys))) return false;
  const bool found = ok(SQLPrimaryKeys(keys, arg(cat), arglen(cat), arg(owner), arglen(owner), sqltext(table), SQL_NTS));
  if (found) {
    while (ok(SQLFetch(keys))) {
      std::string key;
      // Catalogue, owner, table and column name, in the form that dColumnsGetPrimaryKey compares:
      // for column id of table orders without catalogue or owner, two separators, "orders", a
      // separator and "id". A null part adds nothing but its separator is still written.
      for (SQLUSMALLINT c = 1; c <= 4; ++c) {
        char buf[kTextMax + 1] = {};
        SQLLEN ind = 0;
        if (ok(SQLGetData(keys, c, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind != SQL_NULL_DATA) key += fromDriver(buf);
        if (c < 4) key += '\x1f';
      }
      mPrimaryKeys.push_back(key);
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, keys);
  return found;
}

bool tqfODBCStatementObj::dColumns(str255& table) {
  if (!allocStatement()) return false;
  std::string name = unicodeText(chars(table)).convToAPI(), cat, owner, t = name;
  convertCase(t);
  if (session()->getUseQualifiers()) split(t, cat, owner, t);
  // The keys are fetched with the same name parts as the columns, so their texts agree. A failure
  // here is not reported: the columns are still listed, just without a primary key mark.
  getPrimaryKeys(cat, owner, t);
  return ok(SQLColumns(mStmt, arg(cat), arglen(cat), arg(owner), arglen(owner), sqltext(t), SQL_NTS, nullptr, 0)) ||
         (mError.setError(), false);
}

bool tqfODBCStatementObj::dIndexes(str255& table, int32_t indexType) {
  if (!allocStatement()) return false;
  std::string t = unicodeText(chars(table)).convToAPI(), cat, owner;
  convertCase(t);
  // Here the name is split whether or not the session uses qualifiers, unlike in dColumns.
  split(t, cat, owner, t);
  mUniqueOnly = indexType == 1;
  // Type 0 lets the driver pick out the unique indexes. The others ask for all of them, and for
  // type 1 dCanAddRow drops the unique ones. SQL_QUICK spares the server from counting rows.
  return ok(SQLStatistics(mStmt, arg(cat), arglen(cat), arg(owner), arglen(owner), sqltext(t), SQL_NTS,
                          indexType == 0 ? SQL_INDEX_UNIQUE : SQL_INDEX_ALL, SQL_QUICK)) ||
         (mError.setError(), false);
}

// The procedures of an owner (catalogue.owner names both).
bool tqfODBCStatementObj::dRpcProcedures(str255& owner) {
  if (!allocStatement()) return false;
  std::string o = unicodeText(chars(owner)).convToAPI(), cat;
  // Only the first dot divides: "sales.dbo" gives catalogue sales and owner dbo, while a text
  // without a dot is the owner alone. The catalogue is taken out before o is overwritten.
  if (const size_t dot = o.find('.'); dot != std::string::npos) cat = o.substr(0, dot), o = o.substr(dot + 1);
  return ok(SQLProcedures(mStmt, arg(cat), arglen(cat), arg(o), arglen(o), nullptr, 0)) || (mError.setError(), false);
}

bool tqfODBCStatementObj::dRpcParameters(str255& procedure) {
  if (!allocStatement()) return false;
  std::string cat, owner, name;
  // The converted text is a temporary that split copies from, and the three parts are strings of
  // their own that last through the call.
  split(unicodeText(chars(procedure)).convToAPI(), cat, owner, name);
  return ok(SQLProcedureColumns(mStmt, arg(cat), arglen(cat), arg(owner), arglen(owner), sqltext(name), SQL_NTS,
                                nullptr, 0)) ||
         (mError.setError(), false);
}

// The return value's marker comes first in the call text.
int16_t tqfODBCStatementObj::dRpcBindIndex(DAMrpcDefn* defn, int16_t index) {
  // With the return value at index 2 of four parameters, the indexes 0, 1, 2 and 3 go to the
  // markers 0 +1, 1 +1, 0 and 3: those before it move back by one, those after it keep their
  // place. A negative return index means there is none and nothing moves.
  const int16_t r = defn->returnIndex;
  if (r < 0) return index;
  if (index == r) return 0;
  return index < r ? static_cast<int16_t>(index + 1) : index;
}

// The driver's call escape of a procedure: {?=call P(?,?)} for one with a
// return value and two more parameters, {call P} for one without any.
std::string tqfODBCStatementObj::buildRpcCall(DAMrpcDefn* defn) {
  const bool returns = defn->returnIndex >= 0;
  // The return value has its own marker before the word call, so it is not counted among those in
  // the brackets. The order of the markers must be the one dRpcBindIndex answers.
  const int16_t markers = static_cast<int16_t>(defn->count() - (returns ? 1 : 0));
  std::string sql = std::string(returns ? "{?=call " : "{call ") + chars(defn->name());
  if (markers <= 0) {
    sql += "}";
  } else {
    sql += "(";
    for (int16_t i = 0; i < markers; ++i) sql += i + 1 < markers ? "?," : "?)}";
  }
  return sql;
}

bool tqfODBCStatementObj::dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) {
  // The call runs through the base with the escape text as its statement. The outputs are valid
  // only after it succeeded.
  if (!rpcCall(defn, eci, buildRpcCall(defn), true)) return false;
  // The driver wrote the outputs' lengths where it was given them, and
  // their texts into the held buffers.
  for (int16_t i = 1; i <= inputs.count() && static_cast<size_t>(i) <= mInLen.size(); ++i) {
    DAMParam* p = inputs.getParam(i);
    if (!p || !p->getParamLenBuffer()) continue;
    heldText& held = mInText[static_cast<size_t>(i - 1)];
    // The driver wrote into mInLen, while the base reads the parameter's own length buffer, so the
    // lengths are copied over with null as -1. Texts are converted on the way, which changes their
    // length, so the converted length is the one stored.
    SQLLEN n = mInLen[static_cast<size_t>(i - 1)];
    if (p->direction != 1 && !held.bytes.empty()) n = outputText(p, held, n);
    p->getParamLenBuffer()[0] = n == SQL_NULL_DATA ? -1 : static_cast<int32_t>(n);
  }
  return storeRpcOutputParameters(defn, eci) || (setError(-81), false);
}

// ---------------------------------------------------------------- the entry

constexpr ECOproperty prop(int32_t id, int32_t type, bool readOnly) {
  // The resource number of a property equals its id, and the flag 1024 marks one that can only be
  // read.
  return {id, id, type, readOnly ? 1024 : 0, 0, 0, 0};
}

struct sessionprops {
  // The 27 common properties followed by this module's 15. The total of 42 is repeated in kTables,
  // so adding a property means changing the size, the loop below and that number.
  ECOproperty ODBCObjProps[42];
  sessionprops() {
    for (int i = 0; i < 27; ++i) ODBCObjProps[i] = kDAMSessionProps[i];
    const ECOproperty mine[] = {
        prop(kPropDbms, 21, true),          prop(kPropDbmsVer, 21, true),    prop(kPropDriver, 21, true),
        prop(kPropDriverVer, 21, true),     prop(kPropOdbcVer, 21, true),    prop(kPropLoginTimeout, 26, false),
        prop(kPropQueryTimeout, 26, false), prop(kPropFileDsn, 22, false),   prop(kPropAlwaysFalse, 22, true),
        prop(kPropQualifiers, 22, false),   prop(kPropExtra, 21, false),     prop(kPropApp, 21, false),
        prop(kPropSendApp, 22, false),      prop(kPropYesNo, 26, false),     prop(kPropProcedures, 22, true)};
    for (int i = 0; i < 15; ++i) ODBCObjProps[27 + i] = mine[i];
  }
};
const sessionprops kSessionProps;

tqfDAMbaseObj* makesession(EXTCompInfo* eci) { return new tqfODBCDAMObj(eci); }

// The session has the common methods alone; the statement the common
// methods and properties.
const ECOmethodEvent* const ODBCObjFuncs = kDAMSessionFuncs;
// The counts for these tables are given in kTables through methodCount and propCount, as a bare
// pointer does not carry its length. They must match the common tables.
const ECOmethodEvent* const ODBCStatFuncs = kDAMStatementFuncs;
const ECOproperty* const ODBCStatProps = kDAMStatementProps;

// Everything the shared entry code needs to serve this module: the object ids, the tables with
// their lengths and the function that makes a session. Statements are not made here but by the
// session, in dNewStatement.
const DAMtables kTables = {kSessionId, kStatementId, ODBCObjects, kSessionProps.ODBCObjProps, 42, ODBCObjFuncs, 16,
                           ODBCStatProps, tqfODBCStatementObj::propCount(), ODBCStatFuncs,
                           tqfODBCStatementObj::methodCount(), &makesession};

}  // namespace

ZEMRA_EXPORT intptr_t ODBCObjProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  EXTCompInfo* eci) {
  // The library's description is answered here, after the callbacks are set up for this caller.
  // Every other message goes to the shared entry procedure, which works from kTables.
  if (message == kCompLibraryInfo) {
    ECOsetupCallbacks(window, eci);
    return ECOreturnCompInfo(gInstLib, eci, 1000, 0);
  }
  return DAMentryProc(kTables, window, message, wParam, lParam, eci);
}
