// The notation item of a report instance, and the report engine's answers
// to the root's group of open reports (installed when the program loads).

#include "print/tqirepinst.h"

#include "engine/notation/attops.h"
#include "engine/notation/reportsvc.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "print/repinst.h"
#include "print/reppos.h"
#include "print/tqprintrep.h"

// Lets the notation engine reach report instances in two ways: through an item that wraps the
// instance, and through a service object whose calls pass to repinst, its run or a reportpos. The
// service keeps no state, so each call works from its arguments alone. Position attributes work on
// a local copy of a list line's position, stored back when needed.
tqiRepinst::tqiRepinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kRepinstItem, parent, attnum, tqiRepinst::attnum0(), ident) {}

tqiRepinst* tqiRepinst::make(appinst* inst, tqitemref* parent, short attnum) {
  return new tqiRepinst(inst, parent, attnum, nullptr);
}

namespace {

class printreports final : public reportservice {
 public:
  int16_t open(const classref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len,
               appinst*& inst) override {
    // inst is written on failure too, and is then null unless repinst::open filled the local.
    repinst* made = nullptr;
    const int16_t err = repinst::open(cls, name, 1, loc, parms, len, &made);
    inst = made;
    return err;
  }
  bool finish(appinst* inst) override {
    // A null instance, one of another class, or a report without a run answers false.
    auto* report = dynamic_cast<repinst*>(inst);
    tqprintRep* run = report ? report->run() : nullptr;
    return run != nullptr && run->repfinish(1, 1, 1);
  }
  tqitemref* makeitem(appinst* inst, tqitemref* parent, short attnum) override {
    return tqiRepinst::make(inst, parent, attnum);
  }
  bool positionattrib(lsttype* list, int32_t row, tqitemref* item, short a, short b, short c, valpasstype& vp,
                      fldval& result) override {
    reportpos at;
    // Handled before the line is read, so a line holding no position can still receive one.
    // Parameters that give no position yield 0, yet the attribute counts as answered.
    if (a == reportpos::kAttSetPosition) {
      // Any line takes a position made from the parameters.
      constexpr short kOpRead = kOpGet;
      if (b != kOpRead || c != 0) return false;
      const bool made = at.set(item, vp);
      if (made) at.make(list);
      result.setlong(made ? 1 : 0);
      return true;
    }
    if (!at.set(list, row)) return false;
    const qpripos before = at.pos;
    if (!at.attrib(item, a, b, c, vp, result, nullptr)) return false;
    // An assignment is always stored; another operation only if it moved pos, so a plain read
    // leaves the line untouched.
    if (b == kOpAssign || !reportpos::same(at.pos, before)) at.put(list, row);
    return true;
  }
};

const bool kInstalled = (setreportservice(new printreports), true);

}  // namespace
