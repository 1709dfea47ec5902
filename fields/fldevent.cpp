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
#include "fields/evcodes.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndborder.h"

namespace {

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

namespace {
// The result of the event the framework ran last, for a raiser that
// handed it to the installed service (which answers only errors). One
// for the process: field events run only on the thread of the windows.
int16_t gLastResult = 1;
}  // namespace

int16_t sendFieldCmd(tqcFld& e, int16_t* error) {
  // A carried event keeps its extra field's window instance open while it
  // runs, however it came here.
  auto* const carry = dynamic_cast<tqcFldCarry*>(&e);
  const FLDnoClose guard(carry ? carry->getExtraField() : nullptr, 1);
  tqcmd* out = nullptr;
  const int16_t result = executeFieldEvent(e, out, error);
  gLastResult = result;
  // The command takes its own error, as one run from a stack does.
  if (out != nullptr) out->exec();
  gLastResult = result;
  return result;
}

namespace {
buildmodehook gBuildMode = nullptr;
}  // namespace

void setbuildmodehook(buildmodehook hook) { gBuildMode = hook; }

buildmodehook getbuildmodehook() { return gBuildMode; }

namespace {
editmodehook gEditMode = nullptr;
}  // namespace

void seteditmodehook(editmodehook hook) { gEditMode = hook; }

editmodehook geteditmodehook() { return gEditMode; }

namespace {

// Runs the event at once when events are sent at once (1 unless its method
// discarded it), else pushes it on the current method stack (1).
uchar deliver(tqcFld* e) {
  if (!tqfld::smSendEventsAtOnce && gstack) {
    pushInOrder(e);
    return 1;
  }
  // Through the installed service, which hands it to the framework.
  gLastResult = 1;
  (void)fieldevents().send(*e);
  delete e;
  return gLastResult ? 1 : 0;
}

}  // namespace

uchar raiseFieldEvent(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                      uchar mayRunMethods, uchar afterDone) {
  const qkey k = key ? *key : makekey();
  tqcFld* e = nullptr;
  if (afterDone) {
    if (auto* carry = new (std::nothrow) tqcFldCarry(code, field, &k, 0)) {
      carry->afterDone = 1;
      e = carry;
    }
  } else {
    e = new (std::nothrow) tqcFld(code, field, &k, 0);
  }
  if (e == nullptr) return 0;
  e->message = message;
  if (point) e->point = *point;
  e->mayrun = mayRunMethods;
  return deliver(e);
}

void queueFieldEvent(int32_t code, tqfld* field, uchar mayRunMethods) {
  const qkey k = makekey();
  auto* e = new (std::nothrow) tqcFld(code, field, &k, 0);
  if (e == nullptr) return;
  e->mayrun = mayRunMethods;
  // Before the runtime has its main stack there is nothing to wait on.
  if (mainStack == nullptr) {
    (void)deliver(e);
    return;
  }
  mainStack->queue(e);
}

uchar raiseWindowToFront(tqwnd* window, uchar sendTopBack) {
  if (!tqwnd::isValid(window) || !tqfld::isValid(window->wfld)) return 0;
  const qkey k = makekey();
  auto* e = new (std::nothrow) tqcFldCarry(kEvWindowToFront, window->wfld, &k, 0);
  if (e == nullptr) return 0;
  e->sendTopBack = sendTopBack;
  return deliver(e);
}

namespace {

// Executes a mouse message's event now, with extraField's window instance
// kept open while it runs; methodsOnly leaves the field's handlers out.
uchar sendCarried(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                  uchar mayRunMethods, tqfld* extraField, bool methodsOnly) {
  const qkey k = key ? *key : makekey();
  tqcFldCarry e(code, field, &k, 0);
  e.message = message;
  if (point) e.point = *point;
  e.mayrun = mayRunMethods;
  if (methodsOnly) {
    e.sendToField = 0;
    e.sendWhenChanged = code == kEvMouseDouble || code == kEvRightDoubleClick ? 1 : 0;
  }
  e.setExtraField(extraField);
  return sendFieldCmd(e) ? 1 : 0;
}

}  // namespace

uchar sendFieldEvent(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                     uchar mayRunMethods, tqfld* extraField) {
  return sendCarried(code, field, key, point, message, mayRunMethods, extraField, false);
}

uchar sendFieldEdwc(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message) {
  return sendCarried(code, field, key, point, message, 1, field, true);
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
  copy->fieldUnique = fieldUnique;
  copy->message = message;
  copy->point = point;
  copy->mayrun = mayrun;
  copy->multiKey = multiKey;
  copy->wrapped = wrapped;
  copy->sendToField = sendToField;
  copy->sendWhenChanged = sendWhenChanged;
  copy->passThrough = passThrough;
  copy->mDrag = mDrag;
  copy->mDragSerial = mDragSerial;
  copy->mMenu = mMenu;
  if (mCarried) copy->mCarried = mCarried->dup();
  return copy;
}

void tqcFldCarry::holdMenu(void* menu) {
  if (menu == nullptr) {
    mMenu.reset();
    return;
  }
  mMenu = std::shared_ptr<void>(menu, [](void* held) { fldmenusvc().close(held); });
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

uchar tqcFldCarry::stayBehind() const {
  return mCarried != nullptr && mCarried->kind == kCmdEv ? static_cast<const tqcEv*>(mCarried)->stayBehind : 0;
}

FLDdragDrop* tqcFldCarry::getDrag() const {
  return FLDdragDrop::isValid(mDrag, mDragSerial) ? mDrag : nullptr;
}

void tqcFldCarry::setDrag(FLDdragDrop* record) {
  mDrag = FLDdragDrop::isValid(record) ? record : nullptr;
  mDragSerial = mDrag ? mDrag->serial() : 0;
}

tqfld* tqcFldCarry::getExtraField() const {
  return tqfld::isValid(mExtra, mExtraUnique) ? mExtra : nullptr;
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
  auto alive = [this] { return tqfld::isValid(mEntry, mEntryUnique); };
  if (!alive()) return false;
  // The entry field becomes current first (its own event, which the
  // field losing the status hears of).
  tqcFld current(kEvMakeCurrent, mEntry, &key, 0);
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
  auto* e = new (std::nothrow) tqcFld(code, field, key, code == kEvClick || code == kEvDoubleClick ? value : 0);
  if (e != nullptr) e->mayrun = 1;
  return e;
}

tqfld* livefieldof(const tqcFld& event) {
  return tqfld::isValid(event.field, event.fieldUnique) ? event.field : nullptr;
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
  // The window's own child (a sheet or drawer attached to it, else the
  // child window it made) stays too; without one, the window it belongs to.
  const auto live = [](tqwnd* x) { return x != nullptr && tqwnd::isValid(x) ? x : nullptr; };
  tqwnd* child = live(w->attached);
  if (child == nullptr && live(w->childWindow) && w->childWindow->parentWindow == w) child = w->childWindow;
  tqwnd* const other = child ? child : live(w->attachedTo) ? w->attachedTo : live(w->parentWindow);
  if (other && other->wfld) mNested = std::make_unique<FLDnoClose>(other->wfld, 0);
}

FLDnoClose::~FLDnoClose() {
  mNested.reset();
  if (mWnd && tqwnd::isValid(mWnd) && tqfld::isValid(mWnd->wfld, mUnique))
    mWnd->wfld->setnoclose(mWas);
}

void FLDqueuedLineSelect(tqfld* field, FLDlineSelection& lines, const qkey& key, int32_t line, tqcmd*& replacement) {
  // The characters of the key that deselect and that select one line.
  constexpr uchar kDeselect = 255, kSelectOne = 1;
  if (field != tqfld::smCurField) {
    assign(replacement, new (std::nothrow) tqcFld(0, field, &key, 0));
    return;
  }
  if (!lines.multiple()) {
    if (key.character == kSelectOne) lines.makecurrent(line, true);
    return;
  }
  const int32_t from = lines.current();
  if (key.isshift() && !key.iscontrol() && line != from && from > 0) {
    for (int32_t l = std::min(from, line); l <= std::max(from, line); l++) lines.select(l, true);
    return;
  }
  if (key.character == kDeselect && lines.selected(line)) {
    lines.select(line, false);
    return;
  }
  lines.makecurrent(line, !key.isshift() && !key.iscontrol());
}
