#include <gtest/gtest.h>

#include <string>

#include "core/text/strxxx.h"
#include "core/util/rescatalogue.h"
#include "core/util/resources.h"

namespace {

std::string text(const strxxx& s) { return std::string(s.view()); }

TEST(Resources, LookupByNumber) {
  str255 s("old", kCsetNative);
  rstr(1, s);
  EXPECT_EQ(text(s), "zemra");
  EXPECT_EQ(s.cset(), kCsetPlatform);

  rstr(999999, s);  // no text: empty, never an error
  EXPECT_EQ(s.len(), 0);

  str15 cut;
  rstr(1126, cut);
  EXPECT_EQ(cut.len(), 15);

  str255 native;
  EXPECT_TRUE(rstr(1, native, kCsetNative));
  EXPECT_EQ(native.cset(), kCsetNative);

  // The catalogue is sorted, so every entry is found by its number.
  for (std::size_t i = 0; i < rescatalogue::kCoreCount; ++i) {
    const auto& e = rescatalogue::kCore[i];
    if (e.length) {
      EXPECT_EQ(rescatalogue::find(e.number), &e);
    }
  }
}

TEST(Resources, TrailingNumbers) {
  struct Case {
    const char* in;
    int32_t number;
    const char* rest;
  } cases[] = {{"Name 12", 12, "Name"}, {"Name12", 12, "Name"}, {"123", 23, "1"}, {"Name", 0, "Name"}, {"7", 0, "7"}};
  for (const Case& c : cases) {
    str255 s(c.in, kCsetNative);
    EXPECT_EQ(getrstrnumber(s), c.number) << c.in;
    EXPECT_EQ(text(s), c.rest) << c.in;
  }
}

TEST(Resources, MenuAmpersands) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"&File", "File"}, {"A&&B", "A&B"}, {"AB&", "AB&"}, {"&&&x", "&x"}};
  for (const Case& c : cases) {
    str255 s(c.in, kCsetNative);
    checkamps(s);
    EXPECT_EQ(text(s), c.out) << c.in;
  }
}

// The comma delimits; the slash of a path does not.
TEST(Resources, ParameterDelimiters) {
  str255 s("a/b,c", kCsetNative);
  EXPECT_EQ(posparameterdelimiter(s), 4);
  EXPECT_EQ(posparameterdelimiter(str255("/home/a/b.lbs", kCsetNative)), 0);
  EXPECT_EQ(posparameterdelimiter(str255("ab", kCsetNative)), 0);
  EXPECT_FALSE(isparameterdelimiter(2, s));
  EXPECT_FALSE(isparameterdelimiter(3, s));
  EXPECT_TRUE(isparameterdelimiter(4, s));
  EXPECT_FALSE(isparameterdelimiter(9, s));
}

TEST(Resources, ListHeadings) {
  const short cols[] = {0, 1, 30};
  str255 out;
  AdjustListHeadings(str255("Name Size", kCsetPlatform), str255("$    $", kCsetPlatform), cols, out, 0);
  EXPECT_EQ(text(out), std::string("\t\x01Name\t\x1eSize"));

  str255 esc;
  AdjustListHeadings(str255("Name Size", kCsetPlatform), str255("$    $", kCsetPlatform), cols, esc, 1);
  EXPECT_EQ(text(esc), std::string("\x1b\x03") + "00000008#Name" + "\x1b\x03" + "000000F0#Size");

  // A column whose heading has a blank at the marker is skipped.
  str255 skip;
  AdjustListHeadings(str255(" a", kCsetPlatform), str255("$$", kCsetPlatform), cols, skip, 0);
  EXPECT_EQ(text(skip), std::string("\t\x1e" "a"));
}

TEST(Resources, TabHeadingsFromColumnMarks) {
  short cols[4] = {0, 0, 0, 0};
  str255 out;
  convtabch(3, cols, str255("$    $    $", kCsetPlatform), nullptr, out, 0);
  EXPECT_EQ(cols[1], 1);
  EXPECT_EQ(cols[2], 6);
  EXPECT_EQ(cols[3], 11);
  EXPECT_EQ(text(out), "           ");

  // "ab   cd": column 6 falls in the first half of "cd": its blanks become
  // a tab to the word's start. Column 1 has no blank before its word.
  short c2[3] = {0, 1, 6};
  str255 h("ab   cd", kCsetPlatform);
  str255 t;
  convtabch(2, c2, str255("$    $", kCsetPlatform), &h, t, 0);
  EXPECT_EQ(text(t), std::string("ab\t\x06" "cd"));
}

TEST(Resources, LettersAndCodes) {
  EXPECT_TRUE(alphach('a', kCsetNative));
  EXPECT_TRUE(alphach(0x8E, kCsetPlatform));  // e with acute accent
  EXPECT_FALSE(alphach('1', kCsetNative));
  EXPECT_FALSE(alphach('a', 0));
  EXPECT_EQ(getFinderType(1), ('z' << 24) | ('e' << 16) | ('m' << 8) | 'r');
  EXPECT_TRUE(controlduplicates(0));
  EXPECT_FALSE(controlduplicates(1));
  EXPECT_TRUE(isMacOS(0x1030));
}

}  // namespace
