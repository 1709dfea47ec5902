// Font metrics and text widths measured by Pango: the parts of a font, its
// line height with extra leading, theme fonts at their own sizes, fonts the
// machine lacks, styles, and widths of text runs.

#include <gtest/gtest.h>

#include "platform/fontmetrics.h"

namespace {

qfnt sans(int16_t size, int16_t extra = 0) {
  return qfnt{size, xFONTgetFontNumber("DejaVu Sans"), extra, 0, 0};
}

TEST(FontMetrics, PartsAddUpAndExtraLeadingCountsTwiceInTheLineHeight) {
  const qfnt f = sans(12);
  const FontInfo i = xFONTgetFontInfo(f, 0);
  EXPECT_GT(i.ascent, 0);
  EXPECT_GT(i.descent, 0);
  EXPECT_GE(i.leading, 0);
  EXPECT_GT(i.widMax, 0);
  EXPECT_EQ(GDIfontPart(&f, 0, kFontPartAscentDescent), i.ascent + i.descent);
  EXPECT_EQ(GDIfontPart(&f, 0, kFontPartHeight), i.ascent + i.descent + i.leading);
  EXPECT_EQ(GDIfontHeight(&f), i.ascent + i.descent + i.leading);
  // 12 points at 72 dots per inch: a line of 12 to 16 pixels.
  EXPECT_GE(GDIfontHeight(&f), 12);
  EXPECT_LE(GDIfontHeight(&f), 16);
  const qfnt spaced = sans(12, 2);
  EXPECT_EQ(GDIfontPart(&spaced, 0, kFontPartHeight), i.ascent + i.descent + i.leading + 2);
  EXPECT_EQ(GDIfontHeight(&spaced), i.ascent + i.descent + i.leading + 4);
  EXPECT_EQ(GDIfontPart(&f, 0, static_cast<eGDIfontPart>(9)), 0);
  // Larger sizes are taller.
  const qfnt big = sans(24);
  EXPECT_GT(GDIfontHeight(&big), GDIfontHeight(&f) + 8);
}

TEST(FontMetrics, EmptyAndUnknownFontsMeasureAsTheDefaultFace) {
  const qfnt empty{};
  const qfnt missing{12, xFONTgetFontNumber("No Such Face At All"), 0, 0, 0};
  const qfnt standard = sans(12);
  EXPECT_EQ(GDIfontHeight(&empty), GDIfontHeight(&standard));
  EXPECT_EQ(GDItextWidth("Hello", missing, 0), GDItextWidth("Hello", standard, 0));
}

TEST(FontMetrics, ThemeFontsTakeTheirOwnSizeWhenTheirsIsZero) {
  const qfnt small{0, 1, 0, kQfntTheme, 0};    // small system
  const qfnt system{0, 0, 0, kQfntTheme, 0};   // system
  const qfnt sized{20, 1, 0, kQfntTheme, 0};
  EXPECT_LT(GDIfontHeight(&small), GDIfontHeight(&system));
  EXPECT_GT(GDIfontHeight(&sized), GDIfontHeight(&system));
  const qfnt eleven = sans(11);
  EXPECT_EQ(GDItextWidth("Label text", small, 0), GDItextWidth("Label text", eleven, 0));
  // An emphasized theme font is bold.
  const qfnt emphasized{0, 2, 0, kQfntTheme, 0};
  EXPECT_EQ(GDItextWidth("Label text", emphasized, 0), GDItextWidth("Label text", eleven, kStyleBold));
}

TEST(FontMetrics, WidthsOfTextRuns) {
  const qfnt f = sans(12);
  EXPECT_EQ(GDItextWidth("", f, 0), 0);
  const int32_t w = GDItextWidth("W", f, 0);
  EXPECT_GT(w, 0);
  EXPECT_NEAR(GDItextWidth("WWWW", f, 0), 4 * w, 2);
  EXPECT_GT(GDItextWidth("Wide text", f, kStyleBold), GDItextWidth("Wide text", f, 0));
  EXPECT_GT(GDItextWidth("Grüße", f, 0), GDItextWidth("Gr", f, 0));
  EXPECT_EQ(GDItextWidth("Same", f, 255), GDItextWidth("Same", f, 0));  // 255 is plain
}

}  // namespace
