// Finding a method by name in a class of 240 methods: through the group's
// name index (instfmt::fastfindname), beside a linear scan of the same
// names held in a std::vector in the same run.
//
// Like with like: both sides look up the same 240 names (given in upper
// case, stored in mixed case) in the same order per iteration, and compare
// full names with the same comparison (equal lengths first, then the
// program's comparison without regard to case); the index side also
// converts the name to the internal character set and finds the class, as
// every caller's lookup does. Two name
// sets: names that differ within their first six characters (the usual
// case), and names that all share their first six (the index's worst case:
// one key, so its walk compares every name like the scan).

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"

namespace {

constexpr int kMethods = 240;

std::vector<std::string> makenames(bool shared) {
  std::vector<std::string> names;
  std::mt19937 rng(12345);
  for (int i = 0; i < kMethods; ++i) {
    if (shared) {
      names.push_back("method_" + std::to_string(1000 + i));
    } else {
      std::string n;
      for (int k = 0; k < 10; ++k) n += static_cast<char>('a' + rng() % 26);
      names.push_back(n);
    }
  }
  return names;
}

struct classfixture {
  tqappfile lib;
  std::vector<std::string> names;
  std::vector<str255> keys;
  bool ready = false;

  explicit classfixture(bool shared) : names(makenames(shared)) {
    if (csetclass::initialise() != 0) return;
    if (instfmt::newclass(&lib, 7, kClassTypeCode, str255("bench", kCsetNative)) != 0) return;
    instfmt v(&lib, 7);
    for (int i = 0; i < kMethods; ++i) {
      v.setsqnum(0, static_cast<short>(i));
      if (v.setseqnname(str255(names[i].c_str(), kCsetNative)) != 0) return;
    }
    // The lookups use the names in upper case: found only ignoring case.
    for (const std::string& n : names) {
      str255 k(n.c_str(), kCsetNative);
      k.convcase(1);
      keys.push_back(k);
    }
    ready = v.fastfindname(0, keys[kMethods - 1]) == kMethods - 1;
  }
  ~classfixture() { instfmt::closeapp(&lib); }
};

void lookupindex(benchmark::State& state, bool shared) {
  classfixture f(shared);
  if (!f.ready) {
    state.SkipWithError("class not built");
    return;
  }
  instfmt v(&f.lib, 7);
  int64_t found = 0;
  for (auto _ : state) {
    for (const str255& k : f.keys) found += v.fastfindname(0, k);
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kMethods);
}

void lookupscan(benchmark::State& state, bool shared) {
  classfixture f(shared);
  if (!f.ready) {
    state.SkipWithError("class not built");
    return;
  }
  int64_t found = 0;
  std::vector<str255> stored;
  for (const std::string& n : f.names) stored.emplace_back(n.c_str(), kCsetNative);
  for (auto _ : state) {
    for (const str255& k : f.keys) {
      int n = -1;
      for (int i = 0; i < kMethods; ++i) {
        if (stored[i].len() == k.len() && stored[i].compare(k, 1) == 0) {
          n = i;
          break;
        }
      }
      found += n;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kMethods);
}

void BM_FindMethodIndex(benchmark::State& state) { lookupindex(state, false); }
void BM_FindMethodScan(benchmark::State& state) { lookupscan(state, false); }
void BM_FindMethodIndexSharedPrefix(benchmark::State& state) { lookupindex(state, true); }
void BM_FindMethodScanSharedPrefix(benchmark::State& state) { lookupscan(state, true); }

BENCHMARK(BM_FindMethodIndex);
BENCHMARK(BM_FindMethodScan);
BENCHMARK(BM_FindMethodIndexSharedPrefix);
BENCHMARK(BM_FindMethodScanSharedPrefix);

}  // namespace
