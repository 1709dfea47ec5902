// The web grid's date display formats: the formats built from a set of
// international settings, the kinds asked for, the settings read from the
// C library's locale and the formats written in the program's date codes.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "components/webgrid/dateformats.h"

namespace {

using webgrid::intlSettings;

// Settings of a 24-hour clock, the day first with the century, and a long
// date of weekday, day, month name and year.
intlSettings european() {
  intlSettings s;
  s.haveShort = s.haveLong = true;
  s.timeCycle = 0;
  s.timeSeparator = ':';
  s.dateOrder = 1;
  s.shortDateFormat = 0x80;
  s.dateSeparator = '.';
  s.longDateOrder = 1 | 0 << 2 | 2 << 4 | 3 << 6;
  s.longSeparators[1] = ", ";
  s.longSeparators[2] = " ";
  s.longSeparators[3] = " ";
  return s;
}

TEST(TwexDateFormats, TheSettingsGiveTheTimeShortAndLongDateFormats) {
  const struct {
    const char* what;
    void (*change)(intlSettings&);
    const char *time, *shortDate, *longDate;
  } cases[] = {
      {"as they are", [](intlSettings&) {}, "H:N", "D.M.y", "w, D n y"},
      {"a 12-hour clock without the century",
       [](intlSettings& s) {
         s.timeCycle = 1;
         s.timeSeparator = '.';
         s.dateOrder = 0;
         s.shortDateFormat = 0;
         s.dateSeparator = '/';
       },
       "h.N A", "M/D/Y", "w, D n y"},
      {"cycle 255 is the 12-hour clock", [](intlSettings& s) { s.timeCycle = 255; }, "h:N A", "D.M.y", "w, D n y"},
      {"an unknown cycle and order give nothing",
       [](intlSettings& s) {
         s.timeCycle = 7;
         s.dateOrder = 9;
       },
       "", "", "w, D n y"},
      {"year, day, month", [](intlSettings& s) { s.dateOrder = 5; }, "H:N", "y.D.M", "w, D n y"},
      {"no settings of the time and short date", [](intlSettings& s) { s.haveShort = false; }, "", "", "w, D n y"},
      {"no settings of the long date", [](intlSettings& s) { s.haveLong = false; }, "H:N", "D.M.y", ""},
      // A left-out element skips its separator; the first separator leads.
      {"the weekday left out",
       [](intlSettings& s) {
         s.suppress = 2;
         s.longSeparators[0] = "<";
       },
       "H:N", "D.M.y", "<D n y"},
      {"suppress 255 is the weekday left out",
       [](intlSettings& s) {
         s.suppress = 255;
         s.longSeparators[0] = "<";
       },
       "H:N", "D.M.y", "<D n y"},
      {"the day and the year left out", [](intlSettings& s) { s.suppress = 1 | 8; }, "H:N", "D.M.y", "w, n "},
  };
  for (const auto& c : cases) {
    intlSettings s = european();
    c.change(s);
    const auto formats = s.formats();
    EXPECT_EQ(formats[0], c.time) << c.what;
    EXPECT_EQ(formats[1], c.shortDate) << c.what;
    EXPECT_EQ(formats[2], c.longDate) << c.what;
  }
}

TEST(TwexDateFormats, EachKindGivesItsFormatAndSubtype) {
  ASSERT_STREQ(std::setlocale(LC_TIME, nullptr), "C") << "the tests run in the C locale";
  const auto& [time, shortDate, longDate] = webgrid::systemFormats();
  // The C locale: a 24-hour clock, month, day and year without the
  // century, and a long date of weekday, month name, day and year.
  EXPECT_EQ(time, "H:N");
  EXPECT_EQ(shortDate, "M/D/Y");
  EXPECT_EQ(longDate, "w n D y");
  const struct {
    int32_t kind;
    std::string format;
    int16_t subtype;
  } cases[] = {
      {1, time, 6},
      {2, shortDate, 2},
      {3, shortDate + "  " + time, 7},
      {4, longDate, 7},
      {5, longDate + "  " + time, 7},
      {0, "kept", 7},
      {6, "kept", 7},
  };
  for (const auto& c : cases) {
    std::string fmt = "kept";
    int16_t subtype = 0;
    webgrid::gGetFormatAndDp(fmt, c.kind, subtype);
    EXPECT_EQ(fmt, c.format) << c.kind;
    EXPECT_EQ(subtype, c.subtype) << c.kind;
  }
}

TEST(TwexDateFormats, TheLettersAreWrittenInTheProgramsDateCodes) {
  EXPECT_EQ(webgrid::programDateCodes("D/M/y  h:N A"), "%d/%m/%Y  %I:%M %p");
  EXPECT_EQ(webgrid::programDateCodes("w, D n Y H.N"), "%A, %d %B %y %H.%M");
}

}  // namespace
