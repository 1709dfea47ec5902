// The unique-lock table: its keys, its blocks on disk, locking and
// unlocking, a save that fails, damaged and forged tables, and two processes
// that share it.

#include <algorithm>

#include "data/tests/open_fixture.h"

namespace {

using namespace opentest;

class Unq : public openfx {
 protected:
  void SetUp() override {
    openfx::SetUp();
    makefile("u.df1");
    first = ptrat("u.df1", kHdrUnqLocks);
  }
  // The keys the table holds on disk (element 0, the count, first).
  std::vector<int32_t> disk() const {
    std::vector<int32_t> out;
    std::vector<uchar> all = file("u.df1");
    filptr b = first;
    int32_t n = -1;
    for (int piece = 0; b.segment && piece < 100; ++piece) {
      const uchar* blk = all.data() + b.block * 512;
      for (int i = 0; i < 126; ++i) {
        if (n >= 0 && static_cast<int32_t>(out.size()) >= n + 1) return out;
        out.push_back(xlongat(blk + 4 * i));
        if (n < 0) n = out[0];
      }
      ctofptrC(1, blk + 506, b);
    }
    return out;
  }
  // Record positions; some have offsets of 256 and more (negative keys).
  static filptr rec(int32_t i) { return filptr{1, static_cast<short>(i * 37 % 512), 1000 + i}; }

  filptr first;
};

TEST_F(Unq, TheKeyPacksSegmentBlockAndOffset) {
  struct {
    filptr p;
    int32_t key;
  } cases[] = {
      {{1, 0, 0}, 1},
      {{3, 20, 70000}, static_cast<int32_t>(3u + 70000u * 16u + (20u << 23))},
      {{15, 255, 0x7FFFF}, static_cast<int32_t>(15u + (0x7FFFFu << 4) + (255u << 23))},
      {{1, 256, 0}, static_cast<int32_t>(1u + (256u << 23))},  // negative
      {{1, 511, 2}, static_cast<int32_t>(1u + (2u << 4) + (511u << 23))},
      {{17, 0, 0x80001}, static_cast<int32_t>(1u + (1u << 4))},  // only the fields' widths count
  };
  for (const auto& c : cases) EXPECT_EQ(tqunqlocks::tolong(c.p), c.key) << c.p.segment << "/" << c.p.block;
  EXPECT_LT(tqunqlocks::tolong({1, 256, 0}), 0);
}

TEST_F(Unq, ARecordIsLockedOnceAndAgainAfterItsUnlock) {
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("u.df1", db), 0);
  tqunqlocks* t = db->unqlocks();
  ASSERT_TRUE(t);
  auto tr = trans();
  EXPECT_TRUE(t->recsetsem(tr.get(), rec(1), 0));
  EXPECT_FALSE(t->loaded());  // saved and given back
  EXPECT_EQ(disk(), (std::vector<int32_t>{1, tqunqlocks::tolong(rec(1))}));
  EXPECT_FALSE(t->recsetsem(tr.get(), rec(1), 0));
  EXPECT_EQ(tr->geterr(), 0);  // locked already: not an error of the transaction
  EXPECT_FALSE(t->loaded());
  EXPECT_EQ(t->recclrsem(tr.get(), rec(1), 0), 0);
  EXPECT_EQ(disk(), (std::vector<int32_t>{0}));
  EXPECT_TRUE(t->recsetsem(tr.get(), rec(1), 0));
  // A record never locked unlocks without touching the disk.
  const std::vector<uchar> before = file("u.df1");
  EXPECT_EQ(t->recclrsem(tr.get(), rec(2), 0), 0);
  EXPECT_EQ(file("u.df1"), before);
  man->deldbase(db, 0);
}

TEST_F(Unq, KeysAreKeptInSignedOrderAndTheHundredTwentySixthExtendsTheChain) {
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("u.df1", db), 0);
  tqunqlocks* t = db->unqlocks();
  auto tr = trans();
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < 125; ++i) {
    ASSERT_TRUE(t->recsetsem(tr.get(), rec(i * 7 % 125), 1));
    keys.push_back(tqunqlocks::tolong(rec(i * 7 % 125)));
  }
  EXPECT_TRUE(t->loaded());  // kept for one save
  ASSERT_EQ(t->savelocks(tr.get()), 0);
  std::sort(keys.begin(), keys.end());
  std::vector<int32_t> want{125};
  want.insert(want.end(), keys.begin(), keys.end());
  EXPECT_EQ(disk(), want);
  EXPECT_LT(want[1], 0);  // offsets of 256 and more sort first
  EXPECT_EQ(ptrat("u.df1", first.block * 512 + 506).segment, 0);  // one block holds 126 values

  ASSERT_TRUE(t->recsetsem(tr.get(), rec(200), 0));
  const filptr second = ptrat("u.df1", first.block * 512 + 506);
  ASSERT_EQ(second.segment, 1);
  EXPECT_EQ(block("u.df1", second.block)[510], 0xFA);
  keys.push_back(tqunqlocks::tolong(rec(200)));
  std::sort(keys.begin(), keys.end());
  want = {126};
  want.insert(want.end(), keys.begin(), keys.end());
  EXPECT_EQ(disk(), want);
  EXPECT_EQ(tr->finish(1, 0, 1), 0);
  man->deldbase(db, 0);

  // Read back by the next open (as another user would read it).
  ASSERT_EQ(opendb("u.df1", db, 1), 0);
  auto tr2 = trans();
  EXPECT_EQ(disk()[0], 0);  // the only user cleared it
  EXPECT_TRUE(db->unqlocks()->recsetsem(tr2.get(), rec(3), 0));
  man->deldbase(db, 0);
}

// The chain grows past the cache; a transaction that does not commit takes
// the new link back with the block's allocation, so the table never names a
// block the free list hands out again.
TEST_F(Unq, AnExtensionOfTheChainIsUndoneWithItsTransaction) {
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("u.df1", db), 0);
  tqunqlocks* t = db->unqlocks();
  auto tr = trans();
  for (int32_t i = 0; i < 125; ++i) ASSERT_TRUE(t->recsetsem(tr.get(), rec(i), 1));
  ASSERT_EQ(t->savelocks(tr.get()), 0);
  const int32_t freebefore = xlongat(file("u.df1").data() + kHdrFreeCount);
  ASSERT_EQ(tr->start(1), 0);
  ASSERT_TRUE(t->recsetsem(tr.get(), rec(200), 0));
  ASSERT_EQ(ptrat("u.df1", first.block * 512 + 506).segment, 1);  // extended on disk
  tr->finish(0, 0, 1);  // no commit
  EXPECT_EQ(ptrat("u.df1", first.block * 512 + 506).segment, 0);
  EXPECT_EQ(xlongat(file("u.df1").data() + kHdrFreeCount), freebefore);
  man->deldbase(db, 0);
}

TEST_F(Unq, AFailedSaveIsTheCallersErrorAndKeepsTheKeys) {
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("u.df1", db), 0);
  tqunqlocks* t = db->unqlocks();
  auto tr = trans();
  for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(t->recsetsem(tr.get(), rec(i), 1));
  qfile::setfault(qfilefault{1, 0});
  EXPECT_EQ(t->savelocks(tr.get()), 1206);
  qfile::clearfault();
  EXPECT_EQ(tr->geterr(), 1206);
  tr->clearerr();
  EXPECT_TRUE(t->loaded());
  int32_t pos = 0, count = 0;
  EXPECT_EQ(t->findlock(tqunqlocks::tolong(rec(1)), pos, count), true);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(t->savelocks(tr.get()), 0);
  EXPECT_EQ(disk().size(), 4u);

  // A lock whose save fails is no lock: false, the error recorded, and the
  // record lockable once the disk takes writes again.
  qfile::setfault(qfilefault{1, 0});
  EXPECT_FALSE(t->recsetsem(tr.get(), rec(9), 0));
  qfile::clearfault();
  EXPECT_EQ(tr->geterr(), 1206);
  tr->clearerr();
  EXPECT_FALSE(t->findlock(tqunqlocks::tolong(rec(9)), pos, count));
  EXPECT_TRUE(t->recsetsem(tr.get(), rec(9), 0));
  EXPECT_EQ(disk()[0], 4);
  // An unlock whose save fails keeps the key out and writes it at the next save.
  qfile::setfault(qfilefault{1, 0});
  EXPECT_EQ(t->recclrsem(tr.get(), rec(0), 0), 1206);
  qfile::clearfault();
  tr->clearerr();
  EXPECT_EQ(t->savelocks(tr.get()), 0);
  EXPECT_EQ(disk()[0], 3);
  man->deldbase(db, 0);
}

// The only user's open clears the keys that processes which ended left in
// the table, durably; a table that holds none is left as it is, and the
// open then writes and syncs nothing.
TEST_F(Unq, TheOnlyUsersOpenClearsLeftKeysAndWritesNothingForAnEmptyTable) {
  for (int32_t left : {2, 0}) {
    SCOPED_TRACE(left);
    pokelong("u.df1", first.block * 512, left);
    pokelong("u.df1", first.block * 512 + 4, 5);
    pokelong("u.df1", first.block * 512 + 8, 9);
    const int32_t before = qfile::writecount();
    const int32_t flushes = qfile::flushcount();
    tqdbase* db = nullptr;
    ASSERT_EQ(opendb("u.df1", db), 0);
    EXPECT_EQ(qfile::writecount() - before, left ? 1 : 0);
    if (left)
      EXPECT_GE(qfile::flushcount() - flushes, 1);
    else
      EXPECT_EQ(qfile::flushcount() - flushes, 0);
    EXPECT_EQ(disk(), std::vector<int32_t>{0});
    auto tr = trans();
    EXPECT_TRUE(db->unqlocks()->recsetsem(tr.get(), rec(1), 0));
    EXPECT_EQ(disk(), (std::vector<int32_t>{1, tqunqlocks::tolong(rec(1))}));
    EXPECT_EQ(tr->finish(1, 0, 1), 0);
    man->deldbase(db, 0);
    pokelong("u.df1", first.block * 512, 0);
  }
}

TEST_F(Unq, ADamagedOrForgedTableIsAnErrorAndNothingOutsideItIsWritten) {
  struct forgery {
    const char* what;
    int32_t count;
    filptr next;        // the pointer at bytes 506-509 of the first block
    uchar nextmarker;   // the marker written into the next block (0: untouched)
  };
  const forgery cases[] = {
      {"negative count", -1, {}, 0},
      {"count beyond the chain", 500, {}, 0},
      {"count beyond the file", 0x7FFFFFF0, {}, 0},
      {"chain back to itself", 300, {1, 0, 0}, 0},  // next = the first block (filled below)
      {"chain into the header", 300, {1, 0, 0}, 0},
      {"chain beyond the file", 300, {1, 0, 4000}, 0},
      {"chain into a segment the file lacks", 300, {9, 0, 3}, 0},
      {"chain into a block of another kind", 300, {1, 0, 0}, 0x81},  // the file's last block
  };
  int i = 0;
  for (forgery c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("u.df1"));
    makefile("u.df1");  // fresh
    first = ptrat("u.df1", kHdrUnqLocks);
    if (i == 3) c.next = first;
    if (c.nextmarker) c.next = filptr{1, 0, static_cast<int32_t>(file("u.df1").size() / 512) - 1};
    ++i;
    pokelong("u.df1", first.block * 512, c.count);
    if (c.next.segment) pokeptr("u.df1", first.block * 512 + 506, c.next);
    if (c.nextmarker) poke("u.df1", c.next.block * 512 + 510, {c.nextmarker, c.nextmarker});
    // Opened by a second user, so that the open leaves the table alone.
    pipesig hold, release;
    const fs::path d = dir;
    const pid_t keeper = spawn([&] {
      proc p;
      tqdbase* db = nullptr;
      if (p.open("u.df1", qfile::getVrefFromPath(d.string()), db, 1) != 0) return false;
      hold.send();
      release.wait();
      return true;
    });
    ASSERT_EQ(hold.wait(), 1);
    pokelong("u.df1", first.block * 512, c.count);  // the keeper was the only user: forge again
    if (c.next.segment) pokeptr("u.df1", first.block * 512 + 506, c.next);
    tqdbase* db = nullptr;
    ASSERT_EQ(opendb("u.df1", db, 1), 0);
    const std::vector<uchar> header = block("u.df1", 0);
    const std::vector<uchar> other = c.nextmarker ? block("u.df1", c.next.block) : std::vector<uchar>{};
    auto tr = trans();
    EXPECT_FALSE(db->unqlocks()->recsetsem(tr.get(), rec(1), 0));
    EXPECT_EQ(tr->geterr(), 1284);
    EXPECT_FALSE(db->unqlocks()->loaded());
    tr->clearerr();
    EXPECT_EQ(db->unqlocks()->recclrsem(tr.get(), rec(1), 0), 1284);
    tr->clearerr();
    // Cleared by hand, the table works again; a save never writes into a
    // block that is not the table's.
    EXPECT_EQ(db->unqlocks()->clearall(tr.get()), 0);
    EXPECT_TRUE(db->unqlocks()->recsetsem(tr.get(), rec(1), 0));
    EXPECT_EQ(tr->finish(1, 0, 1), 0);
    man->deldbase(db, 0);
    release.send();
    EXPECT_TRUE(succeeded(keeper));
    std::vector<uchar> h = block("u.df1", 0);
    EXPECT_EQ(std::vector<uchar>(h.begin(), h.begin() + 502), std::vector<uchar>(header.begin(), header.begin() + 502));
    if (c.nextmarker) {
      EXPECT_EQ(block("u.df1", c.next.block), other);
    }
  }
}

// The answer to "stop waiting?" and the process that holds the table.
pipesig* gRelease = nullptr;

bool answerNoThenRelease(int32_t message) {
  if (message == 1283) ++answers::giveupAsked;
  if (gRelease) gRelease->send();
  gRelease = nullptr;
  return false;
}

TEST_F(Unq, AnotherProcessHoldingTheTableMakesLockingFailAndUnlockingWait) {
  pipesig fromA, toA;
  const fs::path d = dir;
  const pid_t a = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.open("u.df1", qfile::getVrefFromPath(d.string()), db, 1) != 0) return false;
    auto tr = p.trans();
    // Loaded and locked, with a key not yet saved.
    fromA.send(db->unqlocks()->recsetsem(tr.get(), rec(5), 1) ? 1 : 0);
    toA.wait();
    fromA.send(db->unqlocks()->savelocks(tr.get()));
    toA.wait();
    fromA.send(db->unqlocks()->recsetsem(tr.get(), rec(6), 1) ? 1 : 0);
    toA.wait();
    fromA.send(db->unqlocks()->savelocks(tr.get()));
    toA.wait();
    return true;
  });
  ASSERT_EQ(fromA.wait(), 1);
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("u.df1", db, 1), 0);
  tqunqlocks* t = db->unqlocks();
  auto tr = trans();
  // Locking does not wait: the table is busy.
  EXPECT_FALSE(t->recsetsem(tr.get(), rec(7), 0));
  EXPECT_EQ(tr->geterr(), 0);
  EXPECT_EQ(t->loadlocks(tr.get()), 1028);
  // Unlocking waits; every wait is cancelled, and after five seconds the
  // user is asked, whose Yes gives up.
  answers::reset();
  answers::cancelAfter = 0;
  answers::giveupYes = true;
  EXPECT_EQ(t->recclrsem(tr.get(), rec(5), 0), 1028);
  EXPECT_EQ(answers::giveupAsked, 1);
  EXPECT_GT(answers::waits, 1);  // cancelled waits within the first seconds only go on waiting
  tr->clearerr();
  // The answer No goes on waiting until the table is free.
  toA.send();  // A saves and releases
  EXPECT_EQ(fromA.wait(), 0);
  answers::reset();
  EXPECT_EQ(t->recclrsem(tr.get(), rec(5), 0), 0);  // A's lock, released by another user
  toA.send();
  ASSERT_EQ(fromA.wait(), 1);  // A holds the table again
  answers::reset();
  answers::cancelAfter = 0;
  pipesig* release = &toA;
  gRelease = release;
  answers::answer = &answerNoThenRelease;
  EXPECT_EQ(t->recclrsem(tr.get(), rec(6), 0), 0);
  EXPECT_GE(answers::giveupAsked, 1);  // asked at each cancel until the table was free
  EXPECT_EQ(fromA.wait(), 0);
  toA.send();
  EXPECT_TRUE(succeeded(a));
  EXPECT_EQ(disk(), (std::vector<int32_t>{0}));
  man->deldbase(db, 0);
}

}  // namespace
