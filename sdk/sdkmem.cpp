// The plug-in's critical regions, memory handles, byte routines and
// allocator.

#include "sdk/sdkmem.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

// A failed invariant of the regions: the caller broke the protocol.
#define XTHREADS_CHECK(expr)                                                                    \
  do {                                                                                          \
    if (!(expr)) {                                                                              \
      std::fprintf(stderr, "COMPLIB/src/xthreads:%d: failed assertion \"%s\"\n", __LINE__, #expr); \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

struct CriticalRegionStruct {
  uintptr_t mOwner = 0;  // the task that holds the region, 0 when free
  sem_t* mSemaphore = nullptr;
  int32_t mCount = 0;    // entries of the owner not yet left
};

namespace {

constexpr int32_t kRetryMs = 1000;
constexpr long kNanosPerMs = 1000000;
constexpr long kNanosPerSecond = 1000000000;

uintptr_t me() { return static_cast<uintptr_t>(pthread_self()); }

CriticalRegionStruct* sExtCriticalSection = nullptr;
pthread_once_t sRegionOnce = PTHREAD_ONCE_INIT;

// Waits on the semaphore for at most timeout milliseconds.
int32_t wait(sem_t* s, int32_t timeout) {
  int rc;
  if (timeout == kDurationForever) {
    do rc = sem_wait(s);
    while (rc != 0 && errno == EINTR);
  } else if (timeout <= kDurationImmediate) {
    rc = sem_trywait(s);
  } else {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeout / 1000;
    until.tv_nsec += static_cast<long>(timeout % 1000) * kNanosPerMs;
    if (until.tv_nsec >= kNanosPerSecond) {
      until.tv_nsec -= kNanosPerSecond;
      ++until.tv_sec;
    }
    do rc = sem_timedwait(s, &until);
    while (rc != 0 && errno == EINTR);
  }
  return rc == 0 ? 0 : kMPTimeout;
}

void createregion() { QMPCreateCriticalRegion(&sExtCriticalSection); }

// The bundle's region goes with the bundle: one loaded and let go of again
// and again gives back what it took each time. Nothing holds it while the
// module is unloaded, so it is freed without being entered.
struct regionowner {
  ~regionowner() {
    if (sExtCriticalSection == nullptr) return;
    sem_destroy(sExtCriticalSection->mSemaphore);
    delete sExtCriticalSection->mSemaphore;
    delete sExtCriticalSection;
    sExtCriticalSection = nullptr;
  }
} sRegionOwner;

}  // namespace

// ---------------------------------------------------------------- regions

int32_t QMPCreateCriticalRegion(CriticalRegionStruct** region) {
  if (!region) return kMPInvalidID;
  auto* r = new (std::nothrow) CriticalRegionStruct;
  if (!r) return kMPInvalidID;
  r->mSemaphore = new (std::nothrow) sem_t;
  if (!r->mSemaphore || sem_init(r->mSemaphore, 0, 1) != 0) {
    delete r->mSemaphore;
    delete r;
    return kMPInvalidID;
  }
  *region = r;
  return 0;
}

int32_t QMPEnterCriticalRegion(CriticalRegionStruct* region, int32_t timeout) {
  if (!region || !region->mSemaphore) return kMPInvalidID;
  if (region->mOwner == me()) {
    ++region->mCount;
    return 0;
  }
  const int32_t status = wait(region->mSemaphore, timeout);
  if (status != 0) return status;
  XTHREADS_CHECK(region->mOwner == 0);
  XTHREADS_CHECK(region->mCount == 0);
  region->mOwner = me();
  region->mCount = 1;
  return 0;
}

int32_t QMPExitCriticalRegion(CriticalRegionStruct* region) {
  if (!region || !region->mSemaphore) return kMPInvalidID;
  XTHREADS_CHECK(region->mOwner == me());
  if (--region->mCount != 0) return 0;
  region->mOwner = 0;
  return sem_post(region->mSemaphore) == 0 ? 0 : kMPInvalidID;
}

int32_t QMPDeleteCriticalRegion(CriticalRegionStruct* region) {
  if (!region || !region->mSemaphore) return kMPInvalidID;
  while (QMPEnterCriticalRegion(region, kRetryMs) != 0) {
  }
  const int32_t status = sem_destroy(region->mSemaphore) == 0 ? 0 : kMPInvalidID;
  delete region->mSemaphore;
  delete region;
  return status;
}

uintptr_t QMPRegionOwner(const CriticalRegionStruct* region) { return region ? region->mOwner : 0; }
int32_t QMPRegionCount(const CriticalRegionStruct* region) { return region ? region->mCount : 0; }

void ECOinitCriticalSection() { pthread_once(&sRegionOnce, createregion); }

CriticalRegionStruct* ECOcriticalSection() { return sExtCriticalSection; }

bool ECOenterCriticalSection() {
  ECOinitCriticalSection();
  // A region that could not be made cannot be waited for: answer that it
  // was not entered rather than wait without end.
  if (!sExtCriticalSection) return false;
  while (QMPEnterCriticalRegion(sExtCriticalSection, kRetryMs) != 0) {
  }
  return true;
}

bool ECOleaveCriticalSection() {
  QMPExitCriticalRegion(sExtCriticalSection);
  return true;
}

threadCritical::threadCritical() : mActive(1), mEntered(ECOenterCriticalSection() ? 1 : 0) {}

threadCritical::threadCritical(bool enter) {
  if (enter) set();
}

void threadCritical::set() {
  if (mActive) return;
  mActive = 1;
  mEntered = ECOenterCriticalSection() ? 1 : 0;
}

void threadCritical::clear() {
  if (!mActive) return;
  if (mEntered) ECOleaveCriticalSection();
  mActive = 0;
  mEntered = 0;
}

// ---------------------------------------------------------------- handles

// The master pointer of a handle and the size of its block.
struct MEMblock {
  uint8_t* bytes;
  int32_t size;
};

namespace {
constexpr int32_t kCountBytes = 2;
uint16_t& lockcount(MEMhandle h) { return *reinterpret_cast<uint16_t*>((*h)->bytes); }
}  // namespace

MEMhandle MEMglobalAlloc(int32_t size, bool clear) {
  if (size < 0) return nullptr;
  auto* master = static_cast<MEMblock**>(std::malloc(sizeof(MEMblock*)));
  auto* block = static_cast<MEMblock*>(std::malloc(sizeof(MEMblock)));
  uint8_t* bytes = static_cast<uint8_t*>(clear ? std::calloc(1, static_cast<size_t>(size) + kCountBytes)
                                               : std::malloc(static_cast<size_t>(size) + kCountBytes));
  if (!master || !block || !bytes) {
    std::free(master);
    std::free(block);
    std::free(bytes);
    return nullptr;
  }
  block->bytes = bytes;
  block->size = size + kCountBytes;
  *master = block;
  lockcount(master) = 0;
  return master;
}

void MEMglobalFree(MEMhandle handle) {
  if (!handle) return;
  std::free((*handle)->bytes);
  std::free(*handle);
  std::free(handle);
}

int32_t MEMglobalSize(MEMhandle handle) { return handle ? (*handle)->size : 0; }
uint8_t* MEMglobalData(MEMhandle handle) { return handle ? (*handle)->bytes + kCountBytes : nullptr; }

void MEMglobalLock(MEMhandle handle) {
  if (handle) ++lockcount(handle);
}

void MEMglobalUnlock(MEMhandle handle) {
  if (handle && lockcount(handle) != 0) --lockcount(handle);
}

uint16_t MEMglobalLockCount(MEMhandle handle) { return handle ? lockcount(handle) : 0; }

// ---------------------------------------------------------------- bytes

int16_t MEMmemcmp(const void* a, const void* b, int32_t length) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (int32_t i = 0; i < length; ++i)
    if (x[i] != y[i]) return static_cast<int16_t>(x[i] - y[i]);
  return 0;
}

void MEMmovel(const void* from, void* to, int32_t length) {
  if (!from || !to || length <= 0 || from == to) return;
  const auto* s = static_cast<const uint8_t*>(from);
  auto* d = static_cast<uint8_t*>(to);
  for (int32_t i = 0; i < length; ++i) d[i] = s[i];
}

void MEMmover(const void* from, void* to, int32_t length) {
  if (!from || !to || length <= 0 || from == to) return;
  const auto* s = static_cast<const uint8_t*>(from);
  auto* d = static_cast<uint8_t*>(to);
  for (int32_t i = length; i-- > 0;) d[i] = s[i];
}

void MEMmemFillByte(void* buffer, int32_t length, uint8_t byte) {
  if (buffer && length > 0) std::memset(buffer, byte, static_cast<size_t>(length));
}

int32_t MEMcharScanf(int16_t mode, int32_t length, uint8_t byte, const uint8_t* data) {
  const auto hit = [&](uint8_t b) { return mode == 0 ? b != byte : b == byte; };
  if (length >= 0) {
    for (int32_t i = 0; i < length; ++i)
      if (hit(data[i])) return i;
  } else {
    for (int32_t i = 0; i > length; --i)
      if (hit(data[i])) return i;
  }
  return length;
}

// ---------------------------------------------------------------- allocator

void merror() {}

namespace {
constexpr size_t kExtraBytes = 4;
}

void* ECOalloc(size_t size) {
  void* block = std::calloc(1, size + kExtraBytes);
  if (!block) merror();
  return block;
}

void ECOfree(void* block) { std::free(block); }

// The plug-in's own operator new: blocks come from ECOalloc and are
// compatible with the C library's free, so blocks that the C++ library
// allocates and the plug-in frees (or the other way round) meet the same
// heap. A bundle binds its own definitions (it is linked -Bsymbolic), so
// these serve the bundle's code and nothing else of the process.
// Left out under the address checker, which keeps the allocation family of
// every block and would see the two meet.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(size_t size) { return ECOalloc(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return ECOalloc(size); }
void* operator new[](size_t size) { return ECOalloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return ECOalloc(size); }
void operator delete(void* block) noexcept { ECOfree(block); }
void operator delete(void* block, size_t) noexcept { ECOfree(block); }
void operator delete[](void* block) noexcept { ECOfree(block); }
void operator delete[](void* block, size_t) noexcept { ECOfree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { ECOfree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { ECOfree(block); }
#endif
