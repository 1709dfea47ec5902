// The evaluation machine (calcrec): initcalc, the evaluation loop of the
// constructor, the readers of token streams and compiled calculations, and
// the operator reduction (optest, binop).

#include "engine/calc/calcrec.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/openlibs.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "data/vartables.h"
#include "engine/calc/calchead.h"
#include "engine/calc/keptchain.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/libsetsvc.h"
#include "engine/parmlist.h"

exfldval emptyfval;
str255 calcrec::swstr;

namespace {

// Operator codes of the stream.
enum : int16_t {
  opEnd = 0,
  opAdd = 1,
  opSub = 2,
  opMul = 3,
  opDiv = 4,
  opOpen = 5,
  opClose = 6,
  opGt = 7,
  opLt = 8,
  opNe = 9,
  opEq = 10,
  opGe = 11,
  opLe = 12,
  opAnd = 13,
  opOr = 14,
  opSep = 19,
  opNeg = 25,
};

constexpr double kRealInvalid = kCalcLargestReal;

// The precedence sets: for an incoming operator, the waiting operators it
// applies first. Null: every waiting entry.
struct precedence {
  set31 add, multiply, compare, andor, openbr;
  const set31* arr[26] = {};
  precedence() {
    add = set31::make(1, -4, 25);
    multiply = set31::make(3, 4, 25);
    compare = set31::make(1, -4, 7, -12, 25);
    andor = set31::make(1, -4, 7, -14, 25);
    arr[1] = arr[2] = &add;
    arr[3] = arr[4] = &multiply;
    arr[5] = arr[25] = &openbr;
    for (int i = 7; i <= 12; ++i) arr[i] = &compare;
    arr[13] = arr[14] = arr[19] = &andor;
  }
};
const precedence psets;

}  // namespace

bool calcapplies(int16_t incoming, int16_t waiting) {
  const set31* set = incoming >= 0 && incoming <= 25 ? psets.arr[incoming] : nullptr;
  return !set || (waiting <= 31 && waiting >= 0 && (*set & waiting));
}

namespace {

// Function numbers whose operand is an embedded parameter list.
inline bool hasembeddedlist(int16_t code) { return embeddedlistkind(code) != 0; }

template <typename T>
T readhost(const uchar* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

short initcalc() {
  // The value layer asks names, types and token examinations of the client
  // service, and definitions, names, values and tokenising of the data
  // manager client: both answer from here on, installed once, before the
  // first lookup (a service a test put in place later stays its own).
  static const bool names = (setclientservice(namesclientservice()), setdmcservice(namesdmcservice()), true);
  (void)names;
  rstr(kResCalcSwitches, calcrec::swstr, kCsetNative);
  return 0;
}

void termcalc() {}

// ---------------------------------------------------------------- the evaluator

calcrec::calcrec(tqtrans* trans, const locptype& loc, const uchar* text, int32_t start, int32_t& end, fldval*& result,
                 int16_t& error, uchar compiled)
    : mHead(threadcalchead()), mLoc(loc), mTrans(trans), mText(text), mEnd(end) {
  calcheadreserve reserve(mHead);
  mTop = &mHead->top;
  mValues = mHead->values;
  mRefs = mHead->refs;
  error = 0;
  const int16_t base = static_cast<int16_t>(*mTop + 1);
  mBase = base;
  int32_t pos = start < 0 ? 0 : start;
  if (!text || mEnd < pos) mEnd = pos;
  const int32_t length = mEnd - pos;

  if (mHead->reserve > kMaxCalcNesting) {
    error = kErrCalcStackFull;
  } else {
    for (;;) {
      if (*mTop + 1 >= mHead->count) {
        error = kErrCalcStackFull;
        break;
      }
      const int16_t at = ++*mTop;
      mRefs[at] = nullptr;
      int16_t code = 0;
      // An operand with no value gives its slot back.
      error = compiled ? readcompiled(pos, code) : readstream(pos, code);
      if (error) break;

      if (code >= 0 && code <= opOr) {
        if (mDepth > 0) error = optest(code, pos);
        if (code == opEnd || error) break;
        if (code == opClose) continue;
      } else if (code == opSep) {
        if (mDepth > 0) {
          error = optest(code, pos);
          if (error) break;
        }
        if (mDepth > 0) {
          const int16_t r = evalfunc(mDepth, 0, pos);
          if (r > 0 || r < -1) {
            error = r;
            break;
          }
        }
        continue;
      } else if (hasembeddedlist(code)) {
        mEmbedded = 1;
      }
      error = pushop(code, pos - 1);
      if (error) break;
    }
  }

  end = pos > mEnd ? mEnd : pos;
  result = *mTop >= base ? static_cast<fldval*>(&mValues[*mTop]) : static_cast<fldval*>(&emptyfval);
  mHead->resultindex = *mTop;
  *mTop = static_cast<int16_t>(base - 1);
  if (mShadows) endshadows();
  if (error) sLogCalcError(mLoc, kTokCalc, text ? text + (start < 0 ? 0 : start) : nullptr, length, error);
}

calcrec::~calcrec() = default;

int16_t calcrec::pushop(int16_t code, int32_t position) {
  if (mDepth >= kMaxOps) return kErrCalcStackFull;
  if (++mDepth > mReached) {
    new (&mOps[mDepth].e) calcopentry();
    mReached = mDepth;
  }
  calcopentry& e = op(mDepth);
  e.number = code;
  e.aux = -1;
  e.position = position;
  e.first = static_cast<int16_t>(*mTop + 1);
  if (e.shadowset) endshadow(e);
  return 0;
}

bool divzeroiserror(const locptype& loc) {
  // Clear flag of a valid library: 1e100; otherwise an error.
  if (!openlibs::isopen(loc.app)) return true;
  return libsettings().calcerrors(loc.app);
}

// Reads the value of a reference into a slot, in its own type, made the
// slot's own when it refers to storage it does not own.
int16_t calcreadref(tqtrans* trans, fldfnxn& ref, exfldval& v) {
  v = qnil;
  // A local variable of the run is read from its row at once where the
  // transaction reads it as every reference does.
  const bool local = ref.fn == kFnLocalVar && ref.item == nullptr && trans &&
                     vtGetlocalfval(trans, ref.loc, ref.xn, fftAnyChar, 255, v);
  if (trans && !local) trans->getfval(ref, fftAnyChar, 255, v);
  if (v.getkind() > fvExstr) v.makemine1();
  return 0;
}

[[gnu::hot]] bool calcreadchain(calchead* head, const locptype& loc, int16_t at, const uchar* t, int32_t pos, int32_t& end) {
  fldfnxn& ref = head->refobjs[at];
  keptchain& kept = head->kept[at];
  if (kept.reuse(ref, loc, t, pos, end)) return true;
  if (!ref.setfromtoken(loc, t, pos, end)) {
    kept = keptchain();
    return false;
  }
  kept.keep(ref, loc, t, pos, end);
  return true;
}

[[gnu::hot]] void calcreadchainref(calchead* head, tqtrans* trans, const locptype& loc, int16_t at, exfldval& v) {
  v = qnil;
  fldfnxn& ref = head->refobjs[at];
  if (trans != nullptr && head->kept[at].send(ref, loc, v)) return;
  calcreadref(trans, ref, v);
}

int16_t calcrec::readref(fldfnxn& ref, exfldval& v) { return calcreadref(mTrans, ref, v); }

bool calcrec::readchain(int16_t at, const uchar* t, int32_t pos, int32_t& end) {
  return calcreadchain(mHead, mLoc, at, t, pos, end);
}

// One operand of a calculation stream. On return code is the incoming
// operator; when the operand had no value the slot has been given back.
int16_t calcrec::readstream(int32_t& pos, int16_t& code) {
  const int16_t at = *mTop;
  exfldval& v = mValues[at];
  // A slot whose data was handed over (makefrom) may still point at it:
  // drop it without touching it.
  v = qnil;
  const uchar* t = mText;
  bool hasvalue = false;  // a string literal, field value or list was read
  bool taken = false;     // a literal character was taken
  uchar lit[255];         // characters outside quotes (a number)
  int32_t litlen = 0;
  code = opEnd;

  if (mEmbedded) {
    mEmbedded = 0;
    int32_t n = 0;
    if (!parmlistextent(t, pos, mEnd, n)) return kErrNotCalculation;
    v.setchar(kCsetNative, t + pos, n, 0);
    pos += n;
    hasvalue = true;
  }

  bool done = false;
  while (!done) {
    if (pos >= mEnd) break;
    const uchar c = t[pos];
    if (c == 0x27) {
      // A string literal.
      if (!hasvalue) v.setchar(qnil, 0);
      hasvalue = true;
      taken = true;
      ++pos;
      if (pos < mEnd && t[pos] == 0x01) ++pos;
      int32_t from = pos;
      for (;;) {
        if (pos >= mEnd) {
          v.concat(t + from, pos - from, kCsetNative);
          break;
        }
        if (t[pos] == 0x27) {
          if (pos + 1 < mEnd && t[pos + 1] == 0x27) {
            v.concat(t + from, pos + 1 - from, kCsetNative);
            pos += 2;
            from = pos;
            continue;
          }
          v.concat(t + from, pos - from, kCsetNative);
          ++pos;
          break;
        }
        ++pos;
      }
      continue;
    }
    if (c <= 0x20) {
      code = c;
      ++pos;
      break;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
      // The number is read in the locale's form.
      if (litlen < 255) lit[litlen++] = c == '.' ? dpch : c;
      taken = true;
      ++pos;
      continue;
    }
    if (c > 0x7D) {
      fldfnxn& ref = mHead->refobjs[at];
      if (c == 0x80) {
        if (pos + 2 > mEnd) return kErrNotCalculation;
        ref.set(mLoc, 0, t[pos + 1]);
        pos += 2;
        mRefs[at] = &ref;
        readref(ref, v);
      } else {
        int32_t e = mEnd;
        if (!readchain(at, t, pos, e) || e <= pos || e > mEnd)
          return c == 0x7E ? kErrBadNotationToken : kErrNotCalculation;
        pos = e;
        mRefs[at] = &ref;
        calcreadchainref(mHead, mTrans, mLoc, at, v);
      }
      hasvalue = true;
      continue;
    }
    if (c == 0x7B || c == 0x7C) {
      if (pos + 2 > mEnd || pos + 2 + t[pos + 1] > mEnd) return kErrNotCalculation;
      const int32_t fn = c == 0x7B ? kFnEventParm : kFnConstant;
      str255 name(static_cast<short>(t[pos + 1]), reinterpret_cast<const char*>(t + pos + 2), kCsetNative);
      pos += 2 + t[pos + 1];
      rdeftype* rdef = nullptr;
      uchar owned = 0;
      uchar nocase = 1;
      if (!tqclientsvc::gettokenffmt(mLoc, fn, rdef, owned, &nocase) || !rdef) {
        // No such table: an empty value, and the rest is not read.
        v.setchar(qnil, 0);
        hasvalue = true;
        pos = mEnd;
        break;
      }
      short field = 0;
      const bool found = rdef->findname(name, field, nocase);
      if (owned) delete rdef;
      fldfnxn& ref = mHead->refobjs[at];
      ref.set(mLoc, fn, found ? field : 0);
      mRefs[at] = &ref;
      readref(ref, v);
      hasvalue = true;
      continue;
    }
    if (c == 0x7D) {
      code = pos + 2 < mEnd ? static_cast<int16_t>((t[pos + 1] << 8) | t[pos + 2]) : 0;
      pos = pos + 2 < mEnd ? pos + 3 : mEnd;
      break;
    }
    if (c == 0x5D) {
      // The end of an embedded calculation: stop at the bracket.
      mEnd = pos;
      code = opEnd;
      done = true;
      break;
    }
    // Any other byte: a one-byte function number, unless it continues a
    // literal (letters of an exponent, signs, separators).
    if (!taken) {
      code = c;
      ++pos;
      break;
    }
    if (litlen < 255) lit[litlen++] = c == ',' ? coch : c;
    ++pos;
  }

  if (litlen > 0) {
    if (hasvalue) {
      v.concat(lit, litlen, kCsetNative);
    } else if (litlen == 1 && lit[0] >= '0' && lit[0] <= '9') {
      v.setlong(lit[0] - '0');
    } else {
      v.setchar(kCsetNative, lit, litlen, 0);
      v.ctonumber();
    }
    hasvalue = true;
  }
  if (!hasvalue) --*mTop;
  return 0;
}

// One operand of a compiled calculation.
int16_t calcrec::readcompiled(int32_t& pos, int16_t& code) {
  const int16_t at = *mTop;
  exfldval& v = mValues[at];
  v = qnil;
  const uchar* t = mText;
  bool hasvalue = false;
  code = opEnd;
  for (;;) {
    if (pos >= mEnd) break;
    const uchar c = t[pos];
    if (c == '0') {
      if (pos + 5 > mEnd) return kErrNotCalculation;
      const int32_t n = readhost<int32_t>(t + pos + 1);
      if (n <= 0 || n > mEnd - pos - 5) return kErrNotCalculation;
      fldfnxn& ref = mHead->refobjs[at];
      int32_t e = pos + 5 + n;
      if (!readchain(at, t, pos + 5, e) || e != pos + 5 + n) return kErrBadNotationToken;
      pos += 5 + n;
      mRefs[at] = &ref;
      calcreadchainref(mHead, mTrans, mLoc, at, v);
      hasvalue = true;
    } else if (c == '1') {
      if (pos + 7 > mEnd) return kErrNotCalculation;
      fldfnxn& ref = mHead->refobjs[at];
      ref.set(mLoc, readhost<int32_t>(t + pos + 1), readhost<int16_t>(t + pos + 5));
      pos += 7;
      mRefs[at] = &ref;
      readref(ref, v);
      hasvalue = true;
    } else if (c == '2') {
      if (pos + 6 > mEnd) return kErrNotCalculation;
      const int32_t n = readhost<int32_t>(t + pos + 1);
      if (n < 1 || n > mEnd - pos - 5) return kErrNotCalculation;
      const uchar* p = t + pos + 5;
      switch (p[0]) {
        case 0:
          if (n != 5) return kErrNotCalculation;
          v.setlong(readhost<int32_t>(p + 1));
          break;
        case 1:
          if (n != 10) return kErrNotCalculation;
          v.setnum(readhost<double>(p + 1), p[9]);
          break;
        case 2:
          if (n < 2) return kErrNotCalculation;
          v.setchar(p[1], p + 2, n - 2, 0);
          break;
        default:
          return kErrNotCalculation;
      }
      pos += 5 + n;
      hasvalue = true;
    } else if (c == '3') {
      if (pos + 11 > mEnd) return kErrNotCalculation;
      lsttype* list = lsttype::fromident(readhost<int32_t>(t + pos + 1));
      const int32_t row = readhost<int32_t>(t + pos + 5);
      const int16_t col = readhost<int16_t>(t + pos + 9);
      pos += 11;
      if (list) {
        v = qnil;
        list->getcval(row == 0 ? -1 : row, col, kAsStoredType, kAsStoredSubtype, v);
        if (v.getkind() > fvExstr) v.makemine1();
      } else {
        v.setchar(qnil, 0);
      }
      hasvalue = true;
    } else if (c == '}') {
      if (pos + 3 > mEnd) return kErrNotCalculation;
      code = readhost<int16_t>(t + pos + 1);
      pos += 3;
      break;
    } else {
      if (c == 0) {
        // The end byte: reading stops on it.
        mEnd = pos;
        code = opEnd;
        break;
      }
      code = c;
      ++pos;
      break;
    }
  }
  if (!hasvalue) --*mTop;
  return 0;
}

// ---------------------------------------------------------------- reducing

int16_t calcrec::optest(int16_t code, int32_t& position) {
  while (mDepth > 0) {
    calcopentry& e = op(mDepth);
    const int16_t t = e.number;
    if (!calcapplies(code, t)) break;
    if (t == opOpen) {
      --mDepth;
      if (code == opClose) break;
      continue;
    }
    if (t >= opAdd && t <= opOr) {
      const int16_t left = static_cast<int16_t>(e.first - 1);
      // Both operands must be there and belong to this operator: a stream
      // that lacks one is not a calculation.
      const int16_t floor = mDepth > 1 ? op(mDepth - 1).first : mBase;
      if (left < floor || e.first > *mTop) return kErrNotCalculation;
      const int16_t err = binop(t, left);
      if (err) return err;
      mRefs[left] = nullptr;
      *mTop = left;
      --mDepth;
      continue;
    }
    if (t == opNeg) {
      if (e.first > *mTop) return kErrNotCalculation;
      calcnegate(mValues[e.first]);
      mRefs[e.first] = nullptr;
      --mDepth;
      continue;
    }
    const int16_t r = evalfunc(mDepth, 1, position);
    if (r == -1) break;
    if (r != 0) return r;
    --mDepth;
    if (code == opClose) break;
  }
  return 0;
}

int16_t calcrec::binop(int16_t op, int16_t left) {
  return calcbinop(op, mValues[left], mValues[left + 1], mLoc);
}

void calcnegate(exfldval& v) {
  if (v.isnull()) return;
  if (v.gettype() == kInteger) {
    const int64_t n = -static_cast<int64_t>(v.getlong());
    if (n > INT32_MAX) v.setnum(static_cast<double>(n), 0);
    else v.setlong(static_cast<int32_t>(n));
  } else {
    v.conv(kNumber, 255);
    double x;
    short dp;
    v.getnum(x, dp);
    v.setnum(-x, dp);
  }
}

int16_t calcbinop(int16_t op, exfldval& a, exfldval& b, const locptype& loc) {
  if (a.isnull() || b.isnull()) {
    a.setnull(kCharacter, 0);
    return 0;
  }
  const ffttype ta = a.gettype();
  const ffttype tb = b.gettype();
  if (op <= opDiv) {
    if (op <= opSub && (ta == kDate || tb == kDate)) {
      // A date format of its own sets the unit of the sum and how it shows:
      // the result keeps it, so that a second addition counts in that unit.
      const bool ownformat = (ta == kDate && a.hasdfstr()) || (tb == kDate && b.hasdfstr());
      str80 da, db;
      if (ta == kDate) a.getdfstr(da, a.getsubtype());
      if (tb == kDate) b.getdfstr(db, b.getsubtype());
      if (ta == kDate && tb == kDate && da.len() > 1 && db.len() > 1) {
        // Both are counted in the finer unit of the two: the part masks
        // (the byte before a format's closing mark) are joined, as
        // comparing two dates joins them.
        const short ma = static_cast<short>(da.len() - 1), mb = static_cast<short>(db.len() - 1);
        const uchar merged = static_cast<uchar>(da[ma] | db[mb]);
        da[ma] = merged;
        db[mb] = merged;
        a.setdfstr(da);
        b.setdfstr(db);
      } else if (tb == kDate) {
        da = db;
      }
      const short sa = a.getsubtype();
      const short sb = b.getsubtype();
      const short datesub = ta == kDate ? sa : sb;
      double x, y;
      short dx, dy;
      a.getnum(x, dx);
      b.getnum(y, dy);
      double r = op == opAdd ? x + y : x - y;
      if (ta == kDate && sa == kTime && tb == kDate && sb == kTime && op == opSub) {
        a.setnum(r, 0);
        return 0;
      }
      if (ta == kDate && sa == kTime && (tb == kNumber || tb == kInteger) && std::isfinite(r)) {
        // Minutes wrap around the day; the remainder is exact whatever the
        // size of the number added.
        r = std::fmod(r, 1440.0);
        if (r < 0) r += 1440;
        if (r >= 1440) r -= 1440;
      }
      a.setnum(r, 0);
      a.setdfstr(da);
      a.conv(kDate, datesub);
      if (ownformat) a.setdfstr(da);
      return 0;
    }
    if ((op == opAdd || op == opSub) && ta == kInteger && tb == kInteger) {
      int32_t r = 0;
      if (calcaddints(op, a.getlong(), b.getlong(), r)) {
        a.setlong(r);
        return 0;
      }
    }
    // A number or integer held inline needs no conversion (converting a
    // number to a number of any places keeps it as it is).
    double x, y;
    short dx, dy;
    if (!a.inlinenum(x, dx)) {
      if (ta != kInteger) a.conv(kNumber, 255);
      a.getnum(x, dx);
    }
    if (!b.inlinenum(y, dy)) {
      if (tb != kInteger) b.conv(kNumber, 255);
      b.getnum(y, dy);
    }
    double r;
    short dp;
    if (!calcarith(op, x, dx, y, dy, r, dp)) {
      if (divzeroiserror(loc)) return kErrCalcDivZero;
      r = kRealInvalid;
      dp = kFloatdp;
    }
    a.setnum(r, dp);
    return 0;
  }
  if (op <= opLe) {
    const short c = a.compare(b);
    bool r = false;
    switch (op) {
      case opGt: r = c > 0; break;
      case opLt: r = c < 0; break;
      case opNe: r = c != 0; break;
      case opEq: r = c == 0; break;
      case opGe: r = c >= 0; break;
      default: r = c <= 0; break;
    }
    a.setlong(r ? 1 : 0);
    return 0;
  }
  // And, or.
  if (ta != kInteger) a.conv(kNumber, 255);
  if (tb != kInteger) b.conv(kNumber, 255);
  bool l, r;
  if (a.gettype() == kInteger && b.gettype() == kInteger) {
    l = a.getlong() != 0;
    r = b.getlong() != 0;
  } else {
    double x, y;
    short dx, dy;
    b.getnum(y, dy);
    r = zerocmp(y, dy) != 0;
    a.getnum(x, dx);
    l = zerocmp(x, dx) != 0;
  }
  a.setlong(op == opAnd ? (l && r) : (l || r));
  return 0;
}

void calcrec::setfnxnstk(int16_t slot, fldfnxn* ref) {
  if (!ref) {
    mRefs[slot] = nullptr;
    return;
  }
  fldfnxn* obj = &mHead->refobjs[slot];
  mRefs[slot] = obj;
  if (obj != ref) obj->set1(*ref);
}

