// Web clients against the program's server as a whole run: 1,000 clients,
// each connecting to the example library's remote form rfShop, sending 10
// events and disconnecting, 16 clients at a time. Every request is a
// web-client frame on a connection of its own, as the protocol has it.
// The server is the zemra program of this build serving the example
// library from a program folder of its own, once with its method threads
// and once on its main thread alone; the clients run in this process.
// No other server speaks this protocol, so the two runs are the pair: the
// same clients, requests and replies against the server's two modes.
// Run on the quiet cores with the shared lock (see bench/web.sh):
//   flock /tmp/h/quiet.lock taskset -c 0,1 build-rel/bench/bench_webclients

#include <arpa/inet.h>
#include <fcntl.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/data/lsttype.h"
#include "server/rtask.h"
#include "server/wirelist.h"
#include "bench/benchwebserver.h"

namespace {

constexpr int kClients = 1000;
constexpr int kEventsEach = 10;
constexpr int kAtOnce = 16;

}  // namespace

namespace {

using benchweb::client;

void wholerun(benchmark::State& state, bool threads) {
  benchweb::server s(threads);
  if (!s.ready()) {
    state.SkipWithError("the server did not answer");
    return;
  }
  for (auto _ : state) {
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < kAtOnce; ++t)
      pool.emplace_back([&] {
        while (next.fetch_add(1) < kClients)
          if (!client(s.port(), kEventsEach)) ++failed;
      });
    for (std::thread& t : pool) t.join();
    if (failed > 0) state.SkipWithError("a client's reply was not the one expected");
  }
  state.counters["clients"] = kClients;
  state.counters["requests_per_s"] =
      benchmark::Counter(static_cast<double>(kClients) * (kEventsEach + 2), benchmark::Counter::kIsRate);
}

void BM_WebClientsThreads(benchmark::State& state) { wholerun(state, true); }
void BM_WebClientsMainThread(benchmark::State& state) { wholerun(state, false); }

BENCHMARK(BM_WebClientsThreads)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebClientsMainThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
