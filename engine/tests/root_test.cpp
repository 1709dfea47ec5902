// The root item of the notation tree.

#include <gtest/gtest.h>

#include <set>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"

namespace {

class Root : public ::testing::Test {
 protected:
  locptype loc;
};

TEST_F(Root, MadeAtTheTopWithItsTable) {
  tqiRoot* root = tqiRoot::make();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->kind(), 1);
  EXPECT_EQ(root->anum(), 60);
  EXPECT_EQ(root->validparent(), nullptr);
  EXPECT_EQ(root->attnumtable(), tqiRoot::attnum0);

  // The table holds the common numbers and the root's own, each once.
  const short count = tqiRoot::attnum0[0];
  EXPECT_EQ(count, attnums::kCommonCount + 52);
  std::set<short> numbers(tqiRoot::attnum0 + 1, tqiRoot::attnum0 + 1 + count);
  EXPECT_EQ(numbers.size(), static_cast<size_t>(count));
  EXPECT_EQ(tqiRoot::attnum0[count + 1], 0);
  for (short n : {1, 27, 57, 68, 72, 491, 1111, 36}) EXPECT_EQ(numbers.count(n), 1u) << n;
  // The unsorted form keeps the stored order: the root's numbers follow the
  // common ones.
  EXPECT_EQ(tqiRoot::unsortedAttnum0[1 + attnums::kCommonCount], 72);
  EXPECT_EQ(tqiRoot::unsortedAttnum0[attnums::kCommonCount + 52], 36);
  EXPECT_EQ(tqiRoot::unsortedAttnum0[attnums::kCommonCount + 53], 0);
  delete root;
}

TEST_F(Root, EveryRootEqualsEveryOther) {
  tqiRoot* a = tqiRoot::make();
  a->setimplied(1);
  a->setbynumber(1);
  tqitemref* copy = a->dup1(nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind(), 1);
  EXPECT_EQ(copy->implied(), 1);
  EXPECT_EQ(copy->bynumber(), 1);

  // A root with a parent and different flags is still equal.
  auto* b = new tqiRoot;
  tqitemref other(tqitemref::kPlainItem, nullptr, 60);
  EXPECT_TRUE(a->isequal(loc, b));
  EXPECT_TRUE(b->isequal(loc, copy));
  EXPECT_FALSE(a->isequal(loc, &other));
  EXPECT_FALSE(a->isequal(loc, nullptr));
  delete a;
  delete b;
  delete copy;
}

TEST_F(Root, NewRootReferenceWhateverFollows) {
  tqiRoot* root = tqiRoot::make();
  valpasstype vp(root, loc, nullptr, 0);
  fldval first, second;
  for (short b : {0, 42}) {
    EXPECT_TRUE(root->value1(0, b, 7, vp, first));
    ASSERT_EQ(first.gettype(), kItemref);
    tqitemref* held = first.getliveitem();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, root);
    EXPECT_EQ(held->kind(), 1);
  }
  root->value1(0, 0, 0, vp, second);
  EXPECT_TRUE(first.getliveitem()->isequal(loc, second.getliveitem()));
  delete root;
}

TEST_F(Root, ParametersReceivedOutsideAMethodIsZero) {
  tqiRoot* root = tqiRoot::make();
  valpasstype vp(root, loc, nullptr, 0);
  fldval result;
  result.setlong(9);
  EXPECT_TRUE(root->value1(1111, 0, 0, vp, result));
  EXPECT_EQ(result.gettype(), kInteger);
  EXPECT_EQ(result.getlong(), 0);
  delete root;
}

TEST_F(Root, GroupItselfIsTheGroupItemOfTheChain) {
  tqiRoot* root = tqiRoot::make();
  auto* group = new tqitemref(tqitemref::kPlainItem, root, 70);
  fldval result;
  valpasstype vp(group, loc, nullptr, 0);
  // The path reaches the root shifted: the group's number comes first.
  group->value(0, 0, 0, vp, result);
  ASSERT_EQ(result.gettype(), kItemref);
  EXPECT_EQ(result.getliveitem(), group);
  delete group;
}

}  // namespace
