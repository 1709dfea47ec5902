#pragma once
// Bitmaps drawn and copied into device contexts: straight, placed or
// stretched, through a 1-bit mask or with the background transparent;
// copies between contexts; masks made from images with a transparent
// colour (their colour table cached by seed and colour); the engraved and
// highlighted renderings; colour cursors; alpha images blended into a
// context and the pixel loops and byte orders of 32-bit images; pixmaps
// drawn straight, as masks, as silhouettes and in gray; and the colour
// operations on 32-bit images (gray scale, tint, alpha level, colour
// replacement). The pixel work is this layer's own code over the
// surface's pixels, within the port's clip.
//
// Placement: the source rectangle is the given one (null: the whole
// source); with stretch the source is scaled into the destination (nearest
// pixel), else the destination becomes the source's size at the given
// destination's top-left and the given destination is overwritten with it.
// Masks are scaled with their image.

#include <cstdint>

#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/screen.h"

// The placement rule: the destination without stretching.
void GDIplaceRect(const qrect& source, qrect& destination, bool stretch);

// Bit x, y of a 1-bit pixmap.
bool GDImaskBit(const HPIXMAPstruct& mask, int32_t x, int32_t y);
void GDIsetMaskBit(HPIXMAPstruct& mask, int32_t x, int32_t y, bool on);

// Draws a bitmap into a context; mask null, kMaskTransparent or a mask
// bitmap (same coordinates as the bitmap). Answers 0.
int32_t GDIdrawBitmap(HDCstruct* dc, HBITMAP bitmap, HBITMAP mask, const qrect* source, qrect* destination,
                      bool stretch);
// Copies pixels from one context to another (a source top above 0 moves
// the destination's top down by as much).
void GDIcopyBits(HDCstruct* from, HDCstruct* to, const qrect* source, qrect* destination, bool stretch);
// Masked copy between bitmaps: the mask's rectangle is mapped onto the
// destination with the source, so that a stretched mask is scaled too.
void sDoCopyMask(HBITMAP source, HBITMAP mask, HBITMAP destination, const qrect& srcrect, const qrect& maskrect,
                 const qrect& dstrect, bool stretch);

// Masks: a bit set where the source pixel is not the transparent colour.
void sMakeMask(HBITMAP source, const qrect* srcrect, HBITMAP mask, const qrect* dstrect, uint32_t transparent);
HBITMAP GDImaskFromBitmap(HDCstruct* dc, int32_t width, int32_t height, uint32_t transparent);
void GDImakeMask(HDCstruct* dc, const qrect* srcrect, HBITMAP mask, const qrect* dstrect, uint32_t transparent);
// A new mask of a whole image.
HPIXMAP GDImakeMask(HPIXMAP image, uint32_t transparent);
// How often the mask table was built (it is kept by seed and colour).
int32_t GDImaskTableBuilds();

// The engraved look of a 1-bit shape: its set bits white one pixel right
// and down, then in the face shade in place.
void GDIdrawBitmapChisel(HDCstruct* dc, HBITMAP shape, const qrect* source, qrect* destination, bool stretch);
// Darkens (about half brightness) or veils (half white for the colour
// 0xFFFFFF, else half black) the masked area; null mask: the rectangle.
// One pixel (0x00BBGGRR) as the highlighting in a colour leaves it: half
// way to white for plain white, else half way to black.
uint32_t GDIhilitedColour(uint32_t pixel, uint32_t colour);
void GDIhiliteBitmap(HDCstruct* dc, HBITMAP mask, const qrect* source, qrect* destination, uint32_t colour,
                     bool darken);

// A 16 x 16 colour cursor of an image and mask.
struct GDIcursor {
  uint16_t type = 0x8001;
  HBITMAP pixmap = nullptr;  // 8 bits, 16 x 16
  uint8_t image[32] = {};    // black-and-white image, 2 bytes a row
  uint8_t mask[32] = {};
  qpoint hot{1, 1};
  uint32_t id = 0;
};
GDIcursor* GDIcreateCursor(const qpoint* hot, HBITMAP image, HBITMAP mask);
void GDIdeleteCursor(GDIcursor* cursor);

// Alpha images. Blending is (s A + d (255 - A) + 127) / 255, so that an
// opaque pixel comes out as it is and a transparent one leaves the target
// as it was.
int32_t GDIdrawAlphaBitmap(HDCstruct* dc, HBITMAP image, const qrect* source, const qrect* destination);
int32_t DoAlphaBlend(HBITMAP destination, int32_t x, int32_t y, int32_t w, int32_t h, HBITMAP source, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh);
// The pixel loop over source columns sx..sx+cw and rows sy..sy+ch (both
// inclusive): modes 1 and 4 blend an RGBA source into the destination
// (4 with byte 0 of the alpha map as the alpha), 2 exchanges bytes 0 and
// 3, 5 to 10 reorder the bytes of each source pixel.
void drawImageAlpha(HBITMAP destination, int32_t x, int32_t y, HBITMAP source, int32_t sx, int32_t sy, int32_t cw,
                    int32_t ch, int32_t mode, HBITMAP alphamap);
// A new 32-bit work bitmap of the source rectangle scaled to nw x nh.
HBITMAP createPixMapSection(HBITMAP source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nw, int32_t nh);
// Native pixels to RGBA into the destination's buffer, and the in-place
// reorders (the pixel format field is left as it is).
void copyARGBdataToRGBA(HBITMAP source, HBITMAP destination);
void convertToARGB(HBITMAP pm);
void convertToRGBA(HBITMAP pm);
// A port context drawing into a new cleared 32-bit bitmap (memory).
HDCstruct* CreateBitmapContext(int32_t width, int32_t height, HBITMAP* memory);

// Pixmaps into contexts: straight (RGBA ones through their alpha, always
// scaled), as a mask into the mask bitmap selected into dc, as a
// black-and-white silhouette (white where the key colour or light), in
// gray.
int32_t GDIdrawHPIXMAP(HDCstruct* dc, HPIXMAP pm, const qrect* source, const qrect* destination, bool stretch);
void GDIdrawHPIXMAPmask(HDCstruct* maskdc, HPIXMAP pm, const qrect* destination, uint32_t transparent);
void convertRGBBitmapToMask(HPIXMAP pm, const qrect* source, HBITMAP mask, const qrect* destination,
                            uint32_t transparent);
void GDIdrawHPIXMAPchisel(HDCstruct* dc, HPIXMAP pm, const qrect* destination, uint32_t key);
void GDIdrawHPIXMAPchiselEx(HDCstruct* dc, HPIXMAP pm, const qrect* destination);
// The silhouette rule: white (false) for the key colour and light colours.
bool GDIchiselBlack(uint32_t colour, uint32_t key);

// Onto pixmaps (the picture manager composes icons with these).
void GDIdrawBitmap(HPIXMAP target, HPIXMAP image, HPIXMAP mask, const qrect& source, qrect destination, bool stretch);
void GDIdrawAlphaBitmap(HPIXMAP target, HPIXMAP image, const qrect& source, qrect destination, bool stretch);
void GDIdrawBitmapChisel(HPIXMAP target, HPIXMAP shape, const qrect& source, qrect destination, bool stretch,
                         uint32_t shade);
void GDIhiliteBitmap(HPIXMAP target, HPIXMAP mask, const qrect& source, qrect destination, uint32_t colour);
// A 1-bit silhouette of an image by the rule above (set = black).
HPIXMAP GDImakeChisel(HPIXMAP image, uint32_t key);

// Colour operations on 32-bit images; each gives a new bitmap and leaves
// its argument as it was.
HBITMAP GDImakeGrayScale(HPIXMAP pm);
// Each component c becomes (colour x amount + c x (255 - amount)) / 256;
// RGBA pixels of alpha 0 are left.
HBITMAP GDImakeHilited(HPIXMAP pm, int32_t amount, uint32_t colour);
// Every alpha a of an RGBA image becomes a x (255 - level) / 256.
HBITMAP GDIsetAlphaLevel(HBITMAP b, int32_t level);
void xGDIreplaceAlpha(HPIXMAP pm, uchar match, uint32_t colour, uchar alpha, uchar zero);
void xGDIreplaceColors(HPIXMAP pm, uint32_t from, uint32_t to, uchar alpha1, uchar alpha2, bool bytes123,
                       uint32_t others);
HBITMAP GDIreplaceColors(HBITMAP b, uint32_t from, uint32_t to, uchar alpha1, uchar alpha2, bool bytes123,
                         uint32_t others);
