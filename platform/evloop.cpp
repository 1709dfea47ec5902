// The outermost event loop: its run, quit request, wake-ups and holds.

#include "platform/evloop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace evloop {

namespace {
std::atomic<bool> sQuit{false};
std::atomic<int32_t> sHolds{0};
std::mutex sLock;
std::condition_variable sWake;
bool sWoken = false;  // guarded by sLock

bool takewakeup() {
  std::lock_guard lk(sLock);
  const bool was = sWoken;
  sWoken = false;
  return was;
}
}  // namespace

bool run(const callbacks& work) {
  using clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(kIdleMilliseconds);
  auto nextidle = clock::now() + interval;
  for (;;) {
    if (sQuit.exchange(false)) return true;
    takewakeup();
    if (work.runone && work.runone()) continue;
    const bool busy = work.busy && work.busy();
    if (!busy && sHolds.load() == 0) {
      // Nothing ran and nothing can bring work: a wake-up that came in
      // meanwhile may still have brought some.
      if (takewakeup()) continue;
      if (!sQuit.load() && work.ending && work.ending()) continue;
      return sQuit.exchange(false);
    }
    auto now = clock::now();
    if (work.idle && now >= nextidle) {
      // Passes missed while work ran are not made up: one pass, then a
      // whole interval again.
      nextidle = now + interval;
      work.idle();
      continue;
    }
    auto until = now + std::chrono::milliseconds(20);
    if (work.idle && nextidle < until) until = nextidle;
    std::unique_lock lk(sLock);
    sWake.wait_until(lk, until, [] { return sWoken || sQuit.load(); });
  }
}

void quit() {
  sQuit.store(true);
  wakeup();
}

bool quitasked() { return sQuit.load(); }

void wakeup() {
  {
    std::lock_guard lk(sLock);
    sWoken = true;
  }
  sWake.notify_all();
}

void hold() { sHolds.fetch_add(1); }
void release() {
  if (sHolds.fetch_sub(1) <= 0) sHolds.store(0);
}
int32_t holds() { return sHolds.load(); }

}  // namespace evloop
