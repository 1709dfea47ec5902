// Pixel copies, masks, blends and derived images: the layer's own loops
// over a context's surface (within its clip) and over bitmaps.

#include "platform/pixdraw.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdicolor.h"

namespace {

// Rectangles hold their last column and row inside them, hence the + 1: left 10 and right 19 make
// 10 columns, and right = left - 1 makes 0, which the callers treat as empty. Widening to 64 bits
// first keeps the subtraction from overflowing, and lets the scaling products built on these sizes
// run in 64 bits too.
int64_t width(const qrect& r) { return int64_t{r.right} - r.left + 1; }
int64_t height(const qrect& r) { return int64_t{r.bottom} - r.top + 1; }
// A qrect is written top, left, bottom, right, so the height comes before the width here.
qrect whole(const HPIXMAPstruct& b) { return qrect{0, 0, b.height - 1, b.width - 1}; }

// True where the bytes of a bitmap can be read straight as native words; anything else has to go
// through the colour accessors pixel by pixel.
bool nativeWords(const HPIXMAPstruct& b) {
  return b.depth == 32 && (b.format == kPixNative || b.format == kPixNativeDirect);
}

// A source of pixels: a bitmap of any depth (1-bit ones colourised in the
// foreground and background colours), or the native words of a surface.
struct source {
  // Borrowed, like words: the bitmap or buffer must outlive the source. Null when the source was
  // set up from surface words alone, as in GDIcopyBits.
  const HPIXMAPstruct* bm = nullptr;
  const uint32_t* words = nullptr;
  // The stride counts 32-bit words, not bytes, so it is added to words directly.
  int32_t stride = 0, w = 0, h = 0;
  uint32_t fore = 0, back = 0xFFFFFF;  // native words

  // Takes fore and back as colours with red in the low byte and keeps them as native words, so
  // that pixel() need not convert them again. The words pointer stays null for a bitmap that is
  // not in native format, and copyinto reads that as the sign to go through pixel().
  static source of(const HPIXMAPstruct& b, uint32_t fore, uint32_t back) {
    source s;
    s.bm = &b;
    s.w = b.width;
    s.h = b.height;
    if (nativeWords(b)) {
      s.words = reinterpret_cast<const uint32_t*>(b.pixels.data());
      s.stride = b.rowbytes / 4;
    }
    s.fore = GDInativePixel(fore);
    s.back = GDInativePixel(back);
    return s;
  }
  // Tests words first because bm may be null when they are set. There is no range check on x and y
  // here: callers compare them with w and h beforehand. Native words come back with the top byte
  // forced to opaque, whatever alpha they held.
  uint32_t pixel(int32_t x, int32_t y) const {
    if (words) return words[static_cast<ptrdiff_t>(y) * stride + x] | 0xFF000000u;
    if (bm->depth == 1) return GDImaskBit(*bm, x, y) ? fore : back;
    return GDInativePixel(GDIpixelColour(*bm, x, y));
  }
};

// A copy into a context: every destination pixel within the clip takes the
// source pixel it maps onto (nearest), where the mask (mapped the same way
// from its own rectangle) is set; with transparent, source pixels of the
// background colour leave the destination as it was.
struct copyjob {
  copyjob(const source* s, const qrect& from, const qrect& to) : src(s), srcrect(from), dstrect(to) {}
  const source* src;
  qrect srcrect, dstrect;
  const HPIXMAPstruct* mask = nullptr;
  // Meaningful only with a mask. It may differ in size from the other two rectangles, and the mask
  // is then scaled on its own.
  qrect maskrect;
  bool transparent = false;
  // Compared on the low 24 bits only, so the alpha byte never decides a match.
  uint32_t background = 0;  // native word
};

// An image painted into a rectangle of a context without pixels (a PDF or
// PostScript page), scaled to it and within the port's clip; the image is
// released.
void paintimage(HDCstruct* dc, cairo_surface_t* image, int64_t iw, int64_t ih, const qrect& dst) {
  // The pixels were written through the data pointer, so Cairo has to be told before it uses the
  // image as a source.
  cairo_surface_mark_dirty(image);
  // Must come before dc->cr is read, since the context's cairo_t is taken only after this check.
  dc->doCheckCGContext();
  cairo_t* cr = dc->cr;
  // The operator, clip, translation and scale set below last until the restore, so later drawing
  // in the context does not inherit them.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // The rectangle stays in port coordinates; the port origin is subtracted only on the paths that
  // write pixels themselves.
  cairo_rectangle(cr, dst.left, dst.top, static_cast<double>(width(dst)), static_cast<double>(height(dst)));
  cairo_clip(cr);
  cairo_translate(cr, dst.left, dst.top);
  // Image units become destination units: an image 10 wide painted into 40 columns is scaled by 4.
  // Division by iw and ih needs them above zero, which the callers have checked.
  cairo_scale(cr, static_cast<double>(width(dst)) / static_cast<double>(iw),
              static_cast<double>(height(dst)) / static_cast<double>(ih));
  cairo_set_source_surface(cr, image, 0, 0);
  // Nearest sampling keeps enlarged pixels as hard squares, as the pixel loops do, where Cairo's
  // default filter would smooth them.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

// The copy of a job into a context without pixels: the source rectangle as
// an image, clear where the mask is clear or (transparent) where a pixel has
// the background colour.
void vectorcopy(HDCstruct* dc, const copyjob& job) {
  // The image is built at the size of the source rectangle and left for paintimage to scale, so
  // the page receives the source's own pixels. copyinto has already turned away empty rectangles,
  // which keeps the divisions by sw and sh valid.
  const int64_t sw = width(job.srcrect), sh = height(job.srcrect);
  const int64_t mw = width(job.maskrect), mh = height(job.maskrect);
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(sw), static_cast<int>(sh));
  cairo_surface_flush(image);
  uint8_t* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const source& s = *job.src;
  const HPIXMAPstruct* mask = job.mask;
  for (int64_t oy = 0; oy < sh; oy++) {
    auto* row = reinterpret_cast<uint32_t*>(data + oy * stride);
    const int32_t sy = job.srcrect.top + static_cast<int32_t>(oy);
    for (int64_t ox = 0; ox < sw; ox++) {
      const int32_t sx = job.srcrect.left + static_cast<int32_t>(ox);
      // Zero is fully clear in premultiplied ARGB. It is written before the tests so that each
      // continue below leaves a hole through which the page shows.
      row[ox] = 0;
      if (sx < 0 || sy < 0 || sx >= s.w || sy >= s.h) continue;
      if (mask) {
        // The mask is mapped from the source offset here, not from the destination: with sw = 4
        // and mw = 8, offset 3 reads mask column 6.
        const int32_t mx = job.maskrect.left + static_cast<int32_t>(ox * mw / sw);
        const int32_t my = job.maskrect.top + static_cast<int32_t>(oy * mh / sh);
        if (mx < 0 || my < 0 || mx >= mask->width || my >= mask->height || !GDImaskBit(*mask, mx, my)) continue;
      }
      const uint32_t p = s.pixel(sx, sy);
      if (job.transparent && (p & 0xFFFFFF) == (job.background & 0xFFFFFF)) continue;
      // At full alpha a premultiplied pixel equals its plain colour, so no multiplication is
      // needed.
      row[ox] = p | 0xFF000000u;
    }
  }
  paintimage(dc, image, sw, sh, job.dstrect);
}

// A copy at the same size from native words: whole rows, or through the
// mask a byte (eight pixels) at a time where it is all set or all clear.
void copysame(const GDIpixels& px, const source& s, const copyjob& job, const qrect& dev, const qrect& area) {
  // Relies on conditions that copyinto tests first: native words, no transparent colour, and equal
  // sizes for source, destination and any mask. An offset in the destination is then the same
  // offset in the other two. The dev rectangle is the whole destination in device coordinates and
  // area its clipped part.
  const HPIXMAPstruct* mask = job.mask;
  for (int32_t y = area.top; y <= area.bottom; y++) {
    const int32_t sy = job.srcrect.top + (y - dev.top);
    if (sy < 0 || sy >= s.h) continue;
    // The columns whose source pixels lie inside the source.
    const int32_t sx0 = job.srcrect.left + (area.left - dev.left);
    // lo and hi are offsets from area.left. If the source column at area.left is -3, lo is 3; if
    // it is 4 in a source 10 wide, hi is at most 5. Columns outside that span keep what the
    // destination had.
    const int32_t lo = std::max(0, -sx0), hi = std::min(area.right - area.left, s.w - 1 - sx0);
    if (hi < lo) continue;
    // Both pointers are set up to take the same i: from[i] is source column sx0 + i and to[i] is
    // device column area.left + i.
    const uint32_t* from = s.words + static_cast<ptrdiff_t>(sy) * s.stride + sx0;
    uint32_t* to = px.row(y) + area.left;
    if (!mask) {
      for (int32_t i = lo; i <= hi; i++) to[i] = from[i] | 0xFF000000u;
      continue;
    }
    const int32_t my = job.maskrect.top + (y - dev.top);
    if (my < 0 || my >= mask->height) continue;
    const uint8_t* mrow = mask->pixels.data() + static_cast<size_t>(my) * static_cast<size_t>(mask->rowbytes);
    const int32_t mx0 = job.maskrect.left + (area.left - dev.left);
    // Narrows the span again to columns the mask has, so the byte reads below stay within its row.
    // Beyond the mask nothing is copied, as if its bits were clear.
    const int32_t mlo = std::max(lo, -mx0), mhi = std::min(hi, mask->width - 1 - mx0);
    // Mask bytes: all set, eight pixels copied; all clear, none; else bit
    // by bit. The ends of the span are done bit by bit.
    int32_t i = mlo;
    // Steps singly until the mask column is a multiple of 8. With mx0 = 5 and mlo = 0 it handles
    // columns 5, 6 and 7, and the byte loop starts at column 8.
    for (; i <= mhi && ((mx0 + i) & 7) != 0; i++)
      if ((mrow[(mx0 + i) >> 3] >> (7 - ((mx0 + i) & 7))) & 1) to[i] = from[i] | 0xFF000000u;
    // The test on i + 7 admits only whole bytes within the span. As mx0 + i is a multiple of 8
    // here, one mask byte covers exactly the pixels i to i + 7, the highest bit being the
    // leftmost.
    for (; i + 7 <= mhi; i += 8) {
      const uint8_t bits = mrow[(mx0 + i) >> 3];
      if (bits == 0) continue;
      uint32_t* t = to + i;
      const uint32_t* f = from + i;
      if (bits == 0xFF) {
        for (int k = 0; k < 8; k++) t[k] = f[k] | 0xFF000000u;
      } else {
        for (int k = 0; k < 8; k++)
          if ((bits >> (7 - k)) & 1) t[k] = f[k] | 0xFF000000u;
      }
    }
    // At most seven columns are left once the byte loop ends.
    for (; i <= mhi; i++)
      if ((mrow[(mx0 + i) >> 3] >> (7 - ((mx0 + i) & 7))) & 1) to[i] = from[i] | 0xFF000000u;
  }
}

// The common end of the copying calls. A context without pixels gets an image through vectorcopy;
// otherwise the destination is moved to device coordinates and filled clip rectangle by clip
// rectangle, with copysame for plain copies at the same size and the general loop for scaling,
// conversion or a transparent colour.
void copyinto(HDCstruct* dc, const copyjob& job) {
  const int64_t sw = width(job.srcrect), sh = height(job.srcrect);
  const int64_t dw = width(job.dstrect), dh = height(job.dstrect);
  // Empty or inverted rectangles end here, which also rules out division by zero in the mappings
  // below and in vectorcopy.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const int64_t mw = width(job.maskrect), mh = height(job.maskrect);
  if (GDIisVectorSurface(dc)) {
    vectorcopy(dc, job);
    return;
  }
  // Port to device coordinates: with portoriginv 20, a top of 50 becomes row 30. The clip
  // rectangles intersected below are in device coordinates as well.
  const qrect dev{job.dstrect.top - dc->portoriginv, job.dstrect.left - dc->portoriginh,
                  job.dstrect.bottom - dc->portoriginv, job.dstrect.right - dc->portoriginh};
  // Paired with GDIendPixels at the end, so an early return must not be added between the two.
  GDIpixels px = GDIbeginPixels(dc);
  const source& s = *job.src;
  const HPIXMAPstruct* mask = job.mask;
  // Offsets are measured from dev and not from the clipped area, so a pixel gets the same source
  // pixel however the clip is cut up.
  for (const qrect& c : GDIdeviceClip(dc)) {
    qrect area;
    if (!GDIintersectRect(&area, &c, &dev)) continue;
    const int32_t n = area.right - area.left + 1;
    // A transparent colour rules out the fast path because copysame compares no colours; a mask of
    // another size does because copysame never scales.
    if (s.words && !job.transparent && sw == dw && sh == dh && (!mask || (mw == dw && mh == dh))) {
      copysame(px, s, job, dev, area);
      continue;
    }
    // The source and mask column of every destination column, once.
    std::vector<int32_t> sxs(static_cast<size_t>(n)), mxs(mask ? static_cast<size_t>(n) : 0);
    // Doing the divisions here costs one per column instead of one per pixel. With sw = 3 and dw =
    // 6 the offsets 0 to 5 map to 0, 0, 1, 1, 2, 2. The products are 64-bit, so large rectangles
    // do not overflow them.
    for (int32_t i = 0; i < n; i++) {
      const int64_t ox = area.left + i - dev.left;
      sxs[static_cast<size_t>(i)] = job.srcrect.left + static_cast<int32_t>(ox * sw / dw);
      if (mask) mxs[static_cast<size_t>(i)] = job.maskrect.left + static_cast<int32_t>(ox * mw / dw);
    }
    for (int32_t y = area.top; y <= area.bottom; y++) {
      const int64_t oy = y - dev.top;
      const int32_t sy = job.srcrect.top + static_cast<int32_t>(oy * sh / dh);
      // Rows that map outside the source are left alone, not cleared; the column test below does
      // the same.
      if (sy < 0 || sy >= s.h) continue;
      const uint8_t* mrow = nullptr;
      if (mask) {
        const int32_t my = job.maskrect.top + static_cast<int32_t>(oy * mh / dh);
        if (my < 0 || my >= mask->height) continue;
        mrow = mask->pixels.data() + static_cast<size_t>(my) * static_cast<size_t>(mask->rowbytes);
      }
      uint32_t* row = px.row(y) + area.left;
      // Null for sources without native words, whose pixels are then converted one at a time by
      // pixel().
      const uint32_t* srow = s.words ? s.words + static_cast<ptrdiff_t>(sy) * s.stride : nullptr;
      for (int32_t i = 0; i < n; i++) {
        const int32_t sx = sxs[static_cast<size_t>(i)];
        if (sx < 0 || sx >= s.w) continue;
        if (mrow) {
          const int32_t mx = mxs[static_cast<size_t>(i)];
          // The range test has to come first, since the bit is read straight from the row without
          // GDImaskBit's own check.
          if (mx < 0 || mx >= mask->width || !((mrow[mx >> 3] >> (7 - (mx & 7))) & 1)) continue;
        }
        const uint32_t p = srow ? srow[sx] | 0xFF000000u : s.pixel(sx, sy);
        if (job.transparent && (p & 0xFFFFFF) == (job.background & 0xFFFFFF)) continue;
        row[i] = p;
      }
    }
  }
  GDIendPixels(dc);
}

// A port context over a bitmap for the length of a call.
struct onbitmap {
  HDCstruct* dc;
  // The bitmap stays the caller's; only the context belongs to this object. It must not be copied,
  // or two destructors would delete the same context.
  explicit onbitmap(HBITMAP b) : dc(GDIcreateSurfaceDC(kHDCport, nullptr)) { dc->selectBitmap(b); }
  ~onbitmap() {
    // The bitmap is let go before the context is deleted, so the context does not go while still
    // holding it.
    dc->selectBitmap(nullptr);
    GDIdeleteSurfaceDC(dc);
  }
};

// The mask table: per colour table entry whether it differs from the
// transparent colour, kept for the table's seed and that colour.
struct masktable {
  // The starting colour can match no real key, because the callers cut theirs to 24 bits. The
  // first use therefore builds the table even for a seed of 0.
  uint32_t seed = 0, colour = 0xFFFFFFFFu;
  std::vector<bool> set;
  int32_t builds = 0;
};
// One table for the whole program, holding a single seed and colour: alternating between two
// images or two keys rebuilds it each time.
masktable& maskCache() {
  static masktable t;
  return t;
}

// The chisel table likewise (black where the silhouette is).
masktable& chiselCache() {
  static masktable t;
  return t;
}

// Weighted mean with rounding, a being the share of s out of 255. An a of 0 gives d and 255 gives
// s exactly; s = 255, d = 0, a = 128 gives 32767 / 255 = 128.
uint8_t mix255(uint32_t s, uint32_t d, uint32_t a) { return static_cast<uint8_t>((s * a + d * (255 - a) + 127) / 255); }

// Mixes the three low bytes one by one. The byte order does not matter as long as both colours use
// the same one, and the top byte comes out as 0.
uint32_t blend(uint32_t s, uint32_t d, uint32_t a) {
  return mix255(s & 0xFF, d & 0xFF, a) | (uint32_t{mix255((s >> 8) & 0xFF, (d >> 8) & 0xFF, a)} << 8) |
         (uint32_t{mix255((s >> 16) & 0xFF, (d >> 16) & 0xFF, a)} << 16);
}

// Red is the low byte of a colour, so it takes the 0.299 weight. The sum is cut, not rounded: pure
// blue, 0xFF0000, gives 29.07 and so 0x1D1D1D.
uint32_t gray(uint32_t c) {
  const auto g = static_cast<uint32_t>(0.299 * (c & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * ((c >> 16) & 0xFF));
  return g | (g << 8) | (g << 16);
}

// A copy of an image at the same depth and format.
HPIXMAP copyOf(HPIXMAP pm) { return GDIbitmapToPIXMAP(pm, 0); }

// Every pixel of a pixmap through f(colour, alpha) -> (colour, alpha).
template <typename F>
void eachpixel(HPIXMAPstruct& pm, F f) {
  for (int32_t y = 0; y < pm.height; y++) {
    for (int32_t x = 0; x < pm.width; x++) {
      // The function gets these locals by reference and may change either one. Returning false
      // drops the changes, and the pixel is not written at all.
      uint32_t c = GDIpixelColour(pm, x, y);
      uint8_t a = GDIpixelAlpha(pm, x, y);
      if (f(c, a)) GDIsetPixelColour(pm, x, y, c, a);
    }
  }
}

qrect placed(const qrect* src, const HPIXMAPstruct& b) { return src ? *src : whole(b); }

}  // namespace

// Without stretch the destination keeps its top left corner and takes the source's size: a source
// 10 wide placed at left 30 ends at right 39. The rectangle is changed in place, so callers that
// pass on their own caller's rectangle report where the image landed.
void GDIplaceRect(const qrect& source, qrect& destination, bool stretch) {
  if (stretch) return;
  destination.right = static_cast<int32_t>(destination.left + width(source) - 1);
  destination.bottom = static_cast<int32_t>(destination.top + height(source) - 1);
}

// Pixels outside the mask read as clear, so callers may pass mapped coordinates unchecked. Within
// a byte the highest bit is the leftmost pixel: x = 10 is byte 1, shifted right by 5.
bool GDImaskBit(const HPIXMAPstruct& mask, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return false;
  return (mask.pixels[static_cast<size_t>(y) * static_cast<size_t>(mask.rowbytes) + static_cast<size_t>(x >> 3)] >>
          (7 - (x & 7))) & 1;
}

// Writes outside the mask are dropped. The bit order matches GDImaskBit: x = 10 sets or clears
// 0x20 in byte 1.
void GDIsetMaskBit(HPIXMAPstruct& mask, int32_t x, int32_t y, bool on) {
  if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return;
  uint8_t& b = mask.pixels[static_cast<size_t>(y) * static_cast<size_t>(mask.rowbytes) + static_cast<size_t>(x >> 3)];
  const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
  b = on ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
}

int32_t GDIdrawBitmap(HDCstruct* dc, HBITMAP bitmap, HBITMAP mask, const qrect* srcp, qrect* dstp, bool stretch) {
  if (GDIisOptionClick()) return stretch;
  GDIcheckPort(dc);
  // The colours are set before the bitmap is tested, so the context ends up with them even when
  // nothing is drawn.
  dc->fore = 0x000000;
  dc->pending |= kPendTextColour | kPendPenColour;
  // For a transparent copy the background colour is the key that picks out the pixels to skip, so
  // the caller's value has to survive.
  if (mask != kMaskTransparent) dc->back = 0xFFFFFF;
  if (!GDIisRealBitmap(bitmap) || !dstp) return 0;
  const qrect src = placed(srcp, *bitmap);
  GDIplaceRect(src, *dstp, stretch);
  const source s = source::of(*bitmap, dc->fore, dc->back);
  copyjob job{&s, src, *dstp};
  // The mask is read through the source rectangle, so it has to line up with the bitmap and not
  // with the destination. A real mask of any other depth is ignored and the copy is then opaque.
  if (GDIisRealBitmap(mask) && mask->depth == 1) {
    job.mask = mask;
    job.maskrect = src;
  } else if (mask == kMaskTransparent) {
    job.transparent = true;
    job.background = GDInativePixel(dc->back);
  }
  copyinto(dc, job);
  return 0;
}

void GDIcopyBits(HDCstruct* from, HDCstruct* to, const qrect* srcp, qrect* dstp, bool stretch) {
  if (GDIisOptionClick() || !srcp || !dstp) return;
  GDIcheckPort(to);
  to->back = 0xFFFFFF;
  to->fore = 0x000000;
  to->pending |= kPendTextColour | kPendPenColour;
  qrect src = *srcp;
  GDIplaceRect(src, *dstp, stretch);
  // Rows above the source's origin are cut from both rectangles: a top of -5 moves the source to 0
  // and the destination down by 5, so an unstretched copy stays aligned. The caller sees the moved
  // destination.
  if (src.top < 0) {
    dstp->top -= src.top;
    src.top = 0;
  }
  // The source's pixels as a bitmap of its surface (a copy when both are
  // one surface, so that overlapping copies read what was there).
  GDIpixels spx = GDIbeginPixels(from);
  HPIXMAPstruct view;
  view.width = spx.width;
  view.height = spx.height;
  view.depth = 32;
  view.rowbytes = spx.stride * 4;
  // The source goes to device coordinates here because the words are those of the surface. The
  // destination stays in port coordinates, as copyinto converts it.
  const qrect dsrc{src.top - from->portoriginv, src.left - from->portoriginh, src.bottom - from->portoriginv,
                   src.right - from->portoriginh};
  source s;
  std::vector<uint32_t> copy;
  if (from->surface == to->surface) {
    // Takes the full stride of every row, padding included, so that the same stride fits the copy
    // and the surface.
    copy.assign(spx.data, spx.data + static_cast<size_t>(spx.stride) * static_cast<size_t>(spx.height));
    s.words = copy.data();
  } else {
    s.words = spx.data;
  }
  s.stride = spx.stride;
  s.w = spx.width;
  s.h = spx.height;
  copyinto(to, copyjob{&s, dsrc, *dstp});
}

void sDoCopyMask(HBITMAP src, HBITMAP mask, HBITMAP dst, const qrect& srcrect, const qrect& maskrect,
                 const qrect& dstrect, bool stretch) {
  if (!GDIisRealBitmap(src) || !GDIisRealBitmap(dst)) return;
  // A local copy, so unlike the calls that take a pointer this one does not tell the caller the
  // adjusted rectangle.
  qrect d = dstrect;
  GDIplaceRect(srcrect, d, stretch);
  onbitmap on(dst);
  // A 1-bit source is copied as black for set bits and white for clear ones.
  const source s = source::of(*src, 0x000000, 0xFFFFFF);
  copyjob job{&s, srcrect, d};
  if (GDIisRealBitmap(mask)) job.mask = mask, job.maskrect = maskrect;
  copyinto(on.dc, job);
}

// Sets a mask bit where the source pixel differs from the transparent colour and clears it where
// they are equal, scaling by nearest pixel from the source rectangle to the destination one. Null
// rectangles stand for the whole of either bitmap.
void sMakeMask(HBITMAP src, const qrect* srcp, HBITMAP mask, const qrect* dstp, uint32_t transparent) {
  if (!GDIisRealBitmap(src) || !GDIisRealBitmap(mask) || mask->depth != 1) return;
  const qrect sr = placed(srcp, *src), dr = dstp ? *dstp : whole(*mask);
  const uint32_t colour = GDIresolveColor(transparent) & 0xFFFFFF;
  const int64_t sw = width(sr), sh = height(sr), dw = width(dr), dh = height(dr);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Depths of 2 to 8 bits can be answered per table entry; 1-bit and direct colour sources are
  // compared pixel by pixel.
  const bool indexed = src->depth > 1 && src->depth <= 8;
  masktable& cache = maskCache();
  // Seed and colour together are the key of the cache. Whoever changes a colour table must give it
  // a new seed, or masks go on being made from the old entries.
  if (indexed && (cache.seed != src->table.seed || cache.colour != colour)) {
    cache.set.assign(src->table.entries.size(), true);
    for (size_t i = 0; i < src->table.entries.size(); i++) {
      const qColorEntry& e = src->table.entries[i];
      cache.set[i] = (e.red | (uint32_t{e.green} << 8) | (uint32_t{e.blue} << 16)) != colour;
    }
    cache.seed = src->table.seed;
    cache.colour = colour;
    cache.builds++;
  }
  // The loops are cut to the mask's bounds, but the mapping still counts from the uncut dr, so a
  // partly outside rectangle keeps its scale. Mask bits whose source pixel does not exist keep
  // their old value.
  for (int32_t y = std::max(dr.top, 0); y <= std::min(dr.bottom, mask->height - 1); y++) {
    const int32_t sy = sr.top + static_cast<int32_t>((int64_t{y} - dr.top) * sh / dh);
    if (sy < 0 || sy >= src->height) continue;
    for (int32_t x = std::max(dr.left, 0); x <= std::min(dr.right, mask->width - 1); x++) {
      const int32_t sx = sr.left + static_cast<int32_t>((int64_t{x} - dr.left) * sw / dw);
      if (sx < 0 || sx >= src->width) continue;
      bool on;
      if (indexed) {
        // Unpacks an index with the leftmost pixel in the high bits. At depth 4, sx = 2 starts at
        // bit 8 and takes the upper half of byte 1 with a shift of 4; sx = 3 starts at bit 12 and
        // takes the lower half with a shift of 0.
        const int32_t bit = sx * src->depth;
        const uint8_t* row = src->pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(src->rowbytes);
        const size_t index = (row[bit >> 3] >> (8 - src->depth - (bit & 7))) & ((1 << src->depth) - 1);
        // An index beyond the colour table counts as transparent instead of reading past the end.
        on = index < cache.set.size() && cache.set[index];
      } else {
        on = GDIpixelColour(*src, sx, sy) != colour;
      }
      GDIsetMaskBit(*mask, x, y, on);
    }
  }
}

// Goes up by one when sMakeMask refills its table, so a second mask with the same seed and colour
// leaves it unchanged. The chisel table's builds are not included.
int32_t GDImaskTableBuilds() { return maskCache().builds; }

// The context's whole image is fitted to w by h: from one 100 wide to a mask 50 wide, every second
// column is tested. The caller owns the mask, and null means it could not be created.
HBITMAP GDImaskFromBitmap(HDCstruct* dc, int32_t w, int32_t h, uint32_t transparent) {
  HBITMAP mask = GDIcreateBitmap(w, h, 1);
  if (!mask) return nullptr;
  GDImakeMask(dc, nullptr, mask, nullptr, transparent);
  return mask;
}

void GDImakeMask(HDCstruct* dc, const qrect* srcp, HBITMAP mask, const qrect* dstp, uint32_t transparent) {
  // Comes before the bitmap's pixels are read, as sMakeMask looks at the bitmap and not at the
  // context's surface.
  dc->syncBitmap();
  if (dc->bitmap) {
    sMakeMask(dc->bitmap, srcp, mask, dstp, transparent);
    return;
  }
  // A surface of its own: its pixels as a 32-bit source.
  GDIpixels px = GDIbeginPixels(dc);
  HPIXMAPstruct view;
  view.width = px.width;
  view.height = px.height;
  view.depth = 32;
  view.rowbytes = px.stride * 4;
  // The view holds a copy of the surface's bytes, so making the mask never touches the surface
  // itself.
  view.pixels.assign(reinterpret_cast<uint8_t*>(px.data),
                     reinterpret_cast<uint8_t*>(px.data) + static_cast<size_t>(view.rowbytes) * px.height);
  sMakeMask(&view, srcp, mask, dstp, transparent);
}

// The new mask has the size of the image and belongs to the caller; a bitmap that is not real
// gives null.
HPIXMAP GDImakeMask(HPIXMAP image, uint32_t transparent) {
  if (!GDIisRealBitmap(image)) return nullptr;
  HPIXMAP mask = GDIcreateBitmap(image->width, image->height, 1);
  if (mask) sMakeMask(image, nullptr, mask, nullptr, transparent);
  return mask;
}

namespace {
// The shape's set bits in a colour.
void paintshape(HDCstruct* dc, HBITMAP shape, const qrect& src, const qrect& dst, uint32_t colour) {
  // The shape serves as both source and mask. Clear bits are masked out, so the white background
  // given here never reaches the destination and only set bits are painted, in the one colour.
  const source s = source::of(*shape, colour, 0xFFFFFF);
  copyjob job{&s, src, dst};
  job.mask = shape;
  job.maskrect = src;
  copyinto(dc, job);
}

void chisel(HDCstruct* dc, HBITMAP shape, const qrect* srcp, qrect* dstp, bool stretch, uint32_t shade) {
  if (GDIisOptionClick() || !GDIisRealBitmap(shape) || shape->depth != 1 || !dstp) return;
  GDIcheckPort(dc);
  dc->back = 0xFFFFFF;
  const qrect src = placed(srcp, *shape);
  GDIplaceRect(src, *dstp, stretch);
  // The white copy lies one pixel down and to the right and is painted first. In the other order
  // it would cover the shaded shape wherever the two overlap.
  const qrect moved{dstp->top + 1, dstp->left + 1, dstp->bottom + 1, dstp->right + 1};
  paintshape(dc, shape, src, moved, 0xFFFFFF);
  paintshape(dc, shape, src, *dstp, shade);
  dc->pending |= kPendTextColour | kPendPenColour;
}

// Every destination pixel under the mask (or the whole rectangle) through f.
template <typename F>
void eachmasked(HDCstruct* dc, HBITMAP mask, const qrect& src, const qrect& dst, F f) {
  const qrect dev{dst.top - dc->portoriginv, dst.left - dc->portoriginh, dst.bottom - dc->portoriginv,
                  dst.right - dc->portoriginh};
  const int64_t sw = width(src), sh = height(src), dw = width(dst), dh = height(dst);
  if (dw <= 0 || dh <= 0) return;
  // Without a 1-bit mask f runs on every pixel of the clipped rectangle. With one, places that map
  // outside it count as clear and are skipped.
  const bool usemask = GDIisRealBitmap(mask) && mask->depth == 1;
  GDIpixels px = GDIbeginPixels(dc);
  for (const qrect& c : GDIdeviceClip(dc)) {
    qrect area;
    if (!GDIintersectRect(&area, &c, &dev)) continue;
    for (int32_t y = area.top; y <= area.bottom; y++) {
      const int32_t my = src.top + static_cast<int32_t>((int64_t{y} - dev.top) * sh / dh);
      uint32_t* row = px.row(y);
      for (int32_t x = area.left; x <= area.right; x++) {
        if (usemask && !GDImaskBit(*mask, src.left + static_cast<int32_t>((int64_t{x} - dev.left) * sw / dw), my))
          continue;
        // The function works on colours with red in the low byte, so the surface word is converted
        // on the way in and again on the way out.
        row[x] = GDInativePixel(f(GDIcolourOfNative(row[x])));
      }
    }
  }
  GDIendPixels(dc);
}
}  // namespace

void GDIdrawBitmapChisel(HDCstruct* dc, HBITMAP shape, const qrect* srcp, qrect* dstp, bool stretch) {
  chisel(dc, shape, srcp, dstp, stretch, GDIfaceShade());
}

void GDIhiliteBitmap(HDCstruct* dc, HBITMAP mask, const qrect* srcp, qrect* dstp, uint32_t colour, bool darken) {
  if (GDIisOptionClick() || !dstp) return;
  GDIcheckPort(dc);
  dc->back = 0x7F7F7F;
  dc->fore = 0x000000;
  dc->pending |= kPendTextColour | kPendPenColour;
  // The mask's own bounds stand in for a missing source rectangle, and the destination itself when
  // there is no mask either, which makes the mapping one to one.
  const qrect src = srcp ? *srcp : GDIisRealBitmap(mask) ? whole(*mask) : *dstp;
  // Darkening fits the mask to the destination as given. The other way below first resizes the
  // destination to the source's size, and the caller sees that change.
  if (darken) {
    // Black stays black, white becomes medium gray, colours in between.
    eachmasked(dc, mask, src, *dstp, [](uint32_t c) {
      // The result is cut, not rounded: 0xFF gives 0x7F and 0x80 gives 0x3F.
      const auto half = [](uint32_t v) { return v * 0x7F / 0xFF; };
      return half(c & 0xFF) | (half((c >> 8) & 0xFF) << 8) | (half((c >> 16) & 0xFF) << 16);
    });
    return;
  }
  GDIplaceRect(src, *dstp, false);
  eachmasked(dc, mask, src, *dstp, [colour](uint32_t c) { return GDIhilitedColour(c, colour); });
}

// Lays a half strength veil over the pixel. The colour only chooses between a white veil, for
// plain white without the system colour bit, and a black one for anything else. A black pixel
// under white becomes 0x808080, a white one under black 0x7F7F7F.
uint32_t GDIhilitedColour(uint32_t pixel, uint32_t colour) {
  const uint32_t veil = (colour & 0xFFFFFF) == 0xFFFFFF && !(colour & kSysColorBit) ? 0xFFFFFF : 0x000000;
  return blend(veil, pixel, 128);
}

GDIcursor* GDIcreateCursor(const qpoint* hot, HBITMAP image, HBITMAP mask) {
  auto* c = new GDIcursor;
  c->pixmap = GDIcreateBitmap(16, 16, 8);
  constexpr qrect kCell{0, 0, 15, 15};
  if (GDIisRealBitmap(image)) {
    if (image->depth > 1 && image->depth <= 8) {
      c->pixmap->table.entries = image->table.entries;
      // Filled up to 256 entries so that any 8-bit index has one. The lookup is renewed after that
      // and before the copy below draws into the pixmap.
      c->pixmap->table.entries.resize(256, qColorEntry{});
      GDIupdateLookup(*c->pixmap);
    }
    c->pixmap->table.seed = GDInewSeed();
    sDoCopyMask(image, mask, c->pixmap, kCell, kCell, kCell, true);
    HBITMAP bw = GDIcreateBitmap(16, 16, 1);
    // The first pass reduces the image and the second the mask, both through the one 1-bit scratch
    // bitmap.
    for (int pass = 0; pass < 2; pass++) {
      HBITMAP from = pass == 0 ? image : mask;
      // Wipes the previous pass, so a missing mask or a picture smaller than 16 by 16 leaves zero
      // bits and not remains of the image.
      std::fill(bw->pixels.begin(), bw->pixels.end(), 0);
      if (GDIisRealBitmap(from))
        for (int32_t y = 0; y < 16 && y < from->height; y++)
          for (int32_t x = 0; x < 16 && x < from->width; x++)
            GDIsetPixelColour(*bw, x, y, GDIpixelColour(*from, x, y));
      // 16 rows of 16 bits are 32 bytes, which takes the scratch bitmap's rows to lie two bytes
      // apart.
      std::memcpy(pass == 0 ? c->image : c->mask, bw->pixels.data(), 32);
    }
    GDIdeleteBitmap(bw);
  }
  if (hot) c->hot = qpoint{std::min(hot->v, 16), std::min(hot->h, 16)};
  c->id = GDInewSeed();
  return c;
}

// Releases the pixmap made by GDIcreateCursor along with the cursor. The image and mask passed to
// that call were only read and remain the caller's.
void GDIdeleteCursor(GDIcursor* cursor) {
  if (!cursor) return;
  GDIdeleteBitmap(cursor->pixmap);
  delete cursor;
}

namespace {
// A rectangle of a 32-bit bitmap with its alpha, premultiplied as Cairo
// keeps images.
cairo_surface_t* alphaimage(const HPIXMAPstruct& b, const qrect& src) {
  // The surface returned has to be released by the caller; GDIdrawAlphaBitmap passes it to
  // paintimage, which does so.
  const int64_t sw = width(src), sh = height(src);
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(sw), static_cast<int>(sh));
  cairo_surface_flush(image);
  uint8_t* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int64_t oy = 0; oy < sh; oy++) {
    auto* row = reinterpret_cast<uint32_t*>(data + oy * stride);
    for (int64_t ox = 0; ox < sw; ox++) {
      const int32_t sx = src.left + static_cast<int32_t>(ox), sy = src.top + static_cast<int32_t>(oy);
      row[ox] = 0;
      if (sx < 0 || sy < 0 || sx >= b.width || sy >= b.height) continue;
      const uint32_t a = GDIpixelAlpha(b, sx, sy), n = GDInativePixel(GDIpixelColour(b, sx, sy));
      // Cairo expects colour already multiplied by alpha: 200 at alpha 128 becomes 100. Storing
      // the plain 200 would make clear edges far too bright.
      const auto pre = [a](uint32_t c) { return c * a / 255; };
      row[ox] = a << 24 | pre((n >> 16) & 0xFF) << 16 | pre((n >> 8) & 0xFF) << 8 | pre(n & 0xFF);
    }
  }
  return image;
}
}  // namespace

// Returns 1 on every path, including when nothing was drawn, so the result does not tell success
// from failure.
int32_t GDIdrawAlphaBitmap(HDCstruct* dc, HBITMAP image, const qrect* srcp, const qrect* dstp) {
  if (!GDIisRealBitmap(image) || image->depth != 32 || !dstp) return 1;
  GDIcheckPort(dc);
  const qrect src = placed(srcp, *image), dst = *dstp;
  const int64_t sw = width(src), sh = height(src), dw = width(dst), dh = height(dst);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 1;
  if (GDIisVectorSurface(dc)) {
    // The image keeps its alpha, and Cairo blends it over the page while scaling.
    paintimage(dc, alphaimage(*image, src), sw, sh, dst);
    return 1;
  }
  const qrect dev{dst.top - dc->portoriginv, dst.left - dc->portoriginh, dst.bottom - dc->portoriginv,
                  dst.right - dc->portoriginh};
  GDIpixels px = GDIbeginPixels(dc);
  for (const qrect& c : GDIdeviceClip(dc)) {
    qrect area;
    if (!GDIintersectRect(&area, &c, &dev)) continue;
    for (int32_t y = area.top; y <= area.bottom; y++) {
      const int32_t sy = src.top + static_cast<int32_t>((int64_t{y} - dev.top) * sh / dh);
      if (sy < 0 || sy >= image->height) continue;
      uint32_t* row = px.row(y);
      for (int32_t x = area.left; x <= area.right; x++) {
        const int32_t sx = src.left + static_cast<int32_t>((int64_t{x} - dev.left) * sw / dw);
        if (sx < 0 || sx >= image->width) continue;
        const uint32_t a = GDIpixelAlpha(*image, sx, sy);
        // Leaves the destination word untouched, and spares the blend for clear pixels.
        if (a == 0) continue;
        // Both sides are brought to red-low colours before mixing, as the bitmap's alpha is
        // applied to plain, not premultiplied, colour.
        row[x] = GDInativePixel(blend(GDIpixelColour(*image, sx, sy), GDIcolourOfNative(row[x]), a));
      }
    }
  }
  GDIendPixels(dc);
  return 1;
}

HBITMAP createPixMapSection(HBITMAP src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nw, int32_t nh) {
  if (!GDIisRealBitmap(src) || src->depth != 32) return nullptr;
  HBITMAP out = GDIcreateBitmap(nw, nh, 32);
  if (!out) return nullptr;
  // The bytes are moved without conversion, so the new bitmap must carry the source's format for
  // them to mean the same.
  out->format = src->format;
  for (int32_t oy = 0; oy < nh; oy++) {
    // Nearest row: with h = 10 and nh = 5, row 3 reads offset 6. A height or width of zero or less
    // never enters the loop, so the division needs no test of its own.
    const int32_t sy = y + static_cast<int32_t>(int64_t{oy} * h / nh);
    for (int32_t ox = 0; ox < nw; ox++) {
      const int32_t sx = x + static_cast<int32_t>(int64_t{ox} * w / nw);
      if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height) continue;
      // The four bytes as they are: no colour matching.
      std::memcpy(out->pixels.data() + static_cast<size_t>(oy) * out->rowbytes + static_cast<size_t>(ox) * 4,
                  src->pixels.data() + static_cast<size_t>(sy) * src->rowbytes + static_cast<size_t>(sx) * 4, 4);
    }
  }
  return out;
}

void drawImageAlpha(HBITMAP dst, int32_t x, int32_t y, HBITMAP src, int32_t sx, int32_t sy, int32_t cw, int32_t ch,
                    int32_t mode, HBITMAP alphamap) {
  if (!GDIisRealBitmap(src) || src->depth != 32) return;
  // Indexed by mode, then by byte: byte k of the result is the old byte numbered by the entry.
  // Mode 7 turns 10, 20, 30, 40 into 40, 10, 20, 30.
  static constexpr int kOrders[11][4] = {
      {0, 1, 2, 3}, {0, 1, 2, 3}, {3, 1, 2, 0}, {0, 1, 2, 3}, {0, 1, 2, 3}, {2, 1, 0, 3},
      {2, 1, 0, 3}, {3, 0, 1, 2}, {1, 2, 3, 0}, {3, 2, 1, 0}, {3, 2, 1, 0},
  };
  const bool blendmode = mode == 1 || mode == 4;
  // Blending reads the source as red, green, blue, alpha at bytes 0 to 3, so another format is
  // refused. The other modes never look at the destination, which may then be null.
  if (blendmode && (src->format != kPixRGBA || !GDIisRealBitmap(dst) || dst->depth != 32)) return;
  const bool dstcount3 = true;
  (void)dstcount3;
  const GDIchannels d = blendmode ? GDIchannelsOf(dst->format) : GDIchannels{};
  // cw and ch are the last offsets, not counts: a block 10 wide is passed as 9.
  for (int32_t j = 0; j <= ch; j++) {
    const int32_t ry = sy + j;
    if (ry < 0 || ry >= src->height) continue;
    for (int32_t i = 0; i <= cw; i++) {
      const int32_t rx = sx + i;
      if (rx < 0 || rx >= src->width) continue;
      uint8_t* s = src->pixels.data() + static_cast<size_t>(ry) * src->rowbytes + static_cast<size_t>(rx) * 4;
      if (!blendmode) {
        if (mode < 2 || mode > 10 || mode == 3 || mode == 4) continue;
        // The reordering modes rewrite the source bitmap in place. The copy is needed because a
        // byte may be overwritten before a later one asks for its old value.
        const uint8_t b[4] = {s[0], s[1], s[2], s[3]};
        for (int k = 0; k < 4; k++) s[k] = b[kOrders[mode][k]];
        continue;
      }
      const int32_t dx = x + i, dy = y + j;
      if (dx < 0 || dy < 0 || dx >= dst->width || dy >= dst->height) continue;
      uint8_t* p = dst->pixels.data() + static_cast<size_t>(dy) * dst->rowbytes + static_cast<size_t>(dx) * 4;
      uint32_t A = s[3];
      // In mode 4 the weight is the first byte of the alpha map's pixel, counted from the corner
      // of the block. Outside the map, or without one, the source's own alpha is used.
      if (mode == 4 && GDIisRealBitmap(alphamap) && alphamap->depth == 32 && dx - x < alphamap->width &&
          dy - y < alphamap->height)
        A = alphamap->pixels[static_cast<size_t>(dy - y) * alphamap->rowbytes + static_cast<size_t>(dx - x) * 4];
      p[d.r] = mix255(s[0], p[d.r], A);
      p[d.g] = mix255(s[1], p[d.g], A);
      p[d.b] = mix255(s[2], p[d.b], A);
      p[d.a] = mix255(mode == 1 ? A : s[3], p[d.a], A);
    }
  }
}

// Blends directly at equal size and otherwise through a temporary section scaled to w by h. The
// section keeps the source's format, so drawImageAlpha still draws only RGBA sources. The result
// is 1 whether or not anything was drawn.
int32_t DoAlphaBlend(HBITMAP dst, int32_t x, int32_t y, int32_t w, int32_t h, HBITMAP src, int32_t sx, int32_t sy,
                     int32_t sw, int32_t sh) {
  if (!GDIisRealBitmap(dst) || !GDIisRealBitmap(src) || w <= 0 || h <= 0) return 1;
  if (sw == w && sh == h) {
    drawImageAlpha(dst, x, y, src, sx, sy, w - 1, h - 1, 1, nullptr);
    return 1;
  }
  // Scaled first, its alpha scaled alike.
  HBITMAP scaled = createPixMapSection(src, sx, sy, sw, sh, w, h);
  if (!scaled) return 1;
  drawImageAlpha(dst, x, y, scaled, 0, 0, w - 1, h - 1, 1, nullptr);
  GDIdeleteBitmap(scaled);
  return 1;
}

void copyARGBdataToRGBA(HBITMAP src, HBITMAP dst) {
  if (!GDIisRealBitmap(src) || !GDIisRealBitmap(dst) || src->depth != 32 || dst->depth != 32) return;
  // Built aside and swapped in at the end, so src and dst may be the same bitmap. Pixels beyond
  // the shorter of the two buffers come out as zero.
  std::vector<uint8_t> fresh(dst->pixels.size(), 0);
  // Counts pixels along the buffers without regard to rows, so the picture keeps its shape only if
  // both bitmaps have the same row length.
  const size_t n = std::min(src->pixels.size(), fresh.size()) / 4;
  const GDIchannels s = GDIchannelsOf(kPixNative);
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = src->pixels.data() + i * 4;
    uint8_t* q = fresh.data() + i * 4;
    q[0] = p[s.r], q[1] = p[s.g], q[2] = p[s.b], q[3] = p[s.a];
  }
  dst->pixels.swap(fresh);
}

// Moves the bytes from red, green, blue, alpha order to the native one, and convertToRGBA undoes
// it. The format field is not touched, so a second call would shuffle the bytes again.
void convertToARGB(HBITMAP pm) {
  if (!GDIisRealBitmap(pm) || pm->depth != 32) return;
  const GDIchannels n = GDIchannelsOf(kPixNative);
  for (size_t i = 0; i + 3 < pm->pixels.size(); i += 4) {
    uint8_t* p = pm->pixels.data() + i;
    const uint8_t r = p[0], g = p[1], b = p[2], a = p[3];
    p[n.r] = r, p[n.g] = g, p[n.b] = b, p[n.a] = a;
  }
}

void convertToRGBA(HBITMAP pm) {
  if (!GDIisRealBitmap(pm) || pm->depth != 32) return;
  const GDIchannels n = GDIchannelsOf(kPixNative);
  for (size_t i = 0; i + 3 < pm->pixels.size(); i += 4) {
    uint8_t* p = pm->pixels.data() + i;
    // The four values are read before the first is stored, because the two orders share the same
    // four bytes.
    const uint8_t r = p[n.r], g = p[n.g], b = p[n.b], a = p[n.a];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
}

// The bitmap is handed out through memory as well as selected into the context. When it cannot be
// created the result is null and *memory is left as it was.
HDCstruct* CreateBitmapContext(int32_t w, int32_t h, HBITMAP* memory) {
  HBITMAP b = GDIcreateBitmap(w, h, 32);
  if (!b) return nullptr;
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, nullptr);
  dc->selectBitmap(b);
  if (memory) *memory = b;
  return dc;
}

int32_t GDIdrawHPIXMAP(HDCstruct* dc, HPIXMAP pm, const qrect* srcp, const qrect* dstp, bool stretch) {
  if (!GDIisRealBitmap(pm) || !dstp) return 0;
  const qrect src = placed(srcp, *pm);
  // RGBA images leave here before the context's colours are changed, and are scaled to the
  // destination whatever stretch says.
  if (pm->depth == 32 && pm->format == kPixRGBA) return (GDIdrawAlphaBitmap(dc, pm, &src, dstp), 0);
  if (GDIisOptionClick()) return 0;
  GDIcheckPort(dc);
  dc->fore = 0x000000;
  dc->back = 0xFFFFFF;
  dc->pending |= kPendTextColour | kPendPenColour;
  // Adjusted locally, so the caller's rectangle stays as it was, unlike in the GDIdrawBitmap that
  // takes a context.
  qrect dst = *dstp;
  if (!stretch) {
    dst.right = dst.left + pm->width - 1;
    dst.bottom = dst.top + pm->height - 1;
  }
  const source s = source::of(*pm, 0x000000, 0xFFFFFF);
  copyinto(dc, copyjob{&s, src, dst});
  return 0;
}

void convertRGBBitmapToMask(HPIXMAP pm, const qrect* srcp, HBITMAP mask, const qrect* dstp, uint32_t transparent) {
  sMakeMask(pm, srcp, mask, dstp, transparent);
}

void GDIdrawHPIXMAPmask(HDCstruct* maskdc, HPIXMAP pm, const qrect* dstp, uint32_t transparent) {
  if (!maskdc || !GDIisRealBitmap(maskdc->bitmap) || !GDIisRealBitmap(pm)) return;
  // The context's bitmap is synced before the mask is written into it, and reloaded afterwards so
  // that the context takes up the new bits.
  maskdc->syncBitmap();
  sMakeMask(pm, nullptr, maskdc->bitmap, dstp, transparent);
  maskdc->reloadBitmap();
}

// Black for a colour that is neither the key nor light. Multiplying by 257 widens a byte to 16
// bits, 0x88 to 0x8888. Light needs blue of at least 0x88, and green above 0x88, or equal to it
// with red of at least 0x88. So 0x888888 is light, 0x888887 is not, and 0x888900 is light with no
// red at all.
bool GDIchiselBlack(uint32_t c, uint32_t key) {
  const uint32_t r = (c & 0xFF) * 257, g = ((c >> 8) & 0xFF) * 257, b = ((c >> 16) & 0xFF) * 257;
  const bool light = b > 0x8887 && ((g << 16) | r) > 0x88888887u;
  return c != (GDIresolveColor(key) & 0xFFFFFF) && !light;
}

namespace {
// The whole pixmap into a rectangle of the context, each pixel mapped.
template <typename F>
void drawmapped(HDCstruct* dc, HPIXMAP pm, const qrect* dstp, F map) {
  if (GDIisOptionClick() || !GDIisRealBitmap(pm)) return;
  GDIcheckPort(dc);
  dc->back = 0xFFFFFF;
  dc->fore = 0x000000;
  dc->pending |= kPendTextColour | kPendPenColour;
  // A 32-bit bitmap can take whatever colour map returns, and pm itself stays unchanged.
  HPIXMAP mapped = GDIcreateBitmap(pm->width, pm->height, 32);
  if (!mapped) return;
  for (int32_t y = 0; y < pm->height; y++)
    for (int32_t x = 0; x < pm->width; x++) GDIsetPixelColour(*mapped, x, y, map(GDIpixelColour(*pm, x, y)));
  // Without a rectangle the pixmap goes to the port's origin at its own size.
  const qrect dst = dstp ? *dstp : whole(*pm);
  const source s = source::of(*mapped, 0, 0xFFFFFF);
  copyinto(dc, copyjob{&s, whole(*pm), dst});
  // Only after the copy, since the source reads the bitmap's pixels where they are.
  GDIdeleteBitmap(mapped);
}
}  // namespace

void GDIdrawHPIXMAPchisel(HDCstruct* dc, HPIXMAP pm, const qrect* dstp, uint32_t key) {
  masktable& cache = chiselCache();
  const bool indexed = GDIisRealBitmap(pm) && pm->depth <= 8;
  const uint32_t colour = GDIresolveColor(key) & 0xFFFFFF;
  if (indexed && (cache.seed != pm->table.seed || cache.colour != colour)) {
    cache.set.assign(pm->table.entries.size(), false);
    for (size_t i = 0; i < pm->table.entries.size(); i++) {
      const qColorEntry& e = pm->table.entries[i];
      cache.set[i] = GDIchiselBlack(e.red | (uint32_t{e.green} << 8) | (uint32_t{e.blue} << 16), colour);
    }
    cache.seed = pm->table.seed;
    cache.colour = colour;
    cache.builds++;
  }
  // Paints both values: pixels outside the silhouette are drawn white and do not keep what the
  // destination had.
  drawmapped(dc, pm, dstp, [&](uint32_t c) { return GDIchiselBlack(c, colour) ? 0x000000u : 0xFFFFFFu; });
}

void GDIdrawHPIXMAPchiselEx(HDCstruct* dc, HPIXMAP pm, const qrect* dstp) {
  drawmapped(dc, pm, dstp, gray);
  // The next silhouette builds its table again.
  chiselCache().seed = 0;
  chiselCache().colour = 0xFFFFFFFFu;
}

void GDIdrawBitmap(HPIXMAP target, HPIXMAP image, HPIXMAP mask, const qrect& src, qrect dst, bool stretch) {
  if (!GDIisRealBitmap(target) || !GDIisRealBitmap(image)) return;
  if (GDIisRealBitmap(mask) && mask->depth != 1) mask = nullptr;
  // The context lasts until the end of the function, so drawing is finished before the target is
  // let go.
  onbitmap on(target);
  GDIdrawBitmap(on.dc, image, mask, &src, &dst, stretch);
}

void GDIdrawAlphaBitmap(HPIXMAP target, HPIXMAP image, const qrect& src, qrect dst, bool stretch) {
  if (!GDIisRealBitmap(target) || !GDIisRealBitmap(image)) return;
  // Done here because the context version has no stretch argument and fits the image to whatever
  // rectangle it gets.
  GDIplaceRect(src, dst, stretch);
  onbitmap on(target);
  GDIdrawAlphaBitmap(on.dc, image, &src, &dst);
}

void GDIdrawBitmapChisel(HPIXMAP target, HPIXMAP shape, const qrect& src, qrect dst, bool stretch, uint32_t shade) {
  if (!GDIisRealBitmap(target)) return;
  onbitmap on(target);
  chisel(on.dc, shape, &src, &dst, stretch, shade);
}

void GDIhiliteBitmap(HPIXMAP target, HPIXMAP mask, const qrect& src, qrect dst, uint32_t colour) {
  if (!GDIisRealBitmap(target)) return;
  onbitmap on(target);
  GDIhiliteBitmap(on.dc, mask, &src, &dst, colour, false);
}

// Gives the silhouette as a 1-bit shape of the image's size, with bits set where GDIchiselBlack
// holds, so it can be passed on as the shape of the chisel calls. The caller owns it.
HPIXMAP GDImakeChisel(HPIXMAP image, uint32_t key) {
  if (!GDIisRealBitmap(image)) return nullptr;
  HPIXMAP shape = GDIcreateBitmap(image->width, image->height, 1);
  if (!shape) return nullptr;
  for (int32_t y = 0; y < image->height; y++)
    for (int32_t x = 0; x < image->width; x++) GDIsetMaskBit(*shape, x, y, GDIchiselBlack(GDIpixelColour(*image, x, y), key));
  return shape;
}

// Works on a copy, so pm is not changed and the caller owns the result; null means the copy
// failed.
HBITMAP GDImakeGrayScale(HPIXMAP pm) {
  HPIXMAP out = copyOf(pm);
  if (!out) return nullptr;
  eachpixel(*out, [](uint32_t& c, uint8_t&) {
    c = gray(c);
    return true;
  });
  return out;
}

HBITMAP GDImakeHilited(HPIXMAP pm, int32_t amount, uint32_t colour) {
  HPIXMAP out = copyOf(pm);
  if (!out) return nullptr;
  // The amount is the share of colour out of 255. Values outside the range are clamped, which also
  // keeps 255 - a from wrapping around.
  const uint32_t a = static_cast<uint32_t>(std::clamp(amount, 0, 255));
  const bool rgba = out->format == kPixRGBA;
  eachpixel(*out, [&](uint32_t& c, uint8_t& alpha) {
    // Fully clear pixels show no colour, so they are left as they are.
    if (rgba && alpha == 0) return false;
    uint32_t r = 0;
    for (int shift : {0, 8, 16})
      r |= ((((colour >> shift) & 0xFF) * a + ((c >> shift) & 0xFF) * (255 - a)) / 256) << shift;
    c = r;
    return true;
  });
  return out;
}

HBITMAP GDIsetAlphaLevel(HBITMAP b, int32_t level) {
  HPIXMAP out = copyOf(b);
  if (!out) return nullptr;
  // Other depths come back as a plain copy with the level not applied, so the caller still has a
  // bitmap to release.
  if (out->depth != 32) return out;
  if (out->format != kPixRGBA) {
    // Any other image becomes RGBA, each pixel keeping its own alpha
    // (native words are Cairo's, premultiplied: the colour is taken back out).
    HPIXMAP rgba = GDIcreateBitmapEx(out->width, out->height, 32);
    const GDIchannels at = GDIchannelsOf(out->format);
    // Only BGRA is taken to hold plain colours here; the other formats that reach this point are
    // treated as premultiplied.
    const bool premultiplied = out->format != kPixBGRA;
    for (int32_t y = 0; rgba && y < out->height; y++)
      for (int32_t x = 0; x < out->width; x++) {
        const uint8_t* p = out->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out->rowbytes) +
                           static_cast<size_t>(x) * 4;
        const uint32_t a = p[at.a];
        const auto straight = [&](int channel) {
          if (!premultiplied) return uint32_t{p[channel]};
          // Undoes the premultiplication with rounding: 100 at alpha 128 gives 25564 / 128 = 199.
          // Alpha 0 would divide by zero and has no colour to recover, and the cap handles a
          // channel larger than its alpha.
          return a == 0 ? 0u : std::min(255u, (p[channel] * 255u + a / 2) / a);
        };
        const uint32_t colour = straight(at.r) | (straight(at.g) << 8) | (straight(at.b) << 16);
        GDIsetPixelColour(*rgba, x, y, colour, static_cast<uint8_t>(a));
      }
    // The first copy is released whether or not the RGBA bitmap could be created, so the failure
    // return just below leaks nothing.
    GDIdeleteBitmap(out);
    out = rgba;
    if (!out) return nullptr;
  }
  // A higher level means more transparent: 255 takes alpha to 0, and 128 keeps 127 / 256 of it,
  // turning 255 into 126.
  const uint32_t keep = static_cast<uint32_t>(255 - std::clamp(level, 0, 255));
  eachpixel(*out, [&](uint32_t&, uint8_t& alpha) {
    alpha = static_cast<uint8_t>(alpha * keep / 256);
    return true;
  });
  return out;
}

// Pixels whose alpha equals match take the new colour and alpha, the rest are not written. Any
// value of zero other than 0 makes the call do nothing.
void xGDIreplaceAlpha(HPIXMAP pm, uchar match, uint32_t colour, uchar alpha, uchar zero) {
  if (!GDIisRealBitmap(pm) || pm->depth != 32 || zero != 0) return;
  const uint32_t c = GDIresolveColor(colour) & 0xFFFFFF;
  eachpixel(*pm, [&](uint32_t& px, uint8_t& a) {
    if (a != match) return false;
    px = c;
    a = alpha;
    return true;
  });
}

void xGDIreplaceColors(HPIXMAP pm, uint32_t from, uint32_t to, uchar alpha1, uchar alpha2, bool bytes123,
                       uint32_t others) {
  if (!GDIisRealBitmap(pm) || pm->depth != 32) return;
  const uint32_t f = GDIresolveColor(from) & 0xFFFFFF, t = GDIresolveColor(to) & 0xFFFFFF;
  // Compared before resolving: this one system colour value is a marker for leaving the other
  // pixels' colours alone, not a colour to paint with.
  const bool keepothers = others == GDIsysColorValue(49);
  const uint32_t o = GDIresolveColor(others) & 0xFFFFFF;
  eachpixel(*pm, [&](uint32_t& px, uint8_t& a) {
    if (px == f) {
      px = t;
      // With bytes123 only the three colour bytes change. Otherwise matching pixels get alpha1 and
      // the rest alpha2, even where the rest keep their colour.
      if (!bytes123) a = alpha1;
    } else {
      if (!keepothers) px = o;
      if (!bytes123) a = alpha2;
    }
    return true;
  });
}

// The same replacement on a copy that the caller owns. For a depth other than 32 the copy comes
// back unchanged.
HBITMAP GDIreplaceColors(HBITMAP b, uint32_t from, uint32_t to, uchar alpha1, uchar alpha2, bool bytes123,
                         uint32_t others) {
  HPIXMAP out = copyOf(b);
  if (!out) return nullptr;
  xGDIreplaceColors(out, from, to, alpha1, alpha2, bytes123, others);
  return out;
}
