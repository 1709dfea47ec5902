#pragma once
// Task instances: so far the calls that reach every task at once, the way
// the system events of the application (command number 28) reach them.
// Tasks themselves are instances of task classes (type 6) in the global
// list; the rest of the task layer grows here.

#include <cstdint>

#include "core/iface/instance.h"
#include "platform/types.h"

class fldval;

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
};
