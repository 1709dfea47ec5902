// The built-in answers of the style table service (no table is kept) and
// its slot.

#include "engine/notation/stylesvc.h"

#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {

// Built on the first call and not at program start, so code that installs its service while the
// program loads finds the slot ready, whatever order the files' static objects are set up in.
serviceslot<styletableservice>& slot() {
  static serviceslot<styletableservice> s;
  return s;
}

}  // namespace

bool styletableservice::load(tqappfile*, bool) { return false; }
int16_t styletableservice::save(tqappfile*) { return kErrCmdUnavailable; }
// Unlike save, this is no error: without a table nothing can have changed, so a closing library
// can go on.
int16_t styletableservice::saveifchanged(tqappfile*) { return 0; }
lsttype* styletableservice::styles(tqappfile*) { return nullptr; }
lsttype* styletableservice::platforms(tqappfile*) { return nullptr; }
void styletableservice::drop(tqappfile*) {}
int16_t styletableservice::platform(tqappfile*) { return 0; }
bool styletableservice::setplatform(tqappfile*, int16_t) { return false; }
// found is not written, so it may be read only after an id other than 0.
int32_t styletableservice::findplatform(tqappfile*, int32_t, const strxxx*, strxxx*) { return 0; }
void styletableservice::platformname(tqappfile*, int32_t, strxxx& name) { name.clear(); }

styletableservice& styletables() { return slot().get(); }
styletableservice* setstyletableservice(styletableservice* service) { return slot().set(service); }
