// The user-break test: the installed procedure that stands for the user, and
// timedesc, the test loops make on every turn, which asks that procedure
// when one is installed and answers no without one.

#include "platform/userbreak.h"

#include <atomic>


namespace {
std::atomic<breaktestproc> sProc{nullptr};
}  // namespace

uchar gNoEscTest = 0;

bool testesc(uchar breakAllowed, uchar) {
  if (!breakAllowed || gNoEscTest) return false;
  const breaktestproc proc = sProc.load();
  return proc != nullptr && proc(breakAllowed);
}

bool timedesc(uchar breakAllowed, int32_t ticks, uchar flag) {
  // With no procedure installed there is no one to ask, whatever the
  // interval: the answer is no, without reading the clock (loops ask on
  // every turn).
  if (sProc.load() == nullptr) return false;
  (void)ticks;
  return testesc(breakAllowed, flag);
}

void setbreaktest(breaktestproc proc) { sProc = proc; }

uchar gDoNotSetCursor = 0;
