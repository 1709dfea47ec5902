#pragma once
// The JDBC database access module: a session and statements that reach a
// database only through named calls of one Java object ("JdbcDamObj", in
// the module's archive xcomp/jdbcdam.jar) over the program's Java bridge,
// the server's data types read from the driver at logon, and the matching
// of the program's data types to them.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "sdk/damentry.h"
#include "sdk/zemrasdk.h"

// JDBC SQL type codes (java.sql.Types).
enum : int16_t {
  kJdbcBit = -7, kJdbcTinyint = -6, kJdbcBigint = -5, kJdbcLongVarBinary = -4, kJdbcVarBinary = -3,
  kJdbcBinary = -2, kJdbcLongVarChar = -1, kJdbcNull = 0, kJdbcChar = 1, kJdbcNumeric = 2, kJdbcDecimal = 3,
  kJdbcInteger = 4, kJdbcSmallint = 5, kJdbcFloat = 6, kJdbcReal = 7, kJdbcDouble = 8, kJdbcVarChar = 12,
  kJdbcDate = 91, kJdbcTime = 92, kJdbcTimestamp = 93, kJdbcOther = 1111, kJdbcJavaObject = 2000,
  kJdbcDistinct = 2001, kJdbcStruct = 2002, kJdbcArray = 2003, kJdbcBlob = 2004, kJdbcClob = 2005, kJdbcRef = 2006,
};

// The program's sequence type (between date and number).
inline constexpr int32_t kHostTypeSequence = 24;

// Whether a column of the type has a length worth reporting.
bool jdbcNeedsLength(int32_t sqlType);

enum eJDBCUSigned : int32_t { kJdbcSigned = 0, kJdbcUnsigned = 1, kJdbcSignUnknown = 2 };

// One data type the driver reported; records of one type code chain in the
// driver's order.
class JDBCTypeInfo : public genList {
 public:
  virtual ~JDBCTypeInfo() = default;
  int16_t getType() const { return mType; }
  void setType(int16_t t) { mType = t; }
  void getName(str255& n) const { n = mName; }
  void setName(const str255& n) { mName = n; }
  int32_t getPrecision() const { return mPrecision; }
  void setPrecision(int32_t p) { mPrecision = p; }
  eJDBCUSigned getUnsigned() const { return mUnsigned; }
  void setUnsigned(eJDBCUSigned u) { mUnsigned = u; }
  uint8_t getCreateParams() const { return mCreateParams; }
  void setCreateParams(uint8_t c) { mCreateParams = c; }
  JDBCTypeInfo* next() const { return static_cast<JDBCTypeInfo*>(getNext()); }

 private:
  int16_t mType = 0;
  str255 mName;
  int32_t mPrecision = 0;
  eJDBCUSigned mUnsigned = kJdbcSignUnknown;
  uint8_t mCreateParams = 0;
};

// The driver's types, one chain per distinct type code.
class JDBCTypeMap {
 public:
  static constexpr int kMaxCodes = 32;
  JDBCTypeMap() = default;
  ~JDBCTypeMap() { clearTypes(); }
  JDBCTypeMap(const JDBCTypeMap&) = delete;
  JDBCTypeMap& operator=(const JDBCTypeMap&) = delete;
  // Takes the record; false (the record left to the caller) when it would
  // be a code beyond the map's room.
  bool addType(JDBCTypeInfo* t);
  JDBCTypeInfo* getType(int code) const;
  void clearTypes();
  int32_t count() const { return mCount; }

 private:
  JDBCTypeInfo* mTypes[kMaxCodes] = {};
  int32_t mCount = 0;
};

class JDBCDAMTypeTable : public DAMTypeTable {};

// What getIdealType decides for a program data type.
enum eJDBCDecisionType : int32_t {
  kDecideBoolean = 0, kDecideOther = 1, kDecideCharacter = 2, kDecideShortInt = 3, kDecideInteger = 4,
  kDecideNumber = 5, kDecideFloat = 6, kDecideBinary = 7, kDecideDate = 8, kDecideTime = 9, kDecideDateTime = 10,
};
inline constexpr int kDecisions = 11;

// The argument list of one Java call: rows of a value and its type name.
class jdbcargs {
 public:
  jdbcargs();
  jdbcargs& text(const strxxx& s);
  jdbcargs& text(const uint8_t* s, int32_t length);
  jdbcargs& integer(int32_t n);
  jdbcargs& boolean(bool b);
  // The value itself, with one of the typed names of a bound parameter.
  jdbcargs& value(EXTfldval& v, const char* typeName);
  // The values added next go in before argument n, in order (at the end
  // again for n < 1).
  jdbcargs& before(int32_t n) {
    mAt = n;
    return *this;
  }
  EXTqlist* list() { return mList; }
  // No arguments, the list kept for the next call.
  void empty() {
    mList->empty();
    mAt = 0;
  }

 private:
  void add(EXTfldval& v, const char* typeName);
  EXTqlist* mList;
  EXTfldval mHolder;  // owns the list
  int32_t mAt = 0;    // where the next value goes (0: at the end)
};

// One call of a Java object's method (args and reply may be null); the
// status, negative when the call failed.
int32_t jdbcCall(intptr_t session, intptr_t object, const char* method, jdbcargs* args, EXTfldval* reply);
// A call whose reply is a boolean: true when the status is at least
// minStatus and the reply is true.
bool jdbcCallTrue(intptr_t session, intptr_t object, const char* method, jdbcargs* args, int32_t minStatus);

// The 4 bytes at p as a signed number, low byte first (the byte order of
// the Java object's replies).
int32_t jdbcInt32(const uint8_t* p);

// A reply of rows: a list of one block of bytes laid out by columns, as
// the Java object's fetch writes it (its Block says how), read in place,
// and the lists of the columns whose values came as objects.
class jdbcblock {
 public:
  jdbcblock() = default;
  ~jdbcblock() { release(); }
  jdbcblock(const jdbcblock&) = delete;
  jdbcblock& operator=(const jdbcblock&) = delete;
  // Takes the reply's bytes; false when they are no whole block.
  bool take(EXTfldval& reply);
  void release();
  int32_t rows() const { return mRows; }
  int16_t columns() const { return static_cast<int16_t>(mColumns.size()); }
  // The value of column col (1-based) in data row row; false outside.
  bool cell(int16_t col, int32_t row, EXTfldval& out) const;
  // Column col's rows from data row first on as typed arrays, and the
  // type and subtype cell gives its values; false for a column whose
  // values are not integers, doubles or texts of one kind.
  bool rawColumn(int16_t col, int32_t first, EXTlistColumn& out, int32_t& type, int16_t& subtype) const;

 private:
  struct column {
    uint8_t kind = 0;
    uint8_t dateKind = 0;
    size_t nulls = 0;                // a byte per row, 1 for a null
    size_t values = 0;               // fixed-size values, or the first value's bytes
    std::vector<uint32_t> starts;    // where each row's value starts, for values of varying size
    std::vector<uint32_t> lengths;   // each row's length, for text and binary
    EXTqlist* objects = nullptr;     // the values, for a column of objects
  };
  bool readColumn(size_t& at, column& c);
  // The block's bytes, read where the reply's value holds them; mCopy
  // holds them only for a program that cannot lend them.
  std::span<const uint8_t> mBytes;
  std::vector<uint8_t> mCopy;
  std::vector<column> mColumns;
  EXTfldval mValue;
  EXTfldval mBlockValue;  // the reply's block of bytes, which mBytes views
  std::vector<std::unique_ptr<EXTfldval>> mObjectValues;  // each column of objects' list, held
  int32_t mRows = 0;
};

class tqfJDBCStatementObj;

class tqfJDBCDAMObj : public tqfDAMbaseObj {
 public:
  explicit tqfJDBCDAMObj(EXTCompInfo* eci);
  ~tqfJDBCDAMObj() override;

  int32_t dGetStatementId() override;
  bool dSetBindMarker() override;
  uint8_t dLogon(str255& host, str255& user, str255& password) override;
  bool dLogoff() override;
  tqfDAMStatementObj* dNewStatement() override;
  bool dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) override;
  DAMTypeTable* dGetTypeTable() override { return &mTypeTable; }
  bool dSetTranMode(eTranMode mode) override;
  int32_t dGetCommitMode() override { return mCommitMode; }
  int32_t dGetRollbackMode() override { return mRollbackMode; }
  bool dUsesAutoBegin() override { return true; }
  bool dCommit() override;
  bool dRollback() override;
  bool dBegin() override { return false; }
  void dClearNativeError() override;
  int32_t dGetNativeError(int32_t& code, EXTfldval& text) override;
  bool dAllowsDirectExec() override { return false; }
  bool dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returnsValue) override;
  bool dPropertyCanAssign(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) override;
  bool dSetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) override;
  bool dGetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci, EXTfldval& value) override;
  bool dGetVersion(str255& text) override;
  bool dGetApiVersion(str255& text) override;
  virtual int32_t dSetEnv(uint8_t*, int32_t, uint8_t*, int32_t) { return 0; }

  // --- what the statements use ---
  // One call of the session's Java object (status: negative failed).
  int32_t call(const char* method, jdbcargs* args, EXTfldval* reply);
  // A call whose reply is a boolean: true when the status is at least
  // minStatus and the reply is true.
  bool callTrue(const char* method, jdbcargs* args, int32_t minStatus = 0);
  const JDBCTypeMap& getTypes() const { return mTypeMap; }
  eJDBCDecisionType getIdealType(int32_t type, int16_t subtype, int32_t length, int32_t& outLength,
                                 int16_t& outScale) const;
  JDBCTypeInfo* matchJDBCType(int32_t decision, int32_t& length, int16_t& scale);
  int32_t getQueryTimeOut() const { return mQueryTimeout; }
  intptr_t javaSession() const { return mJavaSession; }
  intptr_t javaObject() const { return mJavaObject; }
  bool driverIs(const char* part) const;
  // The native error of a Java object's last failure: 1 when both calls
  // answered, else 0.
  static int32_t nativeError(intptr_t session, intptr_t object, int32_t& code, EXTfldval& text);
  // Automatic mode commits a statement that answers no rows right after
  // its execution; the execution's own call does that commit and the
  // answer is kept here for the base's commit that follows, which then
  // makes no call of its own.
  enum class foldedcommit { none, committed, failed };
  void setFoldedCommit(foldedcommit c) { mFolded = c; }

 private:
  bool loadJDBCTypes();
  JDBCTypeInfo* newType(const jdbcblock& block, int32_t row);
  bool archivePath(str255& path);
  JDBCTypeInfo* sized(int16_t code, int32_t& length, int16_t scale, bool headOnly = false);
  void readVersion(const char* method, str255& into);

  JDBCDAMTypeTable mTypeTable;
  JDBCTypeMap mTypeMap;
  JDBCTypeInfo* mMatched[kDecisions] = {};
  str255 mDbmsName, mDbmsVersion, mDriverClass, mDriverVersion;
  int32_t mCommitMode = 2, mRollbackMode = 2;
  int32_t mLoginTimeout = 15, mQueryTimeout = 100;
  EXTfldval mExtra;
  intptr_t mJavaSession = 0, mJavaObject = 0;
  foldedcommit mFolded = foldedcommit::none;
};

class tqfJDBCStatementObj : public tqfDAMStatementObj {
 public:
  static constexpr int16_t kDefaultBatchRows = 17;
  tqfJDBCStatementObj(intptr_t javaSession, intptr_t javaObject);
  ~tqfJDBCStatementObj() override;
  static int16_t methodCount() { return 15; }
  static int16_t propCount() { return 20; }

  bool dPrepare(uint8_t* sql, int32_t length) override;
  bool dExecute() override;
  bool dExecDirect(uint8_t*, int32_t) override { return false; }
  bool dDescribeParam(int16_t column, DAMParam* param) override;
  bool dSetResults() override;
  bool dBindColumn(int16_t, DAMParam*) override { return true; }
  int32_t dFetch() override;
  int32_t dFetchRows(int32_t want, int32_t& placed) override;
  bool dCanAddRow() override;
  bool dMoreResults() override { return false; }
  bool dConvertParam(DAMParam*, int32_t) override { return true; }
  bool dClearStatement() override;
  bool dDropStatement() override { return true; }
  bool dCloseStatement() override { return true; }
  bool dClearParams(DAMData*) override { return true; }
  bool dTables(int32_t kind, str255& owner) override;
  bool dColumns(str255& table) override;
  bool dIndexes(str255& table, int32_t kind) override;
  bool dTablesGetOwner(EXTfldval& c) override { return cellOf(2, c); }
  bool dTablesGetTableName(EXTfldval& c) override { return cellOf(3, c); }
  bool dTablesGetTableType(EXTfldval& c) override;
  bool dTablesGetDescription(EXTfldval& c) override { return cellOf(5, c, true); }
  bool dColumnsGetDatabaseOrCatalog(EXTfldval& c) override { return cellOf(1, c); }
  bool dColumnsGetOwner(EXTfldval& c) override { return cellOf(2, c); }
  bool dColumnsGetColumnName(EXTfldval& c) override { return cellOf(4, c); }
  bool dColumnsGetZemraDataTypeText(EXTfldval& c) override;
  bool dColumnsGetZemraDataType(EXTfldval& c) override;
  bool dColumnsGetZemraDataSubType(EXTfldval& c) override;
  bool dColumnsGetSqlDataType(EXTfldval& c) override { return cellOf(6, c); }
  bool dColumnsGetLength(EXTfldval& c) override;
  bool dColumnsGetScale(EXTfldval& c) override;
  bool dColumnsGetNull(EXTfldval& c) override;
  bool dColumnsGetIndex(EXTfldval& c) override;
  bool dColumnsGetPrimaryKey(EXTfldval& c) override;
  bool dColumnsGetDescription(EXTfldval& c) override { return cellOf(12, c, true); }
  bool dIndexesGetDatabaseOrCatalog(EXTfldval& c) override { return cellOf(1, c); }
  bool dIndexesGetOwner(EXTfldval& c) override { return cellOf(2, c); }
  bool dIndexesGetColumnName(EXTfldval& c) override { return cellOf(9, c); }
  bool dIndexesGetIndexName(EXTfldval& c) override { return cellOf(6, c); }
  bool dIndexesGetUnique(EXTfldval& c) override;
  bool dIndexesGetColumnPosition(EXTfldval& c) override { return cellOf(8, c, true); }
  bool dMetaDataGetSqlDataTypeText(int32_t type, str255& text) override;
  bool dGetColumnInfoForResults(DAMParam* param, str255& sqlType, int32_t& length) override;
  bool dProcessPrepareParams(DAMData* data) override;
  bool dProcessExecuteParams(DAMData* data) override;
  bool dBindParameter(DAMParam* param, int16_t position) override;
  bool dSetInputBufferValue(DAMParam*) override { return true; }
  bool dSendParameter(DAMParam*, int16_t) override { return true; }
  bool dProcessOutputColumns(DAMData* data) override;
  int32_t dGetNextChunk(DAMParam*, int16_t) override { return 0; }
  void dClearNativeError() override {}
  int32_t dGetNativeError(int32_t& code, EXTfldval& text) override;
  bool dMethodCall(EXTCompInfo*, EXTfldval&, uint8_t& returnsValue) override { return returnsValue = 0, false; }
  bool dPropertyCanAssign(uint32_t id, uintptr_t, EXTCompInfo*) override { return id == 10023 || id == 10024; }
  bool dSetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) override;
  bool dGetProperty(uint32_t, uintptr_t, EXTCompInfo*, EXTfldval&) override { return false; }
  bool dProcessInlines(DAMData*) override { return true; }
  bool dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) override;
  // The catalogue of procedures and their parameters.
  bool dRpcProcedures(str255& owner) override;
  bool dRpcParameters(str255& procedure) override;
  bool dRpcProceduresGetDatabaseOrCatalog(EXTfldval& c) override { return cellOf(1, c); }
  bool dRpcProceduresGetOwner(EXTfldval& c) override { return cellOf(2, c); }
  bool dRpcProceduresGetProcedureName(EXTfldval& c) override { return cellOf(3, c); }
  bool dRpcParametersGetZemraDataTypeText(EXTfldval& c) override;
  bool dRpcParametersGetDatabaseOrCatalog(EXTfldval& c) override { return cellOf(1, c); }
  bool dRpcParametersGetOwner(EXTfldval& c) override { return cellOf(2, c); }
  bool dRpcParametersGetParameterName(EXTfldval& c) override { return cellOf(4, c); }
  bool dRpcParametersGetSqlDataType(EXTfldval& c) override { return cellOf(7, c); }
  bool dRpcParametersGetLength(EXTfldval& c) override;
  bool dRpcParametersGetScale(EXTfldval& c) override;
  bool dRpcParametersGetPassType(EXTfldval& c) override;
  bool dRpcParametersGetZemraDataType(EXTfldval& c) override { return c.setLong(mRowDataType), true; }
  bool dRpcParametersGetZemraDataSubType(EXTfldval& c) override { return c.setLong(mRowSubtype), true; }
  static int16_t dRpcBindIndex(const DAMrpcDefn* defn, int16_t index);
  static void buildRpcCall(const DAMrpcDefn* defn, str255& text);

  // What the tests and benchmarks read.
  int32_t statementId() const { return mStatementId; }
  int32_t fetchCalls() const { return mFetchCalls; }

 private:
  tqfJDBCDAMObj* session() const { return static_cast<tqfJDBCDAMObj*>(getSession()); }
  // The session's type map; null without a session.
  const JDBCTypeMap* getSessionTypes() const { return session() ? &session()->getTypes() : nullptr; }
  // The call text prepared as a procedure call, the statement id taken
  // from the reply.
  bool prepareRPC(const str255& text);
  int32_t call(const char* method, jdbcargs* args, EXTfldval* reply);
  bool callTrue(const char* method, jdbcargs* args);
  // A call that hands out a statement id: true when it is 0 or more.
  bool callForId(const char* method, jdbcargs& args);
  bool cellOf(int16_t col, EXTfldval& out, bool nextRow = false);
  void nextRow();
  void resetFetch();
  bool rowTypes();
  bool cacheResultSet();
  bool registerOutputVars(DAMrpcDefn* defn, DAMData& params);
  bool storeRpcOutputParameters(DAMrpcDefn* defn, DAMData& params, EXTCompInfo* eci);
  bool readPrimaryKeys(jdbcargs& args);
  void dropPrimaryKeys();
  // The row's type text from its size column (columns and parameters).
  bool rowTypeText(int16_t sizeColumn, EXTfldval& c);

  uint8_t mCatalogueFlags = 0;
  int16_t mRowSqlType = 0;
  int32_t mRowDataType = 0;
  int16_t mRowSubtype = 0;
  EXTqlist* mPrimaryKeys = nullptr;
  intptr_t mJavaSession, mJavaObject;
  int32_t mStatementId = 1;
  jdbcblock mBlock;
  EXTqlist* mCached = nullptr;
  uint8_t mRowsCached = 0;
  int32_t mRowIndex = kDefaultBatchRows + 1;
  int32_t mRowsLeft = 0;
  uint8_t mLargeObjects = 0;
  int32_t mCatRow = 0;  // the data row a catalogue row is built from
  EXTfldval mCachedHolder;  // owns the cached rows' list
  int32_t mFetchCalls = 0;
  // The column types of the list the last block rows went into, by list:
  // the base's types are read only inside a fetch, and the rows a result
  // is cached into are placed outside one.
  const EXTqlist* mTypedList = nullptr;
  std::vector<std::pair<int32_t, int16_t>> mBlockListTypes;
  // The parameters bound since the last execution, sent with the next one
  // (server type, position and value each): none until the first.
  std::unique_ptr<jdbcargs> mBinds;
  std::unique_ptr<jdbcargs> mSpareArgs;  // an execution's list, emptied for the next
  std::unique_ptr<jdbcargs> newArgs();
  // Empties a call's list and keeps it for the next newArgs.
  void keepArgs(std::unique_ptr<jdbcargs> args);
  // What the last execution answered of its results, until the next call.
  bool mCountsKnown = false;
  int32_t mExecColumns = 0, mExecRows = 0;
  std::unique_ptr<EXTfldval> mSpare;  // the value of a fetched cell the list could not hand out
  // The values of the block rows a fetch places, made here and appended to
  // the list at once.
  std::vector<std::unique_ptr<EXTfldval>> mLine;
  std::vector<fldval*> mLineCells;
  // Reads cell k of block row row into v, as the fetch list's column k
  // takes it.
  void readCell(int16_t k, int32_t row, EXTfldval& v);
  // Places the next n rows of the block in the list at once; answers the
  // rows placed, fewer than n when the list took no more. The rows placed
  // are used up.
  int32_t appendBlockRows(EXTqlist* list, int32_t n);
  // The first of them placed straight from the block's columns, when each
  // column holds values its list column takes as they are; the rows
  // placed, used up.
  int32_t appendRawRows(EXTqlist* list, int32_t n);
  std::vector<EXTlistColumn> mRawColumns;
  // Reads the fetch list's column types when the list or the block's
  // columns changed since.
  void typeColumns(const EXTqlist* list);
};

// What a JDBC SQL type becomes in the program: buffer type, subtype,
// field length and C type, on param.
void jdbc2Param(const tqfJDBCDAMObj* session, DAMParam* param, int32_t sqlType, int32_t length, int32_t scale);
