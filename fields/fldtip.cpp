// The tooltip of fields: the tip timer a field's window runs while the
// mouse rests over it, the tip window (a help tag: the platform's tooltip
// holding the text), and what closes it.

#include "fields/fldtip.h"

#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/fontmetrics.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kInset = 3;
constexpr uint32_t kTipBack = 0xFFFFE1, kTipText = 0x000000;
constexpr int kMostTipText = 255;

struct tipstate {
  OSwindow* window = nullptr;
  std::string text;
  qrect area{0, 0, -1, -1};
  qrect fieldarea{0, 0, -1, -1};
  tqfld* owner = nullptr;
  int32_t ownerunique = 0;
  uint32_t closedat = 0;
  bool everclosed = false;
  // A tip waiting for its timer: the window running it, what it will
  // show, and the window on top when it started.
  HWNDstruct* timerhwnd = nullptr;
  tqwnd* topatstart = nullptr;
  std::string pending;
  qpoint pendingat{0, 0};
  qrect pendingfield{0, 0, -1, -1};
  tqfld* pendingowner = nullptr;
  qpoint lastmove{-1, -1};
  // Where a tip closed by a click or a key opens no new tip for the same
  // field (its user-defined field) until the mouse has left (global).
  qrect disabled{0, 0, -1, -1};
  tqfld* disabledfield = nullptr;
  int32_t disabledunique = 0;
};

tipstate& tip() {
  static tipstate s;
  return s;
}

bool inside(const qrect& r, const qpoint& p) { return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right; }

// The field a tip belongs to: the nearest user-defined field, f included;
// f when none is.
tqfld* tipfield(tqfld* f) {
  tqfld* const u = f->getUdField();
  return u ? u : f;
}

void enable() {
  tipstate& s = tip();
  s.disabled = qrect{0, 0, -1, -1};
  s.disabledfield = nullptr;
  s.disabledunique = 0;
}

// Whether a new tip for field at a global point is held off.
bool disabledat(tqfld* field, const qpoint& global) {
  const tipstate& s = tip();
  tqfld* const f = tipfield(field);
  return s.disabledfield == f && s.disabledunique == f->uniqueid() && inside(s.disabled, global);
}

// The messages that close a tip (or stop a waiting one) and hold off a new
// one where it was: a window starting to move, a press outside the client
// area, a key down, a left or right press. A field's window passes on only
// its mouse and key messages; the move is there for a window that passes
// on every message it gets.
constexpr unsigned kClosingMessages[] = {kWMposChanging, kWMncLButtonDown, kWMkeyDown, kWMlButtonDown, kWMrButtonDown};

void stoptimer() {
  tipstate& s = tip();
  if (s.timerhwnd && WNDisValid(s.timerhwnd)) WNDkillTimer(s.timerhwnd, FLDtip::kTimerId);
  s.timerhwnd = nullptr;
}

// Opens the tip window with text at a global point.
void openat(const std::string& text, const qpoint& at) {
  tipstate& s = tip();
  FLDtip::close();
  if (text.empty()) return;
  GDItextSpecStruct spec{qfnt{}, 0, 0, kTipText};
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  const auto length = static_cast<int16_t>(text.size());
  const int32_t width = GDItextWidth(bytes, length, &spec) + 2 * kInset;
  const int32_t height = GDIfontHeight(&spec.font) + 2 * kInset;
  s.text = text;
  s.area = qrect{at.v, at.h, at.v + height - 1, at.h + width - 1};
  if (!OSvideo()) return;  // without video the tip is what it says
  s.window = new OSwindow(s.area, 0, kOSclassHelp);
  s.window->kind = tqwnd::kToolTip;
  HDCstruct* dc = s.window->dc();
  const qrect all{0, 0, height - 1, width - 1};
  theme::fill(dc, all, kTipBack);
  theme::frame(dc, all, theme::kEdge);
  GDIstartText(dc, &spec);
  GDIsetTextColor(dc, kTipText);
  GDIdrawText(dc, kInset, kInset, bytes, length, kJstLeft);
  GDIendText(dc, &spec);
  s.window->show(true);
  s.window->present();
}

// The field's tip for a point of its window: its text, the global point
// to show it at and the field's global rectangle; false when it has none.
bool ask(tqfld* field, HWNDstruct* hwnd, const qpoint& point, std::string& text, qpoint& at, qrect& area) {
  FLDtoolTip request;
  request.h = point.h;
  request.v = point.v;
  WNDsendMessage(hwnd, kMsgToolTip, kTipFill, reinterpret_cast<unsigned long>(&request));
  if (!tqfld::isValid(field) || !request.filled || request.text.empty()) return false;
  str255 platform(request.text);
  if (platform.cset() != kCsetPlatform) platform.convcset(kCsetPlatform);
  text.assign(platform.view().substr(0, kMostTipText));
  at = qpoint{request.v, request.h};
  WNDmapWindowPoint(hwnd, kHWNDscreen, &at);
  qpoint tl{request.rect.top, request.rect.left}, br{request.rect.bottom, request.rect.right};
  WNDmapWindowPoint(hwnd, kHWNDscreen, &tl);
  WNDmapWindowPoint(hwnd, kHWNDscreen, &br);
  area = qrect{tl.v, tl.h, br.v, br.h};
  return true;
}

// The windows of floating tool groups and the component store: their
// fields show tips while another window is on top.
constexpr int32_t kFloatingToolGroupWindow = 1509, kComponentStoreWindow = 1600;

// Whether the field's window is one whose fields show tips: the top
// window, a palette of the running program, a toolbar, a floating tool
// group or the component store.
bool tipsshow(tqfld* field) {
  tqwfld* top = field->getWrfmtField();
  tqwnd* w = top ? top->getwnd() : nullptr;
  if (!tqwnd::isValid(w)) return false;
  return w == tqwnd::topWindow() || w->isRuntimePalette() || w->isToolbar() || w->gnum == kFloatingToolGroupWindow ||
         w->gnum == kComponentStoreWindow;
}

}  // namespace

void FLDtip::mouseMoved(tqfld* field, HWNDstruct* hwnd, const qpoint& point) {
  tipstate& s = tip();
  if (!tqfld::isValid(field) || !WNDisValid(hwnd)) return;
  qpoint global = point;
  WNDmapWindowPoint(hwnd, kHWNDscreen, &global);
  // The same point again is no move.
  if (global.v == s.lastmove.v && global.h == s.lastmove.h) return;
  s.lastmove = global;
  stoptimer();
  if (s.window || !s.text.empty()) {
    tqfld* const current = owner();
    const bool same = current && (field == current || field->getUdField() == current->getUdField());
    if (same && inside(s.fieldarea, global)) return;
    close();
  }
  if (disabledat(field, global)) return;
  std::string text;
  qpoint at{0, 0};
  qrect area{0, 0, -1, -1};
  if (!tipsshow(field)) return;
  enable();
  if (!ask(field, hwnd, point, text, at, area)) return;
  if (s.everclosed && TickCount() - s.closedat <= kReopenTicks) {
    openat(text, at);
    s.fieldarea = area;
    s.owner = field;
    s.ownerunique = field->uniqueid();
    return;
  }
  s.pending = text;
  s.pendingat = at;
  s.pendingfield = area;
  s.pendingowner = field;
  s.topatstart = tqwnd::topWindow();
  if (WNDsetTimer(hwnd, kTimerId, kDelayMs, nullptr) != 0) s.timerhwnd = hwnd;
}

void FLDtip::timer(tqfld* field, HWNDstruct* hwnd) {
  tipstate& s = tip();
  if (WNDisValid(hwnd)) WNDkillTimer(hwnd, kTimerId);
  if (hwnd != s.timerhwnd) return;
  s.timerhwnd = nullptr;
  if (field != s.pendingowner || !tqfld::isValid(field) || tqwnd::topWindow() != s.topatstart) return;
  openat(s.pending, s.pendingat);
  s.fieldarea = s.pendingfield;
  s.owner = field;
  s.ownerunique = field->uniqueid();
}

void FLDtip::checkClose(unsigned msg) {
  tipstate& s = tip();
  bool closing = false;
  for (unsigned m : kClosingMessages) closing = closing || m == msg;
  if (!closing || (!shown() && s.timerhwnd == nullptr)) return;
  // The tip's place (or the waiting one's) is held off for its field.
  tqfld* const held = shown() ? owner() : s.pendingowner;
  const qrect area = shown() ? s.fieldarea : s.pendingfield;
  stoptimer();
  close();
  if (held == nullptr || !tqfld::isValid(held)) return;
  tqfld* const f = tipfield(held);
  s.disabled = area;
  s.disabledfield = f;
  s.disabledunique = f->uniqueid();
}

void FLDtip::close() {
  tipstate& s = tip();
  const bool was = s.window != nullptr || !s.text.empty();
  delete s.window;
  s.window = nullptr;
  s.text.clear();
  s.owner = nullptr;
  s.ownerunique = 0;
  enable();
  if (was) {
    s.closedat = TickCount();
    s.everclosed = true;
  }
}

void FLDtip::reset() {
  close();
  tip().everclosed = false;
}

void FLDtip::forget(const tqfld* field) {
  tipstate& s = tip();
  if (field == nullptr) return;
  if (s.pendingowner == field) {
    stoptimer();
    s.pendingowner = nullptr;
  }
  if (s.owner == field) close();
}

void FLDtip::showScrollTip(const strxxx& text, const qpoint& global) {
  str255 platform(text);
  if (platform.cset() != kCsetPlatform) platform.convcset(kCsetPlatform);
  openat(std::string(platform.view()), qpoint{global.v + kOffset, global.h + kOffset});
}

bool FLDtip::shown() { return tip().window != nullptr || !tip().text.empty(); }
const std::string& FLDtip::text() { return tip().text; }
qrect FLDtip::area() { return tip().area; }
qrect FLDtip::fieldarea() { return tip().fieldarea; }
tqfld* FLDtip::owner() {
  tipstate& s = tip();
  return tqfld::isValid(s.owner, s.ownerunique) ? s.owner : nullptr;
}
