// The checks and repairs of a data file over a populated file damaged on
// purpose: what each check reports to the repair log, what a repair
// rebuilds, and that the repaired file opens, scans and finds every record
// it still holds. A sound file checks clean and a check leaves its bytes as
// they were.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/dbcheck.h"
#include "data/repairlog.h"
#include "data/slotdir.h"
#include "core/data/cdeftype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "core/iface/workreorg.h"
#include "core/util/resources.h"
#include "data/tests/records_fixture.h"
#include "data/tqchan.h"
#include "ide/repairlog.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/userbreak.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

constexpr int32_t kPeople = 240;

std::vector<char> readfile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}
void writefile(const std::string& p, const std::vector<char>& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
}
uchar* blockat(std::vector<char>& f, int32_t b) { return reinterpret_cast<uchar*>(f.data()) + 512 * b; }

// The first index block of the index numbered index (0 when there is none).
int32_t firstindexblock(std::vector<char>& f, int32_t index) {
  for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(f.size()); ++b) {
    const uchar* d = blockat(f, b);
    if (d[510] == kMarkIndex && d[511] == kMarkIndex && xlongat(d) == index) return b;
  }
  return 0;
}
void putptr(uchar* at, const filptr& p) {
  uchar* q = at;
  cfmfptrC(1, p, q);
}

// The entries of the log that belong to a data file, in order.
std::vector<addlogtype> entries(tqdbase* db) {
  std::vector<addlogtype> out;
  addlogtype e(db, kLogEnd);
  int32_t position = 0;
  while (addlogtype::next(position, e)) out.push_back(e);
  return out;
}
bool sameplace(const filptr& a, const filptr& b) {
  return a.segment == b.segment && a.block == b.block && a.offset == b.offset;
}
std::vector<int32_t> kinds(tqdbase* db) {
  std::vector<int32_t> out;
  for (const addlogtype& e : entries(db)) out.push_back(e.type);
  return out;
}

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-check-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "c.df1").string();
    saved = gman;
    tqfRepairlog::clearlog();
    // A fixed clock: the order a repair leaves the free list in depends on
    // whether the directory's record, saved with the minute, moved its
    // continuation (CheckClock writes that record across a minute).
    setSystemTimeOverride(&kClock);
    // The people, every fifth of them deleted again: the file has free
    // blocks and free space in its record blocks.
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, kPeople), 0);
    f.tr->start(1);
    for (int32_t n = 0; n < kPeople; n += 5) {
      ASSERT_EQ(f.findname(personof(n).name), tqindex::kExact);
      ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    slotno = f.slot->number();
  }
  void TearDown() override {
    setSystemTimeOverride(nullptr);
    tqfRepairlog::clearlog();
    gman = saved;
    fs::remove_all(dir);
  }
  static bool kept(int32_t n) { return n % 5 != 0; }
  // The people the file holds, by a walk of the sequence index and by a
  // find of each name that should be there; the walk must end by itself.
  static std::set<int32_t> held(dfile& f) {
    std::set<int32_t> out;
    int16_t end = 0;
    for (const auto& [seq, p] : f.walk(1, true, end, 10 * kPeople)) {
      const int32_t n = p.code / 3;
      EXPECT_EQ(p, personof(n));
      out.insert(n);
    }
    EXPECT_NE(end, -1);
    for (int32_t n : out) EXPECT_EQ(f.findname(personof(n).name), tqindex::kExact) << n;
    return out;
  }
  static std::set<int32_t> allkept() {
    std::set<int32_t> out;
    for (int32_t n = 0; n < kPeople; ++n)
      if (kept(n)) out.insert(n);
    return out;
  }
  // The block that holds the people slot's own record (a record of the
  // slot directory).
  int32_t slotrecordblock() const {
    dfile f;
    EXPECT_EQ(f.open(path, 0), 0);
    return f.slot ? f.slot->record().block : 0;
  }
  // The record blocks of the people slot in the file, by block number.
  std::vector<int32_t> peopleblocks(std::vector<char>& bytes) const {
    std::vector<int32_t> out;
    for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(bytes.size()); ++b) {
      const uchar* d = blockat(bytes, b);
      if (d[510] == kRecBlockKind && xlongat(d) == slotno && !(xwordat(d + 12) & kValueBlockBit)) out.push_back(b);
    }
    return out;
  }
  // Every index of the slot walked whole leads to the people of want,
  // each once: a key that led where no record is would end its walk with
  // an error.
  static void everyindexholds(dfile& f, const std::set<int32_t>& want) {
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) {
      int16_t end = 0;
      std::multiset<int32_t> got;
      for (const auto& [seq, p] : f.walk(ix->number(), true, end, 10 * kPeople)) got.insert(p.code / 3);
      EXPECT_EQ(end, tqindex::kNone) << ix->number();
      EXPECT_EQ(got, std::multiset<int32_t>(want.begin(), want.end())) << ix->number();
    }
  }
  // A full check of the people slot: 0 or 1 and the log it left.
  int16_t checkall(dfile& f, uchar repair) {
    int32_t slots[] = {1, slotno};
    return f.db->checkdata(f.tr.get(), slots, 1, 1, 1, repair);
  }

  static constexpr systemtime kClock{2026, 12, 29, 10, 30, 0};
  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
  int32_t slotno = 0;
};

TEST_F(CheckTest, ASoundFileChecksCleanAndIsNotChanged) {
  const std::vector<char> before = readfile(path);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    EXPECT_EQ(f.db->quickcheck(f.tr.get()), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd, kLogHeading, kLogEnd}));
    EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  }
  EXPECT_EQ(readfile(path), before);
}

// The record check names each slot it checks, with its place among the
// slots asked for, in the working message, and takes the name away when
// it ends; a check of the indexes alone names none.
std::vector<std::string> gReorgShown;
void reorgspy(int32_t i, int32_t n, const strxxx& text) {
  gReorgShown.push_back(std::to_string(i) + "/" + std::to_string(n) + (n ? " " + std::string(text.view()) : ""));
}

TEST_F(CheckTest, TheRecordCheckNamesEachSlotAndItsPlaceInTheWorkingMessage) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  const std::string name(f.slot->name().view());
  ASSERT_FALSE(name.empty());
  gReorgShown.clear();
  const workreorgview before = setworkreorgview(&reorgspy);
  int32_t slots[] = {2, slotno, slotno};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 0);
  EXPECT_EQ(gReorgShown, (std::vector<std::string>{"1/2 " + name, "2/2 " + name, "0/0"}));
  gReorgShown.clear();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 0, 1, 0), 0);
  EXPECT_TRUE(gReorgShown.empty());
  setworkreorgview(before);
}

// Emptying a slot of a file opened read-only is refused by the emptying
// itself (its callers refuse first): 1593 pending, and neither the file nor
// the session's view of the slot changes.
TEST_F(CheckTest, EmptyingASlotOfAReadOnlyFileIsRefusedAndChangesNothing) {
  const std::vector<char> before = readfile(path);
  dfile f;
  ASSERT_EQ(f.open(path, 0, 1), 0);
  const int32_t records = f.slot->records();
  ASSERT_GT(records, 0);
  tqtrans* tr = f.tr.get();
  ASSERT_EQ(tr->start(1), 0);
  EXPECT_FALSE(f.slot->emptyall(tr));
  EXPECT_EQ(tr->geterr(), kErrSlotReadOnly);
  tr->clearerr();
  tr->finish(0, 0, 0);
  EXPECT_EQ(f.slot->records(), records);
  EXPECT_EQ(held(f), allkept());
  EXPECT_EQ(readfile(path), before);
}

TEST_F(CheckTest, AFreeListHoldingAUsedBlockIsFoundAndRebuilt) {
  std::vector<char> bytes = readfile(path);
  const int32_t used = peopleblocks(bytes).front();
  // Segment 1's free list starts at a record block.
  putptr(blockat(bytes, 0) + kHdrSegTable + kSegFreeHead, filptr{1, 0, used});
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
    const std::vector<addlogtype> log = entries(f.db);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].type, kLogFreeLists);
    EXPECT_EQ(log[1].pos.segment, 1);
    EXPECT_EQ(log[1].pos.block, used);
    EXPECT_TRUE(log[1].needsrepair());
    EXPECT_EQ(f.db->testlog(f.tr.get()), 0);
    // The check changed nothing: the list still starts at the used block.
    EXPECT_EQ(f.db->segfreehead(1).block, used);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 0);
    EXPECT_EQ(entries(f.db)[1].state, kLogRepaired);
    EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  }
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(held(f), allkept());
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  // New records take the rebuilt free blocks and land readable.
  ASSERT_EQ(f.insert(kPeople, kPeople + 40), 0);
  std::set<int32_t> want = allkept();
  for (int32_t n = kPeople; n < kPeople + 40; ++n) want.insert(n);
  EXPECT_EQ(held(f), want);
}

TEST_F(CheckTest, AChainThatPointsToItselfEndsTheWalkAndIsRebuilt) {
  std::vector<char> bytes = readfile(path);
  const std::vector<int32_t> blocks = peopleblocks(bytes);
  ASSERT_GE(blocks.size(), 3u);
  const int32_t victim = blocks[blocks.size() / 2];
  putptr(blockat(bytes, victim) + 4, filptr{1, 0, victim});
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 1);
    bool chains = false;
    bool self = false;
    for (const addlogtype& e : entries(f.db)) {
      if (e.type == kLogChains && e.slot == slotno) chains = true;
      if (e.type == kLogBadChainBlock && e.slot == slotno && e.pos.block == victim) self = true;
    }
    EXPECT_TRUE(chains);
    EXPECT_TRUE(self);
    // The structure repair rebuilds the chains from the blocks found.
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 0);
    for (const addlogtype& e : entries(f.db))
      if (e.type == kLogChains || e.type == kLogBadChainBlock) {
        EXPECT_EQ(e.state, kLogRepaired);
      }
  }
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(held(f), allkept());
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
}

// A record block naming a slot that does not exist, which no slot's chain
// leads to (the block before it in its chain leads past it): its owner
// cannot be known, and the repair frees it with its records.
TEST_F(CheckTest, ABlockOfNoKnownOwnerIsFoundAndFreedWithoutTouchingTheRest) {
  std::vector<char> bytes = readfile(path);
  const std::vector<int32_t> blocks = peopleblocks(bytes);
  int32_t foreign = 0;
  for (int32_t b : blocks)
    if (xlongat(blockat(bytes, b) + 8) != 0) foreign = b;
  ASSERT_NE(foreign, 0);
  // The block's records, which the repair gives up with it.
  std::set<int32_t> inblock;
  {
    const uchar* d = blockat(bytes, foreign);
    const int n = xwordat(d + 12) & 0x7FF;
    for (int k = 1; k <= n; ++k) {
      const int off = xwordat(d + 12 + 2 * k);
      const int end = k == 1 ? 510 : xwordat(d + 12 + 2 * (k - 1));
      if (end > off && (d[off] & 0x40) && !(d[off] & 0x3F)) inblock.insert(k);
    }
  }
  ASSERT_FALSE(inblock.empty());
  // The people whose records lie in that block.
  std::set<int32_t> lost;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    f.row->recset(0);
    for (int16_t r = f.slot->find(0, f.tr.get(), f.row.get(), 1, 1, nullptr, 0); r == 0;
         r = f.slot->find(2, f.tr.get(), f.row.get(), 1, 1, nullptr, 0))
      if (f.row->currpos().block == foreign) lost.insert(f.get().code / 3);
  }
  ASSERT_EQ(lost.size(), inblock.size());
  {
    filptr prev;
    ctofptrC(1, blockat(bytes, foreign) + 8, prev);
    ASSERT_EQ(prev.segment, 1);
    std::memcpy(blockat(bytes, prev.block) + 4, blockat(bytes, foreign) + 4, 4);
  }
  ctoxlongC(9999, blockat(bytes, foreign));
  bytes[512 * foreign + 509] = 1;  // not a zero block once freed
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
    bool bad = false;
    for (const addlogtype& e : entries(f.db))
      if (e.type == kLogBadBlock && e.pos.segment == 1 && e.pos.block == foreign) bad = true;
    EXPECT_TRUE(bad);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 0);
    for (const addlogtype& e : entries(f.db))
      if (e.type == kLogBadBlock) {
        EXPECT_EQ(e.state, kLogFreed);
      }
  }
  bytes = readfile(path);
  // Zero but for a free list link.
  EXPECT_EQ(std::vector<char>(bytes.begin() + 512 * foreign, bytes.begin() + 512 * foreign + 506),
            std::vector<char>(506, 0));
  EXPECT_EQ(blockat(bytes, foreign)[510], 0);
  EXPECT_EQ(blockat(bytes, foreign)[511], 0);
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  // The records of the other blocks are all there; the structure is whole.
  int16_t end = 0;
  std::set<int32_t> seen;
  for (const auto& [seq, p] : f.walk(1, true, end, 10 * kPeople)) seen.insert(p.code / 3);
  EXPECT_NE(end, -1);
  // The walk met the keys of the freed records: damage, left pending.
  EXPECT_EQ(end, kErrIndexDamaged);
  f.tr->clearerr();
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  // The indexes still lead into the freed block: the index check finds
  // their keys, and the repair from the log builds them from what is left.
  EXPECT_EQ(checkall(f, 0), 1);
  int32_t keys = 0;
  for (const addlogtype& e : entries(f.db)) keys += e.type == kLogKeyNoRecord;
  EXPECT_GE(keys, static_cast<int32_t>(lost.size()));
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  std::set<int32_t> left = allkept();
  for (int32_t n : lost) left.erase(n);

  EXPECT_EQ(held(f), left);
  for (int32_t n : lost) EXPECT_NE(f.findname(personof(n).name), tqindex::kExact);
}

// A record block of the people whose header is damaged: its owner (with
// its chain pointers, or with the whole start of the block), or its owner
// alone made the number of another slot of the file. The people's chains
// lead to it (the block before it, or the slot's chain head), and no other
// slot's do, so the repair gives it back to the people with its records
// and logs it kept (kind 13 with the slot, repaired); the other slot gets
// none of them (the block scan handed them to it, and the repair answered
// that all was mended). When its entry table is damaged too, the records
// cannot be taken as they stand: the block is freed with them as before,
// logged as freed, and the rest of the file is kept.
TEST_F(CheckTest, ARecordBlockWhoseOwnerIsDamagedKeepsItsRecordsWhenItsChainLeadsToIt) {
  struct damage {
    const char* what;
    bool head;    // the block is the first of its chain
    int bytes;    // the bytes flipped from the block's start (0: the owner made the other slot's)
    bool kept;
  };
  const damage cases[] = {
      {"owner", false, 4, true},
      {"owner and chain pointers", false, 12, true},
      {"owner of a chain's first block", true, 4, true},
      {"owner, pointers, count and entry table", false, 48, false},
      {"owner made another slot's", false, 0, true},
  };
  int32_t other = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    rdeftype* def = peopledef();
    str255 more("more", kCsetNative);
    tqslot* made = f.db->newslot(f.tr.get(), more, def, 0, 0);
    delete def;
    ASSERT_NE(made, nullptr);
    other = made->number();
  }
  const std::vector<char> sound = readfile(path);
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> bytes = sound;
    int32_t victim = 0;
    for (int32_t b : peopleblocks(bytes))
      if ((xlongat(blockat(bytes, b) + 8) == 0) == c.head && xwordat(blockat(bytes, b) + 12) & 0x7FF) victim = b;
    ASSERT_NE(victim, 0);
    std::set<int32_t> inblock;
    writefile(path, bytes);
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      f.row->recset(0);
      for (int16_t r = f.slot->find(0, f.tr.get(), f.row.get(), 1, 1, nullptr, 0); r == 0;
           r = f.slot->find(2, f.tr.get(), f.row.get(), 1, 1, nullptr, 0))
        if (f.row->currpos().block == victim) inblock.insert(f.get().code / 3);
    }
    ASSERT_FALSE(inblock.empty());
    for (int i = 0; i < c.bytes; ++i) blockat(bytes, victim)[i] ^= 0xFF;
    if (c.bytes == 0) ctoxlongC(other, blockat(bytes, victim));
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      EXPECT_EQ(checkall(f, 0), 1);
      tqfRepairlog::clearlog();
      EXPECT_EQ(checkall(f, 1), 0);
      bool kept = false;
      bool freed = false;
      for (const addlogtype& e : entries(f.db)) {
        if (e.type != kLogBadBlock || e.pos.block != victim) continue;
        kept |= e.slot == slotno && e.state == kLogRepaired;
        freed |= e.slot == 0 && e.state == kLogFreed;
      }
      EXPECT_EQ(kept, c.kept);
      EXPECT_EQ(freed, !c.kept);
    }
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    std::set<int32_t> want = allkept();
    if (!c.kept)
      for (int32_t n : inblock) want.erase(n);
    EXPECT_EQ(held(f), want);
    str255 name;
    int32_t fields, records, average, longest, blocks;
    uchar system, unique;
    f.db->getslotinfo(f.tr.get(), other, name, fields, records, average, longest, blocks, system, unique);
    EXPECT_EQ(records, 0) << "the other slot took records";
  }
}

// The start of the slot directory's block that holds the people's slot
// record damaged: its owner, chain pointers, entry count and first entry.
// The slot record no longer reads, and the people cannot be loaded. A
// repair cannot take the block back, nor store what it would rebuild for
// the people: it keeps the block and the people's blocks as they are, says
// that the file is not mended, and does not stop. A repair from the log
// does the same, and nothing the damage left is freed by either.
TEST_F(CheckTest, ASlotRecordWhoseBlockHeaderIsDamagedIsKeptAndTheRepairGoesOn) {
  const int32_t where = slotrecordblock();
  ASSERT_NE(where, 0);
  std::vector<char> bytes = readfile(path);
  ASSERT_EQ(xlongat(blockat(bytes, where)), kSlotDirNumber);
  for (int i = 0; i < 16; ++i) blockat(bytes, where)[i] ^= 0xFF;
  writefile(path, bytes);
  const std::vector<int32_t> blocks = peopleblocks(bytes);
  ASSERT_FALSE(blocks.empty());
  auto unchanged = [&]() {
    const std::vector<char> now = readfile(path);
    for (int32_t b : blocks)
      EXPECT_TRUE(std::equal(now.begin() + 512 * b, now.begin() + 512 * (b + 1), bytes.begin() + 512 * b)) << b;
    EXPECT_TRUE(std::equal(now.begin() + 512 * where, now.begin() + 512 * (where + 1), bytes.begin() + 512 * where));
  };
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
    tqfRepairlog::clearlog();
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 1);
    EXPECT_EQ(f.tr->geterr(), 0);
    // The caller is told what was left: a damaged record block.
    EXPECT_EQ(f.db->leftdamage(), kErrRecordBroken);
    EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
    EXPECT_EQ(f.db->testlog(f.tr.get()), 0);
  }
  unchanged();
  // Once more, from a file opened anew: the same answer, nothing freed.
  dfile f;
  ASSERT_EQ(f.openfile(path, 0), 0);
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 1);
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  unchanged();
}

// The same block with its header zeroed. The repair keeps the directory's
// indexes too: the people's entries stay, and what is asked of the people
// afterwards meets the damage. A lookup by name and a check naming the slot
// say so (the check logs it and goes on), and a slot asked for by the
// people's name is not made anew over the old one.
TEST_F(CheckTest, ASlotWhoseRecordCannotBeReadAfterARepairIsDamageNotAbsence) {
  const int32_t where = slotrecordblock();
  ASSERT_NE(where, 0);
  std::vector<char> bytes = readfile(path);
  ASSERT_EQ(xlongat(blockat(bytes, where)), kSlotDirNumber);
  std::fill_n(blockat(bytes, where), 16, uchar{0});
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 1);
    EXPECT_EQ(f.tr->geterr(), 0);
  }
  dfile f;
  ASSERT_EQ(f.openfile(path, 0), 0);
  str255 name("people", kCsetNative);
  EXPECT_EQ(f.db->getslot(f.tr.get(), name, 1, 0), nullptr);
  EXPECT_EQ(f.tr->geterr(), kErrIndexDamaged);
  f.tr->clearerr();

  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 1);
  EXPECT_EQ(f.tr->geterr(), 0);
  EXPECT_GT(entries(f.db).size(), 2u);

  // No slot is made anew for the name: the file stays as it is, and no
  // slot has a number after the people's.
  const std::vector<char> before = readfile(path);
  rdeftype* def = peopledef();
  EXPECT_EQ(f.db->newslot(f.tr.get(), name, def, 0, 0), nullptr);
  delete def;
  EXPECT_NE(f.tr->geterr(), 0);
  f.tr->clearerr();
  f.close();
  {
    // The fixture's open makes the slot when it finds none, as a client does.
    dfile again;
    EXPECT_NE(again.open(path, 0, 0, true), 0);
  }
  EXPECT_EQ(readfile(path), before);
  dfile last;
  ASSERT_EQ(last.openfile(path, 0), 0);
  EXPECT_EQ(last.db->getslot(last.tr.get(), slotno + 1, 1), nullptr);
}

TEST_F(CheckTest, AWrongFreeCountAloneIsCorrectedWithANote) {
  std::vector<char> bytes = readfile(path);
  const int32_t count = xlongat(blockat(bytes, 0) + kHdrFreeCount);
  ctoxlongC(count + 7, blockat(bytes, 0) + kHdrFreeCount);
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogFreeCount, kLogEnd}));
    EXPECT_EQ(static_cast<int32_t>(f.db->freecount()), count);
  }
  EXPECT_EQ(xlongat(reinterpret_cast<const uchar*>(readfile(path).data()) + kHdrFreeCount), count);
}

TEST_F(CheckTest, AnIndexBlockCountIsCorrectedWithoutANote) {
  int32_t blocks = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    tqindex* ix = f.slot->indexes();
    while (ix && ix->firstfield() != kName) ix = ix->next();
    ASSERT_NE(ix, nullptr);
    blocks = ix->blkcount();
    ASSERT_GT(blocks, 1);
    f.tr->start(1);
    ASSERT_TRUE(f.slot->readslot(f.tr.get(), 0, 1));
    ix->setblocks(blocks + 9);
    ix->writeindex(f.tr.get(), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  tqindex* ix = f.slot->indexes();
  while (ix->firstfield() != kName) ix = ix->next();
  EXPECT_EQ(ix->blkcount(), blocks + 9);
  EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  ASSERT_TRUE(f.slot->readslot(f.tr.get(), 1, 1));
  ix = f.slot->indexes();
  while (ix->firstfield() != kName) ix = ix->next();
  EXPECT_EQ(ix->blkcount(), blocks);
}

TEST_F(CheckTest, CheckingTheFreeBlocksRebuildsEvenASoundFile) {
  int32_t count = -1;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkfreeblocks(f.tr.get(), count, 0), 0);
    // Without log entries.
    EXPECT_TRUE(entries(f.db).empty());
  }
  std::vector<char> bytes = readfile(path);
  const int32_t blocks = static_cast<int32_t>(bytes.size() / 512);
  int32_t zeros = 0;
  int32_t lastused = 0;
  for (int32_t b = 1; b < blocks; ++b) {
    if (blockat(bytes, b)[510] == 0)
      ++zeros;
    else
      lastused = b;
  }
  EXPECT_EQ(count, zeros);
  EXPECT_GT(count, 0);
  const uchar* hdr = blockat(bytes, 0);
  EXPECT_EQ(xlongat(hdr + kHdrSegTable + kSegHighWater), lastused + 1);
  EXPECT_EQ(xlongat(hdr + kHdrFreeCount), count);
  EXPECT_EQ(hdr[kHdrFcDam], 0);
  // The free list runs upward from the lowest free block below the mark and
  // holds every one of them; each is zero but for its link.
  filptr p;
  ctofptrC(1, hdr + kHdrSegTable + kSegFreeHead, p);
  int32_t prev = 0;
  int32_t listed = 0;
  while (p.segment) {
    ASSERT_GT(p.block, prev);
    ASSERT_LT(p.block, lastused);
    const uchar* d = blockat(bytes, p.block);
    for (int i = 0; i < 506; ++i) ASSERT_EQ(d[i], 0);
    prev = p.block;
    ++listed;
    ctofptrC(1, d + kBlkFreeNext, p);
  }
  EXPECT_EQ(listed, count - (blocks - 1 - lastused));
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(held(f), allkept());
  EXPECT_EQ(checkall(f, 0), 0);
}

TEST_F(CheckTest, TheQuickCheckReportsTheDamageMarks) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(f.db->quickcheck(f.tr.get()), 0);
  f.tr->start(1);
  f.slot->setdatadam(f.tr.get(), 1, 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  ASSERT_EQ(f.db->dropindexes(f.tr.get(), slotno), 0);
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->quickcheck(f.tr.get()), 1);
  std::vector<int32_t> dropped;
  bool damaged = false;
  for (const addlogtype& e : entries(f.db)) {
    if (e.type == kLogChains && e.slot == slotno) damaged = true;
    if (e.type == kLogIndexDropped && e.slot == slotno) dropped.push_back(e.index);
  }
  EXPECT_TRUE(damaged);
  EXPECT_EQ(dropped, (std::vector<int32_t>{f.indexno(kName), f.indexno(kCode)}));
  EXPECT_EQ(kinds(f.db).front(), kLogHeading);
  EXPECT_EQ(kinds(f.db).back(), kLogEnd);
}

TEST_F(CheckTest, ARecordBlockWithBrokenOffsetsIsFoundAndItsEntriesGivenUp) {
  std::vector<char> bytes = readfile(path);
  const int32_t victim = peopleblocks(bytes).front();
  // Entry 2 lies above entry 1.
  uchar* d = blockat(bytes, victim);
  ctoxwordC(static_cast<unsigned short>(xwordat(d + 14) + 2), d + 16);
  writefile(path, bytes);
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  int32_t slots[] = {1, slotno};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 1, 0, 0), 1);
  const std::vector<addlogtype> log = entries(f.db);
  size_t at = 0;
  while (at < log.size() && log[at].type != kLogBlockOffsets) ++at;
  ASSERT_LT(at + 1, log.size());
  EXPECT_EQ(log[at].slot, slotno);
  EXPECT_EQ(log[at].pos.block, victim);
  EXPECT_EQ(log[at + 1].type, kLogAfterOffsets);
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  EXPECT_EQ(entries(f.db)[at].state, kLogRepaired);
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 1, 0, 0), 0);
}

// One damaged entry offset of a record block whose count is sound: only the
// entries whose bytes it leaves unknown are given up (each named in the
// log), every other record of the block is kept, and the file checks clean
// and walks alike by each index after the repair.
TEST_F(CheckTest, ADamagedEntryOffsetCostsOnlyTheEntriesItLeavesUnknown) {
  std::vector<char> sound = readfile(path);
  // A block with four whole records in a row, from entry k - 1 on.
  int32_t victim = 0;
  short k = 0;
  for (int32_t b : peopleblocks(sound)) {
    const auto* blk = reinterpret_cast<const xrecblk*>(blockat(sound, b));
    auto whole = [&](short e) { return blk->fgl(e) > 0 && blk->b[blk->entry(e)] == (kFragFirstBit | kFragLastBit); };
    for (short e = 2; e + 2 <= blk->slots() && !k; ++e)
      if (whole(static_cast<short>(e - 1)) && whole(e) && whole(static_cast<short>(e + 1)) &&
          whole(static_cast<short>(e + 2)))
        k = e;
    if (k) {
      victim = b;
      break;
    }
  }
  ASSERT_NE(k, 0);
  std::map<short, int32_t> person;  // by entry
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    for (short e = static_cast<short>(k - 1); e <= k + 2; ++e) {
      ASSERT_EQ(f.slot->simpleread(f.tr.get(), f.row.get(), filptr{1, e, victim}), 0);
      person[e] = f.get().code / 3;
    }
  }
  struct damage {
    const char* what;
    std::function<void(xrecblk*)> apply;
    std::vector<short> lost;  // entries, from k
  };
  const std::vector<damage> cases{
      {"a flipped high byte", [&](xrecblk* b) { b->b[12 + 2 * k] ^= 201; }, {0, 1}},
      {"below the last offset",
       [&](xrecblk* b) { b->setentry(k, static_cast<short>(b->entry(b->slots()) - 1)); }, {0, 1}},
      {"above the offset before it",
       [&](xrecblk* b) { b->setentry(k, static_cast<short>(b->entry(static_cast<short>(k - 1)) + 1)); }, {-1, 0, 1}},
  };
  for (const damage& c : cases) {
    std::vector<char> bytes = sound;
    c.apply(reinterpret_cast<xrecblk*>(blockat(bytes, victim)));
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0) << c.what;
    EXPECT_EQ(checkall(f, 0), 1) << c.what;
    std::set<short> named;
    const std::vector<addlogtype> log = entries(f.db);
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].type != kLogBlockOffsets || log[i].pos.block != victim) continue;
      named.insert(log[i].pos.offset);
      // The line after each says what the repair gives up: only the entries
      // whose place is lost, not every entry of the block.
      ASSERT_LT(i + 1, log.size());
      ASSERT_EQ(log[i + 1].type, kLogAfterOffsets);
      str255 line;
      tqfRepairlog::linetext(log[i + 1], line);
      EXPECT_NE(std::string(line.view()).find("whose place is lost"), std::string::npos) << line.view();
    }
    std::set<short> lost;
    std::set<int32_t> want = allkept();
    for (short d : c.lost) {
      lost.insert(static_cast<short>(k + d));
      want.erase(person[static_cast<short>(k + d)]);
    }
    EXPECT_EQ(named, lost) << c.what;
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 1), 0) << c.what;
    EXPECT_EQ(held(f), want) << c.what;
    int16_t end = 0;
    std::set<int32_t> bycode;
    for (const auto& [seq, p] : f.walk(f.indexno(kCode), true, end, 10 * kPeople)) bycode.insert(p.code / 3);
    EXPECT_EQ(bycode, want) << c.what;
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 0), 0) << c.what;
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd})) << c.what;
  }
}

// A damaged header byte of one record's entry: the reader refuses the
// whole block for it, so the indexes walked through the block fail. The
// check finds the entry (kind 6); the repair gives that entry up by moving
// the block's other fragments over it, and every other record of the block
// reads and is indexed again. A header byte marked in place (0x42) would
// leave the block refused, and all its records out of the rebuilt indexes.
// Before the repair, a find that meets the block answers that a record is
// broken (1264), not that the index that led there is damaged.
TEST_F(CheckTest, ADamagedEntryHeaderCostsOnlyItsOwnRecord) {
  std::vector<char> bytes = readfile(path);
  int32_t victim = 0;
  short entry = 0;
  for (int32_t b : peopleblocks(bytes)) {
    const auto* blk = reinterpret_cast<const xrecblk*>(blockat(bytes, b));
    if (blk->slots() < 4) continue;
    for (short k = 2; k <= blk->slots() && !entry; ++k)
      if (blk->fgl(k) > 0 && blk->b[blk->entry(k)] == (kFragFirstBit | kFragLastBit)) entry = k;
    if (entry) {
      victim = b;
      break;
    }
  }
  ASSERT_NE(entry, 0);
  int32_t lost = -1;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    ASSERT_EQ(f.slot->simpleread(f.tr.get(), f.row.get(), filptr{1, entry, victim}), 0);
    lost = f.get().code / 3;
  }
  auto* blk = reinterpret_cast<xrecblk*>(blockat(bytes, victim));
  blk->b[blk->entry(entry)] ^= 0xFF;
  std::set<int32_t> want = allkept();
  want.erase(lost);
  // A repair without the index check leaves no key of the given-up record
  // either.
  for (const uchar withindexes : {1, 0}) {
    SCOPED_TRACE(withindexes ? "with the index check" : "without the index check");
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    // A walk that meets the block names the records as broken, and the
    // index that led there keeps no damage mark.
    int16_t end = 0;
    f.walk(f.indexno(kName), true, end);
    EXPECT_EQ(end, kErrRecordBroken);
    f.tr->clearerr();
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged()) << ix->number();
    EXPECT_EQ(checkall(f, 0), 1);
    bool found = false;
    for (const addlogtype& e : entries(f.db))
      found |= e.type == kLogShortEntry && e.pos.block == victim && e.pos.offset == entry;
    EXPECT_TRUE(found);
    tqfRepairlog::clearlog();
    int32_t slots[] = {1, slotno};
    EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, withindexes, 1), 0);
    EXPECT_EQ(held(f), want);
    everyindexholds(f, want);
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  }
}

// The chain of a value stored apart from its record (a long note) that
// cannot be read: the record's own entries are sound, but every read of the
// note meets the break (1264). The check reads every record as a scan
// does and reports each record whose read fails (kind 7, at its place),
// unless the block's chain already shows damage (a zeroed block: kind 14).
// The repair gives such a record up, as it gives up a record whose own
// chain is broken, marks its entry repaired and answers that all is
// mended: the file then checks clean, and every other person is whole and
// found through every index. The repair of what the log lists gives the
// records the check named up the same way, and leaves nothing of the log
// still to repair.
TEST_F(CheckTest, ARecordWhoseStoredValueDoesNotReadIsReportedAndGivenUp) {
  const std::vector<char> good = readfile(path);
  // The block and entry of the first fragment of person 7's note.
  const std::string text = personof(7).note.substr(0, 12);
  const auto hit = std::search(good.begin(), good.end(), text.begin(), text.end());
  ASSERT_NE(hit, good.end());
  const int32_t victim = static_cast<int32_t>((hit - good.begin()) / 512);
  const short inblock = static_cast<short>((hit - good.begin()) % 512);
  short entry = 0;
  {
    std::vector<char> copy = good;
    const auto* blk = reinterpret_cast<const xrecblk*>(blockat(copy, victim));
    ASSERT_TRUE(blk->word() & kValueBlockBit);
    for (short k = 1; k <= blk->slots() && !entry; ++k)
      if (blk->entry(k) < inblock && inblock < (k == 1 ? 510 : blk->entry(static_cast<short>(k - 1)))) entry = k;
    ASSERT_NE(entry, 0);
    ASSERT_EQ(blk->b[blk->entry(entry)], kFragValue) << "a first fragment that is not the last";
  }
  const int32_t nameindex = [&] {
    dfile f;
    return f.open(path, 0) ? 0 : f.indexno(kName);
  }();
  ASSERT_NE(nameindex, 0);
  struct forgery {
    const char* what;
    std::function<void(std::vector<char>&)> apply;
    bool inchain = false;  // the check finds the block's chain broken
  };
  const forgery forgeries[] = {
      {"the fragment points on at an index block",
       [&](std::vector<char>& f) {
         auto* blk = reinterpret_cast<xrecblk*>(blockat(f, victim));
         putptr(blk->b + blk->entry(entry) + 1, filptr{1, 1, firstindexblock(f, nameindex)});
       }},
      {"the block's entry count reads past 510",
       [&](std::vector<char>& f) {
         uchar* w = blockat(f, victim) + 12;
         w[0] |= 0x07;
         w[1] = 0xFF;
       }},
      {"the block is zeroed", [&](std::vector<char>& f) { std::fill_n(blockat(f, victim), 512, uchar{0}); }, true},
  };
  // The kept people whose note does not read, by the place of their record;
  // every other one reads whole.
  auto unreadable = [](dfile& f) {
    std::map<int32_t, filptr> out;
    for (int32_t n : allkept()) {
      EXPECT_EQ(f.findname(personof(n).name), tqindex::kExact) << n;
      const filptr at = f.row->currpos();
      const std::string note = f.text(kNote);
      if (const int16_t e = f.tr->geterr()) {
        EXPECT_EQ(e, kErrRecordBroken) << n;
        f.tr->clearerr();
        out.emplace(n, at);
      } else {
        EXPECT_EQ(note, personof(n).note) << n;
      }
    }
    return out;
  };
  // The people of the broken records the log names (kind 7 at the record's
  // place), and those of them marked repaired.
  auto logged = [](dfile& f, const std::map<int32_t, filptr>& broken, bool repaired) {
    std::set<int32_t> out;
    for (const addlogtype& e : entries(f.db))
      for (const auto& [n, at] : broken)
        if (e.type == kLogFragChain && sameplace(e.pos, at) && (!repaired || e.state == kLogRepaired)) out.insert(n);
    return out;
  };
  for (const forgery& forged : forgeries)
    for (const bool fromlog : {false, true}) {
      // The log names no record of a zeroed block, only the block.
      if (fromlog && forged.inchain) continue;
      SCOPED_TRACE(testing::Message() << forged.what << (fromlog ? ", repaired from the log" : ""));
      std::vector<char> bytes = good;
      forged.apply(bytes);
      writefile(path, bytes);
      tqfRepairlog::clearlog();
      std::set<int32_t> names;
      {
        dfile f;
        ASSERT_EQ(f.open(path, 0), 0);
        const std::map<int32_t, filptr> broken = unreadable(f);
        ASSERT_EQ(broken.count(7), 1u);
        for (const auto& b : broken) names.insert(b.first);
        EXPECT_EQ(checkall(f, 0), 1);
        if (forged.inchain) {
          bool chain = false;
          for (const addlogtype& e : entries(f.db)) chain |= e.type == kLogBadChainBlock && e.pos.block == victim;
          EXPECT_TRUE(chain);
        } else {
          EXPECT_EQ(logged(f, broken, false), names);
        }
        if (!fromlog) tqfRepairlog::clearlog();
        EXPECT_EQ(fromlog ? f.db->repairlog(f.tr.get()) : checkall(f, 1), 0);
        EXPECT_EQ(f.tr->geterr(), 0);
        EXPECT_EQ(f.db->leftdamage(), 0);
        EXPECT_EQ(logged(f, broken, true), names);
        for (const addlogtype& e : entries(f.db))
          EXPECT_FALSE(e.needsrepair()) << e.type << " " << e.slot << " " << e.pos.block << ":" << e.pos.offset;
      }
      // The given-up people are gone from every index; every other one is
      // whole, and the slot counts the records it holds.
      std::set<int32_t> want = allkept();
      for (int32_t n : names) want.erase(n);
      dfile again;
      ASSERT_EQ(again.open(path, 0), 0);
      for (int32_t n : names) {
        EXPECT_NE(again.findname(personof(n).name), tqindex::kExact) << n;
        EXPECT_NE(again.text(kName), personof(n).name) << n;
      }
      EXPECT_EQ(held(again), want);
      everyindexholds(again, want);
      EXPECT_EQ(again.slot->records(), static_cast<int32_t>(want.size()));
      // A check corrects a data byte count that is wrong without a word: the
      // repair left it as the check counts it.
      const int32_t counted = again.slot->databytes();
      tqfRepairlog::clearlog();
      EXPECT_EQ(checkall(again, 0), 0);
      EXPECT_EQ(kinds(again.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
      EXPECT_EQ(again.slot->databytes(), counted);
    }
}

// A note of many blocks whose chain is broken in its middle (one of its
// blocks zeroed): the check finds the slot's chain leading to the zeroed
// block; the repair, with or without the index check, rebuilds the chains
// and gives the record up, and leaves no key of it in any index. The file
// then checks clean, holds every other person whole, one record less, and
// takes new records.
TEST_F(CheckTest, ALongNoteBrokenInTheMiddleCostsOnlyItsRecord) {
  const int32_t longone = kPeople + 1;
  std::string note;
  for (int i = 0; note.size() < 4800; ++i) {
    char piece[16];
    std::snprintf(piece, sizeof piece, "L%04d|", i);
    note += piece;
  }
  filptr place;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    f.tr->start(1);
    f.put(person{personof(longone).name, longone * 3, note});
    ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    ASSERT_EQ(f.findname(personof(longone).name), tqindex::kExact);
    place = f.row->currpos();
    EXPECT_EQ(f.text(kNote), note);
  }
  const std::vector<char> sound = readfile(path);
  // A block in the middle of the note's chain that holds nothing else.
  const std::string mark = "L0400|";
  const auto hit = std::search(sound.begin(), sound.end(), mark.begin(), mark.end());
  ASSERT_NE(hit, sound.end());
  const int32_t victim = static_cast<int32_t>((hit - sound.begin()) / 512);
  {
    std::vector<char> copy = sound;
    const auto* blk = reinterpret_cast<const xrecblk*>(blockat(copy, victim));
    ASSERT_TRUE(blk->word() & kValueBlockBit);
    ASSERT_EQ(blk->slots(), 1);
  }
  for (const uchar withindexes : {1, 0}) {
    SCOPED_TRACE(withindexes ? "with the index check" : "without the index check");
    std::vector<char> bytes = sound;
    std::fill_n(blockat(bytes, victim), 512, uchar{0});
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      // The record is found, but its note does not read.
      ASSERT_EQ(f.findname(personof(longone).name), tqindex::kExact);
      (void)f.text(kNote);
      EXPECT_EQ(f.tr->geterr(), kErrRecordBroken);
      f.tr->clearerr();
      EXPECT_EQ(checkall(f, 0), 1);
      bool chain = false;
      for (const addlogtype& e : entries(f.db)) chain |= e.type == kLogBadChainBlock && e.pos.block == victim;
      EXPECT_TRUE(chain);
      tqfRepairlog::clearlog();
      int32_t slots[] = {1, slotno};
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, withindexes, 1), 0);
      EXPECT_EQ(f.db->leftdamage(), 0);
      int32_t givenup = 0;
      for (const addlogtype& e : entries(f.db))
        if (e.type == kLogFragChain) {
          EXPECT_TRUE(sameplace(e.pos, place));
          EXPECT_EQ(e.state, kLogRepaired);
          ++givenup;
        }
      EXPECT_EQ(givenup, 1);
    }
    dfile again;
    ASSERT_EQ(again.open(path, 0), 0);
    EXPECT_NE(again.findname(personof(longone).name), tqindex::kExact);
    EXPECT_NE(again.text(kName), personof(longone).name);
    EXPECT_EQ(held(again), allkept());
    everyindexholds(again, allkept());
    EXPECT_EQ(again.slot->records(), static_cast<int32_t>(allkept().size()));
    const int32_t counted = again.slot->databytes();
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(again, 0), 0);
    EXPECT_EQ(kinds(again.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    EXPECT_EQ(again.slot->databytes(), counted);
    ASSERT_EQ(again.insert(kPeople + 10, kPeople + 30), 0);
    std::set<int32_t> want = allkept();
    for (int32_t n = kPeople + 10; n < kPeople + 30; ++n) want.insert(n);
    EXPECT_EQ(held(again), want);
  }
}

// The sort-order block with a damaged kind byte: the check finds it (kind
// 13), and the repair gives the block its marker back instead of freeing
// it, which left the header pointing at a free block and the file refused
// by every open.
TEST_F(CheckTest, TheSortOrderBlockWithADamagedMarkerIsMendedNotFreed) {
  const std::vector<char> sound = readfile(path);
  filptr order;
  ctofptrC(static_cast<uchar>(sound[1]), reinterpret_cast<const uchar*>(sound.data()) + kHdrSortOrder, order);
  ASSERT_EQ(order.segment, 1);
  std::vector<char> bytes = sound;
  blockat(bytes, order.block)[511] ^= 200;
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 1);
    bool found = false;
    for (const addlogtype& e : entries(f.db)) found |= e.type == kLogBadBlock && e.pos.block == order.block;
    EXPECT_TRUE(found);
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 1), 0);
  }
  bytes = readfile(path);
  EXPECT_TRUE(std::equal(bytes.begin() + 512 * order.block, bytes.begin() + 512 * (order.block + 1),
                         sound.begin() + 512 * order.block));
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(held(f), allkept());
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
}

// A damaged block of an index a directory is walked by (of the index
// directory or of the slot directory): the check cannot walk the directory
// by it, so it reports the index damaged instead of failing; the repair
// builds the directories' indexes from their records first and goes on, and
// the file then checks clean.
TEST_F(CheckTest, ADamagedIndexOfADirectoryIsReportedAndRebuilt) {
  const std::vector<char> sound = readfile(path);
  const std::pair<int32_t, int32_t> indexdir{kIndexIdxSeq, kIndexDirNumber}, slotdir{kSlotIdxSeq, kSlotDirNumber};
  // The indexes damaged, each with its directory; both at once too.
  const std::vector<std::vector<std::pair<int32_t, int32_t>>> cases{{indexdir}, {slotdir}, {indexdir, slotdir}};
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.size() == 2 ? "both" : damaged[0].first == kIndexIdxSeq ? "index directory" : "slot directory");
    std::vector<char> bytes = sound;
    for (const auto& [index, directory] : damaged) {
      const int32_t victim = firstindexblock(bytes, index);
      ASSERT_NE(victim, 0);
      // A byte of the block's unused end, which must be zero.
      ASSERT_EQ(blockat(bytes, victim)[400], 0);
      blockat(bytes, victim)[400] = 0x40;
    }
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      EXPECT_EQ(checkall(f, 0), 1);
      bool reported = false;
      for (const addlogtype& e : entries(f.db))
        for (const auto& [index, directory] : damaged)
          if (e.type == kLogIndexDamaged && e.slot == directory && e.index == index) reported = true;
      EXPECT_TRUE(reported);
      EXPECT_EQ(checkall(f, 1), 0);
      EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
    }
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    EXPECT_EQ(held(f), allkept());
  }
}

// The same damage met by a structure check that runs in the caller's
// started transaction, as a method's does: the names the log shows are read
// through that transaction, and the damage their lookups meet does not end
// the check that is reporting it. The check goes on through the directory's
// records and finds the other damage of the file too (a block of no known
// owner); so does the quick check.
TEST_F(CheckTest, ADamagedDirectoryIndexLeavesNothingPendingAndTheCheckGoesOn) {
  std::vector<char> bytes = readfile(path);
  const int32_t foreign = peopleblocks(bytes).back();
  ctoxlongC(9999, blockat(bytes, foreign));
  const int32_t victim = firstindexblock(bytes, kIndexIdxSeq);
  ASSERT_NE(victim, 0);
  ASSERT_EQ(blockat(bytes, victim)[400], 0);
  blockat(bytes, victim)[400] = 0x40;
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  tqtrans* const was = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = f.tr.get();
  ASSERT_EQ(f.tr->start(1), 0);
  EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
  EXPECT_EQ(f.tr->geterr(), 0);
  bool reported = false;
  bool bad = false;
  for (const addlogtype& e : entries(f.db)) {
    if (e.type == kLogIndexDamaged && e.slot == kIndexDirNumber && e.index == kIndexIdxSeq) reported = true;
    if (e.type == kLogBadBlock && e.pos.segment == 1 && e.pos.block == foreign) bad = true;
  }
  EXPECT_TRUE(reported);
  EXPECT_TRUE(bad);
  // The quick check reads the directories through their record chains too.
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->quickcheck(f.tr.get()), 1);
  EXPECT_EQ(f.tr->geterr(), 0);
  reported = false;
  for (const addlogtype& e : entries(f.db))
    if (e.type == kLogIndexDamaged && e.slot == kIndexDirNumber && e.index == kIndexIdxSeq) reported = true;
  EXPECT_TRUE(reported);
  EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
  threadDMvars::current().currtrans = was;
}

// A block of the index directory's index by slot number damaged: every
// slot's indexes are found through that index, the directories' own too.
// The file still opens (the directories' index records are found through
// their record chains), so that the check reports the damaged index and a
// repair rebuilds it; the file then checks clean with every record.
TEST_F(CheckTest, AFileWhoseIndexBySlotIsDamagedOpensForItsRepair) {
  std::vector<char> bytes = readfile(path);
  const int32_t victim = firstindexblock(bytes, kIndexIdxSlot);
  ASSERT_NE(victim, 0);
  ASSERT_EQ(blockat(bytes, victim)[400], 0);
  blockat(bytes, victim)[400] = 0x40;
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.openfile(path, 0), 0);
  EXPECT_EQ(checkall(f, 0), 1);
  EXPECT_EQ(f.tr->geterr(), 0);
  bool reported = false;
  for (const addlogtype& e : entries(f.db))
    reported |= e.type == kLogIndexDamaged && e.slot == kIndexDirNumber && e.index == kIndexIdxSlot;
  EXPECT_TRUE(reported);
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  f.close();
  dfile g;
  ASSERT_EQ(g.open(path, 0), 0);
  EXPECT_EQ(held(g), allkept());
}

// The header of the index directory's index by index number cannot be read
// (its key length 0, or the whole header zero). The file opens all the
// same, that index standing in empty and damaged: a find and an insert
// through it answer 1262, a new slot (whose index records it would take) is
// refused, and nothing of it reaches the disk. The check reports it; the
// repair builds it, frees the blocks of its old tree, and the file then
// checks clean with every record.
TEST_F(CheckTest, AFileWhoseIndexByIndexNumberCannotBeReadOpensForItsRepair) {
  constexpr size_t kKeyLength = 16;  // the key length byte of an index header
  const std::vector<char> sound = readfile(path);
  uchar header[tqindex::kHeaderLen] = {};
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    tqindex* ix = f.db->hislot->indexes();
    while (ix && ix->number() != kIndexIdxSeq) ix = ix->next();
    ASSERT_NE(ix, nullptr);
    ASSERT_EQ(f.db->hislot->readdirrec(f.tr.get(), f.db->hicrb, ix->dirrec()), 0);
    fldval v;
    f.db->hicrb->getfval(kHI4, 127, 0, v);
    int32_t n = 0;
    v.getbinary(tqindex::kHeaderLen, header, n);
    ASSERT_EQ(n, tqindex::kHeaderLen);
    ASSERT_NE(header[kKeyLength], 0);
  }
  auto treeblocks = [](const std::vector<char>& b) {
    int32_t n = 0;
    for (int32_t k = 1; (k + 1) * 512 <= static_cast<int32_t>(b.size()); ++k) {
      const uchar* d = reinterpret_cast<const uchar*>(b.data()) + 512 * k;
      if (d[510] == kMarkIndex && xlongat(d) == kIndexIdxSeq) ++n;
    }
    return n;
  };
  const int32_t before = treeblocks(sound);
  ASSERT_GT(before, 0);
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole header" : "key length");
    std::vector<char> bytes = sound;
    {
      const std::string want(reinterpret_cast<const char*>(header), sizeof header);
      const std::string all(bytes.begin(), bytes.end());
      const size_t at = all.find(want);
      ASSERT_NE(at, std::string::npos);
      ASSERT_EQ(all.find(want, at + 1), std::string::npos);
      for (size_t k = whole ? 0 : kKeyLength; k < (whole ? sizeof header : kKeyLength + 1); ++k) bytes[at + k] = 0;
    }
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      tqindex* ix = f.db->hislot->indexes();
      while (ix && ix->number() != kIndexIdxSeq) ix = ix->next();
      ASSERT_NE(ix, nullptr);
      EXPECT_TRUE(ix->damaged());
      EXPECT_EQ(f.db->hislot->find(0, f.tr.get(), f.db->hicrb, kIndexIdxSeq, 1, nullptr, 0), tqindex::kErrBroken);
      f.tr->clearerr();
      uchar key[tqindex::kMaxKey] = {};
      ASSERT_EQ(f.tr->start(1), 0);
      EXPECT_EQ(ix->insertind(f.tr.get(), key, filptr{1, 1, 1}), tqindex::kErrBroken);
      EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
      rdeftype* def = peopledef();
      str255 more("more", kCsetNative);
      EXPECT_EQ(f.db->newslot(f.tr.get(), more, def, 0, 0), nullptr);
      delete def;
      EXPECT_EQ(f.tr->geterr(), kErrIndexRecord);
      f.tr->clearerr();
      // The records are there through the slot's own indexes.
      EXPECT_EQ(held(f), allkept());
    }
    EXPECT_EQ(readfile(path), bytes);
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
      bool reported = false;
      for (const addlogtype& e : entries(f.db))
        reported |= e.type == kLogIndexDamaged && e.slot == kIndexDirNumber && e.index == kIndexIdxSeq;
      EXPECT_TRUE(reported);
      EXPECT_EQ(readfile(path), bytes);
      EXPECT_EQ(checkall(f, 1), 0);
      EXPECT_EQ(f.tr->geterr(), 0);
    }
    EXPECT_LE(treeblocks(readfile(path)), before);
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    EXPECT_EQ(held(f), allkept());
    EXPECT_EQ(f.db->hislot->find(0, f.tr.get(), f.db->hicrb, kIndexIdxSeq, 1, nullptr, 0), 0);
    rdeftype* def = peopledef();
    str255 more("more", kCsetNative);
    EXPECT_NE(f.db->newslot(f.tr.get(), more, def, 0, 0), nullptr);
    delete def;
  }
}

// A directory's record that cannot be read, or that holds no slot number,
// keeps the file shut; the error names the damage (the slot directory
// record), not the header, which is sound (a header whose pointer leads
// outside the file is the header's damage). The index directory's index by
// slot number whose record cannot be read, or is not found through the
// record chains either, names that index. (A damaged owner of the block
// that holds that record no longer keeps the file shut: the directory's
// chain leads to the block, and the file opens for its repair.)
TEST_F(CheckTest, ADamagedDirectoryRecordIsNamedByTheOpen) {
  const std::vector<char> sound = readfile(path);
  auto recordat = [&](size_t pointer) {
    filptr p;
    ctofptrC(1, reinterpret_cast<const uchar*>(sound.data()) + pointer, p);
    return p;
  };
  // The byte of a record's entry at an offset from its start.
  auto entrybyte = [&](std::vector<char>& b, const filptr& at, short from) -> uchar& {
    const auto* blk = reinterpret_cast<const xrecblk*>(blockat(b, at.block));
    return blockat(b, at.block)[blk->entry(at.offset) + from];
  };
  struct damage {
    const char* what;
    std::function<void(std::vector<char>&)> apply;
    int16_t error;
  };
  const std::vector<damage> cases{
      {"the header's pointer to the slot directory's record, past the file's end",
       [&](std::vector<char>& b) {
         uchar* at = blockat(b, 0) + kHdrSlotDir;
         cfmfptrC(1, filptr{1, 1, static_cast<int32_t>(b.size() / 512) + 7}, at);
       },
       kErrDirBootstrap},
      {"the slot directory's own record, its block's owner",
       [&](std::vector<char>& b) { blockat(b, recordat(kHdrSlotDir).block)[2] ^= 201; }, kErrSlotRecord},
      {"the slot directory's own record, its slot number",
       [&](std::vector<char>& b) { entrybyte(b, recordat(kHdrSlotDir), 2) ^= 201; }, kErrSlotRecord},
      {"the index directory's record, its slot number",
       [&](std::vector<char>& b) { entrybyte(b, recordat(kHdrIndexDir), 2) ^= 201; }, kErrSlotRecord},
      {"the record of the index by slot number, the length of its system values",
       [&](std::vector<char>& b) { entrybyte(b, recordat(kHdrSlotIndex), 1) ^= 201; }, tqindex::kErrBroken},
  };
  for (const damage& c : cases) {
    std::vector<char> bytes = sound;
    c.apply(bytes);
    writefile(path, bytes);
    dfile f;
    EXPECT_EQ(f.openfile(path, 0), c.error) << c.what;
    EXPECT_EQ(f.db, nullptr) << c.what;
  }
}

// The index directory's index by slot number whose header cannot be read
// (its record is there): the file opens, the directories' index records
// found through their record chains and that index standing in as
// damaged; the check reports it, the repair builds it, and the file then
// checks clean with every record.
TEST_F(CheckTest, AFileWhoseIndexBySlotNumberHeaderCannotBeReadOpensForItsRepair) {
  std::vector<char> bytes = readfile(path);
  filptr at;
  ctofptrC(1, reinterpret_cast<const uchar*>(bytes.data()) + kHdrSlotIndex, at);
  // The key length of the header (byte 16 of field HI4) zeroed: the
  // header names no key the index could hold.
  uchar header[tqindex::kHeaderLen] = {};
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    ASSERT_EQ(f.db->hislot->readdirrec(f.tr.get(), f.db->hicrb, at), 0);
    fldval v;
    f.db->hicrb->getfval(kHI4, 127, 0, v);
    int32_t n = 0;
    v.getbinary(tqindex::kHeaderLen, header, n);
    ASSERT_EQ(n, tqindex::kHeaderLen);
  }
  const std::string all(bytes.begin(), bytes.end());
  const size_t found = all.find(std::string(reinterpret_cast<const char*>(header), sizeof header));
  ASSERT_NE(found, std::string::npos);
  ASSERT_EQ(all.find(std::string(reinterpret_cast<const char*>(header), sizeof header), found + 1), std::string::npos);
  bytes[found + 16] = 0;
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 1);
    bool reported = false;
    for (const addlogtype& e : entries(f.db))
      reported |= e.type == kLogIndexDamaged && e.slot == kIndexDirNumber && e.index == kIndexIdxSlot;
    EXPECT_TRUE(reported);
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 1), 0);
  }
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  EXPECT_EQ(held(f), allkept());
}

// The owner number of the index directory's block that holds the
// directories' own index records damaged (one byte of it flipped, as a
// trial did, or every bit) while its entries are sound: the file opens
// for its repair, its directory's chain leading to the block, and the
// repair writes the owner back; the file then checks clean with every
// record. Before, the open answered that an index was damaged (1262), and
// nothing could repair the file.
TEST_F(CheckTest, AnIndexDirectoryBlockWhoseOwnerIsDamagedOpensForItsRepair) {
  int32_t where = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    where = f.db->hiindptr().block;
  }
  const std::vector<char> sound = readfile(path);
  for (const int32_t owner : {kIndexDirNumber ^ (201 << 8), ~kIndexDirNumber}) {
    SCOPED_TRACE(owner);
    std::vector<char> bytes = sound;
    ASSERT_EQ(xlongat(blockat(bytes, where)), kIndexDirNumber);
    ctoxlongC(owner, blockat(bytes, where));
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
      bool found = false;
      for (const addlogtype& e : entries(f.db)) found |= e.type == kLogBadBlock && e.pos.block == where;
      EXPECT_TRUE(found);
      EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 0);
      EXPECT_EQ(f.db->leftdamage(), 0);
    }
    bytes = readfile(path);
    EXPECT_EQ(xlongat(blockat(bytes, where)), kIndexDirNumber);
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    EXPECT_EQ(held(f), allkept());
  }
}


// A record block whose entry count and last entry are damaged so that its
// free space reads as more than a block can hold: the structure repair puts
// it back in one of its slot's chains all the same, the record repair gives
// its entries up, and the file then checks clean and walks to its end.
TEST_F(CheckTest, ABlockWhoseFreeSpaceReadsTooLargeIsRechainedWithinItsSlot) {
  std::vector<char> bytes = readfile(path);
  const int32_t victim = peopleblocks(bytes).front();
  uchar* d = blockat(bytes, victim);
  const unsigned short word = xwordat(d + 12);
  const short n = static_cast<short>((word & 0x07FF) + 3);
  ctoxwordC(static_cast<unsigned short>((word & 0xF800) | n), d + 12);
  ctoxwordC(0x7000, d + 12 + 2 * n);
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 1);
    EXPECT_EQ(checkall(f, 1), 0);
    EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  }
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  // The records of the block are gone; every other one is found.
  const std::set<int32_t> left = held(f);
  EXPECT_LT(left.size(), allkept().size());
  EXPECT_GT(left.size(), 0u);
}

}  // namespace

namespace {

// The index checks and the repairs from the log.
class IndexCheckTest : public CheckTest {
 protected:
  tqindex* nameindex(dfile& f) {
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == kName) return ix;
    return nullptr;
  }
  // Takes the name keys of people from..to (kept ones) out of the name
  // index, committed; the positions and sequence numbers of their records.
  std::vector<std::pair<int32_t, filptr>> dropkeys(dfile& f, int32_t from, int32_t to) {
    std::vector<std::pair<int32_t, filptr>> out;
    tqindex* ix = nameindex(f);
    f.tr->start(1);
    for (int32_t n = from; n < to; ++n) {
      if (!kept(n)) continue;
      EXPECT_EQ(f.findname(personof(n).name), tqindex::kExact);
      const filptr at = f.row->currpos();
      out.emplace_back(f.row->seqno(), at);
      uchar key[tqindex::kMaxKey] = {};
      ix->getival(f.tr.get(), f.row.get(), key, 0, 0);
      EXPECT_EQ(ix->deleteind(f.tr.get(), key, at), 0);
    }
    EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
    return out;
  }
  // Adds keys of made-up names to the name index that lead to an entry
  // past the end of a record block of the slot, committed.
  void bogus(dfile& f, int count) {
    std::vector<char> bytes = readfile(path);
    const int32_t block = peopleblocks(bytes).front();
    tqindex* ix = nameindex(f);
    f.tr->start(1);
    for (int i = 0; i < count; ++i) {
      f.put(person{"zz" + std::to_string(1000 + i), 0, ""});
      uchar key[tqindex::kMaxKey] = {};
      ix->getival(f.tr.get(), f.row.get(), key, 0, 0);
      EXPECT_EQ(ix->insertind(f.tr.get(), key, filptr{1, 509, block}), 0);
    }
    EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  std::vector<addlogtype> ofkind(dfile& f, int32_t kind) {
    std::vector<addlogtype> out;
    for (const addlogtype& e : entries(f.db))
      if (e.type == kind) out.push_back(e);
    return out;
  }
};

TEST_F(IndexCheckTest, AMissingKeyAndAKeyWithoutARecordAreFoundAndRepairedFromTheLog) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  const auto missing = dropkeys(f, 11, 12);
  ASSERT_EQ(missing.size(), 1u);
  bogus(f, 1);
  tqfRepairlog::clearlog();
  const std::vector<char> before = readfile(path);
  // Findings of the index checks are logged and need repair: the check
  // does not answer that the file is sound.
  EXPECT_EQ(checkall(f, 0), 1);
  const auto twelve = ofkind(f, kLogRecordNoKey);
  ASSERT_EQ(twelve.size(), 1u);
  EXPECT_EQ(twelve[0].slot, slotno);
  EXPECT_EQ(twelve[0].index, nameindex(f)->number());
  EXPECT_EQ(twelve[0].first, missing[0].first);
  EXPECT_EQ(twelve[0].pos.block, missing[0].second.block);
  EXPECT_EQ(twelve[0].pos.offset, missing[0].second.offset);
  const auto eleven = ofkind(f, kLogKeyNoRecord);
  ASSERT_EQ(eleven.size(), 1u);
  EXPECT_EQ(eleven[0].index, nameindex(f)->number());
  EXPECT_EQ(f.db->testlog(f.tr.get()), 0);
  EXPECT_NE(f.findname(personof(11).name), tqindex::kExact);
  // Repairing from the log rebuilds the name index from the records.
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  EXPECT_EQ(ofkind(f, kLogRecordNoKey)[0].state, kLogRepaired);
  EXPECT_EQ(ofkind(f, kLogKeyNoRecord)[0].state, kLogRepaired);
  EXPECT_EQ(held(f), allkept());
  EXPECT_EQ(f.findname("zz1000"), tqindex::kNone);
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  f.close();
  EXPECT_NE(readfile(path), before);
}

// The slot directory's index by name and an index of the slot itself both
// damaged, as two flipped bytes of a trial left them: the slot is found by
// its name all the same (through the directory's numbers), so the repair
// that names it mends both in one pass and a check after it finds nothing.
// Before, the lookup gave the slot up: the repair mended the directory
// alone and answered that all was mended while the slot's index stayed
// damaged, and only a second repair mended it.
TEST_F(IndexCheckTest, ASlotBehindADamagedNameIndexIsFoundAndRepairedInOnePass) {
  int32_t name = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    name = f.indexno(kName);
  }
  std::vector<char> bytes = readfile(path);
  for (const int32_t index : {kSlotIdxName, name}) {
    // A block of the index whose unused end reaches byte 400, which must be
    // zero there.
    uchar* victim = nullptr;
    for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(bytes.size()) && !victim; ++b) {
      uchar* d = blockat(bytes, b);
      if (d[510] == kMarkIndex && d[511] == kMarkIndex && xlongat(d) == index && d[400] == 0) victim = d;
    }
    ASSERT_NE(victim, nullptr) << index;
    victim[400] = 0x40;
  }
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    int32_t number = 0;
    ASSERT_TRUE(f.db->findslot(f.tr.get(), str255("people", kCsetNative), number));
    EXPECT_EQ(number, slotno);
    // The damage the lookup met is left for the check to report.
    EXPECT_EQ(f.tr->geterr(), kErrIndexDamaged);
    f.tr->clearerr();
    int32_t slots[] = {1, number};
    EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 1);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 1), 0);
    tqfRepairlog::clearlog();
    EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 0, 1, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  }
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  EXPECT_EQ(held(f), allkept());
}

TEST_F(IndexCheckTest, TheChecksOfOneIndexStopAfterTwentyFindings) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  ASSERT_GT(dropkeys(f, 0, 60).size(), 21u);
  bogus(f, 30);
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 1);
  EXPECT_EQ(ofkind(f, kLogRecordNoKey).size(), 21u);
  EXPECT_EQ(ofkind(f, kLogKeyNoRecord).size(), 20u);
  // With repair the check does not look: it rebuilds every index.
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 1), 0);
  EXPECT_TRUE(ofkind(f, kLogRecordNoKey).empty());
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  EXPECT_EQ(held(f), allkept());
}

// A damaged block of one of the slot's own indexes, met by the check of
// its records and keys, run as a method runs it: in the caller's started
// transaction, which is also the one the log reads its names through. The
// check logs the index damaged once, checks the others, ends with nothing
// pending and answers that the file needs repair; the repair rebuilds the
// index and the file then checks clean.
TEST_F(IndexCheckTest, ADamagedIndexOfASlotIsLoggedAndTheCheckGoesOn) {
  int32_t name = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    name = f.indexno(kName);
  }
  std::vector<char> bytes = readfile(path);
  int32_t damaged = 0;
  for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(bytes.size()); ++b) {
    uchar* d = blockat(bytes, b);
    if (d[510] != kMarkIndex || d[511] != kMarkIndex || xlongat(d) != name || d[400] != 0) continue;
    // A byte of the block's unused end, which must be zero.
    d[400] = 0x40;
    ++damaged;
  }
  ASSERT_GT(damaged, 0);
  writefile(path, bytes);
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  tqtrans* const was = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = f.tr.get();
  ASSERT_EQ(f.tr->start(1), 0);
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 1);
  EXPECT_EQ(f.tr->geterr(), 0);
  const auto ten = ofkind(f, kLogIndexDamaged);
  ASSERT_EQ(ten.size(), 1u);
  EXPECT_EQ(ten[0].slot, slotno);
  EXPECT_EQ(ten[0].index, name);
  EXPECT_EQ(ten[0].state, kLogNeedsRepair);
  // The damage is not taken for records missing from the index.
  for (const addlogtype& e : ofkind(f, kLogRecordNoKey)) EXPECT_NE(e.index, name);
  EXPECT_EQ(kinds(f.db).back(), kLogEnd);
  EXPECT_EQ(checkall(f, 1), 0);
  EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
  threadDMvars::current().currtrans = was;
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  EXPECT_EQ(held(f), allkept());
}

// The name index's record in the index directory damaged so that the
// index cannot be read: its header's key length 0, or its header and its
// key definition both unreadable. The people slot cannot be loaded: the
// check logs that, ends with nothing pending and answers that repair is
// needed. A repair (with the check, or from the log) loads the slot with
// the index made anew (from its definition, or from the record
// definition's index it stands for), builds it from the records, frees the
// blocks of its old tree, and the file then checks clean with every
// record it held.
TEST_F(IndexCheckTest, ASlotWhoseIndexCannotBeReadIsLoggedAndRepaired) {
  constexpr size_t kKeyLength = 16;  // the key length byte of an index header
  struct damage {
    const char* what;
    bool definition;  // the key definition is made unreadable too
    bool fromlog;     // repaired from the log, else by the check with repair
  };
  const damage cases[] = {
      {"key length, check repairs", false, false},
      {"key length, log repairs", false, true},
      {"header and definition, check repairs", true, false},
      {"header and definition, log repairs", true, true},
  };
  const std::vector<char> sound = readfile(path);
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    writefile(path, sound);
    uchar header[tqindex::kHeaderLen] = {};
    uchar def[cdeftype::kXindpReadMax] = {};
    int32_t deflen = 0;
    int32_t name = 0;
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      name = nameindex(f)->number();
      ASSERT_EQ(f.db->hislot->readdirrec(f.tr.get(), f.db->hicrb, nameindex(f)->dirrec()), 0);
      fldval v;
      f.db->hicrb->getfval(kHI4, 127, 0, v);
      int32_t n = 0;
      v.getbinary(tqindex::kHeaderLen, header, n);
      ASSERT_EQ(n, tqindex::kHeaderLen);
      ASSERT_NE(header[kKeyLength], 0);
      fldval d;
      f.db->hicrb->getfval(kHI5, 127, 0, d);
      d.getbinary(cdeftype::kXindpReadMax, def, deflen);
      ASSERT_GT(deflen, 2);
    }
    std::vector<char> bytes = readfile(path);
    auto blocksof = [&](const std::vector<char>& b) {
      int32_t n = 0;
      for (int32_t k = 1; (k + 1) * 512 <= static_cast<int32_t>(b.size()); ++k) {
        const uchar* d = reinterpret_cast<const uchar*>(b.data()) + 512 * k;
        if (d[510] == kMarkIndex && xlongat(d) == name) ++n;
      }
      return n;
    };
    const int32_t treeblocks = blocksof(bytes);
    ASSERT_GT(treeblocks, 0);
    auto damageat = [&](const uchar* what, size_t len, size_t byte, char to) {
      const std::string want(reinterpret_cast<const char*>(what), len);
      const std::string all(bytes.begin(), bytes.end());
      const size_t at = all.find(want);
      ASSERT_NE(at, std::string::npos);
      ASSERT_EQ(all.find(want, at + 1), std::string::npos);
      for (size_t k = byte; k < (c.definition ? len : byte + 1); ++k) bytes[at + k] = to;
    };
    damageat(header, sizeof header, kKeyLength, 0);
    if (c.definition) damageat(def, static_cast<size_t>(deflen), 0, 0);
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    // A check of the structure alone, naming no slot, notices it as well.
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
    EXPECT_EQ(f.tr->geterr(), 0);
    bool reported = false;
    for (const addlogtype& e : ofkind(f, kLogIndexDamaged)) reported |= e.slot == slotno && e.state == kLogNeedsRepair;
    EXPECT_TRUE(reported);
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 0), 1);
    EXPECT_EQ(f.tr->geterr(), 0);
    reported = false;
    for (const addlogtype& e : ofkind(f, kLogIndexDamaged)) reported |= e.slot == slotno && e.state == kLogNeedsRepair;
    EXPECT_TRUE(reported);
    EXPECT_EQ(kinds(f.db).back(), kLogEnd);
    EXPECT_EQ(f.db->testlog(f.tr.get()), 0);
    if (c.fromlog)
      EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
    else
      EXPECT_EQ(checkall(f, 1), 0);
    EXPECT_EQ(f.tr->geterr(), 0);
    EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
    tqfRepairlog::clearlog();
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    f.close();
    // The slot loads again as any reader loads it, with every record
    // found by a walk of the sequence index and through the name index.
    dfile g;
    ASSERT_EQ(g.open(path, 0), 0);
    EXPECT_EQ(held(g), allkept());
    g.close();
    // The old tree was freed, not left beside the new one.
    EXPECT_LE(blocksof(readfile(path)), treeblocks);
  }
}

// The last record block of the index directory, which holds the record of
// the slot's last index (of the code), its owner damaged: the structure
// repair frees the block, and the index's record goes with it. The repair
// makes the index the slot's stored definition asks for anew and builds
// it, so that finds by code work after a repair that answers that all is
// mended, and a check then finds the file sound.
TEST_F(IndexCheckTest, AnIndexWhoseRecordIsLostIsMadeAgainByTheRepair) {
  std::vector<char> bytes = readfile(path);
  int32_t last = 0;
  for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(bytes.size()); ++b)
    if (blockat(bytes, b)[510] == kRecBlockKind && xlongat(blockat(bytes, b)) == kIndexDirNumber) last = b;
  ASSERT_NE(last, 0);
  uchar* d = blockat(bytes, last);
  ASSERT_EQ(reinterpret_cast<xrecblk*>(d)->slots(), 1);
  for (int i = 0; i < 4; ++i) d[i] ^= 0xFF;
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.openfile(path, 0), 0);
  int32_t slots[] = {1, slotno};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 1);
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 1), 0);
  EXPECT_EQ(f.tr->geterr(), 0);
  f.slot = f.db->getslot(f.tr.get(), slotno, 1);
  ASSERT_NE(f.slot, nullptr);
  ASSERT_NE(f.indexno(kName), 0);
  ASSERT_NE(f.indexno(kCode), 0);
  short err = 0;
  f.row = std::make_unique<crbtype>(f.tr.get(), f.slot, err, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(held(f), allkept());
  int16_t end = 0;
  const auto bycode = f.walk(f.indexno(kCode), true, end);
  EXPECT_EQ(end, tqindex::kNone);
  ASSERT_EQ(bycode.size(), allkept().size());
  for (size_t i = 1; i < bycode.size(); ++i) EXPECT_LT(bycode[i - 1].second.code, bycode[i].second.code);
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
}

// The same damage repaired from the log of a check: the structure repair
// that frees the block makes the lost index again and builds it.
TEST_F(IndexCheckTest, AnIndexWhoseRecordIsLostIsMadeAgainFromTheLog) {
  std::vector<char> bytes = readfile(path);
  int32_t last = 0;
  for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(bytes.size()); ++b)
    if (blockat(bytes, b)[510] == kRecBlockKind && xlongat(blockat(bytes, b)) == kIndexDirNumber) last = b;
  ASSERT_NE(last, 0);
  for (int i = 0; i < 4; ++i) blockat(bytes, last)[i] ^= 0xFF;
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.openfile(path, 0), 0);
  int32_t slots[] = {1, slotno};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 1);
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  f.slot = f.db->getslot(f.tr.get(), slotno, 1);
  ASSERT_NE(f.slot, nullptr);
  ASSERT_NE(f.indexno(kCode), 0);
  short err = 0;
  f.row = std::make_unique<crbtype>(f.tr.get(), f.slot, err, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(held(f), allkept());
  int16_t end = 0;
  EXPECT_EQ(f.walk(f.indexno(kCode), true, end).size(), allkept().size());
  tqfRepairlog::clearlog();
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 0);
}

TEST_F(IndexCheckTest, DroppedIndexesAreReportedAndBuiltAgain) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  ASSERT_EQ(f.db->dropindexes(f.tr.get(), slotno), 0);
  EXPECT_EQ(f.findname(personof(1).name), tqindex::kNone);
  int32_t slots[] = {1, slotno};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 0, 1, 0), 1);
  std::vector<int32_t> dropped;
  for (const addlogtype& e : ofkind(f, kLogIndexDropped)) dropped.push_back(e.index);
  EXPECT_EQ(dropped, (std::vector<int32_t>{f.indexno(kName), f.indexno(kCode)}));
  EXPECT_EQ(f.db->buildindexes(f.tr.get(), slotno), 0);
  for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->dropped());
  for (const addlogtype& e : ofkind(f, kLogIndexDropped)) EXPECT_EQ(e.state, kLogRebuilt);
  EXPECT_EQ(held(f), allkept());
  EXPECT_EQ(f.db->buildindexes(f.tr.get(), 4242), kErrNoSuchSlot);
}

}  // namespace

namespace {

TEST_F(CheckTest, TheLogHeadsEachDataFileAndForgetsAClosedOne) {
  const std::string other = (dir / "o.df1").string();
  {
    dfile o;
    ASSERT_EQ(o.create(other), 0);
  }
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  dfile o;
  ASSERT_EQ(o.openfile(other, 0), 0);
  auto add = [](tqdbase* db, int32_t kind) {
    addlogtype e(db, kind);
    e.slot = 513;
    e.pos = filptr{1, 3, 17};
    e.addlog();
  };
  add(f.db, kLogBlockOffsets);
  add(f.db, kLogFragChain);
  add(o.db, kLogBadBlock);
  add(f.db, kLogSlotCounts);
  // A heading before the first entry of each run of one file's entries, a
  // trailer after kinds 5 to 8.
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogBlockOffsets, kLogAfterOffsets, kLogFragChain,
                                               kLogAfterEntry, kLogHeading, kLogSlotCounts}));
  EXPECT_EQ(kinds(o.db), (std::vector<int32_t>{kLogHeading, kLogBadBlock}));
  // The line of a finding: its state, the escape to column 12, the message.
  str255 line;
  tqfRepairlog::linetext(entries(o.db)[1], line);
  str255 state;
  rstr(12661, state);
  str255 message;
  rstr(12637, message);
  message.insertstr(str255("1:17:3", kCsetNative));
  str255 want(state);
  want.justify(message, 12, 0, 1, 0);
  EXPECT_EQ(std::string(line.view()), std::string(want.view()));
  // A repair marks the entries at its position only.
  addlogtype done(f.db, kLogFragChain);
  done.pos = filptr{1, 3, 18};
  done.repairlog();
  EXPECT_TRUE(entries(f.db)[3].needsrepair());
  done.pos = filptr{1, 3, 17};
  done.repairlog();
  EXPECT_EQ(entries(f.db)[3].state, kLogRepaired);
  EXPECT_TRUE(entries(f.db)[1].needsrepair());
  o.close();
  EXPECT_EQ(tqfRepairlog::rlog()->linecnt(), 7);
  EXPECT_EQ(kinds(f.db).size(), 7u);
}

}  // namespace

namespace {

TEST_F(CheckTest, TheClientFunctionsWorkOnTheFileOfTheChannel) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  tqchan* chan = nullptr;
  ASSERT_EQ(f.client->addchan(chan, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr), 0);
  ASSERT_EQ(chan->dbase(), f.db);
  tqtrans* const was = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = f.tr.get();
  int32_t slots[] = {1, slotno};
  EXPECT_EQ(dmcDropindexes(chan, slotno), 0);
  EXPECT_EQ(dmcQuickcheck(chan), 1);
  EXPECT_EQ(dmcCheckdata(chan, slots, 1, 1, 1, 0), 1);
  EXPECT_EQ(dmcTestlog(chan), 0);
  EXPECT_EQ(dmcRepairlog(chan), 0);
  EXPECT_EQ(dmcTestlog(chan), 1);
  EXPECT_EQ(held(f), allkept());
  EXPECT_EQ(dmcDropindexes(chan, slotno), 0);
  EXPECT_EQ(dmcBuildindexes(chan, slotno), 0);
  EXPECT_EQ(held(f), allkept());
  int32_t count = -1;
  EXPECT_EQ(dmcCheckfreeblocks(chan, count), 0);
  EXPECT_EQ(static_cast<uint32_t>(count), f.db->freecount());
  EXPECT_EQ(dmcCheckdata(nullptr, slots, 1, 1, 1, 0), kErrFileNotFound);
  threadDMvars::current().currtrans = was;
  // The channel's close closes the file it shares.
  f.row.reset();
  f.slot = nullptr;
  EXPECT_EQ(f.client->delchan(nullptr, chan), 0);
  f.db = nullptr;
}

}  // namespace

namespace {

// A repair is a transaction: stopped at any of its writes (every later
// write failing too, as a crash would), the file opened again holds the
// damage as it was or the repair whole, never half of it.
TEST_F(CheckTest, ARepairStoppedAtAnyWriteLeavesTheFileAsBeforeOrRepaired) {
  std::vector<char> bytes = readfile(path);
  const std::vector<int32_t> blocks = peopleblocks(bytes);
  const int32_t victim = blocks[blocks.size() / 2];
  putptr(blockat(bytes, victim) + 4, filptr{1, 0, victim});
  putptr(blockat(bytes, 0) + kHdrSegTable + kSegFreeHead, filptr{1, 0, blocks.front()});
  const std::vector<char> damaged = bytes;
  int before = 0;
  int after = 0;
  for (int32_t n = 1; n < 2000; ++n) {
    SCOPED_TRACE(testing::Message() << "stopped at write " << n);
    writefile(path, damaged);
    fs::remove(path + "-journal");
    int16_t code = 0;
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      qfilefault fault;
      fault.failat = n;
      fault.sticky = 1;
      qfile::setfault(fault);
      code = f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1);
      qfile::setfault(qfilefault{});
    }
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(held(f), allkept());
    const int16_t check = checkall(f, 0);
    const std::vector<int32_t> found = kinds(f.db);
    if (check == 0) {
      EXPECT_EQ(found, (std::vector<int32_t>{kLogHeading, kLogEnd}));
      ++after;
    } else {
      // Every finding of the damaged file, and nothing else.
      EXPECT_EQ(check, 1);
      EXPECT_EQ(std::set<int32_t>(found.begin(), found.end()),
                (std::set<int32_t>{kLogHeading, kLogFreeLists, kLogChains, kLogBadChainBlock, kLogEnd}));
      ++before;
    }
    if (HasFailure() || code == 0) break;
  }
  EXPECT_GT(before, 5);
  EXPECT_GE(after, 1);
}

// The user breaks a check off: the check answers 3 and the log says so; a
// repair cannot be broken off.
bool alwaysbreak(uchar allowed) { return allowed != 0; }

TEST_F(CheckTest, ABreakEndsACheckButNotARepair) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  setbreaktest(alwaysbreak);
  EXPECT_EQ(checkall(f, 0), kErrCancelled);
  const std::vector<int32_t> found = kinds(f.db);
  ASSERT_GE(found.size(), 3u);
  EXPECT_EQ(found[found.size() - 2], kLogCancelled);
  EXPECT_EQ(found.back(), kLogEnd);
  int32_t count = 0;
  EXPECT_EQ(f.db->checkfreeblocks(f.tr.get(), count, 0), 0);
  setbreaktest(nullptr);
  EXPECT_EQ(held(f), allkept());
}

}  // namespace

namespace {

// A repair that rewrites more blocks than the cache holds: the cache writes
// the oldest of them under the journal, and the commit makes the whole.
TEST(CheckLarge, ARepairOfAFileLargerThanTheCacheIsWhole) {
  const fs::path dir = maketempdir("zemra-checklarge-");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "l.df1").string();
  tqdmanager* const saved = gman;
  constexpr int32_t kMany = 16000;
  {
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, kMany), 0);
  }
  std::vector<char> bytes = readfile(path);
  ASSERT_GT(bytes.size() / 512, static_cast<size_t>(kCacheBlocks));
  // A header whose free list leads into the header block itself.
  putptr(blockat(bytes, 0) + kHdrSegTable + kSegFreeHead, filptr{1, 0, 0});
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 1);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1), 0);
  }
  EXPECT_FALSE(fs::exists(path + "-journal"));
  tqfRepairlog::clearlog();
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    int16_t end = 0;
    const auto all = f.walk(1, true, end, 2 * kMany);
    ASSERT_EQ(all.size(), static_cast<size_t>(kMany));
    for (const auto& [seq, p] : all) ASSERT_EQ(p, personof(p.code / 3));
  }
  tqfRepairlog::clearlog();
  gman = saved;
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A slot whose last sequence number fell below its records' numbers: the
// record check says so, and the repair sets it back to the largest.
TEST_F(CheckTest, ALastSequenceNumberBelowARecordsIsFoundAndSet) {
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  const int32_t last = f.slot->lastseq();
  ASSERT_GT(last, 100);
  f.tr->start(1);
  ASSERT_TRUE(f.slot->readslot(f.tr.get(), 0, 1));
  f.slot->setlastseq(5);
  f.slot->writeslot(f.tr.get());
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  int32_t slots[] = {1, slotno};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 1, 0, 0), 1);
  bool low = false;
  for (const addlogtype& e : entries(f.db)) low |= e.type == kLogSequence && e.slot == slotno && e.needsrepair();
  EXPECT_TRUE(low);
  ASSERT_TRUE(f.slot->readslot(f.tr.get(), 1, 1));
  EXPECT_EQ(f.slot->lastseq(), 5);
  EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
  EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
  ASSERT_TRUE(f.slot->readslot(f.tr.get(), 1, 1));
  // The largest number a record holds is that of the last person kept.
  EXPECT_EQ(f.slot->lastseq(), last);
  EXPECT_EQ(held(f), allkept());
  tqfRepairlog::clearlog();
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
}

}  // namespace

namespace {

// A file opened for sharing is checked and repaired under its data lock as
// one opened alone.
TEST_F(CheckTest, ASharedFileIsCheckedAndRepairedUnderItsDataLock) {
  std::vector<char> bytes = readfile(path);
  const std::vector<int32_t> blocks = peopleblocks(bytes);
  putptr(blockat(bytes, blocks[1]) + 4, filptr{1, 0, blocks[1]});
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.open(path, 1), 0);
    EXPECT_EQ(checkall(f, 0), 1);
    EXPECT_EQ(f.db->repairlog(f.tr.get()), 0);
    EXPECT_EQ(f.db->testlog(f.tr.get()), 1);
    EXPECT_EQ(f.db->lockholder(), nullptr);
  }
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.open(path, 1), 0);
  EXPECT_EQ(held(f), allkept());
  EXPECT_EQ(checkall(f, 0), 0);
  EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
}

}  // namespace

namespace {

// The slot directory's own record is longer than a block, and the time of
// its last change lies in its continuation. Saved in another minute, the
// continuation is written anew and the old one let go, which moves a block
// of the directory to another chain while the directory writes its own
// record: the record the commit leaves must name the chains as they are
// then, whatever the clock says.
TEST(CheckClock, TheSlotDirectorySavedInAnotherMinuteKeepsItsChainsWhole) {
  const fs::path dir = maketempdir("zemra-checkclock-");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "k.df1").string();
  tqdmanager* const saved = gman;
  const systemtime made{2026, 12, 29, 10, 0, 59};
  const systemtime later{2026, 12, 29, 10, 1, 0};
  setSystemTimeOverride(&made);
  {
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
  }
  setSystemTimeOverride(&later);
  {
    // A new slot adds to the slot directory, which saves its own record.
    dfile f;
    ASSERT_EQ(f.open(path, 0, 0, true, "places"), 0);
  }
  tqfRepairlog::clearlog();
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  }
  setSystemTimeOverride(nullptr);
  tqfRepairlog::clearlog();
  gman = saved;
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The records of the index directory damaged in place: a byte of one index
// record changed (its number, or a stored value so that the record no
// longer reads). A check, run as a method runs it (in the caller's started
// transaction), reports the damage and answers that repair is needed,
// with nothing pending; a repair then mends it, and the file checks clean
// in a new run with every record found through each index.
class DirRecordTest : public CheckTest {
 protected:
  // The byte at entry offset plus delta of the index directory record of
  // index number, in the file's bytes.
  static uchar* indexrecord(std::vector<char>& bytes, int32_t number, int32_t delta) {
    for (int32_t b = 1; (b + 1) * 512 <= static_cast<int32_t>(bytes.size()); ++b) {
      uchar* d = blockat(bytes, b);
      if (d[510] != kRecBlockKind || xlongat(d) != kIndexDirNumber) continue;
      const int n = xwordat(d + 12) & 0x7FF;
      for (int k = 1; k <= n; ++k) {
        const int off = xwordat(d + 12 + 2 * k);
        if (off < 14 || off + 6 > 510 || (d[off] & 0xC0) != 0xC0) continue;
        if (xlongat(d + off + 2) == number) return d + off + delta;
      }
    }
    return nullptr;
  }
  // Runs step as a method runs a command: in the file's transaction,
  // started, as the thread's current one, committed after.
  template <class F>
  int16_t asmethod(dfile& f, F step) {
    tqtrans* const was = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = f.tr.get();
    EXPECT_EQ(f.tr->start(1), 0);
    const int16_t r = step();
    EXPECT_EQ(f.tr->geterr(), 0);
    EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
    threadDMvars::current().currtrans = was;
    return r;
  }
};

TEST_F(DirRecordTest, ADamagedIndexRecordIsReportedAndMended) {
  int32_t name = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    name = f.indexno(kName);
  }
  struct damage {
    const char* what;
    int32_t index;  // 0: the name index
    int32_t delta;
    uchar xorwith;
  };
  const damage cases[] = {
      {"the name index's number", 0, 4, 201},
      {"the number of the index directory's index by slot", kIndexIdxSlot, 4, 201},
      // Not found through the header: the open finds the directories'
      // indexes through their record chains, and takes the record of a
      // directory under a number of none of its indexes as the one of its
      // own no record holds.
      {"the number of the slot directory's index by name", kSlotIdxName, 4, 201},
      {"the number of the index directory's index by number", kIndexIdxSeq, 4, 201},
      // Its owner, a number no slot can have: the directory is the one its
      // number belongs to.
      {"the owner of the slot directory's index by name", kSlotIdxName, 10, 0x40},
      {"the owner of the index directory's index by number", kIndexIdxSeq, 9, 0x20},
      {"a stored value of the name index's record", 0, 13, 40},
      // The field of its key, the record sequence, read as another.
      {"the key definition of the index directory's index by number", kIndexIdxSeq, 44, 0x08},
  };
  const std::vector<char> sound = readfile(path);
  enum class way { all, structure, fromlog };
  for (const damage& c : cases) {
    for (const way w : {way::all, way::structure, way::fromlog}) {
      SCOPED_TRACE(testing::Message() << c.what
                                      << (w == way::all         ? ", all repaired"
                                          : w == way::structure ? ", structure repaired"
                                                                : ", repaired from the log"));
      std::vector<char> bytes = sound;
      uchar* at = indexrecord(bytes, c.index ? c.index : name, c.delta);
      ASSERT_NE(at, nullptr);
      *at ^= c.xorwith;
      writefile(path, bytes);
      tqfRepairlog::clearlog();
      {
        dfile f;
        ASSERT_EQ(f.openfile(path, 0), 0);
        EXPECT_EQ(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0); }), 1);
        EXPECT_EQ(asmethod(f, [&] { return checkall(f, 0); }), 1);
        EXPECT_EQ(f.db->testlog(f.tr.get()), 0);
        const int16_t repaired =
            w == way::structure ? asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1); })
            : w == way::all     ? asmethod(f, [&] { return checkall(f, 1); })
                                : asmethod(f, [&] { return f.db->repairlog(f.tr.get()); });
        EXPECT_EQ(repaired, 0);
        for (const addlogtype& e : entries(f.db))
          EXPECT_FALSE(e.needsrepair()) << e.type << " " << e.slot << " " << e.index << " " << e.pos.block;
        if (w != way::fromlog) {
          EXPECT_EQ(f.db->leftdamage(), 0);
        }
      }
      tqfRepairlog::clearlog();
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0), 0);
      EXPECT_EQ(checkall(f, 0), 0);
      EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd, kLogHeading, kLogEnd}));
      EXPECT_EQ(held(f), allkept());
    }
  }
}

// The first field the name index's header names damaged (field 129 where
// its key is on field 1): its keys still agree with its records, so a
// check and a rebuild by them found nothing, but no row buffer keeps a key
// for it and every find by name failed (8142) after a repair that answered
// that all was mended. The check of the indexes reports it (kind 10); the
// repair, and the repair from the log, set its header up from its key
// again, and every person is found by name.
TEST_F(DirRecordTest, AnIndexHeaderNamingAnotherFirstFieldIsReportedAndMended) {
  const std::vector<char> sound = readfile(path);
  int32_t name = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    name = f.indexno(kName);
  }
  for (const bool fromlog : {false, true}) {
    SCOPED_TRACE(fromlog ? "repaired from the log" : "repaired");
    std::vector<char> bytes = sound;
    uchar* at = indexrecord(bytes, name, 16);  // the low byte of the header's first field
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(*at, kName);
    *at ^= 0x80;
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      EXPECT_EQ(checkall(f, 0), 1);
      bool found = false;
      for (const addlogtype& e : entries(f.db)) found |= e.type == kLogIndexDamaged && e.slot == slotno && e.index == name;
      EXPECT_TRUE(found);
      if (!fromlog) tqfRepairlog::clearlog();
      EXPECT_EQ(fromlog ? f.db->repairlog(f.tr.get()) : checkall(f, 1), 0);
      EXPECT_EQ(f.tr->geterr(), 0);
      for (const addlogtype& e : entries(f.db))
        EXPECT_FALSE(e.needsrepair()) << e.type << " " << e.slot << " " << e.index;
    }
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(held(f), allkept());
    everyindexholds(f, allkept());
  }
}

// A stored value of the record of one of the directories' own indexes
// damaged (the slot directory's by slot number, the index directory's by
// slot): the record does not read, and nothing else holds that index's
// header, so the index cannot be built nor the directory walked by it. The
// repair leaves the file as it is, the damage logged as still to repair,
// and answers that the file is not mended, with the damage's code (1264)
// and nothing pending, so that the method goes on and its commit succeeds.
TEST_F(DirRecordTest, ADirectoryIndexRecordThatDoesNotReadIsReportedNotMended) {
  const std::vector<char> sound = readfile(path);
  for (const int32_t index : {kSlotIdxSeq, kIndexIdxSlot}) {
    SCOPED_TRACE(index);
    std::vector<char> bytes = sound;
    uchar* at = indexrecord(bytes, index, 13);
    ASSERT_NE(at, nullptr);
    *at ^= 40;
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    std::vector<char> checked;
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      EXPECT_EQ(asmethod(f, [&] { return checkall(f, 0); }), 1);
      // The check marks the index it met damaged; the repair adds nothing.
      checked = readfile(path);
      for (const bool all : {true, false}) {
        EXPECT_EQ(asmethod(f, [&] { return all ? checkall(f, 1) : f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1); }),
                  1);
        EXPECT_EQ(f.db->leftdamage(), kErrRecordBroken);
      }
      bool recordleft = false;
      for (const addlogtype& e : entries(f.db))
        if (e.type == kLogFragChain && e.slot == kIndexDirNumber) recordleft |= e.needsrepair();
      EXPECT_TRUE(recordleft) << "the record is still to repair";
    }
    EXPECT_EQ(readfile(path), checked) << "the repair changed nothing";
  }
}

// The owner of the slot directory's block that holds the people's slot
// record damaged to a number no slot has while its entries are sound: one
// no slot can have (every bit flipped, or zero), or one inside the slot
// numbers the directory has handed out (one bit flipped; the number after
// the directory's, which never named a slot). The directory's chain leads
// to it, so the repair writes the owner back and builds the directories'
// indexes anew, and the file then checks clean: the people found by name
// and by number, with every record.
TEST_F(DirRecordTest, ASlotDirectoryBlockWhoseOwnerNamesNoSlotIsGivenBack) {
  int32_t where = 0;
  int32_t records = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    where = f.slot->record().block;
    records = f.slot->records();
    ASSERT_GT(f.db->hsslot->lastseq(), kSlotDirNumber ^ 4);
  }
  const std::vector<char> sound = readfile(path);
  for (const int32_t owner : {~kSlotDirNumber, 0, kSlotDirNumber ^ 4, kIndexDirNumber + 1}) {
    SCOPED_TRACE(owner);
    std::vector<char> bytes = sound;
    ASSERT_EQ(xlongat(blockat(bytes, where)), kSlotDirNumber);
    ctoxlongC(owner, blockat(bytes, where));
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      EXPECT_EQ(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0); }), 1);
      EXPECT_EQ(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1); }), 0);
      EXPECT_EQ(f.db->leftdamage(), 0);
    }
    tqfRepairlog::clearlog();
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(checkall(f, 0), 0);
    EXPECT_EQ(kinds(f.db), (std::vector<int32_t>{kLogHeading, kLogEnd}));
    EXPECT_EQ(held(f), allkept());
    EXPECT_EQ(f.slot->number(), slotno);
    EXPECT_EQ(f.slot->records(), records);
    str255 name("people", kCsetNative), byno;
    int32_t number = 0;
    EXPECT_TRUE(f.db->findslot(f.tr.get(), name, number));
    EXPECT_EQ(number, slotno);
    f.db->getslotname(f.tr.get(), slotno, byno);
    EXPECT_EQ(byno.compare(name), 0);
  }
}

// The owner of the slot directory's block damaged stops the walk of the
// directory at it, so that the slots it found are not all the file has;
// that block's chain pointer damaged as well leads on into a block of the
// people. The people's block is not the directory's: the directory's own
// index leads into the first block and not into theirs, and the repair
// leaves their block (its owner and their records in it) as it was.
TEST_F(DirRecordTest, APeopleBlockTheDirectorysDamagedChainLeadsToStaysThePeoples) {
  const int32_t where = slotrecordblock();
  ASSERT_NE(where, 0);
  std::vector<char> bytes = readfile(path);
  const std::vector<int32_t> people = peopleblocks(bytes);
  ASSERT_FALSE(people.empty());
  const int32_t theirs = people.front();
  const std::vector<char> before(bytes.begin() + 512 * theirs, bytes.begin() + 512 * (theirs + 1));
  ctoxlongC(kSlotDirNumber ^ 4, blockat(bytes, where));
  putptr(blockat(bytes, where) + 4, filptr{1, 0, theirs});
  writefile(path, bytes);
  {
    dfile f;
    ASSERT_EQ(f.openfile(path, 0), 0);
    EXPECT_NE(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1); }), 0);
    for (const addlogtype& e : entries(f.db))
      EXPECT_FALSE(e.type == kLogBadBlock && e.slot == kSlotDirNumber && e.pos.block == theirs) << "given away";
  }
  // Its chain pointers may be linked anew; its owner, entry table and
  // records are the people's as before.
  bytes = readfile(path);
  EXPECT_EQ(xlongat(blockat(bytes, theirs)), slotno);
  EXPECT_EQ(std::vector<char>(bytes.begin() + 512 * theirs + 12, bytes.begin() + 512 * (theirs + 1)),
            std::vector<char>(before.begin() + 12, before.end()));
}

}  // namespace

namespace {

// The byte after the sequence number of the people's slot record changed,
// so that its name reads as empty: the slot can no longer be found by its
// name, and nothing in the file holds the name for certain. The check and
// the repair report the slot (kind 3, still to repair); the repair answers
// that the file is not mended (1265) rather than that all is well.
TEST_F(DirRecordTest, ASlotWhoseNameIsLostIsReportedNotMended) {
  filptr where;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    where = f.slot->record();
  }
  std::vector<char> bytes = readfile(path);
  const auto* blk = reinterpret_cast<const xrecblk*>(blockat(bytes, where.block));
  blockat(bytes, where.block)[blk->entry(where.offset) + 6] ^= 91;
  writefile(path, bytes);
  tqfRepairlog::clearlog();
  dfile f;
  ASSERT_EQ(f.openfile(path, 0), 0);
  str255 name;
  f.db->getslotname(f.tr.get(), slotno, name);
  ASSERT_TRUE(name.empty()) << "the damage this test is about";
  auto reported = [&] {
    bool left = false;
    for (const addlogtype& e : entries(f.db))
      if (e.type == kLogChains && e.slot == slotno) left |= e.needsrepair();
    return left;
  };
  EXPECT_EQ(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0); }), 1);
  EXPECT_TRUE(reported());
  tqfRepairlog::clearlog();
  EXPECT_EQ(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 1); }), 1);
  EXPECT_EQ(f.db->leftdamage(), kErrSlotRecord);
  EXPECT_TRUE(reported()) << "the slot it could not name is still to repair";
  tqfRepairlog::clearlog();
  EXPECT_EQ(asmethod(f, [&] { return f.db->checkdata(f.tr.get(), nullptr, 1, 0, 0, 0); }), 1);
}

}  // namespace
