#pragma once
// Remote tasks: the tasks that serve web-client messages. Only the entry
// that runs a received message is here yet; the remote task layer grows
// the rest.

#include <cstdint>

#include "platform/types.h"

class fldval;

// A received web-client message.
struct COMMmsgInfo {
  int16_t kind = 0;          // message kind
  int32_t bodylength = 0;    // bytes of the body (0: none)
  const uchar* body = nullptr;
  int32_t identifier = 0;    // the sender's message identifier
  uint32_t ticks = 0;        // tick count when it arrived
  fldval* reply = nullptr;   // where the reply goes
};

class rtaskinst {
 public:
  // Runs a received message and leaves its reply in info.reply; 0 or an
  // error code. No remote task can run one yet: kErrNoRemoteTasks.
  static int16_t execRemoteMessage(COMMmsgInfo* info);
};

// No remote task is there to run a message.
inline constexpr int16_t kErrNoRemoteTasks = 1722;
