// The content groups of a class item: its methods (any class), its
// indexes and connections (file classes), its objects, instances, window
// menus and report sort fields. Each handler works out a member and answers
// an item reference to it, or leaves the request to the common group
// handling of the item base. Apart from the item's attributes because each
// group is its own small protocol over its own store.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classobjs.h"
#include "library/filefmt.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtinfo.h"
#include "library/tqiappfmtmember.h"
#include "library/tqiappfmtobj.h"
#include "library/tqiappinst.h"
#include "library/wrhead.h"

using namespace clsitem;

namespace {

// Group operations.
using namespace groupops;
constexpr short kAsksAvailable = 11;

// Parameter counts packed for the common group handling: least in the low
// byte, greatest in the high byte.
constexpr short parmcounts(short least, short greatest) { return static_cast<short>(least | (greatest << 8)); }

// Descriptions of the add methods.
constexpr short kDescAddMethod = 1921;
constexpr short kDescAddIndex = 1913;
constexpr short kDescAddConnection = 1915;
constexpr short kDescAddSort = 1912;
constexpr short kDescAddWindowMenu = 1973;
constexpr short kDescWindowMenus = 1985;

// The member kind of the objects group of a class type without objects.
constexpr short kMemberObject = 18;

bool isadd(short op) { return op == kOpAdd || op == kOpAddBefore || op == kOpAddAfter; }

// The parent of a new member: a copy of the group item among the request's
// items (the first standing at the group's attribute), else of the class
// item.
tqitemref* memberparent(tqitemref* item, short groupanum, valpasstype& vp) {
  tqitemref* group = vp.item ? vp.item->findparent(groupanum, groupanum) : nullptr;
  if (group == nullptr) group = item;
  return group ? group->dup(nullptr) : nullptr;
}

// The answer of a member: an owned item reference; by number (41) the
// member is marked to be written by its number.
void givemember(tqitemref* member, short op, fldval& result) {
  if (op == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, 1);
}

// Parameter i as an integer and as text.
int32_t parmlong(tqitemref& item, short i, valpasstype& vp) {
  fldval v;
  if (!item.getparmval(i, vp, v) || v.isnull()) return 0;
  return v.getlong();
}
tqitemref* parmitem(tqitemref& item, short i, valpasstype& vp, fldval& holder) {
  item.getparmval(i, vp, holder);
  return holder.getliveitem();
}

// Number (41), first (42) and next (47) in a group of class ref whose
// members of type T are numbered 1 to count: the member's number, or 0.
template <class T>
int32_t walknumbered(tqitemref& item, short b, int32_t count, valpasstype& vp, const fmtref& ref) {
  switch (b) {
    case kOpFindNumber: {
      const int32_t asked = parmlong(item, 1, vp);
      return asked >= 1 && asked <= count ? asked : 0;
    }
    case kOpFirst:
      return count >= 1 ? 1 : 0;
    case kOpNext: {
      fldval holder;
      T* m = T::of(parmitem(item, 1, vp, holder), ref);
      return m != nullptr && m->number() + 1 <= count ? m->number() + 1 : 0;
    }
    default:
      return 0;
  }
}

// The answer of member n of a numbered group of the class item: a member
// item of type T, or the common group handling when n is 0.
template <class T, class Common>
bool givenumbered(tqiAppfmt& item, short a, short b, int32_t n, valpasstype& vp, fldval& result, Common common) {
  if (n == 0) return common();
  locptype at;
  at.set(item.fref());
  givemember(T::make(at, item.fref(), static_cast<short>(n), memberparent(&item, a, vp)), b, result);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The group item (operation 0), common to the handlers: a new top-level
// class item's child item of the group attribute.

namespace {

bool groupitem(const fmtref& ref, fmtty type, short a, valpasstype& vp, fldval& result) {
  if (!fmtref::isvalid(ref)) {
    result.setitemref(nullptr, 0);
    return true;
  }
  locptype at;
  at.set(ref);
  at.stack = vp.location ? vp.location->stack : nullptr;
  tqiAppfmt* top = tqiAppfmt::make(at, ref, type, nullptr, 0);
  tqitemref* child = top->makeattitem(at, a, 0);
  if (child == nullptr) {
    delete top;
    result.setitemref(nullptr, 0);
  } else {
    result.setitemref(child, 1);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Methods

namespace {

// Before an instance's methods change, the instance maps its field to the
// class and group that own them: a group of the instance's own, holding a
// copy of the methods, so that the change stays with the instance.
void ownplace(superinst* inst, short field, fmtref& ref, short& g) {
  if (inst == nullptr || !superinst::isvalid(inst)) return;
  superinst* level = nullptr;
  short group = g;
  inst->getsfldno(field, level, group, 1);
  if (level == nullptr) return;
  ref = level->getfref();
  g = group;
}

}  // namespace

bool tqiAppfmt::procs(tqitemref* item, fmtref& ref, short g, short a, short b, short c, valpasstype& vp,
                      fldval& result, superinst* inst, short fieldno) {
  if (item == nullptr) return false;
  const uchar handled = !(b == kOpAddBefore || b == kOpAddAfter);
  const auto common = [&] {
    item->group1(tqitemref::kAppfmtprocItem, parmcounts(1, 1), handled, isadd(b) ? kDescAddMethod : 0, a, b, c, vp,
                 result);
    return true;
  };
  if (c != 0) return common();
  if (b == kOpGroup) {
    tqitemref* copy = item->dup(nullptr);
    if (copy == nullptr) {
      result.setitemref(nullptr, 0);
      return true;
    }
    locptype at;
    copy->getLocp(at, 0);
    tqitemref* child = copy->makeattitem(at, a, 0);
    if (child == nullptr) delete copy;
    result.setitemref(child, 1);
    return true;
  }
  if (!fmtref::isvalid(ref)) return common();
  instfmt view(ref);
  const short count = view.getscnt(g);
  const auto used = [&](short n) { return n >= 0 && n < count && !view.isseqnempty(g, n, 1); };
  // A method item of this very group.
  const auto memberof = [&](fldval& holder) -> tqiAppfmtproc* {
    tqiAppfmtproc* m = tqiAppfmtproc::of(parmitem(*item, 1, vp, holder));
    if (m == nullptr || m->fref().app != ref.app || m->fref().cls != ref.cls || m->group() != g || m->inst() != inst)
      return nullptr;
    return m;
  };
  short n = -1;
  switch (b) {
    case kOpFindName:
      if (view.findseqnname(g, parmtext(*item, vp, 1))) n = view.getsqnum();
      break;
    case kOpFindNumber: {
      const int32_t asked = parmlong(*item, 1, vp);
      if (asked >= 0 && asked <= kMaxMethodNumber) n = static_cast<short>(asked);
      break;
    }
    case kOpFirst:
      for (short i = 0; i < count && n < 0; ++i)
        if (used(i)) n = i;
      break;
    case kOpNext: {
      fldval holder;
      if (tqiAppfmtproc* m = memberof(holder))
        for (short i = static_cast<short>(m->method() + 1); i < count && n < 0; ++i)
          if (used(i)) n = i;
      break;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // Methods have no order of insertion: 45 and 46 only skip parameter 1.
      const str255 name = parmtext(*item, vp, b == kOpAdd ? 1 : 2);
      instfmt probe(ref);
      if (name.len() == 0 || probe.findseqnname(g, name)) break;
      ownplace(inst, fieldno, ref, g);
      instfmt owner(ref);
      const short slot = owner.findempty(g);
      if (slot < 0) break;
      owner.setsqnum(g, slot);
      if (owner.setseqnname(name) == 0) n = slot;
      break;
    }
    case kOpRemove: {
      fldval holder;
      tqiAppfmtproc* m = memberof(holder);
      if (m == nullptr || m->method() < 0 || m->method() >= count) return common();
      const short method = m->method();
      ownplace(inst, fieldno, ref, g);
      instfmt(ref).setempty(g, method);
      answer(result, true);
      return true;
    }
    default:
      break;
  }
  if (n < 0) return common();
  locptype at;
  at.set(ref);
  givemember(tqiAppfmtproc::make(at, ref, g, n, memberparent(item, a, vp), inst, fieldno), b, result);
  return true;
}

// ---------------------------------------------------------------------------
// Variables of a class: its class, task or instance variables and the
// fields of a file class. The item base's variable groups find and walk
// them in the definitions the library keeps, and add and remove the
// class's own variables; the class variables a running method sees (156)
// are variables, which cannot be added or removed, and a file class's
// fields are not added or removed through notation.

bool tqiAppfmt::vars(int32_t fn, const locptype& at, short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  const bool classvars = fn == kFnClassVar || fn == kFnTaskVar || fn == kFnInstVar;
  // A library that may only be read keeps its variables: an added one
  // answered its name and was lost at the close.
  if (c == 0 && (isadd(b) || b == kOpRemove)) {
    tqappfileStd* lib = storeof(mRef);
    if (lib != nullptr && lib->isreadonly() && refusedreadonly(kErrLibReadOnly)) {
      result.setnull(kCharacter, 0);
      return true;
    }
  }
  if (b != kOpGroup && (classvars || member))
    return tqitemref::vars(at, fn, -1, -1, a == tqiVar::kGroupClass ? 0 : 1, a, b, c, vp, result);
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  group1(kVarItem, 0, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------------------
// Indexes of a file class

bool tqiAppfmt::indexes(short a, short b, short c, valpasstype& vp, fldval& result) {
  const auto common = [&] {
    group1(kFilefmtindexItem, parmcounts(1, 4), b != kOpAddBefore && b != kOpAddAfter,
           isadd(b) ? kDescAddIndex : 0, a, b, c, vp, result);
    return true;
  };
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  if (c != 0) return common();
  short err = 0;
  filefmt fmt(mRef, &err);
  if (err != 0) return common();
  const short count = fmt.geticnt();
  const auto memberof = [&](fldval& holder) { return tqiFilefmtindex::of(parmitem(*this, 1, vp, holder), mRef); };
  short n = 0;
  switch (b) {
    case kOpFindName: {
      const str255 name = parmtext(*this, vp, 1);
      for (short i = 1; i <= count && n == 0; ++i) {
        fmt.setinum(i);
        str255 have;
        fmt.getiname(have);
        if (have.len() == name.len() && have.compare(name, 1) == 0) n = i;
      }
      break;
    }
    case kOpFindNumber:
    case kOpFirst:
    case kOpNext:
      n = static_cast<short>(walknumbered<tqiFilefmtindex>(*this, b, count, vp, mRef));
      break;
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // A new index always goes at the end.
      const short first = b == kOpAdd ? 1 : 2;
      const str255 field = parmtext(*this, vp, first);
      const short parms = getparmcount(vp);
      const uchar unique = parms >= first + 1 && parmlong(*this, static_cast<short>(first + 1), vp) != 0;
      const uchar flag = parms >= first + 2 && parmlong(*this, static_cast<short>(first + 2), vp) != 0;
      const short length =
          parms >= first + 3 ? static_cast<short>(parmlong(*this, static_cast<short>(first + 3), vp)) : 0;
      if (field.len() == 0 || !fmt.findname(field)) break;
      const short fieldno = fmt.getnum();
      const short number = static_cast<short>(count + 1);
      fmt.setinum(number);
      if (fmt.getinum() != number) break;
      fmt.setiunique(unique);
      fmt.setiinfo(1, fieldno, length, 0, flag);
      fmt.setiname(field);
      if (fmt.save(1) == 0) n = number;
      break;
    }
    case kOpRemove: {
      fldval holder;
      tqiFilefmtindex* m = memberof(holder);
      if (m == nullptr || m->number() < 1 || m->number() > count) return common();
      fmt.setinum(m->number());
      fmt.deleetind();
      answer(result, fmt.save(1) == 0);
      return true;
    }
    default:
      break;
  }
  return givenumbered<tqiFilefmtindex>(*this, a, b, n, vp, result, common);
}

// ---------------------------------------------------------------------------
// Connections of a file class

bool tqiAppfmt::conns(short a, short b, short c, valpasstype& vp, fldval& result) {
  // The members' type, asked without looking at the class.
  if (b >= 40 && b <= 48 && c >= 4 && c <= 6) {
    finfotofval(c, kCharacter, 0, 255, result);
    return true;
  }
  const auto common = [&] {
    group1(kPlainItem, parmcounts(1, 1), b != kOpAddBefore && b != kOpAddAfter, isadd(b) ? kDescAddConnection : 0,
           a, b, c, vp, result);
    return true;
  };
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  tqappfileStd* lib = storeof(mRef);
  if (c != 0 || lib == nullptr) return common();
  short err = 0;
  filefmt fmt(mRef, &err);
  if (err != 0) return common();
  classdir dir(lib);
  // A file class of the library by name (0: none).
  const auto fileclass = [&](short i) -> int32_t {
    int32_t number = 0;
    fmtty type = 0;
    if (!dir.find(parmtext(*this, vp, i), number, type, 1, 0) || type != kFmtFile) return 0;
    return number;
  };
  // The file class of a class item given as parameter 1 (0: none).
  const auto itemclass = [&]() -> int32_t {
    fldval holder;
    tqiAppfmt* other = classof(parmitem(*this, 1, vp, holder));
    if (other == nullptr || other->fref().app != mRef.app || classtype(lib, other->fref().cls) != kFmtFile) return 0;
    return other->fref().cls;
  };
  int32_t n = 0;
  switch (b) {
    case kOpFindName:
      if (const int32_t number = fileclass(1); number != 0 && fmt.isconnected(number)) n = number;
      break;
    case kOpFindNumber: {
      const int32_t number = parmlong(*this, 1, vp);
      if (number != 0 && fmt.isconnected(number) && dir.isvalid(number)) n = number;
      break;
    }
    case kOpFirst: {
      short cursor = 0;
      int32_t number = 0;
      while (n == 0 && fmt.nextconnection(cursor, number))
        if (number != 0) n = number;
      break;
    }
    case kOpNext: {
      const int32_t after = itemclass();
      short cursor = 0;
      int32_t number = 0;
      bool passed = false;
      while (after != 0 && n == 0 && fmt.nextconnection(cursor, number)) {
        if (passed && number != 0) n = number;
        if (number == after) passed = true;
      }
      break;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      const int32_t number = fileclass(b == kOpAdd ? 1 : 2);
      if (number == 0 || !fmt.setconnection(number, 1) || !fmt.isconnected(number)) break;
      if (fmt.save(1) == 0) n = number;
      break;
    }
    case kOpRemove: {
      const int32_t number = itemclass();
      if (number == 0 || !fmt.isconnected(number)) return common();
      fmt.setconnection(number, 0);
      answer(result, fmt.save(1) == 0);
      return true;
    }
    default:
      break;
  }
  if (n == 0 || !dir.isvalid(n)) return common();
  givemember(make(*vp.location, fmtref{mRef.app, n}, kFmtFile, nullptr, 0), b, result);
  return true;
}

// ---------------------------------------------------------------------------
// Objects kept by class formats (lines, tools, columns), and instances

namespace {

// Descriptions of removing an object.
constexpr short kDescRemoveSearchLine = 1908;
constexpr short kDescRemoveMenuLine = 1944;
constexpr short kDescRemoveTool = 2024;
constexpr short kDescRemoveColumn = 1951;

short removedesc(fmtty type) {
  switch (type) {
    case kFmtSearch: return kDescRemoveSearchLine;
    case kFmtMenu: return kDescRemoveMenuLine;
    case kFmtToolbar: return kDescRemoveTool;
    default: return kDescRemoveColumn;
  }
}

}  // namespace

bool tqiAppfmt::objs(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  constexpr short kBackGroup = 152;
  return objs(this, mRef, mType, 0, a == kBackGroup ? 1 : 0, a, b, c, vp, result);
}

bool tqiAppfmt::objs(tqitemref* asker, const fmtref& ref, fmtty type, short container, uchar back, short a,
                          short b, short c, valpasstype& vp, fldval& result) {
  // The objects group of a window class holds its fields (its background
  // objects are a group of their own), a report class's its objects and
  // sections.
  constexpr short kObjectsGroup = 151;
  constexpr short kBackGroup = 152;
  const bool kept = type == kFmtSearch || type == kFmtMenu || type == kFmtToolbar || type == kFmtSchema ||
                    type == kFmtQuery ||
                    ((type == kFmtWindow || type == kFmtReport || type == kFmtRemoteForm) &&
                     (a == kObjectsGroup || a == kBackGroup));
  const short kind = kept ? tqiAppfmtobj::kindof(type) : kMemberObject;
  // The class formats that answer about their objects: a class that
  // cannot be opened as one gives no member.
  classobjects* all = kept ? getclassobjects(type) : nullptr;
  classobjects* objects = all != nullptr && back ? all->background() : all;
  if (objects == nullptr || !fmtref::isvalid(ref)) {
    asker->group1(kind, 0, 1, 0, a, b, c, vp, result);
    return true;
  }
  // Which object holds each, found once for the request when it asks.
  std::vector<short> holders;
  bool known = false;
  const auto holderof = [&](int32_t n) -> short {
    if (!known) {
      holders = objects->containersof(ref);
      known = true;
    }
    return n >= 1 && n < static_cast<int32_t>(holders.size()) ? holders[static_cast<size_t>(n)] : static_cast<short>(0);
  };
  // The number of the object an item given as parameter 1 stands for,
  // when it is an object of the class of this group's kind (ingroup: and
  // a member of this very group); else 0.
  const auto memberat = [&](int32_t count, bool ingroup) -> short {
    fldval holder;
    tqiAppfmtobj* member = tqiAppfmtobj::of(parmitem(*asker, 1, vp, holder), ref);
    if (member == nullptr || (member->isback() != 0) != (back != 0)) return 0;
    const short at = member->getfldno();
    if (at < 1 || at > count) return 0;
    return !ingroup || holderof(at) == container ? at : static_cast<short>(0);
  };
  // The first object of a container after object n.
  const auto nextin = [&](short n, int32_t count) -> short {
    for (int32_t at = n + 1; at <= count; ++at)
      if (holderof(at) == container) return static_cast<short>(at);
    return 0;
  };
  int32_t n = 0;
  bool numbered = false;
  short adddesc = 0, least = 0, greatest = 0;
  const bool addable = objects->addable(adddesc, least, greatest);
  if (const short own = objects->groupdesc(ref, container, false); own != 0) adddesc = own;
  if (c == 0 && isadd(b) && addable) {
    // After or before a member of the class, the values after it; else at
    // the end.
    short position = 0;
    if (b != kOpAdd) {
      const short at = memberat(objects->count(ref), true);
      if (at >= 1) position = b == kOpAddAfter ? static_cast<short>(at + 1) : at;
    }
    const short first = b == kOpAdd ? 1 : 2;
    n = container == 0 ? objects->add(asker, ref, position, first, vp)
                       : objects->addinside(asker, ref, container, position, first, vp);
  } else if (c == 0 && (b == kOpInsertLines || b == kOpDeleteLines) && container == 0) {
    // The line and the number of lines; a class without lines refuses.
    fldval line, count;
    const bool given = asker->getparmcount(vp) == 2 && asker->getparmval(1, vp, line) &&
                       asker->getparmval(2, vp, count);
    answer(result, given && objects->lines(ref, b == kOpInsertLines, line.getlong(), count.getlong()));
    return true;
  } else if (c == 0) {
    const int32_t count = objects->count(ref);
    switch (b) {
      case kOpFindName: {
        const str255 name = parmtext(*asker, vp, 1);
        if (count <= 0 || name.empty()) break;
        if (container == 0) {
          n = objects->findname(ref, name);
          break;
        }
        str255 want = name;
        want.convcase(1);
        for (short at = nextin(0, count); at != 0 && n == 0; at = nextin(at, count)) {
          fldval own;
          if (!fieldlistname(ref, at, 1, 0, 0, own)) continue;
          str255 text;
          own.getchar(text, 0);
          text.convcase(1);
          if (text.view() == want.view()) n = at;
        }
        break;
      }
      case kOpFindNumber:
        if (count > 0) n = objects->findnumber(ref, parmlong(*asker, 1, vp), numbered);
        if (n != 0 && holderof(n) != container) n = 0;
        break;
      case kOpFirst:
        if (count >= 1) n = container == 0 ? objects->first(ref) : nextin(0, count);
        break;
      case kOpNext: {
        const short at = memberat(count, false);
        if (at >= 1) n = container == 0 ? objects->next(ref, at) : nextin(at, count);
        break;
      }
      case kOpRemove: {
        const short at = memberat(count, true);
        if (at >= 1 && objects->remove(ref, at)) {
          answer(result, true);
          return true;
        }
        const short own = objects->groupdesc(ref, container, true);
        asker->group1(kind, 0, 1, own != 0 ? own : removedesc(type), a, b, c, vp, result);
        return true;
      }
      default:
        break;
    }
  }
  if (n >= 1) {
    locptype at;
    at.set(ref);
    tqiAppfmtobj* member =
        tqiAppfmtobj::make(at, ref, type, static_cast<short>(n), back, memberparent(asker, a, vp), 0);
    member->setnumbered(numbered ? 1 : 0);
    givemember(member, b, result);
    return true;
  }
  if (isadd(b)) {
    // A class format that adds no objects here does not offer adding.
    asker->group1(kind, addable ? parmcounts(least, greatest) : 0, addable ? 1 : 0, adddesc, a, b, c, vp, result);
    return true;
  }
  asker->group1(kind, 0, 1, b == kOpRemove ? objects->groupdesc(ref, container, true) : short{0}, a, b, c, vp, result);
  return true;
}

bool tqiAppfmt::insts(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  const auto ofthisclass = [&](const superinst* level) {
    const fmtref cls = level->getfref();
    return cls.app == mRef.app && cls.cls == mRef.cls;
  };
  // The first instance of the class after `after` (null: the first of
  // all) that the current task may see.
  const auto following = [&](appinst* after) -> appinst* {
    threadCritical crit;
    for (appinst* cursor = after; appinst::next(cursor, mRef, 0);)
      if (!cursor->checkprivate(0)) return cursor;
    return nullptr;
  };
  appinst* found = nullptr;
  if (c == 0 && fmtref::isvalid(mRef)) {
    switch (b) {
      case kOpFindName: {
        const str255 name = parmtext(*this, vp, 1);
        locptype at;
        at.set(mRef);
        appinst* inst = name.empty() ? nullptr : appinst::find(mType, at, name, 0);
        if (inst != nullptr && !inst->checkprivate(1) && ofthisclass(inst)) found = inst;
        break;
      }
      case kOpFirst:
        found = following(nullptr);
        break;
      case kOpNext: {
        // After an instance of this class, given by an item that stands for
        // its top level (not for one of its methods).
        fldval holder;
        tqitemref* member = parmitem(*this, 1, vp, holder);
        superinst* level = nullptr;
        seqpt where;
        if (member != nullptr && member->hascustomatt(&level, &where, 0) && level != nullptr &&
            superinst::isvalid(level) && static_cast<superinst*>(level->gettop()) == level && where.group == 0 &&
            where.method == 0 && ofthisclass(level))
          found = following(level->gettop());
        break;
      }
      default:
        break;
    }
  }
  if (found != nullptr) {
    result.setitemref(tqiAppinst::make(found), 1);
    return true;
  }
  group1(kAppinstItem, 0, b == kOpFindName || b == kOpFirst || b == kOpNext, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------------------
// Menus of a window class: the lines of the menu list its header keeps.

bool clsitem::wmenuname(const fmtref& window, int32_t n, strxxx& name) {
  name.clear();
  tqappfileStd* lib = storeof(window);
  if (lib == nullptr) return false;
  loadedrow row(lib, window.cls);
  lsttype* list = row.fmt() ? wrhead::getwmenus(*row.fmt()) : nullptr;
  if (list == nullptr || n < 1 || n > list->linecnt()) return false;
  wrhead::menuline(list, n, name);
  if (name.len() > 1 && name[1] == '*') {
    // "*" and a number: the menu class of that number, else the built-in
    // menu of that number, by its "*" name.
    const int32_t cls = std::atoi(std::string(name.view().substr(1)).c_str());
    name.clear();
    if (cls > 0 && classtype(lib, cls) == kFmtMenu)
      classdir(lib).getname(cls, name);
    else if (cls > 0)
      builtinmenuname(cls, name);
  }
  return true;
}

namespace {

// The menu class of the window's library that text names (by name, or "*"
// and a name or number); 0 when none.
int32_t menuclass(tqappfileStd* lib, const strxxx& text) {
  const bool starred = text.len() > 1 && text[1] == '*';
  const std::string rest(text.view().substr(starred ? 1 : 0));
  int32_t number = 0;
  fmtty type = 0;
  if (classdir(lib).find(str255(rest.c_str(), kCsetNative), number, type, 1, 0) && type == kFmtMenu) return number;
  number = starred ? std::atoi(rest.c_str()) : 0;
  return number > 0 && classtype(lib, number) == kFmtMenu ? number : 0;
}

// The line to store for a menu class named by text: its name, or for "*"
// and a name or number, "*" and its number. Empty when no menu class has
// that name.
str255 menuentry(tqappfileStd* lib, const str255& text) {
  const int32_t number = menuclass(lib, text);
  if (number == 0) return str255();
  if (text[1] != '*') {
    str255 name;
    classdir(lib).getname(number, name);
    return name;
  }
  return str255(("*" + std::to_string(number)).c_str(), kCsetNative);
}

// The line of the list that names the menu class `number`, or 0.
int32_t menuat(tqappfileStd* lib, lsttype* list, int32_t number) {
  for (int32_t n = 1; n <= list->linecnt(); ++n) {
    str255 have;
    wrhead::menuline(list, n, have);
    if (menuclass(lib, have) == number) return n;
  }
  return 0;
}

}  // namespace

bool clsitem::renamewmenu(const fmtref& window, int32_t n, const str255& text) {
  tqappfileStd* lib = storeof(window);
  if (lib == nullptr) return false;
  loadedrow row(lib, window.cls);
  lsttype* list = row.fmt() ? wrhead::getwmenus(*row.fmt()) : nullptr;
  if (list == nullptr || n < 1 || n > list->linecnt()) return false;
  const str255 entry = menuentry(lib, text);
  if (entry.len() == 0) return false;
  const int32_t holder = menuat(lib, list, menuclass(lib, entry));
  if (holder != 0 && holder != n) return false;
  fldval v;
  v.setchar(entry, 0);
  list->putcval(n, 1, v);
  wrhead::menuschanged(*row.fmt());
  return row.save() == 0;
}

bool tqiAppfmt::wmenus(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 2) {
    str255 text;
    attnums::getanumdesc(kDescWindowMenus, text);
    result.setchar(text, 0);
    return true;
  }
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  const short parms = getparmcount(vp);
  const auto common = [&] {
    group1(kWndFmtMenusItem, parmcounts(1, 1), 1, isadd(b) ? kDescAddWindowMenu : 0, a, b, c, vp, result);
    return true;
  };
  if (c != 0) return common();
  tqappfileStd* lib = storeof(mRef);
  if (lib == nullptr) return false;
  // The window class format keeps the menu list: a class that cannot be
  // opened as one answers nothing.
  loadedrow row(lib, mRef.cls);
  if (row.fmt() == nullptr || row.fmt()->getfmtty() != kFmtWindow) return false;
  appfmt& fmt = *row.fmt();
  lsttype* list = wrhead::getwmenus(fmt);
  const int32_t count = list ? list->linecnt() : 0;
  const auto memberof = [&](fldval& holder) { return tqiWndFmtMenus::of(parmitem(*this, 1, vp, holder), mRef); };
  int32_t n = 0;
  switch (b) {
    case kOpFindName: {
      const str255 name = parmtext(*this, vp, 1);
      for (int32_t i = 1; i <= count && n == 0 && name.len() > 0; ++i) {
        str255 have;
        if (wmenuname(mRef, i, have) && have.len() == name.len() && have.compare(name, 1) == 0) n = i;
      }
      break;
    }
    case kOpFindNumber:
    case kOpFirst:
    case kOpNext:
      n = walknumbered<tqiWndFmtMenus>(*this, b, count, vp, mRef);
      break;
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // Add takes the menu's name; insert before or after takes a line of
      // the list and then the name, so that the line stored names a menu.
      const short want = b == kOpAdd ? 1 : 2;
      if (parms != want) return common();
      int32_t at = 0;
      if (b != kOpAdd) {
        fldval holder;
        tqiWndFmtMenus* m = memberof(holder);
        if (m == nullptr || m->number() < 1 || m->number() > count) {
          answer(result, false);
          return true;
        }
        at = b == kOpAddAfter ? m->number() + 1 : m->number();
      }
      const str255 entry = menuentry(lib, parmtext(*this, vp, want));
      bool stored = false;
      // A menu the window installs already is not taken twice.
      if (entry.len() > 0 &&
          (list == nullptr || (menuat(lib, list, menuclass(lib, entry)) == 0 && count < wrhead::kMaxMenus))) {
        list = wrhead::makewmenus(fmt);
        const int32_t line = at >= 1 && at <= count ? at : count + 1;
        if (list != nullptr && list->lstexp(count + 1, line) == 0) {
          fldval v;
          v.setchar(entry, 0);
          list->putcval(line, 1, v);
          wrhead::menuschanged(fmt);
          stored = row.save() == 0;
        }
      }
      answer(result, stored);
      return true;
    }
    case kOpRemove: {
      if (parms != 1) return common();
      fldval holder;
      tqiWndFmtMenus* m = memberof(holder);
      bool removed = false;
      if (m != nullptr && m->number() >= 1 && m->number() <= count && list->delline(m->number()) == 0) {
        wrhead::menuschanged(fmt);
        removed = row.save() == 0;
      }
      answer(result, removed);
      return true;
    }
    default:
      break;
  }
  return givenumbered<tqiWndFmtMenus>(*this, a, b, n, vp, result, common);
}

// ---------------------------------------------------------------------------
// Sort fields of a report class: the nine slots its header keeps.

bool tqiAppfmt::sorts(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == kOpGroup && c == 0) return groupitem(mRef, mType, a, vp, result);
  const auto common = [&] {
    group1(kRepfmtsortItem, parmcounts(1, 1), 1, isadd(b) ? kDescAddSort : 0, a, b, c, vp, result);
    return true;
  };
  if (c != 0) return common();
  const auto memberof = [&](fldval& holder) { return tqiRepfmtsort::of(parmitem(*this, 1, vp, holder), mRef); };
  short n = 0;
  switch (b) {
    case kOpFindNumber:
    case kOpFirst:
    case kOpNext:
      n = static_cast<short>(walknumbered<tqiRepfmtsort>(*this, b, wrhead::kSortSlots, vp, mRef));
      break;
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter:
    case kOpRemove: {
      tqappfileStd* lib = storeof(mRef);
      if (lib == nullptr) return false;
      // The report class format keeps the slots: a class that cannot be
      // opened as one answers nothing.
      loadedrow row(lib, mRef.cls);
      if (row.fmt() == nullptr || row.fmt()->getfmtty() != kFmtReport) return false;
      appfmt& fmt = *row.fmt();
      locptype at;
      at.set(mRef);
      at.stack = vp.location ? vp.location->stack : nullptr;
      fldval holder;
      tqiRepfmtsort* m = memberof(holder);
      if (b == kOpRemove) {
        const bool removed = m != nullptr && m->number() >= 1 && m->number() <= wrhead::kSortSlots;
        if (removed) wrhead::removesort(fmt, m->number());
        answer(result, removed && row.save() == 0);
        return true;
      }
      short pos = 0;
      if (b != kOpAdd && m != nullptr) pos = static_cast<short>(m->number() + (b == kOpAddAfter ? 1 : 0));
      fldfnxn field;
      if (getparmval(b == kOpAdd ? 1 : 2, vp, at, field) != 0 || field.isempty1()) break;
      if (pos < 1 || pos > wrhead::kSortSlots) {
        // No place given: the first empty slot.
        pos = 0;
        for (short i = 1; i <= wrhead::kSortSlots && pos == 0; ++i) {
          fldfnxn held;
          wrhead::getsort(fmt, at, i, held);
          if (held.isempty1()) pos = i;
        }
      }
      // A field in slot 9 would be pushed out: the insert is refused.
      if (pos == 0 || !wrhead::insertsort(fmt, at, pos, field) || row.save() != 0) break;
      n = pos;
      break;
    }
    default:
      break;
  }
  return givenumbered<tqiRepfmtsort>(*this, a, b, n, vp, result, common);
}
