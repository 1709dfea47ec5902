// The slot of the answer to which commands may run in client-executed
// methods.

#include "engine/method/cecommands.h"

#include "core/util/service.h"

namespace {
serviceslot<clientcommandservice> gSlot;
}  // namespace

bool clientcommandservice::isclientexecutable(uint16_t, int32_t) { return false; }

clientcommandservice* setclientcommandservice(clientcommandservice* service) { return gSlot.set(service); }

bool isclientexecutable(uint16_t command, int32_t extid) { return gSlot.get().isclientexecutable(command, extid); }
