// Joins instances to the units built apart from them: member lists take an
// instance's own levels, and the class notation item makes object instances
// and lists references to them. A file of its own so that neither the lists
// nor the item needs to know instances.

#include <new>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classlinks.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "library/memberlist.h"
#include "library/newobject.h"
#include "library/objectinst.h"
#include "library/objectpools.h"
#include "library/objectref.h"
#include "library/tqiappfmt.h"
#include "platform/errors.h"

namespace {

// Member lists ask an instance for its levels: the level and group of the
// field from the instance's own numbering, then each further level that has
// methods for the field.
class instmembers : public memberservice {
 public:
  bool instancelevels(superinst* inst, short field, memberlevels& out) override {
    if (!superinst::isvalid(inst)) return false;
    appinst* top = inst->gettop();
    // Field numbers are the top class's; a level below it numbers its
    // fields after its own class, which the class's levels follow.
    if (top == nullptr || (field != 0 && static_cast<superinst*>(top) != inst)) return false;
    superinst* level = nullptr;
    short group = 0;
    inst->getsfldno(field, level, group, 0);
    if (level == nullptr || level->getfref().app == nullptr) return false;
    out.clear();
    do {
      out.push_back({level->getfref(), group});
    } while (out.size() < static_cast<size_t>(kMaxInheritLevels) && top->nextinherited(field, level, group));
    return true;
  }
};

const bool gInstalled = [] {
  static instmembers levels;
  setmemberservice(&levels);
  return true;
}();

// A new object instance of the item's class, constructed at the call's
// location with its parameters; false when construction destroyed it.
bool newobject(tqiAppfmt& item, bool asReference, valpasstype& vp, fldval& result) {
  auto* inst = new (std::nothrow) objectinst(item.fref(), nullptr, nullptr);
  if (inst == nullptr) merror();
  return constructnewobject(inst, asReference, vp, result);
}

// A list of references to the instances of the item's class (empty for
// other class types); parameter 1, when given, limits it to instances the
// current task may see.
bool instancerefs(tqiAppfmt& item, valpasstype& vp, fldval& result) {
  lsttype* list = objectref::newListrefsList();
  if (list == nullptr) return false;
  if (item.fmttype() == kFmtObject && tqappfile::isvalid(item.fref().app)) {
    uchar taskOnly = 0;
    fldval flag;
    if (item.getparmcount(vp) >= 1 && item.getparmval(1, vp, flag)) taskOnly = flag.getlong() != 0 ? 1 : 0;
    threadCritical crit;
    appinst* at = nullptr;
    while (appinst::next(at, item.fref(), 0)) {
      if (auto* object = dynamic_cast<objectinst*>(at)) objectref::addToListrefsList(list, object, taskOnly);
    }
  }
  result.setlist(list, 1, 0);
  return true;
}

}  // namespace

bool constructnewobject(objectinst* inst, bool asReference, valpasstype& vp, fldval& result) {
  instDestroyNotify watch(inst);
  objectref* ref = nullptr;
  if (asReference) {
    ref = new (std::nothrow) objectref(inst, 1);
    if (ref == nullptr) merror();
  }
  locptype loc;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  vp.getparameters(loc, parms, parmlen);
  fldval scratch;
  inst->construct(loc, parms, parmlen, scratch, 0);
  if (!watch.alive()) {
    delete ref;
    return false;
  }
  if (asReference)
    result.setobjref(ref, 1);
  else
    result.setobject(inst, 1);
  return true;
}

bool classlinkanswers::objectmethod(tqiAppfmt& item, short a, valpasstype& vp, fldval& result) {
  // Only a call makes an object: without a parameter list the request goes
  // on to the default chain.
  if ((a == kClassNewObject || a == kClassNewObjectRef) && vp.parmlen != 0 && tqappfile::isvalid(item.fref().app))
    return newobject(item, a == kClassNewObjectRef, vp, result);
  if (a == kClassInstanceRefs) return instancerefs(item, vp, result);
  if (a == kClassNewPool && vp.parmlen != 0 && tqappfile::isvalid(item.fref().app))
    return poolmakers().makepool(item.fref(), &item, vp, result);
  return false;
}
