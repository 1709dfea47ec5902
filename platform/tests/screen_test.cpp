/*
 * Checks the screen rectangle without a display and the intersection of rectangles, whose right
 * and bottom edges are inclusive. Reserved strips outlast the call that sets them, so the test
 * that sets them also clears them.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace {

bool same(const qrect& a, const qrect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(Screen, WithoutADisplayTheScreenIsTheDefaultRectangle) {
  qrect r;
  GDIgetScreenRect(0, &r);
  EXPECT_TRUE(same(r, qrect{0, 0, kDefaultScreenHeight - 1, kDefaultScreenWidth - 1}));
  GDIgetScreenRect(kScreenAll | kScreenWithMenuBar, &r);
  EXPECT_TRUE(same(r, qrect{0, 0, kDefaultScreenHeight - 1, kDefaultScreenWidth - 1}));
  EXPECT_EQ(GetThemeMenuBarHeight(), 0);
}

TEST(Screen, ReservedStripsReduceTheRectangleOnlyWhereTheFlagsSay) {
  EXPECT_EQ(GDIrestrictScreenRect(1, 30), 0);
  EXPECT_EQ(GDIrestrictScreenRect(2, 20), 0);
  EXPECT_EQ(GDIrestrictScreenRect(3, 10), 0);
  EXPECT_EQ(GDIrestrictScreenRect(4, 5), 0);
  // An unknown strip number still answers 0 but stores nothing, so the 99 reads back as 0.
  EXPECT_EQ(GDIrestrictScreenRect(5, 99), 0);  // no such strip
  EXPECT_EQ(GDIgetScreenRestriction(5), 0);
  EXPECT_EQ(GDIgetScreenRestriction(0), 0);
  qrect r;
  GDIgetScreenRect(0x41, &r);  // only strip 1
  EXPECT_TRUE(same(r, qrect{30, 0, kDefaultScreenHeight - 1, kDefaultScreenWidth - 1}));
  // Strips 1 to 4 come off top, bottom, left and right: the bottom is height - 1 - 20, the right
  // width - 1 - 5.
  GDIgetScreenRect(0x8F, &r);
  EXPECT_TRUE(same(r, qrect{30, 10, kDefaultScreenHeight - 21, kDefaultScreenWidth - 6}));
  for (short n = 1; n <= 4; ++n) GDIrestrictScreenRect(n, 0);
}

TEST(Screen, IntersectionIsInclusiveOfRightAndBottom) {
  // Edges 9 and 10 share nothing; once a reaches 10, one point is common.
  qrect a{0, 0, 9, 9}, b{10, 10, 20, 20}, out;
  EXPECT_FALSE(GDIintersectRect(&out, &a, &b));
  a = qrect{0, 0, 10, 10};
  EXPECT_TRUE(GDIintersectRect(&out, &a, &b));
  EXPECT_TRUE(same(out, qrect{10, 10, 10, 10}));
  EXPECT_TRUE(GDIintersectRect(&a, &a, &b));  // the result may be one of the inputs
  EXPECT_TRUE(same(a, qrect{10, 10, 10, 10}));
}

}  // namespace
