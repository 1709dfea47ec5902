// Which group members the documentation gives pages: the documentation's
// own library and its marked classes only, and the one task, method, data
// slot, component library, DAM and session object of their groups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <utility>

#include "app/tests/rootfixture.h"
#include "core/iface/itemkinds.h"
#include "core/text/csetclass.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiroot.h"
#include "ide/docmembers.h"
#include "ide/docstate.h"
#include "ide/doctables.h"
#include "ide/docwriter.h"
#include "ide/tests/docfakeitem.h"
#include "ide/tests/docpagefx.h"
#include "ide/tests/docsamplefx.h"
#include "ide/doccommands.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"
#include "library/objectinst.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"
#include "platform/tests/tempdir.h"

namespace {

class DocMemberOk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    attnums::initialise();
    DGstate& st = dgstate();
    saved = st;
    st.method = "method";
    st.file = "file";
    st.excludeIvar = "$ivar";
  }
  void TearDown() override { dgstate() = saved; }
  // A library item of that name holding a class, marked or not.
  static tqitemref* inclass(const std::string& library, bool marked) {
    auto* lib = new fakemember(itemkinds::kAppfileItem, library);
    auto* cls = new fakemember(itemkinds::kAppfmtItem, "c", -1, {}, lib);
    if (marked) cls->answer(1091, std::string(dgtext::kDoDocGen));
    return cls;
  }
  DGstate saved;
};

TEST_F(DocMemberOk, OnlyTheDocumentationLibraryAndItsMarkedClasses) {
  constexpr short kOther = 500;
  // Members outside every library pass the library test.
  fakemember loose(itemkinds::kPlainItem, "x");
  EXPECT_TRUE(sMemberOk(kOther, &loose, 0));
  EXPECT_FALSE(sMemberOk(27, &loose, 1));
  // A second library with marked classes gives nothing.
  fakemember elsewhere(itemkinds::kPlainItem, "x", -1, {}, inclass("SECOND", true));
  EXPECT_FALSE(sMemberOk(kOther, &elsewhere, 0));
  EXPECT_FALSE(sMemberOk(350, &elsewhere, 1));
  fakemember marked(itemkinds::kPlainItem, "x", -1, {}, inclass(std::string(dgtext::kDocGen), true));
  EXPECT_TRUE(sMemberOk(kOther, &marked, 0));
  // An unmarked class: refused in the walk, taken in a common page family
  // and in the groups that are always documented.
  fakemember unmarked(itemkinds::kPlainItem, "x", -1, {}, inclass(std::string(dgtext::kDocGen), false));
  EXPECT_FALSE(sMemberOk(kOther, &unmarked, 0));
  EXPECT_TRUE(sMemberOk(kOther, &unmarked, 3));
  EXPECT_TRUE(sMemberOk(350, &unmarked, 0));
  EXPECT_FALSE(sMemberOk(27, &unmarked, 0));
}

TEST_F(DocMemberOk, TheOneMemberOfEachSelectiveGroup) {
  struct {
    short group;
    itemtype kind;
    std::string name;
    bool ok;
  } cases[] = {
      {78, itemkinds::kTaskopenItem, "LIB", true},
      {78, itemkinds::kTaskopenItem, "Startup", false},
      {153, itemkinds::kAppfmtprocItem, "method", true},
      {153, itemkinds::kAppfmtprocItem, "$construct", false},
      {183, itemkinds::kDataslotItem, "#anything", true},
      {183, itemkinds::kDataslotItem, "file", true},
      {183, itemkinds::kDataslotItem, "", false},
      {183, itemkinds::kDataslotItem, "orders", false},
      {850, itemkinds::kPlainItem, "ZemraIcn Library", true},
      {850, itemkinds::kPlainItem, "Other Icons", false},
      {319, itemkinds::kPlainItem, "ZMSQLDAM", true},
      {319, itemkinds::kPlainItem, "ZMPGSQLDAM", false},
      {125, itemkinds::kExtFuncObjItem, "ZMSQLSESS", true},
      {125, itemkinds::kExtFuncObjItem, "OTHERSESS", false},
      // Not of the group's kind: the general rules decide.
      {125, itemkinds::kPlainItem, "OTHERSESS", true},
      {153, itemkinds::kPlainItem, "$construct", true},
      {146, itemkinds::kPlainItem, "$ivar", false},
      {147, itemkinds::kPlainItem, "total", true},
  };
  for (const auto& c : cases) {
    fakemember m(c.kind, c.name);
    EXPECT_EQ(sMemberOk(c.group, &m, 0), c.ok) << c.group << " " << c.name;
  }
  // An empty slot name is compared with the data file text.
  dgstate().file = "";
  fakemember unnamed(itemkinds::kDataslotItem, "");
  EXPECT_TRUE(sMemberOk(183, &unnamed, 0));
}

TEST_F(DocMemberOk, InstancesOfNoInstanceCompleteTheGroupPageEmpty) {
  namespace fs = std::filesystem;
  const fs::path folder = maketempdir("docmemberok-");
  const fs::path page = folder / "insts.htm";
  DGjumpLinkInfo jump = dgpagewithjumplink(page.string(), "insts");
  // A member outside any instance: the page is finished, with no links.
  fakemember member(itemkinds::kPlainItem, "x");
  EXPECT_TRUE(sLinkInstancesPage(page.string(), 2, 211, &member, jump));
  std::ifstream in(page, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("<a href"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().substr(text.str().size() - 16), "</body>\r\n</html>");
  fs::remove_all(folder);
}

}  // namespace

namespace {

// A library of the documentation's name with one marked and one plain
// class.
class DocClassOk : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libtest::libenginefx::SetUp();
    lib = make("LIB.lbs");
    ASSERT_TRUE(lib && lib->isopen());
    marked = addclass("marked", std::string(dgtext::kDoDocGen));
    plain = addclass("plain", "DODOCGEN ");
  }
  void TearDown() override {
    if (lib) lib->close();
    lib.reset();
    libtest::libenginefx::TearDown();
  }
  fmtref addclass(const std::string& name, const std::string& text) {
    classdir dir(lib.get());
    int32_t n = 0;
    EXPECT_EQ(dir.insert(str255(name.c_str(), kCsetNative), kObjectClassType, n), 0);
    // Marked as a user marks it: by assigning the class's $userinfo.
    const fmtref cls{lib.get(), n};
    const locptype loc = classloc(cls.app, cls.cls);
    tqitemref* item = tqiAppfmt::make(loc, cls, kObjectClassType, nullptr, 0);
    EXPECT_NE(item, nullptr);
    if (item == nullptr) return cls;
    std::unique_ptr<tqitemref> info(item->makeattitem(loc, 1091, 0));
    fldval v;
    v.setchar(str255(text.c_str(), kCsetNative), 0);
    info->setvalue(loc, v, 0);
    return fmtref{lib.get(), n};
  }
  static constexpr fmtty kObjectClassType = kFmtObject;
  std::unique_ptr<tqappfileStd> lib;
  fmtref marked, plain;
};

TEST_F(DocClassOk, OnlyTheExactMarkerMarksAClass) {
  EXPECT_TRUE(sClassOk(marked));
  EXPECT_FALSE(sClassOk(plain));
  EXPECT_FALSE(sClassOk(fmtref{lib.get(), 999}));
  // The real class items: a member of the marked class is documented in
  // the walk, one of the plain class only in a common page family.
  for (const auto& [cls, walked] : {std::pair{marked, true}, std::pair{plain, false}}) {
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(classloc(cls.app, cls.cls), cls, kObjectClassType, nullptr, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(sMemberOk(500, item.get(), 0), walked);
    EXPECT_TRUE(sMemberOk(500, item.get(), 1));
  }
}

// An instance of a class kind that has no group of open instances on the
// root (an object class): no link, the walk goes on member by member.
TEST_F(DocClassOk, AnInstanceOfAnUnlinkedKindGivesNoLink) {
  namespace fs = std::filesystem;
  const fs::path folder = maketempdir("docinst-");
  const fs::path page = folder / "insts.htm";
  DGjumpLinkInfo jump = dgpagewithjumplink(page.string(), "insts");
  std::ifstream before(page, std::ios::binary);
  std::ostringstream written;
  written << before.rdbuf();
  auto* inst = new objectinst(marked, nullptr, nullptr);
  std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(sLinkInstancesPage(page.string(), 2, 211, item.get(), jump));
  item.reset();
  delete inst;
  std::ifstream after(page, std::ios::binary);
  std::ostringstream now;
  now << after.rdbuf();
  EXPECT_EQ(now.str(), written.str());
  fs::remove_all(folder);
}

}  // namespace

namespace {

// Which member of a group the walk documents: while the documentation's
// library is open, the first one the rules take; without it, the first.
class DocFirstMember : public roottest::rootfx {
 protected:
  void TearDown() override {
    gSetFirstApp(saved);
    host->setnextapp(nullptr);
    if (doclib) doclib->close();
    doclib.reset();
    rootfx::TearDown();
  }
  std::string documentedlibrary() {
    // In the context of the first open library, as the walk asks.
    locptype loc;
    if (tqappfile* first = gFirstApp()) loc.setfref(first, 0);
    std::unique_ptr<tqitemref> root(tqiRoot::make());
    std::unique_ptr<tqitemref> member(sFirstDocumentedMember(root.get(), kLibs, loc, 0));
    std::string name;
    if (member) sReadAnum(member.get(), kAttName, loc, name);
    return name;
  }
  static constexpr short kLibs = 68;
  std::unique_ptr<tqappfileStd> doclib;
  tqappfile* saved = nullptr;
};

TEST_F(DocFirstMember, TheRulesChooseOnlyWhileTheDocumentationLibraryIsOpen) {
  // The open libraries, as the program keeps them; the fixture's own
  // first: alone, it stands for the group.
  saved = gFirstApp();
  gSetFirstApp(host.get());
  EXPECT_EQ(documentedlibrary(), "host");
  // With the documentation's library open too, the other one is refused.
  doclib = make("LIB.lbs");
  ASSERT_TRUE(doclib && doclib->isopen());
  host->setnextapp(doclib.get());
  EXPECT_EQ(documentedlibrary(), "LIB");
  host->setnextapp(nullptr);
  doclib->close();
  doclib.reset();
  EXPECT_EQ(documentedlibrary(), "host");
}

}  // namespace

namespace {

// The example section: from the documentation library's code class of the
// group, with the documented function's calls in bold; nothing without the
// class or its method.
TEST_F(DocClassOk, AFunctionsExampleComesFromTheGroupsCodeClass) {
  dgcodeclasswithmethod(lib.get(), "cfunc_mathsfns", "abs", "Return abs(-2)+abs(3)");
  const std::filesystem::path folder = maketempdir("docexample-");
  int written = 0;
  const auto example = [&](const std::string& group, const std::string& name) {
    const std::filesystem::path p = folder / ("example" + std::to_string(++written) + ".htm");
    DGfile f;
    EXPECT_EQ(f.create(p.string()), 0);
    sOutputExample(f, group, name, nullptr, 2);
    f.close();
    return dgreadpage(p);
  };
  const std::string page = example("Maths fns", "abs");
  EXPECT_NE(page.find("<pre>"), std::string::npos) << page;
  EXPECT_NE(page.find("<pre><a href=\"../../../commands/groups/methods/return.htm\">return</a> <b>abs</b>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<b>abs</b>(-2)+<b>abs</b>(3)\r\n</pre>"), std::string::npos) << page;
  EXPECT_EQ(example("Maths fns", "sqrt"), "") << "no such method";
  // On a command page the documented command is in bold, not linked.
  dgcodeclasswithmethod(lib.get(), "ccmd_methods", "Return", "Return abs(-2)");
  {
    const std::filesystem::path p = folder / "command.htm";
    DGfile f;
    ASSERT_EQ(f.create(p.string()), 0);
    const std::string command = "Return";
    sOutputExample(f, "Methods...", "Return", &command, 2);
    f.close();
    const std::string shown = dgreadpage(p);
    EXPECT_NE(shown.find("<pre><b>return</b> <a href=\"../../../functions/groups/number/abs.htm\">abs</a>(-2)\r\n</pre>"), std::string::npos) << shown;
  }
  EXPECT_EQ(example("Strings", "abs"), "") << "no such class";
  lib->close();
  lib.reset();
  EXPECT_EQ(example("Maths fns", "abs"), "") << "no documentation library";
  std::filesystem::remove_all(folder);
}

}  // namespace
