#pragma once
// The mouse cursor of the window layer: the cursor set last and the hook
// that says whether it may change now. There is no display yet, so the
// cursor is recorded and read back but not shown.

#include <cstdint>

#include "platform/types.h"

// Answers whether the cursor may change now; null: always. The
// application object installs its own at start-up.
using cursorhook = uchar (*)();
extern cursorhook WNDcanSetCursor;

// The arrow, the cursor until one is set.
inline constexpr intptr_t kCursorArrow = 1;

// The current cursor: a standard cursor number (1 to 27), a made cursor's
// handle, or 0 for none.
intptr_t doGetCursor();
// Makes cursor the current one unless the hook says no; answers the one
// before (the arrow when none was set).
intptr_t doSetCursor(intptr_t cursor);
