#pragma once
// The menus the command entry's pickers list, reached through a view the
// program layer fills at start-up: stepping through the menu classes and
// built-in menus by name, and through a menu's lines or a class's methods.
// Unfilled, there are no menus to list.

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

class tqappfile;

struct methmenuview {
  bool (*nextmenuname)(tqappfile* library, fmtref& ref, str255* name, uchar internalok, uchar internalprotok) =
      nullptr;
  bool (*nextmenulinetext)(uchar lines, const fmtref& menu, short& line, strxxx& text, short& ref) = nullptr;
};

// The view the program filled (every member null until then).
methmenuview& methmenus();
