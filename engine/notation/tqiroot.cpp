// The root item (tqiRoot): its attribute table, built once, its answers for
// the groups of everything open (no members reachable yet: the group itself
// and the common group handling), and the system methods not done here.

#include "engine/notation/tqiroot.h"

#include "core/data/listlock.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/util/fldfnxn.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/builtintask.h"
#include "engine/liblistsvc.h"
#include "engine/livelevels.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/devicesvc.h"
#include "engine/notation/group1.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqidevice.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "engine/tqcseqn.h"

namespace {

// The root's own attribute numbers, in the order its table stores them.
constexpr short kRootAnums[] = {72,  73,  491, 146, 156,  106,  158, 71,  87,  68,  69,  70,  81,  82,   78,   85,  950, 951,
                                981, 1010, 74, 75,  61,   77,   89,  88,  62,  84,  86,  63,  64,  65,   66,   76,  79,  80,
                                83,  67,  327, 850, 863,  155,  127, 319, 245, 953, 958, 34,  1081, 1111, 35,  36};
constexpr int kRootOwn = sizeof(kRootAnums) / sizeof(kRootAnums[0]);
constexpr int kTableSize = 1 + attnums::kCommonCount + kRootOwn + 1;


// Member kinds of the root's groups.
constexpr short kMemberSessionpool = tqitemref::kSessionpoolItem;
constexpr short kMemberSession = tqitemref::kSessionItem;

using namespace groupops;

// The group itself (b = 0): a reference, not owned, to the first item of
// the request's chain whose attribute number is the group's.
void groupitself(short a, valpasstype& vp, fldval& result) {
  tqitemref* group = vp.item != nullptr ? vp.item->findparent(a, a) : nullptr;
  result.setitemref(group, 0);
}

// What a group of the root can give before the objects it collects can be
// reached: the group item itself; every member operation finds nothing and
// the rest is the common group handling.
bool leastgroup(tqitemref& root, short memberkind, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == kOpGroup && c == 0) {
    groupitself(a, vp, result);
    return true;
  }
  root.group1(memberkind, 0, 0, 0, a, b, c, vp, result);
  return true;
}

// The kind of the variables of a root group of variables.
int32_t groupkind(short anum) {
  switch (anum) {
    case tqiVar::kGroupHash: return kFnHash;
    case tqiVar::kGroupEvent: return kFnEventParm;
    case tqiVar::kGroupRowColumns: return kFnRowColumn;
    case tqiVar::kGroupTask: return kFnTaskVar;
    case tqiVar::kGroupInstance: return kFnInstVar;
    case tqiVar::kGroupClass: return kFnClassVar;
    default: return kFnLocalVar;
  }
}

// The library whose icons the icon choice offers: the location's, or the
// library of a library item given as the first parameter (none when that
// library is closed).
tqappfile* iconlibrary(tqitemref& root, valpasstype& vp) {
  tqappfile* lib = vp.location != nullptr ? vp.location->app : nullptr;
  fldval first;
  if (root.getparmcount(vp) < 1 || !root.getparmval(1, vp, first)) return lib;
  const tqiAppfile* item = tqiAppfile::itemof(first.getitemref(0, 1));
  return item != nullptr ? item->library() : lib;
}

}  // namespace

short tqiRoot::attnum0[kTableSize] = {0};
short tqiRoot::unsortedAttnum0[kTableSize] = {0};

void tqiRoot::initialise() {
  static const bool filled = [] {
    int n = 1;
    for (short anum : attnums::kCommonAnums) attnum0[n++] = anum;
    for (short anum : kRootAnums) attnum0[n++] = anum;
    attnum0[n] = 0;
    for (int i = 0; i < kTableSize; ++i) unsortedAttnum0[i] = attnum0[i];
    unsortedAttnum0[0] = 0;
    attnums::countAndSortAnums(attnum0);
    return true;
  }();
  (void)filled;
}

tqiRoot::tqiRoot(int32_t* ident) : tqitemref(kRootKind, nullptr, kRootAnum, (initialise(), attnum0), ident) {}

tqiRoot::~tqiRoot() = default;

tqitemref* tqitemref::makeroot() { return tqiRoot::make(); }

tqiRoot* tqiRoot::make() {
  // Items are allocated by the item base, which reports running out of
  // memory as the fatal memory error.
  return new tqiRoot(nullptr);
}

tqitemref* tqiRoot::dup1(int32_t* ident) const {
  auto* copy = new tqiRoot(ident);
  copyflags(copy);
  return copy;
}

bool tqiRoot::isequal(const locptype&, tqitemref* other) {
  return other != nullptr && liveident(other) != 0 && other->kind() == kRootKind;
}

tqitemref* tqiRoot::currentobject(const locptype& loc, short anum) {
  switch (anum) {
    case kThisClass: {
      classref cls;
      loc.getfref(cls);
      fmtty type = 0;
      if (instfmt::isvalidclass(cls)) type = liblist().classtype(cls.app, cls.cls);
      // Class items live with the libraries; a build without them makes a
      // plain item.
      tqitemref* item = shellclasses().makeclassitem(loc, cls, type);
      // Made with its library's class group above it: that chain goes, the
      // root takes its place.
      if (item != nullptr) item->setparent(this, 1);
      return item;
    }
    case kThisLibrary:
      return tqiAppfile::make(loc, openlibs::isopen(loc.app) ? loc.app : nullptr, this, anum);
    case kThisDatafile:
      return tqiDatafile::make(loc, threadGMvars::current().curdata, this, anum);
    default:
      return nullptr;
  }
}

tqitemref* tqiRoot::makeattitem1(const locptype& loc, short anum) {
  // The preferences and the modes have items of their own.
  if (anum == tqiRootprefs::kPrefsAnum) return new tqiRootprefs(this, anum, nullptr);
  if (anum == tqiRootmodes::kModesAnum) return new tqiRootmodes(this, anum, nullptr);
  // A task the root names is the task's own item, so that its name, its
  // methods and its other attributes answer for the task.
  if (attnums::isroottask(anum)) {
    superinst* task = anum == attnums::kCurrentTask  ? threadGMvars::current().curtask
                      : anum == attnums::kActiveTask ? instances().level(appinsts().activetask())
                                                : instances().level(gBuiltinTask);
    appinst* top = islivelevel(task) ? appinsts().asinst(instances().top(task)) : nullptr;
    // Made on its own and then hung under this root: a maker that cannot
    // make it frees the parent it is given.
    if (tqitemref* item = top != nullptr ? shellclasses().maketaskitem(top, nullptr, anum) : nullptr) {
      item->setparent(this, 1);
      return item;
    }
  }
  // The class, the library and the data file the running method works in:
  // their own items, so that their names and groups answer for them.
  if (tqitemref* item = currentobject(loc, anum)) {
    item->setanum(anum);
    return item;
  }
  // The device of the thread's print destination is a device item.
  if (anum == tqiDevice::kCurrentAnum) return tqiDevice::make(printdevices().currentdevice(), this, anum);
  // The element of the component event being handled.
  if (anum == kThisCompEvent)
    if (tqitemref* element = complibs().eventelement(this, anum)) return element;
  // The other current objects (windows) are items
  // of classes that come with their own subsystems; until then they are
  // plain attribute items, and so is a task the root names while there is
  // none.
  return tqitemref::makeattitem1(loc, anum);
}

bool tqiRoot::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  switch (a) {
    case 0: {
      result.setitemref(make(), 1);
      result.makemine1();
      return true;
    }
    case attnums::kType:
    case attnums::kSubtype:
    case attnums::kLength:
      if (b == 0) {
        finfotofval(a, kItemref, 1, 0, result);
        return true;
      }
      break;
    case kRunScript:
      if (runAppleScript(a, b, c, vp, result)) return true;
      break;
    case kPrinters:
      if (getPrinterList(a, b, c, vp, result)) return true;
      break;
    case kToFront:
      if (bringAppToFront(a, b, c, vp, result)) return true;
      break;
    case kLibraryGroup:
      return apps(a, b, c, vp, result);
    case kDataGroup:
      return datas(a, b, c, vp, result);
    case kWindowsGroup:
      return winds(a, b, c, vp, result);
    case kConstantsGroup:
      return constants(a, b, c, vp, result);
    case tqiVar::kGroupHash:
    case tqiVar::kGroupEvent:
    case tqiVar::kGroupRowColumns:
    case tqiVar::kGroupTask:
    case tqiVar::kGroupInstance:
    case tqiVar::kGroupClass:
    case tqiVar::kGroupLocal: {
      // The variables the running method sees, at its location.
      const locptype none;
      return vars(vp.location != nullptr ? *vp.location : none, groupkind(a), -1, -1, 0, a, b, c, vp, result);
    }
    case kOpenTasks:
      return tasks(a, b, c, vp, result, nullptr);
    case kOpenReports:
      return reports(a, b, c, vp, result, nullptr);
    case kInstalledMenus:
      return imenus(a, b, c, vp, result, nullptr);
    case kInstalledToolbars:
      return toolgroups(a, b, c, vp, result, nullptr);
    case tqiDevice::kGroupAnum:
      return devices(a, b, c, vp, result);
    case kExternalsGroup:
      return processExtFuncGroup(a, b, c, vp, result);
    case kComplibsGroup:
      return processExtCompGroup(a, b, c, vp, result);
    case kThisCompEvent:
      // No component event is being handled (or the item would be the
      // event's element).
      if (b != 0 || c != 0) break;
      result.setnull(kItemref, 0);
      return true;
    case kRemoteTasksGroup:
      return remotetasks(a, b, c, vp, result, nullptr);
    case kRemoteFormsGroup:
      return remoteforms(a, b, c, vp, result, nullptr);
    case kSessionPoolsGroup:
      return sessionpools(a, b, c, vp, result);
    case kSessionsGroup:
      return sessions(a, b, c, vp, result);
    case kIconChoice:
      if (b != 0 || c != 0 || !hasparms(vp)) break;
      result.setlong(static_cast<int32_t>(rootshell().selecticon(iconlibrary(*this, vp))));
      return true;
    case kClearCachedForms:
      if (b != 0) break;
      remoteinsts().clearcachedforms();
      result.setlong(1);
      return true;
    case kParmCountAnum:
      if (b == 0 && (vp.location == nullptr || !vp.location->liverun())) {
        // Outside a method nothing was received.
        result.setlong(0);
        return true;
      }
      break;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---- the groups ----

bool tqiRoot::sessionpools(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (sqlroot().sessionpools(*this, a, b, c, vp, result)) return true;
  return leastgroup(*this, kMemberSessionpool, a, b, c, vp, result);
}
bool tqiRoot::sessions(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (sqlroot().sessions(*this, a, b, c, vp, result)) return true;
  return leastgroup(*this, kMemberSession, a, b, c, vp, result);
}

namespace {
serviceslot<sqlrootservice>& sqlrootslot() {
  static serviceslot<sqlrootservice> s;
  return s;
}
}  // namespace

bool sqlrootservice::sessionpools(tqitemref&, short, short, short, valpasstype&, fldval&) { return false; }
bool sqlrootservice::sessions(tqitemref&, short, short, short, valpasstype&, fldval&) { return false; }
sqlrootservice* setsqlrootservice(sqlrootservice* service) { return sqlrootslot().set(service); }
sqlrootservice& sqlroot() { return sqlrootslot().get(); }

// ---- methods of the system ----

// None of these can be done on this platform yet; they do not answer, so
// the request goes on to the base.
bool tqiRoot::runAppleScript(short, short, short, valpasstype&, fldval&) { return false; }

// The printer names go into the list variable parameter 1 names; a
// parameter that holds no list is left alone. The answer is always 0.
bool tqiRoot::getPrinterList(short, short b, short, valpasstype& vp, fldval& result) {
  if (b != 0) return false;
  fldfnxn ref;
  listlock lock;
  if (getparmfnxn(1, vp, ref) && !ref.isempty1())
    if (lsttype* list = lock.set(ref)) printdevices().printerlist(list);
  result.setlong(0);
  return true;
}
bool tqiRoot::bringAppToFront(short, short, short, valpasstype&, fldval&) { return false; }
