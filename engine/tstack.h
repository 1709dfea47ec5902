#pragma once
// Thread stacks: for the multi-threaded server the runtime keeps a pool of
// method stacks that each run on a thread of their own. The threads take
// turns: only the executing stack runs engine code; the others sleep on
// their thread's semaphore until they are made current. Turns change at
// time-slice boundaries, when a stack runs out of work, when the main stack
// has work, and around long operations that do not touch the engine
// (continuous mode).
//
// One shared recursive critical region (threadCritical) guards the stack
// lists, the executing-stack global, the pool and the handler lists.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/debugger.h"

#include "core/iface/classref.h"
#include "engine/stacks.h"
#include "platform/types.h"

class tqcTstack;
class tqappfile;

// A thread of a thread stack, with the semaphore it sleeps on. It is made
// through the thread layer's handle table (platform/xthread.h), which holds
// every thread the program makes.
class tqThread {
 public:
  // The stack a method-execution thread gets: the interpreter nests a few
  // frames per method call, so it is the size the main thread has.
  static constexpr size_t kStackBytes = 8 * 1024 * 1024;
  // Creates the thread, which runs the stack's wait loop; error 25172 when
  // it cannot be created (also when the handle table is full).
  tqThread(tqcTstack* stack, short& error);
  // Sets the stop flag, resumes the thread and waits for its end.
  ~tqThread();
  tqThread(const tqThread&) = delete;
  tqThread& operator=(const tqThread&) = delete;

  // Lets the thread run its stack's wait loop (after the stack has it).
  void start();
  // wait 1: sleep until resumed (or stopped); 0: resume.
  void haltThread(uchar wait);
  bool stopping() const { return mStop; }
  std::thread::id taskid() const { return mId; }

  static void yieldExecutingThread();

  // The thread layer's start at program start-up: records the calling
  // thread as the main thread (the thread of the event loop and of the main
  // method stack). Answers 0: nothing here can fail.
  static int16_t initialise();
  // The end of the thread layer: nothing is left to release.
  static void terminate();
  // Whether the calling thread is the one initialise recorded.
  static bool inMainThread();

 private:
  static int32_t entry(void* self);
  tqcTstack* mStack = nullptr;
  uint32_t mHandle = 0;  // the thread's handle number; 0 when none was made
  bool mIdSet = false;
  std::thread::id mId;
  std::mutex mLock;
  std::condition_variable mWake;
  bool mResumed = false;
  bool mGo = false;
  std::atomic<bool> mStop{false};
};

// Gives up the processor.
void yieldExecutingThread();

// The trace log of the debugger: one program-wide list of lines any
// thread may append to, each with two texts and, where it names one, a
// method point, a field reference or a class (the trace window goes to
// them), and a diagnostic mark. It keeps at most its maximum line count
// (qdebugger::traceLogMaximum; 0 or less keeps every line), dropping its
// oldest lines to make room.
struct traceline {
  std::string first, second;
  seqpt point;
  uchar haspoint = 0;
  fldfnxn ref;
  uchar hasref = 0;
  classref cls;
  uchar diagnostic = 0;
};
void traceAddRow(const traceline& row);
std::vector<traceline> traceRows();
// A line of one text (column 1).
void traceAdd(const std::string& line);
// A line naming a class (the debugger opens the class from it).
void traceAddClass(const std::string& line, const classref& cls);
// The class line n names (no library: none).
classref traceClass(size_t line);
// Each line's texts: the first, then two blanks and the second when there
// is one.
std::vector<std::string> traceLines();
void traceClear();
// A message of the program's own (web server, components): the first four
// "$" of text get the four numbers in turn; a message equal to the last
// one sent so is dropped; the trace window is told only with show.
void mpmt_addtracestr(const char* text, int32_t a, int32_t b, int32_t c, int32_t d, uchar show);

// The levels of the shared critical region the calling thread holds (kept
// by the region, engine/tstack.cpp).
extern constinit thread_local int tCriticalDepth;
// The region's own state (kept by engine/tstack.cpp): whether a thread holds
// it, and how many threads wait for it.
extern std::atomic<bool> gCriticalTaken;
extern std::atomic<int> gCriticalWaiters;

// A guard of the shared recursive critical region. A method call enters it
// again and again: a nested level is only counted, and taking a free region
// or giving it back where nobody waits is one atomic operation, inline; the
// waits and the wake-ups are the region's.
class threadCritical {
 public:
  threadCritical() { set(); }                               // enters
  explicit threadCritical(uchar on) {                       // enters only when on
    if (on) set();
  }
  ~threadCritical() { clear(); }                            // leaves when held
  threadCritical(const threadCritical&) = delete;
  threadCritical& operator=(const threadCritical&) = delete;

  // Enters when not active.
  void set() {
    if (active) return;
    if (tCriticalDepth > 0) {
      ++tCriticalDepth;
    } else {
      bool free = false;
      if (!gCriticalTaken.compare_exchange_strong(free, true)) enterfirst();
      tCriticalDepth = 1;
    }
    active = 1;
    held = 1;
  }
  // Leaves when active.
  void clear() {
    if (!active) return;
    if (held) {
      if (tCriticalDepth > 1) {
        --tCriticalDepth;
      } else if (tCriticalDepth == 1) {
        // Freed before the waiters are counted (see critregion::release).
        tCriticalDepth = 0;
        gCriticalTaken.store(false);
        if (gCriticalWaiters.load() > 0) wakewaiter();
      }
    }
    active = 0;
    held = 0;
  }

  uchar active = 0;
  uchar held = 0;

 private:
  // Waits for the region, which another thread holds.
  static void enterfirst();
  // Wakes a thread that waits for the region, which was just freed.
  static void wakewaiter();
};

// Acts on another stack's variables for the guard's lifetime: stores that
// stack's values in the calling thread's task storage (inside the critical
// region) and puts the thread's own back at the end. It does not change the
// executing stack.
class switchStack {
 public:
  explicit switchStack(tqcSstack* stack);
  ~switchStack();
  switchStack(const switchStack&) = delete;
  switchStack& operator=(const switchStack&) = delete;

  threadCritical crit;
  tqcSstack* saved = nullptr;
  uchar switched = 0;
};

class tqcTstack : public tqcSstack {
 public:
  // A method stack appended to the pool; its thread starts at once.
  explicit tqcTstack(short& error);
  ~tqcTstack() override;

  void exec() override;
  uchar maybeYield(uchar force) override;
  void haltThread(uchar wait) override;
  void setContinuousThread(uchar on, uchar immediate) override;
  void reportError(tqcSeqn* seqn, int32_t& errcode, strxxx& errtext, uchar& report) override;
  uchar serverStack() override { return 1; }

  // Creates the pool (size from configuration key 1019, time slice from
  // 1023); 0, or 25172 when a thread cannot be created (no pool is left).
  static int16_t constructStacks();
  static void destructStacks();
  // Hands a command to an idle stack (or, with anyStack, the least
  // recently used busy one); without a pool, with anyStack and mainIfNone,
  // to the main stack. Answers the stack, or null (the caller keeps cmd).
  static tqcSstack* threadedPush(tqcmd* cmd, uchar anyStack, uchar mainIfNone);
  static void selectCurstack(uchar force);
  static void runStacks();
  static void checkCanBeContinuous();
  static uchar cancelAsyncMethod(int32_t id);
  static void cancelAllAsyncMethods(tqappfile* app);
  static int32_t asyncMethodCount();
  // The number of stacks in the pool.
  static int32_t poolsize();

  // The thread body.
  void waitloop();

 protected:
  bool shouldStop() override;

 public:
  tqThread* thread = nullptr;
  tqcTstack* nextStack = nullptr;
  tqcTstack* previous = nullptr;
  uchar continuous = 0;
  uchar continuousRequested = 0;
  uint32_t lastUsed = 0;

  // The list of thread stacks, oldest first: read and written inside the
  // critical region (threadCritical) only.
  static tqcTstack* mFirst;
  static tqcTstack* mLast;
  // Written by constructStacks before the pool's threads start; read-only
  // while they run.
  static int32_t mTimeSlice;
  static uint32_t mLastSwitchTime;
  static tqcTstack* mLastSwitchStack;
  // Set while the thread stacks may run (the server's listener exists);
  // the wait loops end when it is cleared.
  static std::atomic<bool> smServing;
};

// An asynchronous method call: run by a thread stack; its identifier lets
// it be cancelled while it runs. It takes itself off its stack when it
// runs; work() is the method's run, which the task layer supplies.
class tqcAsyncMethod : public tqcmd {
 public:
  tqcAsyncMethod(tqappfile* app, int32_t id);

  void exec() override;

  tqappfile* app;
  int32_t id;
  uchar cancel = 0;  // cancelled before it ran
  // The identifier the next call gets (taken inside the critical region).
  static int32_t smNextAsyncCallId;

 protected:
  // The method's run (supplied by the task layer); it tests the stack's
  // cancelAsync flag between its steps.
  virtual void work(tqcSstack* stack) = 0;
};

// What the asynchronous call (command 1846) asks of the remote task layer,
// which installs it: whether the web server's method threads can take
// calls, and the command for one call of a method of a remote task class
// with the call's parameters (evaluated at loc). The built-in one takes no
// call.
class asyncmethodservice {
 public:
  virtual ~asyncmethodservice() = default;
  virtual bool available();
  // Null with err set when the command cannot be made.
  virtual tqcAsyncMethod* make(const locptype& loc, const classref& cls, short method, uchar* parms, int32_t parmlen,
                               int16_t& err);
};
// Installs the service (null: the built-in one); answers the previous one.
asyncmethodservice* setasyncmethodservice(asyncmethodservice* service);
asyncmethodservice& asyncmethods();
