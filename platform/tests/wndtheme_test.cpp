// Skins and theme drawing: shared skins and their references, inherited
// theme backgrounds lined up with the root, patterns lined up across
// siblings, erasing when no background applies, and the theme controls.

#include "platform/pixdraw.h"
#include "platform/tests/golden.h"
#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class Theme : public WindowTest {
 protected:
  // A window that paints nothing itself, so that its background shows.
  HWNDstruct* bare(HWNDstruct* parent, qrect r, uint32_t theme) {
    recorder& p = proc();
    p.paintColour = false;
    HWNDstruct* w = child(parent, p, r);
    WNDsetWindowLong(w, -25, theme);
    return w;
  }
};

TEST_F(Theme, WindowsShareASkinByIdUntilTheLastGoes) {
  HPIXMAP picture = GDIcreateBitmap(8, 8, 32);
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* w1 = child(root, a, rect(0, 0, 9, 9));
  HWNDstruct* w2 = child(root, b, rect(20, 0, 29, 9));
  EXPECT_EQ(WNDsetSkin(w1, picture, nullptr, 77, kSkinTile), 1);
  EXPECT_EQ(WNDsetSkin(w2, picture, nullptr, 77, kSkinTile), 1);
  EXPECT_EQ(WNDskinReferences(77), 2);
  EXPECT_EQ(WNDgetWindowLong(w1, -26), 77u);
  EXPECT_EQ(WNDgetWindowLong(w1, -27), kSkinTile);
  WNDdestroyWindow(w1);
  EXPECT_EQ(WNDfindSkin(77), picture);
  WNDdestroyWindow(w2);
  EXPECT_EQ(WNDfindSkin(77), nullptr);  // freed with its last window
  EXPECT_EQ(WNDsetSkin(reinterpret_cast<HWNDstruct*>(0x4000), nullptr, nullptr, 1, 0), 0);
}

TEST_F(Theme, AnInheritedHeaderLinesUpWithTheRoot) {
  HWNDstruct* parent = bare(root, rect(10, 10, 119, 179), kThemeListHeader);
  HWNDstruct* kid = bare(parent, rect(5, 5, 24, 54), kThemeInherit);
  os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  update();
  // The header's line is at the root's bottom, not at the child's.
  const int32_t kidbottom = kid->wrect.bottom - 1;
  EXPECT_EQ(pixel(os, kid->wrect.left + 3, kidbottom), theme::kHeader);
  EXPECT_EQ(pixel(os, parent->wrect.left + 3, parent->wrect.top + 3), theme::kHeader);
  qrect r{0, 0, 9, 9};
  HDCstruct* dc = WNDstartDraw(kid);
  EXPECT_EQ(WNDdrawThemeBackground(kid, dc, &r, kThemeAskHas), 1);
  EXPECT_EQ(WNDdrawThemeBackground(kid, dc, &r, kThemeAskSkin), 0);
  EXPECT_EQ(WNDdrawThemeBackground(kid, dc, &r, 9), 1);  // an id without a drawing: handled
  WNDendDraw(kid, dc);
}

TEST_F(Theme, WithoutABackgroundTheWindowErasesItself) {
  recorder& p = proc();
  HWNDstruct* w = child(root, p, rect(10, 10, 49, 49));
  os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  p.clear();
  update();
  EXPECT_EQ(p.count(kWMeraseBkgnd), 1);
  WNDsetWindowLong(w, -22, kThemeWhite);
  p.clear();
  update();
  EXPECT_EQ(p.count(kWMpaint), 1);
  EXPECT_EQ(p.count(kWMeraseBkgnd), 0);
}

TEST_F(Theme, APatternLinesUpAcrossSiblings) {
  // The parent's background: pattern 11 (one pixel in two) in black on white.
  recorder& pp = proc();
  pp.paintColour = false;
  pp.hook = [](HWNDstruct*, unsigned msg, unsigned long, unsigned long l, uint32_t& answer) {
    if (msg != kWMeraseInfo) return false;
    auto* info = reinterpret_cast<WNDeraseInfoStruct*>(l);
    info->fore = 0x000000;
    info->back = 0xFFFFFF;
    info->pattern = 11;
    answer = 1;
    return true;
  };
  HWNDstruct* parent = child(root, pp, rect(10, 10, 109, 169));
  HWNDstruct* left = bare(parent, rect(3, 3, 40, 41), kThemeInherit);
  HWNDstruct* right = bare(parent, rect(3, 42, 40, 80), kThemeInherit);
  os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  update();
  // Across the common border the checkerboard goes on: each pixel differs
  // from its neighbour.
  const int32_t y = left->wrect.top + 10;
  const int32_t x0 = left->wrect.right - 1, x1 = right->wrect.left;
  ASSERT_EQ(x1, x0 + 1);
  EXPECT_NE(pixel(os, x0, y), pixel(os, x1, y));
  EXPECT_NE(pixel(os, x0 - 1, y), pixel(os, x0, y));
  EXPECT_EQ(pixel(os, x0 - 1, y), pixel(os, x1, y));
  // And it is the parent's own phase.
  EXPECT_EQ(pixel(os, x1, y), pixel(os, x1, y + 2));
  (void)parent;
}

TEST_F(Theme, AnInheritedSolidPatternFillsInOneColour) {
  // Pattern 0 is all set bits (the fore colour), pattern 1 none (the back
  // colour); a window that inherits either shows no other colour.
  const struct {
    uint16_t pattern;
    uint32_t colour;
  } cases[] = {{0, 0x0000FF}, {1, 0xFF0000}};
  for (const auto& c : cases) {
    recorder& pp = proc();
    pp.paintColour = false;
    const uint16_t pattern = c.pattern;
    pp.hook = [pattern](HWNDstruct*, unsigned msg, unsigned long, unsigned long l, uint32_t& answer) {
      if (msg != kWMeraseInfo) return false;
      auto* info = reinterpret_cast<WNDeraseInfoStruct*>(l);
      info->fore = 0x0000FF;
      info->back = 0xFF0000;
      info->pattern = pattern;
      answer = 1;
      return true;
    };
    HWNDstruct* parent = child(root, pp, rect(10, 10, 49, 49));
    HWNDstruct* kid = bare(parent, rect(3, 3, 20, 20), kThemeInherit);
    os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
    update();
    for (int32_t y = 0; y < 4; y++)
      for (int32_t x = 0; x < 4; x++)
        EXPECT_EQ(pixel(os, kid->wrect.left + 2 + x, kid->wrect.top + 2 + y), c.colour)
            << "pattern " << pattern << " at " << x << "," << y;
    WNDdestroyWindow(parent);
  }
}

TEST_F(Theme, RotatedPatterns) {
  const uint8_t in[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  uint8_t out[8];
  rotatePat(in, 1, 2, out);
  EXPECT_EQ(out[0], 0x40);  // row 2 (0x20) turned left by one
  EXPECT_EQ(out[6], 0x01);  // row 0 (0x80) turned left by one
}

TEST_F(Theme, ChecksRadiosAndTabs) {
  rootproc.colour = 0xDDDDDD;
  update();
  HDCstruct* dc = WNDstartDraw(root);
  struct row {
    unsigned long type, state;
    qrect r;
  } rows[] = {
      {kThemeCheckBox, 0, {10, 10, 29, 99}},
      {kThemeCheckBox, kThemeStateOn, {10, 40, 29, 99}},
      {kThemeCheckBox, kThemeStateOn | kThemeStateInactive, {10, 70, 29, 99}},
      {kThemeRadio, kThemeStatePressed, {40, 10, 59, 99}},
      {kThemeRadio, kThemeStateOn, {40, 40, 59, 99}},
      {kThemeTab, kThemeStateOn, {80, 10, 99, 59}},
      {kThemeTab, 0, {80, 60, 99, 109}},
      {kThemeTab, kThemeStateOn | kThemeStateSouth, {120, 10, 139, 59}},
  };
  for (row& r : rows) EXPECT_EQ(WNDdrawThemeControl(root, dc, r.type, r.state, &r.r), 1);
  qrect other{0, 0, 5, 5};
  EXPECT_EQ(WNDdrawThemeControl(root, dc, 2, 0, &other), 0);
  WNDendDraw(root, dc);
  // A front tab drawn south reaches 3 pixels up towards its pane.
  EXPECT_EQ(pixel(os, 30, 118), theme::kPane);
  qpoint size;
  EXPECT_EQ(WNDgetThemeControlSize(root, nullptr, kThemeCheckBox, 0, &size), 1);
  EXPECT_EQ(size.h, theme::kCheckSize);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "wnd_themecontrols"));
}

TEST_F(Theme, ASkinIsTiledFromTheWindowsTopLeft) {
  HPIXMAP picture = GDIcreateBitmap(4, 4, 32);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) GDIsetPixelColour(*picture, x, y, x < 2 ? 0x0000FF : 0xFF0000);
  HWNDstruct* w = bare(root, rect(21, 33, 60, 80), 0);
  WNDsetSkin(w, picture, nullptr, 5, kSkinTile);
  os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  update();
  for (int32_t x = 0; x < 12; x++)
    EXPECT_EQ(pixel(os, 33 + x, 21 + (x % 3)), (x % 4) < 2 ? 0x0000FFu : 0xFF0000u) << x;
  WNDdestroyWindow(w);
  EXPECT_EQ(WNDfindSkin(5), nullptr);
}

}  // namespace
