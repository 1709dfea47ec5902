// The built-in task and the walk over the task instances. Calling every
// task: a walk that goes on past a task closed meanwhile, and the system
// events sent that way. Switching the current task and the active task:
// the events of the task that stops and of the one that starts, guarded
// against re-entry.

#include "server/taskinst.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "core/iface/gmvars.h"
#include "core/util/interror.h"
#include "core/util/sets.h"
#include "core/value/fldval.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/instlib.h"
#include "library/wsindex.h"
#include "library/tqiappinst.h"
#include "library/tqiappfmt.h"
#include "engine/notation/tqiappfile.h"
#include "menus/menuinst.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "server/soapcomp.h"
#include "sql/channels/sqlchan.h"
#include "server/tqitaskopen.h"

namespace {

constexpr short kEventEmptyValue = 1131;

// A call of the web-services server: it runs on the default SQL channel,
// and the channel and design mode current before are current again after.
class onserverchannel {
 public:
  onserverchannel() : mDesign(gDesignMode) {
    str255 name;
    rstr(SQLChannel::kResDefaultName, name);
    SQLChannel::useChannel(name, mChannel, mGroup);
  }
  ~onserverchannel() {
    SQLChannel::restoreChannel(mChannel, mGroup);
    gDesignMode = mDesign;
  }
  onserverchannel(const onserverchannel&) = delete;
  onserverchannel& operator=(const onserverchannel&) = delete;

 private:
  str15 mChannel;
  SQLGroup* mGroup = nullptr;
  uchar mDesign;
};
// Toolbars 0 to 3 are docked at the edges of the screen.
constexpr int16_t kDockedToolbars = 4;

appinst* nexttask(appinst* from) {
  appinst* at = from;
  return taskinst::next(at) ? at : nullptr;
}

// The tasks (by unique number) whose become-current or stop-being-current
// methods run now, and those being activated or deactivated: their
// methods of that kind do not start again while one runs. Only the stack
// that holds the turn switches tasks, so no lock is needed.
using guards = std::vector<int32_t>;
guards& switching() {
  static guards idents;
  return idents;
}
guards& activating() {
  static guards idents;
  return idents;
}

bool isguarded(const guards& g, const appinst* task) { return std::find(g.begin(), g.end(), task->ident()) != g.end(); }
bool isswitching(const appinst* task) { return isguarded(switching(), task); }

// Runs work for the task with the task guarded in g.
template <typename Work>
void guarded(guards& g, appinst* task, Work work) {
  const int32_t ident = task->ident();
  g.push_back(ident);
  work();
  if (auto at = std::find(g.begin(), g.end(), ident); at != g.end()) g.erase(at);
}

// Runs the task's method attnum (with tasksonly, only a task class's task
// has one) with the task guarded.
void runswitch(appinst* task, short attnum, bool tasksonly) {
  guarded(switching(), task, [&] {
    if (!tasksonly || task->gettype() == kInstTask) task->customattrib(attnum);
  });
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

// The control methods the task commands chose, one entry a task: a task
// without one keeps the method its class marks. Entries of tasks that have
// gone are dropped when the next one is set. Only the stack that holds the
// turn runs those commands and window events, so no lock is needed.
//
// A method is chosen by its number, which the class's changes can give to
// another method (an insertion or deletion before it moves it) or leave
// empty (it was deleted). The entry keeps what the method was (its name
// and lines) as of the count of method changes: at the next use after any
// change, the method is the one at its number when that has the name or
// the lines it had (renamed, or its lines replaced), else the method of
// its name (moved). With neither it is gone, and so is the choice: the
// task falls back to the method its class marks, as it does when its
// class's methods change.
struct chosencontrol {
  appinst* task = nullptr;
  int32_t ident = 0;
  seqpt where;
  set255 codes;
  str255 name;
  std::vector<uchar> lines;
  uint64_t changes = 0;
};
std::vector<chosencontrol>& chosencontrols() {
  static std::vector<chosencontrol> entries;
  return entries;
}

bool islive(const chosencontrol& c) { return appinst::isvalid(c.task, c.ident, 1, 0); }

std::vector<uchar> linesof(const instfmt& view) {
  const uchar* p = nullptr;
  int32_t n = 0;
  if (!view.getseqncomms(p, n)) return {};
  return std::vector<uchar>(p, p + n);
}

// Records what the chosen method is now, with its event codes.
void remember(chosencontrol& c) {
  c.changes = methodchanges();
  c.name.clear();
  c.lines.clear();
  if (c.where.cls != 0) {
    instfmt view(c.where.app, c.where.cls);
    view.setsqnum(c.where.group, c.where.method);
    view.getseqnname(c.name);
    c.lines = linesof(view);
  }
  c.where.getfccodeset(c.codes, 1);
}

// Brings the entry up to the class's methods as they are now (see above);
// false when the chosen method is gone.
bool follow(chosencontrol& c) {
  if (c.where.cls == 0 || c.changes == methodchanges()) return true;
  instfmt view(c.where.app, c.where.cls);
  if (!view.hasclass()) return false;
  view.setsqnum(c.where.group, c.where.method);
  str255 now;
  view.getseqnname(now);
  const bool same = !view.isseqnempty(c.where.group, c.where.method, 1) &&
                    ((now.len() > 0 && now.compare(c.name, 1) == 0) || linesof(view) == c.lines);
  if (!same) {
    const short moved = c.name.len() > 0 ? view.fastfindname(c.where.group, c.name) : kNoMethod;
    if (moved < 0) return false;
    c.where.method = moved;
  }
  remember(c);
  return true;
}

}  // namespace

void taskinst::setctseqn(appinst* task, const seqpt& where) {
  std::vector<chosencontrol>& all = chosencontrols();
  std::erase_if(all, [](const chosencontrol& c) { return !islive(c); });
  if (task == nullptr) return;
  auto at = std::find_if(all.begin(), all.end(), [task](const chosencontrol& c) { return c.task == task; });
  if (at == all.end()) at = all.insert(all.end(), chosencontrol{task, task->ident(), seqpt{}, set255{}, {}, {}, 0});
  at->where = where;
  remember(*at);
}

bool taskinst::getControlMethod(appinst* task, int32_t code, seqpt& where, bool& takes) {
  takes = false;
  std::vector<chosencontrol>& all = chosencontrols();
  for (auto it = all.begin(); it != all.end(); ++it) {
    chosencontrol& c = *it;
    if (c.task != task || !islive(c)) continue;
    if (!follow(c)) {
      all.erase(it);
      return false;
    }
    where = c.where;
    takes = c.where.cls != 0 && code >= 0 && code <= 255 && (c.codes & static_cast<short>(code));
    return true;
  }
  return false;
}

int16_t taskinst::checkcurtask(appinst* instance, uchar noresume) {
  threadGMvars& gm = threadGMvars::current();
  appinst* target = instance != nullptr && superinst::isvalid(instance) ? instance->gettaskinst() : nullptr;
  if (target == nullptr) target = builtintask;
  const int32_t ident = target != nullptr ? target->ident() : 0;
  if (gm.curtask == target) return 0;
  bool noevents = shared(gm.curtask) && shared(target);
  if (leavecurrent(gm, target, noevents, true)) return 1;
  if (target != nullptr && !superinst::isvalid(target, ident)) {
    // The target went while the old task's methods ran: the built-in task
    // takes its place.
    target = builtintask;
    noevents = shared(gm.curtask) && shared(target);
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
  appinst* target = superinst::isvalid(startup) ? startup : builtintask;
  if (gm.curtask == target) return;
  if (livetask(gm.curtask) != nullptr) {
    leavecurrent(gm, target, false, false);
  } else {
    // No task current is the ordinary case of a thread whose variables
    // were made before the built-in task; a pointer that names no live
    // task is a fault somewhere else.
    ++gm.taskchanges;
    if (gm.curtask != nullptr) gReportInternalError("taskinst::setdefaulttask", 1, 0);
  }
  gm.curtask = target;
}

// ---------------------------------------------------------------- the active task

bool taskinst::canbeactive(const appinst* task) {
  return task != nullptr && (task->gettaskflags() & kTaskNoActivate) == 0;
}

void taskinst::activate(appinst* task, uchar on) {
  const int32_t ident = task->ident();
  if (on) task->customattrib(kActivating);
  if (!superinst::isvalid(task, ident)) return;
  {
    // The task's menus go into the bar at their task places, or out of it
    // keeping the place each stood at (the end of the bar for one that
    // was not in it).
    threadCritical crit;
    std::vector<menuinst*> menus;
    bool toolbars = false;
    for (appinst* at = nullptr; appinst::next(at, task);) {
      if (at->gettype() == kInstMenu) {
        if (auto* menu = dynamic_cast<menuinst*>(at); menu != nullptr && menu->taskposn() > 0) menus.push_back(menu);
        continue;
      }
      // Its toolbars that hide while it is inactive are hidden where they
      // stand, and every hidden one is shown again.
      auto* tools = dynamic_cast<toolgroupinst*>(at);
      if (tools == nullptr || tools->dockarea() < 0 || tools->hidden() == !on) continue;
      if (!on && !tools->hideinactive()) continue;
      tools->sethidden(on ? 0 : 1);
      toolbars = true;
    }
    // The docked toolbars are laid out again.
    for (int16_t bar = 0; toolbars && gTLBmanager != nullptr && bar < kDockedToolbars; ++bar)
      gTLBmanager->toolbar(bar)->inval();
    for (menuinst* menu : menus) {
      if (on) {
        menu->setposn(menu->taskposn(), 0);
        continue;
      }
      menu->settaskposn(menu->getposn() > 0 ? menu->getposn() : menuinst::kBarEnd);
      menu->setposn(menuinst::kListed, 0);
    }
  }
  if (!on) task->customattrib(kDeactivated);
}

int16_t taskinst::checkactivetask(appinst* task, uchar onlyifallowed) {
  if (task == nullptr || !superinst::isvalid(task)) return 0;
  if (onlyifallowed && !canbeactive(task)) return 0;
  if (activetask == task) return 0;
  const int32_t ident = task->ident();
  // The active task is deactivated, and so is every task its methods make
  // active instead, until the active task stays, is none, or is this one.
  for (appinst* cur = activetask; cur != nullptr;) {
    if (!isguarded(activating(), cur)) guarded(activating(), cur, [cur] { activate(cur, 0); });
    appinst* now = activetask;
    if (now == task) return 1;
    if (now == cur || now == nullptr) break;
    cur = now;
  }
  if (!superinst::isvalid(task, ident)) task = builtintask;
  activetask = task;
  if (task != nullptr && !isguarded(activating(), task)) guarded(activating(), task, [task] { activate(task, 1); });
  return 1;
}

// ---------------------------------------------------------------- the built-in task and the walk

appinst* taskinst::smWebServiceServerTask = nullptr;

taskinst::taskinst(const fmtref& cls, strxxx* name) : appinst(cls, name, nullptr, kInstTask, nullptr) {
  setnotation(tqiTaskopen::make(this, nullptr, 0), 1);
}

// The instance's end gives the task's stacks, instances and libraries to
// the built-in task.
taskinst::~taskinst() {
  if (smWebServiceServerTask == this) smWebServiceServerTask = nullptr;
}

bool taskinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  constexpr short kFirstWindow = 76, kWebServer = 1161;
  if (attnum == kFirstWindow && op == kOpGet && sub == 0) {
    appinst* window = firstwindow(this);
    result.setitemref(window != nullptr ? tqiAppinst::make(window) : nullptr, window != nullptr ? 1 : 0);
    return true;
  }
  if (attnum == kWebServer && op == kOpGet && sub == 0 && item != nullptr) {
    fldval p;
    str255 text;
    if (item->getparmval(1, block, p) && !p.isnull()) p.getchar(text, 0);
    const bool server = text.compare("_WSS", kCsetNative) == 0 && wsComponent::find(wsComponent::name()) != nullptr;
    if (server) {
      smWebServiceServerTask = this;
      for (tqappfile* library : openlibraries()) sWebServiceLibOpenClose(tqfld::kStdLibraryOpened, library, 1);
    }
    result.setlong(server ? 1 : 0);
    return true;
  }
  return appinst::attrib(item, attnum, op, sub, block, result);
}

void taskinst::sWebServiceLibOpenClose(short code, tqappfile* library, uchar checkValid) {
  constexpr WSSnotif kOpened = 3, kClosed = 4;
  if (library == nullptr || !tqcWSSnotif::smServerFlag) return;
  if (checkValid) {
    const std::vector<tqappfile*> open = openlibraries();
    if (std::find(open.begin(), open.end(), library) == open.end()) return;
  }
  const std::string internal = libraryname(library);
  const str255 name(internal.c_str(), kCsetNative);
  const bool closing = code == tqfld::kStdLibraryClosed;
  tqcWSSnotif::doNotifyWSS(closing ? kClosed : kOpened, nullptr, &name, 0, nullptr);
  WSindex::checkSchemas(name, closing);
}

void taskinst::startWebServices() {
  tqcWSSnotif::smRunOnServer = &runWebServiceNotice;
  tqcWSSnotif::smServerFlag = wsComponent::find(wsComponent::name()) != nullptr ? 1 : 0;
}

void taskinst::runWebServiceNotice(tqcWSSnotif& notice) {
  constexpr WSSnotif kSaveRemoteTask = 1, kDeleteRemoteTask = 2, kOpenLibrary = 3, kCloseLibrary = 4,
                     kBuildWsdl = 5, kRenameClass = 9, kBuildWsdl1 = 10, kOpenLog = 11,
                     kLocalToUtc = 12, kUtcToLocal = 13, kSoapActionUri = 14, kTimeZoneLast = 17;
  appinst* server = smWebServiceServerTask;
  if (server == nullptr || !superinst::isvalid(server)) {
    if (notice.value) notice.value->setnull(fftAnyChar, 0);
    return;
  }
  const char* name = tqcWSSnotif::methodname(notice.notif);
  if (name == nullptr) return;
  const WSSnotif kind = notice.notif;
  locptype loc;
  loc.setfref(server->getfref().app, server->getfref().cls);
  fldval first, second, third;
  std::vector<fldval*> parms;
  if (kind == kSaveRemoteTask || kind == kDeleteRemoteTask || kind == kRenameClass) {
    // A class of a library still opening is not passed on.
    const fmtref cls(notice.ref);
    if (!fmtref::isvalid(cls) || !cls.app->getopencompleted()) return;
    fmtty type = 0;
    cls.app->getty(cls.cls, type);
    first.setitemref(tqiAppfmt::make(loc, cls, type, nullptr, 0), 1);
    parms = {&first};
  } else if (kind == kOpenLibrary || kind == kCloseLibrary) {
    first.setchar(notice.text, 0);
    parms = {&first};
  } else if (kind >= kBuildWsdl && kind <= kBuildWsdl1) {
    // 5 to 8 and 10 (9 is taken above) name a library and a service; one
    // of a library no longer open is of no use to the server.
    if (!tqappfile::isvalid(notice.ref.app)) return;
    first.setitemref(tqiAppfile::make(loc, notice.ref.app, nullptr, 0), 1);
    second.setchar(notice.text, 0);
    parms = {&first, &second};
    if (kind == kBuildWsdl || kind == kBuildWsdl1) {
      third.setlong(kind == kBuildWsdl1 ? 1 : 0);
      parms.push_back(&third);
    }
  } else if (kind == kOpenLog) {
    first.setlong(notice.flag);
    parms = {&first};
  } else if (kind == kLocalToUtc || kind == kUtcToLocal || (kind > kSoapActionUri && kind <= kTimeZoneLast)) {
    if (notice.value) parms.push_back(notice.value);
    if (kind > kSoapActionUri) {
      second.setlong(kind);
      parms.push_back(&second);
    }
  }
  fldval method, result;
  method.setchar(str255(name, kCsetNative), 0);
  threadGMvars& gm = threadGMvars::current();
  superinst* before = gm.curtask;
  gm.curtask = server;
  const short count = static_cast<short>(parms.size());
  const onserverchannel channel;
  server->customattrib(nullptr, 0, &method, 0, nullptr, count > 0 ? reinterpret_cast<uchar*>(parms.data()) : nullptr,
                       count > 0 ? -count : 0, &result);
  gm.curtask = before == nullptr || superinst::isvalid(before) ? before : builtintask;
  if (notice.value) notice.value->makefrom(result);
}

appinst* taskinst::firstwindow(appinst* task) {
  if (task == nullptr) return nullptr;
  for (appinst* at = nullptr; appinst::next(at, task);)
    if (at->gettype() == kInstWindow) return at;
  return nullptr;
}

short taskinst::getDesktopMode(const appinst* task) {
  constexpr short kDesktopIde = 5, kDesktopRuntime = 6;
  return task != nullptr && (task->gettaskflags() & kTaskShared) && isdevelopment() ? kDesktopIde : kDesktopRuntime;
}

superinst* taskinst::quietchangetocurtask(appinst* task) {
  threadGMvars& gm = threadGMvars::current();
  superinst* before = gm.curtask;
  gm.curtask = task;
  return before;
}

bool taskinst::checkStillInIde(const appinst* a, const appinst* b) {
  return a != nullptr && b != nullptr && (a->gettaskflags() & kTaskShared) && (b->gettaskflags() & kTaskShared);
}

// The debugger's one-shot stop is the built-in task's can-be-active byte
// (its attribute 326, which that task never needs for itself): a method
// that sets it has the next debugger stop say so.
void taskinst::setdebugstop() {
  if (builtintask != nullptr) builtintask->settaskflags(builtintask->gettaskflags() & ~appinst::kTaskNoActivate);
}

void taskinst::checkdebugstop() {
  constexpr int32_t kMsgDebugStop = 1064;
  if (builtintask == nullptr || !canbeactive(builtintask)) return;
  builtintask->settaskflags(builtintask->gettaskflags() | appinst::kTaskNoActivate);
  str255 text;
  rstr(kMsgDebugStop, text);
  okText(kMsgDebugStop, text);
}

bool taskinst::pushZemraEvent(short code, int32_t value) {
  if (mainStack == nullptr) return false;
  auto* cmd = new tqcGnum(kGnumSystemEvent);
  cmd->setparms(kGnumSystemEvent, code, value);
  mainStack->push(cmd);
  return true;
}

void taskinst::forceclose(uchar destruct) {
  if (getflags() & kClosing) return;
  if (this == builtintask) return;
  const int32_t id = ident();
  closeall(this, destruct, 0);
  if (superinst::isvalid(this, id)) appinst::forceclose(destruct);
}

int16_t taskinst::initialize() {
  builtintask = nullptr;
  activetask = nullptr;
  str255 text;
  // The root's attribute for it, without its first character, is its name.
  attnums::getanumtext(attnums::kBuiltinTask, text);
  str255 name;
  name.copy(text, 2, text.len());
  builtintask = new taskinst(fmtref{}, &name);
  builtintask->settaskflags(kTaskNoActivate);
  activetask = builtintask;
  return 0;
}

void taskinst::terminate() {
  // The task's end clears both (it is the built-in task).
  delete builtintask;
  builtintask = nullptr;
  activetask = nullptr;
}

bool taskinst::canclose(uchar ask, appinst* task, uchar force) {
  if (this == builtintask || !appinst::canclose(ask, task, force)) return false;
  // Every instance of the task must agree.
  std::vector<std::pair<appinst*, int32_t>> members;
  {
    threadCritical crit;
    for (appinst* at = nullptr; appinst::next(at, this);) members.emplace_back(at, at->ident());
  }
  for (auto& [inst, id] : members)
    if (superinst::isvalid(inst, id) && !inst->canclose(ask, this, force)) return false;
  return true;
}

bool taskinst::close(uchar destruct, uchar ask, uchar spare) {
  return this != builtintask && appinst::close(destruct, ask, spare);
}

bool taskinst::next(appinst*& cursor) {
  threadCritical crit;
  while (appinst::next(cursor, static_cast<fmtty>(kInstTask), 0))
    if (cursor != builtintask) return true;
  cursor = nullptr;
  return false;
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
