#pragma once
// The lines a run loop works from what they keep, without their handlers: a
// calculation of two numbers into a number variable and the end of a For
// over numbers, once a turn of the loop has found their variables where
// they lie in the present period of the loop's places (see placescope).
// Each does what its handler would do on that path and nothing else; any
// other case is left to the handler with nothing done. The stored and the
// fast run loop both ask before each line's handler.

#include <cstdint>

#include "core/data/crbtype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/calc/calcpair.h"
#include "engine/calc/calcprog.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcflow.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"

// Positions: a jump sets the next position and the number of the line there.
inline void jumpto(tqcSeqn* s, int32_t pos, int16_t line) {
  s->nextpos = pos;
  s->lineno = line;
}
// The innermost open loop level, or null.
inline rstklevel* toplevel(tqcSeqn* s) { return s->rstkdepth > 0 ? &s->rstk[s->rstkdepth] : nullptr; }
inline void poplevel(tqcSeqn* s) {
  if (s->rstkdepth > 0) s->rstkdepth--;
}

// The For variable's number as the level's last turn left it where it lies,
// in the period of scope that turn was in: nothing has run since.
[[gnu::always_inline]] inline bool forkept(const rstklevel& top, const placescope& scope, double& x, short& dp) {
  return top.forgen == scope.gen && top.forval && top.forval->inlinenum(x, dp);
}

// After the For variable of the level took next: the loop is done (its
// level goes; false) or goes round to the line after the For (true).
[[gnu::always_inline]] inline bool forturn(tqcSeqn* s, const rstklevel& top, double next) {
  if ((top.forstep > 0 && next > top.forend) || (top.forstep <= 0 && next < top.forend)) {
    poplevel(s);
    return false;
  }
  jumpto(s, top.pos, top.line);
  return true;
}

// The For variable of a level over numbers stepped: read(x, dp) gives its
// number and store(next, dp) stores the next one, each false where it
// cannot (nothing is then stored). True with next the new number.
template <class Read, class Store>
[[gnu::always_inline]] inline bool forstepby(const rstklevel& top, Read read, Store store, double& next) {
  double x = 0;
  short dp = 0;
  if (!read(x, dp)) return false;
  next = x + top.forstep;
  return store(next, dp);
}

// The For variable of a level over numbers stepped where the level's last
// turn left it and stored there, the scope kept: true with next its new
// number; false, with nothing stored, where it does not lie there or the
// store would not take it.
[[gnu::always_inline]] inline bool forstepkept(rstklevel& top, placescope& scope, double& next) {
  return forstepby(
      top, [&](double& x, short& dp) { return forkept(top, scope, x, dp); },
      [&](double n, short dp) {
        if (!top.forstore.store(top.forrow, top.forvar->xn, n, dp, scope.quiet)) return false;
        scope.kept = true;
        return true;
      },
      next);
}

// After a quiet break test's step stored next into the For variable: the
// count down taken and the loop gone round (true) or ended, as sqcEndfor.
[[gnu::always_inline]] inline bool forround(tqcSeqn* s, const rstklevel& top, double next) {
  breakcountdown();
  return forturn(s, top, next);
}

// The end of a For over numbers whose variable lies where the level's last
// turn left it, with no break test due: stepped, stored and the loop gone
// round or ended, as sqcEndfor does.
[[gnu::always_inline]] inline bool endforkept(tqcSeqn* s, placescope& scope) {
  rstklevel* top = toplevel(s);
  if (!top || top->pos < 0 || !top->forvar || top->opcode == kSqcForEachLine || !breakquiet()) return false;
  double next = 0;
  if (!forstepkept(*top, scope, next)) return false;
  forround(s, *top, next);
  return true;
}

// A calculation line of a compiled pair of numbers whose places its last
// run found in this period of scope, run by s outside a reversible block:
// worked and stored where the values lie, as sqcCalc does. The period is
// asked first: a line that goes on from no turn before fails there.
[[gnu::always_inline]] inline bool calckept(sqctype2& line, const tqcSeqn* s, placescope& scope) {
  calcplaces* places = line.cplaces;
  if (!places || places->gen != scope.gen || !places->pair || s->inrev || line.getsqc() != kCmdCalculate ||
      !line.cfdset || !scope.dm->currtrans || !keptpairstore(*places, line.cxn, scope.quiet))
    return false;
  scope.kept = true;
  return true;
}

// The run of loc when the loop's scope is the one it lends its lines (the
// scope the handlers would take), still on line; else null.
[[gnu::always_inline]] inline tqcSeqn* keptrun(const locptype& loc, const placescope& scope) {
  tqcSeqn* s = loc.seqn;
  return s && s->lineplaces == &scope && scope.online ? s : nullptr;
}

// Runs the line from what it keeps when handler is the one it would run
// and the line's case is one worked here; true when done (the line ran
// nothing and kept the scope), false with nothing done. scope is the run
// loop's.
[[gnu::always_inline]] inline bool runkeptline(sqchandler handler, sqctype2& line, const locptype& loc,
                                               placescope& scope) {
  if (handler == sqcCalc) {
    const tqcSeqn* s = line.cplaces && line.cplaces->gen == scope.gen ? keptrun(loc, scope) : nullptr;
    return s && calckept(line, s, scope);
  }
  if (handler == sqcEndfor) {
    tqcSeqn* s = keptrun(loc, scope);
    return s && endforkept(s, scope);
  }
  return false;
}
