/*
 * Checks the date routines against tables of expected values: calendar arithmetic, formatting,
 * parsing and small helpers. Stamps are built by date and withtime, and formats by fmt, which puts
 * a part mask and a closing byte after the placeholders; render and parse then carry both through
 * datestr and checkdate. The mask bits run from 0x40 for the year through month, day, hour, minute
 * and second down to 0x01 for the hundredths. The parsing tests run in a fixture, because they
 * clear state kept per thread. Tests that depend on the clock read it before and after the call
 * and accept a match with either reading.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "core/iface/dmvars.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/tests/datefmt.h"
#include "platform/errors.h"

namespace {

using datefmt::fmt;
using datefmt::txt;

// Builds a stamp with a date and no time. The values are not checked, so tests can also make
// stamps with year 0, month 0 or month 13.
datestamptype date(int y, int m, int d) {
  datestamptype s{};
  s.year = static_cast<int16_t>(y);
  s.month = static_cast<int8_t>(m);
  s.day = static_cast<int8_t>(d);
  s.hasdate = 1;
  return s;
}

// Adds a time to a copy of the stamp. Seconds and hundredths have flags of their own, and -1
// leaves both flag and value alone; a 0 is therefore a given second, not an absent one.
datestamptype withtime(datestamptype s, int h, int mi, int sec = -1, int hun = -1) {
  s.hour = static_cast<int8_t>(h);
  s.minute = static_cast<int8_t>(mi);
  s.hastime = 1;
  if (sec >= 0) {
    s.second = static_cast<int8_t>(sec);
    s.hasseconds = 1;
  }
  if (hun >= 0) {
    s.hundredths = static_cast<int8_t>(hun);
    s.hashundredths = 1;
  }
  return s;
}

// The text is copied into a std::string because out, which the view points into, ends with this
// function.
std::string render(const datestamptype& d, const str255& f) {
  str255 out;
  datestr(d, f, out);
  return std::string(out.view());
}

// Gives kNoDayNumber for a date that has no day number, such as one in month 0.
int32_t daynumberof(int y, int m, int d) {
  int32_t n;
  dayno(date(y, m, d), n);
  return n;
}

const std::string kDMY{kDfDay, '/', kDfMonth, '/', kDfYear};
const std::string kYMD{kDfYear, '/', kDfMonth, '/', kDfDay};

// Fixture for the tests that go through checkdate. Tests of the other routines use the plain Dates
// suite and do not touch the thread's variables.
class DatesTest : public ::testing::Test {
 protected:
  // Clears the current app before and after each test, so that neither an earlier test on this
  // thread nor a later one is affected by it.
  void SetUp() override { threadDMvars::current().currloc.app = nullptr; }
  void TearDown() override { threadDMvars::current().currloc.app = nullptr; }

  // Parses by the format; the stamp, or an empty stamp with ok false.
  static datestamptype parse(const char* text, const str255& f, short mode, bool* ok) {
    // The failing rows of the tables expect year 0, so the 77 proves that checkdate also
    // overwrites the stamp when it refuses a text.
    datestamptype d{};
    d.year = 77;  // must be replaced
    *ok = checkdate(txt(text), mode, f, d);
    return d;
  }
};

// ---------------------------------------------------------------- calendar

TEST(Dates, DayNumberAnchors) {
  // Day 1 is 1 January 1901, and the count runs on through 0 and below without a gap.
  EXPECT_EQ(daynumberof(1901, 1, 1), 1);
  EXPECT_EQ(daynumberof(1900, 12, 31), 0);
  EXPECT_EQ(daynumberof(1900, 12, 30), -1);
  // 99 years of 365 days are 36135; the 24 leap days from 1904 to 1996 make 36159 days before this
  // date, so it is day 36160. The next line adds 31 days of January and 29 of February.
  EXPECT_EQ(daynumberof(2000, 1, 1), 36160);
  EXPECT_EQ(daynumberof(2000, 3, 1), 36220);
  EXPECT_EQ(dayofweek(1), 2);  // 1 January 1901 was a Tuesday
  // Days of the week run from 1 for Monday to 7 for Sunday. Day -6 is a week before day 1 and must
  // be a Tuesday too, so the remainder has to come out right for negative numbers.
  EXPECT_EQ(dayofweek(0), 1);
  EXPECT_EQ(dayofweek(-6), 2);
  // Even the marker for "no day" goes through the weekday arithmetic and keeps the cycle of seven.
  EXPECT_EQ(dayofweek(kNoDayNumber), dayofweek(kNoDayNumber + 7));

  int32_t n;
  // The flag decides, not the fields: year, month and day are still valid here, but the stamp
  // counts as having no date.
  datestamptype none = date(2000, 1, 1);
  none.hasdate = 0;
  dayno(none, n);
  EXPECT_EQ(n, kNoDayNumber);
  dayno(date(2000, 0, 1), n);
  EXPECT_EQ(n, kNoDayNumber);
}

// The day count and the day of week agree with the proleptic Gregorian
// calendar of the C++ library over a wide range of dates.
TEST(Dates, DayNumberMatchesGregorianCalendar) {
  using namespace std::chrono;
  const sys_days origin = sys_days{year{1901} / January / 1};
  for (int y = 1; y <= 3000; ++y) {
    // Every day is compared from 1890 to 2110; in the other years only the first of each month is,
    // which still catches a wrong leap day or month length.
    const bool everyday = y >= 1890 && y <= 2110;
    for (unsigned m = 1; m <= 12; ++m) {
      const unsigned last = everyday ? unsigned(maxday(static_cast<short>(y), static_cast<short>(m))) : 1;
      for (unsigned d = 1; d <= last; ++d) {
        const sys_days day = sys_days{year{y} / month{m} / std::chrono::day{d}};
        // The origin itself is day 1, not day 0, hence the added 1.
        const int32_t expected = static_cast<int32_t>((day - origin).count()) + 1;
        const int32_t got = daynumberof(y, static_cast<int>(m), static_cast<int>(d));
        // ASSERT ends the test at the first wrong day; one slip in the count would otherwise
        // report all days after it.
        ASSERT_EQ(got, expected) << y << "-" << m << "-" << d;
        // iso_encoding numbers Monday 1 to Sunday 7, the same as dayofweek.
        ASSERT_EQ(dayofweek(got), static_cast<short>(weekday{day}.iso_encoding())) << y << "-" << m << "-" << d;
      }
    }
  }
}

// The February rows cover the century rule: 1600 and 2000 divide by 400 and are leap years, 1900
// and 2100 are not.
TEST(Dates, MonthLengths) {
  struct {
    short year, month, days;
  } const cases[] = {
      {2000, 2, 29}, {1900, 2, 28}, {2004, 2, 29}, {2001, 2, 28}, {2100, 2, 28}, {1600, 2, 29},
      {2001, 1, 31}, {2001, 4, 30}, {2001, 6, 30}, {2001, 7, 31}, {2001, 9, 30}, {2001, 12, 31},
      {2001, 0, 0},  {2001, 13, 0}, {2001, -1, 0},  // months outside 1 to 12 have no days
  };
  for (const auto& c : cases) EXPECT_EQ(maxday(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// 1 March is day 31 + 28 + 1 = 60 in a common year and 61 in a leap year; datefromday has to undo
// this.
TEST(Dates, DayOfYearAndBack) {
  int32_t n;
  dayofyear(date(2000, 12, 31), n);
  EXPECT_EQ(n, 366);
  dayofyear(date(2001, 3, 1), n);
  EXPECT_EQ(n, 60);
  dayofyear(date(2000, 3, 1), n);
  EXPECT_EQ(n, 61);

  // The result is false only for day numbers below 1. A number past the end of the year, such as
  // 366 in 2001, returns true but leaves the stamp as it was, so true alone does not tell that a
  // date was set.
  struct {
    int year;
    short n;
    bool ok;
    int month, day;  // expected; 5/5 is the untouched stamp
  } const cases[] = {
      {2000, 60, true, 2, 29},  {2001, 60, true, 3, 1},  {2000, 1, true, 1, 1},   {2000, 366, true, 12, 31},
      {2001, 365, true, 12, 31}, {2001, 366, true, 5, 5}, {2000, 367, true, 5, 5}, {2000, 0, false, 5, 5},
      {2000, -3, false, 5, 5},
  };
  for (const auto& c : cases) {
    // Starting at 5 May, which no row expects as a computed date, makes an untouched stamp
    // visible.
    datestamptype d = date(c.year, 5, 5);
    EXPECT_EQ(datefromday(d, c.n), c.ok) << c.year << " day " << c.n;
    EXPECT_EQ(d.month, c.month) << c.year << " day " << c.n;
    EXPECT_EQ(d.day, c.day) << c.year << " day " << c.n;
    EXPECT_EQ(d.year, c.year);
  }
  // Every day of a leap and a common year survives the round trip.
  for (int y : {2000, 2001}) {
    for (short k = 1; k <= (y == 2000 ? 366 : 365); ++k) {
      datestamptype d = date(y, 1, 1);
      ASSERT_TRUE(datefromday(d, k));
      dayofyear(d, n);
      ASSERT_EQ(n, k) << y;
    }
  }
}

// Week 1 is the one that holds 1 January, however short, and each Sunday after that day starts a
// new one. In 2000 the first new week starts on 2 January; 31 December is the 53rd Sunday and so
// falls in week 54.
TEST(Dates, WeekOfYearTable) {
  struct {
    int y, m, d;
    int32_t week;
  } const cases[] = {
      // 2023 starts on a Sunday.
      {2023, 1, 1, 1}, {2023, 1, 7, 1}, {2023, 1, 8, 2}, {2023, 12, 31, 53},
      // 2022 starts on a Saturday: the first week is one day long.
      {2022, 1, 1, 1}, {2022, 1, 2, 2}, {2022, 1, 8, 2}, {2022, 1, 9, 3},
      // 2018 starts on a Monday: the first Sunday starts week 2.
      {2018, 1, 6, 1}, {2018, 1, 7, 2}, {2018, 1, 13, 2}, {2018, 1, 14, 3},
      // Leap years: 2024 starts on a Monday, 2016 on a Friday.
      {2024, 1, 6, 1}, {2024, 1, 7, 2}, {2024, 3, 2, 9}, {2024, 3, 3, 10}, {2016, 1, 2, 1}, {2016, 1, 3, 2},
      // 2000 starts on a Saturday and ends in a week 54.
      {2000, 12, 31, 54}, {2100, 1, 3, 2},
  };
  for (const auto& c : cases) {
    int32_t n;
    weekofyear(date(c.y, c.m, c.d), n);
    EXPECT_EQ(n, c.week) << c.y << "-" << c.m << "-" << c.d;
  }
  // The same rule within a month. March 2024 starts on a Friday and has Sundays on 3, 10, 17, 24
  // and 31, so the 31st is in week 6.
  struct {
    int y, m, d;
    int32_t week;
  } const months[] = {
      {2024, 3, 1, 1}, {2024, 3, 2, 1}, {2024, 3, 3, 2}, {2024, 3, 31, 6}, {1999, 12, 25, 4}, {2023, 1, 31, 5},
  };
  for (const auto& c : months) {
    int32_t n;
    weekofmonth(date(c.y, c.m, c.d), n);
    EXPECT_EQ(n, c.week) << c.y << "-" << c.m << "-" << c.d;
  }
}

// Over two centuries, a new week starts exactly on each Sunday, and the
// first day of a year or month is always in week 1 of it.
TEST(Dates, WeeksChangeOnSundays) {
  for (int y = 1901; y <= 2100; ++y) {
    int32_t prevyear = 0, prevmonth = 0;
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= maxday(static_cast<short>(y), static_cast<short>(m)); ++d) {
        const datestamptype s = date(y, m, d);
        int32_t wy, wm;
        weekofyear(s, wy);
        weekofmonth(s, wm);
        // Relies on dayno and dayofweek, which the tests above check on their own.
        const bool sunday = dayofweek(daynumberof(y, m, d)) == 7;
        // The first day is tested apart because it is week 1 even when it is a Sunday, where the
        // general rule would add 1. It also starts the count again, so the previous value is not
        // used there.
        if (m == 1 && d == 1)
          ASSERT_EQ(wy, 1) << y;
        else
          ASSERT_EQ(wy, prevyear + (sunday ? 1 : 0)) << y << "-" << m << "-" << d;
        if (d == 1)
          ASSERT_EQ(wm, 1) << y << "-" << m;
        else
          ASSERT_EQ(wm, prevmonth + (sunday ? 1 : 0)) << y << "-" << m << "-" << d;
        prevyear = wy;
        prevmonth = wm;
      }
    }
  }
}

// ---------------------------------------------------------------- formatting

TEST(Dates, FormatTable) {
  // The two stamps are chosen to differ in each respect that matters: afternoon against just after
  // midnight, two-digit against one-digit day and month, and with against without seconds.
  const datestamptype xmas = withtime(date(1999, 12, 25), 13, 5, 9, 7);
  const datestamptype early = withtime(date(2005, 1, 5), 0, 7);
  // Week 52 for 25 December 1999: the year's first Sunday is 3 January, the date is day 359, and
  // 51 Sundays have passed by then. The hour 0 row shows as 12 AM in the 12-hour form but as 00 in
  // the 24-hour form.
  struct {
    std::string format;
    const datestamptype* stamp;
    const char* expected;
  } const cases[] = {
      {kDMY, &xmas, "25/12/1999"},
      {{kDfDay, '.', kDfMonth, '.', kDfYear2}, &xmas, "25.12.99"},
      {{kDfDay, '.', kDfMonth, '.', kDfYear2}, &early, "05.01.05"},
      {{kDfDay, ' ', kDfMonthName, ' ', kDfYear}, &early, "5 January 2005"},  // no code 4: no leading zero
      {{kDfDay, ' ', kDfMonthAbbr}, &xmas, "25 Dec"},
      {{kDfCentury}, &xmas, "19"},
      {{kDfCentury}, &early, "20"},
      {{kDfDayName, ' ', kDfDayAbbr, ' ', kDfWeekday}, &xmas, "Saturday Sat 6"},
      {{kDfDayName, ' ', kDfWeekday}, &early, "Wednesday 3"},
      {{kDfHour, ':', kDfMinute, ':', kDfSecond, '.', kDfHundredths}, &xmas, "13:05:09.07"},
      {{kDfHour12, ':', kDfMinute, ' ', kDfAmPm}, &xmas, "1:05 PM"},
      {{kDfHour12, ':', kDfMinute, ' ', kDfAmPm}, &early, "12:07 AM"},
      {{kDfHour, ':', kDfMinute, ':', kDfSecond}, &early, "00:07:00"},  // no seconds: 0
      {{kDfDayOfYear}, &xmas, "359"},
      {{kDfDayOfYear}, &early, "005"},
      {{kDfWeekOfYear}, &xmas, "wy-52"},
      {{kDfWeekOfYear}, &early, "wy-02"},
      {{kDfWeekOfMonth}, &xmas, "wm-4"},
      {{'o', 'n', ' ', kDfDay, ' ', 'a', 't', ' ', kDfHour}, &xmas, "on 25 at 13"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(*c.stamp, fmt(c.format)), c.expected) << c.expected;
}

// The suffix follows the last digit, except that 11, 12 and 13 take "th"; 21, 22 and 23 follow the
// digit again.
TEST(Dates, FormatOrdinalSuffixes) {
  const std::string f{kDfDayOrdinal};
  struct {
    int day;
    const char* expected;
  } const cases[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(date(2000, 1, c.day), fmt(f)), c.expected);
}

// Exactly four digits at the end of the format body are taken as a century start and left out of
// the output, with or without blanks before them.
TEST(Dates, FormatCenturyStartIsNotShown) {
  const datestamptype d = date(1999, 12, 25);
  EXPECT_EQ(render(d, fmt(kDMY + "  1950")), "25/12/1999");
  EXPECT_EQ(render(d, fmt(std::string{kDfDay} + "2000")), "25");
  // Too short to carry a century start: the digits are text.
  EXPECT_EQ(render(d, fmt(std::string{kDfDay} + "123")), "25123");
  // The last four characters are not all digits, so they remain literal text.
  EXPECT_EQ(render(d, fmt(std::string{kDfDay, '-'} + "12a4")), "25-12a4");
}

TEST(Dates, FormatAbsentParts) {
  const datestamptype empty{};
  datestamptype timeonly{};
  timeonly = withtime(timeonly, 13, 5);
  const datestamptype dateonly = date(1999, 12, 25);
  // Marked as having a date although the year is 0: day and month can be shown, but nothing that
  // needs a whole date can.
  datestamptype noyear = date(0, 12, 25);

  // An empty stamp gives the empty text, whatever the format.
  EXPECT_EQ(render(empty, fmt(kDMY)), "");
  // Literal text does not count as output of its own: the colon and blanks vanish along with the
  // absent parts.
  EXPECT_EQ(render(empty, fmt({kDfHour, ':', kDfMinute})), "");
  EXPECT_EQ(render(empty, fmt({kDfDayOfYear, ' ', kDfWeekOfYear, ' ', kDfWeekOfMonth})), "");
  // Absent date parts read as zeros.
  EXPECT_EQ(render(timeonly, fmt({kDfDay, '/', kDfMonth, ' ', kDfHour, ':', kDfMinute})), "00/00 13:05");
  // The placeholder for zeros depends on the part: three for a month name, two for a short day
  // name.
  EXPECT_EQ(render(timeonly, fmt({kDfMonthName, ' ', kDfDayAbbr, ' ', kDfHour})), "000 00 13");
  // One present part is enough for the whole format to be rendered, so the absent time appears as
  // 00:00 AM after the day.
  EXPECT_EQ(render(dateonly, fmt({kDfDay, ' ', kDfHour, ':', kDfMinute, ' ', kDfAmPm})), "25 00:00 AM");
  // Nothing of the stamp shows: the empty text.
  EXPECT_EQ(render(dateonly, fmt({kDfHour, ':', kDfMinute})), "");
  EXPECT_EQ(render(timeonly, fmt(kDMY)), "");
  // Day of year and weeks without a whole date read as zeros, and the rest of
  // the format is still rendered.
  EXPECT_EQ(render(noyear, fmt({kDfDayOfYear, ' ', kDfWeekOfYear, ' ', kDfWeekOfMonth, ' ', kDfDay})),
            "000 wy-00 wm-0 25");
  EXPECT_EQ(render(timeonly, fmt({kDfDayOfYear, ' ', kDfHour})), "000 13");
  // A month outside 1 to 12 has no name.
  noyear.month = 13;
  EXPECT_EQ(render(noyear, fmt({kDfMonthName, ' ', kDfDay})), "000 25");
}

TEST(Dates, FormatIntoShortTargetAndItself) {
  const datestamptype d = withtime(date(1999, 12, 25), 13, 5, 9);
  // The full text would be "Saturday 25 December 1999"; a str15 keeps the first 15 characters, and
  // the rest is cut off without an error.
  str15 small;
  datestr(d, fmt({kDfDayName, ' ', kDfDay, ' ', kDfMonthName, ' ', kDfYear}), small);
  EXPECT_EQ(small.view(), "Saturday 25 Dec");
  // Format and target are the same string here, so datestr must not overwrite the format while it
  // still needs to read it.
  str255 same = fmt(kDMY);
  datestr(d, same, same);
  EXPECT_EQ(same.view(), "25/12/1999");
}

// ---------------------------------------------------------------- parsing

TEST_F(DatesTest, ParseDayMonthYear) {
  // Mask 0x70 asks for year, month and day only.
  const str255 dmy = fmt(kDMY, 0x70);
  const str255 ymd = fmt(kYMD, 0x70);
  const str255 dmonthy = fmt({kDfDay, ' ', kDfMonthAbbr, ' ', kDfYear}, 0x70);
  // Two-digit years from 80 belong to the 1900s and those up to 79 to the 2000s, so 80 gives 1980
  // and 79 gives 2079. Separators may differ from the format or be missing: "25121999" is cut into
  // 25, 12 and 1999. A month given by name is recognized out of its place, as in "Dec 25 1999".
  struct {
    const char* text;
    const str255* format;
    short mode;
    bool ok;
    int y, m, d;
  } const cases[] = {
      {"25/12/1999", &dmy, 3, true, 1999, 12, 25},
      {"25/12/99", &dmy, 3, true, 1999, 12, 25},
      {"25/12/05", &dmy, 3, true, 2005, 12, 25},
      {"25/12/80", &dmy, 3, true, 1980, 12, 25},
      {"25/12/79", &dmy, 3, true, 2079, 12, 25},
      {"25-12-1999", &dmy, 3, true, 1999, 12, 25},
      {"25121999", &dmy, 3, true, 1999, 12, 25},
      {"251299", &dmy, 3, true, 1999, 12, 25},
      {"991225", &ymd, 3, true, 1999, 12, 25},  // six characters: 99 is a two-digit year
      {"1999/12/25", &ymd, 3, true, 1999, 12, 25},
      {"29/2/2000", &dmy, 3, true, 2000, 2, 29},
      {"25 Dec 1999", &dmonthy, 3, true, 1999, 12, 25},
      {"25 dec 1999", &dmonthy, 3, true, 1999, 12, 25},
      {"25 DECEMBER 99", &dmonthy, 3, true, 1999, 12, 25},
      {"Dec 25 1999", &dmonthy, 3, true, 1999, 12, 25},
      {"31/2/2001", &dmy, 3, false, 0, 0, 0},
      {"29/2/2001", &dmy, 3, false, 0, 0, 0},
      {"25/13/1999", &dmy, 3, false, 0, 0, 0},
      {"32/12/1999", &dmy, 3, false, 0, 0, 0},
      {"abc", &dmy, 3, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    bool ok;
    const datestamptype d = parse(c.text, *c.format, c.mode, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    // Refused texts must leave zeros in all fields, not the parts read before the error:
    // "31/2/2001" keeps neither its month nor its year.
    EXPECT_EQ(d.year, c.y) << c.text;
    EXPECT_EQ(d.month, c.m) << c.text;
    EXPECT_EQ(d.day, c.d) << c.text;
    EXPECT_EQ(d.hasdate, c.ok ? 1 : 0) << c.text;
    EXPECT_EQ(d.hastime, 0) << c.text;
  }
}

TEST_F(DatesTest, ParseEmptyAndBadCharacterSet) {
  // An empty text is valid and means "no date"; the stamp starts filled to show that it is
  // emptied.
  datestamptype d = date(1999, 1, 1);
  EXPECT_TRUE(checkdate(txt(""), 3, fmt(kDMY), d));
  EXPECT_EQ(d.year, 0);
  EXPECT_EQ(d.hasdate, 0);

  // Filled again, because the call above has emptied it and the check for year 0 would otherwise
  // prove nothing.
  d = date(1999, 1, 1);
  str255 unset(kCsetUnset);
  unset.set("25/12/1999", kCsetUnset);
  EXPECT_FALSE(checkdate(unset, 3, fmt(kDMY), d));
  EXPECT_EQ(d.year, 0);
  EXPECT_EQ(d.hasdate, 0);

  str255 platform("25/12/1999", kCsetPlatform);
  EXPECT_TRUE(checkdate(platform, 3, fmt(kDMY), d));
  EXPECT_EQ(d.year, 1999);
}

TEST_F(DatesTest, ParseTakesMissingPartsFromToday) {
  // Today is read on both sides of the parsing, so the test also holds when midnight, and with it
  // a new month or year, falls in between.
  datestamptype before, after;
  todate(before);
  bool ok;
  // Day 15 exists in every month, so the result is valid whatever today's month is.
  const datestamptype d = parse("15", fmt(kDMY, 0x70), 3, &ok);
  const datestamptype m = parse("Dec 2005", fmt({kDfMonthAbbr, ' ', kDfYear}, 0x60), 3, &ok);
  todate(after);
  ASSERT_TRUE(ok);
  EXPECT_EQ(d.day, 15);
  EXPECT_TRUE((d.year == before.year && d.month == before.month) || (d.year == after.year && d.month == after.month));
  EXPECT_EQ(d.hasdate, 1);
  // A month and year without a day: the first of the month.
  EXPECT_EQ(m.year, 2005);
  EXPECT_EQ(m.month, 12);
  EXPECT_EQ(m.day, 1);
}

TEST_F(DatesTest, ParseTimes) {
  // Mask 0x0C asks for hours and minutes, 0x0F also for seconds and hundredths.
  const str255 hm = fmt({kDfHour12, ':', kDfMinute, ' ', kDfAmPm}, 0x0C);
  const str255 full = fmt({kDfHour, ':', kDfMinute, ':', kDfSecond, '.', kDfHundredths}, 0x0F);
  // PM adds 12 only to hours below 12: 10:30 PM becomes 22:30, while 12:15 PM and 22:30 PM keep
  // their hour. 12 AM becomes hour 0. The marker may stand before the time, and missing minutes
  // read as 0.
  struct {
    const char* text;
    const str255* format;
    bool ok;
    int h, mi, s, hu;
  } const cases[] = {
      {"10:30 PM", &hm, true, 22, 30, 0, 0},  {"10:30 pm", &hm, true, 22, 30, 0, 0},
      {"12:15 AM", &hm, true, 0, 15, 0, 0},   {"12:15 PM", &hm, true, 12, 15, 0, 0},
      {"10:30", &hm, true, 10, 30, 0, 0},     {"PM 10:30", &hm, true, 22, 30, 0, 0},
      {"22:30 PM", &hm, true, 22, 30, 0, 0},  {"10", &hm, true, 10, 0, 0, 0},
      {"25:61", &hm, false, 0, 0, 0, 0},      {"13:05:09.07", &full, true, 13, 5, 9, 7},
      {"0:0:0.0", &full, true, 0, 0, 0, 0},   {"99:99", &full, false, 0, 0, 0, 0},
      // A number out of its part's range is no time; it does not hand its
      // place to the number after it.
      {"25:00", &hm, false, 0, 0, 0, 0},      {"24:00", &full, false, 0, 0, 0, 0},
      {"13:05:60.00", &full, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    bool ok;
    const datestamptype d = parse(c.text, *c.format, 3, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(d.hour, c.h) << c.text;
    EXPECT_EQ(d.minute, c.mi) << c.text;
    EXPECT_EQ(d.second, c.s) << c.text;
    EXPECT_EQ(d.hundredths, c.hu) << c.text;
    // "0:0:0.0" is a real time, told from an empty stamp by this flag alone.
    EXPECT_EQ(d.hastime, c.ok ? 1 : 0) << c.text;
    EXPECT_EQ(d.hasdate, 0) << c.text;
  }
  bool ok;
  const datestamptype d = parse("13:05:09.07", full, 3, &ok);
  EXPECT_EQ(d.hasseconds, 1);
  EXPECT_EQ(d.hashundredths, 1);
  const datestamptype e = parse("10:30 PM", hm, 3, &ok);
  EXPECT_EQ(e.hasseconds, 0);
}

TEST_F(DatesTest, ParseDayOfYear) {
  const str255 f = fmt({kDfYear, '-', kDfDayOfYear}, 0x70);
  // Day 060 is 29 February in a leap year and 1 March in a common one. Here day 366 of a common
  // year is refused, although datefromday returns true for such a number.
  struct {
    const char* text;
    bool ok;
    int y, m, d;
  } const cases[] = {
      {"2024-060", true, 2024, 2, 29}, {"2023-060", true, 2023, 3, 1}, {"2023-365", true, 2023, 12, 31},
      {"2024-366", true, 2024, 12, 31}, {"2023-366", false, 0, 0, 0},  // beyond the year
      {"2023-000", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    bool ok;
    const datestamptype d = parse(c.text, f, 3, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(d.year, c.y) << c.text;
    EXPECT_EQ(d.month, c.m) << c.text;
    EXPECT_EQ(d.day, c.d) << c.text;
  }
  // Without a year the day of year is in the current year.
  datestamptype before, after;
  todate(before);
  bool ok;
  // Day 32 is 1 February in leap and common years alike, so month and day can be checked without
  // knowing the current year.
  const datestamptype d = parse("032", f, 3, &ok);
  todate(after);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(d.year == before.year || d.year == after.year);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hasdate, 1);
}

// Week texts are skipped; what the text does not give comes from now, and a
// time read as 0 stays 0.
TEST_F(DatesTest, ParseWeekFormatsFillFromNow) {
  const str255 f = fmt({kDfYear, ' ', kDfWeekOfYear, ' ', kDfWeekOfMonth, ' ', kDfHour, ':', kDfMinute}, 0x7C);
  datestamptype before, after;
  todate(before);
  bool ok;
  // The year is given and is a leap year, so the month and day taken from today fit it even on 29
  // February.
  const datestamptype d = parse("2024 wy-05 wm-2 00:00", f, 3, &ok);
  todate(after);
  ASSERT_TRUE(ok);
  EXPECT_EQ(d.year, 2024);
  EXPECT_TRUE((d.month == before.month && d.day == before.day) || (d.month == after.month && d.day == after.day));
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.minute, 0);
  EXPECT_EQ(d.hasdate, 1);
  EXPECT_EQ(d.hastime, 1);
}

TEST_F(DatesTest, ParseWhatItFormats) {
  const str255 f = fmt({kDfDayName, ' ', kDfDayOrdinal, ' ', kDfMonthName, ' ', kDfYear, ' ', kDfHour12, ':',
                        kDfMinute, ' ', kDfAmPm},
                       0x7C);
  // The three times cover the turns of the 12-hour clock: 22:30 is written as 10:30 PM, 0:05 as
  // 12:05 AM and 12:00 as 12:00 PM. The day name and the ordinal suffix must be passed over on the
  // way back.
  for (const datestamptype& s : {withtime(date(1999, 12, 25), 22, 30), withtime(date(2024, 2, 29), 0, 5),
                                 withtime(date(2001, 1, 1), 12, 0)}) {
    str255 text;
    datestr(s, f, text);
    datestamptype back;
    ASSERT_TRUE(checkdate(text, 3, f, back)) << text.view();
    EXPECT_EQ(back.year, s.year) << text.view();
    EXPECT_EQ(back.month, s.month) << text.view();
    EXPECT_EQ(back.day, s.day) << text.view();
    EXPECT_EQ(back.hour, s.hour) << text.view();
    EXPECT_EQ(back.minute, s.minute) << text.view();
  }
}

// ---------------------------------------------------------------- helpers

TEST(Dates, StripDate) {
  const datestamptype full = withtime(date(1999, 12, 25), 13, 5, 9, 7);
  // A cleared month or day becomes 1 as long as another date part stays, so the rest is still a
  // usable date; a cleared year becomes 0. Hundredths can outlast the seconds, as mask 0x7D shows.
  struct {
    uchar mask;
    int y, m, d, h, mi, s, hu;
    uchar hasdate, hastime, hasseconds, hashundredths;
  } const cases[] = {
      {0x7F, 1999, 12, 25, 13, 5, 9, 7, 1, 1, 1, 1},
      {0x7D, 1999, 12, 25, 13, 5, 0, 7, 1, 1, 0, 1},
      {0x7C, 1999, 12, 25, 13, 5, 0, 0, 1, 1, 0, 0},
      {0x78, 1999, 12, 25, 13, 0, 0, 0, 1, 1, 0, 0},  // hours without minutes keep the time
      {0x74, 1999, 12, 25, 0, 5, 0, 0, 1, 1, 0, 0},   // minutes without hours keep the time
      {0x70, 1999, 12, 25, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x60, 1999, 12, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x40, 1999, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x30, 0, 12, 25, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x10, 0, 1, 25, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x0C, 0, 0, 0, 13, 5, 0, 0, 0, 1, 0, 0},  // no date part left: the date goes
      {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    datestamptype d = full;
    // The placeholders do not matter, only the mask: this format names no time part, yet mask 0x7F
    // keeps the whole time.
    stripdate(d, fmt(kDMY, c.mask));
    const int mask = c.mask;
    EXPECT_EQ(d.year, c.y) << mask;
    EXPECT_EQ(d.month, c.m) << mask;
    EXPECT_EQ(d.day, c.d) << mask;
    EXPECT_EQ(d.hour, c.h) << mask;
    EXPECT_EQ(d.minute, c.mi) << mask;
    EXPECT_EQ(d.second, c.s) << mask;
    EXPECT_EQ(d.hundredths, c.hu) << mask;
    EXPECT_EQ(d.hasdate, c.hasdate) << mask;
    EXPECT_EQ(d.hastime, c.hastime) << mask;
    EXPECT_EQ(d.hasseconds, c.hasseconds) << mask;
    EXPECT_EQ(d.hashundredths, c.hashundredths) << mask;
  }
  // A format without control bytes has no mask: nothing is cleared.
  datestamptype d = full;
  stripdate(d, str255("x", kCsetNative));
  EXPECT_EQ(d.hundredths, 7);
  EXPECT_EQ(d.hasdate, 1);
}

TEST(Dates, CheckBool) {
  // The value has three states: 0 for empty, 1 for no and 2 for yes. Case is ignored and "nope"
  // still counts as no, but a digit must stand alone: "10", "00" and " 1" are refused.
  struct {
    const char* text;
    bool ok;
    short value;
  } const cases[] = {
      {"1", true, 2},   {"0", true, 1},    {"", true, 0},     {"x", false, 0}, {"yes", true, 2}, {"Y", true, 2},
      {"no", true, 1},  {"NO", true, 1},   {"nope", true, 1}, {"10", false, 0}, {"00", false, 0},
      {" 1", false, 0},
  };
  for (const auto& c : cases) {
    // The 99 shows that refused texts also set the value, to 0.
    short b = 99;
    EXPECT_EQ(checkbool(txt(c.text), b), c.ok) << c.text;
    EXPECT_EQ(b, c.value) << c.text;
  }
  str80 platform("Yes", kCsetPlatform);
  short b = 0;
  EXPECT_TRUE(checkbool(platform, b));
  EXPECT_EQ(b, 2);
  // The words cannot be brought into a text without a character set.
  str80 unset(kCsetUnset);
  unset.set("y", kCsetUnset);
  EXPECT_FALSE(checkbool(unset, b));
  EXPECT_EQ(b, 0);
}

TEST(Dates, TodayIsTheLocalClock) {
  const std::time_t t0 = std::time(nullptr);
  datestamptype d;
  todate(d);
  const std::time_t t1 = std::time(nullptr);
  std::tm a{}, b{};
  localtime_r(&t0, &a);
  localtime_r(&t1, &b);
  // tm counts years from 1900 and months from 0, so both are shifted before comparing. A match
  // with either reading allows for the second changing during the call.
  auto same = [&](const std::tm& x) {
    return d.year == x.tm_year + 1900 && d.month == x.tm_mon + 1 && d.day == x.tm_mday && d.hour == x.tm_hour &&
           d.minute == x.tm_min && d.second == x.tm_sec;
  };
  EXPECT_TRUE(same(a) || same(b));
  EXPECT_EQ(d.hasdate, 1);
  EXPECT_EQ(d.hastime, 1);
  EXPECT_EQ(d.hasseconds, 1);
  // todate fills in whole seconds only; the hundredths are marked absent, not given as 0.
  EXPECT_EQ(d.hashundredths, 0);
  EXPECT_EQ(d.hundredths, 0);
}

}  // namespace
