// The caret (one for the whole program, blinking by the idle step and
// mouse messages) and the window layer's cursors: per-window cursors, the
// cursor for a window and hit code, the mouse position with clipping.

#include <algorithm>

#include "platform/cursor.h"
#include "platform/hwndint.h"
#include "platform/locale.h"

namespace {

using namespace wndint;

// shown records whether the inversion is on the screen now, while hidecount above 0 keeps the
// caret from being drawn. The two are separate because a caret that may be seen is still off for
// half of its blinking.
struct WNDcaret {
  HWNDstruct* window = nullptr;
  GDIplatformRect rect{0, 0, 0, 0};  // client coordinates
  uint32_t lastblink = 0;
  int16_t hidecount = 0;
  bool shown = false;
};
WNDcaret gCaret;

bool gNeedNewCursor = false;
bool gClipping = false;
qrect gClip;
constexpr qpoint kNoClippedPoint{-32768, -32768};
qpoint gClipLastReported = kNoClippedPoint;
bool gWhatsThis = false;

// Inverts the caret's rectangle in its window (shown flips).
void toggle() {
  // Inverting twice restores the pixels, so the same routine draws and erases. This works only
  // while shown agrees with the screen and the rectangle has not changed between the two calls.
  HWNDstruct* h = gCaret.window;
  HDCstruct* dc = windowdc(h);
  if (!dc) return;
  gCaret.lastblink = TickCount();
  qrect r = toq(gCaret.rect);
  // Client coordinates become window coordinates: a caret top of 1 in a client area starting at 20
  // gives 21.
  r.top += h->crect.top, r.bottom += h->crect.top, r.left += h->crect.left, r.right += h->crect.left;
  qrgn area;
  getVisibleRegion(h, kRgnClientSibKids, area);
  area.intersect(r);
  // The state flips even when the caret is wholly covered, so blinking keeps its rhythm.
  gCaret.shown = !gCaret.shown;
  if (area.empty()) return;
  // A caret may be toggled between other drawing calls, so the current port is put back at the
  // end.
  HDCstruct* saved = gCurHDC;
  GDIcheckPort(dc);
  SetPortOrigin(dc, 0, 0);
  GDIsetClipRgn(dc, &area);
  GDIinvertRect(dc, &r);
  GDIclearClip(dc);
  GDIcheckPort(saved);
  if (!gHwndInPaint()) GDIflushDC(dc);
}

bool drawable() { return WNDisValid(gCaret.window) && isDrawable(gCaret.window); }

// shown is cleared even when nothing can be drawn; otherwise a later toggle would take a caret
// that is gone for one to be erased.
void erase() {
  if (gCaret.shown && drawable()) toggle();
  gCaret.shown = false;
}

}  // namespace

namespace wndint {

// Null takes the caret off the screen but keeps its window, so caretShowAfter can bring it back.
// For the caret's own window nothing is inverted; the caret just lets go of it.
void caretWindowGone(HWNDstruct* h) {
  if (h == nullptr) {
    erase();
    return;
  }
  if (gCaret.window == h) {
    gCaret.shown = false;
    gCaret.window = nullptr;
  }
}

void caretHideFor(HWNDstruct* h) {
  if (gCaret.window == h && gCaret.shown) erase();
}

void caretShowAfter() {
  if (drawable() && gCaret.hidecount == 0 && !gCaret.shown) toggle();
}

// Only the rectangle moves: nothing is redrawn and shown stays as it was.
void caretMove(HWNDstruct* h, int32_t dv, int32_t dh) {
  if (gCaret.window == h) offsetrect(gCaret.rect, dv, dh);
}

bool& needNewCursor() { return gNeedNewCursor; }

bool cursorClipped(qrect& clip) {
  clip = gClip;
  return gClipping;
}

qpoint& clippedLastReported() { return gClipLastReported; }

}  // namespace wndint

void WNDcreateCaret(HWNDstruct* h, long width, long height) {
  if (!WNDisValid(h)) return;
  erase();
  gCaret.window = h;
  gCaret.rect = GDIplatformRect{1, 1, static_cast<int16_t>(height + 1), static_cast<int16_t>(width + 1)};
  // A new caret starts hidden once, so it takes one WNDshowCaret to appear. Width 2 and height 12
  // give the rectangle 1, 1, 13, 3 (top, left, bottom, right).
  gCaret.hidecount = 1;
  gCaret.lastblink = 0;
  gCaret.shown = false;
}

void WNDshowCaret() {
  // Hides add up, and two need two shows, but surplus shows are not saved because the count stops
  // at 0. During painting nothing is drawn here; a later blink step can do it.
  if (gCaret.hidecount > 0) gCaret.hidecount--;
  if (gCaret.hidecount == 0 && !gCaret.shown && drawable() && !gHwndInPaint()) toggle();
}

void WNDhideCaret() {
  erase();
  gCaret.hidecount++;
}

void WNDdestroyCaret() {
  erase();
  gCaret.window = nullptr;
}

void WNDdestroyCaret(HWNDstruct* h) {
  if (gCaret.window == h) WNDdestroyCaret();
}

void WNDsetCaretPos(qpoint* p) {
  if (!p) return;
  // The caret must be erased at its old place before the rectangle changes, or the old inversion
  // would stay on the screen.
  erase();
  const int16_t height = static_cast<int16_t>(gCaret.rect.bottom - gCaret.rect.top);
  const int16_t width = static_cast<int16_t>(gCaret.rect.right - gCaret.rect.left);
  gCaret.rect = GDIplatformRect{static_cast<int16_t>(p->v), static_cast<int16_t>(p->h),
                                static_cast<int16_t>(p->v + height), static_cast<int16_t>(p->h + width)};
  if (gCaret.hidecount == 0 && drawable() && !gHwndInPaint()) toggle();
}

void WNDgetCaretPos(qpoint* p) {
  if (p) *p = qpoint{gCaret.rect.top, gCaret.rect.left};
}

void WNDcaretBlink(bool force) {
  HWNDstruct* h = gCaret.window;
  if (gHwndInPaint() || !h || !WNDisValid(h) || !isShown(h) || !oswindow(h)) {
    // The window is gone, not shown or being painted, so the state is reset without inverting
    // pixels.
    gCaret.shown = false;
    return;
  }
  if (!isDrawable(h) || gCaret.hidecount > 0) return;
  // force skips only the interval; a hidden caret stays hidden.
  if (!force && TickCount() - gCaret.lastblink < kCaretBlinkTicks) return;
  toggle();
}

bool WNDcaretShown() { return gCaret.shown; }
HWNDstruct* WNDcaretWindow() { return gCaret.window; }

// --- cursors ---

void WNDsetWindowCursor(HWNDstruct* h, GDIcursor* cursor) {
  if (!WNDisValid(h)) return;
  if (h->cursor != cursor) gNeedNewCursor = true;
  h->cursor = cursor;
}

GDIcursor* WNDgetWindowCursor(HWNDstruct* h) { return WNDisValid(h) ? h->cursor : nullptr; }

void doCheckCursor(HWNDstruct* h, unsigned short hit) {
  // In the client area the nearest window up the parent chain with a cursor of its own decides,
  // and the gWhatsThis cursor is not considered. An invalid window falls through to the checks
  // below.
  if (hit == kHTclient && WNDisValid(h)) {
    for (HWNDstruct* w = h; w; w = w->parent)
      if (w->cursor) {
        doSetCursor(reinterpret_cast<intptr_t>(w->cursor));
        return;
      }
    doSetCursor(kCursorArrow);
    return;
  }
  if (gWhatsThis) {
    doShowCursor(stdcursor::kWhatsThis);
    return;
  }
  doSetCursor(kCursorArrow);
}

void WNDsetWhatsThis(bool on) { gWhatsThis = on; }

void WNDgetCursorPos(qpoint* p) {
  if (!p) return;
  *p = mouseGlobal();
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, p);
  // The point is already in desktop coordinates, so the clip must be too. Both edges count as
  // inside: with left 10 and right 20, a mouse at 25 reports 20. The clip's left must not exceed
  // its right, nor its top its bottom, as std::clamp requires.
  if (gClipping) {
    p->h = std::clamp(p->h, gClip.left, gClip.right);
    p->v = std::clamp(p->v, gClip.top, gClip.bottom);
  }
}

void WNDsetCursorPos(qpoint*) {}

void WNDclipCursor(const qrect* r) {
  gClipping = r != nullptr;
  if (r) gClip = *r;
  // A new clip reports its first move wherever the last one ended.
  gClipLastReported = kNoClippedPoint;
}
