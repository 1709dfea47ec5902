// The old-style ODBC module, loaded from the build's externals folder by
// SQL channels, against two real drivers through iODBC: SQLite's on a file
// and PostgreSQL's ANSI driver on the private server of tools/dbservers
// (without it the PostgreSQL cases fail, saying why). Statements with bound
// values, long values in pieces, texts of several statements, catalogue
// lists, transactions, channels sharing a connection, the session commands
// and server parameters, and the module's errors. Where the host lets a
// message through only while logged on, the test sends it to the module's
// entry itself.

#include <link.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tstack.h"
#include "app/tests/rootfixture.h"
#include "plugins/tests/conformrun.h"
#include "plugins/tests/laterkill.h"
#include "plugins/tests/tablecases.h"
#include "plugins/tests/odbcini.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

struct source {
  const char* dsn;
  bool server;          // needs the private PostgreSQL
  const char* dbms;     // its DBMS name
};
// GoogleTest names a failing case by its source; without this it would print
// the struct's bytes, padding and all.
void PrintTo(const source& s, std::ostream* os) { *os << s.dsn; }

struct answer {
  int32_t code;
  std::string text;
};

class OdbcClassic : public chanfx, public ::testing::WithParamInterface<source> {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    setexternalsfolder(ZEMRA_EXTERNALS);
    ASSERT_FALSE(odbcini::install().empty());
    if (GetParam().server && odbcini::envtext("ZEMRA_PG_PORT").empty())
      FAIL() << "the private PostgreSQL is not running: " << odbcini::envtext("ZEMRA_PG_ERROR");
    for (const char* n : {"dsn", "who", "pw"}) addvar(lib.get(), host, 121, n, kCharacter);
    // A character variable of no practical limit, and a date and time.
    declare("big", kCharacter, 0, finfotype::kMaxVarLength);
    declare("when", kDate, kDateDefault, 0);
    setchars("dsn", GetParam().dsn);
    setchars("who", GetParam().server ? odbcini::envtext("ZEMRA_PG_USER") : "zemra");
    setchars("pw", GetParam().server ? odbcini::envtext("ZEMRA_PG_PASSWORD") : "");
  }
  // The tables and functions the test made are dropped again on a channel
  // of their own.
  void TearDown() override {
    if (!made.empty() || !functions.empty()) {
      run("sql quit");
      std::string drops = start();
      for (const std::string& name : made) drops += "sql 478 {DROP TABLE IF EXISTS " + name + "}\n";
      for (const std::string& name : functions) drops += "sql 478 {DROP FUNCTION IF EXISTS " + name + "}\n";
      ok(drops + "sql quit");
    }
    chanfx::TearDown();
    setexternalsfolder("");
  }
  void declare(const char* name, ffttype type, int16_t subtype, int32_t length) {
    finfotype info;
    info.type = type;
    info.subtype = subtype;
    info.length = length;
    short fieldno = 0;
    uchar renamed = 0;
    str255 n(name, kCsetNative);
    ASSERT_EQ(tqclientnames::addlocvar(here(), 121, 0, 0, n, info, fieldno, renamed), 0) << name;
  }
  datestamptype when() {
    fldval v = var("when");
    datestamptype d{};
    v.getdate(d, kDateDefault);
    return d;
  }
  static std::string start() {
    return "sql start {odbcclassic}\nsql host {[dsn]}\nsql user {[who]}\nsql password {[pw]}\nsql logon\n";
  }
  // Starts, logs on and makes a fresh table of that name and columns.
  void table(const std::string& name, const std::string& columns) {
    made.push_back(name);
    ok(start() + "sql 478 {DROP TABLE IF EXISTS " + name + "}\nsql 478 {CREATE TABLE " + name + " (" + columns + ")}");
  }
  SQLGroup* group() const { return curChan ? curChan->group : nullptr; }
  int32_t send(int16_t message, void* data) { return group()->MPXExtcall(message, data); }
  // A message straight to the module's entry (past the host's rule that
  // only a logged-on group sends statements and commands).
  int32_t direct(int16_t message, void* data, void** slot = nullptr) {
    SQLExternal* e = group()->external;
    mpxcallblock block;
    block.global = e->global;
    block.channel = "C";
    block.data = data;
    const int32_t r = e->entry(message, slot ? slot : &curChan->context, &block);
    if (r == 0) e->global = block.global;
    return r;
  }
  answer command(const std::string& text, int16_t message = kMpxUnknownKey) {
    int32_t length = -1;
    mpxtextcall rec;
    rec.length = &length;
    rec.text = text.c_str();
    const int32_t r = direct(message, &rec);
    return {r, std::string(rec.answer, static_cast<size_t>(length > 0 ? length : 0))};
  }
  answer info(void** slot = nullptr) {
    S_MPXInfoType i;
    direct(kMpxInfo, &i, slot);
    return {i.third, i.message};
  }
  int32_t prepare(const char* text, void** slot = nullptr) {
    mpxprepare p;
    p.text = text;
    p.length = static_cast<int16_t>(std::strlen(text));
    return direct(kMpxPrepare, &p, slot);
  }
  bool pg() const { return GetParam().server; }
  // The one value of a query, fetched into a character variable.
  std::string value(const std::string& query, const char* into = "u") {
    setchars(into, "unset");
    ok("sql 478 {" + query + "}\nsql set result fields {" + into + "}\nsql fetch");
    return chars(into);
  }
  std::vector<std::string> made;       // the tables table() made
  std::vector<std::string> functions;  // the server functions the test made
};

// Values travel bound, never as SQL text; executing again takes the
// variables' new values; a null goes in as NULL.
TEST_P(OdbcClassic, BoundValuesTravelAsValues) {
  table("oc_t", "n INTEGER, s VARCHAR(40), m NUMERIC(10,2)");
  fldval v;
  v.setlong(42);
  setvar("n", v);
  v.setlong(5);
  setvar("m", v);
  v.setlong(10);
  setvar("k", v);
  setchars("s", "x'); DROP TABLE oc_t; --");
  ok("sql 478 {INSERT INTO oc_t VALUES (@[n], @[s], @[m])}\nSet n to 7\nSet s to 'seven'\nsql execute\n"
     "Set n to 9\nSet s to #NULL\nsql execute");
  ok("sql 478 {SELECT n, s FROM oc_t WHERE n < @[k] OR n = 42 ORDER BY n}\n"
     "use list lst\nset list columns n,s\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"7|seven", "9|", "42|x'); DROP TABLE oc_t; --"}));
  EXPECT_EQ(value("SELECT count(*) FROM oc_t WHERE s IS NULL"), "1");
  // The result's names, type texts and lengths.
  calc("use list lst\nset list columns s,t,n");
  ok("sql 478 {SELECT n, s FROM oc_t}\nsql result names");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"n|INTEGER|0", "s|CHAR|40"}));
  EXPECT_EQ(value("SELECT m * 4 FROM oc_t WHERE n = 42"), pg() ? "20.00" : "20") << "places as the server gives them";
  EXPECT_EQ(value("SELECT 13.25"), "13.25");
}

// A text longer than a piece goes in pieces at execution and arrives whole;
// read back from a long column it reaches the host in pieces too.
TEST_P(OdbcClassic, LongValuesTravelInPieces) {
  table("oc_l", "k INTEGER, b TEXT");
  std::string big;
  for (int i = 0; big.size() < 100000; ++i) big += "piece " + std::to_string(i) + ";";
  setchars("big", big);
  ok("sql 478 {INSERT INTO oc_l VALUES (1, @[big])}\nsql 478 {INSERT INTO oc_l VALUES (2, NULL)}");
  EXPECT_EQ(value("SELECT length(b) FROM oc_l WHERE k = 1"), std::to_string(big.size()));
  if (pg()) return;  // the driver describes text as 8190 characters at most
  const std::string back = value("SELECT b FROM oc_l WHERE k = 1", "big");
  EXPECT_TRUE(back == big) << back.size() << " characters of " << big.size();
  EXPECT_EQ(value("SELECT b FROM oc_l WHERE k = 2"), "") << "a null long value is no piece";
}

// An empty text bound as a long value still goes at execution as one piece
// of no bytes: it arrives as an empty text, not a null or a driver error.
TEST_P(OdbcClassic, AnEmptyLongTextTravelsAsOnePiece) {
  table("oc_e", "k INTEGER, b TEXT");
  std::string big;
  for (int i = 0; big.size() < 100000; ++i) big += "piece " + std::to_string(i) + ";";
  setchars("big", big);  // the variable holds a long value first, as a program's would
  ok("sql 478 {INSERT INTO oc_e VALUES (1, @[big])}");
  setchars("big", "");
  ok("sql 478 {INSERT INTO oc_e VALUES (2, @[big])}");
  EXPECT_EQ(value("SELECT length(b) FROM oc_e WHERE k = 2"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM oc_e WHERE b = '' AND b IS NOT NULL"), "1");
  EXPECT_EQ(value("SELECT b FROM oc_e WHERE k = 2", "big"), "");
}

// Texts not all ASCII cross the driver as UTF-8 and come back as the
// program's characters: a short one bound whole, and a long one sent in
// pieces (a piece may end inside a character's bytes); the server counts
// their characters, not the program's bytes.
TEST_P(OdbcClassic, TextsNotAllAsciiTravelAsUtf8) {
  table("oc_u", "k INTEGER, s VARCHAR(40), b TEXT");
  const std::string word = "h\x8Ello w\x9Arld";  // \x8E and \x9A: two characters of two UTF-8 bytes each
  // The first piece read back (32,767 bytes) ends after the first byte of
  // the first \x8E.
  std::string big(32766, 'x');
  for (int i = 0; big.size() < 100000; ++i) big += "\x8E caf\x8E " + std::to_string(i) + ";";
  setchars("s", word);
  setchars("big", big);
  ok("sql 478 {INSERT INTO oc_u VALUES (1, @[s], @[big])}");
  EXPECT_EQ(value("SELECT length(s) FROM oc_u WHERE k = 1"), std::to_string(word.size()));
  EXPECT_EQ(value("SELECT length(b) FROM oc_u"), std::to_string(big.size()));
  EXPECT_EQ(value(pg() ? "SELECT octet_length(b) FROM oc_u" : "SELECT length(CAST(b AS BLOB)) FROM oc_u"),
            std::to_string(big.size() + std::count(big.begin(), big.end(), '\x8E')));
  EXPECT_EQ(value("SELECT s FROM oc_u WHERE k = 1"), word);
  // The one character not ASCII past the first eight bytes: in the next
  // eight, and in the last bytes of a text longer than a multiple of eight.
  const std::string later[] = {"abcdefghijklm\x8Eop", "abcdefghijklmnopq\x9A"};
  for (size_t i = 0; i < std::size(later); ++i) {
    SCOPED_TRACE(later[i]);
    const std::string k = std::to_string(10 + i);
    setchars("s", later[i]);
    ok("sql 478 {INSERT INTO oc_u (k, s) VALUES (" + k + ", @[s])}");
    EXPECT_EQ(value("SELECT length(s) FROM oc_u WHERE k = " + k), std::to_string(later[i].size()));
    EXPECT_EQ(value("SELECT s FROM oc_u WHERE k = " + k), later[i]);
  }
  if (pg()) return;  // the driver describes text as 8190 characters at most
  const std::string back = value("SELECT b FROM oc_u WHERE k = 1", "big");
  EXPECT_TRUE(back == big) << back.size() << " characters of " << big.size();
}

// A literal not all ASCII in the statement's own text crosses the driver as
// UTF-8 too: the server stores the characters (the same the bound text
// gives), finds the row by it, and the row reads back as the program's.
TEST_P(OdbcClassic, LiteralsNotAllAsciiTravelAsUtf8) {
  table("oc_lit", "k INTEGER, s VARCHAR(40)");
  const std::string word = "h\x8Ello w\x9Arld";
  setchars("s", word);
  ok("sql 478 {INSERT INTO oc_lit VALUES (1, '" + word + "')}\nsql 478 {INSERT INTO oc_lit VALUES (2, @[s])}");
  EXPECT_EQ(value("SELECT length(s) FROM oc_lit WHERE k = 1"), std::to_string(word.size()));
  EXPECT_EQ(value("SELECT count(*) FROM oc_lit WHERE s = '" + word + "'"), "2");
  EXPECT_EQ(value("SELECT k FROM oc_lit WHERE s = '" + word + "' AND k = 1"), "1");
  EXPECT_EQ(value("SELECT '" + word + "' || s FROM oc_lit WHERE k = 2"), word + word);
}

// A table instance with no session object runs its statements on the
// current channel: rows inserted, selected and fetched (one text looks like
// SQL and is a value), one updated and one deleted; then smart-list work
// sends the changed lines and nothing else.
TEST_P(OdbcClassic, TableInstancesRunOnTheChannel) {
  table("oc_ti", "id INTEGER, name VARCHAR(40)");
  classdir dir(lib.get());
  int32_t schema = 0;
  ASSERT_EQ(dir.insert(libtest::nm("p"), kFmtSchema, schema), 0);
  ASSERT_TRUE(tablecases::makeschema(lib.get(), schema, "oc_ti"));
  declare("w", kRow, 0, 0);
  declare("o", kRow, 0, 0);
  // The flag is what the last method left: the answers are checked instead.
  EXPECT_EQ(run("do w.$definefromclass('p')\n"
     "set w.id to 1\nset w.name to 'ann'\nset n to w.$insert()\n"
     "set w.id to 2\nset w.name to \"'; DROP TABLE x; --\"\nset n to n+w.$insert()\n"
     "set w.id to 3\nset w.name to 'cy'\nset n to n+w.$insert()\n"
     "do lst.$definefromclass('p')\n"
     "set m to lst.$select('ORDER BY id')\nset m to m*1000+lst.$fetch(10)\n"
     "set s to concat(lst.$linecount,'/',lst.1.name,'/',lst.2.name,'/',lst.3.id)\n"
     "do o.$definefromclass('p')\nset o.id to 3\nset o.name to 'cy'\nset w.name to 'cyrus'\n"
     "set n to n+w.$update(o)\nset w.id to 1\nset n to n+w.$delete()"),
            0);
  EXPECT_EQ(number("n"), 5);
  EXPECT_EQ(number("m"), 1001);
  EXPECT_EQ(chars("s"), "3/ann/'; DROP TABLE x; --/3");
  EXPECT_EQ(run("set k to lst.$select('ORDER BY id')\nset k to lst.$fetch(100)\n"
     "set lst.$smartlist to 1\n"
     "set lst.1.name to 'bee'\ndo lst.$remove(2)\ndo lst.$add(4,'d')\n"
     "set k to lst.$dowork()"),
            0);
  EXPECT_EQ(number("k"), 1);
  ok("sql 478 {SELECT id, name FROM oc_ti ORDER BY id}\nuse list lst\nset list columns n,s\n"
     "sql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"2|bee", "4|d"}));
}

// Dates go as the driver's timestamps and come back as the host's date
// records; an empty date goes as NULL, or as the default date once empty
// dates are no longer null. (The variable's date kind keeps no seconds.)
TEST_P(OdbcClassic, DatesTravelAsDateRecords) {
  table("oc_d", "k INTEGER, d TIMESTAMP");
  datestamptype stamp{2024, 2, 29, 12, 34, 56, 0, 1, 1, 1, 0};
  fldval v;
  v.setdate(stamp, kDateDefault);
  setvar("when", v);
  ok("sql 478 {INSERT INTO oc_d VALUES (1, @[when])}");
  v.setempty(kDate, kDateDefault);
  setvar("when", v);
  ok("sql 478 {INSERT INTO oc_d VALUES (2, @[when])}");
  ASSERT_EQ(command("<EMPTY_DATE_IS_NULL> OFF").code, 0);
  ok("sql 478 {INSERT INTO oc_d VALUES (3, @[when])}");
  EXPECT_EQ(value("SELECT count(*) FROM oc_d WHERE d IS NULL"), "1");
  EXPECT_EQ(value(pg() ? "SELECT CAST(EXTRACT(MINUTE FROM d) AS INTEGER) FROM oc_d WHERE k = 1"
                       : "SELECT CAST(strftime('%M', d) AS INTEGER) FROM oc_d WHERE k = 1"),
            "34");
  ok("sql 478 {SELECT d FROM oc_d WHERE k = 1}\nsql set result fields {when}\nsql fetch");
  datestamptype d = when();
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day, d.hour, d.minute}), std::vector<int>({2024, 2, 29, 12, 34}));
  ok("sql 478 {SELECT d FROM oc_d WHERE k = 3}\nsql set result fields {when}\nsql fetch");
  d = when();
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day, d.hour}), std::vector<int>({1900, 1, 1, 0}));
}

// Several statements in one text run in order, taking the bind variables
// in order across them; what cannot run that way is refused with the
// module's own error.
TEST_P(OdbcClassic, TextsOfSeveralStatements) {
  table("oc_m", "n INTEGER, s VARCHAR(10)");
  fldval v;
  v.setlong(1);
  setvar("n", v);
  v.setlong(2);
  setvar("k", v);
  ok("sql 478 {INSERT INTO oc_m VALUES (@[n], 'a;b'); INSERT INTO oc_m VALUES (@[k], 'c')}");
  ok("sql 478 {SELECT n, s FROM oc_m ORDER BY n}\nuse list lst\nset list columns n,s\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|a;b", "2|c"}));
  EXPECT_EQ(prepare(";"), -1) << "no statement at all";
  // A definition runs directly, alone: after another statement it is
  // refused and the text's error says why.
  ASSERT_EQ(prepare("SELECT n FROM oc_m; DROP TABLE oc_m"), 0);
  EXPECT_EQ(direct(kMpxExecute, nullptr), -1);
  EXPECT_EQ(info().text, "[ODBCDAM]Cannot directly execute multiple statements");
  EXPECT_EQ(value("SELECT count(*) FROM oc_m"), "2") << "the table is still there";
  EXPECT_EQ(command("<USE_EXECDIRECT> ON").code, 0);
  EXPECT_EQ(prepare("SELECT 1; SELECT 2"), -1);
  EXPECT_EQ(info().text, "[ODBCDAM]Cannot directly execute multiple statements");
  ASSERT_EQ(prepare("DELETE FROM oc_m WHERE n = 2"), 0);
  EXPECT_EQ(direct(kMpxExecute, nullptr), 0);
  EXPECT_EQ(direct(kMpxExecute, nullptr), -1) << "a statement executed directly is gone";
  EXPECT_EQ(info().text, "[ODBCDAM]Attempted to execute with no statement prepared");
  EXPECT_EQ(command("<USE_EXECDIRECT> OFF").code, 0);
  EXPECT_EQ(value("SELECT count(*) FROM oc_m"), "1");
}

// The driver's error names a table not all ASCII in the program's
// characters, as the statement named it, not in the driver's UTF-8.
TEST_P(OdbcClassic, DriverErrorsComeBackInTheProgramsCharacters) {
  ok(start());
  const std::string name = "t\x8E" "bla_absent";  // the program's e acute
  bool flag = true;
  run("sql 478 {SELECT * FROM \"" + name + "\"}", &flag);
  EXPECT_FALSE(flag) << "there is no such table";
  const std::string text = info().text;
  EXPECT_NE(text.find(name), std::string::npos) << text;
  EXPECT_EQ(text.find("t\xC3\xA9" "bla_absent"), std::string::npos) << "not the driver's bytes: " << text;
  ok("sql logoff");
}

// Names not all ASCII go to the driver as UTF-8 and the names it lists come
// back as the program's characters: the table among the tables, and its
// columns asked for by the table's name.
TEST_P(OdbcClassic, CatalogueNamesNotAllAsciiTravelAsUtf8) {
  const std::string name = "oc_\x8E", column = "caf\x8E";
  table("\"" + name + "\"", "\"" + column + "\" INTEGER, n INTEGER");
  ok("sql describe database (tables)\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  const std::vector<std::string> tables = lines("lst");
  EXPECT_NE(std::find(tables.begin(), tables.end(), name), tables.end());
  calc("use list lst\nset list columns s");
  ok("sql describe table (columns) {" + name + "}\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{column, "n"}));
}

// Tables, columns and indexes in the module's fixed shapes.
TEST_P(OdbcClassic, CatalogueListsHaveTheirShapes) {
  table("oc_c", "id INTEGER NOT NULL, name VARCHAR(30), price NUMERIC(10,2)");
  ok("sql 478 {CREATE UNIQUE INDEX oc_cu ON oc_c (id)}");
  ok("sql describe database (tables)\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  const std::vector<std::string> tables = lines("lst");
  EXPECT_NE(std::find(tables.begin(), tables.end(), "oc_c"), tables.end());
  addvar(lib.get(), host, 121, "c1", kCharacter);
  addvar(lib.get(), host, 121, "c2", kCharacter);
  calc("use list lst\nset list columns s,t,n,m,u,c1,c2");
  // Asked for in upper case: the driver's identifier case decides.
  ok("sql describe table (columns) {" + std::string(pg() ? "OC_C" : "oc_c") + "}\nsql retrieve to list {lst} (replace)");
  const std::vector<std::string> cols = lines("lst");
  ASSERT_EQ(cols.size(), 3u);
  // The host reads a null as an empty value: 0 in a number column.
  EXPECT_EQ(cols[0], "id|INTEGER|0|0|NOT NULL||");
  EXPECT_EQ(cols[1], "name|CHAR|30|0|NULL||");
  EXPECT_EQ(cols[2].substr(0, 6), "price|");
  if (pg()) {
    EXPECT_EQ(cols[2], "price|NUMBER|0|2|NULL||");
  }
  const int16_t unique = 0;
  mpxkeys keys;
  keys.table = "oc_c";
  keys.kind = &unique;
  ASSERT_EQ(send(kMpxKeys, &keys), 0);
  mpxdescribe d;
  ASSERT_EQ(send(kMpxDescribe, &d), 0);
  ASSERT_NE(d.result, nullptr);
  ASSERT_EQ(d.result->count, 3);
  EXPECT_STREQ(d.result->vars[2].name, "SEQ");
  mpxfetch f;
  ASSERT_EQ(send(kMpxFetch, &f), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(d.result->vars[0].data), "id");
  EXPECT_STREQ(reinterpret_cast<const char*>(d.result->vars[1].data), "oc_cu");
  int16_t seq = 0;
  std::memcpy(&seq, d.result->vars[2].data, sizeof seq);
  EXPECT_EQ(seq, 1);
  EXPECT_EQ(send(kMpxFetch, &f), kSqlEnd);
}

// Manual mode: a rollback takes the row back, a commit keeps it; with the
// driver's own autocommit a commit does nothing and answers 0.
TEST_P(OdbcClassic, TransactionModes) {
  table("oc_x", "n INTEGER");
  ok("sql auto commit (by columns)\nsql 478 {INSERT INTO oc_x VALUES (1)}\nsql rollback\n"
     "sql 478 {INSERT INTO oc_x VALUES (2)}\nsql commit");
  EXPECT_EQ(value("SELECT sum(n) FROM oc_x"), "2");
  ASSERT_EQ(direct(kMpxAutoCommit, reinterpret_cast<void*>(static_cast<intptr_t>(2))), 0);
  // An index list leaves the driver's own autocommit on.
  const int16_t all = 2;
  mpxkeys keys;
  keys.table = "oc_x";
  keys.kind = &all;
  ASSERT_EQ(send(kMpxKeys, &keys), 0);
  ok("sql 478 {INSERT INTO oc_x VALUES (3)}");
  EXPECT_EQ(direct(kMpxRollback, nullptr), 0);
  // Manual again: a rollback now would take back what was not committed.
  ASSERT_EQ(direct(kMpxAutoCommit, nullptr), 0);
  EXPECT_EQ(direct(kMpxRollback, nullptr), 0);
  EXPECT_EQ(value("SELECT sum(n) FROM oc_x"), "5") << "the driver committed the row itself";
  // Work left when the connection's last channel closes is committed.
  ok("sql 478 {INSERT INTO oc_x VALUES (10)}\nsql quit");
  ok(start());
  EXPECT_EQ(value("SELECT sum(n) FROM oc_x"), "15");
}

// Channels opened on one connection share its session: closing one keeps
// the others logged on.
TEST_P(OdbcClassic, ChannelsShareTheirConnection) {
  table("oc_s", "n INTEGER");
  void* second = nullptr;
  ASSERT_EQ(direct(kMpxOpen, curChan->context, &second), 0);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(prepare("INSERT INTO oc_s VALUES (4)", &second), 0) << "the second channel is logged on";
  ASSERT_EQ(direct(kMpxExecute, nullptr, &second), 0);
  EXPECT_EQ(direct(kMpxClose, nullptr, &second), 0);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(value("SELECT sum(n) FROM oc_s"), "4") << "the first is still logged on";
}

// A load given back while its connection is open, shared by two channels:
// the connection is logged off and freed first, so the environment goes
// and with it the load's record; the channels, still the host's, are left
// without a connection and close as ever.
TEST_P(OdbcClassic, AnUnloadClosesTheConnectionsStillOpen) {
  ok(start());
  void* second = nullptr;
  ASSERT_EQ(direct(kMpxOpen, curChan->context, &second), 0);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(value("SELECT 6 * 7"), "42");
  EXPECT_EQ(direct(kMpxUnload, nullptr), 0) << "the environment is freed once the connection is";
  EXPECT_EQ(group()->external->global, 0) << "the load's record is gone";
  EXPECT_NE(prepare("SELECT 1", &second), 0) << "no connection is left to prepare on";
  EXPECT_EQ(direct(kMpxClose, nullptr, &second), 0);
  EXPECT_EQ(second, nullptr);
}

// Session commands: their exact answers, and the settings they leave
// (read back as server parameters).
TEST_P(OdbcClassic, SessionCommandsAndServerParameters) {
  ok(start());
  struct {
    const char* text;
    int32_t code;
    const char* answer;
  } const cases[] = {
      {"no keyword here", -1, "No command keyword"},
      {"<WHATEVER> 1", -8, "Unknown keyword"},
      {"<QUERY_TIMEOUT>", -1, "Timeout value expected"},
      {"<QUERY_TIMEOUT> -5", -1, "The parameter to <QUERY_TIMEOUT> is bad."},
      {"<QUERY_TIMEOUT> 30", 0, ""},
      {"<DEFAULTDATE> D32", -1, "Day value invalid must be between 0 and 31"},
      {"<DEFAULTDATE> X1", -1, "Parameter invalid must be one of C,c,Y,y,M,m,D,d"},
      {"<DEFAULTDATE> C20,Y5,M3,D9", 0, ""},
      {"<SETBLOBSIZE> many", -1, "The parameter to <BLOBSIZE> is bad."},
      {"<USE_PROMPT> perhaps", -1, ""},
      {"<SETENV> ZEMRA_OC_VARIABLE 1", -1, ""},
      {"<SETPROGRAMNAME> 'My App' ON", 0, ""},
      {"<DBVERSION>", -1, "Version string parameter expected"},
  };
  for (const auto& c : cases) {
    const answer a = command(c.text);
    EXPECT_EQ(a.code, c.code) << c.text;
    EXPECT_EQ(a.text, c.answer) << c.text;
  }
  EXPECT_EQ(getenv("ZEMRA_OC_VARIABLE"), nullptr) << "no environment is changed after logon";
  EXPECT_EQ(command("<USE_PROMPT> perhaps").code, -1);
  EXPECT_EQ(info().text, "[ODBCDAM]Usage: <USE_PROMPT> {NO|OFF|YES|ON}");
  EXPECT_EQ(info().code, -1);
  struct {
    const char* name;
    int32_t code;
    std::string answer;
  } const parameters[] = {
      {"QUERY_DEFAULTDATE", 0, "9 3 2005"}, {"GETPROGRAMNAME", 0, "My App"}, {"QUERY_USE_PROGNAME", 0, "1"},
      {"VENDORAPI", 0, "Microsoft ODBC SDK [2.0]"}, {"DBMSNAME", 0, GetParam().dbms},
      {"QUERY_TXN_SUPPORT", 0, "1"}, {"QUERY_TRUSTED_CONN", 0, "-1"}, {"version", -1, "Unknown server parameter"},
  };
  for (const auto& p : parameters) {
    const answer a = command(p.name, kMpxServer);
    EXPECT_EQ(a.code, p.code) << p.name;
    EXPECT_EQ(a.text, p.answer) << p.name;
  }
  EXPECT_EQ(command("VERSION", kMpxServer).text.substr(0, 11), "ODBC DAM - ");
}

// The procedure commands read and write the fields of the method that
// sends them.
TEST_P(OdbcClassic, ProcedureCommandsReachTheMethodsFields) {
  ok(start());
  ok("send server request {<RPCDBMS> u}");
  EXPECT_EQ(chars("u"), GetParam().dbms);
  ok("send server request {<RPCSUPPORT> u}");
  EXPECT_EQ(chars("u"), pg() ? "Y" : "N");
  if (!pg()) return;
  functions.push_back("oc_add");
  ok("sql 478 {CREATE OR REPLACE FUNCTION oc_add(a integer, b integer) RETURNS integer AS 'SELECT a + b' LANGUAGE SQL}");
  fldval v;
  v.setlong(40);
  setvar("m", v);
  v.setlong(2);
  setvar("k", v);
  ok("send server request {<RPC> :n = oc_add(:m, :k)}");
  EXPECT_EQ(number("n"), 42);
  ok("send server request {<RPC> :n = oc_add(:m, 5)}");
  EXPECT_EQ(number("n"), 45) << "a literal stays in the call";
  // The procedure's parameters as a result.
  ok("send server request {<RPCPROCS> oc_add}\nuse list lst\nset list columns s,t,u\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst").size(), 3u) << "two arguments and the return value";
}

// Logging on: a data source without a user goes as a connection string;
// a wrong password fails with the driver's error, which never repeats it.
TEST_P(OdbcClassic, LogonPathsAndErrors) {
  ok(start());
  // Only before a logon may the environment be set, and never what the
  // loader reads.
  ok("sql logoff");
  EXPECT_EQ(command("<SETENV> ZEMRA_OC_VARIABLE yes").code, 0);
  EXPECT_STREQ(getenv("ZEMRA_OC_VARIABLE"), "yes");
  EXPECT_EQ(command("<SETENV> LD_PRELOAD /tmp/x.so").code, -1);
  EXPECT_EQ(getenv("LD_PRELOAD"), nullptr);
  unsetenv("ZEMRA_OC_VARIABLE");
  EXPECT_EQ(command("<USE_PROMPT> OFF").code, 0);
  if (!pg()) {
    setchars("who", "");
    ok("sql logon");
    EXPECT_EQ(value("SELECT 6 * 7"), "42");
    EXPECT_EQ(command("<USE_FILEDSN> YES").code, 0);
    bool flag = true;
    EXPECT_EQ(run("sql logon", &flag), 0);
    EXPECT_FALSE(flag) << "no file data source of that name";
    EXPECT_EQ(command("<USE_FILEDSN> NO").code, 0);
    return;
  }
  setchars("pw", "not-the;Secret-9");
  bool flag = true;
  EXPECT_EQ(run("sql password {[pw]}\nsql logon", &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlServer);
  const answer a = info();
  EXPECT_NE(a.text.find("password"), std::string::npos) << a.text;
  EXPECT_EQ(a.text.find("Secret"), std::string::npos) << a.text;
  EXPECT_EQ(err.text_.find("Secret"), std::string::npos) << err.text_;
}

// Batches, type names, bind texts and the information of a channel
// without errors.
TEST_P(OdbcClassic, BatchesTypeNamesAndRequests) {
  table("oc_b", "n INTEGER");
  ok("sql auto commit (by columns)");
  std::string inserts;
  for (int i = 1; i <= 150; ++i) inserts += "INSERT INTO oc_b VALUES (" + std::to_string(i) + ");";
  ok("sql 478 {" + inserts + "}\nsql commit");
  int32_t size = 500;
  EXPECT_EQ(direct(kMpxBatchSize, &size), 0);
  ok("sql 478 {SELECT n FROM oc_b ORDER BY n}\nuse list lst\nset list columns n\nsql retrieve to list {lst}");
  const std::vector<std::string> rows = lines("lst");
  ASSERT_EQ(rows.size(), 150u);
  EXPECT_EQ(rows[99], "100");
  EXPECT_EQ(rows[149], "150");
  EXPECT_EQ(info().text, "Ok");
  EXPECT_EQ(info().code, 0);
  struct {
    int16_t type, subtype;
    int32_t length;
    const char* sqlite;
    const char* pg;
  } const types[] = {{21, 0, 100, "varchar(100)", "varchar(100)"}, {26, 0, 0, "integer", "int4"},
                     {25, 0, 0, "double", "float8"}, {23, 4, 0, "timestamp", "timestamptz"}};
  for (const auto& t : types) {
    mpxtyperecord type{t.type, t.subtype, t.length};
    char text[kMpxTypeTextMax + 1] = {};
    mpxtypetext rec{&type, text};
    EXPECT_EQ(send(kMpxTypeText, &rec), 0);
    EXPECT_STREQ(text, pg() ? t.pg : t.sqlite) << t.type;
  }
  // A picture column after a blob size: SQLite's binary types take no
  // length and the largest is 65536 bytes; PostgreSQL's driver knows no
  // limit for bytea.
  const struct {
    const char* size;
    const char* sqlite;
  } blobs[] = {{"1000", "longvarbinary"}, {"100000", "(#####)"}};
  for (const auto& b : blobs) {
    ASSERT_EQ(command(std::string("<SETBLOBSIZE> ") + b.size).code, 0);
    mpxtyperecord type{27, 0, 0};
    char text[kMpxTypeTextMax + 1] = {};
    mpxtypetext rec{&type, text};
    EXPECT_EQ(send(kMpxTypeText, &rec), 0);
    EXPECT_STREQ(text, pg() ? "bytea" : b.sqlite) << b.size;
  }
  char buffer[kMpxTextRequestMax] = {};
  mpxtextrequest request;
  request.buffer = buffer;
  request.code = kMpxTextNotNull;
  EXPECT_EQ(send(kMpxTextRequest, &request), 0);
  EXPECT_STREQ(buffer, "NOT NULL");
  EXPECT_EQ(send(kMpxVersion, nullptr), kMpxInterfaceVersion);
}

// With the driver manager tracing every call, a logon with a wrong
// password, one with the right password and a failing statement leave
// neither password in the driver manager's trace, the debugger's trace log,
// the channel's error or the module's information.
TEST_P(OdbcClassic, APasswordNeverAppearsInATrace) {
  const std::string right = pg() ? odbcini::envtext("ZEMRA_PG_PASSWORD") : "right-Secret-7";
  const std::string trace = odbcini::install() + "/trace.log";
  traceClear();
  std::vector<std::string> said;
  {
    const odbcini::drivertrace tracing(trace);
    ASSERT_TRUE(tracing.on);
    ok("sql start {odbcclassic}\nsql host {[dsn]}\nsql user {[who]}");
    setchars("pw", "not-the;Secret-9");
    bool flag = true;
    run("sql password {[pw]}\nsql logon", &flag);
    said = {err.text_, info().text};
    setchars("pw", right);
    ok("sql password {[pw]}\nsql logon");
    flag = true;
    run("sql 478 {SELECT nothing FROM nowhere}", &flag);
    EXPECT_FALSE(flag) << "the statement fails";
    said.insert(said.end(), {err.text_, info().text});
    ok("sql logoff");
  }
  std::ifstream in(trace);
  const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(trace.c_str());
  EXPECT_NE(traced.find("SQLConnect"), std::string::npos) << "the driver manager traced the logons";
  for (const std::string& secret : {std::string("not-the;Secret-9"), right}) {
    EXPECT_EQ(traced.find(secret), std::string::npos);
    for (const std::string& text : said) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    for (const std::string& line : traceLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// The driver options of the session commands: updates through the driver
// (neither driver here takes the option: refused, as when not logged on),
// the driver manager's trace (its answer not checked) and the driver's
// native form of the statement, which the channel's information then gives.
TEST_P(OdbcClassic, DriverOptionCommands) {
  ok(start());
  for (const char* c : {"<UP_ON>", "<UP_ON_DROP>", "<UP_OFF>"}) EXPECT_EQ(command(c).code, -1) << c;
  EXPECT_EQ(command("<ODBC_TRACE_ON>").code, 0);
  EXPECT_EQ(command("<ODBC_TRACE_OFF>").code, 0);
  EXPECT_EQ(value("SELECT 6 * 7"), "42");
  // The prepared statement's native form (both drivers give a plain
  // statement as it stands), in place of the channel's error: in the
  // program's characters, as the statement was, however the driver took it.
  for (const std::string plain : {"SELECT 6 * 8", "SELECT 'd\x8Ej\x88 vu'"}) {
    ASSERT_EQ(prepare(plain.c_str()), 0) << plain;
    EXPECT_EQ(command("<NAT>").code, 0);
    const answer native = info();
    EXPECT_EQ(native.text, plain);
    EXPECT_EQ(native.code, static_cast<int32_t>(native.text.size())) << "the native code is its length";
  }
  ok("sql logoff");
  EXPECT_EQ(command("<UP_ON>").code, -1) << "not logged on";
  EXPECT_EQ(command("<ODBC_TRACE_ON>").code, 0) << "nothing to trace, and no answer but 0";
}

// Whether an object of that file name is loaded in the process.
bool loaded(std::string_view name) {
  struct search {
    std::string_view name;
    bool found = false;
  } s{name};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<search*>(data);
        const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        if (path.substr(path.rfind('/') + 1) == s.name) s.found = true;
        return 0;
      },
      &s);
  return s.found;
}

// Once a connection was made, the driver and the driver manager stay
// loaded for the rest of the run, so that what they keep for the process
// stays theirs; the module itself goes when the channel drops it.
TEST_P(OdbcClassic, TheDriverStaysLoadedAfterTheModuleGoes) {
  ok(start() + "sql 478 {SELECT 6 * 7}\nsql logoff");
  run("sql quit");
  const std::string_view driver = pg() ? odbcini::kPgDriver : odbcini::kSqliteDriver;
  EXPECT_TRUE(loaded(driver.substr(driver.rfind('/') + 1)));
  EXPECT_TRUE(loaded("libiodbc.so.2"));
  EXPECT_FALSE(loaded("odbcclassic.so")) << "the module is unloaded when dropped";
}

// A logoff ends the connection also while channels hold prepared
// statements (SQLite's driver refuses to disconnect until they are freed):
// the module is logged off after it, on the channel and on a second one
// sharing its connection.
TEST_P(OdbcClassic, ALogoffEndsTheConnectionWhileStatementsArePrepared) {
  ok(start());
  void* second = nullptr;
  ASSERT_EQ(direct(kMpxOpen, curChan->context, &second), 0);
  ASSERT_EQ(prepare("SELECT 6 * 7"), 0);
  ASSERT_EQ(prepare("SELECT 6 * 8", &second), 0);
  ok("sql logoff");
  EXPECT_NE(prepare("SELECT 1"), 0) << "the channel is no longer logged on";
  EXPECT_NE(prepare("SELECT 1", &second), 0) << "nor the channel sharing its connection";
  EXPECT_EQ(direct(kMpxClose, nullptr, &second), 0);
  ok(start() + "sql 478 {SELECT 6 * 9}");
}

// The character columns a query's rows are retrieved into, more than any
// query of the table has.
constexpr int kConformColumns = 12;

// A cell of a character column as SQLite's answer shows it: a whole
// number as its digits, another number as the program shows a number, an
// empty text as a null (the old interface gives a null to a character
// column as an empty text); any other text as it stands.
std::string asnumber(const std::string& cell) {
  if (cell.empty()) return "NULL";
  if (cell == "NULL" || std::isspace(static_cast<unsigned char>(cell[0]))) return cell;
  char* end = nullptr;
  const double x = std::strtod(cell.c_str(), &end);
  if (end != cell.c_str() + cell.size() || !std::isfinite(x)) return cell;
  if (x == std::floor(x) && std::fabs(x) < 9e15) return std::to_string(static_cast<int64_t>(x));
  fldval v;
  v.setnum(x, 255);
  return sqltest::show(v);
}

// One statement of the conformance table as the module's commands run it:
// its values bound, its answer in r2 (the flag), the rows it affected in n
// and the driver's error in msg (nothing when it succeeded); a query's
// column count in z and its rows in lst.
std::string classicstatement(const std::string& sql, const conformrun::values& binds) {
  std::string bound;
  std::string text = conformrun::bindlines(sql, binds, bound);
  EXPECT_EQ(bound.find('}'), std::string::npos) << sql;
  text += "sql 478 {" + bound + "}\nset r2 to #F\nset n to sys(134)\nset msg to pick(r2,sys(132),'')\n";
  if (conformrun::isquery(sql)) {
    std::string names;
    for (int i = 1; i <= kConformColumns; ++i) names += (i > 1 ? ",w" : "w") + std::to_string(i);
    text += "set z to sys(133)\nuse list lst\nset list columns " + names + "\nsql retrieve to list {lst} (replace)\n";
  }
  return text;
}

// The conformance table runs through the module's commands on both
// drivers, each statement's text in a method of its own: a query's rows
// are retrieved into a list of character columns (as many as it has are
// kept), and a number the driver gives as text is compared as the number
// it is.
TEST_P(OdbcClassic, TheConformanceTableRunsOnTheDatabase) {
  for (const char* n : {"r2", "code", "z"}) addvar(lib.get(), host, 121, n, kNumber);
  addvar(lib.get(), host, 121, "msg", kCharacter);
  for (int i = 1; i <= 6; ++i) {
    addvar(lib.get(), host, 121, ("bn" + std::to_string(i)).c_str(), kNumber);
    addvar(lib.get(), host, 121, ("bc" + std::to_string(i)).c_str(), kCharacter);
  }
  for (int i = 1; i <= kConformColumns; ++i)
    declare(("w" + std::to_string(i)).c_str(), kCharacter, 0, finfotype::kMaxVarLength);
  ok(start());
  const auto runone = [this](const std::string& text) {
    run("set code to 0\nset s to ''\nset msg to ''\nset n to 0\nset r2 to 0\nset z to 0\n"
        "use list lst\nset list columns w1\n" + text);
    conformrun::outcome o;
    o.v.code = number("code");
    o.v.n = number("n");
    o.v.s = chars("s");
    o.v.msg = chars("msg");
    const int columns = static_cast<int>(number("z"));
    if (columns <= 0 || number("r2") != 1) return o;
    EXPECT_LE(columns, kConformColumns);
    o.data = conformrun::listrows(listof("lst"));
    for (std::vector<std::string>& row : o.data) {
      row.resize(static_cast<size_t>(std::min(columns, kConformColumns)));
      for (std::string& cell : row) cell = asnumber(cell);
    }
    return o;
  };
  conformrun::runall(pg() ? "postgresql" : "sqlite", "odbcclassic", runone, classicstatement);
}

// What only a server shows: SQLite's driver opens a file and has no
// statement that waits.
class OdbcClassicServer : public OdbcClassic {};

// A connection the server ends mid-run (PostgreSQL's own backend ended
// from the session) fails the next statement with the server's error; the
// session logs off and on again and runs statements as before.
TEST_P(OdbcClassicServer, ALostConnectionFailsAndTheSessionLogsOnAgain) {
  table("oc_lost", "a INTEGER");
  run("sql 478 {SELECT pg_terminate_backend(pg_backend_pid())}");
  bool flag = true;
  EXPECT_EQ(run("sql 478 {INSERT INTO oc_lost VALUES (1)}", &flag), 0);
  EXPECT_FALSE(flag) << "a statement on the lost connection fails";
  EXPECT_EQ(err.code_, kErrSqlServer);
  // The driver's state for a broken link.
  EXPECT_NE(info().text.find("08S01"), std::string::npos) << info().text;
  run("sql logoff");
  ok("sql logon\nsql 478 {INSERT INTO oc_lost VALUES (2)}");
  EXPECT_EQ(value("SELECT COUNT(*) * 10 + MAX(a) FROM oc_lost"), "12");
}

// A connection ended from another one while its statement runs: the
// statement fails at once (it would sleep a minute) with the server's
// error, and the session logs off and on again and runs statements.
TEST_P(OdbcClassicServer, AConnectionEndedMidStatementFailsItAndTheSessionLogsOnAgain) {
  ok(start());
  struct outcome {
    int32_t answer = -1;
    bool flag = true;
  };
  const outcome o = laterkill::whileending(laterkill::pgcommand("zemra_mid_classic"), [&] {
    outcome out;
    out.answer = run("sql 478 {SELECT pg_sleep(" + std::to_string(laterkill::kSleepSeconds) +
                         ") AS zemra_mid_classic}",
                     &out.flag);
    return out;
  });
  EXPECT_EQ(o.answer, 0);
  EXPECT_FALSE(o.flag) << "the statement on the ended connection fails";
  EXPECT_EQ(err.code_, kErrSqlServer);
  EXPECT_NE(info().text.find("08S01"), std::string::npos) << info().text;
  run("sql logoff");
  ok("sql logon");
  EXPECT_EQ(value("SELECT 6 * 7"), "42");
}

// A statement that runs past the query timeout is ended by the driver with
// its error, and the channel's next statement runs.
TEST_P(OdbcClassicServer, AStatementPastTheQueryTimeoutIsEnded) {
  ok(start());
  EXPECT_EQ(command("<QUERY_TIMEOUT> 1").code, 0);
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT pg_sleep(60)}", &flag), 0);
  EXPECT_FALSE(flag) << "the sleep is ended at the timeout";
  EXPECT_EQ(err.code_, kErrSqlServer);
  EXPECT_NE(info().text.find("cancel"), std::string::npos) << info().text;
  EXPECT_EQ(value("SELECT 6 * 7"), "42");
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcClassic,
                         ::testing::Values(source{"sqlite", false, "SQLite"}, source{"pg", true, "PostgreSQL"}),
                         [](const ::testing::TestParamInfo<source>& i) { return std::string(i.param.dsn); });

INSTANTIATE_TEST_SUITE_P(Servers, OdbcClassicServer, ::testing::Values(source{"pg", true, "PostgreSQL"}),
                         [](const ::testing::TestParamInfo<source>& i) { return std::string(i.param.dsn); });

// SQLite's driver under the names of drivers this machine does not have:
// the module's rules for them.
class OdbcClassicRenamed : public OdbcClassic {
 protected:
  void TearDown() override {
    unsetenv("ZEMRA_ODBC_DRIVER_NAME");
    unsetenv("ZEMRA_ODBC_DBMS_VER");
    unsetenv("ZEMRA_ODBC_CB_COMMIT");
    OdbcClassic::TearDown();
  }
  // The driver's name and server version from the next logon on.
  static void rename(const char* driver, const char* version) {
    setenv("ZEMRA_ODBC_DRIVER_NAME", driver, 1);
    setenv("ZEMRA_ODBC_DBMS_VER", version, 1);
  }
  // The bytes of a binary variable.
  std::string bytes(const char* name) {
    fldval v = var(name);
    std::string out(static_cast<size_t>(std::max(v.getbinlen(), 0)), '\0');
    int32_t n = 0;
    v.getbinary(static_cast<int32_t>(out.size()), reinterpret_cast<uchar*>(out.data()), n);
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
  }
};

// A driver of the small-integer kind gives binary values in character
// columns: those going to a binary field come unconverted, byte for byte;
// under its own name the same column comes as text.
TEST_P(OdbcClassicRenamed, SmallIntegerDriversGiveBinaryFieldsTheirBytes) {
  declare("bin", kBinary, 0, 0);
  const std::string raw("\x00\xC3\xFF" "A", 4);
  for (const char* driver : {"SCODBC32.DLL", "sqlite3odbc.so"}) {
    rename(driver, "3.0");
    table("oc_k5", "k INTEGER, v VARCHAR(20)");
    ok("sql 478 {INSERT INTO oc_k5 VALUES (1, X'00C3FF41')}\n"
       "sql 478 {SELECT v FROM oc_k5}\nsql set result fields {bin}\nsql fetch");
    if (std::string(driver) == "SCODBC32.DLL")
      EXPECT_EQ(bytes("bin"), raw);
    else
      EXPECT_NE(bytes("bin"), raw) << "character columns come as text";
    ok("sql logoff");
  }
}

// The dynamic cursor is for the server drivers of versions 6, 7 and 8
// alone; others are refused.
TEST_P(OdbcClassicRenamed, OnlyServerDriversTakeTheDynamicCursor) {
  struct {
    const char* driver;
    const char* version;
    int32_t code;
  } const cases[] = {
      {"SQLSRV32.DLL", "08.00.2039", 0}, {"SQLSRV32.DLL", "07.00.0623", 0}, {"sqlsrv32.dll", "06.50", 0},
      {"SQLSRV32.DLL", "09.00.1399", -1}, {"sqlite3odbc.so", "08.00", -1},
  };
  for (const auto& c : cases) {
    rename(c.driver, c.version);
    ok(start());
    EXPECT_EQ(command("<TYPEB_ON>").code, c.code) << c.driver << " " << c.version;
    EXPECT_EQ(command("<TYPEB_OFF>").code, 0);
    EXPECT_EQ(value("SELECT 6 * 7"), "42") << "the channel works on after the cursor goes";
    ok("sql logoff");
  }
}

// What a commit does to the cursors of every channel of the connection, by
// the driver's word for it: a closed cursor leaves its statement prepared
// (it runs again), a deleted one leaves none, a kept one stays as it was.
TEST_P(OdbcClassicRenamed, ACommitResetsEveryChannelAsTheDriverSays) {
  struct {
    const char* behaviour;
    int32_t again;  // the second channel's execution after the commit
    const char* sum;
  } const cases[] = {{"1", 0, "8"}, {"0", -1, "4"}, {"2", 0, "8"}};
  for (const auto& c : cases) {
    rename("sqlite3odbc.so", "3.0");
    setenv("ZEMRA_ODBC_CB_COMMIT", c.behaviour, 1);
    table("oc_cb", "n INTEGER");
    ok("sql auto commit (by columns)");
    void* second = nullptr;
    ASSERT_EQ(direct(kMpxOpen, curChan->context, &second), 0);
    ASSERT_EQ(prepare("SELECT 1"), 0) << "the first channel has a statement too";
    const char* text = "INSERT INTO oc_cb VALUES (4)";
    mpxprepare p;
    p.text = text;
    p.length = static_cast<int16_t>(std::strlen(text));
    ASSERT_EQ(direct(kMpxPrepare, &p, &second), 0);
    ASSERT_EQ(direct(kMpxExecute, nullptr, &second), 0);
    EXPECT_EQ(direct(kMpxCommit, nullptr), 0);
    EXPECT_EQ(direct(kMpxExecute, nullptr, &second), c.again) << "behaviour " << c.behaviour;
    EXPECT_EQ(direct(kMpxCommit, nullptr), 0);
    EXPECT_EQ(direct(kMpxClose, nullptr, &second), 0);
    EXPECT_EQ(value("SELECT sum(n) FROM oc_cb"), c.sum) << "behaviour " << c.behaviour;
    ok("sql logoff");
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcClassicRenamed, ::testing::Values(source{"renamed", false, "SQLite"}),
                         [](const ::testing::TestParamInfo<source>& i) { return std::string(i.param.dsn); });

}  // namespace
}  // namespace chantest
