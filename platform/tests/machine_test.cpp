/*
 * Checks number punctuation, rounding, decimal scaling and Mac Roman conversion by comparing
 * results with fixed expected values. The first test calls Start before it reads the global
 * separators; the others pass their input directly and share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/text/machine.h"
#include "platform/ostext.h"

namespace {

TEST(Machine, StartSetsPunctuationFromTheResources) {
  gxmachine().Start();
  EXPECT_EQ(dpch, '.');
  EXPECT_EQ(coch, ',');
  EXPECT_EQ(fsch, ',');
  EXPECT_EQ(sepch, '.');
  EXPECT_EQ(std::string(dslash.view()), "//");
  for (int c : std::initializer_list<int>{'0', '9', 'A', 'Z', 'a', 'z', '_', 128, 255}) EXPECT_TRUE(CHRsets::charInValch(c)) << c;
  // Most of these sit just outside an accepted range: '@' and '[' enclose A-Z, '`' and '{' enclose
  // a-z, and 127 comes right before 128.
  for (int c : std::initializer_list<int>{' ', '.', '-', '@', '[', '`', '{', 127, 0}) EXPECT_FALSE(CHRsets::charInValch(c)) << c;
}

// Rounding half to even would turn 20000.5 into 20000, so that row tells the two rules apart. The
// double nearest 1.005 lies slightly below it, yet 1.01 is expected. With -1 places, 2.5 still
// gives 3, as with 0.
TEST(Machine, RoundsHalvesAwayFromZero) {
  struct Case {
    double in;
    short places;
    double out;
  } cases[] = {
      {2.5, 0, 3},         {-2.5, 0, -3},        {20000.5, 0, 20001},   {20001.5, 0, 20002},
      {1.005, 2, 1.01},    {-1.005, 2, -1.01},   {1234.5678, 2, 1234.57}, {0.125, 2, 0.13},
      {2.5, -1, 3},        {1e15 + 0.5, 0, 1e15 + 1}, {0.1 + 0.2, 1, 0.3},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(roundx(c.in, c.places), c.out) << c.in << " at " << c.places;
}

TEST(Machine, NormScalesByPowersOfTen) {
  double v = 3;
  norm(v, 0, 1);
  // Multiplying 3 by 0.1 would give 0.30000000000000004 and fail this exact comparison.
  EXPECT_EQ(v, 0.3);  // divided by an exact power, so exactly the nearest double
  v = 12.5;
  norm(v, 2, 0);
  EXPECT_EQ(v, 1250);
  v = 7;
  norm(v, 0, 20);
  EXPECT_DOUBLE_EQ(v, 7e-20);
  v = 0;
  norm(v, 0, 3);
  EXPECT_EQ(v, 0);
}

TEST(OsText, MacRomanAndUtf8) {
  const unsigned char euro_e[] = {0xDB, 0x8E, 'a'};
  // The literal is split because "\xA9a" would be read as one hex escape.
  EXPECT_EQ(ostext::macRomanToUtf8(euro_e, 3), "\xE2\x82\xAC\xC3\xA9" "a");
  std::string back;
  // Starts nonzero so that the later check for 0 proves the call wrote the count.
  std::size_t lost = 9;
  ASSERT_TRUE(ostext::utf8ToMacRoman("\xE2\x82\xAC\xC3\xA9" "a", back, 0xC0, &lost));
  EXPECT_EQ(back, std::string("\xDB\x8E" "a"));
  EXPECT_EQ(lost, 0u);

  // A character the set lacks is replaced, the rest kept.
  ASSERT_TRUE(ostext::utf8ToMacRoman("a\xE6\x97\xA5z", back, 0xC0, &lost));
  EXPECT_EQ(back, std::string("a\xC0z"));
  EXPECT_EQ(lost, 1u);

  // Malformed UTF-8 is refused, overlong forms included.
  for (const char* bad : {"\xC0\xAF", "\x80" "A", "\xC3", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\x80\xAE"})
    EXPECT_FALSE(ostext::utf8ToMacRoman(bad, back, 0xC0)) << bad;

  // Every byte of the set survives the trip out and back.
  for (int b = 0; b < 256; ++b) {
    const unsigned char c = static_cast<unsigned char>(b);
    // With 0 as the replacement, a lost character would come back as a zero byte and fail the
    // comparison for every b except 0.
    ASSERT_TRUE(ostext::utf8ToMacRoman(ostext::macRomanToUtf8(&c, 1), back, 0));
    ASSERT_EQ(back, std::string(1, static_cast<char>(c))) << b;
  }
}

}  // namespace
