// The built-in answers about running methods and the functions that ask the
// installed service.

#include "core/iface/runsvc.h"

#include "core/iface/locptype.h"
#include "core/util/service.h"

// Liveness questions about a run go to the service in gSlot, whose defaults report no live run and
// null definitions. The overloads that take a location add an identity check to the pointer
// lookup.
bool runservice::liverun(const tqcSeqn*, int32_t& seqnum) {
  seqnum = 0;
  return false;
}

bool runservice::liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group) {
  // Cleared first because the two-argument virtual called next cannot set it.
  group = nullptr;
  return liverun(run, seqnum);
}

const std::atomic<int32_t>* runservice::livestamp(const tqcSeqn*) { return nullptr; }
const rdeftype* runservice::localdefs(tqcSeqn*) { return nullptr; }
std::shared_ptr<const rdeftype> runservice::sharedlocaldefs(tqcSeqn*) { return nullptr; }

namespace {
serviceslot<runservice> gSlot;
}  // namespace

runservice* setrunservice(runservice* s) { return gSlot.set(s); }

bool liverun(const tqcSeqn* run, int32_t& seqnum) { return gSlot.get().liverun(run, seqnum); }
bool liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group) { return gSlot.get().liverun(run, seqnum, group); }
bool liverun(const locptype& loc, int32_t& seqnum, tqclf**& group) {
  // A later run in the same memory passes the pointer lookup: a location with seqnum 7 is refused
  // if the run answers 8, while seqnum 0 accepts either.
  if (liverun(loc.seqn, seqnum, group) && (loc.seqnum == 0 || seqnum == loc.seqnum)) return true;
  // The lookup may have filled both outputs from the wrong run.
  seqnum = 0;
  group = nullptr;
  return false;
}
bool liverun(const locptype& loc, int32_t& seqnum) {
  tqclf** group = nullptr;
  return liverun(loc, seqnum, group);
}
const std::atomic<int32_t>* runlivestamp(const tqcSeqn* run) { return gSlot.get().livestamp(run); }
const rdeftype* runlocaldefs(tqcSeqn* run) { return gSlot.get().localdefs(run); }
std::shared_ptr<const rdeftype> runsharedlocaldefs(tqcSeqn* run) { return gSlot.get().sharedlocaldefs(run); }
