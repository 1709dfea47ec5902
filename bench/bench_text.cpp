// Case-insensitive comparison of text: the character maps beside the C
// library's strncasecmp over the same bytes.

#include <benchmark/benchmark.h>

#include <string>
#include <strings.h>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"

namespace {

// Times comparisons of two strings of equal length that differ only in letter case, so a
// comparison that ignores case meets no early difference to stop at. The inputs repeat the
// alphabet, one in small letters and one in capitals, and are built before the timed loop. The two
// benchmarks on raw bytes use the same lengths and report bytes per second, which lets their rates
// be set side by side.
std::string sample(std::size_t n, bool upper) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((upper ? 'A' : 'a') + i % 26));
  return s;
}

void BM_CompareIgnoringCase(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string a = sample(n, false), b = sample(n, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(csetclass::compare(kCsetNative, reinterpret_cast<const uchar*>(a.data()),
                                                static_cast<int32_t>(n), kCsetNative,
                                                reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(n), 1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_CompareIgnoringCase)->Arg(16)->Arg(255)->Arg(4096);

void BM_strncasecmp(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string a = sample(n, false), b = sample(n, true);
  // The sample holds no null byte, so strncasecmp runs to n instead of ending early at a
  // terminator.
  for (auto _ : state) benchmark::DoNotOptimize(strncasecmp(a.c_str(), b.c_str(), n));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_strncasecmp)->Arg(16)->Arg(255)->Arg(4096);

// The two operands carry different character set tags, unlike the raw byte benchmark, which passes
// the same set twice. No byte count is set, so the result is time per call.
void BM_StringCompareIgnoringCase(benchmark::State& state) {
  str255 a(sample(255, false).c_str(), kCsetNative), b(sample(255, true).c_str(), kCsetPlatform);
  for (auto _ : state) benchmark::DoNotOptimize(a.compare(b, 1));
}
BENCHMARK(BM_StringCompareIgnoringCase);

}  // namespace
