// The notation item of an open task, with the attributes a task answers
// besides an instance's, and its installation as the maker the instances
// ask for the task of an instance.

#include "server/tqitaskopen.h"

#include <vector>

#include "engine/notation/attnums.h"
#include "library/instance.h"

namespace {

// An instance's table and the task's own numbers; built once, then only
// read by the items of every thread.
short* tasktable() {
  static std::vector<short>* table = [] {
    auto* t = new std::vector<short>;
    short* inst = tqiAppinst::attnum0();
    attnums::ensureCounted(inst);
    t->push_back(0);
    for (short i = 1; i <= inst[0]; ++i) t->push_back(inst[i]);
    for (short a : {appinst::kRelatedTask, appinst::kCanBeActive, appinst::kIdeTask}) t->push_back(a);
    t->push_back(0);
    attnums::countAndSortAnums(t->data());
    return t;
  }();
  return table->data();
}

}  // namespace

tqiTaskopen::tqiTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(task, kTaskopenItem, parent, attnum, tasktable(), ident) {}

tqiTaskopen* tqiTaskopen::make(appinst* task, tqitemref* parent, short attnum) {
  return new tqiTaskopen(task, parent, attnum, nullptr);
}

tqitemref* tqiTaskopen::dup1(int32_t* ident) const {
  auto* copy = new tqiTaskopen(nullptr, nullptr, anum(), ident);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

tqitemref* tqiTaskopen::makeattitem1(const locptype& loc, short anum) {
  superinst* at = anum == appinst::kRelatedTask ? level() : nullptr;
  appinst* task = at != nullptr ? at->gettop() : nullptr;
  if (task == nullptr || (task->gettype() != kInstTask && task->gettype() != kInstRemoteTask))
    return tqiAppinst::makeattitem1(loc, anum);
  // Made on its own, then hung under this item, which it owns from now on.
  tqitemref* related = maketaskitem(task->relatedtask(), nullptr, anum);
  if (related == nullptr) return tqiAppinst::makeattitem1(loc, anum);
  related->setparent(this, 1);
  return related;
}

bool tqiTaskopen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  constexpr short kAssignItself = 9, kCanAssignItself = 10;
  tqitemref* up = anum() == appinst::kRelatedTask ? validparent() : nullptr;
  if (up != nullptr && up->kind() == kTaskopenItem && b == 0 && c == 0 && (a == kAssignItself || a == kCanAssignItself))
    return up->value1(appinst::kRelatedTask, a, 0, vp, result);
  return tqiAppinst::value1(a, b, c, vp, result);
}

namespace {

tqitemref* maketask(appinst* task, tqitemref* parent, short attnum) { return tqiTaskopen::make(task, parent, attnum); }

// Installed when the program is loaded, before anything asks.
const bool gInstalled = (settaskitemmaker(&maketask), true);

}  // namespace
