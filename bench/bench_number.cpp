// Number text both ways, beside the standard library's nearest routines.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/text/number.h"
#include "core/text/strxxx.h"

namespace {

// Built on the first call and kept for the whole run, so the double benchmarks share one set of
// inputs. The fixed seed gives the same numbers on each run with the same standard library.
const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    // The size must stay a power of two and match the mask 1023 in the loops: index 1023 reads the
    // last value, and 1024 & 1023 wraps to 0.
    std::vector<double> out(1024);
    for (double& x : out) x = d(gen);
    return out;
  }();
  return v;
}

const std::vector<int32_t>& integers() {
  static const std::vector<int32_t> v = [] {
    std::mt19937 gen(7);
    // INT32_MIN is left out; it is the one value whose negation does not fit an int32_t.
    std::uniform_int_distribution<int32_t> d(INT32_MIN + 1, INT32_MAX);
    std::vector<int32_t> out(1024);
    for (int32_t& n : out) n = d(gen);
    return out;
  }();
  return v;
}

// The texts of the values, written once with two decimals or 17 digits.
std::vector<std::string> texts(bool fixed) {
  std::vector<std::string> out;
  char buf[64];
  for (double x : values()) {
    // A scientific precision of 16 means one digit before the point and 16 after, the 17 that
    // bring any double back exactly. The longest text, such as -1.2345678901234567e+05, takes 23
    // characters, well inside the buffer.
    const auto r = fixed ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2)
                         : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 16);
    // to_chars writes no terminating null, so the string is built from the start and end pointers.
    out.emplace_back(buf, r.ptr);
  }
  return out;
}

// ------------------------------------------------------------ number to text

void BM_strx_fixed2(benchmark::State& state) {
  str80 s;
  size_t i = 0;
  for (auto _ : state) {
    strx(values()[i++ & 1023], 2, s, 0);
    benchmark::DoNotOptimize(s.len());
  }
}
BENCHMARK(BM_strx_fixed2);

void BM_snprintf_fixed2(benchmark::State& state) {
  char buf[80];
  size_t i = 0;
  for (auto _ : state) {
    // The format string is interpreted again on every call, a cost to_chars does not have.
    const int n = std::snprintf(buf, sizeof buf, "%.2f", values()[i++ & 1023]);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_fixed2);

void BM_to_chars_fixed2(benchmark::State& state) {
  char buf[80];
  size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buf, buf + sizeof buf, values()[i++ & 1023], std::chars_format::fixed, 2);
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(BM_to_chars_fixed2);

void BM_strx_sig15(benchmark::State& state) {
  str80 s;
  size_t i = 0;
  for (auto _ : state) {
    strx(values()[i++ & 1023], 24, s, 15);
    benchmark::DoNotOptimize(s.len());
  }
}
BENCHMARK(BM_strx_sig15);

void BM_snprintf_g15(benchmark::State& state) {
  char buf[80];
  size_t i = 0;
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%.15g", values()[i++ & 1023]);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_snprintf_g15);

void BM_to_chars_shortest(benchmark::State& state) {
  char buf[80];
  size_t i = 0;
  for (auto _ : state) {
    // With no format or precision, to_chars writes the shortest text that reads back as the same
    // double, so the digit count varies with the value.
    const auto r = std::to_chars(buf, buf + sizeof buf, values()[i++ & 1023]);
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(BM_to_chars_shortest);

// ------------------------------------------------------------ text to number

void BM_valx(benchmark::State& state) {
  std::vector<str80> in;
  // The texts are converted before timing starts, so the loop measures parsing alone. At 23
  // characters at most, the cast to short loses nothing.
  for (const auto& t : texts(false)) in.emplace_back(static_cast<short>(t.size()), t.data(), kCsetPlatform);
  size_t i = 0;
  double x = 0;
  short dp = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(valx(in[i++ & 1023], x, dp));
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_valx);

void BM_strtod(benchmark::State& state) {
  const auto in = texts(false);
  size_t i = 0;
  for (auto _ : state) {
    // strtod finds the end of the text by its terminating null, hence c_str().
    const double x = std::strtod(in[i++ & 1023].c_str(), nullptr);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_strtod);

void BM_from_chars_double(benchmark::State& state) {
  const auto in = texts(false);
  size_t i = 0;
  double x = 0;
  for (auto _ : state) {
    const std::string& t = in[i++ & 1023];
    // from_chars takes the end explicitly and leaves x unchanged when it fails.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_from_chars_double);

void BM_valx_fixed2(benchmark::State& state) {
  std::vector<str80> in;
  // Two-decimal texts have at most 11 characters, as in -1000000.00, so there are fewer digits to
  // read than in BM_valx.
  for (const auto& t : texts(true)) in.emplace_back(static_cast<short>(t.size()), t.data(), kCsetPlatform);
  size_t i = 0;
  double x = 0;
  short dp = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(valx(in[i++ & 1023], x, dp));
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_valx_fixed2);

// ------------------------------------------------------------ integers

void BM_stri(benchmark::State& state) {
  str15 s;
  size_t i = 0;
  for (auto _ : state) {
    stri(integers()[i++ & 1023], s);
    benchmark::DoNotOptimize(s.len());
  }
}
BENCHMARK(BM_stri);

void BM_to_chars_int(benchmark::State& state) {
  // The longest input, -2147483647, takes 11 characters.
  char buf[16];
  size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buf, buf + sizeof buf, integers()[i++ & 1023]);
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(BM_to_chars_int);

void BM_vali(benchmark::State& state) {
  std::vector<str15> in(1024);
  // Each slot gets the text of the integer at the same index, so both vectors must hold 1024
  // entries.
  for (size_t k = 0; k < 1024; ++k) stri(integers()[k], in[k]);
  size_t i = 0;
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vali(in[i++ & 1023], n));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_vali);

void BM_from_chars_int(benchmark::State& state) {
  std::vector<std::string> in;
  char buf[16];
  // Both arguments are evaluated before the string is constructed, so buf already holds this
  // number's digits when they are copied, and it can be reused for the next.
  for (int32_t v : integers()) in.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  size_t i = 0;
  int32_t n = 0;
  for (auto _ : state) {
    const std::string& t = in[i++ & 1023];
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_from_chars_int);

}  // namespace
