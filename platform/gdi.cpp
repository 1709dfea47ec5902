// Device contexts: making and releasing them over their surfaces, bitmaps
// selected into port contexts (32-bit native ones drawn into directly, the
// others through a 32-bit copy written back when they are let go), the
// lazy pending state, origin and clip kept in step with the Cairo context,
// flushing, option-click mode, geometry conversions, and the layer's
// start-up with its scratch contexts.

#include "platform/gdi.h"

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/fontcache.h"
#include "platform/gdicolor.h"

// Ties each device context to one Cairo surface and one cairo_t, which bindSurface replaces
// together. Contexts come from GDIcreateSurfaceDC (constructor, then construct) and go through
// GDIdeleteSurfaceDC (destruct, then destructor). Moving the origin sets the Cairo matrix at once,
// while a new clip only raises stale flags that doCheckCGContext and GDIdeviceClip settle later.
// Pen, brush and text colour share the fields fore and penpattern, and the pending bits record
// whose values must be loaded again. A bitmap drawn through a copy receives the drawing only when
// syncBitmap runs, on GDIflushDC or a change of bitmap.
HDCstruct* gCurHDC = nullptr;
bool gUseQuickDraw = false;

namespace {

// Live contexts: a handle is tested by membership, never by reading the
// memory it points at.
std::set<const HDCstruct*>& liveContexts() {
  static std::set<const HDCstruct*> live;
  return live;
}

int32_t gFlushCount = 0;
GDIoptionClickProc gOptionClickProc = nullptr;
bool gOptionClick = false;
bool gInitialised = false;

// Each slot stays null until its accessor is first called, and GDI_term sets it back to null so
// that a later start makes new ports.
struct scratch {
  HDCstruct* port = nullptr;
  HDCstruct* gport = nullptr;
  HDCstruct* fontwidth = nullptr;
};
scratch& scratchPorts() {
  static scratch s;
  return s;
}

cairo_surface_t* emptySurface() { return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1); }

// The size a surface without pixels was given (GDIsetSurfaceExtent).
struct surfaceExtent {
  int32_t width = 0, height = 0;
};
// Cairo tells user data apart by the address of the key, so setting and reading the extent must
// use this one object.
cairo_user_data_key_t gExtentKey;

// A surface's width and height in device units: an image's own, or the
// extent a surface without pixels was given.
void surfaceSize(cairo_surface_t* s, int32_t& w, int32_t& h) {
  // Zero is the answer for a null surface and for one without pixels that was given no extent.
  w = h = 0;
  if (s == nullptr) return;
  if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) {
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
  } else if (const auto* e = static_cast<const surfaceExtent*>(cairo_surface_get_user_data(s, &gExtentKey))) {
    w = e->width;
    h = e->height;
  }
}

// Only these layouts can be handed to Cairo as they lie in memory; the others go through shadowOf
// and writeBack.
bool nativeLayout(const HPIXMAPstruct& b) {
  return b.depth == 32 && (b.format == kPixNative || b.format == kPixNativeDirect);
}

// The 32-bit copy of a bitmap that is not native: its colours, opaque;
// RGBA and BGRA pixels premultiplied by their alpha, as Cairo keeps them.
cairo_surface_t* shadowOf(const HPIXMAPstruct& b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards. Rows
  // are stepped by the stride, which is in bytes and may exceed four times the width.
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < b.height; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < b.width; x++) {
      const uint32_t c = GDIpixelColour(b, x, y);
      const uint32_t a = GDIpixelAlpha(b, x, y);
      if (a == 255) {
        row[x] = GDInativePixel(c);
      } else {
        // Adding 127 rounds the division: a channel of 200 at alpha 128 gives (25600 + 127) / 255
        // = 100. The line below also swaps the order, as colours here keep red in the low byte and
        // Cairo's pixel keeps blue there.
        const auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
        row[x] = (a << 24) | (pm(c & 0xFF) << 16) | (pm((c >> 8) & 0xFF) << 8) | pm((c >> 16) & 0xFF);
      }
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Writes a 32-bit copy back into its bitmap: indexed bitmaps take each
// colour's nearest entry (the last match kept, as neighbours mostly share
// a colour).
void writeBack(cairo_surface_t* s, HPIXMAPstruct& b) {
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const bool alpha = b.depth == 32 && (b.format == kPixRGBA || b.format == kPixBGRA);
  uint32_t last = 0, lastindex = 0;
  bool haslast = false;
  for (int32_t y = 0; y < b.height; y++) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < b.width; x++) {
      const uint32_t px = row[x];
      const uint32_t a = px >> 24;
      uint32_t c = GDIcolourOfNative(px);
      // Undoes the premultiplying, so 100 at alpha 128 gives (25500 + 64) / 128 = 199; rounding
      // makes the round trip close, not exact. Alpha 0 is left out because it would divide by
      // zero, and the cap of 255 stops a channel from spilling into its neighbour.
      if (alpha && a != 255 && a != 0) {
        const auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
        c = un(c & 0xFF) | (un((c >> 8) & 0xFF) << 8) | (un((c >> 16) & 0xFF) << 16);
      }
      if (b.depth > 1 && b.depth <= 8) {
        // haslast is needed because last starts as 0, which is also black: without it a first
        // black pixel would take entry 0 unsearched.
        if (!haslast || c != last) {
          lastindex = static_cast<uint32_t>(GDInearestIndex(b.table, c));
          last = c;
          haslast = true;
        }
        // Index written through the table's colour, which is exact.
        GDIsetPixelColour(b, x, y, GDIcolourOfNative(b.lookup[lastindex]));
      } else {
        GDIsetPixelColour(b, x, y, c, static_cast<uint8_t>(alpha ? a : 255));
      }
    }
  }
}

void applyMatrix(HDCstruct* dc) {
  // cairo_translate adds to the current matrix, so it must start from identity or repeated calls
  // would pile up. With an origin of 10, local x 10 lands on device x 0.
  cairo_identity_matrix(dc->cr);
  cairo_translate(dc->cr, -dc->portoriginh, -dc->portoriginv);
}

// The surface's bounds in the context's local coordinates.
qrect localBounds(HDCstruct* dc) {
  int32_t w = 0, h = 0;
  surfaceSize(dc->surface, w, h);
  // Edges are inclusive, hence the minus 1. A surface 100 wide and 50 high with origin h 10, v 20
  // gives top 20, left 10, bottom 69, right 109.
  return qrect{dc->portoriginv, dc->portoriginh, dc->portoriginv + h - 1, dc->portoriginh + w - 1};
}

// Takes over the caller's reference to s and drops the one held on the old surface. The new
// cairo_t starts with default state, so antialiasing and matrix are set again here and the clip is
// marked stale to be rebuilt.
void bindSurface(HDCstruct* dc, cairo_surface_t* s) {
  if (dc->cr) cairo_destroy(dc->cr);
  if (dc->surface) cairo_surface_destroy(dc->surface);
  dc->surface = s;
  dc->cr = cairo_create(s);
  cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
  applyMatrix(dc);
  dc->cgclipstale = true;
  dc->devclipstale = true;
  dc->changenoted = false;
}

}  // namespace

HDCstruct::HDCstruct(eHDCtype k, cairo_surface_t* s) : kind(k) {
  // bindSurface consumes a reference, so one is added for a surface passed in and the caller keeps
  // its own. The empty surface is new and already carries the one needed.
  bindSurface(this, s ? cairo_surface_reference(s) : emptySurface());
  liveContexts().insert(this);
}

HDCstruct::~HDCstruct() {
  liveContexts().erase(this);
  tag = 0;
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

// The context's own pen and brush are filled from its current fields, so nothing differs between
// them and pending can start at 0.
void HDCstruct::construct() {
  ownbrush = new HBRUSHstruct;
  std::memcpy(ownbrush->pattern, penpattern, sizeof penpattern);
  ownpen = new HPENstruct;
  ownpen->sizeh = pensizeh;
  ownpen->sizev = pensizev;
  std::memcpy(ownpen->pattern, penpattern, sizeof penpattern);
  ownpen->colour = fore;
  brush = ownbrush;
  pen = ownpen;
  pending = 0;
  hres = vres = 72;
  font = nullptr;  // the initial font, made when first asked for (xFONTofDC)
}

// Must run before the destructor: letting the bitmap go writes a copy back, which needs the
// surface still alive.
void HDCstruct::destruct() {
  if (gCurHDC == this) gCurHDC = nullptr;
  if (bitmap) selectBitmap(nullptr);
  // The selected objects are the context's own again by now; a stock
  // object is never deleted.
  if (brush == ownbrush) brush = nullptr;
  if (pen == ownpen) pen = nullptr;
  delete ownbrush;
  delete ownpen;
  ownbrush = nullptr;
  ownpen = nullptr;
  if (font) xFONTdeleteInitialHFONT(font);
  font = nullptr;
}

void HDCstruct::setDefaults() {
  back = 0xFFFFFF;
  fore = 0x000000;
  textcolour = 0x000000;
  // penpattern is overwritten below, so the selected pen and brush have to be loaded again before
  // they are used.
  pending |= kPendPenPattern | kPendBrush;
  GDIclearClip(this);
  pensizeh = pensizev = 1;
  std::memset(penpattern, 0xFF, sizeof penpattern);
  mode = kModePatCopy;
}

HPENstruct* HDCstruct::setCurPen(HPENstruct* p) { return GDIselectObject(this, p); }
HBRUSHstruct* HDCstruct::setCurBrush(HBRUSHstruct* b) { return GDIselectObject(this, b); }
HFONTstruct* HDCstruct::setCurFont(HFONTstruct* f) { return GDIselectObject(this, f); }
void HDCstruct::setCurTextColor(uint32_t colour) { GDIsetTextColor(this, colour); }

void HDCstruct::selectCurPen() {
  if (!(pending & (kPendPenSize | kPendPenPattern | kPendPenColour)) || !pen) return;
  if (pending & kPendPenSize) pensizeh = pen->sizeh, pensizev = pen->sizev;
  if (pending & kPendPenPattern) std::memcpy(penpattern, pen->pattern, sizeof penpattern);
  if (pending & kPendPenColour) fore = pen->colour;
  // The shared fields may now hold the pen's values, so text colour and brush are marked for
  // reloading, even when only the size was pending.
  pending = static_cast<uint16_t>((pending & ~(kPendPenSize | kPendPenPattern | kPendPenColour)) | kPendTextColour |
                                  kPendBrush);
}

// Loading the brush overwrites the pattern the pen uses, so the pen's pattern becomes pending in
// turn. Without that, the next line would be drawn in the brush's pattern.
void HDCstruct::selectCurBrush() {
  if (!(pending & kPendBrush) || !brush) return;
  std::memcpy(penpattern, brush->pattern, sizeof penpattern);
  pending = static_cast<uint16_t>((pending & ~kPendBrush) | kPendPenPattern);
}

void HDCstruct::selectCurTextColor() {
  if (!(pending & kPendTextColour)) return;
  // fore is the pen's colour too, so taking it for text leaves the pen colour pending.
  fore = textcolour;
  pending = static_cast<uint16_t>((pending & ~kPendTextColour) | kPendPenColour);
}

void HDCstruct::doCheckCGContext() {
  // Comes before the early return, since a change has to be recorded even when the clip is already
  // up to date.
  noteChange();
  if (!cgclipstale) return;
  cgclipstale = false;
  // cairo_clip can only narrow the clip in force, so the old one is dropped before the new one is
  // built.
  cairo_reset_clip(cr);
  applyMatrix(this);
  const qrect bounds = localBounds(this);
  qrgn visible(portclip);
  visible.intersect(bounds);
  if (visible == qrgn(bounds)) return;  // the whole surface: no clip
  for (int32_t i = 0; i < visible.count(); i++) {
    const qrect r = visible.rect(i);
    // The rectangles have inclusive edges, so 1 is added to each size. They gather in one path,
    // and the single cairo_clip below takes their union; clipping one by one would leave only
    // their intersection.
    cairo_rectangle(cr, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
  }
  // An empty region adds nothing in the loop; the zero-sized rectangle makes the clip shut out all
  // drawing.
  if (visible.empty()) cairo_rectangle(cr, bounds.left, bounds.top, 0, 0);
  cairo_clip(cr);
}

HBITMAP HDCstruct::selectBitmap(HBITMAP b) {
  HBITMAP previous = bitmap;
  // Has to come first: it reads bitmap, shadowed and surface, which all change below, and drawing
  // still held in a copy would be lost.
  syncBitmap();
  if (!GDIisRealBitmap(b)) b = nullptr;
  shadowed = false;
  bitmap = b;
  cairo_surface_t* s;
  if (!b) {
    s = emptySurface();
  } else if (nativeLayout(*b)) {
    // The surface draws straight into the bitmap's memory without owning it, so the pixels must
    // neither move nor be freed while the bitmap is selected.
    s = cairo_image_surface_create_for_data(b->pixels.data(), CAIRO_FORMAT_ARGB32, b->width, b->height, b->rowbytes);
  } else {
    s = shadowOf(*b);
    shadowed = true;
  }
  bindSurface(this, s);
  // Without a bitmap the base clip is wide open; doCheckCGContext still cuts it to the surface.
  baseclip.setrect(b ? qrect{0, 0, b->height - 1, b->width - 1} : kWideOpen);
  GDIclearClip(this);
  return previous;
}

void HDCstruct::syncBitmap() {
  if (bitmap && shadowed) writeBack(surface, *bitmap);
}

// For pixels changed behind Cairo's back. A copy is made anew from the bitmap, which discards
// drawing not yet written back, so syncBitmap must run first if that drawing is to be kept.
void HDCstruct::reloadBitmap() {
  if (!bitmap) return;
  if (shadowed) {
    bindSurface(this, shadowOf(*bitmap));
  } else {
    cairo_surface_mark_dirty(surface);
  }
}

HDCstruct* GDIcreateSurfaceDC(eHDCtype kind, cairo_surface_t* surface) {
  auto* dc = new HDCstruct(kind, surface);
  dc->construct();
  if (surface) {
    int32_t w = 0, h = 0;
    surfaceSize(surface, w, h);
    // A surface without pixels needs GDIsetSurfaceExtent called beforehand; otherwise its size
    // reads as 0 by 0 and this rectangle is 0, 0, -1, -1.
    dc->baseclip.setrect(qrect{0, 0, h - 1, w - 1});
    GDIclearClip(dc);
  }
  return dc;
}

// Null and already released handles are ignored, which GDI_term relies on for scratch ports that
// were never made.
void GDIdeleteSurfaceDC(HDCstruct* dc) {
  if (!GDIisValidDC(dc)) return;
  xFONTforgetDC(dc);
  dc->destruct();
  delete dc;
}

void GDIcreateScreenDC(HDCstruct** out, void*) { *out = GDIcreateSurfaceDC(kHDCport, nullptr); }
void GDIdeleteScreenDC(HDCstruct* dc, void*) { GDIdeleteSurfaceDC(dc); }

HDCstruct* GDIprOpenDoc(double hres, double vres, GDIprintport* port) {
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCprint, port ? port->pagesurface() : nullptr);
  // Set after creation because construct puts both resolutions at 72. Fractions are cut off, so
  // 299.9 becomes 299.
  dc->hres = static_cast<int32_t>(hres);
  dc->vres = static_cast<int32_t>(vres);
  return dc;
}

void GDIprCloseDoc(HDCstruct* dc) {
  // Moves the current port to the scratch port first; otherwise destruct would leave gCurHDC null.
  if (gCurHDC == dc) GDIcheckPort(GDIport());
  GDIdeleteSurfaceDC(dc);
}

// The order of the tests matters: the tag is read only once the set is known to hold the pointer.
bool GDIisValidDC(const HDCstruct* dc) { return dc && liveContexts().count(dc) != 0 && dc->tag == kHDCtag; }

void GDIcheckPort(HDCstruct* dc) { gCurHDC = dc; }

void GDIgetDeviceDPI(HDCstruct* dc, int32_t* h, int32_t* v) {
  if (h) *h = dc->hres;
  if (v) *v = dc->vres;
}

void GDIsetDeviceDPI(HDCstruct* dc, int32_t h, int32_t v) {
  dc->hres = h;
  dc->vres = v;
}

// With a null context this switches the global gUseQuickDraw flag instead of a context's mode;
// both ways return the former value.
int32_t GDIsetDrawingMode(HDCstruct* dc, int32_t mode) {
  if (!dc) {
    const int32_t was = gUseQuickDraw ? 1 : 0;
    gUseQuickDraw = mode != 0;
    return was;
  }
  const int32_t was = dc->mode;
  dc->mode = mode;
  return was;
}

HBITMAP GDIselectBitmap(HDCstruct* dc, HBITMAP b) {
  GDIcheckPort(dc);
  return dc->selectBitmap(b);
}

// Sets the base origin and drops any viewport offset, since portoriginh and portoriginv are
// overwritten too.
void GDIsetPortOrigin(HDCstruct* dc, int32_t h, int32_t v) {
  dc->originh = static_cast<int16_t>(h);
  dc->originv = static_cast<int16_t>(v);
  dc->portoriginh = h;
  dc->portoriginv = v;
  applyMatrix(dc);
  dc->cgclipstale = true;
  dc->devclipstale = true;
  dc->changenoted = false;
}

void GDIsetViewportOrg(HDCstruct* dc, int32_t x, int32_t y) {
  GDIcheckPort(dc);
  // The offset counts from the base origin, not from the last viewport: with originh 10, x 5 gives
  // 15, and a following x 0 gives 10 again.
  dc->portoriginh = x + dc->originh;
  dc->portoriginv = y + dc->originv;
  applyMatrix(dc);
  dc->cgclipstale = true;
  dc->devclipstale = true;
  dc->changenoted = false;
}

cairo_t* GDIsetPortClipRegion(HDCstruct* dc, const qrgn& rgn) {
  dc->portclip = rgn;
  dc->cgclipstale = true;
  dc->devclipstale = true;
  dc->changenoted = false;
  return dc->cr;
}

// Starts from baseclip, so the new rectangle replaces the earlier clip instead of narrowing it.
void GDIsetClipRect(HDCstruct* dc, const qrect* r) {
  dc->clip = dc->baseclip;
  dc->clip.intersect(*r);
  GDIsetPortClipRegion(dc, dc->clip);
}

void GDIsetClipRgn(HDCstruct* dc, const qrgn* rgn) {
  dc->clip = dc->baseclip;
  if (rgn) dc->clip.intersect(*rgn);
  GDIsetPortClipRegion(dc, dc->clip);
}

void GDIgetClipRect(HDCstruct* dc, qrect* r) { *r = dc->clip.bounds(); }

void GDIclearClip(HDCstruct* dc) {
  dc->clip = dc->baseclip;
  GDIsetPortClipRegion(dc, dc->clip);
}

// This and the two functions below change portclip alone. dc->clip keeps its value, so
// GDIgetClipRect does not show the change, and the next GDIsetClipRect, GDIsetClipRgn or
// GDIclearClip drops it.
void GDIexcludeClipRect(HDCstruct* dc, const qrect* r) {
  qrgn c(dc->portclip);
  c.subtract(*r);
  GDIsetPortClipRegion(dc, c);
}

void GDIunionClipRect(HDCstruct* dc, const qrect* r) {
  qrgn c(dc->portclip);
  c.unite(*r);
  GDIsetPortClipRegion(dc, c);
}

void GDIintersectClipRect(HDCstruct* dc, const qrect* r) {
  qrgn c(dc->portclip);
  c.intersect(*r);
  GDIsetPortClipRegion(dc, c);
}

// Calls nest: two with false need two with true before flushing resumes, and surplus calls with
// true are ignored.
void GDIsetFlush(bool allow) {
  if (!allow) {
    gFlushCount++;
  } else if (gFlushCount > 0) {
    gFlushCount--;
  }
}

int32_t GDIflushSuppressed() { return gFlushCount; }

// The copy goes back into its bitmap and Cairo finishes its drawing before flushproc runs, so the
// callback finds finished pixels.
void GDIflushDC(HDCstruct* dc) {
  if (gFlushCount != 0 || !dc) return;
  dc->syncBitmap();
  cairo_surface_flush(dc->surface);
  if (dc->flushproc) dc->flushproc(dc, dc->flushdata);
}

// Flushes Cairo only: a bitmap drawn through a copy is not written back and flushproc is not
// called.
void GDIcgContextFlush(HDCstruct* dc) {
  if (gFlushCount == 0 && dc && dc->cr) cairo_surface_flush(dc->surface);
}

void GDIsetOptionClick(GDIoptionClickProc proc, bool on) {
  gOptionClickProc = proc;
  gOptionClick = on;
}

void GDIgetOptionClick(GDIoptionClickProc* proc, bool* on) {
  if (proc) *proc = gOptionClickProc;
  if (on) *on = gOptionClick;
}

bool GDIisOptionClick() { return gOptionClick; }

// The platform rectangle's bottom and right lie one past the last pixel: 0, 0, 9, 19 becomes 0, 0,
// 10, 20, and the reverse below takes the 1 off again.
GDIplatformRect GDIconv(const qrect& r) {
  return {static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom + 1),
          static_cast<int16_t>(r.right + 1)};
}

qrect GDIconv(const GDIplatformRect& r) { return {r.top, r.left, r.bottom - 1, r.right - 1}; }

namespace {
double portHeight(const HDCstruct* dc) {
  int32_t w = 0, h = 0;
  surfaceSize(dc->surface, w, h);
  return h;
}
}  // namespace

// Here y runs upwards from the surface's lower edge. On a surface 100 high, top 10 and bottom 19
// give y = 100 - 19 - 1 = 80 and height 10.
GDIcgRect GDIconv(const HDCstruct* dc, const qrect& r) {
  const double h = portHeight(dc);
  return {double(r.left), h - r.bottom - 1, double(r.right) - r.left + 1, double(r.bottom) - r.top + 1};
}

// The reverse: y 80 and height 10 on a height of 100 give bottom 19 and top 19 - 10 + 1 = 10.
// Fractions are cut toward zero.
qrect GDIconv(const HDCstruct* dc, const GDIcgRect& c) {
  const double h = portHeight(dc);
  qrect r;
  r.left = static_cast<int32_t>(std::trunc(c.x));
  r.bottom = static_cast<int32_t>(std::trunc(h - c.y - 1));
  r.top = r.bottom - static_cast<int32_t>(std::trunc(c.height)) + 1;
  r.right = r.left + static_cast<int32_t>(std::trunc(c.width)) - 1;
  return r;
}

GDIrgb16 GDIconvColour(uint32_t colour) {
  colour = GDIresolveColor(colour);
  // Multiplying by 257 repeats the byte, 0x80 becoming 0x8080, so 255 reaches 65535 and the shift
  // by 8 in the reverse conversion returns the same byte.
  return {static_cast<uint16_t>((colour & 0xFF) * 257), static_cast<uint16_t>(((colour >> 8) & 0xFF) * 257),
          static_cast<uint16_t>(((colour >> 16) & 0xFF) * 257)};
}

uint32_t GDIconvColour(const GDIrgb16& c) {
  return static_cast<uint32_t>(c.red >> 8) | (static_cast<uint32_t>(c.green >> 8) << 8) |
         (static_cast<uint32_t>(c.blue >> 8) << 16);
}

void GDIsetSurfaceExtent(cairo_surface_t* s, int32_t width, int32_t height) {
  auto* e = new surfaceExtent{width, height};
  // The surface owns the extent from here on and frees it through the callback, also when a later
  // call replaces it. On failure Cairo does not take it, so it is deleted here.
  if (cairo_surface_set_user_data(s, &gExtentKey, e, [](void* p) { delete static_cast<surfaceExtent*>(p); }) !=
      CAIRO_STATUS_SUCCESS)
    delete e;
}

bool GDIisVectorSurface(const HDCstruct* dc) {
  return dc->surface != nullptr && cairo_surface_get_type(dc->surface) != CAIRO_SURFACE_TYPE_IMAGE;
}

// Direct access bypasses doCheckCGContext, so the change is noted here and no clip is applied for
// the caller. Drawing is flushed before the pointer is taken, and GDIendPixels must follow any
// writing. A surface without pixels gives a default GDIpixels.
GDIpixels GDIbeginPixels(HDCstruct* dc) {
  if (GDIisVectorSurface(dc)) return GDIpixels{};
  dc->noteChange();
  cairo_surface_flush(dc->surface);
  GDIpixels p;
  p.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(dc->surface));
  // Cairo's stride is in bytes; data points at 32-bit pixels, so it is divided by 4.
  p.stride = cairo_image_surface_get_stride(dc->surface) / 4;
  p.width = cairo_image_surface_get_width(dc->surface);
  p.height = cairo_image_surface_get_height(dc->surface);
  return p;
}

void GDIendPixels(HDCstruct* dc) { cairo_surface_mark_dirty(dc->surface); }

namespace {

// The port's clip in device pixels, within the surface.
qrgn deviceClipRegion(const HDCstruct* dc) {
  qrgn c(dc->portclip);
  c.offset(-dc->portoriginh, -dc->portoriginv);
  int32_t w = 0, h = 0;
  surfaceSize(dc->surface, w, h);
  c.intersect(qrect{0, 0, h - 1, w - 1});
  return c;
}

}  // namespace

// Adds the whole visible clip, not the shape drawn, so once per clip and origin is enough.
// Changing either, or binding a new surface, clears changenoted.
void HDCstruct::noteChange() {
  // A bitmap drawn into is not the surface whose changes are kept.
  if (changed == nullptr || changenoted || bitmap != nullptr) return;
  changenoted = true;
  changed->unite(deviceClipRegion(this));
}

// The list is rebuilt only after the clip, origin or surface has changed. The reference points
// into the context, so a later call may change its contents.
const std::vector<qrect>& GDIdeviceClip(HDCstruct* dc) {
  if (!dc->devclipstale) return dc->devclip;
  dc->devclipstale = false;
  const qrgn c = deviceClipRegion(dc);
  dc->devclip.clear();
  for (int32_t i = 0; i < c.count(); i++) dc->devclip.push_back(c.rect(i));
  return dc->devclip;
}

HDCstruct* GDIport() {
  scratch& s = scratchPorts();
  if (!s.port) GDIcreateScreenDC(&s.port);
  return s.port;
}

HDCstruct* GDIgport() {
  scratch& s = scratchPorts();
  if (!s.gport) GDIcreateScreenDC(&s.gport);
  return s.gport;
}

HDCstruct* GDIfontwidthport() {
  scratch& s = scratchPorts();
  if (!s.fontwidth) GDIcreateScreenDC(&s.fontwidth);
  return s.fontwidth;
}

// Halves each channel; the mask removes the bit shifted in from the neighbouring one. 0xDDDDDD
// shifts to 0x6EEEEE and is masked to 0x6E6E6E.
uint32_t GDIfaceShade() { return (GDIgetSysColor(51) >> 1) & 0x7F7F7F; }

void GDI_init() {
  if (gInitialised) return;
  gInitialised = true;
  // The appearance of this platform is this layer's own theme: the face
  // colours of the current appearance and its selection colour.
  GDIsetSysColor(51, 0xDDDDDD);
  GDIsetSysColor(4, 0xDDDDDD);
  GDIsetSysColor(56, 0xAF612E);
  // The highlight (13) is the selection colour the highlight exchanges with
  // the background, and its text (14) black, as on a marked menu line.
  GDIsetSysColor(kSysHighlight, kGDIhiliteColour);
  GDIsetSysColor(kSysHighlightText, kGDIhiliteTextColour);
  xFONTinitialize();
  // The scratch ports are made when first drawn into or measured with
  // (GDIport and its siblings): a run that draws nothing makes none.
  GDIgetStockBrush(0);
  GDIgetStockPen(0);
}

void GDI_term() {
  scratch& s = scratchPorts();
  // Goes over the addresses of the slots, so that setting null reaches the shared struct and not a
  // copy.
  for (HDCstruct** p : {&s.port, &s.gport, &s.fontwidth}) {
    GDIdeleteScreenDC(*p);
    *p = nullptr;
  }
  if (gCurHDC && !GDIisValidDC(gCurHDC)) gCurHDC = nullptr;
  gInitialised = false;
}
