// The instance item (kind 52): its attribute table, how it is made, copied
// and compared, the level it re-checks before each use, what it answers of
// its own when the level does not, and the inherited-variable test.

#include "library/tqiappinst.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/objectvals.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "library/instlib.h"
#include "platform/errors.h"

namespace {

// The attributes an instance answers after the common ones.
constexpr short kInstAnums[] = {153, 146, 140, 320, 321, 323, 324, 162, 329};
// What an object answers besides: self-contained, its class's editor data,
// a reference to it.
constexpr short kObjectInstAnums[] = {921, 1013, 1132};

// A location's superclasses looked at by the inherited-variable tests.
constexpr int kMaxSuperSteps = 9;

// The first superclass of loc's class (the class itself excluded) whose
// definition of variables of kind fn (126 instance, 121 class) has one named
// name: its location in at and the variable's number in n.
bool findsupervariable(const locptype& loc, int32_t fn, const strxxx& name, locptype& at, short& n) {
  fmtref cls;
  loc.getfref(cls);
  for (int step = 0; step < kMaxSuperSteps && fmtref::isvalid(cls); ++step) {
    fmtref super;
    str255 named;
    if (!instsuperclass(cls, super, named) || !fmtref::isvalid(super)) return false;
    rdeftype* def = nullptr;
    instfmt view(super);
    if (fn == 126)
      view.instvarget(def, 0);
    else
      view.fmtvarget(def, 0);
    if (def != nullptr && def->findname(name, n, tqclientsvc::ignfldcase(super.app))) {
      at = loc;
      at.setfref(super.app, super.cls);
      at.inherited = 1;
      return true;
    }
    cls = super;
  }
  return false;
}

}  // namespace

namespace {

// The common attributes, an instance's, then more of a kind's own; built
// once, then only read by the items of every thread.
std::vector<short>* insttable(const short* more, int count) {
  auto* t = new std::vector<short>;
  t->push_back(0);
  for (short a : attnums::kCommonAnums) t->push_back(a);
  for (short a : kInstAnums) t->push_back(a);
  for (int i = 0; i < count; ++i) t->push_back(more[i]);
  t->push_back(0);
  attnums::countAndSortAnums(t->data());
  return t;
}

}  // namespace

short* tqiAppinst::tablewith(const short* more, int count) {
  // A plain array, so that the caller's one pointer keeps the whole table.
  std::unique_ptr<std::vector<short>> t(insttable(more, count));
  auto* out = new short[t->size()];
  std::copy(t->begin(), t->end(), out);
  return out;
}

short* tqiAppinst::attnum0() {
  static std::vector<short>* table = insttable(nullptr, 0);
  return table->data();
}

short* tqiAppinst::objattnum0() {
  static std::vector<short>* table = insttable(kObjectInstAnums, static_cast<int>(std::size(kObjectInstAnums)));
  return table->data();
}

short* tqiAppinst::tablefor(superinst* level) {
  return tableoflive(superinst::isvalid(level) ? level : nullptr);
}

short* tqiAppinst::tableoflive(superinst* level) {
  // Only the object itself answers an object's own attributes; the levels
  // of its superclasses are plain levels.
  const bool object =
      level != nullptr && level->gettype() == kInstObject && static_cast<superinst*>(level->gettop()) == level;
  return object ? objattnum0() : attnum0();
}

tqiAppinst::tqiAppinst(superinst* level, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(level, kAppinstItem, parent, attnum, tablefor(level), ident) {}

tqiAppinst::tqiAppinst(superinst* level, itemtype kind, tqitemref* parent, short attnum, short* table,
                       int32_t* ident)
    : tqitemref(kind, parent, attnum, table, ident),
      mLevel(superinst::isvalid(level) ? level : nullptr),
      mUnique(mLevel ? mLevel->ident() : 0) {}

tqiAppinst::tqiAppinst(livelevel, superinst* level, tqitemref* parent, short attnum)
    : tqitemref(kAppinstItem, parent, attnum, tableoflive(level), nullptr),
      mLevel(level),
      mUnique(level ? level->ident() : 0) {}

tqiAppinst::~tqiAppinst() = default;

tqitemref* tqiAppinst::make(superinst* level, tqitemref* parent, short attnum) {
  // The level is checked once, here, for the item made below as well.
  superinst* live = superinst::isvalid(level) ? level : nullptr;
  appinst* top = live != nullptr ? live->gettop() : nullptr;
  if (top != nullptr && static_cast<superinst*>(top) == level) {
    if (tqitemref* named = top->getnotation()) {
      tqitemref* copy = named->dup(nullptr);
      if (copy == nullptr) merror();
      if (attnum != 0) copy->setanum(attnum);
      if (parent != nullptr) copy->setparent(parent, 1);
      return copy;
    }
  }
  return new tqiAppinst(livelevel{}, live, parent, attnum);
}

superinst* tqiAppinst::level() {
  if (mLevel != nullptr && !superinst::isvalid(mLevel, mUnique)) {
    mLevel = nullptr;
    mUnique = 0;
  }
  return mLevel;
}

tqitemref* tqiAppinst::dup1(int32_t* ident) const {
  auto* copy = new tqiAppinst(nullptr, kind(), nullptr, anum(), attnumtable(), ident);
  keeplevel(copy);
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
  // A built-in attribute the instance does not answer ($add is a group's,
  // or a list's) is the name of a method of its own when it has one.
  if (at != nullptr && a > 6 && !vp.builtinonly()) {
    str255 text;
    tqitemref::getanumtext(a, text);
    fldval name;
    name.setchar(text, 0);
    if (!text.empty() && at->customattrib(this, 0, &name, 0, b, c, vp, result)) return true;
  }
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
      case 40: {
        // With the instance gone, a class variable of a superclass of the
        // caller's class can still be named.
        if (at != nullptr || vp.location == nullptr) break;
        fldval param;
        str255 name;
        if (getparmval(1, vp, param)) param.getchar(name, 0);
        locptype where;
        short n = 0;
        if (name.len() == 0 || !findsupervariable(*vp.location, 121, name, where, n)) break;
        result.setitemref(tqiVar::make(where, 121, n, dup(nullptr), 0), 1);
        return true;
      }
      default:
        break;
    }
  }
  if (objectvals::untaken(at, this, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppinst::checkvariable(const locptype& loc, const strxxx& name) {
  if (name.len() == 0) return false;
  locptype at;
  short n = 0;
  return findsupervariable(loc, 126, name, at, n) || findsupervariable(loc, 121, name, at, n);
}

bool tqiAppinst::checkvariable(const locptype& loc, bsfldval& name) {
  str255 text;
  name.getchar(text, 0);
  return checkvariable(loc, text);
}

namespace {
taskitemmaker gTaskItemMaker = nullptr;
}  // namespace

tqitemref* tqiAppinst::makeattitem1(const locptype& loc, short anum) {
  superinst* at = anum == kAttTask ? level() : nullptr;
  superinst* task = at != nullptr ? at->gettask() : nullptr;
  tqitemref* item = task != nullptr ? maketaskitem(task->gettop(), nullptr, anum) : nullptr;
  if (item == nullptr) return tqitemref::makeattitem1(loc, anum);
  // Made on its own, then hung under this item, which owns it from now on.
  item->setparent(this, 1);
  return item;
}

void settaskitemmaker(taskitemmaker make) { gTaskItemMaker = make; }

tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum) {
  return gTaskItemMaker != nullptr && task != nullptr ? gTaskItemMaker(task, parent, attnum) : nullptr;
}

bool tqiAppinst::locp1(locptype& loc, uchar) {
  superinst* at = level();
  return at != nullptr && tqiAppfmt::classlocp(loc, at->getfref(), at);
}
