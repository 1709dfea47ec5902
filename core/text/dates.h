#pragma once
// Date and time values. A value is held as a date stamp that records which
// of its parts are present. Dates are rendered and read by a date format:
// a string whose characters 1 to 20 are placeholders and whose other
// characters are literal text, optionally followed by a century start year
// (four digits, blanks before them allowed), and ended by two control
// bytes: the part mask (kPart... bits) and one more byte.

#include <cstdint>

#include "platform/types.h"

class strxxx;

struct datestamptype {
  int16_t year;        // full year; 0 when absent
  int8_t month;        // 1 to 12
  int8_t day;          // 1 to 31
  int8_t hour;         // 0 to 23
  int8_t minute;       // 0 to 59
  int8_t second;       // 0 to 59
  int8_t hundredths;   // 0 to 99
  uchar hasdate;       // 1 when year, month and day are meaningful
  uchar hastime;       // 1 when hour and minute are meaningful
  uchar hasseconds;    // 1 when the seconds are meaningful
  uchar hashundredths; // 1 when the hundredths are meaningful

  // All bytes zero: the empty date.
  void clear() { *this = datestamptype{}; }
};
static_assert(sizeof(datestamptype) == 12, "a date stamp is twelve bytes");

// The day number that stands for no date.
inline constexpr int32_t kNoDayNumber = -10000000;
// The first year of the window two-digit years fall into, where a library
// sets none.
inline constexpr int32_t kDefaultCenturyStart = 1980;

// Placeholder codes of a date format.
enum : uchar {
  kDfYear2 = 1,          // year, last two digits
  kDfYear = 2,           // year, all digits
  kDfCentury = 3,        // year / 100
  kDfMonth = 4,          // month number, two digits
  kDfMonthAbbr = 5,      // month abbreviation
  kDfMonthName = 6,      // month name
  kDfDay = 7,            // day of month
  kDfDayOrdinal = 8,     // day of month with its ordinal suffix
  kDfWeekday = 9,        // day of week, 1 (Monday) to 7 (Sunday)
  kDfDayName = 10,       // day name
  kDfHour = 11,          // hour 0 to 23, two digits
  kDfHour12 = 12,        // hour on the 12-hour clock
  kDfMinute = 13,        // minute, two digits
  kDfSecond = 14,        // second, two digits
  kDfHundredths = 15,    // hundredths, two digits
  kDfAmPm = 16,          // the morning or afternoon text
  kDfDayAbbr = 17,       // day name abbreviation
  kDfDayOfYear = 18,     // day of year, three digits
  kDfWeekOfYear = 19,    // "wy-" and the week of year, two digits
  kDfWeekOfMonth = 20,   // "wm-" and the week of month
  kDfLastPlaceholder = 20,
};

// Bits of the part mask of a date format.
enum : uchar {
  kPartHundredths = 0x01,
  kPartSeconds = 0x02,
  kPartMinutes = 0x04,
  kPartHours = 0x08,
  kPartDay = 0x10,
  kPartMonth = 0x20,
  kPartYear = 0x40,
};

// The day number of the stamp: day 1 is 1 January 1901 (proleptic Gregorian
// calendar); kNoDayNumber when the stamp has no date or its month is 0.
void dayno(const datestamptype& d, int32_t& n);
// The day of week of a day number: 1 Monday to 7 Sunday.
short dayofweek(int32_t daynumber);
// The days of a month (1 to 12) of a year; 0 for any other month.
short maxday(short year, short month);
// The day of the year of the stamp's date.
void dayofyear(const datestamptype& d, int32_t& n);
// Sets month and day from a day of the stamp's year. False for n <= 0; a day
// beyond the year leaves the stamp unchanged.
bool datefromday(datestamptype& d, short n);
// The week of the year: week 1 holds 1 January and every Sunday starts a new
// week.
void weekofyear(const datestamptype& d, int32_t& n);
// The week of the month, counted the same way from the first of the month.
void weekofmonth(const datestamptype& d, int32_t& n);

// Renders the stamp by the format.
void datestr(const datestamptype& d, const strxxx& format, strxxx& out);
// Reads date text by the format. mode & 7 chooses the century start: 0 1900,
// 1 1980, 2 2000, others the format's century start year, else the current
// library's. True when the text is a date or empty; otherwise false with an
// empty stamp.
bool checkdate(const strxxx& text, short mode, const strxxx& format, datestamptype& d);
// Reads date text exactly: the form YYYY-MM-DD, optionally followed by a
// blank or "T" and HH:MM, HH:MM:SS or HH:MM:SS.hh, or a text the format reads
// whose every number is the number the value gives there again (a
// two-digit year the last digits of its year). True for such a text or
// empty text; otherwise false with an empty stamp.
bool checkdateexact(const strxxx& text, short mode, const strxxx& format, datestamptype& d);
// Clears the parts that the format's part mask does not hold.
void stripdate(datestamptype& d, const strxxx& format);
// Reads boolean text: b becomes 0 for empty text, 1 for false, 2 for true.
// False when the text is none of these.
bool checkbool(const strxxx& text, short& b);
// The current local date and time, without hundredths.
void todate(datestamptype& d);
