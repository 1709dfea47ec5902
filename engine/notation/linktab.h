#pragma once
// Applying a link table to a notation path. When classes are copied between
// libraries, fields renumbered, variables moved between scopes or a library
// converted, every stored calculation is rewritten through a link table; a
// notation path found in one is read into an item chain, the numbers its
// items stand for are translated into the data manager's field-reference
// pair (fn, xn), the table maps or records the pair, and the result is
// written back into the items. The entry points are members of the item
// base (applylinktab, toolbar_applylinktab, getitemfnxn, setitemfnxn).
//
// The same tables applied to numbers, field references, the token streams
// of calculations and command parameters, and the initial values of a
// record definition are the free functions applylinktab below.
//
// What each mode does to a reference (file number fn, field number xn):
//   0  file-class renumbering: a file class fn (with xn > 0) takes its map
//      entry; one not in the map becomes hash variable 240. A file number
//      alone not in the map becomes 0.
//   1  field renumbering in the table's file: xn takes its map entry (0
//      when not in the map)
//   2  collecting file classes: fn is marked (set to 1)
//   3  collecting fields of the table's file: xn is marked
//   4  notation references are re-tokenised (reported as changed)
//   5  the table's old variable becomes its new one
//   6  instance variables (126) become class variables (121)
//   7  task variables (125) are reported as changed, to be re-tokenised
//   8  nothing here (notation paths of toolbars are converted)
//   9  the table's variable gets the inherited flag of its location set, so
//      that it is written in its notation form

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class fldfnxn;
class linktabtype;
class rdeftype;
struct locptype;

// A file number alone (modes 0 and 2).
void applylinktab(const locptype& loc, int32_t& fn, linktabtype& table, uchar& changed);
// A file and field number pair; mode 9 sets loc's inherited flag.
void applylinktab(locptype& loc, int32_t& fn, int16_t& xn, linktabtype& table, uchar& changed);
// A field reference: its notation item through the item's own link table
// work, else its numbers through the pair form at a copy of loc (a changed
// reference takes that location).
void applylinktab(const locptype& loc, fldfnxn& ref, linktabtype& table, uchar& changed);
// A token stream of a calculation or of a command's parameters of a kind:
// every reference in it through the reference form, with the length bytes
// around a reference that changed size adjusted. out receives the new
// tokens when something changed, else it is null.
void applylinktab(const locptype& loc, short kind, const uchar* tokens, int32_t n, linktabtype& table,
                  uchar& changed, handle& out);
// The initial values of the fields of a record definition; gives the field
// count.
short applylinktab(const locptype& loc, rdeftype* def, linktabtype& table, uchar& changed);
// Clears the classification bytes (types, one a token byte) of what lies
// inside the notation references that start between from and to, so that
// the references nested in them are left to the item's own work.
void gCheckoverlaps(const locptype& loc, const uchar* tokens, int32_t n, int32_t from, int32_t to, uchar* types);

namespace notlinktab {

// The hash variable a reference to a field of a class that no longer
// exists becomes.
inline constexpr int32_t kGoneFn = 100;
inline constexpr int16_t kGoneXn = 240;

// Variable kinds as the pair gives them.
inline constexpr int32_t kHashVars = 100;
inline constexpr int32_t kConstants = 123;
inline constexpr int32_t kVars119 = 119;
inline constexpr int32_t kClassVars = 121;
inline constexpr int32_t kTaskVars = 125;
inline constexpr int32_t kInstVars = 126;
inline constexpr int32_t kLocalVars = 127;

// True for a class's file number (1 to 99, or 256 to 0x3FFFEFFF).
inline bool isclassfn(int32_t fn) { return (fn >= 1 && fn <= 99) || (fn >= 256 && fn <= 0x3FFFEFFF); }

// The resource text of toolbar class names made from window class names.
inline constexpr int32_t kToolbarClassName = 19247;

}  // namespace notlinktab
