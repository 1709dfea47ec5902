// Binary differences on plain bytes: the stored form byte for byte, the
// records the walk writes for the simple edits, round trips over larger
// values, and the apply's refusal of wrong old values, reordered bytes and
// records that point outside the values.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/util/bindiff.h"
#include "core/util/handle.h"

namespace {

using bytes = std::vector<uchar>;

bytes of(const std::string& s) { return bytes(s.begin(), s.end()); }

void be32(bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uchar>(v >> s));
}

uint32_t be32at(const bytes& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Deterministic noise (so that matches are only where the test puts them).
bytes noise(int n, uint32_t seed) {
  bytes b(static_cast<std::size_t>(n));
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<uchar>(x >> 24);
  }
  return b;
}

// Takes a block's used bytes and frees it.
bytes take(handle& h) {
  bytes out;
  if (h) out.assign(h.data(), h.data() + h.used());
  h.alloc(0);
  return out;
}

int16_t make(const bytes& nw, const bytes& old, bytes& dif, int32_t block = 0) {
  handle h;
  const int16_t e = bdifmake(nw.data(), static_cast<int32_t>(nw.size()), old.data(),
                             static_cast<int32_t>(old.size()), block, h);
  EXPECT_EQ(e == 0, !h.isnull());
  dif = take(h);
  return e;
}

int16_t apply(const bytes& dif, const bytes& old, bytes& nw) {
  handle h;
  const int16_t e = bdifapply(dif.data(), static_cast<int32_t>(dif.size()), old.data(),
                              static_cast<int32_t>(old.size()), h);
  EXPECT_EQ(e == 0, !h.isnull()) << "a failed apply gives no block";
  nw = take(h);
  return e;
}

// A difference built by hand: header, records, and optionally the trailer.
struct rec {
  uint32_t start, last;
  bytes data;
};
bytes handmade(const bytes& nw, const bytes& old, const std::vector<rec>& recs, bool trailer,
               uint32_t newlen = 0xFFFFFFFF) {
  bytes d = of("BDIF");
  be32(d, newlen == 0xFFFFFFFF ? static_cast<uint32_t>(nw.size()) : newlen);
  be32(d, bdifsum(nw.data(), static_cast<int64_t>(nw.size())));
  be32(d, bdifsum(old.data(), static_cast<int64_t>(old.size())));
  for (const rec& r : recs) {
    be32(d, r.start);
    be32(d, r.last);
    be32(d, static_cast<uint32_t>(r.data.size()));
    d.insert(d.end(), r.data.begin(), r.data.end());
  }
  if (trailer) {
    be32(d, bdifcrc(old.data(), static_cast<int64_t>(old.size())));
    be32(d, bdifcrc(nw.data(), static_cast<int64_t>(nw.size())));
  }
  return d;
}

TEST(BinaryDifference, TheChecksAreAByteSumAndCrc32c) {
  const bytes abc = of("abc");
  EXPECT_EQ(bdifsum(abc.data(), 3), 294u);
  bytes big(16843010, 0xFF);  // 255 * 16843010 wraps past 2^32
  EXPECT_EQ(bdifsum(big.data(), static_cast<int64_t>(big.size())),
            static_cast<uint32_t>(255ull * 16843010ull));
  // CRC-32C check values, by the instruction and by tables alone, also
  // over lengths that end between two words.
  const bytes digits = of("123456789");
  EXPECT_EQ(bdifcrc(digits.data(), 9), 0xE3069283u);
  EXPECT_EQ(bdifcrcportable(digits.data(), 9), 0xE3069283u);
  EXPECT_EQ(bdifcrc(abc.data(), 3), 0x364B3FB7u);
  EXPECT_EQ(bdifcrc(nullptr, 0), 0u);
  const bytes some = noise(1000, 8);
  for (int64_t n : {0, 1, 7, 8, 9, 64, 999, 1000})
    EXPECT_EQ(bdifcrc(some.data(), n), bdifcrcportable(some.data(), n)) << n;
  // Reordered bytes: the same sum, another CRC.
  const bytes bac = of("bac");
  EXPECT_EQ(bdifsum(bac.data(), 3), bdifsum(abc.data(), 3));
  EXPECT_NE(bdifcrc(bac.data(), 3), bdifcrc(abc.data(), 3));
}

TEST(BinaryDifference, TheStoredFormByteForByte) {
  bytes dif;
  ASSERT_EQ(make(of("abcd"), of("abc"), dif), 0);
  const bytes golden = {
      'B',  'D',  'I',  'F',                            // tag
      0x00, 0x00, 0x00, 0x04,                           // new length
      0x00, 0x00, 0x01, 0x8A,                           // sum of "abcd" = 394
      0x00, 0x00, 0x01, 0x26,                           // sum of "abc" = 294
      0x00, 0x00, 0x00, 0x03,                           // start: the old length
      0x00, 0x00, 0x00, 0x02,                           // last: start - 1, nothing replaced
      0x00, 0x00, 0x00, 0x01, 'd',                      // one new byte
      0x36, 0x4B, 0x3F, 0xB7,                           // CRC-32C of "abc"
      0x92, 0xC8, 0x0A, 0x31,                           // CRC-32C of "abcd"
  };
  EXPECT_EQ(dif, golden);
  bytes back;
  ASSERT_EQ(apply(dif, of("abc"), back), 0);
  EXPECT_EQ(back, of("abcd"));
}

TEST(BinaryDifference, SimpleEditsGiveOneRecord) {
  const bytes old = noise(300, 1);
  struct row {
    const char* what;
    bytes nw;
    uint32_t start, last, n;
  };
  bytes appended = old;
  appended.push_back(7);
  bytes shortened(old.begin(), old.end() - 1);
  bytes firstbyte = old;
  firstbyte[0] ^= 0x55;
  const row rows[] = {
      {"one byte appended", appended, 300, 299, 1},
      {"last byte removed", shortened, 299, 299, 0},
  };
  for (const row& r : rows) {
    bytes dif;
    ASSERT_EQ(make(r.nw, old, dif), 0) << r.what;
    ASSERT_EQ(dif.size(), static_cast<std::size_t>(kDifHeader + kDifRecordHead + r.n + kDifTrailer)) << r.what;
    EXPECT_EQ(be32at(dif, 16), r.start) << r.what;
    EXPECT_EQ(be32at(dif, 20), r.last) << r.what;
    EXPECT_EQ(be32at(dif, 24), r.n) << r.what;
    bytes back;
    ASSERT_EQ(apply(dif, old, back), 0) << r.what;
    EXPECT_EQ(back, r.nw) << r.what;
  }
  // A first byte that differs: the first record starts at 0.
  bytes dif, back;
  ASSERT_EQ(make(firstbyte, old, dif), 0);
  EXPECT_EQ(be32at(dif, 16), 0u);
  ASSERT_EQ(apply(dif, old, back), 0);
  EXPECT_EQ(back, firstbyte);
  EXPECT_LT(dif.size(), 200u) << "the rest of the value matched";
}

TEST(BinaryDifference, EqualOrEmptyValuesGiveNoDifference) {
  const bytes a = noise(100, 2);
  bytes dif;
  EXPECT_EQ(make(a, a, dif), kErrDifNone);
  EXPECT_TRUE(dif.empty());
  EXPECT_EQ(make(bytes{}, a, dif), kErrDifEmpty);
  EXPECT_EQ(make(a, bytes{}, dif), kErrDifEmpty);
}

TEST(BinaryDifference, BlockSizeZeroIsSixtyFour) {
  bytes old = noise(5000, 3);
  bytes nw = old;
  nw.insert(nw.begin() + 1000, {1, 2, 3});
  nw[4000] ^= 1;
  bytes d0, d64, d8;
  ASSERT_EQ(make(nw, old, d0, 0), 0);
  ASSERT_EQ(make(nw, old, d64, 64), 0);
  ASSERT_EQ(make(nw, old, d8, 8), 0);
  EXPECT_EQ(d0, d64);
  bytes back;
  for (const bytes* d : {&d0, &d8}) {
    ASSERT_EQ(apply(*d, old, back), 0);
    EXPECT_EQ(back, nw);
  }
}

TEST(BinaryDifference, EditsOfLargerValuesRoundTripAsSmallDifferences) {
  const bytes old = noise(60000, 4);
  struct row {
    const char* what;
    bytes nw;
  };
  auto edited = [&](auto f) {
    bytes b = old;
    f(b);
    return b;
  };
  const row rows[] = {
      {"bytes inserted", edited([](bytes& b) { b.insert(b.begin() + 30000, 40, 0xAA); })},
      {"bytes removed", edited([](bytes& b) { b.erase(b.begin() + 100, b.begin() + 600); })},
      {"bytes replaced in places",
       edited([](bytes& b) {
         for (int at : {10, 5000, 25000, 59990}) b[static_cast<std::size_t>(at)] ^= 0xFF;
       })},
      {"head and tail cut", bytes(old.begin() + 700, old.end() - 900)},
      {"a stretch moved further than the window",
       edited([](bytes& b) { b.insert(b.begin() + 5, 25000, 0x11); })},
      {"nothing in common", noise(20000, 99)},
  };
  for (const row& r : rows) {
    for (int32_t block : {0, 1, 16, 200}) {
      bytes dif, back;
      ASSERT_EQ(make(r.nw, old, dif, block), 0) << r.what << " block " << block;
      ASSERT_EQ(apply(dif, old, back), 0) << r.what << " block " << block;
      EXPECT_EQ(back, r.nw) << r.what << " block " << block;
    }
  }
  // Small edits make small differences.
  bytes dif;
  ASSERT_EQ(make(rows[0].nw, old, dif), 0);
  EXPECT_LT(dif.size(), 200u);
  ASSERT_EQ(make(rows[2].nw, old, dif), 0);
  EXPECT_LT(dif.size(), 300u);
}

TEST(BinaryDifference, AWrongOrReorderedOldValueIsRefused) {
  const bytes old = noise(4000, 5);
  bytes nw = old;
  nw[2000] ^= 0x0F;
  bytes dif, back;
  ASSERT_EQ(make(nw, old, dif), 0);
  // Another value altogether.
  EXPECT_EQ(apply(dif, noise(4000, 6), back), kErrDifWrongOld);
  EXPECT_TRUE(back.empty());
  // The same bytes, two of them swapped (the byte sum cannot see it) in a
  // stretch the difference copies unchanged.
  bytes swapped = old;
  swapped[10] = old[11];
  swapped[11] = old[10];
  ASSERT_NE(swapped, old);
  ASSERT_EQ(bdifsum(swapped.data(), 4000), bdifsum(old.data(), 4000));
  EXPECT_EQ(apply(dif, swapped, back), kErrDifWrongOld);
  EXPECT_TRUE(back.empty());
}

TEST(BinaryDifference, ReorderedBytesInTheDifferenceAreRefused) {
  const bytes old = of("the quick brown fox");
  const bytes nw = of("the quick brown fox jumps");
  bytes dif, back;
  ASSERT_EQ(make(nw, old, dif), 0);
  // Swap two new bytes inside the record: the byte sum of the result is
  // unchanged, its CRC is not.
  const std::size_t data = kDifHeader + kDifRecordHead;
  ASSERT_NE(dif[data + 1], dif[data + 2]);
  std::swap(dif[data + 1], dif[data + 2]);
  EXPECT_EQ(apply(dif, old, back), kErrDifWrongResult);
  EXPECT_TRUE(back.empty());
}

TEST(BinaryDifference, ADifferenceWithoutTrailerIsStillApplied) {
  // The form without the check trailer, as it was made before: the records
  // alone, to the end of the value.
  const bytes old = of("0123456789");
  const bytes nw = of("01ab456789XY");
  const bytes legacy = handmade(nw, old, {{2, 3, of("ab")}, {10, 9, of("XY")}}, false);
  bytes back;
  ASSERT_EQ(apply(legacy, old, back), 0);
  EXPECT_EQ(back, nw);
  // The same with the trailer.
  ASSERT_EQ(apply(handmade(nw, old, {{2, 3, of("ab")}, {10, 9, of("XY")}}, true), old, back), 0);
  EXPECT_EQ(back, nw);
}

TEST(BinaryDifference, MalformedDifferencesAreRefusedWithoutTouchingMemoryOutside) {
  const bytes old = of("0123456789");
  const bytes nw = of("01ab456789");
  struct row {
    const char* what;
    bytes dif;
    int16_t code;
  };
  bytes cut = handmade(nw, old, {{2, 3, of("ab")}}, true);
  cut.resize(cut.size() - 3);
  bytes toolong = handmade(nw, old, {{2, 3, of("ab")}}, false);
  toolong[27] = 0x7F;  // the record announces far more bytes than follow
  const row rows[] = {
      {"start past the old value", handmade(nw, old, {{11, 10, of("ab")}}, false), kErrDifNotDif},
      {"last past the old value", handmade(nw, old, {{2, 40, of("ab")}}, false), kErrDifNotDif},
      {"last before start - 1", handmade(nw, old, {{5, 2, of("ab")}}, false), kErrDifNotDif},
      {"start goes back", handmade(nw, old, {{2, 5, of("ab")}, {3, 3, of("c")}}, false), kErrDifNotDif},
      {"start near 2^32", handmade(nw, old, {{0xFFFFFFF0u, 0xFFFFFFF0u, of("ab")}}, false), kErrDifNotDif},
      {"more bytes announced than follow", toolong, kErrDifNotDif},
      {"trailer cut short", cut, kErrDifNotDif},
      {"length larger than the records make", handmade(nw, old, {{2, 3, of("ab")}}, false, 4000000000u),
       kErrDifWrongResult},
      {"length smaller than the records make", handmade(nw, old, {{2, 3, of("ab")}}, false, 3),
       kErrDifWrongResult},
      {"no tag", [] { bytes b = handmade(of("01ab456789"), of("0123456789"), {}, false); b[0] = 'X'; return b; }(),
       kErrDifNotDif},
      {"a tag without header", of("BDIF00000000"), kErrDifNotDif},
      {"shorter than a record head", of("BDIF0000"), kErrDifNone},
      {"empty", bytes{}, kErrDifEmpty},
  };
  for (const row& r : rows) {
    bytes back;
    EXPECT_EQ(apply(r.dif, old, back), r.code) << r.what;
    EXPECT_TRUE(back.empty()) << r.what;
  }
  bytes back;
  EXPECT_EQ(apply(handmade(nw, old, {{2, 3, of("ab")}}, true), bytes{}, back), kErrDifEmpty);
}

}  // namespace
