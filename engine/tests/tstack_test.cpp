// Thread stacks: the pool, handing out work, turn-taking (only one stack
// runs at a time), continuous mode, asynchronous methods and their
// cancellation, the stack switch guard and the error report of a thread.

#include <gtest/gtest.h>

#include "engine/tests/flowfixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/workwind.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "platform/locale.h"
#include "platform/qfile.h"

namespace fs = std::filesystem;

namespace {

std::mutex gLogLock;
std::vector<std::string> gLog;
std::atomic<int> gInside{0};
std::atomic<int> gOverlap{0};

void log(const std::string& s) {
  std::lock_guard<std::mutex> lk(gLogLock);
  gLog.push_back(s);
}

// Marks a stretch of engine work: two stacks inside at once is an overlap.
struct inside {
  inside() {
    if (gInside.fetch_add(1) != 0) ++gOverlap;
  }
  ~inside() { --gInside; }
};

// A command that works in steps and offers its turn after each one.
struct stepper : tqcmd {
  stepper(std::string n, int steps, int* sum) : tqcmd(32), name(std::move(n)), steps(steps), sum(sum) {}
  void exec() override {
    auto* s = static_cast<tqcSstack*>(tqcSstack::getStackForCurrentThread());
    for (int i = 1; i <= steps; ++i) {
      {
        inside in;
        EXPECT_EQ(tqcSstack::getExecutingStack(), s) << "runs only while its stack executes";
        log(name + std::to_string(i));
        *sum += i;
      }
      if (i < steps) s->maybeYield(1);
    }
    delete this;
  }
  std::string name;
  int steps;
  int* sum;
};

// An asynchronous method that runs until it is asked to stop.
struct endless : tqcAsyncMethod {
  endless(tqappfile* app, int32_t id, std::atomic<int>* state) : tqcAsyncMethod(app, id), state(state) {}
  void work(tqcSstack* s) override {
    *state = 1;  // running
    while (!s->cancelAsync) std::this_thread::yield();
    *state = 2;  // saw the request
  }
  std::atomic<int>* state;
};

tqcmd* bottomof(tqcStack* s) {
  threadCritical crit;
  tqcmd* c = s->head;
  while (c && c->next) c = c->next;
  return c;
}

// Waits (outside the engine) until a condition read in the critical region holds.
template <typename F>
void waitfor(F cond) {
  for (;;) {
    {
      threadCritical crit;
      if (cond()) return;
    }
    std::this_thread::yield();
  }
}

// The region is one thread's at a time whatever its nesting: another thread
// gets it only when the holder has left every level, and a leave without
// holding it changes nothing.
// The thread layer's start records the thread that calls it as the main
// thread, and only that one.
TEST(ThreadLayer, InitialiseRecordsTheCallingThreadAsTheMainThread) {
  ASSERT_EQ(tqThread::initialise(), 0);
  EXPECT_TRUE(tqThread::inMainThread());
  bool there = true;
  std::thread([&] { there = tqThread::inMainThread(); }).join();
  EXPECT_FALSE(there);
  bool recorded = false;
  std::thread([&] { recorded = tqThread::initialise() == 0 && tqThread::inMainThread(); }).join();
  EXPECT_TRUE(recorded);
  EXPECT_FALSE(tqThread::inMainThread());
  tqThread::initialise();
}

TEST(CriticalRegion, NestedHoldsKeepOtherThreadsOut) {
  std::atomic<int> inside{0};
  std::atomic<bool> started{false};
  std::thread other;
  {
    threadCritical outer;
    {
      threadCritical inner;
      other = std::thread([&] {
        started = true;
        threadCritical crit;
        inside = 1;
        threadCritical again;  // nested on the other thread
        again.clear();
        crit.clear();
        inside = 2;
      });
      while (!started) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(inside.load(), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(inside.load(), 0);  // the outer level still holds it
  }
  other.join();
  EXPECT_EQ(inside.load(), 2);
  threadCritical notheld(0);
  notheld.clear();
  std::thread([&] {
    threadCritical crit;
    inside = 3;
  }).join();
  EXPECT_EQ(inside.load(), 3);
}

// Threads that take the region in turn, from a free region, nested, or
// waiting for it to be given back, are never inside it together, and every
// one of their changes is kept.
TEST(CriticalRegion, ThreadsTakingItInTurnAreNeverInsideTogether) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  long counted = 0;  // only changed inside the region
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round) {
        threadCritical crit;
        if (inside.fetch_add(1) != 0) ++overlaps;
        if ((round + i) % 3 == 0) {
          threadCritical nested;
          ++counted;
        } else {
          ++counted;
        }
        if (round % 512 == 0) std::this_thread::yield();  // others wait meanwhile
        inside.fetch_sub(1);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(counted, static_cast<long>(kThreads) * kRounds);
  EXPECT_EQ(tCriticalDepth, 0);
}

class ThreadStacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    made = mainStack == nullptr;
    stacksStart();
    folder = std::make_unique<enginetest::progfolder>("tstack");
    gLog.clear();
    gOverlap = 0;
    mainStack->makeCurrent(0);
    traceClear();
  }
  void TearDown() override {
    tqcTstack::destructStacks();
    mainStack->makeCurrent(0);
    mainStack->forceclear();
    folder.reset();
    if (made) stacksEnd();
  }
  void pool(int32_t n) {
    CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, n);
    ASSERT_EQ(tqcTstack::constructStacks(), 0);
  }
  std::vector<tqcTstack*> stacks() {
    std::vector<tqcTstack*> out;
    for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) out.push_back(t);
    return out;
  }
  bool made = false;
  std::unique_ptr<enginetest::progfolder> folder;
};

}  // namespace

TEST_F(ThreadStacks, ThePoolSizeAndTimeSliceComeFromTheStore) {
  struct row {
    int32_t configured;
    int32_t expect;
  };
  for (const row& r : {row{0, 5}, row{-4, 5}, row{2, 2}, row{7, 7}}) {
    CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, r.configured);
    ASSERT_EQ(tqcTstack::constructStacks(), 0);
    EXPECT_EQ(tqcTstack::poolsize(), r.expect) << "configured " << r.configured;
    EXPECT_EQ(tqcTstack::constructStacks(), 0) << "a second call keeps the pool";
    EXPECT_EQ(tqcTstack::poolsize(), r.expect);
    tqcTstack::destructStacks();
    EXPECT_EQ(tqcTstack::poolsize(), 0);
  }
  CFGsetConfigLong(cfgPrefs, cfgPrefTimeSlice, 45);
  pool(1);
  EXPECT_EQ(tqcTstack::mTimeSlice, 45);
}

TEST_F(ThreadStacks, WithoutAPoolWorkGoesToTheMainStackOnlyWhenAskedTo) {
  auto* a = new tqcmd(30);
  EXPECT_EQ(tqcTstack::threadedPush(a, 1, 0), nullptr);
  EXPECT_EQ(tqcTstack::threadedPush(a, 0, 1), nullptr);
  EXPECT_EQ(a->stack, nullptr) << "the caller keeps it";
  EXPECT_EQ(tqcTstack::threadedPush(a, 1, 1), mainStack);
  EXPECT_EQ(mainStack->head, a);
}

// A block on the windows' going reads the window list, which only the
// main thread touches: a method of a thread stack cannot push one (nor
// the command meant to run after it); the main stack's method can.
TEST_F(ThreadStacks, OnlyAMethodOfTheMainStackPushesABlockOnTheWindows) {
  pool(1);
  tqcTstack* thread = stacks().front();
  tqcSeqn onthread;
  onthread.stack = thread;
  EXPECT_EQ(onthread.pushblock(new tqcmd(30), 0), 25171);
  EXPECT_TRUE(thread->empty());
  onthread.stack = nullptr;

  tqcSeqn onmain;
  onmain.stack = mainStack;
  auto* after = new tqcmd(30);
  EXPECT_EQ(onmain.pushblock(after, 0), 0);
  ASSERT_EQ(mainStack->head, after);
  ASSERT_NE(after->next, nullptr);
  EXPECT_EQ(after->next->kind, kCmdBlock);
  EXPECT_EQ(static_cast<tqcBlock*>(after->next)->blockcd, kBlockWindowsGone);
  onmain.stack = nullptr;
}

TEST_F(ThreadStacks, WorkGoesToAnIdleStackElseTheLeastRecentlyUsed) {
  pool(3);
  auto all = stacks();
  std::vector<tqcmd*> made;
  // Idle stacks are taken in pool order.
  for (int i = 0; i < 3; ++i) {
    made.push_back(new tqcmd(30));
    EXPECT_EQ(tqcTstack::threadedPush(made.back(), 0, 0), all[i]);
  }
  // All busy: without anyStack the caller keeps the command.
  auto* kept = new tqcmd(30);
  EXPECT_EQ(tqcTstack::threadedPush(kept, 0, 1), nullptr);
  EXPECT_EQ(kept->stack, nullptr);
  // With anyStack the oldest lastUsed wins; on a tie the earlier stack.
  all[0]->lastUsed = 500;
  all[1]->lastUsed = 100;
  all[2]->lastUsed = 100;
  EXPECT_EQ(tqcTstack::threadedPush(kept, 1, 0), all[1]);
  EXPECT_EQ(bottomof(all[1]), kept);
  EXPECT_NE(all[1]->lastUsed, 100u);
}

TEST_F(ThreadStacks, OnlyOneStackRunsAtATimeAndTheyTakeTurns) {
  pool(3);
  auto all = stacks();
  int sums[3] = {0, 0, 0};
  const char* names[3] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(tqcTstack::threadedPush(new stepper(names[i], 3, &sums[i]), 0, 0), all[i]);
  tqcTstack::runStacks();
  // The first turn goes to the stack after the first one; each forced yield
  // passes the turn to the next ready stack of the pool.
  EXPECT_EQ(gLog, (std::vector<std::string>{"b1", "c1", "a1", "b2", "c2", "a2", "b3", "c3", "a3"}));
  EXPECT_EQ(gOverlap, 0);
  for (int s : sums) EXPECT_EQ(s, 6);
  for (tqcTstack* t : all) EXPECT_TRUE(t->empty());
  EXPECT_EQ(tqcSstack::getExecutingStack(), mainStack) << "the main stack has its turn back";
}

TEST_F(ThreadStacks, ManyRunsOfTurnTakingNeverOverlap) {
  pool(4);
  int sums[4] = {0, 0, 0, 0};
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 4; ++i) tqcTstack::threadedPush(new stepper("s" + std::to_string(i), 4, &sums[i]), 1, 0);
    tqcTstack::runStacks();
  }
  EXPECT_EQ(gOverlap, 0);
  for (int s : sums) EXPECT_EQ(s, 20 * 10);
  EXPECT_EQ(gLog.size(), 20u * 4 * 4);
}

TEST_F(ThreadStacks, AMainStackWithWorkTakesTheNextTurn) {
  pool(2);
  int sum = 0;
  tqcTstack::threadedPush(new stepper("a", 3, &sum), 0, 0);
  // The main stack has work: the thread stack gives it the turn at its
  // first yield.
  mainStack->ready = 1;
  tqcTstack::selectCurstack(1);
  waitfor([] { return tqcSstack::smExecutingStack == mainStack; });
  std::vector<std::string> seen;
  {
    std::lock_guard<std::mutex> lk(gLogLock);
    seen = gLog;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a1"}));
  tqcTstack::runStacks();
  EXPECT_EQ(gLog, (std::vector<std::string>{"a1", "a2", "a3"}));
  EXPECT_EQ(sum, 6);
}

TEST_F(ThreadStacks, ACriticalBlockOrATimeSliceNotYetOverKeepsTheTurn) {
  pool(2);
  struct probe : tqcmd {
    probe(uchar* r) : tqcmd(33), results(r) {}
    void exec() override {
      auto* s = tqcSstack::getStackForCurrentThread();
      s->gmvars->slicestart = TickCount();
      const uint32_t before = s->gmvars->slicestart;
      results[0] = s->maybeYield(0);  // within the slice
      results[1] = s->gmvars->slicestart == before;
      s->mayYield = 0;
      results[2] = s->maybeYield(1);  // inside a critical block
      results[3] = s->inCriticalBlock();
      s->mayYield = 1;
      // A method on the stack inside a critical block.
      auto* m = new tqcSeqn();
      m->critcount = 1;
      s->queue1(m, nullptr);
      results[5] = s->maybeYield(1);
      results[6] = s->inCriticalBlock();
      delete m;
      results[4] = tqcSstack::getExecutingStack() == s;
      delete this;
    }
    uchar* results;
  };
  uchar r[7] = {9, 9, 9, 9, 9, 9, 9};
  tqcTstack::threadedPush(new probe(r), 0, 0);
  int other = 0;
  tqcTstack::threadedPush(new stepper("x", 1, &other), 0, 0);
  tqcTstack::runStacks();
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 1) << "the slice was not restarted";
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(r[3], 1);
  EXPECT_EQ(r[4], 1) << "no turn was given away";
  EXPECT_EQ(r[5], 0);
  EXPECT_EQ(r[6], 1);
  EXPECT_EQ(other, 1);
}

TEST_F(ThreadStacks, ContinuousModeTakesAStackOutOfTheTurns) {
  pool(2);
  auto all = stacks();
  tqcTstack* t = all[0];
  t->setContinuousThread(1, 1);
  EXPECT_EQ(t->continuous, 1);
  EXPECT_EQ(t->ready, 0);
  t->queue1(new tqcmd(30), nullptr);  // ready again, but continuous
  int sum = 0;
  tqcTstack::threadedPush(new stepper("y", 2, &sum), 0, 0);
  tqcTstack::runStacks();
  EXPECT_EQ(sum, 3);
  EXPECT_FALSE(t->empty()) << "a continuous stack is never chosen";
  t->continuous = 0;
  t->setContinuousThread(0, 0);  // asking for off while off clears a request
  EXPECT_EQ(t->continuousRequested, 0);
  t->setContinuousThread(1, 0);
  EXPECT_EQ(t->continuousRequested, 1);
  EXPECT_EQ(t->continuous, 0);
  t->mayYield = 0;
  t->continuousRequested = 0;
  t->setContinuousThread(1, 0);
  EXPECT_EQ(t->continuousRequested, 0) << "not inside a critical block";
  t->mayYield = 1;
  tqcTstack::runStacks();
  EXPECT_TRUE(t->empty());
}

TEST_F(ThreadStacks, AsyncMethodsAreCountedCancelledAndWaitedFor) {
  pool(2);
  tqappfile app, other;
  std::atomic<int> state{0}, queuedState{0}, foreignState{0};
  auto* running = new endless(&app, 41, &state);
  auto* queued = new endless(&app, 42, &queuedState);
  auto* foreign = new endless(&other, 43, &foreignState);
  auto all = stacks();
  all[0]->queue1(running, nullptr);
  all[1]->queue1(new tqcmd(30), nullptr);  // keeps the second stack busy
  all[1]->queue1(queued, nullptr);
  all[1]->queue1(foreign, nullptr);
  EXPECT_EQ(tqcTstack::asyncMethodCount(), 3);
  EXPECT_EQ(tqcTstack::cancelAsyncMethod(41), 0) << "not running yet";

  // Nothing of this library runs: no wait.
  tqappfile none;
  tqcTstack::cancelAllAsyncMethods(&none);
  EXPECT_EQ(state, 0);

  // Start the first stack's method and wait until it runs.
  {
    threadCritical crit;
    all[1]->ready = 0;
    all[0]->makeCurrent(0);
  }
  while (state != 1) std::this_thread::yield();
  EXPECT_EQ(all[0]->currentAsyncId, 41);
  tqcTstack::cancelAllAsyncMethods(&app);
  EXPECT_EQ(state, 2) << "the running method saw the request and ended";
  EXPECT_EQ(all[0]->currentAsyncId, 0);
  EXPECT_EQ(all[0]->cancelAsync.load(), 0);
  EXPECT_EQ(queued->cancel, 1);
  EXPECT_EQ(foreign->cancel, 0);
  EXPECT_EQ(tqcSstack::getExecutingStack(), mainStack);
  EXPECT_FALSE(isworkwind());

  // The cancelled queued method is dropped without running; the other
  // library's runs (and is stopped by its id).
  {
    threadCritical crit;
    all[1]->ready = 1;
    all[1]->makeCurrent(0);
  }
  waitfor([&] { return all[1]->currentAsyncId == 43; });
  EXPECT_EQ(queuedState, 0);
  EXPECT_EQ(tqcTstack::cancelAsyncMethod(43), 1);
  waitfor([] { return tqcSstack::smExecutingStack == mainStack; });
  EXPECT_EQ(foreignState, 2);
  EXPECT_EQ(queuedState, 0);
  EXPECT_EQ(tqcTstack::asyncMethodCount(), 0);
}

TEST_F(ThreadStacks, TheMainStackWaitsInANestedLoopUntilAThreadStackLetsItGoOn) {
  pool(1);
  struct logged : tqcmd {
    logged(const char* n, bool opens) : tqcmd(34), name(n), opens(opens) {}
    void exec() override {
      log(name);
      if (opens) {
        {
          threadCritical crit;
          gDefaultDataFileOpened = 1;
        }
        tqcMstack::wakeup();
      }
      delete this;
    }
    const char* name;
    bool opens;
  };
  auto* target = new logged("target", false);
  mainStack->push(target);
  mainStack->push(new tqcBlock(kBlockDefaultData, 1));  // waits for the default data file
  ASSERT_NE(tqcTstack::threadedPush(new logged("thread opens the data file", true), 0, 0), nullptr);
  int32_t code = 0;
  str255 err;
  mainStack->exec1(target, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"thread opens the data file", "target"}));
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(eventloopDepth(), 0);
  EXPECT_EQ(code, 0);
  gDefaultDataFileOpened = 0;
}

TEST_F(ThreadStacks, SwitchStackActsOnAnotherStacksVariables) {
  pool(1);
  tqcTstack* t = stacks()[0];
  threadGMvars* mine = &threadGMvars::current();
  EXPECT_EQ(mine, mainStack->gmvars);
  {
    switchStack sw(t);
    EXPECT_EQ(sw.switched, 1);
    EXPECT_EQ(&threadGMvars::current(), t->gmvars);
    EXPECT_EQ(tqcSstack::getExecutingStack(), mainStack) << "the executing stack is not changed";
  }
  EXPECT_EQ(&threadGMvars::current(), mainStack->gmvars);
  switchStack own(mainStack);
  EXPECT_EQ(own.switched, 0);
}

TEST_F(ThreadStacks, AThreadStackErrorGoesToTheTraceLogAndIsNotShown) {
  pool(1);
  tqcTstack* t = stacks()[0];
  int32_t code = 108260;
  str255 err("bad value", kCsetNative);
  str255 target;
  t->errorTextTarget = &target;
  uchar report = 0;
  t->reportError(nullptr, code, err, report);
  t->errorTextTarget = nullptr;
  EXPECT_EQ(report, 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(err.len(), 0);
  EXPECT_EQ(std::string(target.view()), "bad value");
  auto lines = traceLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "error on a thread stack: bad value");
  EXPECT_EQ(lines[1], "");
}

TEST_F(ThreadStacks, StackEnumerationVisitsTheMainStackThenThePool) {
  pool(2);
  auto all = stacks();
  std::vector<tqcSstack*> seen;
  tqcSstack* s = nullptr;
  while (tqcSstack::next(1, s)) seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<tqcSstack*>{mainStack, all[0], all[1]}));
  seen.clear();
  s = nullptr;
  while (tqcSstack::next(0, s)) seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<tqcSstack*>{all[0], all[1]}));
  all[1]->gmvars->customcnt = 2;
  mainStack->gmvars->customcnt = 1;
  EXPECT_EQ(tqcSstack::customcnt(), 3);
  mainStack->gmvars->customcnt = 0;
  EXPECT_TRUE(all[0]->isThreaded());
  EXPECT_FALSE(mainStack->isThreaded());
}

// Methods written as lines run on two thread stacks. The main stack is kept
// ready, so that each stack gives the turn back to it after every line; the
// test then passes the turn to the other stack. The class variables after
// each turn show the lines of the two methods alternating, and the end
// values show both methods complete.
class ThreadMethods : public flowtest::FlowFixture {
 protected:
  void TearDown() override {
    tqcTstack::destructStacks();
    mainStack->makeCurrent(0);
    flowtest::FlowFixture::TearDown();
  }
};

TEST_F(ThreadMethods, TwoMethodsOnTwoStacksRunLineByLineInTurn) {
  using namespace flowtest;
  store(1, {calc("a", "1"), calc("a", "2"), calc("a", "3")});
  store(2, {calc("b", "10"), calc("b", "20"), calc("b", "30")});
  resetvars();
  CFGterminate();  // the defaults: five stacks
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  tqcTstack* first = tqcTstack::mFirst;
  tqcTstack* second = first->nextStack;
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), first);
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 2), 0, 0), second);

  std::vector<std::pair<double, double>> seen;
  for (int turn = 0; turn < 6; ++turn) {
    tqcTstack* t = turn % 2 == 0 ? first : second;
    {
      threadCritical crit;
      mainStack->ready = 1;
      t->makeCurrent(0);
    }
    waitfor([] { return tqcSstack::smExecutingStack == mainStack; });
    seen.emplace_back(num("a"), num("b"));
  }
  const std::vector<std::pair<double, double>> expect = {{1, 0}, {1, 10}, {2, 10}, {2, 20}, {3, 20}, {3, 30}};
  EXPECT_EQ(seen, expect);

  // Both methods end in their stacks' next turns.
  mainStack->ready = 0;
  tqcTstack::runStacks();
  EXPECT_TRUE(first->empty());
  EXPECT_TRUE(second->empty());
  EXPECT_EQ(num("a"), 3);
  EXPECT_EQ(num("b"), 30);
}

TEST_F(ThreadMethods, LongMethodsOnSeveralStacksAllComplete) {
  using namespace flowtest;
  // Each stack sets its own variable to 1, 2, ... 200, one line at a time;
  // the stacks take turns at their time slices.
  const char* vars[] = {"a", "b", "c", "d"};
  std::vector<std::string> numbers;
  for (int i = 1; i <= 200; ++i) numbers.push_back(std::to_string(i));
  for (short m = 0; m < 4; ++m) {
    method lines;
    for (const std::string& n : numbers) lines.push_back(calc(vars[m], n.c_str()));
    store(static_cast<short>(m + 1), lines);
  }
  resetvars();
  CFGterminate();
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  for (short m = 1; m <= 4; ++m) ASSERT_NE(tqcTstack::threadedPush(new tqcSeqn(ref, 0, m), 0, 0), nullptr);
  tqcTstack::runStacks();
  for (const char* v : vars) EXPECT_EQ(num(v), 200) << v;
  for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) EXPECT_TRUE(t->empty());
}

TEST_F(ThreadMethods, AnErrorOnAThreadStackGoesToTheTraceLogAndEndsTheMethod) {
  using namespace flowtest;
  store(1, {calc("a", "1"), list(RAISE, 62, "5000,'bad value'"), calc("c", "3")});
  resetvars();
  traceClear();
  CFGterminate();
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  tqcTstack* t = tqcTstack::mFirst;
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), t);
  tqcTstack::runStacks();
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(num("c"), 0) << "the method ended at the error";
  EXPECT_TRUE(t->empty());
  const auto lines = traceLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "error on a thread stack: bad value");
  EXPECT_EQ(lines[1].rfind("flow/0/1 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(mainStack->lastReported, 0) << "nothing is shown by the main stack";
}

// Methods on thread stacks call methods as those of the main stack do:
// two stacks taking turns each call a method a hundred times from a loop
// over a local variable of their own, and a callee's error on a third ends
// its caller there and goes to the trace log.
TEST_F(ThreadMethods, CallsOnThreadStacksTakeTurnsAndEndAtACalleesError) {
  using namespace flowtest;
  ASSERT_EQ(storetext(3, "return p+1", {{"p", kNumber, 1}}), "");
  ASSERT_EQ(storetext(1, "for k from 1 to 100 step 1\ncall 3 (a) into a\nend for", {{"k", kNumber, 0}}), "");
  ASSERT_EQ(storetext(2, "for k from 1 to 100 step 1\ncall 3 (b) into b\nend for", {{"k", kNumber, 0}}), "");
  ASSERT_EQ(storetext(5, "set d to 1\nraise error 5000,'bad value'\nset d to 2"), "");
  ASSERT_EQ(storetext(4, "call 5\nset c to 3"), "");
  resetvars();
  traceClear();
  CFGterminate();
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  tqcTstack* first = tqcTstack::mFirst;
  tqcTstack* second = first->nextStack;
  tqcTstack* third = second->nextStack;
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), first);
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 2), 0, 0), second);
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 4), 0, 0), third);
  tqcTstack::runStacks();
  EXPECT_EQ(num("a"), 100);
  EXPECT_EQ(num("b"), 100);
  EXPECT_EQ(num("d"), 1);
  EXPECT_EQ(num("c"), 0) << "the caller ended at its callee's error";
  for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) EXPECT_TRUE(t->empty());
  const auto lines = traceLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "error on a thread stack: bad value");
}

// One method run on four thread stacks at once, the turn passing after
// every line to a stack chosen at random: each run's call and do lines are
// still running (their callees' lines take turns) while the other runs read
// and fill what the same lines keep of their operands, places, targets and
// parameter lists. Every run keeps to its own locals and adds its own totals,
// whichever run filled what the lines keep.
TEST_F(ThreadMethods, OneMethodOnFourStacksKeepsEachRunsOwnValues) {
  using namespace flowtest;
  ASSERT_EQ(storetext(3, "set q to p+r*2\nreturn q", {{"p", kNumber, 1}, {"r", kNumber, 2}, {"q", kNumber, 0}}), "");
  ASSERT_EQ(storetext(4, "return p+r", {{"p", kNumber, 1}, {"r", kNumber, 2}}), "");
  name(4, "plus");
  ASSERT_EQ(storetext(1,
                      "set t to 0\nfor k from 1 to 60 step 1\ncall 3 (t,k) into t\ndo plus (u,k) into u\nend for\n"
                      "set a to a+t\nset b to b+u\nset c to c+1",
                      {{"k", kNumber, 0}, {"t", kNumber, 0}, {"u", kNumber, 0}}),
            "");
  std::mt19937 pick(20261228);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    resetvars();
    CFGterminate();
    ASSERT_EQ(tqcTstack::constructStacks(), 0);
    std::vector<tqcTstack*> stacks;
    for (tqcTstack* t = tqcTstack::mFirst; t && stacks.size() < 4; t = t->nextStack) stacks.push_back(t);
    ASSERT_EQ(stacks.size(), 4u);
    for (tqcTstack* t : stacks) ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), t);
    int turns = 0;
    for (;;) {
      std::vector<tqcTstack*> busy;
      {
        threadCritical crit;
        for (tqcTstack* t : stacks)
          if (!t->empty()) busy.push_back(t);
      }
      if (busy.empty() || ++turns > 20000) break;
      tqcTstack* t = busy[pick() % busy.size()];
      {
        threadCritical crit;
        mainStack->ready = 1;
        t->makeCurrent(0);
      }
      waitfor([] { return tqcSstack::smExecutingStack == mainStack; });
    }
    mainStack->ready = 0;
    EXPECT_LE(turns, 20000);
    EXPECT_EQ(num("c"), 4);
    // Each run: t = 2 * (1 + ... + 60) and u = 1 + ... + 60.
    EXPECT_EQ(num("a"), 4 * 2 * 1830);
    EXPECT_EQ(num("b"), 4 * 1830);
    tqcTstack::destructStacks();
  }
}

TEST_F(ThreadMethods, TheMainStackReportsAnErrorWithTheMethodsPath) {
  using namespace flowtest;
  store(1, {calc("a", "1"), list(RAISE, 62, "5000,'bad value'"), calc("c", "3")});
  instfmt view(ref);
  view.setsqnum(0, 1);
  ASSERT_EQ(view.setseqnname(str255("check", kCsetNative)), 0);
  resetvars();
  mainStack->push(new tqcSeqn(ref, 0, 1));
  ::testing::internal::CaptureStderr();
  mainStack->exec();
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(mainStack->lastReported, 5000);
  // The path, and the line that raised the error.
  EXPECT_EQ(std::string(mainStack->lastReportedText.view()), "error in method flow/check line 2//bad value");
  // The terminal breaks the line at "//" as a message box does.
  EXPECT_NE(shown.find("error 5000: error in method flow/check line 2\nbad value\n"), std::string::npos) << shown;
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(num("c"), 0);
  mainStack->lastReported = 0;
}

TEST_F(ThreadMethods, CancelClearsTheWholeStackAndEveryHandler) {
  using namespace flowtest;
  store(2, {bare(GOON)});
  store(1, {list(ADDHANDLER, 4, "2"), calc("a", "1"), bare(CANCEL), calc("a", "2")});
  resetvars();
  bool ran = false;
  struct below : tqcmd {
    explicit below(bool* r) : tqcmd(35), ran(r) {}
    void exec() override {
      *ran = true;
      delete this;
    }
    bool* ran;
  };
  mainStack->push(new below(&ran));
  mainStack->push(new tqcSeqn(ref, 0, 1));
  int32_t code = 0;
  str255 err;
  mainStack->exec1(nullptr, nullptr, code, err);
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_FALSE(ran) << "the command below is deleted, not run";
  EXPECT_EQ(mainStack->registeredHandlers->count(), 0);
  EXPECT_EQ(code, 0) << "a cancel is not an error";
}
