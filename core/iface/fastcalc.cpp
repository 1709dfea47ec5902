// The slot of the calculation compiler's service and its built-in answer
// (nothing compiled).

#include "core/iface/fastcalc.h"

#include "core/util/service.h"

namespace {
serviceslot<fastcalcservice> gSlot;
}  // namespace

bool fastcalcservice::makefast(const locptype&, short, const uchar*, int32_t, short&, handle&) { return false; }

fastcalcservice* setfastcalcservice(fastcalcservice* service) { return gSlot.set(service); }

namespace fastcalc {
bool makefast(const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind, handle& out) {
  if (!text || length <= 0) return false;
  return gSlot.get().makefast(loc, kind, text, length, newkind, out);
}
}  // namespace fastcalc
