// The block cache: replacement, read ahead, ownership by transactions,
// staleness, range reads, the order of writing and failed writes, and the
// marks kept of blocks no longer cached.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "data/tests/store_fixture.h"
#include "data/tqindex.h"

namespace {

using namespace storetest;

class BlockCache : public storefx {
 protected:
  // A data file of n blocks, all handed out, block b holding the tag b at
  // byte 0 (the header keeps its own bytes there); shared by other users
  // when multi is set.
  tqdbase* sized(const std::string& name, int32_t n, uchar multi = 0) {
    EXPECT_EQ(create(name), 0);
    pokelong(name, 80, n);
    pokelong(name, 84, n);
    pokelong(name, 32, 0);
    fs::resize_file(path(name), static_cast<uintmax_t>(n) * 512);
    for (int32_t b = 1; b < n; ++b) pokelong(name, b * 512, b);
    tqdbase* db = open(name, multi);
    tqtrans tr(man.get(), client, nullptr, nullptr);
    EXPECT_TRUE(db->readhead(&tr, 1, 0));
    man->freeblk(*db->segfile(1));  // an empty cache
    return db;
  }
  bool cached(tqdbase* db, int32_t block, short seg = 1) {
    blktype* e = nullptr;
    for (short i = 0; i < man->blockcount(); ++i)
      if (man->entry(i)->inuse && man->entry(i)->file == db->segfile(seg) && man->entry(i)->blockno == block)
        e = man->entry(i);
    return e != nullptr;
  }
  int32_t tagof(tqdbase* db, tqtrans* tr, int32_t block) {
    void* d = nullptr;
    if (!man->read(tr, db, 1, block, d, 0)) return -1;
    return xlongat(static_cast<uchar*>(d));
  }
  // Reads a block whose run (read with it, or before it) ends at last: the
  // blocks up to last are cached, the one after is not.
  void expectrun(tqdbase* db, tqtrans* tr, int32_t block, int32_t last) {
    EXPECT_EQ(tagof(db, tr, block), block);
    EXPECT_TRUE(cached(db, last)) << block;
    EXPECT_FALSE(cached(db, last + 1)) << block;
  }
  // Fills the pool with blocks 1..kCacheBlocks, each changed to the tag
  // 1000 + b and dirty; blocks 1..index are marked sound index blocks, the
  // others with record sound record blocks of a slot. False when a read
  // failed.
  bool dirtypool(tqdbase* db, tqtrans* tr, int32_t index = 0, bool record = false) {
    for (int32_t b = 1; b <= kCacheBlocks; ++b) {
      void* d = nullptr;
      if (!man->read(tr, db, 1, b, d, 0)) return false;
      ctoxlongC(1000 + b, static_cast<uchar*>(d));
      man->writeblk(d);
      if (b <= index) man->setcheckedas(d, 7);
      else if (record) man->setcheckedas(d, -3);
    }
    return true;
  }
};

TEST_F(BlockCache, ThePoolHasItsBlocksInBudgetAndTakesThemInArrayOrder) {
  EXPECT_EQ(man->blockcount(), kCacheBlocks);
  EXPECT_LE(sizeof(blktype) * kCacheBlocks, static_cast<std::size_t>(kCacheBudget));
  // Every entry starts empty, its bytes zero, on a cache line of its own,
  // and none is in the use list until it is first taken.
  EXPECT_EQ(man->takencount(), 0);
  EXPECT_EQ(man->mostrecent(), nullptr);
  const uchar zeros[kBlockSize] = {};
  for (short i = 0; i < man->blockcount(); ++i) {
    const blktype* e = man->entry(i);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(e) % alignof(blktype), 0u) << i;
    EXPECT_FALSE(e->inuse || e->dirty || e->holds || e->file || e->checked) << i;
    EXPECT_EQ(std::memcmp(e->data, zeros, kBlockSize), 0) << i;
  }
  // Blocks read take the entries in array order, each the most recent.
  tqdbase* db = sized("order.df1", 40);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  for (int32_t b = 30; b >= 20; b -= 2) {
    void* d = nullptr;
    ASSERT_TRUE(man->read(&tr, db, 1, b, d, 0));
    EXPECT_EQ(man->mostrecent()->blockno, b);
  }
  const short taken = man->takencount();
  ASSERT_GE(taken, 6);
  for (short i = 0; i < taken; ++i) EXPECT_TRUE(man->entry(i)->inuse) << i;
  EXPECT_FALSE(man->entry(taken)->inuse);
  EXPECT_EQ(man->leastrecent(), man->entry(0));
}

TEST_F(BlockCache, ReadAheadStopsAtTheSegmentsEndAndAtACachedBlock) {
  tqdbase* db = sized("ra.df1", 10);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  // A read out of order reads its block alone; the read of the next block
  // reads ahead, up to the segment's end.
  EXPECT_EQ(tagof(db, &tr, 7), 7);
  EXPECT_FALSE(cached(db, 8));
  EXPECT_EQ(tagof(db, &tr, 8), 8);
  EXPECT_TRUE(cached(db, 9));
  EXPECT_FALSE(cached(db, 10));  // beyond the segment
  // A run stops before a block that is cached.
  EXPECT_EQ(tagof(db, &tr, 4), 4);
  EXPECT_FALSE(cached(db, 5));
  EXPECT_EQ(tagof(db, &tr, 1), 1);
  EXPECT_FALSE(cached(db, 2));
  EXPECT_EQ(tagof(db, &tr, 2), 2);
  EXPECT_TRUE(cached(db, 3));
  EXPECT_FALSE(cached(db, 5));
  EXPECT_FALSE(cached(db, 6));
  EXPECT_FALSE(cached(db, 0));
  for (int32_t b = 1; b <= 9; ++b) {
    if (cached(db, b)) {
      EXPECT_EQ(tagof(db, &tr, b), b);
    }
  }
  man->deldbase(db, 0);
}

TEST_F(BlockCache, WithEveryEntryDirtyTheNextReadWritesThemAllAndTakesTheLeastRecent) {
  // One block more than the pool holds, and one that was never read.
  const int32_t fresh = kCacheBlocks + 62;
  tqdbase* db = sized("full.df1", kCacheBlocks + 112);
  auto tr = trans();
  for (int32_t b = 1; b <= kCacheBlocks; ++b) {
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, b, d, 0));
    ctoxlongC(1000 + b, static_cast<uchar*>(d));
    man->writeblk(d);
  }
  for (short i = 0; i < man->blockcount(); ++i) ASSERT_TRUE(man->entry(i)->dirty);
  blktype* lru = man->leastrecent();
  const int32_t lrublock = lru->blockno;
  void* d = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, fresh, d, 0));
  EXPECT_EQ(man->entryof(d), lru);
  EXPECT_EQ(xlongat(static_cast<uchar*>(d)), fresh);
  EXPECT_NE(lrublock, fresh);
  const std::vector<uchar> all = file("full.df1");
  ASSERT_GE(all.size(), static_cast<std::size_t>(kCacheBlocks + 1) * 512);
  for (int32_t b = 1; b <= kCacheBlocks; ++b) EXPECT_EQ(xlongat(all.data() + b * 512), 1000 + b);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, UnderTheDataLockAFullPoolWritesItsDirtyBlocksAndTheTransactionStaysWhole) {
  // The journal keeps the originals of a locked file's blocks until the
  // commit, so a full pool may write its dirty blocks before then: it
  // writes them all (one sync of the journal for all their originals); the
  // file then ends as the whole transaction or none of it.
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "thrown away");
    const int32_t fresh = kCacheBlocks + 62;
    tqdbase* db = sized("locked.df1", kCacheBlocks + 112);
    auto tr = trans();
    ASSERT_TRUE(db->datalock(tr.get(), 1));
    ASSERT_TRUE(dirtypool(db, tr.get()));
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, fresh, d, 0));
    EXPECT_EQ(xlongat(static_cast<uchar*>(d)), fresh);
    const std::vector<uchar> mid = file("locked.df1");
    for (int32_t b = 1; b <= kCacheBlocks; ++b) ASSERT_EQ(xlongat(mid.data() + b * 512), 1000 + b) << b;
    EXPECT_EQ(tr->finish(commit ? 1 : 0, 0, 1), 0);
    const std::vector<uchar> all = file("locked.df1");
    for (int32_t b = 1; b <= kCacheBlocks; ++b)
      ASSERT_EQ(xlongat(all.data() + b * 512), commit ? 1000 + b : b) << b;
    man->deldbase(db, 0);
    std::error_code ec;
    fs::remove(path("locked.df1"), ec);
  }
}

TEST_F(BlockCache, UnderTheDataLockAFullPoolWritesAloneTheBlocksWhoseOriginalsAreKept) {
  // After a first write-out the journal holds the originals of the blocks
  // it wrote. When the pool is full again, and enough of its dirty blocks
  // are such blocks (changed again since), only they go out: the journal
  // takes nothing (it is not written, so not synced); with too few of them
  // every dirty block goes. Either way the transaction ends whole.
  struct wcase {
    int32_t again;  // blocks 1..again changed again after the first write-out
    bool alone;     // whether only those go out
  };
  for (const wcase c : {wcase{kWriteOutBlocks, true}, wcase{kWriteOutBlocks / 4, false}}) {
    for (const bool commit : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.again << " changed again" << (commit ? ", committed" : ""));
      const int32_t n = kCacheBlocks;
      tqdbase* db = sized("kept.df1", 3 * n + 200);
      auto tr = trans();
      ASSERT_TRUE(db->datalock(tr.get(), 1));
      ASSERT_TRUE(dirtypool(db, tr.get()));
      void* d = nullptr;
      ASSERT_TRUE(man->read(tr.get(), db, 1, n + 1, d, 0));  // the first write-out: every block
      const auto journalsize = [&] { return fs::file_size(path("kept.df1-journal")); };
      const auto kept = journalsize();
      // Blocks 1..again changed again; then blocks the journal lacks (every
      // other one, so that nothing is read ahead) until the pool has no
      // clean entry left: the last one's read makes the second write-out.
      for (int32_t b = 1; b <= c.again; ++b) {
        ASSERT_TRUE(man->read(tr.get(), db, 1, b, d, 0));
        ctoxlongC(2000 + b, static_cast<uchar*>(d));
        man->writeblk(d);
      }
      std::vector<int32_t> fresh;
      for (int32_t k = 0; k <= n - c.again; ++k) fresh.push_back(n + 2 + 2 * k);
      for (const int32_t b : fresh) {
        ASSERT_TRUE(man->read(tr.get(), db, 1, b, d, 0));
        ctoxlongC(1000 + b, static_cast<uchar*>(d));
        man->writeblk(d);
      }
      const std::vector<uchar> mid = file("kept.df1");
      for (int32_t k = 1; k <= c.again; ++k) ASSERT_EQ(xlongat(mid.data() + k * 512), 2000 + k) << k;
      for (std::size_t i = 0; i + 1 < fresh.size(); ++i)
        ASSERT_EQ(xlongat(mid.data() + fresh[i] * 512), c.alone ? fresh[i] : 1000 + fresh[i]) << fresh[i];
      if (c.alone) {
        EXPECT_EQ(journalsize(), kept);
      } else {
        EXPECT_GT(journalsize(), kept);
      }
      EXPECT_EQ(tr->finish(commit ? 1 : 0, 0, 1), 0);
      const std::vector<uchar> all = file("kept.df1");
      for (int32_t k = 1; k <= c.again; ++k) ASSERT_EQ(xlongat(all.data() + k * 512), commit ? 2000 + k : k) << k;
      for (int32_t k = c.again + 1; k <= n; ++k) ASSERT_EQ(xlongat(all.data() + k * 512), commit ? 1000 + k : k) << k;
      for (const int32_t k : fresh) ASSERT_EQ(xlongat(all.data() + k * 512), commit ? 1000 + k : k) << k;
      man->deldbase(db, 0);
      std::error_code ec;
      fs::remove(path("kept.df1"), ec);
    }
  }
}

TEST_F(BlockCache, AHeldOrHeaderBlockIsNeverTakenAndHoldsNeverGoBelowZero) {
  tqdbase* db = sized("hold.df1", 200);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  void* kept = nullptr;
  ASSERT_TRUE(man->read(&tr, db, 1, 1, kept, 0));
  man->holdblk(kept);
  for (int32_t b = 10; b < 190; ++b) ASSERT_EQ(tagof(db, &tr, b), b);
  EXPECT_TRUE(cached(db, 1));
  man->relblk(kept);
  man->relblk(kept);
  EXPECT_EQ(man->entryof(kept)->holds, 0);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, AStartedTransactionOwnsWhatItReads) {
  tqdbase* db = sized("own.df1", 10);
  auto a = trans();
  auto b = trans();
  tqtrans plain(man.get(), client, nullptr, nullptr);
  void* d = nullptr;
  // Block 2 read in order, so that blocks are read ahead of it.
  ASSERT_TRUE(man->read(&plain, db, 1, 1, d, 0));
  ASSERT_TRUE(man->read(a.get(), db, 1, 2, d, 0));
  EXPECT_EQ(man->entryof(d)->owner, a.get());
  EXPECT_FALSE(man->read(b.get(), db, 1, 2, d, 0));
  EXPECT_EQ(b->geterr(), kErrBlockOwned);
  EXPECT_FALSE(man->read(b.get(), db, 1, 2, 0, 16, d, 0));
  EXPECT_TRUE(man->read(&plain, db, 1, 2, d, 0));
  // The blocks read ahead with it belong to nobody.
  ASSERT_TRUE(cached(db, 3));
  b->clearerr();
  EXPECT_TRUE(man->read(b.get(), db, 1, 3, d, 0));
  a->finish(0, 0, 0);
  EXPECT_TRUE(man->read(b.get(), db, 1, 2, d, 0));
  EXPECT_EQ(man->entryof(d)->owner, b.get());
  b->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, StaleBlocksAreReadAgainButATransactionKeepsWhatItChanged) {
  ASSERT_EQ(create("stale.df1"), 0);
  for (int32_t b = 1; b < 10; ++b) pokelong("stale.df1", b * 512, b);
  tqdbase* db = open("stale.df1", 1);
  auto tr = trans();
  EXPECT_EQ(tagof(db, tr.get(), 2), 2);
  EXPECT_EQ(tagof(db, tr.get(), 3), 3);
  void* d = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, 2, d, 0));
  ctoxlongC(77, static_cast<uchar*>(d));
  man->writeblk(d);
  // Another user wrote both blocks and raised the count.
  pokelong("stale.df1", 2 * 512, 20);
  pokelong("stale.df1", 3 * 512, 30);
  pokelong("stale.df1", kHdrWriteCount, 5);
  EXPECT_TRUE(db->invalblks());
  EXPECT_FALSE(db->invalblks());
  EXPECT_EQ(tagof(db, tr.get(), 2), 77);
  EXPECT_EQ(tagof(db, tr.get(), 3), 30);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// A started transaction's change that a write-out making room failed to
// write stays in the cache with its failure, also once the transaction's
// error was cleared (as work that meets an error it expects clears it): a
// read of the block answers the failure instead of the disk's bytes, and
// the commit writes nothing. The transaction's end throws it away.
TEST_F(BlockCache, AChangeAWriteOutFailedToWriteIsNeitherReadOverNorCommitted) {
  tqdbase* db = sized("kept.df1", 10);
  auto tr = trans();
  ASSERT_EQ(tr->start(1), 0);
  void* d = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
  ctoxlongC(444, static_cast<uchar*>(d));
  man->writeblk(d);
  ASSERT_TRUE(man->read(tr.get(), db, 1, 5, d, 0));
  ctoxlongC(555, static_cast<uchar*>(d));
  man->writeblk(d);
  qfile::setfault({1, 0, -1, kErrDiskFull});
  EXPECT_FALSE(man->twriteblk(nullptr));
  qfile::clearfault();
  EXPECT_EQ(tr->geterr(), kErrDiskFull);
  tr->clearerr();
  EXPECT_EQ(tagof(db, tr.get(), 4), -1);
  EXPECT_EQ(tr->geterr(), kErrDiskFull);
  tr->clearerr();
  EXPECT_FALSE(man->twriteblk(tr.get()));
  EXPECT_EQ(tr->geterr(), kErrDiskFull);
  EXPECT_EQ(xlongat(block("kept.df1", 4).data()), 4);
  EXPECT_EQ(xlongat(block("kept.df1", 5).data()), 5);
  man->finishblk(tr.get(), 0);
  tr->clearerr();
  EXPECT_EQ(tagof(db, tr.get(), 4), 4);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, ABlockWhoseWriteFailedIsThrownAwayWhenTheTransactionEnds) {
  tqdbase* db = sized("fail.df1", 10);
  auto tr = trans();
  void* d = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
  ctoxlongC(444, static_cast<uchar*>(d));
  man->writeblk(d);
  qfile::setfault({1, 0, -1, kErrDiskFull});
  EXPECT_FALSE(man->twriteblk(tr.get()));
  EXPECT_EQ(tr->geterr(), kErrDiskFull);
  EXPECT_TRUE(man->entryof(d)->dirty);
  // It is not written again by a later write-out either.
  qfile::clearfault();
  EXPECT_TRUE(man->twriteblk(nullptr));
  EXPECT_EQ(xlongat(block("fail.df1", 4).data()), 4);
  man->finishblk(tr.get(), 0);
  EXPECT_FALSE(cached(db, 4));
  tr->clearerr();
  EXPECT_EQ(tagof(db, tr.get(), 4), 4);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// A change made outside any started transaction that a write-out failed to
// write belongs to no transaction: one started later that reads the block
// (whole, or a part of it) reads the disk's bytes, as before the change,
// and commits what it does.
TEST_F(BlockCache, AFailedChangeOfNoTransactionIsNotTheNextTransactions) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole" : "a part");
    const std::string name = whole ? "loose.df1" : "loosepart.df1";
    tqdbase* db = sized(name, 10);
    void* d = nullptr;
    ASSERT_TRUE(man->read(nullptr, db, 1, 4, d, 0));
    ctoxlongC(444, static_cast<uchar*>(d));
    man->writeblk(d);
    qfile::setfault({1, 0, -1, kErrDiskFull});
    EXPECT_FALSE(man->twriteblk(nullptr));
    qfile::clearfault();
    auto tr = trans();
    ASSERT_EQ(tr->start(1), 0);
    if (whole) {
      EXPECT_EQ(tagof(db, tr.get(), 4), 4);
    } else {
      void* part = nullptr;
      ASSERT_TRUE(man->read(tr.get(), db, 1, 4, 0, 4, part, 0));
      EXPECT_EQ(xlongat(static_cast<uchar*>(part)), 4);
    }
    EXPECT_EQ(tr->geterr(), 0);
    ASSERT_TRUE(man->read(tr.get(), db, 1, 5, d, 0));
    ctoxlongC(555, static_cast<uchar*>(d));
    man->writeblk(d);
    EXPECT_TRUE(man->twriteblk(tr.get()));
    EXPECT_EQ(xlongat(block(name, 5).data()), 555);
    man->finishblk(tr.get(), 0);
    tr->finish(0, 0, 0);
    man->deldbase(db, 0);
  }
}

// The change count tells a reader that kept what it read whether every
// cached block still holds what it held: a block marked changed, or a
// changed block dropped, marked clean or read again unwritten, raises it;
// reads and a block written out leave it.
TEST_F(BlockCache, TheChangeCountRisesWheneverACachedBlockMayHoldOtherBytes) {
  tqdbase* db = sized("count.df1", 10);
  auto tr = trans();
  auto change = [&](int32_t block) {
    void* d = nullptr;
    EXPECT_TRUE(man->read(tr.get(), db, 1, block, d, 0));
    if (d) ctoxlongC(500 + block, static_cast<uchar*>(d));
    if (d) man->writeblk(d);
    return d;
  };
  const struct {
    const char* what;
    bool rises;
    std::function<void()> run;
  } steps[] = {
      {"a read", false, [&] { EXPECT_EQ(tagof(db, tr.get(), 2), 2); }},
      {"the same read again", false, [&] { EXPECT_EQ(tagof(db, tr.get(), 2), 2); }},
      {"a block changed", true, [&] { change(3); }},
      {"the change written out", false, [&] { EXPECT_TRUE(man->twriteblk(nullptr)); }},
      {"a changed block marked clean", true, [&] { man->nowriteblk(change(4)); }},
      {"a changed block thrown away with its transaction", true,
       [&] {
         ASSERT_EQ(tr->start(1), 0);
         change(5);
         const uint32_t changed = man->changes();
         tr->seterr(kErrDiskFull, 1);
         tr->finish(1, 0, 0);
         EXPECT_NE(man->changes(), changed);
         EXPECT_EQ(tagof(db, tr.get(), 5), 5);
       }},
      {"a changed block whose write failed, read again", true,
       [&] {
         change(6);
         qfile::setfault({1, 0, -1, kErrDiskFull});
         EXPECT_FALSE(man->twriteblk(nullptr));
         qfile::clearfault();
         const uint32_t failed = man->changes();
         EXPECT_EQ(tagof(db, tr.get(), 6), 6);
         EXPECT_NE(man->changes(), failed);
       }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const uint32_t before = man->changes();
    s.run();
    EXPECT_EQ(man->changes() != before, s.rises);
  }
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// A block kept by a reader is held as a read would find it while its entry
// holds that block of that file, current, whole and readable: an event that
// makes a read give another entry, or read the block anew for another
// user's write, says no; reads and changes of other blocks, a read of the
// block again into its entry and another index's mark do not (the reader
// checks the bytes and their mark as a read's).
TEST_F(BlockCache, AKeptBlockIsHeldAsAReadWouldFindItUntilItsEntryChanges) {
  tqdbase* db = sized("kept.df1", kCacheBlocks + 20, 1);
  auto tr = trans();
  const struct {
    const char* what;
    bool held;
    std::function<void(void*)> run;
  } events[] = {
      {"another block read", true, [&](void*) { EXPECT_EQ(tagof(db, tr.get(), 9), 9); }},
      {"dropped", false, [&](void*) { man->freeblk(*db->segfile(1)); }},
      {"its entry taken for other blocks", false,
       [&](void*) {
         for (int32_t b = kCacheBlocks + 19; b > 5; --b) EXPECT_EQ(tagof(db, tr.get(), b), b);
       }},
      {"read again from the file", true,
       [&](void*) {
         void* again = nullptr;
         EXPECT_TRUE(man->read(tr.get(), db, 1, 4, again, 1));
       }},
      {"another block changed", true,
       [&](void*) {
         void* other = nullptr;
         ASSERT_TRUE(man->read(tr.get(), db, 1, 3, other, 0));
         man->writeblk(other);
         EXPECT_TRUE(man->twriteblk(nullptr));
       }},
      {"checked for another index", true, [&](void* d) { man->setcheckedas(d, 8); }},
      {"another user's write", false,
       [&](void*) {
         pokelong("kept.df1", kHdrWriteCount, static_cast<int32_t>(db->writecount() + 1));
         EXPECT_TRUE(db->invalblks());
       }},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(e.what);
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
    const qfile* file = db->segfile(1);
    EXPECT_TRUE(man->holdsblock(d, file, 4, db, db->generation(), nullptr));
    EXPECT_FALSE(man->holdsblock(d, file, 5, db, db->generation(), nullptr)) << "another block";
    e.run(d);
    EXPECT_EQ(man->holdsblock(d, file, 4, db, db->generation(), nullptr), e.held);
  }
  man->deldbase(db, 0);
}

// Within a started transaction a kept block is held as a read would find
// it only when that transaction took it: a block another one took (its read would refuse),
// or nobody took (its read would take it), is read again.
TEST_F(BlockCache, AKeptBlockIsHeldWithinATransactionOnlyWhenItTookIt) {
  tqdbase* db = sized("taker.df1", 10);
  auto a = trans();
  auto b = trans();
  tqtrans plain(man.get(), client, nullptr, nullptr);
  const qfile* file = db->segfile(1);
  void* byplain = nullptr;
  void* bya = nullptr;
  ASSERT_TRUE(man->read(&plain, db, 1, 7, byplain, 0));
  ASSERT_TRUE(man->read(a.get(), db, 1, 4, bya, 0));
  const struct {
    const char* what;
    void* data;
    int32_t block;
    const tqtrans* taker;
    bool held;
  } cases[] = {
      {"taken by this transaction", bya, 4, a.get(), true},
      {"taken by another", bya, 4, b.get(), false},
      {"taken, asked outside a transaction", bya, 4, nullptr, true},
      {"taken by none", byplain, 7, a.get(), false},
      {"taken by none, asked outside a transaction", byplain, 7, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(man->holdsblock(c.data, file, c.block, db, db->generation(), c.taker), c.held);
  }
  a->finish(0, 0, 0);
  b->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// A block whose entry is taken for another keeps its index mark beside the
// sum of its bytes: read back into a new entry it carries the mark only
// when its bytes are the same and no index was made or dropped since (a
// block that carries no mark is checked again, as every block read was).
TEST_F(BlockCache, ABlockReadBackCarriesItsMarkOnlyWithTheSameBytes) {
  tqdbase* db = sized("marks.df1", kCacheBlocks + 40, 0);
  auto tr = trans();
  const qfile* file = db->segfile(1);
  const auto evict = [&] {
    for (int32_t b = kCacheBlocks + 39; b > 20; --b) ASSERT_EQ(tagof(db, tr.get(), b), b);
    ASSERT_FALSE(cached(db, 4));
  };
  const struct {
    const char* what;
    bool carried;
    std::function<void()> between;  // while the block is not cached
  } cases[] = {
      {"the same bytes", true, [] {}},
      {"a byte of the file changed", false, [&] { poke("marks.df1", 4 * 512 + 300, {0x5A}); }},
      {"a byte of its first sixteen changed", false, [&] { poke("marks.df1", 4 * 512 + 13, {0x5A}); }},
      {"two words of the block exchanged", false,
       [&] {
         std::vector<uchar> b = block("marks.df1", 4);
         std::swap_ranges(b.begin() + 8, b.begin() + 16, b.begin() + 16);
         poke("marks.df1", 4 * 512, b);
       }},
      {"an index made and dropped", false,
       [] {
         uchar ok = 0;
         tqindex made(nullptr, nullptr, 7, filptr{}, ok);
       }},
      {"the file's blocks dropped", false, [&] { man->freeblk(*db->segfile(1)); }},
      {"the sort order set", false, [&] { ASSERT_EQ(db->setSortOrder(tr.get()), 0); }},
      // (Last: the header is put back after the loop.)
      {"the header read again with the other pointer form", false,
       [&] {
         void* h = nullptr;
         ASSERT_TRUE(man->read(tr.get(), db, 1, 0, h, 0));
         static_cast<uchar*>(h)[kHdrPtrForm] ^= 1;
         ASSERT_TRUE(db->readhead(tr.get(), 1, 0));
       }},
  };
  // Block 10 is the file's sort-order block (for the case above).
  pokeptr("marks.df1", kHdrSortOrder, filptr{1, 0, 10});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Bytes of their own for the block, as a tag at byte 0 and text past it.
    std::vector<uchar> bytes(512, 0);
    ctoxlongC(4, bytes.data());
    for (int i = 8; i < 500; ++i) bytes[static_cast<size_t>(i)] = static_cast<uchar>(i * 7);
    poke("marks.df1", 4 * 512, bytes);
    man->freeblk(*db->segfile(1));
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
    EXPECT_FALSE(man->checkedas(d, 7)) << "a block read first is not marked";
    man->setcheckedas(d, 7);
    evict();
    const blkmark* kept = man->keptmark(file, 4);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->mark, 7);
    EXPECT_EQ(kept->sum, tqdmanager::blocksum(bytes.data()));
    c.between();
    ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
    EXPECT_EQ(man->checkedas(d, 7), c.carried);
    // Carried again after it leaves once more unchanged (its sum is the one
    // it came with), and not after a change was marked.
    if (c.carried) {
      evict();
      ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
      EXPECT_TRUE(man->checkedas(d, 7));
      static_cast<uchar*>(d)[200] ^= 1;
      man->writeblk(d);
      ASSERT_TRUE(man->twriteblk(nullptr));
      evict();
      ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
      EXPECT_TRUE(man->checkedas(d, 7)) << "the bytes written, summed as they left";
    }
  }
  {
    void* h = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, 0, h, 0));
    static_cast<uchar*>(h)[kHdrPtrForm] = block("marks.df1", 0)[kHdrPtrForm];
    ASSERT_TRUE(db->readhead(tr.get(), 1, 0));
  }
  // A block read ahead with another gets its mark too; a block of a
  // slot's mark keeps none.
  poke("marks.df1", 4 * 512 + 300, {0x11});
  man->freeblk(*db->segfile(1));
  void* d = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
  man->setcheckedas(d, 7);
  ASSERT_TRUE(man->read(tr.get(), db, 1, 5, d, 0));
  man->setcheckedas(d, -3);
  evict();
  EXPECT_EQ(man->keptmark(file, 5), nullptr);
  ASSERT_TRUE(man->read(tr.get(), db, 1, 2, d, 0));
  ASSERT_TRUE(man->read(tr.get(), db, 1, 3, d, 0));  // reads 3 to 6 in one run
  ASSERT_TRUE(cached(db, 4));
  ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
  EXPECT_TRUE(man->checkedas(d, 7));
  ASSERT_TRUE(man->read(tr.get(), db, 1, 5, d, 0));
  EXPECT_FALSE(man->checkedas(d, -3));
  man->deldbase(db, 0);
}

// The sum a kept mark carries differs for any one bit changed and for
// bytes moved within the block, and is the same wherever the bytes lie.
TEST(BlockSum, AnyBitChangedOrBytesMovedGiveAnotherSum) {
  std::vector<uchar> b(512);
  uint32_t x = 12345;
  for (auto& c : b) {
    x = x * 1103515245u + 12345u;
    c = static_cast<uchar>(x >> 16);
  }
  const uint64_t sum = tqdmanager::blocksum(b.data());
  std::vector<uchar> copy(520);
  std::copy(b.begin(), b.end(), copy.begin() + 3);
  EXPECT_EQ(tqdmanager::blocksum(copy.data() + 3), sum);
  for (int bit = 0; bit < 512 * 8; ++bit) {
    b[static_cast<size_t>(bit / 8)] ^= static_cast<uchar>(1 << (bit % 8));
    EXPECT_NE(tqdmanager::blocksum(b.data()), sum) << bit;
    b[static_cast<size_t>(bit / 8)] ^= static_cast<uchar>(1 << (bit % 8));
  }
  // Index entries of 13 bytes exchanged, and the halves of each word.
  for (int k = 0; k + 26 <= 500; k += 13) {
    std::vector<uchar> m = b;
    std::swap_ranges(m.begin() + 6 + k, m.begin() + 19 + k, m.begin() + 19 + k);
    EXPECT_NE(tqdmanager::blocksum(m.data()), sum) << k;
  }
  for (int w = 0; w < 64; ++w) {
    std::vector<uchar> m = b;
    std::swap_ranges(m.begin() + w * 8, m.begin() + w * 8 + 4, m.begin() + w * 8 + 4);
    EXPECT_NE(tqdmanager::blocksum(m.data()), sum) << w;
  }
  // A block of zeros and one of a single byte set somewhere.
  std::vector<uchar> zeros(512, 0);
  const uint64_t zero = tqdmanager::blocksum(zeros.data());
  for (int i = 0; i < 512; ++i) {
    zeros[static_cast<size_t>(i)] = 1;
    EXPECT_NE(tqdmanager::blocksum(zeros.data()), zero) << i;
    zeros[static_cast<size_t>(i)] = 0;
  }
}

// The sum's keys come from a seed drawn per process: a process's sum is
// that of its seed, another seed gives other sums, and the vector path and
// the plain one give the same sum for every seed.
TEST(BlockSum, TheKeysFollowTheProcesssSeedAndBothPathsAgree) {
  std::vector<std::vector<uchar>> blocks;
  blocks.emplace_back(512, 0);
  blocks.emplace_back(512, 0xFF);
  std::vector<uchar> b(512);
  uint32_t x = 777;
  for (auto& c : b) {
    x = x * 1103515245u + 12345u;
    c = static_cast<uchar>(x >> 16);
  }
  blocks.push_back(b);
  for (int i = 0; i < 512; ++i) b[static_cast<size_t>(i)] = static_cast<uchar>(i % 13 == 0 ? 0x80 : i);
  blocks.push_back(b);
  const uint64_t seeds[] = {0, 1, 2, 0x8000000000000000ull, ~uint64_t{0}, tqdmanager::sumseed()};
  for (const auto& block : blocks) {
    EXPECT_EQ(tqdmanager::blocksum(block.data()), tqdmanager::blocksumseeded(block.data(), tqdmanager::sumseed(), true));
    for (const uint64_t seed : seeds) {
      SCOPED_TRACE(seed);
      EXPECT_EQ(tqdmanager::blocksumseeded(block.data(), seed, true),
                tqdmanager::blocksumseeded(block.data(), seed, false));
    }
    EXPECT_NE(tqdmanager::blocksumseeded(block.data(), 1, false), tqdmanager::blocksumseeded(block.data(), 2, false));
  }
}

// A write-out's keys (block number high, place in its list low) come out
// as a comparison sort puts them: block numbers that need one, two or three
// digits of the sort, the highest there are, repeated ones, lists already
// in order or the other way round, one key and none.
TEST(WriteOutOrder, TheKeysOfAWriteOutComeOutAsAComparisonSortPutsThem) {
  struct keycase {
    const char* what;
    std::vector<uint32_t> blocks;
  };
  std::vector<keycase> cases = {
      {"none", {}},
      {"one", {77}},
      {"all block 0", {0, 0, 0}},
      {"in order", {1, 2, 3, 5, 8, 13}},
      {"the other way round", {4000, 3000, 2047, 2048, 1, 0}},
      {"repeated", {9, 3, 9, 3, 0x7FFFFFFF, 9}},
      {"the highest numbers", {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0, 0x7FFFFFFE}},
  };
  uint32_t x = 4242;
  for (const uint32_t reach : {uint32_t{1} << 11, uint32_t{1} << 22, ~uint32_t{0}}) {
    keycase c{"scattered", {}};
    for (int i = 0; i < 3000; ++i) {
      x = x * 1103515245u + 12345u;
      c.blocks.push_back((x >> 3 ^ x << 7) % reach);
    }
    cases.push_back(c);
  }
  for (const keycase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ", " << c.blocks.size() << " keys");
    std::vector<uint64_t> keys;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) keys.push_back(uint64_t{c.blocks[i]} << 32 | i);
    std::vector<uint64_t> want = keys;
    std::sort(want.begin(), want.end());
    tqdmanager::sortblockkeys(keys);
    EXPECT_EQ(keys, want);
  }
}

// Whether another user wrote is asked without acting on it: the cached
// blocks stay current until the cache is made stale.
TEST_F(BlockCache, AskingWhetherAnotherUserWroteChangesNothing) {
  ASSERT_EQ(create("asked.df1"), 0);
  tqdbase* db = open("asked.df1", 1);
  const int32_t generation = db->generation();
  uint32_t count = 0;
  EXPECT_FALSE(db->otherswrote(count));
  pokelong("asked.df1", kHdrWriteCount, static_cast<int32_t>(db->writecount() + 3));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(db->otherswrote(count));
    EXPECT_EQ(count, db->writecount() + 3);
    EXPECT_EQ(db->generation(), generation);
  }
  EXPECT_TRUE(db->invalblks());
  EXPECT_NE(db->generation(), generation);
  EXPECT_FALSE(db->otherswrote(count));
  man->deldbase(db, 0);
}

TEST_F(BlockCache, TheHeaderIsWrittenFirstAndThenTheNewestBlocks) {
  ASSERT_EQ(create("order.df1"), 0);
  tqdbase* db = open("order.df1");
  auto tr = trans();
  filptr p[4];
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p[i], i));
  // After the journal's write, the second block write is the last thing
  // that reaches the disk.
  qfile::setfault({4, 1, -1, kErrDiskFull});
  EXPECT_FALSE(man->twriteblk(tr.get()));
  qfile::clearfault();
  EXPECT_EQ(xlongat(block("order.df1", 0).data() + 84), 4);  // the header
  EXPECT_EQ(block("order.df1", 3)[510], kMarkRecord);         // the newest block
  EXPECT_EQ(block("order.df1", 2)[510], 0);
  EXPECT_EQ(block("order.df1", 1)[510], 0);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// An ordered write-out puts on the disk every changed block of the
// transaction that its journal does not hold back for the commit: those of
// a data file whose lock it does not hold, however they came to be dirty,
// and those of its own file once it gives the lock up. A call with nothing
// to write writes nothing.
TEST_F(BlockCache, AnOrderedWriteOutWritesEveryBlockTheJournalDoesNotHoldBack) {
  tqdbase* held = sized("held.df1", 10);
  tqdbase* other = sized("other.df1", 10);
  auto tr = trans();
  ASSERT_TRUE(held->datalock(tr.get(), 1));
  tqtrans plain(man.get(), client, nullptr, nullptr);
  // Changes block b of db through t to tag.
  auto change = [&](tqdbase* db, tqtrans* t, int32_t b, int32_t tag) {
    void* d = nullptr;
    if (!man->read(t, db, 1, b, d, 0)) return false;
    ctoxlongC(tag, static_cast<uchar*>(d));
    man->writeblk(d);
    return true;
  };
  void* d = nullptr;
  struct step {
    const char* what;
    std::function<bool()> act;
    int32_t held3, other4, other5;  // the tags on the disk after the ordered write-out
  };
  const step steps[] = {
      {"a block of each file changed", [&] { return change(held, tr.get(), 3, 103) && change(other, tr.get(), 4, 104); },
       3, 104, 5},
      {"nothing changed since", [] { return true; }, 3, 104, 5},
      {"a written block changed again", [&] { return change(other, tr.get(), 4, 204); }, 3, 204, 5},
      {"a block changed outside the transaction, then read by it",
       [&] { return change(other, &plain, 5, 105) && man->read(tr.get(), other, 1, 5, d, 0); }, 3, 204, 105},
      {"the held file's block changed again", [&] { return change(held, tr.get(), 3, 303); }, 3, 204, 105},
      {"the data lock given up", [&] { return held->dataunlock(tr.get(), 0), true; }, 303, 204, 105},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(s.act());
    EXPECT_TRUE(man->twriteblk(tr.get(), 1));
    EXPECT_EQ(xlongat(block("held.df1", 3).data()), s.held3);
    EXPECT_EQ(xlongat(block("other.df1", 4).data()), s.other4);
    EXPECT_EQ(xlongat(block("other.df1", 5).data()), s.other5);
  }
  EXPECT_EQ(tr->finish(1, 0, 1), 0);
  man->deldbase(held, 0);
  man->deldbase(other, 0);
}

TEST_F(BlockCache, AFailedWriteEndsTheWriteOutEvenWhenTheNextWritesWouldSucceed) {
  // The newest block fails once (a disk that is full for a moment): the
  // older blocks are not written after it, so the disk never holds an older
  // change without the newer one written before it.
  ASSERT_EQ(create("gap.df1"), 0);
  tqdbase* db = open("gap.df1");
  auto tr = trans();
  filptr p[4];
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p[i], i));
  qfile::setfault({2, 0, -1, kErrDiskFull});
  EXPECT_FALSE(man->twriteblk(tr.get()));
  EXPECT_EQ(qfile::writecount(), 2);  // the header, then the failed one
  qfile::clearfault();
  for (int b = 1; b <= 3; ++b) EXPECT_EQ(block("gap.df1", b)[510], 0) << b;
  EXPECT_EQ(tr->finish(1, 0, 0), kErrDiskFull);
  // Nothing of the transaction is left in the cache to reach the disk later.
  EXPECT_TRUE(man->twriteblk(nullptr));
  for (int b = 1; b <= 3; ++b) EXPECT_EQ(block("gap.df1", b)[510], 0) << b;
  man->deldbase(db, 0);
}

TEST_F(BlockCache, AHeaderThatCannotBeWrittenHoldsBackTheBlocksItHandsOut) {
  ASSERT_EQ(create("hb.df1"), 0);
  tqdbase* db = open("hb.df1");
  auto tr = trans();
  filptr p;
  ASSERT_TRUE(allocmark(db, tr.get(), p, 9));
  qfile::setfault({1, 0, -1, kErrDiskFull});
  EXPECT_FALSE(man->twriteblk(tr.get()));
  EXPECT_EQ(qfile::writecount(), 1);
  qfile::clearfault();
  EXPECT_EQ(block("hb.df1", p.block)[510], 0);
  EXPECT_EQ(tr->finish(1, 0, 0), kErrDiskFull);
  // The transaction's changes are gone: the header in memory is the disk's.
  auto again = trans();
  ASSERT_TRUE(db->readhead(again.get(), 0, 1));
  EXPECT_EQ(db->seghighwater(1), 1);
  again->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, RangeReadsGrowTheValidRangeOnEitherSide) {
  ASSERT_EQ(create("range.df1"), 0);
  std::vector<uchar> bytes(512);
  for (int i = 0; i < 512; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<uchar>(i * 7 + 3);
  poke("range.df1", 5 * 512, bytes);
  tqdbase* db = open("range.df1");
  tqtrans tr(man.get(), client, nullptr, nullptr);
  void* d = nullptr;
  struct step {
    short offset, length, start, valid;
  };
  const step steps[] = {
      {100, 50, 100, 50},   // a first range
      {50, 60, 50, 100},    // overlapping in front
      {120, 80, 50, 150},   // starting inside, reaching beyond the end
      {200, 10, 50, 160},   // touching at the end
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.offset);
    ASSERT_TRUE(man->read(&tr, db, 1, 5, s.offset, s.length, d, 0));
    blktype* e = man->entryof(d);
    EXPECT_TRUE(e->partial);
    EXPECT_EQ(e->validstart, s.start);
    EXPECT_EQ(e->validlen, s.valid);
    const auto* p = static_cast<uchar*>(d);
    for (int i = e->validstart; i < e->validstart + e->validlen; ++i) ASSERT_EQ(p[i], bytes[static_cast<std::size_t>(i)]) << i;
  }
  ASSERT_TRUE(man->read(&tr, db, 1, 5, 0, 512, d, 0));
  EXPECT_FALSE(man->entryof(d)->partial);
  EXPECT_EQ(std::vector<uchar>(static_cast<uchar*>(d), static_cast<uchar*>(d) + 512), bytes);

  // A dirty range that the next range does not touch is written first.
  ASSERT_TRUE(man->read(&tr, db, 1, 6, 0, 4, d, 0));
  ctoxlongC(0x01020304, static_cast<uchar*>(d));
  man->writeblk(d);
  ASSERT_TRUE(man->read(&tr, db, 1, 6, 300, 4, d, 0));
  EXPECT_EQ(man->entryof(d)->validstart, 300);
  EXPECT_EQ(xlongat(block("range.df1", 6).data()), 0x01020304);
  EXPECT_EQ(block("range.df1", 6)[4], 0);  // only the valid range was written
  man->deldbase(db, 0);
}

TEST_F(BlockCache, RequestsOutsideTheFileAreErrorsNotReads) {
  tqdbase* db = sized("bad.df1", 10);
  struct bad {
    short segment;
    int32_t block;
    short offset, length;
    int16_t code;
  };
  const bad cases[] = {
      {0, 1, 0, 512, kErrSegNotOpen},     {16, 1, 0, 512, kErrSegNotOpen}, {2, 1, 0, 512, kErrSegNotOpen},
      {1, -1, 0, 512, kErrEndOfFile},     {1, kMaxSegBlocks, 0, 512, kErrEndOfFile},
      {1, 20, 0, 512, kErrEndOfFile},     {1, 2, 500, 13, kErrEndOfFile},  {1, 2, -1, 4, kErrEndOfFile},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(std::to_string(c.segment) + "/" + std::to_string(c.block));
    tqtrans tr(man.get(), client, nullptr, nullptr);
    void* d = nullptr;
    if (c.offset == 0 && c.length == 512) EXPECT_FALSE(man->read(&tr, db, c.segment, c.block, d, 0));
    else EXPECT_FALSE(man->read(&tr, db, c.segment, c.block, c.offset, c.length, d, 0));
    EXPECT_EQ(tr.geterr(), c.code);
  }
  // A block that failed to read is zeros and is read again next time.
  tqtrans tr(man.get(), client, nullptr, nullptr);
  void* d = nullptr;
  EXPECT_FALSE(man->read(&tr, db, 1, 12, d, 0));
  fs::resize_file(path("bad.df1"), 13 * 512);
  pokelong("bad.df1", 12 * 512, 12);
  tr.clearerr();
  EXPECT_EQ(tagof(db, &tr, 12), 12);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, DroppingADataFileKeepsASegmentTheCallerSupplied) {
  ASSERT_EQ(create("keep.df1"), 0);
  qfile f;
  ASSERT_EQ(f.open(nm("keep.df1").view(), folder, 0, 1), 0);
  tqdbase* db = dbrawopen(man.get(), f, 0, 0, 0);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  ASSERT_TRUE(db->readhead(&tr, 1, 0));
  EXPECT_EQ(man->firstdbase(), db);
  man->deldbase(db, 1);
  EXPECT_EQ(man->firstdbase(), nullptr);
  for (short i = 0; i < man->blockcount(); ++i) EXPECT_FALSE(man->entry(i)->inuse);
  uchar b[2];
  EXPECT_EQ(f.read(b, 0, 2), 0);
  EXPECT_EQ(b[0], 44);
  f.close();
}

TEST(BlockCacheManager, TheFirstClientMakesTheManagerAndTheLastEndsIt) {
  if (gman) GTEST_SKIP() << "a data manager is connected already";
  tqclient* a = nullptr;
  tqclient* b = nullptr;
  ASSERT_EQ(dmConnect(a), 0);
  ASSERT_TRUE(gman);
  tqdmanager* made = gman;
  ASSERT_EQ(dmConnect(b), 0);
  EXPECT_EQ(gman, made);
  EXPECT_EQ(gman->firstclient(), b);
  EXPECT_EQ(uv0[0], 9);
  EXPECT_EQ(uv0[5], 0x99);
  EXPECT_EQ(dmDisconnect(a), 0);
  EXPECT_EQ(gman, made);
  EXPECT_EQ(dmDisconnect(b), 0);
  EXPECT_EQ(gman, nullptr);
}

TEST_F(BlockCache, AFileReadInOrderIsReadFurtherAheadEachTimeUpToThirtyTwoBlocks) {
  tqdbase* db = sized("seq.df1", 200);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  // Each read that continues the last run reads twice as far; the block
  // after each run is not read yet.
  struct step {
    int32_t read, last;
  };
  // The first read is out of order: its block alone.
  for (const step s :
       {step{1, 1}, step{2, 5}, step{6, 13}, step{14, 29}, step{30, 61}, step{62, 93}, step{94, 125}}) {
    for (int32_t b = s.read; b <= s.last; ++b) expectrun(db, &tr, b, s.last);
  }
  // A read elsewhere (a run's length or more past the last run) reads its
  // block alone again; reading on from there is reading in order again
  // (four, then eight).
  expectrun(db, &tr, 170, 170);
  expectrun(db, &tr, 171, 174);
  expectrun(db, &tr, 175, 182);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, AReadALittlePastWhereARunEndedContinuesIt) {
  tqdbase* db = sized("past.df1", 200);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  // Block 10 alone, then a run of four from 11 (11..14).
  expectrun(db, &tr, 10, 10);
  expectrun(db, &tr, 11, 14);
  // Two blocks past the run's end, inside its length (as a file read in
  // order skips blocks it has in the cache): read on, eight.
  expectrun(db, &tr, 17, 24);
  EXPECT_FALSE(cached(db, 16));
  // A run's length or more past its end is a read out of order: alone.
  expectrun(db, &tr, 33, 33);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, AReadOutOfOrderInAFullPoolTakesOneEntryOnly) {
  tqdbase* db = sized("cold.df1", 2 * kCacheBlocks);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  // The pool filled by a read in order of its first blocks.
  for (int32_t b = 1; b <= kCacheBlocks + 64; ++b) ASSERT_EQ(tagof(db, &tr, b), b);
  ASSERT_TRUE(man->leastrecent()->inuse);
  const int32_t oldest = man->leastrecent()->blockno;
  const int32_t second = man->leastrecent()->uprev->blockno;
  const int32_t far = 2 * kCacheBlocks - 20;
  EXPECT_EQ(tagof(db, &tr, far), far);
  EXPECT_EQ(man->mostrecent()->blockno, far);
  EXPECT_FALSE(cached(db, far + 1));
  // Only the least recent block made room for it.
  EXPECT_FALSE(cached(db, oldest));
  EXPECT_TRUE(cached(db, second));
  EXPECT_EQ(man->leastrecent()->blockno, second);
  const int32_t inorder = kCacheBlocks + 64;  // the last block read in order
  EXPECT_TRUE(cached(db, inorder));
  man->deldbase(db, 0);
}

// A read in a full pool passes the dirty blocks at the least recent end:
// they go to the most recent end in the order they had, the first clean
// block behind them is taken, and the use list stays linked both ways.
// Reads go backwards, so that none reads ahead.
TEST_F(BlockCache, TheDirtyBlocksPassedMoveToTheFrontInTheirOrder) {
  const int32_t n = kCacheBlocks;
  tqdbase* db = sized("passed.df1", n + 40);
  auto tr = trans();
  for (int32_t b = n + 20; b > 20; --b) ASSERT_EQ(tagof(db, tr.get(), b), b);
  std::vector<int32_t> dirty;  // least recent first
  blktype* e = man->leastrecent();
  for (int k = 0; k < 5; ++k, e = e->uprev) {
    dirty.push_back(e->blockno);
    man->writeblk(e->data);
  }
  const int32_t taken = e->blockno;
  const int32_t next = e->uprev->blockno;
  const int32_t front = man->mostrecent()->blockno;
  ASSERT_EQ(tagof(db, tr.get(), 3), 3);
  EXPECT_FALSE(cached(db, taken));
  std::vector<int32_t> order;  // from the most recent on
  for (blktype* x = man->mostrecent(); x && order.size() < 7; x = x->unext) order.push_back(x->blockno);
  EXPECT_EQ(order, (std::vector<int32_t>{3, dirty[4], dirty[3], dirty[2], dirty[1], dirty[0], front}));
  EXPECT_EQ(man->leastrecent()->blockno, next);
  // Every entry once each way, every link matched by its partner.
  int32_t forward = 0, backward = 0;
  for (blktype* x = man->mostrecent(); x; x = x->unext, ++forward)
    if (x->unext) {
      ASSERT_EQ(x->unext->uprev, x);
    }
  for (blktype* x = man->leastrecent(); x; x = x->uprev) ++backward;
  EXPECT_EQ(forward, man->blockcount());
  EXPECT_EQ(backward, man->blockcount());
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// A block a walk in file order has passed becomes the first one a read
// takes, when it is clean, nobody holds it and the pool has no unused
// entry; a dirty, held or header block, one not cached, or any block of a
// pool with room stays where it was. Reads go backwards, so that none reads
// ahead.
TEST_F(BlockCache, APassedCleanBlockIsTheFirstTakenAndNoOtherMoves) {
  const int32_t n = kCacheBlocks;
  struct passcase {
    const char* name;
    int32_t read;   // blocks read, from 20 + read down to 21
    int32_t block;  // the block passed (0: the header)
    bool dirty;
    bool held;
    bool moves;
  };
  const passcase cases[] = {
      {"clean", n, 25, false, false, true},
      {"dirty", n, 25, true, false, false},
      {"held", n, 25, false, true, false},
      {"the header", n, 0, false, false, false},
      {"not cached", n, n + 30, false, false, false},
      {"a pool with room", 100, 25, false, false, false},
  };
  for (const passcase& c : cases) {
    SCOPED_TRACE(c.name);
    tqdbase* db = sized("pass.df1", n + 40);
    auto tr = trans();
    for (int32_t b = 20 + c.read; b > 20; --b) ASSERT_EQ(tagof(db, tr.get(), b), b);
    ASSERT_TRUE(db->readhead(tr.get(), 1, 0));
    blktype* e = nullptr;
    for (short i = 0; i < man->blockcount(); ++i)
      if (man->entry(i)->inuse && man->entry(i)->file == db->segfile(1) && man->entry(i)->blockno == c.block)
        e = man->entry(i);
    ASSERT_EQ(e != nullptr, c.block != n + 30);
    if (c.block == 0) {
      ASSERT_NE(e->headof, nullptr);
    }
    if (c.dirty) man->writeblk(e->data);
    if (c.held) man->holdblk(e->data);
    std::vector<blktype*> before;
    for (blktype* x = man->mostrecent(); x; x = x->unext) before.push_back(x);
    man->passedby(db, 1, c.block);
    std::vector<blktype*> after;
    for (blktype* x = man->mostrecent(); x; x = x->unext) after.push_back(x);
    if (c.moves) {
      std::erase(before, e);
      before.push_back(e);
    }
    // The others keep their order, and the list stays linked both ways.
    EXPECT_EQ(after, before);
    for (blktype* x = man->mostrecent(); x; x = x->unext)
      if (x->unext) {
        ASSERT_EQ(x->unext->uprev, x);
      }
    // The next block read takes the passed block's entry, or another's.
    ASSERT_EQ(tagof(db, tr.get(), 5), 5);
    EXPECT_EQ(cached(db, c.block), !c.moves && e != nullptr);
    if (c.held) man->relblk(e->data);
    tr->finish(0, 0, 0);
    man->deldbase(db, 0);
    fs::remove(path("pass.df1"));
  }
}

// A data file closed and another opened whose segment object takes the
// freed one's address (the allocator hands the same memory back), with the
// same bytes in a block the closed file's index had found sound and with
// other bytes in a block still cached at the close: the new file's block
// carries no mark (its check is not skipped) and the cached block is read
// from the new file. The close drops the file's blocks and forgets every
// mark, so the address alone never carries one file's state to another.
TEST_F(BlockCache, AFileOpenedAtAClosedOnesAddressTakesNoneOfItsState) {
  // The new file: block 4 as the old one will have it, block 5 another tag.
  std::vector<uchar> bytes(512, 0);
  ctoxlongC(4, bytes.data());
  for (int i = 8; i < 500; ++i) bytes[static_cast<size_t>(i)] = static_cast<uchar>(i * 7);
  man->deldbase(sized("opened.df1", kCacheBlocks + 40, 0), 0);
  poke("opened.df1", 4 * 512, bytes);
  pokelong("opened.df1", 5 * 512, 5005);
  tqdbase* old = sized("closed.df1", kCacheBlocks + 40, 0);
  poke("closed.df1", 4 * 512, bytes);
  const qfile* at = old->segfile(1);
  {
    auto tr = trans();
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), old, 1, 4, d, 0));
    man->setcheckedas(d, 7);
    for (int32_t b = kCacheBlocks + 39; b > 20; --b) ASSERT_EQ(tagof(old, tr.get(), b), b);
    ASSERT_FALSE(cached(old, 4));
    ASSERT_NE(man->keptmark(at, 4), nullptr) << "the mark is kept while the file is open";
    ASSERT_EQ(tagof(old, tr.get(), 5), 5);
    ASSERT_TRUE(cached(old, 5));
  }
  man->deldbase(old, 0);
  tqdbase* db = nullptr;
  for (int tries = 0; tries < 64; ++tries) {
    db = open("opened.df1");
    ASSERT_NE(db, nullptr);
    if (db->segfile(1) == at) break;
    man->deldbase(db, 0);
    db = nullptr;
  }
  if (!db) GTEST_SKIP() << "the allocator never gave the freed address back";
  EXPECT_EQ(man->keptmark(db->segfile(1), 4), nullptr);
  auto tr = trans();
  void* d = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, 4, d, 0));
  EXPECT_EQ(std::vector<uchar>(static_cast<uchar*>(d), static_cast<uchar*>(d) + 512), bytes);
  EXPECT_FALSE(man->checkedas(d, 7)) << "the new file's block is checked again";
  EXPECT_EQ(tagof(db, tr.get(), 5), 5005);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, AReadAheadNeverMakesThePoolWriteItsDirtyBlocks) {
  tqdbase* db = sized("nowrite.df1", kCacheBlocks + 200);
  auto tr = trans();
  // Every entry but one dirty.
  for (int32_t b = 1; b < kCacheBlocks; ++b) {
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, b, d, 0));
    man->writeblk(d);
  }
  // The block before it read first (it takes the one clean entry), so that
  // the read of the wanted block continues in order and would read ahead.
  const int32_t wanted = kCacheBlocks + 100;
  EXPECT_EQ(tagof(db, tr.get(), wanted - 1), wanted - 1);
  EXPECT_EQ(tagof(db, tr.get(), wanted), wanted);
  EXPECT_FALSE(cached(db, wanted + 1));
  for (short i = 0; i < man->blockcount(); ++i) {
    if (man->entry(i)->blockno != wanted) {
      ASSERT_TRUE(man->entry(i)->dirty) << i;
    }
  }
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(BlockCache, TheSameBlockNumbersOfTwoFilesAreKeptApart) {
  tqdbase* one = sized("one.df1", 40);
  tqdbase* two = sized("two.df1", 40);
  for (int32_t b = 1; b < 40; ++b) pokelong("two.df1", b * 512, 1000 + b);
  man->freeblk(*two->segfile(1));
  tqtrans tr(man.get(), client, nullptr, nullptr);
  for (int32_t b = 1; b < 40; ++b) {
    EXPECT_EQ(tagof(one, &tr, b), b);
    EXPECT_EQ(tagof(two, &tr, b), 1000 + b);
  }
  // Dropping one file's blocks leaves the other's; its blocks are read
  // again from its file.
  man->freeblk(*one->segfile(1));
  for (int32_t b = 1; b < 40; ++b) {
    EXPECT_FALSE(cached(one, b));
    EXPECT_TRUE(cached(two, b));
  }
  for (int32_t b = 1; b < 40; ++b) {
    EXPECT_EQ(tagof(two, &tr, b), 1000 + b);
    EXPECT_EQ(tagof(one, &tr, b), b);
  }
  man->deldbase(one, 0);
  man->deldbase(two, 0);
}

// An inner index block a find passed through is passed once more when the
// pool would take it: it moves to the most recent end and the block behind
// it is taken. A pool whose only clean entries are such blocks still gives
// one of them, on a second walk, without writing a dirty block. Reads go
// backwards, so that none reads ahead.
TEST_F(BlockCache, AnInnerIndexBlockIsPassedOnceMoreBeforeItIsTaken) {
  const int32_t n = kCacheBlocks;
  tqdbase* db = sized("inner.df1", n + 40);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  for (int32_t b = n + 20; b > 20; --b) ASSERT_EQ(tagof(db, &tr, b), b);
  blktype* inner = man->leastrecent();
  const int32_t innerblock = inner->blockno;
  const int32_t behind = inner->uprev->blockno;
  tqdmanager::keepread(inner->data);
  ASSERT_EQ(tagof(db, &tr, 3), 3);
  EXPECT_TRUE(cached(db, innerblock));
  EXPECT_FALSE(cached(db, behind));
  EXPECT_EQ(man->mostrecent()->unext, inner);
  EXPECT_EQ(inner->keep, 0);

  // Every entry but two dirty, those two kept.
  std::vector<blktype*> clean;
  for (blktype* e = man->leastrecent(); e; e = e->uprev) {
    if (clean.size() < 2 && e->blockno != 3) {
      tqdmanager::keepread(e->data);
      clean.push_back(e);
      continue;
    }
    ctoxlongC(1000 + e->blockno, e->data);
    man->writeblk(e->data);
  }
  ASSERT_EQ(tagof(db, &tr, 5), 5);
  EXPECT_TRUE(man->mostrecent() == clean[0] || man->mostrecent() == clean[1]);
  const std::vector<uchar> all = file("inner.df1");
  for (int32_t b = 21; b <= n + 20; ++b) ASSERT_EQ(xlongat(all.data() + b * 512), b) << b;
  man->deldbase(db, 0);
}

// A pool with many dirty blocks of a file whose data lock the transaction
// holds writes its oldest out before a read would take back an inner index
// block, not only once it has run dry; the transaction still ends whole,
// committed or thrown away. Without the data lock every write commits, so
// nothing is written before the pool runs dry.
TEST_F(BlockCache, BeforeAnInnerIndexBlockIsTakenBackALockedPoolWritesItsDirtyBlocks) {
  struct wcase {
    bool locked;
    bool commit;
  };
  for (const wcase c : {wcase{true, true}, wcase{true, false}, wcase{false, false}}) {
    SCOPED_TRACE(testing::Message() << (c.locked ? "locked" : "not locked") << (c.commit ? ", committed" : ""));
    const int32_t n = kCacheBlocks;
    tqdbase* db = sized("ahead.df1", n + 200);
    auto tr = trans();
    if (c.locked) {
      ASSERT_TRUE(db->datalock(tr.get(), 1));
    }
    for (int32_t b = n + 100; b > 100; --b) ASSERT_EQ(tagof(db, tr.get(), b), b);
    // The oldest kEarlyWriteBlocks changed, the others inner index blocks.
    std::vector<int32_t> changed;  // oldest first
    for (blktype* e = man->leastrecent(); e; e = e->uprev) {
      if (static_cast<short>(changed.size()) < kEarlyWriteBlocks) {
        ctoxlongC(1000 + e->blockno, e->data);
        man->writeblk(e->data);
        changed.push_back(e->blockno);
      } else {
        tqdmanager::keepread(e->data);
      }
    }
    // The first read passes the inner blocks (and writes nothing), the next
    // writes the oldest changes.
    ASSERT_EQ(tagof(db, tr.get(), 3), 3);
    std::vector<uchar> mid = file("ahead.df1");
    for (const int32_t b : changed) ASSERT_EQ(xlongat(mid.data() + b * 512), b) << b;
    ASSERT_EQ(tagof(db, tr.get(), 5), 5);
    mid = file("ahead.df1");
    for (std::size_t i = 0; i < changed.size(); ++i) {
      const int32_t b = changed[i];
      ASSERT_EQ(xlongat(mid.data() + b * 512), c.locked ? 1000 + b : b) << b;
    }
    EXPECT_EQ(tr->finish(c.commit ? 1 : 0, 0, 1), 0);
    const std::vector<uchar> all = file("ahead.df1");
    for (const int32_t b : changed) ASSERT_EQ(xlongat(all.data() + b * 512), c.commit ? 1000 + b : b) << b;
    man->deldbase(db, 0);
    std::error_code ec;
    fs::remove(path("ahead.df1"), ec);
  }
}

// A process killed after its pool wrote the oldest blocks of a locked
// transaction ahead of need leaves a journal that brings the file back to
// what it held before the transaction.
TEST_F(BlockCache, AWriterKilledAfterAWriteAheadLeavesTheFileAsItWas) {
  const int32_t n = kCacheBlocks;
  tqdbase* db = sized("killed.df1", n + 200);
  const std::vector<uchar> before = file("killed.df1");
  const pid_t child = ::fork();
  if (child == 0) {
    auto tr = trans();
    if (!db->datalock(tr.get(), 1)) ::_exit(2);
    for (int32_t b = n + 100; b > 100; --b)
      if (tagof(db, tr.get(), b) != b) ::_exit(3);
    short changed = 0;
    for (blktype* e = man->leastrecent(); e; e = e->uprev) {
      if (changed++ < kEarlyWriteBlocks) {
        ctoxlongC(1000 + e->blockno, e->data);
        man->writeblk(e->data);
      } else {
        tqdmanager::keepread(e->data);
      }
    }
    if (tagof(db, tr.get(), 3) != 3 || tagof(db, tr.get(), 5) != 5) ::_exit(4);
    ::raise(SIGKILL);
    ::_exit(5);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped early: " << WEXITSTATUS(status);
  EXPECT_NE(file("killed.df1"), before) << "the oldest blocks reached the file";
  EXPECT_TRUE(fs::exists(path("killed.df1-journal")));
  man->deldbase(db, 0);
  db = open("killed.df1");
  auto tr = trans();
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  EXPECT_EQ(tr->finish(0, 0, 0), 0);
  EXPECT_FALSE(fs::exists(path("killed.df1-journal")));
  const std::vector<uchar> after = file("killed.df1");
  for (int32_t b = 100; b <= n + 100; ++b) ASSERT_EQ(xlongat(after.data() + b * 512), b) << b;
  man->deldbase(db, 0);
}

}  // namespace
