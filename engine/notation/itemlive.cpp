// The live-item registry's shards (insertion, backward-shift removal,
// growth) and the identity counter.

#include "engine/notation/itemlive.h"

uint64_t itemregistry::mix(uintptr_t key) {
  // Addresses differ mostly in their middle bits: mixed so that both the
  // shard (low bits) and the home slot (the bits above) spread evenly.
  uint64_t h = static_cast<uint64_t>(key);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

void itemregistry::grow(shard& s) {
  std::vector<slot> old;
  old.swap(s.slots);
  const std::size_t cap = old.empty() ? 64 : old.size() * 2;
  s.slots.assign(cap, slot{});
  const std::size_t mask = cap - 1;
  for (const slot& e : old) {
    if (e.key == 0) continue;
    std::size_t i = home(mix(e.key), mask);
    while (s.slots[i].key != 0) i = (i + 1) & mask;
    s.slots[i] = e;
  }
}

void itemregistry::add(const void* p, int32_t id) {
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(p);
  const uint64_t h = mix(key);
  shard& s = shardof(h);
  std::lock_guard<std::mutex> g(s.lock);
  // At most three quarters full, so that a probe soon meets an empty slot.
  if ((s.used + 1) * 4 > s.slots.size() * 3) grow(s);
  const std::size_t mask = s.slots.size() - 1;
  std::size_t i = home(h, mask);
  while (s.slots[i].key != 0 && s.slots[i].key != key) i = (i + 1) & mask;
  if (s.slots[i].key == 0) {
    s.slots[i].key = key;
    ++s.used;
  }
  s.slots[i].id = id;
}

void itemregistry::remove(const void* p) {
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(p);
  const uint64_t h = mix(key);
  shard& s = shardof(h);
  std::lock_guard<std::mutex> g(s.lock);
  if (s.slots.empty()) return;
  const std::size_t mask = s.slots.size() - 1;
  std::size_t i = home(h, mask);
  while (s.slots[i].key != key) {
    if (s.slots[i].key == 0) return;
    i = (i + 1) & mask;
  }
  // Moves back every later entry of the run that may sit in the freed slot
  // (its home does not lie cyclically between the freed slot and itself).
  for (std::size_t j = (i + 1) & mask; s.slots[j].key != 0; j = (j + 1) & mask) {
    const std::size_t k = home(mix(s.slots[j].key), mask);
    const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (between) continue;
    s.slots[i] = s.slots[j];
    i = j;
  }
  s.slots[i] = slot{};
  --s.used;
}

int32_t itemregistry::ident(const void* p) const {
  if (!p) return 0;
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(p);
  const uint64_t h = mix(key);
  const shard& s = shardof(h);
  std::lock_guard<std::mutex> g(s.lock);
  if (s.slots.empty()) return 0;
  const std::size_t mask = s.slots.size() - 1;
  for (std::size_t i = home(h, mask);; i = (i + 1) & mask) {
    if (s.slots[i].key == key) return s.slots[i].id;
    if (s.slots[i].key == 0) return 0;
  }
}

int32_t itemcounter::next() {
  uint32_t n = mLast.fetch_add(1, std::memory_order_relaxed) + 1;
  // The one number skipped: 0 stands for no item.
  while (n == 0) n = mLast.fetch_add(1, std::memory_order_relaxed) + 1;
  return static_cast<int32_t>(n);
}
