// The built-in answers of the icon table service (no table is kept) and
// its slot.

#include "library/iconsvc.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {

serviceslot<icontableservice>& slot() {
  static serviceslot<icontableservice> s;
  return s;
}

}  // namespace

void icontableservice::setup(tqappfile*) {}
void icontableservice::reload(tqappfile*) {}
lsttype* icontableservice::pages(tqappfile*) { return nullptr; }
int16_t icontableservice::save(tqappfile*) { return kErrCmdUnavailable; }
void icontableservice::drop(tqappfile*) {}
void icontableservice::deleted(tqappfile*) {}

icontableservice& icontables() { return slot().get(); }
icontableservice* seticontableservice(icontableservice* service) { return slot().set(service); }
