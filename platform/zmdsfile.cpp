// The remote data-file client: names, the connection and its exchanges,
// the segment operations, the failure detail of messages, and the ping
// thread.
//
// A reply that is cut short, times out, or whose header is not a header
// leaves the stream at an unknown place: the connection is dropped then, so
// that no later request reads the rest of that reply as its own. A server's
// error reply is whole and keeps the connection.

#include "platform/zmdsfile.h"
#include "platform/xthread.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/locale.h"

namespace {

constexpr char kPrefix[] = "zdb://";
constexpr std::size_t kPrefixLen = 6;
constexpr uint32_t kTicksPerSecond = 60;
constexpr int16_t kErrEndOfFile = 1207;
constexpr int16_t kErrEndOfFileWrite = 1208;
constexpr int16_t kErrNoMemory = 1109;

// The list of all client objects, for the pings.
std::mutex sListLock;
qZMDSFile* sFirst = nullptr;

std::atomic<int32_t> sTimeout{60000};
std::atomic<qZMDSFile::messageproc> sMessage{nullptr};
// The last failure the client met on this thread, for a later message.
thread_local qZMDSFile::failure tLastFailure;
// Set on the ping thread, whose failures are nobody's message.
thread_local bool tQuiet = false;

const uchar kPing[8] = {'Z', 'M', 'D', 'S', 'W', 'R', 'E', 'T'};

}  // namespace

// ---------------------------------------------------------------------------
// Names

bool qZMDSFile::isZDS(std::string_view name) {
  if (name.size() < kPrefixLen) return false;
  for (std::size_t i = 0; i < kPrefixLen; ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

void qZMDSFile::stripZDSPrefix(std::string& name) { name.erase(0, kPrefixLen); }

bool qZMDSFile::splitZDS(std::string_view name, uint32_t& address, uint16_t& port, std::string& rest) {
  rest.assign(name);
  stripZDSPrefix(rest);
  const std::size_t colon = rest.find(':');
  const std::string host = rest.substr(0, colon);
  rest.erase(0, colon == std::string::npos ? rest.size() : colon + 1);
  in_addr a{};
  if (host.empty()) return false;
  if (inet_pton(AF_INET, host.c_str(), &a) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    a = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
  }
  const std::size_t next = rest.find(':');
  const std::string digits = rest.substr(0, next);
  rest.erase(0, next == std::string::npos ? rest.size() : next + 1);
  if (digits.empty() || digits.size() > 5) return false;
  uint32_t p = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    p = p * 10 + static_cast<uint32_t>(c - '0');
  }
  if (p > 0xFFFF) return false;
  address = a.s_addr;
  port = htons(static_cast<uint16_t>(p));
  return true;
}

namespace {
std::string remotename(uint32_t address, uint16_t port, const std::string& rest) {
  char dotted[INET_ADDRSTRLEN] = "";
  in_addr a{};
  a.s_addr = address;
  inet_ntop(AF_INET, &a, dotted, sizeof dotted);
  return std::string(kPrefix) + dotted + ":" + std::to_string(ntohs(port)) + ":" + rest;
}
}  // namespace

void qZMDSFile::getname(uint32_t segment, std::string& out) const {
  out = remotename(mAddress, mPort, mServerName);
  if (segment > 1) out += ':' + std::to_string(segment);
}

bool qZMDSFile::canonicalZDS(std::string_view name, std::string& out) {
  uint32_t address = 0;
  uint16_t port = 0;
  std::string rest;
  if (!splitZDS(name, address, port, rest)) return false;
  out = remotename(address, port, rest);
  return true;
}

bool qZMDSFile::issame(uint32_t segment, std::string_view name) const {
  std::string mine;
  getname(segment, mine);
  if (mine.size() != name.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    char a = mine[i], b = name[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Life

qZMDSFile::qZMDSFile(const std::string* display) {
  if (display) {
    mHasDisplay = true;
    mDisplay = *display;
  }
  std::lock_guard lock(sListLock);
  mNext = sFirst;
  if (sFirst) sFirst->mPrev = this;
  sFirst = this;
}

qZMDSFile::~qZMDSFile() {
  {
    // Out of the list first: a ping in progress holds the list.
    std::lock_guard lock(sListLock);
    if (mPrev) mPrev->mNext = mNext;
    else sFirst = mNext;
    if (mNext) mNext->mPrev = mPrev;
  }
  close();
}

void qZMDSFile::incUsage() { ++mUsage; }

void qZMDSFile::decUsage() {
  if (--mUsage <= 0) delete this;
}

void qZMDSFile::drop() {
  if (mSocket >= 0) ::close(mSocket);
  mSocket = -1;
  mLoggedOn = false;
}

int16_t qZMDSFile::open(uint32_t address, uint16_t port, const std::string* name, bool readOnly, bool exclusive) {
  std::lock_guard lock(mExchange);
  drop();
  mAddress = address;
  mPort = port;
  // The name is known before the connection, for the messages of its
  // failures.
  if (name) mServerName = name->size() > 255 ? name->substr(0, 255) : *name;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return socketErr(kStepSocket, errno);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = port;
  to.sin_addr.s_addr = address;
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int err = errno;
    ::close(fd);
    return socketErr(kStepConnect, err);
  }
  mSocket = fd;
  if (!name) return 0;
  mComm.setConnect(mServerName, readOnly, exclusive);
  if (const int16_t err = exchange()) {
    drop();
    return err;
  }
  mLoggedOn = true;
  mPingInterval = mComm.cnt() / 2 * kTicksPerSecond;
  return 0;
}

void qZMDSFile::close() {
  std::lock_guard lock(mExchange);
  if (mLoggedOn) {
    mComm.setDisconnect();
    // The reply does not matter: the connection goes either way, and a
    // failure to log off is nobody's to report.
    if (sendRequest() == 0) (void)waitForResult(-1);
    mLoggedOn = false;
  }
  drop();
}

// ---------------------------------------------------------------------------
// The exchange

int32_t qZMDSFile::doSend(const uchar* bytes, int32_t n) {
  int32_t done = 0;
  while (done < n) {
    const ssize_t s = ::send(mSocket, bytes + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
    if (s < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<int32_t>(s);
  }
  return n;
}

int32_t qZMDSFile::doRecv(uchar* buffer, int32_t n, int& syserr) {
  syserr = 0;
  int32_t done = 0;
  while (done < n) {
    pollfd p{mSocket, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, sTimeout.load());
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
      syserr = errno;
      return -1;
    }
    if (ready == 0) return 0;
    ssize_t r;
    do {
      r = ::recv(mSocket, buffer + done, static_cast<std::size_t>(n - done), 0);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
      if (r < 0) syserr = errno;
      return static_cast<int32_t>(r);
    }
    done += static_cast<int32_t>(r);
  }
  return n;
}

int16_t qZMDSFile::sendRequest() {
  mComm.setcommErr(0);
  const int32_t body = static_cast<int32_t>(mComm.dataLen());
  bool ok;
  if (mSocket < 0) {
    errno = ENOTCONN;
    ok = false;
  } else if (mComm.separate()) {
    ok = doSend(mComm.header(), tZMDSComm::kHeadSize) >= 0 && (body == 0 || doSend(mComm.data(), body) >= 0);
  } else {
    ok = doSend(mComm.header(), tZMDSComm::kHeadSize + body) >= 0;
  }
  if (!ok) {
    const int err = errno;
    drop();
    return socketErr(kStepSend, err);
  }
  mLastSend = TickCount();
  return 0;
}

int16_t qZMDSFile::waitForResult(int32_t readlimit) {
  // The reply is read over the request's header: a failure is told with
  // the segment the request named, not a number the peer's bytes put
  // there (a reply that was no reply showed "zdb://host:port:name:" and
  // whatever its bytes 24 to 27 held).
  const uint32_t asked = mComm.fNum();
  auto socketfailure = [&](int32_t step, int err) {
    mComm.setfNum(asked);
    return socketErr(step, err);
  };
  int syserr = 0;
  const int32_t got = doRecv(mComm.header(), tZMDSComm::kHeadSize, syserr);
  if (got != tZMDSComm::kHeadSize) {
    drop();
    if (got == 0) return socketfailure(kStepTimeout, syserr);
    return socketfailure(got < 0 ? kStepReceive : kStepHeader, syserr);
  }
  if (mComm.valid() != tZMDSComm::kValid) {
    drop();
    return socketfailure(kStepHeader, 0);
  }
  // Every length is the peer's word: the sum is taken wide and bounded
  // before a byte is stored. The bytes of a successful read land in the
  // caller's buffer and may not be more than were asked for.
  const uint64_t total = static_cast<uint64_t>(mComm.dataLen()) + mComm.moreDataLen();
  const uint64_t limit = mComm.commErr() == 0 && readlimit >= 0 ? static_cast<uint64_t>(readlimit)
                                                                 : static_cast<uint64_t>(kMaxReply);
  if (total > limit) {
    drop();
    return socketfailure(kStepHeader, 0);
  }
  const auto n = static_cast<int32_t>(total);
  uchar* body = nullptr;
  if (n > 0) {
    body = mComm.getDataBuffer(n);
    if (!body) {
      drop();
      return kErrNoMemory;
    }
    if (doRecv(body, n, syserr) != n) {
      drop();
      return socketfailure(kStepBody, syserr);
    }
  }
  mComm.setdataLen(static_cast<uint32_t>(n));
  mComm.setmoreDataLen(0);
  if (mComm.commErr() == 0) return 0;
  mComm.setfNum(asked);
  return serverErr(mComm.commErr(), body, n);
}

int16_t qZMDSFile::exchange() {
  if (const int16_t err = sendRequest()) return err;
  return waitForResult(-1);
}

// ---------------------------------------------------------------------------
// Failures

int16_t qZMDSFile::socketErr(int32_t step, int syserr) {
  failure what;
  what.code = kErrConnect;
  what.detail = step;
  what.syserr = syserr;
  report(what);
  return kErrMessage;
}

int16_t qZMDSFile::serverErr(uint32_t code, const uchar* text, int32_t n) {
  failure what;
  what.code = kErrServer;
  what.detail = static_cast<int32_t>(code);
  what.hastext = true;
  const int32_t keep = n < kTextLimit ? n : kTextLimit;
  if (text && keep > 0) {
    const auto* end = static_cast<const uchar*>(std::memchr(text, 0, static_cast<std::size_t>(keep)));
    what.text.assign(reinterpret_cast<const char*>(text), end ? static_cast<std::size_t>(end - text)
                                                              : static_cast<std::size_t>(keep));
  }
  report(what);
  return kErrMessage;
}

void qZMDSFile::report(failure& what) {
  if (mHasDisplay) what.name = mDisplay;
  else getname(mComm.fNum() == 0 ? 1 : mComm.fNum(), what.name);
  tLastFailure = what;
  if (tQuiet) return;
  if (const messageproc proc = sMessage.load()) proc(what);
}

qZMDSFile::messageproc qZMDSFile::setmessageproc(messageproc proc) { return sMessage.exchange(proc); }

bool qZMDSFile::seterrstring(int16_t& code, std::string_view name) {
  if (code != kErrConnect && code != kErrServer) return false;
  const messageproc proc = sMessage.load();
  if (proc == nullptr) return false;
  failure what = tLastFailure;
  if (what.code != code) what = failure{};
  what.code = code;
  what.name.assign(name);
  proc(what);
  code = kErrMessage;
  return true;
}

void qZMDSFile::setreplytimeout(int32_t ms) { sTimeout = ms < 1 ? 1 : ms; }

int32_t qZMDSFile::replytimeout() { return sTimeout.load(); }

// ---------------------------------------------------------------------------
// Segment operations

int16_t qZMDSFile::segmentrequest(void (tZMDSComm::*build)(uint32_t), qZMDSFileSegment& seg) {
  std::lock_guard lock(mExchange);
  (mComm.*build)(seg.segment);
  return exchange();
}

int16_t qZMDSFile::openSegment(qZMDSFileSegment& seg) { return segmentrequest(&tZMDSComm::setGetEof, seg); }

int16_t qZMDSFile::createSegment(qZMDSFileSegment& seg) { return segmentrequest(&tZMDSComm::setAddSegment, seg); }

int16_t qZMDSFile::deleteSegment(qZMDSFileSegment& seg) { return segmentrequest(&tZMDSComm::setDelSegment, seg); }

int32_t qZMDSFile::getlength(qZMDSFileSegment& seg) {
  std::lock_guard lock(mExchange);
  mComm.setGetEof(seg.segment);
  if (exchange() != 0) return 0;
  return static_cast<int32_t>(mComm.pos());
}

int16_t qZMDSFile::setlength(qZMDSFileSegment& seg, int32_t length) {
  std::lock_guard lock(mExchange);
  mComm.setSetEof(seg.segment, static_cast<uint32_t>(length));
  return exchange();
}

int16_t qZMDSFile::setposn(qZMDSFileSegment& seg, int32_t position) {
  std::lock_guard lock(mExchange);
  mComm.setGetEof(seg.segment);
  if (const int16_t err = exchange()) return err;
  if (static_cast<uint32_t>(position) > mComm.pos()) return kErrEndOfFile;
  seg.position = position;
  return 0;
}

int16_t qZMDSFile::read(qZMDSFileSegment& seg, void* buffer, int32_t position, int32_t count, int32_t& got) {
  got = 0;
  if (count < 0) count = 0;
  std::lock_guard lock(mExchange);
  const int32_t at = position == -1 ? seg.position : position;
  mComm.setRead(seg.segment, static_cast<uint32_t>(at), static_cast<uint32_t>(count));
  int16_t err = sendRequest();
  if (!err) {
    // The reply's bytes land straight in the caller's buffer.
    mComm.setDataBuffer(count, buffer);
    err = waitForResult(count);
    if (!err) {
      got = static_cast<int32_t>(mComm.dataLen());
      seg.position = static_cast<int32_t>(mComm.pos());
    }
  }
  mComm.release();
  return err;
}

int16_t qZMDSFile::read(qZMDSFileSegment& seg, void* buffer, int32_t position, int32_t count) {
  int32_t got = 0;
  if (const int16_t err = read(seg, buffer, position, count, got)) return err;
  return got < count ? kErrEndOfFile : 0;
}

int16_t qZMDSFile::write(qZMDSFileSegment& seg, const void* buffer, int32_t position, int32_t count) {
  if (count < 0) count = 0;
  std::lock_guard lock(mExchange);
  const int32_t at = position == -1 ? seg.position : position;
  mComm.setWrite(seg.segment, static_cast<uint32_t>(at), buffer, count);
  int16_t err = exchange();
  mComm.release();
  if (err) return err;
  seg.position = static_cast<int32_t>(mComm.pos() + mComm.cnt());
  return mComm.cnt() != static_cast<uint32_t>(count) ? kErrEndOfFileWrite : 0;
}

bool qZMDSFile::setsem(qZMDSFileSegment& seg, int32_t position, int32_t count) {
  std::lock_guard lock(mExchange);
  mComm.setSetSem(seg.segment, static_cast<uint32_t>(position), static_cast<uint32_t>(count));
  return exchange() == 0;
}

void qZMDSFile::clrsem(qZMDSFileSegment& seg, int32_t position, int32_t count) {
  std::lock_guard lock(mExchange);
  mComm.setClrSem(seg.segment, static_cast<uint32_t>(position), static_cast<uint32_t>(count));
  (void)exchange();
}

int16_t qZMDSFile::getdblist(std::vector<std::pair<std::string, std::string>>& list) {
  list.clear();
  std::lock_guard lock(mExchange);
  mComm.setGetDBList();
  if (const int16_t err = exchange()) return err;
  const auto* p = reinterpret_cast<const char*>(mComm.data());
  const std::size_t n = mComm.dataLen();
  std::size_t at = 0;
  // Name and description, each ended by a NUL; an empty name ends the list,
  // and so does the end of the body (a pair cut short is dropped).
  while (at < n && p[at] != '\0') {
    const void* e1 = std::memchr(p + at, 0, n - at);
    if (!e1) break;
    const std::size_t nameend = static_cast<std::size_t>(static_cast<const char*>(e1) - p);
    const void* e2 = nameend + 1 < n ? std::memchr(p + nameend + 1, 0, n - nameend - 1) : nullptr;
    if (!e2) break;
    const std::size_t descend = static_cast<std::size_t>(static_cast<const char*>(e2) - p);
    list.emplace_back(std::string(p + at, nameend - at), std::string(p + nameend + 1, descend - nameend - 1));
    at = descend + 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Keep-alive

void qZMDSFile::doPing() {
  const uint32_t now = TickCount();
  std::lock_guard list(sListLock);
  for (qZMDSFile* c = sFirst; c; c = c->mNext) {
    // A connection busy with a request is not idle.
    std::unique_lock lock(c->mExchange, std::try_to_lock);
    if (!lock.owns_lock() || c->mSocket < 0 || c->mPingInterval == 0) continue;
    const uint32_t since = now >= c->mLastSend ? now - c->mLastSend : c->mLastSend - now;
    if (since < c->mPingInterval) continue;
    c->mLastSend = now;
    if (c->doSend(kPing, static_cast<int32_t>(sizeof kPing)) < 0) {
      c->drop();
      continue;
    }
    // The reply is read and put aside; a broken one drops the connection
    // without a message (this thread shows nobody anything).
    tQuiet = true;
    (void)c->waitForResult(-1);
    tQuiet = false;
  }
}

namespace {

// The thread that pings while client objects exist, every 120 ticks; made
// through the thread layer's handle table, as every thread is.
class tqZDB {
 public:
  static constexpr size_t kStackBytes = 64 * 1024;
  ~tqZDB() {
    {
      std::lock_guard lock(mLock);
      mStop = true;
    }
    mWake.notify_all();
    if (mHandle) {
      XThread_WaitForCompletion(mHandle);
      XThread_DisposeThread(mHandle);
    }
  }
  bool startThread() {
    std::lock_guard lock(mLock);
    if (mHandle) return true;
    mHandle = XThread_CreateThread(&tqZDB::entry, this, kStackBytes, nullptr);
    return mHandle != 0;
  }

 private:
  static int32_t entry(void* self) {
    static_cast<tqZDB*>(self)->loop();
    return 0;
  }
  void loop() {
    std::unique_lock lock(mLock);
    while (!mStop) {
      mWake.wait_for(lock, std::chrono::seconds(2), [this] { return mStop; });
      if (mStop) break;
      lock.unlock();
      qZMDSFile::doPing();
      lock.lock();
    }
  }
  std::mutex mLock;
  std::condition_variable mWake;
  bool mStop = false;
  uint32_t mHandle = 0;
};

tqZDB gZDBthread;

}  // namespace

bool qZMDSFile::startPing() { return gZDBthread.startThread(); }
