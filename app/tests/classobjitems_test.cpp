// Objects of a class design from method text: added to a window class's
// group of objects, found again by ident after an object before them is
// removed, their group and methods reached, and an object held after its
// removal answers as nothing.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"

namespace {

using ClassObjItems = roottest::rootfx;
using roottest::vars;

TEST_F(ClassObjItems, AnObjectIsFoundByItsIdentAcrossChangesOfItsGroup) {
  newclass("Win", kFmtWindow);
  const std::string objs = "$clib.$classes.Win.$objs";
  const int32_t cls = runner();
  vars v = runin(cls, "make r refer to " + objs + ".$add(kPushButton,1,1,20,60)\nset s to r.$name\n"
                      "set n to r.$ident\nset code to " + objs + ".$add(kPushButton,30,1,20,60).$ident");
  const std::string first = v.s;
  const double firstident = v.n, secondident = v.code;
  EXPECT_FALSE(first.empty());
  EXPECT_NE(firstident, secondident);
  // The second object, held, keeps naming itself when the first goes.
  v = runin(cls, "make r refer to " + objs + ".$findident(" + std::to_string(static_cast<int>(secondident)) +
                     ")\nset s to r.$name\nset n to " + objs + ".$remove(" + objs + ".$findident(" +
                     std::to_string(static_cast<int>(firstident)) + "))\nset msg to r.$name\nset code to r.$ident");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, v.s) << "the held object is found again by its ident";
  EXPECT_EQ(v.code, secondident);
  const struct {
    std::string calc, expect;
  } cases[] = {
      {"r.$group.$count()", "1"},
      {"r.$methods.$add('$event').$name", "$event"},
      {"r.$methods.$count()", "1"},
      {"r.$cclass.$name", "Win"},
  };
  for (const auto& c : cases) {
    v = runin(cls, "set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
  // Removed, the held object answers as nothing.
  v = runin(cls, "set n to " + objs + ".$remove(r)\nset s to r.$name\nset code to " + objs + ".$count()");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.s, v.msg);
}

}  // namespace
