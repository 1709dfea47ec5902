// The JDBC module against real servers through their own JDBC drivers:
// logon and logoff, statements with bind variables, rows fetched across
// blocks, transactions, errors and a lost connection.

#include "dams/jdbc/tests/jdbcfixture.h"

namespace {

using jdbctest::jdbcfx;

// Logon reads what the server and driver are; a table made, rows inserted
// with bind variables (a text that looks like SQL stays a text), and read
// back into a list; logoff empties the server's name.
TEST_P(jdbcfx, ASessionRunsStatementsWithBindVariables) {
  JDBC_NEED_SERVER();
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_t") + sql("CREATE TABLE zj_t (a INTEGER, b VARCHAR(40), c DECIMAL(10,2))") +
      "set x to 7\nset y to \"'; DROP TABLE zj_t; --\"\nset z to 12\n" +
      "set code to code+st.$prepare('INSERT INTO zj_t (a,b,c) VALUES (@[x],@[y],@[z])')+st.$execute()\n"
      "set x to 8\nset y to 'plain'\nset z to -4\nset code to code+st.$execute()\n" +
      sql("INSERT INTO zj_t (a,b,c) VALUES (9,'literal',12.25)") +
      sql("SELECT a,b,c FROM zj_t ORDER BY a") +
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b,'/',l.1.c,'/',l.2.b,'/',l.2.c,'/',l.3.c)\n"
      "set msg to concat(len(db.$dbmsname)>0,'/',db.$state,'/',db.$logoff(),'/',db.$state,'/',db.$dbmsname,'|')");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 111) << v.s;
  EXPECT_EQ(v.s, "3/7/'; DROP TABLE zj_t; --/12.00/plain/-4.00/12.25");
  EXPECT_EQ(v.msg, "1/kSessionLoggedOn/1/kSessionLoggedOff/|");
}

INSTANTIATE_TEST_SUITE_P(Servers, jdbcfx, ::testing::Values(&jdbctest::kMariaDB, &jdbctest::kPostgreSQL),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
