// The listeners: their list and message ranges, starting (binding with
// retry), stopping and restarting, accepting and routing socket events,
// the delivery of posted messages, the life cycle of connections, the
// time-out check, and the listener's trace.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "platform/evloop.h"
#include "platform/locale.h"
#include "platform/netsock.h"
#include "platform/qfile.h"
#include "plugins/socketpoll.h"
#include "server/comm.h"
#include "server/commserver.h"
#include "server/commhttp.h"
#include "server/rtask.h"
#include "server/tqlistener.h"
#include "server/webtext.h"
#include "server/websettings.h"
#include "server/wslog.h"

// New listeners are put in at the front, so this is the newest one. COMMcreateListener also writes
// its refusals to this listener's trace when the table of listeners is full.
COMMlistener* COMMlistener::smFirstListener = nullptr;
bool COMMlistener::smWinSockInitialised = false;
int64_t COMMlistener::smLocalIpAddress = 0;
int16_t COMMlistener::smListenerCount = 0;

namespace {

// Trace texts of the listener.
enum : int32_t {
  kTrCreated = 17209,
  kTrDestroyed = 17210,
  kTrBindFailed = 17211,
  kTrListenFailed = 17212,
  kTrRegisterFailed = 17213,
  kTrAlreadyStarted = 17214,
  kTrBadCount = 17215,
  kTrStarting = 17216,
  kTrNoSocket = 17217,
  kTrListening = 17218,
  kTrStopped = 17219,
  kTrEventError = 17220,
  kTrOtherSocket = 17221,
  kTrAcceptFailed = 17222,
  kTrOldSocket = 17224,
  kTrRestarting = 17225,
  kTrOwnerHasListener = 17226,
  kTrTooMany = 17227,
  kTrNoBase = 17228,
  kTrNoConnection = 17231,
  kTrFreed = 17208,
  kTrStarted = 17200,
  kResTraceHeader = 17298,
  kResTraceError = 17297,
  kResListenerName = 25240,
  kResBindWait = 15931,
  kResBindWaitLog = 15932,
  kResBindDone = 15933,
};

// Five attempts with one second between them hold the caller up for about four seconds when the
// port stays taken.
constexpr int kBindAttempts = 5;
constexpr int kBindWaitMs = 1000;
constexpr int kWorkingMessageAfter = 6;
// Bounds the work of one accept event, so that a rush of new clients does not keep the main thread
// from the connections it already has.
constexpr int kAcceptsPerEvent = 64;
// The posted notifications below which a new connection's request is read
// when it is accepted.
constexpr int kReadAtAcceptBelow = 16;
constexpr int64_t kTimeCheckMs = 100;
constexpr int32_t kReceiveBufferStart = 4096;

// Set by COMMstartServer once a port is configured, before it tries to listen, so it stays true
// when listening fails.
bool gCOMMserverStarted = false;
// The errno of the last failed bind, or EINVAL for a port text that names no port; 0 again after a
// bind that worked. It outlives the listener's own bindError, so the start-up message can give the
// reason.
int sLastBindError = 0;
// The application's own listener (the server started from the
// configuration) is owned by this marker.
char sAppOwner;

// asctime_r ends its text with a line feed; it becomes the blank between the time and the rest of
// the trace line.
std::string timestamp() {
  const std::time_t t = std::time(nullptr);
  std::tm parts{};
  localtime_r(&t, &parts);
  char buf[64];
  if (asctime_r(&parts, buf) == nullptr) return {};
  std::string s(buf);
  if (!s.empty() && s.back() == '\n') s.back() = ' ';
  return s;
}

std::string errorpart(int32_t error) {
  return error != 0 ? " " + webtext::res(kResTraceError, std::to_string(error)) : std::string();
}

// A bind that may succeed later: the port is taken by another socket.
bool retryable(int err) { return err == EADDRINUSE; }

// The port text: a decimal number or a service name; with an address
// before a colon.
void splitport(const std::string& text, std::string& address, std::string& port) {
  // The last colon divides the text. ":8080" gives an empty address, for which start puts in the
  // loopback address.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    address.clear();
    port = stripLeadAndTrailingSpaces(text);
  } else {
    address = stripLeadAndTrailingSpaces(text.substr(0, colon));
    port = stripLeadAndTrailingSpaces(text.substr(colon + 1));
  }
}

}  // namespace

// ===================================================================== owner level

bool COMMinitialise() {
  // The flag pairs one WSAStartup with the one WSACleanup in COMMterminate, however many listeners
  // are created. After a failure it stays false, and the next call tries again.
  if (!COMMlistener::smWinSockInitialised) COMMlistener::smWinSockInitialised = WSAStartup() == 0;
  return COMMlistener::smWinSockInitialised;
}

COMMlistener* COMMfindListener(void* owner) {
  // COMMcreateListener calls this while it holds the region itself, so the region has to be
  // re-entrant. The pointer is used after the region is left; that works because listeners are
  // created and ended on the main thread.
  threadCritical crit;
  for (COMMlistener* l = COMMlistener::smFirstListener; l; l = l->next)
    if (l->owner == owner) return l;
  return nullptr;
}

int16_t COMMcreateListener(void* owner, const std::string& name, int32_t traceLevel) {
  // Held to the end, so that the checks for owner, count and base still hold when the new listener
  // is linked in.
  threadCritical crit;
  if (COMMlistener* l = COMMfindListener(owner)) {
    l->trace(0, kTrOwnerHasListener, 0);
    return kCommOwnerHasListener;
  }
  if (COMMlistener::smListenerCount >= kCommMaxListeners) {
    COMMlistener::smFirstListener->trace(0, kTrTooMany, 0);
    return kCommTooManyListeners;
  }
  int32_t base = 0;
  // The candidates are 1034, 9225 and 17416: the last still fits, as 17416 + 8191 = 25607 is not
  // above 25609.
  for (int32_t b = kCommFirstBase; b + kCommRange <= kCommLastMessage; b += kCommRange) {
    bool used = false;
    for (COMMlistener* l = COMMlistener::smFirstListener; l; l = l->next) used = used || l->base == b;
    if (!used) {
      base = b;
      break;
    }
  }
  if (base == 0) {
    COMMlistener::smFirstListener->trace(0, kTrNoBase, 0);
    return kCommNoFreeBase;
  }
  if (!COMMinitialise()) return kCommNoSockets;
  auto* l = new COMMlistener(owner, name, traceLevel, base);
  l->next = COMMlistener::smFirstListener;
  COMMlistener::smFirstListener = l;
  ++COMMlistener::smListenerCount;
  l->trace(1, kTrCreated, 0);
  return 0;
}

// The count passed in is ignored; each listener gets the full table of kCommMaxConnections slots.
// The answer 1 means that the owner has no listener.
int16_t COMMstartListening(void* owner, const std::string& portText, int32_t) {
  COMMlistener* l = COMMfindListener(owner);
  if (!l) return 1;
  return l->start(portText, kCommMaxConnections);
}

int16_t COMMstopListening(void* owner) {
  COMMlistener* l = COMMfindListener(owner);
  if (!l) return 1;
  return l->stop(true);
}

// The order matters. Stopping posts messages that carry the addresses of the listener and its
// connections, so they are removed after the stop and before the delete; unlinking comes before
// the delete so that no lookup finds a freed listener.
int16_t COMMdestroyListener(void* owner) {
  COMMlistener* l = COMMfindListener(owner);
  if (!l) return 1;
  l->stop(false);
  NETremoveMessages(nullptr, l->base, l->base + kCommRange);
  // The messages of all listeners that name this one or its connections.
  const auto* first = l->connections.get();
  // One past the last slot; without a table, first and last are both null and no address counts as
  // a connection.
  const auto* last = first ? first + l->count : first;
  // The lparam is only compared as an address and not followed, since these messages may belong to
  // another listener.
  NETremoveMessagesIf([&](const NETmessage& m) {
    if (m.window || m.message < kCommMsgListenerIdle || m.message > kCommMsgSendAgain) return false;
    const auto* p = reinterpret_cast<const COMMconnection*>(m.lparam);
    return reinterpret_cast<const COMMlistener*>(m.lparam) == l || (first && p >= first && p < last);
  });
  {
    threadCritical crit;
    // Walks the links rather than the listeners, so the first one is unlinked in the same way as
    // any other.
    for (COMMlistener** at = &COMMlistener::smFirstListener; *at; at = &(*at)->next)
      if (*at == l) {
        *at = l->next;
        break;
      }
    --COMMlistener::smListenerCount;
  }
  delete l;
  return 0;
}

// Each round destroys the listener at the front, which empties the chain. Clearing the flag lets
// COMMinitialise start the sockets layer again later.
int16_t COMMterminate() {
  if (!COMMlistener::smWinSockInitialised) return 0;
  while (COMMlistener::smFirstListener) COMMdestroyListener(COMMlistener::smFirstListener->owner);
  COMMlistener::smWinSockInitialised = false;
  return static_cast<int16_t>(WSACleanup());
}

// For a listener started with port "0" this is the port the system chose, as bindWithRetry stores
// it.
std::string COMMgetListenerPortID(void* owner) {
  COMMlistener* l = COMMfindListener(owner);
  return l ? std::to_string(l->port) : std::string();
}

namespace {
// The address of the machine's default interface: the source address a
// datagram socket would use for a route off the machine (nothing is sent).
// Asked once; -1 when it cannot be found.
uint32_t localaddress() {
  if (COMMlistener::smLocalIpAddress == 0) {
    // Set before the attempt, so that a failure is remembered and not tried again on each call.
    COMMlistener::smLocalIpAddress = -1;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s >= 0) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(9);
      ::inet_pton(AF_INET, "192.0.2.1", &to.sin_addr);
      sockaddr_in me{};
      socklen_t len = sizeof me;
      if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
          ::getsockname(s, reinterpret_cast<sockaddr*>(&me), &len) == 0 && me.sin_addr.s_addr != 0)
        COMMlistener::smLocalIpAddress = ntohl(me.sin_addr.s_addr);
      ::close(s);
    }
  }
  // The 64-bit field can hold any IPv4 address as a positive number beside the marks 0 and -1.
  // 0x7F000001 is 127.0.0.1.
  return COMMlistener::smLocalIpAddress > 0 ? static_cast<uint32_t>(COMMlistener::smLocalIpAddress) : 0x7F000001u;
}
}  // namespace

void COMMgetListenerInfo(void* owner, uint32_t& address, int32_t& port) {
  address = 0;
  port = 0;
  COMMlistener* l = COMMfindListener(owner);
  if (!l) return;
  port = l->port;
  // This is the machine's own address, not the one the listener is bound to.
  address = localaddress();
}

bool COMMgetListenerState(void* owner) {
  COMMlistener* l = COMMfindListener(owner);
  // State 2 gives false as well: a stopping listener takes no new clients, even while old
  // connections are being served.
  return l && l->state == 1;
}

// ===================================================================== the listener

COMMlistener::COMMlistener(void* o, const std::string& n, int32_t t, int32_t b)
    : owner(o), name(n), tracelevel(t), base(b) {}

COMMlistener::~COMMlistener() {
  if (listensocket >= 0) closesocket(listensocket);
  listensocket = -1;
  deleteConnections();
  trace(1, kTrDestroyed, 0);
}

void COMMlistener::trace(int32_t level, int32_t textNumber, int32_t error) {
  // Level 0 is for failures and level 1 for the normal course of events, so a listener with trace
  // level 0 logs failures only.
  if (level > tracelevel) return;
  std::string line = timestamp() + webtext::res(kResTraceHeader, name) + " " + webtext::res(textNumber) + errorpart(error);
  traceAdd(webtext::platform(line));
}

void COMMlistener::deleteConnections() {
  // Deleting the table runs each connection's destructor, which aborts a socket that is still
  // open. Both lists point into the table, so they are emptied with it.
  connections.reset();
  freelist = activelist = nullptr;
  count = active = 0;
}

// Expects an open listensocket. On failure it has closed it and set it to -1, so callers just
// return; the reason is left in bindError and sLastBindError.
int16_t COMMlistener::bindWithRetry() {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  // inet_pton takes numeric IPv4 addresses only; a host name ends here.
  if (::inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1) {
    bindError = EADDRNOTAVAIL;
    sLastBindError = bindError;
    trace(0, kTrBindFailed, bindError);
    closesocket(listensocket);
    listensocket = -1;
    return kCommBindFailed;
  }
  // Lets the port be bound again while old connections on it are still in TIME_WAIT, as after a
  // quick restart.
  const int on = 1;
  ::setsockopt(listensocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // The program runs without a display: nobody could break off a wait
  // without end, so a server or runtime gives up after the same attempts
  // as the development environment does.
  bool waited = false;
  for (int attempt = 1;; ++attempt) {
    if (::bind(listensocket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) break;
    // Saved at once, because closing the socket or tracing may change errno.
    bindError = errno;
    sLastBindError = bindError;
    // Waiting helps only when the port is taken; an error such as a missing permission ends the
    // attempts at once.
    if (attempt >= kBindAttempts || !retryable(bindError)) {
      closesocket(listensocket);
      listensocket = -1;
      // The line of the trace log is what tells of it: command 1920 would
      // open the trace log's window, which a program without a display
      // does not show.
      trace(0, kTrBindFailed, bindError);
      if (waited) workclose();
      return kCommBindFailed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kBindWaitMs));
    if (attempt == kWorkingMessageAfter) {
      workwind(nullptr, 0, 0, kResBindWait, nullptr, 0, 0, nullptr);
      traceAdd(webtext::platform(webtext::res(kResBindWaitLog)));
      waited = true;
    } else if (waited) {
      workinc(1, 0, 0);
    }
  }
  if (waited) {
    traceAdd(webtext::platform(webtext::res(kResBindDone)));
    workclose();
  }
  bindError = 0;
  sLastBindError = 0;
  // With port 0 the system has picked one. Storing it lets the owner ask for it, and restartListen
  // binds the same port again.
  if (port == 0) {
    sockaddr_in me{};
    socklen_t len = sizeof me;
    if (::getsockname(listensocket, reinterpret_cast<sockaddr*>(&me), &len) == 0) port = ntohs(me.sin_port);
  }
  return 0;
}

int16_t COMMlistener::start(const std::string& portText, int32_t n) {
  if (state != 0) {
    trace(0, kTrAlreadyStarted, 0);
    return kCommAlreadyStarted;
  }
  if (n < 1 || n > kCommMaxConnections) {
    trace(0, kTrBadCount, 0);
    return kCommBadCount;
  }
  std::string addr, ptext;
  splitport(portText, addr, ptext);
  // Without an address in the port text, only clients on this machine can connect.
  address = addr.empty() ? "127.0.0.1" : addr;
  int p = 0;
  // A text that is neither a port nor a known service names no port: it
  // does not stand for one the system chooses (only "0" does).
  if (getPortFromService(ptext.c_str(), p) != 0) {
    trace(0, kTrBindFailed, EINVAL);
    sLastBindError = EINVAL;
    return kCommBindFailed;
  }
  port = static_cast<uint16_t>(p);
  // The bounds on requests are read again at each start, so changed settings take effect when
  // listening is next started.
  setWebSettings(websettings::read());
  trace(1, kTrStarting, 0);
  listensocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listensocket < 0) {
    trace(0, kTrNoSocket, errno);
    return kCommNoSocket;
  }
  if (int16_t r = bindWithRetry()) return r;
  connections.reset(new COMMconnection[static_cast<size_t>(n)]);
  count = static_cast<int16_t>(n);
  freelist = activelist = nullptr;
  // Slot i listens for message base + 1 + i: with base 1034, slot 0 has 1035 and slot 2 has 1037.
  // processMessage turns the number back into the index. Slots are pushed to the front, so the
  // highest index is handed out first.
  for (int32_t i = 0; i < n; ++i) {
    COMMconnection& c = connections[static_cast<size_t>(i)];
    c.listener = this;
    c.index = i;
    c.message = base + 1 + i;
    c.state = kConnFree;
    c.next = freelist;
    if (freelist) freelist->prev = &c;
    freelist = &c;
  }
  if (::listen(listensocket, SOMAXCONN) != 0) {
    // Traced before the socket is closed, since closing may change errno.
    trace(0, kTrListenFailed, errno);
    closesocket(listensocket);
    listensocket = -1;
    deleteConnections();
    return kCommListenFailed;
  }
  // Asks for the base message when a client connects. The slots are ready before this, so the
  // first accept finds a filled free list.
  if (WSAAsyncSelect(listensocket, nullptr, base, kFDAccept) != 0) {
    trace(0, kTrRegisterFailed, errno);
    closesocket(listensocket);
    listensocket = -1;
    deleteConnections();
    return kCommRegisterFailed;
  }
  openWebServiceLogFile();
  trace(1, kTrListening, 0);
  // Set only after every step has worked; the failures above leave state at 0, so start can be
  // called again. The hold on the event loop is given back once, when stop leaves state 1.
  state = 1;
  evloop::hold();
  return 0;
}

// With listeningOnly, open connections run to their end and the listener waits in state 2 until
// the last one is freed. Without it they are cut off at once, also when an earlier call has
// already brought the listener to state 2.
int16_t COMMlistener::stop(bool listeningOnly) {
  if (state == 0) return kCommNotStarted;
  if (listeningOnly && state == 2) return kCommNotStarted;
  if (state == 1) {
    if (listensocket >= 0) closesocket(listensocket);
    listensocket = -1;
    state = 2;
    evloop::release();
    trace(1, kTrStopped, 0);
    // With connections still active, freeConnection posts this message when the last one goes.
    // With none, nothing else would bring the listener back to state 0.
    if (active == 0) NETpostMessage(nullptr, kCommMsgListenerIdle, 0, reinterpret_cast<intptr_t>(this));
  }
  if (!listeningOnly && state == 2) {
    threadCritical crit;
    // Closing leaves the connections in the active list, so the second walk still finds every one
    // of them.
    for (COMMconnection* c = activelist; c;) {
      COMMconnection* after = c->next;
      if (c->socket >= 0) c->close(true, true);
      c = after;
    }
    // A listener that goes with its connections frees them now.
    for (COMMconnection* c = activelist; c;) {
      // Taken before the call, because freeConnection reuses next for the free list and the walk
      // would go on there.
      COMMconnection* after = c->next;
      c->freeConnection();
      c = after;
    }
  }
  closeWebServiceLogFile();
  return 0;
}

// Called by freeConnection when a listening listener has lost its socket. A failure leaves the
// socket at -1 and state at 1, so the next freed connection tries again.
void COMMlistener::restartListen() {
  if (listensocket >= 0) return;
  trace(1, kTrRestarting, 0);
  listensocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listensocket < 0) {
    trace(0, kTrNoSocket, errno);
    return;
  }
  if (bindWithRetry() != 0) return;
  if (::listen(listensocket, SOMAXCONN) != 0 || WSAAsyncSelect(listensocket, nullptr, base, kFDAccept) != 0) {
    closesocket(listensocket);
    listensocket = -1;
  }
}

void COMMlistener::accept() {
  for (int i = 0; i < kAcceptsPerEvent; ++i) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int s = WSaccept(listensocket, reinterpret_cast<sockaddr*>(&peer), &len);
    if (s < 0) {
      // EAGAIN only says that no more clients are waiting, which is how the loop normally ends.
      if (errno != EAGAIN && errno != EWOULDBLOCK) trace(0, kTrAcceptFailed, errno);
      return;
    }
    threadCritical crit;
    COMMconnection* c = freelist;
    if (!c) {
      trace(0, kTrNoConnection, 0);
      // With no free slot the client is refused at once instead of being left waiting, and the
      // loop goes on to the next one.
      Netsock_Abort(s);
      continue;
    }
    // Registered before the slot leaves the free list, so a failure here needs no undoing.
    if (WSAAsyncSelect(s, nullptr, c->message, kFDConnected) != 0) {
      trace(0, kTrRegisterFailed, errno);
      Netsock_Abort(s);
      continue;
    }
    freelist = c->next;
    if (freelist) freelist->prev = nullptr;
    c->prev = nullptr;
    c->next = activelist;
    if (activelist) activelist->prev = c;
    activelist = c;
    // Cleared before start, which keeps this one bit. If it stayed set, freeConnection would take
    // the slot for free and leave it in the active list.
    c->state = static_cast<uchar>(c->state & ~kConnFree);
    ++active;
    c->peeraddress = peer.sin_family == AF_INET ? peer.sin_addr.s_addr : 0;
    c->start(s);
    // A client sends its request as soon as it is connected, so it is most
    // often here already: while the posted notifications are few it is read,
    // and a static reply sent, at once, not when its read notification comes
    // round. Under load the notifications (each reply's close among them)
    // go first, or connections would be taken faster than they are freed.
    if (NETpendingMessages() < kReadAtAcceptBelow) c->receive();
  }
}

void COMMlistener::processMessage(int32_t msg, int sock, int32_t event) {
  // The low 16 bits are the event and the high 16 its error: 0x00680001 is event 1 with error 104.
  // The mask after the shift removes copies of the sign bit.
  const int32_t kind = event & 0xFFFF;
  const int32_t error = (event >> 16) & 0xFFFF;
  // The error of a close event is not traced here; it is handed to peerclosed.
  if (error != 0 && kind != kFDClose) trace(0, kTrEventError, error);
  if (msg == base) {
    if (kind != kFDAccept) return;
    if (listensocket < 0 || listensocket != sock) {
      trace(0, kTrOtherSocket, 0);
      return;
    }
    accept();
    return;
  }
  // Also drops messages that arrive after the table has been deleted, when count is 0 and
  // connections is null.
  if (msg <= base || msg > base + count || !connections) return;
  COMMconnection& c = connections[static_cast<size_t>(msg - base - 1)];
  // An event can still be queued when its socket has been closed. It is passed over, with a trace
  // line only if the slot has another socket by now.
  if (c.socket != sock) {
    if (c.socket >= 0) trace(0, kTrOldSocket, 0);
    return;
  }
  threadCritical crit;
  switch (kind) {
    case kFDWrite:
      c.send();
      break;
    case kFDClose:
      c.peerclosed(error);
      break;
    case kFDRead:
      c.receive();
      break;
    default:
      break;
  }
}

void COMMlistener::checktimes(int64_t now) {
  threadCritical crit;
  for (COMMconnection* c = activelist; c;) {
    // checktime only closes the socket. The slot goes back to the free list later, when the posted
    // 1025 message is delivered.
    COMMconnection* after = c->next;
    c->checktime(now);
    c = after;
  }
}

// ===================================================================== delivery

int16_t COMMsocketsMessage(int32_t msg, intptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case kCommMsgSocketClosed: {
      threadCritical crit;
      auto* c = reinterpret_cast<COMMconnection*>(lparam);
      // A slot closed in generation 4 and used again has generation 5, so a late message carrying
      // 4 cannot free the new client's connection.
      if (c->generation != static_cast<uint32_t>(wparam)) return 0;
      c->state |= kConnClosed;
      // Queued but not yet sending means that the request is still being worked on and its record
      // points to this connection, so the slot is kept. In the other cases nothing waits for it
      // and it is freed.
      if ((c->state & (kConnQueued | kConnSending)) != kConnQueued) c->freeConnection();
      return 0;
    }
    case kCommMsgSendAgain: {
      threadCritical crit;
      auto* c = reinterpret_cast<COMMconnection*>(lparam);
      if (c->generation == static_cast<uint32_t>(wparam)) c->send();
      return 0;
    }
    case kCommMsgListenerIdle: {
      auto* l = reinterpret_cast<COMMlistener*>(lparam);
      threadCritical crit;
      // The pointer is looked up in the chain before it is followed. State and active are tested
      // again because the message may be out of date: when two were posted, the second finds state
      // 0 and does nothing.
      for (COMMlistener* at = COMMlistener::smFirstListener; at; at = at->next)
        if (at == l && l->state == 2 && l->active == 0) {
          l->deleteConnections();
          // Last, since start refuses any state but 0 and would otherwise meet the old table.
          l->state = 0;
        }
      return 0;
    }
    default:
      break;
  }
  COMMlistener* target = nullptr;
  {
    threadCritical crit;
    for (COMMlistener* l = COMMlistener::smFirstListener; l; l = l->next)
      if (msg >= l->base && msg <= l->base + kCommRange) target = l;
  }
  // For socket events wparam is the socket and lparam the event with its error. The region has
  // been left by now; processMessage and accept enter it themselves.
  if (target) target->processMessage(msg, static_cast<int>(wparam), static_cast<int32_t>(lparam));
  return 0;
}

bool COMMpump() {
  const int n = NETdeliverMessages(
      [](const NETmessage& m) {
        if (m.window == nullptr && m.message >= kCommMsgListenerIdle && m.message <= kCommLastMessage)
          COMMsocketsMessage(m.message, m.wparam, m.lparam);
      },
      // What was queued when the pass began, all of it: a fixed share let
      // the closes that free connections fall behind under load.
      NETpendingMessages());
  // Kept between calls, so the time-outs are checked about every 100 ms however often the event
  // loop comes by.
  static int64_t sLastCheck = 0;
  const int64_t now = webtext::nowms();
  if (now - sLastCheck >= kTimeCheckMs) {
    sLastCheck = now;
    for (COMMlistener* l = COMMlistener::smFirstListener; l; l = l->next)
      if (l->active > 0) l->checktimes(now);
  }
  // Speaks of delivered messages only; a pass that did nothing but close timed-out connections
  // gives false.
  return n > 0;
}

// A plug-in's sockets poll while it works: the main stack is busy with
// its call, so what arrives runs at once rather than waiting behind it.
void COMMpollNow() {
  // Saved rather than reset to 0, so that a poll inside another poll leaves the flag set for the
  // outer one.
  const uchar before = gCOMMexecuteNow;
  gCOMMexecuteNow = 1;
  // The sockets are looked at first, so that their events are in the queue when COMMpump empties
  // it.
  WSAcheckAsyncSelects();
  COMMpump();
  gCOMMexecuteNow = before;
}

namespace {
// The constant exists only for its initialiser, which registers the poll function during static
// initialisation.
const bool kPollInstalled = (setsocketpoll(COMMpollNow), true);
}  // namespace

// ===================================================================== connections

COMMconnection::~COMMconnection() {
  if (socket >= 0) Netsock_Abort(socket);
  socket = -1;
}

// A slot serves many clients in turn, so everything the last request left is reset here. An old
// contentlength or headerscomplete would be applied to the new client's bytes.
void COMMconnection::start(int s) {
  ++generation;
  socket = s;
  rbuf.clear();
  rbuf.reserve(kReceiveBufferStart);
  sbuf.clear();
  sent = 0;
  replykind = 0;
  request = 0;
  state = static_cast<uchar>(state & kConnFree);
  info = COMMmsgInfo();
  // The record goes with the request, and this pointer leads the reply back to the connection.
  info.connection = this;
  requestline.clear();
  contenttype.clear();
  soapaction.clear();
  hascontenttype = hassoapaction = headerscomplete = chunked = false;
  headerlength = 0;
  contentlength = -1;
  decodedend = 0;
  path.clear();
  query.clear();
  startedAt = activeAt = webtext::nowms();
  trace(1, kTrStarted, 0, 0, 0, nullptr);
}

// The graceful way posts nothing and keeps the socket open, so the slot stays taken until the peer
// closes or checktime ends the wait.
void COMMconnection::close(bool abort, bool now) {
  if (!abort && !now) {
    if (!(state & kConnShutdown)) {
      state |= kConnShutdown;
      WSshutdownSend(socket);
    }
    return;
  }
  // A second close finds -1 and returns, so 1025 is posted once for each use of the slot.
  if (socket < 0) return;
  if (abort)
    Netsock_Abort(socket);
  else
    closesocket(socket);
  socket = -1;
  // The slot is not freed here, because callers such as the walk in checktimes or a running
  // receive still use the object. The generation ties the message to this client.
  NETpostMessage(nullptr, kCommMsgSocketClosed, generation, reinterpret_cast<intptr_t>(this));
}

void COMMconnection::freeConnection() {
  if (!listener) return;
  // Moving between the lists happens once; a second call skips it, so active is not lowered twice.
  if (!(state & kConnFree)) {
    trace(1, kTrFreed, 0, 0, 0, nullptr);
    // A connection without a predecessor is the head of the active list, and the list then starts
    // at its successor.
    if (prev)
      prev->next = next;
    else if (listener->activelist == this)
      listener->activelist = next;
    if (next) next->prev = prev;
    prev = nullptr;
    next = listener->freelist;
    if (listener->freelist) listener->freelist->prev = this;
    listener->freelist = this;
    state = kConnFree;
    --listener->active;
  }
  if (socket >= 0) {
    Netsock_Abort(socket);
    socket = -1;
  }
  // Swapping with an empty vector gives the memory back, which clear would not. With up to 8191
  // slots, kept buffers would add up.
  std::vector<uchar>().swap(rbuf);
  std::vector<uchar>().swap(sbuf);
  std::vector<uchar>().swap(query);
  info = COMMmsgInfo();
  // The last connection of a stopping listener lets it finish. This is posted, not done here,
  // because deleting the table would destroy the object this method runs on.
  if (listener->state == 2 && listener->active == 0)
    NETpostMessage(nullptr, kCommMsgListenerIdle, 0, reinterpret_cast<intptr_t>(listener));
  if (listener->state == 1 && listener->listensocket < 0) listener->restartListen();
}

bool COMMconnection::checktime(int64_t now) {
  if (socket < 0) return false;
  const websettings& s = webSettings();
  const int64_t idle = static_cast<int64_t>(s.idleSeconds) * 1000;
  const int64_t whole = static_cast<int64_t>(s.requestSeconds) * 1000;
  if (state & kConnQueued) {
    // A request that runs holds its slot until its reply; a reply the peer
    // does not take, or a close that does not come, ends after the idle time.
    if (((state & kConnSending) || (state & kConnShutdown)) && now - activeAt > idle) {
      close(true, true);
      return true;
    }
    return false;
  }
  // The idle limit applies only while nothing has been received; after that the whole request has
  // its own limit, counted from the accept. With 30 seconds idle and 60 for the request, a client
  // that sent half a header is kept at 40 seconds and closed after 60, even if it goes on sending
  // slowly.
  if ((rbuf.empty() && now - activeAt > idle) || now - startedAt > whole) {
    close(true, true);
    return true;
  }
  return false;
}

void COMMconnection::trace(int32_t level, int32_t textNumber, int32_t error, int32_t kind, uint32_t address,
                           const std::string* text) {
  if (!listener || level > listener->tracelevel) return;
  std::string head = timestamp();
  if (state & kConnHttp) head += "HTTP ";
  std::string h = webtext::res(17299, listener->name);
  // The "$" in the text stands for the slot's message number, which tells the connections apart in
  // the log.
  const size_t at = h.find('$');
  if (at != std::string::npos) h.replace(at, 1, std::to_string(message));
  head += h;
  std::string msg;
  if (address) msg += "(" + clientIpAddressToString(address) + ") ";
  if (text) {
    msg += *text;
  } else {
    msg += webtext::res(textNumber) + errorpart(error);
    if (kind) msg += "(" + COMMkindName(kind) + ")";
  }
  // Comes after the level test, so the flag says that the line was really written.
  if (textNumber == 17206) state |= kConnSentTraced;
  traceAdd(webtext::platform(head + " " + msg));
}

std::string clientIpAddressToString(uint32_t address) {
  // The bytes are read as they lie in memory. accept stores the address in network order, so the
  // first byte is the first number of the dotted text.
  const uchar* b = reinterpret_cast<const uchar*>(&address);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

// ===================================================================== the configured server

namespace {
constexpr int32_t kResServing = 28418;
constexpr int32_t kResCannotServe = 28419;

// A run that starts serving says where on the terminal (a server the
// settings start keeps the program running), and one that cannot, why.
void sayserving(bool listens, const std::string& portText) {
  std::string address;
  int port = 0;
  if (listens && COMMlistenerAddress(address, port)) {
    std::fprintf(stderr, "zemra: %s\n", webtext::res(kResServing, address + ":" + std::to_string(port)).c_str());
  } else if (!listens) {
    const int err = COMMlastBindError();
    std::fprintf(stderr, "zemra: %s%s%s\n", webtext::res(kResCannotServe, portText).c_str(), err ? ": " : "",
                 err ? std::strerror(err) : "");
  }
}
}  // namespace

bool COMMstartServer() {
  // False therefore means that this call started nothing, not that no server is running.
  if (COMMgetListenerState(&sAppOwner)) return false;
  str255 text;
  CFGgetConfigString(cfgPrefs, cfgPrefWebPort, text, str255());
  // No port configured means that no server is wanted: nothing is printed and gCOMMserverStarted
  // stays false.
  if (text.empty()) return false;
  gCOMMserverStarted = true;
  // A file named SERVER_TRACE in the program folder turns on level 1. It counts only when the
  // listener is created; one that already exists keeps its level.
  const int32_t level = ::access((qfile::programFolder() + "/SERVER_TRACE").c_str(), F_OK) == 0 ? 1 : 0;
  if (!COMMfindListener(&sAppOwner) &&
      COMMcreateListener(&sAppOwner, webtext::res(kResListenerName), level) != 0)
    return false;
  const bool listens = COMMstartListening(&sAppOwner, webtext::utf8(text), kCommMaxConnections) == 0;
  sayserving(listens, webtext::utf8(text));
  return listens;
}

// Connections that are still open are cut off, because COMMdestroyListener stops the listener a
// second time together with its connections.
void COMMstopServer() {
  if (!COMMfindListener(&sAppOwner)) return;
  COMMstopListening(&sAppOwner);
  COMMdestroyListener(&sAppOwner);
}

bool COMMhasListener() { return COMMgetListenerState(&sAppOwner); }
bool COMMserverStarted() { return gCOMMserverStarted; }
int COMMlastBindError() { return sLastBindError; }

bool COMMlistenerAddress(std::string& address, int& port) {
  COMMlistener* l = COMMfindListener(&sAppOwner);
  if (!l || l->state != 1) {
    address.clear();
    port = 0;
    return false;
  }
  address = l->address;
  port = l->port;
  return true;
}

// Only the address of the marker matters: it is the key that finds the application's listener
// through the owner-level functions.
void* COMMappOwner() { return &sAppOwner; }

std::string COMMkindName(int32_t kind) {
  // Indexed by the kind, so the order of the names is fixed: kind 7 is "eTWEXmessHTML" and 31 the
  // last. Kinds start at 1, and the test below keeps the null at index 0 from being made into a
  // string. An unknown kind, such as 40, is shown as its number.
  static const char* const kNames[] = {
      nullptr,
      "eTWEXmessConnect",
      "eTWEXmessRConnect",
      "eTWEXmessDisconnect",
      "eTWEXmessRDisconnect",
      "eTWEXmessEvent",
      "eTWEXmessREvent",
      "eTWEXmessHTML",
      "eTWEXmessRHTML",
      "eTWEXmessReConnect",
      "eTWEXmessRReConnect",
      "eTWEXmessMethod",
      "eTWEXmessRMethod",
      "eTWEXmessMethodError",
      "eTWEXmessRMethodError",
      "eTWEXmessRequestLoadStats",
      "eTWEXmessRequestLoadStats",
      "eTWEXmessDownloadControl",
      "eTWEXmessRDownloadControl",
      "eTWEXmessOpenAnotherForm",
      "eTWEXmessROpenAnotherForm",
      "eTWEXmessOpenSubform",
      "eTWEXmessROpenSubform",
      "eTWEXmessCloseSubform",
      "eTWEXmessRCloseSubform",
      "eTWEXmessDebug",
      "eTWEXmessRDebug",
      "eTWEXmessWebServicePost",
      "eTWEXmessRWebServicePost",
      "eTWEXmessRWebServicePostFault",
      "eTWEXmessWebServiceGet",
      "eTWEXmessRWebServiceGet",
  };
  if (kind == 99) return "eTWEXmessError";
  if (kind >= 1 && kind < static_cast<int32_t>(sizeof kNames / sizeof kNames[0])) return kNames[kind];
  return std::to_string(kind);
}
