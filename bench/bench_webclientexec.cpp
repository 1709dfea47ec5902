// Client methods beside the program's own method engine: a loop of
// 1,000,000 turns with one calculation a turn on two local variables, the
// same method text on both sides, each run from its stored lines. Ours is
// the web client's executor running the method as a client-executed event
// method of a form (its lines read and dispatched by the client's own
// sequencer and calculation subset); the peer is the method engine running
// it as a method of a code class on the main stack. The client's form is
// opened from a connect reply made here with the class's client-executed
// methods and the server's core data, as the server would send them. Both
// end by setting the flag from the sum, which each side checks. Paired
// turn about (benchpair.h), one loop a batch.
//   flock /tmp/h/quiet.lock taskset -c 12 build-rel/bench/bench_webclientexec

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/wirelist.h"
#include "library/appfmt.h"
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
  tTWEXform* form = nullptr;
  bool ready = false;
  static int32_t accept(tTWEXinst*, int32_t, const uchar*, int32_t, void*, uchar, const char32_t*, uchar) { return 1; }
  static int32_t quiet(const char32_t*, const char32_t*, void*, uchar) { return 0; }

  sides() {
    if (!engine.ready || !benchengine::storemethod(engine.ref, 0, loop(), {{"i", 0}, {"n", 0}})) return;
    instfmt view(engine.ref);
    view.setsqnum(0, 0);
    if (view.setseqnname(str255("$event", kCsetNative)) != 0) return;
    view.setClientExec(0, 0, true);
    lsttype* methods = nullptr;
    if (view.makeClientMethodsList(methods) != 0 || !methods) return;
    // The client: an instance that took a connect reply of the server's
    // form with the class's client-executed methods and the core data.
    inst = std::make_unique<tTWEXinst>("bench");
    if (!inst->executor() || !tTWEXexec::loaded()) return;
    std::unique_ptr<lsttype> connect(wire::newlist(2));
    wire::settext(connect.get(), wire::addrow(connect.get(), 0), 1, "ZemraClass");
    if (inst->connect(accept, quiet, connect.get(), nullptr) != 0) return;
    crbtype* row = nullptr;
    if (appfmt::newfmtcrb(kFmtRemoteForm, row) != 0) return;
    short err = 0;
    appfmt fmt(row, 1, nullptr, &err);
    fldval list;
    list.setlist(methods, 1, 0);
    row->putfval(5, list);
    handle h;
    if (err != 0 || !fmt.getfmthan(h)) return;
    std::unique_ptr<lsttype> reply(wire::newlist());
    wire::addrow(reply.get(), eTWEXparamHeader);
    int32_t r = wire::addrow(reply.get(), eTWEXparamCoreDataReply);
    wire::settext(reply.get(), r, 2, "bench");
    fldval core = rtaskinst::getCoreData();
    fldval copy = core;
    copy.makemine1();
    wire::set(reply.get(), r, 5, copy);
    r = wire::addrow(reply.get(), eTWEXparamForm);
    wire::setlong(reply.get(), r, 2, 1);
    wire::setbinary(reply.get(), r, 3, h.data(), h.used());
    const std::vector<uchar> body = wire::stored(reply.get());
    if (inst->result(eTWEXmessRConnect, body.data(), static_cast<int32_t>(body.size()), nullptr) != 0) return;
    form = inst->currentForm();
    ready = form && form->methodCount() == 1;
  }

  bool ours() {
    bool discarded = false;
    return inst->executor()->startEvent(form, nullptr, kEventClick, nullptr, nullptr, discarded) &&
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
