// Helpers of the drawing layer: the records' defaults, rectangle unions
// and intersections,
// scaling words, the paint bracket, decimal rounding at its edges and the
// debug line's length.

#include "platform/gdihelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/decimal.h"
#include "platform/gdiregion.h"
#include "platform/hwnd.h"

namespace {

constexpr qrect kTen{0, 0, 9, 9};
constexpr qrect kCorner{9, 9, 9, 9};

TEST(Rectangles, IntersectionsAndUnions) {
  qrect out;
  const qrect a{0, 0, 9, 9}, b{10, 10, 20, 20}, c{0, 0, 10, 10};
  EXPECT_FALSE(GDIintersectRect(&out, &a, &b));
  EXPECT_TRUE(GDIintersectRect(&out, &c, &b));
  EXPECT_EQ(out.top, 10);
  EXPECT_EQ(out.right, 10);
  EXPECT_TRUE(GDIunionRect(&out, &a, &b));
  EXPECT_EQ(out.bottom, 20);
  EXPECT_EQ(out.left, 0);
  GDIsetRectEmpty(&out);
  EXPECT_EQ(out.right, 0);
  EXPECT_EQ(GDIrestrictScreenRect(5, 40), 0);
  GDIrestrictScreenRect(1, 30);
  GDIrestrictScreenRect(2, 20);
  qrect s;
  GDIgetScreenRect(0x41, &s);
  EXPECT_EQ(s.top, 30);  // only strip 1
  EXPECT_EQ(s.bottom, kDefaultScreenHeight - 1);
  const qpoint high{10, 10};
  EXPECT_FALSE(GDIptInScreen(1, &high));
  EXPECT_TRUE(GDIptInScreen(0, &high));
  GDIrestrictScreenRect(1, 0);
  GDIrestrictScreenRect(2, 0);
}

// The records' defaults and the rectangles' inclusive right and bottom.
TEST(Records, DefaultsAndInclusiveRectangles) {
  const WNDborderStruct plain;
  // The records are packed: their members are compared as copies, never
  // bound to a reference at a misaligned address.
  EXPECT_EQ(int16_t(plain.style), 0);
  EXPECT_EQ(int32_t(plain.pen.width), 1);
  EXPECT_EQ(int16_t(plain.pen.pattern), 0);
  EXPECT_EQ(uint32_t(plain.pen.colour), 0u);
  WNDborderPen pen;
  pen.width = 2;
  pen.colour = 0x123456;
  const WNDborderStruct shadow(7, pen, 3, 4, 0x808080);
  EXPECT_EQ(int32_t(shadow.pen.width), 2);
  EXPECT_EQ(int32_t(shadow.widthA), 3);
  EXPECT_EQ(int32_t(shadow.widthB), 4);
  EXPECT_EQ(uint32_t(shadow.colour), 0x808080u);
  const WNDminMaxInfo info;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof info, [](unsigned char b) { return b == 0; }));
  // A region of 0, 0 to 9, 9 covers 10 by 10 pixels.
  qrgn* r = GDIcreateRectRgn(0, 0, 9, 9);
  qrect box;
  GDIgetRgnBox(r, &box);
  EXPECT_TRUE(GDIequalRect(&box, &kTen));
  const qpoint corner{9, 9}, outside{10, 9};
  EXPECT_TRUE(GDIrectInRegion(r, &kCorner));
  EXPECT_TRUE(GDIptInRect(&box, &corner));
  EXPECT_FALSE(GDIptInRect(&box, &outside));
  GDIdeleteRgn(r);
  qrect all;
  doGetAllScreens(&all);
  EXPECT_LE(all.left, 0);
  EXPECT_LE(all.top, 0);
}

TEST(Scaling, WordsWithoutTheFlagOrOfThePortsOwnResolutionChangeNothing) {
  qrect r{100, 100, 200, 200};
  GDIscaleRect(&r, 120);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(GDIscale(100, 0x4060), 100);  // r = 96 at 72 dots per inch: factor 1
  EXPECT_EQ(GDIscale(100, 0x4078), 79);   // r = 120: 80, less one
  EXPECT_EQ(GDIscale(80, -0x4078), 101);  // back: 100, plus one
  GDIscaleRect(&r, 0x4078);
  EXPECT_EQ(r.top, 80);
  qfnt f{12, 1, 0, 0, 0};
  GDIscaleFont(&f, 0x4078);
  EXPECT_EQ(f.size, 9);  // 9.6 rounds to 10, less one
}

TEST(PaintBracket, DisjointRectanglesPaintNothingAndTheClipComesBack) {
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  const qrect before{0, 0, 99, 99};
  GDIsetClipRect(dc, &before);
  qrect update{200, 200, 300, 300};
  EXPECT_EQ(GDIoffscreenPaintBegin(nullptr, dc, qrect{0, 0, 50, 50}, update), nullptr);
  qrect clip;
  GDIgetClipRect(dc, &clip);
  EXPECT_EQ(clip.right, 99);
  update = qrect{10, 10, 80, 80};
  offscreenPaintInfoStruct* p = GDIoffscreenPaintBegin(nullptr, dc, qrect{0, 0, 50, 50}, update);
  ASSERT_NE(p, nullptr);
  GDIgetClipRect(dc, &clip);
  EXPECT_EQ(clip.right, 50);
  GDIoffscreenPaintEnd(p);
  GDIgetClipRect(dc, &clip);
  EXPECT_EQ(clip.right, 99);
  GDIdeleteScreenDC(dc);
}

// The places the value layer's own tests leave out: hundreds, -1 (no
// scaling, to a whole number) and 12 places (no nudge).
TEST(Rounding, NegativePlacesAndTwelvePlaces) {
  struct {
    double value;
    short places;
    double want;
  } cases[] = {{2.675, 2, 2.68}, {1234.5678, 3, 1234.568}, {1234, -2, 1200}, {14.5, -1, 15}, {15, -1, 15},
               {1e-13, 12, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundx(c.value, c.places), c.want) << c.value << " " << c.places;
}

// More places than a double carries digits for (a list column of any
// type keeps 31): the value comes back bit for bit, not a last bit lower.
TEST(Rounding, PlacesBeyondADoublesDigitsKeepTheValueExactly) {
  const struct {
    double value;
    short places;
  } cases[] = {{1.25, 31}, {-1.25, 31}, {0.1, 20}, {2.675, 17}, {123456.789, 15}};
  for (const auto& c : cases) EXPECT_EQ(roundx(c.value, c.places), c.value) << c.value << " " << c.places;
  EXPECT_EQ(roundx(2.675, 2), 2.68) << "places a double can hold still round";
}

std::string gLine;
void keep(const char* line) { gLine = line; }

TEST(DebugOutput, ALongMessageIsCutToItsFirst255Characters) {
  const debugsink was = setdebugsink(keep);
  debugMsg("%s", std::string(300, 'x').c_str());
  EXPECT_EQ(gLine.size(), 255u);
  debugMsg("code %d", 42);
  EXPECT_EQ(gLine, "code 42");
  setdebugsink(was);
}

}  // namespace

namespace {

TEST(DragImages, MovingPutsTheBackgroundBackAndTheImageAtItsNewPlace) {
  HBITMAP screen = GDIcreateBitmap(40, 20, 32);
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, screen);
  const qrect all{0, 0, 19, 39};
  GDIsetTextColor(dc, 0x00FF00);
  GDIfillRect(dc, &all, GDIgetStockBrush(0));
  GDIsetScreenDC(dc);
  HBITMAP image = GDIcreateBitmap(8, 8, 32), saved = GDIcreateBitmap(8, 8, 32);
  for (int32_t y = 0; y < 8; y++)
    for (int32_t x = 0; x < 8; x++) GDIsetPixelColour(*image, x, y, 0x0000FF);
  qrect at{2, 2, 9, 9};
  GDIdragBitmapFromScreen(saved, &at);
  GDIdragBitmapToScreen(image, nullptr, &at);
  EXPECT_EQ(GDIgetPixel(dc, 5, 5), 0x0000FFu);
  for (const qrect& to : {qrect{4, 6, 11, 13}, qrect{4, 30, 11, 37}}) {  // overlapping, then apart
    GDIdragBitmapMove(image, nullptr, saved, &at, &to);
    EXPECT_EQ(GDIgetPixel(dc, at.left, at.top), 0x00FF00u) << to.left;  // the background is back
    EXPECT_EQ(GDIgetPixel(dc, to.left, to.top), 0x0000FFu) << to.left;
    at = to;
  }
  GDIdragBitmapToScreen(saved, nullptr, &at);
  EXPECT_EQ(GDIgetPixel(dc, 33, 7), 0x00FF00u);  // what was saved last is the background
  GDIsetScreenDC(nullptr);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  for (HBITMAP b : {screen, image, saved}) GDIdeleteBitmap(b);
}

}  // namespace
