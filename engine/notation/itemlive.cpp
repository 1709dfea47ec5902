// The live-item registry's shards (the writers' lock, insertion,
// backward-shift removal, growth, the lock-free read) and the identity
// counter.

#include "engine/notation/itemlive.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

uint64_t itemregistry::mix(uintptr_t key) {
  // Addresses differ mostly in their middle bits: mixed so that both the
  // shard (low bits) and the home slot (the bits above) spread evenly.
  uint64_t h = static_cast<uint64_t>(key);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

uint32_t itemregistry::lock(shard& s) {
  uint32_t v = 0;
  for (int tries = 0;; ++tries) {
    v = s.version.load(kRelaxed);
    if ((v & 1) == 0 && s.version.compare_exchange_weak(v, v + 1, std::memory_order_acquire, kRelaxed)) break;
    // A writer holds the shard for a few instructions only; one that was
    // descheduled meanwhile gets the processor back.
    if (tries > 64) std::this_thread::yield();
  }
  // The slot writes that follow are not seen before the odd version.
  std::atomic_thread_fence(std::memory_order_release);
  return v + 1;
}

// Only the holder writes the version while it is odd: a plain store ends it.
void itemregistry::unlock(shard& s, uint32_t locked) { s.version.store(locked + 1, std::memory_order_release); }

void itemregistry::grow(shard& s) {
  const table* old = s.current.load(kRelaxed);
  const std::size_t oldcount = old ? old->mask + 1 : 0;
  auto grown = std::make_unique<table>(oldcount == 0 ? 64 : oldcount * 2);
  slot* t = grown->slots.get();
  for (std::size_t j = 0; j < oldcount; ++j) {
    const uintptr_t key = old->slots[j].key.load(kRelaxed);
    if (key == 0) continue;
    std::size_t i = home(mix(key), grown->mask);
    while (t[i].key.load(kRelaxed) != 0) i = (i + 1) & grown->mask;
    t[i].key.store(key, kRelaxed);
    t[i].id.store(old->slots[j].id.load(kRelaxed), kRelaxed);
  }
  // Published whole: a reader that finds the new table sees it filled.
  s.current.store(grown.get(), std::memory_order_release);
  s.retired.push_back(std::move(grown));
}

void itemregistry::add(const void* p, int32_t id) {
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(p);
  const uint64_t h = mix(key);
  shard& s = shardof(h);
  const uint32_t locked = lock(s);
  // At most three quarters full, so that a probe soon meets an empty slot.
  const table* now = s.current.load(kRelaxed);
  if (now == nullptr || (s.used + 1) * 4 > (now->mask + 1) * 3) grow(s);
  now = s.current.load(kRelaxed);
  slot* t = now->slots.get();
  const std::size_t mask = now->mask;
  std::size_t i = home(h, mask);
  uintptr_t k;
  while ((k = t[i].key.load(kRelaxed)) != 0 && k != key) i = (i + 1) & mask;
  if (k == 0) ++s.used;
  t[i].id.store(id, kRelaxed);
  t[i].key.store(key, kRelaxed);
  unlock(s, locked);
}

void itemregistry::remove(const void* p) {
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(p);
  const uint64_t h = mix(key);
  shard& s = shardof(h);
  const uint32_t locked = lock(s);
  const table* now = s.current.load(kRelaxed);
  slot* t = now ? now->slots.get() : nullptr;
  const std::size_t mask = now ? now->mask : 0;
  std::size_t i = home(h, mask);
  bool found = t != nullptr;
  while (found && t[i].key.load(kRelaxed) != key) {
    if (t[i].key.load(kRelaxed) == 0) found = false;
    i = (i + 1) & mask;
  }
  if (found) {
    // Moves back every later entry of the run that may sit in the freed
    // slot (its home does not lie cyclically after the freed slot and up to
    // its own).
    for (std::size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
      const uintptr_t kj = t[j].key.load(kRelaxed);
      if (kj == 0) break;
      const std::size_t k = home(mix(kj), mask);
      const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
      if (stays) continue;
      t[i].key.store(kj, kRelaxed);
      t[i].id.store(t[j].id.load(kRelaxed), kRelaxed);
      i = j;
    }
    t[i].key.store(0, kRelaxed);
    t[i].id.store(0, kRelaxed);
    --s.used;
  }
  unlock(s, locked);
}

int32_t itemregistry::ident(const void* p) const {
  if (!p) return 0;
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(p);
  const uint64_t h = mix(key);
  const shard& s = shardof(h);
  for (int tries = 0;; ++tries) {
    const uint32_t before = s.version.load(std::memory_order_acquire);
    if (before & 1) {
      if (tries > 64) std::this_thread::yield();
      continue;
    }
    int32_t id = 0;
    const table* now = s.current.load(std::memory_order_acquire);
    const slot* t = now ? now->slots.get() : nullptr;
    const std::size_t mask = now ? now->mask : 0;
    // A table read while a writer moves entries may hold no empty slot for
    // a moment; the probe stops after a whole round and the read is retried.
    if (t != nullptr)
      for (std::size_t i = home(h, mask), n = 0; n <= mask; i = (i + 1) & mask, ++n) {
        const uintptr_t k = t[i].key.load(kRelaxed);
        if (k == key) {
          id = t[i].id.load(kRelaxed);
          break;
        }
        if (k == 0) break;
      }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s.version.load(kRelaxed) == before) return id;
  }
}

int32_t itemcounter::next() {
  // The run of this thread: from which counter and round, the next number
  // and how many are left.
  struct run {
    const itemcounter* counter = nullptr;
    uint32_t round = 0;
    uint32_t next = 0;
    uint32_t left = 0;
  };
  thread_local run r;
  for (;;) {
    const uint32_t round = mRound.load(std::memory_order_acquire);
    if (r.left == 0 || r.counter != this || r.round != round) {
      r = {this, round, mLast.fetch_add(kRun, kRelaxed) + 1, kRun};
    }
    const uint32_t n = r.next++;
    --r.left;
    // The one number skipped: 0 stands for no item.
    if (n != 0) return static_cast<int32_t>(n);
  }
}

// --------------------------------------------------------------- item memory

#if defined(__SANITIZE_ADDRESS__)
#define ZEMRA_ITEMPOOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEMRA_ITEMPOOL_ASAN 1
#endif
#endif
#ifdef ZEMRA_ITEMPOOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace itempool {
namespace {

// The header before every block; 16 bytes, so the item after it keeps the
// alignment malloc gives.
struct header {
  std::atomic<int32_t> ident{0};
  uint16_t sizeclass = 0;
  // Written once, when the block is made; atomic, as another thread may read
  // it without having learnt of the block through the registry.
  std::atomic<uint8_t> kind{static_cast<uint8_t>(family::items)};
  header* next = nullptr;  // in a free list
};
static_assert(sizeof(header) == kHeaderBytes);
// slotof and familyof find the identity and the family before the item.
static_assert(offsetof(header, ident) == 0 && sizeof(std::atomic<int32_t>) == 4);
static_assert(offsetof(header, kind) == kFamilyAt && sizeof(std::atomic<uint8_t>) == 1);

// Classes: blocks of 16-byte steps up to 1 KiB, then powers of two up to
// 1 MiB. A bigger item gets memory of its own, given back when it is freed
// (its identity then lives in the registry, as for items not made here).
constexpr std::size_t kStepClasses = 64;
constexpr std::size_t kClasses = kStepClasses + 11;
constexpr uint16_t kOwnMemory = 0xffff;
// Each family has classes of its own (a block's class is its size class
// plus kClasses times its family), so a block only ever holds objects of
// the family it was made for.
constexpr std::size_t kFamilies = 2;
constexpr std::size_t kLists = kClasses * kFamilies;

uint16_t classof(std::size_t total) {
  if (total <= kStepClasses * 16) return static_cast<uint16_t>((total + 15) / 16 - 1);
  std::size_t bytes = 2048;
  for (uint16_t c = kStepClasses; c < kClasses; ++c, bytes *= 2)
    if (total <= bytes) return c;
  return kOwnMemory;
}

std::size_t bytesof(uint16_t c) { return c < kStepClasses ? (c + 1u) * 16u : std::size_t{2048} << (c - kStepClasses); }

// The addresses of the blocks made here (items' addresses, after the header).
itemregistry& blocks() {
  static itemregistry* r = new itemregistry;
  return *r;
}

// Blocks given back by threads that have ended, and taken by any thread
// whose own list of that class is empty.
struct sharedlists {
  std::mutex lock;
  header* heads[kLists] = {};
  std::atomic<std::size_t> count{0};
};
sharedlists& shared() {
  static sharedlists* s = new sharedlists;
  return *s;
}

void push(header*& head, header* h) {
  h->next = head;
  head = h;
}

struct threadlists {
  header* heads[kLists] = {};
  ~threadlists();
};
// Set once the thread's lists are gone (blocks freed while the thread ends
// then go to the shared lists).
thread_local bool tGone = false;
thread_local threadlists tLists;
// The block this thread took last (its item is usually made next).
thread_local const void* tLastTaken = nullptr;

threadlists::~threadlists() {
  tGone = true;
  sharedlists& s = shared();
  std::lock_guard<std::mutex> hold(s.lock);
  for (std::size_t c = 0; c < kLists; ++c)
    while (header* h = heads[c]) {
      heads[c] = h->next;
      push(s.heads[c], h);
      s.count.fetch_add(1, std::memory_order_relaxed);
    }
}

header* takeshared(uint16_t c) {
  sharedlists& s = shared();
  if (s.count.load(std::memory_order_relaxed) == 0) return nullptr;
  std::lock_guard<std::mutex> hold(s.lock);
  header* h = s.heads[c];
  if (h != nullptr) {
    s.heads[c] = h->next;
    s.count.fetch_sub(1, std::memory_order_relaxed);
  }
  return h;
}

}  // namespace

void* take(std::size_t size, family f) {
  uint16_t c = classof(size + sizeof(header));
  if (c != kOwnMemory) c = static_cast<uint16_t>(c + kClasses * static_cast<std::size_t>(f));
  header* h = nullptr;
  if (c != kOwnMemory) {
    if (!tGone && tLists.heads[c] != nullptr) {
      h = tLists.heads[c];
      tLists.heads[c] = h->next;
    } else {
      h = takeshared(c);
    }
  }
  if (h == nullptr) {
    void* raw = std::malloc(c == kOwnMemory ? size + sizeof(header) : bytesof(c % kClasses));
    if (raw == nullptr) return nullptr;
    h = new (raw) header;
    h->sizeclass = c;
    h->kind.store(static_cast<uint8_t>(f), std::memory_order_relaxed);
    if (c != kOwnMemory) blocks().add(h + 1, 1);
  }
#ifdef ZEMRA_ITEMPOOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(h + 1, size);
#endif
  h->next = nullptr;
  if (c != kOwnMemory) tLastTaken = h + 1;
  return h + 1;
}

void give(void* p) {
  if (p == nullptr) return;
  header* h = static_cast<header*>(p) - 1;
  const uint16_t c = h->sizeclass;
  if (c == kOwnMemory) {
    h->~header();
    std::free(h);
    return;
  }
  // No item lives here any more, whatever its destructor left behind.
  h->ident.store(0, std::memory_order_release);
#ifdef ZEMRA_ITEMPOOL_ASAN
  ASAN_POISON_MEMORY_REGION(p, bytesof(c % kClasses) - sizeof(header));
#endif
  if (!tGone) {
    push(tLists.heads[c], h);
    return;
  }
  sharedlists& s = shared();
  std::lock_guard<std::mutex> hold(s.lock);
  push(s.heads[c], h);
  s.count.fetch_add(1, std::memory_order_relaxed);
}

std::atomic<uintptr_t> gConfirmed[kConfirmed];

bool confirm(const void* p, std::atomic<uintptr_t>& seen) {
  if (blocks().ident(p) == 0) return false;
  seen.store(reinterpret_cast<uintptr_t>(p), std::memory_order_relaxed);
  return true;
}

std::atomic<int32_t>* identslotnew(const void* p) {
  if (p == nullptr || p != tLastTaken) return identslot(p);
  tLastTaken = nullptr;
  return &(static_cast<header*>(const_cast<void*>(p)) - 1)->ident;
}

}  // namespace itempool
