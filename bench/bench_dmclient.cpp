// The cost the client layer adds to field access, like with like: the same
// hash variable read straight from the variable tables (what a transaction
// did before instances existed) and through the transaction (what every
// variable read of a method does now), with no instance and with instances
// declared; a local variable of a running method read through the
// transaction; a class and an instance variable read through the
// transaction; and a file-class field read through its instance beside the
// same buffer read directly. Same values, same thread, warm, no locking.
#include <benchmark/benchmark.h>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/vartables.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"

namespace {

struct setup {
  tqtrans* trans = nullptr;
  locptype loc{};
  fldfnxn hash;
  fldfnxn field;
  setup() {
    dmclient.addtrans(trans, nullptr, nullptr);
    hash.set(loc, 100, 5);
    fldval v;
    v.setlong(42);
    trans->putfval(hash, v, 1);
    field.set(loc, 5, 1);
  }
  ~setup() { dmclient.closestack(nullptr); dmclient.deltrans(trans); }
  // Field 1 of a variable scope at a location: an integer named count,
  // holding 42.
  fldfnxn counter(const locptype& at, int32_t fn) {
    rdeftype* def = vtGetffmt(at, fn, 1);
    def->setname(1, str255("count", kCsetNative));
    finfotype f;
    f.type = kInteger;
    def->setfinfo(1, f);
    vtFfmtchanged(at, fn);
    fldfnxn var;
    var.set(at, fn, 1);
    fldval v;
    v.setlong(42);
    trans->putfval(var, v, 1);
    return var;
  }
  // Declares file 5 in memory with one integer field, holding 42.
  void declare() {
    dmclient.setfileno(trans, loc, 5, str255("people", kCsetNative), kDmdMemory, nullptr, 0);
    short err = 0;
    auto* def = new rdeftype(err);
    def->setname(1, str255("code", kCsetNative));
    finfotype f;
    f.type = kInteger;
    def->setfinfo(1, f);
    dmclient.findclf(trans, loc, 5)->setffmt(def);
    fldval v;
    v.setlong(42);
    trans->putfval(field, v, 1);
  }
};

// Reads a variable that holds 42 through the transaction, as every method
// line reads one.
void readloop(benchmark::State& state, setup& s, fldfnxn& var) {
  fldval out;
  for (auto _ : state) {
    s.trans->getfval(var, kInteger, 0, out);
    benchmark::DoNotOptimize(out.getlong());
  }
  if (out.getlong() != 42) state.SkipWithError("the variable did not hold its value");
}

void BM_HashReadVariableTables(benchmark::State& state) {
  setup s;
  fldval out;
  for (auto _ : state) {
    vtGetfval(s.hash, kInteger, 0, out);
    benchmark::DoNotOptimize(out.getlong());
  }
}
BENCHMARK(BM_HashReadVariableTables);

void BM_HashReadTransaction(benchmark::State& state) {
  setup s;
  if (state.range(0)) s.declare();
  fldval out;
  for (auto _ : state) {
    s.trans->getfval(s.hash, kInteger, 0, out);
    benchmark::DoNotOptimize(out.getlong());
  }
  state.SetLabel(state.range(0) ? "instances declared" : "no instance");
}
BENCHMARK(BM_HashReadTransaction)->Arg(0)->Arg(1);

// A local variable (field 1 of file 127, an integer holding 42) of a live
// method run, read the way every method line reads one.
void BM_LocalReadTransaction(benchmark::State& state) {
  setup s;
  tqcSeqn run;
  locptype at = s.loc;
  at.seqn = &run;
  fldfnxn local = s.counter(at, 127);
  readloop(state, s, local);
}
BENCHMARK(BM_LocalReadTransaction);

// A class variable (file 121) and an instance variable (126) of a class,
// an integer holding 42, read through the transaction as method lines read
// them: the same work for both, the row found by class or by instance.
void BM_VariableReadTransaction(benchmark::State& state) {
  setup s;
  tqappfile lib;
  superinst inst;
  locptype at = s.loc;
  at.app = &lib;
  at.cls = 3 + locptype::kClassBase;
  at.inst = &inst;
  const auto fn = static_cast<int32_t>(state.range(0));
  fldfnxn var = s.counter(at, fn);
  readloop(state, s, var);
  state.SetLabel(fn == 121 ? "class variable" : "instance variable");
}
BENCHMARK(BM_VariableReadTransaction)->Arg(121)->Arg(126);

void BM_FileFieldReadInstance(benchmark::State& state) {
  setup s;
  s.declare();
  fldval out;
  for (auto _ : state) {
    s.trans->getfval(s.field, kInteger, 0, out);
    benchmark::DoNotOptimize(out.getlong());
  }
}
BENCHMARK(BM_FileFieldReadInstance);

void BM_FileFieldReadBuffer(benchmark::State& state) {
  setup s;
  s.declare();
  crbtype* row = dmclient.findclf(s.trans, s.loc, 5)->rows();
  fldval out;
  for (auto _ : state) {
    row->getfval(1, kInteger, 0, out, 0, &s.loc);
    benchmark::DoNotOptimize(out.getlong());
  }
}
BENCHMARK(BM_FileFieldReadBuffer);

}  // namespace
