// Records put one after another in one transaction, where each goes on top
// of the block the last put left and the header stays marked, against the
// same puts each in a transaction of its own: the files are byte for byte
// the same, with write-outs between the puts and after a rollback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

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
constexpr int kFreshBlocks = 10;
constexpr size_t kHighWaterAt = 84;  // segment 1's high-water mark in the header

// One put: its length and whether it is a stored value (whose blocks take
// the upper half of the slot's chains) rather than a record.
struct put {
  size_t len;
  bool value = false;
};

// The bytes of the i-th put of a run.
std::vector<uchar> bytesof(size_t i, size_t len) {
  std::vector<uchar> v(len);
  std::mt19937 gen(static_cast<uint32_t>(i * 7919 + len));
  for (auto& c : v) c = static_cast<uchar>(gen() & 0xFF);
  return v;
}

class LastPut : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-lastput-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(dmConnect(client), 0);
  }
  void TearDown() override {
    close();
    dmDisconnect(client);
    fs::remove_all(dir);
  }
  // A new data file (the header and never-used blocks), opened with a slot.
  void fresh(const std::string& name) {
    path = (dir / name).string();
    std::vector<uchar> image(kFreshBlocks * 512, 0);
    image[0] = 44;
    image[1] = 1;
    ctoxlongC(kFreshBlocks - 1, image.data() + 32);
    ctoxlongC(kFreshBlocks, image.data() + 80);
    ctoxlongC(1, image.data() + kHighWaterAt);
    ctoxwordC(512, image.data() + 92);
    image[510] = image[511] = 0xFF;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ASSERT_EQ(file.openpath(path, 0), 0);
    db = dbrawopen(gman, file, 0, 0, 0);
    ASSERT_NE(db, nullptr);
    tqtrans tr(gman, client, nullptr, nullptr);
    ASSERT_TRUE(db->readhead(&tr, 1, 0));
    str255 slotname;
    uchar ok = 0;
    slot = std::make_unique<tqslot>(&tr, db, kSlotNo, slotname, filptr{}, ok);
  }
  void close() {
    slot.reset();
    if (db) gman->deldbase(db, 0);
    db = nullptr;
  }
  std::vector<uchar> filebytes() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static fragtype kindof(const put& p) { return p.value ? kFragValue : kFragRecord; }
  int16_t putone(tqtrans* tr, size_t i, const put& p, filptr& at) {
    const std::vector<uchar> v = bytesof(i, p.len);
    handle h;
    h.alloc(static_cast<int64_t>(v.size()) + 1);
    if (!v.empty()) std::memcpy(h.data(), v.data(), v.size());
    h.setused(static_cast<int32_t>(v.size()));
    const fragtype kind = kindof(p);
    const int16_t r = slot->nrdwr(kFpNew, tr, nullptr, at, kind, 0, kind == kFragRecord, &h);
    h.alloc(0);
    return r;
  }
  // The puts from..to (exclusive) in one transaction that reads the header
  // under the data lock first, the blocks written out after each put named
  // in writeouts, committed or rolled back.
  int16_t puttogether(const std::vector<put>& puts, size_t from, size_t to, const std::set<size_t>& writeouts,
                      bool commit, std::vector<filptr>& at) {
    tqtrans tr(gman, client, nullptr, nullptr);
    tr.start(1);
    int16_t r = db->readhead(&tr, 1, 1) ? 0 : -1;
    for (size_t i = from; i < to && !r; ++i) {
      r = putone(&tr, i, puts[i], at[i]);
      if (!r && writeouts.count(i)) {
        if (!gman->twriteblk(&tr)) r = -1;
        // Written: the header on disk counts every block handed out so far.
        EXPECT_EQ(xlongat(filebytes().data() + kHighWaterAt), db->seghighwater(1)) << "after put " << i;
      }
    }
    const short fin = tr.finish(r == 0 && commit ? 1 : 0, 0, 0);
    return r ? r : fin;
  }
  // The puts from..to each in a transaction of its own.
  int16_t puteach(const std::vector<put>& puts, size_t from, size_t to, std::vector<filptr>& at) {
    for (size_t i = from; i < to; ++i)
      if (const int16_t r = puttogether(puts, i, i + 1, {}, true, at)) return r;
    return 0;
  }
  // Every put but those deleted reads back as it went in (one of fewer than
  // four bytes padded with zeros).
  void readsback(const std::vector<put>& puts, const std::vector<filptr>& at,
                 const std::vector<size_t>& deleted = {}) {
    for (size_t i = 0; i < puts.size(); ++i) {
      if (std::find(deleted.begin(), deleted.end(), i) != deleted.end()) continue;
      SCOPED_TRACE("put " + std::to_string(i));
      handle h;
      h.alloc(16);
      tqtrans tr(gman, client, nullptr, nullptr);
      tr.start(1);
      const fragtype kind = kindof(puts[i]);
      filptr p = at[i];
      ASSERT_EQ(slot->nrdwr(kFpRead, &tr, nullptr, p, kind, 0, kind == kFragRecord, &h), 0);
      tr.finish(0, 0, 0);
      std::vector<uchar> want = bytesof(i, puts[i].len);
      if (want.size() < 4) want.resize(4, 0);
      EXPECT_EQ(std::vector<uchar>(h.data(), h.data() + h.used()), want);
      h.alloc(0);
    }
  }

  fs::path dir;
  std::string path;
  tqclient* client = nullptr;
  qfile file;
  tqdbase* db = nullptr;
  std::unique_ptr<tqslot> slot;
};

// A run: puts made each in its own transaction first (the state the run
// starts from), then the rest in one transaction with write-outs after the
// puts named.
struct run {
  const char* name;
  std::vector<put> puts;
  size_t before;
  std::set<size_t> writeouts;
};

std::vector<put> lengths(std::initializer_list<size_t> ls, bool value = false) {
  std::vector<put> v;
  for (size_t l : ls) v.push_back({l, value});
  return v;
}

std::vector<put> concat(std::vector<put> a, const std::vector<put>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<run>& runs() {
  static const std::vector<run> all = [] {
    std::vector<put> short21;
    for (size_t l = 0; l <= 20; ++l) short21.push_back({l});
    std::vector<put> mixed;
    for (size_t i = 0; i < 40; ++i) mixed.push_back({(i * 37) % 180 + 1, i % 3 == 0});
    return std::vector<run>{
        {"lengths 0 to 20 and 493 on a fresh block", concat(short21, lengths({493, 15, 16, 17, 493})), 0, {}},
        {"write-outs between the puts", concat(short21, lengths({40, 40, 40, 40})), 1, {2, 3, 9, 20, 21}},
        // Blocks of 200-byte records leave the older block in a low class:
        // a block going down meets a class that holds one.
        {"older blocks in the chains", lengths({200, 200, 200, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}), 3, {7}},
        {"records and values mixed", mixed, 5, {11, 30}},
        // A write-out leaves the header clean: the blocks handed out after
        // it must mark it again.
        {"write-outs between blocks handed out", lengths({200, 200, 200, 200, 200, 200, 200, 493, 493, 20}), 1,
         {1, 2, 3, 5, 7, 8}},
        {"values alone", lengths({5, 16, 33, 100, 100, 100, 100, 493, 1}, true), 0, {4}},
    };
  }();
  return all;
}

TEST_F(LastPut, PutsInOneTransactionLayTheFileAsPutsEachInTheirOwn) {
  for (const run& r : runs()) {
    SCOPED_TRACE(r.name);
    std::vector<filptr> each(r.puts.size()), together(r.puts.size());
    fresh("each.df1");
    ASSERT_EQ(puteach(r.puts, 0, r.puts.size(), each), 0);
    close();
    const std::vector<uchar> want = filebytes();

    fresh("together.df1");
    ASSERT_EQ(puteach(r.puts, 0, r.before, together), 0);
    ASSERT_EQ(puttogether(r.puts, r.before, r.puts.size(), r.writeouts, true, together), 0);
    readsback(r.puts, together);
    close();
    const std::vector<uchar> got = filebytes();
    ASSERT_EQ(got.size(), want.size());
    for (size_t b = 0; b < want.size() / 512; ++b)
      EXPECT_EQ(std::memcmp(got.data() + b * 512, want.data() + b * 512, 512), 0) << "block " << b;
    for (size_t i = 0; i < r.puts.size(); ++i) {
      EXPECT_LT(together[i].block, xlongat(got.data() + kHighWaterAt)) << "put " << i;
      EXPECT_EQ(together[i].segment, each[i].segment) << "put " << i;
      EXPECT_EQ(together[i].block, each[i].block) << "put " << i;
      EXPECT_EQ(together[i].offset, each[i].offset) << "put " << i;
    }
  }
}

// A transaction of puts rolled back (its blocks written out on the way or
// not) leaves the file as it was, header and all; the same puts made after
// it, while the header may still be cached, lay the file in one
// transaction as they do each in a transaction of its own.
TEST_F(LastPut, ARolledBackRunLeavesTheFileAsBeforeAndTheNextRunAsTheGeneralPath) {
  const run& r = runs()[1];
  for (const std::set<size_t>& writeouts : {std::set<size_t>{}, r.writeouts}) {
    SCOPED_TRACE(writeouts.empty() ? "no write-out" : "write-outs between");
    std::vector<uchar> laid[2];
    for (const bool together : {false, true}) {
      SCOPED_TRACE(together ? "then one transaction" : "then a transaction each");
      std::vector<filptr> at(r.puts.size()), lost(r.puts.size());
      fresh(together ? "together.df1" : "each.df1");
      ASSERT_EQ(puteach(r.puts, 0, r.before, at), 0);
      const std::vector<uchar> before = filebytes();
      puttogether(r.puts, r.before, r.puts.size(), writeouts, false, lost);
      const std::vector<uchar> after = filebytes();
      ASSERT_EQ(after.size(), before.size());
      for (size_t b = 0; b < before.size() / 512; ++b)
        EXPECT_EQ(std::memcmp(after.data() + b * 512, before.data() + b * 512, 512), 0) << "block " << b;
      ASSERT_EQ(together ? puttogether(r.puts, r.before, r.puts.size(), {}, true, at)
                         : puteach(r.puts, r.before, r.puts.size(), at),
                0);
      readsback(r.puts, at);
      close();
      laid[together] = filebytes();
    }
    ASSERT_EQ(laid[1].size(), laid[0].size());
    for (size_t b = 0; b < laid[0].size() / 512; ++b)
      EXPECT_EQ(std::memcmp(laid[1].data() + b * 512, laid[0].data() + b * 512, 512), 0) << "block " << b;
  }
}

// Records deleted and then put in one transaction, with the chain moves of
// the deletes held or not, lay the file as the same deletes and puts each
// in a transaction of its own: a put on top of the last put's block leaves
// a held move to the general path.
TEST_F(LastPut, PutsAfterDeletesWithHeldChainMovesLayTheFileAsTheGeneralPath) {
  std::vector<put> puts = lengths({200, 200, 200, 200, 200, 200, 60, 60, 60, 60});
  const size_t before = puts.size();
  for (size_t l = 0; l <= 20; ++l) puts.push_back({l});
  puts.push_back({493});
  const std::vector<size_t> deletes = {1, 2, 6, 8};
  const auto remove = [&](tqtrans* tr, filptr at) {
    return slot->nrdwr(kFpDelete, tr, nullptr, at, kFragRecord, 0, 1, nullptr);
  };
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "moves held" : "moves not held");
    std::vector<uchar> laid[2];
    for (const bool together : {false, true}) {
      SCOPED_TRACE(together ? "one transaction" : "a transaction each");
      std::vector<filptr> at(puts.size());
      fresh(together ? "together.df1" : "each.df1");
      ASSERT_EQ(puteach(puts, 0, before, at), 0);
      if (together) {
        tqtrans tr(gman, client, nullptr, nullptr);
        tr.start(1);
        ASSERT_TRUE(db->readhead(&tr, 1, 1));
        EXPECT_EQ(slot->holdchains(&tr, held), held);
        int16_t r = 0;
        for (size_t d : deletes)
          if (!r) r = remove(&tr, at[d]);
        for (size_t i = before; i < puts.size() && !r; ++i) r = putone(&tr, i, puts[i], at[i]);
        if (held) slot->holdchains(&tr, false);
        EXPECT_EQ(r, 0);
        ASSERT_EQ(tr.finish(r == 0 ? 1 : 0, 0, 0), 0);
      } else {
        for (size_t d : deletes) {
          tqtrans tr(gman, client, nullptr, nullptr);
          tr.start(1);
          ASSERT_TRUE(db->readhead(&tr, 1, 1));
          ASSERT_EQ(remove(&tr, at[d]), 0);
          ASSERT_EQ(tr.finish(1, 0, 0), 0);
        }
        ASSERT_EQ(puteach(puts, before, puts.size(), at), 0);
      }
      readsback(puts, at, deletes);
      close();
      laid[together] = filebytes();
    }
    ASSERT_EQ(laid[1].size(), laid[0].size());
    for (size_t b = 0; b < laid[0].size() / 512; ++b)
      EXPECT_EQ(std::memcmp(laid[1].data() + b * 512, laid[0].data() + b * 512, 512), 0) << "block " << b;
  }
}

}  // namespace
