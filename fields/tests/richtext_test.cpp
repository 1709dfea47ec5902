// The text escapes of rich text, and the older styled text brought to them:
// style and colour codes, colours a library has and has not, and codes
// whose operand bytes the text lacks.

#include <gtest/gtest.h>

#include <string>

#include "core/util/palette.h"
#include "fields/richtext.h"
#include "library/appstore.h"
#include "library/colortables.h"

namespace {

std::string esc(uchar kind, uint32_t value) {
  std::string s;
  appendrichescape(s, kind, value);
  return s;
}

TEST(RichText, EscapesAreElevenBytesWithUpperCaseHexDigits) {
  EXPECT_EQ(esc(kRichColour, 0x80000008u), std::string("\x1b\x01") + "80000008#");
  EXPECT_EQ(esc(kRichStyle, 0x1Fu), std::string("\x1b\x02") + "0000001F#");
  EXPECT_EQ(esc(kRichIcon, 0xABCDEF01u), std::string("\x1b\x08") + "ABCDEF01#");
}

TEST(RichText, OldStyleCodesBecomeEscapes) {
  tqappfileStd lib;
  // Colour 5 of the library is a palette colour; 495 is none.
  lib.getcolormap().setentry(6, 200);
  const uint32_t five = ngetcolval(&lib, 5);
  ASSERT_NE(five, colormap::kNoColour);
  ASSERT_NE(five, 0u);
  ASSERT_EQ(ngetcolval(&lib, 495), colormap::kNoColour);
  const uint32_t none = kRichDefaultColour;
  using namespace std::string_literals;
  struct row {
    std::string old, now;
  } const rows[] = {
      {"plain text", "plain text"},
      {"a\x0e\x02" "b", "a" + esc(kRichStyle, 1) + "b"},          // style n - 1
      {"\x0e\x01x", esc(kRichStyle, 0) + "x"},
      {"\x0f\x06x", esc(kRichColour, five) + "x"},               // colour number n - 1
      {"\x0f\x01x", esc(kRichColour, none) + "x"},               // colour 0: the default
      {"\x10\x00\x16x"s, esc(kRichColour, five) + "x"},           // (0 x 256 + 22) - 17
      {"\x10\x02\x00x"s, esc(kRichColour, none) + "x"},          // 495: no such colour
      {"ab\x0f", "ab"},                                          // operand missing: dropped
      {"ab\x10\x01", "ab"},
      {"a\x0e\x03\x0f\x06" "b\x0e", "a" + esc(kRichStyle, 2) + esc(kRichColour, five) + "b"},
  };
  for (const row& r : rows) {
    std::string text = r.old;
    EXPECT_TRUE(convToNewRichText(text, &lib)) << r.old;
    EXPECT_EQ(text, r.now) << r.old;
  }
  // A text that converts to nothing stays as it was.
  for (const std::string& old : {""s, "\x0f"s, "\x10\x01"s}) {
    std::string text = old;
    EXPECT_FALSE(convToNewRichText(text, &lib));
    EXPECT_EQ(text, old);
  }
}

}  // namespace
