// Pixmaps: making and describing them, colour entries and single pixels.

#include "platform/pixmap.h"

#include <limits>
#include <new>

namespace {

// Four bytes of a 32-bit pixel: where red, green, blue and alpha are.
struct order {
  int r, g, b, a;
};
order orderof(uint32_t format) {
  if (format == kPixRGBA) return {0, 1, 2, 3};
  if (format == kPixBGRA) return {2, 1, 0, 3};
  return {1, 2, 3, 0};
}

}  // namespace

HPIXMAP GDIcreateHPIXMAP(int32_t width, int32_t height, int32_t depth, int32_t) {
  if (width <= 0 || height <= 0 || (depth != 1 && depth != 8 && depth != 32)) return nullptr;
  const int64_t rowbytes = depth == 32 ? int64_t{width} * 4 : (int64_t{width} * depth + 31) / 32 * 4;
  const int64_t total = rowbytes * height;
  if (total > std::numeric_limits<int32_t>::max()) return nullptr;
  auto* pm = new (std::nothrow) HPIXMAPstruct;
  if (!pm) return nullptr;
  pm->width = width;
  pm->height = height;
  pm->depth = depth;
  pm->rowbytes = static_cast<int32_t>(rowbytes);
  try {
    pm->pixels.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    delete pm;  // no memory for the pixels: no pixmap
    return nullptr;
  }
  if (depth == 8) {
    pm->colours.resize(256);
    for (int i = 0; i < 256; i++) {
      const auto v = static_cast<uint8_t>(255 - i);
      pm->colours[static_cast<size_t>(i)] = {v, v, v, 0};
    }
  }
  return pm;
}

void GDIdeleteHPIXMAP(HPIXMAP pm) { delete pm; }

uint8_t* GDIlockHPIXMAP(HPIXMAP pm) { return pm ? pm->pixels.data() : nullptr; }

void GDIgetHPIXMAPinfo(HPIXMAP pm, HPIXMAPinfo* info) {
  if (!pm || !info) return;
  info->width = pm->width;
  info->height = pm->height;
  info->maxindex = pm->colours.empty() ? 0 : static_cast<int32_t>(pm->colours.size()) - 1;
  info->depth = pm->depth;
}

int32_t GDIsetColorEntries(HPIXMAP pm, int32_t first, int32_t count, const qColorEntry* entries) {
  if (!pm || first < 0 || count <= 0 || first >= static_cast<int32_t>(pm->colours.size())) return 0;
  if (count > static_cast<int32_t>(pm->colours.size()) - first) count = static_cast<int32_t>(pm->colours.size()) - first;
  for (int32_t i = 0; i < count; i++) pm->colours[static_cast<size_t>(first + i)] = entries[i];
  return count;
}

int32_t GDIgetColorEntries(HPIXMAP pm, int32_t first, int32_t count, qColorEntry* entries) {
  if (!pm || first < 0 || count <= 0 || first >= static_cast<int32_t>(pm->colours.size())) return 0;
  if (count > static_cast<int32_t>(pm->colours.size()) - first) count = static_cast<int32_t>(pm->colours.size()) - first;
  for (int32_t i = 0; i < count; i++) entries[i] = pm->colours[static_cast<size_t>(first + i)];
  return count;
}

uint32_t GDIpixelColour(const HPIXMAPstruct& pm, int32_t x, int32_t y) {
  const uint8_t* p = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes) + size_t(x) * 4;
  const order o = orderof(pm.format);
  return p[o.r] | (uint32_t{p[o.g]} << 8) | (uint32_t{p[o.b]} << 16);
}

uint8_t GDIpixelAlpha(const HPIXMAPstruct& pm, int32_t x, int32_t y) {
  if (pm.format == kPixNative) return 255;
  const uint8_t* p = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes) + size_t(x) * 4;
  return p[orderof(pm.format).a];
}

void GDIsetPixelColour(HPIXMAPstruct& pm, int32_t x, int32_t y, uint32_t colour, uint8_t alpha) {
  uint8_t* p = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes) + size_t(x) * 4;
  const order o = orderof(pm.format);
  p[o.r] = static_cast<uint8_t>(colour);
  p[o.g] = static_cast<uint8_t>(colour >> 8);
  p[o.b] = static_cast<uint8_t>(colour >> 16);
  p[o.a] = pm.format == kPixNative ? 255 : alpha;
}
