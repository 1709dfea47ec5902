// The built-in answers of the style table service (no table is kept) and
// its slot.

#include "library/stylesvc.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {

serviceslot<styletableservice>& slot() {
  static serviceslot<styletableservice> s;
  return s;
}

}  // namespace

bool styletableservice::load(tqappfile*, bool) { return false; }
int16_t styletableservice::save(tqappfile*) { return kErrCmdUnavailable; }
int16_t styletableservice::saveifchanged(tqappfile*) { return 0; }
lsttype* styletableservice::styles(tqappfile*) { return nullptr; }
lsttype* styletableservice::platforms(tqappfile*) { return nullptr; }
void styletableservice::drop(tqappfile*) {}

styletableservice& styletables() { return slot().get(); }
styletableservice* setstyletableservice(styletableservice* service) { return slot().set(service); }
