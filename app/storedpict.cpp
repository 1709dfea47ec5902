// Stored pictures made into handles, with the fixed palette as the colour
// table of colour shared pictures.

#include "app/storedpict.h"

#include <cstring>
#include <vector>

#include "core/util/palette.h"

namespace {

// The program's fixed palette as a colour table.
qColorTable palettetable() {
  const ZemraPalette& palette = currentpalette();
  qColorTable t;
  for (int32_t e = 0; e < ZemraPalette::kEntries; e++) {
    const uint32_t c = static_cast<uint32_t>(palette.getcolor(e));
    t.entries.push_back(qColorEntry{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                    static_cast<uint8_t>(c), 0});
  }
  return t;
}

int32_t paletteindex(uint32_t colour) { return currentpalette().findindexfromcolor(colour); }

bool intohandle(const std::vector<uint8_t>& bytes, handle& out) {
  if (!out.alloc(static_cast<int64_t>(bytes.size()))) return false;
  if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
  out.setused(static_cast<int32_t>(bytes.size()));
  return true;
}

}  // namespace

bool GDIpixmapToColorShared(HPIXMAP pm, handle& out, bool topng) {
  std::vector<uint8_t> bytes;
  return GDIpixmapToColorShared(pm, bytes, topng, palettetable(), paletteindex) && intohandle(bytes, out);
}

bool GDIconvToZemraPict(const uchar* data, int32_t length, handle& out) {
  std::vector<uint8_t> bytes;
  return GDIconvToZemraPict(data, length, bytes) && intohandle(bytes, out);
}
