// The debugger's method commands that work without the debugger: sending a
// text to the trace log (a diagnostic one only while the configuration asks
// for diagnostic messages) and clearing the log, run as method text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/config.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "library/fmtref.h"

namespace {

using namespace flowtest;
using methodtext::cmdname;
using methodtext::optlabel;

class TraceCommands : public FlowFixture {};

TEST_F(TraceCommands, WriteTraceAddsItsTextAndADiagnosticOneOnlyWhenLogged) {
  enginetest::progfolder folder("tracecmds");
  const std::string write = cmdname(391);
  const std::string diagnostic = write + " (" + optlabel(2928) + ") ";
  for (const int32_t logged : {0, 1}) {
    ASSERT_EQ(CFGinitialise(), 0);
    CFGsetConfigLong(cfgDebuggerOptions, 1002, logged);
    qdebugger::initTraceLog();
    EXPECT_EQ(qdebugger::logsDiagnosticMessages(), logged != 0);
    traceClear();
    storetext(1, "set a to 4\n" + write + " plain [a*2][chr(9)]!\n" + diagnostic + "checked [a]");
    ASSERT_EQ(run(1, false), 0) << lasttext.view();
    std::vector<std::string> want{"plain 8 !"};
    if (logged) want.push_back("checked 4");
    EXPECT_EQ(traceLines(), want) << logged;
  }
  // Clearing the log empties it.
  storetext(2, cmdname(1844));
  ASSERT_EQ(run(2, false), 0) << lasttext.view();
  EXPECT_TRUE(traceLines().empty());
  CFGsetConfigLong(cfgDebuggerOptions, 1002, 0);
  qdebugger::initTraceLog();
}

TEST_F(TraceCommands, TheLogKeepsItsMaximumOfLinesDroppingTheOldest) {
  enginetest::progfolder folder("tracemax");
  ASSERT_EQ(CFGinitialise(), 0);
  // Unset, the log keeps 200 lines.
  qdebugger::initTraceLog();
  traceClear();
  for (int i = 1; i <= 250; ++i) traceAdd("line " + std::to_string(i));
  std::vector<std::string> lines = traceLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), "line 51");
  EXPECT_EQ(lines.back(), "line 250");
  // A method's texts are held to the configured maximum, the classes the
  // lines name following their lines.
  CFGsetConfigLong(cfgDebuggerOptions, 1001, 3);
  qdebugger::initTraceLog();
  traceClear();
  traceAddClass("named", fmtref{nullptr, 7});
  storetext(1, "set a to 1\n" + cmdname(391) + " text [a]\nset a to 2\n" + cmdname(391) +
                   " text [a]\nset a to 3\n" + cmdname(391) + " text [a]\n");
  ASSERT_EQ(run(1, false), 0) << lasttext.view();
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"text 1", "text 2", "text 3"}));
  EXPECT_EQ(traceClass(0).cls, 0);
  traceClear();
  traceAddClass("named", fmtref{nullptr, 7});
  traceAdd("after");
  EXPECT_EQ(traceClass(0).cls, 7);
  // 0 keeps every line.
  CFGsetConfigLong(cfgDebuggerOptions, 1001, 0);
  qdebugger::initTraceLog();
  traceClear();
  for (int i = 1; i <= 250; ++i) traceAdd("line " + std::to_string(i));
  EXPECT_EQ(traceLines().size(), 250u);
  traceClear();
  CFGsetConfigLong(cfgDebuggerOptions, 1001, 200);
  qdebugger::initTraceLog();
}

}  // namespace
