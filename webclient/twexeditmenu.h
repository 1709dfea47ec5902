#pragma once
// The edit context menu of a component's window: a right click asks the
// component which edit commands it can do (window message 1038 with 2 and
// an edit state), shows the menu of those commands at the click and hands
// the one chosen back to the component (message 1039 with 2 and the
// command). It is the framework's default window procedure for components.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/extcomp.h"

// A line of the menu: its command (0 for a separator), text and whether it
// can be chosen.
struct twexEditMenuLine {
  int32_t command = 0;
  std::string text;
  bool enabled = false;
};
// Shows the lines at a point of the screen for a window and answers the
// command chosen (0: none). The menus layer's pop-up unless replaced.
using twexEditMenuPick = int32_t (*)(HWNDstruct* window, const std::vector<twexEditMenuLine>& lines, int32_t x,
                                     int32_t y);
twexEditMenuPick setTwexEditMenuPick(twexEditMenuPick pick);

// The window procedure components fall back on: the edit context menu on
// a right click the component fills in; everything else the program's.
intptr_t twexDefWindowProc(HWNDstruct* window, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);

// The edit command a key gives (1 undo, 2 cut, 3 paste, 4 copy, 5 clear,
// 6 select all; 0 none), by the framework's key texts 10031 to 10036:
// "DEL" (the delete key) or modifier letters (C command, S shift, A
// option), "+" and one character or F1 to F16.
int32_t getClipboardCommandFromKey(uint8_t character, uint16_t flags);
// Asks the component of a window for its edit state and, when the command
// is enabled, has it carried out (messages 1038 and 1039); false else.
bool twexEditCommand(HWNDstruct* window, int32_t command);
