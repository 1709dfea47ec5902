// Date text: rendering a date stamp by a date format and reading it back,
// beside the C library's strftime and strptime doing the same work.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "core/text/dates.h"
#include "core/text/strxxx.h"

namespace {

// Both formats get the same two closing bytes, including kNamed, which has no hour or minute part.
str255 makeformat(std::string body) {
  body.push_back(static_cast<char>(0x7C));  // year to minutes
  body.push_back(1);
  return str255(static_cast<short>(body.size()), body.data(), kCsetNative);
}

// These mirror the strftime patterns below: the sample gives 25/12/1999 13:05 with kNumeric and 25
// Dec 1999 with kNamed.
const str255 kNumeric = makeformat({kDfDay, '/', kDfMonth, '/', kDfYear, ' ', kDfHour, ':', kDfMinute});
const str255 kNamed = makeformat({kDfDay, ' ', kDfMonthAbbr, ' ', kDfYear});

// The braces zero the rest, so the flags for seconds and hundredths stay off.
datestamptype sample() {
  datestamptype d{};
  d.year = 1999;
  d.month = 12;
  d.day = 25;
  d.hour = 13;
  d.minute = 5;
  d.hasdate = d.hastime = 1;
  return d;
}

// The same moment as sample(). tm_year counts from 1900 and tm_mon from 0, so 99 and 11 mean
// December 1999.
std::tm sampletm() {
  std::tm t{};
  t.tm_year = 99;
  t.tm_mon = 11;
  t.tm_mday = 25;
  t.tm_hour = 13;
  t.tm_min = 5;
  return t;
}

void BM_datestr_numeric(benchmark::State& state) {
  const datestamptype d = sample();
  // Declared outside the loop, so the string object is reused and its construction is not timed.
  str255 out;
  for (auto _ : state) {
    datestr(d, kNumeric, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_datestr_numeric);

void BM_strftime_numeric(benchmark::State& state) {
  const std::tm t = sampletm();
  char buf[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M", &t));
    // The line above keeps only the returned length alive; this makes the text written to buf
    // count as used too.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_strftime_numeric);

void BM_datestr_monthname(benchmark::State& state) {
  const datestamptype d = sample();
  str255 out;
  for (auto _ : state) {
    datestr(d, kNamed, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_datestr_monthname);

void BM_strftime_monthname(benchmark::State& state) {
  const std::tm t = sampletm();
  char buf[64];
  for (auto _ : state) {
    // %b takes the month name from the current C locale; in the default "C" locale it gives Dec.
    benchmark::DoNotOptimize(std::strftime(buf, sizeof buf, "%d %b %Y", &t));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_strftime_monthname);

void BM_checkdate_numeric(benchmark::State& state) {
  // Built before the loop, so only the parsing is timed. Its layout has to follow kNumeric part by
  // part.
  const str255 text("25/12/1999 13:05", kCsetNative);
  datestamptype d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(checkdate(text, 3, kNumeric, d));
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_checkdate_numeric);

void BM_strptime_numeric(benchmark::State& state) {
  // Zeroed because strptime need not set members the pattern does not name, such as tm_sec here.
  std::tm t{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(strptime("25/12/1999 13:05", "%d/%m/%Y %H:%M", &t));
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_strptime_numeric);

void BM_checkdate_monthname(benchmark::State& state) {
  const str255 text("25 Dec 1999", kCsetNative);
  datestamptype d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(checkdate(text, 3, kNamed, d));
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_checkdate_monthname);

void BM_strptime_monthname(benchmark::State& state) {
  std::tm t{};
  for (auto _ : state) {
    // Returns a pointer past the last character read, or null when the text does not match, so the
    // month name has to suit the locale.
    benchmark::DoNotOptimize(strptime("25 Dec 1999", "%d %b %Y", &t));
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_strptime_monthname);

}  // namespace
