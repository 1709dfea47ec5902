// The field base class: construction, the field tree, the validity test,
// the data a field shows, the current field and the tab order, and the
// field event service the engine hands events to.

#include "fields/tqfld.h"

#include "fields/fldtip.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>

#include "core/iface/dmc.h"
#include "core/util/config.h"
#include "engine/edmode.h"
#include "engine/edwc.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "fields/editcmds.h"
#include "fields/extpalette.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/tqwfld.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"

namespace {
constexpr uchar kState6OneBefore = 0x40;

// The events the current field's checks send.
constexpr int32_t kEvToTop = 1;
constexpr int32_t kEvBefore = 3;
constexpr int32_t kEvAfter = 4;
constexpr int32_t kEvMakeCurrent = 114;
// A click or choice, the standard command a field's event carries, and the
// step that follows every click.
constexpr int32_t kEvClick = 5;
constexpr int32_t kEvStandardCommand = 115;
constexpr int32_t kEvAfterClick = 116;
constexpr int32_t kEvStandardMenu = 31;
// A double click (or a second choice) of a field, event 6, which a method
// raises with 111; a return or enter key's click, 117.
constexpr int32_t kEvDoubleChoice = 6;
constexpr int32_t kEvKeyClick = 117;
constexpr int32_t kEvCloseWindow = 23;
// The event parameter that carries the command number, and what is added
// to the number for a standard menu event (31) and a standard command
// (115).
constexpr short kParmCommandNumber = 8;
constexpr int32_t kStandardMenuParmBase = 11000, kStandardCommandParmBase = 1;
// Events that wrap the code that follows them (the current field's check
// sends 1 and 3 itself; 121 and 122 are raised for fields), a menu line
// chosen and a command sent while a field is current, with their
// parameters (the menu line; three zeros), and the window event that is
// not sent while its window closes.
constexpr int32_t kEvWrapsFirst = 121;
constexpr int32_t kEvWrapsSecond = 122;
constexpr int32_t kEvMenuLine = 30;
constexpr int32_t kEvSentCommand = 37;
constexpr int32_t kEvWindowDeactivated = 42;
constexpr short kParmMenuLine = 7;
constexpr short kParmSentFirst = 19, kParmSentSecond = 29, kParmSentThird = 28;
// The last code whose event runs an event method.
constexpr int32_t kLastMethodEvent = 105;
// The standard commands a field takes itself, by the Edit menu's message.
constexpr int32_t kFirstFieldCommand = 9000;
constexpr int32_t kLastFieldCommand = 9499;
// OK and Cancel of enter-data mode; tab and back-tab, and the two that go
// to the window field when the tab order has no field left.
constexpr int32_t kEvOK = 24;
constexpr int32_t kEvCancel = 25;
constexpr int32_t kEvTab = 26;
constexpr int32_t kEvBackTab = 27;
constexpr int32_t kEvTabAfterLast = 28;
constexpr int32_t kEvTabBeforeFirst = 29;

// A focus change under way (its notifications may call back).
bool gInSetFocusField = false;

// Which window last got its to-top event and which field its before-field
// event (their unique numbers), and the user-defined field whose
// before-field events are sent as one.
int32_t smLastTotopUnq = 0;
int32_t smLastBeforeUnq = 0;
int32_t smLastUserBeforeUnq = 0;

int32_t sUnique = 0;
// The live fields (the main thread's): a field that is gone is known
// without reading its memory.
std::unordered_set<const tqfld*>& livefields() {
  static std::unordered_set<const tqfld*> live;
  return live;
}
}  // namespace

tqfld::tqfld(FLDcreateStruct* create)
    : tqfld(create && create->kind ? static_cast<int32_t>(create->kind) : kDefaultKind, create) {}

tqfld::tqfld(int32_t kind, FLDcreateStruct* create)
    : mKind(kind ? kind : kDefaultKind), mNumber(create ? create->fieldnumber : 0), mUnique(++sUnique) {
  livefields().insert(this);
  state(2) = kState2Active | kState2EnabledInDesign;
  if (create && (create->flags & 0x01)) state(2) |= kState2Design;
  state(4) = kState4TakesJustification;
  if (create) insert(create->parent, create->insertafter);
}

tqfld::~tqfld() {
  livefields().erase(this);
  // The style table keeps a line of own values for a styled field while
  // its library is open.
  if (mStyle.saveline)
    if (STYfieldstyles* t = gSTYfindStyleTable(mStyleLib)) t->freeSaveCache(mStyle.saveline);
  // A field that goes tells nobody: it is simply no longer current.
  if (smCurField == this) smCurField = nullptr;
  if (smFocusField == this) smFocusField = nullptr;
  if (smGroupField == this) smGroupField = nullptr;
  if (smDefaultButton == this) smDefaultButton = nullptr;
  if (smLastMouseEnter == this) smLastMouseEnter = nullptr;
  if (smLastContextMenu == this) smLastContextMenu = nullptr;
  FLDtip::forget(this);
  // A drag this field started ends with it.
  if (FLDdragDrop::isValid(smDragDrop) && smDragDrop->sourcefield == this) {
    delete smDragDrop;
    smDragDrop = nullptr;
    WNDreleaseCapture(kCaptureMouse);
  }
  remove();
  // The window goes with the windows of the children (each child hears
  // that its window went), then the children.
  if (haswindow() && WNDisValid(frameHwnd())) WNDdestroyWindow(frameHwnd());
  mHwnd = mFrameHwnd = nullptr;
  while (mFirstChild) delete mFirstChild;
}

bool tqfld::isValid(const tqfld* field) { return field && livefields().count(field) != 0; }

std::vector<tqfld*> tqfld::livelist() {
  std::vector<tqfld*> all;
  all.reserve(livefields().size());
  for (const tqfld* f : livefields()) all.push_back(const_cast<tqfld*>(f));
  return all;
}

void tqfld::insert(tqfld* parent, tqfld* after) {
  mParent = parent;
  if (after) {
    mPrev = after;
    mNext = after->mNext;
    after->mNext = this;
    if (mNext) mNext->mPrev = this;
  } else if (parent) {
    mPrev = nullptr;
    mNext = parent->mFirstChild;
    if (mNext) mNext->mPrev = this;
  }
  if (parent) {
    if (!mPrev) parent->mFirstChild = this;
    if (!mNext) parent->mLastChild = this;
  }
}

void tqfld::remove(tqfld* field) {
  if (mFirstChild == field) mFirstChild = field->mNext;
  if (mLastChild == field) mLastChild = field->mPrev;
}

void tqfld::remove() {
  for (tqfld* up = mParent; up; up = up->mParent) up->remove(this);
  if (mPrev) mPrev->mNext = mNext;
  if (mNext) mNext->mPrev = mPrev;
  mPrev = mNext = nullptr;
}

tqfld* tqfld::getUdField() {
  for (tqfld* f = this; f; f = f->mParent)
    if (f->state(3) & kState3UserDefined) return f;
  return nullptr;
}

tqwfld* tqfld::getWrfmtField() {
  for (tqfld* f = this; f; f = f->mParent)
    if (auto* w = dynamic_cast<tqwfld*>(f)) return w;
  return nullptr;
}

bool tqfld::udGetFnXn(fldfnxn& out) {
  out.set1(mData);
  return !mData.isempty1();
}

void tqfld::setdataname(const fldfnxn& ref) { mData.set1(ref); }

void tqfld::udSetData(uchar) {
  mShown.setempty(kCharacter, 0);
  if (mData.isempty1()) return;
  // The value as it is stored (127, 255: its own type); a place that is
  // gone shows nothing rather than what it showed before.
  fldval value;
  if (dmcGetfval(mData, 127, 255, value) == 0) mShown.makefrom(value);
}

// ---------------------------------------------------------------- the current field

tqfld* tqfld::smCurField = nullptr;
tqfld* tqfld::smGroupField = nullptr;

bool tqfld::setGroupField(tqfld* field) {
  if (field == smGroupField) return false;
  tqfld* const old = smGroupField;
  smGroupField = field;
  if (old != nullptr && isValid(old)) old->groupFieldChanged(0);
  if (field != nullptr && isValid(field) && field == smGroupField) field->groupFieldChanged(1);
  return true;
}

namespace {

// The window that holds the field (null: none).
tqwnd* windowof(tqfld* f) {
  tqwfld* top = f ? f->getWrfmtField() : nullptr;
  tqwnd* w = top ? top->getwnd() : nullptr;
  return tqwnd::isValid(w) ? w : nullptr;
}

// Headless a field has no window of its own: it is visible while the
// window that holds it is.
bool visible(tqfld* f) {
  tqwnd* w = windowof(f);
  return w != nullptr && w->isvisible() && (!f->haswindow() || f->isVisible(0));
}

// The field events the framework carries out itself; the others are not
// taken yet (the built-in answer says so).
class fieldframeworkevents : public fieldeventservice {
 public:
  // A plain name names a field of the top window instance; only an
  // enabled field is given. Notation paths and window names are not
  // looked up here yet.
  int16_t findfield(tqcSstack* stack, uchar plainName, const locptype& loc, const strxxx& name,
                    tqfld*& field) override {
    if (!plainName) return fieldeventservice::findfield(stack, plainName, loc, name, field);
    field = nullptr;
    tqwnd* const top = tqwnd::topWindow();
    tqwfld* const window = top && top->gnum == tqwnd::kWindowInstance ? top->wfld : nullptr;
    tqfld* const found = window ? window->findfieldbyname(name) : nullptr;
    if (found && (found->state(2) & (tqfld::kState2Active | tqfld::kState2Design)) == tqfld::kState2Active) field = found;
    return 0;
  }
  int16_t send(tqcFld& event) override {
    // A carried event keeps its extra field's window instance open while
    // it runs, however it came here.
    auto* const carry = dynamic_cast<tqcFldCarry*>(&event);
    const FLDnoClose guard(carry ? carry->getExtraField() : nullptr, 1);
    if (iseditevent(event.fccode) && !ishelpkey(event)) return editevent(event);
    if (event.fccode == kFevEditMenu) return doEditMenuEvent(event.field);
    // The events the window layer raises (a queued return, enter or escape
    // key ends enter data below).
    if (bool goes = true; (event.fccode != kFevKey || !buttonevent(event.key)) && executeWindowEvent(event, goes))
      return 0;
    switch (event.fccode) {
      case kFevSetCurrent:
        return makecurrent(event, 1);
      case kEvMakeCurrent:
        return makecurrent(event, 0);
      case kFevGoCurrent:
        // The field that became current may act on it (an entry field
        // selects its text); nothing else follows.
        ownevent(event);
        return 0;
      case kFevWindowToFront: {
        // A window asked to the front that has closed meanwhile is passed
        // over.
        tqwnd* const w = tqfld::isValid(event.field) ? windowof(event.field) : nullptr;
        if (w != nullptr) w->tofront(1, 0);
        return 0;
      }
      case kFevClipboardChanged:
        // The field's handlers hear that a command changed its text.
        if (tqfld::isValid(event.field)) doFieldEdwc(event.fccode, event.field, &event.key);
        return 0;
      case kEvOK:
      case kEvCancel:
        return okcancel(event);
      case kFevKey:
        if (const int32_t button = buttonevent(event.key)) {
          tqcFld pressed(button, event.field, &event.key, event.value);
          return okcancel(pressed);
        }
        return fieldeventservice::send(event);
      case kFevClick:
        return press(event);
      case kEvClick:
        return click(event);
      case kEvAfterClick:
        return afterclick(event);
      case kEvStandardCommand:
      case kEvStandardMenu:
        return standardcommand(event);
      case kFevDoubleClick:
        return doublechoice(event);
      case kEvKeyClick: {
        // A click by a key: the field that is current is left first.
        tqfld* const target = clicked(event);
        if (target == nullptr || (target != tqfld::smCurField && !leavecurrent(event.key))) return 0;
        tqcFld next(kEvClick, target, &event.key, event.value);
        return click(next);
      }
      case kEvCloseWindow:
        return closewindow(event);
      case kFevScroll: {
        // A scroll by the key's character, the low 16 bits of the value
        // times.
        tqfld* const target = event.field ? (tqfld::isValid(event.field) ? event.field : nullptr) : tqfld::smCurField;
        const int32_t self = target ? target->uniqueid() : 0;
        for (int32_t n = event.value & 0xFFFF; n > 0 && tqfld::isValid(target) && target->uniqueid() == self; n--)
          if (!target->scrollByKey(event.key.getvchar(), event.mayrun)) break;
        return 0;
      }
      case kEvTab:
      case kEvBackTab:
        return tab(event);
      case kEvTabAfterLast:
      case kEvTabBeforeFirst: {
        tqfld* const target = tqfld::isValid(event.field) ? event.field : nullptr;
        if (target == nullptr || !leavecurrent(event.key)) return 0;
        return wraptab(event.fccode, target, event.key);
      }
      case kEvToTop:
      case kEvBefore:
      case kEvWrapsFirst:
      case kEvWrapsSecond:
        return wrapping(event, carry);
      case kEvMenuLine:
      case kEvSentCommand:
        return carriedcommand(event, carry);
      case kEvWindowDeactivated:
        return windowevent(event);
      case kEvDropText:
        if (auto* drop = dynamic_cast<tqcFldDropText*>(&event)) drop->insert();
        return 0;
      default:
        return handlersonly(event);
    }
  }
  uchar checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents) override {
    return tqfld::checkCurField(checkVisible, instancesOnly, sendEvents);
  }
  void refocus() override {
    tqfld* const current = tqfld::smCurField;
    tqwnd* const w = windowof(current);
    if (current == nullptr || w == nullptr || w == tqwnd::topWindow()) return;
    tqcEdwc* const running = tqcEdwc::current();
    tqfld* const user = current->getUdField() ? current->getUdField() : current;
    if (running && (running->refocusing || (running->code == kEvAfter && running->getField() == user))) return;
    if (running) running->refocusing = 1;
    // The field is left: when it refuses, its window comes back up.
    if (!doFieldEdwc(kEvAfter, current, nullptr) && tqwnd::isValid(w)) w->tofront(1, 0);
  }

 private:
  // The current field gets its after event (a field that loses the current
  // status hears of it first); false when its handler refused, which ends
  // the event that asked.
  static bool leavecurrent(const qkey& key) {
    tqfld* const current = tqfld::smCurField;
    if (current == nullptr) return true;
    return doFieldEdwc(kEvAfter, current, &key) != 0;
  }
  // field becomes current (its before-field event follows at the next
  // check).
  static void takecurrent(tqfld* field) {
    if (field == nullptr || !tqfld::isValid(field)) return;
    tqfld::setCurField(field);
    tqfld::checkCurField(0, 0, 0);
  }
  // OK (24) and Cancel (25): the event's field, else the top window's top
  // field, takes it, through its window field; OK leaves the current field
  // first. Unless a handler discarded it, the main stack's enter-data wait
  // ends by it.
  // A queued return or enter key ends enter data as OK does, escape as
  // Cancel does (a key typed reaches its field); 0 for any other key.
  static int32_t buttonevent(const qkey& key) {
    if (!key.isqueued()) return 0;
    switch (key.getvchar()) {
      case vkReturn: case vkEnter: return kEvOK;
      case vkEscape: return kEvCancel;
      default: return 0;
    }
  }
  static int16_t okcancel(tqcFld& event) {
    tqfld* target = tqfld::isValid(event.field) ? event.field : nullptr;
    if (target == nullptr) {
      tqwnd* const top = tqwnd::topWindow();
      target = top ? top->wfld : nullptr;
    }
    if (target == nullptr) return 0;
    if (tqwfld* top = target->getWrfmtField()) target = top;
    if (event.fccode == kEvOK && !leavecurrent(event.key)) return 0;
    if (!tqfld::isValid(target) || !doFieldEdwc(event.fccode, target, &event.key)) return 0;
    if (tqcSstack::getStackForCurrentThread() != static_cast<tqcSstack*>(mainStack)) return 0;
    if (tqcEdmode* wait = tqcEdmode::topmost(mainStack))
      wait->testedwc(event.fccode == kEvOK ? 1 : 0, event.key.isqueued() ? 1 : 0);
    return 0;
  }
  // Tab (26) and back-tab (27) from the current field: it is left, its
  // handlers hear the key, and the next field in tab order becomes current
  // (the option key keeps the search out of the current field's own
  // fields); with none left the window field hears event 28 or 29.
  static int16_t tab(tqcFld& event) {
    tqfld* const current = tqfld::smCurField;
    if (current == nullptr || !leavecurrent(event.key) || tqfld::smCurField != current) return 0;
    if (!doFieldEdwc(event.fccode, current, &event.key) || !tqfld::isValid(current)) return 0;
    const uchar back = event.fccode == kEvBackTab ? 1 : 0;
    uchar stop = 0;
    tqfld* const next = tqfld::nextTab(current, event.key.isoption() ? 0 : 1, back, stop);
    if (stop) return 0;
    if (next) {
      takecurrent(next);
      return 0;
    }
    tqwfld* const top = current->getWrfmtField();
    if (top == nullptr) return 0;
    return wraptab(back ? kEvTabBeforeFirst : kEvTabAfterLast, top, event.key);
  }
  // Event 28 (after the last field) or 29 (before the first) to a window
  // field: unless its handlers discard it, its first (28) or last (29) tab
  // field becomes current.
  static int16_t wraptab(int32_t code, tqfld* top, const qkey& key) {
    if (!doFieldEdwc(code, top, &key) || !tqfld::isValid(top)) return 0;
    takecurrent(top->needsTab(1, code == kEvTabBeforeFirst ? 1 : 0, 0));
    return 0;
  }

  // The field an event is for: its own (none once it is gone), or for an
  // event of no field the current field; null when there is none, or when
  // the field is inactive or in design mode.
  static tqfld* clicked(tqcFld& event) {
    tqfld* const target =
        event.field ? (tqfld::isValid(event.field) ? event.field : nullptr) : tqfld::smCurField;
    if (target == nullptr || (target->state(2) & (tqfld::kState2Active | tqfld::kState2Design)) != tqfld::kState2Active)
      return nullptr;
    return target;
  }
  // The field's own handling of the event: true when it took the event's
  // place with a command of its own, which then runs.
  static bool ownhandling(tqfld* target, tqcFld& event, int16_t& result) {
    tqcmd* replacement = nullptr;
    target->sendEvent(event.fccode, 0, event.key, replacement, event.value);
    if (replacement == nullptr) return false;
    auto* next = dynamic_cast<tqcFld*>(replacement);
    result = next ? fieldevents().send(*next) : 0;
    if (next == nullptr) replacement->exec();
    else delete next;
    return true;
  }
  // The field's own handling of an event that goes no further.
  static void ownevent(tqcFld& event) {
    tqfld* const target = clicked(event);
    if (target == nullptr) return;
    tqcmd* replacement = nullptr;
    target->sendEvent(event.fccode, 0, event.key, replacement, event.value);
    delete replacement;
  }
  // A press (110): the field may answer it itself (a push button flashes
  // and is clicked); otherwise it becomes a click of the field.
  static int16_t press(tqcFld& event) {
    tqfld* const target = clicked(event);
    if (target == nullptr) return 0;
    int16_t result = 0;
    if (ownhandling(target, event, result)) return result;
    tqcFld next(kEvClick, target, &event.key, event.value);
    return click(next);
  }
  // A click or choice (5): its handlers run, and unless they discard it
  // (or hold it, when it follows once they are done) the after-click step
  // follows.
  static int16_t click(tqcFld& event) {
    tqfld* const target = clicked(event);
    if (target == nullptr || !doFieldEdwc(kEvClick, target, &event.key) || !tqfld::isValid(target)) return 0;
    tqcFld next(kEvAfterClick, target, &event.key, event.value);
    return afterclick(next);
  }
  // A double choice raised by a method (111): the field that is current is
  // left, the field becomes current when it takes the status, and its
  // handlers hear event 6.
  static int16_t doublechoice(tqcFld& event) {
    tqfld* const target = clicked(event);
    if (target == nullptr) return 0;
    const int32_t self = target->uniqueid();
    if (target != tqfld::smCurField) {
      if (!leavecurrent(event.key) || !tqfld::isValid(target) || target->uniqueid() != self) return 0;
      if (target->needsCurfld(kFevDoubleClick)) takecurrent(target);
    }
    if (!tqfld::isValid(target) || target->uniqueid() != self) return 0;
    // The field's own handling first (an entry field selects words).
    ownevent(event);
    if (!tqfld::isValid(target) || target->uniqueid() != self) return 0;
    doFieldEdwc(kEvDoubleChoice, target, &event.key);
    return 0;
  }
  // Closing the field's window (23): the current field is left, the
  // window field's handlers hear it and, unless they discard it, its
  // window is asked to close, marked as closing while it is asked.
  static int16_t closewindow(tqcFld& event) {
    tqfld* const f = event.field ? (tqfld::isValid(event.field) ? event.field : nullptr) : tqfld::smCurField;
    tqwfld* const top = f ? f->getWrfmtField() : nullptr;
    if (top == nullptr || !leavecurrent(event.key) || !tqfld::isValid(top)) return 0;
    if (!doFieldEdwc(kEvCloseWindow, top, &event.key) || !tqfld::isValid(top)) return 0;
    const int32_t self = top->uniqueid();
    top->wfflags() |= tqwfld::kWfClosing;
    top->wClose(0, 1);
    if (tqfld::isValid(top) && top->uniqueid() == self) top->wfflags() &= static_cast<uchar>(~tqwfld::kWfClosing);
    return 0;
  }
  // The field an event is for: its own while it lives (a field that is
  // gone: none), or for an event of no field the current field.
  static tqfld* target(const tqcFld& event) {
    if (event.field == nullptr) return tqfld::smCurField;
    return tqfld::isValid(event.field) ? event.field : nullptr;
  }
  // Whether an event of code may run the event method (the codes above the
  // Edit menu's are the framework's own steps).
  static bool runsmethod(const tqcFld& event) {
    return event.mayrun && event.fccode > 0 && event.fccode <= kLastMethodEvent;
  }
  // An event the framework has no default action for: the field's own
  // handling hears it, then its event method. 0.
  static int16_t handlersonly(tqcFld& event) {
    tqfld* const f = target(event);
    if (f == nullptr) return 0;
    const int32_t self = f->uniqueid();
    int16_t result = 0;
    if (ownhandling(f, event, result)) return result;
    if (runsmethod(event) && tqfld::isValid(f) && f->uniqueid() == self) doFieldEdwc(event.fccode, f, &event.key);
    return 0;
  }
  // The Edit menu's commands (100 to 105): the field's own handling hears
  // the command first (an entry field selects its text for select all)
  // and may take its place, then its event method, which may discard it;
  // then the field performs it.
  static int16_t editevent(tqcFld& event) {
    tqfld* const f = target(event);
    if (f == nullptr) return 0;
    const int32_t self = f->uniqueid();
    if (int16_t result = 0; ownhandling(f, event, result)) return result;
    if (!tqfld::isValid(f) || f->uniqueid() != self) return 0;
    if (runsmethod(event) && !doFieldEdwc(event.fccode, f, &event.key)) return 0;
    if (!tqfld::isValid(f) || f->uniqueid() != self) return 0;
    return doEditEvent(event.fccode, f);
  }
  // Events that wrap another (1, 3, 121, 122): the field (for 3 the
  // current one) hears the event, then, unless it was discarded, the
  // wrapped code follows for the same field.
  static int16_t wrapping(tqcFld& event, tqcFldCarry* carry) {
    tqfld* const f = event.fccode == kEvBefore ? tqfld::smCurField : target(event);
    if (f == nullptr) return 0;
    const int32_t self = f->uniqueid();
    if (runsmethod(event) && !doFieldEdwc(event.fccode, f, &event.key)) return 0;
    if (carry == nullptr || carry->wrapped == 0 || !tqfld::isValid(f) || f->uniqueid() != self) return 0;
    tqcFldCarry next(carry->wrapped, f, &event.key, event.value);
    next.mayrun = event.mayrun;
    next.point = event.point;
    next.message = event.message;
    next.afterDone = carry->afterDone;
    next.setCmd(carry->takeCmd());
    return fieldevents().send(next);
  }
  // A menu line chosen (30) or a command sent (37) while a field is
  // current: the current field is left first, then the field's event
  // method hears the event (a menu line goes to the window field of the
  // current field), and unless it discards it the command the event
  // carries runs.
  static int16_t carriedcommand(tqcFld& event, tqcFldCarry* carry) {
    if (carry == nullptr || carry->afterDone == 0) {
      if (!leavecurrent(event.key)) return 0;
      if (carry) carry->afterDone = 1;
    }
    tqfld* f = event.fccode == kEvMenuLine ? tqfld::smCurField : target(event);
    if (f == nullptr && event.fccode == kEvMenuLine) {
      tqwnd* const top = tqwnd::topWindow();
      f = top ? top->wfld : nullptr;
    }
    if (f && event.fccode == kEvMenuLine)
      if (tqwfld* top = f->getWrfmtField()) f = top;
    if (f && runsmethod(event)) {
      bool goes = true;
      if (event.fccode == kEvMenuLine) {
        // The menu line's item is not made here: the parameter is empty.
        fldval line;
        goes = doFieldEdwc(event.fccode, f, &event.key, kParmMenuLine, &line) != 0;
      } else {
        fldval a, b, c;
        a.setlong(0);
        b.setlong(0);
        c.setlong(0);
        goes = doFieldEdwc(event.fccode, f, &event.key, kParmSentFirst, &a, kParmSentSecond, &b, kParmSentThird,
                           &c) != 0;
      }
      if (!goes) return 0;
    }
    if (tqcmd* cmd = carry ? carry->takeCmd() : nullptr) cmd->exec();
    return 0;
  }
  // A window-level event (42) goes to the window field of the event's
  // field; the current field is left first when it is that window's,
  // unless the window is closing.
  static int16_t windowevent(tqcFld& event) {
    tqfld* const f = target(event);
    tqwfld* const top = f ? f->getWrfmtField() : nullptr;
    if (top == nullptr) return 0;
    tqfld* const current = tqfld::smCurField;
    const bool closing = (top->wfflags() & tqwfld::kWfClosing) != 0;
    if (!closing && current && current->getWrfmtField() == top && !leavecurrent(event.key)) return 0;
    if (!tqfld::isValid(top)) return 0;
    tqcFld atTop(event.fccode, top, &event.key, event.value);
    atTop.mayrun = event.mayrun;
    return handlersonly(atTop);
  }
  // The after-click step (116) reaches the field's own handling only: a
  // push button turns it into OK, Cancel or its standard command.
  static int16_t afterclick(tqcFld& event) {
    tqfld* const target = tqfld::isValid(event.field) ? event.field : nullptr;
    int16_t result = 0;
    if (target) ownhandling(target, event, result);
    return result;
  }
  // A standard command a field's event carries (115): the Edit menu's
  // commands of fields (9000 to 9499) go to the field, then to its window
  // field when the field does not take it; any other number runs as a
  // command number.
  static int16_t standardcommand(tqcFld& event) {
    const int32_t number = event.value;
    tqfld* const target = tqfld::isValid(event.field) ? event.field : nullptr;
    // The field's handlers hear a standard command (115) with the number
    // plus 1, then as every standard menu event (31) with the number plus
    // 11000, the numbers of the old-style completion codes; either may
    // discard it.
    if (target && event.fccode == kEvStandardCommand) {
      fldval commandnumber;
      commandnumber.setlong(number + kStandardCommandParmBase);
      if (!doFieldEdwc(kEvStandardCommand, target, &event.key, kParmCommandNumber, &commandnumber)) return 0;
    }
    if (target && tqfld::isValid(target)) {
      fldval commandnumber;
      commandnumber.setlong(number + kStandardMenuParmBase);
      if (!doFieldEdwc(kEvStandardMenu, target, &event.key, kParmCommandNumber, &commandnumber)) return 0;
    }
    if (number >= kFirstFieldCommand && number <= kLastFieldCommand) {
      if (target == nullptr || !tqfld::isValid(target)) return 0;
      if (target->WndProc(tqfld::kMsgEditCommand, 2, number) == 0)
        if (tqwfld* top = target->getWrfmtField(); top && top != target)
          top->WndProc(tqfld::kMsgEditCommand, 2, number);
      return 0;
    }
    auto* command = new (std::nothrow) tqcGnum(number);
    if (command == nullptr) return kErrNoMemory;
    command->setkey(event.key);
    command->exec();
    return 0;
  }

  // Makes the event's field (a field that is gone: none) current, its
  // window first brought to the front with toFront. The field that loses
  // the current status gets its after event first; when its handler
  // discards that, it stays current.
  static int16_t makecurrent(tqcFld& event, uchar toFront) {
    tqfld* const target = tqfld::isValid(event.field) ? event.field : nullptr;
    if (target == nullptr) return 0;
    if (toFront)
      if (tqwnd* w = windowof(target); w && w != tqwnd::topWindow()) w->tofront(1, 0);
    if (target == tqfld::smCurField || !target->needsCurfld(kEvMakeCurrent)) return 0;
    if (tqfld* old = tqfld::smCurField)
      if (!doFieldEdwc(kEvAfter, old, &event.key) && tqfld::smCurField == old) return 0;
    if (!tqfld::isValid(target)) return 0;
    tqfld::setCurField(target);
    tqfld::checkCurField(0, 0, 0);
    return 0;
  }
};

const bool gInstalled = [] {
  static fieldframeworkevents events;
  setfieldeventservice(&events);
  return true;
}();

}  // namespace

tqfld* tqfld::smFocusField = nullptr;
tqfld* tqfld::smDefaultButton = nullptr;
uchar tqfld::smDefaultButtonLock = 0;

tqfld* tqfld::getButton(uint32_t type) { return mParent ? mParent->getButton(type) : nullptr; }

void tqfld::setDefaultButton(uchar, uchar) {}

void tqfld::hilite(uchar) {}

void tqfld::sendc(int32_t, const qkey&, tqcmd*&) {}

void tqfld::sendp(tqfld*, int32_t, int32_t, const qkey&, tqcmd*&) {}

namespace {
// The value of the event on its way through sendEvent.
int32_t gEventValue = 0;
}  // namespace

int32_t tqfld::eventvalue() { return gEventValue; }

void tqfld::sendEvent(int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement, int32_t value) {
  const int32_t self = mUnique;
  // An event sent while another is on its way has a value of its own.
  struct restore {
    int32_t outer;
    ~restore() { gEventValue = outer; }
  } const keep{std::exchange(gEventValue, value)};
  sendc(code, key, replacement);
  if (replacement != nullptr || !isValid(this) || mUnique != self) return;
  tqfld* const above = isValid(mParent) ? mParent : nullptr;
  (above ? above : this)->sendp(this, code, wrapped, key, replacement);
}

void tqfld::udVisChanged() {}

bool tqfld::udReadOnly() const {
  for (const tqfld* f = this; f; f = f->mParent)
    if (f->state(4) & kState4UserReadOnly) return true;
  return false;
}

void tqfld::setReadOnly(bool on) {
  const bool was = isReadOnly();
  if (on) state(2) |= kState2ReadOnly;
  else state(2) &= static_cast<uchar>(~kState2ReadOnly);
  // The field's window hears of the change as a disabling or enabling.
  if (was != on && haswindow() && WNDisValid(frameHwnd())) WNDsendMessage(frameHwnd(), on ? 1027 : 1026, 0, 0);
}

void tqfld::findButtonForMode(int32_t mode, tqfld* root, tqfld** result) {
  if (*result != nullptr || root == nullptr) return;
  // The first made first (the tab order's).
  for (tqfld* c = root->mFirstChild; c; c = c->mNext) {
    const bool enabled = (c->state(2) & (kState2Active | kState2ReadOnly)) == kState2Active;
    if (c->kind() == kPushButtonKind && (c->state(3) & kState3UserDefined) && c->buttonmode() == mode && enabled &&
        visible(c)) {
      *result = c;
      return;
    }
  }
  for (tqfld* c = root->mFirstChild; c && *result == nullptr; c = c->mNext) findButtonForMode(mode, c, result);
}

void tqfld::setFocusField(tqfld* field) {
  if (field == smFocusField || gInSetFocusField) return;
  gInSetFocusField = true;
  tqfld* const old = smFocusField;
  smFocusField = field;
  if (old) {
    old->killFocus();
    if (old->mParent) old->mParent->focusFieldChanged(old, 0);
  }
  if (smFocusField && smFocusField->mParent) smFocusField->mParent->focusFieldChanged(smFocusField, 1);
  // A parent told may have taken the focus away again.
  if (smFocusField) smFocusField->setFocus();
  gInSetFocusField = false;
}

void tqfld::focusFieldChanged(tqfld* field, uchar gained) {
  if (mParent) mParent->focusFieldChanged(field, gained);
}

void tqfld::setFocus() { state(2) |= kState2HasFocus; }

void tqfld::killFocus() { state(2) &= static_cast<uchar>(~kState2HasFocus); }

void tqfld::forgetBeforeField() { smLastBeforeUnq = 0; }

tqfld* tqfld::nextTab(tqfld* start, uchar descend, uchar listOrder, uchar& stop) {
  stop = 0;
  tqfld* const from = start ? start : smCurField;
  tqfld* at = from;
  if (at == nullptr) {
    tqwnd* const top = tqwnd::topWindow();
    at = top ? top->wfld : nullptr;
  }
  if (at == nullptr) return nullptr;
  if (descend)
    if (tqfld* found = at->needsTab(1, listOrder, 0); found && found != at) return found;
  // Outwards: the siblings after each field in tab order (those before it
  // with listOrder), up to the window field.
  for (tqfld* x = at; x->mParent; x = x->mParent)
    for (tqfld* sib = listOrder ? x->mPrev : x->mNext; sib; sib = listOrder ? sib->mPrev : sib->mNext)
      if (tqfld* found = sib->needsTab(1, listOrder, 0); found && found != start) return found;
  return nullptr;
}

tqfld* tqfld::setCurField(tqfld* field) {
  if (field == smCurField) return field;
  tqfld* const old = smCurField;
  smCurField = field;
  // Keys go to the current field's window.
  if (old && old->haswindow() && WNDhasCapture(old->mHwnd, kCaptureKey)) WNDreleaseCapture(kCaptureKey);
  if (old && old->mParent) old->mParent->curFieldChanged(old, 0);
  // A parent told may have moved the current field on.
  if (smCurField && smCurField->mParent) smCurField->mParent->curFieldChanged(smCurField, 1);
  if (smCurField)
    if (tqwfld* top = smCurField->getWrfmtField()) {
      top->setcurfield(smCurField);
      curFldExtPalette(smCurField);
      if (smCurField->haswindow() && WNDisValid(smCurField->mHwnd)) WNDsetCapture(smCurField->mHwnd, kCaptureKey);
      // A current push button is the global default; any other field makes
      // its window's default button that.
      top->setButton(smCurField, 3);
    }
  // The File and Edit menus follow the field the user works in.
  doFileMenuUpdate();
  tqcFld editmenu(kFevEditMenu, nullptr, nullptr, 0);
  (void)fieldevents().send(editmenu);
  return field;
}

void tqfld::curFieldChanged(tqfld* field, uchar gained) {
  if (mParent) mParent->curFieldChanged(field, gained);
}

uchar tqfld::needsCurfld(int32_t code) {
  if (mFirstChild && (mFirstChild->state(3) & kState3UserDefined) && (code == 10 || code == 12)) return 0;
  const bool notTab = (state(1) & kState1NotTabStop) != 0;
  const bool cannot = (state(1) & kState1CannotBeCurrent) != 0;
  const bool shown = visible(this);
  switch (code) {
    case 0:
      return !(notTab && cannot);
    case 10: case 12: case 119:
      return shown && !cannot;
    case 26:
      return shown && !notTab;
    case 114: case 120:
      return shown && !(notTab && cannot);
    default:
      return !cannot;
  }
}

tqfld* tqfld::needsTab(uchar descend, uchar listOrder, uchar) {
  if ((state(2) & kState2Design) || !visible(this)) return nullptr;
  // Tab order is the order the fields were made in: from the first child
  // on, or from the last one back with listOrder.
  if (descend)
    for (tqfld* c = listOrder ? mLastChild : mFirstChild; c; c = listOrder ? c->mPrev : c->mNext)
      if (tqfld* found = c->needsTab(1, listOrder, 0)) return found;
  return (state(1) & kState1NotTabStop) ? nullptr : this;
}

intptr_t tqfld::WndProc(int32_t, intptr_t, intptr_t) { return 0; }

uchar tqfld::checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents) {
  uchar result = 0;
  tqwnd* const top = tqwnd::topWindow();
  tqfld* const current = smCurField;
  if (top == nullptr) {
    setCurField(nullptr);
    return 0;
  }
  if (instancesOnly && top->gnum != tqwnd::kWindowInstance) return 0;
  tqwfld* const topfield = top->wfld;
  // The top window's default button is the global default; its buttons
  // are chosen again unless the current field is in it already.
  if (topfield)
    if (tqfld* def = topfield->getButton(1); def != topfield->getButton(3)) topfield->setButton(def, 3);
  if (tqfld* group = (top->stateFlags & tqwnd::kStateMinimised) ? nullptr : topfield; group != smGroupField)
    setGroupField(group);
  if (!tqwnd::isValid(top) || top->wfld != topfield) return result;
  const bool resetButtons = current == nullptr || windowof(current) != top;
  // A current field of the top window stays. (Headless a field has no
  // window of its own to be hidden, so there is nothing to move it from.)
  if (current == nullptr || windowof(current) != top) {
    tqfld* remembered = topfield ? topfield->getcurfield() : nullptr;
    if (remembered && visible(remembered) && !(remembered->state(1) & kState1NotTabStop)) {
      setCurField(remembered);
      result = 1;
    } else if (topfield) {
      tqfld* first = topfield->needsTab(1, 0, 0);
      // A window with no tab field takes the current field from another.
      if (first || current) {
        setCurField(first);
        result = 1;
      }
    }
  }
  if (resetButtons && topfield) {
    topfield->setButton(nullptr, 3);
    for (uint32_t type : {1u, 2u}) {
      tqfld* button = topfield->getButton(type);
      if (button == nullptr) findButtonForMode(static_cast<int32_t>(type), topfield, &button);
      topfield->setButton(button, type);
    }
  }
  // The focus follows the current field.
  if (checkVisible && smFocusField != smCurField) {
    setFocusField(smCurField);
    result = 1;
  }
  if (!sendEvents) return result;
  if (top->waunq != smLastTotopUnq) {
    smLastTotopUnq = top->waunq;
    smLastUserBeforeUnq = 0;
    if (topfield) {
      // The task of the window that came to the top becomes the active one.
      topfield->checkToTop();
      doFieldEdwc(kEvToTop, topfield, nullptr);
    }
    return 1;
  }
  tqfld* const now = smCurField;
  if (now && now->uniqueid() != smLastBeforeUnq) {
    smLastBeforeUnq = now->uniqueid();
    tqfld* const user = now->getUdField();
    const bool grouped = user && (user->state(6) & kState6OneBefore);
    // The fields inside a user field that takes one before-field event run
    // its methods only for the first of them.
    const bool runs = !(grouped && user->uniqueid() == smLastUserBeforeUnq);
    smLastUserBeforeUnq = grouped ? user->uniqueid() : 0;
    now->state(2) |= kState2HadBefore;
    if (runs) doFieldEdwc(kEvBefore, now, nullptr);
    return 1;
  }
  return result;
}

namespace {
// Background objects are numbered from here on.
constexpr int32_t kFirstBackgroundNumber = 16384;
// The design frame: a dotted pattern in the design grey over white.
constexpr uint16_t kGrayFramePattern = 19;
constexpr uint32_t kGrayFrameColour = 0x80000034;
constexpr uint32_t kWhite = 0xFFFFFF;
// The first of the designer's colours is that of inherited items.
constexpr int32_t kPrefInheritedColour = cfgPrefColour1;
constexpr int32_t kDefaultInheritedColour = static_cast<int32_t>(0x80000026u);
}  // namespace

void tqfld::paintDesign(HWNDstruct* hwnd, HDCstruct* dc, qrect* r) {
  if (dc == nullptr || fieldnumber() >= kFirstBackgroundNumber) return;
  qrect area;
  if (r == nullptr) {
    WNDgetClientRect(hwnd, &area);
    r = &area;
  }
  // Bar 1 is the vertical one, 0 the horizontal.
  long hpos = 0, vpos = 0, hmin = 0, hmax = 0, vmin = 0, vmax = 0, page = 0;
  WNDgetScrollPos(hwnd, 0, &hpos);
  WNDgetScrollPos(hwnd, 1, &vpos);
  WNDgetScrollRange(hwnd, 0, &hmin, &hmax, &page);
  WNDgetScrollRange(hwnd, 1, &vmin, &vmax, &page);
  r->top -= static_cast<int32_t>(vpos - vmin) * scrollunit(1);
  r->left -= static_cast<int32_t>(hpos - hmin) * scrollunit(0);
  GDItextSpecStruct spec = textspec();
  if (mDesignLook & kLookShowNumber)
    paintNumber(dc, r, &spec, (mDesignLook & kLookBoxed) ? 1 : 0);
  else
    paintFieldName(dc, *r, spec, 1);
}

void tqfld::paintFieldName(HDCstruct* dc, const qrect& rect, const GDItextSpecStruct& spec, uchar useDataName) {
  tqwfld* top = getWrfmtField();
  if (dc == nullptr || top == nullptr) return;
  str255 name;
  top->getUdName(this, name);
  if (name.empty() && useDataName) {
    fldfnxn ref;
    if (udGetFnXn(ref)) dmcGetname(ref, 1, name);
  }
  if (name.empty()) return;
  GDItextSpecStruct in = spec;
  GDIstartText(dc, &in);
  GDIsetTextColor(dc, GDIresolveColor(in.colour));
  const int32_t x = in.justification == kJstRight    ? rect.right
                    : in.justification == kJstCentre ? rect.left + (rect.right - rect.left + 1) / 2
                                                     : rect.left;
  GDIdrawText(dc, x, rect.top, name.chars(), name.len(), static_cast<qjst>(in.justification));
  GDIendText(dc, &in);
}

void tqfld::paintGrayFrame(HDCstruct* dc, const qrect* r, uchar inherited) {
  if (dc == nullptr || r == nullptr) return;
  const uint32_t text = GDIgetTextColor(dc), back = GDIgetBkColor(dc);
  int32_t colour = static_cast<int32_t>(kGrayFrameColour);
  if (inherited) CFGgetConfigLong(cfgPrefs, kPrefInheritedColour, colour, kDefaultInheritedColour);
  GDIsetTextColor(dc, GDIresolveColor(static_cast<uint32_t>(colour)));
  GDIsetBkColor(dc, kWhite);
  HBRUSHstruct* brush = GDIcreateBrush(kGrayFramePattern);
  // The four one-pixel sides, so that the inside is left as it is.
  const qrect sides[] = {{r->top, r->left, r->top, r->right},
                         {r->bottom, r->left, r->bottom, r->right},
                         {r->top, r->left, r->bottom, r->left},
                         {r->top, r->right, r->bottom, r->right}};
  for (const qrect& side : sides) GDIfillRect(dc, &side, brush);
  GDIdeleteObject(brush);
  GDIsetTextColor(dc, text);
  GDIsetBkColor(dc, back);
}
