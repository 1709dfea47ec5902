// The root's groups of open libraries (68), data files (69), windows (70)
// and tasks (78): which members a task sees, finding and walking them,
// opening and closing them from methods; the groups of open reports (81),
// of print devices (155) and of constants (71); and the built-in answers of
// the shell, window and report services they use.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/clientsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "data/dmcparms.h"
#include "engine/appinstsvc.h"
#include "engine/builtintask.h"
#include "engine/classtypes.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/method/datafiles.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/devicesvc.h"
#include "engine/notation/group1.h"
#include "engine/notation/menusvc.h"
#include "engine/notation/reportsvc.h"
#include "engine/notation/restparms.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tasksvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqidevice.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/notation/valpass.h"
#include "engine/notation/windsvc.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "platform/qfile.h"
#include "platform/screen.h"

// ---------------------------------------------------------------- the service

int16_t rootshellservice::openapp(tqappfile*& lib, const strxxx&, uchar, const strxxx&, const strxxx&, uchar, uchar) {
  lib = nullptr;
  return kErrCmdUnavailable;
}
void rootshellservice::startup(tqappfile*, const locptype&, uchar) {}
int16_t rootshellservice::chooseapp() { return kErrCmdUnavailable; }
bool rootshellservice::closeapp(tqappfile*) { return false; }
void rootshellservice::showmessage(int16_t) {}
int16_t rootshellservice::opendata(tqchan*& chan, const strxxx&, uchar, const strxxx&) {
  chan = nullptr;
  return kErrCmdUnavailable;
}
void rootshellservice::closedata(tqchan*) {}
void rootshellservice::seteditmenu() {}
void rootshellservice::setfilemenu() {}
bool rootshellservice::renamedata(tqchan*, const strxxx&) { return false; }
bool rootshellservice::renameapp(tqappfile*, const strxxx&) { return false; }
superinst* rootshellservice::webservicetask() { return nullptr; }
bool rootshellservice::inbrowsertask() { return false; }
bool rootshellservice::runtimeonly() { return true; }
bool rootshellservice::idecaller(const locptype*) { return false; }
tqappfile* rootshellservice::topapp() { return nullptr; }
bool rootshellservice::setcursorid(uint32_t, tqappfile*) { return false; }
int32_t rootshellservice::cursorid(intptr_t) { return 0; }
uint32_t rootshellservice::selecticon(tqappfile*) { return 0; }
bool rootshellservice::getstopwelcome(int32_t& stop) {
  stop = 0;
  return false;
}
bool rootshellservice::setstopwelcome(int32_t) { return false; }

namespace {
serviceslot<rootshellservice>& slot() {
  static serviceslot<rootshellservice> s;
  return s;
}
}  // namespace

rootshellservice* setrootshellservice(rootshellservice* service) { return slot().set(service); }
rootshellservice& rootshell() { return slot().get(); }

int16_t reportservice::open(const classref&, strxxx*, const locptype*, uchar*, int32_t, appinst*& inst) {
  inst = nullptr;
  return kErrCmdUnavailable;
}
bool reportservice::finish(appinst*) { return false; }
bool reportservice::positionattrib(lsttype*, int32_t, tqitemref*, short, short, short, valpasstype&, fldval&) {
  return false;
}
tqitemref* reportservice::makeitem(appinst*, tqitemref* parent, short) {
  delete parent;
  return nullptr;
}

namespace {
serviceslot<reportservice>& reportslot() {
  static serviceslot<reportservice> s;
  return s;
}
}  // namespace

appinst* windowgroupservice::nextinstance(appinst*) { return nullptr; }
tqitemref* windowgroupservice::makeitem(appinst*, tqitemref* parent) {
  delete parent;
  return nullptr;
}
appinst* windowgroupservice::instanceofitem(tqitemref*) { return nullptr; }
bool windowgroupservice::closewindow(appinst*) { return false; }
tqfld* windowgroupservice::openwindowfield(const fmtref&) { return nullptr; }

namespace {
serviceslot<windowgroupservice>& windslot() {
  static serviceslot<windowgroupservice> s;
  return s;
}
}  // namespace

reportservice* setreportservice(reportservice* service) { return reportslot().set(service); }
reportservice& reportruns() { return reportslot().get(); }

int16_t taskservice::open(const classref&, strxxx*, const locptype*, uchar*, int32_t, appinst*& task, fldval*,
                          tqappfile*) {
  task = nullptr;
  return kErrCmdUnavailable;
}
bool taskservice::controlmethod(appinst*, int32_t, seqpt&, bool& takes) {
  takes = false;
  return false;
}
int16_t taskservice::checkactivetask(appinst*, uchar) { return 0; }

namespace {
serviceslot<taskservice>& taskslot() {
  static serviceslot<taskservice> s;
  return s;
}
}  // namespace

taskservice* settaskservice(taskservice* service) { return taskslot().set(service); }
taskservice& taskopens() { return taskslot().get(); }
windowgroupservice* setwindowgroupservice(windowgroupservice* service) { return windslot().set(service); }
windowgroupservice& windowgroup() { return windslot().get(); }

namespace {

using namespace groupops;

// What the groups give the common handling: parameter counts (least in the
// low byte, greatest in the high byte) and descriptions of open and close.
constexpr short kLibraryParmCounts = 1537;  // 1 to 6
constexpr short kDataParmCounts = 1281;     // 1 to 5
constexpr short kLibraryOpenDesc = 1900;
constexpr short kLibraryCloseDesc = 1901;
constexpr short kDataOpenDesc = 1904;
constexpr short kDataCloseDesc = 1905;

// Errors of opening a library from a method.
constexpr int16_t kErrNotOnMainStack = 1657;  // no path, or not on the main stack
constexpr int16_t kErrSameFileOpen = 1577;    // a library of that file is open
constexpr int16_t kErrTooOld = 1585;
constexpr int16_t kErrNotConverted = 1586;

bool isadd(short op) { return op == kOpAdd || op == kOpAddBefore || op == kOpAddAfter; }

// The thread runs the main method stack.
bool onmainstack() {
  tqcSstack* stack = threadGMvars::current().stack;
  return stack != nullptr && stack == mainStack;
}

// Whether the library group of a call sees every open library, private
// ones of other tasks included: only for the web-service server task, and,
// in the development configuration, for the class browser's task while it
// runs a method of the web-service task's library. Nothing else turns the
// filter off.
bool seesall(const valpasstype& vp) {
  superinst* task = threadGMvars::current().curtask;
  if (task == nullptr) return false;
  rootshellservice& shell = rootshell();
  superinst* service = shell.webservicetask();
  if (service == nullptr) return false;
  if (task == service) return true;
  if (shell.runtimeonly() || !shell.inbrowsertask()) return false;
  const locptype* loc = vp.location;
  const tqcSeqn* run = loc ? loc->liverun() : nullptr;
  return run != nullptr && run->cref.app != nullptr && run->cref.app == instances().classof(service).app;
}

// A library the group shows: one private to no task or to the current one.
bool visible(const tqappfile* lib, bool all) {
  if (all) return true;
  appinst* const owner = libsettings().privateowner(lib);
  return owner == nullptr || instances().level(owner) == threadGMvars::current().curtask;
}

// The next library the group shows after cursor (from the first when null).
tqappfile* nextseen(tqappfile* cursor, bool all) {
  while (liblist().next(cursor))
    if (visible(cursor, all)) return cursor;
  return nullptr;
}

// The first library the group shows whose internal name is name, case
// ignored.
tqappfile* findseen(const strxxx& name, bool all) {
  for (tqappfile* lib = nextseen(nullptr, all); lib; lib = nextseen(lib, all))
    if (libsettings().internalname(lib).compare(name, 1) == 0) return lib;
  return nullptr;
}

// The parent of a new member: a copy of the group item of the request's
// chain, else a new root's group item.
tqitemref* memberparent(short groupanum, valpasstype& vp) {
  tqitemref* group = vp.item ? vp.item->findparent(groupanum, groupanum) : nullptr;
  if (group) return group->dup(nullptr);
  locptype none;
  return tqiRoot::make()->makeattitem(none, groupanum, 0);
}

// The answer of a find, walk or open: the member item of object under a
// copy of the group item, owned by the result; an empty reference when
// there is no object.
template <class Item, class Object>
void givemember(Object* object, short a, valpasstype& vp, fldval& result) {
  if (object == nullptr) {
    result.setitemref(nullptr, 0);
    return;
  }
  const locptype none;
  result.setitemref(Item::make(vp.location ? *vp.location : none, object, memberparent(a, vp), 0), 1);
}
void givelibrary(tqappfile* lib, short a, valpasstype& vp, fldval& result) {
  givemember<tqiAppfile>(lib, a, vp, result);
}
void givedata(tqchan* chan, short a, valpasstype& vp, fldval& result) { givemember<tqiDatafile>(chan, a, vp, result); }

// Parameter i of a call as text (empty when missing).
str255 parmtext(tqitemref& item, short i, valpasstype& vp) {
  str255 text;
  fldval v;
  if (item.getparmval(i, vp, v) && !v.isnull()) v.getchar(text, 0);
  return text;
}
// Parameter i as its whole text, for a path: cut to a short text, a long
// path would name another file.
std::string parmpath(tqitemref& item, short i, valpasstype& vp) {
  fldval v;
  if (!item.getparmval(i, vp, v) || v.isnull()) return std::string();
  return textbytes(v, kCsetNative);
}
// A path holds 255 characters: a longer one cannot name a file.
constexpr size_t kPathMax = 255;
int32_t parmlong(tqitemref& item, short i, valpasstype& vp) {
  fldval v;
  if (!item.getparmval(i, vp, v) || v.isnull()) return 0;
  return v.getlong();
}
// The item parameter 1 refers to (null when it is no item reference).
tqitemref* parmitem(tqitemref& item, valpasstype& vp, fldval& holder) {
  if (item.getparmcount(vp) < 1 || !item.getparmval(1, vp, holder)) return nullptr;
  return holder.getliveitem();
}

// Puts an error code and its text into the field references a call gives
// (each only when it is one).
void puterror(tqitemref& item, valpasstype& vp, short codeparm, int16_t code) {
  fldfnxn ref;
  if (item.getparmfnxn(codeparm, vp, ref)) {
    fldval v;
    v.setlong(code);
    dmcPutfval(ref, v);
  }
  if (item.getparmfnxn(static_cast<short>(codeparm + 1), vp, ref)) {
    str255 text;
    if (code != 0) rstr(code, text);
    fldval v;
    v.setchar(text, 0);
    dmcPutfval(ref, v);
  }
}

// A question about a member operation (c not 0) of a group that finds,
// walks, opens and closes: the common handling answers with the group's
// values; of the open methods only the plain one (44) can be done.
void commonhandling(tqitemref& group, short kind, short parmcounts, short opendesc, short closedesc, short a,
                    short b, short c, valpasstype& vp, fldval& result) {
  const bool answered = b == kOpFindName || b == kOpFirst || b == kOpNext || isadd(b) || b == kOpRemove;
  const short desc = isadd(b) ? opendesc : b == kOpRemove ? closedesc : 0;
  group.group1(static_cast<short>(kind), parmcounts, answered ? 1 : 0, desc, a, b, c, vp, result);
  if (c == 11 && isadd(b)) result.setlong(b == kOpAdd ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------- libraries

bool tqitemref::apps(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) {
    commonhandling(*this, kAppfileItem, kLibraryParmCounts, kLibraryOpenDesc, kLibraryCloseDesc, a, b, c, vp, result);
    return true;
  }
  const bool all = seesall(vp);
  switch (b) {
    case 0: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName:
      givelibrary(findseen(parmtext(*this, 1, vp), all), a, vp, result);
      return true;
    case kOpFirst:
      givelibrary(nextseen(nullptr, all), a, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      tqiAppfile* member = tqiAppfile::itemof(parmitem(*this, vp, holder));
      tqappfile* lib = member ? member->library() : nullptr;
      givelibrary(lib ? nextseen(lib, all) : nullptr, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      const short n = b == kOpAdd ? 1 : 2;
      std::string whole = parmpath(*this, n, vp);
      rootshellservice& shell = rootshell();
      int16_t code = kErrNotOnMainStack;
      tqappfile* lib = nullptr;
      if (!whole.empty() && onmainstack()) {
        bool nostartup = false;
        if (whole.compare(0, 3, "!!!") == 0) {
          whole.erase(0, 3);
          nostartup = true;
        }
        const bool browser = shell.inbrowsertask();
        bool frombrowser = false;
        if (browser && whole.compare(0, 3, "@@@") == 0) {
          whole.erase(0, 3);
          frombrowser = true;
        }
        const str255 path(whole.c_str(), kCsetNative);
        // Every open library, seen or not, is compared with the file.
        bool same = false;
        for (tqappfile* open = nullptr; !same && liblist().next(open);)
          same = liblist().samefile(open, path);
        if (whole.size() > kPathMax) {
          code = kErrFileNotFound;
        } else if (same) {
          code = kErrSameFileOpen;
        } else {
          const uchar create = parmlong(*this, static_cast<short>(n + 1), vp) != 0;
          const str255 internal = parmtext(*this, static_cast<short>(n + 2), vp);
          str255 user = parmtext(*this, static_cast<short>(n + 3), vp);
          user.convcase(1);
          code = shell.openapp(lib, path, create, internal, user, browser ? 0 : 1, frombrowser);
          if (code != 0) lib = nullptr;
          if ((code == kErrTooOld || code == kErrNotConverted) && !browser) shell.showmessage(code);
          if (lib != nullptr && code == 0) {
            const locptype none;
            shell.startup(lib, vp.location ? *vp.location : none, nostartup ? 0 : 1);
            // The start-up may have closed it again.
            if (!openlibs::isopen(lib)) lib = nullptr;
          }
        }
      }
      puterror(*this, vp, static_cast<short>(n + 4), code);
      givelibrary(lib, a, vp, result);
      return true;
    }
    case kOpRemove: {
      fldval holder;
      tqiAppfile* member = tqiAppfile::itemof(parmitem(*this, vp, holder));
      tqappfile* lib = member ? member->library() : nullptr;
      result.setlong(lib != nullptr && onmainstack() && rootshell().closeapp(lib) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  group1(kAppfileItem, kLibraryParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- data files

bool tqiRoot::datas(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) {
    commonhandling(*this, kDatafileItem, kDataParmCounts, kDataOpenDesc, kDataCloseDesc, a, b, c, vp, result);
    return true;
  }
  switch (b) {
    case 0: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName: {
      const str255 name = parmtext(*this, 1, vp);
      givedata(dfFind(std::string(name.view())), a, vp, result);
      return true;
    }
    case kOpFirst: {
      tqchan* chan = nullptr;
      dfNext(chan);
      givedata(chan, a, vp, result);
      return true;
    }
    case kOpNext: {
      fldval holder;
      tqiDatafile* member = tqiDatafile::itemof(parmitem(*this, vp, holder));
      tqchan* chan = member ? member->channel() : nullptr;
      if (chan) dfNext(chan);
      givedata(chan, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      const short n = b == kOpAdd ? 1 : 2;
      const std::string whole = parmpath(*this, n, vp);
      const str255 path(whole.c_str(), kCsetNative);
      tqchan* chan = nullptr;
      if (!path.empty() && onmainstack()) {
        const uchar create = parmlong(*this, static_cast<short>(n + 1), vp) != 0;
        const str255 internal = parmtext(*this, static_cast<short>(n + 2), vp);
        const int16_t code =
            whole.size() > kPathMax ? kErrFileNotFound : rootshell().opendata(chan, path, create, internal);
        if (code != 0) {
          chan = nullptr;
          puterror(*this, vp, static_cast<short>(n + 3), code);
        }
      }
      givedata(chan, a, vp, result);
      return true;
    }
    case kOpRemove: {
      fldval holder;
      tqiDatafile* member = tqiDatafile::itemof(parmitem(*this, vp, holder));
      tqchan* chan = member ? member->channel() : nullptr;
      if (chan == nullptr || !onmainstack()) {
        result.setlong(0);
        return true;
      }
      rootshell().closedata(chan);
      // Whether it closed is what the caller learns: a file still open
      // answers 0.
      std::string name;
      result.setlong(dfName(chan, name) ? 0 : 1);
      return true;
    }
    default:
      break;
  }
  group1(kDatafileItem, kDataParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- tasks

namespace {

constexpr short kTaskParmCounts = 32513;  // 1 or more
constexpr short kTaskOpenDesc = 1934;
constexpr short kTaskCloseDesc = 1935;
constexpr short kTaskClassType = 6;
constexpr short kRemoteTaskClassType = 32;

// The class parameter n of an open: a class item of one of two class
// types, or a name of a class of those types looked up at the call's
// location.
bool classparm(tqitemref& item, short n, valpasstype& vp, short type1, short type2, classref& cls) {
  fldval holder;
  if (!item.getparmval(n, vp, holder)) return false;
  if (holder.gettype() == kItemref) {
    short type = 0;
    return shellclasses().classofitem(holder.getliveitem(), cls, type) && (type == type1 || type == type2);
  }
  str255 name;
  holder.getchar(name, 0);
  if (name.empty() || vp.location == nullptr) return false;
  classref context;
  vp.location->getfref(context);
  short number = 0;
  return sqctype::getfrefline(name, context, *vp.location, cls, number, 0, 0, type1, type2, 0) == 0 &&
         cls.app != nullptr;
}

// A task the group shows: not private to another task (with shared, a task
// whose task and the current one share their tasks counts as visible).
bool taskvisible(appinst* task, uchar shared) { return !appinsts().isprivate(task, shared); }

// A task the group holds: one the caller may see, never the built-in task.
bool ismember(appinst* task, uchar shared) {
  return task != nullptr && task != gBuiltinTask && taskvisible(task, shared);
}

// The next task instance the walk shows after cursor (from the first when
// null), under the critical region: other stacks open and close tasks. The
// built-in task is never one of the group's members.
appinst* nexttask(appinst* cursor) {
  threadCritical crit;
  while (appinsts().next(cursor, static_cast<fmtty>(kFmtTask), 0))
    if (ismember(cursor, 0)) return cursor;
  return nullptr;
}

// A member of the groups of open reports, menus and toolbars: an instance
// not private to another task.
bool groupmember(appinst* inst) { return inst != nullptr && !appinsts().isprivate(inst, 0); }

// The open instance an item reference of kind stands for (instance alive).
appinst* instofitem(tqitemref* item, itemtype kind) {
  if (item == nullptr || item->kind() != kind) return nullptr;
  superinst* level = nullptr;
  item->hascustomatt(&level);
  appinst* inst = level ? instances().whole(level) : nullptr;
  return inst && appinsts().isinst(inst, instances().instident(inst), 1, 0) ? inst : nullptr;
}

// The open task an item reference stands for (kind 55).
appinst* taskofitem(tqitemref* item) { return instofitem(item, tqitemref::kTaskopenItem); }

void givetask(appinst* task, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = task ? shellclasses().maketaskitem(task, memberparent(a, vp), 0) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

// The task class parameter n of an open: a class item of a task or remote
// task class, or a task class name looked up at the call's location.
bool taskclass(tqitemref& item, short n, valpasstype& vp, classref& cls) {
  return classparm(item, n, vp, kTaskClassType, kRemoteTaskClassType, cls);
}

}  // namespace

bool tqiRoot::tasks(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls) {
  if (c != 0) {
    commonhandling(*this, kTaskopenItem, kTaskParmCounts, kTaskOpenDesc, kTaskCloseDesc, a, b, c, vp, result);
    return true;
  }
  switch (b) {
    case 0: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName: {
      const locptype none;
      appinst* task = appinsts().find(static_cast<fmtty>(kFmtTask), vp.location ? *vp.location : none,
                                    parmtext(*this, 1, vp), 0);
      givetask(ismember(task, 1) ? task : nullptr, a, vp, result);
      return true;
    }
    case kOpFirst:
      givetask(nexttask(nullptr), a, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      appinst* task = taskofitem(parmitem(*this, vp, holder));
      givetask(task ? nexttask(task) : nullptr, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // From a class item (cls) the class is that item's and the instance
      // name is parameter 1.
      const short n = cls ? 0 : b == kOpAdd ? 1 : 2;
      classref ref;
      if (!cls && !taskclass(*this, n, vp, ref)) {
        result.setitemref(nullptr, 0);
        return true;
      }
      if (cls) {
        short type = 0;
        if (!shellclasses().classofclassitem(cls, ref, type)) {
          result.setitemref(nullptr, 0);
          return true;
        }
      }
      str255 name = parmtext(*this, static_cast<short>(n + 1), vp);
      // The parameters after the name are the task's construction
      // parameters (only a tokenised list can pass them on).
      restparms after(vp, static_cast<short>(n + 1));
      int32_t restlen = 0;
      uchar* rest = after.tokenised(restlen);
      // The group reports nothing of an open that fails (a name an open
      // task has, a construct that closed it): it gives no member.
      appinst* task = nullptr;
      taskopens().open(ref, name.empty() ? nullptr : &name, vp.location, rest, restlen, task, nullptr);
      if (task != nullptr) {
        shellclasses().recordrecent(ref, 0);
        shellclasses().recordrecent(ref, 1);
      }
      givetask(task, a, vp, result);
      return true;
    }
    case kOpRemove: {
      fldval holder;
      appinst* task = taskofitem(parmitem(*this, vp, holder));
      result.setlong(task && taskvisible(task, 0) && instances().close(task, 1, 1, 1) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  group1(kTaskopenItem, kTaskParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- windows

namespace {

constexpr short kWindowParmCounts = 32514;  // 2 or more
constexpr short kWindowOpenDesc = 1916;
constexpr short kWindowCloseDesc = 1917;
constexpr short kWindowClassType = 2;
// The open-instance method of a class item.
constexpr short kOpenInstance = 820;

// A window instance the group shows: not private to another task; an
// instance of a task that shares with the current one counts as visible.
bool windowvisible(appinst* inst) { return inst != nullptr && !appinsts().isprivate(inst, 1); }

// The next window instance the group shows after cursor (from the first
// when null), in the order of the window list.
appinst* nextwindow(appinst* cursor) {
  windowgroupservice& windows = windowgroup();
  for (appinst* at = windows.nextinstance(cursor); at; at = windows.nextinstance(at))
    if (windowvisible(at)) return at;
  return nullptr;
}

void givewindow(appinst* inst, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = inst ? windowgroup().makeitem(inst, memberparent(a, vp)) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

}  // namespace

bool tqiRoot::winds(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) {
    commonhandling(*this, kWndopenItem, kWindowParmCounts, kWindowOpenDesc, kWindowCloseDesc, a, b, c, vp, result);
    return true;
  }
  switch (b) {
    case 0: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName: {
      // The instance name exactly, case included.
      const str255 name = parmtext(*this, 1, vp);
      appinst* found = nullptr;
      windowgroupservice& windows = windowgroup();
      for (appinst* at = windows.nextinstance(nullptr); at && !found; at = windows.nextinstance(at)) {
        str255 own;
        instances().name(at, own);
        if (own.view() == name.view() && windowvisible(at)) found = at;
      }
      givewindow(found, a, vp, result);
      return true;
    }
    case kOpFirst:
      givewindow(nextwindow(nullptr), a, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      appinst* inst = windowgroup().instanceofitem(parmitem(*this, vp, holder));
      givewindow(inst ? nextwindow(inst) : nullptr, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      const short n = b == kOpAdd ? 1 : 2;
      result.setitemref(nullptr, 0);
      fldval holder;
      if (!getparmval(n, vp, holder) || vp.location == nullptr) return true;
      // The class: an item that is asked to open an instance of itself, or
      // a window class name made into a class item for the request.
      std::unique_ptr<tqitemref> made;
      tqitemref* cls = nullptr;
      if (holder.gettype() == kItemref) {
        cls = holder.getliveitem();
      } else {
        str255 name;
        holder.getchar(name, 0);
        if (name.empty()) return true;
        classref context;
        vp.location->getfref(context);
        classref ref;
        short number = 0;
        if (sqctype::getfrefline(name, context, *vp.location, ref, number, 0, 0, kWindowClassType, 0, 0) != 0 ||
            ref.app == nullptr)
          return true;
        made.reset(shellclasses().makeclassitem(*vp.location, ref, kWindowClassType));
        cls = made.get();
      }
      if (cls == nullptr) return true;
      restparms rest(vp, n);
      valpasstype call(cls, *vp.location, static_cast<uchar*>(rest.parms()), rest.length);
      if (!cls->value1(kOpenInstance, 0, 0, call, result)) result.setitemref(nullptr, 0);
      return true;
    }
    case kOpRemove: {
      fldval holder;
      appinst* inst = windowgroup().instanceofitem(parmitem(*this, vp, holder));
      result.setlong(inst && !appinsts().isprivate(inst, 0) && windowgroup().closewindow(inst) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  group1(kWndopenItem, kWindowParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- remote tasks and forms

void remoteinstservice::clearcachedforms() {}
appinst* remoteinstservice::findremotetask(const locptype&, const strxxx&) { return nullptr; }
appinst* remoteinstservice::findremoteform(const locptype&, const strxxx&) { return nullptr; }
bool remoteinstservice::nextremotetask(appinst*& cursor) {
  cursor = nullptr;
  return false;
}
bool remoteinstservice::nextremoteform(appinst*& cursor) {
  cursor = nullptr;
  return false;
}
tqitemref* remoteinstservice::makeremotetaskitem(appinst*, tqitemref* parent, short) {
  delete parent;
  return nullptr;
}
tqitemref* remoteinstservice::makeremoteformitem(appinst*, tqitemref* parent, short) {
  delete parent;
  return nullptr;
}

namespace {

serviceslot<remoteinstservice>& remoteslot() {
  static serviceslot<remoteinstservice> s;
  return s;
}

// What the groups of remote task instances (950) and of remote form
// instances (951) differ in: their members' item kind and the remote task
// layer's finder, walk and item maker. Both find, walk and count; neither
// opens or closes.
struct remotegroup {
  itemtype kind;
  appinst* (remoteinstservice::*find)(const locptype&, const strxxx&);
  bool (remoteinstservice::*next)(appinst*&);
  tqitemref* (remoteinstservice::*make)(appinst*, tqitemref*, short);
};
constexpr remotegroup kRemoteTasks{tqitemref::kRemoteTaskopenItem, &remoteinstservice::findremotetask,
                                   &remoteinstservice::nextremotetask, &remoteinstservice::makeremotetaskitem};
constexpr remotegroup kRemoteForms{tqitemref::kRemoteFormopenItem, &remoteinstservice::findremoteform,
                                   &remoteinstservice::nextremoteform, &remoteinstservice::makeremoteformitem};

// The next instance of the group after cursor (from the first when null)
// that is not private to another task, under the critical region: other
// method stacks open and close them.
appinst* nextremote(const remotegroup& g, appinst* cursor) {
  threadCritical crit;
  remoteinstservice& layer = remoteinsts();
  while ((layer.*g.next)(cursor))
    if (!appinsts().isprivate(cursor, 0)) return cursor;
  return nullptr;
}

void giveremote(const remotegroup& g, appinst* inst, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = inst ? (remoteinsts().*g.make)(inst, memberparent(a, vp), 0) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

void remotegroupop(tqitemref& root, const remotegroup& g, short a, short b, short c, valpasstype& vp,
                   fldval& result) {
  const bool member = b == kOpFindName || b == kOpFirst || b == kOpNext;
  if (c != 0) {
    root.group1(g.kind, 0, member ? 1 : 0, 0, a, b, c, vp, result);
    return;
  }
  switch (b) {
    case kOpGroup: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return;
    }
    case kOpFindName: {
      const locptype none;
      appinst* inst = (remoteinsts().*g.find)(vp.location ? *vp.location : none, parmtext(root, 1, vp));
      giveremote(g, inst && !appinsts().isprivate(inst, 0) ? inst : nullptr, a, vp, result);
      return;
    }
    case kOpFirst:
      giveremote(g, nextremote(g, nullptr), a, vp, result);
      return;
    case kOpNext: {
      fldval holder;
      appinst* at = instofitem(parmitem(root, vp, holder), g.kind);
      giveremote(g, at ? nextremote(g, at) : nullptr, a, vp, result);
      return;
    }
    default:
      break;
  }
  root.group1(g.kind, 0, 0, 0, a, b, c, vp, result);
}

}  // namespace

remoteinstservice* setremoteinstservice(remoteinstservice* service) { return remoteslot().set(service); }
remoteinstservice& remoteinsts() { return remoteslot().get(); }

bool tqiRoot::remotetasks(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt*) {
  remotegroupop(*this, kRemoteTasks, a, b, c, vp, result);
  return true;
}

bool tqiRoot::remoteforms(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt*) {
  remotegroupop(*this, kRemoteForms, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- reports

namespace {

constexpr short kReportParmCounts = 32513;  // 1 or more
constexpr short kReportOpenDesc = 1932;
constexpr short kReportCloseDesc = 1933;
constexpr short kReportClassType = 3;

// The next report instance the walk shows after cursor (from the newest
// when null), under the critical region: other stacks open and close
// reports.
appinst* nextreport(appinst* cursor) {
  threadCritical crit;
  while (appinsts().next(cursor, static_cast<fmtty>(kFmtReport), 1))
    if (groupmember(cursor)) return cursor;
  return nullptr;
}

// The open report instance an item reference stands for (kind 54).
appinst* reportofitem(tqitemref* item) { return instofitem(item, tqitemref::kRepinstItem); }

void givereport(appinst* inst, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = inst ? reportruns().makeitem(inst, memberparent(a, vp), 0) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

// The report class parameter n of an open.
bool reportclass(tqitemref& item, short n, valpasstype& vp, classref& cls) {
  return classparm(item, n, vp, kReportClassType, kReportClassType, cls);
}

}  // namespace

bool tqiRoot::reports(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls) {
  if (c != 0) {
    commonhandling(*this, kRepinstItem, kReportParmCounts, kReportOpenDesc, kReportCloseDesc, a, b, c, vp, result);
    return true;
  }
  switch (b) {
    case kOpGroup: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName: {
      const locptype none;
      appinst* inst = appinsts().find(static_cast<fmtty>(kFmtReport), vp.location ? *vp.location : none,
                                    parmtext(*this, 1, vp), 0);
      givereport(groupmember(inst) ? inst : nullptr, a, vp, result);
      return true;
    }
    case kOpFirst:
      givereport(nextreport(nullptr), a, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      appinst* inst = reportofitem(parmitem(*this, vp, holder));
      givereport(inst ? nextreport(inst) : nullptr, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // From a class item (cls) the class is that item's and the instance
      // name is parameter 1.
      const short n = cls ? 0 : b == kOpAdd ? 1 : 2;
      classref ref;
      short type = 0;
      if (cls ? !shellclasses().classofclassitem(cls, ref, type) : !reportclass(*this, n, vp, ref)) {
        result.setitemref(nullptr, 0);
        return true;
      }
      str255 name = parmtext(*this, static_cast<short>(n + 1), vp);
      // The parameters after the name are the instance's construction
      // parameters.
      restparms after(vp, static_cast<short>(n + 1));
      int32_t restlen = 0;
      uchar* rest = after.tokenised(restlen);
      appinst* inst = nullptr;
      reportruns().open(ref, name.empty() ? nullptr : &name, vp.location, rest, restlen, inst);
      if (inst != nullptr) shellclasses().recordrecent(ref, 0);
      givereport(inst, a, vp, result);
      return true;
    }
    case kOpRemove: {
      fldval holder;
      appinst* inst = reportofitem(parmitem(*this, vp, holder));
      if (!groupmember(inst)) {
        result.setlong(0);
        return true;
      }
      reportruns().finish(inst);
      result.setlong(1);
      return true;
    }
    default:
      break;
  }
  group1(kRepinstItem, kReportParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- menus

appinst* menuinstservice::find(const locptype&, const strxxx&) { return nullptr; }
appinst* menuinstservice::findposn(int32_t) { return nullptr; }
bool menuinstservice::next(appinst*& cursor) {
  cursor = nullptr;
  return false;
}
appinst* menuinstservice::install(const classref&, strxxx*, int32_t, const locptype*, uchar*, int32_t) {
  return nullptr;
}
bool menuinstservice::remove(appinst*) { return false; }
tqitemref* menuinstservice::makeitem(appinst*, tqitemref* parent, short) {
  delete parent;
  return nullptr;
}

namespace {

serviceslot<menuinstservice>& menuslot() {
  static serviceslot<menuinstservice> slot;
  return slot;
}

constexpr short kMenuParmCounts = 32513;  // 1 or more
constexpr short kMenuOpenDesc = 1939;
constexpr short kMenuCloseDesc = 1940;
constexpr short kMenuClassType = 5;
// The menu position constants, and the places they and the numbers 1 to
// 99 stand for.
constexpr short kPosnConstFirst = 660;
constexpr short kPosnConstLast = 669;
constexpr int32_t kUserMenuBase = 200;
constexpr int32_t kLastUserMenu = 299;

// The next installed menu the walk shows after cursor (from the first when
// null), under the critical region: other stacks install and remove menus.
appinst* nextmenu(appinst* cursor) {
  threadCritical crit;
  while (menuinsts().next(cursor))
    if (groupmember(cursor)) return cursor;
  return nullptr;
}

appinst* menuofitem(tqitemref* item) { return instofitem(item, tqitemref::kMenuinstItem); }

void givemenu(appinst* inst, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = inst ? menuinsts().makeitem(inst, memberparent(a, vp), 0) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

}  // namespace

// A plain number is never taken for the constant of the same value: 0
// would otherwise take a menu out of the bar when it asks for a place
// outside 1 to 99.
int32_t menuposition(tqitemref& item, short i, valpasstype& vp, uchar& ok) {
  ok = 0;
  fldval v;
  if (!item.getparmval(i, vp, v) || v.isnull()) return 0;
  if (v.gettype() == fftConstant || v.gettype() == kCharacter) {
    uchar isconst = 0;
    const int32_t value = v.getlong(kPosnConstFirst, kPosnConstLast, &isconst);
    if (isconst) {
      ok = 1;
      return value;
    }
  }
  const int32_t n = v.getlong();
  if (n >= 1 && n <= 99) {
    ok = 1;
    return n + kUserMenuBase;
  }
  return n;
}

menuinstservice* setmenuinstservice(menuinstservice* service) { return menuslot().set(service); }
menuinstservice& menuinsts() { return menuslot().get(); }

bool tqiRoot::imenus(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls) {
  if (c != 0) {
    commonhandling(*this, kMenuinstItem, kMenuParmCounts, kMenuOpenDesc, kMenuCloseDesc, a, b, c, vp, result);
    return true;
  }
  switch (b) {
    case kOpGroup: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName: {
      const locptype none;
      appinst* inst = menuinsts().find(vp.location ? *vp.location : none, parmtext(*this, 1, vp));
      givemenu(groupmember(inst) ? inst : nullptr, a, vp, result);
      return true;
    }
    case kOpFindNumber: {
      uchar ok = 0;
      const int32_t posn = menuposition(*this, 1, vp, ok);
      appinst* inst = posn != 0 ? menuinsts().findposn(posn) : nullptr;
      givemenu(groupmember(inst) ? inst : nullptr, a, vp, result);
      return true;
    }
    case kOpFirst:
      givemenu(nextmenu(nullptr), a, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      appinst* inst = menuofitem(parmitem(*this, vp, holder));
      givemenu(inst ? nextmenu(inst) : nullptr, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      const short n = cls ? 0 : b == kOpAdd ? 1 : 2;
      classref ref;
      short type = 0;
      if (cls ? !shellclasses().classofclassitem(cls, ref, type)
              : !classparm(*this, n, vp, kMenuClassType, kMenuClassType, ref)) {
        result.setitemref(nullptr, 0);
        return true;
      }
      str255 name = parmtext(*this, static_cast<short>(n + 1), vp);
      // The position: the last place of the user menus unless one is given.
      int32_t posn = kLastUserMenu;
      if (getparmcount(vp) >= n + 2) {
        uchar ok = 0;
        posn = menuposition(*this, static_cast<short>(n + 2), vp, ok);
        if (!ok) posn = kLastUserMenu;
      }
      restparms after(vp, static_cast<short>(n + 2));
      int32_t restlen = 0;
      uchar* rest = after.tokenised(restlen);
      appinst* inst = menuinsts().install(ref, name.empty() ? nullptr : &name, posn, vp.location, rest, restlen);
      if (inst != nullptr) shellclasses().recordrecent(ref, 0);
      givemenu(inst, a, vp, result);
      return true;
    }
    case kOpRemove: {
      fldval holder;
      appinst* inst = menuofitem(parmitem(*this, vp, holder));
      result.setlong(groupmember(inst) && menuinsts().remove(inst) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  group1(kMenuinstItem, kMenuParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- toolbars

int16_t toolbarinstservice::initialarea(const classref&) { return 1; }
appinst* toolbarinstservice::install(const classref&, strxxx*, int16_t, const locptype*, uchar*, int32_t) {
  return nullptr;
}
tqitemref* toolbarinstservice::makeitem(appinst*, short, tqitemref* parent, short) {
  delete parent;
  return nullptr;
}
tqitemref* toolbarinstservice::maketoolitem(const locptype&, appinst*, short) { return nullptr; }

namespace {

serviceslot<toolbarinstservice>& toolbarslot() {
  static serviceslot<toolbarinstservice> slot;
  return slot;
}

constexpr short kToolbarParmCounts = 32514;  // 2 or more
constexpr short kToolbarOpenDesc = 1967;
constexpr short kToolbarCloseDesc = 1966;
constexpr short kToolbarClassType = 8;
constexpr fmtty kInstToolbar = 8;
constexpr short kDockConstFirst = 450;
constexpr short kDockConstLast = 454;
constexpr int32_t kDockAreas = 5;

// The next toolbar instance after cursor (from the oldest when null), in
// instance order, under the critical region.
appinst* nexttoolbar(appinst* cursor) {
  threadCritical crit;
  while (appinsts().next(cursor, kInstToolbar, 0))
    if (groupmember(cursor)) return cursor;
  return nullptr;
}

appinst* toolbarofitem(tqitemref* item) { return instofitem(item, tqitemref::kToolgroupinstItem); }

void givetoolbar(appinst* inst, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = inst ? toolbarinsts().makeitem(inst, 0, memberparent(a, vp), 0) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

}  // namespace

toolbarinstservice* settoolbarinstservice(toolbarinstservice* service) { return toolbarslot().set(service); }
toolbarinstservice& toolbarinsts() { return toolbarslot().get(); }

bool tqiRoot::toolgroups(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls) {
  if (c != 0) {
    commonhandling(*this, kToolgroupinstItem, kToolbarParmCounts, kToolbarOpenDesc, kToolbarCloseDesc, a, b, c, vp,
                   result);
    return true;
  }
  switch (b) {
    case kOpGroup: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName: {
      const locptype none;
      appinst* inst = appinsts().find(kInstToolbar, vp.location ? *vp.location : none, parmtext(*this, 1, vp), 0);
      givetoolbar(groupmember(inst) ? inst : nullptr, a, vp, result);
      return true;
    }
    case kOpFirst:
      givetoolbar(nexttoolbar(nullptr), a, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      appinst* inst = toolbarofitem(parmitem(*this, vp, holder));
      givetoolbar(inst ? nexttoolbar(inst) : nullptr, a, vp, result);
      return true;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      const short n = cls ? 0 : b == kOpAdd ? 1 : 2;
      classref ref;
      short type = 0;
      if (cls ? !shellclasses().classofclassitem(cls, ref, type)
              : !classparm(*this, n, vp, kToolbarClassType, kToolbarClassType, ref)) {
        result.setitemref(nullptr, 0);
        return true;
      }
      str255 name = parmtext(*this, static_cast<short>(n + 1), vp);
      // The docking area: a docking area constant or a number from 1 to 5,
      // else the class's own.
      int32_t area = 0;
      if (getparmcount(vp) >= n + 2) {
        fldval v;
        if (getparmval(static_cast<short>(n + 2), vp, v) && !v.isnull()) {
          uchar isconst = 0;
          area = v.getlong(kDockConstFirst, kDockConstLast, &isconst);
          if (!isconst) area = v.getlong();
        }
      }
      if (area < 1 || area > kDockAreas) area = toolbarinsts().initialarea(ref);
      restparms after(vp, static_cast<short>(n + 2));
      int32_t restlen = 0;
      uchar* rest = after.tokenised(restlen);
      appinst* inst = toolbarinsts().install(ref, name.empty() ? nullptr : &name, static_cast<int16_t>(area),
                                             vp.location, rest, restlen);
      givetoolbar(inst, a, vp, result);
      return true;
    }
    case kOpRemove: {
      // An installed toolbar is closed, as the other groups close theirs.
      fldval holder;
      appinst* inst = toolbarofitem(parmitem(*this, vp, holder));
      result.setlong(groupmember(inst) && instances().close(inst, 1, 1, 1) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  group1(kToolgroupinstItem, kToolbarParmCounts, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- the toolbars docked in one area

bool toolbarinstservice::hasbar(int16_t) { return false; }
bool toolbarinstservice::barshown(int16_t) { return false; }
void toolbarinstservice::showbar(int16_t, bool) {}
uchar toolbarinstservice::barflags(int16_t) { return 0; }
void toolbarinstservice::setbarflags(int16_t, uchar) {}
bool toolbarinstservice::baroptions(int16_t, uchar*, bool) { return false; }
bool toolbarinstservice::setbaroptions(int16_t, const uchar*, bool) { return false; }
std::vector<appinst*> toolbarinstservice::docked(int16_t) { return {}; }

bool tqiToolbar::dockedgroup(short a, short b, short c, valpasstype& vp, fldval& result) {
  constexpr short kOpPrevious = 43;
  constexpr short kOpNextAlso = 48;
  const bool walk = b == kOpPrevious || b == kOpNext || b == kOpNextAlso;
  const bool handled = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || walk;
  if (c == 0 && b == kOpGroup) {
    result.setitemref(vp.item ? vp.item->findparent(a, a) : nullptr, 0);
    return true;
  }
  if (c == 0 && handled) {
    appinst* inst = nullptr;
    int32_t number = 0;
    if (b == kOpFindName) {
      // By name among all toolbar instances, not only this area's, and
      // else by the name read as a notation path.
      const locptype none;
      inst = appinsts().find(kInstToolbar, vp.location ? *vp.location : none, parmtext(*this, 1, vp), 1);
      if (!groupmember(inst)) inst = nullptr;
    } else {
      const std::vector<appinst*> here = toolbarinsts().docked(area());
      if (b == kOpFindNumber) {
        const int32_t n = parmlong(*this, 1, vp);
        if (n >= 1 && static_cast<size_t>(n) <= here.size()) {
          inst = here[static_cast<size_t>(n - 1)];
          number = n;
        }
      } else if (b == kOpFirst) {
        if (!here.empty()) inst = here.front();
      } else if (getparmcount(vp) >= 1) {
        fldval holder;
        tqitemref* item = getparmval(1, vp, holder) ? holder.getliveitem() : nullptr;
        if (item != nullptr) {
          // A toolbar no longer open starts the walk again; one docked in
          // another area ends it.
          appinst* after = toolbarofitem(item);
          if (after == nullptr) {
            if (!here.empty()) inst = here.front();
          } else {
            const auto at = std::find(here.begin(), here.end(), after);
            if (at != here.end() && at + 1 != here.end()) inst = *(at + 1);
          }
        }
      }
    }
    if (inst != nullptr) {
      // Found by ident, the member keeps that number.
      tqitemref* member = toolbarinsts().makeitem(inst, static_cast<short>(number), memberparent(a, vp), 0);
      if (member != nullptr && b == kOpFindNumber) member->setbynumber(1);
      result.setitemref(member, member ? 1 : 0);
      return true;
    }
  }
  group1(kToolgroupinstItem, 0, handled ? 1 : 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- devices

namespace {

// Whether the print engine has device n in its table.
bool isdevice(int32_t n) {
  PRIdeviceInfoStruct info;
  return n >= tqiDevice::kFirstDevice && n <= tqiDevice::kLastDevice && printdevices().getdeviceinfo(n, info) == 0;
}

// The device whose name is name, case ignored on both sides; else a
// constant of that name at the call's location whose value is a device.
int32_t devicebyname(str255 name, const locptype* loc) {
  name.convcase(1);
  for (int32_t n = tqiDevice::kFirstDevice; n <= tqiDevice::kLastDevice; ++n) {
    str255 own;
    if (printdevices().getdevicename(n, own) != 0) continue;
    own.convcase(1);
    if (own.compare(name) == 0) return n;
  }
  if (loc == nullptr || name.empty()) return 0;
  fldfnxn ref;
  if (!tqclientsvc::findname(*loc, name, ref, 0) || ref.fn != kFnConstant) return 0;
  int32_t value = 0;
  fldval::cfmpreconst(ref.xn, value);
  return isdevice(value) ? value : 0;
}

// The first device of the table numbered n or above; 0 when none is.
int32_t devicefrom(int32_t n) {
  for (int32_t d = n; d <= tqiDevice::kLastDevice; ++d)
    if (isdevice(d)) return d;
  return 0;
}

void givedevice(int32_t n, short a, short b, valpasstype& vp, fldval& result) {
  if (n == 0) {
    result.setitemref(nullptr, 0);
    return;
  }
  tqitemref* member = tqiDevice::make(n, memberparent(a, vp), 0);
  if (b == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, 1);
}

}  // namespace

bool tqiRoot::devices(short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  if (c != 0) {
    group1(kDeviceItem, 0, member ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  }
  switch (b) {
    case kOpGroup: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName:
      givedevice(devicebyname(parmtext(*this, 1, vp), vp.location), a, b, vp, result);
      return true;
    case kOpFindNumber: {
      const int32_t n = parmlong(*this, 1, vp);
      givedevice(isdevice(n) ? n : 0, a, b, vp, result);
      return true;
    }
    case kOpFirst:
      // The first device the table holds. The table is meant to hold the
      // printer as device 1 always; while a built-in device is not built
      // its entry is empty, and a member for it would have no name that
      // finding by name could match.
      givedevice(devicefrom(tqiDevice::kFirstDevice), a, b, vp, result);
      return true;
    case kOpNext: {
      fldval holder;
      tqitemref* item = parmitem(*this, vp, holder);
      auto* after = item && item->kind() == kDeviceItem ? dynamic_cast<tqiDevice*>(item) : nullptr;
      givedevice(after != nullptr ? devicefrom(std::max(after->device(), 0) + 1) : 0, a, b, vp, result);
      return true;
    }
    default:
      break;
  }
  group1(kDeviceItem, 0, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- constants

namespace {

// The variable scope of the constants, and the last built-in constant.
constexpr int32_t kConstantScope = 123;
constexpr short kLastBuiltinConstant = 1767;

void giveconstant(short n, short a, short b, valpasstype& vp, fldval& result) {
  if (n <= 0) {
    result.setitemref(nullptr, 0);
    return;
  }
  const locptype none;
  tqitemref* member = tqitemref::makevar(vp.location ? *vp.location : none, kConstantScope, n, memberparent(a, vp), 0);
  if (member && b == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, member ? 1 : 0);
}

}  // namespace

bool tqiRoot::constants(short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  if (c != 0) {
    // The members are constants of character type.
    if (member && c >= 4 && c <= 6) {
      finfotofval(c, kItemref, static_cast<short>(kVarItem), 0, result);
      return true;
    }
    group1(0, 0, member ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  }
  short n = 0;
  switch (b) {
    case 0: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return true;
    }
    case kOpFindName:
      if (!fldval::findpreconst(parmtext(*this, 1, vp), n)) n = 0;
      giveconstant(n, a, b, vp, result);
      return true;
    case kOpFindNumber: {
      fldval p;
      const int32_t number = getparmval(1, vp, p) ? p.getlong() : 0;
      if (number > 0 && number <= kLastBuiltinConstant && fldval::isvalidpreconst(static_cast<short>(number)))
        n = static_cast<short>(number);
      giveconstant(n, a, b, vp, result);
      return true;
    }
    case kOpFirst:
      giveconstant(1, a, b, vp, result);
      return true;
    case kOpNext: {
      // After a constants' variable item: the next built-in constant with
      // a text. The library's own constants are not reachable here yet.
      fldval holder;
      tqitemref* item = parmitem(*this, vp, holder);
      locptype at;
      int32_t fn = 0;
      int16_t xn = 0;
      if (item && item->kind() == kVarItem && item->issimplefnxn(0, 0, 0, at, fn, xn) && fn == kConstantScope) {
        n = xn;
        if (n >= kLastBuiltinConstant || !fldval::nextpreconst(n)) n = 0;
      }
      giveconstant(n, a, b, vp, result);
      return true;
    }
    default:
      break;
  }
  group1(0, 0, 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- component libraries

EXTCompItem* complibservice::nextshown(EXTCompItem*) { return nullptr; }
EXTCompItem* complibservice::find(const strxxx&) { return nullptr; }
tqitemref* complibservice::makeitem(EXTCompItem*, tqitemref* parent) {
  delete parent;
  return nullptr;
}
EXTCompItem* complibservice::libraryof(tqitemref*) { return nullptr; }
EXTCompItem* complibservice::nextfunclib(EXTCompItem*) { return nullptr; }
EXTCompItem* complibservice::findfunclib(const strxxx&) { return nullptr; }
tqitemref* complibservice::makefuncitem(EXTCompItem*, tqitemref* parent) {
  delete parent;
  return nullptr;
}
EXTCompItem* complibservice::funclibraryof(tqitemref*) { return nullptr; }
tqitemref* complibservice::eventelement(tqitemref*, short) { return nullptr; }

namespace {
serviceslot<complibservice>& compslot() {
  static serviceslot<complibservice> s;
  return s;
}

// The longest library name.
constexpr short kCompLibNameMax = 80;

// A root group whose members are libraries of the plug-in host: how it
// finds them and makes their items.
struct libgroup {
  short memberkind;
  EXTCompItem* (*next)(EXTCompItem* lib);
  EXTCompItem* (*find)(const strxxx& name);
  tqitemref* (*make)(EXTCompItem* lib, tqitemref* parent);
  EXTCompItem* (*libraryof)(tqitemref* item);
};

void givelib(const libgroup& g, EXTCompItem* lib, short a, valpasstype& vp, fldval& result) {
  tqitemref* member = lib ? g.make(lib, memberparent(a, vp)) : nullptr;
  result.setitemref(member, member ? 1 : 0);
}

void walklibs(tqitemref& root, const libgroup& g, short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  if (c != 0) {
    root.group1(g.memberkind, 0, member ? 1 : 0, 0, a, b, c, vp, result);
    return;
  }
  switch (b) {
    case kOpGroup: {
      tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
      result.setitemref(group, 0);
      return;
    }
    case kOpFindName: {
      str255 name = parmtext(root, 1, vp);
      if (name.len() > kCompLibNameMax) name.setlen(kCompLibNameMax);
      givelib(g, g.find(name), a, vp, result);
      return;
    }
    case kOpFindNumber:
      // Libraries have no number to be found by.
      result.setitemref(nullptr, 0);
      return;
    case kOpFirst:
      givelib(g, g.next(nullptr), a, vp, result);
      return;
    case kOpNext: {
      fldval holder;
      tqitemref* item = parmitem(root, vp, holder);
      EXTCompItem* after = item && item->kind() == g.memberkind ? g.libraryof(item) : nullptr;
      givelib(g, after ? g.next(after) : nullptr, a, vp, result);
      return;
    }
    default:
      break;
  }
  root.group1(g.memberkind, 0, 0, 0, a, b, c, vp, result);
}
}  // namespace

tqappfile* compstoreservice::storelibrary() { return nullptr; }
bool compstoreservice::exists() { return false; }
void compstoreservice::resetLibraryClass(const fmtref&, uchar) {}
void compstoreservice::resetLibrary(tqappfile*) {}

namespace {
serviceslot<compstoreservice>& storeslot() {
  static serviceslot<compstoreservice> s;
  return s;
}
}  // namespace

compstoreservice* setcompstoreservice(compstoreservice* service) { return storeslot().set(service); }
compstoreservice& compstore() { return storeslot().get(); }

complibservice* setcomplibservice(complibservice* service) { return compslot().set(service); }
complibservice& complibs() { return compslot().get(); }

bool tqiRoot::processExtCompGroup(short a, short b, short c, valpasstype& vp, fldval& result) {
  // Exact names, case included; hidden libraries are found too.
  static const libgroup kComponents{
      kEXTCompLibItem, [](EXTCompItem* lib) { return complibs().nextshown(lib); },
      [](const strxxx& name) { return complibs().find(name); },
      [](EXTCompItem* lib, tqitemref* parent) { return complibs().makeitem(lib, parent); },
      [](tqitemref* item) { return complibs().libraryof(item); }};
  walklibs(*this, kComponents, a, b, c, vp, result);
  return true;
}

bool tqiRoot::processExtFuncGroup(short a, short b, short c, valpasstype& vp, fldval& result) {
  static const libgroup kFunctionLibraries{
      kExtFuncsItem, [](EXTCompItem* lib) { return complibs().nextfunclib(lib); },
      [](const strxxx& name) { return complibs().findfunclib(name); },
      [](EXTCompItem* lib, tqitemref* parent) { return complibs().makefuncitem(lib, parent); },
      [](tqitemref* item) { return complibs().funclibraryof(item); }};
  walklibs(*this, kFunctionLibraries, a, b, c, vp, result);
  return true;
}
