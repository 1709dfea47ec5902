// The instance item (kind 52): its attribute table, how it is made, copied
// and compared, the level it re-checks before each use, what it answers of
// its own when the level does not, and the inherited-variable test.

#include "library/tqiappinst.h"

#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/appfile.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/instance.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"

namespace {

// The attributes an instance answers after the common ones.
constexpr short kInstAnums[] = {153, 146, 140, 320, 321, 323, 324, 162, 329};

// A location's superclasses looked at by the inherited-variable tests.
constexpr int kMaxSuperSteps = 9;

// Whether a variable of kind fn named name is defined by one of the
// superclasses of loc's class (the class itself excluded).
bool superhasvariable(const locptype& loc, int32_t fn, const strxxx& name) {
  locptype at = loc;
  for (int step = 0; step < kMaxSuperSteps && at.nextsuper(0); ++step) {
    rdeftype* def = nullptr;
    uchar owned = 0;
    if (!dmrGetlibffmt(at, fn, 0, 0, def, owned) || def == nullptr) continue;
    short n = 0;
    const bool hit = def->findname(name, n, tqclientsvc::ignfldcase(at.app));
    if (owned) delete def;
    if (hit) return true;
  }
  return false;
}

}  // namespace

short* tqiAppinst::attnum0() {
  // Built once, then only read by the items of every thread.
  static std::vector<short>* table = [] {
    auto* t = new std::vector<short>;
    t->push_back(0);
    for (short a : attnums::kCommonAnums) t->push_back(a);
    for (short a : kInstAnums) t->push_back(a);
    t->push_back(0);
    attnums::countAndSortAnums(t->data());
    return t;
  }();
  return table->data();
}

tqiAppinst::tqiAppinst(superinst* level, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(level, kAppinstItem, parent, attnum, attnum0(), ident) {}

tqiAppinst::tqiAppinst(superinst* level, itemtype kind, tqitemref* parent, short attnum, short* table,
                       int32_t* ident)
    : tqitemref(kind, parent, attnum, table, ident),
      mLevel(superinst::isvalid(level) ? level : nullptr),
      mUnique(mLevel ? mLevel->ident() : 0) {}

tqiAppinst::~tqiAppinst() = default;

tqiAppinst* tqiAppinst::make(superinst* level, tqitemref* parent, short attnum) {
  // Instances keep no notation item of their own yet, so there is none to
  // copy: every instance item is a plain one.
  return new tqiAppinst(level, parent, attnum, nullptr);
}

superinst* tqiAppinst::level() {
  if (mLevel != nullptr && !superinst::isvalid(mLevel, mUnique)) {
    mLevel = nullptr;
    mUnique = 0;
  }
  return mLevel;
}

tqitemref* tqiAppinst::dup1(int32_t* ident) const {
  auto* copy = new tqiAppinst(mLevel, kind(), nullptr, anum(), attnumtable(), ident);
  // The copy keeps the number the level had when this item was made, so a
  // stale level stays stale in the copy.
  copy->mUnique = mUnique;
  copyflags(copy);
  return copy;
}

bool tqiAppinst::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || other->kind() != kind()) return false;
  auto* that = dynamic_cast<tqiAppinst*>(other);
  return that != nullptr && that->mLevel == mLevel;
}

bool tqiAppinst::hascustomatt(superinst** inst, seqpt* where, uchar second) {
  if (second) return false;
  superinst* at = level();
  if (inst) *inst = at;
  if (where) {
    *where = seqpt{};
    if (at != nullptr) {
      where->app = at->getfref().app;
      where->cls = at->getfref().cls;
    }
  }
  return true;
}

bool tqiAppinst::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  superinst* at = level();
  if (at != nullptr && at->attrib(this, a, b, c, vp, result)) return true;
  if (b == 0 && a >= 4 && a <= 6) {
    finfotofval(a, kItemref, static_cast<short>(kind()), 0, result);
    return true;
  }
  if (b == 0) {
    switch (a) {
      case 0: {
        tqitemref* self = kind() == kAppinstItem ? make(at) : dup1(nullptr);
        if (self->anum() == 77) self->setanum(0);
        result.setitemref(self, 1);
        return true;
      }
      case 1:
        if (anum() != 0) break;
        [[fallthrough]];
      case 2:
        result.setempty(kCharacter, 0);
        return true;
      case 10:
        result.setlong(0);
        return true;
      default:
        break;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppinst::checkvariable(const locptype& loc, const strxxx& name) {
  if (name.len() == 0) return false;
  return superhasvariable(loc, 126, name) || superhasvariable(loc, 121, name);
}

bool tqiAppinst::checkvariable(const locptype& loc, bsfldval& name) {
  str255 text;
  name.getchar(text, 0);
  return checkvariable(loc, text);
}
