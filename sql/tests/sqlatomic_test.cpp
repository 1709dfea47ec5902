// A statement is one transaction of the data file: an UPDATE over 1,000
// records (a DELETE of half of them, an INSERT ... SELECT of as many) whose
// n-th write fails, for every n, leaves the file as it was before the
// statement, both as the engine reads it and as a new logon reads it from
// disk; the first n that does not fail makes the whole change. So does it
// on a file shared and synced at every commit and on one of this program
// alone, read through its mapping, its commits left to the system. On such
// a file, an INSERT ... SELECT and a DELETE over more blocks than the block
// cache holds, which write blocks out part way, fail as whole at writes
// spread over all they make, as do an UPDATE and an INSERT ... SELECT of
// the table they walk. A DELETE through an index's range leaves the
// records it does not take. A commit syncs only when a flush setting says
// so.

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/iface/gmvars.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmanager.h"
#include "data/tqslot.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

constexpr int kRecords = 1000;

// How a test's file is used: shared with every commit synced, as a durable
// file of several users is, or this program's alone with commits left to
// the system, as a program that owns its file runs.
struct usage {
  const char* name;
  uchar multiuser;
  uchar flush;  // the group's and the method stack's flush settings
};
constexpr usage kShared{"Shared", 1, 1};
constexpr usage kAlone{"Alone", 0, 0};

class Atomic : public engine {
 protected:
  void TearDown() override {
    engine::TearDown();
    threadGMvars::current().flushdata = savedflush;
  }
  // Logs on as u says. A file of this program alone is read through its
  // mapping.
  void logonas(const usage& u) {
    multiuser = u.multiuser;
    engine::SetUp();
    group->flush = u.flush;
    threadGMvars::current().flushdata = u.flush;
    tqdbase* db = sqlexec::currentdbase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->ismultiuser(), u.multiuser);
    EXPECT_EQ(db->segfile(1)->readsmapped(), !u.multiuser);
  }
  // The count, sum and least text of the table.
  std::string state() {
    result r = ok("SELECT COUNT(*), SUM(v), MIN(s) FROM big");
    return r.data.empty() ? std::string() : r.data[0][0] + "/" + r.data[0][1] + "/" + r.data[0][2];
  }
  void relogon() {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  }
  // What a statement run with its n-th write failing did: failed, the file
  // then as before (as look reads it, in the engine and after a new
  // logon), or changed rows records; and the writes it made.
  struct attempt {
    bool failed = false;
    int32_t rows = 0;
    int32_t writes = 0;
  };
  attempt failat(const char* statement, int32_t n, const std::function<std::string()>& look,
                 const std::string& before);
  void failevery(const char* statement, int32_t rows, const std::string& after, const char* undo = nullptr);

  const uchar savedflush = threadGMvars::current().flushdata;  // the method stack's, before the test
};

Atomic::attempt Atomic::failat(const char* statement, int32_t n, const std::function<std::string()>& look,
                               const std::string& before) {
  qfilefault fault;
  fault.failat = n;
  qfile::setfault(fault);
  result r = run(statement);
  attempt a{r.code != 0, r.rows, qfile::writecount()};
  qfile::clearfault();
  if (!a.failed) return a;
  EXPECT_EQ(r.rows, 0);
  EXPECT_EQ(look(), before);
  relogon();
  EXPECT_EQ(look(), before) << "as read again from the file";
  return a;
}

// The seed table is filled once, row by row, before the big table copies
// it, on a file used as the test's parameter says.
class AtomicSeed : public Atomic, public ::testing::WithParamInterface<usage> {
 protected:
  void SetUp() override {
    logonas(GetParam());
    ok("CREATE TABLE seed (id INTEGER, name CHAR(20))");
    for (int i = 1; i <= kRecords; ++i) ok("INSERT INTO seed VALUES ([][], [][])", {num(i), text("n" + std::to_string(i))});
    ok("CREATE TABLE big (k INTEGER, v INTEGER, s CHAR(20))");
    ok("CREATE INDEX bigk ON big (k)");
    ok("INSERT INTO big SELECT id, id, name FROM seed");
  }
  // The table more, of big's fields, holding seed's rows with k past big's
  // (made without syncing: it is no part of what a test fails).
  void fillmore() {
    group->flush = 0;
    ok("CREATE TABLE more (k INTEGER, v INTEGER, s CHAR(20))");
    ok("INSERT INTO more SELECT id + 1000, id, name FROM seed");
    group->flush = GetParam().flush;
  }
};

INSTANTIATE_TEST_SUITE_P(, AtomicSeed, ::testing::Values(kShared, kAlone),
                         [](const ::testing::TestParamInfo<usage>& info) { return std::string(info.param.name); });

// Runs a statement with its n-th write failing, for n from 1 until it
// succeeds: each failure leaves the file as before, as the engine and a new
// logon read it; the success changes rows records and leaves after. With
// undo, a statement may also succeed past the failed write: it then makes
// the whole change as well, which undo takes back before the next n.
void Atomic::failevery(const char* statement, int32_t rows, const std::string& after, const char* undo) {
  const std::string before = state();
  ASSERT_EQ(before, "1000/500500/n1");
  const auto look = [&] { return state(); };
  int failed = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    const attempt a = failat(statement, n, look, before);
    if (a.failed) {
      ++failed;
      if (HasFailure() || n > 100000) break;
      continue;
    }
    EXPECT_EQ(a.rows, rows);
    EXPECT_EQ(state(), after);
    relogon();
    EXPECT_EQ(state(), after);
    if (undo && a.writes >= n && !HasFailure()) {
      ok(undo);
      ASSERT_EQ(state(), before);
      continue;
    }
    // The write that would have failed came after the statement's last.
    EXPECT_LT(a.writes, n);
    break;
  }
  EXPECT_GT(failed, 0);
  RecordProperty("failingwrites", failed);
}

TEST_P(AtomicSeed, AnUpdateWhoseNthWriteFailsLeavesTheFileAsBefore) {
  failevery("UPDATE big SET v = v + 1, s = 'changed' WHERE k > 0", kRecords, "1000/501500/changed");
}

// A DELETE deletes each record where its walk through the index finds it:
// a failure part way still takes every one of them back.
TEST_P(AtomicSeed, ADeleteWhoseNthWriteFailsLeavesTheFileAsBefore) {
  failevery("DELETE FROM big WHERE k > 500", kRecords / 2, "500/125250/n1");
}

// An INSERT ... SELECT builds each new record from the items of the row it
// reads and enters its keys as it goes: a failure part way takes back every
// record and entry it made.
TEST_P(AtomicSeed, AnInsertSelectWhoseNthWriteFailsLeavesTheFileAsBefore) {
  failevery("INSERT INTO big SELECT id + 1000, id, name FROM seed", kRecords, "2000/1001000/n1",
            "DELETE FROM big WHERE k > 1000");
}

// The same for records that take their source records' items as they lie.
TEST_P(AtomicSeed, AnInsertSelectCopyingItsSourceItemsWhoseNthWriteFailsLeavesTheFileAsBefore) {
  fillmore();
  const uint64_t before = sqlexec::copiedrecords();
  failevery("INSERT INTO big SELECT * FROM more", kRecords, "2000/1001000/n1", "DELETE FROM big WHERE k > 1000");
  EXPECT_GE(sqlexec::copiedrecords() - before, static_cast<uint64_t>(kRecords));
}

// The same for records put straight from those items, into a table whose
// only index is that of the sequence numbers; the table a failed statement
// left is then changed and read again as any, and its file checks sound.
TEST_P(AtomicSeed, AnInsertSelectPuttingRecordsFromTheirItemsWhoseNthWriteFailsLeavesTheFileAsBefore) {
  fillmore();
  ok("DROP INDEX bigk");
  const uint64_t before = sqlexec::copiedrecords();
  failevery("INSERT INTO big SELECT * FROM more", kRecords, "2000/1001000/n1", "DELETE FROM big WHERE k > 1000");
  EXPECT_GE(sqlexec::copiedrecords() - before, static_cast<uint64_t>(kRecords));
  EXPECT_EQ(ok("UPDATE big SET v = v + 1, s = 'changed' WHERE k > 1000").rows, kRecords);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(state(), "2000/1002000/changed");
    EXPECT_EQ(ok("SELECT COUNT(*), SUM(k) FROM big WHERE s = 'changed'").data,
              (std::vector<std::vector<std::string>>{{"1000", "1500500"}}));
    EXPECT_EQ(dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0), 0);
    relogon();
  }
}

// A DELETE through an index's range of every record in it, or of every
// other one, leaves the rest as the walk through the index and a new logon
// find them.
TEST_P(AtomicSeed, ADeleteThroughAnIndexRangeLeavesEveryOtherRecord) {
  group->flush = 0;
  const struct {
    const char* statement;
    int32_t rows;
    const char* after;
  } cases[] = {
      {"DELETE FROM big WHERE k BETWEEN 1 AND 1000", 1000, "0/NULL"},
      {"DELETE FROM big WHERE k BETWEEN 101 AND 900 AND MOD(k, 2) = 0", 400, "600/300100"},
      {"DELETE FROM big WHERE k > 0 AND MOD(k, 2) = 1", 500, "500/250500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(run(c.statement).rows, c.rows);
    for (int pass = 0; pass < 2; ++pass) {
      result r = ok("SELECT COUNT(*), SUM(v) FROM big WHERE k > 0");
      ASSERT_EQ(r.data.size(), 1u);
      EXPECT_EQ(r.data[0][0] + "/" + r.data[0][1], c.after);
      relogon();
    }
    ok("DELETE FROM big");
    ok("INSERT INTO big SELECT id, id, name FROM seed");
  }
}

// A file of this program alone, as a program that owns its file uses it,
// with tables of more blocks than the block cache holds, each made of ten
// rows doubled: k and v number the rows, g spreads them over 1,000 groups
// as a hash would (a tenth of them below 100, one or two in nearly every
// block of a dozen records), s is one of ten texts.
class AtomicLarge : public Atomic {
 protected:
  static constexpr int kSeedRows = 10;
  // The writes failed next to each end of a statement's range (its first
  // and those of its commit), and the parts of the range between them
  // whose ends fail too.
  static constexpr int32_t kEnds = 3;
  static constexpr int32_t kSpread = 16;

  void SetUp() override { logonas(kAlone); }

  static constexpr int kHash = 7919;
  static constexpr int kGroups = 1000;
  // A row's group, and the expression that gives it from its k.
  static int groupof(int k) { return k * kHash % kGroups; }
  static std::string groupof(const std::string& k) {
    return "MOD((" + k + ") * " + std::to_string(kHash) + ", " + std::to_string(kGroups) + ")";
  }
  // A new table of kSeedRows << doublings rows.
  void fill(const std::string& table, int doublings) {
    ok("CREATE TABLE " + table + " (k INTEGER, v INTEGER, g INTEGER, s CHAR(20))");
    for (int i = 1; i <= kSeedRows; ++i)
      ok("INSERT INTO " + table + " VALUES ([][], [][], [][], [][])",
         {num(i), num(i), num(groupof(i)), text("row of ten texts " + std::to_string(i % kSeedRows))});
    for (int d = 0, rows = kSeedRows; d < doublings; ++d, rows *= 2) {
      const std::string k = "k + " + std::to_string(rows);
      ok("INSERT INTO " + table + " SELECT " + k + ", v + " + std::to_string(rows) + ", " + groupof(k) + ", s FROM " +
         table);
    }
  }
  int64_t fileblocks() const { return static_cast<int64_t>(std::filesystem::file_size(path)) / kBlockSize; }
  // The check of the file's structure, records and indexes: 0 when sound.
  int16_t check() { return dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0); }
  void failspread(const char* statement, int32_t rows, const std::function<std::string()>& look,
                  const std::string& after);
};

// Runs a statement with its n-th write failing for n spread over all the
// writes it makes: the first kEnds, the last kEnds (its commit) and
// kSpread - 1 between them, evenly. (Every n would take minutes: over this
// many blocks a statement makes thousands of writes, and each failure is
// taken back, checked and read again from the file.) The range is counted
// by running the statement once and putting the file back as it was, byte
// for byte, and each run starts as that one did, from the file just logged
// on to and read. Each failure leaves the file as before and sound. A
// statement may also succeed past the failed write (a growth of the file
// that the disk refuses is made smaller): it then makes the whole change,
// and the file is put back. Last, the statement succeeds with only the
// write after its last failing, in as many writes as counted, changing rows
// records and leaving after and a sound file. The runs share one clock, a
// minute other than the filling's: each commit saves the slot directory's
// record with the minute of the change, and a minute other than the one on
// file moves the record's continuation, a few writes more; so every run
// moves it alike (on the real clock, a run in the minute after the counted
// one made more writes than counted).
void AtomicLarge::failspread(const char* statement, int32_t rows, const std::function<std::string()>& look,
                             const std::string& after) {
  static constexpr systemtime kClock{2026, 12, 29, 10, 30, 0};
  struct fixedclock {
    fixedclock() { setSystemTimeOverride(&kClock); }
    ~fixedclock() { setSystemTimeOverride(nullptr); }
  } clock;
  const std::string before = look();
  const std::string saved = path + ".before";
  ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
  std::filesystem::copy_file(path, saved);
  ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  const auto putback = [&] {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    std::filesystem::copy_file(saved, path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    ASSERT_EQ(look(), before);
  };
  // The whole change, as the engine, a new logon and the check see it.
  const auto changed = [&](const attempt& a) {
    EXPECT_EQ(a.rows, rows);
    EXPECT_EQ(look(), after);
    relogon();
    EXPECT_EQ(look(), after);
    EXPECT_EQ(check(), 0);
  };
  ASSERT_EQ(look(), before);
  const attempt counted = failat(statement, INT32_MAX, look, before);
  ASSERT_FALSE(counted.failed);
  ASSERT_EQ(counted.rows, rows);
  const int32_t writes = counted.writes;
  ASSERT_GT(writes, 2 * kEnds);
  putback();
  if (HasFatalFailure()) return;

  std::vector<int32_t> spread;
  for (int32_t n = 1; n <= kEnds; ++n) spread.push_back(n);
  for (int32_t i = 1; i < kSpread; ++i) spread.push_back(static_cast<int32_t>(int64_t{writes} * i / kSpread));
  for (int32_t n = writes - kEnds + 1; n <= writes; ++n) spread.push_back(n);
  std::sort(spread.begin(), spread.end());
  spread.erase(std::unique(spread.begin(), spread.end()), spread.end());
  int failed = 0;
  for (const int32_t n : spread) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes));
    const attempt a = failat(statement, n, look, before);
    if (a.failed) {
      ++failed;
      EXPECT_EQ(check(), 0);
    } else {
      EXPECT_GE(a.writes, n);
      changed(a);
      putback();
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(failed, 0);
  const attempt done = failat(statement, writes + 1, look, before);
  ASSERT_FALSE(done.failed);
  EXPECT_EQ(done.writes, writes);
  changed(done);
  RecordProperty("writes", writes);
  RecordProperty("failingwrites", failed);
}

// An INSERT ... SELECT into an indexed table, of more new blocks than the
// cache holds: the entries its batch holds are entered many times over and
// its blocks written out part way, and a failure anywhere takes back every
// record, entry and block it made, also as the index reads the table.
TEST_F(AtomicLarge, AnInsertSelectOfMoreBlocksThanTheCacheFailsWhole) {
  constexpr int kDoublings = 12;
  constexpr int32_t kRows = kSeedRows << kDoublings;
  static_assert(kRows > static_cast<int32_t>(8 * tqslot::kHeldEntries));
  fill("src", kDoublings);
  ok("CREATE TABLE big (k INTEGER, v INTEGER, g INTEGER, s CHAR(20))");
  ok("CREATE INDEX bigk ON big (k)");
  ok("INSERT INTO big SELECT k, v, g, s FROM src WHERE k <= " + std::to_string(kSeedRows));
  const auto look = [&] {
    const result r = ok("SELECT COUNT(*), SUM(v) FROM big WHERE k > 0");
    return state() + (r.data.empty() ? std::string() : " " + r.data[0][0] + "/" + r.data[0][1]);
  };
  // The rows of big and src together, k of src's moved past big's.
  const auto sum = [&](const std::string& table) { return std::stoll(ok("SELECT SUM(v) FROM " + table).data[0][0]); };
  const std::string count = std::to_string(kSeedRows + kRows);
  const std::string total = std::to_string(sum("big") + sum("src"));
  const std::string least = ok("SELECT MIN(s) FROM src").data[0][0];
  const std::string after = count + "/" + total + "/" + least + " " + count + "/" + total;
  const int64_t blocks = fileblocks();
  failspread(("INSERT INTO big SELECT k + " + std::to_string(kRows) + ", v, g, s FROM src").c_str(), kRows, look,
             after);
  EXPECT_GT(fileblocks() - blocks, kCacheBlocks);
}

// An INSERT ... SELECT of records put straight from their source records'
// items into a table whose only index is that of the sequence numbers,
// emptied first as a table filled again is, into more of its freed blocks
// than the cache holds: a failure anywhere takes back every record it put
// and every block it took, and leaves a sound file.
TEST_F(AtomicLarge, AnInsertSelectPuttingRecordsFromTheirItemsOfMoreBlocksThanTheCacheFailsWhole) {
  constexpr int kDoublings = 12;
  constexpr int32_t kRows = kSeedRows << kDoublings;
  fill("src", kDoublings);
  ok("CREATE TABLE big (k INTEGER, v INTEGER, g INTEGER, s CHAR(20))");
  const int64_t blocks = fileblocks();
  ok("INSERT INTO big SELECT * FROM src");
  EXPECT_GT(fileblocks() - blocks, kCacheBlocks);
  ok("DELETE FROM big");
  ok("INSERT INTO big SELECT * FROM src WHERE k <= " + std::to_string(kSeedRows));
  const auto sum = [&](const std::string& table) { return std::stoll(ok("SELECT SUM(v) FROM " + table).data[0][0]); };
  const std::string after = std::to_string(kSeedRows + kRows) + "/" + std::to_string(sum("big") + sum("src")) + "/" +
                            ok("SELECT MIN(s) FROM src").data[0][0];
  const uint64_t before = sqlexec::copiedrecords();
  failspread("INSERT INTO big SELECT * FROM src", kRows, [&] { return state(); }, after);
  EXPECT_GE(sqlexec::copiedrecords() - before, static_cast<uint64_t>(kRows));
}

// A DELETE of a tenth of a table by a condition on a column of no index,
// from nearly every block of a table larger than the cache, which writes
// its blocks out part way: a failure anywhere takes back every record.
TEST_F(AtomicLarge, ADeleteOfATenthOfMoreBlocksThanTheCacheFailsWhole) {
  constexpr int kDoublings = 13;
  fill("big", kDoublings);
  ASSERT_GT(fileblocks(), 2 * kCacheBlocks);
  const result gone = ok("SELECT COUNT(*) FROM big WHERE g < 100");
  const int32_t rows = std::stoi(gone.data[0][0]);
  EXPECT_GT(rows, (kSeedRows << kDoublings) / 11);
  const result left = ok("SELECT COUNT(*), SUM(v), MIN(s) FROM big WHERE g >= 100");
  failspread("DELETE FROM big WHERE g < 100", rows, [&] { return state(); },
             left.data[0][0] + "/" + left.data[0][1] + "/" + left.data[0][2]);
}

// Statements that walk a table larger than the cache in its stored order
// and change the table they walk: an UPDATE of a tenth of its records in
// place, and an INSERT ... SELECT of them into the same table, whose index
// on k takes their entries past every other. The blocks the walk leaves go
// back to the cache while the statement's own stay dirty in it: a failure
// anywhere takes back every change, and the index reads every record.
TEST_F(AtomicLarge, AStatementChangingTheTableItWalksFailsWhole) {
  constexpr int kDoublings = 13;
  constexpr int32_t kRows = kSeedRows << kDoublings;
  fill("big", kDoublings);
  ok("CREATE INDEX bigk ON big (k)");
  ASSERT_GT(fileblocks(), 2 * kCacheBlocks);
  const result part = ok("SELECT COUNT(*), SUM(v) FROM big WHERE g < 100");
  const int64_t rows = std::stoll(part.data[0][0]);
  const int64_t partsum = std::stoll(part.data[0][1]);
  const result whole = ok("SELECT COUNT(*), SUM(v), MIN(s) FROM big");
  const int64_t count = std::stoll(whole.data[0][0]);
  const int64_t sum = std::stoll(whole.data[0][1]);
  const std::string least = whole.data[0][2];
  // Also a walk of the table with a search of its index for each record
  // it passes, in the same file.
  const auto look = [&] {
    const result r = ok("SELECT COUNT(*), SUM(v) FROM big WHERE k > 0");
    const result j = ok("SELECT COUNT(*), SUM(b.v - a.v) FROM big a, big b WHERE a.k = b.k AND a.g < 100");
    return state() + (r.data.empty() ? std::string() : " " + r.data[0][0] + "/" + r.data[0][1]) +
           (j.data.empty() ? std::string() : " " + j.data[0][0] + "/" + j.data[0][1]);
  };
  const std::string pairs = " " + std::to_string(rows) + "/0";
  const struct {
    std::string statement;
    int64_t added;   // records
    int64_t raised;  // the sum of v
    const char* undo;
  } cases[] = {
      {"UPDATE big SET v = v + 1 WHERE g < 100", 0, rows, "UPDATE big SET v = v - 1 WHERE g < 100"},
      {"INSERT INTO big SELECT k + " + std::to_string(kRows) + ", v, g + 1000, s FROM big WHERE g < 100", rows,
       partsum, "DELETE FROM big WHERE g >= 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::string total = std::to_string(count + c.added) + "/" + std::to_string(sum + c.raised);
    failspread(c.statement.c_str(), static_cast<int32_t>(rows), look, total + "/" + least + " " + total + pairs);
    if (HasFailure()) return;
    ok(c.undo);
    std::filesystem::remove(path + ".before");
  }
}

// A commit syncs when the group or the method stack's flush setting says
// so, and nothing else; either way the statement reaches the file whole.
// A unique index refuses a key another record holds, from every statement
// that writes, and the refused statement leaves the table as it was: an
// INSERT, an UPDATE onto another record's key, and an INSERT ... SELECT
// whose rows repeat a key among themselves. A record keeping its own key
// may be written. A unique index over repeated keys is not made.
TEST_F(Atomic, AUniqueIndexRefusesADuplicateAndLeavesTheTableAsBefore) {
  ok("CREATE TABLE t (n INTEGER, s CHAR(10))");
  ok("INSERT INTO t VALUES (1, 'a')");
  ok("INSERT INTO t VALUES (2, 'b')");
  ok("CREATE UNIQUE INDEX tn ON t (n)");
  auto rows = [&] { return ok("SELECT n, s FROM t ORDER BY n").data; };
  const auto before = rows();
  for (const char* refused : {"INSERT INTO t VALUES (1, 'c')", "UPDATE t SET n = 1 WHERE n = 2",
                              "INSERT INTO t SELECT 7, s FROM t"}) {
    SCOPED_TRACE(refused);
    result r = run(refused);
    EXPECT_EQ(r.code, kErrDuplicateKey);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(rows(), before);
  }
  EXPECT_EQ(ok("UPDATE t SET n = 1, s = 'z' WHERE n = 1").rows, 1);
  EXPECT_EQ(ok("SELECT s FROM t WHERE n = 1").data, (std::vector<std::vector<std::string>>{{"z"}}));

  ok("CREATE TABLE d (n INTEGER)");
  ok("INSERT INTO d VALUES (1)");
  ok("INSERT INTO d VALUES (1)");
  EXPECT_EQ(run("CREATE UNIQUE INDEX dn ON d (n)").code, kErrDuplicateKey);
  ok("INSERT INTO d VALUES (1)");
  EXPECT_EQ(ok("SELECT COUNT(*) FROM d").data[0][0], "3");
}

// A UNIQUE element of CREATE TABLE adds no column and makes a unique index
// of its columns, keys compared with case; one naming no column of the
// table makes no table.
TEST_F(Atomic, AUniqueElementOfANewTableRefusesDuplicates) {
  ok("CREATE TABLE t (a CHAR(10) NOT NULL, b INTEGER, c INTEGER, UNIQUE (a, b), UNIQUE (c))");
  ok("INSERT INTO t VALUES ('x', 1, 1)");
  ok("INSERT INTO t VALUES ('X', 1, 2)");
  EXPECT_EQ(run("INSERT INTO t VALUES ('x', 1, 3)").code, kErrDuplicateKey);
  EXPECT_EQ(run("INSERT INTO t VALUES ('y', 2, 1)").code, kErrDuplicateKey);
  EXPECT_EQ(run("INSERT INTO t (b, c) VALUES (3, 3)").code, 8852);
  EXPECT_EQ(ok("SELECT a, b, c FROM t ORDER BY c").data,
            (std::vector<std::vector<std::string>>{{"x", "1", "1"}, {"X", "1", "2"}}));
  EXPECT_EQ(run("CREATE INDEX t_U1 ON t (b)").code, 8833);

  // A name another table's index has, in any case, gets an X; the next
  // element's name is free and keeps its own.
  ok("CREATE TABLE w (m INTEGER, n INTEGER)");
  ok("CREATE INDEX V_u1 ON w (m)");
  ok("CREATE TABLE v (a INTEGER, b INTEGER, UNIQUE (a), UNIQUE (b))");
  EXPECT_EQ(run("CREATE INDEX v_U1X ON w (n)").code, 8833);
  EXPECT_EQ(run("CREATE INDEX v_U2 ON w (n)").code, 8833);
  ok("CREATE INDEX v_U2X ON w (n)");

  result r = run("CREATE TABLE u (a INTEGER, UNIQUE (nosuch))");
  EXPECT_EQ(r.code, 8829);
  EXPECT_EQ(r.pos, 35);
  EXPECT_EQ(run("SELECT a FROM u").code, 8802);
}

TEST_F(Atomic, ACommitSyncsOnlyWhenAFlushSettingSaysSo) {
  ok("CREATE TABLE t (id INTEGER, name CHAR(20))");
  uchar& stackflush = threadGMvars::current().flushdata;
  const uchar before = stackflush;
  const struct {
    uchar group, stack;
    bool syncs;
  } rows[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
  int32_t id = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.group) + "/" + std::to_string(row.stack));
    group->flush = row.group;
    stackflush = row.stack;
    const int32_t flushes = qfile::flushcount();
    ok("INSERT INTO t VALUES ([][], [][])", {num(++id), text("row")});
    if (row.syncs)
      EXPECT_GT(qfile::flushcount(), flushes);
    else
      EXPECT_EQ(qfile::flushcount(), flushes);
  }
  stackflush = before;
  relogon();
  result r = ok("SELECT COUNT(*), SUM(id) FROM t");
  ASSERT_EQ(r.data.size(), 1u);
  EXPECT_EQ(r.data[0][0] + "/" + r.data[0][1], "3/6");
}

}  // namespace

// A NULL goes into a field by an insert when the field allows NULL, and
// into a sequence field, which numbers itself, whatever its null option;
// into any other field it is 8852.
TEST_F(Atomic, AnInsertStoresNullOnlyWhereTheFieldTakesIt) {
  ok("CREATE TABLE s (id SEQUENCE NOT NULL, a INTEGER NOT NULL, b INTEGER)");
  ok("INSERT INTO s VALUES (NULL, 1, NULL)");
  ok("INSERT INTO s (id, a) VALUES (NULL, 2)");
  EXPECT_EQ(run("INSERT INTO s VALUES (NULL, NULL, 3)").code, 8852);
  EXPECT_EQ(ok("SELECT id, a FROM s ORDER BY a").data, (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "2"}}));
}

// The same rule holds for the rows of INSERT ... SELECT, whichever way the
// rows go in (field by field, or items taken as they lie): a NULL into a
// sequence field is numbered, into a field that forbids NULL it is 8852,
// and the fields left out must all take NULL.
TEST_F(Atomic, InsertedRowsOfASelectStoreNullOnlyWhereTheFieldTakesIt) {
  ok("CREATE TABLE s (id SEQUENCE NOT NULL, a INTEGER NOT NULL, b INTEGER)");
  ok("CREATE TABLE src (x INTEGER, y INTEGER, z INTEGER)");
  ok("INSERT INTO src VALUES (NULL, 7, NULL)");
  ok("INSERT INTO s SELECT x, y, z FROM src");
  ok("INSERT INTO s (id, a) SELECT x, y FROM src");
  EXPECT_EQ(run("INSERT INTO s SELECT y, x, z FROM src").code, 8852);
  EXPECT_EQ(run("INSERT INTO s (id, b) SELECT x, y FROM src").code, 8852);
  EXPECT_EQ(ok("SELECT id, a, b FROM s ORDER BY id").data,
            (std::vector<std::vector<std::string>>{{"1", "7", "NULL"}, {"2", "7", "NULL"}}));
}
