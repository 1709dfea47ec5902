#pragma once
// An outgoing message list of the web client: a list that holds the
// framework's region, entered for its instance, from its making to its
// end, so that no other thread changes the instance while a message is built.

#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "webclient/twexinst.h"

namespace twexcrit {
// The region a list holds, entered before the list is made and left after
// it is gone (a base of the list, the first).
struct heldRegion {
  explicit heldRegion(tTWEXinst* inst) : region(inst) {}
  criticalRegionClass region;
  short madeError = 0;
};
}  // namespace twexcrit

class CriticalLsttype : private twexcrit::heldRegion, public lsttype {
 public:
  // An empty message list, its columns those of every message.
  explicit CriticalLsttype(tTWEXinst* inst)
      : heldRegion(inst), lsttype(std::unique_ptr<lsttype>(wire::newlist()).get(), madeError) {}
};
