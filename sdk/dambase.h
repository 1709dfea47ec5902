#pragma once
// The session object every database access module derives its own from:
// logon texts and state, named sessions, transactions and what commit and
// rollback do to statements, the error state, the session's properties
// and methods, the SQL text builders, character maps, separators, dates,
// sizes of large values and the session's statements.

#include <cstdint>

#include "sdk/damtables.h"
#include "sdk/extqlist.h"
#include "sdk/publish.h"

enum eSessionState : int32_t { kSessionLoggedOff = 0, kSessionLoggedOn = 1 };
enum eTranMode : int32_t { kTranAutomatic = 0, kTranManual = 1, kTranServer = 2 };
enum eCharMapMode : int32_t { kMapByCharset = 0, kMapNone = 1, kMapTables = 2 };

// Limits of the large-value settings.
inline constexpr int32_t kDamMaxBlobSize = 100000000;
inline constexpr int32_t kDamDefaultLobSize = 32768;
inline constexpr int32_t kDamMinLobSize = 256;

// Id ranges of the session's own methods and properties.
enum : int32_t {
  kDamLogon = 6000, kDamLogoff = 6001, kDamNewStatement = 6002, kDamColText = 6003, kDamSelectNames = 6004,
  kDamInsertNames = 6005, kDamUpdateNames = 6006, kDamWhereNames = 6007, kDamCreateNames = 6008,
  kDamCommit = 6009, kDamRollback = 6010, kDamNextNativeError = 6011, kDamRpcDefine = 6012,
  kDamClearStatements = 6013, kDamBegin = 6014, kDamNewStatementRef = 6015,
};

class tqfDAMbaseObj {
 public:
  explicit tqfDAMbaseObj(EXTCompInfo* eci);
  virtual ~tqfDAMbaseObj();
  tqfDAMbaseObj(const tqfDAMbaseObj&) = delete;
  tqfDAMbaseObj& operator=(const tqfDAMbaseObj&) = delete;

  // --- what each DAM supplies ---
  virtual int32_t dGetStatementId() = 0;
  virtual bool dSetBindMarker() = 0;
  virtual uint8_t dLogon(str255& host, str255& user, str255& password) = 0;
  virtual bool dLogoff() = 0;
  virtual tqfDAMStatementObj* dNewStatement() = 0;
  virtual bool dColtext(int32_t type, int16_t subtype, int32_t length, str255& text) = 0;
  virtual DAMTypeTable* dGetTypeTable() = 0;
  virtual bool dSetTranMode(eTranMode mode) = 0;
  virtual int32_t dGetCommitMode() = 0;
  virtual int32_t dGetRollbackMode() = 0;
  virtual bool dUsesAutoBegin() = 0;
  virtual bool dCommit() = 0;
  virtual bool dRollback() = 0;
  virtual bool dBegin() = 0;
  virtual void dClearNativeError() = 0;
  virtual int32_t dGetNativeError(int32_t& code, EXTfldval& text) = 0;
  virtual bool dAllowsDirectExec() = 0;
  virtual bool dMethodCall(EXTCompInfo* eci, EXTfldval& result, uint8_t& returnsValue) = 0;
  virtual bool dPropertyCanAssign(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) = 0;
  virtual bool dSetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci) = 0;
  virtual bool dGetProperty(uint32_t id, uintptr_t wParam, EXTCompInfo* eci, EXTfldval& value) = 0;
  virtual bool dGetVersion(str255& text) = 0;
  virtual bool dGetApiVersion(str255& text) = 0;
  virtual bool dAllowsCharConversion(eCharMapMode) { return true; }

  // --- life ---
  void addRef() { ++mRefs; }
  void releaseRef();

  // --- session operations: 1 success, 0 failure with the error set ---
  uint8_t logon(EXTCompInfo* eci, str255& host, str255& user, str255& password, str255& name);
  uint8_t logoff();
  uint8_t callLogon(EXTCompInfo* eci);
  // The new statement's object instance of the program (null on failure).
  objectinst* newStatement(str255& name, EXTCompInfo* eci);
  bool setTranMode(int32_t mode);
  bool begin();
  bool commit();
  bool rollback();
  // Ends a read's transaction in automatic mode once no statement of the
  // session is still reading.
  void endRead();
  bool clearStatements();
  void dropStatements();

  void setError(int32_t code);
  bool setNativeError();
  void clearError();
  void getErrorText(strxxx& text);
  int32_t errorCode() const { return mError.code; }

  intptr_t methodCall(EXTCompInfo* eci);
  intptr_t propertySupport(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);

  // --- text builders (false with the error set) ---
  bool coltext(tag_EXTParamInfo* param, str255& text, EXTparamTypeInfo* type);
  bool selectnames(tag_EXTParamInfo* variable, tag_EXTParamInfo* table, EXTfldval& out);
  bool insertnames(tag_EXTParamInfo* variable, EXTfldval& out);
  bool updatenames(tag_EXTParamInfo* variable, EXTfldval& out);
  bool wherenames(tag_EXTParamInfo* variable, tag_EXTParamInfo* table, tag_EXTParamInfo* comparison,
                  tag_EXTParamInfo* op, EXTfldval& out);
  bool createnames(tag_EXTParamInfo* variable, tag_EXTParamInfo* nulls, tag_EXTParamInfo* keys, EXTfldval& out);
  void addBindVariable(const strxxx& row, const strxxx& column, EXTfldval& text);

  // --- remote procedures ---
  bool rpcDefine(EXTCompInfo* eci);
  DAMrpcDefn* findRpc(const strxxx& name);

  // --- characters and numbers ---
  bool setMapTable(EXTfldval& name);
  bool setCharMap(int32_t mode);
  bool charMapOut(uint8_t* bytes, int32_t length);
  bool charMapIn(uint8_t* bytes, int32_t length);
  bool setDecSeparator(const strxxx& sep);
  bool setThouSeparator(const strxxx& sep);
  const str15& getDecSeparator() const { return mDecSep; }
  const str15& getThouSeparator() const { return mThouSep; }
  bool getLibSeparators(str15& dec, str15& thou);
  bool convertDecimalSep(strxxx& text);

  // --- dates and sizes ---
  void makeValidDate(datestamptype& date) const;
  void setDefaultDate(const datestamptype& d) { mDefaultDate = d; }
  const datestamptype& getDefaultDate() const { return mDefaultDate; }
  bool emptyDateIsNull() const { return mEmptyDateNull != 0; }
  bool setBlobSize(int32_t n);
  int32_t getBlobSize() const { return mBlobSize; }
  static bool needsBlobLength(int32_t type);
  bool setLobThreshold(int32_t n);
  bool setLobChunkSize(int32_t n);
  int32_t getLobThreshold() const { return mLobThreshold; }
  int32_t getLobChunkSize() const { return mLobChunk; }
  static void mapZmCons2fftType(int32_t type, int32_t subtype, int32_t& outType, int16_t& outSubtype);

  // --- environment ---
  // The program's folder (whether or not the program runs from a bundle,
  // its executable's folder here).
  static bool getProcessFolder(str255& folder, uint8_t appFolder);
  // The path of the DAM's environment settings file: the program's folder,
  // "xcomp/ini/", the DAM's name (string resource 1000) and ".ini".
  void setEnvFile();
  const str255& getEnvFile() const { return mEnvFile; }
  // The settings of that file into the process environment.
  void setEnvVars();

  // --- plain accessors ---
  eSessionState getState() const { return mState; }
  void setState(eSessionState s) { mState = s; }
  eTranMode getTranMode() const { return mTranMode; }
  int32_t allowsTransactions() const { return mAllowsTransactions; }
  // Automatic mode with transactions: each statement is its own transaction.
  bool autoCommits() const { return mTranMode == kTranAutomatic && mAllowsTransactions; }
  uint8_t getStripSpaces() const { return mStripSpaces; }
  void setStripSpaces(uint8_t on) { mStripSpaces = on; }
  EXTCompInfo* getCompInfo() const { return mEci; }
  void setCompInfo(EXTCompInfo* eci) { mEci = eci; }
  tqfDAMStatementObj* getStatements() const { return mStatements; }
  void setStatements(tqfDAMStatementObj* s) { mStatements = s; }
  DAMTypeTable* getTypeTable() { return dGetTypeTable(); }
  bool allowsDirectExec() { return dAllowsDirectExec(); }
  void getStatementBindMarker(str80& marker) const { marker = mBindMarker; }
  const str255& getHostName() const { return mHost; }
  const str255& getUserName() const { return mUser; }
  const str255& getSessionName() const { return mSessionName; }
  eCharMapMode getCharMap() const { return mMapMode; }

 protected:
  int32_t mAllowsTransactions = -1;
  str80 mBindMarker;

 private:
  void treatStatements(int32_t mode);
  bool readHostVersion();
  str255 mHost, mUser, mPassword;
  eSessionState mState = kSessionLoggedOff;
  eCharMapMode mMapMode = kMapNone;
  EXTfldval mMapName;
  int32_t mBlobSize = kDamMaxBlobSize;
  datestamptype mDefaultDate;
  uint8_t mEmptyDateNull = 0;
  uint8_t mStripSpaces = 0;
  int32_t mRefs = 1;
  tqfDAMStatementObj* mStatements = nullptr;
  int32_t mLobThreshold = kDamDefaultLobSize;
  int32_t mLobChunk = kDamDefaultLobSize;
  DAMErrorInfo mError;
  DAMCharMapTable* mOutMap = nullptr;
  DAMCharMapTable* mInMap = nullptr;
  DAMrpcDefn* mRpcs = nullptr;
  EXTCompInfo* mEci = nullptr;
  str15 mDecSep, mThouSep;
  int32_t mStatementCounter = 1;
  int32_t mMajor = -1, mMinor = -1;
  eTranMode mTranMode = kTranAutomatic;
  str255 mSessionName;
  str255 mEnvFile;
};

// ---------------------------------------------------------------- small helpers of both bases

// Parameter n of the call (null when absent).
tag_EXTParamInfo* DAMparam(EXTCompInfo* eci, int n);
// The id of the property or method a call is for (0 without a chain).
int32_t DAMcalledId(EXTCompInfo* eci);
// Hands value to the program as the call's result.
void DAMresult(EXTCompInfo* eci, EXTfldval& value);
void DAMresultLong(EXTCompInfo* eci, int32_t n);
// A value of the program's constant range first..last equal to n (the plain
// number when none matches).
void DAMresultConstant(EXTCompInfo* eci, int16_t first, int16_t last, int32_t n);
void DAMresultText(EXTCompInfo* eci, const strxxx& text);
// A string resource of the DAM bundle (or of the program).
void DAMres(int32_t id, strxxx& text);
// The text of a DAM error code (empty for 0 or an unknown code).
void DAMerrorText(int32_t code, strxxx& text);
