#pragma once
// Remote tasks: the tasks that serve web-client messages. Here yet: the
// entry that runs a received message (calculations reach it through
// engine/calc/fnhost.h) and the lookup and walk of the open remote task
// instances (the root's group 950 reaches them through
// engine/notation/rootsvc.h); the remote task layer grows the rest.

#include <cstdint>

#include "core/iface/instance.h"
#include "engine/calc/fnhost.h"
#include "platform/types.h"

class rtaskinst {
 public:
  // Runs a received message and leaves its reply in info.reply; 0 or an
  // error code. No remote task can run one yet: kErrNoRemoteTasks.
  static int16_t execRemoteMessage(COMMmsgInfo* info);

  // The remote task instance (class type 32) of that name that the current
  // task may look for at loc (its own first); with byNotation, then the
  // instance the text names as notation. Null when none.
  static appinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  // From null the oldest remote task instance, else the next one; false
  // (and null) at the end. Each step is taken under the critical region:
  // other method stacks open and close tasks.
  static bool next(appinst*& cursor);
};
