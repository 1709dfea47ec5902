#pragma once
// What the command numbers, instances and the class commands ask of the
// application shell's tasks: making a task current (with the task events of
// the switch), the default task of a library, the enter-data wait's test,
// system events sent to every task, and ending the program. The application
// layer installs it (app/appgnum.cpp; before the application object,
// app/rtsvcinst.cpp the enter-data test alone); the built-in one has no
// tasks to switch and cannot quit.

#include <cstdint>

#include "platform/types.h"

class appinst;
class superinst;
class tqappfile;

class taskshellservice {
 public:
  virtual ~taskshellservice() = default;
  // Makes the task current (null: the default task).
  virtual void setcurtask(appinst* task);
  // Makes the default task of the library current (null: of no library):
  // its start-up task while that runs, else the built-in task; the old
  // task's stop-being-current event runs, none of the new one's (built-in:
  // there are no tasks to switch).
  virtual void setdefaulttask(tqappfile* library);
  // Makes the task of inst (a task: itself; null or an instance with no
  // task: no task) the thread's current task, with the task events of the
  // switch (noresume: not those of the task made current). 1 when the
  // current task changed, 0 when it was current already (built-in: there
  // are no tasks to switch, 0).
  virtual int16_t checkcurtask(superinst* inst, uchar noresume);
  // Lets the runtime test its enter-data wait (enter-data mode).
  virtual void testedwc(uchar flag);
  // Ends the program (its libraries are closed already).
  virtual void doQuit();
  // Sends system event code with value to every task (command number 28):
  // 0 when the tasks were called (built-in: not available).
  virtual int16_t sendsystemevent(short code, int32_t value);
};

// Installs the service (null: the built-in one); answers the previous one.
taskshellservice* settaskshellservice(taskshellservice* service);
taskshellservice& taskshell();
