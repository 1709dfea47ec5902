// The lists a busy path reuses from call to call: each call finds its list
// empty, a call inside another gets a list of its own, and a list that grew
// large gives its room back.

#include <gtest/gtest.h>

#include <vector>

#include "platform/scratchlist.h"

namespace {

TEST(ScratchList, ACallInsideAnotherLeavesTheOuterListAlone) {
  scratchlist<int, 90> outer;
  outer->assign({1, 2, 3});
  {
    scratchlist<int, 90> inner;
    EXPECT_NE(&*inner, &*outer);
    EXPECT_TRUE(inner->empty());
    inner->assign({7, 8});
  }
  EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
}

TEST(ScratchList, TheNextCallFindsTheListEmptyWithItsRoomKept) {
  const std::vector<int>* first = nullptr;
  {
    scratchlist<int, 91> list;
    list->assign(100, 5);
    first = &*list;
  }
  scratchlist<int, 91> again;
  EXPECT_EQ(&*again, first);
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 100u);
}

TEST(ScratchList, ALargeListGivesItsRoomBack) {
  {
    scratchlist<char, 92> list;
    list->resize(1 << 20);
  }
  scratchlist<char, 92> again;
  EXPECT_TRUE(again->empty());
  EXPECT_LT(again->capacity(), 1u << 20);
}

}  // namespace
