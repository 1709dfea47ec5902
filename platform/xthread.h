#pragma once
// The thread layer under every thread the program makes besides the main
// thread: re-entrant critical regions, counting semaphores, and the table of
// thread handles (256 slots) through which a thread is made, suspends
// itself, is resumed and is waited for. Over POSIX threads; it needs
// nothing above the platform layer.
//
// Every wait here repeats a one-second wait until it succeeds. A region
// whose bookkeeping is found broken (an owner or a count left on a free
// region, a leave by a thread that does not own it) is reported on the
// standard error as "xthread:LINE: CONDITION" and execution goes on.
//
// Stack sizes: the sizes callers ask for are raised to what the system
// needs at least (PTHREAD_STACK_MIN, in whole pages).

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

// The result of an operation on a region that does not exist.
inline constexpr int32_t kMPInvalidID = -29299;
inline constexpr uint32_t kMaxThreadHandles = 256;

class tqSemaphore {
 public:
  tqSemaphore(int32_t initial, int32_t maximum);
  tqSemaphore(const tqSemaphore&) = delete;
  tqSemaphore& operator=(const tqSemaphore&) = delete;
  // Waits (one second at a time, for ever) until the count is above 0,
  // then takes one.
  void wait();
  // As wait, giving up after timeoutMs; false when it gave up.
  bool waitfor(int32_t timeoutMs);
  // Adds one, up to the maximum (a release past it is lost).
  void release();
  int32_t count();

 private:
  std::mutex mLock;
  std::condition_variable mCond;
  int32_t mCount;
  int32_t mMax;
};

struct CriticalRegionStruct {
  // Written by the owner; read by any thread to tell whether it owns it.
  std::atomic<pthread_t> mOwner{};
  std::atomic<bool> mOwned{false};
  tqSemaphore mSemaphore{1, 1};
  int32_t mCount = 0;
};

int32_t QMPCreateCriticalRegion(CriticalRegionStruct*& out);
// timeoutMs is passed to each one-second step; the wait itself does not
// give up.
int32_t QMPEnterCriticalRegion(CriticalRegionStruct* region, int32_t timeoutMs);
int32_t QMPExitCriticalRegion(CriticalRegionStruct* region);
int32_t QMPDeleteCriticalRegion(CriticalRegionStruct*& region);

// One made thread.
struct ThreadHandle {
  pthread_t task{};
  tqSemaphore suspend{0, 32767};
  // Posted when the thread's entry function has returned.
  tqSemaphore ended{0, 1};
  int32_t (*entry)(void*) = nullptr;
  void* parameter = nullptr;
  bool joined = false;
};

// The program's thread manager: the handle table's region and the
// program-wide region; false when the program-wide region cannot be made.
bool StartOSXThreadManager();
void StopOSXThreadManager();
bool threadManagerStarted();
// The program-wide region (null before the manager starts).
CriticalRegionStruct* programRegion();
// The thread that started the manager (before that, the thread that ran
// the program's static initialisation: the main thread).
pthread_t mainThreadId();
// Whether the calling thread is that one.
bool onMainThread();

void XThread_InitHandles();
void XThread_TermHandles();
// Makes a thread that runs entry(parameter) with a stack of at least
// stackSize bytes; its handle number (1 to 256), or 0 when the table is
// full or the thread cannot be made. task receives the thread.
uint32_t XThread_CreateThread(int32_t (*entry)(void*), void* parameter, size_t stackSize, pthread_t* task);
ThreadHandle* XThread_GetHandle(uint32_t number);
uint32_t XThread_AddHandle(ThreadHandle* handle);
ThreadHandle* XThread_FreeHandle(uint32_t number);
// The calling thread waits on its own suspend semaphore / another thread
// signals it / waits for the thread's end / frees its handle. Each answers
// whether the handle existed.
bool XThread_SuspendThread(uint32_t number);
bool XThread_ResumeThread(uint32_t number);
bool XThread_WaitForCompletion(uint32_t number);
bool XThread_DisposeThread(uint32_t number);
// The number of handles in use.
uint32_t XThread_HandleCount();
// The stack size the layer gives a thread that asks for size.
size_t XThread_StackSize(size_t size);
