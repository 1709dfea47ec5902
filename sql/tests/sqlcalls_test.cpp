// The engine call interface: results and the error status without a
// current group and with one, the logon calls, the catalogue calls and
// their node chains, the result column descriptions, fetching past the
// end, and positioned updates through an open cursor.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "sql/engine/sqlexec.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

uint32_t next(uint32_t node) {
  const uint8_t* b = sqlcatnode(node);
  return b ? static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) : 0;
}
std::string pname(const uint8_t* b) { return std::string(reinterpret_cast<const char*>(b + 1), b[0]); }

// A statement left open, its rows fetched one by one by hand: a cursor.
struct opencursor {
  explicit opencursor(const std::string& text) : sql(text) {}
  opencursor(const opencursor&) = delete;
  opencursor& operator=(const opencursor&) = delete;
  ~opencursor() {
    if (f.sqlda) sqlunregister(f.sqlda);
    disposeparsemem(mem);
  }
  // 0, or the error of the parse or of the statement.
  int16_t open() {
    if (const int16_t e = DoParse(sql.data(), static_cast<int32_t>(sql.size()), &tree, &mem, nullptr)) return e;
    info.tree = tree;
    if (const int16_t e = CallBackSQL(kSqlStatement, &info)) return e;
    f.handle = info.handle;
    f.sqlda = sqlregister(&vars);
    return 0;
  }
  int16_t first() { return CallBackSQL(kSqlFetchFirst, &f); }
  int16_t next() { return CallBackSQL(kSqlFetchNext, &f); }
  void end() { CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle))); }
  std::string sql;
  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  statementInfo info;
  sqlrowvars vars;
  sqlFetchRecord f;
};

TEST(SqlCalls, WithoutAGroupEveryCallAnswers8853) {
  sqlsetgroup(nullptr);
  threadSQLvars::current().errcode = 0;
  for (short call = 0; call <= 18; ++call) {
    uint8_t record[512] = {};
    const short r = CallBackSQL(call, record);
    const bool status = (call >= 1 && call <= 5) || call == 11 || (call >= 13 && call <= 16);
    if (status) {
      EXPECT_EQ(r, -1) << call;
      EXPECT_EQ(threadSQLvars::current().errcode, kSqlNoGroup) << call;
      threadSQLvars::current().errcode = 0;
    } else {
      EXPECT_EQ(r, kSqlNoGroup) << call;
      EXPECT_EQ(threadSQLvars::current().errcode, 0) << call;
    }
  }
}

// A program that ends with a statement still open (its column names
// handed out) ends cleanly: the engine's table of numbered objects is not
// torn down under the statement that unregisters its names.
TEST(SqlCalls, AProgramEndsCleanlyWithAStatementOpen) {
  const pid_t child = ::fork();
  if (child == 0) {
    static sqlbinds names;
    auto open = std::make_unique<sqlexec::openstatement>();
    open->texts.push_back(sqlregister(&names));
    sqlexec::registerstatement(std::move(open));
    std::exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(engine, ErrorStatusIsReadWithItsTextAndAsAPositiveCode) {
  result r = run("SELECT a FROM nosuch");
  EXPECT_EQ(r.code, 8802);
  EXPECT_EQ(r.pos, 14) << "the table's name";
  sqlErrRecord e;
  EXPECT_EQ(CallBackSQL(kSqlGetErr, &e), 0);
  EXPECT_EQ(e.code, 8802);
  EXPECT_STREQ(sqlhandletext(e.text), sqlmessage(8802).c_str());
  EXPECT_NE(std::string(sqlhandletext(e.text)).find("table"), std::string::npos);
  sqlSetErrRecord set{-8838};
  EXPECT_EQ(CallBackSQL(kSqlSetErr, &set), 0);
  CallBackSQL(kSqlGetErr, &e);
  EXPECT_EQ(e.code, 8838);
  set.code = 0;
  CallBackSQL(kSqlSetErr, &set);
  CallBackSQL(kSqlGetErr, &e);
  EXPECT_EQ(e.code, 0);
  EXPECT_STREQ(sqlhandletext(e.text), sqlmessage(kSqlNoError).c_str());
  EXPECT_EQ(CallBackSQL(kSqlUnsupported1, nullptr), -1);
  EXPECT_EQ(lasterror(), kSqlNotSupported);
  // Clearing the status leaves it with no code and no place.
  run("SELECT a FROM nosuch");
  DoClearErrStatus();
  EXPECT_EQ(threadSQLvars::current().errcode, 0);
  EXPECT_EQ(threadSQLvars::current().errpos, -1);
  CallBackSQL(kSqlGetErr, &e);
  EXPECT_EQ(e.code, 0);
}

TEST_F(engine, AnEmptyLogonNameLogsOff) {
  ok("CREATE TABLE t (a INTEGER)");
  EXPECT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>("")), 0);
  sqlTablesRecord t;
  EXPECT_EQ(CallBackSQL(kSqlGetTables, &t), 0);
  EXPECT_EQ(t.first, 0u);
  EXPECT_EQ(run("SELECT a FROM t").code, 8802);
  EXPECT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  EXPECT_EQ(run("SELECT a FROM t").code, 0);
  EXPECT_NE(CallBackSQL(kSqlLogon, const_cast<char*>("/nonexistent/folder/x.df")), 0);
}

TEST_F(engine, CatalogueCallsChainTheirNodes) {
  ok("CREATE TABLE t1 (a INTEGER NOT NULL, b CHAR(12), c FLOAT)");
  ok("CREATE TABLE t2 (x DATE, y INTEGER)");
  ok("CREATE INDEX t1abc ON t1 (a, b, c)");
  ok("CREATE UNIQUE INDEX t1b ON t1 (b)");
  sqlTablesRecord t;
  ASSERT_EQ(CallBackSQL(kSqlGetTables, &t), 0);
  std::vector<std::string> tables;
  for (uint32_t n = t.first; n; n = next(n)) tables.push_back(pname(sqlcatnode(n) + 4));
  EXPECT_EQ(tables, (std::vector<std::string>{"t1", "t2"}));
  sqlDispMemRecord free1{1};
  CallBackSQL(kSqlDispMem, &free1);
  EXPECT_EQ(sqlcatnode(t.first), nullptr);

  sqlColumnsRecord c;
  std::strcpy(c.table, "t2");
  ASSERT_EQ(CallBackSQL(kSqlGetColumns, &c), 0);
  std::strcpy(c.table, "T1");
  ASSERT_EQ(CallBackSQL(kSqlGetColumns, &c), 0);
  struct col {
    std::string name;
    int type, nulls, indexed;
    int32_t length;
    bool operator==(const col&) const = default;
  };
  std::vector<col> cols;
  for (uint32_t n = c.first; n; n = next(n)) {
    const uint8_t* b = sqlcatnode(n);
    int32_t len = 0;
    std::memcpy(&len, b + 262, 4);
    cols.push_back({pname(b + 4), b[260] | b[261] << 8, b[270], b[271], len});
  }
  // Only the second table's columns: the list is freed before it is filled.
  EXPECT_EQ(cols, (std::vector<col>{{"a", kInteger, 0, 1, 0}, {"b", kCharacter, 1, 1, 12}, {"c", kNumber, 1, 0, 0}}));
  std::strcpy(c.table, "nosuch");
  EXPECT_EQ(CallBackSQL(kSqlGetColumns, &c), -1);
  EXPECT_EQ(lasterror(), 8838);
  EXPECT_EQ(c.first, 0u);

  sqlKeysRecord k;
  std::strcpy(k.table, "t1");
  ASSERT_EQ(CallBackSQL(kSqlGetKeys, &k), 0);
  std::vector<std::string> keys;
  for (uint32_t n = k.first; n; n = next(n)) {
    const uint8_t* b = sqlcatnode(n);
    keys.push_back(std::string(reinterpret_cast<const char*>(b + 4)) + "@" + reinterpret_cast<const char*>(b + 132) +
                   "#" + std::to_string(b[260]));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a@t1abc#1", "b@t1abc#2", "c@t1abc#3", "b@t1b#1"}));
  sqlDispMemRecord free4{4};
  CallBackSQL(kSqlDispMem, &free4);
  std::strcpy(k.table, "t2");
  k.which = 0;
  ASSERT_EQ(CallBackSQL(kSqlGetKeys, &k), 0);
  EXPECT_EQ(uint32_t(k.first), 0u) << "no unique index";
}

TEST_F(engine, ResultColumnsAreDescribedByTheirExpressions) {
  ok("CREATE TABLE t (x INTEGER NOT NULL, price FLOAT, name CHAR(9))");
  ok("INSERT INTO t VALUES (1, 2.5, 'n')");
  result r = ok("SELECT x, price * 2, 'a', -x, name FROM t");
  EXPECT_EQ(r.names, (std::vector<std::string>{"x", "price*2", "'a'", "-x", "name"}));
  r = ok("SELECT COUNT(*), SUM(x), AVG(x), MAX(name) FROM t");
  EXPECT_EQ(r.names, (std::vector<std::string>{"COUNT(*)", "SUM(x)", "AVG(x)", "MAX(name)"}));

  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  const std::string sql = "SELECT x, x * 2.5, name, COUNT(*) FROM t GROUP BY x, name";
  ASSERT_EQ(DoParse(sql.data(), static_cast<int32_t>(sql.size()), &tree, &mem, nullptr), 0);
  statementInfo info;
  info.tree = tree;
  ASSERT_EQ(CallBackSQL(kSqlStatement, &info), 0);
  struct want {
    int type, length, nulls;
  } wants[] = {{kInteger, 0, 0}, {kNumber, 0, 0}, {kCharacter, 9, 0}, {kInteger, 8, 0}};
  for (int col = 1; col <= 4; ++col) {
    ResultColCall rc;
    rc.type = col;
    rc.handle = info.handle;
    EXPECT_EQ(CallBackSQL(kSqlColInfo, &rc), 0);
    EXPECT_EQ(rc.type, wants[col - 1].type) << col;
    EXPECT_EQ(rc.length, wants[col - 1].length) << col;
  }
  for (int bad : {0, 5}) {
    ResultColCall rc;
    rc.type = bad;
    rc.handle = info.handle;
    rc.length = 1234;
    CallBackSQL(kSqlColInfo, &rc);
    EXPECT_EQ(rc.type, bad);
    EXPECT_EQ(rc.length, 1234) << "left unchanged";
  }
  // The query of an empty group: fetch gives end of data.
  sqlFetchRecord f;
  f.handle = info.handle;
  EXPECT_EQ(CallBackSQL(kSqlFetchFirst, &f), 0);
  EXPECT_EQ(CallBackSQL(kSqlFetchNext, &f), -1);
  EXPECT_EQ(f.endOfData, 1);
  EXPECT_EQ(lasterror(), kSqlNoRow);
  CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)));
  CallBackSQL(kSqlDispParseMem, mem);
}

TEST_F(engine, AnAggregateOverNoRowsIsOneLineButAnEmptyTableHasNone) {
  ok("CREATE TABLE t (a INTEGER, b CHAR(5))");
  EXPECT_EQ(ok("SELECT COUNT(*), SUM(a), COUNT(b) FROM t").data,
            (std::vector<std::vector<std::string>>{{"0", "NULL", "0"}}));
  EXPECT_TRUE(ok("SELECT a FROM t").data.empty());
  EXPECT_TRUE(ok("SELECT b, COUNT(*) FROM t GROUP BY b").data.empty());
}

TEST_F(engine, AGroupedQuerysLinesAreFetchedInEveryDirection) {
  ok("CREATE TABLE t (g INTEGER)");
  for (int g : {3, 1, 2, 1}) ok("INSERT INTO t VALUES ([][])", {num(g)});
  uint32_t handle = 0;
  ASSERT_EQ(run("SELECT g, COUNT(*) FROM t GROUP BY g", {}, &handle).code, 0);
  sqlexec::openstatement* st = sqlexec::statementof(handle);
  ASSERT_NE(st, nullptr);
  sqlexec::SQLTransaction& q = *st->query;
  auto group = [&] { return q.takecurrent()[0].getlong(); };
  // Each step from where the last left the list: first, last, previous
  // down to line 1 and past it, then next up to the last line and past it.
  struct step {
    short mode;
    int16_t code;
    int32_t group;
  } steps[] = {{sqlexec::kFetchFirst, 0, 1},     {sqlexec::kFetchLast, 0, 3},     {sqlexec::kFetchPrevious, 0, 2},
               {sqlexec::kFetchPrevious, 0, 1},  {sqlexec::kFetchPrevious, 22, 1}, {sqlexec::kFetchNext, 0, 2},
               {sqlexec::kFetchNext, 0, 3},      {sqlexec::kFetchNext, 22, 3},     {7, 0, 1}};
  for (const step& s : steps) {
    EXPECT_EQ(q.FetchFromList(s.mode), s.code) << s.mode;
    EXPECT_EQ(group(), s.group) << s.mode;
  }
  EXPECT_EQ(q.takecurrent()[1].getlong(), 2) << "the group of 1 counts two rows";
  sqlexec::endstatement(handle);
  // A grouped query over no rows has no line to fetch in any direction.
  ok("DELETE FROM t");
  ASSERT_EQ(run("SELECT g, COUNT(*) FROM t GROUP BY g", {}, &handle).code, 0);
  st = sqlexec::statementof(handle);
  ASSERT_NE(st, nullptr);
  for (short mode : {sqlexec::kFetchFirst, sqlexec::kFetchLast, sqlexec::kFetchNext, sqlexec::kFetchPrevious})
    EXPECT_EQ(st->query->FetchFromList(mode), 22) << mode;
  sqlexec::endstatement(handle);
}

TEST_F(engine, ColumnsOfATableTakeUniqueNamesEvenAtTheLongestName) {
  // A repeated name (case aside) takes an "X"; one of 255 characters
  // cannot, and is numbered from 1001 for the statement (the ALTER
  // statement's first number is taken, so it grows as any name does).
  const std::string q(255, 'q');
  ok("CREATE TABLE t (a INTEGER, A INTEGER, " + q + " INTEGER, " + q + " INTEGER, " + q + " INTEGER)");
  ok("ALTER TABLE t ADD " + q + " INTEGER");
  uint32_t handle = 0;
  ASSERT_EQ(run("SELECT * FROM t", {}, &handle).code, 0);
  std::vector<std::string> names;
  for (int col = 1; col <= 6; ++col) {
    ResultColCall rc;
    rc.type = col;
    rc.handle = handle;
    ASSERT_EQ(CallBackSQL(kSqlColInfo, &rc), 0);
    names.emplace_back(sqlhandletext(rc.name));
  }
  CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "AX", q, "XXX1001", "XXX1002", "XXX1001X"}));
}

TEST_F(engine, AnAliasedTableIsNamedByItsAliasAlone) {
  ok("CREATE TABLE t (a INTEGER)");
  ok("CREATE TABLE u (b INTEGER)");
  ok("INSERT INTO t VALUES (1)");
  struct {
    const char* sql;
    int16_t code;
  } cases[] = {
      {"SELECT x.a FROM t x", 0},       {"SELECT x.* FROM t AS x", 0},
      {"SELECT t.a FROM t x", 8801},    {"SELECT t.* FROM t x", 8801},   // the table's own name
      {"SELECT u.b FROM t x", 8803},    {"SELECT u.* FROM t x", 8802},   // a table not in FROM
      {"SELECT t.a FROM t t", 0},       {"SELECT x.a FROM t x WHERE t.a = 1", 8815},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.sql).code, c.code) << c.sql;
}

// A SELECT that fails leaves no open statement behind, whatever step it
// failed at; a plain star over two tables gives the first table's columns,
// then the second's.
TEST_F(engine, AFailedSelectLeavesNoOpenStatement) {
  ok("CREATE TABLE t (a INTEGER, b INTEGER)");
  ok("CREATE TABLE u (c INTEGER)");
  ok("INSERT INTO t VALUES (1, 2)");
  ok("INSERT INTO u VALUES (3)");
  EXPECT_EQ(ok("SELECT * FROM u, t").names, (std::vector<std::string>{"c", "a", "b"}));
  for (const char* sql : {"SELECT a, COUNT(*) FROM t", "SELECT nosuch FROM t", "SELECT a FROM t, nosuch",
                          "SELECT a FROM t ORDER BY nosuch", "SELECT a FROM t WHERE nosuch = 1"}) {
    sqlptr tree = 0;
    sqlmemlist* mem = nullptr;
    int32_t pos = -1;
    ASSERT_EQ(DoParse(sql, static_cast<int32_t>(std::strlen(sql)), &tree, &mem, nullptr, &pos), 0) << sql;
    statementInfo info;
    info.tree = tree;
    EXPECT_NE(CallBackSQL(kSqlStatement, &info), 0) << sql;
    EXPECT_EQ(info.handle, 0u) << sql;
    disposeparsemem(mem);
  }
}

TEST_F(engine, APositionedUpdateReadsTheRowAsItWas) {
  ok("CREATE TABLE t (id INTEGER, a INTEGER, b INTEGER)");
  ok("INSERT INTO t VALUES (1, 10, 20)");
  ok("INSERT INTO t VALUES (2, 30, 40)");
  uint32_t cursor = 0;
  result sel = run("SELECT id, a, b FROM t WHERE id = 2 FOR UPDATE", {}, &cursor);
  ASSERT_EQ(sel.code, 0);
  ASSERT_NE(cursor, 0u);
  result wrong = run("UPDATE t SET a = 1 WHERE CURRENT OF other", {}, nullptr, cursor);
  EXPECT_EQ(wrong.code, 8842);
  EXPECT_EQ(run("UPDATE u SET a = 1 WHERE CURRENT OF chan1", {}, nullptr, cursor).code, 8841);
  EXPECT_EQ(run("UPDATE t SET nosuch = 1 WHERE CURRENT OF chan1", {}, nullptr, cursor).code, 8840);
  // The cursor's first table is named in any case.
  EXPECT_EQ(run("UPDATE T SET b = b WHERE CURRENT OF chan1", {}, nullptr, cursor).rows, 1);
  // The cursor stands on the row of id 2 (the last one fetched).
  result upd = run("UPDATE t SET a = b, b = a WHERE CURRENT OF chan1", {}, nullptr, cursor);
  EXPECT_EQ(upd.code, 0);
  EXPECT_EQ(upd.rows, 1);
  CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(cursor)));
  EXPECT_EQ(ok("SELECT id, a, b FROM t ORDER BY id").data,
            (std::vector<std::vector<std::string>>{{"1", "10", "20"}, {"2", "40", "30"}}));
  EXPECT_EQ(run("UPDATE t SET a = 1 WHERE CURRENT OF chan1").code, 8805) << "no open cursor";
}

TEST_F(engine, AForUpdateCursorLocksTheRecordOfTheRowItStandsOn) {
  ok("CREATE TABLE t (id INTEGER, a INTEGER)");
  for (int i = 1; i <= 3; ++i) ok("INSERT INTO t VALUES ([][], 0)", {num(i)});
  opencursor c("SELECT id FROM t FOR UPDATE");
  ASSERT_EQ(c.open(), 0);
  ASSERT_EQ(c.first(), 0);
  ASSERT_EQ(show(*c.vars.vars[0]), "1");
  // Another session of the same file cannot change the locked record,
  // but can change the others.
  sqlgroup other;
  sqlsetgroup(&other);
  ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  EXPECT_NE(run("UPDATE t SET a = 1 WHERE id = 1").code, 0);
  EXPECT_EQ(run("UPDATE t SET a = 1 WHERE id = 3").code, 0);
  sqlsetgroup(group.get());
  ASSERT_EQ(c.next(), 0);  // the lock moves to the second record
  sqlsetgroup(&other);
  EXPECT_EQ(run("UPDATE t SET a = 1 WHERE id = 1").code, 0);
  EXPECT_NE(run("UPDATE t SET a = 1 WHERE id = 2").code, 0);
  sqlsetgroup(group.get());
  c.end();
  sqlsetgroup(&other);
  EXPECT_EQ(run("UPDATE t SET a = 1 WHERE id = 2").code, 0) << "released with the statement";
  sqlsetgroup(group.get());
  EXPECT_EQ(ok("SELECT SUM(a) FROM t").data[0][0], "3");
}

TEST_F(engine, ADeleteStopsAtARecordAForUpdateCursorLocks) {
  ok("CREATE TABLE t (id INTEGER, a INTEGER)");
  for (int i = 1; i <= 3; ++i) ok("INSERT INTO t VALUES ([][], 0)", {num(i)});
  using ids = std::vector<std::vector<std::string>>;
  const ids all = {{"1"}, {"2"}, {"3"}};
  sqlgroup other;
  // The file of this program alone, then shared: a delete that meets the
  // record the cursor locks fails whole (the records it deleted before it
  // come back), in the cursor's session and, when shared, in another one.
  for (const uchar multiuser : {0, 1}) {
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>("")), 0);
    group->multiuser = multiuser;
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    opencursor c("SELECT id FROM t FOR UPDATE");
    ASSERT_EQ(c.open(), 0);
    ASSERT_EQ(c.first(), 0);
    ASSERT_EQ(c.next(), 0);
    ASSERT_EQ(show(*c.vars.vars[0]), "2");
    std::vector<sqlgroup*> sessions = {group.get()};
    if (multiuser) sessions.push_back(&other);
    for (sqlgroup* session : sessions) {
      sqlsetgroup(session);
      if (session == &other) {
        ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
      }
      for (const char* refused : {"DELETE FROM t", "DELETE FROM t WHERE id = 2", "DELETE FROM t WHERE id >= 2"}) {
        EXPECT_NE(run(refused).code, 0) << refused << " (shared: " << int{multiuser} << ")";
        EXPECT_EQ(ok("SELECT id FROM t ORDER BY id").data, all) << refused;
      }
    }
    // One that does not meet it goes through.
    if (multiuser) {
      EXPECT_EQ(run("DELETE FROM t WHERE id <> 2").code, 0);
      EXPECT_EQ(ok("SELECT id FROM t ORDER BY id").data, (ids{{"2"}}));
    }
    sqlsetgroup(group.get());
    c.end();
  }
  sqlsetgroup(&other);
  const result freed = run("DELETE FROM t");
  EXPECT_EQ(freed.code, 0) << "released with the statement";
  EXPECT_EQ(freed.rows, 1);
  EXPECT_EQ(ok("SELECT COUNT(*) FROM t").data[0][0], "0");
  sqlsetgroup(group.get());
}

TEST_F(engine, TextInValuesIsNeverRead) {
  ok("CREATE TABLE t (id INTEGER, s CHAR(60))");
  const char* const texts[] = {"'); DROP TABLE t; --", "[1+1]", "x'+1+'", "\"q\"", "__AGG_COL__1__"};
  int id = 0;
  for (const char* s : texts) ok("INSERT INTO t VALUES ([][], [][])", {num(++id), text(s)});
  // The texts come back as they went in, also through MIN, MAX and the
  // group values of a grouped query.
  result all = ok("SELECT s, MIN(s), MAX(s) FROM t GROUP BY s ORDER BY s");
  ASSERT_EQ(all.data.size(), 5u);
  for (auto& row : all.data) {
    EXPECT_EQ(row[0], row[1]);
    EXPECT_EQ(row[0], row[2]);
  }
  EXPECT_EQ(ok("SELECT COUNT(*) FROM t WHERE s = [][]", {text("[1+1]")}).data[0][0], "1");
  EXPECT_EQ(ok("SELECT COUNT(*) FROM t WHERE s = '[1+1]'").data[0][0], "1");
  EXPECT_EQ(ok("SELECT COUNT(*) FROM t").data[0][0], "5");
}

}  // namespace
