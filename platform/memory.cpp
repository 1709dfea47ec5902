// Blocks behind master pointers: resizing through a replaceable allocator, the
// memory reserve, and the purge hooks run when memory runs low.

#include "platform/memory.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include <sys/sysinfo.h>

// Stays false until the first purge, and a later purge that gets the reserve back clears it.
std::atomic<bool> gLowMemory{false};

namespace {

constexpr std::size_t kReserveSize = 100000;
constexpr std::size_t kReserveCheck = 20000;

void* defaultAllocator(void* block, std::size_t size) { return std::realloc(block, size); }

// A test hook, read by setsize on every allocation on every thread; atomic,
// so that it may be swapped while other threads allocate.
std::atomic<blockallocator> sAllocator{defaultAllocator};
// Null until the first purge makes it; guarded by sMutex.
void* sReserve = nullptr;
// Made by the first addpurgehook, so hooks may be added during static initialization.
std::vector<purgehook>* sHooks = nullptr;
std::mutex sMutex;

// The caller must hold sMutex.
void makeReserve() {
  if (sReserve) return;
  // A small probe first: if even this fails, the larger block is not tried.
  void* probe = std::malloc(kReserveCheck);
  if (!probe) {
    gLowMemory = true;
    return;
  }
  std::free(probe);
  sReserve = std::malloc(kReserveSize);
  gLowMemory = sReserve == nullptr;
}

}  // namespace

void setblockallocator(blockallocator alloc) { sAllocator.store(alloc ? alloc : defaultAllocator); }

platformhandle setsize(platformhandle h, int64_t size) {
  if (size <= 0) {
    if (h) {
      // Blocks go back through free, so a replacement allocator must return memory that free
      // accepts.
      std::free(*h);
      delete h;
    }
    return nullptr;
  }
  if (!h) {
    void* block = sAllocator.load(std::memory_order_relaxed)(nullptr, static_cast<std::size_t>(size));
    if (!block) return nullptr;
    auto master = new hanstruct*;
    *master = static_cast<hanstruct*>(block);
    return master;
  }
  void* block = sAllocator.load(std::memory_order_relaxed)(*h, static_cast<std::size_t>(size));
  // The master pointer is still untouched here, so the handle keeps its old block.
  if (!block) return nullptr;
  *h = static_cast<hanstruct*>(block);
  return h;
}

void addpurgehook(purgehook hook) {
  std::lock_guard lock(sMutex);
  if (!sHooks) sHooks = new std::vector<purgehook>;
  sHooks->push_back(hook);
}

// Hooks run with sMutex held, so a hook must not call back into functions that lock it.
bool purgememory(int64_t, int64_t) {
  std::lock_guard lock(sMutex);
  bool freed = false;
  if (sReserve) {
    std::free(sReserve);
    sReserve = nullptr;
    freed = true;
  }
  // hook() stands left of ||, so each hook runs even after something was freed.
  if (sHooks)
    for (purgehook hook : *sHooks) freed = hook() || freed;
  // Comes after the hooks, so the new reserve can use what they released.
  makeReserve();
  return freed;
}

// Does not make a new reserve: a second call gives 0 until a purge has run.
int64_t heapresDeallocate() {
  std::lock_guard lock(sMutex);
  if (!sReserve) return 0;
  std::free(sReserve);
  sReserve = nullptr;
  return static_cast<int64_t>(kReserveSize);
}

int64_t maxsafehandle(int64_t size) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return size;
  int64_t avail = static_cast<int64_t>(info.freeram + info.bufferram) * info.mem_unit;
  // With 1000000 bytes available this gives 700000; at 300000 or less it gives 0.
  return avail > 300000 ? avail - 300000 : 0;
}

int64_t purgeablememory() {
  std::lock_guard lock(sMutex);
  return sReserve ? static_cast<int64_t>(kReserveSize) : 0;
}
