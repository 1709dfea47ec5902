#pragma once
// Registries of live objects. Objects that others may hold pointers to after
// they are freed (rows, lists, notation items) register themselves while
// alive, so that a holder can test a pointer without reading memory that may
// already be freed, and so that stored forms can carry a 32-bit number in
// place of an address.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// An open-addressing table of non-zero keys (linear probing, entries moved
// back on removal, so no marks of removed entries pile up): adding and
// removing allocate nothing once the table has grown to the most entries it
// held, which objects made and freed by the million per second need.
template <typename K, typename V>
class flatkeymap {
 public:
  V* find(K key) {
    if (mSlots.empty()) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      if (mSlots[i].key == key) return &mSlots[i].value;
      if (mSlots[i].key == K{}) return nullptr;
    }
  }
  const V* find(K key) const { return const_cast<flatkeymap*>(this)->find(key); }
  void put(K key, V value);
  void erase(K key);
  size_t size() const { return mCount; }
  // The first entry whose key match holds; null when none does.
  template <typename F>
  const K* findkey(F match) const {
    for (const slot& s : mSlots)
      if (s.key != K{} && match(s.key)) return &s.key;
    return nullptr;
  }

 private:
  struct slot {
    K key{};
    V value{};
  };
  size_t mask() const { return mSlots.size() - 1; }
  size_t home(K key) const {
    uint64_t x = static_cast<uint64_t>(key);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x) & mask();
  }
  std::vector<slot> mSlots;
  size_t mCount = 0;
};

class liveregistry {
 public:
  // Records a live object under a number (not 0).
  void add(const void* p, int32_t id);
  void remove(const void* p);
  // Gives a live object a new number (not 0) in place of the one it has,
  // as if it were removed and added again.
  void renumber(const void* p, int32_t id);
  // The number of a live object, 0 when the pointer names none.
  int32_t ident(const void* p) const;
  bool contains(const void* p) const { return ident(p) != 0; }
  // The live object of a number, null when none has it.
  void* find(int32_t id) const;
  // The first live object for which match holds (asked under the lock, so
  // every object asked is alive while it is asked), null when none: a walk
  // over all of them.
  template <typename F>
  void* findif(F match) const {
    std::lock_guard<std::mutex> g(mLock);
    const uintptr_t* key = mByAddress.findkey([&](uintptr_t k) { return match(reinterpret_cast<const void*>(~k)); });
    return key ? reinterpret_cast<void*>(~*key) : nullptr;
  }
  // How many objects have left the registry. Raised under the lock as an
  // object leaves: a pointer found registered after this count was read
  // stays registered while the count has not moved.
  uint64_t removals() const { return mRemovals.load(std::memory_order_acquire); }

 private:
  // Addresses are kept complemented, so that the registry does not make a
  // leaked object look reachable to a leak checker.
  static uintptr_t keyof(const void* p) { return ~reinterpret_cast<uintptr_t>(p); }

  mutable std::mutex mLock;
  std::atomic<uint64_t> mRemovals{0};
  flatkeymap<uintptr_t, int32_t> mByAddress;
  flatkeymap<int32_t, uintptr_t> mById;
};

// A counter of identity numbers that wraps from -1 to 1, so 0 is never given.
// Objects made by the million take a number each: one atomic step, no lock.
class identcounter {
 public:
  // Inline: every method run and every renewed row takes one.
  int32_t next() {
    for (;;) {
      const uint32_t n = mLast.fetch_add(1, std::memory_order_relaxed) + 1;
      if (n != 0) return static_cast<int32_t>(n);
    }
  }
  void setlast(int32_t n);

 private:
  std::atomic<uint32_t> mLast{0};
};
