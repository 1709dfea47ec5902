// The library file store: finding a class record by number and by name, a
// whole open of a library (with its header checks), and the password hash
// an open's check costs. Each pairs like with like: the same library of 200
// classes, single-user, warm cache, in every case that reads classes.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "library/apphead.h"
#include "library/appstore.h"

namespace {

namespace fs = std::filesystem;
constexpr int kClasses = 200;

std::string libpath() {
  static const std::string p = (fs::temp_directory_path() / ("zemra-bench-lib-" + std::to_string(::getpid()) + ".lbs")).string();
  return p;
}

std::string classname(int i) { return "bench_class_" + std::to_string(i); }

// A library of kClasses classes, each with a class row of 2,000 bytes.
std::unique_ptr<tqappfileStd> library() {
  fs::remove(libpath());
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  if (lib->create(str255(libpath().c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return nullptr;
  std::vector<uchar> row(2000, 0x5A);
  for (int i = 0; i < kClasses; ++i) {
    lib->crbClear();
    fldval v;
    v.setchar(str255(classname(i).c_str(), kCsetNative), 0);
    lib->crbPutfval(2, v);
    v.setlong(1 + i % 13);
    lib->crbPutfval(4, v);
    v.setlong(0);
    lib->crbPutfval(5, v);
    v.setbinary(kBinary, row.data(), static_cast<int32_t>(row.size()), 0);
    lib->crbPutfval(11, v);
    if (lib->crbInsert(0, 1) != 0) return nullptr;
  }
  return lib;
}

void BM_FindClassByNumber(benchmark::State& state) {
  auto lib = library();
  if (!lib) return state.SkipWithError("no library");
  int i = 0;
  for (auto _ : state) {
    // Alternating numbers: never the record already current.
    benchmark::DoNotOptimize(lib->crbFindid(257 + (i++ % kClasses)));
  }
}
BENCHMARK(BM_FindClassByNumber);

void BM_FindClassByName(benchmark::State& state) {
  auto lib = library();
  if (!lib) return state.SkipWithError("no library");
  std::vector<str255> names;
  for (int i = 0; i < kClasses; ++i) names.emplace_back(classname(i).c_str(), kCsetNative);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lib->crbFindname(names[static_cast<size_t>(i++ % kClasses)]));
}
BENCHMARK(BM_FindClassByName);

void BM_OpenLibrary(benchmark::State& state) {
  { auto made = library(); }
  for (auto _ : state) {
    tqappfileStd lib;
    uchar converted = 0;
    benchmark::DoNotOptimize(
        lib.open(str255(libpath().c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, converted));
  }
}
BENCHMARK(BM_OpenLibrary)->Unit(benchmark::kMillisecond);

// One password compared: the key derivation with the iterations new blocks
// are written with.
void BM_PasswordCheck(benchmark::State& state) {
  guh::block b;
  if (!b.init() || !b.setpassword(1, str15("a password", kCsetNative))) return state.SkipWithError("no block");
  const str15 given("a password", kCsetNative);
  for (auto _ : state) benchmark::DoNotOptimize(b.matches(1, given));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

}  // namespace
