// The start-up sequence of the program, its list of steps, the cursor hooks
// and the forced close.

#include "app/qbase.h"

#include "app/bmpmanager.h"
#include "app/copyright.h"
#include "app/deskevents.h"
#include "app/envfile.h"
#include "app/fontmaps.h"
#include "app/aevents.h"
#include "app/help.h"
#include "app/idetoolbars.h"
#include "app/portconfig.h"
#include "app/qappn.h"
#include "app/timerseq.h"
#include "core/iface/appsvc.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/palette.h"
#include "core/util/resources.h"
#include "data/dmanager.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "fields/tqwfld.h"
#include "icons/iconcrb.h"
#include "library/appfile.h"
#include "library/fonttab.h"
#include "menus/mbarwindow.h"
#include "menus/menuevents.h"
#include "menus/qmenu.h"
#include "menus/toolbars.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/navdialog.h"
#include "platform/evloop.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"
#include "platform/wndresource.h"
#include "platform/wnddrop.h"
#include "plugins/compmanager.h"
#include "ide/cstlibrary.h"
#include "plugins/extlist.h"
#include "server/commserver.h"
#include "server/rtask.h"
#include "server/taskinst.h"
#include "sql/channels/sqlchan.h"

#include <filesystem>

uchar rtflag0 = 1;
str15 gDefaultChannel;

namespace {

// The file dialog window's labels, from the catalogue.
void setfiledialogtexts() {
  constexpr int32_t kResFirstLabel = 17310;
  std::string* labels[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  navtexts texts;
  labels[0] = &texts.open;
  labels[1] = &texts.save;
  labels[2] = &texts.choose;
  labels[3] = &texts.cancel;
  labels[4] = &texts.name;
  for (int32_t i = 0; i < 5; ++i) {
    str255 text;
    rstr(kResFirstLabel + i, text, kCsetPlatform);
    if (!text.empty()) labels[i]->assign(text.view());
  }
  setnavtexts(texts);
}
constexpr int32_t kResRequiredMissing = 4450;
constexpr int32_t kResFirstRequired = 4451;
constexpr int32_t kResLastRequired = 4549;
// Kinds of top window that track the mouse themselves (with the window
// instances and tool tips).
constexpr int32_t kTrackingKind800 = 800;
constexpr int32_t kTrackingKind3000 = 3000;
constexpr int16_t kDesktopRuntime = 2;
constexpr int16_t kDesktopFull = 4;
// Step 21: the built-in menus of the bar. The marker menu of the platform's
// older look has no counterpart here.
void buildmenubar(bool development) {
  auto put = [](int32_t number, int32_t posn) {
    qmenu menu;
    menu.open(number, static_cast<int32_t>(0));
    menu.install(posn);
  };
  for (const int32_t n : {kMenuApplication, kMenuFile, kMenuEdit}) put(n, n);
  if (development)
    for (const int32_t n : {102, 104, static_cast<int>(kMenuView), static_cast<int>(kMenuTools)}) put(n, n);
  put(kMenuWindow, kMenuPosWindow);
  if (development) put(kMenuHelp, kMenuPosHelp);
  installmenulayer();
  qmenu::mbardraw(0);
  // With a display the menu bar shows in the program's main window.
  if (OSdisplay()) {
    menubarwindow::open();
    startMenuBarEvents();
  }
}

// The program's own file types (resource texts 60 to 74, 77, 10679 and
// 17290), which files dropped on windows are checked against.
void setownfiletypes() {
  std::vector<uint32_t> types;
  for (short n = 60; n <= 74; n++) types.push_back(getFinderType(n));
  for (short n : {77, 10679, 17290}) types.push_back(getFinderType(n));
  std::erase(types, 0u);
  WNDsetZemraTypes(types.data(), static_cast<int32_t>(types.size()));
}

}  // namespace


qbase::qbase() : desktopmode(rtflag0 ? kDesktopRuntime : kDesktopFull) {
  mPreviousMachine = setgxmachine(this);
  if (auto* before = dynamic_cast<qbase*>(mPreviousMachine)) before->mNextMachine = this;
  mPreviousCursorHook = WNDcanSetCursor;
  WNDcanSetCursor = &gStartupSetCursor;
}

uchar qbase::sCanSetDesktopMode = 1;

int16_t qbase::testDesktopMode(int16_t mask) {
  if (!sCanSetDesktopMode) return mask;
  if ((mask & desktopmode) == 0 && (mask & kDesktopFull) != 0) setDesktopMode(kDesktopFull);
  return desktopmode;
}

void qbase::setDesktopMode(int16_t mode) {
  if (runtimeonlymode() && (mode == 1 || mode == kDesktopFull)) return;
  desktopmode = mode;
  // The desktop menu's lines mark the mode; every menu and window shows or
  // hides by it.
  qmenu desktop;
  if (desktop.open(kMenuDesktop)) desktop.rebuild();
  qmenu::checkDesktopModeAll();
  // Hidden windows too: they may show in the new mode.
  const std::vector<OSwindow*> windows = OSwindow::all();
  for (OSwindow* os : windows) {
    tqwnd* w = OSwindow::isValid(os) ? tqwnd::ofOSwindow(os) : nullptr;
    if (w && w->wfld) w->wfld->checkDesktopMode();
  }
}

qbase::~qbase() {
  if (mHeldForIde) evloop::release();
  // The machine object installed before this one comes back. Objects need
  // not end in the reverse order of their making (the program's own object
  // is made on first use, perhaps while another exists): one made after
  // this one and still there goes back past it when it ends, never to this
  // one, which is gone by then. The cursor hook goes the same way: the one
  // before comes back unless a plug-in's stands in place of this object's.
  if (&gxmachine() == this) {
    setgxmachine(mPreviousMachine);
    if (WNDcanSetCursor == &gStartupSetCursor || WNDcanSetCursor == &gFLDcanSetCursor)
      WNDcanSetCursor = mPreviousCursorHook;
  } else if (mNextMachine) {
    mNextMachine->mPreviousMachine = mPreviousMachine;
    mNextMachine->mPreviousCursorHook = mPreviousCursorHook;
  }
  auto* before = dynamic_cast<qbase*>(mPreviousMachine);
  if (before && before->mNextMachine == this) before->mNextMachine = mNextMachine;
}

void qbase::endstart() {
  // The start-up window closes when start-up finishes; one left open goes.
  if (mShowedStartup && tqfCopyright::find() != nullptr) doEndStartupProgress();
  mShowedStartup = false;
  // In the order of the quit, which may have ended them already.
  if (mMadeStore != nullptr && gCSTlibrary == mMadeStore) {
    delete gCSTlibrary;
    gCSTlibrary = nullptr;
  }
  if (mMadeComponents != nullptr && gEXTCompManager == mMadeComponents) {
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
  }
  if (mMadeToolbars != nullptr && gTLBmanager == mMadeToolbars) {
    delete gTLBmanager;
    gTLBmanager = nullptr;
  }
  mMadeStore = nullptr;
  mMadeComponents = nullptr;
  mMadeToolbars = nullptr;
}

void qbase::step(int16_t number, const char* name, stepstate state) { mSteps.push_back({number, name, state}); }

void qbase::skipsteps(int16_t first, std::initializer_list<const char*> names) {
  for (const char* name : names) step(first++, name, stepstate::skipped);
}

void qbase::readenvironment() {
  // Its failures are reported by the reader and never end start-up.
  applyEnvironmentFile();
  step(1, "environment settings file", stepstate::ran);
}

int16_t qbase::checkrequiredfiles() {
  const resreader read = mRequiredReader ? mRequiredReader : resreader([](int32_t n, strxxx& s) { rstr(n, s); });
  for (int32_t n = kResFirstRequired; n <= kResLastRequired; ++n) {
    str255 relative;
    read(n, relative);
    if (relative.empty()) break;
    std::string full;
    if (qfile::insertZemraFolder(relative.view(), full) && std::filesystem::exists(full)) continue;
    str255 text;
    rstr(kResRequiredMissing, text);
    text.insertstr(relative);
    okText(kResRequiredMissing, text);
    return 1;
  }
  return 0;
}

int16_t qbase::Start(StartParms&) {
  mSteps.clear();
  // 1.
  readenvironment();
  // 2. The one localisation data object, made on first use.
  (void)gLOCdata();
  step(2, "localisation data object", stepstate::ran);
  // 3. The machine layer and the window layer (its events, timers and
  // screen context, its window resources beside the program); with a
  // display, the clipboard is the display's.
  xmachine::Start();
  WND_init();
  WNDresource::setFolder(WNDresource::besideProgram());
  startDeskEvents();
  startsystemclipboard();
  setownfiletypes();
  loadFontMaps();
  step(3, "machine layer", stepstate::ran);
  // 4. The thread layer records the main thread; method threads start on
  // demand.
  if (int16_t err = tqThread::initialise()) {
    step(4, "thread layer", stepstate::failed);
    return err;
  }
  step(4, "thread layer", stepstate::ran);
  // 5.
  if (int16_t err = checkrequiredfiles()) {
    step(5, "required files", stepstate::failed);
    return err;
  }
  step(5, "required files", stepstate::ran);
  // 6.
  copyruntimeonly();
  step(6, "runtime-only flag", stepstate::ran);
  // 7.
  if (int16_t err = dmStart()) {
    step(7, "data manager", stepstate::failed);
    return err;
  }
  step(7, "data manager", stepstate::ran);
  // 8. A missing store is made; a malformed one is reported, kept in a
  // copy beside it and replaced by an empty one. A store that cannot be
  // read or made is reported and serves this run only (the exit status
  // tells of it, CFGfailures); start-up goes on with the defaults.
  if (int16_t err = CFGinitialise()) {
    step(8, "configuration store", stepstate::failed);
    return err;
  }
  step(8, "configuration store", stepstate::ran);
  // 9.
  qdebugger::initTraceLog();
  step(9, "trace log", stepstate::ran);
  // 10.
  stacksStart();
  step(10, "global command stack", stepstate::ran);
  // 11. The icon data files' proxy libraries join the application's list
  // of icon libraries while their files are open; the libraries' icon
  // tables are reached through stores over them.
  gSetIconFileNotifier([](tqappfile* lib, bool opened) {
    if (qappn* app = qappn::shell()) opened ? app->addIconAppFile(lib) : app->removeIconAppFile(lib);
  });
  if (!gBMPmanager) {
    gBMPmanager = new BMPmanager(gOpenIconFile, gNewLibraryIconStore);
    gBMPinstallPluginTable();
    gBMPmanager->setIconAppFinder([](tqappfile* lib) { return lib ? lib->getIconApp() : nullptr; });
  }
  step(11, "picture manager", stepstate::ran);
  // 12. The point size's default is the IDE's own size: an absent item
  // keeps what the record holds (the record's 0 is no point size).
  prefs.setLong(cfgPrefIdeFontSize, kDefaultIDEPointSize);
  prefs.load();
  measureflag = static_cast<uchar>(prefs.getLong(cfgPrefOptionFlags) & 1);
  prefflag2 = static_cast<uchar>((prefs.getLong(cfgPrefOptionFlags) >> 1) & 1);
  setmeasureincm(measureflag != 0);
  tqfld::smFocusBorderOn = static_cast<uchar>(prefs.getLong(cfgPrefFocusBorder) != 0);
  step(12, "preferences", stepstate::ran);
  // 13.
  gLOCdata().initialise();
  // The notation's attribute tables are each sorted at their first use
  // (attnums::ensureCounted): a start that names none sorts none.
  step(13, "notation tables", stepstate::ran);
  // 14.
  (void)currentpalette();
  step(14, "palette", stepstate::ran);
  // 15.
  if (gTLBmanager == nullptr) mMadeToolbars = gTLBmanager = new toolbarManager;
  step(15, "toolbar manager", stepstate::ran);
  // 16.
  gHLPdata().initialise();
  setfiledialogtexts();
  step(16, "help", stepstate::ran);
  // Events between programs: the door on the session bus, when there is one.
  aevents::initAppleEvents();
  // 17.
  if (int16_t err = rtaskinst::createControlDownloadList()) {
    step(17, "control download list", stepstate::failed);
    return err;
  }
  step(17, "control download list", stepstate::ran);
  // 18. Only one edition mode reads the port configuration file.
  gSetPortForBrenvaltix(qappn::velmora != 0);
  step(18, "port configuration", qappn::velmora ? stepstate::ran : stepstate::skipped);
  // 19. Nothing listens while the preferences give no port; a port that
  // cannot be bound leaves its error for sys(198) and start-up goes on.
  COMMstartServer();
  taskinst::startWebServices();
  step(19, "web server", stepstate::ran);
  // 20. The first libraries open once the stacks run.
  gstack->push(new tqcGnum(kGnumFirstLibraries));
  step(20, "queue opening of the first libraries", stepstate::ran);
  // 21.
  buildmenubar(!runtimeonlymode());
  step(21, "menu bar", stepstate::ran);
  // 22.
  if (!runtimeonlymode()) setupToolBar();
  step(22, "IDE toolbar", runtimeonlymode() ? stepstate::skipped : stepstate::ran);
  // 23.
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
  step(23, "working rectangle", stepstate::ran);
  // 24. Development mode only.
  if (!rtflag0) {
    (new tqcGnum(kGnumStartupWindow))->exec();
    mShowedStartup = true;
    step(24, "start-up window", stepstate::ran);
  } else {
    step(24, "start-up window", stepstate::skipped);
  }
  // 25. Without the start-up window nothing shows progress.
  doStartupProgress();
  step(25, "start-up progress", stepstate::ran);
  // 26. The start-up libraries of the externals' folders join the queue of
  // the first libraries.
  ExtList::Build([this](const std::string& path) { queuestartuplibrary(path); });
  step(26, "old-style externals list", stepstate::ran);
  // 27. A manager of an earlier start in this process goes first (which
  // lets its libraries go). Bundles that do not load are traced and left
  // out; none ends start-up.
  delete gEXTCompManager;
  mMadeComponents = gEXTCompManager = new EXTCompManager();
  gEXTCompManager->loadAll();
  step(27, "external components manager", stepstate::ran);
  // 28.
  rstr(SQLChannel::kResDefaultName, gDefaultChannel);
  step(28, "default SQL channel name", stepstate::ran);
  // 29. Development mode only.
  if (!rtflag0) {
    idelibopen = openidelibrary() ? 1 : 0;
    step(29, "IDE library", idelibopen ? stepstate::ran : stepstate::skipped);
    // 29.2. A library browser opens, unless that edition's welcome was
    // switched off: before the first libraries (pushed above them), so that
    // the windows their start-up opens, and the debugger at an error in it,
    // come in front of it rather than under it.
    if (!(qappn::quorvel && gWELgetStopWelcome() == 0)) gstack->push(new tqcGnum(kGnumLibraryBrowser));
    // With a display the development environment stays until it is quit,
    // whatever its libraries run.
    if (OSdisplay() && !mHeldForIde) {
      evloop::hold();
      mHeldForIde = true;
    }
    // The development environment on a display debugs its methods.
    if (OSdisplay()) qdebugger::open();
    // 29.3. A store library that does not open leaves the store without
    // one. A store of an earlier start in this process is rebuilt.
    if (gCSTlibrary) {
      gCSTlibrary->loadFromLibrary(0);
    } else {
      mMadeStore = gCSTlibrary = new CSTlibrary();
      gCSTlibrary->loadFromLibrary(1);
    }
  } else {
    step(29, "IDE library", stepstate::skipped);
  }
  // 30.
  WNDcanSetCursor = &gFLDcanSetCursor;
  step(30, "cursor hook", stepstate::ran);
  return 0;
}

uchar qbase::gStartupSetCursor() { return 0; }

uchar qbase::gFLDcanSetCursor() {
  // 1. In the background no field sets the cursor.
  if (inback) return 0;
  // 2. While a pop-up tracks the mouse, a top window that tracks it itself
  // (a window instance, a window of kind 800 or 3000, a tool tip) keeps the
  // cursor, and so does the screen when no window is open.
  auto* base = dynamic_cast<qbase*>(&gxmachine());
  if (base != nullptr && base->tracking) {
    const tqwnd* top = tqwnd::topWindow();
    if (top == nullptr) return 0;
    switch (top->gnum) {
      case tqwnd::kWindowInstance:
      case kTrackingKind800:
      case kTrackingKind3000:
      case tqwnd::kToolTip:
        return 0;
      default:
        break;
    }
  }
  // 3. The machine layer is never busy without a display.
  return 1;
}

namespace {
uchar edition() { return qappn::quorvel || qappn::qev ? 1 : 0; }
}  // namespace

void qbase::getVersionNumber(strxxx& out) { BASbuildInfo::getVersionNumber(out, edition()); }
void qbase::getBuildText(strxxx& out) { BASbuildInfo::getBuildText(out, edition()); }
void qbase::getAboutVersionNumber(strxxx& out) { BASbuildInfo::getAboutVersionNumber(out, edition()); }

void qbase::forceclose() {
  // Every window closes at once, asking no one; then every method stack
  // and gstack are cleared by force.
  tqwnd::forcecloseall();
  std::vector<tqcSstack*> stacks;
  {
    threadCritical crit;
    tqcSstack* s = nullptr;
    while (tqcSstack::next(1, s)) stacks.push_back(s);
  }
  for (tqcSstack* s : stacks) {
    s->forceclear();
    s->clearCustomCnt();
  }
  if (gstack) gstack->forceclear();
}
