// The built-in answers of the component library table service (no list is
// kept) and its slot.

#include "library/extlibsvc.h"

#include "core/util/service.h"

namespace {

serviceslot<extlibtableservice>& slot() {
  static serviceslot<extlibtableservice> s;
  return s;
}

}  // namespace

void extlibtableservice::load(tqappfile*) {}
void extlibtableservice::drop(tqappfile*) {}

extlibtableservice& extlibtables() { return slot().get(); }
extlibtableservice* setextlibtableservice(extlibtableservice* service) { return slot().set(service); }
