#pragma once
// What the root's group of open tasks needs of the task layer: opening a
// task instance of a task class, the same open the task commands use. A
// file of its own because the task layer sits above the notation core and
// installs its answer here (settaskservice).
//
// The built-in answer says there is no task layer: nothing opens (8261).

#include <cstdint>

#include "platform/types.h"

class appinst;
class fldval;
class strxxx;
struct fmtref;
struct locptype;

class taskservice {
 public:
  virtual ~taskservice() = default;
  // Opens a task instance of cls named name (null: the instance names
  // itself), constructed at loc (null: in its own location) with the
  // tokenised construction parameters (null: none); the construct's result
  // goes to result when given. 0 and the task; 1 when the construct did
  // not leave it open; 1579 when an open task has that name (task null).
  virtual int16_t open(const fmtref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len,
                       appinst*& task, fldval* result);
};

taskservice* settaskservice(taskservice* service);
taskservice& taskopens();
