#pragma once
// What the window layer's files share among themselves and nobody else:
// rectangle conversions, the drawable test, the region builder, the
// painting globals, and the steps one file runs for another (client
// rectangles, layout, scroll bars, caret, timers, skins, dropped files).

#include "platform/hwnd.h"
#include "platform/oswindow.h"

namespace wndint {

inline qrect toq(const GDIplatformRect& r) { return GDIconv(r); }
inline GDIplatformRect toplat(const qrect& r) { return GDIconv(r); }
inline bool inside(const GDIplatformRect& r, int32_t v, int32_t h) {
  return v >= r.top && v < r.bottom && h >= r.left && h < r.right;
}
inline bool emptyrect(const GDIplatformRect& r) { return r.bottom <= r.top || r.right <= r.left; }
void offsetrect(GDIplatformRect& r, int32_t dv, int32_t dh);

// Bumped by every change of a window's rectangle, of the tree, of the
// shown state or of the order of siblings: what the region builder cached
// of an older generation is made again. Main thread only, as all window
// work.
extern uint32_t gGeometry;
inline void geometryChanged() { gGeometry++; }
// The siblings above a window that may overlap it (see HWNDstruct::above).
const std::vector<HWNDstruct*>& siblingsAbove(HWNDstruct* h);
// How far a window's regions reach beyond its window rectangle at most:
// its paint margins (signed bytes) and the focus ring.
inline constexpr int32_t kRegionReach = 128 + 3;

inline OSwindow* oswindow(const HWNDstruct* h) { return h->win ? h->win->window : nullptr; }
inline HDCstruct* windowdc(const HWNDstruct* h) {
  OSwindow* w = oswindow(h);
  return w ? w->dc() : nullptr;
}
inline bool isShown(const HWNDstruct* h) { return (h->state & kWSTshown) != 0; }
inline bool isTransparent(const HWNDstruct* h) { return (h->exstyle & kWSEtransparent) != 0; }
inline bool isComponent(const HWNDstruct* h) { return h->componentid > kCompOrdinary; }
// A window is drawable when its tree is attached to a top-level window and
// it is shown with redraw on.
inline bool isDrawable(const HWNDstruct* h) {
  return oswindow(h) != nullptr && (h->state & (kWSTshown | kWSTredrawOff)) == kWSTshown;
}
// The global position of the port's top-left (the top-level window's
// content), 0, 0 without one.
qpoint portorigin(const HWNDstruct* h);

// --- the tree (hwnd.cpp) ---
void registerWindow(HWNDstruct* h);
void unregisterWindow(HWNDstruct* h);
// Links a window into parent's list: at the top, the bottom, or after a
// sibling; the parent's window record goes to it and its descendants.
void insertChild(HWNDstruct* parent, HWNDstruct* child, HWNDstruct* after);
void unlink(HWNDstruct* child);
// Offsets the rectangles of a window and all its descendants.
void offsetTree(HWNDstruct* h, int32_t dv, int32_t dh);
// Whether a window could be shown now: all ancestors shown and the
// top-level window visible.
bool canBeShown(const HWNDstruct* h);
void markShown(HWNDstruct* h);
void markNotShown(HWNDstruct* h);

// --- messages (wndmsg.cpp) ---
// A window going away is forgotten as the last clicked, the last under the
// mouse and the capture (null: all of them).
void forgetWindow(HWNDstruct* h);
// The deepest window under a port point from start, and its hit code.
HWNDstruct* findHwnd(HWNDstruct* start, qpoint port, uint16_t& hit);
// The global mouse position and buttons the event code last reported.
qpoint mouseGlobal();

// --- regions (hwndpaint.cpp), port coordinates ---
// The painting layer's start and end: the screen's context.
void startPaintLayer();
void endPaintLayer();
// The region of a window of the given kind; without 0x01 and 0x02 rgn is
// the starting region.
void getRegion(HWNDstruct* h, uint32_t kind, qrgn& rgn);
// The visible region of the kind (0x20 to client coordinates, 0x40 within
// the port).
void getVisibleRegion(HWNDstruct* h, uint32_t kind, qrgn& rgn);
// Adds a port region to the top-level window's update region.
void invalRgn(HWNDstruct* h, const qrgn& rgn);
void invalKind(HWNDstruct* h, uint32_t kind);
void validRgn(HWNDstruct* h, const qrgn& rgn);
// An update pass (see hwndpaint.cpp).
void updatePass(HWNDstruct* h, bool erase, const qrgn* rgn, bool thisOnly);
// The window whose frame or client is painted now (null: none).
HWNDstruct* paintingWindow();
// Moves the context of a paint in progress along with its window.
void movePainting(HWNDstruct* h, int32_t dv, int32_t dh);
// The context painting a non-client border now, for pattern alignment.
HDCstruct* borderPaintDC();
void setBorderDC(HDCstruct* dc);
// The frame rectangle of a window painted now: its window rectangle, or
// the outer target of a foreign context.
qrect frameRect(const HWNDstruct* h);

// --- borders (wndframe.cpp) ---
void calcClientRect(HWNDstruct* h);
void initBorder(HWNDstruct* h);
void paintNonClientArea(HWNDstruct* h, HDCstruct* dc);
// The focus ring's area: the window rectangle outset by the theme's ring.
inline constexpr int32_t kFocusRingOutset = 3;
HWNDstruct*& focusWindow();
bool focusRingsEnabled();
// The background behind or of a window, the defaults filled in first.
WNDeraseInfoStruct eraseInfo(HWNDstruct* h, unsigned long own, const WNDeraseInfoStruct& defaults);
// Fills r (dc's coordinates) with a background as 0x7001 gave it.
void fillBackground(HWNDstruct* h, HDCstruct* dc, const qrect& r, const WNDeraseInfoStruct& info);

// --- position and layout (wndpos.cpp, wndlayout.cpp) ---
// Performs a position change (the step between messages 70 and 71); false
// when a show or hide could not take effect.
bool doSetWindowPos(WNDwindowPosStruct& pos);
// A position change with its messages, without the checks of
// WNDsetWindowPosEx: 70 (which may veto), the change, the children floated
// by the size change, 71.
void moveWithMessages(HWNDstruct* c, WNDwindowPosStruct& p);
// Forces a component's requested place to its docking slot.
void constrainComponent(HWNDstruct* h, WNDwindowPosStruct& pos);
// Whether a component's layout depends on its width (horizontal) or its
// height.
bool dockedWidth(uint32_t id);
bool dockedHeight(uint32_t id);
void adjustComponents(HWNDstruct* parent);
// The drag of a component's border; true when the event was taken.
bool doDragBorder(HWNDstruct* h, qpoint port, unsigned msg);
WNDwindowPosStruct posOf(HWNDstruct* h, uint32_t flags);

// --- scroll bars (wndscroll.cpp) ---
// The bar's rectangle in port coordinates; false when the window has none.
bool scrollBarRect(HWNDstruct* h, bool vertical, GDIplatformRect& r);
void drawScrollBars(HWNDstruct* h, HDCstruct* dc, bool clip);
void trackScrollBar(HWNDstruct* h, bool vertical, qpoint port);

// --- caret, cursors and timers (wndcaret.cpp, wndtimer.cpp) ---
void caretWindowGone(HWNDstruct* h);
// Hides the caret for a paint in this window (counted, shown again after).
void caretHideFor(HWNDstruct* h);
void caretShowAfter();
void caretMove(HWNDstruct* h, int32_t dv, int32_t dh);
bool& needNewCursor();
bool cursorClipped(qrect& clip);
// The clamped point last reported while the cursor is clipped: a move to it
// again is dropped. Each clip starts with none.
qpoint& clippedLastReported();
void killWindowTimers(HWNDstruct* h);
void deleteAllTimers();
void fireTimer(uint32_t serial);
// The idle step's part: timers killed meanwhile are deleted.
void trySendTimers();
bool mouseLeft();

// --- skins (wndtheme.cpp) and dropped files (wnddrop.cpp) ---
void releaseSkin(HWNDstruct* h);
uint32_t skinId(const HWNDstruct* h);
void dropOff(HWNDstruct* root);

}  // namespace wndint
