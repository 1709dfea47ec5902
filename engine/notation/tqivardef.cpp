// The variable definition item: reads and changes of one column of a
// stored record definition, each change stored back at once.

#include "engine/notation/tqivardef.h"

#include <memory>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/classrefsvc.h"
#include "engine/liblistsvc.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/userinfo.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kAttSubtype = 600;
constexpr short kAttLength = 601;
// The two bits of a definition's mode. kAttModeBit1 stands for value 2 and kAttModeBit0 for value
// 1, so a mode of 3 answers true for both.
constexpr short kAttModeBit1 = 602;
constexpr short kAttModeBit0 = 603;
constexpr short kAttParmNumber = 604;
constexpr short kAttIndexed = 605;
constexpr short kAttInitial = 606;
constexpr short kAttSqlType = 607;
// kDescIndex and kDescType are the numbers value1 passes to getanumdesc to describe kAttIndex and
// kAttFieldType, instead of those attributes' own numbers.
constexpr short kDescIndex = 1923;
constexpr short kItemrefSubtype = 9;
constexpr short kDescType = 1924;
// The calculation kind of an initial value.
constexpr short kInitialKind = 1;

// Built once, on the first call. The vector is static because the constructor hands a pointer into
// it to the base class for every item, so it must not be resized afterwards.
short* deftable() {
  static std::vector<short> t =
      attnums::classtable({441, 600, 601, 606, 602, 603, 604, 605, 607, 2, 444, 246, 1091, 595});
  return t.data();
}

// Two separate ranges count as file kinds: 99 is one, but 100 to 255 are not.
bool isfilekind(int32_t kind) {
  return (kind >= 1 && kind <= 99) || (kind >= 256 && kind <= kFnFileLast);
}
// The kinds whose variables take an initial value and a class for lists.
bool isclassvarkind(int32_t kind) {
  return kind == kFnClassVar || kind == kFnTaskVar || kind == kFnInstVar || kind == kFnLocalVar;
}
// The kinds whose stored definition is the live one: nothing of it changes.
bool isfixedkind(int32_t kind) { return kind == kFnHash || kind == kFnEventParm; }

// The group attribute of the definitions of a kind.
short groupanum(int32_t kind) {
  // makegroup asks the owner for this attribute and read looks for a parent made with it, so both
  // must go through here. Kinds without a case of their own get 151.
  switch (kind) {
    case kFnHash: return 73;
    case kFnClassVar: return 157;
    case kFnTaskVar: return 107;
    case kFnInstVar: return 147;
    case kFnLocalVar: return 492;
    default: return 151;
  }
}

// A missing or null parameter counts as false, just like zero.
bool parmtrue(tqitemref& item, valpasstype& vp) {
  fldval p;
  return item.getparmval(1, vp, p) && !p.isnull() && p.getlong() != 0;
}

}  // namespace

// One fetched definition. def is the pointer to use; owned is filled only when the definition has
// to be freed with this struct, so def must not be used after the struct is gone.
struct tqiVardef::held {
  rdeftype* def = nullptr;
  std::unique_ptr<rdeftype> owned;
};

// Only the location and the numbers are kept, never a pointer to the definition. Each read or
// change fetches the definition again through fetch.
tqiVardef::tqiVardef(const locptype& loc, int32_t kind, short number, short mfield, short mnum, tqitemref* parent,
                     short anum, int32_t* ident)
    : tqitemref(kVardefItem, parent, anum, deftable(), ident),
      mLoc(loc),
      mKind(kind),
      mNumber(number),
      mField(mfield),
      mMethod(mnum) {}

tqiVardef* tqiVardef::make(const locptype& loc, int32_t kind, short number, short mfield, short mnum,
                           tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, kind, mfield, mnum);
  return new tqiVardef(loc, kind, number, mfield, mnum, parent, anum, nullptr);
}

tqitemref* tqiVardef::makegroup(const locptype& loc, int32_t kind, short mfield, short mnum) {
  (void)mfield;
  (void)mnum;
  // Looks for the class item that owns the definitions: the file class for file kinds, otherwise
  // the class the location refers to. Hash definitions, invalid locations and invalid classes
  // leave owner null and fall back to a root item.
  tqitemref* owner = nullptr;
  if (kind != kFnHash && loc.isvalid()) {
    classref cls;
    if (::isfilekind(kind)) {
      cls = classref{loc.app, kind};
      classrefs().fileclass(loc.app, kind, cls);
    } else {
      classref ref;
      loc.getfref(ref);
      cls = classref{ref.app, ref.cls};
    }
    fmtty type = 0;
    if (instfmt::isvalidclass(cls)) {
      type = liblist().classtype(cls.app, cls.cls);
      owner = shellclasses().makeclassitem(loc, cls, type);
    }
  }
  if (owner == nullptr) owner = tqiRoot::make();
  tqitemref* group = owner->makeattitem(loc, groupanum(kind), 0);
  // When the owner makes no group item, the owner itself serves as the parent.
  if (group == nullptr) return owner;
  return group;
}

tqiVardef* tqiVardef::itemof(tqitemref* item) {
  // The liveness test has to come before kind(), because calling a method on an item that no
  // longer exists would read freed memory.
  if (item == nullptr || liveident(item) == 0 || item->kind() != kVardefItem) return nullptr;
  return dynamic_cast<tqiVardef*>(item);
}

tqitemref* tqiVardef::dup1(int32_t* ident) const {
  // The constructor is called directly and not make, which would build a new group item for the
  // null parent. The copy keeps the attribute number but has no parent.
  auto* copy = new tqiVardef(mLoc, mKind, mNumber, mField, mMethod, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiVardef::isequal(const locptype& loc, tqitemref* other) {
  tqiVardef* def = itemof(other);
  if (def == nullptr || def->mKind != mKind || def->mNumber != mNumber) return false;
  // Local variables are numbered per method, so kind and number are not enough: variable 1 of one
  // method and variable 1 of another differ only in mField or mMethod.
  if (mKind == kFnLocalVar)
    return def->mField == mField && def->mMethod == mMethod && def->mLoc.app == mLoc.app && def->mLoc.cls == mLoc.cls;
  return fldfnxn::fnequal(loc, mKind, def->mLoc, def->mKind) && loc.app == def->mLoc.app;
}

bool tqiVardef::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // Items made as an attribute and task variables are written by the base class. The others become
  // an identifier token that carries the column number.
  if (anum() != 0 || mKind == kFnTaskVar) return tqitemref::token1(loc, capacity, buf, len);
  return addtoken(loc, capacity, buf, len, ntyIdent, mNumber, implied(), bynumber());
}

// The :: is needed, since inside the class this method hides the free function of the same name.
bool tqiVardef::isfilekind() const { return ::isfilekind(mKind); }

// Gets the stored definition and checks that the column is in it. On false the caller must not use
// out, even though def may already be set when only the column number was out of range.
bool tqiVardef::fetch(held& out) const {
  if (!mLoc.isvalid()) return false;
  uchar owned = 0;
  rdeftype* def = nullptr;
  if (!dmrGetlibffmt(mLoc, mKind, mField, mMethod, def, owned) || def == nullptr) {
    if (owned) delete def;
    return false;
  }
  out.def = def;
  // For the fixed kinds def is the live definition, so the struct must not take it over and delete
  // it.
  if (owned && !isfixedkind(mKind)) out.owned.reset(def);
  // Columns count from 1: with five fields, 1 to 5 pass, while 0 and 6 fail.
  return mNumber >= 1 && mNumber <= def->fldcnt();
}

namespace {
// The property inspector shows the type, subtype and length afresh, but
// for the one just assigned.
void typeschanged(short assigned) {
  // An assigned attribute that is none of these three, such as the SQL type, refreshes all three.
  for (short a : {kAttFieldType, kAttSubtype, kAttLength})
    if (a != assigned) idetools().inspectorupdate(a);
}
}  // namespace

bool tqiVardef::store(rdeftype* def) const {
  // A failed write ends here, so the class is redrawn only after the definition has really been
  // stored.
  if (!dmrPutlibffmt(mLoc, mKind, mField, mMethod, def)) return false;
  classref ref;
  mLoc.getfref(ref);
  classref cls{ref.app, ref.cls};
  if (isfilekind()) classrefs().fileclass(mLoc.app, mKind, cls);
  if (instfmt::isvalidclass(cls)) classrefs().redraw(cls);
  return true;
}

// Answers first what needs no definition, then sends b == 0 to read, or to assign for the item
// itself, and b == kAttAssign to assign for attribute a. Whatever is not answered here goes to the
// base class.
bool tqiVardef::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (a == 0 && b >= 4 && b <= 6) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if ((a == kAttGroup || a == kAttIdent) && b == kAttCanDo) {
    result.setlong(1);
    return true;
  }
  if (a == kAttIndex && b >= 4 && b <= 6) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if (a == kAttIndex && b == kAttDesc) {
    str255 text;
    attnums::getanumdesc(kDescIndex, text);
    result.setchar(text, 0);
    return true;
  }
  if (a == kAttFieldType && b == kAttDesc) {
    str255 text;
    attnums::getanumdesc(kDescType, text);
    result.setchar(text, 0);
    return true;
  }
  if (!mLoc.isvalid()) return tqitemref::value1(a, b, c, vp, result);
  switch (b) {
    case 0:
      // Here the assignment is to the item itself, which assign takes as attribute 0: the copy of
      // another definition.
      if (a == kAttAssign) return assign(0, vp, result);
      if (a == kAttCanAssign) {
        result.setlong(isfixedkind(mKind) ? 0 : 1);
        return true;
      }
      if (read(a, vp, result)) return true;
      break;
    case kAttAssign:
      // A refused change still returns true, with a result of 0, so it does not reach the base
      // class. Only an attribute that assign does not know gets that far.
      if (assign(a, vp, result)) return true;
      break;
    case kAttCanAssign:
      switch (a) {
        case kAttName: case kAttDesc: case kAttAccessMask: case kAttFieldType: case kAttSubtype: case kAttLength:
        case kAttSqlType: case kAttModeBit1: case kAttModeBit0: case kAttParmNumber: case kAttIndexed: case kAttInitial:
        case kAttUserInfo: case kAttText:
          result.setlong(canassign(a, vp) ? 1 : 0);
          return true;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// One shared set of functions, returned by reference so that it can be filled in from outside.
// read and assign test each function for null before calling it.
vardefsqltypes& vardefsqlnames() {
  static vardefsqltypes names;
  return names;
}

bool tqiVardef::canassign(short a, valpasstype& vp) {
  if (isfixedkind(mKind) || a == kAttParmNumber) return false;
  switch (a) {
    case kAttInitial: return isclassvarkind(mKind);
    case kAttAccessMask: return isfilekind();
    case kAttUserInfo: {
      held h;
      // If the fetch fails, now keeps its initial state and the decision is made on that.
      fldval now;
      if (fetch(h)) h.def->getuserinfo(mNumber, now);
      return canassignuserinfovalue(vp, now);
    }
    default: return true;
  }
}

// Works in two steps: the first switch answers from the item's own numbers and location, the
// second from the fetched definition. False lets value1 turn to the base class.
bool tqiVardef::read(short a, valpasstype& vp, fldval& result) {
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  switch (a) {
    case 0:
    case attnums::kContainer:
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttIdent:
      result.setlong(mNumber);
      return true;
    case kAttCmethod: {
      // The method whose local variables these are.
      classref ref;
      mLoc.getfref(ref);
      const classref cls{ref.app, ref.cls};
      if (mKind != kFnLocalVar || mMethod < 0 || !instfmt::isvalidclass(cls)) return false;
      result.setitemref(classrefs().makemethoditem(loc, cls, mField, mMethod), 1);
      return true;
    }
    case kAttGroup: {
      // A group found among the parents is passed with 0 because it belongs to the chain; a group
      // made here is passed with 1, so that the result takes it over.
      if (tqitemref* group = findparent(groupanum(mKind), groupanum(mKind))) {
        result.setitemref(group, 0);
        return true;
      }
      result.setitemref(makegroup(mLoc, mKind, mField, mMethod), 1);
      return true;
    }
    case kAttCclass:
    case kAttLibrary: {
      classref ref;
      mLoc.getfref(ref);
      classref cls{ref.app, ref.cls};
      if (isfilekind()) {
        cls = classref{mLoc.app, mKind};
        classrefs().fileclass(mLoc.app, mKind, cls);
      } else if (mKind == kFnHash || mKind == kFnEventParm || mKind == kFnConstant) {
        return false;
      }
      if (!instfmt::isvalidclass(cls)) return false;
      if (a == kAttLibrary) {
        result.setitemref(tqiAppfile::make(loc, cls.app, nullptr, 0), 1);
      } else {
        fmtty type = 0;
        type = liblist().classtype(cls.app, cls.cls);
        result.setitemref(shellclasses().makeclassitem(loc, cls, type), 1);
      }
      return true;
    }
    default:
      break;
  }
  held h;
  if (!fetch(h)) return false;
  rdeftype& def = *h.def;
  switch (a) {
    case kAttName: {
      if (anum() != 0) return false;
      str255 name;
      def.getname(mNumber, name);
      // A column without a name still answers with a visible text.
      if (name.empty()) name.set("#???", kCsetNative);
      result.setchar(name, 0);
      return true;
    }
    case kAttDesc: {
      str255 text;
      def.getdesc(mNumber, text);
      result.setchar(text, 0);
      return true;
    }
    case kAttFieldType:
    case kAttSubtype:
    case kAttLength: {
      finfotype info;
      def.getfinfo(mNumber, info);
      str255 classname;
      // Only these types carry a class name, and lists and rows only in the class variable kinds.
      // For the rest classname stays empty. assign applies the same test before it stores a class.
      const bool classtyped = info.type == kObject || info.type == fftObjectReference ||
                              ((info.type == kList || info.type == kRow) && isclassvarkind(mKind));
      if (classtyped) def.getclass(mNumber, classname, 0);
      finfotofval(a, info.type, info.subtype, info.length, classname, result);
      return true;
    }
    case kAttSqlType: {
      finfotype info;
      def.getfinfo(mNumber, info);
      const vardefsqltypes& sql = vardefsqlnames();
      const std::string name = sql.nameof != nullptr ? sql.nameof(info) : std::string();
      result.setchar(kCsetNative, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
      return true;
    }
    case kAttAccessMask:
      result.setlong(isfilekind() ? def.getfieldaccessmask(mNumber) : 0);
      return true;
    case kAttModeBit1:
    case kAttModeBit0: {
      fdmtype mode = 0;
      def.getdefmode(mNumber, mode);
      // With a mode of 2, kAttModeBit1 gives 2 & 2, which is true, and kAttModeBit0 gives 2 & 1,
      // which is false.
      const int32_t bit = a == kAttModeBit1 ? 2 : 1;
      result.setbool((mode & bit) != 0 ? kBoolTrue : kBoolFalse, 0);
      return true;
    }
    case kAttParmNumber: {
      short flags = 0;
      result.setlong(def.getparmno(mNumber, flags));
      return true;
    }
    case kAttIndexed:
      result.setbool(def.getindforxn(mNumber) > 0 ? kBoolTrue : kBoolFalse, 0);
      return true;
    case kAttInitial:
      untokenised(def, 1, result);
      return true;
    case kAttUserInfo:
      def.getuserinfo(mNumber, result);
      checkuserinfovalue(vp, result);
      return true;
    case kAttText:
      // A field's calculation, as text.
      untokenised(def, 0, result);
      return true;
    case kAttIndex: {
      // The index whose first part is this field.
      const short index = isfilekind() ? def.getindforxn(mNumber) : 0;
      classref cls{mLoc.app, mKind};
      if (isfilekind()) classrefs().fileclass(mLoc.app, mKind, cls);
      if (index <= 0 || !instfmt::isvalidclass(cls)) {
        result.setnull(kItemref, 0);  // none
        return true;
      }
      result.setitemref(classrefs().makeindexitem(loc, cls, index), 1);
      return true;
    }
    default:
      return false;
  }
}

// Turns stored tokens back into text, from the initial value or the calculation as initial says.
// No tokens, or tokens that cannot be converted, give an empty text and not a null.
void tqiVardef::untokenised(rdeftype& def, uchar initial, fldval& result) const {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t length = 0;
  // Declared at function level so that it outlives the last use of tokens, which the get call
  // hands out together with this lock.
  hptrlock lock;
  if (initial)
    def.getinitval(mNumber, kind, tokens, length, lock);
  else
    def.getsrchcalc(mNumber, kind, tokens, length, lock);
  ownedhandle text;
  uchar cset = kCsetNative;
  if (tokens == nullptr || length <= 0 || dmcUntokcalc(mLoc, kind, tokens, length, text.h, cset) != 0) {
    result.setchar(str255(), 0);
    return;
  }
  result.setchar(cset, text.h.data(), text.h.used(), 0);
}

// Changes the fetched definition in memory and writes it back once, at the end. Every refusal
// returns before the first set call; keep that order, because def may not be a private copy. The
// result is 1 only when the store succeeded.
bool tqiVardef::assign(short a, valpasstype& vp, fldval& result) {
  result.setlong(0);
  if (isfixedkind(mKind)) return true;
  held h;
  if (!fetch(h)) return true;
  rdeftype& def = *h.def;
  fldval p;
  getparmval(1, vp, p);
  switch (a) {
    case 0: {
      // Another definition's description, type and mode copied in.
      tqiVardef* from = itemof(p.getliveitem());
      held src;
      if (from == nullptr || !from->fetch(src)) return true;
      str255 text;
      src.def->getdesc(from->mNumber, text);
      def.setdesc(mNumber, text);
      finfotype info;
      src.def->getfinfo(from->mNumber, info);
      def.setfinfo(mNumber, info);
      fdmtype mode = 0;
      src.def->getdefmode(from->mNumber, mode);
      def.setdefmode(mNumber, mode);
      break;
    }
    case kAttName: {
      str255 name;
      if (!nametext(p, name) || name.empty()) return true;
      short taken = 0;
      // A name found under the column's own number is no clash. If case is ignored, column 3 can
      // go from "code" to "CODE", but column 5 cannot take "code".
      if (def.findname(name, taken, tqclientsvc::ignfldcase(mLoc.app) ? 1 : 0) && taken != mNumber) return true;
      def.setname(mNumber, name);
      break;
    }
    case kAttDesc: {
      str255 text;
      if (!p.isnull()) p.getchar(text, 0);
      def.setdesc(mNumber, text);
      break;
    }
    case kAttFieldType:
    case kAttSubtype:
    case kAttLength: {
      finfotype info;
      // The current type is loaded first because the assigned value replaces just the part named
      // by a.
      def.getfinfo(mNumber, info);
      str255 classname;
      // On refusal the inspector is still refreshed for the other two attributes, and the result
      // stays 0.
      if (!fvaltofinfo(a, p, info, classname, mLoc.app)) {
        typeschanged(a);
        return true;
      }
      def.setfinfo(mNumber, info);
      const bool classtyped = info.type == kObject || info.type == fftObjectReference ||
                              ((info.type == kList || info.type == kRow) && isclassvarkind(mKind));
      // An empty class name leaves the stored class as it was.
      if (classtyped && !classname.empty()) def.setclass(mNumber, classname);
      break;
    }
    case kAttSqlType: {
      // A name no SQL type has gives the longest character type.
      const vardefsqltypes& sql = vardefsqlnames();
      if (sql.typeof == nullptr) return true;
      str255 text;
      if (!p.isnull()) p.getchar(text, 0);
      finfotype info;
      def.getfinfo(mNumber, info);
      sql.typeof(std::string(text.view()), info);
      def.setfinfo(mNumber, info);
      break;
    }
    case kAttAccessMask:
      if (!isfilekind()) return true;
      def.setfieldaccessmask(mNumber, p.getlong());
      break;
    case kAttModeBit1:
    case kAttModeBit0: {
      if (!isfilekind()) return true;
      fdmtype mode = 0;
      def.getdefmode(mNumber, mode);
      const int32_t bit = a == kAttModeBit1 ? 2 : 1;
      // Only the one bit changes: clearing kAttModeBit1 in a mode of 3 gives 3 & ~2 = 1.
      mode = parmtrue(*this, vp) ? (mode | bit) : (mode & ~bit);
      def.setdefmode(mNumber, mode);
      break;
    }
    case kAttIndexed: {
      if (!isfilekind()) return true;
      if (parmtrue(*this, vp)) {
        // A column that already has an index gets no second one. A new index takes the next
        // number: with two indexes present it becomes 3.
        if (def.getindforxn(mNumber) == 0)
          def.setind(static_cast<short>(def.indcnt() + 1), mNumber, 0, 0, 0, 0, 0);
      } else {
        // Removes every index reported for this column, not just the first. Counting down means a
        // deletion at i cannot shift the indexes still to be visited, 1 to i - 1.
        for (short i = def.indcnt(); i >= 1; --i) {
          short field = 0, length = 0, start = 0;
          uchar unique = 0, upper = 0, nonull = 0;
          def.getind(i, field, length, start, unique, upper, nonull);
          if (field == mNumber) def.deleetind(i);
        }
      }
      break;
    }
    case kAttInitial: {
      if (!isclassvarkind(mKind)) return true;
      str255 text;
      if (!p.isnull()) p.getchar(text, 0);
      // Empty text removes the initial value, and the break still leads to the store below.
      if (text.empty()) {
        def.setinitval(mNumber, nullptr, 0, kInitialKind);
        break;
      }
      ownedhandle tokens;
      int32_t errstart = 0, errlen = 0;
      // Text that cannot be tokenised leaves the old initial value in place, with a result of 0.
      if (dmcTokcalc(mLoc, kInitialKind, kCsetNative, text.chars(), text.len(), tokens.h, errstart, errlen) != 0)
        return true;
      def.setinitval(mNumber, tokens.h.data(), tokens.h.used(), kInitialKind);
      break;
    }
    case kAttUserInfo:
      def.setuserinfo(mNumber, p);
      break;
    case kAttText:
      // The calculation is not changed here: the definition is stored again.
      break;
    default:
      return false;
  }
  result.setlong(store(h.def) ? 1 : 0);
  // Runs whether or not the store succeeded, since the other type attributes may show something
  // different after any of these changes.
  if (a == kAttFieldType || a == kAttSubtype || a == kAttLength || a == kAttSqlType) typeschanged(a);
  return true;
}
