// The base of the items of a running report's members: the instance's
// check and the group the member belongs to.

#include "print/tqirepinstmember.h"

#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "print/repinst.h"
#include "print/tqirepinst.h"

// Ties a member item to its report by pointer and unique number together, so that an item can
// outlive the report. The number and the parent group are settled by parentfor before
// construction; afterwards instance() checks both pointer and number before handing the report
// out.
tqiRepinstmember::tqiRepinstmember(itemtype kind, repinst* inst, int32_t unique, tqitemref* parent, short attnum,
                                   short* table, int32_t* check)
    : tqitemref(kind, parent, attnum, table, check), mInst(inst), mUnique(unique) {}

int32_t tqiRepinstmember::uniqueof(repinst* inst) { return superinst::isvalid(inst) ? inst->ident() : 0; }

// The address alone is not enough: a later report could be allocated where a closed one stood, and
// the number tells them apart.
repinst* tqiRepinstmember::instance() const {
  return mUnique != 0 && superinst::isvalid(mInst, mUnique) ? mInst : nullptr;
}

tqitemref* tqiRepinstmember::parentfor(repinst* inst, tqitemref* parent, short groupanum, int32_t& unique) {
  // Set first because the next line tests it: makegroup reads through inst, so it must not run for
  // a dead instance.
  unique = uniqueof(inst);
  return parent == nullptr && unique != 0 ? makegroup(inst, groupanum) : parent;
}

tqitemref* tqiRepinstmember::makegroup(repinst* inst, short groupanum) {
  tqiRepinst* owner = tqiRepinst::make(inst, nullptr, 0);
  return owner->makeattitem(inst->getloc(), groupanum, 0);
}

tqitemref* tqiRepinstmember::memberparent(repinst* inst, short groupanum, valpasstype& vp) {
  tqitemref* group = vp.item != nullptr ? vp.item->findparent(groupanum, groupanum) : nullptr;
  // The group found stays with the request's items; the member gets its own duplicate.
  return group != nullptr ? group->dup(nullptr) : makegroup(inst, groupanum);
}

bool tqiRepinstmember::group(short groupanum, short b, fldval& result) {
  constexpr short kOpRead = kOpGet, kOpCanRun = kOpCanDo;
  repinst* inst = instance();
  // False lets value1 carry on to its other handlers.
  if (inst == nullptr || (b != kOpRead && b != kOpCanRun)) return false;
  if (b == kOpCanRun) result.setlong(1);
  else if (tqitemref* found = findparent(groupanum, groupanum)) result.setitemref(found, 0);
  else result.setitemref(makegroup(inst, groupanum), 1);
  return true;
}
