// The main window's menu bar on a real X display (the test command runs
// this program under xvfb-run): a press on a title sent by the X server
// opens its menu, the screen is read back from outside while it is open
// and compared with a golden picture, and a click on a line runs that
// line's method; F10 and the arrow keys open and walk the bar and Return
// runs the line marked; a pop-up menu ends at a signal from the terminal.
// Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fields/tqfld.h"
#include "menus/mbarwindow.h"
#include "menus/messwind.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"
#include "menus/dockwindow.h"
#include "menus/toolbars.h"
#include "menus/tests/menufixture.h"
#include "menus/tests/popupfx.h"
#include "menus/tests/sdlevents.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/terminalsignal.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/tests/display/xreadback.h"

namespace {

using namespace std::chrono_literals;

// The part of the screen the shot keeps: the bar and an open menu under it.
constexpr int kShotW = 400, kShotH = 160;

// One connection to the X server of its own for each thread that sends.
// A click or a key sent after the window it was meant for went (a menu
// that closed first on a loaded machine) fails quietly: the test reads what
// the program did, not whether each event found its window.
struct xsender {
  xsender() { XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); }
  Display* d = XOpenDisplay(nullptr);
  ~xsender() {
    if (d) XCloseDisplay(d);
  }
  void button(Window w, int type, int x, int y) const {
    xreadback::sendbutton(d, w, type, x, y);
    XFlush(d);
  }
  // The pointer goes there first: the platform takes a button's place
  // from the pointer's moves.
  void click(Window w, int x, int y) const {
    XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    button(w, ButtonPress, x, y);
    button(w, ButtonRelease, x, y);
  }
  void key(Window w, KeySym sym) const { xreadback::sendkey(d, w, sym); }
  // A part of the screen as the X server shows it (the top left).
  cairo_surface_t* shot(int left = 0, int top = 0) const {
    cairo_surface_t* s = xreadback::image(d, DefaultRootWindow(d), left, top, kShotW, kShotH);
    return s != nullptr ? s : cairo_image_surface_create(CAIRO_FORMAT_RGB24, kShotW, kShotH);
  }
};

class BarOnTheDisplay : public menutest::MenuInstances {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/menus/tests/data", 1);
    config = maketempdir("menubar-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    MenuInstances::SetUp();
    WND_init();
    wasAtOnce = tqfld::smSendEventsAtOnce;
    tqfld::smSendEventsAtOnce = 1;
    classes = ordermenus();
    ASSERT_EQ(classes.size(), 2u);
    bar = menubarwindow::open();
    ASSERT_NE(bar, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(bar->oswindow()->sdl(), &info));
    xbar = info.info.x11.window;
    settle();
  }
  void TearDown() override {
    menubarwindow::close();
    tqfld::smSendEventsAtOnce = wasAtOnce;
    MenuInstances::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }
  // Lets the window show and its events go by.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  }
  // Waits for the first event of a type from the X server and hands it
  // to the platform layer (a menu's loop then runs in it); false when none
  // came.
  bool dispatchfirst(uint32_t type) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    SDL_Event e;
    while (std::chrono::steady_clock::now() < until)
      if (SDL_WaitEventTimeout(&e, 50) && e.type == type) {
        wndevents::dispatch(e);
        return true;
      }
    return false;
  }
  int64_t order(size_t n) { return static_cast<int64_t>(classnum(classes[n], "order")); }
  // Opens a title's menu by a click at titleX on the bar and, while it is
  // open, another thread clicks the point lineX, lineY (reading the screen
  // first into shot when one is given).
  void openandclick(int titleX, int lineX, int lineY, cairo_surface_t** shot = nullptr) {
    std::thread user([&] {
      xsender x;
      std::this_thread::sleep_for(700ms);
      if (shot != nullptr) *shot = x.shot();
      x.click(xbar, lineX, lineY);
    });
    xsender x;
    x.click(xbar, titleX, menubarwindow::kHeight / 2);
    EXPECT_TRUE(dispatchfirst(SDL_MOUSEBUTTONDOWN));
    user.join();
  }

  std::string config;
  menubarwindow* bar = nullptr;
  Window xbar = 0;
  std::vector<fmtref> classes;
  uchar wasAtOnce = 0;
};

TEST_F(BarOnTheDisplay, AClickOpensAMenuAndAClickOnALineRunsItsMethod) {
  ASSERT_EQ(bar->titles().size(), 2u);
  const qrect title = bar->titles()[1].r;
  // The menu's second line, below the bar: the lines are as high as the
  // menu less its frame and separator, in three.
  const int32_t height = (paintmenu(nullptr, bar->titles()[1].record, -1).v - 9) / 3;
  const int lineX = title.left + 20, lineY = menubarwindow::kHeight + 1 + height + height / 2;
  cairo_surface_t* shot = nullptr;
  // While the menu is open, another thread reads the screen and clicks
  // the line.
  openandclick(title.left + 10, lineX, lineY, &shot);
  EXPECT_EQ(order(1), 2);
  EXPECT_EQ(order(0), 0);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "display_menu_open", {48, 200}));
  cairo_surface_destroy(shot);
}

// The pointer moved straight from a title onto a line of its menu that
// lies under the next title stays in that menu (leaving the bar, the
// pointer is reported at the bar's bottom edge, over the next title), and
// the click there runs the line.
TEST_F(BarOnTheDisplay, AMoveFromATitleOntoItsMenuUnderTheNextTitleKeepsTheMenu) {
  ASSERT_EQ(bar->titles().size(), 2u);
  const qrect first = bar->titles()[0].r, next = bar->titles()[1].r;
  const qpoint size = paintmenu(nullptr, bar->titles()[0].record, -1);
  const int32_t height = (size.v - 9) / 3;
  const int lineX = next.left + 5, lineY = menubarwindow::kHeight + 1 + height + height / 2;
  ASSERT_LT(lineX, first.left + size.h) << "the first menu reaches under the second title";
  openandclick(first.left + 10, lineX, lineY);
  EXPECT_EQ(order(0), 2);
  EXPECT_EQ(order(1), 0);
}

TEST_F(BarOnTheDisplay, F10AndTheArrowsOpenAMenuAndReturnRunsALine) {
  xsender x;
  XSetInputFocus(x.d, xbar, RevertToParent, CurrentTime);
  XSync(x.d, False);
  settle();
  std::thread user([&] {
    xsender keys;
    std::this_thread::sleep_for(500ms);
    for (KeySym k : {XK_Right, XK_Down, XK_Return}) {
      keys.key(xbar, k);
      std::this_thread::sleep_for(100ms);
    }
  });
  x.key(xbar, XK_F10);
  EXPECT_TRUE(dispatchfirst(SDL_KEYDOWN));
  user.join();
  // F10 opened Orders, Right went to Reports, Down to its second line.
  EXPECT_EQ(order(0), 0);
  EXPECT_EQ(order(1), 2);
}

// A message box is a window of its own with its buttons, centred on the
// screen; Return answers its default button.
TEST_F(BarOnTheDisplay, AMessageBoxIsDrawnAndReturnAnswersIt) {
  cairo_surface_t* shot = nullptr;
  std::thread user([&] {
    xsender x;
    std::this_thread::sleep_for(700ms);
    shot = x.shot(440, 440);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.d, &focus, &revert);
    x.key(focus, XK_Return);
  });
  const str255 title("Orders", kCsetNative), text("Delete the order?//It cannot be undone.", kCsetNative);
  const bool yes = messwind(kMessYesNo, title, 0, &text, 0, 0, 1, nullptr);
  user.join();
  EXPECT_TRUE(yes);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "display_message_box", {48, 200}));
  cairo_surface_destroy(shot);
}

// The top toolbar under the bar: a click the X server sends on a tool
// runs that tool's click event.
class ToolbarOnTheDisplay : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/menus/tests/data", 1);
    config = maketempdir("toolbar-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    fieldsfx::SetUp();
    WND_init();
    mine = gTLBmanager == nullptr;
    if (mine) gTLBmanager = new toolbarManager;
    ASSERT_EQ(classdir(host.get()).insert(str255("Tools", kCsetNative), kFmtToolbar, tools), 0);
    run("do $clib.$classes.Tools.$objs.$add(2,'Go',0,1)\ndo $clib.$classes.Tools.$objs.$add(2,'Stop',0,1)");
    method(tools, 2, "$event", "on event 5\nset #S1 to $thisobj.$name");
    ASSERT_EQ(run("add toolbar Tools/t7/kDockTop\nset n to #F").n, 1);
    ASSERT_NE(menubarwindow::open(), nullptr);
    dock = dockwindow::current();
    ASSERT_NE(dock, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(dock->oswindow()->sdl(), &info));
    xdock = info.info.x11.window;
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  }
  void TearDown() override {
    menubarwindow::close();
    run("do $root.$toolbars.$remove($root.$toolbars.$findname('t7'))");
    if (mine) {
      delete gTLBmanager;
      gTLBmanager = nullptr;
    }
    fieldsfx::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }
  // The X window of a strip's window (0: none).
  static Window xwindow(dockwindow* d) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(d->oswindow()->sdl(), &info) ? info.info.x11.window : 0;
  }
  // Lets the program take its events for a while.
  static void pump(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  }
  std::string config;
  bool mine = false;
  int32_t tools = 0;
  dockwindow* dock = nullptr;
  Window xdock = 0;
};

TEST_F(ToolbarOnTheDisplay, AClickOnAToolRunsItsEvent) {
  ASSERT_EQ(dock->tools().size(), 2u);
  const qrect stop = dock->tools()[1].r;
  log();
  xsender x;
  x.click(xdock, stop.left + 6, stop.top + 6);
  const auto until = std::chrono::steady_clock::now() + 3s;
  SDL_Event e;
  bool pressed = false;
  while (!pressed && std::chrono::steady_clock::now() < until)
    if (SDL_WaitEventTimeout(&e, 50)) {
      pressed = e.type == SDL_MOUSEBUTTONDOWN;
      wndevents::dispatch(e);
    }
  EXPECT_TRUE(pressed);
  EXPECT_EQ(log(), "Stop");
}

// A floating group's window of its own, dragged by its title strip with
// the pointer the X server moves: it stands where it was dropped, and the
// screen there shows it with its title and close box.
TEST_F(ToolbarOnTheDisplay, AFloatingGroupIsDraggedByItsTitleStrip) {
  run("do $clib.$classes.Tools.$title.$assign('Tools')");
  ASSERT_EQ(run("add toolbar Tools/f7/kDockFloating\nset n to #F").n, 1);
  dockwindow::refresh();
  ASSERT_EQ(dockwindow::floaters().size(), 1u);
  dockwindow* floating = dockwindow::floaters()[0];
  const Window xfloat = xwindow(floating);
  ASSERT_NE(xfloat, 0u);
  pump(300ms);
  const qrect before = floating->oswindow()->bounds();
  // The pointer moves in small steps, staying over the outline that
  // follows it.
  constexpr int kSteps = 40, kDown = 120, kAcross = -400;
  std::thread user([&] {
    xsender x;
    std::this_thread::sleep_for(200ms);
    XWarpPointer(x.d, 0, xfloat, 0, 0, 0, 0, 30, 6);
    XSync(x.d, False);
    std::this_thread::sleep_for(150ms);
    x.button(xfloat, ButtonPress, 30, 6);
    std::this_thread::sleep_for(150ms);
    for (int step = 1; step <= kSteps; step++) {
      XWarpPointer(x.d, 0, xfloat, 0, 0, 0, 0, 30 + kAcross * step / kSteps, 6 + kDown * step / kSteps);
      XSync(x.d, False);
      std::this_thread::sleep_for(25ms);
    }
    x.button(xfloat, ButtonRelease, 30 + kAcross, 6 + kDown);
  });
  pump(2500ms);
  user.join();
  pump(300ms);
  ASSERT_EQ(dockwindow::floaters().size(), 1u);
  floating = dockwindow::floaters()[0];
  const qrect after = floating->oswindow()->bounds();
  EXPECT_EQ(after.top, before.top + kDown);
  EXPECT_EQ(after.left, before.left + kAcross);
  wndevents::updateWindows();
  pump(200ms);
  xsender x;
  cairo_surface_t* shot = x.shot(after.left, after.top);
  EXPECT_TRUE(golden::matches(shot, "display_floating_group", {48, 200}));
  cairo_surface_destroy(shot);
  run("do $root.$toolbars.$remove($root.$toolbars.$findname('f7'))");
}

// A method's question is a drawn box on the display, answered by the keys
// the X server sends: Return chooses the default button (yes), Escape
// cancels (no); the method reads the answer in the flag.
TEST_F(ToolbarOnTheDisplay, AMethodsQuestionIsADrawnBoxAnsweredByKeys) {
  struct keycase {
    KeySym key;
    int64_t flag;
  };
  for (const keycase c : {keycase{XK_Return, 1}, keycase{XK_Escape, 0}}) {
    Window shown = 0;
    std::thread user([&] {
      xsender x;
      std::this_thread::sleep_for(700ms);
      int revert = 0;
      XGetInputFocus(x.d, &shown, &revert);
      x.key(shown, c.key);
    });
    const int64_t flag = run("ask yes no Orders {Delete the order?}\nset n to #F").n;
    user.join();
    EXPECT_EQ(flag, c.flag) << XKeysymToString(c.key);
    // The keys went to a window of the program's, not to the dock.
    EXPECT_NE(shown, 0u);
    EXPECT_NE(shown, xdock);
  }
}

// A press the X server sends to a floating group's window while another
// window of the program is in front is taken as a press there: the tool
// under it runs its click event.
TEST_F(ToolbarOnTheDisplay, AClickOnAFloatingGroupBehindAnotherWindowRunsItsTool) {
  ASSERT_EQ(run("add toolbar Tools/f9/kDockFloating\nset n to #F").n, 1);
  dockwindow::refresh();
  ASSERT_EQ(dockwindow::floaters().size(), 1u);
  dockwindow* floating = dockwindow::floaters()[0];
  ASSERT_EQ(floating->tools().size(), 2u);
  const Window xfloat = xwindow(floating);
  ASSERT_NE(xfloat, 0u);
  pump(300ms);
  // The dock comes to the front and takes the keyboard.
  {
    xsender x;
    XRaiseWindow(x.d, xdock);
    XSetInputFocus(x.d, xdock, RevertToParent, CurrentTime);
    XSync(x.d, False);
  }
  pump(300ms);
  log();
  const qrect stop = floating->tools()[1].r;
  xsender x;
  x.click(xfloat, stop.left + 6, stop.top + 6);
  pump(1s);
  EXPECT_EQ(log(), "Stop");
  run("do $root.$toolbars.$remove($root.$toolbars.$findname('f9'))");
  dockwindow::refresh();
}

// A menu popped up over a window waits for the user on a display; a signal
// from the terminal ends it at once with nothing picked, as Escape would.
class PopupOnTheDisplay : public menutest::popupfx {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    popupfx::SetUp();
  }
  void TearDown() override {
    popupfx::TearDown();
    terminalsignal::forget();
  }
};

TEST_F(PopupOnTheDisplay, AnInterruptFromTheTerminalEndsTheMenuWithNoPick) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    int32_t picked = -1;
    const bool unaided = terminalsignal::endsloop(
        sig, [&] { picked = menu.popup(root, kAt); }, [] { menutest::push(menutest::key(SDLK_ESCAPE)); });
    EXPECT_TRUE(unaided) << "the menu waited until the guard's Escape";
    EXPECT_EQ(picked, 0);
    terminalsignal::forget();
  }
}

}  // namespace
