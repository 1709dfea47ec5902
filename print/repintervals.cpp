// Interval breaks of a report run: whether a sort level's value has moved
// into another group, for its subtotals and for its new pages. Numbers
// group in steps from a start, texts by their first characters, dates by
// a code (seconds up to centuries, weeks of the library, fiscal periods).

#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "print/tqprintrep.h"

namespace {

constexpr int32_t kResNullText = 25015;
// Texts compare over this many characters when the interval gives none.
constexpr short kDefaultChars = 70;
// Break flag bits: the subtotal interval, the page interval unchanged.
constexpr uchar kSubSame = 0x01;
// Each sort level has its own byte with these two bits, since a value may stay in its subtotal
// group and still move to another page group.
constexpr uchar kPageSame = 0x02;

// Seconds per time code 0 to 6 (0 is not used).
constexpr int32_t kSeconds[] = {1, 1, 60, 900, 1800, 3600, 43200};
// Months per code 12 to 20.
constexpr int32_t kMonths[] = {1, 3, 6, 12, 1200, 1, 3, 6, 12};

// Codes outside 12 to 20 give 0. The callers test for it before they divide by the result.
int32_t months(int32_t code) { return code >= 12 && code <= 20 ? kMonths[code - 12] : 0; }

int32_t day(const datestamptype& d) {
  // The start value stands for a date without a day number, so two such dates compare as the same
  // day when dayno sets nothing.
  int32_t n = kNoDayNumber;
  dayno(d, n);
  return n;
}

// The text a value groups by; a null value has the null text.
void textof(fldval& v, str255& out) {
  if (v.isnull())
    rstr(kResNullText, out);
  else
    v.getchar(out, 0);
}

}  // namespace

// Tests one sort level and gives true when either of its intervals changed. Both bits are set
// first and then cleared one by one, so that a later look at mBreakFlags can tell which of the two
// it was.
bool tqprintRep::testBothIntervalBreaks(short level, fldval& previous, fldval& current) {
  uchar& flags = mBreakFlags[level];
  flags |= kSubSame | kPageSame;
  // A null value belongs to no group, so neither interval counts as changed:
  // else the level's new-page switch would fire when another level breaks.
  if (previous.isnull() || current.isnull()) return false;
  const stflditem& item = mParms.sortfields.items[level];
  const short type = static_cast<short>(current.gettype());
  const short subtype = current.getsubtype();
  const bool sub = testIntervalBreak(item.subtotals, item.subinterval, item.substart, type, subtype, item.descending,
                                     item.upper, previous, current);
  const bool page = testIntervalBreak(item.newpage, item.pageinterval, item.pagestart, type, subtype, item.descending,
                                      item.upper, previous, current);
  if (!sub) flags &= static_cast<uchar>(~kSubSame);
  if (!page) flags &= static_cast<uchar>(~kPageSame);
  return !sub || !page;
}

bool tqprintRep::testIntervalBreak(uchar enabled, double interval, double start, short type, short subtype,
                                   uchar descending, uchar upperCase, fldval& previous, fldval& current) {
  // An interval that is switched off counts as unchanged. In this method true means the same
  // group, the reverse of what the caller returns.
  if (!enabled) return true;
  uchar equal = 0;
  if (type == kDate) {
    const int32_t code = roundi(interval);
    if (code == 0) return previous.compare(current) == 0;
    // Values that cannot be compared by the code count as the same group, so they cause no break.
    return compDateTimeInterval(subtype, previous, current, code, equal) ? equal != 0 : true;
  }
  if (type >= kSequence && type <= kInteger) {
    // Without an interval each distinct value is its own group. This also keeps the zero away from
    // the division in convNumberInterval.
    if (interval == 0.0) return previous.compare(current) == 0;
    return compNumberInterval(previous, current, interval, start, descending, equal) ? equal != 0 : true;
  }
  int32_t n = roundi(interval);
  // An interval of 0 compares 70 characters, and one of 300 is cut to 255, the length that the two
  // strings can hold.
  if (n <= 0) n = kDefaultChars;
  if (n > 255) n = 255;
  str255 a, b;
  textof(previous, a);
  textof(current, b);
  return a.ncompare(b, static_cast<short>(n), upperCase) == 0;
}

bool tqprintRep::convNumberInterval(double value, double interval, double start, uchar roundUp, double& group) {
  if (zerocmp(interval, 0) == 0) return false;
  const double steps = (value - start) / interval;
  // The rounding decides which group a boundary belongs to. With start 5 and interval 10, rounding
  // down puts 5 and 14 in group 0 and 15 in group 1; rounding up, used for descending order, puts
  // 6 and 15 in group 1 and 5 in group 0.
  group = roundUp ? ceilx(steps) : floorx(steps);
  return true;
}

bool tqprintRep::compNumberInterval(fldval& a, fldval& b, double interval, double start, uchar descending,
                                    uchar& equal) {
  double x = 0, y = 0;
  short dp = 0;
  uchar ok = 0;
  a.getnum(x, dp, &ok);
  if (!ok) return false;
  b.getnum(y, dp, &ok);
  if (!ok) return false;
  double gx = 0, gy = 0;
  if (!convNumberInterval(x, interval, start, descending, gx) || !convNumberInterval(y, interval, start, descending, gy))
    return false;
  // Both are whole numbers after the rounding, so an exact comparison of doubles is enough.
  equal = gx == gy ? 1 : 0;
  return true;
}

bool tqprintRep::compDateTimeInterval(short subtype, fldval& a, fldval& b, int32_t code, uchar& equal) {
  datestamptype x{}, y{};
  uchar ok = 0;
  a.getdate(x, subtype, &ok);
  if (!ok) return false;
  b.getdate(y, subtype, &ok);
  if (!ok) return false;
  if (code >= 1 && code <= 6) {
    // The same hour on two different days is not the same group. The day is left out only when one
    // of the values has no date, and likewise the time below.
    const bool sameday = !(x.hasdate && y.hasdate) || day(x) == day(y);
    uchar sametime = 1;
    if (x.hastime && y.hastime) {
      const auto seconds = [](const datestamptype& d) {
        return d.hour * 3600 + d.minute * 60 + (d.hasseconds ? d.second : 0);
      };
      if (!compTimeInterval(seconds(x), seconds(y), code, sametime)) return false;
    }
    equal = sameday && sametime ? 1 : 0;
    return true;
  }
  if (code == 7) {
    equal = day(x) == day(y) ? 1 : 0;
    return true;
  }
  if (code == 8 || code == 9) return compDayInterval(day(x), day(y), code, equal);
  if (code == 10 || code == 11) return compWeekInterval(day(x), day(y), code, equal);
  if (code >= 12 && code <= 16) {
    // Counts months through the years, so that neighbouring months differ by 1 across a new year.
    // A value without a date counts as 0.
    const auto monthno = [](const datestamptype& d) { return d.hasdate ? d.year * 12 + d.month : 0; };
    return compMonthInterval(monthno(x), monthno(y), code, equal);
  }
  if (code >= 17 && code <= 20) return compFiscalInterval(x, y, code, equal);
  return false;
}

bool tqprintRep::compTimeInterval(int32_t seconds1, int32_t seconds2, int32_t code, uchar& equal) {
  if (code < 1 || code > 6) return false;
  const double per = kSeconds[code];
  // Groups start at midnight. With code 3, which is 900 seconds, 10:14:59 is 36899 seconds and
  // falls in group 40, while 10:15:00 is 36900 and falls in group 41.
  equal = floorx(seconds1 / per) == floorx(seconds2 / per) ? 1 : 0;
  return true;
}

bool tqprintRep::compDayInterval(int32_t day1, int32_t day2, int32_t code, uchar& equal) {
  // While the base is pending, the day of the second value, the current one, becomes the start of
  // the counting. With base 100 and code 8, day 106 is in group 0, day 107 in group 1 and day 99
  // in group -1.
  if (mBaseDayPending) mBaseDay = day2;
  if (code != 8 && code != 9) return false;
  const double per = code == 8 ? 7 : 14;
  equal = floorx((static_cast<double>(day1) - mBaseDay) / per) == floorx((static_cast<double>(day2) - mBaseDay) / per)
              ? 1
              : 0;
  return true;
}

bool tqprintRep::compWeekInterval(int32_t day1, int32_t day2, int32_t code, uchar& equal) {
  if (owner.app == nullptr || (code != 10 && code != 11)) return false;
  // Shifts the day numbers so that a group begins on the library's first day of the week. As a
  // double it also keeps the subtractions below out of integer overflow.
  const double w = owner.app->getWeekStart() + 1;
  const double per = code == 10 ? 7 : 14;
  equal = floorx((day1 - w) / per) == floorx((day2 - w) / per) ? 1 : 0;
  return true;
}

bool tqprintRep::compMonthInterval(int32_t months1, int32_t months2, int32_t code, uchar& equal) {
  const int32_t k = months(code);
  if (k == 0) return false;
  // Taking off 1 keeps December in its own year. For 12 months, December 2023 is 24288 and gives
  // 2023, and January 2024 is 24289 and gives 2024.
  equal = floorx((months1 - 1.0) / k) == floorx((months2 - 1.0) / k) ? 1 : 0;
  return true;
}

void tqprintRep::convFiscalInterval(const datestamptype& date, double months, const datestamptype& fiscalEnd,
                                    double& group) {
  // The remainder below needs a whole number, while the division at the end uses the double. The
  // parameter hides the function months in here.
  const int32_t k = static_cast<int32_t>(months);
  const int32_t m = date.year * 12 + date.month - fiscalEnd.month;
  int32_t index = m + 11;
  // A day after the closing day already belongs to the next period. With a year ending on 15 June
  // and 12 months, 15 June 2024 has index 24299 and group 2024, and 16 June has index 24300 and
  // group 2025.
  if (k > 0 && (m + 12) % k == 0 && date.day > fiscalEnd.day) index = m + 12;
  group = floorx(index / months);
}

bool tqprintRep::compFiscalInterval(const datestamptype& date1, const datestamptype& date2, int32_t code,
                                    uchar& equal) {
  const int32_t k = months(code);
  // Without the library there is no fiscal year end to count from, and false makes the caller
  // treat the two dates as one group.
  if (k == 0 || owner.app == nullptr) return false;
  datestamptype end{};
  owner.app->getFiscalYearEnd(end);
  double g1 = 0, g2 = 0;
  convFiscalInterval(date1, k, end, g1);
  convFiscalInterval(date2, k, end, g2);
  equal = g1 == g2 ? 1 : 0;
  return true;
}
