#pragma once
// The old-style ODBC module: an SQL external in a bundle, entered through
// "sqlmain" by the SQL channels of methods, that reaches ODBC data sources
// through the ODBC 2 calls of the iODBC driver manager. This header holds
// what its three parts share: the load's record, the connection (shared by
// every channel opened on it) and the channel, the host's type codes, and
// the helpers each part offers the others. entry.cpp holds the entry,
// logon, transactions, session commands and errors; statement.cpp
// statements, binding, describing and fetching; catalogue.cpp the
// catalogue lists and the procedure commands.
//
// Every record belongs to the module; the host keeps the load's record in
// its call block's word and a channel's record in the channel's context
// word. Channels of one connection form a doubly linked chain in the order
// they were opened; the connection lives from its first channel's opening
// to its last one's closing.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdk/sqlext.h"
#include "sdk/xcomp.h"

namespace odbcclassic {

// --- answers of the entry ---
inline constexpr int32_t kDone = 0, kInfo = 1, kFailed = -1, kNoMemory = -3, kNoMoreRows = -5, kUnknownCommand = -8;

// --- the host's type codes (message string numbers) ---
enum : int32_t {
  kCodeNullable = 8756, kCodeNotNullable = 8757, kCodeChar = 8760, kCodeDecimal = 8762, kCodeBit = 8763,
  kCodeDate = 8764, kCodeTime = 8765, kCodeBinary = 8768, kCodeDateTime = 8769, kCodeUnknown = 8772,
  kCodeTinyInt = 8774, kCodeSmallInt = 8775, kCodeInteger = 8776, kCodeFloat = 8777,
};

// --- bind kinds: how a value travels between the host and ODBC (the host's
// C types of sdk/sqlext.h keep the same numbers) ---
enum : int16_t {
  kBindChar = 1, kBindShort = 2, kBindLong = 3, kBindFloat = 4, kBindDouble = 5, kBindBit = 6, kBindTiny = 7,
  kBindBinary = 8, kBindDateTime = 9, kBindExtended = 10, kBindUnknown = 11, kBindTypeCode = 12, kBindDate = 13,
  kBindTime = 14,
};

// --- result kinds pending on a channel ---
enum : int16_t {
  kPendNone = 0, kPendResult = 1, kPendTables = 2, kPendColumns = 4, kPendUnique = 5, kPendNonUnique = 6,
  kPendAllKeys = 7,
};

// --- statement states of a channel ---
enum : int16_t { kStateNone = 0, kStatePrepared = 1, kStateExecuted = 2, kStateDirect = 3, kStateFailed = 4 };

// --- session modes ---
enum : int16_t { kModeManual = 0, kModeModule = 1, kModeDriver = 2 };

// --- driver kinds with rules of their own (by the driver's name) ---
enum : int16_t {
  kKindSqlServer = 2, kKindCharLengths = 4, kKindSmallInts = 5, kKindCharSizes = 9, kKindSqlServer6 = 12,
  kKindSqlServer7 = 13, kKindMySql = 14, kKindUnsignedTiny = 15, kKindSqlServer8 = 16, kKindOther = 17,
};

// The largest error text a channel keeps, and the rows of one rowset.
inline constexpr size_t kErrorTextMax = 2048;
inline constexpr int32_t kMaxBatch = 100;
// Statements may name at most this many procedure parameters.
inline constexpr int kMaxProcParams = 255;

struct DamChannel;

// One load of the module (messages 21 to 22).
struct DamGlobal {
  SQLHENV env = SQL_NULL_HENV;
  std::set<DamChannel*> channels;            // every channel open on the load's connections
  mpxconvtable convtable = nullptr;          // the host's type table call-back, called after a logon
  const mpxcallbacks* callbacks = nullptr;   // the host's call-back table
  std::string appname;                       // at most 80 characters; shared by every session
};

// A connection's handles.
struct DamEnvRef {
  DamGlobal* global = nullptr;
  SQLHDBC dbc = SQL_NULL_HDBC;   // none while not allocated
};

// One row of the driver's type list (SQLGetTypeInfo).
struct srvtype {
  SQLSMALLINT sqltype = 0;
  std::string name;         // at most 80 characters, trailing blanks removed
  int32_t maxsize = 0;      // negative when the type takes no creation parameters
  bool isunsigned = false;
};

// One connection, shared by the channels opened on it.
struct DamConnection {
  DamEnvRef* env = nullptr;
  std::string session;              // the host's session name (at most 21 characters)
  bool loggedon = false;
  bool pendingwork = false;         // a statement without result columns ran since the last autocommit
  int32_t logintimeout = 0;         // seconds; 0 the driver's default
  int32_t querytimeout = 0;         // seconds; 0 none
  bool blockfetch = false;          // the driver has SQLExtendedFetch
  bool dataatexec = false;          // it has SQLParamData and SQLPutData
  int32_t idcase = SQL_IC_SENSITIVE;
  int32_t cbcommit = 0, cbrollback = 0;  // cursor behaviour at commit and rollback
  int16_t mode = kModeModule;
  std::string dbmsname, dbmsver, drivername, driverver, driverodbcver;  // empty when not answered
  int16_t driverkind = 0;
  SQLSMALLINT extendedtype = SQL_DOUBLE;  // the SQL type 80-bit numbers are bound as
  std::vector<srvtype> types;
  bool typesloaded = false;
  int32_t blobsize = 0;
  bool usefiledsn = false, useprogname = false, useprompt = true;
  int16_t trusted = -1;             // -1 left out of the connection string, 0 No, 1 Yes
  int32_t txncapable = 0;           // 0: the DBMS has no transactions
  // The default date: its parts fill the zero parts of bound dates.
  int16_t defyear = 1900, defmonth = 1, defday = 1, defhour = 0, defminute = 0, defsecond = 0;
  bool emptydateisnull = true;
};

// A column of the current result.
struct coldesc {
  std::string name;          // at most 128 bytes
  int16_t number = 0;
  int32_t code = 0;          // the host's type code
  int32_t size = 0;
  int16_t digits = 0;
  int16_t fieldtype = 0, subtype = 0;
  int16_t nullable = 0;
  SQLSMALLINT sqltype = 0;   // SQL_VARCHAR kept as SQL_CHAR; SQL_BIGINT's size one more
  int16_t bindkind = 0;
};

// A bind variable's entry: converted values, the length word ODBC reads, and
// the data address last bound (a repeated execution binds only what moved).
struct bindentry {
  alignas(8) uint8_t value[16] = {};
  SQLLEN length = 0;
  const void* bound = nullptr;
  std::vector<uint8_t> text;  // a text value as the driver takes it (UTF-8)
};

// The result descriptor the host is given, and the buffers it points into.
struct resultset {
  S_SQLDA da;
  std::vector<S_SQLVar> vars;
  std::vector<std::vector<uint8_t>> data;
  std::vector<std::vector<int32_t>> lengths;
  std::vector<std::vector<uint16_t>> nulls;
  std::vector<std::vector<int32_t>> chunks;
  std::vector<std::vector<SQLLEN>> odbclengths;  // what ODBC writes, copied into lengths
  std::vector<std::string> names;
  std::vector<SQLSMALLINT> odbctype;  // the C type bound, or the SQL type read column by column
  std::vector<bool> islong;           // read in chunks
  int32_t heldrows = 0;               // rows of the rowset fetched last
};

// An entry of a procedure call's parameter table.
struct procparam {
  int16_t fieldref = 0;
  SQLSMALLINT paramtype = 0;     // SQL_PARAM_INPUT 1, INPUT_OUTPUT 2, OUTPUT 4, SQL_RETURN_VALUE 5
  SQLSMALLINT ctype = 0, sqltype = 0;
  int32_t precision = 0;
  SQLLEN length = 0;             // also the length word ODBC reads and writes
  int16_t scale = 0;
  int16_t fieldtype = 0, fieldsub = 0;
  std::vector<uint8_t> buffer;
  bool isfield = false;
};

// One host SQL channel.
struct DamChannel {
  DamChannel* next = nullptr;
  DamChannel* prev = nullptr;
  DamConnection* conn = nullptr;
  DamEnvRef* env = nullptr;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  int16_t pending = kPendNone;
  int32_t columns = 0;       // -1 while not described
  int32_t rowcount = 0;      // the last execution's SQLRowCount
  int16_t state = kStateNone;
  // Statement text and splitting.
  std::string buffer;        // the statement being prepared or run
  std::string rest;          // the text after it, for the next pass
  std::string whole;         // the whole text of the last prepare
  int32_t splits = 0;        // statements split off so far
  int32_t markers = 0;       // bind markers of the current statement
  int32_t firstbind = 0;     // index of its first bind variable
  bool more = false;         // more statements pending
  bool newtext = true;
  bool direct = false;       // the statement is executed directly (a definition)
  bool freshprepare = false; // no execution since the prepare
  int32_t batch = 1;         // rows per fetch; negative while a result is read column by column
  std::vector<bindentry> binds;
  std::vector<coldesc> cols;
  std::unique_ptr<resultset> result;
  int32_t maxbinary = 0;     // the largest binary parameter
  // Error state.
  bool haserror = false;
  int32_t nativecode = 0;
  std::string errortext;
  bool dynamic = false;      // the dynamic cursor is on
  std::vector<procparam> params;
  bool useexecdirect = false;
  std::string defaultdb;     // at most 82 characters
  bool usequalifiers = false;
};

inline bool loggedOn(const DamChannel& ch) { return ch.conn && ch.conn->loggedon; }
inline bool ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
inline SQLHENV envof(const DamChannel& ch) { return ch.env && ch.env->global ? ch.env->global->env : SQL_NULL_HENV; }
inline SQLHDBC dbcof(const DamChannel& ch) { return ch.env ? ch.env->dbc : SQL_NULL_HDBC; }
inline SQLCHAR* sqlchars(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// --- entry.cpp ---
// The error text becomes "[ODBCDAM]" and the text, the native code code.
void reportError(DamChannel& ch, int32_t code, const std::string& text);
// Collects the driver's diagnostics into the channel's error state: 0 when
// every record was taken, 1 when it stopped at the length limit or an empty
// message.
int srvGetError(DamChannel* ch);
int32_t DoCommit(DamChannel& ch);
int32_t DoRollback(DamChannel& ch);
int32_t DoAutoCommit(DamChannel& ch);
int32_t DoLogoff(DamChannel& ch);
// Every channel of the connection, this one and those before it first.
template <class F>
void eachChannel(DamChannel& ch, F f) {
  for (DamChannel* c = &ch; c; c = c->prev) f(*c);
  for (DamChannel* c = ch.next; c; c = c->next) f(*c);
}
// The version text of message 9.
std::string versionText();
// Text helpers: a decimal number of a text, skipping blanks and taking a
// sign (found: a digit was read); a text of digits only (empty 0, else -1);
// a text without its trailing blanks and tabs.
int32_t String2Int(const char* text, bool& found);
int32_t UnsignedAtoi(const std::string& text);
bool stripTrailing(std::string& text);
bool startsNoCase(const std::string& text, const char* prefix);

// --- statement.cpp ---
bool ensureStmt(DamChannel& ch);
void srvRelease(DamChannel& ch);
void ClearCursor(DamChannel& ch, int16_t state);
void freeStmt(DamChannel& ch);
void freeResult(DamChannel& ch);
int32_t DoClearChannel(DamChannel& ch);
int32_t getColDescs(DamChannel& ch);
void LoadSrvTypes(DamChannel& ch);
int32_t DoPrepareChannel(DamChannel& ch, const mpxprepare& rec);
int32_t DoExec(DamChannel& ch, S_SQLDA* binds);
int32_t DoDescribe(DamChannel& ch, mpxdescribe& rec);
int32_t DoFetch(DamChannel& ch, const mpxfetch& rec);
int32_t DoBatchSize(DamChannel& ch, const int32_t* size);
int32_t DoResultNames(DamChannel& ch, mpxoneresult result);
int32_t DoTypeName(DamChannel* ch, mpxtypetext& rec);
int32_t DoBindText(mpxtextrequest& rec);
int32_t DoTypeConv(DamChannel& ch, mpxalign& rec);
// A text of the host's (a statement, a name) as the driver takes it: UTF-8.
std::string driverText(const std::string& host);
// The driver's UTF-8 text (a name it lists) made the host's characters.
void hostText(std::string& text);
// A result of n columns, each of rows rows; attach points column i's
// variable at its buffers (its element size set first) and names it.
std::unique_ptr<resultset> newResult(size_t n, int32_t rows);
void attach(resultset& rs, size_t i, const std::string& name);
// The host field type, subtype, type code and bind kind of an ODBC SQL
// type; false when the module has no mapping for it.
bool getTypes(const DamChannel& ch, SQLSMALLINT sqltype, int16_t digits, coldesc& out);
// The host's date record of an ODBC timestamp, date or time.
void toDatestamp(const SQL_TIMESTAMP_STRUCT& ts, bool hasdate, bool hastime, datestamptype& out);

// --- catalogue.cpp ---
int32_t DoTables(DamChannel& ch, bool views);
int32_t DoColumns(DamChannel& ch, const char* table);
int32_t DoKeys(DamChannel& ch, const mpxkeys& rec);
int32_t DescribeCatalogue(DamChannel& ch, mpxdescribe& rec);
int32_t FetchCatalogue(DamChannel& ch);
// The procedure commands of message 18 (keyword RPC, RPCPROCS, RPCSUPPORT
// or RPCDBMS) with the text after the keyword.
int32_t DoProcedureCommand(DamChannel& ch, const std::string& keyword, const std::string& argument);

}  // namespace odbcclassic
