// Pixel copies, blends and derived images on 32-bit pixmaps.

#include "platform/pixdraw.h"

#include <algorithm>
#include <utility>

namespace {

int64_t width(const qrect& r) { return int64_t{r.right} - r.left + 1; }
int64_t height(const qrect& r) { return int64_t{r.bottom} - r.top + 1; }

// Calls f(target x, y, source x, y) for every target pixel of a placed or
// stretched copy that lies inside both the target and the source.
template <typename F>
void eachpixel(const HPIXMAPstruct& target, const HPIXMAPstruct& src, const qrect& source, qrect destination,
               bool stretch, F f) {
  GDIplaceRect(source, destination, stretch);
  const int64_t sw = width(source), sh = height(source), dw = width(destination), dh = height(destination);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Only the rows and columns inside the target are visited, however far
  // the destination reaches.
  const int32_t top = std::max(destination.top, 0), bottom = std::min(destination.bottom, target.height - 1);
  const int32_t left = std::max(destination.left, 0), right = std::min(destination.right, target.width - 1);
  for (int32_t y = top; y <= bottom; y++) {
    const int32_t sy = source.top + static_cast<int32_t>((int64_t{y} - destination.top) * sh / dh);
    if (sy < 0 || sy >= src.height) continue;
    for (int32_t x = left; x <= right; x++) {
      const int32_t sx = source.left + static_cast<int32_t>((int64_t{x} - destination.left) * sw / dw);
      if (sx < 0 || sx >= src.width) continue;
      f(x, y, sx, sy);
    }
  }
}

uint8_t mix(uint32_t s, uint32_t d, uint32_t a) { return static_cast<uint8_t>((s * a + d * (255 - a) + 127) / 255); }

uint32_t blend(uint32_t s, uint32_t d, uint32_t a) {
  return mix(s & 0xFF, d & 0xFF, a) | (uint32_t{mix((s >> 8) & 0xFF, (d >> 8) & 0xFF, a)} << 8) |
         (uint32_t{mix((s >> 16) & 0xFF, (d >> 16) & 0xFF, a)} << 16);
}

bool usable(HPIXMAP p, int32_t depth) { return p && p->depth == depth; }

HPIXMAP rgbacopy(HPIXMAP image) {
  if (!usable(image, 32)) return nullptr;
  HPIXMAP out = GDIcreateHPIXMAP(image->width, image->height, 32);
  if (!out) return nullptr;
  out->format = kPixRGBA;
  return out;
}

}  // namespace

void GDIplaceRect(const qrect& source, qrect& destination, bool stretch) {
  if (stretch) return;
  destination.right = static_cast<int32_t>(destination.left + width(source) - 1);
  destination.bottom = static_cast<int32_t>(destination.top + height(source) - 1);
}

bool GDImaskBit(const HPIXMAPstruct& mask, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return false;
  return (mask.pixels[static_cast<size_t>(y) * static_cast<size_t>(mask.rowbytes) + static_cast<size_t>(x >> 3)] >>
          (7 - (x & 7))) & 1;
}

void GDIsetMaskBit(HPIXMAPstruct& mask, int32_t x, int32_t y, bool on) {
  if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return;
  uint8_t& b = mask.pixels[static_cast<size_t>(y) * static_cast<size_t>(mask.rowbytes) + static_cast<size_t>(x >> 3)];
  const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
  b = on ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
}

void GDIdrawBitmap(HPIXMAP target, HPIXMAP image, HPIXMAP mask, const qrect& source, qrect destination, bool stretch) {
  if (!usable(target, 32) || !image) return;
  if (mask && mask->depth != 1) mask = nullptr;
  eachpixel(*target, *image, source, destination, stretch, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
    if (mask && !GDImaskBit(*mask, sx, sy)) return;
    if (image->depth == 1)
      GDIsetPixelColour(*target, x, y, GDImaskBit(*image, sx, sy) ? 0x000000 : 0xFFFFFF);
    else if (image->depth == 32)
      GDIsetPixelColour(*target, x, y, GDIpixelColour(*image, sx, sy));
  });
}

void GDIdrawAlphaBitmap(HPIXMAP target, HPIXMAP image, const qrect& source, qrect destination, bool stretch) {
  if (!usable(target, 32) || !usable(image, 32)) return;
  eachpixel(*target, *image, source, destination, stretch, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
    const uint32_t a = GDIpixelAlpha(*image, sx, sy);
    if (a == 0) return;
    GDIsetPixelColour(*target, x, y, blend(GDIpixelColour(*image, sx, sy), GDIpixelColour(*target, x, y), a));
  });
}

void GDIdrawBitmapChisel(HPIXMAP target, HPIXMAP shape, const qrect& source, qrect destination, bool stretch,
                         uint32_t shade) {
  if (!usable(target, 32) || !usable(shape, 1)) return;
  GDIplaceRect(source, destination, stretch);
  qrect moved{destination.top + 1, destination.left + 1, destination.bottom + 1, destination.right + 1};
  for (const std::pair<qrect, uint32_t>& pass : {std::pair<qrect, uint32_t>{moved, 0xFFFFFF}, {destination, shade}}) {
    const uint32_t colour = pass.second;
    eachpixel(*target, *shape, source, pass.first, true, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
      if (GDImaskBit(*shape, sx, sy)) GDIsetPixelColour(*target, x, y, colour);
    });
  }
}

void GDIhiliteBitmap(HPIXMAP target, HPIXMAP mask, const qrect& source, qrect destination, uint32_t colour) {
  if (!usable(target, 32)) return;
  if (mask && mask->depth != 1) mask = nullptr;
  const uint32_t veil = colour == 0xFFFFFF ? 0xFFFFFF : 0x000000;
  HPIXMAPstruct none;
  none.width = source.right + 1;
  none.height = source.bottom + 1;
  eachpixel(*target, mask ? *mask : none, source, destination, false, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
    if (mask && !GDImaskBit(*mask, sx, sy)) return;
    GDIsetPixelColour(*target, x, y, blend(veil, GDIpixelColour(*target, x, y), 128));
  });
}

HPIXMAP GDImakeMask(HPIXMAP image, uint32_t transparent) {
  if (!usable(image, 32)) return nullptr;
  HPIXMAP mask = GDIcreateHPIXMAP(image->width, image->height, 1);
  if (!mask) return nullptr;
  for (int32_t y = 0; y < image->height; y++)
    for (int32_t x = 0; x < image->width; x++)
      GDIsetMaskBit(*mask, x, y, GDIpixelColour(*image, x, y) != (transparent & 0xFFFFFF));
  return mask;
}

HPIXMAP GDImakeChisel(HPIXMAP image, uint32_t key) {
  if (!usable(image, 32)) return nullptr;
  HPIXMAP shape = GDIcreateHPIXMAP(image->width, image->height, 1);
  if (!shape) return nullptr;
  for (int32_t y = 0; y < image->height; y++) {
    for (int32_t x = 0; x < image->width; x++) {
      const uint32_t c = GDIpixelColour(*image, x, y);
      const uint32_t r = (c & 0xFF) * 257, g = ((c >> 8) & 0xFF) * 257, b = ((c >> 16) & 0xFF) * 257;
      const bool light = b > 0x8887 && ((g << 16) | r) > 0x88888887u;
      GDIsetMaskBit(*shape, x, y, c != (key & 0xFFFFFF) && !light);
    }
  }
  return shape;
}

HPIXMAP GDImakeGray(HPIXMAP image) {
  if (!usable(image, 32)) return nullptr;
  HPIXMAP out = GDIcreateHPIXMAP(image->width, image->height, 32);
  if (!out) return nullptr;
  for (int32_t y = 0; y < image->height; y++) {
    for (int32_t x = 0; x < image->width; x++) {
      const uint32_t c = GDIpixelColour(*image, x, y);
      const auto g = static_cast<uint32_t>(0.299 * (c & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * ((c >> 16) & 0xFF));
      GDIsetPixelColour(*out, x, y, g | (g << 8) | (g << 16));
    }
  }
  return out;
}

HPIXMAP GDIsetAlphaLevel(HPIXMAP image, int32_t level) {
  HPIXMAP out = rgbacopy(image);
  if (!out) return nullptr;
  for (int32_t y = 0; y < image->height; y++)
    for (int32_t x = 0; x < image->width; x++)
      GDIsetPixelColour(*out, x, y, GDIpixelColour(*image, x, y),
                        static_cast<uint8_t>((GDIpixelAlpha(*image, x, y) * static_cast<uint32_t>(level) + 127) / 255));
  return out;
}

HPIXMAP GDImakeHilited(HPIXMAP image, int32_t level, uint32_t colour) {
  HPIXMAP out = rgbacopy(image);
  if (!out) return nullptr;
  for (int32_t y = 0; y < image->height; y++)
    for (int32_t x = 0; x < image->width; x++)
      GDIsetPixelColour(*out, x, y, blend(colour, GDIpixelColour(*image, x, y), static_cast<uint32_t>(level)),
                        GDIpixelAlpha(*image, x, y));
  return out;
}
