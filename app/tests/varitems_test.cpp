// Variable items from method text: what a variable item answers of
// itself (its number, group, library, whether it can be assigned, how
// many parameters it takes), its reference chain, and its binary value's
// size; a constant cannot be assigned.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"

namespace {

using VarItems = roottest::rootfx;
using roottest::vars;

struct askcase {
  std::string calc;
  std::string expect;
};

TEST_F(VarItems, AVariableAnswersOfItself) {
  const std::vector<askcase> cases = {
      {"$classvars.n.$ident", "2"},
      {"$classvars.n.$canassign", "1"},
      {"$classvars.n.$maxparms", "2"},
      {"$classvars.n.$clib.$name", "host"},
      {"$classvars.code.$assign(7)", "1"},
      {"$classvars.n.$refdepth", "0"},
      {"$classvars.r.$refdepth.$cando", "1"},
      {"$classvars.n.$refdepth.$cando", "0"},
      {"isnull($classvars.r.$itself(3))", "1"},
      {"$classvars.msg.$binsize", "0"},
      {"$classvars.msg.$istruncated", "0"},
      {"$classvars.msg.$readbinary.$cando", "0"},
      {"$classvars.n.$nosuch", ""},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

TEST_F(VarItems, AnAssignmentThroughTheItemStoresTheValue) {
  const vars v = run("set n to $classvars.code.$assign(7)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 7);
}

// Reading a part of the binary value of a variable whose row keeps no
// file's data answers through error 8150 and changes nothing.
TEST_F(VarItems, BinaryPartsNeedARowOfAFile) {
  threadGMvars& gm = threadGMvars::current();
  gm.errcode = 0;
  const vars v = run("set msg to 'abc'\nset n to $classvars.msg.$readbinary(0,2)");
  EXPECT_EQ(gm.errcode % 100000, 8150);
  EXPECT_EQ(v.msg, "abc");
  gm.errcode = 0;
}

// A constant cannot be assigned, a variable can; a reference variable
// that refers to itself is followed no further than 20 steps; a level
// past the end of the chain is an empty reference.
TEST_F(VarItems, ConstantsAndEndlessReferenceChains) {
  const std::vector<askcase> cases = {
      {"kTrue.$canassign", "0"},
      {"$classvars.code.$canassign", "1"},
  };
  for (const askcase& c : cases) EXPECT_EQ(run("set s to " + c.calc).s, c.expect) << c.calc;
  const vars v = run("make r refer to $classvars.r\nset n to $classvars.r.$refdepth\n"
                     "set s to isnull($classvars.r.$itself(30))");
  EXPECT_EQ(v.n, 20);
  EXPECT_EQ(v.s, "1");
}

// A reference variable refers to an item one step away.
TEST_F(VarItems, AReferenceIsOneStepAway) {
  const vars v = run("make r refer to $clib\nset n to $classvars.r.$refdepth\nset s to r.$name");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "host");
}

}  // namespace
