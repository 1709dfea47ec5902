// List sorts beside std::stable_sort of a std::vector of rows, each row a
// std::vector of std::variant cells holding the same values (a text, a
// whole number and a number per line), on the same keys: one key (the whole
// number) and three keys (text, whole number, number). Both sides sort a
// fresh copy in memory each time; copying is not timed on either side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"

namespace {

struct rowdata {
  std::string name;
  int32_t count;
  double amount;
};

std::vector<rowdata> makedata(int32_t n) {
  std::mt19937 rng(42);
  std::vector<rowdata> rows(static_cast<size_t>(n));
  for (rowdata& r : rows) {
    r.name.resize(8);
    for (char& c : r.name) c = static_cast<char>('a' + rng() % 4);
    r.count = static_cast<int32_t>(rng() % 1000);
    r.amount = static_cast<double>(rng() % 100000) / 100.0;
  }
  return rows;
}

std::unique_ptr<lsttype> makelist(const std::vector<rowdata>& rows) {
  short err = 0;
  auto l = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype types[3];
  types[0].type = kCharacter;
  types[0].length = 10;
  types[1].type = kInteger;
  types[2].type = kNumber;
  types[2].subtype = kFloatdp;
  for (finfotype& f : types) {
    fldfnxn none;
    short col = 0;
    l->addcol(col, none, f, nullptr, nullptr, 0);
  }
  for (const rowdata& r : rows) {
    int32_t n = 0;
    l->insline(n);
    fldval a, b, c;
    a.setchar(kCsetNative, reinterpret_cast<const uchar*>(r.name.data()), static_cast<int32_t>(r.name.size()), 0);
    b.setlong(r.count);
    c.setnum(r.amount, kFloatdp);
    l->putcval(n, 1, a);
    l->putcval(n, 2, b);
    l->putcval(n, 3, c);
  }
  l->setcrbline(-1);
  return l;
}

void addkey(cdeftype& d, lsttype& l, short col) {
  finfotype f;
  l.getctyp(col, f);
  d.additem(nullptr, col, f, static_cast<short>(f.length > 0 ? f.length : 0), 0, 0, 0, 0);
}

void BM_ListSort(benchmark::State& state, int32_t lines, int keys) {
  const std::vector<rowdata> rows = makedata(lines);
  const std::unique_ptr<lsttype> source = makelist(rows);
  for (auto _ : state) {
    state.PauseTiming();
    short err = 0;
    lsttype copy(source.get(), err);
    cdeftype d;
    if (keys == 1) {
      addkey(d, copy, 2);
    } else {
      addkey(d, copy, 1);
      addkey(d, copy, 2);
      addkey(d, copy, 3);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(copy.sort(d, 0));
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

using cell = std::variant<std::monostate, int32_t, double, std::string>;
using row = std::vector<cell>;

void BM_StdStableSort(benchmark::State& state, int32_t lines, int keys) {
  const std::vector<rowdata> data = makedata(lines);
  std::vector<row> rows;
  rows.reserve(data.size());
  for (const rowdata& r : data) rows.push_back(row{r.name, r.count, r.amount});
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<row> copy = rows;
    state.ResumeTiming();
    if (keys == 1) {
      std::stable_sort(copy.begin(), copy.end(), [](const row& a, const row& b) { return a[1] < b[1]; });
    } else {
      std::stable_sort(copy.begin(), copy.end(), [](const row& a, const row& b) {
        if (a[0] != b[0]) return a[0] < b[0];
        if (a[1] != b[1]) return a[1] < b[1];
        return a[2] < b[2];
      });
    }
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

BENCHMARK_CAPTURE(BM_ListSort, lines_50k_1key, 50000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSort, lines_50k_1key, 50000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListSort, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSort, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListSort, lines_1m_3keys, 1000000, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSort, lines_1m_3keys, 1000000, 3)->Unit(benchmark::kMillisecond);

}  // namespace
