// Making and applying binary differences: the walk over both values with
// the halving match search, the record writer, and the checked apply.

#include "core/util/bindiff.h"

#include <array>
#include <cstring>

namespace {

// ------------------------------------------------------------------ checks

// CRC-32C tables for eight bytes at a time (reflected Castagnoli
// polynomial 0x82F63B78), for machines without the instruction.
using crctables = std::array<std::array<uint32_t, 256>, 8>;

constexpr crctables makecrctables() {
  crctables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

constexpr crctables kCrc = makecrctables();

uint32_t crcsoft(uint32_t c, const uchar* p, int64_t n) {
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const uint32_t lo = c ^ (static_cast<uint32_t>(p[k]) | static_cast<uint32_t>(p[k + 1]) << 8 |
                             static_cast<uint32_t>(p[k + 2]) << 16 | static_cast<uint32_t>(p[k + 3]) << 24);
    c = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^ kCrc[4][lo >> 24] ^
        kCrc[3][p[k + 4]] ^ kCrc[2][p[k + 5]] ^ kCrc[1][p[k + 6]] ^ kCrc[0][p[k + 7]];
  }
  for (; k < n; ++k) c = kCrc[0][(c ^ p[k]) & 0xFF] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)
// The processor's CRC-32C instruction (SSE 4.2): the same sums, several
// times faster; chosen once at run time.
__attribute__((target("sse4.2"))) uint32_t crchard(uint32_t c, const uchar* p, int64_t n) {
  uint64_t c64 = c;
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t x;
    std::memcpy(&x, p + k, 8);
    c64 = __builtin_ia32_crc32di(c64, x);
  }
  uint32_t c32 = static_cast<uint32_t>(c64);
  for (; k < n; ++k) c32 = __builtin_ia32_crc32qi(c32, p[k]);
  return c32;
}

bool hascrcinstruction() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}
#endif

uint32_t be32(const uchar* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void putbe32(uchar* p, uint32_t v) {
  p[0] = static_cast<uchar>(v >> 24);
  p[1] = static_cast<uchar>(v >> 16);
  p[2] = static_cast<uchar>(v >> 8);
  p[3] = static_cast<uchar>(v);
}

constexpr uchar kTag[4] = {'B', 'D', 'I', 'F'};

// ------------------------------------------------------------------ making

// The working state of one difference: both values, the block size and
// the output block, grown by doubling as records are written.
class differ {
 public:
  differ(const uchar* np, int64_t nn, const uchar* op, int64_t on, int64_t k)
      : mNew(np), mNewLen(nn), mOld(op), mOldLen(on), mK(k) {}

  int16_t run(handle& out);

 private:
  // The first position from which new[j..] and old[i..] differ (advancing
  // both together).
  void skipequal(int64_t& j, int64_t& i) const;
  // The match search of width n in new from a and width m in old from b.
  bool findmatch(int64_t a, int64_t b, int64_t n, int64_t m, int64_t& p, int64_t& q) const;
  // Writes a record: old[start .. last] gives way to new[from .. from+n-1].
  bool record(int64_t start, int64_t last, int64_t from, int64_t n);
  bool reserve(int64_t more);

  const uchar* mNew;
  int64_t mNewLen;
  const uchar* mOld;
  int64_t mOldLen;
  int64_t mK;
  handle mOut;
  int64_t mUsed = 0;
};

void differ::skipequal(int64_t& j, int64_t& i) const {
  // Eight bytes at a time while both have them, then byte by byte.
  while (j + 8 <= mNewLen && i + 8 <= mOldLen) {
    uint64_t a, b;
    std::memcpy(&a, mNew + j, 8);
    std::memcpy(&b, mOld + i, 8);
    if (a != b) break;
    j += 8;
    i += 8;
  }
  while (j < mNewLen && i < mOldLen && mNew[j] == mOld[i]) {
    ++j;
    ++i;
  }
}

bool differ::findmatch(int64_t a, int64_t b, int64_t n, int64_t m, int64_t& p, int64_t& q) const {
  if (n <= 0 || m <= 0) return false;
  const int64_t h = n / 2;
  const int64_t probe = a + h;
  // Old positions b to b + m in order; only those with room for K + 1
  // bytes can match, and only those whose first byte is the probe's.
  if (probe + mK < mNewLen) {
    int64_t last = b + m;
    if (last > mOldLen - mK - 1) last = mOldLen - mK - 1;
    const uchar first = mNew[probe];
    for (int64_t at = b; at <= last; ++at) {
      const void* hit = std::memchr(mOld + at, first, static_cast<std::size_t>(last - at + 1));
      if (!hit) break;
      at = static_cast<const uchar*>(hit) - mOld;
      if (std::memcmp(mNew + probe + 1, mOld + at + 1, static_cast<std::size_t>(mK)) != 0) continue;
      // A match: an earlier one in the lower half of both windows wins.
      if (findmatch(a, b, h, at - b, p, q)) return true;
      p = probe;
      q = at;
      return true;
    }
  }
  if (h < mK) return false;
  if (findmatch(a, b, h, m, p, q)) return true;
  return findmatch(probe, b, h, m, p, q);
}

bool differ::reserve(int64_t more) {
  const int64_t need = mUsed + more;
  if (need <= mOut.size()) return true;
  if (need > INT32_MAX - 64) return false;
  int64_t size = mOut.size() > 0 ? mOut.size() : kDifHeader + kDifRecordHead + 100;
  while (size < need) size = size * 2 < INT32_MAX - 64 ? size * 2 : INT32_MAX - 64;
  return mOut.alloc(size);
}

bool differ::record(int64_t start, int64_t last, int64_t from, int64_t n) {
  if (!reserve((mUsed == 0 ? kDifHeader : 0) + kDifRecordHead + n)) return false;
  uchar* o = mOut.data();
  if (mUsed == 0) {
    std::memcpy(o, kTag, 4);
    putbe32(o + 4, static_cast<uint32_t>(mNewLen));
    putbe32(o + 8, bdifsum(mNew, mNewLen));
    putbe32(o + 12, bdifsum(mOld, mOldLen));
    mUsed = kDifHeader;
  }
  putbe32(o + mUsed, static_cast<uint32_t>(start));
  putbe32(o + mUsed + 4, static_cast<uint32_t>(last));
  putbe32(o + mUsed + 8, static_cast<uint32_t>(n));
  mUsed += kDifRecordHead;
  if (n > 0) std::memcpy(o + mUsed, mNew + from, static_cast<std::size_t>(n));
  mUsed += n;
  return true;
}

int16_t differ::run(handle& out) {
  int64_t j = 0, i = 0;
  bool ok = true;
  for (;;) {
    skipequal(j, i);
    if (j >= mNewLen && i >= mOldLen) break;
    if (j >= mNewLen || i >= mOldLen) {
      // One value is used up: the rest of old gives way to the rest of new.
      ok = record(i, mOldLen - 1, j, mNewLen - j);
      break;
    }
    const int64_t nw = mNewLen - j < kDifWindow ? mNewLen - j : kDifWindow;
    const int64_t ow = mOldLen - i < kDifWindow ? mOldLen - i : kDifWindow;
    int64_t p = 0, q = 0;
    if (!findmatch(j, i, nw, ow, p, q)) {
      ok = record(i, mOldLen - 1, j, mNewLen - j);
      break;
    }
    if (!(ok = record(i, q, j, p - j + 1))) break;
    j = p + 1;
    i = q + 1;
  }
  if (ok && mUsed == 0) return kErrDifNone;
  if (ok && reserve(kDifTrailer)) {
    putbe32(mOut.data() + mUsed, bdifcrc(mOld, mOldLen));
    putbe32(mOut.data() + mUsed + 4, bdifcrc(mNew, mNewLen));
    mUsed += kDifTrailer;
    mOut.setused(static_cast<int32_t>(mUsed));
    out = mOut;
    mOut = handle();
    return 0;
  }
  mOut.alloc(0);
  return kErrDifNoMemory;
}

}  // namespace

uint32_t bdifsum(const uchar* p, int64_t n) {
  uint32_t s = 0;
  if (!p) return 0;
  // Eight bytes at a time: the even and odd bytes of each word are added
  // into four 16-bit lanes, which 128 words cannot overflow (128 * 510).
  constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
  int64_t k = 0;
  while (n - k >= 8) {
    const int64_t words = (n - k) / 8 < 128 ? (n - k) / 8 : 128;
    uint64_t acc = 0;
    for (int64_t w = 0; w < words; ++w, k += 8) {
      uint64_t x;
      std::memcpy(&x, p + k, 8);
      acc += (x & kLanes) + ((x >> 8) & kLanes);
    }
    s += static_cast<uint32_t>((acc & 0xFFFF) + ((acc >> 16) & 0xFFFF) + ((acc >> 32) & 0xFFFF) + (acc >> 48));
  }
  for (; k < n; ++k) s += p[k];
  return s;
}

uint32_t bdifcrc(const uchar* p, int64_t n) {
  if (!p || n <= 0) return 0;
#if defined(__x86_64__)
  if (hascrcinstruction()) return crchard(0xFFFFFFFFu, p, n) ^ 0xFFFFFFFFu;
#endif
  return crcsoft(0xFFFFFFFFu, p, n) ^ 0xFFFFFFFFu;
}

uint32_t bdifcrcportable(const uchar* p, int64_t n) {
  if (!p || n <= 0) return 0;
  return crcsoft(0xFFFFFFFFu, p, n) ^ 0xFFFFFFFFu;
}

bool isbdif(const uchar* p, int64_t n) { return p && n >= 4 && std::memcmp(p, kTag, 4) == 0; }

int16_t bdifmake(const uchar* newp, int32_t newn, const uchar* oldp, int32_t oldn, int32_t blocksize, handle& out) {
  out = handle();
  if (!newp || !oldp || newn <= 0 || oldn <= 0) return kErrDifEmpty;
  differ d(newp, newn, oldp, oldn, blocksize > 0 ? blocksize : kDifBlockSize);
  return d.run(out);
}

int16_t bdifapply(const uchar* dif, int32_t difn, const uchar* oldp, int32_t oldn, handle& out) {
  out = handle();
  if (!dif || !oldp || difn <= 0 || oldn <= 0) return kErrDifEmpty;
  if (difn < kDifRecordHead) return kErrDifNone;
  if (!isbdif(dif, difn) || difn < kDifHeader) return kErrDifNotDif;
  const int64_t newlen = be32(dif + 4);
  const uint32_t newsum = be32(dif + 8);
  if (bdifsum(oldp, oldn) != be32(dif + 12)) return kErrDifWrongOld;

  // First pass: every record must follow the one before it inside the old
  // value and carry the bytes it announces; together with the old value's
  // rest they must make exactly the announced length. Nothing is written
  // until the whole difference has been found sound.
  int64_t o = 0, w = 0, at = kDifHeader;
  while (difn - at >= kDifRecordHead) {
    const int64_t start = be32(dif + at), last = be32(dif + at + 4), n = be32(dif + at + 8);
    at += kDifRecordHead;
    if (start < o || start > oldn || last + 1 < start || last >= oldn || n > difn - at) return kErrDifNotDif;
    w += start - o + n;
    o = last + 1;
    at += n;
  }
  w += oldn - o;
  const int64_t rest = difn - at;
  // What is left is the check trailer, or nothing (a difference made
  // before the trailer existed); anything else is a damaged difference.
  if (rest != 0 && rest != kDifTrailer) return kErrDifNotDif;
  const bool checked = rest == kDifTrailer;
  if (checked && bdifcrc(oldp, oldn) != be32(dif + at)) return kErrDifWrongOld;
  if (w != newlen) return kErrDifWrongResult;
  if (newlen == 0) return kErrDifNotDif;

  handle built;
  if (!built.alloc(newlen)) return kErrDifNoMemory;
  uchar* dst = built.data();
  o = 0;
  w = 0;
  at = kDifHeader;
  while (difn - at >= kDifRecordHead) {
    const int64_t start = be32(dif + at), last = be32(dif + at + 4), n = be32(dif + at + 8);
    at += kDifRecordHead;
    if (start > o) std::memcpy(dst + w, oldp + o, static_cast<std::size_t>(start - o));
    w += start - o;
    if (n > 0) std::memcpy(dst + w, dif + at, static_cast<std::size_t>(n));
    w += n;
    at += n;
    o = last + 1;
  }
  if (o < oldn) std::memcpy(dst + w, oldp + o, static_cast<std::size_t>(oldn - o));
  if (bdifsum(dst, newlen) != newsum || (checked && bdifcrc(dst, newlen) != be32(dif + at + 4))) {
    built.alloc(0);
    return kErrDifWrongResult;
  }
  built.setused(static_cast<int32_t>(newlen));
  out = built;
  return 0;
}
