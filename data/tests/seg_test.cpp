// Segments: their names, adding, deleting and growing them, opening them
// when another user added one, block counts, and what a crash leaves.

#include "data/tests/store_fixture.h"
#include "platform/userbreak.h"

namespace {

using namespace storetest;

// Tests of segments work at two levels: through tqdbase calls, and on the raw bytes of the files,
// to show that the table in block 0 agrees with what the calls report. A test that opens a file
// closes it with deldbase before it patches the bytes or opens the file again.
class Segments : public storefx {
 protected:
  // Runs one add under a transaction object that lives for this call alone. On success seg holds
  // the new segment's number; when a file is in the way it keeps the value it came with.
  short add(tqdbase* db, int32_t blocks, short& seg, strxxx* prefix = nullptr) {
    tqtrans tr(man.get(), client, nullptr, nullptr);
    return db->addsegment(&tr, folder, blocks, seg, prefix);
  }
  // Opens a file and reads its head, so that the segment table is loaded before a test asks about
  // it. A file whose head cannot be read is closed here, so a null result leaves the caller
  // nothing to close; otherwise the caller closes it.
  tqdbase* openread(const std::string& name, uchar multi = 0) {
    tqdbase* db = open(name, multi);
    if (!db) return nullptr;
    tqtrans tr(man.get(), client, nullptr, nullptr);
    if (!db->readhead(&tr, 1, 1)) {
      man->deldbase(db, 0);
      return nullptr;
    }
    return db;
  }
  bool exists(const std::string& name) const { return fs::exists(dir / name); }
};

TEST_F(Segments, SegmentFilesAreNamedAfterSegmentOne) {
  struct naming {
    const char* first;
    const char* second;
    const char* tenth;
    const char* eleventh;
  };
  // The last character of the name carries the segment number: 2 to 9 as the digit, 10 as 0, and
  // 11 as the letter B. The rest of the ending keeps its letters and case, so old.OD1 leads to
  // old.ODB. A first name without an ending gets .DF in front of that character.
  const naming cases[] = {
      {"TEST.DF1", "TEST.DF2", "TEST.DF0", "TEST.DFB"},
      {"test.df1", "test.df2", "test.df0", "test.dfb"},
      {"old.OD1", "old.OD2", "old.OD0", "old.ODB"},
      {"plain", "plain.DF2", "plain.DF0", "plain.DFB"},
  };
  for (const naming& c : cases) {
    SCOPED_TRACE(c.first);
    ASSERT_EQ(create(c.first), 0);
    tqdbase* db = openread(c.first);
    ASSERT_TRUE(db);
    // A created file has segment 1 alone, so the first add gives 2. Going on to 11 passes both the
    // change from 9 to 0 and the one from digits to letters.
    for (short want = 2; want <= 11; ++want) {
      short seg = 0;
      ASSERT_EQ(add(db, 1, seg), 0);
      EXPECT_EQ(seg, want);
    }
    EXPECT_TRUE(exists(c.second));
    EXPECT_TRUE(exists(c.tenth));
    EXPECT_TRUE(exists(c.eleventh));
    str255 name;
    db->getsegmentname(nullptr, 11, name, 0);
    EXPECT_EQ(std::string(name.view()), c.eleventh);
    // There is no segment 12 yet, and the name passed in still holds that of segment 11, so an
    // empty result shows that the call clears it.
    db->getsegmentname(nullptr, 12, name, 0);
    EXPECT_TRUE(name.empty());
    man->deldbase(db, 0);
    // A new open finds all of them.
    db = openread(c.first);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->countsegments(nullptr), 11);
    for (short s = 2; s <= 11; ++s) EXPECT_TRUE(db->segfile(s)->isopen());
    man->deldbase(db, 0);
  }
}

TEST_F(Segments, APrefixGoesInFrontOfTheName) {
  ASSERT_EQ(create("p.df1"), 0);
  tqdbase* db = openread("p.df1");
  str255 prefix = nm("x_");
  short seg = 0;
  ASSERT_EQ(add(db, 3, seg, &prefix), 0);
  EXPECT_TRUE(exists("x_p.df2"));
  man->deldbase(db, 0);
}

// A created file has ten blocks in segment 1, one of them the header, which is where the nine free
// blocks counted in these tests come from.
TEST_F(Segments, ANewSegmentIsZeroBlocksInTheTableAndTakesBlocksAfterSegmentOne) {
  ASSERT_EQ(create("n.df1"), 0);
  tqdbase* db = openread("n.df1");
  short seg = 0;
  ASSERT_EQ(add(db, 5, seg), 0);
  EXPECT_EQ(file("n.df2"), std::vector<uchar>(5 * 512, 0));
  // Table entries lie 16 bytes apart, segment 2 at 96 and segment 3 at 112, each with its size
  // first and its high-water mark four bytes on. The number at 32 is the count of free blocks in
  // the whole file.
  const std::vector<uchar> h = block("n.df1", 0);
  EXPECT_EQ(xlongat(&h[96]), 5);   // size
  EXPECT_EQ(xlongat(&h[100]), 0);  // high-water mark: block 0 is usable
  EXPECT_EQ(xlongat(&h[32]), 9 + 5);
  int32_t size = 0;
  uchar deletable = 0;
  db->getsegmentinfo(nullptr, 2, size, deletable);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(deletable, 1);
  // The 99 makes sure that the 0 expected for a segment that does not exist is written by the call
  // and not left over.
  size = 99;
  db->getsegmentinfo(nullptr, 3, size, deletable);
  EXPECT_EQ(size, 0);

  auto tr = trans();
  filptr p;
  // Nine allocations use up segment 1, and the tenth has to go to segment 2. It gets block 0
  // there, because a later segment has no header block to keep free.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(allocmark(db, tr.get(), p, i));
  EXPECT_EQ(p.segment, 1);
  ASSERT_TRUE(allocmark(db, tr.get(), p, 100));
  EXPECT_EQ(p.segment, 2);
  EXPECT_EQ(p.block, 0);
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_EQ(file("n.df2")[510], kMarkRecord);
  // One used block is enough to make the segment undeletable, although it is still the last one.
  db->getsegmentinfo(nullptr, 2, size, deletable);
  EXPECT_EQ(deletable, 0);
  man->deldbase(db, 0);
}

TEST_F(Segments, AFileInTheWayOfANewSegmentIsNeverDeleted) {
  ASSERT_EQ(create("w.df1"), 0);
  std::ofstream(path("w.df2"), std::ios::binary) << "someone's data";
  tqdbase* db = openread("w.df1");
  // Taken after the open, so that the comparison below covers the refused add and nothing the open
  // may have written.
  const std::vector<uchar> before = file("w.df1");
  short seg = 0;
  EXPECT_EQ(add(db, 4, seg), kErrDuplicateName);
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(db->countsegments(nullptr), 1);
  std::ifstream in(path("w.df2"));
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "someone's data");
  EXPECT_EQ(file("w.df1"), before);
  man->deldbase(db, 0);
}

TEST_F(Segments, NoSixteenthSegment) {
  ASSERT_EQ(create("max.df1"), 0);
  tqdbase* db = openread("max.df1");
  short seg = 0;
  // Fourteen adds give the numbers 2 to 15. A sixteenth segment would follow the naming rule to
  // max.dfg, which is why that name is looked for below.
  for (int i = 2; i <= 15; ++i) ASSERT_EQ(add(db, 1, seg), 0);
  EXPECT_FALSE(db->canaddsegment(nullptr));
  EXPECT_EQ(add(db, 1, seg), kErrSegNoAdd);
  EXPECT_FALSE(exists("max.dfg"));
  man->deldbase(db, 0);
}

TEST_F(Segments, OnlyTheLastSegmentThatWasNeverUsedCanBeDeleted) {
  ASSERT_EQ(create("d.df1"), 0);
  tqdbase* db = openread("d.df1");
  short seg = 0;
  ASSERT_EQ(add(db, 2, seg), 0);
  ASSERT_EQ(add(db, 2, seg), 0);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  // The refusals come first, while three segments exist: 2 is not the last, 1 is the first, and 4
  // and 0 are outside the table and get the range error instead. Deleting 3 then shows that none
  // of them changed anything.
  EXPECT_EQ(db->deletesegment(&tr, 2), kErrSegNoDelete);
  EXPECT_EQ(db->deletesegment(&tr, 1), kErrSegNoDelete);
  EXPECT_EQ(db->deletesegment(&tr, 4), kErrSegRange);
  EXPECT_EQ(db->deletesegment(&tr, 0), kErrSegRange);
  EXPECT_EQ(db->deletesegment(&tr, 3), 0);
  EXPECT_FALSE(exists("d.df3"));
  EXPECT_EQ(db->countsegments(nullptr), 2);
  EXPECT_EQ(xlongat(block("d.df1", 0).data() + 112), 0);  // entry 3 is empty
  EXPECT_EQ(xlongat(block("d.df1", 0).data() + 32), 9 + 2);

  // A used last segment stays.
  auto t = trans();
  filptr p;
  // Nine blocks fill segment 1, so the tenth marks segment 2 as used. It is the last segment by
  // now, so its use is what forbids the delete.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(allocmark(db, t.get(), p, i));
  ASSERT_EQ(p.segment, 2);
  ASSERT_EQ(t->finish(1, 0, 0), 0);
  EXPECT_EQ(db->deletesegment(&tr, 2), kErrSegNoDelete);
  EXPECT_TRUE(exists("d.df2"));
  man->deldbase(db, 0);

  // Nothing changes in a file opened read-only.
  tqdbase* ro = open("d.df1", 0, 1);
  tqtrans r(man.get(), client, nullptr, nullptr);
  ASSERT_TRUE(ro->readhead(&r, 1, 1));
  EXPECT_EQ(ro->addsegment(&r, folder, 1, seg, nullptr), kErrDbReadOnly);
  EXPECT_EQ(ro->deletesegment(&r, 2), kErrDbReadOnly);
  int32_t actual = 0;
  EXPECT_EQ(ro->setsegmentsize(&r, 2, 10, actual), kErrDbReadOnly);
  man->deldbase(ro, 0);
}

TEST_F(Segments, ASegmentGrowsButNeverShrinks) {
  ASSERT_EQ(create("s.df1"), 0);
  tqdbase* db = openread("s.df1");
  short seg = 0;
  ASSERT_EQ(add(db, 2, seg), 0);
  tqtrans tr(man.get(), client, nullptr, nullptr);
  int32_t actual = 0;
  // Asking for less than the segment has is no error: the call succeeds and actual reports the
  // size kept, 2 blocks.
  EXPECT_EQ(db->setsegmentsize(&tr, 2, 1, actual), 0);
  EXPECT_EQ(actual, 2);
  EXPECT_EQ(db->segsize(2), 2);
  EXPECT_EQ(db->setsegmentsize(&tr, 2, 55, actual), 0);
  EXPECT_EQ(actual, 55);
  // The file, the table entry, the size in memory and the free count must all move together; the
  // 55 blocks make 28,160 bytes.
  EXPECT_EQ(file("s.df2").size(), 55u * 512);
  EXPECT_EQ(xlongat(block("s.df1", 0).data() + 96), 55);
  EXPECT_EQ(db->freecount(), 9 + 55);
  EXPECT_EQ(db->setsegmentsize(&tr, 3, 55, actual), kErrSegRange);
  man->deldbase(db, 0);
}

TEST_F(Segments, ASegmentGrowsToTheLargestSizeAtMost) {
  ASSERT_EQ(create("m.df1"), 0);
  tqdbase* db = openread("m.df1");
  short seg = 0;
  ASSERT_EQ(add(db, 1, seg), 0);
  man->deldbase(db, 0);
  // Segment 2 holds 524,280 blocks (a sparse file).
  pokelong("m.df1", 96, kMaxSegBlocks - 8);
  // The file is stretched to match the size just written into the table. Starting 8 blocks below
  // the limit of 524,288 lets the test reach it by writing 8 blocks.
  fs::resize_file(path("m.df2"), static_cast<uintmax_t>(kMaxSegBlocks - 8) * 512);
  db = openread("m.df1");
  tqtrans tr(man.get(), client, nullptr, nullptr);
  int32_t actual = 0;
  // A request above the limit is cut down to it and still returns 0, so a caller learns from
  // actual, not from the result, that it got fewer blocks than it asked for.
  EXPECT_EQ(db->setsegmentsize(&tr, 2, 600000, actual), 0);
  EXPECT_EQ(actual, kMaxSegBlocks);
  EXPECT_EQ(fs::file_size(path("m.df2")), static_cast<uintmax_t>(kMaxSegBlocks) * 512);
  man->deldbase(db, 0);
}

TEST_F(Segments, TheUserCanBreakOffGrowingASegment) {
  ASSERT_EQ(create("c.df1"), 0);
  tqdbase* db = openread("c.df1");
  short seg = 0;
  ASSERT_EQ(add(db, 1, seg), 0);
  // Reports a break at the first point where growing allows one. The hook is taken out again right
  // after the call, before the checks, so that it cannot break off later work.
  setbreaktest([](uchar allowed) { return allowed != 0; });
  tqtrans tr(man.get(), client, nullptr, nullptr);
  int32_t actual = 0;
  const short err = db->setsegmentsize(&tr, 2, 500, actual);
  setbreaktest(nullptr);
  EXPECT_EQ(err, kErrCancelled);
  // The blocks written before the break stay: one buffer of 40.
  EXPECT_EQ(actual, 41);
  // The 1 block there was and the 40 written make 41. Although the call returns an error, the size
  // in memory and the one in the table both count the blocks that were written.
  EXPECT_EQ(db->segsize(2), 41);
  EXPECT_EQ(xlongat(block("c.df1", 0).data() + 96), 41);
  man->deldbase(db, 0);
}

TEST_F(Segments, BlockCountsCountTheSystemChains) {
  ASSERT_EQ(create("bc.df1"), 0);
  // By the layout of the table, 84 is the high-water mark of segment 1. At 5 it puts blocks 1 to
  // 3, which the chains below use, among the blocks already in use.
  pokelong("bc.df1", 84, 5);
  pokeptr("bc.df1", kHdrLogon, {1, 0, 1});
  pokeptr("bc.df1", 1 * 512 + kLogonNext, {1, 0, 2});
  pokeptr("bc.df1", kHdrUnqLocks, {1, 0, 3});
  tqdbase* db = openread("bc.df1");
  short seg = 0;
  ASSERT_EQ(add(db, 6, seg), 0);
  int32_t total = 0, free = 0, system = 0;
  tqtrans tr(man.get(), client, nullptr, nullptr);
  db->getblockcounts(&tr, total, free, system);
  EXPECT_EQ(total, 16);
  // The free count comes from the header, which the patches left alone, so it does not fall by the
  // blocks of the chains.
  EXPECT_EQ(free, 9 + 6);
  // The logon chain holds blocks 1 and 2 and the other chain block 3; two more blocks are counted
  // besides these chains.
  EXPECT_EQ(system, 2 + 2 + 1);
  man->deldbase(db, 0);

  // A chain that runs in a circle, or into a block that cannot be read,
  // ends without an error.
  pokeptr("bc.df1", 2 * 512 + kLogonNext, {1, 0, 1});
  // The logon chain now runs 1, 2, 1, and block 3 points to block 400 of a segment with ten
  // blocks. Each chain must still count the blocks it reached before that, so the sum stays 5.
  pokeptr("bc.df1", 3 * 512 + kBlkChainNext, {1, 0, 400});
  db = openread("bc.df1");
  tqtrans t2(man.get(), client, nullptr, nullptr);
  db->getblockcounts(&t2, total, free, system);
  EXPECT_EQ(t2.geterr(), 0);
  EXPECT_EQ(system, 2 + 2 + 1);
  man->deldbase(db, 0);
}

TEST_F(Segments, AnotherUsersNewSegmentIsOpenedAndADeletedOneClosed) {
  ASSERT_EQ(create("o.df1"), 0);
  tqdbase* db = open("o.df1", 1);
  {
    auto tr = trans();
    // The head is read under the data lock, as a user of a shared file does before working; this
    // first reading gives db a table with one segment.
    ASSERT_TRUE(db->datalock(tr.get(), 1));
    ASSERT_TRUE(db->readhead(tr.get(), 0, 1));
    tr->finish(0, 0, 0);
  }
  // Builds the other user's step, adding or deleting segment 2. It works through a manager of its
  // own, so db can learn of the change from the file alone. A false result stands for a failure at
  // any point of the step.
  auto other = [this](bool adding) {
    return [this, adding] {
      short err = 0;
      tqdmanager own(err);
      tqdbase* o = open("o.df1", 1, 0, &own);
      if (!o) return false;
      tqtrans tr(&own, nullptr, nullptr, nullptr);
      if (!o->readhead(&tr, 1, 1)) return false;
      short seg = 0;
      if (adding) return o->addsegment(&tr, folder, 3, seg, nullptr) == 0 && seg == 2;
      return o->deletesegment(&tr, 2) == 0;
    };
  };
  ASSERT_TRUE(succeeded(spawn(other(true))));
  auto tr = trans();
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  // Reading the head again is what brings the table up to date: it opens the file of the segment
  // that appeared, and further down closes that of the one that went.
  ASSERT_TRUE(db->readhead(tr.get(), 0, 1));
  EXPECT_EQ(db->countsegments(tr.get()), 2);
  EXPECT_TRUE(db->segfile(2)->isopen());
  tr->finish(0, 0, 0);

  ASSERT_TRUE(succeeded(spawn(other(false))));
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  ASSERT_TRUE(db->readhead(tr.get(), 0, 1));
  EXPECT_EQ(db->countsegments(tr.get()), 1);
  EXPECT_FALSE(db->segfile(2)->isopen());
  tr->finish(0, 0, 0);
  man->deldbase(db, 0);
}

// A crash at any write of adding or growing a segment leaves a file that
// opens, whose segment table names only files that hold their blocks.
TEST_F(Segments, AddingAndGrowingSurviveACrashAtEveryWrite) {
  for (int op = 0; op < 2; ++op) {
    // Each round moves the crash one write later, on a new file so that nothing left by an earlier
    // round matters. If the operation takes 6 writes, rounds 1 to 6 are cut short and round 7 runs
    // through and ends the loop.
    for (int32_t n = 1;; ++n) {
      SCOPED_TRACE((op ? "growing, crash at write " : "adding, crash at write ") + std::to_string(n));
      const std::string name = "x" + std::to_string(op) + "_" + std::to_string(n) + ".df1";
      ASSERT_EQ(create(name), 0);
      tqdbase* db = openread(name);
      ASSERT_TRUE(db);
      short seg = 0;
      if (op == 1) {
        // The segment to be grown is added before the fault is set, so that the crash falls within
        // the growing.
        ASSERT_EQ(add(db, 3, seg), 0);
      }
      // Write n and those after it fail, so the operation cannot repair on disk what it had begun.
      qfile::setfault({n, 1, -1, kErrDiskFull});
      tqtrans tr(man.get(), client, nullptr, nullptr);
      short err;
      if (op == 0) {
        err = db->addsegment(&tr, folder, 100, seg, nullptr);
      } else {
        int32_t actual = 0;
        err = db->setsegmentsize(&tr, 2, 100, actual);
      }
      // Fewer writes than n mean that the fault was not reached, and then the operation must have
      // succeeded.
      const bool done = qfile::writecount() < n;
      qfile::clearfault();
      if (done) {
        EXPECT_EQ(err, 0);
      }
      man->deldbase(db, 0);

      db = openread(name);
      ASSERT_TRUE(db) << "the file does not open";
      for (short s = 2; s <= db->countsegments(nullptr); ++s) {
        str255 segname;
        db->getsegmentname(nullptr, s, segname, 0);
        // The file may be longer than the table says, as blocks written before the crash can
        // remain, but a shorter one would mean blocks in the table that do not exist.
        EXPECT_GE(fs::file_size(dir / std::string(segname.view())), static_cast<uintmax_t>(db->segsize(s)) * 512);
      }
      if (op == 0 && db->countsegments(nullptr) == 1) {
        // Nothing names a new segment file: none is left in the way.
        std::string second = name;
        // Turns a name such as x0_3.df1 into x0_3.df2, the name the add would have used. A file
        // left there would make the next add fail with a duplicate name.
        second.back() = '2';
        EXPECT_FALSE(exists(second));
      }
      man->deldbase(db, 0);
      if (done) break;
      // Stops the test if an operation does not complete within 50 rounds, where the loop would
      // otherwise have no end.
      ASSERT_LT(n, 50);
    }
  }
}

}  // namespace
