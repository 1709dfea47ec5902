// The notation items of a toolbar instance (and the number it was made
// with) and of its tools.

#include "menus/tqitoolgroupinst.h"

#include <iterator>
#include <memory>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/groupitem.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "menus/toolgroupinst.h"

namespace {
constexpr short kAttItem = attnums::kOwnValue;
constexpr short kAttTools = kAttObjs;
constexpr short kCanDo = 11;
// The numbers a toolbar instance answers besides an instance's.
constexpr short kInstAnums[] = {kAttTools, 231, 233, 236, 264, 271, 400, 450, 575};
// The numbers a tool answers besides the common ones.
constexpr short kToolAnums[] = {kAttMethods, 250, 262, 404, 441, 444, 506, 571};
}  // namespace

short* tqiToolgroupinst::attnum0() {
  // Built once, then only read by the items of every thread.
  static short* const table = tablewith(kInstAnums, static_cast<int>(std::size(kInstAnums)));
  return table;
}

tqiToolgroupinst::tqiToolgroupinst(appinst* inst, short number, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(inst, kToolgroupinstItem, parent, attnum, attnum0(), ident), mNumber(number) {}

tqiToolgroupinst* tqiToolgroupinst::make(appinst* inst, short number, tqitemref* parent, short attnum) {
  return new tqiToolgroupinst(inst, number, parent, attnum, nullptr);
}

tqitemref* tqiToolgroupinst::dup1(int32_t* ident) const {
  auto* copy = new tqiToolgroupinst(nullptr, mNumber, nullptr, anum(), ident);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

bool tqiToolgroupinst::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // A window's toolbar is named by its class, and that name stays.
  auto* tools = dynamic_cast<toolgroupinst*>(level() != nullptr ? level()->gettop() : nullptr);
  if (a == kAttName && c == 0 && tools != nullptr && tools->getwindow() != nullptr) {
    switch (b) {
      case kOpGet: {
        str255 name;
        if (tqappfileStd* lib = tqappfileStd::openstore(tools->getfref().app))
          classdir(lib).getname(tools->getfref().cls, name);
        result.setchar(name, 0);
        return true;
      }
      case kOpAssign:
      case kOpCanAssign:
        result.setlong(0);
        return true;
      default:
        break;
    }
  }
  if (a == kAttIdent && b == 0 && (c == 0 || c == kCanDo)) {
    // The instance answers first; what it leaves of the ident is the number.
    superinst* at = level();
    if (at != nullptr && at->attrib(this, a, b, c, vp, result)) return true;
    result.setlong(c == kCanDo ? 1 : mNumber);
    return true;
  }
  return tqiAppinst::value1(a, b, c, vp, result);
}

bool tqiToolgroupinst::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0 || !bynumber() || mNumber == 0) return tqiAppinst::token1(loc, capacity, buf, len);
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mNumber, implied(), bynumber());
}

// ---------------------------------------------------------------- tools

short* tqiToolgroupinstobj::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* table = attnums::newtable(kToolAnums, static_cast<int>(std::size(kToolAnums)));
  return table;
}

tqiToolgroupinstobj::tqiToolgroupinstobj(toolgroupinst* inst, short n, tqitemref* parent, short attnum,
                                         int32_t* ident)
    : tqitemref(kToolgroupinstobjItem, parent, attnum, attnum0(), ident),
      mInst(superinst::isvalid(inst) ? inst : nullptr),
      mUnique(mInst ? mInst->ident() : 0),
      mObj(n) {}

tqiToolgroupinstobj* tqiToolgroupinstobj::make(const locptype& loc, toolgroupinst* inst, short n, tqitemref* parent,
                                               short attnum) {
  if (parent == nullptr) {
    tqitemref* owner = tqiToolgroupinst::make(inst, 0, nullptr, 0);
    parent = owner->makeattitem(loc, kAttTools, 0);
    if (parent == nullptr) delete owner;
  }
  return new tqiToolgroupinstobj(inst, n, parent, attnum, nullptr);
}

toolgroupinst* tqiToolgroupinstobj::getinst() const {
  return mInst != nullptr && superinst::isvalid(mInst, mUnique) ? mInst : nullptr;
}

tqitemref* tqiToolgroupinstobj::dup1(int32_t* ident) const {
  auto* copy = new tqiToolgroupinstobj(nullptr, mObj, nullptr, anum(), ident);
  copy->mInst = mInst;
  copy->mUnique = mUnique;
  copyflags(copy);
  return copy;
}

bool tqiToolgroupinstobj::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* tool = dynamic_cast<tqiToolgroupinstobj*>(other);
  return tool != nullptr && tool->mInst == mInst && tool->mUnique == mUnique && tool->mObj == mObj;
}

bool tqiToolgroupinstobj::hascustomatt(superinst** inst, seqpt* where, uchar flag) {
  toolgroupinst* at = getinst();
  if (flag != 0 || at == nullptr) return false;
  if (inst) *inst = at;
  if (where) {
    *where = seqpt{};
    if (mObj > 0) {
      where->app = at->getfref().app;
      where->cls = at->getfref().cls;
      where->group = mObj;
    }
  }
  return true;
}

bool tqiToolgroupinstobj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  toolgroupinst* const inst = getinst();
  if (c == 0 && b == kOpGet && (a == kAttItem || a == attnums::kContainer)) {
    result.setitemref(inst != nullptr ? dup(nullptr) : nullptr, inst != nullptr ? 1 : 0);
    return true;
  }
  if (c == 0 && a == kAttGroup && (b == kOpGet || b == kCanDo)) {
    if (b == kCanDo) {
      result.setlong(1);
      return true;
    }
    std::unique_ptr<tqitemref> owner(inst != nullptr ? tqiToolgroupinst::make(inst, 0, nullptr, 0) : nullptr);
    tqitemref* group = owner != nullptr ? callgroupitem(*owner, kAttTools, vp) : nullptr;
    result.setitemref(group, group != nullptr ? 1 : 0);
    return true;
  }
  if (c == 0 && a == kAttCclass && b == kOpGet && !vp.builtinonly()) {
    // The class that declares the tool: the class of the instance's level
    // the tool was inherited from.
    const locptype none;
    superinst* level = inst != nullptr && mObj > 0 ? inst->toollevel(mObj) : nullptr;
    tqitemref* cls = level != nullptr
                         ? tqiAppfmt::make(vp.location ? *vp.location : none, level->getfref(), kFmtToolbar, nullptr, 0)
                         : nullptr;
    result.setitemref(cls, cls != nullptr ? 1 : 0);
    return true;
  }
  if (c == 0 && a == kAttGroup && b >= groupops::kOpFindName && b <= groupops::kOpRemove && inst != nullptr) {
    // A method of the group: the instance's group of tools answers it.
    tqitemref* near = findparent(kAttTools, kAttTools);
    tqitemref* owner = near != nullptr ? near->parent() : nullptr;
    std::unique_ptr<tqitemref> made(owner == nullptr ? tqiToolgroupinst::make(inst, 0, nullptr, 0) : nullptr);
    return inst->objs(owner != nullptr ? *owner : *made, kAttTools, b, c, vp, result);
  }
  if (a == kAttMethods && inst != nullptr && mObj > 0) {
    // The tool's methods where the instance keeps them: at the level and
    // in the group that own them.
    superinst* level = nullptr;
    short group = 0;
    inst->getsfldno(mObj, level, group, 0);
    fmtref ref = level != nullptr ? level->getfref() : inst->getfref();
    return tqiAppfmt::procs(this, ref, group, kAttMethods, b, c, vp, result, inst, mObj);
  }
  if (inst != nullptr && mObj > 0 && inst->objattrib(this, mObj, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiToolgroupinstobj::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // A tool found by its ident is written by its ident, which stays when
  // tools are added or removed before it.
  toolgroupinst* const inst = getinst();
  std::unique_ptr<appfmt> fmt = inst != nullptr ? inst->ownclass() : nullptr;
  if (anum() != 0 || !bynumber() || fmt == nullptr || toolgroupinst::toolrow(*fmt, mObj, 0) == nullptr)
    return tqitemref::token1(loc, capacity, buf, len);
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, fmt->getfldident(mObj), implied(), bynumber());
}
