// The debugger's commands of the method language, as far as they work
// without the debugger: sending a text to the trace log and clearing it.

#include <algorithm>
#include <string>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/tstack.h"
#include "library/appfile.h"

namespace {
constexpr uint16_t kWriteTrace = 391;
constexpr uint16_t kClearTrace = 1844;
constexpr short kDiagnosticOption = 1;
}  // namespace

SQC_HANDLER(sqcDebug) {
  const uint16_t op = line.getsqc();
  // A thread stack only sends texts.
  if (op != kWriteTrace && !onmainstack(stack)) return 0;
  switch (op) {
    case kWriteTrace: {
      // A diagnostic message goes to the log only while such messages are
      // logged; a plain one never from a library that is always private.
      if (line.sqfl(kDiagnosticOption)) {
        if (!qdebugger::logsDiagnosticMessages()) return 0;
      } else if (loc.app && loc.app->getAlwaysprivate()) {
        return 0;
      }
      str255 text;
      (void)line.evalsqs(loc, text);
      text.convcset(kCsetNative);
      std::string s(text.view());
      std::replace(s.begin(), s.end(), '\t', ' ');
      traceAdd(s);
      return 0;
    }
    case kClearTrace:
      traceClear();
      return 0;
    default:
      // The breakpoints, tracing, the trace window and its printing belong
      // to the debugger, which is not part of this build.
      return kErrCmdUnavailable;
  }
}
