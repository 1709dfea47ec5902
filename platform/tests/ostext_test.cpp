// Text at the boundary with the system: the platform set and UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "platform/ostext.h"

namespace {

TEST(OsText, MacRomanAndUtf8) {
  const unsigned char euro_e[] = {0xDB, 0x8E, 'a'};
  EXPECT_EQ(ostext::macRomanToUtf8(euro_e, 3), "\xE2\x82\xAC\xC3\xA9" "a");
  std::string back;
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
    ASSERT_TRUE(ostext::utf8ToMacRoman(ostext::macRomanToUtf8(&c, 1), back, 0));
    ASSERT_EQ(back, std::string(1, static_cast<char>(c))) << b;
  }
}

}  // namespace
