// The field-event command and the built-in answers of the field-event
// service (no windows, no fields).

#include "engine/tqcfld.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"

int16_t fieldeventservice::findfield(tqcSstack*, uchar, const locptype&, const strxxx&, tqfld*& field) {
  field = nullptr;
  return kErrCmdUnavailable;
}

tqfld* fieldeventservice::eventfield(tqfld* field) { return field; }

int16_t fieldeventservice::send(tqcFld&) { return kErrCmdUnavailable; }

uchar fieldeventservice::checkCurField(uchar, uchar, uchar) { return 0; }

void fieldeventservice::refocus() {}

namespace {
serviceslot<fieldeventservice> gFieldEvents;
}  // namespace

fieldeventservice* setfieldeventservice(fieldeventservice* service) { return gFieldEvents.set(service); }

fieldeventservice& fieldevents() { return gFieldEvents.get(); }

tqcFld::tqcFld(int32_t code, tqfld* f, const qkey* k, int32_t v) : tqcmd(kCmdFld), fccode(code), field(f), value(v) {
  if (k != nullptr) key = *k;
}

void tqcFld::exec() {
  const int16_t err = fieldevents().send(*this);
  delete this;
  if (err != 0) recordcmderror(err);
}

tqcmd* tqcFld::dup() const {
  auto* copy = new tqcFld(fccode, field, &key, value);
  copy->message = message;
  copy->point = point;
  copy->mayrun = mayrun;
  copy->multiKey = multiKey;
  return copy;
}
