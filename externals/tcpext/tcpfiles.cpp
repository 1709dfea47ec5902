// The TCP/IP external's file and value helpers: reading and writing files
// as binary values, replacing text inside a value, and the local
// interface's configuration.

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <ctime>
#include <sys/socket.h>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr int16_t kNotFound = 12, kBusy = 13, kFileError = 14;
constexpr int kPathMax = 255;
constexpr size_t kFindMax = 255, kReplacementMax = 2560;

int16_t openerror(int err) { return err == EACCES || err == EPERM || err == EBUSY ? kBusy : kNotFound; }

// The type and creator texts: four characters each, when given.
bool fourcharacters(const call& c, int n) { return c.count < n || c.text(n, 8).size() == 4; }

}  // namespace

int16_t ReadFile(call& c) {
  if (c.count < 2) return kBadParams;
  const std::string path = c.text(1, kPathMax);
  struct stat st{};
  if (path.empty() || stat(path.c_str(), &st) != 0) return kNotFound;
  const auto length = static_cast<int64_t>(st.st_size);
  const auto offset = static_cast<int64_t>(c.number(3));
  if (offset < 0 || offset > length) return kBadParams;
  int64_t want = length - offset;
  const auto asked = static_cast<int64_t>(c.number(4));
  if (c.count >= 4 && asked > 0 && asked < want) want = asked;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return openerror(errno);
  xext::cblock b;
  if (!b.resize(static_cast<int32_t>(want))) {
    close(fd);
    return kNoMemory;
  }
  int64_t got = 0;
  while (got < want) {
    const ssize_t n = pread(fd, b.data() + got, static_cast<size_t>(want - got), offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return kFileError;
    }
    if (n == 0) break;
    got += n;
  }
  close(fd);
  b.setlength(static_cast<int32_t>(got));
  SetFldVal(c.ref(2), kXCharHandle, b.handle(), c.t);
  return kOK;
}

int16_t WriteFile(call& c) {
  if (c.count < 2) return kBadParams;
  if (!fourcharacters(c, 4) || !fourcharacters(c, 5)) return kBadParams;
  const std::string path = c.text(1, kPathMax);
  xext::cblock b;
  if (path.empty() || !xext::readchar(2, b, c.t)) return kBadParams;
  const bool replace = c.number(3) != 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_APPEND), 0644);
  if (fd < 0) return errno == ENOENT ? kFileError : openerror(errno);
  int16_t status = kOK;
  for (int32_t at = 0; at < b.length();) {
    const ssize_t n = write(fd, b.data() + at, static_cast<size_t>(b.length() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      status = kFileError;
      break;
    }
    at += static_cast<int32_t>(n);
  }
  if (close(fd) != 0) status = kFileError;
  return status;
}

// Every occurrence of the find text inside the value replaced.
int16_t ReplaceInBinary(call& c) {
  if (c.count < 3) return kBadParams;
  xext::cblock value;
  const std::string find = c.text(2, static_cast<int>(kFindMax));
  std::string replacement = c.text(3, static_cast<int>(kReplacementMax));
  if (!xext::readchar(1, value, c.t) || value.length() == 0 || find.empty()) return kBadParams;
  const std::string in = value.str();
  std::string out;
  for (size_t at = 0; at < in.size();) {
    if (in.compare(at, find.size(), find) == 0) {
      out += replacement;
      at += find.size();
    } else {
      out += in[at++];
    }
  }
  if (!value.assign(out)) return kNoMemory;
  SetFldVal(c.ref(1), kXCharHandle, value.handle(), c.t);
  return kOK;
}

// The first IPv4 interface that is up and not the loopback one (else the
// loopback one): its address, three further addresses, its name and its
// hardware address.
int16_t LocalConfiguration(call& c) {
  if (c.count < 2) return kBadParams;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return kNoNetwork;
  const ifaddrs* chosen = nullptr;
  for (const ifaddrs* i = all; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    if (!chosen || ((chosen->ifa_flags & IFF_LOOPBACK) && !(i->ifa_flags & IFF_LOOPBACK))) chosen = i;
  }
  uint32_t address = 0, mask = 0, broadcast = 0;
  std::string name;
  if (chosen) {
    address = ntohl(reinterpret_cast<const sockaddr_in*>(chosen->ifa_addr)->sin_addr.s_addr);
    if (chosen->ifa_netmask) mask = ntohl(reinterpret_cast<const sockaddr_in*>(chosen->ifa_netmask)->sin_addr.s_addr);
    if ((chosen->ifa_flags & IFF_BROADCAST) && chosen->ifa_broadaddr)
      broadcast = ntohl(reinterpret_cast<const sockaddr_in*>(chosen->ifa_broadaddr)->sin_addr.s_addr);
    name = chosen->ifa_name;
  }
  freeifaddrs(all);
  if (!chosen) return kNoNetwork;
  c.settext(1, dotted(address));
  c.setnumber(2, address);
  const uint32_t further[] = {mask, broadcast, address & mask};
  for (int n = 3; n <= 5 && n <= c.count; ++n) c.settext(n, dotted(further[n - 3]));
  if (c.count >= 6) c.settext(6, name);
  if (c.count >= 7) {
    std::string hex = "000000000000";
    const std::string file = "/sys/class/net/" + name + "/address";
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    char mac[32] = {};
    if (fd >= 0) {
      const ssize_t n = read(fd, mac, sizeof mac - 1);
      close(fd);
      if (n > 0) {
        hex.clear();
        for (ssize_t i = 0; i < n; ++i)
          if (std::isxdigit(static_cast<unsigned char>(mac[i])))
            hex += static_cast<char>(std::toupper(static_cast<unsigned char>(mac[i])));
      }
    }
    c.settext(7, hex);
  }
  return kOK;
}

}  // namespace tcpext

// ---------------------------------------------------------------- scheduled calls and files on connections

namespace tcpext {

namespace {

constexpr int kProcedureMax = 63;
constexpr int64_t kDay = 24 * 60 * 60;

}  // namespace

int16_t ScheduleProcedure(call& c) {
  if (c.count < 2) return kBadParams;
  const std::string name = c.text(1, kProcedureMax);
  int16_t hm[2] = {};
  GetFldVal(c.ref(2), kXTime, sizeof hm, hm, c.t);
  if (hm[0] == 0 && hm[1] == 0 && name.empty()) {
    c.s.calls.clear();
    return kOK;
  }
  if (c.s.calls.size() >= kMaxScheduled) return kNoSession;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = hm[0];
  local.tm_min = hm[1];
  local.tm_sec = 0;
  int64_t due = static_cast<int64_t>(std::mktime(&local));
  if (due < static_cast<int64_t>(now)) due += kDay;
  c.s.calls.push_back(scheduled{due, name});
  return kOK;
}

void CallScheduledProcs(state& s, extcode_table t) {
  const auto now = static_cast<int64_t>(std::time(nullptr));
  for (size_t i = 0; i < s.calls.size();) {
    if (s.calls[i].due < now) {
      const std::string procedure = s.calls[i].procedure;
      s.calls.erase(s.calls.begin() + static_cast<std::ptrdiff_t>(i));
      PushSequence(procedure.c_str(), t);
    } else {
      ++i;
    }
  }
}

// A file queued as a send job, after the leading text when given.
int16_t SendFile(call& c) {
  if (c.count < 2) return kBadParams;
  if (!c.resolve() || !c.ses || !c.tr || c.tr->fd < 0) return kBadRef;
  if (c.tr->jobs.size() >= kMaxJobs) return kJobsFull;
  const std::string path = c.text(2, kPathMax);
  if (path.empty()) return kBadParams;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return openerror(errno);
  std::string data = c.count >= 3 ? c.text(3, c.ses->chunksize - 100) : std::string();
  const size_t lead = data.size();
  char block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return kFileError;
    }
    if (n == 0) break;
    data.append(block, static_cast<size_t>(n));
  }
  close(fd);
  if (data.size() == lead) return kBadParams;
  return queue(c, std::move(data));
}

// The bytes waiting on the connection (at most 32,000) written to a file.
int16_t ReceiveToFile(call& c) {
  if (c.count < 2) return kBadParams;
  if (!fourcharacters(c, 4) || !fourcharacters(c, 5)) return kBadParams;
  if (!c.resolve() || !c.ses || !c.tr) return kBadRef;
  const std::string path = c.text(2, kPathMax);
  if (path.empty()) return kBadParams;
  transaction& tr = *c.tr;
  char block[kWorkBuffer];
  size_t have = std::min(tr.received.size(), static_cast<size_t>(kWorkBuffer));
  std::memcpy(block, tr.received.data(), have);
  tr.received.erase(0, have);
  if (tr.fd >= 0 && have < static_cast<size_t>(kWorkBuffer)) {
    const ssize_t n = recv(tr.fd, block + have, static_cast<size_t>(kWorkBuffer) - have, MSG_DONTWAIT);
    if (n > 0) have += static_cast<size_t>(n);
    else if (n == 0) tr.disconnected = true;
  }
  std::string bytes(block, have);
  if (c.count >= 6 && c.number(6) != 0) {
    xext::cblock b;
    if (b.assign(bytes)) {
      xext::ConvertHex2(b, false);
      bytes = b.str();
    }
  }
  const bool replace = c.number(3) != 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_APPEND), 0644);
  if (fd < 0) return errno == ENOENT ? kNotFound : openerror(errno);
  int16_t status = kOK;
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      status = kFileError;
      break;
    }
    at += static_cast<size_t>(n);
  }
  if (close(fd) != 0) status = kFileError;
  return status;
}

}  // namespace tcpext
