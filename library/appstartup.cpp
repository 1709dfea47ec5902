// The start-up of an opened library: its start-up task and the select-user
// command; the component store's update method.

#include "library/appstartup.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/appfile.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/data/parmitems.h"
#include "core/iface/instance.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

namespace {
constexpr short kItemStartupTask = 36;

// Start-ups whose task could not be looked for or read, or whose library
// closed because nobody could log on, for the program's exit status.
std::atomic<int32_t> sFailedStartups{0};

// The library's start-up task could not be looked for or read: the store's
// error is shown, after the library's name, instead of a start that does
// nothing.
void showstoreerror(tqappfile* lib, short err) {
  sFailedStartups.fetch_add(1, std::memory_order_relaxed);
  str255 code;
  rstr(err, code);
  str255 text(lib->getinternalname());
  const std::string number = " (" + std::to_string(err) + ")";
  text.concat(": ", kCsetNative);
  text.concat(code);
  text.concat(number.c_str(), kCsetNative);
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
}  // namespace

appinst* dostartup(tqappfile* lib, uchar run, uchar openflag, const locptype* loc, const uchar* params,
                   int32_t length) {
  if (!tqappfile::isvalid(lib)) return nullptr;
  // 1. The icon library is looked up again (with the icon subsystem).
  // 2. The update check needs the component store library, which is not
  // part of this build: it never applies.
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
    if (!found && classes.finderror()) showstoreerror(lib, classes.finderror());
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
        str255 instname(lib->getinternalname());
        task = new appinst(fmtref{lib, cls}, &instname, nullptr, kInstTask, nullptr);
        lib->setstartuptask(task);
        threadGMvars::current().curtask = task;
        // The list is copied and its first item (the command's own text)
        // removed; a list left empty is no list.
        std::vector<uchar> rest;
        int32_t restlen = 0;
        if (params && length > 0) {
          rest.assign(params, params + length);
          delparmlistitem(1, rest.data(), length, 0, restlen);
          if (getparmlistcount(rest.data(), restlen) == 0) restlen = 0;
        }
        fldval result;
        const int32_t ident = task->ident();
        // An error that stops the construct method is shown: the message
        // that runs it keeps no error of its own.
        str255 failure;
        strxxx* previous = mainStack ? mainStack->errorTextTarget : nullptr;
        if (mainStack) mainStack->errorTextTarget = &failure;
        task->construct(loc ? *loc : task->getloc(), restlen ? rest.data() : nullptr, restlen, result, 0);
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
        if (!superinst::isvalid(task, ident)) task = nullptr;
      }
    }
  }
  // 4.
  if (tqappfile::isvalid(lib) && !selectran && lib->getcuruser() < 0) queueselectuser(lib);
  return task;
}

int32_t failedstartups() { return sFailedStartups.load(std::memory_order_relaxed); }

void countfailedstartup() { sFailedStartups.fetch_add(1, std::memory_order_relaxed); }

bool callQvlUpdateMethod(tqappfile*, int32_t, int32_t, uchar) { return false; }
