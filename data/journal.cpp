// The rollback journal of a data file: appending the originals of blocks
// before they are overwritten, the commit, the playback of a transaction
// that did not commit, and the data file's side of it (tqdbase).

#include "data/journal.h"

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <thread>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZEMRA_FNV_VECTORS 1
#include <immintrin.h>
#endif

#include "core/util/encodings.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "platform/scratchlist.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'z', 'e', 'm', 'r', 'a', 'j', 'n', 'l'};
constexpr uint32_t kFormat = 1;
constexpr int32_t kHeadSize = 24;
constexpr int32_t kRecHead = 8;
constexpr int32_t kBlockRec = kRecHead + kBlockSize + 4;
constexpr int32_t kLengthRec = kRecHead + 4 + 4;
constexpr int32_t kLinkBytes = 4;
constexpr int32_t kFreeRec = kRecHead + kLinkBytes + 4;
constexpr uchar kKindBlock = 1;
constexpr uchar kKindLength = 2;
constexpr uchar kKindFree = 3;
// Blocks read from a segment in one call while journaling: the span from
// the first wanted block to the last, which may pass over blocks not wanted
// when the gaps are short (reading a few more bytes costs less than another
// system call).
constexpr int32_t kReadRun = 32;
constexpr int32_t kReadGap = 8;
// How many originals ahead of the one copied from a segment's mapping are
// asked for: the blocks of a write-out lie scattered over the file, and
// each copy would otherwise wait for memory.
constexpr std::size_t kOriginalsAhead = 8;
// The journal's path is segment 1's with this added.
constexpr std::string_view kSuffix = "-journal";

void put32(uchar* p, uint32_t v) {
  p[0] = static_cast<uchar>(v >> 24);
  p[1] = static_cast<uchar>(v >> 16);
  p[2] = static_cast<uchar>(v >> 8);
  p[3] = static_cast<uchar>(v);
}

uint32_t get32(const uchar* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

}  // namespace

// FNV-1a, 32 bits: enough to tell a record written whole from a torn one or
// from what the disk held before. Every block a journal takes is summed, so
// the loop takes eight bytes a turn (the steps, one per byte in order, are
// the same).
uint32_t tqjournal::fnv(uint32_t h, const uchar* p, std::size_t n) {
  constexpr uint32_t kPrime = 16777619u;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uchar* q = p + i;
    h = (h ^ q[0]) * kPrime;
    h = (h ^ q[1]) * kPrime;
    h = (h ^ q[2]) * kPrime;
    h = (h ^ q[3]) * kPrime;
    h = (h ^ q[4]) * kPrime;
    h = (h ^ q[5]) * kPrime;
    h = (h ^ q[6]) * kPrime;
    h = (h ^ q[7]) * kPrime;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
  return h;
}

// Each step multiplies the one before: one sum keeps the processor waiting
// on every multiplication, four side by side keep it busy.
void tqjournal::fnv4(uint32_t h[4], const uchar* const p[4], std::size_t n) {
  constexpr uint32_t kPrime = 16777619u;
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  const uchar *pa = p[0], *pb = p[1], *pc = p[2], *pd = p[3];
  for (std::size_t i = 0; i < n; ++i) {
    a = (a ^ pa[i]) * kPrime;
    b = (b ^ pb[i]) * kPrime;
    c = (c ^ pc[i]) * kPrime;
    d = (d ^ pd[i]) * kPrime;
  }
  h[0] = a;
  h[1] = b;
  h[2] = c;
  h[3] = d;
}

#ifdef ZEMRA_FNV_VECTORS
namespace {

// The shuffles that take byte j of each 32-bit lane to the lane's low
// byte, the others zero (0x80 clears a byte).
constexpr auto kPicks = [] {
  struct table {
    alignas(32) uchar at[4][32];
    constexpr const uchar* operator[](int j) const { return at[j]; }
  } t{};
  for (int j = 0; j < 4; ++j)
    for (int b = 0; b < 32; ++b) t.at[j][b] = b % 4 == 0 ? static_cast<uchar>(b % 16 + j) : 0x80;
  return t;
}();

// Eight sums side by side in the lanes of a vector, so each step is one
// exclusive-or and one multiplication of all eight lanes. Four bytes of
// every run come in one gathered load (by the runs' distances from the
// first, which must fit in 32 bits): the lanes are already the runs, and
// one shuffle puts each of the four bytes in the low byte of its lane. The
// bytes past the last four go lane by lane.
__attribute__((target("avx2"))) void fnv8vectors(uint32_t h[8], const uchar* const p[8], const int32_t apart[8],
                                                 std::size_t n) {
  constexpr uint32_t kPrime = 16777619u;
  __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h));
  const __m256i prime = _mm256_set1_epi32(static_cast<int>(kPrime));
  const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(apart));
  const __m256i pick0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPicks[0]));
  const __m256i pick1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPicks[1]));
  const __m256i pick2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPicks[2]));
  const __m256i pick3 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPicks[3]));
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i w = _mm256_i32gather_epi32(reinterpret_cast<const int*>(p[0] + i), at, 1);
    sum = _mm256_mullo_epi32(_mm256_xor_si256(sum, _mm256_shuffle_epi8(w, pick0)), prime);
    sum = _mm256_mullo_epi32(_mm256_xor_si256(sum, _mm256_shuffle_epi8(w, pick1)), prime);
    sum = _mm256_mullo_epi32(_mm256_xor_si256(sum, _mm256_shuffle_epi8(w, pick2)), prime);
    sum = _mm256_mullo_epi32(_mm256_xor_si256(sum, _mm256_shuffle_epi8(w, pick3)), prime);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), sum);
  for (int k = 0; k < 8; ++k)
    for (std::size_t j = i; j < n; ++j) h[k] = (h[k] ^ p[k][j]) * kPrime;
}

// Eight 32-byte rows, one per run, turned into eight columns: column j
// holds the j-th four bytes of every run, lane k those of run k.
__attribute__((target("avx2"), always_inline)) inline void transpose8(__m256i r[8]) {
  const __m256i a0 = _mm256_unpacklo_epi32(r[0], r[1]), a1 = _mm256_unpackhi_epi32(r[0], r[1]);
  const __m256i a2 = _mm256_unpacklo_epi32(r[2], r[3]), a3 = _mm256_unpackhi_epi32(r[2], r[3]);
  const __m256i a4 = _mm256_unpacklo_epi32(r[4], r[5]), a5 = _mm256_unpackhi_epi32(r[4], r[5]);
  const __m256i a6 = _mm256_unpacklo_epi32(r[6], r[7]), a7 = _mm256_unpackhi_epi32(r[6], r[7]);
  const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
  constexpr int kLowHalves = 0x20, kHighHalves = 0x31;
  r[0] = _mm256_permute2x128_si256(b0, b4, kLowHalves);
  r[1] = _mm256_permute2x128_si256(b1, b5, kLowHalves);
  r[2] = _mm256_permute2x128_si256(b2, b6, kLowHalves);
  r[3] = _mm256_permute2x128_si256(b3, b7, kLowHalves);
  r[4] = _mm256_permute2x128_si256(b0, b4, kHighHalves);
  r[5] = _mm256_permute2x128_si256(b1, b5, kHighHalves);
  r[6] = _mm256_permute2x128_si256(b2, b6, kHighHalves);
  r[7] = _mm256_permute2x128_si256(b3, b7, kHighHalves);
}

// Sixteen sums in the lanes of two vectors: two chains of multiplications
// that do not wait for each other. Each turn loads 32 bytes of every run
// (plain loads, the runs anywhere) and turns them so that a vector holds
// four bytes of each of eight runs, as a gathered load would give them, at
// a fraction of a gather's cost. The bytes past the last 32 go lane by lane.
__attribute__((target("avx2"))) void fnv16vectors(uint32_t h[16], const uchar* const p[16], std::size_t n) {
  constexpr uint32_t kPrime = 16777619u;
  constexpr std::size_t kRow = 32;
  __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h));
  __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + 8));
  const __m256i prime = _mm256_set1_epi32(static_cast<int>(kPrime));
  __m256i pick[4];
  for (int j = 0; j < 4; ++j) pick[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPicks[j]));
  std::size_t i = 0;
  for (; i + kRow <= n; i += kRow) {
    __m256i a[8], b[8];
    for (int k = 0; k < 8; ++k) {
      a[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[k] + i));
      b[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[k + 8] + i));
    }
    transpose8(a);
    transpose8(b);
    for (int w = 0; w < 8; ++w) {
      for (int j = 0; j < 4; ++j) {
        lo = _mm256_mullo_epi32(_mm256_xor_si256(lo, _mm256_shuffle_epi8(a[w], pick[j])), prime);
        hi = _mm256_mullo_epi32(_mm256_xor_si256(hi, _mm256_shuffle_epi8(b[w], pick[j])), prime);
      }
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), lo);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + 8), hi);
  for (int k = 0; k < 16; ++k)
    for (std::size_t j = i; j < n; ++j) h[k] = (h[k] ^ p[k][j]) * kPrime;
}

// Runs from..from+15 of p, 32 bytes of each at i, as eight columns of four
// bytes: two halves of eight runs turned as for sixteen runs, one to each
// half of a vector.
__attribute__((target("avx2,avx512f"), always_inline)) inline void columns16(const uchar* const p[32], int from,
                                                                            std::size_t i, __m512i out[8]) {
  constexpr int kHalf = 8;
  __m256i a[8], b[8];
  for (int k = 0; k < kHalf; ++k) {
    a[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[from + k] + i));
    b[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[from + kHalf + k] + i));
  }
  transpose8(a);
  transpose8(b);
  // (The forms with a mask of every lane: the plain ones leave lanes
  // undefined, which the compiler takes for values used unset.)
  constexpr __mmask8 kAll = 0xFF;
  for (int w = 0; w < 8; ++w) out[w] = _mm512_maskz_inserti64x4(kAll, _mm512_castsi256_si512(a[w]), b[w], 1);
}

// Thirty-two sums in the lanes of two 512-bit vectors, on a processor that
// has them: a step of the sixteen-run sum waits on its multiplication
// (each chain of steps, one byte after the other, is as long as before),
// and twice as many lanes a step take as many sums in the same time. A
// byte of each lane is taken by a shift and a mask folded into the
// exclusive-or. The bytes past the last 32 go lane by lane.
__attribute__((target("avx2,avx512f"))) void fnv32vectors(uint32_t h[32], const uchar* const p[32], std::size_t n) {
  constexpr uint32_t kPrime = 16777619u;
  constexpr std::size_t kRow = 32;
  constexpr int kXorMasked = 0x78;  // the ternary logic of a ^ (b & c)
  constexpr __mmask16 kAll = 0xFFFF;   // every lane (see columns16)
  const __m512i prime = _mm512_set1_epi32(static_cast<int>(kPrime));
  const __m512i lowbyte = _mm512_set1_epi32(0xFF);
  __m512i first = _mm512_loadu_si512(h);
  __m512i second = _mm512_loadu_si512(h + 16);
  std::size_t i = 0;
  for (; i + kRow <= n; i += kRow) {
    __m512i x[8], y[8];
    columns16(p, 0, i, x);
    columns16(p, 16, i, y);
    for (int w = 0; w < 8; ++w) {
      for (unsigned shift = 0; shift < 32; shift += 8) {
        const __m512i a = _mm512_maskz_srli_epi32(kAll, x[w], shift);
        const __m512i b = _mm512_maskz_srli_epi32(kAll, y[w], shift);
        first = _mm512_mullo_epi32(_mm512_ternarylogic_epi32(first, a, lowbyte, kXorMasked), prime);
        second = _mm512_mullo_epi32(_mm512_ternarylogic_epi32(second, b, lowbyte, kXorMasked), prime);
      }
    }
  }
  _mm512_storeu_si512(h, first);
  _mm512_storeu_si512(h + 16, second);
  for (int k = 0; k < 32; ++k)
    for (std::size_t j = i; j < n; ++j) h[k] = (h[k] ^ p[k][j]) * kPrime;
}

bool hasvectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool haswidevectors() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
  return has;
}

}  // namespace
#endif

void tqjournal::fnv8(uint32_t h[8], const uchar* const p[8], std::size_t n) {
#ifdef ZEMRA_FNV_VECTORS
  if (hasvectors()) {
    // The runs of a journal's records lie in one buffer; runs further
    // apart than a gathered load reaches are summed four at a time.
    int32_t apart[8];
    bool near = true;
    for (int k = 0; k < 8; ++k) {
      const auto d = static_cast<int64_t>(reinterpret_cast<uintptr_t>(p[k]) - reinterpret_cast<uintptr_t>(p[0]));
      near = near && d >= INT32_MIN && d <= INT32_MAX;
      apart[k] = static_cast<int32_t>(d);
    }
    if (near) {
      fnv8vectors(h, p, apart, n);
      return;
    }
  }
#endif
  fnv4(h, p, n);
  fnv4(h + 4, p + 4, n);
}

void tqjournal::fnv16(uint32_t h[16], const uchar* const p[16], std::size_t n) {
#ifdef ZEMRA_FNV_VECTORS
  if (hasvectors()) {
    fnv16vectors(h, p, n);
    return;
  }
#endif
  fnv8(h, p, n);
  fnv8(h + 8, p + 8, n);
}

void tqjournal::fnv32(uint32_t h[32], const uchar* const p[32], std::size_t n) {
#ifdef ZEMRA_FNV_VECTORS
  if (haswidevectors()) {
    fnv32vectors(h, p, n);
    return;
  }
#endif
  fnv16(h, p, n);
  fnv16(h + 16, p + 16, n);
}

namespace {

// The sum of a record begins with the journal's salt and the record's
// index: the sum of the salt alone is the same for every record of a
// journal, and a write-out of many records takes it once.
uint32_t saltstart(uint32_t salt) {
  uchar x[4];
  put32(x, salt);
  return tqjournal::fnv(2166136261u, x, 4);
}

uint32_t indexstart(uint32_t saltsum, uint32_t index) {
  uchar x[4];
  put32(x, index);
  return tqjournal::fnv(saltsum, x, 4);
}

uint32_t recstart(uint32_t salt, uint32_t index) { return indexstart(saltstart(salt), index); }

uint32_t recsum(uint32_t salt, uint32_t index, const uchar* p, std::size_t n) {
  return tqjournal::fnv(recstart(salt, index), p, n);
}

// A block record written and waiting for its sum: where it is and its number.
struct unsummed {
  uchar* at;
  uint32_t index;
};

// Sums the block records from k on, W side by side with sum, while W are
// left; k moves past those summed. saltsum is the salt's own sum.
template <std::size_t W, typename Sum>
void sidebyside(uint32_t saltsum, const std::vector<unsummed>& recs, std::size_t& k, Sum sum) {
  constexpr std::size_t kSummed = kRecHead + kBlockSize;
  for (; k + W <= recs.size(); k += W) {
    uchar* q[W];
    uint32_t h[W];
    for (std::size_t j = 0; j < W; ++j) {
      q[j] = recs[k + j].at;
      h[j] = indexstart(saltsum, recs[k + j].index);
    }
    sum(h, q, kSummed);
    for (std::size_t j = 0; j < W; ++j) put32(q[j] + kSummed, h[j]);
  }
}

// Puts the sum of each block record after its block.
void blocksums(uint32_t salt, const std::vector<unsummed>& recs) {
  constexpr std::size_t kSummed = kRecHead + kBlockSize;
  const uint32_t saltsum = saltstart(salt);
  std::size_t k = 0;
  sidebyside<32>(saltsum, recs, k, tqjournal::fnv32);
  sidebyside<16>(saltsum, recs, k, tqjournal::fnv16);
  sidebyside<8>(saltsum, recs, k, tqjournal::fnv8);
  sidebyside<4>(saltsum, recs, k, tqjournal::fnv4);
  for (; k < recs.size(); ++k) {
    uchar* q = recs[k].at;
    put32(q + kSummed, tqjournal::fnv(indexstart(saltsum, recs[k].index), q, kSummed));
  }
}

// The head of a block or free-block record: its kind, segment and block
// number.
void putblockhead(uchar* r, short segment, int32_t block, uchar kind = kKindBlock) {
  r[0] = kind;
  r[1] = static_cast<uchar>(segment);
  r[2] = r[3] = 0;
  put32(r + 4, static_cast<uint32_t>(block));
}

// Whether an original holds what a free block holds: zeros but for the
// link to the next one. Its record keeps the link alone.
bool linkonly(const uchar* b) {
  static constexpr uchar kZeros[kBlkFreeNext] = {};
  static_assert(kBlkFreeNext + kLinkBytes == kBlkMarker);
  return std::memcmp(b, kZeros, kBlkFreeNext) == 0 && b[kBlkMarker] == 0 && b[kBlkMarker + 1] == 0;
}

// Makes the record at r, whose original block lies at original, the
// block's record (false: its sum is still to be taken) or, for a free
// block's bytes, the short record of its link, summed (true). The
// original may be the record's own bytes after its head.
bool putoriginal(uchar* r, const uchar* original, short segment, int32_t block, uint32_t salt, uint32_t index) {
  if (linkonly(original)) {
    uchar link[kLinkBytes];
    std::memcpy(link, original + kBlkFreeNext, kLinkBytes);
    putblockhead(r, segment, block, kKindFree);
    std::memcpy(r + kRecHead, link, kLinkBytes);
    put32(r + kRecHead + kLinkBytes, recsum(salt, index, r, kRecHead + kLinkBytes));
    return true;
  }
  putblockhead(r, segment, block);
  if (original != r + kRecHead) std::memcpy(r + kRecHead, original, kBlockSize);
  return false;
}

// Reads a block's original into into: what lies beyond the segment's length
// before the epoch (length) reads as zeros. 0 or the read's code.
int16_t readoriginal(qfile& seg, int64_t length, int32_t block, uchar* into) {
  const int64_t from = static_cast<int64_t>(block) * kBlockSize;
  const int64_t have = std::clamp<int64_t>(length - from, 0, kBlockSize);
  if (have > 0) {
    if (int16_t err = seg.read(into, static_cast<int32_t>(from), static_cast<int32_t>(have))) return err;
  }
  if (have < kBlockSize) std::memset(into + have, 0, static_cast<std::size_t>(kBlockSize - have));
  return 0;
}

// Puts a journal's list of blocks in file order. A commit hands over its
// blocks in the order they changed, thousands of them: those of one
// segment go by the pool's pass per digit of their numbers, which costs a
// count of every digit whatever the number of blocks, so a few are sorted
// by comparison.
template <typename Before>
void putinorder(std::vector<tqjournal::block>& want, Before before) {
  constexpr std::size_t kRadixFrom = 256;
  const short seg = want.empty() ? 0 : want.front().segment;
  const bool oneseg =
      std::all_of(want.begin(), want.end(), [seg](const tqjournal::block& b) { return b.segment == seg; });
  if (!oneseg || want.size() < kRadixFrom) {
    std::sort(want.begin(), want.end(), before);
    return;
  }
  scratchlist<uint64_t, 1> keylist;
  std::vector<uint64_t>& keys = *keylist;
  keys.resize(want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    keys[i] = static_cast<uint64_t>(static_cast<uint32_t>(want[i].block)) << 32 | i;
  tqdmanager::sortblockkeys(keys);
  scratchlist<tqjournal::block, 2> inorderlist;
  std::vector<tqjournal::block>& inorder = *inorderlist;
  inorder.resize(want.size());
  for (std::size_t i = 0; i < keys.size(); ++i) inorder[i] = want[static_cast<uint32_t>(keys[i])];
  want.swap(inorder);
}

// A salt that differs between journals (it only has to make old bytes fail
// their checksums).
uint32_t newsalt(const void* self) {
  static uint32_t counter = 0;
  const auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(self));
  uint64_t v = t ^ (a << 17) ^ (static_cast<uint64_t>(++counter) << 40);
  uchar x[8];
  for (int i = 0; i < 8; ++i) x[i] = static_cast<uchar>(v >> (8 * i));
  return tqjournal::fnv(2166136261u, x, 8) | 1u;
}

}  // namespace

// What a journal file holds.
struct tqjournal::parsed {
  bool valid = false;  // the header checks
  // The code of a failed read of the file (or of memory for it): what it
  // holds is then unknown, which is neither a journal nor none.
  int16_t err = 0;
  struct blockrec {
    short segment;
    int32_t block;
    const uchar* data;  // the block's bytes, or null for a free block's
    const uchar* link;  // a free block's link (zeros elsewhere)
  };
  std::vector<uchar> bytes;
  std::vector<blockrec> blocks;
  struct lengthrec {
    short segment;
    int64_t length;
  };
  std::vector<lengthrec> lengths;
  bool any() const { return !blocks.empty() || !lengths.empty(); }
};

tqjournal::~tqjournal() {
  // A kept journal holds nothing: it goes with the file's close.
  dropkept();
  mFile.close();
}

const std::string& tqjournal::path() {
  // A file on a remote data server has no folder here to hold its journal:
  // what its writes make whole is the server's.
  if (mPath.empty() && !mDb->segfile(1)->isremote()) {
    const std::string seg1 = mDb->segfile(1)->ospath();
    if (!seg1.empty()) mPath = seg1 + std::string(kSuffix);
  }
  return mPath;
}

bool tqjournal::beside() {
  if (path().empty()) return false;
  std::error_code ec;
  return fs::exists(mPath, ec);
}

bool tqjournal::covers(short segment, int32_t block) const {
  if (mDb->isreadonly() || mDb->segfile(1)->isremote()) return true;
  // Beyond a segment's length before the epoch nothing needs restoring once
  // the journal says to cut the segment back there.
  if (segment >= 1 && segment <= 15 && (mLengthStored & (1u << segment)) &&
      static_cast<int64_t>(block) * kBlockSize >= mLength[segment])
    return true;
  if (segment < 1 || segment > 15 || block < 0) return false;
  const std::vector<uint64_t>& bits = mCovered[segment];
  const auto word = static_cast<std::size_t>(block) >> 6;
  return word < bits.size() && (bits[word] >> (block & 63) & 1) != 0;
}

void tqjournal::notelength(short segment, int64_t length) {
  if (segment < 1 || segment > 15 || mLength[segment] >= 0) return;
  mLength[segment] = length < 0 ? 0 : length;
}

void tqjournal::endepoch() {
  for (std::vector<uint64_t>& bits : mCovered) bits.clear();
  for (int64_t& l : mLength) l = -1;
  mLengthStored = 0;
  mWritten = 0;
  mEnd = 0;
  mCount = 0;
}

// ---------------------------------------------------------------------------
// Writing the journal

int16_t tqjournal::add(std::vector<block>& blocks) {
  if (mDb->isreadonly() || mDb->segfile(1)->isremote()) return 0;
  // The blocks whose originals are wanted, in file order.
  scratchlist<block, 1> wantlist;
  std::vector<block>& want = *wantlist;
  want.reserve(blocks.size());
  for (const block& b : blocks) {
    if (b.segment < 1 || b.segment > kMaxSegments || b.block < 0) continue;
    qfile* seg = mDb->segfile(b.segment);
    if (!seg || !seg->isopen()) continue;
    // A segment's length before the epoch is noted when it is first met.
    if (mLength[b.segment] < 0) notelength(b.segment, seg->getlength());
    if (covers(b.segment, b.block)) continue;
    want.push_back(b);
  }
  // A pool write-out hands its blocks over in file order already.
  const auto before = [](const block& x, const block& y) {
    return x.segment != y.segment ? x.segment < y.segment : x.block < y.block;
  };
  if (!std::is_sorted(want.begin(), want.end(), before)) putinorder(want, before);
  want.erase(std::unique(want.begin(), want.end(),
                         [](const block& x, const block& y) { return x.segment == y.segment && x.block == y.block; }),
             want.end());
  uint16_t lengths = 0;
  for (short s = 1; s <= kMaxSegments; ++s)
    if (mLength[s] >= 0 && !(mLengthStored & (1u << s))) lengths |= static_cast<uint16_t>(1u << s);
  if (want.empty() && !lengths) return 0;

  const bool fresh = !mFile.isopen();
  const int64_t headbytes = fresh ? kHeadSize : 0;
  int32_t nlengths = 0;
  for (short s = 1; s <= kMaxSegments; ++s)
    if (lengths & (1u << s)) ++nlengths;
  const std::size_t total = static_cast<std::size_t>(headbytes) + want.size() * kBlockRec +
                            static_cast<std::size_t>(nlengths) * kLengthRec;
  // Every byte of it is set below: it is not cleared first (a write-out
  // journals a thousand blocks and more).
  const std::unique_ptr<uchar, decltype(&std::free)> buf(static_cast<uchar*>(std::malloc(total)), &std::free);
  if (!buf) return kErrDmNoMemory;
  const uint32_t salt = fresh ? newsalt(this) : mSalt;
  std::size_t at = 0;
  if (fresh) {
    std::memcpy(buf.get(), kMagic, 8);
    put32(buf.get() + 8, kFormat);
    put32(buf.get() + 12, salt);
    put32(buf.get() + 16, kBlockSize);
    put32(buf.get() + 20, tqjournal::fnv(2166136261u, buf.get(), 20));
    at = kHeadSize;
  }
  uint32_t index = fresh ? 0 : mCount;
  // The length records come first: a playback cuts the segments back even
  // when the block records after them were torn.
  for (short s = 1; s <= kMaxSegments; ++s) {
    if (!(lengths & (1u << s))) continue;
    uchar* r = buf.get() + at;
    r[0] = kKindLength;
    r[1] = static_cast<uchar>(s);
    r[2] = r[3] = 0;
    const int64_t len = mLength[s];
    put32(r + 4, static_cast<uint32_t>(len >> 32));
    put32(r + 8, static_cast<uint32_t>(len));
    put32(r + 12, recsum(salt, index++, r, kRecHead + 4));
    at += kLengthRec;
  }
  // The block records: the originals read from the disk, summed once they
  // are all in place. A segment read through its mapping copies each
  // original straight into its record; any other is read in spans (one
  // system call for blocks near each other). The original of a free block
  // (a block handed out again) keeps its link alone.
  std::vector<unsummed> recs;
  recs.reserve(want.size());
  auto placed = [&](bool summed) {
    if (summed) {
      at += kFreeRec;
    } else {
      recs.push_back({buf.get() + at, index});
      at += kBlockRec;
    }
    ++index;
  };
  // The spans are read through one buffer, as long as the longest span met
  // and not cleared (what a read leaves unset is cleared below): most
  // write-outs journal a few blocks, and a cleared buffer of the longest
  // span there may be cost more than reading them.
  std::unique_ptr<uchar, decltype(&std::free)> run(nullptr, &std::free);
  std::size_t runbytes = 0;
  for (std::size_t i = 0; i < want.size();) {
    const short s = want[i].segment;
    const int32_t first = want[i].block;
    qfile* seg = mDb->segfile(s);
    if (seg->readsmapped()) {
      if (i + kOriginalsAhead < want.size() && want[i + kOriginalsAhead].segment == s)
        seg->prefetch(static_cast<int64_t>(want[i + kOriginalsAhead].block) * kBlockSize, kBlockSize);
      uchar* r = buf.get() + at;
      if (int16_t err = readoriginal(*seg, mLength[s], first, r + kRecHead)) return err;
      placed(putoriginal(r, r + kRecHead, s, first, salt, index));
      ++i;
      continue;
    }
    std::size_t n = 1;
    while (i + n < want.size() && want[i + n].segment == s && want[i + n].block - first < kReadRun &&
           want[i + n].block - want[i + n - 1].block <= kReadGap + 1)
      ++n;
    const int32_t span = want[i + n - 1].block - first + 1;
    const int64_t from = static_cast<int64_t>(first) * kBlockSize;
    const int64_t bytes = static_cast<int64_t>(span) * kBlockSize;
    // What lies beyond the segment's length reads as zeros.
    const int64_t have = std::clamp<int64_t>(mLength[s] - from, 0, bytes);
    if (static_cast<std::size_t>(bytes) > runbytes) {
      run.reset(static_cast<uchar*>(std::malloc(static_cast<std::size_t>(bytes))));
      if (!run) return kErrDmNoMemory;
      runbytes = static_cast<std::size_t>(bytes);
    }
    if (have > 0) {
      if (int16_t err = seg->read(run.get(), static_cast<int32_t>(from), static_cast<int32_t>(have))) return err;
    }
    if (have < bytes) std::memset(run.get() + have, 0, static_cast<std::size_t>(bytes - have));
    for (std::size_t k = 0; k < n; ++k) {
      const uchar* original = run.get() + static_cast<std::size_t>(want[i + k].block - first) * kBlockSize;
      placed(putoriginal(buf.get() + at, original, s, want[i + k].block, salt, index));
    }
    i += n;
  }
  blocksums(salt, recs);
  const std::size_t used = at;

  // The journal an unflushed commit kept (see commit) takes the new epoch
  // when it is not synced either; a synced one is made afresh, its name
  // synced with its folder.
  const bool sync = durable();
  if (fresh && mKept.isopen() && (sync || mDb->ismultiuser())) dropkept();
  const bool reused = fresh && mKept.isopen();
  if (reused) mFile = std::move(mKept);
  if (fresh && !reused) {
    if (path().empty()) return kErrFileNotFound;
    // A folder where no journal can be made is found first, so that the
    // file is not written at all: its open then answers as the create would
    // (a library there opens read-only, and a read-only file is never
    // written, not even its count). A journal left there may still be taken.
    if (mDb->ismultiuser()) {
      if (int16_t err = qfile::cancreatebeside(mPath)) {
        std::error_code ec;
        if (!fs::exists(mPath, ec)) return err;
      }
    }
    int16_t err = mFile.createpath(mPath, 0, 0, 0);
    if (err == kErrDuplicateName) {
      // A journal nobody played back: one whose writer is alive, or one that
      // holds records, is not ours to take. An empty or torn one (a crash
      // before its first sync) is.
      err = mFile.openpath(mPath, 0);
      if (!err && !mFile.setsem(0, 1)) err = kErrFileLocked;
      if (!err) {
        parsed old;
        // One that cannot be read may hold records: it is not taken either.
        if (!parse(mFile, old) && old.err)
          err = old.err;
        else if (old.any())
          err = kErrFileLocked;
      }
      if (!err) err = mFile.setlength(0);
      if (err) {
        mFile.close();
        return err;
      }
    } else if (!err) {
      // Another process may look at the new file before it is locked: that
      // one only reads an empty journal and lets go.
      bool locked = false;
      for (int tries = 0; tries < 200 && !(locked = mFile.setsem(0, 1)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!locked) {
        mFile.close();
        (void)qfile::deleetpath(mPath);
        return kErrFileLocked;
      }
      // Whoever may write the data file may play its journal back: the
      // journal takes the data file's permissions.
      // (the data file's path is the journal's without its suffix: asking
      // the file for its name again at every commit cost more than the rest
      // of a small commit's journal).
      std::error_code ec;
      const fs::perms mode = fs::status(mPath.substr(0, mPath.size() - kSuffix.size()), ec).permissions();
      if (!ec) fs::permissions(mPath, mode, ec);
    }
    if (err) return err;
    // A shared file's write count goes up once its journal is there, and
    // before anything is written into it or into the file. Another user
    // that sees the count move looks for a journal: it finds this one and
    // waits for the data lock until the commit is done (with the count
    // raised first, a look between the two found none and read on while
    // the blocks were written). A writer killed between the two leaves an
    // empty journal, which the next writer takes, and the file as it was:
    // a user whose count is still the one it saw when it last found no
    // journal knows that none holding anything has appeared since, also of
    // a writer killed before it raised the count again for its blocks.
    if (mDb->ismultiuser()) {
      if ((err = mDb->incwritecnt()) != 0) {
        mFile.close();
        (void)qfile::deleetpath(mPath);
        return err;
      }
    }
  }
  const int64_t start = fresh ? 0 : mEnd;
  if (start + static_cast<int64_t>(used) > INT32_MAX) return kErrDiskFull;
  int16_t err = mFile.write(buf.get(), static_cast<int32_t>(start), static_cast<int32_t>(used));
  // An unflushed commit syncs nothing: the records are in the system's
  // cache before any block they cover is written, which is all a program
  // that dies needs.
  if (!err && sync) err = mFile.flush(0);
  // A new journal's name must survive a crash as surely as its bytes.
  if (!err && fresh && sync) err = qfile::syncfolderof(mPath);
  if (err && reused) {
    // What this epoch wrote over the kept journal is made void again.
    (void)voidheader(mFile);
    mKept = std::move(mFile);
    return err;
  }
  if (err) {
    if (fresh) {
      (void)qfile::deleetpath(mPath);
      mFile.close();
    } else {
      // The records before stay; the torn ones are cut off.
      (void)mFile.setlength(static_cast<int32_t>(mEnd));
    }
    return err;
  }
  if (fresh) mSalt = salt;
  mEnd = start + static_cast<int64_t>(used);
  mCount = index;
  mLengthStored |= lengths;
  for (const block& b : want) {
    std::vector<uint64_t>& bits = mCovered[b.segment];
    const auto word = static_cast<std::size_t>(b.block) >> 6;
    if (word >= bits.size()) bits.resize(word + 1, 0);
    bits[word] |= uint64_t{1} << (b.block & 63);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Commit and playback

int16_t tqjournal::discard(qfile& file) {
  // An empty journal is no longer hot: emptying it is the commit point, and
  // a process that opened it before the name went sees it empty. One whose
  // name cannot go (a folder this process may not change) does no harm.
  int16_t err = file.setlength(0);
  if (!err) err = file.flush(0);
  if (!err) (void)qfile::deleetpath(path());
  file.close();
  return err;
}

bool tqjournal::durable() const {
  const tqtrans* holder = mDb->lockholder();
  return !holder || !holder->unflushed();
}

int16_t tqjournal::voidheader(qfile& file) {
  static constexpr uchar kVoid[kHeadSize] = {};
  return file.write(kVoid, 0, kHeadSize);
}

void tqjournal::dropkept() {
  if (!mKept.isopen()) return;
  (void)qfile::deleetpath(path());
  mKept.close();
}

int16_t tqjournal::commit() {
  if (!mFile.isopen()) {
    endepoch();
    return 0;
  }
  // An unflushed commit leaves the written segments to the system, and
  // notes that they owe a sync (the next flush of the file makes it).
  const bool sync = durable();
  uint16_t synced = 0;
  for (short s = 1; s <= kMaxSegments; ++s) {
    if (!(mWritten & (1u << s))) continue;
    qfile* seg = mDb->segfile(s);
    if (!seg || !seg->isopen()) continue;
    if (!sync) {
      mUnsynced |= static_cast<uint16_t>(1u << s);
      continue;
    }
    if (int16_t err = seg->flush(0)) return err;
    synced |= static_cast<uint16_t>(1u << s);
  }
  // Unflushed, the journal of a file of this process alone stays, open
  // and locked, for the next epoch: its header made void is the commit
  // point (a journal whose header does not check plays back nothing, and
  // the records of the next epoch, summed with another salt, end where it
  // wrote them), which spares a new file and its removal every commit.
  if (!sync && !mDb->ismultiuser()) {
    if (int16_t err = voidheader(mFile)) return err;
    mKept = std::move(mFile);
    endepoch();
    mSynced = 0;
    return 0;
  }
  // The emptied journal must reach the disk before the commit counts: a
  // journal that came back after a power failure would take back a
  // transaction whose caller was told it is done. The name's removal needs
  // no sync: an empty journal plays back nothing.
  int16_t err = mFile.setlength(0);
  if (!err && sync) err = mFile.flush(0);
  if (err) return err;
  (void)qfile::deleetpath(path());
  mFile.close();
  endepoch();
  if (sync) {
    mUnsynced &= static_cast<uint16_t>(~synced);
    mSynced = synced;
    mSyncedWrites = qfile::writecount();
  } else {
    mSynced = 0;
  }
  return 0;
}

void syncsegments(tqdbase* db, const tqjournal* j) {
  // A segment the last commit synced, with no write of the process since,
  // is on the disk as it stands: a second sync would write nothing and
  // still cost a flush of the device's cache on many file systems.
  // (Segments change only by counted writes, or by the playback of a
  // journal, which a write-out since the commit would have had to write.)
  const uint16_t synced = j ? j->stillsynced() : 0;
  bool all = true;
  for (short i = 1; i <= kMaxSegments; ++i)
    if (qfile* f = db->segfile(i); f && f->isopen() && !(synced & (1u << i)) && f->flush(0) != 0) all = false;
  // What unflushed commits left to the system is on the disk now.
  if (tqjournal* own = db->madejournal(); own && all) own->forgetunsynced();
}

short tqdbase::flushunsynced() {
  tqjournal* j = madejournal();
  const uint16_t owed = j ? j->unsynced() : 0;
  if (!owed) return 0;
  short first = 0;
  for (short i = 1; i <= kMaxSegments; ++i) {
    qfile* f = segfile(i);
    if (!(owed & (1u << i)) || !f || !f->isopen()) continue;
    if (const short err = f->flush(0); err && !first) first = err;
  }
  if (!first) j->forgetunsynced();
  return first;
}

bool tqjournal::parse(qfile& file, parsed& what) {
  what = parsed{};
  const int32_t len = file.getlength();
  if (len < kHeadSize) return false;
  try {
    what.bytes.assign(static_cast<std::size_t>(len), 0);
  } catch (const std::bad_alloc&) {
    what.err = kErrDmNoMemory;
    return false;
  }
  if (const int16_t err = file.read(what.bytes.data(), 0, len); err != 0) {
    what.err = err;
    return false;
  }
  const uchar* h = what.bytes.data();
  if (std::memcmp(h, kMagic, 8) != 0 || get32(h + 8) != kFormat || get32(h + 16) != kBlockSize ||
      get32(h + 20) != tqjournal::fnv(2166136261u, h, 20))
    return false;
  what.valid = true;
  const uint32_t salt = get32(h + 12);
  std::size_t at = kHeadSize;
  for (uint32_t index = 0;; ++index) {
    if (at + kRecHead > what.bytes.size()) break;
    const uchar* r = what.bytes.data() + at;
    const short segment = r[1];
    if (segment < 1 || segment > kMaxSegments || r[2] != 0 || r[3] != 0) break;
    if (r[0] == kKindBlock) {
      if (at + kBlockRec > what.bytes.size()) break;
      if (get32(r + kRecHead + kBlockSize) != recsum(salt, index, r, kRecHead + kBlockSize)) break;
      const int32_t block = static_cast<int32_t>(get32(r + 4));
      if (block < 0 || block >= kMaxSegBlocks) break;
      what.blocks.push_back({segment, block, r + kRecHead, nullptr});
      at += kBlockRec;
    } else if (r[0] == kKindFree) {
      if (at + kFreeRec > what.bytes.size()) break;
      if (get32(r + kRecHead + kLinkBytes) != recsum(salt, index, r, kRecHead + kLinkBytes)) break;
      const int32_t block = static_cast<int32_t>(get32(r + 4));
      if (block < 0 || block >= kMaxSegBlocks) break;
      what.blocks.push_back({segment, block, nullptr, r + kRecHead});
      at += kFreeRec;
    } else if (r[0] == kKindLength) {
      if (at + kLengthRec > what.bytes.size()) break;
      if (get32(r + 12) != recsum(salt, index, r, kRecHead + 4)) break;
      const int64_t length = static_cast<int64_t>(get32(r + 4)) << 32 | get32(r + 8);
      if (length < 0 || length > static_cast<int64_t>(kMaxSegBlocks) * kBlockSize) break;
      what.lengths.push_back({segment, length});
      at += kLengthRec;
    } else {
      break;
    }
  }
  return true;
}

int16_t tqjournal::writable(short segment, qfile*& file, std::vector<qfile>& extra) {
  file = nullptr;
  qfile* own = mDb->segfile(segment);
  if (!own) return kErrSegNotOpen;
  if (!own->isopen() && segment > 1) {
    // The open reads the header after the playback: the segments the
    // journal names are opened here, as the header will name them.
    const short count = mDb->mSegCount;
    if (mDb->mSegCount < segment) mDb->mSegCount = segment;
    const bool ok = mDb->opensegs();
    mDb->mSegCount = count;
    if (!ok || !own->isopen()) return kErrSegOpen;
  }
  if (!own->isopen()) return kErrSegNotOpen;
  if (!mDb->isreadonly()) {
    file = own;
    return 0;
  }
  // A read-only open restores the file through files of its own that may
  // write (its own segment files write nothing).
  extra.emplace_back();
  if (int16_t err = extra.back().openpath(own->ospath(), 0)) {
    extra.pop_back();
    return err;
  }
  file = &extra.back();
  return 0;
}

int16_t tqjournal::playback(qfile& journal, parsed& what) {
  // A journal that cannot be read is not one that holds nothing: it stays
  // for a later playback (discarding it would leave the transaction's
  // blocks half-written).
  if (!parse(journal, what)) return what.err;
  if (!what.any()) return 0;
  std::vector<qfile> extra;
  extra.reserve(kMaxSegments);
  qfile* files[kMaxSegments + 1] = {};
  auto fileof = [&](short s, qfile*& f) -> int16_t {
    if (!files[s])
      if (int16_t err = writable(s, files[s], extra)) return err;
    f = files[s];
    return 0;
  };
  int16_t err = 0;
  auto closeextra = [&] {
    for (qfile& f : extra) f.close();
  };
  // Other users learn through the write count that blocks change back. The
  // count is taken before the header goes back: the new one must differ
  // from every count the writer left on the disk, which they may have seen.
  // It reaches the disk before any block, and the header block goes back
  // with it in place of the count it was saved with: that one is the count
  // from before the writer raised it, which a user that found no journal
  // then remembers, and a playback stopped half-way must not leave it.
  uint32_t count = 0;
  uchar countbytes[4] = {};
  if (mDb->ismultiuser()) {
    qfile* f = nullptr;
    if ((err = fileof(1, f)) != 0 || (err = f->read(countbytes, kHdrWriteCount, 4)) != 0) {
      closeextra();
      return err;
    }
    count = static_cast<uint32_t>(xlongat(countbytes)) + 1;
    ctoxlongC(static_cast<int32_t>(count), countbytes);
    if ((err = f->write(countbytes, kHdrWriteCount, 4)) != 0) {
      closeextra();
      return err;
    }
    mDb->mWriteCount = count;
  }
  uchar header[kBlockSize];
  uchar freeblock[kBlockSize];
  for (const auto& b : what.blocks) {
    qfile* f = nullptr;
    const uchar* data = b.data;
    if (!data) {
      std::memset(freeblock, 0, kBlockSize);
      std::memcpy(freeblock + kBlkFreeNext, b.link, kLinkBytes);
      data = freeblock;
    }
    if (mDb->ismultiuser() && b.segment == 1 && b.block == kHdrWriteCount / kBlockSize) {
      std::memcpy(header, data, kBlockSize);
      std::memcpy(header + kHdrWriteCount % kBlockSize, countbytes, 4);
      data = header;
    }
    if ((err = fileof(b.segment, f)) != 0 || (err = f->write(data, b.block * kBlockSize, kBlockSize)) != 0) {
      closeextra();
      return err;
    }
  }
  for (const auto& l : what.lengths) {
    qfile* f = nullptr;
    if ((err = fileof(l.segment, f)) != 0) {
      closeextra();
      return err;
    }
    if (f->getlength() > l.length && (err = f->setlength(static_cast<int32_t>(l.length))) != 0) {
      closeextra();
      return err;
    }
  }
  for (short s = 1; s <= kMaxSegments; ++s) {
    if (files[s] && (err = files[s]->flush(0)) != 0) {
      closeextra();
      return err;
    }
  }
  closeextra();
  return 0;
}

int16_t tqjournal::rollback() {
  if (!mFile.isopen()) {
    endepoch();
    return 0;
  }
  parsed what;
  int16_t err = playback(mFile, what);
  if (!err) err = discard(mFile);
  // The lock goes with the file: whoever takes the data lock next plays
  // back what is left.
  mFile.close();
  endepoch();
  return err;
}

int16_t tqjournal::recover(bool& played, bool& gone) {
  played = false;
  gone = false;
  // The journal this process kept holds nothing; it is looked at as any
  // journal beside the file would be only once it is gone.
  dropkept();
  if (mFile.isopen()) {
    // An epoch that nobody ended: its transaction is gone.
    played = true;
    const int16_t err = rollback();
    gone = err == 0;
    return err;
  }
  if (path().empty()) return 0;
  qfile file;
  int16_t err = file.openpath(mPath, 0);
  if (err == kErrFileNotFound) {
    gone = true;
    return 0;
  }
  if (err) {
    // A journal this process may not change: a read-only open goes on when
    // it holds nothing to play back, and is refused when it does (reading
    // the file would show a transaction half-written).
    qfile look;
    if (look.openpath(mPath, 1) != 0) return err;
    parsed what;
    const bool hot = look.setsem(0, 1) && (parse(look, what) ? what.any() : what.err != 0);
    look.close();
    return hot ? err : 0;
  }
  // A journal whose writer is alive is that writer's.
  if (!file.setsem(0, 1)) {
    file.close();
    return 0;
  }
  parsed what;
  err = playback(file, what);
  if (err) {
    file.close();
    return err;
  }
  played = what.any();
  // A read-only open takes away only a journal it played back: an empty one
  // may belong to a writer that has just made it.
  if (played || !mDb->isreadonly()) {
    err = discard(file);
    gone = err == 0;
  }
  file.close();
  return err;
}

// ---------------------------------------------------------------------------
// The data file's side

tqjournal* tqdbase::journal() {
  if (!mJournal) mJournal = new (std::nothrow) tqjournal(this);
  return mJournal;
}

bool tqdbase::journalhot() const { return mJournal && mJournal->hot(); }

bool tqdbase::recoverjournal(tqtrans* tr, const uint32_t* countnow) {
  if (!mMultiUser && !mJournalCheck && !journalhot()) return true;
  // A shared file whose count on disk is the one seen when no journal was
  // there: every write-out raises the count once it has made its journal,
  // before it writes anything into it (and a playback raises it too), so
  // none holding anything has been made since. A writer killed at any point
  // after the first record of its journal has left the count raised.
  if (mMultiUser && countnow && mProbed && *countnow == mProbedCount && !mJournalCheck && !journalhot())
    return true;
  mProbed = 0;
  tqjournal* j = journal();
  if (!j) {
    if (tr) tr->seterr(kErrDmNoMemory, 0);
    return false;
  }
  bool played = false;
  bool gone = false;
  ++mProbes;
  const int16_t err = j->recover(played, gone);
  if (played) {
    // Every cached block of the file, and the header and slots read from
    // them, may hold what was taken back.
    ++mGeneration;
    ++mPlaybacks;
    mHeadReader = nullptr;
  }
  if (err) {
    mJournalCheck = 1;
    mPlaybackDue = 1;
    if (tr) tr->seterr(err, 0);
    return false;
  }
  mJournalCheck = 0;
  mPlaybackDue = 0;
  // Known to be without a journal at this count: none was there, or the
  // one there was played back (which wrote the count this process now
  // holds) and removed. A journal left in place (its writer alive, or one
  // this open may not change) is looked for again.
  if (mMultiUser && countnow && gone) {
    mProbedCount = played ? mWriteCount : *countnow;
    mProbed = 1;
  }
  return true;
}

bool tqdbase::settlereadfailed(tqtrans* tr, int16_t& err) {
  const short before = tr ? tr->geterr() : 0;
  if (playbackdue(tr)) return true;
  if (tr && before == 0) {
    err = tr->geterr();
    tr->clearerr();
  }
  return false;
}

bool tqdbase::playbackdue(tqtrans* tr) {
  // A transaction holding the data lock is under way (its own journal is
  // what it writes), and a playback reading the file is not to start again.
  if (mLockHolder || mSettling) return true;
  mSettling = 1;
  bool ok = true;
  if (!mMultiUser) {
    ok = recoverjournal(tr);
  } else {
    // Another process that holds the data lock over a journal is a writer
    // in its commit, or one playing back what a writer that died left:
    // until the journal goes the file may hold half a transaction, and the
    // look waits. (One that holds the lock with no journal has written
    // nothing of its transaction yet, and is not waited for: a record lock
    // reads on while another user holds the data lock.)
    tqjournal* j = journal();
    bool held = headsetsem();
    bool waited = false;
    bool queued = false;
    while (!held && j && j->beside()) {
      if (!waitforhead(queued)) break;
      waited = true;
      held = headsetsem();
    }
    leavequeue(queued);
    if (held) {
      bool read = false;
      invalblks(&read);
      ok = recoverjournal(tr, read ? &mWriteCount : nullptr);
      headclrsem();
    } else if (j && j->beside()) {
      // The wait was broken off: the next read looks again.
      mPlaybackDue = 1;
      if (tr) tr->seterr(kErrCancelled, 0);
      ok = false;
    } else if (waited) {
      // The journal went with its holder's commit or playback, which
      // changed the count again: what was cached meanwhile is read again.
      invalblks();
    }
  }
  mSettling = 0;
  return ok;
}

void tqdbase::lookforjournal() {
  // Under the data lock (or a look of this process's own) the lock's taking
  // has looked already.
  if (!mMultiUser || mLockHolder || mHeadHeld || mSettling) return;
  // A writer makes its journal under the data lock and removes it before
  // it lets the lock go: a journal found with the lock free is a dead
  // writer's, or one its writer failed to play back. One found while
  // another process holds the lock is a writer's in its commit, or one
  // that process is playing back: the look waits for the lock
  // (playbackdue).
  // Only a journal that is there is looked at under the lock: a look that
  // finds none outside the lock notes nothing of the count it saw (the
  // count may be one the data lock has yet to look at).
  tqjournal* j = journal();
  if (!j || !j->beside()) return;
  // A playback that fails, or a wait broken off, is due again at the next
  // read (settle), which answers its error.
  (void)playbackdue(nullptr);
}

void tqdbase::recoveronopen() {
  if (!mSegs[1].isopen()) return;
  if (mMultiUser) {
    if (!headsetsem()) return;
    (void)recoverjournal(nullptr);
    headclrsem();
    // The next data lock looks again, as every data lock of a shared file
    // does.
    return;
  }
  (void)recoverjournal(nullptr);
}

short tqdbase::commitjournal() {
  if (!mJournal) return 0;
  const bool hot = mJournal->hot();
  const short err = mJournal->commit();
  // Its own journal gone with the count it last wrote: no other journal can
  // have been made while it held the file (a writer makes its journal under
  // the data lock).
  if (!err && hot && mMultiUser && mLockHolder) {
    mProbedCount = mWriteCount;
    mProbed = 1;
  }
  return err;
}

short tqdbase::rollbackjournal() {
  if (!mJournal) return 0;
  const bool hot = mJournal->hot();
  const short err = mJournal->rollback();
  if (hot) {
    ++mGeneration;
    mHeadReader = nullptr;
  }
  if (err) {
    mJournalCheck = 1;
    mPlaybackDue = 1;
  }
  return err;
}
