// The program's outermost loop with its restart point: a missing window
// is outlived (every stack cleared, the error shown, the loop going on);
// any other fatal error ends the run.

#include <gtest/gtest.h>

#include <string>

#include "app/qmain.h"
#include "core/text/csetclass.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "platform/errors.h"
#include "platform/evloop.h"
#include "platform/tqwnd.h"

namespace {

class OutermostLoop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    madeStacks = mainStack == nullptr;
    stacksStart();
  }
  void TearDown() override {
    gstack->forceclear();
    if (madeStacks) stacksEnd();
  }
  bool madeStacks = false;
};

// The work fails at its first pass with the missing window, a command
// waiting on the current stack and a window open; the loop is entered
// again, the waiting command and the window are gone, and the next pass
// ends the loop as asked.
TEST_F(OutermostLoop, AMissingWindowIsShownAndTheLoopGoesOnWithItsStacksCleared) {
  auto* waiting = new tqcmd(kCmdFld);
  gstack->push(waiting);
  // A window open when the error comes is closed by force with the stacks.
  static const qrect kRect{10, 10, 110, 210};
  auto* open = new tqwnd(nullptr, kRect, 0, 0);
  open->tofront(1, 1);
  int passes = 0;
  bool clearedBeforeTheNext = false;
  evloop::callbacks work;
  work.runone = [&] {
    if (++passes == 1) noHwndError();
    clearedBeforeTheNext = !gstack->contains(waiting);
    evloop::quit();
    return true;
  };
  testing::internal::CaptureStderr();
  const bool quit = runoutermost(work);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(quit);
  EXPECT_EQ(passes, 2);
  EXPECT_TRUE(clearedBeforeTheNext);
  EXPECT_FALSE(tqwnd::isValid(open));
  EXPECT_NE(shown.find("no window could be made"), std::string::npos) << shown;
  EXPECT_NE(shown.find("(1443)"), std::string::npos) << shown;
}

// Any other fatal error is not caught there: it ends the run.
TEST_F(OutermostLoop, AnotherFatalErrorLeavesTheLoop) {
  int passes = 0;
  evloop::callbacks work;
  work.runone = [&] {
    ++passes;
    merror();
    return true;
  };
  try {
    runoutermost(work);
    ADD_FAILURE() << "the loop went on";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrNoMemory);
  }
  EXPECT_EQ(passes, 1);
}

}  // namespace
