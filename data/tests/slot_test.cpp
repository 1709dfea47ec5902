// Slot operations on a whole data file: records inserted, updated and
// deleted through row buffers with their indexes kept in step, checked
// against a model (also across close and reopen); the unique and non-null
// checks; the slot record; emptying a slot; failures of index upkeep and of
// the lock after an insert; record semaphores shared between processes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

const systemtime kClock{2024, 5, 17, 9, 30, 15};

finfotype ftype(ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  return f;
}

enum : short { kName = 1, kCity = 2, kCode = 3, kNote = 4 };

// people: name, city, code, note (long text that goes apart from the
// record when long). With indexes: name (field index) and code (unique
// when asked); without: the sequence index alone.
rdeftype* peopledef(bool indexes, bool uniquecode = false, bool citynotnull = false) {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  const struct {
    const char* name;
    finfotype type;
  } fields[] = {{"name", ftype(kCharacter, 40)},
                {"city", ftype(kCharacter, 20)},
                {"code", ftype(kInteger)},
                {"note", ftype(kCharacter, 5000)}};
  short n = 0;
  for (const auto& f : fields) {
    ++n;
    d->setname(n, str255(f.name, kCsetNative));
    finfotype t = f.type;
    d->setfinfo(n, t);
  }
  if (indexes) {
    d->setind(1, kName, 0, 0, 0, 0, 0);
    d->setind(2, kCode, 0, 0, uniquecode ? 1 : 0, 0, 0);
  }
  if (citynotnull) d->setdefmode(kCity, 3);  // nulls not allowed, empty is null
  d->buildnameind();
  return d;
}

struct person {
  std::string name, city, note;
  int32_t code = 0;
  bool operator==(const person&) const = default;
};

class SlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("slottest");
    ASSERT_FALSE(folder.empty());
    path = folder + "/people.df";
    setSystemTimeOverride(&kClock);
    ASSERT_EQ(dmConnect(client), 0);
  }
  void TearDown() override {
    qfile::clearfault();
    close();
    if (client) dmDisconnect(client);
    setSystemTimeOverride(nullptr);
    std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  str255 filename() const { return str255(path.c_str(), kCsetPlatform); }

  void create() { ASSERT_EQ(dmCreateDbase(client, filename(), filevref_struct{}, 0, 0, nullptr), 0); }
  void open() {
    ASSERT_EQ(gman->adddbase(client, db, filename(), filevref_struct{}, multiuser, 0, 0, nullptr), 0);
    tr = std::make_unique<tqtrans>(gman, client, nullptr, nullptr);
    if (slotname.size()) {
      str255 n(slotname.c_str(), kCsetNative);
      slot = db->getslot(tr.get(), n, 1, 0);
      ASSERT_NE(slot, nullptr);
      makerow();
    }
  }
  void close() {
    delete row;
    row = nullptr;
    slot = nullptr;
    if (db) gman->deldbase(db, 0);
    db = nullptr;
    tr.reset();
  }
  void reopen() {
    close();
    open();
  }
  // A new file, single-user or shared, with the people slot.
  void afresh(uchar shared) {
    close();
    std::filesystem::remove(path);
    multiuser = shared;
    slotname.clear();
    create();
    open();
    makeslot(peopledef(true));
  }
  // Sets a slot's counter of sequence numbers on disk, the slot record read
  // first so that a shared file holds the data lock while it is written.
  void setcounter(tqslot* s, int32_t last) {
    tr->start(1);
    ASSERT_TRUE(s->readslot(tr.get(), 0, 1));
    s->setlastseq(last);
    s->writeslot(tr.get());
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
  }
  void makeslot(rdeftype* def, const char* name = "people") {
    slotname = name;
    str255 n(name, kCsetNative);
    slot = db->newslot(tr.get(), n, def, 0, 0);
    delete def;
    ASSERT_NE(slot, nullptr);
    makerow();
  }
  void makerow() {
    short err = 0;
    row = new crbtype(tr.get(), slot, err, nullptr);
    ASSERT_EQ(err, 0);
  }

  void put(const person& p) {
    row->recset(0);
    fldval v;
    v.setchar(str255(p.name.c_str(), kCsetNative), 0);
    row->putfval(kName, v);
    if (!p.city.empty()) {
      fldval c;
      c.setchar(str255(p.city.c_str(), kCsetNative), 0);
      row->putfval(kCity, c);
    }
    fldval k;
    k.setlong(p.code);
    row->putfval(kCode, k);
    fldval nt;
    nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(p.note.data()), static_cast<int32_t>(p.note.size()), 0);
    row->putfval(kNote, nt);
  }
  std::string text(short i) {
    fldval v;
    row->getfval(i, 127, 255, v);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = 0;
    v.getchar(p, n, lock, cs, 0);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  }
  person get() {
    person p;
    p.name = text(kName);
    p.city = text(kCity);
    p.note = text(kNote);
    p.code = row->getlong(kCode);
    return p;
  }

  // An operation in a transaction, committed when it succeeded.
  template <class F>
  int16_t txn(F f) {
    tr->start(1);
    const int16_t r = f();
    const short fin = tr->finish(r == 0 ? 1 : 0, 0, 0);
    return r ? r : fin;
  }
  int16_t insert(const person& p, int32_t& seq) {
    put(p);
    const int16_t r = txn([&] { return slot->insert(tr.get(), row, 1, 0); });
    seq = row->seqno();
    return r;
  }
  // Finds a record by its sequence number.
  bool locate(int32_t seq) {
    row->recset(0);
    row->putsfval(-1, seq);
    return slot->find(4, tr.get(), row, 1, 1, nullptr, 0) == tqindex::kExact && row->seqno() == seq;
  }
  int16_t update(int32_t seq, const person& p) {
    if (!locate(seq)) return -1;
    putfields(p);
    return txn([&] { return slot->update(tr.get(), row, 1); });
  }
  // Stores a person's fields over the record the row holds.
  void putfields(const person& p) {
    fldval v;
    v.setchar(str255(p.name.c_str(), kCsetNative), 0);
    row->putfval(kName, v);
    fldval c;
    c.setchar(str255(p.city.c_str(), kCsetNative), 0);
    row->putfval(kCity, c);
    fldval k;
    k.setlong(p.code);
    row->putfval(kCode, k);
    fldval nt;
    nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(p.note.data()), static_cast<int32_t>(p.note.size()), 0);
    row->putfval(kNote, nt);
  }
  int16_t remove(int32_t seq) {
    if (!locate(seq)) return -1;
    return txn([&] { return slot->deleet(tr.get(), row, 1); });
  }
  // Every record in the order of an index (by index number; 1 the
  // sequence index).
  std::vector<std::pair<int32_t, person>> scan(int32_t index) {
    std::vector<std::pair<int32_t, person>> out;
    row->recset(0);
    int16_t r = slot->find(0, tr.get(), row, index, 1, nullptr, 0);
    while (r == 0 && row->currpos().segment && out.size() < 10000) {
      out.emplace_back(row->seqno(), get());
      r = slot->find(2, tr.get(), row, index, 1, nullptr, 0);
    }
    EXPECT_TRUE(r == 0 || r == tqindex::kNone) << r;
    return out;
  }
  int32_t indexnumber(short field) {
    for (tqindex* ix = slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == field) return ix->number();
    return 0;
  }

  void check(const std::map<int32_t, person>& model, bool indexes) {
    const auto byseq = scan(1);
    ASSERT_EQ(byseq.size(), model.size());
    auto it = model.begin();
    for (const auto& [seq, p] : byseq) {
      EXPECT_EQ(seq, it->first);
      EXPECT_EQ(p, it->second) << seq;
      ++it;
    }
    EXPECT_EQ(slot->records(), static_cast<int32_t>(model.size()));
    if (!indexes) return;
    // The name index: names in order, equal names by sequence number.
    std::vector<std::pair<std::string, int32_t>> want;
    for (const auto& [seq, p] : model) want.emplace_back(p.name, seq);
    std::sort(want.begin(), want.end());
    std::vector<std::pair<std::string, int32_t>> got;
    for (const auto& [seq, p] : scan(indexnumber(kName))) got.emplace_back(p.name, seq);
    EXPECT_EQ(got, want);
    // The code index.
    std::vector<std::pair<int32_t, int32_t>> wantc, gotc;
    for (const auto& [seq, p] : model) wantc.emplace_back(p.code, seq);
    std::sort(wantc.begin(), wantc.end());
    for (const auto& [seq, p] : scan(indexnumber(kCode))) gotc.emplace_back(p.code, seq);
    EXPECT_EQ(gotc, wantc);
  }

  // Another user, a process of its own with its own open file, holds
  // count record semaphores of the slot from number first (every one by
  // default) from holdsemaphores until releasesemaphores.
  void holdsemaphores(int32_t first = 0, int32_t count = kBlkMarker) {
    const filptr lockblock = slot->lockblock();
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    other = ::fork();
    if (other == 0) {
      qfile f;
      char ok = f.openpath(path, 0) == 0 ? 1 : 0;
      for (int32_t i = first; ok && i < first + count; i++)
        if (!f.setsem(lockblock.block * kRecBlockSize + i)) ok = 0;
      (void)!::write(go[1], &ok, 1);
      char x;
      (void)!::read(done[0], &x, 1);
      ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(go[0], &ok, 1), 1);
    EXPECT_EQ(ok, 1);
  }
  void releasesemaphores() {
    (void)!::write(done[1], "x", 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
  }

  std::string folder, path, slotname;
  uchar multiuser = 0;  // open the file for several users
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  std::unique_ptr<tqtrans> tr;
  tqslot* slot = nullptr;
  crbtype* row = nullptr;
  pid_t other = 0;
  int go[2] = {-1, -1}, done[2] = {-1, -1};
};

person randomperson(std::mt19937& gen) {
  static const char* names[] = {"ada", "bob", "cy", "dora", "eve", "finn", "gus", "hal", "ivy", "jo"};
  static const char* cities[] = {"oslo", "lima", "rome", "kyiv", "bern"};
  person p;
  p.name = std::string(names[gen() % 10]) + std::to_string(gen() % 7);
  p.city = cities[gen() % 5];
  p.code = static_cast<int32_t>(gen() % 1000) - 500;
  // Notes from empty to long: long ones go apart from the record, and
  // records grow and shrink across fragments.
  const size_t len = (gen() % 4 == 0) ? gen() % 3000 : gen() % 60;
  p.note.resize(len);
  for (auto& c : p.note) c = static_cast<char>('a' + gen() % 26);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// A random sequence against a model

class SlotModel : public SlotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlotModel, RandomInsertsUpdatesAndDeletesMatchTheModel) {
  const bool indexes = GetParam();
  create();
  open();
  makeslot(peopledef(indexes));
  std::mt19937 gen(indexes ? 11 : 12);
  std::map<int32_t, person> model;
  for (int step = 0; step < 400; step++) {
    const int op = static_cast<int>(gen() % 10);
    if (op < 5 || model.empty()) {
      const person p = randomperson(gen);
      int32_t seq = 0;
      ASSERT_EQ(insert(p, seq), 0) << step;
      ASSERT_EQ(model.count(seq), 0u);
      model[seq] = p;
    } else {
      auto it = model.begin();
      std::advance(it, gen() % model.size());
      if (op < 8) {
        const person p = randomperson(gen);
        ASSERT_EQ(update(it->first, p), 0) << step;
        it->second = p;
      } else {
        ASSERT_EQ(remove(it->first), 0) << step;
        model.erase(it);
      }
    }
    if (step % 97 == 96) {
      reopen();
      check(model, indexes);
    }
  }
  check(model, indexes);
  reopen();
  check(model, indexes);
  // Sequence numbers are never given twice.
  int32_t seq = 0;
  ASSERT_EQ(insert(person{"zed", "oslo", "", 1}, seq), 0);
  EXPECT_GT(seq, model.empty() ? 0 : model.rbegin()->first);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndexes, SlotModel, ::testing::Bool());

// ---------------------------------------------------------------------------
// Checks and small cases

// The row an insert leaves holds the new record with the keys its entries
// were made with: read, changed and updated, or deleted, straight away
// (no find between), the indexes follow it.
TEST_F(SlotTest, TheRowAnInsertLeavesIsTheNewRecord) {
  create();
  open();
  makeslot(peopledef(true));
  std::map<int32_t, person> model;
  const struct {
    person first, then;
    bool remove;
  } cases[] = {
      {{"ada", "oslo", "", 7}, {"zed", "lima", "n", -3}, false},
      {{"bob", "rome", "", 5}, {"bob", "bern", "", 5}, false},
      {{"cy", "kyiv", "x", 9}, {}, true},
  };
  for (const auto& c : cases) {
    int32_t seq = 0;
    ASSERT_EQ(insert(c.first, seq), 0);
    EXPECT_EQ(row->seqno(), seq);
    EXPECT_NE(row->currpos().segment, 0);
    EXPECT_EQ(get(), c.first) << c.first.name;
    if (c.remove) {
      ASSERT_EQ(txn([&] { return slot->deleet(tr.get(), row, 1); }), 0);
      continue;
    }
    putfields(c.then);
    ASSERT_EQ(txn([&] { return slot->update(tr.get(), row, 1); }), 0) << c.first.name;
    model[seq] = c.then;
  }
  check(model, true);
  reopen();
  check(model, true);
}

TEST_F(SlotTest, UniqueAndNonNullChecks) {
  create();
  open();
  makeslot(peopledef(true, true, true));
  int32_t a = 0, b = 0;
  ASSERT_EQ(insert(person{"ada", "oslo", "", 7}, a), 0);
  ASSERT_EQ(insert(person{"bob", "lima", "", 8}, b), 0);
  // A new record with an existing code.
  put(person{"cy", "rome", "", 7});
  EXPECT_EQ(txn([&] { return slot->checkforupdate(tr.get(), row, 1, 1); }), kErrDuplicateKey);
  put(person{"cy", "rome", "", 9});
  EXPECT_EQ(txn([&] { return slot->checkforupdate(tr.get(), row, 1, 1); }), 0);
  // Changing b's code to a's is refused before anything is written; keeping
  // it passes.
  ASSERT_TRUE(locate(b));
  fldval k;
  k.setlong(7);
  row->putfval(kCode, k);
  EXPECT_EQ(txn([&] { return slot->checkforupdate(tr.get(), row, 0, 1); }), kErrDuplicateKey);
  ASSERT_TRUE(locate(b));
  fldval nm;
  nm.setchar(str255("bobby", kCsetNative), 0);
  row->putfval(kName, nm);
  EXPECT_EQ(txn([&] { return slot->checkforupdate(tr.get(), row, 0, 1); }), 0);
  // A city that must not be null.
  put(person{"dora", "", "", 10});
  EXPECT_EQ(txn([&] { return slot->checkforupdate(tr.get(), row, 1, 1); }), kErrNullField);
}

// A checked insert refuses what checkforupdate refuses, storing nothing,
// and stores what it passes under the next number, in every index.
TEST_F(SlotTest, ACheckedInsertStoresOnlyWhatTheChecksPass) {
  create();
  open();
  makeslot(peopledef(true, true, true));
  std::map<int32_t, person> model;
  int32_t first = 0;
  ASSERT_EQ(insert(person{"ada", "oslo", "", 7}, first), 0);
  model[first] = person{"ada", "oslo", "", 7};
  const struct {
    person p;
    int16_t code;
  } cases[] = {
      {{"cy", "rome", "", 7}, kErrDuplicateKey},
      {{"dora", "", "", 10}, kErrNullField},
      {{"eve", "bern", "", 9}, 0},
      {{"fay", "kyiv", "", 9}, kErrDuplicateKey},
      {{"gus", "lima", "", 11}, 0},
  };
  for (const auto& c : cases) {
    put(c.p);
    EXPECT_EQ(txn([&] { return slot->insertchecked(tr.get(), row, 1); }), c.code) << c.p.name;
    if (c.code == 0) {
      EXPECT_EQ(row->seqno(), model.rbegin()->first + 1) << c.p.name;
      model[row->seqno()] = c.p;
    }
  }
  check(model, true);
  reopen();
  check(model, true);
  // A read-only file refuses every insert as such, before the checks: a
  // row they would pass and one they would refuse alike, nothing stored.
  close();
  ASSERT_EQ(gman->adddbase(client, db, filename(), filevref_struct{}, multiuser, 1, 0, nullptr), 0);
  tr = std::make_unique<tqtrans>(gman, client, nullptr, nullptr);
  str255 n(slotname.c_str(), kCsetNative);
  slot = db->getslot(tr.get(), n, 1, 0);
  ASSERT_NE(slot, nullptr);
  makerow();
  for (const person& p : {person{"hal", "riga", "", 12}, person{"ivy", "oslo", "", 7}}) {
    put(p);
    EXPECT_EQ(txn([&] { return slot->insertchecked(tr.get(), row, 1); }), kErrSlotReadOnly) << p.name;
  }
  reopen();
  check(model, true);
}

// A slot's counter gives out the numbers 1 to 2^31 - 1. One that stands at
// the last number, or below 0 (as a damaged slot record may hold it), has
// none left: the insert is refused and changes nothing, in the session and
// after a reopen, single-user and shared.
TEST_F(SlotTest, AnInsertPastTheLastSequenceNumberIsRefused) {
  const struct {
    int32_t counter;
    int16_t answer;
  } cases[] = {{INT32_MAX - 1, 0}, {INT32_MAX, kErrSlotRecord}, {-1, kErrSlotRecord}, {INT32_MIN, kErrSlotRecord}};
  for (const uchar shared : {0, 1})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", shared " << int{shared});
      afresh(shared);
      int32_t first = 0;
      ASSERT_EQ(insert(person{"ada", "oslo", "", 7}, first), 0);
      setcounter(slot, c.counter);

      int32_t seq = 0;
      EXPECT_EQ(insert(person{"bob", "lima", "", 8}, seq), c.answer);
      std::vector<int32_t> want{first};
      if (!c.answer) want.push_back(INT32_MAX);
      for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "in the session");
        if (reopened) reopen();
        std::vector<int32_t> numbers;
        for (const auto& [n, p] : scan(1)) numbers.push_back(n);
        EXPECT_EQ(numbers, want);
        std::vector<std::string> names;
        for (const auto& [n, p] : scan(indexnumber(kName))) names.push_back(p.name);
        EXPECT_EQ(names.size(), want.size());
        EXPECT_EQ(slot->records(), static_cast<int32_t>(want.size()));
        EXPECT_EQ(slot->lastseq(), c.answer ? c.counter : INT32_MAX);
      }
    }
}

// A slot's counts of records and data bytes come from its slot record, and
// a damaged one may hold them at either end of 32 bits: an insert, an update
// that makes a record longer and a delete keep them between 0 and 2^31 - 1
// (the data bytes went past 2^31 - 1 in the update of a slot found by
// fuzzing the directories, input kept), and each of them still works.
TEST_F(SlotTest, CountsOfADamagedSlotRecordStayBetween0AndTheLast) {
  for (const int32_t at : {INT32_MAX, INT32_MIN, -1}) {
    SCOPED_TRACE(testing::Message() << "counts at " << at);
    afresh(0);
    int32_t ada = 0, bob = 0;
    ASSERT_EQ(insert(person{"ada", "oslo", "", 7}, ada), 0);
    tr->start(1);
    ASSERT_TRUE(slot->readslot(tr.get(), 0, 1));
    slot->setcounts(at, at);
    slot->writeslot(tr.get());
    ASSERT_EQ(tr->finish(1, 0, 0), 0);

    const int32_t top = at == INT32_MAX ? INT32_MAX : 0;
    EXPECT_EQ(insert(person{"bob", "lima", "", 8}, bob), 0);
    EXPECT_EQ(slot->records(), top);
    EXPECT_EQ(slot->databytes() == INT32_MAX, top == INT32_MAX);
    EXPECT_GE(slot->databytes(), 0);
    EXPECT_EQ(update(ada, person{"ada", "oslo", std::string(300, 'n'), 7}), 0);
    EXPECT_EQ(slot->databytes() == INT32_MAX, top == INT32_MAX);
    EXPECT_GE(slot->databytes(), 0);
    EXPECT_EQ(remove(bob), 0);
    EXPECT_EQ(slot->records(), at == INT32_MAX ? INT32_MAX - 1 : 0);
    EXPECT_GE(slot->databytes(), 0);
    ASSERT_TRUE(locate(ada));
    EXPECT_EQ(get(), (person{"ada", "oslo", std::string(300, 'n'), 7}));
    EXPECT_FALSE(locate(bob));
  }
}

// A damage mark met outside a started transaction is written in a
// transaction of its own, through the directory row of the slot or index
// directory, which the question that met the damage may read again next (a
// value of the row stored apart is read through the row's transaction).
// The row gets back the transaction it had, never the mark's own, which is
// gone when the mark returns; and the marks reach the disk.
TEST_F(SlotTest, ADamageMarkGivesTheDirectoryRowsTheirTransactionBack) {
  for (const uchar shared : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(testing::Message() << "shared " << int{shared});
    afresh(shared);
    tqindex* ix = slot->indexes();
    ASSERT_NE(ix, nullptr);
    const int32_t number = ix->number();
    tqtrans asking(gman, client, nullptr, nullptr);
    db->hscrb->settrans(&asking);
    db->hicrb->settrans(&asking);
    slot->setdatadam(&asking, 1, 0);
    EXPECT_EQ(db->hscrb->gettrans(), &asking);
    ix->setinddam(&asking, 1, 0);
    EXPECT_EQ(db->hicrb->gettrans(), &asking);
    EXPECT_EQ(asking.geterr(), 0);
    reopen();
    EXPECT_TRUE(slot->readslot(tr.get(), 1, 1));
    EXPECT_EQ(slot->datadamaged(), 1);
    tqindex* again = slot->indexes();
    while (again && again->number() != number) again = again->next();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->damaged(), 1);
  }
}

TEST_F(SlotTest, UpdateNeedsAChangedLoadedRecord) {
  create();
  open();
  makeslot(peopledef(true));
  int32_t a = 0;
  ASSERT_EQ(insert(person{"ada", "oslo", "", 7}, a), 0);
  const int32_t before = tqslot::orderedwrites;
  ASSERT_TRUE(locate(a));
  EXPECT_EQ(txn([&] { return slot->update(tr.get(), row, 1); }), 0);  // unchanged
  row->recset(0);
  EXPECT_EQ(txn([&] { return slot->update(tr.get(), row, 1); }), 0);  // nothing loaded
  EXPECT_EQ(tqslot::orderedwrites, before);
  ASSERT_TRUE(locate(a));
  EXPECT_EQ(get(), (person{"ada", "oslo", "", 7}));
}

TEST_F(SlotTest, DeletingAndEmptying) {
  create();
  open();
  makeslot(peopledef(true));
  std::vector<int32_t> seqs;
  for (int i = 0; i < 30; i++) {
    int32_t s = 0;
    ASSERT_EQ(insert(person{"p" + std::to_string(i), "oslo", std::string(i * 40, 'x'), i}, s), 0);
    seqs.push_back(s);
  }
  EXPECT_EQ(seqs.front(), 1);
  EXPECT_EQ(slot->records(), 30);
  ASSERT_EQ(remove(seqs[3]), 0);
  EXPECT_EQ(slot->records(), 29);
  // A row without a record to delete.
  row->recset(0);
  EXPECT_EQ(txn([&] { return slot->deleet(tr.get(), row, 1); }), kRecBroken);
  EXPECT_EQ(slot->records(), 29);
  // Emptying resets the counts and the sequence numbers.
  ASSERT_EQ(slot->deleteall(tr.get()), 0);
  EXPECT_EQ(slot->records(), 0);
  EXPECT_EQ(slot->databytes(), 0);
  reopen();
  EXPECT_EQ(slot->records(), 0);
  EXPECT_EQ(slot->blocks(), 0);
  EXPECT_TRUE(scan(1).empty());
  int32_t s = 0;
  ASSERT_EQ(insert(person{"again", "oslo", "", 1}, s), 0);
  EXPECT_EQ(s, 1);
}

// A note longer than a record holds is stored apart from it; deleting the
// record deletes the note too, whatever else the record holds, so that
// nothing of a deleted record stays in the file.
TEST_F(SlotTest, DeletingRecordsFreesTheirValuesStoredApart) {
  create();
  open();
  makeslot(peopledef(true));
  std::vector<int32_t> seqs;
  for (int i = 0; i < 6; i++) {
    int32_t s = 0;
    ASSERT_EQ(insert(person{"p" + std::to_string(i), i % 2 ? "oslo" : "", std::string(300 + i * 700, 'n'), i}, s), 0);
    seqs.push_back(s);
  }
  for (int32_t s : seqs) ASSERT_EQ(remove(s), 0) << s;
  EXPECT_EQ(slot->records(), 0);
  EXPECT_EQ(slot->databytes(), 0);
}

// A row kept in memory outlives the slot object it stood on, whether that
// object alone is dropped or the whole file closes: the row leaves the slot
// and its key buffers, keeps its values, and can be emptied and deleted
// without reaching the freed slot (an ASan build shows the old fault).
TEST_F(SlotTest, ARowOutlivesItsDroppedSlot) {
  for (bool wholefile : {false, true}) {
    SCOPED_TRACE(wholefile ? "file closed" : "slot object dropped");
    path = folder + (wholefile ? "/closed.df" : "/dropped.df");
    slotname.clear();
    create();
    open();
    makeslot(peopledef(true));
    int32_t s = 0;
    ASSERT_EQ(insert(person{"kept", "oslo", "", 7}, s), 0);
    ASSERT_NE(row->indexes(), nullptr);
    if (wholefile) {
      gman->deldbase(db, 0);
      db = nullptr;
    } else {
      db->delslot(slot);
    }
    slot = nullptr;
    ASSERT_EQ(row->getslot(), nullptr);
    EXPECT_EQ(row->indexes(), nullptr);
    EXPECT_EQ(get().name, "kept");
    EXPECT_EQ(get().code, 7);
    row->recset(0);
    EXPECT_EQ(get().name, "");
    close();
  }
}

// A directory whose counter gives a new slot the number of a slot object in
// use (here the slot directory's own) makes no slot: the object in use is
// neither handed out as the new slot nor dropped when the add fails.
TEST_F(SlotTest, ANewSlotNeverTakesTheObjectOfANumberInUse) {
  create();
  open();
  makeslot(peopledef(true));
  tqslot* dir = db->hsslot;
  ASSERT_NE(dir, nullptr);
  tr->start(1);
  dir->setlastseq(dir->number() - 1);
  dir->writeslot(tr.get());
  ASSERT_EQ(tr->finish(1, 0, 0), 0);
  str255 other("other", kCsetNative);
  // The caller keeps the definition it passes, whether the add works or not.
  const std::unique_ptr<rdeftype> def(peopledef(false));
  tqslot* made = db->newslot(tr.get(), other, def.get(), 0, 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_NE(tr->geterr(), 0);
  tr->clearerr();
  EXPECT_EQ(db->hsslot, dir);
  EXPECT_EQ(db->hscrb->getslot(), dir);
  // The directory still finds the slot it had.
  int32_t number = 0;
  EXPECT_TRUE(db->findslot(tr.get(), str255("people", kCsetNative), number));
  EXPECT_EQ(number, slot->number());
}

// A failed add keeps none of its changes: not in its own transaction (which
// must not commit the directory record it inserted before the failure), nor
// in the caller's (which ends with the error pending), single-user or
// shared; the directory is the same in the session and after a reopen.
TEST_F(SlotTest, AFailedAddKeepsNoneOfItsChanges) {
  for (const uchar shared : {0, 1})
    for (const bool outer : {false, true}) {
      SCOPED_TRACE(testing::Message() << "shared " << int{shared} << ", caller's transaction " << outer);
      afresh(shared);
      // The directory's counter gives out the number of a slot in use (the
      // directory's own).
      tqslot* dir = db->hsslot;
      setcounter(dir, dir->number() - 1);
      auto directory = [&] {
        std::vector<int32_t> numbers;
        int32_t n = 0;
        while (db->nextslot(tr.get(), n) && numbers.size() < 20) numbers.push_back(n);
        return numbers;
      };
      const std::vector<int32_t> before = directory();
      ASSERT_EQ(before.size(), 3u);
      const int32_t records = dir->records();

      str255 other("other", kCsetNative);
      if (outer) tr->start(1);
      const std::unique_ptr<rdeftype> def(peopledef(false));
      EXPECT_EQ(db->newslot(tr.get(), other, def.get(), 0, 0), nullptr);
      EXPECT_EQ(outer ? tr->finish(1, 0, 0) : tr->geterr(), kErrSlotMissing);
      tr->clearerr();
      for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "in the session");
        if (reopened) reopen();
        int32_t number = 0;
        EXPECT_FALSE(db->findslot(tr.get(), other, number)) << number;
        EXPECT_EQ(directory(), before);
        EXPECT_EQ(db->hsslot->records(), records);
        EXPECT_TRUE(db->findslot(tr.get(), str255("people", kCsetNative), number));
        EXPECT_EQ(number, slot->number());
      }
    }
}

TEST_F(SlotTest, TheSlotRecordIsKeptInTheDirectory) {
  create();
  open();
  makeslot(peopledef(false));
  int32_t s = 0;
  for (int i = 0; i < 5; i++) ASSERT_EQ(insert(person{"p", "x", std::string(700, 'n'), i}, s), 0);
  const int32_t records = slot->records(), bytes = slot->databytes(), longest = slot->longest();
  const int32_t blocks = slot->blocks();
  EXPECT_GT(blocks, 0);
  reopen();
  EXPECT_EQ(slot->records(), records);
  EXPECT_EQ(slot->databytes(), bytes);
  EXPECT_EQ(slot->longest(), longest);
  EXPECT_EQ(slot->blocks(), blocks);
  EXPECT_EQ(slot->lastseq(), 5);
  // The slot information (HS5) is 222 bytes; a shorter one reads as zero
  // padded and is written back whole.
  tqtrans* t = tr.get();
  t->start(1);
  ASSERT_EQ(db->hsslot->simpleread(t, db->hscrb, slot->record()), 0);
  fldval v;
  db->hscrb->getfval(kHS5, 127, 255, v);
  EXPECT_EQ(v.getbinlen(), xslotinfo::kSize);
  uchar shortinfo[40] = {};
  ctoxlongC(3, shortinfo);      // records
  ctoxlongC(77, shortinfo + 4);  // last sequence number
  v.setbinary(kBinary, shortinfo, 40, 0);
  db->hscrb->putfval(kHS5, v);
  ASSERT_EQ(db->hsslot->simpleupdate(t, db->hscrb, 0), 0);
  t->finish(1, 0, 0);
  reopen();
  EXPECT_EQ(slot->records(), 3);
  EXPECT_EQ(slot->lastseq(), 77);
  EXPECT_EQ(slot->blocks(), 0);
  for (short c = 0; c < kChainCount; c++) EXPECT_EQ(slot->chainhead(c).segment, 0);
  ASSERT_EQ(insert(person{"q", "y", "", 1}, s), 0);
  EXPECT_EQ(s, 78);
  t = tr.get();
  t->start(1);
  ASSERT_EQ(db->hsslot->simpleread(t, db->hscrb, slot->record()), 0);
  db->hscrb->getfval(kHS5, 127, 255, v);
  EXPECT_EQ(v.getbinlen(), xslotinfo::kSize);
  t->finish(0, 0, 0);
}

// ---------------------------------------------------------------------------
// Failures of index upkeep are given to the caller

TEST_F(SlotTest, AFailedIndexInsertIsReportedAndUndone) {
  create();
  open();
  makeslot(peopledef(true));
  std::map<int32_t, person> model;
  std::mt19937 gen(5);
  // Fill until the file must grow, with the disk full: the growth fails,
  // so sooner or later a record or an index split gets no block.
  qfilefault full;
  full.sizelimit = static_cast<int64_t>(std::filesystem::file_size(path));
  qfile::setfault(full);
  int16_t failed = 0;
  for (int i = 0; i < 2000 && !failed; i++) {
    person p = randomperson(gen);
    p.note.clear();
    int32_t seq = 0;
    const int16_t r = insert(p, seq);
    if (r == 0)
      model[seq] = p;
    else
      failed = r;
  }
  EXPECT_NE(failed, 0);
  EXPECT_EQ(row->currpos().segment, 0);  // the buffer holds no record it did not get
  qfile::clearfault();
  reopen();
  check(model, true);
  // The file goes on working.
  int32_t seq = 0;
  ASSERT_EQ(insert(person{"after", "oslo", "", 1}, seq), 0);
  model[seq] = person{"after", "oslo", "", 1};
  check(model, true);
}

// Index changes of updates in a file that cannot grow: a change whose
// entries get no block is refused and reported, and the file keeps the
// record and its entries as they were.
TEST_F(SlotTest, AFailedIndexChangeOfAnUpdateIsReportedAndLeavesTheOldRecord) {
  create();
  open();
  makeslot(peopledef(true));
  std::map<int32_t, person> model;
  std::mt19937 gen(21);
  // Names of one length: an update rewrites its record in place.
  auto named = [&](char first, int i) {
    person p = randomperson(gen);
    p.note.clear();
    p.name = std::string(1, first) + std::string(25, static_cast<char>('a' + gen() % 26)) + std::to_string(10000 + i);
    return p;
  };
  // Fill the file, which cannot grow, until no block is left.
  qfilefault full;
  full.sizelimit = static_cast<int64_t>(std::filesystem::file_size(path));
  qfile::setfault(full);
  for (int i = 0; i < 5000; i++) {
    const person p = named('m', i);
    int32_t seq = 0;
    if (insert(p, seq) != 0) break;
    model[seq] = p;
  }
  ASSERT_GT(model.size(), 10u);
  // New names that all sort last pile into the last block of the name
  // index, which must split.
  int16_t failed = 0;
  int32_t failedseq = 0;
  auto it = model.begin();
  for (int i = 0; it != model.end() && !failed; i++, ++it) {
    const person p = named('z', i);
    const int16_t r = update(it->first, p);
    if (r == 0) {
      it->second = p;
    } else {
      failed = r;
      failedseq = it->first;
    }
  }
  EXPECT_NE(failed, 0);
  qfile::clearfault();
  reopen();
  check(model, true);
  ASSERT_TRUE(locate(failedseq));
  EXPECT_EQ(get(), model[failedseq]);
}

// A record inserted in a transaction that locks its records is locked at
// once; when another user holds its lock the insert is undone and the
// lock's error is the caller's.
TEST_F(SlotTest, AFailedLockAfterAnInsertUndoesTheInsert) {
  multiuser = 1;
  create();
  open();
  makeslot(peopledef(true));
  std::map<int32_t, person> model;
  int32_t seq = 0;
  ASSERT_EQ(insert(person{"ada", "oslo", std::string(900, 'a'), 1}, seq), 0);
  model[seq] = person{"ada", "oslo", std::string(900, 'a'), 1};
  ASSERT_EQ(txn([&] { return slot->createrlkptr(tr.get()) ? int16_t(0) : int16_t(1); }), 0);
  holdsemaphores();
  row->setrowkind(0);  // a row that reads and writes the data file
  tr->setprepared(1);
  const person p{"bob", "lima", std::string(1500, 'b'), 2};
  int32_t refused = 0;
  EXPECT_EQ(insert(p, refused), kErrRecordLocked);
  EXPECT_EQ(row->currpos().segment, 0);
  EXPECT_EQ(row->lockowner(), nullptr);
  check(model, true);
  releasesemaphores();
  reopen();
  check(model, true);
  // With the other user gone the insert goes through and holds its lock.
  row->setrowkind(0);
  tr->setprepared(1);
  ASSERT_EQ(insert(p, seq), 0);
  model[seq] = p;
  EXPECT_NE(row->lockowner(), nullptr);
  row->recunlock(tr.get(), 0);
  tr->setprepared(0);
  check(model, true);
}

// An insert of a batch whose lock cannot be had is undone with the entries
// the batch held for it, also when they are the ones that fill the batch:
// inserts refused so, each before one that goes in unlocked, leave the
// indexes holding the records that went in and no other. Every record has
// at least its sequence number's entry held, so the batch fills within as
// many pairs as it holds entries.
TEST_F(SlotTest, AnInsertOfABatchUndoneByItsLockLeavesNoEntryBehind) {
  multiuser = 1;
  create();
  open();
  makeslot(peopledef(true));
  ASSERT_EQ(txn([&] { return slot->createrlkptr(tr.get()) ? int16_t(0) : int16_t(1); }), 0);
  holdsemaphores();
  row->setrowkind(0);  // a row that reads and writes the data file
  std::map<int32_t, person> model;
  ASSERT_EQ(tr->start(1), 0);
  slot->beginbatch();
  for (size_t i = 0; i < tqslot::kHeldEntries && !HasFatalFailure(); ++i) {
    const person p{"p" + std::to_string(i % 97), "oslo", "", static_cast<int32_t>(i % 89)};
    tr->setprepared(1);
    put(p);
    ASSERT_EQ(slot->insert(tr.get(), row, 1, 0), kErrRecordLocked) << i;
    tr->clearerr();
    tr->setprepared(0);
    put(p);
    ASSERT_EQ(slot->insert(tr.get(), row, 1, 0), 0) << i;
    model[row->seqno()] = p;
  }
  EXPECT_EQ(slot->endbatch(tr.get()), 0);
  EXPECT_EQ(tr->finish(1, 0, 0), 0);
  releasesemaphores();
  check(model, true);
}

// A batch left without its end, by a failed statement or by an error that
// unwinds past its holder, holds nothing after: the insert of a later
// transaction gets every entry at once, and the batch's own insert goes
// with its rollback.
TEST_F(SlotTest, ABatchLeftWithoutItsEndHoldsNoLaterEntry) {
  const struct {
    const char* how;
    bool unwinds;
  } ways[] = {{"left by its statement", false}, {"left by an unwinding error", true}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    afresh(0);
    ASSERT_EQ(tr->start(1), 0);
    try {
      slotbatch batch(slot);
      put(person{"ann", "rome", "", 7});
      ASSERT_EQ(slot->insert(tr.get(), row, 1, 0), 0);
      if (w.unwinds) gerror(kErrNoMemory);
    } catch (const zmfatal& e) {
      EXPECT_EQ(e.code(), kErrNoMemory);
    }
    tr->finish(0, 0, 0);
    std::map<int32_t, person> model;
    int32_t seq = 0;
    const person later{"bea", "bern", "", 8};
    ASSERT_EQ(insert(later, seq), 0);
    model[seq] = later;
    check(model, true);
  }
}

// Records of a batch put from their items (insertitems) make the file, byte
// for byte, that inserting the same records as rows makes: one record,
// records filling blocks, records of several fragments, more than a batch
// holds entries for at once, rows inserted between them (each way placing
// its record where the other's last one left room) and a batch rolled
// back, after which both files take the next record alike. The items are
// those a row's record holds after its insert, as a copy takes them.
TEST_F(SlotTest, RecordsPutFromTheirItemsMakeTheFileRowInsertsMake) {
  constexpr short kTexts = 3;
  constexpr int32_t kLongest = 255;
  const auto widedef = [] {
    short err = 0;
    rdeftype* d = new rdeftype(err);
    finfotype code = ftype(kInteger);
    d->setname(1, str255("code", kCsetNative));
    d->setfinfo(1, code);
    for (short f = 2; f <= 1 + kTexts; ++f) {
      finfotype t = ftype(kCharacter, kLongest);
      d->setname(f, str255(("text" + std::to_string(f)).c_str(), kCsetNative));
      d->setfinfo(f, t);
    }
    d->buildnameind();
    return d;
  };
  const struct {
    const char* what;
    int32_t records;
    int32_t longest;  // each text of 1 to longest bytes
    int rowevery;     // every so many records go in as rows (0: none)
    bool commit;
  } cases[] = {
      {"one record", 1, 10, 0, true},
      {"records filling blocks", 300, 30, 0, true},
      {"records of several fragments", 80, kLongest, 0, true},
      {"more records than a batch holds entries for", static_cast<int32_t>(tqslot::kHeldEntries) + 700, 6, 0, true},
      {"rows between", 400, 60, 3, true},
      {"a batch rolled back", 500, 40, 0, false},
  };
  const auto image = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const auto fill = [&](int32_t i, int32_t longest) {
    row->recset(0);
    fldval c;
    // Codes of every item width; texts of 1 to longest bytes (the items
    // a copy takes as they lie).
    c.setlong((i % 5 + 1) * (i * 7919 - 40000) + 1);
    row->putfval(1, c);
    for (short f = 2; f <= 1 + kTexts; ++f) {
      const std::string t(static_cast<size_t>(1 + (i * 37 + f * 11) % longest), static_cast<char>('a' + (i + f) % 26));
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
      row->putfval(f, v);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uchar>> items;
    std::vector<char> made[2];
    for (const bool fromitems : {false, true}) {
      close();
      std::filesystem::remove(path);
      slotname.clear();
      create();
      open();
      makeslot(widedef());
      const std::vector<char> before = image();
      crbtype::copyfields fields;
      ASSERT_TRUE(row->sameitems(*row, 1 + kTexts, fields));
      ASSERT_EQ(tr->start(1), 0);
      {
        slotbatch batch(slot);
        ownedhandle record;
        if (fromitems) {
          ASSERT_TRUE(slot->beginitems(row));
        }
        for (int32_t i = 0; i < c.records; ++i) {
          const bool asrow = !fromitems || (c.rowevery && i % c.rowevery == 0);
          if (asrow) {
            fill(i, c.longest);
            ASSERT_EQ(slot->insertchecked(tr.get(), row, 1), 0) << i;
            const uchar* data = nullptr;
            int32_t n = 0;
            bool nulls = false;
            ASSERT_TRUE(row->itemsaslaid(fields, data, n, nulls)) << i;
            if (!fromitems) items.emplace_back(data, data + n);
            continue;
          }
          const std::vector<uchar>& it = items[static_cast<size_t>(i)];
          bool taken = false;
          ASSERT_EQ(slot->insertitems(tr.get(), it.data(), static_cast<int32_t>(it.size()), 1, record.h, taken), 0) << i;
          ASSERT_TRUE(taken) << i;
        }
        ASSERT_EQ(batch.end(tr.get()), 0);
      }
      ASSERT_EQ(tr->finish(c.commit ? 1 : 0, 0, 0), 0);
      if (!c.commit) {
        // The blocks the file grew by for the batch stay, outside its
        // segments as the header sizes them.
        const std::vector<char> after = image();
        ASSERT_GE(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the rolled back batch left its mark";
        fill(c.records, c.longest);
        ASSERT_EQ(txn([&] { return slot->insertchecked(tr.get(), row, 1); }), 0);
      }
      EXPECT_EQ(slot->records(), c.commit ? c.records : 1);
      close();
      made[fromitems] = image();
    }
    EXPECT_TRUE(made[0] == made[1]) << "the records put from their items make another file";
  }
}

// A batch settles records put from their items only where insertchecked
// would search nothing and refuse none of them, every entry held and made
// of the sequence number alone: not for a slot with indexes of its fields
// or a field that refuses a NULL, a row of another slot, or outside a
// batch. A settled batch whose transaction locks the records it inserts
// puts none so, changing nothing; the next record of an unlocking one is.
TEST_F(SlotTest, OnlyABatchOfSequenceEntriesHeldPutsRecordsFromTheirItems) {
  const struct {
    const char* what;
    bool indexes, uniquecode, citynotnull;  // the slot's definition (peopledef)
    bool batch;
    bool otherslot;
    bool settles;
  } cases[] = {
      {"the sequence index alone", false, false, false, true, false, true},
      {"indexes of fields", true, false, false, true, false, false},
      {"a unique index of a field", true, true, false, true, false, false},
      {"a field refusing a NULL", false, false, true, true, false, false},
      {"a row of another slot", false, false, false, true, true, false},
      {"no batch", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    close();
    std::filesystem::remove(path);
    slotname.clear();
    create();
    open();
    makeslot(peopledef(c.indexes, c.uniquecode, c.citynotnull));
    // The items of a record inserted as a row.
    int32_t seq = 0;
    ASSERT_EQ(insert(person{"ada", "oslo", "", 7}, seq), 0);
    crbtype::copyfields fields;
    ASSERT_TRUE(row->sameitems(*row, kCode, fields));
    const uchar* data = nullptr;
    int32_t n = 0;
    bool nulls = false;
    ASSERT_TRUE(row->itemsaslaid(fields, data, n, nulls));
    const std::vector<uchar> items(data, data + n);
    crbtype* other = nullptr;
    if (c.otherslot) {
      str255 name("other", kCsetNative);
      rdeftype* def = peopledef(false);
      tqslot* second = db->newslot(tr.get(), name, def, 0, 0);
      delete def;
      ASSERT_NE(second, nullptr);
      short err = 0;
      other = new crbtype(tr.get(), second, err, nullptr);
      ASSERT_EQ(err, 0);
    }
    ASSERT_EQ(tr->start(1), 0);
    {
      std::unique_ptr<slotbatch> batch(c.batch ? new slotbatch(slot) : nullptr);
      EXPECT_EQ(slot->beginitems(other ? other : row), c.settles);
      ownedhandle record;
      bool taken = true;
      for (const uchar locks : {uchar{1}, uchar{0}}) {
        tr->setprepared(locks);
        ASSERT_EQ(slot->insertitems(tr.get(), items.data(), n, 1, record.h, taken), 0);
        EXPECT_EQ(taken, c.settles && !locks) << int{locks};
        EXPECT_EQ(slot->records(), taken ? 2 : 1);
        EXPECT_EQ(slot->lastseq(), taken ? seq + 1 : seq);
      }
      if (batch) {
        ASSERT_EQ(batch->end(tr.get()), 0);
      }
    }
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    delete other;
    std::map<int32_t, person> model{{seq, person{"ada", "oslo", "", 7}}};
    if (c.settles) model[seq + 1] = model[seq];
    check(model, false);
  }
}

// A record read from a block the pool lacks: for a file this process holds
// alone its block is copied for the read and takes no entry, and a second
// read of it in a row takes one (records read in the order they lie share
// their blocks); a shared file reads through the pool, and a rewrite another
// process commits between two reads is read. Records whose long values are
// stored apart read whole either way.
TEST_F(SlotTest, ARecordFromABlockThePoolLacksIsCopiedOnlyForAFileHeldAlone) {
  const person people[] = {
      {"ada", "oslo", "short", 1},
      {"bob", "lima", std::string(700, 'b'), 2},
      {"cy", "rome", std::string(3000, 'c'), 3},
  };
  for (const uchar shared : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(shared ? "shared" : "held alone");
    afresh(shared);
    std::vector<int32_t> seqs;
    for (const person& p : people) {
      int32_t seq = 0;
      ASSERT_EQ(insert(p, seq), 0);
      seqs.push_back(seq);
    }
    reopen();
    const auto cached = [&](const filptr& at) {
      blktype* e = nullptr;
      return gman->findblk(e, *db->segfile(at.segment), at.block);
    };
    for (size_t i = 0; i < seqs.size(); ++i) {
      SCOPED_TRACE(people[i].name);
      ASSERT_TRUE(locate(seqs[i]));
      EXPECT_EQ(get(), people[i]);
      const filptr at = row->currpos();
      if (i == 0) {
        EXPECT_EQ(cached(at), shared != 0) << "the first read";
        ASSERT_TRUE(locate(seqs[i]));
        EXPECT_EQ(get(), people[i]);
        EXPECT_TRUE(cached(at)) << "the second read in a row";
      }
    }
    if (!shared) continue;
    // Another user rewrites the first record and commits.
    ASSERT_TRUE(locate(seqs[0]));
    const person changed{"ada", "bern", "rewritten by another user", 11};
    const pid_t child = ::fork();
    // (The child's copy of the open file, its cache its own.)
    if (child == 0) ::_exit(update(seqs[0], changed) == 0 ? 0 : 2);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(locate(seqs[0]));
    EXPECT_EQ(get(), changed);
  }
}

// A record read from the block the slot read last (the block in hand) is
// read as the file holds it whatever happened to the block between: its
// records rewritten or deleted, its cache entry dropped, its bytes in the
// cache damaged. Each read is of a record of that block right after
// another record of it was read.
TEST_F(SlotTest, ARecordOfTheBlockInHandIsReadAsTheFileHoldsIt) {
  const person a{"ada", "oslo", "", 1};
  const person b{"bob", "lima", "", 2};
  const person c{"cyd", "rome", "", 3};
  struct between {
    const char* what;
    // Changes the file; the record a is then expected to read as the
    // person returned (none: no record).
    std::function<std::optional<person>(int32_t sa, int32_t sb)> step;
  };
  const between cases[] = {
      {"nothing", [&](int32_t, int32_t) { return std::optional<person>(a); }},
      {"the record before rewritten longer",
       [&](int32_t, int32_t sb) {
         EXPECT_EQ(update(sb, person{"bob", "a much longer city than before", "", 2}), 0);
         return std::optional<person>(a);
       }},
      {"the record itself rewritten",
       [&](int32_t sa, int32_t) {
         const person a2{"ada lovelace", "london", "", 7};
         EXPECT_EQ(update(sa, a2), 0);
         return std::optional<person>(a2);
       }},
      {"the record itself given a long note",
       [&](int32_t sa, int32_t) {
         const person a2{"ada", "oslo", std::string(900, 'n'), 1};
         EXPECT_EQ(update(sa, a2), 0);
         return std::optional<person>(a2);
       }},
      {"the record itself deleted",
       [&](int32_t sa, int32_t) {
         EXPECT_EQ(remove(sa), 0);
         return std::optional<person>();
       }},
      {"the cached blocks dropped",
       [&](int32_t, int32_t) {
         gman->freeblk(*db->segfile(row->currpos().segment));
         return std::optional<person>(a);
       }},
  };
  for (const between& k : cases) {
    SCOPED_TRACE(k.what);
    afresh(0);
    int32_t sa = 0, sb = 0, sc = 0;
    ASSERT_EQ(insert(a, sa), 0);
    ASSERT_EQ(insert(b, sb), 0);
    ASSERT_EQ(insert(c, sc), 0);
    ASSERT_TRUE(locate(sa));
    const filptr ata = row->currpos();
    ASSERT_TRUE(locate(sb));
    ASSERT_EQ(row->currpos().block, ata.block) << "the records share a block";
    const std::optional<person> want = k.step(sa, sb);
    // The record after it, read through its pointer, puts its block in hand.
    ASSERT_TRUE(locate(sc));
    const filptr atc = row->currpos();
    ASSERT_EQ(slot->readrec(tr.get(), row, atc, 0), 0);
    const int16_t r = slot->readrec(tr.get(), row, ata, 0);
    if (want) {
      ASSERT_EQ(r, 0);
      EXPECT_EQ(row->seqno(), sa);
      EXPECT_EQ(get(), *want);
    } else {
      EXPECT_NE(r, 0);
    }
    // The same read from the file gives the same.
    gman->freeblk(*db->segfile(ata.segment));
    ASSERT_EQ(slot->readrec(tr.get(), row, atc, 0), 0);
    EXPECT_EQ(slot->readrec(tr.get(), row, ata, 0), r);
    if (want) {
      EXPECT_EQ(get(), *want);
    }
  }
  // A block whose bytes in the cache were damaged since it was found sound
  // gives no record from them.
  afresh(0);
  int32_t sa = 0, sb = 0;
  ASSERT_EQ(insert(a, sa), 0);
  ASSERT_EQ(insert(b, sb), 0);
  ASSERT_TRUE(locate(sa));
  const filptr ata = row->currpos();
  ASSERT_TRUE(locate(sb));
  const filptr atb = row->currpos();
  ASSERT_EQ(atb.block, ata.block);
  ASSERT_EQ(slot->readrec(tr.get(), row, atb, 0), 0);
  blktype* e = nullptr;
  ASSERT_TRUE(gman->findblk(e, *db->segfile(ata.segment), ata.block));
  e->data[kRecMark] = 0;
  EXPECT_NE(slot->readrec(tr.get(), row, ata, 0), 0);
  EXPECT_FALSE(row->hasrecord());
}

// A commit that stops at any of its writes, and stays stopped so that its
// take-back cannot write either, leaves the file holding part of the
// transaction and its playback due. A record then read from a block the
// pool no longer holds, copied from the file, is read as it was before the
// transaction: the playback comes first. (The transaction ends on another
// record's block, so that the read is not of the block in hand.)
TEST_F(SlotTest, ARecordCopiedAfterAStoppedCommitIsReadAsBeforeIt) {
  afresh(0);
  const person a{"ada", "oslo", "", 1};
  const person b{"bob", "lima", "", 2};
  int32_t sa = 0, sb = 0;
  ASSERT_EQ(insert(a, sa), 0);
  ASSERT_TRUE(locate(sa));
  const filptr ata = row->currpos();
  // Records of the same size until one lands in another block.
  for (int guard = 0; guard < 200; ++guard) {
    ASSERT_EQ(insert(b, sb), 0);
    ASSERT_TRUE(locate(sb));
    if (row->currpos().block != ata.block) break;
  }
  ASSERT_NE(row->currpos().block, ata.block);
  const auto ondisk = [&] {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(512);
    in.seekg(static_cast<std::streamoff>(ata.block) * 512);
    in.read(bytes.data(), 512);
    return bytes;
  };
  const std::vector<char> before = ondisk();
  const person a2{"ada", "rome", "", 1};
  const person b2{"bob", "bern", "", 2};
  int half = 0;
  for (int n = 1; n < 100; ++n) {
    SCOPED_TRACE(testing::Message() << "failing write " << n << " and later");
    tr->start(1);
    ASSERT_TRUE(locate(sb));
    putfields(b2);
    ASSERT_EQ(slot->update(tr.get(), row, 1), 0);
    ASSERT_TRUE(locate(sa));
    putfields(a2);
    ASSERT_EQ(slot->update(tr.get(), row, 1), 0);
    ASSERT_TRUE(locate(sb));
    qfilefault fault;
    fault.failat = n;
    fault.sticky = 1;
    qfile::setfault(fault);
    const short committed = tr->finish(1, 0, 1);
    qfile::clearfault();
    if (ondisk() != before) ++half;
    gman->freeblk(*db->segfile(ata.segment));
    ASSERT_EQ(slot->readrec(tr.get(), row, ata, 0), 0);
    EXPECT_EQ(get(), committed == 0 ? a2 : a);
    blktype* e = nullptr;
    EXPECT_FALSE(gman->findblk(e, *db->segfile(ata.segment), ata.block)) << "read without an entry";
    if (committed == 0) break;
  }
  EXPECT_GT(half, 0) << "no commit stopped after the record's block was written";
}

// Writes that fail part-way through a change of records with fragment
// chains and stored values: the failure is the caller's error, and the file
// opens afterwards with every record whole, old or new.
enum class faultop { update, insert, remove };
struct faultcase {
  faultop op;
  bool crash;  // every write from the failing one on fails and the file is taken as it is then
  uchar multiuser;
};

int32_t writecountondisk(const std::string& file) {
  uchar b[4] = {};
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 502, SEEK_SET);
  const size_t got = std::fread(b, 1, 4, f);
  std::fclose(f);
  if (got != 4) return -1;
  int32_t n = 0;
  cfmxlongC(b, n);
  return n;
}

class SlotFaults : public SlotTest, public ::testing::WithParamInterface<faultcase> {};

TEST_P(SlotFaults, EveryFailingWriteLeavesOldOrNewRecords) {
  const faultcase fc = GetParam();
  multiuser = fc.multiuser;
  create();
  open();
  makeslot(peopledef(true));
  std::mt19937 gen(9);
  std::map<int32_t, person> model;
  for (int i = 0; i < 12; i++) {
    person p = randomperson(gen);
    p.note = std::string(300 + 150 * i, static_cast<char>('a' + i));
    int32_t seq = 0;
    ASSERT_EQ(insert(p, seq), 0);
    model[seq] = p;
  }
  close();
  const std::string saved = path + ".saved", crashed = path + ".crashed";
  std::filesystem::copy_file(path, saved);
  const int32_t target = 5, newseq = 13;
  person next = model[target];
  next.note = std::string(4100, 'Z');
  next.city = "bern";
  next.name = "aaron";  // both index keys change
  next.code = 999;
  const person added{"zoe", "kyiv", std::string(2600, 'Q'), 42};
  int failures = 0;
  for (int n = 1; n < 400; n++) {
    SCOPED_TRACE(testing::Message() << "failing write " << n);
    std::filesystem::copy_file(saved, path, std::filesystem::copy_options::overwrite_existing);
    open();
    qfilefault fault;
    fault.failat = n;
    fault.sticky = fc.crash ? 1 : 0;
    qfile::setfault(fault);
    int16_t r = 0;
    int32_t seq = 0;
    switch (fc.op) {
      case faultop::update: r = update(target, next); break;
      case faultop::insert: r = insert(added, seq); break;
      case faultop::remove: r = remove(target); break;
    }
    const int32_t writes = qfile::writecount();
    if (fc.crash)
      std::filesystem::copy_file(path, crashed, std::filesystem::copy_options::overwrite_existing);
    // Other users learn of a change through the write count: a change that
    // succeeded has raised it on disk (a failure to raise it is reported).
    if (fc.multiuser && r == 0) {
      EXPECT_GT(writecountondisk(path), writecountondisk(saved));
    }
    qfile::clearfault();
    // After a crash nothing more reaches the disk: the change must report
    // its failure. A single failed write may be made good (a file that
    // grows by fewer blocks); when it is not, it is reported.
    if (writes < n) {
      EXPECT_EQ(r, 0);
    } else if (fc.crash) {
      EXPECT_NE(r, 0);
    }
    if (r != 0) failures++;
    if (fc.op == faultop::insert && r == 0) {
      EXPECT_EQ(seq, newseq);
    }
    close();
    if (fc.crash) std::filesystem::copy_file(crashed, path, std::filesystem::copy_options::overwrite_existing);
    open();
    // Each record reads old or new; the change is there when it succeeded.
    const auto records = scan(1);
    bool sawtarget = false, sawnew = false;
    for (const auto& [s, p] : records) {
      if (s == newseq && fc.op == faultop::insert) {
        EXPECT_EQ(p, added);
        sawnew = true;
        continue;
      }
      ASSERT_EQ(model.count(s), 1u) << s;
      if (s == target) {
        sawtarget = true;
        if (fc.op == faultop::update) {
          EXPECT_TRUE(p == model[s] || p == next) << "city " << p.city << " note " << p.note.size();
          if (r == 0) {
            EXPECT_EQ(p, next);
          }
          continue;
        }
      }
      EXPECT_EQ(p, model[s]) << s;
    }
    EXPECT_EQ(records.size(), model.size() + (sawnew ? 1 : 0) - (sawtarget ? 0 : 1));
    if (r == 0 && fc.op == faultop::insert) {
      EXPECT_TRUE(sawnew);
    }
    if (r == 0 && fc.op == faultop::remove) {
      EXPECT_FALSE(sawtarget);
    }
    if (fc.op != faultop::remove) {
      EXPECT_TRUE(sawtarget);
    }
    // The indexes hold exactly the records there are: after a crash, and
    // after a change that went through.
    std::vector<int32_t> seqs;
    for (const auto& entry : records) seqs.push_back(entry.first);
    for (short field : {kName, kCode}) {
      if (!fc.crash && r != 0) break;
      std::vector<int32_t> inindex;
      for (const auto& entry : scan(indexnumber(field))) inindex.push_back(entry.first);
      std::sort(inindex.begin(), inindex.end());
      EXPECT_EQ(inindex, seqs) << "index on field " << field;
    }
    // The file goes on working: a new record with a long value finds room
    // without overwriting anything.
    int32_t more = 0;
    const person extra{"yan", "rome", std::string(3100, 'y'), 7};
    ASSERT_EQ(insert(extra, more), 0);
    ASSERT_TRUE(locate(more));
    EXPECT_EQ(get(), extra);
    for (const auto& [s, p] : model)
      if (s != target) {
        ASSERT_TRUE(locate(s)) << s;
        EXPECT_EQ(get(), p) << s;
      }
    close();
    if (writes < n) break;  // the change needed fewer writes: every point was tried
  }
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SlotFaults,
    ::testing::Values(faultcase{faultop::update, true, 0}, faultcase{faultop::update, false, 0},
                      faultcase{faultop::insert, true, 0}, faultcase{faultop::insert, false, 0},
                      faultcase{faultop::remove, true, 0}, faultcase{faultop::remove, false, 0},
                      faultcase{faultop::update, true, 1}, faultcase{faultop::update, false, 1},
                      faultcase{faultop::insert, true, 1}, faultcase{faultop::insert, false, 1},
                      faultcase{faultop::remove, true, 1}, faultcase{faultop::remove, false, 1}),
    [](const ::testing::TestParamInfo<faultcase>& info) {
      const faultcase& c = info.param;
      std::string name = c.op == faultop::update ? "update" : c.op == faultop::insert ? "insert" : "delete";
      name += c.crash ? "_crash" : "_diskfull";
      if (c.multiuser) name += "_multiuser";
      return name;
    });

// ---------------------------------------------------------------------------
// Record semaphores between processes

// The semaphore of a record is one byte of the slot's record-lock block:
// (fragment slot x 32 + block) mod 510. Two records with the same number
// share it: another user's lock on one keeps this process off the other.
TEST_F(SlotTest, RecordSemaphoresAreSharedByNumberBetweenProcesses) {
  create();
  open();
  makeslot(peopledef(false));
  ASSERT_EQ(txn([&] { return slot->createrlkptr(tr.get()) ? int16_t(0) : int16_t(1); }), 0);
  const filptr lockblock = slot->lockblock();
  ASSERT_NE(lockblock.segment, 0);
  const filptr a{1, 1, 100};
  const filptr b{1, 1, 100 + 510};  // same number as a
  const filptr c{1, 2, 100};        // another number
  ASSERT_EQ(recsemnumber(a), recsemnumber(b));
  // Another user: a lock on a's semaphore.
  holdsemaphores(recsemnumber(a), 1);
  EXPECT_FALSE(slot->recsetsem(tr.get(), b, 0));  // shared with a
  EXPECT_TRUE(slot->recsetsem(tr.get(), c, 0));
  slot->recclrsem(tr.get(), c, 0);
  releasesemaphores();
  // The other user has gone: the number is free.
  EXPECT_TRUE(slot->recsetsem(tr.get(), b, 0));
  slot->recclrsem(tr.get(), b, 0);
}
