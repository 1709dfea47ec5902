// The runtime's handling of event commands: start-up finished, first and
// last library, data file closed, idle and timer passes, the reset after an
// error and quit. A file of its own because it is the one place where the
// runtime reacts to the life of the program rather than to a method.
//
// The debugger, editions and the HTTP listener do not exist in this build:
// the steps that act on them are left out.

#include <string>

#include "app/bmpmanager.h"
#include "app/copyright.h"
#include "app/firstlibs.h"
#include "app/lookups.h"
#include "app/prefs.h"
#include "app/qbase.h"
#include "app/qrtime.h"
#include "app/rtprint.h"
#include "app/sqcrtime.h"
#include "app/sysvals.h"
#include "app/timerseq.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/edmode.h"
#include "engine/method/dispatch.h"
#include "engine/method/findtable.h"
#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/methodtrace.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/recentclasses.h"
#include "menus/qmenu.h"
#include "menus/toolbars.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"
#include "plugins/compmanager.h"
#include "ide/cstlibrary.h"
#include "plugins/oldext.h"
#include "sql/channels/sqlbrowser.h"
#include "sql/channels/sqlchan.h"
#include "sql/objects/sessionpool.h"

namespace {

// The pending data error of the transaction.
constexpr int16_t kDataerrPending = 27;
// The hash variable that is the first of the built-in lists.
constexpr int16_t kHashFirstList = 231;
// The welcome library's file name and the switch that stops it.
constexpr int32_t kResWelcome = 15547;
constexpr int32_t kWelcomeStop = 1000;

// What the front window means for the timer's turn: a dialog or any window
// but a library's open window holds the timer back; a hidden window or the
// tool tip does not (topWindow sees visible windows only).
timertop timerfront() {
  const tqwnd* top = tqwnd::topWindow();
  if (!top || top->gnum == tqwnd::kToolTip) return timertop::none;
  return top->gnum == tqwnd::kWindowInstance ? timertop::user : timertop::other;
}

tqcmd* runtimelayer(tqcEv* ev) {
  tqcmd* next = nullptr;
  grtime().send(ev, next);
  return next;
}

}  // namespace

rtmessproc qrtime::smMess = mess;
rtprintparms qrtime::printparms;

void qrtime::installlayer() { tqcEv::smLayers[tqcEv::kLayerRuntime] = runtimelayer; }

void qrtime::send(tqcmd* cmd, tqcmd*& next) {
  // The SQL browser hears of the channels and sessions that came and went.
  SQLChannel::sendBrowserMessages();
  if (next || !cmd || cmd->kind != kCmdEv) return;
  const int32_t ev = static_cast<tqcEv*>(cmd)->code;
  switch (ev) {
    case kEvStarted:
      started();
      break;
    case kEvFirstLibrary:
      firstlibrary();
      break;
    case kEvLastLibrary:
      lastlibrary();
      break;
    case kEvDataClosed:
      // Fields hear of it (standard message 20) once fields exist.
      break;
    case kEvDebugRefresh:
      // The debugger comes with its layer.
      rebuildbuiltinmenus();
      break;
    case kEvResetStacks:
      if (mainStack) mainStack->clear(nullptr, nullptr, 0, 0);
      clearpfu();
      rebuildbuiltinmenus();
      break;
    case kEvIdle:
    case kEvTimerOnly:
      idle(ev, next);
      break;
    case kEvErrorReset:
      errorreset();
      break;
    case kEvQuit:
      quit();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- 50

void qrtime::started() {
  // Start-up has finished: its window goes.
  doEndStartupProgress();
  if (isserver) return;
  int32_t stop = 0;
  CFGgetConfigLong(cfgWelcome, kWelcomeStop, stop, 0);
  if (stop != 0) return;
  str255 name;
  rstr(kResWelcome, name);
  std::string path;
  tqappfile* app = nullptr;
  // A welcome library that cannot be found or opened is passed over.
  if (!name.empty() && qfile::insertZemraFolder(std::string(name.view()), path) &&
      libshell().openapp(str255(path.c_str(), kCsetNative), app) == 0 && app)
    libshell().startup(app);
}

// ---------------------------------------------------------------- 32 and 33

void qrtime::resetmodes() {
  setedwcoption(true);
  autopublish = subscriberupdates = 1;
  aevent2 = 1;
  aevent1 = 0;
}

void qrtime::firstlibrary() {
  rebuildbuiltinmenus();
  // The development environment's View menu, unless a library menu stands
  // in for it (menu classes cannot be instanced yet, so none does).
  if (!rtonly) {
    qmenu view;
    view.open(kMenuView, static_cast<int32_t>(0));
    view.install(kMenuView);
  }
  resetmodes();
  lastcurrec = 0;
  // Lookups still open from before close now, rather than being forgotten
  // with their files left open.
  gLookups().closelookups(nullptr);
  // The first library's first hash list becomes the main thread's current
  // list: the event comes on the main thread, and the list commands and the
  // list hash variables read the current list of the thread they run on (a
  // stack's own data manager variables only carry its transaction).
  if (tqappfile* first = gFirstApp()) {
    locptype loc;
    loc.app = first;
    threadDMvars::current().curlist.set(loc, kFnHash, kHashFirstList);
  }
  setbuildmd(0, 1, 0);
  // Library menus standing in for 103 and 105 are found again as menu
  // instances exist; none does yet.
  stdmenu103 = stdmenu105 = nullptr;
  gTimers().firstlibraryopened();
  initsqcExecarr();
}

void qrtime::lastlibrary() {
  rebuildbuiltinmenus();
  edvars.reset();
  edmoderef = nullptr;
  clearpfu();
  gTimers().lastlibraryclosed();
  if (damenu) setdamenu(0);
  setRecmenu(kRecReset, fmtref{});
  // Straight back to design mode, without what a switch does; but not while
  // libraries named at start-up wait to open: the main stack, where the
  // next of them is queued, runs nothing in design mode, so a first library
  // that closed at once (its start-up closed it, or nobody could log on)
  // left the others unopened and the program ended as if all had run.
  if (queuedapps() == 0) gDesignMode = 1;
}

// ---------------------------------------------------------------- 38 and 51

void qrtime::checktransaction() {
  // A broken transaction is shown once for each time it breaks, not on
  // every pass (an alert every 0.025 s would leave the user nothing to do
  // but dismiss alerts): taking the pending error clears it, so the next
  // pass finds the transaction sound unless it broke again.
  if (dmcTransok()) return;
  const int16_t err = dmcDataerr(kDataerrPending);
  if (err != 0) smMess(err, 1);
}

void qrtime::idle(int32_t ev, tqcmd*& next) {
  // 1. The first libraries are opened one per pass of general command 21.
  // The first libraries' queue keeps the flag of their being dealt with.
  if (!firstappndone && mainStack && mainStack->empty() && gstack) gstack->push(new tqcGnum(kGnumFirstLibraries));
  // A first library's start-up method that waits for the user's entry
  // keeps start-up from finishing until the wait ends: the start-up window
  // goes now rather than stand over the window the user is to fill in.
  if (!firstappndone && mainStack && tqcEdmode::topmost(mainStack) != nullptr) doEndStartupProgress();
  // 2.
  checktransaction();
  // 3. The timer method.
  if (gTimers().idle(TickCount(), timerfront())) next = cmdHandled();
  if (ev == kEvTimerOnly) return;
  // 5. Design mode ends at the first pass, whether or not a window is
  // open: the program switches to runtime mode and clears the main stack.
  if (gDesignMode) setbuildmd(0, 1, 0);
  // 6. A change of the main thread's current record or of the main stack's
  // enter-data mode makes the windows look at their edit mode again.
  const uchar currec = mainrecordstatus() ? 1 : 0;
  if (currec != lastcurrec || getStackEdMode() != edmoderef) {
    lastcurrec = currec;
    checkedmode();
  }
  // 7. The current field follows the top window, with the to-top and
  // before-field events of a change. (Deferred window work runs through
  // its command number; windows cannot be marked for closing yet.)
  fieldevents().checkCurField(1, 0, 1);
  // 9. Tasks hear of library changes (message 308) once tasks listen.
  librarieschanged = 0;
  // 11. The thread pool may pick the current stack again.
  if (tqcSstack::getStackForCurrentThread() == mainStack && mainStack && !mainStack->isslowclear())
    tqcTstack::selectCurstack(0);
  // 12.
  yieldExecutingThread();
}

// ---------------------------------------------------------------- 40

void qrtime::errorreset() {
  dmcCleanupstack();
  tqcSstack* cur = tqcSstack::getStackForCurrentThread();
  if (mainStack) mainStack->clear(nullptr, nullptr, 0, 0);
  if (cur && cur != mainStack) cur->clear(nullptr, nullptr, 0, 0);
  if (gstack) gstack->clear(nullptr, nullptr, 0, 0);
  clearpfu();
  gTimers().settimseq(methodptr{}, 0);
  setedmode(0, 0);
}

// ---------------------------------------------------------------- 31

void qrtime::quit() {
  istracelist = false;
  if (mainStack) mainStack->clear(nullptr, nullptr, 0, 0);
  qbase::cleanUpTools();
  termsqcExecarr();
  // Session pools go while their modules are loaded: members log off.
  tqSessionpool::deletepools();
  // Every old-style external goes, whichever library used it.
  {
    locptype first;
    first.app = gFirstApp();
    closeExtcode(first, true);
  }
  oldext::xtern_term();
  // Every SQL channel and group ends, their externals with them.
  termremote();
  printparms.save();
  // The preferences the run changed in the application object's record
  // (cached classes, the IDE point size, the tooltip and option flags, the
  // web-service log settings...) go into the store with the one save below:
  // without it every such change was lost when the program ended.
  prefs.store();
  savesettings();
  // The picture manager goes with the runtime: its icon files close.
  delete gBMPmanager;
  gBMPmanager = nullptr;
  if (gstack) gstack->forceclear();
  if (mainStack) {
    mainStack->forceclear();
    mainStack->gmvars->clearCalc();
  }
  // The about box stays open until its OK, which no one can give once the
  // program ends: it goes here with its window.
  while (tqfAboutDialog* box = tqfAboutDialog::find()) delete box;
  // The component store, then the components manager, which lets every
  // component library go (those this object's start made first, so that it
  // forgets them).
  endstart();
  delete gCSTlibrary;
  gCSTlibrary = nullptr;
  delete gEXTCompManager;
  gEXTCompManager = nullptr;
  // The toolbar manager the start-up made goes last, after whatever could
  // still take a toolbar instance off its toolbar.
  delete gTLBmanager;
  gTLBmanager = nullptr;
}
