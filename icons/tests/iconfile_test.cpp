// Icon data files opened by the icon store: the reads of a page and its
// icons, the proxy library announced while the file is open, and the
// answers for a file without one of its slots and for a file that is not
// there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/dmclient.h"
#include "icons/iconstore.h"
#include "icons/tests/iconfilemaker.h"
#include "library/appfile.h"
#include "platform/tests/tempdir.h"

namespace {

using iconfilemaker::icon;
using iconfilemaker::page;

// Filled by the notifier in order of announcement, true for an opened file and false for a closed
// one. The pointers stay here after their libraries are gone, so compare them or pass them to
// isvalid, but do not follow them.
std::vector<std::pair<tqappfile*, bool>> told;

class IconFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    folder = maketempdir("iconfile");
    ASSERT_FALSE(folder.empty());
    told.clear();
    gSetIconFileNotifier([](tqappfile* lib, bool opened) { told.emplace_back(lib, opened); });
  }
  void TearDown() override {
    // The notifier goes first, so nothing done during the disconnect can add to told.
    gSetIconFileNotifier(nullptr);
    if (gman) dmDisconnect(&dmclient);
    // The folder name is empty when SetUp skipped before making one, and then nothing is removed.
    if (!folder.empty()) (void)!std::system(("rm -rf '" + folder + "'").c_str());
  }
  str255 at(const char* file) const { return str255((folder + "/" + file).c_str(), kCsetPlatform); }

  std::string folder;
};

// Works on a copy because v is const. The lock is declared beside the pointer so that it still
// exists while the bytes are copied out.
std::vector<uchar> bytes(const fldval& v) {
  fldval c(v);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  c.getbinary(p, n, lock);
  return std::vector<uchar>(p, p + n);
}

// The three pictures differ in length, so a value taken from the wrong column or page fails the
// comparison.
const std::vector<uchar> kNormal = {0, 10, 1, 2, 3, 4};
const std::vector<uchar> kAlpha = {0, 10, 9, 9};
const std::vector<uchar> kSingle = {0, 10, 7};

TEST_F(IconFile, PagesAndIconsReadFromTheFile) {
  const str255 path = at("TOOLS.DF1");
  // An icon row reads id, page, position, size, width, height, options, hot spots. Positions count
  // from 1 and cells from 0: icon 6 at position 3 lands in e[2]. Hot spots are given vertical
  // first, so {3, 5} comes back as (5, 3).
  iconfilemaker::make(path,
                      {{5, 1, 1, 1, 0, 0, 0, {{3, 5}, {1, 2}, {0, 0}, {15, 15}}},
                       {0, 1, 2, 1},  // a placeholder: passed over
                       {6, 1, 3, 2, 20, 18, 1},
                       {9, 1, 25, 1},  // outside the page: passed over
                       {7, 2, 1, 4},
                       {8, 2, 2, 4},  // a single-picture page holds one icon
                       {10, 7, 0, 1}},  // a position below 1 is the first cell
                      {{1, kPage16 | kPage32 | kPageAlpha, "Tools", kNormal, kAlpha},
                       {2, kPageSingle, "Logo", kSingle},
                       {7, kPage16, "Last", kNormal}});
  pagedZemraPic store;
  ASSERT_EQ(store.open(path, 1, 1, 0), 0);
  EXPECT_TRUE(store.isIconFile());
  ASSERT_NE(store.library(), nullptr);
  EXPECT_TRUE(tqappfile::isvalid(store.library()));
  EXPECT_EQ(store.path(), path.view());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(store.library(), true));

  int32_t pageid = 0;
  EXPECT_EQ(store.fetchLookup(6, pageid), kIconFound);
  EXPECT_EQ(pageid, 1);
  EXPECT_EQ(store.fetchLookup(10, pageid), kIconFound);
  EXPECT_EQ(pageid, 7);
  // A value no page has, to show that a failed lookup leaves the caller's page id alone.
  pageid = -5;
  EXPECT_EQ(store.fetchLookup(4, pageid), kIconNone);  // a later id is there, not this one
  EXPECT_EQ(store.fetchLookup(99, pageid), kIconNone);
  EXPECT_EQ(pageid, -5);

  BMPpagerow row;
  ASSERT_EQ(store.fetchPage(1, row), kIconFound);
  EXPECT_EQ(row.flags, kPage16 | kPage32 | kPageAlpha);
  EXPECT_EQ(row.name.view(), "Tools");
  EXPECT_EQ(row.picture, kNormal);
  EXPECT_EQ(row.alpha, kAlpha);
  BMPlookup e[kIconCells];
  store.fetchIconIdArray(1, e);
  EXPECT_EQ(e[0].id, 5);
  EXPECT_EQ(e[0].defsize, 1);
  ASSERT_TRUE(e[0].hashotspots);
  EXPECT_EQ(e[0].hotspots[0][0], 5);  // (h, v)
  EXPECT_EQ(e[0].hotspots[0][1], 3);
  EXPECT_EQ(e[0].hotspots[3][0], 15);
  EXPECT_EQ(e[1].id, 0);
  EXPECT_EQ(e[1].defsize, 1);
  EXPECT_EQ(e[2].id, 6);
  EXPECT_EQ(e[2].defsize, 2);
  EXPECT_EQ(e[2].width, 20);
  EXPECT_EQ(e[2].height, 18);
  EXPECT_EQ(e[2].options, 1);
  EXPECT_FALSE(e[2].hashotspots);
  // Icon 9 asks for position 25 on a page of 20 cells, so it must not turn up in any of them.
  for (int i = 3; i < kIconCells; i++) EXPECT_EQ(e[i].id, 0) << i;

  // The page has to be fetched first: getPageFvals takes no page id and answers for the page the
  // store last fetched.
  ASSERT_EQ(store.fetchPage(2), kIconFound);
  EXPECT_EQ(store.flags, kPageSingle);
  fldval v;
  store.getPageFvals(v, 0);
  EXPECT_EQ(bytes(v), kSingle);
  store.fetchIconIdArray(2, e);
  EXPECT_EQ(e[0].id, 7);
  EXPECT_EQ(e[1].id, 0);

  ASSERT_EQ(store.fetchPage(7), kIconFound);
  store.fetchIconIdArray(7, e);
  EXPECT_EQ(e[0].id, 10);

  // Page 7 left its flags in the store; a failed fetch must clear them rather than leave them to
  // be taken for page 3's.
  EXPECT_EQ(store.fetchPage(3), kIconNone);
  EXPECT_EQ(store.flags, 0);
  EXPECT_EQ(store.fetchPage(str255("logo", kCsetNative)), kIconFound);  // names compare ignoring case
  EXPECT_EQ(store.flags, kPageSingle);
  EXPECT_EQ(store.pagename.view(), "Logo");
  EXPECT_EQ(store.fetchPage(str255("none", kCsetNative)), kIconNone);
  // One more than the highest id, 7, not one more than the count of three pages.
  EXPECT_EQ(store.getNextPageID(), 8);

  // Kept before closing, because its address is needed afterwards to check that the library is
  // gone and which one was announced.
  tqappfile* proxy = store.library();
  store.close();
  EXPECT_FALSE(store.isIconFile());
  EXPECT_FALSE(tqappfile::isvalid(proxy));
  EXPECT_EQ(store.fetchLookup(6, pageid), kIconNone);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], std::make_pair(proxy, false));
}

// All flags clear opens the file for editing; the picture manager's opener
// reads it.
TEST_F(IconFile, OpenedForEditingOrByThePictureManager) {
  const str255 path = at("EDIT.DF1");
  iconfilemaker::make(path, {{3, 1, 1, 1}}, {{1, kPage16, "One", kNormal}});
  {
    // The block ends the store's life, and its destructor closes the file before the path is
    // opened a second time.
    pagedZemraPic store;
    ASSERT_EQ(store.open(path, 0, 0, 0), 0);
    int32_t pageid = 0;
    EXPECT_EQ(store.fetchLookup(3, pageid), kIconFound);
  }
  pagedZemraPic* read = gOpenIconFile(std::string(path.view()));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->isIconFile());
  int32_t pageid = 0;
  EXPECT_EQ(read->fetchLookup(3, pageid), kIconFound);
  // The caller owns the store it was given, and deleting it closes the file.
  delete read;
  EXPECT_EQ(told.size(), 4u);  // each opened and closed
  EXPECT_EQ(gOpenIconFile(std::string(folder + "/" + std::string(300, 'a'))), nullptr);
}

TEST_F(IconFile, FilesThatAreNoIconFiles) {
  struct kind {
    const char* file;
    bool lookup, pages;
  };
  for (const kind& k : {kind{"NOPAGES.DF1", true, false}, kind{"NOLOOKUP.DF1", false, true}}) {
    SCOPED_TRACE(k.file);
    // Cleared for each file, since the count of two below is for one failed open.
    told.clear();
    const str255 path = at(k.file);
    iconfilemaker::make(path, {}, {}, k.lookup, k.pages);
    pagedZemraPic store;
    // A file that opens but lacks a slot gives 1, whichever slot it is.
    EXPECT_EQ(store.open(path, 1, 1, 0), 1);
    EXPECT_FALSE(store.isIconFile());
    EXPECT_EQ(store.library(), nullptr);
    int32_t pageid = 0;
    EXPECT_EQ(store.fetchLookup(1, pageid), kIconNone);
    // The proxy library went again, and its going was told.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(tqappfile::isvalid(told[0].first));
    EXPECT_FALSE(told[1].second);
    EXPECT_EQ(gOpenIconFile(std::string(path.view())), nullptr);
  }
}

TEST_F(IconFile, AMissingFileGivesTheDataManagersCode) {
  const str255 path = at("NONE.DF1");
  // The code is taken from the data manager itself with the same path and flags, not written down
  // here. The inner block ends the transaction scope before the store tries the file.
  short expected = 0;
  {
    ttrans t;
    settrans scope(t);
    tqchan* chan = nullptr;
    expected = dmcOpen(chan, path, vrefSearch, 1, 1, 0, nullptr);
  }
  ASSERT_NE(expected, 0);
  // 0 is success and 1 is the answer for a missing slot, so with either value the comparison below
  // would not show that the data manager's code was passed on.
  ASSERT_NE(expected, 1);
  pagedZemraPic store;
  EXPECT_EQ(store.open(path, 1, 1, 0), expected);
  EXPECT_FALSE(store.isIconFile());
  // Unlike a file without a slot, which is announced and then withdrawn, a file that never opened
  // is not announced at all.
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(gOpenIconFile(std::string(path.view())), nullptr);
}

}  // namespace
