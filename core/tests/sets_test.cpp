/*
 * Exercises bit sets held as 32-bit words: single members go in and out with += and -=, the &
 * operator asks for one, and make builds a set from a list ended by -999. Many results are turned
 * into an ascending vector by the members helper and compared whole, so a stray member shows as
 * well as a lost one. The mixed-size cases pin down a rule that union, difference, intersection
 * and equality share: words that just one operand has take no part.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/sets.h"

namespace {

std::vector<int> members(const setxxx& s, int upto) {
  std::vector<int> out;
  for (int m = 0; m <= upto; ++m)
    if (s & static_cast<short>(m)) out.push_back(m);
  return out;
}

std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int m = from; m <= to; ++m) out.push_back(m);
  return out;
}

// Member m sits in word m / 32 at bit m % 32: 33 gives word 1, bit 1, value 2, and 255 gives word
// 7, bit 31, value 0x80000000.
TEST(Sets, MemberLiesInItsWordAndBit) {
  set255 s;
  EXPECT_TRUE(!s);
  s += 0;
  s += 33;
  s += 255;
  EXPECT_EQ(s.word(0), 1u);
  EXPECT_EQ(s.word(1), 2u);
  EXPECT_EQ(s.word(7), 0x80000000u);
  EXPECT_FALSE(!s);
  s -= 33;
  EXPECT_EQ(s.word(1), 0u);
  EXPECT_EQ(members(s, 255), (std::vector<int>{0, 255}));
}

TEST(Sets, MembersOutsideTheSetAreIgnored) {
  set255 s;
  s += 256;
  s += -1;
  EXPECT_TRUE(!s);
  EXPECT_FALSE(s & 256);
  EXPECT_FALSE(s & -1);
  set511 big;
  big += 511;
  big += 512;
  EXPECT_EQ(members(big, 600), (std::vector<int>{511}));
}

TEST(Sets, Set31TakesMembersModulo32) {
  set31 s = set31::make(33, -999);
  EXPECT_EQ(members(s, 31), (std::vector<int>{1}));
  EXPECT_TRUE(s & 65);
  s += 64;
  EXPECT_TRUE(s & 0);
  s -= 32;
  EXPECT_FALSE(s & 0);
  // A range that passes 31 wraps round.
  set31 r = set31::make(30, -33, -999);
  // 30 to 33 runs 30, 31, 32, 33, which modulo 32 is 30, 31, 0, 1.
  EXPECT_EQ(members(r, 31), (std::vector<int>{0, 1, 30, 31}));
}

TEST(Sets, MakeTakesMembersAndRanges) {
  // A negative value closes the range that the value before it opened, so '0', -'9' adds all ten
  // digits.
  set255 s = set255::make('0', -'9', 'A', -'Z', -999);
  std::vector<int> expect = range('0', '9');
  for (int m : range('A', 'Z')) expect.push_back(m);
  EXPECT_EQ(members(s, 255), expect);

  // A range goes on from the end of the range before it.
  EXPECT_EQ(members(set255::make('a', -'c', -'e', -999), 255), range('a', 'e'));
  // Values after -999 are not read.
  EXPECT_EQ(members(set255::make(1, -999, 5, 6), 255), (std::vector<int>{1}));
  EXPECT_TRUE(!set255::make(-999));
}

TEST(Sets, BuiltFromBytesAndStrings) {
  set255 bytes("a\x80z");
  // Byte 0x80 must come out as member 128, last in ascending order; taken as a signed char it
  // would be -128.
  EXPECT_EQ(members(bytes, 255), (std::vector<int>{'a', 'z', 0x80}));
  str255 text("hello", kCsetNative);
  set255 chars(text);
  EXPECT_EQ(members(chars, 255), (std::vector<int>{'e', 'h', 'l', 'o'}));
  set255 none(static_cast<const void*>(nullptr));
  EXPECT_TRUE(!none);
}

TEST(Sets, AssigningNilEmpties) {
  set255 s = set255::make(1, -200, -999);
  s = qnil;
  EXPECT_TRUE(!s);
  EXPECT_EQ(s.words(), 8);
  set511 b;
  b += 500;
  b = qnil;
  EXPECT_TRUE(!b);
  EXPECT_EQ(b.words(), 16);
}

// Operations between an 8-word and a 16-word set work on the first 8 words.
class MixedSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    small = set255::make(1, 2, 200, -999);
    big += 2;
    big += 3;
    big += 300;
    big += 511;
  }
  set255 small;
  set511 big;
};

TEST_F(MixedSizes, UnionChangesOnlyTheCommonWords) {
  big += small;
  EXPECT_EQ(members(big, 511), (std::vector<int>{1, 2, 3, 200, 300, 511}));
  small += big;  // members 300 and 511 have no place in the small set
  EXPECT_EQ(members(small, 511), (std::vector<int>{1, 2, 3, 200}));
}

TEST_F(MixedSizes, DifferenceAndIntersectionLeaveTheOtherWords) {
  set511 diff = big;
  diff -= small;
  EXPECT_EQ(members(diff, 511), (std::vector<int>{3, 300, 511}));
  set511 both = big;
  // Word 0 keeps just member 2; 300 lies in word 9 and 511 in word 15, past the small set's eight
  // words.
  both *= small;  // the words beyond the small set's are not cleared
  EXPECT_EQ(members(both, 511), (std::vector<int>{2, 300, 511}));
  set255 s = small;
  s *= big;
  EXPECT_EQ(members(s, 511), (std::vector<int>{2}));
}

TEST_F(MixedSizes, EqualityComparesTheCommonWords) {
  set511 b;
  b += 1;
  b += 2;
  b += 200;
  EXPECT_TRUE(b == small);
  b += 400;  // beyond the small set: still equal
  EXPECT_TRUE(b == small);
  EXPECT_TRUE(small == b);
  b += 7;
  EXPECT_FALSE(b == small);
}

TEST(Sets, ZeroSetsTheWordCount) {
  set255 s = set255::make(5, 200, -999);
  // Four words hold members 0 to 127, so 200 has no place in the set.
  s.zero(4);
  EXPECT_EQ(s.words(), 4);
  EXPECT_TRUE(!s);
  EXPECT_FALSE(s & 200);
  s += 200;  // beyond the 4 words now
  EXPECT_FALSE(s & 200);
  s += 127;
  EXPECT_TRUE(s & 127);
  // A copy holds the same members as the original, no more.
  set255 copy(s);
  EXPECT_EQ(copy.words(), 4);
  EXPECT_EQ(members(copy, 255), (std::vector<int>{127}));
  set255 assigned = set255::make(200, -999);
  assigned = s;
  EXPECT_EQ(assigned.words(), 4);
  EXPECT_EQ(members(assigned, 255), (std::vector<int>{127}));
  s.zero(8);
  EXPECT_TRUE(!s);
  EXPECT_FALSE(s & 200);
}

TEST(Sets, ZeroNeverWritesBeyondTheSet) {
  struct Guarded {
    set255 s;
    uint32_t guard[8];
  } g;
  for (uint32_t& w : g.guard) w = 0xA5A5A5A5u;
  g.s += 9;
  // Sixteen words are asked of a set with room for eight: the count stays at 8, and a write past
  // the end would change the guard words.
  g.s.zero(16);
  EXPECT_TRUE(!g.s);
  EXPECT_EQ(g.s.words(), 8);
  for (uint32_t w : g.guard) EXPECT_EQ(w, 0xA5A5A5A5u);
  g.s += 255;
  EXPECT_TRUE(g.s & 255);
}

}  // namespace
