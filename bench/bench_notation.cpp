// Notation: resolving a four-item path held as stored tokens (read from the
// tokens and resolved each time, and resolved again from a chain already
// read), reading an attribute and assigning a value through a resolved item,
// and walking a group member by member (the cost must grow linearly with
// the members). Beside each: the nearest plain C++ routine doing the same
// lookups in standard containers. The repeated resolve also runs paired
// with its lookups turn about in one run (BM_PairedResolveStoredPath).

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/benchpair.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/valpass.h"

namespace {

const char kPath[] = "$root.$libs.$count.$desc";

// The chain of kPath parsed from its text; null when it does not parse.
tqitemref* parsepath() {
  attnums::initialise();
  locptype loc;
  tqitemref* chain = nullptr;
  int32_t end = static_cast<int32_t>(std::strlen(kPath));
  int32_t errstart = 0, errend = 0;
  if (tqitemref::setfromfullname(nullptr, chain, loc, kCsetNative, reinterpret_cast<const uchar*>(kPath), 0, end,
                                 nullptr, errstart, errend, 0) != 0)
    return nullptr;
  return chain;
}

// The stored tokens of kPath.
std::vector<uchar> pathtokens() {
  std::vector<uchar> buf;
  tqitemref* chain = parsepath();
  if (!chain) return buf;
  locptype loc;
  int32_t need = 0;
  if (chain->fulltoken(loc, 30000, nullptr, need, 0)) {
    buf.resize(static_cast<size_t>(need));
    int32_t len = 0;
    if (!chain->fulltoken(loc, need, buf.data(), len, 0)) buf.clear();
  }
  delete chain;
  return buf;
}

// The chain read once from kPath's stored tokens, for the benchmarks that
// resolve it again and again; null when the tokens do not read.
tqitemref* storedchain(locptype& loc) {
  const std::vector<uchar> tokens = pathtokens();
  tqitemref* chain = nullptr;
  int32_t end = static_cast<int32_t>(tokens.size());
  if (tokens.empty() || !tqitemref::setfromtoken(chain, loc, tokens.data(), 0, end)) return nullptr;
  return chain;
}

// First use: the path is read from its stored tokens and resolved.
void BM_ResolveStoredPathFirstUse(benchmark::State& state) {
  const std::vector<uchar> tokens = pathtokens();
  if (tokens.empty()) {
    state.SkipWithError("the path has no tokens");
    return;
  }
  locptype loc;
  for (auto _ : state) {
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(tokens.size());
    if (!tqitemref::setfromtoken(chain, loc, tokens.data(), 0, end)) {
      state.SkipWithError("the tokens do not read");
      return;
    }
    tqitemref* resolved = nullptr;
    if (!chain->resolve(loc, resolved, 0)) {
      state.SkipWithError("the path does not resolve");
      return;
    }
    benchmark::DoNotOptimize(resolved);
    delete resolved;
    delete chain;
  }
}
BENCHMARK(BM_ResolveStoredPathFirstUse)->Iterations(100000);

// Repeated use: the chain read once is resolved again each time.
void BM_ResolveStoredPathRepeated(benchmark::State& state) {
  locptype loc;
  tqitemref* chain = storedchain(loc);
  if (!chain) {
    state.SkipWithError("the tokens do not read");
    return;
  }
  for (auto _ : state) {
    tqitemref* resolved = nullptr;
    if (!chain->resolve(loc, resolved, 0)) {
      state.SkipWithError("the path does not resolve");
      break;
    }
    benchmark::DoNotOptimize(resolved);
    delete resolved;
  }
  delete chain;
}
BENCHMARK(BM_ResolveStoredPathRepeated)->Iterations(100000);

// The nearest plain routine: the three names below the root looked up in
// nested hash maps (the root itself is where the lookups start).
struct plaintree {
  std::unordered_map<std::string, std::unordered_map<std::string, std::unordered_map<std::string, std::string>>> tree;
  const std::string a = "$libs", b = "$count", c = "$desc";
  plaintree() {
    tree["$libs"]["$count"]["$desc"] = "the number of members of the group";
    for (int i = 0; i < 40; ++i) tree["$x" + std::to_string(i)]["$y"]["$z"] = "filler";
  }
  const std::string* find() const {
    auto l1 = tree.find(a);
    if (l1 == tree.end()) return nullptr;
    auto l2 = l1->second.find(b);
    if (l2 == l1->second.end()) return nullptr;
    auto l3 = l2->second.find(c);
    return l3 == l2->second.end() ? nullptr : &l3->second;
  }
};

void BM_PlainFourLookups(benchmark::State& state) {
  const plaintree t;
  for (auto _ : state) {
    const std::string* found = t.find();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PlainFourLookups)->Iterations(100000);

// The repeated resolve beside the three lookups, timed turn about in one
// run (see bench/benchpair.h): a batch resolves the chain read once 1,000
// times (each resolved item made and deleted, as BM_ResolveStoredPathRepeated
// does), or makes the three lookups 1,000 times; 1,000 batches a side. Each
// side checks every answer alike.
void BM_PairedResolveStoredPath(benchmark::State& state) {
  constexpr int kResolves = 1000;
  locptype loc;
  tqitemref* chain = storedchain(loc);
  if (!chain) {
    state.SkipWithError("the tokens do not read");
    return;
  }
  const plaintree t;
  benchpair::alternate(
      state, 1000,
      [&] {
        bool ok = true;
        for (int k = 0; k < kResolves; ++k) {
          tqitemref* resolved = nullptr;
          ok &= chain->resolve(loc, resolved, 0) && resolved != nullptr;
          delete resolved;
        }
        return ok;
      },
      [&] {
        bool ok = true;
        for (int k = 0; k < kResolves; ++k) ok &= t.find() != nullptr;
        return ok;
      });
  delete chain;
}
BENCHMARK(BM_PairedResolveStoredPath)->Iterations(1);

// Reading an attribute through an item resolved once.
void BM_ReadAttributeThroughResolvedItem(benchmark::State& state) {
  tqitemref* chain = parsepath();
  locptype loc;
  tqitemref* resolved = nullptr;
  if (!chain || !chain->resolve(loc, resolved, 0)) {
    state.SkipWithError("the path does not resolve");
    delete chain;
    return;
  }
  fldval result;
  for (auto _ : state) {
    resolved->value(loc, static_cast<ffttype>(127), 0, nullptr, 0, result, 0);
    benchmark::DoNotOptimize(result);
  }
  delete resolved;
  delete chain;
}
BENCHMARK(BM_ReadAttributeThroughResolvedItem);

// Assigning a value through a resolved value item that refers to a variable.
void BM_AssignThroughResolvedItem(benchmark::State& state) {
  fldval variable;
  variable.setlong(0);
  fldval* place = &variable;
  tqitemref* item = tqiFldval::make(&place, 1);
  locptype loc;
  tqitemref* resolved = nullptr;
  if (!item->resolve(loc, resolved, 0)) {
    state.SkipWithError("the value item does not resolve");
    delete item;
    return;
  }
  fldval value;
  int32_t n = 0;
  for (auto _ : state) {
    value.setlong(++n);
    resolved->setvalue(loc, value, 0);
  }
  if (variable.getlong(nullptr) != n) state.SkipWithError("the assignment did not reach the variable");
  delete resolved;
  delete item;
}
BENCHMARK(BM_AssignThroughResolvedItem);

// The nearest plain routine: storing through a map of named variables.
void BM_PlainAssignByName(benchmark::State& state) {
  std::map<std::string, long> vars{{"a", 0}, {"b", 0}, {"count", 0}};
  const std::string name = "count";
  long n = 0;
  for (auto _ : state) {
    vars[name] = ++n;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainAssignByName);

// A group of n plain members; the member after another is found directly
// from its number, so the walk's own cost is what is measured.
class benchgroup : public tqitemref {
 public:
  explicit benchgroup(short members) : tqitemref(kValueItem, nullptr, 0), mMembers(members) {}
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (a == 42 && b == 0 && c == 0) {
      answer(1, result);
      return true;
    }
    if (a == 47 && b == 0 && c == 0) {
      fldval current;
      getparmval(1, vp, current);
      tqitemref* item = current.getliveitem();
      answer(item ? item->anum() - kFirst + 2 : mMembers + 1, result);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }

 private:
  static constexpr short kFirst = 2000;
  // Member at (1-based), or the empty reference past the last.
  void answer(int32_t at, fldval& result) {
    if (at >= 1 && at <= mMembers)
      result.setitemref(new tqitemref(kPlainItem, nullptr, static_cast<short>(kFirst + at - 1)), 1);
    else
      result.setnull(kItemref, 0);
  }
  short mMembers;
};

// Counting the members of a group walks it member by member.
void BM_GroupWalk(benchmark::State& state) {
  benchgroup group(static_cast<short>(state.range(0)));
  locptype loc;
  fldval count;
  for (auto _ : state) {
    valpasstype vp(&group, loc, nullptr, 0);
    group.makelist(53, vp, count);
    benchmark::DoNotOptimize(count);
  }
  if (count.getlong(nullptr) != state.range(0)) state.SkipWithError("the walk missed members");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupWalk)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

// The nearest plain routine: walking a vector of heap objects.
void BM_PlainWalk(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
      auto* member = new std::string(16, 'm');
      benchmark::DoNotOptimize(member);
      delete member;
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainWalk)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
