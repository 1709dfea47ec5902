// Date stamps: calendar arithmetic, rendering a stamp by a date format, reading
// a date text back by one, clearing the parts a format leaves out, reading a
// yes/no text, and today's date.

#include "core/text/dates.h"

#include <vector>

#include "core/iface/dmvars.h"
#include "core/iface/libview.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/locale.h"

namespace {

// The ordinal suffixes of day numbers: the default suffix, then entries of
// "$", a day number and its suffix.
constexpr int32_t kResOrdinals = 720;
// At most this many numbers of a date text are kept.
constexpr short kMaxNumbers = 10;

bool isdigitch(uchar c) { return c >= '0' && c <= '9'; }

// The day number of a calendar date (see dayno); divisions truncate toward
// zero as the count is defined.
int32_t daynumber(int32_t year, int32_t month, int32_t day) {
  int32_t y = year;
  int32_t m = month;
  if (month == 1 || month == 2) {
    y = year - 1;
    m = month + 12;
  }
  return 1461 * y / 4 + 306 * (m + 1) / 10 + day - 694403 - (3 * (y / 100) + 3) / 4 + 15;
}

int32_t dayofyearof(int32_t year, int32_t month, int32_t day) {
  int32_t n = day;
  for (int32_t m = 1; m < month && m <= 12; ++m) n += maxday(static_cast<short>(year), static_cast<short>(m));
  return n;
}

int32_t daysinyear(int32_t year) { return maxday(static_cast<short>(year), 2) == 29 ? 366 : 365; }

// Weeks start on Sunday; week 1 is the week that holds 1 January.
int32_t weekofyearof(int32_t year, int32_t month, int32_t day) {
  const int32_t before = dayofweek(daynumber(year, 1, 1)) % 7;  // days of week 1 before 1 January
  return (dayofyearof(year, month, day) + before - 1) / 7 + 1;
}

// The format's characters that are rendered: those before the two control
// bytes, without a century start year (four trailing digits and the blanks
// before them) when the format is long enough to carry one.
short displaylength(const strxxx& f) {
  short body = f.len() >= 2 ? static_cast<short>(f.len() - 2) : 0;
  if (f.len() >= 7 && isdigitch(f[body - 3]) && isdigitch(f[body - 2]) && isdigitch(f[body - 1]) &&
      isdigitch(f[body])) {
    body = static_cast<short>(body - 4);
    while (body > 0 && f[body] == ' ') --body;
  }
  return body;
}

// The century start year the format carries, if any.
bool formatcentury(const strxxx& f, int32_t& year) {
  if (f.len() <= 6) return false;
  const short last = static_cast<short>(f.len() - 2);
  year = 0;
  for (short i = static_cast<short>(last - 3); i <= last; ++i) {
    if (!isdigitch(f[i])) return false;
    year = year * 10 + (f[i] - '0');
  }
  return true;
}

void putnumber(strxxx& out, int32_t v, short width) {
  str15 s;
  stri(v, s);
  while (s.len() < width) s.insert('0', 1, kCsetNeutral);
  out.concat(s);
}

void putitem(strxxx& out, short item) {
  str255 s;
  gLOCdata().readDataItem(item, s, kCsetNative, 0);
  out.concat(s);
}

// Appends the ordinal suffix of a day: the entry "$" + day of the suffix
// resource (a whole number, so "$1" does not take the entry of "$11"), else
// the text before its first "$".
void putsuffix(strxxx& out, int32_t day) {
  str255 res;
  rstr(kResOrdinals, res);
  str15 key;
  stri(day, key);
  const short n = res.len();
  str255 suffix;
  for (short i = 1; i <= n; ++i) {
    if (res[i] != '$') continue;
    short j = static_cast<short>(i + 1);
    while (j <= n && isdigitch(res[j])) ++j;
    const short digits = static_cast<short>(j - i - 1);
    if (digits != key.len() || digits == 0) continue;
    bool same = true;
    for (short k = 1; k <= digits && same; ++k) same = res[static_cast<short>(i + k)] == key[k];
    if (!same) continue;
    short end = j;
    while (end <= n && res[end] != '$') ++end;
    suffix.copy(res, j, static_cast<short>(end - j));
    out.concat(suffix);
    return;
  }
  const short first = res.pos('$', kCsetNeutral);
  suffix.copy(res, 1, first ? static_cast<short>(first - 1) : n);
  out.concat(suffix);
}

// Parts of a stamp while a text is read.
enum { kYear, kMonth, kDay, kHour, kMinute, kSecond, kHundredths, kParts };

struct datenumber {
  int16_t value;
  bool continued;  // ended after two digits with more text directly behind it
  bool used;
};

// The month and morning/afternoon words a date text is matched against,
// upper-cased; each group is read once per text, when a word first needs it.
class datewords {
 public:
  // 1 to 12 for a month abbreviation or name, else 0.
  short month(const strxxx& word) {
    if (!mHaveAbbr) readgroup(kLocMonthAbbrFirst, mAbbr, 12, mHaveAbbr);
    for (short m = 0; m < 12; ++m)
      if (word.compare(mAbbr[m]) == 0) return static_cast<short>(m + 1);
    if (!mHaveName) readgroup(kLocMonthNameFirst, mName, 12, mHaveName);
    for (short m = 0; m < 12; ++m)
      if (word.compare(mName[m]) == 0) return static_cast<short>(m + 1);
    return 0;
  }
  // 1 for the morning text, 2 for the afternoon text, else 0.
  short ampm(const strxxx& word) {
    if (!mHaveAmPm) readgroup(kLocMorning, mAmPm, 2, mHaveAmPm);
    if (word.compare(mAmPm[0]) == 0) return 1;
    if (word.compare(mAmPm[1]) == 0) return 2;
    return 0;
  }

 private:
  static void readgroup(short first, str80* words, short n, bool& done) {
    for (short k = 0; k < n; ++k) {
      gLOCdata().readDataItem(static_cast<short>(first + k), words[k], kCsetNative, 0);
      words[k].convcase(1);
    }
    done = true;
  }

  bool mHaveAbbr = false, mHaveName = false, mHaveAmPm = false;
  str80 mAbbr[12];
  str80 mName[12];
  str80 mAmPm[2];
};

}  // namespace

// ---------------------------------------------------------------- calendar

void dayno(const datestamptype& d, int32_t& n) {
  n = (!d.hasdate || d.month == 0) ? kNoDayNumber : daynumber(d.year, d.month, d.day);
}

short dayofweek(int32_t daynumber) {
  const int64_t r = (static_cast<int64_t>(daynumber) + 420) % 7;
  return static_cast<short>((r < 0 ? r + 7 : r) + 1);
}

short maxday(short year, short month) {
  static const short kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

void dayofyear(const datestamptype& d, int32_t& n) { n = dayofyearof(d.year, d.month, d.day); }

bool datefromday(datestamptype& d, short n) {
  if (n <= 0) return false;
  short rest = n;
  for (short m = 1; m <= 12; ++m) {
    const short days = maxday(d.year, m);
    if (rest <= days) {
      d.month = static_cast<int8_t>(m);
      d.day = static_cast<int8_t>(rest);
      return true;
    }
    rest = static_cast<short>(rest - days);
  }
  return true;  // beyond the year: unchanged
}

void weekofyear(const datestamptype& d, int32_t& n) { n = weekofyearof(d.year, d.month, d.day); }

void weekofmonth(const datestamptype& d, int32_t& n) {
  n = weekofyearof(d.year, d.month, d.day) - weekofyearof(d.year, d.month, 1) + 1;
}

// ---------------------------------------------------------------- formatting

void datestr(const datestamptype& d, const strxxx& format, strxxx& out) {
  const uchar fcs = format.cset();
  const short body = displaylength(format);
  bool hasmonthnumber = false;
  for (short i = 1; i <= body; ++i)
    if (format[i] == kDfMonth) hasmonthnumber = true;

  const bool date = d.hasdate != 0;
  const bool time = d.hastime != 0;
  const bool monthok = d.month >= 1 && d.month <= 12;
  // The day of year and the weeks need a whole date.
  const bool wholedate = date && d.year != 0 && monthok && d.day >= 1;
  const short weekday = date ? dayofweek(daynumber(d.year, d.month, d.day)) : 0;
  const int32_t hour = time ? d.hour : 0;

  str255 res(fcs);
  bool shown = false;  // something was rendered from a part that is present
  for (short i = 1; i <= body; ++i) {
    const uchar c = format[i];
    if (c < 1 || c > kDfLastPlaceholder) {
      res.concat(c, fcs);
      continue;
    }
    const bool datecode = c <= kDfDayName || c == kDfDayAbbr;
    if (datecode && (!date || ((c == kDfMonthAbbr || c == kDfMonthName) && !monthok))) {
      res.concat(c == kDfMonthAbbr || c == kDfMonthName ? "000" : "00", kCsetNeutral);
      continue;
    }
    switch (c) {
      case kDfYear2: putnumber(res, (d.year % 100 + 100) % 100, 2); break;
      case kDfYear: putnumber(res, d.year, 0); break;
      case kDfCentury: putnumber(res, d.year / 100, 2); break;
      case kDfMonth: putnumber(res, d.month, 2); break;
      case kDfMonthAbbr: putitem(res, static_cast<short>(kLocMonthAbbrFirst - 1 + d.month)); break;
      case kDfMonthName: putitem(res, static_cast<short>(kLocMonthNameFirst - 1 + d.month)); break;
      case kDfDay: putnumber(res, d.day, hasmonthnumber ? 2 : 0); break;
      case kDfDayOrdinal:
        putnumber(res, d.day, 0);
        putsuffix(res, d.day);
        break;
      case kDfWeekday: putnumber(res, weekday, 0); break;
      case kDfDayName: putitem(res, static_cast<short>(kLocDayNameFirst - 1 + weekday)); break;
      case kDfDayAbbr: putitem(res, static_cast<short>(kLocDayAbbrFirst - 1 + weekday)); break;
      case kDfHour: putnumber(res, hour, 2); break;
      case kDfHour12: {
        const int32_t h = (hour % 12 + 12) % 12;
        putnumber(res, h ? h : 12, 0);
        break;
      }
      case kDfMinute: putnumber(res, time ? d.minute : 0, 2); break;
      case kDfSecond: putnumber(res, d.hasseconds ? d.second : 0, 2); break;
      case kDfHundredths: putnumber(res, d.hashundredths ? d.hundredths : 0, 2); break;
      case kDfAmPm: putitem(res, hour < 12 ? kLocMorning : kLocAfternoon); break;
      case kDfDayOfYear:
        if (wholedate)
          putnumber(res, dayofyearof(d.year, d.month, d.day), 3);
        else
          res.concat("000", kCsetNeutral);
        break;
      case kDfWeekOfYear:
        res.concat("wy-", kCsetNeutral);
        if (wholedate)
          putnumber(res, weekofyearof(d.year, d.month, d.day), 2);
        else
          res.concat("00", kCsetNeutral);
        break;
      case kDfWeekOfMonth: {
        res.concat("wm-", kCsetNeutral);
        if (wholedate) {
          int32_t week;
          weekofmonth(d, week);
          putnumber(res, week, 0);
        } else {
          res.concat("0", kCsetNeutral);
        }
        break;
      }
      default: break;
    }
    switch (c) {
      case kDfSecond: shown = shown || d.hasseconds; break;
      case kDfHundredths: shown = shown || d.hashundredths; break;
      case kDfHour:
      case kDfHour12:
      case kDfMinute:
      case kDfAmPm: shown = shown || time; break;
      case kDfDayOfYear:
      case kDfWeekOfYear:
      case kDfWeekOfMonth: shown = shown || wholedate; break;
      default: shown = true; break;  // a date code with its date present
    }
  }
  if (!shown) res.clear();
  out.set(res);
}

// ---------------------------------------------------------------- exact reading

namespace {

// The numbers of a text in order, each a run of digits.
std::vector<int32_t> numbersof(const str255& t) {
  std::vector<int32_t> out;
  for (short i = 1; i <= t.len();) {
    if (!isdigitch(t[i])) {
      ++i;
      continue;
    }
    int32_t v = 0;
    for (short k = 0; i <= t.len() && isdigitch(t[i]); ++i, ++k) v = k < 9 ? v * 10 + (t[i] - '0') : v;
    out.push_back(v);
  }
  return out;
}

// Reads exactly digits digits from position i of t (1-based) into v.
bool digitsat(const str255& t, short& i, short digits, int32_t& v) {
  v = 0;
  for (short k = 0; k < digits; ++k, ++i) {
    if (i > t.len() || !isdigitch(t[i])) return false;
    v = v * 10 + (t[i] - '0');
  }
  return true;
}

// The ISO form: YYYY-MM-DD, then optionally a blank or T and HH:MM[:SS[.hh]].
bool isoform(const str255& t, datestamptype& d) {
  short i = 1;
  int32_t y = 0, m = 0, day = 0;
  if (!digitsat(t, i, 4, y) || i > t.len() || t[i++] != '-' || !digitsat(t, i, 2, m) || i > t.len() ||
      t[i++] != '-' || !digitsat(t, i, 2, day))
    return false;
  if (m < 1 || m > 12 || day < 1 || day > maxday(static_cast<short>(y), static_cast<short>(m))) return false;
  datestamptype r{};
  r.year = static_cast<int16_t>(y);
  r.month = static_cast<int8_t>(m);
  r.day = static_cast<int8_t>(day);
  r.hasdate = 1;
  if (i <= t.len()) {
    int32_t h = 0, mi = 0, sec = 0, hu = 0;
    if ((t[i] != ' ' && t[i] != 'T') || !digitsat(t, ++i, 2, h) || i > t.len() || t[i++] != ':' ||
        !digitsat(t, i, 2, mi) || h > 23 || mi > 59)
      return false;
    r.hour = static_cast<int8_t>(h);
    r.minute = static_cast<int8_t>(mi);
    r.hastime = 1;
    if (i <= t.len()) {
      if (t[i++] != ':' || !digitsat(t, i, 2, sec) || sec > 59) return false;
      r.second = static_cast<int8_t>(sec);
      r.hasseconds = 1;
      if (i <= t.len()) {
        if (t[i++] != '.' || !digitsat(t, i, 2, hu)) return false;
        r.hundredths = static_cast<int8_t>(hu);
        r.hashundredths = 1;
      }
    }
    if (i <= t.len()) return false;
  }
  d = r;
  return true;
}

// The parts of a date a format shows, for reading a date by it.
struct formatparts {
  bool month = false, day = false, dayofyear = false, weekofyear = false, weekofmonth = false;
};
formatparts formatpartsof(const strxxx& format) {
  formatparts asks;
  const short body = format.len() >= 2 ? static_cast<short>(format.len() - 2) : 0;
  for (short i = 1; i <= body; ++i) {
    switch (format[i]) {
      case kDfMonth:
      case kDfMonthAbbr:
      case kDfMonthName: asks.month = true; break;
      case kDfDay:
      case kDfDayOrdinal: asks.day = true; break;
      case kDfDayOfYear: asks.dayofyear = true; break;
      case kDfWeekOfYear: asks.weekofyear = true; break;
      case kDfWeekOfMonth: asks.weekofmonth = true; break;
      default: break;
    }
  }
  return asks;
}

// The first year of the window that two-digit years fall into: fixed by
// the mode, else the format's own, else the current library's.
int32_t centurywindow(short mode, const strxxx& format) {
  switch (mode & 7) {
    case 0: return 1900;
    case 1: return 1980;
    case 2: return 2000;
    default: {
      int32_t century;
      if (formatcentury(format, century)) return century;
      const locptype& loc = threadDMvars::current().currloc;
      return libraries().centurystart(loc.app);
    }
  }
}

// The parts read, in part order (kYear ... kHundredths), into a stamp.
void storeparts(const int32_t (&val)[kParts], datestamptype& d) {
  d.year = static_cast<int16_t>(val[kYear]);
  d.month = static_cast<int8_t>(val[kMonth]);
  d.day = static_cast<int8_t>(val[kDay]);
  d.hour = static_cast<int8_t>(val[kHour]);
  d.minute = static_cast<int8_t>(val[kMinute]);
  d.second = static_cast<int8_t>(val[kSecond]);
  d.hundredths = static_cast<int8_t>(val[kHundredths]);
}

}  // namespace

bool checkdateexact(const strxxx& text, short mode, const strxxx& format, datestamptype& d) {
  d.clear();
  str255 t(text);
  if (t.cset() != kCsetNative && !t.convcset(kCsetNative)) return false;
  stripblank(t, 1, 1);
  if (t.empty()) return true;
  if (isoform(t, d)) return true;
  datestamptype r{};
  if (!checkdate(t, mode, format, r) || (!r.hasdate && !r.hastime)) return false;
  // The value read must give the text's numbers back where the format
  // shows them: a number the reading took for another part (the day from
  // a year's digits) or left out changes the date.
  str255 shown;
  datestr(r, format, shown);
  const std::vector<int32_t> given = numbersof(t);
  const std::vector<int32_t> back = numbersof(shown);
  if (given.size() != back.size()) return false;
  for (size_t k = 0; k < given.size(); ++k)
    if (given[k] != back[k] && !(given[k] < 100 && back[k] >= 1000 && back[k] % 100 == given[k])) return false;
  d = r;
  return true;
}

// ---------------------------------------------------------------- parsing

bool checkdate(const strxxx& text, short mode, const strxxx& format, datestamptype& d) {
  d.clear();
  str255 t(text);
  if (t.cset() != kCsetNative && !t.convcset(kCsetNative)) return false;
  if (t.empty()) return true;
  t.convcase(1);
  const short n = t.len();

  // What the format asks for; the first year of the window that two-digit
  // years fall into.
  const short body = format.len() >= 2 ? static_cast<short>(format.len() - 2) : 0;
  const formatparts asks = formatpartsof(format);
  const bool fmonth = asks.month, fday = asks.day, fdayofyear = asks.dayofyear, fweekofyear = asks.weekofyear,
             fweekofmonth = asks.weekofmonth;
  const int32_t century = centurywindow(mode, format);

  // Read the numbers and words of the text.
  datenumber nums[kMaxNumbers];
  short count = 0;
  int32_t yearday = -1;  // the day of year the text gave, -1 for none
  short monthbyname = 0;
  short ampm = 0;  // 1 morning, 2 afternoon
  datewords words;
  str255 word(kCsetNative);
  auto at = [&](int i) -> uchar { return i <= n ? t[static_cast<short>(i)] : uchar{' '}; };
  auto store = [&](int32_t v, bool continued) {
    if (count < kMaxNumbers) nums[count++] = {static_cast<int16_t>(v), continued, false};
  };
  auto finishword = [&]() {
    if (word.empty()) return;
    short m = monthbyname ? 0 : words.month(word);
    if (m)
      monthbyname = m;
    else if (!ampm)
      ampm = words.ampm(word);
    word.clear();
  };
  int32_t numval = 0;
  short numdigits = 0;
  for (int i = 1; i <= n + 1;) {
    const uchar c = at(i);
    if (isdigitch(c)) {
      finishword();
      if (numdigits == 0) {
        if (fdayofyear && !(i > 1 && isdigitch(at(i - 1))) && isdigitch(at(i + 1)) && isdigitch(at(i + 2)) &&
            !isdigitch(at(i + 3))) {
          yearday = (c - '0') * 100 + (at(i + 1) - '0') * 10 + (at(i + 2) - '0');
          i += 3;
          continue;
        }
        numval = c - '0';
        numdigits = 1;
      } else {
        numval = numval * 10 + (c - '0');
        store(numval, i + 1 < n && at(i + 1) > '/');
        numdigits = 0;
      }
      ++i;
      continue;
    }
    if (numdigits) {
      store(numval, false);
      numdigits = 0;
    }
    if (c == 'W' && at(i + 2) == '-' && ((fweekofyear && at(i + 1) == 'Y') || (fweekofmonth && at(i + 1) == 'M'))) {
      finishword();
      i += at(i + 1) == 'Y' ? 5 : 4;
      continue;
    }
    if (CHRsets::charInValch(c))
      word.concat(c, kCsetNative);
    else
      finishword();
    ++i;
  }

  // Give the numbers to the placeholders in format order.
  int32_t val[kParts] = {};
  bool found[kParts] = {};
  auto take = [&](int32_t lo, int32_t hi) -> int {
    for (int k = 0; k < count; ++k)
      if (!nums[k].used && nums[k].value >= lo && nums[k].value <= hi) {
        nums[k].used = true;
        return k;
      }
    return -1;
  };
  auto seek = [&](int part, int32_t lo, int32_t hi) {
    const int k = take(lo, hi);
    val[part] = k < 0 ? -1 : nums[k].value;
    found[part] = k >= 0;
  };
  // A time part takes the next number of the text as it stands: passing
  // over one that does not fit would give its place to the next number
  // ("25:00" would read as 0:25), so a number out of its range makes the
  // text no time. (A date's day and month may come in either order.)
  bool timeoutofrange = false;
  auto seektime = [&](int part, int32_t hi) {
    int k = 0;
    while (k < count && nums[k].used) ++k;
    if (k < count && nums[k].value > hi) timeoutofrange = true;
    seek(part, 0, hi);
  };
  const short needed = static_cast<short>(1 + (fday ? 1 : 0) + (fmonth && !monthbyname ? 1 : 0));
  const bool keepshort = (n == 6 && fmonth && fday) || (n == 4 && (fmonth || fday));
  for (short i = 1; i <= body; ++i) {
    switch (format[i]) {
      case kDfYear2:
      case kDfYear: {
        if (count < needed) {
          val[kYear] = -1;  // not sought: no flag
          break;
        }
        d.hasdate = 1;
        const int k = take(0, 99);
        found[kYear] = k >= 0;
        if (k < 0) {
          val[kYear] = -1;
          break;
        }
        const int32_t v = nums[k].value;
        if (nums[k].continued && !keepshort && k + 1 < count && !nums[k + 1].used) {
          nums[k + 1].used = true;
          val[kYear] = v * 100 + nums[k + 1].value;
        } else {
          // A century start so far out that the year has no stamp form
          // makes the text no date.
          const int64_t year = int64_t{v} + (century - century % 100) + (v < century % 100 ? 100 : 0);
          if (year > INT16_MAX) {
            d.clear();
            return false;
          }
          val[kYear] = static_cast<int32_t>(year);
        }
        break;
      }
      case kDfMonth:
      case kDfMonthAbbr:
      case kDfMonthName:
        d.hasdate = 1;
        if (monthbyname) {
          val[kMonth] = monthbyname;
          found[kMonth] = true;
        } else {
          seek(kMonth, 1, 12);
        }
        break;
      case kDfDay:
      case kDfDayOrdinal:
        d.hasdate = 1;
        seek(kDay, 1, 31);
        break;
      case kDfHour:
      case kDfHour12:
        d.hastime = 1;
        seektime(kHour, 23);
        break;
      case kDfMinute:
        d.hastime = 1;
        seektime(kMinute, 59);
        break;
      case kDfSecond:
        d.hastime = d.hasseconds = 1;
        seektime(kSecond, 59);
        break;
      case kDfHundredths:
        d.hastime = d.hasseconds = d.hashundredths = 1;
        seektime(kHundredths, 99);
        break;
      default: break;
    }
  }

  datestamptype now{};
  bool havenow = false;
  auto current = [&]() -> const datestamptype& {
    if (!havenow) {
      todate(now);
      havenow = true;
    }
    return now;
  };
  auto fail = [&]() {
    d.clear();
    return false;
  };
  if (timeoutofrange) return fail();

  // A day of year gives month and day when the text gave none.
  if (yearday >= 0 && fdayofyear && (val[kMonth] == 0 || val[kDay] == 0)) {
    if (val[kYear] == 0 || val[kYear] == -1) val[kYear] = current().year;
    if (yearday < 1 || yearday > daysinyear(val[kYear])) return fail();
    datestamptype from{};
    from.year = static_cast<int16_t>(val[kYear]);
    datefromday(from, static_cast<short>(yearday));
    val[kMonth] = from.month;
    val[kDay] = from.day;
    found[kMonth] = found[kDay] = true;
    d.hasdate = 1;
  }
  // Formats that name a day of year or a week take what the text did not
  // give from now.
  if (fdayofyear || fweekofyear || fweekofmonth) {
    const datestamptype& c = current();
    const int32_t nowparts[kParts] = {c.year, c.month, c.day, c.hour, c.minute, c.second, c.hundredths};
    for (int p = 0; p < kParts; ++p)
      if (val[p] == 0 && !found[p]) val[p] = nowparts[p];
  }

  bool unused = false;
  for (int k = 0; k < count; ++k) unused = unused || !nums[k].used;
  bool missing = false;
  for (int p = 0; p < kParts; ++p) missing = missing || val[p] == -1;
  if (unused && missing) return fail();

  if (d.hasdate) {
    if (val[kDay] == 0) val[kDay] = 1;
    if (val[kMonth] == 0) val[kMonth] = 1;
    if (val[kDay] == -1 && val[kMonth] == -1 && val[kYear] > 0) {
      val[kDay] = val[kYear] % 100;
      val[kYear] = -1;
    }
    if (val[kDay] == -1 && val[kMonth] > 0 && !monthbyname) {
      val[kDay] = val[kMonth];
      val[kMonth] = -1;
    }
    if (val[kYear] == -1) val[kYear] = current().year;
    if (val[kMonth] == -1) val[kMonth] = current().month;
    if (val[kDay] < 1 || val[kDay] > maxday(static_cast<short>(val[kYear]), static_cast<short>(val[kMonth])))
      return fail();
  }
  if (d.hastime) {
    for (int p = kHour; p <= kHundredths; ++p)
      if (val[p] == -1) val[p] = 0;
    if (ampm == 1 && val[kHour] > 11) val[kHour] -= 12;
    if (ampm == 2 && val[kHour] <= 11) val[kHour] += 12;
  }
  // A year that was asked for and not found, with nothing that makes a date,
  // leaves no mark.
  for (int p = 0; p < kParts; ++p)
    if (val[p] == -1) val[p] = 0;

  storeparts(val, d);
  return true;
}

// ---------------------------------------------------------------- helpers

void stripdate(datestamptype& d, const strxxx& format) {
  if (format.len() < 2) return;  // no control bytes: nothing to clear
  const uchar mask = format[static_cast<short>(format.len() - 1)];
  if (!(mask & kPartHundredths)) {
    d.hundredths = 0;
    d.hashundredths = 0;
  }
  if (!(mask & kPartSeconds)) {
    d.second = 0;
    d.hasseconds = 0;
  }
  if (!(mask & kPartMinutes)) d.minute = 0;
  if (!(mask & kPartHours)) {
    d.hour = 0;
    if (!(mask & kPartMinutes)) d.hastime = 0;
  }
  if (!(mask & kPartDay)) {
    if (!(mask & (kPartMonth | kPartYear))) d.hasdate = 0;
    d.day = d.hasdate ? 1 : 0;
  }
  if (!(mask & kPartMonth)) d.month = d.hasdate ? 1 : 0;
  if (!(mask & kPartYear)) d.year = 0;
}

bool checkbool(const strxxx& text, short& b) {
  b = 0;
  if (text.empty()) return true;
  const uchar cs = text.cset();
  // The words are read as button texts so that a key-letter marker in front
  // of them does not hide their first letter.
  str80 no, yes;
  if (!gLOCdata().readDataItem(kLocNo, no, cs, 1) || !gLOCdata().readDataItem(kLocYes, yes, cs, 1)) return false;
  const uchar first = uppc(text[1], cs);
  const bool single = text.len() == 1;
  if ((!no.empty() && uppc(no[1], cs) == first) || (single && text[1] == '0')) {
    b = 1;
    return true;
  }
  if ((!yes.empty() && uppc(yes[1], cs) == first) || (single && text[1] == '1')) {
    b = 2;
    return true;
  }
  return false;
}

void todate(datestamptype& d) {
  systemtime now;
  getSystemTime(now);
  d.clear();
  d.year = static_cast<int16_t>(now.year);
  d.month = static_cast<int8_t>(now.month);
  d.day = static_cast<int8_t>(now.day);
  d.hour = static_cast<int8_t>(now.hour);
  d.minute = static_cast<int8_t>(now.minute);
  d.second = static_cast<int8_t>(now.second > 59 ? 59 : now.second);
  d.hasdate = d.hastime = d.hasseconds = 1;
}
