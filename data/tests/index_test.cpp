// B-tree indexes over a bare data file: index blocks byte for byte (a leaf,
// a split root), splits of every size, deletions that empty and dissolve
// blocks, a random sequence of insertions and deletions checked against a
// sorted model and the tree's own invariants, a split that cannot get its
// blocks, and forged blocks.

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
#include <utility>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace fs = std::filesystem;

namespace {

using bytes = std::vector<uchar>;

constexpr int32_t kSlotNo = 513;
constexpr int32_t kIndexNo = 0x4101;
constexpr int kFileBlocks = 10;

std::string hexof(const uchar* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; i++) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// The record pointer the tests give key k (segment 1, fragment slot k mod
// 200 + 1, block 100 + k).
filptr recof(int32_t k) { return filptr{1, static_cast<short>(k % 200 + 1), 100 + k}; }

// A bare data file with one slot object and one index object on it.
class IndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-index-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "t.df1").string();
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
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(file.openpath(path, 0), 0);
    db = dbrawopen(gman, file, 0, 0, 0);
    ASSERT_NE(db, nullptr);
    tr = std::make_unique<tqtrans>(gman, client, nullptr, nullptr);
    ASSERT_TRUE(db->readhead(tr.get(), 1, 0));
    str255 name;
    uchar ok = 0;
    slot = std::make_unique<tqslot>(tr.get(), db, kSlotNo, name, filptr{}, ok);
    tr->start(1);
  }
  void TearDown() override {
    qfile::clearfault();
    ix.reset();
    if (tr && tr->started()) tr->finish(0, 0, 0);
    tr.reset();
    slot.reset();
    if (db) gman->deldbase(db, 0);
    dmDisconnect(client);
    fs::remove_all(dir);
  }

  // An index keyed by the sequence number alone (4 bytes, 63 a block).
  void seqindex() {
    makeindex();
    seqkey(*ix);
    setup();
  }
  static void seqkey(tqindex& index) {
    finfotype seq;
    seq.type = kSequence;
    index.key().additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
  }
  // A second opening of the sequence index in this process, on ix's root.
  void secondopening(tqindex& other) {
    seqkey(other);
    other.setupnew(-1, 0, ix->root());
  }
  // An index of an integer field ending in the sequence number (9 bytes,
  // 38 a block).
  void intindex() {
    makeindex();
    finfotype f;
    f.type = kInteger;
    ix->key().additem(nullptr, 1, f, 0, 0, 0, 0, 0);
    finfotype seq;
    seq.type = kSequence;
    ix->key().additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
    setup();
  }
  // The largest key of a file class: 75 bytes of text and the sequence
  // number (79 bytes, 6 a block).
  void wideindex() {
    makeindex();
    finfotype f;
    f.type = kCharacter;
    f.length = 200;
    ix->key().setmaxkeylen(cdeftype::kMaxKeyIndex);
    ix->key().additem(nullptr, 1, f, 0, 0, 0, 0, 0);
    ix->key().setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    finfotype seq;
    seq.type = kSequence;
    ix->key().additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
    setup();
  }
  void makeindex() {
    uchar ok = 0;
    ix = std::make_unique<tqindex>(tr.get(), slot.get(), kIndexNo, filptr{}, ok);
    ASSERT_EQ(ok, 1);
  }
  // No root yet: the first insertion makes it.
  void setup() {
    ix->setupnew(ix->key().item(1).field, 0, filptr{});
    ASSERT_EQ(ix->entlen(), ix->keylen() + 4);
  }

  // The key of a number for the index in use: the sequence number, or an
  // integer (and a text made of it) followed by the sequence number.
  bytes keyof(int32_t k) {
    bytes key(static_cast<size_t>(ix->keylen()), 0);
    if (ix->keylen() == 4) {
      ctoxlongC(k, key.data());
    } else if (ix->keylen() == 9) {
      key[0] = 1;
      ctoxlongC(k / 4, key.data() + 1);  // four records share each user key
      ctoxlongC(k, key.data() + 5);
    } else {
      key[0] = 1;
      char text[16];
      std::snprintf(text, sizeof text, "%08d", k / 3);
      std::memcpy(key.data() + 1, text, 8);
      ctoxlongC(k, key.data() + ix->keylen() - 4);
    }
    return key;
  }
  int16_t insert(int32_t k) { return ix->insertind(tr.get(), keyof(k).data(), recof(k)); }
  int16_t remove(int32_t k) { return ix->deleteind(tr.get(), keyof(k).data(), recof(k)); }
  // The keys of first to first + n - 1 added as one run.
  int16_t insertrun(int32_t first, int32_t n) {
    std::vector<bytes> held;
    std::vector<const uchar*> keyptrs;
    std::vector<filptr> records;
    for (int32_t k = first; k < first + n; ++k) {
      held.push_back(keyof(k));
      records.push_back(recof(k));
    }
    for (const bytes& key : held) keyptrs.push_back(key.data());
    return ix->insertrun(tr.get(), keyptrs.data(), records.data(), n);
  }

  // A full disk: the file cannot grow, and the blocks it has are taken by
  // allocations of the transaction, all of them or, with spare, that many
  // (at most 1000). The number taken.
  int32_t fillthedisk(int32_t spare) {
    qfilefault full;
    full.sizelimit = static_cast<int64_t>(fs::file_size(path));
    qfile::setfault(full);
    filptr block;
    uchar* data = nullptr;
    int32_t taken = 0;
    while ((spare < 0 || taken < spare) && taken < 1000 && db->alloc(tr.get(), block, data)) ++taken;
    tr->clearerr();
    return taken;
  }

  // The entries in key order through the first entry and the steps, as
  // the numbers whose keys they hold; and the same walking backwards.
  std::vector<int32_t> walk(uchar forward = 1) {
    std::vector<int32_t> out;
    filptr pos;
    uchar* d = nullptr;
    ix->fstlstind(forward, tr.get(), pos, d);
    while (pos.segment && out.size() < 100000) {
      const int32_t k = xlongat(d + pos.offset + ix->keylen() - 4);
      EXPECT_EQ(hexof(d + pos.offset, static_cast<size_t>(ix->keylen())), hexof(keyof(k).data(), keyof(k).size()));
      filptr p;
      ctofptrC(1, d + pos.offset + ix->keylen(), p);
      EXPECT_EQ(p.block, recof(k).block);
      out.push_back(k);
      EXPECT_TRUE(ix->nxtprvind(forward, tr.get(), pos, d));
    }
    return out;
  }

  // Checks the shape of the tree: keys ascend, each subtree lies between
  // the previous entry's key and its own (the last entry of a block bounds
  // nothing), blocks other than the root are never empty. Gives the number
  // of blocks.
  int checktree() {
    if (!ix->root().segment) return 0;
    int blocks = 0;
    bytes last;
    checkblock(ix->root(), last, nullptr, true, 1, blocks);
    return blocks;
  }
  // last: the greatest key met so far (empty before the first).
  void checkblock(const filptr& blk, bytes& last, const uchar* upper, bool isroot, int depth, int& blocks) {
    ASSERT_LE(depth, tqindex::kMaxDepth);
    uchar* d = nullptr;
    short n = 0;
    ASSERT_TRUE(ix->read(tr.get(), blk, d, &n));
    ++blocks;
    if (!isroot) {
      EXPECT_GE(n, 1);
    }
    bytes copy(d, d + 512);  // the cache may reuse the block below
    cdeftype& def = ix->key();
    for (short i = 0; i < n; ++i) {
      const uchar* e = copy.data() + 6 + i * ix->entlen();
      const bool lastentry = i == n - 1;
      filptr p;
      ctofptrC(1, e + ix->keylen(), p);
      if (p.offset == tqindex::kChildOffset) {
        const uchar* bound = lastentry ? upper : e;
        checkblock(filptr{p.segment, 0, p.block}, last, bound, false, depth + 1, blocks);
      } else {
        if (!last.empty()) {
          EXPECT_LT(def.compare(last.data(), e, 0, 0), 0) << "keys ascend";
        }
        if (upper) {
          EXPECT_LE(def.compare(e, upper, 0, 0), 0) << "a key above its entry";
        }
        last.assign(e, e + ix->keylen());
        keys.push_back(last);
      }
      if (!lastentry && !last.empty()) {
        EXPECT_LE(def.compare(last.data(), e, 0, 0), 0) << "subtree above its entry";
      }
    }
  }

  bytes blockbytes(int32_t n) {
    std::ifstream in(path, std::ios::binary);
    bytes b(512);
    in.seekg(n * 512);
    in.read(reinterpret_cast<char*>(b.data()), 512);
    return b;
  }
  bytes cached(const filptr& blk) {
    uchar* d = nullptr;
    EXPECT_TRUE(ix->read(tr.get(), blk, d, nullptr));
    return d ? bytes(d, d + 512) : bytes();
  }
  // Closes the data file and opens it again with an empty cache; the index
  // object goes (the caller makes a new one).
  void reopen() {
    ix.reset();
    if (tr && tr->started()) tr->finish(1, 0, 0);
    tr.reset();
    slot.reset();
    gman->deldbase(db, 0);
    db = nullptr;
    ASSERT_EQ(file.openpath(path, 0), 0);
    db = dbrawopen(gman, file, 0, 0, 0);
    ASSERT_NE(db, nullptr);
    tr = std::make_unique<tqtrans>(gman, client, nullptr, nullptr);
    ASSERT_TRUE(db->readhead(tr.get(), 1, 0));
    str255 name;
    uchar ok = 0;
    slot = std::make_unique<tqslot>(tr.get(), db, kSlotNo, name, filptr{}, ok);
    tr->start(1);
  }
  // Commits the transaction and starts the next.
  void commit() {
    EXPECT_EQ(tr->finish(1, 0, 0), 0);
    tr->start(1);
  }

  fs::path dir;
  std::string path;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  qfile file;
  std::unique_ptr<tqtrans> tr;
  std::unique_ptr<tqslot> slot;
  std::unique_ptr<tqindex> ix;
  std::vector<bytes> keys;
};

// The bytes of an index block: owner, count, entries, marks.
bytes indexblock(int32_t owner, std::initializer_list<bytes> entries) {
  bytes b(512, 0);
  ctoxlongC(owner, b.data());
  ctoxwordC(static_cast<unsigned short>(entries.size()), b.data() + 4);
  size_t at = 6;
  for (const bytes& e : entries) {
    std::memcpy(b.data() + at, e.data(), e.size());
    at += e.size();
  }
  b[510] = b[511] = 0x82;
  return b;
}

// A sequence-number entry in the wide pointer form: the key, then the block
// (bits 0-15) and offset x 128 + segment.
bytes seqentry(int32_t key, int32_t block, int offset) {
  bytes e(8);
  ctoxlongC(key, e.data());
  ctoxwordC(static_cast<unsigned short>(block), e.data() + 4);
  ctoxwordC(static_cast<unsigned short>(offset * 128 + 1), e.data() + 6);
  return e;
}

// ---------------------------------------------------------------------------

TEST_F(IndexFile, AnEmptyIndexAndItsFirstAndLastEntries) {
  seqindex();
  filptr pos;
  uchar* d = nullptr;
  ix->findind(tr.get(), keyof(5).data(), pos, d);
  EXPECT_EQ(pos.segment, 0) << "no block: no position";
  ix->fstlstind(1, tr.get(), pos, d);
  EXPECT_EQ(pos.segment, 0);
  EXPECT_EQ(remove(5), tqindex::kNoEntry);
  // The first insertion makes the root with one entry.
  ASSERT_EQ(insert(5), 0);
  ASSERT_NE(ix->root().segment, 0);
  EXPECT_EQ(ix->pendblk(), 1);
  EXPECT_TRUE(ix->headerchanged());
  EXPECT_EQ(cached(ix->root()), indexblock(kIndexNo, {seqentry(5, 105, 6)}));
  // Deleting it leaves the root without entries: a search gives the root
  // with -1 and the next insertion goes to offset 6.
  ASSERT_EQ(remove(5), 0);
  EXPECT_EQ(cached(ix->root()), indexblock(kIndexNo, {}));
  ix->findind(tr.get(), keyof(7).data(), pos, d);
  EXPECT_EQ(pos.block, ix->root().block);
  EXPECT_EQ(pos.offset, -1);
  ix->fstlstind(0, tr.get(), pos, d);
  EXPECT_EQ(pos.segment, 0);
  ASSERT_EQ(insert(7), 0);
  EXPECT_EQ(cached(ix->root()), indexblock(kIndexNo, {seqentry(7, 107, 8)}));
}

TEST_F(IndexFile, LeafBlockIsWrittenByteForByte) {
  seqindex();
  for (int32_t k : {3, 1, 2}) ASSERT_EQ(insert(k), 0);
  commit();
  const int32_t root = ix->root().block;
  // 00 00 41 01 | 00 03 | 1 -> (block 101, slot 2) | 2 -> (102, 3) | 3 -> (103, 4) | ... | 82 82
  bytes golden(512, 0);
  const uchar head[] = {0x00, 0x00, 0x41, 0x01, 0x00, 0x03,                          //
                        0x00, 0x00, 0x00, 0x01, 0x00, 0x65, 0x01, 0x01,              //
                        0x00, 0x00, 0x00, 0x02, 0x00, 0x66, 0x01, 0x81,              //
                        0x00, 0x00, 0x00, 0x03, 0x00, 0x67, 0x02, 0x01};
  std::memcpy(golden.data(), head, sizeof head);
  golden[510] = golden[511] = 0x82;
  EXPECT_EQ(hexof(blockbytes(root).data(), 512), hexof(golden.data(), 512));
}

TEST_F(IndexFile, AFullRootSplitsAndKeepsItsPlace) {
  seqindex();
  for (int32_t k = 1; k <= 63; ++k) ASSERT_EQ(insert(k), 0);
  const filptr root = ix->root();
  EXPECT_EQ(ix->epb(), 63);
  EXPECT_EQ(ix->pendblk(), 1);
  ASSERT_EQ(insert(64), 0);
  commit();
  EXPECT_EQ(ix->root().block, root.block) << "the root keeps its file pointer";
  EXPECT_EQ(ix->pendblk(), 3);
  // The root: the last key of the new left block (32) and of the block
  // that took the root's entries (64), both child pointers (offset 511).
  const bytes rootbytes = blockbytes(root.block);
  ASSERT_EQ(xwordat(rootbytes.data() + 4), 2);
  filptr left, moved;
  ctofptrC(1, rootbytes.data() + 10, left);
  ctofptrC(1, rootbytes.data() + 18, moved);
  EXPECT_EQ(left.offset, 511);
  EXPECT_EQ(moved.offset, 511);
  EXPECT_EQ(hexof(rootbytes.data(), 512),
            hexof(indexblock(kIndexNo, {seqentry(32, left.block, 511), seqentry(64, moved.block, 511)}).data(), 512));
  // The left block holds 1 to 32; the other the 31 kept and the new one.
  std::vector<bytes> l, m;
  for (int32_t k = 1; k <= 32; ++k) l.push_back(seqentry(k, 100 + k, k % 200 + 1));
  for (int32_t k = 33; k <= 64; ++k) m.push_back(seqentry(k, 100 + k, k % 200 + 1));
  auto build = [](const std::vector<bytes>& es) {
    bytes b(512, 0);
    ctoxlongC(kIndexNo, b.data());
    ctoxwordC(static_cast<unsigned short>(es.size()), b.data() + 4);
    for (size_t i = 0; i < es.size(); ++i) std::memcpy(b.data() + 6 + 8 * i, es[i].data(), 8);
    b[510] = b[511] = 0x82;
    return b;
  };
  EXPECT_EQ(hexof(blockbytes(left.block).data(), 512), hexof(build(l).data(), 512));
  EXPECT_EQ(hexof(blockbytes(moved.block).data(), 512), hexof(build(m).data(), 512));
  std::vector<int32_t> all;
  for (int32_t k = 1; k <= 64; ++k) all.push_back(k);
  EXPECT_EQ(walk(), all);
  // Read back from the disk through a new cache and a new index object.
  reopen();
  seqindex();
  ix->setupnew(-1, 0, root);
  EXPECT_EQ(walk(), all);
  EXPECT_EQ(walk(0), std::vector<int32_t>(all.rbegin(), all.rend()));
  keys.clear();
  EXPECT_EQ(checktree(), 3);
}

TEST_F(IndexFile, SplitsOfTheWidestKeys) {
  wideindex();
  ASSERT_EQ(ix->keylen(), 79);
  ASSERT_EQ(ix->epb(), 6);
  // Six entries fill the root; a seventh splits it 3 and 3 before it is
  // added; a key between goes to the left block.
  for (int32_t k : {3, 6, 9, 12, 15, 18}) ASSERT_EQ(insert(k), 0);
  ASSERT_EQ(insert(1), 0);
  EXPECT_EQ(checktree(), 3);
  uchar* d = nullptr;
  short n = 0;
  ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, &n));
  ASSERT_EQ(n, 2);
  filptr left;
  ctofptrC(1, d + 6 + 79, left);
  short ln = 0;
  uchar* ld = nullptr;
  ASSERT_TRUE(ix->read(tr.get(), filptr{left.segment, 0, left.block}, ld, &ln));
  EXPECT_EQ(ln, 4);
  // Many more make a deeper tree whose order and shape hold.
  std::mt19937 rng(11);
  std::set<int32_t> model = {1, 3, 6, 9, 12, 15, 18};
  for (int i = 0; i < 400; ++i) {
    const int32_t k = static_cast<int32_t>(rng() % 5000) + 20;
    if (model.insert(k).second) {
      ASSERT_EQ(insert(k), 0);
    }
  }
  keys.clear();
  const int blocks = checktree();
  EXPECT_EQ(blocks, ix->pendblk());
  EXPECT_EQ(walk(), std::vector<int32_t>(model.begin(), model.end()));
  std::vector<int32_t> back = walk(0);
  EXPECT_EQ(back, std::vector<int32_t>(model.rbegin(), model.rend()));
}

// Keys added in order, each past every other: a split of the last leaf
// alone leaves the path on the right edge as a descent would make it, and
// the next insert appends there without one; a split that reaches further
// up, or the root's, leaves no path. The file is byte for byte the one
// whose every insert descends, and the one of runs (insertrun) of lengths
// that end inside a leaf, at its end and past several, whose last leaf
// found full splits along the path in hand.
TEST_F(IndexFile, KeysAddedInOrderKeepTheRightEdgeAcrossSplits) {
  struct shape {
    const char* name;
    std::function<void()> make;
    int32_t count;
  };
  const shape shapes[] = {{"sequence", [this] { seqindex(); }, 5000},
                          {"integer", [this] { intindex(); }, 3000},
                          {"widest", [this] { wideindex(); }, 400}};
  // The file filled commits and holds every key in order in a sound tree.
  auto settle = [&](const shape& sh) {
    commit();
    keys.clear();
    EXPECT_EQ(checktree(), ix->pendblk());
    std::vector<int32_t> all(static_cast<size_t>(sh.count));
    for (int32_t k = 1; k <= sh.count; ++k) all[static_cast<size_t>(k - 1)] = k;
    EXPECT_EQ(walk(), all);
  };
  // Fills a new file; with descend, a search past every key follows each
  // insert (it drops the path, so that the next insert descends), after
  // the path the insert left is compared with the search's.
  auto fill = [&](const shape& sh, bool descend, int& kept, int& dropped) {
    TearDown();
    SetUp();
    sh.make();
    for (int32_t k = 1; k <= sh.count; ++k) {
      const int32_t blocks = ix->pendblk();
      ASSERT_EQ(insert(k), 0) << k;
      if (ix->pendblk() != blocks && k > 1) ++(ix->depth() ? kept : dropped);
      if (!descend) continue;
      std::vector<filptr> left;
      for (short l = 1; l <= ix->depth(); ++l) left.push_back(ix->pathat(l));
      filptr pos;
      uchar* d = nullptr;
      ix->findind(tr.get(), keyof(k + 1).data(), pos, d);
      if (left.empty()) continue;
      ASSERT_EQ(static_cast<size_t>(ix->depth()), left.size()) << k;
      for (short l = 1; l <= ix->depth(); ++l) {
        ASSERT_EQ(ix->pathat(l).block, left[l - 1].block) << k << " level " << l;
        ASSERT_EQ(ix->pathat(l).offset, left[l - 1].offset) << k << " level " << l;
      }
    }
    settle(sh);
  };
  // Fills a new file in runs of the lengths given, taken in turn.
  auto fillruns = [&](const shape& sh, const std::vector<int32_t>& runs) {
    TearDown();
    SetUp();
    sh.make();
    for (int32_t k = 1, r = 0; k <= sh.count; ++r) {
      const int32_t n = std::min(runs[static_cast<size_t>(r) % runs.size()], sh.count - k + 1);
      ASSERT_EQ(insertrun(k, n), 0) << k;
      k += n;
    }
    EXPECT_EQ(ix->stalepaths(), 0);
    settle(sh);
  };
  auto image = [&] {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    int kept = 0, dropped = 0, keptdescending = 0, droppeddescending = 0;
    fill(sh, false, kept, dropped);
    const bytes appended = image();
    fill(sh, true, keptdescending, droppeddescending);
    EXPECT_GT(kept, 0) << "a split of the last leaf keeps the path";
    EXPECT_GT(dropped, 0) << "a split further up drops it";
    EXPECT_EQ(kept, keptdescending);
    EXPECT_TRUE(appended == image()) << "the file differs from the one of descents";
    const int32_t epb = ix->epb();
    fillruns(sh, {1, 3, epb - 1, epb, 2 * epb + 5, 500});
    EXPECT_TRUE(appended == image()) << "the file of runs differs from the one of single inserts";
  }
}

// Another opening of the index in this process changes the tree without a
// new generation: the right edge this one keeps no longer leads to the last
// leaf when that leaf is full, and the split that follows descends instead
// of taking the index as damaged, for a single insert as for a run.
TEST_F(IndexFile, AKeptRightEdgeAnotherOpeningMovedIsSearchedAgain) {
  for (const int32_t run : {0, 5}) {
    SCOPED_TRACE(run ? "a run" : "a single insert");
    TearDown();
    SetUp();
    seqindex();
    const short epb = ix->epb();
    // Three leaves, the last full, this opening's path on the right edge.
    int32_t k = 1;
    for (; k <= 2 * epb + 1; ++k) ASSERT_EQ(insert(k), 0);
    ASSERT_EQ(ix->depth(), 2);
    uchar ok = 0;
    tqindex other(tr.get(), slot.get(), kIndexNo, filptr{}, ok);
    ASSERT_EQ(ok, 1);
    secondopening(other);
    // The other opening splits the last leaf twice (its parent's entry for
    // the leaf moves two places on) and fills it again.
    std::vector<int32_t> all;
    for (int32_t i = 1; i < k; ++i) all.push_back(i);
    for (int splits = 0; splits < 2;) {
      const int32_t blocks = other.pendblk();
      ASSERT_EQ(other.insertind(tr.get(), keyof(k).data(), recof(k)), 0);
      all.push_back(k++);
      if (other.pendblk() != blocks) ++splits;
    }
    while (true) {
      filptr pos;
      uchar* d = nullptr;
      other.findind(tr.get(), keyof(k).data(), pos, d);
      ASSERT_NE(d, nullptr);
      if (xwordat(d + 4) == epb) break;
      ASSERT_EQ(other.insertind(tr.get(), keyof(k).data(), recof(k)), 0);
      all.push_back(k++);
    }
    // This opening still holds the edge it kept, to the leaf now full.
    ASSERT_EQ(ix->depth(), 2);
    ASSERT_EQ(ix->pathat(2).offset, -1);
    const int32_t stale = ix->stalepaths();
    ASSERT_EQ(run ? insertrun(k, run) : insert(k), 0);
    for (int32_t i = k; i < k + std::max(run, 1); ++i) all.push_back(i);
    EXPECT_EQ(ix->stalepaths(), stale + 1) << "the kept edge was not tried and found moved";
    EXPECT_EQ(ix->damaged(), 0);
    keys.clear();
    // Each opening counts the blocks it made.
    EXPECT_EQ(checktree(), ix->blkcount() + ix->pendblk() + other.blkcount() + other.pendblk());
    EXPECT_EQ(walk(), all);
  }
}

// Another opening deletes in the leaf this opening's path ends at, with no
// new generation: the leaf, still cached as this opening read it, holds
// fewer entries and the entry the path names has moved or gone. The delete
// that follows finds its entry by a search, or finds it gone.
TEST_F(IndexFile, DeletesByAnotherOpeningInTheLeafThePathEndsAtAreSeen) {
  struct deletecase {
    const char* name;
    std::vector<int32_t> others;  // before k, from k
    int16_t answer;
  };
  const deletecase cases[] = {{"entries before it", {-2, -1}, 0},
                              {"the entry itself", {0}, tqindex::kNoEntry},
                              {"it and the entries after it", {0, 1, 2}, tqindex::kNoEntry}};
  for (const deletecase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    seqindex();
    const short epb = ix->epb();
    const int32_t count = 3 * epb;
    for (int32_t i = 1; i <= count; ++i) ASSERT_EQ(insert(i), 0);
    ASSERT_EQ(ix->depth(), 2);
    uchar ok = 0;
    tqindex other(tr.get(), slot.get(), kIndexNo, filptr{}, ok);
    ASSERT_EQ(ok, 1);
    secondopening(other);
    // This opening's path ends at k's entry, in a leaf with the others.
    const int32_t k = count - epb / 2;
    filptr pos;
    uchar* d = nullptr;
    ix->findind(tr.get(), keyof(k).data(), pos, d);
    ASSERT_NE(d, nullptr);
    const filptr at = pos;
    for (int32_t o : c.others) {
      filptr opos;
      uchar* od = nullptr;
      other.findind(tr.get(), keyof(k + o).data(), opos, od);
      ASSERT_EQ(opos.block, at.block) << "the other opening deletes in the same leaf";
      ASSERT_EQ(other.deleteind(tr.get(), keyof(k + o).data(), recof(k + o)), 0);
    }
    EXPECT_EQ(remove(k), c.answer);
    EXPECT_EQ(ix->damaged(), 0);
    std::vector<int32_t> all;
    for (int32_t i = 1; i <= count; ++i)
      if (i != k && std::find(c.others.begin(), c.others.end(), i - k) == c.others.end()) all.push_back(i);
    keys.clear();
    EXPECT_EQ(walk(), all);
    EXPECT_EQ(walk(0), std::vector<int32_t>(all.rbegin(), all.rend()));
  }
}

// A join seeks each value in turn and asks whether the entry after the
// last one of the value holds another: also when that entry opens the next
// leaf (the step finds it, the path stays), and never when the value goes
// on there. The search for the next value starts from that leaf and lands
// on its first entry; with a key deleted meanwhile it searches as ever. Four records share each value (keyof), so values straddle leaves.
TEST_F(IndexFile, TheEntryAfterAValuesLastIsToldAcrossALeaf) {
  intindex();
  const int32_t count = 3000;  // three levels
  for (int32_t k = 1; k <= count; ++k) ASSERT_EQ(insert(k), 0);
  ASSERT_EQ(ix->depth(), 3);
  short err = 0;
  crbtype row(err);
  ASSERT_EQ(err, 0);
  // The search key of a value: its records' keys with sequence number 0.
  const auto valuekey = [&](int32_t value) {
    bytes key(static_cast<size_t>(ix->keylen()), 0);
    key[0] = 1;
    ctoxlongC(value, key.data() + 1);
    return key;
  };
  const auto numberat = [&](const uchar* d, const filptr& pos) {
    return xlongat(d + pos.offset + ix->keylen() - 4);
  };
  struct round {
    const char* name;
    int32_t changeevery;  // values between a delete and an insert; 0: none
  };
  const round rounds[] = {{"unchanged", 0}, {"the next value's first record deleted meanwhile", 3}};
  for (const round& r : rounds) {
    SCOPED_TRACE(r.name);
    std::set<int32_t> present;
    for (int32_t k = 1; k <= count; ++k) present.insert(k);
    int acrossleaves = 0;
    for (int32_t value = 0; value <= count / 4; ++value) {
      filptr pos;
      uchar* d = nullptr;
      ix->findind(tr.get(), valuekey(value).data(), pos, d);
      const auto first = present.lower_bound(4 * value);
      if (first == present.end() || *first / 4 != value) continue;
      ASSERT_NE(d, nullptr) << value;
      ASSERT_EQ(numberat(d, pos), *first) << "the value's first record, value " << value;
      // Through the value's records, asking at each.
      for (auto k = first; k != present.end() && *k / 4 == value; ++k) {
        ASSERT_EQ(numberat(d, pos), *k);
        row.setcurrpos(recof(*k));
        const filptr here = pos;
        const bool differs = ix->nextdiffers(tr.get(), &row);
        const auto next = std::next(k);
        if (next != present.end() && *next / 4 == value) {
          EXPECT_FALSE(differs) << *k << ": the value goes on";
        }
        if (!ix->nxtprvind(1, tr.get(), pos, d) || !pos.segment) break;
        ASSERT_NE(next, present.end());
        if (*next / 4 != value) {
          EXPECT_TRUE(differs) << *k << ": the next entry holds another value";
          if (pos.block != here.block) ++acrossleaves;
        }
      }
      if (r.changeevery && value % r.changeevery == 0) {
        // After the ask, before the next value's search: the record the
        // search would land on goes.
        const int32_t gone = 4 * (value + 1);
        if (present.erase(gone)) {
          ASSERT_EQ(remove(gone), 0);
        }
      }
    }
    EXPECT_GT(acrossleaves, 20) << "values ending a leaf";
    keys.clear();
    EXPECT_EQ(walk(), std::vector<int32_t>(present.begin(), present.end()));
  }
}

// What a search found out about the entry after the one it ended at holds
// only while no block changes: another opening in this process that adds
// an entry of the same value after it, with no new generation, turns the
// answer round.
TEST_F(IndexFile, AnEntryAnotherOpeningAddsAfterTheSearchsIsSeen) {
  intindex();
  for (int32_t k = 1; k <= 200; ++k) ASSERT_EQ(insert(k), 0);
  uchar ok = 0;
  tqindex other(tr.get(), slot.get(), kIndexNo, filptr{}, ok);
  ASSERT_EQ(ok, 1);
  finfotype f;
  f.type = kInteger;
  other.key().additem(nullptr, 1, f, 0, 0, 0, 0, 0);
  finfotype seq;
  seq.type = kSequence;
  other.key().additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
  other.setupnew(1, 0, ix->root());
  short err = 0;
  crbtype row(err);
  ASSERT_EQ(err, 0);
  int asked = 0;
  for (int32_t value = 1; value < 45; value += 5) {
    // The value's last record, with the next value's first in its leaf.
    const int32_t last = 4 * value + 3;
    filptr pos, next;
    uchar* d = nullptr;
    ix->findind(tr.get(), keyof(last + 1).data(), next, d);
    ix->findind(tr.get(), keyof(last).data(), pos, d);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(xlongat(d + pos.offset + 5), last);
    if (next.block != pos.block) continue;
    row.setcurrpos(recof(last));
    EXPECT_TRUE(ix->nextdiffers(tr.get(), &row)) << value;
    bytes same = keyof(last);
    ctoxlongC(1000000 + value, same.data() + 5);
    ASSERT_EQ(other.insertind(tr.get(), same.data(), recof(1000 + value)), 0);
    EXPECT_FALSE(ix->nextdiffers(tr.get(), &row)) << value << ": the value goes on";
    ++asked;
  }
  EXPECT_GT(asked, 3);
}

// Insertions and deletions at random against a sorted model: after each
// round the entries walk in the model's order both ways, every key is found
// with its record, the tree keeps its shape and its block count.
class IndexRandom : public IndexFile, public ::testing::WithParamInterface<int> {
 protected:
  // The index of the parameter's keys: the sequence number, an integer,
  // the widest.
  void paramindex() {
    switch (GetParam()) {
      case 0: seqindex(); break;
      case 1: intindex(); break;
      default: wideindex(); break;
    }
  }
  // The tree after a round: its shape and block count, the entries in the
  // model's order both ways, every key found with its record.
  void matchesmodel(const std::set<int32_t>& model, int round) {
    keys.clear();
    const int blocks = checktree();
    EXPECT_EQ(blocks, ix->pendblk()) << "round " << round;
    const std::vector<int32_t> want(model.begin(), model.end());
    ASSERT_EQ(walk(), want) << "round " << round;
    EXPECT_EQ(walk(0), std::vector<int32_t>(want.rbegin(), want.rend()));
    for (int32_t k : want) {
      filptr rec;
      uchar found = 0;
      ASSERT_TRUE(ix->findind(tr.get(), keyof(k).data(), rec, found, 0, 0));
      EXPECT_TRUE(found) << k;
      EXPECT_EQ(rec.block, recof(k).block);
    }
  }
};

TEST_P(IndexRandom, MatchesASortedModel) {
  paramindex();
  std::mt19937 rng(static_cast<unsigned>(100 + GetParam()));
  std::set<int32_t> model;
  const int rounds = 12;
  for (int round = 0; round < rounds; ++round) {
    // Grow in the first half, shrink in the second, down to nothing.
    const bool growing = round < rounds / 2;
    for (int i = 0; i < 250; ++i) {
      const bool add = growing ? rng() % 4 != 0 : rng() % 4 == 0;
      if (add || model.empty()) {
        const int32_t k = static_cast<int32_t>(rng() % 4000) + 1;
        if (model.insert(k).second) {
          ASSERT_EQ(insert(k), 0) << k;
        }
      } else {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        const int32_t k = *it;
        // A wrong record or a key not there: 23, nothing changes.
        EXPECT_EQ(ix->deleteind(tr.get(), keyof(k).data(), recof(k + 1)), tqindex::kNoEntry);
        if (!model.count(k + 1)) {
          EXPECT_EQ(remove(k + 1), tqindex::kNoEntry);
        }
        ASSERT_EQ(remove(k), 0) << k;
        model.erase(it);
      }
    }
    if (round == rounds - 1) {
      while (!model.empty()) {
        ASSERT_EQ(remove(*model.begin()), 0);
        model.erase(model.begin());
      }
    }
    matchesmodel(model, round);
    if (HasFatalFailure()) return;
    commit();
  }
  EXPECT_EQ(checktree(), 1) << "the root stays, without entries";
}

INSTANTIATE_TEST_SUITE_P(Keys, IndexRandom, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(p.param == 0 ? "sequence" : p.param == 1 ? "integer" : "widest");
                         });

// A delete of the entry the last search ended at takes the path that search
// left (no search of its own), and one whose path was moved since, or that
// names another record under the key, searches as before: the tree and a
// sorted model agree after every round, over three levels of blocks.
TEST_P(IndexRandom, ADeleteWhereTheLastSearchEndedMatchesASortedModel) {
  paramindex();
  std::mt19937 rng(static_cast<unsigned>(200 + GetParam()));
  std::set<int32_t> model;
  for (int32_t k = 1; k <= 3000; k += 2) {
    ASSERT_EQ(insert(k), 0);
    model.insert(k);
  }
  ASSERT_GE(ix->depth(), 2);
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 200 && !model.empty(); ++i) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(rng() % model.size()));
      const int32_t k = *it;
      filptr rec;
      uchar found = 0;
      ASSERT_TRUE(ix->findind(tr.get(), keyof(k).data(), rec, found, 0, 0));
      ASSERT_TRUE(found) << k;
      switch (rng() % 4) {
        case 0: {
          // The path moves to a key inserted elsewhere first.
          const int32_t other = static_cast<int32_t>(rng() % 3000) * 2 + 2;
          if (model.insert(other).second) {
            ASSERT_EQ(insert(other), 0);
          }
          break;
        }
        case 1:
          // The key's entry names another record: nothing goes, and the
          // path is left where the search put it.
          EXPECT_EQ(ix->deleteind(tr.get(), keyof(k).data(), recof(k + 1)), tqindex::kNoEntry);
          break;
        default:
          break;
      }
      ASSERT_EQ(remove(k), 0) << k;
      model.erase(k);
      EXPECT_EQ(remove(k), tqindex::kNoEntry) << "gone once";
    }
    keys.clear();
    EXPECT_EQ(checktree(), ix->pendblk()) << "round " << round;
    const std::vector<int32_t> want(model.begin(), model.end());
    ASSERT_EQ(walk(), want) << "round " << round;
    commit();
  }
}

// Runs of keys past every other (insertrun), of lengths that end inside a
// leaf, at its end and past several, between deletes at random and deletes
// of the last keys (which thin, empty and dissolve the leaves at the right
// edge the runs' path goes through): the tree grows a level and more, and
// after every round walks in the model's order both ways, finds every key
// with its record and keeps its shape and its block count.
TEST_P(IndexRandom, RunsAppendedBetweenDeletesMatchASortedModel) {
  paramindex();
  std::mt19937 rng(static_cast<unsigned>(300 + GetParam()));
  std::set<int32_t> model;
  const int32_t epb = ix->epb();
  const int32_t lengths[] = {1, 2, epb - 1, epb, epb + 1, 3 * epb + 2};
  int32_t next = 1;
  short deepest = 0;
  for (int round = 0; round < 16; ++round) {
    for (int i = 0; i < 12; ++i) {
      const int32_t n = lengths[rng() % std::size(lengths)];
      ASSERT_EQ(insertrun(next, n), 0) << next;
      for (int32_t k = next; k < next + n; ++k) model.insert(k);
      next += n;
      deepest = std::max(deepest, ix->depth());
      switch (rng() % 3) {
        case 0:
          // The last keys go: the next run starts past the greatest taken.
          for (int32_t j = static_cast<int32_t>(rng() % (2 * epb)); j > 0 && !model.empty(); --j) {
            ASSERT_EQ(remove(*model.rbegin()), 0);
            model.erase(std::prev(model.end()));
          }
          break;
        case 1: {
          for (int j = 0; j < 8 && !model.empty(); ++j) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            ASSERT_EQ(remove(*it), 0) << *it;
            model.erase(it);
          }
          break;
        }
        default:
          break;
      }
    }
    matchesmodel(model, round);
    if (HasFatalFailure()) return;
    commit();
  }
  EXPECT_GE(deepest, 3);
  EXPECT_EQ(ix->damaged(), 0);
}

TEST_F(IndexFile, SearchesAndStepsAtTheEnds) {
  intindex();
  for (int32_t k = 10; k <= 400; k += 10) ASSERT_EQ(insert(k), 0);
  // Above every key: -1 in the last block reached; a step forward gives a
  // null position and true.
  filptr pos;
  uchar* d = nullptr;
  ix->findind(tr.get(), keyof(5000).data(), pos, d);
  ASSERT_NE(pos.segment, 0);
  EXPECT_EQ(pos.offset, -1);
  EXPECT_TRUE(ix->nxtprvind(1, tr.get(), pos, d));
  EXPECT_EQ(pos.segment, 0);
  // Backwards from there: the last entry.
  ix->findind(tr.get(), keyof(5000).data(), pos, d);
  ASSERT_TRUE(ix->nxtprvind(0, tr.get(), pos, d));
  ASSERT_NE(pos.segment, 0);
  EXPECT_EQ(xlongat(d + pos.offset + 5), 400);
  // A key between two: the greater one, not found exactly.
  filptr rec;
  uchar found = 1;
  ASSERT_TRUE(ix->findind(tr.get(), keyof(15).data(), rec, found, 0, 0));
  EXPECT_FALSE(found);
  EXPECT_EQ(rec.block, recof(20).block);
  // The same user key (all items but the last) is found under that flag:
  // 20 and 21 share the user key 5.
  bytes user = keyof(21);
  std::fill(user.end() - 4, user.end(), uchar{0});
  ASSERT_TRUE(ix->findind(tr.get(), user.data(), rec, found, 0, 1));
  EXPECT_TRUE(found);
  EXPECT_EQ(rec.block, recof(20).block);
  ASSERT_TRUE(ix->findind(tr.get(), user.data(), rec, found, 0, 0));
  EXPECT_FALSE(found) << "not over all items";
  // Before the first: a step back gives a null position.
  ix->fstlstind(1, tr.get(), pos, d);
  EXPECT_TRUE(ix->nxtprvind(0, tr.get(), pos, d));
  EXPECT_EQ(pos.segment, 0);
}

TEST_F(IndexFile, AnErrorPendingChangesNothing) {
  seqindex();
  ASSERT_EQ(insert(1), 0);
  tr->seterr(1234, 0);
  EXPECT_EQ(insert(2), tqindex::kPending);
  EXPECT_EQ(remove(1), tqindex::kPending);
  EXPECT_EQ(ix->reinsertind(tr.get(), keyof(1).data(), recof(1), recof(9)), tqindex::kPending);
  tr->clearerr();
  EXPECT_EQ(walk(), std::vector<int32_t>{1});
}

TEST_F(IndexFile, ReinsertMovesAnEntryToAnotherRecord) {
  seqindex();
  ASSERT_EQ(insert(1), 0);
  ASSERT_EQ(insert(2), 0);
  EXPECT_EQ(ix->reinsertind(tr.get(), keyof(2).data(), recof(7), recof(9)), tqindex::kNoEntry);
  EXPECT_EQ(ix->reinsertind(tr.get(), keyof(5).data(), recof(5), recof(9)), tqindex::kNoEntry);
  ASSERT_EQ(ix->reinsertind(tr.get(), keyof(2).data(), recof(2), recof(9)), 0);
  filptr rec;
  uchar found = 0;
  ASSERT_TRUE(ix->findind(tr.get(), keyof(2).data(), rec, found, 0, 0));
  EXPECT_TRUE(found);
  EXPECT_EQ(rec.block, recof(9).block);
  EXPECT_EQ(rec.offset, recof(9).offset);
}

TEST_F(IndexFile, DeletingTheLastKeyOfABlockChangesItsParentsKey) {
  seqindex();
  for (int32_t k = 1; k <= 64; ++k) ASSERT_EQ(insert(k), 0);
  // The left block ends with 32: its parent entry follows it down.
  ASSERT_EQ(remove(32), 0);
  uchar* d = nullptr;
  ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, nullptr));
  EXPECT_EQ(xlongat(d + 6), 31);
  // A block left with one entry dissolves: its entry takes the parent's
  // entry's place, and the block is freed.
  for (int32_t k = 2; k <= 31; ++k) ASSERT_EQ(remove(k), 0);
  ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, nullptr));
  EXPECT_EQ(hexof(d + 6, 8), hexof(seqentry(1, 101, 2).data(), 8)) << "a record entry beside a child entry";
  EXPECT_EQ(ix->pendblk(), 2);
  keys.clear();
  EXPECT_EQ(checktree(), 2);
  std::vector<int32_t> rest = {1};
  for (int32_t k = 33; k <= 64; ++k) rest.push_back(k);
  EXPECT_EQ(walk(), rest);
  ASSERT_EQ(remove(1), 0);
  rest.erase(rest.begin());
  EXPECT_EQ(walk(), rest);
  ASSERT_EQ(insert(1), 0);
  rest.insert(rest.begin(), 1);
  EXPECT_EQ(walk(), rest);
}

// A count given with an insert that cannot be right for the offset (the
// place lies past the counted entries, or the count past a block's room)
// moves every entry after the place, as an unknown count does.
TEST_F(IndexFile, AnInsertWhoseCountCannotBeRightMovesEveryEntry) {
  seqindex();
  struct row {
    short place;    // the entry the new one goes before
    short entries;  // the count the caller gives
  };
  for (const row& r : {row{2, 1}, row{1, ix->epb()}, row{2, -1}}) {
    SCOPED_TRACE(::testing::Message() << "place " << r.place << ", count " << r.entries);
    bytes b = indexblock(0x4101, {seqentry(10, 1, 1), seqentry(20, 2, 1), seqentry(30, 3, 1)});
    const bytes fresh = seqentry(25, 9, 1);
    filptr p;
    ctofptrC(1, fresh.data() + 4, p);
    ix->insertival(db, b.data(), static_cast<short>(tqindex::kEntryStart + r.place * 8), fresh.data(), p, r.entries);
    std::vector<bytes> in = {seqentry(10, 1, 1), seqentry(20, 2, 1), seqentry(30, 3, 1)};
    in.insert(in.begin() + r.place, fresh);
    bytes want(512, 0);
    const bytes head = indexblock(0x4101, {in[0], in[1], in[2], in[3]});
    std::copy(head.begin(), head.end(), want.begin());
    want[4] = 0, want[5] = 3;  // the caller sets the count
    EXPECT_EQ(hexof(b.data(), 512), hexof(want.data(), 512));
  }
}

TEST_F(IndexFile, ASplitWithoutBlocksReportsAndLeavesTheIndexWhole) {
  // The key past the full root goes in alone, or first of a run.
  for (const int32_t run : {0, 3}) {
    SCOPED_TRACE(run ? "a run" : "a single insert");
    TearDown();
    SetUp();
    intindex();
    for (int32_t k = 1; k <= 38; ++k) ASSERT_EQ(insert(k), 0);  // a full root
    commit();
    // The disk is full: the file cannot grow, and the blocks it has are used.
    fillthedisk(-1);
    const int32_t pend = ix->pendblk();
    const int16_t r = run ? insertrun(39, run) : insert(39);
    EXPECT_NE(r, 0) << "the caller learns that the key is not stored";
    EXPECT_GE(r, 100);
    EXPECT_TRUE(ix->incomplete());
    EXPECT_EQ(ix->pendblk(), pend) << "no block kept";
    std::vector<int32_t> all;
    for (int32_t k = 1; k <= 38; ++k) all.push_back(k);
    EXPECT_EQ(walk(), all);
    keys.clear();
    EXPECT_EQ(checktree(), 1);
    // With room again the split goes through.
    qfile::clearfault();
    tr->clearerr();
    ASSERT_EQ(run ? insertrun(39, run) : insert(39), 0);
    for (int32_t k = 39; k < 39 + std::max(run, 1); ++k) all.push_back(k);
    EXPECT_EQ(walk(), all);
  }
}

// A run that goes on past the last leaf through several splits of the leaf
// alone, whose later split finds no block: the keys before it are in the
// index as single inserts leave them, the one it was for and those after
// are not, and the caller learns why.
TEST_F(IndexFile, ALaterSplitOfARunWithoutABlockKeepsTheKeysBeforeIt) {
  // A new file of two leaves, the last full and the path on the right
  // edge, committed; then a full disk, with spare blocks taken (all of
  // them when spare is negative). The next key, and the number taken.
  auto prepare = [&](int32_t spare, int32_t& next) {
    TearDown();
    SetUp();
    seqindex();
    const int32_t epb = ix->epb();
    next = 1;
    for (; next <= 3 * epb / 2 + 1; ++next) EXPECT_EQ(insert(next), 0);
    while (true) {
      filptr pos;
      uchar* d = nullptr;
      ix->findind(tr.get(), keyof(next).data(), pos, d);
      if (!d || xwordat(d + 4) == epb) break;
      EXPECT_EQ(insert(next++), 0);
    }
    EXPECT_EQ(ix->depth(), 2);
    commit();
    return fillthedisk(spare);
  };
  int32_t first = 0;
  const int32_t blocks = prepare(-1, first);
  ASSERT_GT(blocks, 0);
  for (const bool run : {false, true}) {
    SCOPED_TRACE(run ? "a run" : "single inserts");
    // One block is left for the first split; the appends after it fill
    // the leaf again, and the key after those needs a second split.
    ASSERT_EQ(prepare(blocks - 1, first), blocks - 1);
    const int32_t epb = ix->epb();
    const int32_t fails = first + epb - (epb + 1) / 2 + 1;
    int16_t r = 0;
    if (run) {
      r = insertrun(first, fails - first + 5);
    } else {
      for (int32_t k = first; k <= fails && r == 0; ++k) r = insert(k);
    }
    EXPECT_GE(r, 100) << "the caller learns that a key is not stored";
    EXPECT_TRUE(ix->incomplete());
    std::vector<int32_t> all;
    for (int32_t k = 1; k < fails; ++k) all.push_back(k);
    EXPECT_EQ(walk(), all);
    keys.clear();
    EXPECT_EQ(checktree(), 4) << "the root and three leaves";
  }
}

TEST_F(IndexFile, AForgedBlockMarksTheIndexDamaged) {
  seqindex();
  for (int32_t k = 1; k <= 70; ++k) ASSERT_EQ(insert(k), 0);
  commit();
  // The left child is no block of this index any more.
  uchar* d = nullptr;
  ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, nullptr));
  filptr left;
  ctofptrC(1, d + 6 + 4, left);
  void* p = nullptr;
  ASSERT_TRUE(gman->read(tr.get(), db, 1, left.block, p, 0));
  static_cast<uchar*>(p)[3] ^= 0x55;
  gman->writeblk(p);
  filptr pos;
  ix->findind(tr.get(), keyof(3).data(), pos, d);
  EXPECT_EQ(pos.segment, 0);
  EXPECT_TRUE(ix->damaged());
  EXPECT_EQ(insert(0), tqindex::kErrBroken);
  EXPECT_EQ(remove(5), tqindex::kErrBroken) << "a key in the damaged half is not known to be absent";
  // The other half is still reached.
  ix->findind(tr.get(), keyof(60).data(), pos, d);
  EXPECT_NE(pos.segment, 0);
  // A count beyond what a block holds is not read.
  ASSERT_TRUE(gman->read(tr.get(), db, 1, ix->root().block, p, 0));
  ctoxwordC(64, static_cast<uchar*>(p) + 4);
  EXPECT_FALSE(ix->read(tr.get(), ix->root(), d, nullptr));
}

// A block found sound keeps its mark when the cache takes its entry: read
// back with the same bytes it is taken as sound; read back with two
// entries exchanged, a key byte changed or a count beyond its entries in
// the file it is refused, exactly as a block never found sound is.
TEST_F(IndexFile, ABlockFoundSoundIsCheckedAgainWhenItComesBackChanged) {
  seqindex();
  for (int32_t k = 1; k <= 70; ++k) ASSERT_EQ(insert(k), 0);
  commit();
  uchar* d = nullptr;
  ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, nullptr));
  filptr left;
  ctofptrC(1, d + 6 + 4, left);
  left.offset = 0;
  // Another file as large as the cache, whose reads take every entry.
  const std::string otherpath = (dir / "other.df1").string();
  const int32_t blocks = kCacheBlocks + 20;
  {
    std::vector<uchar> image(static_cast<size_t>(blocks) * 512, 0);
    image[0] = 44;
    image[1] = 1;
    ctoxlongC(blocks - 1, image.data() + 32);
    ctoxlongC(blocks, image.data() + 80);
    ctoxlongC(1, image.data() + 84);
    ctoxwordC(512, image.data() + 92);
    image[510] = image[511] = 0xFF;
    std::ofstream(otherpath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  qfile otherfile;
  ASSERT_EQ(otherfile.openpath(otherpath, 0), 0);
  tqdbase* other = dbrawopen(gman, otherfile, 0, 0, 0);
  ASSERT_NE(other, nullptr);
  tqtrans reader(gman, client, nullptr, nullptr);
  ASSERT_TRUE(other->readhead(&reader, 1, 0));
  const auto evict = [&] {
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    for (int32_t b = blocks - 1; b > 0; --b) {
      void* p = nullptr;
      ASSERT_TRUE(gman->read(&reader, other, 1, b, p, 0));
    }
    tr->start(1);
  };
  const auto bytesat = [&](int32_t at, const bytes& b) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  const auto fileblock = [&] {
    std::ifstream f(path, std::ios::binary);
    bytes b(512);
    f.seekg(left.block * 512);
    f.read(reinterpret_cast<char*>(b.data()), 512);
    return b;
  };
  // The leaf as the index wrote it, and what a read of it gives.
  ASSERT_TRUE(ix->read(tr.get(), left, d, nullptr));
  evict();
  const bytes sound = fileblock();
  const auto readgives = [&] {
    uchar* got = nullptr;
    short n = -1;
    const bool ok = ix->read(tr.get(), left, got, &n);
    return ok ? bytes(got, got + 512) : bytes{};
  };
  const struct {
    const char* what;
    bool refused;
    std::function<void(bytes&)> damage;
  } cases[] = {
      {"the same bytes", false, [](bytes&) {}},
      {"two entries exchanged", true, [&](bytes& b) {
         std::swap_ranges(b.begin() + 6, b.begin() + 6 + ix->entlen(), b.begin() + 6 + ix->entlen());
       }},
      {"a key byte changed out of order", true, [&](bytes& b) { b[6 + 3] = 0xFF; }},
      {"a count beyond its entries", true, [](bytes& b) { b[5] = static_cast<uchar>(b[5] + 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bytes forged = sound;
    c.damage(forged);
    // Found sound before it left the cache; changed in the file meanwhile.
    bytesat(left.block * 512, sound);
    evict();
    ASSERT_EQ(readgives(), sound);
    evict();
    ASSERT_NE(gman->keptmark(db->segfile(1), left.block), nullptr) << "its mark was kept";
    bytesat(left.block * 512, forged);
    const bytes withmark = readgives();
    // The same read with nothing kept of the block.
    evict();
    tqdmanager::forgetmarks();
    const bytes checked = readgives();
    EXPECT_EQ(withmark, checked);
    EXPECT_EQ(withmark.empty(), c.refused);
    tr->clearerr();
  }
  bytesat(left.block * 512, sound);
  evict();
  tqdmanager::forgetmarks();
  gman->deldbase(other, 0);
}

// A descent derives the order of its keys from the key definition once and
// derives it again when the items change in place: after each change a
// find answers as a new index object made with that definition over the
// same tree does.
TEST_F(IndexFile, ADescentFollowsAKeyDefinitionChangedInPlace) {
  intindex();
  for (int32_t k = 1; k <= 300; ++k) ASSERT_EQ(insert(k), 0);
  commit();
  finfotype f;
  f.type = kInteger;
  finfotype seq;
  seq.type = kSequence;
  finfotype chars;
  chars.type = kCharacter;
  chars.length = 4;
  const struct {
    const char* what;
    std::function<void(cdeftype&)> define;
  } cases[] = {
      {"as made", [&](cdeftype& d) {
         d.additem(nullptr, 1, f, 0, 0, 0, 0, 0);
         d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
       }},
      {"the integer descending", [&](cdeftype& d) {
         d.additem(nullptr, 1, f, 0, 0, 0, 1, 0);
         d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
       }},
      {"the sequence number descending", [&](cdeftype& d) {
         d.additem(nullptr, 1, f, 0, 0, 0, 0, 0);
         d.additem(nullptr, -1, seq, 0, 0, 0, 1, 1);
       }},
      {"text of the same length in place of the integer", [&](cdeftype& d) {
         d.additem(nullptr, 1, chars, 0, 0, 0, 0, 0);
         d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
       }},
      {"as made again", [&](cdeftype& d) {
         d.additem(nullptr, 1, f, 0, 0, 0, 0, 0);
         d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
       }},
  };
  const auto answers = [&](tqindex& x) {
    std::vector<std::pair<int32_t, int>> out;
    for (int32_t k = 0; k <= 301; k += 7) {
      filptr rec;
      uchar found = 0;
      EXPECT_TRUE(x.findind(tr.get(), keyof(k).data(), rec, found, 0, 0));
      out.emplace_back(rec.block, found);
    }
    return out;
  };
  const auto before = answers(*ix);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ix->key().clearitems();
    c.define(ix->key());
    ASSERT_EQ(ix->key().getkeylen(), ix->keylen());
    uchar ok = 0;
    tqindex fresh(tr.get(), slot.get(), kIndexNo, filptr{}, ok);
    c.define(fresh.key());
    fresh.setupnew(fresh.key().item(1).field, 0, ix->root());
    const auto got = answers(*ix);
    EXPECT_EQ(got, answers(fresh));
    if (std::string(c.what).rfind("as made", 0) == 0) {
      EXPECT_EQ(got, before);
    }
  }
}

// The block an index read last is read again from where the cache holds
// it, and its bytes are checked as at any read: bytes changed in the cache
// since (as by the block given to another owner, its marks gone, a count
// beyond its entries) are refused, and a count changed within bounds is the
// count read.
TEST_F(IndexFile, ABlockReadAgainIsCheckedAsItIsNow) {
  seqindex();
  for (int32_t k = 1; k <= 10; ++k) ASSERT_EQ(insert(k), 0);
  ASSERT_EQ(ix->depth(), 1);
  const struct {
    const char* what;
    std::function<void(uchar*)> change;
    short count;  // -1: refused
  } cases[] = {
      {"unchanged", [](uchar*) {}, 10},
      {"another owner's number", [](uchar* d) { ctoxlongC(xlongat(d) + 1, d); }, -1},
      {"its end marks gone", [](uchar* d) { d[510] = d[511] = 0; }, -1},
      {"a count beyond its entries",
       [&](uchar* d) { ctoxwordC(static_cast<unsigned short>(ix->epb() + 1), d + 4); }, -1},
      {"one entry fewer", [](uchar* d) { ctoxwordC(9, d + 4); }, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uchar* d = nullptr;
    short n = -1;
    ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, &n));
    ASSERT_EQ(n, 10);
    uchar kept[512];
    std::memcpy(kept, d, sizeof kept);
    c.change(d);
    gman->writeblk(d);
    uchar* again = nullptr;
    short m = -1;
    const bool ok = ix->read(tr.get(), ix->root(), again, &m);
    EXPECT_EQ(ok, c.count >= 0);
    if (ok) {
      EXPECT_EQ(again, d);
      EXPECT_EQ(m, c.count);
    }
    std::memcpy(d, kept, sizeof kept);
  }
}

// A disk that stops at any write of a commit, and stays stopped: the
// take-back cannot write either, so the file's playback is due at the next
// read. A read of the leaf read last then fails with that playback tried
// once, its error not left pending; with the disk back, the next read plays
// the journal back and finds the leaf as it was before the commit.
TEST_F(IndexFile, AReadOfTheLeafInHandWhosePlaybackFailsTriesItOnce) {
  seqindex();
  for (int32_t k = 1; k <= 20; ++k) ASSERT_EQ(insert(k), 0);
  commit();
  int refused = 0;
  for (int n = 1; n < 50; n++) {
    SCOPED_TRACE(testing::Message() << "failing write " << n << " and later");
    uchar* d = nullptr;
    short count = 0;
    ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, &count));
    ASSERT_EQ(count, 20);
    ASSERT_EQ(insert(21), 0);
    qfilefault fault;
    fault.failat = n;
    fault.sticky = 1;
    qfile::setfault(fault);
    const short committed = tr->finish(1, 0, 0);
    tr->start(1);
    const uint32_t probes = db->journalprobes();
    const bool read = ix->read(tr.get(), ix->root(), d, &count);
    const uint32_t tried = db->journalprobes() - probes;
    EXPECT_EQ(tr->geterr(), 0);
    qfile::clearfault();
    if (committed == 0) break;
    if (!read) {
      EXPECT_EQ(tried, 1u) << "the failing playback is tried once, as the read's failure";
      refused++;
      ASSERT_TRUE(ix->read(tr.get(), ix->root(), d, &count));
      EXPECT_EQ(count, 20);
    }
    ASSERT_EQ(walk().size(), 20u);
  }
  EXPECT_GT(refused, 0);
}

TEST_F(IndexFile, EmptyingFreesEveryBlock) {
  seqindex();
  for (int32_t k = 1; k <= 500; ++k) ASSERT_EQ(insert(k), 0);
  EXPECT_GT(ix->pendblk(), 8);
  ASSERT_TRUE(ix->clearind(tr.get()));
  EXPECT_EQ(ix->root().segment, 0);
  EXPECT_EQ(ix->blkcount(), tqindex::kCountCleared);
  EXPECT_EQ(ix->pendblk(), 0);
  EXPECT_TRUE(ix->defchanged());
  EXPECT_TRUE(walk().empty());
  ASSERT_EQ(insert(3), 0);
  EXPECT_EQ(walk(), std::vector<int32_t>{3});
  short epb = 0, split = 0;
  tqindex::setipb(1, 8, epb, split);
  EXPECT_EQ(epb, 63);
  EXPECT_EQ(split, 63);
  tqindex::setipb(0, 83, epb, split);
  EXPECT_EQ(epb, 6);
  EXPECT_EQ(split, 0);
}

}  // namespace
