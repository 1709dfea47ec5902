// Lists line by line and cell by cell, each beside the nearest plain
// standard-library table: a std::vector of structs or of std::array of five
// integers. Appending a million lines of five columns, reading and writing
// random cells, and inserting and deleting lines in the middle.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"

namespace {

constexpr int kCols = 5;
constexpr int32_t kMillion = 1000000;

struct line5 {
  int32_t a, b, c, d, e;
};
using array5 = std::array<int32_t, kCols>;

std::unique_ptr<lsttype> makelist(int32_t lines) {
  short err = 0;
  std::unique_ptr<lsttype> list(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  finfotype type;
  type.type = kInteger;
  for (int c = 0; c < kCols; ++c) list->addcol(0, type, nullptr);
  fldval v;
  for (int32_t line = 1; line <= lines; ++line) {
    v.setlong(line);
    list->QuickPutCVal(line, 1, v, nullptr, nullptr, 0);
  }
  list->setcrbline(-1);
  return list;
}

// --- appending a million lines of five columns ---

void BM_ListAppendPutcval(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<lsttype> list = makelist(0);
    fldval v;
    for (int32_t k = 0; k < kMillion; ++k) {
      int32_t line = 0;
      list->insline(line);
      for (short c = 1; c <= kCols; ++c) {
        v.setlong(k + c);
        list->putcval(line, c, v);
      }
    }
    list->setcrbline(-1);
    benchmark::DoNotOptimize(list->linecnt());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_ListAppendPutcval)->Unit(benchmark::kMillisecond);

void BM_ListAppendQuickPut(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<lsttype> list = makelist(0);
    fldval v;
    for (int32_t line = 1; line <= kMillion; ++line) {
      for (short c = 1; c <= kCols; ++c) {
        v.setlong(line + c);
        list->QuickPutCVal(line, c, v, nullptr, nullptr, 0);
      }
    }
    list->setcrbline(-1);
    benchmark::DoNotOptimize(list->linecnt());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_ListAppendQuickPut)->Unit(benchmark::kMillisecond);

void BM_VectorOfStructsAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<line5> table;
    for (int32_t k = 0; k < kMillion; ++k) table.push_back({k + 1, k + 2, k + 3, k + 4, k + 5});
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_VectorOfStructsAppend)->Unit(benchmark::kMillisecond);

void BM_VectorOfArraysAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<array5> table;
    for (int32_t k = 0; k < kMillion; ++k) table.push_back({k + 1, k + 2, k + 3, k + 4, k + 5});
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_VectorOfArraysAppend)->Unit(benchmark::kMillisecond);

// --- random cells: read and write ---

constexpr int32_t kRandomLines = 100000;

std::vector<std::pair<int32_t, short>> randomcells() {
  std::mt19937 gen(42);
  std::uniform_int_distribution<int32_t> line(1, kRandomLines);
  std::uniform_int_distribution<int> col(1, kCols);
  std::vector<std::pair<int32_t, short>> cells(4096);
  for (auto& c : cells) c = {line(gen), static_cast<short>(col(gen))};
  return cells;
}

void BM_ListRandomGet(benchmark::State& state) {
  std::unique_ptr<lsttype> list = makelist(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  fldval v;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    list->getcval(c.first, c.second, kInteger, 0, v);
    benchmark::DoNotOptimize(v.getlong());
  }
}
BENCHMARK(BM_ListRandomGet);

void BM_ListRandomPut(benchmark::State& state) {
  std::unique_ptr<lsttype> list = makelist(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  fldval v;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    v.setlong(static_cast<int32_t>(k));
    list->putcval(c.first, c.second, v);
  }
  list->setcrbline(-1);
}
BENCHMARK(BM_ListRandomPut);

void BM_VectorOfArraysRandomGet(benchmark::State& state) {
  std::vector<array5> table(kRandomLines);
  for (int32_t k = 0; k < kRandomLines; ++k) table[k][0] = k + 1;
  auto cells = randomcells();
  size_t k = 0;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    benchmark::DoNotOptimize(table[c.first - 1][c.second - 1]);
  }
}
BENCHMARK(BM_VectorOfArraysRandomGet);

void BM_VectorOfArraysRandomPut(benchmark::State& state) {
  std::vector<array5> table(kRandomLines);
  auto cells = randomcells();
  size_t k = 0;
  for (auto _ : state) {
    const auto& c = cells[k++ & 4095];
    table[c.first - 1][c.second - 1] = static_cast<int32_t>(k);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorOfArraysRandomPut);

// --- inserting and deleting a line in the middle ---

void BM_ListInsertDeleteMiddle(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  std::unique_ptr<lsttype> list = makelist(lines);
  for (auto _ : state) {
    int32_t n = 0;
    list->insline(lines / 2, nullptr, 0, n);
    list->delline(lines / 2 + 1);
  }
  benchmark::DoNotOptimize(list->linecnt());
}
BENCHMARK(BM_ListInsertDeleteMiddle)->Arg(10000)->Arg(kMillion);

void BM_VectorOfStructsInsertEraseMiddle(benchmark::State& state) {
  const auto lines = static_cast<size_t>(state.range(0));
  std::vector<line5> table(lines);
  for (auto _ : state) {
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(lines / 2), line5{});
    table.erase(table.begin() + static_cast<std::ptrdiff_t>(lines / 2 + 1));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorOfStructsInsertEraseMiddle)->Arg(10000)->Arg(kMillion);

}  // namespace
