// The notation item of one background object of an open window, and the
// window's group of background objects.

#include "fields/tqibobj.h"

#include <vector>

#include "core/iface/locptype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "fields/tqwfld.h"
#include "library/instance.h"

namespace {

// The attributes an object answers after the common ones.
const std::vector<short> kObjectAnums = {1,   327, 401, 402, 403, 404, 416, 417, 441, 444, 445, 446, 464, 465,
                                         466, 467, 468, 469, 470, 473, 494, 720, 721, 861, 862, 887, 930, 1014,
                                         1091};

bool livefield(const tqfld* w, int32_t unique) { return tqfld::isValid(w) && w->uniqueid() == unique; }

// An external component added among the objects (type 14, or 75 for one
// of their kind) is named by its library and control after its type.
constexpr int32_t kComponentType = 14, kBackComponentType = 75;
constexpr short kComponentNames = 2;
// The values of an add: the type, the four bounds and two flags.
constexpr short kAddValues = 7;

// The objects of a holder: a window's field's own, or those inside a
// container field.
size_t objectcount(const tqfld* holder) {
  if (const auto* window = dynamic_cast<const tqwfld*>(holder)) return window->bobjCount();
  const BOBJarray* inside = bobjarray::contained(holder, false);
  return inside ? inside->size() : 0;
}
tqbobj* objectat(const tqfld* holder, size_t i) {
  if (const auto* window = dynamic_cast<const tqwfld*>(holder)) return window->bobj(i);
  const BOBJarray* inside = bobjarray::contained(holder, false);
  return inside && i < inside->size() ? (*inside)[i].get() : nullptr;
}
bool liveobject(const tqbobj* o, int32_t unique) { return tqbobj::isValid(o) && o->unique == unique; }

// The place of object among window's objects (from 0); -1 when it is none
// of them.
int32_t placeof(const tqfld* holder, const tqbobj* object) {
  for (size_t i = 0; i < objectcount(holder); ++i)
    if (objectat(holder, i) == object) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

short* tqiBobj::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* table = attnums::newtable(kObjectAnums.data(), static_cast<int>(kObjectAnums.size()));
  return table;
}

tqiBobj::tqiBobj(tqfld* window, tqbobj* object, tqitemref* parent, short attnum, int32_t* ident)
    : tqitemref(kWndopenobjItem, parent, attnum, attnum0(), ident),
      mWindow(tqfld::isValid(window) ? window : nullptr),
      mWindowUnique(mWindow ? mWindow->uniqueid() : 0),
      mObject(tqbobj::isValid(object) ? object : nullptr),
      mObjectUnique(mObject ? mObject->unique : 0) {}

tqiBobj::~tqiBobj() = default;

tqfld* tqiBobj::getholder() const { return livefield(mWindow, mWindowUnique) ? mWindow : nullptr; }

tqwfld* tqiBobj::getwindow() const { return dynamic_cast<tqwfld*>(getholder()); }

namespace {

// The class level of an object: 0 for one of the window's class.
int32_t levelof(const tqbobj* object) {
  constexpr int32_t kLevelShift = 16, kLevelMask = 0x7FFF;
  return (object->inheritance >> kLevelShift) & kLevelMask;
}

// The class level, counted from the window's instance, that a request
// running at loc belongs to; 0 when it runs outside the window's levels.
int32_t callerlevel(tqfld* window, const locptype& loc) {
  constexpr short kMostLevels = 10;
  locptype own;
  if (loc.inst == nullptr || !window->getLocp(own, 0) || own.inst == nullptr) return 0;
  for (short n = 1; n <= kMostLevels; ++n) {
    superinst* level = own.inst->getsuperinst(n);
    if (level == nullptr) break;
    if (level == loc.inst) return n;
  }
  return 0;
}

}  // namespace

tqbobj* tqiBobj::getobj() const {
  tqfld* const window = getholder();
  return window && liveobject(mObject, mObjectUnique) && placeof(window, mObject) >= 0 ? mObject : nullptr;
}

bool tqiBobj::bobjsgroup(tqitemref& owner, tqfld* window, short a, short b, short c, valpasstype& vp,
                         fldval& result) {
  using namespace groupops;
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  // Added while the window runs: the object type, top, left, height and
  // width; removed: the object's item. The window made from a class does
  // both (a window field of another kind neither).
  tqwfld* const format = tqfld::isValid(window) ? dynamic_cast<tqwfld*>(window) : nullptr;
  tqwfld* const maker = format != nullptr ? format : tqfld::isValid(window) ? window->getWrfmtField() : nullptr;
  // Adding in front of or after an object first names that object (one of
  // this holder's; another, or none, appends).
  const bool adding = b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter;
  if (c == 0 && maker != nullptr && adding) {
    const short first = b == kOpAdd ? 1 : 2;
    tqwfld::newbobj asked;
    if (b != kOpAdd) {
      fldval v;
      auto* at = owner.getparmval(1, vp, v) ? dynamic_cast<tqiBobj*>(v.getliveitem()) : nullptr;
      const int32_t place = at && at->getholder() == window && at->getobj() ? placeof(window, at->getobj()) : -1;
      if (place >= 0) asked.place = b == kOpAddBefore ? place : place + 1;
    }
    // The type, top, left, height, width and the two flags; missing ones
    // are 0.
    int32_t values[kAddValues] = {};
    const short given = owner.getparmcount(vp);
    // An item names the object to copy.
    fldval copied;
    if (given >= first && owner.getparmval(first, vp, copied) && copied.gettype() == kItemref)
      asked.source = copied.getliveitem();
    // An external component's type is followed by the names of its
    // library and control, then the other values.
    fldval library, control;
    for (short k = 0, at = first; asked.source == nullptr && k < kAddValues && at <= given; ++k, ++at) {
      fldval v;
      if (owner.getparmval(at, vp, v)) values[k] = v.getlong();
      if (k == 0 && (values[0] == kComponentType || values[0] == kBackComponentType)) {
        if (owner.getparmval(static_cast<short>(at + 1), vp, library) &&
            owner.getparmval(static_cast<short>(at + 2), vp, control)) {
          asked.library = &library;
          asked.control = &control;
        }
        at = static_cast<short>(at + kComponentNames);
      }
    }
    asked.type = values[0];
    asked.top = values[1];
    asked.left = values[2];
    asked.height = values[3];
    asked.width = values[4];
    asked.flag0 = values[5] != 0;
    asked.flag1 = values[6] != 0;
    tqbobj* const made = given >= first ? maker->createbobj(window, asked) : nullptr;
    if (made != nullptr) {
      tqitemref* const parent = owner.dup(nullptr);
      tqitemref* const group = parent ? parent->makeattitem(loc, a, 0) : nullptr;
      if (group == nullptr) delete parent;
      result.setitemref(group ? new tqiBobj(window, made, group, 0, nullptr) : nullptr, group ? 1 : 0);
      return true;
    }
  }
  if (c == 0 && maker != nullptr && b == kOpRemove) {
    fldval v;
    auto* at = owner.getparmval(1, vp, v) ? dynamic_cast<tqiBobj*>(v.getliveitem()) : nullptr;
    tqbobj* const object = at && at->getholder() == window ? at->getobj() : nullptr;
    result.setlong(object != nullptr && maker->deletebobj(window, object) ? 1 : 0);
    return true;
  }
  if (c != 0 || !tqfld::isValid(window) || (b != kOpGroup && !member)) {
    // Adding and removing take 1 to 9 parameters where the window does
    // them (a component's type, its two names, the four bounds and the two
    // flags), so that a line calling one builds and gets its refusal when
    // it runs.
    constexpr short kLeastAddParms = 1, kMostAddParms = kComponentNames + kAddValues;
    constexpr short kAddParmCounts = kLeastAddParms | (kMostAddParms << 8), kDescRemove = 2027;
    const bool changes = maker != nullptr && (adding || b == kOpRemove);
    owner.group1(kWndopenobjItem, changes ? kAddParmCounts : short{0}, member || changes ? 1 : 0,
                 changes && b == kOpRemove ? kDescRemove : short{0}, a, b, c, vp, result);
    return true;
  }
  // The group item of the request's chain, else a new one under a copy of
  // the owner.
  tqitemref* const asked = vp.item ? vp.item->findparent(a, a) : nullptr;
  auto group = [&]() -> tqitemref* {
    if (asked) return asked->dup(nullptr);
    tqitemref* above = owner.dup(nullptr);
    tqitemref* made = above ? above->makeattitem(loc, a, 0) : nullptr;
    if (made == nullptr) delete above;
    return made;
  };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  tqbobj* found = nullptr;
  if (b == kOpFindNumber) {
    fldval v;
    const int32_t n = owner.getparmval(1, vp, v) && !v.isnull() ? static_cast<int32_t>(v.getlong()) : 0;
    // An ident names the object of the class level the request runs at.
    const int32_t level = callerlevel(window, loc);
    for (size_t i = 0; i < objectcount(window) && !found; ++i)
      if (objectat(window, i)->ident == n && levelof(objectat(window, i)) == level) found = objectat(window, i);
    if (!found && n >= 1) found = objectat(window, static_cast<size_t>(n - 1));
  } else if (b == kOpFirst) {
    found = objectat(window, 0);
  } else if (b == kOpNext) {
    fldval v;
    auto* at = owner.getparmval(1, vp, v) ? dynamic_cast<tqiBobj*>(v.getliveitem()) : nullptr;
    const int32_t place = at && at->getholder() == window && at->getobj() ? placeof(window, at->getobj()) : -1;
    found = place >= 0 ? objectat(window, static_cast<size_t>(place + 1)) : nullptr;
  }
  // Background objects have no names: a find by name finds none.
  tqitemref* const parent = found ? group() : nullptr;
  tqiBobj* const item = parent ? new tqiBobj(window, found, parent, 0, nullptr) : nullptr;
  // Found by ident or place, the member keeps being found that way.
  if (item && b == kOpFindNumber) item->setbynumber(1);
  result.setitemref(item, item ? 1 : 0);
  return true;
}

tqitemref* tqiBobj::dup1(int32_t* ident) const {
  auto* copy = new tqiBobj(nullptr, nullptr, nullptr, anum(), ident);
  // Kept as they were made, gone or not: the copy stands for the same
  // object.
  copy->mWindow = mWindow;
  copy->mWindowUnique = mWindowUnique;
  copy->mObject = mObject;
  copy->mObjectUnique = mObjectUnique;
  copyflags(copy);
  return copy;
}

bool tqiBobj::isequal(const locptype&, tqitemref* other) {
  auto* obj = other && liveident(other) != 0 && other->kind() == kind() ? dynamic_cast<tqiBobj*>(other) : nullptr;
  return obj != nullptr && obj->mWindow == mWindow && obj->mWindowUnique == mWindowUnique &&
         obj->mObject == mObject && obj->mObjectUnique == mObjectUnique;
}

bool tqiBobj::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  tqfld* const window = getholder();
  tqbobj* const object = getobj();
  if (window == nullptr || object == nullptr) return tqitemref::token1(loc, capacity, buf, len);
  const int32_t number = object->ident != 0 ? object->ident : placeof(window, object) + 1;
  return addtoken(loc, capacity, buf, len, ntyIdent, number, implied(), bynumber());
}

bool tqiBobj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0) {
    switch (a) {
      case 0:
        result.setitemref(dup(nullptr), 1);
        return true;
      case 4:
      case 5:
      case 6:
        finfotofval(a, kItemref, kWndopenobjItem, 0, result);
        return true;
      case attnums::kIdent: {
        // Its ident while it lives, 0 once it is gone.
        const tqbobj* const object = getobj();
        result.setlong(object != nullptr ? object->ident : 0);
        return true;
      }
      default:
        break;
    }
  }
  if (tqbobj* const object = getobj(); object && object->udAttrib(this, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiBobj::hascustomatt(superinst** inst, seqpt*, uchar) {
  if (inst) *inst = nullptr;
  const tqbobj* object = getobj();
  return object != nullptr && object->hascomponent();
}

bool tqiBobj::componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) {
  tqbobj* object = getobj();
  return object != nullptr && object->udComponentAttrib(this, name, a, b, vp, result);
}
