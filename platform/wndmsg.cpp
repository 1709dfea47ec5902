// Messages: sending, posting through SDL's event queue and delivering, the
// default window procedure, keys with their preview, mouse events with the
// hit test, button pairing, capture and cursor clipping, and activation.

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/cursor.h"
#include "platform/evloop.h"
#include "platform/hwndint.h"
#include "platform/keyboard.h"
#include "platform/wndevents.h"

namespace {

// Carries messages to window procedures, either by a direct call or through SDL's event queue,
// which also wakes the program's loop. Keys go to the key capture window after its previewing
// ancestors have had their say. Mouse events start from the capture window or the given one, find
// the innermost window by hit test, and then pass cursor setting, border dragging and scroll bars
// before they reach a client area. The capture, last clicked and last hit windows are shared raw
// pointers, so forgetWindow must be called for a window that goes away.
HWNDstruct* gMouseCapture = nullptr;
HWNDstruct* gKeyCapture = nullptr;
// The window that took the last press without capture; a release is delivered only if it comes to
// the same window.
HWNDstruct* gLastClicked = nullptr;
HWNDstruct* gLastUnder = nullptr;
// Nesting depth of WNDblockEvents, not a flag.
int32_t gBlocked = 0;
WNDsocketProc gSocketProc = nullptr;

// The mouse as the event code last saw it.
qpoint gMouse;
bool gLeftDown = false, gRightDown = false;

}  // namespace

namespace wndint {

// A null argument clears all four pointers; otherwise just those equal to h.
void forgetWindow(HWNDstruct* h) {
  for (HWNDstruct** p : {&gMouseCapture, &gKeyCapture, &gLastClicked, &gLastUnder})
    if (h == nullptr || *p == h) *p = nullptr;
}

qpoint mouseGlobal() { return gMouse; }
bool mouseLeft() { return gLeftDown; }

// Descends from start, whose own visibility is not checked, into the first shown and enabled child
// in list order that contains the point. A disabled child is passed over, so the point falls to a
// later sibling or to the parent. The hit code kHTnowhere can come only from the start window,
// because a child is entered only if the point is inside it.
HWNDstruct* findHwnd(HWNDstruct* start, qpoint p, uint16_t& hit) {
  HWNDstruct* h = start;
  for (;;) {
    if (inside(h->crect, p.v, p.h)) {
      // The search stops at the capture window, so its children do not receive the event in its
      // place.
      if (h == gMouseCapture) {
        hit = kHTclient;
        return h;
      }
      HWNDstruct* c = h->child;
      while (c && !(isShown(c) && !(c->style & kWSdisabled) && inside(c->wrect, p.v, p.h))) c = c->next;
      if (!c) {
        hit = kHTclient;
        return h;
      }
      h = c;
      continue;
    }
    if (inside(h->wrect, p.v, p.h)) {
      // Inside the window but outside its client area, so the point is on the frame: a scroll bar
      // if one is there, otherwise the border.
      GDIplatformRect bar;
      if ((h->style & kWSvScroll) && scrollBarRect(h, true, bar) && inside(bar, p.v, p.h))
        hit = kHTvScroll;
      else if ((h->style & kWShScroll) && scrollBarRect(h, false, bar) && inside(bar, p.v, p.h))
        hit = kHThScroll;
      else
        hit = kHTborder;
      return h;
    }
    hit = kHTnowhere;
    return h;
  }
}

}  // namespace wndint

using namespace wndint;

// Returns 0 for an invalid window or one without a procedure. Several callers read 0 as handled or
// refused, so they check validity themselves where the difference matters.
unsigned long WNDsendMessage(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam) {
  if (!WNDisValid(h) || !h->proc) return 0;
  return h->proc->WndProc(h, msg, wParam, lParam, 0);
}

long WNDpostMessage(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam) {
  const uint32_t type = wndevents::postEventType();
  if (type == 0) return 0;
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  // Any thread may post: the window's serial is read under the registry's
  // lock, and the window is looked up again by serial when delivered.
  e.user.windowID = h == nullptr ? 0 : WNDserialOf(h);
  e.user.code = static_cast<Sint32>(msg);
  e.user.data1 = reinterpret_cast<void*>(wParam);
  e.user.data2 = reinterpret_cast<void*>(lParam);
  // SDL returns 1 for a queued event, 0 for a filtered one and a negative value on failure; the
  // last two are both reported as 0.
  if (SDL_PushEvent(&e) != 1) return 0;
  // The program's loop may be asleep waiting for work.
  evloop::wakeup();
  return 1;
}

WNDsocketProc WNDsetSocketProc(WNDsocketProc proc) {
  WNDsocketProc old = gSocketProc;
  gSocketProc = proc;
  return old;
}

// Delivers a posted message. A null window is meant for the socket procedure and accepted just for
// the socket range of messages.
long WNDdoPostMessage(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam) {
  if (h == nullptr) {
    if (msg < kWMsocketFirst || msg > kWMsocketLast || !gSocketProc) return 0;
    return static_cast<long>(gSocketProc(msg, wParam, lParam) & 0xFF);
  }
  if (!WNDisValid(h) || !h->proc) return 0;
  // Only the low byte of the result survives, so a procedure returning 0x100 is reported as 0.
  return static_cast<long>(h->proc->WndProc(h, msg, wParam, lParam, 0) & 0xFF);
}

unsigned long DefWindowProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam) {
  switch (msg) {
    case kWMdestroy:
      // The caret and both captures are given up here, so a procedure that handles kWMdestroy
      // itself should still pass it on.
      if (WNDcaretWindow() == h) WNDdestroyCaret();
      if (gKeyCapture == h) gKeyCapture = nullptr;
      if (gMouseCapture == h) gMouseCapture = nullptr;
      return 1;
    case kWMeraseBkgnd: {
      auto* dc = reinterpret_cast<HDCstruct*>(wParam);
      if (!WNDisValid(h) || !GDIisValidDC(dc)) return 1;
      GDIcheckPort(dc);
      qrect r;
      WNDgetClientRect(h, &r);
      // The fill is done with the text colour set to the background colour, and that text colour
      // stays set afterwards.
      GDIsetTextColor(dc, dc->back);
      GDIfillRect(dc, &r, GDIgetStockBrush(0));
      return 1;
    }
    case kWMsetCursor:
      // The parent is asked first, and a nonzero reply settles the cursor.
      if (WNDisValid(h) && h->parent && h->parent->proc &&
          WNDsendMessage(h->parent, kWMsetCursor, wParam, lParam) != 0)
        return 1;
      // The low word of lParam is the hit code. In the client area the cursor is left as it is;
      // elsewhere it becomes the arrow.
      if ((lParam & 0xFFFF) != kHTclient) doSetCursor(kCursorArrow);
      return 1;
    case kWMncLButtonDown:
      // The reply 0 ends the press in mouseMessage and refuses a border drag in doDragBorder.
      return 0;
    default:
      if (msg >= kWMmouseMove && msg <= kWMrButtonDblClk) return 0;
      return 1;
  }
}

// --- keys ---

namespace {

// Returns 1 when the key was taken and 0 when it is still free, the reverse of the window
// procedures, where 0 means handled. Ancestors are asked from the parent outwards, and the first
// to reply 0 keeps the key from the target.
long keyMessage(void* key, unsigned msg, unsigned preview) {
  HWNDstruct* target = gKeyCapture;
  if (!WNDisValid(target)) return 0;
  for (HWNDstruct* a = target->parent; a; a = a->parent) {
    if (!(a->exstyle & kWSEkeyPreview)) continue;
    if (!a->proc) return 1;
    if (WNDsendMessage(a, preview, 0, reinterpret_cast<unsigned long>(key)) == 0) return 1;
    // A preview handler may have destroyed the target.
    if (!WNDisValid(target)) return 1;
  }
  if (!target->proc) return 1;
  return WNDsendMessage(target, msg, 0, reinterpret_cast<unsigned long>(key)) == 0 ? 1 : 0;
}

}  // namespace

long WNDdoKeyMessage(void* key, unsigned msg) {
  return keyMessage(key, msg, msg == kWMkeyDown ? kWMkeyPreviewDown : kWMkeyPreviewOther);
}

long WNDdoMultiKeyMessage(void* keys, unsigned msg) { return keyMessage(keys, msg, kWMmultiKeyPreview); }

// --- mouse ---

namespace {

// With force set, neither a pseudo window nor an idle kWMnull ends the call early, and kWMnull
// sets the cursor again.
void mouseMessage(HWNDstruct* window, qpoint global, unsigned msg, bool force) {
  HWNDstruct* target = gMouseCapture ? gMouseCapture : window;
  WNDcaretBlink(false);
  const bool capture = gMouseCapture != nullptr;
  if (!force && !needNewCursor()) {
    if (WNDisPseudo(target)) return;
    if (msg == kWMnull && !capture) return;
  }
  if (!WNDisValid(target)) return;
  const qpoint origin = portorigin(target);
  qpoint p{global.v - origin.v, global.h - origin.h};
  qrect clip;
  if (cursorClipped(clip)) {
    qpoint d = global;
    WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &d);
    // The point is clamped in desktop coordinates and mapped back. With a right limit of 200,
    // moves to 250 and then 260 at the same height both give 200, and the second is dropped as a
    // repeat.
    d.v = std::clamp(d.v, clip.top, clip.bottom);
    d.h = std::clamp(d.h, clip.left, clip.right);
    qpoint& last = clippedLastReported();
    if (msg == kWMmouseMove && d.v == last.v && d.h == last.h) return;
    last = d;
    WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &d);
    p = qpoint{d.v - origin.v, d.h - origin.h};
  }
  gLastUnder = nullptr;
  if (!capture && !(isShown(target) && !(target->style & kWSdisabled))) return;
  uint16_t hit = 0;
  HWNDstruct* under = findHwnd(target, p, hit);
  gLastUnder = under;
  if (!capture) {
    switch (msg) {
      case kWMlButtonDown:
      case kWMrButtonDown:
      case kWMlButtonDblClk:
      case kWMrButtonDblClk:
        // The second press of a double click is a press too: its release
        // comes to the window it pressed.
        gLastClicked = under;
        break;
      case kWMlButtonUp:
      case kWMrButtonUp:
        // A release over another window than the pressed one is dropped, and the press is
        // forgotten.
        if (under != gLastClicked) {
          gLastClicked = gLastUnder = nullptr;
          return;
        }
        gLastClicked = gLastUnder = nullptr;
        [[fallthrough]];
      case kWMmouseMove:
        // The high word carries the mouse message and the low word the hit code.
        WNDsendMessage(under, kWMsetCursor, reinterpret_cast<unsigned long>(under),
                       (static_cast<unsigned long>(msg) << 16) | hit);
        needNewCursor() = false;
        break;
      case kWMnull:
        if (force || needNewCursor()) {
          WNDsendMessage(under, kWMsetCursor, reinterpret_cast<unsigned long>(under),
                         (static_cast<unsigned long>(kWMmouseMove) << 16) | hit);
          needNewCursor() = false;
          return;
        }
        break;
      default:
        break;
    }
    // The cursor message may have destroyed the window.
    if (!WNDisValid(under)) return;
    if (doDragBorder(under, p, msg)) return;
  }
  if (!WNDisValid(under)) return;
  if (msg == kWMlButtonDown && hit != kHTclient && !capture) {
    qpoint d = global;
    WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &d);
    // A press on the frame is offered first as a non-client press; a nonzero reply lets it go on
    // to the scroll bars.
    if (WNDsendMessage(under, kWMncLButtonDown, hit, WNDpackPoint(d.v, d.h)) == 0) return;
  }
  if ((hit == kHThScroll || hit == kHTvScroll) && (msg == kWMlButtonDown || msg == kWMlButtonDblClk)) {
    OSwindow* w = oswindow(under);
    // In an inactive window the press on a scroll bar is swallowed without scrolling.
    if (w && w->active()) trackScrollBar(under, hit == kHTvScroll, p);
    return;
  }
  if (hit == kHTclient || capture) {
    HWNDstruct* to = capture ? target : under;
    // Coordinates are relative to the receiver's client area. Under capture the point may lie
    // outside it and give negative values: 30 with a client left of 50 gives -20.
    const int32_t v = p.v - to->crect.top, h = p.h - to->crect.left;
    WNDsendMessage(to, msg, 0, WNDpackPoint(v, h));
  }
}

}  // namespace

void WNDdoMouseMessage(HWNDstruct* window, qpoint point, unsigned msg) { mouseMessage(window, point, msg, false); }
void WNDdoMouseMessage2(HWNDstruct* window, qpoint point, unsigned msg) { mouseMessage(window, point, msg, true); }

// With flag set the point is in desktop coordinates, otherwise in screen coordinates. On false,
// neither window nor hit is written.
bool xWNDgetWindowFromPt(HWNDstruct** window, unsigned short* hit, qpoint* point, unsigned char flag) {
  qpoint g = *point;
  if (flag) WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &g);
  OSwindow* os = OSwindow::at(g);
  HWNDstruct* root = os && os->tree ? os->tree->root : nullptr;
  if (!WNDisValid(root)) return false;
  const qpoint o = portorigin(root);
  // The mouse capture is lifted for the search, because findHwnd would stop at that window instead
  // of finding the innermost one.
  HWNDstruct* saved = gMouseCapture;
  gMouseCapture = nullptr;
  uint16_t code = 0;
  *window = findHwnd(root, qpoint{g.v - o.v, g.h - o.h}, code);
  gMouseCapture = saved;
  if (hit) *hit = code;
  return true;
}

bool WNDgetWindowFromPt(HWNDstruct** window, unsigned short* hit, qpoint* point) {
  return xWNDgetWindowFromPt(window, hit, point, 1);
}

// --- capture ---

namespace {
bool acceptable(HWNDstruct* h) { return WNDisPseudo(h) || WNDisValid(h); }
}  // namespace

// Both captures can be set in one call. Pseudo windows are accepted as well as valid ones; other
// handles leave the captures unchanged.
void WNDsetCapture(HWNDstruct* h, unsigned long which) {
  if (!acceptable(h)) return;
  if (which & kCaptureMouse) gMouseCapture = h;
  if (which & kCaptureKey) gKeyCapture = h;
}

HWNDstruct* WNDgetCapture(unsigned long which) { return (which & kCaptureMouse) ? gMouseCapture : gKeyCapture; }

void WNDreleaseCapture(unsigned long which) {
  if (which & kCaptureMouse) gMouseCapture = nullptr;
  if (which & kCaptureKey) gKeyCapture = nullptr;
}

// With both bits given, just the mouse capture is compared.
bool WNDhasCapture(HWNDstruct* h, unsigned long which) {
  if (which & kCaptureMouse) return h == gMouseCapture;
  if (which & kCaptureKey) return h == gKeyCapture;
  return false;
}

// --- buttons ---

void WNDsetMouseState(qpoint global, bool left, bool right) {
  gMouse = global;
  gLeftDown = left;
  gRightDown = right;
}

bool WNDmouseLeftButtonDown() { return gLeftDown; }

bool WNDmouseRightButtonDown() {
  return gLeftDown && getkeystate(kKeyOption);
}

// Waits for one mouse step with events blocked and returns true while tracking should go on, so it
// suits the condition of a loop.
bool WNDmouseTrackLeftButton() {
  if (!gLeftDown) return false;
  WNDblockEvents(true);
  qpoint g;
  const int32_t step = wndevents::nextMouse(g, -1);
  WNDblockEvents(false);
  return step == 1;
}

int32_t WNDblockedLevel() { return gBlocked; }

// Calls nest: after two blocks and one release, events are still blocked. A surplus release at
// zero is ignored.
void WNDblockEvents(bool on) {
  if (on)
    gBlocked++;
  else if (gBlocked > 0)
    gBlocked--;
}

// --- activation ---

namespace {

void enableTree(HWNDstruct* h, unsigned char active, unsigned char top) {
  if (!isDrawable(h)) return;
  // The caret is handled once per call, at the top, and may sit in any window of the same system
  // window.
  if (top) {
    HWNDstruct* caret = WNDcaretWindow();
    if (WNDisValid(caret) && oswindow(caret) == oswindow(h)) {
      if (active)
        WNDshowCaret();
      else
        WNDhideCaret();
    }
  }
  // Scroll bars lie in the frame, so the frame is invalidated to redraw them in the new state.
  if (h->style & kWSscrollBars) WNDinvalidateFrame(h);
  for (HWNDstruct* c = h->child; c; c = c->next) enableTree(c, active, 0);
}

}  // namespace

void WNDdoEnableWind(HWNDstruct* window, unsigned char active, unsigned char top) {
  if (!WNDisValid(window)) return;
  enableTree(window, active, top);
  // Checked again after the walk through the tree, before the messages are sent.
  if (top && WNDisValid(window)) {
    WNDsendMessage(window, kWMncActivate, active, 0);
    if (window->growbox) WNDsendMessage(window->growbox, kWMncActivate, active, 0);
  }
}
