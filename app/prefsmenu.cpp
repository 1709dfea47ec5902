// The tasks that offer preferences, the preferences command, and the
// application menu's preferences line with its submenu of those tasks.

#include "app/prefsmenu.h"

#include <algorithm>
#include <memory>

#include "app/qappn.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/notation/tqirootprefs.h"
#include "ide/propinsp.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "library/taskprefs.h"
#include "menus/qmenu.h"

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

// The preferences command, the text of its line (and the title of its
// submenu), the submenu's first item in the development environment, and
// the task attribute that names a task's item.
constexpr int32_t kPrefsCommand = 4000;
constexpr int32_t kResPrefsLine = 118;
constexpr int32_t kResOptionsItem = 1;
constexpr short kAttPrefsText = 1020;

// The application menu's line, when that menu is open, follows the list.
void rebuildopenprefsmenu() {
  qmenu appmenu;
  if (appmenu.open(kMenuApplication)) rebuildPrefsMenu(appmenu);
}

}  // namespace

void addPrefsMenuItem(appinst* task) {
  if (task == nullptr) return;
  std::vector<listed>& list = prefslist();
  if (std::any_of(list.begin(), list.end(), [&](const listed& l) { return l.task == task; })) return;
  list.insert(list.begin(), listed{task, task->ident()});
  rebuildopenprefsmenu();
}

void removePrefsMenuItem(appinst* task) {
  std::vector<listed>& list = prefslist();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const listed& l) { return l.task == task; }), list.end());
  rebuildopenprefsmenu();
}

void rebuildPrefsMenu(qmenu& appmenu) {
  const qappn* shell = qappn::shell();
  const bool runtime = shell == nullptr || shell->rtonly != 0;
  const std::vector<appinst*> tasks = prefsTasks();
  const mhantype* record = qmenu::record(appmenu.index());
  if (record == nullptr) return;
  if (record->findline(kPrefsCommand) == 0) {
    str255 text;
    rstr(kResPrefsLine, text);
    appmenu.addline(kPrefsCommand, text, qkey{}, 1, 0, 0, 0);
  }
  // The old submenu goes first.
  appmenu.sethier(kPrefsCommand, qmenu{});
  appmenu.enable(kPrefsCommand, runtime && tasks.empty() ? 0 : 1);
  if (tasks.size() < (runtime ? 2u : 1u)) return;
  qmenu sub;
  str255 title;
  rstr(kResPrefsLine, title);
  if (!sub.open(kPrefsSubmenu) && !sub.open(kPrefsSubmenu, title)) return;
  sub.clear();
  int32_t item = 0;
  auto add = [&](const strxxx& text) {
    ++item;
    sub.addline(item, text, qkey{}, 1, 0, 0, 0);
    auto* cmd = new tqcGnum(kPrefsCommand);
    cmd->setparms(kPrefsCommand, kPrefsSubmenu, item);
    sub.setcmd(item, cmd);
  };
  if (!runtime) {
    str255 options;
    rstr(kResOptionsItem, options);
    add(options);
  }
  for (appinst* task : tasks) {
    fldval named;
    str255 text;
    if (task->customattrib(nullptr, 0, nullptr, kAttPrefsText, nullptr, nullptr, 0, &named)) named.getchar(text, 0);
    if (text.empty() && tqappfile::isvalid(task->getfref().app)) task->getfref().app->getappname(text, 0);
    add(text);
  }
  appmenu.sethier(kPrefsCommand, sub);
  sub.close(0, 0);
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
