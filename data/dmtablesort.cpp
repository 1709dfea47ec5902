// The in-memory sort of sorted and query tables: the bounded buffer of
// entries and keys, and the quicksort with insertion sort over it.

#include "data/dmtablesort.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/dfttype.h"
#include "core/data/sortesc.h"
#include "core/iface/appsvc.h"

namespace {

constexpr int64_t kLeastBuffer = 1000;
constexpr int32_t kSmallRange = 10;

inline uint32_t getu32(const uchar* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void putu32(uchar* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

dmsortbuf::~dmsortbuf() { clear(); }

void dmsortbuf::clear() {
  std::free(mBuf);
  mBuf = nullptr;
  std::free(mScratch);
  mScratch = nullptr;
  mCap = mLimit = mCount = 0;
  mKeyLow = 0;
  mLastKeyed = 0;
  mNoMoreKeys = 0;
  mDropped = 0;
}

int16_t dmsortbuf::alloc(short keylen, short payload, int64_t expected, int64_t limit) {
  clear();
  mKeylen = keylen;
  mStride = 8 + payload;
  if (expected < 0) expected = 0;
  int64_t want = (static_cast<int64_t>(keylen) + mStride) * (expected + 1);
  if (limit > kTabBufferMax) limit = kTabBufferMax;
  if (want > limit) want = limit;
  if (want < 1) want = 1;
  // The largest block that can be had, but at least the least buffer (or
  // what was asked for, when that is less).
  int64_t size = want;
  uchar* p = static_cast<uchar*>(std::malloc(static_cast<size_t>(size)));
  while (!p && size > kLeastBuffer) {
    size = size / 2 < kLeastBuffer ? kLeastBuffer : size / 2;
    p = static_cast<uchar*>(std::malloc(static_cast<size_t>(size)));
  }
  mScratch = static_cast<uchar*>(std::malloc(static_cast<size_t>(3 * keylen + 2 * mStride + 16)));
  if (!p || !mScratch) {
    std::free(p);
    clear();
    return kErrTabMemory;
  }
  mBuf = p;
  mCap = size;
  mLimit = size < want ? size : limit;
  mKeyLow = size;
  return 0;
}

bool dmsortbuf::grow(int64_t need) {
  if (mCap >= mLimit) return false;
  int64_t size = mCap * 2 > mCap + need ? mCap * 2 : mCap + need;
  if (size > mLimit) size = mLimit;
  uchar* p = static_cast<uchar*>(std::realloc(mBuf, static_cast<size_t>(size)));
  if (!p) {
    mLimit = mCap;
    return false;
  }
  mBuf = p;
  const int64_t delta = size - mCap;
  std::memmove(mBuf + mKeyLow + delta, mBuf + mKeyLow, static_cast<size_t>(mCap - mKeyLow));
  for (int32_t n = 1; n <= mCount; ++n) {
    uchar* e = entry(n);
    if (const uint32_t off = getu32(e)) putu32(e, static_cast<uint32_t>(off + delta));
  }
  mKeyLow += delta;
  mCap = size;
  return true;
}

int16_t dmsortbuf::add(const uchar* payload, uchar*& key) {
  key = nullptr;
  const int64_t end = static_cast<int64_t>(mCount) * mStride;  // first free byte
  // Room for the entry (and its key while keys are stored): grow, else give
  // up stored keys, most recent first.
  const int64_t want = mStride + (mNoMoreKeys ? 0 : mKeylen);
  if (mKeyLow - end < want) grow(want);
  while (mKeyLow - end < mStride) {
    if (mLastKeyed == 0) return kErrTabFull;
    uchar* e = entry(mLastKeyed);
    putu32(e, 0);
    mKeyLow += mKeylen;
    ++mDropped;
    mNoMoreKeys = 1;
    // The entry keyed before it is the one below it (keys were stored in
    // read order) or none.
    int32_t k = mLastKeyed - 1;
    while (k >= 1 && getu32(entry(k)) == 0) --k;
    mLastKeyed = k;
  }
  uchar* e = mBuf + end;
  ++mCount;
  putu32(e + 4, static_cast<uint32_t>(mCount));
  std::memcpy(e + 8, payload, static_cast<size_t>(mStride - 8));
  if (!mNoMoreKeys && mKeylen > 0 && mKeyLow - (end + mStride) >= mKeylen) {
    mKeyLow -= mKeylen;
    putu32(e, static_cast<uint32_t>(mKeyLow));
    mLastKeyed = mCount;
    key = mBuf + mKeyLow;
  } else {
    putu32(e, 0);
  }
  return 0;
}

void dmsortbuf::dropkeys() {
  const size_t used = static_cast<size_t>(mCount) * mStride;
  for (int32_t n = 1; n <= mCount; ++n) putu32(entry(n), 0);
  if (used > 0 && static_cast<int64_t>(used) < mCap) {
    if (uchar* p = static_cast<uchar*>(std::realloc(mBuf, used))) {
      mBuf = p;
      mCap = static_cast<int64_t>(used);
    }
  }
  mKeyLow = mCap;
  mLastKeyed = 0;
}

bool dmsortbuf::canflatten(const cdeftype& def) {
  int32_t at = 0;
  for (short n = 1; n <= def.getitemcount(); ++n) {
    const cdefitem& it = def.item(n);
    // The parts must follow each other and compare by their bytes (after
    // the sign flip of 32-bit numbers).
    if (it.offset != at) return false;
    at += it.len;
    if (it.raw) continue;
    switch (it.type) {
      case dftNational:
      case dftNumber:
      case dftDateTime: return false;
      default: break;
    }
  }
  return at == def.getkeylen() && at == mKeylen;
}

void dmsortbuf::flatten(uchar* key) const {
  for (short n = 1; n <= mDef->getitemcount(); ++n) {
    const cdefitem& it = mDef->item(n);
    uchar* p = key + it.offset;
    if (!it.raw && (it.type == dftLong || it.type == dftNumber2dp)) {
      const int32_t v = it.last ? 0 : 1;  // the value after the presence byte
      if (it.len >= v + 4) p[v] ^= 0x80;
    }
    if (it.descending)
      for (short i = 0; i < it.len; ++i) p[i] = static_cast<uchar>(~p[i]);
  }
}

const uchar* dmsortbuf::keyof(const uchar* e, uchar* scratch) {
  const uint32_t off = getu32(e);
  if (off) return mBuf + off;
  mCounter = static_cast<short>(mCounter + 4);
  if (const int16_t r = (*mRefill)(e + 8, scratch)) {
    if (!mFailed) {
      mFailed = 1;
      mFailCode = r;
    }
    std::memset(scratch, 0, static_cast<size_t>(mKeylen));
  }
  if (mFlat) flatten(scratch);
  return scratch;
}

int dmsortbuf::cmpkeys(const uchar* ka, const uchar* ea, const uchar* kb, const uchar* eb) {
  const int r = mFlat ? std::memcmp(ka, kb, static_cast<size_t>(mKeylen)) : mDef->compare(ka, kb, 0, 0);
  if (r) return r;
  const uint32_t a = getu32(ea + 4), b = getu32(eb + 4);
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool dmsortbuf::tick(int cost) {
  mCounter = static_cast<short>(mCounter + cost);
  if ((++mCompares & 15) != 0) return false;
  if (sortesc(mCounter, mBreak, mShown)) {
    mFailed = 2;
    return true;
  }
  return false;
}

void dmsortbuf::swap(int32_t a, int32_t b) {
  uchar* t = mScratch + 3 * mKeylen + mStride;
  uchar* pa = entry(a);
  uchar* pb = entry(b);
  std::memcpy(t, pa, static_cast<size_t>(mStride));
  std::memcpy(pa, pb, static_cast<size_t>(mStride));
  std::memcpy(pb, t, static_cast<size_t>(mStride));
}

int16_t dmsortbuf::sort(cdeftype& def, const refillproc& refill, uchar breakAllowed) {
  if (mCount < 2) return 0;
  mDef = &def;
  mRefill = &refill;
  mBreak = breakAllowed;
  mShown = isworkwind() ? 1 : 0;
  mFailed = 0;
  mFailCode = 0;
  mCounter = 0;
  // Stored keys become plain bytes once, when the definition allows it.
  mFlat = 0;
  if (canflatten(def)) {
    mFlat = 1;
    for (int32_t n = 1; n <= mCount; ++n)
      if (const uint32_t off = getu32(entry(n))) flatten(mBuf + off);
  }
  mCompares = 0;
  uchar* k1 = mScratch;
  uchar* k2 = mScratch + mKeylen;
  uchar* pk = mScratch + 2 * mKeylen;  // the pivot's key
  uchar* pe = mScratch + 3 * mKeylen;  // the pivot's entry
  // Whether entry x lies before entry y (keys fetched into k1 and k2).
  auto before = [&](int32_t x, int32_t y) {
    tick(1);
    const uchar* ex = entry(x);
    const uchar* ey = entry(y);
    return cmpkeys(keyof(ex, k1), ex, keyof(ey, k2), ey) < 0;
  };

  struct range {
    int32_t lo, hi;
  };
  std::vector<range> pending;
  int32_t lo = 1, hi = mCount;
  for (;;) {
    if (!mFailed && hi - lo + 1 > kSmallRange) {
      // The median of the quarter points is the pivot.
      const int32_t q = (hi - lo) / 4;
      int32_t a = lo + q, b = lo + 2 * q, c = lo + 3 * q;
      if (before(b, a)) std::swap(a, b);
      if (before(c, b)) {
        b = c;
        if (before(b, a)) b = a;
      }
      std::memcpy(pe, entry(b), static_cast<size_t>(mStride));
      std::memcpy(pk, keyof(pe, k1), static_cast<size_t>(mKeylen));
      int32_t i = lo, j = hi;
      while (i <= j && !mFailed) {
        for (;;) {
          tick(1);
          const uchar* e = entry(i);
          if (mFailed || cmpkeys(keyof(e, k1), e, pk, pe) >= 0) break;
          ++i;
        }
        for (;;) {
          tick(1);
          const uchar* e = entry(j);
          if (mFailed || cmpkeys(pk, pe, keyof(e, k2), e) >= 0) break;
          --j;
        }
        if (i <= j) {
          if (i < j) swap(i, j);
          ++i;
          --j;
        }
      }
      // [lo, j] and [i, hi]: the larger waits, the smaller goes next.
      if (j - lo > hi - i) {
        if (lo < j) pending.push_back({lo, j});
        lo = i;
      } else {
        if (i < hi) pending.push_back({i, hi});
        hi = j;
      }
      continue;
    }
    if (mFailed || pending.empty()) break;
    lo = pending.back().lo;
    hi = pending.back().hi;
    pending.pop_back();
  }

  // Insertion sort finishes the short ranges.
  uchar* te = pe;
  uchar* tk = pk;
  for (int32_t n = 2; n <= mCount && !mFailed; ++n) {
    std::memcpy(te, entry(n), static_cast<size_t>(mStride));
    const uchar* key = keyof(te, k2);
    if (getu32(te) == 0) {
      // A key built for the entry lives in a work key that the comparisons
      // below reuse: it moves to a key of its own.
      std::memcpy(tk, key, static_cast<size_t>(mKeylen));
      key = tk;
    }
    int32_t m = n - 1;
    while (m >= 1) {
      tick(1);
      const uchar* e = entry(m);
      if (mFailed || cmpkeys(keyof(e, k1), e, key, te) <= 0) break;
      --m;
    }
    if (m + 1 < n) {
      std::memmove(entry(m + 2), entry(m + 1), static_cast<size_t>(n - m - 1) * mStride);
      std::memcpy(entry(m + 1), te, static_cast<size_t>(mStride));
    }
  }
  const uchar failed = mFailed;
  mDef = nullptr;
  mRefill = nullptr;
  if (failed == 2) return kTabBreak;
  if (failed) return mFailCode;
  return 0;
}
