// A library's groups of classes from method text: a typed group and the
// group of all classes add, find, walk and remove classes by the groups'
// rules, and a class item held after its class was deleted answers as
// nothing.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"

namespace {

using ClassGroupItems = roottest::rootfx;
using roottest::vars;

struct askcase {
  std::string calc;
  std::string expect;
};

TEST_F(ClassGroupItems, GroupsAddFindWalkAndRemoveClasses) {
  newclass("Alpha", kFmtCode);
  newclass("Screen", kFmtWindow);
  const std::vector<askcase> cases = {
      {"$clib.$codeclasses.$add('Beta').$name", "Beta"},
      {"isnull($clib.$codeclasses.$add('Beta'))", "1"},
      {"isnull($clib.$codeclasses.$add(''))", "1"},
      {"$clib.$codeclasses.$addafter($clib.$codeclasses.Alpha,'Gamma').$name", "Gamma"},
      {"$clib.$classes.$add(kWindowClass,'Form').$name", "Form"},
      {"isnull($clib.$classes.$add('nonsense','Other'))", "1"},
      {"$clib.$windowclasses.$findname('Form').$name", "Form"},
      {"isnull($clib.$codeclasses.$findname('Screen'))", "1"},
      {"$clib.$classes.$findname('Screen').$name", "Screen"},
      {"$clib.$codeclasses.$findident($clib.$codeclasses.Beta.$ident).$name", "Beta"},
      {"isnull($clib.$windowclasses.$findident($clib.$codeclasses.Beta.$ident))", "1"},
      {"$clib.$windowclasses.$count()", "2"},
      {"$clib.$codeclasses.$add.$cando", "1"},
      {"$clib.$codeclasses.$addbefore.$cando", "0"},
      {"$clib.$codeclasses.$remove($clib.$codeclasses.Gamma)", "1"},
      {"isnull($clib.$codeclasses.$findname('Gamma'))", "1"},
      {"$clib.$codeclasses.$remove($clib.$windowclasses.Form)", "1"},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

// A class item held while its class is deleted names nothing afterwards.
TEST_F(ClassGroupItems, AClassHeldAcrossItsDeletionAnswersAsNothing) {
  newclass("Gone", kFmtCode);
  const vars v = run("make r refer to $clib.$codeclasses.Gone\nset msg to r.$name\n"
                     "set n to $clib.$codeclasses.$remove(r)\nset s to r.$name\nset code to isnull($clib.$classes.Gone)");
  EXPECT_EQ(v.msg, "Gone");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(v.s, "Gone");
  EXPECT_EQ(v.code, 1);
}

}  // namespace
