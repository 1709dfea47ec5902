// Several changes of a library made in one store transaction under a failing
// write: after a reopen the file holds all of them or none, its number and
// name indexes agree, and the open library finds none of the changes that
// were taken back. Apart from the store tests because every case
// replays the whole bracket once for each write that can fail.

#include <gtest/gtest.h>

#include <map>

#include "core/util/handle.h"
#include "library/tests/libfixture.h"

using namespace libtest;

namespace {

class StoreTransaction : public libfx {
 protected:
  // Every class of the open library by number, walking the number index,
  // after checking that the name index holds the same classes and that a
  // find by number and by name meets the same record.
  std::map<int32_t, classdata> contents(tqappfileStd& lib) {
    std::map<int32_t, classdata> bynumber;
    lib.crbClear();
    while (lib.crbNext(1, 0) == 0) bynumber[lib.crbGetid()] = getclass(lib);
    std::map<int32_t, std::string> byname;
    lib.crbClear();
    fldval v;
    while (lib.crbNext(2, 0) == 0) {
      lib.crbGetfval(2, v, 0);
      byname[lib.crbGetid()] = textval(v);
    }
    EXPECT_EQ(byname.size(), bynumber.size());
    for (const auto& [n, c] : bynumber) {
      EXPECT_EQ(byname.count(n), 1u) << n;
      if (n == tqappfileStd::kHeaderClass) continue;
      EXPECT_EQ(lib.crbFindid(n), 21) << n;
      EXPECT_EQ(lib.crbFindname(nm(c.name)), 21) << c.name;
      EXPECT_EQ(lib.crbGetid(), n) << c.name;
    }
    return bynumber;
  }
  void expectholds(tqappfileStd& lib, const std::map<int32_t, classdata>& want) {
    const std::map<int32_t, classdata> now = contents(lib);
    EXPECT_EQ(now.size(), want.size());
    for (const auto& [n, c] : want) {
      auto it = now.find(n);
      EXPECT_TRUE(it != now.end() && (n == tqappfileStd::kHeaderClass || same(it->second, c))) << n;
    }
  }
};

// The changes of the bracket: two classes added, one changed, one deleted.
// Each step goes on after one before it failed, as a caller that collects
// the first error does.
void changes(tqappfileStd& lib, int32_t changed, int32_t deleted) {
  if (lib.crbFindid(deleted) == 21) (void)lib.crbDelete();
  if (lib.crbFindid(changed) == 21) {
    putclass(lib, classof(changed, 2));
    (void)lib.crbUpdate();
  }
  for (int32_t cls : {900, 901}) {
    lib.crbClear();
    putclass(lib, classof(cls));
    (void)lib.crbInsert(0, 1);
  }
}

// With one user and shared, a write failing once and a crash (the failing
// write and every later one lost).
class StoreTransactionUsers : public StoreTransaction, public testing::WithParamInterface<uchar> {};

TEST_P(StoreTransactionUsers, IsAllOrNothingUnderAFailingWrite) {
  const uchar multi = GetParam();
  short err = 0;
  auto lib = make("tx.lbs", multi, &err);
  ASSERT_EQ(err, 0);
  std::vector<int32_t> made;
  for (int32_t cls : {1, 2, 3, 4}) {
    lib->crbClear();
    putclass(*lib, classof(cls));
    ASSERT_EQ(lib->crbInsert(0, 1), 0);
    made.push_back(lib->crbGetid());
  }
  const std::map<int32_t, classdata> before = contents(*lib);
  // What a whole bracket leaves, made once without faults.
  ASSERT_EQ(lib->close(), 0);
  const std::vector<uchar> pristine = file("tx.lbs");
  const std::string journal = path("tx.lbs") + "-journal";
  ASSERT_EQ(openlib(*lib, "tx.lbs", multi), 0);
  ASSERT_EQ(lib->begin(), 0);
  changes(*lib, made[1], made[2]);
  ASSERT_EQ(lib->end(1, 0), 0);
  const std::map<int32_t, classdata> after = contents(*lib);
  ASSERT_EQ(after.size(), before.size() + 1);
  ASSERT_EQ(lib->close(), 0);

  for (const uchar sticky : {uchar{0}, uchar{1}}) {
    bool reached = true;
    int failures = 0;
    for (int32_t k = 1; reached && k < 500; ++k) {
      SCOPED_TRACE(testing::Message() << "sticky " << int(sticky) << " write " << k);
      fs::remove(journal);
      writefile("tx.lbs", pristine);
      lib = std::make_unique<tqappfileStd>();
      ASSERT_EQ(openlib(*lib, "tx.lbs", multi), 0);
      qfilefault fault;
      fault.failat = k;
      fault.sticky = sticky;
      qfile::setfault(fault);
      short result = lib->begin();
      int32_t current = 0;  // the class the record buffer holds at the end
      if (result == 0) {
        changes(*lib, made[1], made[2]);
        current = lib->crbGetid();
        result = lib->end(1, 0);
      }
      reached = qfile::writecount() >= k;
      if (result != 0) ++failures;
      const std::map<int32_t, classdata>& want = result == 0 ? after : before;
      // A class the failed bracket added is not found, not even as the
      // record still in the buffer. After a crash the file may refuse the
      // find (the journal cannot be played back): never a false find.
      if (current != 0) {
        const short found = lib->crbFindid(current);
        if (!(sticky && found >= 100)) {
          EXPECT_EQ(found, want.count(current) ? 21 : 22) << current;
        }
      }
      // The library that stays open after a failed write shows what its
      // file holds; after a crash (sticky) only the reopened file counts.
      if (!sticky) {
        qfile::clearfault();
        expectholds(*lib, want);
      }
      (void)lib->close();
      qfile::clearfault();
      lib = std::make_unique<tqappfileStd>();
      ASSERT_EQ(openlib(*lib, "tx.lbs", multi), 0);
      expectholds(*lib, want);
      ASSERT_EQ(lib->close(), 0);
    }
    EXPECT_FALSE(reached);
    EXPECT_GT(failures, 3);
  }
}

// A bracket ended without writing takes its changes back, also the class it
// added that the record buffer still held.
TEST_F(StoreTransaction, ABracketEndedWithoutWritingLeavesNothing) {
  short err = 0;
  auto lib = make("none.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  lib->crbClear();
  putclass(*lib, classof(1));
  ASSERT_EQ(lib->crbInsert(0, 1), 0);
  const std::map<int32_t, classdata> before = contents(*lib);
  ASSERT_EQ(lib->begin(), 0);
  lib->crbClear();
  putclass(*lib, classof(2));
  ASSERT_EQ(lib->crbInsert(0, 1), 0);
  const int32_t added = lib->crbGetid();
  ASSERT_NE(added, 0);
  EXPECT_EQ(lib->end(0, 0), 0);
  EXPECT_EQ(lib->crbGetid(), 0);
  EXPECT_EQ(lib->crbFindid(added), 22);
  expectholds(*lib, before);
}

// A class saved inside a bracket whose write then fails is not taken for
// saved: it stays altered, and the close writes what memory holds; a class
// the bracket added leaves memory with it.
using StoreTransactionClasses = libenginefx;

TEST_F(StoreTransactionClasses, AClassSavedInAFailedBracketIsSavedAgain) {
  short err = 0;
  auto lib = make("saved.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  int32_t cls = 0;
  ASSERT_EQ(classdir(lib.get()).insert(nm("cWork"), kFmtObject, cls), 0);
  ASSERT_EQ(lib->saveall(), 0);
  storetext(lib.get(), cls, 0, 0, "$t", "Set #1 to 1");
  ASSERT_TRUE(lib->isaltered(cls));
  auto bytes = [&](tqappfileStd& from) {
    ownedhandle h;
    EXPECT_EQ(from.classbytes(cls, h.h), 0);
    return std::vector<uchar>(h.h.data(), h.h.data() + h.h.used());
  };
  const std::vector<uchar> inmemory = bytes(*lib);
  ASSERT_EQ(lib->begin(), 0);
  ASSERT_EQ(lib->save(cls, nullptr), 0);
  // A class made and saved in the same bracket goes with it.
  int32_t added = 0;
  ASSERT_EQ(classdir(lib.get()).insert(nm("cAdded"), kFmtObject, added), 0);
  storetext(lib.get(), added, 0, 0, "$t", "Set #1 to 2");
  ASSERT_EQ(lib->save(added, nullptr), 0);
  qfile::setfault(qfilefault{1, 0});
  EXPECT_NE(lib->end(1, 0), 0);
  qfile::clearfault();
  EXPECT_TRUE(lib->isaltered(cls));
  EXPECT_FALSE(lib->isaltered(added));
  EXPECT_EQ(lib->crbFindname(nm("cAdded")), 22);
  ASSERT_EQ(lib->close(), 0);
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "saved.lbs"), 0);
  EXPECT_EQ(bytes(again), inmemory);
}

INSTANTIATE_TEST_SUITE_P(Users, StoreTransactionUsers, testing::Values(uchar{0}, uchar{1}));

}  // namespace
