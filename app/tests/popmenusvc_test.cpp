// The menus of pop-up menu fields as the program installs them: a field's
// menu class opened as an unlisted instance by its name, its lines, and a
// name that names no menu class.

#include <gtest/gtest.h>

#include <string>

#include "fields/tqfpopmenu.h"
#include "library/tests/libfixture.h"
#include "menus/menuinst.h"
#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "library/inherit.h"

namespace {

using PopupMenuFields = libtest::libenginefx;

TEST_F(PopupMenuFields, AFieldsMenuIsAnInstanceOfTheClassItsNameGives) {
  short err = 0;
  auto lib = make("popmenus.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = libtest::classwithfields(*lib, "edits", kFmtMenu, {{1, "cut"}, {2, "paste"}});
  ASSERT_NE(cls, 0);
  // The lines' texts, which the menu shows.
  {
    classholder c(fmtref{lib.get(), cls});
    for (short n : {1, 2}) {
      crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 1), n, convrec::menulinedef(), convrec::kLineColumns);
      ASSERT_NE(rec, nullptr);
      const std::string text = n == 1 ? "Cut" : "Paste";
      fldval calc;
      ASSERT_EQ(calc.toksetcalc(classloc(lib.get(), cls), 16, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                static_cast<int32_t>(text.size())),
                0);
      rec->putfval(convrec::kLineText, calc);
    }
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls, nullptr), 0);
  }
  locptype loc;
  loc.app = lib.get();
  void* menu = fldpopmenus().open(nullptr, loc, str255("edits", kCsetNative));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(fldpopmenus().linecount(menu), 2);
  EXPECT_EQ(fldpopmenus().linetext(menu, 2), "Paste");
  EXPECT_EQ(static_cast<menuinst*>(menu)->getposn(), menuinst::kUnlisted) << "not in the menu bar";
  tqcmd* click = fldpopmenus().linecommand(menu, 1);
  ASSERT_NE(click, nullptr);
  delete click;
  fldpopmenus().close(menu);
  EXPECT_EQ(fldpopmenus().open(nullptr, loc, str255("nothing", kCsetNative)), nullptr);
  EXPECT_EQ(fldpopmenus().open(nullptr, loc, str255("", kCsetNative)), nullptr);
}

}  // namespace
