// The IDE operations on program switches, the browser tool's calls and the
// component store's web-service client class: what each answers and sets,
// and the callers that are refused.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "core/util/config.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "platform/userbreak.h"

namespace {

constexpr CFGgroup kBrowserSettings = static_cast<CFGgroup>(508);

// A component store whose library is the one a test names.
class storeof final : public compstoreservice {
 public:
  tqappfile* lib = nullptr;
  tqappfile* storelibrary() override { return lib; }
  bool exists() override { return lib != nullptr; }
};

class IdeSwitchOps : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
    loc.setfref(host.get(), 0);
    gDoNotSetCursor = gDisableScrollToView = gResolveRowVars = 0;
    gGridMaxLines = kGridMaxLinesDefault;
    tqiRootmodes::smBrowserWidth = -1;
    CFGsetConfigLong(kBrowserSettings, 4, 0);
  }
  void TearDown() override {
    gDoNotSetCursor = gDisableScrollToView = gResolveRowVars = 0;
    gGridMaxLines = kGridMaxLinesDefault;
    tqiRootmodes::smBrowserWidth = -1;
    if (gstack) gstack->forceclear();
    qbase::cleanUpTools();
    rootfx::TearDown();
  }
  // A numbered operation; the result starts as given and is kept until the
  // next call.
  fldval& op(int32_t number, std::vector<fldval> more, int32_t start = -7) {
    return opfrom(number, std::move(more), answer, start);
  }
  static fldval text(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
  // A task class of the host library installed as a development tool
  // (constant: kIdeBrowser or kIdeTool8) when its instance opens, with a
  // class variable log its methods write to and a count of the width
  // requests; the width is -1 the first time and 240 after.
  int32_t browsertask(const char* name, const char* constant) {
    const int32_t cls = newclass(name, kFmtTask);
    addvar(host.get(), cls, 121, "log", kCharacter);
    addvar(host.get(), cls, 121, "asked", kNumber);
    storetext(host.get(), cls, 0, 0, "$construct", std::string("Return $root.$modes.$installtool(") + constant + ")");
    storetext(host.get(), cls, 0, 1, "$v4_devappregister", "set log to concat(log,a.$name,'/',b,'/',c,';')",
              {{"a", kItemref}, {"b", kNumber}, {"c", kNumber}}, 3);
    storetext(host.get(), cls, 0, 2, "$v4_setsuppressapp", "set log to concat(log,'suppress ',a,';')",
              {{"a", kCharacter}}, 1);
    storetext(host.get(), cls, 0, 3, "$eb_width",
              "set asked to asked+1\nif asked=1\nReturn -1\nend if\nReturn 240");
    run(std::string("make r refer to $root.$tasks.$add('") + name + "','" + name + "1')");
    return cls;
  }
  std::string logof(int32_t cls) {
    fldval v = classvalue(cls, 1);
    return libtest::textval(v);
  }
  int32_t askedof(int32_t cls) { return classvalue(cls, 2).getlong(); }

  locptype loc;
  fldval answer;
};

// The switches answer their previous state (63, 64), true (139) or leave
// the result as it was (101), and keep what they are given; a line count
// no grid cell can show leaves the grid's switch alone. The documentation
// generator (100) answers 1 whatever happens (here it writes its pages
// into the test's program folder); the character maps (102) are not
// built: false.
TEST_F(IdeSwitchOps, SwitchesAnswerAndKeepWhatTheyAreGiven) {
  struct row {
    int32_t op;
    int32_t p3;
    int32_t answer;
    uchar cursor, scroll, resolve;
    short lines;
  } rows[] = {
      {63, 1, 0, 1, 0, 0, 5},    {63, 7, 1, 1, 0, 0, 5},    {63, 0, 1, 0, 0, 0, 5},    {64, 1, 0, 0, 1, 0, 5},
      {64, 0, 1, 0, 0, 0, 5},    {139, 1, 1, 0, 0, 1, 5},   {139, 0, 1, 0, 0, 0, 5},   {101, 12, -7, 0, 0, 0, 12},
      {101, 0, -7, 0, 0, 0, 12}, {101, -3, -7, 0, 0, 0, 12}, {101, 101, -7, 0, 0, 0, 12}, {101, 70000, -7, 0, 0, 0, 12},
      {101, 2, -7, 0, 0, 0, 2},  {101, 100, -7, 0, 0, 0, 100}, {100, 0, 1, 0, 0, 0, 100}, {102, 0, 0, 0, 0, 0, 100},
  };
  for (const row& r : rows) {
    std::vector<fldval> more{num(r.p3)};
    if (r.op == 100) more = {text("info.df"), num(1)};
    EXPECT_EQ(op(r.op, more).getlong(), r.answer) << r.op << " " << r.p3;
    EXPECT_EQ(gDoNotSetCursor, r.cursor) << r.op << " " << r.p3;
    EXPECT_EQ(gDisableScrollToView, r.scroll) << r.op << " " << r.p3;
    EXPECT_EQ(gResolveRowVars, r.resolve) << r.op << " " << r.p3;
    EXPECT_EQ(gGridMaxLines, r.lines) << r.op << " " << r.p3;
  }
  // A method reaches them the same way.
  const roottest::vars v = run(
      "set n to $root.$modes.$idecall(kIdeBrowser,63,1)*10+$root.$modes.$idecall(kIdeBrowser,63,1)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,139,1)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(gDoNotSetCursor, 1);
  EXPECT_EQ(gResolveRowVars, 1);
}

// The test call of a web-service method (135) without the class, method
// and type it runs: false for a library, the result left as it was without
// one.
TEST_F(IdeSwitchOps, TheWebServiceTestCallSaysItDidNotRun) {
  const roottest::vars v = run(
      "make r refer to $clib\nset s to $root.$modes.$idecall(kIdeBrowser,135,r,'svc')\n"
      "set msg to $root.$modes.$idecall(kIdeBrowser,135,1,'svc')");
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.msg, "");
}

// A library that is not one of the development environment's changes no
// switch and reaches no browser tool.
TEST_F(IdeSwitchOps, OtherCallersChangeNothing) {
  newclass("Orders", kFmtFile);
  const int32_t browser = browsertask("Browser", "kIdeBrowser");
  qappn::setquorvel(1);
  const int32_t tool8 = browsertask("Quorvel", "kIdeTool8");
  qappn::setquorvel(0);
  host->setidelibrary(0);
  const roottest::vars v = run(
      "set n to $root.$modes.$idecall(kIdeBrowser,63,1)+$root.$modes.$idecall(kIdeBrowser,64,1)+"
      "$root.$modes.$idecall(kIdeBrowser,139,1)+$root.$modes.$idecall(kIdeBrowser,138,'x')\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,58)\n"
      "set s to $root.$modes.$idecall(kIdeBrowser,101,20)\n"
      "make r refer to $clib.$classes.Orders\nset msg to $root.$modes.$idecall(kIdeBrowser,55,r,1,2)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.msg, "0");
  EXPECT_EQ(gDoNotSetCursor, 0);
  EXPECT_EQ(gDisableScrollToView, 0);
  EXPECT_EQ(gResolveRowVars, 0);
  EXPECT_EQ(gGridMaxLines, kGridMaxLinesDefault);
  EXPECT_EQ(logof(browser), "");
  EXPECT_EQ(askedof(tool8), 0);
  EXPECT_EQ(tqiRootmodes::smBrowserWidth, -1);
}

// The browser tool is told of a registered item (55) and of the suppressed
// library (138); without an item 55 tells it nothing. Without the tool
// nothing runs and the answers stay as the table says.
TEST_F(IdeSwitchOps, TheBrowserToolIsCalledWithTheOperationsValues) {
  const int32_t cls = newclass("Orders", kFmtFile);
  EXPECT_EQ(op(55, {classitem(cls, kFmtFile), num(3), num(4)}).getlong(), -7);
  EXPECT_EQ(op(138, {text("x")}).getlong(), 1);
  const int32_t browser = browsertask("Browser", "kIdeBrowser");
  EXPECT_EQ(op(55, {classitem(cls, kFmtFile), num(3), num(4)}).getlong(), -7);
  EXPECT_EQ(op(55, {num(1), num(3), num(4)}).getlong(), -7);
  EXPECT_EQ(op(138, {text("lib")}).getlong(), 1);
  EXPECT_EQ(logof(browser), "Orders/3/4;suppress lib;");
  // From a method, with the library item the method names.
  run("make r refer to $clib.$classes.Orders\nset n to $root.$modes.$idecall(kIdeBrowser,55,r,5,6)");
  EXPECT_EQ(logof(browser), "Orders/3/4;suppress lib;Orders/5/6;");
}

// The browser's width (58) is asked of the tool of kind 8 at most once a
// call, and kept once the tool gave one; the IDE's setting turns it off,
// leaving the result as it was.
TEST_F(IdeSwitchOps, TheBrowserWidthIsAskedOnceAndKept) {
  EXPECT_EQ(op(58, {}).getlong(), -1) << "no tool";
  // The tool of kind 8 belongs to the edition.
  qappn::setquorvel(1);
  const int32_t tool = browsertask("Quorvel", "kIdeTool8");
  qappn::setquorvel(0);
  // The tool's first answer is no width: one request, and the next call
  // asks again.
  EXPECT_EQ(op(58, {}).getlong(), -1);
  EXPECT_EQ(askedof(tool), 1);
  EXPECT_EQ(op(58, {}).getlong(), 240);
  EXPECT_EQ(op(58, {}).getlong(), 240);
  EXPECT_EQ(askedof(tool), 2);
  CFGsetConfigLong(kBrowserSettings, 4, 1);
  EXPECT_EQ(op(58, {}).getlong(), -7);
  EXPECT_EQ(askedof(tool), 2);
}

// Operation 136 gives the component store's library the web-service
// client's object class as a class item; any other caller, and a library
// WSC without that object class, gets null.
TEST_F(IdeSwitchOps, TheStoreLibraryGetsTheWebClientClass) {
  storeof store;
  compstoreservice* before = setcompstoreservice(&store);
  EXPECT_EQ(op(136, {}).gettype(), kCharacter);
  EXPECT_TRUE(answer.isnull()) << "no store";

  // WSC with a code class of that name first, then an object class.
  {
    auto wsc = make("wsc.lbs");
    int32_t cls = 0;
    ASSERT_EQ(classdir(wsc.get()).insert(str255("wclient", kCsetNative), kFmtCode, cls), 0);
    wsc->close();
  }
  tqappfile* wsc = nullptr;
  ASSERT_EQ(app->openapp(wsc, str255(path("wsc.lbs").c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0,
                         nullptr, nullptr, 0, 0, 0),
            0);
  ASSERT_EQ(std::string(wsc->getinternalname().view()), "wsc");
  store.lib = host.get();
  EXPECT_TRUE(op(136, {}).isnull()) << "a code class";

  int32_t cls = 0;
  fmtty type = 0;
  tqappfileStd* wscstore = tqappfileStd::openstore(wsc);
  ASSERT_TRUE(classdir(wscstore).find(str255("wclient", kCsetNative), cls, type, 1, 1));
  ASSERT_EQ(classdir(wscstore).deleet(cls), 0);
  ASSERT_EQ(classdir(wscstore).insert(str255("wclient", kCsetNative), kFmtObject, cls), 0);
  // The store's library need not be one of the development environment's.
  host->setidelibrary(0);
  fldval& got = op(136, {});
  ASSERT_EQ(got.gettype(), kItemref);
  fmtref found;
  short foundtype = 0;
  ASSERT_TRUE(shellclasses().classofitem(got.getitemref(0, 1), found, foundtype));
  EXPECT_EQ(found.app, wsc);
  EXPECT_EQ(found.cls, cls);
  EXPECT_EQ(foundtype, kFmtObject);
  // It is the only operation that library may call.
  EXPECT_EQ(op(131, {}).getlong(), 0);
  // An IDE library that is not the store's gets null.
  host->setidelibrary(1);
  store.lib = wsc;
  EXPECT_TRUE(op(136, {}).isnull());
  setcompstoreservice(before);
}

}  // namespace
