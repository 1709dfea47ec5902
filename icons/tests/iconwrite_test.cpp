// Icon data files written by the icon store: a new file and its first
// page, icons and pages added, changed and deleted, the page and icon
// lists, a file copied into another with its progress, and page pictures
// stored compacted to the sizes they hold in the encoding their flags ask.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icons/iconpixels.h"
#include "icons/iconstore.h"
#include "icons/tests/iconfx.h"
#include "icons/tests/iconlists.h"
#include "platform/storedpict.h"

namespace {

using iconfx::bytes;

class IconWrite : public iconfx::folderfx {
 protected:
  // The file closes before the data manager stops.
  void TearDown() override {
    store.close();
    folderfx::TearDown();
  }
  // A new file opened in store.
  void made(const char* name) { ASSERT_EQ(store.create(at(name)), 0); }
  // A page of the flags with a picture of one byte more than nothing.
  int32_t page(const char* name, int32_t flags) {
    store.flags = flags;
    fldval pic;
    const uchar b[] = {0, 10, static_cast<uchar>(flags)};
    pic.setbinary(kPicture, b, 3, 0);
    int32_t id = 0;
    str255 n(name, kCsetNative);
    store.insertPage(&n, id, &pic, 1, 0);
    return id;
  }
  pagedZemraPic store;
};

TEST_F(IconWrite, ANewFileHasTheTwoSlotsAndItsFirstPageIsOne) {
  made("NEW.DF1");
  EXPECT_TRUE(store.isIconFile());
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), "");
  EXPECT_EQ(store.getNextPageID(), 1);
  EXPECT_EQ(page("First", kPage16), 1);
  EXPECT_EQ(page("Second", kPage16), 2);
  store.close();
  // A file of that name is there: the create fails and makes nothing.
  EXPECT_NE(store.create(at("NEW.DF1")), 0);
  EXPECT_FALSE(store.isIconFile());
  pagedZemraPic* read = gOpenIconFile(folder + "/NEW.DF1");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(iconlists::pagenames(*read, 0, 0, 1), "First:1 Second:2 ");
  delete read;
}

TEST_F(IconWrite, PagesAndIconsAreListedAsInALibraryTable) {
  made("LISTS.DF1");
  page("delta", kPage16);
  page("Alpha", kPage16 | kPage32);
  page("cursor", kPageCursors);
  page("beta", kPage32);
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 0), "delta:1 Alpha:2 beta:4 ");
  EXPECT_EQ(iconlists::pagenames(store, 1, 0, 1), "Alpha:2 beta:4 cursor:3 delta:1 ");
  EXPECT_EQ(iconlists::pagenames(store, 0, kPage16 | kPage32, 0), "Alpha:2 ");
  EXPECT_EQ(iconlists::pagenames(store, 0, kPageCursors, 0), "cursor:3 ");
  for (int32_t pageid : {1, 1, 2}) {
    int32_t p = pageid;
    store.insertLookup(1, 0, 100 * pageid + p, p, 1, nullptr, 1, 0, 0);
  }
  int32_t p = 1;
  store.insertLookup(1, 0, 150, p, 2, nullptr, 1, 0, 0);
  EXPECT_EQ(iconlists::iconids(store, 0, 0), "");
  EXPECT_EQ(iconlists::iconids(store, 0, 1), "101 101 150 ");
  EXPECT_EQ(iconlists::iconids(store, kPage48, 1), "");
  // The whole file's icons in the order of the icon id's index.
  EXPECT_EQ(iconlists::iconids(store, 0, -1), "101 101 150 202 ");
}

TEST_F(IconWrite, IconsAreAddedChangedAndDeleted) {
  made("ICONS.DF1");
  const int32_t one = page("One", kPage16 | kPage32), two = page("Two", kPage16);
  int32_t p = one;
  // An old id of 0 adds the icon even without insertNew.
  store.insertLookup(2, 0, 5, p, 3, nullptr, 0, 20, 10);
  const iconpoint hot[4] = {{3, 5}, {1, 2}, {0, 0}, {15, 15}};
  store.updateLookupSlot(1, 6, p, 4, hot, -1, -1);
  p = two;
  store.updateLookupSlot(1, 7, p, 1, nullptr, -1, -1);
  BMPlookup e[kIconCells];
  ASSERT_EQ(store.fetchPage(one), kIconFound);
  store.fetchIconIdArray(one, e);
  EXPECT_EQ(e[2].id, 5);
  EXPECT_EQ(e[2].defsize, 2);
  EXPECT_EQ(e[2].width, 20);
  EXPECT_EQ(e[2].height, 10);
  EXPECT_EQ(e[3].id, 6);
  ASSERT_TRUE(e[3].hashotspots);
  EXPECT_EQ(e[3].hotspots[0][0], 5);
  EXPECT_EQ(e[3].hotspots[0][1], 3);
  // A change of id forgets the converted size; the options and hot spots.
  store.updateLookup(5, 3, 50, nullptr);
  store.updateLookupOptions(50, 1, nullptr);
  store.fetchIconIdArray(one, e);
  EXPECT_EQ(e[2].id, 50);
  EXPECT_EQ(e[2].defsize, 3);
  EXPECT_EQ(e[2].width, 0);
  EXPECT_EQ(e[2].options, 1);
  int32_t at = 0;
  EXPECT_EQ(store.fetchLookup(5, at), kIconNone);
  // A new id of 0 deletes that icon and nothing else.
  store.insertLookup(1, 6, 0, p, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(store.fetchLookup(6, at), kIconNone);
  EXPECT_EQ(store.fetchLookup(50, at), kIconFound);
  EXPECT_EQ(at, one);
  // A page goes with its icons; the other page keeps its own.
  store.deletePage(one);
  EXPECT_EQ(store.fetchPage(one), kIconNone);
  EXPECT_EQ(store.fetchLookup(50, at), kIconNone);
  EXPECT_EQ(store.fetchLookup(7, at), kIconFound);
  str255 renamed("Renamed", kCsetNative);
  int32_t which = two;
  store.updatePageName(renamed, which);
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), "Renamed:2 ");
  store.deleteLookups(two);
  EXPECT_EQ(store.fetchLookup(7, at), kIconNone);
  EXPECT_EQ(store.fetchPage(two), kIconFound);
}

class progressrecord : public iconprogress {
 public:
  void start(int32_t count) override {
    shown.push_back(1);
    total = count;
  }
  void step(const std::string& text) override {
    texts.push_back(text);
    shown.push_back(shown.back() + 1);
  }
  void end() override { ended = true; }
  std::vector<int32_t> shown;
  std::vector<std::string> texts;
  int32_t total = 0;
  bool ended = false;
};

TEST_F(IconWrite, AFileIsCopiedIntoAnotherWithItsProgress) {
  made("FROM.DF1");
  page("Tools", kPage16);
  int32_t p = 1;
  for (int32_t id : {30, 10, 20}) store.updateLookupSlot(1, id, p, static_cast<int16_t>(id / 10), nullptr, -1, -1);
  store.updateLookupOptions(20, 1, nullptr);
  pagedZemraPic& target = *new pagedZemraPic;
  std::unique_ptr<pagedZemraPic> owned(&target);
  ASSERT_EQ(target.create(at("TO.DF1")), 0);
  progressrecord lookups, pages;
  EXPECT_TRUE(store.copyLookups(&lookups, &target));
  EXPECT_TRUE(store.copyPages(&pages, &target));
  EXPECT_EQ(lookups.total, 3);
  EXPECT_EQ(lookups.shown, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(lookups.texts.front(), "Copying Lookup - 10");
  EXPECT_TRUE(lookups.ended);
  EXPECT_EQ(pages.shown.size(), 2u);
  EXPECT_EQ(iconlists::pagenames(target, 0, 0, 1), "Tools:1 ");
  BMPlookup e[kIconCells];
  target.fetchPage(1);
  target.fetchIconIdArray(1, e);
  EXPECT_EQ(e[0].id, 10);
  EXPECT_EQ(e[1].id, 20);
  EXPECT_EQ(e[1].options, 1);  // the column without a type of its own too
  EXPECT_EQ(e[2].id, 30);
  // Without a file nothing is copied.
  pagedZemraPic none;
  EXPECT_FALSE(store.copyLookups(nullptr, &none));
  target.close();
}

// The stored picture's kind and size.
struct stored {
  int32_t kind, width, height;
};
stored storedof(pagedZemraPic& store, int32_t pageid, uchar alpha) {
  store.fetchPage(pageid);
  fldval v;
  store.getPageFvals(v, alpha);
  std::vector<uchar> b = bytes(v);
  qrect r;
  GDIpictGetBounds(b.data(), static_cast<int32_t>(b.size()), r);
  return {GDIpictKind(b.data(), static_cast<int32_t>(b.size())), r.right - r.left + 1, r.bottom - r.top + 1};
}

TEST_F(IconWrite, PagesAreStoredAtTheSizesTheyHold) {
  made("PICTS.DF1");
  struct sizes {
    int32_t flags, width, height;
  };
  for (const sizes& s : {sizes{kPage16, 320, 32}, sizes{kPage32, 640, 32}, sizes{kPage48, 960, 48},
                         sizes{kPage16 | kPage32, 960, 32}, sizes{kPage16 | kPage32 | kPage48, 960, 80},
                         sizes{kPage32 | kPage48, 960, 80}}) {
    SCOPED_TRACE(s.flags);
    store.newPage(kFullPageWidth, kFullPageHeight, s.flags);
    store.flags = s.flags;
    int32_t id = 0;
    uchar fresh = 1;
    store.savePage(id, str255("p", kCsetNative), 0, fresh);
    EXPECT_EQ(fresh, 0);
    const stored got = storedof(store, id, 0);
    EXPECT_EQ(got.kind, 5);  // white only: 256 colours
    EXPECT_EQ(got.width, s.width);
    EXPECT_EQ(got.height, s.height);
  }
  // A free-size page keeps its size; a true-colour page is stored in PNG.
  store.newPage(200, 150, kPageSingle | kPageTrueColour);
  store.flags = kPageSingle | kPageTrueColour;
  int32_t id = 0;
  uchar fresh = 1;
  store.savePage(id, str255("free", kCsetNative), 0, fresh);
  const stored free = storedof(store, id, 0);
  EXPECT_EQ(free.kind, 10);
  EXPECT_EQ(free.width, 200);
  EXPECT_EQ(free.height, 150);
}

TEST_F(IconWrite, BothPicturesGoIntoOnePageAndCellsLieAtTheirStoredPlaces) {
  made("BOTH.DF1");
  const int32_t flags = kPage32 | kPageAlpha | kPageGreenKey;
  store.newPage(kFullPageWidth, kFullPageHeight, flags);
  store.flags = flags;
  // The third 32-pixel cell red in the full layout, a pixel a shade off the
  // green and one that only looks like it.
  const qrect cell = gGetIndexedRect(2, 2);
  sClearBitmap(store.normalbitmap(), 0x0000FF, static_cast<int16_t>(cell.left), static_cast<int16_t>(cell.top),
               static_cast<int16_t>(cell.right), static_cast<int16_t>(cell.bottom));
  GDIsetPixelColour(*store.normalbitmap(), 330, 5, 0x00CE00);
  GDIsetPixelColour(*store.normalbitmap(), 331, 5, 0x00CE01);
  store.flags |= kPageTrueColour;
  int32_t id = 0;
  uchar fresh = 1;
  store.savePage(id, str255("both", kCsetNative), 15, fresh);
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), "both:1 ");
  EXPECT_EQ(storedof(store, id, 0).width, 640);
  EXPECT_EQ(storedof(store, id, 1).kind, 10);
  EXPECT_EQ(storedof(store, id, 1).width, 640);
  fldval v;
  store.getPageFvals(v, 0);
  HBITMAP back = gDecodePagePicture(v);
  ASSERT_NE(back, nullptr);
  // Stored at 32i on a page without 16-pixel icons.
  const qrect at = gStoredCellRect(2, 2, flags);
  EXPECT_EQ(at.left, 64);
  EXPECT_EQ(GDIpixelColour(*back, at.left + 3, at.top + 3), 0x0000FFu);
  EXPECT_EQ(GDIpixelColour(*back, 10, 5), kIconGreen);
  EXPECT_EQ(GDIpixelColour(*back, 11, 5), 0x00CE01u);
  GDIdeleteBitmap(back);
  // Drawn back into the full layout, the cell is where it was drawn.
  HBITMAP full = gExpandStoredPage(v, flags);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->width, kFullPageWidth);
  EXPECT_EQ(GDIpixelColour(*full, cell.left + 3, cell.top + 3), 0x0000FFu);
  GDIdeleteBitmap(full);
}

}  // namespace
