// The class directory of a library: a class found by name under the
// directory's rules beside the store's own record find of the same names,
// one listing step in name order, and one step in number order. Like with
// like: the same library of 200 classes made by the directory, single-user,
// warm cache, nothing loaded into the class array. Argument 0: names that
// differ within their first 12 characters (the name index's key); 1: names
// that all share them ("bench_class_" + n), where every find walks all
// classes of the key and a listing step walks the classes before it.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

namespace {

namespace fs = std::filesystem;
constexpr int kClasses = 200;

std::string libpath() {
  static const std::string p =
      (fs::temp_directory_path() / ("zemra-bench-dir-" + std::to_string(::getpid()) + ".lbs")).string();
  return p;
}

std::string classname(int i, bool shared) {
  std::string s = shared ? "bench_class_" : "c";
  s += std::to_string(i);
  if (!shared) s += "_bench_class";
  return s;
}

// A library of kClasses window and report classes.
std::unique_ptr<tqappfileStd> library(bool shared) {
  fs::remove(libpath());
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  if (lib->create(str255(libpath().c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return nullptr;
  classdir dir(lib.get());
  for (int i = 0; i < kClasses; ++i) {
    int32_t n = 0;
    if (dir.insert(str255(classname(i, shared).c_str(), kCsetNative), i % 2 ? kFmtWindow : kFmtReport, n) != 0)
      return nullptr;
  }
  return lib;
}

std::vector<str255> names(bool shared) {
  std::vector<str255> out;
  for (int i = 0; i < kClasses; ++i) out.emplace_back(classname(i, shared).c_str(), kCsetNative);
  return out;
}

// The directory's find: the class array, then the name index with the
// visibility rule.
void BM_DirectoryFindByName(benchmark::State& state) {
  auto lib = library(state.range(0) != 0);
  if (!lib) return state.SkipWithError("no library");
  classdir dir(lib.get());
  const std::vector<str255> all = names(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    int32_t n = 0;
    fmtty type = 0;
    benchmark::DoNotOptimize(dir.find(all[static_cast<size_t>(i++ % kClasses)], n, type, 1, 0));
  }
}
BENCHMARK(BM_DirectoryFindByName)->Arg(0)->Arg(1);

// The store's record find of the same names, without the directory's rules.
void BM_StoreFindByName(benchmark::State& state) {
  auto lib = library(state.range(0) != 0);
  if (!lib) return state.SkipWithError("no library");
  const std::vector<str255> all = names(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lib->crbFindname(all[static_cast<size_t>(i++ % kClasses)]));
}
BENCHMARK(BM_StoreFindByName)->Arg(0)->Arg(1);

// One step of a listing in name order (a whole listing per kClasses steps).
void BM_DirectoryNextByName(benchmark::State& state) {
  auto lib = library(state.range(0) != 0);
  if (!lib) return state.SkipWithError("no library");
  classdir dir(lib.get());
  int32_t n = 0;
  str255 name;
  for (auto _ : state) {
    fmtty type = 0;
    if (!dir.next(n, &name, type, 1, 0)) n = 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_DirectoryNextByName)->Arg(0)->Arg(1);

// One step in number order.
void BM_DirectoryNextId(benchmark::State& state) {
  auto lib = library(state.range(0) != 0);
  if (!lib) return state.SkipWithError("no library");
  classdir dir(lib.get());
  int32_t n = 0;
  for (auto _ : state) {
    fmtty type = 0;
    if (!dir.nextid(n, type)) n = 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_DirectoryNextId)->Arg(0)->Arg(1);

}  // namespace
