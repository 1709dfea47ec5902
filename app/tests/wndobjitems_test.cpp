// Objects of an open window from method text: found in the window's group
// of fields, their place and name answered, and an object item held after
// its window closed, which answers as nothing and reads no freed field.

#include <string>

#include "app/tests/rootfixture.h"

namespace {

using WindowObjectItems = roottest::rootfx;
using roottest::vars;

TEST_F(WindowObjectItems, AnObjectOfAClosedWindowAnswersAsNothing) {
  newclass("Win", kFmtWindow);
  const int32_t cls = runner();
  vars v = runin(cls, "do $clib.$classes.Win.$objs.$add(kPushButton,10,20,20,60)\n"
                      "make r refer to $root.$windows.$add('Win','w1')\nset n to $root.$windows.$count()\n"
                      "make r refer to $root.$windows.w1.$objs.$first()\nset s to r.$name\n"
                      "set code to r.$left\nset msg to r.$container().$name");
  EXPECT_EQ(v.n, 1);
  EXPECT_FALSE(v.s.empty());
  EXPECT_EQ(v.code, 20);
  EXPECT_EQ(v.msg, "w1");
  const std::string name = v.s;
  v = runin(cls, "set n to $root.$windows.$remove($root.$windows.w1)\nset s to r.$name\nset code to r.$left\n"
                 "set msg to r.$left.$assign(5)");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(v.s, name);
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.msg, "1");
}

}  // namespace
