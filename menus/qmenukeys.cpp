// Menu shortcuts: the command of the menu line whose key a key press is.
// The menus in the bar are searched first, right to left, by their shown
// items; then every installed menu, rightmost first, with its submenus and
// the lines the bar does not show.

#include <set>

#include "core/util/keys.h"
#include "menus/qmenu.h"

namespace {

// The function keys F1 to F9 stand for the command key with the digits.
constexpr vchar kFirstDigitKey = vkF1;
constexpr vchar kLastDigitKey = static_cast<vchar>(vkF1 + 8);
// The forward delete key is the one virtual key a menu line can have.
constexpr vchar kDeleteKey = vkDelete;

// The key a shortcut is matched with: its own unshifted character,
// upper-cased, a digit for a function key.
qkey formenu(qkey key) {
  const vchar vk = key.getvchar();
  if (vk >= kFirstDigitKey && vk <= kLastDigitKey) {
    const uint16_t kept = key.flags & (qkey::kShift | qkey::kOption | qkey::kQueued);
    key.character = static_cast<uchar>('1' + (vk - kFirstDigitKey));
    key.flags = static_cast<uint16_t>(kept | qkey::kPlatform | qkey::kControl);
    key.keycode = 0;
    return key;
  }
  convformenu(key);
  return key;
}

// What a chosen line's command carries of the key.
qkey reduced(const qkey& key) {
  qkey out;
  out.character = key.character;
  out.flags = key.flags & (qkey::kPlatform | qkey::kVirtual | qkey::kControl);
  return out;
}

// The bar's menus by their shown items: the first enabled item whose
// command character and shift and option are the key's.
tqcmd* searchbar(const qkey& key) {
  const std::vector<int16_t> bar = qmenu::menubar();
  for (auto it = bar.rbegin(); it != bar.rend(); ++it) {
    mhantype* r = qmenu::record(*it);
    if (r == nullptr || !r->platformenabled) continue;
    for (int16_t n = 1; n <= r->linecount(); ++n) {
      const mhanline& l = r->lines[n];
      // A matching item that is disabled does not stop the search.
      if (l.item == 0 || !l.itemenabled) continue;
      if (!l.key.iscontrol() || l.key.getpchar() != key.character) continue;
      if (l.key.isshift() != key.isshift() || l.key.isoption() != key.isoption()) continue;
      return mbarcmd(r, n, reduced(key), 0);
    }
  }
  return nullptr;
}

// One menu and its submenus: every enabled line with access, in order.
tqcmd* searchmenu(int16_t index, const qkey& key, std::set<int16_t>& visited) {
  if (!visited.insert(index).second) return nullptr;
  mhantype* r = qmenu::record(index);
  if (r == nullptr) return nullptr;
  // A key typed ahead finds the menu as it will be when the key is taken.
  if (key.isqueued()) r->chkenable(0, 1);
  tqcmd* found = nullptr;
  const bool searched = r->platformenabled && (key.getpchar() != 0 || key.getvchar() == kDeleteKey);
  const uint16_t flags = key.flags & static_cast<uint16_t>(~qkey::kQueued);
  for (int16_t n = 1; searched && found == nullptr && n <= r->linecount(); ++n) {
    const mhanline& l = r->lines[n];
    if (l.disabled || l.noaccess) continue;
    if (l.submenu != 0) found = searchmenu(l.submenu, key, visited);
    else if (l.id != 0 && l.key.character == key.character && l.key.flags == flags)
      found = mbarcmd(r, n, reduced(key), 0);
  }
  if (key.isqueued()) r->chkenable(0, 0);
  return found;
}

}  // namespace

tqcmd* qmenu::mbarkey(qkey key) {
  if (key.character == 0 && key.flags == 0) return nullptr;
  key = formenu(key);
  if (key.iscontrol() && key.getpchar() != 0) {
    mbardraw(0);
    if (tqcmd* found = searchbar(key)) return found;
  }
  std::set<int16_t> visited;
  const std::vector<int16_t> chain = installed();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (tqcmd* found = searchmenu(*it, key, visited)) return found;
  return nullptr;
}

int32_t qmenu::shortcutline(qkey key) const {
  const mhantype* r = rec();
  if (r == nullptr || (key.character == 0 && key.flags == 0)) return 0;
  key = formenu(key);
  const uint16_t flags = key.flags & static_cast<uint16_t>(~qkey::kQueued);
  for (int16_t n = 1; n <= r->linecount(); ++n) {
    const mhanline& l = r->lines[n];
    if (l.id == 0 || l.disabled || l.noaccess || l.submenu != 0) continue;
    if (l.key.character == key.character && l.key.flags == flags) return l.id;
  }
  return 0;
}
