// The function library items of the root's group 319 and their object
// classes: walking and finding the object classes of a library, and
// making a session pool of an object class's objects.

#include "plugins/tqiextfuncs.h"

#include <new>
#include <string>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/newobject.h"
#include "library/objectinst.h"
#include "library/objectref.h"
#include "plugins/compattrib.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "platform/errors.h"
#include "sql/objects/sessionpoolitem.h"

using namespace groupops;

namespace {

// Attribute numbers the items have beyond the common ones; filltable joins the two sets. The array
// sizes below count these entries by hand (one here, four in kObjOwn), so a number added to a list
// needs its table size raised as well.
constexpr short kFuncsOwn[] = {tqiExtFuncs::kObjectsAnum};
constexpr short kObjOwn[] = {920, 982, 1077, 1081};
constexpr int kFuncsTableSize = 1 + attnums::kCommonCount + 1 + 1;
constexpr int kObjTableSize = 1 + attnums::kCommonCount + 4 + 1;

constexpr short kAttItself = attnums::kOwnValue;
constexpr short kAttId = 25;
constexpr short kAttNewPool = 982;
// Attribute numbers above this one may be functions of a library.
constexpr short kLastOwnAnum = 59;
// The object id of the library's own functions.
constexpr int32_t kNoObject = -1;
constexpr short kAttNewObject = 920;
constexpr short kAttNewObjectRef = 1077;
constexpr short kAttInstanceRefs = 1081;
constexpr short kRead = 0;
constexpr short kCanDo = 11;
// The longest name a member is looked for by.
constexpr short kNameMax = 80;

// Compares addresses only and never reads through lib, so it can be asked about a pointer whose
// library is already gone. Each call walks the manager's list again, so the answer holds for the
// moment of asking.
bool islive(const EXTCompItem* lib) {
  if (!lib || !gEXTCompManager) return false;
  for (const EXTCompItem* it = gEXTCompManager->first(); it; it = it->next())
    if (it == lib) return true;
  return false;
}

void settext(fldval& result, const std::string& text) {
  result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// The object classes range of a library made usable: false when it has
// none.
bool objectlines(EXTCompItem* lib, int32_t& first, int32_t& last) {
  first = last = 0;
  if (!lib) return false;
  lib->makeUsable();
  return lib->getObjectLns(0, first, last) && first > 0 && last >= first;
}

std::string objectname(EXTCompItem* lib, int32_t line) {
  std::string name;
  if (lib) lib->getElementName(line, name, 1, 1);
  return name;
}

// The parent of a new member: a copy of the group item among the
// request's parents, else of the item asked.
tqitemref* memberparent(tqitemref& asked, short anum, valpasstype& vp) {
  // The item is duplicated in either case, so the new member never hangs directly under an item
  // that belongs to the request.
  tqitemref* group = vp.item ? vp.item->findparent(anum, anum) : nullptr;
  return (group ? group : &asked)->dup(nullptr);
}

}  // namespace

// ---------------------------------------------------------------- libraries

short tqiExtFuncs::attnum0[kFuncsTableSize] = {0};

namespace {
short* funcstable() {
  // The comma expression makes the fill part of a static's initialisation: the language runs it
  // once, and other threads wait until it is done. The value itself is unused.
  static const bool filled =
      (attnums::filltable(tqiExtFuncs::attnum0, kFuncsOwn, sizeof(kFuncsOwn) / sizeof(kFuncsOwn[0])), true);
  (void)filled;
  return tqiExtFuncs::attnum0;
}
}  // namespace

// funcstable() is called among the base class's arguments, so the table is already filled when
// tqitemref receives it.
tqiExtFuncs::tqiExtFuncs(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kExtFuncsItem, parent, anum, funcstable(), check), mLib(lib) {}

tqitemref* tqiExtFuncs::makegroup(const locptype& loc) { return tqiRoot::make()->makeattitem(loc, kGroupAnum, 0); }

tqiExtFuncs* tqiExtFuncs::make(const locptype& loc, EXTCompItem* lib, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc);
  return new tqiExtFuncs(lib, parent, anum, nullptr);
}

// Copies this level only: the copy starts with no parent, and check goes on to the constructor.
// The flags are no constructor argument, so copyflags has to carry them over.
tqitemref* tqiExtFuncs::dup1(int32_t* check) const {
  auto* copy = new tqiExtFuncs(mLib, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiExtFuncs::isequal(const locptype&, tqitemref* other) {
  // liveident comes before kind(), so the virtual call is made only on an item found live. The
  // comparison then uses the stored pointers, not library(), so two items of a library since let
  // go still count as equal.
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* lib = dynamic_cast<const tqiExtFuncs*>(other);
  return lib != nullptr && lib->mLib == mLib;
}

EXTCompItem* tqiExtFuncs::library() const { return islive(mLib) ? mLib : nullptr; }

bool tqiExtFuncs::hascustomatt(superinst**, seqpt*, uchar) { return true; }

bool tqiExtFuncs::componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) {
  // The custom attribute item asks with its question and subquestion.
  return customattrib(&name, 0, a, b, vp, result);
}

bool tqiExtFuncs::customattrib(const fldval* name, short a, short b, short c, valpasstype& vp, fldval& result) {
  EXTCompItem* lib = library();
  if (lib == nullptr || gEXTCompManager == nullptr) return false;
  lib->makeUsable();
  // The index of the functions' names is made at the first call and kept
  // with the library.
  if (lib->functionIndex() == nullptr) lib->buildRamIndex(nullptr);
  // The function is picked by name or, when name is null, by attnum. kNoObject marks the call as
  // one on the library itself and not on an object.
  EXTattribCall call;
  call.item = lib;
  call.id = kNoObject;
  call.index = lib->functionIndex();
  call.item2 = this;
  // call.name points into this local copy, so the pointer is good only until this method returns.
  fldval named;
  if (name) named = *name;
  call.name = name ? &named : nullptr;
  call.attnum = a;
  call.request = b;
  call.sub = c;
  // The manager holds the calling app's file only while gEXTattrib runs. A return added between
  // the two setReportAppFile calls would leave it set.
  gEXTCompManager->setReportAppFile(vp.location ? vp.location->app : nullptr);
  const bool done = gEXTattrib(call, vp, result);
  gEXTCompManager->setReportAppFile(nullptr);
  return done;
}

bool tqiExtFuncs::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // Must stay ahead of the function test: 125 is above kLastOwnAnum (59), so the group would
  // otherwise be tried as a function first. Without a live library the request ends in the base
  // class.
  if (a == kObjectsAnum && library()) return objects(a, b, c, vp, result);
  // An attribute number of the program's may name a function too (the
  // function's name is the attribute's).
  if (a > kLastOwnAnum && !vp.builtinonly() && customattrib(nullptr, a, b, c, vp, result)) return true;
  if (c != 0 && c != kCanDo) return tqitemref::value1(a, b, c, vp, result);
  const locptype none;
  EXTCompItem* lib = library();
  if (c == 0 && b == kRead) {
    switch (a) {
      case kAttItself:
        // Built from mLib, not lib, so the item can still answer for itself after its library is
        // let go.
        result.setitemref(make(none, mLib, nullptr, 0), 1);
        return true;
      case kAttName:
        // Without a library the request still counts as answered, and result stays as the caller
        // passed it.
        if (lib) settext(result, lib->libname());
        return true;
      case kAttGroup:
        result.setitemref(makegroup(none), 1);
        return true;
      case kAttId:
        if (lib) result.setlong(static_cast<int32_t>(lib->libhandle()));
        return true;
      default:
        break;
    }
  }
  if (c == 0 && b == kCanDo && (a == kAttGroup || a == kAttId)) {
    result.setlong(1);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiExtFuncs::objects(short a, short b, short c, valpasstype& vp, fldval& result) {
  EXTCompItem* lib = library();
  // The three requests that look for one class. Any other, and any search that finds nothing, goes
  // on to group1.
  const bool member = b == kOpFindName || b == kOpFirst || b == kOpNext;
  int32_t first = 0, last = 0;
  int32_t found = 0;
  if (c == 0 && b == kOpGroup) {
    tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
    result.setitemref(group, 0);
    result.makemine1();
    return true;
  }
  // objectlines comes last because it makes the library usable, which requests other than a search
  // don't need. On success lib is not null.
  if (c == 0 && member && objectlines(lib, first, last)) {
    if (b == kOpFindName) {
      fldval v;
      str255 name;
      if (getparmval(1, vp, v) && !v.isnull()) v.getchar(name, 0);
      // A longer name is cut, not refused: one of 100 is compared by its first 80. The match below
      // is exact, case included, and the first matching line wins.
      if (name.len() > kNameMax) name.setlen(kNameMax);
      name.convcset(kCsetPlatform);
      const std::string wanted(name.view());
      for (int32_t line = first; line <= last && !found; ++line)
        if (objectname(lib, line) == wanted) found = line;
    } else if (b == kOpFirst) {
      found = first;
    } else if (getparmcount(vp) >= 1) {
      fldval holder;
      tqitemref* item = getparmval(1, vp, holder) ? holder.getliveitem() : nullptr;
      const auto* previous = dynamic_cast<tqiExtFuncObj*>(item);
      if (previous && previous->library() == lib && previous->line() >= first && previous->line() < last)
        found = previous->line() + 1;
    }
  }
  if (found) {
    const locptype none;
    result.setitemref(tqiExtFuncObj::make(vp.location ? *vp.location : none, lib, lib->getIdFromListLn(found),
                                          found, memberparent(*this, a, vp), 0),
                      1);
    return true;
  }
  // The third argument tells group1 that a search failed, for instance a next request after the
  // last class. The method then returns true, so value1 doesn't pass the request to the base
  // class.
  group1(kExtFuncObjItem, 0, member ? 1 : 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------- object classes

short tqiExtFuncObj::attnum0[kObjTableSize] = {0};

namespace {
short* objtable() {
  static const bool filled =
      (attnums::filltable(tqiExtFuncObj::attnum0, kObjOwn, sizeof(kObjOwn) / sizeof(kObjOwn[0])), true);
  (void)filled;
  return tqiExtFuncObj::attnum0;
}
}  // namespace

// Both numbers are kept because they serve different ends: the line reads the class's name from
// the library, and the id decides equality.
tqiExtFuncObj::tqiExtFuncObj(EXTCompItem* lib, int32_t id, int32_t line, tqitemref* parent, short anum,
                             int32_t* check)
    : tqitemref(kExtFuncObjItem, parent, anum, objtable(), check), mLib(lib), mId(id), mLine(line) {}

tqiExtFuncObj* tqiExtFuncObj::make(const locptype& loc, EXTCompItem* lib, int32_t id, int32_t line,
                                   tqitemref* parent, short anum) {
  // A null parent builds the whole chain anew: root, attribute 319, library, attribute 125, then
  // this class.
  if (parent == nullptr) parent = tqiExtFuncs::make(loc, lib, nullptr, 0)->makeattitem(loc, tqiExtFuncs::kObjectsAnum, 0);
  return new tqiExtFuncObj(lib, id, line, parent, anum, nullptr);
}

tqitemref* tqiExtFuncObj::dup1(int32_t* check) const {
  auto* copy = new tqiExtFuncObj(mLib, mId, mLine, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiExtFuncObj::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* obj = dynamic_cast<const tqiExtFuncObj*>(other);
  // The line is left out: the same library and id make the same class.
  return obj != nullptr && obj->mLib == mLib && obj->mId == mId;
}

EXTCompItem* tqiExtFuncObj::library() const { return islive(mLib) ? mLib : nullptr; }

bool tqiExtFuncObj::newobject(EXTCompItem* lib, bool asReference, valpasstype& vp, fldval& result) {
  auto* inst = new (std::nothrow) extobjectinst(lib, mId, mLine);
  // The next statement uses inst unchecked, so this relies on merror not returning.
  if (inst == nullptr) merror();
  inst->standalone();
  // A class called Widget gives an object named *Widget.
  const str255 name(("*" + objectname(lib, mLine)).c_str(), kCsetPlatform);
  inst->setname(&name, 1);
  // Construction may destroy the object, so inst must not be touched after this call.
  return constructnewobject(inst, asReference, vp, result);
}

bool tqiExtFuncObj::instancerefs(valpasstype& vp, fldval& result) {
  lsttype* list = objectref::newListrefsList();
  if (list == nullptr) return false;
  // Without a parameter, objects of all tasks are listed.
  uchar taskOnly = 0;
  fldval flag;
  if (getparmcount(vp) >= 1 && getparmval(1, vp, flag)) taskOnly = flag.getlong() != 0 ? 1 : 0;
  {
    // Held for the whole walk, since next() steps from one live instance to the following one and
    // the list must not change in between.
    threadCritical crit;
    for (appinst* at = nullptr; appinst::next(at, kInstObject, 0);) {
      auto* object = dynamic_cast<objectinst*>(at);
      // Objects not made from an external library have no binding and are passed over. Library,
      // line and id must all agree; when none do, the result is an empty list, not a failure.
      instExtObj* binding = object ? EXTbindingOf(object) : nullptr;
      if (binding && binding->component() == mLib && binding->line() == mLine && binding->objectId() == mId)
        objectref::addToListrefsList(list, object, taskOnly);
    }
  }
  result.setlist(list, 1, 0);
  return true;
}

bool tqiExtFuncObj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0 && c != kCanDo) return tqitemref::value1(a, b, c, vp, result);
  const locptype none;
  EXTCompItem* lib = library();
  if (c == 0 && b == kRead) {
    switch (a) {
      case kAttItself:
        result.setitemref(make(none, mLib, mId, mLine, nullptr, 0), 1);
        return true;
      case kAttName:
        if (lib) settext(result, objectname(lib, mLine));
        return true;
      case kAttGroup:
        result.setitemref(tqiExtFuncs::make(none, mLib, nullptr, 0)->makeattitem(none, tqiExtFuncs::kObjectsAnum, 0),
                          1);
        return true;
      case kAttId:
        // The id is stored in the item, so it is given even when the library is gone, unlike the
        // name.
        result.setlong(mId);
        return true;
      case kAttNewObject:
      case kAttNewObjectRef:
        // Only a call makes an object.
        if (lib && hasparms(vp) && newobject(lib, a == kAttNewObjectRef, vp, result)) return true;
        // Reached with no library, no parameter list or a failed construction; the base class then
        // answers.
        break;
      case kAttInstanceRefs:
        if (instancerefs(vp, result)) return true;
        break;
      case kAttNewPool: {
        // Only a library of session objects makes pools: its objects are
        // named in the component prefix form.
        if (!lib || !hasparms(vp) || !lib->isSQLsession()) break;
        // Falls back to a dot when sepch is 0. With a dot, library Lib and class Obj give
        // .Lib.Obj, the separator leading as well as dividing.
        const std::string sep(1, static_cast<char>(sepch ? sepch : '.'));
        if (makepoolfromparms(sep + lib->libname() + sep + objectname(lib, mLine),
                              vp.location ? vp.location->app : nullptr, this, vp, result))
          return true;
        break;
      }
      default:
        break;
    }
  }
  // Only these two are confirmed here; for 920, 982, 1077 and 1081 the base class answers.
  if (c == 0 && b == kCanDo && (a == kAttGroup || a == kAttId)) {
    result.setlong(1);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
