// The colour table and colour map of a library in their system table
// classes, and colour numbers turned into colours.

#include "library/colortables.h"

#include <cstring>
#include <vector>

#include "core/text/strxxx.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/systable.h"

namespace {

constexpr const char* kColorsName = "#COLORS";
constexpr const char* kColorMapName = "#COLORMAP";
constexpr uchar kColorsKind = 4;
constexpr uchar kColorMapKind = 3;
static_assert(kColorsSection == 2 + 4 * tqappfile::kColours);
constexpr uint16_t kColorsCount = 255;

int16_t writetable(tqappfile* app, const char* name, uchar kind, const uchar* bytes, int32_t n) {
  return putsystablearea(app, str255(name, kCsetNative), kind, bytes, n);
}

bool readtable(tqappfile* app, const char* name, uchar kind, std::vector<uchar>& section, uchar& kindbyte) {
  return getsystablearea(app, str255(name, kCsetNative), kind, section, kindbyte);
}

}  // namespace

int16_t savecoltab(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return 1;
  uchar bytes[kColorsSection];
  std::memcpy(bytes, &kColorsCount, 2);
  for (int i = 0; i < tqappfile::kColours; i++) {
    const uint32_t c = lib->getcoltab(i);
    std::memcpy(bytes + 2 + 4 * i, &c, 4);
  }
  return writetable(lib, kColorsName, kColorsKind, bytes, kColorsSection);
}

int16_t loadcoltab(tqappfile* lib, bool writedefaults) {
  if (!tqappfile::isvalid(lib)) return 1;
  std::vector<uchar> section;
  uchar kind = 0;
  const bool read = readtable(lib, kColorsName, kColorsKind, section, kind);
  if (!read || (section.size() > kColorsSection && section.size() != kColorsPadded)) {
    lib->defcoltab();
    return writedefaults ? savecoltab(lib) : 0;
  }
  const bool turned = (kind & fmtptr::kOtherOrder) != 0;
  // A work table: the defaults (in the stored order, so that a short
  // section's missing part comes out right), then the stored bytes.
  uchar work[kColorsSection];
  uint16_t count = kColorsCount;
  uint32_t marker = tqappfile::kDefaultColour;
  if (turned) {
    count = __builtin_bswap16(count);
    marker = __builtin_bswap32(marker);
  }
  std::memcpy(work, &count, 2);
  for (int i = 0; i < tqappfile::kColours; i++) std::memcpy(work + 2 + 4 * i, &marker, 4);
  if (section.size() == kColorsPadded) {
    std::memcpy(work, section.data(), 2);
    std::memcpy(work + 2, section.data() + 4, kColorsSection - 2);
  } else if (!section.empty()) {
    std::memcpy(work, section.data(), section.size());
  }
  // The whole work table is in the stored order now, so every colour is
  // turned: the stored count (255 as written) is one less than the 256
  // colours, and the defaults after a short section must come out right.
  for (int i = 0; i < tqappfile::kColours; i++) {
    uint32_t c;
    std::memcpy(&c, work + 2 + 4 * i, 4);
    if (turned) c = __builtin_bswap32(c);
    lib->setcoltab(i, c);
  }
  return 0;
}

bool loadcolormap(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return false;
  colormap& map = lib->getcolormap();
  std::vector<uchar> section;
  uchar kind = 0;
  if (readtable(lib, kColorMapName, kColorMapKind, section, kind) && section.size() <= colormap::kBytes) {
    const bool turned = (kind & fmtptr::kOtherOrder) != 0;
    map.clear();
    map.from(section.data(), static_cast<int>(section.size()));
    if (turned) map.swapcolorentries();  // the cleared rest stays zero
    return true;
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = lib->getcoltab(i);
  map.setdefault(colours);
  return false;
}

int16_t savecolormap(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return 1;
  uchar bytes[colormap::kBytes];
  lib->getcolormap().to(bytes);
  return writetable(lib, kColorMapName, kColorMapKind, bytes, colormap::kBytes);
}

uint32_t ngetcolval(const tqappfile* lib, int32_t c) {
  if (!tqappfile::isvalid(lib)) return colormap::kNoColour;
  return lib->getcolormap().getcolorfromind(c);
}

void setcolval(tqappfile* lib, int32_t c, uint32_t colour) {
  if (tqappfile::isvalid(lib) && c >= 1 && c <= 255) lib->setcoltab(c, colour);
}

uint32_t convColor(const tqappfile* lib, int32_t c, uint32_t defaultcolour) {
  if (c == 0) return defaultcolour;
  if (c >= 2000) return static_cast<uint32_t>(c) + 0x8000001Eu - 2000u;
  return ngetcolval(lib, c);
}
