#pragma once
// The field a File menu command goes to, the command sent to it, and the
// File menu's lines brought up to date from what that field allows: the
// menu side asks the window's field rather than knowing every field. A
// file of its own because the menus, the toolbars and the command numbers
// send through it.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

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

// What the File menu's lines allow, as the field the user works in fills
// it (window message 1038 with 1 and the record): which of save (78),
// print (77) and revert (75) are enabled, and their texts, which start as
// the standard ones (strings 104, 109 and 105).
struct FLDfileState {
  static constexpr uchar kSave = 0x01;
  static constexpr uchar kPrint = 0x02;
  static constexpr uchar kRevert = 0x04;
  static constexpr uchar kProperties = 0x08;  // the View menu's properties line (66)
  uchar flags = 0;
  str255 save, print, revert;
  FLDfileState();
};

// Brings the lines of the first installed File menu (102 or 103) up to
// date: outside the runtime-only version the field the user works in (or
// else its window field) fills the state; lines 78, 77 and 75 are enabled
// as it says and take its texts; line 90 names the current report device
// (string 107 with the name at its "$"), in menu 103 too when the File menu
// is 102. Nothing without an installed File menu.
void SetFileMenu();
