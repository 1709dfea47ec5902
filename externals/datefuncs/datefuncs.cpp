// The date functions external: thirteen date functions over centiseconds
// since 1 January of year 0 (proleptic Gregorian), with the start of the
// week and the fiscal year end kept in the program's atoms.

#include <cmath>
#include <cstring>

#include "sdk/oldlib.h"
#include "sdk/zemrasdk.h"

namespace {

// Function numbers are this base plus 1 to 13 (Externals.strings).
constexpr int16_t kFunctionBase = 6100;
constexpr long double kDay = 8640000.0L, kHour = 360000.0L, kMinute = 6000.0L, kSecond = 100.0L;
constexpr const char kSowAtom[] = "DateSOW";
constexpr const char kFyeAtom[] = "DateFYE";
constexpr int16_t kSunday = 12, kSaturday = 18;
constexpr int32_t kDefaultFye = 12 * 65536 + 31;

enum : int16_t {
  kYear = 1, kMonth = 2, kWeek = 3, kDayOfYear = 4, kQuarter = 5, kQMonth = 6, kQWeek = 7, kQDay = 8,
  kMonthWeek = 9, kDayPart = 10, kWeekday = 11, kHourPart = 19, kMinutePart = 20, kSecondPart = 21, kHundredth = 22
};

const char* const kPrefixes[] = {"Loading Date Functions:", "DateAdd:", "DateDiff:", "DateName:", "DatePart:",
                                 "NextDay:", "PrevDay:", "LastDay:", "FirstDay:", "GetSOW:", "SetSOW:", "GetFYE:",
                                 "SetFYE:", "IsoWeek:", "Internal Error:", "Unloading Date Functions:"};
const oldnames kNames{kPrefixes, static_cast<int>(sizeof kPrefixes / sizeof *kPrefixes)};

constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthlength(int y, int m) {
  constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kLength[(m - 1 + 12) % 12];
}
// Leap years from year 0 to year - 1 (year 0 is one).
long leapsbefore(long y) { return y <= 0 ? 0 : (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + 1; }

long double IntDate2Centi(const ExtDateTime& d, bool timeOnly) {
  long double c = d.hour * kHour + d.minute * kMinute + d.second * kSecond + d.hundredths;
  if (timeOnly) return c;
  const int m = d.month >= 1 && d.month <= 12 ? d.month : 1;
  const long days = 365L * d.year + leapsbefore(d.year) + kBefore[m - 1] + (m > 2 && leap(d.year) ? 1 : 0) + d.day - 1;
  return c + days * kDay;
}

ExtDateTime IntCenti2Date(long double c, bool timeOnly) {
  ExtDateTime d;
  long double days = std::floor(c / kDay);
  long double rest = c - days * kDay;
  d.hundredths = static_cast<int16_t>(std::fmod(rest, 100.0L));
  rest = std::floor(rest / 100);
  d.second = static_cast<int16_t>(std::fmod(rest, 60.0L));
  rest = std::floor(rest / 60);
  d.minute = static_cast<int16_t>(std::fmod(rest, 60.0L));
  d.hour = static_cast<int16_t>(std::floor(rest / 60));
  if (timeOnly) return d;
  long left = static_cast<long>(days);
  int y = static_cast<int>(left / 366);  // a start no later than the year
  left -= 365L * y + leapsbefore(y);
  while (left >= (leap(y) ? 366 : 365)) left -= leap(y++) ? 366 : 365;
  int m = 1;
  while (m < 12 && left >= monthlength(y, m)) left -= monthlength(y, m++);
  d.year = static_cast<int16_t>(y);
  d.month = static_cast<int16_t>(m);
  d.day = static_cast<int16_t>(left + 1);
  return d;
}

long dayof(const ExtDateTime& d) { return static_cast<long>(std::floor(IntDate2Centi(d, false) / kDay)); }
int IntGetDOW(long double c) { return static_cast<int>(static_cast<long>(std::floor(c / kDay)) % 7) + 11; }
int dow(const ExtDateTime& d) { return IntGetDOW(IntDate2Centi(d, false)); }
int mod7(int n) { return ((n % 7) + 7) % 7; }

int IntValidDate(ExtDateTime& d) {
  const int n = monthlength(d.year, d.month);
  if (d.day > n) d.day = static_cast<int16_t>(n);
  return n;
}

int16_t IntGetSOW(extcode_table t) {
  const int32_t v = GetZmAtom(kSowAtom, t);
  return v >= kSunday && v <= kSaturday ? static_cast<int16_t>(v) : kSunday;
}
int32_t MakeLongFromMonthDay(int month, int day) { return month * 65536 + day; }
int GetMonthFromLong(int32_t v) { return v >> 16; }
int GetDayFromLong(int32_t v) { return v & 0xffff; }
int32_t fye(extcode_table t) {
  const int32_t v = GetZmAtom(kFyeAtom, t);
  return GetMonthFromLong(v) == 0 || GetDayFromLong(v) == 0 ? kDefaultFye : v;
}
void IntGetFYE(ExtDateTime& d, extcode_table t) {
  const int32_t v = fye(t);
  d.month = static_cast<int16_t>(GetMonthFromLong(v));
  d.day = static_cast<int16_t>(GetDayFromLong(v));
  IntValidDate(d);
}

void setatom(const char* name, int32_t value, extcode_table t) {
  while (DeleteZmAtom(name, t)) {
  }
  SetZmAtom(name, value, t);
}
void IntSetupDefaults(extcode_table t) {
  setatom(kSowAtom, kSunday, t);
  setatom(kFyeAtom, kDefaultFye, t);
}
void IntFreeDefaults(extcode_table t) {
  while (DeleteZmAtom(kSowAtom, t)) {
  }
  while (DeleteZmAtom(kFyeAtom, t)) {
  }
}

void alert(const char* text, int index, extcode_table t) { ZemraAlert(kNames, text, index, t); }

ExtDateTime adddays(const ExtDateTime& d, long double days) {
  return IntCenti2Date(IntDate2Centi(d, false) + std::floor(days * kDay), false);
}

bool IntDateAdd(ExtDateTime& d, long double amount, int part, int index, extcode_table t) {
  const bool timeOnly = part >= kHourPart && part <= kHundredth && d.year == 0 && d.month == 0 && d.day == 0;
  long double unit = 0;
  switch (part) {
    case kYear:
      d.year = static_cast<int16_t>(d.year + static_cast<int16_t>(amount));
      if (d.month == 2 && d.day == 29 && !leap(d.year)) d.day = 28;
      return true;
    case kMonth: case kQMonth: case kQuarter: {
      const long n = static_cast<long>(amount) * (part == kQuarter ? 3 : 1) + d.month - 1;
      d.year = static_cast<int16_t>(std::trunc(d.year + n / 12.0L));
      d.month = static_cast<int16_t>(1 + ((n % 12) + 12) % 12);
      IntValidDate(d);
      return true;
    }
    case kWeek: case kQWeek: case kMonthWeek: unit = 7 * kDay; break;
    case kDayOfYear: case kQDay: case kDayPart: unit = kDay; break;
    case kHourPart: unit = kHour; break;
    case kMinutePart: unit = kMinute; break;
    case kSecondPart: unit = kSecond; break;
    case kHundredth: unit = 1; break;
    default: alert("Can't add that date part!", index, t); return false;
  }
  d = IntCenti2Date(IntDate2Centi(d, timeOnly) + std::floor(amount * unit), timeOnly);
  return true;
}

long double IntDateDiff(int part, const ExtDateTime& a, const ExtDateTime& b, int index, extcode_table t) {
  const long double c1 = IntDate2Centi(a, false), c2 = IntDate2Centi(b, false);
  const long double months = (b.year - a.year) * 12.0L + b.month - a.month;
  switch (part) {
    case kYear: return b.year - a.year;
    case kMonth: return months;
    case kQuarter: return std::floor(months / 3);
    case kHundredth: return c2 - c1;
    case kSecondPart: return (c2 - c1) / kSecond;
    case kMinutePart: return (c2 - c1) / kMinute;
    case kHourPart: return (c2 - c1) / kHour;
    case kDayPart: return (c2 - c1) / kDay;
    case kWeek: return std::floor((c2 - c1) / kDay / 7);
    default: break;
  }
  if (part >= kSunday && part <= kSaturday) {
    const long double d1 = c1 / kDay, d2 = c2 / kDay;
    const int k = mod7(part - IntGetDOW(c1));
    return d2 >= d1 ? std::floor(std::fabs(d2 - d1 + 6 - k) / 7) : std::floor(std::fabs(d2 - d1 - k) / 7);
  }
  alert("Can't diff on that date part!", index, t);
  return 0;
}

// Days of the start of the week after from, up to and including to.
int sowdays(const ExtDateTime& from, const ExtDateTime& to, extcode_table t) {
  const int sow = IntGetSOW(t);
  int n = 0;
  for (long day = dayof(from) + 1; day <= dayof(to); ++day)
    if (mod7(static_cast<int>(day % 7) + 11 - sow) == 0) ++n;
  return n;
}

// The start of the fiscal year holding the date.
ExtDateTime fiscalstart(const ExtDateTime& d, extcode_table t) {
  ExtDateTime s{d.year, 1, 1, 0, 0, 0, 0};
  IntGetFYE(s, t);
  s = adddays(s, 1);
  if (dayof(ExtDateTime{d.year, d.month, d.day, 0, 0, 0, 0}) < dayof(s)) {
    s = ExtDateTime{static_cast<int16_t>(d.year - 1), 1, 1, 0, 0, 0, 0};
    IntGetFYE(s, t);
    s = adddays(s, 1);
  }
  return s;
}

long double IntDatePart(int part, const ExtDateTime& d, int index, extcode_table t) {
  const int yday = kBefore[(d.month - 1 + 12) % 12] + d.day + (d.month > 2 && leap(d.year) ? 1 : 0);
  switch (part) {
    case kYear: return d.year;
    case kMonth: return d.month;
    case kDayPart: return d.day;
    case kHourPart: return d.hour;
    case kMinutePart: return d.minute;
    case kSecondPart: return d.second;
    case kHundredth: return d.hundredths;
    case kDayOfYear: return yday;
    case kWeek: return (yday - 1) / 7 + 1;
    case kWeekday: return mod7(dow(d) - IntGetSOW(t)) + 1;
    case kMonthWeek: return 1 + sowdays(ExtDateTime{d.year, d.month, 1, 0, 0, 0, 0}, d, t);
    case kQuarter: case kQMonth: case kQWeek: case kQDay: {
      const ExtDateTime s = fiscalstart(d, t);
      const int m = (d.year - s.year) * 12 + d.month - s.month;
      if (part == kQuarter) return 1 + m / 3;
      if (part == kQMonth) return 1 + m % 3;
      ExtDateTime q = s;
      IntDateAdd(q, m - m % 3, kMonth, index, t);
      if (part == kQDay) return 1 + (IntDate2Centi(d, false) - IntDate2Centi(q, false)) / kDay;
      return 1 + sowdays(q, d, t);
    }
    default: alert("Can't return that date part!", index, t); return 0;
  }
}

// ---------------------------------------------------------------- calls

struct call {
  extcode_table t;
  int index;
  int16_t count() const { return GetFuncParmInt2(kOldRefCount, t); }
  int16_t part(int n) const { return GetFuncParmInt2(static_cast<int16_t>(kOldRefCount + n), t); }
  long double number(int n) const {
    long double x = 0;
    GetFuncParm(static_cast<int16_t>(kOldRefCount + n), kXNumber, 10, &x, t);
    return x;
  }
  ExtDateTime date(int n) const {
    ExtDateTime d;
    GetFuncParm(static_cast<int16_t>(kOldRefCount + n), kXDateTime, sizeof d, &d, t);
    return d;
  }
  bool wants(int n) const {
    if (count() == n) return true;
    alert("Wrong number of parameters", index, t);
    return false;
  }
  void result(long double x) const { SetFldNVal(kOldRefResult, x, t); }
  void result(ExtDateTime d) const { SetFldVal(kOldRefResult, kXDateTime, &d, t); }
};

void DoDateAdd(const call& c) {
  if (!c.wants(3)) return;
  ExtDateTime d = c.date(3);
  IntDateAdd(d, c.number(2), c.part(1), c.index, c.t);
  c.result(d);
}

void DoDateDiff(const call& c) {
  if (!c.wants(3)) return;
  c.result(std::trunc(IntDateDiff(c.part(1), c.date(2), c.date(3), c.index, c.t)));
}

void DoDateName(const call& c) {
  if (!c.wants(2)) return;
  const int part = c.part(1);
  const ExtDateTime d = c.date(2);
  int item = 0;
  if (part == kMonth) item = d.month + 38;
  else if (part == kDayPart || part == kWeekday) item = dow(d) == 11 ? 25 : dow(d) == 12 ? 26 : dow(d) + 7;
  uint8_t text[256] = {};
  if (item) {
    extcode_pbrec loc;
    std::memcpy(loc.name, "\x06___loc", 7);
    loc.operation = static_cast<int16_t>(item);
    GetFldInfo(&loc, c.t);
    std::memcpy(text, loc.name, loc.name[0] + 1u);
  } else {
    alert("No name for that date part!", c.index, c.t);
  }
  SetFldVal(kOldRefResult, kXCounted, text, c.t);
}

void DoDatePart(const call& c) {
  if (!c.wants(2)) return;
  c.result(std::trunc(IntDatePart(c.part(1), c.date(2), c.index, c.t)));
}

void nextprev(const call& c, int direction) {
  if (!c.wants(2)) return;
  const int part = c.part(1);
  ExtDateTime d = c.date(2);
  if (part == kDayPart || (part >= kSunday && part <= kSaturday)) {
    d = adddays(d, direction);
    if (part != kDayPart) d = adddays(d, direction * mod7(direction > 0 ? part - dow(d) : dow(d) - part));
  } else {
    alert("That datepart is invalid with this call.", c.index, c.t);
  }
  c.result(d);
}
void DoNextDay(const call& c) { nextprev(c, 1); }
void DoPrevDay(const call& c) { nextprev(c, -1); }

// The end of fiscal quarter q (0 to 11) counted from the previous year's end.
ExtDateTime quarterend(const ExtDateTime& d, int q, extcode_table t) {
  ExtDateTime e{static_cast<int16_t>(d.year - 1), 1, 1, d.hour, d.minute, d.second, d.hundredths};
  IntGetFYE(e, t);
  const int day = GetDayFromLong(fye(t));
  IntDateAdd(e, 3 * q, kMonth, 0, t);
  e.day = static_cast<int16_t>(day);
  IntValidDate(e);
  return e;
}

void firstlast(const call& c, bool first) {
  if (!c.wants(2)) return;
  const int part = c.part(1);
  ExtDateTime d = c.date(2);
  switch (part) {
    case kYear: d.month = first ? 1 : 12; d.day = first ? 1 : 31; break;
    case kMonth: d.day = static_cast<int16_t>(first ? 1 : monthlength(d.year, d.month)); break;
    case kWeek: {
      const int sow = IntGetSOW(c.t);
      d = adddays(d, first ? -mod7(dow(d) - sow) : mod7(sow - 1 - dow(d)));
      break;
    }
    case kQuarter: {
      const long day = dayof(d);
      ExtDateTime pick = first ? adddays(quarterend(d, 11, c.t), 1) : quarterend(d, 0, c.t);
      for (int q = 0; q < 12; ++q) {
        const ExtDateTime e = quarterend(d, q, c.t), s = adddays(e, 1);
        if (first && dayof(s) > day) {
          if (q > 0) pick = adddays(quarterend(d, q - 1, c.t), 1);
          break;
        }
        if (!first && dayof(e) >= day) {
          pick = e;
          break;
        }
      }
      d = pick;
      break;
    }
    default: alert("That datepart is invalid with this call.", c.index, c.t); break;
  }
  c.result(d);
}
void DoLastDay(const call& c) { firstlast(c, false); }
void DoFirstDay(const call& c) { firstlast(c, true); }

void DoGetSOW(const call& c) {
  if (c.wants(0)) c.result(IntGetSOW(c.t));
}
void DoSetSOW(const call& c) {
  if (!c.wants(1)) return;
  const int16_t was = IntGetSOW(c.t), code = c.part(1);
  if (code < kSunday || code > kSaturday) alert("Datepart must be a day of the week!", c.index, c.t);
  else setatom(kSowAtom, code, c.t);
  c.result(was);
}
ExtDateTime fyedate(extcode_table t) {
  const int32_t v = fye(t);
  return ExtDateTime{0, static_cast<int16_t>(GetMonthFromLong(v)), static_cast<int16_t>(GetDayFromLong(v)), 0, 0, 0, 0};
}
void DoGetFYE(const call& c) {
  if (c.wants(0)) c.result(fyedate(c.t));
}
void DoSetFYE(const call& c) {
  if (!c.wants(1)) return;
  const ExtDateTime was = fyedate(c.t), d = c.date(1);
  const int day = d.month == 2 && d.day == 29 ? 28 : d.day;
  setatom(kFyeAtom, MakeLongFromMonthDay(d.month, day), c.t);
  c.result(was);
}

long isostart(int year) {
  const ExtDateTime jan4{static_cast<int16_t>(year), 1, 4, 0, 0, 0, 0};
  return dayof(jan4) - mod7(dow(jan4) - 13);
}
void DoIsoWeek(const call& c) {
  if (!c.wants(1)) return;
  ExtDateTime d = c.date(1);
  d.hour = d.minute = d.second = d.hundredths = 0;
  const long day = dayof(d);
  long start = isostart(d.year);
  if (day < start) start = isostart(d.year - 1);
  else if (day >= isostart(d.year + 1)) start = isostart(d.year + 1);
  c.result((day - start) / 7 + 1);
}

using routine = void (*)(const call&);
constexpr routine kRoutines[] = {DoDateAdd, DoDateDiff, DoDateName, DoDatePart, DoNextDay, DoPrevDay, DoLastDay,
                                 DoFirstDay, DoGetSOW, DoSetSOW, DoGetFYE, DoSetFYE, DoIsoWeek};
constexpr int kCount = static_cast<int>(sizeof kRoutines / sizeof *kRoutines);

void dispatch(extcode_table t) {
  SetFldInt(kOldRefResult, 0, t);
  const int n = GetPackageId(t) - kFunctionBase;
  if (n < 1 || n > kCount) return ZemraError(kNames, "Invalid function ID, ID:", n, 0, t);
  kRoutines[n - 1](call{t, n});
}

}  // namespace

ZEMRA_EXPORT int32_t datefuncsmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t datefuncsmain(int16_t message, int32_t*, void* const* table) {
  if (!table || reinterpret_cast<intptr_t>(table[0]) != kOldSlots) return 0;
  switch (message) {
    case kOldLoad: IntSetupDefaults(table); return 0;
    case kOldCall: dispatch(table); return 0;
    case kOldUnload: IntFreeDefaults(table); return 0;
    default: return 0;
  }
}
