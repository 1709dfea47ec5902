// Stored pictures: the bytes of PNG pictures made from pixmaps and their
// decoding back, pictures whose record holds no bounds, bitmap and colour
// pictures decoded pixel by pixel, and old platform pictures kept as they
// are and never drawn.

#include "app/storedpict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/pictcomp.h"
#include "core/util/palette.h"
#include "platform/pngglue.h"

namespace {

std::vector<uchar> bytesof(const handle& h) { return std::vector<uchar>(h.data(), h.data() + h.used()); }

// A width x height pixmap with a pattern (and alpha when rgba).
HPIXMAP pattern(int32_t w, int32_t h, bool rgba) {
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  if (rgba) pm->format = kPixRGBA;
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++)
      GDIsetPixelColour(*pm, x, y, static_cast<uint32_t>(x * 40 + (y * 70 << 8) + ((x + y) * 30 << 16)),
                        static_cast<uint8_t>(rgba ? 255 - 60 * x : 255));
  return pm;
}

struct picture {
  ownedhandle h;
  uchar* data() { return h.h.data(); }
  int32_t size() { return h.h.used(); }
};

TEST(StoredPictures, PngPictureBytesAndRoundTrip) {
  for (bool rgba : {true, false}) {
    SCOPED_TRACE(rgba);
    HPIXMAP pm = pattern(3, 2, rgba);
    picture p;
    ASSERT_TRUE(GDIpixmapToColorShared(pm, p.h.h));
    const std::vector<uchar> b = bytesof(p.h.h);
    ASSERT_GT(b.size(), 56u + 8);
    // Header: kind 10; record: size 40, 204, 16, row bytes 0, bounds
    // 0, 0, 2, 3 big-endian, everything else zero; the PNG at 56.
    std::vector<uchar> head(56, 0);
    head[1] = 10;
    const uchar record[] = {0, 40, 204, 16, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3};
    std::memcpy(head.data() + 16, record, sizeof record);
    EXPECT_EQ(std::vector<uchar>(b.begin(), b.begin() + 56), head);
    EXPECT_EQ(std::memcmp(b.data() + 56, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(b[56 + 25], rgba ? 6 : 2);  // the colour type of the header chunk
    EXPECT_EQ(GDIisAlphaImage(b.data(), static_cast<int32_t>(b.size())), rgba);

    qrect bounds;
    GDIpictGetBounds(b.data(), static_cast<int32_t>(b.size()), bounds);
    EXPECT_EQ(bounds.bottom, 1);
    EXPECT_EQ(bounds.right, 2);

    HPIXMAP back = nullptr;
    ASSERT_EQ(GDIdecodePicture(p.data(), p.size(), back), pictdecode::done);
    EXPECT_EQ(back->format, rgba ? kPixRGBA : kPixNative);
    for (int32_t y = 0; y < 2; y++)
      for (int32_t x = 0; x < 3; x++) {
        EXPECT_EQ(GDIpixelColour(*back, x, y), GDIpixelColour(*pm, x, y));
        EXPECT_EQ(GDIpixelAlpha(*back, x, y), GDIpixelAlpha(*pm, x, y));
      }
    // The encoder leaves its pixmap as it was, and encoding the decoded
    // image again gives the same bytes.
    HPIXMAP again = pattern(3, 2, rgba);
    EXPECT_EQ(pm->pixels, again->pixels);
    picture q;
    ASSERT_TRUE(GDIpixmapToColorShared(back, q.h.h));
    EXPECT_EQ(bytesof(q.h.h), b);
    for (HPIXMAP x : {pm, back, again}) GDIdeleteHPIXMAP(x);
  }
}

TEST(StoredPictures, PngPicturesThatDoNotFit) {
  HPIXMAP pm = pattern(3, 2, false);
  picture p;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, p.h.h));
  GDIdeleteHPIXMAP(pm);
  std::vector<uchar> b = bytesof(p.h.h);

  // No bounds in the record: the PNG's own size, written into the record.
  std::vector<uchar> zero = b;
  std::memset(zero.data() + 16 + 6, 0, 8);
  HPIXMAP out = GDIHPIXMAPfromSharedPicture(zero.data(), static_cast<int32_t>(zero.size()));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->width, 3);
  EXPECT_EQ(out->height, 2);
  EXPECT_EQ(std::vector<uchar>(zero.begin() + 22, zero.begin() + 30),
            (std::vector<uchar>{0, 0, 0, 0, 0, 2, 0, 3}));
  GDIdeleteHPIXMAP(out);

  // Bounds smaller than the image, data cut short, a damaged chunk: no
  // pixmap, and nothing written past one.
  std::vector<uchar> small = b;
  small[16 + 11] = 1, small[16 + 13] = 1;
  std::vector<uchar> cut(b.begin(), b.end() - 20);
  std::vector<uchar> bad = b;
  bad[56 + 40] ^= 0xFF;
  for (std::vector<uchar>* v : {&small, &cut, &bad}) {
    HPIXMAP none = nullptr;
    EXPECT_EQ(GDIdecodePicture(v->data(), static_cast<int32_t>(v->size()), none), pictdecode::failed);
    EXPECT_EQ(none, nullptr);
  }
}

TEST(StoredPictures, PaletteImagesEncodeWithTheirTable) {
  HPIXMAP pm = GDIcreateHPIXMAP(4, 1, 8);
  const qColorEntry red{0, 0, 255, 0};
  GDIsetColorEntries(pm, 7, 1, &red);
  pm->pixels[2] = 7;
  struct vecsink : pngsink {
    std::vector<uint8_t> bytes;
    bool append(const uint8_t* b, size_t n) override {
      bytes.insert(bytes.end(), b, b + n);
      return true;
    }
  } sink;
  ASSERT_TRUE(gHPIXMAPToPng(pm, 4, 1, sink, false));
  EXPECT_EQ(sink.bytes[25], 3);
  int32_t w = 0, h = 0, depth = 0;
  ASSERT_TRUE(gPngToHPIXMAP(sink.bytes.data(), sink.bytes.size(), nullptr, &w, &h, &depth, false));
  EXPECT_EQ(depth, 8);
  HPIXMAP out = GDIcreateHPIXMAP(4, 1, 32);
  ASSERT_TRUE(gPngToHPIXMAP(sink.bytes.data(), sink.bytes.size(), out, nullptr, nullptr, nullptr, false));
  EXPECT_EQ(GDIpixelColour(*out, 2, 0), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*out, 0, 0), 0xFFFFFFu);  // entry 0 of the starting ramp is white
  GDIdeleteHPIXMAP(pm);
  GDIdeleteHPIXMAP(out);

  // A sink that refuses fails the encoding.
  struct refuse : pngsink {
    bool append(const uint8_t*, size_t) override { return false; }
  } no;
  HPIXMAP rgb = pattern(2, 2, false);
  EXPECT_FALSE(gHPIXMAPToPng(rgb, 2, 2, no, false));
  GDIdeleteHPIXMAP(rgb);
}

TEST(StoredPictures, MonochromeBitmaps) {
  // 20 x 10: row bytes floor(20 / 8) + 1 = 3, rounded up to 4; 4 x 11 + 30
  // bytes. Pixel (x, y) is black when x == y.
  std::vector<uchar> b(74, 0);
  b[21] = 4;
  b[27] = 10, b[29] = 20;
  for (int y = 0; y < 10; y++) b[30 + y * 4 + y / 8] |= static_cast<uchar>(0x80 >> (y % 8));
  qrect bounds;
  GDIpictGetBounds(b.data(), 74, bounds);
  EXPECT_EQ(bounds.bottom, 9);
  EXPECT_EQ(bounds.right, 19);
  HPIXMAP out = nullptr;
  ASSERT_EQ(GDIdecodePicture(b.data(), 74, out), pictdecode::done);
  EXPECT_EQ(GDIpixelColour(*out, 3, 3), 0u);
  EXPECT_EQ(GDIpixelColour(*out, 4, 3), 0xFFFFFFu);
  GDIdeleteHPIXMAP(out);
  // Rows that the bytes do not hold: no picture.
  EXPECT_EQ(GDIdecodePicture(b.data(), 60, out), pictdecode::nopicture);
}

// A kind 5 picture of 4 x 2 pixels, 8 bits, a two-colour table; compressed
// on request.
std::vector<uchar> colourpict(bool compress) {
  std::vector<uchar> b(56 + 24 + 8, 0);
  b[1] = 5;
  const uchar record[] = {0, 40, 204, 16, 0, 4, 0, 0, 0, 0, 0, 2, 0, 4, 0, 0, 0, 8, 0, 1, 0, 8, 0, 24, 0, 0, 0, 8};
  std::memcpy(b.data() + 16, record, sizeof record);
  b[56 + 7] = 1;                                         // two entries
  const uchar entries[] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56};
  std::memcpy(b.data() + 64, entries, sizeof entries);
  const uchar pixels[] = {0, 0, 0, 0, 1, 1, 1, 1};
  std::memcpy(b.data() + 80, pixels, 8);
  if (!compress) return b;
  ownedhandle h;
  h.h.alloc(static_cast<int64_t>(b.size()));
  std::memcpy(h.h.data(), b.data(), b.size());
  h.h.setused(static_cast<int32_t>(b.size()));
  EXPECT_TRUE(compressImage(h.h));
  return bytesof(h.h);
}

TEST(StoredPictures, ColourPicturesPlainAndCompressed) {
  for (bool compress : {false, true}) {
    std::vector<uchar> b = colourpict(compress);
    HPIXMAP out = GDIHPIXMAPfromSharedPicture(b.data(), static_cast<int32_t>(b.size()));
    ASSERT_NE(out, nullptr) << compress;
    // Rows are stored bottom first: the first stored row is the bottom one.
    EXPECT_EQ(GDIpixelColour(*out, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(GDIpixelColour(*out, 3, 1), 0xFFFFFFu);
    EXPECT_EQ(GDIpixelColour(*out, 0, 0), 0x563412u);
    EXPECT_EQ(GDIpixelColour(*out, 3, 0), 0x563412u);
    GDIdeleteHPIXMAP(out);
  }
  // A pixel index past the table gives no colour of another picture: its
  // entries read as black; pixel data shorter than its rows is refused.
  std::vector<uchar> b = colourpict(false);
  b[83] = 200;
  HPIXMAP out = GDIHPIXMAPfromSharedPicture(b.data(), static_cast<int32_t>(b.size()));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(GDIpixelColour(*out, 3, 1), 0u);
  GDIdeleteHPIXMAP(out);
  b[16 + 27] = 4;  // four pixel bytes for two rows of four
  EXPECT_EQ(GDIHPIXMAPfromSharedPicture(b.data(), static_cast<int32_t>(b.size())), nullptr);
}

// Kind 5 pictures made of pixmaps: 8 bits a pixel over the fixed palette.
TEST(StoredPictures, ColourPicturesOfPixmaps) {
  const ZemraPalette& palette = currentpalette();
  // Three palette colours and, at (2, 1), one that is not in the palette.
  const uint32_t offpalette = 0x7F0102u;
  HPIXMAP pm = GDIcreateHPIXMAP(3, 2, 32);
  const uint32_t colours[2][3] = {
      {static_cast<uint32_t>(palette.getcolor(0)), static_cast<uint32_t>(palette.getcolor(17)),
       static_cast<uint32_t>(palette.getcolor(255))},
      {static_cast<uint32_t>(palette.getcolor(17)), static_cast<uint32_t>(palette.getcolor(100)), offpalette}};
  for (int32_t y = 0; y < 2; y++)
    for (int32_t x = 0; x < 3; x++) GDIsetPixelColour(*pm, x, y, colours[y][x]);
  picture p;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, p.h.h, false));
  ASSERT_EQ(p.size(), 56 + 8 + 256 * 8 + 4 * 2);
  const std::vector<uchar> b = bytesof(p.h.h);
  EXPECT_EQ(b[1], 5);
  // The record: size 40, 204, 16, row bytes 4 (3 rounded up to even), bounds
  // 0, 0, 2, 3, indexed, 8 bits, one component of 8, table 2056 bytes, eight
  // pixel bytes, not compressed.
  const std::vector<uchar> record = {0, 40, 204, 16, 0, 4, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 8, 0, 1,
                                     0, 8, 8, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uchar>(b.begin() + 16, b.begin() + 56), record);
  EXPECT_EQ(std::vector<uchar>(b.begin() + 56, b.begin() + 64), (std::vector<uchar>{0, 0, 0, 0, 0, 0, 0, 255}));
  // Entry 17: value 0, then red, green and blue as words of their byte.
  const uint32_t c17 = static_cast<uint32_t>(palette.getcolor(17));
  const uchar* e17 = b.data() + 64 + 17 * 8;
  EXPECT_EQ(std::vector<uchar>(e17, e17 + 8),
            (std::vector<uchar>{0, 0, static_cast<uchar>(c17), static_cast<uchar>(c17), static_cast<uchar>(c17 >> 8),
                                static_cast<uchar>(c17 >> 8), static_cast<uchar>(c17 >> 16),
                                static_cast<uchar>(c17 >> 16)}));
  const uchar nearest = static_cast<uchar>(palette.findindexfromcolor(offpalette));
  // The bottom row first.
  EXPECT_EQ(std::vector<uchar>(b.end() - 8, b.end()), (std::vector<uchar>{17, 100, nearest, 0, 0, 17, 255, 0}));

  // Decoded: the palette colours come back exactly, the other as its nearest.
  const auto decodes = [&](picture& q) {
    HPIXMAP out = GDIHPIXMAPfromSharedPicture(q.data(), q.size());
    ASSERT_NE(out, nullptr);
    for (int32_t y = 0; y < 2; y++)
      for (int32_t x = 0; x < 3; x++) {
        const uint32_t want = x == 2 && y == 1 ? static_cast<uint32_t>(palette.getcolor(nearest)) : colours[y][x];
        EXPECT_EQ(GDIpixelColour(*out, x, y), want) << x << "," << y;
      }
    GDIdeleteHPIXMAP(out);
  };
  decodes(p);
  // Decoded and made again, the picture is the same bytes.
  {
    HPIXMAP back = GDIHPIXMAPfromSharedPicture(p.data(), p.size());
    ASSERT_NE(back, nullptr);
    picture again;
    ASSERT_TRUE(GDIpixmapToColorShared(back, again.h.h, false));
    EXPECT_EQ(bytesof(again.h.h), b);
    GDIdeleteHPIXMAP(back);
  }
  // Eight bytes of pixels without runs do not compress; rows of one colour
  // do, and are made compressed already.
  EXPECT_FALSE(compressImage(p.h.h));
  HPIXMAP flat = GDIcreateHPIXMAP(40, 4, 32);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 40; x++) GDIsetPixelColour(*flat, x, y, y == 2 && x == 5 ? offpalette : c17);
  picture f;
  ASSERT_TRUE(GDIpixmapToColorShared(flat, f.h.h, false));
  EXPECT_EQ(f.data()[16 + 29], 1);
  EXPECT_FALSE(compressImage(f.h.h));  // already in that form
  EXPECT_LT(f.size(), 56 + 2056 + 160);
  HPIXMAP back = GDIHPIXMAPfromSharedPicture(f.data(), f.size());
  ASSERT_NE(back, nullptr);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 40; x++)
      ASSERT_EQ(GDIpixelColour(*back, x, y),
                y == 2 && x == 5 ? static_cast<uint32_t>(palette.getcolor(nearest)) : c17) << x << "," << y;
  GDIdeleteHPIXMAP(back);
  GDIdeleteHPIXMAP(flat);

  // An 8-bit pixmap is read through its own colour table.
  HPIXMAP indexed = GDIcreateHPIXMAP(3, 2, 8);
  qColorEntry entry;
  entry.red = static_cast<uint8_t>(c17);
  entry.green = static_cast<uint8_t>(c17 >> 8);
  entry.blue = static_cast<uint8_t>(c17 >> 16);
  ASSERT_EQ(GDIsetColorEntries(indexed, 9, 1, &entry), 1);
  indexed->pixels[1] = 9;
  picture q;
  ASSERT_TRUE(GDIpixmapToColorShared(indexed, q.h.h, false));
  EXPECT_EQ(q.data()[56 + 2056 + 4 + 1], 17);  // the top row is stored second
  // A 1-bit pixmap is not made into one.
  HPIXMAP mono = GDIcreateHPIXMAP(8, 1, 1);
  EXPECT_FALSE(GDIpixmapToColorShared(mono, q.h.h, false));
  GDIdeleteHPIXMAP(mono);
  GDIdeleteHPIXMAP(indexed);
  GDIdeleteHPIXMAP(pm);
}

TEST(StoredPictures, OldPlatformPicturesAreKeptNotDrawn) {
  // 100 bytes: size, frame 10, 20, 110, 220, then opcodes.
  std::vector<uchar> pict(100, 0x5A);
  const uchar frame[] = {0, 100, 0, 10, 0, 20, 0, 110, 0, 220};
  std::memcpy(pict.data(), frame, sizeof frame);
  picture p;
  ASSERT_TRUE(GDIconvToZemraPict(pict.data(), 100, p.h.h));
  ASSERT_EQ(p.size(), 116);
  EXPECT_EQ(p.data()[1], 1);
  EXPECT_EQ(std::vector<uchar>(p.data() + 16, p.data() + 116), pict);
  qrect bounds;
  GDIpictGetBounds(p.data(), 116, bounds);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.left, 20);
  EXPECT_EQ(bounds.bottom, 109);
  EXPECT_EQ(bounds.right, 219);
  HPIXMAP out = nullptr;
  EXPECT_EQ(GDIdecodePicture(p.data(), 116, out), pictdecode::cannotdraw);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(std::vector<uchar>(p.data() + 16, p.data() + 116), pict);  // untouched
  EXPECT_EQ(GDIHPIXMAPfromSharedPicture(p.data(), 116), nullptr);

  // Shorter than a header, or a kind not listed: no picture, no bounds.
  const uchar other[20] = {0, 7};
  for (int32_t n : {15, 20}) {
    GDIpictGetBounds(other, n, bounds);
    EXPECT_EQ(bounds.right, 0);
    EXPECT_EQ(GDIdecodePicture(const_cast<uchar*>(other), n, out), pictdecode::nopicture);
  }
}

}  // namespace
