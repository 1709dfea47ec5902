// The live-item registry's shards (the writers' lock, insertion,
// backward-shift removal, growth, the lock-free read) and the identity
// counter.

#include "engine/notation/itemlive.h"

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
  uint32_t n = mLast.fetch_add(1, kRelaxed) + 1;
  // The one number skipped: 0 stands for no item.
  while (n == 0) n = mLast.fetch_add(1, kRelaxed) + 1;
  return static_cast<int32_t>(n);
}
