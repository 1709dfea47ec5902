// The root's groups of installed menus and toolbars as methods use them:
// installing menu classes at positions and toolbar classes on docking
// areas, finding and walking them, and taking them out again; the class
// commands that open and close toolbar instances; and the docking areas'
// bars and the toolbars docked in each.

#include <string>

#include <vector>

#include "app/tests/rootfixture.h"
#include "core/util/config.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/menuinst.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "windows/wndopen.h"

namespace {

using RootMenus = roottest::rootfx;
using roottest::vars;

// How many open instances the class has.
int openinstances(const fmtref& cls) {
  int n = 0;
  appinst* at = nullptr;
  while (appinst::next(at, cls, 0)) ++n;
  return n;
}

TEST_F(RootMenus, MenusInstallFindWalkAndGo) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Actions", kCsetNative), kFmtMenu, cls), 0);
  addvar(host.get(), cls, 121, "got", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct", "set got to p1", {{"p1", kNumber}});
  const fmtref actions{host.get(), cls};
  auto got = [&]() { return classvalue(cls, 1).getlong(); };

  // Without a position a menu goes last; position 1 is the first user
  // menu, and the one there makes room. The parameters after the position
  // are the construction's.
  vars v = run("make r refer to $root.$menus.$add('Actions','m1')\nset s to r.$name\n"
               "make r refer to $root.$menus.$add('Actions','m2',1,41)\nset msg to r.$name\n"
               "set n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m1");
  EXPECT_EQ(v.msg, "m2");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(got(), 41);
  auto* m1 = dynamic_cast<menuinst*>(menuinst::find(202));
  ASSERT_NE(m1, nullptr);
  str255 name;
  m1->getname(name);
  EXPECT_EQ(name.view(), "m1");

  // The walk goes left to right; by position 1 to 99 are the user menus.
  v = run("make r refer to $root.$menus.$first()\nset s to r.$name\n"
          "set msg to $root.$menus.$next(r).$name\nset n to len($root.$menus.$next($root.$menus.$next(r)).$name)");
  EXPECT_EQ(v.s, "m2");
  EXPECT_EQ(v.msg, "m1");
  EXPECT_EQ(v.n, 0);
  // The system values name the classes of the installed menus in the bar's
  // order, and nothing past the last.
  v = run("set s to sys(30)\nset msg to sys(31)\nset n to len(sys(32))");
  EXPECT_EQ(v.s, "Actions");
  EXPECT_EQ(v.msg, "Actions");
  EXPECT_EQ(v.n, 0);
  v = run("set s to $root.$menus.$findident(2).$name\nset msg to $root.$menus.$findname('m2').$name\n"
          "set n to len($root.$menus.$findident(3).$name)");
  EXPECT_EQ(v.s, "m1");
  EXPECT_EQ(v.msg, "m2");
  EXPECT_EQ(v.n, 0);

  // Installing a name already open moves that menu: no second instance;
  // a position out of 1 to 99 puts it last.
  v = run("make r refer to $root.$menus.$add('Actions','m2',150)\nset s to $root.$menus.$first().$name\n"
          "set n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m1");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(openinstances(actions), 2);
  // The number 0 is such a position too, not the constant of no place: the
  // menu moves last and stays in the bar; only the constant takes it out.
  v = run("make r refer to $root.$menus.$add('Actions','m1',1)\nmake r refer to $root.$menus.$add('Actions','m1',0)\n"
          "set s to $root.$menus.$findident(2).$name\nset n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m1");
  EXPECT_EQ(v.n, 2);
  v = run("make r refer to $root.$menus.$add('Actions','m2',kMenuNoPosition)\nset s to $root.$menus.$first().$name\n"
          "set n to $root.$menus.$count()\nmake r refer to $root.$menus.$add('Actions','m2',1)");
  EXPECT_EQ(v.s, "m1");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(openinstances(actions), 2);

  // Not a menu class, or no class: nothing is installed.
  v = run("make r refer to $root.$menus.$add('Nothing','x')\nmake r refer to $root.$menus.$add('runner1','y')\n"
          "set n to $root.$menus.$count()");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(openinstances(actions), 2);

  // Removing closes the menu: it leaves the bar, and the one right of it
  // moves up. What is no installed menu is not removed.
  v = run("set n to $root.$menus.$remove($root.$menus.$findname('m1'))\nset code to $root.$menus.$count()\n"
          "set s to $root.$menus.$findident(1).$name\nset msg to $root.$menus.$remove($root.$menus.$findname('zz'))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "m2");
  EXPECT_EQ(v.msg, "0");
  EXPECT_EQ(openinstances(actions), 1);

  // The class item installs its own class, the name being parameter 1.
  v = run("make r refer to $clib.$classes.Actions.$open('m3',1,44)\nset s to r.$name\n"
          "set msg to $root.$menus.$first().$name\nset n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m3");
  EXPECT_EQ(v.msg, "m3");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(got(), 44);

  // Find-or-open gives the class's first menu in the bar rather than a new
  // one; menus that are open but out of the bar do not count.
  v = run("make r refer to $clib.$classes.Actions.$openonce('m4')\nset s to r.$name\n"
          "set n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m3");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(openinstances(actions), 2);
  v = run("make r refer to $root.$menus.$add('Actions','m2',kMenuNoPosition)\n"
          "set n to $root.$menus.$remove($root.$menus.$findname('m3'))\n"
          "make r refer to $clib.$classes.Actions.$openonce('m5')\nset s to r.$name\nset n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m5");
  EXPECT_EQ(v.n, 1);
  // m2, out of the bar, and m5.
  EXPECT_EQ(openinstances(actions), 2);
}

// A removed menu is closed, as a closed window is: its destruct method
// runs, neither its name nor its place finds it (nor its lines), and
// removing it again answers 0. A menu whose class refuses to close stays
// in the bar, and its removal answers 0.
TEST_F(RootMenus, ARemovedMenuIsClosedAndNoLongerFound) {
  const int32_t cls = newclass("Actions", kFmtMenu);
  addvar(host.get(), cls, 121, "gone", kNumber);
  storetext(host.get(), cls, 0, 0, "$destruct", "set gone to gone+1");
  vars v = run("set n to $clib.$classes.Actions.$objs.$add('Open',1,0).$order\n"
               "make r refer to $root.$menus.$add('Actions','m1')\n"
               "set n to $root.$menus.m1.$objs.Open.$checked.$assign(1)\n"
               "make r refer to $root.$menus.m1\nset n to $root.$menus.$remove(r)\n"
               "set code to $root.$menus.$remove(r)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(classvalue(cls, 1).getlong(), 1);
  EXPECT_EQ(openinstances(fmtref{host.get(), cls}), 0);
  const char* const gone[] = {
      "set s to $root.$menus.$findname('m1').$name",
      "set s to $root.$menus.$findident(1).$name",
      "set s to $root.$menus.$first().$name",
      "set s to $root.$menus.m1.$name",
      "set s to $root.$menus.m1.$objs.Open.$checked",
  };
  for (const char* line : gone) {
    SCOPED_TRACE(line);
    v = run(std::string(line) + "\nset n to $root.$menus.$count()");
    EXPECT_EQ(v.s, "");
    EXPECT_EQ(v.n, 0);
  }
  // Installed again, the menu is a new one: its line as the class has it.
  v = run("make r refer to $root.$menus.$add('Actions','m1')\nset s to $root.$menus.m1.$objs.Open.$checked\n"
          "set n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.n, 1);

  const int32_t kept = newclass("Kept", kFmtMenu);
  storetext(host.get(), kept, 0, 0, "$canclose", "Return 0");
  v = run("make r refer to $root.$menus.$add('Kept','k1')\nset n to $root.$menus.$remove(r)\n"
          "set code to $root.$menus.$count()\nset s to $root.$menus.$findident(2).$name");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 2);
  EXPECT_EQ(v.s, "k1");
}

// An installed menu answers its place among the user menus, its title and
// its enabled state, and takes new ones; its lines (the class's, copied)
// are found, walked and read, and take new enabled and checked states.
// Adding or removing lines, or a line's new text, is not built: asking
// says so (8261) rather than answering as if done.
TEST_F(RootMenus, AnInstalledMenuAnswersItsPlaceTitleStateAndLines) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Actions", kCsetNative), kFmtMenu, cls), 0);
  vars v = run("set n to $clib.$classes.Actions.$objs.$add('Open',1,0).$order\n"
               "set code to $clib.$classes.Actions.$objs.$add('Close',0,1).$order");
  ASSERT_EQ(v.code, 2);
  v = run("make r refer to $root.$menus.$add('Actions','m1')\nmake r refer to $root.$menus.$add('Actions','m2')\n"
               "make r refer to $root.$menus.$add('Actions','m3')\nset n to $root.$menus.m3.$order\n"
               "set code to $root.$menus.$findname('m3').$ident\nset s to $root.$menus.m3.$order.$canassign");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.code, 3);
  EXPECT_EQ(v.s, "1");
  auto* m3 = dynamic_cast<menuinst*>(menuinst::find(203));
  ASSERT_NE(m3, nullptr);
  // A place 1 to 99 moves it there; any other number puts it last.
  const struct {
    const char* given;
    int32_t posn;
  } places[] = {{"1", 201}, {"150", 203}, {"2", 202}, {"0", 203}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.given);
    v = run(std::string("set n to $root.$menus.m3.$order.$assign(") + p.given + ")\nset code to $root.$menus.m3.$order");
    EXPECT_EQ(v.n, 1);
    EXPECT_EQ(m3->getposn(), p.posn);
    EXPECT_EQ(v.code, p.posn - 200);
  }

  // The title is the instance's own: its menu shows it, the class keeps
  // none.
  v = run("set s to $root.$menus.m1.$title\nset n to $root.$menus.m1.$title.$assign('Tt')\n"
          "set msg to $root.$menus.m1.$title\nset code to len($root.$menus.m2.$title)");
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "Tt");
  EXPECT_EQ(v.code, 0);
  auto* m1 = dynamic_cast<menuinst*>(menuinst::find(201));
  ASSERT_NE(m1, nullptr);
  str255 shown;
  m1->platformmenu().gettext(0, shown);
  EXPECT_EQ(shown.view(), "Tt");

  v = run("set n to $root.$menus.m1.$enabled.$assign(0)\nset code to $root.$menus.m1.$enabled\n"
          "set s to $root.$menus.m1.$enabled.$assign(1)\nset msg to $root.$menus.m1.$enabled");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "1");
  EXPECT_TRUE(m1->isenabled(0));

  // The lines: counted, walked, found by ident and by name.
  v = run("set n to $root.$menus.m1.$objs.$count()\nset s to $root.$menus.m1.$objs.$first().$text\n"
          "set msg to $root.$menus.m1.$objs.$next($root.$menus.m1.$objs.$first()).$name\n"
          "set code to $root.$menus.m1.$objs.$findident(1002).$order");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "Open");
  EXPECT_EQ(v.msg, "Close");
  EXPECT_EQ(v.code, 2);
  v = run("set n to $root.$menus.m1.$objs.$findident(2).$enabled\nset code to $root.$menus.m1.$objs.Open.$enabled\n"
          "set s to len($root.$menus.m1.$objs.$next($root.$menus.m1.$objs.$findident(2)).$name)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "0");
  EXPECT_TRUE(m1->ischecked(2));
  // The enabled and checked states are the instance's own.
  v = run("set n to $root.$menus.m1.$objs.Close.$enabled.$assign(1)\nset code to $root.$menus.m1.$objs.Close.$enabled\n"
          "set s to $root.$menus.m1.$objs.Open.$checked.$assign(1)\nset msg to $root.$menus.m1.$objs.Close.$checked");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, "1");
  EXPECT_TRUE(m1->isenabled(2));
  EXPECT_TRUE(m1->ischecked(1));
  auto* m2 = dynamic_cast<menuinst*>(menuinst::find(202));
  ASSERT_NE(m2, nullptr);
  EXPECT_FALSE(m2->isenabled(2));

  // Lines are added, given new texts and removed in the instance's own copy.
  v = run("set s to $root.$menus.m1.$objs.$add('Third').$name\nset n to $root.$menus.m1.$objs.$count()\n"
          "set code to $root.$menus.m1.$objs.Open.$text.$assign('Shut')\n"
          "set msg to $root.$menus.m1.$objs.$remove($root.$menus.m1.$objs.Third)");
  EXPECT_EQ(v.s, "Third");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "1");
  EXPECT_EQ(m1->linecount(), 2);
  v = run("set #ERRCODE to 0\nset s to $root.$menus.m1.$name\nset code to #ERRCODE");
  EXPECT_EQ(v.s, "m1");
  EXPECT_EQ(v.code, 0);
}

// The names of the toolbar instances on a toolbar of the manager.
std::vector<std::string> onbar(int16_t toolbar) {
  std::vector<std::string> out;
  for (toolgroupinst* t : gTLBmanager->instances(toolbar)) {
    str255 name;
    t->getname(name);
    out.emplace_back(name.view());
  }
  return out;
}

TEST_F(RootMenus, ToolbarsOpenOnTheirDockingAreasAndClose) {
  const bool mine = gTLBmanager == nullptr;
  if (mine) gTLBmanager = new toolbarManager;
  // A toolbar class whose stored owner is area 3, one with none stored and
  // one with an owner no area has: those two start on the first toolbar.
  auto toolbarclass = [&](const char* name, int32_t owner) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), kFmtToolbar, cls), 0);
    if (owner != 0) {
      classholder c(fmtref{host.get(), cls});
      crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, 1), convrec::toolbardef(), convrec::kBarColumns);
      EXPECT_NE(head, nullptr);
      if (head) head->setlong(convrec::kBarOwner, owner);
      c->setalt(kFmtColHeader);
      EXPECT_EQ(host->save(cls, nullptr), 0);
    }
    return cls;
  };
  const int32_t tools = toolbarclass("Tools", 3);
  fmtref plain{host.get(), toolbarclass("Plain", 0)};
  toolbarclass("Odd", 9);
  addvar(host.get(), tools, 121, "got", kNumber);
  storetext(host.get(), tools, 0, 0, "$construct", "set got to p1", {{"p1", kNumber}});

  // Without an area the class's own; areas 1 to 5 are toolbars 0 to 4, and
  // the parameters after the area are the construction's.
  vars v = run("make r refer to $root.$toolbars.$add('Tools','t1')\nset s to r.$name\n"
               "make r refer to $root.$toolbars.$add('Tools','t3',6)\n"
               "make r refer to $root.$toolbars.$add('Odd','o1')\n"
               "make r refer to $root.$toolbars.$add('Tools','t2',5,41)\nset msg to r.$name\n"
               "set n to $root.$toolbars.$count()");
  EXPECT_EQ(v.s, "t1");
  EXPECT_EQ(v.msg, "t2");
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(classvalue(tools, 1).getlong(), 41);
  EXPECT_EQ(onbar(2), (std::vector<std::string>{"t1", "t3"}));
  EXPECT_EQ(onbar(4), (std::vector<std::string>{"t2"}));
  EXPECT_EQ(onbar(0), (std::vector<std::string>{"o1"}));

  // A name already open moves that toolbar; the walk goes oldest first.
  v = run("make r refer to $root.$toolbars.$add('Tools','t1',1)\nset n to $root.$toolbars.$count()\n"
          "set s to $root.$toolbars.$first().$name\nset msg to $root.$toolbars.$next($root.$toolbars.$first()).$name");
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.s, "t1");
  EXPECT_EQ(v.msg, "t3");
  EXPECT_EQ(onbar(0), (std::vector<std::string>{"o1", "t1"}));
  EXPECT_EQ(onbar(2), (std::vector<std::string>{"t3"}));

  // Not a toolbar class: nothing opens. Removing closes the toolbar.
  v = run("make r refer to $root.$toolbars.$add('runner1','x')\n"
          "set n to $root.$toolbars.$remove($root.$toolbars.$findname('t3'))\nset code to $root.$toolbars.$count()\n"
          "set msg to $root.$toolbars.$remove($root.$toolbars.$findname('t3'))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 3);
  EXPECT_EQ(v.msg, "0");
  EXPECT_TRUE(onbar(2).empty());

  // The class commands: install once on the class's toolbar, then close
  // every instance of the class.
  ASSERT_EQ(plain.dofcmd(45, nullptr), 0);
  ASSERT_EQ(plain.dofcmd(45, nullptr), 0);
  EXPECT_EQ(openinstances(plain), 1);
  EXPECT_EQ(gTLBmanager->instances(0).size(), 3u);
  ASSERT_EQ(plain.dofcmd(46, nullptr), 0);
  EXPECT_EQ(openinstances(plain), 0);
  EXPECT_EQ(onbar(0), (std::vector<std::string>{"o1", "t1"}));

  // Find-or-open gives the class's open toolbar rather than a new one.
  v = run("make r refer to $clib.$classes.Tools.$openonce('t9')\nset s to r.$name\n"
          "set n to $root.$toolbars.$count()");
  EXPECT_EQ(v.s, "t1");
  EXPECT_EQ(v.n, 3);

  appinst::closeall(host.get(), 1, 0);
  for (int16_t bar = 0; bar < toolbarManager::kToolbars; ++bar) EXPECT_TRUE(gTLBmanager->instances(bar).empty());
  if (mine) {
    delete gTLBmanager;
    gTLBmanager = nullptr;
  }
}

// The docking areas' bars through the preferences' docking area items: the
// shown state, the bar flag and the display options, and the group of the
// toolbars docked in one area.
TEST_F(RootMenus, DockingAreasShowFlagAndSetTheirBarsAndWalkTheirToolbars) {
  const bool mine = gTLBmanager == nullptr;
  if (mine) gTLBmanager = new toolbarManager;
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Tools", kCsetNative), kFmtToolbar, cls), 0);
  const std::string area1 = "$root.$prefs.$dockingareas.$findident(1)";
  const std::string area3 = "$root.$prefs.$dockingareas.$findident(3)";
  const std::string area5 = "$root.$prefs.$dockingareas.$findident(5)";

  // Only exactly 1 shows a bar: 2 hides it as 0 does.
  vars v = run("set n to " + area1 + ".$visible.$assign(2)\nset code to " + area1 + ".$visible\nset s to " +
               area1 + ".$visible.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "1");
  EXPECT_FALSE(gTLBmanager->visibleToolbar(0));
  v = run("set n to " + area1 + ".$visible.$assign(1)\nset code to " + area1 + ".$visible");
  EXPECT_EQ(v.code, 1);
  EXPECT_TRUE(gTLBmanager->visibleToolbar(0));

  // The bar flag is bit 1 of the bar's flag byte; the floating area cannot
  // be hidden or flagged and says it is both.
  v = run("set n to " + area3 + ".$barflag.$assign(1)\nset code to " + area3 + ".$barflag\nset s to " + area5 +
          ".$visible.$assign(0)\nset msg to " + area5 + ".$barflag.$assign(1)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(gTLBmanager->toolbar(2)->flags(), 2);
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.msg, "0");
  EXPECT_TRUE(gTLBmanager->visibleToolbar(4));
  EXPECT_EQ(gTLBmanager->toolbar(4)->flags(), 0);
  v = run("set n to " + area5 + ".$visible\nset code to " + area5 + ".$barflag\nset s to " + area5 +
          ".$barflag.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "0");

  // The first option alone marks an edge bar for repainting; all three go
  // by bits 7, 6 and 5, the third never on a side bar; bit 8 takes the
  // stored defaults whatever the other bits say.
  CFGsetConfigLong(cfgToolbarOptions, tqfToolbar::kOptionsItem, 0xF1F);
  gTLBmanager->toolbar(0)->takerepaint();
  v = run("set n to " + area1 + ".$baroption1.$assign(1)\nset code to " + area1 + ".$baroptions\nset s to " +
          area3 + ".$baroptions.$assign(224)\nset msg to " + area3 + ".$baroptions");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 128);
  EXPECT_TRUE(gTLBmanager->toolbar(0)->takerepaint());
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, "192");
  v = run("set n to " + area1 + ".$baroptions.$assign(256)\nset code to " + area1 + ".$baroptions\nset s to " +
          area5 + ".$baroptions.$assign(480)\nset msg to " + area5 + ".$baroptions");
  EXPECT_EQ(v.code, 224);
  EXPECT_EQ(v.msg, "0");
  CFGsetConfigLong(cfgToolbarOptions, tqfToolbar::kOptionsItem, tqfToolbar::kOptionsDefault);

  // The toolbars docked in area 3, in opening order: by number, first and
  // next; one docked elsewhere ends the walk, and by name (or by a path
  // that names it) any is found.
  v = run("make r refer to $root.$toolbars.$add('Tools','a',3)\nmake r refer to $root.$toolbars.$add('Tools','b',1)\n"
          "make r refer to $root.$toolbars.$add('Tools','c',3)\n"
          "set n to " + area3 + ".$dockedbars.$count()\nset s to " + area3 + ".$dockedbars.$findident(2).$name\n"
          "set msg to " + area3 + ".$dockedbars.$next(" + area3 + ".$dockedbars.$first()).$name\n"
          "set code to len(" + area3 + ".$dockedbars.$next($root.$toolbars.$findname('b')).$name)");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "c");
  EXPECT_EQ(v.msg, "c");
  EXPECT_EQ(v.code, 0);
  v = run("set s to concat(" + area3 + ".$dockedbars.$findname('b').$name," + area3 +
          ".$dockedbars.$findname('$root.$toolbars.c').$name)\nset n to " + area1 +
          ".$dockedbars.$count()\nset msg to len(" + area5 + ".$dockedbars.$first().$name)\n"
          "set code to len(" + area3 + ".$dockedbars.$findident(3).$name)");
  EXPECT_EQ(v.s, "bc");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "0");
  EXPECT_EQ(v.code, 0);
  // A toolbar found by ident keeps that number as its ident; found any
  // other way it has none.
  v = run("set n to " + area3 + ".$dockedbars.$findident(2).$ident\nset code to " + area3 +
          ".$dockedbars.$first().$ident");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.code, 0);

  appinst::closeall(host.get(), 1, 0);
  if (mine) {
    delete gTLBmanager;
    gTLBmanager = nullptr;
  }
}

}  // namespace
