// Session pools: members borrowed and given back from many threads at once
// with none lost or lent twice, shrinking while members are lent out, and
// pool names unique whatever their case.

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library/objectinst.h"
#include "library/tests/instfixture.h"
#include "sql/objects/sessionpool.h"

namespace libtest {
namespace {

class SessionPool : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    addclass("session", kFmtObject);
  }
  void TearDown() override {
    tqSessionpool::deletepools();
    InstFixture::TearDown();
  }
  tqSessionpool* pool(const char* name, int32_t count) {
    return tqSessionpool::makepool(locptype{}, name, count, "session", lib.get(), "", "", "");
  }
};

// Eight threads borrow 10,000 times in all from a pool of three: a member
// is never held by two borrowers, every borrow gives one back, and at the
// end the same three members are all free.
TEST_F(SessionPool, ThreadsBorrowWithoutLosingOrSharingMembers) {
  constexpr int kThreads = 8;
  constexpr int kBorrows = 10000;
  tqSessionpool* p = pool("shared", 3);
  ASSERT_NE(p, nullptr);
  std::set<objectinst*> members;
  for (int i = 0; i < 3; ++i) members.insert(p->assignFromPool());
  ASSERT_EQ(members.size(), 3u);
  ASSERT_EQ(p->assignFromPool(), nullptr);
  for (objectinst* m : members) m->deleteOrReuse();
  ASSERT_EQ(p->busycount(), 0);

  std::atomic<int> taken{0}, doubled{0}, strangers{0};
  std::vector<std::atomic<int>> holders(3);
  std::vector<objectinst*> order(members.begin(), members.end());
  auto slot = [&](objectinst* m) -> int {
    for (int i = 0; i < 3; ++i)
      if (order[static_cast<size_t>(i)] == m) return i;
    return -1;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (taken.fetch_add(1) < kBorrows) {
        objectinst* m = nullptr;
        while ((m = p->assignFromPool()) == nullptr) std::this_thread::yield();
        const int i = slot(m);
        if (i < 0) {
          ++strangers;
        } else if (holders[static_cast<size_t>(i)].fetch_add(1) != 0) {
          ++doubled;
        }
        std::this_thread::yield();
        if (i >= 0) holders[static_cast<size_t>(i)].fetch_sub(1);
        m->deleteOrReuse();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(doubled.load(), 0);
  EXPECT_EQ(strangers.load(), 0);
  EXPECT_EQ(p->membercount(), 3);
  EXPECT_EQ(p->busycount(), 0);
  std::set<objectinst*> after;
  for (int i = 0; i < 3; ++i) after.insert(p->assignFromPool());
  EXPECT_EQ(after, members);
}

// Shrinking to one while two are lent drops the three free members at
// once; the first to come back is dropped, the second stays.
TEST_F(SessionPool, ShrinkingDropsFreeMembersNowAndLentOnesLater) {
  tqSessionpool* p = pool("five", 5);
  ASSERT_NE(p, nullptr);
  objectinst* a = p->assignFromPool();
  objectinst* b = p->assignFromPool();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(p->setCount(locptype{}, 1), 0);
  EXPECT_EQ(p->membercount(), 2);
  a->deleteOrReuse();
  EXPECT_EQ(p->membercount(), 1);
  b->deleteOrReuse();
  EXPECT_EQ(p->membercount(), 1);
  EXPECT_EQ(p->busycount(), 0);
  EXPECT_EQ(p->assignFromPool(), b);
  EXPECT_EQ(p->setCount(locptype{}, 3), 0);
  EXPECT_EQ(p->membercount(), 3);
}

// Names are unique without regard to case; a negative count or an empty
// name makes no pool; a pool of none lends nothing.
TEST_F(SessionPool, NamesAreUniqueAndCountsChecked) {
  ASSERT_NE(pool("Pool", 0), nullptr);
  EXPECT_EQ(pool("POOL", 1), nullptr);
  EXPECT_EQ(pool("", 1), nullptr);
  EXPECT_EQ(pool("other", -1), nullptr);
  tqSessionpool* p = tqSessionpool::find("pool");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->assignFromPool(), nullptr);
  tqSessionpool* walk = nullptr;
  EXPECT_TRUE(tqSessionpool::next(walk));
  EXPECT_EQ(walk, p);
  EXPECT_FALSE(tqSessionpool::next(walk));
}

// A class that names no object class makes no pool.
TEST_F(SessionPool, MembersOfNoClassMakeNoPool) {
  EXPECT_EQ(tqSessionpool::makepool(locptype{}, "none", 2, "nosuchclass", lib.get(), "", "", ""), nullptr);
  EXPECT_EQ(tqSessionpool::find("none"), nullptr);
}

}  // namespace
}  // namespace libtest
