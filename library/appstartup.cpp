// The start-up of an opened library: the update check against the
// component store library, its start-up task and the select-user command;
// the component store's update method.

#include "library/appstartup.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/libshell.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/tasksvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"

namespace {
constexpr short kItemStartupTask = 36;
// The update check: the store's version (its item 40), the version a
// library was last checked against (item 49), the store's class of update
// methods and their names, the question, and the text of a file name that
// exempts its library.
constexpr short kItemStoreVersion = 40;
constexpr short kItemCheckedVersion = 49;
constexpr int32_t kResUpdateClass = 22567;
constexpr int32_t kResCheckMethod = 22568;
constexpr int32_t kResUpdateQuestion = 22569;
constexpr int32_t kResUpdateMethod = 22570;
constexpr int32_t kResNoUpdateMark = 22571;
// A start-up task that cannot run ("$" its name): the library has no class
// of that name, or the class is no task class.
constexpr int32_t kResStartupMissing = 25296;
constexpr int32_t kResStartupNotTask = 25297;

// Start-ups whose task could not be looked for or read, or whose library
// closed because nobody could log on, for the program's exit status.
std::atomic<int32_t> sFailedStartups{0};
// The full paths of the libraries whose start-up failed so.
std::mutex sFailedLock;
std::set<std::string> sFailedPaths;

void recordfailed(tqappfile* lib) {
  sFailedStartups.fetch_add(1, std::memory_order_relaxed);
  str255 path;
  lib->getappname(path, 1);
  std::lock_guard lock(sFailedLock);
  sFailedPaths.insert(std::string(path.view()));
}

// The library's start-up task could not be looked for or read: the store's
// error is shown, after the library's name, instead of a start that does
// nothing.
void showstoreerror(tqappfile* lib, short err) {
  recordfailed(lib);
  str255 code;
  rstr(err, code);
  str255 text(lib->getinternalname());
  const std::string number = " (" + std::to_string(err) + ")";
  text.concat(": ", kCsetNative);
  text.concat(code);
  text.concat(number.c_str(), kCsetNative);
  okText(0, text);
}

// A start-up task that cannot run: the library, the text (its "$" the
// task's name).
void showstartuperror(tqappfile* lib, int32_t message, const strxxx& task) {
  recordfailed(lib);
  str255 why;
  rstr(message, why);
  why.insertstr(task);
  str255 text(lib->getinternalname());
  text.concat(": ", kCsetNative);
  text.concat(why);
  okText(0, text);
}

tqcSstack* currentstack() {
  tqcSstack* s = tqcSstack::getExecutingStack();
  return s ? s : mainStack;
}

// Queues a select-user command for the library on the current stack.
void queueselectuser(tqappfile* lib) {
  if (tqcSstack* s = currentstack()) s->push(new tqcGnum(kGnumSelectUser, lib));
}

// A header item; whether it holds anything (not when it cannot be read).
bool headeritem(tqappfile* lib, short item, fldval& v) {
  return lib->getmisc(item, v) == 0 && !v.isnull() && !v.isempty();
}

// The update check of a library the application opened, in Quorvel mode
// with the component store library open: unless the library's file name
// holds the text that exempts it, or it was last checked against the
// store's present version (its item 49 equals the store's item 40), the
// store's update method is asked whether the library needs updating. When
// it does, the user is asked: yes queues the update, no closes the
// library; either way the start-up ends there (true). When it does not,
// the library records the store's version.
bool updatecheck(tqappfile* lib, bool run) {
  if (!isquorvel() || !lib->getupdatecheck()) return false;
  tqappfile* store = compstore().storelibrary();
  if (!tqappfile::isvalid(store) || store == lib) return false;
  str255 file;
  lib->getappname(file, 0);
  file.convcase(1);
  str255 exempt;
  rstr(kResNoUpdateMark, exempt);
  if (!exempt.empty() && file.pos(exempt) > 0) return false;
  fldval checked, current;
  const bool any = headeritem(lib, kItemCheckedVersion, checked);
  headeritem(store, kItemStoreVersion, current);
  if (any) {
    str255 a, b;
    checked.getchar(a, 0);
    current.getchar(b, 0);
    if (a.compare(b) == 0) return false;
  }
  if (callQvlUpdateMethod(lib, kResCheckMethod, 0, 0)) {
    str255 path;
    lib->getappname(path, 1);
    str255 question;
    rstr(kResUpdateQuestion, question);
    // The question and the path together stay within 255 characters: the
    // path's start gives way to "...".
    if (question.len() + path.len() > 255) {
      const int keep = 255 - question.len() - 3;
      str255 cut("...", kCsetNative);
      if (keep > 0) cut.concat(path.chars() + path.len() - keep, static_cast<short>(keep), path.cset());
      path = cut;
    }
    question.insertstr(path);
    if (noyesText(kResUpdateQuestion, question, 1))
      callQvlUpdateMethod(lib, kResUpdateMethod, run ? 1 : 0, 1);
    else
      libshell().closeapp(lib, 0);
    return true;
  }
  if (!tqappfile::isvalid(lib)) return true;
  lib->setmisc(kItemCheckedVersion, current, 1);
  return false;
}

}  // namespace

appinst* opentaskinstance(const fmtref& cls, strxxx& name, const locptype* loc, uchar* params, int32_t length,
                          tqappfile* startupof) {
  fldval result;
  appinst* task = nullptr;
  const int16_t err = taskopens().open(cls, &name, loc, params, length, task, &result, startupof);
  if (err == kErrCmdUnavailable) {
    task = new appinst(cls, &name, nullptr, kInstTask, nullptr);
    if (startupof != nullptr) startupof->setstartuptask(task);
    threadGMvars::current().curtask = task;
    const int32_t ident = task->ident();
    task->construct(loc ? *loc : task->getloc(), params, length, result, 0);
    return superinst::isvalid(task, ident) ? task : nullptr;
  }
  if (err > 1) {
    str255 text;
    rstr(err, text);
    okText(err, text);
  }
  if (task != nullptr) threadGMvars::current().curtask = task;
  return task;
}

appinst* dostartup(tqappfile* lib, uchar run, uchar openflag, const locptype* loc, const uchar* params,
                   int32_t length) {
  if (!tqappfile::isvalid(lib)) return nullptr;
  // 1. The icon library is looked up again.
  lib->iconAppChanged();
  // 2. The update check: it may end the start-up (the update is queued, or
  // the library closed).
  if (updatecheck(lib, run || openflag)) return nullptr;
  bool selectran = false;
  appinst* task = nullptr;
  // 3.
  if (run || openflag) {
    tqappfileStd* store = tqappfileStd::openstore(lib);
    str255 name;
    if (store) {
      fldval v;
      store->getmisc(kItemStartupTask, v);
      v.getchar(name, 0);
    }
    int32_t cls = 0;
    fmtty type = 0;
    classdir classes(store);
    const bool found = !name.empty() && classes.find(name, cls, type, 1, 1);
    if (!found && classes.finderror()) {
      showstoreerror(lib, classes.finderror());
    } else if (!name.empty() && (!found || type != kFmtTask)) {
      // A start-up task the library names but does not have (or that is
      // no task class) runs nothing: said so, and counted as a failure.
      showstartuperror(lib, found ? kResStartupNotTask : kResStartupMissing, name);
    }
    // A task class whose row cannot be read would open as a task without
    // methods: the store's error is shown instead.
    short loaderr = 0;
    if (found && type == kFmtTask) {
      std::shared_ptr<crbtype> row;
      loaderr = store->load(cls, row, 1);
      if (loaderr)
        showstoreerror(lib, loaderr);
      else
        store->unload(cls);
    }
    if (found && type == kFmtTask && !loaderr) {
      if (lib->getcuruser() < 0) {
        // Nobody is logged on: the user is asked first, at once (without a
        // window to ask in, the shell takes the answer as cancel and the
        // library closes).
        (new tqcGnum(kGnumSelectUser, lib))->exec();
        selectran = true;
      }
      if (tqappfile::isvalid(lib) && lib->getcuruser() >= 0) {
        // The list is copied and its first item (the command's own text)
        // removed; a list left empty is no list.
        std::vector<uchar> rest;
        parmlistafter(params, length, 1, rest);
        // An error that stops the construct method is shown: the message
        // that runs it keeps no error of its own.
        str255 failure;
        strxxx* previous = mainStack ? mainStack->errorTextTarget : nullptr;
        if (mainStack) mainStack->errorTextTarget = &failure;
        str255 instname(lib->getinternalname());
        task = opentaskinstance(fmtref{lib, cls}, instname, loc, rest.empty() ? nullptr : rest.data(),
                                static_cast<int32_t>(rest.size()), lib);
        if (mainStack) mainStack->errorTextTarget = previous;
        if (!failure.empty()) {
          okText(0, failure);
          // Shown here, the failure is not the failure of the line that
          // opened the library as well: that line did what it was told, and
          // where start-ups open their own library again, one inside the
          // other, each line in turn failed and the one error was shown
          // once for every start-up.
          if (tqcSstack* s = tqcSstack::getStackForCurrentThread()) s->setpending(0);
        }
      }
    }
  }
  // 4.
  if (tqappfile::isvalid(lib) && !selectran && lib->getcuruser() < 0) queueselectuser(lib);
  return task;
}

int32_t failedstartups() { return sFailedStartups.load(std::memory_order_relaxed); }

void countfailedstartup(tqappfile* lib) { recordfailed(lib); }

bool startupfailed(const strxxx& path) {
  std::lock_guard lock(sFailedLock);
  return sFailedPaths.count(std::string(path.view())) > 0;
}

bool callQvlUpdateMethod(tqappfile* lib, int32_t resource, int32_t flag, uchar runlater) {
  tqappfile* store = compstore().storelibrary();
  if (!tqappfile::isvalid(store) || !tqappfile::isvalid(lib) || !mainStack) return false;
  str255 name;
  rstr(kResUpdateClass, name);
  int32_t cls = 0;
  fmtty type = 0;
  if (name.empty() || !store->find(name, cls, type, 1, 1)) return false;
  const fmtref updater{store, cls};
  rstr(resource, name);
  const short method = name.empty() ? kNoMethod : instfmt(updater).fastfindname(0, name);
  if (method < 0) return false;
  auto* call = new tqcSeqn(updater, 0, method);
  locptype loc;
  loc.setfref(store, 0);
  fldval library, given;
  library.setitemref(tqiAppfile::make(loc, lib, nullptr, 0), 1);
  given.setlong(flag);
  fldval* values[] = {&library, &given};
  call->setparameters(2, values, 0);
  mainStack->push(call);
  if (runlater) return false;
  fldval result;
  int32_t code = 0;
  str255 text;
  mainStack->exec1(call, &result, code, text);
  return code == 0 && result.getlong() != 0;
}
