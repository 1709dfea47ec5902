// The field base class: construction, the field tree, the validity test,
// the data a field shows, the current field and the tab order, and the
// field event service the engine hands events to.

#include "fields/tqfld.h"

#include "fields/rowpaint.h"
#include "fields/tqfstrgrid.h"

#include "fields/fldtip.h"

#include <algorithm>
#include <cassert>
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
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/extpalette.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/tqwfld.h"
#include "fields/tqftoolbar.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"

namespace {
// A focus change under way (its notifications may call back).
bool gInSetFocusField = false;

// A change of the current field under way (null: none). A field told of it
// may make another field current: that nested change does the whole work
// for the field it makes current, and the change it interrupted stops, so
// no field hears of one change twice nor of a loss it never heard gained.
struct curfieldchange {
  tqfld* field;             // the field this change makes current
  curfieldchange* outer;    // the change this one interrupted
  bool toldgained = false;  // field's parents have heard it gained
  bool overtaken = false;   // a nested change made another current
};
curfieldchange* sInSetCurField = nullptr;

// The change of the current field to field, under way from construction
// to destruction; an interrupted change is marked overtaken.
class curfieldscope {
 public:
  explicit curfieldscope(tqfld* field) : mChange{field, sInSetCurField} {
    if (mChange.outer) mChange.outer->overtaken = true;
    sInSetCurField = &mChange;
  }
  ~curfieldscope() {
    assert(sInSetCurField == &mChange);
    sInSetCurField = mChange.outer;
  }
  curfieldscope(const curfieldscope&) = delete;
  curfieldscope& operator=(const curfieldscope&) = delete;
  curfieldchange& change() { return mChange; }
  // Whether old's parents heard it gained: not when it is the field of
  // the interrupted change, which had not told them yet.
  bool toldgained(const tqfld* old) const {
    return !(mChange.outer && mChange.outer->field == old && !mChange.outer->toldgained);
  }

 private:
  curfieldchange mChange;
};

// Which window last got its to-top event and which field its before-field
// event (their unique numbers), and the user-defined field whose
// before-field events are sent as one.
int32_t smLastTotopUnq = 0;
// The unique number of the window last recorded as the top document
// window: one that comes to the top after another takes the keys itself
// while it has no current field.
int32_t smLastWatopWnd = 0;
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

FLDcreateStruct::FLDcreateStruct(tqfld* of, tqfld* model) : parent(of) {
  assert(model == nullptr || model->parent() == of);
  if (model == nullptr) {
    insertafter = of != nullptr ? of->lastchild() : nullptr;
    return;
  }
  fieldnumber = model->fieldnumber();
  insertafter = model;
  if (model->haswindow()) model->getHwndRect(&rect);
}

tqfld::tqfld(FLDcreateStruct* create)
    : tqfld(create && create->kind ? static_cast<int32_t>(create->kind) : kDefaultKind, create) {}

tqfld::tqfld(int32_t kind, FLDcreateStruct* create)
    : mKind(kind ? kind : kDefaultKind), mNumber(create ? create->fieldnumber : 0), mUnique(++sUnique) {
  livefields().insert(this);
  // A field no window class numbers goes by its one number; a window
  // format gives its fields their user field numbers.
  if (mNumber >= 1 && mNumber <= tqwfld::kMostUdNumber) mUdNumber = static_cast<int16_t>(mNumber);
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
  for (int i = 0; i < 3; ++i) setcursor(i, 0);
  // A field of a window class takes its name with it from the window that
  // hosts the class: the fields numbered after it move one number down.
  // (A host that is going itself has no names left to keep.) In design
  // mode only the name goes: the numbers are the class editor's to give.
  if (state(3) & kState3UserDefined)
    if (auto* host = dynamic_cast<tqwfld*>(getWrfmtField(0, 0))) host->delUdName(this);
  endOwnDrag();
  remove();
  // The window goes with the windows of the children (each child hears
  // that its window went), then the children.
  clearExBorder();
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

void tqfld::udSetData(uchar redraw) {
  mShown.setempty(kCharacter, 0);
  if (!mData.isempty1()) {
    // The value as it is stored (127, 255: its own type); a place that is
    // gone shows nothing rather than what it showed before.
    fldval value;
    const FLDlistline line(this);
    if (dmcGetfval(mData, 127, 255, value) == 0) mShown.makefrom(value);
  }
  childrenSetData(redraw);
}

void tqfld::childrenSetData(uchar redraw) {
  for (tqfld* c = mFirstChild; c != nullptr; c = c->mNext) c->udSetData(redraw);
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

// Headless a field has no window of its own: it is visible while the
// window that holds it is.
bool visible(tqfld* f) {
  tqwnd* w = tqwfld::windowOf(f);
  return w != nullptr && w->isvisible() && (!f->haswindow() || f->isVisible(0));
}

// The window's group field while it is a live field, else null.
tqfld* groupof(const tqwnd* w) {
  auto* group = static_cast<tqfld*>(const_cast<void*>(w->grpfld));
  return tqfld::isValid(group) ? group : nullptr;
}

// The field events of the framework: names of fields, the events run
// through the framework's loop, and the current field.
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
    int16_t error = 0;
    (void)sendFieldCmd(event, &error);
    return error;
  }
  uchar checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents) override {
    return tqfld::checkCurField(checkVisible, instancesOnly, sendEvents);
  }
  void refocus() override {
    tqfld* const current = tqfld::smCurField;
    tqwnd* const w = tqwfld::windowOf(current);
    if (current == nullptr || w == nullptr || w == tqwnd::topWindow()) return;
    tqcEdwc* const running = tqcEdwc::current();
    tqfld* const user = current->getUdField() ? current->getUdField() : current;
    if (running && (running->refocusing || (running->code == kEvAfter && running->getField() == user))) return;
    if (running) running->refocusing = 1;
    // The field is left: when it refuses, its window comes back up.
    if (!doFieldEdwc(kEvAfter, current, nullptr) && tqwnd::isValid(w)) w->tofront(1, 0);
  }
  void localmenu(tqfld* field, int32_t unique, const int32_t (&record)[4]) override {
    if (tqfld::isValid(field, unique))
      field->WndProc(record[0], tqcLocmenu::kLocmenuRecord, reinterpret_cast<intptr_t>(record));
  }
};

const bool gInstalled = [] {
  static fieldframeworkevents events;
  setfieldeventservice(&events);
  tqcFld::smUniqueOf = [](const tqfld* f) { return tqfld::isValid(f) ? f->uniqueid() : 0; };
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
    if (c->kind() == kPushButtonKind && (c->state(3) & kState3UserDefined) && c->userButtonMode() == mode && enabled &&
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
  // A parent told may have taken the focus away again. The window of the
  // field takes the keys.
  if (smFocusField) {
    smFocusField->setFocus();
    if (tqwnd* w = tqwfld::windowOf(smFocusField)) w->setfocus();
  }
  gInSetFocusField = false;
}

void tqfld::focusFieldChanged(tqfld* field, uchar gained) {
  if (mParent) mParent->focusFieldChanged(field, gained);
}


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
  // A container that sets the order of its fields has the first say.
  for (tqfld* up = at->mParent; up; up = up->mParent)
    if (up->ownsTabOrder()) {
      uchar ended = 0;
      tqfld* const found = up->nextTabField(at, listOrder, ended);
      if (ended) {
        stop = 1;
        return nullptr;
      }
      if (found) return found;
      break;
    }
  // Outwards: the siblings after each field in tab order (those before it
  // with listOrder), up to the window field.
  for (tqfld* x = at; x->mParent; x = x->mParent)
    for (tqfld* sib = listOrder ? x->mPrev : x->mNext; sib; sib = listOrder ? sib->mPrev : sib->mNext)
      if (tqfld* found = sib->needsTab(1, listOrder, 0); found && found != start) return found;
  return nullptr;
}

tqfld* tqfld::setCurField(tqfld* field) {
  if (field == smCurField) return field;
  curfieldscope scope(field);
  curfieldchange& change = scope.change();
  tqfld* const old = smCurField;
  smCurField = field;
  // Keys go to the current field's window.
  if (old && old->haswindow() && WNDhasCapture(old->mHwnd, kCaptureKey)) WNDreleaseCapture(kCaptureKey);
  if (old && old->mParent && scope.toldgained(old)) old->mParent->curFieldChanged(old, 0);
  // A parent told may have made another field current; that change then
  // did the rest.
  if (change.overtaken) return field;
  change.toldgained = true;
  if (smCurField && smCurField->mParent) smCurField->mParent->curFieldChanged(smCurField, 1);
  if (change.overtaken) return field;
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
  updateEditMenu(nullptr);
  return field;
}

void tqfld::updateEditMenu(tqfld* field) {
  tqcFld editmenu(kFevEditMenu, field, nullptr, 0);
  (void)fieldevents().send(editmenu);
}

void tqfld::setEditMenu(uchar always) {
  if (always || smCurField == this) updateEditMenu(this);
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

intptr_t tqfld::WndProc(int32_t message, intptr_t, intptr_t) {
  if (message == kStdMessage + kStdReapplyCursor && !(state(2) & kState2Design)) putcursor();
  return 0;
}

// The focus follows the current field, but no field has it while a window
// of another program is on top (this one is in the background). The
// result, or 1 when the focus moved.
uchar tqfld::followFocus(uchar checkVisible, uchar result) {
  tqfld* const focus = tqwnd::inback() ? nullptr : smCurField;
  if (checkVisible && smFocusField != focus) {
    setFocusField(focus);
    return 1;
  }
  return result;
}

uchar tqfld::checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents) {
  uchar result = 0;
  // A field that holds the mouse capture (a press or a drag it tracks)
  // keeps things as they stand while it cannot become current or has the
  // focus; a field hot only because the mouse is over it, a toolbar
  // button tracking a press, or a window's top field (the capture is then
  // a pop-up's laid over its window) holds nothing back.
  if (!gStyle97Tracking)
    if (tqfld* held = getValidField(WNDgetCapture(kCaptureMouse)); held && held->parent() != nullptr)
      if (!held->isHot() && (!held->needsCurfld(0) || held->hasfocus())) return 0;
  // A minimised window on top is no place for the current field, and
  // gives the program no group field.
  tqwnd* top = tqwnd::topWindow();
  if (top && (top->stateFlags & tqwnd::kStateMinimised)) {
    setGroupField(nullptr);
    top = nullptr;
  }
  tqfld* const current = smCurField;
  tqwnd* const curwnd = current ? tqwfld::windowOf(current) : nullptr;
  // A field of a toolbar stays current whichever window is on top.
  const bool curInToolbar = curwnd && curwnd->isToolbar();
  // The window last on top has been hidden: the first shown one behind it
  // (the top window now) comes to the front; with none shown, the next
  // window on top and its field get their events afresh.
  if (tqwnd* last = tqwnd::findWindowOfSerial(smLastTotopUnq);
      last && last != top && !last->isvisible() && !last->isToolbar() && !tqwnd::inback()) {
    if (top) {
      top->tofront(1, 0);
    } else {
      smLastTotopUnq = 0;
      smLastBeforeUnq = 0;
      if (current == nullptr) return 0;
      setCurField(nullptr);
      return 1;
    }
  }
  // With no window on top a toolbar's current field keeps the keys;
  // any other lets them go, and the focus with it.
  if (top == nullptr) {
    if (!curInToolbar) {
      setCurField(nullptr);
      return followFocus(checkVisible, result);
    }
    top = curwnd;
  }
  if (instancesOnly && top->gnum != tqwnd::kWindowInstance) return 0;
  tqwfld* const topfield = top->wfld;
  // The top window's default button is the global default, unless that is
  // a button that takes the focus; its buttons are chosen again unless the
  // current field is in it already.
  if (topfield)
    if (tqfld* def = topfield->getButton(1), *global = topfield->getButton(3); def != global)
      if (global == nullptr || !global->canFocus()) topfield->setButton(def, 3);
  const bool resetButtons = current == nullptr || (curwnd != top && !curInToolbar);
  // A current field of the top window or a toolbar stays, unless its own
  // window has been hidden; the group field, the buttons and the top
  // document window are then left as they are.
  if (!resetButtons) {
    if (checkVisible && !tqwnd::inback() && current->haswindow() && !visible(current) && moveFromHidden(current))
      result = 1;
    return finishCheck(top, checkVisible, sendEvents, result);
  }
  // A field of another window left hot loses the look.
  if (current && current->isHot()) {
    current->setHot(0);
    current->inval(static_cast<const qrect*>(nullptr));
  }
  // The window's group field (its own top field, or that of the window
  // whose group it joined) is the program's. A minimised window on top
  // gave none above; the one minimised window that comes this far is the
  // toolbar of the current field, and it gives none either.
  if (tqfld* group = groupof(top); group && group != smGroupField)
    setGroupField((top->stateFlags & tqwnd::kStateMinimised) ? nullptr : group);
  if (!tqwnd::isValid(top) || top->wfld != topfield) return result;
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
  const bool newdocument = top == tqwnd::topDocumentWindow() && top->waunq != smLastWatopWnd;
  if (topfield) {
    if (smCurField == nullptr && newdocument && topfield->haswindow()) WNDsetCapture(topfield->hwnd(), kCaptureKey);
    topfield->setButton(nullptr, 3);
    for (uint32_t type : {1u, 2u}) {
      tqfld* button = topfield->getButton(type);
      if (button == nullptr) findButtonForMode(static_cast<int32_t>(type), topfield, &button);
      topfield->setButton(button, type);
    }
  }
  if (newdocument) smLastWatopWnd = top->waunq;
  return finishCheck(top, checkVisible, sendEvents, result);
}

// A hidden current field gives way to the next field in tab order, unless
// a grid shows it still or a complex grid ends the search. True when the
// current field moved.
bool tqfld::moveFromHidden(tqfld* current) {
  tqfld* user = current->getUdField();
  if (user == nullptr) {
    tqfld* const parent = current->mParent;
    const int32_t pk = parent ? parent->kind() : 0;
    user = (pk == tqfStringGrid::kKind || pk == tqfStringGrid::kDataGridKind) ? parent : current;
  }
  const int32_t uk = user->kind();
  if ((uk == tqfStringGrid::kKind || uk == tqfStringGrid::kDataGridKind) && visible(user)) return false;
  if (tqfld* grid = user->mParent; grid && grid->kind() == kFLDcomplexGridKind) {
    grid->focusFieldChanged(current, 1);
    if (visible(user)) return false;
  }
  uchar stop = 0;
  tqfld* const next = nextTab(current, 1, 0, stop);
  if (stop) return false;
  setCurField(next);
  return true;
}

// The focus and the to-top and before-field events that end a check of
// the current field against the top window.
uchar tqfld::finishCheck(tqwnd* top, uchar checkVisible, uchar sendEvents, uchar result) {
  result = followFocus(checkVisible, result);
  if (!sendEvents) return result;
  tqwfld* const topfield = top->wfld;
  // A toolbar on top takes no to-top or before-field events.
  if (top->isToolbar()) return result;
  if (top->waunq != smLastTotopUnq) {
    smLastTotopUnq = top->waunq;
    smLastUserBeforeUnq = 0;
    if (topfield) {
      // A window of no present desktop mode may change the mode (a tool
      // tip's never does); the task of the window that came to the top
      // becomes the active one.
      if (topfield->kind() != tqwnd::kToolTip) gnumsvc().testdesktopmode(topfield->desktopmask());
      topfield->checkToTop();
      const bool first = !(top->stateFlags & tqwnd::kStateHadToTop);
      top->stateFlags |= tqwnd::kStateHadToTop;
      doFirstEdwc(kEvToTop, topfield, first);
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
    const bool first = !(now->state(2) & kState2HadBefore);
    now->state(2) |= kState2HadBefore;
    if (runs) {
      const int32_t userUnique = user ? user->uniqueid() : 0;
      doFirstEdwc(kEvBefore, now, first);
      // What follows the event for the user field entered from a field of
      // its own (its methods may have taken it away); entered itself, its
      // own handling of the event did it.
      if (user && user != now && isValid(user, userUnique)) user->userEntered();
    }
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

uint32_t tqfld::inheritedColour() {
  int32_t colour = kDefaultInheritedColour;
  CFGgetConfigLong(cfgPrefs, kPrefInheritedColour, colour, kDefaultInheritedColour);
  return GDIresolveColor(static_cast<uint32_t>(colour));
}

void tqfld::paintDesign(HWNDstruct* hwnd, HDCstruct* dc, qrect* r) {
  if (dc == nullptr || udnumber() >= kFirstBackgroundNumber) return;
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
  GDIsetTextColor(dc, inherited ? inheritedColour() : GDIresolveColor(kGrayFrameColour));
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
