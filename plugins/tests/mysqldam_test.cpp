// The MySQL access module against a real MariaDB server (the private one
// tools/dbservers starts): logon with a password from the method, prepared
// statements with bind variables of every kind, fetching, transactions, the
// catalogue, type texts, and a connection lost in the middle of a run.
// Without a server these tests fail, saying why.

#include <string>

#include <gtest/gtest.h>

#include "engine/tstack.h"
#include "plugins/tests/damfixture.h"
#include "plugins/tests/blockfetch.h"
#include "plugins/tests/conformrun.h"
#include "plugins/tests/laterkill.h"
#include "plugins/tests/tablecases.h"

namespace {

using damtest::env;

class MySqlDam : public damtest::damfx {
 protected:
  void SetUp() override { load("MYSQLDAM", "MariaDB", "ZEMRA_MARIADB_PORT", "ZEMRA_MARIADB_ERROR"); }
  std::string logon(const char* var = "db", const std::string& password = env("ZEMRA_MARIADB_PASSWORD")) {
    return std::string("set ") + var + ".$port to " + env("ZEMRA_MARIADB_PORT") + "\n" + "set " + var +
           ".$database to '" + env("ZEMRA_MARIADB_DATABASE") + "'\n" + "set r2 to " + var + ".$logon('" +
           env("ZEMRA_MARIADB_HOST") + "','" + env("ZEMRA_MARIADB_USER") + "','" + password + "','')\n";
  }
  // A test that made its table on the server drops it again (a session
  // drops the table before it runs its text).
  void TearDown() override {
    if (made) session("");
    damfx::TearDown();
  }
  roottest::vars session(const std::string& text) {
    made = true;
    std::vector<std::pair<const char*, ffttype>> locals = conformrun::bindlocals();
    locals.insert(locals.end(), {{"db", kObject}, {"db2", kObject}, {"st", kObject}, {"st2", kObject}, {"r2", kNumber},
                                 {"x", kInteger}, {"y", kCharacter}, {"z", kNumber}, {"d", kDate}, {"b", kBoolean},
                                 {"l", kList}, {"l2", kList}, {"t", kList}, {"w", kRow}, {"o", kRow}});
    return runin(ran = runner(),
                 logon() + "set st to db.$newstatement('one')\n" +
                     "set n to st.$execdirect('DROP TABLE IF EXISTS " + table + "')\n" + text,
                 locals, {{"db", ".MYSQLDAM.MYSQLSESS"}, {"db2", ".MYSQLDAM.MYSQLSESS"}});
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

// Values of each kind travel as bound values: a text that looks like SQL
// is stored as it stands, a number keeps its places, a date its day, a
// boolean comes back as one, a null as a null.
TEST_F(MySqlDam, BoundValuesOfEachKindComeBackAsTheyWent) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT, b VARCHAR(40), c DECIMAL(10,2), d DATE, e TINYINT(1), f BIGINT, "
      "g DECIMAL(6,2))')\n"
      "set x to 7\n"
      "set y to \"'; DROP TABLE x; --\"\n"
      "set z to 12.25\n"
      "set d to #D\n"
      "set b to kTrue\n"
      "set code to st.$prepare('INSERT INTO @T (a,b,c,d,e,f,g) VALUES (@[x],@[y],@[z],@[d],@[b],-9000000000,3.75)')\n"
      "set code to code+st.$execute()\n"
      "set x to #NULL\n"
      "set y to 'plain'\n"
      "set b to kFalse\n"
      "set code to code+st.$execute()\n"
      "set code to code+st.$execdirect('SELECT a,b,g,e,f,d FROM @T ORDER BY b')\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b,'/',l.1.g,'/',l.1.e,'/',l.1.f)\n"
      // The date fetched goes back as a bound value and finds its row.
      "set d to l.1.d\n"
      "set code to code*10+st.$execdirect('SELECT count(*) AS n FROM @T WHERE d=@[d]')\n"
      "set code to code*10+st.$fetch(l2,10)\n"
      "set y to concat(l2.$linecount,'/',l2.1.n)\n"
      "set msg to concat(isnull(l.2.a),'/',l.2.b,'/',l.2.e,'/',y)"));
  EXPECT_EQ(v.n, 1) << v.msg;
  EXPECT_EQ(v.code, 4111) << v.s << " | " << v.msg;
  EXPECT_EQ(v.s, "2/7/'; DROP TABLE x; --/3.75/yes/-9000000000");
  EXPECT_EQ(v.msg, "1/plain/no/1/2");
}

// Rows handed to the list a fetch at a time as a block hold the cells the
// rows added one by one hold (see blockfetch.h), and the block path ran.
// The program's characters go as they are by default: the texts are ASCII.
TEST_F(MySqlDam, RowsFetchedAsABlockHoldTheCellsOfRowsAddedOneByOne) {
  conformrun::rows fetched[2];
  for (const int strip : {0, 1}) {
    const conformrun::blockcount blocks;
    const roottest::vars v = session(t(conformrun::blockfetch("DOUBLE", "row ", strip, 1)));
    EXPECT_EQ(v.code, conformrun::kBlockFetchCode) << v.msg;
    fetched[strip] = lasttypedrows();
    conformrun::expectblocks(blocks, strip, 1);
  }
  EXPECT_EQ(fetched[0], fetched[1]);
  conformrun::expectblockrows(fetched[0], "row ");
}

// A text longer than the module's chunk size goes to the server in pieces
// and comes back whole, and a list takes it whole.
TEST_F(MySqlDam, ALongTextTravelsWhole) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT, b LONGTEXT)')\n"
      "set #S1 to 'abcdefgh'\n"
      "for x from 1 to 14 step 1\n"
      "set #S1 to concat(#S1,#S1)\n"
      "end for\n"
      "set code to st.$execdirect('INSERT INTO @T (a,b) VALUES (1,@[#S1])')\n"
      "set code to code+st.$execdirect('SELECT a,b,length(b) AS n FROM @T')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.1.n,'/',len(l.1.b),'/',l.1.b=#S1)"));
  EXPECT_EQ(v.code, 21);
  EXPECT_EQ(v.s, "131072/131072/1");
}

// A text of as many characters as its column holds comes back whole when
// its characters take more bytes than that as the column keeps them
// ("héllo wörld", 11 characters, 13 bytes of UTF-8): the same as from a
// text column, whose buffer takes the result's longest value.
TEST_F(MySqlDam, ATextAsLongAsItsColumnComesBackWhole) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a VARCHAR(11), b TEXT)')\n"
      "set code to st.$execdirect('INSERT INTO @T (a,b) VALUES (_utf8mb4 X''68C3A96C6C6F2077C3B6726C64'',_utf8mb4 X''68C3A96C6C6F2077C3B6726C64'')')\n"
      "set code to code*10+st.$execdirect('SELECT a,b,char_length(a) AS n FROM @T')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.n,'/',l.1.a=l.1.b,'/',len(l.1.a)>=11)"));
  EXPECT_EQ(v.code, 111) << v.s;
  EXPECT_EQ(v.s, "1/11/1/1");
}

// A text beyond ASCII ("héllo wörld" and an omega, which Latin-1 lacks)
// goes to the server as the program's characters, through a literal and
// through a bound value, is stored as those characters (the column's UTF-8
// shows it), and comes back as the program's characters: with the
// session's default character map and with the host's character sets.
TEST_F(MySqlDam, TextsBeyondAsciiTravelAsTheProgramsCharacters) {
  for (const char* mode : {"", "set db.$charmap to 0\n"}) {
    SCOPED_TRACE(mode);
    const roottest::vars v = session(t(std::string(mode) +
        "set y to 'h\x8Ello w\x9Arld \xBD'\n"
        "set n to st.$execdirect('CREATE TABLE @T (a INT, b VARCHAR(20) CHARACTER SET utf8mb4)')\n"
        "set code to st.$execdirect(concat('INSERT INTO @T (a,b) VALUES (1,''',y,''')'))\n"
        "set code to code*10+st.$execdirect('INSERT INTO @T (a,b) VALUES (2,@[y])')\n"
        "set code to code*10+st.$execdirect('SELECT a,b,hex(b) AS h FROM @T ORDER BY a')\n"
        "set code to code*10+st.$fetch(l,10)\n"
        "set s to concat(l.$linecount,'/',l.1.b=y,'/',l.2.b=y,'/',l.1.h,'/',l.2.h)\n"
        "set msg to concat(db.$charmap,'/',db.$nativeerrortext)"));
    EXPECT_EQ(v.code, 1111) << v.msg;
    EXPECT_EQ(v.s, "2/1/1/68C3A96C6C6F2077C3B6726C6420CEA9/68C3A96C6C6F2077C3B6726C6420CEA9") << v.msg;
    EXPECT_EQ(v.msg, std::string(*mode ? "kMapCharacterSets" : "kMapNone") + "/");
  }
}

// A bound value longer than the session's threshold goes in pieces of the
// chunk size, each piece read from the value itself, and arrives whole:
// a short value, several pieces with a short last one, an empty value, and
// a null after the long value (which goes as a null, not in pieces).
TEST_F(MySqlDam, ABoundValueBeyondTheThresholdArrivesWhole) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT, b LONGTEXT)')\n"
      "set db.$lobthreshold to 1000\n"
      "set db.$lobchunksize to 300\n"
      "set code to st.$prepare('INSERT INTO @T (a,b) VALUES (@[x],@[#S1])')\n"
      "set x to 1\n"
      "set #S1 to '0123456789'\n"
      "set code to code+st.$execute()\n"
      "set x to 2\n"
      "set #S1 to ''\n"
      "for z from 1 to 234 step 1\n"
      "set #S1 to concat(#S1,'0123456789')\n"
      "end for\n"
      "set #S1 to concat(#S1,'01234')\n"
      "set code to code+st.$execute()\n"
      "set x to 3\n"
      "set #S1 to #NULL\n"
      "set code to code+st.$execute()\n"
      "set x to 4\n"
      "set #S1 to ''\n"
      "set code to code+st.$execute()\n"
      "set code to code*10+st.$execdirect(\"SELECT a,length(b) AS n,"
      "b=CONCAT(REPEAT('0123456789',234),'01234') AS same FROM @T ORDER BY a\")\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.1.n,'/',l.2.n,'/',isnull(l.3.n),'/',l.4.n,'/',l.2.same)"));
  EXPECT_EQ(v.code, 511);
  EXPECT_EQ(v.s, "10/2345/1/0/1");
}

// A wrong password fails the logon with the server's own error, which does
// not repeat the password; the same session then logs on.
TEST_F(MySqlDam, AWrongPasswordFailsAndTheSessionLogsOnAfter) {
  const roottest::vars v = runin(
      runner(),
      logon("db", "not-the-Secret-9") +
          "set code to r2\n"
          "set s to concat(db.$nativeerrorcode,'|',db.$nativeerrortext)\n" +
          logon() + "set msg to concat(r2,'/',db.$state)",
      {{"db", kObject}, {"r2", kNumber}}, {{"db", ".MYSQLDAM.MYSQLSESS"}});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s.substr(0, 5), "1045|") << v.s;
  EXPECT_EQ(v.s.find("not-the-Secret-9"), std::string::npos);
  EXPECT_EQ(v.msg, "1/kSessionLoggedOn");
}

// A logon with a wrong password, one with the right password, a change of
// user with a wrong one, a failing statement and the connection's own
// texts leave neither password in the debugger's trace log or any text
// the session or statement gives.
TEST_F(MySqlDam, APasswordNeverAppearsInATrace) {
  const std::string right = env("ZEMRA_MARIADB_PASSWORD"), wrong = "not-the-Secret-9";
  // n counts where either password is found in the texts named.
  const auto look = [&](std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* x : texts) out += "set n to n+pos('" + wrong + "'," + x + ")+pos('" + right + "'," + x + ")\n";
    return out;
  };
  traceClear();
  const roottest::vars v = runin(
      runner(),
      "set n to 0\n" + logon("db", wrong) + "set code to r2\n" + look({"db.$errortext", "db.$nativeerrortext"}) +
          logon("db", right) +
          "set st to db.$newstatement('one')\n"
          "set code to code*10+r2\n"
          "set code to code*10+st.$execdirect('SELECT nothing FROM nowhere')\n" +
          look({"st.$errortext", "st.$nativeerrortext", "db.$status()", "db.$hostinfo"}) +
          "set b to db.$changeuser('" + env("ZEMRA_MARIADB_USER") + "','" + wrong + "')\n"
          "set code to code*10+b\n" +
          look({"db.$errortext", "db.$nativeerrortext"}),
      {{"db", kObject}, {"st", kObject}, {"r2", kNumber}, {"b", kBoolean}}, {{"db", ".MYSQLDAM.MYSQLSESS"}});
  EXPECT_EQ(v.code, 100) << "the wrong logon, the right one, the statement, the change of user";
  EXPECT_EQ(v.n, 0);
  for (const std::string& secret : {wrong, right})
    for (const std::string& line : traceLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Manual transactions: a rollback takes the row back, a commit keeps it; a
// second session sees only what was committed.
TEST_F(MySqlDam, ManualTransactionsCommitAndRollBack) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT) ENGINE=InnoDB')\n"
      "set db.$transactionmode to 1\n"
      "set code to st.$execdirect('INSERT INTO @T VALUES (1)')\n"
      "set code to code+db.$rollback()\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (2)')\n"
      "set code to code+db.$commit()\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (3)')\n" +
      logon("db2") +
      "set st2 to db2.$newstatement('two')\n"
      "set n to st2.$execdirect('SELECT a FROM @T ORDER BY a')\n"
      "set n to st2.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.a)\n"
      "set code to code+db.$rollback()"));
  EXPECT_EQ(v.code, 6);
  EXPECT_EQ(v.s, "1/2");
}

// In automatic mode a read is a transaction of its own: a session that only
// reads sees the rows another session commits after each of its reads,
// whether the read fetched every row or was given up part way (by the next
// execution, or by clearing it), although InnoDB reads from one snapshot
// per transaction.
TEST_F(MySqlDam, AutomaticModeEndsEachReadsTransaction) {
  const std::string read = "set code to code+st2.$execdirect('SELECT a FROM @T ORDER BY a DESC')\n";
  const auto newest = [](const char* rows) {
    return std::string("set code to code+st2.$fetch(l2,") + rows + ")\nset s to concat(s,'/',l2.1.a)\n";
  };
  const auto insert = [](int a) {
    return "set code to code+st.$execdirect('INSERT INTO @T VALUES (" + std::to_string(a) + ")')\n";
  };
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT) ENGINE=InnoDB')\n" + insert(1) + logon("db2") +
      "set st2 to db2.$newstatement('reader')\n"
      "set code to code+st2.$execdirect('SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ')\n" + read +
      newest("10") + insert(2) + read + newest("1") + insert(3) + read + newest("1") +
      "set code to code+st2.$clear()\n" + insert(4) + read + newest("10") +
      "set msg to concat(st2.$errortext,'/',st2.$nativeerrortext)\nset n to db2.$logoff()"));
  // Nine executions and one clear; the fetches answer 1 (all rows), 0, 0
  // (more rows follow) and 1.
  EXPECT_EQ(v.code, 9 + 1 + 2) << v.msg;
  EXPECT_EQ(v.s, "/1/2/3/4");
  EXPECT_EQ(v.n, 1);
}

// The catalogue: tables and views, the columns of a table with their types,
// keys and nulls, and its indexes.
TEST_F(MySqlDam, TheCatalogueListsTablesColumnsAndIndexes) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (id INT PRIMARY KEY, name VARCHAR(30) NOT NULL, note TEXT, "
      "KEY byname (name))')\n"
      "set n to st.$execdirect('CREATE OR REPLACE VIEW v_@T AS SELECT id FROM @T')\n"
      "set code to st.$tables(0)\n"
      "set code to code*10+st.$fetch(l,1000)\n"
      "set s to concat(l.$search(l.tablename='@T',1,0,0,0)>0,'/',l.$search(l.tablename='v_@T',1,0,0,0)>0)\n"
      "set code to code*10+st.$columns('@T')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set msg to concat(l2.$linecount,'/',l2.1.columnname,'/',l2.1.sqldatatype,'/',l2.1.primarykey,'/',"
      "l2.2.length,'/',l2.2.null,'/',l2.3.null,'/',l2.2.index)\n"
      "set n to st.$execdirect('DROP VIEW v_@T')"));
  EXPECT_EQ(v.code, 1111) << v.s << " | " << v.msg;
  EXPECT_EQ(v.s, "1/1");
  EXPECT_EQ(v.msg, "3/id/INT/yes/30/no/yes/yes");
}

// The indexes of a table, with their columns and uniqueness; a kind of
// index keeps only its rows.
TEST_F(MySqlDam, TheCatalogueListsIndexes) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (id INT PRIMARY KEY, name VARCHAR(30) NOT NULL, KEY byname (name))')\n"
      "set code to st.$indexes('@T',2)\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.indexname,'/',l.1.unique,'/',l.2.indexname,'/',l.2.columnname,'/',"
      "l.2.unique)\n"
      "set code to code*10+st.$indexes('@T',0)\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set msg to concat(l.$linecount,'/',l.1.indexname,'/',l.1.columnposition)"));
  EXPECT_EQ(v.code, 1111);
  EXPECT_EQ(v.s, "2/PRIMARY/yes/byname/name/no");
  EXPECT_EQ(v.msg, "1/PRIMARY/1");
}

// Column type texts for generated DDL come from the mapping table: a
// length fills its "$", places theirs, a float and a time find their rows.
TEST_F(MySqlDam, ColumnTypeTextsComeFromTheMappingTable) {
  const roottest::vars v = session(
      "set s to concat(db.$coltext(y),'|',db.$coltext(x),'|',db.$coltext(z),'|',db.$coltext(d),'|',db.$coltext(b))\n"
      "set code to db.$getmappingtable(l)\n"
      "set msg to concat(l.$linecount,'/',l.$colcount,'/',l.1.mysqltype)");
  EXPECT_EQ(v.s, "VARCHAR(100)|INT|DOUBLE|DATE|TINYINT(1)") << v.s;
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "20/4/VARCHAR($)");
}

// The session's own methods: a direct query whose rows a list takes (a
// NULL as a NULL), the insert id (beyond 32 bits whole), and a mapping
// table replaced by a list of four columns (a lower-case type text finds
// its field type; a list of three columns changes nothing). The logon
// time-out keeps a value beyond 16 bits.
TEST_F(MySqlDam, DirectQueriesAndTheMappingTable) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (id BIGINT AUTO_INCREMENT PRIMARY KEY, a INT, b VARCHAR(10))')\n"
      "set code to db.$query('INSERT INTO @T (a,b) VALUES (5,NULL),(6,\"six\")')\n"
      "set x to db.$insertid()\n"
      "set code to code+db.$query('SELECT a,b FROM @T ORDER BY a')\n"
      "set code to code+db.$queryresult(l)\n"
      "set s to concat(x,'/',l.$linecount,'/',l.1.a,'/',isnull(l.1.b),'/',l.2.b)\n"
      "set code to code+db.$query('ALTER TABLE @T AUTO_INCREMENT=5000000000')\n"
      "set code to code+db.$query('INSERT INTO @T (a) VALUES (7)')\n"
      "set z to db.$insertid()\n"
      "set db.$logontimeout to 70000\n"
      "set s to concat(s,'/',z,'/',db.$logontimeout)\n"
      "set code to code+db.$getmappingtable(l2)\n"
      "set l2.1.4 to 'text'\n"
      "set code to code+db.$setmappingtable(l2)\n"
      "set msg to db.$coltext(y)\n"
      "do l2.$cols.$remove(4)\n"
      "set code to code*10+db.$setmappingtable(l2)\n"
      "set msg to concat(msg,'/',db.$coltext(y))"));
  EXPECT_EQ(v.code, 70) << v.s << " | " << v.msg;
  EXPECT_EQ(v.s, "1/2/5/1/six/5000000000/70000");
  EXPECT_EQ(v.msg, "text/text");
}

// A connection the server ends in the middle of a run: the next statement
// fails with the client library's error for a lost server, at once, and
// the session logs on again and goes on.
TEST_F(MySqlDam, ALostConnectionFailsAndTheSessionLogsOnAgain) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT)')\n" +
      logon("db2") +
      "set code to db2.$query(concat('KILL ',db.$threadid))\n"
      "set n to st.$execdirect('INSERT INTO @T VALUES (1)')\n"
      "set s to concat(n,'/',st.$nativeerrorcode)\n" +
      logon() +
      "set st to db.$newstatement('again')\n"
      "set code to code+st.$execdirect('INSERT INTO @T VALUES (2)')\n"
      "set code to code+st.$execdirect('SELECT a FROM @T')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set msg to concat(l.$linecount,'/',l.1.a)"));
  const bool lost = v.s == "0/2006" || v.s == "0/2013";
  EXPECT_TRUE(lost) << v.s;
  EXPECT_EQ(v.code, 31);
  EXPECT_EQ(v.msg, "1/2");
}

// The session's own connection ended from a second connection while a
// long statement runs on it: the statement fails at once (it would sleep a
// minute) with the client library's error for a lost server, and the
// session logs on again and goes on.
TEST_F(MySqlDam, AConnectionEndedMidStatementFailsItAndTheSessionLogsOnAgain) {
  const roottest::vars v = laterkill::whileending(laterkill::mariadbcommand("zemra_mid_mysql"), [&] {
    return session(t("set n to st.$execdirect('SELECT SLEEP(" + std::to_string(laterkill::kSleepSeconds) +
                     ") AS zemra_mid_mysql')\n"
                     "set s to concat(n,'/',st.$nativeerrorcode)\n" +
                     logon() +
                     "set st to db.$newstatement('again')\n"
                     "set code to r2*10+st.$execdirect('SELECT 7 AS a')\n"
                     "set code to code*10+st.$fetch(l,10)\n"
                     "set msg to l.1.a"));
  });
  EXPECT_TRUE(v.s == "0/2013" || v.s == "0/2006") << v.s;
  EXPECT_EQ(v.code, 111);
  EXPECT_EQ(v.msg, "7");
}

// The session's methods on the connection itself: a ping, the character
// set the logon chose, the server's status text, client options of both
// kinds of value (one missing fails with the module's error), and a change
// of user: to the same user, statements go on (on handles made afresh: the
// client library lets go of the old ones); with a wrong password it fails
// with the server's error, which does not repeat the password.
TEST_F(MySqlDam, TheConnectionsOwnMethods) {
  const std::string user = env("ZEMRA_MARIADB_USER");
  const roottest::vars v = session(t(
      "set s to concat(db.$ping(),'/',db.$charset(),'/',mid(db.$status(),1,7))\n"
      "set s to concat(s,'/',db.$setoption(0,5),'/',db.$setoption(3,'SET @z=1'))\n"
      "set s to concat(s,'/',db.$setoption(0),'/',db.$errorcode)\n"
      "set s to concat(s,'/',db.$changeuser('" + user + "','" + env("ZEMRA_MARIADB_PASSWORD") + "'))\n"
      "set code to st.$execdirect('CREATE TABLE @T (a INT)')\n"
      "set code to code*10+st.$execdirect('SELECT CURRENT_USER()')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set msg to l.1.1\n"
      "set b to db.$changeuser('" + user + "','not-the-Secret-9')\n"
      "set s to concat(s,'/',b,'/',db.$nativeerrorcode,'/',pos('not-the-Secret-9',db.$nativeerrortext))"));
  EXPECT_EQ(v.s, "yes/macroman/Uptime:/yes/yes/no/kDamErrMissingParameter/yes/no/1045/0") << v.s;
  EXPECT_EQ(v.code, 111);
  EXPECT_EQ(v.msg.substr(0, user.size() + 1), user + "@") << v.msg;
}

// The client library's options go to every connection of the session,
// also after a logoff: the server's certificate to be verified (option
// 21, which asks for TLS; the test server has none) fails each logon with
// the library's TLS error until the option is set back, and a command the library runs on connecting (option 3) runs
// again on the next connection.
TEST_F(MySqlDam, ClientOptionsHoldForEveryConnection) {
  const roottest::vars v = runin(
      runner(),
      "set b to db.$setoption(21,1)\n"
      "set s to b\n" + logon() + "set code to r2\n"
      "set s to concat(s,'/',db.$nativeerrorcode,'/',pos('SSL',db.$nativeerrortext)>0)\n" + logon() +
          "set code to code*10+r2\n"
          "set s to concat(s,'/',db.$nativeerrorcode)\n"
          "set b to db.$setoption(21,0)\n"
          "set b to db.$setoption(3,'SET @zemra_init=5')\n" + logon() +
          "set code to code*10+r2\n"
          "set code to code*10+db.$logoff()\n" + logon() +
          "set code to code*10+r2\n"
          "set st to db.$newstatement('one')\n"
          "set code to code*10+st.$execdirect('SELECT @zemra_init AS z')\n"
          "set code to code*10+st.$fetch(l,10)\n"
          "set msg to concat(db.$nativeerrortext,'/',l.1.z)",
      {{"db", kObject}, {"st", kObject}, {"r2", kNumber}, {"b", kBoolean}, {"l", kList}},
      {{"db", ".MYSQLDAM.MYSQLSESS"}});
  // Two failed logons, then the logon, logoff, logon, statement and fetch.
  EXPECT_EQ(v.code, 11111) << v.msg;
  EXPECT_EQ(v.s, "yes/2026/1/2026") << v.msg;
  EXPECT_EQ(v.msg, "/5");
}

// A read timeout of the client library (option 11, in seconds) ends a
// statement that keeps the server busy past it: the statement fails with
// the library's lost-connection error (its sleep would take a minute, so an
// answer at all shows it did not wait that long), and the session logs on
// again and goes on.
TEST_F(MySqlDam, TheReadTimeoutEndsAHungStatement) {
  const roottest::vars v = runin(
      runner(),
      "set b to db.$setoption(11,1)\n" + logon() +
          "set code to r2\n"
          "set st to db.$newstatement('one')\n"
          "set code to code*10+st.$execdirect('SELECT SLEEP(60)')\n"
          "set s to st.$nativeerrorcode\n" + logon() +
          "set code to code*10+r2\n"
          "set st to db.$newstatement('two')\n"
          "set code to code*10+st.$execdirect('SELECT 7 AS a')\n"
          "set code to code*10+st.$fetch(l,10)\n"
          "set msg to concat(st.$nativeerrortext,'/',l.1.a)",
      {{"db", kObject}, {"st", kObject}, {"r2", kNumber}, {"b", kBoolean}, {"l", kList}},
      {{"db", ".MYSQLDAM.MYSQLSESS"}});
  EXPECT_EQ(v.code, 10111) << v.msg;
  EXPECT_EQ(v.s, "2013");
  EXPECT_EQ(v.msg, "/7");
}

// The procedures whose definer is the test's user, and a procedure's
// parameters read from its parameter list: kinds (a parameter without a
// mode word is an input), names, types, lengths and scales.
TEST_F(MySqlDam, TheCatalogueListsProceduresAndTheirParameters) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('DROP PROCEDURE IF EXISTS @T_p')\n"
      "set n to st.$execdirect('CREATE PROCEDURE @T_p(pin INT, INOUT b DECIMAL(10,2), OUT c VARCHAR(20)) "
      "BEGIN SET c = pin; END')\n"
      "set code to st.$rpcprocedures('" + env("ZEMRA_MARIADB_USER") + "')\n"
      "set code to code*10+st.$fetch(l,1000)\n"
      "set s to l.$search(l.procedurename='@T_p',1,0,0,0)>0\n"
      "set x to l.$search(l.procedurename='@T_p',1,0,0,0)\n"
      "set t to l.[x].daminfo\n"
      "set y to concat(t.$colcount,'/',t.1.type,'/',t.1.language,'/',t.1.sqldataaccess,'/',t.1.deterministic,'/',"
      "t.1.securitytype,'/',t.1.created>0)\n"
      "set code to code*10+st.$rpcparameters('@T_p')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set msg to concat(l2.$linecount,'/',l2.1.parametername,'/',l2.1.passtype,'/',l2.1.datatype,'/',"
      "l2.2.parametername,'/',l2.2.passtype,'/',l2.2.datatype,'/',l2.2.length,'/',l2.2.scale)\n"
      "set s to concat(s,'/',l2.3.parametername,'/',l2.3.passtype,'/',l2.3.sqldatatype,'/',l2.3.length,'|',y)\n"
      "set n to st.$execdirect('DROP PROCEDURE @T_p')"));
  EXPECT_EQ(v.code, 1111) << v.msg;
  // The procedure's details after the bar.
  EXPECT_EQ(v.s, "1/c/kParameterOutput/VARCHAR(20)/20|13/PROCEDURE/SQL/CONTAINS_SQL/no/DEFINER/1");
  EXPECT_EQ(v.msg, "3/pin/kParameterInput/kInteger/b/kParameterInputOutput/kNumber/10/2");
}

// A procedure is called with the method's values bound (what looks like
// SQL stays a value), its parameters defined from its own parameter list.
// One with outputs is refused: their values would never be set.
TEST_F(MySqlDam, ProceduresAreCalledWithBoundValues) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT, b VARCHAR(30))')\n"
      "set n to st.$execdirect('DROP PROCEDURE IF EXISTS @T_p')\n"
      "set n to st.$execdirect('CREATE PROCEDURE @T_p(pa INT, pb VARCHAR(30)) BEGIN INSERT INTO @T VALUES (pa, pb); END')\n"
      "set code to st.$rpcparameters('@T_p')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set code to code*10+db.$rpcdefine('@T_p',l2)\n"
      "set x to 7\n"
      "set y to \"x'); DROP TABLE t; --\"\n"
      "set code to code*10+st.$rpc('@T_p',x,y)\n"
      "set msg to concat(st.$errortext,'/',st.$nativeerrortext)\n"
      "set code to code*10+st.$execdirect('SELECT a,b FROM @T')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b)\n"
      "set n to st.$execdirect('CREATE PROCEDURE @T_q(pa INT, OUT pb INT) BEGIN SET pb = pa; END')\n"
      "set n to st.$rpcparameters('@T_q')\n"
      "set n to st.$fetch(l2,100)\n"
      "set n to db.$rpcdefine('@T_q',l2)\n"
      "set s to concat(s,'/',st.$rpc('@T_q',x,z))\n"
      "set n to st.$execdirect('DROP PROCEDURE @T_p')\n"
      "set n to st.$execdirect('DROP PROCEDURE @T_q')"));
  EXPECT_EQ(v.code, 111111) << v.msg;
  EXPECT_EQ(v.s, "1/7/x'); DROP TABLE t; --/0");
}

// A table name from a method is a name: one with a database part finds
// the table there; one carrying SQL of its own names no table (run as
// given, this one would list the table's columns).
TEST_F(MySqlDam, CatalogueNamesAreQuotedAsNames) {
  const roottest::vars v = session(t(
      "set n to st.$execdirect('CREATE TABLE @T (a INT, b INT)')\n"
      "set code to st.$columns('" + env("ZEMRA_MARIADB_DATABASE") + ".@T')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set s to l.$linecount\n"
      "set code to code*10+st.$columns('@T where 1=0 --')\n"
      "set s to concat(s,'/',st.$nativeerrorcode)\n"
      "set code to code*10+st.$indexes('@T` where 1=0 --',2)"));
  EXPECT_EQ(v.code, 1100);
  EXPECT_EQ(v.s, "2/1146");
}

// The table-instance cases through the module (tablecases.h).
TEST_F(MySqlDam, TableInstancesWorkOnTheServer) {
  ASSERT_TRUE(tablecases::makeschema(host.get(), newclass("p", kFmtSchema), table));
  tablecases::runall(table, [this](const std::string& text) { return session(text); });
}

}  // namespace

// The engine's conformance table through the module (conformrun.h).
TEST_F(MySqlDam, TheConformanceTableRunsOnTheServer) {
  conformrun::runall("mariadb", "mysql", [this](const std::string& text) {
    roottest::vars v = session(text);
    return conformrun::outcome{v, lastrows()};
  });
}
