// Icon pages: the size bits of icon ids, pages added and reloaded in place,
// the search order of page kinds, the counts by forms and references, the
// cells of a page's picture and the placing of an icon, and pages that
// come with a form reach it through the reply.

#include <cairo.h>

#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "webclient/tests/iconpage.h"
#include "webclient/twexapi.h"
#include "webclient/twexicons.h"
#include "webclient/twexinst.h"

namespace {

using pages = tTWEXiconPages;

// The system colour the disabled look's shape is drawn in.
constexpr uint32_t kChiselShade = 16;

// A page row: id, flags, kind, and the icon ids of its first positions.
void addpage(lsttype* list, int32_t id, uint32_t flags, int32_t kind, std::vector<int32_t> icons) {
  const int32_t r = wire::addrow(list, id);
  wire::setlong(list, r, 2, static_cast<int32_t>(flags));
  lsttype* lookup = wire::newlist(5);
  for (int32_t icon : icons) {
    const int32_t e = wire::addrow(lookup, icon);
    wire::setlong(lookup, e, 2, pages::kSizeSmall);
    wire::setlong(lookup, e, 3, 16 << 16 | 16);
    const uchar spots[16] = {0, 3, 0, 4};
    wire::setbinary(lookup, e, 5, spots, sizeof spots);
  }
  wire::setlist(list, r, 4, lookup);
  wire::setlong(list, r, 5, kind);
}

TEST(TwexIcons, SizeBitsOfIconIds) {
  EXPECT_EQ(pages::getBmpSize(0x20000000 | 1234), 2);
  EXPECT_EQ(pages::getBmpSize(1234), 0);
  EXPECT_EQ(pages::getBmpSize(static_cast<int32_t>(0xC0000000u | 5)), 3);
  EXPECT_EQ(static_cast<uint32_t>(pages::addBmpSize(5, 1)), 0x90000005u);
  EXPECT_EQ(pages::addBmpSize(5, 4), 5) << "another size leaves the id";
}

TEST(TwexIcons, KindsAreSearchedInOrderAndAPageComesAgainInPlace) {
  pages m;
  std::unique_ptr<lsttype> list(wire::newlist(6));
  addpage(list.get(), 10, pages::kFlagSmall, 2, {17, 30});
  addpage(list.get(), 11, pages::kFlagSmall | pages::kFlagLarge, 1, {0, 17});
  m.addPages(list.get());
  ASSERT_EQ(m.pageCount(), 2u);
  pages::reference r = m.find(static_cast<int32_t>(0x20000000u | 17));
  ASSERT_NE(r.at, nullptr);
  EXPECT_EQ(r.at->kind, 1) << "the library's own icons first";
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(r.at->entries[1].hotSpots.size(), 4u);
  EXPECT_EQ(r.at->entries[1].hotSpots[0], 3 << 16 | 4);
  pages::reference other = m.find(30);
  ASSERT_NE(other.at, nullptr);
  EXPECT_EQ(other.at->id, 10);
  EXPECT_EQ(m.find(99).at, nullptr);
  m.release(other);
  EXPECT_EQ(m.pageCount(), 1u) << "released with no form holding it: the page goes";
  // The same page again: reloaded where it is, the reference keeps it.
  std::unique_ptr<lsttype> again(wire::newlist(6));
  addpage(again.get(), 11, pages::kFlagSmall, 1, {17});
  pages::page* before = r.at;
  m.addPages(again.get());
  EXPECT_EQ(m.pageCount(), 1u);
  EXPECT_EQ(r.at, before);
  EXPECT_EQ(r.at->entries[0].id, 17) << "the new lookup list";
  // Forms take the new pages; a page nobody holds goes.
  std::vector<pages::page*> held = m.newForm();
  EXPECT_EQ(held.size(), 1u);
  EXPECT_TRUE(m.newForm().empty()) << "taken once";
  m.release(r);
  m.deleteForm(held);
  EXPECT_EQ(m.pageCount(), 0u);
}

TEST(TwexIcons, CellsAndPlacesOfIcons) {
  pages::page p;
  p.flags = pages::kFlagSmall | pages::kFlagLarge | pages::kFlagExtraLarge;
  EXPECT_EQ(pages::cell(p, 2, pages::kSizeSmall), (twexrect{32, 0, 47, 15}));
  EXPECT_EQ(pages::cell(p, 1, pages::kSizeLarge), (twexrect{352, 0, 383, 31}));
  EXPECT_EQ(pages::cell(p, 1, pages::kSizeExtraLarge), (twexrect{48, 32, 95, 79}));
  p.flags = pages::kFlagExtraLarge;
  EXPECT_EQ(pages::cell(p, 0, pages::kSizeExtraLarge), (twexrect{0, 0, 47, 47})) << "only 48-pixel icons: from y 0";
  EXPECT_EQ(pages::cell(p, 0, pages::kSizeLarge), (twexrect{0, 0, 31, 31}));
  EXPECT_EQ(pages::cell(p, 0, 7), twexrect{});
  // A 16-pixel icon right-justified into 0 to 99: 83 to 98.
  const twexrect placed = pages::place({0, 0, 99, 99}, 16, 16, 1, 2);
  EXPECT_EQ(placed.left, 83);
  EXPECT_EQ(placed.right, 98);
  EXPECT_EQ(placed.top, 42);
  pages::reference none;
  EXPECT_EQ(pages::transparentColour(none), 0xFFFFFFu);
  EXPECT_EQ(pages::rect(none, pages::kSizeSmall), twexrect{});
}

// The colour of a pixel of an ARGB surface, without alpha.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  uint32_t word = 0;
  std::memcpy(&word, row + 4 * x, sizeof word);
  return word & 0xFFFFFF;
}

// An icon drawn from its page's picture: its cell only, the page's
// transparent colour left out (white, or green with flag 0x20) unless the
// icon is drawn without its mask; a page whose picture is no picture
// draws nothing.
TEST(TwexIcons, AnIconIsDrawnFromItsCellWithoutItsTransparentColour) {
  const std::vector<uchar> png = webclienttest::smallIconPage();
  const struct {
    const char* what;
    uint32_t flags;
    int32_t iconFlags;
    uint32_t corner, edge;  // the cell's top-left pixel and (1, 1)
  } cases[] = {{"white transparent", pages::kFlagSmall, 0, 0x00CC00, 0x0000FF},
               {"green transparent", pages::kFlagSmall | pages::kFlagGreenTransparent, 0, 0x0000FF, 0xFFFFFF},
               {"drawn without its mask", pages::kFlagSmall, 1, 0x00CC00, 0xFFFFFF}};
  for (const auto& c : cases) {
    pages m;
    std::unique_ptr<lsttype> list(wire::newlist(6));
    webclienttest::addIconPageRow(list.get(), 10, c.flags, png, 1, 77, c.iconFlags);
    m.addPages(list.get());
    pages::reference r = m.find(77);
    ASSERT_NE(r.at, nullptr) << c.what;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 24);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);  // a blue ground shows where nothing is drawn
    cairo_paint(cr);
    EXPECT_TRUE(pages::draw(cr, r, pages::kSizeSmall, 2, 3)) << c.what;
    cairo_destroy(cr);
    EXPECT_EQ(pixel(s, 2, 3), c.corner) << c.what;
    EXPECT_EQ(pixel(s, 3, 4), c.edge) << c.what;
    EXPECT_EQ(pixel(s, 2 + 5, 3 + 5), 0xFF0000u) << c.what << ": the red square";
    EXPECT_EQ(pixel(s, 2 + 16, 3 + 5), 0x0000FFu) << c.what << ": nothing past the cell";
    cairo_surface_destroy(s);
    m.release(r);
  }
  pages m;
  std::unique_ptr<lsttype> list(wire::newlist(6));
  addpage(list.get(), 11, pages::kFlagSmall, 1, {5});
  const uchar junk[] = {1, 2, 3};
  wire::setbinary(list.get(), 1, 3, junk, sizeof junk);
  m.addPages(list.get());
  pages::reference r = m.find(5);
  ASSERT_NE(r.at, nullptr);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* cr = cairo_create(s);
  EXPECT_FALSE(pages::draw(cr, r, pages::kSizeSmall, 0, 0)) << "a picture that cannot be read";
  EXPECT_FALSE(pages::draw(cr, pages::reference{}, pages::kSizeSmall, 0, 0)) << "no page";
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  m.release(r);
}

// On a page with mode variants the mode picks the cell after the icon's
// position; a disabled icon's modes 0 and 1 take variants with their own
// look, drawn as they are, its modes 2 and 3 keep the disabled look.
TEST(TwexIcons, ModesPickTheVariantsAfterAnIcon) {
  // The red square in cell 3 only; the icon at position 1.
  const std::vector<uchar> png = webclienttest::pagePicture(320, 16, 48 + 4, 4, 0);
  pages m;
  std::unique_ptr<lsttype> list(wire::newlist(6));
  webclienttest::addIconPageRow(list.get(), 12, pages::kFlagSmall | pages::kFlagModes, png, 1, 88);
  m.addPages(list.get());
  pages::reference r = m.find(88);
  ASSERT_NE(r.at, nullptr);
  const struct {
    int32_t mode;
    bool disabled;
    uint32_t red;  // the red channel at the square's middle over black
  } cases[] = {{0, false, 0},
               {2, false, 255},
               {1, false, 0},
               {0, true, 255},
               {2, true, GDIgetSysColor(kChiselShade) & 0xFF},  // the disabled look's shade
               {1, true, 0}};
  for (const auto& c : cases) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    EXPECT_TRUE(pages::draw(cr, r, pages::kSizeSmall, 0, 0, c.disabled, c.mode));
    cairo_destroy(cr);
    const uint32_t got = pixel(s, 8, 8) >> 16;
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(c.red), 2) << "mode " << c.mode << " disabled " << c.disabled;
    cairo_surface_destroy(s);
  }
  m.release(r);
}

// Disabled, an icon shows its dark shape in the shade colour over a white
// copy one pixel down and right; its light and transparent pixels show
// nothing.
TEST(TwexIcons, ADisabledIconIsDrawnChiselled) {
  pages m;
  std::unique_ptr<lsttype> list(wire::newlist(6));
  webclienttest::addIconPageRow(list.get(), 12, pages::kFlagSmall | pages::kFlagGreenTransparent,
                                webclienttest::smallIconPage(), 1, 77);
  m.addPages(list.get());
  pages::reference r = m.find(77);
  ASSERT_NE(r.at, nullptr);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  ASSERT_TRUE(pages::draw(cr, r, pages::kSizeSmall, 0, 0, true, 0));
  cairo_destroy(cr);
  // The red square lies at 4 to 11 of the cell.
  const uint32_t shade = GDIgetSysColor(kChiselShade) & 0xFFFFFF;
  const uint32_t rgb = pixel(s, 8, 8);
  EXPECT_EQ((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16, shade) << "the shape in the shade colour";
  EXPECT_EQ(pixel(s, 12, 12), 0xFFFFFFu) << "its white copy one pixel down and right";
  EXPECT_EQ(pixel(s, 2, 2), 0u) << "the page's white is no part of the shape";
  EXPECT_EQ(pixel(s, 0, 0), 0u) << "nor its transparent green";
  cairo_surface_destroy(s);
  m.release(r);
}

// A tint highlights the icon's own pixels: half way to black in a colour,
// half way to white in plain white; the page's transparent white stays
// untouched, and no tint leaves the icon as it is.
TEST(TwexIcons, ATintHighlightsTheIconsPixels) {
  pages m;
  std::unique_ptr<lsttype> list(wire::newlist(6));
  webclienttest::addIconPageRow(list.get(), 12, pages::kFlagSmall, webclienttest::smallIconPage(), 1, 77);
  m.addPages(list.get());
  pages::reference r = m.find(77);
  ASSERT_NE(r.at, nullptr);
  const struct {
    uint32_t tint;
    uint32_t square;  // the red square's middle (0x00RRGGBB)
  } cases[] = {{pages::kNoTint, 0xFF0000}, {0x0000FF, 0x7F0000}, {0xFFFFFF, 0xFF7F7F}};
  for (const auto& c : cases) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    ASSERT_TRUE(pages::draw(cr, r, pages::kSizeSmall, 0, 0, false, 0, c.tint));
    cairo_destroy(cr);
    const uint32_t got = pixel(s, 8, 8);
    for (const int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<double>(got >> shift & 0xFF), static_cast<double>(c.square >> shift & 0xFF), 2)
          << std::hex << c.tint << " channel " << shift;
    EXPECT_EQ(pixel(s, 2, 2), 0x0000FFu) << "the transparent white is not tinted";
    cairo_surface_destroy(s);
  }
  m.release(r);
}

// A page that asks for it takes the system's colours for the marker
// colours of its picture's colour table; another keeps them.
TEST(TwexIcons, MarkerColoursBecomeTheSystemsOnPagesThatAskForThem) {
  // A kind 5 picture of 4 by 1 pixels: the 16-byte header, the 40-byte
  // record (the colour table's size 22 bytes in), the table's 8-byte head
  // and its entries of value, red, green and blue words.
  const uint16_t table[][3] = {{0xCCCC, 0x3333, 0x6666}, {0xCCCC, 0x3333, 0x6666}, {0x1234, 0x5678, 0x9ABC}};
  constexpr size_t kTable = 64, kEntries = 3;
  std::vector<uchar> picture(kTable + 8 * kEntries + 4, 0);
  const auto put = [&](size_t at, uint16_t v) {
    picture[at] = static_cast<uchar>(v >> 8);
    picture[at + 1] = static_cast<uchar>(v);
  };
  picture[1] = 5;
  put(16, 40);
  put(16 + 22, static_cast<uint16_t>(8 * kEntries + 8));
  for (size_t e = 0; e < kEntries; ++e)
    for (size_t c = 0; c < 3; ++c) put(kTable + 8 * e + 2 + 2 * c, table[e][c]);
  const uint32_t was = GDIgetSysColor(52);
  GDIsetSysColor(52, 0x336699);
  for (const bool asked : {true, false}) {
    pages m;
    std::unique_ptr<lsttype> list(wire::newlist(6));
    webclienttest::addIconPageRow(list.get(), 12, pages::kFlagSmall | (asked ? uint32_t{pages::kFlagMarkers} : 0u), picture, 1,
                                  77);
    m.addPages(list.get());
    pages::reference r = m.find(77);
    ASSERT_NE(r.at, nullptr);
    const std::vector<uint8_t>& got = r.at->picture;
    const auto word = [&](size_t at) { return static_cast<uint16_t>(got[at] << 8 | got[at + 1]); };
    EXPECT_EQ(word(kTable + 2), 0xCCCC) << "entry 0 is never changed";
    // The system colour 0x00BBGGRR, each part widened to 16 bits.
    EXPECT_EQ(word(kTable + 8 + 2), asked ? 0x9999 : 0xCCCC) << asked;
    EXPECT_EQ(word(kTable + 8 + 4), asked ? 0x6666 : 0x3333) << asked;
    EXPECT_EQ(word(kTable + 8 + 6), asked ? 0x3333 : 0x6666) << asked;
    EXPECT_EQ(word(kTable + 16 + 2), 0x1234) << "no marker";
    m.release(r);
  }
  GDIsetSysColor(52, was);
}

}  // namespace

namespace {

// The drawing layer draws its icons through the pages of the instance the
// framework last worked for, while instances live: at the icon's size, or
// placed in a rectangle kept as it is; an icon no instance has is left to
// the drawer installed before, which draws again once the last instance
// is gone.
TEST(TwexIcons, TheDrawingLayersIconsComeFromTheInstancesPages) {
  GDIpictureDrawer* const before = GDIsetPictureDrawer(nullptr);
  GDIsetPictureDrawer(before);
  tTWEXinst* inst = TWEX_Create(nullptr, nullptr, U"icons");
  ASSERT_NE(inst, nullptr);
  std::unique_ptr<lsttype> list(wire::newlist(6));
  webclienttest::addIconPageRow(list.get(), 10, pages::kFlagSmall, webclienttest::smallIconPage(), 1, 77);
  inst->iconPages().addPages(list.get());
  // A form holds the page, as the instance's forms hold theirs.
  const std::vector<pages::page*> held = inst->iconPages().newForm();
  ASSERT_EQ(held.size(), 1u);
  { const criticalRegionClass working(inst); }
  ASSERT_EQ(tTWEXinst::bitmapCallbackInst(), inst);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  // Draws on a context of the surface (its drawing reaches the surface
  // when the context goes); the answer given.
  const auto drawn = [&](const std::function<int32_t(HDCstruct*)>& draw) {
    HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, s);
    const int32_t answer = draw(dc);
    GDIdeleteSurfaceDC(dc);
    return answer;
  };
  const auto callback = [&](int32_t id, qrect& r, int32_t jst, uint8_t keep) {
    return drawn([&](HDCstruct* dc) { return gBMPdrawCALLBACK(dc, id, &r, jst, jst, keep); });
  };
  qrect r{2, 3, 39, 39};
  EXPECT_EQ(callback(77, r, 0, 0), 1);
  EXPECT_EQ(std::tuple(r.top, r.left, r.bottom, r.right), std::tuple(2, 3, 17, 18)) << "the icon's size taken";
  EXPECT_EQ(pixel(s, 3 + 6, 2 + 6), 0xFF0000u) << "its red square";
  qrect kept{0, 0, 39, 39};
  EXPECT_EQ(callback(77, kept, 2, 1), 1);
  EXPECT_EQ(std::tuple(kept.top, kept.left, kept.bottom, kept.right), std::tuple(0, 0, 39, 39));
  EXPECT_EQ(pixel(s, 12 + 6, 12 + 6), 0xFF0000u) << "centred in the rectangle kept";
  qrect none{20, 20, 39, 39};
  EXPECT_EQ(callback(78, none, 0, 0), 0) << "an icon the instance lacks";
  EXPECT_EQ(std::tuple(none.top, none.left, none.bottom, none.right), std::tuple(20, 20, 39, 39));
  // The text engine's pictures go the same way.
  qrect viaLayer{24, 24, 39, 39};
  EXPECT_EQ(drawn([&](HDCstruct* dc) {
              return GDIdrawManagedPicture(dc, 77, viaLayer, 0, 0, false, true, nullptr, nullptr) ? 1 : 0;
            }),
            1);
  EXPECT_EQ(pixel(s, 24 + 6, 24 + 6), 0xFF0000u);
  TWEX_Delete(inst);
  EXPECT_EQ(tTWEXinst::bitmapCallbackInst(), nullptr);
  qrect after{0, 0, 39, 39};
  EXPECT_EQ(callback(77, after, 0, 0), 0) << "no instance lives";
  GDIpictureDrawer* const now = GDIsetPictureDrawer(before);
  EXPECT_EQ(now, before) << "the drawer of before is back";
  cairo_surface_destroy(s);
}

}  // namespace
