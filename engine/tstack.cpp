// Thread stacks (tqcTstack) and their threads (tqThread): the turn's region
// threadCritical and switchStack, building and ending the pool, yielding and
// choosing the next stack, asynchronous methods, and the trace log.

#include "engine/tstack.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/classref.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/methodtrace.h"
#include "engine/notation/idesvc.h"
#include "engine/tqcseqn.h"
#include "platform/locale.h"
#include "platform/ostext.h"
#include "platform/xthread.h"

tqcTstack* tqcTstack::mFirst = nullptr;
tqcTstack* tqcTstack::mLast = nullptr;
int32_t tqcTstack::mTimeSlice = 20;
uint32_t tqcTstack::mLastSwitchTime = 0;
tqcTstack* tqcTstack::mLastSwitchStack = nullptr;
std::atomic<bool> tqcTstack::smServing{false};

constinit thread_local int tCriticalDepth = 0;
constinit std::atomic<bool> gCriticalTaken{false};
constinit std::atomic<int> gCriticalWaiters{0};

namespace {

constexpr int16_t kErrNoThread = 25172;
constexpr int32_t kResThreadError = 25170;
constexpr int32_t kResWaitAsync = 25279;

// The shared recursive critical region. Its owner may leave it completely
// (whatever its nesting) while it sleeps, and take it back at the same depth.
// A method call enters and leaves it several times, so its owner's nesting
// is kept by the owner's thread alone and taking a free region is one atomic
// exchange (inline, in threadCritical); only a thread that finds it held
// waits under the lock.
class critregion {
 public:
  void enter() {
    if (tCriticalDepth > 0) {
      ++tCriticalDepth;
      return;
    }
    if (!tryacquire()) {
      std::unique_lock<std::mutex> lk(mLock);
      gCriticalWaiters.fetch_add(1);
      while (!tryacquire()) mFree.wait_for(lk, std::chrono::milliseconds(1000));
      gCriticalWaiters.fetch_sub(1);
    }
    tCriticalDepth = 1;
  }
  // Leaves every level held by the calling thread; answers their number.
  int releaseall() {
    const int n = tCriticalDepth;
    if (n == 0) return 0;
    tCriticalDepth = 0;
    release();
    return n;
  }
  void reacquire(int n) {
    if (n <= 0) return;
    enter();
    tCriticalDepth = n;
  }
  // Wakes a waiter once the region is free.
  void wake() {
    { std::lock_guard<std::mutex> lk(mLock); }
    mFree.notify_one();
  }

 private:
  bool tryacquire() {
    bool free = false;
    return gCriticalTaken.compare_exchange_strong(free, true);
  }
  // A waiter counts itself before it tests the region, and the region is
  // freed before the count is read (both in the one order of sequentially
  // consistent operations): either the waiter's test finds it free or the
  // release sees the waiter and wakes it under the lock.
  void release() {
    gCriticalTaken.store(false);
    if (gCriticalWaiters.load() > 0) wake();
  }

  std::mutex mLock;
  std::condition_variable mFree;
};

// Never destroyed: method threads that still run while the process exits
// take it and leave it after the static objects have gone.
critregion& region() {
  static critregion* const r = new critregion;
  return *r;
}

int32_t slice() { return std::max<int32_t>(tqcTstack::mTimeSlice, 2); }

// Sleeps the calling stack's thread (out of the region) until the stack is
// the executing stack again or its thread is being stopped.
void waitturn(tqcSstack* self, bool (*stop)(tqcSstack*)) {
  while (tqcSstack::smExecutingStack != self && !stop(self)) {
    const int n = region().releaseall();
    self->haltThread(1);
    region().reacquire(n);
  }
}

bool tstackStopping(tqcSstack* s) {
  if (s == mainStack) return false;
  auto* t = static_cast<tqcTstack*>(s);
  return !t->thread || t->thread->stopping() || !tqcTstack::smServing;
}

bool isThreadStack(tqcSstack* s) {
  for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack)
    if (t == s) return true;
  return false;
}

std::mutex sTraceLock;
std::vector<traceline> tlist;

}  // namespace

// ===================================================================== threads

int32_t tqThread::entry(void* p) {
  auto* self = static_cast<tqThread*>(p);
  {
    std::unique_lock<std::mutex> lk(self->mLock);
    self->mId = std::this_thread::get_id();
    self->mIdSet = true;
    self->mWake.notify_all();
    self->mWake.wait(lk, [self] { return self->mGo || self->mStop.load(); });
  }
  if (!self->mStop) self->mStack->waitloop();
  return 0;
}

tqThread::tqThread(tqcTstack* stack, short& error) : mStack(stack) {
  error = 0;
  mHandle = XThread_CreateThread(&tqThread::entry, this, kStackBytes, nullptr);
  if (mHandle == 0) {
    error = kErrNoThread;
    return;
  }
  // The thread's identity is known before the stack is used.
  std::unique_lock<std::mutex> lk(mLock);
  mWake.wait(lk, [this] { return mIdSet; });
}

tqThread::~tqThread() {
  {
    std::lock_guard<std::mutex> lk(mLock);
    mStop = true;
    mResumed = true;
  }
  mWake.notify_all();
  if (mHandle) {
    XThread_WaitForCompletion(mHandle);
    XThread_DisposeThread(mHandle);
  }
}

void tqThread::start() {
  {
    std::lock_guard<std::mutex> lk(mLock);
    mGo = true;
  }
  mWake.notify_all();
}

void tqThread::haltThread(uchar wait) {
  std::unique_lock<std::mutex> lk(mLock);
  if (!wait) {
    mResumed = true;
    lk.unlock();
    mWake.notify_all();
    return;
  }
  while (!mResumed && !mStop) mWake.wait_for(lk, std::chrono::milliseconds(1000));
  mResumed = false;
}

void tqThread::yieldExecutingThread() { std::this_thread::yield(); }

namespace {
// Set on the main thread before any other thread starts, read by all.
std::atomic<std::thread::id> sMainThread;
}  // namespace

int16_t tqThread::initialise() {
  sMainThread.store(std::this_thread::get_id(), std::memory_order_release);
  if (!threadManagerStarted()) StartOSXThreadManager();
  return 0;
}

void tqThread::terminate() {}

bool tqThread::inMainThread() { return std::this_thread::get_id() == sMainThread.load(std::memory_order_acquire); }

void yieldExecutingThread() { tqThread::yieldExecutingThread(); }

// ===================================================================== critical region

void threadCritical::enterfirst() { region().enter(); }

void threadCritical::wakewaiter() { region().wake(); }

switchStack::switchStack(tqcSstack* stack) {
  if (stack && stack != tqcSstack::getStackForCurrentThread()) {
    saved = tqcSstack::tlsStack();
    stack->setTlsValues();
    switched = 1;
  }
}

switchStack::~switchStack() {
  if (switched) {
    if (saved)
      saved->setTlsValues();
    else
      tqcSstack::clearTlsValues();
  }
}

// ===================================================================== trace log

void traceAdd(const std::string& line) { traceAddClass(line, classref{}); }

namespace {

// Tells the open trace window about its new line. The window belongs to
// the main thread: a line added by a thread stack, or while the server's
// listener lets them run, reaches it through command 1922, which the main
// loop runs (queued once however many lines come before it runs).
void showtraceline(int32_t line) {
  threadCritical crit;
  if (!idetools().tracewindowopen()) return;
  if (tqcTstack::smServing.load(std::memory_order_relaxed) || !tqThread::inMainThread()) {
    if (gstack && !gstack->containsGnum(kGnumTraceRenew)) gstack->push(new tqcGnum(kGnumTraceRenew));
  } else {
    idetools().tracewindowshow(line);
  }
}

}  // namespace

namespace {
// Appends a line (the caller holds sTraceLock), first dropping the oldest
// ones beyond the most the log keeps: the new line's number.
int32_t addtraceline(const traceline& row) {
  const int32_t most = qdebugger::traceLogMaximum();
  if (most > 0 && tlist.size() >= static_cast<size_t>(most)) {
    const auto drop = static_cast<std::ptrdiff_t>(tlist.size() - static_cast<size_t>(most) + 1);
    tlist.erase(tlist.begin(), tlist.begin() + drop);
  }
  tlist.push_back(row);
  return static_cast<int32_t>(tlist.size());
}
}  // namespace

std::atomic<bool> istracelist{true};

void inittracelist() { istracelist = true; }

void traceAddRow(const traceline& row) {
  if (!istracelist.load(std::memory_order_relaxed)) return;
  int32_t number = 0;
  {
    std::lock_guard<std::mutex> lk(sTraceLock);
    number = addtraceline(row);
  }
  showtraceline(number);
}

void traceAddClass(const std::string& line, const classref& cls) {
  traceline row;
  row.first = line;
  row.cls = cls;
  traceAddRow(row);
}

std::vector<traceline> traceRows() {
  std::lock_guard<std::mutex> lk(sTraceLock);
  return tlist;
}

classref traceClass(size_t line) {
  std::lock_guard<std::mutex> lk(sTraceLock);
  return line < tlist.size() ? tlist[line].cls : classref{};
}

std::vector<std::string> traceLines() {
  std::lock_guard<std::mutex> lk(sTraceLock);
  std::vector<std::string> out;
  out.reserve(tlist.size());
  for (const traceline& l : tlist) out.push_back(l.second.empty() ? l.first : l.first + "  " + l.second);
  return out;
}

void traceClear() {
  std::lock_guard<std::mutex> lk(sTraceLock);
  tlist.clear();
}

namespace {
std::string sLastMessage;  // the last text of mpmt_addtracestr (under sTraceLock)
}  // namespace

void mpmt_addtracestr(const char* text, int32_t a, int32_t b, int32_t c, int32_t d, uchar show) {
  if (!istracelist.load(std::memory_order_relaxed)) return;
  std::string t = text ? text : "";
  for (int32_t n : {a, b, c, d}) {
    const size_t at = t.find('$');
    if (at == std::string::npos) break;
    t.replace(at, 1, std::to_string(n));
  }
  traceline row;
  row.second = t;
  int32_t number = 0;
  {
    std::lock_guard<std::mutex> lk(sTraceLock);
    if (t == sLastMessage) return;
    sLastMessage = t;
    number = addtraceline(row);
  }
  if (show) showtraceline(number);
}

namespace {
constexpr int32_t kCfgTraceMaximum = 1001;
constexpr int32_t kCfgTraceDiagnostics = 1002;
constexpr int32_t kDefaultTraceMaximum = 200;
// Written at start-up, read by the stacks that send messages.
std::atomic<bool> smLogDiagnosticMessages{false};
std::atomic<int32_t> sTraceMaximum{kDefaultTraceMaximum};
}  // namespace

void qdebugger::initTraceLog() {
  int32_t on = 0;
  CFGgetConfigLong(cfgDebuggerOptions, kCfgTraceDiagnostics, on, 0);
  smLogDiagnosticMessages.store(on != 0, std::memory_order_relaxed);
  int32_t most = kDefaultTraceMaximum;
  CFGgetConfigLong(cfgDebuggerOptions, kCfgTraceMaximum, most, kDefaultTraceMaximum);
  sTraceMaximum.store(most, std::memory_order_relaxed);
}

bool qdebugger::logsDiagnosticMessages() { return smLogDiagnosticMessages.load(std::memory_order_relaxed); }

void qdebugger::setDiagnosticMessages(bool on) { smLogDiagnosticMessages.store(on, std::memory_order_relaxed); }

int32_t qdebugger::traceLogMaximum() { return sTraceMaximum.load(std::memory_order_relaxed); }

void qdebugger::setTraceLogMaximum(int32_t most) { sTraceMaximum.store(most, std::memory_order_relaxed); }

// ===================================================================== thread stacks

tqcTstack::tqcTstack(short& error) {
  error = 0;
  {
    threadCritical crit;
    previous = mLast;
    if (mLast)
      mLast->nextStack = this;
    else
      mFirst = this;
    mLast = this;
  }
  thread = new tqThread(this, error);
  if (error) {
    delete thread;
    thread = nullptr;
    return;
  }
  thread->start();
}

tqcTstack::~tqcTstack() {
  {
    threadCritical crit;
    if (smExecutingStack == this && mainStack) mainStack->makeCurrent(0);
    if (mLastSwitchStack == this) mLastSwitchStack = nullptr;
  }
  delete thread;  // stops it: resumed when asleep, then awaited
  thread = nullptr;
  threadCritical crit;
  if (previous)
    previous->nextStack = nextStack;
  else if (mFirst == this)
    mFirst = nextStack;
  if (nextStack)
    nextStack->previous = previous;
  else if (mLast == this)
    mLast = previous;
  nextStack = previous = nullptr;
}

bool tqcTstack::shouldStop() { return tstackStopping(this); }

int32_t tqcTstack::poolsize() {
  threadCritical crit;
  int32_t n = 0;
  for (tqcTstack* t = mFirst; t; t = t->nextStack) ++n;
  return n;
}

int16_t tqcTstack::constructStacks() {
  {
    threadCritical crit;
    if (mFirst) return 0;
  }
  int32_t n = 5, ticks = 20;
  CFGgetConfigLong(cfgPrefs, cfgPrefThreadStacks, n, 5);
  if (n <= 0) n = 5;
  CFGgetConfigLong(cfgPrefs, cfgPrefTimeSlice, ticks, 20);
  mTimeSlice = ticks;
  smServing = true;
  for (int32_t i = 0; i < n; ++i) {
    short err = 0;
    auto* t = new tqcTstack(err);
    if (err) {
      delete t;
      destructStacks();
      return err;
    }
  }
  return 0;
}

void tqcTstack::destructStacks() {
  smServing = false;
  for (;;) {
    tqcTstack* t;
    {
      threadCritical crit;
      t = mFirst;
    }
    if (!t) break;
    delete t;
  }
  mLastSwitchStack = nullptr;
}

void tqcTstack::waitloop() {
  setTlsValues();
  while (!tstackStopping(this)) {
    if (getExecutingStack() == this) {
      if (canexec()) exec();
      maybeYield(1);
      threadCritical crit;
      if (smExecutingStack == this && (empty() || !canexec()) && mainStack) mainStack->makeCurrent(0);
    } else {
      haltThread(1);
    }
    if (getExecutingStack() != this) yieldExecutingThread();
  }
  clearTlsValues();
}

void tqcTstack::exec() {
  gmvars->flag = 0;
  int32_t errcode = 0;
  str255 errtext;
  exec1(nullptr, nullptr, errcode, errtext);
  // A command the server queue pushed after the run emptied the stack (it
  // takes empty stacks) keeps the stack ready: it runs at the next turn.
  canexec();
  // The server's queue sets the stack's flags under the region when it
  // pushes onto an empty stack.
  threadCritical crit;
  gmvars->clearpfu();
}

void tqcTstack::haltThread(uchar wait) {
  if (thread) thread->haltThread(wait);
}

uchar tqcTstack::maybeYield(uchar force) {
  const uint32_t now = TickCount();
  if (!force) {
    threadCritical crit;
    if (!(mainStack && mainStack->ready) && now - gmvars->slicestart < static_cast<uint32_t>(slice())) return 0;
  }
  gmvars->slicestart = now;
  threadCritical crit;
  if (smExecutingStack != this || !mayYield) return 0;
  if (inCriticalBlock()) return 0;
  tqcSstack* chosen = nullptr;
  if (mainStack && mainStack->ready) {
    chosen = mainStack;
  } else {
    if (!mFirst || (!force && now - mLastSwitchTime < static_cast<uint32_t>(slice()))) {
      crit.clear();
      yieldExecutingThread();
      return 0;
    }
    for (tqcTstack* t = nextStack ? nextStack : mFirst; t != this; t = t->nextStack ? t->nextStack : mFirst)
      if (t->ready && !t->continuous) {
        chosen = t;
        break;
      }
    if (!chosen) {
      crit.clear();
      yieldExecutingThread();
      return 0;
    }
  }
  mLastSwitchTime = now;
  if (chosen != mainStack) mLastSwitchStack = static_cast<tqcTstack*>(chosen);
  chosen->makeCurrent(0);
  waitturn(this, tstackStopping);
  return 1;
}

void tqcTstack::setContinuousThread(uchar on, uchar immediate) {
  threadCritical crit;
  if (!on) {
    if (continuous) {
      continuous = 0;
      ready = 1;
      waitturn(this, tstackStopping);
    } else {
      continuousRequested = 0;
    }
    return;
  }
  if (immediate) {
    continuous = 1;
    ready = 0;
    continuousRequested = 0;
  } else if (mayYield && !inCriticalBlock()) {
    continuousRequested = 1;
  }
}

void tqcTstack::checkCanBeContinuous() {
  threadCritical crit;
  tqcSstack* e = smExecutingStack;
  if (!e || !isThreadStack(e)) return;
  auto* t = static_cast<tqcTstack*>(e);
  if (!t->continuousRequested) return;
  const uint32_t now = TickCount();
  if (now - mLastSwitchTime >= static_cast<uint32_t>(slice()) || now < mLastSwitchTime) {
    t->continuous = 1;
    t->ready = 0;
    t->continuousRequested = 0;
    selectCurstack(0);
  }
}

tqcSstack* tqcTstack::threadedPush(tqcmd* cmd, uchar anyStack, uchar mainIfNone) {
  threadCritical crit;
  if (!mFirst) {
    if (anyStack && mainIfNone && mainStack) {
      mainStack->push(cmd);
      return mainStack;
    }
    return nullptr;
  }
  tqcTstack* chosen = nullptr;
  tqcTstack* lru = mFirst;
  for (tqcTstack* t = mFirst; t; t = t->nextStack) {
    if (t->empty()) {
      chosen = t;
      break;
    }
    if (anyStack && t->lastUsed < lru->lastUsed) lru = t;
  }
  if (!chosen && anyStack) chosen = lru;
  if (!chosen) return nullptr;
  chosen->lastUsed = TickCount();
  chosen->queue1(cmd, nullptr);
  return chosen;
}

void tqcTstack::selectCurstack(uchar force) {
  threadCritical crit;
  // Remote task instances waiting to be closed are handed out here once the
  // task layer keeps its time-out queue.
  if (!mFirst) return;
  tqcSstack* e = smExecutingStack;
  if (!force && e && e->ready) return;
  tqcTstack* start = mLastSwitchStack ? mLastSwitchStack->nextStack : mFirst->nextStack;
  if (!start) start = mFirst;
  tqcTstack* t = start;
  do {
    if (t->ready && !t->continuous) {
      mLastSwitchTime = TickCount();
      mLastSwitchStack = t;
      t->makeCurrent(0);
      return;
    }
    t = t->nextStack ? t->nextStack : mFirst;
  } while (t != start);
}

void tqcTstack::runStacks() {
  if (!mainStack) return;
  uchar saved;
  {
    threadCritical crit;
    saved = mainStack->ready;
  }
  for (;;) {
    {
      threadCritical crit;
      mainStack->ready = 0;
      if (smExecutingStack == mainStack) selectCurstack(0);
      bool busy = smExecutingStack != mainStack && isThreadStack(smExecutingStack) &&
                  !static_cast<tqcTstack*>(smExecutingStack)->continuous;
      for (tqcTstack* t = mFirst; t && !busy; t = t->nextStack)
        if (t->ready && !t->continuous) busy = true;
      if (!busy) break;
    }
    // Sleep until a thread stack hands the turn back (or a short while).
    mainStack->haltThread(1);
  }
  threadCritical crit;
  mainStack->ready = saved;
}

uchar tqcTstack::cancelAsyncMethod(int32_t id) {
  threadCritical crit;
  for (tqcTstack* t = mFirst; t; t = t->nextStack)
    if (t->currentAsyncId == id) {
      t->cancelAsync = 1;
      return 1;
    }
  if (mainStack && mainStack->currentAsyncId == id) {
    mainStack->cancelAsync = 1;
    return 1;
  }
  return 0;
}

void tqcTstack::cancelAllAsyncMethods(tqappfile* app) {
  threadCritical crit;
  tqcSstack* self = getStackForCurrentThread();
  bool shown = false;
  uint32_t lastAdvance = 0;
  for (tqcTstack* t = mFirst; t; t = t->nextStack) {
    for (tqcmd* c = t->head; c; c = c->next)
      if (c->kind == kCmdAsyncMethod && static_cast<tqcAsyncMethod*>(c)->app == app)
        static_cast<tqcAsyncMethod*>(c)->cancel = 1;
    const int32_t id = t->currentAsyncId;
    if (id == 0) continue;
    bool running = false;
    for (tqcmd* c = t->head; c; c = c->next)
      if (c->kind == kCmdAsyncMethod && static_cast<tqcAsyncMethod*>(c)->id == id &&
          static_cast<tqcAsyncMethod*>(c)->app == app)
        running = true;
    if (!running) continue;
    t->cancelAsync = 1;
    while (t->currentAsyncId == id) {
      crit.clear();
      if (self == mainStack) {
        const uint32_t now = TickCount();
        if (!shown) {
          workwind(nullptr, 0, 0, kResWaitAsync, nullptr, 0, 0, nullptr);
          shown = true;
          lastAdvance = now;
        } else if (now - lastAdvance > 60) {
          workinc(1, 0, 0);
          lastAdvance = now;
        }
      }
      {
        threadCritical inner;
        if (self) self->ready = 0;
        selectCurstack(0);
      }
      if (self == mainStack)
        self->haltThread(1);
      else
        yieldExecutingThread();
      crit.set();
    }
    t->cancelAsync = 0;
    if (self) {
      self->ready = 1;
      if (self == mainStack) {
        while (smExecutingStack != self) {
          crit.clear();
          self->haltThread(1);
          crit.set();
        }
      } else {
        waitturn(self, tstackStopping);
      }
    }
  }
  crit.clear();
  if (shown) workclose();
}

int32_t tqcTstack::asyncMethodCount() {
  threadCritical crit;
  int32_t n = 0;
  for (tqcTstack* t = mFirst; t; t = t->nextStack)
    for (tqcmd* c = t->head; c; c = c->next)
      if (c->kind == kCmdAsyncMethod) ++n;
  return n;
}

void traceMethodError(const strxxx& errtext, const classref* cls, short owner, short method, int32_t line) {
  str255 head;
  rstr(kResThreadError, head);
  traceAdd(std::string(head.view()) + ": " + std::string(errtext.view()));
  if (cls != nullptr) {
    str255 clsname, name;
    const classref ref(*cls);
    instfmt::getclassname(ref, clsname);
    instfmt view(ref);
    view.getseqnname(owner, method, name);
    traceAdd(std::string(clsname.view()) + "/" + std::to_string(owner) + "/" + std::to_string(method) + " " +
             std::string(name.view()) + " line " + std::to_string(line));
  }
  traceAdd("");
}

void tqcTstack::reportError(tqcSeqn* seqn, int32_t& errcode, strxxx& errtext, uchar& report) {
  threadCritical crit;
  // An error with no text is logged by its code, as the main stack shows it.
  if (errtext.empty() && errcode != 0) errortext(errcode, errtext);
  if (errorTextTarget) errorTextTarget->assign(errtext);
  traceMethodError(errtext, seqn ? &seqn->cref : nullptr, seqn ? seqn->owner : 0, seqn ? seqn->method : 0,
                   seqn && seqn->lineno > 0 ? seqn->lineno - 1 : 0);
  // The trace log window is opened by the main thread once command numbers
  // and windows exist; the lines are kept meanwhile.
  report = 1;
  errcode = 0;
  errtext.set("", kCsetNative);
}

// ===================================================================== async methods

int32_t tqcAsyncMethod::smNextAsyncCallId = 1;

tqcAsyncMethod::tqcAsyncMethod(tqappfile* a, int32_t i) : tqcmd(kCmdAsyncMethod), app(a), id(i) {}

void tqcAsyncMethod::exec() {
  auto* s = static_cast<tqcSstack*>(stack);
  if (cancel || !s || s->kind != kCmdMstack) {
    delete this;
    return;
  }
  {
    threadCritical crit;
    s->currentAsyncId = id;
  }
  work(s);
  {
    threadCritical crit;
    s->currentAsyncId = 0;
  }
  delete this;
}

// ===================================================================== the async service

bool asyncmethodservice::available() { return false; }

tqcAsyncMethod* asyncmethodservice::make(const locptype&, const classref&, short, uchar*, int32_t, int16_t& err) {
  err = 0;
  return nullptr;
}

namespace {
asyncmethodservice sNoAsync;
std::atomic<asyncmethodservice*> sAsync{&sNoAsync};
}  // namespace

asyncmethodservice* setasyncmethodservice(asyncmethodservice* service) {
  asyncmethodservice* was = sAsync.exchange(service ? service : &sNoAsync);
  return was == &sNoAsync ? nullptr : was;
}

asyncmethodservice& asyncmethods() { return *sAsync.load(); }
