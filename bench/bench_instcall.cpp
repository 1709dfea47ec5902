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
//
// BM_InstCallDirectWithChurn: the direct calls with an instance made and
// freed every 100 calls (a program making instances while it sends).
//
// BM_PairedInstCallFromMethod: the same calls made by a method beside the
// same calls made by Lua 5.4, turn about in one run (bench/benchpair.h).
// Ours: the instance's method $loop (in the bottom class, locals i and n)
// runs `set n to n+$cinst.$addup(i,1)` for i from 0 to 9,999, each call
// reaching $addup two superclasses up, and leaves n in the class variable
// total. Lua: an object whose class inherits from two levels of classes
// through metatables (__index), its method addup in the top one;
// `n = n + obj:addup(i, 1)` for i from 0 to 9,999 on locals, n left in the
// global total. A batch is one such loop, 20 batches a side; both start
// warm, neither keeps anything between batches but the total.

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
#include "core/util/fldfnxn.h"
#include "data/dmcparms.h"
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
#include "bench/benchengine.h"
#include "bench/benchlua.h"
#include "bench/benchpair.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCalls = 100000;
constexpr int kLoopCalls = 10000;  // the calls of one batch of the paired loop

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
    if (base == 0 || mid == 0 || leaf == 0 || !addmethod(base, 0, "$addup", "Return pa+pb", {{"pa", 1}, {"pb", 2}}) ||
        !addvar(leaf, "total") ||
        !addmethod(leaf, 0, "$loop",
                   "set n to 0\rfor i from 0 to " + std::to_string(kLoopCalls - 1) +
                       " step 1\rset n to n+$cinst.$addup(i,1)\rend for\rset total to n",
                   {{"i", 0}, {"n", 0}})) {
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

  // Method m of the class's own methods, with number local variables (name,
  // parameter number; 0 for none).
  bool addmethod(int32_t cls, short m, const char* name, const std::string& text,
                 std::initializer_list<std::pair<const char*, short>> locals) {
    const fmtref ref{lib.get(), cls};
    if (!benchengine::storemethod(ref, m, text, locals)) return false;
    instfmt view(ref);
    view.setsqnum(0, m);
    return view.setseqnname(str255(name, kCsetNative)) == 0;
  }

  // A number class variable of the class.
  bool addvar(int32_t cls, const char* name) {
    locptype at;
    at.app = lib.get();
    at.cls = cls + locptype::kClassBase;
    return benchengine::engine::addvar(at, 121, name);
  }

  // Runs the instance's $loop once.
  bool loop() {
    fldval name, result;
    name.setchar(str255("$loop", kCsetNative), 0);
    inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, &result);
    return true;
  }
  // The class variable total of the instance's class (-1 when not found).
  bool totalref(fldfnxn& r) {
    locptype at;
    at.app = lib.get();
    at.cls = inst->getfref().cls + locptype::kClassBase;
    return tqclientnames::findname(at, str255("total", kCsetNative), r, 0);
  }
  double total() {
    fldfnxn r;
    if (!totalref(r)) return -1;
    fldval v;
    dmcGetfval(r, static_cast<ffttype>(127), 255, v);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  void settotal(double x) {
    fldfnxn r;
    if (!totalref(r)) return;
    fldval v;
    v.setnum(x, 0);
    dmcPutfval(r, v);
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

// The direct calls in a program that also makes instances: every
// kChurnEvery calls an instance of the bottom class is made and freed,
// so the chain of levels has changed before the next call.
constexpr int kChurnEvery = 100;
void BM_InstCallDirectWithChurn(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) return state.SkipWithError("the classes could not be set up");
  const fmtref leaf = s.inst->getfref();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kCalls; ++i) {
      if (i % kChurnEvery == 0) delete new appinst(leaf, nullptr, nullptr, 0, nullptr);
      sum += s.call(setup::direct, i, 1);
    }
    if (sum <= 0) state.SkipWithError("a call gave no value");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_InstCallDirectWithChurn)->Unit(benchmark::kMillisecond);

// The Lua side: base, mid and leaf classes as metatables, obj a leaf.
constexpr const char* kLuaClasses =
    "local base = {} base.__index = base "
    "function base:addup(pa, pb) return pa + pb end "
    "local mid = setmetatable({}, base) mid.__index = mid "
    "local leaf = setmetatable({}, mid) leaf.__index = leaf "
    "obj = setmetatable({}, leaf)";

void BM_PairedInstCallFromMethod(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) return state.SkipWithError("the classes could not be set up");
  benchlua::chunk lua("local obj = obj local n = 0 for i = 0, " + std::to_string(kLoopCalls - 1) +
                          " do n = n + obj:addup(i, 1) end total = n",
                      kLuaClasses);
  if (!lua.ok()) return state.SkipWithError("the chunk does not load");
  const double want = static_cast<double>(kLoopCalls) * (kLoopCalls + 1) / 2;
  s.settotal(0);
  if (benchpair::alternate(state, 20, [&] { return s.loop(); }, [&] { return lua.call(); }) &&
      (s.total() != want || lua.global("total") != want))
    state.SkipWithError("a side gave a wrong sum");
}
BENCHMARK(BM_PairedInstCallFromMethod)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
