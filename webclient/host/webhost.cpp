// The host's carriage: addresses read into connect parameters, frames sent
// and read back through libcurl's connection (the server's web-client
// frames are no HTTP requests: curl makes the connection and the frame
// goes over it as it is), replies handed to the framework on the host's
// thread, and the host messages answered.

#include "webclient/host/webhost.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "webclient/twexapi.h"
#include "webclient/twexrecord.h"

namespace {

constexpr char kMarker[] = "ZEMRA_TWEX";
// A reply opens with a four-byte length, the ten marker characters, two bytes that are not looked
// at and a two-byte kind. The data begins at byte 18.
constexpr size_t kReplyHeader = 18;
// A reply announcing more than 268435456 bytes (256 MiB) is given up as soon as its length has
// been read.
constexpr uint32_t kMaxReply = 256u << 20;
constexpr int kMsPerSecond = 1000;

// Writes the highest byte first, whatever the machine's own order: 258 goes out as 0, 0, 1, 2.
void put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
}

// The caller makes sure that four bytes lie at the position. The cast to unsigned char keeps a
// byte above 127 from being extended by its sign and spoiling the higher bits.
uint32_t get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Also true when the connection has failed or been closed, since poll reports those too; the next
// send or receive then tells which it was.
bool waitSocket(curl_socket_t s, bool forWrite, int ms) {
  pollfd p{s, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  return ::poll(&p, 1, ms) > 0;
}

// Undoes address encoding: "a%20b" and "a+b" both give "a b", so a real plus must be written %2B.
// A percent sign without two characters after it is copied as it stands.
std::string decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') out.push_back(' ');
    else if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else out.push_back(s[i]);
  }
  return out;
}

}  // namespace

bool webhost::parse(const std::string& url, std::string& server,
                    std::vector<std::pair<std::string, std::string>>& params, std::string& error) {
  CURLU* u = curl_url();
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* hostname = nullptr;
  char* port = nullptr;
  char* path = nullptr;
  char* query = nullptr;
  if (ok) {
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &hostname, 0);
    // The flag supplies the scheme's own port when the address names none, so port is then 80
    // rather than missing.
    curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    curl_url_get(u, CURLUPART_PATH, &path, 0);
    curl_url_get(u, CURLUPART_QUERY, &query, 0);
    ok = scheme && std::strcmp(scheme, "http") == 0 && hostname && port && path;
  }
  std::string p = path ? path : "";
  const size_t slash = p.size() > 1 ? p.find('/', 1) : std::string::npos;
  // Just two path parts are accepted: "/Lib" has no second slash, "/Lib/" has an empty class and
  // "/Lib/Cls/" has a slash too many.
  if (ok && (slash == std::string::npos || slash + 1 >= p.size() || p.find('/', slash + 1) != std::string::npos))
    ok = false;
  if (ok) {
    server = std::string(hostname) + ":" + port;
    // The parts are decoded after the path has been split, so an encoded slash (%2F) stays inside
    // its name instead of dividing it.
    params = {{"ZemraLibrary", decode(p.substr(1, slash - 1))},
              {"ZemraClass", decode(p.substr(slash + 1))},
              {"ZemraPlatform", "UU"}};
    std::string q = query ? query : "";
    for (size_t at = 0; at < q.size();) {
      size_t end = q.find('&', at);
      if (end == std::string::npos) end = q.size();
      const std::string pair = q.substr(at, end - at);
      const size_t eq = pair.find('=');
      // A piece without an equals sign or without a name is skipped: "a=1&b&=2" adds a alone. A
      // name that is already there gets a second entry; nothing is replaced.
      if (eq != std::string::npos && eq > 0) params.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
      at = end + 1;
    }
  } else {
    error = "not an address of the form http://host:port/library/class: " + url;
  }
  // curl allocated these strings, and they are released on both paths; curl_free accepts the null
  // ones.
  for (char* c : {scheme, hostname, port, path, query}) curl_free(c);
  curl_url_cleanup(u);
  return ok;
}

// Blocks for one whole connection, so carry() runs it on a thread of its own. Returns the reply's
// kind, 0 to 65535, or -1 when no whole reply came. The time-out, at least one second, limits each
// wait for the socket and not the exchange as a whole; connecting has its own limit of ten
// seconds.
int32_t webhost::exchange(const std::string& server, int32_t kind, const uchar* body, int32_t length,
                          std::string& replyData, std::string& error, int32_t timeoutSeconds) {
  const int timeoutMs = std::max(timeoutSeconds, 1) * kMsPerSecond;
  std::string frame;
  // The length counts itself: 4 bytes for it, 10 of marker, 2 fixed, 2 of kind, 4 zeros and 1 more
  // zero make 23. A body of 5 bytes therefore announces 28.
  put32(frame, static_cast<uint32_t>(23 + std::max(length, 0)));
  frame += kMarker;
  frame.push_back(0);
  frame.push_back(1);
  frame.push_back(static_cast<char>(kind >> 8));
  frame.push_back(static_cast<char>(kind));
  put32(frame, 0);
  frame.push_back(0);
  if (body && length > 0) frame.append(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
  CURL* curl = curl_easy_init();
  if (!curl) return -1;
  const std::string target = "http://" + server;
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  // curl_easy_perform then only makes the connection and sends no request; the socket stays open
  // for the raw sends and receives below.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
  int32_t result = -1;
  std::string got;
  curl_socket_t sock = CURL_SOCKET_BAD;
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) rc = curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &sock);
  size_t sent = 0;
  while (rc == CURLE_OK && sent < frame.size()) {
    size_t n = 0;
    rc = curl_easy_send(curl, frame.data() + sent, frame.size() - sent, &n);
    // The socket does not block: when it can take no more, wait for room and try again from the
    // same offset. Other errors end the loop through rc.
    if (rc == CURLE_AGAIN) {
      rc = waitSocket(sock, true, timeoutMs) ? CURLE_OK : CURLE_OPERATION_TIMEDOUT;
      continue;
    }
    sent += n;
  }
  char buf[65536];
  while (rc == CURLE_OK) {
    size_t n = 0;
    rc = curl_easy_recv(curl, buf, sizeof buf, &n);
    if (rc == CURLE_AGAIN) {
      rc = waitSocket(sock, false, timeoutMs) ? CURLE_OK : CURLE_OPERATION_TIMEDOUT;
      continue;
    }
    if (rc != CURLE_OK || n == 0) break;
    got.append(buf, n);
    // The server need not close the connection: the announced length ends the reading. Until four
    // bytes have come the length is unknown and reading goes on.
    if (got.size() >= 4 && (get32(got, 0) > kMaxReply || got.size() >= get32(got, 0))) break;
  }
  if (rc != CURLE_OK && rc != CURLE_UNSUPPORTED_PROTOCOL) error = curl_easy_strerror(rc);
  curl_easy_cleanup(curl);
  // The length must match exactly, so a reply cut short, one with bytes after its end and one
  // given up for its size are all refused here.
  if (got.size() >= kReplyHeader && got.compare(4, 10, kMarker) == 0 && get32(got, 0) == got.size()) {
    result = static_cast<unsigned char>(got[16]) << 8 | static_cast<unsigned char>(got[17]);
    replyData = got.substr(kReplyHeader);
  } else if (error.empty()) {
    error = "the server sent no whole reply";
  }
  return result;
}

webhost::webhost(const std::string& cacheFolder) {
  // Done once for the process, however many hosts are made, and before any host starts its
  // carrying thread.
  static const bool once = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    TWEX_InitInstance();
    return true;
  }();
  (void)once;
  const std::u32string name = U"zemra-webclient";
  mInst = TWEX_Create(nullptr, nullptr, name.c_str());
  if (!cacheFolder.empty()) {
    TWEX_setCacheFolder(mInst, cacheFolder.c_str());
    // The recorder's marker files lie in the cache folder: the program's
    // own folder is not the user's to write.
    mInst->startRecorder(cacheFolder);
  }
}

webhost::~webhost() {
  // What the instance sends as it goes is refused: stop() disconnects.
  mStopping = true;
  // The carrying thread uses this object's members, and destroying a std::thread that is still
  // joinable would end the program.
  if (mWorker.joinable()) mWorker.join();
  TWEX_Delete(mInst);
}

// Lets a pending exchange finish before the disconnect is sent, then waits for the disconnect's
// own. Each wait lasts at most the time-out, and a second call does nothing.
void webhost::stop(const std::function<void()>& between) {
  if (mStopping) return;
  settle(mTimeout * kMsPerSecond, between);
  TWEX_Disconnect(mInst);
  settle(mTimeout * kMsPerSecond, between);
  mStopping = true;
}

bool webhost::start(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> params;
  if (!parse(url, mServer, params, mMessage)) return false;
  std::unique_ptr<lsttype> list(wire::newlist(2));
  for (const auto& [n, v] : params) {
    const int32_t r = wire::addrow(list.get(), 0);
    wire::settext(list.get(), r, 1, n);
    wire::settext(list.get(), r, 2, v);
  }
  // The framework gets this object's address as user data and hands it back to comm() and
  // commError(), so the host must stay where it is while the instance lives.
  return TWEX_Connect(mInst, comm, commError, list.get(), this) == 0;
}

int32_t webhost::comm(tTWEXinst*, int32_t message, const uchar* body, int32_t length, void* user, uchar,
                      const char32_t*, uchar) {
  auto* self = static_cast<webhost*>(user);
  // Message numbers up to the last server message travel to the server; those above it are
  // answered here at once.
  return message <= kTWEXlastServerMessage ? self->carry(message, body, length) : self->host(message, body, length);
}

int32_t webhost::commError(const char32_t* title, const char32_t* text, void* user, uchar ask) {
  // No texts: the framework says a dialog is up or gone, the flag in the
  // place of the user data. The host has no windows to hold back.
  if (!title && !text) return static_cast<int32_t>(reinterpret_cast<intptr_t>(user));
  auto* self = static_cast<webhost*>(user);
  self->mMessage = twexUtf8(text);
  self->mTitle = title ? twexUtf8(title) : std::string();
  if (self->asker) return self->asker(self->mTitle, self->mMessage, ask != 0);
  // Without an asker a question gets the preset answer in mYes, and a plain text gets 0.
  return ask && self->mYes ? 1 : 0;
}

// Starts an exchange and returns 1 without waiting for the reply, which poll() delivers; 0 means
// refused because the host is stopping.
int32_t webhost::carry(int32_t message, const uchar* body, int32_t length) {
  if (mStopping) return 0;
  // One exchange runs at a time: this blocks until the former one has ended, and a reply of its
  // that poll() has not fetched is dropped.
  if (mWorker.joinable()) mWorker.join();
  ++mSent;
  std::vector<uchar> copy(body, body + std::max(length, 0));
  {
    std::lock_guard<std::mutex> g(mLock);
    mDone = false;
  }
  // The body is copied because the exchange outlives this call, and the time-out because the
  // framework may set it meanwhile. mServer is read without the lock, so it must not change while
  // the thread runs.
  mWorker = std::thread([this, message, copy = std::move(copy), seconds = mTimeout] {
    std::string data, error;
    const int32_t kind =
        exchange(mServer, message, copy.data(), static_cast<int32_t>(copy.size()), data, error, seconds);
    std::lock_guard<std::mutex> g(mLock);
    mReplyKind = kind;
    mReply = kind < 0 ? error : data;
    mDone = true;
    mArrived.notify_all();
  });
  return 1;
}

int32_t webhost::host(int32_t message, const uchar* body, int32_t length) {
  switch (message) {
    case eTWEXhostFormSize:
      if (body && length >= 8) std::memcpy(mSize, body, sizeof mSize);
      return 1;
    case eTWEXhostRedirect: {
      const auto* parts = reinterpret_cast<const char32_t* const*>(body);
      const std::string url = parts ? twexUtf8(parts[0]) : std::string();
      if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) mRedirect = url;
      return 1;
    }
    // The framework reads and sets the time-out through a 32-bit value.
    case eTWEXhostGetTimeout:
      if (body && length >= static_cast<int32_t>(sizeof mTimeout))
        std::memcpy(const_cast<uchar*>(body), &mTimeout, sizeof mTimeout);
      return 1;
    case eTWEXhostSetTimeout:
      if (body && length >= static_cast<int32_t>(sizeof mTimeout)) std::memcpy(&mTimeout, body, sizeof mTimeout);
      return 1;
    case eTWEXhostText:
      // The count of messages sent so far is kept with the text, to place it among the exchanges.
      if (body) mHostTexts.push_back({twexUtf8(reinterpret_cast<const char32_t*>(body)), mSent});
      return 1;
    case eTWEXhostVersion: {
      // The host is built with the framework: its version is the
      // framework's.
      const std::u32string text = twexHostString(twexText(kTWEXresVersion));
      auto* out = reinterpret_cast<char32_t*>(const_cast<uchar*>(body));
      const size_t room = body && length > 0 ? static_cast<size_t>(length) / sizeof(char32_t) : 0;
      // The length is in bytes: 40 give room for 10 characters, of which the first 9 are written,
      // a longer text being cut and a shorter one filled up with zeros.
      for (size_t i = 0; i + 1 < room; ++i) out[i] = i < text.size() ? text[i] : 0;
      return 1;
    }
    case eTWEXhostClientUpdate:
      takeUpdate(reinterpret_cast<tTWEXupdateRecord*>(const_cast<uchar*>(body)));
      return 1;
    case eTWEXhostLocale: {
      // The body is the framework's buffer of 32-bit characters to fill.
      const char* lang = std::getenv("LANG");
      // The encoding is cut off: "de_DE.UTF-8" gives "de_DE". A value without a dot is taken
      // whole, and "C" stands in when LANG is not set.
      const std::u32string text = twexHostString(lang ? std::string(lang).substr(0, std::string(lang).find('.')) : "C");
      auto* out = reinterpret_cast<char32_t*>(const_cast<uchar*>(body));
      const size_t room = body && length > 0 ? static_cast<size_t>(length) / sizeof(char32_t) : 0;
      for (size_t i = 0; i + 1 < room; ++i) out[i] = i < text.size() ? text[i] : 0;
      return 1;
    }
    default:
      return 1;
  }
}

void webhost::takeUpdate(tTWEXupdateRecord* record) {
  if (!record) return;
  mUpdate = clientUpdate{};
  const int n = std::min<int>(record->count, kTWEXupdateFiles);
  for (int i = 0; i < n; ++i)
    if (record->files[i]) mUpdate.files.push_back(twexUtf8(record->files[i]));
  if (record->updater) mUpdate.updater = twexUtf8(record->updater);
  // The texts were copied into mUpdate above; the record's pointers must not be used after this.
  twexFreeUpdateRecord(record);
  // Nothing downloaded is run here: the user installs the update.
  mMessage = twexText(kTWEXresUpdateReady);
  for (const std::string& f : mUpdate.files) mMessage += "\n" + f;
}

// Hands a finished reply to the framework on the calling thread; true when there was one, failed
// exchanges included.
bool webhost::poll() {
  int32_t kind = -1;
  std::string reply;
  {
    std::unique_lock<std::mutex> g(mLock);
    if (!mDone) {
      g.unlock();
      // Idle: the playback's next step, when one runs.
      if (tTWEXrecorder* r = mInst->recorder()) r->playbackEvents();
      return false;
    }
    mDone = false;
    kind = mReplyKind;
    reply.swap(mReply);
  }
  // The lock is released by now: carry() takes it too, so a message sent from within the
  // framework's handling of the reply would otherwise hang.
  if (mWorker.joinable()) mWorker.join();
  if (kind < 0) {
    // No reply: the host says so as the server's error would.
    const std::string text = "no reply from " + mServer + ": " + reply;
    TWEX_CommsResult(mInst, eTWEXmessError, reinterpret_cast<const uchar*>(text.data()),
                     static_cast<int32_t>(text.size()), nullptr);
    return true;
  }
  const std::u32string url = twexHostString("http://" + mServer);
  TWEX_CommsResult(mInst, kind, reinterpret_cast<const uchar*>(reply.data()), static_cast<int32_t>(reply.size()),
                   url.c_str());
  return true;
}

// Polls until the framework waits for nothing more; false when the time runs out first. A time of
// zero returns false without polling.
bool webhost::settle(int milliseconds, const std::function<void()>& between) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    poll();
    if (!TWEX_CommsStillWaiting(mInst)) return true;
    if (between) {
      between();
    } else {
      // The reply wakes this thread as soon as the carrying thread has it.
      std::unique_lock<std::mutex> g(mLock);
      // The condition also catches a reply that came before the wait began. The five-millisecond
      // limit lets poll() go on driving a playback while no reply comes.
      mArrived.wait_for(g, std::chrono::milliseconds(5), [&] { return mDone; });
    }
  }
  return false;
}
