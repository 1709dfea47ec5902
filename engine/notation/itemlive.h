#pragma once
// The registry of live notation items and their identity counter. Items are
// made and freed for every path that runs, and every walk up a chain asks
// the registry about each parent, so it is a file of its own built for that
// traffic: the addresses are spread over shards, each an open-addressed
// table whose writers take the shard's lock and whose readers take none
// (they read between two equal even versions of the shard), and the counter
// hands each thread runs of numbers. Items made with new come from the memory kept
// here too (itempool below), which records their addresses once; so do method
// runs, in blocks of their own.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class itemregistry {
 public:
  // Records a live item under its identity (not 0); a second record of the
  // same address replaces the first.
  void add(const void* p, int32_t id);
  void remove(const void* p);
  // The identity of a live item, 0 for null and for an address that holds
  // none. Never reads the memory at the address.
  int32_t ident(const void* p) const;

 private:
  // A slot holds the complemented address (0: empty), so that the table
  // does not make a leaked item look reachable to a leak checker.
  struct slot {
    std::atomic<uintptr_t> key{0};
    std::atomic<int32_t> id{0};
  };
  // The slots are kept by linear probing with backward-shift removal: every
  // entry lies between its home slot and the first empty slot after it.
  // version is odd while a writer changes the shard (it is the writers'
  // lock); a reader that sees it change reads again. Tables outgrown stay
  // allocated (in retired), since a reader may still be reading one.
  struct table {
    explicit table(std::size_t count) : mask(count - 1), slots(new slot[count]) {}
    const std::size_t mask;  // a power of two of slots, less one
    const std::unique_ptr<slot[]> slots;
  };
  struct alignas(64) shard {
    std::atomic<uint32_t> version{0};
    std::atomic<table*> current{nullptr};  // none before the first item
    std::size_t used = 0;
    std::vector<std::unique_ptr<table>> retired;  // the current table last
  };
  static constexpr std::size_t kShards = 64;
  static constexpr std::size_t kShardBits = 6;

  static uint64_t mix(uintptr_t key);
  static std::size_t home(uint64_t hash, std::size_t mask) { return static_cast<std::size_t>(hash >> kShardBits) & mask; }
  shard& shardof(uint64_t hash) const { return mShards[hash & (kShards - 1)]; }
  // lock answers the odd version it set, which unlock gets back.
  static uint32_t lock(shard& s);
  static void unlock(shard& s, uint32_t locked);
  static void grow(shard& s);

  mutable shard mShards[kShards];
};

// Identity numbers: they wrap from -1 to 1, so 0 is never given. A thread
// takes the numbers in runs of kRun from the shared count and hands them
// out one by one, so that making an item costs no shared write; a thread
// alone gets the numbers in the order a single count gives.
class itemcounter {
 public:
  int32_t next();
  // The next number taken is the one after n (every thread's run is
  // dropped).
  void setlast(int32_t n) {
    mLast.store(static_cast<uint32_t>(n), std::memory_order_relaxed);
    mRound.fetch_add(1, std::memory_order_release);
  }

 private:
  static constexpr uint32_t kRun = 64;
  std::atomic<uint32_t> mLast{0};
  std::atomic<uint32_t> mRound{0};  // changes when the runs are dropped
};

// Memory for items made with new. A block, once made, stays item memory for
// the whole run: freed items go back to a list of their thread (or to a
// shared list when the thread has ended) and the next item of that size
// takes the block again. Every block's address is recorded once, when it is
// made, and the identity of the item living in it is kept in a header just
// before it; so making and deleting an item writes its own header only, and
// reading that header is always safe, since the memory is never given back.
namespace itempool {
// What a block is made for. Blocks of one family are never given to
// another, so a block of method runs only ever holds method runs.
enum class family : uint8_t { items = 0, runs = 1 };
// The block for an item of that size (after a header); null when memory
// runs out.
void* take(std::size_t size, family f = family::items);
// Gives the block of an item back.
void give(void* p);
// The header before a block: its identity slot first, its family at
// kFamilyAt.
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kFamilyAt = 6;
// Addresses the registry of blocks has confirmed, by a hash of the address,
// owned by the registry and written by any thread without a lock: a block
// stays a block for the whole run, so an entry never goes stale; a write
// that races with another only loses a confirmation, which the next look-up
// makes again.
inline constexpr std::size_t kConfirmed = 4096;
extern std::atomic<uintptr_t> gConfirmed[kConfirmed];
inline std::size_t confirmedat(const void* p) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  return static_cast<std::size_t>((a >> 4) ^ (a >> 16)) & (kConfirmed - 1);
}
// Asks the registry of blocks about an address not confirmed yet, and
// confirms it in seen when it is a block (kept out of line, so that the
// confirmed case stays a load and a compare).
[[gnu::noinline]] bool confirm(const void* p, std::atomic<uintptr_t>& seen);
// The identity slot of p, which must be a block made here.
inline std::atomic<int32_t>* slotof(void* p) { return static_cast<std::atomic<int32_t>*>(p) - 4; }
// The identity slot of a block made here, null for any other address
// (an item on the stack or in another object). Reads no memory at p
// unless p is a block made here.
inline std::atomic<int32_t>* identslot(const void* p) {
  if (p == nullptr) return nullptr;
  std::atomic<uintptr_t>& seen = gConfirmed[confirmedat(p)];
  if (seen.load(std::memory_order_relaxed) != reinterpret_cast<uintptr_t>(p) && !confirm(p, seen)) return nullptr;
  return slotof(const_cast<void*>(p));
}
// The same for an item being made: the block this thread took last is
// known without a look-up.
std::atomic<int32_t>* identslotnew(const void* p);
// The family of p, which must be a block made here.
inline family familyof(const void* p) {
  const auto* at = static_cast<const unsigned char*>(p) - kHeaderBytes + kFamilyAt;
  return static_cast<family>(reinterpret_cast<const std::atomic<uint8_t>*>(at)->load(std::memory_order_relaxed));
}
}  // namespace itempool
