#pragma once
// Task instances: the calls that reach every task at once, the way the
// system events of the application (command number 28) reach them, and
// the switching of the thread's current task with its events. Tasks
// themselves are instances of task classes (type 6) in the global list;
// the rest of the task layer grows here.

#include <cstdint>

#include "core/iface/instance.h"
#include "platform/types.h"

class fldval;
class tqappfile;

class taskinst : public appinst {
 public:
  // Runs the method of attribute number `method` of every task, oldest
  // first (remote tasks are not called): with parameters (count values, as
  // valpasstype reads a list of them) and a result, or with none. A task
  // whose method closes the next one in the walk does not stop it.
  static void sendall(short method, uchar* parameters, int32_t count, fldval* result);
  // Sends system event code to every task with one parameter, the value as
  // an integer (event 1131 gets an empty value).
  static void sendZemraEvent(short code, int32_t value);

  // Task methods by attribute number: the task has become, or stops being,
  // the thread's current task.
  static constexpr short kNowCurrent = 304;
  static constexpr short kNotCurrent = 305;

  // Makes the task of instance (a task: itself; null, or an instance whose
  // task has gone: no task, there being no built-in task yet) the thread's
  // current task. The task that stops being current runs its method 305
  // (and so does each task such a method makes current), then the new one
  // runs 304 unless noresume is set; each step raises the thread's
  // task-change count. Two shared tasks switch without events. Answers 0
  // when the task was current already, else 1.
  static int16_t checkcurtask(appinst* instance, uchar noresume);
  // Makes the library's start-up task (no library, or none: no task)
  // current: the old task stops being current as above, the new one runs
  // no method. A current task that is no live task is reported as an
  // internal error and replaced all the same.
  static void setdefaulttask(tqappfile* library);
};
