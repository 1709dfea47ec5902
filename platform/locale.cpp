// The user's locale, read from the environment without changing the
// program's own: separators, morning/afternoon texts, day and month names and
// date order; and the clock, with its test override, and TickCount.

#include "platform/locale.h"

#include <atomic>

#include <clocale>
#include <cstring>
#include <ctime>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <string>
#include <string_view>

#include "platform/ostext.h"

namespace {

// The platform character that stands for one the set lacks.
constexpr uchar kMissingChar = 0xC0;
// The no-break space of the platform set.
constexpr uchar kNoBreakSpace = 0xCA;

// The user's locale for some categories, taken from the environment without
// touching the program's global locale.
class userlocale {
 public:
  explicit userlocale(int mask) : mLoc(newlocale(mask, "", static_cast<locale_t>(0))) {}
  userlocale(const userlocale&) = delete;
  userlocale& operator=(const userlocale&) = delete;
  ~userlocale() {
    if (mLoc) freelocale(mLoc);
  }
  bool ok() const { return mLoc != static_cast<locale_t>(0); }
  const char* item(nl_item i) const { return nl_langinfo_l(i, mLoc); }

 private:
  locale_t mLoc;
};

bool isUtf8Name(const char* codeset) {
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// A text in the locale's character set (codeset) as UTF-8.
bool toUtf8(const char* text, const char* codeset, std::string& out) {
  out.clear();
  if (!text) return false;
  const std::string_view in(text);
  bool ascii = true;
  for (const char c : in)
    if (static_cast<uchar>(c) >= 0x80) ascii = false;
  if (ascii || isUtf8Name(codeset)) {
    out.assign(in);
    return true;
  }
  if (!codeset || !*codeset) return false;
  iconv_t cd = iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buf(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcleft = in.size();
  char* dst = buf.data();
  std::size_t dstleft = buf.size();
  bool good = iconv(cd, &src, &srcleft, &dst, &dstleft) != static_cast<std::size_t>(-1) && srcleft == 0;
  if (good) good = iconv(cd, nullptr, nullptr, &dst, &dstleft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!good) return false;
  buf.resize(buf.size() - dstleft);
  out.swap(buf);
  return true;
}

// A text of the locale as platform bytes; characters the platform set lacks
// become kMissingChar.
bool toPlatform(const char* text, const char* codeset, std::string& out) {
  std::string utf8;
  if (!toUtf8(text, codeset, utf8)) return false;
  return ostext::utf8ToMacRoman(utf8, out, kMissingChar);
}

// Spaces of the Unicode set that the platform set lacks; as separators they
// read best as the platform's no-break space.
bool isSpaceSeparator(int32_t cp) {
  return cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

uchar readSeparator(nl_item which, uchar fallback) {
  const userlocale loc(LC_NUMERIC_MASK);
  if (!loc.ok()) return fallback;
  const char* text = loc.item(which);
  if (!text || !*text) return fallback;
  std::string utf8;
  if (!toUtf8(text, loc.item(_NL_NUMERIC_CODESET), utf8)) return fallback;
  std::size_t at = 0;
  const int32_t cp = ostext::decodeUtf8(utf8, at);
  if (cp < 0) return fallback;
  const int b = ostext::unicodeToMacRoman(static_cast<uint32_t>(cp));
  if (b >= 0) return static_cast<uchar>(b);
  return isSpaceSeparator(cp) ? kNoBreakSpace : kMissingChar;
}

void readAmPm(nl_item which, std::string& out) {
  out.clear();
  const userlocale loc(LC_TIME_MASK);
  if (!loc.ok()) return;
  std::string bytes;
  if (toPlatform(loc.item(which), loc.item(_NL_TIME_CODESET), bytes)) out = std::move(bytes);
}

// Whether a date format of the C library names the month before the day.
bool monthFirst(const char* f) {
  for (; f && *f; ++f) {
    if (*f != '%') continue;
    ++f;
    while (*f && std::strchr("_-0^#", *f)) ++f;
    while (*f >= '0' && *f <= '9') ++f;
    if (*f == 'E' || *f == 'O') ++f;
    switch (*f) {
      case 'd':
      case 'e':
        return false;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
      case 'D':  // %m/%d/%y
      case 'F':  // %Y-%m-%d
        return true;
      case '\0':
        return false;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

namespace {
std::atomic<const systemtime*> sTimeOverride{nullptr};
}  // namespace

void setSystemTimeOverride(const systemtime* t) { sTimeOverride.store(t); }

void getSystemTime(systemtime& now) {
  if (const systemtime* fixed = sTimeOverride.load()) {
    now = *fixed;
    return;
  }
  // The precise clock: time() reads the coarse one, which for the few
  // milliseconds after a second begins still answers the second before, so
  // a moment read later could come out earlier than one another clock read
  // first.
  timespec fine{};
  clock_gettime(CLOCK_REALTIME, &fine);
  const std::time_t t = fine.tv_sec;
  std::tm parts{};
  if (!localtime_r(&t, &parts) && !gmtime_r(&t, &parts)) {
    parts = std::tm{};
    parts.tm_year = 70;
    parts.tm_mday = 1;
  }
  now.year = parts.tm_year + 1900;
  now.month = parts.tm_mon + 1;
  now.day = parts.tm_mday;
  now.hour = parts.tm_hour;
  now.minute = parts.tm_min;
  now.second = parts.tm_sec;
}

uint32_t TickCount() {
  // A tick is 1/60 s; the coarse clock (a few milliseconds) is precise
  // enough and far cheaper, which matters because running methods ask for
  // the time at every loop turn.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  const uint64_t ticks =
      static_cast<uint64_t>(ts.tv_sec) * 60u + static_cast<uint64_t>(ts.tv_nsec) * 60u / 1000000000u;
  return static_cast<uint32_t>(ticks);
}

bool monthbeforeday() {
  const userlocale loc(LC_TIME_MASK);
  if (!loc.ok()) return false;
  return monthFirst(loc.item(D_FMT));
}

void getSystemAm(std::string& out) { readAmPm(AM_STR, out); }
void getSystemPm(std::string& out) { readAmPm(PM_STR, out); }

bool getSystemDates(std::string* dayabbrs, std::string* days, std::string* monthabbrs, std::string* months) {
  const userlocale loc(LC_TIME_MASK);
  if (!loc.ok()) return false;
  const char* codeset = loc.item(_NL_TIME_CODESET);
  // The C library counts days from Sunday; the system from Monday.
  static const nl_item kDayAbbr[7] = {ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7, ABDAY_1};
  static const nl_item kDay[7] = {DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, DAY_1};
  static const nl_item kMonAbbr[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                       ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static const nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                   MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  std::string dayabbr[7], day[7], monabbr[12], mon[12];
  for (int i = 0; i < 7; ++i)
    if (!toPlatform(loc.item(kDay[i]), codeset, day[i]) || !toPlatform(loc.item(kDayAbbr[i]), codeset, dayabbr[i]))
      return false;
  for (int i = 0; i < 12; ++i)
    if (!toPlatform(loc.item(kMon[i]), codeset, mon[i]) || !toPlatform(loc.item(kMonAbbr[i]), codeset, monabbr[i]))
      return false;
  for (int i = 0; i < 7; ++i) {
    if (dayabbr[i].empty()) dayabbr[i] = day[i].substr(0, 3);
    if (dayabbrs) dayabbrs[i] = dayabbr[i];
    if (days) days[i] = day[i];
  }
  for (int i = 0; i < 12; ++i) {
    if (monabbr[i].empty()) monabbr[i] = mon[i].substr(0, 3);
    if (monthabbrs) monthabbrs[i] = monabbr[i];
    if (months) months[i] = mon[i];
  }
  return true;
}

void getDecPtSep(uchar& ch) { ch = readSeparator(RADIXCHAR, '.'); }
void getThousSep(uchar& ch) { ch = readSeparator(THOUSEP, ','); }
