// A window's pop-up menu field with the menus of the running program: the
// menu class its calculation names, its shown lines (one separator for the
// empty lines between) each running the class line it stands for, its
// menu's shortcut key, its menu instance's item, and a calculation that
// names no menu class.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fields/tqfpopmenu.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "menus/menuinst.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

using windowstest::fieldsfx;

class PopupMenuField : public fieldsfx {
 protected:
  static constexpr short kPop = 9;
  static constexpr int32_t kPopupMenuType = 7;
  static constexpr short kCalcColumn = 11;

  void SetUp() override {
    fieldsfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Orders", kCsetNative), kFmtMenu, orders), 0);
    run("do $clib.$classes.Orders.$title.$assign('&Orders')\n"
        "do $clib.$classes.Orders.$objs.$add('New')\ndo $clib.$classes.Orders.$objs.$add('')\n"
        "do $clib.$classes.Orders.$objs.$add('')\ndo $clib.$classes.Orders.$objs.$add('Print')\n"
        "do $clib.$classes.Orders.$objs.4.$shortcut.$assign(65536+80)");
    for (short n : {1, 4}) method(orders, n, "$event", "on event 5\nset #S1 to $thisobj.$name");
    addfield(kPop, "pop", nullptr, 0, 0, kPopupMenuType, 0, 0, [&](crbtype* r) {
      const std::string calc = "Orders";
      fldval c;
      ASSERT_EQ(c.toksetcalc(classloc(host.get(), win), 16, 0, reinterpret_cast<const uchar*>(calc.data()),
                             static_cast<int32_t>(calc.size())),
                0);
      r->putfval(kCalcColumn, c);
    });
  }
  int32_t orders = 0;
};

TEST_F(PopupMenuField, ItShowsAndRunsTheLinesOfItsMenuClass) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* pop = dynamic_cast<tqfUpopmenu*>(w->fldfromnum(kPop));
  ASSERT_NE(pop, nullptr);
  ASSERT_NE(pop->menu(), nullptr);
  int32_t at = -1;
  EXPECT_EQ(pop->shownText(at), "Orders");
  EXPECT_EQ(at, 0);
  fldpopmenuview& view = fldpopmenus();
  // New, one separator for the two empty lines, Print.
  ASSERT_EQ(view.linecount(pop->menu()), 3);
  EXPECT_EQ(view.linetext(pop->menu(), 1), "New");
  EXPECT_EQ(view.linetext(pop->menu(), 2), "");
  EXPECT_FALSE(view.lineenabled(pop->menu(), 2));
  EXPECT_EQ(view.linecommand(pop->menu(), 2), nullptr) << "a separator runs nothing";
  EXPECT_EQ(view.linetext(pop->menu(), 3), "Print");
  log();
  std::unique_ptr<tqcmd> print(view.linecommand(pop->menu(), 3));
  ASSERT_NE(print, nullptr);
  print.release()->exec();
  EXPECT_EQ(log(), "Print") << "the shown line runs the class line it stands for";
  // Its shortcut, Ctrl+P, is the menu's.
  tqcmd* key = view.shortcut(pop->menu(), makekey(static_cast<uchar>('p'), 0, 0, 1));
  ASSERT_NE(key, nullptr);
  key->exec();
  EXPECT_EQ(log(), "Print");
  EXPECT_EQ(view.shortcut(pop->menu(), makekey(static_cast<uchar>('p'), 0, 0, 0)), nullptr);
  // The field's menu instance through notation.
  fldval item;
  view.menuitem(pop->menu(), item);
  EXPECT_NE(item.getliveitem(), nullptr);
  // A calculation naming no menu class leaves the field without a menu.
  EXPECT_EQ(run("set n to $root.$windows.w1.$objs.pop.$text.$assign('Nothing')").n, 0);
}

}  // namespace
