// A commit is all or nothing: processes killed at random moments while they
// commit transactions of inserts, updates and deletes (alone, and sharing
// the file with a process that goes on), every failing write of a commit,
// read-only opens of a file with a journal to play back, damaged journals,
// and the free and write counts wrapping past 2^31 and 2^32.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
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
#include "data/journal.h"
#include "data/slotdir.h"
#include "data/tqclf.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The records and the transactions, as a model

enum : short { kName = 1, kCode = 2, kNote = 3 };
// The record whose code counts the transactions committed: every
// transaction changes it, so the file says which transaction it holds last.
constexpr int32_t kCounter = 1;

struct rec {
  std::string name;
  int32_t code = 0;
  std::string note;
  bool operator==(const rec&) const = default;
};

struct state {
  std::map<int32_t, rec> recs;  // by sequence number
  int32_t lastseq = 0;
  int32_t txns = 0;
};

struct op {
  enum kind { ins, upd, del } k;
  int32_t seq;  // for an insert, the sequence number it must get
  rec r;
};

state firststate() {
  state s;
  s.recs[kCounter] = rec{"counter", 0, ""};
  s.lastseq = 1;
  return s;
}

rec randomrec(std::mt19937& g) {
  static const char* names[] = {"ada", "bo", "cyd", "dora", "eli", "fay", "gus", "hal", "ines", "jon"};
  rec r;
  r.name = std::string(names[g() % 10]) + static_cast<char>('a' + g() % 26);
  r.code = static_cast<int32_t>(g() % 1001) - 500;
  // Mostly short notes; some long enough to be stored apart from the
  // record, which orders writes within the transaction.
  const unsigned kind = g() % 10;
  const std::size_t len = kind < 7 ? g() % 40 : kind < 9 ? 100 + g() % 300 : 1500 + g() % 2000;
  r.note.resize(len);
  for (char& c : r.note) c = static_cast<char>('a' + g() % 26);
  return r;
}

// Transaction t + 1 (t = s.txns) of n changes on top of s: s becomes the
// state after it, ops its changes. The same s and n give the same changes
// in every process.
void step(state& s, int n, std::vector<op>* ops) {
  const int32_t t = s.txns + 1;
  std::mt19937 g(static_cast<unsigned>(1000003u * static_cast<unsigned>(t) + 17u));
  auto add = [&](op o) {
    if (ops) ops->push_back(o);
  };
  rec counter = s.recs[kCounter];
  counter.code = t;
  s.recs[kCounter] = counter;
  add({op::upd, kCounter, counter});
  for (int i = 0; i < n; ++i) {
    const unsigned pick = g() % 10;
    if (pick < 4 || s.recs.size() < 2) {
      const int32_t seq = ++s.lastseq;
      rec r = randomrec(g);
      s.recs[seq] = r;
      add({op::ins, seq, r});
      continue;
    }
    auto it = s.recs.begin();
    std::advance(it, 1 + static_cast<long>(g() % (s.recs.size() - 1)));  // never the counter
    if (pick < 7) {
      rec r = randomrec(g);
      it->second = r;
      add({op::upd, it->first, r});
    } else {
      add({op::del, it->first, {}});
      s.recs.erase(it);
    }
  }
  s.txns = t;
}

state modelat(int32_t txns, int n) {
  state s = firststate();
  while (s.txns < txns) step(s, n, nullptr);
  return s;
}

// ---------------------------------------------------------------------------
// One process's view of the file

rdeftype* recdef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  finfotype name;
  name.type = kCharacter;
  name.length = 40;
  finfotype code;
  code.type = kInteger;
  finfotype note;
  note.type = kCharacter;
  note.length = 5000;
  d->setname(kName, str255("name", kCsetNative));
  d->setfinfo(kName, name);
  d->setname(kCode, str255("code", kCsetNative));
  d->setfinfo(kCode, code);
  d->setname(kNote, str255("note", kCsetNative));
  d->setfinfo(kNote, note);
  d->setind(1, kName, 0, 0, 0, 0, 0);
  d->setind(2, kCode, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

// A data manager of its own (a child process makes one too, sharing nothing
// with its parent) and the file opened through it.
struct dfile {
  std::unique_ptr<tqdmanager> man;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  std::unique_ptr<tqtrans> tr;
  tqslot* slot = nullptr;
  crbtype* row = nullptr;
  std::string path;

  explicit dfile(std::string p) : path(std::move(p)) {
    short err = 0;
    man = std::make_unique<tqdmanager>(err);
    if (!err) man->addclient(client);
  }
  ~dfile() { close(); }

  str255 name() const { return str255(path.c_str(), kCsetPlatform); }
  short create() { return dmCreateDbase(client, name(), filevref_struct{}, 0, 0, nullptr); }
  short open(uchar multi = 0, uchar readonly = 0) {
    close();
    const short err = man->adddbase(client, db, name(), filevref_struct{}, multi, readonly, 0, nullptr);
    if (err) {
      db = nullptr;
      return err;
    }
    tr = std::make_unique<tqtrans>(man.get(), client, nullptr, nullptr);
    str255 n("recs", kCsetNative);
    slot = db->getslot(tr.get(), n, 1, 0);
    if (slot) makerow();
    return 0;
  }
  void close() {
    delete row;
    row = nullptr;
    slot = nullptr;
    if (tr && tr->started()) tr->finish(0, 0, 0);
    if (db) man->deldbase(db, 0);
    db = nullptr;
    tr.reset();
  }
  bool makeslot() {
    str255 n("recs", kCsetNative);
    rdeftype* def = recdef();
    slot = db->newslot(tr.get(), n, def, 0, 0);
    delete def;
    if (!slot) return false;
    makerow();
    return true;
  }
  void makerow() {
    short err = 0;
    row = new crbtype(tr.get(), slot, err, nullptr);
  }

  void put(const rec& r) {
    fldval v;
    v.setchar(str255(r.name.c_str(), kCsetNative), 0);
    row->putfval(kName, v);
    fldval k;
    k.setlong(r.code);
    row->putfval(kCode, k);
    fldval nt;
    nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(r.note.data()), static_cast<int32_t>(r.note.size()), 0);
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
  rec get() { return rec{text(kName), row->getlong(kCode), text(kNote)}; }
  bool locate(int32_t seq) {
    row->recset(0);
    row->putsfval(-1, seq);
    return slot->find(4, tr.get(), row, 1, 1, nullptr, 0) == tqindex::kExact && row->seqno() == seq;
  }
  // Every record in the order of an index (1: the sequence index), from
  // the first or from the last.
  std::vector<std::pair<int32_t, rec>> scan(int32_t index, bool forward = true) {
    std::vector<std::pair<int32_t, rec>> out;
    row->recset(0);
    int16_t r = slot->find(forward ? 0 : 1, tr.get(), row, index, 1, nullptr, 0);
    while (r == 0 && row->currpos().segment && out.size() < 100000) {
      out.emplace_back(row->seqno(), get());
      r = slot->find(forward ? 2 : 3, tr.get(), row, index, 1, nullptr, 0);
    }
    return out;
  }
  int32_t indexof(short field) {
    for (tqindex* ix = slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == field) return ix->number();
    return 0;
  }

  // The changes of one transaction. With spill, half-way every dirty block
  // goes to the disk as when the cache runs full, before the commit.
  int16_t apply(const std::vector<op>& ops, bool spill) {
    int16_t err = 0;
    for (std::size_t i = 0; i < ops.size() && !err; ++i) {
      if (spill && i == ops.size() / 2) man->twriteblk(nullptr);
      const op& o = ops[i];
      switch (o.k) {
        case op::ins:
          row->recset(0);
          put(o.r);
          err = slot->insert(tr.get(), row, 1, 0);
          // Another transaction's leftovers would show in the numbers.
          if (!err && row->seqno() != o.seq) err = -2;
          break;
        case op::upd:
          if (!locate(o.seq)) err = -3;
          if (!err) put(o.r);
          if (!err) err = slot->update(tr.get(), row, 1);
          break;
        case op::del:
          if (!locate(o.seq)) err = -4;
          if (!err) err = slot->deleet(tr.get(), row, 1);
          break;
      }
    }
    return err;
  }

  // The next transaction after the one the file holds: the counter is read
  // under the data lock (taken first, as a writer that reads what it
  // changes does), model follows it, and transaction model.txns + 1 is
  // applied and committed. 0, or what failed.
  int16_t next(state& model, int n, bool spill) {
    tr->start(1);
    // A writer reads what it changes under the data lock.
    if (!db->datalock(tr.get(), 1)) {
      tr->finish(0, 0, 0);
      return -6;
    }
    if (!locate(kCounter)) {
      tr->finish(0, 0, 0);
      return -5;
    }
    const int32_t have = row->getlong(kCode);
    if (have < model.txns) model = firststate();
    while (model.txns < have) step(model, n, nullptr);
    state after = model;
    std::vector<op> ops;
    step(after, n, &ops);
    const int16_t err = apply(ops, spill);
    const short fin = tr->finish(err ? 0 : 1, 0, 0);
    if (err) return err;
    if (fin) return fin;
    model = std::move(after);
    return 0;
  }
};

// ---------------------------------------------------------------------------
// The fixture

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("journaltest");
    ASSERT_FALSE(folder.empty());
    path = folder + "/recs.df1";
    jpath = path + "-journal";
    qfile::clearfault();
    // Waiting for another process's data lock is short here.
    qfile::setwaitsemproc([] {
      ::usleep(200);
      return true;
    });
  }
  void TearDown() override {
    qfile::clearfault();
    qfile::setwaitsemproc(nullptr);
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
  }

  // Changes every byte of each block, differently in every block, and
  // writes them out: their originals go to the journal in one append.
  static void changeblocks(dfile& f, const std::vector<int32_t>& blocks) {
    for (int32_t n : blocks) {
      void* d = nullptr;
      ASSERT_TRUE(f.man->read(f.tr.get(), f.db, 1, n, d, 0));
      auto* p = static_cast<uchar*>(d);
      for (int32_t i = 0; i < kBlockSize; ++i) p[i] = static_cast<uchar>(~p[i] ^ n);
      f.man->writeblk(d);
    }
    ASSERT_TRUE(f.man->twriteblk(nullptr));
  }

  // Changes the blocks in one transaction, writes them out and takes the
  // transaction back: the file is as it was (saved).
  void changedthentakenback(const std::vector<int32_t>& changed, const std::vector<char>& saved) {
    dfile f(path);
    ASSERT_EQ(f.open(), 0);
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    changeblocks(f, changed);
    EXPECT_TRUE(bytes(path) != saved) << "the changed blocks went out";
    f.tr->finish(0, 0, 0);
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == saved) << "the file is as it was";
  }

  // A new file with the slot and its counter record (transaction 0).
  void makefile(uchar multi = 0) {
    dfile f(path);
    ASSERT_EQ(f.create(), 0);
    ASSERT_EQ(f.open(multi), 0);
    ASSERT_TRUE(f.makeslot());
    f.tr->start(1);
    f.row->recset(0);
    f.put(firststate().recs[kCounter]);
    ASSERT_EQ(f.slot->insert(f.tr.get(), f.row, 1, 0), 0);
    ASSERT_EQ(f.row->seqno(), kCounter);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  // Commits transactions until the file holds txns of them (not flushed
  // with unflushed).
  void commit(int32_t txns, int n, uchar multi = 0, bool unflushed = false) {
    dfile f(path);
    ASSERT_EQ(f.open(multi), 0);
    f.tr->setunflushed(unflushed ? 1 : 0);
    state model = firststate();
    while (model.txns < txns) ASSERT_EQ(f.next(model, n, model.txns % 2 == 1), 0);
  }

  bool exists(const std::string& p) const { return fs::exists(p); }
  // Whether a journal begins with its header (not made void).
  bool headed(const std::string& p) const {
    const std::vector<char> b = bytes(p);
    return b.size() >= 8 && std::memcmp(b.data(), "zemrajnl", 8) == 0;
  }
  std::vector<char> bytes(const std::string& p) const {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  void setbytes(const std::string& p, const std::vector<char>& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
  }

  // Opens the file (a journal left is played back then) and checks it
  // against the model of the transaction its counter names: the same
  // records, the slot's record count and last sequence number, both
  // indexes walking exactly the records, and no journal left. Answers the
  // number of transactions the file holds (-1 when it cannot be opened).
  int32_t verify(int n, uchar multi = 0) {
    dfile f(path);
    const short err = f.open(multi);
    EXPECT_EQ(err, 0);
    if (err) return -1;
    EXPECT_FALSE(exists(jpath)) << "the open leaves no journal";
    return verifyin(f, n);
  }

  // Kills writers at random moments of their commits (not flushed with
  // unflushed) and checks that every kill leaves whole transactions.
  void killedwhilecommitting(bool unflushed);
  // What a process that opens the file afresh finds: nothing marked damaged
  // on the disk, and the transactions whole (verifyin; -1 when it does not
  // open).
  int32_t verifyafresh(int n);
  // Opens keep for sharing (its transactions whole, as verifyin finds them)
  // and answers the position of every record of model in it, found by its
  // number; the row is then a buffer of a file class that reads and writes,
  // which locks the records it reads in a prepared transaction (the record
  // lock looks at the write count), and the slot's block of record locks is
  // made now (under the data lock). The transaction stays prepared. Empty
  // when the file does not open so or a record is not found.
  std::map<int32_t, filptr> lockingreader(dfile& keep, const state& model, int n);

  // The transactions whole in what an open file shows (-1 when it shows
  // anything else): every record, the slot's counts and both indexes, each
  // walked both ways.
  int32_t verifyin(dfile& f, int n) {
    const auto byseq = f.scan(1);
    int32_t txns = -1;
    for (const auto& [seq, r] : byseq)
      if (seq == kCounter) txns = r.code;
    EXPECT_GE(txns, 0) << "the counter record is there";
    if (txns < 0) return -1;
    const state want = modelat(txns, n);
    EXPECT_EQ(byseq.size(), want.recs.size());
    std::map<int32_t, rec> got(byseq.begin(), byseq.end());
    EXPECT_TRUE(got == want.recs) << "transaction " << txns << " whole and nothing of the next";
    // The slot's counts as a step of the session reads them.
    EXPECT_TRUE(f.slot->readslot(f.tr.get(), 0, 1));
    EXPECT_EQ(f.slot->records(), static_cast<int32_t>(want.recs.size()));
    EXPECT_EQ(f.slot->lastseq(), want.lastseq);
    std::vector<std::pair<std::string, int32_t>> names, wantnames;
    std::vector<std::pair<int32_t, int32_t>> codes, wantcodes;
    for (const auto& [seq, r] : want.recs) {
      wantnames.emplace_back(r.name, seq);
      wantcodes.emplace_back(r.code, seq);
    }
    std::sort(wantnames.begin(), wantnames.end());
    std::sort(wantcodes.begin(), wantcodes.end());
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "from the first" : "from the last");
      names.clear();
      codes.clear();
      for (const auto& [seq, r] : f.scan(f.indexof(kName), forward)) names.emplace_back(r.name, seq);
      for (const auto& [seq, r] : f.scan(f.indexof(kCode), forward)) codes.emplace_back(r.code, seq);
      if (!forward) {
        std::reverse(names.begin(), names.end());
        std::reverse(codes.begin(), codes.end());
      }
      EXPECT_EQ(names, wantnames);
      EXPECT_EQ(codes, wantcodes);
    }
    return txns;
  }

  // Runs a writer in a child process that opens the file and takes step
  // after step until one fails, and kills it at a random moment within
  // span microseconds of its being ready: whether the kill left a journal.
  bool killwriter(const std::function<int(dfile&)>& step, unsigned span, std::mt19937& g);

  std::string folder, path, jpath;
};

// The block records of a journal's bytes, after its header and its length
// records (16 bytes each): a block's (8 bytes, the block, a 4-byte sum) or
// a free block's (8 bytes, its 4-byte link, a 4-byte sum). The walk stops
// at a record of another kind.
constexpr std::size_t kJournalHead = 24, kLengthRecord = 16, kBlockRecord = 8 + 512 + 4, kFreeRecord = 16;
struct jrecord {
  std::size_t at;
  std::size_t size;
  int32_t block;
  bool whole;  // a block's bytes, not a free block's link
  // The block the record gives back: its bytes, or zeros but for the link.
  std::vector<char> original(const std::vector<char>& j) const {
    std::vector<char> b(512, 0);
    if (whole)
      std::memcpy(b.data(), j.data() + at + 8, 512);
    else
      std::memcpy(b.data() + kBlkFreeNext, j.data() + at + 8, 4);
    return b;
  }
};
std::vector<jrecord> journalrecords(const std::vector<char>& j) {
  std::vector<jrecord> out;
  std::size_t at = kJournalHead;
  while (at + kLengthRecord <= j.size() && j[at] == 2) at += kLengthRecord;
  while (at + 8 <= j.size() && (j[at] == 1 || j[at] == 3)) {
    const bool whole = j[at] == 1;
    const std::size_t size = whole ? kBlockRecord : kFreeRecord;
    if (at + size > j.size()) break;
    out.push_back({at, size, xlongat(reinterpret_cast<const uchar*>(j.data() + at + 4)), whole});
    at += size;
  }
  return out;
}

// A child process that runs work and answers through its exit status.
pid_t spawn(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = work();
    } catch (...) {
    }
    ::_exit(code);
  }
  return pid;
}

int waitfor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// What f holds marked damaged (its slot's data, its indexes by number),
// empty when nothing is.
std::string damagein(const dfile& f) {
  if (!f.slot) return "no slot";
  std::string out = f.slot->datadamaged() ? "the slot's data" : "";
  for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next())
    if (ix->damaged()) out += " index " + std::to_string(ix->number());
  return out;
}

int32_t Journal::verifyafresh(int n) {
  dfile fresh(path);
  if (fresh.open(1) != 0) {
    ADD_FAILURE() << "the file does not open";
    return -1;
  }
  EXPECT_EQ(damagein(fresh), "") << "marked damaged on the disk";
  return verifyin(fresh, n);
}

// A writer in a child process opens the file multi-user from the state
// from, makes its next changes (blocks written out before the commit when
// early), and is killed once its disk stopped at its n-th write (nothing
// after it reaches the disk). The writes it made, or -1 when it did not
// say or was not killed.
// Makes f's next changes after the state from in a started transaction
// and writes them out, all but the commit: the blocks on the disk and the
// journal beside them. True when every step went through.
bool writtenout(dfile& f, const state& from, int changes) {
  f.tr->start(1);
  state s = from;
  std::vector<op> ops;
  step(s, changes, &ops);
  return f.apply(ops, false) == 0 && f.man->twriteblk(nullptr);
}

// A writer in a child process opens the file (multi-user or not), writes
// its next changes after from out but for the commit, and is killed with
// SIGKILL: true when it was.
bool diedbeforecommit(const std::string& path, const state& from, int changes, uchar multi) {
  const pid_t child = spawn([&] {
    dfile f(path);
    if (f.open(multi) != 0) return 2;
    if (!writtenout(f, from, changes)) return 3;
    ::raise(SIGKILL);
    return 5;
  });
  return killed(waitfor(child));
}

// Runs a writer in a child process that opens the file (multi-user with
// multi), then does work with every write from the n-th on failing (its
// disk stopped dead there; none for n 0), and is killed. The writes it
// made, or -1 when it did not say or was not killed.
int32_t stoppedchild(const std::string& path, uchar multi, int32_t n, const std::function<void(dfile&)>& work) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  const pid_t child = spawn([&] {
    ::close(report[0]);
    dfile f(path);
    if (f.open(multi) != 0) return 2;
    qfilefault fault;
    fault.failat = n;
    fault.sticky = 1;
    qfile::setfault(fault);
    work(f);
    const int32_t writes = qfile::writecount();
    (void)!::write(report[1], &writes, sizeof writes);
    ::raise(SIGKILL);
    return 5;
  });
  ::close(report[1]);
  int32_t writes = 0;
  const bool told = ::read(report[0], &writes, sizeof writes) == sizeof writes;
  ::close(report[0]);
  return killed(waitfor(child)) && told ? writes : -1;
}

int32_t stoppedwriter(const std::string& path, const state& from, int n, int changes, bool early,
                      bool unflushed = false) {
  return stoppedchild(path, 1, n, [&](dfile& f) {
    state s = from;
    f.tr->setunflushed(unflushed ? 1 : 0);
    (void)f.next(s, changes, early);
  });
}

bool Journal::killwriter(const std::function<int(dfile&)>& step, unsigned span, std::mt19937& g) {
  int ready[2];
  if (::pipe(ready) != 0) {
    ADD_FAILURE() << "no pipe";
    return false;
  }
  const pid_t child = spawn([&] {
    ::close(ready[0]);
    dfile f(path);
    if (f.open() != 0) return 2;
    (void)!::write(ready[1], "r", 1);
    for (;;)
      if (const int e = step(f)) return e;
  });
  ::close(ready[1]);
  char c = 0;
  EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the writer got ready";
  ::close(ready[0]);
  ::usleep(static_cast<useconds_t>(g() % span));
  ::kill(child, SIGKILL);
  const int status = waitfor(child);
  EXPECT_TRUE(killed(status)) << "the writer found a file it did not expect: " << status;
  return exists(jpath);
}

// ---------------------------------------------------------------------------
// Processes killed while they commit

// A writer commits transactions of ten changes, one after another, until it
// is killed at a random moment; the next open finds the last transaction
// whole and nothing of the one being committed, with the slot's counts and
// both indexes in agreement with the records. Half of the transactions
// write blocks out before their commit (a cache that runs full). Every
// other round the writer stops dead at a write picked at random instead (a
// crash in the middle of a commit): where the file system is in memory a
// journal lives for a sliver of each transaction, and kills at random
// moments alone would seldom meet one.
TEST_F(Journal, AWriterKilledAtRandomMomentsLeavesWholeTransactions) { killedwhilecommitting(false); }

// The same of commits that are not flushed (which sync nothing): a program
// that dies loses none of them.
TEST_F(Journal, AnUnflushedWriterKilledAtRandomMomentsLeavesWholeTransactions) { killedwhilecommitting(true); }

void Journal::killedwhilecommitting(bool unflushed) {
  constexpr int kChanges = 10;
  constexpr int kRounds = 120;
  makefile();
  // The kills fall within two and a half commits of the writer being ready,
  // timed by how long a commit takes on this machine.
  const auto t0 = std::chrono::steady_clock::now();
  commit(4, kChanges, 0, unflushed);
  const auto commitus =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 4;
  unsigned span = static_cast<unsigned>(std::max<long long>(500, commitus * 5 / 2));
  // The writes one whole commit makes: the stops fall among them.
  const int32_t whole = stoppedwriter(path, firststate(), 1 << 30, kChanges, false, unflushed);
  ASSERT_GT(whole, 2);
  // (An unflushed writer leaves its journal beside the file between its
  // commits, with a void header: only one with a header met a commit.)
  const auto left = [&] { return exists(jpath) && (!unflushed || headed(jpath)); };
  std::mt19937 g(4242);
  int32_t last = 0;
  int hot = 0;
  // On a loaded machine a writer may be killed before it commits at all:
  // more rounds are run then, until the kills have met enough commits.
  const auto enough = [&] { return hot > kRounds / 10 && last > kRounds / 8; };
  // A machine that got busier after the timing makes every commit slower
  // than measured: past the planned rounds the kills fall later and later.
  constexpr int kWidenEvery = 40;
  constexpr unsigned kWidestSpan = 64;
  const unsigned firstspan = span;
  for (int round = 0; round < kRounds * 4 && (round < kRounds || !enough()); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    if (round >= kRounds && round % kWidenEvery == 0 && span < firstspan * kWidestSpan) span *= 2;
    if (round % 2 == 0) {
      const auto step = [model = firststate(), unflushed](dfile& f) mutable {
        f.tr->setunflushed(unflushed ? 1 : 0);
        return f.next(model, kChanges, model.txns % 2 == 0) ? 3 : 0;
      };
      if (killwriter(step, span, g) && left()) ++hot;
    } else {
      const int n = 1 + static_cast<int>(g() % static_cast<unsigned>(whole));
      ASSERT_GE(stoppedwriter(path, firststate(), n, kChanges, round % 4 == 1, unflushed), 0)
          << "the writer stopped at write " << n;
      if (left()) ++hot;
    }
    if (HasFailure()) break;
    const int32_t now = verify(kChanges);
    ASSERT_GE(now, last) << "a committed transaction was lost";
    last = now;
    if (HasFailure()) break;
  }
  // The kills met commits half-way (a journal was left to play back), and
  // the writers got on.
  RecordProperty("kills_leaving_a_journal", hot);
  RecordProperty("transactions_committed", last);
  EXPECT_GT(hot, kRounds / 10);
  EXPECT_GT(last, kRounds / 8);
}

// A writer stopped at a write of a long transaction (many inserts, each
// record put where the one before it went and each sequence number at the
// end of the last leaf, with updates and deletes among them), at stops
// spread over its commit: the next open finds the transaction whole or
// nothing of it, and the writer after it gets on from there.
TEST_F(Journal, AWriterStoppedInALongTransactionLeavesItWholeOrGone) {
  constexpr int kChanges = 300;
  constexpr int kStops = 8;
  makefile();
  commit(2, kChanges);
  const int32_t whole = stoppedwriter(path, firststate(), 1 << 30, kChanges, false);
  ASSERT_GT(whole, kStops);
  int32_t last = verify(kChanges);
  ASSERT_EQ(last, 3);
  int left = 0;
  for (int i = 1; i < kStops; ++i) {
    const int n = whole * i / kStops;
    SCOPED_TRACE(testing::Message() << "the writer stopped at write " << n << " of " << whole);
    ASSERT_GE(stoppedwriter(path, firststate(), n, kChanges, i % 2 == 1), 0);
    if (exists(jpath)) ++left;
    const int32_t now = verify(kChanges);
    ASSERT_GE(now, last) << "a committed transaction was lost";
    last = now;
  }
  EXPECT_GT(left, 0) << "a stop met the commit half-way";
}

// A writer makes a slot, fills it with records in one transaction and
// deletes it, again and again, until it is killed at a random moment: the
// next open finds the slot gone with every index record of it, or whole
// (none of its records or all of them, each found through every index of
// the slot and counted in its slot record).
TEST_F(Journal, AWriterKilledWhileItFillsAndDeletesASlotLeavesItWholeOrGone) {
  constexpr int kRecs = 30;
  constexpr int kRounds = 60;
  makefile();
  // One round of the writer: 0, or what failed.
  const auto cycle = [](dfile& f) -> int {
    str255 name("temp", kCsetNative);
    rdeftype* def = recdef();
    tqslot* s = f.db->newslot(f.tr.get(), name, def, 0, 0);
    delete def;
    if (!s) return 3;
    short err = 0;
    std::unique_ptr<crbtype> row(new crbtype(f.tr.get(), s, err, nullptr));
    if (err) return 4;
    f.tr->start(1);
    int16_t e = 0;
    for (int i = 0; i < kRecs && !e; ++i) {
      row->recset(0);
      fldval v;
      v.setchar(str255(("r" + std::to_string(i)).c_str(), kCsetNative), 0);
      row->putfval(kName, v);
      row->setlong(kCode, i);
      e = s->insert(f.tr.get(), row.get(), 1, 0);
    }
    const short fin = f.tr->finish(e ? 0 : 1, 0, 0);
    row.reset();
    if (e || fin) return 5;
    int32_t list[] = {1, s->number()};
    return f.db->deleteslots(f.tr.get(), list) ? 6 : 0;
  };
  // What an open finds of the slot: -1 when it is gone, else the number
  // of its records once every index of it is found to hold the same ones.
  const auto holds = [&]() -> int {
    dfile f(path);
    EXPECT_EQ(f.open(), 0);
    if (!f.db) return -2;
    tqtrans* tr = f.tr.get();
    tqdbase* db = f.db;
    int16_t r = db->hislot->find(0, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    for (int n = 0; r == 0 && n < 1000; ++n) {
      const int32_t owner = db->hicrb->getlong(kHI2);
      str255 slotname;
      db->getslotname(tr, owner, slotname);
      EXPECT_FALSE(slotname.empty()) << "an index record of slot " << owner << ", which is gone";
      r = db->hislot->find(2, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    }
    str255 name("temp", kCsetNative);
    tqslot* s = db->getslot(tr, name, 1, 0);
    if (!s) return -1;
    short err = 0;
    std::unique_ptr<crbtype> row(new crbtype(tr, s, err, nullptr));
    std::vector<std::vector<int32_t>> byindex;
    for (tqindex* ix = s->indexes(); ix; ix = ix->next()) {
      std::vector<int32_t> codes;
      row->recset(0);
      int16_t w = s->find(0, tr, row.get(), ix->number(), 1, nullptr, 0);
      while (w == 0 && row->currpos().segment && codes.size() < 1000) {
        codes.push_back(row->getlong(kCode));
        w = s->find(2, tr, row.get(), ix->number(), 1, nullptr, 0);
      }
      std::sort(codes.begin(), codes.end());
      byindex.push_back(codes);
    }
    EXPECT_EQ(byindex.size(), 3u) << "the sequence index and one of each indexed field";
    if (byindex.empty()) return -2;
    for (const auto& codes : byindex) EXPECT_EQ(codes, byindex.front()) << "every index holds the same records";
    EXPECT_TRUE(s->readslot(tr, 0, 1));
    EXPECT_EQ(s->records(), static_cast<int32_t>(byindex.front().size())) << "the count is the records'";
    return static_cast<int>(byindex.front().size());
  };
  // The kills fall within two rounds of the writer being ready.
  long long roundus = 0;
  {
    dfile f(path);
    ASSERT_EQ(f.open(), 0);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(cycle(f), 0);
    roundus = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 3;
  }
  ASSERT_EQ(holds(), -1);
  const unsigned span = static_cast<unsigned>(std::max<long long>(500, roundus * 2));
  std::mt19937 g(515);
  int hot = 0;
  std::map<int, int> seen;  // what the opens found, and how often
  for (int round = 0; round < kRounds * 4 && (round < kRounds || hot <= 3); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    if (killwriter(cycle, span, g)) ++hot;
    if (HasFailure()) break;
    const int now = holds();
    EXPECT_TRUE(now == -1 || now == 0 || now == kRecs) << now;
    ++seen[now];
    if (HasFailure()) break;
    // A slot left whole goes, so that the next writer starts as the first.
    if (now >= 0) {
      dfile f(path);
      ASSERT_EQ(f.open(), 0);
      str255 name("temp", kCsetNative);
      tqslot* s = f.db->getslot(f.tr.get(), name, 1, 0);
      ASSERT_NE(s, nullptr);
      int32_t list[] = {1, s->number()};
      ASSERT_EQ(f.db->deleteslots(f.tr.get(), list), 0);
    }
  }
  RecordProperty("kills_leaving_a_journal", hot);
  EXPECT_GT(hot, 3) << "the kills met commits half-way";
}

// Two processes share the file and commit in turn. One is killed at a
// random moment; the other goes on: the first time it takes the data lock
// after the kill (often it is waiting for it then) it plays the dead one's
// journal back, so every insert it makes gets the sequence number the model
// gives (a leftover of the dead transaction would show there), and the
// file ends whole.
TEST_F(Journal, ASharedFileWhoseWriterIsKilledIsPlayedBackByTheOtherUser) {
  constexpr int kChanges = 8;
  constexpr int kRounds = 30;
  makefile(1);
  const auto t0 = std::chrono::steady_clock::now();
  commit(4, kChanges, 1);
  const auto commitus =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 4;
  const unsigned span = static_cast<unsigned>(std::max<long long>(500, commitus * 4));
  std::mt19937 g(777);
  int32_t last = 4;
  int hot = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // The victim commits until it is killed; the other user until it is
    // told of the kill, and three transactions more.
    auto writer = [&](bool victim) {
      return [&, victim] {
        ::close(ready[0]);
        ::close(go[1]);
        ::fcntl(go[0], F_SETFL, O_NONBLOCK);
        dfile f(path);
        if (f.open(1) != 0) return 2;
        state model = firststate();
        (void)!::write(ready[1], "r", 1);
        int after = 0;
        for (int i = 0;; ++i) {
          char x;
          if (!victim && !after && ::read(go[0], &x, 1) == 1) after = 1;
          if (after && after++ > 3) return 0;
          if (f.next(model, kChanges, i % 3 == 1) != 0) return 3;
        }
      };
    };
    const pid_t victim = spawn(writer(true));
    const pid_t other = spawn(writer(false));
    ::close(ready[1]);
    ::close(go[0]);
    char c[2];
    ASSERT_EQ(::read(ready[0], c, 1), 1);
    ASSERT_EQ(::read(ready[0], c + 1, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(g() % span));
    ::kill(victim, SIGKILL);
    const int vs = waitfor(victim);
    if (exists(jpath)) ++hot;
    (void)!::write(go[1], "g", 1);
    ::close(go[1]);
    const int os = waitfor(other);
    ASSERT_TRUE(killed(vs)) << vs;
    ASSERT_TRUE(WIFEXITED(os) && WEXITSTATUS(os) == 0) << "the other user met half a transaction: " << os;
    EXPECT_FALSE(exists(jpath)) << "the other user played the journal back";
    const int32_t now = verify(kChanges, 1);
    ASSERT_GE(now, last + 3);
    last = now;
    if (HasFailure()) break;
  }
  // The kills that left a journal the other user had not yet played back
  // when the victim was gone (it is often waiting for the lock and plays it
  // back at once; the next test makes that happen for certain).
  RecordProperty("kills_leaving_a_journal", hot);
}

// A user with the shared file open and its blocks cached takes the data
// lock after another process died half-way through a commit: it plays the
// journal back, reads the file as it was, and its own transaction goes on.
TEST_F(Journal, TheNextDataLockPlaysBackTheJournalOfAProcessThatDied) {
  constexpr int kChanges = 12;
  makefile(1);
  commit(3, kChanges, 1);
  dfile mine(path);
  ASSERT_EQ(mine.open(1), 0);
  state model = modelat(3, kChanges);
  ASSERT_EQ(mine.scan(1).size(), model.recs.size());  // cached
  const std::vector<char> before = bytes(path);
  // Everything but the commit reaches the disk.
  ASSERT_TRUE(diedbeforecommit(path, model, kChanges, 1));
  ASSERT_TRUE(exists(jpath));
  EXPECT_NE(bytes(path), before) << "blocks of the transaction reached the file";
  // The data lock plays the journal back first.
  EXPECT_EQ(mine.next(model, kChanges, false), 0);
  EXPECT_FALSE(exists(jpath));
  mine.close();
  EXPECT_EQ(verify(kChanges, 1), 4);
}

// A user of a shared file looks for a journal at a data lock only when the
// write count changed since it last found none: repeated locks with nobody
// writing look once, its own commits do not make it look again, another
// process's commit does. Then, for every n, a writer in another process
// stops at its n-th write (nothing after it reaches the disk) and is
// killed: at the count raised before its journal, in the journal, in the
// blocks, at the count after them, or in the commit. The user's next data
// lock, with everything it cached of the file, still finds the journal a
// kill left and plays it back: its own transaction gets the numbers the
// model gives and no journal is left; the file then holds the user's
// transaction on the writer's whole one or on none of it.
TEST_F(Journal, ASharedFileLooksForAJournalOnlyAfterTheCountChangedAndFindsEveryOneAKillLeft) {
  constexpr int kChanges = 10;
  makefile(1);
  commit(3, kChanges, 1);
  const std::vector<char> saved = bytes(path);
  auto lockonce = [](dfile& f) {
    f.tr->start(1);
    const bool ok = f.db->datalock(f.tr.get(), 1);
    f.tr->finish(1, 0, 0);
    return ok;
  };
  {
    dfile mine(path);
    ASSERT_EQ(mine.open(1), 0);
    ASSERT_TRUE(lockonce(mine));
    const uint32_t first = mine.db->journalprobes();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lockonce(mine));
    EXPECT_EQ(mine.db->journalprobes(), first) << "nobody wrote: no look";
    state model = modelat(3, kChanges);
    ASSERT_EQ(mine.next(model, kChanges, true), 0);
    ASSERT_TRUE(lockonce(mine));
    EXPECT_EQ(mine.db->journalprobes(), first) << "its own commit leaves no journal to look for";
    {
      dfile other(path);
      ASSERT_EQ(other.open(1), 0);
      ASSERT_EQ(other.next(model, kChanges, false), 0);
    }
    ASSERT_TRUE(lockonce(mine));
    EXPECT_EQ(mine.db->journalprobes(), first + 1) << "another process wrote: one look";
  }
  int journals = 0;
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(testing::Message() << "writer stopped at write " << n);
    setbytes(path, saved);
    fs::remove(jpath);
    dfile mine(path);
    ASSERT_EQ(mine.open(1), 0);
    ASSERT_TRUE(lockonce(mine));
    state model = modelat(3, kChanges);
    ASSERT_EQ(mine.scan(1).size(), model.recs.size());  // cached
    const int32_t writes = stoppedwriter(path, modelat(3, kChanges), n, kChanges, true);
    ASSERT_GE(writes, 0);
    if (exists(jpath)) ++journals;
    // The writer's transaction is 4 when it committed (it stopped after
    // its last write), and the user's own comes after whatever is there.
    EXPECT_EQ(mine.next(model, kChanges, false), 0);
    EXPECT_FALSE(exists(jpath)) << "the user's data lock played the journal back";
    mine.close();
    EXPECT_EQ(verify(kChanges, 1), writes < n ? 5 : 4);
    if (HasFailure() || writes < n) break;
  }
  RecordProperty("writes_tried", n);
  RecordProperty("stops_leaving_a_journal", journals);
  EXPECT_GT(n, 10) << "a commit of this size makes many writes";
  EXPECT_GT(journals, n / 3) << "most stops come after the journal was made";
}

// A user keeps the shared file open and reads it, without a lock of its
// own, while writers in other processes each stop at their n-th write
// (nothing after it reaches the disk) and are killed, for every n of a
// commit in turn. After each kill the kept reader, with everything it
// cached of the file, sees the last whole transaction and nothing of the
// one cut off: the records, the slot's counts and last sequence number,
// both indexes walked both ways, and no damage anywhere. The half
// transaction's journal it finds beside the file with the data lock free
// it plays back itself before it reads, and nothing it read marks damage
// on the disk.
TEST_F(Journal, AReaderKeptOpenSeesWholeTransactionsAcrossWritersKilledMidCommit) {
  constexpr int kChanges = 10;
  makefile(1);
  commit(3, kChanges, 1);
  dfile keep(path);
  ASSERT_EQ(keep.open(1), 0);
  int32_t txns = verifyin(keep, kChanges);
  ASSERT_EQ(txns, 3);
  int journals = 0;
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(testing::Message() << "writer stopped at write " << n);
    // Half of the writers write blocks out before their commit.
    const int32_t writes = stoppedwriter(path, firststate(), n, kChanges, n % 2 == 0);
    ASSERT_GE(writes, 0);
    const bool left = exists(jpath);
    if (left) ++journals;
    // The writer's transaction is whole when it stopped after its last
    // write, and gone otherwise.
    const int32_t want = writes < n ? txns + 1 : txns;
    EXPECT_EQ(verifyin(keep, kChanges), want) << (left ? "a journal was left" : "no journal was left");
    EXPECT_FALSE(exists(jpath)) << "the kept reader played the journal back";
    EXPECT_EQ(damagein(keep), "") << "marked damaged in the kept reader";
    EXPECT_EQ(keep.tr->geterr(), 0);
    txns = want;
    {
      // What the disk says of damage, through an open of its own.
      dfile fresh(path);
      ASSERT_EQ(fresh.open(1), 0);
      ASSERT_NE(fresh.slot, nullptr);
      EXPECT_EQ(damagein(fresh), "") << "marked damaged on the disk";
    }
    if (HasFailure() || writes < n) break;
  }
  RecordProperty("writes_tried", n);
  RecordProperty("stops_leaving_a_journal", journals);
  EXPECT_GT(n, 10) << "a commit of this size makes many writes";
  EXPECT_GT(journals, n / 3) << "most stops come after the journal was made";
}

std::map<int32_t, filptr> Journal::lockingreader(dfile& keep, const state& model, int n) {
  if (keep.open(1) != 0 || verifyin(keep, n) != 3) {
    ADD_FAILURE() << "the kept file does not open with its transactions whole";
    return {};
  }
  std::map<int32_t, filptr> at;
  for (const auto& [seq, r] : model.recs) {
    if (!keep.locate(seq)) {
      ADD_FAILURE() << "record " << seq << " not found";
      return {};
    }
    at[seq] = keep.row->currpos();
  }
  keep.row->setrowkind(kDmdReadWrite);
  keep.tr->setprepared(1);
  EXPECT_EQ(keep.slot->readrec(keep.tr.get(), keep.row, at.at(kCounter), 1), 0);
  keep.row->recunlock(keep.tr.get(), 0);
  return at;
}

// A user keeps the shared file open and reads it in a loop, outside the
// data lock wherever a read goes on without it (the slot's counts, every
// record by its position, also locking it), and by exact finds and walks
// of every index both ways, while another process has writer after writer killed
// mid-commit, its blocks half on the disk and its journal beside them, and
// takes the data lock at once to play each journal back. No transaction
// ever commits: every read must show the file's one transaction whole, and
// nothing read may be marked damaged, in the reader or on the disk.
TEST_F(Journal, AReaderKeptOpenNeverSeesAFileHalfPlayedBack) {
  constexpr int kChanges = 10;
  constexpr int kRounds = 150;
  makefile(1);
  commit(3, kChanges, 1);
  const state model = modelat(3, kChanges);
  // The writes of a whole commit (on a copy of the file put back after):
  // a writer stopped before the last few of them never commits.
  const std::vector<char> saved = bytes(path);
  const int32_t whole = stoppedwriter(path, model, 1 << 30, kChanges, true);
  ASSERT_GT(whole, 10);
  setbytes(path, saved);
  fs::remove(jpath);

  dfile keep(path);
  // Read by position also as a buffer that locks what it reads.
  const std::map<int32_t, filptr> at = lockingreader(keep, model, kChanges);
  ASSERT_FALSE(at.empty());
  keep.tr->setprepared(0);

  const pid_t player = spawn([&] {
    dfile p(path);
    if (p.open(1) != 0) return 2;
    for (int i = 0; i < kRounds; ++i) {
      const int n = 1 + i % (whole - 3);
      const int32_t writes = stoppedwriter(path, model, n, kChanges, true);
      if (writes < 0) return 3;
      if (writes < n) return 4;  // it committed
      p.tr->start(1);
      const bool locked = p.db->datalock(p.tr.get(), 1);
      p.tr->finish(1, 0, 0);
      if (!locked) return 6;
    }
    return 0;
  });

  // The first read that shows anything but the file's transaction.
  std::string wrong;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok && wrong.empty()) wrong = what;
  };
  const auto byindex = [&](short field, bool forward) {
    std::vector<std::pair<int32_t, rec>> got;
    for (const auto& [seq, r] : keep.scan(keep.indexof(field), forward)) got.emplace_back(seq, r);
    std::sort(got.begin(), got.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return std::map<int32_t, rec>(got.begin(), got.end()) == model.recs && got.size() == model.recs.size();
  };
  int reads = 0;
  int status = 0;
  bool ended = false;
  while (!ended && wrong.empty()) {
    ended = ::waitpid(player, &status, WNOHANG) == player;
    ++reads;
    expect(keep.slot->readslot(keep.tr.get(), 0, 1), "the slot record read");
    expect(keep.slot->records() == static_cast<int32_t>(model.recs.size()), "the slot's record count");
    expect(keep.slot->lastseq() == model.lastseq, "the slot's last sequence number");
    for (const uchar locking : {0, 1}) {
      keep.tr->setprepared(locking);
      for (const auto& [seq, p] : at) {
        const int16_t r = keep.slot->readrec(keep.tr.get(), keep.row, p, 1);
        expect(r == 0 && keep.row->seqno() == seq && keep.get() == model.recs.at(seq),
               "record " + std::to_string(seq) + " read by its position" + (locking ? " and locked" : "") + " (" +
                   std::to_string(r) + ")");
      }
      keep.row->recunlock(keep.tr.get(), 0);
    }
    keep.tr->setprepared(0);
    for (const auto& [seq, r] : model.recs)
      expect(keep.locate(seq) && keep.get() == r, "record " + std::to_string(seq) + " found exactly");
    for (const bool forward : {true, false}) {
      const auto byseq = keep.scan(1, forward);
      expect(std::map<int32_t, rec>(byseq.begin(), byseq.end()) == model.recs && byseq.size() == model.recs.size(),
             forward ? "the walk by number" : "the walk by number from the last");
      expect(byindex(kName, forward), forward ? "the walk by name" : "the walk by name from the last");
      expect(byindex(kCode, forward), forward ? "the walk by code" : "the walk by code from the last");
    }
    expect(damagein(keep).empty(), "marked damaged in the reader: " + damagein(keep));
    expect(keep.tr->geterr() == 0, "an error pending: " + std::to_string(keep.tr->geterr()));
  }
  if (!ended) {
    ::kill(player, SIGKILL);
    (void)waitfor(player);
  }
  EXPECT_EQ(wrong, "") << "after " << reads << " rounds of reads";
  if (ended) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  RecordProperty("rounds_of_reads", reads);
  RecordProperty("playbacks_by_the_reader", static_cast<int>(keep.db->playbacks()));
  keep.close();
  EXPECT_EQ(verifyafresh(kChanges), 3);
}

// A user keeps the shared file open, with what it read cached, while another
// process holds the data lock over a file that holds half a transaction: a
// writer with its blocks written out before its commit, that then takes
// its transaction back, or a process about to play back the journal a
// writer that died left (here a bare lock at the data lock's position).
// The user reads without a lock of its own: every record by its position
// in a transaction that locks records (the record lock looks at the write
// count), the slot's counts, exact finds and the walks of every index.
// Each read waits for the other process to let the lock go and shows the
// transaction before, whole; nothing is marked damaged.
TEST_F(Journal, AReaderWaitsForTheDataLockOverAFileHoldingHalfATransaction) {
  constexpr int kChanges = 12;
  constexpr useconds_t kHold = 300000;
  makefile(1);
  commit(3, kChanges, 1);
  const std::vector<char> saved = bytes(path);
  const state model = modelat(3, kChanges);
  // The transaction after the file's, with its blocks on the disk and the
  // journal beside them.
  auto halfway = [&](dfile& f) {
    f.tr->start(1);
    return f.db->datalock(f.tr.get(), 1) && writtenout(f, model, kChanges);
  };
  for (const bool writer : {true, false}) {
    SCOPED_TRACE(writer ? "a writer that takes its transaction back" : "a playback of a writer that died");
    setbytes(path, saved);
    fs::remove(jpath);
    dfile keep(path);
    const std::map<int32_t, filptr> at = lockingreader(keep, model, kChanges);
    ASSERT_FALSE(at.empty());
    if (!writer) {
      const pid_t dead = spawn([&] {
        dfile f(path);
        if (f.open(1) != 0 || !halfway(f)) return 2;
        ::raise(SIGKILL);
        return 5;
      });
      ASSERT_TRUE(killed(waitfor(dead)));
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = spawn([&] {
      ::close(ready[0]);
      if (writer) {
        dfile f(path);
        if (f.open(1) != 0 || !halfway(f)) return 2;
        (void)!::write(ready[1], "r", 1);
        ::usleep(kHold);
        return f.tr->finish(0, 0, 0) == 0 && !fs::exists(jpath) ? 0 : 3;
      }
      qfile lock;
      if (lock.openpath(path, 0) != 0 || !lock.setsem(0)) return 2;
      (void)!::write(ready[1], "r", 1);
      ::usleep(kHold);
      return 0;
    });
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_TRUE(exists(jpath));
    for (const auto& [seq, p] : at) {
      SCOPED_TRACE(testing::Message() << "record " << seq << " by its position");
      EXPECT_EQ(keep.slot->readrec(keep.tr.get(), keep.row, p, 1), 0);
      EXPECT_EQ(keep.row->seqno(), seq);
      EXPECT_TRUE(keep.get() == model.recs.at(seq));
    }
    keep.row->recunlock(keep.tr.get(), 0);
    keep.tr->setprepared(0);
    EXPECT_TRUE(keep.slot->readslot(keep.tr.get(), 0, 1));
    EXPECT_EQ(keep.slot->records(), static_cast<int32_t>(model.recs.size()));
    EXPECT_EQ(keep.slot->lastseq(), model.lastseq);
    EXPECT_EQ(verifyin(keep, kChanges), 3);
    EXPECT_EQ(damagein(keep), "") << "marked damaged in the reader";
    EXPECT_EQ(keep.tr->geterr(), 0);
    const int status = waitfor(holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(exists(jpath));
    keep.close();
    EXPECT_EQ(verifyafresh(kChanges), 3);
  }
}

// A writer dies with blocks of its transaction on the disk; a user that
// kept the file open meets, before it looked at the file again, what reads
// to it as damage (the slot's data, an index, the free chain) and marks it
// as it would, in a transaction of its own under the data lock. The lock
// plays the dead writer's journal back first: what was met was that half
// transaction, and no mark reaches the disk or stays in the user's memory.
TEST_F(Journal, DamageMetInTheHalfTransactionOfAWriterThatDiedIsNotMarked) {
  constexpr int kChanges = 12;
  makefile(1);
  commit(3, kChanges, 1);
  dfile keep(path);
  ASSERT_EQ(keep.open(1), 0);
  state model = modelat(3, kChanges);
  struct mark {
    const char* what;
    std::function<void(dfile&)> set;
    std::function<bool(dfile&)> marked;
  };
  const auto firstindex = [](dfile& f) { return f.slot->indexes()->next(); };
  const mark marks[] = {
      {"slot data", [](dfile& f) { f.slot->setdatadam(f.tr.get(), 1, 0); },
       [](dfile& f) { return f.slot->datadamaged() != 0; }},
      {"index", [&](dfile& f) { firstindex(f)->setinddam(f.tr.get(), 1, 0); },
       [&](dfile& f) { return firstindex(f)->damaged() != 0; }},
      {"free chain", [](dfile& f) { f.db->setfcdam(f.tr.get(), 1); }, [](dfile& f) { return f.db->fcdam() != 0; }},
  };
  for (const mark& m : marks) {
    SCOPED_TRACE(m.what);
    ASSERT_EQ(verifyin(keep, kChanges), 3);  // cached
    ASSERT_NE(firstindex(keep), nullptr);
    // Everything but the commit reaches the disk.
    ASSERT_TRUE(diedbeforecommit(path, model, kChanges, 1));
    ASSERT_TRUE(exists(jpath));
    m.set(keep);
    EXPECT_FALSE(exists(jpath)) << "the mark's data lock played the journal back";
    EXPECT_FALSE(m.marked(keep)) << "the user holds the mark";
    dfile fresh(path);
    ASSERT_EQ(fresh.open(1), 0);
    ASSERT_NE(firstindex(fresh), nullptr);
    EXPECT_FALSE(m.marked(fresh)) << "the mark reached the disk";
    EXPECT_EQ(verifyin(fresh, kChanges), 3);
  }
}

// A writer killed with its journal made, then a third process that plays
// that journal back killed at each of its writes in turn: the user who
// found no journal before the writer began still finds what the playback
// left at its next data lock and plays it back whole. The restored header
// block holds the count from before the writer raised it, the very count
// the user remembers, so a playback stopped after it must not leave that
// count on the disk.
TEST_F(Journal, APlaybackStoppedHalfWayLeavesTheCountChangedForAUserWhoFoundNoJournal) {
  constexpr int kChanges = 10;
  makefile(1);
  commit(3, kChanges, 1);
  const std::vector<char> saved = bytes(path);
  auto lockonce = [](dfile& f) {
    f.tr->start(1);
    const bool ok = f.db->datalock(f.tr.get(), 1);
    f.tr->finish(1, 0, 0);
    return ok;
  };
  // A child whose disk stops at its failat-th write (counted from the
  // setting of the fault) runs body and is killed: true; false when body
  // made fewer writes (the child then ends by itself).
  auto stopped = [&](int failat, const std::function<void()>& body) {
    const pid_t child = spawn([&] {
      qfilefault fault;
      fault.failat = failat;
      fault.sticky = 1;
      qfile::setfault(fault);
      body();
      if (qfile::writecount() < failat) return 0;
      ::raise(SIGKILL);
      return 5;
    });
    const int status = waitfor(child);
    EXPECT_TRUE(killed(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    return killed(status);
  };
  // The file and journal a writer killed at each of its writes left, when
  // it left a journal; played back below from the first such stop (a journal
  // of few blocks), the middle one and the last (every block).
  struct left {
    int writerstop;
    std::vector<char> file, journal;
  };
  std::vector<left> crashes;
  for (int writerstop = 1;; ++writerstop) {
    setbytes(path, saved);
    fs::remove(jpath);
    const bool writerkilled = stopped(writerstop, [&] {
      dfile f(path);
      if (f.open(1) != 0) return;
      state s = modelat(3, kChanges);
      (void)f.next(s, kChanges, false);
    });
    if (!writerkilled) break;
    if (exists(jpath)) crashes.push_back({writerstop, bytes(path), bytes(jpath)});
  }
  ASSERT_GE(crashes.size(), 3u);
  int tried = 0;
  for (const std::size_t at : {std::size_t{0}, crashes.size() / 2, crashes.size() - 1}) {
    const left& crash = crashes[at];
    for (int playstop = 1;; ++playstop) {
      SCOPED_TRACE(testing::Message() << "writer stopped at write " << crash.writerstop << ", playback at write "
                                      << playstop);
      setbytes(path, saved);
      fs::remove(jpath);
      dfile mine(path);
      ASSERT_EQ(mine.open(1), 0);
      ASSERT_TRUE(lockonce(mine));  // finds no journal at the count before the writer
      setbytes(path, crash.file);
      setbytes(jpath, crash.journal);
      const bool playkilled = stopped(playstop, [&] {
        dfile f(path);
        (void)f.open(1);
      });
      const bool journalleft = exists(jpath);
      state model = modelat(3, kChanges);
      EXPECT_EQ(mine.next(model, kChanges, false), 0);
      EXPECT_FALSE(exists(jpath)) << "the user's data lock played back what was left";
      mine.close();
      EXPECT_EQ(verify(kChanges, 1), 4) << "the writer's transaction is gone, the user's is whole";
      ++tried;
      if (HasFailure() || !playkilled || !journalleft) break;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(tried, 10) << "journals were left and played back half-way";
}

// The journal of a writer that is alive is that writer's: a read-only open
// made while the writer has written blocks out before its commit leaves the
// journal alone, and the writer's commit then holds whole.
TEST_F(Journal, AReadOnlyOpenLeavesTheJournalOfALiveWriterAlone) {
  constexpr int kChanges = 16;
  makefile();
  commit(3, kChanges);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t writer = spawn([&] {
    ::close(ready[0]);
    ::close(go[1]);
    dfile f(path);
    if (f.open() != 0) return 2;
    f.tr->start(1);
    if (!f.db->datalock(f.tr.get(), 1)) return 3;
    state s = modelat(3, kChanges);
    std::vector<op> ops;
    step(s, kChanges, &ops);
    if (f.apply(ops, true) != 0) return 4;
    if (!f.man->twriteblk(nullptr)) return 5;
    (void)!::write(ready[1], "r", 1);
    char x;
    if (::read(go[0], &x, 1) != 1) return 6;
    return f.tr->finish(1, 0, 0) == 0 ? 0 : 7;
  });
  ::close(ready[1]);
  ::close(go[0]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_TRUE(exists(jpath));
  const std::vector<char> journal = bytes(jpath);
  {
    dfile reader(path);
    ASSERT_EQ(reader.open(0, 1), 0);
  }
  EXPECT_EQ(bytes(jpath), journal);
  (void)!::write(go[1], "g", 1);
  const int status = waitfor(writer);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(exists(jpath));
  EXPECT_EQ(verify(kChanges), 4);
  ::close(ready[0]);
  ::close(go[1]);
}

// ---------------------------------------------------------------------------
// Every failing write of a commit

// A journal takes the data file's permissions, so that whoever may write
// the file may play it back: here a file its group may only read, written
// by a process that stops once the journal is on disk.
TEST_F(Journal, AJournalTakesTheDataFilesPermissions) {
  makefile();
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  dfile f(path);
  ASSERT_EQ(f.open(), 0);
  state model = firststate();
  qfilefault fault;
  fault.failat = 2;
  fault.sticky = 1;
  qfile::setfault(fault);
  EXPECT_NE(f.next(model, 4, false), 0);
  qfile::clearfault();
  struct stat st {};
  ASSERT_EQ(::stat(jpath.c_str(), &st), 0) << "the journal is left as after a crash";
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A transaction whose changed blocks went out before it ended (some of them
// changed again and written a second time), and which then ends without its
// commit, leaves the file byte for byte as it was: the journal held the true
// originals, with a cold cache as with the cache of the transactions before.
TEST_F(Journal, ATransactionTakenBackAfterItsBlocksWentOutLeavesTheFileAsItWas) {
  constexpr int kChanges = 12;
  makefile();
  state model = firststate();
  dfile warm(path);
  ASSERT_EQ(warm.open(), 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(warm.next(model, kChanges, true), 0);
  const std::vector<char> saved = bytes(path);
  state after = model;
  std::vector<op> ops;
  step(after, 40, &ops);
  auto takenback = [&](dfile& f) {
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    ASSERT_EQ(f.apply(ops, true), 0);
    // Blocks that went out half-way are changed again and go out again.
    ASSERT_EQ(f.apply({ops.front()}, true), 0);
    f.man->twriteblk(nullptr);
    EXPECT_TRUE(exists(jpath)) << "blocks went out before the end";
    f.tr->finish(0, 0, 0);
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == saved) << "the file is as it was";
  };
  {
    SCOPED_TRACE("the cache of the transactions before");
    takenback(warm);
    warm.close();
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "a cold cache, round " << round);
    dfile cold(path);
    ASSERT_EQ(cold.open(), 0);
    takenback(cold);
  }
  {
    // A take-back that cannot read its journal leaves it beside the file
    // (it holds the originals of blocks that went out): the next data lock
    // plays it back.
    SCOPED_TRACE("a journal that cannot be read");
    {
      dfile f(path);
      ASSERT_EQ(f.open(), 0);
      f.tr->start(1);
      ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
      ASSERT_EQ(f.apply(ops, true), 0);
      f.man->twriteblk(nullptr);
      ASSERT_TRUE(exists(jpath)) << "blocks went out before the end";
      qfilefault fault;
      fault.readfailat = 1;
      fault.readsticky = 1;
      qfile::setfault(fault);
      f.tr->finish(0, 0, 0);
      qfile::clearfault();
      EXPECT_TRUE(exists(jpath)) << "an unread journal is not discarded";
    }
    dfile next(path);
    ASSERT_EQ(next.open(), 0);
    next.tr->start(1);
    ASSERT_TRUE(next.db->datalock(next.tr.get(), 1));
    next.tr->finish(1, 0, 0);
    next.close();
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == saved) << "the journal was played back";
  }
  EXPECT_EQ(verify(kChanges), 4);
}

// Blocks changed far apart and close together go out in one write-out, so
// that the journal reads their originals in spans that pass over blocks
// nobody changed (gaps of none to more than a span's reach, a span's end):
// taken back, the file is byte for byte as it was, so every block's
// original came from its own place in the span.
TEST_F(Journal, OriginalsReadInSpansWithGapsAreEachBlocksOwn) {
  makefile();
  commit(40, 12);
  const std::vector<char> saved = bytes(path);
  const int32_t blocks = static_cast<int32_t>(saved.size() / kBlockSize);
  std::vector<int32_t> changed;
  int32_t b = 1;
  // Gaps up to the longest a span passes over (8) and just beyond, a span
  // that ends at its reach of 32 blocks, a block alone.
  for (int32_t gap : {0, 1, 7, 8, 9, 0, 8, 8, 8, 8, 31, 0}) {
    changed.push_back(b);
    b += gap + 1;
  }
  ASSERT_LT(changed.back(), blocks) << "the file is long enough: " << blocks << " blocks";
  changedthentakenback(changed, saved);
}

// A writer killed after two write-outs of one transaction (the second
// changing again blocks the first wrote, and blocks near them and far
// off): the next open plays the journal back and the file is byte for byte
// as it was. A file of this process alone copies the originals from its
// mapping, a shared one reads them in spans: both are each block's own.
TEST_F(Journal, AWriterKilledAfterWriteOutsInATransactionLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    uchar multi;
  } cases[] = {{"a file of one process", 0}, {"a shared file", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    makefile(c.multi);
    commit(40, 12, c.multi);
    const std::vector<char> saved = bytes(path);
    const int32_t blocks = static_cast<int32_t>(saved.size() / kBlockSize);
    const std::vector<int32_t> first = {1, 2, 5, 14, 15, blocks - 1};
    const std::vector<int32_t> second = {2, 3, 14, 30, blocks - 2};
    ASSERT_GT(blocks, 32);
    const pid_t child = spawn([&] {
      dfile f(path);
      if (f.open(c.multi) != 0) return 2;
      f.tr->start(1);
      if (!f.db->datalock(f.tr.get(), 1)) return 3;
      changeblocks(f, first);
      changeblocks(f, second);
      ::raise(SIGKILL);
      return 5;
    });
    ASSERT_TRUE(killed(waitfor(child)));
    ASSERT_TRUE(exists(jpath));
    ASSERT_TRUE(bytes(path) != saved) << "the changed blocks went out";
    {
      dfile f(path);
      ASSERT_EQ(f.open(c.multi), 0);
      f.tr->start(1);
      ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
      f.tr->finish(0, 0, 0);
    }
    EXPECT_FALSE(exists(jpath));
    // A shared file's write count moves on past the playback (its other
    // users then read the file anew); every other byte is as it was.
    std::vector<char> now = bytes(path);
    if (c.multi) {
      constexpr std::size_t kCount = kHdrWriteCount;
      ASSERT_GT(now.size(), kCount + 4);
      EXPECT_FALSE(std::equal(now.begin() + kCount, now.begin() + kCount + 4, saved.begin() + kCount));
      std::copy(saved.begin() + kCount, saved.begin() + kCount + 4, now.begin() + kCount);
    }
    EXPECT_TRUE(now == saved) << "the file is as it was";
    EXPECT_EQ(verify(12, c.multi), 40);
    fs::remove(path);
  }
}

// The sums of a write-out's block records are taken sixteen, eight and four
// at a time: a journal of any number of blocks, in one append or in two (the second
// numbering its records on from the first), plays back every block.
TEST_F(Journal, EveryCountOfBlocksInOneOrTwoAppendsPlaysBack) {
  makefile();
  commit(40, 12);
  const std::vector<char> saved = bytes(path);
  const int32_t blocks = static_cast<int32_t>(saved.size() / kBlockSize);
  ASSERT_GT(blocks, 24 + 2 + 6);
  for (int32_t count : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24}) {
    for (int32_t second : {0, 3, 6}) {
      dfile f(path);
      ASSERT_EQ(f.open(), 0);
      f.tr->start(1);
      ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
      auto run = [](int32_t from, int32_t n) {
        std::vector<int32_t> v;
        for (int32_t b = from; b < from + n; ++b) v.push_back(b);
        return v;
      };
      changeblocks(f, run(1, count));
      if (second) changeblocks(f, run(1 + count + 2, second));
      EXPECT_TRUE(bytes(path) != saved) << count << " + " << second;
      f.tr->finish(0, 0, 0);
      EXPECT_FALSE(exists(jpath)) << count << " + " << second;
      EXPECT_TRUE(bytes(path) == saved) << "the file is as it was: " << count << " + " << second;
    }
  }
}

// A write-out of hundreds of blocks handed over out of file order, some of
// them changed twice (the journal puts them in order by the digits of their
// numbers): every block's original is in the journal once, and the file
// plays back as it was.
TEST_F(Journal, AWriteOutOfManyBlocksOutOfOrderPlaysBack) {
  makefile();
  commit(40, 80);
  const std::vector<char> saved = bytes(path);
  const int32_t blocks = static_cast<int32_t>(saved.size() / kBlockSize) - 1;
  constexpr int32_t kMany = 300;
  ASSERT_GT(blocks, kMany) << "the file is long enough";
  // Blocks 1..blocks in a scattered order (a step prime to their count),
  // the first few again at the end.
  int32_t step = 37;
  while (std::gcd(step, blocks) != 1) ++step;
  std::vector<int32_t> changed;
  for (int32_t i = 0; i < blocks; ++i) changed.push_back(i * step % blocks + 1);
  for (int32_t i = 0; i < 5; ++i) changed.push_back(changed[static_cast<std::size_t>(i)]);
  changedthentakenback(changed, saved);
}

// A block changed again after its original went to the journal is not
// journaled a second time (its playback would put back the first change),
// and the next transaction journals it anew: blocks on both sides of the
// 64-block steps the journal keeps its account of them in, changed in two
// write-outs of one transaction and then in the next transaction.
TEST_F(Journal, ABlockChangedTwiceInATransactionPlaysBackItsOriginal) {
  makefile();
  commit(120, 12);
  const std::vector<char> saved = bytes(path);
  const int32_t blocks = static_cast<int32_t>(saved.size() / kBlockSize);
  ASSERT_GT(blocks, 129) << "the file is long enough";
  const std::vector<int32_t> changed{1, 62, 63, 64, 65, 127, 128, 129};
  {
    dfile f(path);
    ASSERT_EQ(f.open(), 0);
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    changeblocks(f, changed);
    changeblocks(f, {1, 63, 64, 128});
    EXPECT_TRUE(bytes(path) != saved);
    f.tr->finish(0, 0, 0);
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == saved) << "every block is as it was before the transaction";
  }
  // The blocks changed and committed; the next transaction that changes
  // them again and is taken back leaves them as committed.
  std::vector<char> committed;
  {
    dfile f(path);
    ASSERT_EQ(f.open(), 0);
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    changeblocks(f, changed);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    committed = bytes(path);
    EXPECT_TRUE(committed != saved);
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    changeblocks(f, changed);
    EXPECT_TRUE(bytes(path) != committed);
    f.tr->finish(0, 0, 0);
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == committed) << "the blocks are as the first transaction left them";
  }
}

// A commit that fails ends its transaction as a take-back does: the journal
// forgets which originals it held, so the next transaction of the same
// session journals the same blocks anew and its take-back restores them.
// The failing write is the write-out's (the next one only, or that one and
// every one after it, the take-back's playback too).
TEST_F(Journal, AFailedCommitLeavesTheNextTransactionItsOwnOriginals) {
  makefile();
  commit(120, 12);
  const std::vector<char> saved = bytes(path);
  ASSERT_GT(saved.size() / kBlockSize, 129u) << "the file is long enough";
  const std::vector<int32_t> changed{1, 63, 64, 129};
  struct Case {
    const char* what;
    uchar sticky;
  };
  for (const Case& c : {Case{"one write fails", 0}, Case{"every write from there fails", 1}}) {
    SCOPED_TRACE(c.what);
    setbytes(path, saved);
    fs::remove(jpath);
    dfile f(path);
    ASSERT_EQ(f.open(), 0);
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    changeblocks(f, changed);
    // Changed again, and left for the commit's write-out, which fails.
    for (int32_t n : {64, 2}) {
      void* d = nullptr;
      ASSERT_TRUE(f.man->read(f.tr.get(), f.db, 1, n, d, 0));
      static_cast<uchar*>(d)[7] ^= 0x5A;
      f.man->writeblk(d);
    }
    qfilefault fault;
    fault.failat = 1;
    fault.sticky = c.sticky;
    qfile::setfault(fault);
    EXPECT_NE(f.tr->finish(1, 0, 0), 0) << "the commit reports its failure";
    qfile::clearfault();
    // The next transaction takes back what the failed one left (a journal
    // its playback could not write), then changes the same blocks and is
    // taken back.
    f.tr->start(1);
    ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
    EXPECT_TRUE(bytes(path) == saved) << "the failed transaction is taken back";
    changeblocks(f, changed);
    EXPECT_TRUE(bytes(path) != saved);
    f.tr->finish(0, 0, 0);
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == saved) << "the blocks are as before both transactions";
  }
}

// A statement that hands out again the blocks an earlier transaction
// freed: many inserts after the delete of as many records, with its blocks
// written out half-way (a cache that runs full). The writer is killed
// before its commit, or stopped dead at a write picked over the whole of
// it. Its journal kept the originals of the blocks handed out again as
// their links alone; the next open finds the file byte for byte as it was,
// or holding the whole statement, and sound either way, free lists and all.
TEST_F(Journal, AWriterKilledWhileItReusesFreedBlocksLeavesTheFileWholeOrAsItWas) {
  constexpr int kRecs = 150;
  constexpr int32_t kFirstCode = 1000;
  constexpr int kStops = 8;
  makefile();
  commit(2, 12);
  // The records of the statement, each with a long note.
  const auto inserts = [](dfile& f) -> int16_t {
    for (int i = 0; i < kRecs; ++i) {
      f.row->recset(0);
      f.put(rec{"r" + std::to_string(i), kFirstCode + i, std::string(200 + i * 7 % 500, static_cast<char>('a' + i % 26))});
      if (const int16_t err = f.slot->insert(f.tr.get(), f.row, 1, 0)) return err;
      if (i == kRecs / 2 && !f.man->twriteblk(nullptr)) return -1;
    }
    return 0;
  };
  {
    dfile f(path);
    ASSERT_EQ(f.open(), 0);
    f.tr->start(1);
    ASSERT_EQ(inserts(f), 0);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    f.tr->start(1);
    for (const auto& [seq, r] : f.scan(1))
      if (r.code >= kFirstCode) {
        ASSERT_TRUE(f.locate(seq));
        ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row, 1), 0) << seq;
      }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  const std::vector<char> saved = bytes(path);
  // A writer in a child process: its statement, with every write from the
  // n-th on failing (none: 0), then killed before or after its commit. The
  // writes it made, or -1.
  const auto writer = [&](int32_t n, bool commits) {
    return stoppedchild(path, 0, n, [&](dfile& f) {
      f.tr->start(1);
      if (inserts(f) == 0 && commits) (void)f.tr->finish(1, 0, 0);
    });
  };
  // What a kill left, played back by a raw open before anything reads the
  // file: true when the statement is there whole, false when the file is
  // as it was. Either way it checks sound and hands out blocks again.
  const auto playedback = [&]() {
    {
      dfile f(path);
      qfile seg;
      EXPECT_EQ(seg.openpath(path, 0), 0);
      tqdbase* db = dbrawopen(f.man.get(), seg, 0, 0, 0);
      EXPECT_NE(db, nullptr);
      if (db) f.man->deldbase(db, 0);
    }
    EXPECT_FALSE(exists(jpath));
    const bool asitwas = bytes(path) == saved;
    dfile f(path);
    EXPECT_EQ(f.open(), 0);
    if (!f.db) return false;
    int ours = 0;
    for (const auto& [seq, r] : f.scan(1)) ours += r.code >= kFirstCode ? 1 : 0;
    EXPECT_TRUE(asitwas || ours == kRecs) << ours << " of the statement's records";
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 1, 1, 0), 0) << "the file checks sound";
    f.tr->start(1);
    EXPECT_EQ(inserts(f), 0) << "the next writer gets on";
    EXPECT_EQ(f.tr->finish(1, 0, 0), 0);
    EXPECT_EQ(f.db->checkdata(f.tr.get(), nullptr, 1, 1, 1, 0), 0);
    return !asitwas;
  };

  {
    SCOPED_TRACE("killed before its commit");
    ASSERT_GE(writer(0, false), 0);
    ASSERT_TRUE(exists(jpath));
    const std::vector<jrecord> recs = journalrecords(bytes(jpath));
    const auto links = std::count_if(recs.begin(), recs.end(), [](const jrecord& r) { return !r.whole; });
    EXPECT_GT(links, kRecs / 4) << "blocks handed out again are journaled as their links";
    EXPECT_FALSE(playedback());
  }
  setbytes(path, saved);
  const int32_t whole = writer(1 << 30, true);
  ASSERT_GT(whole, kStops);
  EXPECT_TRUE(playedback()) << "a writer that was not stopped committed";
  int left = 0;
  for (int i = 1; i < kStops; ++i) {
    const int32_t n = whole * i / kStops;
    SCOPED_TRACE(testing::Message() << "stopped at write " << n << " of " << whole);
    setbytes(path, saved);
    ASSERT_GE(writer(n, true), 0);
    if (exists(jpath)) ++left;
    (void)playedback();
    if (HasFailure()) break;
  }
  EXPECT_GT(left, 0) << "a stop met the statement half-way";
}

// The journal's checksum takes several bytes a turn; it must stay the sum
// every journal on disk was written with: FNV-1a of 32 bits, byte by byte.
TEST(JournalSum, IsFnv1aOverEveryLengthAndStart) {
  auto bytewise = [](uint32_t h, const uchar* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 16777619u;
    }
    return h;
  };
  // The published values of FNV-1a.
  auto of = [](const char* s) {
    return tqjournal::fnv(2166136261u, reinterpret_cast<const uchar*>(s), std::strlen(s));
  };
  EXPECT_EQ(of(""), 0x811c9dc5u);
  EXPECT_EQ(of("a"), 0xe40c292cu);
  EXPECT_EQ(of("foobar"), 0xbf9cf968u);
  std::mt19937 rng(21);
  std::vector<uchar> buf(2 * kBlockSize + 64);
  for (uchar& c : buf) c = static_cast<uchar>(rng());
  // Every length up to past a block record, from starts that are and are
  // not aligned, and from a sum already under way.
  for (std::size_t start : {0, 1, 3, 7, 8, 13}) {
    for (std::size_t n = 0; n <= static_cast<std::size_t>(kBlockSize) + 20; ++n) {
      const uint32_t h = n % 3 == 0 ? 2166136261u : static_cast<uint32_t>(rng());
      ASSERT_EQ(tqjournal::fnv(h, buf.data() + start, n), bytewise(h, buf.data() + start, n))
          << "start " << start << ", length " << n;
    }
  }
}

// Sums side by side (W of them, by sum) are each the sum of its own bytes:
// lanes that start apart at starts, from different sums, over every length
// past a block record.
template <std::size_t W, typename Sum>
void expectlanes(uint32_t seed, const std::size_t (&starts)[W], Sum sum) {
  std::mt19937 rng(seed);
  std::vector<uchar> buf(W * (kBlockSize + 64));
  for (uchar& c : buf) c = static_cast<uchar>(rng());
  for (std::size_t n = 0; n <= static_cast<std::size_t>(kBlockSize) + 20; ++n) {
    uint32_t h[W];
    const uchar* p[W];
    uint32_t want[W];
    for (std::size_t k = 0; k < W; ++k) {
      h[k] = k == 0 ? 2166136261u : static_cast<uint32_t>(rng());
      p[k] = buf.data() + starts[k];
      want[k] = tqjournal::fnv(h[k], p[k], n);
    }
    sum(h, p, n);
    for (std::size_t k = 0; k < W; ++k) ASSERT_EQ(h[k], want[k]) << "lane " << k << ", length " << n;
  }
}

TEST(JournalSum, FourSideBySideAreEachTheirOwnSum) {
  const std::size_t starts[4] = {0, kBlockSize + 21, 2 * kBlockSize + 64, 3 * kBlockSize + 101};
  expectlanes<4>(4, starts, tqjournal::fnv4);
}

// Eight likewise, over lengths below, at and past the four bytes a vector
// step takes.
TEST(JournalSum, EightSideBySideAreEachTheirOwnSum) {
  std::size_t starts[8];
  for (std::size_t k = 0; k < 8; ++k) starts[k] = k * (kBlockSize + 64) + k * 7 % 13;
  expectlanes<8>(8, starts, tqjournal::fnv8);
}

// Sixteen likewise, over lengths below, at and past the 32 bytes a vector
// step takes, with runs before the first one as well as after it.
TEST(JournalSum, SixteenSideBySideAreEachTheirOwnSum) {
  std::size_t starts[16];
  for (std::size_t k = 0; k < 16; ++k) starts[k] = (15 - k) * (kBlockSize + 64) + k * 5 % 11;
  expectlanes<16>(16, starts, tqjournal::fnv16);
}

// Thirty-two likewise: the runs of each half of a vector in scattered order,
// some before the first, over lengths below, at and past 32 bytes.
TEST(JournalSum, ThirtyTwoSideBySideAreEachTheirOwnSum) {
  std::size_t starts[32];
  for (std::size_t k = 0; k < 32; ++k) starts[k] = (k * 13 % 32) * (kBlockSize + 64) + k * 5 % 11;
  expectlanes<32>(32, starts, tqjournal::fnv32);
}

// Eight whose runs lie before the first one as well as after it, and in two
// mappings further apart than a 32-bit distance (runs of two buffers, as a
// caller other than the journal may hand over), are each their own sum too.
TEST(JournalSum, EightSideBySideFarApartOrBeforeTheFirst) {
  constexpr std::size_t kMap = 1 << 16;
  constexpr std::uintptr_t kFar = std::uintptr_t{16} << 30;
  // Each mapping ends in a page that may not be read.
  constexpr std::size_t kGuard = 1 << 12;
  void* a = ::mmap(nullptr, kMap + kGuard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(a, MAP_FAILED);
  void* b = MAP_FAILED;
  const auto base = reinterpret_cast<std::uintptr_t>(a);
  for (const std::uintptr_t at : {base + kFar, base - kFar})
    if (b == MAP_FAILED)
      b = ::mmap(reinterpret_cast<void*>(at), kMap + kGuard, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (b == MAP_FAILED) {
    ::munmap(a, kMap + kGuard);
    GTEST_SKIP() << "no mapping far from the first";
  }
  for (void* m : {a, b}) ASSERT_EQ(::mprotect(static_cast<uchar*>(m) + kMap, kGuard, PROT_NONE), 0);
  const auto d = static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(b) - reinterpret_cast<std::uintptr_t>(a));
  EXPECT_TRUE(d > INT32_MAX || d < INT32_MIN) << d;
  std::mt19937 rng(88);
  for (uchar* m : {static_cast<uchar*>(a), static_cast<uchar*>(b)})
    for (std::size_t i = 0; i < kMap; ++i) m[i] = static_cast<uchar>(rng());
  const uchar* one = static_cast<const uchar*>(a);
  const uchar* two = static_cast<const uchar*>(b);
  // Each case: where the eight runs start, some ending where their mapping
  // does, so that a read past a run's end faults.
  const std::size_t n = kBlockSize + 13;
  const uchar* const end1 = one + kMap - n;
  const uchar* const end2 = two + kMap - n;
  const struct { const char* what; const uchar* p[8]; } cases[] = {
      {"one buffer, runs before the first",
       {end1, one, one + 7, one + 1000, one + 3001, one + 5002, one + 9003, one + 12004}},
      {"two buffers", {one + 5, two + 1, one + 999, two + 2001, end1, two + 4111, one + 8000, end2}},
      {"two buffers, the first in the far one",
       {end2, one + 3, two + 17, one + 4100, two + 6001, one + 9999, two, end1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t len : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{7}, n}) {
      uint32_t h[8], want[8];
      for (std::size_t k = 0; k < 8; ++k) {
        h[k] = static_cast<uint32_t>(rng());
        want[k] = tqjournal::fnv(h[k], c.p[k] + (n - len), len);
      }
      const uchar* p[8];
      for (std::size_t k = 0; k < 8; ++k) p[k] = c.p[k] + (n - len);
      tqjournal::fnv8(h, p, len);
      for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(h[k], want[k]) << "lane " << k << ", length " << len;
    }
  }
  ::munmap(a, kMap + kGuard);
  ::munmap(b, kMap + kGuard);
}

struct seamcase {
  bool crash;  // every write from the failing one on fails: the program stopped there
  uchar multi;
};

class JournalSeam : public Journal, public ::testing::WithParamInterface<seamcase> {};

// The n-th write of a transaction fails, for every n: the transaction
// reports its failure and the reopened file holds the transaction before
// it, or it succeeds (a growth that makes do with fewer blocks) and the file
// holds it whole. After a crash the journal is still there (nothing of the
// process reaches the disk any more) and the open plays it back.
TEST_P(JournalSeam, EveryFailingWriteOfACommitLeavesAllOrNothing) {
  const seamcase sc = GetParam();
  constexpr int kChanges = 14;
  makefile(sc.multi);
  commit(5, kChanges, sc.multi);
  const std::vector<char> saved = bytes(path);
  const state model = modelat(5, kChanges);
  state after = model;
  std::vector<op> ops;
  step(after, kChanges, &ops);
  int failures = 0, journals = 0;
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(testing::Message() << "failing write " << n);
    setbytes(path, saved);
    fs::remove(jpath);
    int16_t r = 0;
    int32_t writes = 0;
    {
      dfile f(path);
      ASSERT_EQ(f.open(sc.multi), 0);
      qfilefault fault;
      fault.failat = n;
      fault.sticky = sc.crash ? 1 : 0;
      f.tr->start(1);
      qfile::setfault(fault);
      r = f.apply(ops, true);
      const short fin = f.tr->finish(r ? 0 : 1, 0, 0);
      if (!r) r = fin;
      writes = qfile::writecount();
      qfile::clearfault();
      if (sc.crash && writes >= n) {
        EXPECT_NE(r, 0) << "a commit cut short reports it";
        if (exists(jpath)) ++journals;
      }
      // The session that failed, once the file takes writes again, shows
      // what a new open shows: never half the transaction it could not
      // take back.
      EXPECT_EQ(verifyin(f, kChanges), r == 0 ? 6 : 5) << "in the session that failed";
    }
    if (r) ++failures;
    const int32_t txns = verify(kChanges, sc.multi);
    EXPECT_EQ(txns, r == 0 ? 6 : 5);
    if (HasFailure() || writes < n) break;
  }
  RecordProperty("writes_tried", n);
  RecordProperty("failures", failures);
  EXPECT_GT(n, 10) << "a commit of this size makes many writes";
  EXPECT_GT(failures, n / 2);
  if (sc.crash) {
    EXPECT_GT(journals, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, JournalSeam,
                         ::testing::Values(seamcase{true, 0}, seamcase{false, 0}, seamcase{true, 1},
                                           seamcase{false, 1}),
                         [](const ::testing::TestParamInfo<seamcase>& info) {
                           return std::string(info.param.crash ? "crash" : "failonce") +
                                  (info.param.multi ? "_multiuser" : "");
                         });

// ---------------------------------------------------------------------------
// Read-only opens, damaged journals

// A writer that dies half-way through a commit of transaction 3 + 1: the
// file and its journal as it left them.
class JournalLeft : public Journal {
 protected:
  static constexpr int kChanges = 16;
  void SetUp() override {
    Journal::SetUp();
    makefile();
    commit(3, kChanges);
    clean = bytes(path);
    ASSERT_TRUE(diedbeforecommit(path, modelat(3, kChanges), kChanges, 0));
    ASSERT_TRUE(exists(jpath));
    torn = bytes(path);
    journal = bytes(jpath);
    ASSERT_NE(torn, clean);
  }
  std::vector<char> clean, torn, journal;
};

// A read-only open that may write the file plays the journal back: the file
// it reads holds no half transaction, and nothing of the committed data
// changes.
TEST_F(JournalLeft, AReadOnlyOpenThatMayWriteTheFilePlaysBackTheJournal) {
  dfile f(path);
  ASSERT_EQ(f.open(0, 1), 0);
  EXPECT_FALSE(exists(jpath));
  f.close();
  EXPECT_EQ(bytes(path), clean);
  EXPECT_EQ(verify(kChanges), 3);
}

// A read-only open by a user who may not write the file cannot play the
// journal back: reading would show half a transaction, so the open is
// refused with the file system's answer, and file and journal stay as they
// are for an open that can.
TEST_F(JournalLeft, AReadOnlyOpenThatMayNotWriteIsRefused) {
  ::chmod(path.c_str(), 0444);
  ::chmod(jpath.c_str(), 0444);
  ::chmod(folder.c_str(), 0555);
  const pid_t child = spawn([&] {
    // The superuser may write anything: the open is made as nobody.
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 90;
    dfile f(path);
    const short err = f.open(0, 1);
    return err == kErrPermission ? 0 : err == 0 ? 91 : 92;
  });
  const int status = waitfor(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bytes(path), torn);
  EXPECT_EQ(bytes(jpath), journal);
  ::chmod(folder.c_str(), 0755);
  ::chmod(path.c_str(), 0644);
  ::chmod(jpath.c_str(), 0644);
  EXPECT_EQ(verify(kChanges), 3);
}

// A new file made in the place of one that left a journal does not take
// the journal's blocks.
TEST_F(JournalLeft, AFileMadeInTheOldOnesPlaceDoesNotTakeItsJournal) {
  dfile f(path);
  ASSERT_EQ(dmCreateDbase(f.client, f.name(), filevref_struct{}, 0, 1, nullptr), 0);
  EXPECT_FALSE(exists(jpath));
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.slot, nullptr);
}

// A crash while the journal itself was written leaves records that do not
// check: the journal ends before the first of them. Records are only ever
// appended before the blocks they guard are written, so what lies before is
// played back and what lies after is not. The cases cut or damage the
// journal of a writer that died, and put together the file each leaves.
TEST_F(JournalLeft, ARecordThatDoesNotCheckEndsTheJournal) {
  const std::vector<jrecord> recs = journalrecords(journal);
  ASSERT_FALSE(recs.empty());
  const std::size_t first = recs.front().at;
  const std::size_t records = recs.size();
  ASSERT_GE(records, 3u);
  ASSERT_EQ(recs.back().at + recs.back().size, journal.size());
  // The writer handed out blocks it had freed before: the journal holds
  // records of whole blocks and of free blocks' links.
  EXPECT_TRUE(std::any_of(recs.begin(), recs.end(), [](const jrecord& r) { return r.whole; }));
  EXPECT_TRUE(std::any_of(recs.begin(), recs.end(), [](const jrecord& r) { return !r.whole; }));
  struct damage {
    const char* what;
    bool header;       // the header stays whole
    std::size_t keep;  // the block records before the damage
    bool cut;          // the journal is cut at the byte (else the byte is changed)
    std::size_t at;
  };
  const std::size_t end = journal.size();
  const jrecord& third = recs[2];
  const damage cases[] = {
      {"the whole journal", true, records, true, end},
      {"cut in the header", false, 0, true, 10},
      {"cut in the first block record", true, 0, true, first + recs[0].size / 2},
      {"cut after two records", true, 2, true, third.at},
      {"the third record's bytes damaged", true, 2, false, third.at + 8 + (third.whole ? 300 : 1)},
      {"the third record's sum damaged", true, 2, false, third.at + third.size - 1},
      {"the last record cut short", true, records - 1, true, end - 2},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<char> j = journal;
    if (d.cut) {
      j.resize(d.at);
    } else {
      j[d.at] = static_cast<char>(j[d.at] ^ 0x5A);
    }
    setbytes(path, torn);
    setbytes(jpath, j);
    dfile f(path);
    std::vector<char> want = torn;
    for (std::size_t k = 0; d.header && k < d.keep; ++k) {
      const std::vector<char> original = recs[k].original(journal);
      std::memcpy(want.data() + static_cast<std::size_t>(recs[k].block) * 512, original.data(), 512);
    }
    // The segment is cut back to its length before the transaction.
    if (d.header && first > kJournalHead) {
      const uchar* l = reinterpret_cast<const uchar*>(journal.data() + kJournalHead);
      const std::size_t len = static_cast<std::size_t>(xlongat(l + 8));
      if (want.size() > len) want.resize(len);
    }
    if (d.keep == records) {
      EXPECT_TRUE(want == clean);
    }
    // Only what the journal held is played: the file is opened raw, before
    // anything reads it.
    qfile seg;
    ASSERT_EQ(seg.openpath(path, 0), 0);
    tqdbase* db = dbrawopen(f.man.get(), seg, 0, 0, 0);
    ASSERT_NE(db, nullptr);
    f.man->deldbase(db, 0);
    EXPECT_FALSE(exists(jpath));
    EXPECT_TRUE(bytes(path) == want);
  }
}

// A journal written before free blocks had records of their own held their
// originals as whole blocks: the same journal in that form plays back the
// same file.
TEST_F(JournalLeft, AJournalOfWholeBlocksOnlyPlaysBackAsBefore) {
  const std::vector<jrecord> recs = journalrecords(journal);
  ASSERT_FALSE(recs.empty());
  ASSERT_TRUE(std::any_of(recs.begin(), recs.end(), [](const jrecord& r) { return !r.whole; }));
  // Each record again, a whole block's, numbered and summed in its place.
  const uint32_t salt = xlongat(reinterpret_cast<const uchar*>(journal.data() + 12));
  std::vector<char> older(journal.begin(), journal.begin() + static_cast<long>(recs.front().at));
  uint32_t index = static_cast<uint32_t>((recs.front().at - kJournalHead) / kLengthRecord);
  for (const jrecord& r : recs) {
    std::vector<uchar> rec(kBlockRecord);
    std::memcpy(rec.data(), journal.data() + r.at, 8);
    rec[0] = 1;
    const std::vector<char> original = r.original(journal);
    std::memcpy(rec.data() + 8, original.data(), 512);
    uchar x[4];
    ctoxlongC(static_cast<int32_t>(salt), x);
    uint32_t h = tqjournal::fnv(2166136261u, x, 4);
    ctoxlongC(static_cast<int32_t>(index++), x);
    h = tqjournal::fnv(h, x, 4);
    ctoxlongC(static_cast<int32_t>(tqjournal::fnv(h, rec.data(), 8 + 512)), rec.data() + 8 + 512);
    older.insert(older.end(), rec.begin(), rec.end());
  }
  ASSERT_GT(older.size(), journal.size());
  setbytes(jpath, older);
  dfile f(path);
  ASSERT_EQ(f.open(), 0);
  EXPECT_FALSE(exists(jpath));
  f.close();
  EXPECT_EQ(bytes(path), clean);
  EXPECT_EQ(verify(kChanges), 3);
}

// ---------------------------------------------------------------------------
// The counts wrap

// The free count and the write count are unsigned 32-bit numbers that wrap:
// a file whose counts stand at the edges of 2^31 and 2^32 hands out and
// takes back blocks and raises its write count with the stored bytes going
// on from there, and another user still sees the count change.
TEST_F(Journal, TheFreeAndWriteCountsWrapPast2To31And2To32) {
  struct counts {
    uint32_t free, write;
    uint32_t freeafter, writeafter;  // after one block is handed out and written
  };
  // A write-out raises the write count twice: before its blocks and after.
  const counts cases[] = {
      {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFEu, 0x80000001u},
      {0x80000000u, 0xFFFFFFFEu, 0x7FFFFFFFu, 0u},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu, 1u},
      {0u, 0x80000000u, 0xFFFFFFFFu, 0x80000002u},
  };
  int k = 0;
  for (const counts& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.free << " " << c.write);
    path = folder + "/c" + std::to_string(k++) + ".df1";
    jpath = path + "-journal";
    makefile(1);
    auto poke = [&](int32_t at, uint32_t v) {
      std::vector<char> b = bytes(path);
      ctoxlongC(static_cast<int32_t>(v), reinterpret_cast<uchar*>(b.data()) + at);
      setbytes(path, b);
    };
    auto peek = [&](int32_t at) {
      std::vector<char> b = bytes(path);
      return static_cast<uint32_t>(xlongat(reinterpret_cast<uchar*>(b.data()) + at));
    };
    poke(kHdrFreeCount, c.free);
    poke(kHdrWriteCount, c.write);
    dfile f(path);
    ASSERT_EQ(f.open(1), 0);
    EXPECT_EQ(f.db->writecount(), c.write);
    dfile other(path);
    ASSERT_EQ(other.open(1), 0);
    // One block handed out and written.
    f.tr->start(1);
    filptr p;
    uchar* d = nullptr;
    ASSERT_TRUE(f.db->alloc(f.tr.get(), p, d));
    d[kBlkMarker] = d[kBlkMarker + 1] = kMarkRecord;
    f.man->writeblk(d);
    EXPECT_EQ(f.db->freecount(), c.freeafter);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    EXPECT_EQ(peek(kHdrFreeCount), c.freeafter);
    EXPECT_EQ(peek(kHdrWriteCount), c.writeafter);
    EXPECT_EQ(f.db->writecount(), c.writeafter);
    // The other user sees the count change, across the wrap too.
    EXPECT_TRUE(other.db->invalblks());
    EXPECT_EQ(other.db->writecount(), c.writeafter);
    // Taken back, the free count goes back across the edge.
    f.tr->start(1);
    f.db->unalloc(f.tr.get(), p);
    EXPECT_EQ(f.db->freecount(), c.free);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    EXPECT_EQ(peek(kHdrFreeCount), c.free);
    EXPECT_EQ(peek(kHdrWriteCount), c.writeafter + 2);
  }
}

}  // namespace
