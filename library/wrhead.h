#pragma once
// The header row of window and report classes as the library stores it, and
// the two parts of it that notation changes without a window: a window
// class's menu list and a report class's nine sort field slots. A file of
// its own so that every reader of such a header takes one definition of its
// columns.
//
// Header columns used here: 7 the sort field slots (a list of 9 lines:
// 1 the field as the stored value of a reference, 2 flags, 3 new-page
// interval, 4 subtotal interval, 5 new-page start, 6 subtotal start);
// 19 option bits, bit 7 set when column 24 holds the menu list; 24 the menu
// list (one character column: a menu class name, or "*" and a class number).

#include <cstdint>

#include "platform/types.h"

class appfmt;
class strxxx;
class crbtype;
class fldfnxn;
class lsttype;
struct locptype;

namespace wrhead {

inline constexpr short kMaxMenus = 24;
inline constexpr short kSortSlots = 9;

// The header row with its definition; null without a class row.
crbtype* head(appfmt& fmt);

// Marks a column of the header row changed, and the row with it.
void headchanged(appfmt& fmt, crbtype* h, short column);

// The menu list; null when the class keeps none.
lsttype* getwmenus(appfmt& fmt);
// The menu list, made (empty) and marked as kept when there is none.
lsttype* makewmenus(appfmt& fmt);
// The text of line n of a menu list.
void menuline(lsttype* list, int32_t n, strxxx& text);
// Marks the menu list (and with it the class) changed.
void menuschanged(appfmt& fmt);

// The field of sort slot n (1 to 9): empty when the slot is.
void getsort(appfmt& fmt, const locptype& at, short n, fldfnxn& field);
// Puts field into slot pos, moving the slots from pos on one place up;
// false (and nothing changed) when slot 9 holds a field, which would be lost.
bool insertsort(appfmt& fmt, const locptype& at, short pos, fldfnxn& field);
// Empties slot n, moving the slots after it one place down.
void removesort(appfmt& fmt, short n);
// The list of the nine sort slots (columns as above); null without a
// class row.
lsttype* sortslots(appfmt& fmt);
// Marks the sort slots (and with them the class) changed.
void sortschanged(appfmt& fmt);
// A number cell of a sort line (an interval or its start); 0 when it is
// empty or holds no number.
double sortnumber(lsttype* lines, int32_t line, short column);

}  // namespace wrhead
