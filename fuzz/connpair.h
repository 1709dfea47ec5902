#pragma once
// A web server connection of a fuzz target's own over a socket pair: the
// server's end is held by a connection of a listener that listens nowhere,
// as the listener's accept takes it; the peer's end is the target's. What
// the target writes arrives through the connection's own reception, what
// the connection sends is read back from the peer's end, and the
// connection's slot is freed again for the next input.

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/tstack.h"
#include "platform/netsock.h"
#include "server/comm.h"
#include "server/websettings.h"

namespace fuzzconn {

// The peer's address as the message record holds it: 127.0.0.1, lowest
// byte first.
constexpr uint32_t kPeerAddress = 0x0100007F;

// Bounds as small as a server may be set to, so that inputs reach them.
inline websettings smallbounds() {
  websettings s;
  s.headerBytes = 2048;
  s.bodyBytes = 4096;
  s.frameBytes = 8192;
  return s;
}

// The listener the connection belongs to: made once, with one slot and its
// trace on (the trace's texts are the connection's code too), and kept for
// the whole run.
inline COMMlistener& listener() {
  static COMMlistener* made = [] {
    static char owner;
    auto* l = new COMMlistener(&owner, "fuzz", 1, kCommFirstBase);
    l->connections.reset(new COMMconnection[1]);
    l->count = 1;
    COMMconnection& c = l->connections[0];
    c.listener = l;
    c.index = 0;
    c.message = l->base + 1;
    c.state = kConnFree;
    l->freelist = &c;
    return l;
  }();
  return *made;
}

class pair {
 public:
  pair() : conn(listener().connections[0]) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return;
    peer = fds[1];
    // As the listener's accept does: from the free list to the active one.
    COMMlistener& l = listener();
    threadCritical crit;
    l.freelist = conn.next;
    conn.next = l.activelist;
    conn.prev = nullptr;
    l.activelist = &conn;
    conn.state = static_cast<uchar>(conn.state & ~kConnFree);
    ++l.active;
    conn.peeraddress = kPeerAddress;
    conn.start(fds[0]);
  }
  ~pair() {
    {
      threadCritical crit;
      if (conn.socket >= 0) conn.close(true, true);
      conn.freeConnection();
    }
    // What the connection posted about itself goes with it.
    NETremoveMessages(nullptr, kCommMsgListenerIdle, kCommMsgSendAgain);
    if (peer >= 0) ::close(peer);
    traceClear();
  }
  pair(const pair&) = delete;
  pair& operator=(const pair&) = delete;

  bool ok() const { return peer >= 0 && conn.socket >= 0; }
  // The connection still has its socket.
  bool open() const { return conn.socket >= 0; }

  // The bytes arrive at the connection, which is told that they did (as
  // the sockets layer's read event does).
  void arrive(const uchar* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
      const ssize_t n = ::send(peer, bytes + done, length - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    event();
  }
  // The peer shuts its sending side: the connection reads its end.
  void peerdone() {
    ::shutdown(peer, SHUT_WR);
    event();
  }
  // Everything the connection has sent so far.
  std::string heard() {
    char buf[16384];
    for (;;) {
      const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
      if (n <= 0) break;
      said.append(buf, static_cast<size_t>(n));
    }
    return said;
  }
  // The connection's request is queued for the remote tasks and no reply
  // has been handed in for it.
  bool awaitsreply() const { return (conn.state & kConnQueued) && !(conn.state & kConnSending); }

  COMMconnection& conn;

 private:
  void event() {
    threadCritical crit;
    if (conn.socket >= 0) conn.receive();
  }

  int peer = -1;
  std::string said;
};

// A whole answer of the server as its peer reads it: an HTTP answer whose
// status line holds no control character and, when the server wrote its
// header lines (owned: not those a method's result brings), whose header
// block ends and whose Content-length, when it has one, is the length of
// its body; or a reply frame whose length is the bytes'.
inline bool wholeanswer(const std::string& a, bool owned = true) {
  if (a.rfind("HTTP/1.", 0) == 0) {
    const size_t eol = a.find("\r\n");
    if (eol == std::string::npos) return false;
    for (size_t i = 0; i < eol; ++i)
      if (static_cast<unsigned char>(a[i]) < 0x20 || a[i] == 0x7F) return false;
    if (!owned) return true;
    const size_t end = a.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    // The header line of that name, not the text of another header.
    const std::string name = "\r\nContent-length: ";
    const size_t at = a.find(name);
    if (at == std::string::npos || at > end) return true;
    size_t length = 0, i = at + name.size();
    for (; i < a.size() && a[i] >= '0' && a[i] <= '9'; ++i) length = length * 10 + static_cast<size_t>(a[i] - '0');
    return i > at + name.size() && a.compare(i, 2, "\r\n") == 0 && length == a.size() - end - 4;
  }
  if (a.size() < 18 || a.compare(4, 10, "ZEMRA_TWEX") != 0) return false;
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(a[i])); };
  return (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) == a.size();
}

}  // namespace fuzzconn
