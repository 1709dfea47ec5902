#pragma once
// The memory layer under the program's movable blocks: a block is reached
// through a master pointer, so every holder of the handle sees the block
// after it has been resized.

#include <atomic>
#include <cstdint>

struct hanstruct;              // a block of memory, opaque
using platformhandle = hanstruct**;  // pointer to the master pointer of a block

// Resizes the block of a handle: size 0 frees it and gives null; a null handle
// gets a new block of the size; otherwise the block is resized (it may move).
// Gives the handle, or null when the memory cannot be had (the old block is
// then kept).
platformhandle setsize(platformhandle h, int64_t size);

// The address of the block's bytes, null for a null handle.
inline unsigned char* blockof(platformhandle h) { return h ? reinterpret_cast<unsigned char*>(*h) : nullptr; }

// Frees memory for an allocation of the given size: releases the memory
// reserve, runs the purge hooks (caches that can be rebuilt), then re-creates
// the reserve. True when something was freed.
bool purgememory(int64_t size, int64_t flags);

// Releases the memory reserve; gives the number of bytes released.
int64_t heapresDeallocate();

// The largest block that can safely be allocated now.
int64_t maxsafehandle(int64_t size);

// The memory a purge could free now (the reserve).
int64_t purgeablememory();

// A hook that frees caches on a purge; it gives true when it freed something.
using purgehook = bool (*)();
void addpurgehook(purgehook hook);

// Raised when the reserve cannot be re-created after a purge. Written under
// the purge lock; atomic so that any thread may read it without that lock.
extern std::atomic<bool> gLowMemory;

// Test seam: the allocator under setsize (default realloc).
using blockallocator = void* (*)(void* block, std::size_t size);
void setblockallocator(blockallocator alloc);
