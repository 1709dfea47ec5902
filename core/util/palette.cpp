// The fixed palette read from its resource texts, nearest-colour search,
// and the colour map's entries and colour constants.

#include "core/util/palette.h"

#include <cstring>

#include "core/util/resources.h"

namespace {

// A digit's value is its position in the digit text minus one: anything
// but an upper-case hex digit counts -1.
int hexdigit(char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char* p = c ? std::strchr(kDigits, c) : nullptr;
  return p ? static_cast<int>(p - kDigits) : -1;
}

}  // namespace

void ZemraPalette::settext(int i, const char* text, int length) {
  if (i < 0 || i >= kTexts || length <= 0) return;
  for (int k = 0; k < 8; k++) {
    int parts[3] = {0, 0, 0};
    for (int c = 0; c < 3; c++) {
      const int at = 6 * k + 2 * c;
      const int high = at < length ? hexdigit(text[at]) : 0;
      const int low = at + 1 < length ? hexdigit(text[at + 1]) : 0;
      parts[c] = (high * 16 + low) & 0xFF;
    }
    mColors[8 * i + k] = rgbfunction(parts[0], parts[1], parts[2]);
  }
}

void ZemraPalette::loadfixedpalette() {
  for (int i = 0; i < kTexts; i++) {
    str255 s;
    rstr(kFirstText + i, s);
    settext(i, reinterpret_cast<const char*>(s.chars()), s.len());
  }
}

int32_t ZemraPalette::getcolor(int32_t i) const {
  return i >= 0 && i < kEntries ? static_cast<int32_t>(mColors[i]) : -1;
}

int32_t ZemraPalette::findindexfromcolor(uint32_t colour) const {
  int32_t best = 0;
  uint32_t bound = 0xFFFFFF;
  for (int32_t i = 0; i < kEntries; i++) {
    if (mColors[i] == colour) return i;
    const uint32_t x = colour ^ mColors[i];
    const uint32_t distance = (x & 0xFF) + (x >> 8 & 0xFF) + (x >> 16 & 0xFF);
    if (distance < bound) {
      bound = distance;
      best = i;
    }
  }
  return best;
}

const ZemraPalette& currentpalette() {
  static const ZemraPalette palette = [] {
    ZemraPalette p;
    p.loadfixedpalette();
    return p;
  }();
  return palette;
}

// ---------------------------------------------------------------------------
// Colour maps

uint32_t colormap::getcolorfromind(int32_t c) const {
  if (c < 1 || c > 271) return kNoColour;
  const uint16_t index = mEntries[c];  // entry c + 1
  if (index > 255) return kNoColour;
  return static_cast<uint32_t>(currentpalette().getcolor(index));
}

uint32_t colormap::getcolorconstant(int32_t constant) {
  static constexpr uint32_t kConstants[] = {0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                            0x00FFFF, 0xC0C0C0, 0xFFFFFF, 0xFFFFFFFF};
  if (constant < 2001 || constant > 2016) return 0;
  return kConstants[constant - 2001];
}

void colormap::setcolorconstant(int32_t constant, int32_t c) {
  if (c < 0 || c >= kEntries) return;
  mEntries[c] = static_cast<uint16_t>(currentpalette().findindexfromcolor(getcolorconstant(constant)));
}

void colormap::setdefault(const uint32_t (&colours)[16]) {
  const ZemraPalette& palette = currentpalette();
  for (int i = 0; i < 16; i++) mEntries[i] = static_cast<uint16_t>(palette.findindexfromcolor(colours[i]));
  for (int i = 16; i < kEntries; i++) mEntries[i] = static_cast<uint16_t>(i - 16);
}

void colormap::clear() {
  mHeader = 0;
  std::memset(mEntries, 0, sizeof mEntries);
}

void colormap::swapcolorentries() {
  mHeader = __builtin_bswap16(mHeader);
  for (uint16_t& e : mEntries) e = __builtin_bswap16(e);
}

void colormap::to(unsigned char* out) const {
  std::memcpy(out, &mHeader, 2);
  std::memcpy(out + 2, mEntries, sizeof mEntries);
}

void colormap::from(const unsigned char* in, int length) {
  if (length <= 0) return;
  unsigned char bytes[kBytes];
  to(bytes);
  std::memcpy(bytes, in, static_cast<size_t>(length < kBytes ? length : kBytes));
  std::memcpy(&mHeader, bytes, 2);
  std::memcpy(mEntries, bytes + 2, sizeof mEntries);
}
