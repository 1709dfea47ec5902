#pragma once
// What values, lists and the data manager ask of a running method (a run,
// engine/tqcseqn.h): whether a run a location names is still live, with its
// identity number, and the definition of its local variables. The method
// engine installs the service when the program is loaded; the built-in one
// knows no live run.

#include <atomic>
#include <cstdint>
#include <memory>

class rdeftype;
class tqcSeqn;
struct locptype;
class tqclf;

class runservice {
 public:
  virtual ~runservice() = default;
  // True while the run is live, with its identity number; false (seqnum 0)
  // for null or a run that has ended.
  virtual bool liverun(const tqcSeqn* run, int32_t& seqnum);
  // The same, with the place where a live run keeps the data manager's
  // group of its local variables (null when the run keeps none), so that
  // the group is found without a search while the run lives; the data
  // manager fills it and empties it when the group goes.
  virtual bool liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group);
  // The identity stamp of a live run whose memory outlives it (a run is
  // live while the stamp holds the identity number liverun gave), so that a
  // holder asks again with one load; null when the run has none.
  virtual const std::atomic<int32_t>* livestamp(const tqcSeqn* run);
  // The definition of a live run's local variables, made ready for its
  // first use; null when there is none.
  virtual const rdeftype* localdefs(tqcSeqn* run);
  // The same definition when the run holds it shared with its class (which
  // never changes it), so that the local variables can read it in place;
  // null when the run has none to share.
  virtual std::shared_ptr<const rdeftype> sharedlocaldefs(tqcSeqn* run);
};

// Installs the service the functions below ask; null restores the built-in
// one. Answers the previous service (null when none was installed).
runservice* setrunservice(runservice* service);

bool liverun(const tqcSeqn* run, int32_t& seqnum);
bool liverun(const tqcSeqn* run, int32_t& seqnum, tqclf**& group);
inline bool liverun(const tqcSeqn* run) {
  int32_t seqnum = 0;
  return liverun(run, seqnum);
}
// The same for the run a location names: live only while it is the run the
// location was set from (the location's identity number, when it keeps one),
// not a later run that took its memory.
bool liverun(const locptype& loc, int32_t& seqnum);
bool liverun(const locptype& loc, int32_t& seqnum, tqclf**& group);
inline bool liverun(const locptype& loc) {
  int32_t seqnum = 0;
  return liverun(loc, seqnum);
}
const std::atomic<int32_t>* runlivestamp(const tqcSeqn* run);
const rdeftype* runlocaldefs(tqcSeqn* run);
std::shared_ptr<const rdeftype> runsharedlocaldefs(tqcSeqn* run);
