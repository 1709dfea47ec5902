// The root's group of installed menus as methods use it: installing menu
// classes at positions, finding them by name and by position, walking
// them in position order, and taking them out of the bar.

#include <string>

#include "app/tests/rootfixture.h"
#include "menus/menuinst.h"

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

  // Not a menu class, or no class: nothing is installed.
  v = run("make r refer to $root.$menus.$add('Nothing','x')\nmake r refer to $root.$menus.$add('runner1','y')\n"
          "set n to $root.$menus.$count()");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(openinstances(actions), 2);

  // Removing takes the menu out of the bar, and the one right of it moves
  // up; the instance stays open. What is no installed menu is not removed.
  v = run("set n to $root.$menus.$remove($root.$menus.$findname('m1'))\nset code to $root.$menus.$count()\n"
          "set s to $root.$menus.$findident(1).$name\nset msg to $root.$menus.$remove($root.$menus.$findname('zz'))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "m2");
  EXPECT_EQ(v.msg, "0");
  EXPECT_EQ(openinstances(actions), 2);

  // The class item installs its own class, the name being parameter 1.
  v = run("make r refer to $clib.$classes.Actions.$open('m3',1,44)\nset s to r.$name\n"
          "set msg to $root.$menus.$first().$name\nset n to $root.$menus.$count()");
  EXPECT_EQ(v.s, "m3");
  EXPECT_EQ(v.msg, "m3");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(got(), 44);
}

}  // namespace
