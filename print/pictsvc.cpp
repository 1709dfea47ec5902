// The slot of the picture manager's answers to the print engine, and the
// built-in answers that size nothing (see pictsvc.h).

#include "print/pictsvc.h"

#include "core/util/service.h"

bool printpictureservice::bounds(const uchar*, int32_t, qrect& out) {
  out = qrect{};
  return false;
}
bool printpictureservice::align(qrect&, const qrect&, int32_t) { return false; }

namespace {
serviceslot<printpictureservice>& slot() {
  static serviceslot<printpictureservice> s;
  return s;
}
}  // namespace

printpictureservice* setprintpictureservice(printpictureservice* service) { return slot().set(service); }
printpictureservice& printpictures() { return slot().get(); }
