// Calling every task: the walk over the task instances that goes on past a
// task closed meanwhile, and the system events sent that way. Switching the
// current task: the events of the task that stops and of the one that
// becomes current, guarded against re-entry.

#include "server/taskinst.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/iface/appfile.h"
#include "core/iface/gmvars.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"

namespace {

constexpr short kEventEmptyValue = 1131;

appinst* nexttask(appinst* from) {
  appinst* at = from;
  return appinst::next(at, static_cast<fmtty>(kInstTask), 0) ? at : nullptr;
}

// The tasks whose become-current or stop-being-current method runs now (by
// unique number): their methods do not start again while one runs. Only
// the stack that holds the turn switches tasks, so no lock is needed.
std::vector<int32_t>& switching() {
  static std::vector<int32_t> idents;
  return idents;
}

bool isswitching(const appinst* task) {
  const std::vector<int32_t>& s = switching();
  return std::find(s.begin(), s.end(), task->ident()) != s.end();
}

// Runs the task's method attnum (only a task class's task has one) with
// the task guarded.
void runswitch(appinst* task, short attnum, bool tasksonly) {
  const int32_t ident = task->ident();
  switching().push_back(ident);
  if (!tasksonly || task->gettype() == kInstTask) task->customattrib(attnum);
  std::vector<int32_t>& s = switching();
  if (auto at = std::find(s.begin(), s.end(), ident); at != s.end()) s.erase(at);
}

bool shared(const superinst* task) {
  const appinst* t = task != nullptr ? task->gettop() : nullptr;
  return t != nullptr && (t->gettaskflags() & appinst::kTaskShared) != 0;
}

// The live task instance a current-task pointer names, else null.
appinst* livetask(superinst* task) {
  if (!superinst::isvalid(task)) return nullptr;
  appinst* top = task->gettop();
  return top != nullptr && (top->gettype() == kInstTask || top->gettype() == kInstRemoteTask) ? top : nullptr;
}

// The current task stops being current: its method 305, then that of any
// task such a method made current, until the current task stays, is none,
// or is target (answered true).
bool leavecurrent(threadGMvars& gm, appinst* target, bool noevents, bool tasksonly) {
  for (superinst* cur = gm.curtask; cur != nullptr;) {
    appinst* task = livetask(cur);
    if (task == nullptr) break;
    if (!isswitching(task)) {
      ++gm.taskchanges;
      if (!noevents) runswitch(task, taskinst::kNotCurrent, tasksonly);
    }
    superinst* now = gm.curtask;
    if (now == target) return true;
    if (now == cur || now == nullptr) break;
    cur = now;
  }
  return false;
}

}  // namespace

int16_t taskinst::checkcurtask(appinst* instance, uchar noresume) {
  threadGMvars& gm = threadGMvars::current();
  appinst* target = instance != nullptr && superinst::isvalid(instance) ? instance->gettaskinst() : nullptr;
  const int32_t ident = target != nullptr ? target->ident() : 0;
  if (gm.curtask == target) return 0;
  bool noevents = shared(gm.curtask) && shared(target);
  if (leavecurrent(gm, target, noevents, true)) return 1;
  if (target != nullptr && !superinst::isvalid(target, ident)) {
    // The target went while the old task's methods ran: no task takes its
    // place.
    target = nullptr;
    noevents = false;
  }
  gm.curtask = target;
  if (noresume == 0 && (target == nullptr || !isswitching(target))) {
    ++gm.taskchanges;
    if (target != nullptr && !noevents) runswitch(target, kNowCurrent, true);
  }
  return 1;
}

void taskinst::setdefaulttask(tqappfile* library) {
  threadGMvars& gm = threadGMvars::current();
  appinst* startup = library != nullptr ? library->getstartuptask() : nullptr;
  appinst* target = superinst::isvalid(startup) ? startup : nullptr;
  if (gm.curtask == target) return;
  if (livetask(gm.curtask) != nullptr) {
    leavecurrent(gm, target, false, false);
  } else {
    // No task current is the ordinary case without a built-in task; a
    // pointer that names no live task is a fault somewhere else.
    ++gm.taskchanges;
    if (gm.curtask != nullptr) gReportInternalError("taskinst::setdefaulttask", 1, 0);
  }
  gm.curtask = target;
}

void taskinst::sendall(short method, uchar* parameters, int32_t count, fldval* result) {
  appinst* at = nexttask(nullptr);
  while (at != nullptr) {
    appinst* following = nexttask(at);
    const int32_t after = at->ident();
    std::optional<instDestroyNotify> watch;
    if (following != nullptr) watch.emplace(following);
    if (parameters != nullptr)
      at->customattrib(nullptr, 0, nullptr, method, &at->getloc(), parameters, -count, result);
    else
      at->customattrib(method);
    if (following != nullptr && !watch->alive()) {
      // The next task went: go on with the first task made after the one
      // just called.
      following = nexttask(nullptr);
      while (following != nullptr && following->ident() <= after) following = nexttask(following);
    }
    at = following;
  }
}

void taskinst::sendZemraEvent(short code, int32_t value) {
  fldval parm;
  if (code == kEventEmptyValue)
    parm.setempty(kInteger, 0);
  else
    parm.setlong(value);
  fldval* parms[1] = {&parm};
  fldval answer;
  sendall(code, reinterpret_cast<uchar*>(parms), 1, &answer);
}
