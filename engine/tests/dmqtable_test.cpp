// Query tables over a real data file: joins compared with a brute-force
// nested loop over the same records, automatic connections in either
// order, index seeks, outer joins through null records, DISTINCT with
// repeated rows that are not neighbours, calculated columns, sorted rows,
// the limit on items, and searches split over the items (conditions across
// files, index skips on inner files, outer joins by kind 17).

#include "data/dmqtable.h"
#include "data/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/tests/dmtable_fixture.h"
#include "data/tests/tworowtrans.h"
#include "platform/userbreak.h"

namespace {

using namespace tabtest;

using pairs = std::vector<std::pair<int32_t, int32_t>>;

class QueryTable : public tabfile {
 protected:
  // Every row of a table as (item, owner) sequence numbers (0: the null
  // record or a file not in the join).
  pairs rows(tqtable* t, int16_t& end, crbtype* a, crbtype* b) {
    pairs out;
    int16_t r = dmFetch(t, 0, 0, 0);
    while (r == 0 && out.size() < 100000) {
      out.emplace_back(a && a->hasrecord() ? a->getsfval(-1) : 0, b && b->hasrecord() ? b->getsfval(-1) : 0);
      r = dmFetch(t, 2, 0, 0);
    }
    end = r;
    return out;
  }
  static pairs sorted(pairs p) {
    std::sort(p.begin(), p.end());
    return p;
  }
};

TEST_F(QueryTable, AutomaticConnectionsJoinChildAndParentListedInEitherOrder) {
  addowners(25);
  additems(400);
  // The brute-force join: every item with every owner whose sequence number
  // is its connection value.
  pairs want;
  for (const item& it : itemlist)
    for (const owner& o : ownerlist)
      if (it.owner == o.seq) want.emplace_back(it.seq, o.seq);
  for (bool ownersfirst : {false, true}) {
    SCOPED_TRACE(ownersfirst);
    dmqtableparms p;
    if (ownersfirst) p.files = {{orow.get(), 0}, {irow.get(), 0}};
    else p.files = {{irow.get(), 0}, {orow.get(), 0}};
    const short items = ownersfirst ? 1 : 0, owners = ownersfirst ? 0 : 1;
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
    auto* q = static_cast<tqqtable*>(t);
    // The child is read first and its parent found by sequence number.
    EXPECT_EQ(q->order(), (std::vector<short>{items, owners}));
    EXPECT_TRUE(q->seeks(owners));
    ASSERT_EQ(q->links().size(), 1u);
    int16_t end = 0;
    const pairs got = rows(t, end, irow.get(), orow.get());
    EXPECT_EQ(end, kTabNoRecord);
    EXPECT_EQ(got, want);  // in the child's sequence order
    // Last and previous are not served by an unsorted table.
    EXPECT_EQ(dmFetch(t, 1, 0, 0), kTabNoRecord);
    EXPECT_EQ(dmFetch(t, 3, 0, 0), kTabNoRecord);
    dmDisposetable(t);
  }
}

TEST_F(QueryTable, ConditionsAndLinksGiveTheBruteForceJoin) {
  addowners(30);
  additems(300);
  // A second buffer on the items: a self-join on the indexed amount.
  short err = 0;
  crbtype other(tr.get(), items, err, nullptr);
  ASSERT_EQ(err, 0);
  other.setrowkind(0);
  dmqtableparms p;
  p.files = {{irow.get(), 0}, {&other, 0}};
  p.autoconnect = 0;
  p.links = {{0, kAmount, 1, kAmount}};
  // Conditions on one file and on both.
  p.conds.push_back({{0}, [&]() -> int16_t { return irow->getlong(kGrp) == 1 ? 0 : 1; }});
  p.conds.push_back(
      {{0, 1}, [&]() -> int16_t { return irow->getsfval(-1) < other.getsfval(-1) ? 0 : 1; }});
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_TRUE(static_cast<tqqtable*>(t)->seeks(1));
  int16_t end = 0;
  const pairs got = rows(t, end, irow.get(), &other);
  EXPECT_EQ(end, kTabNoRecord);
  pairs want;
  for (const item& a : itemlist)
    for (const item& b : itemlist)
      if (a.grp == 1 && a.amount == b.amount && a.seq < b.seq) want.emplace_back(a.seq, b.seq);
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(sorted(got), sorted(want));
  dmDisposetable(t);

  // Without an index the same link is checked record by record.
  dmqtableparms c;
  c.files = {{irow.get(), 0}, {orow.get(), 0}};
  c.autoconnect = 0;
  c.conds.push_back({{0, 1}, [&]() -> int16_t {
                       return irow->getlong(kGrp) == static_cast<int32_t>(gettext(orow.get(), kCity).back() - '0')
                                  ? 0
                                  : 1;
                     }});
  ASSERT_EQ(dmBuildqtable(tr.get(), c, t), 0);
  EXPECT_FALSE(static_cast<tqqtable*>(t)->seeks(1));
  pairs want2;
  for (const item& a : itemlist)
    for (const owner& o : ownerlist)
      if (a.grp == o.city.back() - '0') want2.emplace_back(a.seq, o.seq);
  EXPECT_EQ(sorted(rows(t, end, irow.get(), orow.get())), sorted(want2));
  dmDisposetable(t);
}

TEST_F(QueryTable, AnIntegerLinkMissingPastTheLastKeyGivesTheNullRecord) {
  // Groups 0..59 sought among amounts -10..39 of the indexed amount: the
  // groups past 39 lie beyond the index's last key.
  additems(300, 60);
  short err = 0;
  crbtype other(tr.get(), items, err, nullptr);
  ASSERT_EQ(err, 0);
  other.setrowkind(0);
  dmqtableparms p;
  p.files = {{irow.get(), 0}, {&other, 1}};
  p.autoconnect = 0;
  p.links = {{0, kGrp, 1, kAmount}};
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_TRUE(static_cast<tqqtable*>(t)->seeks(1));
  pairs got;
  int16_t r = dmFetch(t, 0, 0, 0);
  for (; r == 0; r = dmFetch(t, 2, 0, 0)) {
    got.emplace_back(irow->getsfval(-1), other.hasrecord() ? other.getsfval(-1) : 0);
    if (other.hasrecord()) {
      EXPECT_EQ(other.getlong(kAmount), irow->getlong(kGrp));
    } else {
      fldval v;
      other.getfval(kAmount, 127, 255, v);
      EXPECT_TRUE(v.isnull());
    }
  }
  EXPECT_EQ(r, kTabNoRecord);
  pairs want;
  for (const item& a : itemlist) {
    bool any = false;
    for (const item& b : itemlist)
      if (b.amount == a.grp) {
        want.emplace_back(a.seq, b.seq);
        any = true;
      }
    if (!any) want.emplace_back(a.seq, 0);
  }
  EXPECT_TRUE(std::any_of(itemlist.begin(), itemlist.end(), [](const item& a) { return a.grp > 39; }));
  EXPECT_EQ(sorted(got), sorted(want));
  dmDisposetable(t);
}

TEST_F(QueryTable, ALinkKeepsTheRecordsOfAValueAndSeeksAgainWhenOneGoes) {
  additems(200);
  short err = 0;
  crbtype other(tr.get(), items, err, nullptr), third(tr.get(), items, err, nullptr);
  ASSERT_EQ(err, 0);
  other.setrowkind(0);
  third.setrowkind(0);
  // Where each record lies, from a table of its own.
  std::map<int32_t, filptr> where;
  {
    dmqtableparms q;
    q.files = {{&third, 0}};
    tqtable* all = nullptr;
    ASSERT_EQ(dmBuildqtable(tr.get(), q, all), 0);
    for (int16_t r = dmFetch(all, 0, 0, 0); r == 0; r = dmFetch(all, 2, 0, 0)) where[third.getsfval(-1)] = third.currpos();
    dmDisposetable(all);
  }
  dmqtableparms p;
  p.files = {{irow.get(), 0}, {&other, 0}};
  p.autoconnect = 0;
  p.links = {{0, kAmount, 1, kAmount}};
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  ASSERT_EQ(tr->start(1), 0);
  // After the first outer record's inner records are all found (and kept),
  // every record of its amount but itself goes: later rows of that amount
  // find only records still there.
  const int32_t amount = itemlist.front().amount;
  std::set<int32_t> gone;
  bool deleted = false;
  size_t rows = 0;
  int16_t end = 0;
  int16_t r = dmFetch(t, 0, 0, 0);
  for (; r == 0; r = dmFetch(t, 2, 0, 0)) {
    ++rows;
    EXPECT_EQ(irow->getlong(kAmount), other.getlong(kAmount));
    EXPECT_FALSE(gone.count(other.getsfval(-1))) << "a record gone is given";
    if (!deleted && irow->getsfval(-1) != itemlist.front().seq) {
      for (const item& it : itemlist)
        if (it.amount == amount && it.seq != itemlist.front().seq) {
          ASSERT_EQ(items->readrec(tr.get(), &third, where[it.seq], 0), 0);
          ASSERT_EQ(items->deleet(tr.get(), &third, 0), 0);
          gone.insert(it.seq);
        }
      // New records of another amount, which may take the places freed.
      for (size_t k = 0; k < gone.size(); ++k) {
        third.recset(0);
        puttext(&third, kIname, "new");
        third.setlong(kAmount, amount + 1000);
        ASSERT_EQ(items->insert(tr.get(), &third, 0, 0), 0);
      }
      deleted = true;
    }
  }
  end = r;
  EXPECT_EQ(end, kTabNoRecord);
  EXPECT_TRUE(deleted);
  EXPECT_GT(rows, itemlist.size());
  ASSERT_EQ(tr->finish(0, 0, 0), 0);
  dmDisposetable(t);
}

TEST_F(QueryTable, AnOuterJoinGivesTheNullRecordOfTheInnerFile) {
  addowners(12);
  additems(150);  // every fifth item has no owner
  // Items with their owners, owners optional.
  dmqtableparms p;
  p.files = {{orow.get(), 1}, {irow.get(), 0}};
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_EQ(static_cast<tqqtable*>(t)->order(), (std::vector<short>{1, 0}));
  pairs got;
  int16_t r = dmFetch(t, 0, 0, 0);
  for (; r == 0; r = dmFetch(t, 2, 0, 0)) {
    got.emplace_back(irow->getsfval(-1), orow->hasrecord() ? orow->getsfval(-1) : 0);
    if (!orow->hasrecord()) {
      fldval v;
      orow->getfval(kOname, 127, 255, v);
      EXPECT_TRUE(v.isnull());
    }
  }
  EXPECT_EQ(r, kTabNoRecord);
  pairs want;
  for (const item& it : itemlist) want.emplace_back(it.seq, it.owner);
  EXPECT_EQ(got, want);
  dmDisposetable(t);

  // Owners with their items, items optional: an owner without items gets
  // one row with the null item; a condition on the inner file counts as
  // part of the join.
  dmqtableparms q;
  q.files = {{orow.get(), 0}, {irow.get(), 1}};
  q.conds.push_back({{1}, [&]() -> int16_t { return !irow->hasrecord() || irow->getlong(kGrp) == 3 ? 0 : 1; }});
  ASSERT_EQ(dmBuildqtable(tr.get(), q, t), 0);
  int16_t end = 0;
  const pairs got2 = rows(t, end, orow.get(), irow.get());
  pairs want2;
  for (const owner& o : ownerlist) {
    bool any = false;
    for (const item& it : itemlist)
      if (it.owner == o.seq && it.grp == 3) {
        want2.emplace_back(o.seq, it.seq);
        any = true;
      }
    if (!any) want2.emplace_back(o.seq, 0);
  }
  EXPECT_EQ(sorted(got2), sorted(want2));
  EXPECT_TRUE(std::any_of(want2.begin(), want2.end(), [](auto& w) { return w.second == 0; }));
  dmDisposetable(t);
}

TEST_F(QueryTable, DistinctRemovesEveryRepeatedRowNotOnlyNeighbours) {
  addowners(10);
  additems(200, 4);
  // Groups come in random order: repeats are mostly not neighbours.
  dmqtableparms p;
  p.files = {{irow.get(), 0}};
  p.distinct = {{irow.get(), kGrp}};
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  std::vector<int32_t> got;
  for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0)) got.push_back(irow->getlong(kGrp));
  // The first item of each group, in read order.
  std::vector<int32_t> want;
  for (const item& it : itemlist)
    if (std::find(want.begin(), want.end(), it.grp) == want.end()) want.push_back(it.grp);
  EXPECT_EQ(got, want);
  // A new first fetch starts again with nothing seen.
  ASSERT_EQ(dmFetch(t, 0, 0, 0), 0);
  EXPECT_EQ(irow->getlong(kGrp), want.front());
  dmDisposetable(t);

  // Over a join, sorted: the distinct cities of the owners of items.
  dmqtableparms s;
  s.files = {{irow.get(), 0}, {orow.get(), 0}};
  s.distinct = {{orow.get(), kCity}};
  dmsortfield f;
  f.row = orow.get();
  f.field = kCity;
  s.sort = {f};
  ASSERT_EQ(dmBuildqtable(tr.get(), s, t), 0);
  EXPECT_TRUE(t->issorted());
  std::vector<std::string> cities;
  for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0)) cities.push_back(gettext(orow.get(), kCity));
  std::set<std::string> all;
  for (const item& it : itemlist)
    if (it.owner) all.insert(ownerof(it.owner)->city);
  EXPECT_EQ(cities, std::vector<std::string>(all.begin(), all.end()));
  dmDisposetable(t);
}

TEST_F(QueryTable, SortedRowsMatchAStableSortOfTheBruteForceJoin) {
  addowners(20);
  additems(300);
  dmqtableparms p;
  p.files = {{irow.get(), 0}, {orow.get(), 1}};
  dmsortfield a;
  a.row = orow.get();
  a.field = kOname;
  a.descending = 1;
  dmsortfield b;
  b.row = irow.get();
  b.field = kAmount;
  p.sort = {a, b};
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  ASSERT_TRUE(t->issorted());
  int16_t end = 0;
  const pairs got = rows(t, end, irow.get(), orow.get());
  EXPECT_EQ(end, kTabNoRecord);
  // The nested loop's order (items by sequence number), then a stable sort.
  pairs want;
  for (const item& it : itemlist) want.emplace_back(it.seq, it.owner);
  auto oname = [&](int32_t seq) { return seq ? ownerof(seq)->name : std::string(); };
  std::stable_sort(want.begin(), want.end(), [&](auto& x, auto& y) {
    const std::string nx = oname(x.second), ny = oname(y.second);
    if (nx != ny) return nx > ny;  // descending; the null name sorts first, so last here
    return itemof(x.first).amount < itemof(y.first).amount;
  });
  EXPECT_EQ(got, want);
  // Backwards from the last row.
  pairs back;
  for (int16_t r = dmFetch(t, 1, 0, 0); r == 0; r = dmFetch(t, 3, 0, 0))
    back.emplace_back(irow->getsfval(-1), orow->hasrecord() ? orow->getsfval(-1) : 0);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, want);
  dmDisposetable(t);

  // At most one row.
  p.maxrows = 1;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_EQ(t->buffered(), 1);
  dmDisposetable(t);
  // A small buffer drops keys and gives the same rows; a tiny one is full.
  p.maxrows = 0;
  p.limit = 300 * 16 + 40 * 30;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_GT(t->keysdropped(), 0);
  EXPECT_EQ(rows(t, end, irow.get(), orow.get()), want);
  dmDisposetable(t);
  p.limit = 100;
  EXPECT_EQ(dmBuildqtable(tr.get(), p, t), kErrTabFull);
  EXPECT_EQ(t, nullptr);
}

TEST_F(QueryTable, TheOuterFileReadsInSortOrderThroughItsIndex) {
  additems(120);
  dmqtableparms p;
  p.files = {{irow.get(), 0}};
  dmsortfield f;
  f.row = irow.get();
  f.field = kIname;
  f.descending = 1;
  p.sort = {f};
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_FALSE(t->issorted());
  std::vector<std::string> got;
  for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0)) got.push_back(gettext(irow.get(), kIname));
  std::vector<std::string> want;
  for (const item& it : itemlist) want.push_back(it.name);
  std::sort(want.rbegin(), want.rend());
  EXPECT_EQ(got, want);
  dmDisposetable(t);
  // Always sort: the same names through the buffer.
  p.alwayssort = 1;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_TRUE(t->issorted());
  got.clear();
  for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0)) got.push_back(gettext(irow.get(), kIname));
  EXPECT_EQ(got, want);
  dmDisposetable(t);
}

TEST_F(QueryTable, ACalculatedColumnComesAfterTheFileItReads) {
  addowners(8);
  additems(60);
  std::string seen;
  int evals = 0;
  dmqtableparms p;
  p.files = {{orow.get(), 0}, {irow.get(), 0}};
  p.autoconnect = 1;
  // Listed first, it reads the owners (source 0) and the items (source 1).
  p.calcs.push_back({{0, 1}, [&]() -> int16_t {
                       ++evals;
                       seen = gettext(orow.get(), kOname) + "/" + gettext(irow.get(), kIname);
                       return 0;
                     }});
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  const std::vector<short> order = static_cast<tqqtable*>(t)->order();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), 2);
  int rowsseen = 0;
  for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0), ++rowsseen)
    EXPECT_EQ(seen, gettext(orow.get(), kOname) + "/" + gettext(irow.get(), kIname));
  EXPECT_GT(rowsseen, 0);
  EXPECT_EQ(evals, rowsseen);
  dmDisposetable(t);
}

TEST_F(QueryTable, AUserBreakEndsReadingOrFetching) {
  addowners(5);
  additems(100);
  setbreaktest([](uchar allowed) { return allowed != 0; });
  dmqtableparms p;
  p.files = {{irow.get(), 0}, {orow.get(), 0}};
  p.breakAllowed = 1;
  dmsortfield f;
  f.row = irow.get();
  f.field = kGrp;
  p.sort = {f};
  tqtable* t = nullptr;
  const int16_t built = dmBuildqtable(tr.get(), p, t);
  // Unsorted, the break comes with a fetch that is allowed one.
  p.sort.clear();
  tqtable* u = nullptr;
  const int16_t unsorted = dmBuildqtable(tr.get(), p, u);
  const int16_t fetched = u ? dmFetch(u, 0, 0, 1) : -1;
  const int16_t unbroken = u ? dmFetch(u, 0, 0, 0) : -1;
  setbreaktest(nullptr);
  EXPECT_EQ(built, kTabBreak);
  EXPECT_EQ(t, nullptr);
  ASSERT_EQ(unsorted, 0);
  EXPECT_EQ(fetched, kTabBreak);
  EXPECT_EQ(unbroken, 0);
  dmDisposetable(u);
}

TEST_F(QueryTable, AtMost255Items) {
  dmqtableparms p;
  int evals = 0;
  for (int i = 0; i < tqqtable::kMaxItems; ++i) p.calcs.push_back({{}, [&]() -> int16_t { return ++evals, 0; }});
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_EQ(dmFetch(t, 0, 0, 0), 0);
  EXPECT_EQ(evals, tqqtable::kMaxItems);
  EXPECT_EQ(dmFetch(t, 2, 0, 0), kTabNoRecord);
  dmDisposetable(t);
  p.calcs.push_back({{}, {}});
  EXPECT_EQ(dmBuildqtable(tr.get(), p, t), kErrTabItems);
  EXPECT_EQ(t, nullptr);
}

TEST_F(QueryTable, ErrorsOfItemsStopTheLoop) {
  additems(30);
  dmqtableparms p;
  p.files = {{irow.get(), 0}};
  p.conds.push_back({{0}, []() -> int16_t { return 1500; }});
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  EXPECT_EQ(dmFetch(t, 0, 0, 0), 1500);
  dmDisposetable(t);
  short e = 0;
  crbtype loose(e);  // bound to no slot
  p.files = {{&loose, 0}};
  p.conds.clear();
  EXPECT_EQ(dmBuildqtable(tr.get(), p, t), kErrTabNoBuffer);
}

// File 1 is the owners' buffer and file 2 the items'.
using maptrans = tworowtrans;

class SearchedQueryTable : public QueryTable {
 protected:
  static fldfnxn ref(int32_t fn, short field = 0) {
    fldfnxn r;
    r.set(locptype{}, fn, field);
    return r;
  }
  // One building step: a condition on a field with a number or a text, a
  // test of a file's record, or a connector.
  struct step {
    qtptype kind = 0;
    int32_t fn = 0;
    short field = 0;
    std::string text;
    int32_t n = 0;
  };
  static step K(qtptype k) { return step{k, 0, 0, {}, 0}; }
  static step N(qtptype k, int32_t fn, short f, int32_t n) { return step{k, fn, f, {}, n}; }
  static step T(qtptype k, int32_t fn, short f, const std::string& s) { return step{k, fn, f, s, 0}; }
  static step R(qtptype k, int32_t fn, short f) { return step{k, fn, f, {}, 0}; }

  handle search(maptrans& mt, const std::vector<step>& steps) {
    handle h;
    int16_t err = srchAdditem(&mt, h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
    for (const step& s : steps) {
      if (err) break;
      if (s.fn == 0) {
        err = srchAdditem(&mt, h, s.kind, nullptr, nullptr, 0, kSrchPlain);
        continue;
      }
      fldfnxn r = ref(s.fn, s.field);
      fldval v;
      if (!s.text.empty()) {
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.text.data()), static_cast<int32_t>(s.text.size()), 0);
      } else {
        v.setlong(s.n);
      }
      const bool novalue = s.kind == kQtNoRecord || s.kind == kQtHasRecord;
      err = srchAdditem(&mt, h, s.kind, &r, novalue ? nullptr : &v, 0, kSrchPlain);
    }
    if (!err) err = srchAdditem(&mt, h, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
    EXPECT_EQ(err, 0);
    return h;
  }
  dmqtableparms parms(maptrans& mt, const std::vector<step>& steps, uchar ownersinner = 0) {
    dmqtableparms p;
    p.files = {{orow.get(), ownersinner, ref(1)}, {irow.get(), 0, ref(2)}};
    p.autoconnect = 0;
    p.search = search(mt, steps);
    return p;
  }
  std::string cityof(int32_t ownerseq) const {
    const owner* o = ownerof(ownerseq);
    return o ? o->city : std::string();
  }
};

// Each condition of the search is decided where its file is current: the
// outer file scans through the index of its range and skips what cannot
// match; the joined owner is found through the connection. The rows are
// those of the brute-force join.
TEST_F(SearchedQueryTable, ConditionsOnEachFileAreDecidedAtItsItem) {
  addowners(30);
  additems(400);
  maptrans mt(client, orow.get(), irow.get());
  dmqtableparms p = parms(mt, {N(kQtGe, 2, kAmount, 25), K(kQtAnd), T(kQtEq, 1, kCity, "city1"), K(kQtAnd),
                               N(kQtEq, 2, kGrp, 2)});
  p.autoconnect = 1;
  tqtable* t = nullptr;
  ASSERT_EQ(dmBuildqtable(&mt, std::move(p), t), 0);
  auto* q = static_cast<tqqtable*>(t);
  EXPECT_EQ(q->order(), (std::vector<short>{1, 0}));  // the child first
  EXPECT_TRUE(q->seeks(0));
  int16_t end = 0;
  const pairs got = rows(t, end, irow.get(), orow.get());
  EXPECT_EQ(end, kTabNoRecord);
  EXPECT_TRUE(q->searchscans(1));
  pairs want;
  int64_t inrange = 0;
  for (const item& it : itemlist) {
    inrange += it.amount >= 25 ? 1 : 0;
    if (it.owner && it.amount >= 25 && it.grp == 2 && cityof(it.owner) == "city1") want.emplace_back(it.seq, it.owner);
  }
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(sorted(got), sorted(want));
  // The items of the range and a record at its start, not all 400.
  EXPECT_LE(q->reads(1), inrange + 2);
  dmDisposetable(t);
}

// An indexed condition on the inner file of a join skips through that
// file's index: the file reads the records of the range, not every record
// for every outer record.
TEST_F(SearchedQueryTable, AnIndexedConditionOnTheInnerFileSkips) {
  addowners(8);
  additems(300);
  maptrans mt(client, orow.get(), irow.get());
  struct tcase {
    std::vector<step> steps;
    std::function<bool(const owner&, const item&)> pass;
  };
  const std::vector<tcase> cases = {
      {{N(kQtEq, 2, kAmount, 7), K(kQtAnd), T(kQtEq, 1, kCity, "city2")},
       [](const owner& o, const item& it) { return it.amount == 7 && o.city == "city2"; }},
      {{N(kQtGe, 2, kAmount, 30), K(kQtAnd), N(kQtLt, 2, kAmount, 33)},
       [](const owner&, const item& it) { return it.amount >= 30 && it.amount < 33; }},
      {{T(kQtBegins, 2, kIname, "Item1"), K(kQtOr), T(kQtBegins, 2, kIname, "item1")},
       [](const owner&, const item& it) { return it.name.rfind("Item1", 0) == 0 || it.name.rfind("item1", 0) == 0; }},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    dmqtableparms p = parms(mt, cases[c].steps);
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(&mt, std::move(p), t), 0);
    auto* q = static_cast<tqqtable*>(t);
    int16_t end = 0;
    const pairs got = rows(t, end, orow.get(), irow.get());
    EXPECT_EQ(end, kTabNoRecord);
    pairs want;
    for (const owner& o : ownerlist)
      for (const item& it : itemlist)
        if (cases[c].pass(o, it)) want.emplace_back(o.seq, it.seq);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(sorted(got), sorted(want));
    EXPECT_TRUE(q->searchscans(1));
    // The rows themselves, and for each owner a first read and the ends of
    // the ranges: far from every item for every owner.
    EXPECT_LE(q->reads(1), static_cast<int64_t>(want.size() + 3 * ownerlist.size()));
    dmDisposetable(t);
  }
}

// Kind 17 names the optional side of an outer join: an item whose owner is
// missing, or fails the condition that belongs to the join, gets one row
// with the owner's null record. Kinds 17 and 18 name a file, not a field:
// given the file itself (field 0) they still test whether it has a record
// and make it the optional side. The rows are those of a brute-force filter
// of every item with its owner or the null owner.
TEST_F(SearchedQueryTable, RecordTestsMakeOuterJoins) {
  addowners(12);
  additems(150);  // every fifth item has no owner
  maptrans mt(client, orow.get(), irow.get());
  struct tcase {
    std::vector<step> steps;
    // Whether an item's row with this owner (null: none) passes.
    std::function<bool(const owner*)> pass;
  };
  const std::vector<tcase> cases = {
      {{T(kQtEq, 1, kCity, "city1"), K(kQtOr), R(kQtNoRecord, 1, kOname)},
       [](const owner* o) { return !o || o->city == "city1"; }},
      {{T(kQtEq, 1, kCity, "city1"), K(kQtOr), R(kQtNoRecord, 1, 0)},
       [](const owner* o) { return !o || o->city == "city1"; }},
      {{T(kQtEq, 1, kCity, "city2"), K(kQtAnd), R(kQtHasRecord, 1, 0)},
       [](const owner* o) { return o && o->city == "city2"; }},
      {{R(kQtNoRecord, 1, 0)}, [](const owner* o) { return !o; }},
      {{K(kQtOpenNot), R(kQtNoRecord, 1, 0), K(kQtClose)}, [](const owner* o) { return o != nullptr; }},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    dmqtableparms p = parms(mt, cases[c].steps);
    p.autoconnect = 1;
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(&mt, std::move(p), t), 0);
    EXPECT_EQ(static_cast<tqqtable*>(t)->order(), (std::vector<short>{1, 0}));  // the owners are optional
    int16_t end = 0;
    const pairs got = rows(t, end, irow.get(), orow.get());
    EXPECT_EQ(end, kTabNoRecord);
    pairs want;
    for (const item& it : itemlist) {
      const owner* o = it.owner ? ownerof(it.owner) : nullptr;
      // The joined owner when it passes, else the null owner when that does.
      if (o && cases[c].pass(o)) want.emplace_back(it.seq, it.owner);
      else if (cases[c].pass(nullptr)) want.emplace_back(it.seq, 0);
    }
    EXPECT_FALSE(want.empty());
    if (c < 2) {
      // Rows with the owner and rows with the null owner.
      EXPECT_TRUE(std::any_of(want.begin(), want.end(), [](auto& w) { return w.second != 0; }));
      EXPECT_TRUE(std::any_of(want.begin(), want.end(), [](auto& w) { return w.second == 0; }));
    }
    EXPECT_EQ(sorted(got), sorted(want));
    dmDisposetable(t);
  }
}

// The search's index against the sort's: a small outer file that the
// search would read through an index the sort index cannot stand for is
// read through the search's index and sorted, not read whole in sort order.
TEST_F(SearchedQueryTable, ASmallFileKeepsTheSearchsIndexOverTheSortIndex) {
  additems(300);
  maptrans mt(client, orow.get(), irow.get());
  struct tcase {
    std::vector<step> steps;
    bool sorted;  // whether the rows are read and sorted (else read in the order of the name index)
    std::function<bool(const item&)> pass;
  };
  const std::vector<tcase> cases = {
      // The amount index cannot stand for the name index.
      {{N(kQtEq, 2, kAmount, 7)}, true, [](const item& it) { return it.amount == 7; }},
      // A range of names is the name index itself.
      {{T(kQtGe, 2, kIname, "item3")}, false, [](const item& it) { return it.name >= "item3"; }},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    dmqtableparms p;
    p.files = {{irow.get(), 0, ref(2)}};
    p.search = search(mt, cases[c].steps);
    p.sort = {dmsortfield{irow.get(), kIname, nullptr, 0, 0}};
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(&mt, std::move(p), t), 0);
    EXPECT_EQ(t->issorted(), cases[c].sorted ? 1 : 0);
    std::vector<int32_t> got;
    std::vector<std::string> names;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0 && got.size() <= itemlist.size(); r = dmFetch(t, 2, 0, 0)) {
      got.push_back(irow->getsfval(-1));
      names.push_back(gettext(irow.get(), kIname));
    }
    std::vector<int32_t> want;
    int64_t passing = 0;
    for (const item& it : itemlist)
      if (cases[c].pass(it)) want.push_back(it.seq), ++passing;
    EXPECT_FALSE(want.empty());
    std::vector<int32_t> g = got;
    std::sort(g.begin(), g.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(g, want);
    // In name order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The matching records and the ends of their range, not every item.
    if (cases[c].sorted) {
      EXPECT_LE(static_cast<tqqtable*>(t)->reads(0), passing + 2);
    }
    dmDisposetable(t);
  }
}

// Calculated columns of file 121 at the table's location are items of the
// join: each comes after the files it reads and holds, for every row, the
// value of its calculation for that row's records; a sort on one orders the
// rows of the brute-force join by it.
class CalcQueryTable : public SearchedQueryTable {
 protected:
  void SetUp() override {
    SearchedQueryTable::SetUp();
    mt = std::make_unique<maptrans>(client, orow.get(), irow.get());
    // Column 1: the item's amount * 3 + its group; column 2: the owner's city.
    place.begin(mt.get(), 2, 1, kCity);
  }
  void TearDown() override {
    place.end();
    mt.reset();
    SearchedQueryTable::TearDown();
  }
  fldfnxn at(int32_t fn) const {
    fldfnxn r;
    r.set(place.loc, fn, 0);
    return r;
  }

  calcplace place;
  std::unique_ptr<maptrans> mt;
};

TEST_F(CalcQueryTable, ColumnsFollowTheFilesTheyReadAndSortTheRows) {
  addowners(9);
  additems(120);
  calcstruct bytotal;
  place.bytotal(bytotal);
  pairs want;
  for (const item& it : itemlist)
    if (it.owner) want.emplace_back(it.seq, it.owner);
  for (const bool withsort : {false, true}) {
    SCOPED_TRACE(withsort);
    dmqtableparms p;
    p.files = {{orow.get(), 0, at(1)}, {irow.get(), 0, at(2)}};
    p.calccolumns = 1;
    p.loc = place.loc;
    if (withsort) p.sort = {dmsortfield{nullptr, 0, &bytotal, 0, 0}};
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(mt.get(), std::move(p), t), 0);
    // Sources: owners 0, items 1, total 2, city 3.
    const std::vector<short> order = static_cast<tqqtable*>(t)->order();
    ASSERT_EQ(order.size(), 4u);
    auto pos = [&](short s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    EXPECT_GT(pos(2), pos(1));
    EXPECT_GT(pos(3), pos(0));
    EXPECT_EQ(t->issorted(), withsort ? 1 : 0);
    pairs got;
    std::vector<int32_t> totals;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0 && got.size() <= itemlist.size(); r = dmFetch(t, 2, 0, 0)) {
      const item& it = itemof(irow->getsfval(-1));
      got.emplace_back(it.seq, orow->getsfval(-1));
      EXPECT_EQ(place.column(1).getlong(), calcplace::total(it));
      str255 city;
      place.column(2).getchar(city, 0);
      EXPECT_EQ(std::string(city.view()), ownerof(it.owner) ? ownerof(it.owner)->city : std::string("?"));
      totals.push_back(calcplace::total(it));
    }
    EXPECT_EQ(sorted(got), sorted(want));
    if (withsort) {
      EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    }
    dmDisposetable(t);
  }
}

// A condition on a file outside the table reads that file's current record
// once, at the first item: it can exclude every row.
TEST_F(SearchedQueryTable, AConditionOutsideTheTableIsDecidedAtTheFirstItem) {
  addowners(4);
  additems(60);
  maptrans mt(client, orow.get(), irow.get());
  ASSERT_EQ(owners->find(0, tr.get(), orow.get(), 1, 0, nullptr, 0), 0);
  const std::string city = gettext(orow.get(), kCity);
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same);
    dmqtableparms p;
    p.files = {{irow.get(), 0, ref(2)}};
    p.search = search(mt, {N(kQtEq, 2, kGrp, 1), K(kQtAnd), T(kQtEq, 1, kCity, same ? city : city + "x")});
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(&mt, std::move(p), t), 0);
    int16_t end = 0;
    const pairs got = rows(t, end, irow.get(), nullptr);
    pairs want;
    if (same)
      for (const item& it : itemlist)
        if (it.grp == 1) want.emplace_back(it.seq, 0);
    EXPECT_EQ(got, want);
    dmDisposetable(t);
  }
}

// The connection items of a search join the two files without automatic
// connections: "connected to" and "connected from" give the join of the
// connection whichever file names it, their negations every other pair.
TEST_F(SearchedQueryTable, ConnectionItemsJoinOrExcludeConnectedRecords) {
  addowners(6);
  additems(80);
  maptrans mt(client, orow.get(), irow.get());
  struct tcase {
    qtptype kind;
    int32_t fn, other;  // the item's file and the other file
    bool connected;     // the rows are the connected pairs (else the others)
  };
  const tcase cases[] = {
      {kQtConnTo, 2, 1, true},
      {kQtConnFrom, 1, 2, true},
      {kQtNotConnTo, 2, 1, false},
      {kQtNotConnFrom, 1, 2, false},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.kind);
    handle h;
    ASSERT_EQ(srchAdditem(&mt, h, kQtClear, nullptr, nullptr, 0, kSrchPlain), 0);
    fldfnxn r = ref(c.fn);
    fldval v;
    const uchar other = static_cast<uchar>(c.other);
    v.setchar(kCsetNative, &other, 1, 0);
    ASSERT_EQ(srchAdditem(&mt, h, c.kind, &r, &v, 0, kSrchFileNo), 0);
    ASSERT_EQ(srchAdditem(&mt, h, kQtFinish, nullptr, nullptr, 0, kSrchPlain), 0);
    dmqtableparms p;
    p.files = {{orow.get(), 0, ref(1)}, {irow.get(), 0, ref(2)}};
    p.autoconnect = 0;
    p.search = h;
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildqtable(&mt, std::move(p), t), 0);
    int16_t end = 0;
    const pairs got = rows(t, end, irow.get(), orow.get());
    EXPECT_EQ(end, kTabNoRecord);
    pairs want;
    for (const item& it : itemlist)
      for (const owner& o : ownerlist)
        if ((it.owner == o.seq) == c.connected) want.emplace_back(it.seq, o.seq);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(sorted(got), sorted(want));
    dmDisposetable(t);
  }
}

// Automatic connections between files that have none, with nothing else to
// join them, are refused (1230) rather than read as every combination.
TEST_F(QueryTable, AutomaticConnectionsThatFindNothingAreRefused) {
  addowners(5);
  short err = 0;
  crbtype other(tr.get(), owners, err, nullptr);
  ASSERT_EQ(err, 0);
  other.setrowkind(0);
  dmqtableparms p;
  p.files = {{orow.get(), 0}, {&other, 0}};
  tqtable* t = nullptr;
  EXPECT_EQ(dmBuildqtable(tr.get(), p, t), kErrSearchForm);
  EXPECT_EQ(t, nullptr);
  p.autoconnect = 0;
  ASSERT_EQ(dmBuildqtable(tr.get(), p, t), 0);
  int16_t end = 0;
  EXPECT_EQ(rows(t, end, orow.get(), &other).size(), 25u);
  dmDisposetable(t);
}

}  // namespace
