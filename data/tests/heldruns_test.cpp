// Runs of index entries against the entry-by-entry path: the same steps
// (runs, deletes, another opening's inserts, commits, rollbacks, failing
// writes) done once with every key inserted alone and once with the runs
// given whole leave data files equal byte for byte, whose index answers
// every find and walk alike after a reopen; and batches of records, whose
// entries are held and entered as runs, leave every index of the slot as
// records inserted one by one do.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/tqindex.h"
#include "data/tests/records_fixture.h"
#include "data/tests/store_fixture.h"
#include "data/tqslot.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace fs = std::filesystem;

namespace {

using bytes = std::vector<uchar>;

constexpr int32_t kRunSlot = 514;
constexpr int32_t kRunIndex = 0x4102;

// What a step does; runs are the steps the two ways do differently.
enum class op { run, drop, other, commit, rollback, failcommit };
struct step {
  op what;
  int32_t first = 0;  // keys first.. (run, drop, other)
  int32_t n = 0;      // how many; for failcommit, the write that fails
  int32_t stride = 1;  // each key past the one before by this (negative: descending)
  int32_t wrap = 0;    // with wrap, the keys' distances from first are taken modulo it
};

// The record a key's number points to.
filptr recordof(int32_t k) { return filptr{1, static_cast<short>(k % 150 + 1), 200 + (k & 0xFFFF)}; }

class HeldRuns : public storetest::storefx {
 protected:
  void SetUp() override {
    storefx::SetUp();
    // A fixed clock: both ways make their file alike.
    setSystemTimeOverride(&kClock);
  }
  void TearDown() override {
    close();
    setSystemTimeOverride(nullptr);
    storefx::TearDown();
  }

  // A new data file, opened bare, with a slot and, on it, an index keyed
  // by the sequence number alone (wide: an integer before it).
  void start(bool wide) {
    close();
    mWide = wide;
    fs::remove(path(kName));
    ASSERT_EQ(create(kName), 0);
    openfile();
    mIx = makeindex(filptr{});
  }
  void openfile() {
    mDb = open(kName);
    ASSERT_NE(mDb, nullptr);
    mTr = std::make_unique<tqtrans>(man.get(), client, nullptr, nullptr);
    ASSERT_TRUE(mDb->readhead(mTr.get(), 1, 0));
    str255 name;
    uchar ok = 0;
    mSlot = std::make_unique<tqslot>(mTr.get(), mDb, kRunSlot, name, filptr{}, ok);
    mTr->start(1);
  }
  // An opening of the index on root (none: a new index).
  std::unique_ptr<tqindex> makeindex(const filptr& root) {
    uchar ok = 0;
    auto ix = std::make_unique<tqindex>(mTr.get(), mSlot.get(), kRunIndex, filptr{}, ok);
    EXPECT_EQ(ok, 1);
    // The key's items: field 1 (an integer) when wide, then the sequence
    // number, the last.
    struct item {
      short field;
      decltype(finfotype::type) type;
    };
    const std::vector<item> items = mWide ? std::vector<item>{{1, kInteger}, {-1, kSequence}}
                                          : std::vector<item>{{-1, kSequence}};
    for (const item& it : items) {
      finfotype f;
      f.type = it.type;
      ix->key().additem(nullptr, it.field, f, 0, 0, 0, 0, it.field == -1 ? 1 : 0);
    }
    ix->setupnew(ix->key().item(1).field, 0, root);
    return ix;
  }
  void close() {
    qfile::clearfault();
    mOther.reset();
    mIx.reset();
    if (mTr && mTr->started()) mTr->finish(0, 0, 0);
    mTr.reset();
    mSlot.reset();
    if (mDb) man->deldbase(mDb, 0);
    mDb = nullptr;
  }
  // Reopens the file with an empty cache and the index on its root.
  void reopen() {
    const filptr root = mIx->root();
    mOther.reset();
    mIx.reset();
    if (mTr->started()) mTr->finish(1, 0, 0);
    mTr.reset();
    mSlot.reset();
    man->deldbase(mDb, 0);
    mDb = nullptr;
    openfile();
    mIx = makeindex(root);
  }

  bytes keyof(int32_t k) const {
    bytes key(mWide ? 9 : 4, 0);
    if (mWide) {
      key[0] = 1;
      ctoxlongC(k / 3, key.data() + 1);
      ctoxlongC(k, key.data() + 5);
    } else {
      ctoxlongC(k, key.data());
    }
    return key;
  }
  static std::vector<int32_t> numbers(const step& s) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < s.n; ++i) out.push_back(s.first + (s.wrap ? i * s.stride % s.wrap : i * s.stride));
    return out;
  }

  // Does the steps, the runs whole or key by key; the first answer that is
  // not 0 stops them. The file's bytes after each commit or rollback.
  std::vector<bytes> play(const std::vector<step>& steps, bool whole, int16_t& answer) {
    std::vector<bytes> images;
    answer = 0;
    for (const step& s : steps) {
      if (answer) break;
      const std::vector<int32_t> ks = numbers(s);
      switch (s.what) {
        case op::run:
          answer = whole ? runof(*mIx, ks) : oneby(*mIx, ks);
          break;
        case op::other:
          if (!mOther) mOther = makeindex(mIx->root());
          answer = oneby(*mOther, ks);
          break;
        case op::drop:
          for (const int32_t k : ks) {
            if (!answer) answer = mIx->deleteind(mTr.get(), keyof(k).data(), recordof(k));
          }
          break;
        case op::failcommit: {
          qfilefault f;
          f.failat = s.n;
          qfile::setfault(f);
          const int16_t r = mTr->finish(1, 0, 0);
          qfile::clearfault();
          EXPECT_NE(r, 0) << "the failing write is reported";
          mTr->clearerr();
          mTr->start(1);
          images.push_back(image());
          break;
        }
        case op::commit:
        case op::rollback:
          EXPECT_EQ(mTr->finish(s.what == op::commit ? 1 : 0, 0, 0), 0);
          mTr->start(1);
          images.push_back(image());
          break;
      }
    }
    return images;
  }
  int16_t oneby(tqindex& ix, const std::vector<int32_t>& ks) {
    for (const int32_t k : ks) {
      const int16_t r = ix.insertind(mTr.get(), keyof(k).data(), recordof(k));
      if (r) return r;
    }
    return 0;
  }
  int16_t runof(tqindex& ix, const std::vector<int32_t>& ks) {
    std::vector<bytes> held;
    std::vector<const uchar*> keys;
    std::vector<filptr> records;
    for (const int32_t k : ks) {
      held.push_back(keyof(k));
      records.push_back(recordof(k));
    }
    for (const bytes& key : held) keys.push_back(key.data());
    return ix.insertrun(mTr.get(), keys.data(), records.data(), static_cast<int32_t>(ks.size()));
  }

  bytes image() const { return file(kName); }
  // The keys' numbers walking the index either way, each entry pointing to
  // its key's record; and whether each of the numbers is found as such.
  std::vector<int32_t> walk(uchar forward) {
    std::vector<int32_t> out;
    filptr pos;
    uchar* d = nullptr;
    mIx->fstlstind(forward, mTr.get(), pos, d);
    while (pos.segment && out.size() < 100000) {
      const int32_t k = xlongat(d + pos.offset + mIx->keylen() - 4);
      filptr p;
      ctofptrC(1, d + pos.offset + mIx->keylen(), p);
      EXPECT_EQ(bytes(d + pos.offset, d + pos.offset + mIx->keylen()), keyof(k)) << k;
      EXPECT_TRUE(p.block == recordof(k).block && p.offset == recordof(k).offset) << k;
      out.push_back(k);
      if (!mIx->nxtprvind(forward, mTr.get(), pos, d)) break;
    }
    return out;
  }
  bool finds(int32_t k) {
    filptr record;
    uchar found = 0;
    mIx->findind(mTr.get(), keyof(k).data(), record, found, 0, 0);
    return found && record.block == recordof(k).block && record.offset == recordof(k).offset;
  }

  static constexpr const char* kName = "r.df1";
  static constexpr systemtime kClock{2026, 12, 29, 10, 30, 0};
  bool mWide = false;
  tqdbase* mDb = nullptr;
  std::unique_ptr<tqtrans> mTr;
  std::unique_ptr<tqslot> mSlot;
  std::unique_ptr<tqindex> mIx;
  std::unique_ptr<tqindex> mOther;
};

// Every case's steps done key by key and with the runs whole: the file's
// bytes after each commit and rollback, the answer, and the index after a
// reopen (its walks both ways and a find of every key) are the same.
TEST_F(HeldRuns, RunsLeaveTheFileEntryByEntryInsertsLeave) {
  const int32_t epb = 63;  // entries of four-byte keys a block
  const struct {
    const char* what;
    bool wide;
    std::vector<step> steps;
  } cases[] = {
      {"a run filling the first leaf exactly", false, {{op::run, 1, epb}, {op::commit}}},
      {"a run one entry short of a full leaf", false, {{op::run, 1, epb - 1}, {op::commit}}},
      {"a run one past a full leaf", false, {{op::run, 1, epb + 1}, {op::commit}}},
      {"runs filling the last leaf exactly after a split",
       false,
       {{op::run, 1, epb + 1}, {op::commit}, {op::run, epb + 2, epb}, {op::run, 2 * epb + 2, epb}, {op::commit}}},
      {"a run across many splits and a new root", false, {{op::run, 1, 80 * epb + 7}, {op::commit}}},
      {"runs across splits in pieces", false,
       {{op::run, 1, 500}, {op::run, 501, 1}, {op::run, 502, 2 * epb}, {op::run, 502 + 2 * epb, 3000}, {op::commit}}},
      {"a run after the index's end was deleted", false,
       {{op::run, 1, 20 * epb}, {op::commit}, {op::drop, 15 * epb, 5 * epb + 1}, {op::commit},
        {op::run, 20 * epb + 1, 6 * epb}, {op::commit}}},
      {"a run after the last leaves were emptied", false,
       {{op::run, 1, 8 * epb}, {op::drop, 2 * epb, 6 * epb + 1}, {op::run, 8 * epb + 1, 3 * epb + 5}, {op::commit}}},
      {"numbers not ascending", false,
       {{op::run, 1000, 300}, {op::run, 10, 200, 3}, {op::run, 5000, 250, -2}, {op::run, 1300, 400}, {op::commit}}},
      {"runs going back below the last leaf", false,
       {{op::run, 100, 2 * epb}, {op::run, 50, 40}, {op::run, 100 + 2 * epb, 3 * epb}, {op::commit}}},
      {"numbers going back inside a run", false,
       {{op::run, 1, 2 * epb}, {op::run, 3 * epb, 3 * epb + 1, 7, 3 * epb + 1}, {op::commit}}},
      {"numbers going back inside a run at a full leaf", false,
       {{op::run, 1, epb}, {op::run, 2 * epb, 2 * epb + 1, 5, 2 * epb + 1}, {op::commit}}},
      {"numbers going up and back by turns across splits", false,
       {{op::run, 1, 3 * epb}, {op::commit}, {op::run, 3 * epb + 1, 601, 301, 601}, {op::commit}}},
      {"numbers going back after a split of the last leaf", false,
       {{op::run, 1, 2 * epb + 1}, {op::run, 100 * epb, 3 * epb, -1}, {op::commit}, {op::run, 110 * epb, 40, -1},
        {op::commit}}},
      {"keys of nine bytes", true, {{op::run, 1, 30 * 38 + 3}, {op::run, 4000, 100, -1}, {op::commit}}},
      {"a batch rolled back after splits", false,
       {{op::run, 1, 3 * epb}, {op::commit}, {op::run, 3 * epb + 1, 40 * epb}, {op::rollback},
        {op::run, 3 * epb + 1, 5 * epb}, {op::commit}}},
      {"a write failing in the commit of a split", false,
       {{op::run, 1, 2 * epb}, {op::commit}, {op::run, 2 * epb + 1, 4 * epb}, {op::failcommit, 0, 2},
        {op::run, 2 * epb + 1, 4 * epb}, {op::commit}}},
      {"writes failing in turn in commits of splits", false,
       {{op::run, 1, 2 * epb}, {op::commit}, {op::run, 2 * epb + 1, 40 * epb}, {op::failcommit, 0, 1},
        {op::run, 2 * epb + 1, 40 * epb}, {op::failcommit, 0, 4}, {op::run, 2 * epb + 1, 40 * epb},
        {op::failcommit, 0, 9}, {op::run, 2 * epb + 1, 40 * epb}, {op::commit}}},
      {"another opening inserting between two runs", false,
       {{op::run, 1, 3 * epb}, {op::commit}, {op::other, 3 * epb + 1, epb + 3}, {op::commit},
        {op::run, 4 * epb + 4, 5 * epb}, {op::commit}, {op::other, 9 * epb + 4, 2}, {op::run, 9 * epb + 6, epb},
        {op::commit}}},
      {"another opening inserting inside the last leaf", false,
       {{op::run, 1, 2 * epb, 2}, {op::commit}, {op::other, 2 * epb, 30, 2}, {op::run, 4 * epb + 1, 2 * epb},
        {op::commit}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bytes> images[2];
    int16_t answers[2] = {0, 0};
    std::vector<int32_t> walks[2][2];
    std::vector<int32_t> found[2];
    std::set<int32_t> all;
    for (const step& s : c.steps) {
      if (s.what == op::run || s.what == op::other)
        for (const int32_t k : numbers(s)) all.insert(k);
    }
    for (const bool whole : {false, true}) {
      start(c.wide);
      if (HasFatalFailure()) return;
      images[whole] = play(c.steps, whole, answers[whole]);
      reopen();
      if (HasFatalFailure()) return;
      EXPECT_EQ(mIx->damaged(), 0);
      EXPECT_EQ(mIx->incomplete(), 0);
      walks[whole][0] = walk(1);
      walks[whole][1] = walk(0);
      for (const int32_t k : all) {
        if (finds(k)) found[whole].push_back(k);
      }
      close();
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(images[0].size(), images[1].size());
    for (size_t i = 0; i < std::min(images[0].size(), images[1].size()); ++i) {
      EXPECT_TRUE(images[0][i] == images[1][i]) << "the file differs after commit or rollback " << i;
    }
    EXPECT_EQ(walks[0][0], walks[1][0]);
    EXPECT_EQ(walks[0][1], walks[1][1]);
    EXPECT_EQ(found[0], found[1]);
    EXPECT_EQ(found[0], walks[0][0]) << "every key walked is found, and no other";
    EXPECT_TRUE(std::is_sorted(walks[0][0].begin(), walks[0][0].end()));
    EXPECT_TRUE(std::equal(walks[0][0].rbegin(), walks[0][0].rend(), walks[0][1].begin(), walks[0][1].end()))
        << "the walk back meets the entries of the walk on";
  }
}

// Batches of people (each record holding an entry of the sequence index,
// kept in the held entry, and of the name and code indexes, kept apart)
// and the same people inserted one by one, in steps that end batches one
// entry short of and at what a batch holds, roll one back and let another
// opening of the file insert between two: after a reopen every index
// walks alike both ways and the file's data check finds nothing.
TEST(HeldBatches, BatchesLeaveEveryIndexAsSingleInsertsDo) {
  using namespace rectest;
  constexpr auto kHeld = static_cast<int32_t>(tqslot::kHeldEntries);
  constexpr int32_t kEntries = 3;  // a person's entries: sequence, name, code
  const struct step {
    int32_t from, to;  // people from..to-1
    bool commit = true;
    bool other = false;  // by another opening of the file
  } steps[] = {
      {0, kHeld / kEntries},           // one entry short of a full batch held
      {5000, 5000 + kHeld / kEntries + 1},  // past it
      {100000, 100700, false},         // rolled back
      {2000, 2400, true, true},        // another opening's, inside the others
      {200000, 203000},
      {203000, 203010, true, true},    // another opening's, at the end
      {203010, 204000},
  };
  const fs::path dir = maketempdir("zemra-heldbatches-");
  fs::remove_all(dir);
  fs::create_directories(dir);
  tqdmanager* const saved = gman;
  std::vector<std::pair<int32_t, person>> walks[2][3][2];
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batches" : "one by one");
    const std::string path = (dir / (batched ? "b.df1" : "s.df1")).string();
    {
      dfile f;
      ASSERT_EQ(f.create(path), 0);
      ASSERT_EQ(f.open(path, 1, 0, true), 0);
      for (const step& s : steps) {
        if (s.other) {
          dfile g;
          ASSERT_EQ(g.open(path, 1), 0);
          ASSERT_EQ(g.insert(s.from, s.to), 0);
          g.close();
          ASSERT_EQ(f.manager(), 0);
          continue;
        }
        ASSERT_EQ(f.tr->start(1), 0);
        {
          slotbatch batch(batched ? f.slot : nullptr);
          for (int32_t n = s.from; n < s.to; ++n) {
            f.put(personof(n));
            ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0) << n;
          }
          ASSERT_EQ(batch.end(f.tr.get()), 0);
        }
        ASSERT_EQ(f.tr->finish(s.commit ? 1 : 0, 0, 0), 0);
      }
    }
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    f.tr->start(1);
    const int32_t ixs[3] = {1, f.indexno(kName), f.indexno(kCode)};
    for (int i = 0; i < 3; ++i) {
      for (const bool forward : {true, false}) {
        int16_t end = 0;
        walks[batched][i][forward] = f.walk(ixs[i], forward, end);
        EXPECT_EQ(end, tqindex::kNone) << ixs[i];
      }
    }
    f.tr->finish(0, 0, 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 1, 1, 0), 0) << "the data check finds damage";
  }
  gman = saved;
  fs::remove_all(dir);
  size_t people = 0;
  for (const step& s : steps) people += s.commit ? static_cast<size_t>(s.to - s.from) : 0;
  for (int i = 0; i < 3; ++i) {
    for (const int forward : {0, 1}) {
      EXPECT_EQ(walks[0][i][forward].size(), people) << i;
      EXPECT_TRUE(walks[0][i][forward] == walks[1][i][forward]) << "index " << i << (forward ? " on" : " back");
    }
  }
}

}  // namespace
