// Position, size, z-order and visibility: the position record with its
// veto (messages 70 and 71), the change itself with exactly the areas it
// invalidates, showing and hiding subtrees, and children that follow their
// parent's size by their float mode.

#include <vector>

#include "platform/hwndint.h"

namespace {

using namespace wndint;

// Set while a window with kWSEcomponentsOnly floats: nested windows then
// only lay out their components.
bool gComponentsOnly = false;

// Positions in a WNDwindowPosStruct count from the parent's client corner while wrect does not, so
// move and posOf convert with this point. It is built vertical part first. With a parent whose
// crect.left is 100, a wrect.left of 130 is an x of 30.
qpoint parentOrigin(const HWNDstruct* h) {
  return h->parent ? qpoint{h->parent->crect.top, h->parent->crect.left} : qpoint{0, 0};
}

// The visible region has to be read before unlink, since the sibling order decides it. A window
// without a parent has no order to change here.
void zorder(HWNDstruct* h, HWNDstruct* after, bool drawn) {
  if (!h->parent) return;
  qrgn before;
  if (drawn) getVisibleRegion(h, kRgnWindowSib, before);
  unlink(h);
  insertChild(h->parent, h, after);
  if (!drawn) return;
  qrgn now, area;
  getVisibleRegion(h, kRgnWindowSib, now);
  // Pixels visible both before and after the relinking are still right, so they are taken out of
  // the area to repaint.
  now.intersect(before);
  getVisibleRegion(h, kRgnWindow, area);
  area.subtract(now);
  invalRgn(h, area);
}

// The style bit records what was asked for, isShown what is in force. Showing a window that cannot
// be shown yet sets the bit and answers false; WNDshowWindow can complete it later.
bool showHide(HWNDstruct* h, uint32_t flags, bool drawn) {
  const bool show = (flags & kSWPshow) != 0;
  const bool wasDrawable = isDrawable(h);
  if (show) {
    h->style |= kWSvisible;
  } else {
    // The area is invalidated while the window still counts as visible, before its bit goes.
    if (drawn) invalKind(h, kRgnWindowSib);
    h->style &= ~kWSvisible;
  }
  if (isShown(h) == show || (show && !canBeShown(h))) return false;
  if (!show) {
    markNotShown(h);
    return true;
  }
  markShown(h);
  // drawn was worked out before the window was shown, so the redraw flag is tested afresh,
  // together with the state saved on entry.
  if (!(flags & kSWPnoRedraw) && !wasDrawable) invalKind(h, kRgnWindowSib);
  return true;
}

// Here dh is horizontal and dv vertical, unlike in size, where dh is a height; offsetTree and
// movePainting take the vertical one first. With the parent's corner at 100, wrect.left 130 and
// pos.x 50, dh is 50 - 30 = 20.
void move(HWNDstruct* h, const WNDwindowPosStruct& pos, bool drawn) {
  const qpoint o = parentOrigin(h);
  const int32_t dh = pos.x - (h->wrect.left - o.h), dv = pos.y - (h->wrect.top - o.v);
  if (dh == 0 && dv == 0) return;
  if (!drawn) {
    offsetTree(h, dv, dh);
    movePainting(h, dv, dh);
    return;
  }
  const bool whole = isTransparent(h) || ((h->exstyle & kWSEredrawWhole) && !(pos.flags & kSWPnoSize));
  qrgn old;
  // The old place must be read before offsetTree shifts the rectangles. When whole is set, old and
  // new areas are joined and invalidated once at the end.
  getVisibleRegion(h, whole ? kRgnWindowSib : kRgnWindowPort, old);
  if (!whole) invalRgn(h, old);
  offsetTree(h, dv, dh);
  movePainting(h, dv, dh);
  qrgn now;
  getVisibleRegion(h, whole ? kRgnWindowSib : kRgnWindowPort, now);
  if (whole) now.unite(old);
  invalRgn(h, now);
}

void size(HWNDstruct* h, int32_t dw, int32_t dh, bool drawn) {
  if (dw == 0 && dh == 0) return;
  const qrect oldclient = toq(h->crect);
  qrgn area;
  // Taken before the edges change, so that area ends up covering what was visible at the old size
  // and at the new one.
  if (drawn) getVisibleRegion(h, kRgnWindowSib, area);
  geometryChanged();
  h->wrect.right = static_cast<int16_t>(h->wrect.right + dw);
  h->wrect.bottom = static_cast<int16_t>(h->wrect.bottom + dh);
  h->crect.right = static_cast<int16_t>(h->crect.right + dw);
  h->crect.bottom = static_cast<int16_t>(h->crect.bottom + dh);
  if (!drawn) return;
  qrgn now;
  getVisibleRegion(h, kRgnWindowSib, now);
  area.unite(now);
  if (!(h->exstyle & kWSEredrawWhole)) {
    // What stays in place keeps its pixels: the old client area less its
    // last column and row, less what the window lost.
    qrect keep{oldclient.top, oldclient.left, oldclient.bottom - 1, oldclient.right - 1};
    // An old right edge of 99 starts keep at 98; shrinking by 20 brings it to 78, one short of the
    // new edge 79, so the new last column is repainted. Growing leaves keep alone and everything
    // from 99 on is repainted.
    if (dw < 0) keep.right += dw;
    if (dh < 0) keep.bottom += dh;
    area.subtract(keep);
  }
  invalRgn(h, area);
}

}  // namespace

namespace wndint {

// insertAfter is not filled in, so a caller that leaves out kSWPnoZOrder must set it.
WNDwindowPosStruct posOf(HWNDstruct* h, uint32_t flags) {
  const qpoint o = parentOrigin(h);
  WNDwindowPosStruct p;
  p.hwnd = h;
  p.x = h->wrect.left - o.h;
  p.y = h->wrect.top - o.v;
  p.cx = h->wrect.right - h->wrect.left;
  p.cy = h->wrect.bottom - h->wrect.top;
  p.flags = flags;
  return p;
}

// The handler gets a pointer to p itself, so what it changes there is what doSetWindowPos carries
// out; an answer of 0 drops the change. Children are floated before the second message goes out.
void moveWithMessages(HWNDstruct* c, WNDwindowPosStruct& p) {
  if (WNDsendMessage(c, kWMposChanging, 0, reinterpret_cast<unsigned long>(&p)) == 0 || !WNDisValid(c)) return;
  // Measured after the first message and again after the change, so the children follow the size
  // really reached, not the one first asked for.
  const int32_t w0 = c->wrect.right - c->wrect.left, h0 = c->wrect.bottom - c->wrect.top;
  doSetWindowPos(p);
  const int32_t dw = (c->wrect.right - c->wrect.left) - w0, dh = (c->wrect.bottom - c->wrect.top) - h0;
  if (dw != 0 || dh != 0) WNDfloatChildren(c, dw, dh);
  if (WNDisValid(c)) WNDsendMessage(c, kWMposChanged, 0, reinterpret_cast<unsigned long>(&p));
}

// Z-order comes first and combines with the rest, but a flags value of kSWPshow or more ends in
// showHide, and position and size are then ignored.
bool doSetWindowPos(WNDwindowPosStruct& pos) {
  HWNDstruct* h = pos.hwnd;
  const bool drawn = !(pos.flags & kSWPnoRedraw) && isDrawable(h);
  if (!(pos.flags & kSWPnoZOrder)) zorder(h, pos.insertAfter, drawn);
  if (pos.flags >= kSWPshow) return showHide(h, pos.flags, drawn);
  if (!(pos.flags & kSWPnoMove)) move(h, pos, drawn);
  if (!(pos.flags & kSWPnoSize))
    size(h, pos.cx - (h->wrect.right - h->wrect.left), pos.cy - (h->wrect.bottom - h->wrect.top), drawn);
  return true;
}

}  // namespace wndint

long WNDsetWindowPosEx(WNDwindowPosStruct* pos) {
  if (!pos) return 0;
  HWNDstruct* h = pos->hwnd;
  if (!WNDisValid(h)) return 0;
  if (!(pos->flags & kSWPnoZOrder)) {
    HWNDstruct* a = pos->insertAfter;
    // A sibling is needed because insertChild links h into its parent's list behind a.
    if (a != kHWNDtop && a != kHWNDbottom && WNDisValid(h->parent) && !(WNDisValid(a) && a->parent == h->parent))
      return 0;
    // zorder unlinks h before inserting it, so h could not serve as its own neighbour.
    if (a == h) pos->flags |= kSWPnoZOrder;
  }
  if ((pos->flags & (kSWPnoSize | kSWPnoMove)) != (kSWPnoSize | kSWPnoMove) && isComponent(h))
    constrainComponent(h, *pos);
  if (!h->proc || WNDsendMessage(h, kWMposChanging, 0, reinterpret_cast<unsigned long>(pos)) == 0) return 0;
  if (!WNDisValid(h)) return 0;
  int32_t dw = 0, dh = 0;
  if (!(pos->flags & kSWPnoSize) && pos->flags < kSWPshow) {
    // Worked out after the message, which may have altered pos, and before the change, after which
    // the difference would be 0.
    dw = pos->cx - (h->wrect.right - h->wrect.left);
    dh = pos->cy - (h->wrect.bottom - h->wrect.top);
  }
  doSetWindowPos(*pos);
  if (dw != 0 || dh != 0) {
    // A docked component that changes its docked dimension alters the room left in the parent, so
    // the parent lays out its components again.
    if (isComponent(h) && h->parent &&
        ((dw != 0 && dockedWidth(h->componentid)) || (dh != 0 && dockedHeight(h->componentid))))
      adjustComponents(h->parent);
    WNDfloatChildren(h, dw, dh);
  } else if (pos->flags >= kSWPshow && isComponent(h) && h->parent &&
             (dockedWidth(h->componentid) || dockedHeight(h->componentid))) {
    adjustComponents(h->parent);
  }
  // Handlers run by the calls above can destroy h.
  if (WNDisValid(h)) WNDsendMessage(h, kWMposChanged, 0, reinterpret_cast<unsigned long>(pos));
  return 1;
}

long WNDsetWindowPos(HWNDstruct* h, HWNDstruct* insertAfter, long x, long y, long cx, long cy, unsigned long flags) {
  WNDwindowPosStruct p;
  p.hwnd = h;
  p.insertAfter = insertAfter;
  p.x = static_cast<int32_t>(x);
  p.y = static_cast<int32_t>(y);
  p.cx = static_cast<int32_t>(cx);
  p.cy = static_cast<int32_t>(cy);
  p.flags = static_cast<uint32_t>(flags);
  return WNDsetWindowPosEx(&p);
}

long WNDmoveWindow(HWNDstruct* h, long x, long y, long cx, long cy, unsigned char repaint) {
  return WNDsetWindowPos(h, nullptr, x, y, cx, cy, kSWPnoZOrder | (repaint ? 0 : kSWPnoRedraw));
}

unsigned long WNDshowWindow(HWNDstruct* h, unsigned long command) {
  if (!WNDisValid(h)) return 0;
  const bool was = (h->style & kWSvisible) != 0;
  const bool show = command != 0;
  if (show != was) {
    if (WNDsendMessage(h, kWMshowWindow, show ? 1 : 0, 0) != 0 && WNDisValid(h))
      WNDsetWindowPos(h, nullptr, 0, 0, 0, 0,
                      kSWPnoSize | kSWPnoMove | kSWPnoZOrder | (show ? kSWPshow : kSWPhide));
  } else if (show && !isShown(h) && canBeShown(h)) {
    markShown(h);
    invalKind(h, kRgnWindowSib);
  }
  return was ? 1 : 0;
}

long WNDbringWindowToTop(HWNDstruct* h) {
  return WNDsetWindowPos(h, kHWNDtop, 0, 0, 0, 0, kSWPnoSize | kSWPnoMove);
}

bool WNDisWindowVisible(HWNDstruct* h) { return WNDisValid(h) && isShown(h); }

unsigned long WNDgetFloat(HWNDstruct* h) { return WNDisValid(h) ? (h->exstyle & kWSEfloatMask) : 0; }

// Components are placed by adjustComponents and take no float mode. Other extended style bits are
// kept.
void WNDsetFloat(HWNDstruct* h, unsigned long mode) {
  if (!WNDisValid(h) || h->componentid != kCompOrdinary) return;
  h->exstyle = (h->exstyle & ~kWSEfloatMask) | (static_cast<uint32_t>(mode) & kWSEfloatMask);
}

void WNDfloatChildren(HWNDstruct* h, long dx, long dy) {
  if (!WNDisValid(h) || (h->exstyle & kWSEnoFloat)) return;
  if (h->growbox) WNDdestroyWindow(h->growbox);
  if (gComponentsOnly) {
    adjustComponents(h);
    return;
  }
  if (h->exstyle & kWSEcomponentsOnly) {
    gComponentsOnly = true;
    adjustComponents(h);
    gComponentsOnly = false;
    return;
  }
  adjustComponents(h);
  // Handlers may destroy, relink or reparent children during the loop, so the list is copied first
  // and each entry is checked again before use.
  std::vector<HWNDstruct*> kids;
  for (HWNDstruct* c = h->child; c; c = c->next)
    if (c->componentid == kCompOrdinary && (c->exstyle & kWSEfloatMask) && c->proc) kids.push_back(c);
  for (HWNDstruct* c : kids) {
    if (!WNDisValid(c) || c->parent != h) continue;
    WNDwindowPosStruct p = posOf(c, kSWPnoSize | kSWPnoMove | kSWPnoZOrder);
    const uint32_t mode = c->exstyle & kWSEfloatMask;
    // Both bits of a pair move the child, one bit alone stretches it, none leaves that direction
    // alone. Mode 0xD is across 1 and down 0xC: a parent 20 wider and 10 taller gives cx + 20 and
    // y + 10.
    const uint32_t across = mode & 0x3, down = mode & 0xC;
    if (across == 0x3) {
      p.x += static_cast<int32_t>(dx);
      p.flags &= ~kSWPnoMove;
    } else if (across) {
      p.cx += static_cast<int32_t>(dx);
      p.flags &= ~kSWPnoSize;
    }
    if (down == 0xC) {
      p.y += static_cast<int32_t>(dy);
      p.flags &= ~kSWPnoMove;
    } else if (down) {
      p.cy += static_cast<int32_t>(dy);
      p.flags &= ~kSWPnoSize;
    }
    moveWithMessages(c, p);
  }
}
