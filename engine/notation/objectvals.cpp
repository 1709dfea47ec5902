// Deleting the instance an object reference refers to, references to
// duplicates of it, and the object's own attributes, for the items of
// variables, list cells and values that hold objects.

#include "engine/notation/objectvals.h"

#include <memory>

#include "core/data/finfotype.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/objectview.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "platform/errors.h"

namespace {
// Attribute numbers up to this one are the common ones every item answers
// itself; class methods never take them.
constexpr short kLastCommonAnum = 59;
}  // namespace

namespace objectvals {

void deleteref(objectinst* inst, fldval& result) {
  if (inst != nullptr) objects().release(inst);
  result.setlong(1);
}

void duplicateref(objectinst* inst, fldval& result) {
  if (inst != nullptr) {
    short err = 0;
    objectinst* copy = objects().duplicate(inst, err);
    if (copy != nullptr && err == 0) {
      result.setobjref(objects().makeref(copy, 1), 1);
      return;
    }
    if (copy != nullptr) objects().release(copy);
  }
  result.setempty(fftObjectReference, 0);
}

bool refattrib(objectinst* inst, short a, fldval& result) {
  switch (a) {
    case kDeleteRef:
      deleteref(inst, result);
      return true;
    case kDuplicateRef:
      duplicateref(inst, result);
      return true;
    case kIsRef:
      result.setlong(inst != nullptr ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool objectattrib(superinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (inst == nullptr) return false;
  // The class of a self-contained object may be assigned through what holds
  // it as through the object itself; reading it stays the holder's own.
  if (a == kAttCclass && (b == kOpAssign || b == kOpCanAssign))
    return appinsts().levelattrib(inst, holder, a, b, c, vp, result);
  // A plain name after the holder names one of the object's variables,
  // found along its levels as its own methods find it.
  if (a == kAttFindName && (b == 0 || b == kOpCanDo) && c == 0)
    return appinsts().levelattrib(inst, holder, a, b, c, vp, result);
  if (a <= kLastCommonAnum) return false;
  return appinsts().levelattrib(inst, holder, a, b, c, vp, result) || untaken(inst, holder, a, b, c, vp, result);
}

bool objectattrib(objectinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result) {
  return objectattrib(objects().level(inst), holder, a, b, c, vp, result);
}

bool untaken(superinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (a <= kLastCommonAnum || b != 0 || c != 0 || inst == nullptr || !appinsts().isobjectlevel(inst)) return false;
  // Neither a method of that name nor one of the object's own attributes:
  // the name is what a message no method takes is, and reports itself so.
  str255 name;
  attnums::getanumtext(a, name);
  // A number without a name makes no message: the holder's copy, which the
  // message would own, is not made for it.
  if (name.empty()) return false;
  std::unique_ptr<tqitemref> message(dmrMakeCustomatt(holder->dup(nullptr), name.chars(), name.len()));
  return message != nullptr && message->value(0, 0, 0, vp, result);
}

}  // namespace objectvals
