// A library's icon table in #ICONS and the store over it: opening writes
// nothing, the first page stored makes the class, icons and pages added,
// changed and deleted as the library reads them when it opens again, the
// page and icon lists, the 400-page limit and a read-only library.

#include "icons/iconcrb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "icons/iconstore.h"
#include "icons/tests/iconlists.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"

namespace {

using libtest::nm;

// A name for the calls that take one by pointer (it lives to the end of
// the call's statement).
const strxxx* named(const strxxx& name) { return &name; }

// A picture value of a few bytes that tell pages apart.
fldval picture(uchar mark) {
  const uchar bytes[6] = {0, 5, mark, mark, mark, 1};
  fldval v;
  v.setbinary(kPicture, bytes, 6, 0);
  return v;
}

uchar markof(pagedZemraPic& store, uchar alpha) {
  fldval v;
  store.getPageFvals(v, alpha);
  if (v.getkind() <= fvNull || v.getbinlen() != 6) return 0;
  uchar bytes[6];
  int32_t n = 0;
  v.getbinary(6, bytes, n);
  return bytes[2];
}

class IconTable : public libtest::libfx {
 protected:
  int32_t iconsclass(tqappfile* lib) {
    int32_t number = 0;
    return findsystable(lib, nm("#ICONS"), number) == 0 ? number : 0;
  }
};

// Opening a library that has no #ICONS writes nothing and makes no class:
// the table is there, with nothing in it, until a page is stored.
TEST_F(IconTable, OpeningWritesNothing) {
  { auto lib = make("plain.lbs"); }
  const std::vector<uchar> before = file("plain.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "plain.lbs"), 0);
    iconCRB* table = gGetIconTable(&lib);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->loaded());
    pagedZemraPic store(table);
    int32_t page = 0;
    EXPECT_EQ(store.fetchLookup(5, page), kIconNone);
    EXPECT_EQ(store.fetchPage(1), kIconNone);
    BMPlookup cells[kIconCells];
    store.fetchIconIdArray(1, cells);
    EXPECT_EQ(cells[0].id, 0);
    EXPECT_EQ(iconsclass(&lib), 0);
    lib.close();
  }
  EXPECT_EQ(file("plain.lbs"), before);
}

// The first page stored makes #ICONS: a system table whose line holds 13
// and 6 in columns 1 and 2, with the table's class flag; page id 1 in
// picture column 1.
// Deleting it frees the column for the next page, and both changes are what
// the library has when it opens again.
TEST_F(IconTable, TheFirstPageMakesTheTable) {
  {
    auto lib = make("pages.lbs");
    pagedZemraPic store(gGetIconTable(lib.get()));
    store.flags = kPage16 | kPage32;
    int32_t page = 0;
    const fldval first = picture(7);
    EXPECT_EQ(store.insertPage(named(nm("Page 1")), page, &first, 1, 0), 0);
    EXPECT_EQ(page, 1);
    const int32_t cls = iconsclass(lib.get());
    ASSERT_NE(cls, 0);
    EXPECT_NE(lib->getflag(cls) & iconCRB::kIconFlag, 0);
    fmtty type = 0;
    classdir(lib.get()).getty(cls, type);
    EXPECT_EQ(type, kFmtSystemTable);
    {
      // The block: the system table header, then the table's line.
      std::vector<uchar> b;
      ASSERT_EQ(getsystable(lib.get(), nm("#ICONS"), b), 0);
      ASSERT_GT(b.size(), 24u);
      EXPECT_EQ(b[0], 6);
      EXPECT_EQ(b[6] | b[7] << 8, 24);
      uint32_t length = 0;
      std::memcpy(&length, b.data() + 8, 4);
      ASSERT_EQ(b.size(), 24u + length + 2);
      short err = 0;
      lsttype table(nullptr, b.data() + 24, static_cast<int32_t>(length), err, 0, nullptr);
      ASSERT_EQ(err, 0);
      ASSERT_EQ(table.linecnt(), 1);
      fldval v;
      table.getcval(1, iconCRB::kColType, kInteger, 0, v);
      EXPECT_EQ(v.getlong(), 13);
      table.getcval(1, iconCRB::kColLayout, kInteger, 0, v);
      EXPECT_EQ(v.getlong(), 6);
      table.getcval(1, iconCRB::kColLastPage, kInteger, 0, v);
      EXPECT_EQ(v.getlong(), 1);
    }
    EXPECT_EQ(store.fetchPage(1), kIconFound);
    EXPECT_EQ(store.table()->picturecolumn(), 1);
    EXPECT_EQ(markof(store, 0), 7);

    // Deleting changes only the loaded row; the next page takes column 1
    // and its store saves both.
    store.deletePage(1);
    EXPECT_EQ(store.fetchPage(1), kIconNone);
    const fldval second = picture(9);
    store.flags = kPage48;
    EXPECT_EQ(store.insertPage(named(nm("Big")), page, &second, 1, 0), 0);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(store.fetchPage(2), kIconFound);
    EXPECT_EQ(store.table()->picturecolumn(), 1);
    const fldval shade = picture(3);
    EXPECT_EQ(store.insertPage(nullptr, page, &shade, 0, 1), 0);
  }
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "pages.lbs"), 0);
  ASSERT_TRUE(gGetIconTable(&again)->loaded());
  pagedZemraPic store(gGetIconTable(&again));
  EXPECT_EQ(store.fetchPage(1), kIconNone);
  ASSERT_EQ(store.fetchPage(nm("big")), kIconFound);  // names compare ignoring case
  EXPECT_EQ(store.flags, kPage48);
  EXPECT_EQ(std::string(store.pagename.view()), "Big");
  EXPECT_EQ(markof(store, 0), 9);
  EXPECT_EQ(markof(store, 1), 3);
  BMPpagerow pagerow;
  ASSERT_EQ(store.fetchPage(2, pagerow), kIconFound);
  EXPECT_EQ(pagerow.picture.size(), 6u);
  EXPECT_EQ(pagerow.flags, kPage48);
  EXPECT_EQ(store.getNextPageID(), 3);
  again.close();
}

// Icons: an old id of 0 inserts even without insertNew; a new id of 0
// deletes that icon only; options and hot spots change in place; the
// page's cells pass over lines of id 0 and fill up to 20 (one on a
// free-size page).
TEST_F(IconTable, IconsAreAddedChangedAndDeleted) {
  auto lib = make("icons.lbs");
  pagedZemraPic store(gGetIconTable(lib.get()));
  int32_t page = 0;
  const fldval pic = picture(1);
  ASSERT_EQ(store.insertPage(named(nm("P")), page, &pic, 1, 0), 0);
  for (int16_t pos = 1; pos <= 21; pos++) {
    int32_t p = page;
    store.insertLookup(2, 0, 1000 + pos, p, pos, nullptr, 0, -1, -1);
  }
  // Placeholder lines of id 0 count for nothing.
  iconCRB* table = store.table();
  int32_t p = page;
  store.insertLookup(1, 0, 77, p, 3, nullptr, 1, 0, 0);
  store.updateLookup(77, 1, 0, nullptr);
  EXPECT_EQ(table->findLookupLine(77), 0);
  int32_t at = 0;
  EXPECT_EQ(store.fetchLookup(1005, at), kIconFound);
  EXPECT_EQ(at, page);
  BMPlookup cells[kIconCells];
  store.fetchIconIdArray(page, cells);
  for (int i = 0; i < kIconCells; i++) EXPECT_EQ(cells[i].id, 1001 + i) << i;
  EXPECT_EQ(cells[4].defsize, 2);

  // Delete one; the others stay.
  store.updateLookup(1005, 1, 0, nullptr);
  EXPECT_EQ(store.fetchLookup(1005, at), kIconNone);
  EXPECT_EQ(store.fetchLookup(1006, at), kIconFound);
  // A changed id and view keep the page and position.
  store.updateLookup(1006, 3, 2006, nullptr);
  store.fetchIconIdArray(page, cells);
  EXPECT_EQ(cells[4].id, 0);
  EXPECT_EQ(cells[5].id, 2006);
  EXPECT_EQ(cells[5].defsize, 3);
  const iconpoint spots[4] = {{3, 5}, {1, 2}, {0, 0}, {15, 15}};
  store.updateLookupOptions(2006, 1, spots);
  store.fetchIconIdArray(page, cells);
  EXPECT_EQ(cells[5].options, 1);
  ASSERT_TRUE(cells[5].hashotspots);
  EXPECT_EQ(cells[5].hotspots[0][0], 5);  // horizontal
  EXPECT_EQ(cells[5].hotspots[0][1], 3);  // vertical
  EXPECT_EQ(cells[5].hotspots[3][1], 15);
  // Changing an icon that is not there writes nothing.
  const std::vector<uchar> before = file("icons.lbs");
  store.updateLookup(9999, 1, 5, nullptr);
  store.updateLookupOptions(9999, 1, nullptr);
  EXPECT_EQ(file("icons.lbs"), before);

  // On a free-size page, one cell.
  store.fetchPage(page);
  store.flags = kPageSingle;
  store.fetchIconIdArray(page, cells);
  EXPECT_EQ(cells[0].id, 1001);
  EXPECT_EQ(cells[1].id, 0);
}

// Hot spots are stored as four big-endian words, vertical first; any other
// length is no hot spots.
TEST(IconHotSpots, PackAsFourBigEndianWords) {
  const iconpoint spots[4] = {{3, 5}, {1, 2}, {0, 0}, {15, 15}};
  fldval v;
  makeHotSpotsFval(&v, spots);
  ASSERT_EQ(v.getbinlen(), 16);
  uchar bytes[16];
  int32_t n = 0;
  v.getbinary(16, bytes, n);
  const std::vector<uchar> want = {0, 3, 0, 5, 0, 1, 0, 2, 0, 0, 0, 0, 0, 15, 0, 15};
  EXPECT_EQ(std::vector<uchar>(bytes, bytes + 16), want);
  iconpoint back[4];
  ASSERT_TRUE(getHotSpotsFromFval(&v, back));
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(back[k].v, spots[k].v) << k;
    EXPECT_EQ(back[k].h, spots[k].h) << k;
  }
  fldval shortv;
  shortv.setbinary(kBinary, bytes, 12, 0);
  EXPECT_FALSE(getHotSpotsFromFval(&shortv, back));
}

// The page list: sorted by name ignoring case (equal names in stored
// order) or in stored order; kinds keeps the pages holding all of its size
// and cursor bits; cursor pages only when asked for. The icon list: none
// for page 0, a page's icons, or every icon for -1.
TEST_F(IconTable, PagesAndIconsAreListed) {
  auto lib = make("lists.lbs");
  pagedZemraPic store(gGetIconTable(lib.get()));
  struct page {
    const char* name;
    int32_t flags;
  } pages[] = {{"delta", kPage16}, {"Alpha", kPage16 | kPage32}, {"cursor", kPageCursors}, {"beta", kPage32}};
  const fldval pic = picture(1);
  for (const page& each : pages) {
    store.flags = each.flags;
    int32_t id = 0;
    ASSERT_EQ(store.insertPage(named(nm(each.name)), id, &pic, 1, 0), 0);
  }
  auto names = [&](uchar sorted, int32_t kinds, uchar cursors) { return iconlists::pagenames(store, sorted, kinds, cursors); };
  EXPECT_EQ(names(0, 0, 0), "delta:1 Alpha:2 beta:4 ");
  EXPECT_EQ(names(1, 0, 1), "Alpha:2 beta:4 cursor:3 delta:1 ");
  EXPECT_EQ(names(0, kPage16 | kPage32, 0), "Alpha:2 ");
  EXPECT_EQ(names(0, kPageCursors, 0), "cursor:3 ");

  for (int32_t pageid : {1, 1, 2}) {
    int32_t p = pageid;
    store.insertLookup(1, 0, 100 * pageid + p, p, 1, nullptr, 1, 0, 0);
  }
  int32_t p = 1;
  store.insertLookup(1, 0, 150, p, 2, nullptr, 1, 0, 0);
  auto ids = [&](int32_t kinds, int32_t pageid) { return iconlists::iconids(store, kinds, pageid); };
  EXPECT_EQ(ids(0, 0), "");
  EXPECT_EQ(ids(0, 1), "101 101 150 ");
  EXPECT_EQ(ids(kPage48, 1), "");
  EXPECT_EQ(ids(0, -1), "101 101 202 150 ");
}

// A table of 400 pages takes no new page: nothing else is touched.
TEST_F(IconTable, FourHundredPagesAreTheMost) {
  auto lib = make("full.lbs");
  pagedZemraPic store(gGetIconTable(lib.get()));
  int32_t page = 0;
  const fldval pic = picture(2);
  ASSERT_EQ(store.insertPage(named(nm("first")), page, &pic, 1, 0), 0);
  iconCRB* table = store.table();
  for (int32_t n = 2; n <= iconCRB::kMaxPages; n++) ASSERT_EQ(table->updatePageCRB(&pic, 0, 0), n);
  EXPECT_EQ(table->findNextPageXN(), iconCRB::kMaxPages + 1);
  EXPECT_EQ(table->updatePageCRB(&pic, 0, 0), 0);
  const int32_t next = table->getNextPageID();
  int32_t more = 0;
  store.insertPage(named(nm("one too many")), more, &pic, 1, 0);
  EXPECT_EQ(store.fetchPage(nm("one too many")), kIconNone);
  EXPECT_EQ(table->getNextPageID(), next + 1);  // no id was taken
  EXPECT_EQ(store.fetchPage(1), kIconFound);
  EXPECT_EQ(markof(store, 0), 2);
}

// A read-only library is never written: storing a page there changes
// nothing, in the file or in the table.
TEST_F(IconTable, AReadOnlyLibraryIsNeverWritten) {
  { auto lib = make("ro.lbs"); }
  const std::vector<uchar> before = file("ro.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "ro.lbs", 0, 1), 0);
    pagedZemraPic store(gGetIconTable(&lib));
    int32_t page = 0;
    const fldval pic = picture(4);
    store.insertPage(named(nm("P")), page, &pic, 1, 0);
    int32_t p = 1;
    store.insertLookup(1, 0, 5, p, 1, nullptr, 1, 0, 0);
    EXPECT_EQ(store.fetchPage(nm("P")), kIconNone);
    EXPECT_EQ(iconsclass(&lib), 0);
    lib.close();
  }
  EXPECT_EQ(file("ro.lbs"), before);
}

// An #ICONS class whose stored form is replaced (a class pasted from
// another library) is read again into the library's table.
TEST_F(IconTable, AReplacedTableIsReadAgain) {
  auto from = make("from.lbs");
  pagedZemraPic source(gGetIconTable(from.get()));
  int32_t page = 0;
  const fldval pic = picture(5);
  ASSERT_EQ(source.insertPage(named(nm("Pasted")), page, &pic, 1, 0), 0);
  int32_t p = page;
  source.insertLookup(1, 0, 61, p, 1, nullptr, 1, 0, 0);
  ownedhandle form;
  ASSERT_EQ((fmtref{from.get(), iconsclass(from.get())}).getbinary(form.h), 0);

  auto to = make("to.lbs");
  pagedZemraPic target(gGetIconTable(to.get()));
  int32_t other = 0;
  ASSERT_EQ(target.insertPage(named(nm("Old")), other, &pic, 1, 0), 0);
  ASSERT_EQ((fmtref{to.get(), iconsclass(to.get())}).setbinary(form.h), 0);
  int32_t at = 0;
  EXPECT_EQ(target.fetchLookup(61, at), kIconFound);
  EXPECT_EQ(target.fetchPage(nm("Old")), kIconNone);
  ASSERT_EQ(target.fetchPage(nm("Pasted")), kIconFound);
  EXPECT_EQ(markof(target, 0), 5);
}

// An #ICONS class whose stored row cannot be read as a class row: of the
// older layout (a list in column 1) it is replaced, when the first page is
// stored, by a table of the current layout under the same class number,
// and the library has that table when it opens again; any other damage
// leaves the class and the file as they were.
TEST_F(IconTable, AClassOfTheOlderLayoutIsReplaced) {
  // A row whose column 1 holds a one-line list, or (not the older layout)
  // whose column 2, the version, holds one.
  auto oldrow = [](short listcolumn) {
    short err = 0;
    auto* def = new rdeftype(err);
    for (short col = 1; col <= 2; col++) {
      finfotype type;
      type.type = col == listcolumn ? kList : kInteger;
      def->setfinfo(col, type);
      def->setname(col, nm(("c" + std::to_string(col)).c_str()));
    }
    crbtype row(def, 1, 0, err);
    row.initrec(0);
    auto* listdef = new rdeftype(err);
    finfotype number;
    number.type = kInteger;
    listdef->setfinfo(1, number);
    listdef->setname(1, nm("id"));
    lsttype* list = new lsttype(listVariable, listdef, 1, 0, err);
    int32_t line = 1;
    list->insline(line);
    fldval* v = nullptr;
    row.getfvalp(listcolumn, v, 1);
    v->setlist(list, 1, 0);
    fldval other;
    other.setlong(13);
    row.putfval(listcolumn == 1 ? 2 : 1, other);
    handle h;
    row.recunset(0, 0);
    EXPECT_TRUE(row.getrec(h, 1));
    std::vector<uchar> bytes(h.data(), h.data() + h.used());
    h.alloc(0);
    return bytes;
  };
  for (short listcolumn : {1, 2}) {
    SCOPED_TRACE(listcolumn);
    const std::string name = "old" + std::to_string(listcolumn) + ".lbs";
    int32_t cls = 0;
    {
      auto lib = make(name);
      ASSERT_EQ(classdir(lib.get()).insert(nm("#ICONS"), kFmtSystemTable, cls), 0);
      ASSERT_EQ(lib->crbFindid(cls), 21);
      const std::vector<uchar> bytes = oldrow(listcolumn);
      fldval v;
      v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
      lib->crbPutfval(11, v);
      ASSERT_EQ(lib->crbUpdate(), 0);
      lib->close();
    }
    const std::vector<uchar> before = file(name);
    {
      tqappfileStd lib;
      ASSERT_EQ(openlib(lib, name), 0);
      ASSERT_FALSE(gGetIconTable(&lib)->loaded());
      std::shared_ptr<crbtype> row;
      ASSERT_EQ(lib.load(cls, row, 0), 1056);
      pagedZemraPic store(gGetIconTable(&lib));
      int32_t page = 0;
      const fldval pic = picture(6);
      store.insertPage(named(nm("New")), page, &pic, 1, 0);
      EXPECT_EQ(store.fetchPage(nm("New")) == kIconFound, listcolumn == 1);
      EXPECT_EQ(iconsclass(&lib), cls);
      lib.close();
    }
    if (listcolumn != 1) {
      EXPECT_EQ(file(name), before);
      continue;
    }
    tqappfileStd again;
    ASSERT_EQ(openlib(again, name), 0);
    ASSERT_TRUE(gGetIconTable(&again)->loaded());
    EXPECT_NE(again.getflag(cls) & iconCRB::kIconFlag, 0);
    pagedZemraPic store(gGetIconTable(&again));
    ASSERT_EQ(store.fetchPage(nm("New")), kIconFound);
    EXPECT_EQ(markof(store, 0), 6);
    again.close();
  }
}

// A store with no table answers as one with no file open.
TEST(IconStore, WithoutATableNothingIsFound) {
  pagedZemraPic store;
  int32_t page = 0;
  EXPECT_EQ(store.fetchLookup(1, page), kIconNone);
  store.flags = 5;
  EXPECT_EQ(store.fetchPage(1), kIconNone);
  EXPECT_EQ(store.flags, 0);
  EXPECT_EQ(store.getNextPageID(), 0);
  EXPECT_EQ(store.library(), nullptr);
  fldval v;
  store.getPageFvals(v, 0);
  EXPECT_LE(v.getkind(), fvNull);
}

}  // namespace
