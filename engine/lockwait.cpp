// How a method stack that waits for a record lock gives up the execution
// turn, so that the stack holding the lock can run and let it go. A file of
// its own because the data file engine below only knows the wait
// (qfile::waitsemturn); the turn belongs to the method stacks, installed
// into that wait when the library loads.

#include "engine/stacks.h"
#include "engine/tstack.h"
#include "platform/qfile.h"

namespace {

// The main stack: when a thread stack has work, it gets the turn; the main
// stack marks itself ready, so that the thread stack hands the turn back at
// its next yield (or when its work ends), and sleeps until then.
bool mainstackgivesturn(tqcSstack* self) {
  threadCritical crit;
  if (self->inCriticalBlock()) return false;
  bool any = false;
  for (tqcTstack* t = tqcTstack::mFirst; t && !any; t = t->nextStack)
    if (t->ready && !t->continuous) any = true;
  if (!any) return false;
  const uchar saved = self->ready;
  self->ready = 1;
  tqcTstack::selectCurstack(1);
  const bool gave = tqcSstack::smExecutingStack != self;
  crit.clear();
  while (tqcSstack::getExecutingStack() != self) self->haltThread(1);
  crit.set();
  self->ready = saved;
  return gave;
}

// Gives the turn to another stack that can run, returning once the calling
// stack has it back; false when the caller holds no turn or no other stack
// could take it.
bool giveturn() {
  tqcSstack* self = tqcSstack::getStackForCurrentThread();
  if (!self || tqcSstack::getExecutingStack() != self) return false;
  if (self == mainStack) return mainstackgivesturn(self);
  return self->maybeYield(1) != 0;
}

const bool kTurnInstalled = (qfile::setwaitturnproc(&giveturn), true);

}  // namespace
