// The background objects of an open window: made from the class's
// records when the window opens (those of the window itself, not those of
// its containers), and reached by methods through the window's group of
// background objects, which finds them by ident or place and walks them.

#include <gtest/gtest.h>

#include <string>

#include "fields/tqbobj.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

using WindowBackground = fieldsfx;

TEST_F(WindowBackground, AnOpenWindowsObjectsAnswerThroughItsGroup) {
  addback(1, 0);
  addback(2, kBox);
  addback(3, 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->bobjCount(), 2u) << "the container's object is not the window's";
  EXPECT_EQ(w->bobj(0)->ident, 2001);
  EXPECT_EQ(w->bobj(1)->ident, 2003);
  const std::string back = "$root.$windows.w1.$bobjs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {back + ".$count()", "2"},
      {back + ".2001.$name", "2001"},
      {back + ".$first().$name", "2001"},
      {back + ".$next(" + back + ".2001).$name", "2003"},
      {"isnull(" + back + ".$next(" + back + ".2003))", "1"},
      {back + ".2.$name", "2003"},
      {"isnull(" + back + ".2002)", "1"},
      {"isnull(" + back + ".$next($root.$windows.w1.$objs.fa))", "1"},
      {back + ".2001.$left", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
  // An assignment changes the object itself.
  run("do " + back + ".2003.$top.$assign(40)");
  EXPECT_EQ(w->bobj(1)->rect.top, 40);
  run("do " + back + ".2003.$text.$assign('Total [2+3]')");
  EXPECT_EQ(w->bobj(1)->data, "Total [2+3]");
  EXPECT_EQ(w->bobj(1)->showntext(), "Total 5") << "worked out where the window's calculations run";
  EXPECT_EQ(run("set s to " + back + ".2003.$text").s, "Total [2+3]");
}

}  // namespace
