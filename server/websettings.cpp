// Reading the web server's settings from the configuration store.

#include "server/websettings.h"

#include <arpa/inet.h>

#include <mutex>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "server/webtext.h"

namespace {

// The settings change only when a listener starts, on the main thread;
// the threads that read them take a copy under the lock.
std::mutex sLock;
// Holds the member defaults until setWebSettings first replaces them.
websettings sSettings;

// A value out of range gives the default, not the nearest limit: an idle time of 90000 seconds,
// above 86400, becomes 15.
int32_t bounded(int32_t item, int32_t dflt, int32_t least, int32_t most) {
  int32_t v = dflt;
  CFGgetConfigLong(cfgPrefs, item, v, dflt);
  return v < least || v > most ? dflt : v;
}

std::string text(int32_t item) {
  str255 t;
  CFGgetConfigString(cfgPrefs, item, t, str255());
  return webtext::utf8(t);
}

constexpr int32_t kMostSeconds = 86400;
constexpr int32_t kLeastBytes = 1024;
constexpr int32_t kMostBytes = 1024 * 1024 * 1024;

}  // namespace

// Each numeric limit passes its member's initial value as the default. The result takes effect
// only once it is given to setWebSettings.
websettings websettings::read() {
  websettings s;
  s.requestSeconds = bounded(kCfgWebRequestTime, s.requestSeconds, 1, kMostSeconds);
  s.idleSeconds = bounded(kCfgWebIdleTime, s.idleSeconds, 1, kMostSeconds);
  s.headerBytes = bounded(kCfgWebHeaderBytes, s.headerBytes, kLeastBytes, kMostBytes);
  s.bodyBytes = bounded(kCfgWebBodyBytes, s.bodyBytes, kLeastBytes, kMostBytes);
  s.frameBytes = bounded(kCfgWebFrameBytes, s.frameBytes, kLeastBytes, kMostBytes);
  s.debugAllowed = bounded(kCfgWebDebugAllowed, 0, 0, 1) == 1;
  s.debugAddresses = text(kCfgWebDebugAddresses);
  s.uploadFolder = text(kCfgWebUploadFolder);
  return s;
}

bool websettings::maydebug(uint32_t address) const {
  if (!debugAllowed) return false;
  // The record holds the address's bytes in network order.
  const uint32_t host = ntohl(address);
  // Without a list, an address passes when its first byte is 127, the loopback network.
  if (debugAddresses.empty()) return (host >> 24) == 127;
  std::string item;
  for (size_t i = 0; i <= debugAddresses.size(); ++i) {
    // A comma is supplied past the end so that the last item is tested too.
    const char c = i < debugAddresses.size() ? debugAddresses[i] : ',';
    if (c == ',' || c == ' ' || c == ';') {
      in_addr a{};
      // Both sides are in network order here; an item that is no IPv4 address matches nothing.
      if (!item.empty() && ::inet_pton(AF_INET, item.c_str(), &a) == 1 && a.s_addr == address) return true;
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  return false;
}

const websettings& webSettings() {
  // The reference stays valid without the lock, but the same thread's next call overwrites what it
  // refers to.
  static thread_local websettings copy;
  std::lock_guard<std::mutex> g(sLock);
  copy = sSettings;
  return copy;
}

void setWebSettings(const websettings& s) {
  std::lock_guard<std::mutex> g(sLock);
  sSettings = s;
}
