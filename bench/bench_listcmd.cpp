// The list commands beside Lua 5.4 doing the same work in the same run: a
// method that fills a list of 100,000 lines of two numbers from variables
// with add line, against a Lua loop that appends 100,000 two-number rows to
// a table (both interpret a loop and copy two values per row); and the
// selection commands over those lines against the same list operations
// called directly (the cost of the commands themselves).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchengine.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

constexpr int32_t kLines = 100000;

// A library with one code class: numbers i and c and the list lst as class
// variables; methods are built from their text into temporary classes.
struct engine : benchengine::engine {
  engine() : benchengine::engine({{"i", kNumber}, {"c", kNumber}, {"lst", kList}}) {}

  static int32_t run(const fmtref& cls, bool fast) { return benchengine::engine::run(cls, 0, fast); }

  // The list in lst of a class (a temporary class has its own class
  // variables).
  static lsttype* list(const fmtref& cls) {
    locptype at;
    at.app = cls.app;
    at.cls = cls.cls + locptype::kClassBase;
    fldfnxn r;
    if (!tqclientnames::findname(at, str255("lst", kCsetNative), r, 0)) return nullptr;
    fldval* held = nullptr;
    if (!vtGetfvalp(r, held, 1) || held == nullptr) return nullptr;
    return held->getlist(0, 0, 0);
  }
};

engine& E() {
  static engine* e = new engine;  // kept for the process: methods may run to its end
  return *e;
}

void fillbench(benchmark::State& state, bool fast) {
  engine& e = E();
  fmtref cls;
  const std::string text = "use list lst\rset list columns i,c\rfor i from 1 to " + std::to_string(kLines) +
                           " step 1\rset c to i*2\radd line\rend for";
  if (!e.ready || !e.build(text, cls)) {
    state.SkipWithError("the method does not build");
    return;
  }
  for (auto _ : state) {
    if (engine::run(cls, fast) != 0) {
      state.SkipWithError("the method reported an error");
      break;
    }
  }
  lsttype* l = engine::list(cls);
  if (l == nullptr || l->linecnt() != kLines) state.SkipWithError("the list has the wrong line count");
  tqFastseqn::releaseall(cls);
  instfmt::release(cls);
}
void BM_AddLineStored(benchmark::State& state) { fillbench(state, false); }
void BM_AddLineFast(benchmark::State& state) { fillbench(state, true); }
BENCHMARK(BM_AddLineStored)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddLineFast)->Unit(benchmark::kMillisecond)->Iterations(3);

// Over 100,000 lines: select all, save the selection, invert it, delete the
// selected lines (none are left selected) and find the first selected line
// (none), through the commands and with the same list operations directly.
void selectioncommands(benchmark::State& state) {
  engine& e = E();
  fmtref fill, sel;
  const std::string filltext = "use list lst\rset list columns i,c\rset line count " + std::to_string(kLines);
  if (!e.ready || !e.build(filltext, fill) ||
      !e.build("select lines (all)\rsave selection (all)\rinvert selection (all)\rdelete selected lines\r"
               "find selected line (from start)",
               sel)) {
    state.SkipWithError("the methods do not build");
    return;
  }
  // The list of the filling method's class stays the thread's current list.
  if (engine::run(fill, false) != 0) state.SkipWithError("the list cannot be made");
  for (auto _ : state) {
    if (engine::run(sel, false) != 0) {
      state.SkipWithError("the method reported an error");
      break;
    }
  }
  lsttype* l = engine::list(fill);
  if (l == nullptr || l->linecnt() != kLines) state.SkipWithError("the selection commands changed the lines");
  instfmt::release(fill);
  instfmt::release(sel);
}
void selectiondirect(benchmark::State& state) {
  engine& e = E();
  fmtref fill;
  const std::string filltext = "use list lst\rset list columns i,c\rset line count " + std::to_string(kLines);
  if (!e.ready || !e.build(filltext, fill) || engine::run(fill, false) != 0) {
    state.SkipWithError("the list cannot be made");
    return;
  }
  lsttype* l = engine::list(fill);
  if (l == nullptr || l->linecnt() != kLines) {
    state.SkipWithError("the list cannot be made");
    return;
  }
  for (auto _ : state) {
    l->doselop(selSelect, 1, l->linecnt(), 0, 1);
    l->doselop(selSave, 1, l->linecnt(), 0, 1);
    l->doselop(selInvert, 1, l->linecnt(), 0, 1);
    for (int32_t n = l->linecnt(); n >= 1; --n)
      if (l->islinesel(n, 0)) l->delline(n);
    for (int32_t n = 1; n <= l->linecnt(); ++n)
      if (l->islinesel(n, 0)) break;
  }
  if (l->linecnt() != kLines) state.SkipWithError("the selection changed the lines");
  instfmt::release(fill);
}
void BM_SelectionCommands(benchmark::State& state) { selectioncommands(state); }
void BM_SelectionDirect(benchmark::State& state) { selectiondirect(state); }
BENCHMARK(BM_SelectionCommands)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectionDirect)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same filling in Lua: global variables (as the method's class
// variables) and one new two-number row per iteration.
void BM_LuaAddRows(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  const std::string chunk = "t = {} for k = 1, " + std::to_string(kLines) + " do i = k c = i * 2 t[#t + 1] = {i, c} end";
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
    state.SkipWithError("the chunk does not load");
    lua_close(L);
    return;
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 0);
  }
  lua_close(L);
}
BENCHMARK(BM_LuaAddRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
