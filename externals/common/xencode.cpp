// The encodings the old-style externals share: Base64, hexadecimal digits,
// URL decoding and the percent text form of cipher text.

#include <cstring>

#include "externals/common/xblock.h"

namespace xext {

namespace {

// Turns bytes into Base64, hexadecimal and percent text and back. Base64Encode and Base64Decode
// work on buffers the caller sizes; base64 and unbase64 wrap them for strings. Line breaks are
// removed before decoding, since the decoder stops at the first character outside the alphabet.
// URL and percent decoding work within the block itself, which is possible because the write
// position never passes the read position.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kOutside = 64;

// strchr would also match the zero that ends the alphabet, so a zero character is turned away
// first and comes back as kOutside, which ends the decoder's scan.
uint8_t sixbits(char c) {
  const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
  return at ? static_cast<uint8_t>(at - kAlphabet) : kOutside;
}

}  // namespace

// Needs base64_enc_size(n) bytes at out, the closing zero included, though the returned length
// leaves it out. The single byte 'A' (65) gives the digits 16 and 16 and two signs of padding:
// "QQ==".
int32_t Base64Encode(const uint8_t* bytes, int32_t n, char* out) {
  char* p = out;
  for (int32_t i = 0; i < n; i += 3) {
    const uint32_t b1 = bytes[i], b2 = i + 1 < n ? bytes[i + 1] : 0, b3 = i + 2 < n ? bytes[i + 2] : 0;
    *p++ = kAlphabet[b1 >> 2];
    *p++ = kAlphabet[((b1 & 3) << 4) | (b2 >> 4)];
    *p++ = i + 1 < n ? kAlphabet[((b2 & 15) << 2) | (b3 >> 6)] : '=';
    *p++ = i + 2 < n ? kAlphabet[b3 & 63] : '=';
  }
  *p = 0;
  return static_cast<int32_t>(p - out);
}

int32_t Base64Decode(const char* text, uint8_t* out, int32_t room) {
  while (*text == ' ' || *text == '\t') ++text;
  // The run ends at "=", a break or the closing zero, so the text must be zero-terminated.
  int32_t n = 0;
  while (sixbits(text[n]) != kOutside) ++n;
  int32_t written = 0;
  for (int32_t i = 0; i < n && written < room; i += 4) {
    uint8_t v[4];
    for (int k = 0; k < 4; ++k) v[k] = i + k < n ? sixbits(text[i + k]) : kOutside;
    const uint8_t bytes[3] = {static_cast<uint8_t>(v[0] << 2 | (v[1] & 63) >> 4),
                              static_cast<uint8_t>(v[1] << 4 | (v[2] & 63) >> 2),
                              static_cast<uint8_t>(v[2] << 6 | (v[3] & 63))};
    const int32_t left = n - i;
    // A short last group yields one byte fewer than it has digits. "QUI=" has three digits (16,
    // 20, 8) and gives the two bytes 65 and 66, "AB"; a single left-over digit gives nothing.
    const int32_t good = left >= 4 ? 3 : left == 3 ? 2 : left == 2 ? 1 : 0;
    for (int k = 0; k < good && written < room; ++k) out[written++] = bytes[k];
  }
  if (written < room) out[written] = 0;
  return written;
}

int32_t removeBreaks(char* text, int32_t n) {
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i)
    if (text[i] != '\r' && text[i] != '\n') text[kept++] = text[i];
  // With nothing removed, text[n] lies past the counted bytes and is left untouched.
  if (kept < n) text[kept] = 0;
  return kept;
}

int32_t base64_decode(uint8_t* out, char* text, int32_t n) {
  const int32_t kept = removeBreaks(text, n);
  return Base64Decode(text, out, 3 * kept);
}

std::string base64(const uint8_t* bytes, int32_t n) {
  std::string out(static_cast<size_t>(base64_enc_size(n)), '\0');
  out.resize(static_cast<size_t>(Base64Encode(bytes, n, out.data())));
  return out;
}

std::string unbase64(std::string text) {
  const int32_t n = static_cast<int32_t>(text.size());
  std::string out(static_cast<size_t>(base64_dec_size(n)) + 1, '\0');
  const int32_t kept = removeBreaks(text.data(), n);
  text.resize(static_cast<size_t>(kept));
  out.resize(static_cast<size_t>(Base64Decode(text.c_str(), reinterpret_cast<uint8_t*>(out.data()),
                                              base64_dec_size(n))));
  return out;
}

void CharToHex(char* two, hexcase c) {
  const char* digits = c == hexcase::lower ? "0123456789abcdef" : "0123456789ABCDEF";
  const auto b = static_cast<uint8_t>(two[0]);
  two[0] = digits[b >> 4];
  two[1] = digits[b & 15];
}

// The upper four bits pick the range: "7b" is 7 * 16 + (0x62 - 0x57) = 123. A character outside
// the three ranges counts as 0.
uint8_t HexToChar(const char* two) {
  auto value = [](char ch) -> int {
    const auto c = static_cast<uint8_t>(ch);
    switch (c >> 4) {
      case 3: return c - 0x30;
      case 4: return c - 0x37;
      case 6: return c - 0x57;
      default: return 0;
    }
  };
  return static_cast<uint8_t>(value(two[0]) * 16 + value(two[1]));
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

void ConvertHex2(cblock& b, bool keepLineFeeds) {
  auto* p = reinterpret_cast<char*>(b.data());
  const int32_t n = b.length();
  int32_t w = 0;
  for (int32_t i = 0; i < n; ++i) {
    const char c = p[i];
    // Only a line feed standing in the text is dropped; one written as "%0a" is decoded below and
    // stays.
    if (c == '\n' && !keepLineFeeds) continue;
    if (c == '%' && i + 2 < n && IsHex(p[i + 1]) && IsHex(p[i + 2])) {
      p[w++] = static_cast<char>(HexToChar(p + i + 1));
      i += 2;
    } else {
      p[w++] = c == '+' ? ' ' : c;
    }
  }
  b.setlength(w);
}

std::string encodeAsText(const uint8_t* bytes, int32_t n) {
  std::string out;
  out.reserve(static_cast<size_t>(3 * n));
  for (int32_t i = 0; i < n; ++i) {
    char two[2] = {static_cast<char>(bytes[i]), 0};
    CharToHex(two, hexcase::upper);
    out += '%';
    out.append(two, 2);
  }
  return out;
}

bool decodeAsText(cblock& b) {
  const uint8_t* p = b.data();
  const int32_t n = b.length();
  int32_t w = 0;
  uint8_t* out = b.data();
  for (int32_t i = 0; i < n && p[i]; ++i) {
    if (p[i] == '%' && i + 2 < n) {
      const uint8_t h = p[i + 1], l = p[i + 2];
      const int high = (h >= '0' && h <= '9') ? (h & 15) : (h & 15) + 9;
      const int low = (l >= '0' && l <= '9') ? (l & 15) : l - 0x37;
      out[w++] = static_cast<uint8_t>((high << 4) | low);
      i += 2;
    } else {
      out[w++] = p[i];
    }
  }
  // Rounded up to whole cipher blocks: 13 bytes become 16, and 16 stay 16. The block has to grow
  // only when this exceeds its old length.
  const int32_t padded = (w + 7) / 8 * 8;
  if (padded > n && !b.resize(padded)) return false;
  std::memset(b.data() + w, 0, static_cast<size_t>(padded - w));
  b.setlength(padded);
  return true;
}

}  // namespace xext
