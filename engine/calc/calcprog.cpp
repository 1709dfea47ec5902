// The program of a compiled calculation: building it by following the
// evaluation machine's own reading of the calculation, the thread's memo of
// programs, and running a program on the thread's evaluation stack with
// the machine's operators.

#include "engine/calc/calcprog.h"

#include <atomic>
#include <cstring>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcpair.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "platform/errors.h"

namespace {

// The operators a program takes are the stream's (tokens.h): kTokEnd,
// kOpAdd to kOpOr with the parentheses, and kOpNeg.
constexpr int kStep = 5;
constexpr int kMaxValues = kCalcMaxValues;

template <typename T>
T readhost(const uchar* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void putstep(std::vector<uchar>& out, uchar kind, int32_t value) {
  uchar step[kStep];
  step[0] = kind;
  std::memcpy(step + 1, &value, 4);
  out.insert(out.end(), step, step + kStep);
}

// The length of the operand element at t[pos] (a field or variable, or a
// literal the machine reads); 0 for anything else.
int32_t operandlength(const uchar* t, int32_t pos, int32_t n) {
  if (t[pos] == '1') return pos + 7 <= n ? 7 : 0;
  if (t[pos] != '2' || pos + 6 > n) return 0;
  const int32_t len = readhost<int32_t>(t + pos + 1);
  if (len < 1 || len > n - pos - 5) return 0;
  const uchar type = t[pos + 5];
  if ((type == 0 && len != 5) || (type == 1 && len != 10) || (type == 2 && len < 2) || type > 2) return 0;
  return 5 + len;
}

struct waiting {
  int16_t code;
  int16_t first;  // the number of values when it was pushed
};

}  // namespace

bool buildcalcprog(const uchar* t, int32_t n, std::vector<uchar>& out) {
  out.clear();
  if (!t || n <= 0) return false;
  std::vector<uchar>& steps = out;
  steps.push_back(0);  // the depth, set at the end
  waiting ops[calcrec::kMaxOps + 1];
  int depth = 0;  // operator entries waiting
  int values = 0;
  int most = 0;
  int32_t pos = 0;
  bool ok = true;
  // Applies waiting entries for an incoming code as the machine's optest
  // does; false where the machine would report the calculation malformed
  // (the program is then not made and the machine keeps the case).
  auto applyfor = [&](int16_t code) {
    while (depth > 0) {
      const waiting& e = ops[depth];
      if (!calcapplies(code, e.code)) break;
      if (e.code == kOpOpen) {
        --depth;
        if (code == kOpClose) break;
        continue;
      }
      // Exactly one value after the operator, and its left operand above
      // the entry below it.
      if (e.first != values - 1) return false;
      if (e.code == kOpNeg) {
        putstep(steps, 'n', 0);
      } else {
        const int floor = depth > 1 ? ops[depth - 1].first : 0;
        if (e.first - 1 < floor) return false;
        putstep(steps, 'b', e.code);
        --values;
      }
      --depth;
    }
    return true;
  };
  for (;;) {
    if (pos >= n) {
      ok = false;  // no end byte
      break;
    }
    // At most one operand before the next operator, as the machine reads one
    // operand into one slot.
    if (const int32_t len = operandlength(t, pos, n)) {
      putstep(steps, 'o', pos);
      ++values;
      if (values > most) most = values;
      pos += len;
      if (pos >= n) {
        ok = false;
        break;
      }
    }
    const uchar c = t[pos++];
    const int16_t code = c;
    if (code == kTokEnd) {
      ok = applyfor(kTokEnd) && depth == 0;
      break;
    }
    if (code <= kOpOr) {
      if (!applyfor(code)) {
        ok = false;
        break;
      }
      if (code == kOpClose) continue;
    } else if (code != kOpNeg) {
      ok = false;  // an element, a function or a separator
      break;
    }
    if (depth >= calcrec::kMaxOps) {
      ok = false;
      break;
    }
    ops[++depth] = waiting{code, static_cast<int16_t>(values)};
  }
  // Only what the machine evaluates to one value, with everything read.
  if (!ok || values != 1 || pos != n || most > kMaxValues) {
    out.clear();
    return false;
  }
  steps[0] = static_cast<uchar>(most);
  return true;
}

namespace {

// The steps and depth of a program; false when it is empty or damaged.
bool programof(const std::vector<uchar>& program, const uchar*& steps, int32_t& count, int& depth) {
  if (program.empty() || (program.size() - 1) % kStep != 0) return false;
  steps = program.data() + 1;
  count = static_cast<int32_t>((program.size() - 1) / kStep);
  depth = program[0];
  return depth >= 1 && depth <= kMaxValues;
}

// The thread's compiled calculations evaluated last, by their bytes, each
// with its program and the places of the variables it reads (a calculation
// evaluated again, wherever its bytes lie, finds them; one that has no
// program is remembered as having none). The places check their own
// validity, so an entry serves any location.
struct memoentry {
  std::string text;
  calcplaces places;
};
constexpr int kMemoEntries = 8;
constexpr int32_t kMemoLongest = 512;
struct memotable {
  memoentry entries[kMemoEntries];
  int next = 0;
  // Entries running on the thread: while one runs (an operand read may
  // evaluate another calculation) no entry is replaced.
  int inuse = 0;
};
memotable& threadmemo() {
  thread_local memotable memo;
  return memo;
}

// Whether an entry's bytes are the calculation's: word by word, the last
// word overlapping the one before (most calculations are short).
inline bool samebytes(const std::string& kept, const uchar* text, int32_t length) {
  if (static_cast<int32_t>(kept.size()) != length) return false;
  const uchar* k = reinterpret_cast<const uchar*>(kept.data());
  if (length < 8) return std::memcmp(k, text, length) == 0;
  for (int32_t at = 0; at < length - 8; at += 8)
    if (readhost<uint64_t>(k + at) != readhost<uint64_t>(text + at)) return false;
  return readhost<uint64_t>(k + length - 8) == readhost<uint64_t>(text + length - 8);
}

[[gnu::always_inline]] inline calcplaces* memoplaces(memotable& memo, const uchar* text, int32_t length) {
  if (!text || length <= 0 || length > kMemoLongest) return nullptr;
  for (memoentry& e : memo.entries)
    if (samebytes(e.text, text, length)) return &e.places;
  if (memo.inuse > 0) return nullptr;
  memoentry& e = memo.entries[memo.next];
  memo.next = (memo.next + 1) % kMemoEntries;
  e.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  e.places = calcplaces();
  return &e.places;
}

// Reads a variable or field operand into a slot as the machine does: from
// row, when a cached place found the variable's row, else through the
// transaction.
void readoperand(tqtrans* trans, fldfnxn& ref, exfldval& v, crbtype* row) {
  v = qnil;
  if (row) {
    if (const fldval* plain = row->plainval(ref.xn))
      v = *plain;
    else
      row->getfval(ref.xn, kAsStoredType, kAsStoredSubtype, v, 0, &ref.loc);
  } else if (trans) {
    trans->getfval(ref, kAsStoredType, kAsStoredSubtype, v);
  }
  if (v.getkind() > fvExstr) v.makemine1();
}

// A value of the number stage: an integer or a number held in a double
// rather than in a slot, with what its slot needs to hold it as the machine
// would: a variable's value keeps its subtype as read, a literal its
// element, and a value already read into its slot is left there.
// Plain data, set whole where a value is made: the stage's array is not
// cleared on every evaluation.
struct stagenum {
  double x;
  int32_t l;
  short dp;
  bool isint;
  bool read;              // a variable's value (its slot refers to it)
  bool inslot;            // its slot holds it already
  uchar sub;              // the subtype it was read with
  const uchar* literal;   // a literal operand's element
  const uchar* element;   // a variable's element, its slot's reference not yet set
};
constexpr stagenum kNoStagenum{0, 0, 0, false, false, false, 0, nullptr, nullptr};

bool stagevalue(const fldval& v, stagenum& n) {
  if (!v.inlinenum(n.x, n.dp)) return false;
  n.isint = v.gettype() == kInteger;
  n.l = n.isint ? static_cast<int32_t>(n.x) : 0;
  n.sub = static_cast<uchar>(v.getsubtype());
  n.read = true;
  return true;
}

// Puts a literal operand's value into a slot as the machine reads it.
void literalinto(const uchar* p, fldval& v) {
  if (p[5] == 0)
    v.setlong(readhost<int32_t>(p + 6));
  else if (p[5] == 1)
    v.setnum(readhost<double>(p + 6), p[14]);
  else
    v.setchar(p[6], p + 7, readhost<int32_t>(p + 1) - 2, 0);
}

// The stage negates only an integer: one negated past the integers is a
// number.
inline void stagenegint(double& x, bool& isint) {
  const int64_t negated = -static_cast<int64_t>(static_cast<int32_t>(x));
  x = static_cast<double>(negated);
  isint = negated <= INT32_MAX;
}

// A binary operator step of the number stage on its two top values (held
// of them); false, with nothing changed, when the stage does not take it
// (an operator other than the arithmetic ones, or a division by zero).
inline bool stagebinop(stagenum* stage, int& held, int32_t arg) {
  if (held < 2 || arg < kOpAdd || arg > kOpDiv) return false;
  stagenum& a = stage[held - 2];
  const stagenum& b = stage[held - 1];
  double x = a.x;
  short dp = a.dp;
  bool isint = a.isint;
  if (!stagearith(static_cast<int16_t>(arg), x, dp, isint, b.x, b.dp, b.isint)) return false;
  a = kNoStagenum;
  a.x = x;
  a.dp = dp;
  a.isint = isint;
  a.l = isint ? static_cast<int32_t>(x) : 0;
  --held;
  return true;
}

// A negation step of the number stage: only an integer is negated there.
inline bool stagenegate(stagenum* stage, int held) {
  if (held < 1 || !stage[held - 1].isint) return false;
  stagenum& v = stage[held - 1];
  double x = v.x;
  bool isint = true;
  stagenegint(x, isint);
  v = kNoStagenum;
  v.x = x;
  v.isint = isint;
  v.l = isint ? static_cast<int32_t>(x) : 0;
  return true;
}

// A literal operand of the number stage (an integer or a number element);
// false for a text.
inline bool stageliteral(const uchar* p, stagenum& n) {
  if (p[5] > 1) return false;
  n.literal = p;
  if (p[5] == 0) {
    n.isint = true;
    n.l = readhost<int32_t>(p + 6);
    n.x = n.l;
  } else {
    n.x = readhost<double>(p + 6);
    n.dp = p[14] == 255 ? kFloatdp : p[14] & 0x1F;
  }
  return true;
}

// Puts a value of the number stage into v as its slot would hold it (a
// variable's element reference apart).
inline void stageinto(const stagenum& n, fldval& v) {
  if (n.literal)
    literalinto(n.literal, v);
  else if (n.isint)
    v.setlong(n.l);
  else
    v.setnum(n.x, n.dp);
  if (n.read) v.setsubtype(n.sub);
}

// Runs the steps over the calculation text (operand offsets are into it);
// 0 or the error that stopped it. top is left at the slot of the last value.
//
// While every value is an integer or a number held inline, the steps run in
// doubles (the number stage) with the machine's own arithmetic, reading
// variables found through cached places where they lie. The first step the
// stage does not take (a text, a null, a comparison, a division by zero, a
// damaged step) puts the stage's values into their slots as the machine
// would hold them and the steps go on on the slots from that step; a value
// is never read twice.
int16_t runsteps(calchead* head, tqtrans* trans, const locptype& loc, const uchar* text, int32_t length,
                 const uchar* steps, int32_t count, int16_t base, int16_t limit, calcplaces* places) {
  exfldval* values = head->values;
  fldfnxn** refs = head->refs;
  int16_t& top = head->top;
  int operand = 0;
  int32_t k = 0;
  stagenum stage[kMaxValues];
  int held = 0;  // values of the stage: value i belongs in slot base + i
  for (; k < count; ++k, steps += kStep) {
    const int32_t arg = readhost<int32_t>(steps + 1);
    if (steps[0] == 'o') {
      if (base + held > limit || held >= kMaxValues || arg < 0 || arg >= length ||
          operandlength(text, arg, length) == 0)
        break;
      const uchar* p = text + arg;
      stagenum& n = stage[held];
      n = kNoStagenum;
      if (p[0] != '1') {
        if (!stageliteral(p, n)) break;
        ++held;
        continue;
      }
      const int16_t at = static_cast<int16_t>(base + held);
      fldfnxn& ref = head->refobjs[at];
      const int32_t fn = readhost<int32_t>(p + 1);
      const int16_t xn = readhost<int16_t>(p + 5);
      // Setting the slot's reference waits while that runs nothing; letting
      // go of an item it held may, and so happens now, as the machine does.
      const bool setnow = ref.item != nullptr;
      if (setnow) {
        if (places) places->check.known = false;
        ref.set(loc, fn, xn);
      }
      vtplace* place = places && operand < calcplaces::kOperands ? &places->operand[operand] : nullptr;
      ++operand;
      crbtype* row = place ? vtPlacerow(trans, loc, fn, xn, *place, places->check) : nullptr;
      if (row) {
        const fldval* plain = row->plainval(xn);
        if (plain && stagevalue(*plain, n)) {
          if (!setnow) n.element = p;
          ++held;
          continue;
        }
      }
      if (!setnow) ref.set(loc, fn, xn);
      // Read into its slot as the machine reads it, with the slot on top
      // (a read may evaluate above it); the stage goes on when it gave a
      // number.
      top = at;
      refs[at] = &ref;
      readoperand(trans, ref, values[at], row);
      if (places) places->check.known = false;
      top = static_cast<int16_t>(base - 1);
      if (stagevalue(values[at], n)) {
        n.inslot = true;
        ++held;
        continue;
      }
      // The slots below take the stage's values; this step is done.
      held = -held - 1;
      ++k;
      steps += kStep;
      break;
    }
    if (steps[0] == 'b') {
      if (!stagebinop(stage, held, arg)) break;  // a division by zero: the machine settles it
      continue;
    }
    if (steps[0] == 'n') {
      if (!stagenegate(stage, held)) break;
      continue;
    }
    break;
  }
  // The stage's values into their slots, as the machine would hold them.
  const int stop = held < 0 ? -held - 1 : held;
  for (int i = 0; i < stop; ++i) {
    const int16_t at = static_cast<int16_t>(base + i);
    const stagenum& n = stage[i];
    exfldval& v = values[at];
    if (n.inslot) continue;
    // Data the slot held before is let go, which may end rows.
    if (places && v.getkind() > fvUnused) places->check.known = false;
    if (n.element) head->refobjs[at].set(loc, readhost<int32_t>(n.element + 1), readhost<int16_t>(n.element + 5));
    refs[at] = n.read ? &head->refobjs[at] : nullptr;
    stageinto(n, v);
  }
  top = static_cast<int16_t>(base + stop - 1 + (held < 0 ? 1 : 0));
  if (held >= 0 && k == count) return top == base ? 0 : kErrNotCalculation;
  // The slots' own operators may let go of what values held.
  if (places) places->check.known = false;

  for (; k < count; ++k, steps += kStep) {
    const int32_t arg = readhost<int32_t>(steps + 1);
    switch (steps[0]) {
      case 'o': {
        if (top + 1 > limit || arg < 0 || arg >= length || operandlength(text, arg, length) == 0)
          return kErrNotCalculation;
        const int16_t at = ++top;
        exfldval& v = values[at];
        refs[at] = nullptr;
        const uchar* p = text + arg;
        if (p[0] == '1') {
          fldfnxn& ref = head->refobjs[at];
          if (places && ref.item) places->check.known = false;
          ref.set(loc, readhost<int32_t>(p + 1), readhost<int16_t>(p + 5));
          refs[at] = &ref;
          vtplace* place = places && operand < calcplaces::kOperands ? &places->operand[operand] : nullptr;
          readoperand(trans, ref, v, place ? vtPlacerow(trans, ref, *place, places->check) : nullptr);
          if (places) places->check.known = false;
          ++operand;
        } else {
          literalinto(p, v);
        }
        break;
      }
      case 'b': {
        if (top - 1 < base || arg < 1 || arg > kOpOr || arg == kOpOpen || arg == kOpClose)
          return kErrNotCalculation;
        const int16_t left = static_cast<int16_t>(top - 1);
        if (const int16_t err = calcbinop(static_cast<int16_t>(arg), values[left], values[top], loc)) return err;
        refs[left] = nullptr;
        top = left;
        break;
      }
      case 'n':
        if (top < base) return kErrNotCalculation;
        calcnegate(values[top]);
        refs[top] = nullptr;
        break;
      default:
        return kErrNotCalculation;
    }
  }
  return top == base ? 0 : kErrNotCalculation;
}

}  // namespace

uint64_t placescope::newstretch() {
  // Every period and stretch of a scope is told apart from every other, of
  // any scope.
  static std::atomic<uint64_t> periods{0};
  return periods.fetch_add(1, std::memory_order_relaxed) + 1;
}

void placescope::forget() {
  check.known = false;
  headknown = false;
  gen = newstretch();
  quiet = gen;
}

namespace {
void makenumbers(calcplaces& places, const uchar* text, int32_t length);
inline bool numberresult(calchead* head, tqtrans* trans, const locptype& loc, const uchar* text,
                         calcplaces& places, int16_t base);

// The offsets of a calculation of a message shape (calcplaces::message):
// the variable's operator after its element, and the chain after both.
constexpr int32_t kMessageOperator = 7;
constexpr int32_t kMessageChainAfterOperand = 8;
// A chain element's bytes before its token: '0' and the token's length.
constexpr int32_t kChainHeader = 5;

// True when t[at] is a chain element that ends just before the end byte
// closing t[0..n).
bool chainendsat(const uchar* t, int32_t n, int32_t at) {
  if (at + kChainHeader >= n || t[at] != '0' || t[n - 1] != kTokEnd) return false;
  const int32_t len = readhost<int32_t>(t + at + 1);
  return len > 0 && at + kChainHeader + len == n - 1;
}

// The message shape of a compiled calculation (calcplaces::message), 0 for
// none.
uchar messageshape(const uchar* t, int32_t n) {
  if (!t || n <= 0) return 0;
  if (chainendsat(t, n, 0)) return calcplaces::kMessageAlone;
  if (n <= kMessageChainAfterOperand || t[0] != '1') return 0;
  const uchar op = t[kMessageOperator];
  const bool binary = op >= kOpAdd && op <= kOpOr && op != kOpOpen && op != kOpClose;
  return binary && chainendsat(t, n, kMessageChainAfterOperand) ? calcplaces::kMessageAfterOperand : 0;
}

// The program a line keeps, with its steps for the number stage, or the
// message shape of a calculation that has no program.
void makeprogram(calcplaces& places, const uchar* text, int32_t length) {
  buildcalcprog(text, length, places.program);
  places.programmade = 1;
  places.message = places.program.empty() ? messageshape(text, length) : 0;
  makenumbers(places, text, length);
}
}  // namespace

namespace {

// Counts an evaluation of the memo's places running on the thread for as
// long as it exists (null: places that are not the memo's).
class memohold {
 public:
  explicit memohold(memotable* memo) : mMemo(memo) {
    if (mMemo) ++mMemo->inuse;
  }
  ~memohold() {
    if (mMemo) --mMemo->inuse;
  }
  memohold(const memohold&) = delete;
  memohold& operator=(const memohold&) = delete;

 private:
  memotable* mMemo;
};

// evalcompiled for a calculation of a message shape (places.message),
// read slot for slot as the machine reads it: the variable's value in the
// first slot, the stack's top over it while the message's code runs, then
// the chain's answer and the operator. A number variable found through its
// place where it lies is held aside instead, and worked with a number
// answer by the number stage's arithmetic, as a program's would be. False,
// nothing read, when the stack has no room for it or no further evaluation
// may nest, which the machine then reports.
bool evalmessage(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                 int16_t& error, calcplaces& places, calchead* head) {
  const bool operand = places.message == calcplaces::kMessageAfterOperand;
  const int16_t base = static_cast<int16_t>(head->top + 1);
  const int16_t chainat = static_cast<int16_t>(operand ? base + 1 : base);
  if (head->reserve + 1 > kMaxCalcNesting || chainat >= head->count) return false;
  // One more evaluation nests, as the machine's own would.
  calcheadreserve reserve(head);
  int16_t& top = head->top;
  exfldval* values = head->values;
  fldfnxn** refs = head->refs;
  int32_t chain = 0;
  // Read before the message runs: its code may replace the line.
  const int16_t op = operand ? text[kMessageOperator] : 0;
  stagenum held = kNoStagenum;
  bool staged = false;  // the variable's value is held, its slot empty
  if (operand) {
    const int32_t fn = readhost<int32_t>(text + 1);
    const int16_t xn = readhost<int16_t>(text + 5);
    top = base;
    refs[base] = nullptr;
    values[base] = qnil;
    fldfnxn& ref = head->refobjs[base];
    ref.set(loc, fn, xn);
    refs[base] = &ref;
    vtPlacerenew(trans, loc, places.check);
    places.keptrow = nullptr;
    crbtype* row = vtPlacerowcarried(trans, loc, fn, xn, places.operand[0], places.check, places.operandcheck);
    const fldval* plain = row ? row->plainval(xn) : nullptr;
    staged = plain && stagevalue(*plain, held);
    if (!staged) calcreadref(trans, ref, values[base]);
    chain = kMessageChainAfterOperand;
  }
  top = chainat;
  refs[chainat] = nullptr;
  values[chainat] = qnil;
  const int32_t token = chain + kChainHeader;
  const int32_t tokenend = token + readhost<int32_t>(text + chain + 1);
  int32_t end = tokenend;
  error = 0;
  const bool read = calcreadchain(head, loc, chainat, text, token, end) && end == tokenend;
  if (read) {
    refs[chainat] = &head->refobjs[chainat];
    calcreadchainref(head, trans, loc, chainat, values[chainat]);
  }
  stagenum answer;
  double x = held.x;
  short dp = held.dp;
  bool isint = held.isint;
  if (read && staged && op <= kOpDiv && stagevalue(values[chainat], answer) &&
      stagearith(op, x, dp, isint, answer.x, answer.dp, answer.isint)) {
    if (isint)
      values[base].setlong(static_cast<int32_t>(x));
    else
      values[base].setnum(x, dp);
    refs[base] = nullptr;
    top = base;
  } else {
    if (staged) stageinto(held, values[base]);
    if (!read) {
      error = kErrBadNotationToken;
    } else if (operand) {
      error = calcbinop(op, values[base], values[chainat], loc);
      if (!error) {
        refs[base] = nullptr;
        top = base;
      }
    }
  }
  result = &values[top];
  head->resultindex = top;
  top = static_cast<int16_t>(base - 1);
  if (error) sLogCalcError(loc, kTokCalc, text, length, error);
  return true;
}

// evalcompiled for anything the number stage did not take whole: the
// program's steps on the evaluation stack, a message, or the machine.
[[gnu::hot, gnu::noinline]] void evalsteps(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length,
                                 fldval*& result, int16_t& error, calcplaces* places, memotable* memo,
                                 calchead* reserved) {
  calchead* head = reserved ? reserved : threadcalchead();
  const int16_t base = static_cast<int16_t>(head->top + 1);
  const uchar* steps = nullptr;
  int32_t count = 0;
  int depth = 0;
  if (places && places->message && messagereads::direct &&
      evalmessage(trans, loc, text, length, result, error, *places, head)) {
    // The message ran code: a store through the places asks afresh.
    places->check.known = false;
    return;
  }
  // With no program, or not room enough that the machine surely would have
  // had it too, the machine evaluates (and reports what it meets).
  if (!places || !programof(places->program, steps, count, depth) || head->reserve + 1 > kMaxCalcNesting ||
      base + depth + 1 >= head->count) {
    int32_t end = text ? length : 0;
    calcrec calc(trans, loc, text, 0, end, result, error, 1);
    // The machine may have run code (and freed rows), and what the check
    // knew was asked before it, perhaps at an evaluation in a run that has
    // ended since: a store through the places asks afresh.
    if (places) places->check.known = false;
    return;
  }
  // A reserve the caller holds already makes another change nothing.
  calcheadreserve reserve(reserved ? nullptr : head);
  memohold hold(memo);
  vtPlacerenew(trans, loc, places->check);
  places->keptrow = nullptr;
  if (memo && places->check.known && !places->check.plain) places->notplain = trans;
  error = runsteps(head, trans, loc, text, length, steps, count, base, static_cast<int16_t>(base + depth - 1),
                   memo && places->notplain == trans ? nullptr : places);
  result = head->top >= base ? static_cast<fldval*>(&head->values[head->top]) : static_cast<fldval*>(&emptyfval);
  head->resultindex = head->top;
  head->top = static_cast<int16_t>(base - 1);
  if (error) sLogCalcError(loc, kTokCalc, text, length, error);
}

}  // namespace

[[gnu::hot]] void evalcompiled(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                  int16_t& error, calcplaces* places, calchead* reserved) {
  memotable* memo = nullptr;
  if (!places) {
    memo = &threadmemo();
    places = memoplaces(*memo, text, length);
  }
  if (places && !places->programmade) makeprogram(*places, text, length);
  // The memo's places serve the plain transaction only (numberresult asks):
  // another is read through for every operand, as the machine reads it, and
  // is remembered (reading through is never wrong, only slower). Steps for
  // the number stage come from a sound program, whose depth they keep.
  if (places && !places->numbers.empty() && !(memo && places->notplain == trans)) {
    calchead* head = reserved ? reserved : threadcalchead();
    const int16_t base = static_cast<int16_t>(head->top + 1);
    if (head->reserve + 1 <= kMaxCalcNesting && base + places->depth + 1 < head->count) {
      calcheadreserve reserve(reserved ? nullptr : head);
      memohold hold(memo);
      // Code may have run since the places last served: what their check
      // knew holds only as far as it is renewed, and the row kept only
      // while it is renewed unchanged.
      if (!vtPlacerenew(trans, loc, places->check)) places->keptrow = nullptr;
      if (numberresult(head, trans, loc, text, *places, base)) {
        error = 0;
        result = &head->values[base];
        head->resultindex = base;
        head->top = static_cast<int16_t>(base - 1);
        return;
      }
      places->keptrow = nullptr;
    }
  }
  evalsteps(trans, loc, text, length, result, error, places, memo, reserved);
}

namespace {

// Reads the program's steps for the number stage into places.numbers, once;
// left empty when the stage cannot take one of them (a text literal, an
// operator other than the arithmetic ones, more variables than places).
void makenumbers(calcplaces& places, const uchar* text, int32_t length) {
  places.numbers.clear();
  places.localonly = false;
  places.ownpair = 0;
  const uchar* steps = nullptr;
  int32_t count = 0;
  int depth = 0;
  if (!programof(places.program, steps, count, depth)) return;
  // The steps one by one first ('b' an operator, its code in arg).
  std::vector<placedstep> out;
  int held = 0;
  int operands = 0;
  for (int32_t k = 0; k < count; ++k, steps += kStep) {
    const int32_t arg = readhost<int32_t>(steps + 1);
    placedstep st;
    st.op = steps[0];
    if (st.op == 'b') {
      if (held < 2 || arg < kOpAdd || arg > kOpDiv) return;
      st.arg = arg;
      --held;
    } else if (st.op == 'n') {
      if (held < 1) return;
    } else if (st.op == 'o') {
      if (held >= depth || arg < 0 || arg >= length || operandlength(text, arg, length) == 0) return;
      const uchar* p = text + arg;
      if (p[0] == '1') {
        if (operands >= calcplaces::kOperands) return;
        st.op = 'v';
        st.operand = static_cast<int8_t>(operands++);
        st.arg = readhost<int32_t>(p + 1);
        st.xn = readhost<int16_t>(p + 5);
        for (const placedstep& before : out) {
          if (before.op == 'v' && before.arg == st.arg) {
            st.same = before.operand;
            break;
          }
        }
      } else {
        stagenum literal = kNoStagenum;
        if (!stageliteral(p, literal)) return;
        st.op = 'l';
        st.arg = arg;
        st.x = literal.x;
        st.dp = literal.dp;
        st.isint = literal.isint;
      }
      ++held;
    } else {
      return;
    }
    out.push_back(st);
  }
  if (held != 1) return;
  places.depth = static_cast<uchar>(depth);
  places.onefile = operands > 0;
  places.localonly = true;
  for (const placedstep& st : out) {
    if (st.op == 'v' && st.operand > 0 && st.same != 0) places.onefile = false;
    if (st.op == 'v' && st.arg != kFnLocalVar) places.localonly = false;
  }
  places.pair = 0;
  places.lone = out.size() == 1 && out[0].op == 'v';
  if (out.size() == 3 && out[2].op == 'b' && (out[0].op == 'v' || out[1].op == 'v')) {
    places.pairop = static_cast<int16_t>(out[2].arg);
    const placedstep& other = out[0].op == 'v' ? out[1] : out[0];
    if (other.op == 'v') {
      places.pair = 1;
    } else if (other.op == 'l') {
      places.pair = out[0].op == 'v' ? 2 : 3;
      places.pairx = other.x;
      places.pairdp = other.dp;
      places.pairint = other.isint;
    }
  }
  // Each operator goes with the step before it: with the operand read just
  // before it, or with the stage's top when a value worked out comes first.
  for (std::size_t k = 0; k < out.size(); ++k) {
    placedstep st = out[k];
    if (st.op == 'b') {
      st.op = 's';
      st.with = static_cast<uchar>(st.arg);
      st.arg = 0;
    } else if (st.op != 'n' && k + 1 < out.size() && out[k + 1].op == 'b') {
      st.with = static_cast<uchar>(out[++k].arg);
    }
    if (st.op == 'v' && st.operand == 0) places.firstvar = static_cast<uchar>(places.numbers.size());
    places.numbers.push_back(st);
  }
  // A pair's steps are its two variables, the operator going with the
  // second; a variable alone is one step.
  if (places.localonly) places.ownpair = places.pair == 1 ? 1 : places.lone ? 2 : 0;
}

// A value of the number stage between two steps of a kept program: a
// number with its places, or an integer held exactly in its double.
struct keptnum {
  double x;
  short dp;
  bool isint;
};

// A worked number as a slot holds it: a whole number as an integer.
void keptinto(const keptnum& n, fldval& v) {
  if (n.isint)
    v.setlong(static_cast<int32_t>(n.x));
  else
    v.setnum(n.x, n.dp);
}

// Works the number steps of places (checked when they were made) when they
// are more than an operand alone, the result left in out; read gives the
// value of a variable step where it lies, or null. False at the first step
// the stage does not take (a value that is no number held inline, a
// division by zero, a negated number), with nothing changed but what was
// read.
template <typename reader>
[[gnu::always_inline]] inline bool numbersteps(const calcplaces& places, keptnum& out, reader read) {
  keptnum stage[kMaxValues];
  int top = -1;
  const placedstep* st = places.numbers.data();
  for (const placedstep* const end = st + places.numbers.size(); st != end; ++st) {
    keptnum v;
    switch (st->op) {
      case 'v': {
        const fldval* plain = read(*st);
        if (!plain || !plain->inlinenum(v.x, v.dp)) return false;
        v.isint = plain->gettype() == kInteger;
        break;
      }
      case 'l':
        v.x = st->x;
        v.dp = st->dp;
        v.isint = st->isint;
        break;
      case 's':
        v = stage[top--];
        break;
      default:
        if (!stage[top].isint) return false;
        stagenegint(stage[top].x, stage[top].isint);
        continue;
    }
    if (!st->with) {
      stage[++top] = v;
      continue;
    }
    keptnum& a = stage[top];
    if (!stagearith(st->with, a.x, a.dp, a.isint, v.x, v.dp, v.isint)) return false;
  }
  out = stage[0];
  return true;
}

// The same for any number steps, the result as the stage holds its values:
// an operand alone is the result as it was read (its literal, or the
// variable's value with its subtype); what an operator leaves is neither.
template <typename reader>
[[gnu::always_inline]] inline bool numberstage(const calcplaces& places, const uchar* text, stagenum& result,
                                               reader read) {
  result = kNoStagenum;
  const placedstep& first = places.numbers.front();
  if (places.numbers.size() == 1) {
    if (first.op == 'l') return stageliteral(text + first.arg, result);
    const fldval* plain = first.op == 'v' ? read(first) : nullptr;
    return plain && stagevalue(*plain, result);
  }
  keptnum out;
  if (!numbersteps(places, out, read)) return false;
  result.x = out.x;
  result.dp = out.dp;
  result.isint = out.isint;
  result.l = out.isint ? static_cast<int32_t>(out.x) : 0;
  return true;
}

// The row of a variable step of the number stage, through its place with
// check; a later variable of the same file takes the row its first one
// found, unless a place was found again meanwhile (a lookup may replace
// tables), when it asks its own place too.
class steprows {
 public:
  crbtype* row(tqtrans* trans, const locptype& loc, const placedstep& st, vtplace* places, vtplacecheck& check) {
    if (st.same >= 0 && !mAgain) return mRows[st.same];
    crbtype* r = vtPlacerow(trans, loc, st.arg, st.xn, places[st.operand], check);
    // Finding a place again forgets what check knew.
    if (!check.known) mAgain = true;
    mRows[st.operand] = r;
    return r;
  }

 private:
  crbtype* mRows[calcplaces::kOperands] = {};
  bool mAgain = false;
};

// Evaluates the number steps of places into slot base of the evaluation
// stack, as runsteps leaves its value there, when every variable is read
// where it lies (through its place) and the stage takes every step; false,
// with no slot touched, for anything else (runsteps then evaluates it).
[[gnu::always_inline]] inline bool numberresult(calchead* head, tqtrans* trans, const locptype& loc,
                                                const uchar* text, calcplaces& places, int16_t base) {
  if (places.numbers.empty()) return false;
  // A slot that holds an item lets go of it when the machine reads into it,
  // which may run code: runsteps does that.
  const fldfnxn* slot = head->refobjs + base;
  for (const fldfnxn* const end = slot + places.depth; slot != end; ++slot)
    if (slot->item) return false;
  steprows rows;
  auto read = [&](const placedstep& st) -> const fldval* {
    crbtype* row = rows.row(trans, loc, st, places.operand, places.check);
    return row ? row->plainval(st.xn) : nullptr;
  };
  if (places.numbers.size() > 1) {
    // An operator's result: a number or an integer, referring to nothing.
    keptnum out;
    if (places.onefile) {
      // One row holds every variable read.
      crbtype* row = places.keptrow;
      if (!row || places.keptcls != loc.cls) {
        const placedstep& first = places.numbers[places.firstvar];
        row = vtPlacerow(trans, loc, first.arg, first.xn, places.operand[0], places.check);
        // Confirmed, unless it was found again.
        places.keptrow = places.check.known ? row : nullptr;
        places.keptcls = loc.cls;
      }
      if (!row || !numbersteps(places, out, [row](const placedstep& st) { return row->plainval(st.xn); }))
        return false;
    } else if (!numbersteps(places, out, read)) {
      return false;
    }
    head->refs[base] = nullptr;
    keptinto(out, head->values[base]);
    head->top = base;
    return true;
  }
  stagenum result;
  if (!numberstage(places, text, result, read)) return false;
  // A variable read alone stays referred to by its slot.
  const placedstep& first = places.numbers.front();
  if (first.op == 'v') head->refobjs[base].set(loc, first.arg, first.xn);
  head->refs[base] = result.read ? &head->refobjs[base] : nullptr;
  stageinto(result, head->values[base]);
  head->top = base;
  return true;
}

// The number stage over the steps of places, operands read at loc and the
// result stored into field xn of file fn at tloc, with what scope knows;
// pure is set when the store went straight into a number variable (nothing
// ran).
// With onlynumber a variable of any other type is left to the caller. A
// scope of this evaluation alone (ownscope) asks only for the room this
// program needs.
[[gnu::always_inline]] inline bool placednumber(tqtrans* trans, const locptype& loc, const locptype& tloc,
                                                int32_t fn, int16_t xn,
                  const uchar* text, int32_t length, uchar flag, calcplaces& places, placescope& scope, bool onlynumber,
                  bool ownscope, bool& pure) {
  pure = false;
  if (!trans) return false;
  if (!places.programmade) makeprogram(places, text, length);
  if (places.numbers.empty()) return false;
  // Found at the last evaluation of this scope, with nothing run since:
  // every value and the target's row are where they were.
  const bool found = places.gen == scope.gen;
  if (found && places.pair && keptpairstore(places, xn, scope.quiet)) {
    pure = true;
    return true;
  }
  uint64_t freed = 0;
  if (!found) {
    if (!scope.headknown) {
      // Where the machine would find no room it reports it, and a slot
      // that holds an item lets go of it when the machine reads into it,
      // which may run code: both are left to the machine.
      calchead* head = threadcalchead();
      const int16_t base = static_cast<int16_t>(head->top + 1);
      int room = 0;
      if (head->reserve + 1 <= kMaxCalcNesting) {
        int limit = head->count - base - 2;
        if (limit > kMaxValues) limit = kMaxValues;
        if (ownscope && limit > places.depth) limit = places.depth;
        while (room < limit && !head->refobjs[base + room].item) ++room;
      }
      scope.head = head;
      scope.base = base;
      scope.room = static_cast<int16_t>(room);
      scope.headknown = true;
    }
    if (places.depth > scope.room) return false;
    places.gen = 0;
    freed = crbtype::freedcount();
  }
  stagenum result;
  steprows rows;
  const bool worked = numberstage(places, text, result, [&](const placedstep& st) -> const fldval* {
    if (found) return places.values[st.operand];
    crbtype* row = rows.row(trans, loc, st, places.operand, scope.check);
    const fldval* plain = row ? row->plainval(st.xn) : nullptr;
    places.values[st.operand] = plain;
    return plain;
  });
  if (!worked) return false;
  crbtype* row = found ? places.row : vtPlacerow(trans, tloc, fn, xn, places.target, scope.check);
  if (!row) return false;
  // A number stored into a number variable runs nothing; any other type
  // goes through the variable's own conversion.
  const crbfld* field = row->fld(xn);
  const bool number = field && field->type == kNumber;
  if (onlynumber && !number) return false;
  // A number worked out (neither a literal nor a variable's value as read)
  // goes straight in.
  pure = number && !result.literal && !result.read && !result.isint && row->putnumber(xn, result.x, result.dp);
  if (!pure) {
    fldval v;
    stageinto(result, v);
    if (number) pure = row->putnumber(xn, v);
    if (!pure) row->putfval(xn, v, 0, flag, 0, &tloc);
  }
  if (!pure) {
    places.gen = 0;
  } else if (!found && crbtype::freedcount() == freed) {
    // No row was freed while the places were found (a lookup may free
    // rows): what they found stays for the next evaluation of the scope.
    places.gen = scope.gen;
    places.row = row;
  }
  return true;
}

}  // namespace

namespace {
// The number stage into target with a scope of this evaluation alone, for
// both entries that ask everything afresh (made once: the lines' own entry
// is the one to inline); self and group as for evalplacedlocalnumber.
[[gnu::noinline]] bool placedafresh(tqtrans* trans, const locptype& loc, fldfnxn& target, const uchar* text,
                                    int32_t length, uchar flag, calcplaces& places, bool onlynumber, bool self,
                                    const tqclf* group) {
  placescope scope;  // everything asked afresh, but of a run known live
  if (self) vtPlacebegin(trans, loc, group, scope.check);
  bool pure = false;
  return placednumber(trans, loc, target.loc, target.fn, target.xn, text, length, flag, places, scope, onlynumber,
                     true, pure);
}
}  // namespace

[[gnu::hot]] bool evalplacednumber(tqtrans* trans, const locptype& loc, fldfnxn& target, const uchar* text, int32_t length,
                      uchar flag, calcplaces& places) {
  if (target.item || !trans) return false;
  // A calculation the number stage cannot take (one that sends a message,
  // say) is turned away before a scope is set up for it.
  if (!places.programmade) makeprogram(places, text, length);
  if (places.numbers.empty()) return false;
  return placedafresh(trans, loc, target, text, length, flag, places, false, false, nullptr);
}

bool evalplacedlocalnumber(tqtrans* trans, const locptype& loc, fldfnxn& target, const uchar* text,
                           int32_t length, uchar flag, calcplaces& places, bool self, const tqclf* group) {
  if (target.item || !trans) return false;
  if (!places.programmade) makeprogram(places, text, length);
  // Steps the number stage cannot take leave none, which it does not take.
  if (!places.localonly || places.numbers.empty()) return false;
  if (self && (places.pair == 1 || places.lone) && evalplacedlocalpair(trans, loc, target, flag, places, group)) return true;
  return placedafresh(trans, loc, target, text, length, flag, places, true, self, group);
}

[[gnu::hot]] bool evalownvalue(tqtrans* trans, const uchar* text, int32_t length, calcplaces& places, const tqclf* group,
                  fldval& out) {
  if (!trans) return false;
  if (!places.programmade) makeprogram(places, text, length);
  // An operator's result: a variable alone stays referred to by its slot.
  if (!places.localonly || places.numbers.size() < 2) return false;
  crbtype* locals = vtLocalsrow(trans, group);
  if (!locals || !pairroom(places)) return false;
  keptnum n;
  if (!numbersteps(places, n, [locals](const placedstep& st) { return locals->plainval(st.xn); })) return false;
  // As its slot holds it (see numberresult), handed on as the machine hands
  // a slot's value to the evaluation's result: a value held inline, so
  // taken in place of what out held.
  fldval v;
  keptinto(n, v);
  out.takeinline(v);
  return true;
}

bool evalplacednumber(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, const uchar* text,
                      int32_t length, uchar flag, calcplaces& places, placescope& scope) {
  bool pure = false;
  // Only a store into a number variable: the line's caller may then skip
  // what a store of another type asks of it.
  const bool done = placednumber(trans, loc, loc, fn, xn, text, length, flag, places, scope, true, false, pure);
  scope.kept = done && pure;
  return done;
}
