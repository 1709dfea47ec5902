// osstring: made from Mac OS Roman, UTF-8, UTF-16 units and file names, turned
// back into Mac OS Roman and UTF-8, and NFD normalisation of UTF-8 through glib.

#include "platform/osstring.h"

#include <glib.h>

#include "platform/ostext.h"

osstring osstring::fromMacRoman(const unsigned char* p, std::size_t n) {
  osstring s;
  s.mUnits.resize(n + 1);
  for (std::size_t i = 0; i < n; ++i) s.mUnits[i] = ostext::kMacRomanToUnicode[p[i]];
  s.mUnits[n] = 0;
  return s;
}

bool osstring::fromUtf8(std::string_view utf8, osstring& out) {
  std::vector<uint16_t> units;
  units.reserve(utf8.size() + 1);
  for (std::size_t i = 0; i < utf8.size();) {
    const int32_t cp = ostext::decodeUtf8(utf8, i);
    if (cp < 0) {
      out = osstring();
      return false;
    }
    uint16_t pair[2];
    const int k = osunicode::encodeUtf16(static_cast<uint32_t>(cp), pair);
    units.insert(units.end(), pair, pair + k);
  }
  units.push_back(0);
  out.mUnits = std::move(units);
  return true;
}

osstring osstring::fromUtf16(const uint16_t* units, std::size_t n) {
  osstring s;
  s.mUnits.assign(units, units + n);
  s.mUnits.push_back(0);
  return s;
}

osstring osstring::fromName(const HFSUniStr255& name) {
  const std::size_t n = name.length > 255 ? 255 : name.length;
  return fromUtf16(name.unicode, n);
}

std::size_t osstring::toMacRoman(unsigned char* dst, std::size_t cap, unsigned char replacement,
                                 std::size_t* lost) const {
  const std::size_t n = length();
  std::size_t out = 0;
  std::size_t missing = 0;
  for (std::size_t i = 0; i < n && out < cap; ++i) {
    const uint32_t u = mUnits[i];
    int b;
    if (osunicode::isSurrogate(u)) {
      // No character outside the basic plane is in the set; a pair stands
      // for one character, an unpaired surrogate for one unknown character.
      if (osunicode::isHighSurrogate(u) && i + 1 < n && osunicode::isLowSurrogate(mUnits[i + 1])) ++i;
      b = -1;
    } else {
      b = ostext::unicodeToMacRoman(u);
    }
    if (b < 0) {
      ++missing;
      b = replacement;
    }
    dst[out++] = static_cast<unsigned char>(b);
  }
  if (lost) *lost = missing;
  return out;
}

std::string osstring::toMacRoman(unsigned char replacement, std::size_t* lost) const {
  std::string s(maxMacRomanSize(), '\0');
  s.resize(toMacRoman(reinterpret_cast<unsigned char*>(s.data()), s.size(), replacement, lost));
  return s;
}

bool osstring::toUtf8(std::string& out) const {
  out.clear();
  const std::size_t n = length();
  out.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) {
    uint32_t cp = mUnits[i];
    if (osunicode::isSurrogate(cp)) {
      if (!osunicode::isHighSurrogate(cp) || i + 1 >= n || !osunicode::isLowSurrogate(mUnits[i + 1])) {
        out.clear();
        return false;
      }
      cp = osunicode::combineSurrogates(cp, mUnits[++i]);
    }
    unsigned char b[4];
    out.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(osunicode::encodeUtf8(cp, b)));
  }
  return true;
}

bool normalizeNFD(const unsigned char* p, std::size_t n, std::string& out) {
  // glib reads text up to a zero byte, so each run between zero bytes is
  // checked and decomposed on its own.
  const auto* text = reinterpret_cast<const gchar*>(p);
  std::string result;
  result.reserve(n + n / 2);
  std::size_t start = 0;
  while (start <= n) {
    std::size_t end = start;
    while (end < n && p[end] != 0) ++end;
    if (end > start) {
      const auto len = static_cast<gssize>(end - start);
      if (!g_utf8_validate_len(text + start, static_cast<gsize>(len), nullptr)) return false;
      gchar* nfd = g_utf8_normalize(text + start, len, G_NORMALIZE_NFD);
      if (!nfd) return false;
      result.append(nfd);
      g_free(nfd);
    }
    if (end < n) result.push_back('\0');
    start = end + 1;
  }
  out = std::move(result);
  return true;
}
