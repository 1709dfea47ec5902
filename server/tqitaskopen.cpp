// The notation item of an open task, with the attributes a task answers
// besides an instance's, and its installation as the maker the instances
// ask for the task of an instance.

#include "server/tqitaskopen.h"

#include <algorithm>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "library/instance.h"
#include "platform/tqwnd.h"
#include "server/taskinst.h"
#include "server/tqiremotetaskopen.h"
#include "windows/wndopen.h"

namespace {

constexpr short kAttItem = attnums::kOwnValue;
constexpr short kAttFirstWindow = 76;
constexpr short kAttWebServer = 1161;
constexpr short kOpCanGroup = 11;
// The numbers a remote task answers besides a task's.
constexpr short kRemoteAnums[] = {25,  323, 440, 942, 943, 944, 945, 946, 960, 966, 967, 968, 969, 970,
                                  971, 972, 973, 977, 991, 994, 995, 1011};
// A task variable is looked for in the task's class and this many
// superclasses.
constexpr short kVariableLevels = 10;

// An instance's table and the task's own numbers; built once, then only
// read by the items of every thread.
short* tasktable() {
  static std::vector<short>* table = [] {
    auto* t = new std::vector<short>;
    short* inst = tqiAppinst::attnum0();
    attnums::ensureCounted(inst);
    t->push_back(0);
    for (short i = 1; i <= inst[0]; ++i) t->push_back(inst[i]);
    for (short a : {appinst::kRelatedTask, appinst::kCanBeActive, appinst::kIdeTask, kAttFirstWindow, kAttWebServer})
      t->push_back(a);
    // The current task of a method that is built may be a remote task when
    // it runs: the names of a remote task's attributes are known to every
    // task item (a task that is none refuses them when asked).
    for (short a : kRemoteAnums)
      if (std::find(t->begin() + 1, t->end(), a) == t->end()) t->push_back(a);
    t->push_back(0);
    attnums::countAndSortAnums(t->data());
    return t;
  }();
  return table->data();
}

}  // namespace

tqiTaskopen::tqiTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(task, kTaskopenItem, parent, attnum, tasktable(), ident) {}

tqiTaskopen::tqiTaskopen(appinst* task, itemtype kind, tqitemref* parent, short attnum, short* table, int32_t* ident)
    : tqiAppinst(task, kind, parent, attnum, table, ident) {}

short* tqiTaskopen::attnum0() { return tasktable(); }

tqiTaskopen* tqiTaskopen::make(appinst* task, tqitemref* parent, short attnum) {
  if (task != nullptr && task->gettype() == kInstRemoteTask) return tqiRemoteTaskopen::make(task, parent, attnum);
  if (parent == nullptr) parent = makegroup(tqiRoot::kOpenTasks);
  return new tqiTaskopen(task, parent, attnum, nullptr);
}

tqitemref* tqiTaskopen::makegroup(short group) {
  tqitemref* root = tqitemref::makeroot();
  const locptype none;
  return root != nullptr ? root->makeattitem(none, group, 0) : nullptr;
}

bool tqiTaskopen::taskitemvalue(short a, short b, short c, valpasstype& vp, fldval& result, short group) {
  if (c != 0) return false;
  if (a == kAttItem && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (a == kAttGroup) {
    if (b == kOpCanGroup) {
      result.setlong(1);
      return true;
    }
    if (b != kOpGet) return false;
    tqitemref* up = findparent(group, group);
    result.setitemref(up != nullptr ? up->dup(nullptr) : makegroup(group), 1);
    return true;
  }
  if (a != kAttFindName || group != tqiRoot::kOpenTasks) return false;
  if (b == kOpCanGroup) {
    result.setlong(1);
    return true;
  }
  // A task variable by name, in the task's class and its superclasses.
  superinst* at = level();
  fldval p;
  str255 name;
  if (at == nullptr || b != kOpGet || !getparmval(1, vp, p) || p.isnull()) return false;
  p.getchar(name, 0);
  for (short step = 0; at != nullptr && step < kVariableLevels; ++step, at = at->getnext()) {
    if (at->getfref().app == nullptr) continue;
    instfmt view(at->getfref());
    rdeftype* def = nullptr;
    view.taskvarget(def, 0, 0);
    short n = 0;
    if (def != nullptr && def->findname(name, n, 1)) {
      result.setitemref(tqiVar::make(at->getloc(), kFnTaskVar, n, dup(nullptr), 0), 1);
      return true;
    }
  }
  return false;
}

tqitemref* tqiTaskopen::dup1(int32_t* ident) const {
  auto* copy = new tqiTaskopen(nullptr, nullptr, anum(), ident);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

tqitemref* tqiTaskopen::makeattitem1(const locptype& loc, short anum) {
  superinst* at = anum == appinst::kRelatedTask || anum == kAttFirstWindow ? level() : nullptr;
  appinst* task = at != nullptr ? at->gettop() : nullptr;
  if (task == nullptr || (task->gettype() != kInstTask && task->gettype() != kInstRemoteTask))
    return tqiAppinst::makeattitem1(loc, anum);
  // Made on its own, then hung under this item, which it owns from now on.
  tqitemref* made = nullptr;
  if (anum == appinst::kRelatedTask) {
    made = maketaskitem(task->relatedtask(), nullptr, anum);
  } else if (appinst* window = taskinst::firstwindow(task)) {
    made = tqiAppinst::make(window);
  }
  if (made == nullptr) return tqiAppinst::makeattitem1(loc, anum);
  made->setparent(this, 1);
  return made;
}

bool tqiTaskopen::makeactive(short a, valpasstype& vp, fldval& result) {
  if (a == attnums::kCanAssign) {
    result.setlong(1);
    return true;
  }
  // Parameter 1 names the task that becomes the active one; its first
  // window comes to the front.
  fldval p;
  tqitemref* named = getparmval(1, vp, p) ? p.getliveitem() : nullptr;
  auto* taskitem = named != nullptr && named->kind() == kTaskopenItem ? dynamic_cast<tqiAppinst*>(named) : nullptr;
  superinst* at = taskitem != nullptr ? taskitem->level() : nullptr;
  appinst* task = at != nullptr ? at->gettop() : nullptr;
  if (task == nullptr || !superinst::isvalid(task) || task->gettype() != kInstTask) {
    result.setlong(0);
    return true;
  }
  const int32_t ident = task->ident();
  taskinst::checkactivetask(task, 0);
  if (superinst::isvalid(task, ident))
    if (auto* window = dynamic_cast<wndinst*>(taskinst::firstwindow(task)))
      if (tqfWndopen* field = window->getwindow(); field != nullptr && field->getwnd() != nullptr)
        field->getwnd()->tofront(1, 1);
  result.setlong(1);
  return true;
}

bool tqiTaskopen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  constexpr short kAssignItself = 9, kCanAssignItself = 10;
  tqitemref* up = anum() == appinst::kRelatedTask ? validparent() : nullptr;
  if (up != nullptr && up->kind() == kTaskopenItem && b == 0 && c == 0 && (a == kAssignItself || a == kCanAssignItself))
    return up->value1(appinst::kRelatedTask, a, 0, vp, result);
  // The active task's item is assigned the task to make active.
  if (anum() == attnums::kActiveTask && b == 0 && c == 0 && (a == kAssignItself || a == kCanAssignItself))
    return makeactive(a, vp, result);
  if (level() != nullptr && level()->attrib(this, a, b, c, vp, result)) return true;
  if (taskitemvalue(a, b, c, vp, result, tqiRoot::kOpenTasks)) return true;
  return tqiAppinst::value1(a, b, c, vp, result);
}

namespace {

tqitemref* maketask(appinst* task, tqitemref* parent, short attnum) { return tqiTaskopen::make(task, parent, attnum); }

// Installed when the program is loaded, before anything asks.
const bool gInstalled = (settaskitemmaker(&maketask), true);

}  // namespace
