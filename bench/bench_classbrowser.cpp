// The class browser opening a library of 1,000 classes beside listing the
// same classes through notation, in the same run, turn about. Ours: a
// browser made at the class list of the library (its model reads every
// class's name, type, superclass and description and sorts them) and its
// window shown and drawn once into its back buffer (the stored view, large
// icons by default), then closed. The peer: one
// method line that makes a list of the same four values of every class of
// the library ($clib.$classes.$makelist), run from its fast form. Both
// sides read the same library in memory, warm; the browser alone draws.
// Run with SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "engine/method/instfmt.h"
#include "ide/classbrowser.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

constexpr int32_t kClasses = 1000;
constexpr int kRounds = 20;

struct engine : benchengine::engine {
  tqtrans trans;
  fmtref lister;
  bool made = false;

  engine() : benchengine::engine({{"lst", kList}}) {
    if (!ready) return;
    threadDMvars::current().currtrans = &trans;
    // The classes of the five kinds a library holds most, after the
    // engine's own code class.
    static constexpr fmtty kKinds[] = {kFmtWindow, kFmtCode, kFmtReport, kFmtMenu, kFmtObject};
    for (int32_t i = 0; i < kClasses; ++i) {
      const std::string name = "class" + std::to_string(i);
      if (instfmt::newclass(&lib, kClass + 1 + i, kKinds[i % 5], str255(name.c_str(), kCsetNative)) != 0) return;
    }
    made = build("set lst to $clib.$classes.$makelist($ref.$name,$ref.$classtype,$ref.$superclass,$ref.$desc)",
                 lister);
    gSetFirstApp(&lib);
    WND_init();
  }
  ~engine() { gSetFirstApp(nullptr); }
};

bool browse(engine& e) {
  auto* browser = new tqfClassBrowser(&e.lib);
  const bool shown = browser->level() == 1 && browser->getCurrentLib() != nullptr &&
                     static_cast<int32_t>(browser->getCurrentLib()->visible().size() +
                                          browser->getCurrentLib()->hidden().size()) > kClasses;
  // Shown, so that the update pass paints it.
  browser->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  delete browser;
  return shown;
}

bool list(engine& e) { return engine::run(e.lister, 0, true) == 0; }

void BM_PairedBrowserFirstPaintAgainstNotationList(benchmark::State& state) {
  static engine e;
  if (!e.ready || !e.made) return state.SkipWithError("no library of 1,000 classes");
  benchpair::alternate(state, kRounds, [&] { return browse(e); }, [&] { return list(e); });
}
BENCHMARK(BM_PairedBrowserFirstPaintAgainstNotationList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
