#pragma once
// Copies of bitmaps onto a 32-bit pixmap that stands for the device being
// drawn on: straight or through a 1-bit mask, alpha images blended,
// chiselled (engraved) 1-bit shapes, veils over a masked area; and the
// masks, silhouettes and alpha variants made from an image. These are the
// pixel rules icons are drawn with; windows and device contexts are not
// here.
//
// Rectangles are qrect (right and bottom inclusive). Placement: the source
// rectangle is the given one; with stretch the source is scaled into the
// destination, else the destination becomes the source's size at the
// given destination's top-left. Pixels outside the target are skipped.

#include <cstdint>

#include "platform/pixmap.h"
#include "platform/screen.h"

// The placement rule: the destination without stretching.
void GDIplaceRect(const qrect& source, qrect& destination, bool stretch);

// Bit x, y of a 1-bit pixmap.
bool GDImaskBit(const HPIXMAPstruct& mask, int32_t x, int32_t y);
void GDIsetMaskBit(HPIXMAPstruct& mask, int32_t x, int32_t y, bool on);

// Copies source pixels into the target, only where the mask (same
// coordinates as the source; null for none) is set.
void GDIdrawBitmap(HPIXMAP target, HPIXMAP image, HPIXMAP mask, const qrect& source, qrect destination, bool stretch);
// Blends an RGBA image into the target by its alpha: d = (s A + d (255 -
// A) + 127) / 255, so that opaque pixels come out exact and transparent
// ones leave the target as it was.
void GDIdrawAlphaBitmap(HPIXMAP target, HPIXMAP image, const qrect& source, qrect destination, bool stretch);
// The engraved look of a 1-bit shape: its set bits in white one pixel
// right and down, then in the face shade in place.
void GDIdrawBitmapChisel(HPIXMAP target, HPIXMAP shape, const qrect& source, qrect destination, bool stretch,
                         uint32_t shade);
// A veil over the masked area (the whole destination without a mask):
// half white for the colour 0xFFFFFF, half black for any other.
void GDIhiliteBitmap(HPIXMAP target, HPIXMAP mask, const qrect& source, qrect destination, uint32_t colour);

// A 1-bit mask of an image: set where the pixel differs from the
// transparent colour.
HPIXMAP GDImakeMask(HPIXMAP image, uint32_t transparent);
// A 1-bit silhouette: set where the pixel is neither the key colour nor
// light (blue above 0x8887 and green:red above 0x88888887 in 16-bit
// components).
HPIXMAP GDImakeChisel(HPIXMAP image, uint32_t key);
// A gray copy (0.299 R + 0.587 G + 0.114 B), same size, native format.
HPIXMAP GDImakeGray(HPIXMAP image);
// An RGBA copy with every alpha scaled by level / 255.
HPIXMAP GDIsetAlphaLevel(HPIXMAP image, int32_t level);
// An RGBA copy with the colour blended into every pixel at level / 255.
HPIXMAP GDImakeHilited(HPIXMAP image, int32_t level, uint32_t colour);
