// The user-break test: the installed procedure that stands for the user, and
// timedesc, which asks at most once per interval when none is installed.

#include "platform/userbreak.h"

#include <atomic>

#include "platform/locale.h"

namespace {
std::atomic<breaktestproc> sProc{nullptr};
// Tick count of the last test; the first call always tests.
std::atomic<uint32_t> sLast{0};
std::atomic<bool> sTested{false};
}  // namespace

bool testesc(uchar breakAllowed, uchar) {
  if (!breakAllowed) return false;
  const breaktestproc proc = sProc.load();
  return proc != nullptr && proc(breakAllowed);
}

bool timedesc(uchar breakAllowed, int32_t ticks, uchar flag) {
  if (sProc.load() == nullptr) {
    const uint32_t now = TickCount();
    if (sTested.load() && static_cast<int64_t>(now - sLast.load()) < ticks) return false;
    sLast = now;
    sTested = true;
  }
  return testesc(breakAllowed, flag);
}

void setbreaktest(breaktestproc proc) { sProc = proc; }
