// The method debugger's cost while it is open with nothing set: the same
// method run on the main stack with the debugger open (its hook asked
// before every line, no breakpoint, no variable breakpoint, no step) and
// with it closed, turn about in one run (benchpair). Both sides run the
// same stored lines from the same warm state: a loop of 1,000,000 turns
// with one calculation a line, and 100,000 calls of a method with two
// parameters that returns their sum. The target: the open side within
// 1.2 times the closed one.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/debugger.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

namespace {

benchengine::engine& E() {
  static auto* e = new benchengine::engine({{"i", kNumber}, {"n", kNumber}});
  return *e;
}

// One run of method 0 of cls, with the debugger open or closed; false when
// it failed or left another sum than want.
bool runwith(const fmtref& cls, bool open, double want) {
  if (open) qdebugger::open();
  else qdebugger::close();
  const int32_t code = benchengine::engine::run(cls, 0, false);
  const bool held = mainStack->top() != nullptr;  // a stop would hold it
  qdebugger::close();
  return code == 0 && !held && benchengine::num(cls, "n") == want;
}

void paired(benchmark::State& state, const fmtref& cls, double want) {
  benchpair::alternate(
      state, 10, [&] { return runwith(cls, true, want); }, [&] { return runwith(cls, false, want); });
}

// The loop: set n to n+i, a million times.
void BM_DebuggerOpenLoop(benchmark::State& state) {
  fmtref cls;
  if (!E().ready || !E().build("set n to 0\rfor i from 1 to 1000000 step 1\rset n to n+i\rend for", cls)) {
    state.SkipWithError("the method does not build");
    return;
  }
  paired(state, cls, 500000500000.0);
  instfmt::release(cls);
}
BENCHMARK(BM_DebuggerOpenLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

// The calls: call 1 (i,n) into n, method 1 returning p+q.
void BM_DebuggerOpenCalls(benchmark::State& state) {
  fmtref cls;
  if (!E().ready ||
      !E().build("set n to 0\rfor i from 1 to 100000 step 1\rcall 1 (i,n) into n\rend for", cls)) {
    state.SkipWithError("the caller does not build");
    return;
  }
  {
    tqcSeqn scratch(cls, 0, 1);
    const locptype at = benchengine::runlocation(cls, scratch);
    if (!benchengine::engine::addvar(at, 127, "p") || !benchengine::engine::addvar(at, 127, "q")) {
      state.SkipWithError("the parameters cannot be declared");
      return;
    }
    rdeftype* def = vtGetffmt(at, 127, 0);
    short fp = 0, fq = 0;
    if (!def || !def->findname(str255("p", kCsetNative), fp, 1) || !def->findname(str255("q", kCsetNative), fq, 1)) {
      state.SkipWithError("the parameters are not found");
      return;
    }
    def->setparmno(fp, 1, 0);
    def->setparmno(fq, 2, 0);
    seqnrec1 rec;
    sqctype1 line(41);  // return with a value
    int32_t es = 0, ee = 0;
    const std::string body = "p+q";
    uchar changed = 0;
    short err = 0;
    if (line.toksqs(0, at, 1, kCsetNative, reinterpret_cast<const uchar*>(body.data()),
                    static_cast<int32_t>(body.size()), es, ee) != 0 ||
        rec.setsqc(1, line, changed) != 0) {
      state.SkipWithError("the callee does not build");
      return;
    }
    rec.checksqlen();
    rec.locvars = new rdeftype(def, err);
    instfmt callee(cls);
    while (callee.getscnt(0) <= 1) callee.insert(0, callee.getscnt(0));
    callee.setsqnum(0, 1);
    if (err != 0 || callee.setseqnrec(rec, 1) != 0) {
      state.SkipWithError("the callee cannot be stored");
      return;
    }
  }
  paired(state, cls, 5000050000.0);
  instfmt::release(cls);
}
BENCHMARK(BM_DebuggerOpenCalls)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
