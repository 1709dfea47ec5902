// The tasks that offer preferences and the preferences command.

#include "app/prefsmenu.h"

#include <algorithm>
#include <memory>

#include "app/qappn.h"
#include "core/iface/instance.h"
#include "core/iface/locptype.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/notation/tqirootprefs.h"
#include "ide/propinsp.h"
#include "library/taskprefs.h"

namespace {

struct listed {
  appinst* task;
  int32_t ident;  // a task made later at the same address is not it
};

// Newest first.
std::vector<listed>& prefslist() {
  static std::vector<listed> list;
  return list;
}

class prefstasks final : public taskprefsservice {
 public:
  void added(appinst* task) override { addPrefsMenuItem(task); }
  void removed(appinst* task) override { removePrefsMenuItem(task); }
};

const bool gInstalled = [] {
  static prefstasks service;
  settaskprefsservice(&service);
  return true;
}();

}  // namespace

void addPrefsMenuItem(appinst* task) {
  if (task == nullptr) return;
  std::vector<listed>& list = prefslist();
  if (std::any_of(list.begin(), list.end(), [&](const listed& l) { return l.task == task; })) return;
  list.insert(list.begin(), listed{task, task->ident()});
}

void removePrefsMenuItem(appinst* task) {
  std::vector<listed>& list = prefslist();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const listed& l) { return l.task == task; }), list.end());
}

std::vector<appinst*> prefsTasks() {
  std::vector<appinst*> tasks;
  const std::vector<listed>& list = prefslist();
  for (auto at = list.rbegin(); at != list.rend(); ++at)
    if (appinst::isvalid(at->task, at->ident, 1, 0)) tasks.push_back(at->task);
  return tasks;
}

int16_t execPrefsMenuItem(const tqcGnum& cmd) {
  // The runtime-only version, as the command numbers' tests read it.
  const qappn* shell = qappn::shell();
  const bool runtime = shell == nullptr || shell->rtonly != 0;
  const bool submenu = cmd.parm2 == kPrefsSubmenu;
  const int32_t item = submenu ? cmd.parm3 : 0;
  if (submenu && item < 1) return 0;
  // The task's number, oldest first; 0 is the environment's options.
  const int32_t n = runtime ? (submenu ? item : 1) : (submenu ? item - 1 : 0);
  if (n == 0) return doOptions();
  const std::vector<appinst*> tasks = prefsTasks();
  if (n > static_cast<int32_t>(tasks.size())) return 0;
  tasks[static_cast<size_t>(n - 1)]->customattrib(kMsgPrefs);
  return 0;
}

int16_t doOptions() {
  // The inspector keeps its own copy of the item.
  std::unique_ptr<tqitemref> prefs(tqiRootprefs::makegroup());
  doPropInspector(locptype{}, nullptr, nullptr, prefs.get(), 1);
  return doPropertyInspector();
}
