#pragma once
// What the list command handlers (sqclist.cpp, sqclist2.cpp) share: binding
// the thread's current list, the rule that turns a list operation's code
// into the flag and the command's answer, line numbers from the first
// parameter, the reversal record of a list's content and the break test of
// long walks. The handlers themselves are declared in handlers.h.

#include <cstdint>

#include "core/data/qlist.h"
#include "core/util/fldfnxn.h"
#include "engine/method/findtable.h"
#include "platform/types.h"

class sqctype;
class tqcSeqn;
class tqcSstack;
class handle;
struct locptype;

// Errors of the list commands.
inline constexpr int16_t kErrNotAList = 2865;        // a field operand that is empty or names no list
inline constexpr int16_t kErrBadLineCount = 8131;    // a final line number below 0 or above 1,000,000,000
// kErrNoMainFile (8138, build from file without a main file) comes with
// the finds' header.
inline constexpr int16_t kErrOrderNotSimple = 8148;  // build from file with an order field of no simple form
inline constexpr int16_t kErrSameList = 8152;        // merge or swap with the current list itself
inline constexpr int16_t kErrNoList = 8178;          // there is no current list
inline constexpr int16_t kErrNoFileClass = 8189;     // build field list: no file class of that name
inline constexpr int16_t kErrNoTableClass = 8216;    // define from class: no such class

// Codes of the reversal records (the record's first argument).
inline constexpr int32_t kRevCurrentList = 260;  // the previous current-list reference
inline constexpr int32_t kRevListContent = 262;  // a list's stored form

// The reversal records' function: 260 puts the saved current-list reference
// back, 262 rebuilds the list the saved reference names from its saved
// stored form; the saved reference is freed. The answer is the rebuild's
// code, else 0.
int16_t sqcList(const locptype& loc, tqcSstack* stack, int32_t code, int32_t data, uchar* bytes, int32_t length);

// The build commands whose lines a layer above gives (275 installed menus,
// 276 open windows, 330 old-style externals): the layer appends its lines
// to the list, answering 0 or a list operation's code; set at start-up. A
// command with none answers 8261. Answers the builder it replaces.
using listbuilder = int16_t (*)(qlist& list);
listbuilder setlistbuilder(uint16_t opcode, listbuilder build);

namespace listcmd {

// The thread's current list: the reference and the list it names.
struct current {
  fldfnxn ref;
  qlist q;
  // Binds afresh; false when no list is set or the reference names none.
  bool bind();
  lsttype* list() const { return q.getlist(); }
};

// The flag of the running thread.
void setflag(bool on);
// A list operation's code: any code but 0 clears the flag (0 sets it). The
// command answers the code only when the user broke off (3) or when it is
// 100 or more and not 8187 (line maximum reached); other codes are answered
// as 0, so that the method goes on with the flag false.
int16_t rule(int16_t code);
// Answers 2865 as the thread's error, with its text, so that the report
// shows this error and not an older one the thread still holds.
int16_t notalist();
// The list a field operand names; false when the operand is empty or names
// no list.
bool bindoperand(fldfnxn& ref, qlist& q);
// Inside a reversible block: records the list's stored form to be put back
// into the variable ref names when the block is reversed. 0, or the reversal
// buffer's error (8129).
int16_t listsave(const fldfnxn& ref, qlist& q, tqcSeqn* run);
// Gives the current (temporary) transaction buffers of its own for the
// main file, its connected parents and the files joined to it, so that the
// records a table fetches go there and the method's current records stay
// as they were. 0, or the transaction's error (1232 without one).
int16_t ownrows(fldfnxn& mainref);
// The first parameter as a number (the head item of a parameter list);
// given is false when there is none or it is empty. 0 or the evaluation's
// error.
int16_t firstnumber(sqctype& line, const locptype& loc, int32_t& value, bool& given);
// The same for item n (from 1) of the main parameter's list; a parameter
// that is not a list is its item 1.
int16_t itemnumber(sqctype& line, const locptype& loc, short n, int32_t& value, bool& given);
// Adds a column defined by a field or variable (with a length when above 0)
// and makes sure the column keeps the reference: the list's own addcol keeps
// one only for groups the data manager client reports a class file for, and
// that client reports none in this build, which would leave every column
// defined by a command without its variable. 0, or the list's error.
int16_t addcolumn(qlist& q, fldfnxn& ref, int32_t length);
// The user asked to break off (asked of the platform with the thread's
// break-allowed setting).
bool breakseen();
// The current search made ready for the lines of a list: a calculation or
// search class made current is compiled afresh into owned (which the
// caller disposes of), at the location of the running method and with
// nothing taken as constant; a search compiled by other means is used as
// it is. 0 with the search in search, 1 when there is none, or the error
// of compiling it.
int16_t searchready(const locptype& loc, handle& owned, handle*& search);

}  // namespace listcmd
