// The built-in answers about component windows (no component window is
// known until the field layer installs its answers).

#include "plugins/compcontext.h"

#include "core/util/service.h"

bool compcontextservice::windowlocation(HWNDstruct*, locptype&) { return false; }
tqfld* compcontextservice::componentfield(HWNDstruct*, EXTCompItem*& item, int32_t& compid) {
  item = nullptr;
  compid = 0;
  return nullptr;
}
uint8_t compcontextservice::udattrib(HWNDstruct*, const locptype*, int16_t, int16_t, int16_t, fldval&) { return 0; }
bool compcontextservice::getfont(HWNDstruct*, qfnt&, int16_t, int16_t) { return false; }
intptr_t compcontextservice::defwindowproc(HWNDstruct*, uint32_t, uintptr_t, intptr_t, EXTCompInfo*) { return 0; }
void compcontextservice::librarygoing(EXTCompItem*) {}

namespace {
serviceslot<compcontextservice> gSlot;
}

compcontextservice* setcompcontextservice(compcontextservice* service) { return gSlot.set(service); }
compcontextservice& compcontext() { return gSlot.get(); }
