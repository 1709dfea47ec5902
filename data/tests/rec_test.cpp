// The record layer of a slot: record blocks byte for byte, fragment chains,
// free-space chains, piecewise access to stored values, forged blocks, and
// the order of the writes of an update when the disk fails part-way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqslot.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSlotNo = 513;
constexpr int kFileBlocks = 10;

std::string hexof(const uchar* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; i++) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::vector<uchar> pattern(size_t n, uint32_t seed) {
  std::vector<uchar> v(n);
  std::mt19937 gen(seed);
  for (auto& c : v) c = static_cast<uchar>(gen() & 0xFF);
  return v;
}

// A handle holding bytes (used length = their count).
struct bytes {
  handle h;
  explicit bytes(const std::vector<uchar>& v) {
    h.alloc(static_cast<int64_t>(v.size()) + 1);
    if (!v.empty()) std::memcpy(h.data(), v.data(), v.size());
    h.setused(static_cast<int32_t>(v.size()));
  }
  bytes() { h.alloc(16); }
  ~bytes() { h.alloc(0); }
  std::vector<uchar> vec() const { return std::vector<uchar>(h.data(), h.data() + h.used()); }
};

// A bare data file of ten blocks (the header alone in use) with one slot
// object on it; the slot keeps its record in memory.
class RecFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-rec-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "t.df1").string();
    writefresh();
    ASSERT_EQ(dmConnect(client), 0);
    open();
  }
  void TearDown() override {
    qfile::clearfault();
    close();
    dmDisconnect(client);
    fs::remove_all(dir);
  }
  // A new data file: the header block and nine never-used blocks.
  void writefresh() {
    std::vector<uchar> image(kFileBlocks * 512, 0);
    image[0] = 44;
    image[1] = 1;
    ctoxlongC(kFileBlocks - 1, image.data() + 32);
    ctoxlongC(kFileBlocks, image.data() + 80);
    ctoxlongC(1, image.data() + 84);
    ctoxwordC(512, image.data() + 92);
    image[510] = image[511] = 0xFF;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  // multiuser: opened for several users, whose data lock looks at the
  // count of the other processes' writes.
  void open(uchar multiuser = 0) {
    ASSERT_EQ(file.openpath(path, 0), 0);
    db = dbrawopen(gman, file, multiuser, 0, 0);
    ASSERT_NE(db, nullptr);
    tqtrans tr(gman, client, nullptr, nullptr);
    ASSERT_TRUE(db->readhead(&tr, 1, 0));
    str255 name;
    uchar ok = 0;
    slot = std::make_unique<tqslot>(&tr, db, kSlotNo, name, filptr{}, ok);
  }
  void close() {
    slot.reset();
    if (db) gman->deldbase(db, 0);
    db = nullptr;
  }
  void reopen() {
    close();
    open();
  }
  std::vector<uchar> block(int32_t n) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uchar> b(512);
    in.seekg(n * 512);
    in.read(reinterpret_cast<char*>(b.data()), 512);
    return b;
  }

  // One operation in a transaction of its own, committed.
  template <class F>
  int16_t run(F f) {
    tqtrans tr(gman, client, nullptr, nullptr);
    tr.start(1);
    const int16_t r = f(&tr);
    const short fin = tr.finish(r == 0 ? 1 : 0, 0, 0);
    return r ? r : fin;
  }
  int16_t insert(const std::vector<uchar>& v, filptr& at, fragtype kind = kFragRecord) {
    bytes b(v);
    return run([&](tqtrans* tr) { return slot->nrdwr(kFpNew, tr, nullptr, at, kind, 0, kind == 0, &b.h); });
  }
  // Three small records (10, 20 and 30 bytes) in fragment slots 1 to 3 of
  // one block.
  void insertthree(filptr& a, filptr& b, filptr& c) {
    ASSERT_EQ(insert(pattern(10, 1), a), 0);
    ASSERT_EQ(insert(pattern(20, 2), b), 0);
    ASSERT_EQ(insert(pattern(30, 3), c), 0);
    ASSERT_EQ(a.block, b.block);
    ASSERT_EQ(b.block, c.block);
  }
  int16_t rewrite(const std::vector<uchar>& v, filptr at, fragtype kind = kFragRecord) {
    bytes b(v);
    return run([&](tqtrans* tr) { return slot->nrdwr(kFpRewrite, tr, nullptr, at, kind, 0, kind == 0, &b.h); });
  }
  // A rewrite on a disk that stops at its failat-th write and stays
  // stopped (the fault is left set); writes: the writes it tried.
  int16_t rewritestopped(const std::vector<uchar>& v, filptr at, int failat, int32_t& writes) {
    qfilefault fault;
    fault.failat = failat;
    fault.sticky = 1;
    qfile::setfault(fault);
    const int16_t r = rewrite(v, at);
    writes = qfile::writecount();
    return r;
  }
  int16_t remove(filptr at, fragtype kind = kFragRecord) {
    return run([&](tqtrans* tr) { return slot->nrdwr(kFpDelete, tr, nullptr, at, kind, 0, kind == 0, nullptr); });
  }
  int16_t read(filptr at, std::vector<uchar>& out, fragtype kind = kFragRecord) {
    bytes b;
    const int16_t r =
        run([&](tqtrans* tr) { return slot->nrdwr(kFpRead, tr, nullptr, at, kind, 0, kind == 0, &b.h); });
    out = b.vec();
    return r;
  }
  // The chain's layout: the data length of each fragment.
  std::vector<int32_t> layout(filptr at, fragtype kind = kFragRecord) {
    std::vector<int32_t> out;
    tqtrans tr(gman, client, nullptr, nullptr);
    tr.start(1);
    uchar first = kind == kFragRecord;
    for (int guard = 0; guard < 1000 && at.segment; guard++) {
      short low, n;
      uchar* data;
      xrecblk* blk;
      if (!slot->nread(&tr, at, low, n, data, blk)) break;
      const short len = blk->fgl(at.offset);
      const uchar h = data[blk->entry(at.offset)];
      EXPECT_EQ((h & kFragFirstBit) != 0, first != 0);
      first = 0;
      if (h & kFragLastBit) {
        out.push_back(len - 1);
        break;
      }
      out.push_back(len - 5);
      ctofptrC(1, data + blk->entry(at.offset) + 1, at);
    }
    tr.finish(0, 0, 0);
    return out;
  }

  fs::path dir;
  std::string path;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  qfile file;
  std::unique_ptr<tqslot> slot;
};

// Builds the expected bytes of a record block.
struct expectblock {
  std::vector<uchar> b = std::vector<uchar>(512, 0);
  expectblock(int32_t owner, uint16_t word) {
    ctoxlongC(owner, b.data());
    ctoxwordC(word, b.data() + 12);
    b[510] = b[511] = 0x81;
  }
  void entry(int k, int off) { ctoxwordC(static_cast<unsigned short>(off), b.data() + 12 + 2 * k); }
  void put(int off, const std::vector<uchar>& v) { std::memcpy(b.data() + off, v.data(), v.size()); }
  void ptr(int off, int32_t block, int slotno) {
    // The wide form: block bits 0-15, then offset x 128 + segment.
    ctoxwordC(static_cast<unsigned short>(block), b.data() + off);
    ctoxwordC(static_cast<unsigned short>(slotno * 128 + 1), b.data() + off + 2);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Golden images

TEST_F(RecFile, ShortRecordBlockIsExact) {
  filptr at;
  ASSERT_EQ(insert({0x00, 0xE0}, at), 0);
  EXPECT_EQ(at.segment, 1);
  EXPECT_EQ(at.block, 1);
  EXPECT_EQ(at.offset, 1);
  // One fragment of 5 bytes at 505 (first and last, kind 0, the record
  // padded to 4 bytes); free space 505 - 16 = 489 gives class 15.
  expectblock e(kSlotNo, 1 | (15 << 11));
  e.entry(1, 505);
  e.put(505, {0xC0, 0x00, 0xE0, 0x00, 0x00});
  EXPECT_EQ(hexof(block(1).data(), 512), hexof(e.b.data(), 512));
  EXPECT_EQ(slot->chainhead(15).block, 1);
  EXPECT_EQ(slot->databytes(), 4);
  std::vector<uchar> back;
  ASSERT_EQ(read(at, back), 0);
  EXPECT_EQ(back, (std::vector<uchar>{0x00, 0xE0, 0x00, 0x00}));  // read back padded
}

TEST_F(RecFile, SplitRecordBlocksAreExact) {
  const std::vector<uchar> rec = pattern(600, 7);
  filptr at;
  ASSERT_EQ(insert(rec, at), 0);
  // A full fragment (487 data bytes) fills block 1; the last 113 bytes go
  // to block 2, since no block of the chains has room.
  expectblock b1(kSlotNo, 1);  // n = 1, class 0 (2 bytes free)
  b1.entry(1, 18);
  b1.put(18, {0x40});
  b1.ptr(19, 2, 1);
  b1.put(23, std::vector<uchar>(rec.begin(), rec.begin() + 487));
  EXPECT_EQ(hexof(block(1).data(), 512), hexof(b1.b.data(), 512));
  expectblock b2(kSlotNo, 1 | (11 << 11));  // 510 - 114 - 16 = 380 free: class 11
  b2.entry(1, 396);
  b2.put(396, {0x80});
  b2.put(397, std::vector<uchar>(rec.begin() + 487, rec.end()));
  EXPECT_EQ(hexof(block(2).data(), 512), hexof(b2.b.data(), 512));
  std::vector<uchar> back;
  ASSERT_EQ(read(at, back), 0);
  EXPECT_EQ(back, rec);
}

TEST_F(RecFile, StoredValueChainIsExact) {
  const std::vector<uchar> v = pattern(1000, 9);
  bytes b(v);
  filptr at;
  ASSERT_EQ(run([&](tqtrans* tr) { return slot->nrdwrBlob(kFpNew, tr, nullptr, at, &b.h, 0, 0, 0, 0); }), 0);
  // Value blocks carry bit 15 in the block word (classes 16 to 31); value
  // chains have no first bit. 487 + 487 + 26 bytes. Blocks 1 and 2 are
  // both in class 16 (full): block 2 is the chain's head, block 1 its next.
  expectblock b1(kSlotNo, 0x8000 | 1 | (16 << 11));
  b1.ptr(8, 2, 0);  // previous in the chain
  b1.entry(1, 18);
  b1.put(18, {0x01});
  b1.ptr(19, 2, 1);
  b1.put(23, std::vector<uchar>(v.begin(), v.begin() + 487));
  EXPECT_EQ(hexof(block(1).data(), 512), hexof(b1.b.data(), 512));
  expectblock b2(kSlotNo, 0x8000 | 1 | (16 << 11));
  b2.ptr(4, 1, 0);  // next in the chain
  b2.entry(1, 18);
  b2.put(18, {0x01});
  b2.ptr(19, 3, 1);
  b2.put(23, std::vector<uchar>(v.begin() + 487, v.begin() + 974));
  EXPECT_EQ(hexof(block(2).data(), 512), hexof(b2.b.data(), 512));
  expectblock b3(kSlotNo, static_cast<uint16_t>(0x8000 | 1 | ((14 + 16) << 11)));  // 467 free: class 14
  b3.entry(1, 483);
  b3.put(483, {0x81});
  b3.put(484, std::vector<uchar>(v.begin() + 974, v.end()));
  EXPECT_EQ(hexof(block(3).data(), 512), hexof(b3.b.data(), 512));
  int32_t len = 0;
  ASSERT_EQ(run([&](tqtrans* tr) { return slot->disklen(tr, at, len); }), 0);
  EXPECT_EQ(len, 1000);
}

// ---------------------------------------------------------------------------
// Fragment sizes and the block's slot table

// Each record is put in a transaction of its own, then all in one (where a
// short record goes into the block the last put left with room).
TEST_F(RecFile, FragmentSizes) {
  struct row {
    size_t len;
    std::vector<int32_t> frags;
  };
  const row rows[] = {
      {0, {4}}, {1, {4}}, {3, {4}}, {4, {4}}, {15, {15}}, {16, {16}}, {17, {17}}, {32, {32}}, {33, {33}}, {47, {47}},
      {493, {493}}, {494, {487, 7}}, {980, {487, 493}}, {981, {487, 487, 7}},
  };
  for (const bool onetrans : {false, true}) {
    SCOPED_TRACE(onetrans ? "one transaction" : "a transaction each");
    std::vector<filptr> at(std::size(rows));
    const auto putall = [&](tqtrans* tr) {
      for (size_t i = 0; i < std::size(rows); ++i) {
        bytes b(pattern(rows[i].len, static_cast<uint32_t>(rows[i].len)));
        const auto put = [&](tqtrans* t) { return slot->nrdwr(kFpNew, t, nullptr, at[i], kFragRecord, 0, 1, &b.h); };
        if (const int16_t err = tr ? put(tr) : run(put)) return err;
      }
      return int16_t{0};
    };
    ASSERT_EQ(onetrans ? run(putall) : putall(nullptr), 0);
    for (size_t i = 0; i < std::size(rows); ++i) {
      const row& r = rows[i];
      SCOPED_TRACE(r.len);
      const std::vector<uchar> rec = pattern(r.len, static_cast<uint32_t>(r.len));
      EXPECT_EQ(layout(at[i]), r.frags);
      std::vector<uchar> back;
      ASSERT_EQ(read(at[i], back), 0);
      std::vector<uchar> want = rec;
      want.resize(std::max<size_t>(rec.size(), 4), 0);
      EXPECT_EQ(back, want);
    }
  }
}

// Records read from blocks the pool lacks, of a file read through its
// mapping: a record of one fragment is read from a copy of its block, which
// takes no entry; a record of several fragments is read whole, through the
// pool; a record block damaged on the disk is refused as through the pool.
TEST_F(RecFile, RecordsReadFromBlocksThePoolLacksReadWhole) {
  const std::vector<std::vector<uchar>> records = {pattern(40, 1), pattern(1200, 2), pattern(490, 3),
                                                   pattern(3000, 4)};
  std::vector<filptr> at(records.size());
  for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(insert(records[i], at[i]), 0);
  const auto mapped = [&] {
    reopen();
    qfile& seg = *db->segfile(1);
    ASSERT_EQ(seg.setshare(1), 0);
    seg.mapreads();
    ASSERT_TRUE(seg.readsmapped());
  };
  const auto cached = [&](const filptr& p) {
    blktype* e = nullptr;
    return gman->findblk(e, *db->segfile(p.segment), p.block);
  };
  // A read outside a transaction (whose reads take their blocks).
  const auto look = [&](filptr p, std::vector<uchar>& out) {
    bytes b;
    tqtrans tr(gman, client, nullptr, nullptr);
    const int16_t r = slot->nrdwr(kFpRead, &tr, nullptr, p, kFragRecord, 0, 1, &b.h);
    out = b.vec();
    return r;
  };
  mapped();
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(testing::Message() << records[i].size() << " bytes");
    const bool one = layout(at[i]).size() == 1;
    mapped();
    std::vector<uchar> v;
    ASSERT_EQ(look(at[i], v), 0);
    EXPECT_EQ(v, records[i]);
    if (one) {
      EXPECT_FALSE(cached(at[i])) << "a record of one fragment takes no entry";
    } else {
      EXPECT_TRUE(cached(at[i])) << "a record of several fragments is read through the pool";
    }
  }
  // The first record's block damaged on the disk (its record-block mark):
  // the slot's data is marked damaged.
  close();
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at[0].block) * 512 + kRecMark);
    f.put(0);
  }
  mapped();
  EXPECT_FALSE(slot->datadamaged());
  std::vector<uchar> v;
  EXPECT_EQ(look(at[0], v), kRecBroken);
  EXPECT_TRUE(slot->datadamaged());
}

TEST_F(RecFile, DeletingKeepsSlotNumbersAndFreesEmptyBlocks) {
  filptr a, b, c;
  ASSERT_NO_FATAL_FAILURE(insertthree(a, b, c));
  EXPECT_EQ(c.offset, 3);
  // The middle one: an empty slot is left and the others keep their numbers.
  ASSERT_EQ(remove(b), 0);
  std::vector<uchar> v;
  ASSERT_EQ(read(a, v), 0);
  EXPECT_EQ(v, pattern(10, 1));
  ASSERT_EQ(read(c, v), 0);
  EXPECT_EQ(v, pattern(30, 3));
  EXPECT_EQ(read(b, v), kRecBroken);
  auto blk = block(a.block);
  EXPECT_EQ(xwordat(blk.data() + 12) & 0x7FF, 3);
  // The next insert reuses the empty slot.
  filptr d;
  ASSERT_EQ(insert(pattern(5, 4), d), 0);
  EXPECT_EQ(d.offset, 2);
  // Deleting the highest slot drops it and the empty slots below it.
  ASSERT_EQ(remove(d), 0);
  ASSERT_EQ(remove(c), 0);
  blk = block(a.block);
  EXPECT_EQ(xwordat(blk.data() + 12) & 0x7FF, 1);
  EXPECT_EQ(xwordat(blk.data() + 16), 0);  // the dropped entries are zero
  // The last fragment of the block: the block is freed and leaves its chain.
  ASSERT_EQ(remove(a), 0);
  blk = block(a.block);
  EXPECT_EQ(blk[510], 0);
  for (short cls = 0; cls < kChainCount; cls++) EXPECT_EQ(slot->chainhead(cls).segment, 0) << cls;
  EXPECT_EQ(slot->databytes(), 0);
}

TEST_F(RecFile, DeletingChainsOfEverySizeFreesExactlyTheirFragments) {
  // Records of one to three fragments side by side in shared blocks; each
  // delete takes off exactly its own fragments' data, and the records left
  // read back whole (a one-fragment chain is freed in the block its walk
  // read, a longer one block by block).
  struct sized {
    size_t len;
    bool goes;  // deleted in the first pass
  };
  const sized table[] = {{4, true}, {30, false}, {493, true}, {12, false}, {494, true},
                         {60, false}, {1000, true}, {8, true}, {40, false}};
  std::vector<filptr> at(std::size(table));
  for (size_t i = 0; i < std::size(table); i++)
    ASSERT_EQ(insert(pattern(table[i].len, static_cast<uint32_t>(i + 7)), at[i]), 0) << table[i].len;
  auto stored = [&](size_t i) {
    const std::vector<int32_t> frags = layout(at[i]);
    int32_t sum = 0;
    for (int32_t n : frags) sum += n;
    return sum;
  };
  for (int pass = 0; pass < 2; pass++) {
    for (size_t i = 0; i < std::size(table); i++) {
      if (table[i].goes != (pass == 0)) continue;
      const int32_t before = slot->databytes();
      const int32_t own = stored(i);
      ASSERT_GT(own, 0);
      ASSERT_EQ(remove(at[i]), 0) << table[i].len;
      EXPECT_EQ(slot->databytes(), before - own) << table[i].len;
      std::vector<uchar> v;
      EXPECT_EQ(read(at[i], v), kRecBroken) << table[i].len;
    }
    for (size_t i = 0; i < std::size(table); i++) {
      if (pass == 1 || table[i].goes) continue;
      std::vector<uchar> v;
      ASSERT_EQ(read(at[i], v), 0) << table[i].len;
      EXPECT_EQ(v, pattern(table[i].len, static_cast<uint32_t>(i + 7))) << table[i].len;
    }
  }
  // Nothing left: every block has gone back to the file.
  EXPECT_EQ(slot->databytes(), 0);
  for (short cls = 0; cls < kChainCount; cls++) EXPECT_EQ(slot->chainhead(cls).segment, 0) << cls;
  for (int32_t b = 1; b < kFileBlocks; b++) EXPECT_EQ(block(b)[510], 0) << b;
}

TEST_F(RecFile, FreeSpaceChainsLinkBlocksOfOneClass) {
  // Two blocks with little room left, then space found by class.
  filptr a, b;
  ASSERT_EQ(insert(pattern(480, 1), a), 0);
  ASSERT_EQ(insert(pattern(480, 2), b), 0);
  ASSERT_NE(a.block, b.block);
  // Both are in class 0 (510 - 481 - 16 = 13 free): b is the head, a next.
  EXPECT_EQ(slot->chainhead(0).block, b.block);
  auto bb = block(b.block);
  filptr nx, pv;
  ctofptrC(1, bb.data() + 4, nx);
  ctofptrC(1, bb.data() + 8, pv);
  EXPECT_EQ(nx.block, a.block);
  EXPECT_EQ(pv.segment, 0);
  auto ab = block(a.block);
  ctofptrC(1, ab.data() + 8, pv);
  EXPECT_EQ(pv.block, b.block);
  // A small record fits neither (it needs 4 + 3 bytes of a class-1 block).
  filptr c;
  ASSERT_EQ(insert(pattern(40, 3), c), 0);
  EXPECT_NE(c.block, a.block);
  EXPECT_NE(c.block, b.block);
  // Deleting a frees its block, which leaves the chain.
  ASSERT_EQ(remove(a), 0);
  EXPECT_EQ(slot->chainhead(0).block, b.block);
  bb = block(b.block);
  ctofptrC(1, bb.data() + 4, nx);
  EXPECT_EQ(nx.segment, 0);
}

// Every block of the slot with room is in the chain of its class, once,
// linked both ways, and no chain holds another block: the chains of record
// blocks and of value blocks alike. Classes from the blocks' own words, read
// from the file.
static void expectchainsmatchblocks(const tqslot& s, const std::function<std::vector<uchar>(int32_t)>& block,
                             int32_t blocks) {
  std::set<int32_t> chained;
  for (short c = 0; c < kChainCount; c++) {
    filptr at = s.chainhead(c);
    int32_t prev = 0;
    for (int guard = 0; at.segment && guard < blocks; guard++) {
      SCOPED_TRACE("class " + std::to_string(c) + ", block " + std::to_string(at.block));
      const auto b = block(at.block);
      EXPECT_EQ(xlongat(b.data()), kSlotNo);
      EXPECT_EQ(xwordat(b.data() + 12) >> 11, c);
      filptr nx, pv;
      ctofptrC(1, b.data() + 4, nx);
      ctofptrC(1, b.data() + 8, pv);
      EXPECT_EQ(pv.segment ? pv.block : 0, prev);
      EXPECT_TRUE(chained.insert(at.block).second);
      prev = at.block;
      at = nx;
    }
  }
  std::set<int32_t> withroom;
  for (int32_t n = 1; n < blocks; n++) {
    const auto b = block(n);
    const short slots = static_cast<short>(xwordat(b.data() + 12) & 0x7FF);
    if (xlongat(b.data()) == kSlotNo && slots > 0 && slots < kRecMaxSlots) withroom.insert(n);
  }
  EXPECT_EQ(chained, withroom);
}

TEST_F(RecFile, FreeSpaceChainsFollowABlockAsItFillsAndEmpties) {
  // Records put in order move their block down a class nearly every time;
  // records taken out move it up into a class that may hold another block.
  // Values stored apart fill blocks of their own, in chains of their own.
  struct step {
    const char* what;
    fragtype kind;
    int inserts;  // records of this length and kind put in order
    int32_t length;
    int removes;  // the earliest records of the kind still there taken out
  };
  const step steps[] = {
      {"one block filling", kFragRecord, 8, 40, 0},
      {"a second block once the first is full", kFragRecord, 12, 40, 0},
      {"room made in the first block", kFragRecord, 0, 0, 3},
      {"records of another length among them", kFragRecord, 6, 90, 0},
      {"values among them", kFragValue, 14, 60, 0},
      {"the first block emptied", kFragRecord, 0, 0, 6},
      {"room made in the first value block", kFragValue, 0, 0, 3},
      {"values of another length", kFragValue, 5, 150, 0},
      {"the first value block emptied", kFragValue, 0, 0, 5},
  };
  std::map<fragtype, std::vector<filptr>> held;
  std::map<fragtype, size_t> next;
  uint32_t seed = 1;
  for (const step& s : steps) {
    SCOPED_TRACE(s.what);
    for (int i = 0; i < s.inserts; i++) {
      filptr at;
      ASSERT_EQ(insert(pattern(static_cast<size_t>(s.length), seed++), at, s.kind), 0);
      held[s.kind].push_back(at);
    }
    for (int i = 0; i < s.removes; i++) ASSERT_EQ(remove(held[s.kind][next[s.kind]++], s.kind), 0);
    const int32_t blocks = static_cast<int32_t>(fs::file_size(path) / 512);
    expectchainsmatchblocks(*slot, [&](int32_t n) { return block(n); }, blocks);
    if (s.kind == kFragValue) {
      bool valuechain = false;
      for (short c = 16; c < kChainCount; c++) valuechain |= slot->chainhead(c).segment != 0;
      EXPECT_TRUE(valuechain) << "a value block with room is in a chain of value blocks";
    }
  }
  for (auto& [kind, at] : held) {
    for (size_t i = next[kind]; i < at.size(); i++) {
      std::vector<uchar> out;
      ASSERT_EQ(read(at[i], out, kind), 0);
    }
  }
}

// The whole file's bytes (the file closed first, then opened again).
static std::vector<uchar> filebytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uchar>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first block at which two images differ, or -1.
static int32_t firstdifferentblock(const std::vector<uchar>& a, const std::vector<uchar>& b) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; i++)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) return static_cast<int32_t>(i / 512);
  return -1;
}

TEST_F(RecFile, HeldChainMovesLeaveTheFileAsMovesOneByOneWould) {
  // The same deletes in one transaction, from the same file, once with the
  // chain moves held and once moved one by one: the files end byte for
  // byte alike, the chains as the blocks' classes say, and the records
  // left read back. The cases cross
  // the settle of a full hold, run backwards, empty blocks (moved at once,
  // after the held moves), delete records of several fragments and values,
  // and put a record among the deletes (its search for room settles).
  struct held {
    const char* what;
    int records;  // put in order, each of length bytes
    int32_t length;
    int every;  // every every-th record goes, from the first
    bool backwards;
    fragtype kind;
    bool put;  // a record put once half the deletes are done
  };
  const held cases[] = {
      {"a tenth of many full blocks", 1200, 40, 10, false, kFragRecord, false},
      {"every second, backwards", 400, 40, 2, true, kFragRecord, false},
      {"every record: blocks emptied", 300, 40, 1, false, kFragRecord, false},
      {"records of three fragments", 40, 1100, 3, false, kFragRecord, false},
      {"values", 600, 60, 7, false, kFragValue, false},
      {"a record put among the deletes", 600, 40, 5, false, kFragRecord, true},
  };
  for (const held& c : cases) {
    SCOPED_TRACE(c.what);
    close();
    writefresh();
    open();
    std::vector<filptr> at(static_cast<size_t>(c.records));
    ASSERT_EQ(run([&](tqtrans* tr) {
                for (int i = 0; i < c.records; i++) {
                  bytes b(pattern(static_cast<size_t>(c.length), static_cast<uint32_t>(i + 1)));
                  if (const int16_t r = slot->nrdwr(kFpNew, tr, nullptr, at[i], c.kind, 0, c.kind == 0, &b.h)) return r;
                }
                return int16_t{0};
              }),
              0);
    std::vector<int> goes;
    for (int i = 0; i < c.records; i += c.every) goes.push_back(i);
    if (c.backwards) std::reverse(goes.begin(), goes.end());
    // The slot keeps its record in memory: an opening again takes the
    // chain heads and counts the filled file had.
    filptr heads[kChainCount];
    for (short k = 0; k < kChainCount; k++) heads[k] = slot->chainhead(k);
    const int32_t records = slot->records(), databytes = slot->databytes(), blocks = slot->blocks();
    const auto reopenfilled = [&] {
      open();
      slot->setchains(heads, blocks);
      slot->setcounts(records, databytes);
    };
    const std::string snap = path + ".snap";
    close();
    fs::copy_file(path, snap, fs::copy_options::overwrite_existing);
    reopenfilled();
    auto deletes = [&](bool hold) {
      return run([&](tqtrans* tr) {
        if (hold) {
          EXPECT_TRUE(slot->holdchains(tr, true));
        }
        int16_t r = 0;
        for (size_t k = 0; k < goes.size() && !r; k++) {
          if (c.put && k == goes.size() / 2) {
            bytes b(pattern(static_cast<size_t>(c.length), 99));
            filptr put;
            r = slot->nrdwr(kFpNew, tr, nullptr, put, c.kind, 0, c.kind == 0, &b.h);
          }
          if (!r) r = slot->nrdwr(kFpDelete, tr, nullptr, at[goes[k]], c.kind, 0, c.kind == 0, nullptr);
        }
        if (hold) slot->holdchains(tr, false);
        return r;
      });
    };
    ASSERT_EQ(deletes(true), 0);
    EXPECT_EQ(slot->datadamaged(), 0);
    const auto chainsmatch = [&] {
      const int32_t size = static_cast<int32_t>(fs::file_size(path) / 512);
      expectchainsmatchblocks(*slot, [&](int32_t n) { return block(n); }, size);
    };
    chainsmatch();
    for (int i = 0; i < c.records; i++) {
      if (i % c.every == 0) continue;
      std::vector<uchar> v;
      ASSERT_EQ(read(at[i], v, c.kind), 0) << i;
      EXPECT_EQ(v, pattern(static_cast<size_t>(c.length), static_cast<uint32_t>(i + 1))) << i;
    }
    close();
    const std::vector<uchar> heldfile = filebytes(path);
    fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
    reopenfilled();
    ASSERT_EQ(deletes(false), 0);
    chainsmatch();
    close();
    EXPECT_EQ(firstdifferentblock(heldfile, filebytes(path)), -1);
    open();
  }
}

TEST_F(RecFile, HeldChainMovesOfAFailedTransactionGoWithIt) {
  // Deletes with their moves held in a transaction that fails: the file is
  // as before, nothing is marked damaged, the hold is over, and the same
  // deletes then go.
  std::vector<filptr> at(500);
  ASSERT_EQ(run([&](tqtrans* tr) {
              for (size_t i = 0; i < at.size(); i++) {
                bytes b(pattern(40, static_cast<uint32_t>(i + 1)));
                if (const int16_t r = slot->nrdwr(kFpNew, tr, nullptr, at[i], kFragRecord, 0, 1, &b.h)) return r;
              }
              return int16_t{0};
            }),
            0);
  close();
  const std::vector<uchar> before = filebytes(path);
  open();
  auto deletes = [&](bool fail) {
    return run([&](tqtrans* tr) {
      EXPECT_TRUE(slot->holdchains(tr, true));
      int16_t r = 0;
      for (size_t i = 0; i < at.size() && !r; i += 3) r = slot->nrdwr(kFpDelete, tr, nullptr, at[i], kFragRecord, 0, 1, nullptr);
      if (fail) r = tr->seterr(kErrRecNoBlock, 0);
      slot->holdchains(tr, false);
      return r;
    });
  };
  ASSERT_NE(deletes(true), 0);
  EXPECT_EQ(slot->datadamaged(), 0);
  close();
  EXPECT_EQ(firstdifferentblock(before, filebytes(path)), -1);
  open();
  ASSERT_EQ(deletes(false), 0);
  EXPECT_EQ(slot->datadamaged(), 0);
  for (size_t i = 1; i < at.size(); i += 3) {
    std::vector<uchar> v;
    ASSERT_EQ(read(at[i], v), 0) << i;
    EXPECT_EQ(v, pattern(40, static_cast<uint32_t>(i + 1))) << i;
  }
}

// Records put one after another in one transaction go into the block of
// the last put without reading it again while nothing has changed it; a
// change of the block between two puts (a record of it rewritten longer or
// shorter, one deleted before the last or the last itself, a value put
// elsewhere) is seen. Either way the file is byte for byte the one the same
// steps make each in a transaction of its own, which reads every block
// afresh, and every record reads back.
TEST_F(RecFile, PutsIntoTheLastPutsBlockSeeEveryChangeBetween) {
  enum class step { none, longer, shorter, deletebefore, deletelast, value };
  const struct {
    const char* what;
    step between;
  } cases[] = {{"nothing between", step::none},
               {"the last record rewritten longer", step::longer},
               {"the last record rewritten shorter", step::shorter},
               {"a record before the last deleted", step::deletebefore},
               {"the last record deleted", step::deletelast},
               {"a value put between", step::value}};
  // The steps, each in the transaction op gives it: five records, the
  // step, then records until a second block has taken some.
  const auto steps = [&](step between, const std::function<int16_t(const std::function<int16_t(tqtrans*)>&)>& op,
                         std::map<int, std::vector<uchar>>& live) {
    std::vector<filptr> at;
    const auto put = [&](int i) {
      filptr p;
      std::vector<uchar> v = pattern(static_cast<size_t>(30 + i % 7), static_cast<uint32_t>(100 + i));
      bytes b(v);
      ASSERT_EQ(op([&](tqtrans* tr) { return slot->nrdwr(kFpNew, tr, nullptr, p, kFragRecord, 0, 1, &b.h); }), 0) << i;
      at.push_back(p);
      live[i] = v;
    };
    for (int i = 0; i < 5; ++i) put(i);
    const auto change = [&](int i, size_t size) {
      std::vector<uchar> v = pattern(size, static_cast<uint32_t>(200 + i));
      bytes b(v);
      filptr p = at[static_cast<size_t>(i)];
      ASSERT_EQ(op([&](tqtrans* tr) { return slot->nrdwr(kFpRewrite, tr, nullptr, p, kFragRecord, 0, 1, &b.h); }), 0);
      live[i] = v;
    };
    const auto drop = [&](int i) {
      filptr p = at[static_cast<size_t>(i)];
      ASSERT_EQ(op([&](tqtrans* tr) { return slot->nrdwr(kFpDelete, tr, nullptr, p, kFragRecord, 0, 1, nullptr); }), 0);
      live.erase(i);
    };
    switch (between) {
      case step::none: break;
      case step::longer: change(4, 80); break;
      case step::shorter: change(4, 8); break;
      case step::deletebefore: drop(2); break;
      case step::deletelast: drop(4); break;
      case step::value: {
        filptr p;
        bytes b(pattern(50, 300));
        ASSERT_EQ(op([&](tqtrans* tr) { return slot->nrdwr(kFpNew, tr, nullptr, p, kFragValue, 0, 0, &b.h); }), 0);
        break;
      }
    }
    for (int i = 5; i < 25; ++i) put(i);
    ASSERT_NE(at.front().block, at.back().block) << "the records fill a second block";
    for (const auto& [i, v] : live) {
      bytes b;
      filptr p = at[static_cast<size_t>(i)];
      ASSERT_EQ(op([&](tqtrans* tr) { return slot->nrdwr(kFpRead, tr, nullptr, p, kFragRecord, 0, 1, &b.h); }), 0) << i;
      EXPECT_EQ(b.vec(), v) << i;
    }
  };
  const auto image = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uchar>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<int, std::vector<uchar>> alone, together;
    // Each step in a transaction of its own.
    TearDown();
    SetUp();
    steps(c.between, [&](const std::function<int16_t(tqtrans*)>& f) { return run(f); }, alone);
    if (HasFatalFailure()) return;
    const std::vector<uchar> apart = image();
    // Every step in one transaction, committed at the end.
    TearDown();
    SetUp();
    {
      tqtrans tr(gman, client, nullptr, nullptr);
      tr.start(1);
      steps(c.between, [&](const std::function<int16_t(tqtrans*)>& f) { return f(&tr); }, together);
      ASSERT_EQ(tr.finish(1, 0, 0), 0);
    }
    if (HasFatalFailure()) return;
    EXPECT_TRUE(apart == image()) << "the file differs from the one of a transaction per step";
    EXPECT_EQ(alone, together);
    const int32_t blocks = static_cast<int32_t>(fs::file_size(path) / 512);
    expectchainsmatchblocks(*slot, [&](int32_t n) { return block(n); }, blocks);
  }
  // A put rolled back drops the block it changed; read again (into the
  // entry it had) the block is the one on the disk, which the next put
  // finds as it is: the file is the one made without the put taken back.
  std::vector<uchar> without;
  for (const bool undone : {false, true}) {
    TearDown();
    SetUp();
    std::vector<filptr> at(6);
    for (int i = 0; i < 5; ++i)
      ASSERT_EQ(insert(pattern(30, static_cast<uint32_t>(400 + i)), at[static_cast<size_t>(i)]), 0);
    if (undone) {
      tqtrans tr(gman, client, nullptr, nullptr);
      tr.start(1);
      filptr p;
      bytes b(pattern(30, 500));
      ASSERT_EQ(slot->nrdwr(kFpNew, &tr, nullptr, p, kFragRecord, 0, 1, &b.h), 0);
      ASSERT_EQ(p.block, at[0].block);
      tr.finish(0, 0, 0);
    }
    const std::vector<uchar> v5 = pattern(30, 405);
    ASSERT_EQ(run([&](tqtrans* tr) {
                bytes first, fifth(v5);
                const int16_t r = slot->nrdwr(kFpRead, tr, nullptr, at[0], kFragRecord, 0, 1, &first.h);
                return r ? r : slot->nrdwr(kFpNew, tr, nullptr, at[5], kFragRecord, 0, 1, &fifth.h);
              }),
              0);
    if (!undone) {
      without = image();
      continue;
    }
    EXPECT_TRUE(without == image()) << "the put taken back left its mark";
    for (int i = 0; i < 6; ++i) {
      std::vector<uchar> out;
      ASSERT_EQ(read(at[static_cast<size_t>(i)], out), 0) << i;
      EXPECT_EQ(out, pattern(30, static_cast<uint32_t>(400 + i))) << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Updates

TEST_F(RecFile, UpdateKeepsTheFilePointer) {
  filptr at;
  ASSERT_EQ(insert(pattern(100, 1), at), 0);
  // Longer: the first fragment grows into its block's free space, the rest
  // goes elsewhere.
  const std::vector<uchar> longer = pattern(1500, 2);
  ASSERT_EQ(rewrite(longer, at), 0);
  std::vector<uchar> v;
  ASSERT_EQ(read(at, v), 0);
  EXPECT_EQ(v, longer);
  const std::vector<int32_t> l = layout(at);
  ASSERT_GE(l.size(), 2u);
  EXPECT_GT(l[0], 100);
  int32_t sum = 0;
  for (int32_t n : l) sum += n;
  EXPECT_EQ(sum, 1500);
  // Shorter: the surplus fragments go.
  const std::vector<uchar> shorter = pattern(50, 3);
  ASSERT_EQ(rewrite(shorter, at), 0);
  EXPECT_EQ(layout(at), std::vector<int32_t>{50});
  ASSERT_EQ(read(at, v), 0);
  EXPECT_EQ(v, shorter);
  EXPECT_EQ(slot->databytes(), 50);
  // Only the first fragment's block is left.
  int used = 0;
  for (int b = 1; b < kFileBlocks; b++) used += block(b)[510] == 0x81;
  EXPECT_EQ(used, 1);
}

TEST_F(RecFile, UpdateOfTheFirstFragmentOnlyLeavesTheRestInPlace) {
  std::vector<uchar> rec = pattern(1200, 4);
  filptr at;
  ASSERT_EQ(insert(rec, at), 0);
  const std::vector<int32_t> before = layout(at);
  const auto tailblock = block(3);
  rec[10] ^= 0xFF;
  ASSERT_EQ(rewrite(rec, at), 0);
  EXPECT_EQ(layout(at), before);
  EXPECT_EQ(block(3), tailblock);
  std::vector<uchar> v;
  ASSERT_EQ(read(at, v), 0);
  EXPECT_EQ(v, rec);
}

// A record of one fragment rewritten among others in its block takes the
// room the block has left (as its stored table tells it) and goes on in a
// continuation only past that: through sizes below, at and past the room,
// and back, its neighbours stay as they are and the slot's data count is
// the sum of the chains.
TEST_F(RecFile, ARecordRewrittenAmongOthersTakesTheRoomItsBlockHasLeft) {
  filptr a, b, c;
  const std::vector<uchar> va = pattern(60, 5), vc = pattern(70, 6);
  ASSERT_EQ(insert(va, a), 0);
  ASSERT_EQ(insert(pattern(40, 7), b), 0);
  ASSERT_EQ(insert(vc, c), 0);
  ASSERT_TRUE(a.block == b.block && b.block == c.block) << "one block holds the three";
  // The room of b's fragment: its own length and the block's free bytes.
  const std::vector<uchar> img = block(b.block);
  const int n = xwordat(img.data() + 12) & 0x07FF;
  ASSERT_EQ(n, 3);
  const int low = xwordat(img.data() + 12 + 2 * n);
  const int room = 41 + low - 2 * n - kRecTable;
  auto check = [&](size_t size) {
    const std::vector<uchar> vb = pattern(size, 8 + static_cast<uint32_t>(size));
    ASSERT_EQ(rewrite(vb, b), 0) << size;
    std::vector<uchar> v;
    ASSERT_EQ(read(a, v), 0);
    EXPECT_EQ(v, va) << size;
    ASSERT_EQ(read(b, v), 0);
    EXPECT_EQ(v, vb) << size;
    ASSERT_EQ(read(c, v), 0);
    EXPECT_EQ(v, vc) << size;
    const std::vector<int32_t> lb = layout(b);
    int32_t sum = 60 + 70;
    for (int32_t k : lb) sum += k;
    EXPECT_EQ(slot->databytes(), sum) << size;
    if (static_cast<int>(size) + 1 <= room) {
      EXPECT_EQ(lb.size(), 1u) << size << " fits the room of " << room;
    } else {
      ASSERT_EQ(lb.size(), 2u) << size << " passes the room of " << room;
      EXPECT_EQ(lb[0], room - 5) << "the first fragment fills the room";
    }
  };
  for (int size : {4, 39, 41, 100, room - 2, room - 1, room, room + 1, 600, room - 1, 40, 4})
    check(static_cast<size_t>(size));
}

// A full disk (or a crash) at any write of an update leaves the record
// whole: it reads as the old record or as the new one.
TEST_F(RecFile, UpdateUnderWriteFaultsReadsOldOrNew) {
  struct change {
    size_t from, to;
  };
  const change changes[] = {{1200, 2000}, {2000, 300}, {300, 1500}, {480, 470}, {1500, 1480}, {40, 40}};
  for (const change& ch : changes) {
    close();
    writefresh();
    open();
    int failures = 0, sawold = 0;
    for (int n = 1;; n++) {
      SCOPED_TRACE(testing::Message() << ch.from << " -> " << ch.to << ", failing write " << n);
      // A neighbour shares the first fragment's block.
      const std::vector<uchar> oldrec = pattern(ch.from, static_cast<uint32_t>(ch.from));
      const std::vector<uchar> newrec = pattern(ch.to, static_cast<uint32_t>(ch.to + 1));
      const std::vector<uchar> other = pattern(8, 99);
      filptr at, nb;
      ASSERT_EQ(insert(oldrec, at), 0);
      ASSERT_EQ(insert(other, nb), 0);
      int32_t writes = 0;
      const int16_t r = rewritestopped(newrec, at, n, writes);
      qfile::clearfault();
      reopen();
      std::vector<uchar> v;
      ASSERT_EQ(read(at, v), 0);
      std::vector<uchar> oldpad = oldrec, newpad = newrec;
      oldpad.resize(std::max<size_t>(oldpad.size(), 4), 0);
      newpad.resize(std::max<size_t>(newpad.size(), 4), 0);
      EXPECT_TRUE(v == oldpad || v == newpad);
      if (v == oldpad && oldpad != newpad) sawold++;
      if (r == 0) {
        EXPECT_EQ(v, newpad);
      }
      ASSERT_EQ(read(nb, v), 0);
      EXPECT_EQ(v, other);
      if (r != 0) failures++;
      if (writes < n) break;  // the update needed fewer writes: every point was tried
      // Start again from a fresh file.
      close();
      writefresh();
      open();
    }
    // Every write of the update was made to fail once, and a failure before
    // the record's own block left the old record.
    EXPECT_GT(failures, 0);
    EXPECT_GT(sawold, 0);
  }
}

// A disk that stops at any write of an update, and stays stopped: the
// take-back cannot write either, so the file's playback is due at the next
// read, and fails there. A read of the record in the block the update read
// last then answers the disk's error (or the record, old or new) and marks
// nothing damaged; the playback that failed is that read's failure, not
// tried again by the same read.
TEST_F(RecFile, AReadWhoseDuePlaybackFailsAnswersTheDiskAndMarksNothing) {
  const std::vector<uchar> oldrec = pattern(40, 7);
  const std::vector<uchar> newrec = pattern(60, 8);
  int refused = 0;
  for (int n = 1;; n++) {
    SCOPED_TRACE(testing::Message() << "failing write " << n << " and later");
    close();
    writefresh();
    open();
    filptr at;
    ASSERT_EQ(insert(oldrec, at), 0);
    std::vector<uchar> v;
    ASSERT_EQ(read(at, v), 0);
    int32_t writes = 0;
    const int16_t r = rewritestopped(newrec, at, n, writes);
    const uint32_t probes = db->journalprobes();
    bytes b;
    tqtrans tr(gman, client, nullptr, nullptr);
    tr.start(1);
    const int16_t got = slot->nrdwr(kFpRead, &tr, nullptr, at, kFragRecord, 0, 1, &b.h);
    const short err = tr.geterr();
    const uint32_t tried = db->journalprobes() - probes;
    tr.finish(0, 0, 0);
    qfile::clearfault();
    if (got == 0) {
      EXPECT_EQ(err, 0);
      EXPECT_TRUE(b.vec() == oldrec || b.vec() == newrec);
    } else {
      EXPECT_EQ(err, kErrDiskFull);
      EXPECT_EQ(tried, 1u) << "the failing playback is tried once, as the read's failure";
      refused++;
    }
    EXPECT_EQ(slot->datadamaged(), 0);
    if (r == 0 || writes < n) break;
  }
  EXPECT_GT(refused, 0);
}

// ---------------------------------------------------------------------------
// Stored values, piecewise

TEST_F(RecFile, PiecewiseValueAccess) {
  std::vector<uchar> model = pattern(1200, 11);
  filptr at;
  {
    bytes b(model);
    ASSERT_EQ(run([&](tqtrans* tr) { return slot->nrdwrBlob(kFpNew, tr, nullptr, at, &b.h, 0, 0, 0, 0); }), 0);
  }
  auto write = [&](int32_t pos, const std::vector<uchar>& v, uchar cut) {
    bytes b(v);
    const int16_t r =
        run([&](tqtrans* tr) { return slot->nrdwrBlob(kFpRewrite, tr, nullptr, at, &b.h, pos, 0, 0, cut); });
    if (static_cast<size_t>(pos) > model.size()) model.resize(pos, 0);
    if (pos + v.size() > model.size()) model.resize(pos + v.size(), 0);
    if (!v.empty()) std::memcpy(model.data() + pos, v.data(), v.size());
    if (cut) {
      model.resize(pos + v.size());
      model.resize(std::max<size_t>(model.size(), 4), 0);
    }
    return r;
  };
  auto whole = [&]() {
    std::vector<uchar> v;
    EXPECT_EQ(read(at, v, kFragValue), 0);
    return v;
  };
  // Inside the value, without cut: the bytes after it stay.
  ASSERT_EQ(write(480, pattern(30, 12), 0), 0);
  EXPECT_EQ(whole(), model);
  // Beyond the end: the gap is zeros.
  ASSERT_EQ(write(1500, pattern(700, 13), 0), 0);
  EXPECT_EQ(whole(), model);
  // Cut: the value ends after the written bytes.
  ASSERT_EQ(write(600, pattern(10, 14), 1), 0);
  EXPECT_EQ(whole(), model);
  EXPECT_EQ(model.size(), 610u);
  // Never below the 4-byte minimum.
  ASSERT_EQ(write(1, {}, 1), 0);
  EXPECT_EQ(whole(), model);
  EXPECT_EQ(model.size(), 4u);
  // Reads: a range inside gives 1, a range past the end the bytes up to the
  // end and 0.
  ASSERT_EQ(write(0, pattern(1000, 15), 0), 0);
  bytes out;
  int16_t r = run([&](tqtrans* tr) {
    const int16_t x = slot->nrdwrBlob(kFpRead, tr, nullptr, at, &out.h, 490, 20, 0, 0);
    return x == kRecReadAll ? 0 : static_cast<int16_t>(x + 1000);
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out.vec(), std::vector<uchar>(model.begin() + 490, model.begin() + 510));
  r = run([&](tqtrans* tr) { return slot->nrdwrBlob(kFpRead, tr, nullptr, at, &out.h, 990, 50, 0, 0); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out.vec(), std::vector<uchar>(model.begin() + 990, model.end()));
}

// ---------------------------------------------------------------------------
// Forged blocks

TEST_F(RecFile, ForgedBlocksAreRefused) {
  filptr at;
  ASSERT_EQ(insert(pattern(700, 5), at), 0);
  auto forge = [&](int32_t blockno, int off, std::vector<uchar> bytes) {
    close();
    {
      std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(blockno * 512 + off);
      f.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    open();
  };
  auto savefile = [&]() {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<char> good = savefile();
  auto restore = [&]() {
    close();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(good.data(), good.size());
    open();
  };
  std::vector<uchar> v;
  struct forgery {
    const char* what;
    int32_t blockno;
    int off;
    std::vector<uchar> bytes;
  };
  const forgery forgeries[] = {
      {"not a record block", 1, 510, {0x82}},
      {"another slot's block", 1, 0, {0, 0, 2, 2}},
      {"slot table beyond the block", 1, 12, {0x07, 0xFF}},
      {"fragment out of order", 1, 14, {0x01, 0xFF}},
      {"entry below the table", 2, 14, {0x00, 0x02}},
      {"next pointer to the header", 1, 19, {0, 0, 0, 0x81}},
      {"next pointer beyond the file", 1, 19, {0x7F, 0xFF, 0, 0x81}},
      {"next pointer to a free block", 1, 19, {0, 9, 0, 0x81}},
      {"pointer to itself", 1, 19, {0, 1, 0, 0x81}},
      {"wrong kind", 2, 0, {}},
  };
  for (const forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    if (f.bytes.empty()) {
      // The last fragment's kind made a value's.
      auto b2 = block(2);
      const short e = static_cast<short>(xwordat(b2.data() + 14));
      forge(2, e, {static_cast<uchar>(b2[e] | 1)});
    } else {
      forge(f.blockno, f.off, f.bytes);
    }
    EXPECT_EQ(read(at, v), kRecBroken);
    int32_t len = 0;
    EXPECT_NE(run([&](tqtrans* tr) { return slot->disklen(tr, at, len); }), 0);
    restore();
    ASSERT_EQ(read(at, v), 0);
  }
  // A block forged on the disk while its copy, found sound, is cached: once
  // the cache reads it from the file again it is checked again.
  for (const forgery& f : forgeries) {
    if (f.bytes.empty()) continue;
    SCOPED_TRACE(std::string("read again: ") + f.what);
    ASSERT_EQ(read(at, v), 0);
    {
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      out.seekp(f.blockno * 512 + f.off);
      out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    }
    tqtrans tr(gman, client, nullptr, nullptr);
    void* p = nullptr;
    ASSERT_TRUE(gman->read(&tr, db, 1, f.blockno, p, 1));
    EXPECT_EQ(read(at, v), kRecBroken);
    restore();
    ASSERT_EQ(read(at, v), 0);
  }
  // The record-block mark wrong: the slot's data is marked damaged.
  forge(1, 510, {0x00});
  EXPECT_FALSE(slot->datadamaged());
  EXPECT_EQ(read(at, v), kRecBroken);
  EXPECT_TRUE(slot->datadamaged());
}

// The slot table of a block read from the file is checked whole, whichever
// record is read: a table out of order is refused even where the record
// read lies in order, also when the block, once found sound, is read from
// the file again.
TEST_F(RecFile, ABlockWhoseSlotTableIsOutOfOrderIsRefusedWhole) {
  filptr a, b, c;
  ASSERT_NO_FATAL_FAILURE(insertthree(a, b, c));
  const std::vector<uchar> good = block(a.block);
  // Entry 3 one byte above entry 2: fragment 3 would begin inside fragment 2.
  std::vector<uchar> forged = good;
  ctoxwordC(static_cast<unsigned short>(xwordat(good.data() + 16) + 1), forged.data() + 18);
  auto write = [&](const std::vector<uchar>& bytes) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(a.block * 512);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  auto readfromfile = [&] {
    tqtrans tr(gman, client, nullptr, nullptr);
    void* p = nullptr;
    ASSERT_TRUE(gman->read(&tr, db, 1, a.block, p, 1));
  };
  std::vector<uchar> v;
  for (const bool seen : {false, true}) {
    SCOPED_TRACE(seen ? "read again after it was found sound" : "first read");
    if (seen) {
      ASSERT_EQ(read(a, v), 0);
      write(forged);
      readfromfile();
    } else {
      write(forged);
      reopen();
    }
    EXPECT_EQ(read(a, v), kRecBroken);
    write(good);
    reopen();
    ASSERT_EQ(read(a, v), 0);
    EXPECT_EQ(v, pattern(10, 1));
  }
}

// A table of many entries is checked whole too, an entry out of place
// anywhere in it: the first, those where a run of eight compared together
// starts or ends, the last (which the run overlapping the ones before
// holds), and the last below the table's end. The block is read through the
// pool or, outside a transaction, from a copy of the file's mapping; each
// the first time, and again from the file after it was found sound.
TEST_F(RecFile, ALongSlotTableOutOfOrderAnywhereIsRefused) {
  constexpr short kRecords = 19;
  std::vector<filptr> at(kRecords);
  for (short i = 0; i < kRecords; ++i) {
    ASSERT_EQ(insert(pattern(10, static_cast<uint32_t>(i + 1)), at[static_cast<size_t>(i)]), 0);
    ASSERT_EQ(at[static_cast<size_t>(i)].block, at[0].block);
  }
  // A record of another block: a look there lets the next look at the
  // first block copy it again.
  filptr elsewhere;
  ASSERT_EQ(insert(pattern(400, 99), elsewhere), 0);
  ASSERT_NE(elsewhere.block, at[0].block);
  const int32_t blockno = at[0].block;
  const std::vector<uchar> good = block(blockno);
  ASSERT_EQ(xwordat(good.data() + 12) & 0x7FF, kRecords);
  const auto entryplace = [](short k) { return static_cast<size_t>(12 + 2 * k); };
  const auto write = [&](const std::vector<uchar>& bytes) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(blockno * 512);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // The file opened again, for a look read through its mapping.
  const auto fresh = [&](bool look) {
    reopen();
    if (!look) return;
    qfile& seg = *db->segfile(1);
    ASSERT_EQ(seg.setshare(1), 0);
    seg.mapreads();
  };
  const auto readas = [&](const filptr& p, bool look, std::vector<uchar>& out) -> int16_t {
    if (!look) return read(p, out);
    bytes b;
    tqtrans tr(gman, client, nullptr, nullptr);
    filptr q = p;
    const int16_t r = slot->nrdwr(kFpRead, &tr, nullptr, q, kFragRecord, 0, 1, &b.h);
    out = b.vec();
    return r;
  };
  // The block's bytes on the disk changed under a sound copy: the pool
  // reads them again, a look copies them again.
  const auto fromfile = [&](bool look) {
    std::vector<uchar> other;
    if (look) {
      ASSERT_EQ(readas(elsewhere, true, other), 0);
      return;
    }
    tqtrans tr(gman, client, nullptr, nullptr);
    void* p = nullptr;
    ASSERT_TRUE(gman->read(&tr, db, 1, blockno, p, 1));
  };
  struct forgery {
    short entry;
    bool belowtable;
  };
  const forgery forgeries[] = {{1, false},  {2, false},  {8, false},  {9, false}, {16, false},
                               {17, false}, {18, false}, {19, false}, {19, true}};
  std::vector<uchar> v;
  for (const bool look : {false, true}) {
    for (const bool seen : {false, true}) {
      for (const forgery& f : forgeries) {
        SCOPED_TRACE(std::string(look ? "copy, " : "pool, ") + (seen ? "found sound before: " : "first read: ") +
                     "entry " + std::to_string(f.entry) +
                     (f.belowtable ? " below the table" : " above the one before"));
        std::vector<uchar> forged = good;
        const short above = f.entry == 1 ? kRecMark
                                         : static_cast<short>(xwordat(good.data() + entryplace(static_cast<short>(f.entry - 1))));
        const short value =
            f.belowtable ? static_cast<short>(kRecTable + 2 * kRecords - 2) : static_cast<short>(above + 1);
        ctoxwordC(static_cast<unsigned short>(value), forged.data() + entryplace(f.entry));
        // A record whose own fragment and the one above it are untouched.
        const size_t sound = f.entry <= 3 ? kRecords - 1 : 0;
        ASSERT_NO_FATAL_FAILURE(fresh(look));
        if (seen) {
          ASSERT_EQ(readas(at[sound], look, v), 0);
          write(forged);
          ASSERT_NO_FATAL_FAILURE(fromfile(look));
        } else {
          write(forged);
        }
        EXPECT_EQ(readas(at[sound], look, v), kRecBroken);
        write(good);
        ASSERT_NO_FATAL_FAILURE(fresh(look));
        ASSERT_EQ(readas(at[sound], look, v), 0);
        EXPECT_EQ(v, pattern(10, static_cast<uint32_t>(sound + 1)));
        if (look) {
          blktype* e = nullptr;
          EXPECT_FALSE(gman->findblk(e, *db->segfile(1), blockno)) << "read from a copy, not the pool";
        }
      }
    }
  }
}

// A block found sound keeps the mark until another process is seen to have
// written the file: its fragments' headers are then looked at again, and a
// header it damaged is refused, whichever record of the block is read.
TEST_F(RecFile, AnotherProcessWritingMakesFoundBlocksLookedAtAgain) {
  filptr a, b, c;
  ASSERT_NO_FATAL_FAILURE(insertthree(a, b, c));
  close();
  ASSERT_NO_FATAL_FAILURE(open(1));
  std::vector<uchar> v;
  ASSERT_EQ(read(a, v), 0);
  // Another process damages fragment 3's header (its kind made a value's;
  // the slot table stays in order) and counts its write.
  const std::vector<uchar> good = block(a.block);
  const short e3 = static_cast<short>(xwordat(good.data() + 18));
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(a.block * 512 + e3);
    out.put(static_cast<char>(good[static_cast<size_t>(e3)] | kFragValue));
    uchar count[4];
    ctoxlongC(xlongat(block(0).data() + kHdrWriteCount) + 1, count);
    out.seekp(kHdrWriteCount);
    out.write(reinterpret_cast<const char*>(count), 4);
  }
  ASSERT_TRUE(db->invalblks());
  EXPECT_EQ(read(a, v), kRecBroken);
}

TEST(RecBlock, ClassesAndLengths) {
  EXPECT_EQ(xrecblk::ncalcblkc(510, 0), -1);
  EXPECT_EQ(xrecblk::ncalcblkc(505, 1), 15);
  EXPECT_EQ(xrecblk::ncalcblkc(18, 1), 0);
  EXPECT_EQ(xrecblk::ncalcblkc(48, 1), 1);
  EXPECT_EQ(xrecblk::ncalcblkc(100, 510), 0);
  xrecblk b{};
  ctoxwordC(3, b.b + 12);
  b.setentry(1, 500);
  b.setentry(2, 500);
  b.setentry(3, 480);
  EXPECT_EQ(b.fgl(1), 10);
  EXPECT_EQ(b.fgl(2), 0);
  EXPECT_EQ(b.fgl(3), 20);
  EXPECT_EQ(b.fgl(4), 0);
  EXPECT_EQ(b.lowmark(), 480);
}

// A damaged count whose entry table would reach past the block: the low
// mark is the table's end, read from nothing outside the block, and the
// block shows no free space.
TEST(RecBlock, ACountPastTheBlockReadsNothingOutsideIt) {
  // The block first in a larger buffer whose bytes after it are all ones.
  std::vector<uchar> buffer(16 * kRecBlockSize, 0xFF);
  std::fill(buffer.begin(), buffer.begin() + kRecBlockSize, 0);
  auto* b = reinterpret_cast<xrecblk*>(buffer.data());
  for (short n : {249, 300, 509, 2047}) {
    ctoxwordC(static_cast<unsigned short>(n), b->b + 12);
    EXPECT_EQ(b->lowmark(), kRecTable + 2 * n) << n;
    EXPECT_EQ(xrecblk::ncalcblkc(b->lowmark(), n), 0) << n;
  }
  // A sound count still reads its last entry.
  ctoxwordC(248, b->b + 12);
  b->setentry(248, 510);
  EXPECT_EQ(b->lowmark(), 510);
}

TEST(RecBlock, VariableLengthLineLengths) {
  struct row {
    uchar form;
    int32_t len;
    int32_t back;
    std::vector<uchar> bytes;
  };
  const row rows[] = {
      {1, 77, 3, {1, 0xAA, 0, 0, 0, 0}},
      {2, 200, 200, {2, 0xAA, 200, 0, 0, 0}},
      {3, 0x1234, 0x1234, {3, 0xAA, 0x12, 0x34, 0, 0}},
      {7, 0x01020304, 0x01020304, {7, 0xAA, 1, 2, 3, 4}},
  };
  for (const row& r : rows) {
    uchar line[6] = {r.form, 0xAA, 0, 0, 0, 0};
    setvlenlen(line, r.len);
    EXPECT_EQ(std::vector<uchar>(line, line + 6), r.bytes) << int(r.form);
    EXPECT_EQ(getvlenlen(line), r.back) << int(r.form);
  }
}

// Records whose (fragment slot x 32 + block) agree modulo 510 share one
// semaphore: locking one of them keeps other users off all of them. This is
// how the semaphores are numbered, and so it stays.
TEST(RecBlock, SemaphoreNumbersAreSharedModulo510) {
  filptr a{1, 1, 100};
  filptr b{1, 1, 100 + 510};
  filptr c{1, 2, 100 - 32 + 510};
  EXPECT_EQ(recsemnumber(a), (1 * 32 + 100) % 510);
  EXPECT_EQ(recsemnumber(a), recsemnumber(b));
  EXPECT_EQ(recsemnumber(a), recsemnumber(c));
  EXPECT_NE(recsemnumber(a), recsemnumber(filptr{1, 1, 101}));
  EXPECT_EQ(recsemnumber(filptr{1, 15, 524287}), (15 * 32 + 524287) % 510);
}

// ---------------------------------------------------------------------------
// Field type information

namespace {
finfotype typeinfo(ffttype t, int16_t subtype = 0, int32_t length = 0, int16_t indexlength = 0) {
  finfotype f;
  f.type = t;
  f.subtype = subtype;
  f.length = length;
  f.indexlength = indexlength;
  return f;
}
}  // namespace

TEST(FieldType, LengthsComparisonAndIndexing) {
  // Binary carries a length but no index length and is neither compared
  // nor indexed.
  const finfotype bin = typeinfo(kBinary, 0, 5000);
  EXPECT_TRUE(bin.needsfln());
  EXPECT_FALSE(bin.needsiln());
  EXPECT_EQ(bin.maxfln(), 100000000);
  EXPECT_FALSE(bin.cancompare());
  EXPECT_EQ(bin.canindex(), 0);
  for (ffttype t : {0, 5, 8, 13, 21}) {
    EXPECT_TRUE(typeinfo(t).needsiln()) << t;
    EXPECT_TRUE(typeinfo(t).needsfln()) << t;
  }
  // Nothing above 28 carries a length, whatever its subtype.
  for (ffttype t = 29; t <= 38; t++)
    for (int16_t sub : {0, 1, 0x20, 255}) {
      const finfotype f = typeinfo(t, sub, 1000);
      EXPECT_FALSE(f.needsfln()) << t;
      EXPECT_FALSE(f.needsiln()) << t;
      EXPECT_EQ(f.maxfln(), 0) << t;
    }
  for (ffttype t : {14, 15, 16, 27, 28, 29, 30, 37, 38}) EXPECT_FALSE(typeinfo(t).cancompare()) << t;
  for (ffttype t : {0, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36}) {
    EXPECT_TRUE(typeinfo(t).cancompare()) << t;
    EXPECT_EQ(typeinfo(t).canindex(), 1) << t;
  }
  EXPECT_TRUE(typeinfo(kSequence).mustindex());
  EXPECT_FALSE(typeinfo(kInteger).mustindex());
}

TEST(FieldType, RecordBytesDisplayWidthsAndIndexKeys) {
  // One length byte up to 253 characters, five beyond.
  EXPECT_EQ(typeinfo(kCharacter, 0, 253).dataln(), 254);
  EXPECT_EQ(typeinfo(kCharacter, 0, 254).dataln(), 259);
  EXPECT_EQ(typeinfo(kItemref).dataln(), 10);
  EXPECT_EQ(typeinfo(0, 0, 10).dataln(), 2147483632);
  EXPECT_EQ(typeinfo(kPicture).dataln(), 2147483632);
  EXPECT_EQ(typeinfo(kInteger).dataln(), getdftlen(ffttodft(kInteger, 0)));
  EXPECT_GT(typeinfo(kInteger).dataln(), 0);

  struct width {
    finfotype f;
    int16_t limit, want;
  };
  const width widths[] = {
      {typeinfo(kCharacter, 0, 0), 100, 1},  {typeinfo(kCharacter, 0, 40), 20, 20},
      {typeinfo(kCharacter, 0, 40), 100, 40}, {typeinfo(kBoolean), 100, 3},
      {typeinfo(kDate, 6), 100, 6},          {typeinfo(kDate, 0x0E), 100, 6},
      {typeinfo(kDate, 1), 100, 11},         {typeinfo(kInteger, 0x20), 100, 3},
      {typeinfo(kInteger), 100, 11},         {typeinfo(kItemref), 100, 30},
      {typeinfo(kItemref), 12, 12},          {typeinfo(kNumber, 2), 100, 11},
  };
  for (const width& w : widths)
    EXPECT_EQ(w.f.displn(w.limit), w.want) << w.f.type << "/" << w.f.subtype;

  // A character field's key is its index length even above 75; without one
  // it is cut to 75.
  const dfttype chars = ffttodft(kCharacter, 0);
  EXPECT_EQ(typeinfo(kCharacter, 0, 200, 100).indexln(chars), 100);
  EXPECT_EQ(typeinfo(kCharacter, 0, 200, 0).indexln(chars), 75);
  EXPECT_EQ(typeinfo(kCharacter, 0, 20, 0).indexln(chars), 20);
  EXPECT_EQ(typeinfo(kCharacter, 0, 20, 32).indexln(chars), 20);
  // Binary has no index length: its length, cut to 75.
  EXPECT_EQ(typeinfo(kBinary, 0, 200, 100).indexln(ffttodft(kBinary, 0)), 75);
}

TEST(FieldType, NumbersSetTheirFlags) {
  struct num {
    finfotype f;
    bool is;
    uchar issigned, decimals, floating;
  };
  const num nums[] = {
      {typeinfo(kNumber, 24), true, 1, 1, 1},      {typeinfo(kNumber, 0x20), true, 1, 0, 0},
      {typeinfo(kNumber, 2), true, 1, 1, 0},       {typeinfo(kNumber, 0x20 | 24), true, 1, 1, 1},
      {typeinfo(kInteger, 0x20), true, 0, 0, 0},   {typeinfo(kInteger), true, 1, 0, 0},
      {typeinfo(kSequence), true, 0, 0, 0},        {typeinfo(kCharacter, 0, 10), false, 7, 7, 7},
      {typeinfo(kBoolean), false, 7, 7, 7},
  };
  for (const num& n : nums) {
    uchar s = 7, d = 7, fl = 7;  // left alone for a type that is no number
    EXPECT_EQ(n.f.isnumber(s, d, fl), n.is) << n.f.type << "/" << n.f.subtype;
    EXPECT_EQ(s, n.issigned) << n.f.type << "/" << n.f.subtype;
    EXPECT_EQ(d, n.decimals) << n.f.type << "/" << n.f.subtype;
    EXPECT_EQ(fl, n.floating) << n.f.type << "/" << n.f.subtype;
  }
}
