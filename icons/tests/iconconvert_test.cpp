// Older picture files converted into icon files: single pictures in pages
// of twenty, multi-picture records in multi-state pages, a picture too
// large for a cell in a free-size page of its own, each centred in its
// cell with its converted size kept, and the files that cannot be used.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icons/iconconvert.h"
#include "icons/iconpixels.h"
#include "icons/tests/datafilemaker.h"
#include "icons/tests/iconfx.h"
#include "icons/tests/iconlists.h"
#include "platform/storedpict.h"

namespace {

// A PNG picture of w x h filled with a colour.
std::vector<uchar> square(int32_t w, int32_t h, uint32_t colour) {
  std::vector<uchar> out = datafilemaker::square(w, h, colour);
  EXPECT_FALSE(out.empty());
  return out;
}

using datafilemaker::record;

class IconConvert : public iconfx::folderfx {
 protected:
  // An older file: the picture slot (ordered by its group column) and the
  // group slot.
  str255 older(const char* file, const std::vector<record>& records) {
    str255 path = at(file);
    EXPECT_TRUE(datafilemaker::older(path, records)) << file;
    return path;
  }
  // Converts, then opens the new file in store.
  void converted(const str255& from) {
    ASSERT_EQ(iconconvert::convertFromZemraPic(nullptr, from, at("NEW.DF1")), 0);
    ASSERT_EQ(store.open(at("NEW.DF1"), 0, 0, 0), 0);
  }
  void TearDown() override {
    store.close();
    folderfx::TearDown();
  }
  pagedZemraPic store;
};

TEST(IconSizeClass, TheSmallestCellThatHoldsThePicture) {
  EXPECT_EQ(iconconvert::sizeclass(16, 16), 1);
  EXPECT_EQ(iconconvert::sizeclass(20, 10), 2);
  EXPECT_EQ(iconconvert::sizeclass(32, 33), 3);
  EXPECT_EQ(iconconvert::sizeclass(48, 48), 3);
  EXPECT_EQ(iconconvert::sizeclass(49, 10), 4);
}

TEST_F(IconConvert, SinglePicturesFillPagesOfTwenty) {
  std::vector<record> records;
  for (int32_t i = 1; i <= 25; i++) records.push_back({100 + i, i, {square(16, 16, 0x0000FF)}});
  converted(older("OLD25.DF1", records));
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), "Icons 1:1 Icons 2:2 ");
  BMPlookup e[kIconCells];
  ASSERT_EQ(store.fetchPage(1), kIconFound);
  EXPECT_EQ(store.flags, kPage16);
  store.fetchIconIdArray(1, e);
  for (int i = 0; i < kIconCells; i++) EXPECT_EQ(e[i].id, 101 + i) << i;
  EXPECT_EQ(e[0].width, 16);
  ASSERT_EQ(store.fetchPage(2), kIconFound);
  EXPECT_EQ(store.flags, kPage16);
  store.fetchIconIdArray(2, e);
  EXPECT_EQ(e[4].id, 125);
  EXPECT_EQ(e[5].id, 0);
}

TEST_F(IconConvert, RecordsOfSeveralPicturesGoToMultiStatePages) {
  converted(older("OLDMULTI.DF1", {{7, 1, {square(16, 16, 0x0000FF), square(32, 32, 0xFF0000)}},
                                    {8, 2, {square(20, 10, 0x00FF00)}}}));
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), "Icons 1:1 States 2:2 ");
  // The single picture of 20 x 10: a 32-pixel icon, centred at (11, 6).
  ASSERT_EQ(store.fetchPage(1), kIconFound);
  EXPECT_EQ(store.flags, kPage32);
  BMPlookup e[kIconCells];
  store.fetchIconIdArray(1, e);
  EXPECT_EQ(e[0].id, 8);
  EXPECT_EQ(e[0].defsize, 2);
  EXPECT_EQ(e[0].width, 20);
  EXPECT_EQ(e[0].height, 10);
  fldval v;
  store.getPageFvals(v, 0);
  HBITMAP full = gExpandStoredPage(v, kPage32);
  ASSERT_NE(full, nullptr);
  const qrect cell = gGetIndexedRect(0, 2);
  EXPECT_EQ(GDIpixelColour(*full, cell.left + 6, cell.top + 11), 0x00FF00u);
  EXPECT_EQ(GDIpixelColour(*full, cell.left + 5, cell.top + 11), kIconWhite);
  EXPECT_EQ(GDIpixelColour(*full, cell.left + 25, cell.top + 20), 0x00FF00u);
  EXPECT_EQ(GDIpixelColour(*full, cell.left + 6, cell.top + 21), kIconWhite);
  GDIdeleteBitmap(full);
  // The record of two pictures: position 1 of a multi-state page, its
  // pictures in cell 0 of the 16-pixel row and cell 1 of the 32-pixel row.
  ASSERT_EQ(store.fetchPage(2), kIconFound);
  EXPECT_EQ(store.flags, kPageStates | kPage16 | kPage32);
  store.fetchIconIdArray(2, e);
  EXPECT_EQ(e[0].id, 7);
  EXPECT_EQ(e[0].defsize, 1);
  store.getPageFvals(v, 0);
  full = gExpandStoredPage(v, store.flags);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(GDIpixelColour(*full, 8, 8), 0x0000FFu);
  const qrect second = gGetIndexedRect(1, 2);
  EXPECT_EQ(GDIpixelColour(*full, second.left + 16, second.top + 16), 0xFF0000u);
  GDIdeleteBitmap(full);
}

TEST_F(IconConvert, APictureTooLargeForACellGetsAPageOfItsOwn) {
  converted(older("OLDBIG.DF1", {{3, 1, {square(16, 16, 0x0000FF)}}, {4, 2, {square(64, 64, 0x00FFFF)}}}));
  EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), "Icons 1:1 Picture 2:2 ");
  ASSERT_EQ(store.fetchPage(2), kIconFound);
  EXPECT_EQ(store.flags, kPageSingle);
  fldval v;
  store.getPageFvals(v, 0);
  HBITMAP pm = gDecodePagePicture(v);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->width, 64);
  EXPECT_EQ(pm->height, 64);
  GDIdeleteBitmap(pm);
  BMPlookup e[kIconCells];
  store.fetchIconIdArray(2, e);
  EXPECT_EQ(e[0].id, 4);
  EXPECT_EQ(e[0].defsize, 4);
  int32_t page = 0;
  EXPECT_EQ(store.fetchLookup(3, page), kIconFound);
  EXPECT_EQ(page, 1);
}

TEST_F(IconConvert, FilesThatCannotBeUsed) {
  // An icon file has no picture slot; a new file in no folder cannot be
  // made, and then nothing is.
  ASSERT_EQ(store.create(at("ICONS.DF1")), 0);
  store.close();
  EXPECT_EQ(iconconvert::convertFromZemraPic(nullptr, at("ICONS.DF1"), at("NEW.DF1")), iconconvert::kMsgNotOlderFile);
  EXPECT_EQ(iconconvert::convertFromZemraPic(nullptr, at("NONE.DF1"), at("NEW.DF1")), iconconvert::kMsgNotOlderFile);
  const str255 from = older("OLD.DF1", {{1, 1, {square(16, 16, 0)}}});
  EXPECT_EQ(iconconvert::convertFromZemraPic(nullptr, from, at("no/where/NEW.DF1")), iconconvert::kMsgCannotMake);
  EXPECT_NE(store.open(at("NEW.DF1"), 1, 1, 0), 0);
}

}  // namespace
