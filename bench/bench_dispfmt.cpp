// Display formats applied to values, beside snprintf with a comparable
// format. The format objects are built once per run (the usual case of a
// report column) and also once per value (what getchar does).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "core/text/dispfmt.h"
#include "core/text/strxxx.h"

namespace {

// Builds the table on the first call and returns the same one by reference after that. The fixed
// seed gives the formatter and snprintf loops the same numbers in the same order, so their timings
// can be compared.
const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> d(-1e7, 1e7);
    // The size must stay a power of two that matches the 1023 mask in the loops: index 1024 & 1023
    // gives 0, so reading wraps to the start without a division or a bounds check.
    std::vector<double> out(1024);
    for (double& x : out) x = d(gen);
    return out;
  }();
  return v;
}

const std::vector<int32_t>& integers() {
  static const std::vector<int32_t> v = [] {
    std::mt19937 gen(11);
    // These bounds keep each value far inside int32_t, so negating a negative one in the snprintf
    // loop can't overflow.
    std::uniform_int_distribution<int32_t> d(-100000000, 100000000);
    std::vector<int32_t> out(1024);
    for (int32_t& n : out) n = d(gen);
    return out;
  }();
  return v;
}

const str255 kNumberFormat("#,##0.00;(#,##0.00)", kCsetPlatform);
const str255 kExponentFormat("0.000E+00", kCsetPlatform);
const str255 kTextFormat("@@@@@@@@@@", kCsetPlatform);
const str255 kBoolFormat("'yes';'no';'-'", kCsetPlatform);

// ------------------------------------------------------------ numbers

void BM_NumberFormat_fixed2(benchmark::State& state) {
  // Built before the loop, so the timing covers applying the format and leaves out constructing
  // it.
  const NumberFormat nf(kNumberFormat);
  str255 out;
  int32_t colour = 0;
  size_t i = 0;
  for (auto _ : state) {
    nf.FormatValue(values()[i++ & 1023], out, 0, colour);
    // Using the length in each pass stops the compiler from treating the result as unused.
    benchmark::DoNotOptimize(out.len());
  }
}
BENCHMARK(BM_NumberFormat_fixed2);

void BM_NumberFormat_fixed2_parsed_each_time(benchmark::State& state) {
  str255 out;
  int32_t colour = 0;
  size_t i = 0;
  for (auto _ : state) {
    // Construction and destruction fall inside the timed loop here; the gap to
    // BM_NumberFormat_fixed2 is what building the object per value costs.
    const NumberFormat nf(kNumberFormat);
    nf.FormatValue(values()[i++ & 1023], out, 0, colour);
    benchmark::DoNotOptimize(out.len());
  }
}
BENCHMARK(BM_NumberFormat_fixed2_parsed_each_time);

// snprintf has no grouping in the C locale; "%.2f" with the sign handled
// by the format is the nearest plain counterpart.
void BM_snprintf_fixed2(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const double x = values()[i++ & 1023];
    // The sign picks the format and the value is negated first, so the parentheses replace the
    // minus: -1234.5 prints as (1234.50).
    const int n = x < 0 ? std::snprintf(buf, sizeof buf, "(%.2f)", -x) : std::snprintf(buf, sizeof buf, "%.2f", x);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_fixed2);

void BM_NumberFormat_exponent(benchmark::State& state) {
  const NumberFormat nf(kExponentFormat);
  str255 out;
  int32_t colour = 0;
  size_t i = 0;
  for (auto _ : state) {
    nf.FormatValue(values()[i++ & 1023], out, 0, colour);
    benchmark::DoNotOptimize(out.len());
  }
}
BENCHMARK(BM_NumberFormat_exponent);

void BM_snprintf_exponent(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    // Three decimals and an exponent of at least two digits, as in kExponentFormat: 1234567.0
    // prints as 1.235E+06.
    const int n = std::snprintf(buf, sizeof buf, "%.3E", values()[i++ & 1023]);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_exponent);

void BM_NumberFormat_integer(benchmark::State& state) {
  const NumberFormat nf(kNumberFormat);
  str255 out;
  int32_t colour = 0;
  size_t i = 0;
  for (auto _ : state) {
    nf.FormatValue(integers()[i++ & 1023], out, 0, colour);
    benchmark::DoNotOptimize(out.len());
  }
}
BENCHMARK(BM_NumberFormat_integer);

void BM_snprintf_integer(benchmark::State& state) {
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const int32_t v = integers()[i++ & 1023];
    // The decimals are literal text, so no floating-point conversion is timed: -1500 prints as
    // (1500.00).
    const int n = v < 0 ? std::snprintf(buf, sizeof buf, "(%d.00)", -v) : std::snprintf(buf, sizeof buf, "%d.00", v);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_integer);

// ------------------------------------------------------------ text

void BM_TextFormat_right_aligned(benchmark::State& state) {
  const TextFormat tf(kTextFormat);
  static const uchar word[] = "display";
  uchar out[64];
  int32_t len = 0;
  int32_t colour = 0;
  for (auto _ : state) {
    // 7 is the length of the word without its terminating null, which sizeof word would count.
    tf.FormatValue(word, 7, out, sizeof out, len, 0, colour);
    benchmark::DoNotOptimize(len);
  }
}
BENCHMARK(BM_TextFormat_right_aligned);

void BM_snprintf_right_aligned(benchmark::State& state) {
  char buf[64];
  for (auto _ : state) {
    // Pads the seven letters with three leading spaces, so n is 10.
    const int n = std::snprintf(buf, sizeof buf, "%10s", "display");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_right_aligned);

// ------------------------------------------------------------ booleans

void BM_BoolFormat(benchmark::State& state) {
  const BoolFormat bf(kBoolFormat);
  str255 out;
  int32_t colour = 0;
  short st = 0;
  for (auto _ : state) {
    bf.FormatValue(st, out, colour);
    // Cycles 0, 1, 2, 0 so that no single state dominates; the cast is needed because st + 1 is an
    // int.
    st = static_cast<short>(st == 2 ? 0 : st + 1);
    benchmark::DoNotOptimize(out.len());
  }
}
BENCHMARK(BM_BoolFormat);

void BM_snprintf_bool(benchmark::State& state) {
  static const char* const words[] = {"-", "no", "yes"};
  char buf[16];
  int st = 0;
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%s", words[st]);
    // Wraps after 2, the last index of words, with the same cycle as BM_BoolFormat.
    st = st == 2 ? 0 : st + 1;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_bool);

}  // namespace
