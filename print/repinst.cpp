// Report instances: their life with their run, and the class-wide open,
// find and walk.

#include "print/repinst.h"

#include "engine/tstack.h"
#include "library/instlib.h"
#include "print/pricurdest.h"
#include "print/repparms.h"
#include "print/tqirepinst.h"
#include "print/tqprintrep.h"

namespace {

// The totals notation asks for.
constexpr short kTotalCount = 53;
constexpr short kTotalSum = 615;
constexpr short kTotalAverage = 616;
constexpr short kTotalLeast = 617;
constexpr short kTotalGreatest = 618;

}  // namespace

repinst::repinst(tqprintRep* run, const fmtref& cls, strxxx* name)
    : appinst(cls, name, nullptr, kInstReport, nullptr), mRun(run) {
  // The instance's own item, which its methods' $cinst and every item made
  // for it copy.
  setnotation(tqiRepinst::make(this, nullptr, 0), 1);
}

repinst::~repinst() {
  // An instance deleted by anything but its run lets the run go on
  // without it.
  if (mRun != nullptr) mRun->mInstance = nullptr;
}

int16_t repinst::open(const fmtref& cls, strxxx* name, uchar construct, const locptype* loc, uchar* parms,
                      int32_t len, repinst** inst) {
  if (inst != nullptr) *inst = nullptr;
  if (name != nullptr && !appinst::checkuniquename(*name, kInstReport, currenttask())) return kErrReportNameUsed;
  // A class other than the stack's current report runs with the settings
  // it stores, in parameters of the run's own; the stack's stay as they are.
  grttype& stack = gRepParms();
  const bool own = stack.cls.app != cls.app || stack.cls.cls != cls.cls;
  grttype mine;
  if (own) loadrepsettings(cls, mine);
  int16_t err = 0;
  tqprintRep* run = tqprintRep::repstart(err, cls, &gPriCurDest(), own ? mine : stack, name, construct, loc, parms,
                                         len, own ? 1 : 0, 0);
  if (err == 0 && run != nullptr && inst != nullptr) *inst = run->instance();
  return err;
}

repinst* repinst::find(const locptype& loc, const strxxx& name, uchar byNotation) {
  return dynamic_cast<repinst*>(appinst::find(kInstReport, loc, name, byNotation));
}

bool repinst::next(repinst*& cursor, uchar oldestFirst) {
  threadCritical crit;
  appinst* at = cursor;
  while (appinst::next(at, kInstReport, oldestFirst ? 0 : 1)) {
    if (auto* report = dynamic_cast<repinst*>(at)) {
      cursor = report;
      return true;
    }
  }
  cursor = nullptr;
  return false;
}

bool repinst::totalattrib(short op, fldfnxn* field, lsttype* list, short column, fldval& result) {
  short function = 0;
  switch (op) {
    case kTotalSum: function = 1; break;
    case kTotalAverage: function = 2; break;
    case kTotalCount: function = 3; break;
    case kTotalLeast: function = 4; break;
    case kTotalGreatest: function = 5; break;
    default: return false;
  }
  if (mRun == nullptr) return false;
  const short kind = mRun->mPrintKind;
  if (!issubtotalkind(kind) && kind != kSecTotals) return false;
  return mRun->gettotalvalue(field, list, column, function, kind, result);
}

void repinst::forceclose(uchar destruct) {
  if (getflags() & kClosing) return;
  mFlags |= kClosing;
  if (!destruct) mFlags |= kDestructed;
  if (mRun != nullptr) {
    mRun->repfinish(1, destruct, 0);
    return;
  }
  // Without a run nothing else owns the instance.
  mFlags &= static_cast<uchar>(~kClosing);
  appinst::forceclose(destruct);
}
