// Finds through the indexes of whole data files: every mode and its
// answers, files opened by data managers other than the process's default
// one, entries made stale behind the index's back, and an index split that
// cannot get its blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmtable.h"
#include "data/dmtablesort.h"
#include "data/recordsieve.h"
#include "data/recordtaker.h"
#include "data/slotdir.h"
#include "data/tests/store_fixture.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"

namespace {

using namespace storetest;

enum : short { kName = 1, kCode = 2, kAmount = 3 };

finfotype ftype(ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  return f;
}

// things: name (indexed when asked), code (indexed), amount (indexed when
// asked).
rdeftype* thingsdef(bool nameindex, bool amountindex = false) {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  d->setname(kName, str255("name", kCsetNative));
  finfotype name = ftype(kCharacter, 30);
  d->setfinfo(kName, name);
  d->setname(kCode, str255("code", kCsetNative));
  finfotype code = ftype(kInteger);
  d->setfinfo(kCode, code);
  d->setname(kAmount, str255("amount", kCsetNative));
  finfotype amount = ftype(kNumber);
  d->setfinfo(kAmount, amount);
  short n = 0;
  if (nameindex) d->setind(++n, kName, 0, 0, 0, 0, 0);
  d->setind(++n, kCode, 0, 0, 0, 0, 0);
  if (amountindex) d->setind(++n, kAmount, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

struct thing {
  std::string name;
  int32_t code = 0;
};

// One data file opened through a given data manager: its slot "things",
// a row buffer and a transaction of that manager.
struct dfile {
  tqdmanager* man = nullptr;
  tqclient* client = nullptr;
  std::string name;
  filevref_struct folder;
  uchar multiuser = 0;  // opened to be shared with other openings
  tqdbase* db = nullptr;
  tqslot* slot = nullptr;
  std::unique_ptr<tqtrans> tr;
  std::unique_ptr<crbtype> row;

  ~dfile() { close(); }
  void open() {
    ASSERT_EQ(man->adddbase(client, db, nm(name), folder, multiuser, 0, 0, nullptr), 0);
    tr = std::make_unique<tqtrans>(man, client, nullptr, nullptr);
    str255 n("things", kCsetNative);
    slot = db->getslot(tr.get(), n, 1, 0);
    if (slot) makerow();
  }
  void makeslot(bool nameindex, bool amountindex = false) {
    str255 n("things", kCsetNative);
    rdeftype* def = thingsdef(nameindex, amountindex);
    slot = db->newslot(tr.get(), n, def, 0, 0);
    delete def;
    ASSERT_NE(slot, nullptr);
    makerow();
  }
  void makerow() {
    short err = 0;
    row = std::make_unique<crbtype>(tr.get(), slot, err, nullptr);
    ASSERT_EQ(err, 0);
  }
  void close() {
    row.reset();
    slot = nullptr;
    if (tr && tr->started()) tr->finish(0, 0, 0);
    if (db) man->deldbase(db, 0);
    db = nullptr;
    tr.reset();
  }
  // The index on a field (-1: the sequence index).
  tqindex* index(short field) {
    for (tqindex* ix = slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == field) return ix;
    return nullptr;
  }
  int32_t indexno(short field) {
    tqindex* ix = index(field);
    return ix ? ix->number() : 0;
  }

  void put(const thing& t) {
    row->recset(0);
    fldval v;
    v.setchar(str255(t.name.c_str(), kCsetNative), 0);
    row->putfval(kName, v);
    row->setlong(kCode, t.code);
  }
  thing get() {
    thing t;
    fldval v;
    row->getfval(kName, 127, 255, v);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = 0;
    if (!v.isnull()) v.getchar(p, n, lock, cs, 0);
    if (p && n > 0) t.name.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    t.code = row->getlong(kCode);
    return t;
  }
  // Inserts a record in a transaction of its own; the answer and its
  // sequence number.
  int16_t insert(const thing& t, int32_t& seq) {
    put(t);
    tr->start(1);
    const int16_t r = slot->insert(tr.get(), row.get(), 1, 0);
    const short fin = tr->finish(r == 0 ? 1 : 0, 0, 0);
    seq = row->seqno();
    return r ? r : fin;
  }
  int16_t find(fpmode mode, short field, const std::vector<uchar>& key = {}) {
    std::vector<uchar> k = key;
    return slot->find(mode, tr.get(), row.get(), indexno(field), 1, k.empty() ? nullptr : k.data(),
                      static_cast<short>(k.size()));
  }
  // The next record as a query's scan steps to it: through the sequence
  // index within its leaf straight when it can (past the records a sieve
  // given refuses), else by the find.
  // With a taker, the records after the row's it takes on their bytes are
  // stepped over first.
  int16_t scanstep(short field, const recordsieve* sieve = nullptr, recordtaker* taker = nullptr) {
    if (field == -1) {
      crbind* ib = tqslot::keybuffer(row.get(), 1);
      if (ib && ib->index) {
        const int16_t r = ib->index->stepseq(tr.get(), row.get(), ib, 1, sieve, taker);
        if (r != tqindex::kNotStepped) return r;
      }
    }
    return find(2, field);
  }
  // Locates a record by its sequence number (in another row when given).
  bool locate(int32_t seq, crbtype* in = nullptr) {
    crbtype* const r = in ? in : row.get();
    r->recset(0);
    r->putsfval(-1, seq);
    return slot->find(4, tr.get(), r, 1, 1, nullptr, 0) == tqindex::kExact && r->seqno() == seq;
  }
  // The sequence numbers in the order of an index, forwards or backwards.
  std::vector<int32_t> walk(short field, bool forward = true) {
    std::vector<int32_t> out;
    row->recset(0);
    int16_t r = find(forward ? 0 : 1, field);
    while (r == 0 && out.size() < 20000) {
      out.push_back(row->seqno());
      r = find(forward ? 2 : 3, field);
    }
    EXPECT_EQ(r, tqindex::kNone);
    return out;
  }
};

// The search key of the code index for a code: the marker and the integer.
std::vector<uchar> codekey(int32_t code) {
  std::vector<uchar> k(5);
  k[0] = 1;
  ctoxlongC(code, k.data() + 1);
  return k;
}

// What the indexes must give, from a model of the records.
struct model {
  std::map<int32_t, thing> recs;
  std::vector<int32_t> byseq() const {
    std::vector<int32_t> v;
    for (const auto& [s, t] : recs) v.push_back(s);
    return v;
  }
  std::vector<int32_t> bycode() const {
    std::vector<std::pair<int32_t, int32_t>> v;
    for (const auto& [s, t] : recs) v.emplace_back(t.code, s);
    std::sort(v.begin(), v.end());
    std::vector<int32_t> out;
    for (const auto& p : v) out.push_back(p.second);
    return out;
  }
  std::vector<int32_t> byname() const {
    std::vector<std::pair<std::string, int32_t>> v;
    for (const auto& [s, t] : recs) v.emplace_back(t.name, s);
    std::sort(v.begin(), v.end());
    std::vector<int32_t> out;
    for (const auto& p : v) out.push_back(p.second);
    return out;
  }
};

std::vector<int32_t> reversed(std::vector<int32_t> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// Takes the records a scan hands over whose bytes keep accepts, noting the
// number and bytes of each; work, when given, runs before each answer (as
// a copy's own reads and writes would).
struct notingtaker final : recordtaker {
  std::function<bool(const uchar*, int32_t)> keep = [](const uchar*, int32_t) { return true; };
  std::function<void()> work;
  std::vector<int32_t> seqs;
  std::vector<std::string> bytes;
  bool take(const unsigned char* r, int32_t len) override {
    if (work) work();
    if (!keep(r, len)) return false;
    int32_t seq = 0;
    cfmxlongC(r + 1, seq);
    seqs.push_back(seq);
    bytes.emplace_back(reinterpret_cast<const char*>(r), static_cast<size_t>(len));
    return true;
  }
};

// Nothing here may use the process's default data manager: it is null
// while a test runs, so that a reach for it fails at once.
class FindFile : public storefx {
 protected:
  void SetUp() override {
    storefx::SetUp();
    saved = gman;
    gman = nullptr;
    short err = 0;
    second = std::make_unique<tqdmanager>(err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(second->addclient(client2), 0);
  }
  void TearDown() override {
    files.clear();
    second.reset();
    gman = saved;
    storefx::TearDown();
  }

  // A new file with the things slot, open through a manager.
  dfile& newfile(const std::string& name, tqdmanager* m, tqclient* c, bool nameindex = true,
                 bool amountindex = false) {
    EXPECT_EQ(create(name), 0);
    files.push_back(std::make_unique<dfile>());
    dfile& f = *files.back();
    f.man = m;
    f.client = c;
    f.name = name;
    f.folder = folder;
    f.open();
    f.makeslot(nameindex, amountindex);
    return f;
  }

  // Opens f again to be shared, and a second opening of its file through
  // the second manager, as two processes would: the second opening, null
  // when either has no slot.
  // The other opening of the file that changes it, through the second
  // manager; or, for changes of the file's own transaction (own), none, the
  // transaction started.
  std::unique_ptr<dfile> changer(dfile& f, bool own) {
    if (!own) return share(f);
    f.tr->start(1);
    return nullptr;
  }
  std::unique_ptr<dfile> share(dfile& f) {
    f.close();
    f.multiuser = 1;
    f.open();
    auto g = std::make_unique<dfile>();
    g->multiuser = 1;
    g->man = second.get();
    g->client = client2;
    g->name = f.name;
    g->folder = folder;
    g->open();
    if (!f.slot || !g->slot) return nullptr;
    return g;
  }

  // Checks every index order of a file against the model, both ways.
  static void check(dfile& f, const model& m, bool nameindex = true) {
    EXPECT_EQ(f.walk(-1), m.byseq());
    EXPECT_EQ(f.walk(kCode), m.bycode());
    EXPECT_EQ(f.walk(kCode, false), reversed(m.bycode()));
    if (nameindex) {
      EXPECT_EQ(f.walk(kName), m.byname());
      EXPECT_EQ(f.walk(kName, false), reversed(m.byname()));
    }
    for (const auto& [s, t] : m.recs) {
      ASSERT_TRUE(f.locate(s)) << s;
      const thing got = f.get();
      EXPECT_EQ(got.name, t.name);
      EXPECT_EQ(got.code, t.code);
    }
  }

  tqdmanager* saved = nullptr;
  std::unique_ptr<tqdmanager> second;
  tqclient* client2 = nullptr;
  std::vector<std::unique_ptr<dfile>> files;
};

TEST_F(FindFile, FilesOfTwoManagersKeepTheirIndexesApart) {
  dfile& a = newfile("a.df1", man.get(), client);
  dfile& b = newfile("b.df1", second.get(), client2);
  model ma, mb;
  std::mt19937 rng(3);
  // Enough records to split every index several times, inserted in turn.
  for (int k = 0; k < 160; ++k) {
    for (auto [f, m] : {std::pair{&a, &ma}, std::pair{&b, &mb}}) {
      thing t{"n" + std::to_string(rng() % 1000), static_cast<int32_t>(rng() % 50)};
      int32_t seq = 0;
      ASSERT_EQ(f->insert(t, seq), 0) << k;
      m->recs[seq] = t;
    }
  }
  for (tqindex* ix = a.slot->indexes(); ix; ix = ix->next()) EXPECT_NE(ix->root().segment, 0);
  ASSERT_EQ(a.find(0, kName), 0);
  EXPECT_GT(a.index(kName)->depth(), 1) << "the name index has split";
  check(a, ma);
  check(b, mb);
  // Deletions on both sides.
  for (auto [f, m] : {std::pair{&a, &ma}, std::pair{&b, &mb}}) {
    int n = 0;
    for (auto it = m->recs.begin(); it != m->recs.end() && n < 60; ++n) {
      ASSERT_TRUE(f->locate(it->first));
      f->tr->start(1);
      ASSERT_EQ(f->slot->deleet(f->tr.get(), f->row.get(), 1), 0);
      ASSERT_EQ(f->tr->finish(1, 0, 0), 0);
      it = m->recs.erase(it);
      if (it != m->recs.end()) ++it;
    }
  }
  check(a, ma);
  check(b, mb);
  // Each file again, through the other manager.
  a.close();
  b.close();
  a.man = second.get();
  a.client = client2;
  b.man = man.get();
  b.client = client;
  a.open();
  b.open();
  ASSERT_NE(a.slot, nullptr);
  ASSERT_NE(b.slot, nullptr);
  check(a, ma);
  check(b, mb);
}

TEST_F(FindFile, EveryModeAndItsAnswer) {
  dfile& f = newfile("m.df1", man.get(), client, false);
  // Nothing stored: every mode answers 22.
  for (fpmode mode = 0; mode <= 5; ++mode) EXPECT_EQ(f.find(mode, kCode, codekey(1)), tqindex::kNone) << mode;
  // Codes 10, 20, 20, 20, 30 ... 100 (three records with code 20).
  std::map<int32_t, int32_t> codeof;
  std::vector<int32_t> twenty;
  for (int32_t c : {50, 20, 100, 10, 20, 70, 30, 20, 90, 40, 60, 80}) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"x", c}, seq), 0);
    codeof[seq] = c;
    if (c == 20) twenty.push_back(seq);
  }
  auto code = [&] { return f.row->getlong(kCode); };
  EXPECT_EQ(f.find(0, kCode), 0);
  EXPECT_EQ(code(), 10);
  EXPECT_EQ(f.find(1, kCode), 0);
  EXPECT_EQ(code(), 100);
  EXPECT_EQ(f.find(2, kCode), tqindex::kNone) << "next after the last";
  EXPECT_EQ(f.find(0, kCode), 0);
  EXPECT_EQ(f.find(3, kCode), tqindex::kNone) << "previous before the first";
  // Mode 4: the first record of a key (21), or the next greater (0), or 22.
  EXPECT_EQ(f.find(4, kCode, codekey(20)), tqindex::kExact);
  EXPECT_EQ(f.row->seqno(), twenty.front());
  EXPECT_EQ(f.find(4, kCode, codekey(21)), 0);
  EXPECT_EQ(code(), 30);
  EXPECT_EQ(f.find(4, kCode, codekey(101)), tqindex::kNone);
  // Mode 5: the last record of a key, or as mode 4.
  EXPECT_EQ(f.find(5, kCode, codekey(20)), tqindex::kExact);
  EXPECT_EQ(f.row->seqno(), twenty.back());
  EXPECT_EQ(f.find(5, kCode, codekey(55)), 0);
  EXPECT_EQ(code(), 60);
  // Next and previous step from the record in the buffer, through the
  // records of equal codes in sequence order.
  ASSERT_EQ(f.find(4, kCode, codekey(20)), tqindex::kExact);
  ASSERT_EQ(f.find(2, kCode), 0);
  EXPECT_EQ(f.row->seqno(), twenty[1]);
  ASSERT_EQ(f.find(2, kCode), 0);
  EXPECT_EQ(f.row->seqno(), twenty[2]);
  ASSERT_EQ(f.find(2, kCode), 0);
  EXPECT_EQ(code(), 30);
  ASSERT_EQ(f.find(3, kCode), 0);
  EXPECT_EQ(f.row->seqno(), twenty[2]);
  // Next from a buffer whose values were set by hand (no path to step
  // from): the first record after them.
  f.row->recset(0);
  f.row->setlong(kCode, 45);
  EXPECT_EQ(f.find(2, kCode), 0);
  EXPECT_EQ(code(), 50);
  // Previous from above every key (the values set by hand, or a deleted
  // last record's): the last record, as next from below every key gives
  // the first.
  f.row->recset(0);
  f.row->setlong(kCode, 1000);
  EXPECT_EQ(f.find(3, kCode), 0) << "previous from above every key";
  EXPECT_EQ(code(), 100);
  // A mode above 5 answers 22.
  EXPECT_EQ(f.find(6, kCode, codekey(20)), tqindex::kNone);
  // Index only: the position and the sequence number, no values.
  tqindex* ix = f.index(kCode);
  crbind* ib = nullptr;
  for (crbind* k = f.row->indexes(); k; k = k->next)
    if (k->index == ix) ib = k;
  ASSERT_NE(ib, nullptr);
  f.row->recset(0);
  const std::vector<uchar> k20 = codekey(20);
  EXPECT_EQ(ix->findrec(4, f.tr.get(), f.row.get(), ib, 1, k20.data(), 5, 1), tqindex::kExact);
  EXPECT_FALSE(f.row->datavalid());
  EXPECT_NE(f.row->currpos().segment, 0);
  EXPECT_EQ(f.row->getsfval(-1), twenty.front()) << "(reading it loads the values)";
  // A value straight from the key at the end of the path.
  fldval v;
  filptr at = f.row->currpos();
  ASSERT_TRUE(ix->getfastfval(f.tr.get(), at, kCode, v));
  EXPECT_EQ(v.getlong(), 20);
}

// A next or previous steps from the record the buffer was read from, even
// when the buffer's key field has been changed since; where the step finds
// no record, the index's key buffer holds the key of the buffer's values
// as they are (what a later change of the record compares with).
TEST_F(FindFile, AStepFromTheRecordReadIgnoresTheBuffersChangedKey) {
  dfile& f = newfile("k.df1", man.get(), client, false);
  for (int32_t c : {10, 20, 30, 40}) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"x", c}, seq), 0);
  }
  tqindex* ix = f.index(kCode);
  crbind* ib = f.row->getindex(ix);
  ASSERT_NE(ib, nullptr);
  auto code = [&] { return f.row->getlong(kCode); };
  const struct {
    fpmode start;     // 0 first, 1 last
    fpmode step;      // 2 next, 3 previous
    int32_t changed;  // the code put into the buffer before each step
    std::vector<int32_t> seen;
  } cases[] = {
      {0, 2, 35, {10, 20, 30, 40}},
      {0, 2, 5, {10, 20, 30, 40}},
      {1, 3, 15, {40, 30, 20, 10}},
      {1, 3, 45, {40, 30, 20, 10}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> seen;
    f.row->recset(0);
    int16_t r = f.find(c.start, kCode);
    while (r == 0 && seen.size() < 10) {
      seen.push_back(code());
      f.row->setlong(kCode, c.changed);
      r = f.find(c.step, kCode);
    }
    EXPECT_EQ(r, tqindex::kNone) << c.changed;
    EXPECT_EQ(seen, c.seen) << c.changed;
    const std::vector<uchar> want = codekey(c.changed);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), ib->key)) << c.changed;
  }
}
// A row emptied holds in each key buffer the key its empty values give,
// built again when anything it is made of has changed since the row was
// last emptied: a key field's default mode or an item of the index. Between the two clears the row is filled and read, which the
// key of the emptied row must not keep either.
TEST_F(FindFile, AnEmptiedRowHoldsTheKeysOfItsEmptyValues) {
  dfile& f = newfile("e.df1", man.get(), client, true, true);
  int32_t seq = 0;
  ASSERT_EQ(f.insert(thing{"alpha", 12}, seq), 0);
  crbtype& row = *f.row;
  std::vector<tqindex*> indexes;
  for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) indexes.push_back(ix);
  ASSERT_EQ(indexes.size(), 4u);
  // Every key buffer of the row, and the keys the emptied row's values give
  // when built from them now.
  auto held = [&] {
    std::vector<std::vector<uchar>> out;
    for (tqindex* ix : indexes) {
      const crbind* ib = row.getindex(ix);
      out.emplace_back(ib->key, ib->key + ix->keylen());
    }
    return out;
  };
  auto built = [&] {
    std::vector<std::vector<uchar>> out;
    for (tqindex* ix : indexes) {
      std::vector<uchar> k(static_cast<size_t>(ix->keylen()), 0xA5);
      ix->key().loadbuf(&row, k.data(), 0, 0);
      out.push_back(k);
    }
    return out;
  };
  auto emptyisnull = [&](short i) {
    crbfld fd;
    row.getCrbFld(i, fd);
    fd.flags |= crbfld::kEmptyIsNull;
    row.setCrbFld(i, fd);
  };
  crbfld name0, code0, amount0;
  row.getCrbFld(kName, name0);
  row.getCrbFld(kCode, code0);
  row.getCrbFld(kAmount, amount0);
  cdeftype& bycode = f.index(kCode)->key();
  const cdefitem codeitem = bycode.items[0];
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
    bool differs;  // the empty keys differ from those before the change
  } cases[] = {
      {"values put", [&] { f.put(thing{"beta", 7}); row.setnum(kAmount, 2.5); }, [] {}, false},
      {"record read", [&] { ASSERT_TRUE(f.locate(seq)); }, [] {}, false},
      {"name empty is null", [&] { emptyisnull(kName); }, [&] { row.setCrbFld(kName, name0); },
       true},
      {"code empty is null", [&] { emptyisnull(kCode); }, [&] { row.setCrbFld(kCode, code0); },
       true},
      {"amount empty is null", [&] { emptyisnull(kAmount); },
       [&] { row.setCrbFld(kAmount, amount0); }, true},
      {"code item without its marker", [&] { bycode.items[0].last = 1; }, [&] { bycode.items[0] = codeitem; }, true},
  };
  for (const auto& c : cases) {
    row.recset(0);
    const auto before = held();
    ASSERT_EQ(before, built()) << c.what;
    c.change();
    row.recset(0);
    EXPECT_EQ(held(), built()) << c.what;
    EXPECT_EQ(held() != before, c.differs) << c.what;
    c.undo();
    row.recset(0);
    EXPECT_EQ(held(), before) << c.what;
  }
}

// An entry whose record no longer has the entry's key is never delivered
// through it. One that an interrupted change left beside the record's own
// entry (the same record, its sequence number in the key) is passed over;
// one whose record has no entry under its own key is damage: the find
// reports it and the index is marked damaged.
TEST_F(FindFile, AStaleEntryIsNotDelivered) {
  dfile& f = newfile("s.df1", man.get(), client, false);
  int32_t sa = 0, sb = 0, sc = 0;
  ASSERT_EQ(f.insert(thing{"a", 10}, sa), 0);
  ASSERT_EQ(f.insert(thing{"b", 20}, sb), 0);
  ASSERT_EQ(f.insert(thing{"c", 30}, sc), 0);
  // b's code becomes 25 with index upkeep, and the old entry (20, b) is put
  // back, as an update that stopped before removing it leaves it.
  tqindex* ix = f.index(kCode);
  ASSERT_TRUE(f.locate(sb));
  const filptr atb = f.row->currpos();
  f.row->setlong(kCode, 25);
  f.tr->start(1);
  ASSERT_EQ(f.slot->update(f.tr.get(), f.row.get(), 1), 0);
  std::vector<uchar> old = codekey(20);
  old.resize(9);
  ctoxlongC(sb, old.data() + 5);
  ASSERT_EQ(ix->insertind(f.tr.get(), old.data(), atb), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  // A search for 20 reaches the left entry and delivers b under its key.
  EXPECT_EQ(f.find(4, kCode, codekey(20)), 0);
  EXPECT_EQ(f.row->seqno(), sb);
  EXPECT_EQ(f.row->getlong(kCode), 25);
  // Walks pass over it both ways.
  EXPECT_EQ(f.walk(kCode), (std::vector<int32_t>{sa, sb, sc}));
  EXPECT_EQ(f.walk(kCode, false), (std::vector<int32_t>{sc, sb, sa}));
  EXPECT_FALSE(ix->damaged());
  // c's code changed without index upkeep: its only entry (30, c) is wrong.
  ASSERT_TRUE(f.locate(sc));
  f.row->setlong(kCode, 5);
  f.tr->start(1);
  ASSERT_EQ(f.slot->simpleupdate(f.tr.get(), f.row.get(), 0), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  EXPECT_EQ(f.find(4, kCode, codekey(30)), tqindex::kErrBroken);
  EXPECT_TRUE(ix->damaged());
  f.tr->clearerr();
  f.row->recset(0);
  int16_t r = f.find(0, kCode);
  for (int steps = 0; r == 0 && steps < 10; ++steps) r = f.find(2, kCode);
  EXPECT_EQ(r, tqindex::kErrBroken) << "a walk ends with the damage, not at an end";
  f.tr->clearerr();
  EXPECT_EQ(f.walk(-1), (std::vector<int32_t>{sa, sb, sc})) << "the records themselves are all there";
}

// The sequence index's key is the record's own number: an entry whose
// record holds another number is damage in a walk and in a find, wherever
// the wrong number sorts, and a sound entry delivers its record.
TEST_F(FindFile, ASequenceEntryIsCheckedAgainstItsRecordsNumber) {
  // The entry's number, given the numbers of the records kept (a, b, c)
  // and of the one deleted between b and c (gone).
  const struct {
    const char* what;
    int32_t (*number)(int32_t a, int32_t gone, int32_t c);
  } cases[] = {
      {"before every record", [](int32_t a, int32_t, int32_t) { return a - 1; }},
      {"between two", [](int32_t, int32_t gone, int32_t) { return gone; }},
      {"after every record", [](int32_t, int32_t, int32_t c) { return c + 1; }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dfile& f = newfile("q" + std::to_string(n++) + ".df1", man.get(), client, false);
    int32_t sa = 0, sb = 0, gone = 0, sc = 0;
    ASSERT_EQ(f.insert(thing{"a", 10}, sa), 0);
    ASSERT_EQ(f.insert(thing{"b", 20}, sb), 0);
    ASSERT_EQ(f.insert(thing{"x", 25}, gone), 0);
    ASSERT_EQ(f.insert(thing{"c", 30}, sc), 0);
    ASSERT_TRUE(f.locate(gone));
    f.tr->start(1);
    ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    const int32_t number = c.number(sa, gone, sc);
    ASSERT_TRUE(number != sa && number != sb && number != sc);
    EXPECT_EQ(f.walk(-1), (std::vector<int32_t>{sa, sb, sc}));
    // An entry with that number leads to b.
    ASSERT_TRUE(f.locate(sb));
    const filptr atb = f.row->currpos();
    tqindex* ix = f.index(-1);
    ASSERT_NE(ix, nullptr);
    uchar key[tqindex::kSeqKeyLen];
    ctoxlongC(number, key);
    f.tr->start(1);
    ASSERT_EQ(ix->insertind(f.tr.get(), key, atb), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    EXPECT_TRUE(f.locate(sa)) << "a sound entry delivers its record";
    EXPECT_FALSE(ix->damaged());
    // Stepped by the find, and as a query's scan steps (within the leaf),
    // also past every record a sieve refuses.
    // A taker is handed only records of their entries' numbers.
    const recordsieve all{f.row.get(), kCode, [](int32_t) { return true; }};
    enum stepper { kFind, kScan, kSieved, kTaken };
    for (const stepper by : {kFind, kScan, kSieved, kTaken}) {
      SCOPED_TRACE(by == kFind     ? "the find"
                   : by == kScan   ? "the scan's step"
                   : by == kSieved ? "the sieved step"
                                   : "taken");
      notingtaker taker;
      f.row->recset(0);
      int16_t r = f.find(0, -1);
      for (int steps = 0; r == 0 && steps < 10; ++steps)
        r = by == kFind ? f.find(2, -1)
                        : f.scanstep(-1, by == kSieved ? &all : nullptr, by == kTaken ? &taker : nullptr);
      EXPECT_EQ(r, tqindex::kErrBroken) << "a walk ends with the damage, not at an end";
      EXPECT_TRUE(ix->damaged());
      for (const int32_t seq : taker.seqs) EXPECT_TRUE(seq == sa || seq == sb || seq == sc) << seq;
      f.tr->clearerr();
    }
  }
}

// A record that cannot be read in a scan of the sequence index, stepped to
// within the leaf in hand, is the read's failure: the walk stops with it,
// the index is not taken for damaged, and the walk goes on once the disk
// reads again.
TEST_F(FindFile, ARecordThatCannotBeReadStopsTheScanWithTheReadsFailure) {
  dfile& f = newfile("rf.df1", man.get(), client, false);
  std::vector<int32_t> all;
  for (int32_t k = 1; k <= 20; ++k) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"r", 10 * k}, seq), 0);
    all.push_back(seq);
  }
  tqindex* ix = f.index(-1);
  ASSERT_NE(ix, nullptr);
  // So it is where the step would pass over every record a sieve refuses,
  // or hand every record to a taker.
  const recordsieve refuseall{f.row.get(), kCode, [](int32_t) { return true; }};
  notingtaker taker;
  const struct {
    const char* what;
    const recordsieve* sieve;
    recordtaker* taker;
  } steps[] = {{"sieved", &refuseall, nullptr}, {"not sieved", nullptr, nullptr}, {"taken", nullptr, &taker}};
  for (const auto& by : steps) {
    SCOPED_TRACE(by.what);
    f.row->recset(0);
    ASSERT_EQ(f.find(0, -1), 0);
    ASSERT_EQ(f.scanstep(-1), 0);
    // Nothing of the file cached: the leaf is read first, then the record.
    man->freeblk(*f.db->segfile(1));
    qfilefault fault;
    fault.readfailat = 2;
    fault.readsticky = 1;
    qfile::setfault(fault);
    const int16_t r = f.scanstep(-1, by.sieve, by.taker);
    qfile::clearfault();
    EXPECT_EQ(r, kErrReadFailed);
    EXPECT_FALSE(ix->damaged());
    EXPECT_TRUE(taker.seqs.empty());
    f.tr->clearerr();
  }
  f.row->recset(0);
  ASSERT_EQ(f.find(0, -1), 0);
  std::vector<int32_t> seen{f.row->seqno()};
  ASSERT_EQ(f.scanstep(-1), 0);
  seen.push_back(f.row->seqno());
  ASSERT_TRUE(f.locate(seen.back()));
  int16_t s = f.scanstep(-1);
  for (; s == 0 && seen.size() < all.size() + 1; s = f.scanstep(-1)) seen.push_back(f.row->seqno());
  EXPECT_EQ(s, tqindex::kNone);
  EXPECT_EQ(seen, all);
}

// A read that fails while a scan of the sequence index steps from a leaf's
// last entry into the next leaf (the leaf, the blocks climbed, a record
// looked at by the sieve or read): the step answers the read's failure or,
// where a second try reads, the next record the sieve keeps; never another
// record, an early end or damage. The walk then goes on from there.
TEST_F(FindFile, AReadThatFailsAtALeafsEdgeIsTheStepsFailure) {
  dfile& f = newfile("re.df1", man.get(), client, false);
  tqindex* const ix = f.index(-1);
  ASSERT_NE(ix, nullptr);
  std::map<int32_t, int32_t> codeof;  // sequence number -> code
  for (int32_t k = 1; k <= 3 * ix->epb(); ++k) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"e", k}, seq), 0);
    codeof[seq] = k;
  }
  std::vector<int32_t> all;
  int32_t edge = 0;  // the first leaf's last record
  f.row->recset(0);
  for (int16_t r = f.find(0, -1); r == 0; r = f.scanstep(-1)) all.push_back(f.row->seqno());
  ASSERT_EQ(all.size(), codeof.size());
  {
    f.row->recset(0);
    int16_t r = f.find(0, -1);
    const filptr first = ix->pathat(ix->depth());
    for (; r == 0 && ix->pathat(ix->depth()).block == first.block; r = f.scanstep(-1)) edge = f.row->seqno();
    ASSERT_EQ(r, 0);
  }
  ASSERT_NE(edge, all.back());
  constexpr int32_t kKeepEvery = 7;
  const recordsieve sieve{f.row.get(), kCode, [](int32_t x) { return x % kKeepEvery != 0; }};
  const recordsieve refuseall{f.row.get(), kCode, [](int32_t) { return true; }};
  for (const recordsieve* with : {static_cast<const recordsieve*>(nullptr), &sieve, &refuseall})
  for (const uchar sticky : {uchar{0}, uchar{1}})
  for (int32_t failat = 1; failat <= 6; ++failat) {
    SCOPED_TRACE(std::string(with == nullptr ? "plain" : with == &sieve ? "sieved" : "all refused") +
                 (sticky ? " sticky " : " once ") + std::to_string(failat));
    // What the walk from the edge delivers: the records after it the
    // sieve keeps.
    std::vector<int32_t> want;
    for (const int32_t s : all)
      if (s > edge && (!with || !with->refuses(codeof.at(s)))) want.push_back(s);
    ASSERT_TRUE(f.locate(edge));
    man->freeblk(*f.db->segfile(1));
    qfilefault fault;
    fault.readfailat = failat;
    fault.readsticky = sticky;
    qfile::setfault(fault);
    int16_t r = f.scanstep(-1, with);
    qfile::clearfault();
    EXPECT_FALSE(ix->damaged());
    std::vector<int32_t> seen;
    if (r == kErrReadFailed) {
      f.tr->clearerr();
      ASSERT_TRUE(f.locate(edge));
      r = f.scanstep(-1, with);
    }
    for (; r == 0 && seen.size() <= all.size(); r = f.scanstep(-1, with))
      if (!with || !with->refuses(codeof.at(f.row->seqno()))) seen.push_back(f.row->seqno());
    EXPECT_EQ(r, tqindex::kNone);
    EXPECT_EQ(seen, want);
    f.tr->clearerr();
  }
}

// A scan of the sequence index with a taker hands it, on their bytes as a
// read gives them, the records after the row's that lie whole in the
// record block in hand, in order, and makes current every record it does
// not take: each record once, whether the taker takes all, some or none,
// and whatever the taker's own work takes from the pool. The file holds
// records of several fragments, blocks thinned by deletes and three
// leaves.
TEST_F(FindFile, AScanWithATakerHandsItOrMakesCurrentEveryRecordOnce) {
  dfile& f = newfile("tk.df1", man.get(), client, false);
  tqindex* const ix = f.index(-1);
  ASSERT_NE(ix, nullptr);
  constexpr int32_t kLongEvery = 13;
  constexpr int32_t kGoneEvery = 5;
  constexpr size_t kLongName = 700;
  std::map<int32_t, int32_t> codeof;  // sequence number -> code
  for (int32_t k = 1; k <= 3 * ix->epb(); ++k) {
    int32_t seq = 0;
    const std::string name = k % kLongEvery == 0 ? std::string(kLongName, 'l') : "r" + std::to_string(k);
    ASSERT_EQ(f.insert(thing{name, k}, seq), 0);
    codeof[seq] = k;
  }
  f.tr->start(1);
  for (auto it = codeof.begin(); it != codeof.end();) {
    if (it->second % kGoneEvery != 0) {
      ++it;
      continue;
    }
    ASSERT_TRUE(f.locate(it->first));
    ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
    it = codeof.erase(it);
  }
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  // Each record's bytes as a read gives them.
  std::map<int32_t, std::string> stored;
  for (const auto& [seq, code] : codeof) {
    ASSERT_TRUE(f.locate(seq));
    hptr at;
    int32_t len = 0;
    f.row->getrec(at, len);
    stored[seq].assign(reinterpret_cast<const char*>(at.address()), static_cast<size_t>(len));
  }
  ASSERT_EQ(create("churn.df1"), 0);
  tqdbase* const churn = open("churn.df1");
  tqtrans other(man.get(), client, nullptr, nullptr);
  const auto codein = [&](const uchar* r, int32_t len) {
    int32_t x = 0;
    return f.row->itemnumberin(r, len, kCode, x) ? x : -1;
  };
  const struct {
    const char* what;
    std::function<bool(int32_t code)> keep;
    bool churns;  // the taker's work reads every entry of the pool anew
  } cases[] = {
      {"all taken", [](int32_t) { return true; }, false},
      {"every third taken", [](int32_t code) { return code % 3 == 0; }, false},
      {"none taken", [](int32_t) { return false; }, false},
      {"all taken, the pool taken over", [](int32_t) { return true; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notingtaker taker;
    taker.keep = [&](const uchar* r, int32_t len) { return c.keep(codein(r, len)); };
    // Blocks 1 to 2n of the other file in turn, n at a time: each turn
    // reads n the pool no longer holds.
    int32_t block = 0;
    if (c.churns)
      taker.work = [&] {
        for (short i = 0; i < man->blockcount(); ++i) {
          void* d = nullptr;
          block = block % (2 * man->blockcount()) + 1;
          ASSERT_TRUE(man->readzeros(&other, churn, 1, block, d)) << block << " " << other.geterr();
        }
      };
    std::vector<int32_t> seen, current;
    f.row->recset(0);
    int16_t r = f.find(0, -1);
    size_t taken = 0;
    for (; r == 0 && seen.size() <= codeof.size(); r = f.scanstep(-1, nullptr, &taker)) {
      // The records taken since the last step, then the row's.
      for (; taken < taker.seqs.size(); ++taken) {
        seen.push_back(taker.seqs[taken]);
        EXPECT_EQ(taker.bytes[taken], stored[taker.seqs[taken]]);
      }
      seen.push_back(f.row->seqno());
      current.push_back(f.row->seqno());
    }
    for (; taken < taker.seqs.size(); ++taken) seen.push_back(taker.seqs[taken]);
    EXPECT_EQ(r, tqindex::kNone);
    EXPECT_FALSE(ix->damaged());
    std::vector<int32_t> all;
    for (const auto& [seq, code] : codeof) all.push_back(seq);
    EXPECT_EQ(seen, all);
    EXPECT_EQ(taker.taken, static_cast<int64_t>(taker.seqs.size()));
    // None of a record of several fragments taken, nor a record the taker
    // refused; the first record is the find's.
    for (const int32_t seq : taker.seqs) {
      EXPECT_LT(stored[seq].size(), kLongName) << seq;
      EXPECT_TRUE(c.keep(codeof[seq])) << seq;
    }
    // A taker of every record leaves to the rows about one record a block.
    if (c.keep(1)) {
      EXPECT_LT(current.size(), codeof.size() / 2);
    }
  }
  man->deldbase(churn, 0);
}

// A scan of the sequence index in a full pool hands each record block and
// each leaf it leaves to the pool: the block becomes the first the pool
// takes (the record block after the leaf when a step leaves both). Every
// block of the file stays cached, so that no read takes an entry between.
TEST_F(FindFile, AScanHandsTheBlocksItLeavesToThePoolToTakeFirst) {
  dfile& f = newfile("ps.df1", man.get(), client, false);
  tqindex* const ix = f.index(-1);
  ASSERT_NE(ix, nullptr);
  for (int32_t k = 1; k <= 3 * ix->epb(); ++k) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"passed by", k}, seq), 0);
  }
  // The pool's unused entries filled with clean blocks of another file.
  ASSERT_EQ(create("filler.df1"), 0);
  tqdbase* const filler = open("filler.df1");
  tqtrans tr(man.get(), client, nullptr, nullptr);
  for (int32_t b = 1; man->takencount() < man->blockcount() || !man->leastrecent()->inuse; ++b) {
    void* d = nullptr;
    ASSERT_TRUE(man->readzeros(&tr, filler, 1, b, d));
  }
  const auto first = [&](const filptr& block) {
    const blktype* e = man->leastrecent();
    return e->file == f.db->segfile(block.segment) && e->blockno == block.block;
  };
  const auto second = [&](const filptr& block) {
    const blktype* e = man->leastrecent()->uprev;
    return e->file == f.db->segfile(block.segment) && e->blockno == block.block;
  };
  f.row->recset(0);
  ASSERT_EQ(f.find(0, -1), 0);
  filptr was = f.row->currpos();
  filptr leaf = ix->pathat(ix->depth());
  int32_t blocks = 0, leaves = 0, steps = 0;
  int16_t r = f.scanstep(-1);
  for (; r == 0; r = f.scanstep(-1), ++steps) {
    const filptr at = f.row->currpos();
    const filptr now = ix->pathat(ix->depth());
    const bool newblock = at.segment != was.segment || at.block != was.block;
    const bool newleaf = now.segment != leaf.segment || now.block != leaf.block;
    if (newblock) {
      EXPECT_TRUE(first(was)) << steps;
      ++blocks;
    }
    if (newleaf) {
      EXPECT_TRUE(newblock ? second(leaf) : first(leaf)) << steps;
      ++leaves;
    }
    was = at;
    leaf = now;
  }
  EXPECT_EQ(r, tqindex::kNone);
  EXPECT_EQ(steps + 1, 3 * ix->epb());
  EXPECT_GE(leaves, 2);
  EXPECT_GT(blocks, leaves);
  man->deldbase(filler, 0);
}

// A scan of the sequence index three levels deep, its leaves thinned
// unevenly by deletes (some emptied), walked by the scan's step with and
// without a sieve: it keeps what the walk by the find keeps, in order.
TEST_F(FindFile, ADeepScanWithASieveKeepsWhatTheFindsWalkKeeps) {
  dfile& f = newfile("dp.df1", man.get(), client, false);
  tqindex* const ix = f.index(-1);
  ASSERT_NE(ix, nullptr);
  const int32_t records = ix->epb() * ix->epb() + ix->epb();
  std::map<int32_t, int32_t> codeof;
  for (int32_t k = 1; k <= records; ++k) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"d", k}, seq), 0);
    codeof[seq] = k;
  }
  ASSERT_GE(ix->depth(), 3);
  std::mt19937 rng(7);
  f.tr->start(1);
  for (auto it = codeof.begin(); it != codeof.end();) {
    const int32_t block = it->first / ix->epb();
    const bool gone = block % 5 == 2 || (block % 3 == 0 && rng() % 4 != 0);
    if (gone) {
      ASSERT_TRUE(f.locate(it->first));
      ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
      it = codeof.erase(it);
    } else {
      ++it;
    }
  }
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  constexpr int32_t kKeepEvery = 97;
  const recordsieve sieve{f.row.get(), kCode, [](int32_t x) { return x % kKeepEvery != 0; }};
  for (const recordsieve* with : {static_cast<const recordsieve*>(nullptr), &sieve}) {
    SCOPED_TRACE(with ? "sieved" : "plain");
    std::vector<int32_t> want, bystep, byfind;
    for (const auto& [s, c] : codeof)
      if (!with || !with->refuses(c)) want.push_back(s);
    for (const bool step : {true, false}) {
      std::vector<int32_t>& out = step ? bystep : byfind;
      f.row->recset(0);
      int16_t r = f.find(0, -1);
      for (; r == 0 && out.size() <= codeof.size(); r = step ? f.scanstep(-1, with) : f.find(2, -1))
        if (!with || !with->refuses(codeof.at(f.row->seqno()))) out.push_back(f.row->seqno());
      EXPECT_EQ(r, tqindex::kNone);
    }
    EXPECT_EQ(byfind, want);
    EXPECT_EQ(bystep, byfind);
  }
}

// A scan of the sequence index with a sieve reads into the row only the
// records the sieve does not refuse, and the leaf's last entry whatever it
// holds: a code that is NULL is no number the sieve could refuse, and a
// transaction that locks each record it reads reads every one, locked.
// What the scan's own test keeps of what it reads is what the scan without
// the sieve keeps, in the same order. The same holds of a sieve that
// refuses by a function and of one by the range of values it keeps.
TEST_F(FindFile, AScanWithASieveReadsOnlyTheRecordsItDoesNotRefuse) {
  dfile& f = newfile("sv.df1", man.get(), client, false);
  constexpr int32_t kRecords = 500;
  constexpr int32_t kNullEvery = 37;
  std::vector<int32_t> nulls;               // the records whose code is NULL
  std::vector<std::pair<int32_t, int32_t>> coded;  // sequence number, code
  for (int32_t k = 1; k <= kRecords; ++k) {
    f.put(thing{"s" + std::to_string(k), k});
    if (k % kNullEvery == 0) {
      fldval null;
      null.setnull(kInteger, 0);
      f.row->putfval(kCode, null);
    }
    f.tr->start(1);
    ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    if (k % kNullEvery == 0) nulls.push_back(f.row->seqno());
    else coded.emplace_back(f.row->seqno(), k);
  }
  const auto ranged = [&](int64_t lo, int64_t hi, bool outside) {
    return recordsieve{f.row.get(), kCode, keptints{lo, hi, outside}};
  };
  // Each keeps the first record, which the find reads, not the sieve.
  const struct {
    const char* what;
    recordsieve sieve;
  } cases[] = {
      {"by a function", recordsieve{f.row.get(), kCode, [](int32_t x) { return x % 4 != 1; }}},
      {"a range kept", ranged(1, 150, false)},
      {"a range refused", ranged(2, 399, true)},
      {"the first and last kept", ranged(2, kRecords - 1, true)},
      {"all kept", ranged(INT32_MIN, INT32_MAX, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const recordsieve& sieve = c.sieve;
    std::vector<int32_t> want = nulls;  // the records the scan's test keeps
    for (const auto& [s, k] : coded)
      if (!sieve.refused(k)) want.push_back(s);
    std::sort(want.begin(), want.end());
      // The scan's own test of the row: the sieve's, on the value read.
    auto kept = [&] {
      fldval v;
      f.row->getfval(kCode, 127, 255, v);
      return v.isnull() || !sieve.refused(f.row->getlong(kCode));
    };
    struct scanned {
      std::vector<int32_t> read, kept;
    };
    auto scan = [&](const recordsieve* with) {
      scanned out;
      f.row->recset(0);
      int16_t r = f.find(0, -1);
      for (; r == 0 && out.read.size() <= static_cast<size_t>(kRecords); r = f.scanstep(-1, with)) {
        out.read.push_back(f.row->seqno());
        if (kept()) out.kept.push_back(f.row->seqno());
      }
      EXPECT_EQ(r, tqindex::kNone);
      return out;
    };
    // A row whose records a prepared transaction locks as it reads them.
    f.row->setrowkind(kDmdReadWrite);
    const scanned plain = scan(nullptr);
    ASSERT_EQ(plain.read.size(), static_cast<size_t>(kRecords));
    EXPECT_EQ(plain.kept, want);
    for (const bool locking : {false, true}) {
      SCOPED_TRACE(locking ? "locking" : "not locking");
      f.tr->setprepared(locking ? 1 : 0);
      const scanned sieved = scan(&sieve);
      f.tr->setprepared(0);
      f.row->recunlock(f.tr.get(), 0);
      EXPECT_EQ(sieved.kept, plain.kept);
      if (locking) {
        EXPECT_EQ(sieved.read, plain.read);
      } else {
        // No record refused is read: the pass goes on from leaf to leaf.
        EXPECT_EQ(sieved.read, sieved.kept);
      }
    }
  }
}

// A scan through the sequence index standing at a leaf's last entry steps
// on to the next leaf as the file holds it then, after a change made there
// through another row: the next leaf emptied (its parent's entry goes), its
// first record deleted, the leaves behind emptied, the walk's own record
// deleted (through another row, or through the walk's own as a delete as
// it goes), the cache dropped, or (at the last leaf) records put in past
// it so that it splits. With a sieve that passes over every record between
// the leaves' edges, and without: where no other row moved the index's
// path, the sieved scan reads no record the sieve refuses.
TEST_F(FindFile, AScanAtALeafsEdgeStepsToTheNextLeafAsTheFileHoldsIt) {
  enum event { kUnchanged, kNextEmptied, kNextFirstGone, kBehindEmptied, kOwnGone, kWalkDeletes, kDropped, kAppended };
  constexpr int kLastLeaf = -1;
  const std::tuple<int, event> cases[] = {
      {0, kUnchanged},         {0, kNextEmptied}, {1, kNextEmptied}, {0, kNextFirstGone},
      {1, kBehindEmptied},     {0, kOwnGone},     {1, kWalkDeletes}, {1, kDropped},
      {kLastLeaf, kUnchanged}, {kLastLeaf, kAppended}, {kLastLeaf, kOwnGone}, {kLastLeaf, kWalkDeletes},
  };
  int files = 0;
  for (const bool sieved : {false, true})
  for (const auto& [edge, ev] : cases) {
    SCOPED_TRACE(std::to_string(edge) + " " + std::to_string(static_cast<int>(ev)) + (sieved ? " sieved" : ""));
    dfile& f = newfile("le" + std::to_string(files++) + ".df1", man.get(), client, false);
    tqindex* const ix = f.index(-1);
    ASSERT_NE(ix, nullptr);
    const int32_t records = 4 * ix->epb();
    std::map<int32_t, int32_t> codeof;  // sequence number -> code
    for (int32_t k = 1; k <= records; ++k) {
      int32_t seq = 0;
      ASSERT_EQ(f.insert(thing{"l", 10 * k}, seq), 0);
      codeof[seq] = 10 * k;
    }
    // The records of each leaf, as a plain walk meets them.
    std::vector<std::vector<int32_t>> leaves;
    filptr leaf{};
    f.row->recset(0);
    for (int16_t r = f.find(0, -1); r == 0; r = f.scanstep(-1)) {
      const filptr at = ix->pathat(ix->depth());
      if (leaves.empty() || at.segment != leaf.segment || at.block != leaf.block) leaves.emplace_back();
      leaf = at;
      leaves.back().push_back(f.row->seqno());
    }
    ASSERT_GE(leaves.size(), 3u);
    const size_t here = edge == kLastLeaf ? leaves.size() - 1 : static_cast<size_t>(edge);
    const int32_t at = leaves[here].back();
    // The sieve keeps the first record (the find's), the leaves' last
    // records and every fifth.
    std::set<int32_t> keep{codeof.begin()->second};
    for (const auto& l : leaves) keep.insert(codeof.at(l.back()));
    for (const auto& [s, c] : codeof)
      if (s % 5 == 0) keep.insert(c);
    const recordsieve sieve{f.row.get(), kCode, [&keep](int32_t x) { return keep.count(x) == 0; }};
    short err = 0;
    crbtype other(f.tr.get(), f.slot, err, nullptr);
    ASSERT_EQ(err, 0);
    auto drop = [&](int32_t seq) {
      ASSERT_TRUE(f.locate(seq, &other));
      ASSERT_EQ(f.slot->deleet(f.tr.get(), &other, 1), 0);
      codeof.erase(seq);
    };
    auto change = [&] {
      f.tr->start(1);
      switch (ev) {
        case kUnchanged:
          break;
        case kNextEmptied:
          for (const int32_t s : leaves[here + 1]) drop(s);
          break;
        case kNextFirstGone:
          drop(leaves[here + 1].front());
          break;
        case kBehindEmptied:
          for (size_t l = 0; l <= here; ++l)
            for (const int32_t s : leaves[l])
              if (s != at) drop(s);
          break;
        case kOwnGone:
          drop(at);
          break;
        case kWalkDeletes:
          ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
          codeof.erase(at);
          break;
        case kDropped:
          break;
        case kAppended:
          for (int32_t k = 1; k <= ix->epb() + 3; ++k) {
            other.recset(0);
            other.setlong(kCode, 10 * (records + k));
            ASSERT_EQ(f.slot->insert(f.tr.get(), &other, 1, 0), 0);
            codeof[other.seqno()] = 10 * (records + k);
          }
          break;
      }
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
      if (ev == kDropped) f.man->freeblk(*f.db->segfile(1));
    };
    const std::map<int32_t, int32_t> filled = codeof;
    std::vector<int32_t> seen;
    f.row->recset(0);
    int16_t r = f.find(0, -1);
    for (; r == 0 && seen.size() <= filled.size() + ix->epb() + 3; r = f.scanstep(-1, sieved ? &sieve : nullptr)) {
      seen.push_back(f.row->seqno());
      if (f.row->seqno() == at) change();
    }
    EXPECT_EQ(r, tqindex::kNone);
    // Up to the change the first filling's records, after it the ones the
    // file holds now; a sieved scan delivers at least those it keeps.
    std::vector<int32_t> want;
    for (const auto& [s, c] : filled)
      if (s <= at) want.push_back(s);
    for (const auto& [s, c] : codeof)
      if (s > at) want.push_back(s);
    auto kept = [&](const std::vector<int32_t>& seqs) {
      std::vector<int32_t> out;
      for (const int32_t s : seqs) {
        const auto c = filled.count(s) ? filled.at(s) : codeof.at(s);
        if (!sieved || keep.count(c)) out.push_back(s);
      }
      return out;
    };
    EXPECT_EQ(kept(seen), kept(want));
    EXPECT_TRUE(std::includes(want.begin(), want.end(), seen.begin(), seen.end()));
    if (sieved && (ev == kUnchanged || ev == kWalkDeletes || ev == kDropped)) {
      EXPECT_EQ(seen, kept(want));
    }
  }
}

// A key of the sequence number alone is made the way its definition says
// whatever that definition holds: the number with no marker as a sequence
// item, and otherwise as the definition makes it (a marker, another stored
// type), never the plain number in its place.
TEST_F(FindFile, ASequenceKeyIsMadeAsItsDefinitionSays) {
  dfile& f = newfile("sk.df1", man.get(), client, false);
  int32_t seq = 0;
  ASSERT_EQ(f.insert(thing{"a", 10}, seq), 0);
  ASSERT_TRUE(f.locate(seq));
  tqindex* ix = f.index(-1);
  ASSERT_NE(ix, nullptr);
  std::vector<uchar> kept(static_cast<size_t>(ix->key().getxindplen()));
  ix->key().getxindp(kept.data());
  const struct {
    const char* what;
    dfttype type;
    uchar nomarker;
  } cases[] = {
      {"the sequence number, no marker", dftSequence, 1},
      {"the sequence number with a marker", dftSequence, 0},
      {"bytes of another type", dftBinary, 1},
  };
  constexpr uchar kItemLen = tqindex::kSeqKeyLen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored form of one item: the field, its type, length and flags.
    const std::vector<uchar> form = {0, 1, 0xFF, 0xFF, static_cast<uchar>(c.type), 0, kItemLen, 0, 0, c.nomarker};
    ASSERT_TRUE(ix->key().setupfromxindp(form.data(), static_cast<int32_t>(form.size())));
    uchar made[tqindex::kSeqKeyLen] = {};
    uchar got[tqindex::kSeqKeyLen] = {};
    ix->key().loadbuf(f.row.get(), made, 0, 0);
    ix->loadbuf(f.row.get(), got);
    EXPECT_EQ(std::vector<uchar>(got, got + kItemLen), std::vector<uchar>(made, made + kItemLen));
  }
  ASSERT_TRUE(ix->key().setupfromxindp(kept.data(), static_cast<int32_t>(kept.size())));
  uchar number[tqindex::kSeqKeyLen] = {};
  uchar got[tqindex::kSeqKeyLen] = {};
  ctoxlongC(seq, number);
  ix->loadbuf(f.row.get(), got);
  EXPECT_EQ(std::vector<uchar>(got, got + kItemLen), std::vector<uchar>(number, number + kItemLen))
      << "the sequence index's own key is the record's number";
}

// A table walked through an index from where its start puts the row reads
// no record before that place: the records delivered and tested are those
// from there on. Without a start, or with one that leaves the walk as it
// is, the walk begins at the index's first record.
TEST_F(FindFile, AScanBeginsWhereItsStartPutsTheRow) {
  dfile& f = newfile("st.df1", man.get(), client, false);
  for (int32_t code : {10, 20, 30, 40, 50}) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"n", code}, seq), 0);
  }
  const struct {
    const char* what;
    bool start;
    int32_t from;  // the key the start finds; 0: it leaves the walk as it is
    std::vector<int32_t> codes;
  } cases[] = {
      {"no start", false, 0, {10, 20, 30, 40, 50}},
      {"a start that leaves the walk as it is", true, 0, {10, 20, 30, 40, 50}},
      {"at a key held", true, 30, {30, 40, 50}},
      {"between two keys", true, 25, {30, 40, 50}},
      {"past every key", true, 60, {}},
  };
  f.row->setrowkind(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dmstableparms p;
    p.main = f.row.get();
    p.indexfield = kCode;
    int tested = 0;
    p.test = [&tested]() -> int16_t {
      ++tested;
      return 0;
    };
    if (c.start) {
      p.start = [&f, &c](crbtype* row, tqindex* index, uchar lock) -> int16_t {
        if (c.from == 0) return 1;
        std::vector<uchar> k = codekey(c.from);
        const int16_t r = f.slot->find(4, f.tr.get(), row, index->number(), lock, k.data(), 5);
        return r == tqindex::kExact ? 0 : r;
      };
    }
    tqtable* t = nullptr;
    ASSERT_EQ(dmBuildtable(f.tr.get(), p, t), 0);
    std::vector<int32_t> got;
    int16_t r = t->fetch(0, 0, 0);
    for (; r == 0 && got.size() < 10; r = t->fetch(2, 0, 0)) got.push_back(f.row->getlong(kCode));
    EXPECT_EQ(r, kTabNoRecord);
    EXPECT_EQ(got, c.codes);
    EXPECT_EQ(tested, static_cast<int>(c.codes.size())) << "only the records from the start on are tested";
    dmDisposetable(t);
  }
}

// The code index's entries are checked against the records they lead to
// whatever the stored width of the code (one to five bytes, a short widened,
// a null): a record whose entry is its own is delivered, and one whose code
// changed without index upkeep is damage, even when only one byte or the
// null marker of the key differs. The code read back is the one stored.
TEST_F(FindFile, AnEntryIsCheckedAgainstItsRecordForEveryWidthOfCode) {
  using code = std::optional<int32_t>;
  struct change {
    code was, now;
  };
  const change cases[] = {
      {0, 1},         {-1, 1},       {127, 128},        {255, 256},          {300, 301},
      {70000, 70256}, {-70000, 70000}, {INT32_MAX, INT32_MIN}, {std::nullopt, 0}, {0, std::nullopt},
  };
  const auto keyof = [](code c) { return c ? codekey(*c) : std::vector<uchar>(5, 0); };
  const auto setcode = [](dfile& f, code c) {
    if (c) {
      f.row->setlong(kCode, *c);
      return;
    }
    fldval v;
    v.setnull(kInteger, 0);
    f.row->putfval(kCode, v);
  };
  int n = 0;
  for (const change& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n));
    dfile& f = newfile("w" + std::to_string(n++) + ".df1", man.get(), client, false);
    int32_t other = 0, seq = 0;
    ASSERT_EQ(f.insert(thing{"a", 5}, other), 0);
    f.put(thing{"b", 0});
    setcode(f, c.was);
    f.tr->start(1);
    ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    seq = f.row->seqno();
    tqindex* ix = f.index(kCode);
    const std::vector<int32_t> order = c.was && *c.was > 5 ? std::vector<int32_t>{other, seq}
                                                           : std::vector<int32_t>{seq, other};
    EXPECT_EQ(f.walk(kCode), order);
    EXPECT_EQ(f.find(4, kCode, keyof(c.was)), tqindex::kExact);
    EXPECT_EQ(f.row->getlong(kCode), c.was.value_or(0)) << "read from the record as it lies";
    EXPECT_FALSE(ix->damaged());
    ASSERT_TRUE(f.locate(seq));
    setcode(f, c.now);
    f.tr->start(1);
    ASSERT_EQ(f.slot->simpleupdate(f.tr.get(), f.row.get(), 0), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    f.row->recset(0);
    EXPECT_EQ(f.find(4, kCode, keyof(c.was)), tqindex::kErrBroken);
    EXPECT_TRUE(ix->damaged());
    f.tr->clearerr();
  }
}

// A walk over many leaves steps on from the leaf it has just read, also
// while records are inserted between its steps: an insert behind the walk
// is not met, one just ahead of it is the next record, both ways and across
// the leaves' splits.
TEST_F(FindFile, AWalkStepsOnRightWhileRecordsAreInsertedAroundIt) {
  dfile& f = newfile("w.df1", man.get(), client, false);
  for (int32_t k = 1; k <= 200; ++k) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"w", 10 * k}, seq), 0);
  }
  short err = 0;
  crbtype other(f.tr.get(), f.slot, err, nullptr);
  ASSERT_EQ(err, 0);
  auto add = [&](int32_t code) {
    other.recset(0);
    other.setlong(kCode, code);
    f.tr->start(1);
    ASSERT_EQ(f.slot->insert(f.tr.get(), &other, 1, 0), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  };
  for (const bool forward : {true, false}) {
    const int32_t near = forward ? 3 : -3;
    const int32_t behind = -2 * near;
    std::vector<int32_t> seen, want;
    f.row->recset(0);
    int16_t r = f.find(forward ? 0 : 1, kCode);
    while (r == 0 && seen.size() < 1000) {
      const int32_t code = f.row->getlong(kCode);
      seen.push_back(code);
      // Only the codes of the first filling get neighbours.
      if (code % 10 == 0 && code >= 10 && code <= 2000) {
        add(code + behind);
        add(code + near);
      }
      r = f.find(forward ? 2 : 3, kCode);
    }
    EXPECT_EQ(r, tqindex::kNone);
    // Forwards every code is followed by the code + 3 put in just ahead of
    // it (code - 6 went in behind). Backwards, past code + 3, every code is
    // followed by the code - 3 put in ahead and by the first walk's code - 6.
    for (int32_t k = 1; k <= 200; ++k) {
      const int32_t c = forward ? 10 * k : 10 * (201 - k);
      if (forward) {
        want.insert(want.end(), {c, c + 3});
      } else {
        want.insert(want.end(), {c + 3, c, c - 3, c - 6});
      }
    }
    EXPECT_EQ(seen, want) << (forward ? "forwards" : "backwards");
  }
}

// A walk that reads its leaf again where it read it last finds it as the
// cache holds it now: after the file's blocks were dropped and their places
// taken by another file's, after a record put in just ahead of it (kept or
// given up), after the next record deleted, moved behind the walk or an
// earlier one moved ahead of it, each through another row between two steps.
// So does a walk through the record-sequence index, whose key is the
// record's number (a record put in comes last; one moved keeps its place).
TEST_F(FindFile, AWalkSeesItsLeafAsTheCacheHoldsItAfterEachChangeBetweenSteps) {
  enum event { kDropped, kInserted, kInsertGivenUp, kDeleted, kMovedBehind, kMovedAhead };
  const event events[] = {kDropped, kInserted, kInsertGivenUp, kDeleted, kMovedBehind, kMovedAhead};
  int files = 0;
  for (const short index : {short{kCode}, short{-1}})
  for (const event ev : events) {
    SCOPED_TRACE(std::to_string(index) + " " + std::to_string(static_cast<int>(ev)));
    dfile& f = newfile("e" + std::to_string(files++) + ".df1", man.get(), client, false);
    std::map<int32_t, int32_t> codeof;  // sequence number -> code
    for (int32_t k = 1; k <= 200; ++k) {
      int32_t seq = 0;
      ASSERT_EQ(f.insert(thing{"w", 10 * k}, seq), 0);
      codeof[seq] = 10 * k;
    }
    auto seqof = [&](int32_t code) {
      for (const auto& [s, c] : codeof)
        if (c == code) return s;
      return 0;
    };
    short err = 0;
    crbtype other(f.tr.get(), f.slot, err, nullptr);
    ASSERT_EQ(err, 0);
    auto locate = [&](int32_t seq) {
      other.recset(0);
      other.putsfval(-1, seq);
      return f.slot->find(4, f.tr.get(), &other, 1, 1, nullptr, 0) == tqindex::kExact;
    };
    auto change = [&](bool keep, const std::function<int16_t()>& op) {
      f.tr->start(1);
      const int16_t r = op();
      ASSERT_EQ(r, 0);
      ASSERT_EQ(f.tr->finish(keep ? 1 : 0, 0, 0), 0);
    };
    const int32_t at = 1000;
    // The walk's key of a record: its code, or its number.
    const int32_t atkey = index == kCode ? at : seqof(at);
    auto keyof = [&](int32_t seq, int32_t code) { return index == kCode ? code : seq; };
    const std::map<int32_t, int32_t> filled = codeof;
    std::vector<int32_t> seen;
    f.row->recset(0);
    int16_t r = f.find(0, index);
    while (r == 0 && seen.size() < 1000) {
      const int32_t code = f.row->getlong(kCode);
      seen.push_back(keyof(f.row->seqno(), code));
      if (code == at) {
        switch (ev) {
          case kDropped: {
            f.man->freeblk(*f.db->segfile(1));
            dfile& g = newfile("g" + std::to_string(files) + ".df1", man.get(), client, false);
            for (int32_t k = 1; k <= 300; ++k) {
              int32_t seq = 0;
              ASSERT_EQ(g.insert(thing{"g", 7 * k}, seq), 0);
            }
            EXPECT_EQ(g.walk(kCode).size(), 300u);
            break;
          }
          case kInserted:
          case kInsertGivenUp: {
            const bool keep = ev == kInserted;
            change(keep, [&] {
              other.recset(0);
              other.setlong(kCode, at + 3);
              return f.slot->insert(f.tr.get(), &other, 1, 0);
            });
            if (keep) codeof[other.seqno()] = at + 3;
            break;
          }
          case kDeleted: {
            const int32_t s = seqof(at + 10);
            ASSERT_TRUE(locate(s));
            change(true, [&] { return f.slot->deleet(f.tr.get(), &other, 1); });
            codeof.erase(s);
            break;
          }
          case kMovedBehind:
          case kMovedAhead: {
            const int32_t from = ev == kMovedBehind ? at + 10 : at - 20;
            const int32_t to = ev == kMovedBehind ? at - 5 : at + 5;
            const int32_t s = seqof(from);
            ASSERT_TRUE(locate(s));
            change(true, [&] {
              other.setlong(kCode, to);
              return f.slot->update(f.tr.get(), &other, 1);
            });
            codeof[s] = to;
            break;
          }
        }
      }
      r = f.scanstep(index);
    }
    EXPECT_EQ(r, tqindex::kNone);
    // Up to the change the first filling's keys; after it the keys above
    // it that the file holds now, in order.
    std::vector<int32_t> want;
    for (const auto& [s, c] : filled)
      if (keyof(s, c) <= atkey) want.push_back(keyof(s, c));
    std::sort(want.begin(), want.end());
    std::vector<int32_t> later;
    for (const auto& [s, c] : codeof)
      if (keyof(s, c) > atkey) later.push_back(keyof(s, c));
    std::sort(later.begin(), later.end());
    want.insert(want.end(), later.begin(), later.end());
    EXPECT_EQ(seen, want);
  }
}

// A walk that steps while records come and go ahead of it and behind it
// delivers, at every step, the next code the file holds then: with the
// changes made in the walk's own transaction through another row, and with
// them committed by another opening of the file through another manager.
// So does a walk through the record-sequence index, stepped forwards as a
// query's scan steps (a record put in comes last there), and a walk that
// now and then steps holding the file after the other opening's commit.
TEST_F(FindFile, AWalkDeliversTheNextCodeTheFileHoldsAfterEachChange) {
  int files = 0;
  for (const short index : {short{kCode}, short{-1}})
  for (const bool own : {true, false}) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(std::to_string(index) + (own ? " own transaction" : " another opening") +
                   (forward ? ", forwards" : ", backwards"));
      const std::string name = "c" + std::to_string(files++) + ".df1";
      dfile& f = newfile(name, man.get(), client, false);
      // The walk's keys (codes, or numbers), and every record's number.
      std::set<int32_t> codes;
      std::map<int32_t, int32_t> seqof;
      auto keyof = [&](int32_t code) { return index == kCode ? code : seqof.at(code); };
      for (int32_t k = 1; k <= 300; ++k) {
        int32_t seq = 0;
        ASSERT_EQ(f.insert(thing{"w", 10 * k}, seq), 0);
        seqof[10 * k] = seq;
        codes.insert(keyof(10 * k));
      }
      std::unique_ptr<dfile> g = changer(f, own);
      ASSERT_TRUE(own || g);
      short err = 0;
      crbtype other(f.tr.get(), f.slot, err, nullptr);
      ASSERT_EQ(err, 0);
      auto add = [&](int32_t code) {
        if (own) {
          other.recset(0);
          other.setlong(kCode, code);
          ASSERT_EQ(f.slot->insert(f.tr.get(), &other, 1, 0), 0);
          seqof[code] = other.seqno();
        } else {
          int32_t seq = 0;
          ASSERT_EQ(g->insert(thing{"g", code}, seq), 0);
          seqof[code] = seq;
        }
        codes.insert(keyof(code));
      };
      auto drop = [&](int32_t code) {
        crbtype* row = own ? &other : g->row.get();
        tqtrans* tr = own ? f.tr.get() : g->tr.get();
        tqslot* slot = own ? f.slot : g->slot;
        row->recset(0);
        row->setlong(kCode, code);
        ASSERT_EQ(slot->find(4, tr, row, (own ? f : *g).indexno(kCode), 1, nullptr, 0), tqindex::kExact);
        if (!own) tr->start(1);
        ASSERT_EQ(slot->deleet(tr, row, 1), 0);
        if (!own) {
          ASSERT_EQ(tr->finish(1, 0, 0), 0);
        }
        codes.erase(keyof(code));
        seqof.erase(code);
      };
      std::mt19937 rng(11);
      std::mt19937 holding(5);
      std::vector<int32_t> seen, want;
      f.row->recset(0);
      int16_t r = f.find(forward ? 0 : 1, index);
      want.push_back(forward ? *codes.begin() : *codes.rbegin());
      while (r == 0 && seen.size() < 2000) {
        const int32_t code = f.row->getlong(kCode);
        const int32_t key = keyof(code);
        seen.push_back(key);
        // A change near the walk, ahead of it or behind it, at most steps.
        const auto near = static_cast<int32_t>(rng() % 61) - 30;
        const int32_t at = code + near;
        if (rng() % 4 != 0 && at > 0 && at != code) {
          if (seqof.count(at)) {
            drop(at);
          } else {
            add(at);
          }
        }
        // Now and then the walk steps holding the file, as a transaction
        // that took the data lock after the other opening's commit.
        const bool holds = !own && holding() % 3 == 0;
        if (holds) {
          ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
        }
        r = forward ? f.scanstep(index) : f.find(3, index);
        if (holds) {
          ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
        }
        const auto next = forward ? codes.upper_bound(key) : codes.lower_bound(key);
        if (forward ? next != codes.end() : next != codes.begin()) want.push_back(forward ? *next : *std::prev(next));
      }
      EXPECT_EQ(r, tqindex::kNone);
      EXPECT_EQ(seen, want);
      if (own) {
        ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
      }
      std::vector<int32_t> all(codes.begin(), codes.end());
      std::vector<int32_t> walked;
      f.row->recset(0);
      for (int16_t s = f.find(0, index); s == 0; s = f.find(2, index)) walked.push_back(keyof(f.row->getlong(kCode)));
      EXPECT_EQ(walked, all);
    }
  }
}

// A scan of the sequence index with a sieve delivers, at every step, the
// next record whose code the sieve does not refuse as the file holds it
// then: with records ahead rewritten (to a code refused or not), deleted
// and put in, in the walk's own transaction through another row, or
// committed by another opening of the file while the walk now and then
// steps holding the file.
TEST_F(FindFile, ASievedScanDeliversTheNextRecordItKeepsAfterEachChange) {
  constexpr int32_t kRecords = 300;
  constexpr int32_t kKeepEvery = 4;
  int files = 0;
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own transaction" : "another opening");
    dfile& f = newfile("sv" + std::to_string(files++) + ".df1", man.get(), client, false);
    std::map<int32_t, int32_t> codeof;  // every record's code by its number
    for (int32_t k = 1; k <= kRecords; ++k) {
      int32_t seq = 0;
      ASSERT_EQ(f.insert(thing{"w", k}, seq), 0);
      codeof[seq] = k;
    }
    std::unique_ptr<dfile> g = changer(f, own);
    ASSERT_TRUE(own || g);
    const recordsieve sieve{f.row.get(), kCode, [](int32_t x) { return x % kKeepEvery != 0; }};
    short err = 0;
    crbtype other(f.tr.get(), f.slot, err, nullptr);
    ASSERT_EQ(err, 0);
    // The opening that changes the file, its row and its transaction.
    crbtype* const row = own ? &other : g->row.get();
    tqtrans* const tr = own ? f.tr.get() : g->tr.get();
    tqslot* const slot = own ? f.slot : g->slot;
    const auto change = [&](const std::function<int16_t()>& op) {
      if (!own) tr->start(1);
      ASSERT_EQ(op(), 0);
      if (!own) {
        ASSERT_EQ(tr->finish(1, 0, 0), 0);
      }
    };
    const auto locate = [&](int32_t seq) {
      row->recset(0);
      row->putsfval(-1, seq);
      return slot->find(4, tr, row, 1, 1, nullptr, 0) == tqindex::kExact && row->seqno() == seq;
    };
    std::mt19937 rng(23);
    std::vector<int32_t> seen, want;
    int32_t refusedread = 0, refusedmet = 0;
    // The next record after at that the sieve keeps, as the file holds it.
    const auto nextkept = [&](int32_t at) {
      auto next = codeof.upper_bound(at);
      for (; next != codeof.end() && sieve.refuses(next->second); ++next) ++refusedmet;
      if (next != codeof.end()) want.push_back(next->first);
    };
    // The scan's own test of what it reads: a record the sieve refuses
    // that is read (the leaf's last, or one not passed over) is stepped
    // over.
    const auto keptstep = [&](int16_t& r) {
      for (; r == 0 && sieve.refuses(f.row->getlong(kCode)); r = f.scanstep(-1, &sieve)) ++refusedread;
    };
    nextkept(0);
    f.row->recset(0);
    int16_t r = f.find(0, -1);
    keptstep(r);
    while (r == 0 && seen.size() < 2000) {
      const int32_t at = f.row->seqno();
      seen.push_back(at);
      // Now and then a change ahead of the walk.
      if (rng() % 3 == 0) {
        auto ahead = codeof.upper_bound(at);
        for (int32_t n = static_cast<int32_t>(rng() % 12); n > 0 && ahead != codeof.end(); --n) ++ahead;
        const uint32_t what = rng() % 4;
        if (what == 0) {
          const auto code = static_cast<int32_t>(rng() % 1000);
          int32_t seq = 0;
          change([&] {
            row->recset(0);
            row->setlong(kCode, code);
            const int16_t e = slot->insert(tr, row, 1, 0);
            seq = row->seqno();
            return e;
          });
          codeof[seq] = code;
        } else if (ahead != codeof.end()) {
          const int32_t seq = ahead->first;
          ASSERT_TRUE(locate(seq));
          if (what == 1) {
            change([&] { return slot->deleet(tr, row, 1); });
            codeof.erase(seq);
          } else {
            // A code the sieve refuses, or one it keeps.
            const int32_t code = static_cast<int32_t>(rng() % 250) * kKeepEvery + (what == 2 ? 1 : 0);
            change([&] {
              row->setlong(kCode, code);
              return slot->update(tr, row, 1);
            });
            codeof[seq] = code;
          }
        }
      }
      nextkept(at);
      const bool holds = !own && rng() % 2 == 0;
      if (holds) {
        ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
      }
      r = f.scanstep(-1, &sieve);
      keptstep(r);
      if (holds) {
        ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
      }
    }
    EXPECT_EQ(r, tqindex::kNone);
    if (own) {
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    }
    EXPECT_EQ(seen, want);
    EXPECT_LT(refusedread, refusedmet) << "the sieve passed over records";
  }
}

// An entry is delivered when its key and its record's are equal in the
// index's order, also when their bytes differ: an amount of zero under an
// entry made for minus zero is found and walked, and is no damage.
TEST_F(FindFile, AnEntryEqualInOrderThoughNotInBytesIsDelivered) {
  dfile& f = newfile("z.df1", man.get(), client, false, true);
  f.put(thing{"z", 7});
  f.row->setnum(kAmount, 0.0);
  f.tr->start(1);
  ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  const int32_t seq = f.row->seqno();
  tqindex* ix = f.index(kAmount);
  ASSERT_NE(ix, nullptr);
  crbind* ib = f.row->getindex(ix);
  ASSERT_NE(ib, nullptr);
  const std::vector<uchar> own(ib->key, ib->key + ix->keylen());
  // The marker, the eight bytes of the real (least significant first), the
  // sequence number: the sign bit is the top bit of the real's last byte.
  ASSERT_EQ(own.size(), 13u);
  std::vector<uchar> minus = own;
  minus[8] |= 0x80;
  ASSERT_TRUE(f.locate(seq));
  const filptr at = f.row->currpos();
  f.tr->start(1);
  ASSERT_EQ(ix->deleteind(f.tr.get(), own.data(), at), 0);
  ASSERT_EQ(ix->insertind(f.tr.get(), minus.data(), at), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  f.row->recset(0);
  EXPECT_EQ(f.find(0, kAmount), 0);
  EXPECT_EQ(f.row->seqno(), seq);
  EXPECT_EQ(f.find(2, kAmount), tqindex::kNone);
  EXPECT_EQ(f.walk(kAmount, false), (std::vector<int32_t>{seq}));
  EXPECT_FALSE(ix->damaged());
}

// A key that needs a split when no block can be had: the insert reports the
// allocation's error, the record is not stored, and the file keeps every
// record and entry it had, also after it is opened again.
TEST_F(FindFile, AFailedSplitIsReportedAndTheFileStaysWhole) {
  dfile& f = newfile("x.df1", man.get(), client, false);
  model m;
  tqindex* ix = f.index(kCode);
  ASSERT_NE(ix, nullptr);
  ASSERT_EQ(ix->epb(), 38);
  for (int32_t k = 0; k < 38; ++k) {
    int32_t seq = 0;
    ASSERT_EQ(f.insert(thing{"", 38 - k}, seq), 0);
    m.recs[seq] = thing{"", 38 - k};
  }
  uchar* d = nullptr;
  short n = 0;
  ASSERT_TRUE(ix->read(f.tr.get(), ix->root(), d, &n));
  ASSERT_EQ(n, 38) << "the code index's root is full";
  // The disk is full: the file cannot grow and its free blocks are taken.
  qfilefault full;
  full.sizelimit = static_cast<int64_t>(fs::file_size(path("x.df1")));
  qfile::setfault(full);
  f.put(thing{"", 0});
  f.tr->start(1);
  filptr spare;
  uchar* data = nullptr;
  for (int taken = 0; taken < 1000 && f.db->alloc(f.tr.get(), spare, data); ++taken) {
  }
  f.tr->clearerr();
  const int16_t r = f.slot->insert(f.tr.get(), f.row.get(), 1, 0);
  EXPECT_GE(r, 100) << "the caller learns that the record is not stored";
  EXPECT_TRUE(ix->incomplete()) << "it was the index that could not grow";
  EXPECT_EQ(f.row->currpos().segment, 0);
  f.tr->finish(0, 0, 0);
  qfile::clearfault();
  f.close();
  f.open();
  ASSERT_NE(f.slot, nullptr);
  check(f, m, false);
  ix = f.index(kCode);
  EXPECT_FALSE(ix->incomplete());
  EXPECT_FALSE(ix->damaged());
  // With room the same insert splits the root.
  int32_t seq = 0;
  ASSERT_EQ(f.insert(thing{"", 0}, seq), 0);
  m.recs[seq] = thing{"", 0};
  check(f, m, false);
  ASSERT_TRUE(ix->read(f.tr.get(), ix->root(), d, &n));
  EXPECT_EQ(n, 2);
}

// A walk that deletes records as it meets them goes on from the place the
// delete left in the leaf: every record, every other one or every third,
// over leaves emptied and dissolved, leaves the others walked once each and
// in the index. A change through another row between a delete and the next
// step (a record put in just ahead, one a few records ahead deleted) is met
// as the file holds it then. So it is in a scan of the sequence index,
// whose order is the codes' here (a record put in would come last). With
// the file shared, the change is another opening's, committed after the
// walk read the record and before its delete: the delete then finds its
// entry in the index as that commit left it.
TEST_F(FindFile, AWalkThatDeletesAsItGoesMeetsEveryOtherRecordOnce) {
  enum change { kNone, kInsertedAhead, kAheadDeleted };
  // Several leaves of the code index.
  constexpr int32_t kRecords = 200;
  constexpr int32_t kAhead = 5;
  const struct {
    int32_t every;
    change between;
    bool shared;
  } cases[] = {{1, kNone, false},         {2, kNone, false},         {3, kNone, false},
               {2, kInsertedAhead, false}, {2, kAheadDeleted, false}, {1, kNone, true},
               {2, kInsertedAhead, true},  {1, kAheadDeleted, true}};
  int files = 0;
  for (const short index : {short{kCode}, short{-1}})
  for (const auto& c : cases) {
    if (index == -1 && c.between == kInsertedAhead) continue;
    SCOPED_TRACE(std::to_string(index) + " " + std::to_string(c.every) + "/" + std::to_string(c.between) +
                 (c.shared ? " shared" : ""));
    dfile& f = newfile("d" + std::to_string(files++) + ".df1", man.get(), client, false);
    model m;
    for (int32_t k = 1; k <= kRecords; ++k) {
      int32_t seq = 0;
      ASSERT_EQ(f.insert(thing{"w", 10 * k}, seq), 0);
      m.recs[seq] = thing{"w", 10 * k};
    }
    std::unique_ptr<dfile> g;
    if (c.shared) {
      g = share(f);
      ASSERT_NE(g, nullptr);
    }
    // The opening that makes the change, with its row.
    dfile& o = c.shared ? *g : f;
    short err = 0;
    crbtype own(o.tr.get(), o.slot, err, nullptr);
    ASSERT_EQ(err, 0);
    crbtype& other = c.shared ? *g->row : own;
    std::vector<int32_t> seen, want;
    std::set<int32_t> gone;
    int32_t n = 0, deletes = 0;
    const auto changebetween = [&](int32_t code, int32_t seq) {
      if (c.between == kInsertedAhead) {
        other.recset(0);
        other.setlong(kCode, code + 1);
        o.tr->start(1);
        ASSERT_EQ(o.slot->insert(o.tr.get(), &other, 1, 0), 0);
        ASSERT_EQ(o.tr->finish(1, 0, 0), 0);
        m.recs[other.seqno()] = thing{"", code + 1};
      } else if (c.between == kAheadDeleted && ++deletes % 5 == 1 && m.recs.count(seq + kAhead)) {
        other.recset(0);
        other.putsfval(-1, seq + kAhead);
        ASSERT_EQ(o.slot->find(4, o.tr.get(), &other, 1, 1, nullptr, 0), tqindex::kExact);
        o.tr->start(1);
        ASSERT_EQ(o.slot->deleet(o.tr.get(), &other, 1), 0);
        ASSERT_EQ(o.tr->finish(1, 0, 0), 0);
        m.recs.erase(seq + kAhead);
        gone.insert(code + 10 * kAhead);
      }
    };
    f.row->recset(0);
    int16_t r = f.find(0, index);
    while (r == 0 && seen.size() < 2000) {
      const int32_t code = f.row->getlong(kCode);
      seen.push_back(code);
      if (n++ % c.every == 0) {
        const int32_t seq = f.row->seqno();
        if (c.shared) changebetween(code, seq);
        f.tr->start(1);
        ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
        ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
        m.recs.erase(seq);
        if (!c.shared) changebetween(code, seq);
      }
      r = f.scanstep(index);
    }
    EXPECT_EQ(r, tqindex::kNone);
    // Every record of the first filling not deleted from another row, and
    // every record put in ahead (each one kept), once and in order.
    for (int32_t k = 1; k <= kRecords; ++k) {
      want.push_back(10 * k);
      if (c.between == kInsertedAhead) want.push_back(10 * k + 1);
    }
    std::erase_if(want, [&](int32_t v) { return gone.count(v) > 0; });
    EXPECT_EQ(seen, want);
    check(f, m, false);
  }
}

// Keys past every other go to the end of the last leaf without a search
// while nothing else changed the index: runs of such inserts, each run one
// transaction (kept, or given up with the leaves it split), with the last
// record deleted between runs, leave every index whole.
TEST_F(FindFile, InsertsPastTheLastKeyKeepEveryIndexWhole) {
  dfile& f = newfile("t.df1", man.get(), client, false);
  model m;
  int32_t code = 0, last = 0;
  for (int32_t run = 0; run < 8; ++run) {
    const bool keep = run % 3 != 1;
    std::map<int32_t, thing> added;
    f.tr->start(1);
    for (int32_t k = 0; k < 90; ++k) {
      f.put(thing{"t", code += 10});
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
      added[last = f.row->seqno()] = thing{"t", code};
    }
    ASSERT_EQ(f.tr->finish(keep ? 1 : 0, 0, 0), 0);
    if (!keep) continue;
    m.recs.insert(added.begin(), added.end());
    if (run % 2 == 0) {
      ASSERT_TRUE(f.locate(last));
      f.tr->start(1);
      ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
      m.recs.erase(last);
    }
  }
  check(f, m, false);
}

// Runs of inserts whose keys come in one order or another, with something
// else happening to the file between runs: each record goes to a block
// with room for it and each key to its leaf, whatever the insert before it
// left in hand. Every index walks the records in order both ways and every
// record reads back as it was put.
enum class insertorder { ascending, descending, interleaved, random };
enum class meanwhile { nothing, rollback, otheropening, reopen, deletes };
struct ordercase {
  const char* name;
  insertorder order;
  meanwhile between;
};

class InsertRuns : public FindFile, public ::testing::WithParamInterface<ordercase> {};

TEST_P(InsertRuns, LeaveEveryRecordInItsPlace) {
  const ordercase& c = GetParam();
  constexpr int32_t kRuns = 6;
  constexpr int32_t kPerRun = 120;  // several leaves and record blocks a run
  const std::string name = std::string(c.name) + ".df1";
  dfile& f = newfile(name, man.get(), client, true);
  std::unique_ptr<dfile> g;
  if (c.between == meanwhile::otheropening) {
    g = share(f);
    ASSERT_NE(g, nullptr);
  }
  model m;
  std::mt19937 rng(29);
  // A name of 1 to 30 letters: records of many sizes.
  auto nameof = [&] { return std::string(1 + rng() % 30, static_cast<char>('a' + rng() % 26)); };
  auto codeat = [&](int32_t run, int32_t k) -> int32_t {
    const int32_t base = 10000 * (run + 1);
    switch (c.order) {
      case insertorder::ascending:
        return base + k;
      case insertorder::descending:
        return base - k;
      case insertorder::interleaved:
        return k % 2 ? base + k : base - k;
      case insertorder::random:
        break;
    }
    return static_cast<int32_t>(rng() % 100000);
  };
  for (int32_t run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    const bool keep = c.between != meanwhile::rollback || run % 2 == 0;
    std::map<int32_t, thing> added;
    f.tr->start(1);
    for (int32_t k = 0; k < kPerRun; ++k) {
      const thing t{nameof(), codeat(run, k)};
      f.put(t);
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0) << k;
      added[f.row->seqno()] = t;
    }
    ASSERT_EQ(f.tr->finish(keep ? 1 : 0, 0, 0), 0);
    if (keep) m.recs.insert(added.begin(), added.end());
    switch (c.between) {
      case meanwhile::otheropening:
        for (int32_t k = 0; k < 30; ++k) {
          const thing t{nameof(), codeat(run, k) + 5};
          int32_t seq = 0;
          ASSERT_EQ(g->insert(t, seq), 0);
          m.recs[seq] = t;
        }
        break;
      case meanwhile::reopen:
        f.close();
        f.open();
        ASSERT_NE(f.slot, nullptr);
        break;
      case meanwhile::deletes: {
        // About a third of the records go, emptying some blocks whole.
        std::vector<int32_t> gone;
        for (const auto& [seq, t] : m.recs)
          if (rng() % 3 == 0 || (seq / 8) % 4 == run % 4) gone.push_back(seq);
        for (const int32_t seq : gone) {
          ASSERT_TRUE(f.locate(seq));
          f.tr->start(1);
          ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 1), 0);
          ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
          m.recs.erase(seq);
        }
        break;
      }
      case meanwhile::nothing:
      case meanwhile::rollback:
        break;
    }
  }
  check(f, m, true);
  if (g) check(*g, m, true);
  EXPECT_TRUE(f.slot->readslot(f.tr.get(), 0, 1));
  EXPECT_FALSE(f.slot->datadamaged());
  for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
  EXPECT_EQ(f.slot->records(), static_cast<int32_t>(m.recs.size()));
}

INSTANTIATE_TEST_SUITE_P(Orders, InsertRuns,
                         ::testing::Values(ordercase{"ascending", insertorder::ascending, meanwhile::nothing},
                                           ordercase{"descending", insertorder::descending, meanwhile::rollback},
                                           ordercase{"interleaved", insertorder::interleaved, meanwhile::otheropening},
                                           ordercase{"ascendingshared", insertorder::ascending, meanwhile::otheropening},
                                           ordercase{"randomreopened", insertorder::random, meanwhile::reopen},
                                           ordercase{"ascendingdeletes", insertorder::ascending, meanwhile::deletes},
                                           ordercase{"randomrollback", insertorder::random, meanwhile::rollback}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A record read makes only the keys its caller looks at; every other key of
// the row is made when first asked for, and is still the key of the record
// as it was read: a step through another index starts from the record read,
// and an update that changes the key field of an index the read did not use
// replaces that record's entry. Each case reads one record through one index
// and then steps or updates through the other.
TEST_F(FindFile, AKeyARecordReadDidNotUseIsStillThatRecordsKey) {
  dfile& f = newfile("k.df1", man.get(), client, true);
  // Names a to d; codes in another order: b 10, c 20, a 30, d 40.
  const thing things[] = {{"a", 30}, {"b", 10}, {"c", 20}, {"d", 40}};
  std::map<std::string, int32_t> seq;
  for (const thing& t : things) ASSERT_EQ(f.insert(t, seq[t.name]), 0);
  // Reads the record of a name through the index the case names, passing
  // over the records before it (whose keys the row made or left unmade).
  auto readby = [&](short field, const std::string& name) {
    f.row->recset(0);
    int16_t r = f.find(0, field);
    while (r == 0 && f.get().name != name) r = f.find(2, field);
    return r == 0;
  };
  // Each case walks the index it steps through to a record (which that
  // index remembers), steps from there through the other index, and then
  // steps through the first from the record that step read.
  struct step {
    short field;
    const char* before;
    fpmode othermode;
    const char* read;
    fpmode mode;
    const char* want;
  } steps[] = {
      {kCode, "a", 2, "b", 2, "c"}, {kCode, "c", 2, "d", 3, "a"}, {kCode, "d", 3, "c", 3, "b"},
      {kName, "b", 2, "c", 2, "d"}, {kName, "d", 3, "a", 2, "b"}, {kName, "c", 3, "b", 3, "a"},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(std::string(s.before) + " to " + s.read + " then mode " + std::to_string(s.mode));
    const short other = s.field == kCode ? kName : kCode;
    ASSERT_TRUE(readby(s.field, s.before));
    ASSERT_EQ(f.find(s.othermode, other), 0);
    ASSERT_EQ(f.get().name, s.read);
    ASSERT_EQ(f.find(s.mode, s.field), 0);
    EXPECT_EQ(f.get().name, s.want);
  }
  // Updates with index upkeep: c's code read through the names, then b's
  // name read through the codes.
  ASSERT_TRUE(readby(kName, "c"));
  f.row->setlong(kCode, 35);
  f.tr->start(1);
  ASSERT_EQ(f.slot->update(f.tr.get(), f.row.get(), 1), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  ASSERT_TRUE(readby(kCode, "b"));
  fldval v;
  v.setchar(str255("e", kCsetNative), 0);
  f.row->putfval(kName, v);
  f.tr->start(1);
  ASSERT_EQ(f.slot->update(f.tr.get(), f.row.get(), 1), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  EXPECT_EQ(f.walk(kCode), (std::vector<int32_t>{seq["b"], seq["a"], seq["c"], seq["d"]}));
  EXPECT_EQ(f.walk(kName), (std::vector<int32_t>{seq["a"], seq["c"], seq["d"], seq["b"]}));
  EXPECT_NE(f.find(4, kCode, codekey(20)), tqindex::kExact) << "c's old entry is gone";
  for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
}

// Probes in rising key order, as a join on an indexed key makes them, meet
// the same leaf many times in a row and start from it: each must find what
// a search from the root finds, the first record of a key among equal keys
// that straddle leaves, a next step from it must go on in the index's
// order, and records inserted or deleted between the probes (by this
// opening or by another process's) must be seen.
TEST_F(FindFile, ProbesInRisingKeyOrderFindWhatASearchFromTheRootFinds) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared with another opening" : "this opening alone");
    dfile& f = newfile(shared ? "probe2.df1" : "probe1.df1", man.get(), client, false);
    model m;
    // The records in the code index's order: code, then sequence number.
    std::set<std::pair<int32_t, int32_t>> order;
    // Codes 0, 0, 0, 2, 2, 2, 4 ...: runs of three equal keys (some across
    // leaves) with the odd codes missing, stored in one transaction.
    f.tr->start(1);
    for (int32_t i = 0; i < 3000; ++i) {
      const thing t{"x", (i / 3) * 2};
      f.put(t);
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
      m.recs[f.row->seqno()] = t;
      order.emplace(t.code, f.row->seqno());
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    std::unique_ptr<dfile> other = shared ? share(f) : nullptr;
    if (shared) {
      ASSERT_NE(other, nullptr);
    }
    dfile& changer = shared ? *other : f;
    std::mt19937 rng(7);
    // One probe of a code, checked against the model, and now and then a
    // step on from the record found.
    const auto probe = [&](int32_t code) {
      const auto first = order.lower_bound({code, 0});
      const int16_t r = f.find(4, kCode, codekey(code));
      if (first == order.end()) {
        EXPECT_EQ(r, tqindex::kNone) << code;
        return;
      }
      ASSERT_EQ(r, first->first == code ? tqindex::kExact : 0) << code;
      EXPECT_EQ(f.row->seqno(), first->second) << code;
      if (rng() % 3 == 0 && std::next(first) != order.end()) {
        ASSERT_EQ(f.find(2, kCode), 0) << code;
        EXPECT_EQ(f.row->seqno(), std::next(first)->second) << code;
      }
    };
    for (int32_t code = -1; code <= 2002; ++code) {
      // Now and then records of the code probed next come (enough to split
      // its leaf) or one of this code goes.
      if (code % 97 == 0) {
        changer.tr->start(1);
        for (int k = 0; k < 60; ++k) {
          changer.put(thing{"new", code + 1});
          ASSERT_EQ(changer.slot->insert(changer.tr.get(), changer.row.get(), 1, 0), 0);
          m.recs[changer.row->seqno()] = thing{"new", code + 1};
          order.emplace(code + 1, changer.row->seqno());
        }
        ASSERT_EQ(changer.tr->finish(1, 0, 0), 0);
      } else if (code % 89 == 0) {
        const auto victim = order.lower_bound({code, 0});
        if (victim != order.end() && victim->first == code) {
          ASSERT_TRUE(changer.locate(victim->second));
          changer.tr->start(1);
          ASSERT_EQ(changer.slot->deleet(changer.tr.get(), changer.row.get(), 1), 0);
          ASSERT_EQ(changer.tr->finish(1, 0, 0), 0);
          m.recs.erase(victim->second);
          order.erase(victim);
        }
      }
      probe(code);
      // Now and then a probe back a little, or the same code again.
      if (rng() % 4 == 0) probe(code - static_cast<int32_t>(rng() % 12));
    }
    other.reset();
    check(f, m, false);
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
  }
}
