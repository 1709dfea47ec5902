// The value commands: Calculate evaluates the line's calculation into its
// field or variable (opcode 1), or assigns it with the reference form and
// hands the target to a method the calculation pushed, as that method's
// return destination (opcode 1827); Set reference makes a variable refer
// to what a calculation designates (421); Clear class variables (365).

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"
#include "engine/libsetsvc.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

namespace {

// The calculation used a notation item that was never set.
constexpr int16_t kErrUnsetItem = 1282;
// Set reference could not make the target refer to the value.
constexpr int16_t kErrSetReference = 25201;

// Saves the target's value for the end of the reversible block the method
// is in (when it is in one); 0 or the reversal buffer's error.
int16_t saveforreversal(tqcSeqn* s, fldfnxn& target) {
  if (s == nullptr || !s->inrev) return 0;
  return s->addfnxn(target);
}

// The method directly above s on its stack (a method s's line pushed).
tqcSeqn* methodabove(tqcSstack* stack, tqcSeqn* s) {
  for (tqcmd* c = stack->top(); c != nullptr; c = c->next) {
    if (c->next == s) return c->kind == kCmdSeqn ? static_cast<tqcSeqn*>(c) : nullptr;
  }
  return nullptr;
}

}  // namespace

namespace {

// Calculate through the evaluation machine (or a program) and the target's
// own store; kept apart from sqcCalc so that the line worked where its
// values lie pays for none of it.
[[gnu::hot, gnu::noinline]] int16_t calcline(sqctype& line, const locptype& loc, tqcSstack* stack) {
  tqcSeqn* s = loc.seqn;
  fldfnxn target;
  line.sqfd(loc, target);
  int16_t err = 0;
  if (line.getsqc() == kSqcCompute) {
    err = line.evalsqs(0, loc, target, 1);
    if (s != nullptr && stack != nullptr && stack->top() != s && !stack->isslowclear()) {
      tqcSeqn* callee = methodabove(stack, s);
      if (callee != nullptr && callee->retdest.isempty1()) callee->setreturn(target, 1);
    }
  } else {
    if (const int16_t e = saveforreversal(s, target)) return e;
    crbtype::isunsetitemref = 0;
    err = line.evalsqs(0, loc, target, 0);
    if (crbtype::isunsetitemref) {
      crbtype::isunsetitemref = 0;
      return kErrUnsetItem;
    }
  }
  if (err == 0) return 0;
  // The library decides whether calculation errors stop the method; without
  // an open library they always do.
  if (!openlibs::isopen(loc.app) || libsettings().calcerrors(loc.app)) return err;
  return 0;
}

}  // namespace

[[gnu::hot]] SQC_HANDLER(sqcCalc) {
  tqcSeqn* s = loc.seqn;
  // The line a run loop that keeps places runs: a calculation of numbers
  // into a variable is worked where the values lie (nothing is kept for a
  // reversible block there).
  if (s != nullptr && !s->inrev && line.getsqc() == kCmdCalculate) {
    if (placescope* scope = placescope::take(s->lineplaces)) {
      if (line.placednumber(loc, *scope)) return 0;
      // Any other calculation may run code (a method it calls): as after a
      // call line, what the loop's lines found stays theirs when the rows
      // are left as they were.
      const placescope::rowsmark before = scope->markrows();
      const int16_t err = calcline(line, loc, stack);
      if (err == 0) scope->carryover(before, loc);
      return err;
    }
  }
  return calcline(line, loc, stack);
}

SQC_HANDLER(sqcSetref) {
  (void)stack;
  fldfnxn target;
  line.sqfd(loc, target);
  if (target.isempty1()) return 0;
  if (const int16_t e = saveforreversal(loc.seqn, target)) return e;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  // What the calculation designates (a notation item, or a value item
  // holding its result); nothing designated is a failure, never an empty
  // reference stored as if it were one.
  tqitemref* item = tokens != nullptr && len > 0 ? evalitemref(transof(&loc), loc, kind, tokens, len, 1) : nullptr;
  if (item == nullptr) return kErrSetReference;
  fldval value;
  value.setitemref(item, 1);
  return tqitemref::setreference(loc, target, value) ? 0 : kErrSetReference;
}

SQC_HANDLER(sqcClearfmtvars) {
  (void)line;
  (void)stack;
  fldfnxn vars;
  vars.set(loc, kFnClassVar, 0);
  // The class variables are a row of the variable tables, which the data
  // manager's clear of a file class row does not reach: their row is
  // emptied here (every value back to its empty default).
  if (crbtype* row = dmcGetcrb(vars)) row->recset(0);
  return 0;
}
