// Running received web-client messages, and the remote tasks' answer to
// calculation functions, installed when the program is loaded.

#include "server/rtask.h"

int16_t rtaskinst::execRemoteMessage(COMMmsgInfo*) { return kErrNoRemoteTasks; }

namespace {
class rtaskhostservice final : public rtaskservice {
 public:
  int16_t execRemoteMessage(COMMmsgInfo* info) override { return rtaskinst::execRemoteMessage(info); }
};
const bool kInstalled = (setrtaskservice(new rtaskhostservice), true);
}  // namespace
