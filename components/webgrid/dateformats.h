#pragma once
// The date and time display formats of the web grid bundle, built from
// the system's international settings (no window or SDK service needed).

#include <array>
#include <cstdint>
#include <string>

namespace webgrid {

// The international settings the display formats are built from: those
// of the time and short date (the time cycle, 0 a 24-hour clock, 1 or 255
// a 12-hour one; the time separator; the date order, 0 to 5 for M D Y,
// D M Y, Y M D, M Y D, D Y M, Y D M; the short date's format byte, whose
// top bit asks for the century; the date separator) and those of the long
// date (the suppress bits, 1 day, 2 weekday, 4 month, 8 year, 255 taken
// as 2; the order, two bits an element from the lowest, 0 day, 1 weekday,
// 2 month name, 3 year; the five separators, the first before all).
struct intlSettings {
  bool haveShort = false, haveLong = false;
  uint8_t timeCycle = 0;
  char timeSeparator = ':';
  uint8_t dateOrder = 0, shortDateFormat = 0;
  char dateSeparator = 0;
  uint8_t suppress = 0, longDateOrder = 0;
  std::string longSeparators[5];
  // The settings of the C library's locale.
  static intlSettings fromSystem();
  // The time, the short date and the long date formats in the display
  // format letters (H hour 0-23, h hour 1-12, N minutes, A the AM or PM
  // text, D day, M month number, Y and y the year without and with its
  // century, w weekday name, n month name); a setting that is absent
  // leaves its formats empty.
  std::array<std::string, 3> formats() const;
};
// The system's formats, built on first use and kept.
const std::array<std::string, 3>& systemFormats();
// The display format of a kind: 1 time, 2 short date, 3 short date and
// time, 4 long date, 5 long date and time; any other kind leaves fmt.
void gGetFormat(std::string& fmt, int32_t kind);
// The same, with the date subtype a value is converted to for it (6 for a
// time, 2 a short date, 7 the others).
void gGetFormatAndDp(std::string& fmt, int32_t kind, int16_t& subtype);
// A display format in the program's date codes ("D/M/y" as "%d/%m/%Y").
std::string programDateCodes(const std::string& letters);

}  // namespace webgrid
