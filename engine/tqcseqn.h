#pragma once
// A method run (method sequencer): one execution of a method. Holders of a
// location that names a run test it with isvalid() before they use it; each
// run carries a 32-bit sequence number, so that a later run made at the
// same address is told apart from an ended one.
//
// Only the identity of a run is here: the method execution engine (command
// execution, the reversible-block terms, the instance it runs in) comes with
// its own issue.

#include <cstdint>

class tqcSeqn {
 public:
  tqcSeqn();
  ~tqcSeqn();
  tqcSeqn(const tqcSeqn&) = delete;
  tqcSeqn& operator=(const tqcSeqn&) = delete;

  // True while the pointer names a live run; never reads freed memory.
  static bool isvalid(const tqcSeqn* run);
  // The sequence number of a live run (never 0).
  int32_t seqnum() const { return mSeqnum; }

 private:
  int32_t mSeqnum;
};
