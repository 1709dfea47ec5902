// Instance levels and the global list of instances: making and destroying
// levels (registry of live levels, unique numbers, superclass chains), the
// list walks, destroy watchers, tasks, deferred errors and variable states.

#include "library/instance.h"

#include <new>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/util/liveobjects.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/livelevels.h"
#include "engine/method/instfmt.h"
#include "engine/notation/itemlive.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/classeditors.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/instlib.h"
#include "library/taskprefs.h"
#include "platform/errors.h"

namespace {

// Every live level under its unique number, for finding a level by its
// number.
liveregistry& levels() {
  static liveregistry* reg = new liveregistry;
  return *reg;
}

// The unique numbers: the first level made gets 1.
identcounter& uniques() {
  static identcounter* ids = new identcounter;
  return *ids;
}

}  // namespace

appinst* appinst::activetask = nullptr;
appinst* appinst::fstinst = nullptr;
appinst* appinst::lstinst = nullptr;
instDestroyNotify* instDestroyNotify::mFirst = nullptr;
instDestroyNotify* instDestroyNotify::mLast = nullptr;

// ---------------------------------------------------------------- levels

superinst::superinst() : mIdent(uniques().next()) {
  chainchanged();
  levels().add(this, mIdent);
  levelidents().add(this, mIdent);
}

superinst::superinst(appinst* top, const fmtref& cls) : superinst() {
  mTop = top;
  mRef = cls;
  chainchanged();
  if (cls.app != nullptr) {
    mType = instclasstype(cls);
    mLoc = locptype(this, cls);
  } else {
    mLoc.inst = this;
  }
  // Every level but the top stands for a superclass of the instance's class.
  mLoc.inherited = static_cast<superinst*>(top) != this ? 1 : 0;
}

superinst::superinst(appinst* top, superinst* source) : superinst(top, source->mRef) {
  mType = source->mType;
  copyivars(source->getivars(), getivars());
}

void superinst::copyivars(crbtype* from, crbtype* to) {
  if (from == nullptr || to == nullptr || from->getrdef() == nullptr) return;
  const short n = from->getrdef()->fldcnt();
  for (short i = 1; i <= n; ++i) {
    // An item reference variable is copied as the reference it holds: read
    // and stored through, the copy would take the value of what it refers
    // to into a reference that refers to nothing, and the calculation that
    // made the copy would fail for storing into an unset item.
    fldval v;
    from->getfval(i, kAsStoredType, kAsStoredSubtype, v, 1);
    v.makemine1();
    to->putfval(i, v, 1, 0);
  }
}

superinst::~superinst() {
  mVarStates.clear();
  delete mNext;
  mNext = nullptr;
  // A library whose close waits for its instances is closed by its owner;
  // libraries here close when their object goes, so nothing waits.
  dropvariables();
  mTag = 0;
  instaccess::releasetempnumbers(this);
  threadDMvars& dm = threadDMvars::current();
  if (mainStack != nullptr && dm.currloc.inst == this) dm.currloc.inst = nullptr;
  levelidents().remove(this);
  levels().remove(this);
  // Counted once the level is off the lists, so a reader that saw the old
  // count cannot take it from them again.
  chainchanged();
  mIdent = 0;
}

void superinst::dropvariables() { vtEndinstance(this); }

bool superinst::isvalid(const superinst* inst, int32_t ident) { return islivelevel(inst, ident); }

bool superinst::isvalid(const superinst* inst) { return islivelevel(inst); }

superinst* superinst::find(int32_t ident) { return static_cast<superinst*>(levels().find(ident)); }

superinst* superinst::getsuperinst(short n) {
  superinst* level = this;
  while (level != nullptr && n-- > 0) level = level->mNext;
  return level;
}

short superinst::getlevel() const {
  short n = 0;
  for (const superinst* level = mTop; level != nullptr && level != this; level = level->mNext) ++n;
  return n;
}

bool superinst::getffmt(int32_t kind, rdeftype*& def) {
  def = nullptr;
  if (mRef.app == nullptr || (kind != 126 && kind != 125)) return false;
  instfmt view(mRef);
  if (!view.hasclass()) return false;
  if (kind == 126)
    view.instvarget(def, 0);
  else
    view.taskvarget(def, 0, 0);
  return def != nullptr;
}

crbtype* superinst::getivars() {
  if (mRef.app == nullptr) return nullptr;
  return vtGetcrb(mLoc, 126);
}

bool superinst::chainhas(const fmtref& cls) const {
  for (const superinst* level = mTop; level != nullptr; level = level->mNext) {
    if (level->mRef.app == cls.app && level->mRef.cls == cls.cls) return true;
    if (level == this) break;
  }
  return false;
}

superinst* superinst::appendlevel(const fmtref& cls) {
  auto* level = new (std::nothrow) superinst(mTop, cls);
  if (level == nullptr) merror();
  mNext = level;
  chainchanged();
  return level;
}

void superinst::makesuperinst(superinst* source) {
  superinst* at = this;
  for (superinst* from = source->mNext; from != nullptr; from = from->mNext) {
    auto* level = new (std::nothrow) superinst(mTop, from);
    if (level == nullptr) merror();
    at->mNext = level;
    chainchanged();
    at = level;
  }
}

void superinst::makesuperinst(crbtype* row) {
  if (row != nullptr) {
    instaccess::makelevels(this, row);
    return;
  }
  superinst* level = this;
  while (level->mRef.app != nullptr) {
    fmtref super;
    str255 name;
    if (!instsuperclass(level->mRef, super, name)) {
      // A superclass in the separator form is an object of a component
      // library, which the object layer binds (library/objectinst.cpp).
      if (name.len() > 0 && name[1] == sepch) return;
      // The superclass is named but cannot be found: the chain ends here.
      setinsterror(kErrInstNoSuper, name);
      return;
    }
    if (super.app == nullptr || super.cls == 0) return;
    if (super.app == level->mRef.app && super.cls == level->mRef.cls) return;
    // A class that some level above already has ends the chain (a class
    // naming itself, or one higher in its own chain, as its superclass).
    if (level->chainhas(super)) return;
    level = level->appendlevel(super);
  }
}

// ---------------------------------------------------------------- task

void superinst::settask(superinst* task, int32_t taskcls) {
  mTask = task;
  mTaskIdent = task ? task->mIdent : 0;
  mTaskCls = task ? taskcls : 0;
}

// ---------------------------------------------------------------- variable states

void superinst::setvarcount(short n) { mVarStates.assign(n > 0 ? static_cast<size_t>(n) * 2 : 0, 0); }

void superinst::markvarstate(short var, uchar selection) {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return;
  mVarStates[(var - 1) * 2 + (selection ? 1 : 0)] = 1;
}

void superinst::clearvarstate(short var) {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return;
  mVarStates[(var - 1) * 2] = mVarStates[(var - 1) * 2 + 1] = 0;
}

uchar superinst::valuechanged(short var) const {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return 0;
  return mVarStates[(var - 1) * 2];
}

uchar superinst::selectionchanged(short var) const {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return 0;
  return mVarStates[(var - 1) * 2 + 1];
}

// ---------------------------------------------------------------- destroy watchers

instDestroyNotify::instDestroyNotify(appinst* inst) : mInst(inst) {
  threadCritical crit;
  mPrevW = mLast;
  if (mLast)
    mLast->mNextW = this;
  else
    mFirst = this;
  mLast = this;
}

instDestroyNotify::~instDestroyNotify() {
  threadCritical crit;
  if (mPrevW)
    mPrevW->mNextW = mNextW;
  else
    mFirst = mNextW;
  if (mNextW)
    mNextW->mPrevW = mPrevW;
  else
    mLast = mPrevW;
}

void instDestroyNotify::setDestroyed(appinst* inst) {
  threadCritical crit;
  for (instDestroyNotify* w = mFirst; w; w = w->mNextW)
    if (w->mInst == inst) w->mAlive = 0;
}

// ---------------------------------------------------------------- instances

appinst::appinst() {
  mTop = this;
  mLoc.inst = this;
  link();
}

appinst::appinst(const fmtref& cls, strxxx* name, crbtype* diskRow, fmtty type, appinst* task)
    : superinst(this, cls) {
  mTop = this;
  link();
  try {
    if (cls.app == nullptr) mType = type;
    choosetask(task);
    setname(name, 1);
    if (diskRow != nullptr) {
      setivars(diskRow);
      instaccess::restorelevels(this, diskRow);
    } else {
      makesuperinst(static_cast<crbtype*>(nullptr));
    }
  } catch (...) {
    unlink();
    throw;
  }
  // A task whose class has a preferences method offers them.
  if (mType == kInstTask) taskmade(this);
}

appinst::appinst(appinst* source, strxxx* name) : superinst(this, static_cast<superinst*>(source)) {
  mTop = this;
  mFlags = kConstructed;  // a copy counts as constructed: it never gets the construct message
  link();
  try {
    settask(source->gettask(), source->gettaskcls());
    if (source->gettask() == source) settask(this, mRef.cls);
    setname(name, 1);
    makesuperinst(static_cast<superinst*>(source));
  } catch (...) {
    unlink();
    throw;
  }
}

appinst::~appinst() {
  // Editors that debug this instance let go of it first.
  classeditors().instanceclosing(this);
  if (mainStack != nullptr) tqcSstack::clearstacks(this, mType == kInstTask || mType == kInstRemoteTask);
  // A task that goes stops being current wherever it is, on the calling
  // thread and on every method stack, and stops being the active task: the
  // built-in task takes its place (the built-in task itself, at the end,
  // leaves none). Left pointing here, a stack would take whatever instance
  // is made next at this address for its current task. The instances that
  // still belong to it pass to the built-in task, and a library whose
  // start-up task it was loses it.
  if (mType == kInstTask) taskgone(this);
  if (mType == kInstTask || mType == kInstRemoteTask) {
    notifytaskgone(this);
    if (builtintask == this) builtintask = nullptr;
    appinst* const heir = builtintask;
    if (activetask == this) activetask = heir;
    auto drop = [this, heir](threadGMvars* gm) {
      if (gm != nullptr && gm->curtask == this) {
        gm->curtask = heir;
        ++gm->taskchanges;
      }
    };
    drop(&threadGMvars::current());
    {
      threadCritical crit;
      for (tqcSstack* s = nullptr; tqcSstack::next(1, s);) drop(s->gmvars);
      if (heir != nullptr)
        for (appinst* at = fstinst; at != nullptr; at = at->mNextInst)
          if (at != this && at->mTask == this && at->mTaskIdent == mIdent) at->settask(heir, heir->mRef.cls);
    }
    for (tqappfile* lib = nullptr; gNextApp(lib);)
      if (lib->getstartuptask() == this) lib->setstartuptask(nullptr);
  }
  instDestroyNotify::setDestroyed(this);
  unlink();
  mTermHan.alloc(0);
  if (mFlags & kOwnsRow) delete mFmtCrb;
  mFmtCrb = nullptr;
  delete mNotation;
  mNotation = nullptr;
  delete mErrText;
  mErrText = nullptr;
}

void appinst::link() {
  threadCritical crit;
  instaccess::indexname(this, true);
  mPrevInst = lstinst;
  mNextInst = nullptr;
  if (lstinst)
    lstinst->mNextInst = this;
  else
    fstinst = this;
  lstinst = this;
}

void appinst::unlink() {
  threadCritical crit;
  if (mPrevInst == nullptr && mNextInst == nullptr && fstinst != this) return;  // not linked
  instaccess::indexname(this, false);
  if (mPrevInst)
    mPrevInst->mNextInst = mNextInst;
  else
    fstinst = mNextInst;
  if (mNextInst)
    mNextInst->mPrevInst = mPrevInst;
  else
    lstinst = mPrevInst;
  mPrevInst = mNextInst = nullptr;
}

void appinst::choosetask(appinst* task) {
  appinst* found = task;
  if (found == nullptr) {
    switch (mType) {
      case kInstTask:
      case kInstRemoteTask:
        found = this;
        break;
      case kInstNoType:
      case kInstSubwindow:
        return;  // no task, never private
      default: {
        // Tables belong to the current task; objects to the built-in
        // task's related task, so that no task's end takes them along;
        // everything else to the current task's related task. Without a
        // built-in task, as when no shell runs, objects take the current
        // task's too.
        if (mType == kInstObject && builtintask != nullptr) {
          found = builtintask->relatedtask();
          break;
        }
        threadGMvars* gm = threadGMvars::installed();
        superinst* current = gm ? gm->curtask : nullptr;
        found = isvalid(current) ? current->gettop() : nullptr;
        if (found != nullptr && mType != kInstTable) found = found->relatedtask();
        break;
      }
    }
  }
  if (found == nullptr) return;
  settask(found, found->mRef.cls);
  setprivate(found->isprivate());
}

appinst* appinst::relatedtask() {
  if (mRelated != nullptr && isvalid(mRelated, mRelatedIdent, 1, 0)) return mRelated;
  mRelated = nullptr;
  return this;
}

void appinst::setrelatedtask(appinst* task) {
  mRelated = task == this ? nullptr : task;
  mRelatedIdent = mRelated ? mRelated->ident() : 0;
}

appinst* appinst::gettaskinst() const {
  superinst* task = gettask();
  return task ? task->gettop() : nullptr;
}

void appinst::setprivate(bool on) {
  if (on)
    mFlags |= kPrivate;
  else
    mFlags &= static_cast<uchar>(~kPrivate);
}

bool appinst::isvalid(const appinst* inst, int32_t unq, uchar inList, uchar backwards) {
  if (inst == nullptr) return false;
  const int32_t live = levelidents().ident(inst);
  if (live == 0 || (unq != 0 && unq != live) || inst->mTag != kTag) return false;
  if (!inList) return true;
  threadCritical crit;
  for (appinst* at = backwards ? lstinst : fstinst; at; at = backwards ? at->mPrevInst : at->mNextInst)
    if (at == inst) return true;
  return false;
}

int32_t appinst::count() {
  threadCritical crit;
  int32_t n = 0;
  for (appinst* at = fstinst; at; at = at->mNextInst) ++n;
  return n;
}

// ---------------------------------------------------------------- list walks

bool appinst::next(appinst*& cursor, uchar backwards) {
  threadCritical crit;
  if (cursor == nullptr)
    cursor = backwards ? lstinst : fstinst;
  else
    cursor = backwards ? cursor->mPrevInst : cursor->mNextInst;
  return cursor != nullptr;
}

bool appinst::next(appinst*& cursor, fmtty type, uchar backwards) {
  threadCritical crit;
  while (next(cursor, backwards))
    if (cursor->mType == type) return true;
  return false;
}

bool appinst::next(appinst*& cursor, tqappfile* lib, uchar backwards, uchar anyLevel) {
  threadCritical crit;
  while (next(cursor, backwards)) {
    for (superinst* level = cursor; level; level = anyLevel ? level->mNext : nullptr)
      if (level->mRef.app == lib) return true;
  }
  return false;
}

bool appinst::next(appinst*& cursor, appinst* task) {
  threadCritical crit;
  while (next(cursor, static_cast<uchar>(0)))
    if (cursor != task && cursor->gettask() == task) return true;
  return false;
}

bool appinst::next(appinst*& cursor, const fmtref& cls, uchar anyLevel) {
  threadCritical crit;
  while (next(cursor, static_cast<uchar>(0))) {
    for (superinst* level = cursor; level; level = anyLevel ? level->mNext : nullptr)
      if (level->mRef.app == cls.app && level->mRef.cls == cls.cls) return true;
  }
  return false;
}

// ---------------------------------------------------------------- errors

void setinsterror(int16_t code, const strxxx& name, strxxx* out) {
  str255 text;
  rstr(code, text);
  std::string t(text.view());
  const std::string n = name.len() > 0 ? std::string(str255(name).view()) : std::string("???");
  if (const size_t at = t.find('$'); at != std::string::npos) t.replace(at, 1, n);
  const str255 made(t.c_str(), kCsetNative);
  reportinsterror(code, made);
  if (out != nullptr) out->set(made);
}

void appinst::seterrcode(int32_t code, const strxxx* text) {
  mErrCode = code;
  if (text == nullptr || code == 0) {
    delete mErrText;
    mErrText = nullptr;
    return;
  }
  if (mErrText == nullptr) {
    mErrText = new (std::nothrow) str255;
    if (mErrText == nullptr) merror();
  }
  mErrText->assign(*text);
}

bool appinst::testerrcode() {
  if (mErrCode == 0) return false;
  reportinsterror(mErrCode, mErrText ? *mErrText : str255());
  return true;
}

void appinst::settermhan(handle& h) {
  mTermHan.alloc(0);
  mTermHan = h;
  h = handle();
}

// An instance with a class row of its own numbers its fields by that row.
void appinst::getFieldName(short field, strxxx& name) {
  name.clear();
  if (mFmtCrb != nullptr && field > 0)
    appfmt(mRef, mFmtCrb).getfldname(field, name);
  else if (mRef.app != nullptr && field > 0)
    instfieldname(mRef, field, name);
}

appinst* appinst::getCwind() { return nullptr; }

tqitemref* appinst::getFieldNotation(short) { return nullptr; }

short appinst::findField(const strxxx& name) {
  if (mFmtCrb != nullptr) return name.len() > 0 ? appfmt(mRef, mFmtCrb).findfld(name, 1, 0) : 0;
  return mRef.app != nullptr ? instfindfield(mRef, name) : 0;
}
