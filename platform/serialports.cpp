// The serial ports of the machine: listed from the kernel's terminal
// devices, and handed out one at a time as the port layer enumerates them.

#include "platform/serialports.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/qfile.h"

namespace {

constexpr int16_t kErrNoPort = 1201;
// The enumeration's own answers: no buffer for the path, no further port.
constexpr int32_t kErrPortParam = -50, kErrPortNone = -903;
// The name and path buffers of the port layer.
constexpr long kPortBuffer = 255;

serialportlister sLister = nullptr;

// One listing at a time, as the port layer keeps one iterator.
std::mutex sLock;
std::vector<xSerialPort> sFound;
size_t sNext = 0;
bool sListing = false;

}  // namespace

std::vector<xSerialPort> XListSerialPorts() {
  std::vector<xSerialPort> out;
  std::error_code ec;
  const std::filesystem::path root("/sys/class/tty");
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A terminal device without a device behind it is a console, a virtual
    // terminal or a pseudo-terminal, never a serial line.
    std::error_code dec;
    if (!std::filesystem::exists(it->path() / "device", dec)) continue;
    // The legacy 8250 lines exist whether or not a port is wired to them;
    // the kernel gives an unwired one no type.
    if (name.rfind("ttyS", 0) == 0) {
      std::error_code tec;
      if (std::filesystem::exists(it->path() / "type", tec)) {
        FILE* f = std::fopen((it->path() / "type").c_str(), "r");
        int type = 0;
        if (f) {
          if (std::fscanf(f, "%d", &type) != 1) type = 0;
          std::fclose(f);
        }
        if (type == 0) continue;
      }
    }
    out.push_back({name, "/dev/" + name});
  }
  std::sort(out.begin(), out.end(), [](const xSerialPort& a, const xSerialPort& b) { return a.name < b.name; });
  return out;
}

void setserialportlister(serialportlister lister) { sLister = lister; }

int32_t XFindFirstPort() {
  std::lock_guard<std::mutex> hold(sLock);
  sFound = sLister ? sLister() : XListSerialPorts();
  sNext = 0;
  sListing = true;
  return 0;
}

int32_t XFindNextPort(char* name, char* devicePath, long nameSize, long pathSize) {
  if (devicePath == nullptr || pathSize < 1) return kErrPortParam;
  std::lock_guard<std::mutex> hold(sLock);
  devicePath[0] = 0;
  if (name && nameSize > 0) name[0] = 0;
  if (!sListing || sNext >= sFound.size()) return kErrPortNone;
  const xSerialPort& port = sFound[sNext++];
  if (name && nameSize > 0) std::snprintf(name, static_cast<size_t>(nameSize), "%s", port.name.c_str());
  std::snprintf(devicePath, static_cast<size_t>(pathSize), "%s", port.path.c_str());
  return 0;
}

void XEndFindPort() {
  std::lock_guard<std::mutex> hold(sLock);
  sListing = false;
  sFound.clear();
}

int16_t qfile::findFirstPort() { return XFindFirstPort() == 0 ? 0 : kErrNoPort; }

int16_t qfile::findNextPort(std::string& name, int32_t& number, std::string* devicepath) {
  name.clear();
  char service[kPortBuffer], path[kPortBuffer];
  if (XFindNextPort(service, path, kPortBuffer, kPortBuffer) != 0) {
    XEndFindPort();
    return kErrNoPort;
  }
  name = std::to_string(number) + " (" + service + ")";
  number++;
  if (devicepath) *devicepath = path;
  return 0;
}

void qfile::endFindPort() { XEndFindPort(); }

int16_t qfile::isStandardPort(int32_t& kind) {
  kind = 0;
  return kErrNoPort;
}
