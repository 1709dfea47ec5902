// The web client framework against the program's server: (1) 1,000 events
// round-tripped by one client, (2) 100 clients at once, each connecting to
// the example library's remote form rfShop, sending 10 events and
// disconnecting, against the server with its method threads. Ours is the
// framework with its Linux host (the messages built and taken apart by the
// client instance, carried by libcurl, one connection a message); the peer
// sends the same requests as plain frames from the benchmark and reads the
// replies without taking them apart. Same server, same requests, same
// connections: the pair shows what the client itself costs. The hundred
// clients of ours share one host thread, as the framework's instances do;
// the peer's hundred run on threads of their own.
//   flock /tmp/h/quiet.lock taskset -c 0,1 build-rel/bench/bench_webclientframework

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "bench/benchpair.h"
#include "bench/benchwebserver.h"
#include "webclient/host/webhost.h"
#include "webclient/twexapi.h"
#include "webclient/twexform.h"

namespace {

constexpr int kEvents = 1000;
constexpr int kBatch = 100;
constexpr int kClients = 100;
constexpr int kEventsEach = 10;
constexpr int kFormEvent = 5;

std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/shop/rfShop"; }

// A framework client with its form open; null when it did not open.
std::unique_ptr<webhost> openclient(int port, const std::string& cache) {
  auto c = std::make_unique<webhost>(cache);
  if (!c->start(address(port)) || !c->settle(20000) || !c->inst()->currentForm()) return nullptr;
  return c;
}

// The peer's connection: the same form opened by plain frames.
struct plainclient {
  int32_t conn = 0, token = 0, form = 0;
  bool open(int port) {
    std::unique_ptr<lsttype> req(wire::newlist());
    int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 5, benchweb::kClientVersion);
    for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
             {"ZemraLibrary", "shop"}, {"ZemraClass", "rfShop"}, {"ZemraPlatform", "UU"}}) {
      r = wire::addrow(req.get(), eTWEXparamConnectParam);
      wire::settext(req.get(), r, 2, n);
      wire::settext(req.get(), r, 3, v);
    }
    std::unique_ptr<lsttype> rep;
    if (benchweb::exchange(port, eTWEXmessConnect, req.get(), rep) != eTWEXmessRConnect || !rep) return false;
    conn = wire::getlong(rep.get(), 1, 2);
    token = wire::getlong(rep.get(), 1, 3);
    form = wire::getlong(rep.get(), 6, 2);
    return true;
  }
  // The event request the framework sends: header, then the event row.
  bool event(int port) {
    std::unique_ptr<lsttype> l(wire::newlist());
    int32_t r = wire::addrow(l.get(), eTWEXparamConnection);
    wire::setlong(l.get(), r, 2, conn);
    wire::setlong(l.get(), r, 3, token);
    wire::setlong(l.get(), r, 4, form);
    r = wire::addrow(l.get(), eTWEXparamCustomEvent);
    wire::setlong(l.get(), r, 2, form);
    wire::setlong(l.get(), r, 4, kFormEvent);
    std::unique_ptr<lsttype> rep;
    return benchweb::exchange(port, eTWEXmessEvent, l.get(), rep) == eTWEXmessREvent;
  }
  bool close(int port) {
    std::unique_ptr<lsttype> l(wire::newlist());
    const int32_t r = wire::addrow(l.get(), eTWEXparamConnection);
    wire::setlong(l.get(), r, 2, conn);
    wire::setlong(l.get(), r, 3, token);
    std::unique_ptr<lsttype> rep;
    return benchweb::exchange(port, eTWEXmessDisconnect, l.get(), rep) == eTWEXmessRDisconnect;
  }
};

bool frameworkEvent(webhost& c) {
  tTWEXinst* inst = c.inst();
  return inst->queueEvent(inst->currentForm(), 0, kFormEvent) && c.settle(20000) && inst->resultCode() == 0;
}

void BM_OneClientEvents(benchmark::State& state) {
  benchweb::server s(true);
  const std::string cache = "/tmp/zemra-bench-webclient-" + std::to_string(::getpid());
  std::unique_ptr<webhost> ours = s.ready() ? openclient(s.port(), cache) : nullptr;
  plainclient peer;
  if (!ours || !peer.open(s.port())) {
    state.SkipWithError("the server did not open the form");
    return;
  }
  {
    benchpair::alternate(
        state, kEvents / kBatch,
        [&] {
          for (int i = 0; i < kBatch; ++i)
            if (!frameworkEvent(*ours)) return false;
          return true;
        },
        [&] {
          for (int i = 0; i < kBatch; ++i)
            if (!peer.event(s.port())) return false;
          return true;
        });
  }
  ours->stop();
  peer.close(s.port());
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
  state.counters["events_each_side"] = kEvents;
}

// A hundred framework clients on this thread: each opens, sends its events
// one after another as its replies come, and disconnects.
bool hundredOfOurs(int port, const std::string& cache) {
  std::vector<std::unique_ptr<webhost>> clients;
  std::vector<int> sent(kClients, 0);
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<webhost>(cache));
    if (!clients.back()->start(address(port))) return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int done = 0; done < kClients && std::chrono::steady_clock::now() < until;) {
    done = 0;
    bool moved = false;
    for (int i = 0; i < kClients; ++i) {
      webhost& c = *clients[static_cast<size_t>(i)];
      moved = c.poll() || moved;
      tTWEXinst* inst = c.inst();
      if (TWEX_CommsStillWaiting(inst)) continue;
      if (inst->resultCode() != 0 || !inst->currentForm()) return false;
      if (sent[static_cast<size_t>(i)] == kEventsEach) {
        ++done;
        continue;
      }
      ++sent[static_cast<size_t>(i)];
      if (!inst->queueEvent(inst->currentForm(), 0, kFormEvent)) return false;
    }
    if (!moved) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  for (auto& c : clients) c->stop();
  return true;
}

bool hundredPlain(int port) {
  std::vector<std::thread> pool;
  std::atomic<int> failed{0};
  for (int i = 0; i < kClients; ++i)
    pool.emplace_back([&] {
      if (!benchweb::client(port, kEventsEach)) ++failed;
    });
  for (std::thread& t : pool) t.join();
  return failed == 0;
}

void BM_HundredClients(benchmark::State& state) {
  benchweb::server s(true);
  if (!s.ready()) {
    state.SkipWithError("the server did not answer");
    return;
  }
  const std::string cache = "/tmp/zemra-bench-webclients-" + std::to_string(::getpid());
  benchpair::alternate(state, 3, [&] { return hundredOfOurs(s.port(), cache); },
                       [&] { return hundredPlain(s.port()); });
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
  state.counters["clients_each_side"] = kClients;
}

BENCHMARK(BM_OneClientEvents)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HundredClients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
