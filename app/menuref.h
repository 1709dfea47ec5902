#pragma once
// References to menu lines: a line or method of a menu class of a library,
// or a line of one of the built-in standard menus 101 to 117, whose
// reference is the line's general command number + 11000. Turning a line
// into its text and reference, a reference back into its text, and
// stepping through the lines for pickers. A file of its own because the
// menu commands, the rendering of method lines and the menu-line test all
// read menu lines this way.

#include <cstdint>

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

inline constexpr short kStdMenuFirst = 101;
inline constexpr short kStdMenuLast = 117;
// A reference above this names a general command (reference - 11000).
inline constexpr int32_t kMenuRefBase = 11000;

// The first string resource of standard menu n (its title; its lines
// follow up to the first empty string); 0 for a menu without texts.
int32_t stdresno(int32_t menu);
// Reads a menu line of a string resource: with numbered set the trailing
// digits are the line's command number and are removed (a line without
// them becomes empty, command 0); without it the text stays as it is
// (command 0).
void convrstr(uchar numbered, strxxx& text, int32_t& command);

// The text and reference of line `line` of a standard menu (0 the title);
// false (text empty) for another menu or a line past the menu's end.
bool stdlinetoref(const fmtref& menu, short line, short& ref, strxxx& text);
// The text and reference of a line (lines set) or method (lines clear) of
// a menu class, of a standard menu line, or of a general command
// reference (line above 11000, searched in the standard menus).
bool getmenulinetext(uchar lines, const fmtref& menu, short line, strxxx& text, short& ref);
bool getmenulinetext(const fmtref& menu, short line, strxxx& text, short& ref);
// Steps line (start at -1) to the next line or method that can be shown
// and gives its text and reference; false at the end (line back at -1).
bool nextmenulinetext(uchar lines, const fmtref& menu, short& line, strxxx& text, short& ref);
