// The documentation's session pages: sample session objects of the built-in
// SQL module held in the class variables of the documentation library's
// session class get a session page and a statement page each, only the
// chosen one adds the standard pages of sessions and statements, and none
// stays registered after the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "ide/docgen.h"
#include "ide/docitems.h"
#include "ide/docmembers.h"
#include "ide/tests/docsamplefx.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/objectinst.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "plugins/tests/damfixture.h"
#include "sql/objects/sessionlist.h"

namespace {

namespace fs = std::filesystem;

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The pages of a run whose file names hold text, relative to the notation
// folder.
std::vector<std::string> pagesnamed(const fs::path& notation, const std::string& text) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(notation))
    if (e.is_regular_file() && e.path().filename().string().find(text) != std::string::npos)
      out.push_back(fs::relative(e.path(), notation).string());
  return out;
}

class DocSessions : public damtest::bundlefx {
 protected:
  void SetUp() override {
    loadbundle("ZMSQLDAM", "docsessions");
    fs::create_directories(prog->dir / "docs");
    std::ofstream(prog->dir / "docs" / "index.htm") << "<html></html>";
  }
  void TearDown() override {
    if (lib) lib->close();
    lib.reset();
    bundlefx::TearDown();
  }
  // The documentation library with its session class, whose class
  // variables are the given names: those of sessions hold a session object
  // of the built-in module, the others a number or no object.
  void sessionclass(const std::vector<std::string>& sessions) {
    lib = make("LIB.lbs");
    int32_t cls = 0;
    ASSERT_EQ(classdir(lib.get()).insert(str255("docSessions", kCsetNative), kFmtObject, cls), 0);
    addvar(lib.get(), cls, 121, "count", kNumber);
    addvar(lib.get(), cls, 121, "nothing", kObject);
    for (const std::string& name : sessions) addvar(lib.get(), cls, 121, name.c_str(), kObject);
    for (short n = 3; n < static_cast<short>(3 + sessions.size()); n++) dgholdsession(lib.get(), cls, n);
  }
  fs::path run() {
    const std::string out = gDocumentationGenerator("", 0);
    EXPECT_FALSE(out.empty());
    return fs::path(out) / "notation";
  }
  std::unique_ptr<tqappfileStd> lib;
};

// Each session object among the class variables gets its two pages,
// linked from the sessions page; the standard pages of sessions and
// statements, with what the module declares, come only with the chosen
// session. Variables holding no session object add nothing.
TEST_F(DocSessions, EachSampleSessionGetsASessionAndAStatementPage) {
  struct {
    std::vector<std::string> sessions;
    bool standard;
  } cases[] = {{{"zmsql", "second"}, true}, {{"second"}, false}};
  for (const auto& c : cases) {
    sessionclass(c.sessions);
    const fs::path notation = run();
    const std::string list = readfile(notation / "root" / "sessions.htm");
    for (const std::string& name : c.sessions) {
      for (const std::string& page : {name, name + "(statement)"}) {
        EXPECT_TRUE(fs::exists(notation / "root" / "sessions" / (page + ".htm"))) << page;
        EXPECT_NE(list.find("<a href=\"./sessions/" + page + ".htm#contents\">" + page + "</a>"), std::string::npos)
            << page;
      }
      // A statement's heading is its own name; a session's its path.
      const std::string statement = readfile(notation / "root" / "sessions" / (name + "(statement).htm"));
      EXPECT_NE(statement.find("<h1>" + name + "(statement)</h1>"), std::string::npos) << statement;
      const std::string session = readfile(notation / "root" / "sessions" / (name + ".htm"));
      EXPECT_NE(session.find("<h1>$root.$sessions." + name + "</h1>"), std::string::npos) << session;
    }
    EXPECT_EQ(pagesnamed(notation / "root" / "sessions", "").size(), 2 * c.sessions.size());
    const fs::path standard = notation / "standard";
    const struct {
      const char* file;
      const char* member;
    } pages[] = {{"standard_session_properties.htm", "<td>$autobegintran</td>"},
                 {"standard_session_methods.htm", "<td>$begin</td>"},
                 {"standard_statement_properties.htm", "<td>$batchsize</td>"},
                 {"standard_statement_methods.htm", "<td>$execute</td>"}};
    for (const auto& p : pages) {
      EXPECT_EQ(fs::exists(standard / p.file), c.standard) << p.file;
      if (c.standard) {
        EXPECT_NE(readfile(standard / p.file).find(p.member), std::string::npos) << p.file;
      }
    }
    // The pages every item shares are there either way.
    EXPECT_TRUE(fs::exists(standard / "standard_properties.htm"));
    // None of the sample sessions stays registered.
    EXPECT_EQ(tqSessionList::firstSession(), 0);
    lib->close();
    lib.reset();
    fs::remove_all(prog->dir / "docs" / "reference1");
    fs::remove(path("LIB.lbs"));
  }
}

// A sample whose name a live session already has is passed over, and the
// live session keeps its place in the list.
TEST_F(DocSessions, ANameInUseIsPassedOver) {
  objectinst* live = objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative));
  ASSERT_NE(live, nullptr);
  fldval holder;
  holder.setobject(live, 1);
  const int32_t ident = tqSessionList::addSession(live, str255("SECOND", kCsetNative));
  ASSERT_NE(ident, 0);
  sessionclass({"zmsql", "second"});
  const fs::path notation = run();
  EXPECT_TRUE(fs::exists(notation / "root" / "sessions" / "zmsql.htm"));
  EXPECT_FALSE(fs::exists(notation / "root" / "sessions" / "second.htm"));
  EXPECT_FALSE(fs::exists(notation / "root" / "sessions" / "second(statement).htm"));
  EXPECT_EQ(tqSessionList::firstSession(), ident);
  EXPECT_EQ(tqSessionList::nextSession(ident), 0);
  tqSessionList::removeSession(str255("SECOND", kCsetNative));
}

// Without the session class the sessions page has no links below it, and
// the run goes on to the other pages.
TEST_F(DocSessions, WithoutTheSessionClassTheSessionsPageStandsAlone) {
  const fs::path notation = run();
  const std::string list = readfile(notation / "root" / "sessions.htm");
  EXPECT_NE(list.find("<h1>$root.$sessions</h1>"), std::string::npos);
  EXPECT_EQ(list.find("./sessions/"), std::string::npos);
  EXPECT_FALSE(fs::exists(notation / "root" / "sessions"));
  EXPECT_FALSE(fs::exists(notation / "standard" / "standard_session_properties.htm"));
  EXPECT_TRUE(fs::exists(notation.parent_path() / "functions"));
  EXPECT_TRUE(fs::exists(notation.parent_path() / "commands"));
}

}  // namespace

namespace {

// A stand-in item for a session object answers its component field
// information: the session's instance, object and module, made once and
// kept with the item; an item with no object has none, and its copy makes
// its own.
TEST_F(DocSessions, AStandInItemAnswersItsObjectsComponentFieldInformation) {
  std::unique_ptr<objectinst> session(objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative)));
  ASSERT_NE(session, nullptr);
  auto* external = dynamic_cast<extobjectinst*>(session.get());
  ASSERT_NE(external, nullptr);
  instExtObj* binding = external->binding();
  ASSERT_NE(binding, nullptr);
  short members[2] = {1, 0};
  fccode codes[1] = {0};
  std::unique_ptr<tqiDocgen> item(tqiDocgen::make(str255("Sessions", kCsetPlatform), members, codes, nullptr, 0));
  EXPECT_EQ(item->getFldInfo(), nullptr) << "no external object";
  item->setobject(binding);
  const EXTcompFldInfo* info = item->getFldInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(item->getFldInfo(), info) << "made once";
  EXPECT_EQ(info->instance, binding->owner());
  EXPECT_EQ(info->component, binding->component());
  EXPECT_EQ(info->object, binding->objectId());
  EXPECT_EQ(info->line, binding->line());
  std::unique_ptr<tqiDocgenExternalObject> object(tqiDocgenExternalObject::make(binding, nullptr, 0));
  const EXTcompFldInfo* own = object->getFldInfo();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, info) << "each item keeps its own";
  EXPECT_EQ(own->component, info->component);
  EXPECT_EQ(object->getFldInfo(), own);
}

// A component member of a session or statement is classified by the
// identifier on its line of the component's member list (a line beyond
// 10000 counts less 10000): the session members 6002 and 6015 have pages
// of their own, the other session and statement members are standard,
// methods flagged as such.
TEST_F(DocSessions, ComponentMembersAreClassifiedByTheirIdentifiers) {
  std::unique_ptr<objectinst> session(objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative)));
  ASSERT_NE(session, nullptr);
  instExtObj* binding = dynamic_cast<extobjectinst*>(session.get())->binding();
  ASSERT_NE(binding, nullptr);
  EXTCompItem* component = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
  ASSERT_TRUE(binding->getExtInfo(component, id, line, index));
  ASSERT_TRUE(component && index && index->table());
  // The lines of some identifiers.
  std::map<int32_t, short> lines;
  for (int32_t ln = 1; ln <= index->table()->linecnt(); ln++)
    lines.emplace(component->getIdFromListLn(ln, index->table()), static_cast<short>(ln));
  struct {
    int32_t id;
    int kind;
    bool method;
  } cases[] = {{6002, 2, false}, {6015, 2, false}, {6001, 1, true}, {7000, 1, false}};
  int found = 0;
  for (const auto& c : cases) {
    const auto at = lines.find(c.id);
    if (at == lines.end()) continue;
    found++;
    for (short attribute : {static_cast<short>(-at->second), static_cast<short>(-(at->second + 10000))}) {
      bool method = !c.method;
      EXPECT_EQ(sGetAnumType(nullptr, attribute, binding, false, method), c.kind) << c.id << " " << attribute;
      EXPECT_EQ(method, c.method) << c.id;
    }
    // As a statement's member the session identifiers are nothing.
    bool method = false;
    EXPECT_EQ(sGetAnumType(nullptr, static_cast<short>(-at->second), binding, true, method), 0) << c.id;
  }
  EXPECT_GE(found, 2) << "the module declares session members";
  // A line beyond the list is nothing.
  bool method = false;
  EXPECT_EQ(sGetAnumType(nullptr, static_cast<short>(-(index->table()->linecnt() + 1)), binding, false, method), 0);
}

}  // namespace

namespace {

// The external SQL object behind an item: a registered session item's
// session, a statement item's statement (flagged), a stand-in's own object
// (flagged when it documents a statement's members); nothing for other
// items, nor for a session no longer registered.
TEST_F(DocSessions, AnItemsSqlObjectIsItsSessionsOrItsStatements) {
  std::unique_ptr<objectinst> session(objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative)));
  ASSERT_NE(session, nullptr);
  instExtObj* binding = dynamic_cast<extobjectinst*>(session.get())->binding();
  ASSERT_NE(binding, nullptr);
  const str255 name("docDamObject", kCsetPlatform);
  const int32_t ident = tqSessionList::addSession(session.get(), name);
  ASSERT_NE(ident, 0);
  bool statement = true;
  std::unique_ptr<tqiSession> sitem(tqiSession::make(ident, nullptr, 0));
  EXPECT_EQ(sGetDamExtObj(sitem.get(), statement), binding);
  EXPECT_FALSE(statement);

  fldval made;
  ASSERT_TRUE(session->newStatement(locptype(), made));
  objectinst* stmt = made.getobjectinst();
  ASSERT_NE(stmt, nullptr);
  std::unique_ptr<tqiStatement> titem(tqiStatement::make(stmt, ident, nullptr, 0));
  instExtObj* sbinding = dynamic_cast<extobjectinst*>(stmt)->binding();
  EXPECT_EQ(sGetDamExtObj(titem.get(), statement), sbinding);
  EXPECT_TRUE(statement);

  short sessionMembers[2] = {7000, 0}, statementMembers[2] = {10001, 0};
  fccode codes[1] = {0};
  std::unique_ptr<tqiDocgen> dsession(
      tqiDocgen::make(str255("s", kCsetPlatform), sessionMembers, codes, nullptr, 0));
  std::unique_ptr<tqiDocgen> dstatement(
      tqiDocgen::make(str255("t", kCsetPlatform), statementMembers, codes, nullptr, 0));
  dsession->setobject(binding);
  dstatement->setobject(sbinding);
  EXPECT_EQ(sGetDamExtObj(dsession.get(), statement), binding);
  EXPECT_FALSE(statement);
  EXPECT_EQ(sGetDamExtObj(dstatement.get(), statement), sbinding);
  EXPECT_TRUE(statement);

  std::unique_ptr<tqitemref> plain(tqiDocgenExternalObject::make(binding, nullptr, 0));
  EXPECT_EQ(sGetDamExtObj(plain.get(), statement), nullptr);
  EXPECT_FALSE(statement);
  titem.reset();
  tqSessionList::removeSession(name);
  EXPECT_EQ(sGetDamExtObj(sitem.get(), statement), nullptr) << "the session is no longer registered";
}

}  // namespace
