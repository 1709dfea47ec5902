// Making and closing 10,000 instances of a class, beside the same number of
// plain heap objects registered in a std::unordered_map in the same run.
//
// Like with like: each instance is a heap object that takes a new number,
// is entered under it in a registry of live objects (a hash map behind a
// lock), is linked at the end of a list of all instances, gets a name and is
// entered under it in an index of names; closing it takes it out of all of
// them and frees it. The peer does exactly that for a plain object (a number,
// a std::string name, two list links) with a std::unordered_map keyed by
// number and a std::unordered_multimap keyed by name, each behind a
// std::mutex, and the same name texts. What only the instance does on top is
// what an instance is: asking the class for its type and superclass, and,
// for the window class, choosing a name that no other instance of its type
// has (the class name, then the class name and the unique number). Two
// classes: an object class (generated names, no uniqueness test) and a
// window class (numbered names, a uniqueness test per instance).

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/instance.h"

namespace {

constexpr int kInstances = 10000;

struct library {
  tqappfile lib;
  fmtref object{&lib, 1};
  fmtref window{&lib, 2};
  library() {
    csetclass::initialise();
    instfmt::newclass(&lib, 1, kClassTypeObject, str255("thing", kCsetNative));
    instfmt::newclass(&lib, 2, 2, str255("wnd", kCsetNative));
  }
};

library& shared() {
  static library* l = new library;
  return *l;
}

void BM_Instances(benchmark::State& state) {
  library& l = shared();
  const fmtref cls = state.range(0) == 0 ? l.object : l.window;
  std::vector<appinst*> made(kInstances);
  for (auto _ : state) {
    for (int i = 0; i < kInstances; ++i) made[i] = new appinst(cls, nullptr, nullptr, 0, nullptr);
    for (int i = 0; i < kInstances; ++i) made[i]->forceclose(0);
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
  state.SetLabel(state.range(0) == 0 ? "object class" : "window class");
}
BENCHMARK(BM_Instances)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: plain objects, registered and named the same way.
struct plain {
  int32_t id;
  std::string name;
  plain* prev = nullptr;
  plain* next = nullptr;
};

struct registry {
  std::mutex lock;
  std::unordered_map<int32_t, plain*> byid;
  std::unordered_multimap<std::string, plain*> byname;
  plain* first = nullptr;
  plain* last = nullptr;
  int32_t lastid = 0;
  int32_t lastname = 0;
};

void BM_PlainObjects(benchmark::State& state) {
  registry r;
  std::vector<plain*> made(kInstances);
  for (auto _ : state) {
    for (int i = 0; i < kInstances; ++i) {
      auto* p = new plain;
      std::lock_guard<std::mutex> g(r.lock);
      p->id = ++r.lastid;
      r.byid.emplace(p->id, p);
      p->name = "_____" + std::to_string(r.lastname++) + "_thing";
      r.byname.emplace(p->name, p);
      p->prev = r.last;
      if (r.last)
        r.last->next = p;
      else
        r.first = p;
      r.last = p;
      made[i] = p;
    }
    for (int i = 0; i < kInstances; ++i) {
      plain* p = made[i];
      {
        std::lock_guard<std::mutex> g(r.lock);
        r.byid.erase(p->id);
        auto [from, to] = r.byname.equal_range(p->name);
        for (auto it = from; it != to; ++it)
          if (it->second == p) {
            r.byname.erase(it);
            break;
          }
        (p->prev ? p->prev->next : r.first) = p->next;
        (p->next ? p->next->prev : r.last) = p->prev;
      }
      delete p;
    }
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_PlainObjects)->Unit(benchmark::kMillisecond);

}  // namespace
