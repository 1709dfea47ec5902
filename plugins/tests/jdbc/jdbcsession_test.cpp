// The JDBC module against real servers through their own JDBC drivers:
// logon and logoff, statements with bind variables, rows fetched across
// blocks, transactions, errors and a lost connection.

#include "plugins/tests/jdbc/jdbcfixture.h"
#include "plugins/tests/conformrun.h"
#include "plugins/tests/tablecases.h"

namespace {

using jdbctest::jdbcfx;

// "héllo wörld" in the program's own character set.
constexpr const char* kAccented = "h\x8Ello w\x9Arld";

// Logon reads what the server and driver are; a table made, rows inserted
// with bind variables (a text that looks like SQL stays a text), and read
// back into a list; logoff empties the server's name.
TEST_P(jdbcfx, ASessionRunsStatementsWithBindVariables) {
  JDBC_NEED_SERVER();
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_t") + sql("CREATE TABLE zj_t (a INTEGER, b VARCHAR(40), c DECIMAL(10,2))") +
      "set x to 7\nset y to \"'; DROP TABLE zj_t; --\"\nset z to 12\n" +
      "set code to code+st.$prepare('INSERT INTO zj_t (a,b,c) VALUES (@[x],@[y],@[z])')+st.$execute()\n"
      "set x to 8\nset y to 'plain'\nset z to -4\nset code to code+st.$execute()\nset r2 to st.$rowsaffected\n" +
      sql("INSERT INTO zj_t (a,b,c) VALUES (9,'literal',12.25)") + sql("UPDATE zj_t SET c=c+1 WHERE a>=8") +
      "set r2 to r2*10+st.$rowsaffected\n" + sql("SELECT a,b,c FROM zj_t ORDER BY a") +
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b,'/',l.1.c,'/',l.2.b,'/',l.2.c,'/',l.3.c)\n"
      "set msg to concat(r2,'/',len(db.$dbmsname)>0,'/',db.$state,'/',db.$logoff(),'/',db.$state,'/',db.$dbmsname,'|')");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 131) << v.s;
  EXPECT_EQ(v.s, "3/7/'; DROP TABLE zj_t; --/12.00/plain/-3.00/13.25");
  // Rows affected by a prepared insert (1) and update (2).
  EXPECT_EQ(v.msg, "12/1/kSessionLoggedOn/1/kSessionLoggedOff/|");
}

// Rows come in blocks of the batch size (17 unless set): results of 40
// and 34 rows (one block a short one, one ending on a full block) and an
// empty one read whole, fetched 10 at a time; the batch size keeps what is
// set, 1 for 0, and the buffer size at least 256.
TEST_P(jdbcfx, RowsArriveInBlocksOfTheBatchSize) {
  JDBC_NEED_SERVER();
  std::string fill = sql("DROP TABLE IF EXISTS zj_n") + sql("CREATE TABLE zj_n (a INTEGER)") +
                     "set code to st.$prepare('INSERT INTO zj_n (a) VALUES (@[x])')\n";
  for (int i = 1; i <= 40; ++i) fill += "set x to " + std::to_string(i) + "\nset code to code+st.$execute()\n";
  auto count = [](const std::string& where) {
    std::string t = sql("SELECT a FROM zj_n " + where + " ORDER BY a") + "set l to l2\n";
    for (int i = 0; i < 6; ++i) t += "set r2 to st.$fetch(l,10,kTrue)\n";
    return t;
  };
  const roottest::vars v =
      session(fill + count("") + "set s to concat(l.$linecount,'/',l.1.a,'/',l.40.a,'/',r2)\n" + count("WHERE a<=34") +
              "set s to concat(s,'|',l.$linecount,'/',l.34.a,'/',r2)\n" + count("WHERE a>40") +
              "set s to concat(s,'|',l.$linecount,'/',r2)\n"
              "set st.$batchsize to 0\nset msg to st.$batchsize\nset st.$batchsize to 50\n"
              "set st.$maxbuffersize to 100\nset msg to concat(msg,'/',st.$batchsize,'/',st.$maxbuffersize)\n" +
              count("") + "set msg to concat(msg,'/',l.$linecount)");
  EXPECT_EQ(v.code, 49);
  // The fetch after the last row finds no more results (2).
  EXPECT_EQ(v.s, "40/1/40/2|34/34/2|0/2");
  EXPECT_EQ(v.msg, "1/50/256/40");
}

// A fetch into a list with room for fewer rows than asked takes the rows
// it has room for, without an error; the rest of the block it read from
// waits, and once the list has room the next fetch carries on from the
// first row not taken.
TEST_P(jdbcfx, AFullListTakesTheRowsItHasRoomForAndTheRestWait) {
  JDBC_NEED_SERVER();
  std::string fill = sql("DROP TABLE IF EXISTS zj_full") + sql("CREATE TABLE zj_full (a INTEGER)") +
                     "set code to st.$prepare('INSERT INTO zj_full (a) VALUES (@[x])')\n";
  for (int i = 1; i <= 5; ++i) fill += "set x to " + std::to_string(i) + "\nset code to code+st.$execute()\n";
  const roottest::vars v = session(
      fill + sql("SELECT a FROM zj_full ORDER BY a") +
      "set l to l2\nset l.$linemax to 3\n"
      "set r2 to st.$fetch(l,10)\n"
      "set s to concat(r2,'/',st.$errorcode,'/',l.$linecount,'/',l.1.a,'/',l.3.a)\n"
      "set l.$linemax to 100\n"
      "set r2 to st.$fetch(l,10,kTrue)\n"
      "set msg to concat(r2,'/',l.$linecount,'/',l.4.a,'/',l.5.a)\n" +
      sql("DROP TABLE zj_full"));
  EXPECT_EQ(v.code, 10);
  EXPECT_EQ(v.s, "0/kDamNoError/3/1/3");  // kFetchOk
  EXPECT_EQ(v.msg, "1/5/4/5");             // kFetchFinished
}

// Values of each type travel both ways, nulls among them: what was bound
// reads back, and a date and a time stamp fetched and bound again are the
// server's same values (to the minute: the program's lists keep a time
// stamp of the default date subtype without its seconds). Executing a prepared statement again after its
// rows were read gives the rows afresh.
TEST_P(jdbcfx, ValuesOfEachTypeRoundTrip) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string stamp = pg ? "TIMESTAMP" : "DATETIME";
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_v") +
      sql("CREATE TABLE zj_v (a INTEGER, b VARCHAR(20), c DOUBLE PRECISION, d DATE, e " + stamp + ", f BOOLEAN)") +
      sql("INSERT INTO zj_v (a,d,e) VALUES (1,'2024-02-29','2023-12-31 23:59:00')") +
      "set code to code+st.$prepare('SELECT d,e FROM zj_v')+st.$execute()+st.$fetch(l2,1)\n"
      "set x to 5\nset y to '" + kAccented + "'\nset z to 2\nset b to kTrue\n"
      "set code to code+st.$prepare('INSERT INTO zj_v (a,b,c,d,e,f) VALUES (@[x],@[y],@[z],@[l2.1.d],@[l2.1.e],@[b])')\n"
      "set code to code+st.$execute()\n"
      "set x to #NULL\nset y to #NULL\nset b to kFalse\nset code to code+st.$execute()\n" +
      sql("SELECT a,b,c,f FROM zj_v WHERE b IS NOT NULL OR f IS NOT NULL ORDER BY f") +
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',isnull(l.1.a),'/',l.1.f,'/',l.2.a,'/',l.2.b,'/',l.2.c,'/',l.2.f)\n" +
      sql("SELECT COUNT(*) FROM zj_v WHERE d='2024-02-29' AND e='2023-12-31 23:59:00'") +
      "set code to code*10+st.$fetch(l3,1)\n"
      "set msg to l3.1.1\n"
      "set code to code*10+st.$execute()+st.$fetch(l3,1)\n"
      "set n to l3.1.1");
  EXPECT_EQ(v.code, 13301);
  EXPECT_EQ(v.s, "2/1/no/5/" + std::string(kAccented) + "/2/yes");
  EXPECT_EQ(v.msg, "3");
  EXPECT_EQ(v.n, 3);
}

// A block carries each column whole: across blocks of two rows, a text
// column whose third row goes beyond ASCII beside plain ones, nulls of
// each kind, a whole number beyond 32 bits, binary values, and a column of
// a type read as an object (PostgreSQL's uuid; MariaDB's text again).
TEST_P(jdbcfx, BlocksCarryEachKindOfColumnWhole) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string bytes = pg ? "decode('00ff','hex')" : "UNHEX('00FF')";
  const std::string other = pg ? "CAST('a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11' AS uuid)" : "b";
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_k") +
      sql(std::string("CREATE TABLE zj_k (a INTEGER, b VARCHAR(20), g BIGINT, h ") + (pg ? "BYTEA" : "VARBINARY(8)") +
          ")") +
      sql("INSERT INTO zj_k (a,b,g,h) VALUES (1,'one',5000000000,NULL),(2,'two',NULL," + bytes + "),(3,'" +
          kAccented + "',-7," + bytes + "),(4,NULL,1,NULL),(5,'five',2," + bytes + ")") +
      "set st.$batchsize to 2\n" + sql("SELECT a,b,g,h," + other + " FROM zj_k ORDER BY a") +
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.2.b,'/',l.3.b,'/',isnull(l.4.b),'/',l.5.b,'|',l.1.g,'/',isnull(l.2.g),'/',"
      "l.3.g,'|',isnull(l.1.h),'/',isnull(l.2.h),'/',l.2.h=l.5.h,'/',isnull(l.4.h),'|',l.3.5,'/',isnull(l.4.5))");
  EXPECT_EQ(v.code, 81) << v.s;
  EXPECT_EQ(v.s, "5/two/" + std::string(kAccented) + "/1/five|5000000000/1/-7|1/0/1/1|" +
                     (pg ? "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11/0" : std::string(kAccented) + "/1"));
}

// A text whose variable is longer than every type of a known limit (a hash
// variable's) binds to the server's text type, which PostgreSQL's driver
// reports without a limit, and comes back whole.
TEST_P(jdbcfx, ATextLongerThanEveryLimitedTypeBindsToText) {
  JDBC_NEED_SERVER();
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_x") + sql("CREATE TABLE zj_x (a INTEGER, b TEXT)") +
      "set #S1 to 'abcdefgh'\nfor x from 1 to 12 step 1\nset #S1 to concat(#S1,#S1)\nend for\n"
      "set code to code+st.$prepare('INSERT INTO zj_x (a,b) VALUES (1,@[#S1])')+st.$execute()\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n" +
      sql("SELECT a,b FROM zj_x") + "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',len(l.1.b),'/',l.1.b=#S1)");
  EXPECT_EQ(v.code, 81) << v.msg;
  EXPECT_EQ(v.s, "1/32768/1");
}

// Fetched texts keep their trailing blanks unless the statement strips
// them; a null stays a null either way.
TEST_P(jdbcfx, StripSpacesTakesTrailingBlanksOffFetchedTexts) {
  JDBC_NEED_SERVER();
  const std::string select = sql("SELECT b FROM zj_b ORDER BY a");
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_b") + sql("CREATE TABLE zj_b (a INTEGER, b VARCHAR(10))") +
      sql("INSERT INTO zj_b (a,b) VALUES (1,'   ')") + sql("INSERT INTO zj_b (a,b) VALUES (2,' ab  ')") +
      sql("INSERT INTO zj_b (a) VALUES (3)") + select +
      "set r2 to st.$fetch(l,10)\nset s to concat('[',l.1.b,'][',l.2.b,']',isnull(l.3.b),st.$sqlstripspaces)\n"
      "set st.$sqlstripspaces to kTrue\n" + select +
      "set r2 to st.$fetch(l3,10)\nset s to concat(s,'|[',l3.1.b,'][',l3.2.b,']',isnull(l3.3.b),st.$sqlstripspaces)\n");
  EXPECT_EQ(v.s, "[   ][ ab  ]1kFalse|[][ ab]1kTrue") << "leading blanks stay";
}

// The table-instance cases through the module (tablecases.h).
TEST_P(jdbcfx, TableInstancesWorkOnTheServer) {
  JDBC_NEED_SERVER();
  ASSERT_TRUE(tablecases::makeschema(rootfx::host.get(), newclass("p", kFmtSchema), "zj_tables"));
  tablecases::runall("zj_tables", [this](const std::string& text) { return session(text); });
}

// The engine's conformance table through the module (conformrun.h); on
// PostgreSQL in a schema of its own, as the ODBC module's run uses the same
// database.
TEST_P(jdbcfx, TheConformanceTableRunsOnTheServer) {
  JDBC_NEED_SERVER();
  const bool pg = &srv() == &jdbctest::kPostgreSQL;
  if (pg) {
    const roottest::vars made = session(sql("CREATE SCHEMA IF NOT EXISTS zjconform"));
    ASSERT_EQ(made.code, 2) << made.msg;
    urlextra = "?currentSchema=zjconform";
  }
  conformrun::runall(pg ? "postgresql" : "mariadb", "jdbc", [this](const std::string& text) {
    roottest::vars v = session(text);
    fldval held = classvalue(ran, 6);
    return conformrun::outcome{v, conformrun::listrows(held.getlist(0, 1, 0))};
  });
}

INSTANTIATE_TEST_SUITE_P(Servers, jdbcfx, ::testing::Values(&jdbctest::kMariaDB, &jdbctest::kPostgreSQL),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
