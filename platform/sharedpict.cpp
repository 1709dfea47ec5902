// Byte order of the shared colour picture header, and the system colours
// put in for the marker colours of a colour picture's table.

#include "platform/sharedpict.h"

#include <bit>
#include <cstring>

#include "platform/gdicolor.h"

namespace {

constexpr bool kSwap = std::endian::native == std::endian::little;

void swapfield(uint16_t& v) {
  if constexpr (kSwap) v = __builtin_bswap16(v);
}
void swapfield(int16_t& v) {
  if constexpr (kSwap) v = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
}
void swapfield(uint32_t& v) {
  if constexpr (kSwap) v = __builtin_bswap32(v);
}

}  // namespace

void SwapPixmap(SharedColorPicture& pm) {
  swapfield(pm.size);
  swapfield(pm.rowBytes);
  swapfield(pm.top);
  swapfield(pm.left);
  swapfield(pm.bottom);
  swapfield(pm.right);
  swapfield(pm.pixelType);
  swapfield(pm.pixelSize);
  swapfield(pm.cmpCount);
  swapfield(pm.cmpSize);
  swapfield(pm.ctSize);
  swapfield(pm.pixLength);
  swapfield(pm.compressed);
  swapfield(pm.spare);
  swapfield(pm.reserved1);
  swapfield(pm.reserved2);
}

bool GDIcolourHeader::read(const uint8_t* data, int32_t n) {
  if (!data || n < kPictBody || data[1] != kPictKindColour) return false;
  std::memcpy(&pm, data + kPictHeader, sizeof pm);
  SwapPixmap(pm);
  pixels = kPictBody + pm.ctSize;
  if (pm.pixLength > static_cast<uint32_t>(n)) return false;
  length = static_cast<int32_t>(pm.pixLength);
  return pixels + static_cast<int64_t>(length) <= n;
}

void GDIcolourHeader::write(uint8_t* picture) const {
  SharedColorPicture stored = pm;
  SwapPixmap(stored);
  std::memcpy(picture + kPictHeader, &stored, sizeof stored);
}

namespace {
constexpr uint8_t kEndOfStream = 128;
constexpr int32_t kMaxRun = 128;
// The largest step the compressor takes past its limit: a literal run of
// 128 bytes and its control byte, so the check that ends the loop once the
// output passes n is always in bounds.
constexpr int32_t kSlack = kMaxRun + 2;
}  // namespace

bool GDIcompressRuns(const uint8_t* in, int32_t n, std::vector<uint8_t>& out) {
  if (n < 0) return false;
  out.assign(static_cast<size_t>(n) + kSlack, 0);
  uint8_t* o = out.data();
  int32_t olen = 0;
  int32_t i = 0;
  while (n - i > 1 && olen <= n) {
    if (in[i] == in[i + 1]) {
      int32_t count = 2;
      while (count < kMaxRun && i + count < n && in[i + count] == in[i]) ++count;
      o[olen++] = static_cast<uint8_t>(1 - count);
      o[olen++] = in[i];
      i += count;
    } else {
      // A literal run ends after the first byte of a pair of equal bytes,
      // which it includes: the pair's second byte opens the next run.
      int32_t count = 1;
      while (count < kMaxRun && i + count < n && in[i + count] != in[i + count - 1]) ++count;
      o[olen++] = static_cast<uint8_t>(count - 1);
      std::memcpy(o + olen, in + i, static_cast<size_t>(count));
      olen += count;
      i += count;
    }
  }
  if (n - i == 1 && olen <= n) {
    o[olen++] = 0;
    o[olen++] = in[i];
  }
  if (olen > n) return false;
  o[olen++] = kEndOfStream;
  out.resize(static_cast<size_t>(olen));
  return true;
}

bool GDIexpandRuns(const uint8_t* in, int32_t inlength, int32_t expected, std::vector<uint8_t>& out) {
  if (expected < 0 || inlength < 0) return false;
  out.assign(static_cast<size_t>(expected), 0);
  uint8_t* o = out.data();
  int32_t made = 0, at = 0;
  while (made < expected) {
    if (at >= inlength) return false;
    const uint8_t n = in[at++];
    if (n == kEndOfStream) break;
    if (n < kEndOfStream) {
      const int32_t count = n + 1;
      if (made + count > expected || at + count > inlength) return false;
      std::memcpy(o + made, in + at, static_cast<size_t>(count));
      at += count;
      made += count;
    } else {
      const int32_t count = 257 - n;
      if (made + count > expected || at >= inlength) return false;
      std::memset(o + made, in[at++], static_cast<size_t>(count));
      made += count;
    }
  }
  return true;
}

bool GDIreplaceMarkerColours(uint8_t* picture, int32_t length) {
  if (!picture || length < 64 || picture[1] != kPictKindColour) return false;
  SharedColorPicture pm;
  std::memcpy(&pm, picture + kPictHeader, sizeof pm);
  SwapPixmap(pm);
  if (pm.ctSize == 0) return true;
  struct marker {
    uint16_t red, green, blue;
    int sys;
  };
  static constexpr marker kMarkers[] = {
      {0x3333, 0x9999, 0x6666, 8},  {0x6666, 0x6666, 0xCCCC, 5},  {0x9999, 0x6666, 0x0000, 53},
      {0xCCCC, 0x3333, 0x6666, 52}, {0xFFFF, 0x0000, 0xCCCC, 51},
  };
  // Entries hold four 16-bit words (value, red, green, blue) after an 8-byte
  // table head. Only entries inside both the table and the picture's bytes
  // are looked at: a short table is never read past its end.
  constexpr int32_t kTable = kPictBody + 8;
  int32_t entries = (pm.ctSize - 8) / 8;
  const int32_t fit = (length - kTable) / 8;
  if (entries > fit) entries = fit;
  if (entries > 256) entries = 256;
  auto word = [](const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); };
  for (int32_t e = entries - 1; e >= 1; --e) {
    uint8_t* entry = picture + kTable + e * 8;
    for (const marker& m : kMarkers) {
      if (word(entry + 2) != m.red || word(entry + 4) != m.green || word(entry + 6) != m.blue) continue;
      const uint32_t rgb = GDIgetSysColor(static_cast<uint32_t>(m.sys));
      uint8_t parts[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
      // Pure white would vanish against white backgrounds.
      if (parts[0] == 0xFF && parts[1] == 0xFF && parts[2] == 0xFF) parts[0] = parts[1] = parts[2] = 0xEE;
      for (int c = 0; c < 3; ++c) entry[2 + 2 * c] = entry[3 + 2 * c] = parts[c];
      break;
    }
  }
  return true;
}
