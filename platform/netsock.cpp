// The sockets layer: registrations and their armed notifications, the
// epoll poll and its thread, the posted-message queue, error numbers,
// service ports, bundle slots and the environment calls.

#include "platform/netsock.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/evloop.h"
#include "platform/xthread.h"

namespace {

// A connection the poll thread accepted from a registered listener, with
// its peer's address, until the owner's WSaccept takes it.
struct accepted {
  int fd = -1;
  sockaddr_storage peer{};
  socklen_t length = 0;
};

// One registered socket. The armed bytes say whether a notification of
// that kind may be posted; posting clears one, the matching call sets it.
struct registration {
  void* window = nullptr;
  int32_t message = 0;
  bool listening = false;  // registered with the accept event alone
  bool readArmed = true;   // read (accept) notification may be posted
  bool writeArmed = true;  // write notification may be posted
  bool closePosted = false;  // the close of the peer was posted (once)
  // A listener's connections accepted ahead of its owner, oldest first. Its
  // read byte is armed while no accept notice waits in the queue (taking
  // the notice from the queue arms it), so one notice at a time tells of
  // them all.
  std::deque<accepted> ahead;
  bool acceptFailed = false;  // an accept ahead failed: the owner's meets it
};

constexpr int kMaxEvents = 256;
// The most connections a listener holds accepted ahead of its owner: past
// it the poll thread leaves the rest waiting in the system's queue until
// the owner has taken some (a server that stops taking them is not given
// every connection its peers make).
constexpr size_t kMaxAcceptedAhead = 128;
// What a listener's readiness is told by (a failure among them).
constexpr uint32_t kListenerReady = EPOLLIN | EPOLLERR | EPOLLHUP;

// The registrations and the epoll set. The lock is the layer's own: the
// poll thread, the main thread and the threads that send replies all
// change the armed bytes.
class selector {
 public:
  std::mutex lock;
  std::unordered_map<int, registration> sockets;
  int epfd = -1;
  int wakefd = -1;
  uint32_t poller = 0;  // the poll thread's handle number
  // Ends of sending and closes asked by the owner, in the order asked: the
  // poll thread carries them out, so that the thread serving the sockets
  // does not pay for them. Until its close the number stays taken, so no
  // new socket can be mistaken for one let go.
  struct ending {
    int fd;
    bool close;  // else the end of sending
  };
  std::vector<ending> closing;
  // The poll thread is awake, between a wait and the next: it takes what
  // is let go meanwhile before it waits again, so no wake is needed.
  bool busy = false;
  static constexpr size_t kStackBytes = 128 * 1024;

  ~selector() {
    if (poller) {
      stopping = true;
      wake();
      XThread_WaitForCompletion(poller);
      XThread_DisposeThread(poller);
      poller = 0;  // a socket let go from now on is closed at once
    }
    closeall(closing);
    if (epfd >= 0) ::close(epfd);
    if (wakefd >= 0) ::close(wakefd);
  }

  // Hands a socket's end of sending or close to the poll thread (under
  // lock).
  void letgo(int fd, bool close) {
    closing.push_back(ending{fd, close});
    if (closing.size() == 1 && !busy) wake();
  }
  void wake() {
    const uint64_t one = 1;
    (void)!::write(wakefd, &one, sizeof one);
  }
  void closeall(std::vector<ending>& ends) {
    for (const ending& e : ends) {
      if (!e.close) {
        ::shutdown(e.fd, SHUT_WR);
        continue;
      }
      if (epfd >= 0) ::epoll_ctl(epfd, EPOLL_CTL_DEL, e.fd, nullptr);
      ::close(e.fd);
    }
    ends.clear();
  }

  // Starts the epoll set and its thread on first use (under lock).
  bool ensure() {
    if (epfd >= 0) return true;
    epfd = ::epoll_create1(EPOLL_CLOEXEC);
    wakefd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epfd < 0 || wakefd < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wakefd;
    ::epoll_ctl(epfd, EPOLL_CTL_ADD, wakefd, &ev);
    poller = XThread_CreateThread(
        [](void* self) -> int32_t {
          static_cast<selector*>(self)->run();
          return 0;
        },
        this, kStackBytes, nullptr);
    return poller != 0;
  }

  // The epoll interest of a registration: what is armed, once. A connected
  // socket is watched for the peer's close until that was posted, whatever
  // is armed, so that a close is seen while a request runs.
  static uint32_t interest(const registration& r) {
    uint32_t e = 0;
    // A listener is watched while it has room for connections accepted
    // ahead, whether its notice is armed or not.
    if (r.listening ? r.ahead.size() < kMaxAcceptedAhead : r.readArmed) e |= EPOLLIN;
    if (!r.listening && !r.closePosted) e |= EPOLLRDHUP;
    if (r.writeArmed && !r.listening) e |= EPOLLOUT;
    return e;
  }
  // Enables the socket again for what it waits for; one that waits for
  // nothing stays disabled (a hung-up socket would report for ever).
  void rearm(int fd, const registration& r) {
    epoll_event ev{};
    ev.events = interest(r);
    if (ev.events == 0) return;
    ev.events |= EPOLLONESHOT;
    ev.data.fd = fd;
    ::epoll_ctl(epfd, EPOLL_CTL_MOD, fd, &ev);
  }

  // Turns the readiness of one socket into posts (under lock). Answers
  // whether something was posted.
  bool handle(int fd, uint32_t events) {
    auto it = sockets.find(fd);
    if (it == sockets.end()) return false;
    registration& r = it->second;
    bool posted = false;
    if (r.listening) {
      std::vector<accepted> got;
      const bool ok = !(events & kListenerReady) || acceptahead(fd, kMaxAcceptedAhead - r.ahead.size(), got);
      return tookahead(fd, r, got, ok);
    }
    const uint32_t gone = EPOLLRDHUP | EPOLLHUP | EPOLLERR;
    if (r.readArmed && (events & (EPOLLIN | gone))) {
      int waiting = 0;
      if (::ioctl(fd, FIONREAD, &waiting) != 0) {
        r.readArmed = false;
        NETpostMessage(r.window, r.message, fd, kFDRead | (static_cast<intptr_t>(errno) << 16));
        posted = true;
      } else if (waiting > 0) {
        r.readArmed = false;
        NETpostMessage(r.window, r.message, fd, kFDRead);
        posted = true;
      } else {
        // Nothing to read: the peer has closed or the socket failed. A
        // readiness that has gone again (the owner read the bytes since)
        // posts nothing.
        char probe[4];
        const ssize_t got = ::recv(fd, probe, sizeof probe, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
          const int err = got == 0 ? 0 : errno;
          r.readArmed = false;
          r.closePosted = true;
          NETpostMessage(r.window, r.message, fd, kFDClose | (static_cast<intptr_t>(err) << 16));
          posted = true;
        }
      }
    } else if (!r.readArmed && !r.closePosted && (events & gone)) {
      // The peer closed (or half-closed) while nothing was to be read.
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      r.closePosted = true;
      NETpostMessage(r.window, r.message, fd, kFDClose | (static_cast<intptr_t>(err) << 16));
      posted = true;
    }
    if (r.writeArmed && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
      r.writeArmed = false;
      NETpostMessage(r.window, r.message, fd, kFDWrite);
      posted = true;
    }
    rearm(fd, r);
    return posted;
  }

  // Accepts up to room of the connections waiting on a listener, until
  // none waits, into got (out of the lock, where the poll thread can): the
  // thread that serves them only takes each from the listener's queue.
  // False when an accept failed for another reason than none waiting.
  static bool acceptahead(int fd, size_t room, std::vector<accepted>& got) {
    while (room > 0) {
      accepted a;
      a.length = sizeof a.peer;
      a.fd = ::accept4(fd, reinterpret_cast<sockaddr*>(&a.peer), &a.length, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (a.fd >= 0) {
        got.push_back(a);
        --room;
        continue;
      }
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
  }
  // Queues what was accepted ahead for a listener, tells its owner (a
  // failure too: its own accept meets the error) and watches the listener
  // again unless it failed (under lock). Answers whether it posted.
  bool tookahead(int fd, registration& r, std::vector<accepted>& got, bool ok) {
    r.ahead.insert(r.ahead.end(), got.begin(), got.end());
    got.clear();
    if (!ok) r.acceptFailed = true;
    bool posted = false;
    if (r.readArmed && (!ok || !r.ahead.empty())) {
      r.readArmed = false;
      NETpostMessage(r.window, r.message, fd, kFDAccept);
      posted = true;
    }
    if (ok) rearm(fd, r);
    return posted;
  }
  // The listeners a wait found ready, with the room each had: their
  // connections are accepted out of the lock.
  struct readylistener {
    int fd;
    size_t room;
  };
  // Accepts for the listeners found ready and queues the connections. A
  // listener closed meanwhile has its connections closed (its number, if
  // taken again, is no listener, or a new listener whose connections they
  // are).
  bool acceptready(std::vector<readylistener>& ready, std::vector<accepted>& got) {
    bool posted = false;
    for (const readylistener& l : ready) {
      const bool ok = acceptahead(l.fd, l.room, got);
      std::lock_guard<std::mutex> g(lock);
      auto it = sockets.find(l.fd);
      if (it != sockets.end() && it->second.listening) {
        posted = tookahead(l.fd, it->second, got, ok) || posted;
        continue;
      }
      for (const accepted& a : got) ::close(a.fd);
      got.clear();
    }
    ready.clear();
    return posted;
  }
  static void closeahead(registration& r) {
    for (const accepted& a : r.ahead) ::close(a.fd);
    r.ahead.clear();
  }

  void run() {
    epoll_event events[kMaxEvents];
    std::vector<ending> toclose;
    std::vector<readylistener> ready;
    std::vector<accepted> got;
    while (!stopping) {
      const int n = ::epoll_wait(epfd, events, kMaxEvents, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      bool posted = false;
      {
        std::lock_guard<std::mutex> g(lock);
        busy = true;
        for (int i = 0; i < n; ++i) {
          const int fd = events[i].data.fd;
          if (fd == wakefd) {
            uint64_t v;
            (void)!::read(wakefd, &v, sizeof v);
            continue;
          }
          auto it = sockets.find(fd);
          if (it != sockets.end() && it->second.listening && (events[i].events & kListenerReady)) {
            ready.push_back(readylistener{fd, kMaxAcceptedAhead - it->second.ahead.size()});
            continue;
          }
          posted = handle(fd, events[i].events) || posted;
        }
        toclose.swap(closing);
      }
      if (posted) evloop::wakeup();
      if (!ready.empty() && acceptready(ready, got)) evloop::wakeup();
      closeall(toclose);
      endletgo(toclose);
    }
  }

  // Ends what was let go while the poll thread was awake, until nothing is
  // left; it then waits, and the next socket let go wakes it.
  void endletgo(std::vector<ending>& toclose) {
    for (;;) {
      {
        std::lock_guard<std::mutex> g(lock);
        if (closing.empty()) {
          busy = false;
          return;
        }
        toclose.swap(closing);
      }
      closeall(toclose);
    }
  }

  std::atomic<bool> stopping{false};
};

selector& sel() {
  static selector s;
  return s;
}

// The posted messages.
std::mutex sQueueLock;
std::deque<NETmessage> sQueue;

// Sets an armed byte of a registered socket and re-arms its interest. Out
// of the lock a registration's epoll interest is always what its bytes
// say (the poll thread re-arms after every event it handles), so a byte
// already set needs no call: a read that comes before any notice, or an
// accept that finds nothing more, costs no system call here.
void arm(int fd, bool read) {
  selector& s = sel();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.sockets.find(fd);
  if (it == s.sockets.end()) return;
  bool& armed = read ? it->second.readArmed : it->second.writeArmed;
  if (armed) return;
  armed = true;
  s.rearm(fd, it->second);
}

// The oldest connection a registered listener accepted ahead (under
// lock), with its address as accept gives it; while more are waiting and
// no notice is queued, one is posted. None waiting: -1 with EAGAIN, as the
// system says; after an accept ahead failed, the accept is made here, so
// that the owner meets the error, and the listener watched again.
int takeaccepted(selector& s, registration& r, int socket, sockaddr* address, socklen_t* length) {
  if (r.ahead.empty()) {
    if (!r.acceptFailed) {
      errno = EAGAIN;
      return -1;
    }
    r.acceptFailed = false;
    const int fd = ::accept4(socket, address, length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    const int e = errno;
    s.rearm(socket, r);
    errno = e;
    return fd;
  }
  const bool wasfull = r.ahead.size() >= kMaxAcceptedAhead;
  const accepted a = r.ahead.front();
  r.ahead.pop_front();
  if (length) {
    if (address) std::memcpy(address, &a.peer, std::min<socklen_t>(*length, a.length));
    *length = a.length;
  }
  if (wasfull) s.rearm(socket, r);
  if (!r.ahead.empty() && r.readArmed) {
    r.readArmed = false;
    NETpostMessage(r.window, r.message, socket, kFDAccept);
  }
  return a.fd;
}

// An accept notice taken from the queue (delivered or taken back): its
// listener's next notice may be posted.
void accepttaken(intptr_t socket) {
  selector& s = sel();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.sockets.find(static_cast<int>(socket));
  if (it != s.sockets.end() && it->second.listening) it->second.readArmed = true;
}

struct service {
  const char* name;
  int port;
};
constexpr service kServices[] = {{"SMTP", 25},  {"POP3", 110},  {"HTTP", 80}, {"HTTPD", 80}, {"NNTP", 119},
                                 {"FTP", 21},   {"FINGER", 79}, {"TIME", 37}, {"ECHO", 7}};

// The system error numbers that have a Windows Sockets number, with the
// 4.4BSD number it is made from.
struct errmap {
  int system;
  int bsd;
};
constexpr errmap kErrors[] = {
    {EAGAIN, 35},       {EINPROGRESS, 36},     {EALREADY, 37},     {ENOTSOCK, 38},        {EDESTADDRREQ, 39},
    {EMSGSIZE, 40},     {EPROTOTYPE, 41},      {ENOPROTOOPT, 42},  {EPROTONOSUPPORT, 43}, {ESOCKTNOSUPPORT, 44},
    {ENOTSUP, 45},      {EPFNOSUPPORT, 46},    {EAFNOSUPPORT, 47}, {EADDRINUSE, 48},      {EADDRNOTAVAIL, 49},
    {ENETDOWN, 50},     {ENETUNREACH, 51},     {ENETRESET, 52},    {ECONNABORTED, 53},    {ECONNRESET, 54},
    {ENOBUFS, 55},      {EISCONN, 56},         {ENOTCONN, 57},     {ESHUTDOWN, 58},       {ETOOMANYREFS, 59},
    {ETIMEDOUT, 60},    {ECONNREFUSED, 61},    {ELOOP, 62},        {ENAMETOOLONG, 63},    {EHOSTDOWN, 64},
    {EHOSTUNREACH, 65}, {ENOTEMPTY, 66},       {EUSERS, 68},       {EDQUOT, 69},          {ESTALE, 70},
    {EREMOTE, 71},
};
constexpr int kWinsockBase = 10000;
constexpr size_t kFdSetBytes = 128;

}  // namespace

int WSAStartup() { return 0; }
int WSACleanup() { return 0; }

int WSAAsyncSelect(int socket, void* window, int32_t message, int32_t events) {
  const int flags = ::fcntl(socket, F_GETFL);
  if (flags < 0 || (!(flags & O_NONBLOCK) && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)) return -1;
  selector& s = sel();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.ensure()) return -1;
  registration r;
  r.window = window;
  r.message = message;
  r.listening = events == kFDAccept;
  epoll_event ev{};
  ev.events = selector::interest(r) | EPOLLONESHOT;
  ev.data.fd = socket;
  auto known = s.sockets.find(socket);
  // A listener registered again keeps what it accepted ahead.
  if (known != s.sockets.end() && r.listening) r.ahead.swap(known->second.ahead);
  if (::epoll_ctl(s.epfd, known != s.sockets.end() ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &ev) != 0) {
    if (known != s.sockets.end()) known->second.ahead.swap(r.ahead);
    else selector::closeahead(r);
    return -1;
  }
  s.sockets[socket] = std::move(r);
  return 0;
}

// The calls that consume a notification enable it again after they have
// run: bytes or connections still waiting then are told once more, and
// none is told that the call itself took.
// A registered listener's connections are accepted by the poll thread and
// taken here from its queue (none waiting: EAGAIN, as the system says);
// one that failed there is accepted here, so that the caller meets the
// error. A socket accepted from a registered one is non-blocking like it,
// as it will be once it is registered in turn.
int WSaccept(int socket, struct sockaddr* address, socklen_t* length) {
  {
    selector& s = sel();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.sockets.find(socket);
    if (it != s.sockets.end() && it->second.listening) return takeaccepted(s, it->second, socket, address, length);
  }
  const int r = ::accept4(socket, address, length, SOCK_CLOEXEC);
  const int e = errno;
  arm(socket, true);
  errno = e;
  return r;
}

ssize_t WSrecv(int socket, void* buffer, size_t length, int flags) {
  const ssize_t r = ::recv(socket, buffer, length, flags);
  const int e = errno;
  arm(socket, true);
  errno = e;
  return r;
}

// A send that took every byte needs no further write notice; one that
// was refused or cut short waits for room, and the notice tells of it.
ssize_t WSsend(int socket, const void* data, size_t length, int flags) {
  const ssize_t r = ::send(socket, data, length, flags | MSG_NOSIGNAL);
  const int e = errno;
  if (r < 0 || static_cast<size_t>(r) < length) arm(socket, false);
  errno = e;
  return r;
}

// A registered connection is closed by the poll thread, at once and in
// the order let go; a listener, and any other socket, at once here: a
// listener stopped must refuse the next connection, and its port must be
// free to listen on again, when this returns.
int closesocket(int socket) {
  {
    selector& s = sel();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.sockets.find(socket);
    if (it != s.sockets.end()) {
      const bool listening = it->second.listening;
      selector::closeahead(it->second);
      s.sockets.erase(it);
      if (!listening && s.epfd >= 0 && s.poller) {
        s.letgo(socket, true);
        return 0;
      }
      if (s.epfd >= 0) ::epoll_ctl(s.epfd, EPOLL_CTL_DEL, socket, nullptr);
    }
  }
  return ::close(socket);
}

int WSshutdownSend(int socket) {
  {
    selector& s = sel();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.sockets.count(socket) != 0 && s.poller) {
      s.letgo(socket, false);
      return 0;
    }
  }
  return ::shutdown(socket, SHUT_WR);
}

void WSAcheckAsyncSelects() {
  selector& s = sel();
  bool posted = false;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.epfd < 0) return;
    // One level-triggered look at every socket: what each is ready for now.
    for (auto& entry : s.sockets) {
      pollfd p{entry.first, static_cast<short>(POLLIN | POLLOUT | POLLRDHUP), 0};
      if (::poll(&p, 1, 0) <= 0) continue;
      uint32_t ready = 0;
      if (p.revents & POLLIN) ready |= EPOLLIN;
      if (p.revents & POLLOUT) ready |= EPOLLOUT;
      if (p.revents & POLLRDHUP) ready |= EPOLLRDHUP;
      if (p.revents & POLLHUP) ready |= EPOLLHUP;
      if (p.revents & POLLERR) ready |= EPOLLERR;
      if (ready) posted = s.handle(entry.first, ready) || posted;
    }
  }
  if (posted) evloop::wakeup();
}

int Netsock_maperror(int systemError) {
  if (systemError == 0) return 0;
  for (const errmap& e : kErrors)
    if (e.system == systemError) return kWinsockBase + e.bsd;
  return 0;
}

int Netsock_getlasterror() { return Netsock_maperror(errno); }
int WSAGetLastError() { return Netsock_getlasterror(); }

int getPortFromService(const char* text, int& port) {
  port = 0;
  if (text == nullptr) return -1;
  const long value = std::strtol(text, nullptr, 10);
  if (value > 0 && value <= 65535) {
    port = static_cast<int>(value);
    return 0;
  }
  if (std::strcmp(text, "0") == 0) return 0;
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const service& s : kServices)
    if (upper == s.name) {
      port = s.port;
      return 0;
    }
  return -1;
}

int unloadBundle(void*& slot) {
  if (slot != nullptr) ::dlclose(slot);
  slot = nullptr;
  return 0;
}

void* Netsock_fdcreateset() { return std::calloc(1, kFdSetBytes); }
void Netsock_fddestroyset(void* set) { std::free(set); }
int Netsock_geterrno() { return errno; }
void Netsock_seterrno(int value) { errno = value; }

int Netsock_Abort(int socket) {
  linger l{};
  l.l_onoff = 1;
  l.l_linger = 0;
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  return closesocket(socket);
}

// An error message: the error stream, not the output a method shows.
void Netsock_PrintLastError() {
  const int e = errno;
  if (e != 0) std::fprintf(stderr, "Last Error = %ld : %s\n", static_cast<long>(e), std::strerror(e));
}

std::string Netsock_GetCurrentLocaleString() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr ? std::string(name) : std::string();
}

void NETpostMessage(void* window, int32_t message, intptr_t wparam, intptr_t lparam) {
  {
    std::lock_guard<std::mutex> g(sQueueLock);
    sQueue.push_back(NETmessage{window, message, wparam, lparam});
  }
  evloop::wakeup();
}

bool NETgetMessage(NETmessage& out) {
  {
    std::lock_guard<std::mutex> g(sQueueLock);
    if (sQueue.empty()) return false;
    out = sQueue.front();
    sQueue.pop_front();
  }
  if (out.lparam == kFDAccept) accepttaken(out.wparam);
  return true;
}

void NETremoveMessagesIf(const std::function<bool(const NETmessage&)>& test) {
  std::vector<intptr_t> accepts;
  {
    std::lock_guard<std::mutex> g(sQueueLock);
    for (auto it = sQueue.begin(); it != sQueue.end();) {
      if (!test(*it)) {
        ++it;
        continue;
      }
      if (it->lparam == kFDAccept) accepts.push_back(it->wparam);
      it = sQueue.erase(it);
    }
  }
  for (intptr_t socket : accepts) accepttaken(socket);
}

void NETremoveMessages(void* window, int32_t first, int32_t last) {
  NETremoveMessagesIf(
      [&](const NETmessage& m) { return m.window == window && m.message >= first && m.message <= last; });
}

int NETdeliverMessages(const std::function<void(const NETmessage&)>& handler, int max) {
  int n = 0;
  NETmessage m;
  while (n < max && NETgetMessage(m)) {
    handler(m);
    ++n;
  }
  return n;
}

int NETpendingMessages() {
  std::lock_guard<std::mutex> g(sQueueLock);
  return static_cast<int>(sQueue.size());
}
