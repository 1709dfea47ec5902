#pragma once
// Regions of the drawing layer: sets of pixels kept as bands of rectangles
// (Cairo's region type), for clipping, for the outlines and interiors that
// fills and frames paint, and for masks turned into shapes. Coordinates are
// the system's: qrect sides with right and bottom inclusive.

#include <cstdint>

#include "platform/screen.h"

struct _cairo_region;
struct HPIXMAPstruct;

// A region (`qrgn`): one set of pixels, owned. Copying copies the set.
class qrgn {
 public:
  qrgn();  // empty
  explicit qrgn(const qrect& r);
  qrgn(const qrgn& o);
  qrgn& operator=(const qrgn& o);
  ~qrgn();
  // Exchanges the two sets without copying either.
  void swap(qrgn& o) noexcept {
    _cairo_region* t = mRgn;
    mRgn = o.mRgn;
    o.mRgn = t;
  }

  bool empty() const;
  // The bounding box (right and bottom inclusive); all zero when empty.
  qrect bounds() const;
  bool contains(int32_t x, int32_t y) const;
  bool intersects(const qrect& r) const;
  void setrect(const qrect& r);
  void setempty();
  void unite(const qrgn& o);
  void unite(const qrect& r);
  void intersect(const qrgn& o);
  void intersect(const qrect& r);
  void subtract(const qrgn& o);
  void subtract(const qrect& r);
  void offset(int32_t dx, int32_t dy);
  // The rectangles of the set, top to bottom, left to right.
  int32_t count() const;
  qrect rect(int32_t i) const;
  bool operator==(const qrgn& o) const;

  // The region itself; null while the set is empty.
  _cairo_region* native() const { return mRgn; }

 private:
  friend qrgn GDImaskToRegion(const HPIXMAPstruct& mask, int32_t dx, int32_t dy);
  _cairo_region* mRgn;  // null: the empty set
};

// Wide open: the outer limit every clip starts from.
inline constexpr qrect kWideOpen{-32768, -32768, 32766, 32766};

// The region of a 1-bit pixmap's set bits, each moved by (dx, dy).
qrgn GDImaskToRegion(const HPIXMAPstruct& mask, int32_t dx = 0, int32_t dy = 0);

// A new region holding a rectangle (right and bottom inclusive).
qrgn* GDIcreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Frees a region; null is ignored.
void GDIdeleteRgn(qrgn* rgn);
// A region's bounds (right and bottom inclusive).
inline void GDIgetRgnBox(const qrgn* rgn, qrect* r) { *r = rgn->bounds(); }
// True when the rectangle meets the region.
bool GDIrectInRegion(const qrgn* rgn, const qrect* r);
