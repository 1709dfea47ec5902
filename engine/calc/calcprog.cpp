// The program of a compiled calculation: building it by following the
// evaluation machine's own reading of the calculation, and running it on
// the thread's evaluation stack with the machine's operators.

#include "engine/calc/calcprog.h"

#include <cstring>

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
constexpr int kHead = 6;  // tag, length and depth
constexpr int kStep = 5;
// The most values a program may hold: far below any stack size.
constexpr int kMaxValues = 24;

template <typename T>
T readhost(const uchar* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void putstep(handle& h, int32_t& used, uchar kind, int32_t value) {
  if (h.size() < used + kStep && !h.alloc(used + kStep + 64)) merror();
  uchar* p = h.data() + used;
  p[0] = kind;
  std::memcpy(p + 1, &value, 4);
  used += kStep;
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

bool buildcalcprog(const uchar* t, int32_t n, handle& out) {
  if (!t || n <= 0 || t[0] == kCalcProgTag) return false;
  handle steps;
  int32_t used = 0;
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
        putstep(steps, used, 'n', 0);
      } else {
        const int floor = depth > 1 ? ops[depth - 1].first : 0;
        if (e.first - 1 < floor) return false;
        putstep(steps, used, 'b', e.code);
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
      putstep(steps, used, 'o', pos);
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
    steps.alloc(0);
    return false;
  }
  const int32_t proglen = 1 + used;
  handle h;
  if (!h.alloc(kHead - 1 + proglen + n)) merror();
  uchar* p = h.data();
  p[0] = kCalcProgTag;
  std::memcpy(p + 1, &proglen, 4);
  p[5] = static_cast<uchar>(most);
  if (used > 0) std::memcpy(p + kHead, steps.data(), static_cast<std::size_t>(used));
  std::memcpy(p + kHead + used, t, static_cast<std::size_t>(n));
  h.setused(kHead - 1 + proglen + n);
  steps.alloc(0);
  out = h;
  return true;
}

namespace {

// The program's steps and depth, and where the calculation after it
// starts; false when text has no (well formed) program head.
bool programof(const uchar* text, int32_t length, const uchar*& steps, int32_t& count, int& depth,
               int32_t& after) {
  if (!text || length < kHead || text[0] != kCalcProgTag) return false;
  const int32_t proglen = readhost<int32_t>(text + 1);
  if (proglen < 1 || proglen > length - 5 || (proglen - 1) % kStep != 0) return false;
  steps = text + kHead;
  count = (proglen - 1) / kStep;
  depth = text[5];
  after = 5 + proglen;
  return depth >= 1 && depth <= kMaxValues;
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

void skipcalcprog(const uchar*& text, int32_t& length) {
  const uchar* steps = nullptr;
  int32_t count = 0, after = 0;
  int depth = 0;
  if (!programof(text, length, steps, count, depth, after)) return;
  text += after;
  length -= after;
}

void evalcompiled(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                  int16_t& error, calcplaces* places) {
  const uchar* steps = nullptr;
  int32_t count = 0, after = 0;
  int depth = 0;
  calchead* head = threadcalchead();
  const int16_t base = static_cast<int16_t>(head->top + 1);
  // With no program, or not room enough that the machine surely would have
  // had it too, the machine evaluates (and reports what it meets).
  if (!programof(text, length, steps, count, depth, after) || head->reserve + 1 > kMaxCalcNesting ||
      base + depth + 1 >= head->count) {
    skipcalcprog(text, length);
    int32_t end = text ? length : 0;
    calcrec calc(trans, loc, text, 0, end, result, error, 1);
    return;
  }
  calcheadreserve reserve(head);
  const uchar* calc = text + after;
  const int32_t calclen = length - after;
  error = runsteps(head, trans, loc, calc, calclen, steps, count, base, static_cast<int16_t>(base + depth - 1),
                   places);
  result = head->top >= base ? static_cast<fldval*>(&head->values[head->top]) : static_cast<fldval*>(&emptyfval);
  head->resultindex = head->top;
  head->top = static_cast<int16_t>(base - 1);
  if (error) sLogCalcError(loc, kTokCalc, calc, calclen, error);
}
