// The function dispatcher of the evaluator and the functions it computes
// itself. The function library (fnlib.h) computes the others; the functions
// that wait for a later subsystem (fnwait.h), and numbers that name no
// function, answer kErrCalcNoFunction.

#include <cmath>
#include <cstring>
#include <iterator>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/gmvars.h"
#include "core/text/bytesearch.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/tqchan.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"
#include "engine/calc/fnpriv.h"
#include "engine/calc/fnwait.h"
#include "engine/calc/sqlnames.h"
#include "engine/calc/tokens.h"
#include "engine/edwc.h"
#include "platform/errors.h"

namespace {

// The system values the SQL channels give.
constexpr int32_t kFirstSqlValue = 130;
constexpr int32_t kLastSqlValue = 139;

constexpr double kRealInvalid = 1e100;
constexpr double kPi = 3.14159265358979323846;

// Functions that see every parameter as it arrives.
bool foldsatseparator(int16_t n) {
  switch (n) {
    case 21:
    case 33:
    case 38:
    case 43:
    case 69:
    case 70:
    case 71:
    case 79:
    case 157:
    case 158:
    case 186:
      return true;
    default:
      return false;
  }
}

// Functions whose result is the value of a field and keeps its reference.
bool keepsref(int16_t n) { return n == 33 || n == 69 || n == 75; }

// Numbers for which the dispatcher does nothing: p1 is the result.
bool doesnothing(int16_t n) {
  return n == 19 || n == 25 || n == 39 || (n >= 45 && n <= 57) || n == 93 || n == 94 || (n >= 104 && n <= 127) ||
         n == 156;
}

// The text part functions, which share one handler.
constexpr int16_t kFnMid = 24, kFnLeft = 174, kFnRight = 175;

// The integer of a value (0 for one that is no number).
int32_t intof(fldval& v) {
  if (v.gettype() == kInteger) return v.getlong();
  uchar ok = 0;
  return v.getlong(&ok);
}

}  // namespace

int16_t calcrec::evalfunc(int16_t entry, uchar final, int32_t& position) {
  calcopentry& e = op(entry);
  const int16_t number = e.number;
  const int16_t first = e.first;
  if (first >= mHead->count) return kErrCalcStackFull;
  if (!final && !foldsatseparator(number)) return 0;

  int16_t err = 0;
  if (foldsatseparator(number)) {
    err = number == 79 ? sumfunc(e, final, position) : foldfunc(e, final, position);
    if (err > 0) return err;
    // A value of function 38 waits above the result for its format.
    if (number == 38 && !final && e.aux >= 3 && e.aux % 2 == 1) return 0;
  } else {
    // A call without parameters has an empty first one.
    if (*mTop < first) {
      mValues[first] = qnil;
      mRefs[first] = nullptr;
    }
    if (number >= 15 && number <= 201) err = closefunc(number, first, position);
  }
  *mTop = first;
  if (!keepsref(number)) mRefs[first] = nullptr;
  return err;
}

// The functions that fold each parameter into the first as it arrives.
int16_t calcrec::foldfunc(calcopentry& e, uchar final, int32_t&) {
  const int16_t number = e.number;
  const int16_t first = e.first;
  exfldval& p1 = mValues[first];
  if (fnwaitsfor(number) != fnwait::none) return kErrCalcNoFunction;
  if (number == 38) return jstfold(e, final);

  if (e.aux == -1) {
    if (*mTop < first) {
      p1 = qnil;
      mRefs[first] = nullptr;
      *mTop = first;
    }
    switch (number) {
      case 21:
      case 33:
        if (p1.gettype() != kCharacter) p1.conv(kCharacter, 0);
        e.aux = 1;
        break;
      case 43: {
        const int32_t code = intof(p1);
        p1.setchar(qnil, 0);
        if (code >= 0 && code <= 255) {
          const uchar ch = static_cast<uchar>(code);
          p1.concat(&ch, 1, kCsetNative);
        }
        e.aux = 1;
        break;
      }
      case 69: {
        const int32_t n = intof(p1);
        const uint32_t u = static_cast<uint32_t>(n);
        e.aux = static_cast<int16_t>(u > 255 ? 255 : u);
        p1.setchar(qnil, 0);
        mRefs[first] = nullptr;
        break;
      }
      case 70:
      case 71:
        e.aux = 1;
        break;
      case 157:
        lsttype::rowfunction(p1, p1, mRefs[first], 1, final);
        e.aux = 1;
        break;
      case 158:
        lsttype::listfunction(p1, p1, 1, final);
        e.aux = 1;
        break;
      default:
        break;
    }
  } else {
    // The newest parameter, or an empty one when it was left out.
    const int16_t at = static_cast<int16_t>(first + 1);
    if (*mTop < at) {
      if (at >= mHead->count) return kErrCalcStackFull;
      mValues[at] = qnil;
      mRefs[at] = nullptr;
    }
    exfldval& newest = mValues[at];
    switch (number) {
      case 21:
      case 33: {
        // Concatenation grows with the data: it shares the limit of every
        // function that does.
        uchar* q = nullptr;
        int32_t n = 0;
        hptrlock lock;
        uchar cs = 0;
        newest.getchar(q, n, lock, cs, 0);
        if (static_cast<int64_t>(p1.getbinlen()) + n > kMaxFnValue) return kErrFnTooLarge;
        p1.concat(q, n, cs);
        break;
      }
      case 43: {
        const int32_t code = intof(newest);
        if (code >= 0 && code <= 255) {
          const uchar ch = static_cast<uchar>(code);
          p1.concat(&ch, 1, kCsetNative);
        }
        break;
      }
      case 69:
        if (e.aux == 255) break;
        if (e.aux > 0) {
          --e.aux;
          break;
        }
        takefromslot(p1, newest);
        setfnxnstk(first, mRefs[at]);
        e.aux = 255;
        break;
      case 70:
      case 71:
        if (p1.isnull() || newest.isnull()) {
          p1.setnull(kCharacter, 0);
        } else {
          const short c = p1.compare(newest);
          if ((number == 70 && c > 0) || (number == 71 && c < 0)) takefromslot(p1, newest);
        }
        break;
      case 157:
        lsttype::rowfunction(p1, newest, mRefs[at], 0, final);
        break;
      case 158:
        lsttype::listfunction(p1, newest, 0, final);
        break;
      default:
        break;
    }
    mRefs[at] = nullptr;
  }
  *mTop = first;

  if (final && number == 33) {
    // The text is the name of a field or variable: its value.
    str255 name;
    p1.getchar(name, 0);
    if (name.len() == 0) {
      p1.setlong(0);
      return 0;
    }
    fldfnxn& ref = mHead->refobjs[first];
    if (!tqclientsvc::findname(mLoc, name, ref, 0)) {
      p1.setlong(0);
      mRefs[first] = nullptr;
      return kErrCalcNoName;
    }
    readref(ref, p1);
    mRefs[first] = &ref;
  }
  return 0;
}

// Function 38: (value, format) pairs, each laid out by evaljst and joined.
// The first value waits in p1 for its format; each later value waits in
// the slot above it for its own.
int16_t calcrec::jstfold(calcopentry& e, uchar final) {
  const int16_t first = e.first;
  exfldval& p1 = mValues[first];
  auto ensure = [&](int16_t at) -> bool {
    if (*mTop >= at) return true;
    if (at >= mHead->count) return false;
    mValues[at] = qnil;
    mRefs[at] = nullptr;
    return true;
  };
  if (e.aux == -1) {
    if (*mTop < first) {
      p1 = qnil;
      mRefs[first] = nullptr;
    }
    *mTop = first;
    e.aux = 1;
    return 0;
  }
  int16_t err = 0;
  if (e.aux % 2 == 1) {
    const int16_t value = e.aux == 1 ? first : static_cast<int16_t>(first + 1);
    if (!ensure(static_cast<int16_t>(value + 1))) return kErrCalcStackFull;
    err = evaljst(value);
    if (!err && value != first) p1.concat(mValues[value]);
    mRefs[value] = nullptr;
    mRefs[value + 1] = nullptr;
    *mTop = first;
  } else {
    if (!ensure(static_cast<int16_t>(first + 1))) return kErrCalcStackFull;
    *mTop = static_cast<int16_t>(first + 1);
    if (final) {
      // A last value without its format: shown as its own text.
      p1.concat(mValues[first + 1]);
      mRefs[first + 1] = nullptr;
      *mTop = first;
    }
  }
  e.aux++;
  mRefs[first] = nullptr;
  return err;
}

// Function 79: the sum of a calculation over the lines of a list.
int16_t calcrec::sumfunc(calcopentry& e, uchar final, int32_t& position) {
  const int16_t first = e.first;
  exfldval& p1 = mValues[first];
  if (e.aux == -1) {
    if (*mTop < first) {
      p1 = qnil;
      mRefs[first] = nullptr;
      *mTop = first;
    }
    lsttype* list = nullptr;
    fldfnxn* ref = nullptr;
    fldfnxn hashref;
    if (!final) {
      e.position = position;
      ref = mRefs[first];
      if (!(ref && !ref->isempty1())) {
        const int32_t n = p1.gettype() == kInteger ? p1.getlong() : 0;
        if (n >= 1 && n <= 8)
          hashref.set(mLoc, kFnHash, static_cast<int16_t>(230 + n));
        else
          dmrGetcurlist(hashref);
        ref = &hashref;
      }
    }
    // With one parameter there is no calculation to total: nothing runs.
    {
      if (ref && !ref->isempty1() && mTrans) {
        fldfnxn target;
        fldfnxn* use = ref;
        if (mTrans->getchain(*ref, target, 1)) use = &target;
        fldval* fv = nullptr;
        if (mTrans->getfvalp(*use, fv, 0, 0, 0) && fv) list = fv->getlist(0, 1, 0);
      }
      if (!final && !list && p1.gettype() == kList) list = p1.getlist(0, 1, 0);
    }
    endshadow(e);
    if (list && list->linecnt() > 0 && mTrans) {
      e.shadowlist = list->ident();
      e.shadowline = 0;
      e.shadowset = 1;
      e.shadowentry = mTrans->addshadow(list, 0, 0);
      ++mShadows;
    }
    p1.setlong(0);
    mRefs[first] = nullptr;
  } else if (final && e.shadowset) {
    const int16_t at = static_cast<int16_t>(first + 1);
    if (*mTop >= at) {
      double x, y;
      short dx, dy;
      p1.getnum(x, dx);
      mValues[at].getnum(y, dy);
      dx &= 0x1F;
      dy &= 0x1F;
      p1.setnum(x + y, dx > dy ? dx : dy);
    }
    mRefs[at] = nullptr;
  }
  e.aux = 1;
  *mTop = first;
  if (!e.shadowset) return 0;
  lsttype* list = lsttype::fromident(e.shadowlist);
  const int32_t next = e.shadowline + 1;
  if (!list || next > list->linecnt()) {
    endshadow(e);
    return 0;
  }
  e.shadowline = next;
  mTrans->setshadowline(e.shadowentry, next);
  position = e.position;
  return -1;
}

void calcrec::endshadow(calcopentry& e) {
  if (!e.shadowset) return;
  e.shadowset = 0;
  --mShadows;
  if (mTrans) mTrans->delshadow(e.shadowentry);
  e.shadowlist = 0;
  e.shadowline = 0;
  e.shadowentry = 0;
}

// The totals an evaluation that stopped early left binding their lines,
// newest first.
void calcrec::endshadows() {
  for (int16_t i = mReached; i >= 1 && mShadows > 0; --i) endshadow(op(i));
}

// Functions 82 and 83: evaluate a text.
int16_t calcrec::evaltextfunc(int16_t number, int16_t first) {
  exfldval& p1 = mValues[first];
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  p1.getchar(p, n, lock, cs, 0);
  if (n <= 0) {
    p1.setchar(qnil, 0);
    return 0;
  }
  // Keep the text: p1 is written below.
  ownedhandle owned;
  handle& text = owned.h;
  if (!text.alloc(n)) merror();
  std::memcpy(text.data(), p, static_cast<std::size_t>(n));

  exfldval out;
  if (cs == kCsetNative && text.data()[0] == 0x01 && checktokens(mLoc, kTokCalc, text.data() + 1, n - 1)) {
    const int16_t err = evalcalc(mTrans, mLoc, kTokCalc, text.data() + 1, n - 1, kAsStoredType, kAsStoredSubtype, out);
    p1.makefrom(out);
    return err;
  }
  ownedhandle ownedtokens;
  handle& tokens = ownedtokens.h;
  int32_t errstart = 0, errend = 0;
  const int16_t terr = tokcalc(mLoc, kTokCalc, cs, text.data(), n, tokens, errstart, errend);
  if (terr) {
    if (!mHead->noerrtext) {
      str255 message, num;
      stri(errstart, num);
      message.concat(num);
      message.concat(":", kCsetNative);
      stri(errend, num);
      message.concat(num);
      message.concat(":", kCsetNative);
      str255 text2;
      rstr(terr, text2, kCsetNative);
      message.concat(text2);
      // The reader's message with its place in front is the current
      // error's text: a method reads it in #ERRTEXT.
      setrterror(terr, message);
      errstring = message;
    }
    return kErrCalcTokenise;
  }
  const int32_t tn = tokens.used() > 0 ? tokens.used() : 0;
  if (number == 83) {
    fldfnxn* ref = mRefs[first];
    if (ref && !ref->isempty1() && mTrans) {
      exfldval stored;
      stored.setchar(kCsetNative, nullptr, tn + 1, 0);
      uchar* sp = nullptr;
      int32_t sn = 0;
      hptrlock slock;
      uchar scs;
      stored.getchar(sp, sn, slock, scs, 0);
      if (sp && sn == tn + 1) {
        sp[0] = 0x01;
        if (tn > 0) std::memcpy(sp + 1, tokens.data(), static_cast<std::size_t>(tn));
        fldfnxn target(*ref);
        mTrans->putfval(target, stored, 0);
        // A variable too short for the tokens would keep them cut, which
        // is another calculation: it keeps its text instead.
        exfldval back;
        mTrans->getfval(target, kAsStoredType, kAsStoredSubtype, back);
        uchar* bp = nullptr;
        int32_t bn = 0;
        hptrlock block;
        uchar bcs;
        back.getchar(bp, bn, block, bcs, 0);
        const bool whole = bn == tn + 1 && bp && bp[0] == 0x01 &&
                           (tn == 0 || std::memcmp(bp + 1, tokens.data(), static_cast<std::size_t>(tn)) == 0);
        if (!whole) {
          exfldval original;
          original.setchar(cs, text.data(), n, 0);
          mTrans->putfval(target, original, 0);
        }
      }
    }
  }
  const int16_t err = evalcalc(mTrans, mLoc, kTokCalc, tokens.data(), tn, kAsStoredType, kAsStoredSubtype, out);
  p1.makefrom(out);
  return err;
}

// The functions computed at the closing parenthesis, each a handler of
// its own: the call holds the evaluator, the function's number and its
// parameters (p1 the first, which receives the result).
struct closefunction {
  calcrec& rec;
  const int16_t number;
  const int16_t first;
  const int16_t top;
  exfldval& p1;

  bool present(int k) const { return first + k - 1 <= top; }
  exfldval& param(int k) { return rec.mValues[first + k - 1]; }

  using handler = int16_t (*)(closefunction& call);
  struct entry {
    int16_t number;
    handler run;
  };

  // not(value)
  static int16_t fnnot(closefunction& call) {
    exfldval& p1 = call.p1;
    if (p1.isnull()) return 0;
    if (p1.gettype() != kInteger) p1.conv(kNumber, 255);
    bool zero;
    if (p1.gettype() == kInteger) {
      zero = p1.getlong() == 0;
    } else {
      double x;
      short dp;
      p1.getnum(x, dp);
      zero = zerocmp(x, dp) == 0;
    }
    p1.setlong(zero ? 1 : 0);
    return 0;
  }
  // abs(number)
  static int16_t fnabs(closefunction& call) {
    exfldval& p1 = call.p1;
    if (p1.isnull()) return 0;
    if (p1.gettype() == kInteger) {
      const int64_t v = p1.getlong();
      const int64_t a = v < 0 ? -v : v;
      if (a > INT32_MAX) p1.setnum(static_cast<double>(a), 0);
      else p1.setlong(static_cast<int32_t>(a));
      return 0;
    }
    p1.conv(kNumber, 255);
    double x;
    short dp;
    p1.getnum(x, dp);
    p1.setnum(std::fabs(x), dp);
    return 0;
  }
  // len(text)
  static int16_t fnlen(closefunction& call) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    uchar cs;
    call.p1.getchar(p, n, lock, cs, 0);
    call.p1.setlong(n);
    return 0;
  }
  // pos(part, text)
  static int16_t fnpos(closefunction& call) {
    int32_t at = 0;
    if (call.present(2)) at = call.param(2).pos(call.p1);
    call.p1.setlong(at);
    return 0;
  }
  // inrange(value, low, high)
  static int16_t fninrange(closefunction& call) {
    bool r = false;
    if (call.present(3)) r = call.p1.chkfunc(call.param(2), 1) && call.p1.chkfunc(call.param(3), 0);
    call.p1.setlong(r ? 1 : 0);
    return 0;
  }
  // int(number)
  static int16_t fnint(closefunction& call) {
    exfldval& p1 = call.p1;
    if (p1.isnull()) return 0;
    if (p1.gettype() != kInteger) {
      p1.conv(kNumber, 255);
      double x;
      short dp;
      p1.getnum(x, dp);
      p1.setnum(truncx(x), 0);
    }
    p1.clrexstr();
    return 0;
  }
  // mid(text, start, length), left(text, n), right(text, n)
  static int16_t fnpart(closefunction& call) {
    exfldval& p1 = call.p1;
    if (p1.gettype() != kCharacter) p1.conv(kCharacter, 0);
    uchar* p;
    int32_t len;
    hptrlock lock;
    uchar cs;
    p1.getchar(p, len, lock, cs, 0);
    lock.han = handle();
    if (call.number == kFnMid) {
      const int32_t start = call.present(2) ? intof(call.param(2)) : 0;
      const int32_t n = call.present(3) ? intof(call.param(3)) : len;
      p1.substr(start, n);
    } else if (call.number == kFnLeft) {
      p1.substr(1, call.present(2) ? intof(call.param(2)) : 0);
    } else {
      const int64_t n = call.present(2) ? intof(call.param(2)) : 0;
      int64_t s = static_cast<int64_t>(len) - n + 1;
      if (s < 1) s = 1;
      if (s > static_cast<int64_t>(len) + 1) s = static_cast<int64_t>(len) + 1;
      p1.substr(static_cast<int32_t>(s), len);
    }
    return 0;
  }
  // The numeric functions of one or two arguments (pow, sqrt, growth, exp,
  // ln, log, the angles, mod, factorial).
  static int16_t fnmath(closefunction& call) {
    exfldval& p1 = call.p1;
    const int16_t number = call.number;
    if (p1.isnull()) return 0;
    double y = 0;
    if (call.present(2)) {
      if (call.param(2).isnull()) {
        p1.setnull(kCharacter, 0);
        return 0;
      }
      short dy;
      call.param(2).getnum(y, dy);
    }
    double x;
    short dx;
    p1.getnum(x, dx);
    const bool radians = dmclient.getshort2() != 0;
    if (!radians && number >= 61 && number <= 63) x = x * kPi / 180;
    double r = evalmath(number, x, y);
    if (!radians && number >= 64 && number <= 67) r = r * 180 / kPi;
    if (r > kRealInvalid) r = kRealInvalid;
    if (r < -kRealInvalid) r = -kRealInvalid;
    p1.setnum(r, kFloatdp);
    return 0;
  }
  // roundtext(number, places)
  static int16_t fnroundtext(closefunction& call) {
    exfldval& p1 = call.p1;
    if (p1.isnull()) return 0;
    int32_t n = call.present(2) ? intof(call.param(2)) : 0;
    if (n < 0) n = 0;
    if (n > 15) n = 15;
    p1.ctoNumber(static_cast<short>(n));
    double x;
    short dp;
    p1.getnum(x, dp);
    p1.setnum(roundx(x, static_cast<short>(n)), static_cast<short>(n));
    p1.conv(kCharacter, 0);
    return 0;
  }
  // sys(number)
  static int16_t fnsys(closefunction& call) {
    exfldval& p1 = call.p1;
    const locptype& loc = call.rec.mLoc;
    const int32_t n = intof(p1);
    p1.setchar(qnil, 0);
    // The whole paths of the segments of the current data file; empty for
    // a segment it does not have.
    if (n >= 11 && n <= 20) {
      if (tqchan* chan = dmrGetappchan(loc.app); chan && chan->dbase()) {
        str255 path;
        chan->dbase()->getsegmentname(nullptr, static_cast<short>(n - 10), path, 1);
        p1.setchar(path, 0);
      }
      return 0;
    }
    // The SQL channels' values.
    if (n >= kFirstSqlValue && n <= kLastSqlValue) {
      sqlnameservice* sql = sqlnames_service();
      const int16_t r = sql ? sql->sysvalue(n, loc, p1) : 0;
      if (r) threadGMvars::current().flag = 0;
      return r == 1 ? static_cast<int16_t>(0) : r;
    }
    if (!evalxsys(n, p1)) dmrEvalsys(loc, n, p1);
    return 0;
  }
  // lookup(key), lookup(name, key) or lookup(name, key, field): the field
  // (2 unless a third argument from 1 to 400 names another) of the record
  // with the key in a lookup the runtime opened (with one argument the
  // oldest); empty when no record has the key, and the lookup's error when
  // no lookup has the name.
  static int16_t fnlookup(closefunction& call) {
    exfldval& p1 = call.p1;
    str255 name;
    fldval key(call.present(2) ? call.param(2) : p1);
    if (call.present(2)) {
      p1.getchar(name, 0);
      upps(name);
    }
    const int32_t asked = call.present(3) ? intof(call.param(3)) : 0;
    const short field = asked >= 1 && asked <= 400 ? static_cast<short>(asked) : 2;
    fldval result;
    const int16_t err = dmrLookup(name, key, field, result);
    p1 = result;
    return err;
  }
  // code(text, position)
  static int16_t fncode(closefunction& call) {
    const int32_t i = call.present(2) ? intof(call.param(2)) : 1;
    uchar* p;
    int32_t n;
    hptrlock lock;
    uchar cs;
    call.p1.getchar(p, n, lock, cs, 0);
    const int32_t code = i >= 1 && i <= n ? p[i - 1] : -1;
    call.p1.setlong(code);
    return 0;
  }
  // nameof(field)
  static int16_t fnnameof(closefunction& call) {
    calcrec& rec = call.rec;
    str255 name;
    fldfnxn* ref = rec.mRefs[call.first];
    if (ref) {
      fldfnxn target;
      fldfnxn* use = ref;
      if (rec.mTrans && rec.mTrans->getchain(*ref, target, 1)) use = &target;
      dmcGetname(*use, 0, name);
      if (use != ref) rec.setfnxnstk(call.first, use);
    }
    call.p1.setchar(name, 0);
    return 0;
  }
  // serverinfo(text): the server value of the current SQL group's external.
  static int16_t fnserverinfo(closefunction& call) {
    call.p1.ctoCharacter(0, 0);
    if (sqlnameservice* sql = sqlnames_service()) sql->servervalue(call.rec.mLoc, call.p1);
    else call.p1.setchar(qnil, 0);
    return 0;
  }
  // eval(text), evalkeep(variable)
  static int16_t fneval(closefunction& call) { return call.rec.evaltextfunc(call.number, call.first); }
  // mouseover(number, field): the mouse-over value: what, and the field
  // asked of (an item) or 0 for none.
  static int16_t fnmouseover(closefunction& call) {
    fldval value;
    edwcsvc().mouseover(call.rec.mLoc, static_cast<short>(intof(call.p1)), call.present(2) ? &call.param(2) : nullptr,
                        value);
    call.p1.makefrom(value);
    return 0;
  }
  // isnull(value)
  static int16_t fnisnull(closefunction& call) {
    call.p1.setlong(call.p1.isnull() ? 1 : 0);
    return 0;
  }
  // Functions of no library that answer a constant: 184 false, 194 true.
  static int16_t fnfalse(closefunction& call) {
    call.p1.setlong(0);
    return 0;
  }
  static int16_t fntrue(closefunction& call) {
    call.p1.setlong(1);
    return 0;
  }
  // rpos(part, text)
  static int16_t fnrpos(closefunction& call) {
    int32_t result = 0;
    if (call.present(2)) {
      uchar* pp;
      int32_t pn;
      hptrlock plock;
      uchar pcs;
      call.p1.getchar(pp, pn, plock, pcs, 0);
      uchar* tp;
      int32_t tn;
      hptrlock tlock;
      uchar tcs;
      call.param(2).getchar(tp, tn, tlock, tcs, 0);
      if (pn <= 0) {
        result = tn + 1;
      } else {
        result = static_cast<int32_t>(findlast(tp, tn, pp, pn) + 1);
      }
    }
    call.p1.setlong(result);
    return 0;
  }

  // The handler of a function number (null: none).
  static handler of(int16_t number);
};

namespace {

constexpr closefunction::entry kCloseFunctions[] = {
    {15, closefunction::fnnot},        {16, closefunction::fnabs},       {17, closefunction::fnlen},
    {18, closefunction::fnpos},        {22, closefunction::fninrange},   {23, closefunction::fnint},
    {kFnMid, closefunction::fnpart},   {30, closefunction::fnmath},      {31, closefunction::fnmath},
    {32, closefunction::fnmath},       {37, closefunction::fnroundtext}, {42, closefunction::fnsys},
    {44, closefunction::fncode},       {58, closefunction::fnmath},      {59, closefunction::fnmath},
    {60, closefunction::fnmath},       {61, closefunction::fnmath},      {62, closefunction::fnmath},
    {63, closefunction::fnmath},       {64, closefunction::fnmath},      {65, closefunction::fnmath},
    {66, closefunction::fnmath},       {67, closefunction::fnmath},      {68, closefunction::fnmath},
    {74, closefunction::fnmath},       {75, closefunction::fnnameof},    {80, closefunction::fnlookup},
    {81, closefunction::fnserverinfo}, {82, closefunction::fneval},      {83, closefunction::fneval},
    {92, closefunction::fnmouseover},  {95, closefunction::fnisnull},    {kFnLeft, closefunction::fnpart},
    {kFnRight, closefunction::fnpart}, {184, closefunction::fnfalse},    {189, closefunction::fnrpos},
    {194, closefunction::fntrue},
};

constexpr bool closefunctionsinorder() {
  for (size_t i = 1; i < std::size(kCloseFunctions); ++i)
    if (kCloseFunctions[i - 1].number >= kCloseFunctions[i].number) return false;
  return true;
}
static_assert(closefunctionsinorder(),
              "the functions computed at the closing parenthesis are listed once each, in number order");

// The handlers by function number, so that a function is found as a switch
// would find it.
constexpr int16_t kCloseFunctionNumbers = 256;
static_assert(kCloseFunctions[std::size(kCloseFunctions) - 1].number < kCloseFunctionNumbers);
struct closefunctionindex {
  closefunction::handler run[kCloseFunctionNumbers] = {};
  constexpr closefunctionindex() {
    for (const closefunction::entry& e : kCloseFunctions) run[e.number] = e.run;
  }
};
constexpr closefunctionindex kCloseFunctionIndex;

}  // namespace

closefunction::handler closefunction::of(int16_t number) {
  return number >= 0 && number < kCloseFunctionNumbers ? kCloseFunctionIndex.run[number] : nullptr;
}

// The functions computed at the closing parenthesis.
int16_t calcrec::closefunc(int16_t number, int16_t first, int32_t&) {
  if (doesnothing(number)) return 0;
  if (islibfunc(number)) return evallibfunc(*this, number, first);
  if (fnwaitsfor(number) != fnwait::none) return kErrCalcNoFunction;
  const closefunction::handler run = closefunction::of(number);
  if (run == nullptr) return kErrCalcNoFunction;
  closefunction call{*this, number, first, *mTop, mValues[first]};
  return run(call);
}
