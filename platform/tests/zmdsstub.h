/*
 * Listens on a loopback port the system picks and gives each accepted connection its own worker
 * thread, which reads requests in a loop, records them, offers them to the test's handler and
 * otherwise answers from files in the folder. A connection first logs on to a database, and its
 * worker keeps that name for the requests that follow. Range locks, the request record and the
 * handler are shared between threads under one mutex; the keep-alive period, version and
 * connection count are atomics. Destruction stops accepting first, then shuts the connections down
 * and joins the workers.
 */
#pragma once
// A small remote data server for tests: it speaks the "ZMDS" messages over
// loopback and keeps each database as real files in a folder (segment 1 is
// the file of the database's name, segment n that name with ".<n>"). Locks
// on byte ranges are arbitrated between connections as a server would: a
// range held by another connection is refused. A test can take over the
// reply to any request to play a broken or hostile server.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zmdsstub {

// Numbers travel high byte first whatever the host's order: the bytes 00 00 04 04 read as 1028.
inline uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
inline void put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// A reply header with its fields in host order.
struct header {
  uint32_t valid = 0x5A4D4453;
  uint32_t version = 0x00060000;
  uint32_t commErr = 0, action = 0, fNum = 0, pos = 0, cnt = 0, dataLen = 0, moreDataLen = 0;
  // The 44 bytes start as zeros, so offsets 8 and 20, which no field fills, go out as zero. The
  // length is given explicitly because the header contains zero bytes.
  std::string bytes() const {
    unsigned char h[44] = {};
    put32(h, valid);
    put32(h + 4, version);
    put32(h + 12, commErr);
    put32(h + 16, action);
    put32(h + 24, fNum);
    put32(h + 28, pos);
    put32(h + 32, cnt);
    put32(h + 36, dataLen);
    put32(h + 40, moreDataLen);
    return std::string(reinterpret_cast<char*>(h), 44);
  }
};

// One request as it came: its raw bytes, and the header fields.
struct request {
  std::string raw;
  bool ping = false;
  uint32_t action = 0, fNum = 0, pos = 0, cnt = 0, dataLen = 0;
  std::string body;
  int connection = 0;
};

inline bool sendall(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the test process. A short send is carried on from done.
    const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

inline bool recvall(int fd, unsigned char* p, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::recv(fd, p + done, n - done, 0);
    // Zero means the peer closed the connection, so a message cut off halfway counts as a failure
    // just like an error does.
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

// A loopback port nobody listens on.
inline uint16_t deadport() {
  // Binding to port 0 makes the system choose a free port, getsockname reads it back, and the
  // socket closes without ever listening, so a connect there is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class server {
 public:
  // A test's own answer to a request: true when it answered (or broke the
  // connection) itself; fd is the connection.
  using takeover = std::function<bool(const request&, int fd)>;

  explicit server(std::string folder) : mFolder(std::move(folder)) {
    mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(mListen, 16);
    socklen_t len = sizeof a;
    ::getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &len);
    mPort = ntohs(a.sin_port);
    // The thread starts last because it uses the listening socket at once.
    mAccept = std::thread([this] { acceptloop(); });
  }
  ~server() {
    // The flag is set before the shutdown, so the accept call that this wakes finds it set and the
    // loop ends. Joining that thread before walking mOpen and mWorkers means neither can grow any
    // more. The workers are joined without the mutex, since each takes it on its way out.
    mStop = true;
    ::shutdown(mListen, SHUT_RDWR);
    ::close(mListen);
    mAccept.join();
    {
      std::lock_guard lock(mLock);
      for (int fd : mOpen) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : mWorkers) t.join();
  }
  server(const server&) = delete;
  server& operator=(const server&) = delete;

  uint16_t port() const { return mPort; }
  std::string name(const std::string& db) const { return "zdb://127.0.0.1:" + std::to_string(mPort) + ":" + db; }

  // The keep-alive period the logon reply gives, in seconds.
  void setkeepalive(uint32_t seconds) { mKeepAlive = seconds; }
  void setversion(uint32_t v) { mVersion = v; }
  void setdblist(std::string body) { mDbList = std::move(body); }
  void settakeover(takeover t) {
    std::lock_guard lock(mLock);
    mTakeover = std::move(t);
  }
  // Returns a copy, so a test can look through it while workers go on appending.
  std::vector<request> requests() {
    std::lock_guard lock(mLock);
    return mRequests;
  }
  void clearrequests() {
    std::lock_guard lock(mLock);
    mRequests.clear();
  }
  int connections() const { return mConnections.load(); }

 private:
  struct lockrange {
    std::string db;
    // The range is half open: pos 100 with cnt 10 covers bytes 100 to 109.
    uint32_t seg, pos, cnt;
    int owner;
  };

  void acceptloop() {
    int next = 1;
    while (!mStop) {
      const int fd = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (mStop) break;
        continue;
      }
      // The descriptor and its worker are added under one hold of the mutex. The new worker may
      // already run, but it waits at its first use of the shared state.
      std::lock_guard lock(mLock);
      mOpen.push_back(fd);
      ++mConnections;
      const int id = next++;
      mWorkers.emplace_back([this, fd, id] { serve(fd, id); });
    }
  }

  // Segments 0 and 1 both give the bare name; segment 3 of "db" gives "db.3".
  std::string segpath(const std::string& db, uint32_t seg) const {
    return mFolder + "/" + db + (seg > 1 ? "." + std::to_string(seg) : "");
  }

  static header replyto(const request& r) {
    header h;
    h.action = r.action;
    h.fNum = r.fNum;
    h.pos = r.pos;
    h.cnt = r.cnt;
    return h;
  }

  // The text goes out with its ending zero counted, so "locked" has a dataLen of 7. The result
  // tells only whether sending worked, so a refused request leaves the connection open.
  bool fail(int fd, const request& r, uint32_t code, const std::string& text) {
    header h = replyto(r);
    h.commErr = code;
    const std::string body = text + '\0';
    h.dataLen = static_cast<uint32_t>(body.size());
    return sendall(fd, h.bytes() + body);
  }

  void serve(int fd, int id) {
    std::string db;
    for (;;) {
      unsigned char head[44];
      // A ping is just these 8 bytes. Waiting for a full 44-byte header here would block on it
      // forever.
      if (!recvall(fd, head, 8)) break;
      request r;
      r.connection = id;
      if (std::memcmp(head, "ZMDSWRET", 8) == 0) {
        r.ping = true;
        r.raw.assign(reinterpret_cast<char*>(head), 8);
      } else {
        if (!recvall(fd, head + 8, 36)) break;
        r.action = get32(head + 16);
        r.fNum = get32(head + 24);
        r.pos = get32(head + 28);
        r.cnt = get32(head + 32);
        r.dataLen = get32(head + 36);
        r.body.resize(r.dataLen);
        if (r.dataLen && !recvall(fd, reinterpret_cast<unsigned char*>(r.body.data()), r.dataLen)) break;
        r.raw.assign(reinterpret_cast<char*>(head), 44);
        r.raw += r.body;
      }
      // The handler is copied out and called without the mutex, so it can call requests() or
      // settakeover() itself and does not hold up other connections.
      takeover t;
      {
        std::lock_guard lock(mLock);
        mRequests.push_back(r);
        t = mTakeover;
      }
      if (t && t(r, fd)) continue;
      if (!answer(fd, r, db, id)) break;
    }
    // However the loop ended, this connection's locks go with it, so a dropped client cannot keep
    // ranges from others.
    std::lock_guard lock(mLock);
    for (std::size_t i = 0; i < mLocks.size();)
      if (mLocks[i].owner == id) mLocks.erase(mLocks.begin() + static_cast<long>(i));
      else ++i;
    ::close(fd);
  }

  // Returning false ends the connection. Ping, the database list, logon and logoff work without a
  // database; everything after them needs the name that logon stored in db.
  bool answer(int fd, const request& r, std::string& db, int id) {
    header h = replyto(r);
    h.version = mVersion;
    if (r.ping) return sendall(fd, h.bytes());
    if (r.action == 16) {
      h.dataLen = static_cast<uint32_t>(mDbList.size());
      return sendall(fd, h.bytes() + mDbList);
    }
    if (r.action == 1) {
      // The body is cut at its first zero byte, and the name is what stands before the caret:
      // "db^x" logs on to "db". A body without a caret is refused even if the file exists.
      const std::string text(r.body.c_str());
      const std::size_t caret = text.find('^');
      const std::string name = text.substr(0, caret);
      struct stat st {};
      if (caret == std::string::npos || ::stat(segpath(name, 1).c_str(), &st) != 0)
        return fail(fd, r, 2, "no database " + name);
      db = name;
      h.cnt = mKeepAlive;
      return sendall(fd, h.bytes());
    }
    if (r.action == 2) {
      sendall(fd, h.bytes());
      return false;
    }
    if (db.empty()) return fail(fd, r, 3, "not logged on");
    const std::string path = segpath(db, r.fNum);
    switch (r.action) {
      case 3: {
        std::lock_guard lock(mLock);
        // Two ranges clash when each starts before the other ends. With 100 to 109 held elsewhere,
        // a request at 105 for 10 is refused, and one at 110 is granted because 110 < 110 is
        // false. A connection's own locks never refuse it.
        for (const lockrange& l : mLocks)
          if (l.owner != id && l.db == db && l.seg == r.fNum && l.pos < r.pos + r.cnt && r.pos < l.pos + l.cnt)
            return fail(fd, r, 1028, "locked");
        mLocks.push_back({db, r.fNum, r.pos, r.cnt, id});
        return sendall(fd, h.bytes());
      }
      case 4: {
        std::lock_guard lock(mLock);
        // Every lock of this connection that overlaps the range is removed whole, even if only
        // partly covered. Finding none still counts as success.
        for (std::size_t i = 0; i < mLocks.size();) {
          const lockrange& l = mLocks[i];
          if (l.owner == id && l.db == db && l.seg == r.fNum && l.pos < r.pos + r.cnt && r.pos < l.pos + l.cnt)
            mLocks.erase(mLocks.begin() + static_cast<long>(i));
          else ++i;
        }
        return sendall(fd, h.bytes());
      }
      case 5: {
        const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (f < 0) return fail(fd, r, 1201, "no segment");
        std::string data(r.cnt, '\0');
        const ssize_t n = ::pread(f, data.data(), r.cnt, r.pos);
        ::close(f);
        // Reading past the end gives a short reply, not an error: 20 bytes asked for at 90 of a
        // 100-byte file return 10, with pos 100.
        data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        h.pos = r.pos + static_cast<uint32_t>(data.size());
        h.dataLen = static_cast<uint32_t>(data.size());
        return sendall(fd, h.bytes() + data);
      }
      case 6: {
        // Without O_CREAT a write cannot make a segment; action 9 has to create it first.
        const int f = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (f < 0) return fail(fd, r, 1201, "no segment");
        const ssize_t n = ::pwrite(f, r.body.data(), r.body.size(), r.pos);
        ::close(f);
        h.cnt = n > 0 ? static_cast<uint32_t>(n) : 0;
        return sendall(fd, h.bytes());
      }
      case 7:
        // The new size comes in pos. truncate also lengthens a file, filling it with zeros.
        if (::truncate(path.c_str(), r.pos) != 0) return fail(fd, r, 1201, "no segment");
        return sendall(fd, h.bytes());
      case 8: {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return fail(fd, r, 1201, "no segment");
        h.pos = static_cast<uint32_t>(st.st_size);
        return sendall(fd, h.bytes());
      }
      case 9: {
        // O_EXCL makes the check and the creation one step, so an existing segment is refused and
        // keeps its content.
        const int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f < 0) return fail(fd, r, 1215, "segment exists");
        ::close(f);
        return sendall(fd, h.bytes());
      }
      case 10:
        if (::unlink(path.c_str()) != 0) return fail(fd, r, 1201, "no segment");
        return sendall(fd, h.bytes());
      default:
        return fail(fd, r, 99, "unknown action");
    }
  }

  std::string mFolder;
  int mListen = -1;
  uint16_t mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mConnections{0};
  std::atomic<uint32_t> mKeepAlive{600};
  std::atomic<uint32_t> mVersion{0x00060000};
  std::string mDbList = std::string(1, '\0');
  // Guards mTakeover, mRequests, mLocks and mOpen, and mWorkers while the accept thread runs.
  std::mutex mLock;
  takeover mTakeover;
  std::vector<request> mRequests;
  std::vector<lockrange> mLocks;
  std::vector<int> mOpen;
  std::thread mAccept;
  std::vector<std::thread> mWorkers;
};

}  // namespace zmdsstub
