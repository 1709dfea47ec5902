#pragma once
// The client layer's table functions: sorted and query tables built, fetched
// and disposed of by a 32-bit number (never a pointer, which stored states
// cannot hold); a file of its own as every caller of tables reaches them so.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class fldfnxn;
class stfldtype;
class tqtable;
struct locptype;

using fpmode = short;

// Builds a table of the main field's file (the field may name an index
// field of it or of a connected parent; empty: the table chooses its
// order). With usejoins, when the thread's main file has a join record of at
// least one file (command 450), a query table over the joined files is
// built instead: the main file first, then the joined files, connected
// automatically when the join's flag says so, ordered by the sort fields or
// else by the field, and read in that order in either direction. The search
// (finished; empty: none) is taken over: the caller's handle becomes empty.
// 0 with the table's number, or the error with none.
int16_t dmcBuildtable(uchar usejoins, fldfnxn& mainfield, fldfnxn& field, uchar exact, handle& search,
                      stfldtype* sort, int32_t& table, uchar lock, uchar breakAllowed);
// Builds a query table over the files (a list ended by an empty reference);
// distinct (null, or a list ended by an empty reference) names the columns
// compared for DISTINCT. The search is taken over. With calccols, every
// field of file 121 at the location (loc, else the first file's) whose
// definition holds a calculation is evaluated into that field for each row.
// 0 with the table's number, or the error with none.
int16_t dmcBuildqtable(fldfnxn* distinct, fldfnxn* files, handle& search, stfldtype* sort, uchar calccols,
                       uchar noautoconnect, uchar distinctflag, int32_t maxrows, int32_t& table, uchar lock,
                       uchar breakAllowed, uchar alwayssort, const locptype* loc);
// Makes a row current: fetch modes 0 first, 1 last, 2 next, 3 previous, 4
// first at or after the key in the buffer, 5 last equal to it. 0, 22 (no
// such row, or a number that names no table), 3 (break) or an error.
int16_t dmcFetch(int32_t& table, fpmode mode, uchar lock, uchar breakAllowed);
// Disposes of a table and its search; the number becomes 0. 0 always.
int16_t dmcDisposetable(int32_t& table);
// The table a number names (null when none): for the callers that ask what
// kind of table they hold, and for tests.
tqtable* dmcTableof(int32_t table);
