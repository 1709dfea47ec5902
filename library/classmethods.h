#pragma once
// The class method commands (new class, rename, describe, copy, delete,
// open the editor, store and revert a class, copy a window design): their
// handler, which the library installs in the command table, and the
// splitting of their text. Apart from classcmds.cpp because this is the
// method side (texts, flags, threads) of the class commands.

#include <string>

#include "library/fmtref.h"

class sqctype;
struct locptype;
class tqcSstack;
class tqappfileStd;

// Splits a command text at its last single slash: scanning from the end, a
// slash preceded by another is an escaped pair and skipped with it, unless
// a third slash precedes the pair, when the last of the three separates.
// Both parts are stripped of blanks, and every escape text (characters 5
// on of text 712) is removed from the second part (from the first with
// escapesInFirst). Without a separator the second part is empty.
void splitclasstext(const std::string& text, bool escapesInFirst, std::string& first, std::string& second);

// Whether the class is closed to design by the current user: every class
// while design is not available in this run, else a protected class or one
// of a library nobody is logged on to (library/classcmds.cpp).
bool isprivateclass(tqappfileStd* lib, int32_t cls);

// Takes back a class that a command made before it failed: its record,
// when it is there, and what memory holds of it (library/classcopy.cpp).
void dropclass(tqappfileStd* lib, int32_t number);

// The handler of the class method commands (installed with the class
// library, library/classrows.cpp).
int16_t classmethodcmd(sqctype& line, const locptype& loc, tqcSstack* stack);
