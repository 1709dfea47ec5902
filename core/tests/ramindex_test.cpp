// RAM indexes: the stored block byte for byte, the binary search and its
// continuation, insertion and removal, the block check, and lookups over
// damaged or forged blocks.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/data/ramindex.h"

namespace {

using bytes = std::vector<uchar>;

bytes blockbytes(const handle& h) { return bytes(h.data(), h.data() + h.used()); }

handle makeblock(const bytes& b) {
  handle h;
  EXPECT_TRUE(h.alloc(static_cast<int64_t>(b.size())));
  if (!b.empty()) std::memcpy(h.data(), b.data(), b.size());
  h.setused(static_cast<int32_t>(b.size()));
  return h;
}

// A 2-byte binary index with its own key buffer.
struct binindex {
  uchar key[6] = {};
  ramindexbin idx;
  binindex() : idx(2, key, 1) {}
  explicit binindex(handle& h) : idx(h, 2, key) {}
  void add(uchar a, uchar b, int32_t item) {
    key[0] = a;
    key[1] = b;
    idx.setitemno(item);
    idx.addindex();
  }
  void del(uchar a, uchar b, int32_t item) {
    key[0] = a;
    key[1] = b;
    idx.setitemno(item);
    idx.delindex();
  }
  // Walks the entries of one key through the item-number continuation.
  std::vector<int32_t> itemsof(uchar a, uchar b) {
    std::vector<int32_t> out;
    key[0] = a;
    key[1] = b;
    idx.setitemno(0);
    int32_t item = -1;
    while (out.size() < 1000 && idx.findindex(0, item)) out.push_back(item);
    EXPECT_EQ(item, -1);
    return out;
  }
};

TEST(RamIndex, BlockIsByteExactAndReadsBack) {
  binindex i;
  i.add('b', 'a', 7);
  i.add('a', 'z', 0x01020304);
  i.add('b', 'a', 3);
  const bytes golden = {0, 0, 0, 3, 0, 1, 0, 0,         // count 3, kind 1
                        'a', 'z', 1, 2, 3, 4,           // entries sorted by key, then item
                        'b', 'a', 0, 0, 0, 3,           //
                        'b', 'a', 0, 0, 0, 7};
  EXPECT_EQ(blockbytes(i.idx.block()), golden);
  EXPECT_EQ(i.idx.count(), 3);

  // The same bytes, given as a stored block, pass the check and are found.
  handle h = makeblock(golden);
  EXPECT_TRUE(ramindex::hanok(h, 2, 1));
  binindex r(h);
  EXPECT_EQ(r.idx.count(), 3);
  EXPECT_EQ(r.itemsof('b', 'a'), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(r.itemsof('a', 'z'), (std::vector<int32_t>{0x01020304}));
  EXPECT_TRUE(r.itemsof('a', 'a').empty());
  h.alloc(0);
}

TEST(RamIndex, EmptyHandleGetsAnEmptyBlock) {
  handle h;
  uchar key[10] = {};
  {
    ramindexchar idx(h, 6, key);
    ASSERT_FALSE(h.isnull());
    EXPECT_EQ(idx.count(), 0);
    EXPECT_EQ(blockbytes(h), bytes(8, 0));  // kind 0 when made by borrowing
    int32_t pos = -1, item = 99;
    EXPECT_FALSE(idx.nextindex(pos, &item));
    EXPECT_EQ(pos, 0);
    pos = -1;
    EXPECT_FALSE(idx.previndex(pos, &item));
  }
  EXPECT_FALSE(h.isnull());  // the caller's handle owns the block
  EXPECT_TRUE(ramindex::hanok(h, 6, 0));
  EXPECT_FALSE(ramindex::hanok(h, 6, 1));
  h.alloc(0);
}

TEST(RamIndex, InsertKeepsOneOfEqualEntriesAndOrdersItems) {
  binindex i;
  i.add('k', 'k', 7);
  i.add('k', 'k', 7);
  EXPECT_EQ(i.idx.count(), 1);
  i.add('k', 'k', 3);
  EXPECT_EQ(i.itemsof('k', 'k'), (std::vector<int32_t>{3, 7}));
  int32_t pos = -1, item = 0;
  ASSERT_TRUE(i.idx.nextindex(pos, &item));
  EXPECT_EQ(item, 3);
  ASSERT_TRUE(i.idx.nextindex(pos, &item));
  EXPECT_EQ(item, 7);
  EXPECT_FALSE(i.idx.nextindex(pos, &item));
  EXPECT_EQ(pos, 2);
  pos = -1;
  ASSERT_TRUE(i.idx.previndex(pos, &item));
  EXPECT_EQ(item, 7);
}

TEST(RamIndex, SearchFindsFirstOfKeyAndContinues) {
  binindex i;
  for (int32_t item : {40, 10, 30, 20}) i.add('m', 'm', item);
  i.add('m', 'a', 1);
  i.add('m', 'z', 5);
  // Key alone, item 0 in the buffer: the smallest item of that key.
  i.key[0] = 'm';
  i.key[1] = 'm';
  i.idx.setitemno(0);
  int32_t item = -1;
  ASSERT_TRUE(i.idx.findindex(0, item));
  EXPECT_EQ(item, 10);
  EXPECT_EQ(i.idx.getitemno(), 10);  // the found entry is in the key buffer
  EXPECT_EQ(i.itemsof('m', 'm'), (std::vector<int32_t>{10, 20, 30, 40}));
  // Continuing from an item that is not there answers -1.
  item = 25;
  EXPECT_FALSE(i.idx.findindex(0, item));
  EXPECT_EQ(item, -1);
  // Full search: the exact entry only.
  i.idx.setitemno(30);
  item = 0;
  EXPECT_TRUE(i.idx.findindex(1, item));
  EXPECT_EQ(item, 30);
  i.idx.setitemno(31);
  EXPECT_FALSE(i.idx.findindex(1, item));
}

TEST(RamIndex, SearchPrimitivePositions) {
  binindex i;
  i.add('b', 'b', 1);
  i.add('d', 'd', 1);
  hptr at;
  hptrlock lock;
  uchar* entries = nullptr;
  i.idx.checkhan(at, lock, entries);
  ASSERT_NE(entries, nullptr);
  // Not found: pos is the insertion position.
  i.key[0] = 'c';
  i.key[1] = 'c';
  i.idx.setitemno(0);
  int32_t pos = -1;
  uchar* entry = nullptr;
  EXPECT_FALSE(i.idx.findindex(entries, 0, pos, entry));
  EXPECT_EQ(pos, 1);
  i.key[0] = 'z';
  pos = -1;
  EXPECT_FALSE(i.idx.findindex(entries, 0, pos, entry));
  EXPECT_EQ(pos, 2);
  // Next match after the last: pos becomes the count.
  i.key[0] = 'd';
  i.key[1] = 'd';
  pos = -1;
  ASSERT_TRUE(i.idx.findindex(entries, 0, pos, entry));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(entry, entries + 6);
  EXPECT_FALSE(i.idx.findindex(entries, 0, pos, entry));
  EXPECT_EQ(pos, 2);
}

TEST(RamIndex, RemovalAndItemShift) {
  binindex i;
  for (int32_t item = 1; item <= 6; ++item) i.add('x', 'x', item);
  i.add('y', 'y', 3);
  i.del('x', 'x', 3);
  EXPECT_EQ(i.itemsof('x', 'x'), (std::vector<int32_t>{1, 2, 4, 5, 6}));
  i.del('x', 'x', 99);  // absent: nothing
  EXPECT_EQ(i.idx.count(), 6);
  i.idx.incitemno(4, 32000, -1);
  EXPECT_EQ(i.itemsof('x', 'x'), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(i.itemsof('y', 'y'), (std::vector<int32_t>{3}));
  // Removal by position zeroes the vacated entry and keeps the block exact.
  i.idx.delindex(0);
  i.idx.delindex(-1);
  i.idx.delindex(i.idx.count());
  EXPECT_EQ(i.idx.count(), 5);
  const handle& h = i.idx.block();
  EXPECT_EQ(h.used(), 8 + 5 * 6);
  EXPECT_EQ(h.data()[3], 5);
  const uchar* vacated = h.data() + 8 + 5 * 6;
  EXPECT_EQ(bytes(vacated, vacated + 6), bytes(6, 0));
}

TEST(RamIndex, GrowsBeyondNeedAndReinitialises) {
  binindex i;
  for (int32_t item = 0; item < 1000; ++item) i.add(static_cast<uchar>(item % 7), static_cast<uchar>(item % 5), item);
  EXPECT_EQ(i.idx.count(), 1000);
  EXPECT_GE(i.idx.block().size(), 8 + 1000 * 6);
  EXPECT_TRUE(ramindex::hanok(i.idx.block(), 2, 1));
  // Entries are in ascending byte order.
  const uchar* e = i.idx.block().data() + 8;
  for (int k = 1; k < 1000; ++k) EXPECT_LT(std::memcmp(e + (k - 1) * 6, e + k * 6, 6), 0);
  i.idx.inithan(5);
  EXPECT_EQ(i.idx.count(), 0);
  EXPECT_EQ(blockbytes(i.idx.block()), (bytes{0, 0, 0, 0, 0, 5, 0, 0}));
  EXPECT_TRUE(i.idx.ownsblock());
}

TEST(RamIndex, Setchars) {
  uchar key[6];
  std::memset(key, 0xEE, sizeof key);
  ramindexchar::setchars(reinterpret_cast<const uchar*>("ab"), 2, key, 6, 1);
  EXPECT_EQ(bytes(key, key + 6), (bytes{'A', 'B', 0, 0, 0, 0}));
  ramindexchar::setchars(reinterpret_cast<const uchar*>("abcdefgh"), 8, key, 6, 1);
  EXPECT_EQ(bytes(key, key + 6), (bytes{'A', 'B', 'C', 'D', 'E', 'F'}));
  ramindexchar::setchars(reinterpret_cast<const uchar*>("xy"), 2, key, 6, 0);
  EXPECT_EQ(bytes(key, key + 6), (bytes{'x', 'y', 0, 0, 0, 0}));
}

TEST(RamIndex, HanokChecksEveryLength) {
  struct row {
    bytes block;
    short keylen;
    short kind;
    bool ok;
  };
  bytes five(8 + 40, 0);  // count 5 entries of 10 bytes, only 40 bytes of entries
  five[3] = 5;
  five[5] = 1;
  bytes enough(8 + 50, 0);
  enough[3] = 5;
  enough[5] = 1;
  const std::vector<row> rows = {
      {five, 6, 1, false},
      {enough, 6, 1, true},
      {enough, 6, 2, false},                               // kind differs
      {enough, 6, 0, true},                                // kind 0 accepts any kind
      {{0, 0, 0, 0, 0, 1, 0}, 6, 0, false},                // shorter than the head
      {{0x80, 0, 0, 0, 0, 1, 0, 0}, 6, 0, false},          // negative count
      {{0x7F, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0}, 32767, 0, false},  // count x (K + 4) beyond 32 bits
      {{0x00, 0x02, 0x00, 0x00, 0, 1, 0, 0}, 32764, 0, false},  // product 2^32: wraps to 0 in 32 bits
      {{0, 0, 0, 0, 0, 1, 0, 0}, 6, 1, true},
  };
  for (const row& r : rows) {
    handle h = makeblock(r.block);
    EXPECT_EQ(ramindex::hanok(h, r.keylen, r.kind), r.ok) << "keylen " << r.keylen << " kind " << r.kind;
    h.alloc(0);
  }
  EXPECT_FALSE(ramindex::hanok(handle(), 6, 0));
}

TEST(RamIndex, ForgedBlocksNeverReadPastTheirBytes) {
  // A count far beyond the entries, unsorted entries, and items that wrap:
  // every operation stays inside the block (checked under the sanitizers).
  bytes forged = {0x00, 0x00, 0x10, 0x00, 0, 1, 0, 0,  // count 4096
                  'z', 'z', 0x7F, 0xFF, 0xFF, 0xFF,    //
                  'a', 'a', 0x80, 0, 0, 0,             //
                  'z', 'z', 0, 0, 0, 1};
  handle h = makeblock(forged);
  EXPECT_FALSE(ramindex::hanok(h, 2, 1));
  binindex r(h);
  EXPECT_EQ(r.idx.count(), 3);  // what the bytes hold
  r.itemsof('z', 'z');
  r.itemsof('a', 'a');
  int32_t pos = -1;
  while (r.idx.nextindex(pos, nullptr)) {
  }
  EXPECT_EQ(pos, 3);
  r.idx.incitemno(INT32_MIN, INT32_MAX, 1);  // wraps without overflow faults
  r.add('m', 'm', 5);
  EXPECT_EQ(r.idx.count(), 4);
  EXPECT_TRUE(ramindex::hanok(r.idx.block(), 2, 1));
  r.del('m', 'm', 5);
  EXPECT_EQ(r.idx.count(), 3);
  h.alloc(0);
}

}  // namespace
