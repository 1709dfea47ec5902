// The web server's listening socket, started from the preferences.

#include "server/commserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/text/strxxx.h"
#include "core/util/config.h"

namespace {

// Opens one listening TCP socket from the configured port text and keeps its descriptor, address
// and port together; gSocket >= 0 means it listens. Each function holds gLock for its whole run,
// so a reader sees values of one start or stop, not a mixture.
constexpr int kBacklog = 64;

// Changed by the stack that holds the execution turn; read by any thread.
std::mutex gLock;
int gSocket = -1;
// Stays true after COMMstopServer, which does not clear it.
bool gStarted = false;
std::string gAddress;
int gPort = 0;
int gBindError = 0;  // errno of the last failed bind or listen, 0 after a success

}  // namespace

bool COMMstartServer() {
  std::lock_guard<std::mutex> g(gLock);
  // A running listener is kept even if the configured text has changed; only a stop and a new
  // start apply it.
  if (gSocket >= 0) return true;
  str255 text;
  CFGgetConfigString(cfgPrefs, cfgPrefWebPort, text, str255());
  std::string address;
  int port = 0;
  if (!CFGreadPortText(std::string(text.view()), address, port)) return false;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1) return false;
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(s, kBacklog) != 0) {
    // Saved before close, which may overwrite errno. The earlier failures return without changing
    // gBindError.
    gBindError = errno;
    ::close(s);
    return false;
  }
  gBindError = 0;
  gSocket = s;
  gStarted = true;
  gAddress = address;
  gPort = port;
  return true;
}

void COMMstopServer() {
  std::lock_guard<std::mutex> g(gLock);
  if (gSocket >= 0) ::close(gSocket);
  gSocket = -1;
  gAddress.clear();
  gPort = 0;
}

bool COMMhasListener() {
  std::lock_guard<std::mutex> g(gLock);
  return gSocket >= 0;
}

bool COMMserverStarted() {
  std::lock_guard<std::mutex> g(gLock);
  return gStarted;
}

bool COMMlistenerAddress(std::string& address, int& port) {
  std::lock_guard<std::mutex> g(gLock);
  // Filled in even when the result is false; after a stop that gives an empty address and port 0.
  address = gAddress;
  port = gPort;
  return gSocket >= 0;
}

int COMMlastBindError() {
  std::lock_guard<std::mutex> g(gLock);
  return gBindError;
}
