// The edit context menu of components: the edit state the component fills
// in, the menu of its commands shown at the click, and the command chosen
// handed back; the other messages of the framework's default window
// procedure for components.

#include "webclient/twexeditmenu.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "fields/editcmds.h"
#include "fields/tqfld.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "plugins/cbtables.h"
#include "webclient/twexinst.h"

namespace {

constexpr uint32_t kMsgEditCommand = tqfld::kMsgEditCommand;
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

// A new edit state holding the Edit menu's texts.
FLDeditState getEditState() {
  FLDeditState state;
  for (int32_t c = 1; c <= FLDeditState::kLines; ++c)
    state.text[c] = str255(twexText(kFirstLineText + c - 1).c_str(), kCsetNative);
  return state;
}

// The component's edit state; false when it fills in none.
bool editState(HWNDstruct* window, FLDeditState& state) {
  state = getEditState();
  return WNDsendMessage(window, kMsgEditState, kOfEditMenu, reinterpret_cast<unsigned long>(&state)) != 0;
}

// The menu for a right click at lParam (vertical high, horizontal low);
// false when the component fills in no edit state.
bool editMenu(HWNDstruct* window, intptr_t lParam) {
  FLDeditState state;
  if (!editState(window, state)) return false;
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

// A key an edit command is given by: the character (upper case) or the
// virtual key, and the modifiers.
struct editkey {
  bool valid = false;
  uint8_t character = 0;
  uint16_t flags = 0;  // qkey::kVirtual, kControl, kShift, kOption
};
constexpr uint16_t kModifierFlags = qkey::kControl | qkey::kShift | qkey::kOption;
constexpr int32_t kMostFunctionKey = 16;

editkey parseEditKey(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  editkey k;
  if (text == "DEL") {
    k.valid = true;
    k.character = vkDelete;
    k.flags = qkey::kVirtual;
    return k;
  }
  const size_t plus = text.find('+');
  if (plus == std::string::npos) return k;
  for (size_t i = 0; i < plus; ++i)
    k.flags |= text[i] == 'C' ? qkey::kControl : text[i] == 'S' ? qkey::kShift : text[i] == 'A' ? qkey::kOption : 0;
  const std::string key = text.substr(plus + 1);
  if (key.size() == 1) {
    k.valid = true;
    k.character = static_cast<uint8_t>(key[0]);
    return k;
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' &&
      key.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(key.substr(1));
    if (n < 1 || n > kMostFunctionKey) return k;
    k.valid = true;
    k.character = static_cast<uint8_t>(vkF1 + n - 1);
    k.flags |= qkey::kVirtual;
  }
  return k;
}

// The commands in the order the keys are compared, and their key texts.
constexpr std::pair<int32_t, int32_t> kEditKeys[] = {
    {1, 10031}, {4, 10034}, {2, 10032}, {3, 10033}, {5, 10035}, {6, 10036}};

}  // namespace

int32_t getClipboardCommandFromKey(uint8_t character, uint16_t flags) {
  static const std::vector<std::pair<int32_t, editkey>> keys = [] {
    std::vector<std::pair<int32_t, editkey>> all;
    for (const auto& [command, text] : kEditKeys) all.emplace_back(command, parseEditKey(twexText(text)));
    return all;
  }();
  const bool isVirtual = (flags & qkey::kVirtual) != 0;
  const uint8_t pressed = isVirtual ? character : static_cast<uint8_t>(std::toupper(character));
  for (const auto& [command, k] : keys)
    if (k.valid && ((k.flags & qkey::kVirtual) != 0) == isVirtual && k.character == pressed &&
        (k.flags & kModifierFlags) == (flags & kModifierFlags))
      return command;
  return 0;
}

bool twexEditCommand(HWNDstruct* window, int32_t command) {
  FLDeditState state;
  if (command < 1 || command > FLDeditState::kLines || !editState(window, state) || !state.enabled[command])
    return false;
  WNDsendMessage(window, kMsgEditCommand, kOfEditMenu, static_cast<unsigned long>(command));
  return true;
}

twexEditMenuPick setTwexEditMenuPick(twexEditMenuPick pick) {
  return std::exchange(pickProc(), pick ? pick : &popupPick);
}

intptr_t twexDefWindowProc(HWNDstruct* window, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  if (msg == kWMrButtonDown && editMenu(window, lParam)) return 0;
  // (The edit messages a component leaves are nobody's.)
  if (msg == kMsgEditState || msg == kMsgEditCommand) return 0;
  // The window layer asks whether a window may be placed or shown (a
  // component's bands and body are laid out so): yes, unless the component
  // said otherwise.
  if (msg == kWMposChanging || msg == kWMshowWindow) return static_cast<intptr_t>(DefWindowProc(window, msg, wParam, lParam));
  auto program = reinterpret_cast<extslot::DefWindowProc>(cbtable(cbgroup::hwnd)[kHwndDefWindowProc]);
  return program ? program(window, msg, wParam, lParam, eci) : 0;
}
