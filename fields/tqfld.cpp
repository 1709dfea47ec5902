// The field base class: construction, the field tree, the validity test,
// the data a field shows.

#include "fields/tqfld.h"

#include <unordered_set>

#include "core/iface/dmc.h"
#include "fields/tqwfld.h"

namespace {
constexpr uchar kState2Active = 0x10;
constexpr uchar kState2EnabledInDesign = 0x20;
constexpr uchar kState2Design = 0x40;
constexpr uchar kState4TakesJustification = 0x10;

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
