// The menus a window class installs, from method text: the class's group
// of menus walked and counted, an entry's name read and renamed to another
// menu class (never to one another entry holds), its group reached
// through it, and the window class keeping the new list.

#include <string>

#include "app/tests/rootfixture.h"

namespace {

using ClassMenuItems = roottest::rootfx;

TEST_F(ClassMenuItems, AnEntryIsRenamedToAMenuNoOtherEntryHolds) {
  newclass("Win", kFmtWindow);
  for (const char* menu : {"Edits", "Views", "Other"}) newclass(menu, kFmtMenu);
  const std::string cls = "$clib.$classes.Win";
  const std::string menus = cls + ".$menuclasses";
  ASSERT_EQ(run("set s to " + cls + ".$windowmenus.$assign('Edits,Views')").s, "1");
  const struct {
    std::string calc, expect;
  } cases[] = {
      {menus + ".$count", "2"},
      {menus + ".$first().$name", "Edits"},
      {menus + ".2.$ident", "2"},
      {menus + ".2.$name.$canassign", "1"},
      {menus + ".2.$name.$assign('Edits')", "0"},
      {menus + ".2.$name", "Views"},
      {menus + ".2.$name.$assign('Views')", "1"},
      {menus + ".2.$name.$assign('Nothing')", "0"},
      {menus + ".2.$name.$assign('Other')", "1"},
      {menus + ".2.$name", "Other"},
      {menus + ".1.$name.$assign('Other')", "0"},
      {cls + ".$windowmenus", "Edits,Other"},
      {menus + ".2.$group.$count", "2"},
      {menus + ".2.$group().$first().$name", "Edits"},
      {"isnull(" + menus + ".3)", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.calc).s, c.expect) << c.calc;
}

}  // namespace
