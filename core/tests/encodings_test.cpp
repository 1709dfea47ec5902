/*
 * Pins the stored byte layouts of integers, doubles and file pointers, and checks that decoding
 * gives back what was encoded. Encoded bytes are compared with a literal list before they are read
 * back, because an encoder and a decoder sharing one mistake would still agree with each other.
 * Forms that work on xlong, xword or xfilptr and those that work on a plain buffer must produce
 * the same layout. Integers go high byte first but doubles low byte first, so the two orders
 * cannot be merged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "core/util/encodings.h"

// The stored forms are compared byte by byte against fixed byte strings, so
// these tests say the same on a machine of either byte order.

namespace {

std::vector<uchar> bytes(const uchar* p, std::size_t n) { return {p, p + n}; }

TEST(Encodings, LongsAreStoredMostSignificantByteFirst) {
  struct Case {
    int32_t value;
    std::vector<uchar> stored;
  };
  // The first value has four different bytes, so any wrong order shows; the negative values and
  // both limits check that the sign bit lands in the first byte.
  const Case cases[] = {
      {1 * (1 << 24) + 2 * (1 << 16) + 3 * (1 << 8) + 4, {1, 2, 3, 4}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {std::numeric_limits<int32_t>::min(), {0x80, 0, 0, 0}},
      {std::numeric_limits<int32_t>::max(), {0x7F, 0xFF, 0xFF, 0xFF}},
      {-2, {0xFF, 0xFF, 0xFF, 0xFE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    xlong x{};
    ctoxlong(c.value, x);
    EXPECT_EQ(bytes(x.b, 4), c.stored);
    int32_t back = 0;
    cfmxlong(x, back);
    EXPECT_EQ(back, c.value);

    // Writing starts at an odd index between two 0xAA guards, so a byte written too many on either
    // side changes one of them.
    uchar buf[6] = {0xAA, 0, 0, 0, 0, 0xAA};
    ctoxlongC(c.value, buf + 1);
    EXPECT_EQ(bytes(buf + 1, 4), c.stored);
    EXPECT_EQ(buf[0], 0xAA);
    EXPECT_EQ(buf[5], 0xAA);
    back = 0;
    cfmxlongC(buf + 1, back);
    EXPECT_EQ(back, c.value);
  }
}

TEST(Encodings, WordsAreStoredMostSignificantByteFirst) {
  xword x{};
  ctoxshort(-2, x);
  EXPECT_EQ(bytes(x.b, 2), (std::vector<uchar>{0xFF, 0xFE}));
  short s = 0;
  cfmxshort(x, s);
  EXPECT_EQ(s, -2);
  // The same bytes read unsigned.
  unsigned short u = 0;
  // 0xFFFE is -2 as a signed word and 65534 as an unsigned one: the sign lies in the reader
  // chosen, not in the bytes.
  cfmxword(x, u);
  EXPECT_EQ(u, 0xFFFE);

  ctoxword(0x1234, x);
  EXPECT_EQ(bytes(x.b, 2), (std::vector<uchar>{0x12, 0x34}));

  uchar buf[2];
  ctoxwordC(0xABCD, buf);
  EXPECT_EQ(bytes(buf, 2), (std::vector<uchar>{0xAB, 0xCD}));
  cfmxwordC(buf, u);
  EXPECT_EQ(u, 0xABCD);
  ctoxshortC(-32768, buf);
  EXPECT_EQ(bytes(buf, 2), (std::vector<uchar>{0x80, 0x00}));
  cfmxshortC(buf, s);
  EXPECT_EQ(s, -32768);
  EXPECT_EQ(cfmdint2(-7), -7);
}

TEST(Encodings, DoublesAreStoredLeastSignificantByteFirst) {
  struct Case {
    double value;
    std::vector<uchar> stored;
  };
  // 1.0 is 0x3FF0000000000000, so its zero bytes come first and 0x3F last. 0.1 is inexact in
  // binary, and its rounded low byte 0x9A leads.
  const Case cases[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {-2.5, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {0.1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uchar buf[8] = {};
    ctoxreal(c.value, buf);
    EXPECT_EQ(bytes(buf, 8), c.stored);
    double back = 0;
    cfmxreal(buf, back);
    EXPECT_EQ(back, c.value);
  }
  // Read from an unaligned position of a buffer.
  uchar odd[9] = {};
  ctoxreal(1.0, odd + 1);
  double back = 0;
  cfmxreal(odd + 1, back);
  EXPECT_EQ(back, 1.0);
  // A NaN keeps its bits.
  const uchar nan[8] = {1, 0, 0, 0, 0, 0, 0xF8, 0x7F};
  // A NaN is unequal even to itself, so isnan and the bytes are checked instead. The set lowest
  // bit would be lost if a standard NaN took its place.
  cfmxreal(nan, back);
  EXPECT_TRUE(std::isnan(back));
  uchar again[8];
  ctoxreal(back, again);
  EXPECT_EQ(bytes(again, 8), bytes(nan, 8));
}

TEST(Encodings, StoredBytesAreCopiedUnchanged) {
  const uchar src[4] = {9, 8, 7, 6};
  xword w{};
  binaryToXword(src, w);
  EXPECT_EQ(bytes(w.b, 2), (std::vector<uchar>{9, 8}));
  xlong l{};
  binaryToXlong(src, l);
  EXPECT_EQ(bytes(l.b, 4), bytes(src, 4));
  uchar out[4] = {};
  xwordToBinary(out, w);
  EXPECT_EQ(bytes(out, 2), (std::vector<uchar>{9, 8}));
  xlongToBinary(out, l);
  EXPECT_EQ(bytes(out, 4), bytes(src, 4));
  int32_t v = 0;
  cfmxlong(l, v);
  EXPECT_EQ(v, 0x09080706);
}

struct FptrCase {
  filptr f;
  std::vector<uchar> wide;
  std::vector<uchar> narrow;
};

TEST(Encodings, FilePointersInBothLayouts) {
  // Segment has 4 bits, offset 9 and block 19. In 3/300/70000 the block is 0x11170; its low 16
  // bits fill bytes 0 and 1, high byte first when wide, low byte first when narrow. Wide then
  // stores 300 >> 1 = 0x96, and in byte 3 offset bit 0, the three high block bits and the segment:
  // 0x13. Narrow stores the low offset byte 0x2C, then high block bits, segment and offset bit 8:
  // 0x20 + 0x06 + 0x01 = 0x27.
  const FptrCase cases[] = {
      {{3, 300, 70000}, {0x11, 0x70, 0x96, 0x13}, {0x70, 0x11, 0x2C, 0x27}},
      {{0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      // Every field at its largest.
      {{15, 511, 524287}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
      // Offset bit 0 and block bits 16 to 18 alone.
      {{0, 1, 0x70000}, {0, 0, 0, 0xF0}, {0, 0, 0x01, 0xE0}},
  };
  for (const FptrCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f.segment << "/" << c.f.offset << "/" << c.f.block);
    for (uchar wide : {uchar{1}, uchar{0}}) {
      const std::vector<uchar>& expect = wide ? c.wide : c.narrow;
      xfilptr x{};
      cfmfptr(wide, c.f, x);
      EXPECT_EQ(bytes(x.b, 4), expect) << "wide " << int(wide);
      filptr back;
      ctofptr(wide, x, back);
      EXPECT_EQ(back.segment, c.f.segment);
      EXPECT_EQ(back.offset, c.f.offset);
      EXPECT_EQ(back.block, c.f.block);

      uchar buf[4] = {};
      uchar* at = buf;
      cfmfptrC(wide, c.f, at);
      // The caller's pointer must not be moved past the bytes written.
      EXPECT_EQ(at, buf);
      EXPECT_EQ(bytes(buf, 4), expect);
      filptr fromBuffer;
      ctofptrC(wide, buf, fromBuffer);
      EXPECT_EQ(fromBuffer.block, c.f.block);
      EXPECT_EQ(fromBuffer.offset, c.f.offset);
      EXPECT_EQ(fromBuffer.segment, c.f.segment);
    }
  }
}

TEST(Encodings, FilePointerFieldsKeepOnlyTheirWidth) {
  // Bits beyond a field's width must not spill into its neighbours.
  const filptr big{0x13, 0x2FF, 0x1FFFFF};  // segment 3, offset 255, block 524287 after masking
  for (uchar wide : {uchar{1}, uchar{0}}) {
    xfilptr x{};
    cfmfptr(wide, big, x);
    filptr back;
    ctofptr(wide, x, back);
    EXPECT_EQ(back.segment, 3);
    EXPECT_EQ(back.offset, 0xFF);
    EXPECT_EQ(back.block, 0x7FFFF);
  }
}

TEST(Encodings, APlacedFilePointerIsOneWhoseDecodedSegmentAndOffsetAreSet) {
  // The segment and offset bits lie in bytes 2 and 3 in both layouts: every
  // pair of them, under block bytes of none, all and some bits set.
  for (uchar wide : {uchar{1}, uchar{0}})
    for (const auto& [b0, b1] : {std::pair<uchar, uchar>{0, 0}, {0xFF, 0xFF}, {0x12, 0x80}})
      for (int hi = 0; hi < 0x10000; ++hi) {
        const uchar buf[4] = {b0, b1, static_cast<uchar>(hi >> 8), static_cast<uchar>(hi)};
        filptr f;
        ctofptrC(wide, buf, f);
        // Segment and offset must both be set: narrow bytes 0x00 0x01 decode to offset 256 in
        // segment 0 and are not placed, while 0x2C 0x27 give segment 3, offset 300 and are.
        const bool placed = f.segment >= 1 && f.segment <= 15 && f.offset >= 1;
        ASSERT_EQ(fptrplaced(wide, buf), placed) << "wide " << int(wide) << " bytes 2-3 " << hi << " block " << f.block;
      }
}

TEST(Encodings, SwapReversesTheBytes) {
  int32_t l = 0x01020304;
  swap(l);
  EXPECT_EQ(l, 0x04030201);
  // With the sign bit set, a right shift that copies the sign would fill the upper bytes with ones
  // and spoil the result.
  int32_t n = static_cast<int32_t>(0x80000001u);
  swap(n);
  EXPECT_EQ(n, 0x01000080);
  short s = 0x0102;
  swap(s);
  EXPECT_EQ(s, 0x0201);
  short neg = -2;  // 0xFFFE
  swap(neg);
  EXPECT_EQ(static_cast<unsigned short>(neg), 0xFEFF);
  unsigned short u = 0xABCD;
  swap(u);
  EXPECT_EQ(u, 0xCDAB);
}

}  // namespace
