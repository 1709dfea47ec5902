#include "engine/clientsvc.h"

#include "core/util/fldfnxn.h"

namespace tqclientsvc {

bool findname(const locptype&, const strxxx&, fldfnxn& ref, uchar) {
  ref.set1(qnil);
  return false;
}

bool getfinfo(fldfnxn&, finfotype&, strxxx*, uchar) { return false; }

bool isvalid(fldfnxn&) { return false; }

int16_t examcalc(const locptype&, short, const uchar*, int32_t, handle& types) {
  types.alloc(0);
  return kErrNotSupported;
}

}  // namespace tqclientsvc
