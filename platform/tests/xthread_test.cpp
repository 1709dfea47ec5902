// The thread layer: re-entrant regions, semaphores, the table of thread
// handles with its 256 slots, and threads that halt themselves until they
// are resumed or waited for.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/xthread.h"

namespace {

TEST(XThread, ARegionIsReenteredByItsOwnerAndWaitedForByOthers) {
  CriticalRegionStruct* r = nullptr;
  ASSERT_EQ(QMPCreateCriticalRegion(r), 0);
  ASSERT_EQ(QMPEnterCriticalRegion(r, 1000), 0);
  ASSERT_EQ(QMPEnterCriticalRegion(r, 1000), 0);  // the second enter does not wait
  // The count holds the owner's enters that have no exit yet, so two exits are needed before
  // another thread gets in.
  EXPECT_EQ(r->mCount, 2);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    QMPEnterCriticalRegion(r, 1000);
    entered = true;
    QMPExitCriticalRegion(r);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  QMPExitCriticalRegion(r);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The first exit only took the count from 2 to 1; the sleep before this gives the other thread
  // time to show itself if it were let in too early.
  EXPECT_FALSE(entered) << "still held once";
  QMPExitCriticalRegion(r);
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_FALSE(r->mOwned.load());
  EXPECT_EQ(QMPDeleteCriticalRegion(r), 0);
  // Deleting also clears the caller's pointer, so the second delete below passes null and gets the
  // invalid id answer.
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(QMPEnterCriticalRegion(nullptr, 1000), kMPInvalidID);
  EXPECT_EQ(QMPDeleteCriticalRegion(r), kMPInvalidID);
}

TEST(XThread, ASemaphoreCountsUpToItsMaximum) {
  tqSemaphore s(0, 2);
  s.release();
  s.release();
  s.release();  // past the maximum: lost
  EXPECT_EQ(s.count(), 2);
  EXPECT_TRUE(s.waitfor(10));
  EXPECT_TRUE(s.waitfor(10));
  EXPECT_FALSE(s.waitfor(10));
}

// The thread needs its own handle to halt itself, but only the creator learns it, so it spins
// until the test stores it in first. second is the stage reached: 1 before the halt, 2 after it.
int32_t halting(void* p) {
  auto* state = static_cast<std::pair<std::atomic<uint32_t>, std::atomic<int>>*>(p);
  while (state->first.load() == 0) std::this_thread::yield();
  state->second = 1;
  XThread_SuspendThread(state->first);  // halts until resumed
  state->second = 2;
  return 0;
}

TEST(XThread, AHaltedThreadRunsOnWhenResumedAndIsWaitedFor) {
  std::pair<std::atomic<uint32_t>, std::atomic<int>> state{0u, 0};
  const uint32_t h = XThread_CreateThread(halting, &state, 16 * 1024, nullptr);
  ASSERT_NE(h, 0u);
  state.first = h;
  while (state.second.load() == 0) std::this_thread::yield();
  // Stage 1 is set just before the suspend call, so seeing it does not prove the thread has halted
  // yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(state.second.load(), 1) << "halted";
  EXPECT_TRUE(XThread_ResumeThread(h));
  // state lives on this stack and the thread writes to it, so the thread must end before the test
  // returns.
  EXPECT_TRUE(XThread_WaitForCompletion(h));
  EXPECT_EQ(state.second.load(), 2);
  EXPECT_TRUE(XThread_DisposeThread(h));
  EXPECT_EQ(XThread_GetHandle(h), nullptr);
  EXPECT_FALSE(XThread_ResumeThread(h));
}

int32_t parked(void* p) {
  static_cast<tqSemaphore*>(p)->wait();
  return 0;
}

TEST(XThread, The257thThreadIsRefused) {
  // The maximum lies above the 256 slots because releases past it are lost, and each parked thread
  // needs one.
  tqSemaphore go(0, 1000);
  std::vector<uint32_t> made;
  const uint32_t before = XThread_HandleCount();
  // Handles already in use count too: with 1 taken, 255 threads fill the table.
  for (uint32_t i = before; i < kMaxThreadHandles; ++i) {
    const uint32_t h = XThread_CreateThread(parked, &go, 16 * 1024, nullptr);
    ASSERT_NE(h, 0u) << i;
    made.push_back(h);
  }
  EXPECT_EQ(XThread_CreateThread(parked, &go, 16 * 1024, nullptr), 0u);
  for (size_t i = 0; i < made.size(); ++i) go.release();
  for (uint32_t h : made) {
    EXPECT_TRUE(XThread_WaitForCompletion(h));
    XThread_DisposeThread(h);
  }
  EXPECT_EQ(XThread_HandleCount(), before);
}

TEST(XThread, StacksAreAtLeastWhatTheSystemNeeds) {
  EXPECT_GE(XThread_StackSize(8000), static_cast<size_t>(PTHREAD_STACK_MIN));
  EXPECT_GE(XThread_StackSize(8000), static_cast<size_t>(256 * 1024));
  // 8000 is no multiple of 4096, so small requests are raised to whole pages; 1 << 20 is 256 pages
  // and comes back unchanged.
  EXPECT_EQ(XThread_StackSize(8000) % 4096, 0u);
  EXPECT_EQ(XThread_StackSize(1 << 20), static_cast<size_t>(1 << 20));
}

}  // namespace
