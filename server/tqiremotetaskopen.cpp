// The notation item of an open remote task.

#include "server/tqiremotetaskopen.h"

#include "core/value/fldval.h"
#include "engine/notation/tqiroot.h"
#include "library/instance.h"

// Answers notation requests on a remote task's item by passing them down a chain: two fixed
// answers first, then the instance's own attributes, then what task items share, then the plain
// instance item; a copy is built without a task and takes over level and flags afterwards.
tqiRemoteTaskopen::tqiRemoteTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident)
    : tqiTaskopen(task, kRemoteTaskopenItem, parent, attnum, tqiTaskopen::attnum0(), ident) {}

tqiRemoteTaskopen* tqiRemoteTaskopen::make(appinst* task, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup(tqiRoot::kRemoteTasksGroup);
  return new tqiRemoteTaskopen(task, parent, attnum, nullptr);
}

tqitemref* tqiRemoteTaskopen::dup1(int32_t* ident) const {
  auto* copy = new tqiRemoteTaskopen(nullptr, nullptr, anum(), ident);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

bool tqiRemoteTaskopen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  constexpr short kAssignItself = 9, kCanAssignItself = 10;
  if ((a == kAssignItself || a == kCanAssignItself) && b == 0 && c == 0) {
    result.setlong(0);
    return true;
  }
  if (level() != nullptr && level()->attrib(this, a, b, c, vp, result)) return true;
  if (taskitemvalue(a, b, c, vp, result, tqiRoot::kRemoteTasksGroup)) return true;
  // Bypasses tqiTaskopen::value1, which would ask taskitemvalue again with the group of open
  // tasks.
  return tqiAppinst::value1(a, b, c, vp, result);
}
