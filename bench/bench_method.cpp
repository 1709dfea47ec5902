// The method engine beside Lua 5.4 running the same work in the same run:
// a loop of 1,000,000 iterations with one calculation per line, run from
// the stored lines and from the fast form, 100,000 calls of a method with
// two parameters that returns a value (also while the built-in task is
// current) and of a getter returning its one parameter, and a method that
// sums 1..n by recursing n levels deep (its time must grow linearly with
// n). The resident memory over 10,000,000 calls is reported beside them.
// The loop and the calls also run paired with Lua turn about in one run
// (BM_Paired*), so that both sides of their ratio see the same machine speed:
// on class variables beside Lua globals, and on the method's own local
// variables beside Lua locals (BM_PairedLocal*).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "server/taskinst.h"
#include "bench/benchengine.h"
#include "bench/benchlua.h"
#include "bench/benchpair.h"

namespace {

// A library with one code class whose class variables i, n and c the
// methods use; methods are built from their text into temporary classes
// compiled against it.
struct engine : benchengine::engine {
  engine() : benchengine::engine({{"i", kNumber}, {"n", kNumber}, {"c", kNumber}}) {}

  // Builds method text with local variables (name, parameter number; 0 for
  // none) into method m of the class's own methods; false when it fails.
  bool store(short m, const std::string& text, std::initializer_list<std::pair<const char*, short>> locals) {
    return benchengine::storemethod(ref, m, text, locals);
  }

  // The number in class variable name of a class.
  static double num(const fmtref& cls, const char* name) { return benchengine::num(cls, name); }
};

engine& E() {
  static engine* e = new engine;  // kept for the process: methods may run to its end
  return *e;
}

// Runs method 0 of cls once an iteration, checks that it leaves want in n,
// and lets the class's methods go.
void runmethod(benchmark::State& state, const fmtref& cls, bool fast, double want, const char* wrong) {
  for (auto _ : state) {
    if (engine::run(cls, 0, fast) != 0) {
      state.SkipWithError("the method reported an error");
      break;
    }
  }
  if (engine::num(cls, "n") != want) state.SkipWithError(wrong);
  tqFastseqn::releaseall(cls);
  instfmt::release(cls);
}

void loopbench(benchmark::State& state, bool fast) {
  engine& e = E();
  fmtref cls;
  if (!e.ready || !e.build("set n to 0\rfor i from 1 to 1000000 step 1\rset n to n+i\rend for", cls)) {
    state.SkipWithError("the method does not build");
    return;
  }
  runmethod(state, cls, fast, 500000500000.0, "the loop gave a wrong sum");
}
void BM_MethodLoopStored(benchmark::State& state) { loopbench(state, false); }
void BM_MethodLoopFast(benchmark::State& state) { loopbench(state, true); }
BENCHMARK(BM_MethodLoopStored)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MethodLoopFast)->Unit(benchmark::kMillisecond)->Iterations(3);

// Builds a temporary class whose method 0 calls method 1 `calls` times:
// method 1 holds two parameters p and q and returns p+q, or, for a getter,
// one parameter p that it returns. An error text, or null when the class is
// ready.
const char* buildcalls(engine& e, fmtref& cls, int calls, bool getter = false) {
  const std::string caller = "set n to 0\rfor i from 1 to " + std::to_string(calls) + " step 1\rcall 1 " +
                             (getter ? "(i)" : "(i,n)") + " into n\rend for";
  if (!e.ready || !e.build(caller, cls)) return "the caller does not build";
  // The callee: its parameters are local variables with parameter numbers.
  {
    tqcSeqn scratch(cls, 0, 1);
    const locptype at = benchengine::runlocation(cls, scratch);
    if (!engine::addvar(at, 127, "p") || (!getter && !engine::addvar(at, 127, "q"))) {
      return "the parameters cannot be declared";
    }
    rdeftype* def = vtGetffmt(at, 127, 0);
    short fp = 0, fq = 0;
    if (!def || !def->findname(str255("p", kCsetNative), fp, 1) ||
        (!getter && !def->findname(str255("q", kCsetNative), fq, 1))) {
      return "the parameters are not found";
    }
    def->setparmno(fp, 1, 0);
    if (!getter) def->setparmno(fq, 2, 0);
    seqnrec1 rec;
    sqctype1 line(41);  // return with a value
    int32_t es = 0, ee = 0;
    const std::string body = getter ? "p" : "p+q";
    uchar changed = 0;
    if (line.toksqs(0, at, 1, kCsetNative, reinterpret_cast<const uchar*>(body.data()),
                    static_cast<int32_t>(body.size()), es, ee) != 0 ||
        rec.setsqc(1, line, changed) != 0) {
      return "the callee does not build";
    }
    rec.checksqlen();
    short err = 0;
    rec.locvars = new rdeftype(def, err);
    instfmt callee(cls);
    while (callee.getscnt(0) <= 1) callee.insert(0, callee.getscnt(0));
    callee.setsqnum(0, 1);
    if (err != 0 || callee.setseqnrec(rec, 1) != 0) {
      return "the callee cannot be stored";
    }
  }
  return nullptr;
}

// Method 0 calls method 1 100,000 times: the sums leave 5000050000 in n,
// a getter the last number.
void callbench(benchmark::State& state, bool fast, bool getter = false) {
  fmtref cls;
  if (const char* error = buildcalls(E(), cls, 100000, getter)) {
    state.SkipWithError(error);
    return;
  }
  if (getter) {
    runmethod(state, cls, fast, 100000.0, "the getter gave a wrong value");
  } else {
    runmethod(state, cls, fast, 5000050000.0, "the calls gave a wrong sum");
  }
}
void BM_MethodCallStored(benchmark::State& state) { callbench(state, false); }
void BM_MethodCallFast(benchmark::State& state) { callbench(state, true); }
// The same calls while the built-in task is current, as it is whenever the
// shell runs: the call's own quick check answers for it as it does for no
// task, so this pairs with BM_MethodCallStored.
void BM_MethodCallInBuiltinTask(benchmark::State& state) {
  if (!E().ready || mainStack == nullptr) {
    state.SkipWithError("the engine does not start");
    return;
  }
  taskinst::initialize();
  superinst* const before = mainStack->gmvars->curtask;
  mainStack->gmvars->curtask = appinst::builtintask;
  callbench(state, false);
  mainStack->gmvars->curtask = before;
  taskinst::terminate();
}
BENCHMARK(BM_MethodCallStored)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MethodCallInBuiltinTask)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MethodCallFast)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MethodGetterStored(benchmark::State& state) { callbench(state, false, true); }
void BM_MethodGetterFast(benchmark::State& state) { callbench(state, true, true); }
BENCHMARK(BM_MethodGetterStored)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MethodGetterFast)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident memory of the process in kilobytes: now (VmRSS) or at its peak
// (VmHWM); 0 when the system does not say.
double residentkb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n);
  std::fclose(f);
  return kb;
}

// 10,000,000 calls of the same method (ten runs of a caller that calls it
// 1,000,000 times): every call makes and frees its run and local variables,
// so the resident memory after the first 1,000,000 calls must hold to the
// end. Run it alone (--benchmark_filter=MethodCallMemory) so that the peak
// is its own.
void BM_MethodCallMemory(benchmark::State& state) {
  fmtref cls;
  if (const char* error = buildcalls(E(), cls, 1000000)) {
    state.SkipWithError(error);
    return;
  }
  double first = 0;
  for (auto _ : state) {
    for (int run = 0; run < 10; ++run) {
      if (engine::run(cls, 0, false) != 0) {
        state.SkipWithError("the caller reported an error");
        break;
      }
      if (run == 0) first = residentkb("VmRSS:");
    }
  }
  if (engine::num(cls, "n") != 500000500000.0) state.SkipWithError("the calls gave a wrong sum");
  state.counters["rss_after_1M_kb"] = first;
  state.counters["rss_after_10M_kb"] = residentkb("VmRSS:");
  state.counters["peak_rss_kb"] = residentkb("VmHWM:");
  tqFastseqn::releaseall(cls);
  instfmt::release(cls);
}
BENCHMARK(BM_MethodCallMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Method 2 of the class sums 1..p by calling itself p levels deep; method 1
// calls it with the depth. Every level has local variables of its own, made
// when it starts and dropped when it ends.
void BM_MethodRecursion(benchmark::State& state) {
  engine& e = E();
  const int64_t depth = state.range(0);
  if (!e.ready || !e.store(2, "if p>0\rcall 2 (p-1) into r\rreturn r+p\rend if\rreturn 0", {{"p", 1}, {"r", 0}}) ||
      !e.store(1, "set c to 0\rcall 2 (" + std::to_string(depth) + ") into c", {})) {
    state.SkipWithError("the methods do not build");
    return;
  }
  for (auto _ : state) {
    if (engine::run(e.ref, 1, false) != 0) {
      state.SkipWithError("the recursion reported an error");
      break;
    }
  }
  if (engine::num(e.ref, "c") != static_cast<double>(depth) * (depth + 1) / 2)
    state.SkipWithError("the recursion gave a wrong sum");
  state.SetComplexityN(depth);
}
BENCHMARK(BM_MethodRecursion)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// The same work in Lua: the loop and the calls on global variables (as the
// methods use class variables), each chunk loaded once.
void luarun(benchmark::State& state, const char* chunk) {
  benchlua::chunk lua(chunk);
  if (!lua.ok()) {
    state.SkipWithError("the chunk does not load");
    return;
  }
  for (auto _ : state) {
    if (!lua.call()) {
      state.SkipWithError("the chunk raised an error");
      break;
    }
  }
}
void BM_LuaLoop(benchmark::State& state) { luarun(state, "n = 0 for k = 1, 1000000 do i = k n = n + i end"); }
void BM_LuaCall(benchmark::State& state) {
  luarun(state, "function add(p, q) return p + q end n = 0 for k = 1, 100000 do i = k n = add(i, n) end");
}
void BM_LuaGetter(benchmark::State& state) {
  luarun(state, "function get(p) return p end n = 0 for k = 1, 100000 do i = k n = get(i) end");
}
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LuaCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LuaGetter)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the pairs timed turn about in one run (see bench/benchpair.h) ---
// Our batch runs method 0 of a class once, the peer's runs a loaded Lua
// chunk once: each enters its program once and does the same number of
// turns on the same kind of variables (class variables; Lua globals), so the
// cost of entering is part of each side's batch alike. Both sides start
// warm from one untimed batch, and the batch ends with the same checks of n.

// One paired method benchmark: the built class's startup method run as one
// batch beside the Lua chunk run as one, `rounds` batches a side; each
// leaves n the sum 1 + ... + count, which both sides must hold at the end.
// The class is released afterwards.
void pairedsum(benchmark::State& state, fmtref& cls, bool fast, const std::string& chunk, int rounds, int count) {
  benchlua::chunk lua(chunk);
  if (!lua.ok()) {
    state.SkipWithError("the chunk does not load");
  } else if (benchpair::alternate(state, rounds, [&] { return engine::run(cls, 0, fast) == 0; },
                                  [&] { return lua.call(); })) {
    const double want = static_cast<double>(count) * (count + 1) / 2;
    if (engine::num(cls, "n") != want || lua.global("n") != want) state.SkipWithError("a side gave a wrong sum");
  }
  tqFastseqn::releaseall(cls);
  instfmt::release(cls);
}

// The method loop beside Lua: each batch is the whole loop of 1,000,000
// turns of set n to n+i (i the loop's own class variable, as the Lua loop
// sets its global i each turn), 20 batches a side.
void pairedloop(benchmark::State& state, bool fast) {
  constexpr int kTurns = 1000000;
  engine& e = E();
  fmtref cls;
  const std::string turns = std::to_string(kTurns);
  if (!e.ready || !e.build("set n to 0\rfor i from 1 to " + turns + " step 1\rset n to n+i\rend for", cls)) {
    state.SkipWithError("the method does not build");
    return;
  }
  pairedsum(state, cls, fast, "n = 0 for k = 1, " + turns + " do i = k n = n + i end", 20, kTurns);
}
void BM_PairedMethodLoopFast(benchmark::State& state) { pairedloop(state, true); }
void BM_PairedMethodLoopStored(benchmark::State& state) { pairedloop(state, false); }
BENCHMARK(BM_PairedMethodLoopFast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairedMethodLoopStored)->Unit(benchmark::kMillisecond)->Iterations(1);

// Method calls with two parameters beside Lua function calls: each batch
// makes 1,000 calls of p+q (a method with parameters p and q; a Lua function
// add(p, q)), 100 batches a side: the 100,000 calls of BM_MethodCallStored
// and BM_LuaCall.
void pairedcalls(benchmark::State& state, bool fast) {
  constexpr int kCalls = 1000;
  fmtref cls;
  if (const char* error = buildcalls(E(), cls, kCalls)) {
    state.SkipWithError(error);
    return;
  }
  pairedsum(state, cls, fast,
            "function add(p, q) return p + q end n = 0 for k = 1, " + std::to_string(kCalls) +
                " do i = k n = add(i, n) end",
            100, kCalls);
}
void BM_PairedMethodCallStored(benchmark::State& state) { pairedcalls(state, false); }
void BM_PairedMethodCallFast(benchmark::State& state) { pairedcalls(state, true); }
BENCHMARK(BM_PairedMethodCallStored)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairedMethodCallFast)->Unit(benchmark::kMillisecond)->Iterations(1);


// --- on local variables (BM_PairedLocal*) ---
// The same loop and calls on the method's own local variables beside Lua's
// locals, as a user writes either when the values need not outlive the
// method. Each batch runs one method once and one Lua chunk once; both
// leave their sum in a class variable (c; the global c) once, at the end.
// Ours: method 5 of the engine's class, locals i and n (numbers: doubles);
// the For line sets i each turn. Lua: `local n`, the numeric for's own
// control variable i (integers); neither side keeps anything between
// batches but the class variable and the global.
constexpr short kLocalLoop = 5, kLocalCaller = 6, kLocalCallee = 7;

// Runs method m of the engine's class as a batch beside the chunk; both must
// leave want in c (by default the sum 1 + ... + count).
void pairedlocal(benchmark::State& state, short m, bool fast, const std::string& chunk, int rounds, int count,
                 double want = -1) {
  engine& e = E();
  benchlua::chunk lua(chunk);
  if (!lua.ok()) {
    state.SkipWithError("the chunk does not load");
  } else if (benchpair::alternate(state, rounds, [&] { return engine::run(e.ref, m, fast) == 0; },
                                  [&] { return lua.call(); })) {
    if (want < 0) want = static_cast<double>(count) * (count + 1) / 2;
    if (engine::num(e.ref, "c") != want || lua.global("c") != want) state.SkipWithError("a side gave a wrong sum");
  }
  tqFastseqn::releaseall(e.ref);
}

// 1,000,000 turns of set n to n+step, 20 batches a side, step i (the sum
// 1 + ... + 1,000,000) or 1 (the count): counting with a whole number, ours
// holds an integer in the number variable n, as Lua's local n is one.
void pairedlocalloop(benchmark::State& state, bool fast, const std::string& step) {
  constexpr int kTurns = 1000000;
  const std::string turns = std::to_string(kTurns);
  if (!E().ready ||
      !E().store(kLocalLoop, "set n to 0\rfor i from 1 to " + turns + " step 1\rset n to n+" + step + "\rend for\rset c to n",
                 {{"i", 0}, {"n", 0}})) {
    state.SkipWithError("the method does not build");
    return;
  }
  pairedlocal(state, kLocalLoop, fast, "local n = 0 for i = 1, " + turns + " do n = n + " + step + " end c = n", 20, kTurns,
              step == "1" ? kTurns : -1);
}
void BM_PairedLocalLoopStored(benchmark::State& state) { pairedlocalloop(state, false, "i"); }
void BM_PairedLocalLoopFast(benchmark::State& state) { pairedlocalloop(state, true, "i"); }
BENCHMARK(BM_PairedLocalLoopStored)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairedLocalLoopFast)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PairedLocalCountStored(benchmark::State& state) { pairedlocalloop(state, false, "1"); }
void BM_PairedLocalCountFast(benchmark::State& state) { pairedlocalloop(state, true, "1"); }
BENCHMARK(BM_PairedLocalCountStored)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairedLocalCountFast)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 calls of a method with two parameters p and q that returns p+q
// (method 7) from a loop on locals (method 6), beside a local Lua function
// add(p, q) called from a loop on locals; 100 batches a side.
void pairedlocalcalls(benchmark::State& state, bool fast) {
  constexpr int kCalls = 1000;
  if (!E().ready || !E().store(kLocalCallee, "return p+q", {{"p", 1}, {"q", 2}}) ||
      !E().store(kLocalCaller,
                 "set n to 0\rfor i from 1 to " + std::to_string(kCalls) + " step 1\rcall " +
                     std::to_string(kLocalCallee) + " (i,n) into n\rend for\rset c to n",
                 {{"i", 0}, {"n", 0}})) {
    state.SkipWithError("the methods do not build");
    return;
  }
  pairedlocal(state, kLocalCaller, fast,
              "local function add(p, q) return p + q end local n = 0 for i = 1, " + std::to_string(kCalls) +
                  " do n = add(i, n) end c = n",
              100, kCalls);
}
void BM_PairedLocalCallStored(benchmark::State& state) { pairedlocalcalls(state, false); }
void BM_PairedLocalCallFast(benchmark::State& state) { pairedlocalcalls(state, true); }
BENCHMARK(BM_PairedLocalCallStored)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairedLocalCallFast)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
