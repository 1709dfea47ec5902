// The field events of the window layer: raised at once or pushed on the
// current method stack, and executed: the window click that brings its
// window to the front and becomes a click, the after event of the field
// that loses the current status, the event method with the event's
// parameters, and the field's own mouse or key handling as default action.

#include "fields/fldevent.h"

#include <algorithm>
#include <new>

#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tstack.h"
#include "engine/method/gnum.h"
#include "engine/tqcudmenu.h"
#include "fields/fieldedwc.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndborder.h"

namespace {

constexpr int32_t kEvAfter = 4;
constexpr int32_t kEvMakeCurrentEvent = 114;

// The live field an event is for with its identity, else null.
tqfld* livefield(tqfld* f) { return tqfld::isValid(f) ? f : nullptr; }

tqwnd* windowof(tqfld* f) {
  tqwfld* top = f ? f->getWrfmtField() : nullptr;
  tqwnd* w = top ? top->getwnd() : nullptr;
  return tqwnd::isValid(w) ? w : nullptr;
}

// A field usable for a click: active and not being designed.
bool clickable(tqfld* f) {
  return f && (f->state(2) & (tqfld::kState2Active | tqfld::kState2Design)) == tqfld::kState2Active;
}

// The event method of the event's field with the mouse position
// parameters; false when it discarded the event.
bool mouseHandlers(int32_t code, tqfld* f, tqcFld& e) {
  if (!e.mayrun) return true;
  fldval h, v, window;
  h.setlong(e.point.h);
  v.setlong(e.point.v);
  window.setlong(static_cast<int32_t>(reinterpret_cast<uintptr_t>(f->hwnd()) & 0x7FFFFFFF));
  return doFieldEdwc(code, f, &e.key, kParmMouseH, &h, kParmMouseV, &v, kParmMouseWindow, &window) != 0;
}

// The current field is left before another field takes a click: its
// after event, wrapping the code; false when it was discarded.
bool afterEvent(int32_t wrapped, tqcFld& e) {
  tqfld* const current = livefield(tqfld::smCurField);
  if (current == nullptr || !e.mayrun) return true;
  fldval code;
  code.setlong(kEventConstantBase + wrapped);
  return doFieldEdwc(kEvAfter, current, &e.key, kParmWrapped, &code) != 0;
}

// The window message of a mouse event's default action.
unsigned mouseMessage(int32_t code) {
  switch (code) {
    case kEvButtonUp: return kWMlButtonUp;
    case kEvDoubleClick: return kWMlButtonDblClk;
    case kEvRightButtonUp: return kWMrButtonUp;
    default: return kWMrButtonDblClk;
  }
}

// A click (10) or right click (14) on a field: the field that is current
// is left first (also for a field that does not take the status, such as
// a push button, so that an entry field stores what was typed before the
// button's method runs), the clicked field becomes current when it takes
// the status, its event method runs and then its own mouse handling.
bool click(int32_t code, tqfld* f, tqcFld& e) {
  if (!clickable(f)) return true;
  const int32_t self = f->uniqueid();
  if (f != tqfld::smCurField) {
    if (!afterEvent(code, e)) return false;
    if (!tqfld::isValid(f) || f->uniqueid() != self) return true;
    if (f->needsCurfld(code)) {
      tqfld::setCurField(f);
      tqfld::checkCurField(0, 0, 0);
    }
  }
  if (code == kEvRightClick) {
    tqfld::checkCurField(1, 0, 1);
    tqfld::checkCurField(0, 0, 1);
  }
  if (!tqfld::isValid(f) || f->uniqueid() != self) return true;
  if (!mouseHandlers(code, f, e)) return false;
  if (!tqfld::isValid(f) || f->uniqueid() != self) return true;
  qpoint p = e.point;
  // A left click may start a drag, which ends the click.
  if (code == kEvLeftClick && f->haswindow() &&
      f->dragDrop(f->hwnd(), kWMlButtonDown, 0, WNDpackPoint(p.v, p.h), 1))
    return true;
  if (!tqfld::isValid(f) || f->uniqueid() != self) return true;
  f->mouse(f->hwnd(), code == kEvLeftClick ? kWMlButtonDown : kWMrButtonDown, &e.key, &p, 1);
  return true;
}

// A key down (21) or up (22): the event method hears the key's character
// and virtual key, then the key handling of the field and its window.
bool keyEvent(int32_t code, tqfld* f, tqcFld& e) {
  if (f == nullptr) {
    tqwnd* top = tqwnd::topWindow();
    f = top ? top->wfld : nullptr;
  }
  if (f == nullptr) return true;
  const int32_t self = f->uniqueid();
  if (e.mayrun) {
    fldval ch, vk;
    const uchar c = e.key.getpchar();
    ch.setchar(2, &c, c ? 1 : 0, 0);
    vk.setlong(e.key.getvchar());
    if (!doFieldEdwc(code, f, &e.key, kParmKeyChar, &ch, kParmKeyVirtual, &vk)) return false;
  }
  if (!tqfld::isValid(f) || f->uniqueid() != self) return true;
  tqfld::doKey(f, f->hwnd(), code == kEvKeyDown ? kWMkeyDown : kWMkeyUp, &e.key, 1);
  return true;
}

// The field event raised last and its creation number (the address alone
// may hold a newer command once it has run).
struct lastraised {
  const tqcmd* cmd = nullptr;
  int32_t sequence = 0;
};
lastraised gLastRaised;

// The events a pass of the display raises wait on the stack until the pass
// ends, and the stack runs its top first: an event goes directly below the
// one raised before it while that one still waits among the field events at
// the top, so that they run in the order they happened (a press before its
// release). Otherwise (it ran, or other work lies above it, as a method's
// wait for what the user now types) the event goes on top.
void pushInOrder(tqcFld* e) {
  tqcStack* const target = altstack && altstack != gstack ? altstack : gstack;
  threadCritical crit;
  tqcmd* earlier = nullptr;
  for (tqcmd* c = target->head; c && c->kind == kCmdFld; c = c->next)
    if (c == gLastRaised.cmd && c->sequence == gLastRaised.sequence) {
      earlier = c;
      break;
    }
  if (earlier) target->insertbelow(e, earlier);
  else target->push(e);
  gLastRaised = lastraised{e, e->sequence};
}

}  // namespace

bool executeWindowEvent(tqcFld& e, bool& goes) {
  goes = true;
  tqfld* const f = e.field ? livefield(e.field) : livefield(tqfld::smCurField);
  switch (e.fccode) {
    case kEvWindowClick: {
      // A window click a method raises (making a field current) is the
      // service's own.
      if (e.message == 0) return false;
      if (f == nullptr) return true;
      // The window comes to the front, unless its top field says it may
      // not (a modal window in front of it); a click in its frame does no
      // more outside design.
      if (tqwnd* w = windowof(f); w && w != tqwnd::topWindow()) {
        uchar toFront = 1, pass = 1;
        if (tqwfld* top = f->getWrfmtField()) top->needsToFront(1, toFront, pass);
        if (toFront && tqwnd::isValid(w)) w->tofront(1, 0);
        if (!pass) {
          goes = false;
          return true;
        }
      }
      if (e.message == static_cast<int16_t>(kWMlButtonDown)) goes = click(kEvLeftClick, livefield(f), e);
      else if (e.message == static_cast<int16_t>(kWMrButtonDown)) goes = click(kEvRightClick, livefield(f), e);
      if (tqfld::smClickDiscardedUnq == (f ? f->uniqueid() : 0)) tqfld::smClickDiscardedUnq = 0;
      return true;
    }
    case kEvLeftClick:
    case kEvRightClick:
      goes = click(e.fccode, f, e);
      return true;
    case kEvButtonUp:
    case kEvDoubleClick:
    case kEvRightButtonUp:
    case kEvRightDoubleClick: {
      if (f == nullptr) return true;
      const int32_t self = f->uniqueid();
      if (!mouseHandlers(e.fccode, f, e)) {
        goes = false;
        return true;
      }
      if (tqfld::isValid(f) && f->uniqueid() == self) {
        qpoint p = e.point;
        f->mouse(f->hwnd(), mouseMessage(e.fccode), &e.key, &p, 1);
      }
      return true;
    }
    case kEvKeyDown:
    case kEvKeyUp:
      goes = keyEvent(e.fccode, f, e);
      return true;
    case kEvMultiKey:
      // The characters of a multi-character key no window took: a key
      // event each, for the current field.
      for (int32_t i = 0; i < e.multiKey.count() && goes; i++) {
        tqcFld one(kEvKeyDown, e.field, nullptr, 0);
        one.key = makekey(e.multiKey.bytes()[i], 0, 0, 0);
        one.mayrun = e.mayrun;
        // A method may have closed the field meanwhile.
        goes = keyEvent(kEvKeyDown, e.field ? livefield(e.field) : livefield(tqfld::smCurField), one);
      }
      return true;
    case kEvWindowZoomed:
    case kEvWindowMinimised:
    case kEvWindowMoved:
    case kEvWindowResized:
      // Moves and size changes are not told while callers move windows.
      if (!domoveevent) return true;
      if (f && e.mayrun) goes = doFieldEdwc(e.fccode, f, &e.key) != 0;
      return true;
    case kEvHelp:
      // The Edit menu's Clear of the same number is the service's.
      if (!ishelpkey(e)) return false;
      if (f && e.mayrun) goes = doFieldEdwc(e.fccode, f, &e.key) != 0;
      return true;
    case kEvHScroll:
    case kEvVScroll:
    case kEvMouseEnter:
    case kEvMouseLeave:
    case kEvDisabled:
    case kEvEnabled:
    case kEvHidden:
    case kEvShown:
    case kEvWindowRestored:
      if (f && e.mayrun) goes = doFieldEdwc(e.fccode, f, &e.key) != 0;
      return true;
    default:
      return false;
  }
}

uchar raiseFieldEvent(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                      uchar mayRunMethods) {
  const qkey k = key ? *key : makekey();
  auto* e = new (std::nothrow) tqcFld(code, field, &k, 0);
  if (e == nullptr) return 0;
  e->message = message;
  if (point) e->point = *point;
  e->mayrun = mayRunMethods;
  if (!tqfld::smSendEventsAtOnce && gstack) {
    pushInOrder(e);
    return 1;
  }
  bool goes = true;
  if (!executeWindowEvent(*e, goes)) (void)fieldevents().send(*e);
  delete e;
  return goes ? 1 : 0;
}

uchar raiseMultiKeyEvent(tqfld* field, const WNDmultiKey& keys, uchar mayRunMethods) {
  uchar goes = 1;
  uchar last = 0;
  for (int32_t i = 0; i < keys.count(); i++) {
    last = keys.bytes()[i];
    const qkey k = makekey(last, 0, 0, 0);
    goes = raiseFieldEvent(kEvKeyDown, field, &k, nullptr, 0, mayRunMethods);
    if (field && !tqfld::isValid(field)) return goes;
  }
  if (keys.count() > 0) {
    const qkey k = makekey(last, 0, 0, 0);
    raiseFieldEvent(kEvKeyUp, field, &k, nullptr, 0, mayRunMethods);
  }
  return goes;
}

bool ishelpkey(const tqcFld& event) { return event.fccode == kEvHelp && event.key.getvchar() == vkHelp; }

// ---------------------------------------------------------------- events that carry more

tqcFldCarry::tqcFldCarry(int32_t code, tqfld* f, const qkey* k, int32_t v) : tqcFld(code, f, k, v) {}

tqcFldCarry::~tqcFldCarry() { delete mCarried; }

void tqcFldCarry::exec() {
  const FLDnoClose guard(getExtraField(), 1);
  tqcFld::exec();
}

tqcmd* tqcFldCarry::dup() const {
  auto* copy = new tqcFldCarry(fccode, field, &key, value);
  copy->message = message;
  copy->point = point;
  copy->mayrun = mayrun;
  copy->multiKey = multiKey;
  copy->wrapped = wrapped;
  if (mCarried) copy->mCarried = mCarried->dup();
  return copy;
}

void tqcFldCarry::setCmd(tqcmd* cmd) {
  if (cmd == mCarried) return;
  delete mCarried;
  mCarried = cmd;
}

tqcmd* tqcFldCarry::takeCmd() {
  tqcmd* const cmd = mCarried;
  mCarried = nullptr;
  return cmd;
}

tqfld* tqcFldCarry::getExtraField() const {
  return tqfld::isValid(mExtra) && mExtra->uniqueid() == mExtraUnique ? mExtra : nullptr;
}

void tqcFldCarry::setExtraField(tqfld* f) {
  mExtra = tqfld::isValid(f) ? f : nullptr;
  mExtraUnique = mExtra ? mExtra->uniqueid() : 0;
}

tqcFldDropText::tqcFldDropText(tqfEdit* entry, const std::string& dropped, int32_t at)
    : tqcFldCarry(kEvDropText, entry, nullptr, 0),
      text(dropped),
      position(at),
      mEntry(entry),
      mEntryUnique(tqfld::isValid(entry) ? entry->uniqueid() : 0) {}

tqcmd* tqcFldDropText::dup() const {
  auto* copy = new tqcFldDropText(mEntry, text, position);
  copy->mEntryUnique = mEntryUnique;
  copy->key = key;
  copy->mayrun = mayrun;
  return copy;
}

bool tqcFldDropText::insert() {
  auto alive = [this] { return tqfld::isValid(mEntry) && mEntry->uniqueid() == mEntryUnique; };
  if (!alive()) return false;
  // The entry field becomes current first (its own event, which the
  // field losing the status hears of).
  tqcFld current(kEvMakeCurrentEvent, mEntry, &key, 0);
  current.mayrun = mayrun;
  (void)fieldevents().send(current);
  if (!alive()) return false;
  const std::string& old = mEntry->gettext();
  const int32_t at = std::clamp(position, 0, static_cast<int32_t>(old.size()));
  std::string next = old.substr(0, static_cast<size_t>(at));
  next += text;
  next.append(old, static_cast<size_t>(at));
  mEntry->setdroppedtext(next);
  mEntry->setSelection(at, at + static_cast<int32_t>(text.size()));
  mEntry->inval(nullptr);
  return true;
}

// ---------------------------------------------------------------- events made from other things

tqcFld* makenotify(tqfld* field, int32_t code, const qkey* key, int32_t value) {
  constexpr int32_t kEvClick = 5, kEvDoubleClick = 6;
  auto* e = new (std::nothrow) tqcFld(code, field, key, code == kEvClick || code == kEvDoubleClick ? value : 0);
  if (e != nullptr) e->mayrun = 1;
  return e;
}

namespace {

constexpr int32_t kEvMenuCommand = 30, kEvStandardMenuCommand = 31;
// The command number whose event has its after event done already.
constexpr int32_t kGnumNoAfter = 65;

// The Edit menu's event of command numbers 1 to 6 (0: none).
int32_t editeventofgnum(int32_t number) {
  constexpr int32_t events[] = {105, 100, 101, 102, 103, 104};
  return number >= 1 && number <= 6 ? events[number - 1] : 0;
}

}  // namespace

tqcFld* makefrom(tqcmd* cmd, uchar& consumed) {
  consumed = 0;
  if (cmd->kind == kCmdFld) return static_cast<tqcFld*>(cmd);
  if (cmd->kind == kCmdGnum) {
    const auto* gnum = static_cast<const tqcGnum*>(cmd);
    const int32_t edit = editeventofgnum(gnum->number);
    auto* e = new (std::nothrow) tqcFldCarry(edit ? edit : kEvStandardMenuCommand, nullptr, &gnum->key,
                                             edit ? 0 : gnum->number);
    if (e == nullptr) return nullptr;
    e->afterDone = !edit && gnum->number == kGnumNoAfter ? 1 : 0;
    consumed = 1;
    return e;
  }
  const qkey* key = cmd->kind == kCmdUdmenu ? &static_cast<const tqcUdmenu*>(cmd)->key : nullptr;
  auto* e = new (std::nothrow) tqcFldCarry(kEvMenuCommand, nullptr, key, 0);
  if (e == nullptr) return nullptr;
  e->setCmd(cmd);
  return e;
}

// ---------------------------------------------------------------- the close guard

FLDnoClose::FLDnoClose(tqfld* field, uchar related) {
  tqwfld* const top = tqfld::isValid(field) ? field->getWrfmtField() : nullptr;
  tqwnd* const w = top ? top->getwnd() : nullptr;
  // Only a window instance defers its close.
  if (w == nullptr || !tqwnd::isValid(w) || w->gnum != tqwnd::kWindowInstance || w->wfld != top) return;
  mWnd = w;
  mUnique = top->uniqueid();
  mWas = top->setnoclose(1);
  if (!related) return;
  tqwnd* const other = w->attached ? w->attached : w->attachedTo;
  if (other && tqwnd::isValid(other) && other->wfld) mNested = std::make_unique<FLDnoClose>(other->wfld, 0);
}

FLDnoClose::~FLDnoClose() {
  mNested.reset();
  if (mWnd && tqwnd::isValid(mWnd) && tqfld::isValid(mWnd->wfld) && mWnd->wfld->uniqueid() == mUnique)
    mWnd->wfld->setnoclose(mWas);
}
