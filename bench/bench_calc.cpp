// The calculation engine beside Lua 5.4: a*b+c on variables, a string
// concatenation and a built-in function call, each from the token stream
// and compiled (Lua: loading the chunk each time, and a loaded chunk), plus
// tokenising and untokenising 10,000 lines. The variables of the first
// ones come from a transaction that hands out copies of fixed values; a*b+c
// is also compiled on class variables and read where the data manager
// keeps them, as Lua reads its globals from its table, and paired with the
// loaded Lua chunk turn about in one run (BM_PairedCalcArithClassVars).

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "data/dmcparms.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

class benchtrans : public tqtrans {
 public:
  exfldval vars[8];
  int16_t getfval(fldfnxn& ref, ffttype, short, fldval& out) override {
    out = vars[ref.xn & 7];
    return 0;
  }
};

struct setup {
  benchtrans trans;
  locptype loc;
  setup() {
    trans.vars[1].setlong(2);
    trans.vars[2].setlong(3);
    trans.vars[3].setlong(4);
    trans.vars[4].setchar(kCsetNative, reinterpret_cast<const uchar*>("hello"), 5, 0);
  }
};
setup& S() {
  static setup s;
  return s;
}

std::string B(std::initializer_list<int> v) {
  std::string s;
  for (int c : v) s.push_back(static_cast<char>(c));
  return s;
}
// a*b+c, con(s,'x'), abs(a)
const std::string kArith = B({0xFF, 1, 3, 0xFF, 2, 1, 0xFF, 3});
const std::string kConcat = B({21, 0xFF, 4, 19, 0x27, 'x', 0x27, 6});
const std::string kFunc = B({16, 0xFF, 1, 6});

const uchar* U(const std::string& s) { return reinterpret_cast<const uchar*>(s.data()); }

void runstream(benchmark::State& st, const std::string& tokens) {
  setup& s = S();
  fldval* r = nullptr;
  for (auto _ : st) {
    evalcalc(&s.trans, s.loc, kTokCalc, U(tokens), static_cast<int32_t>(tokens.size()), r);
    benchmark::DoNotOptimize(r);
  }
}

void runcompiled(benchmark::State& st, const std::string& tokens) {
  setup& s = S();
  uchar* c = nullptr;
  int32_t n = 0;
  short kind = 0;
  makecalc(1, s.loc, kTokCalc, U(tokens), static_cast<int32_t>(tokens.size()), kind, c, n, 0);
  fldval* r = nullptr;
  for (auto _ : st) {
    evalcalc(&s.trans, s.loc, kind, c, n, r);
    benchmark::DoNotOptimize(r);
  }
  disposecalc(kind, c, n, 1);
}

void BM_calc_arith_stream(benchmark::State& st) { runstream(st, kArith); }
void BM_calc_arith_compiled(benchmark::State& st) { runcompiled(st, kArith); }
void BM_calc_concat_stream(benchmark::State& st) { runstream(st, kConcat); }
void BM_calc_concat_compiled(benchmark::State& st) { runcompiled(st, kConcat); }
void BM_calc_func_stream(benchmark::State& st) { runstream(st, kFunc); }
void BM_calc_func_compiled(benchmark::State& st) { runcompiled(st, kFunc); }
BENCHMARK(BM_calc_arith_stream)->Iterations(1000000);
BENCHMARK(BM_calc_arith_compiled)->Iterations(1000000);
BENCHMARK(BM_calc_concat_stream)->Iterations(1000000);
BENCHMARK(BM_calc_concat_compiled)->Iterations(1000000);
BENCHMARK(BM_calc_func_stream)->Iterations(1000000);
BENCHMARK(BM_calc_func_compiled)->Iterations(1000000);

// a*b+c compiled at a class whose integer class variables a, b and c hold
// 2, 3 and 4, evaluated through the thread's transaction.
struct classvars : benchengine::engine {
  classvars() : benchengine::engine({{"a", kInteger}, {"b", kInteger}, {"c", kInteger}}) {
    const char* names[] = {"a", "b", "c"};
    for (int k = 0; k < 3 && ready; ++k) {
      fldfnxn r;
      fldval v;
      v.setlong(k + 2);
      ready = tqclientnames::findname(cloc, str255(names[k], kCsetNative), r, 0) && dmcPutfval(r, v) == 0;
    }
  }
};

classvars& CV() {
  static classvars* e = new classvars;  // kept for the process, as the engine's libraries are
  return *e;
}

// a*b+c compiled at the class of CV(); disposed of when it goes.
struct classcalc {
  uchar* c = nullptr;
  int32_t n = 0;
  short kind = 0;
  classcalc() {
    const std::string text = "a*b+c";
    handle tokens;
    int32_t es = 0, ee = 0;
    if (!CV().ready || tokcalc(CV().cloc, kTokCalc, kCsetNative, U(text), static_cast<int32_t>(text.size()), tokens,
                               es, ee) != 0)
      return;
    makecalc(1, CV().cloc, kTokCalc, tokens.data(), tokens.used(), kind, c, n, 0);
    tokens.alloc(0);
  }
  ~classcalc() {
    if (c) disposecalc(kind, c, n, 1);
  }
  classcalc(const classcalc&) = delete;
  classcalc& operator=(const classcalc&) = delete;
  bool compiled() const { return c && kind == kTokCompiled; }
  // Evaluates it once through a transaction (the thread's).
  fldval* eval(tqtrans* trans) const {
    fldval* r = nullptr;
    evalcalc(trans, CV().cloc, kind, c, n, r);
    return r;
  }
};

double numof(fldval* r) {
  double x = 0;
  short dp = 0;
  if (r) r->getnum(x, dp);
  return x;
}

void BM_calc_arith_classvars_compiled(benchmark::State& st) {
  classcalc calc;
  if (!calc.compiled()) {
    st.SkipWithError("the calculation does not compile");
    return;
  }
  tqtrans* trans = threadDMvars::current().currtrans;
  fldval* r = nullptr;
  for (auto _ : st) {
    r = calc.eval(trans);
    benchmark::DoNotOptimize(r);
  }
  // The check reads a result evaluated afresh, at once, as the engine's own
  // callers read theirs (the result stays valid only until the next
  // evaluation).
  if (numof(calc.eval(trans)) != 10) st.SkipWithError("the calculation gave a wrong value");
}
BENCHMARK(BM_calc_arith_classvars_compiled)->Iterations(1000000);

// Tokenising and untokenising 10,000 lines of calculation text.
void BM_calc_tokenise_10000(benchmark::State& st) {
  setup& s = S();
  const std::string line = "(12+3.5)*4-len('hello')/2>=7|abs(-3)";
  for (auto _ : st) {
    for (int i = 0; i < 10000; ++i) {
      handle out;
      int32_t es = 0, ee = 0;
      tokcalc(s.loc, kTokCalc, kCsetNative, U(line), static_cast<int32_t>(line.size()), out, es, ee);
      out.alloc(0);
    }
  }
}
BENCHMARK(BM_calc_tokenise_10000);

void BM_calc_untokenise_10000(benchmark::State& st) {
  setup& s = S();
  const std::string line = "(12+3.5)*4-len('hello')/2>=7|abs(-3)";
  handle tokens;
  int32_t es = 0, ee = 0;
  tokcalc(s.loc, kTokCalc, kCsetNative, U(line), static_cast<int32_t>(line.size()), tokens, es, ee);
  for (auto _ : st) {
    for (int i = 0; i < 10000; ++i) {
      handle out;
      uchar cs;
      untokcalc(s.loc, kTokCalc, tokens.data(), tokens.used(), out, cs);
      out.alloc(0);
    }
  }
  tokens.alloc(0);
}
BENCHMARK(BM_calc_untokenise_10000);

lua_State* luastate() {
  static lua_State* L = [] {
    lua_State* l = luaL_newstate();
    luaL_openlibs(l);
    luaL_dostring(l, "a=2 b=3 c=4 s='hello'");
    return l;
  }();
  return L;
}

void luaload(benchmark::State& st, const char* chunk) {
  lua_State* L = luastate();
  for (auto _ : st) {
    luaL_loadstring(L, chunk);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_touserdata(L, -1));
    lua_pop(L, 1);
  }
}
void lualoaded(benchmark::State& st, const char* chunk) {
  lua_State* L = luastate();
  luaL_loadstring(L, chunk);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : st) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_touserdata(L, -1));
    lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
void BM_lua_arith_load(benchmark::State& st) { luaload(st, "return a*b+c"); }
void BM_lua_arith_loaded(benchmark::State& st) { lualoaded(st, "return a*b+c"); }
void BM_lua_concat_load(benchmark::State& st) { luaload(st, "return s..'x'"); }
void BM_lua_concat_loaded(benchmark::State& st) { lualoaded(st, "return s..'x'"); }
void BM_lua_func_load(benchmark::State& st) { luaload(st, "return math.abs(a)"); }
void BM_lua_func_loaded(benchmark::State& st) { lualoaded(st, "return math.abs(a)"); }
BENCHMARK(BM_lua_arith_load)->Iterations(1000000);
BENCHMARK(BM_lua_arith_loaded)->Iterations(1000000);
BENCHMARK(BM_lua_concat_load)->Iterations(1000000);
BENCHMARK(BM_lua_concat_loaded)->Iterations(1000000);
BENCHMARK(BM_lua_func_load)->Iterations(1000000);
BENCHMARK(BM_lua_func_loaded)->Iterations(1000000);

// Lua's compiler over 10,000 lines, beside the tokeniser.
void BM_lua_compile_10000(benchmark::State& st) {
  lua_State* L = luastate();
  for (auto _ : st) {
    for (int i = 0; i < 10000; ++i) {
      luaL_loadstring(L, "return (12+3.5)*4-#('hello')/2>=7 or math.abs(-3)");
      lua_pop(L, 1);
    }
  }
}
BENCHMARK(BM_lua_compile_10000);

// The compiled calculation beside the loaded Lua chunk, timed turn about
// in one run (see bench/benchpair.h): a batch evaluates a*b+c 1,000 times,
// ours compiled on the class variables a, b and c through the thread's
// transaction, Lua's loaded chunk `return a*b+c` on its globals (called,
// its result read and popped, as BM_lua_arith_loaded does); 1,000 batches a
// side. Each value is checked as it comes, on both sides alike.
void BM_PairedCalcArithClassVars(benchmark::State& st) {
  constexpr int kEvals = 1000;
  classcalc calc;
  if (!calc.compiled()) {
    st.SkipWithError("the calculation does not compile");
    return;
  }
  lua_State* L = luastate();
  if (luaL_loadstring(L, "return a*b+c") != LUA_OK) {
    st.SkipWithError("the chunk does not load");
    return;
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  tqtrans* trans = threadDMvars::current().currtrans;
  benchpair::alternate(
      st, 1000,
      [&] {
        bool ok = true;
        for (int k = 0; k < kEvals; ++k) ok &= numof(calc.eval(trans)) == 10;
        return ok;
      },
      [&] {
        bool ok = true;
        for (int k = 0; k < kEvals; ++k) {
          lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
          lua_call(L, 0, 1);
          ok &= lua_tonumber(L, -1) == 10;
          lua_pop(L, 1);
        }
        return ok;
      });
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
BENCHMARK(BM_PairedCalcArithClassVars)->Iterations(1);

}  // namespace
