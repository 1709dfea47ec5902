// 100,000 calls of an inherited class method of an instance, three levels
// deep (the method is in the top superclass, the instance is of the bottom
// class), through notation beside the same calls without notation.
//
// Like with like: both sides make the same 100,000 calls from the same loop,
// with the same two number parameters, to the same method ($addup: "Return
// pa+pb") of the same instance, and read the same return value. Each call
// walks the instance's levels from the bottom class down to the top
// superclass and runs the method on the main stack.
// - notation: each call reads the notation text "$addup" under an instance
//   item (the name becomes a custom attribute item, as in a calculation's
//   path), calls that item with the parameters and frees it;
// - direct: each call sends the message by name to the instance through
//   the method engine's level walk (no text read, no notation item).
// What only the notation side does is the notation: reading the name,
// making and freeing the item, and the item's call passing to the walk.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchengine.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/notation/notparse.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/tqiappinst.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCalls = 100000;

struct setup {
  std::unique_ptr<tqappfileStd> lib;
  appinst* inst = nullptr;
  bool ready = false;

  setup() {
    if (csetclass::initialise() != 0) return;
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    const std::string path =
        (fs::temp_directory_path() / ("zemra-bench-instcall-" + std::to_string(::getpid()) + ".lbs")).string();
    fs::remove(path);
    lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    if (lib->create(str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return;
    const int32_t base = addclass("base", "");
    const int32_t mid = addclass("mid", "base");
    const int32_t leaf = addclass("leaf", "mid");
    if (base == 0 || mid == 0 || leaf == 0 || !addmethod(base, "$addup", "Return pa+pb")) {
      std::fprintf(stderr, "setup: classes %d %d %d\n", base, mid, leaf);
      return;
    }
    inst = new appinst(fmtref{lib.get(), leaf}, nullptr, nullptr, 0, nullptr);
    fldval ignored;
    inst->construct(inst->getloc(), nullptr, 0, ignored, 0);
    const double d = call(direct, 1, 2), n = call(notation, 1, 2);
    ready = d == 3 && n == 3;
    if (!ready) std::fprintf(stderr, "setup: direct %g notation %g\n", d, n);
  }

  int32_t addclass(const char* name, const std::string& super) {
    classdir dir(lib.get());
    int32_t n = 0;
    if (dir.insert(str255(name, kCsetNative), kFmtObject, n) != 0) return 0;
    if (!super.empty()) {
      fldval v;
      v.setbinary(kBinary, reinterpret_cast<const uchar*>(super.data()), static_cast<int32_t>(super.size()), 0);
      if (dir.setinfo(n, 9, v) != 0) return 0;
    }
    return n;
  }

  // Method 0 of the class's own methods, with two number parameters pa and pb.
  bool addmethod(int32_t cls, const char* name, const std::string& text) {
    const fmtref ref{lib.get(), cls};
    if (!benchengine::storemethod(ref, 0, text, {{"pa", 1}, {"pb", 2}})) return false;
    instfmt view(ref);
    view.setsqnum(0, 0);
    return view.setseqnname(str255(name, kCsetNative)) == 0;
  }

  enum way { direct, notation };

  double call(way how, double a, double b) {
    fldval pa, pb, result;
    pa.setnum(a, 0);
    pb.setnum(b, 0);
    fldval* parms[] = {&pa, &pb};
    if (how == direct) {
      fldval name;
      name.setchar(str255("$addup", kCsetNative), 0);
      inst->customattrib(nullptr, 0, &name, 0, nullptr, reinterpret_cast<uchar*>(parms), -2, &result);
    } else {
      static const uchar text[] = "$addup";
      std::unique_ptr<tqitemref> start(tqiAppinst::make(inst));
      tqitemref* item = nullptr;
      int32_t end = sizeof(text) - 1, es = 0, ee = 0;
      if (notparse::setfromfullname(start.get(), item, inst->getloc(), kCsetNative, text, 0, end, nullptr, es, ee,
                                    0, 0) != 0)
        return -1;
      item->value(0, 0, 0, inst->getloc(), valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(parms), -2, result,
                  0);
      start->deletechild(item);
    }
    double x = 0;
    short dp = 0;
    result.getnum(x, dp);
    return x;
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

void run(benchmark::State& state, setup::way how) {
  setup& s = shared();
  if (!s.ready) {
    state.SkipWithError("the classes could not be set up");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kCalls; ++i) sum += s.call(how, i, 1);
    if (sum <= 0) state.SkipWithError("a call gave no value");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_InstCallNotation(benchmark::State& state) { run(state, setup::notation); }
void BM_InstCallDirect(benchmark::State& state) { run(state, setup::direct); }
BENCHMARK(BM_InstCallNotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstCallDirect)->Unit(benchmark::kMillisecond);

}  // namespace
