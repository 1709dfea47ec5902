// Flow-control commands: conditional blocks, the four loops, Switch, Leave
// and Cycle, and the reversible block. They move the running method's
// position; targets are found by scanning forward and counting nesting, and
// every loop keeps where it began on the method's loop stack.

#include "engine/method/sqcflow.h"

#include <utility>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/fastseqn.h"
#include "engine/method/handlers.h"
#include "engine/method/keptline.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/parmlist.h"
#include "engine/tqcseqn.h"
#include "platform/locale.h"
#include "platform/userbreak.h"

namespace {

// A set from opcodes (stored as opcode - 10).
template <typename... T>
set255 opset(T... ops) {
  set255 s;
  ((s += static_cast<short>(ops - 10)), ...);
  return s;
}

// The method a line runs for (null: the location has none).
tqcSeqn* runof(const locptype& loc) { return loc.seqn; }

// The condition of a flag, calculation or break opcode (any other counts as
// true). line is the line whose calculation is asked for.
bool condition(uint16_t op, sqctype& line, const locptype& loc) {
  switch (op) {
    case kSqcIfFlagTrue:
    case kSqcElseIfFlagTrue:
    case kSqcUntilFlagTrue:
    case kSqcWhileFlagTrue:
      return threadGMvars::current().flag != 0;
    case kSqcIfFlagFalse:
    case kSqcElseIfFlagFalse:
    case kSqcUntilFlagFalse:
    case kSqcWhileFlagFalse:
      return threadGMvars::current().flag == 0;
    case kSqcIf:
    case kSqcElseIf:
    case kSqcUntil:
    case kSqcWhile:
      return line.evaltestif(loc);
    case kSqcIfUserBreak:
      return testesc(1, 0);
    default:
      return true;
  }
}

// After a scan: makes the found line (the current line) run next.
void ontofound(tqcSeqn* s) {
  s->nextpos = s->curpos;
  s->lineno = static_cast<int16_t>(s->lineno - 1);
}


rstklevel& pushlevel(tqcSeqn* s, int32_t pos, int16_t line, uint16_t opcode) {
  rstklevel& l = s->openlevel();
  l.pos = pos;
  l.line = line;
  l.opcode = static_cast<int16_t>(opcode);
  l.casematched = 0;
  return l;
}


// The holders of a level are made on first use and kept for later levels
// of the same number; the run frees those of levels 1 to rstkalloc.
fldval* swvalueof(tqcSeqn* s, rstklevel& l) {
  if (l.swvalue == nullptr) l.swvalue = new fldval;
  if (s->rstkalloc < s->rstkdepth) s->rstkalloc = s->rstkdepth;
  return l.swvalue;
}
fldfnxn* forvarof(tqcSeqn* s, rstklevel& l) {
  if (l.forvar == nullptr) l.forvar = new fldfnxn;
  if (s->rstkalloc < s->rstkdepth) s->rstkalloc = s->rstkdepth;
  return l.forvar;
}

// The line that a scan found (the current line), for its own condition.
bool foundcondition(tqcSeqn* s, const locptype& loc, uint16_t op) {
  if (op != kSqcElseIf) {
    sqctype none;
    return condition(op, none, loc);
  }
  if (s->fast != nullptr) {
    sqctype2* l = s->fast->line(static_cast<short>(s->lineno - 1));
    return l != nullptr && l->evaltestif(loc);
  }
  hptr at = s->lines;
  at.offset += s->curpos;
  sqctype l(at);
  return l.evaltestif(loc);
}

// --- evaluation of the main parameter's items (selectors 1, 127, 128 + k) ---

struct mainparm {
  short kind = kTokPlainText;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
};

void readmain(sqctype& line, mainparm& m) { line.sqs(0, m.kind, m.tokens, m.len, m.lock, 0); }

int16_t evalselector(const mainparm& m, const locptype& loc, short selector, ffttype type, short sub, fldval& out) {
  tqtrans* trans = threadDMvars::current().currtrans;
  return evalcalc(trans, loc, selector, m.tokens, m.len, type, sub, out);
}

// The item count of a parameter list (0 for anything else).
short itemcount(const mainparm& m) {
  if (!isparmlistkind(m.kind) || m.tokens == nullptr) return 0;
  return getparmlistcount(m.tokens, m.len);
}

// A character value that names a field or variable is replaced by that
// field's value.
void derefname(const locptype& loc, fldval& v) {
  if (v.gettype() != kCharacter) return;
  str255 name;
  v.getchar(name, 0);
  if (name.empty()) return;
  fldfnxn ref;
  if (!tqclientsvc::findname(loc, name, ref, 0)) return;
  fldval field;
  if (dmcGetfval(ref, kAsStoredType, kAsStoredSubtype, field) == 0) v.makefrom(field);
}

// The row of a variable through a place (vtPlacerow), when the place may
// stand in for the data manager's field access; null when not. check holds
// what was asked for places used one after another.
crbtype* placerow(fldfnxn& ref, vtplace* place, vtplacecheck& check) {
  if (!place || dmccurrentservice() != namesdmcservice()) return nullptr;
  return vtPlacerow(threadDMvars::current().currtrans, ref, *place, check);
}

// Reads a number from a variable (0 when it has none); place (optional)
// keeps where the variable was found. check is forgotten when the read may
// have run code. inplace (optional) receives the row of a number read where
// it lies (nothing ran, so a store may go straight to it), else null.
double varnumber(fldfnxn& ref, short& dp, vtplace* place, vtplacecheck& check, crbtype** inplace = nullptr) {
  dp = 0;
  if (inplace) *inplace = nullptr;
  double x = 0;
  crbtype* row = placerow(ref, place, check);
  // A number held inline is read where it lies, with no copy (and no value
  // made for it).
  const fldval* plain = row ? row->plainval(ref.xn) : nullptr;
  if (plain && plain->inlinenum(x, dp)) {
    if (inplace) *inplace = row;
    return x;
  }
  fldval v;
  if (plain) {
    v = *plain;
  } else if (row) {
    check.known = false;
    row->getfval(ref.xn, kAsStoredType, kAsStoredSubtype, v, 0, &ref.loc);
  } else {
    check.known = false;
    if (dmcGetfval(ref, kAsStoredType, kAsStoredSubtype, v) != 0) return 0;
  }
  v.getnum(x, dp);
  return x;
}

// Stores a number into a variable; row (optional) is the variable's row as
// varnumber's inplace gave it, else it is found through place. direct
// (optional) is set when the number went straight into a number variable
// (nothing ran).
int16_t putnumber(fldfnxn& ref, double x, short dp, vtplace* place, vtplacecheck& check, crbtype* row = nullptr,
                  bool* direct = nullptr) {
  if (!row) row = placerow(ref, place, check);
  if (row && row->putnumber(ref.xn, x, dp)) {
    if (direct) *direct = true;
    return 0;
  }
  fldval v;
  v.setnum(x, dp);
  if (row) {
    row->putfval(ref.xn, v, 0, 1, 0, &ref.loc);
    if (direct) *direct = false;
    return 0;
  }
  return dmcPutfval(ref, v);
}
int16_t putnumber(fldfnxn& ref, double x, short dp) {
  vtplacecheck none;
  return putnumber(ref, x, dp, nullptr, none);
}

}  // namespace

constinit thread_local turnclock tTurnclock;

int16_t breaktestturn() {
  // When to look at the clock next: the count doubles while the clock
  // shows no tick passed between two looks and halves when more than one
  // did.
  turnclock& c = tTurnclock;
  const uint32_t now = TickCount();
  const uint32_t passed = now - c.lasttick;
  if (passed == 0 && c.every < turnclock::kMostTurns) c.every *= 2;
  else if (passed > 1 && c.every > 1) c.every /= 2;
  c.lasttick = now;
  c.left = c.every - 1;
  // The test itself always asks (a break is seen whether or not it may stop
  // the method); the thread's permission decides what it does.
  if (timedesc(1, 2, 1)) {
    // The terminal's interrupt stops a method that does not allow breaks
    // too: the program is to end.
    if (threadGMvars::current().breakallowed || interrupted()) return kSeqnCancel;
    cancdone = 1;
  }
  return 0;
}

// ------------------------------------------------------------------ the scan

const set255 skset_out = opset(kSqcIfFlagTrue, kSqcIfFlagFalse, kSqcIf, kSqcIfUserBreak, kSqcRepeat,
                               kSqcWhileFlagTrue, kSqcWhileFlagFalse, kSqcWhile, kSqcFor, kSqcForEachLine,
                               kSqcSwitch);
const set255 skset_in = opset(kSqcEndIf, kSqcUntilFlagTrue, kSqcUntilFlagFalse, kSqcUntil, kSqcEndRepeat,
                              kSqcEndWhile, kSqcEndFor, kSqcEndSwitch);
const set255 skset_if = opset(kSqcElseIfFlagTrue, kSqcElseIfFlagFalse, kSqcElseIf, kSqcElse, kSqcEndIf);
const set255 skset_else = opset(kSqcEndIf);
const set255 skset_repeat = opset(kSqcUntilFlagTrue, kSqcUntilFlagFalse, kSqcUntil, kSqcEndRepeat);
const set255 skset_while = opset(kSqcEndWhile);
const set255 skset_for = opset(kSqcEndFor);
const set255 skset_switch = opset(kSqcCase, kSqcEndSwitch);
const set255 skset_case = opset(kSqcEndSwitch);
const set255 skset_endswitch = opset(kSqcDefault);

bool skipline(uint16_t opcode, const set255& targets, short& nesting) {
  if (!((opcode >= 14 && opcode <= 38) || (opcode >= 169 && opcode <= 177))) return false;
  if (nesting == 0 && skinset(targets, opcode)) return true;
  if (skinset(skset_out, opcode)) nesting++;
  else if (skinset(skset_in, opcode) && nesting > 0) nesting--;
  return false;
}

bool skipif(tqcSeqn* s, const set255& targets, short& found) {
  if (s == nullptr) return false;
  if (!s->linesready && s->setssq() != 0) return false;
  if (s->fast != nullptr) return s->fast->skipif(s, targets, found);
  if (s->rec == nullptr) return false;
  const uchar* base = s->rec->bytes();
  const int32_t size = s->rec->getsize();
  if (base == nullptr) return false;
  int32_t pos = s->nextpos;
  int16_t number = s->lineno;
  short nesting = 0;
  // Every header is checked against the block before it is trusted.
  while (pos >= 1 && pos + 3 <= size) {
    const uchar* p = base + pos;
    const uint16_t op = static_cast<uint16_t>((p[0] << 8) | p[1]);
    int32_t length = 3;
    if (p[2] == sqctype::kMark16) {
      if (pos + 5 > size) return false;
      length = 5 + ((p[3] << 8) | p[4]);
    } else if (p[2] == sqctype::kMark32) {
      if (pos + 7 > size) return false;
      const uint32_t n = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[4]) << 16) |
                         (static_cast<uint32_t>(p[5]) << 8) | p[6];
      if (n > static_cast<uint32_t>(size)) return false;
      length = 7 + static_cast<int32_t>(n);
    } else {
      length = 3 + p[2];
    }
    if (pos + length > size) return false;
    if (skipline(op, targets, nesting)) {
      s->curpos = pos;
      s->nextpos = pos + length;
      s->lineno = static_cast<int16_t>(number + 1);
      found = static_cast<short>(op);
      return true;
    }
    pos += length;
    number++;
  }
  return false;
}

// ------------------------------------------------------------- the handlers

SQC_HANDLER(sqcBeginrev) {
  (void)line;
  (void)stack;
  if (tqcSeqn* s = runof(loc)) s->inrev = 1;
  return 0;
}

SQC_HANDLER(sqcEndrev) {
  (void)line;
  (void)stack;
  if (tqcSeqn* s = runof(loc)) s->inrev = 0;
  return 0;
}

SQC_HANDLER(sqcIf) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  bool holds = condition(line.getsqc(), line, loc);
  while (!holds) {
    short found = 0;
    if (!skipif(s, skset_if, found)) return kErrNoEndIf;
    if (found == kSqcElse || found == kSqcEndIf) return 0;
    holds = foundcondition(s, loc, static_cast<uint16_t>(found));
  }
  return 0;
}

SQC_HANDLER(sqcElse) {
  (void)line;
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  short found = 0;
  return skipif(s, skset_else, found) ? 0 : kErrNoEndIf;
}

SQC_HANDLER(sqcRepeat) {
  (void)line;
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  if (const int16_t b = breaktest()) return b;
  if (s->rstkdepth + 1 > kMaxLoopDepth) return kErrLoopTooDeep;
  pushlevel(s, s->nextpos, s->lineno, kSqcRepeat);
  return 0;
}

SQC_HANDLER(sqcUntil) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  if (const int16_t b = breaktest()) return b;
  rstklevel* top = toplevel(s);
  if (top == nullptr) return kErrUntilNoLevel;
  if (top->pos < 0) return kErrNoEndWhile;
  const uint16_t op = line.getsqc();
  if (op != kSqcEndRepeat && condition(op, line, loc)) {
    poplevel(s);
    return 0;
  }
  jumpto(s, top->pos, top->line);
  return 0;
}

SQC_HANDLER(sqcWhile) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  if (const int16_t b = breaktest()) return b;
  if (condition(line.getsqc(), line, loc)) {
    if (s->rstkdepth + 1 > kMaxLoopDepth) return kErrLoopTooDeep;
    pushlevel(s, -s->curpos, static_cast<int16_t>(s->lineno - 1), line.getsqc());
    return 0;
  }
  short found = 0;
  return skipif(s, skset_while, found) ? 0 : kErrNoEndWhile;
}

SQC_HANDLER(sqcEndwhile) {
  (void)line;
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  rstklevel* top = toplevel(s);
  if (top == nullptr) return kErrEndWhileNoLevel;
  if (top->pos > 0) return kErrNoUntil;
  jumpto(s, -top->pos, top->line);
  poplevel(s);
  return 0;
}

SQC_HANDLER(sqcLeave) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  rstklevel* top = toplevel(s);
  if (top == nullptr) return kErrLeaveNoLevel;
  short found = 0;
  if (top->pos < 0) {
    if (!skipif(s, skset_while, found)) return kErrNoEndWhile;
  } else {
    if (line.getsqc() == kSqcLeaveSwitch && top->opcode != kSqcSwitch) return kErrLeaveNotSwitch;
    switch (top->opcode) {
      case kSqcRepeat:
        if (!skipif(s, skset_repeat, found)) return kErrNoUntil;
        break;
      case kSqcFor:
      case kSqcForEachLine:
        if (!skipif(s, skset_for, found)) return kErrNoEndFor;
        break;
      case kSqcSwitch:
        if (!skipif(s, skset_case, found)) return kErrNoEndSwitch;
        break;
      default:
        break;
    }
  }
  poplevel(s);
  return 0;
}

SQC_HANDLER(sqcCycle) {
  (void)line;
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  rstklevel* top = toplevel(s);
  if (top == nullptr) return kErrCycleNoLevel;
  short found = 0;
  // Switch levels inside the loop are closed first. Each scan goes on
  // after the End Switch it found, so that an enclosing Switch finds its
  // own End Switch and not the inner one again.
  while (top != nullptr && top->pos >= 0 && top->opcode == kSqcSwitch) {
    if (!skipif(s, skset_case, found)) return kErrNoEndSwitch;
    poplevel(s);
    top = toplevel(s);
  }
  // Only Switch levels were open: there is no loop to cycle.
  if (top == nullptr) return kErrCycleNoLevel;
  if (top->pos < 0) {
    jumpto(s, -top->pos, top->line);
    poplevel(s);
    return 0;
  }
  switch (top->opcode) {
    case kSqcFor:
    case kSqcForEachLine:
      if (!skipif(s, skset_for, found)) return kErrNoEndFor;
      break;
    case kSqcRepeat:
      if (!skipif(s, skset_repeat, found)) return kErrNoUntil;
      break;
    default:
      return 0;
  }
  ontofound(s);
  return 0;
}

namespace {

// Whether the loop variable can hold the loop's numbers from start to end.
// A short integer holds 0 to 255 and a boolean 0 and 1 (a stored number is
// pinned to that range); a list, row, object, picture or binary value holds
// no number at all (it reads back as 0). Either way End For would read back
// a value that never passes the end, and the loop would run for ever.
bool counterholds(fldfnxn& var, double start, double end) {
  ffttype type = 0;
  short sub = 0;
  if (!var.getType(type, sub)) return true;
  auto within = [&](double lo, double hi) { return start >= lo && start <= hi && end >= lo && end <= hi; };
  switch (type) {
    case kInteger: return sub != kShortint || within(0, 255);
    case kBoolean: return within(0, 1);
    case kPicture:
    case kBinary:
    case kList:
    case kRow:
    case kObject:
    case fftObjectReference: return false;
    default: return true;
  }
}

// For over a range (169).
int16_t forrange(sqctype& line, const locptype& loc, tqcSeqn* s) {
  fldfnxn var;
  line.sqfd(loc, var);
  if (const int16_t b = breaktest()) return b;
  if (s->rstkdepth + 1 > kMaxLoopDepth) return kErrForTooDeep;
  rstklevel& level = pushlevel(s, s->nextpos, s->lineno, kSqcFor);
  fldfnxn* levelvar = forvarof(s, level);

  mainparm m;
  readmain(line, m);
  const short count = itemcount(m);
  const short first = m.kind == kListCalcs62 ? 1 : 2;
  const short values = static_cast<short>(count - first + 1);
  if (values < 2) return kErrForValues;

  double start = 0;
  short startdp = 0;
  double step = 1;
  for (short k = 0; k < values && k < 3; ++k) {
    fldval v;
    const int16_t err =
        evalselector(m, loc, static_cast<short>(kTokItemBase + first + k), kAsStoredType, kAsStoredSubtype, v);
    if (err) return err;
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    if (k == 0) {
      start = x;
      startdp = dp;
    } else if (k == 1) {
      level.forend = x;
    } else {
      step = x;
    }
  }
  level.forstep = step;

  if (!counterholds(var, start, level.forend)) return kErrForCounter;
  levelvar->set1(var);
  if (const int16_t err = putnumber(var, start, startdp)) return err;

  if ((step > 0 && level.forend < start) || (step <= 0 && start < level.forend)) {
    short found = 0;
    if (!skipif(s, skset_for, found)) return kErrNoEndFor;
    poplevel(s);
  }
  return 0;
}

// The thread's current list, null when there is none.
lsttype* currentlist() {
  fldfnxn ref;
  dmrGetcurlist(ref);
  if (ref.isempty1()) return nullptr;
  fldval* value = nullptr;
  tqtrans* trans = threadDMvars::current().currtrans;
  const bool found = trans != nullptr ? trans->getfvalp(ref, value, 1, 0, 0) : vtGetfvalp(ref, value, 1);
  if (!found || value == nullptr) return nullptr;
  if (value->gettype() != kList && value->gettype() != kRow) return nullptr;
  return value->getlist(0, 1, 0);
}

// Whether a line value has passed the end of a list loop.
bool passed(double value, double end, double step) { return step > 0 ? value > end : value < end; }

// In selected-lines-only mode: advances value by step to the next selected
// line; false when it passes end (or leaves the list) first.
bool nextselected(lsttype* list, double& value, double end, double step) {
  while (!passed(value, end, step) && value >= 1 && value <= list->linecnt()) {
    if (list->islinesel(static_cast<int32_t>(value), 0)) return true;
    if (step == 0) return false;
    value += step;
  }
  return false;
}

int32_t clampline(lsttype* list, double value) {
  if (value < 1) return 1;
  if (value > list->linecnt()) return list->linecnt();
  return static_cast<int32_t>(value);
}

// The loop mode of a list level: its reference's column, 1 for selected
// lines only, -1 for all lines.
constexpr int16_t kModeSelected = 1;
constexpr int16_t kModeAll = -1;

// For over the lines of the current list (171).
int16_t forlist(sqctype& line, const locptype& loc, tqcSeqn* s) {
  lsttype* list = currentlist();
  if (list == nullptr) return kErrNoCurrentList;
  if (const int16_t b = breaktest()) return b;
  if (s->rstkdepth + 1 > kMaxLoopDepth) return kErrForTooDeep;
  rstklevel& level = pushlevel(s, s->nextpos, s->lineno, kSqcForEachLine);
  fldfnxn* mode = forvarof(s, level);

  double start = 1;
  double end = list->linecnt();
  double step = 1;
  mainparm m;
  readmain(line, m);
  const short count = itemcount(m);
  const short first = m.kind == kListCalcs62 ? 1 : 2;
  for (short k = 0; k < 3 && first + k <= count; ++k) {
    fldval v;
    if (const int16_t err =
            evalselector(m, loc, static_cast<short>(kTokItemBase + first + k), kAsStoredType, kAsStoredSubtype, v))
      return err;
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    if (k == 0) start = x;
    else if (k == 1) end = x;
    else step = x;
  }
  const bool selected = line.sqfl(1);
  const bool backwards = line.sqfl(3);
  if (!backwards) {
    if (step < 0) step = -step;
    if (end < start) std::swap(start, end);
  } else {
    if (step > 0) step = -step;
    if (start < end) std::swap(start, end);
  }
  level.forend = end;
  level.forstep = step;
  mode->set1(qnil);
  mode->xn = selected ? kModeSelected : kModeAll;

  bool runs = list->linecnt() > 0;
  if (runs && selected) runs = nextselected(list, start, end, step);
  if (runs) {
    list->setcurline(clampline(list, start));
    return 0;
  }
  short found = 0;
  if (!skipif(s, skset_for, found)) return kErrNoEndFor;
  poplevel(s);
  return 0;
}

}  // namespace

SQC_HANDLER(sqcFor) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  if (line.getsqc() == kSqcFor) return forrange(line, loc, s);
  return forlist(line, loc, s);
}

namespace {

// The loop end of a For over the lines of the current list.
[[gnu::noinline]] int16_t endforlist(tqcSeqn* s, rstklevel* top) {
  lsttype* list = currentlist();
  if (list == nullptr) return kErrNoCurrentList;
  double value = static_cast<double>(list->curline()) + top->forstep;
  if (top->forvar->xn == kModeSelected) nextselected(list, value, top->forend, top->forstep);
  if (list->linecnt() > 0) list->setcurline(clampline(list, value));
  if (passed(value, top->forend, top->forstep) || value < 1 || value > list->linecnt()) {
    poplevel(s);
    return 0;
  }
  jumpto(s, top->pos, top->line);
  return 0;
}

// The loop end's For variable read, stepped and stored with its place found
// again (scope, when given, is the run loop's); next receives the value
// stored. 0 or the store's error.
[[gnu::noinline]] int16_t endforfind(rstklevel* top, placescope* scope, double& next) {
  fldfnxn& var = *top->forvar;
  vtplacecheck own;
  vtplacecheck* under = scope ? &scope->check : &own;
  // After a line that ran code the loop's check is forgotten: the place is
  // asked under the one the scope carries from period to period, once a
  // carry has asked again what it knew.
  if (scope && !scope->check.known) {
    vtPlacecarry(threadDMvars::current().currtrans, var.loc, scope->carry);
    under = &scope->carry;
  }
  vtplacecheck& check = *under;
  crbtype* row = nullptr;
  short dp = 0;
  const uint64_t freed = crbtype::freedcount();
  next = varnumber(var, dp, &top->forplace, check, &row) + top->forstep;
  bool direct = false;
  if (const int16_t err = putnumber(var, next, dp, &top->forplace, check, row, &direct)) return err;
  // What the carry knows now, nothing having run since it was asked, is
  // what the lines after this one may go on from.
  if (scope && under == &scope->carry && check.known) scope->check = check;
  top->forgen = 0;
  if (scope && row && direct) {
    scope->kept = true;
    // No row was freed while the place was found: the next turn of the
    // period finds the variable where it is now.
    if (crbtype::freedcount() == freed) {
      top->forgen = scope->gen;
      top->forrow = row;
      top->forval = row->plainval(var.xn);
    }
  }
  return 0;
}

}  // namespace

[[gnu::hot]] SQC_HANDLER(sqcEndfor) {
  (void)line;
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  // The scope of the loop running this line (none for a line run by
  // another line).
  placescope* scope = placescope::take(s->lineplaces);
  if (const int16_t b = breaktest()) return b;
  rstklevel* top = toplevel(s);
  if (top == nullptr) return kErrEndForNoLevel;
  if (top->pos < 0) return kErrNoEndFor;
  if (top->forvar == nullptr) {
    poplevel(s);
    return 0;
  }
  if (top->opcode == kSqcForEachLine) return endforlist(s, top);
  // In a run loop that keeps places, what the line before knew of them
  // serves, and a number read and stored where it lies into a number
  // variable runs nothing, so that the next line may go on from it.
  double next = 0;
  // Read and stored where it lay at this level's last turn, with nothing
  // run since; else found afresh.
  if (!(scope && forstepkept(*top, *scope, next)))
    if (const int16_t err = endforfind(top, scope, next)) return err;
  forturn(s, *top, next);
  return 0;
}

SQC_HANDLER(sqcSwitch) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  if (s->rstkdepth + 1 > kMaxLoopDepth) return kErrSwitchScan;
  rstklevel& level = pushlevel(s, s->nextpos, s->lineno, kSqcSwitch);
  fldval* value = swvalueof(s, level);
  mainparm m;
  readmain(line, m);
  int16_t err = 0;
  if (m.kind == kTokCalc) {
    err = evalselector(m, loc, kTokCalc, kAsStoredType, kAsStoredSubtype, *value);
  } else {
    fldval n;
    err = evalselector(m, loc, kTokItemBase, kAsStoredType, kAsStoredSubtype, n);
    if (!err && n.getlong() < 1) return kErrSwitchValue;
    if (!err) err = evalselector(m, loc, kTokItemBase + 1, kAsStoredType, kAsStoredSubtype, *value);
    if (!err) derefname(loc, *value);
  }
  if (err) return err;
  short found = 0;
  if (!skipif(s, skset_switch, found)) return kErrSwitchScan;
  ontofound(s);
  return 0;
}

SQC_HANDLER(sqcCase) {
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  rstklevel* top = toplevel(s);
  // A Case outside a Switch has no value to compare with.
  if (top == nullptr || top->pos < 0 || top->opcode != kSqcSwitch || top->swvalue == nullptr) return kErrSwitchValue;
  short found = 0;
  if (top->casematched) {
    if (!skipif(s, skset_case, found)) return kErrNoEndSwitch;
    ontofound(s);
    return 0;
  }
  if (line.getsqc() == kSqcDefault) {
    top->casematched = 1;
    return 0;
  }
  mainparm m;
  readmain(line, m);
  if (m.kind == kListCalcs62) {
    const short count = itemcount(m);
    for (short k = 1; k <= count; ++k) {
      fldval v;
      if (const int16_t err =
              evalselector(m, loc, static_cast<short>(kTokItemBase + k), kAsStoredType, kAsStoredSubtype, v))
        return err;
      if (v.compare(*top->swvalue) == 0) {
        top->casematched = 1;
        return 0;
      }
    }
  } else {
    fldval n;
    if (const int16_t err = evalselector(m, loc, kTokItemBase, kAsStoredType, kAsStoredSubtype, n)) return err;
    if (n.getlong() < 1) return kErrSwitchValue;
    fldval v;
    if (const int16_t err = evalselector(m, loc, kTokItemBase + 1, kAsStoredType, kAsStoredSubtype, v)) return err;
    derefname(loc, v);
    if (v.compare(*top->swvalue) == 0) {
      top->casematched = 1;
      return 0;
    }
  }
  if (!skipif(s, skset_switch, found)) return kErrSwitchScan;
  ontofound(s);
  return 0;
}

SQC_HANDLER(sqcEndSwitch) {
  (void)line;
  (void)stack;
  tqcSeqn* s = runof(loc);
  if (s == nullptr) return 0;
  rstklevel* top = toplevel(s);
  // An End Switch with no Switch level open does nothing (as End If).
  if (top == nullptr || top->pos < 0 || top->opcode != kSqcSwitch) return 0;
  if (top->casematched) {
    poplevel(s);
    return 0;
  }
  // No branch ran: look for a Default among the Switch's own lines.
  const int32_t endpos = s->curpos;
  const int32_t afterpos = s->nextpos;
  const int16_t afterline = s->lineno;
  jumpto(s, top->pos, top->line);
  short found = 0;
  if (skipif(s, skset_endswitch, found) && s->curpos < endpos) {
    ontofound(s);
    return 0;
  }
  s->curpos = endpos;
  jumpto(s, afterpos, afterline);
  poplevel(s);
  return 0;
}
