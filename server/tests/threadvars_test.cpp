// The runtime variables of the server's method-execution stacks: a new
// thread stack starts with its creator's modes and current data file, the
// flag false and the built-in task current; a data file that closes is
// forgotten by every stack, each moving on to the next open file.

#include <gtest/gtest.h>

#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/gmvars.h"
#include "engine/method/datafiles.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/instance.h"

namespace {

class ThreadVars : public roottest::rootfx {
 protected:
  void TearDown() override {
    tqcTstack::destructStacks();
    threadGMvars& gm = *mainStack->gmvars;
    gm.breakallowed = 1;
    gm.waitlocks = 1;
    gm.flag = 0;
    rootfx::TearDown();
  }
  static std::vector<threadGMvars*> threadvars() {
    std::vector<threadGMvars*> out;
    threadCritical crit;
    for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) out.push_back(t->gmvars);
    return out;
  }
};

TEST_F(ThreadVars, AThreadStackStartsWithItsCreatorsModesAndDataFileAndFollowsItsClose) {
  ASSERT_EQ(&threadGMvars::current(), mainStack->gmvars);
  tqchan* a = nullptr;
  tqchan* b = nullptr;
  ASSERT_EQ(dfOpen(path("a.df"), "A", 1, 0, a), 0);
  ASSERT_EQ(dfOpen(path("b.df"), "B", 1, 0, b), 0);
  dfSetcurrent(b);
  threadGMvars& gm = *mainStack->gmvars;
  gm.breakallowed = 0;
  gm.waitlocks = 0;
  gm.flag = 1;
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  const std::vector<threadGMvars*> all = threadvars();
  ASSERT_FALSE(all.empty());
  for (threadGMvars* t : all) {
    EXPECT_EQ(t->curdata, b);
    EXPECT_EQ(t->breakallowed, 0);
    EXPECT_EQ(t->waitlocks, 0);
    EXPECT_EQ(t->flag, 0) << "the flag is the stack's own";
    EXPECT_EQ(t->curtask, appinst::builtintask);
  }
  // The current file closes: every stack, the main one too, moves on to
  // the file still open; when that closes too, none is current.
  dfClose(b);
  EXPECT_EQ(gm.curdata, a);
  for (threadGMvars* t : all) EXPECT_EQ(t->curdata, a);
  dfClose(a);
  EXPECT_EQ(gm.curdata, nullptr);
  for (threadGMvars* t : all) EXPECT_EQ(t->curdata, nullptr);
}

TEST_F(ThreadVars, EachStackForgetsAClosingFileOnlyWhereItWasItsCurrentOne) {
  tqchan* a = nullptr;
  tqchan* b = nullptr;
  ASSERT_EQ(dfOpen(path("a.df"), "A", 1, 0, a), 0);
  ASSERT_EQ(dfOpen(path("b.df"), "B", 1, 0, b), 0);
  dfSetcurrent(a);
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  // One thread stack moved on to the other file by its own methods.
  std::vector<threadGMvars*> all = threadvars();
  ASSERT_GE(all.size(), 2u);
  all[1]->curdata = b;
  dfClose(b);
  EXPECT_EQ(mainStack->gmvars->curdata, a);
  EXPECT_EQ(all[0]->curdata, a);
  EXPECT_EQ(all[1]->curdata, a) << "its file went: the one still open is current";
  dfClose(a);
}

}  // namespace
