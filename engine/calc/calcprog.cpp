// The program of a compiled calculation: building it by following the
// evaluation machine's own reading of the calculation, the thread's memo of
// programs, and running a program on the thread's evaluation stack with
// the machine's operators.

#include "engine/calc/calcprog.h"

#include <cstring>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "platform/errors.h"

namespace {

// The operators a program takes are the stream's (tokens.h): kTokEnd,
// kOpAdd to kOpOr with the parentheses, and kOpNeg.
constexpr int kStep = 5;
// The most values a program may hold: far below any stack size.
constexpr int kMaxValues = 24;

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

// The thread's programs of the compiled calculations evaluated last, by
// their bytes (a calculation evaluated again, wherever its bytes lie, finds
// its program; one that has none is remembered as having none).
struct memoentry {
  std::string text;
  std::vector<uchar> program;
};
constexpr int kMemoEntries = 8;
constexpr int32_t kMemoLongest = 512;
thread_local memoentry memo[kMemoEntries];
thread_local int memonext = 0;
// Programs of the memo running on the thread: while one runs (an operand
// read may evaluate another calculation) no entry is replaced.
thread_local int memoinuse = 0;

const std::vector<uchar>* memoprogram(const uchar* text, int32_t length) {
  if (!text || length <= 0 || length > kMemoLongest) return nullptr;
  for (const memoentry& e : memo)
    if (static_cast<int32_t>(e.text.size()) == length && std::memcmp(e.text.data(), text, length) == 0)
      return &e.program;
  if (memoinuse > 0) return nullptr;
  memoentry& e = memo[memonext];
  memonext = (memonext + 1) % kMemoEntries;
  e.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  buildcalcprog(text, length, e.program);
  return &e.program;
}

// Reads a variable or field operand into a slot as the machine does, through
// a cached place when one holds it.
void readoperand(tqtrans* trans, fldfnxn& ref, exfldval& v, vtplace* place) {
  v = qnil;
  if (place) {
    if (crbtype* row = vtPlacerow(trans, ref, *place)) {
      if (const fldval* plain = row->plainval(ref.xn))
        v = *plain;
      else
        row->getfval(ref.xn, 127, 255, v, 0, &ref.loc);
      if (v.getkind() > fvExstr) v.makemine1();
      return;
    }
  }
  if (trans) trans->getfval(ref, 127, 255, v);
  if (v.getkind() > fvExstr) v.makemine1();
}

// Runs the steps over the calculation text (operand offsets are into it);
// 0 or the error that stopped it. top is left at the slot of the last value.
int16_t runsteps(calchead* head, tqtrans* trans, const locptype& loc, const uchar* text, int32_t length,
                 const uchar* steps, int32_t count, int16_t base, int16_t limit, calcplaces* places) {
  exfldval* values = head->values;
  fldfnxn** refs = head->refs;
  int16_t& top = head->top;
  int operand = 0;
  for (int32_t k = 0; k < count; ++k, steps += kStep) {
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
          ref.set(loc, readhost<int32_t>(p + 1), readhost<int16_t>(p + 5));
          refs[at] = &ref;
          readoperand(trans, ref, v, places && operand < calcplaces::kOperands ? &places->operand[operand] : nullptr);
          ++operand;
        } else if (p[5] == 0) {
          v.setlong(readhost<int32_t>(p + 6));
        } else if (p[5] == 1) {
          v.setnum(readhost<double>(p + 6), p[14]);
        } else {
          v.setchar(p[6], p + 7, readhost<int32_t>(p + 1) - 2, 0);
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

void evalcompiled(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                  int16_t& error, calcplaces* places) {
  const std::vector<uchar>* program = nullptr;
  if (places) {
    if (!places->programmade) {
      buildcalcprog(text, length, places->program);
      places->programmade = 1;
    }
    program = &places->program;
  } else {
    program = memoprogram(text, length);
  }
  const uchar* steps = nullptr;
  int32_t count = 0;
  int depth = 0;
  calchead* head = threadcalchead();
  const int16_t base = static_cast<int16_t>(head->top + 1);
  // With no program, or not room enough that the machine surely would have
  // had it too, the machine evaluates (and reports what it meets).
  if (!program || !programof(*program, steps, count, depth) || head->reserve + 1 > kMaxCalcNesting ||
      base + depth + 1 >= head->count) {
    int32_t end = text ? length : 0;
    calcrec calc(trans, loc, text, 0, end, result, error, 1);
    return;
  }
  calcheadreserve reserve(head);
  struct inuse {
    bool on;
    explicit inuse(bool frommemo) : on(frommemo) { memoinuse += on; }
    ~inuse() { memoinuse -= on; }
    inuse(const inuse&) = delete;
    inuse& operator=(const inuse&) = delete;
  } hold(places == nullptr);
  error = runsteps(head, trans, loc, text, length, steps, count, base, static_cast<int16_t>(base + depth - 1),
                   places);
  result = head->top >= base ? static_cast<fldval*>(&head->values[head->top]) : static_cast<fldval*>(&emptyfval);
  head->resultindex = head->top;
  head->top = static_cast<int16_t>(base - 1);
  if (error) sLogCalcError(loc, kTokCalc, text, length, error);
}
