// The instance base classes: superinst's live-instance registry, its task
// and variable-state marks, and appinst's answers from a stored record.

#include "core/iface/instance.h"

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/liveobjects.h"
#include "core/value/fldval.h"
#include "data/vartables.h"

namespace {

liveregistry& instances() {
  static liveregistry reg;
  return reg;
}

identcounter& instanceids() {
  static identcounter ids;
  return ids;
}

}  // namespace

superinst::superinst() : mIdent(instanceids().next()) { instances().add(this, mIdent); }

superinst::~superinst() {
  vtEndinstance(this);
  instances().remove(this);
}

bool superinst::isvalid(const superinst* inst, int32_t ident) {
  return inst != nullptr && ident != 0 && instances().ident(inst) == ident;
}

bool superinst::isvalid(const superinst* inst) { return inst != nullptr && instances().contains(inst); }

superinst* superinst::find(int32_t ident) { return static_cast<superinst*>(instances().find(ident)); }

void superinst::close(uchar, uchar, uchar) {}

void superinst::settask(superinst* task, int32_t taskcls) {
  mTask = task;
  mTaskIdent = task ? task->mIdent : 0;
  mTaskCls = task ? taskcls : 0;
}

superinst* superinst::gettask() const { return isvalid(mTask, mTaskIdent) ? mTask : nullptr; }

crbtype* superinst::todisk(uchar) { return nullptr; }

int32_t superinst::getdisklen(uchar) { return 0; }

void superinst::setvarcount(short n) { mVarStates.assign(n > 0 ? static_cast<size_t>(n) * 2 : 0, 0); }

void superinst::markvarstate(short var, uchar selection) {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return;
  mVarStates[(var - 1) * 2 + (selection ? 1 : 0)] = 1;
}

uchar superinst::valuechanged(short var) const {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return 0;
  return mVarStates[(var - 1) * 2];
}

uchar superinst::selectionchanged(short var) const {
  if (var < 1 || static_cast<size_t>(var) * 2 > mVarStates.size()) return 0;
  return mVarStates[(var - 1) * 2 + 1];
}

bool appinst::isvalid(const appinst* inst, int32_t ident, uchar, uchar) { return superinst::isvalid(inst, ident); }

appinst* appinst::makefromdisk(lsttype* list, const uchar* bytes, int32_t length, uchar) {
  if (bytes == nullptr || length < 2) return nullptr;
  short err = 0;
  crbtype row(err);
  if (err != 0 || !row.setrec(bytes, length, 0)) return nullptr;
  row.recset(1);
  fldval flags;
  row.getfval(5, kInteger, 0, flags, 1);
  if ((flags.getlong() & 1) != 0 && list != nullptr) {
    fldval name;
    row.getfval(1, 127, 255, name, 1);
    if (name.gettype() == kCharacter) {
      str255 text;
      name.getchar(text, 0);
      list->setclassname(text);
    }
    return nullptr;
  }
  // No library holds classes yet, so the named class is never found.
  return nullptr;
}

appinst* appinst::makefrominst(lsttype*, appinst*) { return nullptr; }

void appinst::getname(strxxx& name) {
  // An instance is named by its class and its notation item; neither exists
  // before libraries hold classes.
  name.clear();
}
