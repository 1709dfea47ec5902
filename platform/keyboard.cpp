// The keyboard: the US layout's characters by physical key code, and the
// modifier keys held down, kept as atomic bits.

#include "platform/keyboard.h"

#include <atomic>
#include <cstdint>

namespace {

// Control characters the layout gives for keys that print nothing.
constexpr uchar kHomeCh = 1, kEnterCh = 3, kEndCh = 4, kHelpCh = 5, kBackspaceCh = 8, kTabCh = 9, kPageUpCh = 11,
                kPageDownCh = 12, kReturnCh = 13, kFunctionCh = 16, kEscapeCh = 27, kLeftCh = 28, kRightCh = 29,
                kUpCh = 30, kDownCh = 31, kDeleteCh = 127;

struct keyentry {
  uchar plain;
  uchar shifted;
};

// The US layout, indexed by physical key code; {0, 0} where the layout gives
// no character (modifier keys, codes no key has).
constexpr keyentry kUsLayout[128] = {
    {'a', 'A'}, {'s', 'S'}, {'d', 'D'}, {'f', 'F'},    // 0
    {'h', 'H'}, {'g', 'G'}, {'z', 'Z'}, {'x', 'X'},    // 4
    {'c', 'C'}, {'v', 'V'}, {0, 0},     {'b', 'B'},    // 8
    {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'},    // 12
    {'y', 'Y'}, {'t', 'T'}, {'1', '!'}, {'2', '@'},    // 16
    {'3', '#'}, {'4', '$'}, {'6', '^'}, {'5', '%'},    // 20
    {'=', '+'}, {'9', '('}, {'7', '&'}, {'-', '_'},    // 24
    {'8', '*'}, {'0', ')'}, {']', '}'}, {'o', 'O'},    // 28
    {'u', 'U'}, {'[', '{'}, {'i', 'I'}, {'p', 'P'},    // 32
    {kReturnCh, kReturnCh}, {'l', 'L'}, {'j', 'J'}, {'\'', '"'},  // 36
    {'k', 'K'}, {';', ':'}, {'\\', '|'}, {',', '<'},   // 40
    {'/', '?'}, {'n', 'N'}, {'m', 'M'}, {'.', '>'},    // 44
    {kTabCh, kTabCh}, {' ', ' '}, {'`', '~'}, {kBackspaceCh, kBackspaceCh},  // 48
    {0, 0}, {kEscapeCh, kEscapeCh}, {0, 0}, {0, 0},    // 52: 54 to 63 are modifier keys
    {0, 0}, {0, 0}, {0, 0}, {0, 0},                    // 56
    {0, 0}, {0, 0}, {0, 0}, {0, 0},                    // 60
    {kFunctionCh, kFunctionCh}, {'.', '.'}, {0, 0}, {'*', '*'},  // 64: F17, keypad
    {0, 0}, {'+', '+'}, {0, 0}, {kEscapeCh, kEscapeCh},  // 68: keypad clear
    {0, 0}, {0, 0}, {0, 0}, {'/', '/'},                // 72
    {kEnterCh, kEnterCh}, {0, 0}, {'-', '-'}, {kFunctionCh, kFunctionCh},  // 76: F18
    {kFunctionCh, kFunctionCh}, {'=', '='}, {'0', '0'}, {'1', '1'},        // 80: F19
    {'2', '2'}, {'3', '3'}, {'4', '4'}, {'5', '5'},    // 84
    {'6', '6'}, {'7', '7'}, {kFunctionCh, kFunctionCh}, {'8', '8'},  // 88: F20
    {'9', '9'}, {0, 0}, {0, 0}, {0, 0},                // 92
    {kFunctionCh, kFunctionCh}, {kFunctionCh, kFunctionCh}, {kFunctionCh, kFunctionCh}, {kFunctionCh, kFunctionCh},  // 96
    {kFunctionCh, kFunctionCh}, {kFunctionCh, kFunctionCh}, {0, 0}, {kFunctionCh, kFunctionCh},  // 100: F8, F9, F11
    {0, 0}, {kFunctionCh, kFunctionCh}, {kFunctionCh, kFunctionCh}, {kFunctionCh, kFunctionCh},  // 104: F13, F16, F14
    {0, 0}, {kFunctionCh, kFunctionCh}, {0, 0}, {kFunctionCh, kFunctionCh},  // 108: F10, F12
    {0, 0}, {kFunctionCh, kFunctionCh}, {kHelpCh, kHelpCh}, {kHomeCh, kHomeCh},  // 112: F15, help, home
    {kPageUpCh, kPageUpCh}, {kDeleteCh, kDeleteCh}, {kFunctionCh, kFunctionCh}, {kEndCh, kEndCh},  // 116: F4
    {kFunctionCh, kFunctionCh}, {kPageDownCh, kPageDownCh}, {kFunctionCh, kFunctionCh}, {kLeftCh, kLeftCh},  // 120
    {kRightCh, kRightCh}, {kDownCh, kDownCh}, {kUpCh, kUpCh}, {0, 0},  // 124
};

// One bit per keybits selector.
std::atomic<uint32_t> sModifiersDown{0};

bool known(keybits which) { return which >= kKeyShift && which <= kKeyPhysicalControl; }

}  // namespace

uchar gDoKeyTranslate(unsigned long keycode, uchar shift) {
  if (keycode >= sizeof kUsLayout / sizeof kUsLayout[0]) return 0;
  const keyentry& e = kUsLayout[keycode];
  return shift ? e.shifted : e.plain;
}

bool getkeystate(keybits which) {
  return known(which) && (sModifiersDown.load(std::memory_order_relaxed) >> which & 1u) != 0;
}

void setkeystate(keybits which, bool down) {
  if (!known(which)) return;
  const uint32_t bit = 1u << which;
  if (down)
    sModifiersDown.fetch_or(bit, std::memory_order_relaxed);
  else
    sModifiersDown.fetch_and(~bit, std::memory_order_relaxed);
}
