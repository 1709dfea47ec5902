// The command-number command: its construction, the dispatcher run() from
// number to operation, the display of what it answers, testgnum, and the
// built-in answers of the service the operations ask of the layers above.

#include "engine/method/gnum.h"

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/calc/fnhost.h"
#include "engine/debugger.h"
#include "engine/impexp/expdialogs.h"
#include "engine/impexp/impdialogs.h"
#include "engine/liblistsvc.h"
#include "engine/livelevels.h"
#include "engine/method/dataentry.h"
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/handlers.h"
#include "engine/method/libshell.h"
#include "engine/method/promptargs.h"
#include "engine/method/taskshell.h"
#include "engine/notation/idebrowsersvc.h"
#include "engine/notation/idesvc.h"
#include "engine/runfrom.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

// ---------------------------------------------------------------- the service

void gnumservice::appflags(gnumflags& f) {
  f = gnumflags{};
  f.development = isdevelopment() ? 1 : 0;
  f.runtimeOnly = f.development ? 0 : 1;
}
int16_t gnumservice::recentclass(int32_t, uchar) { return kErrCmdUnavailable; }
int16_t gnumservice::recentlibrary(int32_t, uchar, uchar) { return kErrCmdUnavailable; }
int16_t gnumservice::windowmenu(int32_t, uchar) { return kErrCmdUnavailable; }
int16_t gnumservice::exectool(int32_t, int32_t) { return 1; }
int16_t gnumservice::closetopwindow() { return kErrCmdUnavailable; }
int16_t gnumservice::printtopwindow() { return kErrCmdUnavailable; }
int16_t gnumservice::printdiskreport() { return kErrCmdUnavailable; }
int16_t gnumservice::promptforinput(GENpromptForInputArgs&) { return kErrCmdUnavailable; }
int16_t gnumservice::setdesktopmode(int16_t) { return kErrCmdUnavailable; }
int16_t gnumservice::testdesktopmode(int16_t mask) { return mask; }
int16_t gnumservice::helptopics() { return kErrCmdUnavailable; }
int16_t gnumservice::idetoolbars() { return kErrCmdUnavailable; }
int16_t gnumservice::serverconfig() { return kErrCmdUnavailable; }
int16_t gnumservice::findandreplace(uchar) { return kErrCmdUnavailable; }
int16_t gnumservice::formattable(int32_t, tqappfile*) { return kErrCmdUnavailable; }
int16_t gnumservice::shellcommand(tqcGnum&) { return kErrCmdUnavailable; }
int16_t gnumservice::editioncommand(int32_t) { return kGnumBeep; }
void gnumservice::editiontest(int32_t, uchar& disabled, uchar&) { disabled = 1; }
int16_t gnumservice::openeditions() { return kErrCmdUnavailable; }
int16_t gnumservice::startupwindow(uchar) { return kErrCmdUnavailable; }
int16_t gnumservice::closewindowcommand(int32_t) { return kErrCmdUnavailable; }
int16_t gnumservice::udtotop() { return kErrCmdUnavailable; }

namespace {

// An answer whose message is in errstring.
constexpr int16_t kErrMessageInErrstring = 101;
// No data file opened for a line that needs one.
constexpr int16_t kErrPromptNoData = 25175;

serviceslot<gnumservice> gSlot;
}  // namespace

gnumservice* setgnumservice(gnumservice* s) { return gSlot.set(s); }
gnumservice& gnumsvc() { return gSlot.get(); }
bool runtimeonlyprogram() {
  gnumflags app;
  gnumsvc().appflags(app);
  return app.runtimeOnly != 0;
}

// ---------------------------------------------------------------- the command

tqcGnum::tqcGnum(int32_t n) : tqcmd(kCmdGnum), number(n) {}

tqcGnum::tqcGnum(int32_t n, tqappfile* a) : tqcmd(kCmdGnum), number(n), app(a) {}

tqcGnum::tqcGnum(int32_t n, superinst* t) : tqcmd(kCmdGnum), number(n), task(t) {}

tqcGnum::~tqcGnum() = default;

tqcmd* tqcGnum::dup() const {
  auto* d = new tqcGnum(number);
  d->key = key;
  d->app = app;
  d->task = task;
  d->parm2 = parm2;
  d->parm3 = parm3;
  d->waiting = waiting;
  d->waitingrun = waitingrun;
  d->waitingseq = waitingseq;
  if (mPrompt) d->setprompt(new GENpromptForInputArgs(*mPrompt));
  if (mList) {
    short err = 0;
    auto* copy = new lsttype(mList.get(), err);
    if (err) {
      delete copy;
    } else {
      d->setlist(copy);
    }
  }
  if (mText) d->settext(*mText);
  return d;
}

void tqcGnum::setparms(int32_t a, int32_t b, int32_t c) {
  number = a;
  parm2 = b;
  parm3 = c;
}

void tqcGnum::setkey(const qkey& k) { key = k; }

void tqcGnum::setprompt(GENpromptForInputArgs* args) {
  mPrompt.reset(args);
  parm2 = reinterpret_cast<intptr_t>(args);
}

void tqcGnum::setlist(lsttype* list) {
  mList.reset(list);
  parm2 = reinterpret_cast<intptr_t>(list);
}

void tqcGnum::settext(const strxxx& text) {
  mText = std::make_unique<str255>(text);
  parm2 = reinterpret_cast<intptr_t>(mText.get());
}

void tqcGnum::checkcurtask() {
  if (task != nullptr)
    taskshell().checkcurtask(task, 0);
  else
    taskshell().setdefaulttask(nullptr);
}

void tqcGnum::exec() {
  const int16_t r = run();
  delete this;
  if (r == kGnumBeep) {
    bellp();
  } else if (r >= 100) {
    str255 text;
    // 101 says that the message is in errstring already (a class command's
    // message with the class's name): the code's own text would say only
    // that a data file operation failed.
    if (r == kErrMessageInErrstring && !errstring.empty())
      text.assign(errstring);
    else
      rstr(r, text);
    okText(r, text);
  }
}

namespace {

bool within(int32_t n, int32_t first, int32_t last) { return n >= first && n <= last; }

// The debugger's options and windows (1901 to 1911 and 1913), which it
// runs and shows the state of while it is active.
bool isdebuggeroperation(int32_t n) { return within(n, 1901, 1911) || n == 1913; }
// The state of one of them, or of the debug menu (108): hidden without an
// active debugger, else as the debugger says (its options marked when on).
void debuggerstate(int32_t n, uchar& disabled, uchar& hidden, uchar& marked) {
  hidden = qdebugger::isdebugger ? 0 : 1;
  disabled = 0;
  marked = qdebugger::isdebugger ? qdebugger::testgnum(n) : 0;
}

// The numbers whose operation belongs to a subsystem not built yet: windows
// and fields (8009), dialogs and windows of
// the application (60, 67), the
// development environment (1550), tools
// (10152) and a message with no receiver named (32000).
bool elsewhere(int32_t n) {
  switch (n) {
    case kGnumFieldNames: case kGnumMessage263:
    case kGnumDesignerDrop:
    case kGnumReportFieldList: case kGnumToolObject:
    case kGnumMessage32000:
      return true;
    default:
      return false;
  }
}

// The numbers that act on the command's library (22278 without one); their
// operations belong to the development environment.
bool needslibrary(int32_t n) {
  switch (n) {
    case kGnumSelectUser: case kGnumWindowFonts: case kGnumReportFonts: case kGnumChangeDates:
    case kGnumExternalComponents: case kGnumModifyStyles:
      return true;
    default:
      return within(n, 661, 664);
  }
}

}  // namespace

int16_t tqcGnum::run() {
  // A command without a library of its own applies to its task's library.
  if (app == nullptr && task != nullptr && islivelevel(task)) app = instances().classof(task).app;
  switch (number) {
    case kGnumNothing:
    case kGnumEditorCommand610:
    case kGnumEditorCommand620:
      return 0;
    case kGnumQuit:
      return quit(false);
    case kGnumForcedQuit:
      return quit(true);
    case kGnumFirstLibraries:
      return libshell().firstlibraries();
    case kGnumStartupWindow:
      return gnumsvc().startupwindow(1);
    case kGnumPrompt:
      // Without arguments nothing is asked.
      return mPrompt ? gnumsvc().promptforinput(*mPrompt) : static_cast<int16_t>(0);
    case kGnumCloseLibrary:
      return closelibrary();
    case kGnumDefaultData: {
      // What was queued to run once a data file is open would only ask
      // again, or run on without one: it goes when none opened. That is
      // the waiting method's stack when a method gave way to the prompt.
      const int16_t r = libshell().opendefaultdata(app);
      if (waitingrun != nullptr && tqcSeqn::isvalid(waitingrun, waitingseq)) {
        // The method takes the outcome at its line: it runs the line again
        // once a data file is open, or stops there with the reason (the
        // prompt's own error from 100 up, else 25175), reported as any
        // error is; clearing its stack ended the run without a word.
        // A prompt that ends without an error but leaves no current data
        // file stops the line as well: run again, the line would only give
        // way to the prompt again, and going on it would run without one.
        const bool open = dfAnyopen() && threadGMvars::current().curdata != nullptr;
        if (r != 0)
          waitingrun->promptdone(r >= 100 ? r : kErrPromptNoData);
        else
          waitingrun->promptdone(open ? 0 : kErrPromptNoData);
        return 0;
      }
      if (r != 0) {
        if (waiting) waiting->clear(nullptr, nullptr, 0, 0);
        if (mainStack && mainStack != waiting) mainStack->clear(nullptr, nullptr, 0, 0);
        if (gstack && gstack != waiting) gstack->clear(nullptr, nullptr, 0, 0);
      }
      return r;
    }
    case kGnumOpenLibraries:
    case kGnumOpenDataFiles:
    case kGnumOpenFiles:
      return openfiles();
    case kGnumRecentLibrary:
      return recentlibrary();
    case kGnumSaveAll:
      return libshell().saveall();
    case kGnumSelectUser:  // select the user of the command's library
      return app ? libshell().selectuser(app) : kErrGnumNoLibrary;
    case kGnumSystemEvent:
      // Event 1126 would first end the editing of the current field, which
      // exists only with the field layer.
      return taskshell().sendsystemevent(static_cast<short>(parm2), static_cast<int32_t>(parm3));
    case kGnumUndo:
    case kGnumCut:
    case kGnumCopy:
    case kGnumPaste:
    case kGnumClear:
    case kGnumSelectAll:
      return editcommand();
    case kGnumEdition130:
    case kGnumEdition131:
    case kGnumEdition132:
    case kGnumEdition133:
      return gnumsvc().editioncommand(number);
    case kGnumOpenEditions:
      return gnumsvc().openeditions();
    case kGnumFieldEdition4:
    case kGnumFieldEdition1:
      // Editions of report fields are not kept: the bell sounds.
      return kGnumBeep;
    case kGnumHelpTopics:
      return gnumsvc().helptopics();
    case kGnumExportData:
      return doExpdata(app ? app : gIMEgetLibrary());
    case kGnumImportData:
      return doImpdata(app ? app : gIMEgetLibrary());
    case kGnumChangeDates:
    case kGnumChangeFormats1:
    case kGnumChangeFormats2:
    case kGnumChangeFormats3:
    case kGnumChangeFormats4:
      return app ? gnumsvc().formattable(number, app) : kErrGnumNoLibrary;
    case kGnumFindReplace:
      return gnumsvc().findandreplace(0);
    case kGnumFindAgain:
      return gnumsvc().findandreplace(1);
    case kGnumCloseTopWindow:
      return gnumsvc().closetopwindow();
    case kGnumPrintTopWindow:
      return gnumsvc().printtopwindow();
    case kGnumPrintDiskReport:
      return gnumsvc().printdiskreport();
    case kGnumCloseWindows47:
    case kGnumCloseWindows48:
      return gnumsvc().closewindowcommand(number);
    case kGnumUserWindowForward:
      return gnumsvc().udtotop();
    case kGnumDesktopMode1:
      return gnumsvc().setdesktopmode(1);
    case kGnumDesktopMode2:
      return gnumsvc().setdesktopmode(2);
    case kGnumDesktopMode4:
      return gnumsvc().setdesktopmode(4);
    case kGnumTestEdwc:
    case kGnumTestEdwc2:
      return testedwc();
    case kGnumCheckField:
      fieldevents().checkCurField(0, 1, 1);
      return 0;
    case kGnumRefocus:  // re-focus the current field
      fieldevents().refocus();
      return 0;
    case kGnumDeferredOpen:  // the window closes deferred while a field event ran
      dataentrysvc().checkdeferred();
      return 0;
    case kGnumCapture97:  // capture for the style-97 controls
    case kGnumFieldMessage46:  // standard message 46 to a valid field
      // Each acts on a current field, a field or a window; none exists
      // before the window layer, so the condition never holds.
      return 0;
    // The development environment's tool windows.
    case kGnumPropertyInspector:
      return idetools().showinspector();
    case kGnumClearInspector:
      idetools().inspectclear(nullptr, 1);
      return 0;
    case kGnumLibraryBrowser:
      return idebrowsers().librarybrowser();
    case kGnumNotationInspector:
      return idetools().notationinspector(nullptr);
    case kGnumDataBrowser:
      return idetools().databrowser(0);
    case kGnumInheritanceTree:
      return idetools().inheritancetree(nullptr);
    case kGnumComponentStore:
      return idebrowsers().componentstore(0);
    case kGnumOpenLibrary:
      checkcurtask();
      return libshell().askforlibrary(0, 0, 0);
    case kGnumNewLibrary:
      checkcurtask();
      return libshell().askforlibrary(1, parm2 != 0 ? 1 : 0, 0);
    case kGnumNewLibraryFromMenu:
    case kGnumOpenLibraryFromMenu:
      checkcurtask();
      return libshell().askforlibrary(number == kGnumNewLibraryFromMenu ? 1 : 0, 0, 1);
    case kGnumIdeToolbars:
      return gnumsvc().idetoolbars();
    // The shell's: 10 the about box, 50 every window to the front, 62 the
    // next class window (shift: the previous one), 64 the page setup, 65
    // paste from file, 66 the properties of what is being designed, 75, 77
    // and 78 the File menu's revert, print and save, 90 the report's
    // destination, 91 its text file and 93 its port, 1200 the
    // reorganisation of the current data file and 4000 the preferences.
    case kGnumAbout: case kGnumAllToFront: case kGnumCycleClassWindows: case kGnumPageSetup: case kGnumPasteFromFile:
    case kGnumShowProperties: case kGnumRevertFile: case kGnumPrintFile: case kGnumSaveFile:
    case kGnumChooseDestination: case kGnumChooseTextFile: case kGnumChoosePort: case kGnumReorganiseData:
    case kGnumPreferences:
    // The Help menu's help for the next item clicked.
    case kGnumHelpMode:
    // The icon editor: on the command's own library's #ICONS table when it
    // was made for a library (opening that class), else on no file.
    case kGnumIconEditor:
      return gnumsvc().shellcommand(*this);
    // The component library window of the command's library.
    case kGnumExternalComponents:
      return app ? gnumsvc().shellcommand(*this) : kErrGnumNoLibrary;
    case kGnumServerConfig:
      return gnumsvc().serverconfig();
    // Choosing the import file.
    case kGnumChooseImportFile:
      return doSelifile();
    case kGnumModifyTopClass:
      return idetools().topwndmod();
    case kGnumTraceWindow:
      return idetools().tracewindow();
    case kGnumTraceRenew:
      idetools().tracewindowrenew();
      return 0;
    case kGnumShowError: {
      threadGMvars& gm = threadGMvars::current();
      if (gm.errcode != 0) {
        okText(gm.errcode >= 100000 ? gm.errcode - 100000 : gm.errcode, gm.errtext);
        gm.errcode = 0;
        gm.errtext.set("", kCsetNative);
      }
      return 0;
    }
    case kGnumRemoteMessage: {
      // The message record the server made; the remote tasks run it and
      // leave the reply in it.
      auto* info = reinterpret_cast<COMMmsgInfo*>(parm2);
      return info ? rtaskhost().execRemoteMessage(info) : static_cast<int16_t>(0);
    }
    case kGnumCloseInstance: {
      auto* inst = reinterpret_cast<appinst*>(parm2);
      if (instances().islive(inst, parm3)) instances().close(inst, 1, 0, 1);
      return 0;
    }
    default:
      break;
  }
  if (within(number, 7000, 7999)) return 0;
  if (within(number, 5900, 5920)) return gnumsvc().recentclass(number, key.isshift() ? 1 : 0);
  if (within(number, 8500, 8520)) return gnumsvc().windowmenu(number, key.isshift() ? 1 : 0);
  if (within(number, 5930, 5950)) return closelistedlibrary();
  // Shift takes the line's library off the list; Option or Control opens
  // it without its start-up task.
  if (within(number, kRecentLibraryLineFirst, kRecentLibraryLineFirst + kRecentEntries - 1))
    return gnumsvc().recentlibrary(number, key.isshift() ? 1 : 0, key.isoption() || key.iscontrol() ? 1 : 0);
  // The help menu's line of a library.
  if (within(number, 29080, 29179)) return gnumsvc().shellcommand(*this);
  // The development tools and add-ins; one that is not there was reported.
  if (within(number, 5980, 5999) || within(number, 24501, 24599)) {
    gnumsvc().exectool(number, 0);
    return 0;
  }
  if (within(number, 5002, 5010)) return doEdmenu(number);
  // The debugger's options and windows: only while it is active.
  if (isdebuggeroperation(number)) return qdebugger::isdebugger ? qdebugger::dognum(app, number) : kGnumBeep;
  if (needslibrary(number)) return app ? kErrCmdUnavailable : kErrGnumNoLibrary;
  if (elsewhere(number)) {
    if (number == kGnumOpenLibrary || number == kGnumNewLibrary) checkcurtask();
    return kErrCmdUnavailable;
  }
  return kGnumBeep;
}

int16_t tqcGnum::editcommand() {
  // The Edit menu's commands are field events of no field (the current
  // field takes them), run at once: 1 undo, 2 cut, 3 copy, 4 paste, 5
  // clear, 6 select all.
  static constexpr int32_t kEvents[] = {105, 100, 101, 102, 103, 104};
  tqcFld event(kEvents[number - 1], nullptr, &key, 0);
  return fieldevents().send(event);
}

int16_t tqcGnum::closelistedlibrary() {
  // The line of the n-th open library, in the order of the list; the
  // close rebuilds the open-libraries menu.
  tqappfile* lib = nullptr;
  for (int32_t n = number - 5929; n > 0; --n)
    if (!liblist().next(lib)) return 0;
  return libshell().closeapp(lib, 1) ? 0 : static_cast<int16_t>(kMsgCloseRefused);
}

int16_t tqcGnum::closelibrary() {
  checkcurtask();
  const bool closed = app ? libshell().closeapp(app, 1) : libshell().closeallapp(1, 0);
  if (!closed) {
    str255 text;
    rstr(kMsgCloseRefused, text);
    okText(kMsgCloseRefused, text);
  }
  return 0;
}

int16_t tqcGnum::testedwc() {
  // A run loop takes this command off its stack before running it: the
  // wait to test lies on the stack it came from.
  tqcStack* on = stack;
  if (!on) on = runningfrom(this);
  if (!on) on = mainStack;
  if (!on) return 0;
  auto* fresh = new tqcGnum(kGnumTestEdwc);
  const int32_t seq = fresh->sequence;
  on->push(fresh);
  taskshell().testedwc(1);
  threadCritical crit;
  // Nobody consumed it: the stack is left as it was. (The sequence number
  // tells it from a later command made at the same address.)
  tqcmd* top = on->top();
  if (top == fresh && top->sequence == seq) delete fresh;
  return 0;
}

// ---------------------------------------------------------------- testgnum

void testgnum(int32_t n, uchar& disabled, uchar& hidden, uchar& marked) {
  disabled = hidden = marked = 0;
  gnumflags f;
  gnumservice& svc = gnumsvc();
  svc.appflags(f);
  auto asnolibrary = [&] { disabled = libshell().libraryopen() ? 0 : 1; };
  auto as22 = [&] {
    if (f.noLibraries)
      disabled = 1;
    else
      asnolibrary();
  };
  switch (n) {
    case kGnumOpenLibrary:
      disabled = f.noLibraries;
      return;
    case kGnumCloseLibrary: case kGnumRevertFile: case 76: case kGnumPrintFile: case 1504:
      as22();
      return;
    case kGnumNewLibrary:
      if (f.hideNewLibrary)
        hidden = 1;
      else
        disabled = (f.noLibraries || f.runtimeOnly) ? 1 : 0;
      return;
    case 23000:
      disabled = 1;
      return;
    case kGnumSelectUser: case kGnumDefaultData: case kGnumPageSetup: case kGnumChooseDestination: case 107: case 111:
    case kGnumOpenEditions:
      asnolibrary();
      return;
    case kGnumModifyTopClass: case kGnumCycleClassWindows:
      disabled = f.development ? 0 : 1;
      return;
    case kGnumSaveAll:
      if (f.hideNewLibrary)
        hidden = 1;
      else
        disabled = f.development ? 0 : 1;
      return;
    case kGnumShowProperties:
      disabled = idetools().inspectoropen() ? 0 : 1;
      return;
    case kGnumDesktopMode1: marked = f.desktopMode == 1; return;
    case kGnumDesktopMode2: marked = f.desktopMode == 2; return;
    case kGnumDesktopMode4: marked = f.desktopMode == 4; return;
    case 108:
      // The debug menu: as the debugger's operations.
      debuggerstate(n, disabled, hidden, marked);
      return;
    case 109: case 110:
      hidden = f.development ? 0 : 1;
      return;
    case 114:
      disabled = (f.noLibraries || !libshell().libraryopen()) ? 1 : 0;
      return;
    case 116:
      if (f.runtimeOnly)
        hidden = 1;
      else
        disabled = f.greyDesktop;
      return;
    case kGnumDataBrowser:
      hidden = f.browserHidden;
      disabled = f.browserDisabled;
      return;
    case kGnumExportData: case kGnumImportData:
      // No import/export library is loaded in this build.
      disabled = 1;
      return;
    case kGnumFindReplace:
      if (!f.development)
        disabled = 1;
      else
        as22();
      return;
    case kGnumFindAgain:
      // Find again is not possible before find and replace exists.
      disabled = 1;
      return;
    default:
      break;
  }
  if (within(n, 5002, 5010)) {
    asnolibrary();
  } else if (isdebuggeroperation(n)) {
    debuggerstate(n, disabled, hidden, marked);
  } else if (within(n, 130, 133)) {
    gnumsvc().editiontest(n, disabled, marked);
  } else if (within(n, 5900, 5920)) {
    disabled = f.development ? 0 : 1;
  }
}

bool gnumavailable(int32_t n) {
  uchar disabled = 0, hidden = 0, marked = 0;
  testgnum(n, disabled, hidden, marked);
  return !disabled && !hidden;
}
