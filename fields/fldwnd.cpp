// A field as the procedure of its window: making the window (setup), the
// field operations the window messages map to (painting, erasing, mouse,
// keys, enabling and showing; the procedure is fields/fldwndproc.cpp), the
// background and text settings, the window's rectangle and visibility, and
// the key and mouse handling of the base field that raises field events.

#include <cassert>
#include <cstring>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "core/iface/locptype.h"
#include "engine/method/gnum.h"
#include "engine/notation/tasksvc.h"
#include "engine/stacks.h"
#include "fields/evcodes.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/instance.h"
#include "platform/errors.h"
#include "core/util/designmove.h"
#include "core/util/helpcontext.h"
#include "fields/bobjarray.h"
#include "fields/fieldstyles.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldpictures.h"
#include "fields/fldevent.h"
#include "fields/fldtip.h"
#include "fields/fldwndmsgs.h"
#include "fields/fieldedwc.h"
#include "platform/cursor.h"
#include "fields/tqfld.h"
#include "fields/tqfpicture.h"
#include "fields/tqwfld.h"
#include "platform/fontmetrics.h"
#include "platform/gdicolor.h"
#include "platform/gdihelpers.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndborder.h"
#include "platform/wndtheme.h"

namespace {

// The kind of a window instance's field.
constexpr int32_t kWndopenKind = 700;
using namespace fldwndmsgs;
constexpr unsigned long kDesignSnap = 19;
constexpr short kParmTipVertical = 25, kParmTipText = 26, kParmTipValue = 27;
// Background values: the parent's background, and the highlight's.
constexpr uint32_t kBackParent = 254;
// The background value written without a redraw.
constexpr long kLongBackValueQuiet = -25;
// Window links: the first child, the next sibling.
constexpr unsigned kGWfirstChild = 1, kGWnext = 4;
// A window restacked where it stands, without a redraw.
constexpr unsigned long kSWPstacked = kSWPnoMove | kSWPnoSize | kSWPnoRedraw;
// The extra border window: a hidden child that clips; it keeps the frame
// window's floating edges.
constexpr unsigned long kExBorderStyle = 0x46000000;
// Redraws: the client area, the frame as well.
constexpr unsigned long kRedrawClient = kRDWarea | kRDWerase, kRedrawFrame = kRDWframe;
// Every window component but the body.
constexpr unsigned long kComponentsButBody = 0x7FF0;
// The extended style bits a field window keeps of its record's, and the
// bit every field window has.
constexpr uint32_t kExKeptBits = 0xFFFF000F;
constexpr uint32_t kExFieldBit = 0x10;
// The longest help context text.
constexpr size_t kMostHelpText = 255;
// Scroll codes of the start and the end.
constexpr unsigned long kSBtoStart = 6, kSBtoEnd = 7;
// A label's width past its text, and the gap between the text and its
// field.
constexpr int32_t kLabelMargin = 2, kLabelGap = 4;
// The button roles a field may hold: default, cancel, global default.
constexpr int kButtonRoles = 3;
// Show codes.
constexpr unsigned long kShowHide = 0, kShowShow = 5;

// The whole record counts: the font's extra leading and theme flag too.
bool sameSpec(const GDItextSpecStruct& a, const GDItextSpecStruct& b) {
  return a.font == b.font && a.style == b.style && a.justification == b.justification && a.colour == b.colour;
}

// The field after f in a walk of the fields inside top: f's first child,
// else its next sibling, else the next sibling of the nearest parent that
// has one below top; null at the end.
tqfld* nextinwindow(tqfld* f, const tqfld* top) {
  if (tqfld* inside = f->firstchild()) return inside;
  for (; f != nullptr && f != top; f = f->parent())
    if (tqfld* next = f->nextsibling()) return next;
  return nullptr;
}

}  // namespace

tqfld* tqfld::smLastMouseEnter = nullptr;
qpoint tqfld::smLastMouseEventPoint{0, 0};
uchar tqfld::smStatusEventsSuspended = 0;
uchar tqfld::smSendEventsAtOnce = 0;
int32_t tqfld::smClickDiscardedUnq = 0;

tqfld* tqfld::fromHwnd(HWNDstruct* h) {
  if (!WNDisValid(h)) return nullptr;
  // A window's procedure may be another layer's (a component's adapter,
  // a window of the window layer): it is a field only if it is one, and the
  // registry of live fields says whether it still is.
  auto* f = dynamic_cast<tqfld*>(WNDgetProcInst(h));
  return isValid(f) && (f->mHwnd == h || f->mFrameHwnd == h) ? f : nullptr;
}

void tqfld::putcursor() {
  // Designed, a field shows the arrow; else its own cursor when it has
  // one.
  const intptr_t cursor = (state(2) & kState2Design) ? kCursorArrow : cursorhandle(0);
  if (cursor && haswindow()) WNDsetWindowCursor(mHwnd, reinterpret_cast<GDIcursor*>(cursor));
}

intptr_t tqfld::cursorhandle(int which) const {
  assert(which >= 0 && which < 3);
  if (mLibraryCursors[which] != 0) return mLibraryCursors[which];
  // A library cursor's id kept without its cursor shows as none.
  return isstandardcursor(mCursors[which]) ? static_cast<intptr_t>(mCursors[which] >> kCursorShift) : 0;
}

bool tqfld::setcursor(int which, uint32_t id, tqappfile* lib, bool keepid) {
  assert(which >= 0 && which < 3);
  intptr_t handle = 0;
  if (id != 0 && !isstandardcursor(id) && (handle = fieldcursors().cursor(id, lib != nullptr ? lib : getApp())) == 0 && !keepid)
    return false;
  if (mLibraryCursors[which] != 0) fieldcursors().release(mLibraryCursors[which]);
  mLibraryCursors[which] = handle;
  mCursors[which] = id;
  return true;
}

void tqfld::stackBehind(HWNDstruct* parentwnd, tqfld* after) {
  for (; after; after = after->mPrev)
    if (HWNDstruct* w = after->frameHwnd(); w && WNDgetParent(w) == parentwnd) {
      WNDsetWindowPos(frameHwnd(), w, 0, 0, 0, 0, kSWPstacked);
      return;
    }
}

void tqfld::makeComponent(FLDcreateStruct& c, HWNDstruct* parentwnd, uint32_t exstyle) {
  constexpr int32_t kMsgNoComponent = 1588;
  const auto id = static_cast<unsigned long>(c.componentid);
  const tqwfld* const owner = getWrfmtField();
  // Designed, or in a window instance, the component has the rectangle
  // asked for; elsewhere only its thickness: the height, or for a flat
  // rectangle the width, in pixels.
  if ((c.flags & 0x01) || id == kCompOrdinary || (owner && owner->kind() == kWndopenKind)) {
    qrect r = c.rect;
    mHwnd = WNDaddWindowComponent(parentwnd, id, c.style, exstyle, this, &r, &c.border);
  } else {
    const qrect& r = c.rect;
    const long thickness = r.bottom < r.top ? r.right - r.left + 1 : r.bottom - r.top + 1;
    mHwnd = WNDaddWindowComponent(parentwnd, id, c.style, exstyle, this, thickness, &c.border);
  }
  if (mHwnd != nullptr) return;
  // It falls back to an ordinary window, and says so in the message
  // window (without waiting for the user).
  str255 text;
  rstr(kMsgNoComponent, text);
  text.insertstr(str255(std::to_string(mNumber).c_str(), kCsetNative));
  messText(kMsgNoComponent, text, 0);
}

void tqfld::handButtonRoles(tqfld* to) {
  tqwfld* const top = to->getWrfmtField();
  if (top == nullptr) return;
  // (At most one pass a role: a role the new field cannot take, a locked
  // global default, must not hold the loop.)
  for (int pass = 0, role = 0; pass < kButtonRoles && (role = top->hasButton(this)) != 0; pass++)
    top->setButton(to, static_cast<uint32_t>(role));
}

namespace {
// True when `inner` lies somewhere below `outer` in the field tree.
bool holds(const tqfld* outer, const tqfld* inner) {
  for (const tqfld* f = inner ? inner->parent() : nullptr; f; f = f->parent())
    if (f == outer) return true;
  return false;
}
}  // namespace

void tqfld::replace(tqfld* next) {
  // A field above this one would link the tree into a loop; one below would go with this field.
  if (next == this || !isValid(next) || holds(next, this) || holds(this, next)) return;
  next->remove();
  next->insert(mParent, this);
  if (haswindow() && next->haswindow()) WNDsetWindowPos(next->frameHwnd(), frameHwnd(), 0, 0, 0, 0, kSWPstacked);
  handButtonRoles(next);
  delete this;
}

bool tqfld::setup(FLDcreateStruct* create) {
  if (haswindow()) return true;
  FLDcreateStruct defaults;
  FLDcreateStruct& c = create ? *create : defaults;
  if (state(1) & kState1ParentBackground) c.backvalue = kBackParent;
  if (mHwnd && WNDisValid(mHwnd)) WNDdestroyWindow(mHwnd);
  mHwnd = nullptr;
  tqfld* const replaced = c.replace && c.replace != this && isValid(c.replace) ? c.replace : nullptr;
  if (replaced && replaced->haswindow()) {
    // The window and every button role the old field holds come over.
    mHwnd = replaced->mHwnd;
    replaced->mHwnd = nullptr;
    replaced->state(1) &= static_cast<uchar>(~kState1HasWindow);
    WNDsetProcInst(mHwnd, this);
    replaced->handButtonRoles(this);
    delete replaced;
  } else {
    HWNDstruct* parentwnd = c.parentwnd;
    if (parentwnd == nullptr && mParent) parentwnd = mParent->mHwnd;
    qrect r = c.rect;
    const uint32_t ex = (c.exstyle & kExKeptBits) | kExFieldBit;
    if (c.componentid != 0 && parentwnd) makeComponent(c, parentwnd, ex);
    if (mHwnd == nullptr && (parentwnd || c.port)) {
      mHwnd = doCreateWindow(parentwnd, parentwnd ? nullptr : c.port, c.style, ex, this, &r, &c.border);
      // The window layer could make no window where it had all it needs.
      if (mHwnd == nullptr) noHwndError();
    }
    if (mHwnd == nullptr) return false;
    WNDsetWindowLong(mHwnd, kLongBackValue, c.backvalue);
    stackBehind(parentwnd, c.insertafter);
  }
  state(1) |= kState1HasWindow;
  if (c.flags & 0x01) state(2) |= kState2Design;
  putcursor();
  setFlags();
  // The style's custom properties went through the field's notation when
  // it was bound; those that need the window take effect only now.
  constexpr uint32_t kStyleApply = 3;
  if (mStyle.number != 0 && (mStyle.supported & STYfieldstyles::kPropCustom))
    fieldStyles(kStyleApply, STYfieldstyles::kPropCustom, nullptr);
  state(5) |= kState5ScrollEvents;
  return true;
}

void tqfld::setFlags() {
  // A read-only field with a scroll bar still takes the tab: it scrolls.
  const bool bars = haswindow() && (WNDgetWindowLong(mHwnd, -16) & kWSscrollBars);
  const bool out = (state(1) & kState1NeverCurrent) || !isActive() || (isReadOnly() && !bars);
  // What a kind's constructor set stays: such fields are never tabbed to.
  constexpr uchar kTabState = kState1NotTabStop | kState1CannotBeCurrent, kSeen = 0x80;
  if (!(mKindTabState & kSeen)) mKindTabState = static_cast<uchar>(kSeen | (state(1) & kTabState));
  if (out) state(1) |= kTabState;
  else state(1) = static_cast<uchar>((state(1) & ~kTabState) | (mKindTabState & kTabState));
  if (!haswindow()) return;
  const bool enabled = (state(2) & kState2Design) ? (state(2) & kState2EnabledInDesign) != 0 : isActive();
  const unsigned long style = WNDgetWindowLong(frameHwnd(), -16);
  WNDsetWindowLong(frameHwnd(), -16, enabled ? style & ~kWSdisabled : style | kWSdisabled);
  // A field being designed takes no files from the system.
  if (!(state(2) & kState2Design) && (dropFlags & kDropSystemFiles)) WNDdragAcceptFiles(mHwnd, 1);
}

tqfld* tqfld::getValidField(HWNDstruct* h) {
  for (HWNDstruct* w = h; WNDisValid(w); w = WNDgetParent(w))
    if (tqfld* f = fromHwnd(w)) return f;
  return nullptr;
}

tqfld* tqfld::findbelow(int32_t number, int16_t level, bool byUdNumber) {
  const bool anyLevel = byUdNumber || (level & kAnyLevel) != 0;
  for (tqfld* c = mFirstChild; c; c = c->mNext) {
    const int32_t n = byUdNumber ? c->mUdNumber : c->mNumber;
    if (n == number && (anyLevel || (c->mClassLevel & kLevelMask) == level)) return c;
    // The insides of subwindows and toolbars are theirs.
    if (c->mKind == kSubwindowKind || c->mKind == kToolbarKind) continue;
    if (tqfld* found = c->findbelow(number, level, byUdNumber)) return found;
  }
  return nullptr;
}

tqfld* tqfld::udFindChild(int16_t number) { return findbelow(number, kAnyLevel, true); }

tqfld* tqfld::findChild(int32_t number, uchar report, int16_t level) {
  if (tqfld* found = findbelow(number, level, false)) return found;
  if (report) {
    str255 text;
    rstr(kErrNoSuchField, text);
    if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
    gerror(0, std::string(text.view()) + " (" + std::to_string(number) + ")");
  }
  return nullptr;
}

bool tqfld::belowChild(tqfld*& at, uchar descend, uchar intoSubwindows) {
  tqfld* f = at;
  if (f == nullptr) {
    at = mFirstChild;
    return at != nullptr;
  }
  if (descend && f->mFirstChild && (f->mKind != kSubwindowKind || intoSubwindows)) {
    at = f->mFirstChild;
    return true;
  }
  for (; f && f != this; f = f->mParent)
    if (f->mNext) {
      at = f->mNext;
      return true;
    }
  at = nullptr;
  return false;
}

bool tqfld::aboveChild(tqfld*& at, uchar descend, uchar intoSubwindows) {
  tqfld* f = at;
  if (f == nullptr) {
    at = mLastChild;
    return at != nullptr;
  }
  if (descend && f->mLastChild && (f->mKind != kSubwindowKind || intoSubwindows)) {
    at = f->mLastChild;
    return true;
  }
  for (; f && f != this; f = f->mParent)
    if (f->mPrev) {
      at = f->mPrev;
      return true;
    }
  at = nullptr;
  return false;
}

tqfld* tqfld::getWField() {
  tqfld* f = this;
  while (f->mParent) f = f->mParent;
  return f;
}

bool tqfld::isChild(int32_t number) const {
  for (const tqfld* c = mFirstChild; c; c = c->mNext)
    if (c->mNumber == number) return true;
  return false;
}

namespace {

// The walk of getAboveField and getAboveHwnd: from the last child back,
// every child that has a place in the numbering and, with parentwnd, a
// window in parentwnd.
tqfld* abovechild(const tqfld* host, int16_t number, HWNDstruct* parentwnd) {
  for (tqfld* c = host->lastchild(); c; c = c->prevsibling()) {
    if (c->classlevel() != 0 || c->udnumber() < 1) continue;
    if (parentwnd && (c->frameHwnd() == nullptr || WNDgetParent(c->frameHwnd()) != parentwnd)) continue;
    if (c->udnumber() <= number) return c;
  }
  return nullptr;
}

}  // namespace

tqfld* tqfld::getAboveField(int16_t number) const { return abovechild(this, number, nullptr); }

HWNDstruct* tqfld::getAboveHwnd(int16_t number, HWNDstruct* parent) const {
  const tqfld* above = parent ? abovechild(this, number, parent) : nullptr;
  return above ? above->frameHwnd() : nullptr;
}

void tqfld::setParent(tqfld* parent) {
  remove();
  insert(parent, nullptr);
  if (haswindow() && parent && parent->haswindow()) WNDsetParent(frameHwnd(), parent->hwnd());
}

void tqfld::moveWindowIntoParent() {
  if (!haswindow() || mParent == nullptr || !mParent->haswindow()) return;
  HWNDstruct* const frame = frameHwnd();
  HWNDstruct* const from = WNDgetParent(frame);
  HWNDstruct* const to = mParent->hwnd();
  if (from == to || frame == to) return;
  qrect r;
  getHwndRect(&r);
  // The place the field keeps moves with its window into the parent's
  // coordinates.
  qrect before = r;
  designrect(before, true);
  if (from != nullptr) WNDmapWindowRect(from, to, &r);
  qrect after = r;
  designrect(after, true);
  mTop += after.top - before.top;
  mLeft += after.left - before.left;
  WNDsetParent(frame, to);
  WNDsetWindowPos(frame, nullptr, r.left, r.top, 0, 0, kSWPnoSize | kSWPnoZOrder);
  stackBehind(to, mPrev);
}

namespace {

// A background object shown as a field in a class editor.
constexpr int32_t kDesignBobjKind = 1064;
constexpr short kErrNoClassField = 1066;

}  // namespace

bool tqfld::isWrfmtField() const {
  return mKind == kWndopenKind || mKind == kSubwindowKind || mKind == kToolGroupKind || mKind == kDesignToolGroupKind;
}

tqfld* tqfld::getWndopenField(uchar report) {
  for (tqfld* f = this; f; f = f->mParent)
    if (f->mKind == kWndopenKind) return f;
  if (report) gerror(kErrNoClassField);
  return nullptr;
}

tqfld* tqfld::getWndModField() {
  for (tqfld* f = this; f; f = f->mParent)
    if (f->mKind == kWindowEditorKind || f->mKind == kRemoteFormEditorKind) return f;
  return nullptr;
}

bool tqfld::isClassHost() const { return mKind == kWindowEditorKind || mKind == kRemoteFormEditorKind || isWrfmtField(); }

uint32_t tqfld::designRulers(unsigned long mode, unsigned long what) {
  tqwfld* const top = getWrfmtField();
  if (top == nullptr || what == 0) return 1;
  switch (mode) {
    case tqwfld::kRulersDrag: {
      // The drag's outline where the mouse has taken it.
      const auto* drag = reinterpret_cast<const FLDdragDrop*>(what);
      const int32_t dv = drag->current.v - drag->start.v, dh = drag->current.h - drag->start.h;
      qrect r{drag->outline.top + dv, drag->outline.left + dh, drag->outline.bottom + dv, drag->outline.right + dh};
      top->updateRulerPositions(r, 0, nullptr);
      break;
    }
    case tqwfld::kRulersRect: {
      const auto* given = reinterpret_cast<const tqwfld::rulerrect*>(what);
      if (given->rect) top->updateRulerPositions(*given->rect, 0, given->dc);
      break;
    }
    case tqwfld::kRulersPoint: {
      const qpoint at = *reinterpret_cast<const qpoint*>(what);
      qrect r{at.v, at.h, at.v, at.h};
      top->updateRulerPositions(r, 1, nullptr);
      break;
    }
    default:
      break;
  }
  return 1;
}

tqfld* tqfld::getWrfmtField(uchar report, uchar includeSelf) {
  for (tqfld* f = includeSelf ? this : mParent; f; f = f->mParent)
    if (f->isClassHost()) return f;
  if (report) gerror(kErrNoClassField);
  return nullptr;
}

bool tqfld::isBobj() const { return mKind == kDesignBobjKind; }

bool tqfld::isIdeWindow() {
  const tqfld* top = getWField();
  if (top->mKind != kWndopenKind) return false;
  locptype loc;
  if (!top->getLocp(loc, 0)) return false;
  const appinst* inst = loc.getinst();
  const appinst* task = inst ? inst->gettaskinst() : nullptr;
  return task != nullptr && (task->gettaskflags() & appinst::kTaskShared) != 0;
}

appinst* tqfld::getTask() {
  locptype loc;
  const tqfld* host = getWrfmtField(0, 1);
  const appinst* inst = host && host->getLocp(loc, 0) ? loc.getinst() : nullptr;
  appinst* task = inst ? inst->gettaskinst() : nullptr;
  return task ? task : appinst::builtintask;
}

void tqfld::checkToTop() { taskopens().checkactivetask(getTask(), 1); }

void tqfld::letgo() {
  if (smFocusField == this) setFocusField(nullptr);
  if (smCurField == this) setCurField(nullptr);
}

void tqfld::setActive(uchar on) {
  if (isActive() == (on != 0)) return;
  if (!on) letgo();
  if (on) state(2) |= kState2Active;
  else state(2) &= static_cast<uchar>(~kState2Active);
  if (haswindow()) WNDsendMessage(frameHwnd(), on ? kMsgEnabled : kMsgDisabled, 0, 0);
  else setFlags();
}

void tqfld::wheel(HWNDstruct* hwnd, unsigned long turn, unsigned long vertical, unsigned long extra) {
  // A turn towards the user scrolls forward; a field without the bar of
  // the wheel's direction lets the field of the window around it scroll.
  const unsigned bar = vertical ? kWMvScroll : kWMhScroll;
  const uint32_t style = vertical ? kWSvScroll : kWShScroll;
  const unsigned long code = static_cast<long>(turn) < 0 ? kSBlineDown : kSBlineUp;
  tqfld* target = nullptr;
  HWNDstruct* into = nullptr;
  if (WNDgetWindowLong(hwnd, kLongStyle) & style) {
    target = this, into = hwnd;
  } else if (tqfld* const up = getValidField(WNDgetParent(frameHwnd())); up != nullptr && up->haswindow() &&
             (WNDgetWindowLong(up->hwnd(), kLongStyle) & style)) {
    target = up, into = up->hwnd();
  }
  if (target != nullptr) target->WndProc(into, bar, code, vertical, extra);
  // The keys stay with the top window.
  if (tqwnd* top = tqwnd::topWindow()) top->setfocus();
}

uint32_t tqfld::scrollTip(FLDscrollTip& tip) {
  // A user field's method may give the tip: its event has whether the bar
  // is the vertical one, the position and the text to fill.
  if (!(state(3) & kState3UserDefined)) return 0;
  fldval vertical, value, text;
  vertical.setbool(tip.message == kWMvScroll ? 1 : 0, 0);
  value.setlong(tip.position);
  text.setchar(str255(), 0);
  doFieldEdwc(kEvScrollTip, this, nullptr, kParmTipVertical, &vertical, kParmTipValue, &value, kParmTipText, &text);
  text.getchar(tip.text, 0);
  return tip.text.empty() ? 0 : 1;
}

void tqfld::adjChildHwndFormatRect(qrect* r, uchar toWindow) {
  if (!haswindow() || r == nullptr) return;
  FLDadjustRect adjust{r, toWindow};
  WNDsendMessage(mHwnd, kMsgDesign, kDesignAdjustRect, reinterpret_cast<unsigned long>(&adjust));
}

void tqfld::designMoveSize(const DSGNmoveSizeInfoStruct& move) {
  if (!haswindow()) return;
  HWNDstruct* const frame = frameHwnd();
  HWNDstruct* parent = WNDgetParent(frame);
  qrect r;
  getHwndRect(&r);
  // Into the parent window the sides are counted in, when it is another.
  if (WNDisValid(move.parent) && move.parent != parent) {
    WNDmapWindowRect(parent, move.parent, &r);
    WNDsetParent(frame, move.parent);
    if (tqfld* to = tqfld::fromHwnd(move.parent); to && to != mParent) {
      remove();
      insert(to, to->lastchild());
    }
    parent = move.parent;
  }
  r = designMoved(r, move);
  unsigned long flags = kSWPnoZOrder;
  if (!(move.flags & DSGNmoveSizeInfoStruct::kApplySize)) flags |= kSWPnoSize;
  WNDsetWindowPos(frame, nullptr, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, flags);
}

void tqfld::snapDesignMove(DSGNmoveSizeInfoStruct& move) {
  if (tqwfld* top = getWrfmtField(); top && top != this && top->haswindow())
    top->WndProc(top->hwnd(), kMsgDesign, kDesignSnap, reinterpret_cast<unsigned long>(&move),
                 reinterpret_cast<unsigned long>(this));
}

qrect tqfld::designMoved(qrect r, const DSGNmoveSizeInfoStruct& move) {
  const bool sized = (move.flags & DSGNmoveSizeInfoStruct::kApplySize) != 0;
  // The sides are those of the upright rectangle: one that runs back (a
  // line drawn up or to the left) takes them the other way round.
  const bool backv = sized && r.bottom < r.top, backh = sized && r.right < r.left;
  r.top += backv ? move.dbottom : move.dtop;
  r.left += backh ? move.dright : move.dleft;
  r.bottom += !sized ? move.dtop : backv ? move.dtop : move.dbottom;
  r.right += !sized ? move.dleft : backh ? move.dleft : move.dright;
  if (sized && (move.flags & DSGNmoveSizeInfoStruct::kKeepSquare)) {
    // The shorter side grows to the longer, the way the rectangle runs.
    const int32_t h = std::abs(r.bottom - r.top + 1), w = std::abs(r.right - r.left + 1);
    if (h < w) r.bottom = r.bottom < r.top ? r.top - w + 1 : r.top + w - 1;
    if (w < h) r.right = r.right < r.left ? r.left - h + 1 : r.left + h - 1;
  }
  return r;
}

void tqfld::addDesignOutline(DSGNmoveSizeInfoStruct& move, const qrect& screen) {
  const bool empty = move.outlinetop == 0 && move.outlineleft == 0 && move.outlinebottom == 0 && move.outlineright == 0;
  move.outlinetop = empty ? screen.top : std::min(move.outlinetop, screen.top);
  move.outlineleft = empty ? screen.left : std::min(move.outlineleft, screen.left);
  move.outlinebottom = empty ? screen.bottom : std::max(move.outlinebottom, screen.bottom);
  move.outlineright = empty ? screen.right : std::max(move.outlineright, screen.right);
}

void tqfld::designFeedback(DSGNmoveSizeInfoStruct& move, HDCstruct* dc) {
  if (!haswindow()) return;
  HWNDstruct* const parent = WNDgetParent(frameHwnd());
  qrect r;
  getHwndRect(&r);
  // The outline shows where the move puts the field: snapped as it is.
  DSGNmoveSizeInfoStruct snapped = move;
  snapDesignMove(snapped);
  r = designMoved(r, snapped);
  qrect screen = r;
  WNDmapWindowRect(parent, kHWNDscreen, &screen);
  addDesignOutline(move, screen);
  // The outline is drawn inverting, so that drawing it again takes it
  // away.
  HWNDstruct* const into = designOutlineWindow(move);
  if (dc == nullptr || into == nullptr) return;
  WNDmapWindowRect(parent, into, &r);
  GDIdrawFocusRect(dc, &r);
}

HWNDstruct* tqfld::designOutlineWindow(const DSGNmoveSizeInfoStruct& move) {
  auto* const given = static_cast<tqwfld*>(move.top);
  tqwfld* const top = isValid(given) ? given : getWrfmtField();
  return top && top->haswindow() ? top->hwnd() : nullptr;
}

// ---------------------------------------------------------------- painting

void tqfld::inval(const qrect* r) {
  if (haswindow() && mHwnd) WNDinvalidateRect(mHwnd, r);
}

namespace {
// Redraws: a window drawn on its parent's background, and one with both
// scroll bars.
constexpr unsigned long kRedrawOnParent = kRDWinvalidate | kRDWerase | kRDWframe;
constexpr unsigned long kRedrawWithBars = kRDWinvalidate | kRDWframe;

// The child windows of a window that are drawn on its background are
// redrawn, and theirs in turn.
void erasechildren(HWNDstruct* parent) {
  for (HWNDstruct* c = WNDgetWindow(parent, kGWfirstChild); c != nullptr; c = WNDgetWindow(c, kGWnext)) {
    if ((WNDgetWindowLong(c, kLongStyle) & kWSscrollBars) == kWSscrollBars) {
      WNDredrawWindow(c, nullptr, nullptr, kRedrawWithBars);
      continue;
    }
    const tqfld* const f = tqfld::fromHwnd(c);
    if ((f != nullptr && (f->state(1) & tqfld::kState1ParentBackground)) ||
        WNDgetWindowLong(c, kLongBackValue) == kBackParent) {
      WNDredrawWindow(c, nullptr, nullptr, kRedrawOnParent);
      erasechildren(c);
    }
  }
}
}  // namespace

void tqfld::invalParentEraseChildren() {
  if (haswindow()) erasechildren(mHwnd);
}

void tqfld::invalHwnds(uchar client, uchar frame, uchar children) {
  if (!haswindow()) return;
  if (client) WNDinvalidateRect(mHwnd, nullptr);
  if (frame) {
    HWNDstruct* const f = frameHwnd();
    WNDinvalidateFrame(f);
    WNDinvalidateRect(f, nullptr);
    for (HWNDstruct* c = nullptr; (c = WNDnextWindowComponent(f, c, kComponentsButBody)) != nullptr;)
      WNDinvalidateRect(c, nullptr);
  }
  if (children)
    for (tqfld* c = mFirstChild; c; c = c->mNext) c->invalHwnds(client, frame, children);
}

void tqfld::setInval(uchar client, uchar frame) {
  if (!haswindow() || !isVisible(1)) return;
  if (client) state(3) |= kState3ClientInval;
  if (frame) state(3) |= kState3FrameInval;
  for (tqfld* p = mParent; p; p = p->mParent) p->state(3) |= kState3ChildInval;
}

void tqfld::paintInvals() {
  if (!haswindow()) return;
  const uchar client = state(3) & kState3ClientInval, frame = state(3) & kState3FrameInval;
  if (client || frame) {
    unsigned long flags = (client ? kRedrawClient : 0) | (frame ? kRedrawFrame : 0);
    bool redraw = true;
    if (mFrameHwnd && mFrameHwnd != mHwnd) {
      // A framed field: its body, then (with the frame) its components.
      if (client)
        if (HWNDstruct* body = WNDnextWindowComponent(mFrameHwnd, nullptr, kCompBody))
          WNDredrawWindow(body, nullptr, nullptr, flags);
      if (!frame) {
        redraw = false;
      } else {
        flags = kRedrawClient | kRedrawFrame;
        WNDredrawWindowCO(mFrameHwnd, nullptr, nullptr, flags, kComponentsButBody);
      }
    }
    if (redraw) WNDredrawWindow(frameHwnd(), nullptr, nullptr, flags);
    state(3) &= static_cast<uchar>(~(kState3ClientInval | kState3FrameInval));
  }
  if (state(3) & kState3ChildInval) {
    state(3) &= static_cast<uchar>(~kState3ChildInval);
    for (tqfld* c = mFirstChild; c; c = c->mNext) c->paintInvals();
  }
}

void tqfld::checkInvals() {
  std::vector<tqwnd*> order;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) order.push_back(w);
  for (tqwnd* w : order)
    if (tqwnd::isValid(w) && isValid(w->wfld)) w->wfld->paintInvals();
}

FLDhiliteSave::FLDhiliteSave(tqfld* field, HWNDstruct* hwnd)
    : mField(field), mHwnd(hwnd) {
  assert(tqfld::isValid(field));
  mUnique = field->uniqueid();
  mParentBackground = field->state(1) & tqfld::kState1ParentBackground;
  field->state(1) &= static_cast<uchar>(~tqfld::kState1ParentBackground);
  if (WNDisValid(hwnd)) {
    mBackValue = static_cast<uint32_t>(WNDgetWindowLong(hwnd, kLongBackValue));
    WNDsetWindowLong(hwnd, kLongBackValueQuiet, kHiliteBackValue);
  }
}

FLDhiliteSave::~FLDhiliteSave() {
  if (tqfld::isValid(mField, mUnique)) mField->state(1) |= mParentBackground;
  if (WNDisValid(mHwnd)) WNDsetWindowLong(mHwnd, kLongBackValueQuiet, mBackValue);
}

bool tqfld::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  // Designed, the field shows its number or name, and its own knobs while
  // it is selected.
  if (ps == nullptr || ps->dc == nullptr || !(state(2) & kState2Design)) return true;
  paintDesign(hwnd, ps->dc, nullptr);
  constexpr uchar kKnobsShown = kLookSelected | kLookOwnKnobs;
  if ((designlook() & kKnobsShown) == kKnobsShown) drawSelectKnobs(ps->dc);
  return true;
}

void tqfld::getEraseDetails(uint32_t& back, uint32_t& fore, uint16_t& pattern) {
  back = mBackColour;
  fore = mForeColour;
  pattern = mBackPattern;
}

bool tqfld::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  if (!WNDisValid(hwnd) || dc == nullptr) return false;
  qrect r;
  WNDgetClientRect(hwnd, &r);
  // The objects that hide what is behind them paint over it themselves.
  const bobjarray::eraseexclusion opaque(this, hwnd, dc);
  return eraseBackGroundRect(hwnd, dc, r);
}

bool tqfld::eraseBackGroundRect(HWNDstruct* hwnd, HDCstruct* dc, qrect& r) {
  (void)erasePatternRect(hwnd, dc, r, 0);
  return true;
}

uint16_t tqfld::erasePatternRect(HWNDstruct* hwnd, HDCstruct* dc, const qrect& r, int32_t rowshift) {
  // A theme or skin the window shows, itself or through the windows whose
  // background it uses, is the window layer's to draw.
  qrect area = r;
  if (WNDisValid(hwnd) && WNDdrawThemeBackground(hwnd, dc, &area, kThemeOwn) != 0) return 0;
  tqfld* from = this;
  while (from->mParent && (from->state(1) & kState1ParentBackground)) from = from->mParent;
  uint32_t back = 0, fore = 0;
  uint16_t pattern = 0;
  from->getEraseDetails(back, fore, pattern);
  if (pattern == 0 || pattern >= kPatternCount) {
    theme::fill(dc, r, GDIresolveColor(back));
    return 0;
  }
  const int32_t shift = ((rowshift % 8) + 8) % 8;
  if (shift == 0) {
    GDIfillPattern(dc, r, pattern, fore, back);
    return pattern;
  }
  // The brush's rows turned so that its tiles, laid from the context's
  // origin, show the pattern from row shift.
  HBRUSHstruct* brush = GDIcreateBrush(pattern);
  uint8_t rows[8];
  for (int32_t i = 0; i < 8; i++) rows[i] = brush->pattern[(i + shift) % 8];
  std::memcpy(brush->pattern, rows, sizeof rows);
  GDIsetBkColor(dc, back);
  GDIsetTextColor(dc, fore);
  GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
  return pattern;
}

bool tqfld::setTextSpec(const GDItextSpecStruct& spec) {
  if (sameSpec(spec, mText)) return false;
  mText = spec;
  if (haswindow()) WNDsendMessage(mHwnd, kMsgTextSpecChanged, 0, reinterpret_cast<unsigned long>(&mText));
  return true;
}

void tqfld::setBackgroundFill(uint16_t pattern, uint32_t fore, uint32_t back) {
  mBackPattern = pattern;
  mForeColour = fore;
  mBackColour = back;
  if (haswindow()) WNDsendMessage(mHwnd, kMsgFillChanged, 0, 0);
}

void tqfld::setBackValue(uchar value) {
  mBackValue = value;
  if (!haswindow()) return;
  WNDsetWindowLong(mHwnd, kLongBackValue, value);
  invalParentEraseChildren();
  WNDsendMessage(mHwnd, kMsgFillChanged, 0, 0);
}

void tqfld::dataChanged(uchar redraw) {
  if (redraw) inval(nullptr);
}

namespace {

// The base's data as bytes: a copy of what the field shows, as text in the
// platform set unless it is a picture or binary value.
void basebytes(const fldval& shown, fldval& copy, uchar*& p, int32_t& n, hptrlock& lock) {
  copy = shown;
  if (copy.gettype() == kPicture || copy.gettype() == kBinary) copy.getbinary(p, n, lock);
  else copy.getchar(kCsetPlatform, p, n, lock, 0);
}

}  // namespace

void tqfld::getData(fldval& out) {
  if (WndProc(kMsgGetData, kDataValue, reinterpret_cast<intptr_t>(&out)) != 0) return;
  fldval copy;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  basebytes(mShown, copy, p, n, lock);
  out.setchar(kCsetPlatform, p, n, 0);
}

namespace {

// The data as the field gives it (its class's value, else the base's), as
// bytes in the platform set.
struct givenbytes {
  explicit givenbytes(tqfld& field) {
    field.getData(value);
    value.getchar(kCsetPlatform, p, n, lock, 0);
  }
  fldval value;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
};

}  // namespace

void tqfld::getData(handle& out, uchar& cset) {
  cset = kCsetPlatform;
  if (WndProc(kMsgGetData, kDataHandle, reinterpret_cast<intptr_t>(&out)) != 0) return;
  const givenbytes data(*this);
  // No data: no block.
  handle copy;
  if (data.n > 0) {
    if (!copy.alloc(data.n)) merror();
    std::memcpy(copy.data(), data.p, static_cast<size_t>(data.n));
    copy.setused(data.n);
  }
  out = copy;
}

void tqfld::getData(void* buffer, int32_t capacity, int32_t& length, uchar& cset) {
  cset = kCsetPlatform;
  length = 0;
  FLDdataBuffer into{buffer, capacity, &length};
  if (WndProc(kMsgGetData, kDataBytes, reinterpret_cast<intptr_t>(&into)) != 0) return;
  const givenbytes data(*this);
  length = std::clamp<int32_t>(data.n, 0, std::max<int32_t>(capacity, 0));
  if (length > 0) std::memcpy(buffer, data.p, static_cast<size_t>(length));
}

void tqfld::putData(uchar cset, const uchar* bytes, int32_t length) {
  // The neutral set reads the same in the platform's.
  fldval text;
  text.setchar(cset == kCsetNeutral ? kCsetPlatform : cset, bytes, length, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  text.getchar(kCsetPlatform, p, n, lock, 0);
  FLDdataBytes given{p, n};
  if (WndProc(kMsgSetData, kDataBytes, reinterpret_cast<intptr_t>(&given)) == 0) mShown.setchar(kCsetPlatform, p, n, 0);
}

bool tqfld::setData(uchar cset, const uchar* bytes, int32_t length, uchar check) {
  if (check && !cmpData(cset, bytes, length)) return true;
  putData(cset, bytes, length);
  if (haswindow()) dataChanged(check);
  return true;
}

bool tqfld::setData(uchar cset, handle& block, uchar check) {
  const bool changed = haswindow() && check && cmpData(cset, block);
  if (WndProc(kMsgSetData, kDataHandle, reinterpret_cast<intptr_t>(&block)) != 0) {
    // The class took the block.
    block = handle();
  } else {
    putData(cset, block.data(), block.used());
    block.alloc(0);
  }
  if (haswindow()) dataChanged(changed ? 1 : 0);
  return true;
}

namespace {

// A class's answer to a comparison (1048): 1 different, 0 equal, -1 none.
int classcomparison(intptr_t answer) {
  if (answer == tqfld::kDataEqual) return 0;
  return answer == tqfld::kDataDifferent ? 1 : -1;
}

}  // namespace

bool tqfld::cmpData(uchar cset, const handle& block) {
  const int said = classcomparison(WndProc(kMsgCmpData, kDataHandle, reinterpret_cast<intptr_t>(&block)));
  return said >= 0 ? said != 0 : cmpData(cset, block.data(), block.used());
}

bool tqfld::setData(fldval& value, uchar check) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value.getchar(kCsetPlatform, p, n, lock, 0);
  return setData(kCsetPlatform, p, n, check);
}

void tqfld::getData(strxxx& out) {
  std::vector<uchar> chars(static_cast<size_t>(std::max<int32_t>(out.capacity(), 1)));
  int32_t n = 0;
  uchar cset = kCsetPlatform;
  getData(chars.data(), out.capacity(), n, cset);
  out.set(chars.data(), static_cast<short>(n), cset);
}

bool tqfld::setData(const strxxx& text, uchar check) { return setData(text.cset(), text.chars(), text.len(), check); }

bool tqfld::cmpData(uchar cset, const uchar* bytes, int32_t length) {
  FLDdataBytes given{bytes, length};
  const int said = classcomparison(WndProc(kMsgCmpData, kDataBytes, reinterpret_cast<intptr_t>(&given)));
  return said >= 0 ? said != 0 : doCmpData(cset, bytes, length);
}

bool tqfld::doCmpData(uchar cset, const uchar* bytes, int32_t length) {
  // Compared with the data as the field class keeps it (1047), else the
  // base's.
  fldval own, copy;
  getData(own);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  basebytes(own, copy, p, n, lock);
  if (n != length) return true;
  if (n == 0) return false;
  if (kind() == tqfPicture::kKind || cset == kCsetNeutral) return std::memcmp(p, bytes, static_cast<size_t>(n)) != 0;
  return csetclass::compare(cset, bytes, length, kCsetPlatform, p, n, 0) != 0;
}

int32_t tqfld::dataLen() {
  int32_t n = 0;
  if (WndProc(kMsgDataLen, 0, reinterpret_cast<intptr_t>(&n)) != 0) return n;
  fldval copy;
  uchar* p = nullptr;
  hptrlock lock;
  basebytes(mShown, copy, p, n, lock);
  return n;
}

// ---------------------------------------------------------------- place and visibility

void tqfld::getHwndRect(qrect* r) const {
  HWNDstruct* w = frameHwnd();
  if (!WNDisValid(w)) {
    *r = qrect{0, 0, -1, -1};
    return;
  }
  getScreenRect(w, r);
  if (HWNDstruct* parent = WNDgetParent(w)) WNDmapWindowRect(kHWNDscreen, parent, r);
}

void tqfld::getScreenRect(HWNDstruct* w, qrect* r) {
  WNDgetWindowRect(w, r);
  WNDmapWindowRect(kHWNDdesktop, kHWNDscreen, r);
}

HWNDstruct* tqfld::placeWindow() const {
  const tqfld* const window = const_cast<tqfld*>(this)->getWrfmtField(0, 0);
  return window != nullptr && window->haswindow() && haswindow() ? window->hwnd() : nullptr;
}

void tqfld::getPlaceInWindow(qrect* r) const {
  getHwndRect(r);
  HWNDstruct* const window = placeWindow();
  if (window == nullptr) return;
  if (HWNDstruct* const in = WNDgetParent(frameHwnd()); in != nullptr && in != window)
    WNDmapWindowRect(in, window, r);
}

qpoint tqfld::getInsideInWindow() const {
  qpoint at{0, 0};
  if (HWNDstruct* const window = placeWindow()) WNDmapWindowPoint(mHwnd, window, &at);
  return at;
}

void tqfld::takeBackScrollsAbove(qrect* r) const {
  const tqfld* const window = const_cast<tqfld*>(this)->getWrfmtField(0, 0);
  if (window == nullptr) return;
  for (const tqfld* up = this; up != nullptr && up != window; up = up->mParent)
    if (up->mParent != nullptr) up->mParent->adjChildHwndFormatRect(r, 0);
}

void tqfld::getHwndClientRect(qrect* r) const {
  HWNDstruct* w = frameHwnd();
  if (!WNDisValid(w)) {
    *r = qrect{0, 0, -1, -1};
    return;
  }
  qrect client{};
  WNDgetClientRect(w, &client);
  if (HWNDstruct* parent = WNDgetParent(w)) {
    WNDmapWindowRect(w, parent, &client);
  } else {
    // The client area stands inside the window's border.
    qrect frame{};
    getHwndRect(&frame);
    WNDborderStruct border;
    WNDgetBorderSpec(w, &border);
    doInsetBorderRect(w, &frame, &border, 0);
    client.top += frame.top, client.bottom += frame.top, client.left += frame.left, client.right += frame.left;
  }
  *r = client;
}

int32_t tqfld::getRowOver(const qpoint* point) const {
  if (!haswindow() || point == nullptr || mScrollUnitV <= 0) return 0;
  long pos = 0;
  WNDgetScrollPos(mHwnd, 1, &pos);
  return point->v / mScrollUnitV + static_cast<int32_t>(pos);
}

void tqfld::drawFocusRect(HWNDstruct* hwnd, HDCstruct* dc, qrect* rect, uchar wholeRange) {
  if (rect == nullptr) return;
  qrect r = *rect;
  if (wholeRange && WNDisValid(hwnd)) {
    long pos = 0, start = 0, end = 0, page = 0;
    WNDgetScrollPos(hwnd, 0, &pos);
    WNDgetScrollRange(hwnd, 0, &start, &end, &page);
    r.left = static_cast<int32_t>(r.left + (start - pos) * mScrollUnitH);
    r.right = static_cast<int32_t>(r.left + (end - start + 1) * mScrollUnitH - 1);
  }
  GDIdrawFocusRect(dc, &r);
}

bool tqfld::isVisible(uchar really) const {
  HWNDstruct* w = frameHwnd();
  if (!haswindow() || !WNDisValid(w)) return false;
  if (really) return WNDisWindowVisible(w);
  return (WNDgetWindowLong(w, kLongStyle) & kWSvisible) != 0;
}

uchar tqfld::setVisible(uchar on) {
  if (haswindow()) WNDshowWindow(frameHwnd(), on ? kShowShow : kShowHide);
  return on;
}

void tqfld::adjPosn(int32_t number) {
  tqfld* field = nullptr;
  tqfld* label = nullptr;
  for (tqfld* c = mFirstChild; c; c = c->mNext) {
    if (field == nullptr && c->mNumber == number) field = c;
    else if (label == nullptr && c->mNumber == number + kLabelNumberOffset) label = c;
  }
  if (field == nullptr || label == nullptr || !field->haswindow() || !label->haswindow()) return;
  str255 text;
  label->getData(text);
  const int32_t width = GDItextWidth(text.chars(), text.len(), &field->mText);
  qrect at{}, fat{};
  label->getHwndRect(&at);
  field->getHwndRect(&fat);
  WNDmoveWindow(label->frameHwnd(), at.left, at.top, width + kLabelMargin, at.bottom - at.top + 1, 1);
  WNDmoveWindow(field->frameHwnd(), at.left + width + kLabelGap, fat.top, fat.right - fat.left + 1,
                fat.bottom - fat.top + 1, 1);
}

bool tqfld::setExBorder(WNDprocClass* proc, WNDborderStruct* border, int32_t inset) {
  if (!haswindow() || border == nullptr) return false;
  clearExBorder();
  HWNDstruct* const frame = frameHwnd();
  HWNDstruct* const parent = WNDgetParent(frame);
  if (parent == nullptr) return false;
  qrect r{};
  getHwndRect(&r);
  doInsetBorderRect(frame, &r, border, 0);
  r.top -= inset, r.left -= inset, r.bottom += inset, r.right += inset;
  const unsigned long ex = (WNDgetWindowLong(frame, kLongExStyle) & kWSEfloatMask) | kExFieldBit;
  mExBorder = doCreateWindow(parent, nullptr, kExBorderStyle, ex, proc, &r, border);
  if (mExBorder == nullptr) return false;
  WNDsetWindowPos(mExBorder, frame, 0, 0, 0, 0, kSWPstacked);
  if (hasfocus()) WNDshowWindow(mExBorder, kShowShow);
  return true;
}

void tqfld::clearExBorder() {
  HWNDstruct* const gone = mExBorder;
  mExBorder = nullptr;
  if (WNDisValid(gone)) WNDdestroyWindow(gone);
}

// ---------------------------------------------------------------- mouse and keys

void tqfld::needsToFront(uchar first, uchar& toFront, uchar& passClick) {
  toFront = passClick = 1;
  tqwfld* top = getWrfmtField();
  tqwnd* own = top != nullptr ? top->getwnd() : nullptr;
  if (first || (tqwnd::isValid(own) && (own->flags & tqwnd::kFloating))) return;
  tqwnd* front = tqwnd::topWindow();
  if (front != nullptr && !front->isRuntimePalette() && !front->isToolbar()) passClick = 0;
}

bool tqfld::mouse(HWNDstruct* hwnd, unsigned msg, qkey*, qpoint* point, uchar mayRunMethods) {
  static qpoint sLastMove{0, 0};
  if (msg == kWMmouseMove && point) {
    if (point->v == sLastMove.v && point->h == sLastMove.h) return true;
    sLastMove = *point;
  }
  // A drag may yet start from this button-down once the mouse moves.
  if (msg == kWMlButtonDown) holdMouseForDrag(hwnd);
  if (msg == kWMrButtonDown && point) doContextMenu(hwnd, *point, mayRunMethods);
  return true;
}

bool tqfld::key(HWNDstruct*, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  int32_t code = 0;
  switch (k->getvchar()) {
    case vkTab:
      if (k->iscontrol() && !(smCurField == this && mParent && mParent->WndProc(1057, 0, 0) != 0)) return false;
      code = k->isshift() ? 27 : 26;
      break;
    case vkReturn:
    case vkEnter:
    case vkEscape: {
      tqwfld* top = getWrfmtField();
      if (top == nullptr) return false;
      const bool escape = k->getvchar() == vkEscape;
      tqfld* button = nullptr;
      if (!escape && smDefaultButton && smDefaultButton->getWrfmtField() == top && smDefaultButton->isVisible(1))
        button = smDefaultButton;
      else button = top->getButton(escape ? 2 : 1);
      if (button == nullptr || !button->isVisible(1)) {
        code = escape ? 25 : 24;
        break;
      }
      // A disabled button of a read-only class's window takes no key.
      tqwfld* const owner = button->getWrfmtField();
      if ((!button->isActive() || button->isReadOnly()) && owner && (owner->state(5) & kState5ReadOnlyClass))
        return false;
      // A picker answers return as the space bar, and only while it has the
      // focus.
      if (button->isPicker()) {
        if (!button->hasfocus()) return false;
        const qkey space = makekey(static_cast<uchar>(' '), 0, 0, 0);
        raiseFieldEvent(kEvKeyDown, button, &space, nullptr, 0, mayRunMethods);
        return true;
      }
      // Escape makes a button that takes the focus current first.
      if (escape && button->canFocus()) {
        setCurField(button);
        checkCurField(0, 0, 0);
        if (!isValid(button)) return true;
      }
      // A key from the queue is no press: it comes as the window's own
      // return or escape event.
      if (k->isqueued()) {
        code = escape ? 25 : 24;
        break;
      }
      // A button pressed by its key flashes and is clicked: by escape as
      // by the mouse, by return or enter as a key's click, which leaves the
      // current field first. Neither makes the button current.
      button->hilite(1);
      raiseFieldEvent(escape ? kEvClick : kFevKeyClick, button, k, nullptr, 0, mayRunMethods);
      if (isValid(button)) button->hilite(0);
      return true;
    }
    case vkHelp:
      code = kEvHelp;
      break;
    default:
      return false;
  }
  raiseFieldEvent(code, nullptr, k, nullptr, 0, mayRunMethods);
  return true;
}

bool tqfld::designMouse(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, qkey& k, qpoint& p, uint32_t& result) {
  result = 0;
  tqwfld* const own = getWrfmtField();
  tqwnd* const window = own ? own->getwnd() : nullptr;
  tqwnd* const front = tqwnd::topWindow();
  if (window != front) {
    // Another window is in front: while a window being designed is there,
    // a field gives the message to its own top field, and the top field
    // to the design side; in front of anything else, the clicks go on as
    // clicks.
    if (front && front->gnum == tqwnd::kWindowInstance && tqfld::isValid(front->wfld) &&
        (front->wfld->state(2) & kState2Design)) {
      if (own != nullptr && own != this && own->haswindow()) {
        qpoint mapped = p;
        WNDmapWindowPoint(hwnd, own->hwnd(), &mapped);
        own->WndProc(own->hwnd(), msg, wParam, WNDpackPoint(mapped.v, mapped.h), 0);
        return true;
      }
    } else if (msg == kWMncLButtonDown || msg == kWMlButtonDown || msg == kWMlButtonDblClk ||
               msg == kWMrButtonDown || msg == kWMrButtonDblClk) {
      return false;
    }
  }
  if (!flddesignsvc().click(this, hwnd, msg, &k, &p)) return false;
  result = msg == kWMncLButtonDown ? 1 : 0;
  return true;
}

bool tqfld::doKey(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // A class editor has a key down first, outside a runtime-only program.
  if (msg == kWMkeyDown && k != nullptr && !runtimeonlyprogram() && flddesignsvc().classeditorkey(k)) return true;
  // The fields of a minimised window are not offered keys.
  const tqwnd* const window = field != nullptr && isValid(field) ? tqwfld::windowOf(field) : nullptr;
  const bool minimised = window != nullptr && (window->stateFlags & tqwnd::kStateMinimised);
  if (field != nullptr && isValid(field) && !minimised && fieldskey(field, hwnd, msg, k, mayRunMethods)) return true;
  if (msg != kWMkeyDown || k == nullptr) return false;
  // Then the menu bar. A key it has no line for is left to the machine's
  // handling at the desktop's key entry, which sees every key no window
  // took.
  tqcmd* const command = fldmenusvc().menubarkey(*k);
  if (command == nullptr) return false;
  uchar consumed = 0;
  tqcFld* const event = makefrom(command, consumed);
  if (consumed) delete command;
  if (event == nullptr) {
    if (!consumed) delete command;
    return true;
  }
  if (smSendEventsAtOnce || gstack == nullptr) event->exec();
  else gstack->push(event);
  return true;
}

bool tqfld::fieldskey(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  const int32_t self = field->mUnique;
  // The design side has a key for a field being designed first.
  if ((field->state(2) & kState2Design) && flddesignsvc().key(field, hwnd, msg, k)) return true;
  if (!isValid(field) || field->mUnique != self) return true;
  if (field->key(hwnd, msg, k, mayRunMethods)) return true;
  if (!isValid(field) || field->mUnique != self) return true;
  tqwfld* top = field->getWrfmtField();
  if (top == nullptr) return false;
  // The other fields of the window are offered only a key down, the only
  // key a field's key handling takes: a typed character's key up goes
  // straight to its field.
  if (msg != kWMkeyDown) return top != field && top->key(top->hwnd(), msg, k, mayRunMethods);
  // Every field of the window, those inside containers too, in the order
  // of their windows: each before the fields inside it.
  for (tqfld* f = top->firstchild(); f; f = nextinwindow(f, top))
    if (f != field && f->haswindow() && f->key(f->frameHwnd(), msg, k, mayRunMethods)) return true;
  if (top != field && top->key(top->hwnd(), msg, k, mayRunMethods)) return true;
  return false;
}

namespace {
bool wantsmouse(const tqfld* of, tqfld* field) { return FLDneedsEvents(of, field, tqappfile::kMouseEvents) != 0; }

bool intopwindow(tqfld* f) {
  tqwnd* const w = tqwfld::windowOf(f);
  return w != nullptr && w == tqwnd::topWindow();
}
}  // namespace

void tqfld::notifyMouseMove() {
  tqfld* const user = getUdField();
  // The mouse over another program's window, or over a field the user does
  // not work in, tells nothing.
  if (user == nullptr || user == smLastMouseEnter || tqwnd::inback()) return;
  auto isAncestor = [](tqfld* a, tqfld* of) {
    for (tqfld* f = of ? of->mParent : nullptr; f; f = f->mParent)
      if (f == a) return true;
    return false;
  };
  // Moving into a field inside the one entered last leaves that one, as
  // far as its methods know, entered.
  tqfld* const last = isValid(smLastMouseEnter) ? smLastMouseEnter : nullptr;
  if (last && intopwindow(last) && wantsmouse(last, last) && !isAncestor(last, user))
    sendFieldEdwc(kEvMouseLeave, last, nullptr, nullptr, 0);
  smLastMouseEnter = nullptr;
  if (!isValid(user) || !intopwindow(user)) return;
  if (wantsmouse(this, user) && !isAncestor(user, last)) sendFieldEdwc(kEvMouseEnter, user, nullptr, nullptr, 0);
  if (isValid(user)) smLastMouseEnter = user;
}

void tqfld::notifyStatusEvent(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, uchar mayRunMethods) {
  if (msg == kMsgDisabled && (state(1) & kState1CannotBeCurrent)) {
    if (smFocusField == this) setFocusField(nullptr);
    if (smCurField == this) setCurField(nullptr);
  }
  // Only a message to the field's own window runs its status events: a
  // field without one (its window null) runs none.
  if (!mayRunMethods || hwnd == nullptr || (hwnd != mHwnd && hwnd != mFrameHwnd) || !(state(3) & kState3UserDefined) ||
      smStatusEventsSuspended || !FLDneedsEvents(this, this, tqappfile::kStatusEvents))
    return;
  int32_t code = 0;
  if (msg == kMsgEnabled) code = kEvEnabled;
  else if (msg == kMsgDisabled) code = kEvDisabled;
  else if (msg == kWMshowWindow) code = wParam ? kEvShown : kEvHidden;
  if (code) queueFieldEvent(code, this, 1);
}

// ---------------------------------------------------------------- scrolling

bool tqfld::scrollByKey(uchar key, uchar notify) {
  struct bykey {
    uchar key;
    unsigned msg;
    unsigned long code;
  };
  // The horizontal page keys have no names of their own.
  constexpr uchar kKeyPageLeft = 23, kKeyPageRight = 24;
  static constexpr bykey kKeys[] = {
      {vkUp, kWMvScroll, kSBlineUp},          {vkDown, kWMvScroll, kSBlineDown},
      {vkLeft, kWMhScroll, kSBlineUp},        {vkRight, kWMhScroll, kSBlineDown},
      {vkPageUp, kWMvScroll, kSBpageUp},      {vkPageDown, kWMvScroll, kSBpageDown},
      {kKeyPageLeft, kWMhScroll, kSBpageUp},  {kKeyPageRight, kWMhScroll, kSBpageDown},
      {vkHome, kWMvScroll, kSBtoStart},       {vkEnd, kWMvScroll, kSBtoEnd},
  };
  for (const bykey& k : kKeys)
    if (k.key == key) {
      if (haswindow()) scroll(hwnd(), k.msg, k.code, 0, notify);
      return true;
    }
  return false;
}

int32_t tqfld::pageUnits(uchar vertical) const {
  if (!haswindow() || !mHwnd) return 1;
  qrect r;
  WNDgetClientRect(mHwnd, &r);
  const int32_t unit = vertical ? mScrollUnitV : mScrollUnitH;
  if (unit == 0) return 1;
  const int32_t n = (vertical ? r.bottom - r.top + 1 : r.right - r.left + 1) / unit;
  return n < 1 ? 1 : n;
}

void tqfld::setScrollAmount(int32_t horizontal, int32_t vertical) {
  mScrollUnitH = horizontal;
  mScrollUnitV = vertical;
}

namespace {
// The position of a bar at pos (page units a page) that
// shows the units first to last: unchanged when they are in view, else the
// least move, keeping first in view when they fill more than a page.
long positiontoshow(long pos, long page, long first, long last) {
  if (first < pos) return first;
  if (last < pos + page) return pos;
  const long shown = last - page + 1;
  return first < shown ? first : shown;
}
}  // namespace

uchar tqfld::smFocusBorderOn = 0;

namespace {
// The drawer window of the field's top field's window is brought up to
// date with the focus border.
void updatetopdrawer(tqfld* f) {
  tqfld* const top = f->getWField();
  if (top != nullptr && top->haswindow()) updateDrawerWindow(top->frameHwnd());
}
}  // namespace

void tqfld::setFocus() {
  if (hasfocus()) return;
  state(2) |= kState2HasFocus;
  if (!haswindow()) return;
  HWNDstruct* const parent = WNDgetParent(frameHwnd());
  qrect r{};
  if (parent != nullptr && WNDsendMessage(mHwnd, kMsgWindowRect, 0, reinterpret_cast<unsigned long>(&r)))
    scrollToView(parent, &r);
  if (mPrev != nullptr) WNDbringWindowToTop(frameHwnd());
  if (smFocusBorderOn && (state(5) & kState5FocusBorder)) {
    WNDshowFocusBorder(mHwnd, 1);
    updatetopdrawer(this);
  }
}

void tqfld::killFocus() {
  if (!hasfocus()) return;
  if (haswindow()) {
    WNDshowFocusBorder(mHwnd, 0);
    updatetopdrawer(this);
    if (WNDisValid(mExBorder)) WNDshowWindow(mExBorder, kShowHide);
    if (mPrev != nullptr) stackBehind(WNDgetParent(frameHwnd()), mPrev);
  }
  state(2) &= static_cast<uchar>(~kState2HasFocus);
}

void tqfld::scrollToView(HWNDstruct* window, qrect* rect) {
  if (!haswindow() || rect == nullptr) return;
  for (HWNDstruct* w = window; w != nullptr; w = WNDgetParent(w)) {
    tqfld* const f = getValidField(w);
    if (f == nullptr) return;
    const unsigned long style = WNDgetWindowLong(w, -16);
    for (const short bar : {short{1}, short{0}}) {
      if (!(style & (bar == 1 ? kWSvScroll : kWShScroll))) continue;
      const long unit = f->scrollunit(bar == 1 ? 1 : 0);
      if (unit <= 0) continue;
      long pos = 0, start = 0, end = 0, page = 0;
      WNDgetScrollPos(w, bar, &pos);
      WNDgetScrollRange(w, bar, &start, &end, &page);
      const long nearEdge = bar == 1 ? rect->top : rect->left, farEdge = bar == 1 ? rect->bottom : rect->right;
      const long first = ((pos - start) * unit + nearEdge) / unit + start;
      const long last = ((pos - start) * unit + farEdge) / unit + start;
      const long target = positiontoshow(pos, page, first, last);
      if (target == pos) continue;
      const unsigned msg = bar == 1 ? kWMvScroll : kWMhScroll;
      WNDsendMessage(w, msg, kSBthumbPosition, static_cast<unsigned long>(target));
      WNDsendMessage(w, msg, kSBendScroll, static_cast<unsigned long>(target));
      long now = pos;
      WNDgetScrollPos(w, bar, &now);
      const int32_t shift = static_cast<int32_t>((pos - now) * unit);
      if (bar == 1) {
        rect->top += shift;
        rect->bottom += shift;
      } else {
        rect->left += shift;
        rect->right += shift;
      }
    }
    if (HWNDstruct* up = WNDgetParent(w)) WNDmapWindowRect(w, up, rect);
  }
}

bool tqfld::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  const short bar = msg == kWMvScroll ? 1 : 0;
  long pos = 0, start = 0, end = 0, page = 0;
  WNDgetScrollPos(hwnd, bar, &pos);
  WNDgetScrollRange(hwnd, bar, &start, &end, &page);
  if (start < end) end = end - page + 1;
  long target = 0;
  switch (code) {
    case kSBlineUp: target = pos - 1; break;
    case kSBlineDown: target = pos + 1; break;
    case kSBpageUp: target = pos - pageUnits(bar == 1 ? 1 : 0); break;
    case kSBpageDown: target = pos + pageUnits(bar == 1 ? 1 : 0); break;
    case kSBthumbPosition:
    case kSBthumbTrack: target = position; break;
    case kSBtoStart: target = end < start ? end : start; break;
    case kSBtoEnd: target = end; break;
    case kSBendScroll: return false;
    default: target = 0; break;
  }
  if (code != kSBtoStart) {
    if (target > end) target = end;
    if (target < start) target = start;
  }
  if (target == pos) return true;
  // A design scrolled keeps the selection within the field scrolled when
  // it spans parents.
  if (tqfld* const top = (state(2) & kState2Design) ? getWField() : nullptr) {
    tqfld* shared = nullptr;
    bool spans = false;
    for (tqfld* at = nullptr; top->belowChild(at, 1, 1);) {
      if (!at->isdesignselected()) continue;
      spans = spans || (shared != nullptr && at->mParent != shared);
      shared = at->mParent;
    }
    if (spans) deselectOtherParentsFields(this);
  }
  WNDsetScrollPos(hwnd, bar, target, 1);
  if (code == kSBthumbTrack) {
    // While the box is dragged the field may say where it is.
    FLDscrollTip tip;
    tip.message = msg;
    tip.position = static_cast<int32_t>(target) + 1;
    if (WNDsendMessage(hwnd, kMsgScrollTip, 0, reinterpret_cast<unsigned long>(&tip)) && !tip.text.empty()) {
      qpoint mouse{0, 0};
      WNDgetCursorPos(&mouse);
      FLDtip::showScrollTip(tip.text, mouse);
    }
  }
  const int32_t unit = bar == 1 ? mScrollUnitV : mScrollUnitH;
  const long delta = (pos - target) * unit;
  WNDscrollWindow(hwnd, bar == 1 ? 0 : delta, bar == 1 ? delta : 0);
  if (notify) notifyScroll(bar);
  return true;
}

void tqfld::notifyScroll(short bar) {
  if (!haswindow() || !(state(3) & kState3UserDefined) || !(state(5) & kState5ScrollEvents)) return;
  // The method hears of the scroll while it happens.
  (void)sendFieldEdwc(bar == 1 ? kEvVScroll : kEvHScroll, this, nullptr, nullptr, 0);
}

// ---------------------------------------------------------------- helps

void tqfld::setHelpContextId(const fldval& value) {
  fldval copy(value);
  str255 text;
  copy.getchar(text, 0);
  if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
  const std::string t(text.view());
  // A whole integer is a number; anything else is kept as text.
  size_t used = 0;
  long n = 0;
  bool number = !t.empty();
  try {
    n = std::stol(t, &used);
  } catch (...) {
    number = false;
  }
  if (number && used == t.size() && n >= INT32_MIN && n <= INT32_MAX) {
    mHelpId = static_cast<int32_t>(n);
    mHelpText.clear();
    state(4) &= static_cast<uchar>(~kState4HelpIdText);
    return;
  }
  mHelpId = 0;
  mHelpText = t.substr(0, kMostHelpText);
  state(4) |= kState4HelpIdText;
}

void tqfld::getHelpContextId(fldval& out) const {
  if (helpidistext()) out.setchar(str255(mHelpText.c_str(), kCsetPlatform), 0);
  else out.setlong(mHelpId);
}

void tqfld::clearHelpContextId() {
  mHelpId = 0;
  mHelpText.clear();
  state(4) &= static_cast<uchar>(~kState4HelpIdText);
}
