// NULL in each integer column kind (TINYINT, SMALLINT, INTEGER, BIT): kept
// through every way a value reaches a row (VALUES, a bind marker, INSERT
// ... SELECT copying items or evaluated, UPDATE), read back as NULL, found
// by IS NULL and ordered first by an index, as SQLite keeps and orders it.

#include <string>
#include <vector>

#include "data/dbcheck.h"
#include "sql/tests/conformcases.h"

namespace {

using namespace sqltest;
using sqlconform::runlite;

// A column kind and a value it holds as it is (a byte field's within its
// range, a bit's a 1).
struct intkind {
  const char* type;
  double value;
};

const intkind kKinds[] = {{"TINYINT", 200}, {"SMALLINT", 300}, {"INTEGER", 70000}, {"BIT", 1}};

// A statement run on both sides: the engine's text and binds, and SQLite's
// text where the bind markers differ. "$K" in a text stands for the kind.
struct step {
  std::string sql;
  std::string lite;
  values binds;
};

std::string withkind(std::string s, const char* type) {
  for (size_t at = s.find("$K"); at != std::string::npos; at = s.find("$K", at)) s.replace(at, 2, type);
  return s;
}

class IntNull : public engine {
 protected:
  void both(const step& s, const char* type) {
    const std::string sql = withkind(s.sql, type);
    ok(sql, s.binds);
    const std::string lite = withkind(s.lite.empty() ? s.sql : s.lite, type);
    EXPECT_FALSE(runlite(db, lite, s.binds).failed) << lite;
  }
  // Every query the same on both sides, its rows in order.
  void same(const char* type, const char* when) {
    for (const char* q : {"SELECT id, v, i FROM t ORDER BY id", "SELECT id FROM t WHERE v IS NULL ORDER BY id",
                          "SELECT id FROM t WHERE v IS NOT NULL ORDER BY id",
                          "SELECT id FROM t WHERE v >= 0 ORDER BY id", "SELECT id FROM t WHERE v < 100000 ORDER BY id",
                          "SELECT id, v FROM t ORDER BY v, id", "SELECT COUNT(*), COUNT(v) FROM t"})
      EXPECT_EQ(ok(q).data, runlite(db, q).data) << type << ", " << when << ": " << q;
  }
  void relogon() {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  }
  void TearDown() override {
    if (db) sqlite3_close(db);
    engine::TearDown();
  }
  sqlite3* db = nullptr;
};

TEST_F(IntNull, EveryIntegerKindKeepsNullThroughEveryWayIn) {
  for (const intkind& k : kKinds) {
    SCOPED_TRACE(k.type);
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const val x = num(k.value);
    // The source holds values and NULLs; the target takes them by copying
    // the source's items as they lie (the fields alike), evaluated (a
    // DISTINCT query fetches each column's value), and converted from an
    // INTEGER column; then UPDATEs set NULLs by name and by a marker.
    const std::vector<step> before = {
        {"CREATE TABLE src (id INTEGER, v $K, i INTEGER)", "", {}},
        {"INSERT INTO src VALUES ([][], [][], [][])", "INSERT INTO src VALUES (?, ?, ?)", {num(1), x, x}},
        {"INSERT INTO src VALUES (2, NULL, NULL)", "", {}},
        {"INSERT INTO src VALUES ([][], [][], [][])", "INSERT INTO src VALUES (?, ?, ?)", {num(3), null(), null()}},
        {"INSERT INTO src VALUES ([][], [][], [][])", "INSERT INTO src VALUES (?, ?, ?)", {num(4), x, x}},
        {"INSERT INTO src VALUES ([][], [][], [][])", "INSERT INTO src VALUES (?, ?, ?)", {num(5), x, x}},
        {"CREATE TABLE t (id INTEGER, v $K, i INTEGER)", "", {}},
        {"INSERT INTO t SELECT id, v, i FROM src", "", {}},
        {"INSERT INTO t SELECT DISTINCT id + 10, v, i FROM src", "", {}},
        {"INSERT INTO t (id, v) SELECT id + 20, i FROM src", "", {}},
        {"UPDATE t SET v = NULL WHERE id = 4", "", {}},
        {"UPDATE t SET v = [][] WHERE id = 14", "UPDATE t SET v = ? WHERE id = 14", {null()}},
    };
    for (const step& s : before) both(s, k.type);
    same(k.type, "without an index");
    // With an index on the column: its keys of NULL come first, its ranges
    // leave them out, and the keys follow the rows the statements change.
    const std::vector<step> indexed = {
        {"CREATE INDEX tv ON t (v)", "", {}},
        {"UPDATE t SET v = NULL WHERE id = 21", "", {}},
        {"UPDATE t SET v = [][] WHERE id = 5", "UPDATE t SET v = ? WHERE id = 5", {null()}},
        {"INSERT INTO t VALUES (30, NULL, NULL)", "", {}},
        {"INSERT INTO t VALUES ([][], [][], [][])", "INSERT INTO t VALUES (?, ?, ?)", {num(31), null(), x}},
        {"INSERT INTO t SELECT id + 40, v, i FROM src", "", {}},
    };
    for (const step& s : indexed) both(s, k.type);
    same(k.type, "with an index");
    // As the file holds them; its records, keys and structure sound.
    relogon();
    same(k.type, "after a new logon");
    EXPECT_EQ(dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0), 0);
    for (const char* drop : {"DROP TABLE t", "DROP TABLE src"}) both({drop, "", {}}, k.type);
    sqlite3_close(db);
    db = nullptr;
  }
}

}  // namespace
