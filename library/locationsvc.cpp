// What an execution location answers with the help of the method stacks,
// instances and libraries (core/iface/locptype.h): the owners of the
// variable scopes, the stack and transaction it runs on, comparison by
// notation code, and walking to the superclass or the task. Installed when
// the program is loaded.

#include "core/iface/locptype.h"

#include "core/iface/dmvars.h"
#include "data/dfengine.h"
#include "engine/classrefsvc.h"
#include "engine/livelevels.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/instance.h"

namespace {

// Codes of notation items that do not depend on the location.
bool locationfree(short code) { return (code >= 100 && code <= 117) || code == 119 || code == 124; }

class enginelocations final : public locationservice {
 public:
  bool hasclass(const locptype& loc) override {
    return instfmt::isvalidclass(fmtref{loc.app, loc.cls - locptype::kClassBase});
  }

  void gettvarsfref(const locptype& loc, classref& ref) override {
    ref = classref{};
    if (loc.cls == 0 || !tqappfile::isvalid(loc.app)) return;
    const fmtref own{loc.app, loc.cls - locptype::kClassBase};
    // A task class holds its own task variables. Another class uses those of
    // its design task class, which its class record names (class information
    // item 13), as its library tells.
    const short type = instfmt(own).gettype();
    if (type == kClassTypeTask || type == kClassTypeRemoteTask) {
      ref = own;
    } else {
      fmtref design;
      classlib().designtask(loc.app, own.cls, design);
      ref = design;
    }
  }

  superinst* getsuperinst(const locptype& loc) override { return islivelevel(loc.inst) ? loc.inst : nullptr; }

  appinst* getinst(const locptype& loc) override { return islivelevel(loc.inst) ? loc.inst->gettop() : nullptr; }

  superinst* getivarsinst(const locptype& loc) override {
    // The level whose instance variables belong to this class is the one made
    // for the class: the level named, or the level of its chain made for the
    // class. A level without a class (a free-standing one) stands for it.
    if (loc.cls == 0) return nullptr;
    superinst* level = getsuperinst(loc);
    if (level == nullptr || level->getfref().app == nullptr) return level;
    const fmtref mine{loc.app, loc.cls - locptype::kClassBase};
    if (appinst* top = level->gettop()) {
      if (superinst* at = top->getsuperinst(mine)) return at;
    }
    return level;
  }

  superinst* gettvarsinst(const locptype& loc) override {
    superinst* level = getsuperinst(loc);
    return level ? level->gettask() : nullptr;
  }

  appinst* getcallinginst(const locptype& loc) override {
    if (loc.inst) return getinst(loc);
    if (!loc.flags) return nullptr;
    tqcSstack* s = tqcSstack::getStackForCurrentThread();
    return s ? s->getcurinst() : nullptr;
  }

  void getlocal(const locptype& loc, tqappfile*& lib, int32_t& clsno, short& list, short& index) override {
    lib = nullptr;
    clsno = 0;
    list = 0;
    index = 0;
    const tqcSeqn* run = liverun(loc);
    if (!run || !run->cref.app) return;
    lib = run->cref.app;
    clsno = run->cref.cls;
    list = run->owner;
    index = run->method;
  }

  tqcSeqn* liverun(const locptype& loc) override { return tqcSeqn::isvalid(loc.seqn, loc.seqnum) ? loc.seqn : nullptr; }

  tqcSstack* getStack(const locptype& loc) override {
    if (loc.stack) return loc.stack;
    if (tqcTstack::poolsize() > 0)
      if (tqcSeqn* run = liverun(loc)) return run->getStack();
    return mainStack;
  }

  tqtrans* getTrans(const locptype& loc) override {
    tqcSstack* s = getStack(loc);
    if (s && s->dmvars) return s->dmvars->currtrans;
    return threadDMvars::current().currtrans;
  }

  bool isequal(const locptype& loc, const locptype& other, short code) override {
    if (locationfree(code)) return true;
    if (code == 125) return gettvarsinst(loc) == gettvarsinst(other);
    if (loc.app != other.app) return false;
    switch (code) {
      case 120:
      case 126:
        return loc.inst == other.inst;
      case 121:
        return loc.cls == other.cls;
      case 127:
        return loc.seqn == other.seqn && loc.seqnum == other.seqnum;
      default:
        return true;
    }
  }

  bool nextsuper(locptype& loc, uchar checkValid) override {
    constexpr int32_t kClassBase = locptype::kClassBase;
    if (checkValid && loc.inst && !islivelevel(loc.inst)) return false;
    // With an instance whose level has a next level, the walk goes to it: the
    // level made for the superclass, with its class.
    if (loc.inst != nullptr && islivelevel(loc.inst) && loc.inst->getfref().app != nullptr) {
      // The step starts at the level made for the location's class, which a
      // location naming the whole instance and a superclass is not at.
      superinst* from = loc.inst;
      if (loc.cls != 0 && (from->getfref().app != loc.app || from->getfref().cls != loc.cls - kClassBase)) {
        const fmtref mine{loc.app, loc.cls - kClassBase};
        if (superinst* at = from->getsuperinst(mine)) from = at;
      }
      superinst* next = from->getnext();
      if (next == nullptr || next->getfref().app == nullptr) return false;
      loc.inst = next;
      loc.app = next->getfref().app;
      loc.cls = next->getfref().cls + kClassBase;
      loc.inherited = 1;
      return true;
    }
    // Otherwise the class hierarchy of the library is walked and a
    // free-standing level kept.
    if (loc.cls == 0 || !tqappfile::isvalid(loc.app)) return false;
    int32_t super = classrefs().superclass(loc.app, loc.cls - kClassBase);
    tqappfile* superapp = loc.app;
    if (super == 0 && !instfmt::classexists(fmtref{loc.app, loc.cls - kClassBase})) {
      // The library knows the superclasses of the classes it has loaded; a
      // class between (one never loaded) is asked of the library itself,
      // which may name a class of another library. Asking reads the class
      // directory, so a loaded class is not asked again.
      fmtref named;
      if (!loc.app->getsuperclass(loc.cls - kClassBase, named, nullptr) || named.cls == 0 ||
          !tqappfile::isvalid(named.app))
        return false;
      superapp = named.app;
      super = named.cls;
    }
    if (super == 0) return false;
    loc.app = superapp;
    loc.cls = super + kClassBase;
    loc.inherited = 1;
    return true;
  }

  bool maketasklocp(locptype& loc) override {
    if (islivelevel(loc.inst)) {
      if (superinst* task = loc.inst->gettask()) {
        const int32_t taskcls = loc.inst->gettaskcls();
        loc.inst = task;
        loc.cls = taskcls + locptype::kClassBase;
        loc.seqn = nullptr;
        loc.seqnum = 0;
        return true;
      }
    }
    // Without a live task instance: the class that holds the task variables.
    classref taskclass;
    gettvarsfref(loc, taskclass);
    if (taskclass.app == nullptr) return false;
    loc.set(taskclass);
    return true;
  }
};

const bool kInstalled = (setlocationservice(new enginelocations), true);

}  // namespace
