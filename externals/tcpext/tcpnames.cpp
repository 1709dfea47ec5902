// The TCP/IP external's name service queries through the system resolver
// (DNS records of a type, mail exchangers) and the echo test (ping).

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <netdb.h>
#include <poll.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr int kAnswerRoom = 31910;
constexpr int kMaxAnswers = 200, kMaxExchangers = 20;
constexpr uint16_t kPingIdentifier = 666;
constexpr uint8_t kMarker[4] = {'Z', 'M', 'R', 'A'};

// The record type of a type name, 0 when unknown; for A only its first
// letter is compared.
int typeCodeForToken(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } kTypes[] = {{"NS", ns_t_ns},       {"CNAME", ns_t_cname}, {"SOA", ns_t_soa}, {"PTR", ns_t_ptr},
                {"HINFO", ns_t_hinfo}, {"MINFO", ns_t_minfo}, {"MX", ns_t_mx},   {"TXT", ns_t_txt},
                {"WKS", ns_t_wks}};
  if (!name.empty() && (name[0] == 'A' || name[0] == 'a')) return ns_t_a;
  for (const auto& t : kTypes)
    if (strcasecmp(name.c_str(), t.name) == 0) return t.code;
  return 0;
}

const char* typename_(int type) {
  switch (type) {
    case ns_t_a: return "A";
    case ns_t_ns: return "NS";
    case ns_t_cname: return "CNAME";
    case ns_t_soa: return "SOA";
    case ns_t_ptr: return "PTR";
    case ns_t_hinfo: return "HINFO";
    case ns_t_minfo: return "MINFO";
    case ns_t_mx: return "MX";
    case ns_t_txt: return "TXT";
    case ns_t_wks: return "WKS";
    default: return nullptr;
  }
}

const char* classname(int c) {
  static const char* const kClasses[] = {"IN", "CS", "CH", "HS"};
  return c >= 1 && c <= 4 ? kClasses[c - 1] : "xx";
}

// A record's data as text: a name expanded where the type holds one.
std::string datatext(const ns_msg& msg, const ns_rr& rr, int skip) {
  const uint8_t* data = ns_rr_rdata(rr) + skip;
  const int n = ns_rr_rdlen(rr) - skip;
  if (n <= 0) return std::string();
  const int type = ns_rr_type(rr);
  if (type == ns_t_ns || type == ns_t_cname || type == ns_t_ptr || type == ns_t_mx || type == ns_t_soa) {
    char name[NS_MAXDNAME] = {};
    if (dn_expand(ns_msg_base(msg), ns_msg_end(msg), data, name, sizeof name) >= 0) return name;
  }
  if (type == ns_t_txt && n >= 1) return std::string(reinterpret_cast<const char*>(data) + 1, std::min(n - 1, static_cast<int>(data[0])));
  return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
}

// The query's answer, parsed; false (with the error) when it failed.
bool query(const std::string& name, int type, std::vector<uint8_t>& answer, ns_msg& msg, int32_t& error) {
  answer.assign(kAnswerRoom, 0);
  const int n = res_query(name.c_str(), ns_c_in, type, answer.data(), kAnswerRoom);
  if (n < 0 || ns_initparse(answer.data(), n, &msg) != 0) {
    error = h_errno == HOST_NOT_FOUND ? kErrNoName : kErrDnr;
    return false;
  }
  return true;
}

uint16_t checksum(const uint8_t* p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
  if (n & 1) sum += static_cast<uint32_t>(p[n - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

int16_t DnsQuery(call& c) {
  if (c.count < 10) return kBadParams;
  const std::string name = c.text(1, 255), type = c.text(2, 10);
  const int code = typeCodeForToken(type);
  if (name.empty() || type.empty() || !code) return kBadParams;
  int16_t list = 0, col[7] = {};
  GetFldVal(c.ref(3), kXReference, 2, &list, c.t);
  for (int k = 0; k < 7; ++k) GetFldVal(c.ref(4 + k), kXReference, 2, &col[k], c.t);
  DoListOp(kOldListClear, list, 0, c.t);
  std::vector<uint8_t> answer;
  ns_msg msg{};
  if (!query(name, code, answer, msg, c.neterror)) return kNetError;
  int32_t line = 0;
  auto put = [&](int section, const std::string& owner, long ttl, const std::string& cls, const std::string& t,
                 const std::string* text, const long double* number) {
    if (!DoListOp(kOldListAdd, list, 0, c.t)) return;
    ++line;
    SetLstNVal(list, line, col[0], section, c.t);
    std::string o = owner, k = cls, ty = t;
    SetLstVal(list, line, col[1], kXCString, o.data(), c.t);
    SetLstNVal(list, line, col[2], ttl, c.t);
    SetLstVal(list, line, col[3], kXCString, k.data(), c.t);
    SetLstVal(list, line, col[4], kXCString, ty.data(), c.t);
    if (text) {
      std::string v = *text;
      SetLstVal(list, line, col[5], kXCString, v.data(), c.t);
    }
    if (number) SetLstNVal(list, line, col[6], *number, c.t);
  };
  const std::string none;
  const long double zero = 0;
  put(1, name, 0, "IN", typename_(code), &none, &zero);
  int answers = 0;
  for (int section : {ns_s_an, ns_s_ns, ns_s_ar})
    for (int i = 0; i < ns_msg_count(msg, static_cast<ns_sect>(section)) && answers < kMaxAnswers; ++i, ++answers) {
      ns_rr rr{};
      if (ns_parserr(&msg, static_cast<ns_sect>(section), i, &rr) != 0) break;
      const int t = ns_rr_type(rr);
      const char* tn = typename_(t);
      const std::string typetext = tn ? tn : std::to_string(t);
      if (t == ns_t_a && ns_rr_rdlen(rr) >= 4) {
        const uint8_t* d = ns_rr_rdata(rr);
        const uint32_t a = static_cast<uint32_t>(d[0]) << 24 | d[1] << 16 | d[2] << 8 | d[3];
        const std::string text = dotted(a);
        const long double signed32 = static_cast<int32_t>(a);
        put(section, ns_rr_name(rr), ns_rr_ttl(rr), classname(ns_rr_class(rr)), typetext, &text, &signed32);
      } else if (t == ns_t_mx && ns_rr_rdlen(rr) >= 3) {
        const long double preference = ns_get16(ns_rr_rdata(rr));
        const std::string text = datatext(msg, rr, 2);
        put(section, ns_rr_name(rr), ns_rr_ttl(rr), classname(ns_rr_class(rr)), typetext, &text, &preference);
      } else {
        const std::string text = datatext(msg, rr, 0);
        put(section, ns_rr_name(rr), ns_rr_ttl(rr), classname(ns_rr_class(rr)), typetext, &text, nullptr);
      }
    }
  return kOK;
}

int16_t MailExchangers(call& c) {
  if (c.count < 4) return kBadParams;
  const std::string domain = c.text(1, 255);
  if (domain.empty()) return kBadParams;
  int16_t list = 0, preference = 0, host = 0;
  GetFldVal(c.ref(2), kXReference, 2, &list, c.t);
  GetFldVal(c.ref(3), kXReference, 2, &preference, c.t);
  GetFldVal(c.ref(4), kXReference, 2, &host, c.t);
  DoListOp(kOldListClear, list, 0, c.t);
  std::vector<uint8_t> answer;
  ns_msg msg{};
  if (!query(domain, ns_t_mx, answer, msg, c.neterror)) return kNetError;
  int32_t line = 0;
  for (int i = 0; i < ns_msg_count(msg, ns_s_an) && line < kMaxExchangers; ++i) {
    ns_rr rr{};
    if (ns_parserr(&msg, ns_s_an, i, &rr) != 0) break;
    if (ns_rr_type(rr) != ns_t_mx || ns_rr_rdlen(rr) < 3 || !DoListOp(kOldListAdd, list, 0, c.t)) continue;
    ++line;
    SetLstNVal(list, line, preference, ns_get16(ns_rr_rdata(rr)), c.t);
    std::string name = datatext(msg, rr, 2);
    SetLstVal(list, line, host, kXCString, name.data(), c.t);
  }
  return kOK;
}

// Echo requests to the address; true when one came back.
bool Ping(call& c, uint32_t address) {
  auto count = static_cast<uint16_t>(c.count >= 2 ? static_cast<int32_t>(c.number(2)) : 5);
  if (count == 0) count = 1;
  if (count > 50) count = 50;
  auto seconds = static_cast<int32_t>(c.count >= 3 ? c.number(3) : 5);
  if (seconds > 60) seconds = 60;
  if (seconds <= 0) seconds = 1;
  if (c.count >= 4) c.setnumber(4, 0);
  // An unprivileged echo socket where the system allows one, else raw.
  bool datagram = true;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    datagram = false;
    fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  }
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address);
  const clock::time_point first = clock::now();
  int answered = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t request[12] = {8, 0, 0, 0};
    std::memcpy(request + 4, &kPingIdentifier, 2);
    std::memcpy(request + 6, &i, 2);
    std::memcpy(request + 8, kMarker, 4);
    const uint16_t sum = htons(checksum(request, sizeof request));
    std::memcpy(request + 2, &sum, 2);
    if (sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) break;
    const clock::time_point until = clock::now() + std::chrono::seconds(seconds);
    for (bool matched = false; !matched;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now()).count();
      pollfd p{fd, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      uint8_t reply[5000];
      const ssize_t n = recv(fd, reply, sizeof reply, 0);
      if (n < 0) {
        close(fd);
        return false;
      }
      const uint8_t* icmp = datagram ? reply : reply + 20;
      const ssize_t size = datagram ? n : n - 20;
      uint16_t seq = 0;
      if (size >= 12) std::memcpy(&seq, icmp + 6, 2);
      matched = size >= 12 && icmp[0] == 0 && seq == i && std::memcmp(icmp + 8, kMarker, 4) == 0 &&
                (datagram || std::memcmp(icmp + 4, &kPingIdentifier, 2) == 0);
      if (matched) ++answered;
    }
  }
  close(fd);
  if (!answered) return false;
  if (c.count >= 4)
    c.setnumber(4, std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - first).count() / kTickMs);
  return true;
}

int16_t PingHost(call& c) {
  const auto address = static_cast<uint32_t>(static_cast<int64_t>(c.number(1)));
  if (address == 0) return kBadParams;
  return Ping(c, address) ? kOK : kNoEcho;
}

}  // namespace tcpext
