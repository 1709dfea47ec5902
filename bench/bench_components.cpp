// 1,000,000 reads of a property of a component object through notation,
// beside 1,000,000 indirect calls through a table of functions in plain C++.
//
// - notation: the object is an instance of the sample library's Counter
//   (components/sampleobjects), made from its class name in the separator
//   form as an object variable would be. The path "$value" is resolved
//   once under the instance's item, as a method line holds its path, and
//   valued a million times. Each read goes from the item to the instance's
//   custom attribute, the component's name index, a new call record with
//   the property's id, the bundle's entry procedure (across the module
//   boundary), the SDK's lookup of the object and its answer made through
//   the program's value table, and the result copied out of the record.
// - table: a plain C++ object behind a table of function pointers; each
//   read calls the entry through the table with the message number, which
//   switches on it, looks the object up by its key in a small map, and
//   writes the value through a second table entry into the result.
// Both sides read the same kind of value (a 32-bit whole number) and sum
// the results, which the run checks.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/benchpair.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/calc/names.h"
#include "engine/notation/notparse.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "platform/qfile.h"
#include "plugins/compmanager.h"

namespace {

namespace fs = std::filesystem;
constexpr int kReads = 1000000;
constexpr int kRounds = 10;

// The plain side: a message entry and a value setter in a table.
struct plainobject {
  int32_t value = 0;
};
using plainentry = intptr_t (*)(uint32_t message, uintptr_t key, void* table, int64_t* out);
using plainsetter = void (*)(int64_t* out, int32_t value);
struct plaintable {
  plainentry entry;
  plainsetter setlong;
  std::map<uintptr_t, plainobject>* objects;
};
constexpr uint32_t kGetProperty = 0x130000;

void setlongimpl(int64_t* out, int32_t value) { *out = value; }

intptr_t entryimpl(uint32_t message, uintptr_t key, void* t, int64_t* out) {
  auto* table = static_cast<plaintable*>(t);
  switch (message) {
    case kGetProperty: {
      auto it = table->objects->find(key);
      if (it == table->objects->end()) return 0;
      table->setlong(out, it->second.value);
      return 1;
    }
    default: return 0;
  }
}

struct setup {
  objectinst* object = nullptr;
  std::unique_ptr<tqitemref> start;
  tqitemref* item = nullptr;
  std::map<uintptr_t, plainobject> plainobjects;
  plaintable table{};
  volatile uintptr_t plainkey = 1;
  bool ready = false;

  setup() {
    if (csetclass::initialise() != 0) return;
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    // The build's program folder holds the sample components.
    qfile::setProgramFolder(fs::path(ZEMRA_SAMPLE_COMPONENTS).parent_path().string());
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    short err = 0;
    object = objectinst::make(str255(".SampleObjects.Samples\\Counter", kCsetNative), nullptr, err);
    if (!object) return;
    start.reset(tqiAppinst::make(object));
    static const uchar assign[] = "$value";
    int32_t end = sizeof(assign) - 1, es = 0, ee = 0;
    if (notparse::setfromfullname(start.get(), item, object->getloc(), kCsetNative, assign, 0, end, nullptr, es, ee,
                                  0, 0) != 0 ||
        !item)
      return;
    // The value 7 assigned through the notation, as both sides read it.
    fldval seven, answer;
    seven.setlong(7);
    fldval* parms[] = {&seven};
    item->value(9, 0, 0, object->getloc(), valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(parms), -1, answer,
                0);
    plainobjects[1].value = 7;
    table = plaintable{&entryimpl, &setlongimpl, &plainobjects};
    ready = read() == 7 && plainread() == 7;
    if (!ready) std::fprintf(stderr, "setup: notation %lld, table %lld\n", static_cast<long long>(read()),
                             static_cast<long long>(plainread()));
  }

  int64_t read() {
    fldval result;
    item->value(0, 0, 0, object->getloc(), valpasstype::kAnyType, 0, nullptr, 0, result, 0);
    return result.getlong(nullptr);
  }

  int64_t plainread() {
    int64_t out = 0;
    table.entry(kGetProperty, plainkey, &table, &out);
    return out;
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

bool notationbatch() {
  setup& s = shared();
  int64_t sum = 0;
  for (int i = 0; i < kReads / kRounds; ++i) sum += s.read();
  benchmark::DoNotOptimize(sum);
  return sum == 7LL * (kReads / kRounds);
}

bool tablebatch() {
  setup& s = shared();
  int64_t sum = 0;
  for (int i = 0; i < kReads / kRounds; ++i) sum += s.plainread();
  benchmark::DoNotOptimize(sum);
  return sum == 7LL * (kReads / kRounds);
}

// Ours: the notation reads; the peer: the table calls. A round is a tenth
// of the million on each side, so a run is a million reads of each.
void BM_ComponentPropertyRead(benchmark::State& state) {
  if (!shared().ready) {
    state.SkipWithError("the sample component could not be set up");
    return;
  }
  benchpair::alternate(state, kRounds, notationbatch, tablebatch);
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ComponentPropertyRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
