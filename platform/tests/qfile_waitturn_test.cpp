// The wait for a record lock that offers the execution turn: after each
// tick it asks the installed turn proc, and ends as soon as another stack
// had the turn; a test's own wait still answers first.

#include <gtest/gtest.h>

#include "platform/qfile.h"

namespace {

int gTurnCalls = 0;
int gGiveAfter = 0;  // the call on which the turn is given (0: never)

bool turn() {
  ++gTurnCalls;
  return gGiveAfter > 0 && gTurnCalls >= gGiveAfter;
}

class WaitTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    gTurnCalls = 0;
    gGiveAfter = 0;
    qfile::setwaitsemproc(nullptr);
    saved = qfile::setwaitturnproc(&turn);
  }
  void TearDown() override {
    qfile::setwaitturnproc(saved);
    qfile::setwaitsemproc(nullptr);
  }
  // The engine installs its proc when the library loads; it is put back.
  qfile::waitturnproc saved = nullptr;
};

TEST_F(WaitTurn, EndsAsSoonAsAnotherStackHadTheTurn) {
  gGiveAfter = 3;
  EXPECT_TRUE(qfile::waitsemturn());
  EXPECT_EQ(gTurnCalls, 3);
}

TEST_F(WaitTurn, WithNoStackToRunItWaitsItsTwentyTicks) {
  EXPECT_TRUE(qfile::waitsemturn());
  EXPECT_EQ(gTurnCalls, 20);
}

TEST_F(WaitTurn, ATestsOwnWaitAnswersFirst) {
  qfile::setwaitsemproc([] { return false; });
  EXPECT_FALSE(qfile::waitsemturn());
  EXPECT_EQ(gTurnCalls, 0);
}

}  // namespace
