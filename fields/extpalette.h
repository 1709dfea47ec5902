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
