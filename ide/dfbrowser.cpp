// The data file browser: its lists, levels, title and status text, and
// the data files it follows.

#include "ide/dfbrowser.h"

#include <string>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/lstcells.h"
#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/notation/rootsvc.h"
#include "ide/dfbreorg.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kIconDataFile = 1662;
constexpr int32_t kIconSlotKind = 1664;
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

int32_t numberat(lsttype* list, int32_t line, short col) {
  if (line < 1 || line > list->linecnt()) return 0;
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

// The transaction the browser reads the data file in: the thread's, or
// one of its own.
struct readtrans {
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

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

// ---------------------------------------------------------------------------
// A data file

DBRdataFile::DBRdataFile(tqchan* chan) : mChannel(chan) {}

DBRdataFile::~DBRdataFile() {
  delete mSystemSlots;
  delete mUserSlots;
}

lsttype* DBRdataFile::slots(uchar system) {
  if (!mBuilt) buildSlotLists();
  return system ? mSystemSlots : mUserSlots;
}

void DBRdataFile::buildSlotLists() {
  mBuilt = true;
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
  putlong(list, line, 1, system ? kIconSystemSlot : kIconUserSlot);
  putlong(list, line, 3, slot);
  refreshline(line, system, 1);
  return system;
}

void DBRdataFile::refreshline(int32_t line, uchar system, uchar rename) {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  tqdbase* db = mChannel ? mChannel->dbase() : nullptr;
  if (!db || !list || line < 1 || line > list->linecnt()) return;
  const int32_t slot = numberat(list, line, 3);
  str255 name;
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
  if (!rename && id == numberat(list, line, 4) && cls == numberat(list, line, 5)) return;
  int32_t icon = numberat(list, line, 1);
  addReorgAndDataDictIcon(mChannel, slot, icon, lib, cls);
  putlong(list, line, 1, icon);
  putlong(list, line, 4, id);
  putlong(list, line, 5, cls);
}

int32_t DBRdataFile::findSlot(int32_t slot, uchar system) const {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  if (!mBuilt || !list) return 0;
  for (int32_t line = 1; line <= list->linecnt(); ++line)
    if (numberat(list, line, 3) == slot) return line;
  return 0;
}

int32_t DBRdataFile::getSlotNumber(int32_t line, uchar system) const {
  lsttype* list = system ? mSystemSlots : mUserSlots;
  return mBuilt && list ? numberat(list, line, 3) : 0;
}

// ---------------------------------------------------------------------------
// The browser

tqfDataFileBrowser::tqfDataFileBrowser(uchar runtimeMode) : tqwfld(kKind), mRuntime(runtimeMode) {
  setWind(new tqwnd(this, qrect{}, 0, 0));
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
  rebuildDataFileList(nullptr);
  initialiseLevel();
  mWnd->tofront(1, 1);
}

tqfDataFileBrowser::~tqfDataFileBrowser() {
  deleteownwindow(this);
  delete mDataFiles;
  delete mSlotKinds;
}

tqfDataFileBrowser* tqfDataFileBrowser::find() {
  return findwindowfield<tqfDataFileBrowser>();
}

DBRdataFile* tqfDataFileBrowser::fileofline(int32_t line) {
  auto it = mFiles.find(numberat(mDataFiles, line, kEntryColumn));
  return it == mFiles.end() ? nullptr : it->second.get();
}

DBRdataFile* tqfDataFileBrowser::currentfile() { return fileofline(mDataFiles->curline()); }

lsttype* tqfDataFileBrowser::shown() {
  if (mLevel == 0) return mDataFiles;
  if (mLevel == 1) return mSlotKinds;
  DBRdataFile* file = currentfile();
  return file ? file->slots(mSystemShown ? 1 : 0) : nullptr;
}

void tqfDataFileBrowser::rebuildDataFileList(tqchan* current) {
  // Lines of files no longer open go, with their data file.
  for (int32_t line = mDataFiles->linecnt(); line >= 1; --line) {
    const int32_t entry = numberat(mDataFiles, line, kEntryColumn);
    auto it = mFiles.find(entry);
    if (it != mFiles.end() && isopen(it->second->channel())) continue;
    if (it != mFiles.end()) mFiles.erase(it);
    mDataFiles->delline(line);
  }
  mDataFiles->setcurline(0);
  const tqchan* curdata = threadGMvars::current().curdata;
  for (tqchan* chan = nullptr; dfNext(chan);) {
    int32_t line = 0;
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
    if (chan->dbase()) {
      readtrans rt;
      chan->dbase()->getsegmentname(rt.tr, 1, path, 1);
    }
    puttext(mDataFiles, line, kPathColumn, path);
  }
  cdeftype byname(mDataFiles, kNameColumn, 1, 0);
  mDataFiles->sort(byname, 0);
  int32_t at = mDataFiles->linecnt() ? 1 : 0;
  for (int32_t l = 1; current && l <= mDataFiles->linecnt(); ++l)
    if (DBRdataFile* f = fileofline(l); f && f->channel() == current) at = l;
  mDataFiles->setcurline(at);
}

void tqfDataFileBrowser::initialiseLevel() {
  auto counted = [this](int32_t one, int32_t many, int32_t count) {
    rstr(count == 1 ? one : many, mStatus);
    if (count != 1) mStatus.insertstr(str255(std::to_string(count).c_str(), kCsetNative));
  };
  mStatus.clear();
  if (mLevel == 0) {
    rstr(kResTitle, mTitle);
    counted(kResOneFile, kResFiles, mDataFiles->linecnt());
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
  if (mLevel == 2) {
    lsttype* list = shown();
    counted(kResOneSlot, kResSlots, list ? list->linecnt() : 0);
  }
}

bool tqfDataFileBrowser::openline() {
  if (mLevel == 0) {
    DBRdataFile* file = currentfile();
    if (!file) return false;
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
  if (--mLevel == 0) mBrowsed = nullptr;
  initialiseLevel();
  return true;
}

void tqfDataFileBrowser::dataOpened(tqchan* chan, uchar here) {
  DBRdataFile* current = currentfile();
  rebuildDataFileList(here ? chan : current ? current->channel() : nullptr);
  initialiseLevel();
}

void tqfDataFileBrowser::dataClosed() {
  // The line after a closed current one becomes current (the one before it
  // when it was the last).
  const int32_t was = mDataFiles->curline();
  DBRdataFile* current = currentfile();
  const bool currentgone = current && !isopen(current->channel());
  tqchan* keep = currentgone || !current ? nullptr : current->channel();
  if (mBrowsed && !isopen(mBrowsed)) {
    mBrowsed = nullptr;
    mLevel = 0;
  }
  rebuildDataFileList(keep);
  if (currentgone) {
    const int32_t count = mDataFiles->linecnt();
    mDataFiles->setcurline(was <= count ? was : count);
  }
  if (mLevel == 0) initialiseLevel();
}

DBRdataFile* tqfDataFileBrowser::fileof(tqdbase* db) {
  for (auto& [entry, file] : mFiles)
    if (file->channel() && file->channel()->dbase() == db) return file.get();
  return nullptr;
}

bool tqfDataFileBrowser::showing(DBRdataFile* file, uchar system) {
  return mLevel == 2 && file && file == currentfile() && (mSystemShown ? 1 : 0) == (system ? 1 : 0);
}

void tqfDataFileBrowser::newSlot(tqdbase* db, int32_t slot) {
  DBRdataFile* file = fileof(db);
  if (!file || !file->built() || file->findSlot(slot, 0) || file->findSlot(slot, 1)) return;
  const uchar system = file->addSlotLine(slot);
  if (showing(file, system)) initialiseLevel();
}

void tqfDataFileBrowser::setSlotName(tqdbase* db, int32_t slot) {
  DBRdataFile* file = fileof(db);
  const int32_t line = file ? file->findSlot(slot, 0) : 0;
  if (line) file->refreshline(line, 0, 1);
}

void tqfDataFileBrowser::deleteSlots(tqdbase* db, const int32_t* list) {
  DBRdataFile* file = fileof(db);
  if (!file || !file->built() || !list) return;
  lsttype* slots = file->slots(0);
  readtrans rt;
  for (int32_t i = 1; i <= list[0]; ++i) {
    const int32_t line = file->findSlot(list[i], 0);
    if (!line) continue;
    str255 name;
    db->getslotname(rt.tr, list[i], name);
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
      for (int32_t line = 1; list && line <= list->linecnt(); ++line) file->refreshline(line, system, 0);
    }
  }
}

namespace {

// The engine's announcements reach the open browser; the browser tool's
// requests have no receiver in this program.
class browserwatch final : public slotdirwatch {
 public:
  void callbrowser(const str255&, fldval*, fldval*, fldval*, fldval*) override {}
  void newSlot(tqdbase* db, int32_t slot) override {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->newSlot(db, slot);
  }
  void setSlotName(tqdbase* db, int32_t slot) override {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->setSlotName(db, slot);
  }
  void setUniqueLock(tqdbase*, int32_t) override {}
  void deleteSlots(tqdbase* db, int32_t* list) override {
    if (tqfDataFileBrowser* b = tqfDataFileBrowser::find()) b->deleteSlots(db, list);
  }
};

const bool gWatching = [] {
  static browserwatch watch;
  setslotdirwatch(&watch);
  return true;
}();

}  // namespace

int16_t doDataexam(uchar runtimeMode) {
  if (tqfDataFileBrowser* open = tqfDataFileBrowser::find()) {
    if ((open->runtimemode() != 0) == (runtimeMode != 0)) {
      open->getwnd()->tofront(1, 1);
      return 0;
    }
    delete open;
  }
  new tqfDataFileBrowser(runtimeMode);
  return 0;
}
