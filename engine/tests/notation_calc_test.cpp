// Notation read, assigned and called from calculations: method lines that
// name notation paths, run from their stored lines and from the fast form,
// and the transaction's field access to a reference that holds an item.

#include "engine/tests/flowfixture.h"

#include "engine/notation/tqitemref.h"
#include "engine/notation/tqifldval.h"

using namespace flowtest;

namespace {

class NotationCalc : public FlowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(NotationCalc, MethodLinesReadAndCallThroughPaths) {
  struct {
    const char* text;
    const char* var;
    double number;      // the number expected (var a to n)
    const char* chars;  // the text expected (var s)
  } const cases[] = {
      {"set s to $root.$name", "s", 0, "$root"},
      {"set a to len($root.$name)", "a", 5, nullptr},
      {"set s to concat($root.$libs.$name,'!')", "s", 0, "$libs!"},
      {"set a to $root.$libs.$count+1", "a", 1, nullptr},
      // An attribute of a method, and a method called with a parameter.
      {"set a to $root.$libs.$findname.$maxparms", "a", 1, nullptr},
      {"set a to $root.$libs.$cando", "a", 1, nullptr},
      {"set a to 5\nset a to $root.$libs.$findname('nothing')", "a", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(storetext(1, c.text), "");
    resetvars();
    ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    if (c.chars)
      EXPECT_EQ(text(c.var), c.chars);
    else
      EXPECT_DOUBLE_EQ(num(c.var), c.number);
  }
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, NotationCalc, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fast" : "stored"; });

TEST_F(FlowFixture, TheTransactionReadsAndAssignsThroughAnItem) {
  // A value item that refers to a value held elsewhere stands for that
  // value: reading the reference reads it, assigning assigns it.
  fldval held;
  held.setnum(41, 0);
  fldval* place = &held;
  fldfnxn ref;
  ref.set(cloc, tqiFldval::make(&place, 0), 1, 0);
  fldval v;
  ASSERT_EQ(trans.getfval(ref, 127, 255, v), 0);
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 41);
  fldval seven;
  seven.setnum(7, 0);
  EXPECT_EQ(trans.putfval(ref, seven, 0), 0);
  held.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 7);
}

}  // namespace
