// Sorted tables over a real data file: sorts compared with a stable sort of
// the same records, index order forwards and backwards, parent files loaded
// and scanned through connection indexes, record tests, the bounded sort
// buffer and its full state, user breaks and the transaction's table list.

#include "data/dmtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/data/lsttable.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "engine/tests/dmtable_fixture.h"
#include "data/tqindex.h"
#include "data/vartables.h"
#include "engine/calc/tokens.h"
#include "library/appfile.h"
#include "platform/userbreak.h"

namespace {

using namespace tabtest;

class SortedTable : public tabfile {
 protected:
  // Every record a table delivers from a first fetch on, as sequence
  // numbers; end receives the answer that ended the walk.
  std::vector<int32_t> walk(tqtable* t, int16_t& end, fpmode first = 0, fpmode step = 2) {
    std::vector<int32_t> out;
    int16_t r = dmFetch(t, first, 0, 0);
    while (r == 0 && out.size() <= itemlist.size() + 1) {
      out.push_back(irow->getsfval(-1));
      r = dmFetch(t, step, 0, 0);
    }
    end = r;
    return out;
  }

  // One sort field of the items file and how the test orders by it.
  struct key {
    short field;
    uchar descending;
    uchar upper;
  };
  static int cmpitem(const item& a, const item& b, const key& k) {
    int r = 0;
    if (k.field == kIname) {
      std::string x = a.name, y = b.name;
      if (k.upper) {
        for (char& c : x) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : y) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      r = x.compare(y);
    } else {
      const int32_t x = k.field == kGrp ? a.grp : a.amount;
      const int32_t y = k.field == kGrp ? b.grp : b.amount;
      r = x < y ? -1 : (x > y ? 1 : 0);
    }
    r = r < 0 ? -1 : (r > 0 ? 1 : 0);
    return k.descending ? -r : r;
  }
  // The items that pass a filter, stably sorted on the keys (the table reads
  // in sequence order, so equal keys keep that order).
  std::vector<int32_t> expected(const std::vector<key>& keys, const std::function<bool(const item&)>& keep = {}) {
    std::vector<item> v;
    for (const item& it : itemlist)
      if (!keep || keep(it)) v.push_back(it);
    std::stable_sort(v.begin(), v.end(), [&](const item& a, const item& b) {
      for (const key& k : keys)
        if (int r = cmpitem(a, b, k)) return r < 0;
      return false;
    });
    std::vector<int32_t> out;
    for (const item& it : v) out.push_back(it.seq);
    return out;
  }
  dmstableparms parmsfor(const std::vector<key>& keys) {
    dmstableparms p;
    p.main = irow.get();
    for (const key& k : keys) {
      dmsortfield f;
      f.row = irow.get();
      f.field = k.field;
      f.descending = k.descending;
      f.upper = k.upper;
      p.sort.push_back(f);
    }
    return p;
  }
};

TEST_F(SortedTable, SortsLikeAStableSortOfTheSameRecords) {
  addowners(20);
  additems(600);
  // The sort fields, and whether an index of the items serves them (the
  // index then orders equal keys by sequence number, as the stable sort).
  const std::vector<std::pair<std::vector<key>, bool>> cases = {
      {{{kGrp, 0, 0}}, false},
      {{{kGrp, 1, 0}, {kAmount, 0, 0}}, false},
      {{{kIname, 0, 1}, {kGrp, 1, 0}}, false},
      {{{kIname, 0, 0}}, true},
      {{{kIname, 1, 0}, {kAmount, 1, 0}, {kGrp, 0, 0}}, false},
      {{{kAmount, 0, 0}, {kGrp, 1, 0}}, false},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(tr.get(), parmsfor(cases[c].first), t), 0);
    EXPECT_EQ(t->issorted(), cases[c].second ? 0 : 1);
    int16_t end = 0;
    EXPECT_EQ(walk(t, end), expected(cases[c].first));
    EXPECT_EQ(end, kTabNoRecord);
    dmDisposetable(t);
  }
}

TEST_F(SortedTable, AnIndexedSortFieldIsReadInIndexOrderEitherWay) {
  additems(300);
  for (uchar desc : {uchar(0), uchar(1)}) {
    SCOPED_TRACE(int(desc));
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(tr.get(), parmsfor({{kAmount, desc, 0}}), t), 0);
    auto* st = static_cast<tqstable*>(t);
    EXPECT_FALSE(t->issorted());
    EXPECT_EQ(st->descending(), desc);
    ASSERT_NE(st->orderindex(), nullptr);
    EXPECT_EQ(st->orderindex()->firstfield(), kAmount);
    int16_t end = 0;
    const std::vector<int32_t> got = walk(t, end);
    EXPECT_EQ(end, kTabNoRecord);
    // The index orders equal amounts by sequence number; read backwards
    // they come in the reverse of that.
    std::vector<item> v = itemlist;
    std::sort(v.begin(), v.end(), [&](const item& a, const item& b) {
      if (a.amount != b.amount) return desc ? a.amount > b.amount : a.amount < b.amount;
      return desc ? a.seq > b.seq : a.seq < b.seq;
    });
    std::vector<int32_t> want;
    for (const item& it : v) want.push_back(it.seq);
    EXPECT_EQ(got, want);
    // Fetch mode 0 of a descending table delivers the highest key.
    ASSERT_EQ(dmFetch(t, 0, 0, 0), 0);
    auto byamount = [](const item& a, const item& b) { return a.amount < b.amount; };
    EXPECT_EQ(irow->getlong(kAmount), desc ? std::max_element(itemlist.begin(), itemlist.end(), byamount)->amount
                                           : std::min_element(itemlist.begin(), itemlist.end(), byamount)->amount);
    dmDisposetable(t);
  }
}

TEST_F(SortedTable, FetchModesOfASortedTable) {
  additems(40);
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), parmsfor({{kGrp, 0, 0}}), t), 0);
  ASSERT_TRUE(t->issorted());
  const std::vector<int32_t> want = expected({{kGrp, 0, 0}});
  int16_t end = 0;
  // The walk ends with Next after the last, which answers 22; a further
  // Next starts again at position 1.
  ASSERT_EQ(walk(t, end), want);
  EXPECT_EQ(end, kTabNoRecord);
  ASSERT_EQ(dmFetch(t, 2, 0, 0), 0);
  EXPECT_EQ(irow->getsfval(-1), want.front());
  // Previous before the first answers 22.
  EXPECT_EQ(dmFetch(t, 3, 0, 0), kTabNoRecord);
  // Last, then backwards to the first.
  std::vector<int32_t> back;
  for (int16_t r = dmFetch(t, 1, 0, 0); r == 0; r = dmFetch(t, 3, 0, 0)) back.push_back(irow->getsfval(-1));
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, want);
  EXPECT_EQ(dmFetch(t, 9, 0, 0), kTabNoRecord);
  dmDisposetable(t);
}

// A table that outlives its transaction reads nothing more through it: it
// answers 22 and can still be disposed of.
TEST_F(SortedTable, ATableWhoseTransactionEndedDeliversNothing) {
  additems(10);
  auto own = std::make_unique<tqtrans>(gman, tr->client(), nullptr, nullptr);
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(own.get(), parmsfor({{kGrp, 0, 0}}), t), 0);
  ASSERT_EQ(dmFetch(t, 0, 0, 0), 0);
  own.reset();
  EXPECT_EQ(t->trans(), nullptr);
  EXPECT_EQ(dmFetch(t, 2, 0, 0), kTabNoRecord);
  dmDisposetable(t);
}

TEST_F(SortedTable, AnEmptyFileBuildsAndHasNoFirstRecord) {
  for (const std::vector<key>& keys : {std::vector<key>{}, std::vector<key>{{kGrp, 0, 0}}}) {
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(tr.get(), parmsfor(keys), t), 0);
    EXPECT_EQ(dmFetch(t, 0, 0, 0), kTabNoRecord);
    EXPECT_EQ(dmFetch(t, 2, 0, 0), kTabNoRecord);
    dmDisposetable(t);
  }
}

TEST_F(SortedTable, TheRecordTestRestrictsSortedAndIndexOrderTables) {
  additems(400);
  auto keep = [](const item& it) { return it.grp == 2 || it.amount < 0; };
  dmstableparms p;
  auto test = [&]() -> int16_t {
    const int32_t g = irow->getlong(kGrp), a = irow->getlong(kAmount);
    return g == 2 || a < 0 ? 0 : 1;
  };
  // Sorted.
  p = parmsfor({{kGrp, 1, 0}, {kIname, 0, 0}});
  p.test = test;
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  int16_t end = 0;
  EXPECT_EQ(walk(t, end), expected({{kGrp, 1, 0}, {kIname, 0, 0}}, keep));
  dmDisposetable(t);
  // Index order on the name index, no sort.
  p = parmsfor({});
  p.indexrow = irow.get();
  p.indexfield = kIname;
  p.test = test;
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  EXPECT_FALSE(t->issorted());
  std::vector<int32_t> got = walk(t, end);
  EXPECT_EQ(end, kTabNoRecord);
  std::vector<item> v;
  for (const item& it : itemlist)
    if (keep(it)) v.push_back(it);
  std::sort(v.begin(), v.end(), [](const item& a, const item& b) {
    return a.name != b.name ? a.name < b.name : a.seq < b.seq;
  });
  std::vector<int32_t> want;
  for (const item& it : v) want.push_back(it.seq);
  EXPECT_EQ(got, want);
  dmDisposetable(t);
  // A test that fails is the answer.
  p = parmsfor({});
  p.test = []() -> int16_t { return 1234; };
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  EXPECT_EQ(dmFetch(t, 0, 0, 0), 1234);
  dmDisposetable(t);
  p = parmsfor({{kGrp, 0, 0}});
  p.test = []() -> int16_t { return 1234; };
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), 1234);
  EXPECT_EQ(t, nullptr);
}

TEST_F(SortedTable, TheSearchsRangeSkipEndsOrJumpsTheScan) {
  additems(300);
  // Through the amount index: the skip ends the scan past 20 and jumps
  // from below 0 straight to the first amount of 5 (as a search for
  // "amount < 0 or 5 <= amount <= 20" would).
  int asked = 0;
  dmstableparms p = parmsfor({});
  p.indexfield = kAmount;
  p.test = [&]() -> int16_t {
    const int32_t a = irow->getlong(kAmount);
    return a < 0 || (a >= 5 && a <= 20) ? 0 : 1;
  };
  p.skip = [&](crbtype* row, tqindex* index, uchar backwards, uchar lock) -> int16_t {
    ++asked;
    EXPECT_EQ(backwards, 0);
    const int32_t a = row->getlong(kAmount);
    if (a > 20) return kTabNoRecord;
    if (a >= 0 && a < 5) {
      row->recset(0);
      row->setlong(kAmount, 5);
      const int16_t r = items->find(4, tr.get(), row, index->number(), lock, nullptr, 0);
      return r == tqindex::kExact ? 0 : r;
    }
    return 1;
  };
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  int16_t end = 0;
  const std::vector<int32_t> got = walk(t, end);
  EXPECT_EQ(end, kTabNoRecord);
  std::vector<item> v;
  for (const item& it : itemlist)
    if (it.amount < 0 || (it.amount >= 5 && it.amount <= 20)) v.push_back(it);
  std::sort(v.begin(), v.end(), [](const item& a, const item& b) {
    return a.amount != b.amount ? a.amount < b.amount : a.seq < b.seq;
  });
  std::vector<int32_t> want;
  for (const item& it : v) want.push_back(it.seq);
  EXPECT_EQ(got, want);
  // The records beyond 20 and those jumped over were never stepped to.
  EXPECT_LT(asked, static_cast<int>(want.size()) + 3);
  dmDisposetable(t);
}

TEST_F(SortedTable, TheSearchMayChooseTheIndexOfAFreeChoice) {
  additems(200);
  tqindex* amount = nullptr;
  for (tqindex* ix = items->indexes(); ix; ix = ix->next())
    if (ix->firstfield() == kAmount) amount = ix;
  ASSERT_NE(amount, nullptr);
  uchar askedfree = 9;
  dmstableparms p = parmsfor({});
  p.choose = [&](uchar freechoice, tqindex*, short& parentno, tqindex*& index, uchar& descending) {
    askedfree = freechoice;
    parentno = 0;
    index = amount;
    descending = 1;
    return true;
  };
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  auto* st = static_cast<tqstable*>(t);
  EXPECT_EQ(askedfree, 1);
  EXPECT_TRUE(st->searchchose());
  EXPECT_EQ(st->orderindex(), amount);
  int16_t end = 0;
  const std::vector<int32_t> got = walk(t, end);
  std::vector<item> v = itemlist;
  std::sort(v.begin(), v.end(), [](const item& a, const item& b) {
    return a.amount != b.amount ? a.amount > b.amount : a.seq > b.seq;
  });
  std::vector<int32_t> want;
  for (const item& it : v) want.push_back(it.seq);
  EXPECT_EQ(got, want);
  dmDisposetable(t);
  // A small file sorts rather than give up the search's index for a sort
  // index that is not compatible with it.
  p = parmsfor({{kIname, 0, 0}});
  p.choose = [&](uchar, tqindex*, short& parentno, tqindex*& index, uchar& descending) {
    parentno = 0;
    index = amount;
    descending = 0;
    return true;
  };
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  EXPECT_TRUE(t->issorted());
  // Read through the amount index, then sorted: equal names keep the
  // amount order.
  v = itemlist;
  std::sort(v.begin(), v.end(), [](const item& a, const item& b) {
    return a.amount != b.amount ? a.amount < b.amount : a.seq < b.seq;
  });
  std::stable_sort(v.begin(), v.end(), [](const item& a, const item& b) { return a.name < b.name; });
  want.clear();
  for (const item& it : v) want.push_back(it.seq);
  EXPECT_EQ(walk(t, end), want);
  dmDisposetable(t);
}

TEST_F(SortedTable, EqualKeysOnlyDeliversTheRecordsOfTheCurrentKey) {
  additems(300);
  dmstableparms p = parmsfor({});
  p.indexfield = kAmount;  // no index row: the main file's field
  p.equalkeys = 1;
  for (int32_t amount : {7, -10, 39, 1000}) {
    SCOPED_TRACE(amount);
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
    irow->recset(0);
    irow->setlong(kAmount, amount);
    std::vector<int32_t> got;
    for (int16_t r = dmFetch(t, 4, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0)) got.push_back(irow->getsfval(-1));
    std::vector<int32_t> want;
    for (const item& it : itemlist)
      if (it.amount == amount) want.push_back(it.seq);
    EXPECT_EQ(got, want);
    dmDisposetable(t);
  }
}

TEST_F(SortedTable, ParentsAreLoadedAndSortedOn) {
  addowners(15);
  additems(300);
  dmstableparms p;
  p.main = irow.get();
  p.parents = {orow.get()};
  dmsortfield f;
  f.row = orow.get();
  f.field = kOname;
  p.sort.push_back(f);
  f.row = irow.get();
  f.field = kAmount;
  f.descending = 1;
  p.sort.push_back(f);
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  EXPECT_TRUE(t->issorted());
  std::vector<int32_t> got;
  int16_t r = dmFetch(t, 0, 0, 0);
  for (; r == 0; r = dmFetch(t, 2, 0, 0)) {
    const item& it = itemof(irow->getsfval(-1));
    got.push_back(it.seq);
    // The connected owner is current with its item (no owner: empty).
    const owner* o = ownerof(it.owner);
    EXPECT_EQ(gettext(orow.get(), kOname), o ? o->name : std::string());
  }
  EXPECT_EQ(r, kTabNoRecord);
  std::vector<item> v = itemlist;
  auto oname = [&](const item& it) {
    const owner* o = ownerof(it.owner);
    return o ? o->name : std::string();
  };
  std::stable_sort(v.begin(), v.end(), [&](const item& a, const item& b) {
    if (oname(a) != oname(b)) return oname(a) < oname(b);
    return a.amount > b.amount;
  });
  std::vector<int32_t> want;
  for (const item& it : v) want.push_back(it.seq);
  EXPECT_EQ(got, want);
  dmDisposetable(t);
}

TEST_F(SortedTable, AnIndexOnAParentFileOrdersTheChildrenByTheirParent) {
  addowners(12);
  additems(200);
  for (uchar desc : {uchar(0), uchar(1)}) {
    SCOPED_TRACE(int(desc));
    dmstableparms p;
    p.main = irow.get();
    dmsortfield f;
    f.row = orow.get();
    f.field = kOname;
    f.descending = desc;
    p.sort.push_back(f);
    p.test = [&]() -> int16_t { return irow->getlong(kGrp) == 1 ? 1 : 0; };
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
    auto* st = static_cast<tqstable*>(t);
    EXPECT_FALSE(t->issorted());
    EXPECT_EQ(st->parentno(), 1);
    std::vector<int32_t> got;
    int16_t r = dmFetch(t, 0, 0, 0);
    for (; r == 0; r = dmFetch(t, 2, 0, 0)) {
      got.push_back(irow->getsfval(-1));
      EXPECT_EQ(gettext(orow.get(), kOname), ownerof(itemof(got.back()).owner)->name);
    }
    EXPECT_EQ(r, kTabNoRecord);
    // Children of each owner, owners in name order; within an owner the
    // connection index orders by sequence number (backwards when reading
    // backwards). Items without an owner have no parent record to reach.
    std::vector<item> v;
    for (const item& it : itemlist)
      if (it.owner && it.grp != 1) v.push_back(it);
    std::sort(v.begin(), v.end(), [&](const item& a, const item& b) {
      const std::string& x = ownerof(a.owner)->name;
      const std::string& y = ownerof(b.owner)->name;
      if (x != y) return desc ? x > y : x < y;
      return desc ? a.seq > b.seq : a.seq < b.seq;
    });
    std::vector<int32_t> want;
    for (const item& it : v) want.push_back(it.seq);
    EXPECT_EQ(got, want);
    dmDisposetable(t);
  }
}

TEST_F(SortedTable, ASmallBufferDropsKeysAndStillSorts) {
  additems(500);
  dmstableparms p = parmsfor({{kIname, 1, 0}, {kGrp, 0, 0}});
  // Room for every entry (12 bytes) and the keys of about a hundred.
  p.limit = 500 * 12 + 100 * 40;
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
  EXPECT_GT(t->keysdropped(), 0);
  int16_t end = 0;
  EXPECT_EQ(walk(t, end), expected({{kIname, 1, 0}, {kGrp, 0, 0}}));
  dmDisposetable(t);
}

TEST_F(SortedTable, AFullBufferIsAnErrorOfItsOwnNotABreak) {
  additems(200);
  dmstableparms p = parmsfor({{kGrp, 0, 0}});
  p.limit = 100 * 12;  // not even the entries fit
  tqtable* t = nullptr;
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), kErrTabFull);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(dmNewesttable(tr.get()), nullptr);
}

// The user's break comes at the n-th question (while reading the records,
// or once they are all read, while sorting).
int gBreakAt = 0;
int gAsked = 0;
bool breakafter(uchar allowed) { return allowed && ++gAsked >= gBreakAt; }

TEST_F(SortedTable, AUserBreakWhileReadingOrSortingLeavesNoTable) {
  additems(300);
  struct breakcase {
    int at;
    uchar allowed;
  };
  for (const breakcase& c : {breakcase{5, 1}, breakcase{300 + 20, 1}, breakcase{1, 0}}) {
    SCOPED_TRACE(c.at);
    gBreakAt = c.at;
    gAsked = 0;
    setbreaktest(breakafter);
    dmstableparms p = parmsfor({{kGrp, 0, 0}});
    p.breakAllowed = c.allowed;
    tqtable* t = nullptr;
    const int16_t r = dmBuildtable(tr.get(), p, t);
    setbreaktest(nullptr);
    if (c.allowed) {
      EXPECT_EQ(r, kTabBreak);
      EXPECT_EQ(t, nullptr);
      EXPECT_GE(gAsked, c.at);
    } else {
      ASSERT_EQ(r, 0);
      int16_t end = 0;
      EXPECT_EQ(walk(t, end), expected({{kGrp, 0, 0}}));
      dmDisposetable(t);
    }
  }
}

TEST_F(SortedTable, CalculatedColumnsFollowEachRecordWithItsParents) {
  addowners(6);
  additems(80);
  for (bool sort : {false, true}) {
    SCOPED_TRACE(sort);
    std::string value;
    int evals = 0;
    dmstableparms p = parmsfor(sort ? std::vector<key>{{kGrp, 0, 0}} : std::vector<key>{});
    p.parents = {orow.get()};
    p.calcs = [&]() -> int16_t {
      ++evals;
      value = gettext(irow.get(), kIname) + "@" + gettext(orow.get(), kOname);
      return 0;
    };
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(tr.get(), p, t), 0);
    evals = 0;
    int rows = 0;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0), ++rows) {
      const owner* o = ownerof(itemof(irow->getsfval(-1)).owner);
      EXPECT_EQ(value, gettext(irow.get(), kIname) + "@" + (o ? o->name : std::string()));
    }
    EXPECT_EQ(rows, static_cast<int>(itemlist.size()));
    EXPECT_EQ(evals, rows);
    dmDisposetable(t);
  }
}

TEST_F(SortedTable, ErrorsOfMaking) {
  tqtable* t = nullptr;
  dmstableparms p;
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), kErrTabNoBuffer);  // no main buffer
  p.main = irow.get();
  p.indexrow = irow.get();
  p.indexfield = kGrp;  // not indexed
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), kErrTabNoIndex);
  p.indexrow = orow.get();
  p.indexfield = kCity;  // a parent's field without index
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), kErrTabNoIndex);
  // The owners are no connected parent of themselves' children the other
  // way round: an index on the items is no order for the owners.
  p.main = orow.get();
  p.indexrow = irow.get();
  p.indexfield = kAmount;
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), kErrTabNoIndex);
  irow->setrowkind(2);
  p.main = irow.get();
  p.indexrow = nullptr;
  EXPECT_EQ(dmBuildtable(tr.get(), p, t), kErrTabMode);
  irow->setrowkind(0);
  EXPECT_EQ(t, nullptr);
}

TEST_F(SortedTable, TheTransactionListsItsTablesUntilItEnds) {
  tqtable* a = nullptr;
  tqtable* b = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), parmsfor({}), a), 0);
  ASSERT_EQ(dmBuildtable(tr.get(), parmsfor({}), b), 0);
  EXPECT_EQ(dmNewesttable(tr.get()), b);
  EXPECT_EQ(b->older(), a);
  EXPECT_EQ(a->newer(), b);
  dmDisposetable(b);
  EXPECT_EQ(dmNewesttable(tr.get()), a);
  EXPECT_EQ(a->newer(), nullptr);
  dmEndtables(tr.get());
  EXPECT_EQ(a->trans(), nullptr);
  EXPECT_EQ(dmNewesttable(tr.get()), nullptr);
  dmDisposetable(a);
}

// A table moved to another transaction is listed there alone and leaves
// the list of the first; moved to none, it is in no list and reads nothing.
TEST_F(SortedTable, ATableMovedToAnotherTransactionIsListedThereOnly) {
  addowners(4);
  additems(30);
  tqtable* a = nullptr;
  tqtable* b = nullptr;
  ASSERT_EQ(dmBuildtable(tr.get(), parmsfor({}), a), 0);
  ASSERT_EQ(dmBuildtable(tr.get(), parmsfor({}), b), 0);
  auto other = std::make_unique<tqtrans>(gman, tr->client(), nullptr, nullptr);
  a->settrans(other.get());
  EXPECT_EQ(a->trans(), other.get());
  EXPECT_EQ(dmNewesttable(other.get()), a);
  EXPECT_EQ(a->older(), nullptr);
  EXPECT_EQ(a->newer(), nullptr);
  EXPECT_EQ(dmNewesttable(tr.get()), b);
  EXPECT_EQ(b->older(), nullptr);
  int16_t end = 0;
  EXPECT_EQ(walk(a, end), expected({}));
  EXPECT_EQ(end, kTabNoRecord);
  a->settrans(nullptr);
  EXPECT_EQ(dmNewesttable(other.get()), nullptr);
  EXPECT_EQ(dmFetch(a, 0, 0, 0), kTabNoRecord);
  // Back in the first transaction it is its newest again, and the end of
  // that transaction leaves it in none.
  a->settrans(tr.get());
  EXPECT_EQ(dmNewesttable(tr.get()), a);
  EXPECT_EQ(a->older(), b);
  dmEndtables(tr.get());
  EXPECT_EQ(a->trans(), nullptr);
  EXPECT_EQ(b->trans(), nullptr);
  dmDisposetable(a);
  dmDisposetable(b);
}

// ---- calculated columns and working messages

// A transaction whose file 1 is the items' buffer and file 2 the owners',
// so that calculations read the records the table makes current.
class rowstrans : public tqtrans {
 public:
  rowstrans(tqclient* client, crbtype* items, crbtype* owners)
      : tqtrans(gman, client, nullptr, nullptr), mItems(items), mOwners(owners) {}
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    crbtype* row = ref.fn == 1 ? mItems : ref.fn == 2 ? mOwners : nullptr;
    if (!row) return tqtrans::getfval(ref, t, sub, out);
    row->getfval(ref.xn, t, sub, out);
    return 0;
  }

 private:
  crbtype* mItems;
  crbtype* mOwners;
};

class CalculatedColumns : public SortedTable {
 protected:
  void SetUp() override {
    SortedTable::SetUp();
    calctr = std::make_unique<rowstrans>(tr->client(), irow.get(), orow.get());
    // Column 1: amount * 3 + grp; column 2: the owner's name.
    place.begin(calctr.get(), 1, 2, kOname);
  }
  void TearDown() override {
    place.end();
    calctr.reset();
    SortedTable::TearDown();
  }
  void column(short n, const char* name, const finfotype& info, const std::string& calc) {
    calccolumn(loc, n, name, info, calc);
  }
  fldval columnvalue(short n) { return place.column(n); }
  static int32_t total(const item& it) { return calcplace::total(it); }

  calcplace place;
  locptype& loc = place.loc;
  std::unique_ptr<rowstrans> calctr;
};

TEST_F(CalculatedColumns, FollowEachRecordAndSortLikeAStableSortOfTheirValues) {
  addowners(7);
  additems(300);
  calcstruct bytotal;
  place.bytotal(bytotal);
  struct sortcase {
    const char* what;
    std::vector<dmsortfield> sort;
    std::function<bool(const item&, const item&)> before;  // empty: sequence order
  };
  const std::vector<sortcase> cases = {
      {"no sort: sequence order", {}, {}},
      {"total", {dmsortfield{nullptr, 0, &bytotal, 0, 0}},
       [](const item& a, const item& b) { return total(a) < total(b); }},
      {"total descending", {dmsortfield{nullptr, 0, &bytotal, 1, 0}},
       [](const item& a, const item& b) { return total(a) > total(b); }},
      {"grp descending, then total",
       {dmsortfield{irow.get(), kGrp, nullptr, 1, 0}, dmsortfield{nullptr, 0, &bytotal, 0, 0}},
       [](const item& a, const item& b) {
         if (a.grp != b.grp) return a.grp > b.grp;
         return total(a) < total(b);
       }},
  };
  for (const sortcase& c : cases) {
    SCOPED_TRACE(c.what);
    dmstableparms p;
    p.main = irow.get();
    p.parents = {orow.get()};
    p.sort = c.sort;
    p.calccolumns = 1;
    p.loc = loc;
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(calctr.get(), p, t), 0);
    EXPECT_EQ(t->issorted(), c.sort.empty() ? 0 : 1);
    std::vector<int32_t> got;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0)) {
      const item& it = itemof(irow->getsfval(-1));
      got.push_back(it.seq);
      // Both columns hold the values of the record delivered, the second
      // read from its parent.
      EXPECT_EQ(columnvalue(1).getlong(), total(it));
      const owner* o = ownerof(it.owner);
      str255 name;
      columnvalue(2).getchar(name, 0);
      EXPECT_EQ(std::string(name.view()), o ? o->name : std::string());
      if (got.size() > itemlist.size()) break;
    }
    std::vector<item> v = itemlist;
    if (c.before) std::stable_sort(v.begin(), v.end(), c.before);
    std::vector<int32_t> want;
    for (const item& it : v) want.push_back(it.seq);
    EXPECT_EQ(got, want);
    dmDisposetable(t);
  }
}

TEST_F(CalculatedColumns, AColumnThatCannotBeEvaluatedIsTheTablesError) {
  additems(5);
  // A field reference cut short is no calculation.
  column(3, "broken", ftype(kInteger), std::string(1, char(kTokLongRef)));
  dmstableparms p;
  p.main = irow.get();
  p.calccolumns = 1;
  p.loc = loc;
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildtable(calctr.get(), p, t), 0);
  EXPECT_GE(dmFetch(t, 0, 0, 0), 100);
  dmDisposetable(t);
}

// The working message as a recording shell would show it.
class recordingshell : public appservice {
 public:
  bool shown = false;
  std::vector<std::string> calls;
  void workwind(tqfld*, uchar, uchar, int32_t message, strxxx*, int32_t, uchar, strxxx*) override {
    calls.push_back("show " + std::to_string(message));
  }
  bool isworkwind() override { return shown; }
  int32_t workinc(int32_t step, uchar add, uchar) override {
    if (step == 0 && !add) calls.push_back("reset");
    if (add) steps += step;
    return 0;
  }
  int64_t steps = 0;  // the progress added (the records read)
};

TEST_F(SortedTable, ASortTellsTheWorkingMessageWhatItDoesWhenOneIsShown) {
  additems(100);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    recordingshell shell;
    shell.shown = shown;
    appservice* before = setappservice(&shell);
    tqtable* t = nullptr;
    const int16_t r = dmBuildtable(tr.get(), parmsfor({{kGrp, 0, 0}}), t);
    setappservice(before);
    ASSERT_EQ(r, 0);
    if (shown) {
      // Reading, then sorting with the progress started again.
      EXPECT_EQ(shell.calls, (std::vector<std::string>{"show " + std::to_string(kMsgTabReading),
                                                       "show " + std::to_string(kMsgBuildingTable), "reset"}));
      EXPECT_EQ(shell.steps, 100);
    } else {
      // Nothing to tell: no working message is opened for a sort.
      EXPECT_TRUE(shell.calls.empty());
    }
    int16_t end = 0;
    EXPECT_EQ(walk(t, end), expected({{kGrp, 0, 0}}));
    dmDisposetable(t);
  }
}

}  // namespace
