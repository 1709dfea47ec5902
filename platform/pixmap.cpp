// Bitmaps and pixmaps: their making, the system colour tables, colour
// entries and palettes, copies between depths, single pixels, and the
// reduction of deep images to 256 colours.

#include "platform/pixmap.h"

#include <atomic>
#include <bit>
#include <limits>
#include <map>
#include <new>

namespace {

// Stores images as packed rows and converts between depths by passing one colour value at a time.
// GDIcreateBitmap settles the size, row stride, cleared bytes and starting table, and the pixmap
// makers build on it. Conversions read through GDIpixelColour and write through GDIsetPixelColour,
// which choose the byte layout from depth and format. Indexed images carry a table and a lookup
// derived from it, so code here that changes a pixmap's entries refills the lookup before
// returning. Fresh table seeds come from one shared atomic counter.
constexpr bool kLittle = std::endian::native == std::endian::little;

// Four bytes of a 32-bit pixel: where red, green, blue and alpha are.
struct order {
  // Byte offsets 0 to 3 within the pixel, not shift counts.
  int r, g, b, a;
};
// A format that is neither RGBA nor BGRA is taken as native, which covers kPixNativeDirect too.
// The word 0xAARRGGBB lies in memory as BB GG RR AA on a little-endian machine, so red is at
// offset 2; on a big-endian one it is at offset 1.
order orderof(uint32_t format) {
  if (format == kPixRGBA) return {0, 1, 2, 3};
  if (format == kPixBGRA) return {2, 1, 0, 3};
  // The native word 0xAARRGGBB in the machine's order.
  return kLittle ? order{2, 1, 0, 3} : order{1, 2, 3, 0};
}

qColorEntry entry(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), 0};
}
uint32_t colourof(const qColorEntry& e) { return e.red | (uint32_t{e.green} << 8) | (uint32_t{e.blue} << 16); }

// The system tables, white first and black last: 1 bit white and black; 2
// bits a gray ramp; 4 bits the sixteen standard colours; 8 bits the colour
// cube of six levels a component (0xFF down to 0), black left for the end,
// then ramps of ten levels of red, green, blue and gray, then black.
qColorTable makesystem(int depth) {
  qColorTable t;
  // The depth itself is the seed, well below the 1024 at which GDInewSeed starts, so the two kinds
  // do not meet.
  t.seed = static_cast<uint32_t>(depth);
  switch (depth) {
    case 1:
      t.entries = {entry(0xFFFFFF), entry(0x000000)};
      break;
    case 2:
      t.entries = {entry(0xFFFFFF), entry(0xAAAAAA), entry(0x555555), entry(0x000000)};
      break;
    case 4:
      for (uint32_t c : {0xFFFFFFu, 0x00FFFFu, 0xFF00FFu, 0x0000FFu, 0xC0C0C0u, 0x808080u, 0x008080u, 0x800080u,
                         0x000080u, 0xFFFF00u, 0x00FF00u, 0x808000u, 0x008000u, 0xFF0000u, 0x800000u, 0x000000u})
        t.entries.push_back(entry(c));
      break;
    default: {
      constexpr uint32_t kLevels[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
      // Six levels cubed give 216 entries, 215 without black. The ramps below add 40 and the
      // closing black makes 256, so each possible 8-bit index has an entry.
      for (uint32_t r : kLevels)
        for (uint32_t g : kLevels)
          for (uint32_t b : kLevels)
            if (r | g | b) t.entries.push_back(entry(r | (g << 8) | (b << 16)));
      // None of these values is a cube level, so no ramp entry repeats a cube entry.
      constexpr uint32_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
      for (int shift : {0, 8, 16})
        for (uint32_t v : kRamp) t.entries.push_back(entry(v << shift));
      for (uint32_t v : kRamp) t.entries.push_back(entry(v | (v << 8) | (v << 16)));
      t.entries.push_back(entry(0));
      break;
    }
  }
  return t;
}

// Constant-initialised, so it can be used while other static objects are being built.
std::atomic<uint32_t> gSeed{1024};

// Entry i of the lookup must stand for entry i of the table. The whole lookup is redone, resized
// to the table, after a change to either its colours or its length.
void fillLookup(HPIXMAPstruct& pm) {
  pm.lookup.resize(pm.table.entries.size());
  for (size_t i = 0; i < pm.table.entries.size(); i++) pm.lookup[i] = GDInativePixel(colourof(pm.table.entries[i]));
}

// For depths 1 to 8 only, with x and y inside the image, as nothing here checks them. At depth 4,
// pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, so it is the low half of that byte.
int32_t indexAt(const HPIXMAPstruct& pm, int32_t x, int32_t y) {
  const uint8_t* row = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes);
  const int32_t bit = x * pm.depth;
  return (row[bit >> 3] >> (8 - pm.depth - (bit & 7))) & ((1 << pm.depth) - 1);
}

void setIndexAt(HPIXMAPstruct& pm, int32_t x, int32_t y, int32_t index) {
  uint8_t* row = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes);
  const int32_t bit = x * pm.depth;
  const int shift = 8 - pm.depth - (bit & 7);
  // The mask covers just this pixel's bits, so its neighbours in the same byte survive and an
  // index too large for the depth is cut rather than spilling over.
  const auto mask = static_cast<uint8_t>(((1 << pm.depth) - 1) << shift);
  row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | ((index << shift) & mask));
}

int32_t clampCount(size_t size, int32_t first, int32_t count) {
  // Rejecting a start outside the table first keeps the subtraction below positive, and first +
  // count is never formed, so a huge count cannot overflow. With 256 entries, first 250 and count
  // 10 give 6.
  if (first < 0 || count <= 0 || first >= static_cast<int32_t>(size)) return 0;
  return std::min(count, static_cast<int32_t>(size) - first);
}

}  // namespace

GDIchannels GDIchannelsOf(uint32_t format) {
  const order o = orderof(format);
  return {o.r, o.g, o.b, o.a};
}

// Hands out the value before the increment. Relaxed order is enough because only uniqueness
// matters, not the order of other memory accesses.
uint32_t GDInewSeed() { return gSeed.fetch_add(1, std::memory_order_relaxed); }

const qColorTable& GDIgetMacColorTable(int32_t depth) {
  // Built once on first use and shared from then on; bitmaps copy a table from here, so editing a
  // bitmap's entries leaves these alone.
  static const qColorTable tables[4] = {makesystem(1), makesystem(2), makesystem(4), makesystem(8)};
  switch (depth) {
    case 2: return tables[1];
    case 4: return tables[2];
    case 8: return tables[3];
    default: return tables[0];
  }
}

void GDIupdateLookup(HPIXMAPstruct& pm) { fillLookup(pm); }

int32_t GDIrowBytes(int32_t width, int32_t depth) {
  // No width gives the same -1 as a row that is too wide, so callers test only for a negative
  // result.
  if (width <= 0) return -1;
  int64_t rb;
  if (depth == 1) {
    // A width of 17 needs 3 bytes and is rounded up to 4.
    rb = (int64_t{width} + 7) / 8;
    rb += rb & 1;
  } else {
    // A width of 5 at depth 8 is 40 bits, which takes two 32-bit units, or 8 bytes. At depth 32 a
    // width of 4095 gives 16380 and passes, while 4096 gives 16384 and is refused.
    rb = (int64_t{width} * depth + 31) / 32 * 4;
  }
  return rb > kMaxRowBytes ? -1 : static_cast<int32_t>(rb);
}

// The caller owns the result and frees it with GDIdeleteBitmap.
HBITMAP GDIcreateBitmap(int32_t width, int32_t height, int32_t depth) {
  if (depth == 0) depth = 32;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return nullptr;
  if (height <= 0) return nullptr;
  const int32_t rb = GDIrowBytes(width, depth);
  if (rb < 0) return nullptr;
  // A colour bitmap keeps one spare row below its last.
  const int64_t rows = depth == 1 ? height : int64_t{height} + 1;
  // The product is formed in 64 bits, so a very tall image is refused here instead of wrapping
  // round to a small allocation.
  if (rows * rb > std::numeric_limits<int32_t>::max()) return nullptr;
  auto* b = new HPIXMAPstruct;
  b->width = width;
  b->height = height;
  b->depth = depth;
  b->rowbytes = rb;
  b->pixels.assign(static_cast<size_t>(rows * rb), 0);
  if (depth <= 8) {
    b->table = GDIgetMacColorTable(depth);
    fillLookup(*b);
  } else {
    // Direct colour has no entries; the seed is 15 for 16 bits and 24 for 32 bits.
    b->table.seed = static_cast<uint32_t>(3 * (depth == 16 ? 5 : 8));
  }
  return b;
}

HBITMAP GDIcreateBitmapEx(int32_t width, int32_t height, int32_t depth) {
  HBITMAP b = GDIcreateBitmap(width, height, depth);
  if (b && b->depth == 32) b->format = kPixRGBA;
  return b;
}

void GDIdeleteBitmap(HBITMAP b) {
  if (GDIisRealBitmap(b)) delete b;
}

HPIXMAP GDIcreateHPIXMAP(int32_t width, int32_t height, int32_t depth, int32_t) {
  HPIXMAP pm = GDIcreateBitmap(width, height, depth);
  // Only depths 2 to 8 take a new seed; masks and direct-colour pixmaps keep the one
  // GDIcreateBitmap gave them.
  if (pm && depth > 1 && depth <= 8) pm->table.seed = GDInewSeed();
  return pm;
}

void GDIdeleteHPIXMAP(HPIXMAP pm) { GDIdeleteBitmap(pm); }

uint8_t* GDIlockHPIXMAP(HPIXMAP pm) { return pm ? pm->pixels.data() : nullptr; }

void GDIgetHPIXMAPinfo(HPIXMAP pm, HPIXMAPinfo* info) {
  if (!pm || !info) return;
  info->width = pm->width;
  info->height = pm->height;
  // A 256-entry table gives 255.
  info->maxindex = pm->depth <= 8 ? static_cast<int32_t>(pm->table.entries.size()) - 1 : 0;
  info->depth = pm->depth;
}

HPIXMAP GDIbitmapToPIXMAP(HBITMAP b, int32_t depth) {
  if (!GDIisRealBitmap(b)) return nullptr;
  if (depth == 0) depth = b->depth;
  HPIXMAP out = GDIcreateHPIXMAP(b->width, b->height, depth);
  if (!out) return nullptr;
  // Set before pixels are written, because GDIsetPixelColour chooses its byte order, and whether
  // to store the alpha, from the format.
  out->format = depth == 32 ? b->format : kPixNative;
  // Equal size and depth mean equal row bytes, so the buffer can be taken over whole, spare row
  // included.
  if (depth == b->depth && (depth > 8 || depth == 1)) {
    out->pixels = b->pixels;
  } else if (depth == b->depth) {
    // Indexes copied unchanged, with the colours they stand for.
    out->pixels = b->pixels;
    out->table.entries = b->table.entries;
    // The entries were replaced after creation had filled the lookup from the system table, so it
    // has to be filled again.
    fillLookup(*out);
  } else {
    // Goes through colour values, so an indexed target gets nearest matches and a mask a
    // brightness threshold. Alpha survives only where the target format stores it.
    for (int32_t y = 0; y < b->height; y++)
      for (int32_t x = 0; x < b->width; x++)
        GDIsetPixelColour(*out, x, y, GDIpixelColour(*b, x, y), GDIpixelAlpha(*b, x, y));
  }
  return out;
}

HPIXMAP GDIbitmapToMonoPIXMAP(HBITMAP b) { return GDIbitmapToPIXMAP(b, 1); }
HPIXMAP GDIalphaPixmapToBitmap(HPIXMAP pm) { return GDIbitmapToPIXMAP(pm, 0); }
HPIXMAP GDIalphaBitmapToPIXMAP(HBITMAP b) { return GDIbitmapToPIXMAP(b, 0); }

int32_t GDIsetColorEntries(HPIXMAP pm, int32_t first, int32_t count, const qColorEntry* entries) {
  if (!pm || !entries) return 0;
  count = clampCount(pm->table.entries.size(), first, count);
  for (int32_t i = 0; i < count; i++) pm->table.entries[static_cast<size_t>(first + i)] = entries[i];
  fillLookup(*pm);
  return count;
}

int32_t GDIgetColorEntries(HPIXMAP pm, int32_t first, int32_t count, qColorEntry* entries) {
  if (!pm || !entries) return 0;
  count = clampCount(pm->table.entries.size(), first, count);
  for (int32_t i = 0; i < count; i++) entries[i] = pm->table.entries[static_cast<size_t>(first + i)];
  return count;
}

qColorTable createCTable(int32_t count, const qColorEntry* entries) {
  qColorTable t;
  t.seed = GDInewSeed();
  t.flags = 0x8000;
  // A null array or a count of zero or less leaves a table without entries, not a failure.
  if (count > 0 && entries) t.entries.assign(entries, entries + count);
  return t;
}

HPALETTE GDIcreatePalette(int32_t count, const qColorEntry* entries) {
  return new qColorTable(createCTable(count, entries));
}

void GDIdeletePalette(HPALETTE p) { delete p; }

int32_t GDIsetPaletteEntries(HPALETTE p, int32_t first, int32_t count, const qColorEntry* entries) {
  if (!p || !entries) return 0;
  count = clampCount(p->entries.size(), first, count);
  for (int32_t i = 0; i < count; i++) p->entries[static_cast<size_t>(first + i)] = entries[i];
  return count;
}

int32_t GDIgetPaletteEntries(HPALETTE p, int32_t first, int32_t count, qColorEntry* entries) {
  if (!p || !entries) return 0;
  count = clampCount(p->entries.size(), first, count);
  for (int32_t i = 0; i < count; i++) entries[i] = p->entries[static_cast<size_t>(first + i)];
  return count;
}

qColorTable& GDIscreenPalette() {
  // A private copy, since animation writes to it and the system table must stay constant.
  static qColorTable screen = GDIgetMacColorTable(8);
  return screen;
}

void GDIanimatePalette(HPALETTE, int32_t first, int32_t count, const qColorEntry* entries) {
  // The palette argument is ignored; the range is cut to the table by GDIsetPaletteEntries.
  GDIsetPaletteEntries(&GDIscreenPalette(), first, count, entries);
}

HPIXMAP gTrueColorTo256(HPIXMAP pm) {
  if (!GDIisRealBitmap(pm)) return nullptr;
  // The image's own colours when they are few enough.
  std::map<uint32_t, int32_t> seen;
  // Both loops stop once a 257th colour turns up, so the map stays small and a colourful image is
  // not scanned to its end.
  for (int32_t y = 0; y < pm->height && seen.size() <= 256; y++)
    for (int32_t x = 0; x < pm->width && seen.size() <= 256; x++) seen.emplace(GDIpixelColour(*pm, x, y), 0);
  HPIXMAP out = GDIcreateHPIXMAP(pm->width, pm->height, 8);
  if (!out) return nullptr;
  if (seen.size() <= 256) {
    std::vector<qColorEntry> own;
    for (auto& [colour, index] : seen) {
      // Indexes follow the map's key order, not the order in which colours appear in the image.
      index = static_cast<int32_t>(own.size());
      own.push_back(entry(colour));
    }
    // Padding at the end leaves the assigned indexes alone and gives the table its full 256
    // entries.
    own.resize(256, entry(0));
    out->table.entries = own;
    fillLookup(*out);
    for (int32_t y = 0; y < pm->height; y++)
      for (int32_t x = 0; x < pm->width; x++) setIndexAt(*out, x, y, seen[GDIpixelColour(*pm, x, y)]);
    return out;
  }
  for (int32_t y = 0; y < pm->height; y++)
    for (int32_t x = 0; x < pm->width; x++) GDIsetPixelColour(*out, x, y, GDIpixelColour(*pm, x, y));
  return out;
}

// Nearness is the sum of the squared component differences. On a tie the lowest index wins,
// because only a smaller distance replaces the best; an empty table gives 0.
int32_t GDInearestIndex(const qColorTable& table, uint32_t colour) {
  int32_t best = 0;
  int64_t bestd = std::numeric_limits<int64_t>::max();
  const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  for (size_t i = 0; i < table.entries.size(); i++) {
    const qColorEntry& e = table.entries[i];
    const int64_t d = int64_t{(e.red - r) * (e.red - r)} + (e.green - g) * (e.green - g) + (e.blue - b) * (e.blue - b);
    if (d < bestd) {
      bestd = d;
      best = static_cast<int32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Coordinates are not checked, so x and y must lie inside the image.
uint32_t GDIpixelColour(const HPIXMAPstruct& pm, int32_t x, int32_t y) {
  const uint8_t* row = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes);
  switch (pm.depth) {
    case 32: {
      const uint8_t* p = row + static_cast<size_t>(x) * 4;
      const order o = orderof(pm.format);
      return p[o.r] | (uint32_t{p[o.g]} << 8) | (uint32_t{p[o.b]} << 16);
    }
    case 16: {
      const uint32_t v = (uint32_t{row[x * 2]} << 8) | row[x * 2 + 1];
      // Widens 5 bits to 8 by repeating the top bits, so the ends stay exact: 0 gives 0, 16 gives
      // 132 and 31 gives 255.
      const auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
      return five((v >> 10) & 31) | (five((v >> 5) & 31) << 8) | (five(v & 31) << 16);
    }
    default: {
      const size_t i = static_cast<size_t>(indexAt(pm, x, y));
      // An index past the end of a shortened table reads as black.
      return i < pm.table.entries.size() ? colourof(pm.table.entries[i]) : 0;
    }
  }
}

uint8_t GDIpixelAlpha(const HPIXMAPstruct& pm, int32_t x, int32_t y) {
  if (pm.depth != 32 || (pm.format != kPixRGBA && pm.format != kPixBGRA)) return 255;
  const uint8_t* p = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes) + size_t(x) * 4;
  return p[orderof(pm.format).a];
}

void GDIsetPixelColour(HPIXMAPstruct& pm, int32_t x, int32_t y, uint32_t colour, uint8_t alpha) {
  uint8_t* row = pm.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pm.rowbytes);
  switch (pm.depth) {
    case 32: {
      uint8_t* p = row + static_cast<size_t>(x) * 4;
      const order o = orderof(pm.format);
      p[o.r] = static_cast<uint8_t>(colour);
      p[o.g] = static_cast<uint8_t>(colour >> 8);
      p[o.b] = static_cast<uint8_t>(colour >> 16);
      // Native pixels are kept opaque whatever alpha is passed.
      p[o.a] = (pm.format == kPixRGBA || pm.format == kPixBGRA) ? alpha : 255;
      return;
    }
    case 16: {
      // Keeps the top five bits of each component. Full red, 0x0000FF, becomes 0x7C00 and is
      // stored as the bytes 7C 00.
      const uint32_t v = ((colour & 0xF8) << 7) | ((colour >> 6) & 0x3E0) | ((colour >> 19) & 0x1F);
      row[x * 2] = static_cast<uint8_t>(v >> 8);
      row[x * 2 + 1] = static_cast<uint8_t>(v);
      return;
    }
    case 1: {
      // The weights add up to 1000, so the threshold 128000 is a gray of 128: gray 127 sets the
      // bit and gray 128 leaves it clear.
      const uint32_t luma = (colour & 0xFF) * 299 + ((colour >> 8) & 0xFF) * 587 + ((colour >> 16) & 0xFF) * 114;
      setIndexAt(pm, x, y, luma < 128000 ? 1 : 0);
      return;
    }
    default:
      // Searches the table for each pixel written, which makes whole-image conversions to 2, 4 or
      // 8 bits costly.
      setIndexAt(pm, x, y, GDInearestIndex(pm.table, colour & 0xFFFFFF));
  }
}
