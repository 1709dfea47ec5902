#pragma once
// What the web client benchmarks share: plain web-client frames on
// loopback connections (exchange), one client's whole life in them
// (client), and the zemra program of this build serving the example
// library (its remote form rfShop) on a free port from a program folder of
// its own, with or without its method threads (server).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace benchweb {

inline constexpr int kClientVersion = 65541;

inline int dial(int port) {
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
inline int exchange(int port, int kind, lsttype* body, std::unique_ptr<lsttype>& reply) {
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


// One client's whole life (connect, events, disconnect) in plain frames;
// false when a reply was not the one expected.
inline bool client(int port, int events) {
  std::unique_ptr<lsttype> req(wire::newlist());
  int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
  wire::setlong(req.get(), r, 5, kClientVersion);
  for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
           {"ZemraLibrary", "shop"}, {"ZemraClass", "rfShop"}, {"ZemraPlatform", "WU"}}) {
    r = wire::addrow(req.get(), eTWEXparamConnectParam);
    wire::settext(req.get(), r, 2, n);
    wire::settext(req.get(), r, 3, v);
  }
  std::unique_ptr<lsttype> rep;
  if (exchange(port, eTWEXmessConnect, req.get(), rep) != eTWEXmessRConnect || !rep) return false;
  const int32_t conn = wire::getlong(rep.get(), 1, 2), token = wire::getlong(rep.get(), 1, 3);
  const int32_t form = wire::getlong(rep.get(), 6, 2);
  auto head = [&] {
    std::unique_ptr<lsttype> l(wire::newlist());
    const int32_t line = wire::addrow(l.get(), eTWEXparamConnection);
    wire::setlong(l.get(), line, 2, conn);
    wire::setlong(l.get(), line, 3, token);
    wire::setlong(l.get(), line, 4, form);
    return l;
  };
  for (int e = 0; e < events; ++e) {
    std::unique_ptr<lsttype> ev = head();
    const int32_t line = wire::addrow(ev.get(), eTWEXparamFieldEnter);
    wire::setlong(ev.get(), line, 2, form);
    if (exchange(port, eTWEXmessEvent, ev.get(), rep) != eTWEXmessREvent) return false;
  }
  std::unique_ptr<lsttype> bye = head();
  return exchange(port, eTWEXmessDisconnect, bye.get(), rep) == eTWEXmessRDisconnect;
}


// The zemra program of this build serving the example library; ready once
// a client's whole life went through.

// The zemra program of this build serving the example library.
class server {
  using path = std::filesystem::path;
 public:
  explicit server(bool threads) {
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    char tmpl[] = "/tmp/zemra-webclients-XXXXXX";
    mFolder = ::mkdtemp(tmpl);
    std::filesystem::copy_file(bin / "zemra", mFolder / "zemra");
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
      if (client(mPort, 1)) {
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
    std::filesystem::remove_all(mFolder, ec);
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
  std::filesystem::path mFolder;
  int mPort = 0;
  pid_t mPid = -1;
  bool mReady = false;
};

}  // namespace benchweb
