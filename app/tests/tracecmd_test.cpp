// The method command that writes to the trace log, run in a library that is
// always private: a plain text is kept out of the log, a diagnostic one goes
// in while diagnostic messages are logged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/util/config.h"
#include "engine/tests/methodtext.h"
#include "engine/tstack.h"

namespace {

class TraceInPrivate : public roottest::rootfx {};

TEST_F(TraceInPrivate, OnlyDiagnosticTextsLeaveAnAlwaysPrivateLibrary) {
  const std::string write = methodtext::cmdname(391);
  const std::string text =
      write + " plain\n" + write + " (" + methodtext::optlabel(2928) + ") checked";
  ASSERT_EQ(CFGinitialise(), 0);
  CFGsetConfigLong(cfgDebuggerOptions, 1002, 1);
  qdebugger::initTraceLog();
  traceClear();
  run(text);
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"plain", "checked"}));
  ASSERT_EQ(host->setAlwaysprivate(), 0);
  traceClear();
  run(text);
  EXPECT_EQ(traceLines(), std::vector<std::string>{"checked"});
  traceClear();
  CFGsetConfigLong(cfgDebuggerOptions, 1002, 0);
  qdebugger::initTraceLog();
}

}  // namespace
