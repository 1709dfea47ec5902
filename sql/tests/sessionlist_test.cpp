// The registered SQL sessions of the built-in engine's module reached from
// methods: the root's sessions group (find by name whatever its case, by
// ident, the walk), a session item forwarding the session object's methods,
// names refused twice, sessions leaving the list at logoff; the operations
// the program calls on session objects by number; a schema class made from
// a server table's columns; and the root's session pools group.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "library/classdir.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "plugins/compfldinfo.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "plugins/tests/damfixture.h"
#include "sql/objects/sessionlist.h"
#include "sql/objects/sessionpool.h"
#include "sql/objects/sqlobjects.h"
#include "sql/schemafmt.h"

namespace {

class Sessions : public damtest::bundlefx {
 protected:
  void SetUp() override {
    loadbundle("ZMSQLDAM", "sessions");
    datafile = (prog->dir / "s.df").string();
    tqclient* client = nullptr;
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, str255(datafile.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(client);
  }
  void TearDown() override {
    tqSessionpool::deletepools();
    bundlefx::TearDown();
  }
  // Runs text with session objects a and b (not logged on).
  roottest::vars run(const std::string& text) {
    return runin(runner(), text,
                 {{"a", kObject}, {"b", kObject}, {"st", kObject}, {"l", kList}, {"r2", kNumber}, {"r", kItemref}},
                 {{"a", ".ZMSQLDAM.ZMSQLSESS"}, {"b", ".ZMSQLDAM.ZMSQLSESS"}});
  }
  std::string logon(const char* var, const char* name) {
    return std::string("set r2 to ") + var + ".$logon('" + datafile + "','','','" + name + "')\n";
  }
  std::string datafile;
};

// Two sessions whose names differ only in case: the second is refused and
// either name finds the first; a session leaves the list at logoff, and its
// ident is not given again.
TEST_F(Sessions, TheSessionsGroupFindsRegisteredSessions) {
  const roottest::vars v = run(
      logon("a", "abc") + "set n to r2\n" + logon("b", "ABC") +
      "set n to n*10+r2\n"
      "set s to concat($sessions.$findname('abc').$name,'/',$sessions.$findname('ABC').$ident=$sessions.$first().$ident)\n"
      "set code to $sessions.$findname('abc').$state\n"
      "set msg to $sessions.$findname('nope').$name\n"
      "make r refer to $sessions.$findname('abc')\nset r2 to r.$ident\n"
      "do a.$logoff()\n" +
      logon("b", "xyz") +
      "set msg to concat(msg,'|',$sessions.$first().$name,'|',$sessions.$findname('abc').$name,'|',r.$state)\n"
      "set code to code*10+($sessions.$findname('xyz').$ident>r2)");
  EXPECT_EQ(v.n, 10);  // the second logon is refused
  EXPECT_EQ(v.s, "ABC/1");
  // Forwarded to the session object (logged on); a new ident for XYZ.
  EXPECT_EQ(v.code, 11);
  EXPECT_EQ(v.msg, "|XYZ||");
  // The session objects went with the method: none is registered.
  EXPECT_EQ(tqSessionList::firstSession(), 0);
}

// The walk and the find by ident; an item whose session object has gone
// answers as an invalid session: no forwarding, no copy.
TEST_F(Sessions, ItemsWalkTheSessionsAndTestTheirObject) {
  const roottest::vars v = run(
      logon("a", "one") + logon("b", "two") +
      "make r refer to $sessions.$first()\nset s to r.$name\n"
      "set msg to $sessions.$next(r).$name\nset s to concat(s,'/',msg)\n"
      "set n to $sessions.$findident($sessions.$findname('two').$ident).$state\n"
      "set code to $sessions.$findname('two').$ident\n"
      "do a.$logoff()\nset msg to r.$name\n");
  EXPECT_EQ(v.s, "ONE/TWO");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(v.msg, "ONE");  // logged off: the item no longer names a session
}

// An item's copy of its session object shares the logged-on session; once
// the object is gone the item neither forwards nor copies.
TEST_F(Sessions, AnItemCopiesItsLiveSessionOnly) {
  short err = 0;
  objectinst* a = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), host.get(), err);
  ASSERT_NE(a, nullptr);
  const locptype loc = a->getloc();
  fldval file, none, name;
  file.setchar(str255(datafile.c_str(), kCsetNative), 0);
  none.setchar(str255("", kCsetNative), 0);
  name.setchar(str255("cp", kCsetNative), 0);
  ASSERT_EQ(a->doSQL(loc, kDoSqlLogon, &file, &none, &none, &name), 1);
  const int32_t ident = tqSessionList::findSessionByName(str255("CP", kCsetNative));
  ASSERT_NE(ident, 0);
  std::unique_ptr<tqiSession> item(tqiSession::make(ident, nullptr, 0));
  valpasstype vp(item.get(), loc, nullptr, 0);
  fldval copy, state;
  ASSERT_TRUE(item->value1(983, 0, 0, vp, copy));
  ASSERT_NE(copy.getobjectinst(), nullptr);
  EXPECT_TRUE(copy.getobjectinst()->callnamed("$state", nullptr, 0, loc, state));
  EXPECT_EQ(state.getlong(), 1);
  EXPECT_EQ(gGetSqlObject(item.get()), a);
  {
    std::unique_ptr<tqitemref> instance(tqiAppinst::make(a));
    ASSERT_NE(gGetFldInfo(item.get()), nullptr) << "the session's item answers its object's record";
    EXPECT_EQ(gGetFldInfo(item.get()), gGetFldInfo(instance.get()));
    // The inspector shows the session's own properties first, then the
    // object's list; the instance's item the object's list alone.
    short* own = item->attnumtable();
    ASSERT_NE(own, nullptr);
    if (own[0] == 0) attnums::ensureCounted(own);
    ASSERT_GT(own[0], 0);
    const std::vector<int16_t> session = gGetComponentPropTable(nullptr, 0, item.get());
    const std::vector<int16_t> object = gGetComponentPropTable(nullptr, 0, instance.get());
    ASSERT_FALSE(object.empty());
    EXPECT_LT(object.front(), 0) << "the object's first line";
    ASSERT_EQ(session.size(), object.size() + static_cast<size_t>(own[0]));
    EXPECT_TRUE(std::equal(own + 1, own + 1 + own[0], session.begin()));
    EXPECT_TRUE(std::equal(object.begin(), object.end(), session.begin() + own[0]));
  }
  copy.setempty(kCharacter, 0);
  // Gone without logging off: the line stays, its items answer invalid.
  tqSessionList::removeSession(str255("nothing", kCsetNative));
  a->deleteOrReuse();
  EXPECT_EQ(item->getSessionObj(), nullptr);
  EXPECT_FALSE(item->hascustomatt(nullptr, nullptr, 0));
  fldval again;
  item->value1(983, 0, 0, vp, again);
  EXPECT_EQ(again.getobjectinst(), nullptr);
  tqSessionList::freeList();
}

}  // namespace
namespace {

// A schema class made from a server table's columns: its old columns go,
// each server column comes with its type, length and null rule, and the
// server table name is set.
TEST_F(Sessions, ASchemaIsMadeFromAServerTable) {
  const int32_t s1 = newclass("s1", kFmtSchema);
  {
    short err = 0;
    schemafmt schema(fmtref{host.get(), s1}, &err);
    ASSERT_EQ(err, 0);
    schema.setColumnNumber(0);
    ASSERT_EQ(schema.insertColumn(str255("old", kCsetNative), kInteger, 0, str255("", kCsetNative), 0, 0, 0), 0);
    ASSERT_EQ(schema.save(1), 0);
  }
  short made = 0;
  objectinst* a = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), host.get(), made);
  ASSERT_NE(a, nullptr);
  const locptype loc = a->getloc();
  fldval file, none, statement, result;
  file.setchar(str255(datafile.c_str(), kCsetNative), 0);
  none.setchar(str255("", kCsetNative), 0);
  ASSERT_EQ(a->doSQL(loc, kDoSqlLogon, &file, &none, &none, nullptr), 1);
  ASSERT_TRUE(a->newStatement(loc, statement));
  fldval ddl;
  ddl.setchar(str255("CREATE TABLE people (id INTEGER NOT NULL, name VARCHAR(30))", kCsetNative), 0);
  fldval* parms[1] = {&ddl};
  ASSERT_TRUE(statement.getobjectinst()->callnamed("$execdirect", parms, 1, loc, result));
  statement.setempty(kCharacter, 0);
  EXPECT_TRUE(sqlobjects::makeSchema(a, loc, fmtref{host.get(), s1}, "people"));
  a->deleteOrReuse();
  // By a method: through the session object and through its item; a class
  // that is not a schema class, or no table name, makes nothing.
  newclass("s2", kFmtSchema);
  newclass("s3", kFmtSchema);
  newclass("notschema", kFmtObject);
  const roottest::vars v = run(
      logon("a", "mk") +
      "set n to a.$makeschema($clib.$classes.s2,'people')\n"
      "make r refer to $sessions.$findname('mk')\n"
      "set n to n*10+r.$makeschema($clib.$classes.s3,'people')\n"
      "set n to n*10+a.$makeschema($clib.$classes.notschema,'people')\n"
      "set n to n*10+a.$makeschema($clib.$classes.s2,'')\n"
      "set s to concat($clib.$classes.s2.$servertablename,'/',$clib.$classes.s3.$servertablename)");
  EXPECT_EQ(v.n, 1100);
  EXPECT_EQ(v.s, "people/people");
  short err = 0;
  schemafmt schema(fmtref{host.get(), s1}, &err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(schema.getColumnCount(), 2);
  str255 name;
  ffttype type = 0;
  short sub = 0;
  schema.setColumnNumber(1);
  schema.getName(name);
  schema.getDataType(type, sub);
  EXPECT_EQ(std::string(name.view()), "id");
  EXPECT_EQ(type, kInteger);
  schema.setColumnNumber(2);
  schema.getName(name);
  schema.getDataType(type, sub);
  EXPECT_EQ(std::string(name.view()), "name");
  EXPECT_EQ(type, kCharacter);
  EXPECT_EQ(schema.getMaxLength(), 30);
  EXPECT_FALSE(schema.noNulls());
  schema.getServerTableName(name);
  EXPECT_EQ(std::string(name.view()), "people");
}

// The operations by number: a method by its name, a property by its
// number; codes outside 1 to 17 handle nothing; the statement names count
// over every session.
TEST_F(Sessions, OperationsByNumberReachTheSessionObject) {
  short err = 0;
  objectinst* a = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), host.get(), err);
  objectinst* b = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), host.get(), err);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const locptype loc = a->getloc();
  fldval file, none, result;
  file.setchar(str255(datafile.c_str(), kCsetNative), 0);
  none.setchar(str255("", kCsetNative), 0);
  EXPECT_EQ(a->doSQL(loc, kDoSqlLogon, &file, &none, &none, nullptr), 1);
  EXPECT_EQ(a->doSQL(loc, kDoSqlState, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_FALSE(a->doSQL(loc, 0, nullptr, nullptr, nullptr, nullptr, result));
  EXPECT_FALSE(a->doSQL(loc, 18, nullptr, nullptr, nullptr, nullptr, result));
  // A property by number: the error code, none yet.
  EXPECT_TRUE(a->doSQL(loc, kDoSqlErrorCode, nullptr, nullptr, nullptr, nullptr, result));
  EXPECT_EQ(result.getlong(), 0);
  // Each new statement takes the next name of the program's counter.
  const std::string before = objectinst::nextStatementName();
  fldval s1, s2;
  ASSERT_TRUE(a->newStatement(loc, s1));
  ASSERT_TRUE(b->newStatement(b->getloc(), s2));
  EXPECT_NE(s1.getobjectinst(), nullptr);
  const std::string after = objectinst::nextStatementName();
  ASSERT_EQ(before.rfind("oStatement_", 0), 0u) << before;
  EXPECT_EQ(std::stoi(after.substr(11)), std::stoi(before.substr(11)) + 3);
  s1.setempty(kCharacter, 0);
  s2.setempty(kCharacter, 0);
  a->deleteOrReuse();
  b->deleteOrReuse();
}

}  // namespace

namespace {

// The root's pools group finds a pool by name whatever its case, gives the
// first, and closes a pool given by its item; closing twice answers false.
TEST_F(Sessions, ThePoolsGroupFindsAndClosesPools) {
  newclass("plain", kFmtObject);
  ASSERT_NE(tqSessionpool::makepool(locptype{}, "First", 1, "plain", host.get(), "", "", ""), nullptr);
  ASSERT_NE(tqSessionpool::makepool(locptype{}, "Second", 2, "plain", host.get(), "", "", ""), nullptr);
  const roottest::vars v = run(
      "set s to concat($sessionpools.$first().$name,'/',$sessionpools.$findname('SECOND').$poolsize)\n"
      "make r refer to $sessionpools.$findname('first')\n"
      "set n to $sessionpools.$remove(r)\nset n to n*10+$sessionpools.$remove(r)\n"
      "set msg to $sessionpools.$first().$name");
  EXPECT_EQ(v.s, "First/2");
  EXPECT_EQ(v.n, 10);
  EXPECT_EQ(v.msg, "Second");
  EXPECT_EQ(tqSessionpool::find("first"), nullptr);
}

}  // namespace
namespace {

// An object class whose superclass is the module's session object: its
// objects log on as sessions, register as themselves and answer both their
// class's methods and the session object's; pools are made of it, their
// members logged on.
TEST_F(Sessions, AnObjectClassCanSubclassTheSessionObject) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("extsub", kCsetNative), kFmtObject, cls), 0);
  const std::string super = ".ZMSQLDAM.ZMSQLSESS";
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(super.data()), static_cast<int32_t>(super.size()), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(cls, 9, v), 0);
  storetext(host.get(), cls, 0, 0, "$hello", "return 5");
  const roottest::vars r = run(
      "set a to $clib.$classes.extsub.$new()\n" + logon("a", "sub") +
      "set n to r2*10+a.$state\nset s to $sessions.$first().$name\n"
      "set code to a.$hello()*10+$sessions.$first().$hello()\n"
      "set b to a\nset code to code*10+b.$state\n"
      "make r refer to $clib.$classes.extsub.$newpool('ep',2,'" +
      datafile +
      "','','')\n"
      "set st to r.$new(0)\nset msg to concat(st.$state=1,'/',st.$hello())");
  EXPECT_EQ(r.n, 11);
  EXPECT_EQ(r.s, "SUB");
  EXPECT_EQ(r.code, 551);  // a copy shares the logged-on session
  EXPECT_EQ(r.msg, "1/5");
}

}  // namespace
namespace {

// A pool of the module's session objects themselves: each new member is
// first passed by reference to the initialisation method, which here logs
// it on; a copy of a borrowed session keeps its member busy until the copy
// goes; an initialisation method that names no method makes no pool.
TEST_F(Sessions, PoolMembersAreInitialisedAndKeptBusyByCopies) {
  const int32_t setup = newclass("setup", kFmtCode);
  storetext(host.get(), setup, 0, 0, "$prep", "do pRef.$logon('" + datafile + "','','')",
            {{"pRef", fftObjectReference}}, 1);
  locptype at;
  at.setfref(host.get(), 0);
  const std::string session = ".ZMSQLDAM.ZMSQLSESS";
  EXPECT_EQ(tqSessionpool::makepool(at, "bad", 1, session, host.get(), "", "", "", "setup.$nothing"), nullptr);
  EXPECT_EQ(tqSessionpool::makepool(at, "bad", 1, session, host.get(), "", "", "", "nosuchclass.$prep"), nullptr);
  EXPECT_EQ(tqSessionpool::find("bad"), nullptr);
  tqSessionpool* p = tqSessionpool::makepool(at, "ready", 1, session, host.get(), "", "", "", "setup.$prep");
  ASSERT_NE(p, nullptr);
  objectinst* member = p->assignFromPool();
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->doSQL(at, kDoSqlState, nullptr, nullptr, nullptr, nullptr), 1);  // logged on by $prep
  // The initialisation method's reference does not count as a user's.
  EXPECT_FALSE(member->referenced());
  EXPECT_EQ(member->firstref(), nullptr);
  short err = 0;
  objectinst* copy = objectinst::makeduplicate(member, err);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(member->extUseCount(), 2);
  member->deleteOrReuse();  // its copy shares its binding: it goes back once the copy goes
  EXPECT_EQ(p->busycount(), 1);
  EXPECT_EQ(p->assignFromPool(), nullptr);
  copy->deleteOrReuse();
  EXPECT_EQ(p->busycount(), 0);
  EXPECT_EQ(p->assignFromPool(), member);
  member->deleteOrReuse();
}

}  // namespace
namespace {

// Walking the sessions with a reference that each step moves on: past the
// last one the reference is empty, which ends the loop.
TEST_F(Sessions, AReferenceWalksTheSessions) {
  const roottest::vars v = run(logon("a", "one") + logon("b", "two") +
                               "make r refer to $sessions.$first()\nset n to 0\n"
                               "while r & n<5\nset s to concat(s,r.$name,',')\nset n to n+1\n"
                               "make r refer to $sessions.$next(r)\nend while\nset msg to r.$name");
  EXPECT_EQ(v.s, "ONE,TWO,");
  EXPECT_EQ(v.n, 2);
}

}  // namespace

// A session object's instance item keeps one component record for the
// object: its library and object, no entry, owned by the instance; its
// properties are named from the object's own list.
TEST_F(Sessions, ASessionObjectsItemKeepsTheObjectsComponentRecord) {
  short err = 0;
  objectinst* a = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), host.get(), err);
  ASSERT_NE(a, nullptr);
  std::unique_ptr<tqitemref> item(tqiAppinst::make(a));
  ASSERT_NE(item, nullptr);
  EXTcompFldInfo* record = gGetFldInfo(item.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ownerKind, EXTcompFldInfo::kOwnerInstance);
  EXPECT_EQ(record->instance, static_cast<superinst*>(a));
  EXPECT_EQ(record->element, nullptr);
  ASSERT_NE(record->component, nullptr);
  EXPECT_EQ(record->component, gEXTCompManager->find("ZMSQLDAM", 1, 0, 0));
  EXPECT_EQ(gGetFldInfo(item.get()), record) << "made once";
  EXTobjectIndex* index = record->component->buildObjIndex(record->object, record->line, 0, 0);
  ASSERT_NE(index, nullptr);
  int32_t line = 0;
  ASSERT_TRUE(index->properties() != nullptr && index->properties()->findindex("state", line, true));
  str255 name;
  gGetComponentPropName(nullptr, 0, static_cast<short>(-line), name, item.get());
  EXPECT_EQ(std::string(name.view()), "$state");
  EXPECT_NE(gGetComponentProperty(nullptr, 0, static_cast<short>(-line), item.get()), nullptr);
  const std::vector<int16_t> table = gGetComponentPropTable(nullptr, 0, item.get());
  EXPECT_EQ(table.back(), 0);
  EXPECT_NE(std::find(table.begin(), table.end(), static_cast<int16_t>(-line)), table.end()) << "$state's line";
  EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](int16_t n) { return n < -kAttnumMethodBase; }))
      << "its methods below the method base";
  a->deleteOrReuse();
}
