#pragma once
// Adding a line to a menu class or a tool to a toolbar class record, for
// the class's objects group and for a toolbar instance's own copy of its
// class alike.

#include <cstdint>

#include "platform/types.h"

class appfmt;
class fldval;
class tqitemref;
class valpasstype;
struct fmtref;

// Adds a line (a tool, with tool) made from the values of a call to item
// (from parameter first on) before line position (0: at the end) of fmt,
// the record of class cls; it takes an ident above every line's. The new
// line's number, 0 when the class is full or the line cannot be made.
// Nothing is saved.
short addclassline(appfmt& fmt, const fmtref& cls, bool tool, tqitemref* item, short position, short first,
                   valpasstype& vp);

// Request b of attribute a of menu line n of fmt, the record of class cls
// (a library's class or an instance's own copy): its number, text (which
// names the line), enabled and checked states and what menufmt answers.
// False when not answered; changed tells whether an assignment changed
// the record, which is not saved here.
bool menulineattrib(tqitemref* item, appfmt& fmt, const fmtref& cls, short n, short a, short b, valpasstype& vp,
                    fldval& result, bool& changed);

// The ident a new line of fmt takes: one above every ident its lines have,
// 1001 for the first.
int32_t newlineident(appfmt& fmt);

// Copies line source of class from (its record fromfmt) before line
// before of class to (its record tofmt; 0: at the end) with what it holds
// and its methods, an ident above every line's and a name of its own: the
// new line's number, 0 when the class is full or the line cannot be made.
// Nothing is saved.
short copyclassline(appfmt& tofmt, const fmtref& to, short before, appfmt& fromfmt, const fmtref& from,
                    short source);
