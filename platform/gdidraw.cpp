// Drawing objects and primitives: the pattern table, pens and brushes with
// the stock ones, text and background colours, regions of shapes, and the
// primitives. Every shape becomes a Cairo path filled without
// antialiasing; the pen's pattern and transfer mode become the fill's
// source and operator (exclusive-or inverts through Cairo's difference
// operator, which on opaque pixels gives 255 - d exactly).

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fontcache.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"

namespace {

// Each byte one row, top first; bit 7 the leftmost pixel.
constexpr uint8_t kPatterns[kPatternCount][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF}, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF}, {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB},
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}, {0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11},
    {0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, {0x40, 0x04, 0x40, 0x04, 0x40, 0x04, 0x40, 0x04},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},
    {0x77, 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB}, {0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87},
    {0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66}, {0x4E, 0x9C, 0x39, 0x74, 0xE4, 0xC9, 0x93, 0x47},
    {0xAE, 0x5D, 0xBC, 0x75, 0xEA, 0xD5, 0xCB, 0x57}, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}, {0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87},
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};
constexpr int kGrayPattern = 18;  // one pixel in two

// What a fill paints: a pattern in two colours through a transfer mode.
struct paint {
  // Laid out like a row set of kPatterns; setsource inverts its own copy for the modes that ask
  // for it.
  uint8_t pattern[8];
  uint32_t fore, back;
  // Modes from kModePatCopy on count copy, or, exclusive-or and bit clear in turn; 12 to 15 do the
  // same with the pattern inverted.
  int32_t mode;
};

void rgb(cairo_t* cr, uint32_t c) {
  // Red sits in the low byte: 0x0000FF gives 1, 0, 0.
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Sets the fill's source and operator; false when nothing would change.
bool setsource(cairo_t* cr, const paint& p) {
  // A mode below kModePatCopy is taken as the pattern mode with the same low two bits, so 2 ends
  // up as exclusive-or. thinline repeats this reckoning and the two must agree.
  int32_t mode = p.mode < kModePatCopy ? (p.mode & 3) + kModePatCopy : p.mode;
  const bool inverted = mode >= 12 && mode <= 15;
  const int32_t base = (mode - kModePatCopy) & 3;
  uint8_t bits[8];
  bool allset = true, allclear = true;
  for (int i = 0; i < 8; i++) {
    bits[i] = static_cast<uint8_t>(inverted ? ~p.pattern[i] : p.pattern[i]);
    allset = allset && bits[i] == 0xFF;
    allclear = allclear && bits[i] == 0;
  }
  // The colours of set and clear bits; -1 leaves the pixel alone.
  const int64_t kKeep = -1;
  // The colours are held in 64 bits so that -1 cannot be mistaken for any 32-bit colour.
  int64_t on = p.fore, off = p.back;
  if (base == 1) off = kKeep;                    // or
  if (base == 2) on = 0xFFFFFF, off = kKeep;     // exclusive-or: invert where set
  if (base == 3) on = p.back, off = kKeep;       // bit clear
  cairo_set_operator(cr, base == 2 ? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_OVER);
  // Patterns of one value need no tile. An all-clear pattern in copy mode paints the background
  // colour, while in the other modes it reaches the test below and paints nothing.
  if (allset || (allclear && off != kKeep)) {
    rgb(cr, static_cast<uint32_t>(allset ? on : off));
    return true;
  }
  if (allclear) return false;
  // The tile repeats from the origin of the drawing coordinates and not from the shape, so the
  // patterns of two neighbouring fills run into each other without a seam.
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(tile);
  uint8_t* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < 8; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; x++) {
      // Bit 7 is the leftmost pixel, so column 0 shifts by 7. A pixel to be left alone becomes 0,
      // fully transparent, which both operators pass over.
      const int64_t c = (bits[y] >> (7 - x)) & 1 ? on : off;
      row[x] = c == kKeep ? 0 : GDInativePixel(static_cast<uint32_t>(c));
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  // Without this filter Cairo could blend neighbouring pattern pixels into in-between colours.
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pat);
  // The context holds its own reference to the pattern and the pattern one to the tile, so both
  // can be let go here.
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(tile);
  return true;
}

// Fills the path that build makes with a paint, within the port's clip.
template <typename F>
void fillpath(HDCstruct* dc, const paint& p, cairo_fill_rule_t rule, F build) {
  // The context is checked before its Cairo handle is read, as the check may concern that handle.
  dc->doCheckCGContext();
  cairo_t* cr = dc->cr;
  cairo_new_path(cr);
  build(cr);
  if (setsource(cr, p)) {
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
  }
  // The path is dropped here too for the case that nothing was filled; otherwise the next shape
  // would include it.
  cairo_new_path(cr);
  // setsource may have left the difference operator in force, which would invert whatever is drawn
  // next.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void addrect(cairo_t* cr, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  // Both ends are included, so left = right is one pixel wide, and a right side before the left
  // adds nothing to the path.
  if (right < left || bottom < top) return;
  cairo_rectangle(cr, double(left), double(top), double(right - left + 1), double(bottom - top + 1));
}

void addrect(cairo_t* cr, const qrect& r) { addrect(cr, r.left, r.top, r.right, r.bottom); }

void addellipse(cairo_t* cr, double left, double top, double right, double bottom) {
  const double w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  // The unit circle is stretched to the box. Restoring afterwards leaves the path as built,
  // because Cairo keeps the path outside its saved state.
  cairo_save(cr);
  cairo_translate(cr, left + w / 2, top + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  // A new sub-path keeps the arc from being joined by a line to an earlier shape, which matters
  // when two ellipses form a ring.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// A rounded rectangle with exclusive sides and corner ovals ow x oh.
void addroundrect(cairo_t* cr, double left, double top, double right, double bottom, double ow, double oh) {
  const double w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  // The corner ovals are held to the size of the rectangle. In one of 100 by 10, ovals of 20 by 20
  // give radii of 10 and 5, so the short sides are fully round.
  const double rx = std::min(ow, w) / 2, ry = std::min(oh, h) / 2;
  // Ovals of zero or less give square corners. The inner edge of GDIframeRoundRect gets here when
  // the pen takes up the whole oval.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, left, top, w, h);
    return;
  }
  const auto corner = [&](double cx, double cy, double a1, double a2) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a1, a2);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  // The corners run clockwise from the top right, and Cairo draws the straight side from the end
  // of each arc to the start of the next. Another order would cross the shape.
  corner(right - rx, top + ry, -M_PI / 2, 0);
  corner(right - rx, bottom - ry, 0, M_PI / 2);
  corner(left + rx, bottom - ry, M_PI / 2, M_PI);
  corner(left + rx, top + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The pixels of a one-pixel line from a to b, both ends included, as
// runs; calls add(left, top, right, bottom) for each pen rectangle run.
template <typename F>
void linepixels(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t w, int64_t h, F add) {
  // An integer line walk with dy kept negative. From (0,0) to (3,1) err starts at 2; x steps to 1,
  // then x and y step together to (2,1), then x to 3. The runs are columns 0 to 1 of row 0 and 2
  // to 3 of row 1.
  const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  int64_t runx = x0, runy = y0, x = x0, y = y0;
  for (;;) {
    int64_t nx = x, ny = y;
    const bool last = x == x1 && y == y1;
    if (!last) {
      // The doubled error is taken once, before either step changes err, so both tests judge the
      // same pixel.
      const int64_t e2 = 2 * err;
      if (e2 >= dy) err += dy, nx += sx;
      if (e2 <= dx) err += dx, ny += sy;
    }
    // A run ends where the row changes (or at the end).
    if (last || ny != y) {
      // A line going left ends its run at the smaller x, hence min and max. The pen hangs to the
      // right of and below each pixel, which adds w - 1 and h - 1.
      add(std::min(runx, x), y, std::max(runx, x) + w - 1, y + h - 1);
      runx = nx;
      runy = ny;
    }
    if (last) break;
    x = nx;
    y = ny;
  }
  (void)runy;
}

// A one-pixel line straight into the surface's pixels: each pixel of the
// line takes the paint's pattern bit at its place and the transfer mode.
void thinline(HDCstruct* dc, const paint& p, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (GDIisVectorSurface(dc)) {
    // No pixels to set: the same runs filled as a path.
    fillpath(dc, p, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
      linepixels(x0, y0, x1, y1, 1, 1, [&](int64_t l, int64_t t, int64_t r, int64_t b) { addrect(cr, l, t, r, b); });
    });
    return;
  }
  // The same reading of the mode as in setsource, so that a thin line and a filled shape treat a
  // mode alike.
  int32_t mode = p.mode < kModePatCopy ? (p.mode & 3) + kModePatCopy : p.mode;
  const bool inverted = mode >= 12 && mode <= 15;
  const int32_t base = (mode - kModePatCopy) & 3;
  const uint32_t fore = GDInativePixel(p.fore), back = GDInativePixel(p.back);
  bool solid = true;
  for (uint8_t b : p.pattern) solid = solid && b == 0xFF;
  GDIpixels px = GDIbeginPixels(dc);
  const std::vector<qrect>& clip = GDIdeviceClip(dc);
  const int64_t ox = dc->portoriginh, oy = dc->portoriginv;
  const auto plot = [&](int64_t lx, int64_t ly) {
    // The line is in local coordinates, while the clip and the pixels are in those of the surface.
    const int64_t dx = lx - ox, dy = ly - oy;
    bool inside = false;
    for (const qrect& c : clip) {
      if (dx >= c.left && dx <= c.right && dy >= c.top && dy <= c.bottom) {
        inside = true;
        break;
      }
    }
    // The clip test is the sole guard before the pixel is touched; there is no other check against
    // the surface's size.
    if (!inside) return;
    // The pattern is looked up by local position, not by distance along the line. For negative
    // positions the mask still continues the repeat: -1 & 7 is 7.
    bool bit = solid || ((p.pattern[ly & 7] >> (7 - (lx & 7))) & 1);
    if (inverted) bit = !bit;
    uint32_t& d = px.row(static_cast<int32_t>(dy))[dx];
    switch (base) {
      case 0: d = bit ? fore : back; break;
      case 1: if (bit) d = fore; break;
      // The colours are inverted and the top byte stays: 0xFF102030 becomes 0xFFEFDFCF, and a
      // second pass brings it back.
      case 2: if (bit) d ^= 0x00FFFFFF; break;
      default: if (bit) d = back; break;
    }
  };
  // The same walk as in linepixels, so a vector surface and a pixel surface show the same line;
  // change both together.
  const int64_t ddx = std::llabs(x1 - x0), ddy = -std::llabs(y1 - y0);
  const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = ddx + ddy, x = x0, y = y0;
  for (;;) {
    // Plotting before the end test includes both ends, and a line of no length gives one pixel.
    plot(x, y);
    if (x == x1 && y == y1) break;
    const int64_t e2 = 2 * err;
    if (e2 >= ddy) err += ddy, x += sx;
    if (e2 <= ddx) err += ddx, y += sy;
  }
  GDIendPixels(dc);
}

// Copies the context's present values. Pending pen changes have to be applied first, which is why
// callers select the pen or brush before they call this.
paint penpaint(HDCstruct* dc) {
  paint p;
  std::memcpy(p.pattern, dc->penpattern, 8);
  p.fore = dc->fore;
  p.back = dc->back;
  p.mode = dc->mode;
  return p;
}

// The paint of a fill: the brush's pattern in the text colour.
paint brushpaint(HDCstruct* dc, const HBRUSHstruct* brush, int32_t mode = kModePatCopy) {
  // The text colour must be brought up to date before fore is read below. A null brush then means
  // the solid pattern, and the context's own transfer mode plays no part.
  dc->selectCurTextColor();
  paint p;
  std::memcpy(p.pattern, brush ? brush->pattern : kPatterns[0], 8);
  p.fore = dc->fore;
  p.back = dc->back;
  p.mode = mode;
  return p;
}

// A region of the pixels a path covers (Cairo's sampling, no
// antialiasing) within a box of local coordinates.
template <typename F>
qrgn pathregion(const qrect& box, cairo_fill_rule_t rule, F build) {
  const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  qrgn out;
  if (w <= 0 || h <= 0) return out;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The box's top left corner is moved to the surface's pixel (0,0); GDImaskToRegion moves the
  // result back.
  cairo_translate(cr, -box.left, -box.top);
  build(cr);
  cairo_set_fill_rule(cr, rule);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  HPIXMAPstruct mask;
  mask.width = w;
  mask.height = h;
  mask.depth = 1;
  // One bit for each pixel, rounded up to whole bytes: a width of 9 takes 2.
  mask.rowbytes = (w + 7) / 8;
  mask.pixels.assign(static_cast<size_t>(mask.rowbytes) * static_cast<size_t>(h), 0);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++)
      if (data[y * stride + x] > 127) mask.pixels[static_cast<size_t>(y * mask.rowbytes + x / 8)] |= 0x80 >> (x & 7);
  // The pixel pointer belongs to the surface, so this has to wait until the loop has read
  // everything.
  cairo_surface_destroy(s);
  return GDImaskToRegion(mask, box.left, box.top);
}

void addregion(cairo_t* cr, const qrgn& rgn) {
  for (int32_t i = 0; i < rgn.count(); i++) addrect(cr, rgn.rect(i));
}

// Finds the region's edge, one pixel thick and inside it. A pixel is inner when its four direct
// neighbours are all in the region, which is what the shifted copies test. A block of 4 by 4 has 2
// by 2 inner pixels and an edge of 12.
qrgn outline(const qrgn& rgn) {
  qrgn inner(rgn);
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    qrgn moved(rgn);
    moved.offset(dx, dy);
    inner.intersect(moved);
  }
  qrgn out(rgn);
  out.subtract(inner);
  return out;
}

// The stock objects, made once and kept.
struct stock {
  HBRUSHstruct* brushes[5];
  HPENstruct* pens[2];
  stock() {
    // Pattern numbers by brush index: the first is solid, the last all clear, and the three
    // between are dotted.
    const int pats[5] = {0, 18, 16, 17, 1};
    for (int i = 0; i < 5; i++) brushes[i] = GDIcreateBrush(static_cast<uint16_t>(pats[i]));
    pens[0] = GDIcreatePen(1, 0x000000, 0);
    pens[1] = GDIcreatePen(1, 0xFFFFFF, 0);
  }
};
stock& stockObjects() {
  // Made on first use and never destroyed, so isStock can still compare against it while the
  // program's other statics are being torn down.
  static stock* s = new stock;
  return *s;
}

// Compares addresses alone, so any pointer may be asked about. GDIdeleteObject relies on it to
// leave the shared objects alive.
bool isStock(const void* o) {
  stock& s = stockObjects();
  for (HBRUSHstruct* b : s.brushes)
    if (b == o) return true;
  return s.pens[0] == o || s.pens[1] == o;
}

}  // namespace

// An index outside the table gives null, and the functions that create pens and brushes then keep
// the pattern a new object starts with.
const uint8_t* GDIpattern(int index) { return index >= 0 && index < kPatternCount ? kPatterns[index] : nullptr; }

HPENstruct* GDIcreatePen(int32_t width, uint32_t colour, uint16_t pattern) {
  auto* p = new HPENstruct;
  p->sizeh = p->sizev = static_cast<int16_t>(width);
  // A system colour is looked up now; changing the table later does not change a pen that exists.
  p->colour = GDIresolveColor(colour) & 0xFFFFFF;
  if (const uint8_t* bits = GDIpattern(pattern)) std::memcpy(p->pattern, bits, 8);
  return p;
}

HPENstruct* GDIcreatePen(const qpen* pen) { return GDIcreatePen(pen->width & 0xFFFF, pen->colour, pen->pattern); }

HBRUSHstruct* GDIcreateBrush(uint16_t pattern) {
  auto* b = new HBRUSHstruct;
  if (const uint8_t* bits = GDIpattern(pattern)) std::memcpy(b->pattern, bits, 8);
  return b;
}

void GDIdeleteObject(HPENstruct* pen) {
  // Null and stock pens are passed over, so a caller can hand back whatever pen it holds without
  // asking where it came from.
  if (pen && !isStock(pen)) delete pen;
}

void GDIdeleteObject(HBRUSHstruct* brush) {
  if (brush && !isStock(brush)) delete brush;
}

HBRUSHstruct* GDIgetStockBrush(int32_t index) {
  return index >= 0 && index < 5 ? stockObjects().brushes[index] : nullptr;
}

HPENstruct* GDIgetStockPen(int32_t index) { return index >= 0 && index < 2 ? stockObjects().pens[index] : nullptr; }

// Notes the pen and gives back the previous one, so that the caller can select it again. The
// context does not take ownership, so a selected pen must outlive its selection.
HPENstruct* GDIselectObject(HDCstruct* dc, HPENstruct* pen) {
  HPENstruct* was = dc->pen;
  if (pen != was) {
    dc->pen = pen;
    // The pen is not applied here; these marks make the next selectCurPen do it. Selecting the
    // same pen again sets no marks, so changes made to its fields in between would not be noticed.
    dc->pending |= kPendPenSize | kPendPenPattern | kPendPenColour;
  }
  return was;
}

HBRUSHstruct* GDIselectObject(HDCstruct* dc, HBRUSHstruct* brush) {
  HBRUSHstruct* was = dc->brush;
  if (brush != was) {
    dc->brush = brush;
    dc->pending |= kPendBrush;
  }
  return was;
}

HFONTstruct* GDIselectObject(HDCstruct* dc, HFONTstruct* font) {
  // The font given back is the one selected before, the context's initial
  // font when none was: the caller selects it again when done.
  HFONTstruct* was = xFONTofDC(dc);
  if (font != was) {
    dc->font = font;
    // A null font counts as an ordinary one with theme mode 0.
    dc->thememode = font ? font->thememode : 0;
    if (dc->thememode == 0) {
      dc->pending |= kPendFont;
      dc->themefontid = 0;
    } else {
      // A theme font is named by its number, so an ordinary font still waiting to be applied is
      // called off. The pointer cannot be null here, since only a real font gives a mode other
      // than 0.
      dc->pending &= static_cast<uint16_t>(~kPendFont);
      dc->themefontid = font->font;
    }
  }
  return was;
}

void GDIsetTextColor(HDCstruct* dc, uint32_t colour) {
  // The resolved colour is kept, so GDIgetTextColor gives back an RGB value even when a system
  // colour was set.
  dc->textcolour = GDIresolveColor(colour) & 0xFFFFFF;
  dc->pending |= kPendTextColour;
}

uint32_t GDIgetTextColor(HDCstruct* dc) { return dc->textcolour; }

void GDIsetBkColor(HDCstruct* dc, uint32_t colour) {
  GDIcheckPort(dc);
  // Unlike the text colour this one takes effect at once, with nothing left pending.
  dc->back = GDIresolveColor(colour) & 0xFFFFFF;
}

uint32_t GDIgetBkColor(HDCstruct* dc) {
  GDIcheckPort(dc);
  return dc->back;
}

void GDIsetForeColor(HDCstruct* dc, uint32_t colour) {
  dc->fore = GDIresolveColor(colour) & 0xFFFFFF;
  // The colour is put straight into the context and lasts until the text or pen colour is next
  // applied; the marks make sure that this happens.
  dc->pending |= kPendTextColour | kPendPenColour;
}

void doCreateRoundRectRgn(qrgn* rgn, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ow,
                          int32_t oh) {
  *rgn = pathregion(qrect{top, left, bottom, right}, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
    // The right and bottom pixels belong to the shape, so its edges lie one further. Converting
    // before the addition avoids overflow at the largest integer.
    addroundrect(cr, left, top, double(right) + 1, double(bottom) + 1, ow, oh);
  });
}

qrgn* GDIcreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ow, int32_t oh) {
  auto* r = new qrgn;
  doCreateRoundRectRgn(r, left, top, right, bottom, ow, oh);
  return r;
}

void doCreatePolyRgn(qrgn* rgn, const qpoint* points, int16_t count) {
  // Emptied first, so missing points or a count below 1 leave an empty region and not the old
  // contents.
  rgn->setempty();
  if (!points || count < 1) return;
  qrect box{points[0].v, points[0].h, points[0].v, points[0].h};
  for (int i = 1; i < count; i++) {
    box.top = std::min(box.top, points[i].v), box.bottom = std::max(box.bottom, points[i].v);
    box.left = std::min(box.left, points[i].h), box.right = std::max(box.right, points[i].h);
  }
  // The painted interior and the outline's own pixels.
  *rgn = pathregion(box, CAIRO_FILL_RULE_EVEN_ODD, [&](cairo_t* cr) {
    cairo_move_to(cr, points[0].h, points[0].v);
    for (int i = 1; i < count; i++) cairo_line_to(cr, points[i].h, points[i].v);
    cairo_close_path(cr);
  });
  for (int i = 0; i < count; i++) {
    // The remainder joins the last point to the first; a single point joins itself and gives one
    // pixel.
    const qpoint a = points[i], b = points[(i + 1) % count];
    linepixels(a.h, a.v, b.h, b.v, 1, 1, [&](int64_t l, int64_t t, int64_t r, int64_t bt) {
      // Cairo fills a pixel by its centre and so misses the right and bottom edges. For a square
      // from (0,0) to (4,4) the fill covers 0 to 3, and these runs add column and row 4.
      rgn->unite(qrect{int32_t(t), int32_t(l), int32_t(bt), int32_t(r)});
    });
  }
}

qrgn* GDIcreatePolyRgn(const qpoint* points, int16_t count) {
  auto* r = new qrgn;
  doCreatePolyRgn(r, points, count);
  return r;
}

void GDImoveTo(HDCstruct* dc, int32_t x, int32_t y) {
  GDIcheckPort(dc);
  // A qpoint holds the vertical value first, so y comes before x.
  dc->penpos = qpoint{y, x};
}

void GDIlineTo(HDCstruct* dc, int32_t x, int32_t y) {
  if (GDIisOptionClick()) return;
  GDIcheckPort(dc);
  dc->selectCurPen();
  // The old position is read before the new one replaces it below. A pen of no size still moves
  // the position, though it paints nothing.
  const int64_t cx = dc->penpos.h, cy = dc->penpos.v;
  const int64_t w = dc->pensizeh, h = dc->pensizev;
  dc->penpos = qpoint{y, x};
  if (w <= 0 || h <= 0) return;
  paint p = penpaint(dc);
  int64_t x0 = cx, y0 = cy, x1 = x, y1 = y;
  if (w <= 1 && h <= 1) {
    // The clear bits of a thin patterned pen leave what is under them.
    if (p.mode == kModePatCopy) p.mode = kModePatOr;
    // A one-pixel pen goes pixel by pixel; wider pens are filled as a path below.
    thinline(dc, p, cx, cy, x, y);
    return;
  } else if (x == cx) {
    // The pen is centred across the line and stops h short of the end. With a 3 by 3 pen from
    // (10,0) down to (10,20), x0 is 9 and y1 is 17, so columns 9 to 11 and rows 0 to 19 are
    // painted.
    x0 = x1 = cx - w / 2;
    y1 = y - h;
  } else if (y == cy) {
    y0 = y1 = cy - h / 2;
    x1 = x - w;
  } else {
    int64_t left = cx, top = cy, right = x, bottom = y;
    if (std::llabs(x - cx) < w) {
      const int64_t k = (w - std::llabs(x - cx) + 1) / 2;
      left -= k, right += k;
    }
    if (std::llabs(y - cy) < h) {
      const int64_t k = (h - std::llabs(y - cy) + 1) / 2;
      top -= k, bottom += k;
    }
    x0 = left - w / 2, y0 = top - w / 2, x1 = right - h / 2, y1 = bottom - h / 2;
  }
  fillpath(dc, p, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
    // All runs go into one path with the winding rule, so pixels covered by several pen positions
    // are painted once. Separate fills in exclusive-or mode would invert them again.
    linepixels(x0, y0, x1, y1, w, h, [&](int64_t l, int64_t t, int64_t r, int64_t b) { addrect(cr, l, t, r, b); });
  });
}

namespace {
// A rectangle's outline, the pen w x h inside it.
void framerect(HDCstruct* dc, const qrect& r, const paint& p, int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return;
  fillpath(dc, p, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
    const int64_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // When opposite sides meet there is no inside left and the whole rectangle is filled: a width
    // of 5 with a 3-pixel pen is not more than 6.
    if (rt - l + 1 <= 2 * w || b - t + 1 <= 2 * h) {
      addrect(cr, l, t, rt, b);
      return;
    }
    addrect(cr, l, t, rt, t + h - 1);
    addrect(cr, l, b - h + 1, rt, b);
    // The side bars start below the top bar and end above the bottom one, so no pixel is covered
    // twice. For 0 to 9 with a pen of 2 they span rows 2 to 7.
    addrect(cr, l, t + h, l + w - 1, b - h);
    addrect(cr, rt - w + 1, t + h, rt, b - h);
  });
}
}  // namespace

void GDIframeRect(HDCstruct* dc, const qrect* r) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  dc->selectCurPen();
  framerect(dc, *r, penpaint(dc), dc->pensizeh, dc->pensizev);
}

void GDIframeRoundRect(HDCstruct* dc, const qrect* r, int32_t ow, int32_t oh) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  dc->selectCurPen();
  const double w = dc->pensizeh, h = dc->pensizev;
  fillpath(dc, penpaint(dc), CAIRO_FILL_RULE_EVEN_ODD, [&](cairo_t* cr) {
    const double l = r->left, t = r->top, rt = double(r->right) + 1, b = double(r->bottom) + 1;
    addroundrect(cr, l, t, rt, b, ow, oh);
    // Under the even-odd rule the inner shape cuts a hole in the outer one. Its ovals shrink by
    // twice the pen, from 20 to 16 with a pen of 2, which takes the pen's width off the radius. A
    // pen that leaves no room for a hole fills the whole shape.
    if (rt - l > 2 * w && b - t > 2 * h) addroundrect(cr, l + w, t + h, rt - w, b - h, ow - 2 * w, oh - 2 * h);
  });
}

void GDIframeEllipse(HDCstruct* dc, const qrect* r) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  dc->selectCurPen();
  const double w = dc->pensizeh, h = dc->pensizev;
  fillpath(dc, penpaint(dc), CAIRO_FILL_RULE_EVEN_ODD, [&](cairo_t* cr) {
    const double l = r->left, t = r->top, rt = double(r->right) + 1, b = double(r->bottom) + 1;
    addellipse(cr, l, t, rt, b);
    // The second ellipse is the hole, left out when the pen fills the shape, as for the rounded
    // rectangle.
    if (rt - l > 2 * w && b - t > 2 * h) addellipse(cr, l + w, t + h, rt - w, b - h);
  });
}

void GDIframePoly(HDCstruct* dc, const qpoint* points, int16_t count) {
  if (GDIisOptionClick() || !points || count < 1) return;
  GDImoveTo(dc, points[0].h, points[0].v);
  // The last point is not joined to the first; a closed outline needs the first point repeated at
  // the end. The pen position stays on the last point.
  for (int i = 1; i < count; i++) GDIlineTo(dc, points[i].h, points[i].v);
}

void GDIframeRgn(HDCstruct* dc, const qrgn* rgn, HBRUSHstruct* brush) {
  if (GDIisOptionClick() || !rgn) return;
  GDIcheckPort(dc);
  const paint p = brushpaint(dc, brush);
  // The edge is one pixel thick whatever the pen's size, and the brush paints it.
  const qrgn edge = outline(*rgn);
  fillpath(dc, p, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) { addregion(cr, edge); });
  // Makes the pen and the brush be applied afresh before they are next used.
  dc->pending |= kPendPenPattern | kPendBrush | kPendPenSize;
}

int32_t GDIfillRect(HDCstruct* dc, const qrect* r, HBRUSHstruct* brush) {
  if (GDIisOptionClick() || !r) return 0;
  GDIcheckPort(dc);
  // The brush paints in the text colour; a null brush fills solidly.
  fillpath(dc, brushpaint(dc, brush), CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) { addrect(cr, *r); });
  return 0;
}

void GDIfillRoundRect(HDCstruct* dc, const qrect* r, int32_t ow, int32_t oh, HBRUSHstruct* brush) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  fillpath(dc, brushpaint(dc, brush), CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
    addroundrect(cr, r->left, r->top, double(r->right) + 1, double(r->bottom) + 1, ow, oh);
  });
}

void GDIfillEllipse(HDCstruct* dc, const qrect* r, HBRUSHstruct* brush) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  fillpath(dc, brushpaint(dc, brush), CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
    addellipse(cr, r->left, r->top, double(r->right) + 1, double(r->bottom) + 1);
  });
}

void GDIfillRgn(HDCstruct* dc, const qrgn* rgn, HBRUSHstruct* brush) {
  if (GDIisOptionClick() || !rgn) return;
  GDIcheckPort(dc);
  fillpath(dc, brushpaint(dc, brush), CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) { addregion(cr, *rgn); });
}

void GDIfillPoly(HDCstruct* dc, const qpoint* points, int16_t count) {
  if (GDIisOptionClick() || !points || count < 2) return;
  GDIcheckPort(dc);
  // Brush and text colour are applied before penpaint, which reads the context's current pattern
  // and colour. Unlike the other fills, this one follows the context's transfer mode.
  dc->selectCurBrush();
  dc->selectCurTextColor();
  paint p = penpaint(dc);
  // Where the outline crosses itself, areas enclosed twice stay unpainted, such as the middle of a
  // five-pointed star drawn in one stroke.
  fillpath(dc, p, CAIRO_FILL_RULE_EVEN_ODD, [&](cairo_t* cr) {
    cairo_move_to(cr, points[0].h, points[0].v);
    for (int i = 1; i < count; i++) cairo_line_to(cr, points[i].h, points[i].v);
    cairo_close_path(cr);
  });
}

void GDIinvertRect(HDCstruct* dc, const qrect* r) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  paint p{};
  // With every bit set, exclusive-or inverts each pixel and the zero colours are not used; a
  // second call restores the picture.
  std::memset(p.pattern, 0xFF, 8);
  p.mode = kModePatXor;
  fillpath(dc, p, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) { addrect(cr, *r); });
}

void GDIhiliteRgn(HDCstruct* dc, const qrgn* rgn) {
  if (GDIisOptionClick() || !rgn) return;
  GDIcheckPort(dc);
  dc->fore = 0x000000;
  dc->pending |= kPendTextColour | kPendPenColour;
  // The background and the highlight colour exchange places.
  const uint32_t back = GDInativePixel(dc->back), hilite = GDInativePixel(kGDIhiliteColour);
  qrgn area(*rgn);
  // The region arrives in local coordinates, while the clip and the pixel rows use the surface's.
  area.offset(-dc->portoriginh, -dc->portoriginv);
  GDIpixels px = GDIbeginPixels(dc);
  // Without pixels in memory there is nothing to exchange, so the call does nothing further.
  if (px.data == nullptr) return;
  for (const qrect& c : GDIdeviceClip(dc)) {
    qrgn part(area);
    part.intersect(c);
    for (int32_t i = 0; i < part.count(); i++) {
      const qrect r = part.rect(i);
      for (int32_t y = r.top; y <= r.bottom; y++) {
        uint32_t* row = px.row(y);
        for (int32_t x = r.left; x <= r.right; x++) {
          // Text and other colours stay as they are, and a second call undoes the first. The whole
          // word is compared, top byte included. A pixel visited twice would be swapped back, so
          // the clip's rectangles must not overlap.
          if (row[x] == back)
            row[x] = hilite;
          else if (row[x] == hilite)
            row[x] = back;
        }
      }
    }
  }
  GDIendPixels(dc);
}

void GDIhiliteRect(HDCstruct* dc, const qrect* r) {
  if (!r) return;
  const qrgn rgn(*r);
  GDIhiliteRgn(dc, &rgn);
}

void GDIdrawFocusRect(HDCstruct* dc, const qrect* r) {
  if (GDIisOptionClick() || !r) return;
  GDIcheckPort(dc);
  dc->selectCurPen();
  dc->fore = 0x000000;
  dc->back = 0xFFFFFF;
  // The dotted pattern overwrites the pen's in the context; the marks below have the real pen and
  // brush applied again before later drawing.
  std::memcpy(dc->penpattern, kPatterns[kGrayPattern], 8);
  dc->pending |= kPendTextColour | kPendPenColour | kPendPenPattern | kPendBrush;
  paint p = penpaint(dc);
  // Only this copy of the paint is set to exclusive-or, so the context keeps its mode. Drawing the
  // same rectangle twice removes it.
  p.mode = kModePatXor;
  framerect(dc, *r, p, dc->pensizeh, dc->pensizev);
}

void GDIsetPixel(HDCstruct* dc, int32_t x, int32_t y, uint32_t colour) {
  if (GDIisOptionClick()) return;
  GDIcheckPort(dc);
  // The clip is tested in local coordinates and the surface's bounds afterwards in its own.
  if (!dc->portclip.contains(x, y)) return;
  const int32_t dx = x - dc->portoriginh, dy = y - dc->portoriginv;
  GDIpixels px = GDIbeginPixels(dc);
  if (dx >= 0 && dy >= 0 && dx < px.width && dy < px.height) px.row(dy)[dx] = GDInativePixel(GDIresolveColor(colour));
  GDIendPixels(dc);
}

uint32_t GDIgetPixel(HDCstruct* dc, int32_t x, int32_t y) {
  GDIcheckPort(dc);
  const int32_t dx = x - dc->portoriginh, dy = y - dc->portoriginv;
  GDIpixels px = GDIbeginPixels(dc);
  // A place outside the surface reads as 0, the same value as black. The clip is not consulted.
  if (dx < 0 || dy < 0 || dx >= px.width || dy >= px.height) return 0;
  return GDIcolourOfNative(px.row(dy)[dx]);
}

void GDIfloodFill(HDCstruct* dc, int32_t x, int32_t y, uint32_t) {
  if (GDIisOptionClick()) return;
  GDIcheckPort(dc);
  GDIpixels px = GDIbeginPixels(dc);
  const int32_t sx = x - dc->portoriginh, sy = y - dc->portoriginv;
  if (sx < 0 || sy < 0 || sx >= px.width || sy >= px.height) return;
  // The mask both collects the result and marks the pixels already visited, which is what brings
  // the search to an end.
  HPIXMAP mask = GDIcreateBitmap(px.width, px.height, 1);
  if (!mask) return;
  // Scan-line seed fill of the pixels that have the seed's colour.
  const uint32_t seed = px.row(sy)[sx] & 0xFFFFFF;
  // True for a pixel of the seed's colour that is not yet in the mask; the top byte is left out of
  // the comparison.
  const auto same = [&](int32_t cx, int32_t cy) {
    return (px.row(cy)[cx] & 0xFFFFFF) == seed && !((mask->pixels[static_cast<size_t>(cy * mask->rowbytes + cx / 8)] >>
                                                      (7 - (cx & 7))) & 1);
  };
  std::vector<qpoint> todo{qpoint{sy, sx}};
  while (!todo.empty()) {
    const qpoint p = todo.back();
    todo.pop_back();
    // A waiting point may have been covered by a run found since it was added, so it is tested
    // again.
    if (!same(p.h, p.v)) continue;
    int32_t l = p.h, r = p.h;
    while (l > 0 && same(l - 1, p.v)) l--;
    while (r < px.width - 1 && same(r + 1, p.v)) r++;
    for (int32_t cx = l; cx <= r; cx++) {
      // Column 10 sets bit 0x20 of the row's second byte. The pixels above and below are added as
      // new seeds, but not the diagonal ones, so the fill does not slip through a diagonal line.
      mask->pixels[static_cast<size_t>(p.v * mask->rowbytes + cx / 8)] |= static_cast<uint8_t>(0x80 >> (cx & 7));
      if (p.v > 0 && same(cx, p.v - 1)) todo.push_back(qpoint{p.v - 1, cx});
      if (p.v < px.height - 1 && same(cx, p.v + 1)) todo.push_back(qpoint{p.v + 1, cx});
    }
  }
  // Painting waits until the search is over, as new pixels would change the colours it compares.
  // The mask becomes a local region, and GDIfillRgn applies the clip and the brush.
  const qrgn area = GDImaskToRegion(*mask, dc->portoriginh, dc->portoriginv);
  GDIdeleteBitmap(mask);
  GDIfillRgn(dc, &area, dc->brush);
}
