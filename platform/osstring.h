#pragma once
// The platform's string object: a text held as UTF-16 units, made from Mac OS
// Roman bytes, UTF-8 or UTF-16 and converted back to Mac OS Roman or UTF-8.
// It is a plain value: copying copies the text, and nothing needs releasing.
//
// Also here: the small Unicode encoding primitives the text layers share, and
// the canonical decomposition (normalisation form D) of UTF-8 text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A file or volume name of up to 255 UTF-16 units, as the file system hands
// it out. A length above 255 is read as 255.
struct HFSUniStr255 {
  uint16_t length;
  uint16_t unicode[255];
};

namespace osunicode {

inline bool isSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
inline bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline uint32_t combineSurrogates(uint32_t high, uint32_t low) {
  return ((high & 0x3FF) << 10) + (low & 0x3FF) + 0x10000;
}

// The UTF-8 form of a code point up to U+1FFFFF (surrogates and code points
// above U+10FFFF are written like any other); gives the byte count, 1 to 4.
inline int encodeUtf8(uint32_t cp, unsigned char* dst) {
  if (cp < 0x80) {
    dst[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    dst[0] = static_cast<unsigned char>(0xC0 | ((cp >> 6) & 0x1F));
    dst[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp <= 0xFFFF) {
    dst[0] = static_cast<unsigned char>(0xE0 | ((cp >> 12) & 0x0F));
    dst[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    dst[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  dst[0] = static_cast<unsigned char>(0xF0 | ((cp >> 18) & 0x07));
  dst[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  dst[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  dst[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

// The UTF-16 form of a code point up to U+10FFFF; gives the unit count, 1 or 2.
inline int encodeUtf16(uint32_t cp, uint16_t* dst) {
  if (cp <= 0xFFFF) {
    dst[0] = static_cast<uint16_t>(cp);
    return 1;
  }
  dst[0] = static_cast<uint16_t>(0xD800 | (((cp - 0x10000) >> 10) & 0x3FF));
  dst[1] = static_cast<uint16_t>(0xDC00 | (cp & 0x3FF));
  return 2;
}

}  // namespace osunicode

class osstring {
 public:
  osstring() = default;

  // Mac OS Roman bytes: every byte has a character.
  static osstring fromMacRoman(const unsigned char* p, std::size_t n);
  // UTF-8 text. False (and an empty out) when it is not well-formed.
  static bool fromUtf8(std::string_view utf8, osstring& out);
  // UTF-16 units as given; unpaired surrogates are kept, as the platform does.
  static osstring fromUtf16(const uint16_t* units, std::size_t n);
  // A file-system name (at most 255 units).
  static osstring fromName(const HFSUniStr255& name);

  // Length in UTF-16 units.
  std::size_t length() const { return mUnits.size() - 1; }
  bool empty() const { return mUnits.size() == 1; }
  // The string's own units, followed by a zero unit.
  const uint16_t* characters() const { return mUnits.data(); }

  // Most bytes the Mac OS Roman form can need (one per unit).
  std::size_t maxMacRomanSize() const { return length(); }
  // Writes the Mac OS Roman form, at most cap bytes, and gives the count.
  // A character the set lacks (also an unpaired surrogate) becomes
  // `replacement` and the rest is kept; `lost` counts them.
  std::size_t toMacRoman(unsigned char* dst, std::size_t cap, unsigned char replacement,
                         std::size_t* lost = nullptr) const;
  std::string toMacRoman(unsigned char replacement, std::size_t* lost = nullptr) const;
  // The UTF-8 form. False (and an empty out) when the text holds an
  // unpaired surrogate, which UTF-8 cannot carry.
  bool toUtf8(std::string& out) const;

  bool operator==(const osstring& o) const { return mUnits == o.mUnits; }

 private:
  // The units and a zero unit after them (so characters() is terminated).
  std::vector<uint16_t> mUnits{0};
};

// The canonical decomposition (normalisation form D) of UTF-8 text. False,
// and out unchanged, when the text is not well-formed UTF-8. Zero bytes are
// kept where they are.
bool normalizeNFD(const unsigned char* p, std::size_t n, std::string& out);
