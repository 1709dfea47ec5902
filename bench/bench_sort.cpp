// List sorts beside std::stable_sort of a std::vector of rows, each row a
// std::vector of std::variant cells holding the same values (a text, a
// whole number and a number per line), on the same keys: one key (the whole
// number) and three keys (text, whole number, number). Both sides sort a
// fresh copy in memory each time; copying is not timed on either side, nor
// is the check, after the first sort, that each reached a stable sort's order.
// The index sort, which orders line numbers and leaves the lines, is paired
// with std::stable_sort of row numbers in the same way. The paired sorts put
// the list beside std::stable_sort of a std::vector of plain structs of the
// same three values (a std::string, an int32_t and a double), as a C++
// program keeps such rows, timed turn about (bench/benchpair.h).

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
#include "bench/benchpair.h"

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

// The order both sides must reach: a stable sort on the same keys.
bool before(const rowdata& a, const rowdata& b, int keys) {
  if (keys == 1) return a.count < b.count;
  if (a.name != b.name) return a.name < b.name;
  if (a.count != b.count) return a.count < b.count;
  return a.amount < b.amount;
}

// True when the list's lines hold the rows in the order of a stable sort
// on the keys (each line's whole number and number read back).
bool sortedlike(lsttype& list, std::vector<rowdata> rows, int keys) {
  std::stable_sort(rows.begin(), rows.end(), [keys](const rowdata& a, const rowdata& b) { return before(a, b, keys); });
  if (list.linecnt() != static_cast<int32_t>(rows.size())) return false;
  fldval v;
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    const rowdata& r = rows[static_cast<size_t>(line - 1)];
    list.getcval(line, 2, kInteger, 0, v);
    if (v.getlong() != r.count) return false;
    list.getcval(line, 3, kNumber, kFloatdp, v);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    if (x != r.amount) return false;
  }
  return true;
}

void BM_ListSort(benchmark::State& state, int32_t lines, int keys) {
  const std::vector<rowdata> rows = makedata(lines);
  const std::unique_ptr<lsttype> source = makelist(rows);
  bool checked = false;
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
    const short code = copy.sort(d, 0);
    if (!checked) {
      state.PauseTiming();
      checked = true;
      const bool ok = code == 0 && sortedlike(copy, rows, keys);
      state.ResumeTiming();
      if (!ok) {
        state.SkipWithError("the list is not in the order of a stable sort");
        break;
      }
    }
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
  bool checked = false;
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
    if (!checked) {
      state.PauseTiming();
      checked = true;
      std::vector<rowdata> want = data;
      std::stable_sort(want.begin(), want.end(),
                       [keys](const rowdata& a, const rowdata& b) { return before(a, b, keys); });
      bool ok = true;
      for (size_t k = 0; k < want.size() && ok; ++k)
        ok = std::get<int32_t>(copy[k][1]) == want[k].count && std::get<double>(copy[k][2]) == want[k].amount;
      state.ResumeTiming();
      if (!ok) {
        state.SkipWithError("the rows are not in the order of a stable sort");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

// The list sort beside std::stable_sort of the plain structs, on the same
// keys, turn about in one run: each batch sorts a fresh copy in memory
// (the copy made untimed, before the batch, on both sides) and the first
// batch of each side is checked against a stable sort's order.
void BM_PairedListSortStructs(benchmark::State& state, int32_t lines, int keys) {
  const std::vector<rowdata> rows = makedata(lines);
  const std::unique_ptr<lsttype> source = makelist(rows);
  std::unique_ptr<lsttype> copy;
  std::vector<rowdata> structs;
  bool oursChecked = false;
  bool peerChecked = false;
  const auto setup = [&](bool ours) {
    short err = 0;
    if (ours) copy = std::make_unique<lsttype>(source.get(), err);
    else structs = rows;
    return err == 0;
  };
  const auto ours = [&] {
    cdeftype d;
    if (keys == 1) {
      addkey(d, *copy, 2);
    } else {
      addkey(d, *copy, 1);
      addkey(d, *copy, 2);
      addkey(d, *copy, 3);
    }
    if (copy->sort(d, 0) != 0) return false;
    if (oursChecked) return true;
    oursChecked = true;
    return sortedlike(*copy, rows, keys);
  };
  const auto peer = [&] {
    std::stable_sort(structs.begin(), structs.end(),
                     [keys](const rowdata& a, const rowdata& b) { return before(a, b, keys); });
    benchmark::DoNotOptimize(structs.data());
    if (peerChecked) return true;
    peerChecked = true;
    std::vector<rowdata> want = rows;
    std::stable_sort(want.begin(), want.end(), [keys](const rowdata& a, const rowdata& b) { return before(a, b, keys); });
    for (size_t k = 0; k < want.size(); ++k)
      if (structs[k].count != want[k].count || structs[k].amount != want[k].amount) return false;
    return true;
  };
  benchpair::alternate(state, 6, ours, peer, setup);
}
BENCHMARK_CAPTURE(BM_PairedListSortStructs, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PairedListSortStructs, lines_1m_3keys, 1000000, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The index sort (the line order of a sort table: a report printed from a
// list, a list searched in order) beside std::stable_sort of the row
// numbers of the same rows by the same keys: neither moves a row. The
// orders are checked once, after the first sort, against a stable sort.
void BM_ListIndexSort(benchmark::State& state, int32_t lines, int keys) {
  const std::vector<rowdata> rows = makedata(lines);
  const std::unique_ptr<lsttype> list = makelist(rows);
  cdeftype d;
  if (keys == 1) {
    addkey(d, *list, 2);
  } else {
    addkey(d, *list, 1);
    addkey(d, *list, 2);
    addkey(d, *list, 3);
  }
  std::vector<int32_t> order(static_cast<size_t>(lines) + 1);
  bool checked = false;
  for (auto _ : state) {
    const short code = list->sort(d, order.data(), 0);
    benchmark::DoNotOptimize(order.data());
    if (!checked) {
      state.PauseTiming();
      checked = true;
      std::vector<int32_t> want(static_cast<size_t>(lines));
      for (int32_t k = 0; k < lines; ++k) want[static_cast<size_t>(k)] = k + 1;
      std::stable_sort(want.begin(), want.end(), [&](int32_t a, int32_t b) {
        return before(rows[static_cast<size_t>(a - 1)], rows[static_cast<size_t>(b - 1)], keys);
      });
      const bool ok = code == 0 && std::equal(want.begin(), want.end(), order.begin() + 1);
      state.ResumeTiming();
      if (!ok) {
        state.SkipWithError("the order is not that of a stable sort");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_StdStableSortIndex(benchmark::State& state, int32_t lines, int keys) {
  const std::vector<rowdata> data = makedata(lines);
  std::vector<row> rows;
  rows.reserve(data.size());
  for (const rowdata& r : data) rows.push_back(row{r.name, r.count, r.amount});
  std::vector<int32_t> order(static_cast<size_t>(lines));
  for (auto _ : state) {
    for (int32_t k = 0; k < lines; ++k) order[static_cast<size_t>(k)] = k;
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
      const row& a = rows[static_cast<size_t>(x)];
      const row& b = rows[static_cast<size_t>(y)];
      if (keys == 1) return a[1] < b[1];
      if (a[0] != b[0]) return a[0] < b[0];
      if (a[1] != b[1]) return a[1] < b[1];
      return a[2] < b[2];
    });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

BENCHMARK_CAPTURE(BM_ListIndexSort, lines_50k_1key, 50000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSortIndex, lines_50k_1key, 50000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListIndexSort, lines_50k_3keys, 50000, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSortIndex, lines_50k_3keys, 50000, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListIndexSort, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSortIndex, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListSort, lines_50k_1key, 50000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSort, lines_50k_1key, 50000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListSort, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSort, lines_1m_1key, 1000000, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListSort, lines_1m_3keys, 1000000, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StdStableSort, lines_1m_3keys, 1000000, 3)->Unit(benchmark::kMillisecond);

}  // namespace
