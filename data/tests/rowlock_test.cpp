// What a row of a data file does with the engine beneath it: record locks
// between rows, method stacks and processes; the choice of an index for a
// field or a compare definition; piecewise reads and writes of binary
// values; the bytes a field takes; and rebuilding a row after its
// definition changed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "data/tests/open_fixture.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"

namespace {

using namespace opentest;

finfotype ftype(ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  return f;
}

// things: name (indexed), code, data (binary), note.
rdeftype* thingsdef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  const struct {
    const char* name;
    finfotype type;
  } fields[] = {{"name", ftype(kCharacter, 30)},
                {"code", ftype(kInteger)},
                {"data", ftype(kBinary)},
                {"note", ftype(kCharacter, 100)}};
  short n = 0;
  for (const auto& f : fields) {
    ++n;
    d->setname(n, str255(f.name, kCsetNative));
    finfotype t = f.type;
    d->setfinfo(n, t);
  }
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

std::vector<uchar> pattern(int n) {
  std::vector<uchar> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uchar>((i * 7 + 3) & 0xFF);
  return v;
}

std::vector<uchar> bytesof(crbtype* row, short i) {
  fldval v;
  row->getfval(i, 127, 255, v, 1);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return std::vector<uchar>(p, p + n);
}

class RowLockTest : public openfx {
 protected:
  void SetUp() override {
    openfx::SetUp();
    waiter = nullptr;
    waitcalls = 0;
  }
  void TearDown() override {
    rows.clear();
    trs.clear();
    if (db) man->deldbase(db, 0);
    db = nullptr;
    openfx::TearDown();
  }

  // A data file holding the things slot with n records; opened for one
  // user or several.
  void makefile(int n, uchar multi) {
    ASSERT_EQ(create("t.df1"), 0);
    ASSERT_EQ(opendb("t.df1", db, multi), 0);
    tqtrans* tr = newtrans(reinterpret_cast<void*>(1));
    str255 name("things", kCsetNative);
    rdeftype* def = thingsdef();
    slot = db->newslot(tr, name, def, 0, 0);
    delete def;
    ASSERT_NE(slot, nullptr);
    crbtype* row = newrow(tr);
    for (int i = 1; i <= n; ++i) {
      row->recset(0);
      fldval v;
      std::string s = "thing" + std::to_string(i);
      v.setchar(str255(s.c_str(), kCsetNative), 0);
      row->putfval(1, v);
      row->setlong(2, i);
      ASSERT_EQ(slot->insert(tr, row, 1, 0), 0) << i;
    }
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
  }

  tqtrans* newtrans(void* owner) {
    trs.push_back(std::make_unique<tqtrans>(man.get(), client, nullptr, nullptr));
    trs.back()->setowner(owner);
    return trs.back().get();
  }
  crbtype* newrow(tqtrans* tr) {
    short err = 0;
    rows.push_back(std::make_unique<crbtype>(tr, slot, err, nullptr));
    EXPECT_EQ(err, 0);
    return rows.back().get();
  }
  // Reads record seq (1-based) into the row through the sequence index.
  void readseq(tqtrans* tr, crbtype* row, int32_t seq) {
    uchar key[4];
    ctoxlongC(seq, key);
    ASSERT_EQ(slot->find(4, tr, row, kFirstUserIndex, 1, key, 4), tqindex::kExact) << seq;
  }
  // True when another open of the file holds the record's semaphore.
  bool semheld(const filptr& record) {
    qfile other;
    if (other.openpath(path("t.df1"), 1) != 0) return false;
    const filptr lb = slot->lockblock();
    return lb.segment && other.testsem(lb.block * 512 + recsemnumber(record), 1);
  }

  // The wait of a lock: counts the calls, and on the second one lets the
  // waiter's blocker go.
  static inline crbtype* waiter = nullptr;
  static inline tqtrans* waitertrans = nullptr;
  static inline int waitcalls = 0;
  static bool releaseonsecond() {
    if (++waitcalls == 2 && waiter) waiter->recunlock(waitertrans, 0);
    return waitcalls < 10;
  }
  static bool giveup() {
    ++waitcalls;
    return false;
  }

  tqdbase* db = nullptr;
  tqslot* slot = nullptr;
  std::vector<std::unique_ptr<tqtrans>> trs;
  std::vector<std::unique_ptr<crbtype>> rows;
};

// ---------------------------------------------------------------------------
// Record locks

TEST_F(RowLockTest, ARecordLockIsTakenOnceAndHeldUntilReleased) {
  makefile(3, 1);
  tqtrans* tr = newtrans(reinterpret_cast<void*>(10));
  crbtype* row = newrow(tr);
  readseq(tr, row, 2);
  ASSERT_TRUE(row->reclock(tr, 0, 0, 0));
  EXPECT_EQ(row->lockowner(), reinterpret_cast<void*>(10));
  EXPECT_TRUE(semheld(row->currpos()));
  // Again on the same record: already held, nothing more to take.
  ASSERT_TRUE(row->reclock(tr, 0, 0, 0));
  EXPECT_EQ(row->recunlock(tr, 0), 0);
  EXPECT_EQ(row->lockowner(), nullptr);
  EXPECT_FALSE(semheld(row->currpos()));

  // Moving to another record lets the old one go.
  ASSERT_TRUE(row->reclock(tr, 0, 0, 0));
  const filptr first = row->currpos();
  readseq(tr, row, 3);
  ASSERT_TRUE(row->reclock(tr, 0, 0, 0));
  EXPECT_FALSE(semheld(first));
  EXPECT_TRUE(semheld(row->currpos()));
  // A row without a current record holds no lock and needs none.
  row->recset(0);
  EXPECT_EQ(row->lockowner(), nullptr);
  EXPECT_TRUE(row->reclock(tr, 0, 0, 0));
  EXPECT_EQ(row->lockowner(), nullptr);
}

TEST_F(RowLockTest, TheSameMethodStackNeverWaitsForItself) {
  makefile(2, 0);
  qfile::setwaitsemproc(&giveup);
  tqtrans* tr = newtrans(reinterpret_cast<void*>(10));
  crbtype* a = newrow(tr);
  crbtype* b = newrow(tr);
  readseq(tr, a, 1);
  readseq(tr, b, 1);
  ASSERT_TRUE(a->reclock(tr, 0, 0, 0));
  for (uchar wait : {0, 1}) {
    tr->clearerr();
    EXPECT_FALSE(b->reclock(tr, wait, 0, 0));
    EXPECT_EQ(tr->geterr(), 1231);
  }
  EXPECT_EQ(waitcalls, 0);
  // Another record of the same slot is free.
  tr->clearerr();
  readseq(tr, b, 2);
  EXPECT_TRUE(b->reclock(tr, 0, 0, 0));
}

TEST_F(RowLockTest, AnotherStackFailsAtOnceOrWaitsForTheLock) {
  makefile(2, 1);
  tqtrans* t1 = newtrans(reinterpret_cast<void*>(1));
  tqtrans* t2 = newtrans(reinterpret_cast<void*>(2));
  crbtype* a = newrow(t1);
  crbtype* b = newrow(t2);
  readseq(t1, a, 1);
  readseq(t2, b, 1);
  ASSERT_TRUE(a->reclock(t1, 0, 0, 0));

  EXPECT_FALSE(b->reclock(t2, 0, 0, 0));
  EXPECT_EQ(t2->geterr(), 1028);
  EXPECT_EQ(b->lockowner(), nullptr);

  // Waiting: the wait gives up.
  t2->clearerr();
  qfile::setwaitsemproc(&giveup);
  EXPECT_FALSE(b->reclock(t2, 1, 0, 0));
  EXPECT_EQ(t2->geterr(), 1028);
  EXPECT_EQ(waitcalls, 1);

  // Waiting: the other stack lets go meanwhile.
  t2->clearerr();
  waitcalls = 0;
  waiter = a;
  waitertrans = t1;
  qfile::setwaitsemproc(&releaseonsecond);
  EXPECT_TRUE(b->reclock(t2, 1, 0, 0));
  EXPECT_EQ(waitcalls, 2);
  EXPECT_EQ(b->lockowner(), reinterpret_cast<void*>(2));
  // Its lock keeps the semaphore when the first row has gone.
  EXPECT_TRUE(semheld(b->currpos()));
}

TEST_F(RowLockTest, ALockOfAnotherProcessBlocksTheRecord) {
  makefile(2, 1);
  tqtrans* tr = newtrans(reinterpret_cast<void*>(1));
  crbtype* row = newrow(tr);
  readseq(tr, row, 1);
  // Make sure the lock block exists before the other process looks.
  ASSERT_TRUE(row->reclock(tr, 0, 0, 0));
  row->recunlock(tr, 0);
  const filptr record = row->currpos();
  const filptr lb = slot->lockblock();
  ASSERT_NE(lb.segment, 0);

  pipesig locked, done;
  const std::string file = path("t.df1");
  const pid_t pid = spawn([&] {
    qfile f;
    if (f.openpath(file, 0) != 0) return false;
    if (!f.setsem(lb.block * 512 + recsemnumber(record))) return false;
    locked.send();
    return done.wait() == 1;
  });
  ASSERT_EQ(locked.wait(), 1);
  EXPECT_FALSE(row->reclock(tr, 0, 0, 0));
  EXPECT_EQ(tr->geterr(), 1028);
  done.send();
  EXPECT_TRUE(succeeded(pid));
  tr->clearerr();
  EXPECT_TRUE(row->reclock(tr, 0, 0, 0));
}

// ---------------------------------------------------------------------------
// Indexes of a row

TEST_F(RowLockTest, IndexesAreFoundByNumberFieldAndKey) {
  makefile(1, 0);
  tqtrans* tr = newtrans(reinterpret_cast<void*>(1));
  crbtype* row = newrow(tr);
  // 1 names the sequence index, higher numbers an index's own number.
  crbind* seq = row->getindex(1);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->index->firstfield(), -1);
  EXPECT_EQ(row->getindex(seq->index), seq);
  crbind* byname = row->findindex(1, 0, 0, 0, 0);
  ASSERT_NE(byname, nullptr);
  EXPECT_EQ(byname->index->firstfield(), 1);
  EXPECT_EQ(row->getindex(byname->index->number()), byname);
  EXPECT_EQ(row->getindex(2), nullptr);  // no connection index
  EXPECT_EQ(row->getconnixn(0), seq);
  EXPECT_EQ(row->findindex(-1, 0, 0, 0, 0), seq);
  EXPECT_EQ(row->findindex(2, 0, 0, 0, 0), nullptr);  // code is not indexed

  // A compare definition on the name is served by the name index.
  cdeftype key;
  finfotype name = ftype(kCharacter, 30);
  ASSERT_EQ(key.additem(row, 1, name, 0, 0, 0, 0, 0), 1);
  uchar descending = 9;
  EXPECT_EQ(row->findindex(&key, descending), byname);
  EXPECT_EQ(descending, 0);
  // Not upper-cased by the index: an upper-cased sort needs another.
  cdeftype upper;
  ASSERT_EQ(upper.additem(row, 1, name, 0, 0, 1, 0, 0), 1);
  EXPECT_EQ(row->findindex(&upper, descending), nullptr);
  // A second item the index does not have.
  finfotype code = ftype(kInteger);
  ASSERT_EQ(key.additem(row, 2, code, 0, 0, 0, 0, 0), 2);
  EXPECT_EQ(row->findindex(&key, descending), nullptr);

  uchar k1[crbind::kKeyMax] = {}, k2[crbind::kKeyMax] = {};
  readseq(tr, row, 1);
  row->getival(byname, k1);
  byname->index->loadbuf(row, k2);
  EXPECT_EQ(0, std::memcmp(k1, k2, sizeof k1));
}

// ---------------------------------------------------------------------------
// Binary values in parts

class BlobTest : public RowLockTest {
 protected:
  // One record whose binary field holds n bytes of the pattern.
  void makeblob(int n) {
    makefile(1, 0);
    tr = newtrans(reinterpret_cast<void*>(1));
    row = newrow(tr);
    readseq(tr, row, 1);
    whole = pattern(n);
    fldval v;
    v.setbinary(kBinary, whole.data(), n, 0);
    row->putfval(3, v);
    tr->start(1);
    ASSERT_EQ(slot->update(tr, row, 1), 0);
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
    readseq(tr, row, 1);
    tr->setprepared(1);
  }
  // Writes the row's record (the new place of a value that moved apart
  // reaches the record only with the record's update).
  void updaterow() {
    tr->start(1);
    ASSERT_EQ(slot->update(tr, row, 1), 0);
    ASSERT_EQ(tr->finish(1, 1, 1), 0);
  }
  // The stored value as a fresh row reads it.
  std::vector<uchar> stored() {
    crbtype* fresh = newrow(tr);
    readseq(tr, fresh, 1);
    return bytesof(fresh, 3);
  }

  tqtrans* tr = nullptr;
  crbtype* row = nullptr;
  std::vector<uchar> whole;
};

// Where the last part of a stored value was read belongs to the record the
// row held: a row that reads another record reads that record's value from
// its own chain, not on from the fragment the other record's value reached.
TEST_F(BlobTest, ARowThatReadsAnotherRecordReadsThatRecordsValue) {
  makefile(2, 0);
  tr = newtrans(reinterpret_cast<void*>(1));
  row = newrow(tr);
  std::vector<uchar> values[2];
  for (int32_t seq = 1; seq <= 2; ++seq) {
    readseq(tr, row, seq);
    std::vector<uchar>& v = values[seq - 1];
    v = pattern(1000);
    for (uchar& b : v) b = static_cast<uchar>(b + 101 * seq);
    fldval f;
    f.setbinary(kBinary, v.data(), static_cast<int32_t>(v.size()), 0);
    row->putfval(3, f);
    tr->start(1);
    ASSERT_EQ(slot->update(tr, row, 1), 0);
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
  }
  tr->setprepared(1);
  short err = 0;
  readseq(tr, row, 1);
  ASSERT_EQ(row->readBlob(3, 100, 600, err), 600);
  EXPECT_EQ(bytesof(row, 3), std::vector<uchar>(values[0].begin() + 100, values[0].begin() + 700));
  readseq(tr, row, 2);
  ASSERT_EQ(row->readBlob(3, 800, 100, err), 100);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(bytesof(row, 3), std::vector<uchar>(values[1].begin() + 800, values[1].begin() + 900));
}

TEST_F(BlobTest, PartsOfAStoredValueAreReadInTurn) {
  makeblob(1000);
  short err = 0;
  EXPECT_EQ(row->diskSize(3, err), 1000);
  EXPECT_EQ(row->blobCommand(kFpMeasure, 3, 0, 0, 0, nullptr, err), 1000);

  ASSERT_EQ(row->readBlob(3, 100, 50, err), 50);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(row->istruncated(3));
  EXPECT_EQ(bytesof(row, 3), std::vector<uchar>(whole.begin() + 100, whole.begin() + 150));
  EXPECT_EQ(row->lastblobfield(), 3);

  // The next part goes on from where the last one ended.
  ASSERT_EQ(row->readBlob(3, 150, 600, err), 600);
  EXPECT_EQ(bytesof(row, 3), std::vector<uchar>(whole.begin() + 150, whole.begin() + 750));
  EXPECT_GT(row->lastblobpos(), 0);
  // Back to an earlier position starts from the chain's beginning again.
  ASSERT_EQ(row->readBlob(3, 10, 5, err), 5);
  EXPECT_EQ(bytesof(row, 3), std::vector<uchar>(whole.begin() + 10, whole.begin() + 15));
  // Into a handle, to the end; and past the end nothing.
  handle h;
  ASSERT_TRUE(h.alloc(10));
  EXPECT_EQ(row->blobCommand(kFpRead, 3, 990, 0, 0, &h, err), 10);
  EXPECT_EQ(std::vector<uchar>(h.data(), h.data() + h.used()), std::vector<uchar>(whole.begin() + 990, whole.end()));
  h.alloc(0);
  EXPECT_EQ(row->readBlob(3, 1000, 10, err), 0);
  EXPECT_EQ(err, 0);
  // A lock resets the position.
  ASSERT_TRUE(row->reclock(tr, 0, 0, 0));
  EXPECT_EQ(row->lastblobfield(), 0);
}

TEST_F(BlobTest, WritingAPartRewritesOnlyThoseBytes) {
  makeblob(1000);
  short err = 0;
  const std::vector<uchar> part(300, 0xAB);
  fldval v;
  v.setbinary(kBinary, part.data(), static_cast<int32_t>(part.size()), 0);
  row->putfval(3, v);
  ASSERT_EQ(row->writeBlob(3, 900, 0, err), 300);
  EXPECT_EQ(err, 0);
  // The first 900 bytes stay, the part replaces the last 100 and runs on.
  std::vector<uchar> expect(1200);
  std::copy(whole.begin(), whole.begin() + 900, expect.begin());
  std::copy(part.begin(), part.end(), expect.begin() + 900);
  EXPECT_EQ(stored(), expect);
  // The part in memory is never written back over the stored value.
  EXPECT_TRUE(row->istruncated(3));
  tr->start(1);
  ASSERT_EQ(slot->update(tr, row, 1), 0);
  ASSERT_EQ(tr->finish(1, 1, 1), 0);
  EXPECT_EQ(stored(), expect);
}

TEST_F(BlobTest, AnInlineValueMovesApartBeforeAPartIsWritten) {
  makeblob(100);
  short err = 0;
  EXPECT_EQ(row->diskSize(3, err), 100);
  const std::vector<uchar> part = {1, 2, 3};
  fldval v;
  v.setbinary(kBinary, part.data(), 3, 0);
  row->putfval(3, v);
  ASSERT_EQ(row->writeBlob(3, 10, 0, err), 3);
  EXPECT_EQ(err, 0);
  // Until the record is updated it keeps the old value, whole.
  EXPECT_EQ(stored(), whole);
  updaterow();
  std::vector<uchar> expect = whole;
  std::copy(part.begin(), part.end(), expect.begin() + 10);
  EXPECT_EQ(stored(), expect);
  EXPECT_EQ(row->diskSize(3, err), 100);
}

TEST_F(BlobTest, AnEmptyValueGetsItsFirstPartWhereAsked) {
  makeblob(0);
  short err = 0;
  const std::vector<uchar> part = {9, 8, 7, 6};
  fldval v;
  v.setbinary(kBinary, part.data(), 4, 0);
  row->putfval(3, v);
  ASSERT_EQ(row->writeBlob(3, 2, 0, err), 4);
  updaterow();
  EXPECT_EQ(stored(), (std::vector<uchar>{0, 0, 9, 8, 7, 6}));
}

TEST_F(BlobTest, PartsNeedABinaryFieldAndAPreparedTransaction) {
  makeblob(1000);
  short err = 0;
  EXPECT_EQ(row->blobCommand(kFpRead, 4, 0, 10, 0, nullptr, err), 0);
  EXPECT_EQ(row->blobCommand(kFpRewrite, 1, 0, 0, 0, nullptr, err), 0);
  EXPECT_EQ(err, 0);
  tr->setprepared(0);
  EXPECT_EQ(row->readBlob(3, 0, 10, err), 0);
  EXPECT_EQ(err, 8124);
  err = 0;
  EXPECT_EQ(row->writeBlob(3, 0, 0, err), 0);
  EXPECT_EQ(err, 8124);
  EXPECT_EQ(stored(), whole);
}

TEST_F(BlobTest, DiskSizesFollowTheStoredForm) {
  makeblob(1000);
  short err = 0;
  EXPECT_EQ(row->diskSize(2, err), 1);   // the integer 1 lives in its item's lead byte
  row->setlong(2, 123456);
  updaterow();
  EXPECT_EQ(row->diskSize(2, err), 4);   // an integer in its fixed form
  EXPECT_EQ(row->diskSize(4, err), 0);   // an empty note
  EXPECT_EQ(err, 0);
}

// ---------------------------------------------------------------------------
// Rebuilding after a definition change

TEST(RowReorg, ValuesFollowTheNewDefinition) {
  short err = 0;
  rdeftype* olddef = new rdeftype(err);
  olddef->setname(1, str255("amount", kCsetNative));
  finfotype num = ftype(kNumber);
  olddef->setfinfo(1, num);
  olddef->setname(2, str255("items", kCsetNative));
  finfotype lst = ftype(kList);
  olddef->setfinfo(2, lst);
  olddef->setname(3, str255("keep", kCsetNative));
  finfotype chr = ftype(kCharacter, 10);
  olddef->setfinfo(3, chr);
  crbtype row(olddef, 1, 0, err);
  ASSERT_EQ(err, 0);
  row.setnum(1, 42.5);
  fldval* lv = nullptr;
  row.getfvalp(2, lv, 1);
  ASSERT_NE(lv, nullptr);
  lsttype* list = lv->getlist(0, 0, 0);
  ASSERT_NE(list, nullptr);
  str255 oldclass("Old", kCsetNative);
  list->setclassname(oldclass);
  fldval k;
  k.setchar(str255("abc", kCsetNative), 0);
  row.putfval(3, k);
  row.setneedsreorg(1);

  rdeftype* newdef = new rdeftype(err);
  newdef->setname(1, str255("amount", kCsetNative));
  finfotype text = ftype(kCharacter, 20);
  newdef->setfinfo(1, text);
  newdef->setname(2, str255("items", kCsetNative));
  newdef->setfinfo(2, lst);
  newdef->setclass(2, str255("New", kCsetNative));
  newdef->setname(3, str255("keep", kCsetNative));
  newdef->setfinfo(3, chr);
  crbtype* fresh = new crbtype(newdef, 1, 0, err);
  ASSERT_EQ(err, 0);
  row.reorgto(fresh);

  EXPECT_EQ(row.getrdef(), newdef);
  EXPECT_EQ(row.needsreorg(), 0);
  fldval a;
  row.getfval(1, 127, 255, a);
  EXPECT_EQ(a.gettype(), kCharacter);
  str255 s;
  a.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "42.5");
  // The list of a replaced class is cleared, to be made again.
  fldval* items = row.rawval(2);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->getlist(0, 1, 0), nullptr);
  EXPECT_FALSE(row.fld(2)->flags & crbfld::kSet);
  fldval kept;
  row.getfval(3, 127, 255, kept);
  kept.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "abc");
}

}  // namespace
