// Internal error reports reach the debugger's trace log as a line of two
// columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/interror.h"
#include "engine/tstack.h"

namespace {

TEST(InternalErrorTrace, AReportIsALineOfTheTraceLog) {
  traceClear();
  const str255 detail("a\tb", kCsetPlatform);  // a tab would start a third column
  gReportInternalError("lists", 7, 0, &detail);
  gReportInternalError("base", 3, -1, nullptr);
  const std::vector<std::string> expected = {"internal error 7 in lists\tab", "internal error 3 in base\t-1"};
  EXPECT_EQ(traceLines(), expected);
  traceClear();
}

}  // namespace
