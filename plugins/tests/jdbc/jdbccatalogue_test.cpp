// The JDBC module's catalogue and its failures against real servers:
// tables, columns with their primary key, indexes by kind; errors with the
// server's text and never the password; a connection the server drops
// fails the next statement, and the session logs on again; transactions
// in manual mode.

#include <string>

#include "plugins/tests/jdbc/jdbcfixture.h"
#include "plugins/tests/laterkill.h"

namespace {

using jdbctest::jdbcfx;

// A table and a view listed by kind, the columns of the table with their
// program types and the primary key marked, and its indexes: all, unique
// only, and non-unique only.
TEST_P(jdbcfx, TheCatalogueListsTablesColumnsAndIndexes) {
  JDBC_NEED_SERVER();
  const roottest::vars v = session(
      sql("DROP VIEW IF EXISTS zj_cv") + sql("DROP TABLE IF EXISTS zj_c") +
      sql("CREATE TABLE zj_c (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(30), price DECIMAL(8,2))") +
      sql("CREATE INDEX zj_ci ON zj_c (name)") + sql("CREATE VIEW zj_cv AS SELECT id FROM zj_c") +
      "set code to code+st.$tables(1)+st.$fetch(l,1000)\n"
      "set s to concat(l.$search($ref.tablename='zj_c',1,0,0,0)>0,l.$search($ref.tablename='zj_cv',1,0,0,0)>0)\n"
      "set code to code+st.$tables(2)+st.$fetch(l,1000)\n"
      "set s to concat(s,'/',l.$search($ref.tablename='zj_c',1,0,0,0)>0,l.$search($ref.tablename='zj_cv',1,0,0,0)>0)\n"
      "set code to code+st.$columns('zj_c')+st.$fetch(l3,100)\n"
      "set msg to concat(l3.$linecount,'/',l3.1.columnname,'/',l3.1.primarykey,'/',l3.2.primarykey,'/',l3.2.length,'/',"
      "l3.2.datatype,'/',l3.3.scale,'/',l3.1.null,'/',l3.2.null)\n"
      "set code to code+st.$indexes('zj_c',2)+st.$fetch(l2,100)\n"
      "set s to concat(s,'/',l2.$linecount)\n"
      "set code to code+st.$indexes('zj_c',0)+st.$fetch(l2,100)\n"
      "set s to concat(s,'/',l2.$linecount,'/',l2.1.unique)\n"
      "set code to code+st.$indexes('zj_c',1)+st.$fetch(l2,100)\n"
      "set s to concat(s,'/',l2.$linecount,'/',l2.1.indexname,'/',l2.1.columnname)");
  EXPECT_EQ(v.code, 22) << v.s;
  EXPECT_EQ(v.s, "10/01/2/1/kTrue/1/zj_ci/name");
  EXPECT_EQ(v.msg, "3/id/kTrue/kFalse/30/kCharacter/2/kFalse/kTrue");
}

// A statement the server refuses sets the statement's error with the
// server's code and text; a logon with a wrong password fails without the
// password in any text it leaves.
TEST_P(jdbcfx, ServerErrorsReachTheStatementAndNoPasswordIsShown) {
  JDBC_NEED_SERVER();
  const std::string wrong = "Wrong-Secret-71";
  roottest::vars v = session(
      "set code to st.$prepare('SELECT nothing FROM zj_nowhere')+st.$execute()\n"
      "set s to concat(st.$errorcode,'/',st.$nativeerrorcode,'/',len(st.$nativeerrortext)>0)\n"
      "set msg to st.$nativeerrortext");
  EXPECT_EQ(v.code, 1);  // prepared; the execution fails
  // MariaDB's code for a missing table; PostgreSQL's driver gives no code
  // (only its SQL state, in the text).
  const bool pg = std::string(srv().name) == "PostgreSQL";
  EXPECT_EQ(v.s, pg ? "kDamErrExecute/0/1" : "kDamErrExecute/1146/1") << v.msg;
  v = runin(runner(),
            logon(wrong) + "set s to concat(r2,'/',db.$errorcode,'/',db.$state)\n"
                           "set msg to concat(db.$nativeerrortext,db.$errortext,db.$password)",
            {{"db", kObject}, {"r2", kNumber}}, {{"db", ".JDBCDAM.JDBCSESS"}});
  EXPECT_EQ(v.s, "0/kDamErrLogon/kSessionLoggedOff");
  EXPECT_FALSE(v.msg.empty());
  EXPECT_EQ(v.msg.find(wrong), std::string::npos) << v.msg;
}

// The server drops the session's connection: the next statement fails with
// the server's text, and a new logon on the same session object works.
TEST_P(jdbcfx, ALostConnectionFailsAndTheSessionLogsOnAgain) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string myid = pg ? "SELECT pg_backend_pid()" : "SELECT CONNECTION_ID()";
  const std::string kill = pg ? "SELECT pg_terminate_backend(CAST(@[x] AS INTEGER))" : "KILL @[x]";
  const roottest::vars v = session(
      "set st2 to db2.$newstatement('k')\n" + sql(myid) + "set code to code+st.$fetch(l,1)\nset x to l.1.1\n" +
      "set r2 to db2.$logon(" + jdbctest::literal(url()) + "," + jdbctest::literal(user()) + "," +
      jdbctest::literal(password()) + ",'')\n"
      "set st2 to db2.$newstatement('k')\n"
      "set code to code+st2.$prepare(" + jdbctest::literal(kill) + ")+st2.$execute()\n"
      "set n to st.$prepare('SELECT 1')+st.$execute()\n"
      "set s to concat(st.$errorcode,'/',len(st.$nativeerrortext)>0)\n"
      "set n to n*10+db.$logoff()\n"
      "set n to n*10+db.$logon(" + jdbctest::literal(url()) + "," + jdbctest::literal(user()) + "," +
      jdbctest::literal(password()) + ",'')\n"
      "set st to db.$newstatement('again')\n" + sql(myid) + "set msg to concat(st.$fetch(l,1),'/',l.$linecount)");
  EXPECT_EQ(v.code, 6);
  // The prepare gives up the read of the backend's number, whose
  // transaction then ends: PostgreSQL's driver meets the dead connection
  // in that commit and closes it, so the prepare fails. MariaDB's prepare
  // is the driver's own, so only the execution fails.
  EXPECT_EQ(v.s, pg ? "kDamErrNotPrepared/1" : "kDamErrExecute/1");
  // The commit before PostgreSQL's disconnect fails on the dead connection
  // (the logoff answers 0 and keeps the object), MariaDB's needs none.
  EXPECT_EQ(v.n, pg ? 1 : 111);
  EXPECT_EQ(v.msg, "0/1");
}

// The session's own connection ended from a second connection while a
// long statement runs on it: the execution fails at once (it would sleep a
// minute) with the server's text, and the session logs on again and goes
// on.
TEST_P(jdbcfx, AConnectionEndedMidStatementFailsItAndTheSessionLogsOnAgain) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string seconds = std::to_string(laterkill::kSleepSeconds);
  const std::string sleep = (pg ? "SELECT pg_sleep(" : "SELECT SLEEP(") + seconds + ") AS zemra_mid_jdbc";
  const std::string ender = pg ? laterkill::pgcommand("zemra_mid_jdbc") : laterkill::mariadbcommand("zemra_mid_jdbc");
  const roottest::vars v = laterkill::whileending(ender, [&] {
    return session("set n to st.$prepare(" + jdbctest::literal(sleep) +
                   ")\nset n to n*10+st.$execute()\n"
                   "set s to concat(n,'/',len(st.$nativeerrortext)>0)\n"
                   "set b to db.$logoff()\n"
                   "set code to db.$logon(" +
                   jdbctest::literal(url()) + "," + jdbctest::literal(user()) + "," + jdbctest::literal(password()) +
                   ",'')\n"
                   "set st to db.$newstatement('again')\n" +
                   sql("SELECT 7 AS a") + "set code to code*10+st.$fetch(l,1)\nset msg to l.1.a");
  });
  EXPECT_EQ(v.s, "10/1");
  // The logon, the prepare and execution of the next statement, and its
  // fetch's answer for rows fetched (0).
  EXPECT_EQ(v.code, 30);
  EXPECT_EQ(v.msg, "7");
}

// A procedure with an input and an output parameter, defined from a list
// of four columns (type, subtype, length, kind): called as
// {call P(?,?)}, the output lands in the method's second variable.
TEST_P(jdbcfx, AProcedureCallFillsItsOutputParameter) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string create =
      pg ? "CREATE OR REPLACE FUNCTION zj_p(a INTEGER, OUT b INTEGER) AS 'SELECT a*2' LANGUAGE SQL"
         : "CREATE PROCEDURE zj_p(IN a INTEGER, OUT b INTEGER) BEGIN SET b = a*2; END";
  const roottest::vars v = session(
      (pg ? std::string() : sql("DROP PROCEDURE IF EXISTS zj_p")) + sql(create) +
      sql("SELECT 26 AS t, 0 AS s, 0 AS l, 1 AS k UNION ALL SELECT 26, 0, 0, 2") +
      "set code to code*10+st.$fetch(l,10)\n"
      "set n to db.$rpcdefine('zj_p',l)\n"
      "set x to 21\nset z to 0\n"
      "set n to n*10+st.$rpc('zj_p',x,z)\n"
      "set s to concat(z,'/',st.$errorcode,'/',st.$nativeerrortext)");
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.s, "42/kDamNoError/");
}

// A function whose definition names its return value after its argument:
// called as {?=call F(?)}, the return value registered first and the
// argument bound second; the value lands in the statement's return value.
TEST_P(jdbcfx, AFunctionCallReturnsItsValue) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string create =
      pg ? "CREATE OR REPLACE FUNCTION zj_f(a INTEGER) RETURNS INTEGER AS 'SELECT a+1' LANGUAGE SQL"
         : "CREATE FUNCTION zj_f(a INTEGER) RETURNS INTEGER DETERMINISTIC RETURN a+1";
  const roottest::vars v = session(
      (pg ? std::string() : sql("DROP FUNCTION IF EXISTS zj_f")) + sql(create) +
      sql("SELECT 26 AS t, 0 AS s, 0 AS l, 1 AS k UNION ALL SELECT 26, 0, 0, 4") +
      "set code to code*10+st.$fetch(l,10)\n"
      "set n to db.$rpcdefine('zj_f',l)\n"
      "set x to 41\n"
      "set n to n*10+st.$rpc('zj_f',x)\n"
      "set s to concat(st.$rpcreturnvalue,'/',st.$errorcode,'/',st.$nativeerrortext)");
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.s, "42/kDamNoError/");
}

// In manual mode a rollback takes back what the session wrote and a commit
// keeps it.
TEST_P(jdbcfx, ManualTransactionsCommitAndRollBack) {
  JDBC_NEED_SERVER();
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_tx") + sql("CREATE TABLE zj_tx (a INTEGER)") +
      "set db.$transactionmode to 1\n" + sql("INSERT INTO zj_tx (a) VALUES (1)") +
      "set n to db.$rollback()\n" + sql("INSERT INTO zj_tx (a) VALUES (2)") + "set n to n*10+db.$commit()\n" +
      sql("SELECT a FROM zj_tx") + "set code to code*10+st.$fetch(l,10)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',db.$allowstransactions)");
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.code, 101);
  EXPECT_EQ(v.s, "1/2/kTrue");
}

// Automatic mode commits each statement that answers no rows as it runs
// (the execution's own call makes the commit): a second session sees the
// rows at once, bound or not. A manual transaction between them is still
// one: its rollback takes back its row. (The second session reads in
// manual mode, committing after each read.)
TEST_P(jdbcfx, AutomaticModeCommitsEachStatementAsItRuns) {
  JDBC_NEED_SERVER();
  const std::string other = "set code to code+st2.$prepare('SELECT a FROM zj_ac ORDER BY a')+st2.$execute()\n"
                            "set code to code+st2.$fetch(l2,10)+db2.$commit()\n";
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_ac") + sql("CREATE TABLE zj_ac (a INTEGER)") +
      "set x to 1\nset code to code+st.$prepare('INSERT INTO zj_ac (a) VALUES (@[x])')+st.$execute()\n" +
      sql("INSERT INTO zj_ac (a) VALUES (2)") + "set r2 to db2.$logon(" + jdbctest::literal(url()) + "," +
      jdbctest::literal(user()) + "," + jdbctest::literal(password()) + ",'')\n" +
      "set db2.$transactionmode to 1\nset st2 to db2.$newstatement('other')\n" + other +
      "set s to concat(l2.$linecount,'/',l2.2.a)\n" + "set db.$transactionmode to 1\n" +
      sql("INSERT INTO zj_ac (a) VALUES (3)") + "set n to db.$rollback()\nset db.$transactionmode to 0\n" + other +
      "set s to concat(s,'|',l2.$linecount,'/',l2.2.a)\n" + sql("INSERT INTO zj_ac (a) VALUES (4)") + other +
      "set s to concat(s,'|',l2.$linecount,'/',l2.3.a)\nset n to n*10+db2.$logoff()");
  // Six statements of two answers each, and three reads (2, 1 for the
  // fetch of every row and 1 for the commit).
  EXPECT_EQ(v.code, 6 * 2 + 3 * (2 + 1 + 1)) << v.s;
  EXPECT_EQ(v.s, "2/2|2/2|3/4");
  EXPECT_EQ(v.n, 11);
}

// In automatic mode a read is a transaction of its own too: a session that
// only reads sees the rows others commit after each of its reads, whether
// the read fetched every row or was given up part way (by executing the
// statement again, or by clearing it). The reader reads from one snapshot
// per transaction on both servers, so a read left open would show the first
// read's rows for ever.
TEST_P(jdbcfx, AutomaticModeEndsEachReadsTransaction) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string snapshot = pg ? "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ"
                                  : "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ";
  const std::string read = "set code to code+st2.$prepare('SELECT a FROM zj_rd ORDER BY a DESC')+st2.$execute()\n";
  const auto newest = [](const char* rows) {
    return std::string("set code to code+st2.$fetch(l2,") + rows + ")\nset s to concat(s,'/',l2.1.a)\n";
  };
  const auto insert = [](int a) { return sql("INSERT INTO zj_rd (a) VALUES (" + std::to_string(a) + ")"); };
  const roottest::vars v = session(
      sql("DROP TABLE IF EXISTS zj_rd") + sql("CREATE TABLE zj_rd (a INTEGER)") + insert(1) + "set r2 to db2.$logon(" +
      jdbctest::literal(url()) + "," + jdbctest::literal(user()) + "," + jdbctest::literal(password()) +
      ",'')\nset st2 to db2.$newstatement('reader')\n" + "set code to code+st2.$prepare(" +
      jdbctest::literal(snapshot) + ")+st2.$execute()\n" + read + newest("10") + insert(2) + read + newest("1") +
      insert(3) + "set code to code+st2.$execute()\n" + newest("1") + "set code to code+st2.$clear()\n" + insert(4) +
      read + newest("10") + "set s to concat(s,'/',st2.$errorcode)\nset n to db2.$logoff()");
  // Ten statements prepared and executed, one executed again and one
  // cleared; the fetches answer 1 (all rows), 0, 0 (more rows follow) and 1.
  EXPECT_EQ(v.code, 10 * 2 + 1 + 1 + 2) << v.s;
  EXPECT_EQ(v.s, "/1/2/3/4/kDamNoError");
  EXPECT_EQ(v.n, 1);
}

// The procedures the driver lists, and a procedure's parameters with their
// kinds and types (an input, an input-and-output and an output parameter).
// PostgreSQL's driver lists procedures, not functions, and keeps no scale
// of a procedure's numeric parameter.
TEST_P(jdbcfx, TheCatalogueListsProceduresAndTheirParameters) {
  JDBC_NEED_SERVER();
  const bool pg = std::string(srv().name) == "PostgreSQL";
  const std::string create =
      pg ? "CREATE OR REPLACE PROCEDURE zj_pp(a INTEGER, INOUT b NUMERIC, OUT c VARCHAR) "
           "LANGUAGE SQL AS 'SELECT b, CAST(a AS VARCHAR)'"
         : "CREATE PROCEDURE zj_pp(IN a INTEGER, INOUT b DECIMAL(10,2), OUT c VARCHAR(20)) BEGIN SET c = 'x'; END";
  const roottest::vars v = session(
      (pg ? std::string() : sql("DROP PROCEDURE IF EXISTS zj_pp")) + sql(create) +
      "set code to st.$rpcprocedures(" + (pg ? "'public'" : "''") + ")\n"
      "set code to code*10+st.$fetch(l,100000)\n"
      "set s to l.$search(l.procedurename='zj_pp',1,0,0,0)>0\n"
      "set code to code*10+st.$rpcparameters('zj_pp')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set msg to concat(l2.$linecount,'/',l2.1.parametername,'/',l2.1.passtype,'/',l2.1.datatype,'/',"
      "l2.2.parametername,'/',l2.2.passtype,'/',l2.2.datatype,'/',l2.2.scale,'/',l2.3.parametername,'/',"
      "l2.3.passtype,'/',l2.3.datatype)");
  EXPECT_EQ(v.code, 1111) << v.msg;
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, std::string("3/a/kParameterInput/kInteger/b/kParameterInputOutput/kNumber/") + (pg ? "0" : "2") +
                       "/c/kParameterOutput/kCharacter");
}

}  // namespace
