// The notation item of a toolbar instance and the number it was made with.

#include "menus/tqitoolgroupinst.h"

#include "core/value/fldval.h"
#include "library/instance.h"

namespace {
constexpr short kAttIdent = 25;
constexpr short kCanDo = 11;
}  // namespace

tqiToolgroupinst::tqiToolgroupinst(appinst* inst, short number, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kToolgroupinstItem, parent, attnum, tqiAppinst::attnum0(), ident), mNumber(number) {}

tqiToolgroupinst* tqiToolgroupinst::make(appinst* inst, short number, tqitemref* parent, short attnum) {
  return new tqiToolgroupinst(inst, number, parent, attnum, nullptr);
}

tqitemref* tqiToolgroupinst::dup1(int32_t* ident) const {
  auto* copy = new tqiToolgroupinst(nullptr, mNumber, nullptr, anum(), ident);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

bool tqiToolgroupinst::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (a == kAttIdent && b == 0 && (c == 0 || c == kCanDo)) {
    // The instance answers first; what it leaves of the ident is the number.
    superinst* at = level();
    if (at != nullptr && at->attrib(this, a, b, c, vp, result)) return true;
    result.setlong(c == kCanDo ? 1 : mNumber);
    return true;
  }
  return tqiAppinst::value1(a, b, c, vp, result);
}
