// The keyboard: the US layout's characters by physical key code, and the
// modifier keys held down, kept as atomic bits.

#include "platform/keyboard.h"

#include <SDL2/SDL_scancode.h>

#include <atomic>
#include <cstdint>

namespace {

// Control characters the layout gives for keys that print nothing.
constexpr uchar kHomeCh = 1, kEnterCh = 3, kEndCh = 4, kHelpCh = 5, kBackspaceCh = 8, kTabCh = 9, kPageUpCh = 11,
                kPageDownCh = 12, kReturnCh = 13, kFunctionCh = 16, kEscapeCh = 27, kLeftCh = 28, kRightCh = 29,
                kUpCh = 30, kDownCh = 31, kDeleteCh = 127;

// One key's two characters. Both halves are equal where shift changes nothing, as for return or
// the keypad's '*', so a lookup needs no special case for such keys.
struct keyentry {
  // Given when shift is up: entry 18 holds '1' here.
  uchar plain;
  // Given when shift is down: entry 18 holds '!' here. For letters this is the capital.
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

// The physical key codes of the window library's scancodes, pair by pair:
// the letters, the digits and the marks of the main block, the keys that
// print nothing, the function keys and the keypad.
constexpr uint16_t kScancodeCodes[][2] = {
    {SDL_SCANCODE_A, 0},          {SDL_SCANCODE_B, 11},         {SDL_SCANCODE_C, 8},
    {SDL_SCANCODE_D, 2},          {SDL_SCANCODE_E, 14},         {SDL_SCANCODE_F, 3},
    {SDL_SCANCODE_G, 5},          {SDL_SCANCODE_H, 4},          {SDL_SCANCODE_I, 34},
    {SDL_SCANCODE_J, 38},         {SDL_SCANCODE_K, 40},         {SDL_SCANCODE_L, 37},
    {SDL_SCANCODE_M, 46},         {SDL_SCANCODE_N, 45},         {SDL_SCANCODE_O, 31},
    {SDL_SCANCODE_P, 35},         {SDL_SCANCODE_Q, 12},         {SDL_SCANCODE_R, 15},
    {SDL_SCANCODE_S, 1},          {SDL_SCANCODE_T, 17},         {SDL_SCANCODE_U, 32},
    {SDL_SCANCODE_V, 9},          {SDL_SCANCODE_W, 13},         {SDL_SCANCODE_X, 7},
    {SDL_SCANCODE_Y, 16},         {SDL_SCANCODE_Z, 6},          {SDL_SCANCODE_1, 18},
    {SDL_SCANCODE_2, 19},         {SDL_SCANCODE_3, 20},         {SDL_SCANCODE_4, 21},
    {SDL_SCANCODE_5, 23},         {SDL_SCANCODE_6, 22},         {SDL_SCANCODE_7, 26},
    {SDL_SCANCODE_8, 28},         {SDL_SCANCODE_9, 25},         {SDL_SCANCODE_0, 29},
    {SDL_SCANCODE_RETURN, 36},    {SDL_SCANCODE_ESCAPE, 53},    {SDL_SCANCODE_BACKSPACE, 51},
    {SDL_SCANCODE_TAB, 48},       {SDL_SCANCODE_SPACE, 49},     {SDL_SCANCODE_MINUS, 27},
    {SDL_SCANCODE_EQUALS, 24},    {SDL_SCANCODE_LEFTBRACKET, 33}, {SDL_SCANCODE_RIGHTBRACKET, 30},
    {SDL_SCANCODE_BACKSLASH, 42}, {SDL_SCANCODE_SEMICOLON, 41}, {SDL_SCANCODE_APOSTROPHE, 39},
    {SDL_SCANCODE_GRAVE, 50},     {SDL_SCANCODE_COMMA, 43},     {SDL_SCANCODE_PERIOD, 47},
    {SDL_SCANCODE_SLASH, 44},     {SDL_SCANCODE_F1, 122},       {SDL_SCANCODE_F2, 120},
    {SDL_SCANCODE_F3, 99},        {SDL_SCANCODE_F4, 118},       {SDL_SCANCODE_F5, 96},
    {SDL_SCANCODE_F6, 97},        {SDL_SCANCODE_F7, 98},        {SDL_SCANCODE_F8, 100},
    {SDL_SCANCODE_F9, 101},       {SDL_SCANCODE_F10, 109},      {SDL_SCANCODE_F11, 103},
    {SDL_SCANCODE_F12, 111},      {SDL_SCANCODE_F13, 105},      {SDL_SCANCODE_F14, 107},
    {SDL_SCANCODE_F15, 113},      {SDL_SCANCODE_HELP, 114},     {SDL_SCANCODE_INSERT, 114},
    {SDL_SCANCODE_HOME, 115},     {SDL_SCANCODE_PAGEUP, 116},   {SDL_SCANCODE_DELETE, 117},
    {SDL_SCANCODE_END, 119},      {SDL_SCANCODE_PAGEDOWN, 121}, {SDL_SCANCODE_LEFT, 123},
    {SDL_SCANCODE_RIGHT, 124},    {SDL_SCANCODE_DOWN, 125},     {SDL_SCANCODE_UP, 126},
    {SDL_SCANCODE_KP_PERIOD, 65}, {SDL_SCANCODE_KP_MULTIPLY, 67}, {SDL_SCANCODE_KP_PLUS, 69},
    {SDL_SCANCODE_NUMLOCKCLEAR, 71}, {SDL_SCANCODE_KP_DIVIDE, 75}, {SDL_SCANCODE_KP_ENTER, 76},
    {SDL_SCANCODE_KP_MINUS, 78},  {SDL_SCANCODE_KP_EQUALS, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_1, 83},      {SDL_SCANCODE_KP_2, 84},      {SDL_SCANCODE_KP_3, 85},
    {SDL_SCANCODE_KP_4, 86},      {SDL_SCANCODE_KP_5, 87},      {SDL_SCANCODE_KP_6, 88},
    {SDL_SCANCODE_KP_7, 89},      {SDL_SCANCODE_KP_8, 91},      {SDL_SCANCODE_KP_9, 92},
};

// One bit per keybits selector.
std::atomic<uint32_t> sModifiersDown{0};

// Guards the bit shifts in getkeystate and setkeystate. The enum's underlying type is short, so a
// cast can produce a negative or large selector, and shifting a 32-bit word by such an amount is
// undefined. A selector added outside 9 to 12 is ignored by both functions until this range is
// widened.
bool known(keybits which) { return which >= kKeyShift && which <= kKeyPhysicalControl; }

}  // namespace

// A pure table lookup: the caller passes the shift state, and the recorded modifier bits are not
// consulted. Code 18 gives '1' with shift 0 and '!' with any other value.
uchar gDoKeyTranslate(unsigned long keycode, uchar shift) {
  // The table has 128 entries, so 127 is the last code looked up. The code is unsigned, so a
  // negative number converted to it becomes huge and is stopped here too.
  if (keycode >= sizeof kUsLayout / sizeof kUsLayout[0]) return 0;
  // An entry of {0, 0} gives the same 0 as a code past the table, so the caller cannot tell the
  // two cases apart.
  const keyentry& e = kUsLayout[keycode];
  return shift ? e.shifted : e.plain;
}

// Searches the pairs from the start, which is enough for a table of about a hundred. The result
// can be passed on to gDoKeyTranslate: SDL_SCANCODE_Q gives 12, and entry 12 is 'q'. The mapping
// cannot be turned round, because Help and Insert both give 114.
uint16_t gKeyCodeOfScancode(int32_t scancode) {
  // Both sides are compared as int, so a negative scancode, or one above 65535, matches no pair
  // instead of being cut down to one that does.
  for (const auto& [from, code] : kScancodeCodes)
    if (from == scancode) return code;
  // Reached for keys without a pair, the modifier keys among them. Translating this 0 would give
  // 'a', so a caller that must tell such a key from A has to look at the scancode itself.
  return 0;
}

// Answers from what setkeystate last recorded and does not ask the window library, so it is only
// as fresh as the last call there.
bool getkeystate(keybits which) {
  // The range test comes first, so a bad selector is never used as a shift count. The shift binds
  // tighter than the mask: with 0x200 stored, selector 9 moves the bit down to 1 and the answer is
  // true. Relaxed order is enough because the word guards no other data.
  return known(which) && (sModifiersDown.load(std::memory_order_relaxed) >> which & 1u) != 0;
}

// Keeps one bit per selector, not a count: repeated presses change nothing, and a single release
// clears the bit however many presses came before.
void setkeystate(keybits which, bool down) {
  // An unknown selector is dropped silently, matching getkeystate, which answers false for it.
  if (!known(which)) return;
  // Shift (9) becomes 0x200 and the physical control key (12) becomes 0x1000.
  const uint32_t bit = 1u << which;
  // Each change is one atomic read-modify-write, so threads recording different modifiers at once
  // do not lose each other's bits, as a separate load and store could. Clearing with ~bit leaves
  // the other modifiers as they were.
  if (down)
    sModifiersDown.fetch_or(bit, std::memory_order_relaxed);
  else
    sModifiersDown.fetch_and(~bit, std::memory_order_relaxed);
}
