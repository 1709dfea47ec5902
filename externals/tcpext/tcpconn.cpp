// The TCP/IP external's sessions and connections over BSD sockets: opening
// and closing sessions, connecting, the queued sends the event engine
// moves on in slices, and receiving lines and the data that waits.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr int32_t kMaxChunk = 8192, kMinChunk = 256, kDefaultSlice = 30, kMaxSlice = 120;
constexpr int kNameMax = 254;
constexpr int kReadBlock = 8192;

int msuntil(clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// What the socket holds now into the transaction's received bytes, at
// most want more; false on an error other than no data (recorded).
bool fill(transaction& tr, size_t want, int32_t& error) {
  char block[kReadBlock];
  while (tr.fd >= 0 && !tr.disconnected && tr.received.size() < want) {
    const size_t n = want - tr.received.size() < sizeof block ? want - tr.received.size() : sizeof block;
    const ssize_t got = recv(tr.fd, block, n, MSG_DONTWAIT);
    if (got > 0) {
      tr.received.append(block, static_cast<size_t>(got));
      continue;
    }
    if (got == 0) {
      tr.disconnected = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    error = tr.lastresult = errnumber(errno);
    tr.disconnected = true;
    return false;
  }
  return true;
}

// The session named by p1 (a session or one of its transactions).
bool sessionof(call& c) { return c.resolve() && c.ses; }

}  // namespace

int32_t errnumber(int err) {
  switch (err) {
    case ECONNREFUSED: return kErrRefused;
    case ETIMEDOUT: return kErrTimedOut;
    case ECONNRESET: return kErrReset;
    case EPIPE: return kErrPipe;
    case ENETUNREACH: return kErrUnreachable;
    case EHOSTUNREACH: return kErrHostDown;
    case EADDRINUSE: return kErrInUse;
    case EAGAIN: return kErrNoData;
    default: return kErrOther;
  }
}

void closetransaction(transaction& tr) {
  if (tr.fd >= 0) close(tr.fd);
  tr = transaction{};
}

void closesession(session& ses) {
  for (transaction& tr : ses.transactions) closetransaction(tr);
  ses = session{};
}

int16_t OpenSession(call& c) {
  if (c.count < 2) return kBadParams;
  c.setnumber(1, 0);
  const int16_t errors = GetFldRef(c.text(2, kNameMax).c_str(), c.t);
  const int16_t texts = c.count >= 3 ? GetFldRef(c.text(3, kNameMax).c_str(), c.t) : 0;
  if (!errors || (c.count >= 3 && !texts)) return kNoField;
  for (session& ses : c.s.sessions) {
    if (!ses.free) continue;
    closesession(ses);
    ses.free = false;
    ses.errorfield = errors;
    ses.textfield = texts;
    c.setnumber(1, sessionref(c.s, &ses));
    return kOK;
  }
  return kNoSession;
}

int16_t CloseSession(call& c) {
  if (!sessionof(c)) return kBadRef;
  if (c.s.logging) {
    WriteLog(c.s);
    c.s.logging = false;
  }
  closesession(*c.ses);
  c.tr = nullptr;
  c.setnumber(1, 0);
  return kOK;
}

int16_t CloseConnection(call& c) {
  if (!sessionof(c)) return kBadRef;
  if (!c.namedsession) {
    if (c.tr->state == kStateStillSending) c.tr->closewhensent = true;
    else closetransaction(*c.tr);
    return kOK;
  }
  c.ses->closing = true;
  transaction* first = c.ses->transactions.empty() ? nullptr : &c.ses->transactions[0];
  if (first && first->state == kStateStillSending) {
    first->closewhensent = true;
    return kOK;
  }
  for (transaction& tr : c.ses->transactions) closetransaction(tr);
  c.ses->transactions.clear();
  c.tr = nullptr;
  return kOK;
}

// A client connection: bound to the port the p3 variable holds, connected
// within the session's open time-out.
int16_t Connect(call& c) {
  if (c.count < 5) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  c.setnumber(2, 0);
  const int16_t portvar = GetFldRef(c.text(3, kNameMax).c_str(), c.t);
  if (!portvar) return kNoField;
  for (transaction& tr : c.ses->transactions) closetransaction(tr);
  c.ses->transactions.assign(1, transaction{});
  c.ses->closing = c.ses->listener = c.ses->busy = c.ses->hold = false;
  c.tr = &c.ses->transactions[0];
  const auto address = static_cast<uint32_t>(static_cast<int64_t>(c.number(4)));
  const auto port = static_cast<uint16_t>(static_cast<int32_t>(c.number(5)));
  if (address == 0 || port == 0) {
    c.neterror = kErrBadAddr;
    c.tr = nullptr;  // the error fields are not written
    return kNetError;
  }
  transaction& tr = *c.tr;
  tr.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (tr.fd < 0) return kNoMemory;
  const int one = 1;
  setsockopt(tr.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  setsockopt(tr.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(GetFldInt(portvar, c.t)));
  if (bind(tr.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    c.neterror = tr.lastresult = errnumber(errno);
    return kNetError;
  }
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  remote.sin_addr.s_addr = htonl(address);
  int err = 0;
  if (connect(tr.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      pollfd p{tr.fd, POLLOUT, 0};
      const int ready = poll(&p, 1, c.ses->opentimeout * 1000);
      socklen_t len = sizeof err;
      err = ready <= 0 ? ETIMEDOUT : 0;
      if (ready > 0) getsockopt(tr.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    }
  }
  DoLog(c.s, *c.ses, tr, kLogConnect, err ? errnumber(err) : 0);
  if (err) {
    c.neterror = errnumber(err);
    for (transaction& t : c.ses->transactions) closetransaction(t);
    c.ses->transactions.clear();
    c.tr = nullptr;
    return err == ETIMEDOUT ? kTimeout : kNetError;
  }
  tr.remoteaddress = address;
  tr.remoteport = port;
  tr.state = c.count >= 6 && c.number(6) > 0 ? kStateWannaBe : kStateManual;
  DoLog(c.s, *c.ses, tr, kLogConnected);
  c.setnumber(2, transactionref(c.s, c.ses, &tr));
  return kOK;
}

// ---------------------------------------------------------------- the engine

namespace {

}  // namespace

// The send step of a transaction: its jobs in blocks of the chunk size
// until they are done, the slice has passed or the peer takes no more.
void sendstep(state& s, session& ses, transaction& tr) {
  const clock::time_point slice = clock::now() + std::chrono::milliseconds(ses.sendslice * kTickMs);
  while (!tr.jobs.empty() && !tr.disconnected) {
    sendjob& job = tr.jobs.front();
    if (job.offset >= job.data.size()) {
      tr.jobs.erase(tr.jobs.begin());
      continue;
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(ses.chunksize), job.data.size() - job.offset);
    const ssize_t sent = send(tr.fd, job.data.data() + job.offset, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      job.offset += static_cast<size_t>(sent);
      DoLog(s, ses, tr, kLogSend);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      tr.lastresult = errnumber(errno);
      tr.disconnected = true;
      break;
    }
    const int wait = msuntil(slice);
    if (wait == 0) break;
    pollfd p{tr.fd, POLLOUT, 0};
    poll(&p, 1, wait);
  }
  if (tr.jobs.empty() || tr.disconnected) tr.state = kStateResponseFinished;
  // An answer the peer does not take within the response time-out ends.
  if (tr.state == kStateStillSending && clock::now() >= tr.deadline) {
    tr.lastresult = kErrTimedOut;
    tr.jobs.clear();
    tr.state = kStateResponseFinished;
  }
}

void DoEvent(state& s, extcode_table t) {
  for (session& ses : s.sessions) {
    if (ses.free || ses.transactions.empty()) continue;
    if (ses.listener) {
      serve(s, ses, t);
      continue;
    }
    transaction& tr = ses.transactions[0];
    if (tr.fd < 0) continue;
    if (tr.state == kStateStillSending) sendstep(s, ses, tr);
    if (tr.state == kStateResponseFinished) {
      if (tr.closewhensent) closetransaction(tr);
      else tr.state = kStateManual;
    }
  }
}

int16_t ProcessEvents(call& c) {
  if (!sessionof(c)) return kBadRef;
  CallScheduledProcs(c.s, c.t);
  DoEvent(c.s, c.t);
  return kOK;
}

int16_t SendData(call& c) {
  if (c.count < 2) return kBadParams;
  if (!sessionof(c) || !c.tr || c.tr->fd < 0) return kBadRef;
  if (c.tr->jobs.size() >= kMaxJobs) return kJobsFull;
  EXTfldInfoRec info;
  info.reference = c.ref(2);
  GetFldInfo2(&info, c.t);
  xext::cblock b;
  constexpr int16_t kBinaryType = 28;
  const bool ok = info.type == kBinaryType ? xext::readbinary(2, b, c.t) : xext::readchar(2, b, c.t);
  if (!ok) return kNoMemory;
  if (b.length() == 0) return kBadParams;
  return queue(c, b.str());
}

// A send job for the transaction: it sends within its response time-out,
// and the session may take its next request.
int16_t queue(call& c, std::string data) {
  if (c.tr->jobs.size() >= kMaxJobs) return kJobsFull;
  c.tr->jobs.push_back(sendjob{std::move(data), 0});
  c.tr->deadline = clock::now() + std::chrono::seconds(c.ses->responsetimeout);
  c.tr->state = kStateStillSending;
  c.ses->busy = false;
  DoLog(c.s, *c.ses, *c.tr, kLogUnblocking);
  DoEvent(c.s, c.t);
  return kOK;
}

namespace {

// The transaction p1 names, with bytes to read from.
int16_t receiver(call& c) {
  if (!sessionof(c) || !c.tr) return kBadRef;
  if (c.tr->fd < 0 && c.tr->received.empty()) return kBadRef;
  return kOK;
}

std::string decoded(std::string s, bool decode) {
  if (!decode) return s;
  xext::cblock b;
  if (!b.assign(s)) return s;
  xext::ConvertHex2(b, false);
  return b.str();
}

void settext16(const call& c, int n, const std::string& s) {
  std::string v(2, '\0');
  const auto len = static_cast<uint16_t>(s.size());
  std::memcpy(v.data(), &len, 2);
  v += s;
  SetFldVal(c.ref(n), kXShortCounted, v.data(), c.t);
}

}  // namespace

// The bytes up to the delimiter (not kept), or 32,000 of them; what came
// of an unfinished piece waits for the next call. The error when it is
// not complete yet.
int32_t ReadUpTo(transaction& tr, char delimiter, std::string& out) {
  int32_t error = 0;
  size_t at = tr.received.find(delimiter);
  while (at == std::string::npos && tr.received.size() < static_cast<size_t>(kWorkBuffer)) {
    const size_t had = tr.received.size();
    if (!fill(tr, static_cast<size_t>(kWorkBuffer), error)) break;
    at = tr.received.find(delimiter);
    if (tr.received.size() == had) break;
  }
  if (at == std::string::npos && tr.received.size() < static_cast<size_t>(kWorkBuffer))
    return error ? error : tr.disconnected ? kErrLook : kErrNoData;
  const size_t end = at == std::string::npos ? static_cast<size_t>(kWorkBuffer) : at;
  out = tr.received.substr(0, end);
  tr.received.erase(0, at == std::string::npos ? end : end + 1);
  return 0;
}

// A line up to CR.
int16_t ReceiveLine(call& c) {
  if (c.count < 2) return kBadParams;
  if (const int16_t r = receiver(c)) return r;
  std::string line;
  if (const int32_t error = ReadUpTo(*c.tr, '\r', line)) {
    settext16(c, 2, std::string());
    c.neterror = error;
    return kNetError;
  }
  settext16(c, 2, decoded(line, c.number(3) != 0));
  return kOK;
}

int16_t ReceiveAvailable(call& c) {
  if (c.count < 3) return kBadParams;
  if (const int16_t r = receiver(c)) return r;
  transaction& tr = *c.tr;
  auto most = static_cast<int32_t>(c.number(3));
  if (most <= 0 || most > kWorkBuffer) most = kWorkBuffer;
  int32_t error = 0;
  fill(tr, static_cast<size_t>(most), error);
  const size_t n = std::min(tr.received.size(), static_cast<size_t>(most));
  settext16(c, 2, decoded(tr.received.substr(0, n), c.number(4) != 0));
  tr.received.erase(0, n);
  return kOK;
}

int16_t BytesAvailable(call& c) {
  if (c.count < 2) return kBadParams;
  if (const int16_t r = receiver(c)) return r;
  int waiting = 0;
  if (c.tr->fd >= 0 && ioctl(c.tr->fd, FIONREAD, &waiting) != 0) {
    c.neterror = errnumber(errno);
    return kNetError;
  }
  c.setnumber(2, static_cast<long double>(waiting) + static_cast<long double>(c.tr->received.size()));
  return kOK;
}

// ---------------------------------------------------------------- settings

int16_t ConnectionStatus(call& c) {
  if (c.count < 2) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  const transaction* tr = c.tr;
  if (c.ses->listener) {
    const auto n = static_cast<int32_t>(c.number(2));
    if (n == -1) {
      c.ses->busyworkers = c.ses->highestbusy = 0;
      return kOK;
    }
    if (n == -2) {
      c.setnumber(2, c.ses->busyworkers);
      return kOK;
    }
    if (n == 0) {
      c.setnumber(2, c.ses->highestbusy);
      if (c.count >= 3) {
        std::string text = "Highest number of simultaneously busy listeners seen: " + std::to_string(c.ses->highestbusy);
        SetFldVal(c.ref(3), kXCString, text.data(), c.t);
      }
      return kOK;
    }
    const auto count = static_cast<int32_t>(c.ses->transactions.size());
    tr = &c.ses->transactions[static_cast<size_t>((n > count ? count : n < 1 ? 1 : n) - 1)];
  }
  // The endpoint states: unbound, connected, or released.
  const bool listening = c.ses->listener && tr == c.ses->transactions.data();
  const int16_t st = !tr || tr->fd < 0 ? 1 : listening ? 2 : tr->disconnected ? 7 : 5;
  c.setnumber(2, st);
  if (c.count >= 3) {
    static const char* const kTexts[] = {
        "'UNINIT' - not initialized.", "'UNBND' - initialized but not bound to a protocol address.",
        "'IDLE' - bound and ready to initiate connection.", "'OUTCON' - outgoing connection is being established.",
        "'INCON' - incoming connection is being established.", "'DATAXFER' - connection is up, ready to send/receive.",
        "'OUTREL' - orderly disconnect has been initiated.", "'INREL' - orderly disconnect request has been received."};
    std::string text = listening ? "'IDLE' - bound and listening for connections." : kTexts[st];
    SetFldVal(c.ref(3), kXCString, text.data(), c.t);
  }
  return kOK;
}

int16_t SetSendSlice(call& c) {
  if (c.count < 2) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  const auto ticks = static_cast<int32_t>(c.number(2));
  c.ses->sendslice = ticks == 0 ? kDefaultSlice : ticks > kMaxSlice ? kMaxSlice : ticks < 0 ? 0 : ticks;
  return kOK;
}

int16_t SetChunkSize(call& c) {
  if (c.count < 2) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  const auto bytes = static_cast<int32_t>(c.number(2));
  c.ses->chunksize = bytes <= 0 || bytes > kMaxChunk ? kMaxChunk : bytes < kMinChunk ? kMinChunk : bytes;
  return kOK;
}

int16_t SetSessionTimeout(call& c) {
  if (c.count < 3) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  const std::string kind = c.text(2, 1);
  if (kind.empty()) return kBadParams;
  auto seconds = static_cast<int32_t>(c.number(3));
  if (seconds != 0 && seconds < 2) seconds = 2;
  if (kind[0] == 'R') c.ses->readtimeout = seconds;
  else if (kind[0] == 'W') c.ses->responsetimeout = seconds;
  else if (kind[0] == 'O') c.ses->opentimeout = seconds;
  return kOK;
}

// ---------------------------------------------------------------- names and addresses

std::string dotted(uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) +
         "." + std::to_string(a & 255);
}

int16_t NameToAddress(call& c) {
  if (c.count < 2) return kBadParams;
  c.setnumber(2, 0);
  const std::string name = c.text(1, 255);
  if (name.empty()) return kBadParams;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int r = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (r != 0 || !found) {
    c.neterror = r == EAI_NONAME ? kErrNoName : kErrDnr;
    return kNetError;
  }
  const uint32_t a = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  c.setnumber(2, a);
  return kOK;
}

int16_t AddressToName(call& c) {
  if (c.count < 2) return kBadParams;
  const auto a = static_cast<uint32_t>(static_cast<int64_t>(c.number(1)));
  if (a == 0) return kBadParams;
  c.settext(2, std::string());
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(a);
  char host[NI_MAXHOST] = {};
  if (getnameinfo(reinterpret_cast<sockaddr*>(&in), sizeof in, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0) {
    c.neterror = kErrNoName;
    return kNetError;
  }
  std::string name = host;
  if (!(c.count >= 3 && c.number(3) != 0) && !name.empty() && name.back() == '.') name.pop_back();
  c.settext(2, name);
  return kOK;
}

int16_t AddressToText(call& c) {
  if (c.count < 2) return kBadParams;
  const auto a = static_cast<uint32_t>(static_cast<int64_t>(c.number(1)));
  if (a == 0) return kBadParams;
  c.settext(2, dotted(a));
  return kOK;
}

int16_t TextToAddress(call& c) {
  if (c.count < 2) return kBadParams;
  const std::string text = c.text(1, 255);
  if (std::count(text.begin(), text.end(), '.') != 3) return kBadParams;
  uint32_t a = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = text.find('.', at);
    a |= (strToULong(text.substr(at, dot - at).c_str()) & 255u) << (24 - 8 * part);
    at = dot + 1;
  }
  c.setnumber(2, a);
  return kOK;
}

}  // namespace tcpext
