// The list command that lists open windows: each window instance from
// front to back, its name and its outer rectangle in global coordinates,
// into the columns the list has.

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/tests/windowsfx.h"

namespace {

using roottest::vars;

class WindowList : public windowstest::fieldsfx {};

TEST_F(WindowList, OpenWindowsComeFrontToBackWithTheirRectangles) {
  tqfWndopen* a = open("a");
  tqfWndopen* b = open("b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  vars v = run(
      "do lst.$cols.$add('name',kCharacter,kSimplechar,100)\n"
      "do lst.$cols.$add('l',kNumber,0)\ndo lst.$cols.$add('t',kNumber,0)\n"
      "do lst.$cols.$add('r',kNumber,0)\ndo lst.$cols.$add('b',kNumber,0)\n"
      "use list lst\nlist open windows\nset n to lst.$linecount\n"
      "set s to concat(lst.1.name,';',lst.2.name)\n"
      "set msg to concat(lst.1.l,',',lst.1.t,',',lst.1.r,',',lst.1.b)");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "b;a") << "the front window first";
  qrect r;
  b->getwnd()->getwrect(r);
  EXPECT_EQ(v.msg, std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                       std::to_string(r.bottom));
  // One column: the names alone, added to what the list holds.
  v = run("do lst.$define(s)\nuse list lst\nlist open windows\nset n to lst.$linecount\nset s to lst.2.s");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "a");
}

}  // namespace
