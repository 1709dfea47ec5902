// The value commands run from method text: Calculate into an item
// reference that was never set (1282), calculation errors answered or
// swallowed by the library's preference, Set reference making a real
// reference (or failing with 25201), and Clear class variables.

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/method/handlers.h"
#include "engine/tests/flowfixture.h"

namespace {

using namespace flowtest;

class ValueCmds : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    addclassvar("it", kItemref, 0);
  }
  int32_t runtext(const std::string& text) {
    EXPECT_EQ(storetext(1, text), "") << text;
    return run(1, false);
  }
  // Runs each method text after fill; s must then hold the text given.
  void expecttexts(const std::string& fill, std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [line, want] : cases) {
      SCOPED_TRACE(line);
      resetvars();
      EXPECT_EQ(runtext(fill + line), 0);
      EXPECT_EQ(text("s"), want);
    }
  }
};

TEST_F(ValueCmds, CalculateAndSetReference) {
  struct testcase {
    std::string text;
    int32_t code;
    double a, b, c;
  };
  const testcase cases[] = {
      // Writing through an item reference that refers to nothing.
      {"set it to 5\nset c to 1", 1282, 0, 0, 0},
      // Once it refers to a, writing through it writes a.
      {"make it refer to a\nset it to 5\nset b to a\nset c to 1", 0, 5, 5, 1},
      // A number variable takes no reference.
      {"make a refer to b\nset c to 1", 25201, 0, 0, 0},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.text);
    resetvars();
    EXPECT_EQ(runtext(c.text), c.code);
    EXPECT_EQ(num("a"), c.a);
    EXPECT_EQ(num("b"), c.b);
    EXPECT_EQ(num("c"), c.c);
  }

  // A line without a target does nothing.
  sqctype1 empty(421);
  EXPECT_EQ(sqcSetref(empty, cloc, mainStack), 0);
}

// Through a reference to a list variable its lines, cells and columns are
// the list's own: read, written and named as when the list is named.
TEST_F(ValueCmds, AReferenceToAListReachesItsLinesAndCells) {
  expecttexts(
      "set a to lst.$define(n,s)\nset a to lst.$add(1,'one')\nset a to lst.$add(2,'two')\nmake it refer to lst\n",
      {
          {"set s to it.2.s", "two"},
          {"set s to it.2.C1", "2"},
          {"set s to it.$cols.2.$name", "s"},
          {"set it.1.s to 'ONE'\nset s to lst.1.s", "ONE"},
          {"set s to it.$linecount", "2"},
      });
}

// A reference to one line of a list reaches that line's cells and
// selection, for reading and for writing.
TEST_F(ValueCmds, AReferenceToAListLineReachesItsCells) {
  expecttexts(
      "set a to lst.$define(n,s)\nset a to lst.$add(1,'one')\nset a to lst.$add(2,'two')\nmake it refer to lst.2\n",
      {
          {"set s to it.s", "two"},
          {"set s to it.C1", "2"},
          {"set it.s to 'TWO'\nset s to lst.2.s", "TWO"},
          {"set it.$selected to kTrue\nset s to lst.2.$selected", "1"},
          {"set s to lst.1.s", "one"},
          // Attributes that name the item asked name the line referred to.
          {"set s to it.$fullname", "$root.lst.2"},
          {"set s to it.$name", "2"},
      });
}

TEST_F(ValueCmds, TheLibraryDecidesWhetherACalculationErrorStopsTheMethod) {
  EXPECT_TRUE(lib.getcalcerrors());
  EXPECT_EQ(runtext("set b to 1/0\nset c to 1"), 8080);
  EXPECT_EQ(num("c"), 0);
  lib.setcalcerrors(false);
  EXPECT_EQ(runtext("set b to 1/0\nset c to 1"), 0);
  EXPECT_EQ(num("c"), 1);
}

// A function that fails with its own code 1 (expanding damaged data, or
// into too short a length) stops the method with an error of its own, in
// both run loops; with the library's preference clear the method goes on.
TEST_F(ValueCmds, AFunctionFailingWithCodeOneStopsTheMethod) {
  for (const char* line : {"set s to uncompress('damaged',5)", "set s to uncompress(compress('abcdef'),5)"}) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(line) + (fast ? " fast" : " slow"));
      lib.setcalcerrors(true);
      resetvars();
      ASSERT_EQ(storetext(1, std::string(line) + "\nset c to 1"), "");
      EXPECT_EQ(run(1, fast), 8263);
      EXPECT_NE(std::string(lasttext.view()).find("a function called by the line failed"), std::string::npos);
      EXPECT_EQ(num("c"), 0);
      lib.setcalcerrors(false);
      resetvars();
      EXPECT_EQ(run(1, fast), 0);
      EXPECT_EQ(num("c"), 1);
    }
  }
}

TEST_F(ValueCmds, ClearClassVariablesEmptiesEveryOne) {
  EXPECT_EQ(runtext("set a to 3\nset s to 'x'\nclear class variables\nset c to 1"), 0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(text("s"), "");
  EXPECT_EQ(num("c"), 1);
}

}  // namespace
