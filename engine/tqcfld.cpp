// The field-event command and the built-in answers of the field-event
// service (no windows, no fields).

#include "engine/tqcfld.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"

// Gives the queued field event its behaviour and supplies the service answers used while no field
// framework is installed. A tqcFld pairs its field pointer with the field's unique id when it is
// made, and exec later passes the whole command to whichever service is current. With the built-in
// service, send refuses, so the event ends as a recorded error. findfield clears its output before
// refusing, so a caller's old pointer does not survive the error.
int16_t fieldeventservice::findfield(tqcSstack*, uchar, const locptype&, const strxxx&, tqfld*& field) {
  field = nullptr;
  return kErrCmdUnavailable;
}

tqfld* fieldeventservice::eventfield(tqfld* field) { return field; }

int16_t fieldeventservice::send(tqcFld&) { return kErrCmdUnavailable; }

uchar fieldeventservice::checkCurField(uchar, uchar, uchar) { return 0; }

void fieldeventservice::refocus() {}

void fieldeventservice::localmenu(tqfld*, int32_t, const int32_t (&)[4]) {}

namespace {
serviceslot<fieldeventservice> gFieldEvents;
}  // namespace

fieldeventservice* setfieldeventservice(fieldeventservice* service) { return gFieldEvents.set(service); }

fieldeventservice& fieldevents() { return gFieldEvents.get(); }

namespace {

// The event parameters of the event codes, each list ending with 0.
constexpr int16_t fcDefaultCodes[] = {0};
// Order is part of each list and is not always ascending (19, 29, 28 below), so sorting one would
// change the sequence a reader gets.
constexpr int16_t fcTableRowCodes[] = {18, 21, 0};
constexpr int16_t fcAfterCodes[] = {2, 5, 6, 7, 8, 18, 0};
constexpr int16_t fcWindowClickCodes[] = {6, 36, 0};
constexpr int16_t fcMousePointCodes[] = {33, 34, 35, 0};
constexpr int16_t fcDragCodes[] = {9, 10, 0};
constexpr int16_t fcDropCodes[] = {9, 10, 11, 0};
constexpr int16_t fcKeyDownCodes[] = {3, 4, 0};
constexpr int16_t fcCustomMenuCodes[] = {7, 0};
constexpr int16_t fcStandardMenuCodes[] = {8, 0};
constexpr int16_t fcSentCodes[] = {19, 29, 28, 0};
constexpr int16_t fcTabSelectedCodes[] = {13, 0};
constexpr int16_t fcWillDropCodes[] = {9, 10, 12, 0};
constexpr int16_t fcGridCodes[] = {15, 16, 17, 0};
constexpr int16_t fcGridCodes2[] = {15, 16, 0};
constexpr int16_t fcTreeCodes[] = {14, 0};
constexpr int16_t fcOpenContextMenuCodes[] = {20, 5, 0};
constexpr int16_t fcTreeCodesNodeName[] = {14, 22, 0};
constexpr int16_t fcIconEditCodes[] = {21, 0};
constexpr int16_t fcIconEditFinishingCodes[] = {21, 22, 0};
constexpr int16_t fcHeaderClickCodes[] = {23, 0};
constexpr int16_t fcHlistEditCodes[] = {21, 23, 0};
constexpr int16_t fcHlistEditFinishingCodes[] = {21, 23, 22, 0};
constexpr int16_t fcSelectionChangedCodes[] = {24, 0};
constexpr int16_t fcScrollTipCodes[] = {25, 27, 26, 0};
constexpr int16_t fcRejectedCodes[] = {30, 0};
constexpr int16_t fcTreeEditCodes[] = {14, 23, 0};
constexpr int16_t fcTreeEditFinishingCodes[] = {14, 23, 22, 0};
constexpr int16_t fcPostCodes[] = {31, 32, 0};

}  // namespace

// The result points at a constant table, is never null and must not be freed. Readers stop at the
// 0: code 21 gives 3, 4, 0, while an unlisted code such as 109 gives just 0.
const int16_t* tqcFld::getParameterCodes(int32_t code) {
  switch (code) {
    case 3: case 5: case 6: case 8: case 9: case 56: case 57: return fcTableRowCodes;
    case 4: return fcAfterCodes;
    case 7: return fcWindowClickCodes;
    case 10: case 11: case 14: case 15: return fcMousePointCodes;
    case 13: return fcDragCodes;
    case 18: case 51: return fcDropCodes;
    case 21: return fcKeyDownCodes;
    case 30: return fcCustomMenuCodes;
    case 31: case 115: return fcStandardMenuCodes;
    case 37: return fcSentCodes;
    case 43: return fcTabSelectedCodes;
    case 50: return fcWillDropCodes;
    case 52: case 53: return fcGridCodes;
    case 54: case 55: case 60: return fcTreeCodes;
    case 58: return fcOpenContextMenuCodes;
    case 61: case 62: return fcTreeCodesNodeName;
    case 65: case 67: return fcIconEditCodes;
    case 66: return fcIconEditFinishingCodes;
    case 68: case 86: return fcHeaderClickCodes;
    case 69: case 71: return fcHlistEditCodes;
    case 70: return fcHlistEditFinishingCodes;
    case 72: return fcSelectionChangedCodes;
    case 73: return fcScrollTipCodes;
    case 76: return fcRejectedCodes;
    case 78: case 80: return fcTreeEditCodes;
    case 79: return fcTreeEditFinishingCodes;
    case 81: case 84: return fcGridCodes2;
    case 82: return fcPostCodes;
    default: return fcDefaultCodes;
  }
}

// The null is a constant initialiser, in place before any dynamic initialisation, so it cannot
// overwrite a function installed during program load.
tqcFld::uniquefn tqcFld::smUniqueOf = nullptr;

tqcFld::tqcFld(int32_t code, tqfld* f, const qkey* k, int32_t v) : tqcmd(kCmdFld), fccode(code), field(f), value(v) {
  // The initialiser list has already stored the pointer; this call is needed for fieldUnique.
  setField(f);
  // An event raised without a key still carries the modifiers held as it is
  // made, so its method can tell a shift-click from a plain one.
  key = k != nullptr ? *k : makekey();
}

// Pointer and id change together here; assigning field directly would leave the id of the previous
// field.
void tqcFld::setField(tqfld* f) {
  field = f;
  fieldUnique = f != nullptr && smUniqueOf != nullptr ? smUniqueOf(f) : 0;
}

void tqcFld::exec() {
  // The service is looked up when the event runs, not when it is queued.
  const int16_t err = fieldevents().send(*this);
  // The error sits in a local because no member may be touched after this line.
  delete this;
  if (err != 0) recordcmderror(err);
}

tqcmd* tqcFld::dup() const {
  // Passing the stored key keeps the original modifiers; a null key would read those held now.
  auto* copy = new tqcFld(fccode, field, &key, value);
  // The constructor has just looked up the id afresh. Restoring the original keeps a copy from
  // adopting a newer field at the same address.
  copy->fieldUnique = fieldUnique;
  copy->message = message;
  copy->point = point;
  copy->mayrun = mayrun;
  copy->multiKey = multiKey;
  return copy;
}
