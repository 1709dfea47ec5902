#pragma once
// The keyboard as the platform reports it: physical key codes (the numbers
// of the Apple extended keyboard, which the function-key table and stored
// key lists use), the characters a US layout gives for them, and the state
// of the modifier keys. The window layer feeds the modifier state from its
// input events through setkeystate; until it does, no modifier is down.

#include <cstdint>

#include "platform/types.h"

// Selector of a modifier key for getkeystate.
enum keybits : short {
  kKeyShift = 9,
  kKeyOption = 10,
  kKeyControl = 11,          // the platform's command modifier
  kKeyPhysicalControl = 12,  // the key marked "control"
};

// The character the keyboard layout gives for a physical key code, with or
// without shift (platform character set); 0 for a code the layout does not
// know.
uchar gDoKeyTranslate(unsigned long keycode, uchar shift);

// The physical key code of a key the window library reports by its
// scancode (SDL's, the USB usage number); 0 for a key with none (0 is also
// the code of the A key, which its own scancode gives).
uint16_t gKeyCodeOfScancode(int32_t scancode);

// True when the modifier key is down now.
bool getkeystate(keybits which);

// Records whether a modifier key is down (called by the input layer).
void setkeystate(keybits which, bool down);
