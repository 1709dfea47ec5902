// Deletes a statement makes in one transaction, with their chain moves held,
// against the same steps each in a transaction of its own (which moves every
// block as it changes): the files agree byte for byte, check sound, and hold
// the rows expected; a statement taken back or failing on a write leaves the
// file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/tests/records_fixture.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

constexpr int32_t kBlockBytes = 512;
// A long note of a row rewritten longer: stored apart from its record.
constexpr size_t kLongNote = 900;

std::vector<char> readfile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Whether the file after holds the file before byte for byte, and more
// only past its end.
testing::AssertionResult asbefore(const std::vector<char>& before, const std::vector<char>& after) {
  if (after.size() < before.size()) return testing::AssertionFailure() << "the file is shorter";
  for (size_t i = 0; i < before.size(); i++)
    if (before[i] != after[i]) return testing::AssertionFailure() << "block " << i / kBlockBytes << " differs";
  return testing::AssertionSuccess();
}

// The first block where two files differ (-1: none; a longer file differs
// at the first block past the shorter).
long firstdifferentblock(const std::vector<char>& a, const std::vector<char>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++)
    if (a[i] != b[i]) return static_cast<long>(i / kBlockBytes);
  return a.size() == b.size() ? -1 : static_cast<long>(n / kBlockBytes);
}

// One step of a statement: row finds the person n by name, deletes the
// record it found last, puts the person n, or rewrites n with a long note.
struct step {
  enum what { find, drop, put, longer } does;
  int32_t n = 0;
  int row = 0;
};

std::vector<step> deletesof(const std::vector<int32_t>& numbers) {
  std::vector<step> s;
  for (int32_t n : numbers) {
    s.push_back({step::find, n, 0});
    s.push_back({step::drop, n, 0});
  }
  return s;
}

std::vector<int32_t> range(int32_t from, int32_t to, int32_t every = 1) {
  std::vector<int32_t> v;
  for (int32_t n = from; n < to; n += every) v.push_back(n);
  return v;
}

// Whether the files a and b agree byte for byte but for the slot's index
// set version, which each commit that changed an index's header raises:
// va in a, vb in b (stored as four bytes, high first). A statement raises it
// once, its steps one per transaction once each.
testing::AssertionResult samebutindexversion(const std::vector<char>& a, const std::vector<char>& b, int32_t va,
                                             int32_t vb) {
  if (a.size() != b.size()) return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  const auto longat = [](const std::vector<char>& f, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; i++) v = v << 8 | static_cast<uchar>(f[at + i]);
    return static_cast<int32_t>(v);
  };
  size_t first = a.size(), last = 0;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] != b[i]) {
      first = std::min(first, i);
      last = i;
    }
  if (first == a.size()) return va == vb ? testing::AssertionSuccess() : testing::AssertionFailure() << "no version";
  for (size_t w = first >= 3 ? first - 3 : 0; w <= first && w + 4 <= a.size(); w++)
    if (last < w + 4 && longat(a, w) == va && longat(b, w) == vb) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "bytes differ from block " << first / kBlockBytes << " to block "
                                     << last / kBlockBytes << " (byte " << first % kBlockBytes << ")";
}

person longerof(int32_t n) {
  person p = personof(n);
  p.note = std::string(kLongNote + static_cast<size_t>(n % 50), static_cast<char>('A' + n % 26));
  return p;
}

class DeleteReview : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-delreview-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    saved = gman;
    // A fixed clock: files made apart are alike.
    setSystemTimeOverride(&kClock);
  }
  void TearDown() override {
    qfile::setfault(qfilefault{});
    setSystemTimeOverride(nullptr);
    gman = saved;
    fs::remove_all(dir);
  }
  std::string at(const char* name) const { return (dir / name).string(); }

  // Opens the file at path with a pool of poolblocks entries (0: the
  // usual pool).
  static short openwith(dfile& f, const std::string& path, int poolblocks) {
    if (poolblocks) {
      if (const short err = f.manager()) return err;
      if (!f.man->initblk(poolblocks * static_cast<int32_t>(sizeof(blktype)))) return 1;
    }
    return f.open(path, 0);
  }
  // A new file at path holding the people given, put in that order.
  static void fill(const std::string& path, const std::map<int32_t, person>& people) {
    fs::remove(path);
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    f.tr->start(1);
    for (const auto& [n, p] : people) {
      f.put(p);
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0) << n;
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  static std::map<int32_t, person> peopleupto(int32_t count) {
    std::map<int32_t, person> m;
    for (int32_t n = 0; n < count; n++) m[n] = personof(n);
    return m;
  }
  // One step on the file f with the rows given; 0 or what failed.
  static int16_t take(dfile& f, std::vector<crbtype*>& rows, const step& s) {
    crbtype* row = rows[static_cast<size_t>(s.row)];
    switch (s.does) {
      case step::find: {
        row->recset(0);
        fldval v;
        v.setchar(str255(personof(s.n).name.c_str(), kCsetNative), 0);
        row->putfval(kName, v);
        const int16_t r = f.slot->find(4, f.tr.get(), row, f.indexno(kName), 1, nullptr, 0);
        return r == tqindex::kExact ? 0 : (r ? r : -1);
      }
      case step::drop:
        return f.slot->deleet(f.tr.get(), row, 0);
      case step::put:
        f.put(personof(s.n));
        return f.slot->insert(f.tr.get(), f.row.get(), 1, 0);
      case step::longer: {
        const int16_t r = take(f, rows, {step::find, s.n, s.row});
        if (r) return r;
        const person p = longerof(s.n);
        fldval v;
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(p.note.data()), static_cast<int32_t>(p.note.size()), 0);
        row->putfval(kNote, v);
        return f.slot->update(f.tr.get(), row, 1);
      }
    }
    return -1;
  }
  // The steps on the file at path: together, in one transaction with the
  // chain moves held, as a statement's walk holds them, and committed when
  // commit; apart, each in a transaction of its own with nothing held. 0 or
  // what failed.
  static int16_t run(const std::string& path, const std::vector<step>& steps, bool together, int poolblocks,
                     bool commit = true) {
    dfile f;
    if (const short err = openwith(f, path, poolblocks)) return err;
    short err = 0;
    crbtype second(f.tr.get(), f.slot, err, nullptr);
    if (err) return err;
    std::vector<crbtype*> rows{f.row.get(), &second};
    int16_t r = 0;
    if (together) {
      f.tr->start(1);
      const bool held = f.slot->holdchains(f.tr.get(), true);
      EXPECT_TRUE(held);
      for (size_t i = 0; i < steps.size() && !r; i++) r = take(f, rows, steps[i]);
      if (held) f.slot->holdchains(f.tr.get(), false);
      const short fin = f.tr->finish(r || !commit ? 0 : 1, 0, 0);
      return r ? r : fin;
    }
    for (size_t i = 0; i < steps.size() && !r; i++) {
      f.tr->start(1);
      r = take(f, rows, steps[i]);
      const short fin = f.tr->finish(r ? 0 : 1, 0, 0);
      if (!r) r = fin;
    }
    return r;
  }
  // The people the steps leave of those given.
  static std::map<int32_t, person> after(std::map<int32_t, person> people, const std::vector<step>& steps) {
    std::map<int, int32_t> found;
    for (const step& s : steps) {
      switch (s.does) {
        case step::find: found[s.row] = s.n; break;
        case step::drop: people.erase(found[s.row]); break;
        case step::put: people[s.n] = personof(s.n); break;
        case step::longer:
          people[s.n] = longerof(s.n);
          found[s.row] = s.n;
          break;
      }
    }
    return people;
  }
  // The index set version of the slot of that name in the file at path.
  static int32_t indexversion(const std::string& path, const char* slotname) {
    dfile f;
    EXPECT_EQ(f.open(path, 0, 0, false, slotname), 0);
    return f.slot ? f.slot->indexversion() : -1;
  }
  // Whether the files at a and b agree but for the index set versions of
  // their slot of that name.
  static testing::AssertionResult alike(const std::string& a, const std::string& b, const char* slotname = "people") {
    return samebutindexversion(readfile(a), readfile(b), indexversion(a, slotname), indexversion(b, slotname));
  }
  // The full check of the people slot of the file at path: 0 when sound.
  static int16_t check(const std::string& path) {
    dfile f;
    EXPECT_EQ(f.open(path, 0), 0);
    int32_t slots[] = {1, f.slot ? f.slot->number() : 0};
    return f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0);
  }
  // The file at path, opened again, holds the people of want, each once
  // and whole in the order of every index, with their count and the data
  // bytes of a file of those people alone.
  void holds(const std::string& path, const std::map<int32_t, person>& want) {
    const std::string alone = at("alone.df1");
    fill(alone, want);
    int32_t wantbytes = 0;
    {
      dfile g;
      ASSERT_EQ(g.open(alone, 0), 0);
      wantbytes = g.slot->databytes();
    }
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    EXPECT_EQ(f.slot->datadamaged(), 0);
    EXPECT_EQ(f.slot->records(), static_cast<int32_t>(want.size()));
    EXPECT_EQ(f.slot->databytes(), wantbytes);
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) {
      int16_t end = 0;
      std::map<int32_t, person> got;
      for (const auto& [seq, p] : f.walk(ix->number(), true, end, 2 * want.size() + 10)) {
        EXPECT_TRUE(got.emplace(p.code / 3, p).second) << "met twice: " << p.name << " in index " << ix->number();
      }
      EXPECT_EQ(end, tqindex::kNone) << ix->number();
      EXPECT_TRUE(got == want) << "index " << ix->number() << " leads to " << got.size() << " of " << want.size();
    }
  }

  static constexpr systemtime kClock{2026, 11, 3, 8, 15, 0};
  fs::path dir;
  tqdmanager* saved = nullptr;
};

struct statement {
  const char* what;
  int32_t people;  // in the file before
  int poolblocks;  // 0: the usual pool
  std::vector<step> steps;
};

std::vector<statement> statements() {
  std::vector<statement> v;
  v.push_back({"one in every block, more blocks than a settle holds", 2400, 0, deletesof(range(0, 2400, 12))});
  v.push_back({"one in every block, a pool that writes held blocks out", 900, 40, deletesof(range(0, 900, 12))});
  v.push_back({"whole blocks emptied", 900, 0, deletesof(range(200, 500))});
  v.push_back({"whole blocks emptied, a small pool", 900, 40, deletesof(range(200, 500))});
  {
    // Every block loses a record in each round: a block moves through
    // several classes among the moves of the others.
    std::vector<int32_t> rounds;
    for (int32_t r = 0; r < 6; r++)
      for (int32_t n = r; n < 600; n += 12) rounds.push_back(n);
    v.push_back({"a block moved through several classes", 600, 0, deletesof(rounds)});
    v.push_back({"a block moved through several classes, a small pool", 600, 40, deletesof(rounds)});
  }
  {
    std::vector<int32_t> ends = range(0, 20);
    for (int32_t n = 599; n >= 580; n--) ends.push_back(n);
    v.push_back({"the first and the last blocks of the file", 600, 0, deletesof(ends)});
  }
  v.push_back({"a root-only index: its first, last and middle entries", 9, 0, deletesof({0, 8, 4, 1, 7})});
  v.push_back({"a root-only index emptied", 9, 0, deletesof(range(0, 9))});
  {
    std::vector<int32_t> back = range(0, 900);
    std::reverse(back.begin(), back.end());
    v.push_back({"every record, backwards", 900, 0, deletesof(back)});
  }
  {
    // Deletes, then puts that take the room they left, then deletes of
    // both.
    std::vector<step> s = deletesof(range(0, 300, 3));
    for (int32_t n = 900; n < 1000; n++) s.push_back({step::put, n, 0});
    for (const step& d : deletesof(range(900, 1000, 4))) s.push_back(d);
    for (const step& d : deletesof(range(301, 600, 5))) s.push_back(d);
    v.push_back({"deletes, then puts, then deletes of both", 900, 0, s});
  }
  {
    // Deletes and puts in turn.
    std::vector<step> s;
    for (int32_t n = 0; n < 400; n += 2) {
      s.push_back({step::find, n, 0});
      s.push_back({step::drop, n, 0});
      s.push_back({step::put, 1000 + n, 0});
    }
    v.push_back({"a delete and a put in turn", 600, 0, s});
  }
  {
    // Rows put back where a delete has just left its gap in each index,
    // and after the next delete has moved on.
    std::vector<step> s;
    for (int32_t n = 0; n < 600; n += 4) {
      s.push_back({step::find, n, 0});
      s.push_back({step::drop, n, 0});
      s.push_back({step::put, n, 0});
      s.push_back({step::find, n + 1, 0});
      s.push_back({step::drop, n + 1, 0});
      s.push_back({step::find, n + 2, 0});
      s.push_back({step::drop, n + 2, 0});
      s.push_back({step::put, n + 1, 0});
    }
    v.push_back({"rows put back into the gaps of deletes", 600, 0, s});
    v.push_back({"rows put back into the gaps of deletes, a small pool", 600, 40, s});
  }
  {
    // Two rows find neighbours before either deletes: the second deletes
    // from a block the first has changed since it was read.
    std::vector<step> s;
    for (int32_t n = 0; n < 600; n += 3) {
      s.push_back({step::find, n, 0});
      s.push_back({step::find, n + 1, 1});
      s.push_back({step::drop, n, 0});
      s.push_back({step::drop, n + 1, 1});
    }
    v.push_back({"two rows deleting in turn", 600, 0, s});
    v.push_back({"two rows deleting in turn, a small pool", 600, 40, s});
  }
  {
    // A note rewritten longer (stored apart now), and the row deleted
    // later in the same statement, with its neighbour.
    std::vector<step> s;
    for (int32_t n = 0; n < 300; n += 5) s.push_back({step::longer, n, 0});
    for (const step& d : deletesof(range(0, 300, 5))) s.push_back(d);
    for (const step& d : deletesof(range(1, 300, 5))) s.push_back(d);
    v.push_back({"rows rewritten longer, then deleted", 600, 0, s});
  }
  {
    std::vector<int32_t> noted;
    for (int32_t n = 0; n < 900; n++)
      if (n % 7 == 0 || n % 7 == 3) noted.push_back(n);
    v.push_back({"rows with a note stored apart, and others", 900, 40, deletesof(noted)});
  }
  return v;
}

// A statement's steps with their moves held and the same steps one per
// transaction leave the same file, byte for byte, which checks sound and
// holds the people expected; both take more puts alike after.
TEST_F(DeleteReview, AStatementLeavesTheFileOfItsStepsOnePerTransaction) {
  const std::string snap = at("snap.df1");
  const std::string held = at("held.df1");
  const std::string apart = at("apart.df1");
  for (const statement& st : statements()) {
    SCOPED_TRACE(st.what);
    const std::map<int32_t, person> before = peopleupto(st.people);
    fill(snap, before);
    const std::map<int32_t, person> want = after(before, st.steps);
    fs::copy_file(snap, held, fs::copy_options::overwrite_existing);
    fs::copy_file(snap, apart, fs::copy_options::overwrite_existing);
    ASSERT_EQ(run(held, st.steps, true, st.poolblocks), 0);
    ASSERT_EQ(run(apart, st.steps, false, st.poolblocks), 0);
    EXPECT_TRUE(alike(held, apart));
    EXPECT_EQ(check(held), 0);
    EXPECT_EQ(check(apart), 0);
    holds(held, want);
    // Puts after take the room the chains lead to, alike in both.
    std::vector<step> puts;
    for (int32_t n = 5000; n < 5150; n++) puts.push_back({step::put, n, 0});
    ASSERT_EQ(run(held, puts, false, 0), 0);
    ASSERT_EQ(run(apart, puts, false, 0), 0);
    EXPECT_TRUE(alike(held, apart));
    EXPECT_EQ(check(held), 0);
    holds(held, after(want, puts));
  }
}

// A statement taken back, with its moves held (a small pool writing held
// blocks out on the way in some): the file is as before, byte for byte (a
// statement that put rows may leave the file longer, past its end as
// known).
TEST_F(DeleteReview, AStatementTakenBackLeavesTheFileAsItWas) {
  const std::string snap = at("snap.df1");
  const std::string path = at("d.df1");
  for (const statement& st : statements()) {
    SCOPED_TRACE(st.what);
    const std::map<int32_t, person> before = peopleupto(st.people);
    fill(snap, before);
    fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
    ASSERT_EQ(run(path, st.steps, true, st.poolblocks, false), 0);
    EXPECT_TRUE(asbefore(readfile(snap), readfile(path)));
    EXPECT_EQ(check(path), 0);
    holds(path, before);
  }
}

// A statement whose write fails (one write, at places through the
// statement and its commit, a small pool writing blocks out on the way):
// it either answers the failure and leaves the file as it was, or succeeds
// and leaves the file the statement makes when nothing fails. A disk that
// stops at a write leaves a file that, opened again, is one or the other.
// Either way the file checks sound.
TEST_F(DeleteReview, AStatementWhoseWriteFailsLeavesASoundFile) {
  const std::string snap = at("snap.df1");
  const std::string path = at("d.df1");
  const std::string done = at("done.df1");
  for (const statement& each : statements()) {
    // The statements whose pool writes blocks out on the way.
    if (!each.poolblocks) continue;
    const statement* st = &each;
    const std::map<int32_t, person> before = peopleupto(st->people);
    fill(snap, before);
    // The file of the statement that does not fail.
    fs::copy_file(snap, done, fs::copy_options::overwrite_existing);
    ASSERT_EQ(run(done, st->steps, true, st->poolblocks), 0);
    int failures = 0;
    for (const int32_t failat : {1, 2, 5, 17, 60, 150, 400}) {
      SCOPED_TRACE(testing::Message() << st->what << ", failing write " << failat);
      fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
      qfilefault fault;
      fault.failat = failat;
      qfile::setfault(fault);
      const int16_t r = run(path, st->steps, true, st->poolblocks);
      qfile::setfault(qfilefault{});
      EXPECT_EQ(check(path), 0);
      if (r) {
        failures++;
        EXPECT_TRUE(asbefore(readfile(snap), readfile(path)));
        holds(path, before);
      } else {
        EXPECT_EQ(firstdifferentblock(readfile(done), readfile(path)), -1);
      }
    }
    EXPECT_GT(failures, 0) << st->what << ": no write failed";
    // The disk stops at a write and every later one fails, as when the
    // program stops there: opened again (its journal played back), the
    // file is sound and either as it was or as the statement made it.
    for (const int32_t failat : {3, 40, 200}) {
      SCOPED_TRACE(testing::Message() << st->what << ", the disk stopping at write " << failat);
      fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
      qfilefault fault;
      fault.failat = failat;
      fault.sticky = 1;
      qfile::setfault(fault);
      const int16_t r = run(path, st->steps, true, st->poolblocks);
      qfile::setfault(qfilefault{});
      EXPECT_EQ(check(path), 0);
      const std::vector<char> now = readfile(path);
      const bool asitwas = asbefore(readfile(snap), now);
      if (r && asitwas) {
        holds(path, before);
      } else {
        EXPECT_EQ(firstdifferentblock(readfile(done), now), -1) << "answered " << r;
      }
    }
  }
}

// Chains of several fragments (records and stored values, of lengths that
// take one to five fragments, some rewritten longer first in the same
// transaction) freed by a statement's deletes with their moves held,
// against the same deletes one per transaction: the files agree byte for
// byte, nothing is marked damaged, the chains left read back whole, and
// the slot counts the data bytes of a file of those chains alone.
TEST_F(DeleteReview, ChainsOfSeveralFragmentsGoAsOnePerTransaction) {
  struct chains {
    const char* what;
    fragtype kind;
    int32_t length;  // of chain i: length + i % 7
    int count;
    int every;  // every every-th chain goes
    int poolblocks;
    // When not 0: each chain that goes is first rewritten this much longer
    // in the same transaction, and so is the chain after it, which stays.
    int32_t grow = 0;
  };
  const chains cases[] = {
      {"records of one fragment", kFragRecord, 40, 600, 4, 0},
      {"records of two fragments", kFragRecord, 600, 200, 3, 0},
      {"records of three fragments, a small pool", kFragRecord, 1100, 150, 2, 40},
      {"records of five fragments, every one", kFragRecord, 2200, 60, 1, 40},
      {"values of two fragments", kFragValue, 700, 200, 3, 0},
      {"values of four fragments, a small pool", kFragValue, 1700, 120, 2, 40},
      {"records rewritten longer, into three fragments", kFragRecord, 300, 200, 3, 0, 800},
      {"records of one fragment rewritten longer, a small pool", kFragRecord, 40, 400, 2, 40, 30},
      {"values rewritten longer", kFragValue, 500, 200, 3, 40, 900},
  };
  // A transaction started as a row's change starts one: the file's header
  // and the slot record read, the file taken for the change.
  const auto begin = [](dfile& f) {
    return f.tr->start(1) == 0 && f.db->readhead(f.tr.get(), 0, 1) && f.slot->readslot(f.tr.get(), 0, 1);
  };
  const auto content = [](int i, int32_t length) {
    std::vector<uchar> v(static_cast<size_t>(length + i % 7));
    for (size_t k = 0; k < v.size(); k++) v[k] = static_cast<uchar>((i * 31 + static_cast<int>(k) * 7) & 0xFF);
    return v;
  };
  const auto inhandle = [](const std::vector<uchar>& v, handle& h) {
    h.alloc(static_cast<int64_t>(v.size()) + 1);
    std::memcpy(h.data(), v.data(), v.size());
    h.setused(static_cast<int32_t>(v.size()));
  };
  // A file of the chains of the numbers given; at: where each went.
  // Whether chain i is rewritten longer before the deletes.
  const auto grown = [](const chains& c, int i) { return c.grow && (i % c.every == 0 || (i - 1) % c.every == 0); };
  const auto make = [&](const std::string& path, const chains& c, const std::vector<int>& numbers,
                        std::map<int, filptr>& at, bool rewritten) {
    fill(path, {});
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    ASSERT_TRUE(begin(f));
    for (int i : numbers) {
      ownedhandle kept;
      handle& h = kept.h;
      inhandle(content(i, c.length + (rewritten && grown(c, i) ? c.grow : 0)), h);
      filptr p;
      ASSERT_EQ(f.slot->nrdwr(kFpNew, f.tr.get(), nullptr, p, c.kind, 0, c.kind == kFragRecord, &h), 0) << i;
      at[i] = p;
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  };
  const std::string snap = at("snap.df1");
  const std::string alone = at("alone.df1");
  for (const chains& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> all, kept;
    for (int i = 0; i < c.count; i++) {
      all.push_back(i);
      if (i % c.every) kept.push_back(i);
    }
    std::map<int, filptr> where, keptat;
    make(snap, c, all, where, false);
    make(alone, c, kept, keptat, true);
    int32_t keptbytes = 0;
    {
      dfile g;
      ASSERT_EQ(g.open(alone, 0), 0);
      keptbytes = g.slot->databytes();
    }
    std::vector<std::vector<char>> files;
    for (const bool together : {true, false}) {
      const std::string path = at(together ? "held.df1" : "apart.df1");
      fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
      std::map<int, filptr> now = where;
      {
        dfile f;
        ASSERT_EQ(openwith(f, path, c.poolblocks), 0);
        if (together) {
          ASSERT_TRUE(begin(f));
          ASSERT_TRUE(f.slot->holdchains(f.tr.get(), true));
        }
        for (int i = 0; i < c.count; i += c.every) {
          if (!together) {
            ASSERT_TRUE(begin(f));
          }
          for (const int g : {i + 1, i}) {
            if (g >= c.count || !grown(c, g)) continue;
            ownedhandle kept;
            handle& h = kept.h;
            inhandle(content(g, c.length + c.grow), h);
            ASSERT_EQ(f.slot->nrdwr(kFpRewrite, f.tr.get(), nullptr, now[g], c.kind, 0, c.kind == kFragRecord, &h), 0)
                << g;
          }
          filptr p = now[i];
          ASSERT_EQ(f.slot->nrdwr(kFpDelete, f.tr.get(), nullptr, p, c.kind, 0, c.kind == kFragRecord, nullptr), 0)
              << i;
          if (!together) {
            ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
          }
        }
        if (together) {
          f.slot->holdchains(f.tr.get(), false);
          ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
        }
      }
      dfile f;
      ASSERT_EQ(f.open(path, 0), 0);
      EXPECT_EQ(f.slot->datadamaged(), 0);
      EXPECT_EQ(f.slot->databytes(), keptbytes);
      for (int i : kept) {
        ownedhandle kept;
        handle& h = kept.h;
        h.alloc(16);
        filptr p = now[i];
        ASSERT_EQ(f.slot->nrdwr(kFpRead, f.tr.get(), nullptr, p, c.kind, 0, c.kind == kFragRecord, &h), 0) << i;
        EXPECT_TRUE(std::vector<uchar>(h.data(), h.data() + h.used()) ==
                    content(i, c.length + (grown(c, i) ? c.grow : 0)))
            << i;
      }
      f.close();
      files.push_back(readfile(path));
    }
    EXPECT_EQ(firstdifferentblock(files[0], files[1]), -1);
  }
}

// Rows whose values lie apart from their records in every way a row holds
// them (binary values, pictures and long texts, alone or together, some
// short enough to stay in the record, some empty), deleted two of every
// three by a statement with its moves held and one per transaction: the
// files agree but for the index set version, check sound, count the data
// bytes of a file of the rows left alone, and the rows left read back with
// every value.
TEST_F(DeleteReview, RowsWithValuesApartGoWithThemAsOnePerTransaction) {
  enum : short { kKey = 1, kBlob = 2, kPic = 3, kText = 4, kNum = 5 };
  const auto thingsdef = [] {
    short err = 0;
    rdeftype* d = new rdeftype(err);
    const struct {
      const char* name;
      ffttype type;
      int32_t length;
    } fields[] = {{"key", kCharacter, 30},
                  {"blob", kBinary, 0},
                  {"pic", kPicture, 0},
                  {"text", kCharacter, 6000},
                  {"num", kInteger, 0}};
    short n = 0;
    for (const auto& f : fields) {
      finfotype t;
      t.type = f.type;
      t.length = f.length;
      d->setname(++n, str255(f.name, kCsetNative));
      d->setfinfo(n, t);
    }
    d->setind(1, kKey, 0, 0, 0, 0, 0);
    d->buildnameind();
    return d;
  };
  // The lengths of row n's values: by n % 6, each of none, a few bytes
  // kept in the record, or many stored apart.
  struct lengths {
    int32_t blob, pic, text;
  };
  const lengths shapes[] = {{0, 0, 0}, {1500, 0, 0}, {0, 2500, 30}, {40, 0, 1200},
                            {2000, 700, 3000}, {0, 0, 20}};
  const auto shapeof = [&](int n) { return shapes[n % std::size(shapes)]; };
  const auto keyof = [](int n) {
    char k[16];
    std::snprintf(k, sizeof k, "t%05d", n);
    return std::string(k);
  };
  const auto bytesof = [](int n, int32_t len, int salt) {
    std::vector<uchar> v(static_cast<size_t>(len));
    for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<uchar>(n * 13 + salt * 5 + static_cast<int>(i));
    return v;
  };
  const auto textof = [&](int n) {
    const std::vector<uchar> b = bytesof(n, shapeof(n).text, 3);
    std::string t;
    for (uchar c : b) t += static_cast<char>('a' + c % 26);
    return t;
  };
  const auto binaryof = [](crbtype* row, short i) {
    fldval v;
    row->getfval(i, 127, 255, v, 1);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    if (!v.isnull()) v.getbinary(p, n, lock);
    return p && n > 0 ? std::vector<uchar>(p, p + n) : std::vector<uchar>();
  };
  const auto make = [&](const std::string& path, const std::vector<int>& numbers) {
    fs::remove(path);
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.openfile(path, 0), 0);
    rdeftype* def = thingsdef();
    str255 name("things", kCsetNative);
    f.slot = f.db->newslot(f.tr.get(), name, def, 0, 0);
    delete def;
    ASSERT_NE(f.slot, nullptr);
    short err = 0;
    f.row = std::make_unique<crbtype>(f.tr.get(), f.slot, err, nullptr);
    ASSERT_EQ(err, 0);
    f.tr->start(1);
    for (int n : numbers) {
      crbtype* row = f.row.get();
      row->recset(0);
      fldval k;
      k.setchar(str255(keyof(n).c_str(), kCsetNative), 0);
      row->putfval(kKey, k);
      const lengths l = shapeof(n);
      if (l.blob) {
        const std::vector<uchar> b = bytesof(n, l.blob, 1);
        fldval v;
        v.setbinary(kBinary, b.data(), l.blob, 0);
        row->putfval(kBlob, v);
      }
      if (l.pic) {
        const std::vector<uchar> b = bytesof(n, l.pic, 2);
        fldval v;
        v.setbinary(kPicture, b.data(), l.pic, 0);
        row->putfval(kPic, v);
      }
      if (l.text) {
        const std::string t = textof(n);
        fldval v;
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
        row->putfval(kText, v);
      }
      row->setlong(kNum, n);
      ASSERT_EQ(f.slot->insert(f.tr.get(), row, 1, 0), 0) << n;
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  };
  constexpr int kThings = 240;
  std::vector<int> all, kept, goes;
  for (int n = 0; n < kThings; n++) {
    all.push_back(n);
    (n % 3 == 1 ? kept : goes).push_back(n);
  }
  const std::string snap = at("snap.df1");
  const std::string alone = at("alone.df1");
  make(snap, all);
  make(alone, kept);
  int32_t keptbytes = 0;
  {
    dfile g;
    ASSERT_EQ(g.open(alone, 0, 0, false, "things"), 0);
    keptbytes = g.slot->databytes();
  }
  for (const int poolblocks : {0, 40}) {
    SCOPED_TRACE(testing::Message() << "pool " << poolblocks);
    const std::string held = at("held.df1");
    const std::string apart = at("apart.df1");
    for (const bool together : {true, false}) {
      const std::string& path = together ? held : apart;
      fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
      dfile f;
      if (poolblocks) {
        ASSERT_EQ(f.manager(), 0);
        ASSERT_TRUE(f.man->initblk(poolblocks * static_cast<int32_t>(sizeof(blktype))));
      }
      ASSERT_EQ(f.open(path, 0, 0, false, "things"), 0);
      if (together) {
        f.tr->start(1);
        ASSERT_TRUE(f.slot->holdchains(f.tr.get(), true));
      }
      for (int n : goes) {
        if (!together) f.tr->start(1);
        ASSERT_EQ(f.findname(keyof(n)), tqindex::kExact) << n;
        ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 0), 0) << n;
        if (!together) {
          ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
        }
      }
      if (together) {
        f.slot->holdchains(f.tr.get(), false);
        ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
      }
    }
    EXPECT_TRUE(alike(held, apart, "things"));
    for (const std::string& path : {held, apart}) {
      dfile f;
      ASSERT_EQ(f.open(path, 0, 0, false, "things"), 0);
      int32_t slots[] = {1, f.slot->number()};
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 0);
      EXPECT_EQ(f.slot->datadamaged(), 0);
      EXPECT_EQ(f.slot->records(), static_cast<int32_t>(kept.size()));
      EXPECT_EQ(f.slot->databytes(), keptbytes);
      for (int n : kept) {
        ASSERT_EQ(f.findname(keyof(n)), tqindex::kExact) << n;
        EXPECT_EQ(f.row->getlong(kNum), n);
        EXPECT_TRUE(binaryof(f.row.get(), kBlob) == bytesof(n, shapeof(n).blob, 1)) << n;
        EXPECT_TRUE(binaryof(f.row.get(), kPic) == bytesof(n, shapeof(n).pic, 2)) << n;
        EXPECT_EQ(f.text(kText), textof(n)) << n;
      }
      for (int n : goes) EXPECT_NE(f.findname(keyof(n)), tqindex::kExact) << n;
    }
  }
}

// The check's walk of an index, which comes back to a block above the
// leaves at its next entry after each child, still finds an index whose
// block above the leaves leads to the same leaf twice (damage, reported
// as needing repair), and ends; the file of the deletes that dissolve
// leaves into such a block checks sound before the damage is made.
TEST_F(DeleteReview, TheCheckFindsAnUpperBlockLeadingToALeafTwice) {
  const std::string path = at("d.df1");
  fill(path, peopleupto(900));
  std::vector<int32_t> thin;
  for (int32_t n = 0; n < 900; n++)
    if (n % 9) thin.push_back(n);
  ASSERT_EQ(run(path, deletesof(thin), true, 0), 0);
  ASSERT_EQ(check(path), 0);
  int32_t name = 0;
  short entrylen = 0;
  uchar form = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    name = f.indexno(kName);
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next())
      if (ix->number() == name) entrylen = static_cast<short>(ix->keylen() + 4);
    form = f.db->wideptrs();
  }
  ASSERT_GT(entrylen, 4);
  std::vector<char> bytes = readfile(path);
  // The first block of the name index whose first two entries lead to
  // children: the second is made to lead to the first's child.
  bool damaged = false;
  for (size_t b = 1; !damaged && (b + 1) * kBlockBytes <= bytes.size(); b++) {
    auto* d = reinterpret_cast<uchar*>(bytes.data() + b * kBlockBytes);
    if (d[510] != tqindex::kBlockMark || d[511] != tqindex::kBlockMark) continue;
    const int32_t owner = d[0] << 24 | d[1] << 16 | d[2] << 8 | d[3];
    const int count = d[4] << 8 | d[5];
    if (owner != name || count < 2) continue;
    uchar* first = d + tqindex::kEntryStart + entrylen - 4;
    uchar* second = first + entrylen;
    filptr one, two;
    ctofptrC(form, first, one);
    ctofptrC(form, second, two);
    if (one.offset != tqindex::kChildOffset || two.offset != tqindex::kChildOffset) continue;
    std::memcpy(second, first, 4);
    damaged = true;
  }
  ASSERT_TRUE(damaged) << "the name index has a block above its leaves";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  dfile f;
  ASSERT_EQ(f.open(path, 0), 0);
  int32_t slots[] = {1, f.slot->number()};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 0, 1, 0), 1);
  EXPECT_EQ(f.tr->geterr(), 0);
}

}  // namespace
