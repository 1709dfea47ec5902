#pragma once
// Remote tasks: the tasks that serve web-client messages. Only the entry
// that runs a received message is here yet (calculations reach it through
// engine/calc/fnhost.h); the remote task layer grows the rest.

#include <cstdint>

#include "engine/calc/fnhost.h"
#include "platform/types.h"

class rtaskinst {
 public:
  // Runs a received message and leaves its reply in info.reply; 0 or an
  // error code. No remote task can run one yet: kErrNoRemoteTasks.
  static int16_t execRemoteMessage(COMMmsgInfo* info);
};
