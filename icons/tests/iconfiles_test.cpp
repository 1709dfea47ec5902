// Icon files opened by methods: their ids, new files, page lists and page
// information, the sizes of a page changed keeping the icons that stay,
// icon ids set and removed, hot spots of cursor pages, and the picture
// operations (icons out and in, normal to alpha and back, scaled copies,
// drags, resizes and the true-colour conversion).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "icons/iconfiles.h"
#include "icons/iconpixels.h"
#include "icons/tests/iconfx.h"
#include "platform/storedpict.h"

namespace {

// A list the operations fill, deleted with the holder.
struct ownedlist {
  ownedlist() {
    short err = 0;
    list = new lsttype(listVariable, nullptr, 1, 0, err);
  }
  ~ownedlist() { delete list; }
  ownedlist(const ownedlist&) = delete;
  ownedlist& operator=(const ownedlist&) = delete;
  int32_t at(int32_t line, short col) const {
    fldval v;
    list->getcval(line, col, kInteger, 0, v);
    return v.getlong();
  }
  void set(int32_t line, short col, int32_t n) const {
    fldval v;
    v.setlong(n);
    list->putcval(line, col, v);
  }
  lsttype* list;
};

class IconFiles : public iconfx::folderfx {
 protected:
  void TearDown() override {
    iconFiles::closeAll();
    folderfx::TearDown();
  }
  iconFiles* made(const char* name) {
    iconFiles* f = iconFiles::newIconFile(at(name));
    EXPECT_NE(f, nullptr);
    return f;
  }
  // The normal (or alpha) picture of a page in the full layout.
  HBITMAP full(iconFiles* f, int32_t page, uchar alpha = 0) {
    f->store()->fetchPage(page);
    fldval v;
    f->store()->getPageFvals(v, alpha);
    return gExpandStoredPage(v, f->store()->flags);
  }
  // A picture value of w x h in one colour.
  static fldval picture(int32_t w, int32_t h, uint32_t colour) {
    HBITMAP b = GDIcreateBitmap(w, h, 32);
    sClearBitmap(b, colour, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1));
    std::vector<uchar> out;
    GDIpixmapToColorShared(b, out, true, GDIgetMacColorTable(8));
    GDIdeleteBitmap(b);
    fldval v;
    v.setbinary(kPicture, out.data(), static_cast<int32_t>(out.size()), 0);
    return v;
  }
};

TEST_F(IconFiles, IdsFollowEachOtherAndANewFileUsesTwo) {
  iconFiles* a = iconFiles::openIconFile(at("NONE.DF1"));
  iconFiles* b = iconFiles::openIconFile(at("NONE.DF1"));
  EXPECT_GE(a->id(), 2);
  EXPECT_EQ(b->id(), a->id() + 1);
  // A file that cannot be opened still gets its record, with nothing in it.
  EXPECT_FALSE(a->store()->isIconFile());
  EXPECT_EQ(a->findIcon(1), 0);
  iconFiles* c = made("NEW.DF1");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id(), b->id() + 2);
  EXPECT_EQ(iconFiles::findIconFile(c->id()), c);
  const int32_t gone = b->id();
  iconFiles::closeIconFile(b);
  EXPECT_EQ(iconFiles::findIconFile(gone - 1), a);
  EXPECT_EQ(iconFiles::findIconFile(gone), nullptr);
  EXPECT_EQ(iconFiles::newIconFile(at("NEW.DF1")), nullptr);  // there already
}

TEST_F(IconFiles, PagesAreListedRenamedAndDeleted) {
  iconFiles* f = made("PAGES.DF1");
  const int32_t one = f->newPage(1, str255("Tools", kCsetNative), 960, 80, kPage16 | kPageAlpha);
  const int32_t two = f->newPage(2, str255("Logo", kCsetNative), 200, 100, kPageSingle);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 2);
  ownedlist pages;
  f->getPageList(pages.list);
  ASSERT_EQ(pages.list->linecnt(), 2);
  EXPECT_EQ(pages.at(1, 1), 1);  // an alpha picture
  EXPECT_EQ(pages.at(1, 3), 1);
  EXPECT_EQ(pages.at(2, 1), 0);
  ownedlist info;
  f->fetchPageInfo(info.list, two);
  EXPECT_EQ(info.at(1, 7), 1);
  EXPECT_EQ(info.at(1, 11), 200);
  EXPECT_EQ(info.at(1, 12), 100);
  ownedlist alpha;
  f->fetchPageInfo(alpha.list, one);
  EXPECT_EQ(alpha.at(1, 2), 1);
  EXPECT_EQ(alpha.at(1, 10), 1);
  EXPECT_EQ(alpha.at(1, 13), 1);  // set with the alpha picture of a new page
  str255 name("Renamed", kCsetNative);
  EXPECT_EQ(f->renamePage(one, name), 1);
  EXPECT_EQ(name.view(), "Renamed");
  EXPECT_EQ(f->renamePage(9, name), 0);
  EXPECT_EQ(f->deletePage(two), 1);
  ownedlist after;
  f->getPageList(after.list);
  EXPECT_EQ(after.list->linecnt(), 1);
}

TEST_F(IconFiles, ASizeTurnedOffKeepsTheIconsOfTheOthers) {
  iconFiles* f = made("SIZES.DF1");
  const int32_t page = f->newPage(1, str255("p", kCsetNative), 960, 80, kPage16 | kPage32);
  f->setImage(page, 2, 2, picture(32, 32, 0x0000FF), 0);
  ownedlist info;
  f->fetchPageInfo(info.list, page);
  info.set(1, 2, 0);  // no more 16-pixel icons
  EXPECT_EQ(f->setPageInfo(info.list, page), 0);
  f->store()->fetchPage(page);
  EXPECT_EQ(f->store()->flags, kPage32);
  fldval v;
  f->store()->getPageFvals(v, 0);
  HBITMAP stored = gDecodePagePicture(v);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->width, 640);
  EXPECT_EQ(stored->height, 32);
  EXPECT_EQ(GDIpixelColour(*stored, 64 + 10, 10), 0x0000FFu);  // the third cell at 32i
  GDIdeleteBitmap(stored);
  EXPECT_EQ(f->setPageInfo(info.list, 99), kIconNone);
}

TEST_F(IconFiles, IconIdsAndCursorHotSpots) {
  iconFiles* f = made("IDS.DF1");
  const int32_t page = f->newPage(3, str255("Cursors", kCsetNative), 96, 128, kPageCursors);
  f->setIconID(page, 1, 0, 300, 1);
  f->setIconID(page, 2, 0, 301, 1);
  EXPECT_EQ(f->findIcon(301), page);
  ownedlist ids;
  f->fetchIconIdArray(ids.list, page);
  ASSERT_EQ(ids.list->linecnt(), kIconCells);
  EXPECT_EQ(ids.at(1, 1), 300);
  EXPECT_EQ(ids.at(1, 2), 1);  // default size 16 x 16
  const iconpoint hot[4] = {{3, 5}, {1, 2}, {0, 0}, {15, 15}};
  f->setIconFlags(page, 301, 1, hot);
  iconpoint points[16] = {};
  // The second cursor, the first without hot spots.
  EXPECT_EQ(f->fetchIconHotSpots(points, page, 301), 4);
  EXPECT_EQ(points[4].v, 3);
  EXPECT_EQ(points[4].h, 5);
  EXPECT_EQ(points[7].v, 15);
  EXPECT_EQ(f->fetchIconHotSpots(points, page, 999), -1);
  ownedlist lines;
  f->fetchIconIdArray(lines.list, page);
  EXPECT_EQ(lines.at(2, 3), 1);
  EXPECT_EQ(lines.at(5, 4), 5);  // line 4k + 1 of cursor k: its first hot spot (h, v)
  EXPECT_EQ(lines.at(5, 5), 3);
  EXPECT_EQ(lines.at(8, 4), 15);
  // An old id and a new id of 0 removes the icon.
  f->setIconID(page, 2, 301, 0, 1);
  EXPECT_EQ(f->findIcon(301), 0);
}

TEST_F(IconFiles, IconsComeOutAsPicturesAndGoBackIntoTheirCells) {
  iconFiles* f = made("IMAGES.DF1");
  const int32_t page = f->newPage(1, str255("p", kCsetNative), 960, 80, kPage16 | kPage48);
  f->setImage(page, 3, 3, picture(24, 24, 0x00FF00), 0);  // scaled to the 48-pixel cell
  HBITMAP b = full(f, page);
  ASSERT_NE(b, nullptr);
  const qrect cell = gGetIndexedRect(3, 3);
  EXPECT_EQ(GDIpixelColour(*b, cell.left, cell.top), 0x00FF00u);
  EXPECT_EQ(GDIpixelColour(*b, cell.right, cell.bottom), 0x00FF00u);
  GDIdeleteBitmap(b);
  fldval out;
  f->getImage(out, page, 3, 1, 0);
  lsttype* list = out.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  fldval big;
  list->getcval(1, 3, kPicture, 0, big);
  HBITMAP pm = gDecodePagePicture(big);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->width, 48);
  EXPECT_EQ(GDIpixelColour(*pm, 20, 20), 0x00FF00u);
  GDIdeleteBitmap(pm);
  // The 48-pixel icon scaled into its 16-pixel cell.
  f->dragtosize(page, 4, 3, 1, 0);
  b = full(f, page);
  EXPECT_EQ(GDIpixelColour(*b, 16 * 3 + 8, 8), 0x00FF00u);
  GDIdeleteBitmap(b);
  // A size the page does not hold changes nothing.
  f->dragtosize(page, 4, 3, 2, 0);
}

TEST_F(IconFiles, NormalAndAlphaPicturesExchangeTheirPixels) {
  iconFiles* f = made("ALPHA.DF1");
  const int32_t page = f->newPage(1, str255("p", kCsetNative), 960, 80, kPage16 | kPageAlpha | kPageGreenKey);
  f->setImage(page, 0, 1, picture(16, 16, kIconGreen), 0);
  f->setImage(page, 1, 1, picture(16, 16, kIconGreen), 0);
  // One icon: its green becomes transparent, the next cell is left.
  f->transfer(page, 1, 1);
  HBITMAP a = full(f, page, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GDIpixelAlpha(*a, 5, 5), 0);
  EXPECT_EQ(GDIpixelAlpha(*a, 16 + 5, 5), 255);
  GDIdeleteBitmap(a);
  // Back: transparent pixels take the page's transparent colour.
  iconFiles* g = made("BACK.DF1");
  const int32_t white = g->newPage(1, str255("w", kCsetNative), 960, 80, kPage16 | kPageAlpha);
  g->setImage(white, 0, 1, picture(16, 16, 0x0000FF), 0);
  g->transfer(white, 1, 2);  // opaque red into the alpha picture
  g->transfer(white, 1, 3);
  HBITMAP n = full(g, white);
  EXPECT_EQ(GDIpixelColour(*n, 5, 5), 0x0000FFu);
  GDIdeleteBitmap(n);
}

TEST_F(IconFiles, FreeSizePagesAreResizedAndPagesTurnTrueColour) {
  iconFiles* f = made("RESIZE.DF1");
  const int32_t page = f->newPage(2, str255("f", kCsetNative), 200, 100, kPageSingle);
  // Its left half red.
  fldval stored;
  f->store()->fetchPage(page);
  HBITMAP b = GDIcreateBitmap(200, 100, 32);
  sClearBitmap(b, kIconWhite, 0, 0, 199, 99);
  sClearBitmap(b, 0x0000FF, 0, 0, 99, 99);
  int32_t p = page;
  f->store()->updatePage(b, p, 0, 0);
  GDIdeleteBitmap(b);
  f->resizePage(page, 100, 50, 1, 15);
  HBITMAP r = full(f, page);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->width, 100);
  EXPECT_EQ(GDIpixelColour(*r, 49, 10), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*r, 51, 10), kIconWhite);
  GDIdeleteBitmap(r);
  f->resizePage(page, 40, 20, 0, 15);  // cut: the top left kept
  r = full(f, page);
  EXPECT_EQ(r->width, 40);
  EXPECT_EQ(GDIpixelColour(*r, 39, 10), 0x0000FFu);
  GDIdeleteBitmap(r);
  // A multi-state page turned true colour keeps only its sizes and green.
  const int32_t states = f->newPage(1, str255("s", kCsetNative), 960, 80, kPageStates | kPage16 | kPageGreenKey);
  f->convTo24(states, 1);
  f->store()->fetchPage(states);
  EXPECT_EQ(f->store()->flags, kPage16 | kPageGreenKey | kPageTrueColour);
  fldval v;
  f->store()->getPageFvals(v, 0);
  const std::vector<uchar> bytes = iconfx::bytes(v);
  EXPECT_EQ(GDIpictKind(bytes.data(), static_cast<int32_t>(bytes.size())), 10);
  f->convTo24(states, 7);  // no such mode: nothing
  f->store()->fetchPage(states);
  EXPECT_EQ(f->store()->flags, kPage16 | kPageGreenKey | kPageTrueColour);
}

TEST_F(IconFiles, IconsAreDraggedBetweenPositionsAndPagesAreCopied) {
  iconFiles* f = made("DRAG.DF1");
  const int32_t page = f->newPage(1, str255("p", kCsetNative), 960, 80, kPage16);
  f->setIconID(page, 1, 0, 40, 1);
  f->setImage(page, 0, 1, picture(16, 16, 0x0000FF), 0);
  int32_t to = page;
  uchar done = 0;
  // A move to position 3: the row and the picture go, the source is blank.
  iconFiles::dragDrop(f, f, page, to, 1, 3, 1, 15, done, 0);
  BMPlookup e[kIconCells];
  f->store()->fetchIconIdArray(page, e);
  EXPECT_EQ(e[0].id, 0);
  EXPECT_EQ(e[2].id, 40);
  HBITMAP b = full(f, page);
  EXPECT_EQ(GDIpixelColour(*b, 32 + 5, 5), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*b, 5, 5), kIconWhite);
  GDIdeleteBitmap(b);
  // A copy onto an empty position adds a row without an icon id.
  done = 0;
  iconFiles::dragDrop(f, f, page, to, 3, 5, 0, 0, done, 0);
  b = full(f, page);
  EXPECT_EQ(GDIpixelColour(*b, 64 + 5, 5), 0x0000FFu);
  GDIdeleteBitmap(b);
  // The whole page into a new page of another file, both pictures.
  iconFiles* g = made("OTHER.DF1");
  int32_t made = 0;
  done = 0;
  iconFiles::dragDrop(f, g, page, made, 0, 0, 0, 15, done, 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(g->findIcon(40), made);
  b = full(g, made);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GDIpixelColour(*b, 32 + 5, 5), 0x0000FFu);
  GDIdeleteBitmap(b);
}

// The messages shown, by number.
class messages : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

TEST_F(IconFiles, PagesThatDifferInTrueColourExchangeNothing) {
  messages seen;
  appservice* was = setappservice(&seen);
  iconFiles* f = made("MIXED.DF1");
  const int32_t plain = f->newPage(1, str255("plain", kCsetNative), 960, 80, kPage16 | kPageAlpha);
  const int32_t deep = f->newPage(1, str255("deep", kCsetNative), 960, 80, kPage16 | kPageTrueColour | kPageAlpha);
  f->setIconID(plain, 1, 0, 70, 1);
  int32_t to = deep;
  uchar done = 0;
  // Both pictures asked for: the message once, nothing moved.
  iconFiles::dragDrop(f, f, plain, to, 1, 2, 1, 15, done, 0);
  EXPECT_EQ(seen.shown, (std::vector<int32_t>{24064}));
  EXPECT_EQ(f->findIcon(70), plain);
  setappservice(was);
}

TEST_F(IconFiles, APageCopiedIntoANewPageTakesBothPictures) {
  iconFiles* f = made("BOTHFROM.DF1");
  const int32_t page = f->newPage(1, str255("p", kCsetNative), 960, 80, kPage16 | kPageAlpha);
  f->setImage(page, 0, 1, picture(16, 16, 0x0000FF), 0);
  f->transfer(page, 1, 1);  // the icon into the alpha picture too
  iconFiles* g = made("BOTHTO.DF1");
  int32_t made = 0;
  uchar done = 0;
  iconFiles::dragDrop(f, g, page, made, 0, 0, 0, 15, done, 1);
  ASSERT_EQ(made, 1);
  for (uchar alpha : {uchar{0}, uchar{1}}) {
    HBITMAP b = full(g, made, alpha);
    ASSERT_NE(b, nullptr) << int(alpha);
    EXPECT_EQ(GDIpixelColour(*b, 5, 5), 0x0000FFu) << int(alpha);
    GDIdeleteBitmap(b);
  }
}

TEST(IconPixels, CopiesTakeTheRowsOfTheirRectangles) {
  HBITMAP page = GDIcreateBitmapEx(960, 80, 32), cell = GDIcreateBitmapEx(48, 48, 32);
  sClearBitmap(page, kIconWhite, 0, 0, 959, 79);
  sClearBitmap(page, 0x0000FF, 0, 32, 47, 32);  // the first row of the 48-pixel cell
  gCopyHPIXMAPPixels(page, cell, gGetIndexedRect(0, 3), qrect{0, 0, 47, 47});
  EXPECT_EQ(GDIpixelColour(*cell, 10, 0), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*cell, 10, 1), kIconWhite);
  // Outside the pixmap nothing is written.
  gCopyHPIXMAPPixels(cell, page, qrect{0, 0, 47, 47}, qrect{60, 940, 107, 987});
  gFillPixMap(cell, qrect{0, 0, 1, 1}, 0);
  EXPECT_EQ(GDIpixelAlpha(*cell, 0, 0), 0);
  EXPECT_EQ(GDIpixelAlpha(*cell, 2, 2), 255);
  GDIdeleteBitmap(page);
  GDIdeleteBitmap(cell);
  // The green a shade off is made exact; a colour that only looks like it
  // stays.
  HBITMAP g = GDIcreateBitmap(2, 1, 32);
  GDIsetPixelColour(*g, 0, 0, 0x00CE00);
  GDIsetPixelColour(*g, 1, 0, 0x00CE01);
  EXPECT_TRUE(sVerifyTransColorHPIXMAP(g));
  EXPECT_EQ(GDIpixelColour(*g, 0, 0), kIconGreen);
  EXPECT_EQ(GDIpixelColour(*g, 1, 0), 0x00CE01u);
  EXPECT_FALSE(sVerifyTransColorHPIXMAP(g));
  GDIdeleteBitmap(g);
}

}  // namespace
