#pragma once
// Pixmaps: bitmaps that own their pixels and, up to 8 bits deep, a private
// colour table. They carry pictures and icons between the stored forms and
// drawing. Only what pictures need so far: making, describing and freeing
// them, their colour entries, and the PNG glue (platform/pngglue.h).
//
// Pixels: rows from the top, rowbytes apart. 32 bits a pixel: four bytes,
// in the order alpha (or a filler), red, green, blue for the native format,
// and red, green, blue, alpha when the pixel format is kPixRGBA. 8 bits:
// one colour table index a pixel. 1 bit: bit 7 the leftmost, 1 = set.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kPixNative = 0;
inline constexpr uint32_t kPixRGBA = 0x52474241;
inline constexpr uint32_t kPixBGRA = 0x42475241;

// One colour table entry as callers exchange it: blue, green, red, reserved.
struct qColorEntry {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct HPIXMAPstruct {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t rowbytes = 0;
  uint32_t format = kPixNative;
  std::vector<uint8_t> pixels;
  std::vector<qColorEntry> colours;  // depths 2 to 8
};
using HPIXMAP = HPIXMAPstruct*;

// Width, height, highest colour index (0 for direct colour) and depth.
struct HPIXMAPinfo {
  int32_t width, height, maxindex, depth;
};

// A pixmap of a size and depth (1, 8 or 32), its pixels zero; an 8-bit one
// starts with a grey ramp as its colour table. Null for a depth it does not
// make or a size of no pixels or too many.
HPIXMAP GDIcreateHPIXMAP(int32_t width, int32_t height, int32_t depth, int32_t unused = 0);
void GDIdeleteHPIXMAP(HPIXMAP pm);
uint8_t* GDIlockHPIXMAP(HPIXMAP pm);
void GDIgetHPIXMAPinfo(HPIXMAP pm, HPIXMAPinfo* info);
// Colour entries from first on; the count is cut at the table's end.
int32_t GDIsetColorEntries(HPIXMAP pm, int32_t first, int32_t count, const qColorEntry* entries);
int32_t GDIgetColorEntries(HPIXMAP pm, int32_t first, int32_t count, qColorEntry* entries);
// RGBA images are drawn with their alpha.
inline int GDIhasAlphaSupport() { return 1; }

// The colour value (0x00BBGGRR) of pixel x, y of a 32-bit pixmap, and its
// alpha (255 for the native format).
uint32_t GDIpixelColour(const HPIXMAPstruct& pm, int32_t x, int32_t y);
uint8_t GDIpixelAlpha(const HPIXMAPstruct& pm, int32_t x, int32_t y);
// Sets pixel x, y of a 32-bit pixmap to a colour value and alpha.
void GDIsetPixelColour(HPIXMAPstruct& pm, int32_t x, int32_t y, uint32_t colour, uint8_t alpha = 255);
