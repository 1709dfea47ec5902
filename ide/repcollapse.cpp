// The collapse state of a report class's sections and its stored form.

#include "ide/repcollapse.h"

#include <endian.h>

#include <algorithm>
#include <cstddef>
#include <cstring>


namespace {

void putword(std::string& out, uint32_t v) {
  const uint32_t be = htobe32(v);
  out.append(reinterpret_cast<const char*>(&be), sizeof be);
}

// Copies the bytes out because the offset need not be aligned for a uint32_t. Nothing is checked
// here: the caller must make sure that four bytes exist from at on.
uint32_t getword(const std::string& in, size_t at) {
  uint32_t be = 0;
  std::memcpy(&be, in.data() + at, sizeof be);
  return be32toh(be);
}

}  // namespace

bool tCollapseInfo::isCollapsed(int16_t kind, int32_t ident, int16_t level) const {
  if (kind == kPositionKind) {
    for (size_t k = mIdents.size(); k-- > 0;)
      if (mIdents[k] == ident && mLevels[k] == level) return true;
    return false;
  }
  // The range test comes first so that the shift stays within the 32 bits; kind n is bit n, so bit
  // 0 stays unused.
  return kind >= 1 && kind <= kMostKind && (mKinds & (1u << kind)) != 0;
}

// Repeating a call changes nothing: findPosSec returns an entry already there instead of adding a
// second, and opening a missing one finds 0 and removes nothing.
void tCollapseInfo::doCollapse(int16_t kind, int32_t ident, int16_t level, bool collapse) {
  if (kind == kPositionKind) {
    if (collapse)
      findPosSec(ident, level, true);
    else if (const size_t at = findPosSec(ident, level, false))
      remove(at);
    return;
  }
  if (kind < 1 || kind > kMostKind) return;
  mKinds = collapse ? (mKinds | (1u << kind)) : (mKinds & ~(1u << kind));
}

size_t tCollapseInfo::findPosSec(int32_t ident, int16_t level, bool add) {
  for (size_t k = mIdents.size(); k-- > 0;)
    if (mIdents[k] == ident && mLevels[k] == level) return k + 1;
  if (!add) return 0;
  if (mIdents.size() == mIdents.capacity()) {
    mIdents.reserve(mIdents.capacity() + kStep);
    mLevels.reserve(mIdents.capacity());
  }
  mIdents.push_back(ident);
  mLevels.push_back(level);
  return mIdents.size();
}

// Takes the 1-based index findPosSec returns. Both vectors lose the same place, since an ident and
// its level are paired by position alone.
void tCollapseInfo::remove(size_t index) {
  if (index < 1 || index > mIdents.size()) return;
  mIdents.erase(mIdents.begin() + static_cast<ptrdiff_t>(index - 1));
  mLevels.erase(mLevels.begin() + static_cast<ptrdiff_t>(index - 1));
}

void tCollapseInfo::load(const std::string& data) {
  if (data.size() < 2 * sizeof(uint32_t)) return;
  mKinds = getword(data, 0);
  size_t n = getword(data, 4);
  // As many whole entries as the value holds.
  n = std::min(n, (data.size() - 8) / 8);
  mIdents.clear();
  mLevels.clear();
  // Rounds up to whole steps: 130 entries reserve 256, none reserve 0.
  const size_t room = (n + kStep - 1) / kStep * kStep;
  mIdents.reserve(room);
  mLevels.reserve(room);
  for (size_t k = 0; k < n; ++k) {
    mIdents.push_back(static_cast<int32_t>(getword(data, 8 + 4 * k)));
    // The levels follow all the idents: with n = 2, idents lie at bytes 8 and 12, levels at 16 and
    // 20.
    mLevels.push_back(static_cast<int16_t>(getword(data, 8 + 4 * (n + k))));
  }
}

std::string tCollapseInfo::save(uint32_t present) const {
  std::vector<size_t> kept;
  for (size_t k = 0; k < mIdents.size(); ++k)
    if (mLevels[k] == 0) kept.push_back(k);
  std::string out;
  putword(out, mKinds & present);
  putword(out, static_cast<uint32_t>(kept.size()));
  for (size_t k : kept) putword(out, static_cast<uint32_t>(mIdents[k]));
  // These are all 0 after the filter, but load counts two words per entry.
  for (size_t k : kept) putword(out, static_cast<uint32_t>(mLevels[k]));
  return out;
}
