// Running a SELECT: the values of its expressions and the truth of its
// conditions for each row, the grouping pass, the sort and the fetch of
// rows.

#include "sql/engine/sqlexec.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/calc/fnpriv.h"
#include "data/dbase.h"
#include "data/dmqtable.h"
#include "data/dmtable.h"
#include "data/recordsieve.h"
#include "data/recordtaker.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/engine/sqlvalues.h"

using namespace sqlnode;

namespace sqlexec {

namespace {

// Sets an integer result, or a number when it does not fit in 32 bits.
void setinteger(fldval& v, int64_t x) {
  if (x >= INT32_MIN && x <= INT32_MAX) v.setlong(static_cast<int32_t>(x));
  else v.setnum(static_cast<double>(x), 255);
}

}  // namespace

// --- values ---

int SQLTransaction::compare(fldval& a, fldval& b, bool& unknown) {
  // With a NULL on either side the returned 0 means nothing, so callers have to look at unknown
  // before they take 0 for equality.
  unknown = a.isnull() || b.isnull();
  if (unknown) return 0;
  // Numbers of different types meet as doubles, so an integer 2 equals a number 2.0; the native
  // comparison below is left for pairs that are not both numeric.
  if (isnumeric(a.gettype()) && isnumeric(b.gettype())) {
    const double x = numof(a), y = numof(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // National text sorts and compares by the current language's ordering.
  const auto national = [](const fldval& v) { return v.gettype() == kCharacter && v.getsubtype() == kNatchar; };
  const short c = national(a) || national(b) ? gLOCdata().nationalCompare(a, b) : a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Reads a GROUP BY value of the line mGroup points to, e.index being its place among the group
// columns. mGroup is set only while BuildResultList tests HAVING and MergeResults fills the cells;
// at other times the answer is kErrNotGrouped.
int16_t SQLTransaction::GetGrp(const sqlexpr& e, fldval& out) {
  if (!mGroup) return kErrNotGrouped;
  out = mGroup->keys[static_cast<size_t>(e.index)];
  return 0;
}

// Turns the running state of one aggregate into its result. e.index picks both the state in the
// line and its description in aggregates, so the two lists must keep the same order. A group with
// no counted value gives 0 for COUNT and NULL for the others.
int16_t SQLTransaction::GetAgg(const sqlexpr& e, fldval& out) {
  if (!mGroup) return kErrNotGrouped;
  const sqlaggstate& s = mGroup->aggs[static_cast<size_t>(e.index)];
  const AggFunc& a = aggregates[static_cast<size_t>(e.index)];
  if (a.function == kAggCount) {
    setinteger(out, s.count);
  } else if (s.count == 0) {
    out.setnull(e.type.type == fftNone ? kCharacter : e.type.type, 0);
  } else if (a.function == kAggAvg) {
    out.setnum(s.sum / static_cast<double>(s.count), 255);
  } else if (a.function == kAggSum) {
    // The integer sum is used only while no other type was added: isum stays exact where a double
    // would start to round, above 2 to the power 53.
    if (s.allint) setinteger(out, s.isum);
    else out.setnum(s.sum, 255);
  } else {
    out = s.extreme;
  }
  return 0;
}

// Computes the value of one node for the current records, or for the current group line, and
// returns 0 or an error code. Value nodes are worked out here and conditions go to truth, whose
// default case comes back here for values. A new node kind must be named in at least one of the
// two switches, or the two would call each other without end.
int16_t SQLTransaction::eval(int node, fldval& out) {
  sqlexpr& e = mNodes[static_cast<size_t>(node)];
  switch (e.k) {
    case sqlexpr::kConst:
      out = e.value;
      return 0;
    case sqlexpr::kColumn: {
      crbtype* row = mTables[static_cast<size_t>(e.file)].row.get();
      // A table without a current record gives NULL for its columns, but the NULL keeps the
      // column's type.
      if (!row->hasrecord()) {
        out.setnull(e.type.type, 0);
        return 0;
      }
      // An integer still in the record is read from its item as it lies,
      // as the field's own decoding would give it: a fixed item of 32, 16
      // or 8 bits (the field's decoding gives a byte item's value with the
      // field's subtype too). The item that stands for 1 reads as 1
      // without the field's subtype, so a 1 is taken here only from a
      // fixed item; that item, an empty one and a NULL are decoded.
      int32_t n = 0;
      if (row->itemnumber(e.field, n) && (n != 1 || row->itemlong(e.field, n))) {
        out.setlong(n);
        out.setsubtype(row->fld(e.field)->subtype);
        return 0;
      }
      row->getfval(e.field, 127, 255, out);
      return 0;
    }
    case sqlexpr::kGroupCol: return GetGrp(e, out);
    case sqlexpr::kAgg: return GetAgg(e, out);
    case sqlexpr::kNeg: {
      if (int16_t r = eval(e.kids[0], out)) return r;
      if (out.isnull()) return 0;
      // Negation is done in 64 bits because the lowest 32-bit integer has no positive partner
      // there: -2147483648 becomes 2147483648, which setinteger stores as a number.
      if (out.gettype() == kInteger) setinteger(out, -static_cast<int64_t>(out.getlong()));
      else out.setnum(-numof(out), 255);
      return 0;
    }
    case sqlexpr::kChain:
      return evalchain(e, out);
    case sqlexpr::kFunc:
      return evalfunc(e, out);
    default: {
      // The three truth values become a boolean value, with 2 (unknown) as NULL.
      const int t = truth(node);
      if (t == 2) out.setnull(kBoolean, 0);
      else out.setbool(t == 1, 0);
      return 0;
    }
  }
}

// Applies the operators strictly from left to right, ops[i - 1] standing between operands i - 1
// and i, so precedence must already be settled by the tree. Integers accumulate in iacc, and acc
// always holds the same total as a double, so the chain can change to floating point at any
// operand. For 7 - 2 + 0.5, iacc goes 7, 5, then acc goes from 5 to 5.5.
int16_t SQLTransaction::evalchain(const sqlexpr& e, fldval& out) {
  if (int16_t r = eval(e.kids[0], out)) return r;
  bool isint = out.gettype() == kInteger || out.gettype() == kSequence || out.gettype() == kBoolean;
  bool null = out.isnull();
  int64_t iacc = null ? 0 : isint ? static_cast<int64_t>(numof(out)) : 0;
  double acc = null ? 0 : numof(out);
  fldval v;
  for (size_t i = 1; i < e.kids.size(); ++i) {
    if (int16_t r = eval(e.kids[i], v)) return r;
    if (v.isnull()) null = true;
    // Once the result is NULL the arithmetic stops, but the remaining operands are still
    // evaluated, so an error in one of them is still reported.
    if (null) continue;
    const bool vint = v.gettype() == kInteger || v.gettype() == kSequence || v.gettype() == kBoolean;
    const double y = numof(v);
    const char op = static_cast<char>(e.ops[i - 1]);
    if (op == '/') {
      // Division by zero yields NULL rather than an error.
      if (y == 0) {
        null = true;
        continue;
      }
      // Division leaves integer arithmetic for the rest of the chain, even when it comes out even:
      // 7 / 2 * 2 is 3.5 * 2, not 3 * 2.
      acc = acc / y;
      isint = false;
      continue;
    }
    if (isint && vint) {
      const int64_t iy = static_cast<int64_t>(y);
      // The step is computed in 128 bits, where even the product of two 64-bit values fits, so the
      // range can be checked afterwards.
      __int128 r = op == '+' ? static_cast<__int128>(iacc) + iy : op == '-' ? static_cast<__int128>(iacc) - iy
                                                                            : static_cast<__int128>(iacc) * iy;
      // Past half the 64-bit range the chain goes on as a double. isint never turns true again, so
      // iacc may stay out of date from here on.
      if (r > INT64_MAX / 2 || r < INT64_MIN / 2) {
        isint = false;
        acc = static_cast<double>(r);
      } else {
        iacc = static_cast<int64_t>(r);
        acc = static_cast<double>(iacc);
      }
      continue;
    }
    isint = false;
    acc = op == '+' ? acc + y : op == '-' ? acc - y : acc * y;
  }
  // An integer result needs both an integer chain and a node typed as integer; otherwise the
  // double is stored, which is why acc is kept up to date in the integer branch too.
  if (null) out.setnull(e.type.type, 0);
  else if (isint && e.type.type == kInteger) setinteger(out, iacc);
  else out.setnum(acc, 255);
  return 0;
}

// Evaluates all arguments first, then picks the function by its name. One NULL argument makes the
// whole result NULL, so no branch below has to test for it. An unknown name answers kErrPrimary.
int16_t SQLTransaction::evalfunc(const sqlexpr& e, fldval& out) {
  std::vector<fldval> a(e.kids.size());
  for (size_t i = 0; i < e.kids.size(); ++i)
    if (int16_t r = eval(e.kids[i], a[i])) return r;
  for (fldval& v : a)
    if (v.isnull()) {
      out.setnull(e.type.type, 0);
      return 0;
    }
  const std::string& f = e.name;
  // An argument that was left out reads as 0 or as empty text, so a branch where that default is
  // wrong has to look at a.size() itself.
  auto num = [&](size_t i) { return i < a.size() ? numof(a[i]) : 0.0; };
  auto text = [&](size_t i) { return i < a.size() ? textof(a[i]) : std::string(); };
  auto setnumber = [&](double x) {
    // Results outside a function's domain become NULL here, such as the square root of -1 (not a
    // number) or the logarithm of 0 (infinite).
    if (std::isnan(x) || std::isinf(x)) out.setnull(kNumber, 0);
    else out.setnum(x, 255);
  };
  if (f == "upp" || f == "low" || f == "cap") {
    // As the calculations convert case (a letter after an apostrophe or a
    // digit stays lower case in a capitalised word).
    std::string s = text(0);
    convcase(f == "upp" ? 26 : f == "low" ? 72 : 76, kCsetNative, reinterpret_cast<uchar*>(s.data()),
             static_cast<int32_t>(s.size()));
    settext(out, s);
  } else if (f == "len") {
    out.setlong(static_cast<int32_t>(text(0).size()));
  } else if (f == "mid") {
    const std::string s = text(0);
    int64_t start = static_cast<int64_t>(num(1));
    int64_t n = a.size() > 2 ? static_cast<int64_t>(num(2)) : static_cast<int64_t>(s.size());
    // A start before the first character uses up part of the length. For "abcdef" with start -1
    // and length 4, n becomes 4 - 2 = 2 and start 1, giving "ab", the part of positions -1 to 2
    // that exists.
    if (start < 1) {
      n += start - 1;
      start = 1;
    }
    if (n < 0 || start > static_cast<int64_t>(s.size())) settext(out, "");
    else settext(out, s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
  } else if (f == "pos") {
    // The text looked for is the first argument and the text searched the second. Positions count
    // from 1 and 0 means not found: "c" in "abc" gives 3.
    const size_t p = text(1).find(text(0));
    out.setlong(p == std::string::npos ? 0 : static_cast<int32_t>(p + 1));
  } else if (f == "con") {
    std::string s;
    for (size_t i = 0; i < a.size(); ++i) s += text(i);
    settext(out, s);
  } else if (f == "chr") {
    settext(out, std::string(1, static_cast<char>(static_cast<int>(num(0)))));
  } else if (f == "asc") {
    const std::string s = text(0);
    out.setlong(s.empty() ? -1 : static_cast<unsigned char>(s[0]));
  } else if (f == "abs") {
    // As with negation, the 64-bit absolute value keeps the lowest 32-bit integer from
    // overflowing.
    if (a[0].gettype() == kInteger) setinteger(out, std::llabs(static_cast<int64_t>(a[0].getlong())));
    else setnumber(std::fabs(num(0)));
  } else if (f == "rnd") {
    // Scales, rounds halves away from zero and scales back. A negative count of places rounds
    // before the decimal point: 1260 with -2 is scaled to 12.6, rounded to 13 and comes back as
    // 1300.
    const double p = std::pow(10.0, a.size() > 1 ? num(1) : 0);
    setnumber(std::round(num(0) * p) / p);
  } else if (f == "mod") {
    // A zero divisor gives NULL. fmod keeps the sign of the dividend, so -7 modulo 3 is -1, not 2.
    if (num(1) == 0) out.setnull(kNumber, 0);
    else setnumber(std::fmod(num(0), num(1)));
  } else if (f == "sqr") { setnumber(std::sqrt(num(0)));
  } else if (f == "pwr") { setnumber(std::pow(num(0), num(1)));
  } else if (f == "exp") { setnumber(std::exp(num(0)));
  } else if (f == "ln") { setnumber(std::log(num(0)));
  } else if (f == "log") { setnumber(std::log10(num(0)));
  } else if (f == "sin") { setnumber(std::sin(num(0)));
  } else if (f == "cos") { setnumber(std::cos(num(0)));
  } else if (f == "tan") { setnumber(std::tan(num(0)));
  } else if (f == "asin") { setnumber(std::asin(num(0)));
  } else if (f == "acos") { setnumber(std::acos(num(0)));
  } else if (f == "atan") { setnumber(std::atan(num(0)));
  } else if (f == "atan2") { setnumber(std::atan2(num(0), num(1)));
  } else if (f == "dty" || f == "dtm" || f == "dtd" || f == "dtcy" || f == "dtw") {
    datestamptype d{};
    uchar ok = 1;
    a[0].getdate(d, 1, &ok);
    // A value that can't be read as a date, or that has no date part, gives NULL for all the date
    // part functions.
    if (!ok || !d.hasdate) {
      out.setnull(kNumber, 0);
      return 0;
    }
    if (f == "dty") out.setlong(d.year % 100);
    else if (f == "dtcy") out.setlong(d.year);
    else if (f == "dtm") out.setlong(d.month);
    else if (f == "dtd") out.setlong(d.day);
    else {
      // Day of the week, 1 Sunday to 7 Saturday (Zeller's congruence).
      int y = d.year, m = d.month;
      // The formula counts January and February as months 13 and 14 of the year before, so that
      // the leap day falls at the end of the counted year.
      if (m < 3) { m += 12; --y; }
      // h is 0 for Saturday, and the next line moves it to 7. For 1 January 2000, m is 13 and y
      // 1999: 1 + 36 + 1999 + 499 - 19 + 4 = 2520, a multiple of 7, so h is 0 and the result (0 +
      // 6) % 7 + 1 = 7.
      const int h = (d.day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
      out.setlong((h + 6) % 7 + 1);
    }
  } else if (f == "dat") {
    out = a[0];
    if (!out.ctoDate(1)) out.setnull(kDate, 1);
  } else if (f == "dim") {
    // A date so many months on (the day cut to the month's last).
    out = a[0];
    datestamptype d{};
    if (!out.ctoDate(1)) {
      out.setnull(kDate, 1);
      return 0;
    }
    // The subtype is taken after the conversion and used both to read and to write the date, so
    // the result keeps the kind of date the argument became.
    const short sub = out.getsubtype();
    out.getdate(d, sub);
    fnaddmonths(d, static_cast<int32_t>(num(1)));
    out.setdate(d, sub);
  } else {
    return kErrPrimary;
  }
  return 0;
}

// A shortcut for truth: gets a constant or a column as a double without building a fldval. False
// is no error; it only tells the caller to evaluate the operands in the ordinary way, so a case
// that is not covered here costs time but not correctness.
bool SQLTransaction::inlinenumber(int node, double& x) {
  const sqlexpr& e = mNodes[static_cast<size_t>(node)];
  const fldval* v = nullptr;
  if (e.k == sqlexpr::kConst) {
    v = &e.value;
  } else if (e.k == sqlexpr::kColumn) {
    crbtype* row = mTables[static_cast<size_t>(e.file)].row.get();
    if (!row->hasrecord()) return false;
    v = row->plainval(e.field);
    // An integer still in the record is read from its item as it lies.
    int32_t n = 0;
    if (!v && row->itemnumber(e.field, n)) {
      x = n;
      return true;
    }
    // A field not unpacked yet: the value eval's plain read copies, taken
    // where it stands (a reference field reads through its chain there).
    const crbfld* f = v ? nullptr : row->fld(e.field);
    if (f && f->type != kFieldreference && f->type != kItemref) {
      fldval* at = nullptr;
      row->getfvalp(e.field, at, 0);
      v = at;
    }
  }
  short dp = 0;
  return v && v->inlinenum(x, dp);
}

// Evaluates a condition in three-valued logic: 0 false, 1 true, 2 unknown. There is no error
// return; an operand that fails to evaluate makes the condition unknown, and HAVING, for one,
// keeps a group only on 1.
int SQLTransaction::truth(int node) {
  sqlexpr& e = mNodes[static_cast<size_t>(node)];
  switch (e.k) {
    case sqlexpr::kAnd: {
      int r = 1;
      for (int k : e.kids) {
        const int t = truth(k);
        if (t == 0) return 0;
        // An unknown part doesn't end the loop, because a later false still makes the whole AND
        // false. OR mirrors this, with a later true deciding.
        if (t == 2) r = 2;
      }
      return r;
    }
    case sqlexpr::kOr: {
      int r = 0;
      for (int k : e.kids) {
        const int t = truth(k);
        if (t == 1) return 1;
        if (t == 2) r = 2;
      }
      return r;
    }
    case sqlexpr::kNot: {
      const int t = truth(e.kids[0]);
      return t == 2 ? 2 : 1 - t;
    }
    case sqlexpr::kCompare: {
      // Two numbers read where they stand, as compare compares numbers.
      double x = 0, y = 0;
      if (inlinenumber(e.kids[0], x) && inlinenumber(e.kids[1], y))
        return satisfies(e.op, x < y ? -1 : x > y ? 1 : 0);
      fldval a, b;
      if (eval(e.kids[0], a) || eval(e.kids[1], b)) return 2;
      bool unknown = false;
      const int c = compare(a, b, unknown);
      if (unknown) return 2;
      return satisfies(e.op, c);
    }
    case sqlexpr::kBetween: {
      // Three numbers read where they stand, as for a comparison.
      double x = 0, l = 0, h = 0;
      if (inlinenumber(e.kids[0], x) && inlinenumber(e.kids[1], l) && inlinenumber(e.kids[2], h)) {
        const int r = x >= l && x <= h ? 1 : 0;
        return e.negate ? 1 - r : r;
      }
      fldval t, lo, hi;
      if (eval(e.kids[0], t) || eval(e.kids[1], lo) || eval(e.kids[2], hi)) return 2;
      bool u1 = false, u2 = false;
      const int a = compare(t, lo, u1), b = compare(t, hi, u2);
      // (t >= lo AND t <= hi), with unknowns.
      const int ge = u1 ? 2 : a >= 0, le = u2 ? 2 : b <= 0;
      int r = ge == 0 || le == 0 ? 0 : ge == 2 || le == 2 ? 2 : 1;
      if (e.negate && r != 2) r = 1 - r;
      return r;
    }
    case sqlexpr::kIn: {
      fldval t;
      if (eval(e.kids[0], t)) return 2;
      int r = 0;
      // The list items are read straight from their nodes' value without eval, so they must be
      // constants.
      for (size_t i = 1; i < e.kids.size(); ++i) {
        bool unknown = false;
        const int c = compare(t, mNodes[static_cast<size_t>(e.kids[i])].value, unknown);
        // A NULL in the list leaves the answer unknown unless a later item matches. 2 IN (1, NULL)
        // is therefore unknown, and so is 2 NOT IN (1, NULL), because negation leaves 2 alone.
        if (unknown) r = 2;
        else if (c == 0) {
          r = 1;
          break;
        }
      }
      if (e.negate && r != 2) r = 1 - r;
      return r;
    }
    case sqlexpr::kLike: {
      fldval t;
      if (eval(e.kids[0], t)) return 2;
      if (t.isnull()) return 2;
      const std::string s = textof(t);
      const std::string p = textof(mNodes[static_cast<size_t>(e.kids[1])].value);
      // "%" any run of characters, "_" one character; every other
      // character matches itself exactly (case counts), as the data
      // manager's searches match.
      size_t si = 0, pi = 0, star = std::string::npos, mark = 0;
      auto eq = [](char x, char y) { return x == y; };
      while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '_' || (p[pi] != '%' && eq(p[pi], s[si])))) {
          ++si;
          ++pi;
        } else if (pi < p.size() && p[pi] == '%') {
          star = pi++;
          mark = si;
        } else if (star != std::string::npos) {
          pi = star + 1;
          si = ++mark;
        } else {
          return e.negate ? 1 : 0;
        }
      }
      while (pi < p.size() && p[pi] == '%') ++pi;
      // The text is used up here; it matches only if nothing but "%" was left of the pattern.
      const bool m = pi == p.size();
      return m != static_cast<bool>(e.negate);
    }
    case sqlexpr::kIsNull: {
      fldval t;
      if (eval(e.kids[0], t)) return 2;
      return t.isnull() != static_cast<bool>(e.negate);
    }
    case sqlexpr::kNoRecord:
      return mTables[static_cast<size_t>(e.file)].row->hasrecord() ? 0 : 1;
    case sqlexpr::kChild: {
      // CHILD OF t: the first FROM table's record is connected to t's.
      crbtype* child = mTables[0].row.get();
      crbtype* parent = mTables[static_cast<size_t>(e.file)].row.get();
      // With op 0 the roles are exchanged, so the first table's record is then the parent and t's
      // the child.
      if (e.op == 0) std::swap(child, parent);
      const short conn = dmconnectionto(mTrans, child, parent);
      // The link is the child's field -(conn + 1) compared with the parent's field -1, for example
      // field -2 for connection 1. A missing connection or record counts as false, not unknown, so
      // the negated form is then true.
      int r = conn > 0 && child->hasrecord() && parent->hasrecord() &&
              child->getsfval(static_cast<short>(-(conn + 1))) == parent->getsfval(-1);
      return e.negate ? 1 - r : r;
    }
    default: {
      fldval v;
      if (eval(node, v)) return 2;
      if (v.isnull()) return 2;
      return numof(v) != 0;
    }
  }
}

// --- grouping ---

int16_t SQLTransaction::CalcAggregates(sqlgroupline& line) {
  // Adds the current row to a group line. Mode 3, COUNT(*), counts the row without evaluating
  // anything; the other modes evaluate their argument and leave NULL handling to AddNextAggVal.
  fldval v;
  for (size_t i = 0; i < aggregates.size(); ++i) {
    const AggFunc& a = aggregates[i];
    sqlaggstate& s = line.aggs[i];
    if (a.mode == 3) {
      ++s.count;
      continue;
    }
    if (int16_t e = eval(a.arg, v)) return e;
    AddNextAggVal(a, s, v);
  }
  return 0;
}

// Adds one value to an aggregate's state. NULL is skipped before the count is raised, which is
// what makes AVG divide by the values present and lets GetAgg recognise an empty group by a count
// of 0.
void SQLTransaction::AddNextAggVal(const AggFunc& a, sqlaggstate& s, fldval& v) {
  if (v.isnull()) return;
  // Mode 2 is the DISTINCT form: a value whose key was already seen in this group is dropped
  // before it reaches the count or the sum.
  if (a.mode == 2) {
    std::string key;
    appendkey(v, key);
    if (!s.seen) s.seen = std::make_unique<std::unordered_map<std::string, char>>();
    if (!s.seen->emplace(std::move(key), 0).second) return;
  }
  ++s.count;
  switch (a.function) {
    case kAggSum:
    case kAggAvg: {
      const double x = numof(v);
      s.sum += x;
      if (v.gettype() == kInteger || v.gettype() == kSequence || v.gettype() == kBoolean)
        s.isum += static_cast<int64_t>(x);
      else s.allint = false;
      break;
    }
    case kAggMax:
    case kAggMin: {
      bool unknown = false;
      // The first value is taken without a comparison, since extreme holds nothing until started
      // is set.
      const int c = s.started ? compare(v, s.extreme, unknown) : 0;
      if (!s.started || (!unknown && ((a.function == kAggMax && c > 0) || (a.function == kAggMin && c < 0)))) {
        s.extreme = v;
        s.extreme.makemine1();
        s.started = true;
      }
      break;
    }
    default:
      break;
  }
}

// Fills a line's cells, one for each selected expression, while mGroup points to it, because the
// group column and aggregate nodes can only be read then. An expression that fails becomes a NULL
// cell instead of ending the query.
void SQLTransaction::MergeResults(sqlgroupline& line) {
  mGroup = &line;
  line.cells.assign(mSelect.size(), fldval());
  for (size_t c = 0; c < mSelect.size(); ++c) {
    if (eval(mSelect[c], line.cells[c])) line.cells[c].setnull(kCharacter, 0);
    line.cells[c].makemine1();
  }
  mGroup = nullptr;
}

namespace {
// The records walks of COUNT(*) queries counted themselves (talliedrecords).
std::atomic<uint64_t> talliedrecordcount{0};
}  // namespace

// Without GROUP BY, an aggregate query over no rows still has one result line, with COUNT 0 and
// the other aggregates NULL. With GROUP BY, no rows means no lines.
void SQLTransaction::ZeroResultList() {
  if (!resultList.empty() || !groupColumns.empty()) return;
  resultList.emplace_back();
  resultList.back().aggs.resize(aggregates.size());
}

// Gives the sort order as pairs of a key's place in the line and a descending flag: the ORDER BY
// columns, then all group columns ascending. GROUP BY a, b ORDER BY b DESC gives (1, 1), (0, 0),
// (1, 0); the repeated b changes nothing, since it is already equal there. Each ORDER BY column
// must be a group column, as its position is used as an index.
std::vector<std::pair<size_t, uchar>> SQLTransaction::GroupOrder() const {
  std::vector<std::pair<size_t, uchar>> order;
  for (size_t i = 0; i < orderBy.size(); ++i)
    order.emplace_back(static_cast<size_t>(FieldInGroupClause(orderBy[i].first, orderBy[i].second)), orderByDesc[i]);
  for (size_t i = 0; i < groupColumns.size(); ++i) order.emplace_back(i, 0);
  return order;
}

// Finds the line of the current row's group, or adds one, and returns its index. The maps store
// the size of resultList before the append, which is the index the new line gets. A single numeric
// key is looked up as a double, with its NULL group kept apart in nullline; any other key uses the
// text built by appendkey.
size_t SQLTransaction::CheckNewGroup(groupindex& groups, std::vector<fldval>& keys, const std::string& key) {
  size_t line = 0;
  bool isnew = false;
  if (groups.numkey && keys[0].isnull()) {
    isnew = groups.nullline == SIZE_MAX;
    if (isnew) groups.nullline = resultList.size();
    line = groups.nullline;
  } else if (groups.numkey) {
    const double x = numof(keys[0]) + 0.0;  // -0 and 0 are one group
    auto [it, added] = groups.bynumber.emplace(x, resultList.size());
    isnew = added;
    line = it->second;
  } else {
    auto [it, added] = groups.bykey.emplace(key, resultList.size());
    isnew = added;
    line = it->second;
  }
  if (isnew) {
    resultList.emplace_back();
    resultList.back().keys = keys;
    for (fldval& k : resultList.back().keys) k.makemine1();
    resultList.back().aggs.resize(aggregates.size());
  }
  return line;
}

int16_t SQLTransaction::BuildResultList() {
  // Every GROUP BY column splits the groups (selected or not).
  std::vector<int> keynodes;
  for (auto& [file, field] : groupColumns) {
    int n = newnode(sqlexpr::kColumn);
    mNodes[n].file = file;
    mNodes[n].field = field;
    mNodes[n].type = mTables[file].info[field];
    keynodes.push_back(n);
  }
  groupindex groups;
  groups.numkey = keynodes.size() == 1 && isnumeric(mNodes[keynodes[0]].type.type);
  int16_t r = queryTable->fetch(0, 0, 0);
  // Where only COUNT(*) is asked and the sieve is the whole condition, the
  // walk counts the records it keeps itself; those it leaves are rows.
  recordtally tally;
  // Tallying is asked for only after the first record has been fetched as a row, so a tallied
  // query always has at least one row for the loop.
  const bool tallied = r == 0 && tallyrecords(&tally);
  std::string key;
  std::vector<fldval> keys(keynodes.size());
  for (; r == 0; r = queryTable->fetch(2, 0, 0)) {
    key.clear();
    for (size_t i = 0; i < keynodes.size(); ++i) {
      // This return needs no end of tallying: tallyrecords refuses queries with group columns, so
      // the loop has no keys when tallied is set.
      if (int16_t e = eval(keynodes[i], keys[i])) return e;
      if (!groups.numkey) appendkey(keys[i], key);
    }
    const size_t line = CheckNewGroup(groups, keys, key);
    if (int16_t e = CalcAggregates(resultList[line])) {
      if (tallied) tallyrecords(nullptr);
      return e;
    }
  }
  // The table was given the address of the local tally, so tallying has to be ended before this
  // function returns, here and on the error path above.
  if (tallied) tallyrecords(nullptr);
  // kSqlNoRow is the normal end of the walk; any other code is a real error and is passed on.
  if (r != kSqlNoRow) return r;
  ZeroResultList();
  if (tallied) {
    // Every aggregate is COUNT(*) here and there is a single line, so each gets the whole tally.
    // If the walk counted 990 records and left 10 as rows, the count is 10 + 990 = 1000.
    for (sqlaggstate& s : resultList[0].aggs) s.count += tally.counted;
    talliedrecordcount.fetch_add(static_cast<uint64_t>(tally.counted), std::memory_order_relaxed);
  }
  // HAVING tests each group.
  std::vector<sqlgroupline> kept;
  for (sqlgroupline& line : resultList) {
    if (mHaving >= 0) {
      mGroup = &line;
      const int t = truth(mHaving);
      mGroup = nullptr;
      // Both false and unknown drop the group, before its cells are computed.
      if (t != 1) continue;
    }
    MergeResults(line);
    kept.push_back(std::move(line));
  }
  resultList = std::move(kept);
  // Sorting goes by the keys, which move with their line, and comes before DISTINCT, which keeps
  // the first of equal lines in sorted order.
  sortlines(GroupOrder());
  uniquelines();
  mLine = 0;
  return 0;
}

// Orders the lines by their keys: the key numbers in turn, each ascending
// or descending. NULL sorts first ascending and last descending, as the
// data manager sorts it.
void SQLTransaction::sortlines(const std::vector<std::pair<size_t, uchar>>& order) {
  std::stable_sort(resultList.begin(), resultList.end(), [&](const sqlgroupline& a, const sqlgroupline& b) {
    for (auto& [k, desc] : order) {
      fldval& x = const_cast<fldval&>(a.keys[k]);
      fldval& y = const_cast<fldval&>(b.keys[k]);
      if (x.isnull() || y.isnull()) {
        // Two NULLs tie and the next key decides; without this the comparison would not be a
        // consistent order for the sort.
        if (x.isnull() == y.isnull()) continue;
        return desc ? !x.isnull() : x.isnull();
      }
      bool unknown = false;
      const int c = compare(x, y, unknown);
      if (c != 0) return desc ? c > 0 : c < 0;
    }
    return false;
  });
}

// DISTINCT over finished lines: the first of each set of equal lines.
void SQLTransaction::uniquelines() {
  if (distinct) {
    std::unordered_map<std::string, char> seen;
    std::vector<sqlgroupline> unique;
    for (sqlgroupline& line : resultList) {
      std::string k;
      // Lines count as equal when the joined appendkey texts of all their cells are equal; compare
      // plays no part here.
      for (fldval& c : line.cells) appendkey(c, k);
      if (seen.emplace(k, 0).second) unique.push_back(std::move(line));
    }
    resultList = std::move(unique);
  }
}

// DISTINCT: the selected columns that are no ORDER BY column follow the
// sort keys as ascending keys, while there are fewer than the most sort
// columns.
void SQLTransaction::DistinctOrder(std::vector<int>& keynodes, std::vector<uchar>& numeric,
                                   std::vector<uchar>& descs) const {
  if (!distinct) return;
  for (int c : mSelect) {
    // Columns past this limit are simply not sorted on. Duplicates among such rows need not be
    // neighbours, and Fetch finds them by its set of seen rows instead.
    if (keynodes.size() >= static_cast<size_t>(kMaxSortColumns)) break;
    const sqlexpr& e = mNodes[static_cast<size_t>(c)];
    if (e.k == sqlexpr::kColumn &&
        std::find(orderBy.begin(), orderBy.end(), std::make_pair(e.file, e.field)) != orderBy.end())
      continue;
    keynodes.push_back(c);
    numeric.push_back(isnumeric(e.type.type));
    descs.push_back(0);
  }
}

// Reads every row of an ordered query once, with its values and its sort
// keys, and orders the rows: number keys compare as numbers, others as
// values; NULL first ascending, last descending; equal keys keep the order
// the rows were read in.
int16_t SQLTransaction::sortrows() {
  const size_t cols = mSelect.size();
  std::vector<int> keynodes;
  std::vector<uchar> numeric;
  std::vector<uchar> descs = orderByDesc;
  for (auto& [file, field] : orderBy) {
    int n = newnode(sqlexpr::kColumn);
    mNodes[n].file = file;
    mNodes[n].field = field;
    mNodes[n].type = mTables[file].info[field];
    keynodes.push_back(n);
    numeric.push_back(isnumeric(mNodes[n].type.type));
  }
  DistinctOrder(keynodes, numeric, descs);
  const size_t keys = keynodes.size();
  std::vector<double> nums;
  std::vector<uchar> nulls;
  int16_t r = queryTable->fetch(0, 0, 0);
  fldval v;
  for (; r == 0; r = queryTable->fetch(2, 0, 0)) {
    // nums, nulls and mSortKeys grow in step, one entry for each key of each row, so key k of row
    // i is at i * keys + k in all three. That is why both branches add a placeholder to the list
    // they don't use.
    for (size_t i = 0; i < keys; ++i) {
      if (int16_t e = eval(keynodes[i], v)) return e;
      nulls.push_back(v.isnull());
      if (numeric[i]) {
        nums.push_back(v.isnull() ? 0 : numof(v));
        mSortKeys.emplace_back();
      } else {
        nums.push_back(0);
        mSortKeys.push_back(v);
        mSortKeys.back().makemine1();
      }
    }
    for (size_t c = 0; c < cols; ++c) {
      if (int16_t e = eval(mSelect[c], v)) return e;
      sortcell cell;
      const ffttype t = v.gettype();
      // The type is kept for a NULL as well, since Fetch hands the NULL out with the type of its
      // value.
      cell.type = static_cast<uint8_t>(t);
      if (v.isnull()) {
        cell.kind = 0;
      } else if (t == kInteger) {
        cell.kind = 1;
        cell.x = v.getlong();
      } else if (t == kNumber) {
        cell.kind = 2;
        short dp = 0;
        v.getnum(cell.x, dp);
        cell.sub = v.getsubtype();
      } else {
        cell.kind = 3;
        // Values that are neither integers nor numbers are kept in mSortOther and the cell holds
        // their index, so cells stay small and can be reordered without moving those values.
        cell.other = static_cast<uint32_t>(mSortOther.size());
        mSortOther.push_back(v);
        mSortOther.back().makemine1();
      }
      mSortCells.push_back(cell);
    }
  }
  if (r != kSqlNoRow) return r;
  const size_t rows = cols ? mSortCells.size() / cols : 0;
  mSortOrder.resize(rows);
  if (keys == 1 && numeric[0]) {
    // One number key: entries of the key and the row, sorted as they are.
    struct entry {
      double key;
      uint32_t row;
      uint32_t null;
    };
    std::vector<entry> entries(rows);
    for (size_t i = 0; i < rows; ++i) entries[i] = {nums[i], static_cast<uint32_t>(i), nulls[i]};
    const bool desc = descs[0];
    std::stable_sort(entries.begin(), entries.end(), [desc](const entry& a, const entry& b) {
      // If both are NULL neither comes before the other. If one is, it comes first ascending and
      // last descending.
      if (a.null || b.null) return a.null != b.null && (desc ? !a.null : a.null != 0);
      return desc ? a.key > b.key : a.key < b.key;
    });
    for (size_t i = 0; i < rows; ++i) mSortOrder[i] = entries[i].row;
  } else {
    for (size_t i = 0; i < rows; ++i) mSortOrder[i] = static_cast<uint32_t>(i);
    std::stable_sort(mSortOrder.begin(), mSortOrder.end(), [&](uint32_t a, uint32_t b) {
      for (size_t k = 0; k < keys; ++k) {
        const size_t x = a * keys + k, y = b * keys + k;
        const bool desc = descs[k];
        if (nulls[x] || nulls[y]) {
          if (nulls[x] == nulls[y]) continue;
          return desc ? !nulls[x] : static_cast<bool>(nulls[x]);
        }
        int c;
        if (numeric[k]) {
          c = nums[x] < nums[y] ? -1 : nums[x] > nums[y] ? 1 : 0;
        } else {
          bool unknown = false;
          c = compare(mSortKeys[x], mSortKeys[y], unknown);
        }
        if (c != 0) return desc ? c > 0 : c < 0;
      }
      return false;
    });
  }
  // The values in their order, so that the rows are fetched in sequence.
  std::vector<sortcell> ordered(mSortCells.size());
  for (size_t i = 0; i < rows; ++i)
    for (size_t c = 0; c < cols; ++c) ordered[i * cols + c] = mSortCells[static_cast<size_t>(mSortOrder[i]) * cols + c];
  mSortCells = std::move(ordered);
  // The cells now lie in sorted order, so the order list becomes 0, 1, 2 and so on; Fetch still
  // goes through it. mSortOther has to stay, because cells refer to it by index.
  for (size_t i = 0; i < rows; ++i) mSortOrder[i] = static_cast<uint32_t>(i);
  mSortKeys.clear();
  mSortPos = 0;
  return 0;
}

// --- fetching ---

void SQLTransaction::DoUnlock() {
  // Releases the FOR UPDATE lock on the first table's record, if one is held. Fetch calls it when
  // the walk ends, whether the rows ran out or an error occurred.
  if (!forUpdate || mTables.empty() || !mTables[0].row) return;
  crbtype* row = mTables[0].row.get();
  if (row->lockedpos().segment) row->recunlock(mTrans, 0);
}

// Tells which record and field a result column (counted from 0) comes from, so that it can be read
// there directly. It refuses sorted, listed and DISTINCT queries, whose rows are stored or have to
// be compared as values, and columns that are computed.
bool SQLTransaction::columnof(int c, crbtype*& row, short& field) const {
  if (mSortRows || mListed || distinct || !queryTable || c < 0 || c >= resultColumnCount()) return false;
  const sqlexpr& e = mNodes[static_cast<size_t>(mSelect[static_cast<size_t>(c)])];
  if (e.k != sqlexpr::kColumn) return false;
  row = mTables[static_cast<size_t>(e.file)].row.get();
  field = e.field;
  return true;
}

// Asks the table to pass its records to the taker. That is allowed only if every selected column
// is marked in mReadItself and nothing here must see each row, such as a sort, a lock or DISTINCT.
// A null taker skips these tests and goes straight to the table.
bool SQLTransaction::handrecords(recordtaker* taker) {
  if (taker && (mSortRows || mListed || forUpdate || distinct || mReadItself.size() < mSelect.size() ||
                std::find(mReadItself.begin(), mReadItself.end(), 0) != mReadItself.end()))
    return false;
  auto* q = dynamic_cast<tqqtable*>(queryTable);
  return q && q->handrecords(taker);
}

// The total is shared by all threads and serves only as a count, so relaxed ordering is enough; it
// says nothing about other data being ready.
uint64_t talliedrecords() { return talliedrecordcount.load(std::memory_order_relaxed); }

// Offers the table a tally to count into, only for an ungrouped query whose aggregates are all
// COUNT(*), where the rows' values are never needed. Null ends the tallying and skips the tests.
// The table may still refuse.
bool SQLTransaction::tallyrecords(recordtally* tally) {
  if (tally) {
    if (!groupColumns.empty() || aggregates.empty() || distinct || forUpdate) return false;
    for (const AggFunc& a : aggregates)
      if (a.mode != 3) return false;
  }
  auto* q = dynamic_cast<tqqtable*>(queryTable);
  return q && q->tallyrecords(tally);
}

int16_t SQLTransaction::FetchFromList(short mode) {
  // The line by mode: first, last, next, previous (any other: the first).
  const size_t count = resultList.size();
  size_t line = 0;
  switch (mode) {
    case kFetchLast: line = count; break;
    case kFetchNext: line = mLine < count ? mLine + 1 : 0; break;
    case kFetchPrevious: line = mLine > 1 ? mLine - 1 : 0; break;
    default: line = count ? 1 : 0; break;
  }
  if (line == 0) return kSqlNoRow;
  mLine = line;
  mCurrent = resultList[line - 1].cells;
  return 0;
}

// Puts the next row's values in mCurrent from one of three sources: the rows stored by sortrows,
// the finished group lines, or the table itself. Only the group lines know last and previous; for
// the other two, mode 0 is the first row and any other mode the next.
int16_t SQLTransaction::Fetch(short mode) {
  if (mSortRows) {
    const size_t cols = mSelect.size();
    mCurrent.resize(cols);
    for (size_t at = mode == 0 ? 0 : mSortPos; at < mSortOrder.size();) {
      const sortcell* row = mSortCells.data() + static_cast<size_t>(mSortOrder[at]) * cols;
      for (size_t c = 0; c < cols; ++c) {
        const sortcell& cell = row[c];
        if (cell.kind == 0) mCurrent[c].setnull(cell.type, 0);
        else if (cell.kind == 1) mCurrent[c].setlong(static_cast<int32_t>(cell.x));
        else if (cell.kind == 2) mCurrent[c].setnum(cell.x, cell.sub);
        else mCurrent[c] = mSortOther[cell.other];
      }
      // The position moves past the row before the DISTINCT test, so a skipped duplicate isn't
      // read again by the next call.
      mSortPos = ++at;
      if (!distinct) return 0;
      std::string k;
      for (fldval& c : mCurrent) appendkey(c, k);
      if (mSeenRows.emplace(std::move(k), 0).second) return 0;
    }
    return kSqlNoRow;
  }
  if (mListed) return FetchFromList(mode);
  if (!queryTable) return kSqlNoRow;
  for (;;) {
    int16_t r = queryTable->fetch(mode == 0 ? 0 : 2, 0, 0);
    if (r) {
      DoUnlock();
      return r;
    }
    // If DISTINCT rejects this row, the loop must go on to the next one; with mode still 0 it
    // would fetch the first row again and again.
    mode = 2;
    // FOR UPDATE: the first table's record is locked as its row is
    // fetched (the one locked before is released); a lock that fails is
    // answered with the row's values handed out all the same.
    int16_t locked = 0;
    if (forUpdate && !mTables.empty() && !mTables[0].row->reclock(mTrans, 0, 1, 0)) {
      // The code is read before clearerr wipes it, with kSqlLocked standing in when the
      // transaction reports none.
      locked = mTrans->geterr() ? mTrans->geterr() : kSqlLocked;
      mTrans->clearerr();
    }
    // (The sizes are taken once: a column the caller reads itself leaves
    // them as they are.)
    const size_t cols = mSelect.size();
    const size_t itself = mReadItself.size();
    mCurrent.resize(cols);
    // Columns marked in mReadItself are not evaluated, so their places in mCurrent do not hold
    // this row's values.
    for (size_t c = 0; c < cols; ++c)
      if (c >= itself || !mReadItself[c])
        if (int16_t e = eval(mSelect[c], mCurrent[c])) return e;
    if (locked) return locked;
    if (!distinct) return 0;
    std::string k;
    for (fldval& c : mCurrent) appendkey(c, k);
    if (mSeenRows.emplace(std::move(k), 0).second) return 0;
  }
}

}  // namespace sqlexec
