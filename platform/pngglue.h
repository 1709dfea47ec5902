#pragma once
// PNG pictures through libpng: the header of PNG data, its decoding into a
// 32-bit pixmap, and the encoding of a pixmap, appended to the caller's
// storage through a sink. libpng does the work; this file only sets it up
// and keeps every read inside the data it was given.

#include <cstddef>
#include <cstdint>

#include "platform/pixmap.h"

// Where an encoding goes: append the bytes, false when they cannot be kept
// (the encoding then fails).
class pngsink {
 public:
  virtual ~pngsink() = default;
  virtual bool append(const uint8_t* bytes, size_t count) = 0;
};

// Reads PNG data. Without a pixmap only the header: width, height and a
// depth of 32 (alpha kept), 8 (palette) or 24. With one (32 bits deep and
// at least the image's size) the image is decoded into it as rows of
// width x 4 bytes: 16-bit samples cut to 8, palettes and grays expanded to
// colour, native pixels of alpha 255 without alpha (or with alpha
// stripped), and an image with alpha kept marks the pixmap RGBA. False for
// data libpng refuses, data that ends early, or a pixmap that does not fit.
bool gPngToHPIXMAP(const uint8_t* data, size_t length, HPIXMAP pm, int32_t* width, int32_t* height,
                   int32_t* depth, bool stripalpha);

// Encodes width x height pixels of a pixmap, 8 bits a sample, no interlace:
// colour type 6 (colour and alpha) for an RGBA pixmap unless opaque is set,
// 3 (a 256-entry palette) for 8 bits a pixel, else 2 (colour). The pixmap
// is not changed. False on any libpng error or a sink that refuses.
bool gHPIXMAPToPng(HPIXMAP pm, int32_t width, int32_t height, pngsink& out, bool opaque);
