// The documentation's stand-in notation items.

#include "ide/docitems.h"

#include <cassert>
#include <map>

#include "core/iface/itemkinds.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiroot.h"
#include "plugins/extobj.h"

namespace {
constexpr short kRead = 0;
constexpr short kAttSelf = attnums::kOwnValue, kAttType = attnums::kType, kAttLength = attnums::kLength;
constexpr short kFieldInfoFirst = 4, kFieldInfoLast = 6;
constexpr int32_t kNameLength = 255;
constexpr short kDocgenSubtype = itemkinds::kDocgenItem;

// The item's own attribute list: the common one.
short* commontable() { return attnums::attnum0; }
}  // namespace

// ------------------------------------------------------------ tqiDocgen

tqiDocgen::tqiDocgen(const strxxx& name, short* members, fccode* codes, tqitemref* parent, short attribute,
                     int32_t* references)
    : tqitemref(kDocgenItem, parent, attribute, commontable(), references), mMembers(members), mCodes(codes) {
  // Only the name is copied in here. The member and code tables are kept as pointers, so they must
  // outlive the item and its copies.
  mName.assign(name);
}

tqitemref* tqiDocgen::makegroup() { return tqiRoot::make(); }

tqiDocgen* tqiDocgen::make(const strxxx& name, short* members, fccode* codes, tqitemref* parent, short attribute) {
  // An item made without a parent is placed under a new root item.
  if (parent == nullptr) parent = makegroup();
  return new tqiDocgen(name, members, codes, parent, attribute, nullptr);
}

tqitemref* tqiDocgen::dup1(int32_t* references) const {
  // The copy shares the tables and the object but has no parent. Its field information is not
  // copied; getFldInfo builds it again when asked.
  auto* copy = new tqiDocgen(mName, mMembers, mCodes, nullptr, anum(), references);
  copy->mObject = mObject;
  copyflags(copy);
  return copy;
}

bool tqiDocgen::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* o = dynamic_cast<const tqiDocgen*>(other);
  // Names are compared by text, but tables and object by address: two tables with the same
  // contents at different places make the items unequal.
  return o != nullptr && o->mName.view() == mName.view() && o->mMembers == mMembers && o->mCodes == mCodes &&
         o->mObject == mObject;
}

bool tqiDocgen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (a == kAttSelf && b == kRead) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (a == kAttName && c == 0) {
    // The stored name answers only when the item was reached by no attribute, that is when anum()
    // is 0. Otherwise the read falls through to the base class at the end.
    if (b == kRead && anum() == 0) {
      result.setchar(mName, 0);
      return true;
    }
    if (b >= kFieldInfoFirst && b <= kFieldInfoLast) {
      finfotofval(b, kCharacter, 0, kNameLength, result);
      return true;
    }
  }
  // Takes a whole range of attributes, so it relies on the numbers from kAttType to kAttLength
  // belonging together.
  if (a >= kAttType && a <= kAttLength && b == kRead) {
    finfotofval(a, kItemref, kDocgenSubtype, 0, result);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ------------------------------------------------------------ tqiDocgenExternalObject

namespace {
// The component field information of an external object, from what its
// binding gives: null for no object, or one whose component is gone.
std::unique_ptr<EXTcompFldInfo> fldinfoof(instExtObj* object) {
  EXTCompItem* component = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
  // The order of the tests matters: valid() comes before getExtInfo is asked, and component is
  // tested last because only that call fills it.
  if (object == nullptr || !object->valid() || !object->getExtInfo(component, id, line, index) || !component)
    return nullptr;
  auto info = std::make_unique<EXTcompFldInfo>();
  info->instance = object->owner();
  info->object = id;
  info->line = line;
  info->component = component;
  return info;
}
}  // namespace

tqiDocgen::~tqiDocgen() = default;

void tqiDocgen::setobject(instExtObj* object) {
  // The cached record describes the old object, so a change drops it, and pointers from an earlier
  // getFldInfo become invalid. Setting the same object again keeps it.
  if (object != mObject) mFldInfo.reset();
  mObject = object;
}

EXTcompFldInfo* tqiDocgen::getFldInfo() {
  // Built at the first request and kept. A null result is not remembered, so an object that
  // becomes valid later is found by the next call. The item owns the record; callers must not
  // delete it.
  if (!mFldInfo) mFldInfo = fldinfoof(mObject);
  return mFldInfo.get();
}

tqiDocgenExternalObject::~tqiDocgenExternalObject() = default;

EXTcompFldInfo* tqiDocgenExternalObject::getFldInfo() {
  if (!mFldInfo) mFldInfo = fldinfoof(mObject);
  return mFldInfo.get();
}

tqiDocgenExternalObject::tqiDocgenExternalObject(instExtObj* object, tqitemref* parent, short attribute,
                                                 int32_t* references)
    : tqitemref(kDocgenExternalObjectItem, parent, attribute, commontable(), references), mObject(object) {}

tqitemref* tqiDocgenExternalObject::makegroup() { return tqiRoot::make(); }

tqiDocgenExternalObject* tqiDocgenExternalObject::make(instExtObj* object, tqitemref* parent, short attribute) {
  if (parent == nullptr) parent = makegroup();
  return new tqiDocgenExternalObject(object, parent, attribute, nullptr);
}

tqitemref* tqiDocgenExternalObject::dup1(int32_t* references) const {
  // The copy refers to the same object, has no parent and starts without a cached record.
  auto* copy = new tqiDocgenExternalObject(mObject, nullptr, anum(), references);
  copyflags(copy);
  return copy;
}

bool tqiDocgenExternalObject::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* o = dynamic_cast<const tqiDocgenExternalObject*>(other);
  return o != nullptr && o->mObject == mObject;
}

// ------------------------------------------------------------ attached information

namespace {
// The information attached to items, by item (main thread only, like the
// whole generator).
std::map<const tqitemref*, EXTcompFldInfo>& attached() {
  static std::map<const tqitemref*, EXTcompFldInfo> infos;
  return infos;
}
}  // namespace

DGattachedFldInfo::DGattachedFldInfo(tqitemref* item, const EXTcompFldInfo& info) : mItem(item) {
  // One record per item at a time: two for the same item would share an entry, and the first to
  // end would erase it for both. The map holds a copy of info, so later changes to the caller's do
  // not show.
  assert(item != nullptr && attached().count(item) == 0);
  attached()[item] = info;
}

// Must run before the item's address can be used again, or another item there would be given this
// record.
DGattachedFldInfo::~DGattachedFldInfo() { attached().erase(mItem); }

namespace {
// The record of a documentation item: a stand-in's own, or what the page
// family attached to the item for the page being written; null for any
// other item (gGetFldInfo asks the layers' finders in turn).
EXTcompFldInfo* docrecord(void* object, bool, tqitemref* item) {
  if (object != nullptr || item == nullptr) return nullptr;
  if (auto* docgen = dynamic_cast<tqiDocgen*>(item)) return docgen->getFldInfo();
  if (auto* external = dynamic_cast<tqiDocgenExternalObject*>(item)) return external->getFldInfo();
  const auto found = attached().find(item);
  return found == attached().end() ? nullptr : &found->second;
}
// The constant exists for its initialiser: the comma expression registers docrecord during static
// initialisation and then yields true. Removing it as unused would leave documentation items
// without their records.
const bool kRecordsFound = (addfldinfofinder(&docrecord), true);
}  // namespace
