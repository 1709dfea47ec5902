// Column totals asked through a column item beside the same work done
// without notation: a benchmark file of its own for the list items.
//
// Like with like: one list of 100,000 lines with a number column (two
// places), and on every side the sum of that column. The column item's $sum reads each cell without conversion, as a loop over
// lsttype::getcval does on the same list (and a loop over getcvalp, which
// reads the cell in place without a copy); a std::vector<double> of the
// same values gives the floor of a plain loop. The difference between the
// item and the getcval loop is the price of the request itself; between
// the list loops and the vector, of line storage and values (moving the
// line buffer to each line).

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"

namespace {

constexpr int32_t kLines = 100000;

struct fixture {
  fixture() {
    csetclass::initialise();
    gxmachine().Start();
    short err = 0;
    list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype t;
    t.type = kNumber;
    t.subtype = 2;
    list->addcol(0, t, nullptr);
    for (int32_t k = 1; k <= kLines; ++k) {
      int32_t line = 0;
      list->insline(line);
      const double x = (k % 1000) / 4.0;
      fldval v;
      v.setnum(x, 2);
      list->putcval(line, 1, v);
      plain.push_back(x);
    }
    value.setlist(list, 1, 0);
    holder = tqitemref::makefldval(&valueptr);
    column = tqiListcol::make(1, holder->dup(nullptr), 0);
  }
  ~fixture() {
    delete column;
    delete holder;
  }
  lsttype* list = nullptr;
  fldval value;
  fldval* valueptr = &value;
  tqitemref* holder = nullptr;
  tqiListcol* column = nullptr;
  std::vector<double> plain;
};

fixture& shared() {
  static fixture f;
  return f;
}

void BM_ColumnSumThroughItem(benchmark::State& state) {
  fixture& f = shared();
  locptype loc;
  for (auto _ : state) {
    valpasstype vp(f.column, loc, nullptr, 0);
    fldval result;
    f.column->value1(615, 0, 0, vp, result);
    double x = 0;
    short dp = 0;
    result.getnum(x, dp);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ColumnSumThroughItem)->Unit(benchmark::kMillisecond);

void BM_ColumnSumGetcval(benchmark::State& state) {
  fixture& f = shared();
  for (auto _ : state) {
    double sum = 0;
    for (int32_t line = 1; line <= kLines; ++line) {
      fldval v;
      f.list->getcval(line, 1, fftAnyChar, 255, v);
      double x = 0;
      short dp = 0;
      v.getnum(x, dp);
      sum += x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ColumnSumGetcval)->Unit(benchmark::kMillisecond);

void BM_ColumnSumGetcvalp(benchmark::State& state) {
  fixture& f = shared();
  for (auto _ : state) {
    double sum = 0;
    for (int32_t line = 1; line <= kLines; ++line) {
      fldval* v = nullptr;
      f.list->getcvalp(line, 1, v, 0);
      double x = 0;
      short dp = 0;
      if (v) v->getnum(x, dp);
      sum += x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ColumnSumGetcvalp)->Unit(benchmark::kMillisecond);

void BM_ColumnSumVector(benchmark::State& state) {
  fixture& f = shared();
  for (auto _ : state) {
    double sum = std::accumulate(f.plain.begin(), f.plain.end(), 0.0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ColumnSumVector)->Unit(benchmark::kMillisecond);

}  // namespace
