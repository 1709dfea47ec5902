// Connecting and disconnecting web clients: the connect, reconnect and
// disconnect handlers, the connection parameters, opening a remote task
// instance with its connection, the connection table with its per-class
// user limit, the core data sent to clients of another version, and the
// time-out check of the connections.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "platform/locale.h"
#include "platform/remotetimers.h"
#include "server/comm.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/tqlistener.h"
#include "server/websettings.h"
#include "server/webtext.h"
#include "server/wirelist.h"

// The users of one remote task class.
struct connArrClass::group {
  // A user slot: its task and the task's unique number, so that a slot
  // whose task has gone without letting it go is known (and freed).
  struct slot {
    rtaskinst* task = nullptr;
    int32_t ident = 0;
  };
  // A group is free when lib and cls are both empty, which is the test newGroup makes. Resetting
  // the whole group to a fresh one, as freeUser and freeStale do when the last user leaves, is
  // therefore what makes it reusable.
  tqappfile* lib = nullptr;
  int32_t cls = 0;
  std::vector<slot> slots;
  // Number of filled slots, kept in step with slots by newUser, freeUser and freeStale. The user
  // limit is compared with this count, not with slots.size(), which also includes empty slots.
  int16_t users = 0;
  uchar notcounted = 0;

  // Takes a user slot for task (the first empty one; the slots grow by 10
  // when none is): 1 with its slot, or 0 when the class's most users
  // already hold one (the task is told, outside the region crit holds,
  // and the remote error set).
  int newUser(rtaskinst* task, short& slot, threadCritical& crit);
  // Lets go of the slot when it holds a task of the token: the last user
  // leaves the group free.
  void freeUser(short slot, int32_t token);
  // Lets go of the slot at when its task has gone (it was destroyed while
  // its connection number no longer named the slot): true when it did.
  bool freeStale(size_t at);
};

// A group's index is the upper half of every connection number made from it, so groups may be
// reset in place but must not be moved to another index or erased one by one while clients hold
// numbers.
std::vector<connArrClass::group> connArrClass::conArr;
int32_t connArrClass::mTotConns = 0;

namespace {

constexpr int32_t kItemTaskClass = 13;       // a remote form class's remote task class
constexpr int32_t kEventTaskRefused = 76;    // a connection is refused by the user limit
constexpr int32_t kParmRowLength = 10000000;
constexpr size_t kSlotGrowth = 10;
constexpr size_t kGroupGrowth = 4;
constexpr int32_t kResNoTestWindow = 17238;
constexpr int32_t kResServerVersion = 2;
constexpr int32_t kResConstantFirst = 31000;
constexpr int32_t kResEventParmFirst = 29100;
constexpr short kEventParms = 99;
constexpr ffttype kTypeConstant = 35;
constexpr ffttype kTypeFieldReference = 32;
constexpr short kMaxLibraryFlags = 2;

// The group of a class: the first free group takes it, and with none free
// the groups grow by 4. Answers 1 with its number.
int newGroup(const fmtref& taskClass, short& g) {
  auto& groups = connArrClass::conArr;
  size_t free = groups.size();
  for (size_t i = 0; i < groups.size() && free == groups.size(); ++i)
    if (!groups[i].lib && !groups[i].cls) free = i;
  // free still equals the old size here, so after growing it names the first new group: with 4
  // groups all taken, the table becomes 8 long and group 4 is used. The resize may move the
  // groups, so references into conArr taken earlier are no longer valid.
  if (free == groups.size()) groups.resize(groups.size() + kGroupGrowth);
  groups[free].lib = taskClass.app;
  groups[free].cls = taskClass.cls;
  groups[free].notcounted = 0;
  g = static_cast<short>(free);
  return 1;
}

// The group of a class that has one (the last of them); false when none.
bool findGroup(const fmtref& taskClass, short& g) {
  bool found = false;
  const auto& groups = connArrClass::conArr;
  for (size_t i = 0; i < groups.size(); ++i)
    if (groups[i].lib == taskClass.app && groups[i].cls == taskClass.cls) {
      g = static_cast<short>(i);
      found = true;
    }
  return found;
}

}  // namespace

int connArrClass::group::newUser(rtaskinst* task, short& slot, threadCritical& crit) {
  // The class's most users.
  const fmtref taskClass{lib, cls};
  short err = 0;
  rtaskfmt fmt(taskClass, &err);
  // A limit of 0 or less means no limit, and a class whose format gives an error gets 0 as well.
  // With a limit of 5, the fifth user still passes (users is 4) and the sixth is refused (users is
  // 5).
  const int32_t most = err ? 0 : fmt.getHeadAttribLong(kTaskHeadMostUsers);
  if (most > 0 && users >= most) {
    str255 text, cname;
    rstr(kErrRemoteUserLimitText, text);
    lib->getname(cls, cname);
    text.insertstr(cname);
    crit.clear();
    task->sendEvent(kEventTaskRefused, text, 1);
    // The event can leave the text empty; the general limit message then stands in, so that the
    // client still gets a reason.
    if (text.empty()) rstr(kErrRemoteUserLimit, text);
    rtaskinst::setRemoteError(text);
    return 0;
  }
  size_t at = 0;
  while (at < slots.size() && slots[at].task) ++at;
  // at is the old size, so it becomes the first of the 10 new slots. Existing slots keep their
  // index, which matters because that index is part of the connection numbers clients already
  // hold.
  if (at == slots.size()) slots.resize(slots.size() + kSlotGrowth);
  slots[at] = group::slot{task, task->ident()};
  ++users;
  slot = static_cast<short>(at);
  return 1;
}

void connArrClass::group::freeUser(short slot, int32_t token) {
  const auto at = static_cast<size_t>(slot);
  // The token must match the task in the slot, since a freed slot is soon given to another task
  // and an old connection number would otherwise release the new user.
  if (users <= 0 || slot < 0 || at >= slots.size() || !slots[at].task || slots[at].task->token() != token) return;
  slots[at] = {};
  if (--users <= 0) *this = connArrClass::group();
}

bool connArrClass::group::freeStale(size_t at) {
  if (at >= slots.size() || !slots[at].task || superinst::isvalid(slots[at].task, slots[at].ident)) return false;
  // Read before the slot goes, because losing the last user resets the whole group and notcounted
  // with it.
  const uchar counted = !notcounted;
  slots[at] = {};
  if (counted && connArrClass::mTotConns > 0) --connArrClass::mTotConns;
  if (--users <= 0) *this = connArrClass::group();
  // Matches the gStartRemoteTimer call newConnection made for this slot; each way of emptying a
  // slot has to make this call once.
  gStopRemoteTimer();
  return true;
}

namespace {

// The open library of a name (compared without regard to case).
tqappfile* findlibrary(const strxxx& name) {
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (lib->getinternalname().compare(name, 1) == 0) return lib;
  return nullptr;
}

bool findclass(tqappfile* lib, const strxxx& name, fmtref& out, fmtty& type) {
  int32_t n = 0;
  type = 0;
  if (!lib || !lib->find(name, n, type, 1, 0)) return false;
  out = fmtref{lib, n};
  return true;
}

bool isloopback(uint32_t address) { return (address & 0xFF) == 127; }

}  // namespace

// ===================================================================== the connection table

int32_t connArrClass::newConnection(const fmtref& taskClass, rtaskinst* task, uchar notCounted) {
  // The region is held to the end except where newUser clears it to report a refusal.
  // freeConnection below enters it a second time on the same thread, so it has to allow nesting.
  threadCritical crit;
  // One task holds one slot: a new connection lets the old one go, or the
  // old slot would outlive the task.
  if (task->connection >= 0) freeConnection(task->connection, task->token());
  short g = 0;
  if (!findGroup(taskClass, g) && !newGroup(taskClass, g)) return -1;
  short slot = 0;
  // The reference is taken after newGroup, which may have moved the groups by growing conArr.
  connArrClass::group& gr = connArrClass::conArr[static_cast<size_t>(g)];
  // On a refusal the region has been left and other threads may have changed the table, so gr must
  // not be used on this path. Nothing has been counted and no timer started yet, so there is
  // nothing to undo.
  if (!gr.newUser(task, slot, crit)) return -1;
  gr.notcounted = notCounted;
  if (!notCounted) ++connArrClass::mTotConns;
  gStartRemoteTimer();
  // Group in the upper 16 bits, slot in the lower 16: group 2, slot 3 gives 2 * 65536 + 3 =
  // 131075, which checkConnection splits again with >> 16 and & 0xFFFF. Negative values stay free
  // to mean no connection.
  return static_cast<int32_t>(g) * 65536 + static_cast<int32_t>(slot);
}

// Turns a client's number and token into a group and slot. Both come from the request, so the
// ranges are checked before indexing and the token is compared with the task's own. g and s are
// set on success alone, and a stale slot met here is freed as a side effect. Callers in this file
// hold the critical region.
bool connArrClass::checkConnection(int32_t conn, int32_t token, int16_t& g, int16_t& s) {
  if (conn < 0) return false;
  const size_t gi = static_cast<size_t>(conn >> 16);
  const size_t si = static_cast<size_t>(conn & 0xFFFF);
  if (gi >= connArrClass::conArr.size() || si >= connArrClass::conArr[gi].slots.size()) return false;
  connArrClass::group& gr = connArrClass::conArr[gi];
  // This has to come before the task is touched: a slot may still point to a destroyed task, and
  // token() on it would read freed memory. After a true answer the group may have been reset and
  // its slots emptied, so it is not indexed again.
  if (gr.freeStale(si)) return false;
  rtaskinst* t = gr.slots[si].task;
  if (!t || t->token() != token) return false;
  g = static_cast<int16_t>(gi);
  s = static_cast<int16_t>(si);
  return true;
}

rtaskinst* connArrClass::getConnectionTask(int32_t conn, int32_t token, TSKdisableTimeoutHandler& handler) {
  threadCritical crit;
  int16_t g = 0, s = 0;
  if (!checkConnection(conn, token, g, s)) return nullptr;
  rtaskinst* t = connArrClass::conArr[static_cast<size_t>(g)].slots[static_cast<size_t>(s)].task;
  // Set while the region is still held: checkTimeOut takes the same region, so it cannot pick this
  // task between the lookup and this call.
  handler.set(t);
  return t;
}

void connArrClass::freeConnection(int32_t conn, int32_t token) {
  threadCritical crit;
  int16_t g = 0, s = 0;
  if (!checkConnection(conn, token, g, s)) return;
  connArrClass::group& gr = connArrClass::conArr[static_cast<size_t>(g)];
  // Copied first, because freeUser resets the group, notcounted included, when this was its last
  // user.
  const uchar notcounted = gr.notcounted;
  gr.freeUser(s, token);
  if (!notcounted && connArrClass::mTotConns > 0) --connArrClass::mTotConns;
  gStopRemoteTimer();
}

// Steps through the held slots. Start with position at -1; each call resumes one slot after the
// last answer, so position 131075 goes on at group 2, slot 4. The region is held for one call
// alone, so a caller that needs a steady table over the whole walk, as checkTimeOut does, holds it
// itself.
rtaskinst* connArrClass::next(int32_t& position) {
  threadCritical crit;
  size_t g = position < 0 ? 0 : static_cast<size_t>(position >> 16);
  size_t s = position < 0 ? 0 : static_cast<size_t>(position & 0xFFFF) + 1;
  // A slot whose task has gone is freed on the way, never handed out.
  for (; g < connArrClass::conArr.size(); ++g, s = 0)
    for (; s < connArrClass::conArr[g].slots.size(); ++s) {
      // Taken anew for each slot, and the loop reads slots.size() again each time, since freeStale
      // can reset the group and leave it with no slots.
      connArrClass::group& gr = connArrClass::conArr[g];
      if (gr.freeStale(s)) continue;
      if (rtaskinst* t = gr.slots[s].task) {
        position = static_cast<int32_t>(g << 16 | s);
        return t;
      }
    }
  return nullptr;
}

void connArrClass::freeConnArr() {
  threadCritical crit;
  // The timer is stopped once for each slot still held, to balance the starts, and this must be
  // done before the table is cleared. The tasks themselves are not closed here.
  for (const connArrClass::group& gr : connArrClass::conArr)
    for (const connArrClass::group::slot& sl : gr.slots)
      if (sl.task) gStopRemoteTimer();
  connArrClass::conArr.clear();
  connArrClass::mTotConns = 0;
}

int32_t connArrClass::totalConnections() {
  threadCritical crit;
  return connArrClass::mTotConns;
}

int32_t rtaskinst::connectionCount() { return connArrClass::totalConnections(); }

namespace {
// While connections exist their time-outs are checked every 30 seconds,
// and the method threads of a listener get their time slices.
const bool kRemoteTimers = [] {
  remotetimers::procs p;
  p.timeout = connArrClass::checkTimeOut;
  p.timeslice = tqcTstack::checkCanBeContinuous;
  p.listening = [] { return gListener != nullptr; };
  remotetimers::setprocs(p);
  return true;
}();
}  // namespace

rtaskinst* rtaskinst::smTimeoutQueueFirst = nullptr;
rtaskinst* rtaskinst::smTimeoutQueueLast = nullptr;

void rtaskinst::addToTimeoutQueue() {
  // A task already queued (the queue's last, or one with a next) stays
  // where it is: queued twice it would link to itself.
  if (this == smTimeoutQueueLast || nextTimeout) return;
  (smTimeoutQueueLast ? smTimeoutQueueLast->nextTimeout : smTimeoutQueueFirst) = this;
  smTimeoutQueueLast = this;
}

// Takes the queued tasks out of the connection table, so that no request can find them while they
// wait to be closed. The links are left alone, as checkTimeOut walks the queue afterwards.
void rtaskinst::removeNewTimeoutTasksFromConArr() {
  for (rtaskinst* t = smTimeoutQueueFirst; t; t = t->nextTimeout) {
    if (t->connection < 0) continue;
    connArrClass::freeConnection(t->connection, t->token());
    // With -1 a second pass skips the task, and newConnection will not try to free a slot that may
    // belong to another task by then.
    t->connection = -1;
  }
}

// Works in two stages: inside the region the expired tasks are found, removed from the table and
// copied to a local list; after it is left, a close command is pushed for each one. No instance is
// closed while the table is locked.
void connArrClass::checkTimeOut() {
  std::vector<std::pair<rtaskinst*, int32_t>> expired;
  {
    threadCritical crit;
    const uint32_t now = TickCount();
    int32_t position = -1;
    while (rtaskinst* t = next(position)) {
      // A busy task is passed over even when its limits are exceeded. open relies on this: it sets
      // busy before the constructor runs, when connectTick and lastTick are not yet set.
      if (t->busy) continue;
      const int64_t idle = std::llabs(static_cast<int64_t>(now) - static_cast<int64_t>(t->lastTick));
      const int64_t total = std::llabs(static_cast<int64_t>(now) - static_cast<int64_t>(t->connectTick));
      if ((t->idleLimit > 0 && idle > t->idleLimit) || (t->totalLimit > 0 && total > t->totalLimit))
        t->addToTimeoutQueue();
    }
    rtaskinst::removeNewTimeoutTasksFromConArr();
    // The queue is handed on as it is emptied.
    for (rtaskinst* t = rtaskinst::smTimeoutQueueFirst; t;) {
      // The unique number goes along with the pointer, because the task may be gone by the time
      // the command is handled.
      expired.emplace_back(t, t->ident());
      // Clearing nextTimeout as the walk moves on matters, since addToTimeoutQueue takes a set
      // link to mean that the task is already queued.
      t = std::exchange(t->nextTimeout, nullptr);
    }
    rtaskinst::smTimeoutQueueFirst = rtaskinst::smTimeoutQueueLast = nullptr;
  }
  for (auto& [t, id] : expired) {
    auto* cmd = new tqcCloseInstance(t, id);
    if (!tqcTstack::threadedPush(cmd, 1, 1)) delete cmd;
  }
}

// ===================================================================== opening a task

rtaskinst* rtaskinst::sConnectToTask(COMMmsgInfo* info, const strxxx& library, const strxxx& className,
                                     fldval* paramRow, fldval* constructResult, fmtref* formClass,
                                     int32_t clientVersion, uchar fromTestWindow) {
  tqappfile* lib = findlibrary(library);
  fmtref cls;
  fmtty type = 0;
  if (lib && findclass(lib, className, cls, type) && type == kInstRemoteForm) {
    if (formClass) *formClass = cls;
    fldval v;
    lib->getinfo(cls.cls, kItemTaskClass, v);
    const str255 taskname = classdir::nametext(v);
    fmtref taskcls;
    fmtty tt = 0;
    if (!taskname.empty() && findclass(lib, taskname, taskcls, tt)) {
      cls = taskcls;
      type = tt;
    } else {
      type = 0;
    }
  }
  rtaskinst* task = nullptr;
  if (lib && type == kInstRemoteTask) {
    const int16_t r = open(info, cls, paramRow, &task, constructResult, clientVersion, fromTestWindow, 0);
    if (r != 0 && r != 1) setRemoteGerror(r);
  }
  // An error set on the way, such as the user limit text from newUser, is kept; the general one
  // fills in when there is none.
  if (!task && !haveRemoteError()) setRemoteError(kErrRemoteNoClass);
  return task;
}

int16_t rtaskinst::open(COMMmsgInfo* info, const fmtref& taskClass, fldval* paramRow, rtaskinst** out,
                        fldval* constructResult, int32_t version, uchar notCounted, uchar webService) {
  *out = nullptr;
  auto* task = new rtaskinst(taskClass, nullptr, webService);
  // Kept from before the constructor runs, since the constructor may destroy the task and the
  // pointer alone could not show that.
  const int32_t id = task->ident();
  task->clientVersion = version;
  task->busy = 1;
  if (info) task->clientaddress = clientIpAddressToString(static_cast<uint32_t>(info->identifier));
  fldval scratch;
  fldval& result = constructResult ? *constructResult : scratch;
  fldval* parms[1] = {paramRow};
  // The single parameter, a row of the connection parameters, is passed as an array of one fldval
  // pointer with length -1; without a row it is null and 0.
  const bool ok = task->constructConnection(paramRow ? reinterpret_cast<uchar*>(parms) : nullptr, paramRow ? -1 : 0,
                                            result, notCounted);
  if (!ok || !appinst::isvalid(task, id, 1, 0)) {
    if (appinst::isvalid(task, id, 1, 0)) task->forceclose(1);
    return 1;
  }
  *out = task;
  // A web service task stays busy, so the time-out check goes on skipping it until busy is cleared
  // elsewhere.
  if (!webService) task->busy = 0;
  return 0;
}

bool rtaskinst::constructConnection(uchar* params, int32_t paramLen, fldval& result, uchar notCounted) {
  const int32_t c = connArrClass::newConnection(getfref(), this, notCounted);
  if (c < 0) return false;
  // Set before construct, so the constructor's code already sees its connection number.
  connection = usernumber = c;
  const int32_t id = ident();
  construct(getloc(), params, paramLen, result, 0);
  if (!appinst::isvalid(this, id, 1, 0)) return false;
  // Both clocks start after the constructor, so a slow one does not use up the idle or total
  // limit.
  connectTick = lastTick = TickCount();
  todate(connectDate);
  lastDate = connectDate;
  return true;
}

// ===================================================================== core data

fldval& rtaskinst::getCoreData() {
  static fldval core;
  static bool made = false;
  if (made) return core;
  made = true;
  short err = 0;
  auto* constants = new rdeftype(err);
  short col = 0;
  // The last resource read is 31000 + 1767 = 32767, the highest number a signed 16-bit value
  // holds. An empty or malformed text is skipped without closing the gap: n is the constant's
  // number in the definition.
  for (int32_t n = 1; n <= 1767; ++n) {
    str255 def;
    rstr(kResConstantFirst + n, def);
    std::string d(def.view());
    if (d.empty()) continue;
    const size_t tilde = d.find('~');
    // Text up to a tilde is dropped when the tilde comes before the first colon. For example
    // "a~kName:1:one:more" gives name "kName", number "1" and value "one", and the description is
    // stored as "1:one"; anything after the third colon is ignored.
    const size_t start = tilde != std::string::npos && tilde < d.find(':') ? tilde + 1 : 0;
    const size_t c1 = d.find(':', start);
    if (c1 == std::string::npos || c1 == start) continue;
    const size_t c2 = d.find(':', c1 + 1);
    const size_t c3 = c2 == std::string::npos ? std::string::npos : d.find(':', c2 + 1);
    const std::string name = d.substr(start, c1 - start);
    const std::string number = d.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    const std::string value = c2 == std::string::npos ? std::string() : d.substr(c2 + 1, c3 - c2 - 1);
    finfotype t;
    t.type = kTypeConstant;
    const short at = static_cast<short>(n);
    constants->setname(at, str255(name.c_str(), kCsetNative));
    constants->setfinfo(at, t);
    constants->setdesc(at, str255((number + ":" + value).c_str(), kCsetNative));
    col = at;
  }
  (void)col;
  auto* parms = new rdeftype(err);
  for (short n = 1; n <= kEventParms; ++n) {
    str255 text;
    rstr(kResEventParmFirst + n, text);
    std::string s(text.view());
    const size_t colon = s.find(':');
    s = colon == std::string::npos ? std::string() : s.substr(0, colon);
    finfotype t;
    t.type = kTypeFieldReference;
    parms->setname(n, str255(s.c_str(), kCsetNative));
    parms->setfinfo(n, t);
  }
  lsttype* row = wire::newlist(2);
  row->setrow(1);
  wire::setlist(row, 1, 1, new lsttype(listVariable, constants, 1, 0, err));
  wire::setlist(row, 1, 2, new lsttype(listVariable, parms, 1, 0, err));
  core.setlist(row, 1, 1);
  return core;
}

// ===================================================================== connect

namespace {

struct connectparms {
  str255 library, className;
  uchar platform = 'W';
  uchar unicode = 0;
  bool testwindow = false;
  int32_t testident = 0;
};

// One connection parameter row: what it names, and a column of the
// parameter row.
void processConnectionParam(lsttype* request, int32_t line, connectparms& p, lsttype* paramRow) {
  // Each named row goes into paramRow, including those that also fill p, so the task's constructor
  // sees all the client sent.
  const std::string name = wire::text(request, line, 2);
  fldval value = wire::get(request, line, 3);
  str255 v;
  if (!value.isnull()) value.getchar(v, 0);
  v.convcset(kCsetPlatform);
  if (name == "ZemraLibrary") p.library = v;
  if (name == "ZemraClass") p.className = v;
  if (name == "wndinst") {
    p.testwindow = true;
    p.testident = static_cast<int32_t>(std::strtol(std::string(v.view()).c_str(), nullptr, 10));
  }
  if (name == "ZemraPlatform" && !v.empty()) {
    // Strings count from 1, so v[1] is the first character. "WU" gives platform 'W' with unicode
    // 1, "W" gives 'W' with 0, and a lone "U" is a platform, not the Unicode mark.
    p.platform = v[1];
    p.unicode = v[v.len()] == 'U' && v.len() > 1 ? 1 : 0;
  }
  if (!paramRow || name.empty()) return;
  finfotype t;
  t.type = kCharacter;
  t.length = kParmRowLength;
  str255 cname(name.c_str(), kCsetPlatform);
  fldval copy;
  copy.setchar(v, 0);
  rtaskinst::addParameterToRowVariable(paramRow, t, cname, copy);
}

}  // namespace

lsttype* rtaskinst::sCreateMethodParams() {
  lsttype* row = wire::newlist(0);
  row->setrow(1);
  return row;
}

// Splits "10.2" into 10 and 2: the dot is at 3, so one character is copied from position 4 and the
// text is cut to length 2. The caller's version is shortened to "10" as a result. Without a dot
// both numbers are 0 and the text is left as it is.
void rtaskinst::sStringVerToMajorMinor(strxxx& version, int32_t& major, int32_t& minor) {
  major = minor = 0;
  const short dot = version.pos('.', version.cset());
  if (dot <= 0) return;
  str255 after;
  after.copy(version, static_cast<short>(dot + 1), static_cast<short>(version.len() - dot));
  version.setlen(static_cast<short>(dot - 1));
  major = std::atoi(std::string(version.view()).c_str());
  minor = std::atoi(std::string(after.view()).c_str());
}

void rtaskinst::execRemoteConnect(COMMmsgInfo* info, lsttype* request, uchar reconnect) {
  // On a reconnect the old forms are closed first while the task is kept. A close deferred
  // meanwhile is carried out there, in which case the lookup below finds no task and a new one is
  // opened.
  if (reconnect) execRemoteDisconnect(info, request, 1);
  std::unique_ptr<lsttype> paramRow(sCreateMethodParams());
  connectparms p;
  int32_t version = 0;
  bool debugging = false, coreRow = false, coreCurrent = false;
  uchar alpha = 0;
  TSKdisableTimeoutHandler handler;
  rtaskinst* existing = nullptr;
  fldval clientDates;
  for (int32_t line = 1; request && line <= request->linecnt(); ++line) {
    switch (wire::kind(request, line)) {
      case eTWEXparamConnection:
        if (reconnect)
          existing = connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3),
                                                     handler);
        version = wire::getlong(request, line, 5);
        debugging = wire::getlong(request, line, 6) != 0;
        break;
      case eTWEXparamConnectParam:
        processConnectionParam(request, line, p, paramRow.get());
        break;
      case eTWEXparamCoreVersion: {
        coreRow = true;
        coreCurrent = wire::text(request, line, 2) == webtext::platform(webtext::res(kResServerVersion));
        break;
      }
      case eTWEXparamAlphaIcons:
        alpha = wire::getlong(request, line, 2) == 1 ? 1 : 0;
        break;
      case eTWEXparamCacheDates:
        clientDates = wire::get(request, line, 4);
        break;
      default:
        break;
    }
  }
  // A test window is named by its unique number, never by an address, and
  // only a client on this machine may name one.
  if (p.testwindow) {
    superinst* w = superinst::find(p.testident);
    // A message without a connection counts as coming from this machine: 0x0100007F is 127.0.0.1.
    const uint32_t peer = info->connection ? info->connection->peeraddress : 0x0100007Fu;
    if (!isloopback(peer) || !w || w->gettype() != kInstWindow) {
      setRemoteErrorText(webtext::platform(webtext::res(kResNoTestWindow)));
      sendRemoteError(info, 0);
      return;
    }
  }
  std::unique_ptr<lsttype> reply(wire::newlist());
  for (int i = 0; i < 7; ++i) wire::addrow(reply.get(), 0);
  tqappfile* lib = findlibrary(p.library);
  rtaskinst* task = nullptr;
  fmtref formClass;
  fldval constructResult;
  fldval rowvalue;
  rowvalue.setlist(paramRow.get(), 0, 1);
  if (reconnect && existing) {
    fmtref cls;
    fmtty type = 0;
    // The kept task is used again when the class is found or no such library is open; a class name
    // missing from an open library goes to sConnectToTask, which reports the error.
    if (!lib || findclass(lib, p.className, cls, type)) {
      task = existing;
      formClass = cls;
    }
  }
  if (!task) task = sConnectToTask(info, p.library, p.className, &rowvalue, &constructResult, &formClass, version,
                                   p.testwindow ? 1 : 0);
  if (task) task->alphaIcons = alpha;
  // The window that tests the connection is tied to its task.
  if (task && p.testwindow) task->setTestWindow(superinst::find(p.testident)->gettop());
  rforminst* form = nullptr;
  if (task && !haveRemoteError()) {
    const uint32_t peer = info->connection ? info->connection->peeraddress : 0x0100007Fu;
    task->debugging = debugging && webSettings().maydebug(peer) ? 1 : 0;
    // A value returned by the task's constructor is a refusal: its text becomes the remote error
    // and no form is opened. For a task kept over a reconnect the result stays empty.
    if (!constructResult.isempty() && !constructResult.isnull()) {
      str255 refusal;
      constructResult.getchar(refusal, 0);
      setRemoteError(refusal);
    } else {
      form = sConnectToForm(task, reply.get(), &rowvalue, formClass);
      if (form) task->currentForm = form;
    }
  }
  if (task && !haveRemoteError()) {
    const int32_t line = 1;
    wire::setlong(reply.get(), line, 1, eTWEXparamConnection);
    wire::setlong(reply.get(), line, 2, task->connection);
    wire::setlong(reply.get(), line, 3, task->token());
    wire::setlong(reply.get(), line, 4, task->clientFlag);
    // Bit 0: this server debugs the client's methods (the client goes into
    // its debug mode on it, so the cache's state, which the client never
    // asks, is not sent); bit 1: the library asks for calculation errors.
    const bool calcErrors = formClass.app && formClass.app->getcalcerrors();
    // Debugging alone gives 1, calculation errors alone 2, both together 3.
    wire::setlong(reply.get(), line, 6, (task->debugging ? 1 : 0) | (calcErrors ? 2 : 0));
    task->addFormToResult(form, formClass, p.platform, p.unicode, reply.get(), 0,
                          clientDates.isnull() ? nullptr : clientDates.getlist(0, 1, 0));
    if (coreRow) {
      const int32_t r = wire::addrow(reply.get(), eTWEXparamCoreDataReply);
      wire::settext(reply.get(), r, 2, webtext::platform(webtext::res(kResServerVersion)));
      if (!coreCurrent) {
        fldval core = getCoreData();
        fldval copy = core;
        // getCoreData hands out one static value shared by all connects, so the reply gets its own
        // copy.
        copy.makemine1();
        wire::set(reply.get(), r, 5, copy);
      }
    }
    if (form && appinst::isvalid(form, 0, 1, 0))
      task->addFormRowsToResult(form, reply.get());
    else if (!task->message.empty()) {
      sAddShowMessage(reply.get(), task->message, task->secondMessage);
      task->clearMessage();
    }
  }
  if (haveRemoteError() || !task) {
    sendRemoteError(info, 1);
    // A task opened by this request is closed on failure, or it would hold a user slot no client
    // knows of. A task from before the reconnect is left open.
    if (task && appinst::isvalid(task, task->ident(), 1, 0) && task != existing) task->close(1, 0, 0);
    return;
  }
  task->sendResult(reconnect ? eTWEXmessRReConnect : eTWEXmessRConnect, info, reply.get());
}

void rtaskinst::execRemoteDisconnect(rtaskinst* task) {
  if (!task || !appinst::isvalid(task, 0, 1, 0)) return;
  // While the task is handling a message it must not be destroyed under the code that is running,
  // so the close is noted in closeDeferred and left to that code.
  if (task->inMessage) {
    task->closeDeferred = 1;
    return;
  }
  task->close(1, 0, 0);
}

void rtaskinst::execRemoteDisconnect(COMMmsgInfo* info, lsttype* request, uchar forReconnect) {
  TSKdisableTimeoutHandler handler;
  rtaskinst* task = nullptr;
  for (int32_t line = 1; request && line <= request->linecnt(); ++line) {
    const int32_t kind = wire::kind(request, line);
    if (kind == eTWEXparamConnection && !task)
      task = connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3), handler);
    // Variable rows count only after the connection row has named the task, so the client must
    // send that row first. The values are stored before the forms close, so that their closing
    // code sees the client's last data.
    if (task && (kind == eTWEXparamVarValue || kind == eTWEXparamVarLine || kind == eTWEXparamVarSelection ||
                 kind == eTWEXparamVarSingleLine)) {
      rforminst* form = task->findForm(wire::getlong(request, line, 2), false);
      if (form) setOneInstVarData(kind, form, request, line);
    }
  }
  if (!task) {
    if (!forReconnect) {
      setRemoteError(kErrRemoteNoConnection);
      sendRemoteError(info, 1);
    }
    return;
  }
  const int32_t id = task->ident();
  if (forReconnect) {
    // Marking the task as in a message makes a disconnect requested by a closing form set
    // closeDeferred instead of destroying the task inside closeForms. The request is then honoured
    // just below.
    task->inMessage = 1;
    task->closeForms();
    task->inMessage = 0;
    if (task->closeDeferred && appinst::isvalid(task, id, 1, 0)) task->close(1, 0, 0);
    return;
  }
  // The answer goes out before the forms and the task are closed, so the client does not wait for
  // their closing code.
  sendResponse(info, eTWEXmessRDisconnect, nullptr, 0);
  task->closeForms();
  // Closing the forms may already have ended the task, so it is checked against the number saved
  // earlier.
  if (appinst::isvalid(task, id, 1, 0)) task->close(1, 0, 0);
}
