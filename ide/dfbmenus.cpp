// The data file browser's commands: its menus and their states, the
// context menus of its lines, the toolbar, the keys, what runtime mode
// takes away, and the commands themselves, each arriving as a menu command
// number. A file of its own beside the window's lists and levels.

#include <string>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/notation/rootsvc.h"
#include "engine/stacks.h"
#include "ide/dfbreorg.h"
#include "ide/dfbrowser.h"
#include "ide/dfbslots.h"
#include "ide/idedialog.h"
#include "ide/repairlog.h"
#include "ide/segwindow.h"
#include "library/freeblocks.h"
#include "menus/menumsg.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

// The longest slot name typed in place.
constexpr size_t kMaxEditText = 255;

// The menu resources: each one's title string, its lines following.
constexpr int32_t kResFileMenu = 14570;
constexpr int32_t kResSlotMenu = 14590;
constexpr int32_t kResViewMenu = 14610;
constexpr int32_t kResFileContext = 14700;
constexpr int32_t kResSlotContext = 14720;

// The commands.
enum : int32_t {
  kCmdUp = 1000,
  // The three views follow kCmdUp without a gap, because a view's number is its command less
  // kCmdUp: kCmdDetails gives 1003 - 1000 = 3. doLocMenu, menuAboutToShow and the toolbar's checks
  // count on it.
  kCmdLargeIcons = 1001,
  kCmdSmallIcons = 1002,
  kCmdDetails = 1003,
  kCmdRepairLog = 1005,
  kCmdNewData = 1110,
  kCmdOpenData = 1111,
  kCmdCloseData = 1112,
  kCmdMakeCurrent = 1113,
  kCmdFreeBlocks = 1114,
  kCmdSegments = 1115,
  kCmdDelete = 1131,
  kCmdUnique = 1132,
  kCmdRename = 1133,
  kCmdOpen = 1154,
  kCmdSaveSettings = 1155,
  kCmdQuickCheck = 1170,
  kCmdMenuBar = 1190,
  kCmdToolbar = 1191,
  kCmdStatusBar = 1192,
  kCmdPictures = 1195,  // 1196, 1197: the options 1 and 2
  kCmdRecent = 2000,    // to 2009
  kCmdLastRecent = 2009,
};

// Messages.
constexpr int32_t kMsgReadOnly = 1593;
constexpr int32_t kMsgCloseData = 14660;     // "$": the data file's internal name
constexpr int32_t kMsgCannotClose = 14680;
constexpr int32_t kMsgAskFreeBlocks = 14674;
constexpr int32_t kMsgNoProblems = 12534;
constexpr int32_t kResPrintCommand = 14740;

// The recent data files: items 1050 on of configuration group 17.
constexpr int32_t kFirstRecent = 1050;

// Separators get temporary command numbers from here while the last one
// is found.
constexpr int32_t kFirstTemporary = 3000;

// One number serves twice: as the string resource of the text and as the message's identity for
// okText.
void show(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}


}  // namespace

// ---------------------------------------------------------------------------
// Menus and tools

void tqfDataFileBrowser::buildMenus() {
  // Each submenu is fetched from its parent, so the parent must be opened first.
  mViewMenu.open(kViewMenu, kResViewMenu);
  mViewMenu.gethier(kBarsMenu, mBarsMenu);
  mSlotMenu.open(kSlotMenu, kResSlotMenu);
  mSlotMenu.gethier(kPictureMenu, mPictureMenu);
  rebuildDataFileMenu();
  if (!mRuntime) return;
  // In runtime mode the last separator would be left with nothing after it once these lines go, so
  // it goes as well, and only after them.
  for (int32_t id : {kCmdDelete, kCmdUnique, kCmdRename}) mSlotMenu.delline(id);
  removeLastSeparator(mSlotMenu);
}

// Opens the menu from its resource again and then adds the recent files, so it can be called
// whenever the configured list may have changed. States set on the lines before have to be set
// again.
void tqfDataFileBrowser::rebuildDataFileMenu() {
  mFileMenu.open(kFileMenu, kResFileMenu);
  if (mRuntime) {
    // New, open, close, make current and the separator after them, and the
    // segment window.
    for (int n = 0; n < 5; ++n) mFileMenu.delline(mFileMenu.getid(1));
    mFileMenu.delline(kCmdSegments);
  }
  // The separator is added only ahead of the first path found, so a menu without recent files does
  // not end in one.
  bool any = false;
  for (int32_t n = 0; n < kRecentEntries; ++n) {
    str255 path;
    CFGgetConfigString(cfgDataFileBrowser, kFirstRecent + n, path, str255());
    if (path.empty()) continue;
    if (!any) mFileMenu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
    any = true;
    // The command keeps the number of the configuration item, even when empty items before it were
    // passed over. Item 1053 is always command 2003, which openrecent turns back into index 3.
    mFileMenu.addline(kCmdRecent + n, path, qkey{}, 1, 0, 0, 0);
  }
}

// Takes out the last separator wherever it stands, so call it only after the lines below that
// separator were deleted. With two separators they become 3000 and 3001, next ends at 3002, 3001
// is deleted and 3000 gets its 0 back.
void tqfDataFileBrowser::removeLastSeparator(qmenu& menu) {
  // Every separator is numbered; the highest number is the last one.
  int32_t next = kFirstTemporary;
  // Separators all have the number 0, so one can be addressed by itself only after renumbering.
  // Each 0 met here is the first one left, as those above it already have their temporary numbers.
  for (int16_t line = 1; line <= menu.countlines(0); ++line)
    if (menu.getid(line) == 0) menu.setid(0, next++);
  if (next == kFirstTemporary) return;
  menu.delline(next - 1);
  for (int32_t id = kFirstTemporary; id < next - 1; ++id) menu.setid(id, 0);
}

// An entry holds the tool's id, its command, and whether it is enabled and checked. The ids carry
// meaning: 2 to 5 are the ones runtime mode removes, and 7 to 9 less 6 give the view they choose.
void tqfDataFileBrowser::buildTools() {
  // Up a level; new, open, the repair log, close; the three views.
  mTools = {{1, kCmdUp, true, false},        {2, kCmdNewData, true, false},  {3, kCmdOpenData, true, false},
            {4, kCmdRepairLog, true, false}, {5, kCmdCloseData, true, false}, {7, kCmdLargeIcons, true, false},
            {8, kCmdSmallIcons, true, false}, {9, kCmdDetails, true, false}};
  if (!mRuntime) return;
  std::erase_if(mTools, [](const DBRtool& t) { return t.id >= 2 && t.id <= 5; });
}

// The result points into mTools, so it must not be kept across a call of buildTools.
const DBRtool* tqfDataFileBrowser::tool(int32_t id) const {
  for (const DBRtool& t : mTools)
    if (t.id == id) return &t;
  return nullptr;
}

// Knows only the five menus the window keeps. The context menus are built in the caller's own
// qmenu by getContextMenuForLine, and their ids give null here.
const qmenu* tqfDataFileBrowser::menu(int32_t id) const {
  switch (id) {
    case kFileMenu: return &mFileMenu;
    case kSlotMenu: return &mSlotMenu;
    case kViewMenu: return &mViewMenu;
    case kBarsMenu: return &mBarsMenu;
    case kPictureMenu: return &mPictureMenu;
    default: return nullptr;
  }
}

// The list on display when it is the user's slots, else null. The slot commands, the in-place edit
// and the slot context menu use that null as their test for being at the right level.
lsttype* tqfDataFileBrowser::usershown() { return mLevel == 2 && !mSystemShown ? shown() : nullptr; }

// False also when there is no current file or its channel has no dbase, so it does not tell that a
// file is there to write to. Callers that need one test for it themselves.
bool tqfDataFileBrowser::readonly() {
  DBRdataFile* file = currentfile();
  return file && file->channel() && file->channel()->dbase() && file->channel()->dbase()->isreadonly();
}

// Works on the menu it is given, so that the slot menu and a line's context menu show the same
// states. They come from the list's selection and current line, which must be set before the call.
void tqfDataFileBrowser::setSlotMenuStates(qmenu& m) {
  lsttype* list = usershown();
  const bool ro = readonly();
  int32_t selected = 0;
  // everyLibrary starts true and stays so when nothing is selected, which is why the test below
  // also asks for selected > 0.
  bool everyLibrary = true, reorgMark = false, dictionaryMark = false;
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    if (!list->islinesel(line, 0)) continue;
    ++selected;
    if (dfbnumber(list, line, kBrowserLibraryColumn) == 0) everyLibrary = false;
    // The state is in bits 16 to 18 of column 1's number: 0x20005 gives 2. State 1 marks only the
    // two data commands, 3 only kDfbReorganise, and 2 all three. One selected line with the state
    // is enough.
    const int32_t state = (dfbnumber(list, line, 1) >> 16) & 7;
    if (state == 1 || state == 2) reorgMark = true;
    if (state == 2 || state == 3) dictionaryMark = true;
  }
  const uchar reorgOk = !ro && selected > 0 && everyLibrary ? 1 : 0;
  for (int32_t id : {kDfbReorganiseData, kDfbReorganiseMoving, kDfbReorganise}) m.enable(id, reorgOk);
  m.check(kDfbReorganiseData, !ro && reorgMark);
  m.check(kDfbReorganiseMoving, !ro && reorgMark);
  m.check(kDfbReorganise, !ro && dictionaryMark);
  const int32_t current = list ? list->curline() : 0;
  // Renaming works on the current line, so that line has to be among the selected ones, not merely
  // some other line.
  m.enable(kCmdRename, list && current >= 1 && list->islinesel(current, 0) && !ro ? 1 : 0);
  for (int32_t id : {int32_t{kCmdDelete}, int32_t{kCmdUnique}, kDfbCheck, kDfbRepair}) m.enable(id, ro ? 0 : 1);
}

void tqfDataFileBrowser::setMenuAndToolbarStates() {
  // What the window shows follows every change of its state.
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  for (DBRtool& t : mTools) {
    if (t.id == 1) t.enabled = mLevel != 0;
    if (t.id == 5) t.enabled = mDataFiles->linecnt() > 0;
    // Tools 7, 8 and 9 stand for views 1, 2 and 3, so exactly the tool of the view in use is
    // checked.
    if (t.id >= 7) t.checked = t.id - 6 == mView;
  }
  mSlotMenu.enable(0, mLevel == 2 && !mSystemShown ? 1 : 0);
  setSlotMenuStates(mSlotMenu);
}

void tqfDataFileBrowser::menuAboutToShow(int32_t id) {
  switch (id) {
    case kFileMenu: {
      // The rebuild comes before the enabling, since it replaces the lines whose states are set
      // next.
      rebuildDataFileMenu();
      const uchar files = mDataFiles->linecnt() > 0 ? 1 : 0;
      for (int32_t c : {kCmdCloseData, kCmdMakeCurrent, kCmdSegments, kCmdFreeBlocks, kCmdQuickCheck})
        mFileMenu.enable(c, files);
      return;
    }
    // The bars menu is a submenu of the view menu, so both are brought up to date whichever of the
    // two is about to show.
    case kViewMenu:
    case kBarsMenu:
      for (int32_t c = kCmdLargeIcons; c <= kCmdDetails; ++c) mViewMenu.check(c, c - kCmdUp == mView);
      mViewMenu.enable(kCmdUp, mLevel != 0);
      mViewMenu.enable(kCmdOpen, mLevel != 2 && mDataFiles->linecnt() > 0);
      mBarsMenu.check(kCmdMenuBar, (mBarFlags & kMenuBarBit) != 0);
      mBarsMenu.check(kCmdToolbar, (mBarFlags & kToolbarBit) != 0);
      mBarsMenu.check(kCmdStatusBar, (mBarFlags & kStatusBarBit) != 0);
      return;
    case kSlotMenu:
    case kPictureMenu:
      setSlotMenuStates(mSlotMenu);
      for (int32_t n = 0; n <= 2; ++n) mPictureMenu.check(kCmdPictures + n, n == mReorgOption);
      return;
    default:
      return;
  }
}

// Fills menu for a line and returns false when there is none to show. Only at level 0 does line
// choose the object; for slots the selection counts, so rightclick settles the selection and the
// current line first.
bool tqfDataFileBrowser::getContextMenuForLine(qmenu& menu, int32_t line) {
  if (mLevel == 0) {
    DBRdataFile* file = fileofline(line);
    if (!file) return false;
    menu.open(kFileContextMenu, kResFileContext);
    if (mRuntime)
      for (int32_t id : {kCmdCloseData, kCmdMakeCurrent, kCmdSegments}) menu.delline(id);
    // The file that is current already cannot be made so again; doLocMenu makes the same test
    // before it acts.
    menu.enable(kCmdMakeCurrent, file->channel() != threadGMvars::current().curdata ? 1 : 0);
    return true;
  }
  if (!usershown()) return false;
  menu.open(kSlotContextMenu, kResSlotContext);
  if (mRuntime) {
    for (int32_t id : {kCmdDelete, kCmdUnique, kCmdRename}) menu.delline(id);
    removeLastSeparator(menu);
  }
  setSlotMenuStates(menu);
  return true;
}

bool tqfDataFileBrowser::rightclick(int32_t line, qmenu& menu) {
  lsttype* list = shown();
  if (!list || line < 1 || line > list->linecnt()) return false;
  // A name being edited is dropped, not stored: only endedit hands it on.
  mEditLine = 0;
  // A line not selected becomes the only one selected.
  if (!list->islinesel(line, 0)) {
    for (int32_t l = 1; l <= list->linecnt(); ++l) list->selline(l, l == line ? 1 : 0, 0);
  }
  // Must come before the menu is built, because the state of the rename line depends on the
  // current line. A right click inside a selection of several lines keeps that selection.
  list->setcurline(line);
  return getContextMenuForLine(menu, line);
}

void tqfDataFileBrowser::clicktool(int32_t id) {
  const DBRtool* t = tool(id);
  if (t && t->enabled) doLocMenu(t->command);
}

// ---------------------------------------------------------------------------
// Keys and editing

bool tqfDataFileBrowser::key(int32_t vchar) {
  // Backspace and Delete count as handled at every level, even when they change nothing. Return
  // and Enter are handled only above the slots; at level 2 the caller gets false and may use them
  // itself.
  switch (vchar) {
    case vkBackspace:
      doLocMenu(kCmdUp);
      return true;
    case vkDelete:
      processDeleteKey();
      return true;
    case vkReturn:
    case vkEnter:
      if (mLevel < 2) doLocMenu(kCmdOpen);
      return mLevel < 2;
    default:
      return false;
  }
}

void tqfDataFileBrowser::doubleclick() {
  if (mLevel < 2) doLocMenu(kCmdOpen);
}

// The key's meaning depends on the level: among the user's slots it deletes the selected ones,
// while on a data file it only closes the file, after asking. Elsewhere, and in runtime mode, it
// does nothing.
void tqfDataFileBrowser::processDeleteKey() {
  if (mRuntime) return;
  if (usershown()) {
    doLocMenu(kCmdDelete);
    return;
  }
  if (mLevel != 0 || !currentfile()) return;
  fldval v;
  mDataFiles->getcval(mDataFiles->curline(), kNameColumn, kCharacter, 0, v);
  str255 name, ask;
  if (!v.isnull()) v.getchar(name, 0);
  rstr(kMsgCloseData, ask);
  ask.insertstr(name);
  if (noyesText(kMsgCloseData, ask, 1)) doLocMenu(kCmdCloseData);
}

// The level and mode tests only; a read-only file is not looked at here, as rename refuses it.
bool tqfDataFileBrowser::caneditinplace(short column) const {
  return mLevel == 2 && !mSystemShown && !mRuntime && (column == 0 || column == 1);
}

void tqfDataFileBrowser::rename() {
  lsttype* list = usershown();
  const int32_t line = list ? list->curline() : 0;
  if (line < 1 || line > list->linecnt() || readonly()) return;
  for (int32_t l = 1; l <= list->linecnt(); ++l) list->selline(l, l == line ? 1 : 0, 0);
  // A line number other than 0 is what puts the window in editing: editkey takes keys only while
  // it is set.
  mEditLine = line;
  fldval v;
  list->getcval(line, kNameColumn, kCharacter, 0, v);
  str255 name;
  if (!v.isnull()) v.getchar(name, 0);
  // The text is kept as platform bytes so that editkey can add and remove them directly; it is
  // converted back when Return ends the edit.
  mEditText = idedialog::platform(name);
}

bool tqfDataFileBrowser::editkey(const qkey& k) {
  if (mEditLine == 0) return false;
  const vchar v = k.getvchar();
  if (v == vkReturn || v == vkEnter) {
    endedit(str255(mEditText.c_str(), kCsetPlatform));
    return true;
  }
  if (v == vkEscape) {
    mEditLine = 0;
    return true;
  }
  if (v == vkBackspace) {
    // A whole character of the platform set's multi-byte form goes.
    while (!mEditText.empty() && (static_cast<uchar>(mEditText.back()) & 0xC0) == 0x80) mEditText.pop_back();
    // The loop above has taken the trailing bytes of the form 10xxxxxx, and this takes the byte
    // that leads them. For C3 A9 the loop removes A9 and this line C3; a one-byte character is
    // removed here alone.
    if (!mEditText.empty()) mEditText.pop_back();
    return true;
  }
  const uchar c = k.getpchar();
  // A key that types no character leaves the text alone. It still counts as handled if it has a
  // virtual code, so that it does not act on the list during an edit.
  if (c < ' ' || k.iscontrol()) return v != vkNone;
  // The limit counts bytes, not characters. Beyond it a typed byte is dropped, though the key
  // counts as handled.
  if (mEditText.size() < kMaxEditText) mEditText += static_cast<char>(c);
  return true;
}

bool tqfDataFileBrowser::endedit(const strxxx& newName) {
  lsttype* list = usershown();
  DBRdataFile* file = currentfile();
  const int32_t line = mEditLine;
  // Cleared before the checks, so the edit is over whatever comes of the new name; the line number
  // was copied first for that reason.
  mEditLine = 0;
  if (!list || !file || line < 1 || line > list->linecnt()) return false;
  return sDFB_newEditText(line, newName, file->channel(), list, 1);
}

// Takes ownership of files in every case: refused, the list is deleted here; accepted, it goes to
// the command pushed on the stack.
bool tqfDataFileBrowser::dropfiles(lsttype* files) {
  if (mLevel != 0 || !files || !gstack) {
    delete files;
    return false;
  }
  auto* cmd = new tqcGnum(kGnumOpenDataFiles);
  cmd->setlist(files);
  gstack->push(cmd);
  return true;
}

// Kind 3 saves the status text, kind 2 puts it back and kind 1 shows a new one. There is a single
// saved text, so a second save replaces the first. Only kind 1 depends on the status bar being
// shown.
bool tqfDataFileBrowser::statushelp(short kind, const strxxx& text) {
  switch (kind) {
    case 3:
      mSavedStatus.assign(mStatus);
      return true;
    case 2:
      mStatus.assign(mSavedStatus);
      return true;
    case 1:
      if (!(mBarFlags & kStatusBarBit)) return false;
      mStatus.assign(text);
      return true;
    default:
      return false;
  }
}

const qmenu& tqfDataFileBrowser::backgroundmenu() {
  menuAboutToShow(kViewMenu);
  return mViewMenu;
}

// ---------------------------------------------------------------------------
// Printing

bool tqfDataFileBrowser::canprint(str255& text) const {
  if (mLevel != 2) return false;
  rstr(kResPrintCommand, text);
  return true;
}

bool tqfDataFileBrowser::printlist() {
  DBRdataFile* file = currentfile();
  if (mLevel != 2 || !file || !file->channel()) return false;
  // The slots on display in the IDE library's slot list form, every line
  // chosen: that list's printing serves both.
  short err = 0;
  // A temporary list, separate from the one on display, so that selecting every line for printing
  // leaves the user's selection as it was.
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  if (err) return false;
  sDFB_buildSlotList(file->channel(), &list, mSystemShown ? 1 : 0);
  for (int32_t line = 1; line <= list.linecnt(); ++line) list.selline(line, 1, 0);
  return gPrintDFList(&list);
}

// ---------------------------------------------------------------------------
// The commands

void tqfDataFileBrowser::opendatafile(uchar create) {
  tqchan* chan = nullptr;
  // Set only for the length of the call, so the flag must be cleared on the way out whether or not
  // a file was opened.
  mOpeningHere = true;
  const int16_t code = libshell().changedata(chan, 0, 0, nullptr, create);
  mOpeningHere = false;
  // A code below 100 brings no message here, unlike in openrecent, where every code but 0 does.
  if (code >= 100) show(code);
}

void tqfDataFileBrowser::closecurrent() {
  DBRdataFile* file = currentfile();
  if (!file || !file->channel()) return;
  // A file a method marked as one the user may not close stays open.
  if (!dfClosable(file->channel())) {
    show(kMsgCannotClose);
    return;
  }
  rootshell().closedata(file->channel());
}

void tqfDataFileBrowser::checkfreeblocks() {
  DBRdataFile* file = currentfile();
  if (!file || !file->channel() || !file->channel()->dbase()) return;
  // Without a text the message's own string is shown; with one, that text is shown under the same
  // message number.
  auto say = [](int32_t message, const strxxx* text) {
    if (!text) {
      show(message);
      return;
    }
    okText(message, *text);
  };
  checkfreeblocksreported(file->channel(), say, [] { return noyesWithIcon(kMsgAskFreeBlocks, 1); });
}

void tqfDataFileBrowser::quickcheck() {
  DBRdataFile* file = currentfile();
  if (!file || !file->channel()) return;
  // Code 1 opens the repair log and 0 reports no problems. Any other code is translated by
  // dmcFileerr first and shown only when the result is 100 or more.
  const int16_t code = dmcQuickcheck(file->channel());
  if (code == 1) {
    openRepairlog();
  } else if (code == 0) {
    show(kMsgNoProblems);
  } else if (const int16_t e = dmcFileerr(code); e >= 100) {
    show(e);
  }
}

// index counts from 0 while the removal counts from 1: command 2002 is index 2, configuration item
// 1052 and entry 3 of the list.
void tqfDataFileBrowser::openrecent(int32_t index) {
  // Shift takes the entry out unopened.
  if (isshift()) {
    reportErrorAndRemoveFromList(index + 1, cfgDataFileBrowser, kFirstRecent, kRecentDataFileNameKeys);
    rebuildDataFileMenu();
    return;
  }
  if (index >= kRecentEntries) return;
  str255 path;
  CFGgetConfigString(cfgDataFileBrowser, kFirstRecent + index, path, str255());
  if (path.empty()) return;
  tqchan* chan = nullptr;
  mOpeningHere = true;
  const int16_t code = rootshell().opendata(chan, path, 0, str255());
  mOpeningHere = false;
  if (code == 0) return;
  show(code);
  reportErrorAndRemoveFromList(index + 1, cfgDataFileBrowser, kFirstRecent, kRecentDataFileNameKeys);
  // The lines' commands name configuration items, so the menu is built again as soon as an entry
  // has been removed.
  rebuildDataFileMenu();
}

// Menu lines, tools and keys all end here, so a command behaves the same however it was given. A
// command that runtime mode refuses returns at once, without refreshing the states.
void tqfDataFileBrowser::doLocMenu(int32_t command) {
  // What runtime mode takes from the menus it never runs.
  if (mRuntime) {
    switch (command) {
      case kCmdNewData: case kCmdOpenData: case kCmdCloseData: case kCmdMakeCurrent: case kCmdSegments:
      case kCmdDelete: case kCmdUnique: case kCmdRename:
        return;
      default:
        break;
    }
  }
  // Any of these three may be null, depending on the level and the current line, so the cases
  // below test what they use or call something that does.
  DBRdataFile* file = currentfile();
  tqchan* chan = file ? file->channel() : nullptr;
  lsttype* slots = usershown();
  switch (command) {
    case kCmdUp:
      // Another level offers its own Edit lines.
      if (up()) UpdateEditMenu(this);
      break;
    case kCmdLargeIcons:
    case kCmdSmallIcons:
    case kCmdDetails: {
      // initialiseView is given the view being left, which has to be saved before mView is
      // overwritten.
      const DBRview previous = mView;
      mView = static_cast<DBRview>(command - kCmdUp);
      initialiseView(previous);
      break;
    }
    case kCmdRepairLog:
      openRepairlog();
      break;
    case kCmdNewData:
    case kCmdOpenData:
      opendatafile(command == kCmdNewData ? 1 : 0);
      break;
    case kCmdCloseData:
      closecurrent();
      break;
    case kCmdMakeCurrent:
      if (chan && chan != threadGMvars::current().curdata) dfSetcurrent(chan);
      break;
    case kCmdFreeBlocks:
      checkfreeblocks();
      break;
    case kCmdSegments:
      if (!chan) break;
      if (readonly()) show(kMsgReadOnly);
      else doSdataexam2(chan);
      break;
    case kDfbReorganise:
    case kDfbCheck:
    case kDfbRepair:
    case kDfbReorganiseData:
    case kDfbReorganiseMoving:
      if (slots) dataFileBrowserCommand(this, command, chan, slots, mReorgOption, 1);
      break;
    case kCmdDelete:
      if (slots && !readonly()) sDFB_deleteSelectedSlots(this, chan, slots, 1);
      break;
    case kCmdUnique:
      if (slots) sDFB_toggleUniqueBlocks(this, chan, slots);
      break;
    case kCmdRename:
      rename();
      break;
    case kCmdOpen:
      if (openline()) UpdateEditMenu(this);
      break;
    case kCmdSaveSettings:
      saveSettings();
      break;
    case kCmdQuickCheck:
      quickcheck();
      break;
    case kCmdMenuBar:
    case kCmdToolbar:
    case kCmdStatusBar: {
      const int32_t bit = command == kCmdMenuBar ? kMenuBarBit : command == kCmdToolbar ? kToolbarBit : kStatusBarBit;
      // Flips just the one bar's bit; the view is then set up again with its number unchanged, so
      // that the window follows the new flags.
      mBarFlags ^= bit;
      initialiseView(mView);
      break;
    }
    case kCmdPictures:
    case kCmdPictures + 1:
    case kCmdPictures + 2:
      mReorgOption = static_cast<uchar>(command - kCmdPictures);
      break;
    default:
      // Numbers outside the recent range that no case above names are ignored.
      if (command >= kCmdRecent && command <= kCmdLastRecent) openrecent(command - kCmdRecent);
      break;
  }
  // Runs after every command that was not refused, even one that changed nothing, so that menus
  // and tools match the level, view and selection it left.
  setMenuAndToolbarStates();
}
