// The slot of the find and replace tool and its built-in answers, which
// say that the tool is not there.

#include "library/findreplace.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {

serviceslot<findreplaceservice>& slot() {
  static serviceslot<findreplaceservice> s;
  return s;
}

}  // namespace

bool findreplaceservice::available() { return false; }
bool findreplaceservice::findAndReplace(const fmtref&, tqitemref*, valpasstype&, fldval&) { return false; }
int16_t findreplaceservice::doFindAndReplace(tqappfile*, const strxxx&, const strxxx&) { return kErrCmdUnavailable; }

findreplaceservice* setfindreplaceservice(findreplaceservice* service) { return slot().set(service); }
findreplaceservice& findreplace() { return slot().get(); }
