// The debugger's commands of the method language: a breakpoint with a
// message, trace mode on and off, sending a text to the trace log, the
// variable and calculation breakpoints, the trace log window, clearing
// and printing the log. A thread stack only sends texts; with the option
// that ignores them, methods drive nothing of the debugger.

#include <algorithm>
#include <string>

#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/strxxx.h"
#include "engine/debugger.h"
#include "engine/libsetsvc.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/notation/idesvc.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

namespace {
constexpr uint16_t kBreakMessage = 388, kTraceOn = 389, kTraceOff = 390, kWriteTrace = 391, kVarBreak = 392,
                   kCalcBreak = 393, kOpenTrace = 486, kClearTrace = 1844, kPrintTrace = 1845;
constexpr short kOption1 = 1;  // diagnostic message; clear the log first

bool isprivate(const locptype& loc) { return openlibs::isopen(loc.app) && libsettings().alwaysprivate(loc.app); }

std::string evaltext(sqctype& line, const locptype& loc) {
  str255 text;
  (void)line.evalsqs(loc, text);
  text.convcset(kCsetNative);
  std::string s(text.view());
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

void writetrace(sqctype& line, const locptype& loc, tqcSstack* stack) {
  // A diagnostic message goes to the log only while such messages are
  // logged; a plain one never from a library that is always private.
  if (line.sqfl(kOption1)) {
    if (!qdebugger::logsDiagnosticMessages()) return;
  } else if (isprivate(loc)) {
    return;
  }
  const std::string s = evaltext(line, loc);
  if (loc.seqn && loc.seqn->curpos > 0 && !line.sqfl(kOption1)) {
    traceAdd(s);
  } else {
    traceline row;
    row.first = s;
    row.diagnostic = line.sqfl(kOption1) ? 1 : 0;
    traceAddRow(row);
  }
  if (stack && stack != mainStack) tqcMstack::wakeup();
}
}  // namespace

SQC_HANDLER(sqcDebug) {
  const uint16_t op = line.getsqc();
  // A thread stack only sends texts.
  if (op != kWriteTrace && !onmainstack(stack)) return 0;
  if (op == kWriteTrace) {
    writetrace(line, loc, stack);
    return 0;
  }
  if (qdebugger::dbopts.noCommands) return 0;
  tqcSeqn* run = loc.seqn;
  const bool open = qdebugger::isdebugger != 0;
  switch (op) {
    case kBreakMessage:
      // The hook stops before this line again, the text shown.
      if (open && run && !qdebugger::ldbfst && !isprivate(loc) && !debuggerui().painting()) {
        qdebugger::dberrstr.assign(str255(evaltext(line, loc).c_str(), kCsetNative));
        run->nextpos = run->curpos;
        if (run->lineno > 1) --run->lineno;
        qdebugger::isseqbreak = 1;
        qdebugger::recheck();
      }
      return 0;
    case kTraceOn:
      if (!open) return 0;
      if (line.sqfl(kOption1)) traceClear();
      qdebugger::istrace = 1;
      qdebugger::recheck();
      qdebugger::addtracecmd(run);
      return 0;
    case kTraceOff:
      if (open && !qdebugger::dbopts.traceAlways) {
        qdebugger::istrace = 0;
        qdebugger::recheck();
      }
      return 0;
    case kVarBreak: {
      if (!open) return 0;
      const int32_t n = line.sqfd(loc);
      if (100 + n <= 0) return 0;
      fldfnxn ref;
      line.sqfd2(loc, ref);
      if (ref.fn != 0 || ref.item) {
        qdebugger::selfldmenu(100 + n, nullptr, ref);
      } else if (n != 1 && n != 3 && n != 5 && n != 7) {
        // No variable named: every existing variable breakpoint.
        std::vector<fldfnxn> all;
        for (const vbrkpttype& e : qdebugger::vbrkpts) all.push_back(e.ref);
        for (const fldfnxn& r : all) qdebugger::selfldmenu(100 + n, nullptr, r);
      }
      return 0;
    }
    case kCalcBreak: {
      if (!open) return 0;
      fldfnxn ref;
      line.sqfd(loc, ref);
      if (ref.fn == 0 && !ref.item) return 0;
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      line.sqs(0, kind, tokens, len, lock, 0);
      std::vector<uchar> calc;
      if (tokens && len > 0) calc.assign(tokens, tokens + len);
      // The option first: an entry with no option would not keep it.
      qdebugger::selfldmenu(103, nullptr, ref);
      qdebugger::selfldmenu(199, &calc, ref);
      return 0;
    }
    case kOpenTrace:
      if (line.sqfl(kOption1)) traceClear();
      (void)idetools().tracewindow();
      return 0;
    case kClearTrace:
      traceClear();
      idetools().tracewindowrenew();
      return 0;
    case kPrintTrace:
      (void)idetools().traceprint();
      return 0;
    default:
      return 0;
  }
}
