// Drag and drop between client objects: arming and starting a drag, the
// search for the object that takes the drop, the drop itself and the end,
// each step asking the form's client methods through the drag and drop
// events, and the warning given once when the server asked for an event
// that no client method carries out. An object's web component answers
// first whether a drag may start, a drop be taken or pass through.

#include "webclient/twexdrag.h"

#include <cstdlib>
#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/fldevent.h"
#include "fields/flddrag.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/pixdraw.h"
#include "webclient/twexexec.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexicons.h"
#include "webclient/twexinst.h"
#include "webclient/twextip.h"

namespace {

// Drag modes whose objects let drops pass through to their container.
constexpr int32_t kDragModePassOnFirst = 3, kDragModePassOnLast = 4;
// A drag waits for the mouse to move more than this from the button down
// (4 pixels across start one, 3 down do not).
constexpr int32_t kMoveDown = 3, kMoveAcross = 4;
// The cursors over an object that takes the drop and elsewhere, unless
// the source names standard cursors of its own (the number in the high
// byte, or a library cursor of its cursor pages).
constexpr intptr_t kDropCursor = kCursorArrow, kNoDropCursor = FLDdragDrop::kStandardNoDrop;
constexpr int kCursorShift = 24;
constexpr uint32_t kStandardCursorLimit = 28;

// The event parameters of a drag, by the names the system gives event
// parameters (resource 29100 + the parameter's number).
constexpr int32_t kParmNameBase = 29100;
// What the user is told when a drag or drop was refused for want of a
// client method for an event the server asked for.
constexpr int32_t kTextMissingMethod = 2911;

enum class warning { none, due, shown };
// The lines of an event's parameter list that hold the drag's type and value.
constexpr int32_t kRowType = 1, kRowValue = 2;

std::string parmName(short number) {
  str255 text;
  rstr(kParmNameBase + number, text);
  const std::string t(text.view());
  return t.substr(0, t.find(':'));
}

struct dragstate {
  std::unique_ptr<FLDdragDrop> drag;
  tTWEXinst* inst = nullptr;
  tTWEXobj* source = nullptr;
  tTWEXobj* target = nullptr;
  uint32_t bits = 0;
  // The target's component draws its highlight itself (the framework
  // draws none for it).
  bool targetHighlightsItself = false;
  // An armed drag: the object and the point the button went down at.
  tTWEXobj* armed = nullptr;
  int32_t downX = 0, downY = 0;
  // Events running for the drag (a form closing meanwhile only lets go of
  // its objects), and the drop under way.
  int running = 0;
  bool finishing = false;
  warning warn = warning::none;
  // Automatic scrolling: the pane (or the object whose component scrolls
  // itself) that scrolls and when it last did.
  tTWEXobj* scrolling = nullptr;
  bool componentScrolls = false;
  int64_t scrolledMs = 0;
  // A hover with the Control key held: the drag's image and cursor are
  // put away until the key comes up.
  bool hovering = false;
  // The cursor last made from the source's library cursor (null: none).
  GDIcursor* cursor = nullptr;
};

// Lets go of a made cursor, the arrow shown first when it is the one up
// (one the cursor hook keeps up is never freed under it).
void dropCursor(dragstate& s) {
  if (!s.cursor) return;
  const auto up = [&] { return doGetCursor() == reinterpret_cast<intptr_t>(s.cursor); };
  if (up()) doSetCursor(kCursorArrow);
  if (!up()) GDIdeleteCursor(s.cursor);
  s.cursor = nullptr;
}

// The cursor a drag shows off and over a target: the source's own,
// standard (the number in the high byte) or from its instance's cursor
// pages, else the drag's defaults. A library cursor is made anew each
// time, the one made before let go.
intptr_t dragCursor(dragstate& s, bool over) {
  const tTWEXobj* source = s.source;
  const uint32_t id = source ? (over ? source->dropCursor : source->noDropCursor) : 0;
  const uint32_t number = id >> kCursorShift;
  if (id != 0 && (id & 0x00FFFFFF) == 0 && number < kStandardCursorLimit) return static_cast<intptr_t>(number);
  if (id != 0 && s.inst && tTWEXinst::isValid(s.inst)) {
    if (GDIcursor* made = s.inst->iconPages().makeCursor(static_cast<int32_t>(id))) {
      const intptr_t handle = reinterpret_cast<intptr_t>(made);
      doSetCursor(handle);
      if (doGetCursor() != handle) {
        // The cursor may not change now: the one up stays.
        GDIdeleteCursor(made);
        return doGetCursor();
      }
      if (s.cursor) GDIdeleteCursor(s.cursor);
      s.cursor = made;
      return handle;
    }
  }
  return over ? kDropCursor : kNoDropCursor;
}

// Automatic scrolling: the band inside a pane's edges, and the time
// between steps (7 ticks of a 60th of a second).
constexpr int32_t kScrollBand = 8;
constexpr int64_t kScrollStepMs = 7 * 1000 / 60;

// The way a point scrolls a pane: below or above the band's inside
// (within the pane across), else right or left of it (within it down);
// false when it points nowhere or the pane is at that end already.
bool scrollWay(const tTWEXobj& o, int32_t x, int32_t y, bool& vertical, int32_t& step) {
  const tTWEXpagePaneObj* p = o.pagePane();
  if (!p) return false;
  const tTWEXpagePaneObj& pane = *p;
  int32_t cx = 0, cy = 0, cw = 0, ch = 0;
  pane.paneClient(cx, cy, cw, ch);
  cx += pane.shownLeft() - pane.left;
  cy += pane.shownTop() - pane.top;
  const bool across = x >= cx && x < cx + cw, down = y >= cy && y < cy + ch;
  step = 0;
  if (across && y >= cy + ch - kScrollBand) vertical = true, step = 1;
  else if (across && y < cy + kScrollBand) vertical = true, step = -1;
  else if (down && x >= cx + cw - kScrollBand) vertical = false, step = 1;
  else if (down && x < cx + kScrollBand) vertical = false, step = -1;
  if (!step || !(pane.paneFlags & (vertical ? tTWEXpagePaneObj::kPaneVScroll : tTWEXpagePaneObj::kPaneHScroll)))
    return false;
  const int32_t pos = pane.scrollPosition(vertical);
  const int32_t last = std::max(0, (vertical ? pane.vMax : pane.hMax) - pane.pageUnits(vertical) + 1);
  return step > 0 ? pos < last : pos > 0;
}

dragstate& st() {
  static dragstate s;
  return s;
}

// The drag message and the codes the framework asks an object's web
// component about before the object's own answer: perform the drop (the
// source's), may the drop be taken, may a drag start at the button going
// down or after the mouse moved, scroll for a point near an edge, set the
// drag's type, may the search for a target go on to the container, do
// drops pass through it, may it scroll by itself, highlight the target and
// take the highlight away; and the one it tells the target's component:
// the drop on it succeeded. -1 leaves the answer to the object.
constexpr uint32_t kMsgDragCode = kMsgDragDrop;
enum : uintptr_t {
  kCodePerformDrop = 2,
  kCodeDropped = 3,
  kCodeCanDrop = 4,
  kCodeHighlight = 5,
  kCodeUnhighlight = 6,
  kCodeStartAtDown = 9,
  kCodeStartMoved = 10,
  kCodeScrollAtPoint = 13,
  kCodeSetDragType = 14,
  kCodeSearchParent = 15,
  kCodeSeeThrough = 16,
  kCodeMayAutoScroll = 19,
};
constexpr intptr_t kObjectsAnswer = -1;

intptr_t componentAnswer(const tTWEXobj& o, uintptr_t code, intptr_t lParam) {
  if (!o.ext || !o.ext->loaded()) return kObjectsAnswer;
  return o.ext->call(kMsgDragCode, code, lParam, nullptr, true);
}

// Whether a drag may start from the object (code 9 as the button goes
// down, 10 after the mouse moved), the component given the point in the
// object's own coordinates.
bool mayStart(const tTWEXobj& o, uintptr_t code, int32_t x, int32_t y) {
  qpoint at{static_cast<int16_t>(y - o.top), static_cast<int16_t>(x - o.left)};
  if (const intptr_t a = componentAnswer(o, code, reinterpret_cast<intptr_t>(&at)); a != kObjectsAnswer) return a != 0;
  return o.dragMode != 0 && o.effectivelyActive();
}

// Whether the search for a target may go on from the object to its
// container: the object's own answer is yes.
bool searchGoesOn(const tTWEXobj& o) {
  const intptr_t a = componentAnswer(o, kCodeSearchParent, reinterpret_cast<intptr_t>(st().drag.get()));
  return a == kObjectsAnswer || a != 0;
}

// Whether the object's component scrolls the object by itself for a point
// (in the object's coordinates) near its edges: it says it may scroll
// (code 19), then scrolls a step (code 13). An object left to its own
// answers scrolls only as a page pane does.
bool componentScrollStep(const tTWEXobj& o, int32_t x, int32_t y, bool ask) {
  if (!o.ext || !o.ext->loaded()) return false;
  if (ask) {
    const intptr_t may = componentAnswer(o, kCodeMayAutoScroll, reinterpret_cast<intptr_t>(st().drag.get()));
    if (may == kObjectsAnswer || may == 0) return false;
  }
  qpoint at{static_cast<int16_t>(y - o.top), static_cast<int16_t>(x - o.left)};
  const intptr_t a = componentAnswer(o, kCodeScrollAtPoint, reinterpret_cast<intptr_t>(&at));
  return a != kObjectsAnswer && a != 0;
}

bool passesDrops(const tTWEXobj& o) {
  if (const intptr_t a = componentAnswer(o, kCodeSeeThrough, reinterpret_cast<intptr_t>(st().drag.get()));
      a != kObjectsAnswer)
    return a != 0;
  return (o.dragMode >= kDragModePassOnFirst && o.dragMode <= kDragModePassOnLast) || o.background() ||
         !o.effectivelyActive();
}

// Whether the server asked for a drag event of an object: the end and
// the will-drop events are the source's to ask for.
bool ddCanSendEvent(int32_t event, const tTWEXobj* obj) {
  const tTWEXobj* asking = event == twexdrag::kEvWillDrop || event == twexdrag::kEvDragEnd ? st().source : obj;
  return asking && asking->canSendEvent(-event);
}

// An event of the drag for an object: allowed unless a client method
// discarded it, or, with no client method for it, unless the server asked
// for the event (then the user is warned at the end). other is the object
// at the other end, given as the parameter of that number (the drag's
// source or the object under it) by its name.
bool processDDEvent(int32_t event, tTWEXobj* obj, short otherParm, tTWEXobj* other) {
  dragstate& s = st();
  tTWEXinst* inst = obj && obj->form ? obj->form->inst() : nullptr;
  tTWEXexec* exec = inst && tTWEXinst::isValid(inst) ? inst->executor() : nullptr;
  if (!exec || !s.drag) return true;
  std::unique_ptr<lsttype> params;
  if (event != twexdrag::kEvDragEnd) {
    params.reset(wire::newlist(2));
    const auto row = [&](short number, const fldval& value) {
      const int32_t r = wire::addrow(params.get(), 0);
      wire::settext(params.get(), r, 1, parmName(number));
      fldval v = value;
      v.makemine1();
      wire::set(params.get(), r, 2, v);
    };
    fldval type;
    type.setlong(s.drag->getDragType());
    row(kParmDragType, type);  // kRowType
    row(kParmDragValue, s.drag->getDragValue(0));  // kRowValue
    if (other) {
      fldval name;
      name.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(other->name.data()),
                   static_cast<int32_t>(other->name.size()), 0);
      row(otherParm, name);
    }
  }
  exec->setDebuggerState(false);
  bool discarded = false;
  ++s.running;
  const bool ran = obj->form->methodCount() > 0 && exec->startEvent(obj->form, obj, event, nullptr, params.get(), discarded);
  --s.running;
  if (tTWEXinst::isValid(inst) && inst->executor() == exec) exec->setDebuggerState(true);
  if (ran && s.drag && params && params->linecnt() >= kRowValue) {
    // The handlers may have set what is dragged, and its type.
    fldval type = wire::get(params.get(), kRowType, 2), value = wire::get(params.get(), kRowValue, 2);
    if (!type.isnull()) s.drag->setDragType(type.getlong());
    // (A copy borrows the list's data: the drag's value takes its own.)
    fldval& dragged = s.drag->getDragValue(0);
    dragged = value;
    dragged.makemine1();
  }
  if (ran) return !discarded;
  const bool asked = ddCanSendEvent(event, obj);
  if (asked && s.warn == warning::none) s.warn = warning::due;
  return !asked;
}

bool canDrop(tTWEXobj& o) {
  if (const intptr_t a = componentAnswer(o, kCodeCanDrop, reinterpret_cast<intptr_t>(st().drag.get()));
      a != kObjectsAnswer)
    return a != 0;
  if (o.background() || !o.effectivelyActive() || !(o.dropSettings & kDropAnyField)) return false;
  return processDDEvent(twexdrag::kEvCanDrop, &o, kParmDragSource, st().source);
}

void showDragDropEventWarning() {
  dragstate& s = st();
  if (s.warn != warning::due) return;
  s.warn = warning::shown;
  if (s.inst && tTWEXinst::isValid(s.inst)) s.inst->askUser("", twexText(kTextMissingMethod), 0);
}

void forget() {
  dragstate& s = st();
  dropCursor(s);
  s.drag.reset();
  s.source = s.target = s.scrolling = nullptr;
  s.componentScrolls = false;
  s.targetHighlightsItself = false;
  s.bits = 0;
  s.hovering = false;
}

bool startDragDrop(tTWEXobj* obj, int32_t x, int32_t y) {
  dragstate& s = st();
  s.warn = warning::none;
  s.inst = obj->form ? obj->form->inst() : nullptr;
  s.drag = std::make_unique<FLDdragDrop>();
  FLDdragDrop& d = *s.drag;
  d.setDragType(obj->dragMode);
  d.source = {y - obj->top, x - obj->left};
  d.start = d.current = d.previous = {y, x};
  d.pictureoffset = {obj->top - y, obj->left - x};
  // The component may give the drag a type of its own.
  if (componentAnswer(*obj, kCodeSetDragType, reinterpret_cast<intptr_t>(&d)) == kObjectsAnswer)
    d.setDragType(obj->dragMode);
  s.source = obj;
  s.target = nullptr;
  s.bits = 0;
  if (!processDDEvent(twexdrag::kEvDragStart, obj, 0, nullptr) || !s.source) {
    forget();
    showDragDropEventWarning();
    return false;
  }
  if (s.inst && tTWEXinst::isValid(s.inst)) TIPtoolTip::closeTip(false, 0);
  return true;
}

// The target's highlight taken away (its component told, when it drew it).
void unhighlight(dragstate& s) {
  if (s.target && s.targetHighlightsItself)
    componentAnswer(*s.target, kCodeUnhighlight, reinterpret_cast<intptr_t>(s.drag.get()));
  s.targetHighlightsItself = false;
  s.bits &= ~twexdrag::kHighlighted;
}

void dropAtSource() {
  dragstate& s = st();
  FLDdragDrop* d = s.drag.get();
  s.bits |= twexdrag::kTargetChanged;
  s.bits &= ~twexdrag::kImageShown;
  d->droppoint = d->current;
  if (s.target) {
    unhighlight(s);
    tTWEXobj* target = s.target;
    if (!(s.bits & twexdrag::kRightButton) && canDrop(*target) && s.source && s.target == target &&
        processDDEvent(twexdrag::kEvWillDrop, s.source, kParmDragUnder, target) && s.target == target &&
        processDDEvent(twexdrag::kEvDrop, target, kParmDragSource, s.source) && s.target == target)
      componentAnswer(*target, kCodeDropped, reinterpret_cast<intptr_t>(d));
  }
  // A client method may have closed the form the drag came from.
  if (!s.drag || !FLDdragDrop::isValid(s.drag.get())) return;
  if (s.source) processDDEvent(twexdrag::kEvDragEnd, s.source, 0, nullptr);
  s.target = nullptr;
}

}  // namespace

namespace twexdrag {

bool buttonDown(tTWEXobj* obj, int32_t x, int32_t y) {
  dragstate& s = st();
  if (!obj || s.finishing || s.drag) return false;
  s.armed = obj;
  s.downX = x;
  s.downY = y;
  // The object's own answer decides at once.
  if (!mayStart(*obj, kCodeStartAtDown, x, y)) return false;
  s.armed = nullptr;
  return startDragDrop(obj, x, y);
}

bool moved(tTWEXform* form, int32_t x, int32_t y) {
  dragstate& s = st();
  if (!s.drag) {
    tTWEXobj* armed = s.armed;
    if (!armed || armed->form != form) return false;
    if (std::abs(y - s.downY) <= kMoveDown && std::abs(x - s.downX) < kMoveAcross) return false;
    s.armed = nullptr;
    return mayStart(*armed, kCodeStartMoved, s.downX, s.downY) && startDragDrop(armed, s.downX, s.downY);
  }
  if (s.finishing) return true;
  FLDdragDrop& d = *s.drag;
  if (getkeystate(kKeyPhysicalControl)) {
    // The Control key held: the mouse looks at what lies under it.
    s.hovering = true;
    s.scrolling = nullptr;
    s.bits &= ~kImageShown;
    d.current = {y, x};
    doSetCursor(kCursorArrow);
    return true;
  }
  if (s.hovering) {
    // The key came up: the image and the drag's cursor come back below.
    s.hovering = false;
    d.current = {-1, -1};
  }
  if (x == d.current.h && y == d.current.v) return true;
  s.scrolling = nullptr;
  s.bits |= kMovedSinceStart;
  d.previous = d.current;
  d.current = {y, x};
  // The object under the mouse, else the first container up from it that
  // takes the drop, through objects drops pass through.
  tTWEXobj* candidate = nullptr;
  for (tTWEXobj* o = form && s.source && form == s.source->form ? form->objectAt(x, y) : nullptr; o; o = o->containerField()) {
    const bool takes = canDrop(*o);
    // A client method may have closed the form (and its objects with it).
    if (!s.source) return true;
    if (takes) {
      candidate = o;
      break;
    }
    if (!searchGoesOn(*o) || !passesDrops(*o)) break;
  }
  if (s.target && candidate != s.target) {
    s.bits |= kTargetChanged;
    unhighlight(s);
    s.target = nullptr;
  }
  if (candidate && candidate != s.target) {
    s.bits |= kNewTarget | kHighlighted;
    s.target = candidate;
    s.targetHighlightsItself =
        componentAnswer(*candidate, kCodeHighlight, reinterpret_cast<intptr_t>(s.drag.get())) != kObjectsAnswer;
  }
  doSetCursor(dragCursor(s, candidate != nullptr));
  s.bits |= kImageShown;
  return true;
}

bool tick(int64_t nowMs) {
  dragstate& s = st();
  if (!s.drag || s.finishing || s.hovering || !s.source || !s.source->form) return false;
  const int32_t x = s.drag->current.h, y = s.drag->current.v;
  bool vertical = false;
  int32_t step = 0;
  if (!s.scrolling) {
    // The first object up from the one under the mouse whose component
    // scrolls it, or pane that would scroll, starts the scrolling; the
    // first step waits a while.
    for (tTWEXobj* o = s.source->form->objectAt(x, y); o && !s.scrolling; o = o->containerField()) {
      if (componentScrollStep(*o, x, y, true)) s.scrolling = o, s.componentScrolls = true, s.scrolledMs = nowMs;
      else if (scrollWay(*o, x, y, vertical, step)) s.scrolling = o, s.componentScrolls = false, s.scrolledMs = nowMs;
    }
    return false;
  }
  if (s.componentScrolls) {
    if (nowMs - s.scrolledMs < kScrollStepMs) return false;
    s.scrolledMs = nowMs;
    // The component's answer of 0 ends the scrolling.
    if (componentScrollStep(*s.scrolling, x, y, false)) return true;
    s.scrolling = nullptr;
    return false;
  }
  if (!scrollWay(*s.scrolling, x, y, vertical, step)) {
    s.scrolling = nullptr;
    return false;
  }
  if (nowMs - s.scrolledMs < kScrollStepMs) return false;
  s.scrolledMs = nowMs;
  // (scrollWay answers true for a page pane alone.)
  tTWEXpagePaneObj* pane = s.scrolling->pagePane();
  pane->scrollPages(vertical, pane->scrollPosition(vertical) + step, false);
  return true;
}

ended buttonUp(int32_t, int32_t, bool right) {
  dragstate& s = st();
  if (!s.drag) {
    if (!right) s.armed = nullptr;
    return ended::none;
  }
  if (s.finishing || s.running) return ended::dropped;
  s.bits |= (right ? kRightButton : 0) | kFinished;
  const bool movedSince = (s.bits & kMovedSinceStart) != 0;
  s.finishing = true;
  // The source's component may carry the drop out itself.
  if (s.source && componentAnswer(*s.source, kCodePerformDrop, reinterpret_cast<intptr_t>(s.drag.get())) != kObjectsAnswer) {
    unhighlight(s);
    s.target = nullptr;
  } else
    dropAtSource();
  s.finishing = false;
  forget();
  doSetCursor(kCursorArrow);
  if (!movedSince && !right) return ended::clickDue;
  showDragDropEventWarning();
  return ended::dropped;
}

FLDdragDrop* current() { return st().drag.get(); }
tTWEXobj* source() { return st().drag ? st().source : nullptr; }
tTWEXobj* target() { return st().drag ? st().target : nullptr; }
uint32_t state() { return st().drag ? st().bits : 0; }
bool targetHighlightsItself() { return st().drag && st().target && st().targetHighlightsItself; }

void point(int32_t& x, int32_t& y) {
  const FLDdragDrop* d = st().drag.get();
  x = d ? d->current.h : 0;
  y = d ? d->current.v : 0;
}

std::string imageText() {
  FLDdragDrop* d = st().drag.get();
  if (!d) return std::string();
  const fldval& v = d->getDragValue(0);
  if (v.isnull() || fldval(v).gettype() != kCharacter) return std::string();
  return FLDdragDrop::imageText(twexValueText(v));
}

void formClosing(const tTWEXform* form) {
  dragstate& s = st();
  if (s.armed && s.armed->form == form) s.armed = nullptr;
  if (s.target && s.target->form == form) s.target = nullptr;
  if (s.scrolling && s.scrolling->form == form) s.scrolling = nullptr;
  if (!s.source || s.source->form != form) return;
  s.source = nullptr;
  // A drag whose events still run ends when they are over.
  if (!s.running && !s.finishing) forget();
}

}  // namespace twexdrag
