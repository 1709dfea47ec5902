// The encryption external's encodings (URL, Base64, hexadecimal), digests
// (MD5, MD4, CRAM-MD5) and NTLM messages with NTLMv2 responses.

#include <openssl/rand.h>

#include <chrono>
#include <cstring>

#include "externals/cryptext/cryptext.h"
#include "externals/cryptext/ntlm.h"

namespace cryptext {

namespace {

// Converts parameters between plain, URL, Base64 and hexadecimal form, and builds digests and the
// messages for CRAM-MD5 and NTLM logins. Each function reads its parameters, hands the bytes to
// the shared encoders, digests or NTLM code, and sets a result, which is an empty text when a step
// fails. Parameters of open length go through counted blocks, while names, passwords and the CRAM
// challenge are read as texts with a fixed limit.
constexpr int kChallengeMax = 255;
constexpr int kCramNameMax = 200;
constexpr int kNtlmNameMax = 32;

std::string hexof(const uint8_t* p, int32_t n) { return xext::hexdigits(p, static_cast<size_t>(n), xext::hexcase::lower); }

}  // namespace

void urlencode(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const bool breaks = xext::readint(2, t) != 0;
  const std::string in = b.str();
  std::string out;
  // A single character is escaped whatever it is, even a letter: "A" gives "%41". With breaks
  // asked for, a lone CR gives "%0d%0a".
  if (in.size() == 1) {
    out = "%" + hexof(b.data(), 1);
    if (breaks && in[0] == '\r') out += "%0a";
  } else {
    for (size_t i = 0; i < in.size(); ++i) {
      const auto c = static_cast<uint8_t>(in[i]);
      if (c == ' ') out += "%20";
      else if (c == '&') out += "%26";
      else if (c == '%') out += i + 2 < in.size() && xext::IsHex(in[i + 1]) && xext::IsHex(in[i + 2]) ? "%" : "%25";
      else if (c == '\r' && breaks && (i + 1 == in.size() || in[i + 1] != '\n')) out += "\r\n";
      else if (c >= 0x80) out += "%" + hexof(&c, 1);
      else out += static_cast<char>(c);
    }
  }
  if (!b.assign(out)) return xext::resultempty(t);
  xext::resultchar(b, t);
}

void urldecode(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  // The second parameter decides whether unescaped line feeds are kept; nonzero keeps them.
  xext::ConvertHex2(b, xext::readint(2, t) != 0);
  xext::resultchar(b, t);
}

void encodebase64(extcode_table t) {
  xext::cblock b, out;
  if (!xext::readbinary(1, b, t) || !out.assign(xext::base64(b.data(), b.length()))) return xext::resultempty(t);
  xext::resultchar(out, t);
}

void decodebase64(extcode_table t) {
  xext::cblock b, out;
  if (!xext::readchar(1, b, t) || !out.assign(xext::unbase64(b.str()))) return xext::resultempty(t);
  xext::resultbinary(out, t);
}

void binarytohex(extcode_table t) {
  xext::cblock b, out;
  if (!xext::readbinary(1, b, t) || !out.assign(hexof(b.data(), b.length()))) return xext::resultempty(t);
  xext::resultchar(out, t);
}

void hextobinary(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const int32_t n = b.length() / 2;
  // Decoding in place works because byte i is written only after digits 2i and 2i + 1 have been
  // read, and neither lies before it. An odd last digit is dropped.
  for (int32_t i = 0; i < n; ++i) b.data()[i] = xext::HexToChar(reinterpret_cast<const char*>(b.data()) + 2 * i);
  b.setlength(n);
  xext::resultbinary(b, t);
}

namespace {

// Shared by MD5 and MD4, which have the same digest size: 16 bytes, so 32 digits. A digest the
// library cannot supply gives an empty text.
void digesthex(bool (*digest)(const uint8_t*, size_t, uint8_t*), extcode_table t) {
  xext::cblock b;
  uint8_t d[xext::kDigestBytes];
  if (!xext::readchar(1, b, t) || !digest(b.data(), static_cast<size_t>(b.length()), d)) return xext::resultempty(t);
  xext::resulttext(hexof(d, xext::kDigestBytes), t);
}

}  // namespace

void md5hex(extcode_table t) { digesthex(xext::md5, t); }
void md4hex(extcode_table t) { digesthex(xext::md4, t); }

void cramresponse(extcode_table t) {
  const std::string challenge = xext::readtext(1, kChallengeMax, t);
  const std::string user = xext::readtext(2, kCramNameMax, t);
  const std::string password = xext::readtext(3, kCramNameMax, t);
  if (challenge.empty() || user.empty() || password.empty()) return xext::resultempty(t);
  // crammd5 returns an empty text when the HMAC fails, so that case needs no check of its own.
  xext::resulttext(xext::crammd5(challenge, user, password), t);
}

void ntlmnegotiate(extcode_table t) {
  const std::string m = ntlm::negotiate();
  xext::resulttext(xext::base64(reinterpret_cast<const uint8_t*>(m.data()), static_cast<int32_t>(m.size())), t);
}

void ntlmauthenticate(extcode_table t) {
  const std::string user = xext::readtext(2, kNtlmNameMax, t);
  const std::string password = xext::readtext(3, kNtlmNameMax, t);
  const std::string workstation = xext::readtext(4, kNtlmNameMax, t);
  xext::cblock challenge;
  // The challenge is read last, and only once the three names are known to be present.
  if (user.empty() || password.empty() || workstation.empty() || !xext::readchar(1, challenge, t))
    return xext::resultempty(t);
  ntlm::fresh blob;
  // Tenths of microseconds since 1 January 1601.
  constexpr uint64_t k1601To1970 = 116444736000000000ull;
  const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // Nanoseconds divided by 100 give the 100-nanosecond units of the 1601 count, so one second adds
  // 10,000,000.
  blob.timestamp = k1601To1970 + static_cast<uint64_t>(since1970.count()) / 100;
  // Without random bytes no message is built, since the client challenge must be new for each
  // response.
  if (RAND_bytes(blob.clientchallenge, sizeof blob.clientchallenge) != 1) return xext::resultempty(t);
  const std::string message = ntlm::GetType3Response(user, password, workstation, challenge.str(), blob);
  if (message.empty()) return xext::resultempty(t);
  // Sent as a long text because the message grows with the names and the challenge.
  xext::resultlongtext(xext::base64(reinterpret_cast<const uint8_t*>(message.data()), static_cast<int32_t>(message.size())), t);
}

}  // namespace cryptext
