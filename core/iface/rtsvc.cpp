// The built-in runtime service (answers nothing) and its slot.

#include "core/iface/rtsvc.h"

#include "core/util/service.h"

// The built-in queries return false and leave the value argument untouched, so callers can fall
// back on their own; setrtservice and rtsvc share one slot, gSlot.
bool rtservice::gethashval(const locptype&, short, fldval&) { return false; }
bool rtservice::puthashval(const locptype&, short, fldval&) { return false; }
bool rtservice::evalsys(const locptype&, int32_t, fldval&) { return false; }
edvarstype* rtservice::ownedvars() { return nullptr; }

namespace {
serviceslot<rtservice> gSlot;
}  // namespace

rtservice* setrtservice(rtservice* s) { return gSlot.set(s); }
rtservice& rtsvc() { return gSlot.get(); }
