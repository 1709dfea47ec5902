// The field base class: construction, the field tree, the validity test,
// the data a field shows, the current field and the tab order, and the
// field event service the engine hands events to.

#include "fields/tqfld.h"

#include <unordered_set>

#include "core/iface/dmc.h"
#include "engine/tqcfld.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/tqwfld.h"
#include "platform/tqwnd.h"

namespace {
constexpr uchar kState2Active = 0x10;
constexpr uchar kState2EnabledInDesign = 0x20;
constexpr uchar kState2Design = 0x40;
constexpr uchar kState2HadBefore = 0x08;
constexpr uchar kState4TakesJustification = 0x10;
constexpr uchar kState6OneBefore = 0x40;

// The events the current field's checks send.
constexpr int32_t kEvToTop = 1;
constexpr int32_t kEvBefore = 3;
constexpr int32_t kEvAfter = 4;
constexpr int32_t kEvMakeCurrent = 114;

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
  // A field that goes tells nobody: it is simply no longer current.
  if (smCurField == this) smCurField = nullptr;
  remove();
  while (mFirstChild) delete mFirstChild;
}

bool tqfld::isValid(const tqfld* field) { return field && livefields().count(field) != 0; }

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
  return w != nullptr && w->isvisible();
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
    if (found && (found->state(2) & (kState2Active | kState2Design)) == kState2Active) field = found;
    return 0;
  }
  int16_t send(tqcFld& event) override {
    if (iseditevent(event.fccode)) return doEditEvent(event.fccode, event.field);
    switch (event.fccode) {
      case kFevSetCurrent:
        return makecurrent(event, 1);
      case kEvMakeCurrent:
        return makecurrent(event, 0);
      case kFevGoCurrent:
        // Nothing follows a field that became current.
        return 0;
      case kFevClipboardChanged:
        // The field's handlers hear that a command changed its text.
        if (tqfld::isValid(event.field)) doFieldEdwc(event.fccode, event.field, &event.key);
        return 0;
      default:
        return fieldeventservice::send(event);
    }
  }
  uchar checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents) override {
    return tqfld::checkCurField(checkVisible, instancesOnly, sendEvents);
  }

 private:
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

tqfld* tqfld::setCurField(tqfld* field) {
  if (field == smCurField) return field;
  tqfld* const old = smCurField;
  smCurField = field;
  if (old && old->mParent) old->mParent->curFieldChanged(old, 0);
  // A parent told may have moved the current field on.
  if (smCurField && smCurField->mParent) smCurField->mParent->curFieldChanged(smCurField, 1);
  if (smCurField)
    if (tqwfld* top = smCurField->getWrfmtField()) top->setcurfield(smCurField);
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

uchar tqfld::checkCurField(uchar, uchar instancesOnly, uchar sendEvents) {
  uchar result = 0;
  tqwnd* const top = tqwnd::topWindow();
  tqfld* const current = smCurField;
  if (top == nullptr) {
    setCurField(nullptr);
    return 0;
  }
  if (instancesOnly && top->gnum != tqwnd::kWindowInstance) return 0;
  tqwfld* const topfield = top->wfld;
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
  if (!sendEvents) return result;
  if (top->waunq != smLastTotopUnq) {
    smLastTotopUnq = top->waunq;
    smLastUserBeforeUnq = 0;
    if (topfield) doFieldEdwc(kEvToTop, topfield, nullptr);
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
