// Background objects drawn and asked: the painters (frames over the colour
// behind them, fills inside wide pens, raised and sunken lines, pictures
// scaled and tiled) against a golden picture and exact pixels; the colour
// behind an object; user info; and the attributes of pictures, fonts, line
// and border styles, styles and component names through notation.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/tqbobj.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/convrecords.h"
#include "library/tests/libfixture.h"
#include "library/tests/listcells.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/pixmap.h"
#include "platform/pngglue.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "platform/tests/golden.h"

namespace {

using libtest::nm;

// Texts are converted between character sets, and calculations
// tokenised, from the first test on, whichever test of the binary runs
// first.
class charsets : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
};
[[maybe_unused]] ::testing::Environment* const gCharsets = ::testing::AddGlobalTestEnvironment(new charsets);

// A picture of w x h pixels, the left half red and the right half blue,
// as the PNG bytes a picture object keeps.
std::string twotone(int32_t w, int32_t h) {
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) GDIsetPixelColour(*pm, x, y, x < w / 2 ? 0xFF0000 : 0x0000FF);
  struct sink : pngsink {
    bool append(const uint8_t* bytes, size_t count) override {
      out.append(reinterpret_cast<const char*>(bytes), count);
      return true;
    }
    std::string out;
  } s;
  EXPECT_TRUE(gHPIXMAPToPng(pm, w, h, s, true));
  GDIdeleteHPIXMAP(pm);
  return s.out;
}

class BackgroundPainting : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 160, kHeight = 100;
  void SetUp() override {
    GDI_init();
    page = GDIcreateBitmap(kWidth, kHeight, 32);
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
    whiten();
  }
  // Paints the whole page white.
  void whiten() {
    const qrect all{0, 0, kHeight - 1, kWidth - 1};
    HBRUSHstruct* white = GDIcreateBrush(0);
    GDIsetForeColor(dc, 0xFFFFFF);
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, white);
    GDIdeleteObject(white);
  }
  void TearDown() override {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
  }
  uint32_t at(int32_t x, int32_t y) { return GDIgetPixel(dc, x, y) & 0xFFFFFF; }
  HBITMAP page = nullptr;
  HDCstruct* dc = nullptr;
};

WNDborderPen pen(int32_t width, uint32_t colour) {
  WNDborderPen p;
  p.width = width;
  p.colour = colour;
  return p;
}

TEST_F(BackgroundPainting, ShapesFillInsideTheirPensAndLinesAndPicturesDraw) {
  constexpr uint32_t kGreen = 0x00FF00, kBlack = 0x000000, kNavy = 0x000080;
  // A rectangle under a 3-pixel pen is filled inside the frame; so are a
  // rounded rectangle and an oval, 2 pixels in.
  tqbobj::paintRect(dc, qrect{4, 4, 33, 43}, pen(3, kBlack), kGreen, kGreen, tqbobj::kSolidBack, 0xFFFFFF);
  EXPECT_EQ(at(4, 4), kBlack);
  EXPECT_EQ(at(6, 20), kBlack) << "the pen's third pixel";
  EXPECT_EQ(at(7, 20), kGreen) << "the fill starts inside the pen";
  tqbobj::paintRndRect(dc, qrect{4, 50, 33, 89}, pen(3, kBlack), kGreen, kGreen, tqbobj::kSolidBack, 0xFFFFFF);
  tqbobj::paintOval(dc, qrect{4, 96, 33, 135}, pen(3, kBlack), kGreen, kGreen, tqbobj::kSolidBack, 0xFFFFFF);
  EXPECT_EQ(at(115, 18), kGreen);
  // Without a pen a rectangle fills to its edge; pattern 15 fills nothing.
  tqbobj::paintRect(dc, qrect{4, 140, 13, 155}, pen(0, kBlack), kGreen, kGreen, tqbobj::kSolidBack, 0xFFFFFF);
  EXPECT_EQ(at(140, 4), kGreen);
  tqbobj::paintRect(dc, qrect{20, 140, 29, 155}, pen(1, kBlack), kGreen, kGreen, tqbobj::kNoFill, 0xFFFFFF);
  EXPECT_EQ(at(145, 24), 0xFFFFFFu);

  // A raised line: the line in its colour, a lighter one a pixel down and
  // right; a sunken line of no colour set: the two system colours, the
  // lighter a pixel up and left.
  WNDborderStruct raised(tqbobj::kLineRaised, pen(1, kNavy));
  tqbobj::paintLine(dc, qrect{44, 4, 44, 70}, raised);
  EXPECT_EQ(at(30, 44), kNavy);
  EXPECT_EQ(at(30, 45), tqbobj::lighterLineColour(kNavy));
  WNDborderStruct sunken(tqbobj::kLineSunken, pen(1, 0x80000031));
  tqbobj::paintLine(dc, qrect{52, 4, 52, 70}, sunken);
  EXPECT_EQ(at(30, 52), GDIresolveColor(0x80000034) & 0xFFFFFF);
  EXPECT_EQ(at(30, 51), GDIresolveColor(0x80000035) & 0xFFFFFF);

  // A picture scaled into its rectangle, and one tiled: whole tiles from
  // the top-left corner, the last ones clipped.
  tqbobj scaled;
  scaled.kind = tqbobj::kPicture;
  scaled.rect = qrect{60, 80, 79, 119};
  scaled.setpicture(twotone(4, 4));
  scaled.paint(dc);
  EXPECT_EQ(at(81, 70), 0xFF0000u);
  EXPECT_EQ(at(118, 70), 0x0000FFu);
  EXPECT_FALSE(scaled.hascachedpicture()) << "no cache asked for";
  tqbobj tiled;
  tiled.kind = tqbobj::kPicture;
  tiled.moreflags |= tqbobj::kMoreTiled;
  tiled.rect = qrect{60, 124, 69, 133};
  tiled.setpicture(twotone(4, 4));
  tiled.paint(dc);
  EXPECT_TRUE(tiled.hascachedpicture()) << "tiling keeps its pixmap";
  for (int32_t x : {124, 128, 132}) EXPECT_EQ(at(x, 62), 0xFF0000u) << x;
  for (int32_t x : {126, 130}) EXPECT_EQ(at(x, 62), 0x0000FFu) << x;
  EXPECT_EQ(at(134, 62), 0xFFFFFFu) << "the last tile is clipped";
  EXPECT_EQ(at(124, 70), 0xFFFFFFu);
  tiled.setpicture(twotone(2, 2));
  EXPECT_FALSE(tiled.hascachedpicture()) << "a new picture drops the pixmap";
  EXPECT_TRUE(golden::matches(dc, "bobj_painters", golden::tolerance{8, 40}));
}

// Stored pictures: a colour picture (scaled and tiled) is decoded and
// drawn; what gives no pixmap is drawn as the drawing layer draws its data:
// a classic picture as the framed box that stands for it, a broken picture
// not at all.
TEST_F(BackgroundPainting, StoredPicturesDrawAsTheDrawingLayerDrawsThem) {
  HPIXMAP pm = GDIcreateHPIXMAP(4, 4, 32);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) GDIsetPixelColour(*pm, x, y, x < 2 ? 0xFF0000 : 0x0000FF);
  std::vector<uint8_t> colour;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, colour, false, GDIscreenPalette()));
  GDIdeleteHPIXMAP(pm);
  ASSERT_EQ(colour[1], kPictKindColour);
  uint8_t classic[14] = {0, 14, 0, 0, 0, 0, 0, 30, 0, 60, 0x00, 0x11, 0x02, 0xFF};
  std::vector<uint8_t> boxed;
  ASSERT_TRUE(GDIconvToZemraPict(classic, 14, boxed));
  std::vector<uint8_t> broken = colour;
  broken.resize(kPictBody + 2);  // its colour table and rows cut off
  const auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  struct row {
    const char* what;
    std::string picture;
    bool tiled;
    qrect rect;
    int32_t x, y;
    uint32_t expected;
  } rows[] = {
      {"colour, scaled", bytes(colour), false, qrect{10, 10, 29, 49}, 12, 20, 0xFF0000},
      {"colour, scaled, right half", bytes(colour), false, qrect{10, 10, 29, 49}, 47, 20, 0x0000FF},
      {"colour, tiled", bytes(colour), true, qrect{10, 60, 19, 69}, 65, 12, 0xFF0000},
      {"colour, tiled, second tile's right", bytes(colour), true, qrect{10, 60, 19, 69}, 66, 12, 0x0000FF},
      {"classic: its box's frame", bytes(boxed), false, qrect{40, 10, 69, 79}, 10, 40, 0x000000},
      {"broken: nothing", bytes(broken), false, qrect{40, 90, 69, 149}, 100, 50, 0xFFFFFF},
  };
  for (const row& r : rows) {
    tqbobj o;
    o.kind = tqbobj::kPicture;
    o.rect = r.rect;
    if (r.tiled) o.moreflags |= tqbobj::kMoreTiled;
    o.setpicture(r.picture);
    o.paint(dc);
    EXPECT_EQ(at(r.x, r.y), r.expected) << r.what;
  }
}

// In design, with the class editor showing numbers, objects show their
// numbers in place of their texts: boxed on the window colour, a
// right-justified box ending at the object's right side; plain along the
// top in the text colour; none for an object of a superclass. Selected
// fields show four corner squares, framed over white when locked.
TEST_F(BackgroundPainting, DesignedObjectsShowTheirNumbersAndSelectedFieldsTheirKnobs) {
  tqwfld owner(400);
  owner.setdesignlook(tqfld::kLookShowNumber | tqfld::kLookBoxed, true);
  const auto object = [&](const qrect& r, int16_t number, int32_t justification, uint32_t colour) {
    auto o = std::make_unique<tqbobj>();
    o->kind = tqbobj::kText;
    o->flags |= tqbobj::kFlagDesign;
    o->owner = &owner;
    o->rect = r;
    o->recordnumber = number;
    o->backcolour = o->forecolour = 0xFFFFFF;
    o->data = "Hidden text";
    o->text.justification = justification;
    o->text.colour = colour;
    return o;
  };
  const uint32_t window = GDIresolveColor(0x80000005) & 0xFFFFFF;
  auto right = object(qrect{4, 4, 27, 100}, 12, kJstRight, 0x0000FF);
  right->paint(dc);
  EXPECT_EQ(at(100, 15), 0x000000u) << "the box ends at the right side";
  EXPECT_EQ(at(99, 15), window) << "inside the box, the window colour";
  EXPECT_EQ(at(101, 15), 0xFFFFFFu);
  auto centred = object(qrect{32, 4, 55, 100}, 7, kJstCentre, 0x0000FF);
  centred->paint(dc);
  auto inherited = object(qrect{60, 4, 83, 60}, 9, kJstCentre, 0x0000FF);
  inherited->inheritance = 3;
  inherited->paint(dc);
  for (int32_t x = 6; x < 59; ++x) ASSERT_NE(at(x, 72), 0x000000u) << "no box for an inherited object, at " << x;
  // Without the box: the number along the top in the object's colour.
  owner.setdesignlook(tqfld::kLookBoxed, false);
  auto plain = object(qrect{60, 108, 83, 155}, 5, kJstLeft, 0xFF0000);
  plain->paint(dc);
  bool red = false;  // a pixel of the text in nearly full red (the glyphs are smoothed)
  for (int32_t y = 60; y < 72 && !red; ++y)
    for (int32_t x = 108; x < 130 && !red; ++x) {
      const uint32_t v = at(x, y);
      red = (v >> 16) == 0xFF && ((v >> 8) & 0xFF) < 0x40 && (v & 0xFF) < 0x40;
    }
  EXPECT_TRUE(red) << "the number in the text colour";
  // A field with no-number set paints nothing and answers its boxed flag.
  owner.setdesignlook(tqfld::kLookNoNumber, true);
  EXPECT_FALSE(owner.showsnumbers());
  qrect somewhere{0, 0, 10, 10};
  EXPECT_EQ(owner.paintNumber(dc, &somewhere, nullptr, 1), 1);

  const uint32_t knob = GDIresolveColor(0x80000034) & 0xFFFFFF;
  tqfld::drawKnobSquares(dc, qrect{4, 108, 27, 131}, false);
  EXPECT_EQ(at(108, 4), knob);
  EXPECT_EQ(at(112, 8), knob) << "squares of 4 pixels from the corner";
  EXPECT_EQ(at(131, 27), knob);
  EXPECT_EQ(at(113, 9), 0xFFFFFFu);
  tqfld::drawKnobSquares(dc, qrect{32, 108, 55, 131}, true);
  EXPECT_EQ(at(108, 32), knob) << "a locked square is framed";
  EXPECT_EQ(at(110, 34), 0xFFFFFFu) << "and white inside";
  EXPECT_EQ(at(131, 55), knob);
  EXPECT_TRUE(golden::matches(dc, "bobj_design_numbers", golden::tolerance{8, 60}));
}

// A label's one line stands against its left or right edge, or centred on
// left + (width + 1) / 2; in the class editor a pixel in from the edge it
// stands against. A hidden label is painted only in the class editor.
TEST_F(BackgroundPainting, ALabelStandsWhereItsJustificationPutsIt) {
  constexpr int32_t kLeft = 20, kRight = 119, kTop = 10, kBottom = 30;
  constexpr int32_t kCentre = kLeft + (kRight - kLeft + 1 + 1) / 2;
  // The columns the label inks: the first and the last.
  const auto ink = [&](int32_t justification, bool design, bool hidden) {
    whiten();
    tqbobj o;
    o.kind = tqbobj::kLabel;
    o.pattern = tqbobj::kNoFill;
    o.rect = qrect{kTop, kLeft, kBottom, kRight};
    o.data = "HHHH";
    o.text.colour = 0x000000;
    o.text.justification = justification;
    if (design) o.flags |= tqbobj::kFlagDesign;
    if (hidden) o.moreflags |= tqbobj::kMoreHidden;
    o.paint(dc);
    // The design frame lies on the rectangle's edge; the text inside it.
    int32_t first = -1, last = -1;
    for (int32_t x = kLeft + 1; x < kRight; ++x)
      for (int32_t y = kTop + 1; y < kBottom; ++y)
        if (const uint32_t c = at(x, y); (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && (c >> 16) < 0x80) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return std::pair<int32_t, int32_t>{first, last};
  };
  const auto [left, leftEnd] = ink(0, false, false);
  ASSERT_GE(left, kLeft);
  EXPECT_EQ(ink(0, true, false).first, left + 1) << "a pixel in from the left edge in design";
  const int32_t right = ink(1, false, false).second;
  ASSERT_GT(right, leftEnd) << "right-justified text stands further right";
  EXPECT_EQ(ink(1, true, false).second, right - 1) << "a pixel in from the right edge in design";
  const auto [from, to] = ink(2, false, false);
  EXPECT_NEAR((from + to) / 2.0, kCentre, 1.5) << "centred on left + (width + 1) / 2";
  EXPECT_EQ(ink(2, true, false), std::make_pair(from, to)) << "design moves only an edge-justified text";
  EXPECT_EQ(ink(0, false, true).first, -1) << "hidden at run time: not painted";
  EXPECT_EQ(ink(0, true, true).first, left + 1) << "hidden in the class editor: painted";
}

TEST(BackgroundObjects, TheLighterColourOfARaisedLineDoublesTwice) {
  struct row {
    uint32_t colour, lighter;
  } rows[] = {{0x102030, 0x4383C3}, {0x000080, 0x030303}, {0xFFFFFF, 0xFFFFFF}};
  for (const row& r : rows) EXPECT_EQ(tqbobj::lighterLineColour(r.colour), r.lighter) << std::hex << r.colour;
}

TEST(BackgroundObjects, TheColourBehindAnObjectIsThatOfTheFieldItShows) {
  tqwfld top(700);
  top.setBackgroundFill(tqbobj::kSolidBack, 0x000000, 0x112233);
  FLDcreateStruct c;
  c.parent = &top;
  tqfld inner(&c);
  inner.state(1) |= tqfld::kState1ParentBackground;
  inner.setBackgroundFill(tqbobj::kSolidBack, 0x000000, 0x445566);
  tqbobj object;
  object.backcolour = 0xABCDEF;
  object.forecolour = 0x0000FF;
  EXPECT_EQ(object.getBorderBackColor(), 0xABCDEFu) << "no owner: its own background";
  object.pattern = 0;
  EXPECT_EQ(object.getBorderBackColor(), 0x0000FFu) << "a pattern: its own foreground";
  object.owner = &inner;
  EXPECT_EQ(object.getBorderBackColor(), 0x112233u) << "climbed to the field whose background shows";
  inner.state(1) &= static_cast<uchar>(~tqfld::kState1ParentBackground);
  EXPECT_EQ(object.getBorderBackColor(), 0x445566u);
  inner.remove();
}

TEST(BackgroundObjects, OnlyAFieldThatFillsHidesWhatIsBehind) {
  tqbobj object;
  EXPECT_EQ(object.isTransparent(), 1);
  object.flags |= tqbobj::kFlagIsField;
  EXPECT_EQ(object.isTransparent(), 0);
  object.pattern = tqbobj::kNoFill;
  EXPECT_EQ(object.isTransparent(), 1);
}

// An object taking over another (as one moved to another owner's objects)
// keeps the other's unique number, looks and text, and its component, and
// keeps its own inheritance, report, is-a-field and hidden flags and user
// information; the old one, cleared, no longer matches any reference.
TEST(BackgroundObjects, AnObjectTakesOverAnotherWhichIsThenCleared) {
  tqbobj from, to;
  from.kind = tqbobj::kText;
  from.ident = 2005;
  from.recordnumber = 5;
  from.rect = qrect{1, 2, 30, 40};
  from.floatedges = 3;
  from.backcolour = 0x112233;
  from.forecolour = 0x445566;
  from.pattern = 4;
  from.border.pen.width = 3;
  from.data = "Hello";
  from.picture = "bytes";
  from.flags = tqbobj::kFlagDesign | tqbobj::kFlagFlippedH | tqbobj::kFlagReport;
  from.moreflags = tqbobj::kMoreTiled;
  from.inheritance = 9;
  from.compinstance = 7;
  from.style.number = 12;
  from.style.saveline = 3;
  fldval info;
  info.setchar(str255("theirs", kCsetNative), 0);
  from.setUserinfo(info);
  to.inheritance = 0x20004;
  to.flags = tqbobj::kFlagIsField;
  to.moreflags = tqbobj::kMoreHidden;
  info.setchar(str255("mine", kCsetNative), 0);
  to.setUserinfo(info);
  const int32_t unique = from.unique;
  ASSERT_NE(to.unique, unique);

  to = from;
  EXPECT_EQ(to.unique, unique);
  EXPECT_EQ(to.kind, tqbobj::kText);
  EXPECT_EQ(to.ident, 2005);
  EXPECT_EQ(to.recordnumber, 5);
  EXPECT_EQ(to.rect.right, 40);
  EXPECT_EQ(to.floatedges, 3u);
  EXPECT_EQ(to.backcolour, 0x112233u);
  EXPECT_EQ(to.forecolour, 0x445566u);
  EXPECT_EQ(to.pattern, 4);
  EXPECT_EQ(+to.border.pen.width, 3);
  EXPECT_EQ(to.data, "Hello");
  EXPECT_EQ(to.picture, "bytes");
  EXPECT_EQ(to.flags, tqbobj::kFlagDesign | tqbobj::kFlagFlippedH | tqbobj::kFlagIsField)
      << "design and flip taken, is-a-field kept, report not taken";
  EXPECT_EQ(to.moreflags, tqbobj::kMoreTiled | tqbobj::kMoreHidden);
  EXPECT_EQ(to.inheritance, 0x20004);
  EXPECT_EQ(to.style.number, 12);
  EXPECT_EQ(to.style.saveline, 3) << "the save line went with the object";
  EXPECT_EQ(from.style.saveline, 0);
  EXPECT_EQ(to.compinstance, 7);
  EXPECT_EQ(from.compinstance, 0) << "the component went with the object";
  to.getUserinfo(info);
  str255 kept;
  info.getchar(kept, 0);
  EXPECT_EQ(std::string(kept.view()), "mine");
  EXPECT_EQ(from.data, "Hello") << "the source keeps its own copy until cleared";

  from = qnil;
  EXPECT_EQ(from.unique, 0);
  EXPECT_EQ(from.ident, 0);
  EXPECT_TRUE(from.data.empty());
  EXPECT_TRUE(from.picture.empty());
  EXPECT_EQ(from.style.saveline, 0);
  EXPECT_TRUE(tqbobj::isValid(&from)) << "cleared, not destroyed";
  EXPECT_EQ(to.data, "Hello");
  // Forgetting what another took over empties the object and leaves its
  // number.
  to.setnull();
  EXPECT_EQ(to.compinstance, 0);
  EXPECT_TRUE(to.data.empty());
  EXPECT_EQ(to.style.number, 0);
  EXPECT_EQ(to.unique, unique);
}

// Asks attribute a of the object with operation op (the parameter v for
// an assignment); false when the object does not handle it.
bool ask(tqbobj& o, short a, short op, fldval& result, const fldval* v = nullptr, tqappfile* lib = nullptr) {
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  loc.app = lib;
  fldval given;
  if (v) given = *v;
  fldval* parms[1] = {&given};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  vp.location = &loc;
  return o.udAttrib(&item, a, op, 0, vp, result);
}
int32_t asklong(tqbobj& o, short a, short op, int32_t n = 0, tqappfile* lib = nullptr) {
  fldval v, result;
  v.setlong(n);
  return ask(o, a, op, result, op == tqfld::kOpAssign ? &v : nullptr, lib) ? result.getlong() : -99;
}
fldval text(const char* s) {
  fldval v;
  v.setchar(str255(s, kCsetNative), 0);
  return v;
}
std::string textof(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

constexpr short kGet = tqfld::kOpGet, kSet = tqfld::kOpAssign, kCan = tqfld::kOpCanAssign;

// A value an attribute cannot take is not handled and changes nothing;
// the one exception is a font size the font does not have, which answers 0.
TEST(BackgroundObjectAttributes, AValueItCannotTakeIsNotHandled) {
  struct refused {
    short attribute;
    fldval value;
  };
  const auto number = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  const refused cases[] = {
      {467, number(32)},   {467, text("heavy")},   {468, number(99)}, {468, text("sideways")},
      {469, number(0)},    {469, number(17)},      {470, number(99)}, {470, text("nowhere")},
  };
  for (const refused& c : cases) {
    tqbobj label;
    label.kind = tqbobj::kLabel;
    label.border.style = 0;
    fldval before, after, result, given(c.value);
    ASSERT_TRUE(ask(label, c.attribute, kGet, before)) << c.attribute;
    EXPECT_FALSE(ask(label, c.attribute, kSet, result, &given)) << c.attribute << " given " << textof(given);
    ASSERT_TRUE(ask(label, c.attribute, kGet, after));
    EXPECT_EQ(textof(after), textof(before)) << c.attribute << " is as it was";
  }
  tqbobj label;
  label.kind = tqbobj::kLabel;
  const int16_t size = label.text.font.size;
  EXPECT_EQ(asklong(label, 466, kSet, -5), 0) << "a size the font lacks answers 0";
  EXPECT_EQ(label.text.font.size, size);
}

TEST(BackgroundObjectAttributes, UserInfoPicturesAndLineAndBorderStyles) {
  tqbobj rect, line, pict, border, label;
  rect.kind = tqbobj::kRect;
  line.kind = tqbobj::kLine;
  pict.kind = tqbobj::kPicture;
  border.kind = tqbobj::kBorder;
  label.kind = tqbobj::kLabel;
  // User info: any value is kept as a copy; an empty one removes it.
  fldval info, result;
  ASSERT_TRUE(ask(rect, 1091, kGet, result));
  EXPECT_EQ(result.gettype(), kCharacter);
  EXPECT_TRUE(result.isempty());
  fldval seven;
  seven.setlong(7);
  ASSERT_TRUE(ask(rect, 1091, kSet, result, &seven));
  seven.setlong(8);
  rect.getUserinfo(info);
  EXPECT_EQ(info.getlong(), 7) << "the object keeps its own copy";
  fldval empty = text("");
  ASSERT_TRUE(ask(rect, 1091, kSet, result, &empty));
  rect.getUserinfo(info);
  EXPECT_TRUE(info.isempty());
  // The property inspector shows a value it cannot edit as a text and
  // cannot assign it; a method reads and may replace it.
  const std::string dots = twotone(2, 2);
  fldval picinfo;
  picinfo.setbinary(kPicture, reinterpret_cast<const uchar*>(dots.data()), static_cast<int32_t>(dots.size()), 0);
  rect.setUserinfo(picinfo);
  for (const uchar inspector : {uchar{0}, uchar{1}}) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    valpasstype vp(&item, loc, nullptr, -1);
    vp.location = &loc;
    vp.frominspector = inspector;
    fldval seen, can;
    ASSERT_TRUE(rect.udAttrib(&item, 1091, kGet, 0, vp, seen));
    EXPECT_EQ(seen.gettype(), inspector ? kCharacter : kPicture) << int{inspector};
    ASSERT_TRUE(rect.udAttrib(&item, 1091, kCan, 0, vp, can));
    EXPECT_EQ(can.getlong(), inspector ? 0 : 1);
  }

  // A picture: read back as the picture given; another type is refused.
  const std::string bytes = twotone(2, 2);
  fldval picture;
  picture.setbinary(kPicture, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  ASSERT_TRUE(ask(pict, 445, kSet, result, &picture));
  EXPECT_EQ(pict.picture, bytes);
  ASSERT_TRUE(ask(pict, 445, kGet, result));
  EXPECT_EQ(result.gettype(), kPicture);
  fldval words = text("no picture");
  EXPECT_FALSE(ask(pict, 445, kSet, result, &words));
  EXPECT_FALSE(ask(rect, 445, kGet, result)) << "only pictures have one";
  // Tiling and the picture cache: a tiled picture keeps its pixmap anyway.
  EXPECT_EQ(asklong(pict, 930, kCan), 1);
  EXPECT_EQ(asklong(pict, 930, kSet, 1), 1);
  EXPECT_EQ(asklong(pict, 930, kGet), 1);
  EXPECT_EQ(asklong(pict, 930, kSet, 0), 1);
  EXPECT_EQ(asklong(pict, 1014, kSet, 1), 1);
  EXPECT_EQ(asklong(pict, 930, kGet), 1) << "tiled reads as cached";
  EXPECT_EQ(asklong(pict, 930, kCan), 0);
  EXPECT_EQ(asklong(pict, 930, kSet, 1), 0);
  EXPECT_EQ(asklong(rect, 930, kSet, 1), 0);
  EXPECT_EQ(asklong(rect, 1014, kGet), -99);

  // Line styles, counted from 1: style 3 is a 3-pixel pen.
  EXPECT_EQ(asklong(rect, 469, kSet, 3), 1);
  EXPECT_EQ(+rect.border.pen.width, 3);
  EXPECT_EQ(asklong(rect, 469, kGet), 3);
  EXPECT_EQ(asklong(rect, 469, kSet, 17), -99) << "no such style: not handled";
  EXPECT_EQ(+rect.border.pen.width, 3);
  struct can {
    tqbobj* object;
    int16_t style;
    int32_t line, borderstyle;
  } cans[] = {{&label, 0, 0, 0}, {&line, 0, 1, 1}, {&line, 6, 0, 1}, {&border, 1, 1, 1},
              {&border, 2, 0, 1}, {&rect, 0, 1, 0}};
  for (const can& c : cans) {
    c.object->border.style = c.style;
    EXPECT_EQ(asklong(*c.object, 469, kCan), c.line) << c.object->kind << " style " << c.style;
    EXPECT_EQ(asklong(*c.object, 494, kCan), c.borderstyle) << c.object->kind;
  }
  // A border style by constant; a line given one first loses its colour,
  // so that the style chooses.
  line.border.style = 0;
  line.border.pen.colour = 0x123456;
  EXPECT_EQ(asklong(line, 494, kSet, 6), 1) << "kBorderRaisedChisel";
  EXPECT_EQ(line.border.style, 6);
  EXPECT_EQ(uint32_t(line.border.pen.colour), 0x80000031u);
  EXPECT_EQ(asklong(border, 494, kSet, 2), 1);
  EXPECT_EQ(border.border.style, 2);
  EXPECT_EQ(asklong(border, 494, kSet, 99), -99) << "no border style";
  EXPECT_EQ(asklong(rect, 494, kGet), 1) << "other kinds read as plain";
  // The styles offered: a line's three by name, in order; a border's
  // whole range; each with the value that gives the object that style.
  auto offered = [](tqbobj& o) {
    fldval result;
    std::vector<std::string> names;
    if (!ask(o, 494, tqfld::kOpList, result)) return names;
    lsttype* list = result.getlist(0, 1, 0);
    for (int32_t l = 1; list != nullptr && l <= list->linecnt(); l++) {
      names.push_back(listcells::cell(list, l, 1));
      const int32_t value = listcells::num(list, l, 2);
      EXPECT_EQ(asklong(o, 494, kSet, value), 1) << names.back();
      EXPECT_EQ(asklong(o, 494, kGet), value) << names.back();
    }
    return names;
  };
  EXPECT_EQ(offered(line), (std::vector<std::string>{"kBorderPlain", "kBorderSunkenChisel", "kBorderShadow"}));
  const std::vector<std::string> all = offered(border);
  ASSERT_GT(all.size(), 3u);
  EXPECT_EQ(all.front(), "kBorderPlain");
}

class BackgroundObjectLibrary : public libtest::libfx {};

// The line of values a style replaced is given back to the style table
// once, whoever ends up holding it: taken over (the target's own line
// goes), cleared, forgotten or destroyed. A line given back twice would
// come out of the table twice; one never given back, not at all.
TEST_F(BackgroundObjectLibrary, StyleSaveLinesAreFreedOnceOverTakeOverClearAndForget) {
  auto lib = make("bobjsave.lbs");
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  ASSERT_NE(t, nullptr);
  auto styled = [&](tqbobj& o) {
    o.stylelib = lib.get();
    o.style.number = 1;
    o.style.saveline = t->allocSaveCache();
    return o.style.saveline;
  };
  std::vector<int32_t> lines;
  {
    tqbobj from, to, cleared, forgotten;
    const int32_t fromline = styled(from), toline = styled(to);
    lines = {fromline, toline, styled(cleared), styled(forgotten)};
    to = from;
    EXPECT_EQ(to.style.saveline, fromline);
    from.setnull();
    cleared = qnil;
    forgotten.setnull();
    EXPECT_EQ(forgotten.style.saveline, 0);
    // to, destroyed, gives back the line it took over.
  }
  std::vector<int32_t> back;
  for (size_t i = 0; i < lines.size(); ++i) back.push_back(t->allocSaveCache());
  std::sort(back.begin(), back.end());
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(back, lines);
  EXPECT_EQ(t->allocSaveCache(), static_cast<int32_t>(lines.size()) + 1) << "no line is on the free list twice";
}

TEST_F(BackgroundObjectLibrary, FontsStylesAndComponentNames) {
  auto lib = make("bobjattr.lbs");
  const int16_t sans = xFONTgetFontNumber("DejaVu Sans"), serif = xFONTgetFontNumber("DejaVu Serif");
  ASSERT_NE(sans, serif);
  tqappfile::fonttable& fonts = lib->getfonttab(false);
  fonts.numbers[0] = sans;
  fonts.numbers[2] = serif;
  tqbobj label, rect;
  label.kind = tqbobj::kLabel;
  rect.kind = tqbobj::kRect;
  label.text.font = qfnt{14, sans, 0, 0, 0};
  // The font by number or name keeps its size; a number out of the table
  // is refused.
  EXPECT_EQ(asklong(label, 465, kGet, 0, lib.get()), 1);
  EXPECT_EQ(asklong(label, 465, kSet, 3, lib.get()), 1);
  EXPECT_EQ(label.text.font.font, serif);
  EXPECT_EQ(label.text.font.size, 14);
  fldval result, name = text("DejaVu Sans");
  ASSERT_TRUE(ask(label, 465, kSet, result, &name, lib.get()));
  EXPECT_EQ(label.text.font.font, sans);
  EXPECT_EQ(asklong(label, 465, kSet, 17, lib.get()), -99);
  ASSERT_TRUE(ask(label, 465, tqfld::kOpText, result, nullptr, lib.get()));
  EXPECT_EQ(textof(result), "DejaVu Sans");
  EXPECT_EQ(asklong(label, 465, kCan, 0, lib.get()), 1);
  EXPECT_EQ(asklong(rect, 465, kCan, 0, lib.get()), 0);

  // A report object's font numbers are entries of the report font table:
  // font 1 is serif there and sans in the window table, serif is entry 1
  // there and entry 3 in the window table.
  lib->getfonttab(true).numbers[0] = serif;
  for (int entry = 4; entry <= 16; ++entry) fonts.numbers[entry - 1] = sans;
  fonts.numbers[1] = sans;
  tqbobj window, report;
  window.kind = report.kind = tqbobj::kLabel;
  report.flags |= tqbobj::kFlagReport;
  const struct {
    tqbobj* object;
    int16_t fontOne;
    int32_t serifEntry;
  } tables[] = {{&window, sans, 3}, {&report, serif, 1}};
  for (const auto& t : tables) {
    tqbobj& o = *t.object;
    o.text.font = qfnt{12, sans == t.fontOne ? serif : sans, 0, 0, 0};
    EXPECT_EQ(asklong(o, 465, kSet, 1, lib.get()), 1);
    EXPECT_EQ(o.text.font.font, t.fontOne) << t.serifEntry;
    ASSERT_TRUE(ask(o, 465, tqfld::kOpText, result, nullptr, lib.get()));
    EXPECT_EQ(textof(result), xFONTgetFontName(t.fontOne));
    fldval serifName = text("DejaVu Serif");
    ASSERT_TRUE(ask(o, 465, kSet, result, &serifName, lib.get()));
    EXPECT_EQ(o.text.font.font, serif);
    EXPECT_EQ(asklong(o, 465, kGet, 0, lib.get()), t.serifEntry);
    // Undo puts a stored font number back through the same table.
    o.library = lib.get();
    fldval stored;
    stored.setlong(0);
    ASSERT_TRUE(o.udException(3, 465, stored));
    EXPECT_EQ(o.text.font.font, t.fontOne) << t.serifEntry;
    EXPECT_EQ(stored.getlong(), t.serifEntry - 1) << "the old font handed back";
  }
  // A text's text is a calculation of data kind 14; a label's is none.
  constexpr short kCalcFlags = 30;
  tqbobj calculated;
  calculated.kind = tqbobj::kText;
  EXPECT_EQ(asklong(calculated, 444, kCalcFlags), 14);
  EXPECT_EQ(asklong(label, 444, kCalcFlags), -99);

  // The fonts offered are the named entries of the object's own table, in
  // table order: a report object's come from the report table.
  tqappfile::fonttable& reportFonts = lib->getfonttab(true);
  for (int16_t& number : reportFonts.numbers) number = 0;
  reportFonts.numbers[0] = serif;
  reportFonts.numbers[2] = sans;
  ASSERT_TRUE(ask(report, 465, tqfld::kOpList, result, nullptr, lib.get()));
  lsttype* fontsOffered = result.getlist(0, 1, 0);
  ASSERT_NE(fontsOffered, nullptr);
  // Each comes with its number, which assigned gives the object that font.
  std::vector<std::string> fontNames;
  std::vector<int32_t> fontNumbers;
  for (int32_t l = 1; l <= fontsOffered->linecnt(); l++) {
    fontNames.push_back(listcells::cell(fontsOffered, l, 1));
    fontNumbers.push_back(listcells::num(fontsOffered, l, 2));
    EXPECT_EQ(asklong(report, 465, kSet, fontNumbers.back(), lib.get()), 1);
    EXPECT_EQ(xFONTgetFontName(report.text.font.font), fontNames.back());
  }
  EXPECT_EQ(fontNames, (std::vector<std::string>{"DejaVu Serif", "DejaVu Sans"}));
  EXPECT_EQ(fontNumbers, (std::vector<int32_t>{1, 3}));

  // A style by name: the object takes its background; an unknown name
  // binds nothing.
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Green"), line, 1), 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropBackColour));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackColour, 0x00FF00), 1);
  // The styles offered: none first, then those with values on the
  // platform; one with no values, and one tied to push buttons, are left
  // out for an object, which has no field type.
  constexpr int32_t kPushButtonFieldType = 3;
  int32_t bare = 0, buttons = 0;
  ASSERT_EQ(t->addstyle(nm("Bare"), bare, 1), 1);
  ASSERT_EQ(t->addstyle(nm("Buttons"), buttons, 1), 1);
  ASSERT_EQ(t->setstyleattr(buttons, 4, STYfieldstyles::kPlatSize, 8), 1);
  ASSERT_EQ(t->setStyleFldType(buttons, kPushButtonFieldType, str255(), str255()), 1);
  ASSERT_TRUE(ask(rect, 887, tqfld::kOpList, result, nullptr, lib.get()));
  lsttype* offered = result.getlist(0, 1, 0);
  ASSERT_NE(offered, nullptr);
  std::vector<std::string> names;
  for (int32_t l = 2; l <= offered->linecnt(); l++) names.push_back(listcells::cell(offered, l, 1));
  EXPECT_EQ(names, (std::vector<std::string>{"Green"}));
  // The inspector shows all the object's properties anew once a style
  // is set.
  struct inspector : idetoolservice {
    void inspectorupdateall() override { updates++; }
    int updates = 0;
  } tools;
  idetoolservice* const before = setidetoolservice(&tools);
  fldval green = text("Green"), none = text("Blue");
  ASSERT_TRUE(ask(rect, 887, kSet, result, &none, lib.get()));
  EXPECT_EQ(result.getlong(), 0);
  EXPECT_EQ(tools.updates, 0) << "a refused name changes nothing";
  ASSERT_TRUE(ask(rect, 887, kSet, result, &green, lib.get()));
  EXPECT_EQ(result.getlong(), 1);
  EXPECT_EQ(rect.backcolour, 0x00FF00u);
  EXPECT_EQ(tools.updates, 1);
  setidetoolservice(before);
  ASSERT_TRUE(ask(rect, 887, kGet, result, nullptr, lib.get()));
  EXPECT_EQ(textof(result), "Green");
  // The style now guards the colour it gives.
  EXPECT_EQ(asklong(rect, 416, kCan, 0, lib.get()), 0);

  // A component object keeps the names it was made with.
  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  record.setlong(2, tqbobj::kComponent);
  record.setlong(convrec::kObjWidth, 40);
  record.setlong(convrec::kObjHeight, 20);
  fldval library = text("samplelib"), control = text("gauge");
  record.putfval(45, library);
  record.putfval(46, control);
  tqbobj component;
  ASSERT_TRUE(component.makeBasics(&record, lib.get()));
  ASSERT_TRUE(ask(component, 861, kGet, result));
  EXPECT_EQ(textof(result), "samplelib");
  ASSERT_TRUE(ask(component, 862, kGet, result));
  EXPECT_EQ(textof(result), "gauge");
  component.flags |= tqbobj::kFlagDesign;
  EXPECT_FALSE(ask(component, 861, kGet, result)) << "not in design";
  lib->close();
}

}  // namespace
