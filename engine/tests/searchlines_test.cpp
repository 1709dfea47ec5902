// Searches of a list's lines by a calculation: find from the start or from
// the current line, and selecting lines.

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

// The second argument of search chooses the start: 1 is the first line, 0 the line after the
// current one. A match becomes the current line.
TEST(SearchLines, FindModeFromStartAndFromTheCurrentLine) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 3, 4, 5, 6}) addline(*l, v, {lng(v)});
  l->setcurline(2);
  handle s = somesearch();
  int32_t found = -1;
  ASSERT_EQ(l->search(s, 1, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(l->curline(), 3);
  // The current line is now 3, itself a match; finding 5 shows that the search begins after it and
  // does not return it again.
  ASSERT_EQ(l->search(s, 0, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 5);
  ASSERT_EQ(l->search(s, 0, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(l->curline(), 5) << "no match leaves the current line";

  // The same outcome for a search from the start in a list without any even value.
  auto odd = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 3}) addline(*odd, v, {lng(v)});
  odd->setcurline(1);
  ASSERT_EQ(odd->search(s, 1, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(odd->curline(), 1);
  s.alloc(0);
}

TEST(SearchLines, SelectAndDeselect) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 2, 3, 4, 5, 6}) addline(*l, v, {lng(v)});
  l->selline(1, 1, 0);
  l->selline(2, 1, 0);
  handle s = somesearch();
  int32_t found = 0;
  ASSERT_EQ(l->search(s, 1, 0, 1, 0, found), 0);
  EXPECT_EQ(found, 4) << "the first line changed";
  std::vector<bool> sel;
  for (int32_t k = 1; k <= 6; ++k) sel.push_back(l->islinesel(k, 0));
  EXPECT_EQ(sel, (std::vector<bool>{true, true, false, true, false, true}));
  ASSERT_EQ(l->search(s, 1, 0, 1, 1, found), 0);
  EXPECT_EQ(found, 1);
  sel.clear();
  for (int32_t k = 1; k <= 6; ++k) sel.push_back(l->islinesel(k, 0));
  EXPECT_EQ(sel, (std::vector<bool>{false, true, false, true, false, true}));
  // Selecting matches among selected lines only: the limits exclude each
  // other, nothing is tested.
  const int before = trans.tests;
  ASSERT_EQ(l->search(s, 1, 1, 1, 0, found), 0);
  EXPECT_EQ(trans.tests, before);
  // A failed search result ends the search with the data manager's error.
  trans.failAt = trans.tests + 2;
  // The failing point is set relative to the tests already counted, so the error comes up during
  // this search.
  EXPECT_EQ(l->search(s, 1, 0, 0, 1, found), 1234);
  s.alloc(0);
  l->setrow(1);
  // The handle was emptied above and holds no search, which is answered as a bad argument.
  EXPECT_EQ(l->search(s, 1, 0, 0, 0, found), kErrListBadArg);
}

}  // namespace
