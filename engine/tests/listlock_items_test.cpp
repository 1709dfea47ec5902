// List locks taken along notation paths: lists in cells, and cells without a
// list.

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/listlock.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "engine/notation/tqitemref.h"
#include "data/tests/qlist_fakes.h"
#include "core/value/fldval.h"

namespace {

lsttype* newlist() {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  return list;
}

// A list whose column 1 holds lists, with `lines` lines.
lsttype* listoflists(int32_t lines) {
  lsttype* list = newlist();
  finfotype t;
  t.type = kList;
  EXPECT_EQ(list->addcol(0, t, nullptr), 1);
  for (int32_t k = 0; k < lines; ++k) {
    int32_t n = 0;
    EXPECT_EQ(list->insline(n), 0);
  }
  return list;
}

// Stores a list into cell (line, 1) as an owned list value.
void putlist(lsttype* in, int32_t line, lsttype* list) {
  fldval v;
  v.setlist(list, 1, 0);
  in->putcval(line, 1, v);
}

TEST(listlock, PathsReachListsInCellsAndCellsWithoutAListLockNothing) {
  vartrans trans;
  fldfnxn var = hashref(234);
  // outer line 2 holds inner; inner line 1 holds a list. Cells keep lists
  // in their stored form, so each reading of a cell gives a list object of
  // its own, alive while the line is in the line buffer. (A list without
  // columns and lines has an empty stored form and reads back as none.)
  lsttype* inner = listoflists(1);
  putlist(inner, 1, listoflists(1));
  lsttype* outer = listoflists(3);
  putlist(outer, 2, inner);
  trans.var(kFnHash, 234).setlist(outer, 1, 0);

  // Steps are kept innermost first: (column 1, line 1) of inner, then
  // (column 1, line 2) of outer.
  int16_t cols[] = {0, 1, 1};
  int32_t rows[] = {0, 1, 2};
  listlock lock;
  lsttype* found = lock.set(var, 2, cols, rows, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getlockinfo(), lock.info);

  // Reading another line of outer lets go of the cell's objects: the
  // locked list lives on, held by nobody but the lock.
  fldval v;
  outer->getcval(3, 1, fftAnyChar, 0, v);
  EXPECT_TRUE(lsttype::isvalid(found));
  lock.set(qnil);
  EXPECT_FALSE(lsttype::isvalid(found));

  // A cell with no list, a missing line, too many steps: no list.
  listlock none;
  int32_t norow[] = {0, 1, 3};
  EXPECT_EQ(none.set(var, 2, cols, norow, 0), nullptr);
  EXPECT_EQ(none.info, nullptr);
  EXPECT_EQ(none.list, nullptr);
  int32_t missing[] = {0, 9};
  EXPECT_EQ(none.set(var, 1, cols, missing, 0), nullptr);
  int16_t deepcols[22] = {};
  int32_t deeprows[22] = {};
  EXPECT_EQ(none.set(var, 21, deepcols, deeprows, 0), nullptr);

  // A row of 0 is fixed to the line current when the lock is taken; a
  // second lock on the list found shares the record installed first.
  outer->setcurline(2);
  int32_t current[] = {0, 1, 0};
  listlock bycurrent;
  found = bycurrent.set(var, 2, cols, current, 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(bycurrent.info->steprows[2], 2);
  listlock second;
  EXPECT_EQ(second.set(var, 2, cols, current, 1), found);
  EXPECT_EQ(second.info, bycurrent.info);
  EXPECT_EQ(found->getlockinfo()->count, 2);

  // An item path that cannot be walked locks nothing.
  tqitemref item;
  listlock byitem;
  EXPECT_EQ(byitem.set(&item, nullptr, 0, 1), nullptr);
  EXPECT_EQ(byitem.info, nullptr);
}

}  // namespace
