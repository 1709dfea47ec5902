// A SELECT parsed from the same text is compiled once and run again with
// each run's bind values; its compile is dropped when a table definition
// changes, when the session logs off and when more texts are kept than the
// bound allows.

#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/tqtrans.h"
#include "data/dbase.h"
#include "data/slotdir.h"
#include "data/slotreorg.h"
#include "sql/engine/sqlexec.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;
using sqlexec::compiledreuses;
using sqlexec::currentdbase;
using sqlexec::endtrans;
using sqlexec::newtrans;

class StatementCache : public engine {
 protected:
  void SetUp() override {
    engine::SetUp();
    ok("CREATE TABLE t (id INTEGER, name CHAR(10))");
    for (int i = 1; i <= 5; ++i) ok("INSERT INTO t VALUES ([][], [][])", {num(i), text("n" + std::to_string(i))});
  }
  // Runs sql and says whether it ran from a kept compile.
  result counted(const std::string& sql, values binds, bool& reused) {
    const uint64_t before = compiledreuses();
    result r = ok(sql, std::move(binds));
    reused = compiledreuses() > before;
    return r;
  }
  using rows = std::vector<std::vector<std::string>>;
};

TEST_F(StatementCache, EachRunTakesItsOwnBindValues) {
  const std::string sql = "SELECT name FROM t WHERE id = [][]";
  bool reused = false;
  counted(sql, {num(1)}, reused);
  struct {
    values binds;
    rows want;
    bool reused;  // the values are of the form the statement was compiled with
  } const cases[] = {
      {{num(2)}, {{"n2"}}, true},
      {{num(5)}, {{"n5"}}, true},
      {{num(9)}, {}, true},
      {{null()}, {}, false},         // a NULL where a number was: compiled afresh
      {{num(3)}, {{"n3"}}, false},   // and back
      {{text("4")}, {{"n4"}}, false},
      {{}, {}, false},               // no value given for the marker
  };
  for (const auto& c : cases) {
    const result r = counted(sql, c.binds, reused);
    EXPECT_EQ(r.data, c.want);
    EXPECT_EQ(reused, c.reused) << (c.want.empty() ? "" : c.want[0][0]);
  }
}

// A run from a kept compile gives the rows a fresh compile of the text
// gives (the same text with a space more is compiled afresh), for each
// kind of query a compile keeps state for.
TEST_F(StatementCache, AKeptCompileGivesTheRowsOfAFreshOne) {
  ok("CREATE TABLE g (id INTEGER, grp INTEGER, label CHAR(10))");
  for (int i = 1; i <= 12; ++i)
    ok("INSERT INTO g VALUES ([][], [][], [][])", {num(i), num(i % 4), text(i % 2 ? "odd" : "even")});
  struct {
    const char* sql;
    values first, second;
  } const cases[] = {
      {"SELECT grp, COUNT(*), SUM(id) FROM g WHERE id > [][] GROUP BY grp HAVING COUNT(*) > [][]",
       {num(2), num(1)}, {num(6), num(0)}},
      {"SELECT DISTINCT label FROM g WHERE id < [][]", {num(2)}, {num(9)}},
      {"SELECT id, id * [][] FROM g WHERE grp = [][] ORDER BY id DESC", {num(2), num(1)}, {num(3), num(2)}},
      {"SELECT COUNT(*), MAX(id) FROM g WHERE label LIKE 'o%' AND id <= [][]", {num(3)}, {num(12)}},
      {"SELECT id FROM g WHERE grp IN (1, 3) AND id > [][] ORDER BY id", {num(1)}, {num(8)}},
      {"SELECT g.id, t.name FROM g, t WHERE g.id = t.id AND g.grp <> [][] ORDER BY g.id", {num(1)}, {num(2)}},
  };
  for (const auto& c : cases) {
    ok(c.sql, c.first);
    bool reused = false;
    const result kept = counted(c.sql, c.second, reused);
    EXPECT_TRUE(reused) << c.sql;
    const result fresh = counted(std::string(c.sql) + " ", c.second, reused);
    EXPECT_FALSE(reused) << c.sql;
    EXPECT_EQ(kept.data, fresh.data) << c.sql;
    EXPECT_FALSE(kept.data.empty()) << c.sql;
  }
}

TEST_F(StatementCache, ARangeThroughAnIndexTakesTheNewBounds) {
  ok("CREATE INDEX tid ON t (id)");
  const std::string sql = "SELECT id FROM t WHERE id BETWEEN [][] AND [][]";
  EXPECT_EQ(ok(sql, {num(2), num(3)}).data, (rows{{"2"}, {"3"}}));
  bool reused = false;
  EXPECT_EQ(counted(sql, {num(4), num(9)}, reused).data, (rows{{"4"}, {"5"}}));
  EXPECT_TRUE(reused);
  EXPECT_EQ(counted(sql, {num(3), num(1)}, reused).data, rows{});
  EXPECT_TRUE(reused);
}

// A range through an index run again from its kept compile reads the table
// as it is at that run: changed between the runs, after a statement that
// failed, and while another run of the same text is open.
TEST_F(StatementCache, ARangeRunAgainReadsTheTableAsItNowIs) {
  ok("CREATE INDEX tid ON t (id)");
  const std::string sql = "SELECT name FROM t WHERE id BETWEEN [][] AND [][]";
  ok(sql, {num(4), num(5)});
  struct {
    const char* before;  // run first (null: nothing)
    bool fails;          // and refused
    values binds;
    rows want;
  } const cases[] = {
      {"INSERT INTO t VALUES (6, 'n6')", false, {num(5), num(6)}, {{"n5"}, {"n6"}}},
      {"UPDATE t SET name = 'm5' WHERE id = 5", false, {num(5), num(7)}, {{"m5"}, {"n6"}}},
      {"DELETE FROM t WHERE id = 6", false, {num(5), num(9)}, {{"m5"}}},
      {"INSERT INTO t VALUES (0, 'n0')", false, {num(-1), num(1)}, {{"n0"}, {"n1"}}},
      {"SELECT name FROM missing WHERE id = 1", true, {num(2), num(2)}, {{"n2"}}},
      {"INSERT INTO t VALUES (1, 2, 3)", true, {num(1), num(1)}, {{"n1"}}},
      {nullptr, false, {num(3), num(2)}, {}},
  };
  for (const auto& c : cases) {
    if (c.before) {
      EXPECT_EQ(run(c.before).code != 0, c.fails) << c.before;
    }
    bool reused = false;
    EXPECT_EQ(counted(sql, c.binds, reused).data, c.want) << (c.before ? c.before : "");
    EXPECT_TRUE(reused) << (c.before ? c.before : "");
  }
  // Two runs open at once: the first has the kept compile, the second a
  // fresh one; the next run after both takes the kept compile again.
  uint32_t first = 0, second = 0;
  EXPECT_EQ(run(sql, {num(1), num(2)}, &first).data, (rows{{"n1"}, {"n2"}}));
  EXPECT_EQ(run(sql, {num(2), num(3)}, &second).data, (rows{{"n2"}, {"n3"}}));
  for (uint32_t h : {second, first}) CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(h)));
  bool reused = false;
  EXPECT_EQ(counted(sql, {num(0), num(1)}, reused).data, (rows{{"n0"}, {"n1"}}));
  EXPECT_TRUE(reused);
}

TEST_F(StatementCache, TwoOpenRunsOfOneTextKeepTheirOwnRows) {
  const std::string sql = "SELECT name FROM t WHERE id >= [][] ORDER BY id";
  ok(sql, {num(1)});
  uint32_t first = 0, second = 0;
  const result a = run(sql, {num(4)}, &first);
  const result b = run(sql, {num(2)}, &second);
  EXPECT_EQ(a.data, (rows{{"n4"}, {"n5"}}));
  EXPECT_EQ(b.data, (rows{{"n2"}, {"n3"}, {"n4"}, {"n5"}}));
  for (uint32_t h : {first, second}) CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(h)));
  EXPECT_EQ(ok(sql, {num(5)}).data, rows{{"n5"}});
}

// Each change of definition, then the statement run after it: it sees the
// table as it now is, never the compile of before.
TEST_F(StatementCache, ADefinitionChangeDropsTheCompile) {
  const std::string sql = "SELECT * FROM t WHERE id = [][]";
  struct {
    const char* change;
    const char* fill;  // run after the change
    std::vector<std::string> names;
    rows want;
  } const cases[] = {
      {"ALTER TABLE t ADD extra INTEGER", nullptr, {"id", "name", "extra"}, {{"2", "n2", "NULL"}}},
      {"CREATE INDEX tid ON t (id)", nullptr, {"id", "name", "extra"}, {{"2", "n2", "NULL"}}},
      {"DROP INDEX tid", nullptr, {"id", "name", "extra"}, {{"2", "n2", "NULL"}}},
      {"DROP TABLE t", "CREATE TABLE t (id INTEGER, size FLOAT)", {"id", "size"}, {}},
      {"INSERT INTO t VALUES (2, 1.5)", nullptr, {"id", "size"}, {{"2", "1.5"}}},
  };
  EXPECT_EQ(ok(sql, {num(2)}).data, (rows{{"2", "n2"}}));
  for (const auto& c : cases) {
    ok(c.change);
    if (c.fill) ok(c.fill);
    const result r = ok(sql, {num(2)});
    EXPECT_EQ(r.names, c.names) << c.change;
    EXPECT_EQ(r.data, c.want) << c.change;
  }
  // A table that is gone is an error, not the rows of its old compile.
  ok("DROP TABLE t");
  EXPECT_EQ(run(sql, {num(2)}).code, sqlexec::kErrTable);
}

TEST_F(StatementCache, LoggingOffDropsTheCompiles) {
  const std::string sql = "SELECT name FROM t WHERE id = [][]";
  ok(sql, {num(1)});
  // Another data file with a table of the same name and other rows.
  const std::string other = folder + "/other.df";
  tqclient* client = nullptr;
  ASSERT_EQ(dmConnect(client), 0);
  ASSERT_EQ(dmCreateDbase(client, str255(other.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
  dmDisconnect(client);
  ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
  ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(other.c_str())), 0);
  ok("CREATE TABLE t (id INTEGER, name CHAR(10))");
  ok("INSERT INTO t VALUES (1, 'other')");
  bool reused = true;
  EXPECT_EQ(counted(sql, {num(1)}, reused).data, rows{{"other"}});
  EXPECT_FALSE(reused);
}

TEST_F(StatementCache, TheOldestTextGoesPastTheBound) {
  auto textof = [](size_t i) { return "SELECT name FROM t WHERE id = [][] AND " + std::to_string(i) + " = " + std::to_string(i); };
  for (size_t i = 0; i <= sqlexec::kKeptStatements; ++i) ok(textof(i), {num(1)});
  bool reused = false;
  EXPECT_EQ(counted(textof(sqlexec::kKeptStatements), {num(2)}, reused).data, rows{{"n2"}});
  EXPECT_TRUE(reused);
  EXPECT_EQ(counted(textof(0), {num(3)}, reused).data, rows{{"n3"}});
  EXPECT_FALSE(reused);
}

// A statement still open when a definition changes goes when it ends, its
// tables with it: the next statement on the table sees its new definition.
TEST_F(StatementCache, AStatementOpenOverADefinitionChangeLeavesNoOldTable) {
  uint32_t open = 0;
  const result before = run("SELECT * FROM t WHERE id = [][]", {num(2)}, &open);
  ASSERT_EQ(before.data, (rows{{"2", "n2"}}));
  ok("ALTER TABLE t ADD extra INTEGER");
  CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(open)));
  const result r = ok("SELECT * FROM t WHERE id >= [][]", {num(5)});
  EXPECT_EQ(r.names, (std::vector<std::string>{"id", "name", "extra"}));
  EXPECT_EQ(r.data, (rows{{"5", "n5", "NULL"}}));
}

// A table's definition changed outside SQL (as a library's file class
// change reorganises its slot, while SQL keeps its compile and an idle
// record buffer of the table): the same SELECT text is compiled afresh and
// reads the table as it now is. The slot itself cannot be deleted outside
// SQL meanwhile: SQL's buffers keep it in use.
TEST_F(StatementCache, ATableRedefinedOutsideSqlIsReadAfresh) {
  const std::string sql = "SELECT * FROM t WHERE id = [][]";
  ok(sql, {num(1)});
  bool reused = false;
  ASSERT_EQ(counted(sql, {num(2)}, reused).data, (rows{{"2", "n2"}}));
  ASSERT_TRUE(reused);

  tqdbase* db = currentdbase();
  ASSERT_NE(db, nullptr);
  sqlexec::sqltransptr tr = newtrans();
  ASSERT_NE(tr, nullptr);
  int32_t number = 0;
  ASSERT_TRUE(db->findslot(tr.get(), str255("t", kCsetNative), number));
  int32_t list[] = {1, number};
  EXPECT_EQ(db->deleteslots(tr.get(), list), kErrSlotInUse);

  short err = 0;
  rdeftype def(err);
  ASSERT_EQ(err, 0);
  const struct {
    const char* name;
    ffttype type;
    int32_t length;
  } columns[] = {{"id", kInteger, 0}, {"name", kCharacter, 10}, {"qty", kInteger, 0}};
  short n = 0;
  for (const auto& c : columns) {
    finfotype info;
    info.type = c.type;
    info.length = c.length;
    def.setname(++n, str255(c.name, kCsetNative));
    def.setfinfo(n, info);
  }
  const uint64_t before = db->definitions();
  ASSERT_EQ(dmcReorg(group->chan, number, &def, kReorgDictionary, 0), 0);
  EXPECT_GT(db->definitions(), before);

  const result r = counted(sql, {num(3)}, reused);
  EXPECT_FALSE(reused);
  EXPECT_EQ(r.names, (std::vector<std::string>{"id", "name", "qty"}));
  EXPECT_EQ(r.data, (rows{{"3", "n3", "0"}})) << "a new integer field that is not null by default reads as 0";
}

}  // namespace
