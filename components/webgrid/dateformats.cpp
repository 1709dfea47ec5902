// The date and time display formats the grid shows date cells in: built
// once from the system's international settings (the time cycle, the
// orders and separators of short and long dates) in the display format
// letters, and written in the program's date codes for the conversion.

#include <langinfo.h>

#include <array>
#include <cctype>
#include <utility>

#include "components/webgrid/dateformats.h"

namespace webgrid {

namespace {

// A display format holds at most this many characters.
constexpr size_t kFormatCapacity = 80;
// The century flag of the short date's format byte.
constexpr uint8_t kCenturyFlag = 0x80;
// The short date templates by date order.
constexpr const char* kShortDates[] = {"M D Y", "D M Y", "Y M D", "M Y D", "D Y M", "Y D M"};
// The long date's elements by their two-bit code, each with the suppress
// bit that leaves it out.
constexpr std::pair<char, uint8_t> kLongElements[] = {{'D', 1}, {'w', 2}, {'n', 4}, {'y', 8}};
// The subtypes of the formats' dates: a time, a short date, the others.
constexpr int16_t kSubtypeTime = 6, kSubtypeShortDate = 2, kSubtypeOther = 7;

// A year code of the C library's formats.
bool isYear(char c) { return c == 'y' || c == 'Y'; }

void cut(std::string& s) {
  if (s.size() > kFormatCapacity) s.resize(kFormatCapacity);
}

// The separator a format places after the code at a position: its first
// character that is no code and no letter.
char separatorAfter(const std::string& fmt, size_t at) {
  for (size_t i = at; i < fmt.size(); ++i) {
    if (fmt[i] == '%') return 0;
    if (!std::isalpha(static_cast<unsigned char>(fmt[i]))) return fmt[i];
  }
  return 0;
}

}  // namespace

intlSettings intlSettings::fromSystem() {
  intlSettings s;
  s.haveShort = s.haveLong = true;
  const std::string time = nl_langinfo(T_FMT), date = nl_langinfo(D_FMT), both = nl_langinfo(D_T_FMT);
  const bool twelve = time.find("%I") != std::string::npos || time.find("%l") != std::string::npos ||
                      time.find("%r") != std::string::npos;
  s.timeCycle = twelve ? 1 : 0;
  if (const size_t h = time.find_first_of("HIl", time.find('%')); h != std::string::npos)
    if (const char sep = separatorAfter(time, h + 1)) s.timeSeparator = sep;
  // The order of day, month and year in the short date.
  std::string order;
  for (size_t i = 0; i + 1 < date.size(); ++i) {
    if (date[i] != '%') continue;
    const char c = date[i + 1];
    if (c == 'd' || c == 'e') order += 'D';
    else if (c == 'm') order += 'M';
    else if (isYear(c)) order += 'Y';
    else if (c == 'D') order = "MDY";  // %D is %m/%d/%y
    else if (c == 'F') order = "YMD";  // %F is %Y-%m-%d
    if (order.size() == 1 && !s.dateSeparator) s.dateSeparator = separatorAfter(date, i + 2);
  }
  static constexpr const char* kOrders[] = {"MDY", "DMY", "YMD", "MYD", "DYM", "YDM"};
  for (uint8_t n = 0; n < 6; ++n)
    if (order == kOrders[n]) s.dateOrder = n;
  if (date.find("%Y") != std::string::npos || date.find("%F") != std::string::npos) s.shortDateFormat |= kCenturyFlag;
  if (!s.dateSeparator) s.dateSeparator = date.find('.') != std::string::npos ? '.' : '/';
  // The long date: the elements of the date and time format in their
  // order, each with the separator that follows it (letters left out, as
  // they would read as format letters).
  uint8_t element = 0, shown = 0;
  for (size_t i = 0; i + 1 < both.size() && element < 4; ++i) {
    if (both[i] != '%') continue;
    const char c = both[++i];
    int code = -1;
    if (c == 'd' || c == 'e') code = 0;
    else if (c == 'a' || c == 'A') code = 1;
    else if (c == 'b' || c == 'B' || c == 'h') code = 2;
    else if (isYear(c)) code = 3;
    if (code < 0 || (shown & (1 << code))) continue;
    shown = static_cast<uint8_t>(shown | (1 << code));
    s.longDateOrder = static_cast<uint8_t>(s.longDateOrder | (code << (2 * element)));
    std::string sep;
    for (size_t j = i + 1; j < both.size() && both[j] != '%'; ++j)
      if (!std::isalpha(static_cast<unsigned char>(both[j]))) sep += both[j];
    s.longSeparators[++element] = sep;
  }
  // Nothing follows the last element; those the system's format lacks
  // come after it, left out.
  s.longSeparators[element].clear();
  for (int code = 0; code < 4; ++code)
    if (!(shown & (1 << code))) {
      s.longDateOrder = static_cast<uint8_t>(s.longDateOrder | (code << (2 * element++)));
      s.suppress = static_cast<uint8_t>(s.suppress | kLongElements[code].second);
    }
  return s;
}

std::array<std::string, 3> intlSettings::formats() const {
  std::string time, shortDate, longDate;
  if (haveShort) {
    if (timeCycle == 0) time = "H:N";
    else if (timeCycle == 1 || timeCycle == 255) time = "h:N A";
    if (time.size() > 1) time[1] = timeSeparator;
    const char year = (shortDateFormat & kCenturyFlag) ? 'y' : 'Y';
    if (dateOrder < std::size(kShortDates)) shortDate = kShortDates[dateOrder];
    if (year == 'y')
      if (const size_t at = shortDate.find('Y'); at != std::string::npos) shortDate[at] = 'y';
    if (shortDate.size() > 3) shortDate[1] = shortDate[3] = dateSeparator;
  }
  if (haveLong) {
    // The grid's long date takes its four elements from the order, two
    // bits each from the lowest; one left out skips its separator.
    const uint8_t suppressed = suppress == 255 ? 2 : suppress;
    longDate = longSeparators[0];
    for (int i = 0; i < 4; ++i) {
      const auto& [letter, bit] = kLongElements[(longDateOrder >> (2 * i)) & 3];
      if (suppressed & bit) continue;
      longDate += letter;
      longDate += longSeparators[i + 1];
    }
  }
  cut(time);
  cut(shortDate);
  cut(longDate);
  return {time, shortDate, longDate};
}

const std::array<std::string, 3>& systemFormats() {
  static const std::array<std::string, 3> made = intlSettings::fromSystem().formats();
  return made;
}

void gGetFormat(std::string& fmt, int32_t kind) {
  const auto& [time, shortDate, longDate] = systemFormats();
  switch (kind) {
    case 1: fmt = time; break;
    case 2: fmt = shortDate; break;
    case 3: fmt = shortDate + "  " + time; break;
    case 4: fmt = longDate; break;
    case 5: fmt = longDate + "  " + time; break;
    default: break;
  }
}

void gGetFormatAndDp(std::string& fmt, int32_t kind, int16_t& subtype) {
  gGetFormat(fmt, kind);
  subtype = kind == 1 ? kSubtypeTime : kind == 2 ? kSubtypeShortDate : kSubtypeOther;
}

std::string programDateCodes(const std::string& letters) {
  static constexpr std::pair<char, const char*> kCodes[] = {
      {'H', "%H"}, {'h', "%I"}, {'N', "%M"}, {'A', "%p"}, {'D', "%d"},
      {'M', "%m"}, {'Y', "%y"}, {'y', "%Y"}, {'w', "%A"}, {'n', "%B"},
  };
  std::string out;
  for (const char c : letters) {
    const char* code = nullptr;
    for (const auto& [letter, text] : kCodes)
      if (letter == c) code = text;
    if (code) out += code;
    else out += c;
  }
  return out;
}

}  // namespace webgrid
