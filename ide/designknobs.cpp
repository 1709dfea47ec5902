// The selection knobs of a design window: placing the one knob set around
// a selection, its looks and cursors, and the drag of a knob that sizes
// every selected field at once.

#include "ide/designknobs.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "core/util/designmove.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/designsel.h"
#include "platform/cursor.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/gdiregion.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace {

// A knob window: a hidden child clipping its siblings and children.
constexpr unsigned long kKnobStyle = kWSchild | kWSclipSiblings | kWSclipChildren;
constexpr unsigned long kKnobExStyle = 16;
// The show commands of a knob window.
constexpr unsigned long kShowNone = 0, kShowShown = 5;
// The drag query that names the window a drop goes to.
constexpr unsigned long kDragDropWindow = 15;
constexpr int32_t kKnobHalf = tqfDesignKnob::kKnobSize / 2;
constexpr int32_t kKnobInset = tqfDesignKnob::kKnobSize - 1;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
// The stock brush that fills in the text colour, the stock pen a locked
// knob is framed with.
constexpr int32_t kFillBrush = 0, kFramePen = 0;

constexpr intptr_t kCursorOf[tqfDesignKnob::kKnobCount] = {
    stdcursor::kSizeNWSE, stdcursor::kSizeV, stdcursor::kSizeNESW, stdcursor::kSizeNESW,
    stdcursor::kSizeV,    stdcursor::kSizeNWSE, stdcursor::kSizeH, stdcursor::kSizeH};

// Every field selected in top's design, subwindows included.
template <class F>
void eachSelected(tqwfld* top, F&& f, bool intoSubwindows = true) {
  for (tqfld* at = nullptr; top->belowChild(at, 1, intoSubwindows ? 1 : 0);)
    if (at->isdesignselected()) f(at);
}

// A field is effectively locked by its own lock or its class's read-only
// state; a field a superclass defines is inherited.
bool lockedSelection(tqwfld* top) {
  bool any = false;
  eachSelected(top, [&](tqfld* f) { any = any || f->lookslocked(); });
  return any;
}
bool inheritedSelection(tqwfld* top) {
  bool all = true, some = false;
  eachSelected(top, [&](tqfld* f) {
    some = true;
    all = all && f->classlevel() != 0;
  });
  return some && all;
}

// The client rectangle of w (desktop coordinates).
qrect clientOnDesktop(HWNDstruct* w) {
  qrect r;
  WNDgetClientRect(w, &r);
  WNDmapWindowRect(w, kHWNDdesktop, &r);
  return r;
}

// Where the mouse may go while a knob of parent is dragged: parent's
// client area within the windows of all its ancestors (desktop
// coordinates).
qrect dragClip(HWNDstruct* parent) {
  qrect clip = clientOnDesktop(parent);
  for (HWNDstruct* a = WNDgetParent(parent); a != nullptr; a = WNDgetParent(a)) {
    qrect w;
    WNDgetWindowRect(a, &w);
    GDIintersectRect(&clip, &clip, &w);
  }
  return clip;
}

// Draws the outlines of a sizing by move's sides into dc (inverting: drawn
// again they go), and marks them on top's rulers.
void drawOutlines(tqwfld* top, DSGNmoveSizeInfoStruct& move, HDCstruct* dc) {
  move.outlinetop = move.outlineleft = move.outlinebottom = move.outlineright = 0;
  designsel::sendSelected(top, top, tqfld::kDesignFeedback, reinterpret_cast<unsigned long>(&move),
                          reinterpret_cast<unsigned long>(dc), true,
                          (move.flags & DSGNmoveSizeInfoStruct::kIntoSubwindows) != 0);
  qrect outline{move.outlinetop, move.outlineleft, move.outlinebottom, move.outlineright};
  tqwfld::rulerrect given{&outline, dc};
  top->WndProc(top->hwnd(), tqfld::kMsgDesign, tqwfld::kDesignRulers, tqwfld::kRulersRect,
               reinterpret_cast<unsigned long>(&given));
}

}  // namespace

tqfDesignKnob::tqfDesignKnob(tqwfld* top, HWNDstruct* parent, qrect* rect, short index)
    : mIndex(index), mRect(*rect) {
  assert(index >= 0 && index < kKnobCount);
  WNDborderStruct none;
  HWNDstruct* const port = top && top->haswindow() ? top->hwnd() : nullptr;
  OSwindow* const os = port && port->win ? port->win->window : nullptr;
  mWindow = doCreateWindow(parent, WNDisValid(parent) ? nullptr : os, kKnobStyle, kKnobExStyle, this, rect, &none);
  smVisible = false;
  if (mWindow == nullptr) noHwndError();
}

tqfDesignKnob::~tqfDesignKnob() {
  if (WNDisValid(mWindow)) {
    HWNDstruct* const w = mWindow;
    mWindow = nullptr;
    WNDsetProcInst(w, nullptr);
    WNDdestroyWindow(w);
  }
  tag = 0;
}

tqwfld* tqfDesignKnob::topField() { return tqfld::isValid(smWfld, smWfldUnique) ? smWfld : nullptr; }

intptr_t tqfDesignKnob::cursorOf(int16_t index) {
  assert(index >= 0 && index < kKnobCount);
  if (smLocked) return kCursorArrow;
  return smIsLine ? stdcursor::kCross : kCursorOf[index];
}

qrect tqfDesignKnob::knobRect(const qrect& r, int16_t index) {
  const int32_t midh = r.left + (r.right - r.left) / 2, midv = r.top + (r.bottom - r.top) / 2;
  const int32_t top = index <= kTopRight ? r.top : index <= kBottomRight ? r.bottom - kKnobInset : midv - kKnobHalf;
  int32_t left = midh - kKnobHalf;
  if (index == kTopLeft || index == kBottomLeft || index == kMiddleLeft) left = r.left;
  if (index == kTopRight || index == kBottomRight || index == kMiddleRight) left = r.right - kKnobInset;
  return qrect{top, left, top + kKnobInset, left + kKnobInset};
}

void tqfDesignKnob::setKnobs(tqwfld* top, HWNDstruct* parent, qrect* rect, unsigned char isLine) {
  if (top == nullptr || rect == nullptr) return;
  const bool locked = lockedSelection(top);
  const bool inherited = locked && inheritedSelection(top);
  const bool line = isLine != 0;
  if (smVisible && locked == smLocked && line == smIsLine && top == topField() && GDIequalRect(rect, &smOverallRect)) {
    const tqfDesignKnob* made = nullptr;
    for (const tqfDesignKnob* k : smKnobs)
      if (k != nullptr && made == nullptr) made = k;
    if (made == nullptr || WNDgetParent(made->mWindow) == parent) return;
  }
  hideKnobs();
  if (tqwfld* was = topField(); was != nullptr && was != top)
    was->WndProc(was->hwnd(), tqfld::kMsgDesign, tqfld::kDesignKnobsLeft, 0, 0);
  // A line's two knobs sit on its end points: top left and bottom right
  // when it runs the same way down as across, else the other two corners.
  const qrect n{std::min(rect->top, rect->bottom), std::min(rect->left, rect->right),
                std::max(rect->top, rect->bottom), std::max(rect->left, rect->right)};
  const bool sameWay = (rect->top > rect->bottom) == (rect->left > rect->right);
  const int16_t first = sameWay ? kTopLeft : kTopRight, second = sameWay ? kBottomRight : kBottomLeft;
  for (int16_t i = 0; i < kKnobCount; i++) {
    const bool used = !line || i == first || i == second;
    qrect r = knobRect(line ? n : *rect, i);
    if (line && used) {
      const qpoint end{i <= kTopRight ? n.top : n.bottom, i == kTopLeft || i == kBottomLeft ? n.left : n.right};
      r = qrect{end.v - kKnobHalf, end.h - kKnobHalf, end.v + kKnobHalf, end.h + kKnobHalf};
    }
    tqfDesignKnob*& k = smKnobs[i];
    if (k != nullptr && !WNDisValid(k->mWindow)) {
      delete k;
      k = nullptr;
    }
    if (k == nullptr) {
      k = new (std::nothrow) tqfDesignKnob(top, parent, &r, i);
      if (k == nullptr) merror();
    } else {
      if (WNDgetParent(k->mWindow) != parent) WNDsetParent(k->mWindow, parent);
      WNDmoveWindow(k->mWindow, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 0);
      k->mRect = r;
    }
    k->mIdle = used ? 0 : 1;
  }
  smLocked = locked;
  smInherited = inherited;
  smIsLine = line;
  smWfld = top;
  smWfldUnique = top->uniqueid();
  smOverallRect = *rect;
  showKnobs();
}

void tqfDesignKnob::showKnobs() {
  if (smVisible) return;
  for (tqfDesignKnob* k : smKnobs) {
    if (k == nullptr || k->mIdle || !WNDisValid(k->mWindow)) continue;
    WNDsetWindowCursor(k->mWindow, reinterpret_cast<GDIcursor*>(cursorOf(k->mIndex)));
    WNDbringWindowToTop(k->mWindow);
    WNDshowWindow(k->mWindow, kShowShown);
    WNDsetRedraw(k->mWindow, 1);
    WNDredrawWindow(k->mWindow, nullptr, nullptr, kRDWarea);
  }
  smVisible = true;
}

void tqfDesignKnob::hideKnobs() {
  if (!smVisible) return;
  HWNDstruct* const parent = smKnobs[0] ? WNDgetParent(smKnobs[0]->mWindow) : nullptr;
  if (WNDisValid(parent)) {
    // The parent shows again where the knobs were.
    qrgn where;
    for (tqfDesignKnob* k : smKnobs) {
      if (k == nullptr || !WNDisValid(k->mWindow)) continue;
      where.unite(k->mRect);
      WNDsetRedraw(k->mWindow, 0);
      WNDshowWindow(k->mWindow, kShowNone);
    }
    WNDredrawWindow(parent, nullptr, &where, kRDWarea | kRDWerase | kRDWchildren);
  }
  smVisible = false;
}

void tqfDesignKnob::killKnobs() {
  hideKnobs();
  for (tqfDesignKnob*& k : smKnobs) {
    delete k;
    k = nullptr;
  }
}

void tqfDesignKnob::toBack(tqfld* field) {
  if (!smVisible || field == nullptr || !field->haswindow()) return;
  HWNDstruct* const behind = field->frameHwnd();
  for (tqfDesignKnob* k : smKnobs)
    if (k != nullptr && !k->mIdle && WNDisValid(k->mWindow) && WNDgetParent(k->mWindow) == WNDgetParent(behind))
      WNDsetWindowPos(k->mWindow, behind, 0, 0, 0, 0, kSWPnoMove | kSWPnoSize);
}

bool tqfDesignKnob::isTopWind() {
  tqwfld* const top = topField();
  return top != nullptr && top->getwnd() != nullptr && tqwnd::topWindow() == top->getwnd();
}

void tqfDesignKnob::paint(HWNDstruct* hwnd) {
  WNDpaintStruct ps;
  WNDbeginPaint(hwnd, &ps);
  if (HDCstruct* dc = ps.dc) {
    qrect r;
    WNDgetClientRect(hwnd, &r);
    const uint32_t text = GDIgetTextColor(dc);
    if (smInherited) {
      GDIsetTextColor(dc, tqfld::inheritedColour());
    } else if (smLocked) {
      HPENstruct* was = GDIselectObject(dc, GDIgetStockPen(kFramePen));
      GDIframeRect(dc, &r);
      GDIselectObject(dc, was);
      r = {r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
      GDIsetTextColor(dc, kWhite);
    } else {
      GDIsetTextColor(dc, kBlack);
    }
    GDIfillRect(dc, &r, GDIgetStockBrush(kFillBrush));
    GDIsetTextColor(dc, text);
  }
  WNDendPaint(hwnd, &ps);
}

void tqfDesignKnob::drag(HWNDstruct* hwnd, qpoint point) {
  tqwfld* const top = topField();
  HWNDstruct* const parent = WNDgetParent(hwnd);
  if (top == nullptr || !top->haswindow() || !WNDisValid(parent)) return;
  DSGNmoveSizeInfoStruct move;
  move.top = top;
  move.knob = mIndex;
  move.flags = DSGNmoveSizeInfoStruct::kApplySize;
  // Only a running window's subwindows hold fields of the design.
  if (top->kind() == tqwnd::kWindowInstance) move.flags |= DSGNmoveSizeInfoStruct::kIntoSubwindows;
  const auto moved = DSGNmoveSizeInfoStruct::sidesOf(mIndex);
  qpoint last = point;
  WNDmapWindowPoint(hwnd, kHWNDdesktop, &last);
  designrulers::clearRulerMousePosition();
  const qrect clip = dragClip(parent);
  WNDclipCursor(&clip);
  // The outlines go over the fields' own windows, within the knobs' window.
  HDCstruct* const dc = WNDstartDrawOver(top->hwnd(), parent);
  // The control key held keeps the fields square.
  const auto keepsquare = [&move] {
    move.flags = iscontrol() ? move.flags | DSGNmoveSizeInfoStruct::kKeepSquare
                             : move.flags & ~DSGNmoveSizeInfoStruct::kKeepSquare;
  };
  keepsquare();
  drawOutlines(top, move, dc);
  DSGNmoveSizeInfoStruct drawn = move;
  while (WNDmouseTrackLeftButton()) {
    qpoint now;
    WNDgetCursorPos(&now);
    const int32_t dh = now.h - last.h, dv = now.v - last.v;
    last = now;
    if (moved.left) move.dleft += dh;
    if (moved.right) move.dright += dh;
    if (moved.top) move.dtop += dv;
    if (moved.bottom) move.dbottom += dv;
    keepsquare();
    if (move.dtop == drawn.dtop && move.dleft == drawn.dleft && move.dbottom == drawn.dbottom &&
        move.dright == drawn.dright && move.flags == drawn.flags)
      continue;
    drawOutlines(top, drawn, dc);
    drawOutlines(top, move, dc);
    drawn = move;
  }
  WNDclipCursor(nullptr);
  drawOutlines(top, drawn, dc);
  WNDendDraw(top->hwnd(), dc);
  if (move.dtop == 0 && move.dleft == 0 && move.dbottom == 0 && move.dright == 0) return;
  // One undo step puts every field back.
  top->WndProc(top->hwnd(), tqfld::kMsgDesign, tqfld::kDesignClearUndo, 0, 0);
  eachSelected(top, [&](tqfld* f) {
    top->saveUndoPlace(f, tqwfld::kActMovedResized);
    move.parent = f->haswindow() ? WNDgetParent(f->frameHwnd()) : nullptr;
    WNDsendMessage(f->frameHwnd(), tqfld::kMsgDesign, tqfld::kDesignMoveSize, reinterpret_cast<unsigned long>(&move));
  });
  flddesignsvc().resetknobs(top, false);
  top->setEditMenu(1);
}

uint32_t tqfDesignKnob::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  switch (msg) {
    case kWMdestroy:
      // The parent went with its knobs: the set forgets this one.
      mWindow = nullptr;
      if (smKnobs[mIndex] == this) smKnobs[mIndex] = nullptr;
      smVisible = false;
      smWfld = nullptr;
      smWfldUnique = 0;
      delete this;
      return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam));
    case kWMpaint:
      paint(hwnd);
      return 0;
    case kWMeraseBkgnd:
      return 1;
    case kWMsetCursor:
      doCheckCursor(hwnd, static_cast<unsigned short>(lParam & 0xFFFF));
      return 1;
    case kMsgDragDrop:
      // Nothing is dropped onto a knob.
      if (wParam == kDragCanDrop) return 0;
      if (wParam == kDragDropWindow || wParam == kDragSearchParent) return 1;
      return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam));
    case kWMlButtonDown:
      if (!isTopWind()) {
        // The top field takes the press where it has it, in its own window.
        tqwfld* const top = topField();
        if (top == nullptr) return 0;
        qpoint at = WNDunpackPoint(lParam);
        WNDmapWindowPoint(hwnd, top->hwnd(), &at);
        return top->WndProc(top->hwnd(), msg, wParam, WNDpackPoint(at.v, at.h), extra);
      }
      if (!smLocked) drag(hwnd, WNDunpackPoint(lParam));
      return 0;
    default:
      return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam));
  }
}

void gKnobsToback(tqfld* field) { tqfDesignKnob::toBack(field); }

void gHideKnobs() { tqfDesignKnob::hideKnobs(); }

bool isKnobWindow(HWNDstruct* w) {
  if (!WNDisValid(w)) return false;
  const auto* knob = dynamic_cast<const tqfDesignKnob*>(WNDgetProcInst(w));
  return knob != nullptr && knob->tag == tqfDesignKnob::kValid;
}
