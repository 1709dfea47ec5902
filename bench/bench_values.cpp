// Value conversions and comparison: a number value converted to its text
// and back in place, beside snprintf and strtod; the comparison of two
// numbers, two integers and two texts, beside the plain C++ comparison and
// memcmp.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/value/fldval.h"

namespace {

const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::vector<double> out(1024);
    for (double& x : out) x = d(gen);
    return out;
  }();
  return v;
}

// Texts of 24 bytes that differ only in their last four.
const std::vector<std::string>& texts() {
  static const std::vector<std::string> v = [] {
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> d(0, 9999);
    std::vector<std::string> out(1024);
    for (std::string& s : out) {
      char tail[8];
      std::snprintf(tail, sizeof tail, "%04d", d(gen));
      s = std::string("customer number ") + "0000" + tail;
    }
    return out;
  }();
  return v;
}

// ------------------------------------------------------------ number to text and back

void BM_conv_number_text_number(benchmark::State& state) {
  fldval v;
  size_t i = 0;
  double x = 0;
  short dp = 0;
  for (auto _ : state) {
    v.setnum(values()[i++ & 1023], 2);
    v.conv(kCharacter, 255);
    v.conv(kNumber, 255);
    v.getnum(x, dp);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_conv_number_text_number);

void BM_snprintf_strtod(benchmark::State& state) {
  char buf[80];
  size_t i = 0;
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "%.2f", values()[i++ & 1023]);
    const double x = std::strtod(buf, nullptr);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_snprintf_strtod);

// ------------------------------------------------------------ comparison

void BM_compare_numbers(benchmark::State& state) {
  std::vector<fldval> v(1024);
  for (size_t k = 0; k < 1024; ++k) v[k].setnum(values()[k], 2);
  size_t i = 0;
  for (auto _ : state) {
    const short r = v[i & 1023].compare(v[(i + 1) & 1023]);
    ++i;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_compare_numbers);

void BM_compare_doubles(benchmark::State& state) {
  const std::vector<double>& v = values();
  size_t i = 0;
  for (auto _ : state) {
    const double a = v[i & 1023], b = v[(i + 1) & 1023];
    ++i;
    const int r = a < b ? -1 : a > b ? 1 : 0;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_compare_doubles);

void BM_compare_integers(benchmark::State& state) {
  std::vector<fldval> v(1024);
  for (size_t k = 0; k < 1024; ++k) v[k].setlong(static_cast<int32_t>(values()[k]));
  size_t i = 0;
  for (auto _ : state) {
    const short r = v[i & 1023].compare(v[(i + 1) & 1023]);
    ++i;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_compare_integers);

void BM_compare_ints(benchmark::State& state) {
  std::vector<int32_t> v(1024);
  for (size_t k = 0; k < 1024; ++k) v[k] = static_cast<int32_t>(values()[k]);
  size_t i = 0;
  for (auto _ : state) {
    const int32_t a = v[i & 1023], b = v[(i + 1) & 1023];
    ++i;
    const int r = a < b ? -1 : a > b ? 1 : 0;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_compare_ints);

void BM_compare_texts(benchmark::State& state) {
  std::vector<fldval> v(1024);
  for (size_t k = 0; k < 1024; ++k) {
    const std::string& t = texts()[k];
    v[k].setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
  }
  size_t i = 0;
  for (auto _ : state) {
    const short r = v[i & 1023].compare(v[(i + 1) & 1023]);
    ++i;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_compare_texts);

void BM_memcmp_texts(benchmark::State& state) {
  const std::vector<std::string>& v = texts();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& a = v[i & 1023];
    const std::string& b = v[(i + 1) & 1023];
    ++i;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    int r = std::memcmp(a.data(), b.data(), n);
    if (r == 0) r = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_memcmp_texts);

}  // namespace
