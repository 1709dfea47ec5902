#pragma once
// Two sides of a pair timed in alternating short batches inside one
// benchmark run, so that both see the same machine speed: on a shared
// machine whose speed moves from second to second, two medians taken at
// different moments make a noisy ratio, batches taken turn about do not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchpair {

// Runs one untimed batch of each side (so both start from the same warm
// state), then `rounds` rounds of one batch of ours and one of the peer's,
// the side that goes first changing every round. Each batch is timed alone
// by two reads of the steady clock, the same on both sides; a batch is a
// callable answering false when its work failed. The counters:
//   ours_ms, peer_ms   the two sides' total batch times;
//   ratio              ours_ms over peer_ms;
//   round_ratio_median the median of the rounds' own ratios, and
//   round_ratio_q1/_q3 their quartiles (the spread). A batch that the
//                      machine stalls weighs on the totals' ratio alone,
//                      so the median is the steadier figure of the two.
// The benchmark's own time is the whole run of both sides. False (and the
// benchmark skipped with the error) when a batch failed. With a setup, it
// runs untimed before every batch of either side (it is told which), to
// bring the data back to where a batch that changes it starts.
inline bool nosetup(bool) { return true; }

template <typename Ours, typename Peer, typename Setup = bool (*)(bool)>
bool alternate(benchmark::State& state, int rounds, Ours&& ours, Peer&& peer, Setup&& setup = nosetup) {
  using clock = std::chrono::steady_clock;
  if (!setup(true) || !ours() || !setup(false) || !peer()) {
    state.SkipWithError("a batch failed before the timing");
    return false;
  }
  std::vector<double> ratios;
  ratios.reserve(static_cast<size_t>(rounds));
  double ourstotal = 0, peertotal = 0;
  for (auto _ : state) {
    ratios.clear();
    ourstotal = peertotal = 0;
    for (int round = 0; round < rounds; ++round) {
      double took[2] = {0, 0};  // ours, the peer's
      for (int turn = 0; turn < 2; ++turn) {
        const bool oursnow = (turn == 0) == (round % 2 == 0);
        if (!setup(oursnow)) {
          state.SkipWithError("a setup failed");
          return false;
        }
        const clock::time_point start = clock::now();
        const bool ok = oursnow ? ours() : peer();
        const clock::time_point end = clock::now();
        if (!ok) {
          state.SkipWithError(oursnow ? "our batch failed" : "the peer's batch failed");
          return false;
        }
        took[oursnow ? 0 : 1] = std::chrono::duration<double, std::milli>(end - start).count();
      }
      ourstotal += took[0];
      peertotal += took[1];
      if (took[1] > 0) ratios.push_back(took[0] / took[1]);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  const auto quartile = [&](size_t q) { return ratios.empty() ? 0.0 : ratios[(ratios.size() - 1) * q / 4]; };
  state.counters["ours_ms"] = ourstotal;
  state.counters["peer_ms"] = peertotal;
  state.counters["ratio"] = peertotal > 0 ? ourstotal / peertotal : 0;
  state.counters["round_ratio_median"] = quartile(2);
  state.counters["round_ratio_q1"] = quartile(1);
  state.counters["round_ratio_q3"] = quartile(3);
  return true;
}

}  // namespace benchpair
