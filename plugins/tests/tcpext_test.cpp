// The TCP/IP external called from method text on loopback: a method
// connects to a peer of the test's own, sends and receives 10 MB, times out
// and closes; peers that close mid-message or flood it neither hang nor
// crash it. And its address, digest and encoding utilities.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "platform/tests/tempdir.h"
#include "plugins/tests/xfolder.h"

namespace {

constexpr int kTenMegabytes = 10 * 1024 * 1024;
constexpr uint32_t kLoopback = 0x7f000001;

// A peer on loopback: accepts one connection and runs what the test gives
// it there; it never waits longer than its own limit.
class peer {
 public:
  explicit peer(std::function<void(int)> serve, int backlog = 4) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLoopback);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, backlog);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    if (!serve) return;
    worker = std::thread([this, serve] {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return;
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      serve(fd);
      close(fd);
    });
  }
  ~peer() {
    if (worker.joinable()) worker.join();
    close(listener);
  }
  peer(const peer&) = delete;
  peer& operator=(const peer&) = delete;
  int listener = -1;
  uint16_t port = 0;
  std::thread worker;
};

// What the other side sends until it closes or pauses for two seconds.
void readall(int fd, std::string& got) {
  char block[4096];
  for (;;) {
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, 2000) <= 0) return;
    const ssize_t n = recv(fd, block, sizeof block, 0);
    if (n <= 0) return;
    got.append(block, static_cast<size_t>(n));
  }
}

// Method lines that make sess a listener on the port with one handler
// (its procedure $answer) from the list, a line run before it listens.
std::string listening(uint16_t port, const char* prefix, int transactions, const char* list = "lst",
                      const char* address = "s", const std::string& before = "") {
  return std::string("do ") + list + ".$define(msg," + address + ")\ndo " + list + ".$add('" + prefix +
         "','$answer')\n"
         "external call tcpext/OpenSession (sess,'err') into code\n"
         "external call tcpext/SetHandlers (sess," + list + ",'msg','" + address + "','n','msg') into code\n" +
         before + "external call tcpext/Listen (sess," + std::to_string(transactions) + "," + std::to_string(port) +
         ") into code\n";
}

void sendall(int fd, const std::string& data) {
  for (size_t at = 0; at < data.size();) {
    const ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

class TcpExternal : public roottest::rootfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<exttest::xfolder>("tcpext", std::initializer_list<const char*>{"tcpext"});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  // Method text with the local variables the connection tests use; the
  // external loaded for the whole method.
  roottest::vars net(const std::string& text) {
    const int32_t cls = runner();
    // Class variables long enough for 10 MB, a receive and an error text.
    for (const auto& [name, length] : {std::pair<const char*, int32_t>{"big", 20000000}, {"txt", 40000},
                                       {"etext", 255}}) {
      str255 n(name, kCsetNative);
      finfotype info;
      info.type = kCharacter;
      info.length = length;
      short fieldno = 0;
      uchar renamed = 0;
      EXPECT_EQ(tqclientnames::addlocvar(classloc(host.get(), cls), 121, 0, 0, n, info, fieldno, renamed), 0);
    }
    return runin(cls, "load external tcpext\n" + text,
                 {{"sess", kNumber}, {"tr", kNumber}, {"lport", kNumber}, {"err", kNumber}, {"i", kNumber},
                  {"total", kNumber}});
  }
  // Method text of the runner class cls with the locals serving uses.
  roottest::vars serving(int32_t cls, const std::string& text) {
    return runin(cls, text, {{"sess", kNumber}, {"err", kNumber}, {"i", kNumber}, {"total", kNumber}});
  }
  // Opens a session and connects it to the port (status in code).
  static std::string connectto(uint16_t port) {
    return "set lport to 0\n"
           "external call tcpext/OpenSession (sess,'err','etext') into code\n"
           "external call tcpext/Connect (sess,tr,'lport'," + std::to_string(kLoopback) + "," + std::to_string(port) +
           ") into code\n";
  }
  std::unique_ptr<exttest::xfolder> folder;
};

}  // namespace

TEST_F(TcpExternal, Utilities) {
  struct {
    const char* call;
    const char* out;  // msg after the call
    double status;
  } const cases[] = {
      {"TextToAddress ('10.0.0.1',n)", "", 0},
      {"TextToAddress ('10.0.1',n)", "", 3},
      {"AddressToText (167772161,msg)", "10.0.0.1", 0},
      {"AddressToText (0,msg)", "", 3},
      {"PercentEncodeBinary (msg)", "a%20b", 0},
      {"Base64EncodeBinary (msg)", "YSBi", 0},
      {"NetworkVersion (msg)", "BSD sockets", 0},
      {"NoOp (1)", "", 0},
      {"NoOp ()", "", 3},
      {"Connect (1)", "", 3},
  };
  for (const auto& c : cases) {
    const roottest::vars v = run(std::string("set msg to 'a b'\nset code to 99\nexternal call tcpext/") + c.call +
                                 " into code\nif pos('tcp',msg)=0&msg='a b'\nset msg to ''\nend if");
    EXPECT_EQ(v.code, c.status) << c.call;
    if (*c.out) {
      EXPECT_EQ(v.msg, c.out) << c.call;
    }
  }
  EXPECT_EQ(run("external call tcpext/TextToAddress ('10.0.0.1',n) into code").n, 167772161);
  EXPECT_EQ(run("external call tcpext/NameToAddress ('localhost',n) into code").n, kLoopback);
  EXPECT_EQ(run("set msg to 'YSBi'\nexternal call tcpext/Base64DecodeBinary (msg) into code").msg, "a b");
  EXPECT_EQ(run("set msg to concat('x',chr(13))\nexternal call tcpext/PercentEncodeBinary (msg,1) into code\n"
                "set n to msg=concat('x',chr(13),chr(10))")
                .n,
            1);
  EXPECT_EQ(run("set msg to chr(13)\nexternal call tcpext/PercentEncodeBinary (msg,1) into code").msg, "%0D%0A");
  // Digests answer through their parameters and leave the status alone.
  roottest::vars v = run("set code to 99\nexternal call tcpext/Md5Hex ('abc',msg) into code");
  EXPECT_EQ(v.msg, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(v.code, 99);
  v = run("set code to 99\nexternal call tcpext/CramMd5Response "
          "('PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+','tim','tanstaaftanstaaf',msg) into code");
  EXPECT_EQ(v.msg, "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
  EXPECT_EQ(v.code, 99);
  EXPECT_EQ(run("external call tcpext/CramMd5Response ('PDE4OT4=','tim','',msg) into code").code, 3);
}

// 10 MB out to the peer and 10 MB back, every byte once.
TEST_F(TcpExternal, SendsAndReceivesTenMegabytes) {
  std::atomic<size_t> got{0};
  peer p([&](int fd) {
    // The method's 10 MB first, then 10 MB of its own back.
    char block[65536];
    while (got < static_cast<size_t>(kTenMegabytes)) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 20000) <= 0) return;
      const ssize_t n = recv(fd, block, sizeof block, 0);
      if (n <= 0) return;
      got += static_cast<size_t>(n);
    }
    sendall(fd, std::string(static_cast<size_t>(kTenMegabytes), 'y'));
  });
  const roottest::vars v = net(connectto(p.port) +
                               "set s to code\n"
                               "set big to '0123456789'\n"
                               "for i from 1 to 20 step 1\nset big to concat(big,big)\nend for\n"
                               "external call tcpext/SendData (tr,big) into code\n"
                               "set msg to code\n"
                               "for i from 1 to 400 step 1\nexternal call tcpext/ProcessEvents (tr) into code\nend for\n"
                               "set total to 0\n"
                               "for i from 1 to 200000 step 1\n"
                               "external call tcpext/ReceiveAvailable (tr,txt,0) into code\n"
                               "set total to total+len(txt)\n"
                               "if total>=" + std::to_string(kTenMegabytes) + "\nleave loop\nend if\n"
                               "end for\n"
                               "set n to total\n"
                               "external call tcpext/CloseSession (sess) into code");
  EXPECT_EQ(v.s, "0") << "connected";
  EXPECT_EQ(v.msg, "0") << "queued";
  EXPECT_EQ(got.load(), static_cast<size_t>(kTenMegabytes));
  EXPECT_EQ(v.n, kTenMegabytes);
  EXPECT_EQ(v.code, 0);
}

// The table of sessions: the seventeenth while sixteen are open finds none
// (5) and leaves its reference 0; a closed session's reference becomes 0,
// and 0 or a number that names nothing is no session (8); a time-out of a
// kind there is none of changes nothing.
TEST_F(TcpExternal, SessionsAreSixteenAndAClosedOneIsGone) {
  const roottest::vars v = net(
      "set total to 0\n"
      "for i from 1 to 16 step 1\nexternal call tcpext/OpenSession (sess,'err') into code\n"
      "set total to total+code\nend for\n"
      "set lport to sess\n"
      "external call tcpext/OpenSession (sess,'err') into code\n"
      "set s to concat(total,'/',code,'/',sess)\n"
      "set sess to lport\n"
      "external call tcpext/SetSessionTimeout (sess,'X',5) into code\nset s to concat(s,'/',code)\n"
      "external call tcpext/CloseSession (sess) into code\nset s to concat(s,'/',code,'/',sess)\n"
      "external call tcpext/CloseSession (sess) into code\nset s to concat(s,'/',code)\n"
      "set sess to 12345\nexternal call tcpext/CloseSession (sess) into code\nset s to concat(s,'/',code)\n"
      "external call tcpext/OpenSession (sess,'err') into code\nset s to concat(s,'/',code)");
  EXPECT_EQ(v.s, "0/5/0/0/0/0/8/8/0") << "the last open takes the session closed";
}

TEST_F(TcpExternal, RefusedAndTimedOutConnections) {
  uint16_t closed = 0;
  {
    peer gone(nullptr);
    closed = gone.port;
  }
  // A refused connection leaves no transaction, so no error fields are written.
  roottest::vars v = net(connectto(closed) + "set n to tr");
  EXPECT_EQ(v.code, 6);
  EXPECT_EQ(v.n, 0);
  v = net("set lport to 0\nexternal call tcpext/OpenSession (sess,'err') into code\n"
          "external call tcpext/Connect (sess,tr,'lport'," + std::to_string(kLoopback) + ",0) into code");
  EXPECT_EQ(v.code, 6) << "a port of 0";
  // A peer whose queue is full never answers: the open time-out ends the wait.
  peer full(nullptr, 0);
  std::vector<int> fillers;
  for (int k = 0; k < 4; ++k) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(full.port);
    a.sin_addr.s_addr = htonl(kLoopback);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  v = net("set lport to 0\nexternal call tcpext/OpenSession (sess,'err','msg') into code\n"
          "external call tcpext/SetSessionTimeout (sess,'O',2) into code\n"
          "external call tcpext/Connect (sess,tr,'lport'," + std::to_string(kLoopback) + "," +
          std::to_string(full.port) + ") into code\nset n to err");
  const auto took = std::chrono::steady_clock::now() - start;
  for (int fd : fillers) close(fd);
  EXPECT_EQ(v.code, 9);
  EXPECT_LT(took, std::chrono::seconds(10));
}

// A peer that takes nothing: the answer ends at the response time-out.
TEST_F(TcpExternal, ASendThePeerDoesNotTakeTimesOut) {
  std::atomic<bool> done{false};
  peer p([&](int) {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  const auto start = std::chrono::steady_clock::now();
  const roottest::vars v = net(connectto(p.port) +
                               "external call tcpext/SetSessionTimeout (sess,'W',2) into code\n"
                               "set big to '0123456789'\n"
                               "for i from 1 to 20 step 1\nset big to concat(big,big)\nend for\n"
                               "external call tcpext/SendData (tr,big) into code\n"
                               "for i from 1 to 12 step 1\nexternal call tcpext/ProcessEvents (tr) into code\nend for\n"
                               "external call tcpext/SendData (tr,'more') into code\n"
                               "set n to code\n"
                               "external call tcpext/CloseConnection (tr) into code");
  done = true;
  EXPECT_EQ(v.n, 0) << "the transaction takes a new send after the time-out";
  EXPECT_EQ(v.code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Hostile peers: one that closes in the middle of a line, one that floods.
TEST_F(TcpExternal, HostilePeersNeitherHangNorCrash) {
  {
    peer p([](int fd) { sendall(fd, "abc"); });
    const roottest::vars v = net(connectto(p.port) +
                                 "for i from 1 to 1000000 step 1\nexternal call tcpext/ReceiveLine (tr,txt) into code\n"
                                 "if err=-3158\nleave loop\nend if\nend for\n"
                                 "set msg to concat(txt,'/',etext)\nset n to err");
    EXPECT_EQ(v.code, 6);
    EXPECT_EQ(v.n, -3158) << "the peer went";
    EXPECT_EQ(v.msg, "/Unidentified error");
  }
  {
    peer p([](int fd) { sendall(fd, "one\rtw"); std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        sendall(fd, "o\r"); });
    const roottest::vars v = net(connectto(p.port) +
                                 "set msg to ''\nset s to ''\n"
                                 "for i from 1 to 1000000 step 1\nexternal call tcpext/ReceiveLine (tr,txt) into code\n"
                                 "if code=0\nif msg=''\nset msg to txt\nelse\nset s to txt\nleave loop\nend if\nend if\n"
                                 "end for");
    EXPECT_EQ(v.msg, "one");
    EXPECT_EQ(v.s, "two") << "a line that arrives in two parts comes whole";
  }
  {
    std::atomic<bool> stop{false};
    peer p([&](int fd) {
      const std::string block(65536, 'f');
      while (!stop) {
        pollfd q{fd, POLLOUT, 0};
        if (poll(&q, 1, 5000) <= 0) break;
        if (send(fd, block.data(), block.size(), MSG_NOSIGNAL) <= 0) break;
      }
    });
    const roottest::vars v = net(connectto(p.port) +
                                 "set total to 0\n"
                                 // 300 turns at least, and on until the flood has begun
                                 // (a loaded machine may start the peer late).
                                 "for i from 1 to 1000000 step 1\nexternal call tcpext/ReceiveLine (tr,txt) into code\n"
                                 "set total to total+len(txt)\n"
                                 "external call tcpext/ReceiveAvailable (tr,txt,0) into code\n"
                                 "set total to total+len(txt)\n"
                                 "if total>0\nif i>=300\nleave loop\nend if\nend if\nend for\n"
                                 "set n to total\n"
                                 "external call tcpext/CloseSession (sess) into code");
    stop = true;
    EXPECT_GT(v.n, 0);
    EXPECT_LE(v.n, 300 * 2 * 32000);
    EXPECT_EQ(v.code, 0);
  }
  {
    // The peer goes while 10 MB are on their way.
    peer p([](int fd) {
      char block[1000];
      recv(fd, block, sizeof block, 0);
    });
    const roottest::vars v = net(connectto(p.port) +
                                 "set big to '0123456789'\n"
                                 "for i from 1 to 20 step 1\nset big to concat(big,big)\nend for\n"
                                 "external call tcpext/SendData (tr,big) into code\n"
                                 "for i from 1 to 40 step 1\nexternal call tcpext/ProcessEvents (tr) into code\nend for\n"
                                 "external call tcpext/ConnectionStatus (tr,n,msg) into code");
    EXPECT_EQ(v.n, 7) << v.msg;
  }
}

namespace {

// A connection to the port on loopback; the server may not listen yet, so
// it is tried again for a few seconds. -1 when none came about.
int dial(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(kLoopback);
  for (int k = 0; k < 500; ++k) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(fd);
  return -1;
}

// A client of the test's own: sends the request and reads the answer
// until the server closes (at most a few seconds).
std::string ask(uint16_t port, const std::string& request) {
  std::string answer;
  const int fd = dial(port);
  if (fd < 0) return answer;
  sendall(fd, request);
  readall(fd, answer);
  close(fd);
  return answer;
}

// Method text that listens on the port with one handler of the prefix
// (options: a line run before listening) and serves until s holds mark,
// then a little longer for the answers to go; code is Listen's status.
std::string serveuntil(uint16_t port, const char* prefix, int workers, const std::string& options,
                       const char* mark, int passes = 3000000) {
  return "load external tcpext\n"
         "set s to ''\n" +
         listening(port, prefix, workers, "lst", "s", options) +
         "set total to code\n"
         "for i from 1 to " + std::to_string(passes) + " step 1\n"
         "external call tcpext/ProcessEvents (sess) into code\n"
         "if pos('" + mark + "',s)>0\nleave loop\nend if\n"
         "end for\n"
         "for i from 1 to 200 step 1\nexternal call tcpext/ProcessEvents (sess) into code\nend for\n"
         "set code to total";
}

uint16_t freeport() {
  peer p(nullptr);
  return p.port;
}

}  // namespace

// A method serves: it listens, and each request goes to the handler its
// prefix matches, whose method answers it.
TEST_F(TcpExternal, AMethodServesRequests) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer",
            "set s to concat(s,'[',msg,']')\n"
            "external call tcpext/SendData (n,concat('got ',msg)) into code");
  const uint16_t port = freeport();
  std::string first, second, big;
  std::thread client([&] {
    first = ask(port, "GET /a?x=1&y=2 HTTP/1.0\r\n\r\n");
    second = ask(port, "get /A?z HTTP/1.0\r\n\r\n");
  });
  const roottest::vars v = serving(cls, serveuntil(port, "GET /a?", 3, "", "z"));
  client.join();
  EXPECT_EQ(v.code, 0) << "listening";
  // The address field holds the last caller, then the handler's own note.
  EXPECT_EQ(v.s.rfind("127.0.0.1:", 0), 0u) << v.s;
  EXPECT_NE(v.s.find("[z HTTP/1.0\r\r]"), std::string::npos) << v.s;
  EXPECT_EQ(first, "got x=1&y=2 HTTP/1.0\r\r");
  EXPECT_EQ(second, "got z HTTP/1.0\r\r") << "the prefix matches in any case";
}

// Without reading requests a caller goes to the default handler as soon
// as it is accepted, with nothing read: the handler reads the line itself
// and answers.
TEST_F(TcpExternal, WithoutReadingRequestsACallerGoesStraightToTheDefaultHandler) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer",
            "set s to concat(s,'[',msg,']')\n"
            "set msg to ''\n"
            "repeat\n"
            "external call tcpext/ReceiveLine (n,msg) into code\n"
            "until len(msg)>0|code<>6\n"
            "external call tcpext/SendData (n,concat('line ',msg)) into code");
  const uint16_t port = freeport();
  std::string answer;
  std::thread client([&] { answer = ask(port, "hello there\r"); });
  const roottest::vars v =
      serving(cls, serveuntil(port, "", 2, "external call tcpext/SetRequestOptions (sess,0,1) into code\n", "["));
  client.join();
  EXPECT_EQ(v.code, 0) << "listening";
  EXPECT_NE(v.s.find("[]"), std::string::npos) << "the handler had nothing read for it: " << v.s;
  EXPECT_EQ(answer, "line hello there");
}

// With a raw body the header's Content-Length may be percent-encoded (its
// colon and blanks): the request waits for its last byte, and the body
// reaches the handler undecoded.
TEST_F(TcpExternal, ARawBodyWaitsForItsLengthAndStaysUndecoded) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer",
            "set s to concat(s,'[',msg,']')\n"
            "external call tcpext/SendData (n,'done') into code");
  const uint16_t port = freeport();
  std::string answer, early;
  std::thread client([&] {
    const int fd = dial(port);
    if (fd < 0) return;
    sendall(fd, "POST /a HTTP/1.0\r\ncontent-length%3a%2012\r\n\r\nab%20cdefgh");
    // Eleven bytes of twelve: no answer yet.
    readall(fd, early);
    sendall(fd, "i");
    readall(fd, answer);
    close(fd);
  });
  const roottest::vars v = serving(
      cls, serveuntil(port, "POST /a", 2, "external call tcpext/SetRequestOptions (sess,1,1,1) into code\n", "[",
                      6000000));
  client.join();
  EXPECT_EQ(v.code, 0) << "listening";
  EXPECT_EQ(early, "") << "not complete at eleven bytes";
  EXPECT_EQ(answer, "done");
  EXPECT_NE(v.s.find("ab%20cdefghi]"), std::string::npos) << v.s;
}

// A listener with one worker: a second caller while the first holds it
// finds none free; with an overflow procedure the session is stopped (its
// connections closed) and the procedure runs with the session's number.
TEST_F(TcpExternal, ACallerWithoutAWorkerStopsTheSessionForItsOverflowProcedure) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 2, "$overflow", "set msg to concat('stopped ',p1)", {{"p1", kNumber}});
  const uint16_t port = freeport();
  std::atomic<bool> done{false};
  std::string second;
  std::thread client([&] {
    // The first caller sends nothing and keeps its connection.
    const int first = dial(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    second = ask(port, "GET /a?x HTTP/1.0\r\n\r\n");
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    close(first);
  });
  const std::string listen = std::string("do lst.$define(msg,s)\ndo lst.$add('GET /a?','$answer')\n") +
                             "external call tcpext/OpenSession (sess,'err') into code\n"
                             "external call tcpext/SetHandlers (sess,lst,'msg','s','n','msg') into code\n"
                             "external call tcpext/Listen (sess,2," + std::to_string(port) +
                             ",0,0,'$overflow') into code\n";
  const roottest::vars v = runin(cls,
                                 "load external tcpext\nset msg to ''\n" + listen +
                                 "for i from 1 to 3000000 step 1\n"
                                 "external call tcpext/ProcessEvents (sess) into code\n"
                                 "if pos('stopped',msg)>0\nleave loop\nend if\n"
                                 "end for\nset n to sess",
                                 {{"sess", kNumber}, {"err", kNumber}, {"i", kNumber}});
  done = true;
  client.join();
  EXPECT_EQ(v.msg, "stopped " + std::to_string(static_cast<int32_t>(v.n)));
  EXPECT_EQ(second, "") << "the second caller is refused";
}

// One method serves and connects: its own client's request reaches its own
// handler, whose answer comes back to the client.
TEST_F(TcpExternal, AMethodServesItsOwnClient) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer", "external call tcpext/SendData (n,concat('got ',msg)) into code");
  const uint16_t port = freeport();
  const roottest::vars v = runin(cls,
                                 "load external tcpext\n" +
                                 listening(port, "GET /", 2) +
                                 "set lport to 0\n"
                                 "external call tcpext/OpenSession (cli,'err') into code\n"
                                 "external call tcpext/Connect (cli,tr,'lport'," + std::to_string(kLoopback) + "," +
                                     std::to_string(port) + ") into code\n"
                                 "external call tcpext/SendData (tr,concat('GET /hello HTTP/1.0',chr(13),chr(10),chr(13),chr(10))) into code\n"
                                 "set total to ''\n"
                                 "for i from 1 to 1000000 step 1\n"
                                 "external call tcpext/ProcessEvents (sess) into code\n"
                                 "external call tcpext/ReceiveAvailable (tr,txt,0) into code\n"
                                 "set total to concat(total,txt)\n"
                                 "if len(total)>=20\nleave loop\nend if\n"
                                 "end for\n"
                                 "set msg to total\n"
                                 "external call tcpext/ConnectionStatus (sess,0,txt) into code\n"
                                 "set s to txt\n"
                                 "set i to 1\n"
                                 "external call tcpext/ConnectionStatus (sess,i,txt) into code\n"
                                 "set s to concat(s,'/',i,txt)",
                                 {{"sess", kNumber}, {"cli", kNumber}, {"tr", kNumber}, {"lport", kNumber}, {"err", kNumber},
                                  {"i", kNumber}, {"total", kCharacter}, {"txt", kCharacter}});
  EXPECT_EQ(v.msg, std::string("got hello HTTP/1.0\r\r"));
  // (s holds 100 characters)
  EXPECT_EQ(v.s, std::string("Highest number of simultaneously busy listeners seen: 1/2'IDLE' - bound and listening "
                             "for connections.").substr(0, 100));
}

// Callers that go in the middle of a request, or never end one, cost the
// server nothing: the next caller is served.
TEST_F(TcpExternal, HostileCallersDoNotStopTheServer) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer", "external call tcpext/SendData (n,'ok') into code");
  const uint16_t port = freeport();
  std::string answer;
  std::thread clients([&] {
    auto open = [&] { return dial(port); };
    // Half a request, then gone.
    int fd = open();
    sendall(fd, "POST /x HTTP/1.0\r\nContent-Length: 100\r\n\r\nabc");
    close(fd);
    // A body that never ends, 20 MB of it.
    fd = open();
    sendall(fd, "POST /x HTTP/1.0\r\nContent-Length: 999999999\r\n\r\n");
    sendall(fd, std::string(20 * 1024 * 1024, 'f'));
    close(fd);
    answer = ask(port, "GET /ok HTTP/1.0\r\n\r\n");
  });
  const roottest::vars v = runin(cls,
                                 "load external tcpext\n" +
                                 listening(port, "", 3) +
                                 "set code to 0\n"
                                 "for i from 1 to 3000000 step 1\n"
                                 "external call tcpext/ProcessEvents (sess) into code\n"
                                 "if pos('ok',msg)>0\nleave loop\nend if\n"
                                 "end for\n"
                                 "for i from 1 to 100 step 1\nexternal call tcpext/ProcessEvents (sess) into code\nend for",
                                 {{"sess", kNumber}, {"err", kNumber}, {"i", kNumber}});
  clients.join();
  EXPECT_EQ(answer, "ok");
  EXPECT_NE(v.msg.find("ok"), std::string::npos) << v.msg;
}

// Files as binary values, text replaced in a value, the local interface.
TEST_F(TcpExternal, FilesValuesAndTheLocalInterface) {
  const std::string dir = maketempdir("tcpfiles");
  const std::string path = dir + "/data.txt";
  roottest::vars v = run("set msg to 'hello world'\n"
                         "external call tcpext/WriteFile ('" + path + "',msg,1) into code\n"
                         "set n to code\n"
                         "external call tcpext/WriteFile ('" + path + "',' again') into code\n"
                         "external call tcpext/ReadFile ('" + path + "',msg) into code\n"
                         "set s to msg\n"
                         "external call tcpext/ReadFile ('" + path + "',msg,6,5) into code\n"
                         "set s to concat(s,'/',msg,'/',code)\n"
                         "external call tcpext/ReadFile ('" + path + "',msg,99) into code\n"
                         "set s to concat(s,'/',code)\n"
                         "external call tcpext/ReadFile ('" + dir + "/none',msg) into code\n"
                         "set s to concat(s,code)\n"
                         "external call tcpext/WriteFile ('" + path + "',msg,1,'TXT') into code\n"
                         "set s to concat(s,code)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "hello world again/world/0/3123");
  v = run("set msg to 'a-b--c'\nexternal call tcpext/ReplaceInBinary (msg,'-','+=') into code");
  EXPECT_EQ(v.msg, "a+=b+=+=c");
  EXPECT_EQ(run("set msg to ''\nexternal call tcpext/ReplaceInBinary (msg,'-','+') into code").code, 3);
  v = run("external call tcpext/LocalConfiguration (msg,n,s) into code");
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.n, 0);
  EXPECT_EQ(std::count(v.msg.begin(), v.msg.end(), '.'), 3) << v.msg;
  std::filesystem::remove_all(dir);
}

// The trace log holds events, never data or secrets: a password given to
// the response function and the bytes sent stay out of it.
TEST_F(TcpExternal, TheTraceLogHoldsNoSecrets) {
  const std::string dir = maketempdir("tcplog");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::atomic<size_t> got{0};
  peer p([&](int fd) {
    char block[4096];
    for (;;) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 2000) <= 0) return;
      const ssize_t n = recv(fd, block, sizeof block, 0);
      if (n <= 0) return;
      got += static_cast<size_t>(n);
    }
  });
  const roottest::vars v = net("external call tcpext/About (1) into code\n" + connectto(p.port) +
                               "external call tcpext/CramMd5Response ('PDE4OT4=','tim','TopSecretPw',txt) into code\n"
                               "external call tcpext/SendData (tr,concat('secret data ',txt)) into code\n"
                               "external call tcpext/CloseSession (sess) into code");
  std::ifstream in(std::filesystem::path(dir) / "Wirelop VoskoLog", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::current_path(was);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(log.find(" -- Wirelop version 2.0XUb6 "), std::string::npos) << log;
  EXPECT_NE(log.find("Endpt: main   \tkOTStateManual\t\t\t\tEvent: client endpoint connected\r"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Event: OTSnd"), std::string::npos);
  for (const char* secret : {"TopSecretPw", "secret data", "dGlt"}) EXPECT_EQ(log.find(secret), std::string::npos);
}

// A listener's steps in the trace log, each with its result: the binding
// with its address, port and queue length, the bind, the listen, each
// accepted caller, the dispatch and the orderly disconnect after the
// answer; a client's connect.
TEST_F(TcpExternal, TheTraceLogNamesEachStepWithItsResult) {
  const std::string dir = maketempdir("tcpsteps");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer",
            "set s to concat(s,'[',msg,']')\n"
            "external call tcpext/SendData (n,'ok') into code");
  const uint16_t port = freeport();
  std::string answer;
  std::thread client([&] { answer = ask(port, "GET /a HTTP/1.0\r\n\r\n"); });
  const roottest::vars v =
      serving(cls, serveuntil(port, "GET /a", 2, "external call tcpext/About (1) into code\n", "[") +
                       "\nexternal call tcpext/About (0) into code");
  client.join();
  std::ifstream in(std::filesystem::path(dir) / "Wirelop VoskoLog", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::current_path(was);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(answer, "ok");
  const std::string at = "0.0.0.0:" + std::to_string(port) + " / 2\r";
  for (const std::string& step :
       {"Event: binding " + at, std::string("Event: OTBind got error 0\r"), "Event: bound " + at,
        std::string("Event: OTListen got error 0\r"), std::string("\tEvent: T_LISTEN\r"),
        std::string("first  \tkOTStateConnected\t\t\tEvent: OTAccept got error 0\r"),
        std::string("Event: T_PASSCON\r"), std::string("Event: dispatch, not blocked\r"),
        std::string("Event: sending orderly disconnect\r")})
    EXPECT_NE(log.find(step), std::string::npos) << step << " in\n" << log;
  // A caller's T_LISTEN on the listener starts a paragraph: an empty line
  // before its time of day.
  const size_t listen = log.find("Endpt: main   \tkOTStateWaitingForCall\t\tEvent: T_LISTEN\r");
  ASSERT_NE(listen, std::string::npos) << log;
  const size_t time = listen - std::string("12:34:56 -- ").size();
  EXPECT_EQ(log.substr(time - 2, 2), "\r\r");
}

namespace {

// A shell that keeps the texts of the messages it is asked to show.
class messageshell : public appservice {
 public:
  bool usrmessage(short, const strxxx&, const strxxx& text, uchar, uchar, uchar) override {
    texts.emplace_back(text.view());
    return true;
  }
  std::vector<std::string> texts;
};

}  // namespace

// The about box: the product, its version and network software, and a
// line for what the call did to logging (none when it changed nothing).
TEST_F(TcpExternal, TheAboutBoxSaysWhatTheCallDidToLogging) {
  const std::string dir = maketempdir("tcpabout");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  messageshell shell;
  appservice* before = setappservice(&shell);
  const roottest::vars v = net(
      "external call tcpext/About (1) into code\nset n to code\n"
      "external call tcpext/About (0) into code\nexternal call tcpext/About (0) into code\n"
      "external call tcpext/About () into code");
  setappservice(before);
  std::filesystem::current_path(was);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(v.n, 0);
  const std::string head = "Wirelop by the zemra developers\rversion 2.0XUb6, using BSD sockets";
  const std::vector<std::string> want = {head + "\rLogging to \u201cWirelop VoskoLog\u201d...",
                                         head + "\rLogging is off.", head, head};
  EXPECT_EQ(shell.texts, want);
}

// Request arguments into a list: a GET's query, a POST's body.
TEST_F(TcpExternal, RequestArgumentsFillAList) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$answer",
            "set s to concat(s,lst.$linecount,':',lst.1.an,'=',lst.1.av,',',lst.2.an,'=',lst.2.av,';')\n"
            "external call tcpext/SendData (n,'ok') into code");
  const uint16_t port = freeport();
  std::string first, second;
  std::thread client([&] {
    first = ask(port, "GET /a?x=1&y=two%21 HTTP/1.0\r\n\r\n");
    second = ask(port, "POST /a HTTP/1.0\r\nContent-Length: 7\r\n\r\np=5&q=6");
  });
  const roottest::vars v = runin(cls,
                                 "load external tcpext\n"
                                 "set s to ''\n"
                                 "do lst.$define(an,av)\n" +
                                 listening(port, "", 3, "handlers", "txt",
                                           "external call tcpext/SetArgumentList (sess,'lst',1) into code\n"
                                           "set total to code\n") +
                                 "for i from 1 to 3000000 step 1\n"
                                 "external call tcpext/ProcessEvents (sess) into code\n"
                                 "if pos('p=',s)+pos(';2:p',s)>0\nleave loop\nend if\n"
                                 "end for\n"
                                 "for i from 1 to 100 step 1\nexternal call tcpext/ProcessEvents (sess) into code\nend for\n"
                                 "set code to total",
                                 {{"sess", kNumber}, {"err", kNumber}, {"i", kNumber}, {"total", kNumber},
                                  {"handlers", kList}, {"txt", kCharacter}, {"an", kCharacter}, {"av", kCharacter}});
  client.join();
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(first, "ok");
  EXPECT_EQ(second, "ok");
  EXPECT_EQ(v.s, "2:x=1,y=two!;2:p=5,q=6;");
}

// Files over a connection, and the table of scheduled procedures.
TEST_F(TcpExternal, FilesOverAConnectionAndScheduledCalls) {
  const std::string dir = maketempdir("tcpsend");
  {
    std::ofstream(dir + "/out.txt") << "file body";
  }
  std::string got;
  roottest::vars v;
  {
  peer p([&](int fd) {
    sendall(fd, "from peer");
    readall(fd, got);
  });
  v = net(connectto(p.port) +
                               "external call tcpext/SendFile (tr,'" + dir + "/out.txt','lead:') into code\n"
                               "set n to code\n"
                               "for i from 1 to 1000000 step 1\n"
                               "external call tcpext/BytesAvailable (tr,total) into code\n"
                               "if total>=9\nleave loop\nend if\nend for\n"
                               "external call tcpext/ReceiveToFile (tr,'" + dir + "/in.txt',1) into code\n"
                               "set s to code\n"
                               "external call tcpext/SendFile (tr,'" + dir + "/none') into code\n"
                               "set s to concat(s,code)\n"
                               "external call tcpext/CloseSession (sess) into code");
  }  // the peer has read all when it is gone
  std::ifstream in(dir + "/in.txt");
  const std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "012");
  EXPECT_EQ(received, "from peer");
  EXPECT_EQ(got, "lead:file body");
  std::string fill;
  for (int k = 0; k < 24; ++k) fill += "external call tcpext/ScheduleProcedure ('$later',#T) into code\n";
  EXPECT_EQ(run(fill + "set n to code\nexternal call tcpext/ScheduleProcedure ('$later',#T) into code").code, 5);
  EXPECT_EQ(run(fill + "external call tcpext/ScheduleProcedure ('',0) into code").code, 0);
}

// A list's columns received and sent as delimited fields, a column of a
// given length ended by a zero byte.
TEST_F(TcpExternal, AFieldLayoutReceivesAndSendsAList) {
  std::string got;
  roottest::vars v;
  {
    peer p([&](int fd) {
      sendall(fd, std::string("abc,xyz\0def,uvw\0", 16));
      readall(fd, got);
    });
    v = run("load external tcpext\n"
            "do specs.$define(sname,skind)\ndo specs.$add('an',',')\ndo specs.$add('av','9')\n"
            "do lst.$define(an,av)\n"
            "set lport to 0\n"
            "external call tcpext/OpenSession (sess,'err') into code\n"
            "external call tcpext/Connect (sess,tr,'lport'," + std::to_string(kLoopback) + "," + std::to_string(p.port) +
                ") into code\n"
            "external call tcpext/SetFieldLayout (sess,'lst',specs,'sname','skind') into code\n"
            "set s to code\n"
            "for i from 1 to 1000000 step 1\n"
            "external call tcpext/BytesAvailable (tr,n) into code\n"
            "if n>=16\nleave loop\nend if\nend for\n"
            "external call tcpext/ReceiveFieldsToList (tr,2) into code\n"
            "set s to concat(s,code,'/',lst.$linecount,lst.1.an,lst.1.av,lst.2.an,lst.2.av)\n"
            "external call tcpext/SendList (tr,'>') into code\n"
            "set s to concat(s,'/',code)\n"
            "external call tcpext/ReceiveFieldsToList (tr,1) into code\n"
            "set s to concat(s,'/',code,err)\n"
            "external call tcpext/CloseSession (sess) into code",
            {{"sess", kNumber}, {"tr", kNumber}, {"lport", kNumber}, {"err", kNumber}, {"i", kNumber},
             {"specs", kList}, {"sname", kCharacter}, {"skind", kCharacter}, {"an", kCharacter}, {"av", kCharacter}});
  }
  EXPECT_EQ(v.s, "00/2abcxyzdefuvw/0/6-3162");
  EXPECT_EQ(got, std::string(">abc,xyz\0def,uvw\0", 17));
}

// The name service and ping refuse what they cannot ask; a ping of the
// loopback address answers (or, where the system allows no echo socket,
// says none came back) within its time-out.
TEST_F(TcpExternal, NameServiceAndPingParameters) {
  const std::string cols = "lst,n,s,code,msg,r,n,s";
  struct {
    std::string call;
    double status;
  } const cases[] = {
      {"DnsQuery ('example.org','MX',lst)", 3},
      {"DnsQuery ('','MX'," + cols + ")", 3},
      {"DnsQuery ('example.org','XYZ'," + cols + ")", 3},
      {"MailExchangers ('',lst,n,s)", 3},
      {"MailExchangers ('x',lst)", 3},
      {"PingHost (0)", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(run("external call tcpext/" + c.call + " into code").code, c.status) << c.call;
  const auto start = std::chrono::steady_clock::now();
  const roottest::vars v = run("external call tcpext/PingHost (" + std::to_string(kLoopback) + ",1,1,n) into code");
  EXPECT_TRUE(v.code == 0 || v.code == 11) << v.code;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
