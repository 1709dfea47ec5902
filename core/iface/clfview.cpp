// The slot of the file-class instance service and its built-in answers.

#include "core/iface/clfview.h"

#include "core/util/service.h"

namespace {
serviceslot<clfservice> gSlot;
}  // namespace

clfservice& clfs() { return gSlot.get(); }
clfservice* setclfservice(clfservice* service) { return gSlot.set(service); }

void clfservice::addrow(tqclf*, crbtype*) {}
void clfservice::unlinkrow(tqclf*, crbtype*) {}
int32_t clfservice::fileof(const tqclf*) { return 0; }
