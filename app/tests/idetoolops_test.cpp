// The IDE operations on development tools, window instances and class
// editors: the tool of kind 5 asked for and run, the tool command numbers,
// a window class's open window brought to the front, a window instance's
// library and destruct, and the editors of a class whose checked-out mark
// is turned over.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/calcsvc.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/windsvc.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "ide/fmttabdialogs.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"
#include "sql/srchfmt.h"
#include "windows/wndopen.h"

namespace {

class IdeToolOps : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
    loc.setfref(host.get(), 0);
    clearinterrorlog();
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    qbase::cleanUpTools();
    clearinterrorlog();
    rootfx::TearDown();
  }
  // A numbered operation; the result starts as given and is kept until the
  // next call.
  fldval& op(int32_t number, std::vector<fldval> more, int32_t start = -7) {
    return opfrom(number, std::move(more), answer, start);
  }
  // A task class whose construction installs it as development tool kind.
  void tooltask(const char* name, int kind) {
    const int32_t cls = newclass(name, kFmtTask);
    storetext(host.get(), cls, 0, 0, "$construct",
              "Return $root.$modes.$installtool(kIdeTool" + std::to_string(kind) + ")");
    run(std::string("make r refer to $root.$tasks.$add('") + name + "','" + name + "1')");
  }
  // The internal errors reported, as source/number/value.
  static std::vector<std::string> interrors() {
    std::vector<std::string> out;
    for (const interrorreport& r : interrorlog())
      out.push_back(r.source + "/" + std::to_string(r.number) + "/" + std::to_string(r.value));
    return out;
  }
  static int16_t gnum(int32_t number) { return tqcGnum(number).run(); }

  locptype loc;
  fldval answer;
};

// Operation 16 asks whether development tool 5 is there (p3 1) or runs it;
// without the tool it is false and nothing runs.
TEST_F(IdeToolOps, ToolFiveIsAskedForOrRun) {
  EXPECT_EQ(op(16, {num(1)}).getlong(), 0);
  EXPECT_EQ(op(16, {num(0)}).getlong(), 0);
  EXPECT_TRUE(interrors().empty());
  tooltask("Five", 5);
  ASSERT_NE(qbase::getToolTask(5), nullptr);
  EXPECT_EQ(op(16, {num(1)}).getlong(), 1);
  // Run: the result is left as it was, and the tool was found.
  EXPECT_EQ(op(16, {num(0)}, 55).getlong(), 55);
  EXPECT_TRUE(interrors().empty());
}

// The tool command numbers run the installed tool of their kind and the
// add-ins by id; one that is not there is an internal error of "base". The
// tool of kind 4 turns its state over each time it runs.
TEST_F(IdeToolOps, ToolCommandNumbersRunTheirTools) {
  struct row {
    int32_t number;
    std::vector<std::string> errors;
  } rows[] = {{5983, {"base/2/5983"}}, {5984, {"base/2/5984"}}, {24501, {"base/1/24501"}}, {24599, {"base/1/24599"}}};
  for (const row& r : rows) {
    clearinterrorlog();
    EXPECT_EQ(gnum(r.number), 0) << r.number;
    EXPECT_EQ(interrors(), r.errors) << r.number;
  }
  EXPECT_EQ(qbase::execTool(5983, 0), 1);
  clearinterrorlog();
  tooltask("Four", 4);
  EXPECT_EQ(qbase::adhocInstalled(), 0);
  // The Tools menu's line of the tool carries the state as its check mark.
  qmenu tools;
  ASSERT_TRUE(tools.open(kMenuTools) || tools.open(kMenuTools, str255("Tools", kCsetNative)));
  ASSERT_GT(tools.addline(5984, str255("Tool 4", kCsetNative), qkey{}, 1, 0, 0, 0), 0);
  for (uchar want : {1, 0, 1}) {
    EXPECT_EQ(gnum(5984), 0);
    EXPECT_EQ(qbase::adhocInstalled(), want);
    EXPECT_EQ(tools.ischecked(5984), want != 0);
  }
  EXPECT_EQ(qbase::execTool(5984, 0), 0);
  EXPECT_EQ(qbase::adhocInstalled(), 0);
  EXPECT_FALSE(tools.ischecked(5984));
  tools.delline(5984);
  EXPECT_TRUE(interrors().empty());
  // Another kind's number is still no tool.
  EXPECT_EQ(qbase::execTool(5985, 978), 1);
  EXPECT_EQ(interrors(), std::vector<std::string>{"base/2/5985"});
}

// Operation 108 gives the property list of an external component object:
// its three columns (name, value, can assign), and no lines for a value
// that is bound to no component object, in place of what the result held.
// The Tools menu starts with a line for each tool not hidden, in the
// order of the kinds' order numbers, from its kind's text (a kind without
// one has none), then the add-ins line over their submenu (disabled while
// there are none) and a separator, then the menu's own lines.
TEST_F(IdeToolOps, TheToolsMenuHasALineForEachToolAndTheAddIns) {
  // Hidden, kind 2 has no line whatever its text.
  const int32_t hidden = newclass("Two", kFmtTask);
  storetext(host.get(), hidden, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeTool2,1)");
  run("make r refer to $root.$tasks.$add('Two','Two1')");
  tooltask("Four", 4);
  tooltask("Zero", 0);
  tooltask("One", 1);
  qmenu tools;
  ASSERT_TRUE(tools.open(kMenuTools, int32_t{21120}));
  tools.rebuild();
  std::vector<int32_t> ids;
  for (int16_t line = 1; line <= tools.countlines(0); ++line) ids.push_back(tools.getid(line));
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ(ids[0], 5980) << "kind 0 (order 2) before kind 4 (order 6)";
  EXPECT_EQ(ids[1], 5984);
  EXPECT_EQ(ids[2], 24500) << "the add-ins line";
  EXPECT_EQ(ids[3], 0) << "a separator";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 5981), 0) << "kind 1 has no text";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 5982), 0) << "kind 2 is hidden";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1400), 1) << "the menu's own lines follow";
  str255 text;
  tools.gettext(5980, text);
  EXPECT_EQ(text.view(), "Version control");
  EXPECT_EQ(tools.gethelpresource(5984), 21254);
  EXPECT_FALSE(tools.isenabled(24500)) << "no add-ins";
  // An add-in: the line is enabled and its submenu lists it.
  const int32_t addin = newclass("Adder", kFmtTask);
  storetext(host.get(), addin, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeTool7,'Counter',0,'')");
  run("make r refer to $root.$tasks.$add('Adder','Adder1')");
  tools.rebuild();
  EXPECT_TRUE(tools.isenabled(24500));
  qmenu addins;
  ASSERT_TRUE(tools.gethier(24500, addins));
  ASSERT_EQ(addins.countlines(0), 1);
  const int32_t first = addins.getid(1);
  addins.gettext(first, text);
  EXPECT_EQ(text.view(), "Counter");
  EXPECT_GE(first, 24501);
}

TEST_F(IdeToolOps, ThePropertyListHasItsColumns) {
  for (int32_t given : {0, 12}) {
    fldval& result = op(108, {num(given)});
    ASSERT_EQ(result.gettype(), kList);
    lsttype* list = result.getlist(0, 1, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->colcnt(), 3);
    EXPECT_EQ(list->linecnt(), 0);
    const struct {
      ffttype type;
      int32_t length;
    } want[] = {{kCharacter, 255}, {kCharacter, 100000000}, {kBoolean, 0}};
    for (short c = 1; c <= 3; ++c) {
      finfotype t;
      list->getctyp(c, t);
      EXPECT_EQ(t.type, want[c - 1].type) << c;
      if (want[c - 1].length != 0) {
        EXPECT_EQ(t.length, want[c - 1].length) << c;
      }
    }
  }
}

// Operation 13 converts a search class through its class object: its lines
// are read again and the class saved, each line still naming what it named.
TEST_F(IdeToolOps, ConvertingALibraryKeepsItsSearchLines) {
  const int32_t finder = newclass("Finder", kFmtSearch);
  addvar(host.get(), finder, 121, "price", kNumber);
  run("set n to $clib.$classes.Finder.$objs.$add(kSearchEqual,'price','price+3').$ident\n"
      "set n to $clib.$classes.Finder.$objs.$add(kSearchCalculation,'','price>2').$ident");
  const fmtref ref{host.get(), finder};
  const locptype at = classloc(host.get(), finder);
  const auto lines = [&] {
    std::vector<std::string> out;
    short err = 0;
    srchfmt fmt(ref, &err);
    EXPECT_EQ(err, 0);
    for (short n = 1; n <= fmt.getfcnt(0); ++n) {
      fmt.setnum(n);
      qinfotype q;
      fmt.getqinfo(q);
      fldval calc;
      EXPECT_EQ(calcsvc::untokcalc(at, 1, q.value.data(), static_cast<int32_t>(q.value.size()), calc), 0);
      out.push_back(std::to_string(q.type) + "/" + std::to_string(q.field.xn) + "/" + libtest::textval(calc));
    }
    return out;
  };
  const std::vector<std::string> before = lines();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].substr(before[0].rfind('/')), "/price+3");
  EXPECT_EQ(op(13, {}).getlong(), 1);  // no library: operation 14's answer
  fldval lib;
  lib.setitemref(tqiAppfile::make(loc, host.get(), nullptr, 0), 1);
  EXPECT_EQ(op(13, {lib, num(1)}).getlong(), 1);
  EXPECT_EQ(lines(), before);
  EXPECT_FALSE(instfmt(ref).isaltered());
}

class IdeWindowOps : public IdeToolOps {
 protected:
  void SetUp() override {
    IdeToolOps::SetUp();
    win = newclass("Win", kFmtWindow);
    back = newclass("Back", kFmtWindow);
    addvar(host.get(), win, 121, "got", kNumber);
    storetext(host.get(), win, 0, 0, "$destruct", "set got to got+1000");
  }
  void TearDown() override {
    appinst::closeall(host.get(), 1, 0);
    IdeToolOps::TearDown();
  }
  static tqfWndopen* window(const char* name) {
    const locptype none;
    return tqfWndopen::udfind(none, str255(name, kCsetNative), 0);
  }
  static fldval windowitem(const char* name) {
    tqfWndopen* w = window(name);
    fldval v;
    if (w) v.setitemref(windowgroup().makeitem(w->getinst(), nullptr), 1);
    return v;
  }
  int32_t got() { return classvalue(win, 1).getlong(); }
  int32_t win = 0, back = 0;
};

// Operation 71 has the open window of a window class come to the front when
// the stack reaches it; other classes, and a class with no open window,
// give false and push nothing.
TEST_F(IdeWindowOps, AWindowClassesOpenWindowComesToTheFront) {
  const int32_t rep = newclass("Rep", kFmtReport);
  EXPECT_EQ(op(71, {classitem(win, kFmtWindow)}).getlong(), 0);
  run("make r refer to $clib.$classes.Win.$open('w1')\nmake r refer to $clib.$classes.Back.$open('b1')");
  ASSERT_NE(window("w1"), nullptr);
  ASSERT_EQ(tqwnd::topWindow(), window("b1")->getwnd());
  struct row {
    fldval param;
    int32_t want;
  } refused[] = {{classitem(rep, kFmtReport), 0}, {num(0), 0}, {classitem(newclass("Shut", kFmtWindow), kFmtWindow), 0}};
  for (row& r : refused) {
    EXPECT_EQ(op(71, {r.param}).getlong(), r.want);
    EXPECT_TRUE(gstack->empty());
  }
  EXPECT_EQ(op(71, {classitem(win, kFmtWindow)}).getlong(), 1);
  // Pushed, not yet done.
  EXPECT_EQ(tqwnd::topWindow(), window("b1")->getwnd());
  ASSERT_FALSE(gstack->empty());
  gstack->exec();
  EXPECT_EQ(tqwnd::topWindow(), window("w1")->getwnd());
  // A window that closed before the stack reached the event is passed over.
  EXPECT_EQ(op(71, {classitem(back, kFmtWindow)}).getlong(), 1);
  ASSERT_TRUE(windowgroup().closewindow(window("b1")->getinst()));
  gstack->exec();
  EXPECT_EQ(tqwnd::topWindow(), window("w1")->getwnd());
  EXPECT_TRUE(gstack->empty());
}

// Operation 107 keeps the destruct method of a window instance from running;
// a window not marked runs it when it closes.
TEST_F(IdeWindowOps, AMarkedWindowInstanceIsNotDestructed) {
  run("make r refer to $clib.$classes.Win.$open('w1')\nmake r refer to $clib.$classes.Win.$open('w2')");
  ASSERT_NE(window("w1"), nullptr);
  ASSERT_NE(window("w2"), nullptr);
  EXPECT_EQ(op(107, {windowitem("w1")}, 5).getlong(), 5);
  // Not a window item: nothing.
  EXPECT_EQ(op(107, {classitem(win, kFmtWindow)}, 5).getlong(), 5);
  struct row {
    const char* name;
    int32_t want;
  } rows[] = {{"w1", 0}, {"w2", 1000}};
  for (const row& r : rows) {
    ASSERT_TRUE(windowgroup().closewindow(window(r.name)->getinst())) << r.name;
    EXPECT_EQ(window(r.name), nullptr) << r.name;
    EXPECT_EQ(got(), r.want) << r.name;
  }
}

// Operation 72 makes another library the library of a window instance's
// location; its class stays. Without a library item nothing changes, and
// when that library closes the window's location is its class's library
// again.
TEST_F(IdeWindowOps, AWindowInstanceTakesAnotherLibrary) {
  make("other.lbs")->close();
  run("make r refer to $root.$libs.$add(" + quoted(path("other.lbs")) + ",0,'','',code)\n"
      "make r refer to $clib.$classes.Win.$open('w1')");
  tqappfile* other = app->findapp(str255("other", kCsetNative));
  ASSERT_NE(other, nullptr);
  tqfWndopen* w = window("w1");
  ASSERT_NE(w, nullptr);
  appinst* inst = w->getinst();
  ASSERT_EQ(inst->getloc().app, host.get());
  fldval lib;
  lib.setitemref(tqiAppfile::make(loc, other, nullptr, 0), 1);
  EXPECT_EQ(op(72, {windowitem("w1"), num(0)}, 5).getlong(), 5);
  EXPECT_EQ(inst->getloc().app, host.get());
  EXPECT_EQ(op(72, {windowitem("w1"), lib}, 5).getlong(), 5);
  EXPECT_EQ(inst->getloc().app, other);
  EXPECT_EQ(inst->getfref().app, host.get());
  EXPECT_EQ(inst->getfref().cls, win);
  // That library closes: the window keeps its instance and goes back to its
  // class's library.
  run("set n to $root.$libs.$remove($root.$libs.other)");
  ASSERT_EQ(app->findapp(str255("other", kCsetNative)), nullptr);
  ASSERT_EQ(window("w1"), w);
  EXPECT_EQ(inst->getloc().app, host.get());
  ASSERT_TRUE(windowgroup().closewindow(inst));
}

// Design available, so that a class not checked out is read-only under
// version control.
class development : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

fldval classlines(const std::vector<fldval>& items) {
  fldval v;
  lsttype* list = v.getlist(0, 0, 0);
  for (short c = 1; c <= 11; ++c) {
    finfotype t;
    t.type = c == 11 ? kItemref : kCharacter;
    if (t.type == kCharacter) t.length = 255;
    str255 name(("c" + std::to_string(c)).c_str(), kCsetNative);
    fldfnxn none;
    short col = 0;
    list->addcol(col, none, t, nullptr, &name, 0);
  }
  for (const fldval& item : items) {
    int32_t line = 0;
    list->insline(line);
    fldval cell = item;
    list->putcval(line, 11, cell);
    list->selline(line, 1, 0);
  }
  return v;
}

// Operation 142 turns over the checked-out mark of a class: its open editors
// take up the class's read-only state and show it in their titles.
TEST_F(IdeToolOps, TurningTheCheckedOutMarkTellsTheClassesEditors) {
  int32_t cls = 0, other = 0;
  {
    auto made = make("vc.lbs");
    classdir dir(made.get());
    ASSERT_EQ(dir.insert(str255("Orders", kCsetNative), kFmtWindow, cls), 0);
    ASSERT_EQ(dir.insert(str255("Other", kCsetNative), kFmtWindow, other), 0);
    made->close();
  }
  // The host sees the classes of the other libraries.
  fldval see;
  see.setlong(1);
  host->setmisc(44, see, 1);
  run("make r refer to $root.$libs.$add(" + quoted(path("vc.lbs")) + ",0,'','',code)");
  tqappfile* lib = app->findapp(str255("vc", kCsetNative));
  ASSERT_NE(lib, nullptr);
  development design;
  appservice* before = setappservice(&design);
  lib->setcuruser(0);
  fldval vc;
  vc.setchar(str255("vcs", kCsetNative), 0);
  ASSERT_EQ(lib->setmisc(40, vc, 1), 0);
  CFGsetConfigLong(cfgCheckOutOptions, 1000, 1);  // not asked
  ASSERT_EQ((fmtref{lib, cls}).dofcmd(60, nullptr), 0);
  // The window class editors are design windows of their own.
  tqfWndMod* editor = tqfWndMod::ofwindow(tqwnd::topWindow());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ((fmtref{lib, other}).dofcmd(60, nullptr), 0);
  tqfWndMod* untouched = tqfWndMod::ofwindow(tqwnd::topWindow());
  ASSERT_NE(untouched, nullptr);
  ASSERT_NE(untouched, editor);
  str255 mark;
  rstr(kResReadOnlyMark, mark);
  const auto marked = [&](tqfWndMod* e) { return e->getwnd()->gettitle().rfind(std::string(mark.view()), 0) == 0; };
  ASSERT_TRUE(editor->isreadonly());
  ASSERT_TRUE(marked(editor));
  fldval item;
  item.setitemref(shellclasses().makeclassitem(loc, fmtref{lib, cls}, kFmtWindow), 1);
  const fldval list = classlines({item});
  for (bool readonly : {false, true}) {
    EXPECT_EQ(op(142, {list}).getlong(), 1);
    EXPECT_EQ(editor->isreadonly(), readonly);
    EXPECT_EQ(marked(editor), readonly);
    EXPECT_NE(editor->getwnd()->gettitle().find("Orders"), std::string::npos);
    EXPECT_TRUE(untouched->isreadonly());
    EXPECT_TRUE(marked(untouched));
  }
  closeLibraryEditors(nullptr);
  CFGsetConfigLong(cfgCheckOutOptions, 1000, 0);
  setappservice(before);
}

// Designing a format table class opens the window that edits the table.
TEST_F(IdeToolOps, DesigningAFormatTableOpensItsWindow) {
  development design;
  appservice* before = setappservice(&design);
  host->setcuruser(0);
  const struct {
    const char* name;
    int32_t window;
  } tables[] = {{"#NFORMS", 661}, {"#BFORMS", 662}, {"#TFORMS", 663}, {"#MASKS", 664}, {"#DFORMS", 660}};
  for (const auto& t : tables) {
    int32_t cls = 0;
    ASSERT_EQ(classdir(host.get()).insert(str255(t.name, kCsetNative), kFmtSystemTable, cls), 0) << t.name;
    EXPECT_EQ((fmtref{host.get(), cls}).dofcmd(60, nullptr), 0) << t.name;
    tqfChangetables* w = findChangetables(t.window, host.get());
    ASSERT_NE(w, nullptr) << t.name;
    EXPECT_EQ(tqwnd::topWindow(), w->getwnd()) << t.name;
    w->cancel();
  }
  setappservice(before);
}

}  // namespace
