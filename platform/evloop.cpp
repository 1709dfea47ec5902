// The outermost event loop: its run, quit request, wake-ups and holds.

#include "platform/evloop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace evloop {

namespace {
std::atomic<bool> sQuit{false};
// A signal handler sets it: it must need no lock.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int32_t> sHolds{0};
// The lock and the condition of the wait. Threads of the libraries the
// program uses (a timer thread of SDL's, say) may wake the loop until the
// process is gone, after static objects are destroyed at exit: these two
// are made once and never destroyed.
std::mutex& waitlock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}
std::condition_variable& waitcond() {
  static std::condition_variable* const cond = new std::condition_variable;
  return *cond;
}
// Set by a wake-up, cleared by the loop. Set under the wait's lock (so that a
// waiter that checked it cannot miss the notification), cleared without:
// a wake-up while one is still pending neither locks nor notifies, so a run
// of posts costs one notification.
std::atomic<bool> sWoken{false};

bool takewakeup() { return sWoken.exchange(false); }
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
    std::unique_lock lk(waitlock());
    waitcond().wait_until(lk, until, [] { return sWoken || sQuit.load(); });
  }
}

void quit() {
  sQuit.store(true);
  wakeup();
}

void quitfromsignal() { sQuit.store(true); }

bool quitasked() { return sQuit.load(); }

void wakeup() {
  if (sWoken.load()) return;
  {
    std::lock_guard lk(waitlock());
    sWoken.store(true);
  }
  waitcond().notify_all();
}

void hold() { sHolds.fetch_add(1); }
void release() {
  if (sHolds.fetch_sub(1) <= 0) sHolds.store(0);
}
int32_t holds() { return sHolds.load(); }

}  // namespace evloop
