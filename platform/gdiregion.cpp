// Regions over cairo_region_t: Cairo keeps them as y-x banded rectangles
// with exclusive right and bottom; the sides given and answered here are
// inclusive, so every conversion adds or takes one.

#include "platform/gdiregion.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <new>
#include <vector>

#include "platform/pixmap.h"

namespace {

// A qrect as Cairo's rectangle; empty (zero size) when right < left or
// bottom < top. Sides are kept within 32-bit range.
cairo_rectangle_int_t cr(const qrect& r) {
  const int64_t w = int64_t{r.right} - r.left + 1, h = int64_t{r.bottom} - r.top + 1;
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  return {r.left, r.top, static_cast<int>(std::min<int64_t>(w, INT32_MAX)),
          static_cast<int>(std::min<int64_t>(h, INT32_MAX))};
}

qrect qr(const cairo_rectangle_int_t& c) { return {c.y, c.x, c.y + c.height - 1, c.x + c.width - 1}; }

cairo_region_t* made(cairo_region_t* r) {
  // Cairo answers a shared error object when out of memory.
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  return r;
}

}  // namespace

// An empty set holds no region at all (null): most regions a run makes
// start empty, and none is made until a rectangle joins.
qrgn::qrgn() : mRgn(nullptr) {}

qrgn::qrgn(const qrect& r) : mRgn(nullptr) { setrect(r); }

qrgn::qrgn(const qrgn& o) : mRgn(o.empty() ? nullptr : made(cairo_region_copy(o.mRgn))) {}

qrgn& qrgn::operator=(const qrgn& o) {
  if (this != &o) {
    qrgn copy(o);
    swap(copy);
  }
  return *this;
}

qrgn::~qrgn() {
  if (mRgn) cairo_region_destroy(mRgn);
}

bool qrgn::empty() const { return !mRgn || cairo_region_is_empty(mRgn); }

qrect qrgn::bounds() const {
  if (empty()) return qrect{};
  cairo_rectangle_int_t c;
  cairo_region_get_extents(mRgn, &c);
  return qr(c);
}

bool qrgn::contains(int32_t x, int32_t y) const { return mRgn && cairo_region_contains_point(mRgn, x, y); }

bool qrgn::intersects(const qrect& r) const {
  const cairo_rectangle_int_t c = cr(r);
  return mRgn && c.width > 0 && cairo_region_contains_rectangle(mRgn, &c) != CAIRO_REGION_OVERLAP_OUT;
}

void qrgn::setrect(const qrect& r) {
  const cairo_rectangle_int_t c = cr(r);
  cairo_region_t* fresh = c.width > 0 ? made(cairo_region_create_rectangle(&c)) : nullptr;
  if (mRgn) cairo_region_destroy(mRgn);
  mRgn = fresh;
}

void qrgn::setempty() { setrect(qrect{0, 0, -1, -1}); }

void qrgn::unite(const qrgn& o) {
  if (o.empty()) return;
  if (!mRgn) {
    mRgn = made(cairo_region_copy(o.mRgn));
    return;
  }
  cairo_region_union(mRgn, o.mRgn);
}

void qrgn::unite(const qrect& r) {
  const cairo_rectangle_int_t c = cr(r);
  if (c.width <= 0) return;
  if (!mRgn) {
    mRgn = made(cairo_region_create_rectangle(&c));
    return;
  }
  cairo_region_union_rectangle(mRgn, &c);
}

void qrgn::intersect(const qrgn& o) {
  if (!mRgn) return;
  if (o.empty()) {
    setempty();
    return;
  }
  cairo_region_intersect(mRgn, o.mRgn);
}

void qrgn::intersect(const qrect& r) {
  if (!mRgn) return;
  const cairo_rectangle_int_t c = cr(r);
  if (c.width > 0)
    cairo_region_intersect_rectangle(mRgn, &c);
  else
    setempty();
}

void qrgn::subtract(const qrgn& o) {
  if (mRgn && !o.empty()) cairo_region_subtract(mRgn, o.mRgn);
}

void qrgn::subtract(const qrect& r) {
  const cairo_rectangle_int_t c = cr(r);
  if (mRgn && c.width > 0) cairo_region_subtract_rectangle(mRgn, &c);
}

void qrgn::offset(int32_t dx, int32_t dy) {
  if (mRgn) cairo_region_translate(mRgn, dx, dy);
}

int32_t qrgn::count() const { return mRgn ? cairo_region_num_rectangles(mRgn) : 0; }

qrect qrgn::rect(int32_t i) const {
  assert(i >= 0 && i < count());
  cairo_rectangle_int_t c;
  cairo_region_get_rectangle(mRgn, i, &c);
  return qr(c);
}

bool qrgn::operator==(const qrgn& o) const {
  if (empty() || o.empty()) return empty() == o.empty();
  return cairo_region_equal(mRgn, o.mRgn);
}

qrgn GDImaskToRegion(const HPIXMAPstruct& mask, int32_t dx, int32_t dy) {
  // Runs of set bits, row by row, made into one region at once.
  std::vector<cairo_rectangle_int_t> runs;
  if (mask.depth == 1) {
    for (int32_t y = 0; y < mask.height; y++) {
      const uint8_t* row = mask.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.rowbytes);
      int32_t x = 0;
      while (x < mask.width) {
        if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) {
          x++;
          continue;
        }
        const int32_t start = x;
        while (x < mask.width && ((row[x >> 3] >> (7 - (x & 7))) & 1)) x++;
        runs.push_back({start + dx, y + dy, x - start, 1});
      }
    }
  }
  qrgn out;
  if (!runs.empty()) out.mRgn = made(cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size())));
  return out;
}

qrgn* GDIcreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return new qrgn(qrect{top, left, bottom, right});
}

void GDIdeleteRgn(qrgn* rgn) { delete rgn; }

bool GDIrectInRegion(const qrgn* rgn, const qrect* r) { return rgn && r && rgn->intersects(*r); }
