// Ownership operations of the variant value: borrowing assignment, moving
// with makefrom and copying with makemine1, beside std::string's copy and
// move of the same text.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "core/value/fldval.h"

namespace {

void fill(fldval& v, int n) {
  const std::string text(static_cast<std::size_t>(n), 'x');
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), n, 0);
}

void BM_AssignBorrows(benchmark::State& state) {
  fldval src;
  fill(src, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // dst is made and destroyed inside the loop, so each pass times its construction, the
    // assignment and its destruction together.
    fldval dst;
    dst = src;
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_AssignBorrows)->Arg(16)->Arg(1000);

void BM_MakefromMoves(benchmark::State& state) {
  fldval a, b;
  fill(a, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Each pass is two moves: the text goes to b and back, so that a holds it again for the next
    // pass. The time shown is for the round trip, as it is in BM_StdStringMove.
    b.makefrom(a);
    a.makefrom(b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_MakefromMoves)->Arg(16)->Arg(1000);

void BM_MakemineCopies(benchmark::State& state) {
  fldval src;
  fill(src, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fldval dst;
    dst = src;
    // Until here dst only borrows; this step gives it its own copy, so the time beyond
    // BM_AssignBorrows is the cost of copying.
    dst.makemine1();
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_MakemineCopies)->Arg(16)->Arg(1000);

void BM_ScalarSet(benchmark::State& state) {
  fldval v;
  int32_t i = 0;
  for (auto _ : state) {
    v.setlong(++i);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ScalarSet);

void BM_StdStringCopy(benchmark::State& state) {
  const std::string src(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    std::string dst = src;
    benchmark::DoNotOptimize(dst);
  }
}
// libstdc++ keeps up to 15 characters inside the string object, so there even the 16-character
// case allocates on each copy.
BENCHMARK(BM_StdStringCopy)->Arg(16)->Arg(1000);

void BM_StdStringMove(benchmark::State& state) {
  std::string a(static_cast<std::size_t>(state.range(0)), 'x'), b;
  for (auto _ : state) {
    b = std::move(a);
    a = std::move(b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_StdStringMove)->Arg(16)->Arg(1000);

}  // namespace
