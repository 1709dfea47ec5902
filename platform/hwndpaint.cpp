// Painting and updates: the region builder, invalidation, redraws, the
// update pass that divides a top-level window's update region among the
// windows of its tree (opaque children before transparent ones, each
// window once), begin and end paint, drawing outside a paint, children
// painted into a foreign device context, and the screen's context.

#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/errors.h"
#include "platform/gdihelpers.h"
#include "platform/hiddenupdate.h"
#include "platform/hwndint.h"
#include "platform/userbreak.h"
#include "platform/wndtheme.h"

int32_t gComplexGridPainting = 0;

namespace {

constexpr int32_t kErrBeginPaintNested = 1071;
constexpr int32_t kErrStartDrawNested = 1068;

// The globals of one update pass; passes nest, each saving the outer one.
struct pass {
  qrgn update;           // what this pass paints, port coordinates
  qrgn nc;               // the frame part of the window being painted (port)
  qrgn client;           // its client part, client coordinates
  bool erase = false;
  HWNDstruct* redrawParent = nullptr;  // whose children WNDredrawChildren repaints
};
pass* gPass = nullptr;
int32_t gPassDepth = 0;

// A paint or draw in progress: its window and the port saved at its start.
bool gInPaint = false;
HWNDstruct* gPainting = nullptr;
HDCstruct* gSavedPort = nullptr;
HDCstruct* gPaintDC = nullptr;
qrgn gSavedBase;  // the context's base clip, swapped out while painting
uchar gSavedNoEsc = 0;
HDCstruct* gBorderDC = nullptr;

HDCstruct* gScreenDC = nullptr;
bool gPaintLayer = false;  // between startPaintLayer and endPaintLayer

// The paint layer's screen context, made when first asked for.
HDCstruct* paintScreenDC() {
  if (gPaintLayer && !gScreenDC) {
    GDIcreateScreenDC(&gScreenDC);
    GDIsetScreenDC(gScreenDC);
  }
  return gScreenDC;
}

// A child painted into a foreign context.
struct childPaint {
  HWNDstruct* parent = nullptr;
  HDCstruct* dc = nullptr;
  HWNDstruct* child = nullptr;
  int32_t savedh = 0, savedv = 0;
  qrgn savedclip;
  qrgn savedbase;
  qrect outer;   // the child's outer rectangle (context coordinates)
  qrect target;  // its client rectangle, once the frame is painted
  qrect clip;
};

using namespace wndint;

qrect withMargins(const GDIplatformRect& r, const int32_t* m, bool on) {
  qrect q = toq(r);
  if (on) {
    q.top += m[0];
    q.left += m[1];
    q.bottom += m[2];
    q.right += m[3];
  }
  return q;
}

qrect clientWithMargins(const HWNDstruct* h) {
  return withMargins(h->crect, h->margins, (h->state & kWSTclientMargins) != 0);
}

qrect windowWithMargins(const HWNDstruct* h) {
  return withMargins(h->wrect, h->margins, (h->state & kWSTwindowMargins) != 0);
}

// Whether a window rectangle reaches into a region's bounds (a rectangle
// that does not cannot change the region: no region operation is made).
bool reaches(const GDIplatformRect& r, const qrect& b) {
  return r.left <= b.right && r.right > b.left && r.top <= b.bottom && r.bottom > b.top;
}

// Subtracts the siblings above h that are shown and opaque from a region
// of h's: the cached candidates when the region lies within h's reach,
// else every one of them.
void clipSiblings(HWNDstruct* h, qrgn& rgn, const qrect& bounds) {
  const bool within = bounds.top >= h->wrect.top - kRegionReach && bounds.left >= h->wrect.left - kRegionReach &&
                      bounds.bottom < h->wrect.bottom + kRegionReach && bounds.right < h->wrect.right + kRegionReach;
  if (within) {
    for (const HWNDstruct* s : siblingsAbove(h))
      if (reaches(s->wrect, bounds)) rgn.subtract(toq(s->wrect));
    return;
  }
  for (const HWNDstruct* s = h->prev; s; s = s->prev)
    if (isShown(s) && !isTransparent(s) && reaches(s->wrect, bounds)) rgn.subtract(toq(s->wrect));
}

// The rectangles of the children that a window's region of kind 0x10
// loses (those of nested windows whose parents do not clip them).
void childRects(const HWNDstruct* h, const qrect& bounds, std::vector<cairo_rectangle_int_t>& out) {
  for (const HWNDstruct* c = h->child; c; c = c->next) {
    if (!isShown(c) || !reaches(c->wrect, bounds)) continue;
    if ((h->style & kWSclipChildren) && !isTransparent(c))
      out.push_back(cairo_rectangle_int_t{c->wrect.left, c->wrect.top, c->wrect.right - c->wrect.left,
                                          c->wrect.bottom - c->wrect.top});
    else
      childRects(c, bounds, out);
  }
}

// Subtracts them all at once: one region of all of them, one subtraction
// (a window with many children would otherwise pay for each in turn).
void subtractChildren(const HWNDstruct* h, qrgn& rgn, const qrect& bounds) {
  static std::vector<cairo_rectangle_int_t> rects;
  if (rgn.empty()) return;
  rects.clear();
  childRects(h, bounds, rects);
  if (rects.empty()) return;
  if (rects.size() == 1) {
    const cairo_rectangle_int_t& r = rects[0];
    rgn.subtract(qrect{r.y, r.x, r.y + r.height - 1, r.x + r.width - 1});
    return;
  }
  cairo_region_t* all = cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size()));
  cairo_region_subtract(rgn.native(), all);
  cairo_region_destroy(all);
}

bool meets(const GDIplatformRect& r, const qrgn& rgn) { return !emptyrect(r) && rgn.intersects(toq(r)); }

// The context made ready for drawing into a window's client part, and put
// back after.
void prepare(HWNDstruct* h, HDCstruct* dc, qrgn& clientpart) {
  gPainting = h;
  gPaintDC = dc;
  dc->window = h;
  SetPortOrigin(dc, -h->crect.left, -h->crect.top);
  // The base clip is kept aside and the client part takes its place.
  if (GDIisOptionClick()) clientpart.setempty();
  gSavedBase.swap(dc->baseclip);
  dc->baseclip.swap(clientpart);
  // The drawing defaults, the clip opened to the client part with them.
  dc->setDefaults();
}

void finish(HDCstruct* dc) {
  dc->baseclip.swap(gSavedBase);
  dc->window = nullptr;
  SetPortOrigin(dc, 0, 0);
  GDIclearClip(dc);
  GDIcheckPort(gSavedPort);
  gSavedPort = nullptr;
  gInPaint = false;
  gPainting = nullptr;
  gPaintDC = nullptr;
}

void prepareScreen(HDCstruct* dc) {
  gPainting = nullptr;
  gPaintDC = dc;
  GDIcheckPort(dc);
  gSavedBase = dc->baseclip;
  dc->baseclip.setrect(kWideOpen);
  SetPortOrigin(dc, 0, 0);
  GDIclearClip(dc);
}

// Paints a window's non-client part through a clip of it (port
// coordinates, origin 0, 0).
void paintFrameIn(HWNDstruct* h, HDCstruct* dc, const qrgn& nc) {
  GDIcheckPort(dc);
  HWNDstruct* wasPainting = gPainting;
  gPainting = h;
  dc->window = h;
  SetPortOrigin(dc, 0, 0);
  const qrgn base = dc->baseclip;
  dc->baseclip = nc;
  GDIclearClip(dc);
  paintNonClientArea(h, dc);
  dc->baseclip = base;
  dc->window = nullptr;
  GDIclearClip(dc);
  gPainting = wasPainting;
}

// The parent's filter of a child repaint (0x7002); true to paint.
bool filtered(HWNDstruct* child, HDCstruct* dc, unsigned long what) {
  HWNDstruct* parent = gPass->redrawParent;
  if (!parent || !WNDisValid(parent) || !parent->proc) return true;
  return parent->proc->WndProc(child, kWMchildFilter, reinterpret_cast<unsigned long>(dc), what, 0) != 0;
}

void drawFocusRing(HWNDstruct* h) {
  HWNDstruct* f = focusWindow();
  if (!WNDisValid(f) || !isShown(f) || f == h || oswindow(f) != oswindow(h) || GDIisOptionClick()) return;
  qrgn ring;
  getRegion(f, kRgnFrameRing, ring);
  if (f->componentid == kCompOrdinary && f->parent) ring.intersect(toq(f->parent->crect));
  ring.intersect(gPass->update);
  if (ring.empty()) return;
  HDCstruct* dc = windowdc(f);
  HDCstruct* saved = gCurHDC;
  GDIcheckPort(dc);
  SetPortOrigin(dc, 0, 0);
  GDIsetClipRgn(dc, &ring);
  if (focusRingsEnabled()) {
    qrect r = toq(f->wrect);
    r.top--, r.left--, r.bottom++, r.right++;
    theme::drawFocusRing(dc, r);
  }
  GDIclearClip(dc);
  GDIcheckPort(saved);
}

void paintWindow(HWNDstruct* h, bool a, bool b) {
  if (!meets(h->wrect, gPass->update)) return;
  HDCstruct* dc = windowdc(h);
  if (h != gPass->redrawParent) {
    const uint32_t margins = h->state & (kWSTclientMargins | kWSTwindowMargins);
    if (a) h->state &= ~margins;
    qrgn nc;
    getVisibleRegion(h, kRgnWindowNoRing, nc);
    nc.intersect(gPass->update);
    qrgn client;
    const qrect inner = clientWithMargins(h);
    const qrect outer = windowWithMargins(h);
    const bool frame = inner.top != outer.top || inner.left != outer.left || inner.bottom != outer.bottom ||
                       inner.right != outer.right;
    if (frame) {
      client = nc;
      getRegion(h, kRgnLessClient, nc);
      client.intersect(inner);
    } else {
      // Without a frame the visible part is all client.
      client.swap(nc);
    }
    getRegion(h, kRgnClipChildren, client);
    client.offset(-h->crect.left, -h->crect.top);
    h->state |= margins;
    if (!client.empty()) {
      gPass->nc.swap(nc);
      gPass->client.swap(client);
      if (filtered(h, dc, 3)) WNDsendMessage(h, kWMpaint, reinterpret_cast<unsigned long>(dc), 0);
    } else if (!nc.empty()) {
      if (filtered(h, dc, 1)) paintFrameIn(h, dc, nc);
    }
    if (!WNDisValid(h)) return;
  }
  if (!a && h->child) {
    std::vector<HWNDstruct*> kids;
    for (HWNDstruct* c = h->child; c; c = c->next) kids.push_back(c);
    for (HWNDstruct* c : kids)
      if (WNDisValid(c) && c->parent == h && !isTransparent(c) && isDrawable(c)) paintWindow(c, false, false);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (WNDisValid(*it) && (*it)->parent == h && isTransparent(*it) && isDrawable(*it)) paintWindow(*it, false, false);
  }
  if (b && WNDisValid(h)) drawFocusRing(h);
}

bool scrollTracked(const HWNDstruct* h) {
  for (const HWNDstruct* r = h; r; r = r->parent)
    if (r->state & (kWSTvTracked | kWSThTracked)) return true;
  return false;
}

void flushAfter(HWNDstruct* h) {
  if (!WNDisValid(h) || gPassDepth > 0) return;
  OSwindow* w = oswindow(h);
  if (w && !w->updatepending() && !scrollTracked(h)) GDIflushDC(w->dc());
}

}  // namespace

namespace wndint {

void getRegion(HWNDstruct* h, uint32_t kind, qrgn& rgn) {
  if (kind & kRgnClient) {
    rgn.setrect(clientWithMargins(h));
  } else if (kind & kRgnWindow) {
    rgn.setrect(windowWithMargins(h));
    if (h == focusWindow() && !(kind & kRgnNoRing)) {
      qrect ring = toq(h->wrect);
      ring.top -= kFocusRingOutset, ring.left -= kFocusRingOutset;
      ring.bottom += kFocusRingOutset, ring.right += kFocusRingOutset;
      rgn.unite(ring);
    }
  }
  if (kind & kRgnLessClient) rgn.subtract(clientWithMargins(h));
  if (rgn.empty()) return;
  const qrect bounds = rgn.bounds();
  if ((kind & kRgnClipSiblings) && (h->style & kWSclipSiblings)) clipSiblings(h, rgn, bounds);
  if (kind & kRgnClipChildren) subtractChildren(h, rgn, bounds);
  if (h->growbox) rgn.subtract(toq(h->growbox->wrect));
  if (h->win && h->win->restrict) rgn.intersect(*h->win->restrict);
}

void getVisibleRegion(HWNDstruct* h, uint32_t kind, qrgn& rgn) {
  if (!isShown(h)) {
    rgn.setempty();
    return;
  }
  getRegion(h, kind & (kRgnClient | kRgnWindow | kRgnLessClient | kRgnClipSiblings | kRgnClipChildren | kRgnNoRing),
            rgn);
  // Within each ancestor's client area less the siblings above it (its
  // region of kind 9, applied to rgn directly).
  for (HWNDstruct* a = h->parent; a && !rgn.empty(); a = a->parent) {
    rgn.intersect(clientWithMargins(a));
    if (rgn.empty()) break;
    if (a->style & kWSclipSiblings) clipSiblings(a, rgn, rgn.bounds());
    if (a->growbox) rgn.subtract(toq(a->growbox->wrect));
    if (a->win && a->win->restrict) rgn.intersect(*a->win->restrict);
  }
  OSwindow* w = oswindow(h);
  if ((kind & kRgnPortVisible) && w) rgn.intersect(qrect{0, 0, w->height() - 1, w->width() - 1});
  if (kind & kRgnToClient) rgn.offset(-h->crect.left, -h->crect.top);
}

void invalRgn(HWNDstruct* h, const qrgn& rgn) {
  OSwindow* w = oswindow(h);
  if (w && !rgn.empty()) w->invalidate(rgn);
}

void invalKind(HWNDstruct* h, uint32_t kind) {
  qrgn r;
  getVisibleRegion(h, kind, r);
  invalRgn(h, r);
}

void validRgn(HWNDstruct* h, const qrgn& rgn) {
  OSwindow* w = oswindow(h);
  if (w) w->validate(rgn);
}

HWNDstruct* paintingWindow() { return gInPaint ? gPainting : nullptr; }

void movePainting(HWNDstruct* h, int32_t, int32_t) {
  if (!gInPaint || gPainting != h || !gPaintDC) return;
  SetPortOrigin(gPaintDC, -h->crect.left, -h->crect.top);
}

HDCstruct* borderPaintDC() { return gBorderDC; }

void updatePass(HWNDstruct* h, bool erase, const qrgn* rgn, bool thisOnly) {
  pass p;
  p.erase = erase;
  pass* outer = gPass;
  // A pass of WNDredrawChildren is not inherited by one nested in it.
  gPass = &p;
  gPassDepth++;
  if (rgn) {
    p.update = *rgn;
    paintWindow(h, thisOnly, true);
  } else if (OSwindow* w = oswindow(h)) {
    p.update = w->takeupdate();
    paintWindow(h, thisOnly, true);
    if (WNDisValid(h)) {
      qrgn vis;
      getVisibleRegion(h, thisOnly ? kRgnWindowSibKids : kRgnWindowSib, vis);
      p.update.subtract(vis);
      invalRgn(h, p.update);
    }
  }
  gPassDepth--;
  gPass = outer;
  flushAfter(h);
}

void redrawChildrenPass(HWNDstruct* parent, const qrgn& area) {
  pass p;
  p.erase = true;
  p.update = area;
  p.redrawParent = parent;
  pass* outer = gPass;
  gPass = &p;
  gPassDepth++;
  paintWindow(parent, false, true);
  gPassDepth--;
  gPass = outer;
  flushAfter(parent);
}

// The screen's context is made when first drawn into: a run that draws
// nothing never makes one (nor loads the drawing library).
void startPaintLayer() {
  gPaintLayer = true;
  GDIsetScreenDCMaker(&paintScreenDC);
}

void endPaintLayer() {
  gPaintLayer = false;
  GDIsetScreenDCMaker(nullptr);
  GDIsetScreenDC(nullptr);
  if (gScreenDC) GDIdeleteScreenDC(gScreenDC);
  gScreenDC = nullptr;
}

void setBorderDC(HDCstruct* dc) { gBorderDC = dc; }

}  // namespace wndint

HDCstruct* WNDscreenDC() { return paintScreenDC(); }

void SetPortOrigin(HDCstruct* dc, long h, long v) {
  if (!dc) return;
  GDIcheckPort(dc);
  GDIsetPortOrigin(dc, static_cast<int32_t>(h), static_cast<int32_t>(v));
}

namespace {
// A window of a hidden top-level window's tree is drawn by no one here:
// what is marked of it (r in its client coordinates, null: all of it) is
// reported to the top-level window's owner, in port coordinates.
void reporthidden(HWNDstruct* h, const qrect* r) {
  OSwindow* const w = WNDisValid(h) ? oswindow(h) : nullptr;
  if (w == nullptr || w->visible()) return;
  qrect area = toq(h->crect);
  if (r) {
    qrect p = *r;
    p.top += h->crect.top, p.bottom += h->crect.top, p.left += h->crect.left, p.right += h->crect.left;
    area = qrect{std::max(area.top, p.top), std::max(area.left, p.left), std::min(area.bottom, p.bottom),
                 std::min(area.right, p.right)};
  }
  if (area.bottom >= area.top && area.right >= area.left) WNDreportHiddenUpdate(w, area);
}
}  // namespace

void WNDinvalidateRect(HWNDstruct* h, const qrect* r) {
  if (WNDisValid(h) && !isDrawable(h)) reporthidden(h, r);
  if (!WNDisValid(h) || !isDrawable(h)) return;
  qrgn vis;
  getVisibleRegion(h, kRgnClientSibKids, vis);
  if (r) {
    qrect p = *r;
    p.top += h->crect.top, p.bottom += h->crect.top, p.left += h->crect.left, p.right += h->crect.left;
    vis.intersect(p);
  }
  invalRgn(h, vis);
}

void WNDinvalidateRgn(HWNDstruct* h, const qrgn* rgn) {
  if (WNDisValid(h) && !isDrawable(h) && !(rgn && rgn->empty())) {
    const qrect box = rgn ? rgn->bounds() : qrect{};
    reporthidden(h, rgn ? &box : nullptr);
  }
  if (!WNDisValid(h) || !isDrawable(h)) return;
  qrgn vis;
  getVisibleRegion(h, kRgnClientSibKids, vis);
  if (rgn) {
    qrgn p(*rgn);
    p.offset(h->crect.left, h->crect.top);
    vis.intersect(p);
  }
  invalRgn(h, vis);
}

void WNDinvalidateFrame(HWNDstruct* h) {
  if (!WNDisValid(h) || !isDrawable(h)) return;
  invalKind(h, kRgnFrame);
}

void WNDredrawWindow(HWNDstruct* h, const qrect* r, const qrgn* rgn, unsigned long flags) {
  if (!WNDisValid(h) || !isDrawable(h)) return;
  qrgn area;
  if (!(flags & kRDWpending)) {
    if (flags & (kRDWarea | kRDWinvalidate)) {
      if (rgn) {
        area = *rgn;
        area.offset(h->crect.left, h->crect.top);
      } else if (r) {
        qrect p = *r;
        p.top += h->crect.top, p.bottom += h->crect.top, p.left += h->crect.left, p.right += h->crect.left;
        area.setrect(p);
      } else {
        area.setrect(toq(h->crect));
      }
      getVisibleRegion(h, (flags & kRDWchildren) ? kRgnClipSiblings : kRgnGivenSibKids, area);
    }
    if (flags & kRDWframe) {
      qrgn frame;
      getVisibleRegion(h, kRgnFrame, frame);
      area.unite(frame);
    }
    // Invalidation alone: the area waits for the next pass. With the area
    // bit as well (0x12) it is painted at once.
    if ((flags & kRDWinvalidate) && !(flags & kRDWarea)) {
      invalRgn(h, area);
      return;
    }
  }
  updatePass(h, (flags & kRDWerase) != 0, area.empty() ? nullptr : &area, !(flags & kRDWchildren));
}

void WNDredrawWindowCO(HWNDstruct* parent, const qrect* r, const qrgn* rgn, unsigned long flags,
                       unsigned long componentBits) {
  if (!WNDisValid(parent)) return;
  std::vector<HWNDstruct*> kids;
  for (HWNDstruct* c = parent->child; c; c = c->next)
    if (c->componentid & componentBits) kids.push_back(c);
  for (HWNDstruct* c : kids) WNDredrawWindow(c, r, rgn, flags);
}

void WNDupdateWindow(HWNDstruct* h) { WNDredrawWindow(h, nullptr, nullptr, kRDWpending | kRDWerase); }

void WNDupdateWindowCO(HWNDstruct* parent, unsigned long componentBits) {
  WNDredrawWindowCO(parent, nullptr, nullptr, kRDWpending | kRDWerase, componentBits);
}

void WNDdoSystemUpdates(HWNDstruct* h, unsigned char) {
  if (!WNDisValid(h) || !isDrawable(h)) return;
  updatePass(h, true, nullptr, false);
}

void WNDredrawChildren(HWNDstruct* parent, const qrgn* rgn) {
  if (!WNDisValid(parent) || !isDrawable(parent)) return;
  qrgn area;
  if (rgn) {
    area = *rgn;
    area.offset(parent->crect.left, parent->crect.top);
  } else {
    area.setrect(toq(parent->crect));
  }
  qrgn vis;
  getVisibleRegion(parent, kRgnClientSib, vis);
  area.intersect(vis);
  HDCstruct* saved = gCurHDC;
  GDIcheckPort(windowdc(parent));
  redrawChildrenPass(parent, area);
  GDIcheckPort(saved);
}

void WNDgetUpdateRgn(HWNDstruct* h, qrgn* rgn) {
  if (!rgn) return;
  if (!gPass || !WNDisValid(h)) {
    rgn->setempty();
    return;
  }
  *rgn = gPass->client;
}

void WNDsetRedraw(HWNDstruct* h, unsigned char on) {
  if (!WNDisValid(h)) return;
  if (on)
    h->state &= ~kWSTredrawOff;
  else
    h->state |= kWSTredrawOff;
  for (HWNDstruct* c = h->child; c; c = c->next) WNDsetRedraw(c, on);
}

WNDprocClass* WNDbeginPaint(HWNDstruct* h, WNDpaintStruct* ps) {
  if (!WNDisValid(h)) return nullptr;
  if (auto* rec = static_cast<childPaint*>(h->childpaint)) {
    ps->savedport = gCurHDC;
    ps->dc = rec->dc;
    ps->erase = 1;
    ps->paint = rec->clip;
    ps->paint.top -= rec->target.top, ps->paint.bottom -= rec->target.top;
    ps->paint.left -= rec->target.left, ps->paint.right -= rec->target.left;
    if (!isTransparent(h)) {
      GDIcheckPort(rec->dc);
      WNDsendMessage(h, kWMeraseBkgnd, reinterpret_cast<unsigned long>(rec->dc), 0);
    }
    GDIcheckPort(rec->dc);
    return h->proc;
  }
  if (gInPaint) gerror(kErrBeginPaintNested);
  gSavedNoEsc = gNoEscTest;
  gNoEscTest = 1;
  caretHideFor(h);
  HDCstruct* dc = windowdc(h);
  gInPaint = true;
  gSavedPort = gCurHDC;
  ps->savedport = gCurHDC;
  ps->dc = dc;
  const bool erase = gPass && gPass->erase && !isTransparent(h);
  ps->erase = erase ? 1 : 0;
  // The pass's client part becomes the clip (the pass needs it no more).
  qrgn clientpart;
  if (gPass) clientpart.swap(gPass->client);
  ps->paint = clientpart.bounds();
  if (!dc) return h->proc;
  if (!GDIisOptionClick() && gPass && !gPass->nc.empty()) paintFrameIn(h, dc, gPass->nc);
  prepare(h, dc, clientpart);
  if (erase && !GDIisOptionClick()) {
    qrect cr;
    WNDgetClientRect(h, &cr);
    if (WNDdrawThemeBackground(h, dc, &cr, kThemeOwn) == 0)
      WNDsendMessage(h, kWMeraseBkgnd, reinterpret_cast<unsigned long>(dc), 0);
  }
  return h->proc;
}

void WNDendPaint(HWNDstruct* h, WNDpaintStruct* ps) {
  if (!WNDisValid(h)) return;
  if (h->childpaint) {
    GDIcheckPort(ps->savedport);
    return;
  }
  if (!gInPaint) return;
  if (gPaintDC) finish(gPaintDC);
  gInPaint = false;
  gNoEscTest = gSavedNoEsc;
  caretShowAfter();
}

namespace {

// Drawing starts on h's window (the screen without one), clipped to what
// clip gives for it.
template <class Clip>
HDCstruct* startdraw(HWNDstruct* h, Clip clip) {
  if (h && !WNDisValid(h)) return nullptr;
  if (gInPaint) gerror(kErrStartDrawNested);
  if (h) caretHideFor(h);
  gInPaint = true;
  gSavedPort = gCurHDC;
  if (!h) {
    HDCstruct* screen = paintScreenDC();
    prepareScreen(screen);
    return screen;
  }
  HDCstruct* dc = windowdc(h);
  if (!dc) {
    gInPaint = false;
    return nullptr;
  }
  qrgn clientpart;
  clip(clientpart);
  prepare(h, dc, clientpart);
  return dc;
}

}  // namespace

HDCstruct* WNDstartDraw(HWNDstruct* h) {
  return startdraw(h, [h](qrgn& clientpart) {
    const uint32_t margins = h->state & (kWSTclientMargins | kWSTwindowMargins);
    h->state &= ~margins;
    getVisibleRegion(h, kRgnClientSibKids | kRgnToClient, clientpart);
    h->state |= margins;
  });
}

HDCstruct* WNDstartDrawOver(HWNDstruct* h, HWNDstruct* within) {
  if (!WNDisValid(within)) return WNDstartDraw(h);
  return startdraw(h, [h, within](qrgn& clientpart) {
    // Within's client part as its ancestors show it, its own children and
    // siblings left in; in h's client coordinates.
    getVisibleRegion(within, kRgnClient, clientpart);
    clientpart.offset(-h->crect.left, -h->crect.top);
  });
}

void WNDendDraw(HWNDstruct* h, HDCstruct* dc) {
  if (!gInPaint || !dc) return;
  finish(dc);
  if (h) caretShowAfter();
  if (WNDisValid(h)) flushAfter(h);
}

bool gHwndInPaint() { return gInPaint || gComplexGridPainting > 0; }

// --- children painted into a foreign context ---

void* WNDchildPaintBegin(void* record, HWNDstruct* parent, HDCstruct* dc, HWNDstruct* child, qrect* target,
                         qrect* clip) {
  if (!WNDisValid(child) || !dc || !target || !clip) return nullptr;
  qrect outer = *target;
  qrect inner = *target;
  inner.top += child->crect.top - child->wrect.top;
  inner.left += child->crect.left - child->wrect.left;
  inner.bottom -= child->wrect.bottom - child->crect.bottom;
  inner.right -= child->wrect.right - child->crect.right;
  if (child->state & kWSTwindowMargins)
    outer.top += child->margins[0], outer.left += child->margins[1], outer.bottom += child->margins[2],
        outer.right += child->margins[3];
  if (child->state & kWSTclientMargins)
    inner.top += child->margins[0], inner.left += child->margins[1], inner.bottom += child->margins[2],
        inner.right += child->margins[3];
  qrgn painted(outer);
  painted.unite(inner);
  painted.intersect(*clip);
  if (painted.empty()) return nullptr;
  auto* rec = static_cast<childPaint*>(record);
  bool made = false;
  if (rec) {
    SetPortOrigin(rec->dc, rec->savedh, rec->savedv);
    rec->dc->baseclip = rec->savedbase;
    GDIsetClipRgn(rec->dc, &rec->savedclip);
    if (WNDisValid(rec->child)) rec->child->childpaint = nullptr;
  } else {
    rec = new childPaint;
    made = true;
  }
  rec->parent = parent;
  rec->dc = dc;
  rec->savedh = dc->originh;
  rec->savedv = dc->originv;
  rec->savedclip = dc->clip;
  rec->savedbase = dc->baseclip;
  rec->child = child;
  rec->outer = outer;
  rec->target = *target;
  rec->clip = *clip;
  child->childpaint = rec;
  const bool frame = toq(child->wrect).top != toq(child->crect).top || child->crect.left != child->wrect.left ||
                     child->crect.bottom != child->wrect.bottom || child->crect.right != child->wrect.right;
  qrgn outerclip(outer);
  outerclip.intersect(*clip);
  if (frame && !outerclip.empty()) {
    GDIsetClipRgn(dc, &painted);
    paintNonClientArea(child, dc);
    qrgn innerclip(inner);
    innerclip.intersect(*clip);
    if (innerclip.empty()) {
      GDIsetClipRgn(dc, &rec->savedclip);
      child->childpaint = nullptr;
      if (made) delete rec;
      return nullptr;
    }
  }
  rec->target = inner;
  SetPortOrigin(dc, rec->savedh - inner.left, rec->savedv - inner.top);
  qrgn c(painted);
  c.intersect(rec->savedclip);
  c.offset(-inner.left, -inner.top);
  dc->baseclip = c;
  GDIclearClip(dc);
  return rec;
}

void WNDchildPaintEnd(void* record) {
  auto* rec = static_cast<childPaint*>(record);
  if (!rec) return;
  if (WNDisValid(rec->child)) rec->child->childpaint = nullptr;
  if (GDIisValidDC(rec->dc)) {
    SetPortOrigin(rec->dc, rec->savedh, rec->savedv);
    rec->dc->baseclip = rec->savedbase;
    GDIsetClipRgn(rec->dc, &rec->savedclip);
  }
  delete rec;
}

// The frame rectangle of a window painted now: its window rectangle, or the
// target of a foreign context (its coordinates, origin 0, 0).
qrect wndint::frameRect(const HWNDstruct* h) {
  if (auto* rec = static_cast<childPaint*>(h->childpaint)) return rec->outer;
  return toq(h->wrect);
}
