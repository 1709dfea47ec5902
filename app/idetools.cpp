// The development tools the IDE's libraries register with the program: the
// tool table, the add-in tools and the IDE tools list of the configuration
// store. The Tools menu lines and toolgroup buttons of the tools come with
// the menu and toolbar layers, which read this table.

#include <algorithm>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/qappn.h"
#include "app/qbase.h"
#include "app/qrtime.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"
#include "ide/classbrowser.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "menus/qmenu.h"
#include "platform/qfile.h"
#include "server/taskinst.h"
#include "server/tqitaskopen.h"
#include "sql/channels/sqlchan.h"

namespace {

// The table holds at most this many tools, and a call to install another beyond it returns 0.
constexpr int kToolsMost = 10;
// Kind 7 never enters the tool table: installTool hands it on to installAddInTool, which keeps its
// own list.
constexpr short kAddInKind = 7;
constexpr short kQuorvelKind = 8;
// The IDE's browser tool, which the IDE's windows tell of their events.
constexpr short kBrowserKind = 9;
// Order numbers by kind.
constexpr int16_t kOrderNumbers[] = {2, 3, 4, 5, 6, 7, 8, 9, 1, 10};
// These ids double as menu commands, which execTool tells from tool commands by this range. It
// leaves room for 99 add-ins at a time.
constexpr int32_t kFirstAddIn = 24501;
constexpr int32_t kLastAddIn = 24599;
// Items 1000 to 1099 of the store each hold one add-in name. A name stays in its item after the
// add-in's task ends, so the same add-in gets the same number again when it is next installed.
constexpr int32_t kFirstAddInName = 1000;
constexpr int32_t kLastAddInName = 1099;
constexpr int32_t kIdeToolsItem = 1100;
// The folder of the program's start-up libraries.
constexpr int32_t kResStartupFolder = 332;
constexpr short kMsgNoTask = 21290;
constexpr short kMsgAddInAlready = 21291;
constexpr short kMsgNoAddInId = 21292;
constexpr short kMsgNoAddInName = 21293;

// One installed tool. The task is held by number and not by pointer, so a task that has ended
// shows as a failed lookup instead of a dangling pointer.
struct tool {
  int16_t kind;
  int16_t order;
  int32_t task;  // the task's unique number (0: none)
  uchar hidden;
};
// Kept sorted by order, with at most one entry per kind.
std::vector<tool> sTools;

// One installed add-in. The flags also serve as its icon: buildAddInsMenu passes them as the
// line's icon.
struct addin {
  int32_t id;
  int32_t flags;
  int32_t task;
  int16_t amp;  // where the "&" stood in the name, 0 for none
  str255 name;
  str255 help;
};
// Kept sorted by name, with at most one entry per task.
std::vector<addin> sAddIns;

// Column 2 holds a library's file name and column 3 whether it can be opened (0 or 1). Changes
// stay in memory until saveIdeToolsList writes them.
qlist sIdeToolsList;
bool sIdeToolsLoaded = false;
// The state the tool of kind 4 turns over each time it runs.
uchar sBASadhocInstalled = 0;
// A tool's menu command is this number plus its kind, so kind 4 answers to 5984.
constexpr int32_t kFirstToolCommand = 5980;
constexpr short kAdhocKind = 4;
// The member a tool runs when none is named.
constexpr short kToolMember = 169;

// The cast also turns down a number that now belongs to an instance of another sort.
bool taskalive(int32_t ident) { return ident != 0 && dynamic_cast<appinst*>(superinst::find(ident)) != nullptr; }

// A tool whose task has ended is gone.
void dropended() {
  // This has to be worked out before the erase, which removes the very entry it looks for.
  const bool versioncontrol = std::any_of(sTools.begin(), sTools.end(), [](const tool& t) {
    return t.kind == tqfClassBrowser::kVersionControlTool && !taskalive(t.task);
  });
  std::erase_if(sTools, [](const tool& t) { return !taskalive(t.task); });
  // The class browsers' check-in lines go with the version-control tool.
  if (versioncontrol) tqfClassBrowser::vcsStateChange();
  std::erase_if(sAddIns, [](const addin& a) { return !taskalive(a.task); });
}

// Null when no task is current, and also when the current one is no appinst.
appinst* currenttask() { return dynamic_cast<appinst*>(threadGMvars::current().curtask); }

// The file name of the task's library, without its folder.
bool libraryfile(appinst* task, str255& name) {
  name.clear();
  tqappfile* lib = task ? task->getfref().app : nullptr;
  if (!tqappfile::isvalid(lib)) return false;
  lib->getappname(name, 0);
  return !name.empty();
}

}  // namespace

// Registers the current task as the tool of a kind and returns 1, or 0 when it is refused. Ended
// tools are dropped first, so that their kinds and places are free again.
uchar qbase::installTool(short kind, const strxxx& name, int32_t flags, const strxxx& help, uchar hidden) {
  dropended();
  // 1.
  if (kind == kAddInKind) return installAddInTool(name, flags, help) != 0 ? 1 : 0;
  // 2.
  if (kind < 0 || kind > 9 || static_cast<int>(sTools.size()) >= kToolsMost) return 0;
  if (kind == kQuorvelKind && !qappn::quorvel) return 0;
  appinst* task = currenttask();
  if (!task) return 0;
  // 3.
  if (std::any_of(sTools.begin(), sTools.end(), [&](const tool& t) { return t.kind == kind; })) return 0;
  // The range check above keeps this index within the ten order numbers. Kind 8 gets order 1 and
  // so stands first, kind 0 gets 2, and kind 9 gets 10 and stands last.
  const tool entry{kind, kOrderNumbers[kind], task->ident(), hidden};
  const auto at = std::find_if(sTools.begin(), sTools.end(), [&](const tool& t) { return t.order > entry.order; });
  sTools.insert(at, entry);
  // 4. Kinds 0, 2 and 9 belong to the program's own IDE libraries.
  if (kind == 0 || kind == 2 || kind == 9)
    removeBuiltinTool(task);
  else
    toolOpened(task);
  // 5. The Tools menu and the toolgroup are told when they exist. 6. The
  // version-control tool enables the class browsers' check-in lines.
  if (kind == tqfClassBrowser::kVersionControlTool) tqfClassBrowser::vcsStateChange();
  return 1;
}

// Registers the current task as an add-in. Each refusal shows its message and returns 0, which no
// success can return, since the lowest result is 1000.
int32_t qbase::installAddInTool(const strxxx& name, int32_t flags, const strxxx& help) {
  dropended();
  // 1.
  appinst* task = currenttask();
  if (!task) {
    mess(kMsgNoTask, 1);
    return 0;
  }
  if (std::any_of(sAddIns.begin(), sAddIns.end(), [&](const addin& a) { return a.task == task->ident(); })) {
    mess(kMsgAddInAlready, 1);
    return 0;
  }
  // 2.
  int32_t id = kFirstAddIn;
  // Takes the lowest free id, so ids of ended add-ins are used again. With all 99 taken the loop
  // ends at 24600, which the next test catches.
  while (id <= kLastAddIn &&
         std::any_of(sAddIns.begin(), sAddIns.end(), [&](const addin& a) { return a.id == id; }))
    ++id;
  if (id > kLastAddIn) {
    mess(kMsgNoAddInId, 1);
    return 0;
  }
  // 3. The name's place in the store: the item that holds it, else the
  // first empty one.
  int32_t item = 0;
  int32_t empty = 0;
  // An empty item does not stop the search, because the name may be stored further on. With 1001
  // empty and the name in 1002, the result is 1002 and the empty item is left alone.
  for (int32_t i = kFirstAddInName; i <= kLastAddInName && item == 0; ++i) {
    str255 held;
    CFGgetConfigString(cfgIdeTools, i, held, str255());
    if (held.compare(name, 1) == 0)
      item = i;
    else if (held.empty() && empty == 0)
      empty = i;
  }
  if (item == 0 && empty != 0) {
    CFGsetConfigString(cfgIdeTools, empty, name);
    item = empty;
  }
  if (item == 0) {
    mess(kMsgNoAddInName, 1);
    return 0;
  }
  // 4.
  addin a{id, flags, task->ident(), 0, str255(name), str255(help)};
  // The "&" is taken out only now, after the store was searched and written, so the stored name
  // still has it. "My &Tool" gives amp 4 and the name "My Tool".
  const short amp = a.name.pos('&', a.name.cset());
  if (amp > 0) {
    a.amp = amp;
    a.name.deleet(amp, 1);
  }
  // Only a greater name stops the search, so an equal name goes after those already there.
  const auto at = std::find_if(sAddIns.begin(), sAddIns.end(),
                               [&](const addin& b) { return b.name.compare(a.name) > 0; });
  sAddIns.insert(at, a);
  toolOpened(task);
  // 5.
  return 200 * item - 199000;
}

// Finds tools of the table only: for kind 7 the result is null even when add-ins are installed.
appinst* qbase::getToolTask(short kind) {
  dropended();
  for (const tool& t : sTools)
    if (t.kind == kind) return dynamic_cast<appinst*>(superinst::find(t.task));
  return nullptr;
}

// The name is matched against the internal name of the add-in's library, not against the name
// shown in the menu. Since the flags may themselves be 0, lib is what tells a match (set) from
// none (null).
int32_t qbase::getIconFromAddInToolName(const strxxx& name, tqappfile*& lib) {
  dropended();
  lib = nullptr;
  for (const addin& a : sAddIns) {
    auto* task = dynamic_cast<appinst*>(superinst::find(a.task));
    tqappfile* app = task ? task->getfref().app : nullptr;
    if (!tqappfile::isvalid(app) || app->getinternalname().compare(name, 1) != 0) continue;
    lib = app;
    return a.flags;
  }
  return 0;
}

// Runs the add-in or tool behind a menu command. Returns 0 once it was run, or 1 after reporting
// an internal error when nothing stands behind the command.
int16_t qbase::execTool(int32_t command, int32_t member) {
  dropended();
  if (command >= kFirstAddIn && command <= kLastAddIn) {
    appinst* task = getAddInTask(command);
    if (task == nullptr) {
      gReportInternalError("base", 1, command);
      return 1;
    }
    doExecTool(task, member, nullptr, 0);
    return 0;
  }
  const auto t = std::find_if(sTools.begin(), sTools.end(),
                              [&](const tool& x) { return kFirstToolCommand + x.kind == command; });
  if (t == sTools.end()) {
    gReportInternalError("base", 2, command);
    return 1;
  }
  // Copied before the run: the tool's code may install or remove tools, after which the iterator
  // no longer holds.
  const short kind = t->kind;
  doExecTool(dynamic_cast<appinst*>(superinst::find(t->task)), member, nullptr, 0);
  if (kind == kAdhocKind) {
    // Turned over only after the tool has run. When the menu can't be opened the state is still
    // kept, and insertToolLines uses it the next time it adds the line.
    sBASadhocInstalled = sBASadhocInstalled ? 0 : 1;
    // The tool's line of the Tools menu shows the new state.
    qmenu tools;
    if (tools.open(kMenuTools)) tools.check(command, sBASadhocInstalled);
  }
  return 0;
}

namespace {

constexpr int32_t kResToolLines = 21250;
constexpr int32_t kResAddInsLine = 21294;
constexpr int32_t kMenuAddIns = 1532;

// Line n of the menu resources as text, key, style and command.
struct menuline {
  // With an empty resource the number fields stay 0, so callers test the text before they use the
  // rest.
  explicit menuline(int32_t n) {
    rstr(n, text);
    if (!text.empty()) qmenu::convrstr(1, text, id, key, style, submenu, &icon);
  }
  str255 text;
  int32_t id = 0, submenu = 0, icon = 0;
  qkey key;
  uchar style = 0;
};

}  // namespace

// Adds a line for each tool that is not hidden and has a text, in table order, then the add-ins
// line with its submenu.
void qbase::insertToolLines(qmenu& menu) {
  dropended();
  for (const tool& t : sTools) {
    if (t.hidden) continue;
    const menuline line(kResToolLines + t.kind);
    if (line.text.empty()) continue;
    const int32_t command = kFirstToolCommand + t.kind;
    // Only the tool of kind 4 can carry a check mark.
    menu.addline(command, line.text, line.key, 1, t.kind == kAdhocKind ? sBASadhocInstalled : 0, 0, line.icon);
    menu.sethelpresource(command, kResToolLines + t.kind);
  }
  const menuline addins(kResAddInsLine);
  if (!addins.text.empty()) {
    qmenu sub;
    str255 title = addins.text;
    // The submenu is first opened by number alone and then, if that fails, with the title. It is
    // rebuilt only if one of the two succeeded.
    if (sub.open(kMenuAddIns) || sub.open(kMenuAddIns, title)) sub.rebuild();
    // The line is there even without add-ins, but disabled.
    menu.addline(addins.id, addins.text, addins.key, sAddIns.empty() ? 0 : 1, 0, 0, addins.icon);
    menu.sethelpresource(addins.id, kResAddInsLine);
    menu.sethier(addins.id, sub);
  }
  menu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
}

// Each line's command is the add-in's id, which execTool later gets back to find the task.
void qbase::buildAddInsMenu(qmenu& menu) {
  dropended();
  for (const addin& a : sAddIns)
    if (!a.name.empty()) menu.addline(a.id, a.name, qkey{}, 1, 0, 0, a.flags);
}

appinst* qbase::getAddInTask(int32_t id) {
  dropended();
  const auto a = std::find_if(sAddIns.begin(), sAddIns.end(), [&](const addin& x) { return x.id == id; });
  return a == sAddIns.end() ? nullptr : dynamic_cast<appinst*>(superinst::find(a->task));
}

// Runs a member of the task through a temporary item, which is deleted here. Member 0 stands for
// kToolMember, and whatever the member returns is dropped.
void qbase::doExecTool(appinst* task, int32_t member, uchar* params, int32_t length) {
  if (task == nullptr) return;
  tqiTaskopen* item = tqiTaskopen::make(task, nullptr, 0);
  if (item == nullptr) return;
  valpasstype vp(item, task->getloc(), params, length);
  fldval result;
  item->value1(member != 0 ? static_cast<short>(member) : kToolMember, 0, 0, vp, result);
  delete item;
}

// Calls a method of the tool of kind 8 or 9 and then puts back the caller's SQL channel, current
// task and design mode. For another kind, or when the tool is not installed, it returns with the
// result untouched.
void qbase::callEnterpriseBrowser(const strxxx& method, fldval& result, tqitemref* item, fldval* p1, fldval* p2,
                                  fldval* p3, fldval* p4, short kind) {
  if (kind != kQuorvelKind && kind != kBrowserKind) return;
  appinst* task = getToolTask(kind);
  if (task == nullptr) return;
  // The number is kept beside the pointer because the call may end this task. The pointer alone
  // could not show that afterwards.
  superinst* const before = threadGMvars::current().curtask;
  const int32_t beforeident = superinst::isvalid(before) ? before->ident() : 0;
  const uchar designmode = qrtime::getbuildmd();
  fldval itemvalue;
  std::vector<fldval*> params;
  if (item != nullptr) {
    // The tool gets a duplicate of the item, so the caller's own stays as it is.
    itemvalue.setitemref(item->dup(nullptr), 1);
    params.push_back(&itemvalue);
  }
  // The first null ends the list: with p2 null, p3 and p4 are not passed even if they are set.
  for (fldval* p : {p1, p2, p3, p4}) {
    if (p == nullptr) break;
    params.push_back(p);
  }
  fldval name;
  name.setchar(method, 0);
  // The tool works on the default SQL channel; the caller's comes back.
  str15 channel;
  SQLGroup* group = nullptr;
  SQLChannel::useChannel(gDefaultChannel, channel, group);
  // The parameters go as an array of value pointers with their count negated. An item and p1 make
  // two entries and a length of -2.
  task->customattrib(nullptr, 0, &name, 0, &task->getloc(), params.empty() ? nullptr : reinterpret_cast<uchar*>(params.data()),
                     -static_cast<int32_t>(params.size()), &result);
  SQLChannel::restoreChannel(channel, group);
  // The method may have made another task current, or ended the one that
  // was: then the built-in task takes its place.
  appinst* back = superinst::isvalid(before, beforeident) ? before->gettop() : nullptr;
  taskinst::checkcurtask(back, 0);
  grtime().setbuildmd(designmode, 0, 0);
}

uchar qbase::adhocInstalled() { return sBASadhocInstalled; }

// Drops what a task has registered. The add-ins are looked through only if the tool table lost
// nothing.
void qbase::removeTools(superinst* task) {
  if (!task) return;
  const int32_t ident = task->ident();
  const size_t before = sTools.size();
  const bool versioncontrol = std::any_of(sTools.begin(), sTools.end(), [&](const tool& t) {
    return t.task == ident && t.kind == tqfClassBrowser::kVersionControlTool;
  });
  std::erase_if(sTools, [&](const tool& t) { return t.task == ident; });
  if (sTools.size() == before) removeAddInTools(ident);
  if (versioncontrol) tqfClassBrowser::vcsStateChange();
}

void qbase::removeAddInTools(int32_t task) {
  std::erase_if(sAddIns, [&](const addin& a) { return a.task == task; });
}

// Clearing the loaded mark makes the next use read the list from the store again, so changes not
// saved by then are lost.
void qbase::cleanUpTools() {
  sBASadhocInstalled = 0;
  sTools.clear();
  sAddIns.clear();
  sIdeToolsList = qnil;
  sIdeToolsLoaded = false;
}

void qbase::loadIdeToolsList() {
  if (sIdeToolsLoaded) return;
  // Set before the reading, so a failed load is not tried again on each call until cleanUpTools.
  sIdeToolsLoaded = true;
  fldval* stored = nullptr;
  if (CFGgetConfigItem(cfgIdeTools, kIdeToolsItem, stored) && stored) {
    lsttype* list = stored->getlist(1, 1, 0);
    // A stored list counts only with at least one line and three columns. It is then handed to
    // sIdeToolsList, and otherwise deleted here.
    if (list && list->linecnt() > 0 && list->colcnt() >= 3) {
      sIdeToolsList = list;
      return;
    }
    delete list;
  }
  // No lines: the list is defined afresh with its three columns.
  sIdeToolsList = qnil;
  // On failure the list stays invalid, and saveIdeToolsList then writes nothing over the store.
  if (sIdeToolsList.clear(listVariable) != 0) return;
  const ffttype types[] = {kCharacter, kCharacter, kInteger};
  for (short c = 1; c <= 3; ++c) {
    finfotype type;
    type.type = types[c - 1];
    type.length = c < 3 ? 255 : 0;
    sIdeToolsList.addcol(c, type, nullptr);
  }
}

void qbase::saveIdeToolsList() {
  // Loading first means that a save before any other use writes back the stored lines instead of
  // an empty list.
  loadIdeToolsList();
  if (!sIdeToolsList.isvalid()) return;
  fldval whole;
  whole.setlist(sIdeToolsList.getlist(), 0, 0);
  CFGsetConfigItem(cfgIdeTools, kIdeToolsItem, whole);
  CFGsave();
}

// Returns the line from 1, or 0 when the file is not listed. In that case canopen is left
// unchanged, so callers must not read it.
int32_t qbase::findIdeTool(const strxxx& file, uchar* canopen) {
  loadIdeToolsList();
  for (int32_t line = 1; line <= sIdeToolsList.linecnt(); ++line) {
    fldval v;
    sIdeToolsList.getcval(line, 2, kCharacter, 0, v);
    str255 name;
    v.getchar(name, 0);
    if (name.compare(file, 1) != 0) continue;
    if (canopen) {
      sIdeToolsList.getcval(line, 3, kInteger, 0, v);
      *canopen = v.getlong() != 0 ? 1 : 0;
    }
    return line;
  }
  return 0;
}

int32_t qbase::ideToolsCount() {
  loadIdeToolsList();
  return sIdeToolsList.linecnt();
}

void qbase::getIdeLibFileName(int32_t line, str255& name) {
  name.clear();
  if (line < 1 || line > ideToolsCount()) return;
  fldval v;
  sIdeToolsList.getcval(line, 2, kCharacter, 0, v);
  v.getchar(name, 0);
}

// Joins the start-up folder's name and the file name with "~" for insertZemraFolder to resolve. On
// false the path is empty.
bool qbase::getIdeLibPathName(int32_t line, str255& path) {
  path.clear();
  str255 name, folder;
  getIdeLibFileName(line, name);
  if (name.empty()) return false;
  rstr(kResStartupFolder, folder);
  std::string full;
  if (!qfile::insertZemraFolder(std::string(folder.view()) + "~" + std::string(name.view()), full)) return false;
  path = str255(full.c_str(), kCsetPlatform);
  return true;
}

uchar qbase::canOpenIdeTool(int32_t line) {
  if (line < 1 || line > ideToolsCount()) return 0;
  fldval v;
  sIdeToolsList.getcval(line, 3, kInteger, 0, v);
  return v.getlong() != 0 ? 1 : 0;
}

void qbase::setIdeCanOpen(int32_t line, uchar canopen) {
  if (line < 1 || line > ideToolsCount()) return;
  fldval v;
  v.setlong(canopen ? 1 : 0);
  sIdeToolsList.putcval(line, 3, v);
}

// Lists the file names of the lines that can be opened, with fsch between them. Flags 1, 0, 1 give
// the first and third names and one separator. The text is gathered in a std::string because it
// can outgrow a str255.
void qbase::getIdeToolsText(fldval& result) {
  loadIdeToolsList();
  std::string text;
  for (int32_t line = 1; line <= sIdeToolsList.linecnt(); ++line) {
    fldval v;
    sIdeToolsList.getcval(line, 3, kInteger, 0, v);
    if (v.getlong() == 0) continue;
    sIdeToolsList.getcval(line, 2, kCharacter, 0, v);
    str255 name;
    v.getchar(name, 0);
    name.convcase(0);
    if (!text.empty()) text.push_back(static_cast<char>(fsch));
    text.append(name.view());
  }
  result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// Makes sure the task's library is in the IDE tools list and returns its line, or 0 on failure. A
// library already listed keeps its column 3, so a flag cleared through setIdeCanOpen survives the
// next start of the tool.
int32_t qbase::toolOpened(appinst* task) {
  str255 file;
  if (!libraryfile(task, file)) return 0;
  if (const int32_t line = findIdeTool(file, nullptr)) return line;
  const int32_t line = sIdeToolsList.insline(0, nullptr, 0);
  if (line <= 0) return 0;
  fldval v;
  v.setchar(file, 0);
  sIdeToolsList.putcval(line, 2, v);
  v.setlong(1);
  sIdeToolsList.putcval(line, 3, v);
  return line;
}

// The counterpart of toolOpened: takes out a line that an earlier session may have stored for the
// library.
void qbase::removeBuiltinTool(appinst* task) {
  str255 file;
  if (!libraryfile(task, file)) return;
  if (const int32_t line = findIdeTool(file, nullptr)) sIdeToolsList.delline(line);
}
