// The application shell's answers to the command numbers (the list of open
// libraries, tasks, the first libraries and quitting), installed by the
// application object while it exists.

#include "app/appgnum.h"

#include <vector>

#include "app/copyright.h"
#include "app/datadialog.h"
#include "app/editions.h"
#include "app/deskevents.h"
#include "app/firstlibs.h"
#include "app/help.h"
#include "app/idetoolbars.h"
#include "app/prefsmenu.h"
#include "app/recentlibs.h"
#include "app/printdest.h"
#include "app/promptinput.h"
#include "app/qappn.h"
#include "app/qbase.h"
#include "app/qrtime.h"
#include "app/seluser.h"
#include "app/serverconfig.h"
#include "app/wndmenu.h"
#include "platform/oswindow.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/datafiles.h"
#include "engine/method/handlers.h"
#include "fields/fieldedwc.h"
#include "fields/tqfld.h"
#include "ide/complibwindows.h"
#include "ide/dfbreorg.h"
#include "ide/farwindow.h"
#include "ide/fmttabdialogs.h"
#include "ide/iconedit.h"
#include "library/appfile.h"
#include "library/appstartup.h"
#include "library/instance.h"
#include "library/recentclasses.h"
#include "ide/cstlibrary.h"
#include "menus/menumsg.h"
#include "platform/evloop.h"
#include "platform/tqwnd.h"
#include "print/pagesetupdlg.h"
#include "print/pickdest.h"
#include "print/prilist.h"
#include "print/prisave.h"
#include "server/taskinst.h"
#include "windows/wndopen.h"

int16_t closeByCloseBox(tqwnd* w) {
  tqfWndopen* const open = tqfWndopen::ofwindow(w);
  if (open == nullptr) return kErrCmdUnavailable;
  // A handler may have closed the window itself.
  if (doFieldEdwc(kEvClose, open, nullptr) && tqfld::isValid(open)) open->wClose(0, 1);
  return 0;
}

namespace {

constexpr int32_t kResSelectUserTitle = 25109;  // "$": the library's name
constexpr int32_t kResNoWindowToAsk = 25112;

// The menus a menu message names, and the Edit menu's paste from file.
constexpr int16_t kFileMenu = 1;
constexpr intptr_t kEditMenu = 2;
constexpr intptr_t kPasteFromFile = 7;
constexpr int16_t kShowProperties = 4;
// The help menu's lines of the libraries.
constexpr int32_t kFirstLibraryHelp = 29080;
constexpr int32_t kLastLibraryHelp = 29179;
// The tool kind of the IDE's browser.
constexpr short kBrowserTool = qbase::kBrowserTool;

// Every visible window comes to the front, the hindmost first, so that
// they keep their order in front of any other program's windows.
void alltofront() {
  std::vector<tqwnd*> windows;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->isvisible()) windows.push_back(w);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (tqwnd::isValid(*it)) (*it)->tofront(1, 0);
}

class shellgnum final : public gnumservice, public libshellservice, public taskshellservice {
 public:
  explicit shellgnum(qappn& app) : mApp(app) {}

  void appflags(gnumflags& f) override {
    f = gnumflags{};
    f.runtimeOnly = mApp.rtonly;
    f.development = mApp.rtonly ? 0 : 1;
    f.desktopMode = mApp.desktopmode;
  }
  bool libraryopen() override { return mApp.firstapp() != nullptr; }
  int16_t recentclass(int32_t lineid, uchar open) override {
    // A line no entry has (the menu was older than the entries) does nothing.
    const int16_t r = doRecmenu(static_cast<int16_t>(lineid), open);
    return r == 1 ? 0 : r;
  }
  // The open's error was shown with the entry's own message.
  int16_t recentlibrary(int32_t lineid, uchar remove, uchar nostartup) override {
    doLibRecentmenu(mApp, lineid, remove, nostartup);
    return 0;
  }
  bool canallclose() override { return mApp.checkallcanclose() != 0; }
  bool closeallapp(uchar ask, uchar force) override { return mApp.closeallapp(force, ask ? 0 : 1) != 0; }
  bool closeapp(tqappfile* lib, uchar ask) override { return mApp.closeapp(lib, ask) != 0; }
  int16_t openapp(const strxxx& path, tqappfile*& lib) override {
    return mApp.openapp(lib, path, filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 1);
  }
  int16_t startup(tqappfile* lib) override {
    dostartup(lib, 1, 1, nullptr, nullptr, 0);
    return 0;
  }
  int16_t opendata(const strxxx& path) override {
    tqchan* chan = nullptr;
    return dfOpen(std::string(path.view()), "", 0, 0, chan);
  }
  // The task given when it is alive; else the default task, which is the
  // start-up task of the default library, or the built-in task.
  void setcurtask(appinst* task) override {
    superinst*& current = threadGMvars::current().curtask;
    if (superinst::isvalid(task)) {
      current = task;
      return;
    }
    tqappfile* lib = mApp.defaultapp(0);
    appinst* fallback = lib ? lib->getstartuptask() : nullptr;
    current = superinst::isvalid(fallback) ? fallback : appinst::builtintask;
  }
  int16_t checkcurtask(superinst* inst, uchar noresume) override {
    return taskinst::checkcurtask(superinst::isvalid(inst) ? inst->gettop() : nullptr, noresume);
  }
  void setdefaulttask(tqappfile* library) override { taskinst::setdefaulttask(library); }
  void doQuit() override { evloop::quit(); }
  void testedwc(uchar flag) override { grtime().testedwc(flag); }
  int16_t firstlibraries() override { return doFirstappn(mApp); }
  int16_t promptforinput(GENpromptForInputArgs& args) override { return doPromptforinput(args); }
  int16_t changedata(tqchan*& chan, uchar closeothers, uchar readonly, const strxxx* internal,
                     uchar create) override {
    return doChangedata(mApp, chan, closeothers, readonly, internal, create);
  }
  tqappfile* topapp() override { return mApp.topapp(); }
  tqappfile* imelibrary() override {
    const tqappfile* store = gCSTlibrary ? gCSTlibrary->library() : nullptr;
    tqappfile* top = mApp.topapp();
    if (top != nullptr && top->getprivate() == nullptr && top != store) return top;
    // The store's library is never worked for, also as the default one.
    tqappfile* fallback = mApp.defaultapp(1);
    return fallback != nullptr && fallback->getprivate() == nullptr && fallback != store ? fallback : nullptr;
  }
  int16_t opendefaultdata(tqappfile* lib) override { return mApp.doOpendefdata(lib); }
  int16_t saveall() override { return doSaveall(mApp); }
  int16_t sendsystemevent(short code, int32_t value) override {
    taskinst::sendZemraEvent(code, value);
    return 0;
  }
  // With a display the select-user window asks for the password. Without
  // one there is no window to ask in: the answer is the dialog's cancel,
  // which closes the library (said on the message path, and counted for
  // the program's exit status). A library someone is logged on to keeps
  // its user: nothing was asked, so nothing changes.
  int16_t selectuser(tqappfile* lib) override {
    if (!mApp.isvalid(lib)) return 1;
    if (OSdisplay()) return doSeluser(mApp, lib);
    if (lib->getcuruser() >= 0) return kErrCmdUnavailable;
    str255 text;
    rstr(kResSelectUserTitle, text);
    text.insertstr(lib->getinternalname());
    str255 why;
    rstr(kResNoWindowToAsk, why);
    text.concat(": ", kCsetNative);
    text.concat(why);
    okText(0, text);
    countfailedstartup(lib);
    mApp.openuser(lib, -1);
    return 0;
  }
  int16_t helptopics() override {
    tqhelp::openHelpTopics(1);
    return 0;
  }
  int16_t windowmenu(int32_t lineid, uchar shift) override { return doWndmenu(lineid, shift, 0); }
  int16_t exectool(int32_t command, int32_t member) override { return qbase::execTool(command, member); }
  // A window instance's close box: its close event goes through the
  // window's handlers first (one that discards it keeps the window open,
  // one that waits closes it when the wait ends), then the window asks its
  // can-close method; a refusal leaves it open. The fields of other
  // windows have no close box command yet.
  int16_t closetopwindow() override {
    tqwnd* const top = tqwnd::topWindow();
    return top == nullptr ? 0 : closeByCloseBox(top);
  }
  int16_t printtopwindow() override {
    tqwnd* const top = tqwnd::topWindow();
    return top == nullptr ? 0 : gPrintWindow(top) == 0 ? 0 : static_cast<int16_t>(1);
  }
  int16_t printdiskreport() override { return gPriDoPrintDiskReport() ? 0 : static_cast<int16_t>(1); }
  int16_t closewindowcommand(int32_t number) override { return tqwfld::doCloseWindowCommand(number); }
  int16_t udtotop() override {
    tqfWndopen::doUdtotop();
    return 0;
  }
  int16_t setdesktopmode(int16_t mode) override {
    mApp.setDesktopMode(mode);
    return 0;
  }
  int16_t testdesktopmode(int16_t mask) override { return mApp.testDesktopMode(mask); }
  int16_t startupwindow(uchar startup) override { return doCopyright(startup); }
  int16_t idetoolbars() override { return doToolbarsIDE(); }
  int16_t serverconfig() override { return doServerConfig(mApp); }
  int16_t askforlibrary(uchar create, uchar closefirst, uchar filemenu) override {
    tqappfile* lib = nullptr;
    uchar nostartup = 0;
    const int16_t r = create ? doNewappn(mApp, lib, nostartup, closefirst, filemenu)
                             : doSelappn(mApp, lib, nostartup, closefirst, 0, nullptr, nullptr, 0, filemenu);
    if (r == 0 && lib) dostartup(lib, nostartup ? 0 : 1, nostartup ? 0 : 1, nullptr, nullptr, 0);
    return r;
  }
  // The shell's windows, menus and dialogs.
  int16_t editioncommand(int32_t number) override { return doEdition(number) ? kGnumBeep : 0; }
  void editiontest(int32_t number, uchar& disabled, uchar&) override {
    // The subscriber flag names item 132 (editionitemtext); it marks nothing.
    uchar subscriber = 0;
    editiontestgnum(number, disabled, subscriber);
  }
  int16_t openeditions() override { return doOpeneditions(); }
  int16_t shellcommand(tqcGnum& cmd) override {
    switch (cmd.number) {
      case kGnumAbout:
        return doAbout();
      case kGnumReorganiseData: {
        // Cancelled or nothing to ask is no error.
        const int16_t r = doDatareorg(nullptr, 0);
        return r == 1 ? 0 : r;
      }
      case kGnumAllToFront:
        alltofront();
        return 0;
      case kGnumCycleClassWindows:
        return doCyclefmt(cmd.key.isshift() ? 1 : 0);
      case kGnumPageSetup:
        // The current page setup; a cancelled dialog changes nothing.
        gPriDoPageSetup(nullptr);
        return 0;
      case kGnumPasteFromFile: {
        // A field that pastes from a file itself says so.
        tqfld* const cur = tqfld::smCurField;
        if (tqfld::isValid(cur) && cur->WndProc(tqfld::kMsgEditCommand, kEditMenu, kPasteFromFile) != 0) return 0;
        return doPasteFFileDlog();
      }
      case kGnumIconEditor:
        return tqfZemraPicEditor::runCommand(cmd.parm2 == kIconEditorOnLibrary ? cmd.app : nullptr,
                                             cmd.key.isshift());
      case kGnumShowProperties: {
        // The properties of what is being designed: the IDE's browser
        // shows them when it is there; else the field the user works in
        // is asked, as the File menu's commands ask it.
        if (!mApp.rtonly && qbase::getToolTask(kBrowserTool) != nullptr) {
          fldval result;
          qbase::callEnterpriseBrowser(str255("$v4_showproperties", kCsetNative), result, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, kBrowserTool);
          return 0;
        }
        SendMenuMessage(kFileMenu, kShowProperties);
        return 0;
      }
      // The File menu's revert, print and save go to the field the user
      // works in; after a revert or a save its lines may read otherwise.
      case kGnumRevertFile:
        SendMenuMessage(kFileMenu, 3);
        SetFileMenu();
        return 0;
      case kGnumPrintFile:
        SendMenuMessage(kFileMenu, 2);
        return 0;
      case kGnumSaveFile:
        SendMenuMessage(kFileMenu, 1);
        SetFileMenu();
        return 0;
      case kGnumChooseDestination:
        gPriDoSelDest();
        return 0;
      case kGnumChooseTextFile:
        return doSelpfile();
      case kGnumChoosePort:
        return doSelport();
      case kGnumPreferences:
        return execPrefsMenuItem(cmd);
      case kGnumHelpMode:
        tqhelp::whatsThis();
        return 0;
      case kGnumExternalComponents:
        return doChangeExtComps(cmd.app);
      default:
        // The help of the library whose help menu line this is; a line
        // the menu no longer has shows nothing.
        if (cmd.number >= kFirstLibraryHelp && cmd.number <= kLastLibraryHelp) {
          tqhelp::doLibraryHelp(static_cast<int16_t>(cmd.number));
          return 0;
        }
        return kErrCmdUnavailable;
    }
  }
  int16_t formattable(int32_t number, tqappfile* app) override {
    if (number == 660) return doChangedates(app);
    return doChangeformats(static_cast<short>(number - 660), app);
  }
  // Find again is only there while the window is open.
  int16_t findandreplace(uchar again) override {
    if (!again) return doFindAndReplace(nullptr, nullptr, nullptr);
    return doFindAgain() == 0 ? static_cast<int16_t>(0) : kErrCmdUnavailable;
  }

 private:
  qappn& mApp;
};

}  // namespace

std::unique_ptr<gnumservice> makeshellgnum(qappn& app) { return std::make_unique<shellgnum>(app); }

gnumslots installgnums(gnumservice* services) {
  auto* shell = static_cast<shellgnum*>(services);
  gnumslots before;
  before.gnums = setgnumservice(shell);
  before.libraries = setlibshellservice(shell);
  before.tasks = settaskshellservice(shell);
  return before;
}

void restoregnums(const gnumslots& slots) {
  setgnumservice(slots.gnums);
  setlibshellservice(slots.libraries);
  settaskshellservice(slots.tasks);
}
