// Picture pixel compression, system colours in colour tables and picture
// alignment, on pictures built byte by byte.

#include "app/pictcomp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "core/data/crbtype.h"
#include "fields/tqbobj.h"
#include "library/convrecords.h"
#include "platform/gdicolor.h"
#include "plugins/cbtables.h"

namespace {

std::vector<uchar> bytesof(const handle& h) { return std::vector<uchar>(h.data(), h.data() + h.used()); }

TEST(PictCompress, StreamsOfKnownInputs) {
  struct row {
    std::vector<uchar> in;
    bool ok;
    std::vector<uchar> out;
  };
  const row rows[] = {
      {{5, 5, 5, 5, 5, 5, 1}, true, {251, 5, 0, 1, 128}},  // a run of six, then a literal of one
      {{1, 2, 2, 2, 2}, true, {1, 1, 2, 254, 2, 128}},     // the literal keeps the run's first byte
      {{1, 2, 2}, false, {}},                              // five bytes for three
      {{7, 7}, true, {255, 7, 128}},
      {{}, true, {128}},
  };
  for (const row& r : rows) {
    ownedhandle out;
    EXPECT_EQ(compressImage(r.in.data(), static_cast<int32_t>(r.in.size()), out.h), r.ok);
    if (r.ok) {
      EXPECT_EQ(bytesof(out.h), r.out);
    }
  }
}

TEST(PictCompress, LongRunsSplitAt128AndRoundTrip) {
  std::vector<uchar> in(300, 9);
  for (uchar b = 1; b <= 3; ++b) in.push_back(b);
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {  // short runs and literals
    const uchar value = static_cast<uchar>(rng());
    in.insert(in.end(), 1 + rng() % 8, value);
  }
  ownedhandle stream;
  ASSERT_TRUE(compressImage(in.data(), static_cast<int32_t>(in.size()), stream.h));
  EXPECT_EQ(stream.h.data()[0], 129);  // a full run of 128
  ownedhandle back;
  ASSERT_TRUE(uncompressImage(stream.h.data(), stream.h.used(), static_cast<int32_t>(in.size()), back.h));
  EXPECT_EQ(bytesof(back.h), in);
}

TEST(PictCompress, NoiseDoesNotCompress) {
  std::vector<uchar> in(1000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uchar>(i * 7 + 1);
  ownedhandle out;
  EXPECT_FALSE(compressImage(in.data(), static_cast<int32_t>(in.size()), out.h));
}

TEST(PictCompress, BadStreamsFail) {
  struct row {
    std::vector<uchar> stream;
    int32_t expected;
    bool ok;
  };
  const row rows[] = {
      {{2, 1, 2, 3, 128}, 3, true},
      {{2, 1, 2, 3, 128}, 2, false},  // writes past the expected length
      {{253, 4, 128}, 3, false},      // a run of four for three
      {{5, 1, 2}, 6, false},          // a literal cut short
      {{253}, 4, false},              // a run without its byte
      {{0, 1}, 4, false},             // no end byte and too few bytes
      {{128}, 4, true},               // ends early: the rest stays zero
  };
  for (const row& r : rows) {
    ownedhandle out;
    EXPECT_EQ(uncompressImage(r.stream.data(), static_cast<int32_t>(r.stream.size()), r.expected, out.h), r.ok)
        << "expected " << r.expected;
  }
  ownedhandle out;
  const uchar early[] = {128};
  ASSERT_TRUE(uncompressImage(early, 1, 4, out.h));
  EXPECT_EQ(bytesof(out.h), std::vector<uchar>(4, 0));
}

// A kind 5 picture: header, colour table of the given entries (value, red,
// green, blue words) and rows of pixels, numbers big-endian.
struct picture {
  std::vector<uchar> b;
  void word(uint16_t v) {
    b.push_back(static_cast<uchar>(v >> 8));
    b.push_back(static_cast<uchar>(v));
  }
  void dword(uint32_t v) {
    word(static_cast<uint16_t>(v >> 16));
    word(static_cast<uint16_t>(v));
  }
  picture(uint16_t rowbytes, int16_t rows, const std::vector<std::array<uint16_t, 3>>& colours,
          const std::vector<uchar>& pixels, uint16_t compressed = 0) {
    b.assign(16, 0);
    b[1] = 5;
    word(40);
    b.push_back(204);
    b.push_back(16);
    word(rowbytes);
    word(0), word(0), word(static_cast<uint16_t>(rows)), word(rowbytes);
    word(0), word(8), word(1), word(8);
    word(static_cast<uint16_t>(colours.size() * 8 + 8));
    dword(static_cast<uint32_t>(pixels.size()));
    word(compressed), word(0), dword(0), dword(0);
    dword(0), word(0), word(static_cast<uint16_t>(colours.size() - 1));
    for (size_t i = 0; i < colours.size(); ++i) {
      word(static_cast<uint16_t>(i));
      for (uint16_t c : colours[i]) word(c);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
  }
  handle make() const {
    handle h;
    h.alloc(static_cast<int64_t>(b.size()));
    std::memcpy(h.data(), b.data(), b.size());
    h.setused(static_cast<int32_t>(b.size()));
    return h;
  }
};

TEST(PictCompress, PictureInPlaceRoundTrip) {
  std::vector<uchar> pixels(16 * 20, 3);
  for (int i = 0; i < 16; ++i) pixels[static_cast<size_t>(i * 17)] = static_cast<uchar>(i);
  const picture pict(16, 20, {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}}, pixels);
  ownedhandle h;
  h.h = pict.make();
  ASSERT_TRUE(compressImage(h.h));
  const int32_t pixelsat = 56 + 24;
  EXPECT_LT(h.h.used(), pixelsat + static_cast<int32_t>(pixels.size()));
  EXPECT_EQ(h.h.data()[16 + 28 + 1], 1);                           // compressed flag
  EXPECT_EQ(h.h.data()[16 + 27], h.h.used() - pixelsat);           // pixel length (low byte)
  EXPECT_FALSE(compressImage(h.h));                                // already compressed
  ASSERT_TRUE(uncompressImage(h.h));
  EXPECT_EQ(bytesof(h.h), pict.b);
  EXPECT_FALSE(uncompressImage(h.h));  // not compressed
}

// Picture objects reach the compressor through the codec installed at
// start-up: a colour picture is stored compressed and read back whole;
// bytes of another kind are stored as they are.
TEST(PictCompress, PictureObjectsStoreColourPicturesCompressed) {
  std::vector<uchar> pixels(16 * 20, 3);
  const picture pict(16, 20, {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}}, pixels);
  const std::string original(pict.b.begin(), pict.b.end());
  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  tqbobj object;
  object.kind = tqbobj::kPicture;
  object.rect = qrect{0, 0, 19, 15};
  object.setpicture(original);
  fldval none;
  record.putfval(convrec::kObjData, none);
  object.saveobj(&record, 0);
  fldval* stored = nullptr;
  record.getfvalp(convrec::kObjData, stored, 0);
  ASSERT_NE(stored, nullptr);
  short datakind = 0;
  uchar* bytes = nullptr;
  int32_t n = 0;
  hptrlock held;
  stored->getcalc(datakind, bytes, n, held);
  EXPECT_EQ(datakind, 16) << "a picture is stored as data kind 16";
  EXPECT_LT(n, static_cast<int32_t>(original.size()));
  tqbobj back;
  ASSERT_TRUE(back.makeBasics(&record, nullptr));
  EXPECT_EQ(back.picture, original);

  std::string other = original;
  other[1] = 10;  // not a colour picture
  object.setpicture(other);
  object.saveobj(&record, 0);
  record.getfvalp(convrec::kObjData, stored, 0);
  stored->getcalc(datakind, bytes, n, held);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)), other);
}

TEST(PictCompress, PicturesThatCannotChangeStayAsTheyAre) {
  std::vector<uchar> noise(64);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uchar>(i);
  const picture pict(8, 8, {{0, 0, 0}}, noise);
  ownedhandle h;
  h.h = pict.make();
  EXPECT_FALSE(compressImage(h.h));
  EXPECT_EQ(bytesof(h.h), pict.b);

  picture png = pict;
  png.b[1] = 10;
  ownedhandle p;
  p.h = png.make();
  EXPECT_FALSE(compressImage(p.h));

  picture lying = pict;  // a pixel length past the picture's end
  lying.b[16 + 24] = 0x7F;
  ownedhandle l;
  l.h = lying.make();
  EXPECT_FALSE(compressImage(l.h));
  EXPECT_EQ(bytesof(l.h), lying.b);

  picture cut(8, 8, {{0, 0, 0}}, std::vector<uchar>(64, 1));  // a compressed stream cut short
  ownedhandle c;
  c.h = cut.make();
  ASSERT_TRUE(compressImage(c.h));
  c.h.setused(c.h.used() - 1);
  EXPECT_FALSE(uncompressImage(c.h));
}

TEST(PictSysColors, MarkersBecomeSystemColours) {
  const std::vector<std::array<uint16_t, 3>> table = {
      {0x3333, 0x9999, 0x6666},  // entry 0: a marker, never replaced
      {0x3333, 0x9999, 0x6666},  // system colour 8 (black)
      {0x6666, 0x6666, 0xCCCC},  // 5: white, written as EEEE
      {0xCCCC, 0x3333, 0x6666},  // 52: 0x808080
      {0xFFFF, 0x0000, 0xCCCC},  // 51: 0xC0C0C0
      {0x1234, 0x5678, 0x9ABC},  // not a marker
  };
  const picture pict(4, 1, table, {0, 1, 2, 3});
  // The face colour as the table names it (the program's start sets its
  // theme's, which another test may have run).
  const uint32_t face = GDIgetSysColor(51);
  GDIsetSysColor(51, 0xC0C0C0);
  ownedhandle h;
  h.h = pict.make();
  ASSERT_TRUE(replaceWithSysColors(h.h));
  auto entry = [&](int e) {
    const uchar* p = h.h.data() + 64 + e * 8 + 2;
    return std::array<uint16_t, 3>{static_cast<uint16_t>(p[0] << 8 | p[1]), static_cast<uint16_t>(p[2] << 8 | p[3]),
                                   static_cast<uint16_t>(p[4] << 8 | p[5])};
  };
  EXPECT_EQ(entry(0), table[0]);
  EXPECT_EQ(entry(1), (std::array<uint16_t, 3>{0, 0, 0}));
  EXPECT_EQ(entry(2), (std::array<uint16_t, 3>{0xEEEE, 0xEEEE, 0xEEEE}));
  EXPECT_EQ(entry(3), (std::array<uint16_t, 3>{0x8080, 0x8080, 0x8080}));
  EXPECT_EQ(entry(4), (std::array<uint16_t, 3>{0xC0C0, 0xC0C0, 0xC0C0}));
  EXPECT_EQ(entry(5), table[5]);

  // A changed system colour is what the marker takes.
  GDIsetSysColor(51, 0xDDDDDD);
  ownedhandle again;
  again.h = pict.make();
  ASSERT_TRUE(replaceWithSysColors(again.h));
  EXPECT_EQ(again.h.data()[64 + 4 * 8 + 2], 0xDD);
  GDIsetSysColor(51, face);
}

TEST(PictSysColors, NothingToChange) {
  ownedhandle none;
  EXPECT_FALSE(replaceWithSysColors(none.h));
  picture small(1, 1, {{0, 0, 0}}, {0});
  small.b.resize(60);  // below 64 bytes
  ownedhandle s;
  s.h = small.make();
  EXPECT_FALSE(replaceWithSysColors(s.h));
  // A colour table that claims more entries than the picture holds is read
  // only as far as the picture goes.
  picture claims(1, 1, {{0, 0, 0}, {0x3333, 0x9999, 0x6666}}, {});
  claims.b[16 + 22] = 0x08;  // 2,048 table bytes claimed
  ownedhandle c;
  c.h = claims.make();
  ASSERT_TRUE(replaceWithSysColors(c.h));
  EXPECT_EQ(c.h.data()[64 + 8 + 2], 0);  // entry 1 replaced by system colour 8
}

TEST(PictAlign, FramesAndPictures) {
  struct row {
    qrect frame, pict;
    int32_t alignment;
    bool scale, keepprop, keephor, keepvert, result;
    qrect want;
  };
  const qrect frame{0, 0, 49, 99};  // 100 wide, 50 high
  const qrect pic{0, 0, 9, 9};      // 10 by 10
  const row rows[] = {
      {frame, pic, 0, true, true, false, false, true, {0, 0, 49, 49}},     // scaled with proportions: 50 x 50
      {frame, pic, 0, true, false, false, false, false, frame},           // the caller stretches
      {{0, 0, 99, 49}, pic, 0, true, true, false, false, true, {0, 0, 49, 49}},
      {frame, {0, 0, -1, 9}, 0, true, true, false, false, false, frame},  // empty picture
      {frame, pic, 0x11, false, false, false, false, true, {20, 45, 29, 54}},  // centred both ways
      {frame, pic, 0x22, false, false, false, false, true, {40, 90, 49, 99}},  // right and bottom
      {frame, pic, 0x22, false, false, true, true, true, {0, 0, 9, 9}},        // both kept
      {frame, pic, 0x00, false, false, false, false, true, {0, 0, 9, 9}},
  };
  for (const row& r : rows) {
    qrect f = r.frame;
    EXPECT_EQ(GDIalignPicture(f, r.pict, r.alignment, r.scale, r.keepprop, r.keephor, r.keepvert), r.result);
    EXPECT_EQ(std::make_tuple(f.top, f.left, f.bottom, f.right),
              std::make_tuple(r.want.top, r.want.left, r.want.bottom, r.want.right))
        << "alignment " << r.alignment;
  }
}

// A plug-in fits a frame through the drawing table's slot, as the program
// does; without a frame nothing is fitted.
TEST(PictComp, AlignPictureSlotFitsAPluginsFrame) {
  using AlignPicture = uint8_t (*)(qrect*, qrect*, int16_t, uint8_t, uint8_t, uint8_t, uint8_t);
  auto align = reinterpret_cast<AlignPicture>(cbtable(cbgroup::gdi)[kGdiAlignPicture]);
  ASSERT_NE(align, nullptr);
  qrect frame{0, 0, 49, 99};
  qrect pic{0, 0, 9, 9};
  EXPECT_EQ(align(&frame, &pic, 0x11, 0, 0, 0, 0), 1);
  EXPECT_EQ(std::make_tuple(frame.top, frame.left, frame.bottom, frame.right), std::make_tuple(20, 45, 29, 54));
  EXPECT_EQ(align(nullptr, &pic, 0x11, 0, 0, 0, 0), 0);
}

}  // namespace
