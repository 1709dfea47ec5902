// The built-in answer of the property inspector's tables to the field
// framework (there is no table) and the slot the IDE installs its own in.

#include "fields/fldpropsvc.h"

#include "core/util/service.h"

bool fieldpropertyservice::propertyrow(int16_t, Properties&) { return false; }

namespace {
serviceslot<fieldpropertyservice>& slot() {
  static serviceslot<fieldpropertyservice> s;
  return s;
}
}  // namespace

fieldpropertyservice* setfieldpropertyservice(fieldpropertyservice* service) { return slot().set(service); }
fieldpropertyservice& fieldproperties() { return slot().get(); }
