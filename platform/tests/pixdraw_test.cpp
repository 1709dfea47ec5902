// Pixel copies onto pixmaps: masks, blends whose opaque and transparent
// ends are exact, the engraved look, and destinations far larger than the
// target.

#include "platform/pixdraw.h"

#include <gtest/gtest.h>

namespace {

HPIXMAP filled(int32_t w, int32_t h, uint32_t colour, uint32_t format = kPixNative, uint8_t alpha = 255) {
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  pm->format = format;
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) GDIsetPixelColour(*pm, x, y, colour, alpha);
  return pm;
}

TEST(PixelCopies, AlphaEndsAreExact) {
  struct {
    uint8_t alpha;
    uint32_t under, want;
  } cases[] = {
      {255, 0x000000, 0xFFFFFF},  // opaque white stays white
      {0, 0xC8C8C8, 0xC8C8C8},    // transparent leaves the target alone
      {128, 0x000000, 0x808080},
  };
  for (const auto& c : cases) {
    HPIXMAP target = filled(2, 2, c.under);
    HPIXMAP image = filled(2, 2, 0xFFFFFF, kPixRGBA, c.alpha);
    GDIdrawAlphaBitmap(target, image, qrect{0, 0, 1, 1}, qrect{0, 0, 1, 1}, false);
    EXPECT_EQ(GDIpixelColour(*target, 1, 1), c.want) << int(c.alpha);
    GDIdeleteHPIXMAP(target);
    GDIdeleteHPIXMAP(image);
  }
}

TEST(PixelCopies, MasksChiselsAndHugeDestinations) {
  HPIXMAP image = filled(4, 4, 0x102030);
  GDIsetPixelColour(*image, 0, 0, 0xFFFFFF);
  HPIXMAP mask = GDImakeMask(image, 0xFFFFFF);
  EXPECT_FALSE(GDImaskBit(*mask, 0, 0));
  EXPECT_TRUE(GDImaskBit(*mask, 1, 0));
  HPIXMAP target = filled(8, 8, 0x777777);
  GDIdrawBitmap(target, image, mask, qrect{0, 0, 3, 3}, qrect{2, 2, 100, 100}, false);
  EXPECT_EQ(GDIpixelColour(*target, 2, 2), 0x777777u);  // masked out
  EXPECT_EQ(GDIpixelColour(*target, 3, 2), 0x102030u);
  EXPECT_EQ(GDIpixelColour(*target, 6, 6), 0x777777u);  // placed at the source's size

  // The engraved look: white one pixel right and down, the shade in place.
  HPIXMAP shape = GDImakeChisel(image, 0xFFFFFF);
  HPIXMAP engraved = filled(8, 8, 0x777777);
  GDIdrawBitmapChisel(engraved, shape, qrect{0, 0, 3, 3}, qrect{0, 0, 3, 3}, false, 0x404040);
  EXPECT_EQ(GDIpixelColour(*engraved, 1, 1), 0x404040u);
  EXPECT_EQ(GDIpixelColour(*engraved, 4, 4), 0xFFFFFFu);
  EXPECT_EQ(GDIpixelColour(*engraved, 0, 0), 0x777777u);

  // A stretch into a destination of extreme size visits only the target.
  HPIXMAP big = filled(8, 8, 0x777777);
  GDIdrawBitmap(big, image, nullptr, qrect{0, 0, 3, 3}, qrect{-2000000000, -2000000000, 2000000000, 2000000000}, true);
  EXPECT_EQ(GDIpixelColour(*big, 7, 7), 0x102030u);
  for (HPIXMAP p : {image, mask, target, shape, engraved, big}) GDIdeleteHPIXMAP(p);
  EXPECT_EQ(GDIcreateHPIXMAP(0x7FFF, 0x7FFF, 32), nullptr);  // more bytes than a pixmap holds
}

}  // namespace
