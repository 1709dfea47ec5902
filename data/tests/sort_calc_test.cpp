// Sorts and searches of lists by calculations evaluated in a transaction.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/workwind.h"
#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/data/sortesc.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/tests/sortcells.h"
#include "core/text/natorder.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/tests/sorttrans.h"
#include "fields/tqftable.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

using namespace sorttrans;
using namespace sortcells;

TEST(SortTable, SortedByACalculation) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t id : {3, 1, 4, 0, 2, 5, 9, 7, 8, 6, 10, 11}) addline(*l, id, {lng(id)});
  stfldtype fields;
  fields.count = 1;
  auto* c = new calcstruct;
  const uchar tokens[] = {1, 2, 3};
  c->set(locptype{}, 1, tokens, 3, kNumber, kFloatdp, 512);
  fields.items[0].setcalc(c, 0);
  handle nosearch;
  short err = 0;
  lsttable t(l.get(), nosearch, &fields, 1, err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(t.issorted());
  EXPECT_EQ(t.getcount(), 12);
  EXPECT_FALSE(isworkwind()) << "the table closes the message it opened";
  // The calculation gives -id: the table walks ids downwards.
  std::vector<int32_t> walked;
  int32_t line = 0;
  for (short r = t.fetch(l.get(), fpFirst, 0, line); r == 0; r = t.fetch(l.get(), fpNext, 0, line))
    walked.push_back(idof(*l, line));
  EXPECT_EQ(walked, (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(ids(*l), (std::vector<int32_t>{3, 1, 4, 0, 2, 5, 9, 7, 8, 6, 10, 11})) << "lines stay";
  // The same fields sort the list itself.
  ASSERT_EQ(l->sort(fields, 0), 0);
  EXPECT_EQ(idof(*l, 1), 11);
}

// Values sort by their own precision: a calculation gives date stamps with
// seconds and hundredths (a list column keeps the precision of its own
// date format).
TEST(Sort, CalculatedDatesOrderBySecondsAndHundredths) {
  evenstrans trans;
  transscope scope(&trans);
  std::vector<fldval> stamps = own({date(2004, 5, 3, 10, 0), date(2004, 5, 3, 10, 0, 1), date(2004, 5, 3, 10, 0, 1, 50),
                                    date(2004, 5, 3, 10, 0, 2), date(2004, 5, 3, 10, 1)});
  trans.calc = [&](lsttype& l, int32_t line, fldval& out) { out = stamps[static_cast<size_t>(cellint(l, line, 2))]; };
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t id : {3, 0, 4, 2, 1}) addline(*l, id, {lng(id)});
  stfldtype fields;
  fields.count = 1;
  auto* c = new calcstruct;
  const uchar tokens[] = {1};
  c->set(locptype{}, 1, tokens, 1, kDate, kDatetime, 512);
  fields.items[0].setcalc(c, 1);
  ASSERT_EQ(l->sort(fields, 0), 0);
  EXPECT_EQ(ids(*l), (std::vector<int32_t>{4, 3, 2, 1, 0}));
  // Without a transaction the calculation cannot be evaluated: every key is
  // null and the lines stay in their order (ten lines or fewer).
  threadDMvars::current().currtrans = nullptr;
  ASSERT_EQ(l->sort(fields, 0), 0);
  EXPECT_EQ(ids(*l), (std::vector<int32_t>{4, 3, 2, 1, 0}));
}

// A calculation that answers differently every time it is asked must not
// lead the sorts out of the list: every line stays, each exactly once.
TEST(Sort, ACalculationThatChangesItsMindLeavesEveryLine) {
  evenstrans trans;
  transscope scope(&trans);
  // The first pivot (loaded on the seventh evaluation) is above every key
  // the scan then meets; later answers are at random.
  std::mt19937 rng(17);
  int calls = 0;
  trans.calc = [&](lsttype&, int32_t, fldval& out) {
    ++calls;
    out.setlong(calls >= 5 && calls <= 7 ? 5000 : static_cast<int32_t>(rng() % 1000));
  };
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t id = 0; id < 400; ++id) addline(*l, id, {lng(id)});
  stfldtype fields;
  fields.count = 1;
  auto* c = new calcstruct;
  const uchar tokens[] = {1};
  c->set(locptype{}, 1, tokens, 1, kInteger, 0, 0);
  fields.items[0].setcalc(c, 0);
  cdeftype d(l.get(), fields);
  ASSERT_EQ(d.getitemcount(), 1);
  ASSERT_EQ(l->slowsort(d, 0), 0);
  std::vector<int32_t> all = ids(*l);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, iota1(400));
  std::vector<int32_t> order(401);
  calls = 0;
  ASSERT_EQ(l->sort(d, order.data(), 0), 0);
  std::sort(order.begin() + 1, order.end());
  for (int32_t k = 1; k <= 400; ++k) ASSERT_EQ(order[static_cast<size_t>(k)], k);
}

TEST(SortTable, SearchSkipsLinesInBothDirections) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 2, 3, 4, 5, 7}) addline(*l, v, {lng(v)});
  handle s = somesearch();
  short err = 0;
  lsttable t(l.get(), s, nullptr, 0, err);
  EXPECT_TRUE(s.isnull()) << "the table takes the search over";
  EXPECT_TRUE(t.hassearch());
  int32_t line = 0;
  std::vector<int32_t> fwd, back;
  for (short r = t.fetch(l.get(), fpFirst, 0, line); r == 0; r = t.fetch(l.get(), fpNext, 0, line))
    fwd.push_back(line);
  for (short r = t.fetch(l.get(), fpLast, 0, line); r == 0; r = t.fetch(l.get(), fpPrevious, 0, line))
    back.push_back(line);
  EXPECT_EQ(fwd, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(back, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(trans.shadowlst(), nullptr) << "the shadow is taken back";
  trans.failAt = trans.tests + 1;
  EXPECT_EQ(t.fetch(l.get(), fpFirst, 0, line), 1234);
}

TEST(SmartList, SortsItsUnderlyingListAndFiltersLines) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t id : scrambled(40, 21)) addline(*l, id, {lng(id)});
  ASSERT_EQ(l->setsmart(1), 1);
  ASSERT_NE(l->getsmart(), nullptr);
  auto d = defon(*l, {{2}});
  ASSERT_EQ(l->sort(*d, 0), 0);
  EXPECT_FALSE(l->sortingunderlying());
  EXPECT_EQ(ids(*l), iota1(40));
  l->rotatelines(1, 3, 1);
  EXPECT_EQ(idof(*l, 3), 0);
  EXPECT_EQ(idof(*l, 1), 1);
  l->rotatelines(1, 3, 0);
  EXPECT_EQ(ids(*l), iota1(40));
  handle s = somesearch();
  int32_t count = -1;
  ASSERT_EQ(l->filter(s, 1, count), 0);
  EXPECT_EQ(count, 20) << "the odd lines fail the search";
  // Filtering marks the lines; the view follows when the smart list
  // rebuilds its translation.
  ASSERT_EQ(l->getsmart()->buildnormal(0), 0);
  std::vector<int32_t> even;
  for (int32_t k = 0; k < 40; k += 2) even.push_back(k);
  EXPECT_EQ(ids(*l), even);
  s.alloc(0);
  handle none;
  ASSERT_EQ(l->filter(none, 1, count), 0);
  EXPECT_EQ(count, 0) << "no calculation tests nothing";
}

}  // namespace
