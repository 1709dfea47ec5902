#pragma once
// The colour palettes of component fields: each window keeps the palette
// of one of its component fields, and the active window's palette is the
// one in use. Screens here are direct colour, so a palette in use is never
// loaded into a colour table: only which palette is current is kept.

#include "platform/types.h"

class tqfld;
class tqwfld;

// The palette in use (a component's colour table handle; null: none).
const void* currentExtPalette();

// A field becomes current: a component field with a palette of its own
// makes that its window's palette (in use at the window's next
// activation).
void curFldExtPalette(tqfld* field);
// A window field's window is activated or deactivated: activated, its
// palette (or none) comes into use; without a window field or a window no
// palette is in use; a deactivation changes nothing.
void checkExtPalette(tqwfld* window, uchar activating);

// A component field sets (take: keeps) or releases its palette (held is
// the field's own palette): a released palette that was its window's
// hands the window on to the first component field of the window (in the
// window's field order, depth first) that still has one, which comes into
// use; a palette taken becomes its window's when the window has none.
// Always 0.
int32_t setExtPalette(tqfld* field, const void*& held, const void* palette, bool take);
// Makes the palette in use (or the screen's own colours) visible for a
// window: nothing on a direct colour screen, which all screens here are.
void usePalette(tqwfld* window);
// Fixes a colour table in place (a 32-bit seed, 16-bit flags, 16-bit size:
// the entries less one, then entries of a 16-bit value and 16-bit red,
// green and blue, in the machine's byte order): white at entry 0 and
// black at the last; with the reserved system colours on and more than 16
// entries, the system's greys and yellow at entries 1 to 5. bytes is the
// length of the table; entries beyond it are not touched.
void SetDefaultColors(uint8_t* table, int32_t bytes);
// The reserved system colours preference (off at start).
void reservedSystemColors(bool on);
bool reservedSystemColors();
