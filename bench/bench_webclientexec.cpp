// Client methods beside the program's own method engine: a loop of
// 1,000,000 turns with one calculation a turn on two local variables, the
// same method text on both sides, each run from its stored lines. Ours is
// the web client's executor running the method as a client-executed event
// method of a form (its lines read and dispatched by the client's own
// sequencer and calculation subset); the peer is the method engine running
// it as a method of a code class on the main stack. Both end by setting the
// flag from the sum, which each side checks. Paired turn about
// (benchpair.h), one loop a batch.
//   flock /tmp/h/quiet.lock taskset -c 12 build-rel/bench/bench_webclientexec

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/data/wirelist.h"
#include "server/rtask.h"
#include "webclient/twexexec.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {

constexpr int kTurns = 1000000;
constexpr int kEventClick = 5;

const std::string& loop() {
  static const std::string text = "set n to 0\rfor i from 1 to " + std::to_string(kTurns) +
                                  " step 1\rset n to n+i\rend for\rset #F to n=500000500000";
  return text;
}

struct sides {
  benchengine::engine engine{{"c", kNumber}};
  std::unique_ptr<tTWEXinst> inst;
  std::unique_ptr<tTWEXform> form;
  bool ready = false;

  sides() {
    if (!engine.ready || !benchengine::storemethod(engine.ref, 0, loop(), {{"i", 0}, {"n", 0}})) return;
    instfmt view(engine.ref);
    view.setsqnum(0, 0);
    if (view.setseqnname(str255("$event", kCsetNative)) != 0) return;
    view.setClientExec(0, 0, true);
    // The client: an instance with the server's core data and a form
    // holding the class's client-executed methods.
    inst = std::make_unique<tTWEXinst>("bench");
    if (!inst->executor() || !tTWEXexec::loaded()) return;
    fldval core = rtaskinst::getCoreData();
    fldval copy = core;
    copy.makemine1();
    inst->executor()->coreDataReturned(copy);
    lsttype* methods = nullptr;
    if (view.makeClientMethodsList(methods) != 0 || !methods) return;
    fldval list;
    list.setlist(methods, 1, 0);
    form = std::make_unique<tTWEXform>(inst.get(), 1);
    ready = form->setMethods(list) == 0 && form->methodCount() == 1;
  }

  bool ours() {
    bool discarded = false;
    return inst->executor()->startEvent(form.get(), nullptr, kEventClick, nullptr, nullptr, discarded) &&
           inst->executor()->lastFlag() != 0;
  }
  bool peer() {
    threadGMvars::current().flag = 0;
    return benchengine::engine::run(engine.ref, 0, false) == 0 && threadGMvars::current().flag != 0;
  }
};

sides& S() {
  static sides* s = new sides;  // kept for the process: the engine's stacks may outlive main
  return *s;
}

void BM_PairedClientMethodLoop(benchmark::State& state) {
  sides& s = S();
  if (!s.ready) {
    state.SkipWithError("the method or the client could not be made");
    return;
  }
  benchpair::alternate(state, 5, [&] { return s.ours(); }, [&] { return s.peer(); });
}
BENCHMARK(BM_PairedClientMethodLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
