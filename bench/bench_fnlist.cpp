// List functions over 100,000 lines: the per-line sum of a calculation
// (function 79) and the count of selected lines (function 41), beside a
// plain loop over a vector doing the same work.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"

namespace {

constexpr int32_t kLines = 100000;

// Variables 1 to 7 of the running method; variable 5 holds the list.
class listtrans : public tqtrans {
 public:
  // Indexed by the variable's own number, hence eight entries for variables 1 to 7.
  exfldval vars[8];
  int16_t getfval(fldfnxn& ref, ffttype, short, fldval& out) override {
    out = vars[ref.xn & 7];
    return 0;
  }
  // Hands out the address of the variable itself, where getfval assigns its value to the caller's.
  bool getfvalp(fldfnxn& ref, fldval*& out, uchar, uchar, uchar) override {
    out = &vars[ref.xn & 7];
    return true;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
};

struct setup {
  listtrans trans;
  locptype loc;
  std::string sum, count;
  std::vector<int32_t> plain;
  std::vector<uchar> selected;
  setup() {
    short err = 0;
    auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype info;
    info.type = kInteger;
    fldfnxn none;
    short col = 0;
    list->addcol(col, none, info, nullptr, nullptr, 0);
    for (int32_t i = 1; i <= kLines; ++i) {
      // Starts at 0 for each insertion; the same variable then names the line to putcval and
      // selline.
      int32_t line = 0;
      list->insline(line);
      fldval v;
      v.setlong(i);
      list->putcval(line, 1, v);
      if (i % 2) list->selline(line, 1, 0);
      plain.push_back(i);
      selected.push_back(i % 2 ? 1 : 0);
    }
    trans.vars[5].setlist(list, 1, 0);
    trans.vars[1].setlong(2);
    // The value summed for each line is variable 1, set to 2 above, and not the list's column, so
    // the result is 2 x 100,000 = 200,000.
    sum = fn(79) + token(kFnLocalVar, 5) + sep() + token(kFnLocalVar, 1) + close();
    count = fn(41) + token(kFnLocalVar, 5) + sep() + token(kFnHash, 120) + close();
  }
  std::string fn(int n) { return std::string(1, static_cast<char>(n)); }
  std::string sep() { return std::string(1, 19); }
  std::string close() { return std::string(1, 6); }
  // Encodes a reference to a variable as the bytes a calculation holds. The string is built from
  // the length n and not up to a terminator, so a zero byte within the token is kept.
  std::string token(int32_t fn, int16_t xn) {
    fldfnxn ref;
    ref.set(loc, fn, xn);
    uchar buf[64];
    int32_t n = 0;
    ref.gettoken(sizeof buf, buf, n);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  double eval(const std::string& tokens) {
    exfldval out;
    evalcalc(&trans, loc, kTokCalc, reinterpret_cast<const uchar*>(tokens.data()),
             static_cast<int32_t>(tokens.size()), 127, 255, out);
    double x = 0;
    short dp = 0;
    out.getnum(x, dp);
    return x;
  }
};
// The benchmarks share one list, built on first use and outside the timed loops; they only read
// it, so their order does not matter.
setup& S() {
  static setup s;
  return s;
}

void BM_SumPerLine(benchmark::State& state) {
  setup& s = S();
  for (auto _ : state) {
    const double total = s.eval(s.sum);
    // An exact comparison is sound here, since a double holds whole numbers of this size without
    // rounding.
    if (total != 2.0 * kLines) state.SkipWithError("wrong sum");
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SumPerLine)->Unit(benchmark::kMillisecond);

void BM_SumPerLine_Vector(benchmark::State& state) {
  setup& s = S();
  for (auto _ : state) {
    double total = 0;
    for (int32_t v : s.plain) {
      // Forces each element to be loaded though its value is not added; without it the compiler
      // could replace the loop by a constant.
      benchmark::DoNotOptimize(v);
      total += 2;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SumPerLine_Vector)->Unit(benchmark::kMillisecond);

void BM_SelectedLineCount(benchmark::State& state) {
  setup& s = S();
  for (auto _ : state) {
    const double n = s.eval(s.count);
    if (n != kLines / 2) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SelectedLineCount)->Unit(benchmark::kMillisecond);

void BM_SelectedLineCount_Vector(benchmark::State& state) {
  setup& s = S();
  for (auto _ : state) {
    int32_t n = 0;
    // The flags are 1 or 0, so adding them counts the selected lines. Nothing inside this loop
    // holds the compiler back, so it may add many flags at once.
    for (uchar b : s.selected) n += b;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SelectedLineCount_Vector)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which runs the registered benchmarks; a second main linked into the same program
// would be a duplicate definition.
BENCHMARK_MAIN();
