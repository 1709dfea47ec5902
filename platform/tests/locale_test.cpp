#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <clocale>

#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/tests/tempdir.h"

namespace fs = std::filesystem;

// The C library (glibc 2.36) loses the copy of LOCPATH that newlocale makes
// when that variable is set, as the tests below do to reach locales of their
// own. Only that allocation is excused from the leak check.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// ---------------------------------------------------------------- regional settings

// Runs each test with the given locale environment and puts the old one back.
class LocaleEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      mSaved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : mSaved) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  static void use(const char* locale, const char* path = nullptr) {
    setenv("LC_ALL", locale, 1);
    if (path)
      setenv("LOCPATH", path, 1);
    else
      unsetenv("LOCPATH");
  }

  // Locales of our own, compiled once when the machine has the locale
  // compiler and its sources.
  static void SetUpTestSuite() {
    if (std::system("command -v localedef >/dev/null 2>&1") != 0 || !fs::exists("/usr/share/i18n/locales/POSIX") ||
        !fs::exists("/usr/share/i18n/charmaps/UTF-8.gz") || !fs::exists("/usr/share/i18n/charmaps/ISO-8859-1.gz"))
      return;
    sDir = maketempdir("zemra-locales-");
    if (sDir.empty()) return;
    struct {
      const char* name;
      const char* charmap;
      const char* source;
    } const locales[] = {
        {"zz_ZZ.UTF-8", "UTF-8", kDayFirst},
        {"zz_YY.UTF-8", "UTF-8", kYearFirst},
        {"zz_LL.ISO-8859-1", "ISO-8859-1", kLatin1},
    };
    for (const auto& l : locales) {
      const fs::path src = fs::path(sDir) / (std::string(l.name) + ".src");
      std::ofstream(src) << l.source;
      const std::string cmd = "localedef -c -i " + src.string() + " -f " + l.charmap + " " +
                              (fs::path(sDir) / l.name).string() + " >/dev/null 2>&1";
      (void)std::system(cmd.c_str());
    }
  }
  static void TearDownTestSuite() {
    if (!sDir.empty()) {
      std::error_code ec;
      fs::remove_all(sDir, ec);
    }
  }
  static bool have(const char* name) { return !sDir.empty() && fs::exists(fs::path(sDir) / name / "LC_TIME"); }

  static inline std::string sDir;

  // Day first, names with characters the platform set has and lacks, no day
  // abbreviations, long morning and afternoon texts, a separator that is a
  // narrow space.
  static constexpr const char* kDayFirst = R"(comment_char %
LC_CTYPE
copy "POSIX"
END LC_CTYPE
LC_NUMERIC
decimal_point "<U002C>"
thousands_sep "<U202F>"
grouping 3
END LC_NUMERIC
LC_TIME
abday "";"";"";"";"";"";""
day "Sunday";"Monday";"Tuesday";"Wednesday";"Thursday";"Friday";"Saturday"
abmon "J<U00E4>n";"Feb";"Mar";"Apr";"May";"Jun";"Jul";"Aug";"Sep";"Oct";"Nov";"Dec"
mon "J<U00E4>nner";"Febru<U0142>r";"March";"April";"May";"June";"July";"August";"September";"October";"November";"December"
d_t_fmt "%a %e %b %Y %T"
d_fmt "%e.%m.%Y"
t_fmt "%T"
am_pm "a.m.";"p.m."
t_fmt_ampm "%I:%M:%S %p"
END LC_TIME
)";
  // Year first, no morning and afternoon texts, no thousands separator and a
  // decimal point the platform set lacks.
  static constexpr const char* kYearFirst = R"(comment_char %
LC_CTYPE
copy "POSIX"
END LC_CTYPE
LC_NUMERIC
decimal_point "<U066B>"
thousands_sep ""
grouping -1
END LC_NUMERIC
LC_TIME
abday "Su";"Mo";"Tu";"We";"Th";"Fr";"Sa"
day "Sunday";"Monday";"Tuesday";"Wednesday";"Thursday";"Friday";"Saturday"
abmon "Jan";"Feb";"Mar";"Apr";"May";"Jun";"Jul";"Aug";"Sep";"Oct";"Nov";"Dec"
mon "January";"February";"March";"April";"May";"June";"July";"August";"September";"October";"November";"December"
d_t_fmt "%a %e %b %Y %T"
d_fmt "%Y-%m-%d"
t_fmt "%T"
am_pm "";""
t_fmt_ampm ""
END LC_TIME
)";
  // A locale in a single-byte set other than UTF-8.
  static constexpr const char* kLatin1 = R"(comment_char %
LC_CTYPE
copy "POSIX"
END LC_CTYPE
LC_NUMERIC
decimal_point "<U002C>"
thousands_sep "<U00A0>"
grouping 3
END LC_NUMERIC
LC_TIME
abday "So";"Mo";"Di";"Mi";"Do";"Fr";"Sa"
day "Sonntag";"Montag";"Dienstag";"Mittwoch";"Donnerstag";"Freitag";"Samstag"
abmon "J<U00E4>n";"Feb";"M<U00E4>r";"Apr";"Mai";"Jun";"Jul";"Aug";"Sep";"Okt";"Nov";"Dez"
mon "J<U00E4>nner";"Februar";"M<U00E4>rz";"April";"Mai";"Juni";"Juli";"August";"September";"Oktober";"November";"Dezember"
d_t_fmt "%a %d %b %Y %T"
d_fmt "%m/%d/%y"
t_fmt "%T"
am_pm "";""
t_fmt_ampm ""
END LC_TIME
)";

 private:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG", "LOCPATH"};
  std::vector<std::pair<const char*, std::optional<std::string>>> mSaved;
};

struct dates {
  std::string dayabbr[7], day[7], monabbr[12], mon[12];
  bool read() { return getSystemDates(dayabbr, day, monabbr, mon); }
};

TEST_F(LocaleEnv, EnglishNamesOfTheCLocale) {
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    use(name);
    dates d;
    ASSERT_TRUE(d.read()) << name;
    const char* const days[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(d.day[i], days[i]) << name;
      EXPECT_EQ(d.dayabbr[i], std::string(days[i], 3)) << name;
    }
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(d.mon[i], months[i]) << name;
      EXPECT_EQ(d.monabbr[i], std::string(months[i], 3)) << name;
    }
    EXPECT_TRUE(monthbeforeday()) << name;
    std::string am, pm;
    getSystemAm(am);
    getSystemPm(pm);
    EXPECT_EQ(am, "AM");
    EXPECT_EQ(pm, "PM");
    uchar dp = 0, th = 0;
    getDecPtSep(dp);
    getThousSep(th);
    EXPECT_EQ(dp, '.');
    EXPECT_EQ(th, ',');  // the C locale has no thousands separator
  }
  // The program's own locale is left alone.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST_F(LocaleEnv, UnreadableLocale) {
  use("xx_NOWHERE.UTF-8", "/nonexistent");
  dates d;
  d.day[0] = "kept";
  EXPECT_FALSE(d.read());
  EXPECT_EQ(d.day[0], "kept");
  EXPECT_FALSE(monthbeforeday());
  std::string am("x");
  getSystemAm(am);
  EXPECT_TRUE(am.empty());
  uchar dp = 0, th = 0;
  getDecPtSep(dp);
  getThousSep(th);
  EXPECT_EQ(dp, '.');
  EXPECT_EQ(th, ',');
}

TEST_F(LocaleEnv, DayFirstLocaleWithMissingCharacters) {
  if (!have("zz_ZZ.UTF-8")) GTEST_SKIP() << "the locale compiler or its sources are not installed";
  use("zz_ZZ.UTF-8", sDir.c_str());
  EXPECT_FALSE(monthbeforeday());
  dates d;
  ASSERT_TRUE(d.read());
  EXPECT_EQ(d.day[0], "Monday");
  EXPECT_EQ(d.day[6], "Sunday");
  EXPECT_EQ(d.dayabbr[0], "Mon");  // no abbreviations: the first three characters
  EXPECT_EQ(d.dayabbr[6], "Sun");
  EXPECT_EQ(d.monabbr[0], "J\x8An");          // a with diaeresis
  EXPECT_EQ(d.mon[0], "J\x8Anner");
  EXPECT_EQ(d.mon[1], "Febru\xC0r");          // l with stroke: not in the platform set
  std::string am, pm;
  getSystemAm(am);
  getSystemPm(pm);
  EXPECT_EQ(am, "a.m.");
  EXPECT_EQ(pm, "p.m.");
  uchar dp = 0, th = 0;
  getDecPtSep(dp);
  getThousSep(th);
  EXPECT_EQ(dp, ',');
  EXPECT_EQ(th, 0xCA);  // a narrow space becomes the no-break space
  // A null array is skipped.
  std::string months[12];
  ASSERT_TRUE(getSystemDates(nullptr, nullptr, nullptr, months));
  EXPECT_EQ(months[11], "December");
}

TEST_F(LocaleEnv, YearFirstLocaleWithoutAmPm) {
  if (!have("zz_YY.UTF-8")) GTEST_SKIP() << "the locale compiler or its sources are not installed";
  use("zz_YY.UTF-8", sDir.c_str());
  EXPECT_TRUE(monthbeforeday());
  dates d;
  ASSERT_TRUE(d.read());
  EXPECT_EQ(d.dayabbr[0], "Mo");
  EXPECT_EQ(d.dayabbr[6], "Su");
  std::string am("x");
  getSystemAm(am);
  EXPECT_TRUE(am.empty());
  uchar dp = 0, th = 0;
  getDecPtSep(dp);
  getThousSep(th);
  EXPECT_EQ(dp, 0xC0);  // a decimal point the platform set lacks
  EXPECT_EQ(th, ',');
}

TEST_F(LocaleEnv, SingleByteLocale) {
  if (!have("zz_LL.ISO-8859-1")) GTEST_SKIP() << "the locale compiler or its sources are not installed";
  use("zz_LL.ISO-8859-1", sDir.c_str());
  EXPECT_TRUE(monthbeforeday());
  dates d;
  ASSERT_TRUE(d.read());
  EXPECT_EQ(d.day[0], "Montag");
  EXPECT_EQ(d.dayabbr[2], "Mi");
  EXPECT_EQ(d.mon[2], "M\x8Arz");
  EXPECT_EQ(d.monabbr[0], "J\x8An");
  uchar th = 0;
  getThousSep(th);
  EXPECT_EQ(th, 0xCA);
}

// ---------------------------------------------------------------- clock

// The tick count runs at sixty a second of the monotonic clock.
TEST(Clock, TicksAreSixtiethsOfASecond) {
  auto now = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  };
  // The clock is read on both sides of each tick reading, so the bounds hold
  // however the thread is scheduled.
  const double a0 = now();
  const uint32_t t0 = TickCount();
  const double a1 = now();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const double b0 = now();
  const uint32_t t1 = TickCount();
  const double b1 = now();
  const double ticks = static_cast<double>(static_cast<uint32_t>(t1 - t0));
  EXPECT_LE(ticks, (b1 - a0) * 60.0 + 1.0);
  EXPECT_GE(ticks, (b0 - a1) * 60.0 - 1.0);
  EXPECT_GE(ticks, 6.0);
}

TEST(Clock, SystemTimeIsLocalTime) {
  const std::time_t t0 = std::time(nullptr);
  systemtime s{};
  getSystemTime(s);
  const std::time_t t1 = std::time(nullptr);
  std::tm a{}, b{};
  localtime_r(&t0, &a);
  localtime_r(&t1, &b);
  auto same = [&](const std::tm& x) {
    return s.year == x.tm_year + 1900 && s.month == x.tm_mon + 1 && s.day == x.tm_mday && s.hour == x.tm_hour &&
           s.minute == x.tm_min && s.second == x.tm_sec;
  };
  EXPECT_TRUE(same(a) || same(b));
}

}  // namespace

// The time of day is never behind the precise clock read just before it:
// read across the start of a second (where the coarse clock still gives
// the second before for a few milliseconds), its second is the one the
// precise clock had or the next.
TEST(Clock, TheTimeOfDayIsNotBehindThePreciseClock) {
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);
  for (;;) {
    timespec fine{};
    clock_gettime(CLOCK_REALTIME, &fine);
    systemtime now{};
    getSystemTime(now);
    std::tm parts{};
    ASSERT_TRUE(localtime_r(&fine.tv_sec, &parts));
    const int ahead = (now.second - parts.tm_sec + 60) % 60;
    ASSERT_LE(ahead, 1) << "at " << fine.tv_sec << "." << fine.tv_nsec / 1000000 << " the time of day said second "
                        << now.second;
    // Past the next second's first 20 ms, the window where the coarse
    // clock lags: done.
    if (fine.tv_sec > start.tv_sec && fine.tv_nsec > 20000000) break;
  }
}
