// The class object item: its attribute tables by class type, how it is
// made, copied, compared and written as a token, how it finds its object
// again, and the attributes it answers itself before the class format's.

#include "library/tqiappfmtobj.h"

#include <memory>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/classobjs.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"
#include "library/tqiappfmtmember.h"

namespace {

// Item kinds of the objects of each class type.
constexpr short kKindWindowObject = tqitemref::kAppfmtobjItem;
constexpr short kKindReportObject = tqitemref::kAppfmtobjReportItem;
constexpr short kKindSearchLine = 18;
constexpr short kKindMenuLine = 61;
constexpr short kKindTool = 72;
constexpr short kKindSchemaColumn = 77;
constexpr short kKindQueryColumn = 83;

// Attributes the item answers itself.
constexpr short kAttSelf = attnums::kOwnValue;
constexpr short kOpCanRun = 11;

// The further numbers of each object kind's table, after the common ones.
const std::vector<short> kWindowAnums = {
    153, 440, 441, 442, 401, 402, 403, 404, 443, 539, 444, 579, 445, 446, 447, 448, 409, 410, 449, 536, 450, 451,
    452, 453, 454, 455, 471, 472, 291, 473, 474, 475, 476, 477, 478, 151, 152, 485, 487, 488, 489, 281, 282, 515,
    516, 517, 280, 283, 284, 285, 286, 287, 288, 289, 456, 457, 458, 459, 460, 461, 462, 463, 464, 416, 465, 466,
    467, 468, 417, 469, 470, 438, 720, 721, 537, 722, 723, 508, 548, 549, 509, 511, 519, 518, 514, 439, 494, 250,
    506, 724, 725, 726, 861, 862, 887, 262, 479, 480, 481, 482, 483, 484, 759, 831, 837, 836, 838, 839, 832, 833,
    834, 835, 741, 742, 743, 740, 739, 752, 750, 751, 749, 748, 744, 745, 746, 747, 864, 840, 841, 848, 842, 843,
    849, 847, 846, 844, 845, 754, 760, 272, 273, 274, 275, 276, 277, 212, 761, 762, 763, 764, 765, 766, 767, 824,
    825, 826, 827, 768, 278, 437, 829, 828, 797, 865, 365, 366, 269, 266, 267, 268, 435, 619, 433, 538, 769, 727,
    753, 436, 432, 880, 881, 882, 818, 904, 903, 905, 902, 758, 927, 692, 693, 694, 695, 928, 929, 930, 931, 932,
    933, 986, 987, 993, 997, 1014, 1015, 1019, 956, 1034, 1035, 1042, 1084, 1089, 1090, 1091, 1103, 1107, 1108,
    1114, 1116, 1117, 998, 999, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1017, 1039, 1040, 1046, 1127, 1130,
    1085, 1169, 1177, 1118};
const std::vector<short> kReportAnums = {
    153, 441, 550, 551, 402, 403, 404, 565, 566, 443, 444, 445, 446, 448, 552, 452, 553, 554, 1022, 555, 455, 471,
    556, 557, 462, 558, 559, 560, 561, 562, 563, 464, 416, 721, 465, 466, 564, 467, 468, 417, 469, 722, 723, 567,
    439, 535, 724, 726, 887, 720, 494, 915, 1014, 1035, 1065, 1066, 1067, 1068, 520, 521, 522, 568, 1071, 1091, 780};
const std::vector<short> kMenuAnums = {153, 440, 444, 506, 571, 576, 577, 467, 574, 575,
                                       578, 759, 250, 900, 901, 984, 956, 1035, 1091};
const std::vector<short> kSearchAnums = {570, 443, 444, 436, 448, 724, 400, 634, 552, 446, 768, 532, 2};
const std::vector<short> kToolAnums = {153, 441, 444, 435, 436, 443, 432, 262, 571, 506,
                                       250, 404, 575, 759, 511, 956, 1035, 1091, 1105, 1157};
const std::vector<short> kSchemaAnums = {630, 631, 2, 368, 440, 632, 603, 1091};
const std::vector<short> kQueryAnums = {137, 138, 139, 440, 1091};
const std::vector<short> kNoAnums = {};

// One table: count slot, the common numbers, the kind's own, 0.
struct anumtable {
  std::vector<short> slots;
  // The zero pushed first keeps slots[0] free for the count, so the attribute numbers start at
  // slots[1] and the last zero closes the list. For search lines that makes the common numbers,
  // then the 13 of kSearchAnums. The lists above can stand in any order because the whole table
  // goes through countAndSortAnums before use.
  explicit anumtable(const std::vector<short>& own) {
    slots.push_back(0);
    for (short a : attnums::kCommonAnums) slots.push_back(a);
    for (short a : own) slots.push_back(a);
    slots.push_back(0);
    attnums::countAndSortAnums(slots.data());
  }
};

// The values index the own array in tableof, so both must keep the same order. kTables stays last
// because it is the size of that array and the loop bound.
enum tableid { kWindow, kReport, kMenu, kSearch, kTool, kSchema, kQuery, kOther, kTables };

// Built once, never freed: items of every thread read them.
short* tableof(fmtty type) {
  // A function-local static is initialised once even when several threads arrive together, and
  // nothing changes the vector afterwards, so readers need no lock.
  static std::vector<anumtable>* t = [] {
    const std::vector<short>* own[kTables] = {&kWindowAnums, &kReportAnums, &kMenuAnums, &kSearchAnums,
                                              &kToolAnums,   &kSchemaAnums, &kQueryAnums, &kNoAnums};
    auto* all = new std::vector<anumtable>;
    all->reserve(kTables);
    for (int i = 0; i < kTables; ++i) all->emplace_back(*own[i]);
    return all;
  }();
  // Types without a case keep kOther, whose own list is empty, and so answer to the common numbers
  // only.
  tableid id = kOther;
  switch (type) {
    case kFmtWindow:
    case kFmtRemoteForm: id = kWindow; break;
    case kFmtReport: id = kReport; break;
    case kFmtMenu: id = kMenu; break;
    case kFmtSearch: id = kSearch; break;
    case kFmtToolbar: id = kTool; break;
    case kFmtSchema: id = kSchema; break;
    case kFmtQuery: id = kQuery; break;
    default: break;
  }
  // The pointer goes straight into the shared table: items do not own it and must not write
  // through it.
  return (*t)[id].slots.data();
}

// The answers about the objects of the item's list: the background
// objects' for a background object.
classobjects* objectsof(fmtty type, uchar back) {
  // The result can be null, for instance for a type that has no class objects, so callers test it
  // before each use.
  classobjects* objects = getclassobjects(type);
  return objects != nullptr && back ? objects->background() : objects;
}

locptype classat(const fmtref& ref) {
  locptype at;
  at.set(ref);
  return at;
}

}  // namespace

// The kind also takes part in isequal, so a type given a kind of its own here stops comparing
// equal to those that share the default. Remote forms share the window kind through that default.
short tqiAppfmtobj::kindof(fmtty type) {
  switch (type) {
    case kFmtReport: return kKindReportObject;
    case kFmtSearch: return kKindSearchLine;
    case kFmtMenu: return kKindMenuLine;
    case kFmtToolbar: return kKindTool;
    case kFmtSchema: return kKindSchemaColumn;
    case kFmtQuery: return kKindQueryColumn;
    default: return kKindWindowObject;
  }
}

// The base is built before any member, so the kind and the table come from the type argument, not
// from mType. mIdent stays 0 when the class reference is invalid or the type has no objects, and
// getfldno then gives 0 for types that follow idents.
tqiAppfmtobj::tqiAppfmtobj(const fmtref& ref, fmtty type, short n, uchar back, tqitemref* parent, short anum,
                           int32_t* check)
    : tqitemref(kindof(type), parent, anum, tableof(type), check), mType(type), mRef(ref), mNumber(n), mBack(back) {
  classobjects* objects = objectsof(type, back);
  if (objects != nullptr && fmtref::isvalid(ref)) mIdent = objects->ident(ref, n);
}

tqiAppfmtobj::~tqiAppfmtobj() = default;

// The class item made here is the parent of the group returned, so on success it lives on with the
// group. It is deleted here only when no group came of it, since nothing else would hold it then.
tqitemref* tqiAppfmtobj::makegroup(const locptype& loc, const fmtref& ref, fmtty type, uchar back) {
  if (!fmtref::isvalid(ref)) return nullptr;
  tqiAppfmt* cls = tqiAppfmt::make(loc, ref, type, nullptr, 0);
  if (cls == nullptr) return nullptr;
  tqitemref* group = cls->makeattitem(loc, back ? kClassBackObjects : kClassObjects, 0);
  if (group == nullptr) delete cls;
  return group;
}

tqiAppfmtobj* tqiAppfmtobj::make(const locptype& loc, const fmtref& ref, fmtty type, short n, uchar back,
                                 tqitemref* parent, short anum) {
  // makegroup can give null too. The object is made all the same, just without a parent.
  if (parent == nullptr) parent = makegroup(loc, ref, type, back);
  return new tqiAppfmtobj(ref, type, n, back, parent, anum, nullptr);
}

tqiAppfmtobj* tqiAppfmtobj::of(tqitemref* item, const fmtref& ref) {
  // The live check must come before dynamic_cast, which reads the object itself and would be
  // undefined on one already destroyed.
  if (item == nullptr || liveident(item) == 0) return nullptr;
  auto* obj = dynamic_cast<tqiAppfmtobj*>(item);
  return obj != nullptr && obj->mRef.app == ref.app && obj->mRef.cls == ref.cls ? obj : nullptr;
}

bool tqiAppfmtobj::iswindowlike() const { return mType == kFmtWindow || mType == kFmtRemoteForm; }

// Brings mNumber up to date and returns it, so code that called this first may then read mNumber
// directly. Example: the item holds ident 7 at number 3 and an object is inserted before it.
// Number 3 now has another ident, so findident looks for 7 and the item moves to number 4. When
// the ident still matches, no search is made.
short tqiAppfmtobj::getfldno() {
  classobjects* objects = objectsof(mType, mBack);
  // Where the class's objects do not follow idents, the stored number is the only identity there
  // is and is returned unchecked.
  if (objects == nullptr || !objects->followsident()) return mNumber;
  if (!fmtref::isvalid(mRef)) return mNumber = 0;
  if (objects->ident(mRef, mNumber) != mIdent || mIdent == 0)
    mNumber = mIdent == 0 ? static_cast<short>(0) : objects->findident(mRef, mIdent);
  return mNumber;
}

// The constructor reads the ident found at mNumber, which may be out of date if objects have moved
// since the last getfldno. Copying mIdent over it keeps the copy on the same object. The copy
// starts without a parent.
tqitemref* tqiAppfmtobj::dup1(int32_t* ident) const {
  auto* copy = new tqiAppfmtobj(mRef, mType, mNumber, mBack, nullptr, anum(), ident);
  copy->mIdent = mIdent;
  copy->mNumbered = mNumbered;
  copyflags(copy);
  return copy;
}

bool tqiAppfmtobj::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* obj = dynamic_cast<tqiAppfmtobj*>(other);
  // The ident is compared and the number is not: two items for one object may hold different
  // numbers until each has been through getfldno.
  return obj != nullptr && obj->mRef.app == mRef.app && obj->mRef.cls == mRef.cls && obj->mIdent == mIdent;
}

// Handlers are tried in a fixed order: the item's own attributes, its group, its methods, the
// objects inside a container, the field attribute hook, the class's objects and last the item
// base. A break or a false answer passes the request on to the next, so an attribute handled early
// hides any later answer for it.
bool tqiAppfmtobj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool valid = fmtref::isvalid(mRef);
  if (b == 0) {
    switch (a) {
      case kAttSelf:
      case attnums::kContainer: {
        // The number is refreshed first, and the null parent makes the new item build its own
        // group, so the answer does not depend on this item's parents.
        const short n = getfldno();
        result.setitemref(make(classat(mRef), mRef, mType, n, mBack, nullptr, 0), 1);
        return true;
      }
      case 4:
      case 5:
      case 6:
        if (c != 0) break;
        finfotofval(a, kItemref, kindof(mType), 0, result);
        return true;
      case kAttCmethod:
        // getfldno in this test also refreshes mNumber, which the next line passes on as the
        // method group. The tests must therefore stay ahead of that use.
        if (iswindowlike() && valid && !mBack && getfldno() >= 1) {
          result.setitemref(tqiAppfmtproc::make(classat(mRef), mRef, mNumber, 0, nullptr, nullptr, 0), 1);
        } else {
          result.setitemref(nullptr, 0);
        }
        return true;
      case kAttIdent:
        if (c != 0) break;
        // The number is shown only if canshowfldno and mNumbered both hold; otherwise the lasting
        // ident is.
        result.setlong(canshowfldno && mNumbered ? mNumber : mIdent);
        return true;
      default:
        break;
    }
  }
  if (b == kOpCanRun && c == 0 && (a == kAttGroup || a == kAttIdent)) {
    result.setlong(1);
    return true;
  }
  if (a == kAttGroup) {
    // The nearest group above the item, else a new one for the class; what
    // a path asks of the group beyond it, the group answers.
    const short g = mBack ? kClassBackObjects : kClassObjects;
    tqitemref* group = findparent(g, g);
    // A parent found above is copied, not handed out, because this item's chain still uses it.
    // Either way made belongs to this call until it is given to the result or to the plain item
    // below.
    tqitemref* made = group != nullptr && group != this ? group->dup(nullptr)
                                                         : makegroup(classat(mRef), mRef, mType, mBack);
    if (b == 0 && c == 0) {
      result.setitemref(made, made != nullptr ? 1 : 0);
      return true;
    }
    if (made != nullptr) {
      // Through an attribute item of the next number under the group, as
      // a path written from the group itself goes: what the group answers
      // about its members (a count, a list) finds the group as the asker's
      // parent.
      std::unique_ptr<tqitemref> beyond(new tqitemref(kPlainItem, made, b));
      // The request moves down one place: b has become the plain item's attribute number, and c is
      // asked of it as the attribute. That item owns made as its parent, so both go when the
      // function returns.
      return beyond->value(c, 0, 0, vp, result);
    }
  }
  // Background objects of window and remote form classes have no methods, so the request goes on
  // to the later handlers.
  if (a == kClassMethodGroup && valid && !(iswindowlike() && mBack)) {
    const short n = getfldno();
    // Group 0 is the class's own method set. An object that is gone has number 0, and letting it
    // through would answer with the class's methods in place of the object's.
    if (n > 0) {
      fmtref ref = mRef;
      return tqiAppfmt::procs(this, ref, n, a, b, c, vp, result, nullptr, 0);
    }
  }
  if (valid && (a == kClassObjects || a == kClassBackObjects) && !mBack) {
    // A container's objects are a group of their own.
    classobjects* objects = getclassobjects(mType);
    const short n = getfldno();
    // Objects that hold no others fall through, so their class's objects can still answer these
    // two numbers.
    if (objects != nullptr && n >= 1 && objects->holds(mRef, n)) {
      if (b == 0 && c == 0) {
        // The new group needs a parent of its own, so it gets a copy of this item and not the item
        // itself. The copy is deleted here only when no group was made to hold it.
        tqitemref* copy = dup(nullptr);
        tqitemref* group = copy->makeattitem(classat(mRef), a, 0);
        if (group == nullptr) delete copy;
        result.setitemref(group, group != nullptr ? 1 : 0);
        return true;
      }
      return tqiAppfmt::objs(this, mRef, mType, n, a == kClassBackObjects ? 1 : 0, a, b, c, vp, result);
    }
  }
  if (valid && iswindowlike() && !mBack) {
    // The hook may be unset, and false from it means only that the attribute is not its own, so
    // the class's objects are asked next.
    if (fieldobjattrib answer = getfieldobjattrib(); answer != nullptr && answer(this, a, b, c, vp, result)) return true;
  }
  if (valid) {
    if (classobjects* objects = objectsof(mType, mBack))
      if (objects->objattrib(this, mRef, getfldno(), a, b, c, vp, result)) return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppfmtobj::hascustomatt(superinst** inst, seqpt* where, uchar flag) {
  classobjects* objects = objectsof(mType, mBack);
  // Custom attributes exist only for an object whose class answers properties by name, and only
  // for flag 0.
  if (flag != 0 || objects == nullptr || !fmtref::isvalid(mRef) || !objects->hasnamed(mRef, getfldno())) return false;
  // A class object has no open instance or method position to report, so whichever outputs the
  // caller passed are cleared.
  if (inst) *inst = nullptr;
  if (where) *where = seqpt{};
  return true;
}

bool tqiAppfmtobj::componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) {
  classobjects* objects = objectsof(mType, mBack);
  return objects != nullptr && fmtref::isvalid(mRef) && objects->namedattrib(this, mRef, getfldno(), name, a, b, vp, result);
}

bool tqiAppfmtobj::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // Query columns are always written by ident.
  if (mType == kFmtQuery) return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mIdent, implied(), 1);
  // A nonzero attribute number means the item stands for an attribute of the object, not the
  // object itself, and the base writes that.
  if (anum() != 0 || !bynumber()) return tqitemref::token1(loc, capacity, buf, len);
  // getfldno makes the written number the present one. Background objects are written by ident
  // even when mNumbered is set.
  const int32_t n = mNumbered && !mBack ? getfldno() : mIdent;
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, n, implied(), bynumber());
}

// The null stands for the instance: these objects are reached through the stored class alone.
bool tqiAppfmtobj::locp1(locptype& loc, uchar) { return tqiAppfmt::classlocp(loc, mRef, nullptr); }
