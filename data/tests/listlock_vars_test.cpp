// List locks on lists held in a transaction's variables: the list replaced or
// freed while locked, released in place, two locks on one record.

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

TEST(listlock, AListReplacedWhileLockedIsFreedAtTheReleaseNotBefore) {
  vartrans trans;
  fldfnxn var = hashref(231);
  lsttype* first = newlist();
  trans.var(kFnHash, 231).setlist(first, 1, 0);

  listlock lock;
  EXPECT_EQ(lock.set(var), first);
  ASSERT_NE(first->getlockinfo(), nullptr);
  EXPECT_EQ(first->getlockinfo()->count, 1);

  trans.var(kFnHash, 231).setlist(newlist(), 1, 0);  // the variable takes another list
  EXPECT_TRUE(lsttype::isvalid(first));               // kept alive by the lock
  EXPECT_EQ(first->linecnt(), 0);

  lock.set(qnil);
  EXPECT_FALSE(lsttype::isvalid(first));
  EXPECT_EQ(lock.list, nullptr);
  EXPECT_EQ(lock.info, nullptr);
}

TEST(listlock, ReleasingAListStillInItsPlaceLeavesItThereUnlocked) {
  vartrans trans;
  fldfnxn var = hashref(232);
  lsttype* list = newlist();
  trans.var(kFnHash, 232).setlist(list, 1, 0);
  {
    listlock lock;
    EXPECT_EQ(lock.set(var), list);
  }  // the destructor releases
  EXPECT_TRUE(lsttype::isvalid(list));
  EXPECT_EQ(list->getlockinfo(), nullptr);
  EXPECT_EQ(trans.var(kFnHash, 232).getlist(0, 1, 0), list);
}

TEST(listlock, TwoLocksShareOneRecordUntilTheLastRelease) {
  vartrans trans;
  fldfnxn var = hashref(233);
  lsttype* list = newlist();
  trans.var(kFnHash, 233).setlist(list, 1, 0);
  listlock a, b;
  EXPECT_EQ(a.set(var), list);
  EXPECT_EQ(b.set(var), list);
  EXPECT_EQ(a.info, b.info);
  EXPECT_EQ(list->getlockinfo()->count, 2);

  trans.var(kFnHash, 233).setempty(kList, 0);  // the variable lets go of the list
  a.set(qnil);
  ASSERT_TRUE(lsttype::isvalid(list));
  EXPECT_EQ(list->getlockinfo()->count, 1);
  b.set(qnil);
  EXPECT_FALSE(lsttype::isvalid(list));

  // Taking a lock releases the one already held.
  lsttype* again = newlist();
  trans.var(kFnHash, 233).setlist(again, 1, 0);
  listlock c;
  EXPECT_EQ(c.set(var), again);
  EXPECT_EQ(c.set(var), again);
  EXPECT_EQ(again->getlockinfo()->count, 1);
}

TEST(listlock, AListFreedWhileLockedIsNeverTouchedAgain) {
  vartrans trans;
  fldfnxn var = hashref(235);
  lsttype* list = newlist();
  trans.var(kFnHash, 235).setlist(list, 1, 0);
  listlock lock;
  ASSERT_EQ(lock.set(var), list);

  // Somebody frees the list regardless; another list may take its address.
  trans.var(kFnHash, 235).setempty(kList, 0);
  list->setlockinfo(nullptr);
  delete list;
  lsttype* other = newlist();
  trans.var(kFnHash, 235).setlist(other, 1, 0);
  lock.set(qnil);  // must neither free `other` nor read the freed list
  EXPECT_TRUE(lsttype::isvalid(other));
  EXPECT_EQ(other->getlockinfo(), nullptr);
}

}  // namespace
