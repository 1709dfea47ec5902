// The built-in answers of the icon table service (no table is kept) and
// its slot.

#include "library/iconsvc.h"

#include "core/util/service.h"

namespace {

serviceslot<icontableservice>& slot() {
  static serviceslot<icontableservice> s;
  return s;
}

}  // namespace

void icontableservice::setup(tqappfile*) {}
void icontableservice::reload(tqappfile*) {}
void icontableservice::drop(tqappfile*) {}

icontableservice& icontables() { return slot().get(); }
icontableservice* seticontableservice(icontableservice* service) { return slot().set(service); }
