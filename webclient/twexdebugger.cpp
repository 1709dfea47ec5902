// The client debugger: whether to stop or trace before a method line (the
// execution mode, the breakpoints the server set, a step over), the
// stack list it sends with a stop, the server's answers (a go point,
// changed locals, options, modes) and the debugger commands of methods.
// Its reports reach the server through the framework's TWEX_Debug.

#include <algorithm>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/data/wirelist.h"
#include "engine/method/sqcnums.h"
#include "webclient/twexapi.h"
#include "webclient/twexexec.h"
#include "webclient/twexinst.h"
#include "webclient/twexseqn.h"

namespace twexec {

namespace {

// The debugger's reports, by the row codes the server reads.
enum : int32_t {
  kDebugShowTrace = 108, kDebugTraceOn = 109, kDebugTraceOff = 110, kDebugWriteTrace = 111, kDebugTracePoint = 112,
  kDebugStop = 113, kDebugBreakpoints = 114,
};
// The end-of-method check and the Quit method command do not stop a step.
constexpr uint16_t kEndOfMethodCheck = 0, kCmdQuit = 145;
// The columns of the stack list.
enum : short {
  kStackLocals = 1, kStackParams = 2, kStackForm = 3, kStackObject = 4, kStackIdA = 5, kStackSeq = 6, kStackLine = 7,
  kStackGroup = 8, kStackIdB = 9,
};
constexpr short kStackColumns = 9;

bool callerOf(const tqcSeqn* target, const tqcSeqn* s) {
  for (const tqcSeqn* c = s ? s->caller : nullptr; c; c = c->caller)
    if (c == target) return true;
  return false;
}

void report(const method_pt& point, int32_t code, fldval* value) {
  method_pt p = point;
  TWEX_Debug(&p, code, value);
}

}  // namespace

method_pt qdebugger::pointOf(tqcSeqn& s) {
  method_pt p;
  p.form = s.loc.form;
  p.object = s.loc.object;
  p.idA = s.idA;
  p.idB = s.idB;
  p.seq = s.seq;
  // The line about to run.
  p.line = s.lineNo;
  p.group = s.loc.group;
  TWEX_InitMethodPt(&p, nullptr);
  return p;
}

tqcSeqn* qdebugger::findExecution(int32_t seq) {
  for (tqcStack* st : mState->stacks)
    for (tqcSeqn* s = st->top; s; s = s->caller)
      if (s->seq == seq) return s;
  return nullptr;
}

bool qdebugger::doBreakOrTrace(tqcSeqn& s, uint16_t command, bool beforeLine) {
  if (!on) return false;
  if (!pendingReturn.empty()) {
    s.returnField = pendingReturn;
    pendingReturn = varref();
  }
  if (skipNext) {
    skipNext = false;
    return false;
  }
  bool stop = command == kSqcBreakWithMessage || mode == kModeStep;
  if (!stop && mode == kModeStepOver && stepTarget) {
    tqcSeqn* target = findExecution(stepTarget);
    stop = !target || target == &s || !callerOf(target, &s);
  }
  const method_pt here = pointOf(s);
  bool matched = false;
  for (auto it = breakpoints.begin(); it != breakpoints.end();) {
    const method_pt& b = it->point;
    const bool match = b.line == here.line && b.idA == here.idA && b.idB == here.idB && b.form == here.form &&
                       b.formNumber == here.formNumber && (!it->thisExecution || b.seq == here.seq);
    if (match && it->oneShot && !stop) {
      it = breakpoints.erase(it);
      matched = true;
      continue;
    }
    matched = matched || match;
    ++it;
  }
  stop = stop || matched;
  if (!stop) {
    if (!optionTwo && !traceOn && mode != kModeTrace) return false;
  } else if (!matched && (mode == kModeStep || mode == kModeStepOver) &&
             (command == kEndOfMethodCheck || command == kCmdQuit)) {
    return false;
  }
  if (beforeLine) skipNext = true;
  stoppedSeq = s.seq;
  if (stop) {
    clearBreakpoints();
    fldval stackList;
    getStackList(stackList, s);
    report(here, kDebugStop, &stackList);
  } else {
    report(here, kDebugTracePoint, nullptr);
  }
  return true;
}

void qdebugger::getStackList(fldval& out, tqcSeqn& s) {
  lsttype* list = wire::newlist(kStackColumns);
  for (tqcSeqn* e = &s; e; e = e->caller) {
    const int32_t r = wire::addrow(list, 0);
    // Column 1: the locals as a row of their own definition.
    lsttype* row = wire::newlist(static_cast<short>(e->locals.size()));
    if (!e->locals.empty()) {
      int32_t only = 0;
      row->insline(only);
    }
    for (size_t i = 0; i < e->locals.size(); ++i) {
      fldval v = e->locals[i];
      v.makemine1();
      row->putcval(1, static_cast<short>(i + 1), v);
    }
    wire::setlist(list, r, kStackLocals, row);
    if (e->event && !e->event->parms.empty()) {
      lsttype* params = wire::newlist(3);
      for (const tqcEdwc::parm& p : e->event->parms) {
        const int32_t pr = wire::addrow(params, p.number);
        if (!p.name.empty()) wire::settext(params, pr, 2, p.name);
        fldval v = p.value;
        v.makemine1();
        wire::set(params, pr, 3, v);
      }
      wire::setlist(list, r, kStackParams, params);
    }
    const method_pt p = pointOf(*e);
    wire::setlong(list, r, kStackForm, p.formNumber);
    wire::setlong(list, r, kStackObject, p.objectNumber);
    wire::setlong(list, r, kStackIdA, p.idA);
    wire::setlong(list, r, kStackSeq, p.seq);
    wire::setlong(list, r, kStackLine, p.line);
    wire::setlong(list, r, kStackGroup, p.group);
    wire::setlong(list, r, kStackIdB, p.idB);
  }
  out.setlist(list, 1, 0);
}

void qdebugger::setLocals(lsttype* list) {
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    tqcSeqn* e = findExecution(wire::getlong(list, line, kStackSeq));
    if (!e) continue;
    fldval rowValue = wire::get(list, line, kStackLocals);
    lsttype* row = rowValue.gettype() == kList || rowValue.gettype() == kRow ? rowValue.getlist(0, 1, 0) : nullptr;
    for (size_t i = 0; row && row->linecnt() >= 1 && i < e->locals.size() && static_cast<short>(i + 1) <= row->colcnt();
         ++i) {
      fldval v = wire::get(row, 1, static_cast<short>(i + 1));
      keep(e->locals[i], v);
    }
    fldval paramsValue = wire::get(list, line, kStackParams);
    lsttype* params = paramsValue.gettype() == kList ? paramsValue.getlist(0, 1, 0) : nullptr;
    for (int32_t p = 1; params && e->event && p <= params->linecnt(); ++p)
      if (fldval* target = e->event->parameter(wire::getlong(params, p, 1))) keep(*target, wire::get(params, p, 3));
    return;  // only the first execution that matches
  }
}

void qdebugger::setGoPt(const method_pt& point) {
  tqcSeqn* e = findExecution(point.seq);
  if (!e || !e->code) return;
  // The line of that number runs next.
  int32_t pos = 1, number = 1;
  while (number < point.line) {
    sqcline* l = e->code->at(pos);
    if (!l) return;
    pos = l->next();
    ++number;
  }
  if (!e->code->at(pos)) return;
  while (e->stack->top && e->stack->top != e) e->stack->pop();
  e->prevPos = pos;
  e->pos = pos;
  e->lineNo = static_cast<int16_t>(number);
  stoppedSeq = stepTarget = e->seq;
  skipNext = true;
}

void qdebugger::addBreakPt(const method_pt& point, bool oneShot, bool thisExecution) {
  breakpoints.insert(breakpoints.begin(), breakpoint{point, oneShot, thisExecution});
}

void qdebugger::setOptions(bool one, bool two) {
  optionOne = one;
  optionTwo = two;
}

void qdebugger::setExecMode(int32_t m) {
  stepTarget = 0;
  // Ending the client's process is not the server's to ask: the stopped
  // stack is discarded instead.
  if (m == kModeEnd) m = kModeDiscard;
  mode = m;
  if (m == kModeStepOver) stepTarget = stoppedSeq;
  if (m == kModeDiscard) {
    if (tqcSeqn* e = findExecution(stoppedSeq)) e->stack->abort = 1;
    mode = kModeRun;
  }
}

void qdebugger::getBreakpoints(tTWEXform* form) {
  clearBreakpoints();
  method_pt p;
  p.form = form;
  TWEX_InitMethodPt(&p, nullptr);
  report(p, kDebugBreakpoints, nullptr);
}

void qdebugger::traceMessage(tqcSeqn& s, int32_t text) {
  if (!on) return;
  traces.push_back({pointOf(s), twexText(text)});
}

void qdebugger::sendTraces() {
  if (traces.empty()) return;
  trace t = std::move(traces.front());
  traces.erase(traces.begin());
  fldval text;
  setText(text, t.text);
  report(t.point, kDebugTracePoint, &text);
}

int32_t qdebugger::sqcDebug(uint16_t command, sqcline& line, const location& loc) {
  if (!loc.exec || (!on && command != kSqcWriteTrace)) return kRunOn;
  const method_pt here = pointOf(*loc.exec);
  fldval flag;
  flag.setlong(line.flag(1) ? 1 : 0);
  switch (command) {
    case kSqcStartTracing:
      traceOn = true;
      report(here, kDebugTraceOn, &flag);
      break;
    case kSqcStopTracing:
      traceOn = false;
      report(here, kDebugTraceOff, nullptr);
      break;
    case kSqcWriteTrace: {
      fldval text;
      if (line.evalParameter(0, loc, text) == 0) {
        fldval t;
        setText(t, textOf(text));
        report(here, kDebugWriteTrace, &t);
      }
      break;
    }
    case kSqcShowTrace: report(here, kDebugShowTrace, &flag); break;
    default: break;  // 388 stops before its line
  }
  return kRunOn;
}

}  // namespace twexec
