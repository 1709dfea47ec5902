// The built-in attributes of instances as notation asks them: those every
// level answers (class, variables, methods, type, task) and those only the
// top level has (name, private flag, close, can close). Apart from the item
// because these read and change the instance itself.

#include <memory>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"

namespace {

// A name an instance cannot take: longer than it keeps.
constexpr int16_t kErrBadName = 1546;

// Attribute numbers up to this one are never taken by class methods.
constexpr short kLastFixedAnum = 59;

// Whether an item stands for the instance itself: a member of a group, or
// the current instance or one of the tasks the root names (the current,
// the active and the built-in task) or the related task a task item names,
// which stand for the instance they are bound to. An instance item made for
// any other attribute of an object stands for that attribute.
bool standsforitself(const tqitemref* item) {
  constexpr short kCurrentInstance = 77;
  const short anum = item->anum();
  return anum == 0 || anum == kCurrentInstance || attnums::isroottask(anum) ||
         (anum == appinst::kRelatedTask && item->kind() == tqitemref::kTaskopenItem);
}

// The variable of kind fn named name in the level's definition of that
// kind: its number, 0 when it has none.
short findvariable(superinst* level, int32_t fn, const strxxx& name) {
  rdeftype* def = nullptr;
  uchar owned = 0;
  // The shared definition first: a name is sought here on every call made
  // through notation, and the library's copy would be made and freed each
  // time.
  if (fn == 126) {
    if (!level->getffmt(126, def)) return 0;
  } else if (!dmcGetffmt(level->getloc(), fn, def) && !dmrGetlibffmt(level->getloc(), fn, 0, 0, def, owned)) {
    return 0;
  }
  short n = 0;
  const bool hit = def != nullptr && def->findname(name, n, tqclientsvc::ignfldcase(level->getfref().app));
  if (owned) delete def;
  return hit ? n : 0;
}

// A variables group item (kind fn at loc) answering (a, b, c) with a the
// group attribute: the group itself for operation 0, else the group's own
// attribute b.
bool vargroup(const locptype& loc, int32_t fn, short b, short c, valpasstype& vp, fldval& result) {
  tqitemref* group = tqiVar::makegroup(loc, fn);
  if (group == nullptr) {
    result.setitemref(nullptr, 0);
    return true;
  }
  if (b == 0) {
    result.setitemref(group, 1);
    return true;
  }
  // The group's operations ($count, $first, $next...) run on the root's
  // group of that kind, at the level's location (not the caller's): asked
  // of the bare root they answered nothing.
  std::unique_ptr<tqitemref> owned(group);
  tqitemref* kindgroup = group->makeattitem(loc, tqiVar::groupanum(fn), 0);
  if (kindgroup != nullptr && kindgroup != group) {
    owned.release();
    owned.reset(kindgroup);
  }
  // The request names no member item of its own for the list and count
  // operations: the group walks itself.
  const bool walk = c == 0 && b >= attnums::kMakelist && b <= attnums::kCount;
  const locptype* caller = vp.location;
  vp.location = &loc;
  if (walk)
    owned->makelist(b, vp, result);
  else
    owned->value(b, c, 0, vp, result);
  vp.location = caller;
  return true;
}

}  // namespace

bool superinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  // A class method registered under a number of a built-in attribute
  // overrides it (only above the fixed numbers).
  if (attnum > kLastFixedAnum && !block.builtinonly() &&
      customattrib(item, 0, nullptr, attnum, op, sub, block, result))
    return true;
  const bool hasclass = fmtref::isvalid(mRef);
  switch (attnum) {
    case 4:
    case 5:
    case 6:
      if (op != 0) return false;
      tqitemref::finfotofval(attnum, kItemref, item ? static_cast<short>(item->kind()) : 0, 0, result);
      return true;
    case 20:
      if (op != 0 || !hasclass) return false;
      result.setitemref(tqiAppfmt::make(mLoc, mRef, mType, nullptr, 0), 1);
      return true;
    case 28:
      if (op != 0) return false;
      result.setitemref(tqiAppinst::make(this), 1);
      return true;
    case 40: {
      if (sub != 0 || item == nullptr) return false;
      if (op == 11) {
        result.setlong(1);
        return true;
      }
      if (op != 0) return false;
      fldval param;
      if (!item->getparmval(1, block, param)) return false;
      str255 name;
      param.getchar(name, 0);
      if (name.len() == 0) return false;
      // Instance variables of every level first, then class variables.
      for (int32_t fn : {126, 121}) {
        for (superinst* level = this; level != nullptr; level = level->mNext) {
          const short n = findvariable(level, fn, name);
          if (n == 0) continue;
          locptype at = level->mLoc;
          if (mTop == nullptr || level != static_cast<superinst*>(mTop)) at.inherited = 1;
          tqitemref* parent = item->dup(nullptr);
          result.setitemref(tqiVar::make(at, fn, n, parent, 0), 1);
          return true;
        }
      }
      return false;
    }
    case 106: {
      appinst* whole = mTop;
      superinst* task = gettask();
      appinst* caller = block.location ? block.location->getcallinginst() : nullptr;
      if (hasclass && whole != nullptr && task != nullptr && caller != nullptr && caller->gettask() == task)
        return vargroup(locptype(task, task->getfref()), 125, op, sub, block, result);
      if (op == 0) result.setitemref(nullptr, 0);
      return true;
    }
    case 140:
      if (op != 0) return false;
      result.setconstant(14, 29, mType);
      return true;
    case kClassIvars:
    case 146: {
      // An instance's $ivars is its $instvars: the variables of a level in a library opened for one task are seen
      // by the level itself and by instances of classes of that library.
      appinst* caller = block.location ? block.location->getcallinginst() : nullptr;
      const bool sees = mRef.app == nullptr || mRef.app->getprivate() == nullptr ||
                        (caller != nullptr && (caller == mTop || caller->getfref().app == mRef.app));
      if (hasclass && sees) return vargroup(mLoc, 126, op, sub, block, result);
      if (op == 0) result.setitemref(nullptr, 0);
      return true;
    }
    case 153: {
      if (!hasclass) return false;
      superinst* level = nullptr;
      short group = 0;
      getsfldno(0, level, group, 0);
      fmtref ref = level->mRef;
      return tqiAppfmt::procs(item, ref, group, 153, op, sub, block, result, level, 0);
    }
    case 162: {
      if (op != 0 || item == nullptr) return false;
      fldval param;
      tqiAppfmt* cls = nullptr;
      if (item->getparmval(1, block, param)) cls = tqiAppfmt::classof(param.getliveitem());
      result.setlong(cls != nullptr && getsuperinst(cls->fref()) != nullptr ? 1 : 0);
      return true;
    }
    case 320: {
      if (op != 0) return false;
      superinst* task = gettask();
      if (task == nullptr) {
        result.setitemref(nullptr, 0);
        return true;
      }
      // The task's item comes from the task layer; without it the
      // attribute is not answered.
      tqitemref* item = maketaskitem(task->gettop(), nullptr, 0);
      if (item == nullptr) return false;
      result.setitemref(item, 1);
      return true;
    }
    default:
      return false;
  }
}

bool appinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  if (superinst::attrib(item, attnum, op, sub, block, result)) return true;
  if (sub != 0) return false;
  switch (attnum) {
    case 1:
      if (op == 0) {
        if (item != nullptr && !standsforitself(item)) return false;
        str255 name;
        getname(name);
        result.setchar(name, 0);
        return true;
      }
      if (op == 9) {
        // A name too long to keep is refused, and the instance keeps its
        // name.
        str255 text;
        if (item != nullptr && !item->getparmname(1, block, text)) {
          setrterror(kErrBadName);
          result.setlong(0);
          return true;
        }
        result.setlong(setname(&text, 0) ? 1 : 0);
        return true;
      }
      if (op == 10) {
        result.setlong(1);
        return true;
      }
      return false;
    case 321:
      if (op == 0) {
        result.setlong(isprivate() ? 1 : 0);
        return true;
      }
      if (op == 9) {
        // Menus are not installed in a menu bar yet, so a menu instance is
        // never refused for being installed.
        const bool allowed = mType != kInstObject && gettaskinst() == currenttask();
        if (allowed) {
          fldval param;
          double on = 0;
          short dp = 0;
          if (item != nullptr && item->getparmval(1, block, param)) param.getnum(on, dp);
          setprivate(on != 0);
        }
        result.setlong(allowed ? 1 : 0);
        return true;
      }
      if (op == 10) {
        result.setlong(mType != kInstObject ? 1 : 0);
        return true;
      }
      return false;
    case 323:
    case 324: {
      if (op != 0) return false;
      const bool may = item != nullptr && item->hasparms(block) && !checkprivate(0);
      bool answer = false;
      // The can-close message is not sent: this attribute is what it reaches.
      if (may) answer = attnum == 323 ? close(1, 1, 1) : canclose(0, currenttask(), 0);
      result.setlong(answer ? 1 : 0);
      return true;
    }
    case 329:
      if (op != 0) return false;
      result.setlong(1);
      return true;
    case kRelatedTask:
    case kCanBeActive:
    case kIdeTask:
      return taskattrib(item, attnum, op, block, result);
    default:
      return false;
  }
}

bool appinst::taskattrib(tqitemref* item, short attnum, short op, valpasstype& block, fldval& result) {
  if (mType != kInstTask && mType != kInstRemoteTask) return false;
  if (op == 10) {
    result.setlong(1);
    return true;
  }
  if (op == 0) {
    if (attnum == kRelatedTask) {
      tqitemref* related = maketaskitem(relatedtask(), nullptr, 0);
      if (related == nullptr) return false;
      result.setitemref(related, 1);
    } else {
      const uchar bit = attnum == kCanBeActive ? kTaskNoActivate : kTaskShared;
      const bool on = (mTaskFlags & bit) != 0;
      result.setlong(on == (attnum == kIdeTask) ? 1 : 0);
    }
    return true;
  }
  if (op != 9) return false;
  // Only the current task changes itself; the related task and whether it
  // may be active may also be changed on the built-in task, which is never
  // a task of the development environment.
  const bool builtin = this == builtintask;
  bool allowed = this == currenttask() || (builtin && attnum != kIdeTask);
  if (attnum == kIdeTask && builtin) allowed = false;
  fldval param;
  const bool given = item != nullptr && item->getparmval(1, block, param);
  if (allowed && attnum == kRelatedTask) {
    // Only an item of a live task will do.
    tqitemref* named = given ? param.getliveitem() : nullptr;
    auto* taskitem = named != nullptr && named->kind() == tqitemref::kTaskopenItem
                         ? dynamic_cast<tqiAppinst*>(named)
                         : nullptr;
    superinst* level = taskitem ? taskitem->level() : nullptr;
    appinst* task = level ? level->gettop() : nullptr;
    allowed = task != nullptr && (task->gettype() == kInstTask || task->gettype() == kInstRemoteTask);
    if (allowed) setrelatedtask(task);
  } else if (allowed) {
    double value = 0;
    short dp = 0;
    if (given) param.getnum(value, dp);
    const uchar bit = attnum == kCanBeActive ? kTaskNoActivate : kTaskShared;
    // The flag of 326 is kept the other way round: every task but the
    // built-in one starts able to become active.
    const bool set = (value != 0) == (attnum == kIdeTask);
    mTaskFlags = set ? static_cast<uchar>(mTaskFlags | bit) : static_cast<uchar>(mTaskFlags & ~bit);
  }
  result.setlong(allowed ? 1 : 0);
  return true;
}

bool appinst::attrib(short attnum, locptype* loc, uchar* params, int32_t paramLen, fldval* result) {
  if (!candoattrib()) return false;
  std::unique_ptr<tqitemref> item(tqiAppinst::make(this));
  valpasstype block(item.get(), loc ? *loc : mLoc, params,
                    params == nullptr && paramLen == 0 ? valpasstype::kEmptyList : paramLen);
  fldval scratch;
  return attrib(item.get(), attnum, 0, 0, block, result ? *result : scratch);
}
