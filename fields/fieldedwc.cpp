// A field raising its event method directly.

#include "fields/fieldedwc.h"

#include <cassert>
#include <utility>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "fields/fldevent.h"
#include "fields/oldedwc.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/applist.h"

namespace {
int32_t gLeavingWraps = 0;
FLDoldedwcfn gOldedwc = nullptr;
}  // namespace

FLDoldedwcfn FLDsetoldedwc(FLDoldedwcfn fn) { return std::exchange(gOldedwc, fn); }

bool FLDqueueoldedwc(edvarstype& vars) {
  bool changed = false;
  tqcmd* next = nullptr;
  testoldedwc(vars, &changed, &next);
  if (changed && next != nullptr && gstack != nullptr) {
    gstack->push(next);
    return true;
  }
  delete next;
  return false;
}

int32_t leavingwraps() { return gLeavingWraps; }

uchar leaveField(tqfld* field, const qkey* key, int32_t wrapped) {
  if (!tqfld::isValid(field)) return 1;
  tqcmd* refusal = nullptr;
  const qkey k = key ? *key : makekey();
  // (A leave checked while another is being checked sees its own code.)
  const int32_t outer = gLeavingWraps;
  gLeavingWraps = wrapped;
  field->sendEvent(kEvAfter, wrapped, k, refusal);
  gLeavingWraps = outer;
  if (refusal == nullptr) return 1;
  delete refusal;
  return 0;
}

namespace {
// Runs the wait command made for the event with its parameters added
// (key: the event's; wrapped: the code an after event wraps; number: the
// event's own number, 1 for a first to-top or before-field event).
// drag: the drag a drag event carries, for the old-style completion.
uchar runedwc(tqcEdwc* event, const qkey* key, tqfld* keepOpen, int32_t wrapped, int32_t number = 0,
              FLDdragDrop* drag = nullptr);
// The code an after event's parameters say it wraps (0: none).
int32_t wrappedparm(short number, fldval* value) {
  return number == kParmWrapped && value ? value->getlong() - kEventConstantBase : 0;
}
}  // namespace

uchar FLDneedsEvents(const tqfld* of, tqfld* field, short kind) {
  return FLDneedsEvents(of ? of->getApp() : nullptr, field, kind);
}

uchar FLDneedsEvents(const tqappfile* lib, tqfld* field, short kind) {
  struct kindbit {
    short kind;
    uchar bit;
  };
  static constexpr kindbit kBits[] = {{tqappfile::kMouseEvents, tqfld::kState5MouseEvents},
                                      {tqappfile::kKeyEvents, tqfld::kState5KeyEvents},
                                      {tqappfile::kRMouseEvents, tqfld::kState5RMouseEvents},
                                      {tqappfile::kStatusEvents, tqfld::kState5StatusEvents}};
  if (lib && gIsOpenApp(lib) && lib->needevents(kind)) return 1;
  tqfld* const own = field ? field->getUdField() : nullptr;
  if (own == nullptr) return 0;
  for (const kindbit& k : kBits)
    if (k.kind == kind) return (own->state(5) & k.bit) ? 1 : 0;
  return 0;
}

uchar runFieldEdwc(int32_t code, tqfld* field, const qkey* key, tqfld* keepOpen, short firstNumber,
                   fldval* firstValue, short secondNumber, fldval* secondValue, short thirdNumber,
                   fldval* thirdValue) {
  if (noedwc::active()) return 1;
  auto* event = new tqcEdwc(code, field, key, nullptr);
  if (firstValue) event->addParameter(firstNumber, *firstValue, 0);
  if (secondValue) event->addParameter(secondNumber, *secondValue, 0);
  if (thirdValue) event->addParameter(thirdNumber, *thirdValue, 0);
  return runedwc(event, key, keepOpen, wrappedparm(firstNumber, firstValue));
}

uchar runFieldEdwc(int32_t code, tqfld* field, const qkey* key, tqfld* keepOpen, FLDedwcParms& parms,
                   FLDdragDrop* drag) {
  if (noedwc::active()) return 1;
  auto* event = new tqcEdwc(code, field, key, nullptr);
  int32_t wrapped = 0;
  for (int i = 0; i < parms.count(); i++) {
    event->addParameter(parms.number(i), parms.value(i), 0);
    if (!wrapped) wrapped = wrappedparm(parms.number(i), &parms.value(i));
  }
  return runedwc(event, key, keepOpen, wrapped, 0, drag);
}

namespace {
// Whether the old-style handling prepares event's variables: an event
// below kOldedwcCodes of a library whose option for it is on, and what
// the window layer says.
bool oldstyle(tqcEdwc* event, const qkey* key, int32_t wrapped, int32_t number, FLDdragDrop* drag) {
  tqfld* const field = event->getField();
  if (gOldedwc == nullptr || field == nullptr || event->code >= kOldedwcCodes) return false;
  const tqappfile* const lib = field->getApp();
  if (lib == nullptr || !lib->oldedwcevents()) return false;
  tqcFldCarry source(event->code, field, key, number);
  source.wrapped = wrapped;
  source.setDrag(drag);
  return gOldedwc(field, source, *event->getEdvars());
}

uchar runedwc(tqcEdwc* event, const qkey* key, tqfld* keepOpen, int32_t wrapped, int32_t number,
              FLDdragDrop* drag) {
  const bool test = oldstyle(event, key, wrapped, number, drag);
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  uchar goes = 0;
  {
    // While the method runs, the window kept open stays (with the window
    // attached to it): a close it asks for waits until the method is over.
    const FLDnoClose guard(keepOpen, 1);
    goes = event->execute(contained, errcode, errtext);
  }
  // What an old-style method left in the variables is acted on: a changed
  // completion queues the event it stands for, and this one goes no
  // further. A method that still waits may change them yet: its variables
  // are acted on when it ends.
  if (test && !errcode && !contained) {
    if (FLDqueueoldedwc(*event->getEdvars())) goes = 0;
  }
  // A handler that still waits keeps the command on its stack (with its
  // parameters made its own); it goes when the wait ends.
  if (!contained) delete event;
  if (errcode) {
    tqcEdwc::reporterror(errcode, errtext);
    goes = 0;
  }
  // The method may have opened, closed or brought forward a window: the
  // current field follows the top window.
  tqfld::checkCurField(0, 0, 0);
  return goes;
}
}  // namespace

uchar doFirstEdwc(int32_t code, tqfld* field, bool first) {
  assert(code == kEvToTop || code == kEvBefore);
  // The field's own handling of being entered comes before its methods, as
  // for a queued event: a command in the event's place runs instead of
  // them (a field event of no code discards the event), one that passes
  // through runs after them.
  tqcmd* instead = nullptr;
  if (code == kEvBefore && tqfld::isValid(field)) {
    const int32_t unique = field->uniqueid();
    field->sendEvent(kEvBefore, 0, makekey(), instead);
    auto* carried = dynamic_cast<tqcFldCarry*>(instead);
    if (instead != nullptr && (carried == nullptr || !carried->passThrough)) {
      auto* event = dynamic_cast<tqcFld*>(instead);
      if (event != nullptr && event->fccode == 0) delete instead;
      else instead->exec();
      return 0;
    }
    if (!tqfld::isValid(field, unique)) {
      if (instead != nullptr) instead->exec();
      return 0;
    }
  }
  const uchar goes =
      noedwc::active() ? 1 : runedwc(new tqcEdwc(code, field, nullptr, nullptr), nullptr, field, 0, first ? 1 : 0);
  if (instead != nullptr) instead->exec();
  return goes;
}

uchar doFieldEdwc(int32_t code, tqfld* field, const qkey* key, tqfld* keepOpen, short firstNumber,
                  fldval* firstValue, short secondNumber, fldval* secondValue, short thirdNumber, fldval* thirdValue) {
  // The field's own handling of being left comes before its methods (an
  // entry field checks and stores its value); a field that puts a command
  // in the event's place refuses to be left. The code the after event
  // wraps comes as its event constant.
  if (code == kEvAfter) {
    const int32_t wrapped = wrappedparm(firstNumber, firstValue);
    if (!leaveField(field, key, wrapped)) return 0;
  }
  const uchar goes = runFieldEdwc(code, field, key, keepOpen, firstNumber, firstValue, secondNumber, secondValue,
                                  thirdNumber, thirdValue);
  // A leave discarded after its check passed leaves the field current.
  if (code == kEvAfter && !goes && tqfld::isValid(field)) field->leaveDiscarded();
  return goes;
}
