#pragma once
// What the data commands lean on: the main file's find table (built,
// fetched from, dropped), the reversal terms that put back a file's current
// record and the current search, the compiled current search, clearing the
// main file and its connected parents, and the bounded wait for locked
// records. A file of its own because the find and next commands and the
// edit menu sequences share it.

#include <cstdint>
#include <functional>

#include "core/util/handle.h"
#include "platform/types.h"

class fldfnxn;
class superinst;
class tqcSeqn;
class tqcSstack;
struct clfinfotype;
struct classref;
struct locptype;

using fpmode = short;

// Results the find commands give besides the client layer's own.
inline constexpr int16_t kErrNoMainFile = 8138;
inline constexpr int16_t kErrNoTermRoom = 8129;
inline constexpr int16_t kErrNoMoreRecords = 22;
inline constexpr int16_t kErrUserBreak = 3;

// Builds the main file's find table for opcode 60, 61, 62, 63, 65 or 66 on
// the field (an empty field: the table chooses its order), with the exact,
// use-search and use-sort options, and makes the first record to deliver
// current. 0, or an error code (the find state then holds no table).
int16_t buildtable(superinst* inst, short opcode, fldfnxn field, uchar exact, uchar usesearch, uchar usesort);
// Fetches from the find state's table (fetch modes 0 first, 1 last, 2
// next, 3 previous, 4 at or after the key in the buffer) with the thread's
// wait and cancel flags: 0, 22 at the end, 3, or an error. 22 when the state
// holds no table.
int16_t fetchtable(clfinfotype& state, fpmode mode);
// Disposes of the state's table (nothing when it has none).
void disposetable(clfinfotype& state);
// True when the state holds a table that is still alive.
bool hastable(const clfinfotype& state);

// Registers term 0 on the run for the file's current record (termfn puts
// it back); 0 or 8129. A null run or a run outside a reversible block
// registers nothing.
int16_t addfn(tqcSeqn* run, fldfnxn& file);
int16_t termfn(const locptype& loc, tqcSstack* stack, int32_t code, int32_t value, uchar* data, int32_t length);
// The reversal function of the data commands (sqcdata.cpp): puts back what
// they changed when the method that changed it ends.
int16_t sqcData(const locptype& loc, tqcSstack* stack, int32_t code, int32_t value, uchar* data, int32_t length);
// Registers term 18 (the search calculation) or 194 (the search class) on
// the run; 0 or 8129; 0 with no run.
int16_t storecursrch(tqcSeqn* run);

// Shows a message by its number (its text from the resources), for the
// data commands and the edit menu.
void showmessage(int32_t number);

// The end of a prompted find, once the user has ended the entry (accepted:
// OK): the main file's find table is built on the field the value was typed
// into (the thread's prompted-find field) and positioned at or after that
// value, and the flag set. An empty field (message 8206), a failed find
// (8202) and a cancelled entry clear the main file and its parents and the
// flag. Always 0: what failed has been shown.
int16_t endpromptedfind(superinst* inst, uchar exact, uchar accepted);

// Clears the current record of the main file and then of its parents.
void clearmainconnected();
// The record status of the calling thread's main file: 1 when its current
// record is loaded; 0 when it has none or there is no main file.
int32_t mainrecordstatus();
// Clears the current records of the main file's parents.
void clearconnected();

// Compiles the thread's current search into its compiled handle when
// there is none yet, it is stale, it was built with another flag, or
// rebuild asks. 0, 1 when there is no current search, else an error code.
int16_t setcursrchhan(superinst* inst, uchar flag, uchar rebuild);
// Compiles the current search (its calculation, else its search class, at
// the instance's location) into a handle the caller owns (released with
// dmcDisposesearch); 0, 1 with no current search, or an error. A flag of
// 0 or 1 says the handle becomes the thread's compiled search, built with
// that flag (a search class's build records it once begun); -1 a handle
// of the caller's own.
int16_t compilesearch(handle& out, superinst* inst = nullptr, int16_t currentflag = -1);

// The search of a search class at a location, built by the layer that
// holds search classes (installed when the program is loaded): 0, 1 when
// the class is not a search class, or an error. currentflag as above.
using searchclassbuilder = int16_t (*)(const classref& cls, const locptype& loc, handle& out, int16_t currentflag);
searchclassbuilder setsearchclassbuilder(searchclassbuilder builder);

// Calls a client function by the wait rule: on a stack of its own thread
// with the wait flag set the function is called without waiting and tried
// again while the record is locked (1028), yielding between tries, at most
// as many times as the client layer waits (dmcSetlockwait) and never once
// the stack is being cleared; then it ends with 1028. Otherwise it is
// called once with the wait flag.
int16_t waitrule(tqcSstack* stack, const std::function<int16_t(uchar wait)>& call);

// --- the edit menu of data entry ---

// The edit menu commands 5002 to 5010 (next, previous, find, edit, insert,
// insert with the current values, delete, clear, main file). While a data
// file is open, 5010 opens the main file dialog for the top library and the
// others push their sequence of data commands onto the main method stack;
// while none is open, the prompt for a data file (52) is pushed onto the
// global stack above the command itself, which then runs again. 0, or an
// error code when the stacks do not exist or the dialog cannot open.
int16_t doEdmenu(int32_t number);
