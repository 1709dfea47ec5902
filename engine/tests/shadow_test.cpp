// Shadowed list lines: while a search, sort or calculation runs over a
// list's lines, the variables the list's columns were made from read, write
// and type as the cells of the shadowed line, and a list search over them
// selects the lines a plain filter of the cells selects.

#include <gtest/gtest.h>

#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/search.h"

namespace {

fldfnxn hashref(short n) {
  fldfnxn r;
  r.set(locptype{}, kFnHash, n);
  return r;
}

class ShadowList : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = &trans;
    put(h5, 100);
    put(h6, 200);
    short err = 0;
    list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    ASSERT_EQ(err, 0);
    finfotype num;
    num.type = kNumber;
    for (fldfnxn* r : {&h5, &h6}) {
      short col = 0;
      ASSERT_EQ(list->addcol(col, *r, num, nullptr, nullptr, 1), 0);
    }
    ASSERT_EQ(list->colcnt(), 2);
    for (int32_t k = 1; k <= kLines; ++k) {
      int32_t n = 0;
      ASSERT_EQ(list->insline(n), 0);
      fldval a, b;
      a.setlong(k);
      b.setlong(k * k);
      list->putcval(n, 1, a);
      list->putcval(n, 2, b);
    }
  }
  void TearDown() override {
    delete list;
    threadDMvars::current().currtrans = saved;
  }
  void put(fldfnxn& r, int32_t n) {
    fldval v;
    v.setlong(n);
    ASSERT_EQ(trans.putfval(r, v, 1), 0);
  }
  int32_t get(fldfnxn& r) {
    fldval v;
    trans.getfval(r, kInteger, 0, v);
    return v.getlong();
  }
  int32_t cell(int32_t line, short col) {
    fldval v;
    list->getcval(line, col, kInteger, 0, v);
    return v.getlong();
  }

  static constexpr int32_t kLines = 9;
  tqtrans trans{nullptr, nullptr, nullptr, nullptr};
  tqtrans* saved = nullptr;
  lsttype* list = nullptr;
  fldfnxn h5 = hashref(5), h6 = hashref(6), h7 = hashref(7);
};

TEST_F(ShadowList, TheColumnsVariablesAreTheShadowedLinesCells) {
  put(h7, 7);
  {
    qlist q(list);
    shadowlist shadow(&trans, q, 3, 0);
    EXPECT_EQ(get(h5), 3);
    EXPECT_EQ(get(h6), 9);
    EXPECT_EQ(get(h7), 7);  // no column of the list
    finfotype info;
    ASSERT_TRUE(trans.getftyp(h6, info, nullptr));
    EXPECT_EQ(info.type, kNumber);
    // A store lands in the cell, not in the variable.
    put(h6, 42);
    EXPECT_EQ(cell(3, 2), 42);
    fldval* p = nullptr;
    ASSERT_TRUE(trans.getfvalp(h5, p, 1, 0, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getlong(), 3);
    shadow.setline(5);
    EXPECT_EQ(get(h5), 5);
  }
  // The shadow ended: the variables are themselves again.
  EXPECT_EQ(get(h5), 100);
  EXPECT_EQ(get(h6), 200);
  EXPECT_EQ(cell(5, 2), 25);
}

// A list search on the columns' variables, tested with each line shadowed,
// selects what a plain filter of the cells selects.
TEST_F(ShadowList, AListSearchReadsEachLinesCells) {
  threadGMvars::current().srchmark2 = 1;  // nothing is constant in a list search
  handle h;
  fldval four, sixty;
  four.setlong(4);
  sixty.setlong(60);
  int16_t err = dmcAddsearchitem(h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
  if (!err) err = dmcAddsearchitem(h, kQtGe, &h5, &four, 0, kSrchPlain);
  if (!err) err = dmcAddsearchitem(h, kQtAnd, nullptr, nullptr, 0, kSrchPlain);
  if (!err) err = dmcAddsearchitem(h, kQtLt, &h6, &sixty, 0, kSrchPlain);
  if (!err) err = dmcAddsearchitem(h, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
  threadGMvars::current().srchmark2 = 0;
  ASSERT_EQ(err, 0);
  std::vector<int32_t> got, want;
  qlist q(list);
  for (int32_t k = 1; k <= kLines; ++k) {
    shadowlist shadow(&trans, q, k, 0);
    if (dmcTestwithsearch(h) == 0) got.push_back(k);
    if (k >= 4 && k * k < 60) want.push_back(k);
  }
  EXPECT_EQ(got, want);
  EXPECT_FALSE(want.empty());
  dmcDisposesearch(h);
}

// Shadows nest: a calculation over one list's lines run inside another's
// sees the outer list's columns where the inner list has none, the inner
// list's where both have one; a list and line shadowed again hides the
// older entry until the newer goes.
TEST_F(ShadowList, NestedShadowsSeeEveryListsColumns) {
  short err = 0;
  lsttype inner(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  finfotype num;
  num.type = kNumber;
  for (fldfnxn* r : {&h6, &h7}) {
    short col = 0;
    ASSERT_EQ(inner.addcol(col, *r, num, nullptr, nullptr, 1), 0);
  }
  for (int32_t k = 1; k <= 3; ++k) {
    int32_t n = 0;
    ASSERT_EQ(inner.insline(n), 0);
    fldval a, b;
    a.setlong(1000 + k);
    b.setlong(2000 + k);
    inner.putcval(n, 1, a);
    inner.putcval(n, 2, b);
  }
  put(h7, 7);
  qlist outerq(list), innerq(&inner);
  {
    shadowlist outer(&trans, outerq, 4, 0);
    {
      shadowlist in(&trans, innerq, 2, 0);
      EXPECT_EQ(get(h5), 4);     // only the outer list has it
      EXPECT_EQ(get(h6), 1002);  // both: the inner, newer one
      EXPECT_EQ(get(h7), 2002);
      EXPECT_EQ(trans.shadowlineof(list), 4);
      EXPECT_EQ(trans.shadowlineof(&inner), 2);
      // The outer list shadowed again at another line: it shows that line.
      {
        shadowlist again(&trans, outerq, 6, 0);
        EXPECT_EQ(get(h5), 6);
        EXPECT_EQ(trans.shadowlineof(list), 6);
      }
      // The same line again hides the older entry until it goes, also when
      // it moved away meanwhile.
      {
        shadowlist same(&trans, outerq, 4, 0);
        same.setline(0);  // shadows nothing: the hidden entry stays hidden
        EXPECT_EQ(trans.shadowlineof(list), 0);
        EXPECT_EQ(get(h5), 100);
      }
      EXPECT_EQ(trans.shadowlineof(list), 4);
      EXPECT_EQ(get(h5), 4);
    }
    EXPECT_EQ(get(h6), 16);  // the outer line's cell again
    EXPECT_EQ(get(h7), 7);
    EXPECT_EQ(trans.shadowlineof(&inner), 0);
  }
  EXPECT_FALSE(trans.hasshadow());
  EXPECT_EQ(get(h5), 100);
}

}  // namespace
