// The built-in answers about running methods and the functions that ask the
// installed service.

#include "core/iface/runsvc.h"

#include "core/util/service.h"

bool runservice::liverun(const tqcSeqn*, int32_t& seqnum) {
  seqnum = 0;
  return false;
}

bool runservice::liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group) {
  group = nullptr;
  return liverun(run, seqnum);
}

const rdeftype* runservice::localdefs(tqcSeqn*) { return nullptr; }
std::shared_ptr<const rdeftype> runservice::sharedlocaldefs(tqcSeqn*) { return nullptr; }

namespace {
serviceslot<runservice> gSlot;
}  // namespace

runservice* setrunservice(runservice* s) { return gSlot.set(s); }

bool liverun(const tqcSeqn* run, int32_t& seqnum) { return gSlot.get().liverun(run, seqnum); }
bool liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group) { return gSlot.get().liverun(run, seqnum, group); }
const rdeftype* runlocaldefs(tqcSeqn* run) { return gSlot.get().localdefs(run); }
std::shared_ptr<const rdeftype> runsharedlocaldefs(tqcSeqn* run) { return gSlot.get().sharedlocaldefs(run); }
