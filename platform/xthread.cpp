// The thread layer: semaphores, re-entrant regions, the thread manager and
// the table of thread handles.

#include "platform/xthread.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kWaitStepMs = 1000;
constexpr size_t kLeastStack = 256 * 1024;

// A broken invariant of a region: reported, not fatal.
void assertion(bool holds, int line, const char* condition) {
  if (!holds) std::fprintf(stderr, "xthread:%d: %s\n", line, condition);
}

std::mutex sTableLock;  // the handle-table region
std::array<ThreadHandle*, kMaxThreadHandles> sHandles{};
CriticalRegionStruct* sProgramRegion = nullptr;
bool sStarted = false;
pthread_t sMainThread = ::pthread_self();

void* threadmain(void* p) {
  auto* h = static_cast<ThreadHandle*>(p);
  h->entry(h->parameter);
  h->ended.release();
  return nullptr;
}

}  // namespace

// ===================================================================== semaphores

tqSemaphore::tqSemaphore(int32_t initial, int32_t maximum) : mCount(initial), mMax(maximum) {}

void tqSemaphore::wait() {
  while (!waitfor(kWaitStepMs)) {
  }
}

bool tqSemaphore::waitfor(int32_t timeoutMs) {
  std::unique_lock<std::mutex> lk(mLock);
  if (!mCond.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return mCount > 0; })) return false;
  --mCount;
  return true;
}

void tqSemaphore::release() {
  {
    std::lock_guard<std::mutex> g(mLock);
    if (mCount < mMax) ++mCount;
  }
  mCond.notify_one();
}

int32_t tqSemaphore::count() {
  std::lock_guard<std::mutex> g(mLock);
  return mCount;
}

// ===================================================================== regions

int32_t QMPCreateCriticalRegion(CriticalRegionStruct*& out) {
  out = new CriticalRegionStruct();
  return 0;
}

int32_t QMPEnterCriticalRegion(CriticalRegionStruct* r, int32_t timeoutMs) {
  if (!r) return kMPInvalidID;
  const pthread_t me = ::pthread_self();
  if (r->mOwned.load() && ::pthread_equal(r->mOwner.load(), me)) {
    ++r->mCount;
    return 0;
  }
  const int32_t step = timeoutMs > 0 ? timeoutMs : kWaitStepMs;
  while (!r->mSemaphore.waitfor(step)) {
  }
  assertion(!r->mOwned.load(), __LINE__, "criticalRegion->mOwner == NULL");
  assertion(r->mCount == 0, __LINE__, "criticalRegion->mCount == 0");
  r->mOwner = me;
  r->mOwned = true;
  r->mCount = 1;
  return 0;
}

int32_t QMPExitCriticalRegion(CriticalRegionStruct* r) {
  if (!r) return kMPInvalidID;
  assertion(r->mOwned.load() && ::pthread_equal(r->mOwner.load(), ::pthread_self()), __LINE__,
            "criticalRegion->mOwner == me");
  if (--r->mCount <= 0) {
    r->mCount = 0;
    r->mOwned = false;
    r->mOwner = pthread_t{};
    r->mSemaphore.release();
  }
  return 0;
}

int32_t QMPDeleteCriticalRegion(CriticalRegionStruct*& r) {
  if (!r) return kMPInvalidID;
  QMPEnterCriticalRegion(r, kWaitStepMs);
  delete r;
  r = nullptr;
  return 0;
}

// ===================================================================== the manager

bool StartOSXThreadManager() {
  if (QMPCreateCriticalRegion(sProgramRegion) != 0) {
    sStarted = false;
    return false;
  }
  XThread_InitHandles();
  sStarted = true;
  sMainThread = ::pthread_self();
  return true;
}

void StopOSXThreadManager() {
  sStarted = QMPDeleteCriticalRegion(sProgramRegion) != 0;
}

bool threadManagerStarted() { return sStarted; }
CriticalRegionStruct* programRegion() { return sProgramRegion; }
pthread_t mainThreadId() { return sMainThread; }
bool onMainThread() { return pthread_equal(::pthread_self(), sMainThread) != 0; }

// ===================================================================== handles

void XThread_InitHandles() {
  std::lock_guard<std::mutex> g(sTableLock);
}

void XThread_TermHandles() {
  std::lock_guard<std::mutex> g(sTableLock);
}

size_t XThread_StackSize(size_t size) {
  const long page = ::sysconf(_SC_PAGESIZE);
  const size_t p = page > 0 ? static_cast<size_t>(page) : 4096;
  // The thread's own storage of thread-local variables takes part of its
  // stack; the floor leaves room for it above the system's least.
  const size_t least = std::max<size_t>(static_cast<size_t>(PTHREAD_STACK_MIN), kLeastStack);
  size_t s = size < least ? least : size;
  return (s + p - 1) / p * p;
}

uint32_t XThread_AddHandle(ThreadHandle* h) {
  std::lock_guard<std::mutex> g(sTableLock);
  for (uint32_t i = 0; i < kMaxThreadHandles; ++i)
    if (!sHandles[i]) {
      sHandles[i] = h;
      return i + 1;
    }
  return 0;
}

ThreadHandle* XThread_GetHandle(uint32_t number) {
  std::lock_guard<std::mutex> g(sTableLock);
  return number >= 1 && number <= kMaxThreadHandles ? sHandles[number - 1] : nullptr;
}

ThreadHandle* XThread_FreeHandle(uint32_t number) {
  std::lock_guard<std::mutex> g(sTableLock);
  if (number < 1 || number > kMaxThreadHandles) return nullptr;
  ThreadHandle* h = sHandles[number - 1];
  sHandles[number - 1] = nullptr;
  return h;
}

uint32_t XThread_HandleCount() {
  std::lock_guard<std::mutex> g(sTableLock);
  uint32_t n = 0;
  for (ThreadHandle* h : sHandles) n += h ? 1 : 0;
  return n;
}

uint32_t XThread_CreateThread(int32_t (*entry)(void*), void* parameter, size_t stackSize, pthread_t* task) {
  auto* h = new ThreadHandle();
  h->entry = entry;
  h->parameter = parameter;
  // The slot is taken before the thread runs, so that a full table makes
  // no thread.
  const uint32_t number = XThread_AddHandle(h);
  if (number == 0) {
    delete h;
    return 0;
  }
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setstacksize(&attr, XThread_StackSize(stackSize));
  const int r = ::pthread_create(&h->task, &attr, threadmain, h);
  ::pthread_attr_destroy(&attr);
  if (r != 0) {
    XThread_FreeHandle(number);
    delete h;
    return 0;
  }
  if (task) *task = h->task;
  return number;
}

bool XThread_SuspendThread(uint32_t number) {
  ThreadHandle* h = XThread_GetHandle(number);
  if (!h) return false;
  h->suspend.wait();
  return true;
}

bool XThread_ResumeThread(uint32_t number) {
  ThreadHandle* h = XThread_GetHandle(number);
  if (!h) return false;
  h->suspend.release();
  return true;
}

bool XThread_WaitForCompletion(uint32_t number) {
  ThreadHandle* h = XThread_GetHandle(number);
  if (!h) return false;
  if (!h->joined) {
    h->ended.wait();
    ::pthread_join(h->task, nullptr);
    h->joined = true;
  }
  return true;
}

bool XThread_DisposeThread(uint32_t number) {
  ThreadHandle* h = XThread_FreeHandle(number);
  if (!h) return false;
  // A thread that may still run keeps its handle object (it touches it
  // once its entry returns): it is let go, not freed.
  if (h->joined)
    delete h;
  else
    ::pthread_detach(h->task);
  return true;
}
