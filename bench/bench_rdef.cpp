// Field names and RAM indexes: name lookup in a 400-column record
// definition (with and without ignoring case) beside std::unordered_map and
// a linear scan of the same names; a RAM index of 100,000 keys (insertion in
// ascending and in random order, lookups) beside std::map.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/ramindex.h"
#include "core/data/rdeftype.h"

namespace {

// Both halves run contenders over the same generated data. In the first, columnnames supplies the
// names for the record definition, the hash map and the scan, and sought picks the ones to look
// up. In the second, keys supplies the numbers for the RAM index and the map, with putkey turning
// each number into the bytes the index takes. Name sets, filled definitions and the structures
// searched by the find benchmarks are built before the timed loops, while the insert benchmarks
// build their container anew inside theirs.
constexpr int kColumns = 400;
constexpr int kKeys = 100000;

// Column names. Shared: the names fall into five groups of 80 that share
// their first six characters (custom_field0, amount_field1 ...), the worst
// case of the name index, whose keys hold six characters. Distinct: names
// whose first six characters differ (f000_total, f001_total ...).
std::vector<std::string> columnnames(bool shared) {
  static const char* stems[] = {"custom", "amount", "orderx", "invoic", "produc"};
  std::vector<std::string> names;
  for (int i = 0; i < kColumns; ++i) {
    if (shared) {
      // The stem goes round by i % 5 and the number keeps the name unique: column index 7 gives
      // "orderx_field7".
      names.push_back(std::string(stems[i % 5]) + "_field" + std::to_string(i));
    } else {
      char buf[16];
      // Three padded digits put the whole number within the first six characters: index 7 gives
      // "f007_total", ten characters and the terminator in the 16 bytes.
      std::snprintf(buf, sizeof buf, "f%03d_total", i);
      names.push_back(buf);
    }
  }
  return names;
}

// The names looked up: every 7th column, in a different case.
std::vector<std::string> sought(bool upper, bool shared) {
  std::vector<std::string> out;
  const auto names = columnnames(shared);
  // This takes indexes 0, 7, ... 399, so 58 names; as 7 and 5 share no factor, all five stems are
  // among them.
  for (int i = 0; i < kColumns; i += 7) {
    std::string s = names[static_cast<std::size_t>(i)];
    if (upper) std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    out.push_back(s);
  }
  return out;
}

// Columns are numbered from 1, so the name at index 0 becomes column 1. The caller gets the
// pointer to the new definition.
rdeftype* makedefinition(bool shared) {
  short err = 0;
  auto* d = new rdeftype(err);
  const auto names = columnnames(shared);
  for (int i = 0; i < kColumns; ++i)
    d->setname(static_cast<short>(i + 1), str255(names[static_cast<std::size_t>(i)].c_str(), kCsetNative));
  return d;
}

rdeftype& definition(bool shared) {
  // Both definitions are made on the first call, whichever is asked for, and stay until the
  // process ends, so the reference returned remains valid across benchmarks.
  static rdeftype* defs[2] = {makedefinition(false), makedefinition(true)};
  return *defs[shared ? 1 : 0];
}

void BM_RdefFindname(benchmark::State& state) {
  const uchar nocase = static_cast<uchar>(state.range(0));
  const bool shared = state.range(1) != 0;
  rdeftype& def = definition(shared);
  std::vector<str255> names;
  // The conversion to str255 happens here, outside the timed loop, so only findname itself is
  // measured.
  for (const auto& s : sought(nocase != 0, shared)) names.emplace_back(s.c_str(), kCsetNative);
  for (auto _ : state) {
    for (const str255& name : names) {
      short n = 0;
      benchmark::DoNotOptimize(def.findname(name, n, nocase));
      benchmark::DoNotOptimize(n);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_RdefFindname)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"nocase", "shared"});

void BM_UnorderedMapFind(benchmark::State& state) {
  const bool nocase = state.range(0) != 0;
  const bool shared = state.range(1) != 0;
  std::unordered_map<std::string, int> map;
  const auto all = columnnames(shared);
  for (int i = 0; i < kColumns; ++i) {
    std::string key = all[static_cast<std::size_t>(i)];
    // Folding the stored keys once here lets a plain hash lookup ignore case. No two names become
    // equal by it, since their numbers differ.
    if (nocase) std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    map.emplace(key, i + 1);
  }
  const auto names = sought(nocase, shared);
  for (auto _ : state) {
    for (const std::string& name : names) {
      // Ignoring case costs an upper-cased copy of the sought name.
      std::string key = name;
      // The sought names are already in upper case when nocase is set, but they are folded again
      // so that the cost counts in the time.
      if (nocase) std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
      auto it = map.find(key);
      benchmark::DoNotOptimize(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_UnorderedMapFind)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"nocase", "shared"});

void BM_LinearScanFind(benchmark::State& state) {
  const bool nocase = state.range(0) != 0;
  const bool shared = state.range(1) != 0;
  const auto all = columnnames(shared);
  const auto names = sought(nocase, shared);
  for (auto _ : state) {
    for (const std::string& name : names) {
      int found = 0;
      for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& c = all[i];
        // std::equal below reads as many characters from name as c has, so the lengths must match
        // first. The test also saves comparisons among the shared names, which are 13 to 15
        // characters long, but none among the distinct ones, which all have ten.
        if (c.size() != name.size()) continue;
        const bool eq = nocase ? std::equal(c.begin(), c.end(), name.begin(),
                                            [](char a, char b) {
                                              return std::toupper(static_cast<unsigned char>(a)) ==
                                                     std::toupper(static_cast<unsigned char>(b));
                                            })
                               : c == name;
        if (eq) {
          // The result is a column number from 1, as in the definition, which leaves 0 for a name
          // not found.
          found = static_cast<int>(i) + 1;
          break;
        }
      }
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_LinearScanFind)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"nocase", "shared"});

// ---------------------------------------------------------------- RAM index

// Keys of 8 bytes: a 64-bit number, most significant byte first, so that
// byte order is numeric order.
std::vector<uint64_t> keys(bool shuffled) {
  std::vector<uint64_t> k(kKeys);
  // The cast makes the product 64 bits wide. The largest, 99,999 times the factor, is far below
  // the limit, so nothing wraps and no key occurs twice.
  for (int i = 0; i < kKeys; ++i) k[static_cast<std::size_t>(i)] = static_cast<uint64_t>(i) * 2654435761u;
  std::sort(k.begin(), k.end());
  // The fixed seed gives the index and the map the same random order in every run.
  if (shuffled) std::shuffle(k.begin(), k.end(), std::mt19937(42));
  return k;
}

void putkey(uchar* buf, uint64_t v) {
  // The shift falls from 56 to 0. Index 1 of the ascending keys gives 00 00 00 00 9E 37 79 B1 and
  // index 2 gives 00 00 00 01 3C 6E F3 62, which compare correctly byte by byte; with the lowest
  // byte first, B1 against 62 would reverse them.
  for (int i = 0; i < 8; ++i) buf[i] = static_cast<uchar>(v >> (56 - 8 * i));
}

void BM_RamIndexInsert(benchmark::State& state) {
  const auto k = keys(state.range(0) != 0);
  for (auto _ : state) {
    uchar key[12];
    // The index is given the key buffer once, here, and addindex takes no arguments, so the buffer
    // and the item number must both be set before each call. The buffer is declared first and so
    // outlives the index.
    ramindexbin idx(8, key, 1);
    for (int i = 0; i < kKeys; ++i) {
      putkey(key, k[static_cast<std::size_t>(i)]);
      idx.setitemno(i);
      idx.addindex();
    }
    benchmark::DoNotOptimize(idx.count());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_RamIndexInsert)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BM_StdMapInsert(benchmark::State& state) {
  const auto k = keys(state.range(0) != 0);
  for (auto _ : state) {
    // The map is made and destroyed within each iteration, as the index is, so freeing its 100,000
    // entries counts in the time too.
    std::map<uint64_t, int> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(k[static_cast<std::size_t>(i)], i);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdMapInsert)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BM_RamIndexFind(benchmark::State& state) {
  const auto k = keys(true);
  uchar key[12];
  ramindexbin idx(8, key, 1);
  for (int i = 0; i < kKeys; ++i) {
    putkey(key, k[static_cast<std::size_t>(i)]);
    idx.setitemno(i);
    idx.addindex();
  }
  std::size_t i = 0;
  for (auto _ : state) {
    putkey(key, k[i]);
    // The fill left the item number at 99,999, the last one set; each search starts with it at 0.
    idx.setitemno(0);
    int32_t item = -1;
    benchmark::DoNotOptimize(idx.findindex(0, item));
    benchmark::DoNotOptimize(item);
    // Each iteration looks up one key, in the order of insertion, and starts over after the last,
    // so every lookup seeks a key that was added.
    if (++i == k.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RamIndexFind);

void BM_StdMapFind(benchmark::State& state) {
  const auto k = keys(true);
  std::map<uint64_t, int> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(k[static_cast<std::size_t>(i)], i);
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(k[i]);
    benchmark::DoNotOptimize(it);
    if (++i == k.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMapFind);

}  // namespace
