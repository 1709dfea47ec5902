// Stored pictures in the drawing layer: bounds and lengths of each kind,
// natural-size placement, colour shared pictures stored bottom row first
// and round trips byte for byte, PNG pictures with and without bounds or
// alpha, refused conversions, the framed box of a classic picture, and
// malformed headers, sizes and tables that give no picture.

#include "platform/storedpict.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/pixdraw.h"
#include "platform/tests/golden.h"

namespace {

// A white 32-bit drawing surface that the tests paint on and read back pixel by pixel. It owns
// both the bitmap and the device context, and frees them when the test's scope ends.
struct canvas {
  HBITMAP bm;
  HDCstruct* dc;
  canvas(int32_t w, int32_t h) : bm(GDIcreateBitmap(w, h, 32)) {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    // Rectangles here run top, left, bottom, right and include their last row and column, hence h
    // - 1 and w - 1.
    const qrect all{0, 0, h - 1, w - 1};
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
  }
  ~canvas() {
    // The bitmap is taken out of the context before either is deleted, since a bitmap still
    // selected must not be freed.
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  }
  uint32_t at(int32_t x, int32_t y) { return GDIgetPixel(dc, x, y); }
};

// A kind 0 picture w x h, every pixel black.
std::vector<uint8_t> mono(int32_t w, int32_t h) {
  // One byte more than the whole bytes in the width, then rounded up to even: for w = 100, 100 / 8
  // + 1 = 13 becomes 14.
  const int32_t rb = ((w / 8 + 1) + 1) & ~1;
  // The zero fill also supplies kind 0 in byte 1 and a top and left of 0. Room is made for h + 1
  // rows, one more than the bounds name, so mono(100, 4) takes 30 + 14 * 5 = 100 bytes.
  std::vector<uint8_t> p(static_cast<size_t>(30 + rb * (h + 1)), 0);
  // Fields are two bytes, high byte first: row bytes at 20, bottom at 26, right at 28. The stored
  // bottom and right lie one past the last row and column.
  p[20] = static_cast<uint8_t>(rb >> 8), p[21] = static_cast<uint8_t>(rb);
  p[26] = static_cast<uint8_t>(h >> 8), p[27] = static_cast<uint8_t>(h);
  p[28] = static_cast<uint8_t>(w >> 8), p[29] = static_cast<uint8_t>(w);
  std::fill(p.begin() + 30, p.end(), 0xFF);
  return p;
}

// A test image whose top row is red, with green on the left and blue on the right below it, so
// that a vertical flip or a mirrored row changes pixels. The caller deletes it with
// GDIdeleteHPIXMAP.
HPIXMAP image(int32_t w, int32_t h) {
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) GDIsetPixelColour(*pm, x, y, y == 0 ? 0x0000FF : (x < w / 2 ? 0x00FF00 : 0xFF0000));
  return pm;
}

TEST(StoredPictures, KindsLengthsAndBounds) {
  const std::vector<uint8_t> m = mono(20, 10);
  EXPECT_EQ(m.size(), 74u);  // row bytes 4: floor(20 / 8) + 1 = 3, rounded up to even
  qrect b;
  GDIpictGetBounds(m.data(), 74, b);
  EXPECT_EQ(b.bottom, 9);
  EXPECT_EQ(b.right, 19);
  // A classic picture starts with its size, 100, then top 5, left 6, bottom 45 and right 66. The
  // bounds read back below are inclusive, so 45 and 66 come out as 44 and 65.
  uint8_t pict[100] = {0, 100, 0, 5, 0, 6, 0, 45, 0, 66};
  std::vector<uint8_t> wrapped;
  ASSERT_TRUE(GDIconvToZemraPict(pict, 100, wrapped));
  // Wrapping puts a 16-byte header in front: 16 + 100 = 116.
  EXPECT_EQ(wrapped.size(), 116u);
  EXPECT_EQ(wrapped[1], kPictKindPict);
  GDIpictGetBounds(wrapped.data(), 116, b);
  EXPECT_EQ(b.top, 5);
  EXPECT_EQ(b.left, 6);
  EXPECT_EQ(b.bottom, 44);
  EXPECT_EQ(b.right, 65);
  EXPECT_EQ(std::memcmp(wrapped.data() + 16, pict, 100), 0);  // kept as it was
  // One byte short of the 16-byte header. The rectangle still holds 65 from the call before, so a
  // 0 shows that it was reset and not just left alone.
  GDIpictGetBounds(m.data(), 15, b);
  EXPECT_EQ(b.right, 0);
  HPIXMAP none = nullptr;
  EXPECT_EQ(GDIdecodePicture(wrapped.data(), 116, none), pictdecode::cannotdraw);
}

TEST(StoredPictures, NaturalSizePlacesByJustificationOrShowsTheTopLeft) {
  const std::vector<uint8_t> m = mono(100, 4);
  canvas c(200, 10);
  // 150 columns by 10 rows for a picture of 100 by 4: the spare 50 columns fall on the left, and
  // the picture covers rows 6 to 9, which leaves row 5 white.
  const qrect wide{0, 0, 9, 149};
  GDIdrawPicture(c.dc, m.data(), static_cast<int32_t>(m.size()), 1, &wide, true, true);
  // Right justified: 50 in, and at the bottom.
  EXPECT_EQ(c.at(49, 9), 0xFFFFFFu);
  EXPECT_EQ(c.at(50, 9), 0x000000u);
  EXPECT_EQ(c.at(149, 9), 0x000000u);
  EXPECT_EQ(c.at(50, 5), 0xFFFFFFu);
  canvas d(200, 10);
  // 60 columns, fewer than the picture's 100, so there is no spare width to justify in and drawing
  // must stop at column 59.
  const qrect narrow{0, 0, 9, 59};
  GDIdrawPicture(d.dc, m.data(), static_cast<int32_t>(m.size()), 1, &narrow, true, true);
  EXPECT_EQ(d.at(0, 9), 0x000000u);
  EXPECT_EQ(d.at(59, 9), 0x000000u);
  EXPECT_EQ(d.at(60, 9), 0xFFFFFFu);  // only its left 60 columns
  GDIdrawPicture(d.dc, m.data(), 15, 0, &narrow, true, true);  // too short: nothing
}

TEST(StoredPictures, ColourSharedPicturesAreStoredBottomRowFirstAndRoundTrip) {
  HPIXMAP pm = image(10, 3);
  std::vector<uint8_t> p;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, p, false, GDIgetMacColorTable(8)));
  GDIcolourHeader h;
  ASSERT_TRUE(h.read(p.data(), static_cast<int32_t>(p.size())));
  EXPECT_EQ(h.pm.size, 40);
  EXPECT_EQ(h.pm.marker1, 204);
  EXPECT_EQ(h.pm.marker2, 16);
  // Eight bytes of table header, then 256 entries of eight bytes each: 2056.
  EXPECT_EQ(h.pm.ctSize, 8 + 8 * 256);
  std::vector<uint8_t> rows;
  // The writer may store the pixels plain or as runs, and either is accepted; both end up in rows
  // as one byte a pixel, 30 in all.
  ASSERT_TRUE(h.pm.compressed == 0 || GDIexpandRuns(p.data() + h.pixels, h.length, 10 * 3, rows));
  if (h.pm.compressed == 0) rows.assign(p.begin() + h.pixels, p.end());
  // The first stored row is the bottom row (not the red top row).
  const int32_t red = GDInearestIndex(GDIgetMacColorTable(8), 0x0000FF);
  EXPECT_NE(rows[0], red);
  // With 10 bytes a row, index 20 starts the third stored row, which is the image's top one.
  EXPECT_EQ(rows[static_cast<size_t>(2 * 10)], red);
  HPIXMAP back = nullptr;
  ASSERT_EQ(GDIdecodePicture(p.data(), static_cast<int32_t>(p.size()), back), pictdecode::done);
  for (int32_t y = 0; y < 3; y++)
    for (int32_t x = 0; x < 10; x++) EXPECT_EQ(GDIpixelColour(*back, x, y), GDIpixelColour(*pm, x, y)) << x << "," << y;
  // Storing the decoded image again must give the same record, so neither the colour matching nor
  // the packing may drift over repeated saves.
  std::vector<uint8_t> again;
  ASSERT_TRUE(GDIpixmapToColorShared(back, again, false, GDIgetMacColorTable(8)));
  EXPECT_EQ(again, p);  // byte for byte
  GDIdeleteHPIXMAP(pm);
  GDIdeleteHPIXMAP(back);
}

TEST(StoredPictures, DeepColourPicturesAreAcceptedButNotDrawn) {
  HPIXMAP pm = image(4, 4);
  std::vector<uint8_t> p;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, p, false, GDIgetMacColorTable(8)));
  p[16 + 17] = 24;  // pixel size 24 (big-endian at 32)
  canvas c(10, 10);
  const qrect at{0, 0, 9, 9};
  // DrawColShared is given no device context; this call, made before it, is where the canvas is
  // named.
  GDIcheckPort(c.dc);
  // The result 1 reports the picture as accepted. The image holds no white pixel, so white at (1,
  // 1) afterwards means nothing was painted.
  EXPECT_EQ(DrawColShared(at, p.data(), static_cast<int32_t>(p.size()), 0, false, true), 1);
  EXPECT_EQ(c.at(1, 1), 0xFFFFFFu);
  GDIdeleteHPIXMAP(pm);
}

TEST(StoredPictures, PngPicturesTakeTheirOwnSizeAndTellTheirAlpha) {
  HPIXMAP pm = image(6, 5);
  std::vector<uint8_t> p;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, p, true, GDIgetMacColorTable(8)));
  EXPECT_FALSE(GDIisAlphaImage(p.data(), static_cast<int32_t>(p.size())));
  // Bytes 22 to 29 are top, left, bottom and right. With them zero, the size has to come from the
  // PNG data itself.
  std::fill(p.begin() + 22, p.begin() + 30, 0);  // no bounds in the record
  HPIXMAP out = GDIHPIXMAPfromSharedPicture(p.data(), static_cast<int32_t>(p.size()));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->width, 6);
  EXPECT_EQ(out->height, 5);
  qrect b;
  GDIpictGetBounds(p.data(), static_cast<int32_t>(p.size()), b);
  EXPECT_EQ(b.bottom, 4);  // the record now holds them
  EXPECT_EQ(b.right, 5);
  // Only the format mark changes, not the pixels; the record made from it must now report alpha.
  pm->format = kPixRGBA;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, p, true, GDIgetMacColorTable(8)));
  EXPECT_TRUE(GDIisAlphaImage(p.data(), static_cast<int32_t>(p.size())));
  // To PNG again is refused; a colour shared picture becomes one.
  EXPECT_FALSE(GDIconvToSharedPict(p, false, true));
  std::vector<uint8_t> colour;
  // The image decoded from the PNG is the source here, so the colour record also depends on the
  // decoding above.
  ASSERT_TRUE(GDIpixmapToColorShared(out, colour, false, GDIgetMacColorTable(8)));
  EXPECT_FALSE(GDIconvToSharedPict(colour, false, false));
  EXPECT_TRUE(GDIconvToSharedPict(colour, false, true));
  EXPECT_EQ(colour[1], kPictKindPng);
  GDIdeleteHPIXMAP(pm);
  GDIdeleteHPIXMAP(out);
}

// Converting into the shared formats: a colour picture becomes a PNG one
// and a PNG one a colour one, the same pixels either way; every other kind
// and mode is refused and keeps its bytes: a classic picture (no reader
// here), a monochrome one, a picture already in the mode's format, one of
// an unknown kind and one shorter than its header.
TEST(StoredPictures, ConversionsIntoTheSharedFormats) {
  // The pixmap outlives the conversions because it is the reference that every converted picture
  // is compared with.
  HPIXMAP pm = image(6, 5);
  std::vector<uint8_t> colour, png, classic;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, colour, false, GDIgetMacColorTable(8)));
  ASSERT_TRUE(GDIpixmapToColorShared(pm, png, true, GDIgetMacColorTable(8)));
  const uint8_t pict[14] = {0, 14, 0, 0, 0, 0, 0, 30, 0, 110, 0x00, 0x11, 0x02, 0xFF};
  ASSERT_TRUE(GDIconvToZemraPict(pict, 14, classic));
  const std::vector<uint8_t> unknown = [] {
    std::vector<uint8_t> v(60, 0);
    v[1] = 7;
    return v;
  }();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool topng;
    int32_t madekind;  // -1: refused
  } cases[] = {
      {"colour to PNG", colour, true, kPictKindPng},     {"PNG to colour", png, false, kPictKindColour},
      {"colour, colour asked", colour, false, -1},       {"PNG, PNG asked", png, true, -1},
      {"classic to PNG", classic, true, -1},             {"classic to colour", classic, false, -1},
      {"monochrome to PNG", mono(20, 10), true, -1},     {"monochrome to colour", mono(20, 10), false, -1},
      {"unknown kind", unknown, false, -1},              {"short", std::vector<uint8_t>(15, 0), true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The conversion works in place, so each case gets its own copy and c.bytes stays as the
    // original to compare with.
    std::vector<uint8_t> p = c.bytes;
    // The conversion must succeed exactly for the rows that name a resulting kind.
    EXPECT_EQ(GDIconvToSharedPict(p, true, c.topng), c.madekind >= 0);
    if (c.madekind < 0) {
      EXPECT_EQ(p, c.bytes);
      continue;
    }
    EXPECT_EQ(GDIpictKind(p.data(), static_cast<int32_t>(p.size())), c.madekind);
    HPIXMAP out = nullptr;
    ASSERT_EQ(GDIdecodePicture(p.data(), static_cast<int32_t>(p.size()), out), pictdecode::done);
    ASSERT_EQ(out->width, 6);
    ASSERT_EQ(out->height, 5);
    for (int32_t y = 0; y < 5; y++)
      for (int32_t x = 0; x < 6; x++)
        EXPECT_EQ(GDIpixelColour(*out, x, y), GDIpixelColour(*pm, x, y)) << x << "," << y;
    GDIdeleteHPIXMAP(out);
  }
  GDIdeleteHPIXMAP(pm);
}

// Sizes that do not fit the bytes present, or a kind not known, give nopicture; a record that
// passes those checks but whose pixels cannot be decoded gives failed.
TEST(StoredPictures, MalformedPicturesGiveNoPicture) {
  HPIXMAP pm = image(8, 8);
  std::vector<uint8_t> colour, png;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, colour, false, GDIgetMacColorTable(8)));
  ASSERT_TRUE(GDIpixmapToColorShared(pm, png, true, GDIgetMacColorTable(8)));
  GDIdeleteHPIXMAP(pm);
  // The offsets count from the end of the 16-byte header: 4 is row bytes, 10 the bottom, 13 the
  // low byte of the right edge. Setting that last one to 2 claims a width of 2 for a PNG 8 wide.
  // The monochrome record cut to 60 bytes has 30 left for rows of 4, so only seven of its ten are
  // whole. The stream case claims over 16000 bytes a row for over 32000 rows, about half a
  // gigabyte, from a tiny record.
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    pictdecode want;
  } cases[] = {
      {"short header", std::vector<uint8_t>(15, 0), pictdecode::nopicture},
      {"unknown kind", [] { std::vector<uint8_t> v(60, 0); v[1] = 7; return v; }(), pictdecode::nopicture},
      {"colour table past the end", [&] { auto v = colour; v[16 + 22] = 0x7F; return v; }(), pictdecode::nopicture},
      {"pixel length past the end", [&] { auto v = colour; v[16 + 24] = 0x10; return v; }(), pictdecode::nopicture},
      {"row bytes too few", [&] { auto v = colour; v[16 + 4] = 0; v[16 + 5] = 1; return v; }(), pictdecode::failed},
      {"stream claiming too much", [&] { auto v = colour; v[16 + 4] = 0x3F; v[16 + 10] = 0x7F; v[16 + 28] = 0; v[16 + 29] = 1; return v; }(), pictdecode::failed},
      {"PNG cut short", std::vector<uint8_t>(png.begin(), png.begin() + 70), pictdecode::failed},
      {"bounds smaller than the PNG", [&] { auto v = png; v[16 + 13] = 2; return v; }(), pictdecode::failed},
      {"mono rows past the end", [] { auto v = mono(20, 10); v.resize(60); return v; }(), pictdecode::nopicture},
  };
  canvas c(16, 16);
  const qrect at{0, 0, 15, 15};
  for (auto& k : cases) {
    HPIXMAP out = nullptr;
    EXPECT_EQ(GDIdecodePicture(k.bytes.data(), static_cast<int32_t>(k.bytes.size()), out), k.want) << k.what;
    // No image may be handed back on failure, as a caller would have nothing telling it to delete
    // one.
    EXPECT_EQ(out, nullptr) << k.what;
    // Drawing takes the same bytes by its own route and returns nothing to compare; the step
    // passes by coming back.
    GDIdrawPicture(c.dc, k.bytes.data(), static_cast<int32_t>(k.bytes.size()), 0, &at, false, true);
  }
}

TEST(StoredPictures, AClassicPictureDrawsAsAFramedBoxThatSaysWhatItIs) {
  uint8_t pict[14] = {0, 14, 0, 0, 0, 0, 0, 30, 0, 110, 0x00, 0x11, 0x02, 0xFF};
  bool colour = false;
  EXPECT_TRUE(ispictcolor(pict, 14, colour));
  EXPECT_TRUE(colour);
  std::vector<uint8_t> p;
  ASSERT_TRUE(GDIconvToZemraPict(pict, 14, p));
  std::vector<uint8_t> kept = p;
  EXPECT_FALSE(GDIconvToSharedPict(p, true, true));  // no reader here: refused
  EXPECT_EQ(p, kept);
  std::vector<uint8_t> sys;
  // Going back to the system's form drops the 16-byte header, so 30 bytes become the 14 given at
  // the start.
  ASSERT_TRUE(GDIconvToSysPict(p.data(), static_cast<int32_t>(p.size()), sys));
  EXPECT_EQ(sys, std::vector<uint8_t>(pict, pict + 14));
  canvas c(120, 34);
  // Rows 2 to 31 and columns 2 to 111 make 30 by 110, the picture's own frame, with a white margin
  // around it.
  const qrect at{2, 2, 31, 111};
  GDIdrawPicture(c.dc, p.data(), static_cast<int32_t>(p.size()), 0, &at, true, true);
  EXPECT_EQ(c.at(2, 2), 0x000000u);  // its frame
  // The second tolerance figure is 120 * 34 / 50 = 81, a fiftieth of the canvas's 4080 pixels.
  EXPECT_TRUE(golden::matches(c.dc, "classicpicture", golden::tolerance{48, 120 * 34 / 50}));
}

}  // namespace
