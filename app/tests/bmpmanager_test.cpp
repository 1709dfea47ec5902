// The picture and cursor manager over icon stores of the test's own: ids
// and sizes, where icons are looked for, the page cache and its idle
// pages, pages kept for references after their library went, cell
// rectangles and placement, the pixels drawn for states and sizes, old
// platform pictures, the standard cursors, and a library's own icons read
// from its icon table.

#include "app/bmpmanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "app/qappn.h"
#include "app/tests/fakeiconstore.h"
#include "app/storedpict.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "data/dmanager.h"
#include "fields/fldpictures.h"
#include "icons/iconcrb.h"
#include "icons/tests/iconfilemaker.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/instance.h"
#include "library/tests/libfixture.h"
#include "platform/gdicolor.h"
#include "platform/pixdraw.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/textdraw.h"
#include "plugins/cbtables.h"
#include "sdk/extcomp.h"

namespace {

// Libraries are only compared by the manager, never used.
tqappfile* libA() { static char a; return reinterpret_cast<tqappfile*>(&a); }
tqappfile* libB() { static char b; return reinterpret_cast<tqappfile*>(&b); }

HPIXMAP canvas(int32_t w, int32_t h, uint32_t colour = 0x777777) {
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) GDIsetPixelColour(*pm, x, y, colour);
  return pm;
}

TEST(PictureIds, SizesAndAddedSizes) {
  struct {
    uint32_t id;
    int32_t size;
  } sizes[] = {{5, 0}, {0x10000005, 1}, {0x20000005, 2}, {0x40000005, 3}, {0x70000005, 3}, {0x30000000, 2}};
  for (const auto& c : sizes) EXPECT_EQ(gGetBmpSize(c.id), c.size) << std::hex << c.id;
  EXPECT_EQ(gAddBmpSize(5, 1), 0x90000005u);
  EXPECT_EQ(gAddBmpSize(5, 2), 0xA0000005u);
  EXPECT_EQ(gAddBmpSize(5, 3), 0xC0000005u);
  EXPECT_EQ(gAddBmpSize(5, 4), 5u);
  EXPECT_EQ(gGetBmpSize(gAddBmpSize(5, 1)), 1);
  EXPECT_EQ(gAddBmpSize(5, 1) & 0x0FFFFFFF, 5u);
}

TEST(PictureIds, CellsAndPlacement) {
  const qrect r1 = gGetIndexedRect(3, 1), r2 = gGetIndexedRect(3, 2), r3 = gGetIndexedRect(3, 3);
  EXPECT_EQ((std::vector<int32_t>{r1.top, r1.left, r1.bottom, r1.right}), (std::vector<int32_t>{0, 48, 15, 63}));
  EXPECT_EQ((std::vector<int32_t>{r2.top, r2.left, r2.bottom, r2.right}), (std::vector<int32_t>{0, 416, 31, 447}));
  EXPECT_EQ((std::vector<int32_t>{r3.top, r3.left, r3.bottom, r3.right}), (std::vector<int32_t>{32, 144, 79, 191}));
  const qrect c = gGetCursorIndexedRect(4 * 2 + 3);
  EXPECT_EQ((std::vector<int32_t>{c.top, c.left, c.bottom, c.right}), (std::vector<int32_t>{64, 64, 95, 95}));

  // A 16 x 16 source in a 41 x 30 destination at (10, 100).
  const qrect src{0, 0, 15, 15}, dst{10, 100, 39, 140};
  struct {
    int32_t h, v;
    qrect want;
  } cases[] = {
      {0, 0, {10, 100, 25, 115}},
      {1, 1, {23, 124, 38, 139}},  // one pixel inside the right and bottom edges
      {2, 2, {17, 112, 32, 127}},  // 41 / 2 - 16 / 2 = 12, 30 / 2 - 8 = 7
  };
  for (const auto& k : cases) {
    const qrect got = BMPadjustRect(src, dst, k.h, k.v);
    EXPECT_EQ((std::vector<int32_t>{got.top, got.left, got.bottom, got.right}),
              (std::vector<int32_t>{k.want.top, k.want.left, k.want.bottom, k.want.right}))
        << k.h;
  }
}

class Pictures : public ::testing::Test {
 protected:
  Pictures() {
    file1 = new fakestore(nullptr, true, "one");
    file2 = new fakestore(nullptr, true, "two");
    mgr.setProgramStore(0, file1);
    mgr.setProgramStore(1, file2);
  }
  BMPmanager mgr;
  fakestore* file1;
  fakestore* file2;
};

TEST_F(Pictures, IdsFindTheirStores) {
  const std::vector<uchar> pic = pagepicture(320, 16, 16);
  file1->addpage(1, kPage16, 7, 3, pic);
  file2->addpage(1, kPage16, 7, 20, pic);  // the same ids: file 1 wins
  file2->addpage(2, kPage16, 100, 1, pic);
  auto* lib = new fakestore(libA(), false);
  lib->addpage(5, kPage16, 7, 1, pic);
  mgr.addLibraryStore(lib);

  EXPECT_EQ(mgr.getBMP(0, 0, nullptr), &gDeadRef);
  EXPECT_EQ(mgr.getBMP(0x10000000, 0, nullptr), &gDeadRef);
  BMPref* seven = mgr.getBMP(0, 7, nullptr);
  ASSERT_NE(seven, &gDeadRef);
  EXPECT_EQ(seven->page()->store(), file1);
  EXPECT_EQ(seven->page()->library(), nullptr);  // program files belong to no library
  EXPECT_EQ(seven->page()->usecount(), 1);
  EXPECT_EQ(mgr.getBMP(0x20000007, 0, nullptr), seven);  // size bits are not part of the icon
  EXPECT_EQ(seven->page()->usecount(), 2);
  EXPECT_EQ(mgr.getBMP(100, 0, nullptr)->page()->store(), file2);

  // A library's own table comes first for that library only.
  BMPref* own = mgr.getBMP(7, 0, libA());
  EXPECT_EQ(own->page()->store(), lib);
  EXPECT_EQ(own->page()->library(), libA());
  EXPECT_EQ(mgr.getBMP(7, 0, libB()), seven);
  EXPECT_EQ(mgr.getBMP(4242, 0, libA()), &gDeadRef);
  EXPECT_EQ(mgr.pagecount(), 3);
  seven->release();
  seven->release();
  seven->release();
  EXPECT_EQ(seven->page()->usecount(), 0);
  gDeadRef.release();  // nothing happens
}

TEST_F(Pictures, IdlePagesAreReusedBeyondTwenty) {
  const std::vector<uchar> pic = pagepicture(320, 16, 16);
  for (int p = 1; p <= 23; p++) file1->addpage(p, kPage16, p * 100, 1, pic);
  for (int p = 1; p <= 20; p++) mgr.getBMP(static_cast<uint32_t>(p * 100), 0, nullptr)->release();
  EXPECT_EQ(mgr.pagecount(), 20);
  // Twenty idle pages: a new page is still added; with 21 idle the last
  // idle page is loaded afresh instead.
  BMPref* a = mgr.getBMP(2100, 0, nullptr);
  EXPECT_EQ(mgr.pagecount(), 21);
  a->release();
  BMPpage* last = mgr.pages().back();
  BMPref* b = mgr.getBMP(2200, 0, nullptr);
  EXPECT_EQ(mgr.pagecount(), 21);
  EXPECT_EQ(b->page(), last);
  EXPECT_EQ(last->pageid(), 22);
}

TEST_F(Pictures, PagesOfAClosedLibraryLiveWhileReferenced) {
  auto* lib = new fakestore(libA(), false);
  lib->addpage(1, kPage16, 1, 2, pagepicture(320, 16, 16));
  mgr.addLibraryStore(lib);
  BMPref* held = mgr.getBMP(1, 0, libA());
  mgr.getBMP(2, 0, libA())->release();
  ASSERT_NE(held, &gDeadRef);
  mgr.deleteHashIcons(libA());
  EXPECT_EQ(mgr.pagecount(), 0);
  EXPECT_EQ(mgr.detachedcount(), 1);
  EXPECT_EQ(mgr.findApp(libA()), nullptr);
  HPIXMAP target = canvas(20, 20);
  held->draw(target, qrect{0, 0, 19, 19}, 1, 0, false, 0, 0, kNoTint, false);  // still drawable
  EXPECT_EQ(GDIpixelColour(*target, 5, 5), cellcolour(0));
  held->release();
  EXPECT_EQ(mgr.detachedcount(), 0);
  GDIdeleteHPIXMAP(target);
}

TEST_F(Pictures, DrawnPixels) {
  file1->addpage(1, kPage16, 1, 20, pagepicture(320, 16, 16));
  BMPref* r = mgr.getBMP(3, 0, nullptr);
  ASSERT_NE(r, &gDeadRef);
  HPIXMAP target = canvas(40, 40);
  // Right and bottom: the icon ends one pixel inside (x 23-38, y 23-38).
  r->draw(target, qrect{0, 0, 39, 39}, 1, 0, false, 1, 1, kNoTint, false);
  EXPECT_EQ(GDIpixelColour(*target, 30, 30), cellcolour(2));
  EXPECT_EQ(GDIpixelColour(*target, 23, 23), 0x777777u);  // the transparent corner
  EXPECT_EQ(GDIpixelColour(*target, 39, 39), 0x777777u);
  EXPECT_EQ(GDIpixelColour(*target, 22, 30), 0x777777u);
  // Stretched into the whole target: scaled, corner still transparent.
  HPIXMAP big = canvas(32, 32);
  r->draw(big, qrect{0, 0, 31, 31}, 1, 0, false, 0, 0, kNoTint, true);
  EXPECT_EQ(GDIpixelColour(*big, 1, 1), 0x777777u);
  EXPECT_EQ(GDIpixelColour(*big, 2, 2), cellcolour(2));
  // A tint veils the opaque pixels only.
  HPIXMAP tinted = canvas(16, 16);
  r->draw(tinted, qrect{0, 0, 15, 15}, 1, 0, false, 0, 0, 0xFFFFFF, false);
  EXPECT_NE(GDIpixelColour(*tinted, 5, 5), cellcolour(2));
  EXPECT_EQ(GDIpixelColour(*tinted, 0, 0), 0x777777u);
  // The mask, and a copy of the image on the transparent colour.
  HPIXMAP mask = r->copyMask(1);
  ASSERT_NE(mask, nullptr);
  EXPECT_FALSE(GDImaskBit(*mask, 0, 0));
  EXPECT_TRUE(GDImaskBit(*mask, 1, 0));
  HPIXMAP copy = r->copyImage(1);
  EXPECT_EQ(GDIpixelColour(*copy, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GDIpixelColour(*copy, 4, 4), cellcolour(2));
  EXPECT_EQ(gDeadRef.copyImage(1), nullptr);
  for (HPIXMAP p : {target, big, tinted, mask, copy}) GDIdeleteHPIXMAP(p);
  r->release();
}

TEST_F(Pictures, StatesAndSizes) {
  // A page with one cell per state: drawing disabled takes other cells.
  file1->addpage(1, kPage16 | kPageStates, 1, 1, pagepicture(320, 16, 16));
  BMPref* r = mgr.getBMP(1, 0, nullptr);
  struct {
    int32_t mode;
    bool disabled;
    int cell;  // -1: the engraved look
  } cases[] = {{0, false, 0}, {1, false, 1}, {3, false, 3}, {0, true, 2}, {1, true, 4}, {2, true, -1}};
  for (const auto& c : cases) {
    HPIXMAP target = canvas(16, 16);
    r->draw(target, qrect{0, 0, 15, 15}, 1, c.mode, c.disabled, 0, 0, kNoTint, false);
    if (c.cell >= 0) {
      EXPECT_EQ(GDIpixelColour(*target, 5, 5), cellcolour(c.cell)) << c.mode << c.disabled;
    } else {
      EXPECT_EQ(GDIpixelColour(*target, 5, 5), GDIgetSysColor(16));
    }
    GDIdeleteHPIXMAP(target);
  }
  EXPECT_TRUE(r->hasMode(2));
  EXPECT_TRUE(r->hasSize(1));
  EXPECT_FALSE(r->hasSize(2));
  r->release();

  // An icon whose own size is 32 on a page of 16-pixel icons: asked at 32
  // (or its own size) nothing is drawn; asked at 16 it is.
  file1->addpage(2, kPage16, 50, 1, pagepicture(320, 16, 16), 2);
  BMPref* big = mgr.getBMP(50, 0, nullptr);
  for (const auto& [size, drawn] : {std::pair{2, false}, std::pair{0, false}, std::pair{1, true}}) {
    HPIXMAP target = canvas(16, 16);
    big->draw(target, qrect{0, 0, 15, 15}, size, 0, false, 0, 0, kNoTint, false);
    EXPECT_EQ(GDIpixelColour(*target, 5, 5) == cellcolour(0), drawn) << size;
    GDIdeleteHPIXMAP(target);
  }
  EXPECT_EQ(big->getRect(2).left, 320);
  big->release();

  // Size 2 cells move left by 320 on a page without 16-pixel icons, size 3
  // cells up by 32 without 16 or 32.
  file1->addpage(3, kPage32, 60, 2, pagepicture(64, 32, 32), 2);
  BMPref* second = mgr.getBMP(61, 0, nullptr);
  const qrect rect = second->getRect(2);
  EXPECT_EQ((std::vector<int32_t>{rect.left, rect.right}), (std::vector<int32_t>{0, 31}));
  HPIXMAP target = canvas(32, 32);
  second->draw(target, qrect{0, 0, 31, 31}, 2, 0, false, 0, 0, kNoTint, false);
  EXPECT_EQ(GDIpixelColour(*target, 5, 5), cellcolour(1));
  GDIdeleteHPIXMAP(target);
  second->release();
  EXPECT_EQ(gDeadRef.getRect(3).top, 0);  // no page: as without smaller sizes
  EXPECT_EQ(gDeadRef.getRect(2).left, 0);
}

TEST_F(Pictures, OldPlatformPicturePages) {
  ownedhandle h;
  const std::vector<uchar> pict(40, 0x11);
  ASSERT_TRUE(GDIconvToZemraPict(pict.data(), 40, h.h));
  file1->addpage(1, kPage16, 9, 1, std::vector<uchar>(h.h.data(), h.h.data() + h.h.used()));
  BMPref* r = mgr.getBMP(9, 0, nullptr);
  ASSERT_NE(r, &gDeadRef);  // the icon is known
  EXPECT_TRUE(r->page()->cannotdraw());
  HPIXMAP target = canvas(16, 16);
  r->draw(target, qrect{0, 0, 15, 15}, 1, 0, false, 0, 0, kNoTint, false);
  EXPECT_EQ(GDIpixelColour(*target, 5, 5), 0x777777u);  // and nothing is drawn
  GDIdeleteHPIXMAP(target);
  EXPECT_EQ(file1->mPages[1].row.picture.size(), 56u);  // the stored bytes are the store's, untouched
  r->release();
}

TEST_F(Pictures, StandardAndStoredCursors) {
  EXPECT_EQ(mgr.cursorpagecount(), 1);
  CURref* c = mgr.getCUR(5u << 24, 0, nullptr);
  ASSERT_NE(c, &gDeadCursorRef);
  EXPECT_EQ(c->cursor(), 5);
  EXPECT_EQ(mgr.findCURref(5), c);
  EXPECT_EQ(mgr.getCUR(0, 0, nullptr), &gDeadCursorRef);
  EXPECT_EQ(mgr.getCUR(28u << 24, 0, nullptr), &gDeadCursorRef);
  c->release();
  mgr.reloadAll();
  EXPECT_EQ(mgr.getCUR(27u << 24, 0, nullptr)->cursor(), 27);

  // A cursor page: four cursors in rows of 32 pixels.
  file1->addpage(7, kPageCursors, 300, 4, pagepicture(96, 128, 16));
  CURref* made = mgr.getCUR(302, 0, nullptr);
  ASSERT_NE(made, &gDeadCursorRef);
  EXPECT_EQ(mgr.cursorpagecount(), 2);
  ASSERT_NE(made->cursor(), 0);
  const auto* cursor = reinterpret_cast<const BMPcursor*>(made->cursor());
  EXPECT_EQ(cursor->image->width, 16);
  EXPECT_EQ(GDIpixelColour(*cursor->image, 5, 5), cellcolour(1));  // the colour cell of row 2
  EXPECT_EQ(mgr.findCURref(made->cursor()), made);
  made->release();
}

// A field's library cursor comes from the manager and keeps its page in
// use until the field gives it back; an id the manager lacks gives none.
TEST_F(Pictures, FieldsTakeAndGiveBackLibraryCursors) {
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = &mgr;
  file1->addpage(7, kPageCursors, 300, 4, pagepicture(96, 128, 16));
  EXPECT_EQ(fieldcursors().cursor(399, nullptr), 0);
  const intptr_t handle = fieldcursors().cursor(302, nullptr);
  ASSERT_NE(handle, 0);
  CURref* ref = mgr.findCURref(handle);
  ASSERT_NE(ref, &gDeadCursorRef);
  EXPECT_EQ(ref->id(), 302);
  const int32_t held = ref->page()->usecount();
  EXPECT_GE(held, 1);
  fieldcursors().release(handle);
  EXPECT_EQ(ref->page()->usecount(), held - 1);
  gBMPmanager = started;
}

// Cursor pages of a user icon file belong to no library: closing the file
// must still take them, or they would keep the closed file's cursors and
// a pointer to its deleted store.
TEST_F(Pictures, CursorPagesGoWithTheirIconFile) {
  static char proxy;
  auto* user = new fakestore(reinterpret_cast<tqappfile*>(&proxy), true, "/icons/cursors.df1");
  user->addpage(3, kPageCursors, 400, 4, pagepicture(96, 128, 16));
  user->addpage(4, kPageCursors, 500, 4, pagepicture(96, 128, 16));
  mgr.addUserStore(user);
  mgr.getCUR(401, 0, nullptr)->release();
  CURref* held = mgr.getCUR(500, 0, nullptr);
  ASSERT_NE(held, &gDeadCursorRef);
  EXPECT_EQ(mgr.cursorpagecount(), 3);
  EXPECT_EQ(mgr.userDefFiles("/icons/cursors.df1", false), nullptr);
  EXPECT_EQ(mgr.cursorpagecount(), 1);  // the standard page
  EXPECT_EQ(mgr.getCUR(401, 0, nullptr), &gDeadCursorRef);
  mgr.reloadAll();
  held->release();  // the detached page goes with its last use
}

}  // namespace

namespace {

// An RGBA page picture: cell i half transparent (alpha 128) in its colour.
std::vector<uchar> alphapicture() {
  HPIXMAP pm = GDIcreateHPIXMAP(320, 16, 32);
  pm->format = kPixRGBA;
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 320; x++) GDIsetPixelColour(*pm, x, y, 0x0000FF, x % 16 < 8 ? 255 : 128);
  ownedhandle out;
  EXPECT_TRUE(GDIpixmapToColorShared(pm, out.h));
  GDIdeleteHPIXMAP(pm);
  return std::vector<uchar>(out.h.data(), out.h.data() + out.h.used());
}

TEST_F(Pictures, AlphaPages) {
  file1->addpage(1, kPage16 | kPageAlpha, 1, 1, pagepicture(320, 16, 16));
  file1->mPages[1].row.alpha = alphapicture();
  EXPECT_TRUE(mgr.isIconAlpha(1));
  BMPref* r = mgr.getBMP(1, 0, nullptr);
  EXPECT_EQ(r->copyMask(1), nullptr);  // alpha pages have no mask of their own
  struct {
    bool disabled;
    uint32_t opaque, half;  // over a black target
  } cases[] = {{false, 0x0000FF, 0x000080}, {true, 0x00009B, 0x00004E}};
  for (const auto& c : cases) {
    HPIXMAP target = canvas(16, 16, 0x000000);
    r->draw(target, qrect{0, 0, 15, 15}, 1, 0, c.disabled, 0, 0, kNoTint, false);
    EXPECT_EQ(GDIpixelColour(*target, 2, 2), c.opaque) << c.disabled;
    EXPECT_EQ(GDIpixelColour(*target, 12, 2), c.half) << c.disabled;
    GDIdeleteHPIXMAP(target);
  }
  r->release();
  file1->addpage(2, kPage16, 2, 1, pagepicture(320, 16, 16));
  EXPECT_FALSE(mgr.isIconAlpha(2));
}

TEST_F(Pictures, ReloadKeepsReferences) {
  file1->addpage(1, kPage16, 1, 2, pagepicture(320, 16, 16));
  BMPref* r = mgr.getBMP(2, 0, nullptr);
  // The store's page changes: cell 1 now holds icon 2 in another colour.
  file1->mPages[1].row.picture = pagepicture(320, 16, 32);
  mgr.reloadSome(file1);
  EXPECT_EQ(mgr.getBMP(2, 0, nullptr), r);
  HPIXMAP target = canvas(16, 16);
  r->draw(target, qrect{0, 0, 15, 15}, 1, 0, false, 0, 0, kNoTint, false);
  EXPECT_EQ(GDIpixelColour(*target, 5, 5), cellcolour(0));  // cells are 32 wide now
  EXPECT_EQ(r->page()->usecount(), 2);
  GDIdeleteHPIXMAP(target);
  r->release();
  r->release();
}

TEST(PictureManager, UserIconFilesAndLibraryTables) {
  const std::string folder = maketempdir("bmpmgr");
  ASSERT_FALSE(folder.empty());
  for (const char* f : {"b.df1", "A.DF1", "ZEMRAPIC.DF1", "userpic.df1", "notes.txt"})
    (void)!std::system(("touch '" + folder + "/" + f + "'").c_str());
  static std::vector<std::string> opened;
  opened.clear();
  // Each icon file has a proxy library of its own; only the user files
  // hold icon 77.
  iconfileopener opener = [](const std::string& path) -> pagedZemraPic* {
    static char proxies[8];
    const std::string name = path.substr(path.rfind('/') + 1);
    auto* s = new fakestore(reinterpret_cast<tqappfile*>(&proxies[opened.size() % 8]), true, path);
    opened.push_back(name);
    if (name != "ZEMRAPIC.DF1" && name != "USERPIC.DF1") s->addpage(1, kPage16, 77, 1, pagepicture(320, 16, 16));
    return s;
  };
  iconlibmaker maker = [](tqappfile* lib) -> pagedZemraPic* {
    auto* s = new fakestore(lib, false);
    s->addpage(1, kPage16, 88, 1, pagepicture(320, 16, 16));
    return s;
  };
  BMPmanager mgr(opener, maker);
  opened.clear();  // what the program's own files asked for
  mgr.loadUserDefFiles(folder);
  EXPECT_EQ(opened, (std::vector<std::string>{"A.DF1", "b.df1"}));
  pagedZemraPic* b = mgr.userDefFiles(folder + "/b.df1", true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(b->setname.view()), "B");
  EXPECT_EQ(opened.size(), 2u);  // found, not opened again

  // An icon of a user file is shared; closing the file drops its pages.
  BMPref* r = mgr.getBMP(77, 0, nullptr);
  ASSERT_NE(r, &gDeadRef);
  r->release();
  EXPECT_EQ(mgr.userDefFiles(folder + "/A.DF1", false), nullptr);
  EXPECT_EQ(mgr.pagecount(), 0);

  // A library's #ICONS table, made when the library opens.
  mgr.addHashIcons(libA());
  ASSERT_NE(mgr.findApp(libA()), nullptr);
  BMPref* own = mgr.getBMP(88, 0, libA());
  EXPECT_EQ(own->page()->library(), libA());
  EXPECT_EQ(mgr.getBMP(88, 0, libB()), &gDeadRef);
  own->release();
  (void)!std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(Pictures, IconsInsideText) {
  file1->addpage(1, kPage16, 5, 1, pagepicture(320, 16, 16));
  // The manager a start-up made stays the program's: it comes back after.
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = &mgr;
  HPIXMAP target = canvas(40, 40);
  // At 72 dots per inch the icon is placed; the rectangle follows it.
  qrect rect{2, 3, 30, 30};
  bool alpha = true;
  gBMPdraw(target, 0x10000005, rect, 0, 0, false, true, nullptr, &alpha);
  EXPECT_FALSE(alpha);
  EXPECT_EQ((std::vector<int32_t>{rect.top, rect.left, rect.bottom, rect.right}), (std::vector<int32_t>{2, 3, 17, 18}));
  EXPECT_EQ(GDIpixelColour(*target, 10, 10), cellcolour(0));
  // At 144 the copy on white is stretched to twice the size.
  HPIXMAP big = canvas(40, 40);
  qrect at{0, 0, 0, 0};
  gBMPdraw(big, 0x10000005, at, 0, 0, false, true, nullptr, nullptr, 144, 144);
  EXPECT_EQ(GDIpixelColour(*big, 0, 0), 0xFFFFFFu);  // the transparent corner, on white
  EXPECT_EQ(GDIpixelColour(*big, 29, 29), cellcolour(0));
  EXPECT_EQ(GDIpixelColour(*big, 31, 31), 0x777777u);
  EXPECT_EQ(mgr.pages().front()->usecount(), 0);  // released
  gBMPmanager = started;
  GDIdeleteHPIXMAP(target);
  GDIdeleteHPIXMAP(big);
}

}  // namespace

namespace {

// A program folder of the test's own while it lives, with an icons folder.
class programfolder {
 public:
  programfolder() : mSaved(qfile::programFolder()) {
    mFolder = maketempdir("bmpprog");
    // Without a folder of its own, the icons folder would be the root's.
    if (mFolder.empty()) return;
    (void)!std::system(("mkdir '" + mFolder + "/icons'").c_str());
    qfile::setProgramFolder(mFolder);
  }
  ~programfolder() {
    qfile::setProgramFolder(mSaved);
    if (!mFolder.empty()) (void)!std::system(("rm -rf '" + mFolder + "'").c_str());
  }
  bool made() const { return !mFolder.empty(); }
  std::string icons() const { return mFolder + "/icons/"; }
  void touch(const char* name) const { (void)!std::system(("touch '" + icons() + name + "'").c_str()); }

 private:
  std::string mSaved, mFolder;
};

TEST(PictureManager, ProgramIconFilesThatDoNotOpen) {
  static int asked = 0;
  iconfileopener none = [](const std::string&) -> pagedZemraPic* {
    asked++;
    return nullptr;
  };
  programfolder folder;
  ASSERT_TRUE(folder.made());
  {
    // Not there: nothing to open and nothing to report.
    errstring.clear();
    asked = 0;
    BMPmanager mgr(none);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(errstring.empty()) << std::string(errstring.view());
  }
  folder.touch("ZEMRAPIC.DF1");
  folder.touch("USERPIC.DF1");
  errstring.clear();
  asked = 0;
  testing::internal::CaptureStderr();
  BMPmanager mgr(none);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(asked, 2);
  // Each failure is shown naming its file.
  for (const char* name : {"USERPIC.DF1", "ZEMRAPIC.DF1"})
    EXPECT_NE(shown.find("the icon file " + folder.icons() + name + " cannot be opened"), std::string::npos) << shown;
  // The last failure named: the first program file, opened second.
  const std::string text(errstring.view());
  EXPECT_EQ(text.rfind("the icon file ", 0), 0u) << text;
  EXPECT_NE(text.find("ZEMRAPIC.DF1 cannot be opened"), std::string::npos) << text;
  EXPECT_EQ(mgr.getBMP(1, 0, nullptr), &gDeadRef);  // searches skip the empty slots
  EXPECT_EQ(mgr.cursorpagecount(), 1);
}

}  // namespace

namespace {

TEST_F(Pictures, IconLibraries) {
  // Library A takes its icons from library B first, then from its own table.
  mgr.setIconAppFinder([](tqappfile* lib) { return lib == libA() ? libB() : nullptr; });
  auto* a = new fakestore(libA(), false);
  auto* b = new fakestore(libB(), false);
  a->addpage(1, kPage16, 5, 3, pagepicture(320, 16, 16));  // icons 5, 6, 7
  b->addpage(1, kPage16, 5, 1, pagepicture(320, 16, 16));  // icon 5
  mgr.addLibraryStore(a);
  mgr.addLibraryStore(b);
  BMPref* five = mgr.getBMP(5, 0, libA());
  EXPECT_EQ(five->page()->library(), libB());
  BMPref* six = mgr.getBMP(6, 0, libA());
  EXPECT_EQ(six->page()->library(), libA());
  EXPECT_EQ(mgr.getBMP(5, 0, libB()), five);  // B's own icon for B

  // In icon-library-only mode a miss in B is not taken from A.
  threadGMvars::current().iconlibonly = 1;
  EXPECT_EQ(mgr.getBMP(7, 0, libA()), &gDeadRef);
  threadGMvars::current().iconlibonly = 0;
  EXPECT_EQ(mgr.getBMP(7, 0, libA())->page(), six->page());
}

// A library's own icons, stored in its #ICONS table and read back when it
// opens again, are found by picture id for that library through the store
// the manager makes over its table; a library without a table has no
// store.
class LibraryIcons : public libtest::libfx {};

TEST_F(LibraryIcons, StoredIconsAreFoundWhenTheLibraryOpensAgain) {
  const std::vector<uchar> pic = pagepicture(320, 16, 16);
  {
    auto lib = make("icons.lbs");
    EXPECT_EQ(gNewLibraryIconStore(lib.get()), nullptr);
    pagedZemraPic store(gGetIconTable(lib.get()));
    store.flags = kPage16;
    int32_t page = 0;
    fldval picture;
    picture.setbinary(kPicture, pic.data(), static_cast<int32_t>(pic.size()), 0);
    const str255 name("Own", kCsetNative);
    store.insertPage(&name, page, &picture, 1, 0);
    for (int16_t pos = 1; pos <= 3; pos++) {
      int32_t p = page;
      store.updateLookupSlot(1, 40 + pos, p, pos, nullptr, -1, -1);
    }
  }
  tqappfileStd lib;
  ASSERT_EQ(openlib(lib, "icons.lbs"), 0);
  {
    BMPmanager mgr(nullptr, gNewLibraryIconStore);
    mgr.addHashIcons(&lib);
    BMPref* icon = mgr.getBMP(42, 0, &lib);
    ASSERT_NE(icon, &gDeadRef);
    EXPECT_EQ(icon->cell(), 1);
    EXPECT_EQ(icon->page()->library(), &lib);
    HPIXMAP drawn = icon->copyImage(1);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(GDIpixelColour(*drawn, 5, 5), cellcolour(1));
    GDIdeleteHPIXMAP(drawn);
    icon->release();
    EXPECT_EQ(mgr.getBMP(44, 0, &lib), &gDeadRef);
    mgr.deleteHashIcons(&lib);
  }
  lib.close();
}

// A library opened by the application has the icons of its #ICONS class
// hashed; deleting the class takes them away,
// leaves the library an empty icon table, and a class made in its place is
// read, without the deleted class's icons.
class DeletedIcons : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    app = std::make_unique<qappn>();
    threadGMvars::current().curtask = appinst::builtintask;
    started = gBMPmanager;
    gBMPmanager = &mgr;
  }
  void TearDown() override {
    app.reset();
    gBMPmanager = started;
    threadGMvars::current().curtask = nullptr;
    libenginefx::TearDown();
  }
  // Stores a page of one icon under the id in the library's icon table.
  static void storeicon(tqappfile* lib, int32_t id) {
    const std::vector<uchar> pic = pagepicture(320, 16, 16);
    pagedZemraPic store(gGetIconTable(lib));
    store.flags = kPage16;
    int32_t page = 0;
    fldval picture;
    picture.setbinary(kPicture, pic.data(), static_cast<int32_t>(pic.size()), 0);
    const str255 name("Own", kCsetNative);
    store.insertPage(&name, page, &picture, 1, 0);
    store.updateLookupSlot(1, id, page, 1, nullptr, -1, -1);
  }
  bool found(uint32_t id, tqappfile* lib) {
    BMPref* icon = mgr.getBMP(id, 0, lib);
    if (icon == &gDeadRef) return false;
    icon->release();
    return true;
  }
  BMPmanager mgr{nullptr, gNewLibraryIconStore};
  BMPmanager* started = nullptr;
  std::unique_ptr<qappn> app;
};

// Whatever route deletes the class (the delete class command, the one that
// closes the class's editors first, as the classes group's remove does, or
// the library's own delete), the icons go and a class made later is read.
TEST_F(DeletedIcons, DeletingTheIconsClassDropsItsIconsAndANewClassIsRead) {
  using remover = short (*)(tqappfile* lib, int32_t cls);
  const struct {
    const char* file;
    remover remove;
  } routes[] = {
      {"icons74.lbs",
       [](tqappfile* lib, int32_t cls) { return static_cast<short>(fmtref{lib, cls}.dofcmd(74, nullptr)); }},
      {"icons75.lbs",
       [](tqappfile* lib, int32_t cls) { return static_cast<short>(fmtref{lib, cls}.dofcmd(75, nullptr)); }},
      {"iconslib.lbs", [](tqappfile* lib, int32_t cls) { return lib->deleet(cls); }},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.file);
    {
      auto made = make(route.file);
      storeicon(made.get(), 42);
    }
    tqappfile* lib = nullptr;
    ASSERT_EQ(app->openapp(lib, libtest::nm(path(route.file)), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
              0);
    ASSERT_NE(lib, nullptr);
    ASSERT_TRUE(found(42, lib));

    int32_t cls = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(tqappfileStd::openstore(lib)).find(str255("#ICONS", kCsetNative), cls, type, 1, 1));
    ASSERT_EQ(route.remove(lib, cls), 0);
    EXPECT_FALSE(found(42, lib));
    iconCRB* table = gGetIconTable(lib);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->loaded());
    EXPECT_EQ(table->pages(), nullptr);

    // The next icon stored makes a new #ICONS; hashed, it holds only its own.
    storeicon(lib, 43);
    EXPECT_TRUE(table->loaded());
    mgr.addHashIcons(lib);
    EXPECT_TRUE(found(43, lib));
    EXPECT_FALSE(found(42, lib));
  }
}

}  // namespace

namespace {

// Icon data files written by the data manager and opened by the manager
// itself from the program's icons folder: the program files are searched
// before the user files, user files in the order of their icon set names,
// and a state page's cells are drawn from the file's page picture.
class IconDataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    folder = std::make_unique<programfolder>();
    ASSERT_TRUE(folder->made());
  }
  void TearDown() override {
    if (gman) dmDisconnect(&dmclient);
    folder.reset();
  }
  void make(const std::string& name, const std::vector<iconfilemaker::icon>& icons,
            const std::vector<iconfilemaker::page>& pages) {
    iconfilemaker::make(str255((folder->icons() + name).c_str(), kCsetPlatform), icons, pages);
  }
  std::unique_ptr<programfolder> folder;
};

uint32_t drawn(BMPref* r, ePicModes mode, bool disabled) {
  HPIXMAP target = canvas(16, 16);
  r->draw(target, qrect{0, 0, 15, 15}, 1, mode, disabled, 0, 0, kNoTint, false);
  const uint32_t colour = GDIpixelColour(*target, 5, 5);
  GDIdeleteHPIXMAP(target);
  return colour;
}

TEST_F(IconDataFiles, FoundByIdAndDrawnFromTheirPages) {
  const std::vector<uchar> pic = pagepicture(320, 16, 16);
  // A state page: icon 11 in the first row of five cells, 12 in the second.
  make("ZEMRAPIC.DF1", {{11, 1, 1, 1}, {12, 1, 6, 1}}, {{1, kPage16 | kPageStates, "States", pic}});
  make("USERPIC.DF1", {{11, 4, 2, 1}, {30, 4, 3, 1}}, {{4, kPage16, "Second", pic}});
  make("BETA.DF1", {{11, 1, 1, 1}, {20, 1, 2, 1}}, {{1, kPage16, "Beta", pic}});
  make("alpha.df1", {{20, 3, 4, 1}}, {{3, kPage16, "Alpha", pic}});

  errstring.clear();
  BMPmanager mgr(gOpenIconFile);
  EXPECT_TRUE(errstring.empty()) << std::string(errstring.view());
  pagedZemraPic* first = mgr.userDefFiles(folder->icons() + "alpha.df1", true);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isIconFile());
  EXPECT_EQ(std::string(first->setname.view()), "ALPHA");

  // Both program files and a user file hold 11: the first program file is
  // searched first.
  BMPref* r = mgr.getBMP(0x1000000B, 0, nullptr);
  ASSERT_NE(r, &gDeadRef);
  EXPECT_EQ(r->page()->store()->path(), folder->icons() + "ZEMRAPIC.DF1");
  EXPECT_EQ(r->page()->library(), nullptr);
  EXPECT_TRUE(r->hasMode(3));
  struct {
    ePicModes mode;
    bool disabled;
    int cell;
  } states[] = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {0, true, 2}, {1, true, 4}};
  for (const auto& s : states) EXPECT_EQ(drawn(r, s.mode, s.disabled), cellcolour(s.cell)) << s.mode << s.disabled;
  BMPref* second = mgr.getBMP(12, 0, nullptr);
  ASSERT_NE(second, &gDeadRef);
  EXPECT_EQ(second->page(), r->page());  // one load serves the page's icons
  EXPECT_EQ(drawn(second, 1, false), cellcolour(6));
  second->release();
  r->release();
  BMPref* thirty = mgr.getBMP(30, 0, nullptr);
  EXPECT_EQ(thirty->page()->store()->path(), folder->icons() + "USERPIC.DF1");
  EXPECT_EQ(drawn(thirty, 0, false), cellcolour(2));
  thirty->release();

  // Icon 20 is in both user files: ALPHA comes before BETA. Its page is
  // shared by every library.
  BMPref* twenty = mgr.getBMP(20, 0, nullptr);
  ASSERT_NE(twenty, &gDeadRef);
  EXPECT_EQ(twenty->page()->store(), first);
  EXPECT_EQ(twenty->page()->library(), first->library());
  EXPECT_EQ(drawn(twenty, 0, false), cellcolour(3));
  EXPECT_EQ(mgr.getBMP(20, 0, libA()), twenty);
  twenty->release();
  twenty->release();

  // Closed, its pages go and the next file answers.
  EXPECT_EQ(mgr.userDefFiles(folder->icons() + "alpha.df1", false), nullptr);
  BMPref* again = mgr.getBMP(20, 0, nullptr);
  ASSERT_NE(again, &gDeadRef);
  EXPECT_EQ(std::string(again->page()->store()->setname.view()), "BETA");
  EXPECT_EQ(drawn(again, 0, false), cellcolour(1));
  again->release();
  EXPECT_EQ(mgr.getBMP(99, 0, nullptr), &gDeadRef);
}

}  // namespace

namespace {

// The plug-ins' picture and cursor table hands out the manager's own
// references and draws them into a context; null references are taken.
TEST_F(Pictures, ThePluginTableReachesTheManager) {
  file1->addpage(1, kPage16, 5, 1, pagepicture(320, 16, 16));
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = &mgr;
  gBMPinstallPluginTable();
  initCallbacks();
  EXTcallbacks t = cbtable(cbgroup::bmp);
  for (int slot = 1; slot < kBMPslots; ++slot) EXPECT_NE(t[slot], nullptr) << slot;
  using namespace extslot;
  BMPref* r = reinterpret_cast<BmpGetBMP>(t[kBmpGetBMP])(0x10000005, 0, nullptr);
  ASSERT_NE(r, &gDeadRef);
  EXPECT_EQ(reinterpret_cast<BmpGetPicId>(t[kBmpGetPicId])(r), 5) << "the id without its size";
  EXPECT_EQ(reinterpret_cast<BmpHasSize>(t[kBmpHasSize])(r, 1), 1);
  qrect area{};
  reinterpret_cast<BmpGetRect>(t[kBmpGetRect])(r, &area, 1);
  EXPECT_EQ(area.right - area.left + 1, 16);
  EXPECT_EQ(reinterpret_cast<BmpTransColor>(t[kBmpTransColor])(r), 0xFFFFFFu);
  HPIXMAP target = canvas(40, 40);
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, target);
  qrect at{4, 4, 19, 19};
  reinterpret_cast<BmpDraw>(t[kBmpDraw])(r, dc, &at, 1, 0, 0, 0, 0, kNoTint, 0);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  EXPECT_EQ(GDIpixelColour(*target, 10, 10), cellcolour(0));
  EXPECT_EQ(GDIpixelColour(*target, 30, 30), 0x777777u) << "nothing outside the rectangle";
  auto* copy = static_cast<HPIXMAP>(reinterpret_cast<BmpCopyImage2>(t[kBmpCopyImage2])(r, 1, 0x00FF00));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GDIpixelColour(*copy, 0, 0), 0x00FF00u) << "the transparent corner on the colour";
  for (HPIXMAP p : {target, copy}) GDIdeleteHPIXMAP(p);
  reinterpret_cast<BmpDestruct>(t[kBmpDestruct])(r);
  EXPECT_EQ(mgr.pages().front()->usecount(), 0);
  EXPECT_EQ(reinterpret_cast<BmpGetBMPOld>(t[kBmpGetBMPOld])(0), &gDeadRef);

  CURref* c = reinterpret_cast<BmpCursConstruct>(t[kBmpCursConstruct])(static_cast<int32_t>(5u << 24), 0, nullptr);
  ASSERT_NE(c, &gDeadCursorRef);
  EXPECT_EQ(reinterpret_cast<intptr_t>(reinterpret_cast<BmpCursGetCursor>(t[kBmpCursGetCursor])(c)), 5);
  EXPECT_EQ(reinterpret_cast<BmpCursGetCursorId>(t[kBmpCursGetCursorId])(c), static_cast<int32_t>(5u << 24));
  reinterpret_cast<BmpCursDestruct>(t[kBmpCursDestruct])(c);
  EXPECT_EQ(reinterpret_cast<BmpCursGetCursor>(t[kBmpCursGetCursor])(nullptr), nullptr);
  EXPECT_EQ(reinterpret_cast<BmpCursGetCursorId>(t[kBmpCursGetCursorId])(nullptr), 0);
  EXPECT_EQ(reinterpret_cast<BmpCursGetCursor>(t[kBmpCursGetCursor])(&gDeadCursorRef), nullptr);
  gBMPmanager = started;
}

// The text engine's picture escape draws through the manager into a context.
TEST_F(Pictures, PicturesInsideStyledText) {
  file1->addpage(1, kPage16, 5, 1, pagepicture(320, 16, 16));
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = &mgr;
  HPIXMAP target = canvas(60, 30);
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, target);
  // Escape 8: the picture 0x10000005 at its own size where the pen is.
  const uchar text[6] = {27, 8, 0x05, 0x00, 0x00, 0x10};
  GDItextSpecStruct spec{qfnt{12, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0};
  GDIdrawTextStruct req(dc, 4, 6, text, 6, &spec, nullptr);
  GDIdrawTextJst(&req);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  EXPECT_EQ(GDIpixelColour(*target, 12, 14), cellcolour(0));
  EXPECT_EQ(req.x, 4 + 16);  // the pen past the picture and a pixel
  EXPECT_EQ(GDIpixelColour(*target, 40, 14), 0x777777u);
  gBMPmanager = started;
  GDIdeleteHPIXMAP(target);
}

}  // namespace
