// The drawing device: objects drawn into a context at its own resolution
// (pens, shapes, fills and clips at 300 dots an inch), texts placed by
// their justification, tiled pictures, and objects drawn with no context
// or a freed one.

#include "print/prihdc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "print/prijob.h"
#include "print/pritextdev.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int32_t kInch = 25400;

// A white bitmap drawn into through a context of a resolution.
struct canvas {
  HBITMAP bm;
  HDCstruct* dc = nullptr;
  canvas(int32_t w, int32_t h, int32_t dpi) : bm(GDIcreateBitmap(w, h, 32)) {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    GDIsetDeviceDPI(dc, dpi, dpi);
    const qrect all{0, 0, h - 1, w - 1};
    GDIsetTextColor(dc, kWhite);
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
  }
  ~canvas() {
    if (!GDIisValidDC(dc)) return;
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  }
  uint32_t at(int32_t x, int32_t y) { return GDIgetPixel(dc, x, y); }
  // Columns of row y that are not white.
  std::vector<int32_t> inked(int32_t y, int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t x = from; x <= to; ++x)
      if (at(x, y) != kWhite) out.push_back(x);
    return out;
  }
};

PRIobjectStruct shape(int32_t kind, const qprirect& r) {
  PRIobjectStruct o;
  o.kind = kind;
  o.pos = qpripos(kPosPrintable, qpripage{1, 1}, r);
  o.fillpattern = 15;  // no fill
  o.border.penpattern = 15;  // no frame
  return o;
}

qprirect wide() { return qprirect(0, 0, 10 * kInch, 10 * kInch); }

// A pen's width: points (0 still one unit wide; one point is 353 units,
// 4 dots at 300 dpi) or print units when the border says so.
TEST(DrawingDevice, PensAreAtLeastOneDeviceUnitWide) {
  canvas c(8, 8, 300);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  const struct {
    int32_t width;
    uchar units;
    int32_t dots;
  } cases[] = {{0, 0, 1}, {1, 0, 4}, {2, 0, 8}, {847, 1, 10}, {10, 1, 1}};
  for (const auto& k : cases) {
    PRIobjectStruct o;
    o.border.penwidth = k.width;
    o.border.units = k.units;
    EXPECT_EQ(device.initPenSize(&o).width, k.dots) << k.width << (k.units ? " units" : " points");
  }
}

// Pixels back to print units by each direction's own resolution: a pixel
// starts one unit past its edge, a rectangle keeps its sizes, and going
// there and back lands on the same pixels.
TEST(DrawingDevice, PixelsConvertBackByEachDirectionsResolution) {
  canvas c(8, 8, 300);
  GDIsetDeviceDPI(c.dc, 300, 150);
  EXPECT_EQ(PRIconvFromDC(c.dc, 0, false), 1);
  EXPECT_EQ(PRIconvFromDC(c.dc, 300, false), kInch + 1);
  EXPECT_EQ(PRIconvFromDC(c.dc, 150, true), kInch + 1);
  EXPECT_EQ(PRIconvFromDC(c.dc, 1, false), 85 + 1) << "25400 / 300 rounded";

  const qrect px{30, 60, 179, 359};  // top, left, bottom, right
  qprirect units;
  PRIconvRectFromDC(c.dc, px, units);
  EXPECT_EQ(units.left, PRIconvFromDC(c.dc, 60, false));
  EXPECT_EQ(units.top, PRIconvFromDC(c.dc, 30, true));
  EXPECT_EQ(units.right - units.left, kInch) << "300 pixels across";
  EXPECT_EQ(units.bottom - units.top, kInch) << "150 pixels down";
  const qrect back = PRIconvRectToDC(c.dc, units);
  EXPECT_EQ(back.left, px.left);
  EXPECT_EQ(back.top, px.top);
  EXPECT_EQ(back.right, px.right);
  EXPECT_EQ(back.bottom, px.bottom);

  // A context without a resolution counts in points, as the screen does.
  canvas none(8, 8, 0);
  qprirect screen;
  PRIconvRectFromScreen(px, screen);
  PRIconvRectFromDC(none.dc, px, units);
  EXPECT_EQ(units.left, screen.left);
  EXPECT_EQ(units.bottom, screen.bottom);
}

// A filled rectangle of one inch at 300 dpi covers 300 dots, its frame in
// the pen's colour; the clip given with the object cuts it; a line from
// bottom right to top left reaches both its converted ends.
TEST(DrawingDevice, ShapesAndLinesLandOnTheContextsDots) {
  canvas c(400, 400, 300);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  PRIobjectStruct r = shape(kPriRect, qprirect(kInch / 3, kInch / 3, kInch / 3 + kInch - 1, kInch / 3 + kInch - 1));
  r.fillpattern = 0;  // the fill's foreground
  r.fillfore = 0x0000FF;
  qprirect clip = wide();
  ASSERT_EQ(device.drawObject(&r, &clip), 0u);
  EXPECT_EQ(c.inked(200, 0, 399), [] {
    std::vector<int32_t> v;
    for (int32_t x = 100; x < 400; ++x) v.push_back(x);
    return v;
  }());
  EXPECT_EQ(c.at(200, 200), 0x0000FFu);
  EXPECT_EQ(c.at(99, 200), kWhite);

  // A frame of one point (4 dots) in its pen colour, clipped to its left half.
  canvas f(400, 400, 300);
  device.mHdc = f.dc;
  r.fillpattern = 15;
  r.border.penpattern = 0;
  r.border.penwidth = 1;
  r.border.pencolour = 0x00FF00;
  clip = qprirect(0, 0, kInch / 3 + kInch / 2, 10 * kInch);
  ASSERT_EQ(device.drawObject(&r, &clip), 0u);
  EXPECT_EQ(f.inked(200, 0, 399), (std::vector<int32_t>{100, 101, 102, 103}));
  EXPECT_EQ(f.at(101, 200), 0x00FF00u);
  EXPECT_EQ(f.inked(101, 0, 399).size(), 150u) << "the top edge up to the clip only";

  canvas l(400, 400, 300);
  device.mHdc = l.dc;
  PRIobjectStruct line = shape(kPriLine, qprirect(kInch, kInch, kInch / 10, kInch / 10));
  line.border.penpattern = 0;
  clip = wide();
  ASSERT_EQ(device.drawObject(&line, &clip), 0u);
  EXPECT_EQ(l.at(30, 30), kBlack);
  EXPECT_EQ(l.at(299, 299), kBlack);
  EXPECT_EQ(l.at(150, 150), kBlack);
  EXPECT_EQ(l.at(150, 100), kWhite);
}

// A text is drawn inside its rectangle: from its left, or ending at its
// right when right-justified; one whose width comes from its content is
// drawn from its left, unclipped. No value, no text and nothing drawn.
TEST(DrawingDevice, TextsArePlacedByTheirJustification) {
  fldval v;
  const char* text = "MMMM";
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text), 4, 0);
  const qprirect box(0, 0, 4 * kInch - 1, kInch / 2);  // 288 by 36 dots at 72 dpi
  struct seen {
    int32_t first, last;
  };
  auto draw = [&](uchar just, uchar flags1, const qprirect& clip) {
    canvas c(400, 60, 72);
    PRIoutputHDC device;
    device.mHdc = c.dc;
    PRIobjectStruct o = shape(kPriText, box);
    o.value = &v;
    o.spec.just = just;
    o.spec.font.size = 24;
    o.flags1 = flags1;
    qprirect cl = clip;
    EXPECT_EQ(device.drawObject(&o, &cl), 0u);
    int32_t first = 400, last = -1;
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x : c.inked(y, 0, 399)) first = std::min(first, x), last = std::max(last, x);
    return seen{first, last};
  };
  const seen left = draw(0, 0, wide());
  ASSERT_LE(left.first, left.last) << "the text drew";
  EXPECT_LT(left.first, 10);
  const seen right = draw(1, 0, wide());
  EXPECT_GT(right.first, 100);
  EXPECT_LE(right.last, 287);
  EXPECT_GT(right.last, 270);
  // Width from content: drawn from the left whatever the justification.
  const seen content = draw(1, PRIobjectStruct::k1WidthFromContent, wide());
  EXPECT_EQ(content.first, left.first);
  EXPECT_EQ(content.last, left.last);

  canvas c(40, 40, 72);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  PRIobjectStruct none = shape(kPriText, box);
  qprirect clip = wide();
  EXPECT_EQ(device.drawObject(&none, &clip), 0u);
  PRIobjectStruct pict = shape(kPriPicture, box);
  fldval empty;
  const uchar none0 = 0;
  empty.setbinary(kBinary, &none0, 0, 0);
  pict.value = &empty;
  EXPECT_EQ(device.drawObject(&pict, &clip), 0u);
  EXPECT_TRUE(c.inked(10, 0, 39).empty());
}

// The icons of a test: one icon number the program has, drawn as a filled
// square of the rectangle it is given; any other number it has not.
struct squareicon : GDIpictureDrawer {
  static constexpr int32_t kIcon = 1712;
  bool drawIcon(HDCstruct* dc, int32_t id, qrect& rect, bool fit, bool draw) override {
    (void)fit;
    if (id != kIcon) return false;
    if (draw) {
      GDIsetTextColor(dc, 0x0000C0);
      GDIfillRect(dc, &rect, GDIgetStockBrush(0));
    }
    drawn.push_back(rect);
    return true;
  }
  void drawPicture(HDCstruct*, int32_t, qrect&, int32_t, int32_t, bool, bool, tqappfile*, uchar*) override {}
  std::vector<qrect> drawn;
};

// A printed line that starts with an icon escape shows the icon at its
// start, as high as the text, and the text at the position escape after
// it (32 points); the escapes print nothing. An icon the program does not
// have draws nothing, the text still at its place.
TEST(DrawingDevice, ALinesIconEscapeDrawsTheIconAtItsStart) {
  squareicon icons;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  const qprirect box(0, 0, 4 * kInch - 1, kInch / 2);
  auto draw = [&](const std::string& text, canvas& c) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    PRIoutputHDC device;
    device.mHdc = c.dc;
    PRIobjectStruct o = shape(kPriText, box);
    o.value = &v;
    o.spec.font.size = 24;
    qprirect clip = wide();
    EXPECT_EQ(device.drawObject(&o, &clip), 0u);
  };
  const std::string icon = "\x1b\x09" "000006B0#", place = "\x1b\x03" "00000020#";
  canvas plain(300, 40, 72), withicon(300, 40, 72), unknown(300, 40, 72);
  draw("MMMM", plain);
  draw(icon + place + "MMMM", withicon);
  ASSERT_EQ(icons.drawn.size(), 1u);
  const qrect at = icons.drawn[0];
  EXPECT_EQ(at.left, 0) << "at the line's start";
  EXPECT_EQ(at.top, 0);
  EXPECT_EQ(at.right - at.left, at.bottom - at.top) << "square";
  int32_t inkTop = 40, inkBottom = -1;
  for (int32_t y = 0; y < 40; ++y)
    if (!plain.inked(y, 0, 299).empty()) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
  EXPECT_LE(at.top, inkTop) << "as high as the text";
  EXPECT_GE(at.bottom, inkBottom);
  EXPECT_EQ(withicon.at(at.left + 2, at.top + 2), 0x0000C0u);
  // The text moves to its place past the icon and keeps its width: no
  // escape printed.
  const auto firstInk = [](canvas& c, int32_t from) {
    for (int32_t x = from; x < 300; ++x)
      for (int32_t y = 0; y < 40; ++y)
        if (c.at(x, y) != kWhite) return x;
    return -1;
  };
  const int32_t textAt = firstInk(plain, 0), movedAt = firstInk(withicon, at.right + 1);
  ASSERT_GE(textAt, 0);
  EXPECT_GT(movedAt, at.right) << "the text after the icon";
  const int32_t shift = movedAt - textAt;
  EXPECT_EQ(shift, 32) << "32 points at 72 dots an inch";
  // The same text, in its own colour, only moved.
  int32_t same = 0, differ = 0;
  for (int32_t y = inkTop; y <= inkBottom; ++y)
    for (int32_t x : plain.inked(y, 0, 299 - shift)) (withicon.at(x + shift, y) == plain.at(x, y) ? same : differ)++;
  EXPECT_GT(same, 20);
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(golden::matches(withicon.dc, "print_line_icon", golden::tolerance{8, 40}));
  // An icon the program lacks: the text at its place all the same.
  draw("\x1b\x09" "00000063#" + place + "MMMM", unknown);
  EXPECT_EQ(firstInk(unknown, 0), textAt + 32);
  GDIsetPictureDrawer(before);
}

// A picture of 36 by 36 pixels at no given resolution, kept at its size in
// a rectangle of one inch: four tiles, two rows of two, and nothing
// outside the rectangle.
TEST(DrawingDevice, APictureKeptAtItsSizeIsTiledWithinItsRectangle) {
  canvas art(36, 36, 72);
  const qrect corner{0, 0, 3, 3};
  GDIsetTextColor(art.dc, kBlack);
  GDIfillRect(art.dc, &corner, GDIgetStockBrush(0));
  art.dc->syncBitmap();
  std::vector<uint8_t> picture;
  ASSERT_TRUE(GDIbitmapToColorShared(art.bm, picture, true, GDIgetMacColorTable(8)));
  fldval v;
  v.setbinary(kPicture, picture.data(), static_cast<int32_t>(picture.size()), 0);

  canvas c(120, 120, 72);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  PRIobjectStruct o = shape(kPriPicture, qprirect(0, 0, kInch - 1, kInch - 1));
  o.value = &v;
  o.flags3 = PRIobjectStruct::k3KeepSize;
  qprirect clip = wide();
  ASSERT_EQ(device.drawObject(&o, &clip), 0u);
  for (int32_t y : {1, 37})
    EXPECT_EQ(c.inked(y, 0, 119), (std::vector<int32_t>{0, 1, 2, 3, 36, 37, 38, 39})) << "row " << y;
  EXPECT_TRUE(c.inked(73, 0, 119).empty()) << "no third row below the rectangle";
}

// A picture scaled into a rectangle of another shape keeps its
// proportions from the rectangle's top left; with a plain border it is
// drawn inside the border's frame.
TEST(DrawingDevice, ScaledPicturesKeepTheirProportionsInsideTheirBorder) {
  canvas art(10, 10, 72);
  GDIsetTextColor(art.dc, kBlack);
  const qrect all{0, 0, 9, 9};
  GDIfillRect(art.dc, &all, GDIgetStockBrush(0));
  art.dc->syncBitmap();
  std::vector<uint8_t> picture;
  ASSERT_TRUE(GDIbitmapToColorShared(art.bm, picture, true, GDIgetMacColorTable(8)));
  fldval v;
  v.setbinary(kPicture, picture.data(), static_cast<int32_t>(picture.size()), 0);

  // 72 by 36 dots: the square picture fits as 36 by 36 at the left.
  const qprirect box(0, 0, kInch - 1, kInch / 2 - 1);
  canvas c(100, 60, 72);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  PRIobjectStruct o = shape(kPriPicture, box);
  o.value = &v;
  o.flags3 = PRIobjectStruct::k3Scale;
  qprirect clip = wide();
  ASSERT_EQ(device.drawObject(&o, &clip), 0u);
  EXPECT_EQ(c.inked(10, 0, 99).size(), 36u);
  EXPECT_EQ(c.at(35, 35), kBlack);
  EXPECT_EQ(c.at(36, 10), kWhite);

  // Unscaled it fills the rectangle; a plain frame of one dot (a pen of
  // print units) in green stands around it, the picture inside.
  canvas f(100, 60, 72);
  device.mHdc = f.dc;
  o.flags3 = 0;
  o.border.style = 1;
  o.border.penpattern = 0;
  o.border.units = 1;
  o.border.penwidth = 1;
  o.border.pencolour = 0x00FF00;
  ASSERT_EQ(device.drawObject(&o, &clip), 0u);
  EXPECT_EQ(f.at(0, 10), 0x00FF00u);
  EXPECT_EQ(f.at(71, 10), 0x00FF00u);
  EXPECT_EQ(f.at(70, 10), kBlack) << "the picture within the frame";
  EXPECT_EQ(f.at(72, 10), kWhite);
}

// An external object is drawn by the job's callback, handed the context.
TEST(DrawingDevice, ExternalObjectsAreTheJobsCallbacks) {
  struct callback final : PRIprocClass {
    int32_t PriProc(PRIjobStruct*, uint32_t message, uintptr_t wparam, void* lparam) override {
      if (message == kPriMsgDrawExternal) {
        context = wparam;
        object = lparam;
        return 7;
      }
      return 0;
    }
    uintptr_t context = 0;
    void* object = nullptr;
  } owner;
  PRIopen();
  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = kDevBase;
  PRIparmStruct parms;
  parms.owner = &owner;
  parms.dest = &d;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  canvas c(10, 10, 72);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  device.mJob = parms.job;
  PRIobjectStruct o = shape(kPriExternal, qprirect(0, 0, kInch, kInch));
  qprirect clip = wide();
  EXPECT_EQ(device.drawObject(&o, &clip), 7u);
  EXPECT_EQ(owner.context, reinterpret_cast<uintptr_t>(c.dc));
  EXPECT_EQ(owner.object, &o);
  device.mJob = nullptr;
  PRIkillJob(parms.job);
  PRIclose();
}

// With no context, or one freed since it was given, nothing is drawn and
// the object is no error.
TEST(DrawingDevice, NoContextOrAFreedOneDrawsNothing) {
  PRIoutputHDC device;
  PRIobjectStruct r = shape(kPriRect, qprirect(0, 0, kInch, kInch));
  r.fillpattern = 0;
  qprirect clip = wide();
  EXPECT_EQ(device.drawObject(&r, &clip), 0u);
  HDCstruct* gone = nullptr;
  GDIcreateScreenDC(&gone);
  GDIdeleteScreenDC(gone);
  device.mHdc = gone;
  EXPECT_EQ(device.drawObject(&r, &clip), 0u);
}

}  // namespace

namespace {

// A text's position escapes place what follows them: from the place (3),
// centred on it (4) or ending at it (5), in points from the text's left,
// at the context's resolution; the escapes print nothing.
TEST(DrawingDevice, PositionEscapesPlaceTheTextsRuns) {
  const auto esc = [](char code, int points) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", points);
    return std::string("\x1b") + code + hex + "#";
  };
  std::vector<PRIplacedRun> runs;
  EXPECT_FALSE(PRIpositionRuns("plain", runs));
  EXPECT_TRUE(runs.empty());
  ASSERT_TRUE(PRIpositionRuns("a" + esc('\x03', 100) + "MM" + esc('\x05', 200) + "MM", runs));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_EQ(runs[1].code, 3);
  EXPECT_EQ(runs[1].points, 100);
  EXPECT_EQ(runs[2].code, 5);
  EXPECT_EQ(runs[2].points, 200);
  // Drawn at 144 dots an inch: "MM" from 200 dots, the other "MM" ending
  // at 400.
  const std::string text = esc('\x03', 100) + "MM" + esc('\x05', 200) + "MM";
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  canvas c(600, 60, 144);
  PRIoutputHDC device;
  device.mHdc = c.dc;
  PRIobjectStruct o = shape(kPriText, qprirect(0, 0, 8 * kInch - 1, kInch / 3));
  o.value = &v;
  o.spec.font.size = 12;
  qprirect clip = wide();
  ASSERT_EQ(device.drawObject(&o, &clip), 0u);
  int32_t first = 600, last = -1;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x : c.inked(y, 0, 599)) first = std::min(first, x), last = std::max(last, x);
  EXPECT_GE(first, 200);
  EXPECT_LT(first, 206);
  EXPECT_LE(last, 400);
  EXPECT_GT(last, 390);
  EXPECT_TRUE(c.inked(30, 0, 190).empty()) << "nothing before the first place";
}

}  // namespace
