#pragma once
// SQL groups and channels: a group is one session with a database through
// an SQL external, a channel a named cursor of a group with its own SQL
// text, bind variables, descriptors and retrieve state. The chain of
// channels and the current channel and group are process-wide: the SQL
// commands and text lines that use them run on the main method stack only.
// Also the group's type table, the bind descriptor and its memory, the
// loaded external, and the state of the SQL command that runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/fmtref.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/calc/damscript.h"
#include "sdk/sqlext.h"

class charConvert;
class lsttype;
class qbundle;
class qfile;
class rdeftype;
class tqtrans;
class filefmt;
class SQLChannel;
class SQLGroup;

// --- errors ---
inline constexpr int16_t kErrSqlExternal = 1;           // the server or external reported an error
inline constexpr int16_t kErrSqlServer = 8908;          // the runtime error of such a failure
inline constexpr int16_t kErrSqlNoExternal = 8739;      // the named external was not found
inline constexpr int16_t kErrSqlBreak = 8748;
inline constexpr int16_t kErrSqlNoMemory = 1109;
inline constexpr int16_t kErrSqlMainStack = 25171;
inline constexpr int16_t kErrSqlTextLong = 8730;
inline constexpr int16_t kErrSqlBrackets = 8721;
inline constexpr int16_t kErrSqlBindClose = 5072;
inline constexpr int16_t kErrSqlOperator = 8734;
inline constexpr int16_t kErrSqlQualifier = 8751;
inline constexpr int16_t kErrSqlQualifierPlace = 8752;
inline constexpr int16_t kErrSqlQualifierName = 8753;
inline constexpr int16_t kErrSqlRange = 8754;
inline constexpr int16_t kErrSqlListLine = 8755;
inline constexpr int16_t kErrSqlRangeFiles = 8724;
inline constexpr int16_t kErrSqlNotList = 2865;
inline constexpr int16_t kErrSqlChannelName = 8728;
inline constexpr int16_t kErrSqlChannelChars = 8731;
inline constexpr int16_t kErrSqlNoChannel = 8907;
inline constexpr int16_t kErrSqlSessionName = 8923;
inline constexpr int16_t kErrSqlOption = 8750;
inline constexpr int16_t kErrSqlQuitWord = 8723;
inline constexpr int16_t kErrSqlResetWord = 8729;
inline constexpr int16_t kErrSqlAutoWord = 8722;
inline constexpr int16_t kErrSqlNoTable = 8725;
inline constexpr int16_t kErrSqlVariable = 8732;
inline constexpr int16_t kErrSqlKeyTable = 8735;
inline constexpr int16_t kErrSqlKeyKind = 8744;
inline constexpr int16_t kErrSqlRefused = 8720;
inline constexpr int16_t kErrSqlShortCut = 809;
inline constexpr int16_t kErrSqlBatchText = 8743;
inline constexpr int16_t kErrSqlBatchNegative = 8745;
inline constexpr int16_t kErrSqlBatchRefused = 8746;
inline constexpr int16_t kErrSqlCatalogue = 8733;
inline constexpr int16_t kErrSqlMakeClass = 8747;
inline constexpr int16_t kErrSqlClassLibrary = 8749;
inline constexpr int16_t kErrSqlClassKind = 8727;
inline constexpr int16_t kErrSqlClassName = 8913;
inline constexpr int16_t kErrSqlSeparators = 8900;
inline constexpr int16_t kErrSqlSameSeparators = 8901;
inline constexpr int16_t kErrSqlThousandsPoint = 8902;
inline constexpr int16_t kErrSqlPointThousands = 8903;
inline constexpr int16_t kErrSqlChunkSize = 8904;
inline constexpr int16_t kErrSqlThreshold = 8905;
inline constexpr int16_t kErrSqlThresholdChunk = 8906;
inline constexpr int16_t kErrSqlBindType = 8909;
inline constexpr int16_t kErrSqlBindRoom = 8910;
inline constexpr int16_t kErrSqlNativeData = 1437;
inline constexpr int16_t kErrSqlNesting = 8914;         // square-bracket values nested too deep
inline constexpr int16_t kErrSqlPlace = 17302;          // a file where the program does not go

// Internal codes of the SQL layer (TestErr maps them).
enum : int16_t {
  kSqlFailed = -1, kSqlBroken = -2, kSqlMemory = -3, kSqlListFull = -4, kSqlEnd = -5, kSqlNotFound = -6,
  kSqlNotLoaded = -7, kSqlPartial = -9,
};

// Resources of the SQL layer's words and names.
enum : int32_t {
  kResShortCuts = 3352, kResKeywordBase = 3699, kResListKeywordBase = 3727, kResVersionKeyword = 3738,
  kResDefaultChannel = 8700, kResAll = 8701, kResAutoOn = 8702, kResAutoOff = 8703, kResGroup = 8705,
  kResEngineExternal = 8706, kResServerNameBase = 8709, kResOutMap = 8715, kResInMap = 8716,
  kResBindMarker = 8717, kResNull = 8756, kResNotNull = 8757, kResTypeNames = 8760, kResServerFailed = 8737,
  kResNoGroup = 8911,
};

// Keyword numbers (keyword n is resource 3699 + n).
enum : short {
  kKeyStart = 1, kKeyHost = 2, kKeyUser = 3, kKeyPassword = 4, kKeyImportName = 5, kKeyImportDelete = 6,
  kKeyImportOpen = 7, kKeyImportClose = 8, kKeyLogon = 9, kKeyLogoff = 10, kKeyExecute = 13, kKeyQuit = 14,
  kKeyRetrieveFile = 15, kKeyReset = 16, kKeyRetrieveList = 17, kKeyDefine = 18, kKeyRetrieveFields = 19,
  kKeyChannel = 20, kKeyCommit = 21, kKeyRollback = 22, kKeyAutoCommit = 23, kKeyChannels = 24,
  kKeyTables = 25, kKeyColumns = 26, kKeyMakeClass = 27, kKeyListFirst = 28, kKeyListLast = 32,
  kKeySameGroupChannel = 33, kKeyTextTo = 34, kKeyTextFrom = 35, kKeyKeys = 36, kKeyResultNames = 37,
  kKeyViews = 38, kKeyVersion = 39, kKeyBatchSize = 40, kKeyEffect = 41, kKeyRetrieveInternalList = 42,
  kKeyRetrieveInternal = 43, kKeyCharMap = 44, kKeyNewAutoCommit = 45,
};

// Retrieve kinds and modes.
enum : short {
  kRetrieveFile = 15, kRetrieveList = 17, kRetrieveFields = 19, kRetrieveClass = 27, kRetrieveInternalList = 42,
  kRetrieveInternal = 43,
};
enum : uchar { kModeFields = 0, kModeFile = 1, kModeList = 2, kModeClass = 3, kModeInternalList = 4, kModeInternal = 5 };

// Reset and quit kinds.
enum : short { kDoChannel = 23, kDoGroup = 24, kDoAll = 25, kDoOption4 = 26 };

// --- the type table ---
class SQLTypeTable {
 public:
  static constexpr int16_t kRows = 14;
  SQLTypeTable();
  void SetAttributes(int16_t index, uint8_t type, int16_t subtype, uint8_t ctype, uint8_t needsconv, uint8_t isinline,
                     const strxxx& prefix, const strxxx& postfix, const strxxx& format, int32_t threshold,
                     int32_t chunk);
  // Lookups (dates reduced first; no row: C type 1, inline, threshold and
  // chunk 0, no format, "'" around literals).
  uint8_t GetCType(ffttype type, int16_t subtype) const;
  bool IsInline(ffttype type, int16_t subtype) const;
  bool NeedsConvert(ffttype type, int16_t subtype) const;
  void FormatStr(ffttype type, int16_t subtype, str80& out) const;
  int32_t Threshold(ffttype type, int16_t subtype) const;
  int32_t ChunkSize(ffttype type, int16_t subtype) const;
  void Prefix(ffttype type, int16_t subtype, str15& out) const;
  void PostFix(ffttype type, int16_t subtype, str15& out) const;
  // The 1-based row of an exact match (no reduction), 0 when none.
  int16_t ItemID(ffttype type, int16_t subtype) const;
  // The row of a lookup (dates reduced); null when none.
  const sqltyperow* Find(ffttype type, int16_t subtype) const;
  sqltyperow* OneConvType(int16_t row);
  void SetThreshold(int16_t row, int32_t value);
  void SetChunkSize(int16_t row, int32_t value);
  static void SimpleDate(ffttype type, int16_t& subtype);
  // A value in the C form of a row; 0 or 8910 (capacity: in the room, out
  // the length written).
  static int16_t ConvData(fldval& value, uint8_t* buffer, int32_t& capacity, int32_t& large, uint8_t ctype,
                          int16_t decimals, SQLChannel* channel, const str80* dateformat);
  int16_t count() const { return mCount; }
  const sqltyperow* rows() const { return mRows; }

 private:
  int16_t mCount = kRows;
  sqltyperow mRows[kRows];
};

// --- bind memory ---
class BindMem {
 public:
  explicit BindMem(int32_t size);
  ~BindMem();
  BindMem(const BindMem&) = delete;
  BindMem& operator=(const BindMem&) = delete;
  uint8_t* TheMem() const { return mAddress; }
  bool inhandle() const { return !mHandle.isnull(); }
  BindMem* next = nullptr;

 private:
  handle mHandle;
  std::unique_ptr<uint8_t[]> mPlain;
  uint8_t* mAddress = nullptr;
};
// Blocks of more than this many bytes live in memory handles.
inline constexpr int32_t kBindMemPlain = 2048;

class bindchain {
 public:
  bindchain() = default;
  ~bindchain() { clear(); }
  bindchain(const bindchain&) = delete;
  bindchain& operator=(const bindchain&) = delete;
  // Appends a block; null (size 0) when it cannot be had.
  uint8_t* add(int32_t& size);
  void drop(const uint8_t* address);
  void clear();
  int count() const;
  BindMem* head() const { return mHead; }

 private:
  BindMem* mHead = nullptr;
  BindMem* mTail = nullptr;
};

// --- the bind descriptor ---
class ZemraDA : public S_SQLDA {
 public:
  ZemraDA(int16_t variables, int32_t rows);
  ~ZemraDA();
  ZemraDA(const ZemraDA&) = delete;
  ZemraDA& operator=(const ZemraDA&) = delete;
  bool ok() const { return vars != nullptr; }
  int16_t AddBindDataItem(S_SQLVar& var, fldfnxn& field, SQLTypeTable& table, uint8_t* block, SQLChannel* channel);
  bindchain datachain;
  bindchain namechain;

 private:
  std::unique_ptr<S_SQLVar[]> mVars;
  std::unique_ptr<int32_t[]> mLengths;
  std::unique_ptr<uint16_t[]> mIndicators;
  std::unique_ptr<int32_t[]> mLarge;
};
int16_t SetBasics(S_SQLVar& var, tqtrans* trans, fldfnxn& field, bindchain& names, SQLTypeTable& table,
                  int16_t bindnumber);

// --- the loaded external ---
class SQLExternal {
 public:
  SQLExternal();
  ~SQLExternal();
  SQLExternal(const SQLExternal&) = delete;
  SQLExternal& operator=(const SQLExternal&) = delete;
  // Finds and loads the external of a name: 1 loaded, 2 not found or not
  // loadable.
  short GetSQLExternal(const std::string& name);
  void LockExtern(bool lock);
  void UnloadSQLCodeFrag();

  mpxentry entry = nullptr;
  int16_t lockcount = 0;
  std::unique_ptr<qbundle> bundle;
  std::string name;         // as given to the start (upper case)
  std::string folder;       // the folder of its file
  std::string file;         // its file name (at most 80 characters)
  intptr_t global = 0;      // the external's own word
  int32_t version = 0;      // the interface version it answered
  uchar frombundle = 0;
  std::string loaderror;    // why it could not be loaded
};

// Externals linked into the program (the built-in engine's own): found
// before the bundles of the externals folder. An entry of null removes one.
void registerlinkedexternal(const std::string& name, mpxentry entry);
// The built-in engine's own external (its name is resource 8706).
mpxentry sqlengineexternal();
// The engine's calls as a module in a bundle makes them, handed to every
// external in its call block; the plug-in host installs them at start-up.
void setmpxdamcall(mpxdamcall call);
// The old-style externals' jump table, which the call-back table's
// CallTableAddr hands to SQL externals, and the scope a session command
// (message 18) runs in so that the table's field calls find the fields of
// the method that sent it; the plug-in host installs them at start-up.
struct mpxexternalshost {
  void* const* (*table)() = nullptr;
  void (*enter)(const locptype& loc) = nullptr;
  void (*leave)() = nullptr;
};
void setmpxexternalshost(const mpxexternalshost& host);
// The values of a bind descriptor (S_SQLDA of message 4) in the order of
// the text's markers (mpxparsertext), large ones read in pieces through
// the descriptor's reader; 0 or the engine's error.
struct sqlbinds;
short mpxbindvalues(S_SQLDA* da, const std::vector<int16_t>& order, sqlbinds& area);
// The folder of the externals' bundles (the program's externals folder
// unless set; tests give their own).
void setexternalsfolder(const std::string& folder);
std::string externalsfolder();
// The information key that marks a bundle as an SQL external.
inline constexpr const char* kSqlExternalInfoKey = "SQLExternal";

// --- groups ---
class SQLGroup {
 public:
  SQLGroup();
  ~SQLGroup();
  SQLGroup(const SQLGroup&) = delete;
  bool operator==(const SQLGroup& other) const;
  // Copies what equality compares, the external and the character set mode.
  SQLGroup& operator=(const SQLGroup& other);
  // Tells the SQL browser that the group logged on or off, an event for
  // each of its channels.
  void informBrowserGroupLoggedOnOrOff(bool loggedon) const;

  // The external.
  short SetExternal(const std::string& name);
  static SQLExternal* FindExternal(const std::string& name);
  short GetMPXPath(const std::string& name, std::string& path, std::string& filename);
  short MPXExtcall(int16_t message, void* data);
  void DropExternal();

  // Groups, channels, logons and quits.
  void SetToNull(uchar flag);
  void SetHostName(const strxxx& s);
  void SetUserName(const strxxx& s);
  void SetPassword(const strxxx& s);
  short PerformStart(const std::string& name, const std::string& library);
  void DoLogging(short& result, short kind, short option);
  short TestErr(int32_t code);
  short SQLSetChannel(short kind, const strxxx& name, uchar mustexist);
  short DoSQLQuit(short kind);
  short SQLQuit(const strxxx& text);
  short Reset(const strxxx& text);

  // Resets and cursors.
  short DoReset(short kind);
  short OpenCursor(const strxxx& name);
  short CloseCursor(const strxxx& name);

  // The SQL commands.
  short SQLExecute();
  short SQLPerform();
  short SQLCommit();
  short SQLRollBack();
  short SQLNewAutoCommit(short option);
  short SQLAutoCommit(const strxxx& text);
  short SQLGetTables();
  short SQLGetViews();
  short SQLGetColumns(const strxxx& table);
  short SQLBatchSize(const strxxx& text);
  short SQLDBVersion(const locptype& loc, const strxxx& name);
  short SQLCharMap(const strxxx& name);
  short ResultNames();
  short SQLDescDataBase(short option);
  short SQLDescTable(const strxxx& table, short option);
  short SQLGetData(const locptype& loc, short kind, fldval& text, short direction, uchar listoption,
                   uchar clearlist);

  // Keywords and short-cut functions.
  short MPXKeyword(const locptype& loc, const uchar* bytes, int32_t length, tqtrans* trans, short& error);
  short DoKeyword(short n, fldval& argvalue, const strxxx& argument, tqtrans* trans, const locptype& loc,
                  short& error, fldval& full, int32_t keylength);
  short ShortCutKeys(const locptype& loc, fldval& value);
  void GetKeys(const strxxx& argument, short& error);
  short UnknownKey(fldval& full, int32_t keylength, tqtrans* trans, const locptype& loc, short& error);

  // The type table and value conversion.
  void SetConvTableDefault();
  void SetConvtableNoBlobs();
  void SetConvTableChunkUp(int32_t chunk);
  void SetConvTableThresh(int32_t threshold, int32_t chunk);
  short AlignConvTable(int16_t mode);

  // Whether the group's external is the built-in engine's.
  bool isengine() const;

  uchar started = 0;
  uchar loggedon = 0;
  uchar autocommit = 1;
  int32_t loaded = 0;
  str255 host, user, password;  // character set 2
  SQLExternal* external = nullptr;
  uint16_t lasterror = 0;
  std::unique_ptr<SQLTypeTable> types;
  str15 dbversion;
  short chunkmode = 2;
  uchar csetmode = 1;
};

// --- channels ---
struct S_DefineField {
  int16_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
  fldfnxn field;
};
struct S_MPXDefinesList {
  int16_t count = 0;
  S_DefineField entries[kMaxDefines];
  void clear();
};

// One value of the internal fetch (retrieve mode 5).
struct ifetch {
  fldval value;
};

class SQLChannel : public DAMscriptBase {
 public:
  SQLChannel();
  ~SQLChannel() override;
  SQLChannel(const SQLChannel&) = delete;
  SQLChannel& operator=(const SQLChannel&) = delete;

  // --- the SQL browser's events (sql/channels/sqlbrowser.cpp) ---
  // The queued events, each its name and then its texts (null: none yet).
  // Modules queue from their own threads: touched only under the lock of
  // sqlbrowser.cpp's queue.
  static std::unique_ptr<std::vector<std::vector<std::string>>> smEventList;
  // Queues one event of up to five texts, while a browser task runs and is
  // not the running thread's current task.
  static void informBrowser(const char* event, const std::vector<std::string>& parameters);
  static void informBrowserChannelCreated(const SQLChannel* chan, const SQLChannel* reference);
  static void informBrowserChannelDeleted(const SQLChannel* chan);
  static void informBrowserAddedNewDamSession(const std::string& session, const std::string& host,
                                              const std::string& user);
  // A session still queued as added is taken out instead.
  static void informBrowserRemovedNewDamSession(const std::string& session);
  // Delivers and empties the queue (kept in design mode and while no
  // browser runs).
  static void sendBrowserMessages();

  // --- the script target ---
  int32_t getMpxText() override { return static_cast<int32_t>(text.size()); }
  void AddText(const strxxx& s) override;
  void AddText(const uchar* p, int32_t n, uchar cset) override;
  void AddText(uchar ch, uchar cset) override;
  void AddTokenizedChars(const uchar* p, int32_t n, int16_t& status, uchar flag) override;
  void BindVarText(str255& out) override;
  void AddBind(fldfnxn& ref, finfotype& info) override;
  void AddPlaceHoldeExtension(str255& s, int32_t n, fldfnxn& ref) override;
  int32_t GetBindCount() override { return static_cast<int32_t>(binds.size()); }
  bool isOldDam() override { return true; }

  // Appends bytes; false (and 8730 recorded) when the text would grow
  // beyond its limit.
  bool AddBytes(const uchar* p, int32_t n, uchar cset);
  void AddBind(fldfnxn& ref);
  void DisposeText();
  bool GetBind(int32_t n, fldfnxn& out) const;
  void SetBindInline(int32_t n);
  void SetBindNotInline(int32_t n);
  bool IsBindInline(int32_t n) const;
  int32_t GetDABindCount() const;
  void ClearBinds();
  void NullText(str15& out);
  void NotNullText(str15& out);
  short SetSeptors(const strxxx& s);
  void ConvIn(fldval& v);
  void ConvOut(fldval& v);
  void ConvIn(uchar* p, int32_t n);
  void ConvOut(uchar* p, int32_t n);
  short SetMap(const std::string& name);
  void ClearMap();
  short AddInlineToText(std::string& out);
  // The placeholder text of bind n.
  std::string placeholder(int32_t n);

  // --- text lines ---
  void MPXText(const locptype& loc, fldval& line, tqtrans* trans, short& error);
  // At the "[" at open of a line: a bind variable ("@[name]") becomes a
  // numbered bind reference of the statement (one made already passes as
  // it stands), and a doubled bracket passes over. True when it was one of
  // them, with what it gives appended to plain and pos after it, or with
  // the error in code (kErrSqlBindClose without its closing bracket,
  // kErrSqlBrackets when it names no field).
  bool FixUpBind(const locptype& loc, const std::string& line, size_t open, std::string& plain, size_t& pos,
                 int16_t& code);
  short CheckText(const locptype& loc, std::string& rest, tqtrans* trans, short& error);
  short ExpandQualifiers(std::string& arg, short& error, uchar context, const locptype& loc);
  short AddListText(short form, std::vector<std::pair<fldfnxn, int32_t>>& list, tqtrans* trans, short& error,
                    const std::string& op, const std::string& conjunction);

  // --- keywords ---
  short GetText(const strxxx& name, uchar tovariable, tqtrans* trans, const locptype& loc, short& error);

  // --- script lines ---
  int16_t performTokenizedSql(const locptype& loc, const uchar* tokens, int32_t length);

  // --- opening, listing and naming channels ---
  static short Open(uchar samegroup, const strxxx& name, uchar mustexist, uchar hidden);
  static void LockChan(uchar on);
  // The string resource naming the default channel, which start-up reads
  // and the calls of the development tools and the web-services server run on.
  static constexpr int32_t kResDefaultName = 24504;
  static short useChannel(const strxxx& name, str15& previous, SQLGroup*& previousgroup);
  static void restoreChannel(const str15& name, SQLGroup* group);
  void SetName(const strxxx& s);
  bool HasGroup() const { return group != nullptr; }
  void AllocGroup();
  void SQLGetChannels();
  void SQLGetCursors();
  short FetchChannel();
  short FetchCursor();
  void NoControl();
  bool operator==(const SQLChannel& other) const;

  // --- the import file ---
  short SetImportFile(const strxxx& name);
  uchar OpenImportFile();
  void CloseImportFile();
  short DeleteImportFile();
  short WriteImport(const uchar* p, int32_t n);

  // --- the define list ---
  void GeneralNameList(const std::vector<fldfnxn>& fields, uchar clearfirst);
  void ClearDefHndl();
  void SaveMpxDefHndl();
  void RestoreMpxDefHndl();

  // --- descriptors ---
  void ResetDA();
  uint8_t* GetBindMem(int32_t& size);
  void DropOneBindMem(uint8_t* address);
  void DropBindMem();
  int16_t BindDataToDA(tqtrans* trans);
  short Prepare();
  short Describe();
  short PerformExecute(tqtrans* trans);
  short DAFetch(tqtrans* trans, short direction);
  void BuildBits(short kind, fldval& name, tqtrans* trans, const locptype& loc, short& error, uchar flag,
                 short direction);
  short SetUpRetrieve(short kind, uchar listoption, fldval& text, const locptype& loc, short& error);
  short deliver();
  // The current row as a new last line of list, readied by beginappend.
  short appendline(lsttype& list);
  // Values the external passes back.
  short PassValue(int32_t target, const uint8_t* data, int32_t length, int32_t valueType);
  // Column target's value delivered by the retrieve's mode: to the field of
  // the define list's entry, to the import file (then a tab), as an
  // attribute of the class being built, to the internal fetch values, or
  // to the target list's current line.
  short SqlToCrb(int32_t target, const uint8_t* data, int32_t length, int32_t kind);
  short SqlToExpFile(const uint8_t* data, int32_t length, int32_t kind);
  short SqlToFormat(int32_t target, const uint8_t* data, int32_t length, int32_t kind);
  short SqlToInternal(int32_t target, const uint8_t* data, int32_t length, int32_t kind);
  short SqlToList(int32_t target, const uint8_t* data, int32_t length, int32_t kind);
  void ConvPassVal(ffttype type, int16_t subtype, int32_t kind, int32_t length, const uint8_t* data, fldval& out);
  short SetBlobPrefs(short option, const strxxx& text);
  void SetInternalFetch(int16_t count);
  void ClearInternalFetch();
  void DeleteInternalFetch();
  // The character set text from the server comes in.
  uchar servercset() const;

  // --- fields ---
  str15 name;
  SQLChannel* prev = nullptr;
  SQLChannel* next = nullptr;
  SQLGroup* group = nullptr;
  void* context = nullptr;       // the external's own
  uchar mode = kModeFields;
  std::unique_ptr<S_MPXDefinesList> defines;
  std::unique_ptr<S_MPXDefinesList> saveddefines;
  uchar chanlisting = 0;
  uchar curslisting = 0;
  SQLChannel* listpos = nullptr;
  int32_t rowcount = 0;
  // Text
  std::string text;              // the statement text (character set 1)
  struct bind {
    fldfnxn ref;
    uchar isinline = 0;
  };
  std::vector<bind> binds;
  str15 marker;
  int16_t placestyle = 0;
  uchar markerasked = 0;
  str15 nulltext, notnulltext;
  uchar nullasked = 0, notnullasked = 0;
  uchar thousands = ',', point = '.';
  std::unique_ptr<charConvert> inmap, outmap;
  uchar inlines = 0;
  // The import file
  str255 importname;             // character set 2, a full path
  std::unique_ptr<qfile> importfile;
  int64_t importpos = 0;          // where the next row is written
  // Retrieve
  lsttype* internallist = nullptr;
  std::vector<ifetch> internalfetch;
  // What a retrieve decides once for all its rows: the target list's
  // column types (no method runs while the rows come, so its columns stay)
  // and whether texts lose their trailing spaces.
  struct columntype {
    ffttype type = 0;
    int16_t subtype = 0;
    int32_t length = 0;  // a character column's, in characters
  };
  struct retrieveplan {
    const lsttype* list = nullptr;
    std::vector<columntype> columns;
    uchar stripspaces = 0;
  };
  retrieveplan plan;
  // The retrieve's decisions, made at its start.
  void planretrieve();
  // The types of list's columns (column c at c - 1), read from the list
  // once per retrieve; and the type of one column (1 up).
  const std::vector<columntype>& listcolumns(lsttype& list);
  const columntype& listcolumn(lsttype& list, short column);
  bindchain bindmem;
  uchar needsprepare = 1, needsdescribe = 1, needsbinddesc = 1, hasbinds = 0;
  S_SQLDA* result = nullptr;
  std::unique_ptr<ZemraDA> binddesc;
  uchar hidden = 0;
  lsttype* targetlist = nullptr;
  uchar makeschema = 0;
  // What a retrieve of kind 27 builds.
  std::unique_ptr<filefmt> buildclass;
  fmtref classref;
  uchar classflag = 0;
  // A retrieve from a catalogue list (kind 27 with a list).
  lsttype* cataloguelist = nullptr;
};

// --- the process-wide state ---
// The chain of open channels, the current channel, and the channel and group
// a text's SQL runs on. Touched only by the stack that holds the execution
// turn: the SQL commands, the session objects and the externals' calls that
// reach them all run from methods.
extern SQLChannel* fstChan;
extern SQLChannel* curChan;
extern SQLChannel* gChan;
extern SQLGroup* gGroup;

// The SQL command running on the thread (what the method stack keeps in the
// thread's SQL variables).
struct sqlcommandstate {
  static sqlcommandstate& current();
  locptype loc;
  tqtrans* trans = nullptr;
  uchar insql = 0;          // a line is being processed
  uchar active = 0;         // a command runs
  uchar channelmode = 0;    // name lists write into gChan
  std::string columnstable; // the table whose columns are asked for
  // The target of a list retrieve.
  lsttype* list = nullptr;
  int32_t line = 0;
  uchar listoption = 0;
  int32_t fetched = 0;      // rows fetched by the running retrieve
  // The record definition of the class a retrieve builds.
  rdeftype* rdef = nullptr;
  fmtref classref;
  uint32_t nesting = 0;     // square-bracket values expanded inside each other
  uchar broken = 0;         // the user broke off the command (its error is the break's)
};

// Closes channels and drops externals: mode 0 the current channel, 1 its
// group's channels, 2 all; destroy deletes them. Hidden channels stay.
void PerformQuit(short mode, uchar destroy);
// Ends every channel and group (the data manager client's end).
void termremote();
void initremote();
// The session list's test of a name (a channel may not take a session's
// name); null: no session has a name.
void setsessionnamefinder(bool (*finder)(const strxxx&));

// Copies the channel's separators into the number conversion for a scope.
class septorscope {
 public:
  explicit septorscope(SQLChannel* chan);
  ~septorscope();
  septorscope(const septorscope&) = delete;
  septorscope& operator=(const septorscope&) = delete;

 private:
  uchar mCoch, mDpch;
};

// Texts of resources in the native set, as std::string.
std::string sqlresource(int32_t n);
// A value's characters in the native set.
std::string sqlchars(fldval& v);
void sqlsetchars(fldval& v, const std::string& s, uchar cset = kCsetNative);
std::string upper(std::string s);
// Whether the running command's library takes trailing spaces off the texts
// a statement returns.
bool stripsresultspaces();

// --- the call-backs handed to externals ---
short MultiplexInfo(S_MPXInfoType& info, uchar ask);
int OneResult(int32_t line, const S_ResultInfo* info);
short PassValue(int32_t target, const uint8_t* data, int32_t length, int32_t message, int32_t valueType);
short xPassValue(int32_t target, const uint8_t* data, int32_t length, int32_t message, int32_t kind);
int MPXBreakproc();
short ExtSetConvTable();
void* CallTableAddr();
short MPXParse(const char* text, int32_t length, uint32_t* tree, void** memory, void* spare, int32_t* errpos);
short CB_ReadZemraSQLChunk(int16_t column, int32_t row, uint8_t* buffer, int32_t* length, S_SQLVar* var);
short CB_WriteZemraSQLChunk(const uint8_t* data, int32_t length, uint8_t last);
short BlowZemraSQLChunk(int16_t column, S_SQLDA* da, const uint8_t* data, int32_t length, void** context);
const mpxcallbacks& hostcallbacks();

// --- large values ---
short ReadZemraSQLChunk(int16_t column, int32_t row, uint8_t* buffer, int32_t& length, S_SQLVar* var);
short WriteZemraSQLChunk(const uint8_t* data, int32_t length, uint8_t last);
// Appends bytes to a handle, growing it (a failing growth is fatal).
void AddToSQL(const uint8_t* data, int32_t length, handle& h);
// A value of a result row that announces a large value, by the group's
// chunk transfer mode: pulled (2), pushed (1), or the mode asked first (0).
short LargeResultValue(SQLChannel* chan, S_SQLVar& var, int16_t column, int32_t row, ffttype fieldtype,
                       fldval& out);

// The value of one result row of a variable (inline or announced large);
// field: the receiving field's type (0 none). 0 or an error.
short DataToFval(SQLChannel* chan, S_SQLVar& var, int16_t column, int32_t row, ffttype fieldtype, int16_t fieldsub,
                 fldval& out);

// --- names and values for calculations ---
// The SQL name of a field (qualifier 3: "/Q"); false when it has none.
bool GetSQLName(const locptype& loc, fldfnxn& field, int32_t qualifier, std::string& out);
// System value n (130 to 139): 0, or 1 for a number outside them.
int16_t evalsysremote(int32_t n, fldval& out);
// The server value for the value's text.
void evalserver(const locptype& loc, fldval& value);
// Sets the runtime error of a failure the server reported (8908), with the
// server's own message when it gives one.
void sqlservererror();
