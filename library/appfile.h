#pragma once
// A library of the running program: the settings other layers read and the
// superclass of each of its classes. The classes themselves (their names,
// types, methods and variable definitions) are held by the class store of
// the method engine (engine/method/instfmt.h), by library and class number;
// a library kept in a file (library/appstore.h) reads them from its class
// rows and writes them back.
//
// The operations on a library's classes, header, users and file are
// virtual, in a fixed order: the library file store (tqappfileStd,
// library/appstore.h) gives them all. A library held only in memory (a bare
// tqappfile, as tests and tools make) keeps its classes in the method
// engine's class store alone: it answers their types and existence from
// there and refuses every operation that needs a stored class or header
// (1202, the library has no open file), never pretending to have done it.
//
// A library object exists exactly while the library is open: constructing
// one opens it, destroying it closes it. Holders of a library pointer test
// it with tqappfile::isvalid before use, which asks the registry of open
// libraries (core/iface/openlibs.h) and so never reads the memory of a
// closed one.
//
// Defined in library/appfile.cpp (the memory library's answers in
// appfilebase.cpp, closing and the icon library in appclose.cpp, file
// numbers and data modes in appdata.cpp). Values, lists and the data layer
// hold library pointers only and ask what they need through their own view
// (core/iface/libview.h).

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/iface/openlibs.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/palette.h"
#include "engine/notation/systablesvc.h"
#include "library/fmtref.h"
#include "platform/types.h"

class crbtype;
class appinst;
class classwindow;
class fldfnxn;
class fldval;
class qfile;
class rdeftype;
class threadCritical;
class WSindex;
class tqcSstack;
struct filevref_struct;
struct locptype;

using fmtty = short;
using dmdtype = int32_t;

class tqappfile {
 public:
  tqappfile();
  // Virtual: the library file store (tqappfileStd, library/appstore.h)
  // derives from it and closes its file when deleted through either type.
  virtual ~tqappfile();
  tqappfile(const tqappfile&) = delete;
  tqappfile& operator=(const tqappfile&) = delete;

  // The result of the operations that need a stored class or header when
  // the library has none (held only in memory).
  static constexpr int16_t kErrNoStore = 1202;
  // Class numbers: file classes 1 to 99 (also their file numbers), other
  // classes from 256, temporary classes from kFirstTemp.
  static constexpr int32_t kFirstTemp = 267386880;  // 0x0FF00000
  static bool istempnumber(int32_t n) { return n >= kFirstTemp; }
  // The file numbers the data-mode operations accept: 1-99, 256-0x3FFFEFFF.
  static bool isfilenumber(int32_t n) { return (n >= 1 && n <= 99) || (n >= 256 && n <= 0x3FFFEFFF); }

  // --- the operations, in their fixed order (after the destructor) ---
  // Closes the library: the store's part first, then the part every
  // library has (its data manager instances and compiled methods go, the
  // file-class library is forgotten). 0 or the first error of storing.
  virtual short close();
  // The name of the file field or variable a reference names (the data
  // manager's answer; empty when none).
  virtual void getnam(fldfnxn& field, strxxx& name);
  virtual uchar getAlwaysprivate() const;
  virtual short setAlwaysprivate();
  virtual bool setsem(uchar flag);
  virtual void clrsem();
  virtual uchar muflagchanged(uchar flag);
  // Header items (the empty character value when there is no header).
  virtual short getmisc(short item, fldval& value);
  virtual short setmisc(short item, fldval& value, uchar save);
  // Users 0 (master) to 8: their passwords are kept hashed, so getuname
  // gives the empty text and tells only whether one is set.
  virtual short getuname(short n, str15& password, uchar* isset = nullptr);
  virtual short getuinfo(short n, short& info);
  virtual short setuname(short n, const strxxx& password);
  virtual short setuinfo(short n, short info);
  virtual short checkfreeblocks(int32_t& count);
  virtual short getblockcounts(int32_t& total, int32_t& free, int32_t& used);
  virtual short setblockcount(int32_t n);
  // 0 when the system table of a name may be written, else the error that
  // forbids it; base: 0, a library with no class store holds no such table.
  virtual short isTableWriteable(const strxxx& name);
  virtual bool find(const strxxx& name, int32_t& number, fmtty& type, uchar internalok, uchar internalprotok);
  virtual bool next(int32_t& number, strxxx* name, fmtty& type, uchar internalok, uchar internalprotok);
  virtual bool next(int32_t& number, fmtty type, strxxx* name, uchar internalok, uchar internalprotok);
  virtual short insert(const strxxx& name, fmtty type, int32_t& number);
  virtual short deleet(int32_t number);
  virtual void getappname(str255& name, uchar full);
  virtual bool issame(const str255& name, filevref_struct volume);
  // Whether class n exists (base: the method engine's class store has it).
  virtual bool isvalid(int32_t number);
  virtual void getname(int32_t number, strxxx& name);
  virtual short setname(int32_t number, const strxxx& name);
  virtual void getdesc(int32_t number, strxxx& desc);
  virtual short setdesc(int32_t number, const strxxx& desc);
  // The class type (0: none; base: the method engine's class store's).
  virtual void getty(int32_t number, fmtty& type);
  virtual void getfn(int32_t number, int32_t& filenumber);
  virtual int32_t getflag(int32_t number);
  virtual short setflag(int32_t number, int32_t flags);
  virtual void getinfo(int32_t number, short item, fldval& value);
  virtual short setinfo(int32_t number, short item, fldval& value);
  virtual bool getsuperclass(int32_t number, fmtref& superclass, strxxx* name);
  virtual void gettvarsfref(int32_t number, fmtref& taskclass);
  virtual short load(int32_t number, std::shared_ptr<crbtype>& row, uchar convert);
  virtual int16_t unload(int32_t number);
  virtual void release(int32_t number);
  virtual short save(int32_t number, fldval* date);
  virtual void swaphan(int32_t number, handle& data);
  virtual short setwh(int32_t number, uchar which, classwindow* window);
  virtual void clrwh(int32_t number, uchar which, classwindow* window, threadCritical* crit);
  // Clears a closing editor window from every class of the library.
  virtual void clrwh(classwindow* window);
  virtual classwindow* getwh(int32_t number, uchar which);
  virtual void setaltered(int32_t number, uchar flag);
  virtual bool isaltered(int32_t number);
  virtual short saveall();
  // Some class of the library is altered.
  virtual bool isalt();
  // Drops every loaded class (unsaved changes are lost).
  virtual void releaseall();
  virtual short createtempfmt(std::shared_ptr<crbtype> row, int32_t& number, const fmtref* superclass,
                              const fmtref* taskvars);
  virtual bool istempfmt(int32_t number);
  // Exclusive use of the library; base: 0 and nothing to give back.
  virtual short setoneuser();
  virtual void clearoneuser(uchar flag);
  virtual bool needConvertToUnicode();
  // After opening: the system classes folder is made where missing and
  // the system tables are filed into it.
  virtual void checkConvertOrNew(uchar flag);
  virtual short setUnicode();
  virtual short convertHAToUnicode(int32_t number);
  virtual short dupfile(qfile& out);

  // True when the pointer names an open library (false for null).
  static bool isvalid(const tqappfile* lib) { return openlibs::isopen(lib); }
  // A count raised by every library opened and every one closed (never 0):
  // a library found open while it stood at some value is open still while
  // it stands there, without asking isvalid again.
  static uint64_t opengeneration() { return openlibs::generation(); }

  // A notice called with each library as it closes, for layers above that
  // keep something by library pointer (a library opened later may take the
  // same address). Notices are added once, never removed.
  using closenotice = void (*)(const tqappfile* lib);
  static void addclosenotice(closenotice notice);

  // The library's web-service index (library/wsindex.h), made on first use
  // and deleted with the library.
  WSindex* getWebServiceIndex();

  // The internal name: the prefix of full class names and the name of the
  // start-up task's instance.
  const str255& getinternalname() const { return mInternalName; }
  void setinternalname(const strxxx& name) { mInternalName.assign(name); }
  // The link of the application's list of open libraries (in opening order).
  tqappfile* getnextapp() const { return mNextApp; }
  void setnextapp(tqappfile* next) { mNextApp = next; }
  // The user logged on to the library (-1: nobody) and that user's
  // information word (-1 while nobody is).
  int16_t getcuruser() const { return mCurUser; }
  void setcuruser(int16_t user) { mCurUser = user; }
  int16_t getcuruinfo() const { return mCurUinfo; }
  void setcuruinfo(int16_t info) { mCurUinfo = info; }
  // Set for the library opened first at start-up: it closes only by force.
  bool getcannotclose() const { return mCannotClose != 0; }
  void setcannotclose(bool on) { mCannotClose = on ? 1 : 0; }
  // Set when the library's methods are kept from the debugger: it does
  // not stop in, trace or show them (while the library is open).
  bool getnodebug() const { return mNoDebug != 0; }
  void setnodebug(bool on) { mNoDebug = on ? 1 : 0; }
  // Set when the application opened the library (enables the update check
  // of the start-up task).
  bool getupdatecheck() const { return mUpdateCheck != 0; }
  void setupdatecheck(bool on) { mUpdateCheck = on ? 1 : 0; }
  // Set at the end of a successful open: until then notices about the
  // library's classes are not passed on.
  bool getopencompleted() const { return mOpenCompleted != 0; }
  void setopencompleted(bool on) { mOpenCompleted = on ? 1 : 0; }
  // The task that owns the library when it was opened privately, and the
  // start-up task's instance once it runs (null: none).
  appinst* getprivate() const { return mPrivateTask; }
  void setprivate(appinst* task) { mPrivateTask = task; }
  appinst* getstartuptask() const { return mStartupTask; }
  void setstartuptask(appinst* task);  // raises the engine's task stamp
  // The id of the library's line in the help menu built last (0: none).
  int16_t gethelpmenuid() const { return mHelpMenuId; }
  void sethelpmenuid(int16_t id) { mHelpMenuId = id; }

  // The first year of the 100-year window that two-digit years fall into;
  // 1980 when the setting is 0 or negative.
  int32_t getCenturyRange() const;
  // The setting as it stands (0 or negative: none).
  int32_t getCenturyRangeSetting() const { return mCenturyRange; }
  void setCenturyRange(int32_t year) { mCenturyRange = year; }
  // The end of the fiscal year (a whole date stamp) and the first day of
  // the week.
  void getFiscalYearEnd(datestamptype& out) const { out = mFiscalYearEnd; }
  void setFiscalYearEnd(const datestamptype& date) { mFiscalYearEnd = date; }
  uchar getWeekStart() const { return mWeekStart; }
  void setWeekStart(uchar day) { mWeekStart = day; }

  // --- closing (library/appclose.cpp) ---
  // With mark set, the library is marked to close. A library marked to
  // close deletes itself as soon as no instance of any of its classes is
  // left: true then (the pointer is gone), else false.
  bool trytoclose(uchar mark);
  bool getclosepending() const { return mClosePending != 0; }
  // Whether the library may close now. Unless forced, a library that cannot
  // close refuses, and so does one private to another task than task (while
  // task checking is on). Then every task and remote task instance of the
  // library is asked, then every other instance of its classes whose task
  // is not of this library; any refusal answers false. Reports have no
  // instances in this build, so nothing else is asked.
  bool canclose(appinst* task, uchar force);
  // Task checking (on at start): whether canclose regards private tasks.
  static bool gettaskchecking();
  static void settaskchecking(bool on);

  // --- the temporary table class ---
  // The library's temporary table class, made (and loaded, marked altered)
  // on first use; the empty reference when it cannot be made.
  void getTempTableClass(fmtref& out);
  // Whether class cls is the temporary table class (none is made here).
  bool istemptableclass(int32_t cls) const { return cls != 0 && mTempTable.app == this && mTempTable.cls == cls; }

  // --- the icon library (header item 47) ---
  // Header item 47 (the name of the library whose icons this one uses) was
  // read or changed: the cached library is forgotten.
  void iconAppChanged();
  // The open library of that name (seen from the library's private task),
  // null when item 47 is empty or no such library is open.
  tqappfile* getIconApp();

  // --- file numbers and data modes (library/appdata.cpp) ---
  // A second library whose file classes stand in for this library's file
  // numbers (null: none).
  tqappfile* getfileclasslib() const { return mFileClassLib; }
  void setfileclasslib(tqappfile* lib) { mFileClassLib = lib; }
  // The class of file number n: when it was declared (addlfarr1) while the
  // file-class library held a file class of its name, that class; else
  // (this library, n).
  void setfromfn(int32_t n, fmtref& out);
  // The record definition of file number n (a copy the caller owns): above
  // 0x40000000 the method variables of class n - 0x40000000, in the file
  // number ranges the file class's. False (out null) when none.
  bool getffmt(int32_t n, rdeftype*& out);
  // The data mode of file number n seen from a method stack (null: the
  // main one): 3 outside the file number ranges or without a data manager
  // instance; mode 15 becomes the file class's own (3 when unreadable).
  void getdmd(tqcSstack* stack, int32_t n, dmdtype& mode);
  // Sets it: 1 outside the ranges; with an instance, its mode (a mode above
  // 1 first disposes of the table of its last find; mode 4 removes it); without
  // one, mode 4 does nothing and another mode declares the file with its
  // class name. Windows are told (message 35) after a declaration or a
  // removal. 0 or an error.
  short setdmd(tqcSstack* stack, int32_t n, dmdtype mode);
  // Declares every file class of the library (number, name, record
  // definition and stored mode) to the data manager and the variable
  // tables, or one class.
  void buildlfarr();
  void addlfarr(int32_t number);
  // Takes them back before the library closes: the data manager drops what
  // it holds for them, their record buffers included.
  void droplfarr();
  // Declares file number n at a location with a name and mode; when a
  // file-class library holds a file class of that name, the declaration
  // records it.
  void addlfarr1(const locptype& loc, int32_t n, const strxxx& name, dmdtype mode);

  // --- the four format tables (#NFORMS, #BFORMS, #TFORMS, #MASKS) ---
  enum fmttable : short { kNumberFormats = 0, kBooleanFormats = 1, kTextFormats = 2, kInputMasks = 3 };
  static constexpr short kFormatEntries = 30;
  // Entry n (0 to 29) of a table; empty outside.
  const str80& getformat(short table, short n) const;
  void setformat(short table, short n, const strxxx& text);

  // The calculation-error flag. Set: calculation errors are reported (the
  // trace log shows them, a division by zero is an error). Clear: they are
  // recorded on the transaction only, and a division by zero gives 1e100.
  // Kept inverted, as the library's setting 54.
  bool getcalcerrors() const { return mSetting54 == 0; }
  void setcalcerrors(bool on) { mSetting54 = on ? 0 : 1; }

  // Field names are shown with their file class prefix.
  bool showfilenames() const { return mShowFileNames != 0; }
  void setshowfilenames(uchar on) { mShowFileNames = on; }
  // Field names are searched with regard to case.
  bool senFieldSearch() const { return mSenFieldSearch != 0; }
  void setsenFieldSearch(uchar on) { mSenFieldSearch = on; }
  // New variable names are put in upper case.
  bool StdFldNames() const { return mStdFldNames != 0; }
  void setStdFldNames(uchar on) { mStdFldNames = on; }

  // The library is one of the development environment's own (its library
  // or a tool's), opened as such; kept in memory only, so the mark ends
  // with the open library. Only such libraries may call the IDE operations.
  bool isidelibrary() const { return mIdeLibrary != 0; }
  void setidelibrary(uchar on) { mIdeLibrary = on; }
  // When clear, the names of new file classes are checked.
  bool uniquefldname() const { return mUniqueFldName != 0; }
  void setuniquefldname(uchar on) { mUniqueFldName = on; }
  // Window and report classes are turned into shared pictures before design.
  uchar pictshare() const { return mPictShare; }
  void setpictshare(uchar on) { mPictShare = on; }
  bool CaseSensitiveFileNames() const { return mCaseFileNames != 0; }
  void setCaseSensitiveFileNames(uchar on) { mCaseFileNames = on; }
  bool quotedExport() const { return mQuotedExport != 0; }
  void setquotedExport(uchar on) { mQuotedExport = on; }
  // Whether fields of the library receive mouse, key, right-mouse and
  // status events.
  enum eventkind : short { kMouseEvents = 0, kKeyEvents = 1, kRMouseEvents = 2, kStatusEvents = 3 };
  bool needevents(short kind) const { return kind >= 0 && kind < 4 && mEvents[kind] != 0; }
  void setneedevents(short kind, uchar on) {
    if (kind >= 0 && kind < 4) mEvents[kind] = on;
  }
  // Whether the event methods of the library's windows read the older
  // completion codes (the enter-data variables filled in the old style).
  // It is the preference of header item 35, which also sends a window's
  // own events to its control method, so it is saved with the others.
  static constexpr short kItemEventsOption = 35;
  bool oldedwcevents() const { return getprefflag(kItemEventsOption); }
  void setoldedwcevents(uchar on) { setprefflag(kItemEventsOption, on); }
  bool Sqlstripspaces() const { return mSqlStrip != 0; }
  void setSqlstripspaces(uchar on) { mSqlStrip = on; }
  int16_t Canfocusbuttons() const { return mCanFocusButtons; }
  void setCanfocusbuttons(int16_t value) { mCanFocusButtons = value; }
  bool convertknownjavaobjects() const { return mJavaObjects != 0; }
  void setconvertknownjavaobjects(uchar on) { mJavaObjects = on; }
  // Window scaling: whether windows scale, by the two factors, and whether
  // fonts scale too.
  bool AppWillScale() const { return mScale != 0; }
  uchar AppScaleSetting() const { return mScale; }  // the value as stored
  void setAppWillScale(uchar on) { mScale = on; }
  void GetScalingInformation(int16_t& a, int16_t& b) const {
    a = mScale2[0];
    b = mScale2[1];
  }
  void setScalingInformation(int16_t a, int16_t b) {
    mScale2[0] = a;
    mScale2[1] = b;
  }
  // One factor (0 or 1) alone.
  int16_t scalingfactor(int k) const { return k == 0 || k == 1 ? mScale2[k] : 0; }
  void setscalingfactor(int k, int16_t value) {
    if (k == 0 || k == 1) mScale2[k] = value;
  }
  bool AppWillFontScale() const { return mFontScale != 0; }
  uchar AppFontScaleSetting() const { return mFontScale; }  // the value as stored
  void setAppWillFontScale(uchar on) { mFontScale = on; }
  uint32_t DefaultWindowColor() const { return mDefaultWindowColour; }
  void setDefaultWindowColor(uint32_t colour) { mDefaultWindowColour = colour; }
  // The preference fields themselves, which the application shell's
  // accessors hand out to be read and written in place while the library
  // is open (app/qappn.h).
  struct preffields {
    uchar& pictshare;
    uchar& stdfldnames;
    uchar& quotedexport;
    uchar& uniquefldname;
    uchar& senfieldsearch;
    uchar& casefilenames;
    uchar& sqlstrip;
    uchar& javaobjects;
    int16_t& canfocusbuttons;
    uint32_t& defaultwindowcolour;
  };
  preffields prefs() {
    return {mPictShare,   mStdFldNames, mQuotedExport, mUniqueFldName,   mSenFieldSearch,
            mCaseFileNames, mSqlStrip,  mJavaObjects,  mCanFocusButtons, mDefaultWindowColour};
  }
  // The resolution (dots per inch) the library's windows were designed at,
  // and the one in force now.
  int16_t getdesigndpi() const { return mDesignDpi; }
  void setdesigndpi(int16_t dpi) { mDesignDpi = dpi; }
  int16_t getcurdpi() const { return mCurDpi; }
  void setcurdpi(int16_t dpi) { mCurDpi = dpi; }
  // The further library preference flags, by their header item (35, 44,
  // 51, 52, 55 and 57; false for any other item).
  bool getprefflag(short item) const {
    const int k = prefflagindex(item);
    return k >= 0 && mPrefFlags[k] != 0;
  }
  void setprefflag(short item, uchar on) {
    const int k = prefflagindex(item);
    if (k >= 0) mPrefFlags[k] = on;
  }

  // The superclass of a class of the library (0: none).
  int32_t getsuperclass(int32_t cls) const;
  void setsuperclass(int32_t cls, int32_t super);

  // The colour table (#COLORS): colour number n of the library's classes,
  // every entry the default-colour marker (system colour 49) until loaded.
  static constexpr uint32_t kDefaultColour = 0x80000031;
  static constexpr int kColours = 256;
  uint32_t getcoltab(int n) const { return n >= 0 && n < kColours ? mColTab[n] : kDefaultColour; }
  void setcoltab(int n, uint32_t colour) {
    if (n >= 0 && n < kColours) mColTab[n] = colour;
  }
  void defcoltab();
  // The display formats (#DFORMS) as the table's block bytes (empty until
  // loaded; library/dformtab.h reads and changes them).
  handle& getdforms() { return mDforms; }
  const handle& getdforms() const { return mDforms; }
  // The colour map (#COLORMAP): all zeros until loaded.
  colormap& getcolormap() { return mColorMap; }
  const colormap& getcolormap() const { return mColorMap; }
  // The font tables (#MXRFONTS, #MXWFONTS; engine/notation/systablesvc.h).
  static constexpr int kFontEntries = libfonttable::kEntries;
  using fonttable = libfonttable;
  fonttable& getfonttab(bool report) { return report ? mReportFonts : mWindowFonts; }
  const fonttable& getfonttab(bool report) const { return report ? mReportFonts : mWindowFonts; }

 private:
  static int prefflagindex(short item) {
    constexpr short kItems[] = {35, 44, 51, 52, 55, 57};
    for (int k = 0; k < 6; ++k)
      if (kItems[k] == item) return k;
    return -1;
  }

  str255 mInternalName;
  tqappfile* mNextApp = nullptr;
  int16_t mCurUser = -1;
  int16_t mCurUinfo = -1;
  int16_t mHelpMenuId = 0;
  uchar mCannotClose = 0;
  uchar mNoDebug = 0;
  uchar mUpdateCheck = 0;
  uchar mOpenCompleted = 0;
  appinst* mPrivateTask = nullptr;
  appinst* mStartupTask = nullptr;
  int32_t mCenturyRange = 0;
  WSindex* mWSindex = nullptr;
  datestamptype mFiscalYearEnd{};
  uchar mWeekStart = 0;
  uchar mClosePending = 0;
  tqappfile* mFileClassLib = nullptr;
  // File number -> class of the file-class library declared for it.
  std::unordered_map<int32_t, int32_t> mFileClasses;
  fmtref mTempTable;
  uchar mHasIconApp = 0;
  uchar mIconAppKnown = 0;
  tqappfile* mIconApp = nullptr;
  str80 mFormats[4][kFormatEntries];
  int32_t mSetting54 = 0;
  uchar mShowFileNames = 0;
  uchar mSenFieldSearch = 0;
  uchar mStdFldNames = 0;
  uchar mUniqueFldName = 1;
  uchar mIdeLibrary = 0;
  uchar mPictShare = 0;
  uchar mCaseFileNames = 0;
  uchar mQuotedExport = 0;
  uchar mEvents[4] = {};
  uchar mSqlStrip = 0;
  int16_t mCanFocusButtons = 0;
  uchar mJavaObjects = 0;
  uchar mScale = 0;
  int16_t mScale2[2] = {};
  uchar mFontScale = 0;
  uint32_t mDefaultWindowColour = kDefaultColour;  // as a new library stores it
  int16_t mDesignDpi = 0;
  int16_t mCurDpi = 0;
  uchar mPrefFlags[6] = {};
  std::unordered_map<int32_t, int32_t> mSuperclasses;
  uint32_t mColTab[kColours];
  colormap mColorMap;
  handle mDforms;
  fonttable mReportFonts{{}, {}, 0, 10};
  fonttable mWindowFonts{{}, {}, 0, 12};
};
