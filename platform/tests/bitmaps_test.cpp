// Bitmaps, masks, copies, alpha images and pixmaps in device contexts: row
// bytes, the placement rule, copies with a source above the port, masks
// and their cached table, veils, cursors, the alpha loop's byte orders and
// blends, pixmap descriptions and colour entries, silhouettes and gray
// renderings, the colour operations on 32-bit images, and a masked and a
// stretched copy against their golden picture.

#include "platform/pixdraw.h"

#include <gtest/gtest.h>

#include "platform/gdicolor.h"
#include "platform/tests/golden.h"

namespace {

// A 32-bit bitmap selected into a screen context of its own, filled with one colour, so each test
// can draw and read pixels back. Colours throughout are written 0xBBGGRR, so 0x0000FF is red, and
// rectangles are top, left, bottom, right with the last row and column included.
struct canvas {
  HBITMAP bm;
  HDCstruct* dc;
  canvas(int32_t w, int32_t h, uint32_t colour = 0xFFFFFF) : bm(GDIcreateBitmap(w, h, 32)) {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    const qrect all{0, 0, h - 1, w - 1};
    GDIsetTextColor(dc, colour);
    // The fill takes its colour from the text colour set just before, so the two calls must keep
    // this order.
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
  }
  ~canvas() {
    // The bitmap is taken out of the context before either is deleted, so neither is destroyed
    // while the other still refers to it.
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  }
  uint32_t at(int32_t x, int32_t y) { return GDIgetPixel(dc, x, y); }
};

// The caller owns the result and must delete it. Pixels are set by colour, not by index, so the
// same loop serves the 8-bit image of the cursor test.
HBITMAP solid(int32_t w, int32_t h, uint32_t colour, int32_t depth = 32) {
  HBITMAP b = GDIcreateBitmap(w, h, depth);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) GDIsetPixelColour(*b, x, y, colour);
  return b;
}

TEST(Bitmaps, RowBytesAndRefusedShapes) {
  struct {
    // Rows of 1 bit a pixel round up to an even byte count: 17 pixels need 3 bytes and get 4. At 8
    // bits, 10 bytes become 12, and three 4-bit pixels take 4. A 4096-pixel row of 32 bits would
    // need 16384 bytes and is answered with -1.
    int32_t width, depth, rowbytes;
  } cases[] = {{10, 1, 2}, {17, 1, 4}, {10, 8, 12}, {10, 32, 40}, {4096, 32, -1}, {3, 4, 4}};
  for (const auto& c : cases) EXPECT_EQ(GDIrowBytes(c.width, c.depth), c.rowbytes) << c.width << "x" << c.depth;
  EXPECT_EQ(GDIcreateBitmap(10, 10, 3), nullptr);
  // The width that has no valid row bytes above must give no bitmap either, however few its rows.
  EXPECT_EQ(GDIcreateBitmap(4096, 2, 32), nullptr);
  HBITMAP b = GDIcreateBitmap(10, 5, 8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pixels.size(), 6u * 12u);  // one spare row
  EXPECT_EQ(b->table.seed, 8u);           // the shared system table
  GDIdeleteBitmap(b);
  // Deleting must accept both null and the HBITMAP_ISALPHA marker, which is passed here without
  // any bitmap having been created for it.
  GDIdeleteBitmap(nullptr);
  GDIdeleteBitmap(HBITMAP_ISALPHA);
  HBITMAP ex = GDIcreateBitmapEx(2, 2, 32);
  EXPECT_EQ(ex->format, kPixRGBA);
  GDIdeleteBitmap(ex);
}

TEST(Bitmaps, UnstretchedDrawingPlacesTheImageAndSaysWhere) {
  canvas c(200, 200);
  HBITMAP image = solid(20, 10, 0x0000FF);
  // Only top and left count on the way in. The call writes the rest from the image's size: bottom
  // 100 + 10 - 1 = 109, right 50 + 20 - 1 = 69. The four pixels read below sit on both sides of
  // those edges.
  qrect dst{100, 50, 0, 0};
  GDIdrawBitmap(c.dc, image, nullptr, nullptr, &dst, false);
  EXPECT_EQ(dst.bottom, 109);
  EXPECT_EQ(dst.right, 69);
  EXPECT_EQ(c.at(50, 100), 0x0000FFu);
  EXPECT_EQ(c.at(69, 109), 0x0000FFu);
  EXPECT_EQ(c.at(70, 109), 0xFFFFFFu);
  EXPECT_EQ(c.at(69, 110), 0xFFFFFFu);
  GDIdeleteBitmap(image);
}

TEST(Bitmaps, TransparentDrawingKeepsPixelsOfTheBackgroundColour) {
  canvas c(4, 1, 0x00FF00);
  HBITMAP image = solid(4, 1, 0xFFFFFF);
  GDIsetPixelColour(*image, 2, 0, 0x000000);
  qrect dst{0, 0, 0, 3};
  // kMaskTransparent stands in the place of a mask bitmap: pixels are left out by their colour
  // instead of by mask bits.
  GDIdrawBitmap(c.dc, image, kMaskTransparent, nullptr, &dst, false);
  EXPECT_EQ(c.at(0, 0), 0x00FF00u);  // white is the background: kept
  EXPECT_EQ(c.at(2, 0), 0x000000u);
  GDIdeleteBitmap(image);
}

TEST(Bitmaps, CopyingFromAboveThePortMovesTheDestinationDown) {
  canvas from(10, 10, 0x0000FF), to(10, 20);
  // Ten source rows, -5 to 4, of which the first five lie above the port. The destination top
  // moves from 0 to 5 to match, so source row 0 lands on row 5 and row 4 on row 9, while rows
  // above 5 keep their white.
  const qrect src{-5, 0, 4, 9};
  qrect dst{0, 0, 0, 0};
  GDIcopyBits(from.dc, to.dc, &src, &dst, false);
  EXPECT_EQ(dst.top, 5);
  EXPECT_EQ(to.at(0, 4), 0xFFFFFFu);
  EXPECT_EQ(to.at(0, 5), 0x0000FFu);  // source row 0
  EXPECT_EQ(to.at(0, 9), 0x0000FFu);
}

TEST(Bitmaps, MasksComeFromTheTransparentColourAndTheirTableIsCached) {
  HBITMAP eight = GDIcreateHPIXMAP(4, 1, 8);
  // White and black are the first and last entries of the 8-bit table; red is looked up because
  // its index depends on the table's contents.
  const int32_t white = 0, black = 255, red = GDInearestIndex(eight->table, 0x0000FF);
  const int32_t idx[4] = {white, red, black, white};
  for (int32_t x = 0; x < 4; x++) eight->pixels[static_cast<size_t>(x)] = static_cast<uint8_t>(idx[x]);
  // The counter runs across calls, so it is read first and only the difference is checked: two
  // equal requests may add one build, not two.
  const int32_t builds = GDImaskTableBuilds();
  HBITMAP m1 = GDImakeMask(eight, 0xFFFFFF);
  HBITMAP m2 = GDImakeMask(eight, 0xFFFFFF);  // same table, same colour: no rebuild
  EXPECT_EQ(GDImaskTableBuilds(), builds + 1);
  for (int32_t x = 0; x < 4; x++) EXPECT_EQ(GDImaskBit(*m1, x, 0), idx[x] != white) << x;
  EXPECT_EQ(m1->pixels, m2->pixels);
  // Another transparent colour over the same table must not reuse the cached result: now the black
  // pixel is clear and the white one set, the reverse of the first mask.
  HBITMAP m3 = GDImakeMask(eight, 0x000000);
  EXPECT_FALSE(GDImaskBit(*m3, 2, 0));  // black, the table's last entry
  EXPECT_TRUE(GDImaskBit(*m3, 0, 0));
  for (HBITMAP b : {eight, m1, m2, m3}) GDIdeleteBitmap(b);
}

TEST(Bitmaps, AVeilChangesOnlyTheMaskedArea) {
  canvas c(4, 1, 0x000000);
  HBITMAP mask = GDIcreateBitmap(4, 1, 1);
  GDIsetMaskBit(*mask, 1, 0, true);
  const qrect src{0, 0, 0, 3};
  qrect dst{0, 0, 0, 3};
  GDIhiliteBitmap(c.dc, mask, &src, &dst, 0xFFFFFF, false);
  EXPECT_EQ(c.at(0, 0), 0x000000u);
  EXPECT_EQ(c.at(1, 0), 0x808080u);  // lightened by half white
  // Without a mask the whole rectangle is veiled. This call works on the 0x80 left by the one
  // before, giving 0x3F, so the order of the two matters.
  GDIhiliteBitmap(c.dc, nullptr, &src, &dst, 0xFFFFFF, true);
  EXPECT_EQ(c.at(1, 0), 0x3F3F3Fu);  // darkened to about half
  GDIdeleteBitmap(mask);
}

TEST(Bitmaps, CursorsLimitTheirHotSpot) {
  HBITMAP image = solid(16, 16, 0x0000FF, 8), mask = GDIcreateBitmap(16, 16, 1);
  GDIsetMaskBit(*mask, 0, 0, true);
  // The point is v 3, h 20. The horizontal part is cut to 16, the image's width and not its last
  // column, 15; with no point given, both parts become 1.
  const qpoint hot{3, 20};
  GDIcursor* c = GDIcreateCursor(&hot, image, mask);
  EXPECT_EQ(c->hot.v, 3);
  EXPECT_EQ(c->hot.h, 16);
  // Pixel (0, 0) is the highest bit of the first mask byte, hence 0x80.
  EXPECT_EQ(c->mask[0], 0x80);
  EXPECT_EQ(GDIpixelColour(*c->pixmap, 0, 0), 0x0000FFu);
  GDIcursor* d = GDIcreateCursor(nullptr, image, mask);
  EXPECT_EQ(d->hot.v, 1);
  EXPECT_EQ(d->hot.h, 1);
  GDIdeleteCursor(c);
  GDIdeleteCursor(d);
  // The image and mask still belong to the caller after the cursors made from them are gone.
  GDIdeleteBitmap(image);
  GDIdeleteBitmap(mask);
}

TEST(AlphaImages, BlendsAreExactAtTheirEnds) {
  struct {
    uint8_t alpha;
    // A white source over each ground: alpha 255 must give pure white and alpha 0 must leave the
    // ground untouched, with no rounding loss at either end. Alpha 128 over black gives 255 x 128
    // / 255 = 128, or 0x80.
    uint32_t under, want;
  } cases[] = {{255, 0x000000, 0xFFFFFF}, {0, 0xC8C8C8, 0xC8C8C8}, {128, 0x000000, 0x808080}};
  for (const auto& k : cases) {
    canvas c(2, 2, k.under);
    HBITMAP image = GDIcreateBitmapEx(2, 2, 32);
    for (int32_t y = 0; y < 2; y++)
      for (int32_t x = 0; x < 2; x++) GDIsetPixelColour(*image, x, y, 0xFFFFFF, k.alpha);
    const qrect r{0, 0, 1, 1};
    GDIsetOptionClick(nullptr, true);  // alpha images are drawn all the same
    GDIdrawAlphaBitmap(c.dc, image, &r, &r);
    // The setting is not tied to this canvas, so it is switched off again before the next case or
    // test runs.
    GDIsetOptionClick(nullptr, false);
    EXPECT_EQ(c.at(1, 1), k.want) << int(k.alpha);
    GDIdeleteBitmap(image);
  }
}

TEST(AlphaImages, ByteOrderModesUndoEachOtherAndBlendsNeedAKnownLayout) {
  HBITMAP b = GDIcreateBitmapEx(2, 1, 32);
  // Eight different byte values, so that a reordering of bytes within the pixels cannot go
  // unnoticed.
  for (size_t i = 0; i < 8; i++) b->pixels[i] = static_cast<uint8_t>(i + 1);
  const std::vector<uint8_t> start(b->pixels.begin(), b->pixels.begin() + 8);
  // Each pair holds a mode and the one that reverses it; mode 2 is its own reverse. The bitmap is
  // changed in place with no context, so every round must end on the starting bytes for the next
  // pair to begin from them.
  for (auto [there, back] : {std::pair{5, 6}, {7, 8}, {9, 10}, {2, 2}}) {
    drawImageAlpha(nullptr, 0, 0, b, 0, 0, 1, 0, there, nullptr);
    EXPECT_NE(std::vector<uint8_t>(b->pixels.begin(), b->pixels.begin() + 8), start) << there;
    drawImageAlpha(nullptr, 0, 0, b, 0, 0, 1, 0, back, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(b->pixels.begin(), b->pixels.begin() + 8), start) << there;
  }
  // Mode 5: RGBA to BGRA.
  drawImageAlpha(nullptr, 0, 0, b, 0, 0, 0, 0, 5, nullptr);
  // The first pixel held 1, 2, 3, 4; exchanging its first and third bytes makes it 3, 2, 1, 4.
  EXPECT_EQ(b->pixels[0], 3);
  EXPECT_EQ(b->pixels[2], 1);
  GDIdeleteBitmap(b);
  // A source of the same size is blended as it is; a smaller one scaled.
  HBITMAP dst = solid(32, 32, 0x000000);
  HBITMAP src = GDIcreateBitmapEx(16, 16, 32);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) GDIsetPixelColour(*src, x, y, x < 8 ? 0x0000FF : 0x00FF00, 255);
  // Scaling 16 to 32 doubles each column, so the colour edge between source columns 7 and 8 falls
  // between 15 and 16. Both sides must hold their exact colour, which smoothing across the edge
  // would spoil.
  DoAlphaBlend(dst, 0, 0, 32, 32, src, 0, 0, 16, 16);
  EXPECT_EQ(GDIpixelColour(*dst, 15, 0), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*dst, 16, 31), 0x00FF00u);
  GDIdeleteBitmap(dst);
  GDIdeleteBitmap(src);
}

TEST(Pixmaps, DescriptionsColourEntriesAndPalettes) {
  HPIXMAP eight = GDIcreateHPIXMAP(32, 16, 8), deep = GDIcreateHPIXMAP(32, 16, 32);
  HPIXMAPinfo i{}, j{};
  GDIgetHPIXMAPinfo(eight, &i);
  GDIgetHPIXMAPinfo(deep, &j);
  // The highest index is 255 for the 8-bit pixmap and 0 for the 32-bit one, whose pixels are not
  // indexes.
  EXPECT_EQ((std::vector<int32_t>{i.width, i.height, i.maxindex, i.depth}), (std::vector<int32_t>{32, 16, 255, 8}));
  EXPECT_EQ((std::vector<int32_t>{j.width, j.height, j.maxindex, j.depth}), (std::vector<int32_t>{32, 16, 0, 32}));
  GDIgetHPIXMAPinfo(eight, nullptr);
  EXPECT_GT(eight->table.seed, 8u);  // a private table
  qColorEntry ten[10];
  for (auto& e : ten) e = qColorEntry{0x10, 0x20, 0x30, 0};
  // Ten entries are offered from index 250, but only 250 to 255 exist, so 6 are set and the count
  // says so. The palette below does the same: entries 2 and 3 of 4 are set, giving 2.
  EXPECT_EQ(GDIsetColorEntries(eight, 250, 10, ten), 6);
  qColorEntry back{};
  EXPECT_EQ(GDIgetColorEntries(eight, 255, 1, &back), 1);
  EXPECT_EQ(back, ten[0]);
  // The pixels still hold index 0, which lies below the changed entries and so stays white.
  EXPECT_EQ(GDIpixelColour(*eight, 0, 0), 0xFFFFFFu);
  HPALETTE p = GDIcreatePalette(4, ten);
  EXPECT_EQ(p->flags, 0x8000);
  EXPECT_EQ(GDIsetPaletteEntries(p, 2, 5, ten), 2);
  GDIdeletePalette(p);
  // A copy at the same depth keeps the indexes and the colours they stand
  // for; a copy at another depth keeps the colours.
  eight->pixels[0] = 250;
  // Depth 0 asks for the source's own depth. Index 250 was given the colour 0x102030 above, which
  // the 32-bit copy must hold directly.
  HPIXMAP same = GDIbitmapToPIXMAP(eight, 0), deeper = GDIbitmapToPIXMAP(eight, 32);
  EXPECT_EQ(same->pixels[0], 250);
  EXPECT_EQ(GDIpixelColour(*same, 0, 0), GDIpixelColour(*eight, 0, 0));
  EXPECT_EQ(GDIpixelColour(*deeper, 0, 0), 0x102030u);
  // The copy has a table identity of its own, so anything cached by seed for one pixmap is not
  // taken for the other.
  EXPECT_NE(same->table.seed, eight->table.seed);
  GDIdeleteHPIXMAP(same);
  GDIdeleteHPIXMAP(deeper);
  HPIXMAP few = gTrueColorTo256(deep);
  ASSERT_NE(few, nullptr);
  EXPECT_EQ(few->depth, 8);
  EXPECT_EQ(GDIpixelColour(*few, 3, 3), GDIpixelColour(*deep, 3, 3));
  for (HPIXMAP pm : {eight, deep, few}) GDIdeleteHPIXMAP(pm);
  EXPECT_EQ(gTrueColorTo256(nullptr), nullptr);
}

TEST(Pixmaps, SilhouettesGrayRenderingsAndStraightDrawing) {
  HPIXMAP icon = GDIcreateHPIXMAP(4, 1, 32);
  const uint32_t colours[4] = {0xFFFFFF, 0xC0C0C0, 0x00FF00, 0x000000};  // white, light gray, key, black
  for (int32_t x = 0; x < 4; x++) GDIsetPixelColour(*icon, x, 0, colours[x]);
  canvas c(4, 1, 0x808080);
  const qrect at{0, 0, 0, 3};
  GDIdrawHPIXMAPchiselEx(c.dc, icon, &at);
  // 149.685 is cut to 149, or 0x95, not rounded up.
  EXPECT_EQ(c.at(2, 0), 0x959595u);  // gray of pure green: 0.587 x 255
  // Drawn over the gray rendering: pixel 2 was 0x959595 and must turn white, so the silhouette
  // paints its light parts as well. White, light gray and the key colour all come out white, and
  // only black stays dark.
  GDIdrawHPIXMAPchisel(c.dc, icon, &at, 0x00FF00);
  for (int32_t x = 0; x < 4; x++) EXPECT_EQ(c.at(x, 0), x == 3 ? 0x000000u : 0xFFFFFFu) << x;
  // Unstretched, the whole pixmap's size is drawn whatever the source.
  canvas d(8, 4);
  HPIXMAP block = solid(4, 2, 0x0000FF);
  // Both rectangles name a single pixel, yet the 4 x 2 block fills columns 1 to 4 and rows 1 to 2.
  // Pixel (4, 2) is its last corner and (5, 2) the first outside.
  const qrect part{0, 0, 0, 0}, dst{1, 1, 1, 1};
  GDIdrawHPIXMAP(d.dc, block, &part, &dst, false);
  EXPECT_EQ(d.at(4, 2), 0x0000FFu);
  EXPECT_EQ(d.at(5, 2), 0xFFFFFFu);
  GDIdeleteHPIXMAP(icon);
  GDIdeleteHPIXMAP(block);
}

TEST(ImageHelpers, GrayTintAlphaAndColourReplacement) {
  HPIXMAP pm = GDIcreateBitmapEx(2, 1, 32);
  GDIsetPixelColour(*pm, 0, 0, 0x0000FF, 255);
  GDIsetPixelColour(*pm, 1, 0, 0x00FF00, 0);
  HBITMAP g = GDImakeGrayScale(pm);
  EXPECT_EQ(GDIpixelColour(*g, 0, 0), 0x4C4C4Cu);  // 0.299 x 255
  EXPECT_EQ(GDIpixelColour(*pm, 0, 0), 0x0000FFu);  // the argument is left as it was
  // Even at level 0 the colour passes through the blend and loses a step: 255 x 255 / 256 gives
  // 254, or 0xFE. At level 255 the tint loses the same step.
  HBITMAP none = GDImakeHilited(pm, 0, 0xFF0000);
  EXPECT_EQ(GDIpixelColour(*none, 0, 0), 0x0000FEu);  // c x 255 / 256
  HBITMAP full = GDImakeHilited(pm, 255, 0xFF0000);
  EXPECT_EQ(GDIpixelColour(*full, 0, 0), 0xFE0000u);
  EXPECT_EQ(GDIpixelColour(*full, 1, 0), 0x00FF00u);  // alpha 0: left
  HBITMAP faded = GDIsetAlphaLevel(pm, 128);
  EXPECT_EQ(GDIpixelAlpha(*faded, 0, 0), 126);  // 255 x 127 / 256
  // Unlike the helpers above, which return new bitmaps, this one changes pm itself. The matching
  // pixel takes the new colour and alpha 200, the other pixel alpha 10.
  xGDIreplaceColors(pm, 0x0000FF, 0x00FFFF, 200, 10, false, GDIsysColorValue(49));
  EXPECT_EQ(GDIpixelColour(*pm, 0, 0), 0x00FFFFu);
  EXPECT_EQ(GDIpixelAlpha(*pm, 0, 0), 200);
  EXPECT_EQ(GDIpixelColour(*pm, 1, 0), 0x00FF00u);  // others left, their alpha set
  EXPECT_EQ(GDIpixelAlpha(*pm, 1, 0), 10);
  // Finds its pixel by the alpha 10 that the previous call stored, so it must run after it.
  xGDIreplaceAlpha(pm, 10, 0x123456, 77, 0);
  EXPECT_EQ(GDIpixelColour(*pm, 1, 0), 0x123456u);
  EXPECT_EQ(GDIpixelAlpha(*pm, 1, 0), 77);
  for (HBITMAP b : {pm, g, none, full, faded}) GDIdeleteBitmap(b);
}

// A native image's own alpha survives the level: a half-covered pixel
// (Cairo's premultiplied word) fades from its alpha, its colour straight.
TEST(ImageHelpers, AlphaLevelKeepsANativeImagesOwnAlpha) {
  HPIXMAP pm = GDIcreateBitmap(3, 1, 32);
  ASSERT_EQ(pm->format, kPixNative);
  const GDIchannels at = GDIchannelsOf(pm->format);
  // Writes the channel bytes directly at the positions the format gives, because the premultiplied
  // values must reach the pixel exactly as listed.
  const auto put = [&](int32_t x, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = pm->pixels.data() + static_cast<size_t>(x) * 4;
    p[at.r] = r, p[at.g] = g, p[at.b] = b, p[at.a] = a;
  };
  put(0, 0xFF, 0x00, 0x00, 0xFF);  // opaque red
  put(1, 0x80, 0x00, 0x40, 0x80);  // half-covered red-blue
  put(2, 0x00, 0x00, 0x00, 0x00);  // clear
  HBITMAP faded = GDIsetAlphaLevel(pm, 128);
  ASSERT_NE(faded, nullptr);
  struct want {
    uint32_t colour;
    int alpha;
  };
  // The middle pixel is divided by its alpha: red 128 x 255 / 128 = 255 and blue 64 x 255 / 128 =
  // 127.5, taken as 0x80. Its alpha becomes 128 x 127 / 256 = 63. The clear pixel has no alpha to
  // divide by and must stay zero.
  const want wanted[] = {{0x0000FF, 126}, {0x8000FF, 63}, {0x000000, 0}};
  for (int32_t x = 0; x < 3; x++) {
    SCOPED_TRACE(x);
    EXPECT_EQ(GDIpixelColour(*faded, x, 0), wanted[x].colour);
    EXPECT_EQ(GDIpixelAlpha(*faded, x, 0), wanted[x].alpha);
  }
  GDIdeleteBitmap(faded);
  GDIdeleteBitmap(pm);
}

// A masked copy, a stretched masked copy (the mask scaled with the image)
// and a chiselled shape.
TEST(Bitmaps, MaskedAndStretchedCopiesMatchTheirGoldenPicture) {
  // The engraved shade follows system colour 51: fixed for the picture.
  const uint32_t face = GDIgetSysColor(51);
  GDIsetSysColor(51, 0xC0C0C0);
  canvas c(64, 40, 0xE0E0E0);
  HBITMAP image = GDIcreateBitmap(8, 8, 32), mask = GDIcreateBitmap(8, 8, 1);
  for (int32_t y = 0; y < 8; y++) {
    for (int32_t x = 0; x < 8; x++) {
      GDIsetPixelColour(*image, x, y, (x + y) % 2 ? 0x0000C0 : 0xC06000);
      // A disc around the centre of the 8 x 8 square: (1, 1) gives 6.25 + 6.25 = 12.5 and is in,
      // while (2, 0) gives 2.25 + 12.25 = 14.5 and is out.
      GDIsetMaskBit(*mask, x, y, (x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 13);
    }
  }
  qrect d1{4, 4, 0, 0};
  GDIdrawBitmap(c.dc, image, mask, nullptr, &d1, false);
  // 32 x 32 pixels, so every image pixel and its mask bit cover a 4 x 4 block.
  qrect d2{4, 16, 35, 47};
  GDIdrawBitmap(c.dc, image, mask, nullptr, &d2, true);
  qrect d3{20, 52, 0, 0};
  GDIdrawBitmapChisel(c.dc, mask, nullptr, &d3, false);
  // A mismatch is recorded without leaving the test, so the system colour is still restored below
  // for the tests that follow.
  EXPECT_TRUE(golden::matches(c.dc, "maskedcopies"));
  GDIsetSysColor(51, face);
  GDIdeleteBitmap(image);
  GDIdeleteBitmap(mask);
}

}  // namespace
