// The class array: eviction of the oldest purgeable entry and growth past
// the limit, rows held by callers surviving eviction and purge, the name
// index, acceptance by class flags, dropping libraries, saving, editor
// windows and the listing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "library/appfile.h"

namespace {

// A class row of 11 integer columns: 1 the class type, 11 the flags.
std::shared_ptr<crbtype> makerow(int32_t type, int32_t flags = 2) {
  // Builds the definition first, one integer column for each number up to kClassRowFlags, then a
  // row on it. The default flags value 2 makes the class findable by name whatever findname's
  // caller accepts.
  short err = 0;
  auto* def = new rdeftype(err);
  EXPECT_EQ(err, 0);
  for (short c = 1; c <= kClassRowFlags; ++c) {
    def->setname(c, str255(("c" + std::to_string(c)).c_str(), kCsetNative));
    finfotype info;
    info.type = kInteger;
    def->setfinfo(c, info);
  }
  auto row = std::make_shared<crbtype>(def, 1, 0, err);
  EXPECT_EQ(err, 0);
  row->setlong(kClassRowType, type);
  row->setlong(kClassRowFlags, flags);
  // The row starts out unaltered, since an altered row keeps its entry from being purged and the
  // eviction tests would find nothing to drop.
  row->setaltered(0);
  return row;
}

// Records what the array asks of the library store.
struct fakelibrary : classlibrary {
  // The fake windows write to this same list, so one comparison checks the order of window flushes
  // and saves together.
  std::vector<std::string> calls;
  int16_t saveerror = 0;
  int16_t save(tqappfile*, int32_t cls) override {
    calls.push_back("save " + std::to_string(cls));
    // The call is logged even when it fails; a test sets saveerror to see the code come back
    // through saveall.
    return saveerror;
  }
  void clrwh(tqappfile*, int32_t cls, uchar method, classwindow*, threadCritical&) override {
    calls.push_back("clrwh " + std::to_string(cls) + (method ? " method" : " design"));
  }
  void getname(tqappfile*, int32_t cls, strxxx& name) override {
    name.set(("class" + std::to_string(cls)).c_str(), kCsetNative);
  }
  // Ten times the class number, so the listing must show 20 for class 2 and a mixed-up class would
  // be noticed.
  int32_t storedlength(tqappfile*, int32_t cls) override { return cls * 10; }
};

struct fakewindow : classwindow {
  std::vector<std::string>* log;
  const char* kind;
  fakewindow(std::vector<std::string>* l, const char* k) : log(l), kind(k) {}
  void flushclass(tqappfile*, int32_t cls) override { log->push_back(std::string(kind) + " " + std::to_string(cls)); }
};

class ClassArray : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  // The library store is one setting for the whole process, so the one before is kept here and put
  // back in TearDown, before the fixture's store is destroyed.
  void SetUp() override { previous = setclasslibrary(&store); }
  void TearDown() override { setclasslibrary(previous); }

  // Adds a class, loaded (not purgeable) unless purgeable is set.
  void add(tqappfile* app, int32_t cls, bool purgeable, const char* name = nullptr) {
    str255 n(name ? name : "", kCsetNative);
    ASSERT_EQ(arr.addfmthan(app, cls, name ? &n : nullptr, makerow(7)), 0);
    // The load count is what keeps the entry: a class added without it is free to be evicted at
    // once.
    if (!purgeable) arr.addload(app, cls, 1);
  }
  bool has(tqappfile* app, int32_t cls) { return arr.findfmthan(app, cls) != nullptr; }

  aparrtype arr;
  tqappfile liba, libb;
  fakelibrary store;
  classlibrary* previous = nullptr;
};

TEST_F(ClassArray, EvictsTheOldestPurgeableAndGrowsWhenNoneIs) {
  // 100 entries over two libraries; two purgeable ones, the older in the
  // library that sorts later.
  for (int32_t i = 1; i <= 100; ++i) add(i % 2 ? &liba : &libb, i, i == 40 || i == 5);
  ASSERT_EQ(arr.count(), 100);
  add(&liba, 201, false);
  // Class 5 was added before class 40, so it goes first although both are purgeable. One out and
  // one in leaves the count at 100.
  EXPECT_FALSE(has(&liba, 5));
  EXPECT_TRUE(has(&libb, 40));
  EXPECT_EQ(arr.count(), 100);
  add(&liba, 202, false);
  EXPECT_FALSE(has(&libb, 40));
  EXPECT_EQ(arr.count(), 100);
  // None purgeable: the array grows past its limit.
  add(&liba, 203, false);
  EXPECT_EQ(arr.count(), 101);
  // The figures must agree: 100 classes and then 201, 202 and 203 make 103 added, less 2 evicted
  // leaves the 101 counted above.
  EXPECT_EQ(arr.evicted(), 2);
  EXPECT_EQ(arr.added(), 103);
  // Only one entry per class: adding it again replaces it.
  add(&liba, 203, false);
  EXPECT_EQ(arr.count(), 101);
}

TEST_F(ClassArray, WhatKeepsAnEntryFromBeingPurgeable) {
  fakewindow w(&store.calls, "w");
  struct keepcase {
    const char* what;
    void (*set)(aparritem&, classwindow*);
  } table[] = {
      {"loaded", [](aparritem& e, classwindow*) { e.loadcount = 1; }},
      {"altered", [](aparritem& e, classwindow*) { e.row->setaltered(1); }},
      {"design window", [](aparritem& e, classwindow* w) { e.designwindow = w; }},
      {"method window", [](aparritem& e, classwindow* w) { e.methodwindow = w; }},
  };
  for (const keepcase& c : table) {
    SCOPED_TRACE(c.what);
    add(&liba, 1, true);
    aparritem* e = arr.findfmthan(&liba, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->checkcanpurge());
    // The setter writes the entry directly, past the array's own methods, so nothing updates the
    // purgeable flag and it still says 1.
    c.set(*e, &w);
    // The flag set above is stale now: a purge looks again and keeps it.
    ASSERT_EQ(e->purgeable, 1);
    arr.purgeformats();
    EXPECT_TRUE(has(&liba, 1));
    EXPECT_FALSE(e->checkcanpurge());
    // Removes the entry with its one reason, so that the next case starts from a fresh class 1 and
    // tests its own reason alone.
    arr.delfmthan(&liba, 1, 0);
  }
}

TEST_F(ClassArray, RowHeldByACallerSurvivesEvictionAndPurge) {
  // With room for three, the fourth class added below forces an eviction without filling a hundred
  // entries.
  arr.limit = 3;
  add(&liba, 1, true);
  add(&liba, 2, true);
  add(&liba, 3, true);
  std::shared_ptr<crbtype> held;
  ASSERT_NE(arr.findfmthan(&liba, 1, &held), nullptr);
  // The value 77 marks this row, so reading it back later shows that the data outlived the entry.
  // The altered flag is cleared afterwards because an altered row would keep class 1 from being
  // evicted.
  held->setlong(5, 77);
  held->setaltered(0);
  std::weak_ptr<crbtype> notheld;
  {
    // The shared pointer ends with this block, leaving the array as the only owner; the weak
    // pointer can then tell whether the purge really freed the row.
    std::shared_ptr<crbtype> r;
    arr.findfmthan(&liba, 2, &r);
    notheld = r;
  }
  // Class 1 is the oldest purgeable entry: it goes, its row does not.
  add(&liba, 4, true);
  EXPECT_FALSE(has(&liba, 1));
  ASSERT_TRUE(crbtype::isvalid(held.get()));
  EXPECT_EQ(held->getlong(5), 77);
  // A purge drops every entry; class 2's row, which nobody held, goes too,
  // while class 4's, held, stays.
  std::shared_ptr<crbtype> held4;
  arr.findfmthan(&liba, 4, &held4);
  arr.purgeformats();
  EXPECT_FALSE(has(&liba, 2));
  EXPECT_TRUE(notheld.expired());
  EXPECT_EQ(arr.count(), 0);
  ASSERT_TRUE(crbtype::isvalid(held4.get()));
  EXPECT_EQ(held4->getlong(kClassRowType), 7);
}

TEST_F(ClassArray, NameIndexIsExactAndPerLibrary) {
  add(&liba, 1, false, "Customers1");
  add(&liba, 2, false, "Customers2");
  add(&libb, 3, false, "Customers1");
  int32_t cls = 0;
  short type = 0;
  auto find = [&](tqappfile* app, const char* n) {
    // Cleared before each search so that a class number from an earlier find cannot pass for a
    // result; 0 means not found.
    cls = 0;
    return arr.findname(app, str255(n, kCsetNative), cls, type, 1, 0) ? cls : 0;
  };
  EXPECT_EQ(find(&liba, "Customers1"), 1);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(find(&liba, "Customers2"), 2);
  EXPECT_EQ(find(&libb, "Customers1"), 3);
  // A different case and a mere prefix both miss: the name has to match in full, character for
  // character.
  EXPECT_EQ(find(&liba, "customers1"), 0);
  EXPECT_EQ(find(&liba, "Customers"), 0);
  EXPECT_EQ(find(&libb, "Customers2"), 0);
  // Renamed to empty: out of the name index.
  ASSERT_TRUE(arr.setfmtname(&liba, 1, str255("", kCsetNative)));
  EXPECT_EQ(find(&liba, "Customers1"), 0);
  ASSERT_TRUE(arr.setfmtname(&liba, 2, str255("Orders", kCsetNative)));
  // Renaming must take the old name out of the index as well as put the new one in, or class 2
  // would answer to both.
  EXPECT_EQ(find(&liba, "Customers2"), 0);
  EXPECT_EQ(find(&liba, "Orders"), 2);
  str255 n;
  ASSERT_TRUE(arr.getfmtname(&liba, 2, n));
  EXPECT_EQ(n.view(), "Orders");
  EXPECT_FALSE(arr.setfmtname(&liba, 99, n));
}

TEST_F(ClassArray, FindNameAcceptsByClassFlags) {
  // Value 2 in the flags accepts the class for every caller, even beside value 1: flags 3 is found
  // with internalprotok 0, where flags 1 is not. Without 2, flags 1 needs internalprotok and flags
  // 0 needs internalok.
  struct flagcase {
    int32_t flags;
    uchar internalok, internalprotok;
    bool found;
  } table[] = {
      {0, 0, 0, false}, {0, 1, 0, true},  {1, 1, 0, false}, {1, 0, 1, true},
      {2, 0, 0, true},  {3, 1, 0, true},  {1, 0, 0, false},
  };
  for (const flagcase& c : table) {
    SCOPED_TRACE(c.flags * 100 + c.internalok * 10 + c.internalprotok);
    str255 n("Hidden", kCsetNative);
    // Class 9 is added again for each case and replaces the entry before it, so only the flags of
    // the current case count.
    arr.addfmthan(&liba, 9, &n, makerow(3, c.flags));
    int32_t cls = 0;
    short type = 0;
    EXPECT_EQ(arr.findname(&liba, n, cls, type, c.internalok, c.internalprotok), c.found);
    if (c.found) {
      EXPECT_EQ(cls, 9);
      EXPECT_EQ(type, 3);
    }
  }
}

TEST_F(ClassArray, DroppingALibraryForgetsReferencesIntoIt) {
  add(&liba, 1, false);
  add(&libb, 2, false);
  add(&libb, 3, false);
  // The pointer is used across removals of other classes, so an entry has to stay where it is in
  // memory while others go.
  aparritem* e = arr.findfmthan(&libb, 2);
  e->superclass = fmtref{&liba, 1};
  e->superknown = 1;
  e->taskvars = fmtref{&libb, 3};
  e->taskvarsknown = 1;
  arr.delfmthan(&liba);
  EXPECT_FALSE(has(&liba, 1));
  // Only the reference into the dropped library is forgotten; the task variables' class lies in
  // libb and stays known until that class itself is removed.
  EXPECT_EQ(e->superknown, 0);
  EXPECT_EQ(e->superclass.app, nullptr);
  EXPECT_EQ(e->taskvarsknown, 1);
  // One class, with its references.
  arr.delfmthan(&libb, 3, 1);
  EXPECT_FALSE(has(&libb, 3));
  EXPECT_EQ(e->taskvarsknown, 0);
}

TEST_F(ClassArray, SaveAllFlushesWindowsThenSavesAlteredClasses) {
  // Both windows log into the store's list, which is what lets the test see that flushing comes
  // before saving.
  fakewindow design(&store.calls, "design"), method(&store.calls, "method");
  add(&liba, 1, false);
  add(&liba, 2, false);
  add(&libb, 3, false);
  for (int32_t c : {2}) {
    aparritem* e = arr.findfmthan(&liba, c);
    e->row->setaltered(1);
    e->designwindow = &design;
    e->methodwindow = &method;
  }
  arr.findfmthan(&libb, 3)->row->setaltered(1);
  EXPECT_TRUE(arr.isalt(&liba));
  EXPECT_EQ(arr.saveall(&liba), 0);
  // Class 1 is unaltered and class 3 belongs to the other library, so only class 2 appears. Its
  // windows are flushed first because they may hold edits that the save must include.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"method 2", "design 2", "save 2"}));
  // A failed save is reported, and so is the missing library store.
  store.calls.clear();
  store.saveerror = 1005;
  EXPECT_EQ(arr.saveall(&libb), 1005);
  // With no store installed saveall answers an error of its own, so altered classes are not
  // silently taken as saved.
  setclasslibrary(nullptr);
  EXPECT_EQ(arr.saveall(&libb), kErrNoClassStore);
  setclasslibrary(&store);
  // A closing window is passed to the library for each class it shows.
  store.calls.clear();
  // The entry's two window fields decide the call: the window found as method window is reported
  // with method set, the one found as design window without.
  arr.clrwh(&method);
  arr.clrwh(&design);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"clrwh 2 method", "clrwh 2 design"}));
}

TEST_F(ClassArray, ListingGivesNameStatusAndLength) {
  fakewindow w(&store.calls, "w");
  add(&liba, 1, true);
  add(&liba, 2, false);
  aparritem* e = arr.findfmthan(&liba, 2);
  e->row->setaltered(1);
  e->designwindow = &w;
  e->methodwindow = &w;
  add(&liba, 0, true);  // class 0 is not listed
  qlist list;
  ASSERT_EQ(arr.listformats(list), 0);
  ASSERT_EQ(list.getlist()->linecnt(), 2);
  auto cell = [&](int32_t line, short col) {
    fldval v;
    list.getcval(line, col, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  };
  // The classes were added with no name, so the listing has to ask the library store, which
  // answers "class" and the number.
  EXPECT_EQ(cell(1, 1), "class1");
  EXPECT_EQ(cell(1, 2), "");
  EXPECT_EQ(cell(1, 3), "10");
  EXPECT_EQ(cell(2, 1), "class2");
  // Class 2 is loaded, altered and open in both windows, which gives the full status text; class 1
  // has none of these and its status is empty.
  EXPECT_EQ(cell(2, 2), "*LAMS");
  EXPECT_EQ(cell(2, 3), "20");
  list = qnil;
}

TEST_F(ClassArray, ProcessArrayPurgesOnLowMemory) {
  str255 n("Purged", kCsetNative);
  // The free function purgeformats works on the process-wide array, not on the fixture's arr, so
  // the class has to be added there.
  ASSERT_EQ(aparr().addfmthan(&liba, 1, &n, makerow(7)), 0);
  EXPECT_EQ(purgeformats(0L), 0);
  EXPECT_EQ(aparr().findfmthan(&liba, 1), nullptr);
  // The process-wide array outlives this fixture, so no entry may be left that points to its
  // libraries.
  aparr().delfmthan(&liba);
}

TEST_F(ClassArray, ReleasingAClassOrClosingItsLibraryDropsItsRows) {
  aparrtype& a = aparr();
  ASSERT_EQ(a.addfmthan(&liba, 1, nullptr, makerow(7)), 0);
  ASSERT_EQ(a.addfmthan(&liba, 2, nullptr, makerow(7)), 0);
  ASSERT_EQ(a.addfmthan(&libb, 3, nullptr, makerow(7)), 0);
  aparritem* other = a.findfmthan(&libb, 3);
  other->superclass = fmtref{&liba, 1};
  other->superknown = 1;
  // Releasing one class removes its entry and the references to it, but leaves class 2 of the same
  // library for closeapp to drop.
  instfmt::release(fmtref{&liba, 1});
  EXPECT_EQ(a.findfmthan(&liba, 1), nullptr);
  EXPECT_EQ(other->superknown, 0);
  instfmt::closeapp(&liba);
  EXPECT_EQ(a.findfmthan(&liba, 2), nullptr);
  EXPECT_NE(a.findfmthan(&libb, 3), nullptr);
  // Class 3 survived the closing of the other library and is removed by hand before libb goes.
  a.delfmthan(&libb);
}

}  // namespace
