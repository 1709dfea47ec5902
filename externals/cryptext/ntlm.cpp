// NTLM negotiate and authenticate messages; the NTLMv2 hash upper-cases the
// user and the target name alike.

#include "externals/cryptext/ntlm.h"

#include <cstring>

#include "externals/common/xblock.h"

namespace ntlm {

namespace {

constexpr char kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
constexpr uint32_t kNegotiateFlags = 0x00088205;
constexpr uint32_t kAuthenticateFlags = 0x00000201;
constexpr size_t kNegotiateBytes = 32;
constexpr size_t kHeaderBytes = 64;
constexpr size_t kLmv2Bytes = 24;

void put16(std::string& m, size_t at, uint32_t v) {
  m[at] = static_cast<char>(v & 0xff);
  m[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& m, size_t at, uint32_t v) {
  put16(m, at, v & 0xffff);
  put16(m, at + 2, v >> 16);
}
uint32_t get16(const std::string& m, size_t at) {
  return static_cast<uint8_t>(m[at]) | static_cast<uint32_t>(static_cast<uint8_t>(m[at + 1])) << 8;
}
uint32_t get32(const std::string& m, size_t at) { return get16(m, at) | get16(m, at + 2) << 16; }

void setSecBuf(std::string& m, size_t at, uint32_t length, uint32_t maximum, uint32_t offset) {
  put16(m, at, length);
  put16(m, at + 2, maximum);
  put32(m, at + 4, offset);
}

// Each character widened to 16 bits with a zero high byte.
std::string setUniString(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    out += '\0';
  }
  return out;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string hmac(const std::string& key, const std::string& text) {
  uint8_t d[xext::kDigestBytes];
  if (!xext::hmac_md5(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                      reinterpret_cast<const uint8_t*>(key.data()), key.size(), d))
    return std::string();
  return std::string(reinterpret_cast<const char*>(d), sizeof d);
}

}  // namespace

std::string negotiate() {
  std::string m(kNegotiateBytes, '\0');
  std::memcpy(m.data(), kSignature, sizeof kSignature);
  put32(m, 8, 1);
  put32(m, 12, kNegotiateFlags);
  return m;
}

responses GetNTLMv2Response(const std::string& user, const std::string& password, const std::string& target,
                            const uint8_t serverchallenge[8], const std::string& targetinfo, const fresh& f) {
  const std::string pw = setUniString(password);
  uint8_t nt[xext::kDigestBytes];
  if (!xext::md4(reinterpret_cast<const uint8_t*>(pw.data()), pw.size(), nt)) return {};
  std::string identity = setUniString(user);
  identity += target.find('\0') == std::string::npos ? setUniString(target) : target;
  for (char& c : identity) c = upper(c);
  const std::string v2hash = hmac(std::string(reinterpret_cast<const char*>(nt), sizeof nt), identity);
  if (v2hash.empty()) return {};
  std::string blob(28, '\0');
  blob[0] = blob[1] = 1;
  for (int i = 0; i < 8; ++i) blob[8 + i] = static_cast<char>((f.timestamp >> (8 * i)) & 0xff);
  std::memcpy(blob.data() + 16, f.clientchallenge, 8);
  blob += targetinfo;
  blob.append(4, '\0');
  const std::string server(reinterpret_cast<const char*>(serverchallenge), 8);
  const std::string client(reinterpret_cast<const char*>(f.clientchallenge), 8);
  responses r;
  r.ntlmv2 = hmac(v2hash, server + blob) + blob;
  r.lmv2 = hmac(v2hash, server + client) + client;
  return r;
}

std::string GetType3Response(const std::string& user, const std::string& password, const std::string& workstation,
                             const std::string& challenge64, const fresh& f) {
  const std::string c = xext::unbase64(challenge64);
  constexpr size_t kChallengeFields = 48;
  if (c.size() < kChallengeFields || std::memcmp(c.data(), kSignature, 8) != 0 || get32(c, 8) != 2) return {};
  const size_t targetn = get16(c, 14), targetat = get32(c, 16);
  const size_t infon = get16(c, 42), infoat = get32(c, 44);
  if (targetat > c.size() || targetn > c.size() - targetat || infoat > c.size() || infon > c.size() - infoat)
    return {};
  const std::string target = c.substr(targetat, targetn), info = c.substr(infoat, infon);
  const responses r = GetNTLMv2Response(user, password, target, reinterpret_cast<const uint8_t*>(c.data() + 24),
                                        info, f);
  if (r.ntlmv2.empty() || r.lmv2.size() != kLmv2Bytes) return {};
  const std::string u = setUniString(user), w = setUniString(workstation);
  std::string m(kHeaderBytes, '\0');
  std::memcpy(m.data(), c.data(), 8);
  put32(m, 8, 3);
  const size_t userat = kHeaderBytes + target.size(), workat = userat + u.size(), lmat = workat + w.size();
  const size_t ntat = lmat + r.lmv2.size(), end = ntat + r.ntlmv2.size();
  setSecBuf(m, 12, kLmv2Bytes, kLmv2Bytes, static_cast<uint32_t>(lmat));
  const auto ntn = static_cast<uint32_t>(r.ntlmv2.size());
  setSecBuf(m, 20, ntn, ntn, static_cast<uint32_t>(ntat));
  const auto tn = static_cast<uint32_t>(target.size());
  setSecBuf(m, 28, tn, tn, kHeaderBytes);
  setSecBuf(m, 36, static_cast<uint32_t>(u.size()), static_cast<uint32_t>(u.size()), static_cast<uint32_t>(userat));
  setSecBuf(m, 44, static_cast<uint32_t>(w.size()), static_cast<uint32_t>(w.size()), static_cast<uint32_t>(workat));
  setSecBuf(m, 52, 0, 0, static_cast<uint32_t>(end));
  put32(m, 60, kAuthenticateFlags);
  return m + target + u + w + r.lmv2 + r.ntlmv2;
}

}  // namespace ntlm
