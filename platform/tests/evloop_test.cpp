// The outermost event loop: it runs work until none is left, ends at once
// on a quit request, and keeps waiting while a source holds it or the busy
// callback says work may still come.

#include "platform/evloop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(EventLoop, EndsWhenNothingCanRunOrOnQuit) {
  // Work for three passes, then nothing and nobody busy: the loop ends by
  // itself, not through quit.
  int left = 3, ran = 0;
  evloop::callbacks work;
  work.runone = [&] {
    if (left == 0) return false;
    --left;
    ++ran;
    return true;
  };
  EXPECT_FALSE(evloop::run(work));
  EXPECT_EQ(ran, 3);

  // A quit asked by the work ends the loop although more work is there.
  ran = 0;
  work.runone = [&] {
    if (++ran == 2) evloop::quit();
    return true;
  };
  EXPECT_TRUE(evloop::run(work));
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(evloop::quitasked());
}

TEST(EventLoop, WaitsWhileHeldOrBusyAndWakesForWork) {
  // Held by a source (a timer, say): the loop waits for the work another
  // thread brings, then for the quit.
  std::atomic<int> posted{0}, ran{0};
  evloop::callbacks work;
  work.runone = [&] {
    if (posted.load() == 0) return false;
    posted.fetch_sub(1);
    ran.fetch_add(1);
    return true;
  };
  evloop::hold();
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    posted.store(2);
    evloop::wakeup();
    while (ran.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    evloop::quit();
  });
  EXPECT_TRUE(evloop::run(work));
  other.join();
  evloop::release();
  EXPECT_EQ(ran.load(), 2);
  EXPECT_EQ(evloop::holds(), 0);

  // Busy (method threads still working) keeps it too, until busy ends.
  std::atomic<int> polls{0};
  work.runone = [] { return false; };
  work.busy = [&] { return polls.fetch_add(1) < 3; };
  EXPECT_FALSE(evloop::run(work));
  EXPECT_GE(polls.load(), 4);
}

// The idle timer: while the loop waits, its pass runs now and then, and
// work it brings is run; a loop that has work runs no idle pass, and one
// that nothing holds ends without one.
TEST(EventLoop, IdlePassRunsWhileTheLoopWaits) {
  int idles = 0, ran = 0;
  bool queued = false, stopped = false;
  evloop::callbacks work;
  work.runone = [&] {
    if (!queued) return false;
    queued = false;
    ++ran;
    stopped = true;
    return true;
  };
  work.busy = [&] { return !stopped; };
  work.idle = [&] {
    EXPECT_FALSE(queued);
    if (++idles == 3) queued = true;
  };
  EXPECT_FALSE(evloop::run(work));
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(ran, 1);

  idles = 0;
  work.runone = [] { return false; };
  work.busy = nullptr;
  EXPECT_FALSE(evloop::run(work));
  EXPECT_EQ(idles, 0);
}

}  // namespace
