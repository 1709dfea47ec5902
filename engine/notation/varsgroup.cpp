// The groups of variables (tqitemref::vars): hash variables, event
// parameters, class, task, instance and local variables and the fields of
// the current file class, found by name or number and walked, each member a
// variable item looked up anew at every use; and the groups of a class's
// stored definitions, which can also be added to and removed from.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/calc/names.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/tqivardef.h"
#include "engine/notation/valpass.h"

using namespace groupops;

namespace {

// A variable found by identifier may have any number up to this.
constexpr int32_t kMaxVarIdent = 400;
// Superclasses searched after the class itself.
constexpr int kMaxSuperLevels = 9;
// A variable added to a group takes a column below this.
constexpr short kMaxAddedColumn = 400;
// The parameter counts of add (1 to 5; the positional forms take one more)
// and the descriptions of add and remove.
constexpr short kAddParmCounts = (5 << 8) | 1;
constexpr short kDescAddVar = 1909;
constexpr short kDescRemoveVar = 1906;
// A column number a walk of definitions stays below.
constexpr short kMaxColumn = 32767;

// Whether the variables of a kind are inherited from superclasses.
bool inherited(int32_t kind) { return kind == kFnClassVar || kind == kFnTaskVar || kind == kFnInstVar; }

// The stored definitions of the hash variables and event parameters are
// the live ones, which the caller never frees.
bool storedislive(int32_t kind) { return kind == kFnHash || kind == kFnEventParm; }

// The locations whose definitions a group of a kind shows, the group's own
// first: for inherited kinds up to nine superclasses, for task variables
// from the location's task (none when it has no task).
std::vector<locptype> levels(const locptype& loc, int32_t kind, bool climb) {
  std::vector<locptype> out;
  locptype at = loc;
  if (kind == kFnTaskVar && !at.maketasklocp()) return out;
  out.push_back(at);
  if (!climb || !inherited(kind)) return out;
  for (int i = 0; i < kMaxSuperLevels && at.nextsuper(1); ++i) out.push_back(at);
  return out;
}

// A definition with the ownership getffmt gives.
struct heldffmt {
  rdeftype* def = nullptr;
  std::unique_ptr<rdeftype> owned;
};

// The record definition that lists the variables of a kind at a location:
// the live one (not owned) unless stored is set; the stored one (owned,
// except for the kinds whose stored definition is the live one) when
// stored is set or when a kind 120, 125 or 126 has no live one.
bool getffmt(const locptype& loc, int32_t kind, short mfield, short mnum, uchar stored, heldffmt& out) {
  out.def = nullptr;
  out.owned.reset();
  if (!stored && dmcGetffmt(loc, kind, out.def) && out.def != nullptr) return true;
  out.def = nullptr;
  if (!stored && kind != kFnRowColumn && kind != kFnTaskVar && kind != kFnInstVar) return false;
  uchar owned = 0;
  if (!dmrGetlibffmt(loc, kind, mfield, mnum, out.def, owned) || out.def == nullptr) {
    if (owned) delete out.def;
    out.def = nullptr;
    return false;
  }
  if (owned && !storedislive(kind)) out.owned.reset(out.def);
  return true;
}

bool ignorecase(const locptype& loc) { return tqclientsvc::ignfldcase(loc.app); }

// The column of a name in a definition, 0 when none; the variable about to
// be inherited is not taken.
short findcolumn(rdeftype& def, int32_t kind, const strxxx& name, uchar nocase) {
  short n = 0;
  if (def.fldcnt() <= 0 || !def.findname(name, n, nocase)) return 0;
  if (kind == inheritingfn && n == inheritingxn) return 0;
  return n;
}

// One named variable of a group, at the level that defines it.
struct entry {
  str255 name;
  size_t level = 0;
  short number = 0;
};

// The named variables of a group, sorted by name (the library's case rule);
// a superclass's variable whose name a nearer level has is hidden by it.
std::vector<entry> members(const std::vector<locptype>& at, int32_t kind, short mfield, short mnum) {
  std::vector<entry> out;
  if (at.empty()) return out;
  const uchar nocase = ignorecase(at[0]) ? 1 : 0;
  for (size_t level = 0; level < at.size(); ++level) {
    heldffmt held;
    if (!getffmt(at[level], kind, mfield, mnum, 0, held)) continue;
    const size_t nearer = out.size();
    for (short f = 1; f <= held.def->fldcnt(); ++f) {
      entry m;
      held.def->getname(f, m.name);
      if (m.name.empty()) continue;
      bool hidden = false;
      for (size_t i = 0; i < nearer && !hidden; ++i) hidden = out[i].name.compare(m.name, nocase) == 0;
      if (hidden) continue;
      m.level = level;
      m.number = f;
      out.push_back(m);
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [&](const entry& x, const entry& y) { return x.name.compare(y.name, nocase) < 0; });
  return out;
}

// Parameter i of the call as text and as an integer.
str255 parmtext(tqitemref& item, short i, valpasstype& vp) {
  str255 text;
  fldval v;
  if (item.getparmval(i, vp, v) && !v.isnull()) v.getchar(text, 0);
  return text;
}
int32_t parmlong(tqitemref& item, short i, valpasstype& vp) {
  fldval v;
  if (!item.getparmval(i, vp, v) || v.isnull()) return 0;
  return v.getlong();
}

// Whether a group can add and remove variables: groups of definitions,
// except those of the hash variables and event parameters.
bool canchange(int32_t kind, uchar defs) { return defs != 0 && !storedislive(kind); }

// The number of a name in the hash variables' own forms ("#12", "#3F",
// "#5D2"), 0 for any other name.
short hashnumber(const strxxx& upper) {
  int32_t fn = 0;
  short xn = 0;
  return tqclientnames::hashname(upper, fn, xn) ? xn : 0;
}

// The variable parameter 1 names, as location, kind and number: an item
// reference to a variable item, or the variable itself written as the
// parameter (a path to it is a reference, not its value). False for
// anything else.
bool memberparm(tqitemref& owner, valpasstype& vp, locptype& where, int32_t& kind, int16_t& xn) {
  fldval holder;
  tqitemref* item = owner.getparmval(1, vp, holder) ? holder.getliveitem() : nullptr;
  fldfnxn ref;
  if (item == nullptr && vp.location != nullptr && owner.getparmfnxn(1, vp, ref)) {
    // A path as written: the variable item it leads to, in its simple form
    // when it has one. A variable that holds a reference stands for the
    // item it refers to, so a walk can keep its place in one; that item is
    // the member, even when it holds a reference itself.
    ref.resolve();
    fldfnxn target;
    if (dmcGetchain(ref, target, 0)) {
      ref = target;
      ref.resolve();
    }
    if (!ref.irefset()) {
      where = ref.loc;
      kind = ref.fn;
      xn = ref.xn;
      return kind != 0;
    }
    item = ref.item;
  }
  // A definition item names its column as well.
  if (tqiVardef* def = tqiVardef::itemof(item)) {
    where = def->location();
    kind = def->varkind();
    xn = def->number();
    return kind != 0;
  }
  return item != nullptr && item->kind() == tqitemref::kVarItem && item->issimplefnxn(0, 0, 0, where, kind, xn);
}

// The first column after column from with a name, 0 when none.
short nextnamed(const locptype& loc, int32_t kind, short mfield, short mnum, short from) {
  heldffmt held;
  if (!getffmt(loc, kind, mfield, mnum, 1, held)) return 0;
  const short count = held.def->fldcnt();
  for (int32_t f = from + 1; f <= count && f < kMaxColumn; ++f) {
    str255 name;
    held.def->getname(static_cast<short>(f), name);
    if (!name.empty()) return static_cast<short>(f);
  }
  return 0;
}

// The member item of column n of a group at loc, under a copy of the group
// item of the request's chain (else of the owner's group).
// The definitions of a method's local variables are definition items: a
// stored method has no running variables to stand for.
tqitemref* makemember(tqitemref& owner, const locptype& loc, int32_t kind, short n, short a, valpasstype& vp,
                      uchar defs = 0, short mfield = -1, short mnum = -1) {
  tqitemref* group = vp.item != nullptr ? vp.item->findparent(a, a) : nullptr;
  tqitemref* parent = group != nullptr ? group->dup(nullptr) : owner.dup(nullptr);
  if (defs && kind == kFnLocalVar) return tqiVardef::make(loc, kind, n, mfield, mnum, parent, 0);
  return tqiVar::make(loc, kind, n, parent, 0);
}

// Add (44) and its positional forms (45, 46, whose position is not used): a
// new variable named by the parameter after the position, in the first
// unnamed column (else after the last), of character type unless the
// parameters after the name give a type, subtype and length (and, for a
// local variable, make it a parameter). Nothing is stored when a place of
// 400 or more would be taken, the name is empty or taken, or a type does
// not convert.
void addvar(tqitemref& item, const locptype& loc, int32_t kind, short mfield, short mnum, short a, short b,
            valpasstype& vp, fldval& result) {
  result.setitemref(nullptr, 0);
  heldffmt held;
  if (!getffmt(loc, kind, mfield, mnum, 1, held)) {
    // A class that has no variables of the kind yet stores none: its
    // first variable starts the definition.
    if (!inherited(kind) || loc.cls <= locptype::kClassBase) return;
    short err = 0;
    held.owned = std::make_unique<rdeftype>(err);
    if (err != 0) return;
    held.def = held.owned.get();
  }
  rdeftype& def = *held.def;
  const short first = b == kOpAdd ? 1 : 2;
  const str255 name = parmtext(item, first, vp);
  short place = static_cast<short>(def.fldcnt() + 1);
  for (short f = 1; f <= def.fldcnt(); ++f) {
    str255 have;
    def.getname(f, have);
    if (have.empty()) {
      place = f;
      break;
    }
  }
  // A name no variable can have ("$" first names an attribute) is an
  // error, not only nothing added.
  if (!name.empty() && !tqclientnames::validvarname(loc, kind, name)) {
    setrterror(kErrBadVariableName);
    return;
  }
  short taken = 0;
  if (place >= kMaxAddedColumn || name.empty() || def.findname(name, taken, ignorecase(loc) ? 1 : 0)) return;
  finfotype info;
  info.type = kCharacter;
  info.subtype = 0;
  info.length = 0;
  str255 classname;
  const short parms = item.getparmcount(vp);
  // The type, subtype and length, as their assignments convert them.
  const short infoatts[] = {4, 5, 6};
  for (short i = 0; i < 3; ++i) {
    const short p = static_cast<short>(first + 1 + i);
    if (p > parms) break;
    fldval v;
    if (!item.getparmval(p, vp, v) || !tqitemref::fvaltofinfo(infoatts[i], v, info, classname, loc.app)) return;
  }
  def.setname(place, name);
  def.setfinfo(place, info);
  const bool classtyped = info.type == kObject || ((info.type == kList || info.type == kRow) &&
                                                   (inherited(kind) || kind == kFnLocalVar));
  if (classtyped && !classname.empty()) def.setclass(place, classname);
  if (kind == kFnLocalVar && parms >= first + 4 && parmlong(item, static_cast<short>(first + 4), vp) != 0)
    def.setparmno(place, -1, 0);
  if (!dmrPutlibffmt(loc, kind, mfield, mnum, &def)) return;
  result.setitemref(makemember(item, loc, kind, place, a, vp, 1, mfield, mnum), 1);
}

// Remove (49): the column of a member of this group is cleared and the
// definition stored; 1 when it was, else 0.
void removevar(tqitemref& item, const locptype& loc, int32_t kind, short mfield, short mnum, valpasstype& vp,
               fldval& result) {
  result.setlong(0);
  locptype where;
  int32_t itemkind = 0;
  int16_t xn = 0;
  if (!memberparm(item, vp, where, itemkind, xn) || itemkind != kind || where.app != loc.app || where.cls != loc.cls)
    return;
  heldffmt held;
  if (!getffmt(loc, kind, mfield, mnum, 1, held) || xn < 1 || xn > held.def->fldcnt()) return;
  held.def->clear(xn);
  result.setlong(dmrPutlibffmt(loc, kind, mfield, mnum, held.def) ? 1 : 0);
}

}  // namespace

bool tqitemref::vars(const locptype& loc, int32_t kind, short mfield, short mnum, uchar defs, short a, short b,
                     short c, valpasstype& vp, fldval& result) {
  const bool ismember = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  const bool isadd = b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter;
  const bool changes = canchange(kind, defs) && (isadd || b == kOpRemove);
  const auto common = [&] {
    const short desc = !changes ? 0 : isadd ? kDescAddVar : kDescRemoveVar;
    group1(kVarItem, changes && isadd ? kAddParmCounts : 0, ismember || changes ? 1 : 0, desc, a, b, c, vp, result);
    return true;
  };
  if (c == 11 && changes && isadd) {
    // Every form adds in the same place: only the plain one is offered.
    result.setlong(b == kOpAdd ? 1 : 0);
    return true;
  }
  if (c != 0) return common();
  if (changes) {
    if (isadd) {
      addvar(*this, loc, kind, mfield, mnum, a, b, vp, result);
    } else {
      removevar(*this, loc, kind, mfield, mnum, vp, result);
    }
    return true;
  }
  if (b == kOpGroup) {
    // The group item of the request's chain, as a reference of its own.
    tqitemref* group = vp.item != nullptr ? vp.item->findparent(a, a) : nullptr;
    result.setitemref(group != nullptr ? group->dup(nullptr) : nullptr, 1);
    return true;
  }
  if (!ismember) return common();

  const std::vector<locptype> at = levels(loc, kind, defs == 0);
  if (at.empty()) return common();
  locptype found = at[0];
  short n = 0;
  switch (b) {
    case kOpFindName: {
      str255 name = parmtext(*this, 1, vp);
      if (kind == kFnHash) {
        name.convcase(1);
        n = hashnumber(name);
      }
      const uchar nocase = ignorecase(at[0]) ? 1 : 0;
      for (size_t level = 0; n == 0 && level < at.size(); ++level) {
        heldffmt held;
        // A class without variables of its own still has its superclasses'.
        if (!getffmt(at[level], kind, mfield, mnum, defs, held)) continue;
        n = findcolumn(*held.def, kind, name, nocase);
        if (n != 0) found = at[level];
      }
      break;
    }
    case kOpFindNumber: {
      const int32_t asked = parmlong(*this, 1, vp);
      if (asked >= 1 && asked <= kMaxVarIdent) n = static_cast<short>(asked);
      break;
    }
    case kOpFirst: {
      if (defs) {
        n = nextnamed(at[0], kind, mfield, mnum, 0);
        break;
      }
      const std::vector<entry> list = members(at, kind, mfield, mnum);
      if (!list.empty()) {
        found = at[list[0].level];
        n = list[0].number;
      }
      break;
    }
    case kOpNext: {
      locptype where;
      int32_t itemkind = 0;
      int16_t xn = 0;
      if (!memberparm(*this, vp, where, itemkind, xn) || itemkind != kind) break;
      if (defs) {
        // After the item's column among the columns of this group's class.
        if (where.app == at[0].app && where.cls == at[0].cls) n = nextnamed(at[0], kind, mfield, mnum, xn);
        break;
      }
      const std::vector<entry> list = members(at, kind, mfield, mnum);
      for (size_t i = 0; i + 1 < list.size(); ++i) {
        const locptype& level = at[list[i].level];
        if (list[i].number == xn && level.app == where.app && level.cls == where.cls) {
          found = at[list[i + 1].level];
          n = list[i + 1].number;
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  if (n == 0) return common();
  // Under a copy of the group item of the request's chain, else of this
  // owner's group.
  tqitemref* var = makemember(*this, found, kind, n, a, vp, defs, mfield, mnum);
  if (b == kOpFindNumber) var->setbynumber(1);
  result.setitemref(var, 1);
  return true;
}
