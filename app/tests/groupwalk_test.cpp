// Walking a group from method text: $first then $next until the member
// past the last, which a reference variable takes as null, so that a loop
// on isnull ends; for the root's groups and for a library's classes and a
// class's methods alike.

#include <string>

#include "app/tests/rootfixture.h"

namespace {

using GroupWalk = roottest::rootfx;
using roottest::vars;

TEST_F(GroupWalk, APastTheLastMemberIsNullAndEndsTheLoop) {
  newclass("Alpha", kFmtCode);
  newclass("Beta", kFmtCode);
  run("do $clib.$classes.Alpha.$methods.$add('$one')\ndo $clib.$classes.Alpha.$methods.$add('$two')");
  struct walkcase {
    std::string group;
    std::string first;  // the first member's name expected
  };
  const std::vector<walkcase> cases = {
      {"$clib.$classes", "Alpha"},
      {"$clib.$classes.Alpha.$methods", "$one"},
      {"$clib.$codeclasses", "Alpha"},
  };
  for (const walkcase& c : cases) {
    const vars v = run("set n to 0\nset s to ''\nmake r refer to " + c.group +
                       ".$first()\nwhile not(isnull(r))&n<50\nset s to concat(s,r.$name,'/')\nset n to n+1\n"
                       "make r refer to " + c.group + ".$next(r)\nend while\nset code to isnull(r)\nset msg to r.$name");
    EXPECT_LT(v.n, 50) << c.group << ": the loop did not end: " << v.s;
    EXPECT_EQ(v.code, 1) << c.group;
    EXPECT_EQ(v.msg, "#\?\?\?") << c.group << ": a reference to nothing names nothing";
    EXPECT_EQ(v.s.substr(0, c.first.size()), c.first) << c.group << ": " << v.s;
  }
}

}  // namespace
