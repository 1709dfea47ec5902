// The life of an instance after it is made: the construct and destruct
// sequences, lazy construction, closing one instance, and closing groups
// of instances (by task, library or class) while their methods may close
// others. Apart from instance.cpp because these run class methods.

#include <optional>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/method/taskshell.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/instlib.h"

namespace {

// The instance's task becomes the thread's current task: the old task's
// stop-being-current event runs, not the new one's become-current event
// (the instance is only being made); an instance of no task leaves none
// current.
void makecurrenttask(appinst* inst) {
  if (inst->intask(threadGMvars::current().curtask)) return;
  taskshell().checkcurtask(inst, 1);
}

// The number of fields of the instance's class (its first field list).
short fieldcount(const fmtref& cls) {
  return tqappfile::isvalid(cls.app) ? instfmt(cls).getfldcount(0) : 0;
}

// Runs the termination records the construct run left with the instance:
// they run in a run of the construct method of the first level that has
// one (of the top level when none has), which is made and deleted here.
void runtermination(appinst* inst) {
  handle& records = instaccess::termhan(inst);
  superinst* level = inst;
  short method = kNoMethod;
  for (superinst* at = inst; at != nullptr && method == kNoMethod; at = at->getnext()) {
    if (!tqappfile::isvalid(at->getfref().app)) continue;
    method = instfmt(at->getfref()).findattribno(0, kMsgConstruct, 0, nullptr);
    if (method != kNoMethod) level = at;
  }
  auto* run = new tqcSeqn(level, level->getfref(), 0, 0, method == kNoMethod ? 0 : method);
  run->termbuf = records;
  records = handle();
  delete run;
}

// Whether an instance whose construct method stopped on an error closes.
// Objects and table instances are values: their variables hold them, and
// go on holding them. A library's start-up task whose construct method
// fails has its error shown, and the library runs on with it.
bool closesonfailure(appinst* inst) {
  const fmtty type = inst->gettype();
  if (type == kInstObject || type == kInstTable) return false;
  const fmtref& cls = inst->getfref();
  return !(type == kInstTask && tqappfile::isvalid(cls.app) && cls.app->getstartuptask() == inst);
}

}  // namespace

// ---------------------------------------------------------------- construct and destruct

bool appinst::construct(const locptype& loc, uchar* params, int32_t paramLen, fldval& result, uchar withFields) {
  if (testerrcode()) return true;
  instDestroyNotify watch(this);
  mFlags |= kConstructing | kConstructed;
  if (withFields)
    mFlags |= kWithFields;
  else
    mFlags &= static_cast<uchar>(~kWithFields);
  makecurrenttask(this);
  // A construct method that stops on an error leaves it pending for the
  // line that made the instance; one pending already is not its own.
  tqcSstack* const stack = tqcSstack::getStackForCurrentThread();
  const bool nonepending = stack != nullptr && stack->pendingError == 0;
  if (withFields && mRef.app != nullptr) {
    const short n = fieldcount(mRef);
    for (short i = 1; i <= n; ++i) {
      if (!(mFlags & kClosing)) customattrib(nullptr, i, nullptr, kMsgConstruct, nullptr, nullptr, 0, nullptr);
      if (!watch.alive()) return false;
    }
  }
  if (!(mFlags & kClosing)) customattrib(nullptr, 0, nullptr, kMsgConstruct, &loc, params, paramLen, &result);
  if (!watch.alive()) return false;
  mFlags &= static_cast<uchar>(~kConstructing);
  if (mFlags & kClosing) {
    // A close asked for while the construct method ran is carried out now.
    mFlags &= static_cast<uchar>(~(kClosing | kConstructing));
    forceclose(1);
    return false;
  }
  if (nonepending && stack->pendingError != 0 && closesonfailure(this)) {
    // The construct method stopped on an error: the instance is not made
    // after all. It closes as one closed during construction does, and the
    // error stays pending for the line that made it, which fails with it;
    // left open, the instance stood half made with nothing to close it.
    const int32_t pending = stack->pendingError;
    forceclose(1);
    stack->setpending(pending);
    return false;
  }
  return true;
}

bool appinst::candoattrib() {
  if (takesattribnow()) return true;
  if (testerrcode()) return false;
  if ((mType == kInstTable || mType == kInstObject) && !(mFlags & kConstructed)) {
    fldval scratch;
    return construct(mLoc, nullptr, 0, scratch, 0);
  }
  return true;
}

void appinst::destruct(uchar withFields) {
  if (mFlags & kDestructed) return;
  mFlags |= kDestructed;
  if (withFields)
    mFlags |= kWithFields;
  else
    mFlags &= static_cast<uchar>(~kWithFields);
  if (mRef.app == nullptr || !tqappfile::isvalid(mRef.app)) return;
  const bool held = !mTermHan.isnull();
  mFlags |= kConstructed;
  instDestroyNotify watch(this);
  // A destruct method that fails outside any method run (its library
  // closing at the end) has no calling line to fail with it: its error is
  // shown, as that of a failing start-up construct method is.
  tqcMstack* const main = mainStack;
  const bool unseen = main != nullptr && tqcSstack::getStackForCurrentThread() == main &&
                      main->looprun == nullptr && main->errorTextTarget == nullptr;
  str255 failure;
  if (unseen) main->errorTextTarget = &failure;
  customattrib(kMsgDestruct);
  if (unseen && mainStack == main) {
    main->errorTextTarget = nullptr;
    if (!failure.empty()) okText(0, failure);
  }
  if (withFields) {
    for (short i = fieldcount(mRef); i >= 1 && watch.alive(); --i)
      customattrib(nullptr, i, nullptr, kMsgDestruct, nullptr, nullptr, 0, nullptr);
  }
  if (held && watch.alive() && isvalid(this, 0, 1, 0) && !mTermHan.isnull()) runtermination(this);
}

// ---------------------------------------------------------------- closing one instance

bool appinst::close(uchar destruct, uchar ask, uchar) {
  if (mFlags & kClosing) return true;
  if (ask && !canclose(1, currenttask(), 0)) return false;
  forceclose(destruct);
  return true;
}

bool appinst::canclose(uchar ask, appinst* task, uchar force) {
  if (!force && isprivate() && task != nullptr) {
    appinst* own = gettaskinst();
    if (task != own && (own == nullptr || !(own->mTaskFlags & kTaskShared))) return false;
  }
  if (!ask) return true;
  fldval parm;
  parm.setlong(force ? 1 : 0);
  fldval* parms[1] = {&parm};
  fldval answer;
  instDestroyNotify watch(this);
  bool answered = false;
  {
    // Only a method that ran answers; a refused message (a deferred error)
    // counts as no answer.
    if (candoattrib() && watch.alive())
      answered = customattrib(nullptr, 0, nullptr, kMsgCanClose, &mLoc, reinterpret_cast<uchar*>(parms), -1, &answer);
  }
  if (!watch.alive()) return true;  // the method closed the instance itself
  return answered ? answer.getlong() != 0 : true;
}

void appinst::forceclose(uchar destruct) {
  if (mFlags & kClosing) return;
  mFlags |= kClosing;
  if (mFlags & kConstructing) {
    if (!destruct) {
      mFlags |= kDestructed;
      if (mainStack != nullptr) tqcSstack::clearstacks(this, 1);
    } else {
      this->destruct(mFlags & kWithFields);
    }
  } else if (destruct) {
    this->destruct(mFlags & kWithFields);
  }
  // Closed without its destruct method, the instance still undoes what its
  // construct method's reversible work left with it: dropping the records
  // unrun would keep that work and leak what the records hold.
  if (!undoconstruct()) return;
  delete this;
}

bool appinst::undoconstruct() {
  if (mTermHan.isnull() || !isvalid(this, 0, 1, 0) || !tqappfile::isvalid(mRef.app)) return true;
  instDestroyNotify watch(this);
  runtermination(this);
  return watch.alive();
}

void appinst::clearclass() {
  if (mainStack != nullptr) tqcSstack::clearstacks(this, mType == kInstTask || mType == kInstRemoteTask);
  // A class row the instance does not own is the library's, which may go
  // before the instance does.
  if (mFlags & kOwnsRow) delete mFmtCrb;
  mFmtCrb = nullptr;
  mFlags &= static_cast<uchar>(~kOwnsRow);
  mTermHan.alloc(0);
  for (superinst* level = this; level != nullptr; level = level->mNext) {
    level->dropvariables();
    level->mRef = fmtref{};
    chainchanged();
    const uchar inherited = level->mLoc.inherited;
    level->mLoc = locptype();
    level->mLoc.inst = level;
    level->mLoc.inherited = inherited;
  }
}

// ---------------------------------------------------------------- closing groups

namespace {

bool haslib(appinst* inst, tqappfile* lib) {
  for (superinst* level = inst; level; level = level->getnext())
    if (level->getfref().app == lib) return true;
  return false;
}

bool hasclass(appinst* inst, const fmtref& cls) {
  return inst->getsuperinst(cls) != nullptr;
}

}  // namespace

void appinst::closeloop(uchar destruct, uchar useClose, uchar backwards, tqappfile** lib, const fmtref* cls,
                        const fmtty* onlyType, const fmtty* exceptType, appinst** task) {
  threadCritical crit;
  auto qualifies = [&](appinst* at) {
    if (onlyType && at->mType != *onlyType) return false;
    if (exceptType && at->mType == *exceptType) return false;
    if (task && *task && (at == *task || at->gettask() != *task)) return false;
    if (lib && *lib && !haslib(at, *lib)) return false;
    if (cls && !hasclass(at, *cls)) return false;
    return true;
  };
  appinst* at = backwards ? lstinst : fstinst;
  while (at != nullptr) {
    if (!qualifies(at)) {
      at = backwards ? at->mPrevInst : at->mNextInst;
      continue;
    }
    appinst* following = backwards ? at->mPrevInst : at->mNextInst;
    std::optional<instDestroyNotify> watch;
    if (following) watch.emplace(following);
    const int32_t unq = at->ident();
    // No thread switch while the instance closes.
    tqcSstack* stack = tqcSstack::getStackForCurrentThread();
    const uchar mayYield = stack ? stack->mayYield : 0;
    if (stack) stack->mayYield = 0;
    if (useClose)
      at->close(destruct, 1, 1);
    else
      at->forceclose(destruct);
    if (stack) stack->mayYield = mayYield;
    if (following && !watch->alive()) {
      // The next candidate went too: go on after the closed one's number.
      at = backwards ? lstinst : fstinst;
      while (at != nullptr && (backwards ? at->ident() >= unq : at->ident() <= unq))
        at = backwards ? at->mPrevInst : at->mNextInst;
    } else {
      at = following;
    }
  }
}

void appinst::closeall(appinst* task, uchar destruct, uchar useClose) {
  closeloop(destruct, useClose, 0, nullptr, nullptr, nullptr, nullptr, &task);
  if (!useClose) closeloop(0, 0, 0, nullptr, nullptr, nullptr, nullptr, &task);
}

void appinst::closeall(tqappfile* lib, uchar destruct, uchar useClose) {
  const fmtty remote = kInstRemoteTask, tasks = kInstTask, windows = kInstWindow, tables = kInstTable;
  closeloop(destruct, useClose, 1, &lib, nullptr, &remote, nullptr, nullptr);
  closeloop(destruct, useClose, 1, &lib, nullptr, &tasks, nullptr, nullptr);
  closeloop(destruct, useClose, 1, &lib, nullptr, &windows, nullptr, nullptr);
  closeloop(destruct, useClose, 0, &lib, nullptr, nullptr, &tables, nullptr);
  closeloop(destruct, useClose, 0, &lib, nullptr, &tables, nullptr, nullptr);
  if (!useClose) {
    closeloop(0, 0, 1, &lib, nullptr, &tasks, nullptr, nullptr);
    closeloop(0, 0, 0, &lib, nullptr, nullptr, nullptr, nullptr);
  }
  // An instance of another library that was given this one as the library
  // of its location goes back to its class's library rather than keep a
  // library that is closing.
  threadCritical crit;
  for (appinst* at = fstinst; at != nullptr; at = at->mNextInst)
    if (at->mLoc.app == lib && at->mRef.app != lib) at->mLoc.app = at->mRef.app;
}

void appinst::closeall(const fmtref& cls, uchar destruct, uchar useClose) {
  closeloop(destruct, useClose, 0, nullptr, &cls, nullptr, nullptr, nullptr);
  if (!useClose) closeloop(0, 0, 0, nullptr, &cls, nullptr, nullptr, nullptr);
}

void appinst::closeAllBeforeDmcDisconnect() {
  threadCritical crit;
  int32_t previous = 0;
  while (fstinst != nullptr && fstinst->ident() != previous) {
    previous = fstinst->ident();
    closeall(fstinst->mRef.app, 0, 0);
  }
}
