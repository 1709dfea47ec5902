// The index and part items of a file class: an index's name, description,
// uniqueness and first part, its group of parts, and each part's field,
// flag and length. The file class is read afresh at every call and saved
// after every change.

#include "library/tqifilefmtindex.h"

#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqivardef.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/filefmt.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"

using namespace groupops;

namespace {

// Answers reads, assignments and group operations on the indexes of a file class and on their
// parts. Requests that need stored data build an openindex, which opens the class and positions it
// on the index; a part item itself keeps just the class reference, an index number and a part
// number. fileindexattrib serves the index item and tqiFilefmtpart::value1 the part item, and both
// use partfield and partvalue for a part's values. A false return hands the request on to the item
// base. New part items hang under a parts group, which makegroup builds from the class down when
// none is at hand.
constexpr short kAttFlag = 453;
constexpr short kAttUnique = 590;
constexpr short kAttSinglePart = 591;
constexpr short kAttParts = 592;
constexpr short kAttLength = 596;
constexpr short kAttIndexes = 581;
constexpr short kItemrefSubtype = 9;
// The parts group's add methods: one to three parameters, and their text.
constexpr short kPartParmCounts = 769;
constexpr short kDescAddPart = 1914;

bool isinfo(short b) { return b >= 4 && b <= 6; }
bool isadd(short op) { return op == kOpAdd || op == kOpAddBefore || op == kOpAddAfter; }

short* parttable() {
  // Static because the items keep the pointer returned here: the vector is built once and never
  // changed, so its data stays put.
  static std::vector<short> t = attnums::classtable({595, 443, 596, 453});
  return t.data();
}

// One part's values as the file class keeps them.
struct partinfo {
  short field = 0, length = 0, start = 0;
  uchar flag = 0;
};

// The file class positioned on index n, when it has one.
struct openindex {
  short err = 0;
  filefmt fmt;
  bool there = false;
  // there becomes true only when the class opened without error and n lies in 1 to geticnt(), and
  // only then is fmt positioned. With two indexes, n = 2 passes while 0 and 3 do not. Test it
  // before using get or put.
  openindex(const fmtref& ref, short n) : fmt(ref, &err) {
    there = err == 0 && n >= 1 && n <= fmt.geticnt();
    if (there) fmt.setinum(n);
  }
  partinfo get(short part) {
    partinfo p;
    fmt.getiinfo(part, p.field, p.length, p.start, p.flag);
    return p;
  }
  // Replaces all four values of the part, so a caller that changes one must first fill p with get.
  // The add operation passes a part number one past the last. True means the save answered 0.
  bool put(short part, const partinfo& p) {
    fmt.setiinfo(part, p.field, p.length, p.start, p.flag);
    return fmt.save(1) == 0;
  }
};

fldval parm1(tqitemref& item, valpasstype& vp) {
  fldval v;
  item.getparmval(1, vp, v);
  return v;
}

// The field of a part (443): read, assign by name, can-assign.
bool partfield(tqitemref& item, openindex& at, short part, short b, valpasstype& vp, fldval& result) {
  switch (b) {
    case 0: {
      str255 name;
      const partinfo p = at.get(part);
      // A part without a field reads as an empty name rather than failing.
      if (p.field > 0) {
        at.fmt.setnum(p.field);
        at.fmt.getname(name);
      }
      result.setchar(name, 0);
      return true;
    }
    case kAttCanAssign:
      result.setlong(1);
      return true;
    case kAttAssign: {
      str255 name;
      fldval v = parm1(item, vp);
      if (!v.isnull()) v.getchar(name, 0);
      // findname also moves fmt to the field it finds, and getnum below depends on that. A null,
      // empty or unknown name leaves here before anything is saved.
      if (name.empty() || !at.fmt.findname(name)) return false;
      partinfo p = at.get(part);
      p.field = at.fmt.getnum();
      // The return value says the request was handled; whether the save worked is in result, as 1
      // or 0.
      result.setlong(at.put(part, p) ? 1 : 0);
      return true;
    }
    default:
      if (isinfo(b)) {
        tqitemref::finfotofval(b, kCharacter, 0, 255, result);
        return true;
      }
      return false;
  }
}

// The flag (453) or the length (596) of a part.
bool partvalue(tqitemref& item, openindex& at, short part, short a, short b, valpasstype& vp, fldval& result) {
  switch (b) {
    case 0: {
      const partinfo p = at.get(part);
      if (a == kAttFlag) result.setbool(p.flag ? kBoolTrue : kBoolFalse, 0);
      else result.setlong(p.length);
      return true;
    }
    case kAttCanAssign:
      result.setlong(1);
      return true;
    case kAttAssign: {
      fldval v = parm1(item, vp);
      partinfo p = at.get(part);
      // Null clears the flag and any nonzero number stores 1; the part's other values go back as
      // get read them.
      if (a == kAttFlag) p.flag = !v.isnull() && v.getlong() != 0 ? 1 : 0;
      else p.length = static_cast<short>(v.isnull() ? 0 : v.getlong());
      result.setlong(at.put(part, p) ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// The parts group (592) of index n.
bool parts(tqitemref& item, const fmtref& ref, short n, openindex& at, short a, short b, short c, valpasstype& vp,
           fldval& result) {
  const auto common = [&] {
    const bool answered = b == kOpFindNumber || b == kOpFirst || b == kOpNext || b == kOpRemove || isadd(b);
    item.group1(tqitemref::kFilefmtpartItem, isadd(b) ? kPartParmCounts : 0, answered ? 1 : 0,
                isadd(b) ? kDescAddPart : 0, a, b, c, vp, result);
    // Must follow group1, as it replaces the answer left in result: 1 for the plain add, 0 for
    // add-before and add-after.
    if (c == kAttCanDo && isadd(b)) result.setlong(b == kOpAdd ? 1 : 0);
    return true;
  };
  if (b == kOpGroup && c == 0) {
    const locptype none;
    result.setitemref(tqiFilefmtpart::makegroup(vp.location ? *vp.location : none, ref, n), 1);
    return true;
  }
  // A nonzero c asks about an operation instead of running it, so it must not reach the switch,
  // where parts are added and removed.
  if (c != 0) return common();
  const short count = at.fmt.getilev();
  short part = 0;
  fldval holder;
  switch (b) {
    case kOpFindNumber: {
      fldval v = parm1(item, vp);
      const int32_t asked = v.isnull() ? 0 : v.getlong();
      // The range is checked on the full 32-bit number before it is narrowed, so 65537 cannot turn
      // into part 1. With three parts, 3 is found, while 0, 4 or null give 0 and thus a null item.
      part = asked >= 1 && asked <= count ? static_cast<short>(asked) : 0;
      break;
    }
    case kOpFirst:
      part = count >= 1 ? 1 : 0;
      break;
    case kOpNext: {
      item.getparmval(1, vp, holder);
      tqiFilefmtpart* from = tqiFilefmtpart::itemof(holder.getliveitem());
      // The item to continue from must be a part of this very index; a part of another index or
      // class would give a number that means nothing here.
      if (from == nullptr || from->fref().app != ref.app || from->fref().cls != ref.cls || from->index() != n)
        return common();
      // With three parts, part 2 leads to 3, and part 3 leads to 0, which ends the walk with a
      // null item.
      part = from->part() + 1 <= count ? static_cast<short>(from->part() + 1) : 0;
      break;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // A part is always added at the end.
      const short first = b == kOpAdd ? 1 : 2;
      const short parms = item.getparmcount(vp);
      fldval v;
      str255 name;
      if (item.getparmval(first, vp, v) && !v.isnull()) v.getchar(name, 0);
      if (name.empty() || !at.fmt.findname(name)) return common();
      partinfo p;
      p.field = at.fmt.getnum();
      // Flag and length are optional: when left out they keep the 0 that partinfo starts with.
      if (parms >= first + 1 && item.getparmval(static_cast<short>(first + 1), vp, v))
        p.flag = !v.isnull() && v.getlong() != 0 ? 1 : 0;
      if (parms >= first + 2 && item.getparmval(static_cast<short>(first + 2), vp, v))
        p.length = static_cast<short>(v.isnull() ? 0 : v.getlong());
      part = static_cast<short>(count + 1);
      if (!at.put(part, p)) return common();
      break;
    }
    case kOpRemove: {
      item.getparmval(1, vp, holder);
      tqiFilefmtpart* gone = tqiFilefmtpart::itemof(holder.getliveitem());
      if (gone == nullptr || gone->fref().app != ref.app || gone->fref().cls != ref.cls || gone->index() != n ||
          gone->part() < 1 || gone->part() > count) {
        result.setlong(0);
        return true;
      }
      // Part items made earlier hold a plain number and are not adjusted here, so after a removal
      // they may name another part or none.
      at.fmt.delindlev(gone->part());
      result.setlong(at.fmt.save(1) == 0 ? 1 : 0);
      return true;
    }
    default:
      return common();
  }
  // 0 is the common sign for no such part; it is answered as a null item, still as a handled
  // request.
  if (part == 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  // The new member gets a copy of the group the request came through, so its parent chain follows
  // the same notation while the caller's group stays where it is. Without such a group, or without
  // a copy, makegroup builds a new chain.
  tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  tqitemref* parent = group ? group->dup(nullptr) : nullptr;
  if (parent == nullptr) parent = tqiFilefmtpart::makegroup(loc, ref, n);
  tqiFilefmtpart* member = tqiFilefmtpart::make(loc, ref, n, part, parent, 0);
  // token1 later passes this mark to addtoken through bynumber().
  if (b == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, 1);
  return true;
}

}  // namespace

short* fileindextable() {
  static std::vector<short> t = attnums::classtable({590, 591, 453, 443, 592});
  return t.data();
}

bool fileindexattrib(tqitemref& item, const fmtref& ref, short n, short a, short b, short c, valpasstype& vp,
                     fldval& result) {
  // Comes before the test of c because the group's operations use c themselves.
  if (a == kAttParts) {
    openindex at(ref, n);
    if (!at.there) return false;
    return parts(item, ref, n, at, a, b, c, vp, result);
  }
  if (c != 0) return false;
  // From here to the opening of the class, answers depend on the attribute alone, so they are
  // given even when the index no longer exists.
  if (a == 0 && isinfo(b)) {
    tqitemref::finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if ((a == kAttGroup || a == kAttIdent) && b == kAttCanDo) {
    result.setlong(1);
    return true;
  }
  if ((a == kAttName || a == kAttDesc || a == kAttDataName || a == kAttFlag || a == kAttUnique) && b == kAttCanAssign) {
    result.setlong(1);
    return true;
  }
  if ((a == kAttName || a == kAttDesc) && isinfo(b)) {
    tqitemref::finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  openindex at(ref, n);
  if (!at.there) return false;
  switch (a) {
    case kAttName:
    case kAttDesc: {
      if (b == kAttAssign) {
        str255 text;
        fldval v = parm1(item, vp);
        if (!v.isnull()) v.getchar(text, 0);
        if (a == kAttName) at.fmt.setiname(text);
        else at.fmt.setidesc(text);
        result.setlong(at.fmt.save(1) == 0 ? 1 : 0);
        return true;
      }
      // An index item made as an attribute of another item has a nonzero anum, and reading its
      // name is left to the item base.
      if (b != 0 || (a == kAttName && item.anum() != 0)) return false;
      str255 text;
      if (a == kAttName) at.fmt.getiname(text);
      else at.fmt.getidesc(text);
      // An index without a name goes by its number: the third one reads as "3". An empty
      // description stays empty.
      if (a == kAttName && text.empty()) text.set(std::to_string(n).c_str(), kCsetNative);
      result.setchar(text, 0);
      return true;
    }
    case attnums::kContainer: {
      if (b != 0) return false;
      const partinfo p = at.get(1);
      // The field item needs the class's file number, not the class reference. If that stays 0, or
      // the first part has no field, the base answers.
      int32_t fn = 0;
      ref.app->getfn(ref.cls, fn);
      if (p.field <= 0 || fn == 0) return false;
      const locptype none;
      result.setitemref(tqiVardef::make(vp.location ? *vp.location : none, fn, p.field, -1, -1, nullptr, 0), 1);
      return true;
    }
    case kAttUnique:
      if (b == 0) {
        result.setbool(at.fmt.getiunique() ? kBoolTrue : kBoolFalse, 0);
        return true;
      }
      if (b == kAttAssign) {
        fldval v = parm1(item, vp);
        at.fmt.setiunique(!v.isnull() && v.getlong() != 0 ? 1 : 0);
        result.setlong(at.fmt.save(1) == 0 ? 1 : 0);
        return true;
      }
      return false;
    case kAttSinglePart:
      if (b != 0) return false;
      // An index with no parts answers false here, just like one with several.
      result.setbool(at.fmt.getilev() == 1 ? kBoolTrue : kBoolFalse, 0);
      return true;
    case kAttDataName:
      // The index item's field and flag are those of part 1; unlike the part item, this path does
      // not compare the part number with getilev().
      return partfield(item, at, 1, b, vp, result);
    case kAttFlag:
      return partvalue(item, at, 1, a, b, vp, result);
    default:
      return false;
  }
}

// ---------------------------------------------------------------- parts

tqiFilefmtpart::tqiFilefmtpart(const fmtref& ref, short index, short part, tqitemref* parent, short anum,
                               int32_t* ident)
    : tqitemref(kFilefmtpartItem, parent, anum, parttable(), ident), mRef(ref), mIndex(index), mPart(part) {}

tqiFilefmtpart* tqiFilefmtpart::make(const locptype& loc, const fmtref& ref, short index, short part,
                                     tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, ref, index);
  return new tqiFilefmtpart(ref, index, part, parent, anum, nullptr);
}

tqitemref* tqiFilefmtpart::makegroup(const locptype& loc, const fmtref& ref, short index) {
  // The index under the class's group of indexes.
  tqitemref* indexes = nullptr;
  // With an invalid reference no class item is made, and the index item gets a null parent.
  if (fmtref::isvalid(ref)) {
    tqiAppfmt* cls = tqiAppfmt::make(loc, ref, kFmtFile, nullptr, 0);
    indexes = cls->makeattitem(loc, kAttIndexes, 0);
    // Falls back to the class item so that the index still has its class as parent.
    if (indexes == nullptr) indexes = cls;
  }
  tqiFilefmtindex* owner = tqiFilefmtindex::make(loc, ref, index, indexes);
  tqitemref* group = owner->makeattitem(loc, kAttParts, 0);
  return group != nullptr ? group : owner;
}

tqiFilefmtpart* tqiFilefmtpart::itemof(tqitemref* item) {
  // The order counts: null first, then whether the item is still live, and only then its kind.
  if (item == nullptr || liveident(item) == 0 || item->kind() != kFilefmtpartItem) return nullptr;
  return dynamic_cast<tqiFilefmtpart*>(item);
}

tqitemref* tqiFilefmtpart::dup1(int32_t* ident) const {
  // The copy starts without a parent but keeps its attribute number and flags.
  auto* copy = new tqiFilefmtpart(mRef, mIndex, mPart, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiFilefmtpart::isequal(const locptype&, tqitemref* other) {
  // Parent and attribute number are not compared, so the same part reached by two routes is equal.
  tqiFilefmtpart* p = itemof(other);
  return p != nullptr && p->mRef.app == mRef.app && p->mRef.cls == mRef.cls && p->mIndex == mIndex &&
         p->mPart == mPart;
}

tqitemref* tqiFilefmtpart::makeattitem1(const locptype& loc, short anum) {
  if (anum == kAttIndex) {
    tqiFilefmtindex* index = tqiFilefmtindex::make(loc, mRef, mIndex, this);
    // Marks the index item as an attribute of this part; without the number it would count as an
    // item in its own right.
    index->setanum(anum);
    return index;
  }
  return tqitemref::makeattitem1(loc, anum);
}

bool tqiFilefmtpart::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return tqitemref::token1(loc, capacity, buf, len);
  return addtoken(loc, capacity, buf, len, ntyIdent, mPart, implied(), bynumber());
}

bool tqiFilefmtpart::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (a == 0 && isinfo(b)) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if (a == kAttIndex && isinfo(b)) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if ((a == kAttGroup || a == kAttIdent) && b == kAttCanDo) {
    result.setlong(1);
    return true;
  }
  openindex at(mRef, mIndex);
  // Both the index and the part must still exist. Otherwise the item's own value is null, and
  // other reads go to the item base.
  const bool there = at.there && mPart >= 1 && mPart <= at.fmt.getilev();
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  if (there) {
    switch (a) {
      case 0:
        if (b != 0) break;
        result.setitemref(make(loc, mRef, mIndex, mPart, nullptr, 0), 1);
        return true;
      case kAttName:
        if (b != 0) break;
        result.setchar(str255(std::to_string(mPart).c_str(), kCsetNative), 0);
        return true;
      case kAttIdent:
        if (b != 0) break;
        result.setlong(mPart);
        return true;
      case kAttGroup:
        if (b != 0) break;
        // A group found among the parents is passed with 0, a newly made one with 1, as for the
        // other new items here.
        if (tqitemref* group = findparent(kAttParts, kAttParts)) result.setitemref(group, 0);
        else result.setitemref(makegroup(loc, mRef, mIndex), 1);
        return true;
      case kAttDataName:
        // False, as for an unknown field name, falls through to the item base at the end.
        if (partfield(*this, at, mPart, b, vp, result)) return true;
        break;
      case kAttFlag:
      case kAttLength:
        if (partvalue(*this, at, mPart, a, b, vp, result)) return true;
        break;
      case kAttIndex:
        // The index the part belongs to.
        if (b != 0) break;
        result.setitemref(tqiFilefmtindex::make(loc, mRef, mIndex, nullptr), 1);
        return true;
      default:
        break;
    }
  } else if (a == 0 && b == 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
