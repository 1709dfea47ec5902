// The tools of open toolbar instances as methods reach them: found,
// walked, read and changed through the instance's group of tools, which
// works on the instance's own copy of its class (the library's class
// stays as it was), and followed by the tool buttons a window's toolbar
// shows; added, copied and removed; and the instance's dock constant and
// hiding while its task is not active.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/method/instfmt.h"
#include "fields/tqftoolgroup.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "menus/calctext.h"
#include "menus/dockwindow.h"
#include "menus/tests/sdlevents.h"
#include "platform/gdidrag.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "menus/toolobjres.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "core/util/config.h"
#include "engine/edmode.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "fields/fldhelps.h"
#include "menus/tqitoolgroupinst.h"
#include "menus/wndbars.h"
#include "platform/tests/wndfx.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"

namespace {

using windowstest::fieldsfx;

class ToolObjs : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    mine = gTLBmanager == nullptr;
    if (mine) gTLBmanager = new toolbarManager;
    ASSERT_EQ(classdir(host.get()).insert(str255("Tools", kCsetNative), kFmtToolbar, tools), 0);
    // Two buttons (type constant 2) and a toggle (3), made as the class's
    // own objects group makes them.
    run("do $clib.$classes.Tools.$objs.$add(2,'Go',0,1)\ndo $clib.$classes.Tools.$objs.$add(2,'Stop',0,1)\n"
        "do $clib.$classes.Tools.$objs.$add(3,'Bold',0,1,1)");
  }
  void TearDown() override {
    run("do $root.$toolbars.$remove($root.$toolbars.$findname('t1'))");
    if (mine) {
      delete gTLBmanager;
      gTLBmanager = nullptr;
    }
    fieldsfx::TearDown();
  }
  // The text of the class's own tool n, as the library keeps it.
  std::string classtext(short n) {
    classholder c(fmtref{host.get(), tools});
    crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::tooldef(), convrec::kToolColumns);
    fldval text;
    if (rec != nullptr) getcalctext(rec, convrec::kToolText, fmtref{host.get(), tools}, text);
    str255 t;
    text.getchar(t, 0);
    return std::string(t.view());
  }

  // Opens window w1 of the window class, which shows the toolbar class in
  // its toolbar; its toolbar field, null when it has none.
  tqfWndToolbar* windowwithtools() {
    {
      classholder cls(fmtref{host.get(), win});
      wrprops::settoolbar(*cls.get(), 1);
      wrprops::settoolbarName(*cls.get(), str255("Tools", kCsetNative));
      EXPECT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    return w != nullptr ? dynamic_cast<tqfWndToolbar*>(w->gettoolbarfield()) : nullptr;
  }

  // The answer ask gives (it must answer) to a call on item with value as
  // its one parameter.
  template <class Ask>
  static int32_t callwith(tqitemref& item, fldval value, Ask ask) {
    std::vector<fldval*> parms{&value};
    const locptype loc;
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms.data()), -1);
    fldval result;
    EXPECT_TRUE(ask(vp, result));
    return static_cast<int32_t>(result.getlong());
  }

  static constexpr short kInfoSuperclass = 9;
  static constexpr const char* kObjs = "$root.$toolbars.$findname('t1').$objs";
  int32_t tools = 0;
  bool mine = false;
};

TEST_F(ToolObjs, AToolIsFoundWalkedReadAndChangedInTheInstanceOnly) {
  const std::string o = kObjs;
  method(tools, 1, "$mine", "Return concat($cinst.$name,'/',$cinst.$objs.1.$text)");
  run("do $root.$toolbars.$add('Tools','t1')");
  const struct {
    std::string calc;
    std::string want;
  } table[] = {
      {o + ".$first().$name", "Go"},
      {o + ".$next(" + o + ".$first()).$text", "Stop"},
      {o + ".$findident(1003).$name", "Bold"},
      {o + ".3.$checked", "1"},
      {o + ".Stop.$ident", "1002"},
      {o + ".Stop.$enabled", "1"},
      {"isnull(" + o + ".$next(" + o + ".Bold))", "1"},
      {"isnull(" + o + ".$findident(9))", "1"},
      {o + ".Bold.$cclass.$name", "Tools"},
      {o + ".Go.$mine()", "t1/Go"},
      {o + ".Go.$group.$first().$name", "Go"},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.calc);
    EXPECT_EQ(run("set s to " + t.calc).s, t.want);
  }
  // Changes are the instance's: the class keeps its tool as it was.
  const roottest::vars v = run("set n to " + o + ".Go.$text.$assign('Run')\nset s to " + o + ".1.$text\n"
                               "do " + o + ".Stop.$enabled.$assign(0)\nset msg to " + o + ".Stop.$enabled");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "Run");
  EXPECT_EQ(v.msg, "0");
  EXPECT_EQ(classtext(1), "Go");
}

// A tool's method, called by name, runs as the method of its tool: the
// method's object is the tool's item.
TEST_F(ToolObjs, AToolsMethodNamesItsTool) {
  method(tools, 2, "$who", "Return concat($methodfield.$name,'/',$methodfield.$ident)");
  run("do $root.$toolbars.$add('Tools','t1')");
  EXPECT_EQ(run(std::string("set s to ") + kObjs + ".Stop.$who()").s, "Stop/1002");
}

// A reference kept in its stored form names the tool by its ident: it
// still names that tool once another is added before it.
TEST_F(ToolObjs, AKeptReferenceToAToolFoundByIdentStillNamesIt) {
  const std::string o = kObjs;
  run("do $root.$toolbars.$add('Tools','t1')");
  const int32_t cls = runner();
  runin(cls, "make r refer to " + o + ".$findident(1003)");
  fldval kept;
  crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
  ASSERT_NE(row, nullptr);
  row->getfval(1, 127, 255, kept);
  tqitemref* tool = kept.getliveitem();
  ASSERT_NE(tool, nullptr);
  const locptype loc;
  int32_t need = 0;
  ASSERT_TRUE(tool->fulltoken(loc, 30000, nullptr, need, 0));
  std::vector<uchar> stored(static_cast<size_t>(need));
  int32_t len = 0;
  ASSERT_TRUE(tool->fulltoken(loc, need, stored.data(), len, 0));
  EXPECT_EQ(run("set s to " + o + ".$addbefore(" + o + ".Go,2,'Pause').$name").s, "Pause");
  tqitemref* again = nullptr;
  int32_t end = len;
  ASSERT_TRUE(tqitemref::setfromtoken(again, loc, stored.data(), 0, end));
  ASSERT_NE(again, nullptr);
  std::unique_ptr<tqitemref> owned(again);
  valpasstype vp(again, loc, nullptr, valpasstype::kEmptyList);
  fldval name;
  ASSERT_TRUE(again->value(1, 0, 0, vp, name));
  str255 text;
  name.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "Bold");
}

// Adding before, after and at the end; a calculation tool (drop list, type
// constant 7) with no width gets 70; removing takes the tool out and an
// item of no tool removes nothing.
TEST_F(ToolObjs, ToolsAreAddedAndRemovedInTheInstance) {
  const std::string o = kObjs;
  run("do $root.$toolbars.$add('Tools','t1')");
  roottest::vars v = run("set s to " + o + ".$addbefore(" + o + ".Stop,2,'Pause').$name\n" +
                         "set msg to " + o + ".$addafter(" + o + ".Bold,7,'x',0,0).$width\n" +
                         "set n to " + o + ".$add(2,'End').$ident");
  EXPECT_EQ(v.s, "Pause");
  EXPECT_EQ(v.msg, "70");
  EXPECT_EQ(v.n, 1006) << "an ident above every tool's";
  EXPECT_EQ(run("set s to " + o + ".2.$name\nset msg to " + o + ".5.$width").s, "Pause");
  v = run("set n to " + o + ".$remove(" + o + ".Pause)\nset s to " + o + ".2.$name\n" + "set code to " + o +
          ".$remove(" + o + ".$findident(9))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "Stop");
  EXPECT_EQ(v.code, 0);
  classholder c(fmtref{host.get(), tools});
  EXPECT_EQ(c->getfldcnt(0), 3) << "the library's class keeps its three tools";
}

// Copying a tool of the class design or of another instance into one of
// the instance's: its name, type, text and states come along; a value of
// neither copies nothing.
TEST_F(ToolObjs, AToolIsCopiedFromTheClassOrAnotherInstance) {
  const std::string o = kObjs;
  run("do $root.$toolbars.$add('Tools','t1')\ndo $root.$toolbars.$add('Tools','t2')\n"
      "do $root.$toolbars.$findname('t2').$objs.Go.$text.$assign('Far')");
  roottest::vars v = run("do " + o + ".Go.$assign($clib.$classes.Tools.$objs.Bold)\nset s to " + o +
                         ".1.$name\nset n to " + o + ".1.$checked\nset msg to " + o + ".1.$text");
  EXPECT_EQ(v.s, "Bold");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "Bold");
  v = run("do " + o + ".Stop.$assign($root.$toolbars.$findname('t2').$objs.Go)\nset s to " + o +
          ".2.$name\nset msg to " + o + ".2.$text");
  EXPECT_EQ(v.s, "Go");
  EXPECT_EQ(v.msg, "Far");
  // A value that names no tool copies nothing and answers 0.
  v = run("set n to " + o + ".Bold.$assign(5)\nset s to " + o + ".3.$name");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "Bold");
  run("do $root.$toolbars.$remove($root.$toolbars.$findname('t2'))");
}

// A tool's methods are reached where the instance keeps them. Copying a
// tool, from the class or from another instance, takes its methods too,
// into a place of the instance's own: the library's class keeps its own.
TEST_F(ToolObjs, AToolsMethodsAreReachedAndCopiedWithIt) {
  method(tools, 2, "$event", "on event 5\nset #S1 to 'stop'");
  const std::string o = kObjs;
  const std::string t2 = "$root.$toolbars.$findname('t2').$objs";
  run("do $root.$toolbars.$add('Tools','t1')\ndo $root.$toolbars.$add('Tools','t2')");
  roottest::vars v = run("set s to " + o + ".Stop.$methods.$first().$name\nset msg to " + o +
                         ".Go.$methods.$first().$name");
  EXPECT_EQ(v.s, "$event");
  EXPECT_EQ(v.msg, "");
  v = run("do " + o + ".Go.$assign($clib.$classes.Tools.$objs.Stop)\nset s to " + o +
          ".1.$methods.$first().$name\nset msg to " + t2 + ".1.$methods.$first().$name");
  EXPECT_EQ(v.s, "$event");
  EXPECT_EQ(v.msg, "") << "another instance keeps its own";
  v = run("do " + t2 + ".Bold.$assign(" + o + ".1)\nset s to " + t2 + ".3.$methods.$first().$name");
  EXPECT_EQ(v.s, "$event");
  const instfmt cls(fmtref{host.get(), tools});
  EXPECT_EQ(cls.getscnt(1), 0) << "the class keeps its own";
  EXPECT_EQ(cls.getscnt(3), 0);
  run("do $root.$toolbars.$remove($root.$toolbars.$findname('t2'))");
}

// A subclass's toolbar declares a tool of the name its superclass's has:
// a method of the superclass finds the superclass's, anyone else the
// subclass's own, and each tool names the class that declares it.
TEST_F(ToolObjs, ToolsAreFoundAtTheCallersLevel) {
  int32_t sub = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("SubTools", kCsetNative), kFmtToolbar, sub), 0);
  fldval super;
  super.setchar(str255("Tools", kCsetNative), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, kInfoSuperclass, super), 0);
  run("do $clib.$classes.SubTools.$objs.$add(2,'Go',0,1)");
  storetext(host.get(), tools, 0, 1, "$whose", "set #S1 to $cinst.$objs.$findname('Go').$cclass().$name");
  run("do $root.$toolbars.$add('SubTools','t1')");
  const std::string o = kObjs;
  EXPECT_EQ(run("set s to " + o + ".$findname('Go').$cclass().$name").s, "SubTools");
  log();
  run("do $root.$toolbars.$findname('t1').$whose()");
  EXPECT_EQ(log(), "Tools") << "the superclass's method";
  // The superclass's tools come with the subclass's own.
  EXPECT_EQ(run("set s to " + o + ".$findname('Stop').$cclass().$name").s, "Tools");
}

// The instance of a window's toolbar is named by its class, and that
// name cannot be changed; a program toolbar's keeps the name it was opened
// under. Hiding while inactive has a description.
TEST_F(ToolObjs, AWindowsToolbarIsNamedByItsClass) {
  tqfWndToolbar* bar = windowwithtools();
  ASSERT_NE(bar, nullptr);
  std::unique_ptr<tqitemref> item(tqiToolgroupinst::make(bar->groups()[0], 0, nullptr, 0));
  fldval name;
  name.setchar(str255("Other", kCsetNative), 0);
  std::vector<fldval*> parms{&name};
  const locptype loc;
  auto ask = [&](short b, bool given) {
    valpasstype vp(item.get(), loc, given ? reinterpret_cast<uchar*>(parms.data()) : nullptr,
                   given ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(item->value1(1, b, 0, vp, result));
    return result;
  };
  EXPECT_EQ(ask(10, false).getlong(), 0);
  EXPECT_EQ(ask(9, true).getlong(), 0);
  str255 got;
  ask(0, false).getchar(got, 0);
  EXPECT_EQ(std::string(got.view()), "Tools");
  run("close window w1");
  run("do $root.$toolbars.$add('Tools','t1')");
  const roottest::vars v =
      run("set s to $root.$toolbars.$findname('t1').$name\nset msg to $root.$toolbars.$findname('t1').$installed.$desc");
  EXPECT_EQ(v.s, "t1");
  EXPECT_NE(v.msg.find("hides while"), std::string::npos) << v.msg;
}

// The head of a toolbar class: whether it can be dragged and resized, the
// toolbar it docks in first and the levels that may use it, changed and
// saved on the class; on an open toolbar changed in its own copy only.
TEST_F(ToolObjs, TheHeadChangesOnTheClassOrOnlyTheInstance) {
  run("do $root.$toolbars.$add('Tools','t1')");
  toolgroupinst* inst = toolgroupinst::find(locptype{}, str255("t1", kCsetNative));
  ASSERT_NE(inst, nullptr);
  const locptype loc;
  std::unique_ptr<tqitemref> cls(tqiAppfmt::make(loc, fmtref{host.get(), tools}, kFmtToolbar, nullptr, 0));
  std::unique_ptr<tqitemref> open(tqiToolgroupinst::make(inst, 0, nullptr, 0));
  auto ask = [&](tqitemref& item, short a, short b, const fldval* given = nullptr) {
    fldval value = given ? *given : fldval();
    std::vector<fldval*> parms{&value};
    valpasstype vp(&item, loc, given ? reinterpret_cast<uchar*>(parms.data()) : nullptr,
                   given ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(item.value1(a, b, 0, vp, result)) << a;
    return result;
  };
  auto text = [](fldval v) {
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  };
  fldval levels;
  levels.setchar(str255("8x31", kCsetNative), 0);
  fldval on, dock;
  on.setlong(5);
  dock.setlong(4);
  for (tqitemref* item : {open.get(), cls.get()}) {
    SCOPED_TRACE(item == cls.get() ? "class" : "instance");
    for (short a : {231, 236, 271, 575}) EXPECT_EQ(ask(*item, a, 10).getlong(), 1);
    EXPECT_EQ(ask(*item, 231, 9, &on).getlong(), 1);
    EXPECT_EQ(ask(*item, 231, 0).getlong(), 1);
    EXPECT_EQ(ask(*item, 271, 9, &dock).getlong(), 1);
    EXPECT_EQ(ask(*item, 271, 0).getlong(), 4);
    EXPECT_EQ(ask(*item, 575, 9, &levels).getlong(), 1);
    EXPECT_EQ(text(ask(*item, 575, 0)), "138");
    if (item == open.get()) {
      // The library's class was not touched.
      EXPECT_EQ(ask(*cls, 231, 0).getlong(), 0);
      EXPECT_EQ(text(ask(*cls, 575, 0)), "12345678");
    }
  }
  // The library kept what the class was given: dock number 4 is toolbar 3.
  EXPECT_EQ(toolgroupinst::initialowner(fmtref{host.get(), tools}), 3);
}

// A new title of an open toolbar is its own: the library's class keeps
// its title.
TEST_F(ToolObjs, ATitleChangesOnlyTheInstance) {
  const fmtref cls{host.get(), tools};
  auto title = [&](fldval* given) {
    classholder c(cls);
    crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, given != nullptr), convrec::toolbardef(),
                                   convrec::kBarColumns);
    fldval v;
    if (head != nullptr && given != nullptr) {
      EXPECT_TRUE(putcalctext(head, convrec::kBarTitle, cls, *given));
      c->setalt(kFmtColHeader);
      EXPECT_EQ(host->save(tools, nullptr), 0);
    } else if (head != nullptr) {
      getcalctext(head, convrec::kBarTitle, cls, v);
    }
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  };
  fldval shared;
  shared.setchar(str255("Shared", kCsetNative), 0);
  title(&shared);
  const roottest::vars v = run("do $root.$toolbars.$add('Tools','t1')\nset msg to $root.$toolbars.$findname('t1').$title\n"
                               "set n to $root.$toolbars.$findname('t1').$title.$assign('Mine')\n"
                               "set s to $root.$toolbars.$findname('t1').$title");
  EXPECT_EQ(v.msg, "Shared") << "the class's title to begin with";
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "Mine");
  EXPECT_EQ(title(nullptr), "Shared");
}

// The dock constant follows the toolbar; hiding while the task is not
// active is decided by the instance's own task only.
TEST_F(ToolObjs, TheDockConstantAndHidingWhenInactive) {
  run("do $root.$toolbars.$add('Tools','t1',3)");
  toolgroupinst* t = toolgroupinst::find(locptype{}, str255("t1", kCsetNative));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(run("set n to $root.$toolbars.$findname('t1').$dockingarea").n, 3);
  EXPECT_EQ(run("set n to $root.$toolbars.$findname('t1').$installed.$assign(1)\nset s to $root.$toolbars.$findname('t1').$installed").n, 1);
  EXPECT_TRUE(t->hideinactive());
  // A method of another task asks in vain.
  superinst* before = threadGMvars::current().curtask;
  threadGMvars::current().curtask = task;
  const roottest::vars v = run("set n to $root.$toolbars.$findname('t1').$installed.$assign(0)");
  threadGMvars::current().curtask = before;
  EXPECT_EQ(v.n, 0);
  EXPECT_TRUE(t->hideinactive());
}

// Only 1 in a tool's enabled column enables it, for the notation and for
// clicks alike.
TEST_F(ToolObjs, OneRuleForAnEnabledTool) {
  const std::string o = kObjs;
  run("do $root.$toolbars.$add('Tools','t1')");
  toolgroupinst* t = toolgroupinst::find(locptype{}, str255("t1", kCsetNative));
  ASSERT_NE(t, nullptr);
  for (const int32_t stored : {0, 1, 2}) {
    SCOPED_TRACE(stored);
    std::unique_ptr<appfmt> fmt = t->ownclass();
    ASSERT_NE(fmt, nullptr);
    crbtype* rec = toolgroupinst::toolrow(*fmt, 2, 1);
    ASSERT_NE(rec, nullptr);
    rec->setlong(convrec::kToolEnabled, stored);
    const std::string notation = run("set s to " + o + ".2.$enabled").s;
    EXPECT_EQ(notation, t->toolenabled(2) ? "1" : "0");
    EXPECT_EQ(t->toolenabled(2), stored == 1);
  }
}

// A window's toolbar instance keeps the flag only: nothing would show it
// again once hidden, as the window's toolbar is not one the active task
// changes.
TEST_F(ToolObjs, AWindowsToolbarInstanceKeepsOnlyTheHidingFlag) {
  tqfWndToolbar* bar = windowwithtools();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->groups().size(), 1u);
  toolgroupinst* inst = bar->groups()[0];
  ASSERT_LT(inst->dockarea(), 0);
  // Another task is the active one.
  ASSERT_NE(inst->gettaskinst(), appinst::builtintask);
  appinst* const active = toolgroupinst::activetask;
  toolgroupinst::activetask = appinst::builtintask;
  superinst* const before = threadGMvars::current().curtask;
  threadGMvars::current().curtask = inst->gettaskinst();
  std::unique_ptr<tqitemref> item(tqiToolgroupinst::make(inst, 0, nullptr, 0));
  fldval on;
  on.setlong(1);
  const int32_t answer = callwith(*item, on, [&](valpasstype& vp, fldval& result) {
    return inst->attrib(item.get(), 450, 9, 0, vp, result);
  });
  threadGMvars::current().curtask = before;
  toolgroupinst::activetask = active;
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(inst->hideinactive());
  EXPECT_FALSE(inst->hidden());
  run("close window w1");
}

// The tool buttons of a window's toolbar follow the instance's tools:
// enabled and checked at once, a new text by making the group's tools
// afresh.
TEST_F(ToolObjs, AWindowsToolButtonsFollow) {
  tqfWndToolbar* bar = windowwithtools();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->groups().size(), 1u);
  toolgroupinst* inst = bar->groups()[0];
  ASSERT_NE(inst->showntool(2), nullptr);
  // The item of a tool of the window's instance.
  tqfToolGroup* group = inst->shown();
  ASSERT_NE(group, nullptr);
  std::unique_ptr<tqitemref> item(tqiToolgroupinstobj::make(locptype{}, inst, 2, nullptr, 0));
  const auto assign = [&](short a) {
    return [&item, a](valpasstype& vp, fldval& result) { return item->value1(a, 9, 0, vp, result); };
  };
  fldval off;
  off.setlong(0);
  EXPECT_EQ(callwith(*item, off, assign(506)), 1);
  EXPECT_FALSE(inst->showntool(2)->isEnabled());
  fldval text;
  text.setchar(str255("Halt", kCsetNative), 0);
  callwith(*item, text, assign(444));
  ASSERT_NE(inst->showntool(2), nullptr);
  auto* button = dynamic_cast<tqfPush*>(inst->showntool(2)->field());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->label(), "Halt");
  EXPECT_FALSE(inst->showntool(2)->isEnabled()) << "made afresh from the copy, still disabled";
  run("close window w1");
}

// A window's toolbar too narrow for its tools moves those past its right
// edge, and any reaching into the arrows button, into the overflow: their
// buttons hide, the arrows stand at the edge, and a press on them pops up
// the overflow menu, whose line clicks its tool. Wide again, the tools
// come back and the arrows go.
TEST_F(ToolObjs, AWindowsToolsPastItsToolbarsEdgeGoIntoTheOverflowMenu) {
  method(tools, 3, "$event", "on event 5\nset #S1 to 'Bold clicked'");
  struct menus : fldmenuservice {
    int32_t popuplines(int32_t resno, HWNDstruct*, const qpoint&, const std::vector<menuline>& lines,
                       bool& opened) override {
      asked = resno;
      for (const menuline& l : lines) shown.push_back(l.text);
      opened = true;
      return static_cast<int32_t>(lines.size());
    }
    int32_t asked = 0;
    std::vector<std::string> shown;
  } svc;
  tqfWndToolbar* bar = windowwithtools();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->groups().size(), 1u);
  toolgroupinst* inst = bar->groups()[0];
  tqfToolGroup* group = inst->shown();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(inst->showntool(3), nullptr);
  qrect barrect, grouprect, second, third;
  bar->getHwndRect(&barrect);
  group->getHwndRect(&grouprect);
  second = inst->showntool(2)->getRect();
  third = inst->showntool(3)->getRect();
  // The window as wide as the bar is to be.
  const int32_t outside = [&] {
    return static_cast<int32_t>(std::stol(run("set s to $root.$windows.w1.$width").s)) - (barrect.right - barrect.left + 1);
  }();
  const auto width = [&](int32_t w) { run("do $root.$windows.w1.$width.$assign(" + std::to_string(w + outside) + ")"); };
  // The third tool's right edge one pixel past the bar; the second's
  // right edge reaching into the arrows button.
  width(grouprect.left + third.right);
  std::vector<tqfToolObj*> out = bar->overflowtools();
  const bool secondin = grouprect.left + second.right + 1 >= grouprect.left + third.right - tqfToolbar::kArrowsWidth;
  ASSERT_EQ(out.size(), secondin ? 2u : 1u);
  EXPECT_EQ(out.back(), inst->showntool(3));
  EXPECT_FALSE(inst->showntool(3)->field()->isVisible(0)) << "its button hidden";
  const qrect arrows = bar->arrowsrect();
  ASSERT_LE(arrows.left, arrows.right) << "the arrows show";
  EXPECT_EQ(arrows.right - arrows.left + 1, tqfToolbar::kArrowsWidth);
  group->getHwndRect(&grouprect);
  EXPECT_LT(grouprect.right, arrows.left) << "the group leaves the arrows their room";
  wndevents::updateWindows();
  {
    // The bar's rows of the window's picture.
    cairo_surface_t* all = bar->getWrfmtField()->getwnd()->window()->backbuffer();
    cairo_surface_flush(all);
    qrect shown;
    bar->getHwndRect(&shown);
    cairo_surface_t* rows = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shown.right + 1, shown.bottom + 1);
    cairo_t* cr = cairo_create(rows);
    cairo_set_source_surface(cr, all, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_TRUE(golden::matches(rows, "toolbar_overflow", {40, 60}));
    cairo_surface_destroy(rows);
  }
  // A press on the arrows: the menu of the tools in the overflow; its
  // last line is the third tool, whose event runs.
  fldmenuservice* const before = setfldmenuservice(&svc);
  log();
  qkey k{};
  qpoint at{(arrows.top + arrows.bottom) / 2, arrows.left + 2};
  bar->mouse(bar->hwnd(), kWMlButtonDown, &k, &at, 1);
  for (int i = 0; i < 20; ++i) eventpass();
  setfldmenuservice(before);
  EXPECT_EQ(svc.asked, tqfToolbar::kOverflowMenu);
  EXPECT_EQ(svc.shown.size(), out.size());
  EXPECT_EQ(log(), "Bold clicked");
  // Wide enough again: nothing in the overflow.
  width(barrect.right - barrect.left + 1);
  EXPECT_TRUE(bar->overflowtools().empty());
  EXPECT_TRUE(inst->showntool(3)->field()->isVisible(0));
  EXPECT_GT(bar->arrowsrect().left, bar->arrowsrect().right) << "the arrows go";
  run("close window w1");
}

// While a tool's event runs on its group, the tool's own item is the
// event's object: its name and its changes are the tool's.
TEST_F(ToolObjs, AToolsEventSeesTheTool) {
  method(tools, 2, "$event", "on event 5\nset #S1 to $thisobj.$name\ndo $thisobj.$enabled.$assign(0)");
  tqfWndToolbar* bar = windowwithtools();
  ASSERT_NE(bar, nullptr);
  toolgroupinst* inst = bar->groups()[0];
  log();
  const qkey none{};
  tqcFldTool event(inst->shown(), &none, 2, 2);
  EXPECT_EQ(event.execute(), 0);
  EXPECT_EQ(log(), "Stop");
  EXPECT_FALSE(inst->showntool(2)->isEnabled());
  EXPECT_FALSE(inst->toolenabled(2));
  run("close window w1");
}

}  // namespace

namespace {

// The toolbar commands: a class added to the toolbar its text names (read
// from the right), once; a docked toolbar hidden and shown again; the
// instance removed by name; a class that is not there an error.
TEST_F(ToolObjs, TheToolbarCommandsAddShowHideAndRemove) {
  auto on = [](int16_t toolbar) {
    std::vector<std::string> names;
    for (toolgroupinst* t : gTLBmanager->instances(toolbar)) {
      str255 name;
      t->getname(name);
      names.emplace_back(name.view());
    }
    return names;
  };
  EXPECT_EQ(run("add toolbar Tools/t2/kDockBottom\nset n to #F").n, 1);
  EXPECT_EQ(on(1), (std::vector<std::string>{"t2"}));
  EXPECT_EQ(run("add toolbar Tools/t2/kDockBottom\nset n to #F").n, 0) << "already open";
  // Trailing coordinates are read off the text too.
  EXPECT_EQ(run("add toolbar Tools/t3/kDockLeft/10/20\nset n to #F").n, 1);
  EXPECT_EQ(on(2), (std::vector<std::string>{"t3"}));
  EXPECT_EQ(run("hide toolbar 2\nset n to #F").n, 1);
  EXPECT_FALSE(gTLBmanager->visibleToolbar(1));
  EXPECT_EQ(run("show toolbar 2\nset n to #F").n, 1);
  EXPECT_TRUE(gTLBmanager->visibleToolbar(1));
  EXPECT_EQ(run("show toolbar 1\nhide toolbar 9\nset n to #F").n, 1) << "no such toolbar: the flag stays";
  EXPECT_EQ(run("redraw toolbar t2\nset n to #F").n, 1);
  EXPECT_EQ(run("remove toolbar t2\nset n to #F").n, 1);
  EXPECT_TRUE(on(1).empty());
  EXPECT_EQ(run("remove toolbar t2\nset n to #F").n, 0);
  EXPECT_EQ(run("remove toolbar t3\nset n to #F").n, 1);
  const roottest::vars bad = run("add toolbar Nothing/t4\nset n to 1");
  EXPECT_EQ(bad.n, 0) << "the error stops the method";
}

}  // namespace

namespace {

// The main window's top toolbar (offscreen driver): the tools of the
// instances docked at the top drawn as buttons, a disabled one greyed, a
// press on one running its click event, a tool's tip after the mouse
// rested on it, and the strip gone once no instance stands there.
TEST_F(ToolObjs, TheTopToolbarShowsItsToolsAndTakesClicks) {
  WND_init();
  method(tools, 2, "$event", "on event 5\nset #S1 to $thisobj.$name");
  EXPECT_EQ(run("add toolbar Tools/t6/kDockTop\nset n to #F").n, 1);
  run("do $root.$toolbars.t6.$objs.Bold.$enabled.$assign(0)");
  dockwindow::refresh();
  dockwindow* dock = dockwindow::current();
  ASSERT_NE(dock, nullptr);
  std::vector<std::string> texts;
  for (const auto& t : dock->tools()) texts.push_back(t.text + (t.enabled ? "" : "!"));
  EXPECT_EQ(texts, (std::vector<std::string>{"Go", "Stop", "Bold!"}));
  qrect area;
  GDIgetScreenRect(kScreenLessTop, &area);
  EXPECT_EQ(area.top, dockwindow::kHeight) << "the working area starts below the strip";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(dock->oswindow()->dc(), "toptoolbar", {40, 60}));
  log();
  const qrect stop = dock->tools()[1].r;
  EXPECT_TRUE(dock->take(menutest::button(SDL_MOUSEBUTTONDOWN, dock->oswindow()->id(), stop.left + 4, stop.top + 4)));
  EXPECT_EQ(log(), "Stop");
  // A press on the disabled tool does nothing.
  const qrect bold = dock->tools()[2].r;
  EXPECT_TRUE(dock->take(menutest::button(SDL_MOUSEBUTTONDOWN, dock->oswindow()->id(), bold.left + 4, bold.top + 4)));
  EXPECT_EQ(log(), "");
  // The mouse resting on Go shows its tip after the delay; a press closes
  // it.
  run("do $root.$toolbars.t6.$objs.Go.$tooltip.$assign('Starts it')");
  dockwindow::refresh();
  ASSERT_EQ(dock->tools()[0].tip, "Starts it");
  dock->take(menutest::motion(dock->oswindow()->id(), dock->tools()[0].r.left + 4, dock->tools()[0].r.top + 4));
  EXPECT_EQ(dock->tiptext(), "") << "not before the delay";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * dockwindow::kTipDelayMs);
  while (dock->tiptext().empty() && std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  EXPECT_EQ(dock->tiptext(), "Starts it");
  ASSERT_NE(dock->tipwindow(), nullptr);
  EXPECT_GT(dock->tipwindow()->bounds().top, dock->oswindow()->bounds().bottom - dockwindow::kHeight / 2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(dock->tipwindow()->dc(), "tooltip", {40, 20}));
  EXPECT_TRUE(dock->take(menutest::button(SDL_MOUSEBUTTONDOWN, dock->oswindow()->id(), 1, 1)));
  EXPECT_EQ(dock->tipwindow(), nullptr);
  EXPECT_EQ(run("remove toolbar t6\nset n to #F").n, 1);
  dockwindow::refresh();
  EXPECT_TRUE(dock->tools().empty());
  GDIgetScreenRect(kScreenLessTop, &area);
  EXPECT_EQ(area.top, 0);
  dockwindow::close();
}

}  // namespace

namespace {

// A side toolbar stacks its tools and takes its width off the working
// area; a floating one stands in the working area and takes none.
TEST_F(ToolObjs, SideAndFloatingToolbarsStandWhereTheyDock) {
  WND_init();
  EXPECT_EQ(run("add toolbar Tools/t8/kDockLeft\nadd toolbar Tools/t9/kDockFloating\nset n to #F").n, 1);
  dockwindow::refresh();
  dockwindow* left = dockwindow::current(2);
  dockwindow* floating = dockwindow::current(4);
  ASSERT_TRUE(left != nullptr && floating != nullptr);
  ASSERT_EQ(left->tools().size(), 3u);
  EXPECT_LT(left->tools()[0].r.bottom, left->tools()[1].r.top);
  EXPECT_EQ(left->tools()[0].r.left, left->tools()[1].r.left);
  qrect area;
  GDIgetScreenRect(kScreenLessLeft | kScreenLessRight, &area);
  EXPECT_EQ(area.left, left->oswindow()->bounds().right + 1);
  const qrect f = floating->oswindow()->bounds();
  EXPECT_GT(f.left, area.left);
  EXPECT_EQ(area.right + 1, kDefaultScreenWidth) << "the floating one takes no edge";
  // A menu pops up right of a left strip's tool, left of a right one's.
  const qrect go = left->tools()[0].r, lb = left->oswindow()->bounds();
  const qpoint beside = left->popupat(go, qpoint{50, 80});
  EXPECT_EQ(beside.v, lb.top + go.top);
  EXPECT_EQ(beside.h, lb.left + go.right);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(left->oswindow()->dc(), "lefttoolbar", {40, 60}));
  run("remove toolbar t8\nremove toolbar t9");
  dockwindow::refresh();
  GDIgetScreenRect(kScreenLessLeft, &area);
  EXPECT_EQ(area.left, 0);
  dockwindow::close();
}

}  // namespace

namespace {

// A toolbar text ending in two numbers places the group there on its
// strip (the horizontal, then the vertical: the row across); its
// neighbours make room. A single trailing number is dropped, neither a
// place nor part of the name.
TEST_F(ToolObjs, AToolbarTextsTrailingNumbersPlaceItsGroup) {
  WND_init();
  EXPECT_EQ(run("add toolbar Tools/p1/kDockTop\nadd toolbar Tools/p2/kDockTop/300/0\n"
                "add toolbar Tools/p3/kDockTop/7\nadd toolbar Tools/p4/kDockTop/50/30\nset n to #F")
                .n,
            1);
  dockwindow::refresh();
  dockwindow* top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  std::map<std::string, qrect> placed;
  for (const dockwindow::group& g : top->groups()) {
    str255 name;
    g.inst->getname(name);
    placed[std::string(name.view())] = g.r;
  }
  ASSERT_EQ(placed.size(), 4u) << "p3 is named p3: the number is not part of it";
  EXPECT_EQ(placed["p2"].left, 300);
  EXPECT_EQ(placed["p2"].top, placed["p1"].top) << "row 0";
  EXPECT_NE(placed["p3"].left, 7) << "one number is no place";
  EXPECT_EQ(placed["p3"].top, placed["p1"].top);
  EXPECT_EQ(placed["p4"].left, 50);
  EXPECT_GT(placed["p4"].top, placed["p1"].bottom) << "row 1";
  run("remove toolbar p1\nremove toolbar p2\nremove toolbar p3\nremove toolbar p4");
  dockwindow::close();
}

// A group dragged by its grip (offscreen driver, injected events): before
// another group of its strip, onto a bottom edge with no strip yet, off
// the edges onto the floating strip where the outline stood; a release
// where the press was moves nothing; a double click floats a docked group
// 2 pixels below its strip and docks a floating one back in its place.
TEST_F(ToolObjs, AGroupDraggedByItsGripMovesBetweenTheStrips) {
  WND_init();
  EXPECT_EQ(run("add toolbar Tools/a1/kDockTop\nadd toolbar Tools/a2/kDockTop\nset n to #F").n, 1);
  run("do $root.$toolbars.a2.$objs.Go.$enabled.$assign(0)");
  dockwindow::refresh();
  dockwindow* top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->groups().size(), 2u);
  toolgroupinst* const a1 = top->groups()[0].inst;
  toolgroupinst* const a2 = top->groups()[1].inst;
  using list = std::vector<toolgroupinst*>;
  const uint32_t topid = top->oswindow()->id();
  const qrect tb = top->oswindow()->bounds();
  qrect screen;
  doGetMainScreen(&screen);
  // An event at a point of the screen, in the top strip's window.
  auto at = [&](qpoint p) { return qpoint{p.v - tb.top, p.h - tb.left}; };
  auto press = [&](uint32_t id, int32_t x, int32_t y, uint8_t clicks = 1) {
    return dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, id, x, y, clicks));
  };
  auto release = [&](uint32_t id, int32_t x, int32_t y) {
    return dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONUP, id, x, y));
  };

  // Within the strip: a2's grip dragged onto a1's start.
  const qrect g2 = top->groups()[1].r;
  ASSERT_TRUE(press(topid, g2.left + 3, g2.top + 6));
  ASSERT_TRUE(dockwindow::dragging());
  const qrect g1 = top->groups()[0].r;
  EXPECT_TRUE(dockwindow::takeany(menutest::motion(topid, g1.left + 7, g1.top + 6)));
  const qrect outline = dockwindow::dragoutline();
  EXPECT_EQ(outline.top, tb.top);
  EXPECT_EQ(outline.bottom, tb.bottom);
  EXPECT_EQ(outline.left, tb.left + g1.left) << "the outline starts 7 pixels before the mouse";
  EXPECT_EQ(outline.right - outline.left, g2.right - g2.left);
  ASSERT_NE(GDIdragSelectWindow(), nullptr);
  EXPECT_TRUE(release(topid, g1.left + 7, g1.top + 6));
  EXPECT_FALSE(dockwindow::dragging());
  EXPECT_EQ(GDIdragSelectWindow(), nullptr) << "the outline goes at the release";
  EXPECT_EQ(gTLBmanager->instances(0), (list{a2, a1}));
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->oswindow()->dc(), "toolbardragged", {40, 60}));

  // A press and release on a grip without moving changes nothing, and a
  // press on a tool starts no drag.
  const qrect first = top->groups()[0].r;
  press(topid, first.left + 3, first.top + 6);
  release(topid, first.left + 3, first.top + 6);
  EXPECT_EQ(gTLBmanager->instances(0), (list{a2, a1}));
  EXPECT_EQ(gTLBmanager->previous(a2).toolbar, -1);
  const qrect tool = top->tools()[1].r;
  press(topid, tool.left + 4, tool.top + 4);
  EXPECT_FALSE(dockwindow::dragging());

  // Onto the bottom edge, where no strip shows yet: the bottom strip
  // shows with it and takes its edge off the working area.
  const qrect a1r = top->groups()[1].r;
  press(topid, a1r.left + 3, a1r.top + 6);
  const qpoint low = at(qpoint{screen.bottom - 10, 300});
  dockwindow::takeany(menutest::motion(topid, low.h, low.v));
  EXPECT_EQ(dockwindow::dragoutline().bottom, screen.bottom);
  release(topid, low.h, low.v);
  EXPECT_EQ(gTLBmanager->instances(0), (list{a2}));
  EXPECT_EQ(gTLBmanager->instances(1), (list{a1}));
  dockwindow* bottom = dockwindow::current(1);
  ASSERT_NE(bottom, nullptr);
  ASSERT_EQ(bottom->groups().size(), 1u);
  EXPECT_EQ(bottom->oswindow()->bounds().bottom, screen.bottom);
  qrect area;
  GDIgetScreenRect(kScreenLessBottom, &area);
  EXPECT_EQ(area.bottom, screen.bottom - dockwindow::kHeight);

  // Off the edges: the floating strip stands where the outline stood, and
  // the emptied bottom strip goes.
  const uint32_t bottomid = bottom->oswindow()->id();
  const qrect bb = bottom->oswindow()->bounds();
  const qrect b1 = bottom->groups()[0].r;
  press(bottomid, b1.left + 3, b1.top + 6);
  dockwindow::takeany(menutest::motion(bottomid, 500 - bb.left, 400 - bb.top));
  const qrect floated = dockwindow::dragoutline();
  EXPECT_EQ(floated.left - (bb.left + b1.left), 500 - (bb.left + b1.left + 3)) << "moved by the mouse's travel";
  release(bottomid, 500 - bb.left, 400 - bb.top);
  EXPECT_EQ(gTLBmanager->instances(4), (list{a1}));
  EXPECT_TRUE(bottom->tools().empty());
  GDIgetScreenRect(kScreenLessBottom, &area);
  EXPECT_EQ(area.bottom, screen.bottom);
  dockwindow* floating = dockwindow::current(4);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->oswindow()->bounds().top, floated.top);
  EXPECT_EQ(floating->oswindow()->bounds().left, floated.left);

  // A double click on the floating group's grip docks it where it stood.
  const qrect f1 = floating->groups()[0].r;
  press(floating->oswindow()->id(), f1.left + 3, f1.top + 6, 2);
  EXPECT_EQ(gTLBmanager->instances(1), (list{a1}));
  EXPECT_TRUE(gTLBmanager->instances(4).empty());

  // A double click on a group that never floated floats it 2 pixels
  // below its strip, at its own left; again, and it docks back in its place.
  const qrect t2 = top->groups()[0].r;
  press(topid, t2.left + 3, t2.top + 6, 2);
  EXPECT_EQ(gTLBmanager->instances(4), (list{a2}));
  // The floating strip went when its last group docked: this is a new one.
  floating = dockwindow::current(4);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->oswindow()->bounds().top, tb.bottom + 3);
  EXPECT_EQ(floating->oswindow()->bounds().left, tb.left + t2.left);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(floating->oswindow()->dc(), "toolbarfloated", {40, 60}));
  const qrect f2 = floating->groups()[0].r;
  press(floating->oswindow()->id(), f2.left + 3, f2.top + 6, 2);
  EXPECT_EQ(gTLBmanager->instances(0), (list{a2}));
  EXPECT_TRUE(gTLBmanager->instances(4).empty());

  // Onto the left edge: the outline stands along it, as long as the
  // group is wide, and the group's tools stack in the left strip.
  const qrect t3 = top->groups()[0].r;
  press(topid, t3.left + 3, t3.top + 6);
  const qpoint side = at(qpoint{300, 10});
  dockwindow::takeany(menutest::motion(topid, side.h, side.v));
  const qrect upright = dockwindow::dragoutline();
  EXPECT_EQ(upright.left, screen.left);
  EXPECT_EQ(upright.right - upright.left + 1, dockwindow::kHeight);
  EXPECT_EQ(upright.top, 300 - 7);
  EXPECT_EQ(upright.bottom - upright.top, t3.right - t3.left);
  release(topid, side.h, side.v);
  EXPECT_EQ(gTLBmanager->instances(2), (list{a2}));
  dockwindow* left = dockwindow::current(2);
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->tools().size(), 3u);
  EXPECT_EQ(left->tools()[0].r.left, left->tools()[1].r.left);

  run("remove toolbar a1\nremove toolbar a2");
  dockwindow::refresh();
  dockwindow::close();
}

}  // namespace

namespace {

// A program toolbar's kinds of tool: a check button turns over when
// clicked, a radio button checked unchecks the others of its run and a
// checked one does nothing, a separator is a thin line that takes no
// click, and a menu button shows its arrow and pops up the menu class its
// text names, whose line picked runs.
TEST_F(ToolObjs, CheckRadioSeparatorAndMenuToolsOfAProgramToolbar) {
  WND_init();
  run("do $clib.$classes.Tools.$objs.$add(1,'',0,1)\ndo $clib.$classes.Tools.$objs.$add(4,'Left',0,1,1)\n"
      "do $clib.$classes.Tools.$objs.$add(4,'Right',0,1,0)\ndo $clib.$classes.Tools.$objs.$add(5,'Moremenu',0,1)");
  int32_t more = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Moremenu", kCsetNative), kFmtMenu, more), 0);
  {
    classholder c(fmtref{host.get(), more});
    c->getfldcrb(1, 1);
    c->setfldname(1, str255("One", kCsetNative));
    c->setfldident(1, 1001);
    c->setalt(kFmtColFields);
  }
  ASSERT_EQ(host->save(more, nullptr), 0);
  EXPECT_EQ(run("set n to $clib.$classes.Moremenu.$objs.1.$text.$assign('One')").n, 1);
  EXPECT_EQ(run("set n to $clib.$classes.Moremenu.$objs.1.$enabled.$assign(1)").n, 1);
  method(more, 1, "$event", "on event 5\nset #S1 to 'One picked'");
  for (short n : {3, 5, 6, 7}) method(tools, n, "$event", "on event 5\nset #S1 to $thisobj.$name");
  EXPECT_EQ(run("add toolbar Tools/k1/kDockTop\nset n to #F").n, 1);
  dockwindow::refresh();
  dockwindow* dock = dockwindow::current();
  ASSERT_NE(dock, nullptr);
  ASSERT_EQ(dock->tools().size(), 7u);
  auto states = [&] {
    std::string s;
    for (const auto& t : dock->tools()) s += std::to_string(t.type) + (t.checked ? "+" : "") + " ";
    return s;
  };
  EXPECT_EQ(states(), "1 1 2+ 0 3+ 3 4 ");
  const qrect sep = dock->tools()[3].r;
  EXPECT_EQ(sep.right - sep.left + 1, 5);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(dock->oswindow()->dc(), "toolkinds", {40, 60}));
  log();
  auto click = [&](size_t i) {
    const qrect r = dock->tools()[i].r;
    dock->take(menutest::button(SDL_MOUSEBUTTONDOWN, dock->oswindow()->id(), r.left + 2, r.top + 4));
    return log();
  };
  EXPECT_EQ(click(2), "Bold");
  EXPECT_EQ(click(5), "Right");
  EXPECT_EQ(states(), "1 1 2 0 3 3+ 4 ");
  EXPECT_EQ(click(5), "") << "the checked radio button does nothing";
  EXPECT_EQ(click(3), "") << "a separator takes no click";
  EXPECT_EQ(click(4), "Left");
  EXPECT_EQ(states(), "1 1 2 0 3+ 3 4 ");
  EXPECT_EQ(run("set n to $root.$toolbars.k1.$objs.Right.$checked").n, 0);
  EXPECT_EQ(run("set n to $root.$toolbars.k1.$objs.Left.$checked").n, 1);
  // The checked radio button cannot be unchecked: one of its group is;
  // checking another unchecks it.
  run("do $root.$toolbars.k1.$objs.Left.$checked.$assign(0)");
  EXPECT_EQ(run("set n to $root.$toolbars.k1.$objs.Left.$checked").n, 1);
  run("do $root.$toolbars.k1.$objs.Right.$checked.$assign(1)");
  EXPECT_EQ(run("set n to $root.$toolbars.k1.$objs.Left.$checked").n, 0);
  EXPECT_EQ(run("set n to $root.$toolbars.k1.$objs.Right.$checked").n, 1);
  dockwindow::refresh();
  EXPECT_EQ(states(), "1 1 2 0 3 3+ 4 ");
  run("do $root.$toolbars.k1.$objs.Left.$checked.$assign(1)");
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  EXPECT_EQ(click(6), "One picked") << "the menu's line, not the button's own event";
  const qrect mr = dock->tools()[6].r, db = dock->oswindow()->bounds();
  const qpoint below = dock->popupat(mr, qpoint{50, 80});
  EXPECT_EQ(below.v, db.top + mr.bottom + 4);
  EXPECT_EQ(below.h, db.left + mr.left + 1);
  menutest::push(menutest::key(SDLK_ESCAPE));
  EXPECT_EQ(click(6), "") << "nothing picked";
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  run("remove toolbar k1");
  dockwindow::refresh();
  dockwindow::close();
}

}  // namespace

namespace {

// A top strip whose groups pass the screen's right side goes on in a
// second row and takes both rows off the working area; a group is dropped
// into the row under the mouse, and the rows flow again.
TEST_F(ToolObjs, ATopToolbarTooLongForTheScreenTakesASecondRow) {
  WND_init();
  std::string add, remove;
  for (int i = 0; i < 10; i++) {
    add += "add toolbar Tools/w" + std::to_string(i) + "/kDockTop\n";
    remove += "remove toolbar w" + std::to_string(i) + "\n";
  }
  run(add);
  dockwindow::refresh();
  dockwindow* top = dockwindow::current();
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->groups().size(), 10u);
  ASSERT_EQ(top->rows(), 2);
  const qrect tb = top->oswindow()->bounds();
  EXPECT_EQ(tb.bottom - tb.top + 1, 2 * dockwindow::kHeight);
  qrect area;
  GDIgetScreenRect(kScreenLessTop, &area);
  EXPECT_EQ(area.top, tb.bottom + 1);
  for (const auto& g : top->groups()) EXPECT_LT(g.r.right, kDefaultScreenWidth);
  const qrect first = top->groups().front().r, last = top->groups().back().r;
  EXPECT_EQ(last.left, first.left) << "the second row starts where the first does";
  EXPECT_EQ(last.top, first.top + dockwindow::kHeight);

  // The second row's group onto the first row's start.
  toolgroupinst* const moved = top->groups().back().inst;
  const uint32_t id = top->oswindow()->id();
  auto drag = [&](const qrect& from, int32_t x, int32_t y) {
    dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, id, from.left + 3, from.top + 6));
    dockwindow::takeany(menutest::motion(id, x, y));
    const qrect outline = dockwindow::dragoutline();
    dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONUP, id, x, y));
    return outline;
  };
  EXPECT_EQ(drag(last, first.left + 7, first.top + 6).top, tb.top);
  EXPECT_EQ(gTLBmanager->instances(0).front(), moved);
  EXPECT_EQ(top->groups().front().inst, moved);
  EXPECT_EQ(top->rows(), 2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->oswindow()->dc(), "toolbarrows", {40, 60}));
  // Past the second row's last group it goes last.
  EXPECT_EQ(drag(top->groups().front().r, 1200, dockwindow::kHeight + 6).top, tb.top + dockwindow::kHeight);
  EXPECT_EQ(gTLBmanager->instances(0).back(), moved);

  // A bottom strip's first row stands at the screen's edge.
  run(remove);
  for (size_t i = 0; i < 10; i++) add.replace(add.find("kDockTop"), 8, "kDockBottom");
  run(add);
  dockwindow::refresh();
  dockwindow* bottom = dockwindow::current(1);
  ASSERT_NE(bottom, nullptr);
  ASSERT_EQ(bottom->rows(), 2);
  const qrect bb = bottom->oswindow()->bounds();
  EXPECT_EQ(bb.bottom, kDefaultScreenHeight - 1);
  EXPECT_EQ(bottom->groups().front().r.top, dockwindow::kHeight + first.top);
  EXPECT_EQ(bottom->groups().back().r.top, first.top);
  run(remove);
  dockwindow::refresh();
  dockwindow::close();
}

// Groups of a strip have places of their own: a group dropped past the
// others stands where it was dropped, leaving the space before it free; a
// group dropped onto another's start ends just before it; one dropped
// over a group with room before it goes after it, that group giving the
// room. The places last through another layout.
TEST_F(ToolObjs, DroppedGroupsKeepTheirPlacesAndMakeRoom) {
  WND_init();
  run("add toolbar Tools/p1/kDockTop\nadd toolbar Tools/p2/kDockTop\nadd toolbar Tools/p3/kDockTop");
  dockwindow::refresh();
  dockwindow* top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->groups().size(), 3u);
  const uint32_t id = top->oswindow()->id();
  auto named = [&](const char* name) {
    for (const auto& g : top->groups()) {
      str255 got;
      if (g.inst != nullptr) g.inst->getname(got);
      if (got.view() == name) return g.r;
    }
    ADD_FAILURE() << name;
    return qrect{};
  };
  // Drags a group's grip so that its outline starts at x (7 pixels
  // before the mouse).
  auto drag = [&](const char* name, int32_t x) {
    const qrect from = named(name);
    dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, id, from.left + 3, from.top + 6));
    dockwindow::takeany(menutest::motion(id, x + 7, from.top + 6));
    dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONUP, id, x + 7, from.top + 6));
  };
  const qrect p2 = named("p2");
  drag("p3", 600);
  EXPECT_EQ(named("p3").left, 600) << "where it was dropped";
  EXPECT_EQ(named("p2").left, p2.left);
  drag("p1", 600);
  EXPECT_EQ(named("p3").left, 600) << "room before it: it stays";
  EXPECT_LT(named("p1").right, 600);
  EXPECT_EQ(named("p1").right, 600 - 13) << "it ends just before p3, with the 12-pixel gap after a group";
  EXPECT_EQ(named("p2").left, p2.left);
  // p2 dropped just past p1's start: it goes after p1, which gives the
  // free space before it, and p3 stays.
  const qrect was = named("p1");
  drag("p2", was.left + 5);
  EXPECT_LT(named("p1").left, was.left);
  EXPECT_EQ(named("p2").left, named("p1").right + 13);
  EXPECT_EQ(named("p2").right, 600 - 13);
  EXPECT_EQ(named("p3").left, 600);
  // p3 dropped over p1's start: it moves back to end just before p1, which
  // stays, as does p2.
  const qrect p1 = named("p1"), p2now = named("p2");
  drag("p3", p1.left - 20);
  EXPECT_EQ(named("p3").right, p1.left - 13);
  EXPECT_EQ(named("p1").left, p1.left);
  EXPECT_EQ(named("p2").left, p2now.left);
  const qrect kept = named("p3");
  dockwindow::refresh();
  EXPECT_EQ(named("p3").left, kept.left) << "places last through another layout";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->oswindow()->dc(), "toolbarplaces", {40, 60}));
  EXPECT_EQ(top->rows(), 1);
  run("remove toolbar p1\nremove toolbar p2\nremove toolbar p3");
  dockwindow::refresh();
  dockwindow::close();
}

// Icons as 12 x 12 squares of the picture manager's: id 1234 only.
class squareicons : public GDIpictureDrawer {
 public:
  static constexpr int32_t kId = 1234, kSide = 12;
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct*, int32_t id, qrect& rect, int32_t, int32_t, bool keep, bool, tqappfile*,
                   uchar*) override {
    if (id == kId && !keep) rect = qrect{rect.top, rect.left, rect.top + kSide - 1, rect.left + kSide - 1};
  }
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t, bool greyed, int32_t, int32_t,
                     tqappfile*) override {
    if (id != kId) return;
    boxes.push_back(rect);
    // Filling: the square takes the box the tool gives, less a pixel
    // round.
    const int32_t side = filling ? rect.right - rect.left - 1 : kSide;
    const int32_t top = rect.top + (rect.bottom - rect.top + 1 - side) / 2;
    const int32_t left = rect.left + (rect.right - rect.left + 1 - side) / 2;
    const qrect square{top, left, top + side - 1, left + side - 1};
    theme::fill(dc, square, greyed ? 0x909090 : 0xC00000);
    drawn.push_back(square);
  }
  std::vector<qrect> drawn, boxes;
  bool filling = false;
};

// A button with an icon the picture manager has shows it before its
// text (greyed while disabled), one without text shows it alone in the
// middle; an icon the manager does not have takes no room.
TEST_F(ToolObjs, ButtonsShowTheirIcons) {
  WND_init();
  squareicons icons;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  run("do $clib.$classes.Tools.$objs.1.$paneicon.$assign(1234)\ndo $clib.$classes.Tools.$objs.2.$paneicon.$assign(99)\n"
      "do $clib.$classes.Tools.$objs.$add(2,'',1234,0)\nadd toolbar Tools/t1/kDockTop");
  // By default the program's strips show no text beside an icon: Go shows
  // its icon alone (Stop, without one, its text).
  CFGsetConfigLong(cfgToolbarOptions, 1100, 0xF11);
  dockwindow::refresh();
  dockwindow* top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->tools().size(), 4u);
  EXPECT_TRUE(top->tools()[0].text.empty());
  EXPECT_EQ(top->tools()[1].text, "Stop");
  EXPECT_EQ(top->tools()[0].r.right - top->tools()[0].r.left, top->tools()[3].r.right - top->tools()[3].r.left);
  // With the docked strips' option to show text, the icon stands before it.
  CFGsetConfigLong(cfgToolbarOptions, 1100, 0xF13);
  dockwindow::refresh();
  top = dockwindow::current(0);
  const auto& go = top->tools()[0];
  EXPECT_EQ(go.text, "Go");
  const auto& stop = top->tools()[1];
  const auto& bare = top->tools()[3];
  EXPECT_EQ(go.icon, squareicons::kId);
  EXPECT_EQ(stop.icon, 0) << "the manager has no icon 99";
  EXPECT_EQ(bare.icon, squareicons::kId);
  EXPECT_GT(go.r.right - go.r.left + 1, 8 + 16 + 4 + 8) << "room for the icon and a gap before Go";
  wndevents::updateWindows();
  ASSERT_EQ(icons.drawn.size(), 2u);
  const qrect& goicon = icons.drawn[0];
  EXPECT_GT(goicon.left, go.r.left);
  EXPECT_LT(goicon.right, go.r.left + 8 + 16);
  const qrect& bareicon = icons.drawn[1];
  EXPECT_NEAR((bareicon.left + bareicon.right) / 2, (bare.r.left + bare.r.right) / 2, 1) << "alone, in the middle";
  EXPECT_TRUE(golden::matches(top->oswindow()->dc(), "toolicons", {40, 60}));
  CFGsetConfigLong(cfgToolbarOptions, 1100, 0xF11);
  GDIsetPictureDrawer(before);
  dockwindow::close();
}

// A tool's text platforms read as every bit set until they are set, and
// then as the four bits given with every bit above them set. With
// selective text only the tools marked for it (bit 2) show their text
// beside their icons (a tool without an icon always shows its text), and
// a side strip shows every text; with large icons
// the icons are 32 pixels square and the strip's rows 44 high, and a tool
// with an icon and no text is 42 wide.
TEST_F(ToolObjs, LargeIconsAndTextForMarkedToolsOnly) {
  WND_init();
  squareicons icons;
  icons.filling = true;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  run("do $clib.$classes.Tools.$objs.1.$paneicon.$assign(1234)\ndo $clib.$classes.Tools.$objs.2.$paneicon.$assign(1234)\n"
      "do $clib.$classes.Tools.$objs.$add(2,'',1234,0)");
  EXPECT_EQ(run("set n to $clib.$classes.Tools.$objs.2.$textplatforms").n, -1) << "never set";
  run("do $clib.$classes.Tools.$objs.2.$textplatforms.$assign(5)");
  EXPECT_EQ(run("set n to $clib.$classes.Tools.$objs.2.$textplatforms").n, -11);
  run("do $clib.$classes.Tools.$objs.2.$textplatforms.$assign(1)");
  run("add toolbar Tools/t1/kDockTop\nadd toolbar Tools/l1/kDockLeft");
  auto texts = [](int16_t toolbar) {
    std::string out;
    for (const auto& t : dockwindow::current(toolbar)->tools()) out += "[" + t.text + "]";
    return out;
  };
  struct optioncase {
    int32_t options;
    const char *top, *left;
    int32_t thickness, iconside, barewidth;
  };
  // Docked strips' nibble: 2 text, 4 large icons, 8 text for marked tools.
  const optioncase cases[] = {
      {0xF11, "[][][Bold][]", "[][][Bold][]", 30, 16, 28},
      {0xF13, "[Go][Stop][Bold][]", "[Go][Stop][Bold][]", 30, 16, 28},
      {0xF1B, "[Go][][Bold][]", "[Go][Stop][Bold][]", 30, 16, 28},
      {0xF15, "[][][Bold][]", "[][][Bold][]", 44, 32, 42},
      {0xF1F, "[Go][][Bold][]", "[Go][Stop][Bold][]", 44, 32, 42},
  };
  for (const optioncase& c : cases) {
    CFGsetConfigLong(cfgToolbarOptions, 1100, c.options);
    dockwindow::refresh();
    dockwindow* top = dockwindow::current(0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->tools().size(), 4u);
    EXPECT_EQ(texts(0), c.top) << std::hex << c.options;
    EXPECT_EQ(texts(2), c.left) << std::hex << c.options;
    const qrect strip = top->oswindow()->bounds();
    EXPECT_EQ(strip.bottom - strip.top + 1, c.thickness) << std::hex << c.options;
    const auto& bare = top->tools()[3];
    EXPECT_EQ(bare.r.right - bare.r.left + 1, c.barewidth) << std::hex << c.options;
    icons.boxes.clear();
    wndevents::updateWindows();
    ASSERT_FALSE(icons.boxes.empty());
    for (const qrect& b : icons.boxes) EXPECT_EQ(b.right - b.left + 1, c.iconside) << std::hex << c.options;
    if (c.options == 0xF1F) {
      EXPECT_TRUE(golden::matches(top->oswindow()->dc(), "toollarge", {40, 60}));
    }
  }
  CFGsetConfigLong(cfgToolbarOptions, 1100, 0xF11);
  GDIsetPictureDrawer(before);
  dockwindow::close();
}

// A separator can be blank: it keeps its space on the strip and draws no
// line. Only a separator takes the setting; the class keeps it in a column
// of the tool record that readers of the shorter record pass over.
TEST_F(ToolObjs, ABlankSeparatorIsOnlyItsSpace) {
  WND_init();
  run("do $clib.$classes.Tools.$objs.$add(1,'')");
  struct blankcase {
    int16_t tool;
    int32_t canassign, assigned, reads;
  };
  for (const blankcase& c : {blankcase{4, 1, 1, 1}, blankcase{1, 0, 0, 0}}) {
    const std::string tool = "$clib.$classes.Tools.$objs." + std::to_string(c.tool) + ".$blank";
    EXPECT_EQ(run("set n to " + tool + ".$canassign").n, c.canassign) << c.tool;
    EXPECT_EQ(run("set n to " + tool + ".$assign(1)").n, c.assigned) << c.tool;
    EXPECT_EQ(run("set n to " + tool).n, c.reads) << c.tool;
  }
  // On the strip: the separator is as wide as ever, its middle left as
  // the strip's background while blank, a line once it is not.
  run("add toolbar Tools/t1/kDockTop");
  dockwindow::refresh();
  dockwindow* top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->tools().size(), 4u);
  const auto middle = [&] {
    wndevents::updateWindows();
    const auto& sep = top->tools()[3];
    EXPECT_TRUE(sep.blank == (run("set n to $clib.$classes.Tools.$objs.4.$blank").n != 0));
    return std::pair{wndfx::pixel(top->oswindow(), (sep.r.left + sep.r.right) / 2, (sep.r.top + sep.r.bottom) / 2),
                     wndfx::pixel(top->oswindow(), sep.r.left, (sep.r.top + sep.r.bottom) / 2)};
  };
  const qrect blankplace = top->tools()[3].r;
  const auto [blankmid, blankside] = middle();
  EXPECT_EQ(blankmid, blankside) << "no line";
  run("do $clib.$classes.Tools.$objs.4.$blank.$assign(0)\nremove toolbar t1\nadd toolbar Tools/t1/kDockTop");
  dockwindow::refresh();
  top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  const auto [linemid, lineside] = middle();
  EXPECT_NE(linemid, lineside) << "the separator's line";
  EXPECT_EQ(top->tools()[3].r.right - top->tools()[3].r.left, blankplace.right - blankplace.left);
  dockwindow::close();
}

TEST_F(ToolObjs, TheBlankColumnIsReadByShortAndLongRecordsAlike) {
  // The record as it was before the column came: eleven columns.
  short err = 0;
  auto* old = new rdeftype(err);
  ASSERT_EQ(err, 0);
  rdeftype* now = convrec::tooldef();
  for (short n = convrec::kToolTextPlatforms; n >= 1; --n) {
    finfotype info;
    now->getfinfo(n, info);
    old->setfinfo(n, info);
    old->setname(n, str255(("T" + std::to_string(n)).c_str(), kCsetNative));
  }
  old->buildnameind();
  const auto bytesof = [](crbtype& row) {
    row.recunset(0, 0);
    hptr at;
    int32_t len = 0;
    row.getrec(at, len);
    return std::vector<uchar>(at.address(), at.address() + len);
  };
  const auto readinto = [](crbtype& row, const std::vector<uchar>& bytes) {
    const bool read = row.setrec(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    row.recset(1);
    return read;
  };
  // Old to new: the new column reads 0, the others as they were.
  {
    crbtype shorter(old, 0, 0, err);
    shorter.recset(0);
    shorter.initrec(0);
    shorter.setlong(convrec::kToolType, kToolRadio);
    shorter.setlong(convrec::kToolTextPlatforms, 6);
    crbtype longer(now, 0, 0, err);
    ASSERT_TRUE(readinto(longer, bytesof(shorter)));
    EXPECT_EQ(longer.getlong(convrec::kToolType), kToolRadio);
    EXPECT_EQ(longer.getlong(convrec::kToolTextPlatforms), 6);
    EXPECT_EQ(longer.getlong(convrec::kToolBlank), 0);
  }
  // New to old: the old reader takes its columns and passes the new one.
  {
    crbtype longer(now, 0, 0, err);
    longer.recset(0);
    longer.initrec(0);
    longer.setlong(convrec::kToolType, kToolButton);
    longer.setlong(convrec::kToolTextPlatforms, 6);
    longer.setlong(convrec::kToolBlank, 1);
    crbtype shorter(old, 0, 0, err);
    ASSERT_TRUE(readinto(shorter, bytesof(longer)));
    EXPECT_EQ(shorter.getlong(convrec::kToolType), kToolButton);
    EXPECT_EQ(shorter.getlong(convrec::kToolTextPlatforms), 6);
    // Changed and written again by the old reader, the new column goes
    // with it.
    shorter.setlong(convrec::kToolWidth, 50);
    crbtype again(now, 0, 0, err);
    ASSERT_TRUE(readinto(again, bytesof(shorter)));
    EXPECT_EQ(again.getlong(convrec::kToolWidth), 50);
    EXPECT_EQ(again.getlong(convrec::kToolBlank), 1);
  }
  delete old;
}

// A list tool bound to a list variable shows the variable's lines (at
// most 64 in its menu) with its current line chosen, and a line picked
// becomes the list's current line; the field name is kept by name, from
// text or a field reference.
TEST_F(ToolObjs, AListToolShowsAndSetsItsVariable) {
  WND_init();
  run("do $clib.$classes.Tools.$objs.$add(6,'Colour',0,1)\n"
      "do $clib.$classes.Tools.$objs.4.$fieldname.$assign('#L1')\n"
      "do #L1.$define(#S5)\ndo #L1.$add('Red')\ndo #L1.$add('Green')\ndo #L1.$add('Blue')\n"
      "set #L1.$line to 2\nadd toolbar Tools/t1/kDockTop");
  EXPECT_EQ(run("if $clib.$classes.Tools.$objs.4.$fieldname='#L1'\nset n to 1\nend if").n, 1);
  dockwindow::refresh();
  dockwindow* top = dockwindow::current(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->tools().size(), 4u);
  const auto& list = top->tools()[3];
  EXPECT_TRUE(list.bound);
  EXPECT_EQ(list.choices, (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_EQ(dockwindow::chosen(list), 1);
  const qrect r = list.r;
  // The pop-up starts with no line marked: three lines down is Blue.
  for (int k = 0; k < 3; k++) menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  top->take(menutest::button(SDL_MOUSEBUTTONDOWN, top->oswindow()->id(), r.left + 2, r.top + 4));
  EXPECT_EQ(run("set n to #L1.$line").n, 3) << "the line picked is the list's current line";
  EXPECT_EQ(dockwindow::chosen(dockwindow::current(0)->tools()[3]), 2) << "shown so at once";
  // Of a list of 100 lines the menu shows 64: the last line it offers is
  // line 64.
  run("for #1 from 4 to 100 step 1\ndo #L1.$add(concat('Line ',#1))\nend for");
  dockwindow::refresh();
  ASSERT_EQ(dockwindow::current(0)->tools()[3].choices.size(), 100u);
  menutest::push(menutest::key(SDLK_END));
  menutest::push(menutest::key(SDLK_RETURN));
  top = dockwindow::current(0);
  top->take(menutest::button(SDL_MOUSEBUTTONDOWN, top->oswindow()->id(), r.left + 2, r.top + 4));
  EXPECT_EQ(run("set n to #L1.$line").n, 64);
  // The variable changed by a method shows at the next layout.
  run("set #L1.$line to 1");
  dockwindow::refresh();
  EXPECT_EQ(dockwindow::chosen(dockwindow::current(0)->tools()[3]), 0);
  // A name no variable has: the tool's own lines.
  run("do $root.$toolbars.t1.$objs.4.$fieldname.$assign('nosuchvariable')");
  dockwindow::refresh();
  EXPECT_FALSE(dockwindow::current(0)->tools()[3].bound);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  dockwindow::close();
}

// A shell whose user level the test sets.
class levelshell : public menushellservice {
 public:
  int16_t userlevel(const classref&) override { return level; }
  int16_t level = 0;
};

// A tool's access digits name the user levels that may use it: a user of
// another level finds it disabled, on the strip and to a click, as with
// the group's own access; a level of 0 may use every tool.
TEST_F(ToolObjs, AToolsAccessDisablesItForTheLevelsItBars) {
  WND_init();
  levelshell shell;
  menushellservice* const before = setmenushellservice(&shell);
  run("do $clib.$classes.Tools.$objs.Go.$access.$assign('27')\nadd toolbar Tools/t1/kDockTop");
  const struct {
    int16_t level;
    const char* groupaccess;
    bool go, stop;
  } cases[] = {{0, "12345678", true, true}, {2, "12345678", true, true}, {3, "12345678", false, true},
               {-1, "12345678", false, false}, {2, "3", false, false}};
  for (const auto& c : cases) {
    shell.level = c.level;
    run(std::string("do $root.$toolbars.t1.$access.$assign('") + c.groupaccess + "')");
    dockwindow::refresh();
    dockwindow* top = dockwindow::current(0);
    ASSERT_NE(top, nullptr);
    ASSERT_GE(top->tools().size(), 2u);
    EXPECT_EQ(top->tools()[0].enabled, c.go) << c.level << " " << c.groupaccess;
    EXPECT_EQ(top->tools()[1].enabled, c.stop) << c.level << " " << c.groupaccess;
  }
  setmenushellservice(before);
  dockwindow::close();
}

// Takes the desktop modes the tools ask for.
class desktopsvc : public gnumservice {
 public:
  int16_t setdesktopmode(int16_t mode) override {
    modes.push_back(mode);
    return 0;
  }
  std::vector<int16_t> modes;
};

// The program's own groups stand on a strip from their texts, their radio
// buttons checking one of their run and running their commands; a group
// of a class shows its lists, boxes and pickers, whose values are picked
// from the lines they pop up and sent as the tool's click.
TEST_F(ToolObjs, BuiltInGroupsAndToolsThatChoose) {
  WND_init();
  desktopsvc desktop;
  gnumservice* previous = setgnumservice(&desktop);
  ASSERT_TRUE(gTLBmanager->addToolGroup(0, kGroupDesktop));
  dockwindow::refresh();
  dockwindow* dock = dockwindow::current();
  ASSERT_NE(dock, nullptr);
  ASSERT_EQ(dock->groups().size(), 1u);
  EXPECT_EQ(dock->groups()[0].builtin, kGroupDesktop);
  ASSERT_GE(dock->tools().size(), 3u);
  auto click = [&](size_t i) {
    const qrect r = dock->tools()[i].r;
    dock->take(menutest::button(SDL_MOUSEBUTTONDOWN, dock->oswindow()->id(), r.left + 2, r.top + 4));
  };
  auto checks = [&] {
    std::string out;
    for (size_t i = 0; i < 3; i++) out += dock->tools()[i].checked ? "+" : "-";
    return out;
  };
  click(1);
  EXPECT_EQ(checks(), "-+-");
  click(2);
  EXPECT_EQ(checks(), "--+");
  click(2);  // checked already: nothing runs
  EXPECT_EQ(desktop.modes, (std::vector<int16_t>{2, 4}));

  // Kinds 6 (drop list, lines given), 11 (colour picker) and 9 (font
  // sizes) of a class; 6 to 9 take a calculation, an icon and a width.
  run("do $clib.$classes.Tools.$objs.$add(7,'',0,90)\ndo $clib.$classes.Tools.$objs.$add(11,'Ink',0,1)\n"
      "do $clib.$classes.Tools.$objs.$add(10,'',0,0)");
  {
    classholder c(fmtref{host.get(), tools});
    crbtype* rec = convrec::definitionrow(c->getfldcrb(4, 1), 4, convrec::tooldef(), convrec::kToolColumns);
    ASSERT_NE(rec, nullptr);
    fldval lines;
    lines.setchar(str255("North,South,East", kCsetNative), 0);
    rec->putfval(convrec::kToolLines, lines);
    c->setalt(kFmtColFields);
  }
  ASSERT_EQ(host->save(tools, nullptr), 0);
  for (short n : {4, 5, 6}) method(tools, n, "$event", "on event 5\nset #S1 to $thisobj.$name");
  EXPECT_EQ(run("add toolbar Tools/t1/kDockTop\nset n to #F").n, 1);
  dockwindow::refresh();
  dock = dockwindow::current();
  ASSERT_EQ(dock->tools().size(), 3u + 6u);
  const dockwindow::tool& box = dock->tools()[3 + 3];
  EXPECT_EQ(box.type, kToolDropList);
  EXPECT_EQ(box.r.right - box.r.left + 1, 90);
  EXPECT_EQ(box.choices, (std::vector<std::string>{"North", "South", "East"}));
  EXPECT_EQ(box.chosen, 0);
  EXPECT_EQ(dock->tools()[3 + 5].type, kToolSizeCombo);
  EXPECT_EQ(dock->tools()[3 + 5].r.right - dock->tools()[3 + 5].r.left + 1, 70) << "width 0 takes 70";
  log();
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  click(3 + 3);
  EXPECT_EQ(log(), "_1004") << "the box's click event";
  EXPECT_EQ(dock->tools()[3 + 3].chosen, 2);
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  click(3 + 4);
  EXPECT_EQ(dock->tools()[3 + 4].chosen, 2) << "the colour picked";
  menutest::push(menutest::key(SDLK_ESCAPE));
  log();
  click(3 + 4);
  EXPECT_EQ(log(), "") << "nothing picked sends nothing";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(dock->oswindow()->dc(), "builtin_and_choosers", {40, 60}));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  gTLBmanager->removeToolGroup(kGroupDesktop);
  setgnumservice(previous);
  dockwindow::close();
}

// Each floating group stands in a window of its own with a title strip:
// the strip drags the window, its close box closes the instance or takes
// a built-in group away (and off the next start); a built-in group grows
// by its corner into rows of fewer tools.
TEST_F(ToolObjs, FloatingGroupsHaveWindowsOfTheirOwn) {
  WND_init();
  run("do $clib.$classes.Tools.$title.$assign('Editing')");
  EXPECT_EQ(run("add toolbar Tools/f1/kDockFloating\nset n to #F").n, 1);
  ASSERT_TRUE(gTLBmanager->addToolGroup(4, kGroupStandard));
  dockwindow::refresh();
  ASSERT_EQ(dockwindow::floaters().size(), 2u);
  dockwindow* standard = dockwindow::floaters()[0];
  dockwindow* f1 = dockwindow::floaters()[1];
  EXPECT_EQ(standard->groups()[0].builtin, kGroupStandard);
  EXPECT_EQ(f1->groups()[0].inst, gTLBmanager->instances(4).front());
  EXPECT_NE(standard->oswindow()->bounds().top, f1->oswindow()->bounds().top) << "one below the other";
  EXPECT_GE(f1->tools()[0].r.top, dockwindow::kTitleHeight) << "tools below the title strip";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(f1->oswindow()->dc(), "floating_titled", {40, 60}));

  // The title strip drags its window; a release moves it by the travel.
  const uint32_t id = f1->oswindow()->id();
  const qrect before = f1->oswindow()->bounds();
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, id, 20, 6));
  ASSERT_TRUE(dockwindow::dragging());
  dockwindow::takeany(menutest::motion(id, 20 - 100, 6 + 150));
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONUP, id, 20 - 100, 6 + 150));
  ASSERT_EQ(dockwindow::floaters().size(), 2u);
  f1 = dockwindow::floaters()[1];
  EXPECT_EQ(f1->oswindow()->bounds().top, before.top + 150);
  EXPECT_EQ(f1->oswindow()->bounds().left, before.left - 100);

  // The built-in group grows into two rows by its corner.
  standard = dockwindow::floaters()[0];
  const qrect corner = standard->growbox();
  ASSERT_GT(corner.right, 0) << "a built-in group may be resized";
  const std::vector<dockwindow::shape> shapes = standard->shapes();
  ASSERT_GE(shapes.size(), 3u);
  const uint32_t sid = standard->oswindow()->id();
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, sid, corner.right - 1, corner.bottom - 1));
  dockwindow::takeany(menutest::motion(sid, shapes[1].size.h, corner.bottom));
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONUP, sid, shapes[1].size.h, corner.bottom));
  standard = dockwindow::floaters()[0];
  EXPECT_GT(standard->tools().back().r.top, standard->tools().front().r.top) << "in rows now";

  // The close box: the instance closes, the built-in group goes and is
  // marked not to open at the next start.
  const qrect x = f1->closebox();
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, f1->oswindow()->id(), x.left + 2, x.top + 2));
  EXPECT_TRUE(gTLBmanager->instances(4).empty());
  EXPECT_EQ(run("set n to isnull($root.$toolbars.$findname('f1'))").n, 1);
  ASSERT_EQ(dockwindow::floaters().size(), 1u);
  standard = dockwindow::floaters()[0];
  const qrect sx = standard->closebox();
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, standard->oswindow()->id(), sx.left + 2, sx.top + 2));
  EXPECT_EQ(gTLBmanager->findToolgroup(kGroupStandard), -1);
  EXPECT_TRUE(dockwindow::floaters().empty());
  int32_t on = 1;
  CFGgetConfigLong(cfgIdeToolbars, 1000, on, 1);
  EXPECT_EQ(on, 0);
  dockwindow::close();
}

// The shapes of a group of six buttons: one (a column), two, three and
// six a row; four and five a row would take as many rows as three.
TEST(ToolShapes, SixButtonsGrowIntoFourShapes) {
  const std::vector<qpoint> sizes(6, qpoint{24, 40});
  const std::vector<dockwindow::shape> shapes =
      dockwindow::resizeshapes(sizes, sizes, std::vector<bool>(6, false), true);
  std::vector<int32_t> perrow;
  for (const auto& sh : shapes) perrow.push_back(sh.perrow);
  EXPECT_EQ(perrow, (std::vector<int32_t>{1, 2, 3, 6}));
  EXPECT_EQ(shapes[0].size.h, 40 + 4);
  EXPECT_EQ(shapes[0].size.v, 6 * 24 + 4);
  EXPECT_EQ(shapes.back().size.h, 6 * 40 + 4);
  // Without a column, the first is two a row; a separator takes only its
  // thickness in a column.
  EXPECT_EQ(dockwindow::resizeshapes(sizes, sizes, std::vector<bool>(6, false), false).front().perrow, 2);
  std::vector<qpoint> across = sizes, down = sizes;
  across[2] = qpoint{24, 5};
  down[2] = qpoint{5, 40};
  std::vector<bool> sep(6, false);
  sep[2] = true;
  EXPECT_EQ(dockwindow::resizeshapes(across, down, sep, true).front().size.v, 5 * 24 + 5 + 4);
  EXPECT_EQ(dockwindow::shapeat(shapes, 0), 0u);
  EXPECT_EQ(dockwindow::shapeat(shapes, 10000), shapes.size() - 1);
}

// The standard group's tools that follow the File menu's save, revert and
// print lines: with no window in front nothing allows them; while every
// menu is disabled they stay as they were.
TEST_F(ToolObjs, TheStandardGroupFollowsTheFileMenu) {
  WND_init();
  qmenu file;
  ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
  file.install(kMenuFile);
  ASSERT_TRUE(gTLBmanager->addToolGroup(0, kGroupStandard));
  dockwindow::refresh();
  auto enabled = [&] {
    std::string out;
    for (const auto& t : dockwindow::current(0)->tools())
      if (t.builtin == kGroupStandard && t.type != kToolSeparator) out += t.enabled ? "+" : "-";
    return out;
  };
  EXPECT_EQ(enabled(), "++++++++");
  SetFileMenu();
  EXPECT_EQ(enabled(), "--++-+++") << "save, revert and print follow the lines";
  qmenu::setdisableall(1);
  dockwindow::setbuiltinenabled(kGroupStandard, 1, true);
  SetFileMenu();
  EXPECT_EQ(enabled(), "+-++-+++") << "left alone while every menu is disabled";
  qmenu::setdisableall(0);
  gTLBmanager->removeToolGroup(kGroupStandard);
  file.install(0);
  file.close();
  dockwindow::close();
}

// A dialog window of the program's own that counts the File menu's state
// questions it hears, filling in every line each time.
class statedialog : public tqwfld {
 public:
  statedialog() : tqwfld(tqwnd::kDialogKind) {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    constexpr int32_t kMsgMenuState = 1038;
    constexpr intptr_t kFileMenu = 1;
    if (message != kMsgMenuState || wParam != kFileMenu) return tqwfld::WndProc(message, wParam, lParam);
    asked++;
    reinterpret_cast<FLDfileState*>(lParam)->flags = FLDfileState::kSave | FLDfileState::kPrint;
    return 1;
  }
  int asked = 0;
};

// A wait for entry on the main stack.
class entrywait : public tqcEdmode {
 public:
  entrywait() : tqcEdmode(kEdmodeEnter) {}
  void testedwc(uchar, uchar) override {}
};

// While a method waits for entry, the program's own dialog in front hears
// of the File menu first, even with every menu and toolbar disabled (the
// lines then stay as they were); without the wait it is not asked then.
TEST_F(ToolObjs, ADialogInFrontHearsOfTheFileMenuWhileEntryIsAwaited) {
  constexpr int32_t kLineSave = 78;
  WND_init();
  ASSERT_TRUE(mainStack->empty());
  qmenu file;
  ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
  file.install(kMenuFile);
  const qrect bounds{100, 50, 199, 249};
  auto* os = new OSwindow(bounds, 0);
  auto* dialog = new statedialog;
  auto* wnd = new tqwnd(dialog, bounds, 0, 0);
  dialog->setWind(wnd);
  wnd->gnum = tqwnd::kDialogKind;
  wnd->setvisible(1);
  FLDcreateStruct c;
  c.port = os;
  c.style = kWSvisible;
  c.rect = qrect{0, 0, 99, 199};
  ASSERT_TRUE(dialog->setup(&c));
  tqwnd::setTopWindow(wnd);
  ASSERT_EQ(tqwnd::topWindow(), wnd);
  struct play {
    bool waiting, alldisabled;
    int asked;
  } const plays[] = {{false, true, 0}, {true, true, 1}};
  for (const play& p : plays) {
    auto* wait = p.waiting ? new entrywait : nullptr;
    if (wait != nullptr) mainStack->push(wait);
    ASSERT_EQ(tqcEdmode::stackmode(), p.waiting ? kEdmodeEnter : kEdmodeOff);
    qmenu::setdisableall(p.alldisabled ? 1 : 0);
    const bool saveBefore = file.isenabled(kLineSave);
    dialog->asked = 0;
    SetFileMenu();
    EXPECT_EQ(dialog->asked, p.asked) << p.waiting;
    EXPECT_EQ(file.isenabled(kLineSave), saveBefore) << "what the dialog filled in is not used";
    qmenu::setdisableall(0);
    if (wait != nullptr) mainStack->clear(nullptr, nullptr, 0, 0);
  }
  delete dialog;
  delete wnd;
  delete os;
  file.install(0);
  file.close();
}

// The View menu's store line (1600) and the view group's store tool
// follow whether the component store has anything to offer; its
// properties line (66) and tool are on while the class browser can be
// called, even when no field allows them.
class viewshell : public menushellservice {
 public:
  bool storeoffers() override { return offers; }
  bool cancallbrowser() override { return browser; }
  bool offers = false, browser = false;
};

TEST_F(ToolObjs, TheViewMenuFollowsTheStoreAndTheBrowser) {
  WND_init();
  viewshell shell;
  menushellservice* const before = setmenushellservice(&shell);
  qmenu file, view;
  ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
  file.install(kMenuFile);
  ASSERT_TRUE(view.open(kMenuView, static_cast<int32_t>(0)));
  view.install(kMenuView);
  ASSERT_TRUE(gTLBmanager->addToolGroup(0, kGroupView));
  dockwindow::refresh();
  auto tool = [&](short id) {
    for (const auto& t : dockwindow::current(0)->tools())
      if (t.builtin == kGroupView && t.n == id) return t.enabled;
    ADD_FAILURE() << "no tool " << id;
    return false;
  };
  struct viewcase {
    bool offers, browser;
  };
  for (const viewcase c : {viewcase{true, false}, viewcase{false, true}, viewcase{false, false}, viewcase{true, true}}) {
    shell.offers = c.offers;
    shell.browser = c.browser;
    SetFileMenu();
    EXPECT_EQ(view.isenabled(1600), c.offers) << c.offers << c.browser;
    EXPECT_EQ(tool(2), c.offers) << c.offers << c.browser;
    EXPECT_EQ(view.isenabled(66), c.browser) << c.offers << c.browser;
    EXPECT_EQ(tool(5), c.browser) << c.offers << c.browser;
  }
  // The store line is brought up to date with every menu disabled too.
  qmenu::setdisableall(1);
  shell.offers = false;
  SetFileMenu();
  EXPECT_FALSE(view.isenabled(1600));
  qmenu::setdisableall(0);
  setmenushellservice(before);
  gTLBmanager->removeToolGroup(kGroupView);
  view.install(0);
  view.close();
  file.install(0);
  file.close();
  dockwindow::close();
}

// A left strip whose groups pass the bottom of its band goes on in a
// second column, as wide as the first, and takes both off the working
// area.
TEST_F(ToolObjs, ASideStripTooLongForTheScreenTakesASecondColumn) {
  WND_init();
  std::string text;
  for (int k = 1; k <= 14; k++) text += "add toolbar Tools/s" + std::to_string(k) + "/kDockLeft\n";
  run(text);
  dockwindow::refresh();
  dockwindow* left = dockwindow::current(2);
  ASSERT_NE(left, nullptr);
  const auto& groups = left->groups();
  ASSERT_EQ(groups.size(), 14u);
  EXPECT_EQ(groups.front().r.left, groups[1].r.left);
  EXPECT_GT(groups.back().r.left, groups.front().r.left) << "a second column";
  EXPECT_LT(groups.back().r.top, groups[groups.size() / 2].r.top) << "starting at the top again";
  const qrect b = left->oswindow()->bounds();
  EXPECT_GE(b.right - b.left + 1, 2 * (groups.front().r.right - groups.front().r.left + 1));
  for (const auto& g : groups) EXPECT_LE(b.top + g.r.bottom, b.bottom) << "inside its band";
  qrect area;
  GDIgetScreenRect(kScreenLessLeft, &area);
  EXPECT_EQ(area.left, b.right + 1);
  for (int k = 1; k <= 14; k++) run("remove toolbar s" + std::to_string(k));
  dockwindow::close();
}

// A side strip's groups have places of their own down its column: a
// group dragged lower stands where it was dropped, the one above it
// staying.
TEST_F(ToolObjs, ASideStripsGroupsKeepTheirPlaces) {
  WND_init();
  run("add toolbar Tools/v1/kDockLeft\nadd toolbar Tools/v2/kDockLeft");
  dockwindow::refresh();
  dockwindow* left = dockwindow::current(2);
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->groups().size(), 2u);
  const qrect first = left->groups()[0].r, second = left->groups()[1].r;
  const uint32_t id = left->oswindow()->id();
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONDOWN, id, second.left + 6, second.top + 3));
  dockwindow::takeany(menutest::motion(id, second.left + 6, 407));
  dockwindow::takeany(menutest::button(SDL_MOUSEBUTTONUP, id, second.left + 6, 407));
  ASSERT_EQ(left->groups().size(), 2u);
  EXPECT_EQ(left->groups()[0].r.top, first.top);
  EXPECT_EQ(left->groups()[1].r.top, 400) << "where it was dropped";
  EXPECT_EQ(left->groups()[1].r.left, first.left) << "in the same column";
  EXPECT_EQ(left->rows(), 1);
  run("remove toolbar v1\nremove toolbar v2");
  dockwindow::close();
}

// Tips: the next tool's tip shows at once when one just closed; a tip
// wider than half the screen wraps into lines; a tip stays on the screen;
// with the toolbar tips preference off none shows.
TEST_F(ToolObjs, TipsReopenAtOnceWrapAndStayOnTheScreen) {
  WND_init();
  EXPECT_EQ(run("add toolbar Tools/t6/kDockTop\nset n to #F").n, 1);
  const std::string longtip(60, 'w');
  run("do $root.$toolbars.t6.$objs.Go.$tooltip.$assign('Starts it')\n"
      "do $root.$toolbars.t6.$objs.Stop.$tooltip.$assign('" + longtip + " " + longtip + " " + longtip + "')\n"
      "do $root.$toolbars.t6.$objs.Bold.$tooltip.$assign('Bold')");
  dockwindow::refresh();
  dockwindow* dock = dockwindow::current();
  ASSERT_NE(dock, nullptr);
  const uint32_t id = dock->oswindow()->id();
  auto over = [&](size_t i) { dock->take(menutest::motion(id, dock->tools()[i].r.left + 4, dock->tools()[i].r.top + 4)); };
  over(0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * dockwindow::kTipDelayMs);
  while (dock->tiptext().empty() && std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  ASSERT_EQ(dock->tiptext(), "Starts it");
  EXPECT_EQ(dock->tiplines(), 1u);
  // The tool under the mouse is drawn hot.
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(dock->oswindow()->dc(), "toolbar_hot", {40, 60}));
  over(1);
  EXPECT_EQ(dock->tiptext().size(), 3 * longtip.size() + 2) << "at once, without the delay";
  EXPECT_EQ(dock->tiplines(), 3u) << "wrapped";
  qrect screen;
  doGetMainScreen(&screen);
  ASSERT_NE(dock->tipwindow(), nullptr);
  EXPECT_LE(dock->tipwindow()->bounds().right - dock->tipwindow()->bounds().left + 1, (screen.right + 1) / 3 + 8);
  // The strip's last tool near the right edge: its tip ends inside it.
  dock->take(menutest::motion(id, 1, 1));
  run("do $root.$toolbars.t6.$objs.Bold.$tooltip.$assign('" + longtip + "')");
  CFGsetConfigLong(cfgPrefs, 1009, 2);
  dockwindow::refresh();
  over(2);
  EXPECT_EQ(dock->tiptext(), "") << "toolbar tips off";
  CFGsetConfigLong(cfgPrefs, 1009, 3);
  dockwindow::close();
  run("remove toolbar t6");
}

// A tip that would pass the screen's right side ends a pixel inside it.
TEST(ToolTips, ATipStaysOnTheScreen) {
  WND_init();
  qrect area;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &area);
  const qrect r = dockwindow::tiponscreen(qrect{10, area.right - 20, 30, area.right + 80});
  EXPECT_EQ(r.right, area.right - 1);
  const qrect low = dockwindow::tiponscreen(qrect{area.bottom - 5, 100, area.bottom + 15, 200});
  EXPECT_EQ(low.bottom, area.bottom - 5);
  const qrect wide = dockwindow::tiponscreen(qrect{10, 3, 30, area.right + 500});
  EXPECT_EQ(wide.left, 3) << "never nearer than 5 to the left side: it moves no further";
}

// A tip stands by its tool as the tool's strip faces the screen: below
// on a top or floating strip, above on a bottom one, right of a left one
// and left of a right one, 4 pixels away.
TEST(ToolTips, ATipStandsByItsToolOnTheSideItsStripFaces) {
  const qrect tool{100, 200, 123, 249};
  const qpoint size{20, 60};
  const struct {
    int16_t toolbar;
    qrect expect;
  } cases[] = {
      {0, {127, 200, 146, 259}}, {4, {127, 200, 146, 259}}, {1, {77, 200, 96, 259}},
      {2, {100, 253, 119, 312}}, {3, {100, 137, 119, 196}},
  };
  for (const auto& c : cases) {
    const qrect r = dockwindow::tipbox(c.toolbar, tool, size);
    EXPECT_EQ(r.top, c.expect.top) << c.toolbar;
    EXPECT_EQ(r.left, c.expect.left) << c.toolbar;
    EXPECT_EQ(r.bottom, c.expect.bottom) << c.toolbar;
    EXPECT_EQ(r.right, c.expect.right) << c.toolbar;
  }
}

// Counts the toolbar options asked for.
class optionssvc : public gnumservice {
 public:
  int16_t idetoolbars() override {
    ++asked;
    return 0;
  }
  int asked = 0;
};

// A right press on a strip pops up its context menu; its line opens the
// toolbar options.
TEST_F(ToolObjs, AStripsContextMenuOpensTheToolbarOptions) {
  WND_init();
  optionssvc options;
  gnumservice* previous = setgnumservice(&options);
  EXPECT_EQ(run("add toolbar Tools/t6/kDockTop\nset n to #F").n, 1);
  dockwindow::refresh();
  dockwindow* dock = dockwindow::current();
  ASSERT_NE(dock, nullptr);
  SDL_Event right = menutest::button(SDL_MOUSEBUTTONDOWN, dock->oswindow()->id(), 400, 10);
  right.button.button = SDL_BUTTON_RIGHT;
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  EXPECT_TRUE(dock->take(right));
  EXPECT_EQ(options.asked, 1);
  menutest::push(menutest::key(SDLK_ESCAPE));
  EXPECT_TRUE(dock->take(right));
  EXPECT_EQ(options.asked, 1) << "nothing chosen";
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  setgnumservice(previous);
  dockwindow::close();
  run("remove toolbar t6");
}

}  // namespace
