// The SQL engine's request to reorganise a file class's data after an
// index statement changed the class without a data file: the file class
// editor's reorganisation command, queued below what the global stack
// holds so that the statement's method finishes first.

#include <gtest/gtest.h>

#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "ide/dfbreorg.h"
#include "sql/engine/sqlhandlers.h"

namespace {

TEST(SqlClassReorg, TheRequestQueuesTheReorganisationBelowTheStacksCommands) {
  const sqlexec::sqlclassreorgproc installed = sqlexec::setsqlclassreorg(nullptr);
  sqlexec::setsqlclassreorg(installed);
  ASSERT_NE(installed, nullptr) << "the development environment installs it";
  const bool started = mainStack == nullptr;
  if (started) stacksStart();
  tqcStack* const stack = gstack ? gstack : mainStack;
  ASSERT_NE(stack, nullptr);
  // The command of the running statement's method stands for what the
  // stack holds.
  constexpr int32_t kRunning = 1, kChanged = 7;
  stack->push(new tqcReorg(nullptr, kRunning));
  installed(nullptr, kChanged);
  tqcmd* const top = stack->top();
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->kind, kCmdReorg);
  EXPECT_EQ(static_cast<tqcReorg*>(top)->filenumber(), kRunning);
  ASSERT_NE(top->next, nullptr);
  ASSERT_EQ(top->next->kind, kCmdReorg);
  EXPECT_EQ(static_cast<tqcReorg*>(top->next)->filenumber(), kChanged);
  stack->forceclear();
  if (started) stacksEnd();
}

}  // namespace
