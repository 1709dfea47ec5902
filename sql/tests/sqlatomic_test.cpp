// A statement is one transaction of the data file: an UPDATE over 1,000
// records (a DELETE of half of them, an INSERT ... SELECT of as many) whose
// n-th write fails, for every n, leaves the file as it was before the
// statement, both as the engine reads it and as a new logon reads it from
// disk; the first n that does not fail makes the whole change. A DELETE
// through an index's range leaves the records it does not take. A commit
// syncs only when a flush setting says so.

#include "core/iface/gmvars.h"
#include "data/tqslot.h"
#include "platform/qfile.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

constexpr int kRecords = 1000;

class Atomic : public engine {
 protected:
  // The count, sum and least text of the table.
  std::string state() {
    result r = ok("SELECT COUNT(*), SUM(v), MIN(s) FROM big");
    return r.data.empty() ? std::string() : r.data[0][0] + "/" + r.data[0][1] + "/" + r.data[0][2];
  }
  void relogon() {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  }
  void failevery(const char* statement, int32_t rows, const std::string& after, const char* undo = nullptr);
};

// The seed table is filled once, row by row, before the big table copies it.
class AtomicSeed : public Atomic {
 protected:
  void SetUp() override {
    engine::SetUp();
    ok("CREATE TABLE seed (id INTEGER, name CHAR(20))");
    for (int i = 1; i <= kRecords; ++i) ok("INSERT INTO seed VALUES ([][], [][])", {num(i), text("n" + std::to_string(i))});
    ok("CREATE TABLE big (k INTEGER, v INTEGER, s CHAR(20))");
    ok("CREATE INDEX bigk ON big (k)");
    ok("INSERT INTO big SELECT id, id, name FROM seed");
    // The statement under test syncs at commit, as a durable file does.
    group->flush = 1;
  }
};

// Runs a statement with its n-th write failing, for n from 1 until it
// succeeds: each failure leaves the file as before, as the engine and a new
// logon read it; the success changes rows records and leaves after. With
// undo, a statement may also succeed past the failed write: it then makes
// the whole change as well, which undo takes back before the next n.
void Atomic::failevery(const char* statement, int32_t rows, const std::string& after, const char* undo) {
  const std::string before = state();
  ASSERT_EQ(before, "1000/500500/n1");
  int failed = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    qfilefault fault;
    fault.failat = n;
    qfile::setfault(fault);
    result r = run(statement);
    const int32_t writes = qfile::writecount();
    qfile::clearfault();
    if (r.code == 0) {
      EXPECT_EQ(r.rows, rows);
      EXPECT_EQ(state(), after);
      relogon();
      EXPECT_EQ(state(), after);
      if (undo && writes >= n && !HasFailure()) {
        ok(undo);
        ASSERT_EQ(state(), before);
        continue;
      }
      // The write that would have failed came after the statement's last.
      EXPECT_LT(writes, n);
      break;
    }
    ++failed;
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(state(), before);
    relogon();
    EXPECT_EQ(state(), before) << "as read again from the file";
    if (HasFailure() || n > 100000) break;
  }
  EXPECT_GT(failed, 0);
  RecordProperty("failingwrites", failed);
}

TEST_F(AtomicSeed, AnUpdateWhoseNthWriteFailsLeavesTheFileAsBefore) {
  failevery("UPDATE big SET v = v + 1, s = 'changed' WHERE k > 0", kRecords, "1000/501500/changed");
}

// A DELETE deletes each record where its walk through the index finds it:
// a failure part way still takes every one of them back.
TEST_F(AtomicSeed, ADeleteWhoseNthWriteFailsLeavesTheFileAsBefore) {
  failevery("DELETE FROM big WHERE k > 500", kRecords / 2, "500/125250/n1");
}

// An INSERT ... SELECT builds each new record from the items of the row it
// reads and enters its keys as it goes: a failure part way takes back every
// record and entry it made.
TEST_F(AtomicSeed, AnInsertSelectWhoseNthWriteFailsLeavesTheFileAsBefore) {
  failevery("INSERT INTO big SELECT id + 1000, id, name FROM seed", kRecords, "2000/1001000/n1",
            "DELETE FROM big WHERE k > 1000");
}

// The same for records that take their source records' items as they lie.
TEST_F(AtomicSeed, AnInsertSelectCopyingItsSourceItemsWhoseNthWriteFailsLeavesTheFileAsBefore) {
  group->flush = 0;
  ok("CREATE TABLE more (k INTEGER, v INTEGER, s CHAR(20))");
  ok("INSERT INTO more SELECT id + 1000, id, name FROM seed");
  group->flush = 1;
  const uint64_t before = sqlexec::copiedrecords();
  failevery("INSERT INTO big SELECT * FROM more", kRecords, "2000/1001000/n1", "DELETE FROM big WHERE k > 1000");
  EXPECT_GE(sqlexec::copiedrecords() - before, static_cast<uint64_t>(kRecords));
}

// A DELETE through an index's range of every record in it, or of every
// other one, leaves the rest as the walk through the index and a new logon
// find them.
TEST_F(AtomicSeed, ADeleteThroughAnIndexRangeLeavesEveryOtherRecord) {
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
