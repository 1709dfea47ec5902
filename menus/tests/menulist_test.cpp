// The list command that lists installed menus: one line for each user menu
// in the bar, its instance's name and its class's description, into the
// columns the list has.

#include <gtest/gtest.h>

#include <string>

#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "engine/tqcmd.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "menus/tests/menufixture.h"

namespace {

class MenuList : public menutest::MenuInstances {
 protected:
  // Runs the method text as the choice of a line of a menu of its own,
  // which is not in the bar; the class has the variables lst, n and s.
  fmtref run(const std::string& text) {
    fmtref cls = menuclass("Run", "Run", {{"Go"}});
    addvar(cls, 121, "lst", kList);
    addvar(cls, 121, "n");
    addvar(cls, 121, "s", kCharacter);
    fieldmethod(cls, 1, "$event", "on event 5\n" + text);
    menuinst* m = openat(cls, menuinst::kUnlisted);
    EXPECT_NE(m, nullptr);
    if (tqcmd* cmd = m ? mbarcmd(qmenu::record(m->platformmenu().index()), 1, qkey{}, 0) : nullptr) cmd->exec();
    // The class's list stays the thread's current list no longer.
    threadDMvars::current().curlist = fldfnxn();
    return cls;
  }
};

TEST_F(MenuList, EachUserMenuInTheBarGivesItsNameAndDescription) {
  fmtref orders = menuclass("Orders", "Orders", {{"New"}});
  fmtref more = menuclass("More", "More", {{"a"}});
  ASSERT_EQ(orders.app->setdesc(orders.cls, str255("what was ordered", kCsetNative)), 0);
  ASSERT_EQ(orders.dofcmd(50, nullptr), 0);
  ASSERT_EQ(more.dofcmd(50, nullptr), 0);
  threadGMvars::current().flag = 0;
  fmtref cls = run(
      "do lst.$cols.$add('name',kCharacter,kSimplechar,100)\n"
      "do lst.$cols.$add('desc',kCharacter,kSimplechar,100)\n"
      "use list lst\nlist installed menus\nset n to lst.$linecount\n"
      "set s to concat(lst.1.name,'/',lst.1.desc,';',lst.2.name,'/',lst.2.desc,';')");
  EXPECT_EQ(classnum(cls, "n"), 2);
  EXPECT_EQ(threadGMvars::current().flag, 1);
  fldval s = valuein(vtGetcrb(classloc(cls), 121), "s");
  EXPECT_EQ(libtest::textval(s), "Orders/what was ordered;More/;");
}

}  // namespace
