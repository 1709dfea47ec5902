// The variable item: making it with its group, its field reference, its
// simple form, comparison, token, and the attributes it answers itself
// before handing the rest to the list the variable holds.

#include "engine/notation/tqivar.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqivardef.h"

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/instview.h"
#include "core/iface/objectview.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/appinstsvc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/objectvals.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kAttValue = attnums::kOwnValue;
// The totals a report keeps for a variable: count, sum to greatest.
constexpr short kAttCount = 53;
constexpr short kAttSum = 615;
constexpr short kAttGreatest = 618;

// Kinds whose variables do not belong to a library.
bool locationfree(int32_t fn) { return fldfnxn::ishash(fn) || fn == kFnEventParm || fn == kFnConstant; }

// The attributes that copy a list out, change it or run calculations or
// parameters over it: the list is locked while they run, so that a method
// that assigns the variable meanwhile does not free it under them.
bool workslong(short a) {
  switch (a) {
    case 0: case attnums::kFirst: case attnums::kAdd: case attnums::kAddbefore: case attnums::kAddafter:
    case attnums::kNext: case attnums::kRemove: case kListBindCols: case kListDefine: case kListDefineFromClass:
    case kListCopyDefinition:
    case kListSearch: case kListSort: case kListMerge: case kListCalcTotal:
      return true;
    default:
      return false;
  }
}

// The errors of the binary attributes: a row without data file storage
// moves no binary data in parts; no row for the variable's kind.
constexpr int32_t kErrNoParts = 8150;
constexpr int32_t kErrNoRow = 1232;
// A reference chain is followed at most this many item-reference steps.
constexpr int kMaxChain = 20;

}  // namespace

tqiVar::tqiVar(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kVarItem, parent, anum, listnotation::allattnums(), check), mLoc(loc), mFn(fn), mXn(xn) {}

tqiVar* tqiVar::make(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, fn);
  return new tqiVar(loc, fn, xn, parent, anum, nullptr);
}

short tqiVar::groupanum(int32_t fn) {
  if (fldfnxn::ishash(fn)) return kGroupHash;
  switch (fn) {
    case kFnEventParm: return kGroupEvent;
    case kFnRowColumn: return kGroupRowColumns;
    case kFnTaskVar: return kGroupTask;
    case kFnInstVar: return kGroupInstance;
    case kFnClassVar: return kGroupClass;
    case kFnLocalVar: return kGroupLocal;
    default: return kGroupFile;
  }
}

tqitemref* tqiVar::makegroup(const locptype& loc, int32_t fn) {
  tqitemref* root = tqiRoot::make();
  root->setimplied(1);
  if (fldfnxn::ishash(fn) || fn == kFnEventParm) {
    tqitemref* group = root->makeattitem(loc, groupanum(fn), 0);
    if (group == nullptr) return root;
    group->setimplied(1);
    return group;
  }
  // The owners of the other groups (instance, class, method and file class
  // items) are not built yet: the path starts at the root, as it does when
  // the owner is missing.
  return root;
}

tqitemref* tqiVar::getgroup(uchar& owned) {
  owned = 0;
  const short g = groupanum(mFn);
  for (tqitemref* p = validparent(); p != nullptr; p = p->validparent())
    if (p->anum() == g) return p;
  if (!locvalid()) return nullptr;
  owned = 1;
  return makegroup(mLoc, mFn);
}

bool tqiVar::locvalid() const { return locationfree(mFn) || mLoc.isvalid(); }

void tqiVar::getfnxn(fldfnxn& ref, uchar follow) const {
  ref.set1(qnil);
  if (!locvalid()) {
    ref.loc = locptype{};
    return;
  }
  ref.set(mLoc, mFn, mXn);
  ref.chan = getchan();
  if (follow) {
    fldfnxn target;
    if (dmcGetchain(ref, target, 1)) ref = target;
  }
}

namespace {
serviceslot<tableobjectservice>& tableobjectslot() {
  static serviceslot<tableobjectservice> s;
  return s;
}
}  // namespace

tqitemref* tableobjectservice::make(tqiVar*, short) { return nullptr; }
tableobjectservice* settableobjectservice(tableobjectservice* maker) { return tableobjectslot().set(maker); }
tableobjectservice& tableobjects() { return tableobjectslot().get(); }

tqitemref* tqiVar::makeattitem1(const locptype& loc, short anum) {
  if (anum == kAttSessionObject || anum == kAttStatementObject)
    if (tqitemref* item = tableobjects().make(this, anum)) return item;
  // The variable's definition, unless it refers to an item (which then
  // answers the attribute itself).
  if (anum == attnums::kContainer && locvalid()) {
    fldfnxn ref;
    getfnxn(ref, mRaw ? 0 : 1);
    if (!ref.irefset() && ref.fn != 0) return tqiVardef::make(ref.loc, ref.fn, ref.xn, -1, -1, this, anum);
  }
  return tqitemref::makeattitem1(loc, anum);
}

tqitemref* tqiVar::dup1(int32_t* check) const {
  auto* copy = new tqiVar(mLoc, mFn, mXn, nullptr, anum(), check);
  copy->mRaw = mRaw;
  copyflags(copy);
  return copy;
}

bool tqiVar::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kVarItem) return false;
  auto* var = static_cast<tqiVar*>(other);
  if (var->getchan() != getchan()) return false;
  fldfnxn mine, theirs;
  mine.set(mLoc, mFn, mXn);
  theirs.set(var->mLoc, var->mFn, var->mXn);
  return mine.equal(theirs, 0);
}

bool tqiVar::issimplefnxn(uchar sameLocation, uchar groupsOnly, uchar strict, locptype& loc, int32_t& fn,
                          int16_t& xn) {
  const locptype given = loc;
  fn = 0;
  xn = 0;
  if (sameLocation && !fldfnxn::fnequal(given, mFn, mLoc, mFn)) return false;
  if (mXn <= 0) return false;
  if (strict && (mFn == kFnTaskVar || mLoc.inherited)) return false;
  if (getchan() != nullptr) return false;
  if (groupsOnly) {
    // Only the items that hold variables may stand above a plain variable.
    const short g = groupanum(mFn);
    for (tqitemref* p = validparent(); p != nullptr; p = p->validparent())
      if (p->kind() != tqiRoot::kRootKind && p->anum() != g) return false;
  }
  loc = mLoc;
  fn = mFn;
  xn = mXn;
  return true;
}

bool tqiVar::hascustomatt(superinst** inst, seqpt*, uchar strict) {
  if (inst == nullptr) return true;
  *inst = nullptr;
  fldfnxn ref;
  getfnxn(ref, 1);
  if (ref.isempty1()) return false;
  // An item the variable refers to answers for itself: its value read here
  // would be a copy, whose object would go with it when this returns.
  auto askitem = [&](tqitemref* target) {
    if (target == nullptr) return false;
    if (target->isresolved(0)) return target->hascustomatt(inst, nullptr, strict);
    tqitemref* resolved = nullptr;
    const bool ok = target->resolve(mLoc, resolved, 0) && resolved && resolved->hascustomatt(inst, nullptr, strict);
    delete resolved;
    return ok;
  };
  if (ref.irefset()) return askitem(ref.getitemref());
  fldval v;
  dmcGetfval(ref, valpasstype::kAnyType, valpasstype::kAnySubtype, v);
  if (v.gettype() == kItemref) return askitem(v.getliveitem());
  // An object variable (or an object reference) names the instance it
  // holds, whose levels answer its custom attributes. The first variable
  // that does so is the one the object is known by, and its holder's task
  // is the object's.
  if (v.gettype() == kObject || v.gettype() == fftObjectReference) {
    objectinst* object = v.getobjectinst();
    if (object != nullptr) objects().setholder(object, ref, nullptr, 0);
    *inst = objects().level(object);
    return object != nullptr;
  }
  if (strict) return false;
  qlist h;
  h = ref;
  if (lsttype* list = h.getlist()) {
    if (list->getinst()) *inst = instances().level(list->getinst());
  }
  // Instances do not yet tell the method position of their custom
  // attributes; the answer is that the variable may have them.
  return true;
}

bool tqiVar::isresolved1(uchar) const { return true; }

void tqiVar::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) {
  if (anum() != 0) {
    tqitemref::name1(loc, name, separate, check, opt);
    return;
  }
  separate = 1;
  check = 1;
  fldfnxn ref;
  getfnxn(ref, 0);
  str255 text;
  if (locvalid()) tqclientsvc::getname(ref, 0, 0, text);
  name.setchar(text, 0);
}

bool tqiVar::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0)
    return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  // The groups that would find a variable by its number when the token is
  // read back are not built, so the variable is written by its name, which
  // the reader looks up at the place where the path runs.
  fldfnxn ref;
  ref.set(mLoc, mFn, mXn);
  str255 name;
  if (!tqclientsvc::getname(ref, 0, 0, name) || name.empty()) return false;
  name.convcset(kCsetNative);
  return nottokens::addtoken(loc, capacity, buf, len, ntyName, name.chars(), name.len(), implied(), bynumber());
}

bool tqiVar::isCEvalid1(const locptype& loc, strxxx& errortext) {
  fldfnxn ref;
  ref.set(loc, mFn, mXn);
  return ref.isCEvalid(errortext);
}

bool tqiVar::refersnowhere(const fldfnxn& ref) const {
  // A reference followed to nothing leaves the reference empty.
  if (mRaw || ref.irefset() || ref.fn != 0) return false;
  fldfnxn at;
  at.set(mLoc, mFn, mXn);
  finfotype info;
  return tqclientsvc::getfinfo(at, info, nullptr, 0) && info.type == kItemref;
}

bool tqiVar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  fldfnxn ref;
  const bool valid = locvalid();
  getfnxn(ref, !mRaw && a != 16 && a != 17 ? 1 : 0);

  if (valid && (a == 16 || a == 17) && (b == 0 || b == kAttCanDo || (a == 17 && (b == kAttAssign || b == kAttCanAssign))))
    return refchain(ref, a, b, vp, result);
  if (valid && a >= 730 && a <= 734 && (b == 0 || b == kAttCanDo)) return binaryparts(ref, a, b, vp, result);
  // A report that is printing its totals keeps them for the variable.
  if (valid && b == 0 && (a == kAttCount || (a >= kAttSum && a <= kAttGreatest)) && vp.location != nullptr &&
      vp.location->inst != nullptr) {
    if (appinsts().totalattrib(vp.location->inst, a, &ref, nullptr, 0, result)) return true;
  }

  if (b == 0 && valid) {
    switch (a) {
      case kAttValue:
        if (!hasparms(vp)) {
          dmcGetfval(ref, vp.exptype, vp.expsubtype, result);
          return true;
        }
        break;
      case kAttName:
        if (anum() == 0) {
          str255 name;
          if (refersnowhere(ref))
            name.set("#???", kCsetNative);  // the name of a reference to nothing
          else
            tqclientsvc::getname(ref, 0, 0, name);
          result.setchar(name, 0);
          return true;
        }
        break;
      case kAttDesc:
        if (mFn == kFnConstant) {
          str255 text;
          fldval::getpreconstdesc(mXn, text);
          result.setchar(text, 0);
          return true;
        }
        break;
      case 4:
      case 5:
      case 6: {
        finfotype info;
        str255 classname;
        if (tqclientsvc::getfinfo(ref, info, &classname, 0)) {
          finfotofval(a, info.type, info.subtype, info.length, classname, result);
          return true;
        }
        break;
      }
      case kAttMaxParms:
        result.setlong(2);
        return true;
      case kAttLibrary:
        // The library that holds the variable's definition.
        if (ref.irefset() || ref.fn == 0) break;
        if (ref.fn == kFnRowColumn || ref.fn == kFnClassVar || ref.fn == kFnTaskVar || ref.fn == kFnInstVar ||
            ref.fn == kFnLocalVar || (ref.fn >= 1 && ref.fn <= 99) || (ref.fn >= 256 && ref.fn <= kFnFileLast)) {
          if (!openlibs::isopen(ref.loc.app)) break;
          result.setitemref(tqiAppfile::make(ref.loc, ref.loc.app, nullptr, 0), 1);
          return true;
        }
        break;
      case attnums::kContainer:
        // The variable's own definition; a variable that refers to an item
        // passes the request on to it.
        if (ref.irefset() || ref.fn == 0) break;
        result.setitemref(tqiVardef::make(ref.loc, ref.fn, ref.xn, -1, -1, nullptr, 0), 1);
        return true;
      case kAttAssign: {
        fldval v;
        getparmval(1, vp, v);
        dmcPutfvalSetref(ref, v);
        result.setlong(1);
        return true;
      }
      case kAttCanAssign:
        result.setlong(mFn == kFnConstant ? 0 : 1);
        return true;
      case kAttGroup: {
        // Only of the variable itself: an item it refers to answers for
        // itself.
        if (ref.irefset()) break;
        uchar owned = 0;
        tqitemref* group = getgroup(owned);
        if (group != nullptr) {
          result.setitemref(owned ? group : group->dup(nullptr), 1);
          return true;
        }
        break;
      }
      case kAttIdent:
        if (ref.irefset()) break;
        result.setlong(mXn);
        return true;
      case objectvals::kDeleteRef:
      case objectvals::kDuplicateRef:
      case objectvals::kIsRef:
        if (objectrefattrib(ref, a, result)) return true;
        break;
      default:
        break;
    }
  } else if (b == 0 && a == kAttValue && !hasparms(vp)) {
    result.setempty(kCharacter, 0);
    return true;
  } else if (b == kAttCanDo && valid && (a == kAttGroup || a == kAttIdent)) {
    result.setlong(1);
    return true;
  } else if (b == 0 && a == kAttAssign) {
    result.setlong(0);
    return true;
  }

  if (valid) {
    qlist h;
    h = ref;
    if (lsttype* list = h.getlist()) {
      if (workslong(a)) {
        // Held while the attribute runs: a method that gives the variable
        // a new value meanwhile leaves this list to the lock to free.
        listlock lock;
        list = lock.set(ref);
        if (list && listnotation::listattrib(this, list, a, b, c, vp, result)) return true;
      } else if (listnotation::listattrib(this, list, a, b, c, vp, result)) {
        return true;
      }
      // The table instance of a list answers what the list does not; the
      // list is asked in place, as a copy of it would carry a copy of the
      // instance.
      if (appinst* table = list->getinst()) {
        listlock lock;
        lock.set(ref);
        if (objectvals::objectattrib(instances().level(table), this, a, b, c, vp, result)) return true;
      }
    }
    // What the variable does not answer itself goes to the object it holds.
    superinst* inst = nullptr;
    if (hascustomatt(&inst, nullptr, 1) && objectvals::objectattrib(inst, this, a, b, c, vp, result)) return true;
    // A variable that refers to a notation item (a line or cell of a list,
    // a class) passes the rest on to that item.
    if (ref.irefset()) {
      tqitemref* held = ref.getitemref();
      if (held != nullptr && listnotation::forwardrequest(held, a, b, c, vp, result)) return true;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiVar::objectrefattrib(fldfnxn& ref, short a, fldval& result) {
  // Only a variable declared an object reference answers these; any other
  // goes on to what it holds.
  finfotype info;
  if (!dmcGetftyp(ref, info, nullptr) || info.type != fftObjectReference) return false;
  fldval held;
  dmcGetfval(ref, valpasstype::kAnyType, valpasstype::kAnySubtype, held);
  return objectvals::refattrib(held.getobjectinst(), a, result);
}

bool tqiVar::refchain(fldfnxn& ref, short a, short b, valpasstype& vp, fldval& result) {
  // The level attribute 17 asks for: parameter 1, or 0 to assign.
  int32_t wanted = 0;
  if (a == 17 && b == 0) {
    fldval level;
    getparmval(1, vp, level);
    wanted = level.getlong();
  }
  tqtrans* trans = transof(&ref.loc);
  fldfnxn at = ref;
  int level = -1;
  int steps = 0;
  for (;;) {
    crbtype* row = nullptr;
    if (trans == nullptr || !trans->getcrb(at, row, 0, 0, 0) || row == nullptr || row->rowkind() == 3) break;
    locptype loc;
    int32_t fn = 0;
    int16_t xn = 0;
    tqchan* chan = nullptr;
    if (!at.getsimplefnxn(loc, fn, xn, chan)) break;
    finfotype info;
    row->getftyp(loc, xn, info, 1);
    if (level < 0) {
      if (b == kAttCanAssign || b == kAttCanDo) {
        result.setlong(info.type == kItemref ? 1 : 0);
        return true;
      }
      level = 0;
    }
    if (a == 17 && level == wanted && info.type != kFieldreference) {
      if (b == kAttAssign) {
        fldfnxn target;
        if (info.type != kItemref || !getparmfnxn(1, vp, target) || !target.irefset()) break;
        fldval v;
        v.setitemref(target.getitemref()->dup(nullptr), 1);
        row->putfval(xn, v, 0, 0, 0, &loc);
        result.setlong(1);
        return true;
      }
      auto* raw = new tqiVar(loc, fn, xn, nullptr, 0, nullptr);
      raw->setparent(makegroup(loc, fn), 0);
      raw->mRaw = 1;
      result.setitemref(raw, 1);
      return true;
    }
    fldfnxn next;
    uchar isitem = 0;
    if (!row->getchain(loc, xn, next, &isitem)) break;
    if (isitem) {
      ++level;
      if (++steps >= kMaxChain) break;
    }
    at = next;
  }
  if (a == 16) {
    result.setlong(level < 0 ? 0 : level);
  } else if (b == kAttAssign || b == kAttCanDo) {
    result.setlong(0);
  } else {
    result.setitemref(new tqitemref, 1);
  }
  return true;
}

bool tqiVar::binaryparts(fldfnxn& ref, short a, short b, valpasstype& vp, fldval& result) {
  tqtrans* trans = transof(&ref.loc);
  crbtype* row = nullptr;
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  if (trans == nullptr || !ref.getsimplefnxn(loc, fn, xn, chan) || !trans->getcrb(ref, row, 0, 0, 0) || !row) {
    if (b == kAttCanDo) {
      result.setlong(a == 731 || a == 732 ? 0 : 1);
      return true;
    }
    setrterror(kErrNoRow);
    result.setlong(0);
    return true;
  }
  const bool parts = row->rowkind() < kRowNoFile;
  if (b == kAttCanDo) {
    result.setlong(a == 731 || a == 732 ? (parts ? 1 : 0) : 1);
    return true;
  }
  short err = 0;
  switch (a) {
    case 730:
      result.setlong(row->istruncated(xn) ? 1 : 0);
      return true;
    case 734:
      result.setlong(row->binsize(xn));
      return true;
    default:
      break;
  }
  if (!parts) {
    setrterror(kErrNoParts);
    result.setlong(0);
    return true;
  }
  int32_t answer = 0;
  if (a == 733) {
    answer = row->diskSize(xn, err);
  } else {
    fldval offset, length;
    getparmval(1, vp, offset);
    getparmval(2, vp, length);
    answer = a == 731 ? row->readBlob(xn, offset.getlong(), length.getlong(), err)
                      : row->writeBlob(xn, offset.getlong(), 0, err);
  }
  if (err) setrterror(err);
  result.setlong(answer);
  return true;
}

tqitemref* tqitemref::makevar(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short flags) {
  return tqiVar::make(loc, fn, xn, parent, flags);
}
