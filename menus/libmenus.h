#pragma once
// The open-libraries menu (114): one line per open library, in the order of
// the list of open libraries, 5930 upward, showing the library's file name.

#include <cstdint>

class qmenu;

inline constexpr int32_t kOpenLibLineFirst = 5930;
inline constexpr int32_t kOpenLibLineLast = 5950;

// Adds the open libraries' lines to the menu.
void buildOpenLibmenu(qmenu& menu);
// Opens menu 114 (made when needed) and builds it again, and rebuilds the
// File menu when it is open, after a library opened or closed.
void rebuildOpenLibsMenu();
