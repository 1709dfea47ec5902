// The JDBC module against real servers through their own JDBC drivers:
// logon and logoff, statements with bind variables, rows fetched across
// blocks, transactions, errors and a lost connection.

#include <optional>

#include "engine/tstack.h"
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

// Setting the batch size clears the statement, so raising it partway
// through a result ends that result: the next fetch finds no result and
// adds no rows (none of the old block is served again). Executed afresh, the
// statement reads every row, fetched 7 at a time across blocks of the new
// size.
TEST_P(jdbcfx, RaisingTheBatchSizeEndsTheResultAndTheNextReadsWhole) {
  JDBC_NEED_SERVER();
  std::string fill = sql("DROP TABLE IF EXISTS zj_bs") + sql("CREATE TABLE zj_bs (a INTEGER)") +
                     "set code to st.$prepare('INSERT INTO zj_bs (a) VALUES (@[x])')\n";
  for (int i = 1; i <= 30; ++i) fill += "set x to " + std::to_string(i) + "\nset code to code+st.$execute()\n";
  std::string again = sql("SELECT a FROM zj_bs ORDER BY a") + "set l to l2\n";
  for (int i = 0; i < 5; ++i) again += "set r2 to st.$fetch(l,7,kTrue)\n";
  const roottest::vars v = session(
      fill + "set st.$batchsize to 4\n" + sql("SELECT a FROM zj_bs ORDER BY a") +
      "set l to l2\nset r2 to st.$fetch(l,6)\nset s to concat(r2,'/',l.$linecount,'/',l.6.a)\n"
      "set st.$batchsize to 10\n"
      "set r2 to st.$fetch(l,100,kTrue)\nset s to concat(s,'|',r2,'/',l.$linecount,'/',st.$batchsize)\n" +
      again + "set msg to concat(r2,'/',l.$linecount,'/',l.1.a,'/',l.10.a,'/',l.11.a,'/',l.29.a,'/',l.30.a)\n" +
      sql("DROP TABLE zj_bs"));
  EXPECT_EQ(v.s, "0/6/6|2/6/10");  // kFetchOk, then no result to read (2)
  EXPECT_EQ(v.msg, "1/30/1/10/11/29/30");  // kFetchFinished with the last rows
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

// A row of the block test: a number and a text, either of them null; the
// long text stands for itself.
struct blockrow {
  std::optional<int> n;
  std::optional<std::string> b;
};

// A text of 70,000 bytes, the same one the method text below builds.
std::string longtext() {
  std::string t = "abcdefghij";
  for (int i = 0; i < 13; ++i) t += t;
  return t.substr(0, 70000);
}
constexpr const char* kLongText = "\x01long";  // marks the long text in the rows

// Each row of the result (a from 1 on) shown as listrows shows it.
std::vector<std::vector<std::string>> blockrows(const std::vector<blockrow>& rows) {
  std::vector<std::vector<std::string>> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const blockrow& r = rows[i];
    out.push_back({std::to_string(i + 1), r.n ? std::to_string(*r.n) : "NULL",
                   !r.b ? "NULL" : *r.b == kLongText ? longtext() : *r.b});
  }
  return out;
}

// Blocks of the bytes kept from block to block: a statement's blocks grow
// (a long text after short ones) and shrink again, one goes as objects
// (a text beyond ASCII) between blocks of bytes, and one is cut short by
// the end; a fetch's rows span two blocks. Every value of every row must
// arrive, from one statement alone and from two whose fetches take turns
// (three rows a block ascending, two a block descending), so that bytes
// left from a longer block or from the other statement would show.
TEST_P(jdbcfx, BlocksOfEverySizeArriveWholeFromOneStatementOrTwoInTurn) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::vector<blockrow> rows = {
      {1, ""},         {std::nullopt, "q"}, {3, std::nullopt}, {4, kLongText},   {5, "r5 after the long one"},
      {std::nullopt, ""}, {7, kAccented},   {8, "r8"},         {std::nullopt, std::nullopt},
      {10, "r10 plain again"}, {11, kLongText}, {12, "x"},     {13, "r13"},      {std::nullopt, "last"}};
  std::string fill = sql("DROP TABLE IF EXISTS zj_blk") +
                     sql(std::string("CREATE TABLE zj_blk (a INTEGER, n INTEGER, b ") + (pg ? "TEXT" : "MEDIUMTEXT") +
                         ")") +
                     "set #S1 to 'abcdefghij'\nfor x from 1 to 13 step 1\nset #S1 to concat(#S1,#S1)\nend for\n"
                     "set #S1 to mid(#S1,1,70000)\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const blockrow& r = rows[i];
    const std::string a = std::to_string(i + 1), n = r.n ? std::to_string(*r.n) : "NULL";
    if (r.b && *r.b == kLongText)
      fill += "set x to " + a + "\nset code to code+st.$prepare('INSERT INTO zj_blk (a,n,b) VALUES (@[x]," + n +
              ",@[#S1])')+st.$execute()\n";
    else
      fill += sql("INSERT INTO zj_blk (a,n,b) VALUES (" + a + "," + n + "," + (r.b ? "'" + *r.b + "'" : "NULL") + ")");
  }
  const std::vector<std::vector<std::string>> all = blockrows(rows);
  const int count = static_cast<int>(all.size());
  struct reader {
    const char* name;
    int batch, take;
    const char* order;
  };
  const reader up{"st", 3, 4, "ASC"}, down{"st2", 2, 3, "DESC"};
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "two statements in turn" : "one statement");
    std::string text = fill + "set lst to l2\nset st2 to db.$newstatement('st2')\n";
    for (const reader* r : {&up, &down})
      if (r == &up || both)
        text += "set " + std::string(r->name) + ".$batchsize to " + std::to_string(r->batch) + "\nset code to code+" +
                r->name + ".$prepare('SELECT a,n,b FROM zj_blk ORDER BY a " + r->order + "')+" + r->name +
                ".$execute()\n";
    // The rows each fetch should add, in the order the fetches run.
    std::vector<std::vector<std::string>> want;
    int upNext = 0, downNext = count - 1;
    while (upNext < count || (both && downNext >= 0)) {
      if (upNext < count) {
        text += "set r2 to st.$fetch(lst," + std::to_string(up.take) + ",kTrue)\n";
        for (int k = 0; k < up.take && upNext < count; ++k) want.push_back(all[static_cast<size_t>(upNext++)]);
      }
      if (both && downNext >= 0) {
        text += "set r2 to st2.$fetch(lst," + std::to_string(down.take) + ",kTrue)\n";
        for (int k = 0; k < down.take && downNext >= 0; ++k) want.push_back(all[static_cast<size_t>(downNext--)]);
      }
    }
    const roottest::vars v = session(text);
    // Each statement's prepare and execute answer 1: the drop, the make,
    // the inserts and the one or two selects.
    EXPECT_EQ(v.code, 2 * (2 + count + (both ? 2 : 1))) << v.msg;
    fldval held = classvalue(ran, 6);
    const conformrun::rows got = conformrun::listrows(held.getlist(0, 1, 0));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      for (size_t c = 0; c < want[i].size(); ++c)
        EXPECT_TRUE(got[i][c] == want[i][c]) << "line " << i + 1 << " column " << c + 1 << ": " << got[i][c].size()
                                             << " bytes \"" << got[i][c].substr(0, 40) << "\", expected "
                                             << want[i][c].size() << " bytes \"" << want[i][c].substr(0, 40) << "\"";
  }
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
    // Texts bound go untyped, so that the server gives each its column's
    // type (a date text into a DATE column), as the other modules' do.
    urlextra = "?currentSchema=zjconform&stringtype=unspecified";
  }
  conformrun::runall(pg ? "postgresql" : "mariadb", "jdbc", [this](const std::string& text) {
    roottest::vars v = session(text);
    fldval held = classvalue(ran, 6);
    return conformrun::outcome{v, conformrun::listrows(held.getlist(0, 1, 0))};
  });
}

// A logon with a wrong password, one with the right password and a failing
// statement leave neither password in the debugger's trace log or any
// text the session or statement gives.
TEST_P(jdbcfx, APasswordNeverAppearsInATrace) {
  JDBC_NEED_SERVER();
  const std::string wrong = "not-the-Secret-9", right = password();
  // n counts where either password is found in the texts named.
  const auto look = [&](std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* x : texts)
      out += "set n to n+pos(" + jdbctest::literal(wrong) + "," + x + ")+pos(" + jdbctest::literal(right) + "," + x +
             ")\n";
    return out;
  };
  traceClear();
  const roottest::vars v = runin(
      runner(),
      "set n to 0\n" + logon(wrong) + "set code to r2\n" + look({"db.$errortext", "db.$nativeerrortext"}) +
          logon(right) +
          "set st to db.$newstatement('one')\n"
          "set code to code*10+r2\n"
          "set code to code*10+st.$prepare('SELECT nothing FROM nowhere')\n"
          "set code to code*10+st.$execute()\n" +
          look({"st.$errortext", "st.$nativeerrortext"}),
      {{"db", kObject}, {"st", kObject}, {"r2", kNumber}}, {{"db", ".JDBCDAM.JDBCSESS"}});
  EXPECT_EQ(v.code, 110) << "the wrong logon, the right one, the prepare, the execution";
  EXPECT_EQ(v.n, 0);
  for (const std::string& secret : {wrong, right})
    for (const std::string& line : traceLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// The driver's TLS settings go in the address as the driver spells them,
// and reach it as they stand: TLS required (the test servers have none)
// fails the logon with the driver's own TLS error; the plain address then
// logs the same session on.
TEST_P(jdbcfx, TlsSettingsOfTheAddressReachTheDriver) {
  JDBC_NEED_SERVER();
  const bool pg = &srv() == &jdbctest::kPostgreSQL;
  const std::string plain = url(), tls = plain + (pg ? "?sslmode=require" : "&useSsl=true");
  const roottest::vars v = runin(
      runner(),
      "set db.$driver to '" + std::string(srv().driver) + "'\n"
      "set code to db.$logon(" + jdbctest::literal(tls) + "," + jdbctest::literal(user()) + "," +
          jdbctest::literal(password()) + ",'')\n"
          "set msg to db.$nativeerrortext\n"
          "set s to concat(pos('SSL',db.$nativeerrortext)+pos('ssl',db.$nativeerrortext)>0,'/',db.$state)\n"
          "set code to code*10+db.$logon(" + jdbctest::literal(plain) + "," + jdbctest::literal(user()) + "," +
          jdbctest::literal(password()) + ",'')\n"
          "set s to concat(s,'/',db.$state)",
      {{"db", kObject}}, {{"db", ".JDBCDAM.JDBCSESS"}});
  EXPECT_EQ(v.code, 1) << v.msg;
  EXPECT_EQ(v.s, "1/kSessionLoggedOff/kSessionLoggedOn") << v.msg;
}

// A statement that runs past the session's query timeout is ended with an
// error (its sleep would take a minute, so an answer at all shows it did
// not wait that long); the session goes on and its next statement runs.
TEST_P(jdbcfx, AStatementPastTheQueryTimeoutIsEnded) {
  JDBC_NEED_SERVER();
  const std::string sleep = &srv() == &jdbctest::kPostgreSQL ? "SELECT pg_sleep(60)" : "SELECT SLEEP(60) FROM DUAL";
  const roottest::vars v = session(
      "set db.$querytimeout to 1\n"
      "set code to st.$prepare(" + jdbctest::literal(sleep) + ")\n"
      "set code to code*10+st.$execute()\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
      "set s to concat(db.$querytimeout,'/',st.$nativeerrortext<>'')\n"
      "set code to code*10+st.$prepare('SELECT 7 AS a')+st.$execute()\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(s,'/',l.1.a)");
  EXPECT_EQ(v.code, 1021) << v.msg;
  EXPECT_EQ(v.s, "1/1/7") << v.msg;
}

INSTANTIATE_TEST_SUITE_P(Servers, jdbcfx, ::testing::Values(&jdbctest::kMariaDB, &jdbctest::kPostgreSQL),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
