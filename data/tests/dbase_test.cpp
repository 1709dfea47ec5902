// The layout of a data file: the header block, free lists, the order in
// which blocks are handed out, taking blocks back, damaged and forged
// headers, the write count between processes, and what a crash or a full
// disk leaves behind.

#include <set>

#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "data/tests/store_fixture.h"

namespace {

using namespace storetest;

class DbaseLayout : public storefx {
 protected:
  // After a write-out that stopped at any write, the file opens, its header
  // names no block beyond the file, no block at or above the high-water mark
  // is in use (the header reaches the disk before the blocks it hands out),
  // and it takes new blocks again.
  void checksound(const std::string& name) {
    tqdbase* db = open(name);
    ASSERT_TRUE(db);
    auto tr = trans();
    ASSERT_TRUE(db->readhead(tr.get(), 1, 1));
    const std::vector<uchar> bytes = file(name);
    ASSERT_LE(static_cast<std::size_t>(db->segsize(1)) * 512, bytes.size());
    for (std::size_t b = static_cast<std::size_t>(db->seghighwater(1)); b < bytes.size() / 512; ++b)
      EXPECT_EQ(bytes[b * 512 + 510], 0) << "block " << b << " is in use above the high-water mark";
    std::set<int32_t> fresh;
    for (int i = 0; i < 5; ++i) {
      filptr p;
      ASSERT_TRUE(allocmark(db, tr.get(), p, i));
      EXPECT_TRUE(fresh.insert(p.block).second);
      EXPECT_EQ(bytes.size() > static_cast<std::size_t>(p.block) * 512 + 510 ? bytes[p.block * 512 + 510] : 0, 0);
    }
    EXPECT_EQ(tr->finish(1, 0, 0), 0);
    man->deldbase(db, 0);
  }

  // A new file whose blocks 1 to 3 are handed out, block 2 a record block in
  // use (bytes of the pattern i * step + base): the block, as it was put.
  std::vector<uchar> withblockinuse(const std::string& name, int step, int base) {
    EXPECT_EQ(create(name), 0);
    pokelong(name, 84, 4);  // blocks 1 to 3 handed out
    std::vector<uchar> inuse(512);
    for (int i = 0; i < 510; ++i) inuse[i] = static_cast<uchar>(i * step + base);
    inuse[510] = inuse[511] = kMarkRecord;
    poke(name, 2 * 512, inuse);
    return inuse;
  }
};

// --- golden images ---

TEST_F(DbaseLayout, ANewDataFileAndANewLibraryHaveTheirExactHeaderBlocks) {
  ASSERT_EQ(create("data.df1"), 0);
  ASSERT_EQ(create("lib.lbs", 1), 0);
  const std::vector<uchar> data = image({{0, {44, 1}},
                                         {32, {0, 0, 0, 9}},      // free count: n - 1
                                         {80, {0, 0, 0, 10}},     // segment 1: 10 blocks
                                         {84, {0, 0, 0, 1}},      // high-water mark passes the header
                                         {92, {0x02, 0x00}},      // the word 512
                                         {510, {0xFF, 0xFF}}});
  const std::vector<uchar> lib = image({{0, {45, 1}},
                                        {32, {0, 0, 0, 19}},
                                        {80, {0, 0, 0, 20}},
                                        {84, {0, 0, 0, 1}},
                                        {92, {0x02, 0x00}},
                                        {510, {0xFF, 0xFF}}});
  EXPECT_EQ(hex(block("data.df1", 0)), hex(data));
  EXPECT_EQ(hex(block("lib.lbs", 0)), hex(lib));
  EXPECT_EQ(file("data.df1").size(), 10u * 512);
  EXPECT_EQ(file("lib.lbs").size(), 20u * 512);
  for (int32_t b = 1; b < 10; ++b) EXPECT_EQ(block("data.df1", b), std::vector<uchar>(512, 0));
}

TEST_F(DbaseLayout, FreedBlocksFormAListOnDiskAndComeBackLastInFirstOut) {
  ASSERT_EQ(create("f.df1"), 0);
  tqdbase* db = open("f.df1");
  ASSERT_TRUE(db);
  auto tr = trans();
  ASSERT_TRUE(db->readhead(tr.get(), 1, 1));
  EXPECT_EQ(db->freecount(), 9);
  filptr p[4];
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(allocmark(db, tr.get(), p[i], 0x10 * i));
    EXPECT_EQ(p[i].segment, 1);
    EXPECT_EQ(p[i].block, i);  // the first block handed out is block 1
  }
  db->unalloc(tr.get(), p[2]);
  db->unalloc(tr.get(), p[1]);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);

  // Block 1 heads the list of segment 1 and points at block 2, which ends it.
  EXPECT_EQ(hex(block("f.df1", 1)), hex(image({{506, {0x00, 0x02, 0x00, 0x01}}})));
  EXPECT_EQ(hex(block("f.df1", 2)), hex(image({})));
  EXPECT_EQ(hex(block("f.df1", 0)), hex(image({{0, {44, 1}},
                                               {32, {0, 0, 0, 8}},
                                               {80, {0, 0, 0, 10}},
                                               {84, {0, 0, 0, 4}},
                                               {88, {0x00, 0x01, 0x00, 0x01}},
                                               {92, {0x02, 0x00}},
                                               {510, {0xFF, 0xFF}}})));
  EXPECT_EQ(block("f.df1", 3)[510], kMarkRecord);

  // Freeing the highest block lowers the mark; the list gives back 1, then 2.
  tr->start(0);
  db->unalloc(tr.get(), p[3]);
  EXPECT_EQ(db->seghighwater(1), 3);
  filptr q;
  ASSERT_TRUE(allocmark(db, tr.get(), q, 1));
  EXPECT_EQ(q.block, 1);
  ASSERT_TRUE(allocmark(db, tr.get(), q, 2));
  EXPECT_EQ(q.block, 2);
  ASSERT_TRUE(allocmark(db, tr.get(), q, 3));
  EXPECT_EQ(q.block, 3);
  EXPECT_EQ(db->freecount(), 6);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  man->deldbase(db, 0);
}

// A free list on disk is followed through the links of blocks the cache
// lacks, whatever else a free block holds: each comes back as zeros, the
// list goes on from its link, and the blocks in use between them are left
// as they are, in the file and in the cache.
TEST_F(DbaseLayout, AFreeListOnDiskIsFollowedFromTheLinksOfBlocksNotCached) {
  ASSERT_EQ(create("l.df1"), 0);
  pokelong("l.df1", 84, 6);  // blocks 1 to 5 handed out
  pokelong("l.df1", 32, 7);  // three on the list, four never used
  const std::vector<uchar> leftover(kBlkFreeNext, 0xA5);
  struct onlist {
    int32_t block;
    filptr next;
  };
  const onlist list[] = {{3, {1, 0, 5}}, {5, {1, 0, 1}}, {1, {}}};
  for (const onlist& f : list) {
    poke("l.df1", f.block * 512, leftover);
    pokeptr("l.df1", f.block * 512 + kBlkFreeNext, f.next);
  }
  pokeptr("l.df1", 88, {1, 0, 3});
  std::vector<uchar> used[6];
  for (int32_t b : {2, 4}) {
    std::vector<uchar> bytes(512);
    for (int i = 0; i < 510; ++i) bytes[i] = static_cast<uchar>(b * 31 + i);
    bytes[kBlkMarker] = bytes[kBlkMarker + 1] = kMarkRecord;
    poke("l.df1", b * 512, bytes);
    used[b] = bytes;
  }
  tqdbase* db = open("l.df1");
  ASSERT_TRUE(db);
  auto tr = trans();
  for (const onlist& f : list) {
    SCOPED_TRACE(f.block);
    filptr p;
    uchar* d = nullptr;
    ASSERT_TRUE(db->alloc(tr.get(), p, d));
    EXPECT_EQ(p.block, f.block);
    EXPECT_EQ(std::count(d, d + 512, 0), 512) << "handed out as zeros";
    EXPECT_EQ(db->segfreehead(1).block, f.next.block);
    ctoxlongC(100 + f.block, d);
    d[kBlkMarker] = d[kBlkMarker + 1] = kMarkRecord;
    man->writeblk(d);
  }
  filptr p;
  ASSERT_TRUE(allocmark(db, tr.get(), p, 6));
  EXPECT_EQ(p.block, 6) << "the list is used up";
  EXPECT_EQ(db->fcdam(), 0);
  EXPECT_EQ(db->freecount(), 3);
  for (int32_t b : {2, 4}) {
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, b, d, 0));
    const auto* u = static_cast<const uchar*>(d);
    EXPECT_EQ(std::vector<uchar>(u, u + 512), used[b]) << "block " << b << " as the cache reads it";
  }
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  for (const onlist& f : list) {
    uchar tag[4];
    ctoxlongC(100 + f.block, tag);
    EXPECT_EQ(hex(block("l.df1", f.block)),
              hex(image({{0, {tag[0], tag[1], tag[2], tag[3]}}, {kBlkMarker, {kMarkRecord, kMarkRecord}}})));
  }
  for (int32_t b : {2, 4}) EXPECT_EQ(block("l.df1", b), used[b]);
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, BlocksNotInUseAndTheHeaderAreNeverTakenBack) {
  ASSERT_EQ(create("u.df1"), 0);
  tqdbase* db = open("u.df1");
  auto tr = trans();
  filptr p;
  ASSERT_TRUE(allocmark(db, tr.get(), p, 7));
  const int32_t free = db->freecount();
  const filptr cases[] = {{1, 0, 0}, {1, 0, 5}, {1, 0, -1}, {2, 0, 1}, {0, 0, 1}, {16, 0, 1}};
  for (const filptr& c : cases) {
    db->unalloc(tr.get(), c);
    EXPECT_EQ(tr->geterr(), 0);
    EXPECT_EQ(db->freecount(), free);
  }
  // A block already free is left alone too.
  db->unalloc(tr.get(), p);
  db->unalloc(tr.get(), p);
  EXPECT_EQ(db->freecount(), free + 1);
  EXPECT_EQ(db->seghighwater(1), 1);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_EQ(block("u.df1", 0)[510], 0xFF);
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, SegmentOneGrowsByFortyBlocksOnceItIsUsedUp) {
  ASSERT_EQ(create("g.df1"), 0);
  tqdbase* db = open("g.df1");
  auto tr = trans();
  filptr p;
  for (int i = 1; i <= 9; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, i));
  EXPECT_EQ(db->freecount(), 0);
  ASSERT_TRUE(allocmark(db, tr.get(), p, 10));
  EXPECT_EQ(p.block, 10);
  EXPECT_EQ(db->segsize(1), 50);
  EXPECT_EQ(db->seghighwater(1), 11);
  EXPECT_EQ(db->freecount(), 39);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_EQ(file("g.df1").size(), 50u * 512);
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, GrowthStopsAtTheLargestSegmentWithNoBlock1009) {
  ASSERT_EQ(create("big.df1"), 0);
  // A segment of 524,270 blocks, all handed out (a sparse file).
  pokelong("big.df1", 80, 524270);
  pokelong("big.df1", 84, 524270);
  pokelong("big.df1", 32, 0);
  fs::resize_file(path("big.df1"), 524270ull * 512);
  tqdbase* db = open("big.df1");
  auto tr = trans();
  filptr p;
  ASSERT_TRUE(allocmark(db, tr.get(), p, 1));
  EXPECT_EQ(p.block, 524270);
  EXPECT_EQ(db->segsize(1), kMaxSegBlocks);  // exactly 18 blocks more
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, 2));
  EXPECT_EQ(p.block, kMaxSegBlocks - 1);
  EXPECT_FALSE(db->alloc(tr.get(), p));
  EXPECT_EQ(tr->geterr(), kErrNoBlock);
  EXPECT_EQ(p.segment, 0);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// --- damaged and forged files ---

TEST_F(DbaseLayout, ABrokenFreeListIsCutAndMarkedWithoutAnError) {
  struct forged {
    const char* what;
    filptr head;
  };
  const forged cases[] = {
      {"a block in use", {1, 0, 2}},
      {"beyond the high-water mark", {1, 0, 8}},
      {"the header block", {1, 0, 0}},
      {"a segment that does not exist", {7, 0, 2}},
  };
  for (const forged& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("b") + std::to_string(c.head.segment) + "_" + std::to_string(c.head.block);
    const std::vector<uchar> inuse = withblockinuse(name, 7, 1);
    if (HasFailure()) return;
    pokeptr(name, 88, c.head);        // the list of segment 1
    tqdbase* db = open(name);
    auto tr = trans();
    filptr p;
    ASSERT_TRUE(allocmark(db, tr.get(), p, 1));
    EXPECT_EQ(tr->geterr(), 0);
    EXPECT_EQ(p.block, 4);  // from the never-used blocks
    EXPECT_EQ(db->segfreehead(1).segment, 0);
    EXPECT_EQ(db->fcdam(), 1);
    // The block in use is untouched, as the cache reads it and in the file.
    void* d = nullptr;
    ASSERT_TRUE(man->read(tr.get(), db, 1, 2, d, 0));
    EXPECT_EQ(std::vector<uchar>(static_cast<uchar*>(d), static_cast<uchar*>(d) + 512), inuse);
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    EXPECT_EQ(block(name, 0)[kHdrFcDam], 1);
    EXPECT_EQ(block(name, 2), inuse);
    man->deldbase(db, 0);
  }
}

// A free block whose link leads out of the list (past the file's end, past
// the high-water mark, to a segment that does not exist, to a block in
// use) is handed out as any, from a file read through its mapping; the
// take after it cuts the list there and goes on with the never-used blocks.
TEST_F(DbaseLayout, AFreeLinkLeadingOutOfTheListIsCutAtTheTakeAfterIt) {
  struct forged {
    const char* what;
    filptr link;
  };
  const forged cases[] = {
      {"past the file's end", {1, 0, 100000}},
      {"beyond the high-water mark", {1, 0, 8}},
      {"a segment that does not exist", {7, 0, 2}},
      {"a block in use", {1, 0, 2}},
  };
  int files = 0;
  for (const forged& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "k" + std::to_string(files++) + ".df1";
    const std::vector<uchar> inuse = withblockinuse(name, 5, 3);
    if (HasFailure()) return;
    pokeptr(name, 3 * 512 + kBlkFreeNext, c.link);
    pokeptr(name, 88, {1, 0, 3});  // the list of segment 1: block 3
    tqdbase* db = open(name);
    ASSERT_TRUE(db);
    qfile& seg = *db->segfile(1);
    ASSERT_EQ(seg.setshare(1), 0);
    seg.mapreads();
    ASSERT_TRUE(seg.readsmapped());
    auto tr = trans();
    filptr p;
    ASSERT_TRUE(allocmark(db, tr.get(), p, 1));
    EXPECT_EQ(p.block, 3);
    EXPECT_EQ(db->fcdam(), 0);
    ASSERT_TRUE(allocmark(db, tr.get(), p, 2));
    EXPECT_EQ(tr->geterr(), 0);
    EXPECT_EQ(p.block, 4);  // from the never-used blocks
    EXPECT_EQ(db->segfreehead(1).segment, 0);
    EXPECT_EQ(db->fcdam(), 1);
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    EXPECT_EQ(block(name, 2), inuse);
    man->deldbase(db, 0);
  }
}

TEST_F(DbaseLayout, ANeverUsedBlockInUseIsPassedForGood) {
  ASSERT_EQ(create("n.df1"), 0);
  poke("n.df1", 1 * 512 + 510, {kMarkIndex, kMarkIndex});
  tqdbase* db = open("n.df1");
  auto tr = trans();
  filptr p;
  ASSERT_TRUE(allocmark(db, tr.get(), p, 1));
  EXPECT_EQ(p.block, 2);
  EXPECT_EQ(db->seghighwater(1), 3);
  EXPECT_EQ(db->freecount(), 7);
  EXPECT_EQ(db->fcdam(), 1);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_EQ(block("n.df1", 1)[510], kMarkIndex);
  man->deldbase(db, 0);
}

// The blocks a growth wrote as zeros are handed out without reading them
// back (none of them is cached before it is handed out), as zeros all the
// same. One written past the allocator (a damaged pointer led a change
// there) is read again, and passed for good as any never-used block in use.
TEST_F(DbaseLayout, TheZerosAGrowthWroteAreHandedOutUnreadUntilSomethingWritesThem) {
  ASSERT_EQ(create("z.df1"), 0);
  tqdbase* db = open("z.df1");
  auto tr = trans();
  qfile* seg = db->segfile(1);
  auto cached = [&](int32_t b) {
    for (short i = 0; i < man->blockcount(); ++i)
      if (man->entry(i)->inuse && man->entry(i)->file == seg && man->entry(i)->blockno == b) return man->entry(i);
    return static_cast<blktype*>(nullptr);
  };
  filptr p;
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, i));
  ASSERT_EQ(db->segsize(1), 50);
  for (int32_t b = 11; b < 50; ++b) EXPECT_EQ(cached(b), nullptr) << "block " << b << " was read";
  uchar* d = nullptr;
  ASSERT_TRUE(db->alloc(tr.get(), p, d));
  EXPECT_EQ(p.block, 11);
  EXPECT_EQ(std::count(d, d + 512, 0), 512);
  ctoxlongC(11, d);
  d[kBlkMarker] = d[kBlkMarker + 1] = kMarkRecord;
  man->writeblk(d);

  // Block 13, never handed out, is changed and written through the cache,
  // then leaves it.
  void* raw = nullptr;
  ASSERT_TRUE(man->read(tr.get(), db, 1, 13, raw, 0));
  static_cast<uchar*>(raw)[kBlkMarker] = kMarkIndex;
  man->writeblk(raw);
  ASSERT_TRUE(man->twriteblk(tr.get()));
  man->freeblk(cached(13));
  ASSERT_TRUE(allocmark(db, tr.get(), p, 12));
  EXPECT_EQ(p.block, 12);
  EXPECT_EQ(db->fcdam(), 0);
  ASSERT_TRUE(allocmark(db, tr.get(), p, 13));
  EXPECT_EQ(p.block, 14);
  EXPECT_EQ(db->fcdam(), 1);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_EQ(block("z.df1", 13)[510], kMarkIndex);
  EXPECT_EQ(xlongat(block("z.df1", 12).data()), 12);
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, ASegmentFileShorterThanItsSizeLosesItsMissingBlocksAtOnce) {
  ASSERT_EQ(create("short.df1"), 0);
  pokelong("short.df1", 80, 30000);  // the file holds 10 of them
  pokelong("short.df1", 32, 29999);
  tqdbase* db = open("short.df1");
  auto tr = trans();
  filptr p;
  for (int i = 1; i <= 9; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, i));
  EXPECT_EQ(db->fcdam(), 0);
  ASSERT_TRUE(allocmark(db, tr.get(), p, 10));
  EXPECT_EQ(tr->geterr(), 0);
  EXPECT_EQ(p.block, 30000);  // segment 1 grew at its recorded end
  EXPECT_EQ(db->fcdam(), 1);
  EXPECT_EQ(db->seghighwater(1), 30001);
  EXPECT_EQ(db->freecount(), 39);
  tr->finish(1, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, AHeaderWithAnImpossibleSegmentTableIsRefused) {
  struct forged {
    const char* what;
    int32_t at;
    int32_t value;
  };
  const forged cases[] = {
      {"segment 1 of size 0", 80, 0},
      {"a negative size", 80, -5},
      {"a size beyond the largest segment", 80, kMaxSegBlocks + 1},
      {"a high-water mark above the size", 84, 11},
      {"a negative high-water mark", 84, -1},
  };
  for (const forged& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("h") + std::to_string(c.at) + "_" + std::to_string(c.value);
    ASSERT_EQ(create(name), 0);
    pokelong(name, c.at, c.value);
    tqdbase* db = open(name);
    auto tr = trans();
    EXPECT_FALSE(db->readhead(tr.get(), 1, 1));
    EXPECT_EQ(tr->geterr(), kErrHeaderRead);
    filptr p;
    EXPECT_FALSE(db->alloc(tr.get(), p));
    tr->finish(0, 0, 0);
    man->deldbase(db, 0);
  }
}

TEST_F(DbaseLayout, ASegmentTheTableNamesButThatCannotBeOpenedIs504) {
  ASSERT_EQ(create("s.df1"), 0);
  pokelong("s.df1", 96, 4);  // segment 2 of 4 blocks, whose file is missing
  tqdbase* db = open("s.df1");
  auto tr = trans();
  EXPECT_FALSE(db->readhead(tr.get(), 1, 1));
  EXPECT_EQ(tr->geterr(), kErrSegOpen);
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, AHeaderAlreadyReadInTheTransactionIsNotReadAgain) {
  ASSERT_EQ(create("r.df1"), 0);
  tqdbase* db = open("r.df1");
  auto tr = trans();
  ASSERT_TRUE(db->readhead(tr.get(), 0, 1));
  EXPECT_EQ(db->headreader(), tr.get());
  // Neither the cache nor the file holds a header any more.
  man->freeblk(*db->segfile(1));
  fs::resize_file(path("r.df1"), 0);
  EXPECT_TRUE(db->readhead(tr.get(), 0, 1));
  EXPECT_EQ(db->segsize(1), 10);
  EXPECT_FALSE(db->readhead(tr.get(), 1, 1));  // forced: it reads, and fails
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}


// The header a commit writes counts every block the transaction handed
// out, however often the transaction's blocks (the header with them) were
// written on the way: a header written clean is marked again by the next
// block handed out. Each case writes the blocks out after the blocks named.
TEST_F(DbaseLayout, TheCommittedHeaderCountsEveryBlockWhateverWasWrittenBetween) {
  constexpr int kBlocks = 6;
  const std::vector<std::set<int>> cases = {{}, {3}, {1, 3, 5}, {1, 2, 3, 4, 5, 6}};
  std::vector<uchar> first;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const std::string name = "w" + std::to_string(c) + ".df1";
    ASSERT_EQ(create(name), 0);
    tqdbase* db = open(name);
    ASSERT_TRUE(db);
    auto tr = trans();
    ASSERT_TRUE(db->readhead(tr.get(), 1, 1));
    for (int i = 1; i <= kBlocks; ++i) {
      filptr p;
      ASSERT_TRUE(allocmark(db, tr.get(), p, i));
      EXPECT_EQ(p.block, i);
      if (cases[c].count(i)) {
        ASSERT_TRUE(man->twriteblk(tr.get()));
        // Written: the header on disk counts the blocks so far.
        EXPECT_EQ(xlongat(block(name, 0).data() + 84), i + 1);
      }
    }
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    man->deldbase(db, 0);
    const std::vector<uchar> head = block(name, 0);
    EXPECT_EQ(xlongat(head.data() + 84), kBlocks + 1);  // the high-water mark
    EXPECT_EQ(xlongat(head.data() + 32), 9 - kBlocks);  // the free count
    if (c == 0) first = head;
    EXPECT_EQ(hex(head), hex(first));
    checksound(name);
  }
}
// --- sort order, Unicode mark ---

TEST_F(DbaseLayout, TheSortOrderBlockTakesTheDiskFormOfTheLanguagesOrder) {
  ASSERT_EQ(create("o.df1"), 0);
  pokeptr("o.df1", kHdrSortOrder, filptr{1, 0, 1});
  pokelong("o.df1", 84, 2);
  pokelong("o.df1", 32, 8);
  poke("o.df1", 512, {1, 2, 3});  // whatever the block held before
  tqdbase* db = open("o.df1");
  auto tr = trans();
  ASSERT_EQ(db->setSortOrder(tr.get()), 0);
  tr->finish(1, 0, 0);
  const std::vector<uchar> b = block("o.df1", 1);
  EXPECT_EQ(b[510], kMarkSortOrder);
  EXPECT_EQ(b[511], kMarkSortOrder);
  const NATordering* order = gLOCdata().readNationalOrdering();
  for (int c = 0; c < 256; ++c) EXPECT_EQ(b[order->weight(static_cast<uchar>(c))], c);
  for (int i = 256; i < 510; ++i) EXPECT_EQ(b[i], 0);
  man->deldbase(db, 0);

  // A file without a sort-order block is left alone.
  ASSERT_EQ(create("o2.df1"), 0);
  db = open("o2.df1");
  auto tr2 = trans();
  EXPECT_EQ(db->setSortOrder(tr2.get()), 0);
  tr2->finish(1, 0, 0);
  EXPECT_EQ(block("o2.df1", 1), std::vector<uchar>(512, 0));
  man->deldbase(db, 0);
}

TEST_F(DbaseLayout, TheUnicodeMarkIsByteTwo) {
  ASSERT_EQ(create("m.df1"), 0);
  tqdbase* db = open("m.df1");
  EXPECT_EQ(db->setUnicode(), 0);
  EXPECT_EQ(block("m.df1", 0)[kHdrUnicode], kUnicodeMark);
  man->deldbase(db, 0);
}

// --- crash and full disk ---

TEST_F(DbaseLayout, AllocationSurvivesACrashAtEveryWrite) {
  for (int32_t n = 1;; ++n) {
    SCOPED_TRACE("crash at write " + std::to_string(n));
    const std::string name = "c" + std::to_string(n);
    ASSERT_EQ(create(name), 0);
    {
      tqdbase* db = open(name);
      auto tr = trans();
      qfile::setfault({n, 1, -1, kErrDiskFull});
      filptr p;
      for (int i = 0; i < 60 && allocmark(db, tr.get(), p, i);) ++i;
      tr->finish(1, 0, 0);
      const bool done = qfile::writecount() < n;
      qfile::clearfault();
      man->deldbase(db, 0);
      checksound(name);
      if (done) break;
    }
    ASSERT_LT(n, 200);
  }
}

TEST_F(DbaseLayout, AFullDiskEndsGrowthWith1009AndTheFileStaysWhole) {
  ASSERT_EQ(create("full.df1"), 0);
  tqdbase* db = open("full.df1");
  // Room for 20 blocks and a little.
  qfile::setfault({0, 0, 20 * 512 + 100, kErrDiskFull});
  auto tr = trans();
  filptr p;
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, i));
  EXPECT_EQ(db->segsize(1), 20);  // the growth took what fitted
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  tr->start(0);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, i));
  EXPECT_FALSE(db->alloc(tr.get(), p));
  EXPECT_EQ(tr->geterr(), kErrNoBlock);
  tr->finish(0, 0, 0);
  qfile::clearfault();
  man->deldbase(db, 0);
  checksound("full.df1");
}

// --- several processes ---

using DbaseSharing = storefx;

TEST_F(DbaseSharing, TwoProcessesHandOutBlocksWithoutEverSharingOne) {
  ASSERT_EQ(create("mu.df1"), 0);
  constexpr int kEach = 120;
  auto worker = [this](int id) {
    return [this, id] {
      qfile::setwaitsemproc([] {
        ::usleep(500);
        return true;
      });
      short err = 0;
      tqdmanager own(err);
      tqclient* c = nullptr;
      own.addclient(c);
      tqdbase* db = open("mu.df1", 1, 0, &own);
      if (!db) return false;
      for (int i = 0; i < kEach; ++i) {
        tqtrans tr(&own, c, nullptr, nullptr);
        tr.start(0);
        if (!db->datalock(&tr, 1)) return false;
        filptr p;
        if (!allocmark(db, &tr, p, id * 1000 + i)) return false;
        if (tr.finish(1, 0, 0) != 0) return false;
      }
      own.deldbase(db, 0);
      return true;
    };
  };
  const pid_t a = spawn(worker(1));
  const pid_t b = spawn(worker(2));
  EXPECT_TRUE(succeeded(a));
  EXPECT_TRUE(succeeded(b));

  // Every tag is on the disk exactly once: no block went to both.
  const std::vector<uchar> bytes = file("mu.df1");
  std::multiset<int32_t> tags;
  for (std::size_t b0 = 512; b0 + 512 <= bytes.size(); b0 += 512)
    if (bytes[b0 + 510] == kMarkRecord) tags.insert(xlongat(&bytes[b0]));
  EXPECT_EQ(tags.size(), 2u * kEach);
  for (int id = 1; id <= 2; ++id)
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(tags.count(id * 1000 + i), 1u) << id * 1000 + i;
  EXPECT_EQ(xlongat(&bytes[84]), 1 + 2 * kEach);
  EXPECT_GE(xlongat(&bytes[kHdrWriteCount]), 2 * kEach);
}

TEST_F(DbaseSharing, AnotherProcessesWriteMakesTheCachedBlocksStaleAtTheNextDataLock) {
  ASSERT_EQ(create("st.df1"), 0);
  tqdbase* db = open("st.df1", 1);
  ASSERT_TRUE(db);
  filptr p;
  {
    auto tr = trans();
    ASSERT_TRUE(db->datalock(tr.get(), 1));
    ASSERT_TRUE(allocmark(db, tr.get(), p, 111));
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
  }
  const int32_t before = db->writecount();
  const int32_t gen = db->generation();
  const pid_t child = spawn([this, p] {
    short err = 0;
    tqdmanager own(err);
    tqdbase* other = open("st.df1", 1, 0, &own);
    tqtrans tr(&own, nullptr, nullptr, nullptr);
    tr.start(0);
    if (!other || !other->datalock(&tr, 1)) return false;
    void* d = nullptr;
    if (!own.read(&tr, other, 1, p.block, d, 0)) return false;
    ctoxlongC(222, static_cast<uchar*>(d));
    own.writeblk(d);
    return tr.finish(1, 0, 0) == 0;
  });
  ASSERT_TRUE(succeeded(child));

  // Outside the data lock the cache still answers what it had.
  void* d = nullptr;
  tqtrans reader(man.get(), client, nullptr, nullptr);
  ASSERT_TRUE(man->read(&reader, db, 1, p.block, d, 0));
  EXPECT_EQ(xlongat(static_cast<uchar*>(d)), 111);
  // The data lock compares the count: every cached block is read again.
  auto tr = trans();
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  EXPECT_EQ(db->generation(), gen + 1);
  EXPECT_EQ(db->writecount(), before + 2);  // raised before the blocks and after them
  ASSERT_TRUE(man->read(tr.get(), db, 1, p.block, d, 0));
  EXPECT_EQ(xlongat(static_cast<uchar*>(d)), 222);
  // While this process holds the data lock the count is not compared.
  EXPECT_FALSE(db->invalblks());
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

TEST_F(DbaseSharing, AWriteCountThatCannotBeRaisedIsReportedAndRaisedLater) {
  ASSERT_EQ(create("wc.df1"), 0);
  tqdbase* db = open("wc.df1", 1);
  auto tr = trans();
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  filptr p;
  ASSERT_TRUE(allocmark(db, tr.get(), p, 5));
  // The journal, the count raised before the blocks, the header, the
  // block, then the count raised after them: the fifth write fails. The
  // transaction is not committed: its blocks are taken back, and the
  // take-back raises the count past every count the disk had, so that other
  // users drop what they cached meanwhile.
  qfile::setfault({5, 0, -1, kErrDiskFull});
  EXPECT_EQ(tr->finish(1, 0, 0), kErrDiskFull);
  qfile::clearfault();
  EXPECT_EQ(block("wc.df1", p.block)[510], 0);
  EXPECT_EQ(xlongat(block("wc.df1", 0).data() + kHdrWriteCount), 2);

  // The next write-out raises the count again, before and after.
  tr->start(0);
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  ASSERT_TRUE(allocmark(db, tr.get(), p, 6));
  EXPECT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_EQ(block("wc.df1", p.block)[510], kMarkRecord);
  EXPECT_EQ(xlongat(block("wc.df1", 0).data() + kHdrWriteCount), 4);
  man->deldbase(db, 0);
}

}  // namespace
