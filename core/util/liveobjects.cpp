// liveregistry's two maps (address to ident, ident to address) under its
// lock, the lock-free identcounter, and the flat table they use.

#include "core/util/liveobjects.h"

template <typename K, typename V>
void flatkeymap<K, V>::put(K key, V value) {
  if ((mCount + 1) * 2 > mSlots.size()) {
    // Grows to keep the table at most half full, so probes stay short.
    std::vector<slot> old(mSlots.empty() ? 16 : mSlots.size() * 2);
    old.swap(mSlots);
    mCount = 0;
    for (const slot& s : old)
      if (s.key != K{}) put(s.key, s.value);
  }
  size_t i = home(key);
  while (mSlots[i].key != K{} && mSlots[i].key != key) i = (i + 1) & mask();
  if (mSlots[i].key == K{}) ++mCount;
  mSlots[i].key = key;
  mSlots[i].value = value;
}

template <typename K, typename V>
void flatkeymap<K, V>::erase(K key) {
  if (mSlots.empty()) return;
  size_t i = home(key);
  while (mSlots[i].key != key) {
    if (mSlots[i].key == K{}) return;
    i = (i + 1) & mask();
  }
  mSlots[i].key = K{};
  --mCount;
  // Entries after the hole that would no longer be reached from their home
  // slot move back into it.
  for (size_t j = (i + 1) & mask(); mSlots[j].key != K{}; j = (j + 1) & mask()) {
    const size_t h = home(mSlots[j].key);
    const bool reachable = i <= j ? (h > i && h <= j) : (h > i || h <= j);
    if (reachable) continue;
    mSlots[i] = mSlots[j];
    mSlots[j].key = K{};
    i = j;
  }
}

template class flatkeymap<uintptr_t, int32_t>;
template class flatkeymap<int32_t, uintptr_t>;

void liveregistry::add(const void* p, int32_t id) {
  std::lock_guard<std::mutex> g(mLock);
  mByAddress.put(keyof(p), id);
  mById.put(id, keyof(p));
}

void liveregistry::remove(const void* p) {
  std::lock_guard<std::mutex> g(mLock);
  const int32_t* id = mByAddress.find(keyof(p));
  if (!id) return;
  mRemovals.fetch_add(1, std::memory_order_acq_rel);
  const uintptr_t* byid = mById.find(*id);
  if (byid && *byid == keyof(p)) mById.erase(*id);
  mByAddress.erase(keyof(p));
}

void liveregistry::renumber(const void* p, int32_t id) {
  std::lock_guard<std::mutex> g(mLock);
  int32_t* old = mByAddress.find(keyof(p));
  if (old) {
    // Its old number names nothing any more: counted as a removal, so that
    // what a thread remembers of it is asked again.
    mRemovals.fetch_add(1, std::memory_order_acq_rel);
    const uintptr_t* byid = mById.find(*old);
    if (byid && *byid == keyof(p)) mById.erase(*old);
    *old = id;
  } else {
    mByAddress.put(keyof(p), id);
  }
  mById.put(id, keyof(p));
}

int32_t liveregistry::ident(const void* p) const {
  if (!p) return 0;
  std::lock_guard<std::mutex> g(mLock);
  const int32_t* id = mByAddress.find(keyof(p));
  return id ? *id : 0;
}

void* liveregistry::find(int32_t id) const {
  if (id == 0) return nullptr;
  std::lock_guard<std::mutex> g(mLock);
  const uintptr_t* p = mById.find(id);
  return p ? reinterpret_cast<void*>(~*p) : nullptr;
}

void identcounter::setlast(int32_t n) { mLast.store(static_cast<uint32_t>(n), std::memory_order_relaxed); }
