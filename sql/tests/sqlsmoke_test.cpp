// First paths of the engine: a table made, filled, read, changed and
// dropped through the call interface.

#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

TEST_F(engine, SmokeCreateInsertSelect) {
  ok("CREATE TABLE t (a INTEGER, b CHAR(20), c FLOAT)");
  ok("INSERT INTO t VALUES (1, 'one', 1.5)");
  ok("INSERT INTO t VALUES (2, 'two', NULL)");
  result r = ok("SELECT a, b, c FROM t ORDER BY a");
  ASSERT_EQ(r.data.size(), 2u);
  EXPECT_EQ(r.data[0], (std::vector<std::string>{"1", "one", "1.5"}));
  EXPECT_EQ(r.data[1], (std::vector<std::string>{"2", "two", "NULL"}));
  r = ok("SELECT a * 2 + 1, COUNT(*) FROM t WHERE c IS NULL GROUP BY a");
  ASSERT_EQ(r.data.size(), 1u);
}

// The nodes the data-changing statements build for their table beyond the
// parse tree go with the statement: none is left on the parse memory's
// current list, which belongs to whichever parse runs next.
TEST_F(engine, ChangingStatementsLeaveNothingOnTheParseList) {
  ok("CREATE TABLE t (a INTEGER, b CHAR(4))");
  ok("CREATE TABLE u (a INTEGER, b CHAR(4))");
  const char* const statements[] = {
      "INSERT INTO t VALUES (1, 'x')",
      "INSERT INTO u SELECT a, b FROM t",
      "UPDATE t SET a = a + 1 WHERE a = 1",
      "DELETE FROM u WHERE a = 1",
  };
  for (const char* sql : statements) {
    const size_t before = sqlblocksalive();
    EXPECT_EQ(ok(sql).rows, 1) << sql;
    sqlmemlist* left = getparsememlist();
    EXPECT_TRUE(left->blocks.empty()) << sql;
    disposeparsemem(left);
    EXPECT_EQ(sqlblocksalive(), before) << sql;
  }
}

}  // namespace
