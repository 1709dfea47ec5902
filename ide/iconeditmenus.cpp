// The icon editor's menus: the File, Page, Image and View menus with the
// lines each holds, set up from the commands' states each time one is
// shown, the menu bar that pops them up, and the window messages that run
// menu and Edit commands.

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/util/helpcontext.h"
#include "core/util/resources.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "ide/iconedit.h"
#include "ide/iconeditpanes.h"
#include "ide/idedialog.h"
#include "menus/qmenu.h"
#include "platform/clipboard.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

// A menu line's text is resource 14800 + (command - 1000); the menus'
// titles 14895 to 14898 (File, Page, Image, View); the pixel grid 14894.
constexpr int32_t kResLineBase = 14800, kResTitleBase = 14895, kResGridLine = 14894;
// A menu record made for each popup.
constexpr int32_t kPopupMenu = 6000;
// (The Edit menu's commands come as the field's kMsgEditCommand.)
constexpr int32_t kMsgMenuCommand = tqcLocmenu::kLocmenuMessage, kMsgContextMenu = 1036;
// The wParam a kMsgEditCommand must carry for WndProc to run it on the drawing pane; with another
// value the message goes on to tqwfld.
constexpr intptr_t kEditKind = 2;

// One menu of the bar. menuof matches bar, while title does two jobs: it is added to kResTitleBase
// for the caption and picks the horizontal slot in titlerect. Title 1 therefore means resource
// 14896 and the second slot from the left.
struct menu {
  int32_t bar;
  int32_t title;
  std::vector<int32_t> lines;
};
using E = tqfZemraPicEditor;
// The lines appear in the order given here. A command added to a list also needs a text at its
// place in the resource range, because menulines works the resource number out from the command.
// The File and View lists are not complete: menulines appends to both.
const menu kMenus[] = {
    {E::kMenuFile, 0,
     {E::kCmdNewFile, E::kCmdOpenFile, E::kCmdCloseFile, E::kCmdConvertOlder, E::kCmdRebuild, E::kCmdSave,
      E::kCmdRevertPage, E::kCmdCloseWindow, E::kCmdSaveConfig}},
    {E::kMenuPage, 1,
     {E::kCmdNewPage, E::kCmdNewFreePage, E::kCmdNewCursorPage, E::kCmdNewClipboardPage, E::kCmdRenamePage,
      E::kCmdDeletePage, E::kCmdStandardColours, E::kCmdSystemColours, E::kCmdMultiState, E::kCmdHolds16,
      E::kCmdHolds32, E::kCmdHolds48, E::kCmdGreenTransparent, E::kCmdTrueColour, E::kCmdResizePage}},
    {E::kMenuImage, 2,
     {E::kCmdClearImage, E::kCmdClearTransparent, E::kCmdSetIconId, E::kCmdFindIcon, E::kCmdDefault16,
      E::kCmdDefault32, E::kCmdDefault48, E::kCmdOpaque}},
    {E::kMenuView, 3, {E::kCmdView16, E::kCmdView32, E::kCmdView48, E::kCmdShowIds, E::kCmdGrid}},
};
constexpr int32_t kTitleWidth = 56;

// Returns a pointer into the static table, or null for an unknown bar. The callers differ on null:
// menulines gives no lines, while popupmenu and titlerect fall back to title 0.
const menu* menuof(int32_t bar) {
  for (const menu& m : kMenus)
    if (m.bar == bar) return &m;
  return nullptr;
}

}  // namespace

// Builds the lines afresh on each call, so that their states and the recent entries are those of
// the moment the menu is shown.
std::vector<tqfZemraPicEditor::menuline> tqfZemraPicEditor::menulines(int32_t bar) const {
  std::vector<menuline> out;
  const menu* m = menuof(bar);
  if (!m) return out;
  for (int32_t command : m->lines) {
    menuline line;
    line.command = command;
    // Command 1021, for example, takes text 14821. The grid command does not follow the rule and
    // has a text of its own, an exception that tqfPicTools::tip repeats.
    line.text = idedialog::text(command == kCmdGrid ? kResGridLine : kResLineBase + command - 1000);
    line.state = state(command);
    // The clipboard can change outside the editor, so it is asked here; the test can disable the
    // line but not enable one that state() has disabled.
    if (command == kCmdNewClipboardPage) line.state.enabled = line.state.enabled && clipboardhas(kClipPicture);
    out.push_back(std::move(line));
  }
  if (bar == kMenuFile) {
    // The recent entries after the file commands, and the menu's own
    // lines that show or hide the bars on the View menu.
    int32_t n = 0;
    // The recent entries are numbered from kCmdFirstRecent in the order of recents(), so the third
    // gets kCmdFirstRecent + 2. The command carries just that position, not the path, and whoever
    // runs it must count in the same order.
    for (const auto& [path, name] : recents()) {
      menuline line;
      line.command = kCmdFirstRecent + n++;
      line.text = name;
      line.state = {true, false};
      out.push_back(std::move(line));
    }
  }
  if (bar == kMenuView)
    for (int32_t command : {kCmdMenuBar, kCmdToolbar, kCmdStatusBar})
      out.push_back(menuline{command, idedialog::text(kResLineBase + command - 1000), state(command)});
  return out;
}

// The point is in the coordinates of the editor's window, the one handed to popup;
// tqfPicMenubar::mouse maps its own point before it calls this.
void tqfZemraPicEditor::popupmenu(int32_t bar, const qpoint& at) {
  if (!haswindow()) return;
  qmenu m;
  if (!m.open(kPopupMenu, str255(idedialog::text(kResTitleBase + (menuof(bar) ? menuof(bar)->title : 0)).c_str(),
                                 kCsetPlatform)))
    return;
  for (const menuline& line : menulines(bar))
    m.addline(line.command, str255(line.text.c_str(), kCsetPlatform), qkey{}, line.state.enabled ? 1 : 0,
              line.state.checked ? 1 : 0, 0, 0);
  // The pick is kept in a local because the menu is closed before the command runs; 0 means that
  // nothing was picked.
  const int32_t picked = m.popup(hwnd(), at);
  m.close(0, 0);
  if (picked) doLocMenu(picked);
}

intptr_t tqfZemraPicEditor::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgMenuCommand) {
    doLocMenu(static_cast<int32_t>(wParam));
    return 1;
  }
  if (message == kMsgContextMenu) {
    qpoint at{0, 0};
    popupmenu(kMenuView, at);
    return 3;
  }
  // lParam is the address of the flags, which are filled in place.
  if (message == kMsgEditState && wParam == kEditStateOfEditMenu && lParam != 0) {
    // The Edit menu's lines the drawing pane can run now.
    auto& flags = *reinterpret_cast<FLDeditFlags*>(lParam);
    // This being true implies that mView is set, which is what lets the undo line below call
    // through it without a test of its own.
    const bool writable = mView && mFileOpen && !mReadOnly;
    const bool selected = mView && mView->hasselection();
    flags.on[FLDeditFlags::kPaste] = writable && clipboardhas(kClipPicture);
    flags.on[FLDeditFlags::kUndo] = writable && mView->canundo();
    flags.on[FLDeditFlags::kCopy] = selected;
    // Cutting and clearing change the image, so they need a selection and a writable page
    // together.
    flags.on[FLDeditFlags::kCut] = flags.on[FLDeditFlags::kClear] = writable && selected;
    flags.on[FLDeditFlags::kSelectAll] = 1;
    flags.on[FLDeditFlags::kEditable] = writable;
    return 1;
  }
  // Codes 1 to 6 are handled here; another code leaves the switch and reaches tqwfld, as does the
  // whole message when one of these conditions fails.
  if (message == kMsgEditCommand && wParam == kEditKind && mView && mFileOpen && !mReadOnly) {
    switch (lParam) {
      case 1: mView->restoreRealUndo(); return 1;
      case 2: mView->cut(); return 1;
      case 3: mView->paste(false, nullptr); return 1;
      case 4: mView->copy(); return 1;
      case 5: mView->clear(); return 1;
      case 6: mView->selectAll(); return 1;
      default: break;
    }
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

// Shows help for menu lines in the status bar and puts the old text back afterwards. mKeptStatus
// links the start and the end of a menu: the text must be saved before the first help text
// overwrites it.
intptr_t tqfZemraPicEditor::helpRequest(HWNDstruct* hwnd, unsigned long question, hlpContextInfo* info) {
  switch (question) {
    case kHelpShowText: {
      const std::string text = info != nullptr ? std::string(info->text[0].view()) : std::string();
      // Without a visible status bar the text goes to helpString instead. A null info has become
      // an empty text above, which clears the line.
      if (mStatus != nullptr && (mOptions & kOptStatusBar)) setstatus(text);
      else helpString(str255(text.c_str(), kCsetPlatform));
      return 1;
    }
    case kHelpMenuStarts: mKeptStatus = statustext(); return 1;
    case kHelpMenuEnded: setstatus(mKeptStatus); return 1;
    default: return tqwfld::helpRequest(hwnd, question, info);
  }
}

// --- the menu bar ---

tqfPicMenubar::tqfPicMenubar(FLDcreateStruct* create, tqfZemraPicEditor* editor) : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// The slots have a fixed width that does not depend on the caption, and their edges are inclusive.
// Title 3 runs from 4 + 3 * 56 = 172 to 227. Painting and hit testing both use this, so they
// agree.
qrect tqfPicMenubar::titlerect(int32_t bar) const {
  const menu* m = menuof(bar);
  const int32_t left = 4 + (m ? m->title : 0) * kTitleWidth;
  return qrect{0, left, kHeight - 1, left + kTitleWidth - 1};
}

bool tqfPicMenubar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, 0xF4F4F4);
  // Edges are inclusive, so a rectangle whose top equals its bottom is a line one pixel high, here
  // along the lower edge.
  theme::fill(ps->dc, qrect{r.bottom, r.left, r.bottom, r.right}, 0xC8C8C8);
  for (const menu& m : kMenus)
    dlgdraw::text(ps->dc, titlerect(m.bar).left + 6, 3, idedialog::text(kResTitleBase + m.title));
  return true;
}

bool tqfPicMenubar::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || msg != kWMlButtonDown) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  for (const menu& m : kMenus) {
    const qrect t = titlerect(m.bar);
    if (!dlgdraw::inside(t, point->h, point->v)) continue;
    // A qpoint takes the vertical value first. The menu hangs from the lower edge of the bar at
    // the left of its title, and the point is then mapped from this field to the editor's window,
    // as popupmenu expects.
    qpoint at{static_cast<int16_t>(kHeight), static_cast<int16_t>(t.left)};
    WNDmapWindowPoint(hwnd, mEditor->hwnd(), &at);
    mEditor->popupmenu(m.bar, at);
    return true;
  }
  return true;
}
