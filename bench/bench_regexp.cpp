// The find and replace tool's regular expression matcher, each search
// paired with the C library's POSIX matcher (regcomp/regexec of glibc,
// REG_EXTENDED) on the same pattern text and the same text in the same run.
// Both sides compile once outside the timing and time only the search, and
// each side's answer is checked against the other's (where the match
// starts and ends: these patterns have one leftmost match, so the
// leftmost-first rule of ours and the leftmost-longest rule of POSIX give
// the same).
//   Hostile   "(a|aa)*b", "(a+)+b" and "(a|a)*b" over 10,000 a's followed
//             by "cab": a matcher that tries every way of splitting the
//             run would not end; the match is the final "ab".
//   Literal   "needle" in 1 MB of words with one "needle" at the end: the
//             plain search of a find.
//   Classes   "[0-9]+-[0-9]+" in 1 MB of words with one "12-34" at the end.

#include <benchmark/benchmark.h>
#include <regex.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/benchpair.h"
#include "ide/regexp.h"

namespace {

constexpr int kRounds = 10;

struct freer {
  void operator()(regexp* r) const { std::free(r); }
};

// Where the match starts and ends, or -1 for none.
std::pair<long, long> ours(regexp* r, const std::string& text) {
  if (regexec(r, text.c_str()) != 1) return {-1, -1};
  return {r->groupStart[0] - text.c_str(), r->groupEnd[0] - text.c_str()};
}

std::pair<long, long> posix(const regex_t* r, const std::string& text) {
  regmatch_t m[1];
  if (::regexec(r, text.c_str(), 1, m, 0) != 0) return {-1, -1};
  return {m[0].rm_so, m[0].rm_eo};
}

std::string words(size_t size, const std::string& last) {
  std::string text;
  static const char* const kWords[] = {"alpha ", "beta ", "gamma ", "delta ", "record ", "field ", "window "};
  for (size_t i = 0; text.size() < size; i++) text += kWords[i % 7];
  return text + last;
}

void pair(benchmark::State& state, const char* pattern, const std::string& text) {
  std::unique_ptr<regexp, freer> mine(regcomp(pattern));
  regex_t theirs;
  if (!mine || ::regcomp(&theirs, pattern, REG_EXTENDED) != 0) {
    state.SkipWithError("the pattern does not compile");
    return;
  }
  const std::pair<long, long> want = posix(&theirs, text);
  if (want.first < 0 || ours(mine.get(), text) != want) {
    state.SkipWithError("the two matchers disagree");
    ::regfree(&theirs);
    return;
  }
  benchpair::alternate(
      state, kRounds, [&] { return ours(mine.get(), text) == want; }, [&] { return posix(&theirs, text) == want; });
  ::regfree(&theirs);
}

const std::string& hostiletext() {
  static const std::string text = std::string(10000, 'a') + "cab";
  return text;
}

void BM_Hostile_Alternatives(benchmark::State& state) { pair(state, "(a|aa)*b", hostiletext()); }
void BM_Hostile_NestedPlus(benchmark::State& state) { pair(state, "(a+)+b", hostiletext()); }
void BM_Hostile_SameTwice(benchmark::State& state) { pair(state, "(a|a)*b", hostiletext()); }
void BM_Literal(benchmark::State& state) {
  static const std::string text = words(1 << 20, "needle");
  pair(state, "needle", text);
}
void BM_Classes(benchmark::State& state) {
  static const std::string text = words(1 << 20, "12-34");
  pair(state, "[0-9]+-[0-9]+", text);
}

}  // namespace

BENCHMARK(BM_Hostile_Alternatives)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hostile_NestedPlus)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hostile_SameTwice)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Literal)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Classes)->Unit(benchmark::kMillisecond)->Iterations(1);
