// The class groups of a library item: finding, walking, adding and removing
// the library's classes, answered with class items. Here rather than with
// the library item because its members are class items, which live in this
// layer; the library item hands its group attributes to the class group
// service (engine/notation/tqiappfile.h), installed here.

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/classsight.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "library/tqiappfmt.h"

using namespace groupops;

namespace {

// The class type the group of all classes passes.
constexpr fmtty kAllClasses = 21;
// The class-type constants the all-classes group's add method takes.
constexpr short kFirstTypeConst = 14;
constexpr short kLastTypeConst = 29;
// Descriptions of the add methods (of a typed group and of all classes)
// and of the remove method.
constexpr short kDescAdd = 1902;
constexpr short kDescAddAll = 1930;
constexpr short kDescRemove = 1903;
// Class commands: a new class of a type is 100 + the type; delete.
constexpr short kCmdNewClass = 100;
constexpr short kCmdDelete = 75;
// A name a class cannot take.
constexpr int16_t kErrBadName = 1546;

// Parameter counts packed for the common group handling: least in the low
// byte, greatest in the high byte.
constexpr short parmcounts(short least, short greatest) { return static_cast<short>(least | (greatest << 8)); }

// The methods the group answers itself; the rest are the common group
// handling's.
bool ownmethod(short op) {
  switch (op) {
    case kOpGroup: case kOpFindName: case kOpFindNumber: case kOpFirst: case kOpNext:
    case kOpAdd: case kOpAddBefore: case kOpAddAfter: case kOpRemove:
      return true;
    default:
      return false;
  }
}

bool admits(fmtty group, fmtty type) { return group == kAllClasses ? appfmt::isclass(type) : type == group; }

bool formats(tqiAppfile& item, fmtty type, short attnum, short op, short sub, valpasstype& vp, fldval& result) {
  const bool all = type == kAllClasses;
  tqappfile* lib = item.library();
  if (sub != 0 || !ownmethod(op)) {
    const bool add = op == kOpAdd || op == kOpAddBefore || op == kOpAddAfter;
    const short desc = add ? (all ? kDescAddAll : kDescAdd) : op == kOpRemove ? kDescRemove : 0;
    const uchar canrun = op == kOpAddBefore || op == kOpAddAfter ? 0 : 1;
    item.group1(tqitemref::kAppfmtItem, all ? parmcounts(2, 3) : parmcounts(1, 1), canrun, desc, attnum, op, sub, vp, result);
    return true;
  }
  const auto empty = [&] {
    if (op == kOpRemove)
      result.setlong(0);
    else
      result.setitemref(nullptr, 0);
    return true;
  };
  if (lib == nullptr) return empty();

  locptype at;
  at.setfref(lib, 0);
  at.stack = vp.location ? vp.location->stack : nullptr;
  if (op == kOpGroup) {
    tqitemref* top = tqiAppfile::make(at, lib, nullptr, 0);
    tqitemref* group = top->makeattitem(at, attnum, 0);
    if (group == nullptr) delete top;
    result.setitemref(group, 1);
    return true;
  }

  // What the caller may see: everything of its own library; the internal
  // classes of others when its library allows it.
  tqappfile* caller = vp.location && tqappfile::isvalid(vp.location->app) ? vp.location->app : nullptr;
  const classsight sight = classsightof(caller, lib);
  const uchar internal = sight.internalok, same = sight.internalprotok;
  // A class item of this very library given as parameter 1.
  const auto memberof = [&](fmtref& ref) {
    fldval holder;
    if (!item.getparmval(1, vp, holder)) return false;
    tqiAppfmt* cls = tqiAppfmt::classof(holder.getliveitem());
    if (cls == nullptr || cls->fref().app != lib || !fmtref::isvalid(cls->fref())) return false;
    ref = cls->fref();
    return true;
  };
  // The class item of a class; its parent the group among the call's items,
  // else the library item.
  const auto give = [&](int32_t number, fmtty t, bool byident) {
    tqitemref* group = vp.item ? vp.item->findparent(attnum, attnum) : nullptr;
    tqitemref* parent = group ? group->dup(nullptr) : item.dup(nullptr);
    tqiAppfmt* item = tqiAppfmt::make(at, fmtref{lib, number}, t, parent, 0);
    if (byident) item->setbynumber(1);
    result.setitemref(item, 1);
    return true;
  };
  // The class after number (0: the first) that the group holds.
  const auto after = [&](int32_t number) {
    if (all) {
      fmtty t = 0;
      while (lib->next(number, nullptr, t, internal, same))
        if (appfmt::isclass(t)) return give(number, t, false);
    } else if (lib->next(number, type, nullptr, internal, same)) {
      return give(number, type, false);
    }
    return empty();
  };

  switch (op) {
    case kOpFindName: {
      fldval name;
      item.getparmval(1, vp, name);
      str255 text;
      if (!name.isnull()) name.getchar(text, 0);
      int32_t number = 0;
      fmtty t = 0;
      if (!text.empty() && lib->find(text, number, t, internal, same) && admits(type, t)) return give(number, t, false);
      return empty();
    }
    case kOpFindNumber: {
      fldval n;
      item.getparmval(1, vp, n);
      const int32_t number = n.isnull() ? 0 : n.getlong();
      fmtty t = 0;
      if (number <= 0 || !lib->isvalid(number)) return empty();
      lib->getty(number, t);
      return admits(type, t) ? give(number, t, true) : empty();
    }
    case kOpFirst:
      return after(0);
    case kOpNext: {
      fmtref ref;
      return memberof(ref) ? after(ref.cls) : empty();
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      short n = op == kOpAdd ? 1 : 2;
      fmtty t = type;
      if (all) {
        fldval constant;
        if (!item.getparmval(n, vp, constant)) return empty();
        uchar ok = 0;
        t = static_cast<fmtty>(constant.getlong(kFirstTypeConst, kLastTypeConst, &ok));
        if (!ok) return empty();
        ++n;
      }
      fldval name, folder;
      item.getparmval(n, vp, name);
      str255 text;
      // A name too long for a class is refused, not cut.
      if (!tqitemref::nametext(name, text)) {
        setrterror(kErrBadName);
        return empty();
      }
      if (text.empty()) return empty();
      const int32_t stored = all && item.getparmval(static_cast<short>(n + 1), vp, folder) && !folder.isnull()
                                 ? folder.getlong()
                                 : 0;
      fmtref made{lib, 0};
      if (const int16_t err = made.dofcmd(static_cast<short>(kCmdNewClass + t), &text, 0, 0, stored)) {
        refusedreadonly(err);
        return empty();
      }
      return give(made.cls, t, false);
    }
    case kOpRemove: {
      fmtref ref;
      const int16_t err = memberof(ref) ? ref.dofcmd(kCmdDelete, nullptr) : int16_t{1};
      refusedreadonly(err);
      result.setlong(err == 0 ? 1 : 0);
      return true;
    }
    default:
      return empty();
  }
}

class libraryclassgroups final : public classgroupservice {
 public:
  bool answer(tqiAppfile& item, fmtty type, short attnum, short op, short sub, valpasstype& vp,
              fldval& result) override {
    return formats(item, type, attnum, op, sub, vp, result);
  }
};

const bool kInstalled = (setclassgroupservice(new libraryclassgroups), true);

}  // namespace
