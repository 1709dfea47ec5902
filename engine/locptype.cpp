#include "engine/locptype.h"

#include "library/appfile.h"
#include "library/instance.h"

bool locptype::isvalid() const { return tqappfile::isvalid(app); }

appinst* locptype::getinst() const { return superinst::isvalid(inst) ? dynamic_cast<appinst*>(inst) : nullptr; }

void locptype::getfref(fmtref& ref) const {
  ref.app = app;
  ref.cls = cls != 0 ? cls - kClassBase : 0;
}

bool locptype::nextsuper(uchar) {
  if (cls == 0 || !tqappfile::isvalid(app)) return false;
  const int32_t super = app->getsuperclass(cls - kClassBase);
  if (super == 0) return false;
  cls = super + kClassBase;
  inherited = 1;
  return true;
}

bool locptype::maketasklocp() {
  if (!superinst::isvalid(inst)) return false;
  superinst* task = inst->gettask();
  if (!task) return false;
  const int32_t taskcls = inst->gettaskcls();
  inst = task;
  cls = taskcls + kClassBase;
  seqn = nullptr;
  return true;
}
