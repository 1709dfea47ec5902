// Link tables over calculation tokens: a calculation of 32 file class
// references, each followed by an operator, walked with a table that
// changes nothing (classification and scan alone) and with one that
// renumbers every reference (the same walk plus the rewriting, which keeps
// one copy of the tokens and moves each later byte once per reference that
// changes size). Both pairs run on the same tokens with the same reference
// count, so the difference is the rewriting; the growing pair shows the
// cost of references that change size against those that keep it.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "core/util/linktab.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/notation/linktab.h"

namespace {

constexpr int kRefs = 32;

std::vector<uchar> calculation() {
  std::vector<uchar> t;
  for (int i = 0; i < kRefs; ++i) {
    t.push_back(static_cast<uchar>(0x80 + 3));
    t.push_back(static_cast<uchar>(1 + i));
    if (i + 1 < kRefs) t.push_back(kOpAdd);
  }
  return t;
}

void run(benchmark::State& state, int32_t to) {
  clientservice* before = setclientservice(namesclientservice());
  const std::vector<uchar> tokens = calculation();
  linktabtype table(0, 0);
  table.set(3, to);
  locptype loc;
  for (auto _ : state) {
    handle out;
    uchar changed = 0;
    applylinktab(loc, 1, tokens.data(), static_cast<int32_t>(tokens.size()), table, changed, out);
    benchmark::DoNotOptimize(changed);
    out.alloc(0);
  }
  state.SetItemsProcessed(state.iterations() * kRefs);
  setclientservice(before);
}

// Every reference keeps its number: nothing is written.
void BM_LinktabUnchanged(benchmark::State& state) { run(state, 3); }
// Every reference moves to file 7: same size, rewritten in place.
void BM_LinktabRenumberSameSize(benchmark::State& state) { run(state, 7); }
// Every reference moves to file 300: each grows from 2 to 7 bytes.
void BM_LinktabRenumberGrowing(benchmark::State& state) { run(state, 300); }

BENCHMARK(BM_LinktabUnchanged);
BENCHMARK(BM_LinktabRenumberSameSize);
BENCHMARK(BM_LinktabRenumberGrowing);

}  // namespace
