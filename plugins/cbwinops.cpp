// The window table's calls on a component's windows beyond the basic ones:
// stacking and placing windows, floating, finding and mapping, parents and
// window components, cursors by their small numbers, the mouse, scroll
// bars, drawing outside painting, updates and redraws, scrolling, capture,
// the caret, timers without a procedure, the grow box, file drops and the
// theme. Every window a plug-in names must be a window of the layer; any
// other address is passed over (a getter answers 0).

#include <cstdint>

#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/gdiregion.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"
#include "plugins/cbfill.h"
#include "sdk/extcomp.h"

namespace {

bool ok(HWNDstruct* h) { return WNDisValid(h); }
// An optional window: null, or one of the layer's.
bool okornull(HWNDstruct* h) { return !h || WNDisValid(h); }
// A window coordinates are mapped from or to: one of the layer's, or a
// pseudo-window (the desktop, the screen, the port).
bool mappable(HWNDstruct* h) { return okornull(h) || h == kHWNDscreen || h == kHWNDport; }

int32_t bringtotop(HWNDstruct* h) { return ok(h) ? static_cast<int32_t>(WNDbringWindowToTop(h)) : 0; }
void floatchildren(HWNDstruct* h, int32_t dx, int32_t dy) {
  if (ok(h)) WNDfloatChildren(h, dx, dy);
}
int32_t setwindowpos(HWNDstruct* h, HWNDstruct* after, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  return ok(h) && okornull(after) ? static_cast<int32_t>(WNDsetWindowPos(h, after, x, y, cx, cy, flags)) : 0;
}
uint32_t getfloat(HWNDstruct* h) { return ok(h) ? static_cast<uint32_t>(WNDgetFloat(h)) : 0; }
void setfloat(HWNDstruct* h, uint32_t mode) {
  if (ok(h)) WNDsetFloat(h, mode);
}
uint8_t windowfrompt(HWNDstruct** window, uint16_t* hit, qpoint* p) {
  return window && hit && p && WNDgetWindowFromPt(window, hit, p) ? 1 : 0;
}
void mappoint(HWNDstruct* from, HWNDstruct* to, qpoint* p) {
  if (mappable(from) && mappable(to) && p) WNDmapWindowPoint(from, to, p);
}
void maprect(HWNDstruct* from, HWNDstruct* to, qrect* r) {
  if (mappable(from) && mappable(to) && r) WNDmapWindowRect(from, to, r);
}
HWNDstruct* setparent(HWNDstruct* child, HWNDstruct* parent) {
  return ok(child) && okornull(parent) ? WNDsetParent(child, parent) : nullptr;
}
void removecomponents(HWNDstruct* parent, uint32_t bits) {
  if (ok(parent)) WNDremoveWindowComponents(parent, bits);
}
HWNDstruct* nextcomponent(HWNDstruct* parent, HWNDstruct* after, uint32_t bits) {
  return ok(parent) && okornull(after) ? WNDnextWindowComponent(parent, after, bits) : nullptr;
}

// Cursors by their small numbers.
void WNDsetWindowCursor1(HWNDstruct* h, int16_t n) {
  if (ok(h)) WNDsetWindowCursor(h, reinterpret_cast<GDIcursor*>(static_cast<intptr_t>(n)));
}
int16_t WNDgetWindowCursor1(HWNDstruct* h) {
  return ok(h) ? static_cast<int16_t>(reinterpret_cast<intptr_t>(WNDgetWindowCursor(h))) : 0;
}
void WNDcheckCursor1(HWNDstruct* h, uint16_t hit) {
  if (ok(h)) doCheckCursor(h, hit);
}
int16_t WNDsetCursor1(int16_t n) { return static_cast<int16_t>(doSetCursor(n)); }
int16_t WNDgetCursor1() { return static_cast<int16_t>(doGetCursor()); }
void getcursorpos(qpoint* p) {
  if (p) WNDgetCursorPos(p);
}
void setcursorpos(qpoint* p) {
  if (p) WNDsetCursorPos(p);
}
void clipcursor(qrect* r) { WNDclipCursor(r); }
uint8_t leftdown() { return WNDmouseLeftButtonDown() ? 1 : 0; }
uint8_t rightdown() { return WNDmouseRightButtonDown() ? 1 : 0; }
uint8_t trackleft() { return WNDmouseTrackLeftButton() ? 1 : 0; }

// Scroll bars.
void setscrollrange(HWNDstruct* h, int16_t bar, int32_t lo, int32_t hi, int32_t page, uint8_t redraw) {
  if (ok(h)) WNDsetScrollRange(h, bar, lo, hi, page, redraw);
}
void setscrollpos(HWNDstruct* h, int16_t bar, int32_t pos, uint8_t redraw) {
  if (ok(h)) WNDsetScrollPos(h, bar, pos, redraw);
}
void getscrollrange(HWNDstruct* h, int16_t bar, int32_t* lo, int32_t* hi, int32_t* page) {
  long l = 0, u = 0, p = 0;
  if (ok(h)) WNDgetScrollRange(h, bar, &l, &u, &p);
  if (lo) *lo = static_cast<int32_t>(l);
  if (hi) *hi = static_cast<int32_t>(u);
  if (page) *page = static_cast<int32_t>(p);
}
void getscrollpos(HWNDstruct* h, int16_t bar, int32_t* pos) {
  long p = 0;
  if (ok(h)) WNDgetScrollPos(h, bar, &p);
  if (pos) *pos = static_cast<int32_t>(p);
}

// Drawing outside painting, updates and redraws.
HDCstruct* startdraw(HWNDstruct* h) { return ok(h) ? WNDstartDraw(h) : nullptr; }
void enddraw(HWNDstruct* h, HDCstruct* dc) {
  if (ok(h) && dc) WNDendDraw(h, dc);
}
void updatewindow(HWNDstruct* h) {
  if (ok(h)) WNDupdateWindow(h);
}
void updatewindowco(HWNDstruct* h, uint32_t bits) {
  if (ok(h)) WNDupdateWindowCO(h, bits);
}
void redrawwindow(HWNDstruct* h, qrect* r, EXTregion* region, uint32_t flags) {
  if (!ok(h)) return;
  const qrgn rgn = EXTregionToLayer(region);
  WNDredrawWindow(h, r, region ? &rgn : nullptr, flags);
}
void redrawwindowco(HWNDstruct* h, qrect* r, EXTregion* region, uint32_t flags, uint32_t bits) {
  if (!ok(h)) return;
  const qrgn rgn = EXTregionToLayer(region);
  WNDredrawWindowCO(h, r, region ? &rgn : nullptr, flags, bits);
}
void redrawchildren(HWNDstruct* h, EXTregion* region) {
  if (!ok(h)) return;
  const qrgn rgn = EXTregionToLayer(region);
  WNDredrawChildren(h, region ? &rgn : nullptr);
}
void invalidateregion(HWNDstruct* h, EXTregion* region) {
  if (!ok(h) || !region) return;
  const qrgn rgn = EXTregionToLayer(region);
  WNDinvalidateRgn(h, &rgn);
}
void scrollwindow(HWNDstruct* h, int32_t dx, int32_t dy) {
  if (ok(h)) WNDscrollWindow(h, dx, dy);
}
void setredraw(HWNDstruct* h, uint8_t on) {
  if (ok(h)) WNDsetRedraw(h, on);
}

// Capture and the caret. A plug-in names the mouse capture 1 and the
// keyboard capture 2; the layer has bits of its own for them.
constexpr uint32_t kPluginMouse = 1, kPluginKeyboard = 2;
unsigned long layercapture(uint32_t which) {
  return (which & kPluginMouse ? kCaptureMouse : 0) | (which & kPluginKeyboard ? kCaptureKey : 0);
}
void setcapture(HWNDstruct* h, uint32_t which) {
  if (ok(h)) WNDsetCapture(h, layercapture(which));
}
HWNDstruct* getcapture(uint32_t which) { return WNDgetCapture(layercapture(which)); }
void releasecapture(uint32_t which) { WNDreleaseCapture(layercapture(which)); }
uint8_t hascapture(HWNDstruct* h, uint32_t which) { return ok(h) && WNDhasCapture(h, layercapture(which)) ? 1 : 0; }
void createcaret(HWNDstruct* h, int32_t width, int32_t height) {
  if (ok(h)) WNDcreateCaret(h, width, height);
}
// The caret goes: of a window (a window that is none is passed over), or
// whichever window has it.
void WNDdestroyCaret1(HWNDstruct* h) {
  if (ok(h)) WNDdestroyCaret(h);
}
void WNDdestroyCaret2() { WNDdestroyCaret(); }
void showcaret() { WNDshowCaret(); }
void hidecaret() { WNDhideCaret(); }
void getcaretpos(qpoint* p) {
  if (p) WNDgetCaretPos(p);
}
void setcaretpos(qpoint* p) {
  if (p) WNDsetCaretPos(p);
}

HWNDstruct* getwindow(HWNDstruct* h, uint32_t code) { return ok(h) ? WNDgetWindow(h, code) : nullptr; }
// Timers of the old form: no procedure (the window is sent its timer
// message); 1 when a timer was set.
uint8_t WNDsetTimerOLD(HWNDstruct* h, uint16_t id, uint16_t period) {
  return ok(h) && WNDsetTimer(h, id, period, nullptr) != 0 ? 1 : 0;
}
uint8_t WNDkillTimerOLD(HWNDstruct* h, uint16_t id) { return ok(h) && WNDkillTimer(h, id) != 0 ? 1 : 0; }
uint8_t growboxrect(HWNDstruct* h, qrect* r) { return ok(h) && r && WNDgetGrowBoxRect(h, r) ? 1 : 0; }
void dragacceptfiles(HWNDstruct* h, uint8_t accept) {
  if (ok(h)) WNDdragAcceptFiles(h, accept);
}
int32_t themebackground(HWNDstruct* h, HDCstruct* dc, qrect* r, uint32_t theme) {
  return ok(h) && dc && r ? static_cast<int32_t>(WNDdrawThemeBackground(h, dc, r, theme)) : 0;
}
int32_t themecontrol(HWNDstruct* h, HDCstruct* dc, uint32_t type, uint32_t state, qrect* r) {
  return ok(h) && dc && r ? static_cast<int32_t>(WNDdrawThemeControl(h, dc, type, state, r)) : 0;
}
int32_t themecontrolsize(HWNDstruct* h, HDCstruct* dc, uint32_t type, uint32_t state, qpoint* size) {
  return ok(h) && size ? static_cast<int32_t>(WNDgetThemeControlSize(h, dc, type, state, size)) : 0;
}
int32_t themestate(HWNDstruct* h) { return ok(h) ? static_cast<int32_t>(WNDgetThemeState(h)) : 0; }

// Records a plug-in hands in are copied field by field before the layer
// sees them, so that the layer never keeps or follows the plug-in's memory.
WNDborderStruct copyborder(const WNDborderStruct* in) {
  WNDborderStruct b;
  b.style = in->style;
  b.pen.width = in->pen.width;
  b.pen.pattern = in->pen.pattern;
  b.pen.colour = in->pen.colour;
  b.widthA = in->widthA;
  b.widthB = in->widthB;
  b.widthC = in->widthC;
  b.colour = in->colour;
  return b;
}
int32_t setwindowposex(WNDwindowPosStruct* in) {
  if (!in || !ok(in->hwnd) || !okornull(in->insertAfter)) return 0;
  WNDwindowPosStruct pos;
  pos.hwnd = in->hwnd;
  pos.insertAfter = in->insertAfter;
  pos.x = in->x;
  pos.y = in->y;
  pos.cx = in->cx;
  pos.cy = in->cy;
  pos.flags = in->flags;
  return static_cast<int32_t>(WNDsetWindowPosEx(&pos));
}
int32_t getborderspec(HWNDstruct* h, WNDborderStruct* out) {
  if (!ok(h) || !out) return 0;
  WNDborderStruct b;
  const long style = WNDgetBorderSpec(h, &b);
  *out = copyborder(&b);
  return static_cast<int32_t>(style);
}
uint8_t setborderspec(HWNDstruct* h, WNDborderStruct* in, uint8_t redraw) {
  if (!ok(h) || !in) return 0;
  WNDborderStruct b = copyborder(in);
  return WNDsetBorderSpec(h, &b, redraw) ? 1 : 0;
}
void insetborder(HWNDstruct* h, qrect* r, WNDborderStruct* in, uint8_t outset) {
  if (!okornull(h) || !r || !in) return;
  WNDborderStruct b = copyborder(in);
  qrect box = *r;
  doInsetBorderRect(h, &box, &b, outset);
  *r = box;
}
void WNDinsetBorderRect1(HWNDstruct* h, qrect* r, WNDborderStruct* in) { insetborder(h, r, in, 0); }
void WNDinflateBorderRect1(HWNDstruct* h, qrect* r, WNDborderStruct* in) { insetborder(h, r, in, 1); }
void getminmaxinfo(HWNDstruct* h, WNDminMaxInfo* out) {
  if (!ok(h) || !out) return;
  WNDminMaxInfo info;
  WNDgetMinMaxInfo(h, &info);
  *out = info;
}
void paintborder(HWNDstruct* h, HDCstruct* dc, qrect* r, WNDborderStruct* in) {
  if (!ok(h) || !GDIisValidDC(dc) || !r || !in) return;
  WNDborderStruct b = copyborder(in);
  qrect box = *r;
  WNDpaintBorder(h, dc, &box, &b);
}

// Window components: the procedure object must be none or the parent's own
// (the program cannot check any other a plug-in names).
bool componentok(HWNDstruct* parent, WNDprocClass* proc) {
  return ok(parent) && (!proc || proc == WNDgetProcInst(parent));
}
HWNDstruct* WNDaddWindowComponent1(HWNDstruct* parent, uint32_t id, uint32_t style, uint32_t exstyle,
                                   WNDprocClass* proc, int32_t size, WNDborderStruct* in) {
  if (!componentok(parent, proc)) return nullptr;
  WNDborderStruct b = in ? copyborder(in) : WNDborderStruct{};
  return WNDaddWindowComponent(parent, id, style, exstyle, proc, static_cast<long>(size), in ? &b : nullptr);
}
HWNDstruct* WNDaddWindowComponent2(HWNDstruct* parent, uint32_t id, uint32_t style, uint32_t exstyle,
                                   WNDprocClass* proc, qrect* r, WNDborderStruct* in) {
  if (!componentok(parent, proc) || !r) return nullptr;
  WNDborderStruct b = in ? copyborder(in) : WNDborderStruct{};
  qrect box = *r;
  HWNDstruct* h = WNDaddWindowComponent(parent, id, style, exstyle, proc, &box, in ? &b : nullptr);
  *r = box;
  return h;
}

// Cursor handles: a standard cursor's number or a cursor the program made
// for a plug-in.
bool cursorok(GDIcursor* c) {
  const auto n = reinterpret_cast<intptr_t>(c);
  return (n >= kCursorNone && n <= stdcursor::kLast) || EXTcursorShown(c);
}
void setwindowcursor(HWNDstruct* h, GDIcursor* c) {
  if (ok(h) && cursorok(c)) WNDsetWindowCursor(h, c);
}
GDIcursor* getwindowcursor(HWNDstruct* h) { return ok(h) ? WNDgetWindowCursor(h) : nullptr; }
GDIcursor* setcursor(GDIcursor* c) {
  if (!cursorok(c)) return reinterpret_cast<GDIcursor*>(doGetCursor());
  return reinterpret_cast<GDIcursor*>(doSetCursor(reinterpret_cast<intptr_t>(c)));
}
GDIcursor* getcursor() { return reinterpret_cast<GDIcursor*>(doGetCursor()); }

}  // namespace

void initHWNDmorecallbacks(slotarray t) {
  fill<int32_t (*)(HWNDstruct*)>(t, kHwndBringWindowToTop, &bringtotop);
  fill<void (*)(HWNDstruct*, int32_t, int32_t)>(t, kHwndFloatChildren, &floatchildren);
  fill<int32_t (*)(HWNDstruct*, HWNDstruct*, int32_t, int32_t, int32_t, int32_t, uint32_t)>(t, kHwndSetWindowPos,
                                                                                          &setwindowpos);
  fill<uint32_t (*)(HWNDstruct*)>(t, kHwndGetFloat, &getfloat);
  fill<void (*)(HWNDstruct*, uint32_t)>(t, kHwndSetFloat, &setfloat);
  fill<uint8_t (*)(HWNDstruct**, uint16_t*, qpoint*)>(t, kHwndGetWindowFromPt, &windowfrompt);
  fill<void (*)(HWNDstruct*, HWNDstruct*, qpoint*)>(t, kHwndMapWindowPoint, &mappoint);
  fill<void (*)(HWNDstruct*, HWNDstruct*, qrect*)>(t, kHwndMapWindowRect, &maprect);
  fill<HWNDstruct* (*)(HWNDstruct*, HWNDstruct*)>(t, kHwndSetParent, &setparent);
  fill<void (*)(HWNDstruct*, uint32_t)>(t, kHwndRemoveWindowComponents, &removecomponents);
  fill<HWNDstruct* (*)(HWNDstruct*, HWNDstruct*, uint32_t)>(t, kHwndNextWindowComponent, &nextcomponent);
  fill<int32_t (*)(WNDwindowPosStruct*)>(t, kHwndSetWindowPosEx, &setwindowposex);
  fill<int32_t (*)(HWNDstruct*, WNDborderStruct*)>(t, kHwndGetBorderSpec, &getborderspec);
  fill<uint8_t (*)(HWNDstruct*, WNDborderStruct*, uint8_t)>(t, kHwndSetBorderSpec, &setborderspec);
  fill<void (*)(HWNDstruct*, qrect*, WNDborderStruct*)>(t, kHwndInsetBorderRect, &WNDinsetBorderRect1);
  fill<void (*)(HWNDstruct*, qrect*, WNDborderStruct*)>(t, kHwndInflateBorderRect, &WNDinflateBorderRect1);
  fill<void (*)(HWNDstruct*, WNDminMaxInfo*)>(t, kHwndGetMinMaxInfo, &getminmaxinfo);
  fill<void (*)(HWNDstruct*, HDCstruct*, qrect*, WNDborderStruct*)>(t, kHwndPaintBorder, &paintborder);
  fill<HWNDstruct* (*)(HWNDstruct*, uint32_t, uint32_t, uint32_t, WNDprocClass*, int32_t, WNDborderStruct*)>(
      t, kHwndAddWindowComponent1, &WNDaddWindowComponent1);
  fill<HWNDstruct* (*)(HWNDstruct*, uint32_t, uint32_t, uint32_t, WNDprocClass*, qrect*, WNDborderStruct*)>(
      t, kHwndAddWindowComponent2, &WNDaddWindowComponent2);
  fill<void (*)(HWNDstruct*, GDIcursor*)>(t, kHwndSetWindowCursor, &setwindowcursor);
  fill<GDIcursor* (*)(HWNDstruct*)>(t, kHwndGetWindowCursor, &getwindowcursor);
  fill<GDIcursor* (*)(GDIcursor*)>(t, kHwndSetCursor, &setcursor);
  fill<GDIcursor* (*)()>(t, kHwndGetCursor, &getcursor);
  fill<void (*)(HWNDstruct*, int16_t)>(t, kHwndSetWindowCursor1, &WNDsetWindowCursor1);
  fill<int16_t (*)(HWNDstruct*)>(t, kHwndGetWindowCursor1, &WNDgetWindowCursor1);
  fill<void (*)(HWNDstruct*, uint16_t)>(t, kHwndCheckCursor1, &WNDcheckCursor1);
  fill<int16_t (*)(int16_t)>(t, kHwndSetCursor1, &WNDsetCursor1);
  fill<int16_t (*)()>(t, kHwndGetCursor1, &WNDgetCursor1);
  fill<void (*)(qpoint*)>(t, kHwndGetCursorPos, &getcursorpos);
  fill<void (*)(qpoint*)>(t, kHwndSetCursorPos, &setcursorpos);
  fill<void (*)(qrect*)>(t, kHwndClipCursor, &clipcursor);
  fill<uint8_t (*)()>(t, kHwndMouseLeftButtonDown, &leftdown);
  fill<uint8_t (*)()>(t, kHwndMouseRightButtonDown, &rightdown);
  fill<uint8_t (*)()>(t, kHwndMouseTrackLeftButton, &trackleft);
  fill<void (*)(HWNDstruct*, int16_t, int32_t, int32_t, int32_t, uint8_t)>(t, kHwndSetScrollRange, &setscrollrange);
  fill<void (*)(HWNDstruct*, int16_t, int32_t, uint8_t)>(t, kHwndSetScrollPos, &setscrollpos);
  fill<void (*)(HWNDstruct*, int16_t, int32_t*, int32_t*, int32_t*)>(t, kHwndGetScrollRange, &getscrollrange);
  fill<void (*)(HWNDstruct*, int16_t, int32_t*)>(t, kHwndGetScrollPos, &getscrollpos);
  fill<HDCstruct* (*)(HWNDstruct*)>(t, kHwndStartDraw, &startdraw);
  fill<void (*)(HWNDstruct*, HDCstruct*)>(t, kHwndEndDraw, &enddraw);
  fill<void (*)(HWNDstruct*)>(t, kHwndUpdateWindow, &updatewindow);
  fill<void (*)(HWNDstruct*, uint32_t)>(t, kHwndUpdateWindowCO, &updatewindowco);
  fill<void (*)(HWNDstruct*, qrect*, EXTregion*, uint32_t)>(t, kHwndRedrawWindow, &redrawwindow);
  fill<void (*)(HWNDstruct*, qrect*, EXTregion*, uint32_t, uint32_t)>(t, kHwndRedrawWindowCO, &redrawwindowco);
  fill<void (*)(HWNDstruct*, EXTregion*)>(t, kHwndRedrawChildren, &redrawchildren);
  fill<void (*)(HWNDstruct*, EXTregion*)>(t, kHwndInvalidateRgn, &invalidateregion);
  fill<void (*)(HWNDstruct*, int32_t, int32_t)>(t, kHwndScrollWindow, &scrollwindow);
  fill<void (*)(HWNDstruct*, uint8_t)>(t, kHwndSetRedraw, &setredraw);
  fill<void (*)(HWNDstruct*, uint32_t)>(t, kHwndSetCapture, &setcapture);
  fill<HWNDstruct* (*)(uint32_t)>(t, kHwndGetCapture, &getcapture);
  fill<void (*)(uint32_t)>(t, kHwndReleaseCapture, &releasecapture);
  fill<uint8_t (*)(HWNDstruct*, uint32_t)>(t, kHwndHasCapture, &hascapture);
  fill<void (*)(HWNDstruct*, int32_t, int32_t)>(t, kHwndCreateCaret, &createcaret);
  fill<void (*)(HWNDstruct*)>(t, kHwndDestroyCaret1, &WNDdestroyCaret1);
  fill<void (*)()>(t, kHwndDestroyCaret2, &WNDdestroyCaret2);
  fill<void (*)()>(t, kHwndShowCaret, &showcaret);
  fill<void (*)()>(t, kHwndHideCaret, &hidecaret);
  fill<void (*)(qpoint*)>(t, kHwndGetCaretPos, &getcaretpos);
  fill<void (*)(qpoint*)>(t, kHwndSetCaretPos, &setcaretpos);
  fill<HWNDstruct* (*)(HWNDstruct*, uint32_t)>(t, kHwndGetWindow, &getwindow);
  fill<uint8_t (*)(HWNDstruct*, uint16_t, uint16_t)>(t, kHwndSetTimerOld, &WNDsetTimerOLD);
  fill<uint8_t (*)(HWNDstruct*, uint16_t)>(t, kHwndKillTimerOld, &WNDkillTimerOLD);
  fill<uint8_t (*)(HWNDstruct*, qrect*)>(t, kHwndGetGrowBoxRect, &growboxrect);
  fill<void (*)(HWNDstruct*, uint8_t)>(t, kHwndDragAcceptFiles, &dragacceptfiles);
  fill<int32_t (*)(HWNDstruct*, HDCstruct*, qrect*, uint32_t)>(t, kHwndDrawThemeBackground, &themebackground);
  fill<int32_t (*)(HWNDstruct*, HDCstruct*, uint32_t, uint32_t, qrect*)>(t, kHwndDrawThemeControl, &themecontrol);
  fill<int32_t (*)(HWNDstruct*, HDCstruct*, uint32_t, uint32_t, qpoint*)>(t, kHwndGetThemeControlSize,
                                                                            &themecontrolsize);
  fill<int32_t (*)(HWNDstruct*)>(t, kHwndGetThemeState, &themestate);
}
