#pragma once
// The platform's regional settings and clock. The settings are read from the
// user's locale (the environment's LC_TIME and LC_NUMERIC) each time they are
// asked for; texts come back in the platform character set.

#include <cstdint>
#include <string>

#include "platform/types.h"


// The local date and time of the platform clock.
struct systemtime {
  int year;    // full year
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 59 (60 in a leap second)
};
void getSystemTime(systemtime& now);
// Test seam: a fixed time that getSystemTime (and so todate) answers instead
// of the clock; null restores the clock.
void setSystemTimeOverride(const systemtime* t);

// Sixtieths of a second of a monotonic clock; wraps around at 2^32.
uint32_t TickCount();

// True when the platform's date order puts the month before the day; false
// otherwise or when the setting cannot be read.
bool monthbeforeday();

// The platform's morning and afternoon texts (platform set); empty when the
// platform has none.
void getSystemAm(std::string& out);
void getSystemPm(std::string& out);

// The platform's day-name abbreviations (7) and day names (7), Monday first,
// and month abbreviations (12) and month names (12), January first, in the
// platform set. A missing abbreviation is the first three characters of the
// full name. A null array is skipped. False when the data cannot be read.
bool getSystemDates(std::string* dayabbrs, std::string* days, std::string* monthabbrs, std::string* months);

// The platform's decimal point ('.' when it has none) and thousands
// separator (',' when it has none), as platform characters.
void getDecPtSep(uchar& ch);
void getThousSep(uchar& ch);
