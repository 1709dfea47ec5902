#pragma once
// Bitmaps and pixmaps: off-screen images of 1, 2, 4, 8, 16 or 32 bits a
// pixel with their colour tables, the system's colour tables of each depth,
// free-standing palettes, and the copies and descriptions of pixmaps. A
// device context draws into a 32-bit one through Cairo directly, and into
// the others through a 32-bit copy written back when it lets the bitmap go
// (platform/gdi.h).
//
// Pixels: rows from the top, rowbytes apart.
//  - 32 bits: four bytes a pixel. The native format (kPixNative) is Cairo's
//    ARGB32: one 32-bit word 0xAARRGGBB in the machine's order, so that a
//    Cairo image surface can lie over the pixels; its alpha is 255 in every
//    pixel this layer makes. kPixRGBA is the bytes red, green, blue, alpha
//    and kPixBGRA blue, green, red, alpha, neither premultiplied.
//  - 16 bits: a big-endian word x RRRRR GGGGG BBBBB.
//  - 1 to 8 bits: colour table indexes, the leftmost pixel in the highest
//    bits of its byte. A 1-bit bitmap is a mask: 1 = set (black).

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kPixNative = 0;
inline constexpr uint32_t kPixNativeDirect = 0x20;  // also the native layout
inline constexpr uint32_t kPixRGBA = 0x52474241;
inline constexpr uint32_t kPixBGRA = 0x42475241;

// One colour table entry as callers exchange it: blue, green, red, reserved.
struct qColorEntry {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
  bool operator==(const qColorEntry&) const = default;
};

// A colour table: a change stamp, flags, and its entries. The system
// tables of depths 1, 2, 4 and 8 carry the seeds 1 to 8; every other table
// gets a new seed when made.
struct qColorTable {
  uint32_t seed = 0;
  uint16_t flags = 0;
  std::vector<qColorEntry> entries;
};

struct HPIXMAPstruct {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t rowbytes = 0;
  uint32_t format = kPixNative;
  std::vector<uint8_t> pixels;
  qColorTable table;  // depths 1 to 8
  // The 1 to 8 bit colours of the table as native 32-bit values, kept in
  // step by the functions that change the table.
  std::vector<uint32_t> lookup;
};
using HPIXMAP = HPIXMAPstruct*;
using HBITMAP = HPIXMAPstruct*;

// The mask arguments that are not bitmaps: pixels equal to the background
// colour are not copied (1); the image carries its own alpha (2).
inline const HBITMAP kMaskTransparent = reinterpret_cast<HBITMAP>(1);
inline const HBITMAP HBITMAP_ISALPHA = reinterpret_cast<HBITMAP>(2);
inline bool GDIisRealBitmap(HBITMAP b) { return reinterpret_cast<uintptr_t>(b) > 2; }

inline constexpr int32_t kMaxRowBytes = 16382;

// Row bytes of a bitmap: a mask's width in bytes rounded up to an even
// number; a colour bitmap's ((width x depth + 31) / 32) x 4. -1 when more
// than kMaxRowBytes.
int32_t GDIrowBytes(int32_t width, int32_t depth);

// A bitmap (depth 1, 2, 4, 8, 16 or 32; 0 takes the deepest the screens
// show, 32) with the system colour table of its depth; its pixels are
// cleared. Null for another depth, no pixels, or rows wider than
// kMaxRowBytes.
HBITMAP GDIcreateBitmap(int32_t width, int32_t height, int32_t depth);
// The same, a 32-bit one marked RGBA.
HBITMAP GDIcreateBitmapEx(int32_t width, int32_t height, int32_t depth);
// Frees a bitmap; null and the alpha marker are ignored.
void GDIdeleteBitmap(HBITMAP b);

// A pixmap: a bitmap with a private copy of its colour table (a new seed).
HPIXMAP GDIcreateHPIXMAP(int32_t width, int32_t height, int32_t depth, int32_t unused = 0);
void GDIdeleteHPIXMAP(HPIXMAP pm);
uint8_t* GDIlockHPIXMAP(HPIXMAP pm);
inline void GDIunlockHPIXMAP(HPIXMAP) {}

// Width, height, highest colour index (0 for direct colour) and depth.
struct HPIXMAPinfo {
  int32_t width, height, maxindex, depth;
};
void GDIgetHPIXMAPinfo(HPIXMAP pm, HPIXMAPinfo* info);
// RGBA images are drawn with their alpha.
inline int GDIhasAlphaSupport() { return 1; }

// A new pixmap copy of a bitmap at a depth (0: the source's); indexes are
// copied as they are between indexed pixmaps, colours are matched
// otherwise. The copy keeps the source's pixel format.
HPIXMAP GDIbitmapToPIXMAP(HBITMAP b, int32_t depth = 0);
HPIXMAP GDIbitmapToMonoPIXMAP(HBITMAP b);
HPIXMAP GDIalphaPixmapToBitmap(HPIXMAP pm);
HPIXMAP GDIalphaBitmapToPIXMAP(HBITMAP b);

// Colour entries from first on; the count is cut at the table's end, and
// the seed is not changed.
int32_t GDIsetColorEntries(HPIXMAP pm, int32_t first, int32_t count, const qColorEntry* entries);
int32_t GDIgetColorEntries(HPIXMAP pm, int32_t first, int32_t count, qColorEntry* entries);

// Free-standing palettes: colour tables of their own.
using HPALETTE = qColorTable*;
qColorTable createCTable(int32_t count, const qColorEntry* entries);
HPALETTE GDIcreatePalette(int32_t count, const qColorEntry* entries);
void GDIdeletePalette(HPALETTE p);
int32_t GDIsetPaletteEntries(HPALETTE p, int32_t first, int32_t count, const qColorEntry* entries);
int32_t GDIgetPaletteEntries(HPALETTE p, int32_t first, int32_t count, qColorEntry* entries);
// The screen's palette: it shows direct colour, so animating its entries
// changes the entries of this table only (there is no indexed screen).
qColorTable& GDIscreenPalette();
void GDIanimatePalette(HPALETTE unused, int32_t first, int32_t count, const qColorEntry* entries);

// A pixmap of at most 256 colours (8 bits) of a deeper one, the same size:
// its own colours when it has no more than 256, else the system 8-bit
// table's nearest colours. Null for null or an image that cannot be made.
HPIXMAP gTrueColorTo256(HPIXMAP pm);

// The system colour table of depth 1, 2, 4 or 8 (the 1-bit one for any
// other depth). Every table runs from white at index 0 to black at its
// last index.
const qColorTable& GDIgetMacColorTable(int32_t depth);
// A fresh colour table seed (above those of the system tables).
uint32_t GDInewSeed();
// Keeps a pixmap's lookup in step after its table's entries changed.
void GDIupdateLookup(HPIXMAPstruct& pm);

// The colour value (0x00BBGGRR) of pixel x, y of a pixmap of any depth
// (a mask: black where set, white where clear), and its alpha (255 but
// for RGBA and BGRA pixels).
uint32_t GDIpixelColour(const HPIXMAPstruct& pm, int32_t x, int32_t y);
uint8_t GDIpixelAlpha(const HPIXMAPstruct& pm, int32_t x, int32_t y);
// Sets pixel x, y to a colour value and alpha; an indexed pixmap takes the
// table's nearest colour, a mask sets the bit for any colour darker than
// middle gray.
void GDIsetPixelColour(HPIXMAPstruct& pm, int32_t x, int32_t y, uint32_t colour, uint8_t alpha = 255);
// The index of the table's colour nearest to a colour (exact when present).
int32_t GDInearestIndex(const qColorTable& table, uint32_t colour);

// Where red, green, blue and alpha lie among the four bytes of a 32-bit
// pixel of a format.
struct GDIchannels {
  int r, g, b, a;
};
GDIchannels GDIchannelsOf(uint32_t format);

// A native 32-bit word of a colour value, and back.
inline uint32_t GDInativePixel(uint32_t colour) {
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
inline uint32_t GDIcolourOfNative(uint32_t px) {
  return ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16);
}
