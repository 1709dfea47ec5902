// Opening a task instance of a task class and the task commands that open
// and close one by name and set or clear the current task's control
// method; the open serves the root's group of open tasks as well, so that
// a task is opened one way whichever asks.

#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqctype.h"
#include "engine/notation/tasksvc.h"
#include "library/appfile.h"
#include "library/tqiappinst.h"
#include "server/rtask.h"
#include "server/taskinst.h"

namespace {

enum : uint16_t {
  kSetTaskMethod = 72,
  kClearTaskMethod = 73,
  kOpenTask = 255,
  kCloseTask = 256,
};

constexpr int16_t kErrNoTaskClass = 8114;
constexpr short kTaskClassType = 6;
// Results from this number on are message numbers and so the command's
// error; smaller ones leave only the flag clear.
constexpr int16_t kFirstMessage = 100;

void setflag(bool on) { threadGMvars::current().flag = on ? 1 : 0; }

// 255: a class name, "/" and an instance name (the class's name when
// none), then the construction parameters.
int16_t opentask(sqctype& line, const locptype& loc) {
  str255 text;
  line.evalsqs(loc, text);
  str255 instname;
  appinst::parseinstname(text, instname);
  fmtref context;
  loc.getfref(context);
  fmtref cls;
  short number = 0;
  const int16_t r = sqctype::getfrefline(text, context, loc, cls, number, 0, 0, kTaskClassType, 0, 0);
  if (r == 1) return kErrNoTaskClass;
  if (r != 0) return refusalerror(r);
  if (instname.empty()) cls.app->getname(cls.cls, instname);
  std::vector<uchar> parms;
  line.parmsafterfirst(parms);
  appinst* task = nullptr;
  const int16_t err = taskinst::open(cls, &instname, &loc, parms.empty() ? nullptr : parms.data(),
                                     static_cast<int32_t>(parms.size()), task, nullptr);
  if (err >= kFirstMessage) return err;
  setflag(err == 0);
  return 0;
}

// 256: the task of that name, else the one named like the class of that
// name; the flag tells whether it closed.
int16_t closetask(sqctype& line, const locptype& loc) {
  str255 text;
  line.evalsqs(loc, text);
  appinst* task = appinst::find(static_cast<fmtty>(kInstTask), loc, text, 0);
  if (task == nullptr && !text.empty()) {
    fmtref context;
    loc.getfref(context);
    fmtref cls;
    short number = 0;
    str255 name(text);
    if (sqctype::getfrefline(name, context, loc, cls, number, 0, 0, kTaskClassType, 0, 0) == 0 &&
        cls.app != nullptr) {
      str255 clsname;
      cls.app->getname(cls.cls, clsname);
      task = appinst::find(static_cast<fmtty>(kInstTask), loc, clsname, 0);
    }
  }
  setflag(task != nullptr && task != appinst::builtintask && !task->checkprivate(0) && task->close(1, 1, 1));
  return 0;
}

// 72: the method the line names (in the running method's class when it
// names no class) becomes the current task's control method; a line that
// names nothing leaves it none, as 73 does.
int16_t settaskmethod(sqctype& line, const locptype& loc, bool clear) {
  seqpt where;
  if (!clear) {
    fmtref context;
    loc.getfref(context);
    fmtref ref;
    short method = -1;
    const int16_t r = line.getcallfrefline(context, loc, ref, method);
    if (r != 0 && r != 1) return refusalerror(r);
    if (r == 0) {
      if (method < 0 || ref.app == nullptr || ref.cls == 0) return kErrNoMethodClass;
      where.app = ref.app;
      where.cls = ref.cls;
      where.method = method;
    }
  }
  superinst* current = threadGMvars::current().curtask;
  appinst* task = superinst::isvalid(current) ? current->gettop() : nullptr;
  if (task != nullptr) taskinst::setctseqn(task, where);
  return 0;
}

SQC_HANDLER(sqcTaskCommand) {
  (void)stack;
  switch (line.getsqc()) {
    case kSetTaskMethod:
      return settaskmethod(line, loc, false);
    case kClearTaskMethod:
      return settaskmethod(line, loc, true);
    case kOpenTask:
      return opentask(line, loc);
    case kCloseTask:
      return closetask(line, loc);
    default:
      return kErrCmdUnavailable;
  }
}

class taskopener final : public taskservice {
 public:
  int16_t open(const classref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len, appinst*& task,
               fldval* result, tqappfile* library) override {
    return taskinst::open(cls, name, loc, parms, len, task, result, library);
  }
  bool controlmethod(appinst* task, int32_t code, seqpt& where, bool& takes) override {
    return taskinst::getControlMethod(task, code, where, takes);
  }
  int16_t checkactivetask(appinst* task, uchar onlyIfAllowed) override {
    return taskinst::checkactivetask(task, onlyIfAllowed);
  }
};

// Filled when the program is loaded, before any method runs.
const bool gInstalled = (installsqcgroup(sqcTask, sqcTaskCommand), settaskservice(new taskopener), true);

}  // namespace

int16_t taskinst::open(const fmtref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len,
                       appinst*& task, fldval* result, tqappfile* library) {
  task = nullptr;
  // A task's name is its own among all tasks, remote ones included.
  if (name != nullptr && !name->empty() &&
      (!checkuniquename(*name, static_cast<fmtty>(kInstTask), nullptr) ||
       !checkuniquename(*name, static_cast<fmtty>(kInstRemoteTask), nullptr)))
    return kErrTaskNameOpen;
  // A remote task class makes a remote task instance (holding no
  // connection until a client connects to it).
  fmtty type = 0;
  if (cls.app != nullptr) cls.app->getty(cls.cls, type);
  strxxx* own = name != nullptr && !name->empty() ? name : nullptr;
  taskinst* made = type == kInstRemoteTask ? new rtaskinst(cls, own, 0) : new taskinst(cls, own);
  const int32_t ident = made->ident();
  if (tqappfile::isvalid(library)) {
    // The library's methods run in the new task from its construct on; a
    // library the built-in task started is the new task's own.
    const appinst* before = library->getstartuptask();
    library->setstartuptask(made);
    if (before == appinst::builtintask) library->setprivate(made);
  }
  fldval scratch;
  fldval& done = result != nullptr ? *result : scratch;
  made->construct(loc != nullptr ? *loc : made->getloc(), parms, len, done, 0);
  // The construct may have closed it.
  if (!appinst::isvalid(made, ident, 1, 0)) return 1;
  task = made;
  return 0;
}
