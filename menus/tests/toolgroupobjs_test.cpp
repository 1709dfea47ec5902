// The tools of open toolbar instances as methods reach them: found,
// walked, read and changed through the instance's group of tools, which
// works on the instance's own copy of its class (the library's class
// stays as it was), and followed by the tool buttons a window's toolbar
// shows; added, copied and removed; and the instance's dock constant and
// hiding while its task is not active.

#include <gtest/gtest.h>

#include <string>

#include "fields/tqftoolgroup.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/calctext.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "menus/tqitoolgroupinst.h"
#include "menus/wndbars.h"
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
// the instance's: its name, type, text and states come along.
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
  run("do $root.$toolbars.$remove($root.$toolbars.$findname('t2'))");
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
  fldval off;
  off.setlong(0);
  std::vector<fldval*> parms{&off};
  const locptype loc;
  valpasstype vp(item.get(), loc, reinterpret_cast<uchar*>(parms.data()), -1);
  fldval result;
  ASSERT_TRUE(item->value1(506, 9, 0, vp, result));
  EXPECT_EQ(result.getlong(), 1);
  EXPECT_FALSE(inst->showntool(2)->isEnabled());
  fldval text;
  text.setchar(str255("Halt", kCsetNative), 0);
  parms[0] = &text;
  valpasstype vp2(item.get(), loc, reinterpret_cast<uchar*>(parms.data()), -1);
  ASSERT_TRUE(item->value1(444, 9, 0, vp2, result));
  ASSERT_NE(inst->showntool(2), nullptr);
  auto* button = dynamic_cast<tqfPush*>(inst->showntool(2)->field());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->label(), "Halt");
  EXPECT_FALSE(inst->showntool(2)->isEnabled()) << "made afresh from the copy, still disabled";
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
