// Decoding PNG data into pixmaps: images of every colour type, with and
// without a transparency chunk and interlaced, each read back pixel by
// pixel with the alpha the decoded pixmap claims.

#include "platform/pngglue.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace {

// A PNG written by libpng itself: w x 1 pixels of a colour type and bit
// depth from packed sample bytes, with a palette and a transparency chunk
// when given.
struct pngimage {
  int type = PNG_COLOR_TYPE_RGB;
  int bitdepth = 8;
  int width = 2;
  std::vector<uint8_t> row;
  std::vector<png_color> palette = {};
  std::vector<uint8_t> paltrans = {};  // alpha of the first palette entries
  bool keyed = false;                  // a transparent colour (gray or RGB)
  png_color_16 key = {};
  bool interlaced = false;
};

void append(png_structp png, png_bytep bytes, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + count);
}

std::vector<uint8_t> encode(const pngimage& img) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), 1, img.bitdepth, img.type,
               img.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!img.palette.empty())
    png_set_PLTE(png, info, img.palette.data(), static_cast<int>(img.palette.size()));
  if (!img.paltrans.empty())
    png_set_tRNS(png, info, img.paltrans.data(), static_cast<int>(img.paltrans.size()), nullptr);
  if (img.keyed) png_set_tRNS(png, info, nullptr, 0, &img.key);
  png_write_info(png, info);
  std::vector<uint8_t> row = img.row;
  const int passes = png_set_interlace_handling(png);
  for (int p = 0; p < passes; p++) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngDecoding, EveryColourTypeGivesItsColoursAndTheAlphaItClaims) {
  const std::vector<png_color> redgreen = {{255, 0, 0}, {0, 255, 0}};
  // Colours as 0x00BBGGRR.
  const uint32_t red = 0x0000FF, green = 0x00FF00;
  struct {
    const char* name;
    pngimage img;
    bool stripalpha;
    int32_t depth;  // the header's answer
    bool rgba;      // the pixmap is marked as keeping alpha
    uint32_t colour[2];
    uint8_t alpha[2];
  } const cases[] = {
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8, 2, {0, 1}, redgreen}, false, 8, false, {red, green}, {255, 255}},
      // A palette's transparency is no alpha channel: the colours stay
      // where an opaque pixmap keeps them.
      {"palette with transparency", {PNG_COLOR_TYPE_PALETTE, 8, 2, {0, 1}, redgreen, {0x80}}, false, 8, false,
       {red, green}, {255, 255}},
      {"4-bit palette with transparency", {PNG_COLOR_TYPE_PALETTE, 4, 2, {0x01}, redgreen, {0x10, 0x20}}, false, 8,
       false, {red, green}, {255, 255}},
      {"1-bit palette with transparency, interlaced",
       {PNG_COLOR_TYPE_PALETTE, 1, 2, {0x40}, redgreen, {0}, false, {}, true}, false, 8, false, {red, green},
       {255, 255}},
      {"palette with transparency, alpha stripped", {PNG_COLOR_TYPE_PALETTE, 8, 2, {0, 1}, redgreen, {0x80}}, true,
       8, false, {red, green}, {255, 255}},
      {"colour with a transparent colour",
       {PNG_COLOR_TYPE_RGB, 8, 2, {255, 0, 0, 0, 255, 0}, {}, {}, true, {0, 255, 0, 0, 0}}, false, 24, false,
       {red, green}, {255, 255}},
      {"gray with a transparent gray", {PNG_COLOR_TYPE_GRAY, 8, 2, {10, 200}, {}, {}, true, {0, 0, 0, 0, 10}}, false,
       24, false, {0x0A0A0A, 0xC8C8C8}, {255, 255}},
      {"colour and alpha", {PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, {255, 0, 0, 128, 0, 255, 0, 255}}, false, 32, true,
       {red, green}, {128, 255}},
      {"colour and alpha, alpha stripped", {PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, {255, 0, 0, 128, 0, 255, 0, 255}}, true,
       24, false, {red, green}, {255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> data = encode(c.img);
    ASSERT_FALSE(data.empty());
    int32_t w = 0, h = 0, depth = 0;
    ASSERT_TRUE(gPngToHPIXMAP(data.data(), data.size(), nullptr, &w, &h, &depth, c.stripalpha));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(depth, c.depth);
    HPIXMAP pm = GDIcreateHPIXMAP(2, 1, 32);
    ASSERT_TRUE(gPngToHPIXMAP(data.data(), data.size(), pm, nullptr, nullptr, nullptr, c.stripalpha));
    EXPECT_EQ(pm->format == kPixRGBA, c.rgba);
    for (int32_t x = 0; x < 2; x++) {
      EXPECT_EQ(GDIpixelColour(*pm, x, 0), c.colour[x]) << "pixel " << x;
      EXPECT_EQ(GDIpixelAlpha(*pm, x, 0), c.alpha[x]) << "pixel " << x;
    }
    GDIdeleteHPIXMAP(pm);
  }
}

}  // namespace
