// The steps of an instance's levels that a run's location takes: the task
// a level belongs to and that task's class, and the level of a class
// (library/instance.h).

#include "engine/livelevels.h"
#include "library/instance.h"

superinst* superinst::getsuperinst(const fmtref& cls) {
  for (superinst* level = this; level != nullptr; level = level->mNext)
    if (level->mRef.app == cls.app && level->mRef.cls == cls.cls) return level;
  return nullptr;
}

superinst* superinst::gettask() const {
  if (mTop != nullptr && static_cast<const superinst*>(mTop) != this) return mTop->gettask();
  return islivelevel(mTask, mTaskIdent) ? mTask : nullptr;
}

int32_t superinst::gettaskcls() const {
  if (mTop != nullptr && static_cast<const superinst*>(mTop) != this) return mTop->gettaskcls();
  return mTaskCls;
}
