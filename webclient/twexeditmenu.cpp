// The edit context menu of components: the edit state the component fills
// in, the menu of its commands shown at the click, and the command chosen
// handed back; the other messages of the framework's default window
// procedure for components.

#include "webclient/twexeditmenu.h"

#include <algorithm>
#include <utility>

#include "core/text/strxxx.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "plugins/cbtables.h"
#include "webclient/twexinst.h"

namespace {

constexpr uint32_t kMsgEditState = 1038, kMsgEditCommand = 1039;
constexpr uintptr_t kOfEditMenu = 2;
// The menu's texts: the framework's strings 10001 to 10006 for commands
// 1 to 6 (undo, cut, paste, copy, clear, select all).
constexpr int32_t kFirstLineText = 10001;
// The lines in their order (0: a separator).
constexpr int32_t kLineOrder[] = {1, 0, 2, 4, 3, 5, 6};
// A record the menus layer makes for a pop-up of one's own.
constexpr int32_t kOwnMenu = 6000;
constexpr int32_t kFirstSeparatorId = 1000;

std::string withoutAmpersands(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

int32_t popupPick(HWNDstruct* window, const std::vector<twexEditMenuLine>& lines, int32_t x, int32_t y) {
  qmenu menu;
  if (!menu.open(kOwnMenu, str255("", kCsetNative))) return 0;
  int32_t separator = kFirstSeparatorId;
  for (const twexEditMenuLine& l : lines)
    menu.addline(l.command ? l.command : separator++, str255(l.command ? l.text.c_str() : "-", kCsetNative), qkey{},
                 l.enabled ? 1 : 0, 0, 0, 0);
  qpoint at{y, x};
  WNDmapWindowPoint(kHWNDscreen, window, &at);
  const int32_t picked = menu.popup(window, at);
  menu.close();
  return picked < kFirstSeparatorId ? picked : 0;
}

twexEditMenuPick& pickProc() {
  static twexEditMenuPick pick = &popupPick;
  return pick;
}

// The menu for a right click at lParam (vertical high, horizontal low);
// false when the component fills in no edit state.
bool editMenu(HWNDstruct* window, intptr_t lParam) {
  FLDeditState state;
  for (int32_t c = 1; c <= FLDeditState::kLines; ++c)
    state.text[c] = str255(twexText(kFirstLineText + c - 1).c_str(), kCsetNative);
  if (WNDsendMessage(window, kMsgEditState, kOfEditMenu, reinterpret_cast<unsigned long>(&state)) == 0) return false;
  std::vector<twexEditMenuLine> lines;
  for (const int32_t c : kLineOrder) {
    twexEditMenuLine l;
    l.command = c;
    if (c) {
      l.text = withoutAmpersands(std::string(state.text[c].view()));
      l.enabled = state.enabled[c] != 0;
    }
    lines.push_back(std::move(l));
  }
  doSetCursor(kCursorArrow);
  qpoint at = WNDunpackPoint(static_cast<unsigned long>(lParam));
  WNDmapWindowPoint(window, kHWNDscreen, &at);
  const int32_t chosen = pickProc()(window, lines, at.h, at.v);
  if (chosen > 0) WNDsendMessage(window, kMsgEditCommand, kOfEditMenu, static_cast<unsigned long>(chosen));
  return true;
}

}  // namespace

twexEditMenuPick setTwexEditMenuPick(twexEditMenuPick pick) {
  return std::exchange(pickProc(), pick ? pick : &popupPick);
}

intptr_t twexDefWindowProc(HWNDstruct* window, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  if (msg == kWMrButtonDown && editMenu(window, lParam)) return 0;
  // (The edit messages a component leaves are nobody's.)
  if (msg == kMsgEditState || msg == kMsgEditCommand) return 0;
  auto program = reinterpret_cast<extslot::DefWindowProc>(cbtable(cbgroup::hwnd)[kHwndDefWindowProc]);
  return program ? program(window, msg, wParam, lParam, eci) : 0;
}
