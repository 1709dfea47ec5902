#include "engine/tqcseqn.h"

#include "core/util/liveobjects.h"

namespace {

liveregistry& runs() {
  static liveregistry* r = new liveregistry;  // never destroyed: runs may end during exit
  return *r;
}

identcounter& seqnums() {
  static identcounter* c = new identcounter;
  return *c;
}

}  // namespace

tqcSeqn::tqcSeqn() : mSeqnum(seqnums().next()) { runs().add(this, mSeqnum); }

tqcSeqn::~tqcSeqn() { runs().remove(this); }

bool tqcSeqn::isvalid(const tqcSeqn* run) { return runs().contains(run); }
