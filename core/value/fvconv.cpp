// The variant value read as text, numbers, booleans and dates, its date
// display formats, and its conversions in place from one type to another.

#include <cmath>
#include <cstring>

#include "core/text/csetclass.h"
#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

#include "core/data/dfcodes.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsettings.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemview.h"
#include "core/iface/objectview.h"
#include "core/text/locdata.h"
#include "platform/errors.h"

namespace {

// Descriptions of values for inspectors.
constexpr int32_t kResEmptyValue = 20027;
constexpr int32_t kResNotShown = 20028;
constexpr int32_t kResNullValue = 20030;
constexpr int32_t kResLengthSuffix = 20054;
constexpr int32_t kResBytes = 20068;
constexpr int32_t kResListLines = 20047;
constexpr int32_t kResReference = 20094;
constexpr int32_t kResNoReference = 20095;
constexpr int32_t kResObject = 20096;
constexpr int32_t kResNoObject = 20097;
constexpr int32_t kResOneByte = 20071;

// A coded date format ends with its parts mask and the byte 1.
constexpr uchar kCodedMark = 1;
// Text of a coded format beyond this is cut before the two bytes are added.
constexpr short kMaxCodedText = 70;

constexpr int32_t kMaxLong = 2147483647;

bool iscoded(const strxxx& f) { return f.len() > 1 && f[f.len()] == kCodedMark; }

// The parts mask of a coded format; 0 for a format in text form.
uchar partsmask(const strxxx& f) { return iscoded(f) ? f[static_cast<short>(f.len() - 1)] : 0; }

// The date parts that each placeholder code shows.
uchar codeparts(uchar code) {
  switch (code) {
    case kDfYear2:
    case kDfYear:
    case kDfCentury: return kPartYear;
    case kDfMonth:
    case kDfMonthAbbr:
    case kDfMonthName: return kPartMonth;
    case kDfDay:
    case kDfDayOrdinal: return kPartDay;
    case kDfWeekday:
    case kDfDayName:
    case kDfDayAbbr:
    case kDfDayOfYear:
    case kDfWeekOfYear:
    case kDfWeekOfMonth: return kPartDay | kPartMonth | kPartYear;
    case kDfHour:
    case kDfHour12: return kPartHours;
    case kDfMinute: return kPartMinutes;
    case kDfSecond: return kPartSeconds;
    case kDfHundredths: return kPartHundredths;
    default: return 0;
  }
}

// The smallest and largest parts of a mask (bit numbers 0 to 6): low is 4
// and high 6 when the mask has no parts.
void partrange(uchar mask, int& low, int& high) {
  low = 4;
  for (int b = 0; b <= 6; ++b)
    if (mask & (1 << b)) {
      low = b;
      break;
    }
  high = 6;
  for (int b = 6; b >= low; --b)
    if (mask & (1 << b)) {
      high = b;
      break;
    }
}

int32_t daynumberof(int32_t year, int32_t month, int32_t day) {
  datestamptype d{};
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int8_t>(month);
  d.day = static_cast<int8_t>(day);
  d.hasdate = 1;
  int32_t n;
  dayno(d, n);
  return n;
}

// A date stamp as a count of the smallest part the mask shows.
double datenumber(const datestamptype& d, uchar mask) {
  int low, high;
  partrange(mask, low, high);
  double day = 0;
  if (high > 3 && d.month != 0 && d.hasdate) {
    if (low == 6)
      day = d.year;
    else if (low == 5)
      day = d.year * 12.0 + d.month - 1;
    else {
      int32_t n;
      dayno(d, n);
      day = n;
    }
  }
  if (low >= 4) return day;
  double c = 1, t = 0;
  for (int part = high < 3 ? high : 3; part >= low; --part) {
    switch (part) {
      case 3:
        c *= 24;
        t = t * 24 + d.hour;
        break;
      case 2:
        c *= 60;
        t = t * 60 + d.minute;
        break;
      case 1:
        c *= 60;
        t = t * 60 + d.second;
        break;
      default:
        c *= 100;
        t = t * 100 + d.hundredths;
        break;
    }
  }
  return day == 0 ? t : day * c + t;
}

void setlastday(datestamptype& d) {
  d.year = 9999;
  d.month = 12;
  d.day = 31;
}

// A day number as a date (the date-part flag is the caller's).
void datefromdaynumber(int64_t n, datestamptype& d) {
  constexpr int64_t kLimit = 9999999;
  if (n < -kLimit) {
    d.clear();
    return;
  }
  if (n > kLimit) {
    setlastday(d);
    return;
  }
  const int32_t day = static_cast<int32_t>(n);
  // An estimate of the year, then the exact one: the first year whose last
  // day is not before the day. Both searches are bounded, so a calendar
  // quirk far from the present cannot make them run on.
  int32_t year = (4 * day + 2776000) / 1461;
  for (int i = 0; i < 4 && daynumberof(year - 1, 12, 31) >= day; ++i) --year;
  for (int i = 0; i < 4 && daynumberof(year, 12, 31) < day; ++i) ++year;
  if (year > 9999) {
    setlastday(d);
    return;
  }
  const int32_t last = daynumberof(year, 12, 31);
  int32_t month = 12 - (last - day) / 31;
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  while (month > 1 && daynumberof(year, month, 1) > day) --month;
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int8_t>(month);
  d.day = static_cast<int8_t>(day - daynumberof(year, month, 1) + 1);
}

// Division that rounds toward minus infinity, so that the remainder is never
// negative: a negative time then counts back from midnight (-1 hundredth is
// 23:59:59.99 of the day before).
int64_t floordiv(int64_t n, int64_t d, int64_t& rem) {
  int64_t q = n / d;
  rem = n % d;
  if (rem < 0) {
    rem += d;
    --q;
  }
  return q;
}

// A count of the mask's smallest part as a date stamp.
void numbertodate(double x, uchar mask, datestamptype& d) {
  d.clear();
  if (std::isnan(x)) x = 0;
  // Anything this large is 31 December 9999 in every unit; the cap keeps the
  // floating steps below finite.
  if (x > 1e30) x = 1e30;
  int low, high;
  partrange(mask, low, high);

  // While the number is beyond the integer range it is divided as a double;
  // from there on it is rounded once and divided exactly.
  bool exact = false;
  int64_t n = 0;
  double f = x;
  auto settle = [&]() {
    if (!exact && f <= 2147483647.0) {
      n = roundi(f);
      exact = true;
    }
  };
  for (int part = low; part <= 3; ++part) {
    const int64_t div = part == 0 ? 100 : part == 3 ? 24 : 60;
    settle();
    int64_t r;
    if (exact) {
      n = floordiv(n, div, r);
    } else {
      const double q = std::floor(f / static_cast<double>(div));
      r = static_cast<int64_t>(f - q * static_cast<double>(div));
      if (r < 0) r = 0;
      if (r >= div) r = div - 1;
      f = q;
    }
    switch (part) {
      case 0:
        d.hundredths = static_cast<int8_t>(r);
        d.hashundredths = 1;
        break;
      case 1:
        d.second = static_cast<int8_t>(r);
        d.hasseconds = 1;
        break;
      case 2:
        d.minute = static_cast<int8_t>(r);
        d.hastime = 1;
        break;
      default:
        d.hour = static_cast<int8_t>(r);
        d.hastime = 1;
        break;
    }
  }
  if (high <= 3) return;

  settle();
  if (!exact) {
    // Still beyond the integer range: a date past year 9999 in any unit.
    const double whole = std::round(f);
    n = whole > 9e18 ? static_cast<int64_t>(9e18) : static_cast<int64_t>(whole);
  }
  d.hasdate = 1;
  if (low >= 5) {
    d.day = 1;
    int64_t years = n;
    if (low == 5) {
      int64_t m;
      years = floordiv(n, 12, m);
      d.month = static_cast<int8_t>(m + 1);
    } else {
      d.month = 1;
    }
    if (years > 9999) years = 9999;
    if (years < -1000) years = -1000;
    d.year = static_cast<int16_t>(years);
    return;
  }
  datefromdaynumber(n, d);
}

// The number rule for integers: beyond the 32-bit range the largest value
// of the sign (not -2147483648), else rounded half away from zero.
int32_t numbertolong(double x) {
  if (x > 2147483647.0) return kMaxLong;
  if (x < -2147483647.0) return -kMaxLong;
  return roundi(x);
}

// Text that is empty, one digit, or an integer: its integer value.
// Whether the item a value gives stands for something: a live item that is
// not the empty item.
bool holdsitem(tqitemref* item) {
  return item && items().liveident(item) != 0 && !items().isempty(item, threadDMvars::current().currloc);
}

bool textinteger(const strxxx& t, int32_t& v) {
  v = 0;
  if (t.empty()) return true;
  if (t.len() == 1) {
    if (t[1] < '0' || t[1] > '9') return false;
    v = t[1] - '0';
    return true;
  }
  return vali(t, v);
}

}  // namespace

// ---------------------------------------------------------------- text

void fldval::getchar(strxxx& out, uchar zeroempty) {
  if (mIsext && mHasexstr) {
    out.set(ext().mExstr);
    if (mKind == fvExstr) out.setcset(mCset);
    return;
  }
  const ffttype t = mType == kSequence ? kInteger : mType;
  switch (t) {
    case kCharacter: {
      if (mKind <= fvNull) {
        out.set(static_cast<const uchar*>(nullptr), 0, mCset ? mCset : kCsetNative);
        return;
      }
      uchar* p;
      int32_t n;
      hptrlock lock;
      getbinary(p, n, lock);
      out.set(p, static_cast<short>(n > 255 ? 255 : n), mCset);
      return;
    }
    case kBoolean: {
      makeinline();
      const int16_t state = mInl.b;
      if (state == kBoolTrue || state == kBoolFalse) {
        gLOCdata().readDataItem(state == kBoolTrue ? kLocYes : kLocNo, out, kCsetNative, 1);
        return;
      }
      break;
    }
    case kDate: {
      makeinline();
      const datestamptype d = mInl.date;
      str80 format;
      getdfstr(format, mSubtype);
      datestr(d, format, out);
      return;
    }
    case kNumber: {
      makeinline();
      const double x = mInl.d;
      if (zeroempty && x == 0) break;
      strx(x, static_cast<short>(mSubtype & 0x1F), out, ownclient().getsigdigits());
      return;
    }
    case kInteger: {
      makeinline();
      const int32_t v = mInl.l;
      if (zeroempty && v == 0) break;
      const short dp = static_cast<short>(mSubtype & 0x1F);
      if (dp == 0)
        stri(v, out);
      else
        strx(v, dp, out, ownclient().getsigdigits());
      return;
    }
    case kItemref:
      out.set(holdsitem(mKind > fvNull ? getitemref(0, 1) : nullptr) ? '1' : '0', kCsetNeutral);
      return;
    case fftConstant: {
      makeinline();
      cfmpreconst(static_cast<short>(mInl.l), out);
      return;
    }
    default: break;
  }
  out.set(static_cast<const uchar*>(nullptr), 0, kCsetNative);
}

bool fldval::getchar(strxxx*& p) {
  if (mIsext && (mHasexstr || (mType == kCharacter && mKind == fvExstr))) {
    p = &ext().mExstr;
    if (mKind == fvExstr) p->setcset(mCset);
    return true;
  }
  if (mKind == fvString) {
    p = stringptr();
    p->setcset(mCset);
    return true;
  }
  return false;
}

strxxx* fldval::getchar(uchar zeroempty) {
  strxxx* held;
  if (getchar(held)) return held;
  if (mIsext) {
    str255 text;
    getchar(text, zeroempty);
    str255& exstr = ext().mExstr;
    exstr = text;
    if (mType == kCharacter) {
      if (mKind > fvUnused) nulldata1();
      mKind = fvExstr;
      mCset = text.cset();
    }
    // Another type keeps its own data where it is, beside its text form, so
    // that it still reads as its type.
    mHasexstr = 1;
    return &exstr;
  }
  ctoCharacter(255, zeroempty);
  if (mKind != fvString) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    str255 text(static_cast<short>(n > 255 ? 255 : n), p, mCset);
    const uchar cs = mCset;
    const short sub = mSubtype;
    if (mKind > fvUnused) nulldata1();
    // Reserving one byte makes a new owned string even for empty text.
    setbinary(kCharacter, nullptr, 1, sub);
    stringptr()->set(text);
    mCset = cs;
  }
  stringptr()->setcset(mCset);
  return stringptr();
}

[[gnu::hot]] void fldval::getchar(uchar*& p, int32_t& n, hptrlock& lock, uchar& cs, uchar zeroempty) {
  if (mType == kCharacter) {
    getbinary(p, n, lock);
    cs = mCset;
    return;
  }
  if (mIsext) {
    str255& exstr = ext().mExstr;
    // Without a text form of its own the string only lends its room.
    if (!mHasexstr) {
      str255 text;
      getchar(text, zeroempty);
      exstr = text;
    }
    lock.han = handle();
    p = exstr.chars();
    n = exstr.len();
    cs = exstr.cset();
    return;
  }
  ctoCharacter(0, zeroempty);
  getbinary(p, n, lock);
  cs = mCset;
}

void fldval::getchar(uchar cs, uchar*& p, int32_t& n, hptrlock& lock, uchar zeroempty) {
  if (mType != kCharacter || mCset != cs) ctoCharacterWithCset(cs, zeroempty);
  getbinary(p, n, lock);
}

handle fldval::getchar(uchar cs, handle& h, uchar copy, uchar zeroempty) {
  if (mType != kCharacter || mCset != cs) ctoCharacterWithCset(cs, zeroempty);
  return getbinary(h, copy);
}

handle fldval::getchar(handle& h, uchar copy, uchar& cs, uchar zeroempty) {
  if (!(mType == kCharacter && mKind == fvHandle && mHan)) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    uchar tcs;
    getchar(p, n, lock, tcs, zeroempty);
    handle text;
    if (!text.alloc(static_cast<int64_t>(n) + 4)) merror();
    if (n > 0) std::memcpy(text.data(), p, static_cast<std::size_t>(n));
    text.data()[n] = 0;
    text.setused(n);
    lock.han = handle();
    setchar(tcs, text, 1, 0);
  }
  h = gethan(copy);
  cs = mCset;
  return h;
}

void fldval::getchar(int32_t max, uchar* dst, int32_t& n, uchar& cs, uchar zeroempty) {
  uchar* p;
  int32_t len;
  hptrlock lock;
  getchar(p, len, lock, cs, zeroempty);
  n = len < max ? len : max;
  if (n < 0) n = 0;
  if (dst && n > 0) std::memmove(dst, p, static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------- numbers, booleans, dates

[[gnu::hot]] void fldval::getnum(double& x, short& dp, uchar* ok) {
  dp = 0;
  x = 0;
  if (ok) *ok = 1;
  switch (mType) {
    case kCharacter: {
      str255 text;
      getchar(text, 0);
      const bool good = checknum(text, x, dp);
      if (ok) *ok = good;
      return;
    }
    case kBoolean:
      makeinline();
      x = mInl.b == kBoolTrue ? 1.0 : 0.0;
      return;
    case kDate: {
      makeinline();
      const datestamptype d = mInl.date;
      str80 format;
      getdfstr(format, mSubtype);
      x = datenumber(d, partsmask(format));
      return;
    }
    case kNumber:
      if (mKind <= fvNull) return;
      makeinline();
      x = mInl.d;
      dp = mSubtype;
      return;
    case kInteger:
    case kSequence:
      makeinline();
      x = mInl.l;
      return;
    case fftConstant: {
      makeinline();
      int32_t v;
      cfmpreconst(static_cast<short>(mInl.l), v);
      x = v;
      return;
    }
    default: x = getlong(ok); return;
  }
}

int32_t fldval::getlong(uchar* ok) {
  if (ok) *ok = 1;
  switch (mType) {
    case kCharacter: {
      // No text reads as 0, as the empty text it gives does below (a new
      // line's first cell is made from one).
      if (mKind == fvEmpty) return 0;
      str255 text;
      getchar(text, 0);
      int32_t v;
      if (textinteger(text, v)) return v;
      double x;
      short dp;
      if (text.len() > 1 && valx(text, x, dp)) return numbertolong(x);
      if (ok) *ok = 0;
      return 0;
    }
    case kBoolean: makeinline(); return mInl.b == kBoolTrue ? 1 : 0;
    case kDate: {
      double x;
      short dp;
      getnum(x, dp, nullptr);
      return roundi(x);
    }
    case kNumber:
      if (mKind <= fvNull) return 0;
      makeinline();
      return numbertolong(mInl.d);
    case kInteger:
    case kSequence:
      if (mKind <= fvNull) return 0;
      makeinline();
      return mInl.l;
    case kItemref: return holdsitem(mKind > fvNull ? getitemref(0, 1) : nullptr) ? 1 : 0;
    case fftConstant: {
      makeinline();
      int32_t v;
      cfmpreconst(static_cast<short>(mInl.l), v);
      return v;
    }
    default: return mKind == fvHandle && mHan && mHan.used() > 0 ? 1 : 0;
  }
}

short fldval::getbool(uchar* ok) {
  if (ok) *ok = 1;
  switch (mType) {
    case kBoolean:
      if (mKind <= fvNull) return kBoolEmpty;
      makeinline();
      return mInl.b;
    case kNumber: {
      double x;
      short dp;
      getnum(x, dp, nullptr);
      return zerocmp(x, dp) == 0 ? kBoolFalse : kBoolTrue;
    }
    case kCharacter: {
      str255 text;
      getchar(text, 0);
      short state;
      const bool good = checkbool(text, state);
      if (ok) *ok = good;
      return good ? state : kBoolEmpty;
    }
    default: return getlong(ok) == 0 ? kBoolFalse : kBoolTrue;
  }
}

void fldval::getdate(datestamptype& d, short sub, uchar* ok) {
  if (ok) *ok = 1;
  if (sub == 255) sub = kDateDefault;
  if (mType == kDate) {
    makeinline();
    d = mInl.date;
    return;
  }
  str80 format;
  getdfstr(format, sub);
  if (mType == kCharacter) {
    str255 text;
    getchar(text, 0);
    const bool good = checkdate(text, sub, format, d);
    if (ok) *ok = good;
    return;
  }
  double x;
  short dp;
  getnum(x, dp, ok);
  numbertodate(x, partsmask(format), d);
}

// ---------------------------------------------------------------- date formats

void fldval::getdfstr(strxxx& out, short sub) {
  if (mIsext && mHasdfstr) {
    out.set(ext().mDfstr);
    return;
  }
  ownclient().getdfstr(kDate, sub == 255 ? kDateDefault : sub, out);
}

void fldval::setdfstr(const strxxx& text) {
  if (!mIsext) return;
  mHasdfstr = !text.empty();
  if (!mHasdfstr) return;
  str80& dfstr = ext().mDfstr;
  dfstr = text;
  convdfstr(dfstr, 0);
}

void fldval::convdfstr(strxxx& s, uchar totext) {
  s.convcset(kCsetNative);
  if (totext) {
    if (!iscoded(s)) return;
    str255 text(kCsetNative);
    const short body = static_cast<short>(s.len() - 2);
    for (short i = 1; i <= body; ++i) {
      const uchar c = s[i];
      if (c >= 1 && c <= kDfLastPlaceholder)
        text.concat(dfcode(c));
      else
        text.concat(&c, 1, kCsetNative);
    }
    s.set(text);
    return;
  }
  if (iscoded(s)) return;
  // Each code becomes one byte holding its number. A code byte is below any
  // code text's characters, so a later code never matches inside one.
  str255 work(s);
  for (short code = 1; code <= kDfLastPlaceholder; ++code) {
    const strxxx& c = dfcode(code);
    if (c.empty()) continue;
    short at;
    while ((at = work.pos(c)) != 0) {
      work.deleet(at, c.len());
      work.insert(static_cast<uchar>(code), at, kCsetNeutral);
    }
  }
  if (work.len() > kMaxCodedText) work.setlen(kMaxCodedText);
  uchar mask = 0;
  for (short i = 1; i <= work.len(); ++i) mask = static_cast<uchar>(mask | codeparts(work[i]));
  work.concat(mask, kCsetNeutral);
  work.concat(kCodedMark, kCsetNeutral);
  s.set(work);
}

// ---------------------------------------------------------------- conversions in place

bool fldval::conv(ffttype t, short sub) {
  if (mKind == fvNull) {
    if (sub == 255 && t != mType) sub = t == kDate ? kDateDefault : 0;
    if (sub != 255) mSubtype = static_cast<uchar>(sub);
    mType = t;
    return true;
  }
  // The subtype to give a value that changes to type t.
  const short newsub = sub == 255 ? 0 : sub;
  switch (t) {
    case fftNone:
    case kBinary: return true;
    case kCharacter: return ctoCharacter(sub, 0);
    case kBoolean: return ctoBoolean(sub);
    case kDate: return ctoDate(sub);
    case kSequence:
    case kInteger: return ctoInteger(sub);
    case kNumber: return ctoNumber(sub);
    case kPicture:
    case kObject:
      if (mType != t && mType != kBinary) setempty(t, newsub);
      return true;
    case kList: {
      if (sub != 255) mSubtype = static_cast<uchar>(sub);
      if (mType == kList || mType == kBinary) {
        // Stored bytes become the list they hold (kept when they are not one).
        lsttype* list = getlist(0, 1, 0);
        if (!list) return mKind == fvEmpty || mKind == fvNull;
        list->setrow(sub == 1);
        mSubtype = sub == 1 ? 1 : 0;
        return true;
      }
      setempty(kList, newsub);
      return true;
    }
    default:
      if (mType != t) setempty(t, newsub);
      return true;
  }
}

bool fldval::ctoCharacter(short sub, uchar zeroempty) {
  if (mType == kCharacter) {
    if (sub != 255) mSubtype = static_cast<uchar>(sub);
    return true;
  }
  const short newsub = sub == 255 ? 0 : sub;
  if (mIsext && mHasexstr) {
    if (mKind > fvUnused) nulldata1();
    mType = kCharacter;
    mSubtype = static_cast<uchar>(newsub);
    mKind = fvExstr;
    mCset = ext().mExstr.cset();
    mHasdfstr = 0;
    return true;
  }
  if (mType == fftNone) {
    setempty(kCharacter, newsub);
    mCset = kCsetNative;
    return true;
  }
  if (mType == kBinary) {
    mType = kCharacter;
    mSubtype = 0;
    mCset = kCsetNative;
    return true;
  }
  str255 text;
  getchar(text, zeroempty);
  setchar(text, newsub);
  return true;
}

bool fldval::ctoCharacterWithCset(uchar cs, uchar zeroempty) {
  const bool wasbinary = mType == kBinary;
  ctoCharacter(255, zeroempty);
  if (wasbinary) mCset = cs;
  if (mCset == cs) return true;
  if (getbinlen() == 0) {
    mCset = cs;
    return true;
  }
  const uchar from = mCset;
  uchar* p;
  int32_t n;
  {
    // Bytes that read the same in both sets are only relabelled: no copy
    // of a borrowed text, no pass over it.
    hptrlock lock;
    getbinary(p, n, lock);
    if (csetclass::keepsbytes(from, p, n, cs)) {
      mCset = cs;
      return true;
    }
  }
  if (mKind > fvExstr) makemine1();
  mCset = from;
  hptrlock lock;
  getbinary(p, n, lock);
  uchar* out;
  int32_t outlen;
  tempbuf buf;
  if (!csetclass::convcset(from, p, n, cs, out, outlen, buf, 1)) return false;
  if (out != p)
    setbinary(kCharacter, out, outlen, mSubtype);
  else if (outlen < n)
    reducecharlen(outlen);
  mCset = cs;
  return true;
}

bool fldval::ctoNumber(short dp) {
  switch (mType) {
    case fftNone: setempty(kInteger, 0); return true;
    case kBoolean:
    case fftConstant: setlong(getlong(nullptr)); return true;
    case kNumber:
    case kInteger:
      if (dp != 255) mSubtype = static_cast<uchar>(dp);
      return true;
    case kCharacter:
      // An empty text is 0, an integer where no places are asked for: what
      // reading it below gives, without reading it (a callee empties its
      // return variable so on every call).
      if (mKind <= fvNull && !(mIsext && mHasexstr)) {
        setemptynumber(dp);
        return true;
      }
      if (dp == 255 || dp == 0) {
        str255 text;
        getchar(text, 0);
        int32_t v;
        if (textinteger(text, v)) {
          setlong(v);
          return true;
        }
      }
      break;
    default: break;
  }
  double x;
  short found;
  uchar ok;
  getnum(x, found, &ok);
  setnum(x, dp == 255 ? found : dp);
  return ok;
}

bool fldval::ctoInteger(short sub) {
  if (mType == fftNone) {
    setempty(kInteger, 0);
    return true;
  }
  if (mType == kInteger) {
    if (sub != 255) mSubtype = static_cast<uchar>(sub);
    return true;
  }
  uchar ok;
  const int32_t v = getlong(&ok);
  setlong(v);
  mSubtype = static_cast<uchar>(sub == 255 ? 0 : sub);
  return ok;
}

bool fldval::ctoBoolean(short sub) {
  if (mType == fftNone) {
    setempty(kBoolean, 0);
    return true;
  }
  if (mType == kBoolean) {
    if (sub != 255) mSubtype = static_cast<uchar>(sub);
    return true;
  }
  uchar ok;
  const short state = getbool(&ok);
  setbool(state, 0);
  return ok;
}

bool fldval::ctoDate(short sub) {
  const short newsub = sub == 255 ? kDateDefault : sub;
  if (mType == fftNone) {
    setempty(kDate, newsub);
    return true;
  }
  if (mType == kDate) {
    if (sub != 255) mSubtype = static_cast<uchar>(sub);
    return true;
  }
  datestamptype d;
  uchar ok;
  getdate(d, newsub, &ok);
  setdate(d, newsub);
  return ok;
}

bool exfldval::ctonumber() {
  const uchar cs = mKind == fvExstr ? mCset : mHasexstr ? mExstr.cset() : kCsetNative;
  if (!csetclass::islikelit(cs)) {
    const bool ok = ctoNumber(kFloatdp);
    mHasexstr = 0;
    return ok;
  }
  str255 text(mExstr);
  text.setcset(cs);
  int32_t v;
  bool ok = true;
  if (textinteger(text, v)) {
    setlong(v);
  } else {
    double x;
    short dp;
    ok = checknum(text, x, dp);
    setnum(x, kFloatdp);
  }
  mHasexstr = 0;
  return ok;
}

// ---------------------------------------------------------------- display text

void fldval::fvaltext(short max, strxxx& out, uchar& cut, int32_t* full) {
  if (full) *full = -1;
  cut = 0;
  if (max < 0) max = 0;
  if (mKind == fvNull) {
    rstr(kResNullValue, out);
    return;
  }
  const ffttype t = mType == kSequence ? kInteger : mType == fftObjectReference ? kObject : mType;
  if (mKind == fvList) {
    lsttype* list = static_cast<lsttype*>(mInl.p);
    cut = 1;
    if (lsttype::isvalid(list) && list->linecnt() > 0 && !list->isrow()) {
      rstr(kResListLines, out);
      str15 count;
      stri(list->linecnt(), count);
      out.insertstr(count);
    } else if (lsttype::isvalid(list) && list->isrow() && list->colcnt() > 0) {
      rstr(kResNotShown, out);
    } else {
      rstr(kResEmptyValue, out);
    }
    return;
  }
  if (mKind == fvObject || mKind == fvObjectRef) {
    const bool isref = mKind == fvObjectRef;
    objectinst* inst = getobjectinst();
    cut = 1;
    if (inst) {
      rstr(isref ? kResReference : kResObject, out);
      str255 name;
      objects().name(inst, name);
      out.insertstr(name);
    } else {
      rstr(isref ? kResNoReference : kResNoObject, out);
    }
    return;
  }
  if (t == kPicture || t == kBinary) {
    const int32_t n = getbinlen();
    if (n == 1) {
      rstr(kResOneByte, out);
    } else {
      rstr(kResBytes, out);
      str15 count;
      stri(n, count);
      out.insertstr(count);
    }
    cut = 1;
    return;
  }

  int32_t n;  // the length of the whole text
  if (t == kCharacter) {
    uchar* p;
    hptrlock lock;
    getbinary(p, n, lock);
    if (full) *full = n;
    const int32_t k = n < max ? n : max;
    if (max < n) cut = 1;
    out.set(p, static_cast<short>(k > 255 ? 255 : k), mCset ? mCset : kCsetNative);
  } else {
    getchar(out, 0);
    n = out.len();
    if (n > max) {
      out.setlen(max);
      cut = 1;
    }
  }
  if (n == 0) {
    if (isempty()) {
      rstr(kResEmptyValue, out);
    } else {
      rstr(kResNotShown, out);
      cut = 1;
    }
    return;
  }
  for (short i = 1; i <= out.len(); ++i)
    if (out[i] < 32) {
      out[i] = ' ';
      cut = 1;
    }
  if (out.len() != n) {
    str80 suffix;
    rstr(kResLengthSuffix, suffix);
    str15 count;
    stri(n, count);
    suffix.insertstr(count);
    const int32_t shown = max < out.capacity() ? max : out.capacity();
    const int32_t room = shown - suffix.len() - 2;
    if (out.len() > room) out.setlen(static_cast<short>(room < 0 ? 0 : room));
    out.concat("  ", kCsetNeutral);
    out.concat(suffix);
    cut = 1;
  }
}
