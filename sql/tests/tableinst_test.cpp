// Table instances through methods: a list defined from a schema class
// builds its SQL text from the class's columns (compared as exact text), and
// with a session object of the built-in engine's database access module it
// selects, fetches, inserts, updates and deletes rows of a real data file,
// its smart-list work sending exactly the changed lines.

#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/tests/storedlists.h"
#include "core/util/fldfnxn.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "engine/tablesvc.h"
#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"
#include "plugins/tests/damfixture.h"
#include "library/classdir.h"
#include "engine/method/instfmt.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "sql/objects/sessionpool.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/tablefmt.h"
#include "sql/tables/tableinst.h"

namespace {

class TableInst : public damtest::bundlefx {
 protected:
  void SetUp() override {
    loadbundle("ZMSQLDAM", "tableinst");
    datafile = (prog->dir / "t.df").string();
    tqclient* client = nullptr;
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, str255(datafile.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(client);
    // Schema p stands for server table person: id (the primary key), a
    // name whose server column is pers_name, and a picture.
    const int32_t cls = newclass("p", kFmtSchema);
    short err = 0;
    schemafmt schema(fmtref{host.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    schema.setServerTableName(str255("person", kCsetNative));
    schema.setColumnNumber(0);
    ASSERT_EQ(schema.insertColumn(str255("id", kCsetNative), kInteger, 0, str255("", kCsetNative), 1, 1, 0), 0);
    schema.setColumnNumber(0);
    ASSERT_EQ(schema.insertColumn(str255("name", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 40), 0);
    ASSERT_EQ(schema.save(1), 0);
  }
  // Runs method text with a session object db logged on to the data file
  // and the table person made.
  // Other object variables of locals() may be given their classes.
  roottest::vars withsession(const std::string& text,
                             const std::vector<std::pair<const char*, const char*>>& classes = {}) {
    std::vector<std::pair<const char*, const char*>> all{{"db", ".ZMSQLDAM.ZMSQLSESS"}};
    all.insert(all.end(), classes.begin(), classes.end());
    std::vector<std::pair<const char*, ffttype>> vars = locals();
    for (const auto& [name, cls] : classes) vars.emplace_back(name, kObject);
    return runin(runner(),
                 "set r2 to db.$logon('" + datafile + "','','','')\n"
                 "set st to db.$newstatement('setup')\n"
                 "set r2 to st.$execdirect('CREATE TABLE person (id INTEGER, name VARCHAR(40))')\n" +
                     text,
                 vars, all);
  }
  roottest::vars plain(const std::string& text) { return runin(runner(), text, locals()); }
  static std::vector<std::pair<const char*, ffttype>> locals() {
    return {{"db", kObject}, {"st", kObject}, {"l", kList}, {"w", kRow}, {"o", kRow}, {"r2", kNumber},
            {"t", kList}};
  }
  std::string datafile;
};

// The name lists and statements are exact text: qualifiers from the server
// table, server column names in SQL and list column names in bind
// references, the comparison given, the primary key alone in WHERE unless
// asked otherwise.
TEST_F(TableInst, NameListsAreExactText) {
  struct {
    const char* calc;
    const char* text;
  } cases[] = {
      {"w.$selectnames()", "person.id,person.name"},
      {"w.$insertnames()", "(id,name) VALUES (@[$cinst.id],@[$cinst.name])"},
      {"w.$insertnames('P')", "(id,name) VALUES (@[P.id],@[P.name])"},
      {"w.$wherenames()", " WHERE person.id=@[$cinst.id]"},
      {"w.$wherenames('>=','O')", " WHERE person.id>=@[O.id]"},
      {"w.$updatenames('O','P')", " SET id=@[P.id],name=@[P.name] WHERE person.id=@[O.id]"},
      {"w.$updatenames('','P')", " SET id=@[P.id],name=@[P.name]"},
      {"w.$sqlclass", "p"},
      {"w.$servertablenames", "person"},
  };
  for (const auto& c : cases) {
    const roottest::vars v = plain(std::string("do w.$definefromclass('p')\nset s to ") + c.calc);
    EXPECT_EQ(v.s, c.text) << c.calc;
  }
  // Without the primary key rule both columns are compared.
  const roottest::vars v = plain(
      "do w.$definefromclass('p')\nset s to w.$useprimarykeys\nset w.$useprimarykeys to 0\n"
      "set msg to w.$wherenames()");
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, " WHERE person.id=@[$cinst.id] AND person.name=@[$cinst.name]");
}

// The class may be given as a class item in place of its name: the list
// takes the class the item stands for.
TEST_F(TableInst, DefinesFromAClassItem) {
  const roottest::vars v = plain("do w.$definefromclass($clib.$classes.p)\nset s to w.$selectnames()");
  EXPECT_EQ(v.s, "person.id,person.name");
}

// The whole statements: two spaces where the extra text (empty) goes, the
// old-row variable in the update's WHERE, the given prefix in the rest; the
// instance information keeps the SQL class, schemas and texts.
TEST_F(TableInst, StatementsAreExactText) {
  const int32_t cls = runner();
  runin(cls, "do lst.$definefromclass('p')");
  fldval held = classvalue(cls, 6);
  lsttype* list = held.getlist(0, 1, 0);
  tableinst* table = tableof(list);
  ASSERT_NE(table, nullptr);
  const std::string P = "P", ab = "ab", none;
  std::string text;
  EXPECT_EQ(table->selectStatement(false, nullptr), "SELECT person.id,person.name FROM person  ");
  EXPECT_EQ(table->selectStatement(true, &ab), "SELECT DISTINCT person.id,person.name FROM person   ab");
  // Parameters that are all empty still leave their space.
  EXPECT_EQ(table->selectStatement(false, &none), "SELECT person.id,person.name FROM person   ");
  ASSERT_TRUE(table->buildInsertStatement(text, &P));
  EXPECT_EQ(text, "INSERT INTO person (id,name) VALUES (@[P.id],@[P.name])");
  ASSERT_TRUE(table->buildUpdateStatement(text, &P, false));
  EXPECT_EQ(text, "UPDATE person  SET id=@[P.id],name=@[P.name] WHERE person.id=@[oldrow.id]  ");
  ASSERT_TRUE(table->buildDeleteStatement(text, &P, false));
  EXPECT_EQ(text, "DELETE FROM person WHERE person.id=@[P.id]  ");
  ASSERT_TRUE(table->buildDeleteStatement(text, &P, true));
  EXPECT_EQ(text, "DELETE FROM person  ");
  fldval info;
  table->getInstanceInfo(info);
  lsttype* line = info.getlist(0, 1, 0);
  ASSERT_NE(line, nullptr);
  fldval cell;
  line->getcval(1, 1, kCharacter, 0, cell);
  const std::string stored = textof(cell);
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], '\0');  // a full name to look up
  EXPECT_NE(stored.find("p"), std::string::npos);
  line->getcval(1, 7, kInteger, 0, cell);
  EXPECT_EQ(cell.getlong(), 2);
}

// A query class: a line with no column and an alias takes every column of
// its schema under the alias, with the schema's names in SQL; a
// calculation with an alias is a calculated column, in the select names
// only; a calculation without one adds nothing.
TEST_F(TableInst, QueryClassesGiveAliasedAndCalculatedColumns) {
  const int32_t q = newclass("q", kFmtQuery);
  short err = 0;
  queryfmt query(fmtref{host.get(), q}, &err);
  ASSERT_EQ(err, 0);
  const auto add = [&](const char* column, const char* alias) {
    query.setColumnNumber(0);
    return query.insertColumn(str255("p", kCsetNative), str255(column, kCsetNative), str255(alias, kCsetNative));
  };
  ASSERT_EQ(add("", "x_"), 0);
  ASSERT_EQ(add("count(p.id)", "n"), 0);
  ASSERT_EQ(add("max(id)", ""), 0);
  ASSERT_EQ(query.save(1), 0);
  const roottest::vars v = plain(
      "do w.$definefromclass('q')\nset s to concat(w.$colcount,'/',w.$selectnames())\n"
      "set w.$useprimarykeys to 0\nset msg to concat(w.$insertnames('P'),'|',w.$wherenames('=','P'))");
  EXPECT_EQ(v.s, "3/person.id,person.name,count(person.id)");
  EXPECT_EQ(v.msg, "(id,name) VALUES (@[P.x_id],@[P.x_name])| WHERE person.id=@[P.x_id] AND person.name=@[P.x_name]");
}

// Column parameters choose the columns; an empty one ends them.
TEST_F(TableInst, ColumnParametersChooseColumns) {
  const roottest::vars v = plain(
      "do l.$definefromclass('p','name','','id')\nset s to concat(l.$colcount,'/',l.$selectnames())\n"
      "do t.$definefromclass('p','')\nset msg to t.$colcount");
  EXPECT_EQ(v.s, "1/person.name");
  EXPECT_EQ(v.msg, "2");
}

// A column left out of INSERT, UPDATE or WHERE by its flag; columns the
// method adds read 1 and cannot be changed.
TEST_F(TableInst, ColumnFlagsLeaveColumnsOut) {
  const roottest::vars v = plain(
      "do w.$definefromclass('p')\nset w.$useprimarykeys to 0\n"
      "set w.$cols.name.$excludefrominsert to 1\nset w.$cols.id.$excludefromupdate to 1\n"
      "set w.$cols.name.$excludefromwhere to 1\n"
      "set s to concat(w.$insertnames('P'),'|',w.$updatenames('O','P'))\n"
      "set msg to concat(w.$cols.name.$excludefrominsert,w.$cols.id.$excludefrominsert)");
  EXPECT_EQ(v.s, "(id) VALUES (@[P.id])| SET name=@[P.name] WHERE person.id=@[O.id]");
  EXPECT_EQ(v.msg, "10");
}

// A row inserted, a list selected and fetched, a row updated from its old
// values and deleted, all on the data file.
TEST_F(TableInst, RowsGoToTheDataFileAndBack) {
  const roottest::vars v = withsession(
      "do w.$definefromclass('p')\nset w.$sessionobject to db\n"
      "set w.id to 1\nset w.name to 'ann'\nset n to w.$insert()\n"
      "set w.id to 2\nset w.name to \"'; DROP TABLE person; --\"\nset n to n+w.$insert()\n"
      "set w.id to 3\nset w.name to 'cy'\nset n to n+w.$insert()\n"
      "do l.$definefromclass('p')\nset l.$sessionobject to db\n"
      "set code to l.$select('ORDER BY id')\nset code to code*1000+l.$fetch(10)\n"
      "set s to concat(l.$linecount,'/',l.1.name,'/',l.2.name,'/',l.3.id,'/',l.$rowsfetched)\n"
      "do o.$definefromclass('p')\nset o.id to 3\nset o.name to 'cy'\nset w.name to 'cyrus'\nset n to n+w.$update(o)\n"
      "set w.id to 1\nset n to n+w.$delete()\n"
      "set r2 to l.$select('ORDER BY id')\nset r2 to l.$fetch()\n"
      "set msg to concat(l.$linecount,'/',l.1.name)\n"
      "set r2 to l.$select('ORDER BY id')\nset r2 to l.$fetch(1)\nset r2 to l.$fetch(5,1)\n"
      "set msg to concat(msg,'/',l.$linecount,'/',l.2.name)");
  EXPECT_EQ(v.n, 5);
  EXPECT_EQ(v.code, 1001);  // selected; every row fetched (kFetchFinished)
  EXPECT_EQ(v.s, "3/ann/'; DROP TABLE person; --/3/3");
  EXPECT_EQ(v.msg, "1/'; DROP TABLE person; --/2/cyrus");
}

// Smart-list work sends the deleted, updated and inserted lines and
// nothing else; afterwards the list's history is committed.
TEST_F(TableInst, SmartListWorkSendsExactlyTheChangedLines) {
  const roottest::vars v = withsession(
      "set r2 to st.$execdirect(\"INSERT INTO person (id,name) VALUES (1,'a')\")\n"
      "set r2 to st.$execdirect(\"INSERT INTO person (id,name) VALUES (2,'b')\")\n"
      "set r2 to st.$execdirect(\"INSERT INTO person (id,name) VALUES (3,'c')\")\n"
      "do l.$definefromclass('p')\nset l.$sessionobject to db\n"
      "set r2 to l.$select('ORDER BY id')\nset r2 to l.$fetch(100)\n"
      "set l.$smartlist to 1\n"
      "set l.2.name to 'bee'\ndo l.$remove(1)\ndo l.$add(4,'d')\ndo l.$add(5,'e')\n"
      "set n to l.$dowork()\nset code to l.$rowsprocessed\n"
      "set r2 to st.$execdirect('SELECT id,name FROM person ORDER BY id')\nset r2 to st.$fetch(t,100)\n"
      "set s to concat(t.$linecount,':',t.1.id,t.1.name,',',t.2.id,t.2.name,',',t.3.id,t.3.name,',',t.4.id,t.4.name)\n"
      "set msg to concat(l.$dowork(),'/',l.$rowsprocessed)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 4);  // one delete, one update, two inserts
  EXPECT_EQ(v.s, "4:2bee,3c,4d,5e");
  EXPECT_EQ(v.msg, "1/0");
}

// Create names come from the session's module: each column under its name
// in SQL with the module's type text, then its word for a column that
// allows nulls or one that does not (the primary key).
TEST_F(TableInst, CreateNamesComeFromTheSession) {
  const roottest::vars v = withsession(
      "do w.$definefromclass('p')\nset s to w.$createnames()\nset w.$sessionobject to db\n"
      "set msg to w.$createnames()");
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(v.msg, "id INTEGER NOT NULL,name VARCHAR(40) NULL");
}

// The types come from the module's own object of the session, also when
// the session is an object of a class that subclasses the module's session
// object; a method that calls the session's $createnames gets the
// subclass's own method, which overrides the module's.
TEST_F(TableInst, CreateNamesComeFromTheModulesObjectOfASubclassedSession) {
  const int32_t cls = newclass("mine", kFmtObject);
  const std::string super = ".ZMSQLDAM.ZMSQLSESS";
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(super.data()), static_cast<int32_t>(super.size()), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(cls, 9, v), 0);
  storetext(host.get(), cls, 0, instfmt(fmtref{host.get(), cls}).getscnt(0), "$createnames", "return 'mine'",
            {{"plist", kList}}, 1);
  const roottest::vars r = runin(runner(),
                                 "set db to $clib.$classes.mine.$new()\n"
                                 "set r2 to db.$logon('" + datafile + "','','','')\n"
                                 "do w.$definefromclass('p')\nset w.$sessionobject to db\n"
                                 "set msg to w.$createnames()\nset s to db.$createnames(w)",
                                 locals());
  EXPECT_EQ(r.msg, "id INTEGER NOT NULL,name VARCHAR(40) NULL");
  EXPECT_EQ(r.s, "mine");
}

// Without a session object nothing runs and method $sqlerror would hear of
// it; insert on a list (not a row) sends nothing.
TEST_F(TableInst, WithoutASessionNothingRuns) {
  const roottest::vars v = plain(
      "do l.$definefromclass('p')\nset n to l.$select()\nset code to l.$insert()\n"
      "set s to l.$sessionobject");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "0");
}

}  // namespace

namespace {

// Only objects of a database access module become the instance's session
// or statement object: an object of a plain object class is refused and
// both stay as they were.
TEST_F(TableInst, OnlyModuleObjectsBecomeItsSessionOrStatementObject) {
  newclass("plainobj", kFmtObject);
  const roottest::vars v = withsession(
      "do l.$definefromclass('p')\nset l.$sessionobject to db\n"
      "set l.$statementobject to plain\nset l.$sessionobject to plain\n"
      "set n to l.$sessionobject.$state\n"
      "set code to l.$statementobject.$execdirect(\"INSERT INTO person (id,name) VALUES (4,'d')\")\n"
      "set r2 to l.$select()\nset r2 to l.$fetch(10)\nset s to concat(l.$linecount,'/',l.1.name)",
      {{"plain", "plainobj"}});
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "1/d");
}

// A session object the assigned value owns is taken over, not copied; one
// it only borrows is copied; anything but a session object is refused.
TEST_F(TableInst, AnOwnedSessionObjectIsTakenOverABorrowedOneCopied) {
  const int32_t cls = runner();
  runin(cls, "do lst.$definefromclass('p')");
  fldval held = classvalue(cls, 6);
  tableinst* table = tableof(held.getlist(0, 1, 0));
  ASSERT_NE(table, nullptr);
  objectinst* owned = objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative));
  ASSERT_NE(owned, nullptr);
  fldval give;
  give.setobject(owned, 1);
  ASSERT_TRUE(table->setsession(give));
  EXPECT_EQ(table->session(), owned);
  EXPECT_FALSE(give.ismine());

  objectinst* borrowed = objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative));
  ASSERT_NE(borrowed, nullptr);
  fldval lend;
  lend.setobject(borrowed, 0);
  ASSERT_TRUE(table->setsession(lend));
  EXPECT_NE(table->session(), borrowed);
  EXPECT_NE(table->session(), nullptr);

  objectinst* before = table->session();
  objectinst plainobject;
  fldval other;
  other.setobject(&plainobject, 0);
  EXPECT_FALSE(table->setsession(other));
  EXPECT_FALSE(table->setstatement(other));
  EXPECT_EQ(table->session(), before);
  EXPECT_EQ(table->statementobject(false), nullptr);
  borrowed->deleteOrReuse();
}

// A pool of the engine's session objects logs its members on; a borrowed
// member is logged on and never gives its password back.
TEST_F(TableInst, PoolMembersAreLoggedOnSessions) {
  tqSessionpool* pool = tqSessionpool::makepool(locptype{}, "zm", 2, ".ZMSQLDAM.ZMSQLSESS", host.get(), datafile,
                                                "ann", "s3cret");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->membercount(), 2);
  objectinst* s = pool->assignFromPool();
  ASSERT_NE(s, nullptr);
  fldval state, password, user;
  EXPECT_TRUE(s->callnamed("$state", nullptr, 0, s->getloc(), state));
  s->callnamed("$password", nullptr, 0, s->getloc(), password);
  s->callnamed("$username", nullptr, 0, s->getloc(), user);
  EXPECT_EQ(state.getlong(), 1);
  EXPECT_EQ(libtest::textval(user), "ann");
  EXPECT_EQ(libtest::textval(password), "");
  EXPECT_EQ(pool->busycount(), 1);
  s->deleteOrReuse();
  EXPECT_EQ(pool->busycount(), 0);
  // A data file that is not there logs nobody on: no pool.
  EXPECT_EQ(tqSessionpool::makepool(locptype{}, "bad", 1, ".ZMSQLDAM.ZMSQLSESS", host.get(),
                                    datafile + ".missing", "", ""),
            nullptr);
  tqSessionpool::deletepools();
}

}  // namespace

namespace {

// A pool made through notation from an object class whose superclass is
// the module's session object (982 of its class item) and its item: the
// name, the size read and changed, the members in use; names unique
// whatever their case. A plain object class makes no pool.
TEST_F(TableInst, PoolsAreMadeThroughNotation) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("mysess", kCsetNative), kFmtObject, cls), 0);
  const std::string super = ".ZMSQLDAM.ZMSQLSESS";
  fldval sup;
  sup.setbinary(kBinary, reinterpret_cast<const uchar*>(super.data()), static_cast<int32_t>(super.size()), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(cls, 9, sup), 0);
  newclass("plain", kFmtObject);
  const roottest::vars v = runin(runner(),
        "make r refer to $clib.$classes.plain.$newpool('plain',1,'','','')\n"
        "make r refer to $clib.$classes.mysess.$newpool('pp',2,'','','')\n"
        "set s to concat(r.$name,'/',r.$poolsize,'/',r.$inuse)\n"
        "set r.$poolsize to 3\nset n to r.$poolsize\n"
        "make r refer to $clib.$classes.mysess.$newpool('PP',1,'','','')\n"
        "make r refer to $clib.$classes.mysess.$newpool('neg',-1,'','','')");
  EXPECT_EQ(v.s, "pp/2/0");
  EXPECT_EQ(v.n, 3);
  tqSessionpool* pool = tqSessionpool::find("pp");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->membercount(), 3);
  EXPECT_EQ(tqSessionpool::find("neg"), nullptr);
  EXPECT_EQ(tqSessionpool::find("plain"), nullptr);
  // PP was refused: one pool only.
  tqSessionpool* walk = nullptr;
  EXPECT_TRUE(tqSessionpool::next(walk));
  EXPECT_FALSE(tqSessionpool::next(walk));
  tqSessionpool::deletepools();

  // The module's session object itself makes a pool too.
  const roottest::vars x = runin(runner(),
        "make r refer to $root.$externals.ZMSQLDAM.$objectclasses.ZMSQLSESS.$newpool('ext',2,'','','')\n"
        "set s to concat(r.$name,'/',r.$poolsize)");
  EXPECT_EQ(x.s, "ext/2");
  tqSessionpool* ext = tqSessionpool::find("ext");
  ASSERT_NE(ext, nullptr);
  objectinst* member = ext->assignFromPool();
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->isSQLsession());
  member->deleteOrReuse();
  tqSessionpool::deletepools();
}

}  // namespace
namespace {

// A row assigned to another row variable takes its columns, values and
// table instance, whether the row was defined from a class or column by
// column.
TEST_F(TableInst, ARowAssignedToARowKeepsItsColumns) {
  const roottest::vars v = plain(
      "do w.$definefromclass('p')\nset w.id to 7\nset o to w\n"
      "set s to concat(o.$colcount,'/',o.id,'/',o.$sqlclass,'/',o.$selectnames())\n"
      "set msg to ''");
  EXPECT_EQ(v.s, "2/7/p/person.id,person.name");
  const roottest::vars p2 =
      plain("do o.$cols.$add('a',kInteger,0)\nset o.a to 3\nset w to o\nset s to concat(w.$colcount,'/',w.a)");
  EXPECT_EQ(p2.s, "1/3");
}

}  // namespace

namespace {

// A table class's own methods: its row method replaces the module's
// statement for each line of the smart list's work; a failing statement
// calls its error method with the kind of operation, the code and the
// text; undo puts the smart list's changes back.
TEST_F(TableInst, TableClassMethodsTakeRowsErrorsAndUndo) {
  const int32_t tc = newclass("tc", kFmtTable);
  {
    short err = 0;
    tablefmt table(fmtref{host.get(), tc}, &err);
    ASSERT_EQ(err, 0);
    table.setSqlClassName(str255("p", kCsetNative));
    ASSERT_EQ(table.save(1), 0);
  }
  addvar(host.get(), tc, 121, "rows", kCharacter);
  addvar(host.get(), tc, 121, "errs", kCharacter);
  const auto next = [&] { return instfmt(fmtref{host.get(), tc}).getscnt(0); };
  storetext(host.get(), tc, 0, next(), "$doinsert", "set rows to concat(rows,prow.id,',')\nreturn 1",
            {{"prow", kRow}});
  storetext(host.get(), tc, 0, next(), "$sqlerror", "set errs to concat(errs,pkind,':',pcode<>0,':',len(ptext)>0,';')",
            {{"pkind", kCharacter}, {"pcode", kCharacter}, {"ptext", kCharacter}}, 3);
  const roottest::vars v = withsession(
      "do l.$definefromclass('tc')\nset l.$sessionobject to db\n"
      "set l.$smartlist to 1\ndo l.$add(1,'a')\ndo l.$add(2,'b')\n"
      "set n to l.$doinserts()\n"
      "set r2 to st.$execdirect('SELECT id FROM person')\nset r2 to st.$fetch(t,100)\nset code to t.$linecount\n"
      "do l.$add(3,'c')\nset s to concat(l.$linecount,'/',l.$undoinserts(),'/',l.$linecount)\n"
      "set r2 to l.$select('WHERE nosuchcolumn=1')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);  // the class's row method sent nothing
  EXPECT_EQ(v.s, "3/1/2");
  fldval rows = classvalue(tc, 1), errs = classvalue(tc, 2);
  EXPECT_EQ(libtest::textval(rows), "1,2,");
  EXPECT_EQ(libtest::textval(errs), "1:1:1;");
}

}  // namespace
namespace {

// A path goes on through a list's session and statement objects into
// their own properties and methods; the statement object is made when the
// path first needs it.
TEST_F(TableInst, PathsGoOnIntoTheSessionAndStatementObjects) {
  const roottest::vars v = withsession(
      "do l.$definefromclass('p')\nset l.$sessionobject to db\nset n to l.$sessionobject.$state\n"
      "set r2 to l.$statementobject.$execdirect(\"INSERT INTO person (id,name) VALUES (9,'z')\")\n"
      "set r2 to l.$select()\nset r2 to l.$fetch(10)\nset s to concat(l.$linecount,'/',l.1.name)\n"
      "do w.$definefromclass('p')\nset code to isnull(w.$sessionobject.$state)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1/z");
  EXPECT_EQ(v.code, 1);  // no session: nothing answers
}

}  // namespace

namespace {

// A list or row variable whose subtype names a schema class carries its
// table instance from the start; a schema class that makes no instance for
// a subtype gives the variable its columns only.
TEST_F(TableInst, VariablesOfASchemaClassCarryItsInstance) {
  {
    const int32_t q = newclass("noinst", kFmtSchema);
    short err = 0;
    schemafmt schema(fmtref{host.get(), q}, &err);
    ASSERT_EQ(err, 0);
    schema.setServerTableName(str255("other", kCsetNative));
    schema.setColumnNumber(0);
    ASSERT_EQ(schema.insertColumn(str255("k", kCsetNative), kInteger, 0, str255("", kCsetNative), 0, 0, 0), 0);
    schema.setCreateInstanceWhenSubtype(0);
    ASSERT_EQ(schema.save(1), 0);
  }
  const roottest::vars v = runin(runner(),
                                 "set s to concat(tl.$colcount,'/',tl.$selectnames(),'/',tr.$sqlclass)\n"
                                 "set msg to concat(tn.$colcount,'/',tn.$sqlclass,'/',tn.$selectnames())",
                                 {{"tl", kList}, {"tr", kRow}, {"tn", kList}},
                                 {{"tl", "p"}, {"tr", "p"}, {"tn", "noinst"}});
  EXPECT_EQ(v.s, "2/person.id,person.name/p");
  EXPECT_EQ(v.msg, "1//");
}

}  // namespace
namespace {

// A variable's table instance is constructed with the value the variable
// is given to construct it with (a method's list parameter passed a value
// of another kind); one that only comes into use is constructed when first
// used, without a value; and one made with a value but not constructed at
// once keeps the value for that first use.
TEST_F(TableInst, AVariablesInstanceIsConstructedWithTheValueItIsGiven) {
  const int32_t tc = newclass("tcon", kFmtTable);
  {
    short err = 0;
    tablefmt table(fmtref{host.get(), tc}, &err);
    ASSERT_EQ(err, 0);
    table.setSqlClassName(str255("p", kCsetNative));
    ASSERT_EQ(table.save(1), 0);
  }
  addvar(host.get(), tc, 121, "calls", kCharacter);
  storetext(host.get(), tc, 0, 0, "$construct", "set calls to concat(calls,'[',pval,']')", {{"pval", kCharacter}});
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$take", "Return pl.$sqlclass", {{"pl", kList}}, 1, {{"pl", "tcon"}});
  const roottest::vars v = runin(cls,
                                 "set s to concat(tl.$colcount,'/',tl.$sqlclass)\n"
                                 "set msg to $cinst.$take(5)",
                                 {{"tl", kList}}, {{"tl", "tcon"}});
  EXPECT_EQ(v.s, "2/p");
  EXPECT_EQ(v.msg, "p");
  fldval calls = classvalue(tc, 1);
  EXPECT_EQ(libtest::textval(calls), "[][5]");

  short err = 0;
  std::unique_ptr<lsttype> list(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  fldval seven;
  seven.setchar(str255("7", kCsetNative), 0);
  ASSERT_EQ(tables().initforvariable(list.get(), fmtref{host.get(), tc}, &seven, 0), 0);
  tableinst* table = tableof(list.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getflags() & appinst::kConstructed, 0) << "not constructed at once";
  fldval ignored;
  EXPECT_TRUE(table->construct(table->getloc(), nullptr, 0, ignored, 0));
  calls = classvalue(tc, 1);
  EXPECT_EQ(libtest::textval(calls), "[][5][7]") << "its first use passes the value kept";
}

// The list commands make table instances too: setting the current list's
// columns from a schema class makes it one of that class, known by the
// list, and a table class's instance is constructed with the line's
// further parameters; a copy of the definition of such a list makes the
// current list a new instance of the same classes (only when it is
// cleared: a list with lines and no clear option is left alone).
TEST_F(TableInst, TheListCommandsMakeTableInstances) {
  const int32_t tc = newclass("tcmd", kFmtTable);
  {
    short err = 0;
    tablefmt table(fmtref{host.get(), tc}, &err);
    ASSERT_EQ(err, 0);
    table.setSqlClassName(str255("p", kCsetNative));
    ASSERT_EQ(table.save(1), 0);
  }
  addvar(host.get(), tc, 121, "calls", kCharacter);
  storetext(host.get(), tc, 0, 0, "$construct", "set calls to concat(calls,'[',pval,']')", {{"pval", kCharacter}});
  const struct {
    const char* text;
    const char* s;
    const char* msg;
  } cases[] = {
      {"use list l\nset list columns from class p\nset s to concat(l.$sqlclass,'/',l.$colcount)\n"
       "set msg to l.$selectnames()",
       "p/2", "person.id,person.name"},
      {"use list l\nset list columns from class tcmd ('a')\nset s to concat(l.$sqlclass,'/',l.$colcount)",
       "p/2", ""},
      {"do l.$definefromclass('p')\nuse list t\ncopy list definition l\n"
       "set s to concat(t.$sqlclass,'/',t.$colcount)\nset msg to t.$selectnames()",
       "p/2", "person.id,person.name"},
      {"do l.$definefromclass('p')\ndo t.$define(r2)\ndo t.$add(1)\nuse list t\n"
       "copy list definition l\nset s to concat(t.$sqlclass,'/',t.$colcount,'/',t.$linecount)",
       "/1/1", ""},
      {"do l.$definefromclass('p')\ndo t.$define(r2)\ndo t.$add(1)\nuse list t\n"
       "copy list definition l (clear first)\nset s to concat(t.$sqlclass,'/',t.$colcount,'/',t.$linecount)",
       "p/2/0", ""},
      {"use list l\nset list columns from class nosuch\nset s to #ERRCODE", "", ""},
  };
  for (const auto& c : cases) {
    const roottest::vars v = plain(c.text);
    EXPECT_EQ(v.s, c.s) << c.text;
    EXPECT_EQ(v.msg, c.msg) << c.text;
  }
  fldval calls = classvalue(tc, 1);
  EXPECT_EQ(libtest::textval(calls), "[a]") << "constructed with the line's parameter";
}

}  // namespace
namespace {

// A list stored with its table instance comes back with it when the
// reader trusts the bytes: the same columns and lines, and the instance's
// SQL class, session name, flags and texts; bytes from outside bring back
// only the class name.
TEST_F(TableInst, AStoredListComesBackWithItsInstance) {
  const int32_t cls = runner();
  runin(cls,
        "do lst.$definefromclass('p')\nset lst.$sessionname to 'chan'\n"
        "set lst.$extraquerytext to 'WHERE id>1'\nset lst.$useprimarykeys to 0\ndo lst.$add(7,'gus')");
  fldval held = classvalue(cls, 6);
  lsttype* list = held.getlist(0, 0, 0);
  ASSERT_NE(tableof(list), nullptr);
  const storedlists::bytes form = storedlists::stored(*list);
  short err = 0;
  std::unique_ptr<lsttype> back = storedlists::load(form, err, kListTrustMakeInstance);
  ASSERT_EQ(err, 0);
  tableinst* t = tableof(back.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->selectStatement(false, nullptr), "SELECT person.id,person.name FROM person WHERE id>1 ");
  EXPECT_FALSE(t->useprimarykeys());
  EXPECT_EQ(back->linecnt(), 1);
  EXPECT_EQ(back->colcnt(), 2);
  fldval name, session;
  back->getcval(1, 2, kCharacter, 0, name);
  EXPECT_EQ(textof(name), "gus");
  std::unique_ptr<tqitemref> item(tqiAppinst::make(t));
  valpasstype vp(item.get(), t->getloc(), nullptr, 0);
  ASSERT_TRUE(t->attrib(item.get(), 397, 0, 0, vp, session));
  EXPECT_EQ(textof(session), "CHAN");
  std::unique_ptr<lsttype> outside = storedlists::load(form, err);
  EXPECT_EQ(tableof(outside.get()), nullptr);
}

// An object in a window instance's variable, and a list defined through
// one, answer that window as theirs; held elsewhere they have none.
class windowinst final : public appinst {
 public:
  using appinst::appinst;
  appinst* getCwind() override { return this; }
};

TEST_F(TableInst, AWindowsVariablesAnswerItsWindow) {
  auto* win = new windowinst(fmtref{host.get(), newclass("win", kFmtWindow)}, nullptr, nullptr, 0, nullptr);
  ASSERT_EQ(win->gettype(), kInstWindow);
  const int32_t code = newclass("code", kFmtCode);
  auto* other = new appinst(fmtref{host.get(), code}, nullptr, nullptr, 0, nullptr);
  fmtref schema;
  short type = 0;
  ASSERT_TRUE(schema.findfromfullname(str255("p", kCsetNative), host.get(), &type, 0));
  for (appinst* holder : {static_cast<appinst*>(win), other}) {
    short err = 0;
    lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
    std::unique_ptr<tqitemref> item(tqiVar::make(holder->getloc(), 126, 1, nullptr, 0));
    ASSERT_EQ(tables().definefromclass(&list, schema, item.get(), nullptr, 0), 0);
    ASSERT_NE(tableof(&list), nullptr);
    EXPECT_EQ(tableof(&list)->getCwind(), holder == win ? win : nullptr);
    objectinst* obj = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), host.get(), err);
    ASSERT_NE(obj, nullptr);
    fldfnxn ref;
    ref.set(holder->getloc(), 126, 1);
    obj->setfnxn(ref, nullptr, 0);
    EXPECT_EQ(obj->getCwind(), holder == win ? win : nullptr);
    obj->deleteOrReuse();
  }
  win->forceclose(0);
  other->forceclose(0);
}

}  // namespace
