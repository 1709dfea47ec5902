#pragma once
// The field a File menu command goes to, the command sent to it, and the
// File menu's lines brought up to date from what that field allows: the
// menu side asks the window's field rather than knowing every field. A
// file of its own because the menus, the toolbars and the command numbers
// send through it.

#include <cstdint>

#include "core/text/strxxx.h"
#include "fields/fldwndmsgs.h"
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

// The message the menu bar sends the front window's field: non-zero asks
// for the View menu to be disabled while that window is in front.
inline constexpr int32_t kMsgDisableViewMenu = fldwndmsgs::kMsgDisableViewMenu;
// Whether the front window asks for the View menu to be disabled.
bool mhDisableViewMenu();

// Disables the View menu while the front window asks for it, then brings
// its store line (1600) up to date: enabled while the
// component store has something to offer the window the user works in;
// the view group's tool for it follows when the line changes.
void SetViewMenu();

// Brings the View menu up to date, then the lines of the first installed
// File menu (102 or 103): while a dialog window waits for its entry its
// field is told first (its state record thrown away); outside the runtime-only version the field the user works in (or
// else its window field) fills the state; lines 78, 77 and 75 are enabled
// as it says and take its texts; line 90 names the current report device
// (string 107 with the name at its "$"), in menu 103 too when the File menu
// is 102; the View menu's properties line (66) is enabled as the field
// says, or while the class browser can be called. Nothing more without an
// installed File menu.
void SetFileMenu();

// What the Edit menu's lines allow, as the field the user works in fills
// it (window message 1038 with 2 and its FLDeditFlags): lines 1 undo, 2 cut, 3
// copy, 4 paste, 5 clear and 6 select all (indexed by line id; their texts
// start as the Edit menu's own), line 65 (paste from file), and whether the
// find lines (3000 and 3004) may be enabled. Every line starts disabled
// but the find lines.
struct FLDeditState {
  static constexpr int32_t kLines = 6;
  uchar enabled[kLines + 1] = {};  // [0] unused
  str255 text[kLines + 1];
  uchar pastefromfile = 0;
  // Lines 9002 and 9003, which only menu instances in the Edit menu's place
  // read (by the commands their lines run).
  uchar line9002 = 0, line9003 = 0;
  uchar find = 1;
  FLDeditState();
};

// Applies a filled Edit state to the Find (104) and Edit (105) menus that
// are open: lines 1 to 6 take its enabled flags and texts, line 65 its own
// flag, and the find lines are disabled while the state clears find (or
// every menu is disabled), Find Again too while the last search cannot be
// repeated; a menu instance in the Edit menu's place takes
// it by the commands its lines run.
void SetEditMenu(const FLDeditState& state);

// Brings the Edit menu up to date for a field (null: none): a new state,
// filled by the field (or else its window field) when there is one, is
// applied. Without a field every Edit line but the find lines is disabled.
void UpdateEditMenu(tqfld* field);

