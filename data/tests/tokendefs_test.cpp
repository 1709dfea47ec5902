// The step that adds to the constants and event parameters: kept until
// either definition is first asked for, run then once (also when it asks
// for them itself), and run at once when given after they are made.

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/vartables.h"

namespace {

int sRuns = 0;

// Exits with the number of the first check that fails, 0 when all hold.
// The definitions are made once for a process: the checks run in a fresh
// one, where nothing has asked for them yet.
[[noreturn]] void checkthekeptstep() {
  vtWhenTokenDefsMade([] {
    ++sRuns;
    // What the step reads of the definitions does not start it again.
    if (!vtConstantdef() || !vtEventdef()) std::_Exit(9);
    vtSettleTokenDefs();
  });
  if (sRuns != 0) std::_Exit(1);
  if (!vtEventdef() || sRuns != 1) std::_Exit(2);
  vtConstantdef();
  vtSettleTokenDefs();
  if (sRuns != 1) std::_Exit(3);
  vtWhenTokenDefsMade([] { sRuns += 10; });
  if (sRuns != 11) std::_Exit(4);
  vtConstantdef();
  if (sRuns != 11) std::_Exit(5);
  std::_Exit(0);
}

TEST(TokenDefs, AKeptStepRunsOnceAtTheirFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(checkthekeptstep(), ::testing::ExitedWithCode(0), "");
}

// A reader of what the step sets elsewhere (the components' numbers)
// settles it first, making the definitions.
[[noreturn]] void checksettling() {
  vtWhenTokenDefsMade([] { ++sRuns; });
  vtSettleTokenDefs();
  if (sRuns != 1) std::_Exit(1);
  vtEventdef();
  if (sRuns != 1) std::_Exit(2);
  std::_Exit(0);
}

TEST(TokenDefs, SettlingRunsAKeptStep) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(checksettling(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
