// The built-in engine's database access module, loaded from a component
// folder as the program loads it: a session object made as a method's
// variable logs on to a data file, its statements create a table, insert
// rows with bind variables and fetch them into a list.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "engine/tests/progfolder.h"
#include "library/objectinst.h"
#include "plugins/cbdam.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "plugins/tests/bundle/loggingdam.h"
#include "plugins/tests/damfixture.h"
#include "sql/channels/sqlbrowser.h"
#include "sql/channels/sqlchan.h"
#include "sql/tests/browsertask.h"
#include "sql/objects/sessionpool.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

class ZmsqlDam : public damtest::bundlefx {
 protected:
  void SetUp() override {
    loadbundle("ZMSQLDAM", "zmsqldam");
    datafile = (prog->dir / "dam.df").string();
    tqclient* client = nullptr;
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, str255(datafile.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(client);
  }
  roottest::vars session(const std::string& text) {
    return runin(runner(), "set r2 to db.$logon('" + datafile + "','','','')\n" + text,
                 {{"db", kObject}, {"st", kObject}, {"p", kObject}, {"r2", kNumber}, {"x", kInteger}, {"y", kCharacter},
                  {"l", kList}, {"l2", kList}},
                 {{"db", ".ZMSQLDAM.ZMSQLSESS"}});
  }
  std::string datafile;
};

TEST_F(ZmsqlDam, TheModuleLoadsAsASessionLibrary) {
  EXTCompItem* dam = gEXTCompManager->find("ZMSQLDAM", 1, 0, 0);
  ASSERT_NE(dam, nullptr);
  EXPECT_TRUE(dam->isSQLsession());
}

// Logon, a table, rows inserted with bind variables, a fetch into a list,
// logoff: the values travel as values, so a text that looks like SQL is
// stored as it stands.
TEST_F(ZmsqlDam, ASessionRunsStatementsWithBindVariables) {
  const roottest::vars v = session(
      "set st to db.$newstatement('one')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(40))')\n"
      "set x to 7\n"
      "set y to \"'; DROP TABLE t; --\"\n"
      "set code to st.$prepare('INSERT INTO t (a,b) VALUES (@[x],@[y])')\n"
      "set code to code+st.$execute()\n"
      "set x to 8\n"
      "set y to 'plain'\n"
      "set code to code+st.$execute()\n"
      "set code to code+st.$execdirect('SELECT a,b FROM t ORDER BY a')\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.1.a,'/',l.1.b,'/',l.2.b)\n"
      "set msg to concat(db.$state,'/',db.$logoff(),'/',db.$state)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 41) << v.s;
  EXPECT_EQ(v.s, "2/7/'; DROP TABLE t; --/plain");
  EXPECT_EQ(damchannelcount(), 0);
}

// A session reads the module's settings file from the program's folder
// into the process environment when it is made.
TEST_F(ZmsqlDam, ASessionSetsTheSettingsOfItsEnvironmentFile) {
  fs::create_directories(prog->dir / "xcomp" / "ini");
  std::ofstream(prog->dir / "xcomp" / "ini" / "ZMSQLDAM.ini") << "# for the driver\nZEMRA_ZMSQL_ENV='from file'\n";
  ::unsetenv("ZEMRA_ZMSQL_ENV");
  ::testing::internal::CaptureStderr();
  const roottest::vars v = session("set msg to db.$state");
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(std::getenv("ZEMRA_ZMSQL_ENV"), nullptr) << said;
  EXPECT_STREQ(std::getenv("ZEMRA_ZMSQL_ENV"), "from file");
  EXPECT_NE(said.find("ZMSQLDAM: Setting ZEMRA_ZMSQL_ENV"), std::string::npos) << said;
  ::unsetenv("ZEMRA_ZMSQL_ENV");
}

// Errors come back as codes (shown by their constants' names): a text that does not parse, an execute with
// nothing prepared, a logon without its texts.
TEST_F(ZmsqlDam, FailuresSetTheStatementsError) {
  const roottest::vars v = session(
      "set st to db.$newstatement('one')\n"
      "set n to st.$prepare('SELEKT nothing')\n"
      "set code to st.$errorcode\n"
      "set s to concat(st.$execute(),'/',st.$errorcode,'/',st.$nativeerrorcode,'/',st.$errortext)\n"
      "set msg to concat(db.$logon(),'/',db.$errorcode)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, -80);
  EXPECT_EQ(v.s, "0/kDamErrNotPrepared/0/execute without a prepared statement");
  EXPECT_EQ(v.msg, "0/kDamErrMissingParameter");
}

// The catalogue through statements: tables and columns come back as lists
// of the catalogue's own columns.
TEST_F(ZmsqlDam, TheCatalogueFillsLists) {
  const roottest::vars v = session(
      "set st to db.$newstatement('cat')\n"
      "set n to st.$execdirect('CREATE TABLE people (id INTEGER, name VARCHAR(30))')\n"
      "set code to st.$tables()\n"
      "set code to code*10+st.$fetch(l,100)\n"
      "set s to concat(l.$linecount,'/',l.$colcount,'/',l.1.tablename,'/',st.$columncount)\n"
      "set code to code*10+st.$columns('people')\n"
      "set code to code*10+st.$fetch(l2,100)\n"
      "set msg to concat(l2.$linecount,'/',l2.1.columnname,'/',l2.2.columnname,'/',l2.2.sqldatatype,'/',l2.2.length)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1111);
  EXPECT_EQ(v.s, "1/5/people/5");
  EXPECT_EQ(v.msg, "2/id/name/VARCHAR/30");
}

// Fetch to file in an encoding: the byte-order mark only at the start of an
// empty file, separators converted like the values; the program's own
// bytes (the default) without a mark.
TEST_F(ZmsqlDam, FetchToFileWritesTheEncodingAskedFor) {
  const std::string utf8 = (prog->dir / "u8.txt").string(), utf16 = (prog->dir / "u16.txt").string();
  const roottest::vars v = session(
      "set st to db.$newstatement('f')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(10))')\n"
      "set n to st.$execdirect(\"INSERT INTO t (a,b) VALUES (1,'\x8e')\")\n"
      "set n to st.$execdirect('SELECT a,b FROM t')\n"
      "set code to st.$fetchtofile('" + utf8 + "',10,0,1,1501)\n"
      "set n to st.$execdirect('SELECT a FROM t')\n"
      "set code to code*10+st.$fetchtofile('" + utf16 + "',10,1,0,1503)\n"
      "set n to st.$execdirect('SELECT a FROM t')\n"
      "set code to code*10+st.$fetchtofile('" + utf16 + "',10,1,0,1503)");
  EXPECT_EQ(v.code, 111);
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(bytes(utf8), std::string("\xEF\xBB\xBF" "a\tb\r1\t\xC3\xA9"));
  EXPECT_EQ(bytes(utf16), std::string("\xFF\xFE" "1\0\r\0" "1\0", 8));
}

// Method 9103 describes a select's columns, and a catalogue statement's
// own list; the column catalogue gives types and subtypes as constants.
TEST_F(ZmsqlDam, ResultsDescribeColumnsAndCatalogueLists) {
  const roottest::vars v = session(
      "set st to db.$newstatement('r')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(12))')\n"
      "set n to st.$execdirect('SELECT a,b FROM t')\n"
      "set n to st.$results(l)\n"
      "set s to concat(l.$linecount,'/',l.2.columnname,'/',l.2.length,'/',l.2.null)\n"
      "set n to st.$columns('t')\n"
      "set n to st.$fetch(l2,10)\n"
      "set msg to concat(l2.2.datatype,'/',l2.2.subtype)\n"
      "set code to st.$results(l)\n"
      "set msg to concat(msg,'/',l.$linecount,'/',l.5.columnname,'/',st.$rpcprocedures(),'/',st.$errorcode)");
  EXPECT_EQ(v.s, "2/b/12/2");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "kCharacter/kSimplechar/14/datatype/0/kDamErrProcedures");
}

// The text builders of a session read the columns of a list.
TEST_F(ZmsqlDam, SessionsBuildSqlTextFromLists) {
  const roottest::vars v = session(
      "set st to db.$newstatement('b')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(40))')\n"
      "set n to st.$execdirect('SELECT a,b FROM t')\n"
      "set n to st.$fetch(l,10)\n"
      "set s to concat(db.$selectnames(l,'t'),' | ',db.$selectnames(l),' | ',db.$insertnames(l))\n"
      "set msg to concat(db.$updatenames(l),' | ',db.$wherenames(l,'t','<>','OR'),' | ',db.$createnames(l))");
  EXPECT_EQ(v.s, "t.a,t.b | a,b | (a,b) VALUES (@[l.a],@[l.b])");
  EXPECT_EQ(v.msg, "SET a=@[l.a],b=@[l.b] | WHERE t.a<>@[l.a] OR t.b<>@[l.b] | a INTEGER,b VARCHAR(40)");
}

// A row fetched into variables; the end of the rows answers 1 and a fetch
// after it finds no results.
TEST_F(ZmsqlDam, RowsComeIntoVariablesUntilTheEnd) {
  const roottest::vars v = session(
      "set st to db.$newstatement('v')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(40))')\n"
      "set y to 'three'\n"
      "set n to st.$execdirect('INSERT INTO t (a,b) VALUES (3,@[y])')\n"
      "set y to ''\n"
      "set n to st.$execdirect('SELECT a,b FROM t')\n"
      "set code to st.$fetchinto(x,y)\n"
      "set s to concat(x,'/',y)\n"
      "set code to code*10+st.$fetchinto(x,y)\n"
      "set code to code*10+st.$fetchinto(x,y)\n"
      "set msg to st.$errorcode");
  EXPECT_EQ(v.s, "3/three");
  EXPECT_EQ(v.code, 12);
  EXPECT_EQ(v.msg, "kDamErrNoResults");
}

// The engine's sessions have no transactions: commit, rollback and a
// manual transaction mode are refused with the base's errors; a second
// logon releases the first channel.
TEST_F(ZmsqlDam, TransactionsAreRefusedAndChannelsReleased) {
  const roottest::vars v = session(
      "set n to db.$commit()\n"
      "set s to db.$errorcode\n"
      "set db.$transactionmode to 1\n"
      "set msg to concat(db.$errorcode,'/',db.$allowstransactions)\n"
      "set code to db.$logon('" + datafile + "','','','')");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "kDamErrNotManual");
  EXPECT_EQ(v.msg, "kDamErrNoTransactions/kFalse");
  EXPECT_EQ(v.code, 1);
  // The object went with the method: its session logged off.
  EXPECT_EQ(damchannelcount(), 0);
}

// A statement built line by line with the statement commands, with a bind
// reference: read back with its references, prepared from an empty text
// and executed with the variable's value at that moment.
TEST_F(ZmsqlDam, StatementCommandsBuildTheTextAPrepareTakes) {
  const roottest::vars v = session(
      "set st to db.$newstatement('n')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER)')\n"
      "clear statement\n"
      "add statement INSERT INTO t (a)\n"
      "add statement VALUES (@[x])\n"
      "get statement s\n"
      "set code to st.$prepare('')\n"
      "set x to 41\n"
      "set code to code+st.$execute()\n"
      "set code to code+st.$execdirect('SELECT a FROM t')\n"
      "set code to code*10+st.$fetch(l,10)\n"
      "set msg to l.1.a");
  EXPECT_EQ(v.s, "INSERT INTO t (a) VALUES (@[x])");
  EXPECT_EQ(v.code, 31);
  EXPECT_EQ(v.msg, "41");
}

// A positioned update: one statement selects FOR UPDATE, another updates
// the row the first has fetched; a statement without an open result lends
// no cursor.
TEST_F(ZmsqlDam, APositionedUpdateUsesAnotherStatementsRow) {
  const roottest::vars v = session(
      "set st to db.$newstatement('cur')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(20))')\n"
      "set y to 'old'\n"
      "set n to st.$execdirect('INSERT INTO t (a,b) VALUES (1,@[y])')\n"
      "set n to st.$execdirect('SELECT a,b FROM t')\n"
      "set n to st.$fetch(l,1)\n"
      "set code to st.$prepareforupdate(l,'t')\n"
      "set code to code+st.$execute()\n"
      "set code to code*10+st.$fetch(l,1)\n"
      "set l.1.b to 'new'\n"
      "set l.$line to 1\n"
      "set p to db.$newstatement('upd')\n"
      "set code to code*10+p.$posupdate(st,l)\n"
      "set code to code*10+p.$execute()\n"
      "set s to p.$sqltext\n"
      "set n to st.$clear()\n"
      "set n to p.$execdirect('SELECT b FROM t')\n"
      "set n to n*10+p.$fetch(l2,1)\n"
      "set msg to concat(n,'/',l2.1.b,'/',p.$errortext)");
  EXPECT_EQ(v.s, "UPDATE t SET a=[][],b=[][] WHERE CURRENT OF cur");
  EXPECT_EQ(v.code, 2011);
  EXPECT_EQ(v.msg, "10/new/");
}

// The access methods run the engine's access procedures at once, the
// table name and the mask written into the call; a procedure the engine
// does not run answers false (0 for the mask) with the statement's error.
TEST_F(ZmsqlDam, TheAccessMethodsCallTheAccessProcedures) {
  const roottest::vars v = session(
      "set st to db.$newstatement('acc')\n"
      "set code to st.$setaccessmask('people',5)\n"
      "set s to st.$sqltext\n"
      "set n to st.$getaccessmask('people')\n"
      "set msg to concat(n,'/',st.$sqltext,'/',len(st.$errortext)>0)");
  EXPECT_EQ(v.s, "execute odbc.setaccess(people,5)");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "0/execute odbc.getaccess(people)/1");
}

// After a positioned update the cursor goes on with its own bind
// variables: the rows still to come are the ones its condition chose.
TEST_F(ZmsqlDam, ACursorKeepsItsBindVariablesAfterAPositionedUpdate) {
  const roottest::vars v = session(
      "set st to db.$newstatement('cur')\n"
      "set n to st.$execdirect('CREATE TABLE t (a INTEGER, b VARCHAR(20))')\n"
      "for x from 1 to 4 step 1\n"
      "set n to st.$execdirect(\"INSERT INTO t (a,b) VALUES (@[x],'old')\")\n"
      "end for\n"
      "set x to 1\n"
      "set n to st.$execdirect('SELECT a,b FROM t')\n"
      "set n to st.$fetch(l,1)\n"
      "set code to st.$prepareforupdate(l,'t','WHERE a>@[x]')\n"
      "set code to code+st.$execute()\n"
      "set code to code*10+st.$fetch(l,1)\n"
      "set l.1.a to 3\n"
      "set l.$line to 1\n"
      "set p to db.$newstatement('upd')\n"
      "set code to code*10+p.$posupdate(st,l)\n"
      "set code to code*10+p.$execute()\n"
      "set code to code*10+st.$fetch(l2,10)\n"
      "set s to concat(l.1.a,'/',l2.$linecount,'/',l2.1.c1,'/',l2.2.c1)");
  EXPECT_EQ(v.code, 20111);
  EXPECT_EQ(v.s, "3/2/3/4");
}

}  // namespace

// The module is one of the root's function libraries, found by its name
// in any case; its object classes are walked and found by name, and a
// pool of its session objects is made from an object class's item, its
// members logged on. A pool without a name, a name in use and a class the
// module has not make none.
TEST_F(ZmsqlDam, APoolIsMadeFromTheModulesObjectClass) {
  const std::string cls = "$root.$externals.zmsqldam.$objectclasses.ZMSQLSESS";
  const roottest::vars v = runin(
      runner(),
      "set s to concat($root.$externals.zmsqldam.$name,'/',$root.$externals.ZMSQLDAM.$objectclasses.$first().$name,'/'," +
          cls + ".$name)\n"
          "make r refer to " + cls + ".$newpool('pooled',2,'" + datafile + "','','')\n"
          "set n to r.$poolsize\n"
          "set msg to r.$new().$state\n"
          "set code to isnull(" + cls + ".$newpool('',1,'" + datafile + "','',''))\n"
          "set code to code*10+isnull(" + cls + ".$newpool('POOLED',1,'" + datafile + "','',''))\n"
          "set code to code*10+isnull($root.$externals.zmsqldam.$objectclasses.NOSUCH)");
  EXPECT_EQ(v.s, "ZMSQLDAM/ZMSQLSESS/ZMSQLSESS");
  EXPECT_EQ(v.n, 2) << "the pool holds its two members";
  EXPECT_EQ(v.msg, "kSessionLoggedOn") << "a borrowed member is logged on";
  EXPECT_EQ(v.code, 111) << "no name, a name in use, no such class: nothing";
  tqSessionpool* walk = nullptr;
  ASSERT_TRUE(tqSessionpool::next(walk));
  EXPECT_EQ(walk->name(), "pooled");
  EXPECT_FALSE(tqSessionpool::next(walk)) << "one pool only";
  tqSessionpool::deletepools();
}

// The module's object class makes objects by value and through references,
// constructed with the call's parameters; only objects ever referenced are
// listed among its instances, and only a call makes an object.
TEST_F(ZmsqlDam, TheModulesObjectClassMakesObjectsAndListsItsInstances) {
  const std::string cls = "$root.$externals.zmsqldam.$objectclasses.ZMSQLSESS";
  const roottest::vars v = runin(runner(),
                                 "set a to " + cls + ".$new()\n"
                                 "set ref to " + cls + ".$newref()\n"
                                 "set l to " + cls + ".$objinstances()\n"
                                 "set n to l.$linecount\n"
                                 "set l to " + cls + ".$objinstances(kTrue)\n"
                                 "set n to n*10+l.$linecount\n"
                                 "set l to $root.$externals.zmsqldam.$objectclasses.ZMSQLSTAT.$objinstances()\n"
                                 "set n to n*10+l.$linecount\n"
                                 "set r2 to a.$logon('" + datafile + "','','','')\n"
                                 "set s to concat(a.$state,'/',ref.$state)\n"
                                 "set code to isnull(" + cls + ".$new)",
                                 {{"a", kObject}, {"ref", fftObjectReference}, {"l", kList}, {"r2", kNumber}});
  EXPECT_EQ(v.n, 110) << "the referenced object, in this task too; none of another class";
  EXPECT_EQ(v.s, "kSessionLoggedOn/kSessionLoggedOff");
  EXPECT_EQ(v.code, 1) << "without a call no object is made";
}

// Objects of the module's object class made by themselves, by the class's
// item or by name, are object instances of their own (type 11): they
// belong to the task objects take, and are what the class's list of
// instances walks. The module's object bound below an object class that
// subclasses it stays a part of that class's object: no object instance
// of its own, in no task.
TEST_F(ZmsqlDam, ObjectsMadeByThemselvesAreObjectInstances) {
  int32_t sub = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("extsub", kCsetNative), kFmtObject, sub), 0);
  const std::string super = ".ZMSQLDAM.ZMSQLSESS";
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(super.data()), static_cast<int32_t>(super.size()), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, v), 0);
  const std::string cls = "$root.$externals.zmsqldam.$objectclasses.ZMSQLSESS";
  const roottest::vars r = runin(runner(),
                                 "set n to " + cls + ".$objinstances().$linecount\n"
                                 "set ref to " + cls + ".$newref()\n"
                                 "set subref to $clib.$classes.extsub.$newref()\n"
                                 "set n to " + cls + ".$objinstances().$linecount-n\n"
                                 "do ref.$deleteref()\ndo subref.$deleteref()",
                                 {{"ref", fftObjectReference}, {"subref", fftObjectReference}});
  EXPECT_EQ(r.n, 1) << "the subclass's object is not the module class's";

  short err = 0;
  std::unique_ptr<objectinst> named(objectinst::make(str255(super.c_str(), kCsetNative), host.get(), err));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->gettype(), kInstObject);
  EXPECT_NE(named->gettask(), nullptr);
  std::unique_ptr<objectinst> subclassed(objectinst::make(str255("extsub", kCsetNative), host.get(), err));
  ASSERT_NE(subclassed, nullptr);
  ASSERT_NE(subclassed->extsuper(), nullptr);
  EXPECT_EQ(subclassed->extsuper()->gettype(), kInstNoType);
  EXPECT_EQ(subclassed->extsuper()->gettask(), nullptr);
}

namespace {

// The copies of a session object share its one binding: each is one use
// more, and a call through any of them reaches the session the owner
// logged on. The owner let go while copies live waits for them, whichever
// of them goes first, and goes with the last.
TEST_F(ZmsqlDam, CopiesOfASessionShareItsBindingAndTheOwnerWaitsForThem) {
  for (const bool firstCopyFirst : {true, false}) {
    SCOPED_TRACE(firstCopyFirst ? "first copy goes first" : "second copy goes first");
    objectinst* owner = objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative));
    ASSERT_NE(owner, nullptr);
    short err = 0;
    objectinst* a = objectinst::makeduplicate(owner, err);
    objectinst* b = objectinst::makeduplicate(a, err);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(EXTbindingOf(a), EXTbindingOf(owner));
    EXPECT_EQ(EXTbindingOf(b), EXTbindingOf(owner));
    EXPECT_EQ(owner->extUseCount(), 3);
    const locptype loc = owner->getloc();
    const int32_t before = b->doSQL(loc, kDoSqlState, nullptr, nullptr, nullptr, nullptr);
    fldval host, none;
    host.setchar(str255(datafile.c_str(), kCsetPlatform), 0);
    none.setchar(str255("", kCsetNative), 0);
    EXPECT_EQ(owner->doSQL(loc, kDoSqlLogon, &host, &none, &none, &none), 1);
    const int32_t loggedon = owner->doSQL(loc, kDoSqlState, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(loggedon, before);
    EXPECT_EQ(b->doSQL(loc, kDoSqlState, nullptr, nullptr, nullptr, nullptr), loggedon) << "one session";

    const int32_t ownerIdent = owner->ident();
    owner->deleteOrReuse();
    ASSERT_TRUE(superinst::isvalid(owner, ownerIdent)) << "waits while copies share its binding";
    objectinst* first = firstCopyFirst ? a : b;
    objectinst* second = firstCopyFirst ? b : a;
    first->deleteOrReuse();
    ASSERT_TRUE(superinst::isvalid(owner, ownerIdent));
    EXPECT_EQ(second->extUseCount(), 2);
    EXPECT_EQ(second->doSQL(loc, kDoSqlState, nullptr, nullptr, nullptr, nullptr), loggedon);
    second->deleteOrReuse();
    EXPECT_FALSE(superinst::isvalid(owner, ownerIdent)) << "goes with its last copy";
  }
}

// The same module logging the messages about its objects' lives.
class LoggedDam : public damtest::bundlefx {
 protected:
  void SetUp() override {
    strings = "COMP_RES_31000 = LoggedObjProc";
    loadbundle("LOGGINGDAM", "loggingdam", ZEMRA_TEST_COMPONENTS);
    dam = gEXTCompManager->find("ZMSQLDAM", 1, 0, 0);
    ASSERT_NE(dam, nullptr);
    // A use of the test's own keeps the module (and its log) loaded when
    // its last object goes.
    ASSERT_TRUE(dam->load());
  }
  void TearDown() override {
    if (dam) dam->unload(0);
    bundlefx::TearDown();
  }
  // The log's entries since it was last emptied, as (message, wParam,
  // object, owner); then empties it.
  std::vector<std::tuple<uint32_t, uintptr_t, void*, void*>> take() {
    const locptype loc{};
    EXTCompInfo info(dam, &loc, &loc, 0);
    std::vector<std::tuple<uint32_t, uintptr_t, void*, void*>> out;
    if (auto* log = reinterpret_cast<loggeddam::log*>(dam->call(nullptr, loggeddam::kLogRead, 0, 0, &info)))
      for (int i = 0; i < log->count; ++i)
        out.emplace_back(log->entries[i].message, log->entries[i].wParam, log->entries[i].key,
                         log->entries[i].owner);
    dam->call(nullptr, loggeddam::kLogClear, 0, 0, &info);
    return out;
  }
  EXTCompItem* dam = nullptr;
};

// A session object copied twice and released in either order: each copy
// announces that it shares the owner's session and that it stops; the
// destruct messages go once, for the owner, after the last copy goes.
TEST_F(LoggedDam, CopiesAnnounceTheirSharingAndTheOwnerIsDestructedOnceLast) {
  using logged = std::tuple<uint32_t, uintptr_t, void*, void*>;
  for (const bool firstCopyFirst : {true, false}) {
    SCOPED_TRACE(firstCopyFirst ? "first copy goes first" : "second copy goes first");
    objectinst* owner = objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(take(), (std::vector<logged>{{kCompConstruct, 1, owner, nullptr}}));
    short err = 0;
    objectinst* a = objectinst::makeduplicate(owner, err);
    objectinst* b = objectinst::makeduplicate(a, err);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // The first copy constructs its never constructed source: the owner's
    // construct method runs (wParam 0).
    EXPECT_EQ(take(), (std::vector<logged>{{kCompConstruct, 0, owner, nullptr},
                                           {kCompSQLObjectCopy, 0, a, owner},
                                           {kCompSQLObjectCopy, 0, b, owner}}));
    owner->deleteOrReuse();
    EXPECT_EQ(take(), std::vector<logged>{}) << "the owner waits for its copies";
    objectinst* first = firstCopyFirst ? a : b;
    objectinst* second = firstCopyFirst ? b : a;
    first->deleteOrReuse();
    EXPECT_EQ(take(), (std::vector<logged>{{kCompSQLObjectCopy, 1, first, owner}}));
    second->deleteOrReuse();
    // Constructed by its method and never destructed by it, the owner is
    // told so before it goes.
    EXPECT_EQ(take(), (std::vector<logged>{{kCompSQLObjectCopy, 1, second, owner},
                                           {kCompDestruct, 0, owner, nullptr},
                                           {kCompDestruct, 1, owner, nullptr}}));
  }
}

// The SQL browser hears of a named session an object logs on, by name
// (as the module gives it, in capitals), host and user, and of its going
// once it logs off; a session without a name is never told.
TEST_F(ZmsqlDam, TheSqlBrowserHearsOfNamedSessionsComingAndGoing) {
  chantest::browsertask task;
  sqlbrowserservice* before = setsqlbrowserservice(&task);
  const std::string cls = "$root.$externals.zmsqldam.$objectclasses.ZMSQLSESS";
  const int32_t runs = runner();
  const roottest::vars on = runin(runs,
                                  "set ref to " + cls + ".$newref()\n"
                                  "set n to ref.$logon('" + datafile + "','someone','secret','one')\n"
                                  "set code to a.$logon('" + datafile + "','','','')",
                                  {{"ref", fftObjectReference}, {"a", kObject}},
                                  {{"a", ".ZMSQLDAM.ZMSQLSESS"}});
  EXPECT_EQ(on.n, 1);
  EXPECT_EQ(on.code, 1);
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(task.calls, (std::vector<std::string>{"$i_nv_logged_on|ONE|" + datafile + "|someone|"}))
      << "the unnamed session is not told, nor any password";
  const roottest::vars off = runin(runs,
                                   "set l to " + cls + ".$objinstances()\n"
                                   "set ref to l.1.1\n"
                                   "set n to ref.$logoff()\n"
                                   "do ref.$deleteref()",
                                   {{"ref", fftObjectReference}, {"l", kList}});
  EXPECT_EQ(off.n, 1);
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(task.calls, (std::vector<std::string>{"$i_nv_logged_on|ONE|" + datafile + "|someone|",
                                                  "$i_nv_logged_off|ONE"}));
  setsqlbrowserservice(before);
}

}  // namespace
