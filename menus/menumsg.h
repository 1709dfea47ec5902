#pragma once
// The field a File menu command goes to, and the command sent to it: the
// menu side asks the window's field rather than knowing every field. A
// file of its own because the menus, the toolbars and the command numbers
// send through it.

#include <cstdint>

class tqfld;

// The field to ask: the current field when its window is the front
// window, else the front window's field (null without one). A front
// component store (1600) or property inspector (63) window passes the
// question to the window behind it, skipping a second one of those; with
// no window behind it, it stays.
tqfld* sMENgetFileMenuMsgDest();

// Sends window message 1039 with (kind, line) to that field and, when the
// field does not handle it and is not its own window field, to its window
// field: kind 1 is the File menu (line 1 save, 2 print, 3 revert, 4 show
// the properties), 2 the Edit menu. The answer of the one that handled it,
// 0 when none did or there is no field.
intptr_t SendMenuMessage(int16_t kind, int16_t line);
