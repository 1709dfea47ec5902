#pragma once
// The checks after a line of a run loop that ran nothing, in line: the
// stored and the fast run loop both ask them after every such line, so
// each keeps them in its own loop rather than calling out for them.

#include "engine/stacks.h"
#include "engine/tqcseqn.h"

[[gnu::always_inline]] inline int16_t tqcSeqn::aftertimeslice(tqcSstack* onstack) {
  if (!onstack || onstack == static_cast<tqcSstack*>(mainStack) || !onstack->maybeYield(0)) {
    if (onstack && onstack->cancelAsync && !onstack->inCriticalBlock()) return kSeqnCancel;
    return -1;
  }
  return kSeqnGoOn;
}

[[gnu::always_inline]] inline int16_t tqcSeqn::afterquietline(tqcSstack* onstack) {
  if (cancelled) return kSeqnGoOn;
  return aftertimeslice(onstack);
}
