#pragma once
// The external components manager: one item (EXTCompItem) per component
// library the program knows, found at start-up in the two component folders
// (resources 333 and 334 inside the program's folder), each described by
// its messages or from the description cache, its declarations kept in its
// element table, and its bundle loaded only while a use holds it. The one
// manager is gEXTCompManager, made by the start-up sequence; making it
// fills the callback tables.
//
// The parts of the manager live in files of their own: loading and
// describing (compmanager.cpp), the element tables (compelements.cpp), the
// description cache (compcache.cpp), events and the numbering of
// constants and event parameters (compevents.cpp), name indexes and
// attribute numbers (compindex.cpp), notation (compattrib.cpp), picture
// conversion (comppict.cpp) and the icon cache (compicons.cpp).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "plugins/compcall.h"

class qbundle;
class lsttype;
class fldval;
class strxxx;
class tqappfile;
struct HPIXMAPstruct;
class EXTindex;
class EXTobjectIndex;
class EXTcompHost;

// Item flags: the host's own, and those the library answers at start-up
// (sdk/extcomp.h).
inline constexpr uint16_t kCompLoaded = 0x0001;        // bundle loaded, entry procedure known
inline constexpr uint16_t kCompUsable = 0x0002;        // full description built
inline constexpr uint16_t kCompStartup = kExtLibStartup;          // also: converts pictures
inline constexpr uint16_t kCompKeepLoaded = kExtLibKeepLoaded;    // an ordinary unload only lowers the count
inline constexpr uint16_t kCompHidden = kExtLibHidden;
inline constexpr uint16_t kCompCountsEmpty = kExtLibCountsEmpty;
inline constexpr uint16_t kCompObjectLists = kExtLibObjectLists;
inline constexpr uint16_t kCompSQLSession = kExtLibSQLSession;
inline constexpr uint16_t kCompSecondKind = kExtLibSecondKind;
inline constexpr uint16_t kCompBundleOfLibs = kExtLibBundleOfLibs;
inline constexpr uint16_t kCompFromParent = 0x8000;    // taken over from the parent

// The longest component store group name a library gives.
inline constexpr size_t kCompMaxGroupName = 31;

// Kinds of declaration lists (getComponentLst).
enum : int16_t {
  kElemProperties = 0,
  kElemEvents = 1,
  kElemMethods = 2,
  kElemConstants = 3,
  kElemObjects = 5,
  kElemFunctions = 6,
};

// The columns of an element table.
enum : int16_t {
  kElemColId = 1,
  kElemColType = 2,
  kElemColData = 3,
  kElemColText = 4,
  kElemColFlags = 5,
};

// One component (control or object kind) of a library: the lines of its
// properties, events and methods in the item's element table.
class EXTCompElement {
 public:
  explicit EXTCompElement(int32_t id) : mId(id) {}
  ~EXTCompElement();
  EXTCompElement(const EXTCompElement&) = delete;
  EXTCompElement& operator=(const EXTCompElement&) = delete;

  int32_t id() const { return mId; }
  void setid(int32_t id) { mId = id; }
  const std::string& name() const { return mName; }
  void setname(const std::string& name) { mName = name; }
  uint8_t kind() const { return mKind; }
  void setkind(uint8_t kind) { mKind = kind; }
  // The first and last lines of kind 0 properties, 1 events, 2 methods.
  int32_t first(int16_t kind) const { return mFirst[kind]; }
  int32_t last(int16_t kind) const { return mLast[kind]; }
  void setrange(int16_t kind, int32_t first, int32_t last) {
    mFirst[kind] = first;
    mLast[kind] = last;
  }
  EXTCompElement* next() const { return mNext; }

  // The component's attribute numbers for a notation kind (cached per
  // kind: the table given stays as it is while other kinds are asked), and
  // the index of its properties and methods (compindex.cpp).
  const std::vector<int16_t>& getAttributeTable(EXTCompItem* item, uint8_t notationKind,
                                                const std::vector<int16_t>& standard);
  EXTobjectIndex* index() const { return mIndex; }
  void setindex(EXTobjectIndex* index);

 private:
  friend class EXTCompItem;
  EXTCompElement* mNext = nullptr;
  int32_t mId = 0;
  int32_t mFirst[3] = {0, 0, 0};
  int32_t mLast[3] = {0, 0, 0};
  std::string mName;  // at most 80 characters
  uint8_t mKind = 0;
  // One attribute table per notation kind asked for (the inspector and the
  // plug-in layer ask with kinds and standard tables of their own), each
  // kept until the indexes are forgotten (mAttBuilt false).
  std::map<uint8_t, std::vector<int16_t>> mAttTables;
  bool mAttBuilt = false;
  EXTobjectIndex* mIndex = nullptr;
};

class EXTCompItem {
 public:
  // Describes the library of the bundle file (in folder, or the component
  // folder of the pass when folder is null) and chains the item when err is
  // 0; err 1: the bundle could not be loaded; -1: a library of a bundle
  // found the bundle holds no further library; another code: the library
  // rejected itself. The caller deletes an item with a non-zero code.
  EXTCompItem(const std::string& filename, const std::string* folder, int16_t& err, uchar secondfolder,
              EXTCompItem* parent = nullptr);
  // Describes the web-client library of a bundle of the web client's
  // component folder (the bundle's path) as the constructor above does; the
  // item is flagged as a web-client library and not chained: the manager
  // keeps those apart (EXTCompManager::nextWebLibrary).
  EXTCompItem(const std::string& path, int16_t& err);
  ~EXTCompItem();
  EXTCompItem(const EXTCompItem&) = delete;
  EXTCompItem& operator=(const EXTCompItem&) = delete;

  // --- loading and calling (compmanager.cpp) ---
  // Loads the bundle when needed and counts the load; a library of a bundle
  // counts its own load and its parent's. False when it cannot be loaded.
  bool load();
  // Sends a message to the entry procedure (loading the bundle first when
  // needed); the answer, 0 when it cannot be loaded.
  intptr_t call(HWNDstruct* window, uint32_t message, uintptr_t wparam, intptr_t lparam, EXTCompInfo* info);
  // Gives back one load; at none (or forced) the library is sent 0xa0000
  // and its bundle released. A kept-loaded library and a bundle of several
  // libraries go only when forced.
  void unload(uchar force);
  // Builds the full description when it is not built (constants and event
  // parameters numbered).
  void makeUsable();
  bool loadAndUpdate();
  bool isSQLsession();
  // Whether the preferences list of the libraries made usable at every
  // start names this library, and putting it in (on) or taking it out of
  // that list, which is saved (compcache.cpp).
  bool inZemraPrefs() const;
  void storeZemraPrefs(bool on) const;
  // Whether the item exists (made and not yet destroyed, chained or not:
  // a library is called while it describes itself, before it is chained).
  static bool alive(const EXTCompItem* item);
  // Whether its bundle's module is loaded (a library of a bundle: its
  // bundle's).
  bool loaded() const { return ((mParent ? mParent : this)->mFlags & kCompLoaded) != 0; }

  void getPathFile(std::string& out, uchar nameonly, uchar folderonly) const;
  uint32_t getVersion(int16_t* major, int16_t* minor) const;
  void getAddrName(std::string& out) const;

  const std::string& filename() const { return mFileName; }
  const std::string& libname() const { return mLibName; }
  const std::string& prefix() const { return mPrefix; }
  const std::string& pictformat() const { return mPictFormat; }
  const std::string& entryname() const { return mEntryName; }
  const std::string& groupname() const { return mGroupName; }
  intptr_t libhandle() const { return mLibHandle; }
  void setlibhandle(intptr_t h) { mLibHandle = h; }
  int32_t loadcount() const { return mLoadCount; }
  uint16_t flags() const { return mFlags; }
  void setflags(uint16_t f) { mFlags = f; }
  EXTCompItem* next() const { return mNext; }
  EXTCompItem* parent() const { return mParent; }
  uchar secondfolder() const { return mSecondFolder; }
  // Whether the library is one of the web client's (its components go on
  // remote forms only).
  bool webclient() const { return mWebClient; }

  // --- the element table (compelements.cpp) ---
  lsttype* elements() const { return mList; }
  EXTCompElement* firstElement() const { return mElements; }
  // Sends the declaration message of a kind and adds its lines; first and
  // last get the range added (0 and 0 when none).
  void getComponentLst(lsttype* list, int32_t compid, int16_t kind, int32_t& first, int32_t& last,
                       intptr_t lparam);
  // Appends one line per declaration of the list value.
  void buildComponentLst(lsttype* list, fldval& declarations, int16_t kind);
  void setLine(int32_t compid, int16_t kind, int32_t first, int32_t last);
  // Sets one range (properties, events or methods) of a component, by its
  // id or (byindex) its place, made when missing; getElements reads one:
  // false when the component has none.
  void setElementList(int32_t comp, uchar byindex, int16_t kind, int32_t first, int32_t last);
  bool getElements(int32_t comp, uchar byindex, int16_t kind, int32_t& first, int32_t& last);
  // The element by position from 0 (byindex) or by component id; made and
  // appended when missing unless nocreate.
  EXTCompElement* findElementList(int32_t comp, uchar byindex, uchar nocreate);
  int32_t getIdFromListLn(int32_t line, lsttype* list = nullptr);
  int32_t getListLnFromId(int32_t id, int32_t from, int32_t to, lsttype* list = nullptr);
  // Column 3's bytes of a line (empty when none).
  bool getData(int32_t line, std::string& data, lsttype* list = nullptr);
  // Column 4: with cut the text before its first colon. Answers whether
  // the line exists (line 0 gives nothing).
  bool getElementName(int32_t line, std::string& text, uchar cut, uchar qualify, lsttype* list = nullptr);
  // The event codes a text of event names gives (comma separated, in the
  // platform set): an event constant as its negated value, a name of one
  // of element's events of item as that event's id (item and element may
  // be null: constants only); names that are neither, and empty ones, are
  // passed over.
  static std::vector<int32_t> eventsFromText(EXTCompItem* item, EXTCompElement* element, const std::string& text);
  int32_t getDataType(int32_t line, uchar lowbyte, int16_t param, std::string* name, int16_t* number,
                      lsttype* list = nullptr);
  void setDataType(int32_t line, int32_t value);
  int32_t getElementFlags(int32_t line, uchar fromdata, lsttype* list = nullptr);
  void setElementFlags(int32_t line, int32_t value);
  bool getPropConstants(int32_t line, int32_t& first, int32_t& last, lsttype* list = nullptr);
  void getMinMaxParams(int32_t line, int16_t& optional, int16_t& count, lsttype* list = nullptr);
  void setParamXN(int32_t line, int16_t param, int16_t number);
  void getFunctionParams(int32_t line, std::string& text, lsttype* list = nullptr);
  bool getObjectLns(int16_t which, int32_t& first, int32_t& last) const;
  void getConstantLns(int32_t& first, int32_t& last) const {
    first = mConstFirst;
    last = mConstLast;
  }
  // Builds the component records and lines (build) or refreshes their icons.
  void getIconsLst(uchar build, int32_t count);
  // The full description: every kind's declarations.
  void buildLoadInfo(uchar refreshIcons);
  // The description buildLoadInfo makes, kept in the cache for the
  // library's unchanged files, and read back in its place (compcache.cpp).
  void storeDescription() const;
  bool loadDescription();
  std::vector<int32_t> descriptionRanges() const;
  // Describes a usable library: what was kept, else the library itself.
  void describeUsable();
  // Drops the indexes built from the description.
  void forgetIndexes();
  // The component's name and id (compicons.cpp).
  bool getCompName(int32_t index, uchar on, std::string& name);
  bool getCompId(const std::string& name, int32_t& id);
  bool getCompStoreGrp(std::string& name) const;
  void* getHandlerIcon() const;
  void setControlIcon(int32_t line, HPIXMAPstruct* icon);
  HPIXMAPstruct* getControlIcon(int32_t line, int32_t& position);
  // The control icon of the component of that name (its line's, the
  // library's full description built first), null when it has none.
  HPIXMAPstruct* getControlIconOf(const std::string& control, int32_t& position);

  // --- indexes (compindex.cpp) ---
  void buildRamIndex(EXTCompElement* element);
  EXTobjectIndex* functionIndex() const { return mFunctionIndex; }
  EXTobjectIndex* buildObjIndex(int32_t objectId, int32_t objectLine, uchar rebuild, intptr_t lparam);

  // --- the description cache (compcache.cpp) ---
  bool loadFromCache(int32_t line);

 private:
  friend class EXTCompManager;
  int16_t getCompInfo();
  int16_t buildInfoList(int32_t cacheline);
  bool getXCompInfo();
  // Sends a library-level description message on a call record of its
  // own; the text of the first record when it has one.
  intptr_t describe(uint32_t message, std::string* firsttext, int32_t compid = -1, uintptr_t wparam = 0,
                    fldval* firstvalue = nullptr);
  void newElementTable();
  void dividePathFile(const std::string& path);

  std::string mFileName;    // the bundle's file name (UTF-8, up to 80 bytes)
  std::string mFolderPath;  // the folder of a bundle outside the component folders (empty: none)
  // Texts the library gives, in the platform set.
  std::string mLibName;
  std::string mPrefix;
  std::string mPictFormat;
  std::string mEntryName;
  std::string mGroupName;
  void* mGroupIcon = nullptr;
  void* mHandlerIcon = nullptr;
  EXTentryproc mEntry = nullptr;
  std::unique_ptr<qbundle> mBundle;  // while loaded
  std::unique_ptr<EXTcompHost> mHost;  // the bundle reference handed to the bundle
  EXTCompItem* mNext = nullptr;
  EXTCompItem* mParent = nullptr;
  EXTCompElement* mElements = nullptr;
  lsttype* mList = nullptr;  // the element table
  EXTobjectIndex* mFunctionIndex = nullptr;
  // The index of each object kind, by the object's line.
  std::vector<std::pair<int32_t, EXTobjectIndex*>> mObjectIndexes;
  intptr_t mLibHandle = 0;
  intptr_t mInstance = 0;
  int32_t mLoadCount = 0;
  uint32_t mVersion = 0x10000;
  int32_t mConstFirst = 0, mConstLast = 0;
  int32_t mObjFirst = 0, mObjLast = 0;
  int32_t mFuncFirst = 0, mFuncLast = 0;
  uint16_t mFlags = 0;
  uchar mSecondFolder = 0;
  bool mWebClient = false;
  // Usable from its kept description, its icons not yet fetched.
  bool mIconsPending = false;
};

// The event the manager dispatches.
struct EXTcurrentEvent {
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  int32_t id = 0;
  int32_t line = 0;
  int16_t mode = 0;
};

class EXTCompManager {
 public:
  // Fills the callback tables.
  EXTCompManager();
  // Deletes every item (which unloads their libraries) and frees the icon
  // cache.
  ~EXTCompManager();
  EXTCompManager(const EXTCompManager&) = delete;
  EXTCompManager& operator=(const EXTCompManager&) = delete;

  // Scans both component folders, in their order, each in name order, and
  // keeps every library that describes itself; then writes the cache and
  // numbers all constants and event parameters.
  void loadAll();
  // The first item whose library name (bylibname) or one of whose component
  // names equals name; objectsonly skips libraries without object lists;
  // anycase also tries a comparison that ignores case.
  EXTCompItem* find(const std::string& name, uchar bylibname, uchar objectsonly, uchar anycase) const;
  EXTCompItem* first() const { return mFirst; }
  bool isItem(const EXTCompItem* item) const;
  void freeAll();
  // Deletes the first item with that library handle (a used one only when
  // forced): 1 when one was deleted.
  int16_t delComponent(intptr_t libhandle, uchar force);
  // Unloads (forced), unchains and deletes an item; false when it is none
  // of the manager's.
  bool removeItem(EXTCompItem* item);
  // Adds and removes the libraries of a bundle item by a list of changes.
  int16_t loadHandlerLib(EXTCompItem* bundle, lsttype* changes);
  static void addTraceStr(const char* first, const char* second);
  bool nextCompLib(std::string& name, int16_t pass);
  static bool componentFolder(int16_t pass, std::string& path);
  // Whether a bundle lies directly in one of the component folders, links
  // followed.
  static bool inComponentFolder(const std::string& bundle);
  // The web client's component folder (its bundles "<name>.webclient").
  static bool webComponentFolder(std::string& path);
  // Finds the web client's component folder for the load; its bundles'
  // constants are read from their texts when first asked for.
  void loadWebConstants();
  // The constants of every bundle of the web client's component folder, so
  // that methods the web client runs may name them; no code of those
  // bundles runs here. Read at the first call (the constants table is made
  // only when a method first names a constant, and a start that compiles
  // none reads no web bundle), on the thread that makes that table.
  const std::vector<std::pair<std::string, std::string>>& webConstants();
  // The web client's component libraries: an item for each bundle of its
  // component folder that describes itself, flagged as a web-client
  // library and kept out of the chain (so the desktop's lists never offer
  // them), in name order. The first after `after` (null: the first), null
  // past the last. The folder is read and each bundle described (its code
  // asked, as every library is) at the first call, which the component
  // store makes when it first offers a remote form's components: never at
  // start-up.
  EXTCompItem* nextWebLibrary(const EXTCompItem* after);
  // The web client's library of that name (the folder read first if it
  // was not), null when none: a remote form's component field names one.
  EXTCompItem* findWebLibrary(const std::string& name);
  // A new, empty element table.
  static lsttype* newList();

  // The report library (null when it is no longer open).
  tqappfile* getReportAppFile() const;
  void setReportAppFile(tqappfile* lib);

  // --- the description cache (compcache.cpp) ---
  void readCache();
  int32_t findInCache(EXTCompItem* item);
  void addCache(EXTCompItem* item);
  void writeCache();
  lsttype* cacheList() const { return mCache; }

  // --- events (compevents.cpp) ---
  // An event a component raised: 1 when one was issued.
  uint8_t compEvent(HWNDstruct* window, EXTCompInfo* info, int32_t eventId, int16_t mode);
  const EXTcurrentEvent& getCurEvent() const { return mEvent; }
  bool eventInProgress() const { return mEventInProgress != 0; }
  void getCurEventName(std::string& name) const;
  static void initDMEventParams(EXTCompItem* item);
  static void initDMConsts(EXTCompItem* item);
  // Both of the above for every item: run when the constants or event
  // parameters are first used (their tables are costly to make, and a run
  // that never names one need not make them).
  static void initDMTokens();

  // --- indexes (compindex.cpp) ---
  bool isValidNotation(const std::string& name);

  // --- pictures (comppict.cpp) ---
  bool findPictType(const std::string& name, int16_t& position, EXTCompItem*& library);
  lsttype* buildPictList(uchar askLibraries, uchar addAll);
  void getPictType(fldval& picture, std::string& name);
  bool pictConvFrom(const std::string& format, fldval& picture, fldval& out);
  bool pictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out);

 private:
  friend class EXTCompItem;
  void addComponent(EXTCompItem* item);
  EXTCompItem* mFirst = nullptr;
  tqappfile* mReportLib = nullptr;
  lsttype* mCache = nullptr;
  // The cache line after the last one found: the libraries are looked up
  // in the order the cache was written, so the search starts there.
  int32_t mCacheNext = 1;
  uchar mCacheChanged = 0;
  EXTcurrentEvent mEvent;
  uchar mEventInProgress = 0;
  std::unique_ptr<class xcompfile> mScan;  // the open enumeration, null when none
  // The web component libraries' constants, in folder and number order:
  // each a name and its description (the number, then its texts).
  std::vector<std::pair<std::string, std::string>> mWebConstants;
  std::string mWebFolder;          // found by the load
  bool mWebConstantsRead = true;   // false until the folder's are read
  // The web-client libraries, described at the first nextWebLibrary.
  std::vector<std::unique_ptr<EXTCompItem>> mWebLibraries;
  bool mWebLibrariesRead = false;
};

// The one manager, made by the start-up sequence (null before) and deleted
// by quit, both on the main thread; in between only read, by the stack that
// has the engine's turn (components run inside its methods and windows).
extern EXTCompManager* gEXTCompManager;

// A load taken for one call is held until the call record goes (after
// the library freed the records it made in it).
void EXTholdForRecord(EXTCompInfo* info, EXTCompItem* item);
void EXTreleaseForRecord(EXTCompInfo* info);
// An item that goes gives up the loads held for it.
void EXTdropHolds(EXTCompItem* item);

// Whether component diagnostics are on (system function 4000 switches them
// on, 4001 off): duplicate ids in declarations are traced.
void EXTsetDiagnostics(uchar on);
uchar EXTdiagnostics();

// The signature letter of a component parameter's data type (an ffttype
// code): "c" for a type without a letter of its own.
char gEXTgetDataTypeChar(int32_t type);
