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

namespace {

constexpr int kClients = 1000;
constexpr int kEventsEach = 10;
constexpr int kAtOnce = 16;
constexpr int kClientVersion = 65541;

namespace fs = std::filesystem;

int dial(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    ::close(s);
    return -1;
  }
  timeval tv{20, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return s;
}

// A request frame of a kind with its list body; the reply's kind and list
// (kind -1 when none came).
int exchange(int port, int kind, lsttype* body, std::unique_ptr<lsttype>& reply) {
  const std::vector<uchar> b = wire::stored(body);
  const uint32_t total = static_cast<uint32_t>(23 + b.size());
  std::string f;
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>(total >> shift));
  f += "ZEMRA_TWEX";
  f.push_back(0);
  f.push_back(1);
  f.push_back(static_cast<char>(kind >> 8));
  f.push_back(static_cast<char>(kind));
  f += std::string(5, '\0');
  f.append(b.begin(), b.end());
  const int s = dial(port);
  if (s < 0) return -1;
  for (size_t done = 0; done < f.size();) {
    const ssize_t n = ::send(s, f.data() + done, f.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  std::string in;
  char buf[65536];
  for (ssize_t n; (n = ::recv(s, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<size_t>(n));
  ::close(s);
  if (in.size() < 18 || in.compare(4, 10, "ZEMRA_TWEX") != 0) return -1;
  int16_t err = 0;
  reply.reset(wire::fromstored(reinterpret_cast<const uchar*>(in.data()) + 18, static_cast<int32_t>(in.size() - 18),
                               err));
  return static_cast<uchar>(in[16]) << 8 | static_cast<uchar>(in[17]);
}

// One client's whole life; false when a reply was not the one expected.
bool client(int port) {
  std::unique_ptr<lsttype> req(wire::newlist());
  int32_t r = wire::addrow(req.get(), kParmConnection);
  wire::setlong(req.get(), r, 5, kClientVersion);
  for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
           {"ZemraLibrary", "shop"}, {"ZemraClass", "rfShop"}, {"ZemraPlatform", "WU"}}) {
    r = wire::addrow(req.get(), kParmConnectParam);
    wire::settext(req.get(), r, 2, n);
    wire::settext(req.get(), r, 3, v);
  }
  std::unique_ptr<lsttype> rep;
  if (exchange(port, kMsgConnect, req.get(), rep) != kMsgRConnect || !rep) return false;
  const int32_t conn = wire::getlong(rep.get(), 1, 2), token = wire::getlong(rep.get(), 1, 3);
  const int32_t form = wire::getlong(rep.get(), 6, 2);
  auto head = [&] {
    std::unique_ptr<lsttype> l(wire::newlist());
    const int32_t line = wire::addrow(l.get(), kParmConnection);
    wire::setlong(l.get(), line, 2, conn);
    wire::setlong(l.get(), line, 3, token);
    wire::setlong(l.get(), line, 4, form);
    return l;
  };
  for (int e = 0; e < kEventsEach; ++e) {
    std::unique_ptr<lsttype> ev = head();
    const int32_t line = wire::addrow(ev.get(), kParmEvent);
    wire::setlong(ev.get(), line, 2, form);
    if (exchange(port, kMsgEvent, ev.get(), rep) != kMsgREvent) return false;
  }
  std::unique_ptr<lsttype> bye = head();
  return exchange(port, kMsgDisconnect, bye.get(), rep) == kMsgRDisconnect;
}

// The zemra program of this build serving the example library.
class server {
 public:
  explicit server(bool threads) {
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path().parent_path();
    char tmpl[] = "/tmp/zemra-webclients-XXXXXX";
    mFolder = ::mkdtemp(tmpl);
    fs::copy_file(bin / "zemra", mFolder / "zemra");
    mPort = freeport();
    std::string make = (bin / "examples" / "makeexample").string() + " --server " + (mFolder / "shop.lbs").string() +
                       " " + mFolder.string() + " 1017=127.0.0.1:" + std::to_string(mPort) +
                       (threads ? " --threads" : "") + " > /dev/null";
    if (std::system(make.c_str()) != 0) return;
    mPid = ::fork();
    if (mPid == 0) {
      if (::chdir(mFolder.c_str()) != 0) _exit(1);
      const int out = ::open("/dev/null", O_WRONLY);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl("./zemra", "zemra", "shop.lbs", static_cast<char*>(nullptr));
      _exit(1);
    }
    // Ready once a client can connect to the form.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      if (client(mPort)) {
        mReady = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~server() {
    if (mPid > 0) {
      ::kill(mPid, SIGTERM);
      ::waitpid(mPid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(mFolder, ec);
  }
  bool ready() const { return mReady; }
  int port() const { return mPort; }

 private:
  static int freeport() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t len = sizeof at;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &len);
    ::close(s);
    return ntohs(at.sin_port);
  }
  fs::path mFolder;
  int mPort = 0;
  pid_t mPid = -1;
  bool mReady = false;
};

void wholerun(benchmark::State& state, bool threads) {
  server s(threads);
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
          if (!client(s.port())) ++failed;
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
