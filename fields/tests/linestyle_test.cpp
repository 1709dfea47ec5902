// Line styles to pens and back: every style of both countings, the styles
// out of range, and the colour a conversion keeps.

#include <gtest/gtest.h>

#include <cstring>

#include "fields/linestyle.h"
#include "platform/gdi.h"

namespace {

struct stylecase {
  short style;  // counted from 0
  int32_t width;
  uint16_t pattern;
  uchar flag;
};

constexpr stylecase kStyles[] = {
    {0, 1, 0, 0},   {3, 4, 0, 0},   {6, 7, 0, 0},   {7, 1, 0, 1},  {8, 1, 20, 0},
    {11, 1, 23, 0}, {14, 1, 26, 0}, {15, 0, 15, 0},
};

TEST(LineStyle, EachStyleGivesItsPenAndComesBack) {
  for (const stylecase& c : kStyles) {
    for (uchar oneBased = 0; oneBased <= 1; ++oneBased) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " oneBased " << int(oneBased));
      qpen pen;
      pen.colour = 0x00FF8040;
      pen.flag = c.flag ? 0 : 1;  // a flag left over is cleared
      EXPECT_EQ(convLineStyleToPen(static_cast<short>(c.style + oneBased), &pen, oneBased), 1);
      EXPECT_EQ(pen.width, c.width);
      EXPECT_EQ(pen.pattern, c.pattern);
      EXPECT_EQ(pen.flag, c.flag);
      EXPECT_EQ(pen.colour, 0x00FF8040u);
      short back = -1;
      EXPECT_EQ(convPenToLineStyle(&pen, back, oneBased), 1);
      EXPECT_EQ(back, c.style + oneBased);
    }
  }
}

TEST(LineStyle, OutOfRangeIsASolidOnePixelLine) {
  // Style 16 counted from 1 is no line; 0 counted from 1 and 16 counted
  // from 0 are out of range, as are negative styles.
  const struct {
    short style;
    uchar oneBased;
    int32_t width;
    uint16_t pattern;
  } cases[] = {{16, 1, 0, 15}, {0, 1, 1, 0}, {16, 0, 1, 0}, {-3, 0, 1, 0}, {200, 1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " oneBased " << int(c.oneBased));
    qpen pen;
    pen.width = 9;
    pen.pattern = 22;
    pen.flag = 1;
    convLineStyleToPen(c.style, &pen, c.oneBased);
    EXPECT_EQ(pen.width, c.width);
    EXPECT_EQ(pen.pattern, c.pattern);
    EXPECT_EQ(pen.flag, 0);
  }
}

// The pen of a line style is the drawing layer's own pen record, one type
// in the whole program: both headers in one file, and a style's pen handed
// straight to the drawing layer, which draws it as the style says.
TEST(LineStyle, TheStylesPenIsTheDrawingLayersPen) {
  static_assert(sizeof(qpen) == 16, "the pen record keeps its stored size");
  qpen pen;
  pen.colour = 0x00112233;
  convLineStyleToPen(kLineStyleDashFirst + 2, &pen, 0);
  HPENstruct* drawn = GDIcreatePen(&pen);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->sizeh, 1);
  ASSERT_NE(GDIpattern(kPenDashFirst + 2), nullptr);
  EXPECT_EQ(std::memcmp(drawn->pattern, GDIpattern(kPenDashFirst + 2), sizeof drawn->pattern), 0);
  GDIdeleteObject(drawn);
  convLineStyleToPen(3, &pen, 0);
  drawn = GDIcreatePen(&pen);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->sizeh, 4);
  GDIdeleteObject(drawn);
}

}  // namespace
