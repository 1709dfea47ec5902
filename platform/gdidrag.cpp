// Drag images and the rubber band: overlay windows, the drag pixels made
// from an image and its mask, the slide back of a refused drag, and the
// one rubber band of the program.

#include "platform/gdidrag.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/gdihelpers.h"
#include "platform/oswindow.h"
#include "platform/pixdraw.h"

namespace {

// The way back is cut into this many parts. The last entry of kSlide must equal it, so that the
// last step covers the whole distance.
constexpr int32_t kSlideDivisions = 56;
// The steps of the slide back: fast, then slower, then pixel by pixel.
constexpr int32_t kSlide[16] = {1, 9, 17, 25, 33, 37, 41, 45, 49, 50, 51, 52, 53, 54, 55, 56};
// Whole milliseconds: the division gives 16, so the 16 steps of a slide wait 256 ms together.
constexpr uint32_t kTickMs = 1000 / 60;
// The alpha of the black inside the band; its one-pixel edge is drawn opaque.
constexpr double kBandShade = 0.15;

// One band at a time: a window here means that the band is showing, and null makes the next call
// create one.
GDIdragStruct gDragInfo;  // the rubber band's
int32_t gBandDrawings = 0;

// The struct keeps right and bottom exclusive while a qrect includes them, hence the 1 taken off.
// A top of 10 and a bottom of 20 become rows 10 to 19.
qrect boundsOf(const GDIdragStruct* d) { return qrect{d->top, d->left, d->bottom - 1, d->right - 1}; }

void releaseWindow(GDIdragStruct* d) {
  // The context comes from the window, so both pointers are cleared together and neither is left
  // pointing at freed memory. Deleting a null window does nothing, which lets GDIdragEnd call this
  // after a failed start.
  delete d->window;
  d->window = nullptr;
  d->cg = nullptr;
}

// The window's pixels cleared to transparent through Cairo.
void clearWindow(OSwindow* w) {
  cairo_t* cr = cairo_create(w->backbuffer());
  // Painting with the clear operator sets colour and alpha to zero; the default operator would
  // leave old pixels in place under a transparent source.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(w->backbuffer());
}

// An RGBA image's pixels (not premultiplied) into the whole window.
void drawAlphaImage(OSwindow* w, HPIXMAP image) {
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
  cairo_surface_flush(src);
  auto* data = cairo_image_surface_get_data(src);
  const int stride = cairo_image_surface_get_stride(src);
  for (int32_t y = 0; y < image->height; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    const uint8_t* in = image->pixels.data() + static_cast<size_t>(y) * image->rowbytes;
    for (int32_t x = 0; x < image->width; x++) {
      const uint32_t r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2], a = in[4 * x + 3];
      // Cairo's ARGB32 wants each colour multiplied by its alpha. The 127 rounds to the nearest
      // value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      const auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
    }
  }
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(w->backbuffer());
  // The source operator replaces alpha as well as colour, so transparent parts of the image stay
  // transparent in the window.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The scale has to be set before the source, because Cairo ties a source to the coordinates in
  // force when it is set. An image 32 pixels wide in a window of 64 is drawn at twice its size.
  cairo_scale(cr, static_cast<double>(w->width()) / image->width, static_cast<double>(w->height()) / image->height);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
}

// Tells whether a pixel belongs to the drag picture. The special mask value is compared before the
// mask is read as a bitmap, and under it every pixel but white counts. Pixels beyond a real mask's
// size do not. Negative coordinates are not tested here: the caller rules them out first.
bool maskSet(HBITMAP mask, HPIXMAP image, int32_t x, int32_t y) {
  if (!mask) return true;
  if (mask == kMaskTransparent) return GDIpixelColour(*image, x, y) != 0xFFFFFF;
  if (!GDIisRealBitmap(mask) || x >= mask->width || y >= mask->height) return false;
  return GDImaskBit(*mask, x, y);
}

}  // namespace

bool doCreateDragWind(GDIdragStruct* d) {
  const qrect b = boundsOf(d);
  // Empty bounds get no window: with exclusive sides left = right = 5, the inclusive right is 4
  // and lies before the left.
  if (b.right < b.left || b.bottom < b.top) return false;
  d->window = new OSwindow(b, 0, kOSclassOverlay);
  d->window->kind = kDragWindowKind;
  d->cg = d->window->dc();
  // A window without a context is of no use for drawing, so it is given up and the caller finds
  // null in both pointers.
  if (!d->cg) {
    releaseWindow(d);
    return false;
  }
  d->window->show(true);
  return true;
}

// The rectangle is in the image's own pixels and may reach beyond it; what lies outside comes out
// transparent. The three size results are written only once the buffer exists, and each may be
// null. The caller owns the buffer.
uint8_t* doCreateARGBbits(HPIXMAP image, HBITMAP mask, const qrect* rect, uchar opaque, int32_t* rowbytes,
                          int32_t* width, int32_t* height) {
  if (!GDIisRealBitmap(image) || !rect) return nullptr;
  const int32_t w = rect->right - rect->left + 1, h = rect->bottom - rect->top + 1;
  if (w <= 0 || h <= 0) return nullptr;
  const int32_t rb = w * 4;
  // The sizes are widened before they are multiplied, so a large picture does not overflow 32
  // bits; without memory the result is null rather than an exception.
  auto* bits = new (std::nothrow) uint8_t[static_cast<size_t>(rb) * static_cast<size_t>(h)];
  if (!bits) return nullptr;
  if (rowbytes) *rowbytes = rb;
  if (width) *width = w;
  if (height) *height = h;
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      uint8_t* p = bits + static_cast<size_t>(y) * rb + 4 * x;
      const int32_t sx = rect->left + x, sy = rect->top + y;
      const bool inside = sx >= 0 && sy >= 0 && sx < image->width && sy < image->height;
      // The bounds test must come first, since the mask and colour lookups take coordinates inside
      // the image.
      if (!inside || !maskSet(mask, image, sx, sy)) {
        std::memset(p, 0, 4);  // outside the mask: fully transparent
        continue;
      }
      const uint32_t c = GDIpixelColour(*image, sx, sy);
      // The colours are stored as they are, not multiplied by this alpha; doDrawARGBbits does that
      // when it copies them.
      p[0] = opaque ? 255 : kDragAlpha;
      p[1] = static_cast<uint8_t>(c & 0xFF);
      p[2] = static_cast<uint8_t>((c >> 8) & 0xFF);
      p[3] = static_cast<uint8_t>((c >> 16) & 0xFF);
    }
  return bits;
}

void doDisposeARGBbits(uint8_t* bits) { delete[] bits; }

void doDrawARGBbits(GDIdragStruct* d, const uint8_t* bits, int32_t rowbytes, int32_t width, int32_t height) {
  if (!d || !d->window || !bits) return;
  cairo_surface_t* s = d->window->backbuffer();
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The smaller of the two sizes is copied, so neither the buffer nor the window's surface is
  // overrun when they differ.
  const int32_t w = std::min(width, d->window->width()), h = std::min(height, d->window->height());
  for (int32_t y = 0; y < h; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    const uint8_t* in = bits + static_cast<size_t>(y) * rowbytes;
    for (int32_t x = 0; x < w; x++) {
      const uint32_t a = in[4 * x], r = in[4 * x + 1], g = in[4 * x + 2], b = in[4 * x + 3];
      // At the translucent alpha of 96 a full 255 becomes (24480 + 127) / 255 = 96, never more
      // than the alpha, as premultiplied pixels require.
      const auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
    }
  }
  cairo_surface_mark_dirty(s);
}

GDIdragStruct* GDIdragStart(HPIXMAP image, HBITMAP mask, const qrect* rect, const qpoint* mouse, const qpoint* offset,
                            uchar opaque) {
  if (!rect || !mouse || !offset) return nullptr;
  auto* d = new GDIdragStruct;
  d->mousev = static_cast<int16_t>(mouse->v);
  d->mouseh = static_cast<int16_t>(mouse->h);
  const GDIplatformRect b = GDIconv(*rect);
  // The rectangle is shifted by mouse and offset together: with the mouse at 100 and an offset of
  // -5, a left side of 0 starts the window at 95.
  const int32_t dh = offset->h + mouse->h, dv = offset->v + mouse->v;
  d->top = static_cast<int16_t>(b.top + dv), d->bottom = static_cast<int16_t>(b.bottom + dv);
  d->left = static_cast<int16_t>(b.left + dh), d->right = static_cast<int16_t>(b.right + dh);
  if (!doCreateDragWind(d)) {
    // GDIdragEnd also frees a struct that has no window, and the 1 keeps it from sliding.
    GDIdragEnd(d, 1);
    return nullptr;
  }
  clearWindow(d->window);
  // The alpha marker is no real bitmap, so it is handled here and not passed on as a mask.
  if (mask == HBITMAP_ISALPHA) {
    if (GDIisRealBitmap(image)) {
      // This changes the caller's image, which stays marked as RGBA after the drag.
      image->format = kPixRGBA;
      drawAlphaImage(d->window, image);
    }
  } else {
    int32_t rb = 0, w = 0, h = 0;
    if (uint8_t* bits = doCreateARGBbits(image, mask, rect, opaque, &rb, &w, &h)) {
      doDrawARGBbits(d, bits, rb, w, h);
      doDisposeARGBbits(bits);
    }
  }
  d->window->present();
  return d;
}

GDIdragStruct* GDIdragStart(const qrgn* rgn, const qpoint* mouse, const qpoint*) {
  if (!rgn || !mouse || rgn->empty()) return nullptr;
  auto* d = new GDIdragStruct;
  d->mousev = static_cast<int16_t>(mouse->v);
  d->mouseh = static_cast<int16_t>(mouse->h);
  const GDIplatformRect b = GDIconv(rgn->bounds());
  // The region is already in global coordinates, so neither the mouse nor the offset shifts it;
  // the mouse position is kept for later moves alone.
  d->top = b.top, d->left = b.left, d->bottom = b.bottom, d->right = b.right;
  if (!doCreateDragWind(d)) {
    delete d;
    return nullptr;
  }
  clearWindow(d->window);
  HDCstruct* dc = d->cg;
  GDIcheckPort(dc);
  const qrect all{0, 0, d->window->height() - 1, d->window->width() - 1};
  GDIdrawFocusRect(dc, &all);
  d->window->present();
  return d;
}

void GDIdragMove(GDIdragStruct* d, const qpoint* mouse) {
  if (!d || !d->window || !mouse) return;
  // The place is worked out from the start each time, so small errors cannot add up. A window
  // begun at 95 with the mouse at 100 stands at 125 when the mouse reaches 130.
  d->window->move(d->left + (mouse->h - d->mouseh), d->top + (mouse->v - d->mousev));
  d->window->present();
}

int32_t GDIdragSlide(int32_t startleft, int32_t starttop, int32_t left, int32_t top, GDIdragStep steps[16]) {
  // One division's share of the way, negative when the start lies to the left. From 112 back to 0
  // it is -2, so the first steps stand at 110, 94 and 78 and the last at 0.
  const double dx = static_cast<double>(startleft - left) / kSlideDivisions;
  const double dy = static_cast<double>(starttop - top) / kSlideDivisions;
  for (int i = 0; i < 16; i++)
    steps[i] = GDIdragStep{left + static_cast<int32_t>(std::trunc(kSlide[i] * dx)),
                           top + static_cast<int32_t>(std::trunc(kSlide[i] * dy))};
  return 16;
}

// Ends a drag and frees it; the pointer must not be used afterwards. With animation the caller
// waits here until the slide is over.
void GDIdragEnd(GDIdragStruct* d, uchar noAnimation) {
  if (!d) return;
  if (!noAnimation && d->window) {
    GDIdragStep steps[16];
    // The slide sets out from where the window stands now, read once before the first move changes
    // it.
    const qrect at = d->window->bounds();
    const int32_t n = GDIdragSlide(d->left, d->top, at.left, at.top, steps);
    for (int32_t i = 0; i < n; i++) {
      d->window->move(steps[i].left, steps[i].top);
      d->window->present();
      SDL_Delay(kTickMs);
    }
  }
  releaseWindow(d);
  delete d;
}

void GDIdrawDragSelectRect(const qrect* limit, const qrect* rect, uchar erase) {
  if (!limit || !rect) return;
  qrect clip;
  const bool meets = GDIintersectRect(&clip, rect, limit);
  // Erasing comes before the test of meets, so the band goes away even when the rectangle has left
  // the limit.
  if (erase) {
    releaseWindow(&gDragInfo);
    return;
  }
  // A rectangle wholly outside the limit leaves the band as it was last shown.
  if (!meets) return;
  bool fresh = false;
  if (!gDragInfo.window) {
    const GDIplatformRect b = GDIconv(clip);
    gDragInfo.top = b.top, gDragInfo.left = b.left, gDragInfo.bottom = b.bottom, gDragInfo.right = b.right;
    if (!doCreateDragWind(&gDragInfo)) return;
    fresh = true;
  }
  // Nothing returns between here and the matching call with true below; a new early exit would
  // have to restore it.
  GDIsetFlush(false);
  OSwindow* w = gDragInfo.window;
  const qrect now = w->bounds();
  bool resized = false;
  // The sides are inclusive in both rectangles, so equal differences mean equal sizes. A mere
  // change of place moves the window and keeps its picture; only a new size needs drawing again.
  if (clip.right - clip.left != now.right - now.left || clip.bottom - clip.top != now.bottom - now.top) {
    w->setbounds(clip);
    resized = true;
  } else if (clip.top != now.top || clip.left != now.left) {
    w->move(clip.left, clip.top);
  }
  const GDIplatformRect b = GDIconv(clip);
  gDragInfo.top = b.top, gDragInfo.left = b.left, gDragInfo.bottom = b.bottom, gDragInfo.right = b.right;
  gDragInfo.cg = w->dc();
  if (fresh || resized) {
    cairo_t* cr = cairo_create(w->backbuffer());
    const int32_t ww = w->width(), hh = w->height();
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_rectangle(cr, 0, 0, ww, hh);
    cairo_fill(cr);
    // The inside must replace the opaque black painted first. Drawn over it in the normal way,
    // thin black would leave it opaque. A window of 40 by 30 keeps a one-pixel edge around 38 by
    // 28.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, kBandShade);
    cairo_rectangle(cr, 1, 1, ww - 2, hh - 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    gBandDrawings++;
  }
  GDIsetFlush(true);
  w->present();
}

OSwindow* GDIdragSelectWindow() { return gDragInfo.window; }
int32_t GDIdragSelectDrawings() { return gBandDrawings; }

// The callback comes back unchanged and nothing is allocated; the data pointer is not kept.
GDIbmpCallback GDImakeBmpCallback(GDIbmpCallback callback, void*) { return callback; }
