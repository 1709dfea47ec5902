// Device contexts and primitives: geometry conversions, the flush count,
// clip operations that change the port only, the pending-state protocol,
// the exact pixels of lines, frames, patterns and transfer modes, regions,
// flood fill, option-click mode, and a scene of every primitive against
// its golden picture.

#include "platform/gdi.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdicolor.h"
#include "platform/tests/golden.h"

namespace {

// A port context drawing into a new native bitmap, white.
struct canvas {
  HBITMAP bm;
  HDCstruct* dc;
  canvas(int32_t w, int32_t h) : bm(GDIcreateBitmap(w, h, 32)) {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    const qrect all{0, 0, h - 1, w - 1};
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
    GDIsetTextColor(dc, 0x000000);
  }
  ~canvas() {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  }
  uint32_t at(int32_t x, int32_t y) { return GDIgetPixel(dc, x, y); }
  // The columns of row y painted black.
  std::vector<int32_t> blackcolumns(int32_t y) {
    std::vector<int32_t> out;
    for (int32_t x = 0; x < bm->width; x++)
      if (at(x, y) == 0) out.push_back(x);
    return out;
  }
};

TEST(DeviceContexts, RectanglesConvertBothWays) {
  const qrect r{10, 20, 29, 59};
  const GDIplatformRect p = GDIconv(r);
  EXPECT_EQ(p.top, 10);
  EXPECT_EQ(p.left, 20);
  EXPECT_EQ(p.bottom, 30);
  EXPECT_EQ(p.right, 60);
  const qrect back = GDIconv(p);
  EXPECT_EQ(back.bottom, 29);
  EXPECT_EQ(back.right, 59);
  // Cairo's rectangle counts upward from the bottom of a port 100 high.
  canvas c(40, 100);
  const GDIcgRect cg = GDIconv(c.dc, qrect{0, 0, 9, 19});
  EXPECT_EQ(cg.x, 0);
  EXPECT_EQ(cg.y, 90);
  EXPECT_EQ(cg.width, 20);
  EXPECT_EQ(cg.height, 10);
  const qrect again = GDIconv(c.dc, cg);
  EXPECT_EQ(again.top, 0);
  EXPECT_EQ(again.left, 0);
  EXPECT_EQ(again.bottom, 9);
  EXPECT_EQ(again.right, 19);
  const GDIrgb16 rgb = GDIconvColour(0x336699);
  EXPECT_EQ(rgb.red, 0x9999);
  EXPECT_EQ(rgb.green, 0x6666);
  EXPECT_EQ(rgb.blue, 0x3333);
  EXPECT_EQ(GDIconvColour(rgb), 0x336699u);
}

int gFlushes = 0;
void countFlush(HDCstruct*, void*) { gFlushes++; }

TEST(DeviceContexts, FlushIsSuppressedByACountThatNeverGoesBelowZero) {
  canvas c(4, 4);
  c.dc->flushproc = countFlush;
  gFlushes = 0;
  GDIsetFlush(false);
  GDIsetFlush(false);
  GDIsetFlush(true);
  GDIflushDC(c.dc);
  EXPECT_EQ(gFlushes, 0);  // still suppressed
  GDIsetFlush(true);
  GDIflushDC(c.dc);
  EXPECT_EQ(gFlushes, 1);
  GDIsetFlush(true);  // nothing suppressed: nothing happens
  EXPECT_EQ(GDIflushSuppressed(), 0);
  GDIsetFlush(false);
  EXPECT_EQ(GDIflushSuppressed(), 1);
  GDIsetFlush(true);
}

TEST(DeviceContexts, ExcludedRectanglesChangeThePortClipOnly) {
  canvas c(20, 20);
  const qrect clip{0, 0, 19, 19}, hole{5, 5, 9, 9};
  GDIsetClipRect(c.dc, &clip);
  GDIexcludeClipRect(c.dc, &hole);
  qrect got;
  GDIgetClipRect(c.dc, &got);
  EXPECT_EQ(got.right, 19);  // the clip from before
  GDIsetTextColor(c.dc, 0x0000FF);
  GDIfillRect(c.dc, &clip, GDIgetStockBrush(0));
  EXPECT_EQ(c.at(7, 7), 0xFFFFFFu);  // the hole kept its pixels
  EXPECT_EQ(c.at(2, 2), 0x0000FFu);
  GDIclearClip(c.dc);
  GDIfillRect(c.dc, &clip, GDIgetStockBrush(0));
  EXPECT_EQ(c.at(7, 7), 0x0000FFu);
}

TEST(DeviceContexts, OriginMovesDrawingAndTheClipStaysLocal) {
  canvas c(20, 20);
  GDIsetPortOrigin(c.dc, 10, 5);
  const qrect r{5, 10, 6, 11};  // local: device (0, 0) to (1, 1)
  GDIfillRect(c.dc, &r, GDIgetStockBrush(0));
  GDIsetPortOrigin(c.dc, 0, 0);
  EXPECT_EQ(c.at(0, 0), 0x000000u);
  EXPECT_EQ(c.at(1, 1), 0x000000u);
  EXPECT_EQ(c.at(2, 2), 0xFFFFFFu);
}

TEST(DeviceContexts, AReleasedContextIsNoLongerValid) {
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  EXPECT_TRUE(GDIisValidDC(dc));
  GDIdeleteScreenDC(dc);
  EXPECT_FALSE(GDIisValidDC(dc));  // told by the registry, not by its memory
  EXPECT_FALSE(GDIisValidDC(nullptr));
}

TEST(DeviceContexts, PendingStateFollowsWhatIsSelected) {
  canvas c(4, 4);
  HPENstruct* pen = GDIcreatePen(3, 0xFF0000, 0);
  c.dc->pending = 0;
  GDIselectObject(c.dc, pen);
  EXPECT_EQ(c.dc->pending, kPendPenSize | kPendPenPattern | kPendPenColour);
  c.dc->pending = 0;
  GDIselectObject(c.dc, pen);  // the same pen: nothing pending
  EXPECT_EQ(c.dc->pending, 0);
  c.dc->pending = kPendPenSize | kPendPenPattern | kPendPenColour;
  c.dc->selectCurPen();
  EXPECT_EQ(c.dc->pending, kPendTextColour | kPendBrush);
  EXPECT_EQ(c.dc->pensizeh, 3);
  EXPECT_EQ(c.dc->fore, 0xFF0000u);
  GDIselectObject(c.dc, c.dc->ownpen);
  GDIdeleteObject(pen);
  // The drawing-mode switch of text with a null context.
  const int32_t was = GDIsetDrawingMode(nullptr, 1);
  EXPECT_EQ(GDIsetDrawingMode(nullptr, was), 1);
}

TEST(DrawingObjects, SystemColoursStockObjectsAndTheirLimits) {
  canvas c(2, 2);
  GDIsetTextColor(c.dc, 0x80000033);
  EXPECT_EQ(GDIgetTextColor(c.dc), GDIgetSysColor(51));
  // Only the low six bits name the entry.
  EXPECT_EQ(GDIresolveColor(0x80000005), GDIresolveColor(0x80FFFF45));
  EXPECT_EQ(GDIgetStockBrush(5), nullptr);
  EXPECT_EQ(GDIgetStockBrush(-1), nullptr);
  EXPECT_EQ(GDIgetStockPen(2), nullptr);
  ASSERT_NE(GDIgetStockBrush(4), nullptr);
  EXPECT_EQ(GDIgetStockBrush(4)->pattern[0], 0x00);
  EXPECT_EQ(GDIgetStockBrush(1)->pattern[0], 0xAA);
  GDIdeleteObject(GDIgetStockBrush(0));  // a stock object is never freed
  EXPECT_EQ(GDIgetStockBrush(0)->tag, kHBSHtag);
  EXPECT_EQ(GDIpattern(33), nullptr);
}

TEST(Primitives, WidePensAreCentredOnTheirPath) {
  canvas c(30, 60);
  HPENstruct* pen = GDIcreatePen(4, 0x000000, 0);
  GDIselectObject(c.dc, pen);
  GDImoveTo(c.dc, 10, 10);
  GDIlineTo(c.dc, 10, 50);
  EXPECT_EQ(c.blackcolumns(30), (std::vector<int32_t>{8, 9, 10, 11}));
  GDIselectObject(c.dc, c.dc->ownpen);
  GDIdeleteObject(pen);
}

TEST(Primitives, AThinPatternedPenLeavesWhatIsUnderItsClearBits) {
  canvas c(16, 4);
  const qrect row{0, 0, 0, 15};
  GDIsetTextColor(c.dc, 0x00FF00);
  GDIfillRect(c.dc, &row, GDIgetStockBrush(0));
  HPENstruct* pen = GDIcreatePen(1, 0x000000, 7);  // 88: one pixel in four
  GDIselectObject(c.dc, pen);
  GDImoveTo(c.dc, 0, 0);
  GDIlineTo(c.dc, 15, 0);
  for (int32_t x = 0; x < 16; x++) EXPECT_EQ(c.at(x, 0), x % 4 == 0 ? 0x000000u : 0x00FF00u) << x;
  GDIselectObject(c.dc, c.dc->ownpen);
  GDIdeleteObject(pen);
}

TEST(Primitives, ALineFromAPointToItselfIsOnePixelAndEndsAreIncluded) {
  canvas c(10, 10);
  GDImoveTo(c.dc, 3, 3);
  GDIlineTo(c.dc, 3, 3);
  EXPECT_EQ(c.at(3, 3), 0x000000u);
  EXPECT_EQ(c.at(4, 3), 0xFFFFFFu);
  GDImoveTo(c.dc, 0, 9);
  GDIlineTo(c.dc, 9, 0);
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(c.at(i, 9 - i), 0x000000u) << i;
  EXPECT_EQ(c.dc->penpos.h, 9);
  EXPECT_EQ(c.dc->penpos.v, 0);
}

TEST(Primitives, FocusRectanglesAndInversionUndoThemselves) {
  canvas c(24, 24);
  const qrect fill{4, 4, 12, 12};
  GDIsetTextColor(c.dc, 0x3366CC);
  GDIfillRect(c.dc, &fill, GDIgetStockBrush(0));
  std::vector<uint32_t> before;
  for (int32_t y = 0; y < 24; y++)
    for (int32_t x = 0; x < 24; x++) before.push_back(c.at(x, y));
  const qrect r{2, 2, 20, 20};
  GDIdrawFocusRect(c.dc, &r);
  EXPECT_NE(c.at(2, 2), before[2 * 24 + 2]);  // the dotted outline shows
  GDIdrawFocusRect(c.dc, &r);
  GDIinvertRect(c.dc, &r);
  EXPECT_EQ(c.at(5, 5), 0xFFFFFFu ^ 0x3366CCu);
  GDIinvertRect(c.dc, &r);
  std::vector<uint32_t> after;
  for (int32_t y = 0; y < 24; y++)
    for (int32_t x = 0; x < 24; x++) after.push_back(c.at(x, y));
  EXPECT_EQ(after, before);
}

TEST(Primitives, PolygonsFrameOpenAndMakeClosedRegions) {
  canvas c(20, 20);
  const qpoint tri[3] = {{2, 2}, {2, 15}, {15, 2}};  // vertical first
  GDIframePoly(c.dc, tri, 3);
  EXPECT_EQ(c.at(8, 2), 0x000000u);   // first segment
  EXPECT_EQ(c.at(2, 8), 0xFFFFFFu);   // not closed: no way back to the start
  qrgn* rgn = GDIcreatePolyRgn(tri, 3);
  EXPECT_TRUE(rgn->contains(2, 8));   // closed, outline included
  EXPECT_TRUE(rgn->contains(5, 5));   // interior
  EXPECT_FALSE(rgn->contains(14, 14));
  const qrect probe{0, 0, 1, 1};
  EXPECT_FALSE(GDIrectInRegion(rgn, &probe));
  GDIdeleteRgn(rgn);
  GDIdeleteRgn(nullptr);
}

TEST(Primitives, FloodFillPaintsTheConnectedArea) {
  canvas c(20, 20);
  const qrect box{5, 5, 14, 14};
  GDIframeRect(c.dc, &box);
  GDIsetTextColor(c.dc, 0x0000FF);
  GDIfloodFill(c.dc, 9, 9, 0);
  EXPECT_EQ(c.at(9, 9), 0x0000FFu);
  EXPECT_EQ(c.at(6, 6), 0x0000FFu);
  EXPECT_EQ(c.at(5, 5), 0x000000u);  // the frame is another colour
  EXPECT_EQ(c.at(2, 2), 0xFFFFFFu);  // outside stays
}

TEST(Primitives, NothingIsDrawnInOptionClickModeButColoursStillChange) {
  canvas c(8, 8);
  GDIsetOptionClick(nullptr, true);
  const qrect r{0, 0, 7, 7};
  GDIfillRect(c.dc, &r, GDIgetStockBrush(0));
  GDImoveTo(c.dc, 0, 0);
  GDIlineTo(c.dc, 7, 7);
  GDIsetPixel(c.dc, 3, 3, 0);
  GDIsetTextColor(c.dc, 0x123456);
  GDIsetOptionClick(nullptr, false);
  EXPECT_EQ(c.at(3, 3), 0xFFFFFFu);
  EXPECT_EQ(GDIgetTextColor(c.dc), 0x123456u);
}

TEST(Primitives, HighlightExchangesTheBackgroundAndTheHighlightColour) {
  canvas c(8, 8);
  const qrect left{0, 0, 7, 3};
  GDIfillRect(c.dc, &left, GDIgetStockBrush(0));  // black; the rest white
  const qrect all{0, 0, 7, 7};
  GDIhiliteRect(c.dc, &all);
  EXPECT_EQ(c.at(6, 6), kGDIhiliteColour);
  EXPECT_EQ(c.at(1, 1), 0x000000u);
  GDIhiliteRect(c.dc, &all);
  EXPECT_EQ(c.at(6, 6), 0xFFFFFFu);
}

// A field draws a selected line on system colour 13 in system colour 14:
// after start-up they are the platform's selection and the text on it, so
// the line is neither black nor its text unreadable.
TEST(DrawingObjects, StartUpGivesTheHighlightTheSelectionColourAndReadableText) {
  GDI_init();
  canvas c(4, 4);
  const qrect all{0, 0, 3, 3};
  GDIsetTextColor(c.dc, GDIsysColorValue(kSysHighlight));
  GDIfillRect(c.dc, &all, GDIgetStockBrush(0));
  EXPECT_EQ(c.at(2, 2), kGDIhiliteColour);
  // The highlight the platform draws by exchange and the colour a field
  // fills with are one colour.
  const qrect none{0, 0, 3, 3};
  GDIsetTextColor(c.dc, 0xFFFFFF);
  GDIfillRect(c.dc, &none, GDIgetStockBrush(0));
  GDIhiliteRect(c.dc, &none);
  EXPECT_EQ(c.at(1, 1), GDIgetSysColor(kSysHighlight));
  // Text on it: the luminance of the two differs by more than half the range.
  const auto luma = [](uint32_t bgr) {
    return 0.2126 * (bgr & 0xFF) + 0.7152 * ((bgr >> 8) & 0xFF) + 0.0722 * ((bgr >> 16) & 0xFF);
  };
  EXPECT_GT(std::abs(luma(GDIgetSysColor(kSysHighlight)) - luma(GDIgetSysColor(kSysHighlightText))), 128.0);
}

// Every primitive once, in patterns, modes and pen sizes.
TEST(Primitives, ASceneOfEveryPrimitiveMatchesItsGoldenPicture) {
  canvas c(160, 120);
  HDCstruct* dc = c.dc;
  const qrect r1{8, 8, 40, 60};
  GDIsetTextColor(dc, 0x2040C0);
  GDIfillRect(dc, &r1, GDIgetStockBrush(1));
  HPENstruct* thick = GDIcreatePen(3, 0x008000, 0);
  GDIselectObject(dc, thick);
  GDIframeRect(dc, &r1);
  const qrect e{8, 70, 48, 150};
  GDIsetTextColor(dc, 0xC08000);
  GDIfillEllipse(dc, &e, GDIgetStockBrush(0));
  GDIframeEllipse(dc, &e);
  const qrect rr{56, 8, 100, 70};
  GDIsetTextColor(dc, 0x800080);
  HBRUSHstruct* hatch = GDIcreateBrush(22);
  GDIfillRoundRect(dc, &rr, 16, 12, hatch);
  GDIframeRoundRect(dc, &rr, 16, 12);
  HPENstruct* dotted = GDIcreatePen(1, 0x0000FF, 11);
  GDIselectObject(dc, dotted);
  const qpoint star[5] = {{60, 110}, {110, 90}, {70, 150}, {110, 150}, {60, 90}};
  GDIsetTextColor(dc, 0x60A060);
  GDIselectObject(dc, GDIgetStockBrush(2));
  GDIfillPoly(dc, star, 5);
  GDIframePoly(dc, star, 5);
  HPENstruct* wide = GDIcreatePen(5, 0x000000, 0);
  GDIselectObject(dc, wide);
  GDImoveTo(dc, 8, 112);
  GDIlineTo(dc, 150, 104);
  GDImoveTo(dc, 150, 60);
  GDIlineTo(dc, 150, 90);
  qrgn* round = GDIcreateRoundRectRgn(80, 60, 100, 80, 10, 10);
  GDIframeRgn(dc, round, GDIgetStockBrush(0));
  const qrect inv{20, 20, 30, 110};
  GDIinvertRect(dc, &inv);
  EXPECT_TRUE(golden::matches(dc, "primitives"));
  GDIselectObject(dc, dc->ownpen);
  GDIselectObject(dc, dc->ownbrush);
  for (HPENstruct* p : {thick, dotted, wide}) GDIdeleteObject(p);
  GDIdeleteObject(hatch);
  GDIdeleteRgn(round);
}

TEST(DeviceContexts, IndexedBitmapsAreDrawnIntoAndWrittenBack) {
  HBITMAP eight = GDIcreateBitmap(8, 8, 8);
  HBITMAP mask = GDIcreateBitmap(10, 4, 1);
  EXPECT_EQ(mask->rowbytes, 2);
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, eight);
  const qrect r{0, 0, 3, 3};
  GDIsetTextColor(dc, 0x0000FF);  // red is in the system table
  GDIfillRect(dc, &r, GDIgetStockBrush(0));
  GDIselectBitmap(dc, mask);
  GDIfillRect(dc, &r, GDIgetStockBrush(0));
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  EXPECT_EQ(GDIpixelColour(*eight, 1, 1), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*eight, 5, 5), 0xFFFFFFu);  // index 0 is white
  EXPECT_TRUE(mask->pixels[0] & 0x80);  // red is darker than middle gray
  EXPECT_FALSE(mask->pixels[0] & 0x08);
  GDIdeleteBitmap(eight);
  GDIdeleteBitmap(mask);
}

}  // namespace
