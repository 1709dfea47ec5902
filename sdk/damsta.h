#pragma once
// The statement object every database access module derives its own from,
// with the bind variables and result columns it moves values through: SQL
// text with bind markers prepared, executed directly or as prepared,
// results described and fetched into lists, rows, variables and files,
// catalogue queries, clearing and closing, and the statement's own error
// state, properties and methods.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sdk/dambase.h"

// One bind variable or result column, with its buffers.
class DAMParam {
 public:
  explicit DAMParam(tqfDAMStatementObj* statement) : mStatement(statement) {}
  ~DAMParam();
  DAMParam(const DAMParam&) = delete;
  DAMParam& operator=(const DAMParam&) = delete;
  void reset();

  eSendType sendType = kSendAsIs;
  eBindType bindType = kBindNone;
  int32_t direction = 1;
  uint8_t flags = 0;  // 1 chunked, 2 nullable
  int32_t fieldLength = 0;
  int32_t bufferType = kExtTypeCharacter;
  int16_t bufferSubtype = 0;
  int16_t bufferScale = 0;
  eCType ctype = kCChar;
  int32_t bufferLength = 0;
  str255 name;
  int32_t serverType = 0, serverPrecision = 0;
  int16_t serverScale = 0;
  int32_t offset = 0;
  uint8_t damStorage[16] = {};

  bool chunked() const { return flags & 1; }
  void setNullable(bool on) { flags = static_cast<uint8_t>(on ? flags | 2 : flags & ~2); }
  bool nullable() const { return flags & 2; }
  // The program's value this parameter reads or writes (null: none).
  EXTfldval* getZemraRef() const { return mValue; }
  void setZemraRef(fldval* value);
  void clearZemraRef();
  bool setBuffers(int32_t rows);
  void clearBuffers();
  uint8_t* getParamBuffer() const { return mBuffer; }
  int32_t* getParamLenBuffer() const { return mLengths; }
  // The value of the parameter into its buffer (row 1). A value longer
  // than the buffer is kept whole in the chunk handle, its first chunk in
  // the buffer, and the parameter is marked chunked.
  bool setBufferValue(uint8_t toCharacter);
  // The whole of a value into the chunk handle and its first chunk into
  // the buffer (what setBufferValue does for text and binary data).
  bool setChunkData(const uint8_t* data, int32_t length);
  // Chunked sending: the next chunk of the chunk handle after the chunk
  // position into the buffer (character data mapped for the server).
  // 1 nothing to send (no value, or NULL), 0 more remains, 2 the last
  // chunk; -1 no buffer. The position goes back to 0 after the last.
  int32_t readNextChunk(int32_t& length);
  // Chunked reading: appends the buffer's bytes (row 1's length) to the
  // chunk handle, making an owned one for the first chunk.
  bool writeNextChunk();
  // Hands the collected chunks to the parameter's value as data of the
  // buffer type and subtype, and forgets them.
  bool setFldChunkHandle();
  void clearChunkHandle();
  // The chunk handle: 32-bit capacity, 32-bit used length, then the bytes.
  uint8_t* getChunkHandle() const { return mChunk; }
  uint8_t* chunkData() const { return mChunk ? mChunk + kChunkHeader : nullptr; }
  int32_t chunkLength() const;
  int32_t getChunkPosition() const { return mChunkPosition; }
  // Shortens the collected chunks (never lengthens them).
  void setChunkLength(int32_t n);
  void setChunk(bool on) { flags = static_cast<uint8_t>(on ? flags | 1 : flags & ~1); }
  // Replaces the library's decimal and thousands separators in a number's
  // text by the session's.
  bool setSeparators(strxxx& text);
  // The element of a row as a program value.
  bool setFldVal(EXTfldval& value, int32_t row);
  bool setZemraVal(int32_t row, int32_t type, int16_t subtype);

 private:
  static constexpr int32_t kChunkHeader = 8;
  static constexpr int32_t kChunkGrowth = 100;
  bool growChunk(int32_t more);
  bool valueBytes(bool asCharacter);

  tqfDAMStatementObj* mStatement;
  EXTfldval* mValue = nullptr;
  uint8_t* mBuffer = nullptr;
  int32_t* mLengths = nullptr;
  uint8_t* mChunk = nullptr;
  int32_t mChunkPosition = 0;
  uint8_t mOwnsChunk = 0;
};

// A parameter set.
class DAMData {
 public:
  DAMData() = default;
  ~DAMData() { dropParams(); }
  DAMData(const DAMData&) = delete;
  DAMData& operator=(const DAMData&) = delete;
  // 1-based; null outside 1 to count.
  DAMParam* getParam(int16_t n) const { return n >= 1 && n <= mCount ? mParams[n - 1] : nullptr; }
  bool setParams(int16_t count, tqfDAMStatementObj* statement);
  void dropParams();
  int16_t count() const { return mCount; }
  bool setBuffers(int32_t rows);
  bool doBind(eBindType t) const;
  bool doInline() const;
  bool doSend() const;
  int32_t rows = 1;

 private:
  int16_t mCount = 0;
  DAMParam** mParams = nullptr;
};

enum eStatementState : int32_t { kStaCleared = 0, kStaPrepared = 1, kStaExecuted = 2, kStaFetching = 3,
                                 kStaDirect = 4 };

// Id ranges of the statement's own methods and properties.
enum : int32_t {
  kStaPrepare = 9000, kStaExecute = 9001, kStaFetch = 9002, kStaClear = 9003, kStaFetchInto = 9004,
  kStaFetchToFile = 9005, kStaTables = 9100, kStaColumns = 9101, kStaIndexes = 9102, kStaResults = 9103,
  kStaRpcProcedures = 9104, kStaRpcParameters = 9105, kStaNextNativeError = 9110, kStaExecDirect = 9111,
  kStaRpc = 9120,
};
// Answers of a DAM's dGetNextChunk: more follows, the chunk failed, the
// last chunk is in the buffer.
enum : int32_t { kChunkMore = 0, kChunkFailed = 1, kChunkLast = 2 };
// Fetch results.
enum : int32_t { kFetchOk = 0, kFetchFinished = 1, kFetchError = 2, kFetchPlaced = 3 };

class tqfDAMStatementObj : public genList {
 public:
  tqfDAMStatementObj();
  virtual ~tqfDAMStatementObj();
  tqfDAMStatementObj(const tqfDAMStatementObj&) = delete;
  tqfDAMStatementObj& operator=(const tqfDAMStatementObj&) = delete;

  // --- what each DAM supplies ---
  virtual bool dPrepare(uint8_t* sql, int32_t length) = 0;
  virtual bool dExecute() = 0;
  virtual bool dExecDirect(uint8_t* sql, int32_t length) = 0;
  virtual bool dDescribeParam(int16_t column, DAMParam* param) = 0;
  virtual bool dSetResults() = 0;
  virtual bool dBindColumn(int16_t column, DAMParam* param) = 0;
  virtual int32_t dFetch() = 0;
  // Places up to want of the result's rows in the fetch list at once, a
  // module reading its rows in blocks taking as many of a block as want
  // allows, and sets placed to their number (0 to want). It answers as
  // dFetch does, whatever was placed before the answer counting: more may
  // follow (kFetchPlaced, or kFetchOk with rows buffered for the base),
  // the result ended (kFetchFinished) or a row failed (kFetchError). By
  // itself it is one dFetch, a placed row counting one. A module placing
  // more than one row a call leaves bufferedRows at 1 or less: the base
  // adds buffered rows from 2 on as the rows after a single placed one.
  virtual int32_t dFetchRows(int32_t want, int32_t& placed);
  virtual bool dCanAddRow() = 0;
  virtual bool dMoreResults() = 0;
  virtual bool dConvertParam(DAMParam* param, int32_t row) = 0;
  virtual bool dClearStatement() = 0;
  virtual bool dDropStatement() = 0;
  virtual bool dCloseStatement() = 0;
  virtual bool dClearParams(DAMData* data) = 0;
  virtual bool dTables(int32_t tableType, str255& owner) = 0;
  virtual bool dColumns(str255& table) = 0;
  virtual bool dIndexes(str255& table, int32_t indexType) = 0;
  virtual bool dTablesGetOwner(EXTfldval& cell) = 0;
  virtual bool dTablesGetTableName(EXTfldval& cell) = 0;
  virtual bool dTablesGetTableType(EXTfldval& cell) = 0;
  virtual bool dTablesGetDescription(EXTfldval& cell) = 0;
  virtual bool dTablesGetDamInfo(EXTfldval& cell);
  virtual bool dColumnsGetDatabaseOrCatalog(EXTfldval& cell) = 0;
  virtual bool dColumnsGetOwner(EXTfldval& cell) = 0;
  virtual bool dColumnsGetColumnName(EXTfldval& cell) = 0;
  virtual bool dColumnsGetZemraDataTypeText(EXTfldval& cell) = 0;
  virtual bool dColumnsGetZemraDataType(EXTfldval& cell) = 0;
  virtual bool dColumnsGetZemraDataSubType(EXTfldval& cell) = 0;
  virtual bool dColumnsGetSqlDataType(EXTfldval& cell) = 0;
  virtual bool dColumnsGetLength(EXTfldval& cell) = 0;
  virtual bool dColumnsGetScale(EXTfldval& cell) = 0;
  virtual bool dColumnsGetNull(EXTfldval& cell) = 0;
  virtual bool dColumnsGetIndex(EXTfldval& cell) = 0;
  virtual bool dColumnsGetPrimaryKey(EXTfldval& cell) = 0;
  virtual bool dColumnsGetDescription(EXTfldval& cell) = 0;
  virtual bool dColumnsGetDamInfo(EXTfldval& cell);
  virtual bool dIndexesGetDatabaseOrCatalog(EXTfldval& cell) = 0;
  virtual bool dIndexesGetOwner(EXTfldval& cell) = 0;
  virtual bool dIndexesGetColumnName(EXTfldval& cell) = 0;
  virtual bool dIndexesGetIndexName(EXTfldval& cell) = 0;
  virtual bool dIndexesGetUnique(EXTfldval& cell) = 0;
  virtual bool dIndexesGetColumnPosition(EXTfldval& cell) = 0;
  virtual bool dIndexesGetDamInfo(EXTfldval& cell);
  // Remote procedures and their parameters, as a module offers them
  // (statement methods 9104 and 9105; a module without them answers false
  // and the method fails with -124 or -125):
  // - dRpcProcedures(owner) / dRpcParameters(procedure) start the query
  //   on the server and answer whether it started; the base then sets
  //   list mode 4 or 5 (getListMode()) and describes the list's fixed
  //   columns through dDescribeParam, which answers kBindNoBuffer for them.
  // - dFetch delivers the query's rows one at a time while the mode is 4
  //   or 5 (kFetchOk with bufferedRows 1, kFetchFinished at the end).
  // - For each row the base calls the getters below with the row's cells:
  //   procedures columns 1 to 4 in order; parameters in the order 10, 7,
  //   8, 9, 11, 12, 3, 4, then the type and subtype (columns 1 and 2) from
  //   dRpcParametersGetZemraDataType and ...SubType, made the program's
  //   type constants, then 13. Columns 1 to 4 of a parameters row (type,
  //   subtype, length, pass type) are what method 6012 reads to define the
  //   procedure. A getter leaves a cell it does not set empty.
  virtual bool dRpcProcedures(str255&) { return false; }
  virtual bool dRpcParameters(str255&) { return false; }
  virtual bool dRpcProceduresGetDatabaseOrCatalog(EXTfldval&) { return true; }
  virtual bool dRpcProceduresGetOwner(EXTfldval&) { return true; }
  virtual bool dRpcProceduresGetProcedureName(EXTfldval&) { return true; }
  virtual bool dRpcProceduresGetDamInfo(EXTfldval& cell);
  virtual bool dRpcParametersGetDatabaseOrCatalog(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetOwner(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetParameterName(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetZemraDataTypeText(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetSqlDataType(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetLength(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetScale(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetPassType(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetZemraDataType(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetZemraDataSubType(EXTfldval&) { return true; }
  virtual bool dRpcParametersGetDamInfo(EXTfldval& cell);
  virtual bool dMetaDataGetSqlDataTypeText(int32_t type, str255& text) = 0;
  virtual bool dGetColumnInfoForResults(DAMParam* param, str255& sqlType, int32_t& length) = 0;
  virtual bool dResults(str255*, int32_t*, int16_t*, int32_t*) { return true; }
  virtual bool dProcessPrepareParams(DAMData* data) = 0;
  virtual bool dProcessExecuteParams(DAMData* data) = 0;
  virtual bool dBindParameter(DAMParam* param, int16_t number) = 0;
  virtual bool dSetInputBufferValue(DAMParam* param) = 0;
  virtual bool dSendParameter(DAMParam* param, int16_t number) = 0;
  virtual bool dProcessOutputColumns(DAMData* data) = 0;
  virtual int32_t dGetNextChunk(DAMParam* param, int16_t column) = 0;
  virtual void dClearNativeError() = 0;
  virtual int32_t dGetNativeError(int32_t& code, EXTfldval& text) = 0;
  virtual bool dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returnsValue) = 0;
  virtual bool dPropertyCanAssign(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) = 0;
  virtual bool dSetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) = 0;
  virtual bool dGetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci, EXTfldval& value) = 0;
  virtual bool dProcessInlines(DAMData* data) = 0;
  virtual bool dRpc(DAMrpcDefn* defn, EXTCompInfo* eci) = 0;

  // --- life ---
  void addRef() { ++mRefs; }
  void releaseRef();
  void setSession(tqfDAMbaseObj* s) { mSession = s; }
  tqfDAMbaseObj* getSession() const { return mSession; }
  void removeSession();
  void setName(const strxxx& n) { mName = n; }
  const str255& getName() const { return mName; }
  void setStripSpaces(uint8_t on) { mStripSpaces = on; }
  uint8_t getStripSpaces() const { return mStripSpaces; }
  void setCompInfo(EXTCompInfo* eci) { mEci = eci; }
  EXTCompInfo* getCompInfo() const { return mEci; }
  eStatementState getState() const { return mState; }
  void setState(eStatementState s);
  int32_t getListMode() const { return mListMode; }
  EXTqlist* getFetchList() const { return mFetchList; }
  bool fetchIsRow() const { return mFetchFlags & 1; }
  bool resultsPending() const { return mResultFlags & 1; }
  int32_t errorCode() const { return mError.code; }
  // The value a remote procedure returned (property 10012).
  void setReturnValue(EXTfldval& value) { mReturnValue = value; }
  // The buffer size a DAM stores for property 10023.
  void setBufferSize(int32_t n) { mBufferSize = n; }

  // --- execution ---
  bool prepare(EXTfldval& sql, EXTCompInfo* eci);
  bool execute(EXTCompInfo* eci);
  bool execdirect(EXTfldval& sql, EXTCompInfo* eci);
  bool prepareExec(EXTfldval& sql, EXTCompInfo* eci);
  bool describe();
  bool readyForFetch(int32_t mode);
  bool rpc(EXTCompInfo* eci);
  // --- catalogue ---
  bool tables(EXTCompInfo* eci);
  bool columns(EXTCompInfo* eci);
  bool indexes(EXTCompInfo* eci);
  bool rpcProcedures(EXTCompInfo* eci);
  bool rpcParameters(EXTCompInfo* eci);
  bool prepareForMetaDataMethod();
  // --- clearing ---
  bool clear();
  bool clearAll();
  bool clearTran();
  bool close();
  bool drop();
  void clearResults();
  // --- errors ---
  void setError(int32_t code);
  bool setNativeError();
  void clearError();
  void getErrorText(strxxx& text);
  // --- calls of the program ---
  intptr_t methodCall(EXTCompInfo* eci);
  intptr_t propertySupport(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  // --- fetching ---
  // A fetch's result, after the read it ends has ended its transaction.
  int32_t fetched(int32_t result);
  int32_t callFetch(EXTCompInfo* eci);
  int32_t callFetchInto(EXTCompInfo* eci);
  int32_t callFetchToFile(EXTCompInfo* eci);
  int32_t fetch(int32_t maxRows, int16_t append);
  // The rows the last fetch placed ($rowsfetched).
  int32_t rowsFetched() const { return mRowsFetched; }
  bool results(EXTCompInfo* eci);
  void setFetchList(EXTqlist* list, uint8_t isRow, uint8_t freeOld);
  bool writeListToFile(const char* path, int32_t rows, uint8_t append, uint8_t columnNames, int16_t encoding);

  static void splitTableName(str255& first, str255& second, str255& name);

  // Buffered rows of the DAM's last fetch and the next one to add.
  int32_t bufferedRows = 0;
  int32_t currentBufferedRow = 1;
  int32_t batchRows = 1;
  int32_t rowsProcessed = 0;
  int16_t resultColumns = 0;
  int32_t resultRows = 0;
  DAMData inputs;
  DAMData outputs;
  str15 columnSeparator, rowSeparator;

  // Whether the program asks for the module's own cursor (its option).
  uint8_t cursorRequested() const { return mOption; }

 protected:
  DAMbindVariables mBinds;
  // What a DAM's dRpc does: the definition's parameters become bind
  // variables in the order of the call text's markers (dRpcBindIndex),
  // valued from the method's parameters 2, 3, ... (the return value from
  // none), and the call text is prepared and executed with them bound (or
  // executed directly), the way prepare and execute bind them. False with
  // the statement's error set; in automatic mode the session rolls back.
  bool rpcCall(DAMrpcDefn* defn, EXTCompInfo* eci, const std::string& text, bool direct);
  // After the call: each output and input-output parameter's buffer into
  // the method parameter it came from (marked changed), the return value's
  // into the statement's return value.
  bool storeRpcOutputParameters(DAMrpcDefn* defn, EXTCompInfo* eci);
  // A definition parameter's place among the bind variables.
  virtual int16_t dRpcBindIndex(DAMrpcDefn*, int16_t index) { return index; }

 private:
  int32_t setStatementText(EXTCompInfo* eci, EXTfldval& sql, EXTfldval& processed);
  bool rpcDefnToBindVars(DAMrpcDefn* defn, EXTCompInfo* eci);
  bool setupInputVars(eBindType bind);
  bool setBufferValues(uint8_t toCharacter);
  bool bindInputBuffers(eBindType bind);
  bool sendInputValues();
  bool bindOutputBuffers();
  int32_t fetchRows(int32_t maxRows);
  int32_t addRow();
  // Fills the row's result columns; false with the error set.
  // Fills the cells of line row, or the cells of a line being appended.
  bool fillRow(int32_t row, fldval* const* appended);
  bool setZemraColumnData(DAMParam* param, EXTfldval& target, int16_t column);
  // A chunked column read whole through dGetNextChunk: 1 stored, 0 the
  // value was whole in the buffer, -1 failed (error set).
  int32_t readChunkedColumn(DAMParam* param, int16_t column);
  bool defineList();
  bool addCatalogueRow(int32_t row);
  // The data type and subtype cells of a catalogue row, as the program's
  // constants where one matches.
  void addZemraTypeAndSubType(int32_t row, int16_t typeColumn, int16_t subtypeColumn);
  bool metaDataResults(EXTqlist* list);
  bool addResultsRow(EXTqlist* list, const strxxx& name, const strxxx& typeText, const strxxx& sqlType,
                     int32_t length, int32_t scale, bool nullable);
  bool catalogue(int32_t mode, int32_t failure, bool ok);
  int32_t rowsAvailable() const;

  str255 mName;
  eStatementState mState = kStaPrepared;
  int32_t mRowsFetched = 0;
  uint8_t mStripSpaces = 0;
  int32_t mRefs = 1;
  EXTqlist* mFetchList = nullptr;
  uint8_t mFetchFlags = 0;
  // The fetch list's type and subtype of each result column, read once a
  // fetch.
  std::vector<std::pair<int32_t, int16_t>> mListTypes;
  // The result columns the fetch list has (neither changes while a fetch
  // fills it).
  int16_t mFillColumns = 0;
  std::vector<fldval*> mAppendCells;  // the cells of the line being appended
  DAMErrorInfo mError;
  bool mExecDirect = false;
  EXTCompInfo* mEci = nullptr;
  tqfDAMbaseObj* mSession = nullptr;
  EXTfldval mReturnValue;
  int32_t mListMode = 0;
  uint8_t mOption = 0;
  EXTfldval mSQLText;
  uint8_t mResultFlags = 0;
  int32_t mBufferSize = 32768;
};

// The session of a statement's first statement list.
tqfDAMStatementObj* DAMfirstStatement(tqfDAMStatementObj* s);
