// The execution location's members: setting it from a class or instance, the
// owners of the variable scopes, the stack and transaction it runs on,
// comparison by notation code, and walking to the superclass or the task.

#include "core/iface/locptype.h"

#include "core/iface/appfile.h"
#include "core/iface/dmvars.h"
#include "core/iface/instance.h"
#include "data/dfengine.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

namespace {

// Codes of notation items that do not depend on the location.
bool locationfree(short code) { return (code >= 100 && code <= 117) || code == 119 || code == 124; }

}  // namespace

locptype::locptype(superinst* instance, const fmtref& ref) {
  set(ref);
  inst = instance;
}

void locptype::set(const fmtref& ref) {
  app = ref.app;
  cls = ref.cls + kClassBase;
  inst = nullptr;
  seqn = nullptr;
  seqnum = 0;
  stack = nullptr;
  flags = 0;
  inherited = 0;
}

void locptype::setfref(tqappfile* lib, int32_t clsno) {
  app = lib;
  cls = clsno != 0 ? clsno + kClassBase : 0;
  inst = nullptr;
  seqn = nullptr;
  seqnum = 0;
  stack = nullptr;
}

void locptype::setinst(superinst* instance, tqappfile* lib, int32_t clsno) {
  tqcSstack* keep = stack;
  setfref(lib, clsno);
  inst = instance;
  stack = keep;
}

bool locptype::isvalid() const { return tqappfile::isvalid(app); }

void locptype::getfref(fmtref& ref) const {
  if (cls != 0) {
    ref.app = app;
    ref.cls = cls - kClassBase;
  } else {
    ref = fmtref{};
  }
}

void locptype::gettvarsfref(fmtref& ref) const {
  ref = fmtref{};
  if (cls == 0 || !tqappfile::isvalid(app)) return;
  const fmtref own{app, cls - kClassBase};
  // A task class holds its own task variables. Another class uses those of
  // its design task class, which its class record names (class information
  // item 13), as its library tells.
  const short type = instfmt(own).gettype();
  if (type == kClassTypeTask || type == kClassTypeRemoteTask)
    ref = own;
  else
    classlib().designtask(app, own.cls, ref);
}

superinst* locptype::getsuperinst() const { return superinst::isvalid(inst) ? inst : nullptr; }

appinst* locptype::getinst() const {
  // A method of a superclass runs at its own level; the instance is still
  // the whole one the level belongs to.
  if (!superinst::isvalid(inst)) return nullptr;
  if (appinst* top = inst->gettop()) return top;
  return dynamic_cast<appinst*>(inst);
}

superinst* locptype::getivarsinst() const {
  // The level whose instance variables belong to this class is the one made
  // for the class: the level named, or the level of its chain made for the
  // class. A level without a class (a free-standing one) stands for it.
  if (cls == 0) return nullptr;
  superinst* level = getsuperinst();
  if (level == nullptr || level->getfref().app == nullptr) return level;
  const fmtref mine{app, cls - kClassBase};
  if (appinst* top = level->gettop()) {
    if (superinst* at = top->getsuperinst(mine)) return at;
  }
  return level;
}

superinst* locptype::gettvarsinst() const {
  superinst* level = getsuperinst();
  return level ? level->gettask() : nullptr;
}

appinst* locptype::getcallinginst() const {
  if (inst) return getinst();
  if (!flags) return nullptr;
  tqcSstack* s = tqcSstack::getStackForCurrentThread();
  return s ? s->getcurinst() : nullptr;
}

void locptype::getlocal(tqappfile*& lib, int32_t& clsno, short& list, short& index) const {
  lib = nullptr;
  clsno = 0;
  list = 0;
  index = 0;
  const tqcSeqn* run = liverun();
  if (!run || !run->cref.app) return;
  lib = run->cref.app;
  clsno = run->cref.cls;
  list = run->owner;
  index = run->method;
}

tqcSeqn* locptype::liverun() const { return tqcSeqn::isvalid(seqn, seqnum) ? seqn : nullptr; }

tqcSstack* locptype::getStack() const {
  if (stack) return stack;
  if (tqcTstack::poolsize() > 0)
    if (tqcSeqn* run = liverun()) return run->getStack();
  return mainStack;
}

tqtrans* locptype::getTrans() const {
  tqcSstack* s = getStack();
  if (s && s->dmvars) return s->dmvars->currtrans;
  return threadDMvars::current().currtrans;
}

bool locptype::isequal(const locptype& other, short code) const {
  if (locationfree(code)) return true;
  if (code == 125) return gettvarsinst() == other.gettvarsinst();
  if (app != other.app) return false;
  switch (code) {
    case 120:
    case 126:
      return inst == other.inst;
    case 121:
      return cls == other.cls;
    case 127:
      return seqn == other.seqn && seqnum == other.seqnum;
    default:
      return true;
  }
}

bool locptype::nextsuper(uchar checkValid) {
  if (checkValid && inst && !superinst::isvalid(inst)) return false;
  // With an instance whose level has a next level, the walk goes to it: the
  // level made for the superclass, with its class.
  if (inst != nullptr && superinst::isvalid(inst) && inst->getfref().app != nullptr) {
    // The step starts at the level made for the location's class, which a
    // location naming the whole instance and a superclass is not at.
    superinst* from = inst;
    if (cls != 0 && (from->getfref().app != app || from->getfref().cls != cls - kClassBase)) {
      const fmtref mine{app, cls - kClassBase};
      if (superinst* at = from->getsuperinst(mine)) from = at;
    }
    superinst* next = from->getnext();
    if (next == nullptr || next->getfref().app == nullptr) return false;
    inst = next;
    app = next->getfref().app;
    cls = next->getfref().cls + kClassBase;
    inherited = 1;
    return true;
  }
  // Otherwise the class hierarchy of the library is walked and a
  // free-standing level kept.
  if (cls == 0 || !tqappfile::isvalid(app)) return false;
  int32_t super = app->getsuperclass(cls - kClassBase);
  tqappfile* superapp = app;
  if (super == 0 && !instfmt::classexists(fmtref{app, cls - kClassBase})) {
    // The library knows the superclasses of the classes it has loaded; a
    // class between (one never loaded) is asked of the library itself,
    // which may name a class of another library. Asking reads the class
    // directory, so a loaded class is not asked again.
    fmtref named;
    if (!app->getsuperclass(cls - kClassBase, named, nullptr) || named.cls == 0 || !tqappfile::isvalid(named.app))
      return false;
    superapp = named.app;
    super = named.cls;
  }
  if (super == 0) return false;
  app = superapp;
  cls = super + kClassBase;
  inherited = 1;
  return true;
}

bool locptype::maketasklocp() {
  if (superinst::isvalid(inst)) {
    if (superinst* task = inst->gettask()) {
      const int32_t taskcls = inst->gettaskcls();
      inst = task;
      cls = taskcls + kClassBase;
      seqn = nullptr;
  seqnum = 0;
      return true;
    }
  }
  // Without a live task instance: the class that holds the task variables.
  fmtref taskclass;
  gettvarsfref(taskclass);
  if (taskclass.app == nullptr) return false;
  set(taskclass);
  return true;
}
