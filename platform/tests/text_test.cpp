// Fonts and text: the font cache's reuse, free list, eviction and overflow;
// face choice and the filing of style names; size steps and resolution;
// theme font names; the text engine's columns, fit mode, escapes in raw and
// text form, rotation and bad escapes; text boxes with an ellipsis; and a
// line of styled text against its golden picture.

#include "platform/textdraw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fontmetrics.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"

namespace {

qfnt sans(int16_t size, int16_t extra = 0) { return qfnt{size, xFONTgetFontNumber("DejaVu Sans"), extra, 0, 0}; }

const uchar* u(const char* s) { return reinterpret_cast<const uchar*>(s); }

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
};

// Runs handed to the option-click callback: where each would start.
struct run {
  int32_t h, v;
  std::string text;
};
std::vector<run> gRuns;
void collect(HDCstruct*, int32_t h, int32_t v, const uchar* text, int32_t n) {
  gRuns.push_back({h, v, std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n))});
}
std::vector<run> captured(GDItextSpecStruct& spec, HDCstruct* dc, const std::string& text, const int16_t* tabs = nullptr,
                          int16_t count = 0, uchar flags = 0) {
  gRuns.clear();
  GDIsetOptionClick(collect, true);
  GDIdrawTextStruct req(dc, 0, 0, u(text.c_str()), static_cast<int16_t>(text.size()), &spec, tabs, count, flags,
                        nullptr, nullptr);
  GDIdrawTextJst(&req);
  GDIsetOptionClick(nullptr, false);
  return gRuns;
}

TEST(FontCache, ReleasedFontsAreTakenBackByKeyAndTheOldestFreeOneMakesRoom) {
  xFONTterminate();
  const qfnt f = sans(13);
  HFONTstruct* a = GDIcreateFont(&f, 0);
  HFONTstruct* b = GDIcreateFont(&f, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GDIfontUseCount(a), 2);
  xFONTdeleteObject(a);
  xFONTdeleteObject(b);
  EXPECT_EQ(GDIfontUseCount(a), 0);
  const int32_t made = GDIgetFontCacheInfo().made;
  HFONTstruct* c = GDIcreateFont(&f, 0);
  EXPECT_EQ(c, a);  // off the free list, nothing made
  EXPECT_EQ(GDIgetFontCacheInfo().made, made);
  xFONTdeleteObject(c);
  // Fill the cache: the free entry released longest ago (size 13) goes.
  std::vector<HFONTstruct*> held;
  for (int16_t s = 14; GDIgetFontCacheInfo().count < kFontCacheSize; s++) {
    const qfnt g = sans(s);
    held.push_back(GDIcreateFont(&g, 0));
  }
  const qfnt late = sans(90);
  HFONTstruct* d = GDIcreateFont(&late, 0);
  EXPECT_EQ(GDIgetFontCacheInfo().count, kFontCacheSize);
  EXPECT_EQ(GDIfontUseCount(d), 1);
  // Every entry in use: a distinct font is made outside and freed at once.
  const qfnt outside = sans(91);
  HFONTstruct* e = GDIcreateFont(&outside, 0);
  EXPECT_EQ(GDIfontUseCount(e), 0);
  EXPECT_EQ(GDIgetFontCacheInfo().inuse, kFontCacheSize);
  xFONTdeleteObject(e);
  xFONTdeleteObject(d);
  for (HFONTstruct* h : held) xFONTdeleteObject(h);
  // The empty record is the initial font.
  const qfnt empty{};
  HFONTstruct* i = GDIcreateFont(&empty, 0);
  EXPECT_EQ(i->font, xFONTinitialSpec().font);
  xFONTdeleteObject(i);
}

// Fonts are made for a context's resolution: once the context is deleted
// they are never handed to another (a new context may take its address).
TEST(FontCache, AContextsFontsGoWithIt) {
  xFONTterminate();
  const qfnt f = sans(13);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIsetDeviceDPI(dc, 600, 600);
  HFONTstruct* freed = GDIcreateDcFont(&f, 0, dc);
  HFONTstruct* held = GDIcreateDcFont(&f, kStyleBold, dc);
  xFONTdeleteObject(freed);
  const int32_t made = GDIgetFontCacheInfo().made;
  xFONTforgetDC(dc);
  EXPECT_EQ(GDIgetFontCacheInfo().free, 0) << "the released one is deleted";
  HFONTstruct* again = GDIcreateDcFont(&f, kStyleBold, dc);
  EXPECT_NE(again, held) << "the one still selected is not handed out again";
  EXPECT_EQ(GDIgetFontCacheInfo().made, made + 1);
  xFONTdeleteObject(again);
  xFONTdeleteObject(held);
  GDIdeleteScreenDC(dc);
}

TEST(FontFaces, TheFaceForAStyleAndStyleNamesThatMakeFamiliesOfTheirOwn) {
  const XFONTface face{"DejaVu Sans", "Bold"};
  xAddFont("Only Bold Test", "Bold", true, face);
  const int16_t n = xFONTgetFontNumber("Only Bold Test");
  uchar plain = 0;
  EXPECT_NE(xFONTgetFontId(n, plain), 0);  // the bold face, bold not asked for
  EXPECT_EQ(plain, 0);
  uchar bold = kStyleBold;
  EXPECT_NE(xFONTgetFontId(n, bold), 0);
  EXPECT_EQ(bold, 0);  // the face is bold already
  xAddFont("Style Test", "Narrow Bold", true, face);
  EXPECT_NE(xFONTfindFamily("Style Test.Narrow Bold"), nullptr);
  xAddFont("Style Test", "Bold Italic", true, face);
  const XFONTlistEntry* st = xFONTfindFamily("style test");  // case does not matter
  ASSERT_NE(st, nullptr);
  EXPECT_NE(st->faces[3], 0);
  uchar none = 0;
  EXPECT_EQ(xFONTgetFontId(xFONTgetFontNumber("No Such Family Here"), none), 0);
  // The installed sans family has its regular face.
  const XFONTlistEntry* dv = xFONTfindFamily("DejaVu Sans");
  ASSERT_NE(dv, nullptr);
  EXPECT_NE(dv->faces[0], 0);
  EXPECT_TRUE(dv->truetype);
}

TEST(FontSizes, StepsResolutionAndExtraLeading) {
  qfnt f = sans(60);
  EXPECT_FALSE(GDIfontIncSize(&f));
  f.size = 59;
  EXPECT_TRUE(GDIfontIncSize(&f));
  EXPECT_EQ(f.size, 60);
  f.size = 1;
  EXPECT_FALSE(GDIfontDecSize(&f));
  f.size = 2;
  EXPECT_TRUE(GDIfontDecSize(&f));
  EXPECT_EQ(f.size, 1);
  qfnt theme{0, 6, 0, kQfntTheme, 0};
  EXPECT_TRUE(GDIfontIncSize(&theme));  // the theme's own size, then a point more
  EXPECT_EQ(theme.size, 11);
  canvas c(4, 4);
  GDIsetDeviceDPI(c.dc, 300, 300);
  const qfnt twelve = sans(12);
  HFONTstruct* big = GDIcreateDcFont(&twelve, 0, c.dc);
  EXPECT_EQ(big->points, 50);
  xFONTdeleteObject(big);
  const qfnt spaced = sans(12, 2);
  const FontInfo i = xFONTgetFontInfo(spaced, 0);
  EXPECT_EQ(GDIfontHeight(&spaced), i.ascent + i.descent + i.leading + 4);
}

TEST(ThemeFonts, NamesAndSpecificationsBothWays) {
  qfnt spec{};
  EXPECT_EQ(GDIsetFontName(&spec, u("ThemeLabel"), 10), 6);
  EXPECT_TRUE(spec.flags & kQfntTheme);
  const int16_t lower = GDIsetFontName(&spec, u("themelabel"), 10);
  EXPECT_FALSE(spec.flags & kQfntTheme);  // the prefix and the names have case
  EXPECT_EQ(lower, xFONTgetFontNumber("themelabel"));
  GDIsetFontName(&spec, u("Theme"), 5);
  EXPECT_EQ(spec.font, xFONTgetFontNumber("Theme"));
  uchar out[255];
  const qfnt push{0, 105, 0, kQfntTheme, 0};
  EXPECT_EQ(GDIgetFontName(&push, out, 255), 15);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 15), "ThemePushButton");
  EXPECT_EQ(GDIgetFontName(&push, out, 8), 8);
  const qfnt seven{0, 7, 0, kQfntTheme, 0};
  EXPECT_EQ(GDIgetFontName(&seven, out, 255), 0);
  qfnt zero{0, 1, 0, kQfntTheme, 0}, ten{10, 1, 0, kQfntTheme, 0};
  gCheckThemeFontSize(&zero);
  gCheckThemeFontSize(&ten);
  EXPECT_EQ(zero.size, xFONTthemeEntry(1)->size);
  EXPECT_EQ(ten.size, 10);
}

TEST(TextEngine, ColumnsClipTheirRunsAndTabsMoveToTheNextColumn) {
  canvas c(300, 20);
  GDItextSpecStruct spec{sans(12), 0, kJstLeft, 0};
  const int16_t tabs[3] = {0, 100, 200};
  const std::vector<run> r = captured(spec, c.dc, "a\tb", tabs, 2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].h, 0);
  EXPECT_EQ(r[1].h, 100);
  EXPECT_EQ(r[1].text, "b");
  qrect clip;
  GDIgetClipRect(c.dc, &clip);
  EXPECT_EQ(clip.right, 299);  // the block's clip is put back at the end
}

TEST(TextEngine, EscapesPlaceAndJustifyTheirRuns) {
  canvas c(300, 20);
  GDItextSpecStruct spec{sans(12), 0, kJstLeft, 0};
  // Text form: 27, 3, "14#" (left about 0x14 = 20 points), then "x".
  const std::string textform = std::string("\x1b\x03") + "14#x";
  std::vector<run> r = captured(spec, c.dc, textform, nullptr, 0, kTextFormEscapes);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].h, 20);
  const std::string raw = std::string("\x1b\x03\x14\x00\x00\x00", 6) + "x";
  r = captured(spec, c.dc, raw);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].h, 20);
  // Centred about 100: a run of width w starts at 100 - w / 2.
  const int32_t w = GDItextWidth(u("wide run"), 8, &spec);
  const std::string centre = std::string("\x1b\x04\x64\x00\x00\x00", 6) + "wide run";
  r = captured(spec, c.dc, centre);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].h, 100 - w / 2);
}

TEST(TextEngine, FitModeCutsARunWithAnEllipsisAndDropsWhatIsPastTheLastColumn) {
  canvas c(300, 20);
  GDItextSpecStruct spec{sans(12), 0, kJstLeft, 0};
  const int16_t tabs[3] = {0, 40, 80};
  GDIdrawTextStruct req(c.dc, 0, 0, u("a long text that does not fit\tsecond column text\tgone"), 52, &spec, tabs, -2,
                        0, nullptr, nullptr);
  gRuns.clear();
  GDIsetOptionClick(collect, true);
  GDIdrawTextJst(&req);
  GDIsetOptionClick(nullptr, false);
  ASSERT_EQ(gRuns.size(), 2u);  // the third column is past the last
  // Drawn for real (from the start again: the request took its end point):
  // each column ends 5 points before the next, and the text after the last
  // column is not drawn at all.
  req.x = req.y = 0;
  GDIdrawTextJst(&req);
  const auto inked = [&](int32_t from, int32_t to) {
    for (int32_t x = from; x <= to; x++)
      for (int32_t y = 0; y < 20; y++)
        if (GDIgetPixel(c.dc, x, y) != 0xFFFFFFu) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 35));
  EXPECT_FALSE(inked(36, 39));
  EXPECT_TRUE(inked(40, 75));
  EXPECT_FALSE(inked(76, 299));
}

TEST(TextEngine, RotationMovesThePenAndBadEscapesEndTheLine) {
  canvas c(300, 60);
  GDItextSpecStruct spec{sans(12), 0, kJstLeft, 0};
  int32_t x = 0, y = 0;
  const std::string text = std::string("\x1b\x0b\xa6\xff", 4) + "rotated";  // -90
  GDIstartText(c.dc, &spec);
  const int32_t ascent = GDIfontPart(c.dc, kFontPartAscent);
  const int32_t line = GDIfontPart(c.dc, kFontPartHeight);
  const int32_t w = GDItextWidth(c.dc, u("rotated"), 7);
  EXPECT_TRUE(GDIdrawTextEng(&spec, c.dc, x, y, u(text.c_str()), static_cast<int16_t>(text.size()), nullptr, nullptr,
                             0, 0, nullptr, nullptr, false, false, nullptr));
  EXPECT_EQ(c.dc->penpos.v, ascent + w);
  EXPECT_EQ(x, line);
  GDIendText(c.dc, &spec);
  int32_t bx = 0, by = 0;
  EXPECT_FALSE(GDIdrawTextEng(&spec, c.dc, bx, by, u("ab\x1b\x14"), 4, nullptr, nullptr, 0, 0, nullptr, nullptr,
                              false, false, nullptr));
  EXPECT_GT(bx, 0);  // what came before stays drawn
  EXPECT_FALSE(GDIdrawTextEng(&spec, c.dc, bx, by, u("\x1b"), 1, nullptr, nullptr, 0, 0, nullptr, nullptr, false,
                              false, nullptr));
}

TEST(TextEngine, EscapeLengths) {
  const int16_t raw[14] = {2, 6, 3, 6, 6, 6, 8, 4, 6, 6, 6, 4, 6, 6};
  for (uchar code = 0; code < 14; code++) {
    const uchar esc[8] = {27, code, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GDIcalcJstEscLen(esc, 8, false), raw[code]) << int(code);
  }
  const uchar twenty[2] = {27, 20};
  EXPECT_EQ(GDIcalcJstEscLen(twenty, 2, false), 2);
  EXPECT_EQ(GDIcalcJstEscLen(u("\x1b\x03" "14#x"), 6, true), 5);
  EXPECT_EQ(GDIcalcJstEscLen(u("\x1b\x0c" "1#2#"), 6, true), 6);
  EXPECT_EQ(GDIcalcJstEscLen(u("plain"), 5, false), 0);
}

TEST(TextBoxes, ANarrowBoxCutsTheTextAndEndsItInAnEllipsis) {
  canvas c(200, 20);
  uchar text[255] = "A text far too long for its box";
  int16_t n = 31;
  qrect box{0, 0, 15, 60};
  const int16_t kept = GDItextBox(c.dc, &box, text, &n, 255, kJstLeft, true);
  EXPECT_LT(kept, 31);
  EXPECT_EQ(n, kept + 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text) + kept, 3), "...");
  EXPECT_LE(box.right - box.left, 61);
  uchar again[255] = "A text far too long for its box";
  int16_t m = 31;
  qrect box2{0, 0, 15, 60};
  const int16_t k2 = GDItextBox(c.dc, &box2, again, &m, static_cast<int16_t>(kept + 1), kJstLeft, false);
  EXPECT_EQ(m, k2 + 1);  // room for one full stop only
}

TEST(TextDrawing, ALineOfStyledTextMatchesItsGoldenPicture) {
  canvas c(220, 40);
  GDItextSpecStruct spec{sans(14), 0, kJstLeft, 0x202020};
  const std::string line = std::string("Plain ") + "\x1b\x02\x01" + "bold " + std::string("\x1b\x01\x00\x00\xC0\x00", 6) +
                           "and blue";
  GDIdrawTextStruct req(c.dc, 6, 10, u(line.c_str()), static_cast<int16_t>(line.size()), &spec, nullptr);
  GDIdrawTextJst(&req);
  // Antialiased glyph edges may differ a little between builds of the
  // rasteriser: 48 levels a channel, on at most 2% of the pixels.
  EXPECT_TRUE(golden::matches(c.dc, "styledtext", golden::tolerance{48, 220 * 40 / 50}));
}

}  // namespace

namespace {

// A map file's list, as the value layer's reader gives it: here the file's
// bytes themselves are the values.
bool bytesasvalues(const uint8_t* data, size_t length, std::vector<int32_t>& values) {
  if (length > 0 && data[0] == 'X') return false;  // not a list
  for (size_t i = 0; i < length; i++) values.push_back(0x400 + data[i]);
  return true;
}

TEST(FontMaps, AMapFileChangesTheBytesItHasLinesFor) {
  const std::string folder = maketempdir("zemra-fontmaps-");
  ASSERT_FALSE(folder.empty());
  std::ofstream(folder + "/DejaVu Sans Mono.ZMP") << std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10);
  std::ofstream(folder + "/Broken.zmp") << "X";
  std::ofstream(folder + "/empty.zmp");
  std::ofstream(folder + "/notes.txt") << "ignored";
  xFONTsetMapParser(bytesasvalues);
  xInitializeFontMaps(folder);
  const uint16_t* map = xFONTgetFontMap(xFONTgetFontNumber("DejaVu Sans Mono"));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map[0], 0x401);
  EXPECT_EQ(map[9], 0x40A);
  EXPECT_EQ(map[10], 10);  // no line for it: the identity
  const uint16_t* broken = xFONTgetFontMap(xFONTgetFontNumber("Broken"));
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken[65], 65);
  EXPECT_EQ(xFONTgetFontMap(xFONTgetFontNumber("notes")), nullptr);
  // Text in the font goes through its map.
  const qfnt spec{12, xFONTgetFontNumber("DejaVu Sans Mono"), 0, 0, 0};
  HFONTstruct* f = GDIcreateFont(&spec, 0);
  const uchar two[2] = {0, 1};
  EXPECT_EQ(GDItextUtf8(f, two, 2), "\xd0\x81\xd0\x82");  // U+0401, U+0402
  xFONTdeleteObject(f);
  xFONTsetFontMap(xFONTgetFontNumber("DejaVu Sans Mono"), nullptr);
  xFONTsetMapParser(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// Escape 10 names a bitmap by the number it was registered under, never by
// an address in the text: an unknown number draws nothing.
TEST(TextEngine, BitmapEscapesNameRegisteredBitmapsOnly) {
  canvas c(80, 40);
  HBITMAP red = GDIcreateBitmap(16, 16, 32);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) GDIsetPixelColour(*red, x, y, 0x0000FF);
  const int32_t id = GDIregisterTextBitmap(red);
  EXPECT_NE(id, 0);
  EXPECT_EQ(GDIregisterTextBitmap(nullptr), 0);
  GDItextSpecStruct spec{sans(12), 0, kJstLeft, 0};
  const auto draw = [&](int32_t number, int32_t x) {
    uchar esc[6] = {27, 10, static_cast<uchar>(number), static_cast<uchar>(number >> 8),
                    static_cast<uchar>(number >> 16), static_cast<uchar>(number >> 24)};
    GDIdrawTextStruct req(c.dc, x, 4, esc, 6, &spec, nullptr);
    GDIdrawTextJst(&req);
    return req.x;
  };
  EXPECT_EQ(draw(id, 0), 32);  // a 32-pixel cell and a pixel
  bool drawn = false;
  for (int32_t y = 0; y < 40; y++)
    for (int32_t x = 0; x < 32; x++) drawn = drawn || GDIgetPixel(c.dc, x, y) == 0x0000FFu;
  EXPECT_TRUE(drawn);
  GDIunregisterTextBitmap(id);
  draw(id, 40);
  for (int32_t y = 0; y < 40; y++)
    for (int32_t x = 40; x < 80; x++) ASSERT_EQ(GDIgetPixel(c.dc, x, y), 0xFFFFFFu) << x << "," << y;
  GDIdeleteBitmap(red);
}

}  // namespace

namespace {

// A new context makes its initial font only when first asked for it, and
// then answers as the initial font does: its metrics, and whether it is
// TrueType, are the initial font's whatever is asked first.
TEST(Fonts, ANewContextAnswersForItsInitialFont) {
  const qfnt initial = xFONTinitialSpec();
  const FontInfo expected = xFONTgetFontInfo(initial, 0);
  for (int asked = 0; asked < 2; ++asked) {
    SCOPED_TRACE(asked == 0 ? "metrics first" : "TrueType first");
    HDCstruct* dc = nullptr;
    GDIcreateScreenDC(&dc);
    ASSERT_NE(dc, nullptr);
    if (asked == 1) {
      EXPECT_EQ(GDIfontIsTrueType(dc, 0), GDIfontIsTrueType(&initial, 0));
    }
    const FontInfo info = xFONTgetFontInfo(dc);
    EXPECT_EQ(info.ascent, expected.ascent);
    EXPECT_EQ(info.descent, expected.descent);
    EXPECT_EQ(info.widMax, expected.widMax);
    EXPECT_EQ(info.leading, expected.leading);
    EXPECT_EQ(GDIfontIsTrueType(dc, 0), GDIfontIsTrueType(&initial, 0));
    GDIdeleteScreenDC(dc);
  }
}

}  // namespace
