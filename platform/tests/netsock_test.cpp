// The sockets layer over a socket pair and a loopback listener: one
// notification of a kind until the owner consumes it, the peer's close,
// sockets past descriptor 1024, the error numbers and the service ports.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/netsock.h"

namespace {

constexpr int32_t kMessage = 4000;

// The posted notifications for a socket within a short while.
std::vector<int32_t> events(int fd, int waitms = 200) {
  std::vector<int32_t> out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitms);
  while (std::chrono::steady_clock::now() < until) {
    NETmessage m;
    while (NETgetMessage(m))
      if (m.message == kMessage && m.wparam == fd) out.push_back(static_cast<int32_t>(m.lparam));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return out;
}

TEST(NetSock, AReadableSocketIsToldOnceUntilItIsReadAgain) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ASSERT_EQ(WSAAsyncSelect(sv[0], nullptr, kMessage, kFDConnected), 0);
  // Writable at once: one write notification, then no more until a send.
  EXPECT_EQ(events(sv[0]), std::vector<int32_t>{kFDWrite});
  ASSERT_EQ(::write(sv[1], "abc", 3), 3);
  EXPECT_EQ(events(sv[0]), std::vector<int32_t>{kFDRead});
  ASSERT_EQ(::write(sv[1], "d", 1), 1);
  EXPECT_TRUE(events(sv[0]).empty()) << "not re-armed: the bytes wait";
  char buf[8];
  EXPECT_EQ(WSrecv(sv[0], buf, 2, 0), 2);  // re-arms: two bytes still wait
  EXPECT_EQ(events(sv[0]), std::vector<int32_t>{kFDRead});
  EXPECT_EQ(WSrecv(sv[0], buf, sizeof buf, 0), 2);
  EXPECT_TRUE(events(sv[0]).empty());
  // The peer closes: one close event with error 0.
  ::close(sv[1]);
  EXPECT_EQ(events(sv[0]), std::vector<int32_t>{kFDClose});
  closesocket(sv[0]);
}

// A send that took every byte asks for no write notice; one refused for
// want of room asks for one, told once the peer has read.
TEST(NetSock, OnlyASendThatFoundNoRoomAsksForTheWriteNotice) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ASSERT_EQ(WSAAsyncSelect(sv[0], nullptr, kMessage, kFDConnected), 0);
  EXPECT_EQ(events(sv[0]), std::vector<int32_t>{kFDWrite});
  char buf[4096] = {};
  EXPECT_EQ(WSsend(sv[0], "reply", 5, 0), 5);
  EXPECT_TRUE(events(sv[0]).empty()) << "all sent: nothing to wait for";
  ssize_t n = 0;
  while ((n = WSsend(sv[0], buf, sizeof buf, 0)) > 0) {
  }
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << errno;
  ASSERT_EQ(::fcntl(sv[1], F_SETFL, O_NONBLOCK), 0);
  while (::read(sv[1], buf, sizeof buf) > 0) {
  }
  EXPECT_EQ(events(sv[0]), std::vector<int32_t>{kFDWrite});
  ::close(sv[1]);
  closesocket(sv[0]);
}

TEST(NetSock, ThePeersCloseIsToldWhileNothingIsToBeRead) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ASSERT_EQ(WSAAsyncSelect(sv[0], nullptr, kMessage, kFDConnected), 0);
  ASSERT_EQ(::write(sv[1], "x", 1), 1);
  std::vector<int32_t> e = events(sv[0]);
  ASSERT_FALSE(e.empty());
  // The read notification is not consumed, and the peer shuts its side:
  // the close still comes, once.
  ::shutdown(sv[1], SHUT_WR);
  e = events(sv[0]);
  EXPECT_EQ(e, std::vector<int32_t>{kFDClose});
  ::close(sv[1]);
  closesocket(sv[0]);
}

TEST(NetSock, ASocketPastDescriptor1024IsPolledAsAnyOther) {
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_max < 1200) GTEST_SKIP() << "the system allows fewer than 1200 descriptors";
  rlimit raised = lim;
  raised.rlim_cur = std::max<rlim_t>(lim.rlim_cur, 1200);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const int high = ::fcntl(sv[0], F_DUPFD, 1100);
  ASSERT_GE(high, 1100);
  ASSERT_EQ(WSAAsyncSelect(high, nullptr, kMessage, kFDRead | kFDClose), 0);
  ASSERT_EQ(::write(sv[1], "x", 1), 1);
  const std::vector<int32_t> e = events(high);
  EXPECT_NE(std::find(e.begin(), e.end(), kFDRead), e.end());
  closesocket(high);
  ::close(sv[0]);
  ::close(sv[1]);
  ::setrlimit(RLIMIT_NOFILE, &lim);
}

TEST(NetSock, AListeningSocketTellsOfEachConnectionItHasToAccept) {
  const int l = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(l, 8), 0);
  socklen_t len = sizeof at;
  ::getsockname(l, reinterpret_cast<sockaddr*>(&at), &len);
  ASSERT_EQ(WSAAsyncSelect(l, nullptr, kMessage, kFDAccept), 0);
  const int c = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  EXPECT_EQ(events(l), std::vector<int32_t>{kFDAccept});
  const int a = WSaccept(l, nullptr, nullptr);
  EXPECT_GE(a, 0);
  EXPECT_NE(::fcntl(a, F_GETFL) & O_NONBLOCK, 0) << "non-blocking like the socket it came from";
  EXPECT_TRUE(events(l).empty()) << "re-armed, but nothing more to accept";
  ::close(a);
  ::close(c);
  closesocket(l);
  // A listener let go is closed at once: its descriptor is gone and the
  // next connection is refused (a server stopped and started again on its
  // port depends on it).
  EXPECT_EQ(::fcntl(l, F_GETFD), -1) << "the listener's descriptor is still open";
  const int d = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(::connect(d, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << "the closed listener still accepted";
  ::close(d);
}

// A listener's connections are accepted by the poll thread ahead of its
// owner, more of them than it holds ahead at once: an owner that takes a
// few a notice, as a server does, is told again while any wait (one notice
// queued at a time, not one for each connection), and takes every one
// with its peer's own address.
TEST(NetSock, ConnectionsAcceptedAheadAreEachTakenWithTheirPeersAddress) {
  constexpr int kClients = 300;
  constexpr int kTakenANotice = 7;
  const int l = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(l, kClients), 0);
  socklen_t len = sizeof at;
  ::getsockname(l, reinterpret_cast<sockaddr*>(&at), &len);
  ASSERT_EQ(WSAAsyncSelect(l, nullptr, kMessage, kFDAccept), 0);
  std::vector<int> clients;
  std::vector<uint16_t> ports;
  for (int i = 0; i < kClients; ++i) {
    const int c = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    sockaddr_in mine{};
    socklen_t n = sizeof mine;
    ::getsockname(c, reinterpret_cast<sockaddr*>(&mine), &n);
    clients.push_back(c);
    ports.push_back(ntohs(mine.sin_port));
  }
  std::vector<uint16_t> peers;
  int notices = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (peers.size() < ports.size() && std::chrono::steady_clock::now() < until) {
    NETmessage m;
    if (!NETgetMessage(m)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (m.message != kMessage || m.wparam != l) continue;
    EXPECT_EQ(m.lparam, kFDAccept);
    ++notices;
    for (int i = 0; i < kTakenANotice; ++i) {
      sockaddr_in peer{};
      socklen_t n = sizeof peer;
      const int a = WSaccept(l, reinterpret_cast<sockaddr*>(&peer), &n);
      if (a < 0) {
        EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        break;
      }
      EXPECT_EQ(n, sizeof peer);
      EXPECT_NE(::fcntl(a, F_GETFL) & O_NONBLOCK, 0);
      peers.push_back(ntohs(peer.sin_port));
      ::close(a);
    }
  }
  std::sort(ports.begin(), ports.end());
  std::sort(peers.begin(), peers.end());
  EXPECT_EQ(peers, ports) << "each connection taken once, with its own peer's address";
  EXPECT_LT(notices, kClients / 2) << "a notice for each connection, not one at a time";
  // At most the notice posted while the last were still waiting; the
  // accept it asks for finds none.
  EXPECT_LE(events(l).size(), 1u);
  sockaddr_in none{};
  socklen_t n = sizeof none;
  const int last = WSaccept(l, reinterpret_cast<sockaddr*>(&none), &n);
  const int e = errno;
  EXPECT_EQ(last, -1);
  EXPECT_TRUE(e == EAGAIN || e == EWOULDBLOCK) << std::strerror(e);
  for (const int c : clients) ::close(c);
  closesocket(l);
}

// The end of sending and the close of a registered socket are carried out
// by the poll thread: the peer still gets the reply, then its end, and can
// send meanwhile; after the close its sends fail.
TEST(NetSock, ARegisteredSocketsEndAndCloseReachThePeerInOrder) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ASSERT_EQ(WSAAsyncSelect(sv[0], nullptr, kMessage, kFDConnected), 0);
  EXPECT_EQ(WSsend(sv[0], "reply", 5, 0), 5);
  EXPECT_EQ(WSshutdownSend(sv[0]), 0);
  std::string got;
  char buf[16];
  for (ssize_t n; (n = ::read(sv[1], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, "reply") << "the reply, then the end";
  ASSERT_EQ(::write(sv[1], "x", 1), 1);
  EXPECT_EQ(events(sv[0]), (std::vector<int32_t>{kFDWrite, kFDRead})) << "only sending has ended";
  EXPECT_EQ(WSrecv(sv[0], buf, sizeof buf, 0), 1);
  EXPECT_EQ(closesocket(sv[0]), 0);
  bool refused = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!refused && std::chrono::steady_clock::now() < until) {
    refused = ::send(sv[1], "y", 1, MSG_NOSIGNAL) < 0 && errno == EPIPE;
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(refused) << "the socket was never closed";
  ::close(sv[1]);
}

// Sockets let go one after another, many while the poll thread is still
// ending the ones before (it then takes them without being woken), each
// reach their peer closed.
TEST(NetSock, SocketsLetGoBackToBackAreEachClosed) {
  constexpr int kSockets = 200;
  std::vector<int> ours, peers;
  for (int i = 0; i < kSockets; ++i) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ASSERT_EQ(WSAAsyncSelect(sv[0], nullptr, kMessage, kFDConnected), 0);
    ours.push_back(sv[0]);
    peers.push_back(sv[1]);
  }
  // Whatever the registrations woke the poll thread for is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const int socket : ours) {
    EXPECT_EQ(WSshutdownSend(socket), 0);
    EXPECT_EQ(closesocket(socket), 0);
  }
  int closed = 0;
  for (const int peer : peers) {
    pollfd p{peer, POLLIN, 0};
    char c;
    if (::poll(&p, 1, 5000) == 1 && ::read(peer, &c, 1) == 0) ++closed;
    ::close(peer);
  }
  EXPECT_EQ(closed, kSockets) << "every socket let go reaches its peer closed";
}

TEST(NetSock, SystemErrorsMapToTheirWindowsSocketsNumbers) {
  EXPECT_EQ(Netsock_maperror(EAGAIN), 10035);
  EXPECT_EQ(Netsock_maperror(ENOBUFS), 10055);
  EXPECT_EQ(Netsock_maperror(ECONNRESET), 10054);
  EXPECT_EQ(Netsock_maperror(EREMOTE), 10071);
  EXPECT_EQ(Netsock_maperror(EDQUOT), 10069);
  EXPECT_EQ(Netsock_maperror(0), 0);
  EXPECT_EQ(Netsock_maperror(ENOENT), 0);
  errno = ETIMEDOUT;
  EXPECT_EQ(WSAGetLastError(), 10060);
}

// The last error is an error message: it goes to the error stream, never
// to the standard output a method's own output uses; no error, no line.
TEST(NetSock, TheLastErrorIsPrintedOnTheErrorStream) {
  struct errorcase {
    int number;
    std::string printed;
  };
  const errorcase cases[] = {
      {ECONNREFUSED, "Last Error = " + std::to_string(ECONNREFUSED) + " : " + std::strerror(ECONNREFUSED) + "\n"},
      {0, ""},
  };
  for (const errorcase& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    errno = c.number;
    Netsock_PrintLastError();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, c.printed) << c.number;
    EXPECT_EQ(out, "") << c.number;
  }
}

TEST(NetSock, PortsComeFromNumbersOrServiceNames) {
  const struct {
    const char* text;
    int result;
    int port;
  } rows[] = {{"0", 0, 0}, {"http", 0, 80}, {"Pop3", 0, 110}, {"8080", 0, 8080}, {"gopher", -1, 0}, {"", -1, 0}};
  for (const auto& r : rows) {
    int port = -1;
    EXPECT_EQ(getPortFromService(r.text, port), r.result) << r.text;
    EXPECT_EQ(port, r.port) << r.text;
  }
}

TEST(NetSock, PostedMessagesOfARangeCanBeTakenBack) {
  NETmessage m;
  while (NETgetMessage(m)) {
  }
  NETpostMessage(nullptr, 100, 1, 0);
  NETpostMessage(nullptr, 150, 2, 0);
  NETpostMessage(nullptr, 300, 3, 0);
  NETremoveMessages(nullptr, 100, 200);
  ASSERT_TRUE(NETgetMessage(m));
  EXPECT_EQ(m.message, 300);
  EXPECT_FALSE(NETgetMessage(m));
}

}  // namespace
