// Borders and the non-client area: insets and client rectangles of the
// border styles, their painting (a golden picture), the size-box corner,
// the change protocol with its veto, custom borders and the rubber band.

#include "platform/tests/golden.h"
#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class Borders : public WindowTest {
 protected:
  HWNDstruct* framed(recorder& p, qrect r, WNDborderStruct b, uint32_t style = kWSfield) {
    return child(root, p, r, style, 0, &b);
  }
};

TEST_F(Borders, EachStyleSetsItsInsets) {
  struct row {
    int16_t style;
    int32_t penwidth, a, b, c;
    int32_t top, left, bottom, right;
  } rows[] = {
      {0, 1, 0, 0, 0, 0, 0, 0, 0},     {1, 3, 0, 0, 0, 3, 3, 3, 3},     {2, 1, 0, 0, 0, 2, 2, 2, 2},
      {4, 1, 1, 2, 3, 6, 6, 6, 6},     {8, 1, 4, 5, 0, 1, 1, 6, 5},     {8, 0, 3, 3, 0, 0, 0, 3, 3},
      {9, 1, 0, 0, 0, 1, 1, 1, 1},     {33, 1, 0, 0, 0, 1, 1, 1, 1},    {32, 1, 0, 0, 0, 2, 2, 2, 2},
      {36, 1, 0, 0, 0, 0, 0, 0, 0},    {13, 1, 0, 0, 0, 2, 2, 2, 2},    {200, 1, 0, 0, 0, 2, 2, 2, 2},
  };
  for (const row& r : rows) {
    recorder& p = proc();
    WNDborderStruct b(r.style);
    b.pen.width = r.penwidth;
    b.widthA = r.a, b.widthB = r.b, b.widthC = r.c;
    HWNDstruct* w = framed(p, rect(10, 10, 59, 109), b);
    EXPECT_EQ(w->crect.top - w->wrect.top, r.top) << r.style;
    EXPECT_EQ(w->crect.left - w->wrect.left, r.left) << r.style;
    EXPECT_EQ(w->wrect.bottom - w->crect.bottom, r.bottom) << r.style;
    EXPECT_EQ(w->wrect.right - w->crect.right, r.right) << r.style;
    qrect q{0, 0, 99, 99};
    doInsetBorderRect(w, &q, &b, 0);
    EXPECT_EQ(q.top, r.top) << r.style;
    doInsetBorderRect(w, &q, &b, 1);
    EXPECT_EQ(q.bottom, 99) << r.style;
    WNDdestroyWindow(w);
  }
}

TEST_F(Borders, TheStylesPaintAsTheirRecipesSay) {
  // A grey root, so that the white lines show.
  rootproc.colour = 0xDDDDDD;
  const int16_t styles[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 32, 33, 8, 36, 20};
  int32_t i = 0;
  for (int16_t s : styles) {
    recorder& p = proc(0xFFFFFF);
    WNDborderStruct b(s);
    b.pen.width = s == 8 ? 1 : 2;
    b.pen.colour = 0x0000C0;
    if (s == 4 || s == 5) b.widthA = 1, b.widthB = 2, b.widthC = 1;
    if (s == 8) b.widthA = 4, b.widthB = 3, b.colour = 0x404040;
    const int32_t top = 8 + (i / 4) * 36, left = 8 + (i % 4) * 48;
    framed(p, rect(top, left, top + 25, left + 37), b);
    i++;
  }
  os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  update();
  // Style 2's corners: outer top-left light, outer bottom-right white.
  EXPECT_EQ(pixel(os, 56, 8), 0xC0C0C0u);
  EXPECT_EQ(pixel(os, 56 + 37, 8 + 25), 0xFFFFFFu);
  EXPECT_EQ(pixel(os, 57, 9), 0x808080u);  // inner top-left medium
  EXPECT_TRUE(golden::matches(os->backbuffer(), "wnd_borders", golden::tolerance{2, 40}));
}

TEST_F(Borders, AShadowWithoutAPenDrawsNoFrame) {
  rootproc.colour = 0xDDDDDD;
  recorder& p = proc(0xFFFFFF);
  WNDborderStruct b(8);
  b.pen.width = 0;
  b.widthA = b.widthB = 3;
  b.colour = 0x000000;
  HWNDstruct* w = framed(p, rect(10, 10, 39, 59), b);
  qrect c;
  WNDgetClientRect(w, &c);
  EXPECT_EQ(c.right, 50 - 3 - 1);
  EXPECT_EQ(c.bottom, 30 - 3 - 1);
  update();
  EXPECT_EQ(pixel(os, 10, 10), 0xFFFFFFu);  // the client from the very corner: no frame
  EXPECT_EQ(pixel(os, 59, 20), 0x000000u);  // the shadow at the right
  EXPECT_EQ(pixel(os, 58, 10), 0xFFFFFFu);  // its top-right corner: the background behind
}

TEST_F(Borders, TheSizeBoxOfTwoScrollBarsInsideAFrame) {
  rootproc.colour = 0xDDDDDD;
  recorder& p = proc(0xFFFFFF);
  // The corner takes the background the window says is behind it.
  p.hook = [](HWNDstruct*, unsigned msg, unsigned long own, unsigned long l, uint32_t& answer) {
    if (msg != kWMeraseInfo || own != 0) return false;
    auto* info = reinterpret_cast<WNDeraseInfoStruct*>(l);
    info->back = 0x00AA00;
    info->pattern = 1;
    answer = 1;
    return true;
  };
  WNDborderStruct b(2);
  framed(p, rect(10, 10, 109, 159), b, kWSfield | kWSscrollBars);
  update();
  // The client's exclusive bottom and right are 10 + 100 - 2 - 15 and
  // 10 + 150 - 2 - 15; the square runs one beyond them for 14 pixels.
  const int32_t B = 93, R = 143;
  int32_t green = 0;
  for (int32_t y = B; y <= B + 16; y++)
    for (int32_t x = R; x <= R + 16; x++)
      if (pixel(os, x, y) == 0x00AA00u) green++;
  EXPECT_EQ(green, 14 * 14);
  EXPECT_EQ(pixel(os, R + 1, B + 1), 0x00AA00u);
  EXPECT_EQ(pixel(os, R + 14, B + 14), 0x00AA00u);
}

TEST_F(Borders, AChangeCanBeVetoedAndRepaintsWhereTheOldShadowWas) {
  recorder& p = proc();
  WNDborderStruct shadow(36);
  HWNDstruct* w = framed(p, rect(40, 40, 79, 99), shadow);
  update();
  p.clear();
  WNDborderStruct none(0);
  p.answers[kWMborderChanging] = 0;
  EXPECT_FALSE(WNDsetBorderSpec(w, &none, 1));
  EXPECT_EQ(w->border.style, 36);
  EXPECT_EQ(p.count(kWMposChanging), 0);
  EXPECT_EQ(p.count(kWMposChanged), 0);
  p.answers[kWMborderChanging] = 1;
  EXPECT_TRUE(WNDsetBorderSpec(w, &none, 1));
  EXPECT_EQ(w->border.style, 0);
  EXPECT_EQ(p.count(kWMposChanging), 1);
  EXPECT_EQ(p.count(kWMposChanged), 1);
  EXPECT_EQ(p.count(kWMborderChanged), 1);
  // The shadow's margins (6 at the sides, 8 below) are painted again.
  ASSERT_TRUE(os->updatepending());
  EXPECT_TRUE(os->updateregion().contains(40 + 60 + 4, 40 + 40 + 6));
  WNDborderStruct got;
  EXPECT_EQ(WNDgetBorderSpec(w, &got), 1);
  EXPECT_EQ(got.style, 0);
}

TEST_F(Borders, ACustomBorderIsSizedAndPaintedByItsWindow) {
  recorder& p = proc(0xFFFFFF);
  p.hook = [](HWNDstruct*, unsigned msg, unsigned long w, unsigned long l, uint32_t& answer) {
    if (msg == kWMborderSize) {
      auto* r = reinterpret_cast<qrect*>(l);
      const int32_t d = w ? -4 : 4;
      r->top += d, r->left += d, r->bottom -= d, r->right -= d;
      answer = 1;
      return true;
    }
    if (msg == kWMborderPaint) {
      theme::frame(reinterpret_cast<HDCstruct*>(w), *reinterpret_cast<qrect*>(l), 0x0000FF, 4);
      answer = 1;
      return true;
    }
    return false;
  };
  WNDborderStruct b(255);
  HWNDstruct* w = framed(p, rect(10, 10, 49, 49), b);
  EXPECT_EQ(w->crect.top - w->wrect.top, 4);
  update();
  EXPECT_EQ(pixel(os, 11, 11), 0x0000FFu);
  EXPECT_EQ(pixel(os, 15, 15), 0xFFFFFFu);
}

TEST_F(Borders, TheRubberBandDrawnTwiceIsGone) {
  update();
  // The band's top edge, a 50% grey pattern inverted: of two neighbours
  // one changes.
  const uint32_t before[2] = {pixel(os, 70, 30), pixel(os, 71, 30)};
  qrect band{100 + 30, 50 + 60, 100 + 90, 50 + 150};  // global, then desktop coordinates
  WNDmapWindowRect(kHWNDscreen, kHWNDdesktop, &band);
  GDIdrawFocusRectOSX(root, &band);
  EXPECT_NE(pixel(os, 70, 30) == before[0], pixel(os, 71, 30) == before[1]);
  EXPECT_EQ(pixel(os, 70, 50), before[0]);  // inside the band nothing changes
  GDIdrawFocusRectOSX(root, &band);
  EXPECT_EQ(pixel(os, 70, 30), before[0]);
  EXPECT_EQ(pixel(os, 71, 30), before[1]);
}

}  // namespace
