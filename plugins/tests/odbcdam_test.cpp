// The ODBC access module through iODBC against two real drivers: SQLite's
// on a file, and PostgreSQL's ANSI driver on the private server that
// tools/dbservers starts (without it the PostgreSQL tests fail, saying
// why).  The data sources are ini files of the test's own folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/tstack.h"
#include "platform/tests/tempdir.h"
#include "plugins/tests/damfixture.h"
#include "plugins/tests/odbcini.h"
#include "plugins/tests/blockfetch.h"
#include "plugins/tests/conformrun.h"
#include "plugins/tests/laterkill.h"
#include "plugins/tests/tablecases.h"

namespace {

namespace fs = std::filesystem;

using damtest::env;

// What differs between the two databases, case by case.
struct database {
  const char* dsn;
  const char* user;     // environment variable of the user, or null
  const char* password;  // environment variable of the password, or null
  const char* intType;   // the type text $coltext gives an integer
  const char* utf8Hex;   // column b's characters as UTF-8, in hex capitals
};

class OdbcDam : public damtest::damfx, public ::testing::WithParamInterface<database> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(odbcini::install().empty());
    const bool pg = std::string(GetParam().dsn) == "pg";
    load("ODBCDAM", pg ? "PostgreSQL" : nullptr, "ZEMRA_PG_PORT", "ZEMRA_PG_ERROR");
  }
  std::string logon(const std::string& password) const {
    const database& d = GetParam();
    return std::string("set r2 to db.$logon('") + d.dsn + "','" + (d.user ? env(d.user) : "") + "','" + password +
           "','')\n";
  }
  // A test that made its table on the server drops it again (a session
  // drops the table before it runs its text), and on PostgreSQL the
  // function a test may have made beside it.
  void TearDown() override {
    const bool pg = std::string(GetParam().dsn) == "pg";
    if (made) session(pg ? "set n to st.$execdirect('DROP FUNCTION IF EXISTS @T_f')" : "");
    damfx::TearDown();
  }
  roottest::vars session(const std::string& text) {
    made = true;
    const database& d = GetParam();
    std::string sql = logon(d.password ? env(d.password) : "") + "set st to db.$newstatement('one')\n" +
                      "set n to st.$execdirect('DROP TABLE IF EXISTS @T')\n" + text;
    std::vector<std::pair<const char*, ffttype>> locals = conformrun::bindlocals();
    locals.insert(locals.end(), {{"db", kObject}, {"db2", kObject}, {"st", kObject}, {"st2", kObject}, {"r2", kNumber},
                                 {"x", kInteger}, {"y", kCharacter}, {"z", kNumber}, {"b", kBoolean}, {"l", kList},
                                 {"l2", kList}, {"l3", kList}, {"bn", kBinary}, {"t", kList}, {"w", kRow}, {"o", kRow}});
    return runin(ran = runner(), t(sql), locals, {{"db", ".ODBCDAM.ODBCSESS"}, {"db2", ".ODBCDAM.ODBCSESS"}});
  }
  // The rows the last session left in lst.
  conformrun::rows lastrows() {
    fldval held = classvalue(ran, 6);
    return conformrun::listrows(held.getlist(0, 1, 0));
  }
  conformrun::rows lasttypedrows() {
    fldval held = classvalue(ran, 6);
    return conformrun::typedrows(held.getlist(0, 1, 0));
  }
  int32_t ran = 0;
  bool made = false;  // a session ran on the server
};

// Values travel bound: a text that looks like SQL is stored as it stands;
// a null stays null; rows come back in order, also in batches.
TEST_P(OdbcDam, BoundValuesComeBackAsTheyWent) {
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b VARCHAR(40), c DOUBLE PRECISION)')\n"
      "set x to 7\n"
      "set y to \"'; DROP TABLE x; --\"\n"
      "set z to 2\n"
      "set code to st.$prepare('INSERT INTO @T (a,b,c) VALUES (@[x],@[y],@[z])')\n"
      "set code to code+st.$execute()\n"
      "set x to #NULL\n"
      "set y to 'plain'\n"
      "set code to code+st.$execute()\n"
      "set st.$batchsize to 50\n"
      "set code to code+st.$execdirect('SELECT a,b,c FROM @T ORDER BY b')\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b,'/',l.1.c,'/',isnull(l.2.a),'/',l.2.b)\n"
      "set msg to concat(r2,'/',db.$state)");
  EXPECT_EQ(v.msg, "1/kSessionLoggedOn");
  EXPECT_EQ(v.code, 41) << v.s;
  EXPECT_EQ(v.s, "2/7/'; DROP TABLE x; --/2/1/plain");
}

// A text longer than the module's chunk size goes at execution in pieces
// and comes back whole: plain, and beyond ASCII (sent as UTF-8, longer in
// bytes than in characters).
TEST_P(OdbcDam, ALongTextTravelsWhole) {
  struct seed {
    const char* text;
    const char* lengths;  // in the database, and back in the program
  };
  for (const seed& c : {seed{"abcdefgh", "131072/131072/1"}, seed{"h\x8Ello w\x9Arld", "180224/180224/1"}}) {
    SCOPED_TRACE(c.text);
    const roottest::vars v = session(
        "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b TEXT)')\n"
        "set #S1 to '" + std::string(c.text) + "'\n"
        "for x from 1 to 14 step 1\n"
        "set #S1 to concat(#S1,#S1)\n"
        "end for\n"
        "set code to st.$execdirect('INSERT INTO @T (a,b) VALUES (1,@[#S1])')\n"
        "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
        "set code to code+st.$execdirect('SELECT a,b,length(b) AS n FROM @T')\n"
        "set code to code*10+st.$fetch(l,10)\n"
        "set s to concat(l.1.n,'/',len(l.1.b),'/',l.1.b=#S1)");
    EXPECT_EQ(v.code, 21) << v.msg;
    EXPECT_EQ(v.s, c.lengths);
  }
}

// A text beyond ASCII ("héllo wörld" and an omega, which Latin-1 lacks)
// reaches the driver as UTF-8, through a literal and through a bound value
// (executed directly, and prepared and executed again with a plain text):
// the database keeps those characters (its own hex of them shows it) and
// they come back as the program's characters, with the session's default
// character map and with the host's character sets.
TEST_P(OdbcDam, TextsBeyondAsciiTravelAsTheProgramsCharacters) {
  for (const char* mode : {"", "set db.$charmap to 0\n"}) {
    SCOPED_TRACE(mode);
    const roottest::vars v = session(std::string(mode) +
        "set y to 'h\x8Ello w\x9Arld \xBD'\n"
        "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b VARCHAR(20))')\n"
        "set code to st.$execdirect(concat('INSERT INTO @T (a,b) VALUES (1,''',y,''')'))\n"
        "set code to code*10+st.$execdirect('INSERT INTO @T (a,b) VALUES (2,@[y])')\n"
        "set x to 3\n"
        "set code to code*10+st.$prepare('INSERT INTO @T (a,b) VALUES (@[x],@[y])')\n"
        "set code to code*10+st.$execute()\n"
        "set x to 4\n"
        "set #S1 to y\n"
        "set y to 'plain'\n"
        "set code to code*10+st.$execute()\n"
        "set code to code*10+st.$execdirect('SELECT a,b,length(b) AS n," + GetParam().utf8Hex +
        " AS h FROM @T ORDER BY a')\n"
        "set code to code*10+st.$fetch(l,10)\n"
        "set s to concat(l.$linecount,'/',l.1.b=#S1,'/',l.2.b=#S1,'/',l.3.b=#S1,'/',l.4.b,'/',l.1.n,'/',l.1.h,'/',"
        "l.2.h=l.1.h,'/',l.3.h=l.1.h)\n"
        "set msg to concat(db.$charmap,'/',st.$nativeerrortext)");
    EXPECT_EQ(v.code, 1111111) << v.msg;
    EXPECT_EQ(v.s, "4/1/1/1/plain/13/68C3A96C6C6F2077C3B6726C6420CEA9/1/1") << v.msg;
    EXPECT_EQ(v.msg, std::string(*mode ? "kMapCharacterSets" : "kMapNone") + "/");
  }
}

// A prepared text goes from the buffer its own value needs at each
// execution: beyond ASCII (held as UTF-8), filling its variable (in
// pieces), then plain (the parameter's own buffer), never from what the
// value before it was bound to.
TEST_P(OdbcDam, APreparedTextIsBoundToEachExecutionsValue) {
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b TEXT)')\n"
      "set x to 1\n"
      "set y to 'h\x8Ello'\n"
      "set code to st.$prepare('INSERT INTO @T (a,b) VALUES (@[x],@[y])')\n"
      "set code to code*10+st.$execute()\n"
      "set x to 2\n"
      "set y to ''\n"
      "for x from 2 to 200 step 1\n"
      "set y to concat(y,'a')\n"
      "end for\n"
      "set x to 2\n"
      "set #S1 to y\n"
      "set code to code*10+st.$execute()\n"
      "set x to 3\n"
      "set y to 'plain'\n"
      "set code to code*10+st.$execute()\n"
      "set x to 4\n"
      "set y to 'w\x9Arld'\n"
      "set code to code*10+st.$execute()\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
      "set code to code*10+st.$execdirect('SELECT a,b,length(b) AS n FROM @T ORDER BY a')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.b='h\x8Ello','/',l.2.n=len(#S1),'/',l.2.b=#S1,'/',l.3.b,'/',"
      "l.4.b='w\x9Arld')");
  EXPECT_EQ(v.code, 1111111) << v.msg;
  EXPECT_EQ(v.s, "4/1/1/1/plain/1") << v.msg;
}

// Texts about as long as their buffer (the session's chunk size, 256
// bytes) go whole when they fit it and in pieces when they do not, and
// each comes back as it went, through one prepared statement.
TEST_P(OdbcDam, ValuesAtTheBufferLengthTravelWhole) {
  static const int kLengths[] = {1, 255, 256, 257, 513};
  std::string text =
      "set db.$lobthreshold to 256\n"
      "set db.$lobchunksize to 256\n"
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b TEXT)')\n"
      "set #S1 to 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'\n"
      "for x from 1 to 5 step 1\n"
      "set #S1 to concat(#S1,#S1)\n"
      "end for\n"
      "set code to st.$prepare('INSERT INTO @T (a,b) VALUES (@[x],@[#S2])')\n";
  for (int n : kLengths)
    text += "set x to " + std::to_string(n) + "\nset #S2 to mid(#S1,1,x)\nset code to code*10+st.$execute()\n";
  text +=
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
      "set code to code*10+st.$execdirect('SELECT a,b,length(b) AS n FROM @T ORDER BY a')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to ''\n"
      "for x from 1 to l.$linecount step 1\n"
      "set s to concat(s,l.[x].n,'=',l.[x].b=mid(#S1,1,l.[x].a),' ')\n"
      "end for";
  const roottest::vars v = session(text);
  EXPECT_EQ(v.code, 11111111) << v.msg;
  EXPECT_EQ(v.s, "1=1 255=1 256=1 257=1 513=1 ") << v.msg;
}

// The rows of a batch are as many as $maxbuffer holds at the size the
// driver gives each column (in characters); texts beyond ASCII fill the
// column's buffers whole as UTF-8 and come back in batch after batch.
TEST_P(OdbcDam, TheBatchIsFittedToTheFetchBuffer) {
  constexpr int kMaxBuffer = 1000, kChars = 40, kRows = 30;
  const std::string chars = std::to_string(kChars);
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER, b VARCHAR(" + chars + "))')\n"
      "set y to ''\n"
      "for x from 1 to " + chars + " step 1\n"
      "set y to concat(y,'\xBD')\n"
      "end for\n"
      "set code to st.$prepare('INSERT INTO @T (a,b) VALUES (@[x],@[y])')\n"
      "for x from 1 to " + std::to_string(kRows) + " step 1\n"
      "set code to code+st.$execute()\n"
      "end for\n"
      "set st.$maxbuffer to " + std::to_string(kMaxBuffer) + "\n"
      "set st.$batchsize to 100\n"
      "set code to code+st.$execdirect('SELECT b FROM @T ORDER BY a')\n"
      "set z to st.$batchsize\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.$search(l.b<>y,1,0,0,0))\n"
      "set msg to st.$nativeerrortext\n"
      "set n to z");
  // The prepare, the inserts and the SELECT each answer 1; the fetch, past
  // the last row, answers that the rows have ended.
  EXPECT_EQ(v.code, (kRows + 2) * 10 + 1) << v.msg;
  EXPECT_EQ(v.n, kMaxBuffer / kChars);
  EXPECT_EQ(v.s, std::to_string(kRows) + "/0") << v.msg;
}

// Rows handed to the list a fetch at a time as a block hold the cells the
// rows added one by one hold (see blockfetch.h), and the block path ran.
TEST_P(OdbcDam, RowsFetchedAsABlockHoldTheCellsOfRowsAddedOneByOne) {
  const std::string kLead = "row \xBD ";
  for (const int batch : {1, 7}) {
    SCOPED_TRACE("a batch of " + std::to_string(batch));
    conformrun::rows fetched[2];
    for (const int strip : {0, 1}) {
      const conformrun::blockcount blocks;
      const roottest::vars v = session(conformrun::blockfetch("DOUBLE PRECISION", kLead, strip, batch));
      EXPECT_EQ(v.code, conformrun::kBlockFetchCode) << v.msg;
      fetched[strip] = lasttypedrows();
      conformrun::expectblocks(blocks, strip, batch);
    }
    EXPECT_EQ(fetched[0], fetched[1]);
    conformrun::expectblockrows(fetched[0], kLead);
  }
}

// The catalogue: the table is listed, its columns with names and the
// primary key, its indexes with the unique one first.
TEST_P(OdbcDam, TheCatalogueListsTablesColumnsAndIndexes) {
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL)')\n"
      "set n to st.$execdirect('CREATE INDEX byname_@T ON @T (name)')\n"
      "set code to st.$tables(1)\n"
      "set code to code*10+st.$fetch(l,1000)\n"
      "set s to l.$search(l.tablename='@T',1,0,0,0)>0\n"
      "set code to code*10+st.$columns('@T')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set msg to concat(l2.$linecount,'/',l2.1.columnname,'/',l2.1.primarykey,'/',l2.2.columnname,'/',"
      "l2.2.length,'/',l2.2.null,'/',l2.2.primarykey)\n"
      "set code to code*10+st.$indexes('@T',2)\n"
      "set code to code*10+st.$fetch(l3,100)\n"
      "set s to concat(s,'/',l3.$search(l3.indexname='byname_@T',1,0,0,0)>0)\n"
      "set x to l3.$search(l3.indexname='byname_@T',1,0,0,0)\n"
      "set s to concat(s,'/',l3.[x].columnname,'/',l3.[x].unique)");
  EXPECT_EQ(v.code, 111111) << v.s << " | " << v.msg;
  EXPECT_EQ(v.s, "1/1/name/no");
  EXPECT_EQ(v.msg, "2/id/yes/name/30/no/no");
}

// In automatic mode each statement is committed as it ends, and the next
// one runs on the same statement object.
TEST_P(OdbcDam, StatementsFollowOneAnotherInAutomaticMode) {
  const roottest::vars v = session(
      "set code to st.$execdirect('CREATE TABLE @T (a INTEGER)')\n"
      "set code to code+st.$execdirect('DELETE FROM @T')\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (3)')\n"
      "set code to code+st.$execdirect('DELETE FROM @T')\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)");
  EXPECT_EQ(v.code, 4) << v.msg;
}

// Manual transactions: a rollback takes the row back, a commit keeps it.
TEST_P(OdbcDam, ManualTransactionsCommitAndRollBack) {
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER)')\n"
      "set db.$transactionmode to 1\n"
      "set code to st.$execdirect('INSERT INTO @T VALUES (1)')\n"
      "set code to code+db.$rollback()\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (2)')\n"
      "set code to code+db.$commit()\n"
      "set code to code+st.$execdirect('SELECT a FROM @T')\n"
      "set n to st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.a)\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext,'/',db.$errortext)");
  EXPECT_EQ(v.code, 5) << v.msg;
  EXPECT_EQ(v.s, "1/2");
}

// Column type texts come from the driver's own types; a binary one of the
// session's blob size from a type that size fits (PostgreSQL's driver knows
// no limit for bytea).
TEST_P(OdbcDam, ColumnTypeTextsComeFromTheDriversTypes) {
  const roottest::vars v = session("set s to db.$coltext(x)\nset db.$blobsize to 1000\nset msg to db.$coltext(bn)");
  EXPECT_EQ(v.s, GetParam().intType);
  EXPECT_EQ(v.msg, std::string(GetParam().dsn) == "pg" ? "bytea" : "longvarbinary");
}

// A time-out below what the driver takes (-1, the driver's own, for a
// logon; 0, none, for a statement) is refused and the last one kept.
TEST_P(OdbcDam, ATimeOutOutOfRangeIsRefusedAndTheLastOneKept) {
  const roottest::vars v = session(
      "set db.$logontimeout to -1\nset db.$querytimeout to 0\n"
      "set s to concat(db.$logontimeout,'/',db.$querytimeout)\n"
      "set db.$logontimeout to 30\nset db.$querytimeout to 20\n"
      "set db.$logontimeout to -2\nset db.$querytimeout to -1\n"
      "set msg to concat(db.$logontimeout,'/',db.$querytimeout)");
  EXPECT_EQ(v.s, "-1/0");
  EXPECT_EQ(v.msg, "30/20");
}

// A wrong password fails the logon with the driver's error, which does not
// repeat the password.  SQLite has no passwords: it logs on.
TEST_P(OdbcDam, AWrongPasswordFailsWhereTheDatabaseHasPasswords) {
  const roottest::vars v = runin(runner(),
                                 logon("not-the-Secret-9") +
                                     "set s to concat(r2,'|',db.$nativeerrortext)",
                                 {{"db", kObject}, {"r2", kNumber}}, {{"db", ".ODBCDAM.ODBCSESS"}});
  if (std::string(GetParam().dsn) == "sqlite") {
    EXPECT_EQ(v.s, "1|");
    return;
  }
  EXPECT_EQ(v.s.substr(0, 2), "0|") << v.s;
  EXPECT_GT(v.s.size(), 2u);
  EXPECT_EQ(v.s.find("not-the-Secret-9"), std::string::npos);
}

// With the driver manager tracing every call, a logon with a wrong
// password and one with the right password, a failing statement and a
// logoff leave neither password in the driver manager's trace, the
// debugger's trace log or the session's error texts.
TEST_P(OdbcDam, APasswordNeverAppearsInATrace) {
  const fs::path trace = fs::path(prog->dir) / "trace.log";
  const database& d = GetParam();
  const std::string wrong = "not-the-Secret-9", right = d.password ? env(d.password) : "right-Secret-7";
  // n counts where either password is found in the texts named.
  const auto look = [&](std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* x : texts) out += "set n to n+pos('" + wrong + "'," + x + ")+pos('" + right + "'," + x + ")\n";
    return out;
  };
  traceClear();
  roottest::vars v;
  {
    const odbcini::drivertrace tracing(trace.string());
    ASSERT_TRUE(tracing.on);
    v = runin(runner(),
              "set n to 0\n" + logon(wrong) + look({"db.$errortext", "db.$nativeerrortext"}) + logon(right) +
                  "set st to db.$newstatement('one')\n"
                  "set code to r2*10+st.$execdirect('SELECT nothing FROM nowhere')\n" +
                  look({"st.$errortext", "st.$nativeerrortext"}) + "set code to code*10+db.$logoff()",
              {{"db", kObject}, {"st", kObject}, {"r2", kNumber}}, {{"db", ".ODBCDAM.ODBCSESS"}});
  }
  std::ifstream in(trace);
  const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(v.code, 101) << "the right logon, the statement, the logoff";
  EXPECT_EQ(v.n, 0);
  EXPECT_NE(traced.find("SQLConnect"), std::string::npos) << "the driver manager traced the logons";
  for (const std::string& secret : {wrong, right}) {
    EXPECT_EQ(traced.find(secret), std::string::npos);
    for (const std::string& line : traceLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// A function is called with the method's values bound, its parameters
// defined from its own parameter list; its value comes back as the
// statement's return value. SQLite has no procedures: the call is refused.
TEST_P(OdbcDam, ProceduresAreCalledWithBoundValues) {
  const bool pg = std::string(GetParam().dsn) == "pg";
  const roottest::vars v = session(
      std::string(pg ? "set n to st.$execdirect('CREATE OR REPLACE FUNCTION @T_f(a integer, b integer) RETURNS integer "
                       "AS $$SELECT a + b$$ LANGUAGE SQL')\n"
                     : "") +
      "set code to st.$rpcparameters('@T_f')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set code to code*10+db.$rpcdefine('@T_f',l2)\n"
      "set x to 40\n"
      "set code to code*10+st.$rpc('@T_f',x,2)\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
      "set s to concat(l2.$linecount,'/',st.$rpcreturnvalue)");
  if (!pg) {
    EXPECT_EQ(v.s.substr(0, 2), "0/") << v.msg;
    return;
  }
  EXPECT_EQ(v.code, 1111) << v.msg;
  EXPECT_EQ(v.s, "3/42") << v.msg;
}

// The table-instance cases through the module (tablecases.h).
TEST_P(OdbcDam, TableInstancesWorkOnTheServer) {
  ASSERT_TRUE(tablecases::makeschema(host.get(), newclass("p", kFmtSchema), table));
  tablecases::runall(table, [this](const std::string& text) { return session(text); });
}

// The engine's conformance table through the module (conformrun.h).
TEST_P(OdbcDam, TheConformanceTableRunsOnTheDatabase) {
  conformrun::runall(std::string(GetParam().dsn) == "pg" ? "postgresql" : "sqlite", "odbc",
                     [this](const std::string& text) {
                       roottest::vars v = session(text);
                       return conformrun::outcome{v, lastrows()};
                     });
}

// The rules of driver lists, run against the two drivers here by putting
// them on a list of the module's strings (lists name drivers by the start
// of their file names; the first list that matches counts).
class OdbcDriverLists : public OdbcDam {
 protected:
  // The module loaded with the lists given; a test without its server
  // stops here (ASSERT_NO_FATAL_FAILURE) rather than running unloaded.
  void listDrivers(const std::string& lists) {
    strings = lists;
    OdbcDam::SetUp();
  }
  void SetUp() override {}
};

// The module's settings file reaches the driver manager (the session
// reads it when made and again at logon): here it names another data
// source file, whose source the logon then finds.
TEST_P(OdbcDriverLists, TheSettingsFileReachesTheDriverManager) {
  ASSERT_NO_FATAL_FAILURE(listDrivers(""));
  const bool pg = std::string(GetParam().dsn) == "pg";
  const fs::path folder = prog->dir / "xcomp" / "ini";
  fs::create_directories(folder);
  const std::string ini = (prog->dir / "other.ini").string();
  std::ofstream out(ini);
  out << "[ODBC Data Sources]\nelsewhere=" << (pg ? "PgAnsi" : "SQLite3") << "\n[elsewhere]\n";
  if (pg)
    out << "Driver=PgAnsi\nServername=" << env("ZEMRA_PG_HOST") << "\nPort=" << env("ZEMRA_PG_PORT")
        << "\nDatabase=" << env("ZEMRA_PG_DATABASE") << "\n";
  else
    out << "Driver=SQLite3\nDatabase=" << (prog->dir / "other.db").string() << "\n";
  out.close();
  const std::string saved = std::getenv("ODBCINI");
  std::ofstream(folder / "ODBCDAM.ini") << "ODBCINI=\"" << ini << "\"\n";
  const std::string user = pg ? env("ZEMRA_PG_USER") : "", password = pg ? env("ZEMRA_PG_PASSWORD") : "";
  const roottest::vars v = runin(
      runner(), "set s to concat(db.$logon('elsewhere','" + user + "','" + password + "',''),'/',db.$state)",
      {{"db", kObject}}, {{"db", ".ODBCDAM.ODBCSESS"}});
  setenv("ODBCINI", saved.c_str(), 1);
  EXPECT_EQ(v.s, "1/kSessionLoggedOn");
}

// On a driver of list 2139 a data definition runs on its own, committed:
// prepared, it is sent only when executed; the work open before it is
// committed with it; a rollback after it takes back neither; and the
// session stays in manual mode (the row inserted after it goes back).
TEST_P(OdbcDriverLists, ADataDefinitionOnList2139RunsCommitted) {
  ASSERT_NO_FATAL_FAILURE(listDrivers("COMP_RES_2136 = ;-\nCOMP_RES_2137 = ;-\nCOMP_RES_2139 = ;sqlite3odbc;psqlodbc\n"));
  const roottest::vars v = session(
      "set n to st.$execdirect('DROP TABLE IF EXISTS @T_2')\n"
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER)')\n"
      "set db.$transactionmode to 1\n"
      "set code to st.$execdirect('INSERT INTO @T VALUES (1)')\n"
      "set code to code+st.$prepare('CREATE TABLE @T_2 (b INTEGER)')+st.$execute()\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (2)')\n"
      "set code to code+db.$rollback()\n"
      "set code to code+st.$execdirect('SELECT a FROM @T')+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.a)\n"
      "set code to code+st.$execdirect('SELECT b FROM @T_2')\n"
      "set code to code+st.$execdirect('DROP TABLE @T_2')\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)");
  EXPECT_EQ(v.code, 9) << v.msg;
  EXPECT_EQ(v.s, "1/1");
}

// On a driver of list 2135 the cursor option asks for the driver's dynamic
// cursor: rows come the same with it, and again once it is turned off
// (which gives the statement a fresh handle).
TEST_P(OdbcDriverLists, TheCursorOptionOnList2135) {
  ASSERT_NO_FATAL_FAILURE(listDrivers("COMP_RES_2135 = ;sqlite3odbc;psqlodbc\n"));
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER)')\n"
      "set code to st.$execdirect('INSERT INTO @T VALUES (1)')+st.$execdirect('INSERT INTO @T VALUES (2)')\n"
      "set st.$usecursor to kTrue\n"
      "set code to code+st.$prepare('SELECT a FROM @T ORDER BY a')+st.$execute()+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.2.a,'/',st.$usecursor)\n"
      "set st.$usecursor to kFalse\n"
      "set code to code+st.$execdirect('SELECT a FROM @T WHERE a>1')+st.$fetch(l2,10)\n"
      "set s to concat(s,'/',l2.$linecount,'/',l2.1.a,'/',st.$usecursor)\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)");
  EXPECT_EQ(v.code, 7) << v.msg;
  EXPECT_EQ(v.s, "2/2/kTrue/1/2/kFalse");
}

// The server ends the connection in the middle of a run (another session
// terminates its backend): the next statement fails at once with the
// driver's error, and the session logs on again and goes on.  SQLite has
// no server to lose.
class OdbcServer : public OdbcDam {};

TEST_P(OdbcServer, ALostConnectionFailsAndTheSessionLogsOnAgain) {
  const database& d = GetParam();
  const std::string again = std::string("set r2 to db.$logon('") + d.dsn + "','" + env(d.user) + "','" +
                            env(d.password) + "','')\n";
  std::string two = again;
  two.replace(two.find("db."), 3, "db2.");
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER)')\n"
      "set n to st.$execdirect('SELECT pg_backend_pid()')\n"
      "set n to st.$fetch(l,1)\n"
      "set x to l.1.1\n" + two +
      "set st2 to db2.$newstatement('two')\n"
      "set code to st2.$execdirect(concat('SELECT pg_terminate_backend(',x,')'))\n"
      "set n to st.$execdirect('INSERT INTO @T VALUES (1)')\n"
      "set s to concat(n,'/',st.$nativeerrorcode<>0)\n" + again +
      "set st to db.$newstatement('again')\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (2)')\n"
      "set code to code+st.$execdirect('SELECT a FROM @T')\n"
      "set code to code*10+st.$fetch(l2,10)\n"
      "set msg to concat(r2,'/',l2.$linecount,'/',l2.1.a)");
  EXPECT_EQ(v.s, "0/1");
  EXPECT_EQ(v.code, 31);
  EXPECT_EQ(v.msg, "1/1/2");
}

// The session's own connection ended from a second connection while a
// long statement runs on it: the statement fails at once (it would sleep a
// minute) with the driver's error, and the session logs on again and goes
// on.
TEST_P(OdbcServer, AConnectionEndedMidStatementFailsItAndTheSessionLogsOnAgain) {
  const database& d = GetParam();
  const std::string again = std::string("set r2 to db.$logon('") + d.dsn + "','" + env(d.user) + "','" +
                            env(d.password) + "','')\n";
  const roottest::vars v = laterkill::whileending(laterkill::pgcommand("zemra_mid_odbc"), [&] {
    return session("set n to st.$execdirect('SELECT pg_sleep(" + std::to_string(laterkill::kSleepSeconds) +
                   ") AS zemra_mid_odbc')\n"
                   "set s to concat(n,'/',st.$nativeerrorcode<>0,'/',len(st.$nativeerrortext)>0)\n" +
                   again +
                   "set st to db.$newstatement('again')\n"
                   "set code to r2*10+st.$execdirect('SELECT 7 AS a')\n"
                   "set code to code*10+st.$fetch(l,10)\n"
                   "set msg to l.1.a");
  });
  EXPECT_EQ(v.s, "0/1/1");
  EXPECT_EQ(v.code, 111);
  EXPECT_EQ(v.msg, "7");
}

// In automatic mode a read is a transaction of its own: a session that only
// reads, from one snapshot per transaction, sees the rows another session
// commits after each of its reads, whether the read fetched every row or
// was given up part way (by the next execution, or by clearing it).
TEST_P(OdbcServer, AutomaticModeEndsEachReadsTransaction) {
  const database& d = GetParam();
  const std::string read = "set code to code+st2.$execdirect('SELECT a FROM @T ORDER BY a DESC')\n";
  const auto newest = [](const char* rows) {
    return std::string("set code to code+st2.$fetch(l2,") + rows + ")\nset s to concat(s,'/',l2.1.a)\n";
  };
  const auto insert = [](int a) {
    return "set code to code+st.$execdirect('INSERT INTO @T VALUES (" + std::to_string(a) + ")')\n";
  };
  const roottest::vars v = session(
      "set n to st.$execdirect('CREATE TABLE @T (a INTEGER)')\n" + insert(1) + "set r2 to db2.$logon('" + d.dsn +
      "','" + env(d.user) + "','" + env(d.password) + "','')\nset st2 to db2.$newstatement('reader')\n" +
      "set code to code+st2.$execdirect('SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE "
      "READ')\n" + read + newest("10") + insert(2) + read + newest("1") + insert(3) + read + newest("1") +
      "set code to code+st2.$clear()\n" + insert(4) + read + newest("10") +
      "set msg to concat(st2.$errortext,'/',st2.$nativeerrortext,'/',db2.$errortext)\nset n to db2.$logoff()");
  // Nine executions and one clear; the fetches answer 1 (all rows), 0, 0
  // (more rows follow) and 1.
  EXPECT_EQ(v.code, 9 + 1 + 2) << v.msg;
  EXPECT_EQ(v.s, "/1/2/3/4");
  EXPECT_EQ(v.n, 1);
}

// The data source's name, the user's and the password go to the driver
// as UTF-8: a data source named beyond ASCII is found, and a role named
// beyond ASCII logs on with its password beyond ASCII (through the plain
// logon and through the one with keywords), and the server names the
// role as its UTF-8 shows.
TEST_P(OdbcServer, LogonTextsBeyondAsciiReachTheServerAsUtf8) {
  const database& d = GetParam();
  const std::string role = "\"r\x8E@T\"", password = "p\x8Ass-\xBD";
  for (const char* mode : {"", "set db2.$sendappname to kTrue\n"}) {
    SCOPED_TRACE(mode);
    const roottest::vars v = session(
        "set n to st.$execdirect('DROP ROLE IF EXISTS " + role + "')\n"
        "set code to st.$execdirect('CREATE ROLE " + role + " LOGIN PASSWORD ''" + password + "''')\n" + mode +
        "set code to code*10+db2.$logon('pg\x8E','" + env(d.user) + "','" + env(d.password) + "','')\n"
        "set n to db2.$logoff()\n" + mode +
        "set code to code*10+db2.$logon('pg','r\x8E@T','" + password + "','')\n"
        "set st2 to db2.$newstatement('two')\n"
        "set code to code*10+st2.$execdirect('SELECT current_user AS u, "
        "upper(encode(convert_to(current_user,''UTF8''),''hex'')) AS h')\n"
        "set code to code*10+st2.$fetch(l2,1)\n"
        "set s to concat(l2.1.u='r\x8E@T','/',mid(l2.1.h,1,6))\n"
        "set msg to concat(db2.$nativeerrortext,'/',st2.$nativeerrortext)\n"
        "set n to db2.$logoff()\n"
        "set n to st.$execdirect('DROP ROLE " + role + "')");
    // The one row fetched, the fetch answers 0: the end is not reached yet.
    EXPECT_EQ(v.code, 11110) << v.msg;
    EXPECT_EQ(v.s, "1/72C3A9") << v.msg;
    EXPECT_EQ(v.n, 1) << v.msg;
  }
}

// A procedure's output texts, in-out and out, come back as the program's
// characters from their UTF-8, however many bytes that takes: with the
// session's default character map and with the host's character sets.
TEST_P(OdbcServer, OutputTextsOfAProcedureComeBackAsTheProgramsCharacters) {
  for (const char* mode : {"", "set db.$charmap to 0\n"}) {
    SCOPED_TRACE(mode);
    const roottest::vars v = session(std::string(mode) +
        "set n to st.$execdirect(\"CREATE OR REPLACE FUNCTION @T_f(INOUT b VARCHAR, OUT c VARCHAR) "
        "AS $$SELECT b || ' \xBD', '\x8D' || b$$ LANGUAGE SQL\")\n"
        "set code to st.$rpcparameters('@T_f')\n"
        "set code to code*10+st.$fetch(l2,100)\n"
        "set l2.1.length to 10\n"
        "set l2.2.length to 10\n"
        "set code to code*10+db.$rpcdefine('@T_f',l2)\n"
        "set y to 'h\x8Ello'\n"
        "set #S1 to concat(y,' \xBD')\n"
        "set #S2 to concat('\x8D',y)\n"
        "set #S3 to ''\n"
        "set code to code*10+st.$rpc('@T_f',y,#S3)\n"
        "set s to concat(y=#S1,'/',#S3=#S2,'/',len(y),'/',len(#S3))\n"
        "set msg to concat(st.$errortext,'/',st.$nativeerrortext)");
    EXPECT_EQ(v.code, 1111) << v.msg;
    EXPECT_EQ(v.s, "1/1/7/6") << v.msg;
  }
}

// The procedures of a schema, and a procedure's parameters with their
// kinds and types: a PostgreSQL function with an input, an
// input-and-output and an output parameter.
TEST_P(OdbcServer, TheCatalogueListsProceduresAndTheirParameters) {
  const roottest::vars v = session(
      "set n to st.$execdirect(\"CREATE OR REPLACE FUNCTION @T_f(a INTEGER, INOUT b NUMERIC(10,2), OUT c VARCHAR) "
      "AS $$SELECT b*a, CAST(a AS VARCHAR)$$ LANGUAGE SQL\")\n"
      "set code to st.$rpcprocedures('public')\n"
      "set code to code*10+st.$fetch(l,10000)\n"
      "set s to l.$search(l.procedurename='@T_f',1,0,0,0)>0\n"
      "set code to code*10+st.$rpcparameters('@T_f')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set msg to concat(l2.$linecount,'/',l2.1.parametername,'/',l2.1.passtype,'/',l2.2.parametername,'/',"
      "l2.2.passtype,'/',l2.2.length,'/',l2.2.scale,'/',l2.2.datatype,'/',l2.3.parametername,'/',l2.3.passtype)\n"
      "set n to st.$execdirect('DROP FUNCTION @T_f')");
  EXPECT_EQ(v.code, 1111) << v.msg;
  EXPECT_EQ(v.s, "1");
  // PostgreSQL keeps no length or scale of a function's parameters: its
  // driver reports the numeric's default scale (6).
  EXPECT_EQ(v.msg, "3/a/kParameterInput/b/kParameterInputOutput/0/6/kNumber/c/kParameterOutput");
}

// A statement that runs past the session's query timeout is ended by the
// driver with an error (the sleep it runs would take a minute, so an
// answer at all shows it did not wait that long); the session goes on and
// its next statement runs.
TEST_P(OdbcServer, AStatementPastTheQueryTimeoutIsEnded) {
  const roottest::vars v = session(
      "set db.$querytimeout to 1\n"
      "set code to st.$execdirect('SELECT pg_sleep(60)')\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
      "set s to concat(db.$querytimeout,'/',st.$nativeerrortext<>'')\n"
      "set code to code*10+st.$execdirect('SELECT 7 AS a')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(s,'/',l.1.a)");
  EXPECT_EQ(v.code, 11) << v.msg;
  EXPECT_EQ(v.s, "1/1/7") << v.msg;
}

// The driver's TLS setting goes in the session's connection text as the
// driver spells it, and reaches the driver as it stands: TLS required (the
// test server has none) fails the logon with the driver's own error; with
// the text emptied the same session logs on.
TEST_P(OdbcServer, ATlsSettingOfTheConnectionTextReachesTheDriver) {
  const database& d = GetParam();
  const roottest::vars v = runin(
      runner(),
      "set db.$connectionstring to 'SSLmode=require'\n" + logon(env(d.password)) +
          "set code to r2\n"
          "set msg to db.$nativeerrortext\n"
          "set s to concat(pos('SSL',db.$nativeerrortext)>0,'/',db.$state)\n"
          "set db.$connectionstring to ''\n" + logon(env(d.password)) +
          "set code to code*10+r2\n"
          "set s to concat(s,'/',db.$state)",
      {{"db", kObject}, {"r2", kNumber}}, {{"db", ".ODBCDAM.ODBCSESS"}});
  EXPECT_EQ(v.code, 1) << v.msg;
  EXPECT_EQ(v.s, "1/kSessionLoggedOff/kSessionLoggedOn") << v.msg;
}

const database kSqlite{"sqlite", nullptr, nullptr, "integer", "hex(b)"};
const database kPostgres{"pg", "ZEMRA_PG_USER", "ZEMRA_PG_PASSWORD", "int4",
                         "upper(encode(convert_to(b,''UTF8''),''hex''))"};

INSTANTIATE_TEST_SUITE_P(Servers, OdbcServer,
                         ::testing::Values(kPostgres),
                         [](const ::testing::TestParamInfo<database>& i) { return std::string(i.param.dsn); });

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcDam,
                         ::testing::Values(kSqlite, kPostgres),
                         [](const ::testing::TestParamInfo<database>& i) { return std::string(i.param.dsn); });

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcDriverLists,
                         ::testing::Values(kSqlite, kPostgres),
                         [](const ::testing::TestParamInfo<database>& i) { return std::string(i.param.dsn); });

}  // namespace
