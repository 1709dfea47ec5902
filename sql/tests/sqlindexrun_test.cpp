// A long seeded run of random statements on one data file: after every
// hundred statements each index is walked and probed at every key it holds
// and its rows compared with a plain scan, and the data file check must
// find the file sound.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/dbcheck.h"
#include "core/iface/tqtrans.h"
#include "data/dbase.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

class IndexRun : public engine {
 protected:
  IndexRun() { multiuser = 0; }
  // The file lies in memory where the system has a folder there: each of
  // the run's statements ends by syncing the file, which on a disk would
  // take most of the run's time.
  void SetUp() override {
    const char* was = std::getenv("TMPDIR");
    const std::string saved = was ? was : "";
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    engine::SetUp();
    if (was) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  using rowset = std::vector<std::vector<std::string>>;

  static rowset sortedrows(rowset r) {
    std::sort(r.begin(), r.end());
    return r;
  }

  // The rows of every index walk and probe against the scan's.
  void compare(const std::string& at) {
    SCOPED_TRACE(at);
    const rowset scan = sortedrows(ok("SELECT k, v, s FROM t").data);
    // Walks of both indexes from below their least key.
    const result byv = ok("SELECT k, v, s FROM t WHERE v >= -100000");
    const result bys = ok("SELECT k, v, s FROM t WHERE s >= ''");
    EXPECT_EQ(sortedrows(byv.data), scan);
    EXPECT_EQ(sortedrows(bys.data), scan);
    std::map<std::string, int> perv;
    std::map<std::string, int> pers;
    for (const auto& r : scan) {
      ++perv[r[1]];
      ++pers[r[2]];
    }
    for (const auto& [v, n] : perv) {
      const result r = run("SELECT COUNT(*) FROM t WHERE v = " + v);
      ASSERT_EQ(r.code, 0) << "v = " << v;
      EXPECT_EQ(r.data, rowset{{std::to_string(n)}}) << "v = " << v;
    }
    for (const auto& [s, n] : pers) {
      const result r = run("SELECT COUNT(*) FROM t WHERE s = '" + s + "'");
      ASSERT_EQ(r.code, 0) << "s = " << s;
      EXPECT_EQ(r.data, rowset{{std::to_string(n)}}) << "s = " << s;
    }
  }

  // The slot of table t, read through a transaction of the test's own.
  tqslot* tableslot(tqtrans& tr) {
    str255 name("T", kCsetNative);
    return group->chan->dbase()->getslot(&tr, name, 1, 1);
  }
  // The data file check of the structure and of t's records and indexes,
  // without repair.
  int16_t check() {
    tqtrans tr(group->chan->dbase()->manager(), group->chan->client(), nullptr, nullptr);
    tqslot* slot = tableslot(tr);
    EXPECT_NE(slot, nullptr);
    const int32_t slots[] = {1, slot ? slot->number() : 0};
    return dmcCheckdata(group->chan, slots, 1, 1, 1, 0);
  }
};

// One random statement: inserts of single rows and of copies of a range
// (keys crowded onto few values, so that blocks split and merge under many
// equal keys), updates that move keys, deletes of ranges.
std::string randomstatement(std::mt19937& rng, int& nextk, int rows) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto n = [](int x) { return std::to_string(x); };
  const int kind = pick(0, 99);
  const int v = pick(0, 3) ? pick(0, 12) * 50 : pick(0, 600);
  const std::string s = "'s" + n(pick(0, 40)) + "'";
  if (kind < 40 || rows < 50) return "INSERT INTO t VALUES (" + n(nextk++) + ", " + n(v) + ", " + s + ")";
  if (kind < 50 && rows < 700) {
    // Copies read through the index in key order, or by a scan.
    if (pick(0, 1)) return "INSERT INTO t SELECT k + 1, v + " + n(pick(-3, 3)) + ", s FROM t WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 200));
    const int from = pick(0, nextk);
    return "INSERT INTO t SELECT k + 1, v + " + n(pick(0, 600)) + ", s FROM t WHERE k BETWEEN " + n(from) + " AND " + n(from + pick(0, 300));
  }
  if (kind < 70) return "UPDATE t SET v = " + n(pick(0, 700)) + " WHERE v = " + n(v);
  if (kind < 77) return "UPDATE t SET s = " + s + ", v = v + 1 WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 40));
  if (kind < 95) return "DELETE FROM t WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 60));
  return "DELETE FROM t WHERE s = " + s;
}

TEST_F(IndexRun, EveryIndexAgreesWithTheScanThroughALongRandomRun) {
  ok("CREATE TABLE t (k INTEGER, v INTEGER, s CHAR(20))");
  ok("CREATE INDEX tv ON t (v)");
  ok("CREATE INDEX ts ON t (s)");
  std::mt19937 rng(102);
  int nextk = 1;
  int rows = 0;
  for (int i = 1; i <= 20000; ++i) {
    const std::string sql = randomstatement(rng, nextk, rows);
    const result r = run(sql);
    ASSERT_EQ(r.code, 0) << "statement " << i << ": " << sql;
    if (sql[0] == 'I') rows += r.rows;
    if (sql[0] == 'D') rows -= r.rows;
    if (i % 100) continue;
    compare("after statement " + std::to_string(i) + ": " + sql);
    ASSERT_EQ(check(), 0) << "after statement " << i;
    if (HasFatalFailure() || HasFailure()) return;
  }
}

// Shapes a long random run reaches seldom, each made on purpose: runs of
// one key over several blocks, deletes that empty blocks in the middle and
// at the right edge, and then a copy of about 400 rows that reads the index
// it writes (through the key, so through a search of each copied value).
struct shapecase {
  const char* name;
  std::vector<std::string> statements;
};

TEST_F(IndexRun, EqualKeysOverBlocksDeletesAndABulkCopyKeepTheIndexWhole) {
  const shapecase cases[] = {
      {"one key over many blocks, the middle deleted, copied back",
       {"INSERT INTO t SELECT k + 1000, v, s FROM t WHERE v = 7",
        "DELETE FROM t WHERE k BETWEEN 300 AND 700", "DELETE FROM t WHERE k BETWEEN 1100 AND 1500",
        "INSERT INTO t SELECT k + 3000, v, s FROM t WHERE v = 7 AND k < 1200"}},
      {"equal keys then near keys on both sides of each run",
       {"UPDATE t SET v = 6 WHERE k BETWEEN 200 AND 260", "UPDATE t SET v = 8 WHERE k BETWEEN 261 AND 300",
        "INSERT INTO t SELECT k + 1000, v + 1, s FROM t WHERE v BETWEEN 6 AND 8",
        "DELETE FROM t WHERE v = 7", "INSERT INTO t SELECT k + 5000, 7, s FROM t WHERE v BETWEEN 6 AND 9"}},
      {"the right edge emptied, then keys past every other",
       {"INSERT INTO t SELECT k + 1000, k, s FROM t WHERE v = 7", "DELETE FROM t WHERE v > 500",
        "INSERT INTO t SELECT k + 5000, v + 10000, s FROM t WHERE v >= 100"}},
      {"all but a few deleted, then a copy of the rest many times over",
       {"DELETE FROM t WHERE k > 5", "INSERT INTO t SELECT k + 10, v, s FROM t WHERE v = 7",
        "INSERT INTO t SELECT k + 20, v, s FROM t WHERE v >= 0", "INSERT INTO t SELECT k + 40, v, s FROM t WHERE v = 7",
        "INSERT INTO t SELECT k + 80, v, s FROM t WHERE v = 7", "INSERT INTO t SELECT k + 160, v, s FROM t WHERE v = 7",
        "INSERT INTO t SELECT k + 320, v, s FROM t WHERE v = 7"}},
      {"deletes of every other row, then copies into the holes",
       {"DELETE FROM t WHERE k BETWEEN 1 AND 1000 AND k / 2 * 2 = k",
        "INSERT INTO t SELECT k + 1, v, s FROM t WHERE v = 7 AND k < 800",
        "UPDATE t SET v = 7 WHERE v = 7 AND k > 900"}},
  };
  for (const shapecase& c : cases) {
    SCOPED_TRACE(c.name);
    ok("CREATE TABLE t (k INTEGER, v INTEGER, s CHAR(20))");
    ok("CREATE INDEX tv ON t (v)");
    ok("CREATE INDEX ts ON t (s)");
    for (int i = 1; i <= 1000; ++i) ok("INSERT INTO t VALUES ([][], 7, [][])", {num(i), text("s" + std::to_string(i % 3))});
    for (const std::string& sql : c.statements) {
      const result r = run(sql);
      ASSERT_EQ(r.code, 0) << sql;
      compare(sql);
      ASSERT_EQ(check(), 0) << sql;
    }
    ok("DROP TABLE t");
  }
}

// Work ended by a rollback (asked for, or made by a statement that fails
// while automatic commit is off) takes back every change of its
// statements, and the indexes must then be as the file holds them: a root
// made for an index that was empty is gone, and a leaf that keys past
// every other went onto is as it was. Lookups after it answered 1262
// while a plain scan saw every row.
struct rollbackcase {
  const char* name;
  int before;      // rows committed first, keys 3, 6, 9, ...
  int added;       // rows the work adds, keys past every other
  bool failing;    // a duplicate ends the work (else a rollback)
};

TEST_F(IndexRun, AnIndexIsAsTheFileHoldsItAfterWorkIsRolledBack) {
  const rollbackcase cases[] = {
      {"an empty index, the work ended by a failing statement", 0, 15, true},
      {"an empty index, the work rolled back", 0, 15, false},
      {"an empty index, the work past one block", 0, 300, false},
      {"keys past every other on the last leaf", 400, 60, false},
      {"keys past every other, a failing statement", 400, 300, true},
  };
  for (const rollbackcase& c : cases) {
    SCOPED_TRACE(c.name);
    ok("CREATE TABLE t (k INTEGER, v INTEGER, s CHAR(20))");
    ok("CREATE UNIQUE INDEX tk ON t (k)");
    ok("CREATE INDEX tv ON t (v)");
    for (int i = 1; i <= c.before; ++i) ok("INSERT INTO t VALUES ([][], [][], 'p')", {num(i), num(i * 3)});
    ASSERT_EQ(sqlsetautocommit(0), 0);
    for (int i = 1; i <= c.added; ++i)
      ok("INSERT INTO t VALUES ([][], [][], 'w')", {num(100000 + i), num(100000 + i)});
    if (c.failing)
      EXPECT_EQ(run("INSERT INTO t VALUES (100001, 5, 'again')").code, 1279);
    else
      EXPECT_EQ(sqlendwork(false), 0);
    // The work after it: keys past every other again, then lookups.
    for (int i = 1; i <= 20; ++i) ok("INSERT INTO t VALUES ([][], [][], 'n')", {num(200000 + i), num(200000 + i)});
    EXPECT_EQ(sqlendwork(true), 0);
    ASSERT_EQ(sqlsetautocommit(1), 0);
    const std::string total = std::to_string(c.before + 20);
    EXPECT_EQ(run("SELECT COUNT(*) FROM t WHERE v >= 0").data, (rowset{{total}}));
    EXPECT_EQ(run("SELECT COUNT(*) FROM t WHERE k >= 0").data, (rowset{{total}}));
    EXPECT_EQ(run("SELECT COUNT(*) FROM t WHERE v = 200007").data, (rowset{{"1"}}));
    EXPECT_EQ(run("SELECT COUNT(*) FROM t WHERE v = 100001").data, (rowset{{"0"}}));
    compare("after the work");
    EXPECT_EQ(check(), 0);
    ok("DROP TABLE t");
  }
}

// The long run again with automatic commit off: the statements share work
// that is committed or rolled back at random, and a statement that fails
// (a key the unique index holds already) throws the open work away.
TEST_F(IndexRun, IndexesAgreeWithTheScanThroughRandomWorkCommittedAndRolledBack) {
  ok("CREATE TABLE t (k INTEGER, v INTEGER, s CHAR(20))");
  ok("CREATE UNIQUE INDEX tk ON t (k)");
  ok("CREATE INDEX tv ON t (v)");
  std::mt19937 rng(103);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto n = [](int x) { return std::to_string(x); };
  ASSERT_EQ(sqlsetautocommit(0), 0);
  int nextk = 1;
  int failed = 0;
  int rolledback = 0;
  for (int i = 1; i <= 4000; ++i) {
    if (pick(0, 39) == 0) {
      const bool commit = pick(0, 1) != 0;
      EXPECT_EQ(sqlendwork(commit), 0);
      if (!commit) ++rolledback;
    }
    const int v = pick(0, 3) ? pick(0, 60) * 50 : pick(0, 3000);
    const int kind = pick(0, 99);
    std::string sql;
    if (kind < 35) {
      sql = "INSERT INTO t VALUES (" + n(pick(0, 4) ? nextk++ : pick(0, nextk)) + ", " + n(v) + ", 's" +
            n(pick(0, 9)) + "')";
    } else if (kind < 50) {
      sql = "INSERT INTO t SELECT k + " + n(pick(0, 1) ? 100000 + pick(0, 100000) : pick(1, 300)) + ", v + " +
            n(pick(-3, 3)) + ", s FROM t WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 1500));
    } else if (kind < 65) {
      sql = "UPDATE t SET v = " + n(pick(0, 3000)) + " WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 100));
    } else if (kind < 72) {
      sql = "UPDATE t SET k = k + " + n(pick(-50, 50)) + " WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 400));
    } else {
      sql = "DELETE FROM t WHERE v BETWEEN " + n(v) + " AND " + n(v + pick(0, 300));
    }
    const result r = run(sql);
    ASSERT_TRUE(r.code == 0 || r.code == 1279) << "statement " << i << ": " << sql << " answered " << r.code;
    if (r.code) ++failed;
    if (i % 100) continue;
    // The work is ended first: the check takes the file's data lock.
    EXPECT_EQ(sqlendwork(true), 0);
    compare("after statement " + std::to_string(i) + ": " + sql);
    ASSERT_EQ(check(), 0) << "after statement " << i;
    if (HasFailure()) return;
  }
  // The run met what it is for.
  EXPECT_GT(failed, 100);
  EXPECT_GT(rolledback, 20);
  ASSERT_EQ(sqlsetautocommit(1), 0);
}

// A child key raised above its subtree's last key, short of the next
// subtree's first: every record is found at its own key and a walk meets
// every key in order, but a search for a value between them stops past a
// leaf that is not the last (1262). The check finds the index damaged.
TEST_F(IndexRun, TheCheckFindsAChildKeyAboveItsSubtree) {
  ok("CREATE TABLE t (k INTEGER, v INTEGER, s CHAR(20))");
  ok("CREATE INDEX tv ON t (v)");
  for (int i = 1; i <= 200; ++i) ok("INSERT INTO t VALUES ([][], [][], 'x')", {num(i), num(i * 10)});
  ASSERT_EQ(check(), 0);
  tqdbase* db = group->chan->dbase();
  tqtrans tr(db->manager(), group->chan->client(), nullptr, nullptr);
  tqslot* slot = tableslot(tr);
  ASSERT_NE(slot, nullptr);
  tqindex* idx = slot->indexes();
  while (idx && idx->firstfield() <= 0) idx = idx->next();
  ASSERT_NE(idx, nullptr);
  uchar* root = nullptr;
  short n = 0;
  ASSERT_TRUE(idx->read(&tr, idx->root(), root, &n));
  ASSERT_GE(n, 2) << "the index has more than one leaf";
  const short kl = idx->keylen();
  uchar* first = root + tqindex::kEntryStart;
  // The second leaf's first key, its sequence number cleared: above every
  // key of the first leaf, below every key of the second.
  filptr second;
  ctofptrC(db->wideptrs(), first + idx->entlen() + kl, second);
  ASSERT_EQ(second.offset, tqindex::kChildOffset);
  uchar* leaf = nullptr;
  ASSERT_TRUE(idx->read(&tr, filptr{second.segment, 0, second.block}, leaf, nullptr));
  const int32_t next = xlongat(leaf + tqindex::kEntryStart + 1);
  ASSERT_EQ(ok("SELECT COUNT(*) FROM t WHERE v = " + std::to_string(next)).data, (rowset{{"1"}})) << next;
  std::memcpy(first, leaf + tqindex::kEntryStart, static_cast<size_t>(kl));
  std::memset(first + kl - 4, 0, 4);
  db->manager()->writeblk(root);
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(ok("SELECT COUNT(*) FROM t").data, (rowset{{"200"}}));
  EXPECT_EQ(run("SELECT k FROM t WHERE v = " + std::to_string(next - 5)).code, 1262);
}

}  // namespace
