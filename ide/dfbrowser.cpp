// The data file browser: its lists, levels, views, title and status text,
// its settings, and the data files it follows.

#include "ide/dfbrowser.h"

#include <string>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/lstcells.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqidataslot.h"
#include "engine/stacks.h"
#include "ide/dfbreorg.h"
#include "ide/dfbslots.h"
#include "library/appfile.h"
#include "library/filefmt.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kIconDataFile = 1662;
constexpr int32_t kIconSlotKind = 1664;
// The mark sits in bits 16 to 18, the bits that hold the reorganisation state in slot lines. Its
// value of 1 goes with the single overlay icon that initialiseLevel sets for the data file list.
constexpr int32_t kStateCurrent = 1 << 16;
constexpr int32_t kResUserSlots = 14663;
constexpr int32_t kResSystemSlots = 14664;
constexpr int32_t kResTitle = 14665;
constexpr int32_t kResFileTitle = 14666;
constexpr int32_t kResReadOnly = 14679;
constexpr int32_t kResOneFile = 14670;
constexpr int32_t kResFiles = 14671;
constexpr int32_t kResOneSlot = 14672;
constexpr int32_t kResSlots = 14673;
constexpr int32_t kResFileColumns = 14667;
constexpr int32_t kResKindColumns = 14668;
constexpr int32_t kResSlotColumns = 14669;
constexpr int32_t kIconCurrentMark = 1659;
// The tool kind of the environment's browser tool, which the engine's
// announcements of slots are for.
constexpr short kBrowserTool = 9;

// The settings of configuration group 17.
constexpr int32_t kCfgView = 2;
constexpr int32_t kCfgBars = 3;
constexpr int32_t kCfgFileBounds = 1000;  // 1001, 1002: the other two column sets
constexpr int32_t kCfgReorgOption = 1003;

// The details view's columns at each level, and the width a column starts
// with when no boundaries were saved for its set.
constexpr short kColumnsAt[3] = {2, 1, 9};
constexpr short kColumnWidth = 100;
constexpr short kLastColumnWidth = 50;
// The blanks the name column starts with: room for the overlay icon.
constexpr const char* kIconRoom = "     ";

// The saved array of a column count: 0 for the data file columns, 1 for
// the slot kind column, 2 for the slot columns.
int columnset(size_t count) { return count == 3 ? 0 : count == 2 ? 1 : 2; }

// Columns are numbered from 1 in the order of the types given. The caller owns the list and
// deletes it.
lsttype* newlist(std::initializer_list<ffttype> types) {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  short col = 0;
  for (ffttype t : types) {
    finfotype info;
    info.type = t;
    info.length = t == kCharacter ? 255 : 0;
    list->addcol(++col, info, nullptr);
  }
  return list;
}


// The transaction the browser reads the data file in: the thread's, or
// one of its own.
struct readtrans {
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

// The channel is only compared with the open ones and never followed, so a pointer to a channel
// that has been closed may be asked about.
bool isopen(const tqchan* chan) {
  for (tqchan* c = nullptr; dfNext(c);)
    if (c == chan) return true;
  return false;
}

str255 internalname(const tqchan* chan) {
  std::string name;
  dfName(chan, name);
  return str255(name.c_str(), kCsetNative);
}

}  // namespace

int32_t dfbnumber(lsttype* list, int32_t line, short col) {
  // A null list or a line outside 1 to linecnt() gives 0, which the callers take as no slot, no
  // library or no class.
  if (!list || line < 1 || line > list->linecnt()) return 0;
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

// ---------------------------------------------------------------------------
// A data file

DBRdataFile::DBRdataFile(tqchan* chan) : mChannel(chan) {}

DBRdataFile::~DBRdataFile() {
  delete mSystemSlots;
  delete mUserSlots;
}

lsttype* DBRdataFile::slots(uchar system) {
  // The slot lists are read from the data file when they are first asked for. Until then the other
  // methods find nothing in them, and announcements about slots can be ignored.
  if (!mBuilt) buildSlotLists();
  return system ? mSystemSlots : mUserSlots;
}

void DBRdataFile::buildSlotLists() {
  // The flag must be set before the slots are walked, because addSlotLine refuses to work without
  // it. It also stays set when there is no data file to read, so the empty lists are not made
  // again.
  mBuilt = true;
  // The columns of both lists are the icon with its state bits, the slot's name, the slot number,
  // the library's number from slotlistlibraryid and the file class.
  mSystemSlots = newlist({kInteger, kCharacter, kInteger, kInteger, kInteger});
  mUserSlots = newlist({kInteger, kCharacter, kInteger, kInteger, kInteger});
  tqdbase* db = mChannel ? mChannel->dbase() : nullptr;
  if (!db) return;
  readtrans rt;
  for (int32_t slot = 0; db->nextslot(rt.tr, slot);) addSlotLine(slot);
}

uchar DBRdataFile::addSlotLine(int32_t slot) {
  tqdbase* db = mChannel ? mChannel->dbase() : nullptr;
  if (!db || !mBuilt) return 0;
  readtrans rt;
  const uchar system = db->slotIssystem(rt.tr, slot) ? 1 : 0;
  lsttype* list = system ? mSystemSlots : mUserSlots;
  int32_t line = 0;
  if (list->insline(line) != 0) return system;
  // The base icon and the slot number have to be in the line before refreshline runs, since it
  // reads both back from there and fills in the rest.
  putlong(list, line, 1, system ? kIconSystemSlot : kIconUserSlot);
  putlong(list, line, 3, slot);
  refreshline(line, system, 1);
  return system;
}

void DBRdataFile::refreshline(int32_t line, uchar system, uchar rename) {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  tqdbase* db = mChannel ? mChannel->dbase() : nullptr;
  if (!db || !list || line < 1 || line > list->linecnt()) return;
  const int32_t slot = dfbnumber(list, line, 3);
  str255 name;
  // With rename the name comes from the data file and is stored; without it the name already in
  // the line is used, which saves a read when only the classes have changed.
  if (rename) {
    readtrans rt;
    db->getslotname(rt.tr, slot, name);
    puttext(list, line, 2, name);
  } else {
    fldval v;
    list->getcval(line, 2, kCharacter, 0, v);
    if (!v.isnull()) v.getchar(name, 0);
  }
  tqappfile* lib = nullptr;
  int32_t cls = 0;
  findslotname(name, rootshell().topapp(), lib, cls);
  const int32_t id = slotlistlibraryid(lib);
  // When the same library and class are found again, the line is left as it is and the slot is not
  // tested. After a rename the test is made in any case.
  if (!rename && id == dfbnumber(list, line, 4) && cls == dfbnumber(list, line, 5)) return;
  // The old icon value is the starting point, so the base icon survives and only the state bits
  // are replaced.
  int32_t icon = dfbnumber(list, line, 1);
  addReorgAndDataDictIcon(mChannel, slot, icon, lib, cls);
  putlong(list, line, 1, icon);
  putlong(list, line, 4, id);
  putlong(list, line, 5, cls);
}

int32_t DBRdataFile::findSlot(int32_t slot, uchar system) const {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  // Lists that are not built yet give 0, the same answer as a slot that is not listed; real lines
  // count from 1.
  if (!mBuilt || !list) return 0;
  for (int32_t line = 1; line <= list->linecnt(); ++line)
    if (dfbnumber(list, line, 3) == slot) return line;
  return 0;
}

int32_t DBRdataFile::getSlotNumber(int32_t line, uchar system) const {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  return mBuilt && list ? dfbnumber(list, line, 3) : 0;
}

tqappfile* DBRdataFile::library(int32_t line, uchar system) const {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  // The line holds a number and not a pointer, so a library that was closed or renamed since then
  // comes back as null.
  return mBuilt && list ? slotlistlibrary(dfbnumber(list, line, 4)) : nullptr;
}

int32_t DBRdataFile::fileclass(int32_t line, uchar system) const {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  return mBuilt && list ? dfbnumber(list, line, 5) : 0;
}

void DBRdataFile::restate(int32_t line, uchar system) {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  if (!mBuilt || !list || line < 1 || line > list->linecnt()) return;
  int32_t icon = dfbnumber(list, line, 1);
  // Unlike refreshline this does not search for the class again; it tests the slot against the
  // library and class the line already names. If that library is no longer open, the state bits
  // are just cleared.
  addReorgAndDataDictIcon(mChannel, dfbnumber(list, line, 3), icon, library(line, system), fileclass(line, system));
  putlong(list, line, 1, icon);
}

// ---------------------------------------------------------------------------
// The browser

tqfDataFileBrowser::tqfDataFileBrowser(uchar runtimeMode) : tqwfld(kKind), mRuntime(runtimeMode) {
  // The size the window's drawing is laid out for, until one is saved.
  setWind(new tqwnd(this, qrect{100, 100, 100 + 339, 100 + 619}, 0, 0));
  if (setupInWindow()) setBackgroundFill(0, 0, dlgdraw::kBackground);
  // The two integer columns hold the icon and the entry number that leads to the file in mFiles,
  // the two text columns the internal name and the path.
  mDataFiles = newlist({kInteger, kCharacter, kCharacter, kInteger});
  mSlotKinds = newlist({kInteger, kCharacter});
  for (int32_t res : {kResUserSlots, kResSystemSlots}) {
    int32_t line = 0;
    mSlotKinds->insline(line);
    putlong(mSlotKinds, line, 1, kIconSlotKind);
    str255 text;
    rstr(res, text);
    puttext(mSlotKinds, line, 2, text);
  }
  mSlotKinds->setcurline(1);
  // Its lines drag out their data (the notation items the window gives).
  setdragmode(kDragModeData);
  buildMenus();
  buildTools();
  rebuildDataFileList(nullptr);
  // The settings must be read before the level and the view are set up, because those use the
  // saved column boundaries, the view and the bar flags. The file list is already filled by then,
  // so the status text can count it.
  readSettings();
  initialiseLevel();
  initialiseView(DBRnoView);
  setMenuAndToolbarStates();
  qrect saved{};
  CFGgetConfigRect(cfgDataFileBrowser, saved);
  // A rectangle of four zeros means that none was saved, and the window keeps the size it was made
  // with.
  if (saved.left > 0 || saved.top > 0 || saved.right > 0 || saved.bottom > 0) mWnd->setwrect(saved, 0);
  mWnd->tofront(1, 1);
}

void tqfDataFileBrowser::readSettings() {
  int32_t v = 0;
  CFGgetConfigLong(cfgDataFileBrowser, kCfgView, v, DBRlargeIcons);
  // A stored number that is no view falls back to large icons.
  mView = v >= DBRlargeIcons && v <= DBRdetails ? static_cast<DBRview>(v) : DBRlargeIcons;
  CFGgetConfigLong(cfgDataFileBrowser, kCfgBars, v, kToolbarBit | kStatusBarBit | kMenuBarBit);
  mBarFlags = v & (kToolbarBit | kStatusBarBit | kMenuBarBit);
  CFGgetConfigLong(cfgDataFileBrowser, kCfgReorgOption, v, 1);
  // Picture options other than 0 to 2 become 1, which is also the default.
  mReorgOption = static_cast<uchar>(v >= 0 && v <= 2 ? v : 1);
  for (int set = 0; set < 3; ++set) {
    const short count = static_cast<short>(kColumnsAt[set] + 1);
    // A set that is not stored keeps its bit in mHeadingsSaved clear, and initialiseLevel then
    // gives its columns the standard width. The bits are 1, 2 and 4 for sets 0, 1 and 2.
    if (!CFGgetConfigArray(cfgDataFileBrowser, kCfgFileBounds + set, mSaved[set], count)) continue;
    mHeadingsSaved |= 1 << set;
  }
  // A last slot column never stored gets a width of its own.
  if ((mHeadingsSaved & 4) && mSaved[2][9] == 0) mSaved[2][9] = static_cast<short>(mSaved[2][8] + kLastColumnWidth);
}

void tqfDataFileBrowser::saveSettings() {
  qrect r{};
  mWnd->getwrect(r);
  CFGsetConfigRect(cfgDataFileBrowser, r);
  CFGsetConfigLong(cfgDataFileBrowser, kCfgView, mView);
  CFGsetConfigLong(cfgDataFileBrowser, kCfgBars, mBarFlags);
  CFGsetConfigLong(cfgDataFileBrowser, kCfgReorgOption, mReorgOption);
  // The boundaries on display are saved with those kept for the other
  // column sets.
  const int shownset = columnset(mBounds.size());
  // mBounds holds what is on display and mSaved what was kept at the last change of level, so the
  // shown set is copied over before the sets are written.
  for (size_t i = 0; i < mBounds.size(); ++i) mSaved[shownset][i] = mBounds[i];
  mHeadingsSaved |= 1 << shownset;
  // A set that was neither loaded nor shown has no bit and is not written, so that its columns go
  // on starting with the standard width.
  for (int set = 0; set < 3; ++set)
    if (mHeadingsSaved & (1 << set))
      CFGsetConfigArray(cfgDataFileBrowser, kCfgFileBounds + set, mSaved[set], static_cast<short>(kColumnsAt[set] + 1));
  CFGsave();
}

void tqfDataFileBrowser::setcolumnbounds(const std::vector<short>& bounds) {
  // Boundaries of another count belong to the column set of a different level and are ignored.
  if (bounds.size() == mBounds.size()) mBounds = bounds;
}

// The browser owns these two lists. The data files in mFiles are held by unique pointers and go
// with the map.
tqfDataFileBrowser::~tqfDataFileBrowser() {
  deleteownwindow(this);
  delete mDataFiles;
  delete mSlotKinds;
}

tqfDataFileBrowser* tqfDataFileBrowser::find() {
  return findwindowfield<tqfDataFileBrowser>();
}

DBRdataFile* tqfDataFileBrowser::fileofline(int32_t line) {
  // The line is tied to its file by an entry number kept in the line itself, so the tie holds when
  // the list is sorted or lines are removed.
  auto it = mFiles.find(dfbnumber(mDataFiles, line, kEntryColumn));
  return it == mFiles.end() ? nullptr : it->second.get();
}

DBRdataFile* tqfDataFileBrowser::currentfile() { return fileofline(mDataFiles->curline()); }

lsttype* tqfDataFileBrowser::shown() {
  if (mLevel == 0) return mDataFiles;
  if (mLevel == 1) return mSlotKinds;
  // Only the slot level depends on the current data file. The result is null when there is none,
  // which callers must allow for, and asking may build the file's slot lists.
  DBRdataFile* file = currentfile();
  return file ? file->slots(mSystemShown ? 1 : 0) : nullptr;
}

void tqfDataFileBrowser::rebuildDataFileList(tqchan* current) {
  // Lines of files no longer open go, with their data file.
  for (int32_t line = mDataFiles->linecnt(); line >= 1; --line) {
    // Counting down keeps the numbers of the lines still to be looked at unchanged when delline
    // removes one.
    const int32_t entry = dfbnumber(mDataFiles, line, kEntryColumn);
    auto it = mFiles.find(entry);
    // A file that is still open keeps its DBRdataFile, and with it the slot lists it has already
    // built.
    if (it != mFiles.end() && isopen(it->second->channel())) continue;
    if (it != mFiles.end()) mFiles.erase(it);
    mDataFiles->delline(line);
  }
  // No line is current while lines are added and sorted; the right one is chosen at the end.
  mDataFiles->setcurline(0);
  const tqchan* curdata = threadGMvars::current().curdata;
  for (tqchan* chan = nullptr; dfNext(chan);) {
    int32_t line = 0;
    // An open file that has a line is updated in place. Only a file without one gets a new line, a
    // new entry number and a new DBRdataFile.
    for (int32_t l = 1; l <= mDataFiles->linecnt() && !line; ++l)
      if (DBRdataFile* f = fileofline(l); f && f->channel() == chan) line = l;
    if (!line) {
      if (mDataFiles->insline(line) != 0) break;
      mFiles[++mLastEntry] = std::make_unique<DBRdataFile>(chan);
      putlong(mDataFiles, line, kEntryColumn, mLastEntry);
    }
    putlong(mDataFiles, line, kIconColumn, kIconDataFile | (chan == curdata ? kStateCurrent : 0));
    puttext(mDataFiles, line, kNameColumn, internalname(chan));
    str255 path;
    // A channel without a data file behind it still gets its line, with an empty path.
    if (chan->dbase()) {
      readtrans rt;
      chan->dbase()->getsegmentname(rt.tr, 1, path, 1);
    }
    puttext(mDataFiles, line, kPathColumn, path);
  }
  cdeftype byname(mDataFiles, kNameColumn, 1, 0);
  mDataFiles->sort(byname, 0);
  // The current line is looked for after the sort, since sorting moves the lines. If the wanted
  // channel is null or not found, the first line is taken, or 0 when the list is empty.
  int32_t at = mDataFiles->linecnt() ? 1 : 0;
  for (int32_t l = 1; current && l <= mDataFiles->linecnt(); ++l)
    if (DBRdataFile* f = fileofline(l); f && f->channel() == current) at = l;
  mDataFiles->setcurline(at);
}

void tqfDataFileBrowser::setStatusBar(int32_t count, int32_t one, int32_t many) {
  mStatus.clear();
  // Passing 0 for the text of one empties the status bar, as the slot kind level does.
  if (one == 0) return;
  rstr(count == 1 ? one : many, mStatus);
  // The number is put only into the plural text: a count of 1 shows the singular text as it
  // stands, while 0 shows the plural one with "0".
  if (count != 1) mStatus.insertstr(str255(std::to_string(count).c_str(), kCsetNative));
}

void tqfDataFileBrowser::setTitle() {
  if (mLevel == 0) {
    rstr(kResTitle, mTitle);
    return;
  }
  DBRdataFile* file = currentfile();
  rstr(kResFileTitle, mTitle);
  mTitle.insertstr(file ? internalname(file->channel()) : str255());
  if (file && file->channel()->dbase() && file->channel()->dbase()->isreadonly()) {
    str255 readonly;
    rstr(kResReadOnly, readonly);
    mTitle.concat(readonly);
  }
}

void tqfDataFileBrowser::initialiseLevel() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  setTitle();
  // The boundaries of the column set that goes are kept for its next
  // showing; the new set takes those it kept, else columns of one width.
  const short columns = kColumnsAt[mLevel];
  // The boundaries are exchanged only when their count no longer fits the level. A refresh at the
  // same level therefore keeps the widths the user has set.
  if (!mBounds.empty() && mBounds.size() != static_cast<size_t>(columns + 1)) {
    const int set = columnset(mBounds.size());
    for (size_t i = 0; i < mBounds.size(); ++i) mSaved[set][i] = mBounds[i];
    mHeadingsSaved |= 1 << set;
  }
  if (mBounds.size() != static_cast<size_t>(columns + 1)) {
    mBounds.assign(static_cast<size_t>(columns + 1), 0);
    const int set = columnset(mBounds.size());
    // Without saved boundaries the data file level, for instance, gets 0, 100 and 200 for its two
    // columns.
    for (short i = 0; i <= columns; ++i)
      mBounds[static_cast<size_t>(i)] = mHeadingsSaved & (1 << set) ? mSaved[set][i] : static_cast<short>(i * kColumnWidth);
  }
  rstr(mLevel == 0 ? kResFileColumns : mLevel == 1 ? kResKindColumns : kResSlotColumns, mColumnNames);
  // At the slot level this call can read the whole slot list of the file, as it may be the first
  // time the list is wanted.
  lsttype* list = shown();
  if (mLevel == 0) {
    setStatusBar(mDataFiles->linecnt(), kResOneFile, kResFiles);
    mIcons.overlays = {kIconCurrentMark};
  } else if (mLevel == 1) {
    setStatusBar(0, 0, 0);
    mIcons.overlays.clear();
  } else {
    setStatusBar(list ? list->linecnt() : 0, kResOneSlot, kResSlots);
    // The icons stand in the order of the states 1 to 3 that reorgstate gives.
    mIcons.overlays = {kIconReorgNeeded, kIconReorgAndDictionary, kIconDictionaryOnly};
  }
  mDetails.overlays = mIcons.overlays;
  mDetails.multiselect = mIcons.multiselect = mLevel == 2;
  // Names can be edited only for ordinary slots, and not at all in runtime mode.
  mDetails.editnames = mIcons.editnames = mLevel == 2 && !mSystemShown && !mRuntime;
  mDetails.acceptsdrops = mIcons.acceptsdrops = mLevel == 0;
  mEditLine = 0;
}

void tqfDataFileBrowser::initialiseView(DBRview previous) {
  (void)previous;
  const bool details = mView == DBRdetails;
  mDetails.shown = details;
  mIcons.shown = !details;
  mIcons.largeicons = mView != DBRsmallIcons;
  // The list on display runs to the window's edge while the status bar is
  // hidden.
  const int32_t style = mBarFlags & kStatusBarBit ? 0 : kNoStatusStyle;
  (details ? mDetails : mIcons).exstyle = style;
  mToolbarTopBorder = (mBarFlags & kMenuBarBit) != 0;
}

void tqfDataFileBrowser::getLine(int32_t line, fldval& value) {
  // The value is emptied first, so a line that does not exist gives an empty text and not what the
  // caller had in it.
  value.setchar(str255(), 0);
  lsttype* list = shown();
  if (!list || line < 1 || line > list->linecnt()) return;
  auto column = [&value](short col, const strxxx& text) {
    str255 t(text);
    value.coljustify(t, col);
  };
  auto cell = [list, line](short col) {
    fldval v;
    list->getcval(line, col, kCharacter, 0, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    return t;
  };
  str255 name(kIconRoom, kCsetNative);
  // The name is left out of the line being edited, leaving just the blanks for the icon, so that
  // the old name is not drawn there as well.
  if (!(mLevel == 2 && line == mEditLine)) name.concat(cell(2));
  column(1, name);
  if (mLevel == 0) column(2, cell(kPathColumn));
  if (mLevel != 2) return;
  DBRdataFile* file = currentfile();
  const uchar system = mSystemShown ? 1 : 0;
  tqappfile* lib = file ? file->library(line, system) : nullptr;
  column(2, lib ? lib->getinternalname() : str255());
  tqdbase* db = file && file->channel() ? file->channel()->dbase() : nullptr;
  if (!db) return;
  // The counts, the unique setting and the access mask are not kept in the slot list. They are
  // read from the data file each time a line is asked for, so a redraw shows their present values.
  readtrans rt;
  const int32_t slot = dfbnumber(list, line, 3);
  str255 slotname;
  int32_t counts[5] = {};
  uchar sys = 0, unique = 0;
  db->getslotinfo(rt.tr, slot, slotname, counts[0], counts[1], counts[2], counts[3], counts[4], sys, unique);
  // The five counts fill columns 3 to 7; with the unique setting in 8 and the mask in 9 that makes
  // the nine columns of the slot level.
  for (short i = 0; i < 5; ++i)
    column(static_cast<short>(3 + i), str255(std::to_string(counts[i]).c_str(), kCsetNative));
  str255 setting;
  fldval::getpreconst(unique ? 2 : 1, setting);
  column(8, setting);
  rdeftype* def = nullptr;
  db->getslotffmt(rt.tr, slot, def);
  str255 mask;
  accessMaskToString(def ? def->accessmask : 0, mask);
  // The definition was made for this call and is released once its mask has been turned into text.
  delete def;
  column(9, mask);
}

bool tqfDataFileBrowser::openline() {
  if (mLevel == 0) {
    DBRdataFile* file = currentfile();
    if (!file) return false;
    // The channel is remembered while its slots are browsed, so that dataClosed can tell when the
    // file on display has gone.
    mBrowsed = file->channel();
    mLevel = 1;
  } else if (mLevel == 1) {
    const int32_t line = mSlotKinds->curline();
    if (line < 1) return false;
    mSystemShown = line == 2;
    mLevel = 2;
  } else {
    return false;
  }
  initialiseLevel();
  return true;
}

bool tqfDataFileBrowser::up() {
  if (mLevel == 0) return false;
  // The channel is forgotten only on the return to the file list; going from the slots to the slot
  // kinds stays within the same file.
  if (--mLevel == 0) mBrowsed = nullptr;
  initialiseLevel();
  return true;
}

void tqfDataFileBrowser::dataOpened(tqchan* chan, uchar here) {
  // The current file has to be fetched before the rebuild, which sets the current line to 0 on its
  // way.
  DBRdataFile* current = currentfile();
  rebuildDataFileList(here || mOpeningHere ? chan : current ? current->channel() : nullptr);
  initialiseLevel();
  setMenuAndToolbarStates();
}

void tqfDataFileBrowser::dataClosed() {
  // The line after a closed current one becomes current (the one before it
  // when it was the last).
  const int32_t was = mDataFiles->curline();
  DBRdataFile* current = currentfile();
  const bool currentgone = current && !isopen(current->channel());
  // What is kept is the channel and not the DBRdataFile, because the rebuild below destroys the
  // DBRdataFile of a closed file.
  tqchan* keep = currentgone || !current ? nullptr : current->channel();
  // When the file being browsed is closed, its levels have nothing left to show and the browser
  // falls back to the file list.
  if (mBrowsed && !isopen(mBrowsed)) {
    mBrowsed = nullptr;
    mLevel = 0;
  }
  rebuildDataFileList(keep);
  if (currentgone) {
    const int32_t count = mDataFiles->linecnt();
    mDataFiles->setcurline(was <= count ? was : count);
  }
  // Deeper down, the file on display is still open and its view needs no new setup.
  if (mLevel == 0) initialiseLevel();
  setMenuAndToolbarStates();
}

void tqfDataFileBrowser::newCurrentDataFile(tqchan* chan) {
  for (int32_t line = 1; line <= mDataFiles->linecnt(); ++line) {
    DBRdataFile* file = fileofline(line);
    const int32_t icon = dfbnumber(mDataFiles, line, kIconColumn);
    const bool current = file && file->channel() == chan;
    // The lower 16 bits hold the icon number; masking drops the old state before the mark is set.
    // Lines of other files are written only when they still carry a state.
    if (current) putlong(mDataFiles, line, kIconColumn, (icon & 0xFFFF) | kStateCurrent);
    else if (icon & (7 << 16)) putlong(mDataFiles, line, kIconColumn, icon & 0xFFFF);
  }
}

tqitemref* tqfDataFileBrowser::dragitem(int32_t line) {
  locptype at;
  at.setfref(rootshell().topapp(), 0);
  if (mLevel == 2) {
    // A slot of the data file shown: its own item.
    DBRdataFile* file = currentfile();
    // Slot number 0 stands for no file, no such line or no list, and then there is nothing to
    // drag.
    const int32_t slot = file ? file->getSlotNumber(line, mSystemShown ? 1 : 0) : 0;
    if (slot == 0 || !file->channel()) return nullptr;
    return tqiDataslot::make(at, file->channel(), slot, nullptr, 0);
  }
  // Lines of the slot kind level leave file null, so they give no item.
  DBRdataFile* file = mLevel == 0 ? fileofline(line) : nullptr;
  if (!file || !file->channel()) return nullptr;
  return tqiDatafile::make(at, file->channel(), nullptr, 0);
}

void tqfDataFileBrowser::newInternalName(tqchan* chan) {
  for (int32_t line = 1; line <= mDataFiles->linecnt(); ++line)
    if (DBRdataFile* file = fileofline(line); file && file->channel() == chan)
      puttext(mDataFiles, line, kNameColumn, internalname(chan));
  // Below the file list the title contains the internal name and has to be made again.
  if (mLevel != 0) setTitle();
}

DBRdataFile* tqfDataFileBrowser::fileof(tqchan* chan) {
  for (auto& [entry, file] : mFiles)
    if (chan && file->channel() == chan) return file.get();
  return nullptr;
}

DBRdataFile* tqfDataFileBrowser::fileof(tqdbase* db) {
  for (auto& [entry, file] : mFiles)
    if (file->channel() && file->channel()->dbase() == db) return file.get();
  return nullptr;
}

bool tqfDataFileBrowser::showing(DBRdataFile* file, uchar system) {
  // Both system flags are brought to 0 or 1 before they are compared. The handlers below use the
  // answer to set up the level again only when the list they changed is on display.
  return mLevel == 2 && file && file == currentfile() && (mSystemShown ? 1 : 0) == (system ? 1 : 0);
}

void tqfDataFileBrowser::newSlot(tqdbase* db, int32_t slot) {
  DBRdataFile* file = fileof(db);
  // A file whose lists are not built is left alone, as it will read this slot with the others
  // later. The two searches keep a slot from being listed twice when it was already there at
  // building time.
  if (!file || !file->built() || file->findSlot(slot, 0) || file->findSlot(slot, 1)) return;
  const uchar system = file->addSlotLine(slot);
  if (showing(file, system)) initialiseLevel();
}

void tqfDataFileBrowser::setSlotName(tqdbase* db, int32_t slot) {
  DBRdataFile* file = fileof(db);
  const int32_t line = file ? file->findSlot(slot, 0) : 0;
  // Only the ordinary slots are searched. A new name can lead to another file class, so the line
  // looks up its class and tests the slot again.
  if (line) file->refreshline(line, 0, 1);
}

void tqfDataFileBrowser::deleteSlots(tqdbase* db, const int32_t* list) {
  DBRdataFile* file = fileof(db);
  if (!file || !file->built() || !list) return;
  lsttype* slots = file->slots(0);
  readtrans rt;
  // Element 0 of the array is the count and the slot numbers follow it: 2, 7, 9 names slots 7 and
  // 9.
  for (int32_t i = 1; i <= list[0]; ++i) {
    const int32_t line = file->findSlot(list[i], 0);
    if (!line) continue;
    str255 name;
    db->getslotname(rt.tr, list[i], name);
    // A slot that still has a name in the data file is there still, so its line stays.
    if (!name.empty()) continue;
    if (slots->curline() == line && line == slots->linecnt()) slots->setcurline(line - 1);
    slots->delline(line);
  }
  if (showing(file, 0)) initialiseLevel();
}

void tqfDataFileBrowser::fileClassChange() {
  for (auto& [entry, file] : mFiles) {
    if (!file->built()) continue;
    for (uchar system : {uchar{0}, uchar{1}}) {
      lsttype* list = file->slots(system);
      // The names have not changed, so refreshline runs without rename and tests only the lines
      // whose library or class is now another one.
      for (int32_t line = 1; list && line <= list->linecnt(); ++line) file->refreshline(line, system, 0);
    }
  }
}

void tqfDataFileBrowser::checkReorgStatus(tqchan* chan, int32_t slot, tqappfile* library, int32_t cls) {
  auto recheck = [library, cls](DBRdataFile* file, int32_t line) {
    // Only lines that show this very library and class are tested again, since the news does not
    // concern the others. Here and below just the ordinary slots are gone through.
    if (file->library(line, 0) == library && file->fileclass(line, 0) == cls) file->restate(line, 0);
  };
  // With a channel only the one slot is checked. A null channel means that the class itself has
  // changed, and then the slot number is ignored and the built lists of all files are searched.
  if (chan) {
    DBRdataFile* file = fileof(chan);
    if (!file || !file->built()) return;
    if (const int32_t line = file->findSlot(slot, 0)) recheck(file, line);
    return;
  }
  for (auto& [entry, file] : mFiles) {
    if (!file->built()) continue;
    lsttype* list = file->slots(0);
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) recheck(file.get(), line);
  }
}

namespace {

// The engine's announcements reach the environment's browser tool, when
// one is installed, and the open browser.
class browserwatch final : public slotdirwatch {
 public:
  void callbrowser(const str255& method, fldval* p1, fldval* p2, fldval* p3, fldval* p4) override {
    fldval answer;
    shellclasses().callbrowser(method, answer, p1, p2, p3, p4, kBrowserTool);
  }
  void newSlot(tqdbase* db, int32_t slot) override {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->newSlot(db, slot);
  }
  void setSlotName(tqdbase* db, int32_t slot) override {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->setSlotName(db, slot);
  }
  // Nothing has to be updated here: the browser's slot list does not store the unique setting, and
  // getLine reads it from the data file when a line is drawn.
  void setUniqueLock(tqdbase*, int32_t) override {}
  void deleteSlots(tqdbase* db, int32_t* list) override {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->deleteSlots(db, list);
  }
};

// The constant exists for what its initialiser does: the watch and the hooks are set while the
// program's static objects are initialised, without a call from elsewhere.
const bool gWatching = [] {
  // The watch is static because its address is handed over and has to stay valid after the lambda
  // returns.
  static browserwatch watch;
  setslotdirwatch(&watch);
  setcurrentdatahook([](tqchan* chan) {
    // On the main stack the development environment's browser tool hears
    // of the new current file by its internal name (not in the
    // runtime-only version); the data file browser marks it.
    std::string internal;
    if (chan && threadGMvars::current().stack == mainStack && !rootshell().runtimeonly() && dfName(chan, internal)) {
      fldval file, answer;
      file.setchar(str255(internal.c_str(), kCsetNative), 0);
      shellclasses().callbrowser(str255("$v4_curdatafile", kCsetNative), answer, &file, nullptr, nullptr, nullptr,
                                 kBrowserTool);
    }
    // The window hears of each change, also in the runtime-only version and off the main stack,
    // where the tool above is not called.
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->newCurrentDataFile(chan);
  });
  // A file class's access mask changed through its notation: every slot
  // line of that class is tested again.
  setreorgcheck([](tqappfile* library, int32_t cls) {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->checkReorgStatus(nullptr, 0, library, cls);
  });
  // A class command made, renamed or deleted a file class: the browser
  // tool refreshes its own data browser (not in the runtime-only version),
  // and every slot line finds its file class again.
  setfileclasschange([](tqappfile*) {
    if (!rootshell().runtimeonly()) {
      fldval answer;
      shellclasses().callbrowser(str255("$v4_databrowserupdate", kCsetNative), answer, nullptr, nullptr, nullptr,
                              nullptr, kBrowserTool);
    }
    // An open window looks up the file classes again in either version; only the call to the tool
    // depends on it.
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->fileClassChange();
  });
  return true;
}();

}  // namespace

int16_t doDataexam(uchar runtimeMode) {
  if (tqfDataFileBrowser* open = tqfDataFileBrowser::find()) {
    // Both modes are reduced to yes or no before they are compared. A browser already open in the
    // wanted mode just comes to the front, while one in the other mode is deleted and replaced,
    // since the mode is given at construction.
    if ((open->runtimemode() != 0) == (runtimeMode != 0)) {
      open->getwnd()->tofront(1, 1);
      return 0;
    }
    delete open;
  }
  // The pointer is not kept here; the constructor makes the window and brings it to the front, and
  // later calls reach the browser through find().
  new tqfDataFileBrowser(runtimeMode);
  return 0;
}
