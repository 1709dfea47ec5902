// Link tables: the old-to-new number map in blocks of 256 entries, the
// variable to re-tokenise and the variables added while merging.

#include "core/util/linktab.h"

#include <algorithm>

int32_t linktabtype::get(int32_t old) const {
  const int32_t b = old >= 0 ? old / kBlock : -((-(int64_t)old + kBlock - 1) / kBlock);
  auto it = mBlocks.find(b);
  if (it == mBlocks.end()) return 0;
  return it->second[static_cast<std::size_t>(old - b * kBlock)];
}

void linktabtype::set(int32_t old, int32_t now) {
  const int32_t b = old >= 0 ? old / kBlock : -((-(int64_t)old + kBlock - 1) / kBlock);
  auto it = mBlocks.find(b);
  if (it == mBlocks.end()) {
    if (now == 0) return;
    it = mBlocks.emplace(b, block(new int32_t[kBlock]())).first;
  }
  it->second[static_cast<std::size_t>(old - b * kBlock)] = now;
}

void linktabtype::clearrange(int32_t from, int32_t to) {
  for (int64_t n = from; n <= to; ++n) {
    const int32_t i = static_cast<int32_t>(n);
    const int32_t b = i >= 0 ? i / kBlock : -((-(int64_t)i + kBlock - 1) / kBlock);
    auto it = mBlocks.find(b);
    if (it == mBlocks.end()) {
      // A whole missing block reads as 0 already: jump past it.
      n = static_cast<int64_t>(b) * kBlock + kBlock - 1;
      continue;
    }
    it->second[static_cast<std::size_t>(i - b * kBlock)] = 0;
  }
}

void linktabtype::setretokenvar(int32_t oldfn, short oldxn, int32_t newfn, short newxn) {
  mOldfn = oldfn;
  mOldxn = oldxn;
  mNewfn = newfn;
  mNewxn = newxn;
}

void linktabtype::getretokenvar(int32_t& oldfn, short& oldxn, int32_t& newfn, short& newxn) const {
  oldfn = mOldfn;
  oldxn = mOldxn;
  newfn = mNewfn;
  newxn = mNewxn;
}

void linktabtype::addNewVar(const str255& name, int32_t number) { mNewvars.push_back({name, number}); }
