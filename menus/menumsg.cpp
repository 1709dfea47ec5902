// The File menu's destination field, the menu message sent to it, and the
// File and Edit menus' lines brought up to date.

#include "menus/menumsg.h"

#include "core/util/resources.h"
#include "engine/edmode.h"
#include "engine/method/gnum.h"
#include "engine/notation/devicesvc.h"
#include "fields/editcmds.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "menus/dockwindow.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "menus/toolobjres.h"
#include "platform/tqwnd.h"

namespace {

constexpr intptr_t kFileMenuKind = 1;
constexpr intptr_t kEditMenuKind = 2;
constexpr int32_t kMenuFind = 104;
// The Edit menu's line strings, by line id (its layout, from 165).
constexpr int32_t kResEditLine[FLDeditState::kLines + 1] = {0, 166, 168, 169, 170, 171, 173};
constexpr int32_t kLinePasteFromFile = 65, kLineFind = 3000, kLineFindAgain = 3004;
constexpr int32_t kMenuDevFile = 102;
constexpr int32_t kResSave = 104, kResPrint = 109, kResRevert = 105, kResDestination = 107;
constexpr int32_t kLineSave = 78, kLinePrint = 77, kLineRevert = 75, kLineDestination = 90, kLineProperties = 66;
constexpr int32_t kLineStore = 1600;
// The tools of the built-in groups that follow the lines.
constexpr short kToolSave = 1, kToolRevert = 2, kToolPrint = 6, kToolProperties = 5, kToolStore = 2;

// The text of a menu line string (without its id, key and style marks
// with withid clear; with its id read and dropped with withid set).
void linetext(strxxx& text, uchar withid) {
  int32_t id = 0, submenu = 0;
  qkey key;
  uchar style = 0;
  qmenu::convrstr(withid, text, id, key, style, submenu, nullptr);
}

void readline(int32_t number, str255& text) {
  rstr(number, text);
  linetext(text, 1);
}

// Line id of menu m: enabled as on says, with the text given.
void setline(qmenu& m, int32_t id, uchar on, const str255& given) {
  str255 text(given);
  linetext(text, 0);
  m.enable(id, on);
  m.settext(id, text);
}
constexpr int32_t kComponentStore = 1600;
constexpr int32_t kPropertyInspector = 63;

bool passeson(const tqwnd* w) { return w->gnum == kComponentStore || w->gnum == kPropertyInspector; }

// The next shown window below w.
bool nextshown(tqwnd*& w) {
  while (tqwnd::nextWindow(w))
    if (w->isvisible()) return true;
  return false;
}

}  // namespace

tqfld* sMENgetFileMenuMsgDest() {
  tqwnd* const top = tqwnd::topWindow();
  if (top == nullptr) return nullptr;
  tqfld* dest = top->wfld;
  tqfld* const cur = tqfld::smCurField;
  if (tqfld::isValid(cur)) {
    tqwfld* wf = cur->getWrfmtField();
    if (wf != nullptr && wf->getwnd() == top) dest = cur;
  }
  if (!passeson(top)) return dest;
  tqwnd* next = top;
  if (nextshown(next) && passeson(next)) nextshown(next);
  return next != nullptr ? next->wfld : dest;
}

intptr_t SendMenuMessage(int16_t kind, int16_t line) {
  tqfld* dest = sMENgetFileMenuMsgDest();
  if (dest == nullptr) return 0;
  if (const intptr_t r = dest->WndProc(tqfld::kMsgEditCommand, kind, line)) return r;
  tqwfld* wf = dest->getWrfmtField();
  if (wf == nullptr || wf == dest || !tqfld::isValid(wf)) return 0;
  return wf->WndProc(tqfld::kMsgEditCommand, kind, line);
}

FLDfileState::FLDfileState() {
  readline(kResSave, save);
  readline(kResPrint, print);
  readline(kResRevert, revert);
}

bool mhDisableViewMenu() {
  tqwnd* const top = tqwnd::topWindow();
  return top != nullptr && tqfld::isValid(top->wfld) && top->wfld->WndProc(kMsgDisableViewMenu, 0, 0) != 0;
}

void SetViewMenu() {
  qmenu view;
  if (!view.open(kMenuView)) return;
  // Only a change of the front window's answer touches the menu's own
  // state, which others may set too.
  static bool sViewDisabled = false;
  if (const bool off = mhDisableViewMenu(); off != sViewDisabled) {
    sViewDisabled = off;
    view.enable(0, off ? 0 : 1);
  }
  const uchar offers = menushell().storeoffers() ? 1 : 0;
  if (view.isenabled(kLineStore) == (offers != 0)) return;
  view.enable(kLineStore, offers);
  dockwindow::setbuiltinenabled(kGroupView, kToolStore, offers != 0);
}

void SetFileMenu() {
  SetViewMenu();
  // A dialog window waiting for its entry hears of the File menu first;
  // what it fills in is not used.
  if (tqwnd* front = tqwnd::topWindow();
      front != nullptr && front->gnum == tqwnd::kDialogKind && tqcEdmode::stackmode() != kEdmodeOff &&
      tqfld::isValid(front->wfld)) {
    FLDfileState ignored;
    front->wfld->WndProc(kMsgEditState, kFileMenuKind, reinterpret_cast<intptr_t>(&ignored));
  }
  // With every menu and toolbar disabled the lines stay as they are.
  if (qmenu::disableall()) return;
  FLDfileState state;
  tqfld* const dest = sMENgetFileMenuMsgDest();
  int32_t number = 0;
  for (int16_t index : qmenu::installed()) {
    const mhantype* r = qmenu::record(index);
    if (r && (r->number == kMenuDevFile || r->number == kMenuFile)) {
      number = r->number;
      break;
    }
  }
  if (number == 0) return;
  gnumflags flags;
  gnumsvc().appflags(flags);
  if (!flags.runtimeOnly && dest != nullptr) {
    const intptr_t record = reinterpret_cast<intptr_t>(&state);
    if (dest->WndProc(kMsgEditState, kFileMenuKind, record) == 0) {
      tqwfld* wf = dest->getWrfmtField();
      if (wf != nullptr && wf != dest) wf->WndProc(kMsgEditState, kFileMenuKind, record);
    }
  }
  qmenu menu;
  if (!menu.open(number)) return;
  setline(menu, kLineSave, state.flags & FLDfileState::kSave, state.save);
  setline(menu, kLinePrint, state.flags & FLDfileState::kPrint, state.print);
  setline(menu, kLineRevert, state.flags & FLDfileState::kRevert, state.revert);
  // The standard tool group's save, print and revert tools follow.
  dockwindow::setbuiltinenabled(kGroupStandard, kToolSave, (state.flags & FLDfileState::kSave) != 0);
  dockwindow::setbuiltinenabled(kGroupStandard, kToolPrint, (state.flags & FLDfileState::kPrint) != 0);
  dockwindow::setbuiltinenabled(kGroupStandard, kToolRevert, (state.flags & FLDfileState::kRevert) != 0);
  // The View menu's properties line, and the view group's tool for it.
  if (menushell().cancallbrowser()) state.flags |= FLDfileState::kProperties;
  const bool properties = (state.flags & FLDfileState::kProperties) != 0;
  qmenu view;
  if (view.open(kMenuView)) view.enable(kLineProperties, properties ? 1 : 0);
  dockwindow::setbuiltinenabled(kGroupView, kToolProperties, properties);
  // The destination line names the current report device.
  str255 text;
  rstr(kResDestination, text);
  linetext(text, 0);
  str255 device;
  printdevices().getdevicename(printdevices().currentdevice(), device);
  text.insertstr(device);
  menu.settext(kLineDestination, text);
  if (number == kMenuDevFile) {
    const qkey key = menu.getkey(kLineDestination);
    qmenu other;
    if (other.open(kMenuFile)) {
      other.settext(kLineDestination, text);
      other.setkey(kLineDestination, key);
    }
  }
}

FLDeditState::FLDeditState() {
  for (int32_t line = 1; line <= kLines; ++line) readline(kResEditLine[line], text[line]);
}

void SetEditMenu(const FLDeditState& state) {
  // A menu instance standing in the Edit menu's place follows the state
  // by the commands its lines run.
  if (menuinst* edit = menuinst::find(static_cast<int32_t>(kMenuEdit))) edit->setEditState(state);
  for (int32_t number : {kMenuFind, int32_t{kMenuEdit}}) {
    qmenu menu;
    if (!menu.open(number)) continue;
    for (int32_t line = 1; line <= FLDeditState::kLines; ++line)
      setline(menu, line, state.enabled[line], state.text[line]);
    menu.enable(kLinePasteFromFile, state.pastefromfile);
    // While every menu is disabled the find lines are too.
    const uchar find = state.find && !qmenu::disableall() ? 1 : 0;
    menu.enable(kLineFind, find);
    menu.enable(kLineFindAgain, find && menushell().findagainok() ? 1 : 0);
  }
}

void UpdateEditMenu(tqfld* field) {
  FLDeditState state;
  if (field != nullptr && tqfld::isValid(field)) {
    // The field answers in the order of its edit commands; the menu's
    // lines are Undo, Cut, Copy, Paste, Clear, Select All.
    FLDeditFlags flags;
    const intptr_t record = reinterpret_cast<intptr_t>(&flags);
    if (field->WndProc(kMsgEditState, kEditMenuKind, record) == 0) {
      tqwfld* wf = field->getWrfmtField();
      if (wf != nullptr && wf != field) wf->WndProc(kMsgEditState, kEditMenuKind, record);
    }
    static constexpr int32_t kFlagOfLine[FLDeditState::kLines + 1] = {
        0, FLDeditFlags::kUndo, FLDeditFlags::kCut, FLDeditFlags::kCopy, FLDeditFlags::kPaste, FLDeditFlags::kClear,
        FLDeditFlags::kSelectAll};
    for (int32_t line = 1; line <= FLDeditState::kLines; ++line) state.enabled[line] = flags.on[kFlagOfLine[line]];
  }
  SetEditMenu(state);
}

namespace {
// Field event 106 brings the Edit menu up to date through this layer.
const bool kEditMenuEvent = (setEditMenuProc(UpdateEditMenu), true);
// A new current field brings the File menu up to date through it too.
const bool kFileMenuUpdate = (setFileMenuProc(SetFileMenu), true);
}  // namespace

