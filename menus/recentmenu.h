#pragma once
// The recent-classes lines of the View menu (106): a separator line and one
// line per recent class, 5900 + the entry's id, after the menu's own lines.
// The library layer keeps the entries; this file keeps the lines in step.

#include <cstdint>

class qmenu;

// Help strings of the lines: a class designed, a method editor.
inline constexpr int32_t kResRecentDesignHelp = 15495;
inline constexpr int32_t kResRecentMethodHelp = 15496;

// Replaces the recent-classes lines of the menu by those of the entries now.
void appendrecentclasses(qmenu& menu);
