// The menus of pop-up menu fields as the program installs them: a field's
// menu class opened as an unlisted instance by its name, its lines, and a
// name that names no menu class.

#include <gtest/gtest.h>

#include <string>

#include "fields/tqfpopmenu.h"
#include "library/tests/libfixture.h"
#include "menus/menuinst.h"

namespace {

using PopupMenuFields = libtest::libenginefx;

TEST_F(PopupMenuFields, AFieldsMenuIsAnInstanceOfTheClassItsNameGives) {
  short err = 0;
  auto lib = make("popmenus.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = libtest::classwithfields(*lib, "edits", kFmtMenu, {{1, "cut"}, {2, "paste"}});
  ASSERT_NE(cls, 0);
  locptype loc;
  loc.app = lib.get();
  void* menu = fldpopmenus().open(nullptr, loc, str255("edits", kCsetNative));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(fldpopmenus().linecount(menu), 2);
  EXPECT_EQ(static_cast<menuinst*>(menu)->getposn(), menuinst::kUnlisted) << "not in the menu bar";
  tqcmd* click = fldpopmenus().linecommand(menu, 1);
  ASSERT_NE(click, nullptr);
  delete click;
  fldpopmenus().close(menu);
  EXPECT_EQ(fldpopmenus().open(nullptr, loc, str255("nothing", kCsetNative)), nullptr);
  EXPECT_EQ(fldpopmenus().open(nullptr, loc, str255("", kCsetNative)), nullptr);
}

}  // namespace
