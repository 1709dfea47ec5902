// A list's notation methods beside a plain std::vector doing the same work
// in the same run, like with like: the same 100,000 lines of two numbers
// (qty and pos) and the same operation on both sides. Summing every qty
// (the list's total of the calculation lst.qty, which reads the cell through
// notation for each line, against a loop adding the vector's values),
// selecting the lines whose qty is above a bound (the list's search by the
// calculation lst.qty>n against a loop that marks the matching rows), and
// sorting by qty descending and back ascending (two list sorts against two
// std::sort calls). Each list method runs from one method line, from the
// method's fast form; the vector side has no interpreter, so the
// difference is the price of notation, calculation and line storage.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/benchengine.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace {

constexpr int32_t kLines = 100000;

// The same values on both sides: qty runs 0 .. 99,999 in a scrambled order.
double qtyof(int32_t k) { return static_cast<double>((static_cast<int64_t>(k) * 7919) % kLines); }

// A library with one code class: the number c and the list lst as class
// variables; methods are built from their text into temporary classes and
// run from their fast form, with a transaction of the thread's own.
struct engine : benchengine::engine {
  engine() : benchengine::engine({{"c", kNumber}, {"lst", kList}}) { threadDMvars::current().currtrans = &trans; }

  static int32_t run(const fmtref& cls) { return benchengine::engine::run(cls, 0, true); }

  // The list in lst of a class (a temporary class has its own class
  // variables), made with the columns qty and pos and 100,000 lines.
  static lsttype* fill(const fmtref& cls) {
    locptype at;
    at.app = cls.app;
    at.cls = cls.cls + locptype::kClassBase;
    fldfnxn r;
    if (!tqclientnames::findname(at, str255("lst", kCsetNative), r, 0)) return nullptr;
    short err = 0;
    auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    fldval lv;
    lv.setlist(fresh, 1, 0);
    vtPutfval(r, lv, 0);
    fldval* held = nullptr;
    if (!vtGetfvalp(r, held, 1) || held == nullptr) return nullptr;
    lsttype* list = held->getlist(0, 1, 0);
    if (list == nullptr) return nullptr;
    finfotype number;
    number.type = kNumber;
    number.subtype = 0;
    str255 qty("qty", kCsetNative), pos("pos", kCsetNative), none;
    fldfnxn unbound;
    short col = 0;
    list->addcol(col, unbound, number, &none, &qty, 1);
    col = 0;
    list->addcol(col, unbound, number, &none, &pos, 1);
    for (int32_t k = 0; k < kLines; ++k) {
      int32_t line = 0;
      list->insline(line);
      fldval v;
      v.setnum(qtyof(k), 0);
      list->putcval(line, 1, v);
      v.setnum(k, 0);
      list->putcval(line, 2, v);
    }
    list->setcurline(1);
    return list;
  }

  tqtrans trans;
};

engine& E() {
  static engine* e = new engine;  // kept for the process: methods may run to its end
  return *e;
}

struct row {
  double qty;
  double pos;
};

std::vector<row> rows() {
  std::vector<row> out(kLines);
  for (int32_t k = 0; k < kLines; ++k) out[static_cast<size_t>(k)] = {qtyof(k), static_cast<double>(k)};
  return out;
}

// Runs one method over the filled list; false when it does not build or run.
void listbench(benchmark::State& state, const std::string& text) {
  engine& e = E();
  fmtref cls;
  if (!e.ready || !e.build(text, cls)) {
    state.SkipWithError("the method does not build");
    return;
  }
  lsttype* list = engine::fill(cls);
  if (list == nullptr) {
    state.SkipWithError("no list");
    return;
  }
  for (auto _ : state) {
    if (engine::run(cls) != 0) {
      state.SkipWithError("the method reported an error");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  tqFastseqn::releaseall(cls);
  instfmt::release(cls);
}

void BM_SumCellsThroughNotation(benchmark::State& state) { listbench(state, "set c to lst.$calctotal(lst.qty)"); }
void BM_SumVector(benchmark::State& state) {
  const std::vector<row> v = rows();
  for (auto _ : state) {
    double sum = 0;
    for (const row& r : v) sum += r.qty;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_SearchThroughNotation(benchmark::State& state) {
  listbench(state, "set c to lst.$search(lst.qty>50000,1,0,1,1)");
}
void BM_SearchVector(benchmark::State& state) {
  const std::vector<row> v = rows();
  std::vector<uchar> selected(v.size());
  for (auto _ : state) {
    size_t first = 0;
    for (size_t k = 0; k < v.size(); ++k) {
      const uchar match = v[k].qty > 50000 ? 1 : 0;
      if (match != selected[k] && first == 0) first = k + 1;
      selected[k] = match;
    }
    benchmark::DoNotOptimize(first);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_SortThroughNotation(benchmark::State& state) {
  listbench(state, "set c to lst.$sort(lst.qty,1)\rset c to lst.$sort(lst.qty,0)");
}
void BM_SortVector(benchmark::State& state) {
  std::vector<row> v = rows();
  for (auto _ : state) {
    std::stable_sort(v.begin(), v.end(), [](const row& a, const row& b) { return a.qty > b.qty; });
    std::stable_sort(v.begin(), v.end(), [](const row& a, const row& b) { return a.qty < b.qty; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_SumCellsThroughNotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchThroughNotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortThroughNotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortVector)->Unit(benchmark::kMillisecond);

}  // namespace
