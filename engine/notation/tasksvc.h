#pragma once
// What the layers below the task layer need of it: opening a task instance
// of a task class (the root's group of open tasks opens one as the task
// commands do), and the control method those commands give a task (which
// window events reach after the window's own handlers). A file of its own
// because the task layer sits above the notation core and installs its
// answer here (settaskservice).
//
// The built-in answer says there is no task layer: nothing opens (8261),
// and every task keeps the control method its class marks.

#include <cstdint>

#include "platform/types.h"

class appinst;
class fldval;
class strxxx;
class tqappfile;
struct classref;
struct fmtref;
struct locptype;
struct seqpt;

class taskservice {
 public:
  virtual ~taskservice() = default;
  // Opens a task instance of cls named name (null: the instance names
  // itself), constructed at loc (null: in its own location) with the
  // tokenised construction parameters (null: none); the construct's result
  // goes to result when given. 0 and the task; 1 when the construct did
  // not leave it open; 1579 when an open task has that name (task null).
  // With library, the task becomes the library's start-up task.
  virtual int16_t open(const classref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len,
                       appinst*& task, fldval* result, tqappfile* library = nullptr);
  // Whether the task commands chose the task's control method, in place of
  // the method its class marks as one: when they did, where is that method
  // (nothing after a clear) and takes whether it handles event code.
  virtual bool controlmethod(appinst* task, int32_t code, seqpt& where, bool& takes);
  // Makes task the active task (with onlyIfAllowed: only when it may
  // become it); 1 when the active task changed, 0 when nothing did.
  virtual int16_t checkactivetask(appinst* task, uchar onlyIfAllowed);
};

taskservice* settaskservice(taskservice* service);
taskservice& taskopens();
