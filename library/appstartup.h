#pragma once
// What runs after a library is opened: its start-up task (the task class
// named by header item 36, opened as an instance named after the library),
// the select-user command when nobody is logged on, and the call of the
// component store's update method. Free functions over the library, kept
// apart from the library store because they run methods.

#include <cstdint>

#include "platform/types.h"

struct locptype;
class tqappfile;

// Runs a library's start-up: with run or openflag set, opens its start-up
// task (when a task class of that name exists and a user is logged on) at
// loc (null: the task's own location) with a command line's parameter list
// (its bytes, core/data/parmitems.h; null or length 0: none): the first
// item is the line's own and is left out, a list left empty is none.
// Without a logged-on user, one select-user command is queued on the
// current stack. A class directory or task class that cannot be read is
// shown with the store's error (failedstartups counts it) and opens no
// task. Answers the task instance made (null: none).
class appinst;
appinst* dostartup(tqappfile* lib, uchar run, uchar openflag, const locptype* loc, const uchar* params,
                   int32_t length);

// Opens a task instance of the task class cls named name, as the task layer
// opens every task, constructed at loc (null: its own location) with a
// tokenised parameter list (null: none), and makes it the current task;
// with startupof, it is that library's start-up task from its construct
// on. A program without the task layer makes a plain task instance. Null
// when the construct left none open; a name another open task has is shown
// and opens none.
struct fmtref;
class strxxx;
appinst* opentaskinstance(const fmtref& cls, strxxx& name, const locptype* loc, uchar* params, int32_t length,
                          tqappfile* startupof);

// The start-ups that could not look for or read their task because the
// library's records could not be read (each was shown with the store's
// error), and those of libraries that closed because nobody could log on.
int32_t failedstartups();
// Counts one more of those, of the library lib (after saying why).
void countfailedstartup(tqappfile* lib);
// Whether a start-up of the library of that full path failed so.
bool startupfailed(const strxxx& path);

// Calls the update method of the component store library on lib with flag;
// with runlater it is queued and the answer is false, else its result. A
// missing class or method (or no component store library) answers false.
// The method gets two parameters: an item of lib and the flag.
bool callQvlUpdateMethod(tqappfile* lib, int32_t resource, int32_t flag, uchar runlater);
