// The modes item's calls from the development environment: refused to
// every other caller, the tool kind and operation checks, the recent lists
// and IDE texts in the configuration store, window placement by numbers,
// the library options, commands queued with what they own, and test value
// merging through operation 134.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/datadialog.h"
#include "app/help.h"
#include "app/qbase.h"
#include "ide/proppopups.h"
#include "app/tests/rootfixture.h"
#include "app/timerseq.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/notation/classline.h"
#include "engine/notation/devicesvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tests/methodtext.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "fields/tqwfld.h"
#include "ide/idetrees.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/recentclasses.h"
#include "menus/qmenu.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/tqprint.h"

namespace {

using roottest::vars;

class RootIde : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  // A task class Helper whose construction installs it as the help tool
  // (kind 6) and whose $help method keeps the file and page it is given in
  // its class variables 1 and 2.
  void helptool(int32_t& cls) {
    ASSERT_EQ(classdir(host.get()).insert(str255("Helper", kCsetNative), kFmtTask, cls), 0);
    addvar(host.get(), cls, 121, "file", kCharacter);
    addvar(host.get(), cls, 121, "page", kCharacter);
    storetext(host.get(), cls, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeTool6)");
    storetext(host.get(), cls, 0, 1, "$help", "set file to p3\nset page to p4",
              {{"p1", kCharacter}, {"p2", kCharacter}, {"p3", kCharacter}, {"p4", kCharacter}, {"p5", kCharacter}},
              5);
  }
  static str255 item(CFGgroup group, int32_t n) {
    str255 t;
    CFGgetConfigString(group, n, t, str255());
    return t;
  }
  // A numbered operation with the further values, asked from outside any
  // method at the host library; the result is kept until the next call.
  fldval& op(int32_t number, std::vector<fldval> more) {
    answer = qnil;
    ideop(number, std::move(more), answer);
    return answer;
  }
  static fldval text(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
  fldval answer;
};

TEST_F(RootIde, RefusedToEveryCallerTheShellDoesNotName) {
  const std::string text =
      "set n to $root.$modes.$idecall(kIdeBrowser,131)+$root.$modes.$startupop(kStartupQueueCommand,9)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,54,1,1,'changed')\n"
      "set s to $root.$modes.$idecall(kIdeBrowser,130,9)";
  // A library not opened as one of the development environment's.
  host->setidelibrary(0);
  const vars v = run(text);
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "0");
  EXPECT_FALSE(gstack->containsGnum(9));
  EXPECT_TRUE(item(cfgClassBrowser, 1005).empty());

  host->setidelibrary(1);
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,131)").n, 32);
  // Without the application shell no caller at all is named.
  rootshellservice* shell = setrootshellservice(nullptr);
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,131)").n, 0);
  setrootshellservice(shell);
}

TEST_F(RootIde, ToolKindAndOperationChecks) {
  // A call without its operation is refused when the line is built.
  EXPECT_NE(buildmessage("set n to $root.$modes.$idecall(kIdeBrowser)"), "");
  const vars v = run(
      "set n to $root.$modes.$idecall(5,131)*100+"
      "$root.$modes.$idecall(kIdeTool3,'$method')*10+$root.$modes.$idecall(kIdeBrowser,12)\n"
      "set code to $root.$modes.$installtool(kIdeTool7,'a',1,'b')+$root.$modes.$startupop(99)");
  EXPECT_EQ(v.n, 0);
  // The add-in tool is installed for the task the method runs in, the
  // built-in task; the start-up operation 99 is none.
  EXPECT_EQ(v.code, 1);
  qbase::cleanUpTools();
}

TEST_F(RootIde, RecentListsAndIdeTexts) {
  const std::string path = newlib("recent.lbs");
  CFGsetConfigString(static_cast<CFGgroup>(8), 1015, str255("text 33", kCsetNative));
  vars v = run(
      "make r refer to $root.$libs.$add(" + quoted(path) + ",0,'','',code)\nset n to $root.$modes.$idecall(kIdeBrowser,22,r)\n"
      "set s to $root.$modes.$startupop(kStartupLastLibrary)\n"
      "set code to $root.$modes.$startupop(kStartupRecentList,lst)*10+lst.$linecount\n"
      "set msg to $root.$modes.$idecall(kIdeBrowser,50,13)\nset msg to CONCAT(msg,'/',$root.$modes.$idecall(kIdeBrowser,50,33))");
  EXPECT_EQ(v.s, path);
  EXPECT_EQ(v.code, 11);
  EXPECT_EQ(v.msg, "/text 33");

  // An empty path takes nothing out; the library's own path does.
  v = run("set n to $root.$modes.$idecall(kIdeBrowser,23,'')\nset s to $root.$modes.$startupop(kStartupLastLibrary)\n"
          "set n to $root.$modes.$idecall(kIdeBrowser,23," + quoted(path) + ")\n"
          "set msg to $root.$modes.$startupop(kStartupLastLibrary)");
  EXPECT_EQ(v.s, path);
  EXPECT_EQ(v.msg, "");

  // The recent data files: listed up to the first empty entry, one taken
  // out by its index.
  for (int32_t i = 0; i < 3; ++i)
    CFGsetConfigString(cfgDataFileBrowser, 1050 + i, str255(("f" + std::to_string(i)).c_str(), kCsetNative));
  v = run("set n to $root.$modes.$idecall(kIdeBrowser,39,2)\n"
          "set code to $root.$modes.$idecall(kIdeBrowser,38,lst)*10+lst.$linecount\nset s to lst.1.1");
  EXPECT_EQ(v.code, 12);
  EXPECT_EQ(v.s, "f0");
  EXPECT_EQ(std::string(item(cfgDataFileBrowser, 1051).view()), "f2");

  // An open data file by its internal name goes to the front of its list;
  // a name no file has adds nothing.
  const std::string df = rootfx::path("recent.df");
  v = run("make r refer to $root.$datafiles.$add(" + quoted(df) + ",1,'Recent',code,msg)\n"
          "set n to $root.$modes.$idecall(kIdeBrowser,40,'recent')*10+$root.$modes.$idecall(kIdeBrowser,40,'none')\n"
          "set code to $root.$modes.$idecall(kIdeBrowser,38,lst)*10+lst.$linecount");
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.code, 13);
  EXPECT_EQ(std::filesystem::path(std::string(item(cfgDataFileBrowser, 1050).view())), std::filesystem::absolute(df));

  // IDE setting texts stored and read by number.
  v = run("set n to $root.$modes.$idecall(kIdeBrowser,54,3,1,'kept')\nset s to $root.$modes.$idecall(kIdeBrowser,54,3,0)");
  EXPECT_EQ(v.s, "kept");
  EXPECT_EQ(std::string(item(cfgClassBrowser, 1007).view()), "kept");
}

// The library the user picks for start-up operation 4, and what was shown.
std::vector<std::string> gPicks;
std::vector<fileshown> gPickShown;
bool pick(const fileshown& shown, std::string& path) {
  gPickShown.push_back(shown);
  if (gPicks.empty()) return false;
  path = gPicks.front();
  gPicks.erase(gPicks.begin());
  return !path.empty();
}

// Start-up operation 4 lets the user choose a library, opens it beside the
// open ones and runs its start-up task; the answer is true also when the
// user cancels or a chosen file does not open (the dialog said why and
// asked again).
TEST_F(RootIde, StartupOperationFourOpensTheChosenLibrary) {
  const std::string path = newlib("chosen.lbs", true);
  setfileanswer(pick);
  struct row {
    const char* what;
    std::vector<std::string> picks;
    size_t asked;
    bool opened;
  } rows[] = {
      {"chosen", {path}, 1, true},
      {"after one that does not open", {rootfx::path("none.lbs"), path}, 2, true},
      {"cancelled", {}, 1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    gPicks = r.picks;
    gPickShown.clear();
    const vars v = run("set n to $root.$modes.$startupop(kStartupOpenLibrary)");
    EXPECT_EQ(v.n, 1);
    EXPECT_EQ(gPickShown.size(), r.asked);
    tqappfile* lib = app->findapp(str255("chosen", kCsetNative));
    ASSERT_EQ(lib != nullptr, r.opened);
    if (lib) {
      EXPECT_EQ(ran(lib), 1);
      app->closeapp(lib, 0);
      app->sweepclosed(1);
    }
  }
  setfileanswer(nullptr);
}

// Save library as: the copy of the library replaces a file of the chosen
// name whole and opens as a library of its own; Cancel writes nothing. The
// proposed name of a long library name is cut with an ellipsis.
TEST_F(RootIde, SaveAsCopiesTheLibraryIntoTheChosenFile) {
  const std::string path = newlib("source.lbs", true);
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0,
                         0),
            0);
  const std::string copy = rootfx::path("copy.lbs");
  std::ofstream(copy) << "an older file of that name";
  setfileanswer(pick);
  gPicks = {copy};
  gPickShown.clear();
  ASSERT_EQ(doSaveas(lib), 0);
  ASSERT_EQ(gPickShown.size(), 1u);
  EXPECT_TRUE(gPickShown[0].create);
  tqappfile* other = nullptr;
  EXPECT_EQ(app->openapp(other, str255(copy.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                         0, 0),
            0)
      << "the copy is a library";
  if (other) app->closeapp(other, 0);
  gPicks.clear();
  EXPECT_EQ(doSaveas(lib), 1) << "cancelled";
  setfileanswer(nullptr);
  app->closeapp(lib, 0);
  app->sweepclosed(1);
  str255 proposed;
  saveasname(str255(std::string(40, 'n').c_str(), kCsetNative), proposed);
  EXPECT_EQ(proposed.len(), 29);
  EXPECT_EQ(proposed[29], 201) << "the ellipsis";
  std::filesystem::remove(copy);
}

// A task opened through the tasks group enters its class in the recent
// classes (once: a task class's entries are design entries); operation 68
// lists the design entries into the list given, and a library that closes
// takes its classes out.
TEST_F(RootIde, OpenedTasksAreRecentClassesAndLeaveWithTheirLibrary) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  // Only a program with its development environment keeps them.
  run("make r refer to $root.$tasks.$add('Worker','w0')");
  EXPECT_TRUE(recentclasses().empty());
  app->rtonly = 0;
  setRecmenu(kRecReset, fmtref{});
  run("make r refer to $root.$tasks.$add('Worker','w1')");
  const vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,68,lst,5)\nset code to lst.$linecount");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  ASSERT_EQ(recentclasses().size(), 1u);
  EXPECT_EQ(recentclasses()[0].cls.cls, cls);

  const std::string path = newlib("closing.lbs", true);
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0,
                         0),
            0);
  int32_t task = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(tqappfileStd::openstore(lib)).find(str255("Startup_Task", kCsetNative), task, type, 1, 1));
  setRecmenu(kRecDesign, fmtref{lib, task});
  EXPECT_EQ(recentclasses().size(), 2u);
  app->closeapp(lib, 0);
  app->sweepclosed(1);
  ASSERT_EQ(recentclasses().size(), 1u);
  EXPECT_EQ(recentclasses()[0].cls.app, host.get());
  setRecmenu(kRecReset, fmtref{});
  app->rtonly = 1;
}

// A tool installed by a task (attribute 168) is that task: tool calls of
// its kind (177) run the task's methods named with the method prefix, with
// the call's parameters from p3 on. A kind is installed once; kind 8 needs
// the Quorvel mode; a tool ends with its task. The library of a tool of
// another kind than 0, 2 and 9 goes into the IDE tools list.
TEST_F(RootIde, AnInstalledToolIsItsTaskAndAnswersToolCalls) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Tooler", kCsetNative), kFmtTask, cls), 0);
  addvar(host.get(), cls, 121, "got", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct",
            "set got to $root.$modes.$installtool(kIdeTool3)*100+$root.$modes.$installtool(kIdeTool3)*10+"
            "$root.$modes.$installtool(kIdeTool8)");
  storetext(host.get(), cls, 0, 1, "$tooltwice", "Return p1*2", {{"p1", kNumber}});
  auto got = [&] { return classvalue(cls, 1).getlong(); };
  // No tool yet: false.
  vars v = run("set n to $root.$modes.$idecall(kIdeTool3,'$tooltwice',21)");
  EXPECT_EQ(v.n, 0);
  v = run("make r refer to $root.$tasks.$add('Tooler','t1')\n"
          "set n to $root.$modes.$idecall(kIdeTool3,'$tooltwice',21)\n"
          "set code to $root.$modes.$idecall(kIdeTool3,'$twice',21)+$root.$modes.$idecall(kIdeTool4,'$tooltwice',21)");
  EXPECT_EQ(got(), 100);  // installed once; a second kind 3 and kind 8 refused
  EXPECT_EQ(v.n, 42);
  EXPECT_EQ(v.code, 0);   // no method prefix; no tool of kind 4
  uchar canopen = 0;
  EXPECT_EQ(qbase::findIdeTool(str255("host.lbs", kCsetNative), &canopen), 1);
  EXPECT_EQ(canopen, 1);
  // The task closes: the tool goes with it.
  v = run("set n to $root.$tasks.$remove($root.$tasks.$findname('t1'))\n"
          "set code to $root.$modes.$idecall(kIdeTool3,'$tooltwice',21)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(qbase::getToolTask(3), nullptr);
  qbase::cleanUpTools();
}

// The IDE tools list's lines as the inspector's view reads them: a tool's
// library file in lower case, its full path in the program's start-up
// folder, and its start-up mark, which the view's closing clears (a tool
// whose library is not open closes at once) and the tools text follows.
TEST_F(RootIde, TheIdeToolsListIsReadAndMarkedThroughTheInspectorsView) {
  enginetest::progfolder folder("idetoolslist");
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Tooler", kCsetNative), kFmtTask, cls), 0);
  storetext(host.get(), cls, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeTool3)");
  run("make r refer to $root.$tasks.$add('Tooler','t1')");
  const int32_t line = qbase::findIdeTool(str255("HOST.LBS", kCsetNative), nullptr);
  ASSERT_GT(line, 0);
  ASSERT_GE(qbase::ideToolsCount(), line);
  str255 name, path;
  qbase::getIdeLibFileName(line, name);
  EXPECT_EQ(std::string(name.view()), "host.lbs");
  ASSERT_TRUE(qbase::getIdeLibPathName(line, path));
  EXPECT_EQ(std::string(path.view()), (folder.dir / "startup" / "host.lbs").string());
  EXPECT_FALSE(qbase::getIdeLibPathName(qbase::ideToolsCount() + 1, path)) << "no such line";
  idetoolsview* view = idetoolslist();
  ASSERT_NE(view, nullptr) << "filled at start-up";
  const std::vector<idetoolsview::tool> tools = view->tools();
  ASSERT_EQ(static_cast<int32_t>(tools.size()), qbase::ideToolsCount());
  EXPECT_EQ(tools[static_cast<size_t>(line - 1)].name, "host.lbs");
  EXPECT_TRUE(tools[static_cast<size_t>(line - 1)].opens);
  EXPECT_TRUE(view->setopen(line, false));
  EXPECT_EQ(qbase::canOpenIdeTool(line), 0);
  fldval text;
  qbase::getIdeToolsText(text);
  str255 joined;
  text.getchar(joined, 0);
  EXPECT_EQ(std::string(joined.view()).find("host.lbs"), std::string::npos);
  qbase::setIdeCanOpen(line, 1);
  EXPECT_EQ(qbase::canOpenIdeTool(line), 1);
  run("set n to $root.$tasks.$remove($root.$tasks.$findname('t1'))");
  qbase::cleanUpTools();
}

// An add-in tool (kind 7): the name without its "&", kept in the store's
// first free name place; one add-in per task, and only a task installs one.
TEST_F(RootIde, AddInToolsKeepTheirNameAndOnePerTask) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Adder", kCsetNative), kFmtTask, cls), 0);
  addvar(host.get(), cls, 121, "got", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct",
            "set got to $root.$modes.$installtool(kIdeTool7,'E&xport',5,'help')*10+"
            "$root.$modes.$installtool(kIdeTool7,'Again',5,'')");
  for (int32_t i = 1000; i <= 1099; ++i) CFGsetConfigString(cfgIdeTools, i, str255());
  CFGsetConfigString(cfgIdeTools, 1000, str255("Taken", kCsetNative));
  run("make r refer to $root.$tasks.$add('Adder','a1')");
  crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
  ASSERT_NE(row, nullptr);
  fldval v;
  row->getfval(1, 127, 255, v);
  EXPECT_EQ(v.getlong(), 10);
  EXPECT_EQ(std::string(item(cfgIdeTools, 1001).view()), "E&xport");
  // The add-in's command number (the first free one) finds its task, as
  // long as the task lives.
  ASSERT_NE(qbase::getAddInTask(24501), nullptr);
  EXPECT_EQ(qbase::getAddInTask(24502), nullptr) << "no second add-in";
  run("set n to $root.$tasks.$remove($root.$tasks.$findname('a1'))");
  EXPECT_EQ(qbase::getAddInTask(24501), nullptr);
  // Outside a task there is no add-in to make.
  threadGMvars::current().curtask = nullptr;
  EXPECT_EQ(qbase::installAddInTool(str255("Lone", kCsetNative), 0, str255()), 0);
  qbase::cleanUpTools();
}

// The help tool (kind 6) shows help: the help command hands it the help
// file and the page of the topic with ".htm" added (none for the contents);
// an empty file name is the library's help property up to its ";", made
// into the file of that name in its folder of the program's help folder.
TEST_F(RootIde, HelpOpensThroughTheHelpToolsTask) {
  enginetest::progfolder folder("helptool");
  int32_t cls = 0;
  ASSERT_NO_FATAL_FAILURE(helptool(cls));
  auto shown = [&] {
    fldval f = classvalue(cls, 1), p = classvalue(cls, 2);
    return libtest::textval(f) + "|" + libtest::textval(p);
  };
  run("make r refer to $root.$tasks.$add('Helper','h1')");
  ASSERT_NE(qbase::getToolTask(6), nullptr);
  fldval prop;
  prop.setchar(str255("guide;The guide", kCsetNative), 0);
  ASSERT_EQ(host->setmisc(37, prop, 1), 0);
  const std::string expected = (folder.dir / "help" / "guide" / "guide.ohf").string();
  const struct {
    const char* parms;
    std::string shown;
  } rows[] = {
      {"1 ('manual','intro')", "manual|intro.htm"},
      {"1 ('manual','intro.html')", "manual|intro.html"},
      {"3 ('manual','intro')", "manual|"},
      {"1 ('','start')", expected + "|start.htm"},
  };
  for (const auto& r : rows) {
    const vars v = run(methodtext::cmdname(328) + " " + r.parms + "\nif flag true\nset n to 1\nend if");
    EXPECT_EQ(v.n, 1) << r.parms;
    EXPECT_EQ(shown(), r.shown) << r.parms;
  }
  qbase::cleanUpTools();
}

// The help topics command shows, through the help tool, the development
// environment's help, or in desktop mode 2 the top library's; with neither
// there is nothing to show.
TEST_F(RootIde, HelpTopicsShowTheIDEsOrTheTopLibrarysHelp) {
  enginetest::progfolder folder("helptopics");
  int32_t cls = 0;
  ASSERT_NO_FATAL_FAILURE(helptool(cls));
  run("make r refer to $root.$tasks.$add('Helper','h1')");
  ASSERT_NE(qbase::getToolTask(6), nullptr);
  auto topics = [&] {
    (new tqcGnum(29051))->exec();
    fldval f = classvalue(cls, 1), p = classvalue(cls, 2);
    return libtest::textval(f) + "|" + libtest::textval(p);
  };
  ASSERT_EQ(app->desktopmode, 2);
  EXPECT_EQ(topics(), "|") << "no library open: nothing to show";
  const std::string path = newlib("topics.lbs");
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0,
                         0),
            0);
  fldval prop;
  prop.setchar(str255("guide;The guide", kCsetNative), 0);
  ASSERT_EQ(lib->setmisc(37, prop, 1), 0);
  EXPECT_EQ(topics(), (folder.dir / "help" / "guide" / "guide.ohf").string() + "|");
  app->rtonly = 0;
  app->setDesktopMode(4);
  EXPECT_EQ(topics(), (folder.dir / "help" / "zemra" / "zemra.ohf").string() + "|");
  app->setDesktopMode(2);
  app->rtonly = 1;
  app->closeapp(lib, 0);
  app->sweepclosed(1);
  qbase::cleanUpTools();
}

// A window shows in the desktop modes its window field names: a window of
// the design and combined modes (5) hides in runtime mode and shows again.
TEST_F(RootIde, WindowsFollowTheDesktopMode) {
  auto* field = new tqwfld(700);
  auto* w = new tqwnd(field, qrect{40, 40, 139, 239}, 0, 1);
  field->setWind(w);
  ASSERT_TRUE(field->setupInWindow());
  w->setvisible(1);
  app->rtonly = 0;
  app->setDesktopMode(4);
  EXPECT_TRUE(w->isvisible());
  app->setDesktopMode(2);
  EXPECT_FALSE(w->isvisible());
  app->setDesktopMode(4);
  EXPECT_TRUE(w->isvisible());
  app->setDesktopMode(2);
  app->rtonly = 1;
  delete field;
  delete w;
}

// The Help menu lists the libraries with a help line (their help property
// after its ";"), sorted by the line's text, between its own first line
// (not in desktop mode 2) and its last one. A library's line shows that
// library's help through the help tool; the lines follow the menu built
// last, and a number no library has shows nothing.
TEST_F(RootIde, TheHelpMenuListsTheLibrariesAndTheirLinesShowTheirHelp) {
  enginetest::progfolder folder("helpmenu");
  int32_t cls = 0;
  ASSERT_NO_FATAL_FAILURE(helptool(cls));
  run("make r refer to $root.$tasks.$add('Helper','h1')");
  ASSERT_NE(qbase::getToolTask(6), nullptr);
  std::vector<tqappfile*> libs;
  for (const auto& [file, help] : {std::pair{"beta.lbs", "beta;B&eta"}, std::pair{"plain.lbs", "plain"},
                                   std::pair{"alpha.lbs", "alpha;Alpha"}}) {
    const std::string path = newlib(file);
    tqappfile* lib = nullptr;
    ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                           0, 0),
              0);
    fldval prop;
    prop.setchar(str255(help, kCsetNative), 0);
    ASSERT_EQ(lib->setmisc(37, prop, 1), 0);
    libs.push_back(lib);
  }
  mhanreset();
  qmenu menu;
  ASSERT_TRUE(menu.open(kMenuHelp, static_cast<int32_t>(0)));
  auto lines = [&] {
    menu.rebuild();
    std::string out;
    mhantype* r = qmenu::record(menu.index());
    for (int16_t i = 1; i <= r->linecount(); ++i) {
      const int32_t id = r->lines[i].id;
      str255 text;
      if (id != 0) menu.gettext(id, text);
      out += id == 0 ? std::string("- ") : std::to_string(id) + ":" + std::string(text.view()) + " ";
    }
    return out;
  };
  auto shown = [&](int32_t number) {
    fldval none;
    none.setchar(str255(), 0);
    for (short v : {short(1), short(2)})
      if (crbtype* row = vtGetcrb(classloc(host.get(), cls), 121)) row->putfval(v, none);
    EXPECT_EQ(tqcGnum(number).run(), 0) << number;
    fldval f = classvalue(cls, 1);
    return libtest::textval(f);
  };
  ASSERT_EQ(app->desktopmode, 2);
  EXPECT_EQ(lines(), "29080:Alpha 29081:Beta - 29051:Help topics ");
  EXPECT_EQ(libs[2]->gethelpmenuid(), 29080);
  EXPECT_EQ(libs[0]->gethelpmenuid(), 29081);
  EXPECT_EQ(libs[1]->gethelpmenuid(), 0);
  EXPECT_EQ(shown(29080), (folder.dir / "help" / "alpha" / "alpha.ohf").string());
  EXPECT_EQ(shown(29081), (folder.dir / "help" / "beta" / "beta.ohf").string());
  EXPECT_EQ(shown(29082), "") << "no library has the line";
  // Outside desktop mode 2 the menu starts with its own line; a library
  // that closes leaves it.
  app->rtonly = 0;
  app->setDesktopMode(4);
  app->closeapp(libs[2], 0);
  app->sweepclosed(1);
  EXPECT_EQ(lines(), "29052:Help on an item 29080:Beta - 29051:Help topics ");
  EXPECT_EQ(shown(29080), (folder.dir / "help" / "beta" / "beta.ohf").string());
  EXPECT_EQ(shown(29081), "");
  app->setDesktopMode(2);
  app->rtonly = 1;
  menu.close();
  mhanreset();
  qbase::cleanUpTools();
}

// More libraries with help lines than the Help menu holds: it lists the
// first 100 in the lines' sorted order (not the order they opened in), and
// the one left out has no line number.
TEST_F(RootIde, TheHelpMenuHoldsAtMostAHundredLibraries) {
  constexpr int kLibraries = 101;
  std::vector<tqappfile*> libs;
  for (int k = kLibraries - 1; k >= 0; --k) {
    char name[8];
    std::snprintf(name, sizeof name, "L%03d", k);
    tqappfile* lib = nullptr;
    const std::string path = newlib(std::string(name) + ".lbs");
    ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                           0, 0),
              0)
        << name;
    fldval prop;
    prop.setchar(str255((std::string(name) + ";" + name).c_str(), kCsetNative), 0);
    ASSERT_EQ(lib->setmisc(37, prop, 1), 0);
    libs.push_back(lib);
  }
  mhanreset();
  qmenu menu;
  ASSERT_TRUE(menu.open(kMenuHelp, static_cast<int32_t>(0)));
  menu.rebuild();
  mhantype* r = qmenu::record(menu.index());
  ASSERT_EQ(r->linecount(), 100 + 2) << "the library lines, the separator and the last line";
  for (int16_t i = 1; i <= 100; ++i) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "L%03d", i - 1);
    EXPECT_EQ(r->lines[i].id, 29079 + i);
    str255 text;
    menu.gettext(r->lines[i].id, text);
    EXPECT_EQ(std::string(text.view()), expected) << i;
  }
  EXPECT_EQ(r->lines[101].id, 0);
  EXPECT_EQ(r->lines[102].id, 29051);
  // libs runs from L100 down to L000.
  EXPECT_EQ(libs.front()->gethelpmenuid(), 0) << "the 101st in sorted order has no line";
  EXPECT_EQ(libs[1]->gethelpmenuid(), 29179);
  EXPECT_EQ(libs.back()->gethelpmenuid(), 29080);
  menu.close();
  mhanreset();
  for (tqappfile* lib : libs) app->closeapp(lib, 0);
  app->sweepclosed(1);
}

// A library's help file changed through its preferences rebuilds the help
// menus: the library has its line's number at once.
TEST_F(RootIde, ANewHelpFileRebuildsTheHelpMenus) {
  const std::string path = newlib("gamma.lbs");
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0,
                         0),
            0);
  mhanreset();
  EXPECT_EQ(run("set n to $root.$libs.gamma.$prefs.$helpfile.$assign('gamma;Gamma')").n, 1);
  EXPECT_EQ(lib->gethelpmenuid(), 29080);
  mhanreset();
}

// The program's own help menu: its first line, the help topics line
// outside desktop mode 2 (libraries from line 4), in mode 2 the libraries
// from line 3 after a separator; all disabled while the data access menu
// is up. Its lines run the first help command, a library's help, or the
// help topics.
TEST_F(RootIde, TheProgramsHelpMenuNumbersTheLibrariesAfterItsOwnLines) {
  enginetest::progfolder folder("ownhelpmenu");
  int32_t cls = 0;
  ASSERT_NO_FATAL_FAILURE(helptool(cls));
  run("make r refer to $root.$tasks.$add('Helper','h1')");
  auto shown = [&](int16_t item) {
    fldval none;
    none.setchar(str255(), 0);
    if (crbtype* row = vtGetcrb(classloc(host.get(), cls), 121)) row->putfval(1, none);
    tqhelp::dohelpmenu(item);
    fldval f = classvalue(cls, 1);
    return libtest::textval(f);
  };
  auto texts = [] {
    std::string out;
    for (const tqhelp::helpmenuline& l : tqhelp::helpMenuLines())
      out += l.separator ? std::string("- ") : std::string(l.text.view()) + (l.enabled ? "" : "(off)") + " ";
    return out;
  };
  ASSERT_EQ(app->desktopmode, 2);
  tqhelp::installHelpMenus();
  EXPECT_EQ(texts(), "Help on an item ") << "mode 2 without libraries: line 1 alone";
  std::vector<tqappfile*> libs;
  for (const auto& [file, help] : {std::pair{"bee.lbs", "bee;B"}, std::pair{"ant.lbs", "ant;A"}}) {
    const std::string path = newlib(file);
    tqappfile* lib = nullptr;
    ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                           0, 0),
              0);
    fldval prop;
    prop.setchar(str255(help, kCsetNative), 0);
    ASSERT_EQ(lib->setmisc(37, prop, 1), 0);
    libs.push_back(lib);
  }
  tqhelp::installHelpMenus();
  EXPECT_EQ(texts(), "Help on an item - A B ");
  EXPECT_EQ(libs[1]->gethelpmenuid(), 3);
  EXPECT_EQ(libs[0]->gethelpmenuid(), 4);
  EXPECT_EQ(shown(4), (folder.dir / "help" / "bee" / "bee.ohf").string());
  app->rtonly = 0;
  app->setDesktopMode(4);
  tqhelp::installHelpMenus(1);
  EXPECT_EQ(texts(), "Help on an item(off) - Help topics(off) A(off) B(off) ");
  EXPECT_EQ(libs[1]->gethelpmenuid(), 4);
  EXPECT_EQ(libs[0]->gethelpmenuid(), 5);
  EXPECT_EQ(shown(5), (folder.dir / "help" / "bee" / "bee.ohf").string());
  EXPECT_EQ(shown(3), (folder.dir / "help" / "zemra" / "zemra.ohf").string()) << "the help topics";
  EXPECT_EQ(shown(2), "") << "the separator does nothing";
  // Line 1 asks for help on an item: its command goes onto the stack.
  ASSERT_NE(gstack, nullptr);
  ASSERT_FALSE(gstack->containsGnum(29052));
  tqhelp::dohelpmenu(1);
  EXPECT_TRUE(gstack->containsGnum(29052));
  gstack->clear(nullptr, nullptr, 0, 0);
  app->setDesktopMode(2);
  app->rtonly = 1;
  for (tqappfile* lib : libs) app->closeapp(lib, 0);
  app->sweepclosed(1);
  qbase::cleanUpTools();
}

// A help file name: a name N in the help folder's N folder, a name with a
// folder path in that folder, an old help file as it is, and a name of an
// old help file is old help.
TEST(HelpNames, ANameBecomesItsFileInItsFolder) {
  enginetest::progfolder folder("helpnames");
  const struct {
    const char* given;
    std::string file;
  } rows[] = {
      {"guide", (folder.dir / "help" / "guide" / "guide.ohf").string()},
      {"/srv/docs/guide", "/srv/docs/guide/guide.ohf"},
      {"OLD.HLP", "OLD.HLP"},
      {"", ""},
  };
  for (const auto& r : rows) {
    str255 name(r.given, kCsetPlatform);
    tqhelp::getAPPHelpName(nullptr, name);
    EXPECT_EQ(std::string(name.view()), r.file) << r.given;
  }
  EXPECT_TRUE(tqhelp::isOldHelp(str255("x.HLP", kCsetNative)));
  EXPECT_FALSE(tqhelp::isOldHelp(str255("x.hlp", kCsetNative)));
}

// The Quorvel tool (kind 8, installed only in the Quorvel mode) names two
// requests that change settings: whether class editors redraw, and whether
// new classes are internal ones (flag 0x800). Its other texts are false.
TEST_F(RootIde, TheQuorvelToolsRequestsChangeTheirSettings) {
  qappn::setquorvel(1);
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Inner", kCsetNative), kFmtTask, cls), 0);
  storetext(host.get(), cls, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeTool8)");
  run("make r refer to $root.$tasks.$add('Inner','q1')");
  ASSERT_NE(qbase::getToolTask(8), nullptr);
  vars v = run("set n to $root.$modes.$idecall(kIdeTool8,'$setcomptype',1)\n"
               "set code to $root.$modes.$idecall(kIdeTool8,'$redrawmods',0)\n"
               "set s to $root.$modes.$idecall(kIdeTool8,'$nosuchrequest',1)");
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(gCBRinternalQuorvelClass, 1);
  EXPECT_EQ(fmtref::smDisableRedrawmods, 1);
  fmtref made{host.get(), 0};
  str255 name("Hidden", kCsetNative);
  ASSERT_EQ(made.dofcmd(102, &name), 0);
  EXPECT_EQ(host->getflag(made.cls) & 0xF80, 0x800);
  run("set n to $root.$modes.$idecall(kIdeTool8,'$setcomptype',0)+$root.$modes.$idecall(kIdeTool8,'$redrawmods',1)");
  EXPECT_EQ(gCBRinternalQuorvelClass, 0);
  EXPECT_EQ(fmtref::smDisableRedrawmods, 0);
  fmtref plain{host.get(), 0};
  str255 other("Shown", kCsetNative);
  ASSERT_EQ(plain.dofcmd(102, &other), 0);
  EXPECT_EQ(host->getflag(plain.cls) & 0x800, 0);
  qbase::cleanUpTools();
  qappn::setquorvel(0);
}

// The welcome window's switch is kept in the configuration store.
TEST_F(RootIde, TheWelcomeWindowSwitchIsTurnedOverAndRead) {
  ASSERT_EQ(gWELsetStopWelcome(0), 0);
  const vars v = run(
      "set n to $root.$modes.$startupop(kStartupShowWelcome)\n"
      "set code to $root.$modes.$startupop(kStartupToggleWelcome)\n"
      "set s to $root.$modes.$startupop(kStartupShowWelcome)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(gWELgetStopWelcome(), 1);
  run("set n to $root.$modes.$startupop(kStartupToggleWelcome)");
  EXPECT_EQ(gWELgetStopWelcome(), 0);
}

TEST_F(RootIde, WindowPlacementByNumbers) {
  run("set n to $root.$modes.$idecall(kIdeBrowser,21,1,0,10,20,300,200)");
  qrect r;
  CFGgetConfigRect(cfgClassBrowser, r);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 220);
  EXPECT_EQ(r.right, 310);
  int32_t flag = -1;
  CFGgetConfigLong(cfgClassBrowser, 1002, flag, -1);
  EXPECT_EQ(flag, 0);
  const vars v = run("set r to $root.$modes.$idecall(kIdeBrowser,21,0,0,n,code,s,msg)");
  EXPECT_EQ(v.n, 10);
  EXPECT_EQ(v.code, 20);
  EXPECT_EQ(v.s, "300");
  EXPECT_EQ(v.msg, "200");
}

TEST_F(RootIde, LibraryOptionsReadAsAllButOneBitUntilStored) {
  const vars v = run(
      "make r refer to $root.$libs.$add(" + quoted(newlib("options.lbs")) + ",0,'','',code)\nset n to $root.$modes.$idecall(kIdeBrowser,48,r)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,48,r,1,6)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,48,r)\n"
      "set s to $root.$modes.$idecall(kIdeBrowser,48,0)");
  EXPECT_EQ(v.n, -131073);
  EXPECT_EQ(v.code, 7);
  EXPECT_EQ(v.s, "0");
}

// Commands go on the current command stack (a method's own stack while it
// runs), so they are asked for here from outside any method.
TEST_F(RootIde, CommandsArePushedOrQueuedWithTheirOwnValues) {
  tqiRootmodes modes(nullptr, 177, nullptr);
  locptype loc;
  loc.setfref(host.get(), 0);
  auto call = [&](short anum, std::vector<fldval> parms) {
    std::vector<fldval*> array;
    for (fldval& p : parms) array.push_back(&p);
    valpasstype vp(&modes, loc, reinterpret_cast<uchar*>(array.data()), -static_cast<int32_t>(array.size()));
    fldval result;
    EXPECT_TRUE(modes.value1(anum, 0, 0, vp, result));
    return result.isnull() ? -1 : result.getlong();
  };
  auto num = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  fldval tool, start, text, list;
  tool.setconstant(879);   // the numbered operations
  start.setconstant(868);  // queue a command number
  text.setchar(str255("lib.lbs", kCsetNative), 0);
  lsttype* l = list.getlist(0, 0, 0);
  finfotype type;
  type.type = kInteger;
  l->addcol(1, type, nullptr);
  int32_t line = 0;
  l->insline(line);

  call(177, {tool, num(66), list});
  call(177, {tool, num(130), num(9999)});
  call(177, {tool, num(106), text});
  call(177, {tool, num(105)});
  EXPECT_EQ(call(176, {start, num(9998)}), 0);  // queued, yet the answer is false
  for (int32_t n : {int32_t(kGnumOpenFiles), 9999, int32_t(kGnumRecentLibrary), 1529, 9998})
    EXPECT_TRUE(gstack->containsGnum(n)) << n;
  gstack->forceclear();

  // Nothing is queued for a library that is not the environment's.
  host->setidelibrary(0);
  call(177, {tool, num(130), num(9999)});
  call(176, {start, num(9998)});
  EXPECT_TRUE(gstack->empty());
}

}  // namespace

namespace {

// A class list of the fifteen columns.
fldval classlist() {
  fldval v;
  lsttype* list = v.getlist(0, 0, 0);
  const ffttype types[15] = {kCharacter, kCharacter, kCharacter, kCharacter, kCharacter, kCharacter, kCharacter,
                             kCharacter, kInteger,   kCharacter, kItemref,   kCharacter, kInteger,   kInteger,
                             kInteger};
  for (short c = 0; c < 15; ++c) {
    finfotype t;
    t.type = types[c];
    if (t.type == kCharacter) t.length = 255;
    str255 name(("c" + std::to_string(c + 1)).c_str(), kCsetNative);
    fldfnxn none;
    short col = 0;
    list->addcol(col, none, t, nullptr, &name, 0);
  }
  return v;
}

std::string celltext(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kCharacter, 0, v);
  return libtest::textval(v);
}

TEST_F(RootIde, ClassLinesListTheFilteredClassesWithTheirIcons) {
  str15 escape;
  iconescape(1702, escape);
  EXPECT_EQ(std::string(escape.view()), std::string("\x1b\x08" "000006A6#"));

  int32_t win = 0, file = 0, folder = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Win", kCsetNative), kFmtWindow, win), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Data", kCsetNative), kFmtFile, file), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Folder", kCsetNative), kFmtFolder, folder), 0);
  host->setflag(win, host->getflag(win) | 1);
  // An icon stored with some of its top four bits set.
  fldval icon;
  icon.setlong(static_cast<int32_t>(0xF00006A7));
  host->setinfo(file, 14, icon);

  locptype loc;
  loc.setfref(host.get(), 0);
  fldval listv = classlist();
  lsttype* list = listv.getlist(0, 1, 0);
  int32_t number = 0, left = 0;
  fmtty type = 0;
  str255 name;
  while (host->next(number, &name, type, 1, 1)) {
    left += sAddClassLine(list, fmtref{host.get(), number}, name, type, loc, 0x4000, 1);
  }
  // In name order, only the folder (a type without a filter bit) and the
  // window class; the file class and the library's own class 256 (type
  // 14) are left out.
  ASSERT_EQ(list->linecnt(), 2);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(celltext(list, 1, 2), "Folder");
  EXPECT_EQ(celltext(list, 1, 3), "kFolderClass");
  EXPECT_EQ(celltext(list, 2, 2), "Win");
  str15 second;
  iconescape(2196, second);
  iconescape(1704, escape);
  EXPECT_EQ(celltext(list, 2, 1), std::string(escape.view()) + std::string(second.view()));
  EXPECT_EQ(celltext(list, 2, 3), "kWindowClass");
  fldval v;
  list->getcval(2, 11, kItemref, 0, v);
  EXPECT_NE(v.getliveitem(), nullptr);
  for (auto [col, want] : {std::pair<short, int32_t>{9, 1704}, {13, win}, {14, 2196}, {15, 1}}) {
    list->getcval(2, col, kInteger, 0, v);
    EXPECT_EQ(v.getlong(), want) << col;
  }

  fmtty t = kFmtFile;
  EXPECT_EQ(sGetClassIcnEx(fmtref{host.get(), file}, t), 0x6A7);
  t = kFmtLibraryHeader;
  EXPECT_EQ(sGetClassIcnEx(fmtref{host.get(), folder}, t), 1710);
  EXPECT_EQ(t, kFmtSystemTable);
  // Class number 256 has no second icon.
  EXPECT_EQ(sAddSecondIcon(fmtref{host.get(), 256}), 0);
}

}  // namespace

#include "engine/notation/tqiappfile.h"
#include "library/instlib.h"
#include "library/wsindex.h"

namespace {

// Web-service names of remote task classes as the remote task layer would
// keep them, and the notifications the index sends.
class wsnames : public wsclassservice {
 public:
  void webservicename(const fmtref& cls, strxxx& name) override {
    auto it = names.find(cls.cls);
    name.clear();
    if (it != names.end()) name.assign(str255(it->second.c_str(), kCsetNative));
  }
  void notify(int32_t kind, tqappfile*, const strxxx& service) override {
    notes.push_back(std::to_string(kind) + ":" + std::string(service.view()));
  }
  std::map<int32_t, std::string> names;
  std::vector<std::string> notes;
};

class RootIdeWeb : public RootIde {
 protected:
  void SetUp() override {
    RootIde::SetUp();
    previous = setwsclassservice(&fake);
    host->setinternalname(str255("Shop", kCsetNative));
  }
  void TearDown() override {
    setwsclassservice(previous);
    RootIde::TearDown();
  }
  // A remote task class of a service with one web-service method.
  int32_t rtask(const std::string& name, const std::string& service, const std::string& method) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name.c_str(), kCsetNative), kFmtRemoteTask, cls), 0);
    fake.names[cls] = service;
    storetext(host.get(), cls, 0, 0, method, "Return lret", {{"lret", kInteger}}, 0);
    instfmt view(fmtref{host.get(), cls});
    view.setsqnum(0, 0);
    EXPECT_TRUE(view.setWebServiceMethodType(0, 0, 1, true));
    return cls;
  }
  fldval library() {
    locptype loc;
    loc.setfref(host.get(), 0);
    fldval v;
    v.setitemref(tqiAppfile::make(loc, host.get(), nullptr, 0), 1);
    return v;
  }
  static lsttype* listof(fldval& v) { return v.getlist(0, 1, 0); }
  static std::string bytes(fldval& v) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getbinary(p, n, lock);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }

  wsnames fake;
  wsclassservice* previous = nullptr;
};

TEST_F(RootIdeWeb, TheLibrarysServicesAreBuiltListedAndTheirLogsEmptied) {
  rtask("OrdersTask", "Orders", "$getorder");
  // The same method published twice for one service is logged.
  rtask("MoreOrders", "Orders", "$getorder");
  rtask("StockTask", "Stock", "$level");
  op(120, {library(), text("")});
  lsttype* list = listof(op(119, {library(), text("")}));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  EXPECT_EQ(celltext(list, 2, 1), "Stock");
  list = listof(op(121, {library(), text("orders")}));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 1);
  EXPECT_EQ(celltext(list, 1, 1), "$getorder");

  list = listof(op(111, {library(), text("Orders")}));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 1);
  EXPECT_EQ(op(112, {library(), text("Orders")}).getlong(), 1);
  EXPECT_EQ(op(112, {library(), text("None")}).getlong(), 0);
  list = listof(op(111, {library(), text("Orders")}));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 0);

  // Without a library item nothing is done and the result stays as given.
  fldval none;
  none.setlong(0);
  EXPECT_EQ(listof(op(119, {none, text("")})), nullptr);
}

TEST_F(RootIdeWeb, AStoredWsdlIsGivenBackUntilItIsStale) {
  rtask("OrdersTask", "Orders", "$getorder");
  host->getWebServiceIndex()->buildServiceLists();
  fake.notes.clear();
  fldval one;
  one.setlong(1);
  EXPECT_EQ(op(123, {library(), text("Orders"), text("<wsdl/>"), one}).getlong(), 1);
  EXPECT_EQ(bytes(op(117, {library(), text("Orders"), one})), "<wsdl/>");
  EXPECT_EQ(op(123, {library(), text("Nothing"), text("x")}).getlong(), 0);
  EXPECT_TRUE(fake.notes.empty());
  // Marked stale: asking again sends for a new one.
  EXPECT_EQ(op(115, {library(), text("Orders")}).getlong(), 1);
  op(117, {library(), text("Orders"), one});
  ASSERT_EQ(fake.notes.size(), 1u);
  EXPECT_EQ(fake.notes[0], std::to_string(kWSNotifyWSDL1) + ":Orders");
}

TEST_F(RootIdeWeb, ASavedOrDeletedRemoteTaskRenewsItsService) {
  const int32_t orders = rtask("OrdersTask", "Orders", "$getorder");
  host->getWebServiceIndex()->buildServiceLists();
  locptype loc;
  loc.setfref(host.get(), 0);
  fldval r;
  r.setitemref(shellclasses().makeclassitem(loc, fmtref{host.get(), orders}, kFmtRemoteTask), 1);
  // A second method saved into the class is published; the class deleted
  // takes its service with it.
  storetext(host.get(), orders, 0, 1, "$cancel", "Return lret", {{"lret", kInteger}}, 0);
  {
    instfmt view(fmtref{host.get(), orders});
    view.setsqnum(0, 1);
    ASSERT_TRUE(view.setWebServiceMethodType(0, 1, 1, true));
  }
  auto methods = [&] {
    fldval list;
    host->getWebServiceIndex()->getServiceMethodList(str255("Orders", kCsetNative), list);
    return list.getlist(0, 1, 0)->linecnt();
  };
  EXPECT_EQ(methods(), 1);
  EXPECT_EQ(op(132, {r}).getlong(), 1);
  EXPECT_EQ(methods(), 2);
  EXPECT_EQ(op(133, {r}).getlong(), 1);
  EXPECT_EQ(host->getWebServiceIndex()->isService(str255("Orders", kCsetNative)), nullptr);
  // Without a class the answer is false.
  EXPECT_EQ(op(132, {num(0)}).getlong(), 0);
}

}  // namespace

#include "app/prefs.h"

namespace {

// Operations on libraries and classes, asked from outside any method with
// the class items the class browser hands over.
class RootIdeClasses : public RootIde {
 protected:
  void SetUp() override {
    RootIde::SetUp();
    loc.setfref(host.get(), 0);
    asked.clear();
    sayyes = false;
    setnoyesanswer([](int32_t message) {
      asked.push_back(message);
      return sayyes;
    });
  }
  void TearDown() override {
    setnoyesanswer(nullptr);
    RootIde::TearDown();
  }
  // Operation number's result as a number (-1 when null).
  int32_t opnum(int32_t number, std::vector<fldval> more) {
    fldval& r = op(number, std::move(more));
    return r.isnull() ? -1 : r.getlong();
  }
  std::string name(int32_t cls) {
    str255 t;
    host->getname(cls, t);
    return std::string(t.view());
  }

  locptype loc;
  static inline std::vector<int32_t> asked;
  static inline bool sayyes = false;
};

TEST_F(RootIdeClasses, RenamingAsksWhetherTheNameIsReplacedEverywhere) {
  const int32_t cls = newclass("Old", kFmtObject);
  const int32_t user = newclass("User", kFmtCode);
  addvar(host.get(), user, 121, "cv", kCharacter);
  storetext(host.get(), user, 0, 0, "$m", "set cv to $clib.$classes.Old.$name");
  auto usage = [&] {
    const fmtref ref{host.get(), user};
    seqnrec1 rec;
    instfmt(ref).getseqnrec1(0, 0, rec);
    sqctype line;
    rec.getsqc(1, line);
    str255 t;
    line.getsqstr(ref, locptype(nullptr, ref), t);
    return std::string(t.view());
  };
  // Yes also replaces the old name in the library's methods.
  sayyes = true;
  EXPECT_EQ(opnum(19, {classitem(cls, kFmtObject), text("New")}), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{15110});
  EXPECT_EQ(name(cls), "New");
  EXPECT_EQ(usage(), "set cv to $clib.$classes.New.$name");
  // No renames the class alone.
  sayyes = false;
  EXPECT_EQ(opnum(19, {classitem(cls, kFmtObject), text("Renamed")}), 1);
  EXPECT_EQ(name(cls), "Renamed");
  EXPECT_EQ(usage(), "set cv to $clib.$classes.New.$name");
  // Told not to ask, by parameter or by the IDE's setting.
  asked.clear();
  EXPECT_EQ(opnum(19, {classitem(cls, kFmtObject), text("Newer"), num(1)}), 1);
  CFGsetConfigLong(cfgClassBrowser, 1003, 1);
  EXPECT_EQ(opnum(19, {classitem(cls, kFmtObject), text("Newest")}), 1);
  CFGsetConfigLong(cfgClassBrowser, 1003, 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(name(cls), "Newest");
  // A bad name or no class: false.
  EXPECT_EQ(opnum(19, {classitem(cls, kFmtObject), text(""), num(1)}), 0);
  EXPECT_EQ(opnum(19, {num(0), text("X"), num(1)}), 0);
  // A name longer than a class keeps is refused with the bad name error,
  // not cut, and nothing is asked.
  asked.clear();
  sayyes = true;
  const std::string toolong(256, 'L');
  fldval longname;
  longname.setchar(kCsetNative, reinterpret_cast<const uchar*>(toolong.data()), static_cast<int32_t>(toolong.size()), 0);
  qrtime::seterrcode(0);
  EXPECT_EQ(opnum(19, {classitem(cls, kFmtObject), longname}), 0);
  EXPECT_EQ(qrtime::geterrcode(), 1546);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(name(cls), "Newest");
}

TEST_F(RootIdeClasses, DeletingAsksToGoOnOnlyWhenTheDeleteFailed) {
  const int32_t gone = newclass("Gone", kFmtObject);
  const int32_t kept = newclass("Kept", kFmtObject);
  host->setflag(kept, host->getflag(kept) | 1);  // protected
  EXPECT_EQ(opnum(45, {classitem(gone, kFmtObject)}), 1);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(name(gone), "");
  struct row {
    bool yes;
    int32_t want;
  } rows[] = {{false, 0}, {true, 1}};
  for (const row& r : rows) {
    asked.clear();
    sayyes = r.yes;
    EXPECT_EQ(opnum(45, {classitem(kept, kFmtObject)}), r.want) << r.yes;
    EXPECT_EQ(asked, std::vector<int32_t>{15114});
    EXPECT_EQ(name(kept), "Kept");
  }
  EXPECT_EQ(opnum(45, {num(0)}), 0);
}

TEST_F(RootIdeClasses, OpeningAReportReadiesTheReportToolsFirst) {
  const int32_t report = newclass("Sales", kFmtReport);
  const int32_t object = newclass("Thing", kFmtObject);
  EXPECT_EQ(opnum(44, {classitem(report, kFmtReport)}), 1);
  EXPECT_TRUE(gstack->containsGnum(8004));
  gstack->forceclear();
  EXPECT_EQ(opnum(44, {classitem(object, kFmtObject)}), 1);
  EXPECT_FALSE(gstack->containsGnum(8004));
  EXPECT_EQ(opnum(44, {num(0)}), 0);
  // The method list (class command 67) needs the method editor; the
  // inheritance tree shows the class.
  EXPECT_EQ(opnum(6, {classitem(object, kFmtObject), num(0)}), 0);
  EXPECT_EQ(opnum(6, {classitem(object, kFmtObject), num(1)}), 1);
  ASSERT_NE(tqfInheritanceTree::find(), nullptr);
  EXPECT_EQ(tqfInheritanceTree::find()->selected().cls, object);
  delete tqfInheritanceTree::find();
  // Nothing is read-only in a run without design, so nothing is marked.
  EXPECT_EQ(opnum(51, {classitem(object, kFmtObject), num(1)}), 0);
  EXPECT_EQ(opnum(51, {classitem(object, kFmtObject)}), 0);
  EXPECT_EQ(host->getflag(object) & 0x20, 0);
}

TEST_F(RootIdeClasses, ConvertingALibraryGoesThroughTheClassesThatKeepMethods) {
  const int32_t uses = newclass("Uses", kFmtCode);
  const int32_t table = newclass("Rows", kFmtTable);
  for (int32_t cls : {uses, table}) {
    ASSERT_EQ(host->save(cls, nullptr), 0);
    storetext(host.get(), cls, 0, 0, "$m", "set #1 to 1");
    ASSERT_TRUE(instfmt(fmtref{host.get(), cls}).isaltered());
  }
  // Then operation 14 answers: the library can be had alone.
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,13,$clib,1)").n, 1);
  // The library saved its changes first; the code class was converted and
  // saved again; a table class has no class object to convert it.
  EXPECT_FALSE(instfmt(fmtref{host.get(), uses}).isaltered());
  EXPECT_FALSE(instfmt(fmtref{host.get(), table}).isaltered());
  // The switch of file classes written by name holds only meanwhile.
  EXPECT_EQ(tqitemref::untokextfiles, 0);
  // No library: operation 14's answer.
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,13,0)").n, 1);
}

TEST_F(RootIdeClasses, CheckingALibraryChecksEveryClassAndSaysSo) {
  host->setinternalname(str255("HOST", kCsetNative));
  const int32_t checked = newclass("Checked", kFmtCode);
  ASSERT_EQ(host->save(checked, nullptr), 0);
  storetext(host.get(), checked, 0, 0, "$one", "set #1 to 1");
  ASSERT_TRUE(instfmt(fmtref{host.get(), checked}).isaltered());
  struct shown : appservice {
    void oktext(int32_t message, const strxxx& text) override {
      texts.push_back(std::to_string(message) + " " + std::string(text.view()));
    }
    std::vector<std::string> texts;
  } svc;
  appservice* before = setappservice(&svc);
  const vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,15,$clib)\n"
                     "set code to $root.$modes.$idecall(kIdeBrowser,15,0)");
  setappservice(before);
  EXPECT_EQ(v.n, 1);
  // No library: false.
  EXPECT_EQ(v.code, 0);
  str255 said;
  rstr(15002, said);
  said.insertstr(str255("HOST", kCsetNative));
  EXPECT_EQ(svc.texts, std::vector<std::string>{"15002 " + std::string(said.view())});
  // The class was checked and saved.
  EXPECT_FALSE(instfmt(fmtref{host.get(), checked}).isaltered());
}

TEST_F(RootIdeClasses, LibrariesAreSavedMadePrivateAndHadAlone) {
  vars v = run("make r refer to $root.$libs.$add(" + quoted(newlib("ops.lbs")) + ",0,'','',code)\n"
               "set n to $root.$modes.$idecall(kIdeBrowser,14,r)*100+$root.$modes.$idecall(kIdeBrowser,14,r)*10+"
               "$root.$modes.$idecall(kIdeBrowser,14,0)\n"
               "set code to $root.$modes.$idecall(kIdeBrowser,5,r,0)*10+$root.$modes.$idecall(kIdeBrowser,5,r,1)\n"
               "set s to $root.$modes.$idecall(kIdeBrowser,9,r)");
  // Had alone twice (given back in between); no library counts as had.
  EXPECT_EQ(v.n, 111);
  // Saving under a new name needs the file dialog.
  EXPECT_EQ(v.code, 10);
  EXPECT_EQ(v.s, "1");
  tqappfile* lib = app->findapp(str255("ops", kCsetNative));
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(lib->getAlwaysprivate(), 0);
}

// An operation asked from method text leaves the trace log as quiet as a
// plain assignment does: no internal error is reported on the way.
TEST_F(RootIdeClasses, AnOperationFromAMethodReportsNoInternalError) {
  for (const char* text : {"set n to 1", "set n to $root.$modes.$idecall(kIdeBrowser,131)"}) {
    traceClear();
    run(text);
    EXPECT_EQ(traceLines(), std::vector<std::string>{}) << text;
  }
}

}  // namespace

namespace {

// A library of the test's folder with window and object classes, open
// among the libraries; the host's code may see other libraries'
// internal classes, as the development environment's libraries do.
class RootIdeCells : public RootIdeClasses {
 protected:
  void SetUp() override {
    RootIdeClasses::SetUp();
    auto lib = make("cells.lbs");
    classdir dir(lib.get());
    EXPECT_EQ(dir.insert(str255("Win", kCsetNative), kFmtWindow, win), 0);
    EXPECT_EQ(dir.insert(str255("Thing", kCsetNative), kFmtObject, thing), 0);
    EXPECT_EQ(dir.insert(str255("A", kCsetNative), kFmtObject, a), 0);
    EXPECT_EQ(dir.insert(str255("B", kCsetNative), kFmtWindow, b), 0);
    lib->close();
    fldval see;
    see.setlong(1);
    host->setmisc(44, see, 1);
    run("make r refer to $root.$libs.$add(" + quoted(path("cells.lbs")) + ",0,'','',code)");
    cells = app->findapp(str255("cells", kCsetNative));
    ASSERT_NE(cells, nullptr);
  }
  // Method text that fills lst with a line per class named, its class item
  // in column 11.
  static std::string classlines(const std::vector<std::string>& paths) {
    std::string text = "set n to lst.$cols.$add('c1',kCharacter,0,10)\n";
    for (int i = 2; i <= 10; ++i) text += "set n to lst.$cols.$add('c" + std::to_string(i) + "',kCharacter,0,10)\n";
    text += "set n to lst.$cols.$add('cls',kItemref,0,0)\n";
    for (const std::string& p : paths) text += "set n to lst.$add('','','','','','','','','',''," + p + ")\n";
    return text;
  }
  fldval cellitem(int32_t cls, fmtty type) {
    fldval v;
    v.setitemref(shellclasses().makeclassitem(loc, fmtref{cells, cls}, type), 1);
    return v;
  }
  bool isprotected(int32_t cls) { return (cells->getflag(cls) & 1) != 0; }
  int32_t win = 0, thing = 0, a = 0, b = 0;
  tqappfile* cells = nullptr;
};

TEST_F(RootIdeCells, AClassOfALibraryIsFoundThroughItsGroups) {
  struct row {
    const char* path;
    const char* want;
  } rows[] = {
      {"$root.$libs.cells.$windowclasses.Win.$name", "Win"},
      {"$root.$libs.cells.$classes.Win.$name", "Win"},
      {"$root.$libs.cells.$windowclasses.$count()", "2"},
      {"$root.$libs.cells.$classes.$count()", "4"},
      // In name order.
      {"$root.$libs.cells.$objectclasses.$first().$name", "A"},
      {"$root.$libs.cells.$objectclasses.$next($root.$libs.cells.$objectclasses.A).$name", "Thing"},
      // An object class is no member of the window classes.
      {"$root.$libs.cells.$windowclasses.$findname('Thing').$name", ""},
      {"$root.$libs.cells.$objectclasses.$next($root.$libs.cells.$objectclasses.Thing).$name", ""},
  };
  for (const row& r : rows) EXPECT_EQ(run(std::string("set s to ") + r.path).s, r.want) << r.path;

  // Added and removed through a group.
  vars v = run("set s to $root.$libs.cells.$objectclasses.$add('Other').$name\n"
               "set msg to $root.$libs.cells.$classes.$add(kWindowClass,'Other2').$name\n"
               "set n to $root.$libs.cells.$objectclasses.$add('Thing').$name");
  EXPECT_EQ(v.s, "Other");
  EXPECT_EQ(v.msg, "Other2");
  v = run("set n to $root.$libs.cells.$classes.$remove($root.$libs.cells.$objectclasses.Other)\n"
          "set s to $root.$libs.cells.$classes.$count()");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "5");

  // Code of a library that may not see other libraries' internal classes
  // sees none of these (none is marked always visible).
  fldval see;
  see.setlong(0);
  host->setmisc(44, see, 1);
  v = run("set s to concat($root.$libs.cells.$classes.$count(),'/',$root.$libs.cells.$windowclasses.Win.$name)");
  EXPECT_EQ(v.s, "0/");
}

TEST_F(RootIdeCells, AClassItemKeptInAListCellStillNamesItsClass) {
  // A live item in the cell, and the same item written out to its stored
  // form and read back, both name the class.
  vars v = run(classlines({"$root.$libs.cells.$windowclasses.Win"}) +
               "set s to $root.$modes.$idecall(kIdeBrowser,56,lst.1.cls)\nset n to lst.$linecount");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1704");
  // The same with the item column first: a new line leaves its cell unset
  // rather than writing through the reference that names nothing yet.
  v = run("set n to lst.$cols.$add('cls',kItemref,0,0)\nset n to lst.$add($root.$libs.cells.$windowclasses.Win)\n"
          "set s to $root.$modes.$idecall(kIdeBrowser,56,lst.1.cls)\nset n to lst.$linecount");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1704");

  fldval item;
  item.setitemref(shellclasses().makeclassitem(loc, fmtref{cells, win}, kFmtWindow), 1);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  item.getbinary(p, n, lock);
  fldval stored;
  stored.setbinary(kItemref, p, n, 0);
  // Read back, its names are looked up again: the class item.
  tqitemref* chain = stored.getitemref(0, 1);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->kind(), tqitemref::kAppfmtItem);
  stored.setbinary(kItemref, p, n, 0);
  EXPECT_EQ(opnum(56, {stored}), 1704);

  // Once the library has closed, neither the stored form nor a live item
  // kept from before names a class: nothing is renamed.
  fldval live;
  live.setitemref(shellclasses().makeclassitem(loc, fmtref{cells, win}, kFmtWindow), 1);
  run("set n to $root.$libs.$remove($root.$libs.cells)");
  ASSERT_EQ(app->findapp(str255("cells", kCsetNative)), nullptr);
  stored.setbinary(kItemref, p, n, 0);
  EXPECT_EQ(opnum(19, {stored, text("New"), num(1)}), 0);
  EXPECT_EQ(opnum(19, {live, text("New"), num(1)}), 0);

  // Read back while the library is closed, the names wait to be looked up;
  // they name the class again once the library is open again.
  stored.setbinary(kItemref, p, n, 0);
  chain = stored.getitemref(0, 1);
  ASSERT_NE(chain, nullptr);
  EXPECT_FALSE(chain->isresolved(0));
  run("make r refer to $root.$libs.$add(" + quoted(path("cells.lbs")) + ",0,'','',code)");
  ASSERT_NE(app->findapp(str255("cells", kCsetNative)), nullptr);
  EXPECT_EQ(opnum(56, {stored}), 1704);
}

// Class lines as the class browser hands them over (the class item in
// column 11), some lines selected.
fldval classlinelist(const std::vector<std::pair<fldval, bool>>& lines) {
  fldval holder = classlist();
  lsttype* list = holder.getlist(0, 1, 0);
  for (const auto& [item, selected] : lines) {
    int32_t line = 0;
    list->insline(line);
    fldval v = item;
    list->putcval(line, 11, v);
    list->selline(line, selected ? 1 : 0, 0);
  }
  return holder;
}

TEST_F(RootIdeCells, ProtectingAsksOnceAndSkipsWhatIsProtected) {
  const int32_t c = thing;
  fldval listv = classlinelist({{cellitem(a, kFmtObject), true}, {cellitem(b, kFmtWindow), false},
                        {cellitem(c, kFmtObject), true}, {num(0), true}});
  // Declined: false, nothing protected.
  EXPECT_EQ(opnum(8, {listv}), 0);
  EXPECT_EQ(asked, std::vector<int32_t>{15327});
  EXPECT_FALSE(isprotected(a));
  // Accepted: the selected classes are protected, the unselected line and
  // the line without a class are passed over.
  asked.clear();
  sayyes = true;
  EXPECT_EQ(opnum(8, {listv}), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{15327});
  EXPECT_TRUE(isprotected(a));
  EXPECT_FALSE(isprotected(b));
  EXPECT_TRUE(isprotected(c));
  // Again: the protected classes are skipped without a question.
  asked.clear();
  EXPECT_EQ(opnum(8, {listv}), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{15327});
  // No list: false, nothing asked.
  asked.clear();
  EXPECT_EQ(opnum(8, {num(0)}), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(RootIdeCells, TheLibrarysOwnClassIsNeverProtected) {
  // The library's own class reads as internal, so it is passed over like a
  // protected class; the classes after it are still protected.
  const int32_t before = cells->getflag(256);
  fldval listv = classlinelist({{cellitem(256, kFmtLibraryHeader), true}, {cellitem(b, kFmtWindow), true}});
  sayyes = true;
  EXPECT_EQ(opnum(8, {listv}), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{15327});
  EXPECT_TRUE(isprotected(b));
  EXPECT_EQ(cells->getflag(256), before);
}

// Operation 7 prints the selected printable classes into one text file
// job, passing over the unselected and unprintable lines.
TEST_F(RootIdeCells, PrintingTheSelectedClassesSharesOneJob) {
  const std::string file = path("classes.txt");
  PRIopen();
  const PRIdestParmStruct saved = gPriCurDest();
  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevTextFile;
  d.mTextFile.set(file.c_str(), kCsetNative);
  // Paged, so that every class's title heads its first page.
  d.mCharsPerLine = 80;
  d.mLinesPerPage = 60;
  d.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;
  const auto slurp = [](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const auto titled = [&](const std::string& text, int32_t cls) {
    str255 name;
    fmtref{cells, cls}.getfullname(name);
    return text.find(std::string(name.view())) != std::string::npos;
  };
  // The unselected and the unprintable lines are passed over.
  fldval listv = classlinelist({{cellitem(thing, kFmtObject), true}, {cellitem(a, kFmtObject), false},
                                {num(0), true}, {cellitem(win, kFmtWindow), true}});
  EXPECT_EQ(opnum(7, {listv}), 1);
  std::string text = slurp(file);
  EXPECT_TRUE(titled(text, thing)) << text;
  EXPECT_FALSE(titled(text, a)) << text;
  EXPECT_TRUE(titled(text, win)) << text;
  EXPECT_LT(text.find("object class"), text.find("window class"));

  // Not paged, only the first page has a header: the later class still
  // starts under its own title.
  const std::string unpaged = path("unpaged.txt");
  d.mTextFile.set(unpaged.c_str(), kCsetNative);
  d.mFlags = PRIdestParmStruct::kLimitLine;
  EXPECT_EQ(opnum(7, {listv}), 1);
  text = slurp(unpaged);
  EXPECT_TRUE(titled(text, thing)) << text;
  EXPECT_TRUE(titled(text, win)) << text;
  EXPECT_LT(text.find("object class"), text.find("window class"));
  std::remove(unpaged.c_str());
  d.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;

  // A query class prints in its place in the job, between the others.
  // The list value is given a new list (it takes over the one the call
  // returns).
  int32_t query = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(cells)).insert(str255("Finder", kCsetNative), kFmtQuery, query), 0);
  listv = classlinelist({{cellitem(thing, kFmtObject), true}, {cellitem(query, kFmtQuery), true},
                         {cellitem(win, kFmtWindow), true}});
  const std::string second = path("withquery.txt");
  d.mTextFile.set(second.c_str(), kCsetNative);
  EXPECT_EQ(opnum(7, {listv}), 1);
  text = slurp(second);
  EXPECT_TRUE(titled(text, thing)) << text;
  EXPECT_TRUE(titled(text, query)) << text;
  EXPECT_TRUE(titled(text, win)) << text;
  EXPECT_LT(text.find("query class"), text.find("window class"));
  std::remove(second.c_str());
  // No job is left open behind the operation.
  tqprint* client = nullptr;
  EXPECT_FALSE(tqprint::next(client));
  gPriCurDest() = saved;
  if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
  std::remove(file.c_str());
  PRIclose();
}

TEST_F(RootIdeCells, CheckedOutMarksAreTurnedOverOnTheSelectedLines) {
  const auto marked = [&](int32_t cls) { return (cells->getflag(cls) & 0x20) != 0; };
  const fldval listv = classlinelist({{cellitem(a, kFmtObject), true}, {cellitem(b, kFmtWindow), false},
                                      {num(0), true}, {cellitem(thing, kFmtObject), true}});
  // A library without check-out records: changed at once, twice over.
  for (bool want : {true, false}) {
    EXPECT_EQ(opnum(142, {listv}), 1);
    EXPECT_EQ(marked(a), want);
    EXPECT_FALSE(marked(b));
    EXPECT_EQ(marked(thing), want);
  }
  EXPECT_TRUE(asked.empty());
  // Nothing selected that names a class: nothing changed.
  EXPECT_EQ(opnum(142, {classlinelist({{cellitem(a, kFmtObject), false}, {num(0), true}})}), 0);
  EXPECT_EQ(opnum(142, {num(0)}), 0);

  // A library that keeps check-out records asks first; no changes nothing.
  fldval record;
  record.setchar(str255("record", kCsetNative), 0);
  cells->setmisc(40, record, 1);
  struct row {
    bool yes;
    int32_t dontask;
    int32_t want;
    std::vector<int32_t> questions;
  } rows[] = {{false, 0, 0, {24964}}, {true, 0, 1, {24964}}, {false, 1, 1, {}}};
  for (const row& r : rows) {
    asked.clear();
    sayyes = r.yes;
    CFGsetConfigLong(cfgCheckOutOptions, 1000, r.dontask);
    const bool before = marked(a);
    EXPECT_EQ(opnum(142, {listv}), r.want) << r.yes << r.dontask;
    EXPECT_EQ(asked, r.questions) << r.yes << r.dontask;
    EXPECT_EQ(marked(a), r.want ? !before : before) << r.yes << r.dontask;
  }
  CFGsetConfigLong(cfgCheckOutOptions, 1000, 0);
}

}  // namespace

#include "data/client.h"
#include "data/dbase.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"

namespace {

// Operations 30 and 32 on a data file named by its internal name: the quick
// check of its damage marks, and the free block check in single-user mode
// with its outcome shown or traced.
TEST_F(RootIdeClasses, DataFilesAreCheckedByTheirInternalNames) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("checked.df"), "CHECKED", 1, 0, chan), 0);
  struct shown : appservice {
    void oktext(int32_t message, const strxxx& text) override {
      texts.push_back(std::to_string(message) + " " + std::string(text.view()));
    }
    std::vector<std::string> texts;
  } svc;
  appservice* before = setappservice(&svc);
  traceClear();
  const char* const quick =
      "set n to $root.$modes.$idecall(kIdeBrowser,30,'CHECKED')*10+$root.$modes.$idecall(kIdeBrowser,30,'NONE')";
  EXPECT_EQ(run(quick).n, 10);
  // The count of free blocks is the file's as each check leaves it, shown
  // once and traced once; a missing file is shown nothing. (Each check
  // rebuilds the directories' indexes and stamps their records with the
  // time: a check in a later second than the last may move a directory
  // record's continuation to a block of its own, so a count taken by a
  // check of its own here could differ by that block.)
  const auto counted = [&] {
    str255 said;
    rstr(14675, said);
    said.insertstr(str255(std::to_string(chan->dbase()->freecount()).c_str(), kCsetNative));
    return std::string(said.view());
  };
  const auto check = [&](const char* args) {
    return run("set code to $root.$modes.$idecall(kIdeBrowser,32," + std::string(args) + ")").code;
  };
  EXPECT_EQ(check("'CHECKED'"), 1);
  EXPECT_EQ(svc.texts, std::vector<std::string>{"14675 " + counted()});
  EXPECT_EQ(check("'NONE'"), 0);
  EXPECT_EQ(check("'CHECKED',1"), 1);
  EXPECT_EQ(svc.texts.size(), 1u) << "traced, not shown";
  str255 head;
  rstr(14681, head);
  // (The method runs trace lines of their own before.)
  const std::vector<std::string> traced = traceLines();
  ASSERT_GE(traced.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(traced.end() - 2, traced.end()),
            (std::vector<std::string>{std::string(head.view()) + " CHECKED", counted()}));
  // Single-user mode ended with the check.
  EXPECT_EQ(chan->client()->setoneuser(chan), 0);
  chan->client()->clearoneuser(chan, 0);
  // A mark of damage makes the quick check false.
  chan->dbase()->setfcdam(nullptr, 1);
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,30,'CHECKED')").n, 0);
  setappservice(before);
  traceClear();
  dfClose(chan);
}

}  // namespace

namespace {

// Operation 32 refused for a read-only data file: the message says why,
// the result stays false and nothing is checked.
TEST_F(RootIdeClasses, TheFreeBlockCheckIsRefusedForAReadOnlyFile) {
  const std::string file = path("refused.df");
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(file, "REFUSED", 1, 0, chan), 0);
  dfClose(chan);
  const std::vector<char> before = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }();
  ASSERT_EQ(dfOpen(file, "REFUSED", 0, 0, chan, 1), 0);
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { texts.push_back(message); }
    std::vector<int32_t> texts;
  } svc;
  appservice* saved = setappservice(&svc);
  fldval name;
  name.setchar(str255("REFUSED", kCsetNative), 0);
  EXPECT_EQ(opnum(32, {name}), 0);
  EXPECT_EQ(svc.texts, std::vector<int32_t>{1593});
  dfClose(chan);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), before);
  ASSERT_EQ(dfOpen(file, "REFUSED", 0, 0, chan), 0);
  EXPECT_EQ(opnum(32, {name}), 1);
  EXPECT_EQ(svc.texts, (std::vector<int32_t>{1593, 14675}));
  setappservice(saved);
  dfClose(chan);
}

}  // namespace

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "data/dmclient.h"
#include "data/repairlog.h"
#include "data/tqslot.h"
#include "ide/repairlog.h"

namespace {

// A slot list of the IDE library's form (15 columns: the name in 2, the
// slot number in 15), one line per slot given, selected as asked.
struct ideline {
  std::string name;
  int32_t slot;
  bool selected;
};
fldval idelist(const std::vector<ideline>& lines) {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  for (short c = 1; c <= 15; ++c) {
    finfotype t;
    t.type = c <= 10 ? kCharacter : kInteger;
    t.length = c <= 10 ? 255 : 0;
    EXPECT_EQ(list->addcol(0, t, nullptr), c);
  }
  for (const ideline& l : lines) {
    int32_t line = 0;
    EXPECT_EQ(list->insline(line), 0);
    fldval name;
    name.setchar(str255(l.name.c_str(), kCsetNative), 0);
    list->putcval(line, 2, name);
    fldval slot;
    slot.setlong(l.slot);
    list->putcval(line, 15, slot);
    if (l.selected) list->selline(line, 1, 0);
  }
  fldval v;
  v.setlist(list, 1, 0);
  return v;
}

}  // namespace

namespace {

// A new slot of the data file named name, whose records hold one character
// field a; its number, 0 when it could not be made.
int32_t newtextslot(tqdbase* db, const char* name) { return roottest::newslot(db, name, "a", kCharacter, 20); }

// Operation 33: the data file browser's check (1171) and repair (1172) of
// the slots of the selected lines of the IDE library's slot list, asked
// first; the reorganisations are not built and say so.
TEST_F(RootIdeClasses, TheBrowsersCheckCommandsRunOnTheSelectedSlots) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("browsed.df"), "BROWSED", 1, 0, chan), 0);
  tqfRepairlog::clearlog();
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { texts.push_back(message); }
    bool noyestext(int32_t message, const strxxx&, uchar) override {
      asked.push_back(message);
      return sayyes;
    }
    std::vector<int32_t> texts;
  } svc;
  appservice* before = setappservice(&svc);
  auto logged = [&] {
    std::vector<int32_t> kinds;
    addlogtype e(chan->dbase(), kLogEnd);
    int32_t position = 0;
    while (addlogtype::next(position, e)) kinds.push_back(e.type);
    return kinds;
  };
  // Answered no: nothing is checked.
  sayyes = false;
  EXPECT_EQ(opnum(33, {text("BROWSED"), num(1171), num(0), idelist({{"", 257, true}})}), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{12533});
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(tqfRepairlog::find(), nullptr);
  // Answered yes: the check runs and logs, and the log's window opens.
  sayyes = true;
  EXPECT_EQ(opnum(33, {text("BROWSED"), num(1171), num(0), idelist({{"", 257, true}})}), 1);
  EXPECT_EQ(logged(), (std::vector<int32_t>{kLogHeading, kLogEnd}));
  EXPECT_NE(tqfRepairlog::find(), nullptr);
  EXPECT_EQ(opnum(33, {text("BROWSED"), num(1172), num(0), idelist({{"", 257, true}})}), 1);
  EXPECT_EQ(asked, (std::vector<int32_t>{12533, 12533, 12520}));
  EXPECT_EQ(logged().size(), 4u);
  // A repair with no slot chosen asks nothing; a check checks the file.
  EXPECT_EQ(opnum(33, {text("BROWSED"), num(1172), num(0), idelist({{"", 257, false}})}), 1);
  EXPECT_EQ(svc.texts, std::vector<int32_t>{12502});
  EXPECT_EQ(opnum(33, {text("BROWSED"), num(1171), num(0), idelist({{"", 257, false}})}), 1);
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(logged().size(), 6u);
  // A reorganisation of a line without a file class library is refused
  // with 14677 and changes nothing; no such file.
  EXPECT_EQ(opnum(33, {text("BROWSED"), num(1130), num(0), idelist({{"", 257, true}})}), 1);
  EXPECT_EQ(svc.texts, (std::vector<int32_t>{12502, 14677}));
  EXPECT_EQ(opnum(33, {text("NONE"), num(1171), num(0), idelist({{"", 257, true}})}), 0);
  setappservice(before);
  delete tqfRepairlog::find();
  tqfRepairlog::clearlog();
  dfClose(chan);
}

}  // namespace

namespace {

// Operation 37: a slot of the IDE library's slot list renamed, refused for
// an empty name and one another slot has.
TEST_F(RootIdeClasses, ASlotIsRenamedFromTheSlotList) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("named.df"), "NAMED", 1, 0, chan), 0);
  tqdbase* db = chan->dbase();
  const int32_t slots[2] = {newtextslot(db, "first"), newtextslot(db, "second")};
  ASSERT_NE(slots[0], 0);
  ASSERT_NE(slots[1], 0);
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { texts.push_back(message); }
    std::vector<int32_t> texts;
  } svc;
  appservice* before = setappservice(&svc);
  auto rename = [&](const char* to) {
    return opnum(37, {text("NAMED"), idelist({{"first", slots[0], false}}), text(to), num(1)});
  };
  EXPECT_EQ(rename("first"), 1);
  EXPECT_TRUE(svc.texts.empty());
  EXPECT_EQ(rename(""), 0);
  EXPECT_EQ(rename("second"), 0);
  EXPECT_EQ(svc.texts, (std::vector<int32_t>{14661, 14662}));
  EXPECT_EQ(rename("renamed"), 1);
  ttrans own;
  int32_t found = 0;
  EXPECT_TRUE(db->findslot(own.trans(), str255("renamed", kCsetNative), found));
  EXPECT_EQ(found, slots[0]);
  EXPECT_FALSE(db->findslot(own.trans(), str255("first", kCsetNative), found));
  EXPECT_EQ(opnum(37, {text("NONE"), idelist({{"renamed", slots[0], false}}), text("x"), num(1)}), 0);
  setappservice(before);
  dfClose(chan);
}

}  // namespace

#include "ide/dfbslots.h"

namespace {

// Operation 35: the unique lock of the selected slots turned over; the IDE
// library's list shows the new setting by the name of its constant.
TEST_F(RootIdeClasses, TheUniqueLockOfTheSelectedSlotsIsTurnedOver) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("locks.df"), "LOCKS", 1, 0, chan), 0);
  tqdbase* db = chan->dbase();
  const int32_t slot = newtextslot(db, "locked");
  ASSERT_NE(slot, 0);
  auto unique = [&] {
    ttrans own;
    str255 name;
    int32_t fields = 0, records = 0, average = 0, longest = 0, blocks = 0;
    uchar system = 0, on = 0;
    db->getslotinfo(own.trans(), slot, name, fields, records, average, longest, blocks, system, on);
    return on;
  };
  ASSERT_EQ(unique(), 0);
  EXPECT_EQ(opnum(35, {text("LOCKS"), idelist({{"locked", slot, true}})}), 1);
  EXPECT_EQ(unique(), 1);
  // Nothing selected: nothing changes.
  EXPECT_EQ(opnum(35, {text("LOCKS"), idelist({{"locked", slot, false}})}), 0);
  EXPECT_EQ(unique(), 1);
  EXPECT_EQ(opnum(35, {text("NONE"), idelist({{"locked", slot, true}})}), 0);
  fldval listv = idelist({{"locked", slot, true}});
  lsttype* list = listv.getlist(0, 1, 0);
  EXPECT_TRUE(sDFB_toggleUniqueBlocks(nullptr, chan, list));
  EXPECT_EQ(unique(), 0);
  fldval shown;
  list->getcval(1, 9, kCharacter, 0, shown);
  str255 got, off;
  shown.getchar(got, 0);
  fldval::getpreconst(1, off);
  EXPECT_EQ(std::string(got.view()), std::string(off.view()));
  EXPECT_TRUE(sDFB_toggleUniqueBlocks(nullptr, chan, list));
  list->getcval(1, 9, kCharacter, 0, shown);
  shown.getchar(got, 0);
  str255 on;
  fldval::getpreconst(2, on);
  EXPECT_EQ(std::string(got.view()), std::string(on.view()));
  EXPECT_NE(std::string(on.view()), std::string(off.view()));
  dfClose(chan);
}

}  // namespace

namespace {

// Operation 36: the selected slots deleted once the user agrees.
TEST_F(RootIdeClasses, TheSelectedSlotsAreDeletedWhenTheUserAgrees) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("gone.df"), "GONE", 1, 0, chan), 0);
  tqdbase* db = chan->dbase();
  const int32_t slots[2] = {newtextslot(db, "gone"), newtextslot(db, "kept")};
  ASSERT_NE(slots[0], 0);
  ASSERT_NE(slots[1], 0);
  struct shown : appservice {
    bool noyestext(int32_t message, const strxxx&, uchar) override {
      asked.push_back(message);
      return sayyes;
    }
  } svc;
  appservice* before = setappservice(&svc);
  auto exists = [&](const char* name) {
    ttrans own;
    int32_t n = 0;
    return db->findslot(own.trans(), str255(name, kCsetNative), n);
  };
  const std::vector<ideline> lines{{"gone", slots[0], true}, {"kept", slots[1], false}};
  sayyes = false;
  EXPECT_EQ(opnum(36, {text("GONE"), idelist(lines)}), 0);
  EXPECT_TRUE(exists("gone"));
  EXPECT_EQ(asked, std::vector<int32_t>{14001});
  sayyes = true;
  EXPECT_EQ(opnum(36, {text("GONE"), idelist({{"kept", slots[1], false}})}), 0);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(opnum(36, {text("GONE"), idelist(lines)}), 1);
  EXPECT_FALSE(exists("gone"));
  EXPECT_TRUE(exists("kept"));
  setappservice(before);
  dfClose(chan);
}

}  // namespace

namespace {

// The standard menus brought up to date through the IDE operations: 59
// gives the Edit menu the state no field allows (every Edit line and paste
// from file off, their texts kept, Find on, Find Again only while a search
// can be repeated, and none has run); 65 names the current
// report device in the installed File menu's destination line. Both leave
// the result as it was.
TEST_F(RootIde, TheEditAndFileMenusAreBroughtUpToDate) {
  mhanreset();
  qmenu edit, find, file;
  ASSERT_TRUE(edit.open(kMenuEdit, static_cast<int32_t>(0)));
  ASSERT_TRUE(find.open(104, static_cast<int32_t>(0)));
  ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
  file.install(kMenuFile);
  const std::vector<int32_t> lines{1, 2, 3, 4, 5, 6, 65};
  std::vector<std::string> texts;
  for (int32_t id : lines) {
    edit.enable(id, 1);
    str255 t;
    edit.gettext(id, t);
    texts.emplace_back(t.view());
  }
  find.enable(3000, 0);
  find.enable(3004, 0);
  fldval answer;
  EXPECT_EQ(opfrom(59, {}, answer, 7).getlong(), 7);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_FALSE(edit.isenabled(lines[i])) << lines[i];
    str255 t;
    edit.gettext(lines[i], t);
    EXPECT_EQ(t.view(), texts[i]) << lines[i];
  }
  EXPECT_TRUE(find.isenabled(3000));
  EXPECT_FALSE(find.isenabled(3004)) << "no search to repeat";
  // The same through a method's call.
  edit.enable(2, 1);
  run("set n to $root.$modes.$idecall(kIdeBrowser,59)");
  EXPECT_FALSE(edit.isenabled(2));

  file.settext(90, str255("old", kCsetNative));
  EXPECT_EQ(opfrom(65, {}, answer, 7).getlong(), 7);
  str255 destination, device;
  file.gettext(90, destination);
  printdevices().getdevicename(printdevices().currentdevice(), device);
  EXPECT_NE(destination.view(), "old");
  EXPECT_NE(destination.view().find(device.view()), std::string_view::npos);
  mhanreset();
}

}  // namespace

namespace {

// A read-only class of a library under version control (a design run
// only) is marked checked out by operation 51, and the browser tool hears
// of it with the class's item; asking only, or a class checked out
// already, marks nothing and tells no one.
TEST_F(RootIdeClasses, MarkingAReadOnlyClassCheckedOutTellsTheBrowserTool) {
  struct development : appservice {
    bool isdevelopment() override { return true; }
  } design;
  appservice* before = setappservice(&design);
  int32_t tool = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Browser", kCsetNative), kFmtTask, tool), 0);
  addvar(host.get(), tool, 121, "log", kCharacter);
  storetext(host.get(), tool, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeBrowser)");
  storetext(host.get(), tool, 0, 1, "$v4_checkedout", "set log to concat(log,a.$name,';')", {{"a", kItemref}}, 1);
  run("make r refer to $root.$tasks.$add('Browser','b1')");
  ASSERT_NE(qbase::getToolTask(9), nullptr);
  auto log = [&] {
    fldval v = classvalue(tool, 1);
    return libtest::textval(v);
  };
  const int32_t object = newclass("Locked", kFmtObject);
  fldval on;
  on.setchar(str255("server", kCsetNative), 0);
  ASSERT_EQ(host->setmisc(40, on, 1), 0);
  EXPECT_EQ(opnum(51, {classitem(object, kFmtObject), num(1)}), 1);
  EXPECT_EQ(host->getflag(object) & 0x20, 0);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(opnum(51, {classitem(object, kFmtObject)}), 1);
  EXPECT_EQ(host->getflag(object) & 0x20, 0x20);
  EXPECT_EQ(log(), "Locked;");
  EXPECT_EQ(opnum(51, {classitem(object, kFmtObject)}), 0);
  EXPECT_EQ(log(), "Locked;");
  qbase::cleanUpTools();
  setappservice(before);
  app->rtonly = 0;
  setRecmenu(kRecReset, fmtref{});
  app->rtonly = 1;
}

}  // namespace
