#pragma once
// A library of the running program: the settings other layers read and the
// superclass of each of its classes. The classes themselves (their names,
// types, methods and variable definitions) are held by the class store of
// the method engine (engine/method/instfmt.h), by library and class number;
// a library kept in a file (library/appstore.h) reads them from its class
// rows and writes them back.
//
// A library object exists exactly while the library is open: constructing
// one opens it, destroying it closes it. Holders of a library pointer test
// it with tqappfile::isvalid before use, which asks the registry of open
// libraries and so never reads the memory of a closed one.
//
// Values, lists and the engine hold library pointers and read these settings,
// so the class is declared here; the library layer defines it
// (library/appfile.cpp).

#include <cstdint>
#include <unordered_map>

#include "core/iface/fmtref.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/palette.h"
#include "platform/types.h"

class crbtype;
class appinst;

class tqappfile {
 public:
  tqappfile();
  // Virtual: the library file store (tqappfileStd, library/appstore.h)
  // derives from it and closes its file when deleted through either type.
  virtual ~tqappfile();
  tqappfile(const tqappfile&) = delete;
  tqappfile& operator=(const tqappfile&) = delete;

  // True when the pointer names an open library (false for null).
  static bool isvalid(const tqappfile* lib);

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
  // Set when the application opened the library (enables the update check
  // of the start-up task).
  bool getupdatecheck() const { return mUpdateCheck != 0; }
  void setupdatecheck(bool on) { mUpdateCheck = on ? 1 : 0; }
  // The task that owns the library when it was opened privately, and the
  // start-up task's instance once it runs (null: none).
  appinst* getprivate() const { return mPrivateTask; }
  void setprivate(appinst* task) { mPrivateTask = task; }
  appinst* getstartuptask() const { return mStartupTask; }
  void setstartuptask(appinst* task) { mStartupTask = task; }

  // The first year of the 100-year window that two-digit years fall into;
  // 1980 when the setting is 0 or negative.
  int32_t getCenturyRange() const;
  void setCenturyRange(int32_t year) { mCenturyRange = year; }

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
  // The font tables (#MXRFONTS, #MXWFONTS) as font numbers of entries 0-31,
  // with a flag for the entries the stored table gave, the first entry
  // holding the default font and the default size (library/fonttab.h).
  static constexpr int kFontEntries = 32;
  struct fonttable {
    int16_t numbers[kFontEntries] = {};
    uchar stored[kFontEntries] = {};
    int16_t defentry = 0;
    int16_t defsize = 0;
  };
  fonttable& getfonttab(bool report) { return report ? mReportFonts : mWindowFonts; }
  const fonttable& getfonttab(bool report) const { return report ? mReportFonts : mWindowFonts; }

 private:
  str255 mInternalName;
  tqappfile* mNextApp = nullptr;
  int16_t mCurUser = -1;
  int16_t mCurUinfo = -1;
  uchar mCannotClose = 0;
  uchar mUpdateCheck = 0;
  appinst* mPrivateTask = nullptr;
  appinst* mStartupTask = nullptr;
  int32_t mCenturyRange = 0;
  int32_t mSetting54 = 0;
  uchar mShowFileNames = 0;
  uchar mSenFieldSearch = 0;
  uchar mStdFldNames = 0;
  std::unordered_map<int32_t, int32_t> mSuperclasses;
  uint32_t mColTab[kColours];
  colormap mColorMap;
  handle mDforms;
  fonttable mReportFonts{{}, {}, 0, 10};
  fonttable mWindowFonts{{}, {}, 0, 12};
};
