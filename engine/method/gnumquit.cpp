// The command numbers that end the program or open libraries and data files:
// the quit sequence (9 asks the close questions, 19 is the forced form),
// opening the files of a list (25 to 27) and a recent library (1533). Apart
// from the dispatcher because they are sequences of their own, with
// questions to the user.

#include <set>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/livelevels.h"
#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/method/taskshell.h"
#include "engine/method/handlers.h"
#include "engine/stacks.h"
#include "engine/tstack.h"

namespace {

// Cancels the asynchronous methods of every open library: the libraries
// that have asynchronous methods are those their commands name.
void cancelallasync() {
  std::set<tqappfile*> apps;
  {
    threadCritical crit;
    for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack)
      for (tqcmd* c = t->head; c; c = c->next)
        if (c->kind == kCmdAsyncMethod) apps.insert(static_cast<tqcAsyncMethod*>(c)->app);
  }
  for (tqappfile* app : apps) tqcTstack::cancelAllAsyncMethods(app);
}

// The user's consent to quit although libraries refuse to close: never in
// the runtime-only version, else question 1581.
bool quitanyway() { return !runtimeonlyprogram() && noyesWithIcon(kMsgQuitAnyway, 0); }

std::string coltext(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// Whether column 2 of the list line names the kind of file that string
// resource res names.
bool sIsFile(lsttype& list, int32_t line, int32_t res) {
  str255 kind;
  rstr(res, kind);
  return str255(coltext(list, line, 2).c_str(), kCsetNative).compare(kind) == 0;
}

}  // namespace

int16_t tqcGnum::quit(bool forced) {
  // 1. No remote debugger exists to refuse the command.
  // 2. Asynchronous methods would be cut off: the user decides.
  if (tqcTstack::asyncMethodCount() > 0 && !noyesWithIcon(kMsgQuitAsync, 0)) return 0;
  // 3.
  cancelallasync();
  // 4.
  checkcurtask();
  // 5. Methods still run inside calculations: the main loop quits once
  // they have unwound.
  if (tqcSstack::customcnt() >= 1) {
    if (!forced && !libshell().canallclose() && !quitanyway()) return 0;
    gGENdeferredQuit = 1;
    return 0;
  }
  // 6. The windows to close first (the field-names window, the debugger's
  // value windows, deferred window-open work) come with the window layer.
  // 7.
  if (!libshell().closeallapp(1, 0)) {
    if (!forced && !quitanyway()) return 0;
    if (!libshell().closeallapp(1, 1)) return 0;
  }
  // 8.
  taskshell().doQuit();
  return 0;
}

int16_t tqcGnum::openfiles() {
  // The list is the command's: it goes when this call ends, however the
  // opening went.
  std::unique_ptr<lsttype> list = std::move(mList);
  parm2 = 0;
  if (!list) return 0;
  // Starting a library makes its start-up task current; number 27 puts
  // back the task that was current before.
  superinst* const previous = threadGMvars::current().curtask;
  const int32_t count = list->linecnt();
  for (int32_t line = 1; line <= count; ++line) {
    const std::string path = coltext(*list, line, 1);
    if (path.empty()) continue;
    bool library = number == kGnumOpenLibraries;
    if (number == kGnumOpenFiles) {
      if (sIsFile(*list, line, kResFileKindLibrary))
        library = true;
      else if (!sIsFile(*list, line, kResFileKindData))
        continue;
    }
    const str255 name(path.c_str(), kCsetNative);
    int16_t err = 0;
    if (library) {
      tqappfile* app = nullptr;
      err = libshell().openapp(name, app);
      if (!err) err = libshell().startup(app);
      if (number == kGnumOpenFiles)
        taskshell().setcurtask(islivelevel(previous) ? appinsts().asinst(previous) : nullptr);
    } else {
      err = libshell().opendata(name);
    }
    if (err >= 100) {
      str255 msg, why;
      rstr(kMsgOpenFailed, msg);
      msg.insertstr(name);
      rstr(err, why);
      msg.concat(str255(" ", kCsetNative));
      msg.concat(why);
      okText(kMsgOpenFailed, msg);
    }
  }
  return 0;
}

int16_t tqcGnum::recentlibrary() {
  std::unique_ptr<str255> text = std::move(mText);
  parm2 = 0;
  if (!text) return 0;
  // The library's entry runs as its menu line does.
  if (const int32_t at = findrecentfile(*text, cfgRecentFiles, kRecentPathKeys))
    return gnumsvc().recentlibrary(kRecentLibraryLineFirst + at - 1, 0, key.isoption() || key.iscontrol() ? 1 : 0);
  return 0;
}
