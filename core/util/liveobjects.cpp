// liveregistry's two maps (address to ident, ident to address) and
// identcounter, each under its own lock.

#include "core/util/liveobjects.h"

void liveregistry::add(const void* p, int32_t id) {
  std::lock_guard<std::mutex> g(mLock);
  mByAddress[keyof(p)] = id;
  mById[id] = keyof(p);
}

void liveregistry::remove(const void* p) {
  std::lock_guard<std::mutex> g(mLock);
  auto it = mByAddress.find(keyof(p));
  if (it == mByAddress.end()) return;
  auto byid = mById.find(it->second);
  if (byid != mById.end() && byid->second == keyof(p)) mById.erase(byid);
  mByAddress.erase(it);
}

int32_t liveregistry::ident(const void* p) const {
  if (!p) return 0;
  std::lock_guard<std::mutex> g(mLock);
  auto it = mByAddress.find(keyof(p));
  return it == mByAddress.end() ? 0 : it->second;
}

void* liveregistry::find(int32_t id) const {
  if (id == 0) return nullptr;
  std::lock_guard<std::mutex> g(mLock);
  auto it = mById.find(id);
  return it == mById.end() ? nullptr : reinterpret_cast<void*>(~it->second);
}

int32_t identcounter::next() {
  std::lock_guard<std::mutex> g(mLock);
  if (++mLast == 0) mLast = 1;
  return static_cast<int32_t>(mLast);
}

void identcounter::setlast(int32_t n) {
  std::lock_guard<std::mutex> g(mLock);
  mLast = static_cast<uint32_t>(n);
}
