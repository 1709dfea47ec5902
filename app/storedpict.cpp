// Stored pictures: bounds, decoding into pixmaps and PNG pictures of pixmaps.

#include "app/storedpict.h"

#include <cstring>

#include "app/pictcomp.h"
#include "core/util/palette.h"
#include "platform/pngglue.h"
#include "platform/sharedpict.h"

namespace {

int16_t be16(const uchar* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }
uint16_t ube16(const uchar* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void putbe16(uchar* p, int32_t v) {
  p[0] = static_cast<uchar>(v >> 8);
  p[1] = static_cast<uchar>(v);
}

constexpr int kMonoRecord = 14;   // row bytes and bounds after the address
constexpr int kMonoPixels = 30;

// Bounds as stored (exclusive right and bottom): top, left, bottom, right.
struct sides {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};
sides readsides(const uchar* p) { return {be16(p), be16(p + 2), be16(p + 4), be16(p + 6)}; }

// The sink of PNG output into a picture's handle: bytes go at its used
// length; a handle too small first grows to the length plus the bytes plus
// 4096.
class handlesink : public pngsink {
 public:
  explicit handlesink(handle& h) : mHan(h) {}
  bool append(const uint8_t* bytes, size_t count) override {
    const int64_t used = mHan.used();
    const int64_t need = used + static_cast<int64_t>(count);
    if (need > INT32_MAX) return false;
    if (need > mHan.size() && !mHan.alloc(need + 4096)) return false;
    std::memcpy(mHan.data() + used, bytes, count);
    mHan.setused(static_cast<int32_t>(need));
    return true;
  }

 private:
  handle& mHan;
};

pictdecode decodemono(const uchar* data, int32_t length, HPIXMAP& out) {
  if (length - kPictHeader < kMonoRecord) return pictdecode::nopicture;
  const int32_t rb = ube16(data + 20);
  const sides s = readsides(data + 22);
  if (s.width() <= 0 || s.height() <= 0) return pictdecode::nopicture;
  if (int64_t{rb} * 8 < s.width() || kMonoPixels + int64_t{rb} * s.height() > length) return pictdecode::nopicture;
  out = GDIcreateHPIXMAP(s.width(), s.height(), 32);
  if (!out) return pictdecode::failed;
  for (int32_t y = 0; y < s.height(); y++) {
    const uchar* row = data + kMonoPixels + static_cast<size_t>(y) * static_cast<size_t>(rb);
    for (int32_t x = 0; x < s.width(); x++) {
      const bool black = (row[x >> 3] >> (7 - (x & 7))) & 1;
      GDIsetPixelColour(*out, x, y, black ? 0x000000 : 0xFFFFFF);
    }
  }
  return pictdecode::done;
}

pictdecode decodecolour(const uchar* data, int32_t length, HPIXMAP& out) {
  colourpicture pict;
  if (!pict.read(data, length)) return pictdecode::nopicture;
  const SharedColorPicture& pm = pict.pm;
  const int32_t w = pm.right - pm.left, h = pm.bottom - pm.top;
  const int32_t depth = pm.pixelSize;
  const int32_t rb = pm.rowBytes & 0x3FFF;
  if (w <= 0 || h <= 0) return pictdecode::nopicture;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return pictdecode::failed;
  if (int64_t{rb} * 8 < int64_t{w} * depth) return pictdecode::failed;
  // The colour table of an indexed picture: entries of value, red, green,
  // blue (16-bit each) after an 8-byte head; the high bytes are the colour.
  uint32_t table[256] = {};
  if (depth <= 8) {
    constexpr int32_t kTable = kPictBody + 8;
    int32_t entries = pm.ctSize >= 8 ? (pm.ctSize - 8) / 8 : 0;
    if (kTable + int64_t{entries} * 8 > length) return pictdecode::nopicture;
    if (entries > 256) entries = 256;
    for (int32_t e = 0; e < entries; e++) {
      const uchar* p = data + kTable + e * 8;
      table[e] = p[2] | (uint32_t{p[4]} << 8) | (uint32_t{p[6]} << 16);
    }
  }
  const int64_t expected = int64_t{rb} * h;
  if (expected > INT32_MAX) return pictdecode::failed;
  ownedhandle unpacked;
  const uchar* pixels = data + pict.pixels;
  if (pm.compressed == 1) {
    if (!uncompressImage(pixels, pict.length, static_cast<int32_t>(expected), unpacked.h)) return pictdecode::failed;
    pixels = unpacked.h.data();
  } else if (pict.length < expected) {
    return pictdecode::failed;
  }
  out = GDIcreateHPIXMAP(w, h, 32);
  if (!out) return pictdecode::failed;
  for (int32_t y = 0; y < h; y++) {
    const uchar* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(rb);
    for (int32_t x = 0; x < w; x++) {
      uint32_t colour;
      if (depth == 32) {
        const uchar* p = row + x * 4;
        colour = p[1] | (uint32_t{p[2]} << 8) | (uint32_t{p[3]} << 16);
      } else if (depth == 16) {
        const uint16_t v = ube16(row + x * 2);
        const auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
        colour = five((v >> 10) & 31) | (five((v >> 5) & 31) << 8) | (five(v & 31) << 16);
      } else {
        const int32_t bit = x * depth;
        const int32_t index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        colour = table[index];
      }
      GDIsetPixelColour(*out, x, y, colour);
    }
  }
  return pictdecode::done;
}

pictdecode decodepng(uchar* data, int32_t length, HPIXMAP& out, bool stripalpha) {
  if (length < kPictBody) return pictdecode::nopicture;
  uchar* record = data + kPictHeader;
  sides s = readsides(record + 6);
  const uchar* png = data + kPictBody;
  const size_t n = static_cast<size_t>(length - kPictBody);
  if (s.top == 0 && s.left == 0 && s.bottom == 0 && s.right == 0) {
    int32_t w = 0, h = 0, d = 0;
    if (!gPngToHPIXMAP(png, n, nullptr, &w, &h, &d, stripalpha) || w > 0x7FFF || h > 0x7FFF) return pictdecode::failed;
    putbe16(record + 10, h);
    putbe16(record + 12, w);
    s = {0, 0, h, w};
  }
  if (s.width() <= 0 || s.height() <= 0) return pictdecode::nopicture;
  out = GDIcreateHPIXMAP(s.width(), s.height(), 32);
  if (!out) return pictdecode::failed;
  if (!gPngToHPIXMAP(png, n, out, nullptr, nullptr, nullptr, stripalpha)) {
    GDIdeleteHPIXMAP(out);
    out = nullptr;
    return pictdecode::failed;
  }
  return pictdecode::done;
}

// The record of a shared picture of a pixmap's size: size 40, the bytes
// 204 and 16 and bounds 0, 0, height, width; the rest 0.
SharedColorPicture sharedrecord(const HPIXMAPstruct& pm) {
  SharedColorPicture rec{};
  rec.size = sizeof(SharedColorPicture);
  rec.marker1 = 204;
  rec.marker2 = 16;
  rec.bottom = static_cast<int16_t>(pm.height);
  rec.right = static_cast<int16_t>(pm.width);
  return rec;
}

// The colour of a pixel of an 8-bit pixmap through its table (black past
// the table's end).
uint32_t tablecolour(const HPIXMAPstruct& pm, int32_t x, int32_t y) {
  const size_t i = pm.pixels[static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes) + static_cast<size_t>(x)];
  if (i >= pm.colours.size()) return 0;
  const qColorEntry& e = pm.colours[i];
  return e.red | (uint32_t{e.green} << 8) | (uint32_t{e.blue} << 16);
}

// A kind 5 picture of a pixmap: 8 bits a pixel, the fixed palette as its
// colour table, each pixel the palette's nearest colour.
bool indexedpicture(const HPIXMAPstruct& pm, handle& out) {
  constexpr int32_t kEntries = ZemraPalette::kEntries;
  constexpr int32_t kTable = 8 + 8 * kEntries;
  const int32_t rb = (pm.width + 1) & ~1;
  const int64_t pixels = int64_t{rb} * pm.height;
  if (pm.depth != 8 && pm.depth != 32) return false;
  if (pm.width <= 0 || pm.height <= 0 || rb > 0x3FFF || kPictBody + kTable + pixels > INT32_MAX) return false;
  const int32_t length = kPictBody + kTable + static_cast<int32_t>(pixels);
  if (!out.alloc(length)) return false;
  uchar* p = out.data();
  std::memset(p, 0, static_cast<size_t>(length));
  p[1] = kPictKindColour;
  SharedColorPicture rec = sharedrecord(pm);
  rec.rowBytes = static_cast<uint16_t>(rb);
  rec.pixelSize = 8;
  rec.cmpCount = 1;
  rec.cmpSize = 8;
  rec.ctSize = kTable;
  rec.pixLength = static_cast<uint32_t>(pixels);
  SwapPixmap(rec);
  std::memcpy(p + kPictHeader, &rec, sizeof rec);
  const ZemraPalette& palette = currentpalette();
  uchar* table = p + kPictBody;
  putbe16(table + 6, kEntries - 1);
  for (int32_t e = 0; e < kEntries; e++) {
    const uint32_t c = static_cast<uint32_t>(palette.getcolor(e));
    uchar* entry = table + 8 + 8 * e;
    // Each component as a word of its byte repeated.
    for (int k = 0; k < 3; k++) entry[2 + 2 * k] = entry[3 + 2 * k] = static_cast<uchar>(c >> (8 * k));
  }
  // Neighbouring pixels mostly share a colour: the last match is kept.
  uchar* rows = table + kTable;
  uint32_t last = 0xFFFFFFFFu;
  uchar index = 0;
  for (int32_t y = 0; y < pm.height; y++) {
    uchar* row = rows + static_cast<size_t>(y) * static_cast<size_t>(rb);
    for (int32_t x = 0; x < pm.width; x++) {
      const uint32_t c = pm.depth == 32 ? GDIpixelColour(pm, x, y) & 0xFFFFFFu : tablecolour(pm, x, y);
      if (c != last) {
        index = static_cast<uchar>(palette.findindexfromcolor(c));
        last = c;
      }
      row[x] = index;
    }
  }
  out.setused(length);
  return true;
}

}  // namespace

int32_t GDIpictKind(const uchar* data, int32_t length) {
  return data && length >= kPictHeader ? data[1] : -1;
}

void GDIpictGetBounds(const uchar* data, int32_t length, qrect& bounds) {
  bounds = qrect{};
  const int32_t body = length - kPictHeader;
  sides s;
  switch (GDIpictKind(data, length)) {
    case kPictKindMono:
      if (body < kMonoRecord) return;
      s = readsides(data + 22);
      break;
    case kPictKindPict:  // the picture frame after the 16-bit size
      if (body < 10) return;
      s = readsides(data + kPictHeader + 2);
      break;
    case kPictKindColour:
    case kPictKindPng:
      if (body < static_cast<int32_t>(sizeof(SharedColorPicture))) return;
      s = readsides(data + kPictHeader + 6);
      break;
    default:
      return;
  }
  bounds = qrect{s.top, s.left, s.bottom - 1, s.right - 1};
}

pictdecode GDIdecodePicture(uchar* data, int32_t length, HPIXMAP& out, bool stripalpha) {
  out = nullptr;
  switch (GDIpictKind(data, length)) {
    case kPictKindMono:
      return decodemono(data, length, out);
    case kPictKindPict:
      return pictdecode::cannotdraw;
    case kPictKindColour:
      return decodecolour(data, length, out);
    case kPictKindPng:
      return decodepng(data, length, out, stripalpha);
    default:
      return pictdecode::nopicture;
  }
}

HPIXMAP GDIHPIXMAPfromSharedPicture(uchar* data, int32_t length) {
  const int32_t kind = GDIpictKind(data, length);
  if (kind != kPictKindColour && kind != kPictKindPng) return nullptr;
  HPIXMAP out = nullptr;
  return GDIdecodePicture(data, length, out) == pictdecode::done ? out : nullptr;
}

bool GDIpixmapToColorShared(HPIXMAP pm, handle& out, bool topng) {
  if (!pm || pm->width > 0x7FFF || pm->height > 0x7FFF) return false;
  if (!topng) return indexedpicture(*pm, out);
  if (!out.alloc(kPictBody + 4096)) return false;
  std::memset(out.data(), 0, kPictBody);
  out.data()[1] = kPictKindPng;
  SharedColorPicture rec = sharedrecord(*pm);
  SwapPixmap(rec);
  std::memcpy(out.data() + kPictHeader, &rec, sizeof rec);
  out.setused(kPictBody);
  handlesink sink(out);
  return gHPIXMAPToPng(pm, pm->width, pm->height, sink, false);
}

bool GDIisAlphaImage(const uchar* data, int32_t length) {
  if (GDIpictKind(data, length) != kPictKindPng || length < kPictBody) return false;
  int32_t w = 0, h = 0, depth = 0;
  return gPngToHPIXMAP(data + kPictBody, static_cast<size_t>(length - kPictBody), nullptr, &w, &h, &depth, false) &&
         depth == 32;
}

bool GDIconvToZemraPict(const uchar* data, int32_t length, handle& out) {
  if (length < 0 || !out.alloc(int64_t{length} + kPictHeader)) return false;
  std::memset(out.data(), 0, kPictHeader);
  out.data()[1] = kPictKindPict;
  if (length > 0) std::memcpy(out.data() + kPictHeader, data, static_cast<size_t>(length));
  out.setused(length + kPictHeader);
  return true;
}
