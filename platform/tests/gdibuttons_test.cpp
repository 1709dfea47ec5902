// Buttons and theme controls: the label areas each routine gives back, the
// classic push button's lines (a golden picture beside the theme's), the
// inset helpers, heading buttons by height, and the toolbar chevrons.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdibuttons.h"
#include "platform/pixdraw.h"
#include "platform/tests/golden.h"
#include "platform/wndtheme.h"

namespace {

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    GDI_init();
    page = GDIcreateBitmap(160, 100, 32);
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
    theme::fill(dc, qrect{0, 0, 99, 159}, 0xDDDDDD);
  }
  void TearDown() override {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
  }
  static bool same(const qrect& a, const qrect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  }
  HBITMAP page = nullptr;
  HDCstruct* dc = nullptr;
};

TEST_F(Buttons, LabelAreasOfThemeButtons) {
  struct row {
    uint32_t flags;
    qrect in, out;
  } rows[] = {
      {0, {10, 10, 29, 89}, {10, 12, 29, 87}},
      {kBtnSmallCircular, {0, 0, 99, 99}, {40, 40, 58, 58}},
      {kBtnLargeCircular, {0, 0, 99, 99}, {29, 29, 69, 69}},
  };
  for (const row& r : rows) {
    qrect q = r.in;
    sDrawCarbonPushButton(dc, &q, r.flags);
    EXPECT_TRUE(same(q, r.out)) << r.flags << ": " << q.top << " " << q.left << " " << q.bottom << " " << q.right;
  }
  qrect q{10, 10, 49, 59};
  GDIdrawComboButton(dc, &q, 0);
  EXPECT_TRUE(same(q, qrect{12, 12, 47, 57}));
  // In option-click mode nothing is drawn and the rectangle stays.
  GDIsetOptionClick(nullptr, true);
  qrect o{1, 1, 20, 20};
  EXPECT_EQ(GDIdrawSystemPushButton(dc, &o, 0, 0, 0, 0, 0, kBtnClassic), 0);
  EXPECT_TRUE(same(o, qrect{1, 1, 20, 20}));
  GDIsetOptionClick(nullptr, false);
}

TEST_F(Buttons, InsetHelpersByType) {
  for (int32_t type : {1, 2, 3, 4, 5, 6}) {
    qrect q{10, 10, 40, 40};
    GDIinsetButtonRect(&q, type);
    const int32_t d = type == 2 || type == 3 ? 3 : type == 6 ? 0 : 2;
    EXPECT_EQ(q.top, 10 + d) << type;
    EXPECT_EQ(q.right, 40 - d) << type;
    GDIinflateButtonRect(&q, type);
    EXPECT_TRUE(same(q, qrect{10, 10, 40, 40})) << type;
  }
}

TEST_F(Buttons, ClassicAndThemePushButtons) {
  struct row {
    uint32_t flags;
    int32_t inset;
  } rows[] = {{kBtnClassic, 3},
              {kBtnClassic | kBtnDefault, 7},
              {kBtnClassic | kBtnPressed, 3},
              {kBtnClassic | kBtnInactive, 3}};
  int32_t x = 4;
  for (const row& r : rows) {
    qrect q{4, x, 27, x + 33};
    EXPECT_EQ(GDIdrawSystemPushButton(dc, &q, kBtnSystemColour, 0, kBtnSystemColour, 0, 0, r.flags), r.inset);
    EXPECT_EQ(q.left, x + r.inset);
    x += 38;
  }
  // An explicit frame colour: the frame in it.
  qrect f{34, 4, 57, 37};
  GDIdrawSystemPushButton(dc, &f, 0x0000FF, 0, kBtnSystemColour, 0, 0, kBtnClassic);
  EXPECT_EQ(GDIgetPixel(dc, 20, 34), 0x0000FFu);
  x = 42;
  for (uint32_t flags : {0u, kBtnDefault, kBtnPressed, kBtnInactive}) {
    qrect q{34, x, 57, x + 27};
    GDIdrawSystemPushButton(dc, &q, 0, 0, 0, 0, 0, flags);
    x += 30;
  }
  qrect h{64, 4, 80, 60};
  GDIdrawHeadingButton(dc, &h, 0, 0, kBtnListHeader | kBtnSelected);
  qrect p{64, 70, 90, 150};
  GDIdrawSystemPopup(dc, &p, 0, 0);
  qrect arrows{84, 4, 99, 40};
  GDIDrawToolbarArrows(dc, &arrows, 0);
  EXPECT_EQ(arrows.right - arrows.left, 13);
  EXPECT_EQ(arrows.bottom - arrows.top, 8);
  EXPECT_TRUE(golden::matches(dc, "gdi_buttons", golden::tolerance{8, 30}));
}

TEST_F(Buttons, ComboButtonsShowHotAndToolBarStates) {
  // Left to right: plain, pressed, inactive, hot, flat in a tool bar,
  // flat and hot, flat and pressed.
  const uint32_t states[] = {0,       kBtnPressed,   kBtnInactive, kBtnHot, kBtnToolFrame, kBtnToolFrame | kBtnHot,
                             kBtnToolFrame | kBtnPressed};
  int32_t x = 4;
  std::vector<uint32_t> edges;
  for (uint32_t flags : states) {
    // The rectangle the button's square fills: its top edge.
    qrect q{10, x, 30, x + 20};
    GDIdrawComboButton(dc, &q, flags);
    edges.push_back(GDIgetPixel(dc, x + 10, 10));
    x += 22;
  }
  EXPECT_TRUE(golden::matches(dc, "combo_buttons", golden::tolerance{8, 30}));
  EXPECT_EQ(edges[3], theme::kRing) << "hot: the edge in the ring colour";
  EXPECT_EQ(edges[4], 0xDDDDDDu) << "flat: no edge on the tool bar's background";
  EXPECT_EQ(edges[5], theme::kRing) << "flat shows its edge while hot";
  EXPECT_EQ(edges[6], edges[1]) << "and while pressed, as a pressed button";
  EXPECT_EQ(GDIgetPixel(dc, 4 + 3 * 22 + 3, 13), theme::kFaceHot);
  EXPECT_NE(edges[0], theme::kRing);
}

TEST_F(Buttons, HeadingButtonsByHeight) {
  // 17 high with the list-header flag: a header 16 high and a grey line.
  qrect h{10, 10, 26, 60};
  EXPECT_EQ(GDIdrawHeadingButton(dc, &h, 0, 0, kBtnListHeader), 1);
  EXPECT_EQ(GDIgetPixel(dc, 30, 26), 0x7F7F7Fu);
  EXPECT_EQ(GDIgetPixel(dc, 30, 25), theme::kHeader);
  // 18 high: a bevel button, no line below it.
  qrect b{40, 10, 57, 60};
  GDIdrawHeadingButton(dc, &b, 0, 0, kBtnListHeader);
  EXPECT_NE(GDIgetPixel(dc, 30, 57), 0x7F7F7Fu);
  GDIsetOptionClick(nullptr, true);
  EXPECT_EQ(GDIdrawHeadingButton(dc, &b, 0, 0, 0), 0);
  GDIsetOptionClick(nullptr, false);
}

}  // namespace
