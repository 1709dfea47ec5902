#pragma once
// What the web server's in-process tests share: the application shell over
// a host library (roottest::rootfx), a listener of the test's own on a port
// the system chooses on the loopback address, and clients on threads of
// their own that send bytes and read the whole answer while the test's
// thread runs the server (its socket notifications and the method stacks).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/rootfixture.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "server/comm.h"
#include "server/wirelist.h"

namespace webtest {

// Connects to the port on the loopback address; -1 when it cannot.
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
  timeval tv{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return s;
}

inline void sendall(int s, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(s, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Everything the server sends until it closes (or the read times out).
inline std::string readall(int s) {
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::recv(s, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// A web-client request frame of a kind with a body (and an extension
// field that is skipped).
inline std::string frame(int kind, const std::string& body, uint32_t client = 0, const std::string& ext = "") {
  const uint32_t total = static_cast<uint32_t>(23 + ext.size() + body.size());
  std::string f;
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>(total >> shift));
  f += "ZEMRA_TWEX";
  f.push_back(0);
  f.push_back(1);
  f.push_back(static_cast<char>(kind >> 8));
  f.push_back(static_cast<char>(kind));
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>(client >> shift));
  f.push_back(static_cast<char>(ext.size()));
  return f + ext + body;
}
// A protocol list in its stored form (a frame's body), and a list read
// back from one (null when the bytes are no stored list).
inline std::string stored(lsttype* l) {
  const std::vector<uchar> b = wire::stored(l);
  return std::string(b.begin(), b.end());
}
inline std::unique_ptr<lsttype> listof(const std::string& data) {
  int16_t err = 0;
  return std::unique_ptr<lsttype>(
      wire::fromstored(reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size()), err));
}

// A web-service frame (kinds 27 to 31): the client type and the path.
inline std::string wsframe(int kind, int clienttype, const std::string& path, const std::string& body) {
  const uint32_t total = static_cast<uint32_t>(24 + path.size() + body.size());
  std::string f;
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>(total >> shift));
  f += "ZEMRA_TWEX";
  f.push_back(0);
  f.push_back(1);
  f.push_back(0);
  f.push_back(static_cast<char>(kind));
  f += std::string(4, '\0');
  f.push_back(static_cast<char>(clienttype));
  f.push_back(static_cast<char>(path.size()));
  return f + path + body;
}
// A reply frame taken apart: its kind and data; kind -1 when the bytes
// are no whole reply frame.
struct reply {
  int kind = -1;
  std::string data;
};
inline reply unframe(const std::string& bytes) {
  reply r;
  if (bytes.size() < 18 || bytes.compare(4, 10, "ZEMRA_TWEX") != 0) return r;
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  const uint32_t total = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
  if (total != bytes.size()) return r;
  r.kind = static_cast<int>(b(16) << 8 | b(17));
  r.data = bytes.substr(18);
  return r;
}

class webfx : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(COMMcreateListener(&owner, "test", 0), 0);
    ASSERT_EQ(COMMstartListening(&owner, "127.0.0.1:0", kCommMaxConnections), 0);
    port = std::stoi(COMMgetListenerPortID(&owner));
    ASSERT_GT(port, 0);
    // The library requests name: open in the shell, as the program opens
    // the libraries it is given.
    ASSERT_EQ(app->openapp(shop, libtest::nm(path("shop.lbs")), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0),
              0);
  }
  void TearDown() override {
    COMMdestroyListener(&owner);
    if (shop) app->closeapp(shop, 0);
    rootfx::TearDown();
  }

  // Runs the server on this thread until done() or the time runs out
  // (with pump set, only pump runs: a plug-in's call that polls, say).
  void serve(const std::function<bool()>& done, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
      if (pump) {
        pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      const bool a = COMMpump();
      const bool b = eventpass();
      // As the program's idle pass: a thread stack with work may take the
      // turn the main stack does not need.
      tqcTstack::selectCurstack(0);
      if (!a && !b) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // Sends the bytes on a new connection and answers what came back.
  std::string exchange(const std::string& bytes, bool halfclose = false) {
    std::atomic<bool> finished{false};
    std::string answer;
    std::thread client([&] {
      const int s = dial(port);
      if (s >= 0) {
        sendall(s, bytes);
        if (halfclose) ::shutdown(s, SHUT_WR);
        answer = readall(s);
        ::close(s);
      }
      finished = true;
    });
    serve([&] { return finished.load(); });
    client.join();
    return answer;
  }

  // The body of an HTTP answer (after its blank line) and its status line.
  static std::string body(const std::string& answer) {
    const size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : answer.substr(at + 4);
  }
  static std::string status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

  // A new class of the shop library.
  int32_t shopclass(const char* name, fmtty type) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(shop)).insert(str255(name, kCsetNative), type, cls), 0) << name;
    return cls;
  }
  // Method m of class cls of the shop, published as a web-service method of
  // the type.
  void wsmethod(int32_t cls, short m, const char* name, const char* text,
                const std::vector<std::pair<const char*, ffttype>>& locals, short params, short type) {
    storetext(shop, cls, 0, m, name, text, locals, params);
    instfmt view(fmtref{shop, cls});
    view.setsqnum(0, m);
    ASSERT_TRUE(view.setWebServiceMethodType(0, m, type, true));
  }

  std::function<void()> pump;
  char owner = 0;
  int port = 0;
  tqappfile* shop = nullptr;
};

}  // namespace webtest
