// Deleting the instance an object reference refers to, and references to
// duplicates of it, for the items of variables and list cells.

#include "engine/notation/objectvals.h"

#include <new>

#include "core/data/finfotype.h"
#include "core/iface/instance.h"
#include "core/iface/objectinst.h"
#include "core/iface/objectref.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {
// Attribute numbers up to this one are the common ones every item answers
// itself; class methods never take them.
constexpr short kLastCommonAnum = 59;
}  // namespace

namespace objectvals {

void deleteref(objectinst* inst, fldval& result) {
  if (inst != nullptr) inst->deleteOrReuse();
  result.setlong(1);
}

void duplicateref(objectinst* inst, fldval& result) {
  if (inst != nullptr) {
    short err = 0;
    objectinst* copy = objectinst::makeduplicate(inst, err);
    if (copy != nullptr && err == 0) {
      auto* ref = new (std::nothrow) objectref(copy, 1);
      if (ref == nullptr) merror();
      result.setobjref(ref, 1);
      return;
    }
    if (copy != nullptr) copy->deleteOrReuse();
  }
  result.setempty(fftObjectReference, 0);
}

bool objectattrib(superinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result) {
  return a > kLastCommonAnum && inst != nullptr && inst->attrib(holder, a, b, c, vp, result);
}

}  // namespace objectvals
