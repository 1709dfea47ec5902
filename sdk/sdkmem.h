#pragma once
// The plug-in's lock and memory layer: re-entrant critical regions over
// POSIX semaphores, the bundle's one region with its scope guard, the
// plug-in's own lock-counted memory handles and its byte routines, and the
// allocator the plug-in's records come from.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- regions

// Statuses (0 is success).
inline constexpr int32_t kMPInvalidID = -29299;
inline constexpr int32_t kMPTimeout = -29296;
// Timeouts: positive milliseconds; 0 immediate; forever.
inline constexpr int32_t kDurationImmediate = 0;
inline constexpr int32_t kDurationForever = 0x7fffffff;

struct CriticalRegionStruct;

int32_t QMPCreateCriticalRegion(CriticalRegionStruct** region);
int32_t QMPEnterCriticalRegion(CriticalRegionStruct* region, int32_t timeout);
int32_t QMPExitCriticalRegion(CriticalRegionStruct* region);
int32_t QMPDeleteCriticalRegion(CriticalRegionStruct* region);
// The task that holds the region (0 free) and its entry count; for tests.
uintptr_t QMPRegionOwner(const CriticalRegionStruct* region);
int32_t QMPRegionCount(const CriticalRegionStruct* region);

// The bundle's one region: created on first use, entered again and again
// (one second at a time) until it is had; re-entrant for its owner.
void ECOinitCriticalSection();
bool ECOenterCriticalSection();
bool ECOleaveCriticalSection();
CriticalRegionStruct* ECOcriticalSection();

// A scope that holds the bundle's region: it leaves at most once.
class threadCritical {
 public:
  threadCritical();
  explicit threadCritical(bool enter);
  ~threadCritical() { clear(); }
  threadCritical(const threadCritical&) = delete;
  threadCritical& operator=(const threadCritical&) = delete;
  void set();
  void clear();
  bool active() const { return mActive != 0; }
  bool entered() const { return mEntered != 0; }

 private:
  uint8_t mActive = 0;
  uint8_t mEntered = 0;
};

// ---------------------------------------------------------------- memory

// A plug-in memory handle: the address of the pointer to its block, whose
// first two bytes are the lock count; the data follow.
struct MEMblock;
using MEMhandle = MEMblock**;

MEMhandle MEMglobalAlloc(int32_t size, bool clear);
void MEMglobalFree(MEMhandle handle);
// The block's size (data plus the two count bytes), 0 for null.
int32_t MEMglobalSize(MEMhandle handle);
// The data, 2 bytes into the block.
uint8_t* MEMglobalData(MEMhandle handle);
// Lock adds 1 to the count; unlock, above 0, takes 1 away.
void MEMglobalLock(MEMhandle handle);
void MEMglobalUnlock(MEMhandle handle);
uint16_t MEMglobalLockCount(MEMhandle handle);

int16_t MEMmemcmp(const void* a, const void* b, int32_t length);
void MEMmovel(const void* from, void* to, int32_t length);
void MEMmover(const void* from, void* to, int32_t length);
void MEMmemFillByte(void* buffer, int32_t length, uint8_t byte);
// Mode 0: the first byte that differs from byte; else the first equal to
// it. A negative length scans backwards from data (its last byte). The
// index (or offset) of the hit, length when none.
int32_t MEMcharScanf(int16_t mode, int32_t length, uint8_t byte, const uint8_t* data);

// The hook the allocator calls when memory runs out (it does nothing).
void merror();
// Blocks the plug-in frees again itself (parameter records, chain nodes):
// size + 4 zero bytes, null when none is left; never throws.
void* ECOalloc(size_t size);
void ECOfree(void* block);
