// The menu class editor on a real X display (the test command runs this
// program under xvfb-run): a right press the X server sends on a line the
// class inherits pops the context menu up there, the screen read back
// from outside shows the lines and the menu, and the keys pick its Open
// superclass line, which opens the class that owns the line. Without a
// display the test fails: it is never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/deskevents.h"
#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "engine/stacks.h"
#include "ide/menuedit.h"
#include "ide/tests/display/designdisplay.h"
#include "ide/tqcfmtref.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/tests/display/xreadback.h"

namespace {

using namespace std::chrono_literals;

constexpr int kShotW = 300, kShotH = 300;

class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class MenuEditorOnTheDisplay : public roottest::rootfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    config = maketempdir("menuedit-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    rootfx::SetUp();
    startDeskEvents();
    if (mainStack == nullptr) stacksStart();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    GDI_init();
    // A superclass with two lines, and the class with one of its own.
    base = newclass("mBase", kFmtMenu);
    cls = newclass("mFile", kFmtMenu);
    ASSERT_EQ(tqcFmtref(kEditMenu, fmtref{host.get(), base}).run(), 0);
    tqfMenuEdit* above = tqfMenuEdit::find(fmtref{host.get(), base});
    ASSERT_NE(above, nullptr);
    ASSERT_EQ(above->insertLine(str255("About", kCsetNative)), 1);
    ASSERT_EQ(above->insertLine(str255("Help", kCsetNative)), 2);
    delete above;
    ASSERT_EQ(run("set n to $clib.$classes.mFile.$superclass.$assign('mBase')").n, 1);
    ASSERT_EQ(tqcFmtref(kEditMenu, fmtref{host.get(), cls}).run(), 0);
    editor = tqfMenuEdit::find(fmtref{host.get(), cls});
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->insertLine(str255("Quit", kCsetNative)), 3);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_NE(editor->getwnd()->window(), nullptr);
    ASSERT_TRUE(SDL_GetWindowWMInfo(editor->getwnd()->window()->sdl(), &info));
    xwin = info.info.x11.window;
    settle(600ms);
  }
  void TearDown() override {
    delete tqfMenuEdit::find(fmtref{host.get(), base});
    delete tqfMenuEdit::find(fmtref{host.get(), cls});
    setappservice(before);
    rootfx::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }
  static void settle(std::chrono::milliseconds how) { designdisplay::settle(how); }
  template <class F>
  void play(F user) {
    designdisplay::play(user);
  }

  std::string config;
  designsvc svc;
  appservice* before = nullptr;
  int32_t base = 0, cls = 0;
  tqfMenuEdit* editor = nullptr;
  Window xwin = 0;
};

TEST_F(MenuEditorOnTheDisplay, ARightPressOnAnInheritedLineOpensItsOwner) {
  const qrect line = editor->linerect(2);
  const int x = line.left + 20, y = line.top + 6;
  cairo_surface_t* shot = nullptr;
  play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XWarpPointer(d, 0, xwin, 0, 0, 0, 0, x, y);
    XSync(d, False);
    std::this_thread::sleep_for(150ms);
    xreadback::sendbutton(d, xwin, ButtonPress, x, y, Button3);
    xreadback::sendbutton(d, xwin, ButtonRelease, x, y, Button3);
    XFlush(d);
    std::this_thread::sleep_for(500ms);
    int x0 = 0, y0 = 0;
    Window child = 0;
    XTranslateCoordinates(d, xwin, DefaultRootWindow(d), 0, 0, &x0, &y0, &child);
    shot = xreadback::image(d, DefaultRootWindow(d), x0, y0, kShotW, kShotH);
    // Down to the fifth line that can be picked (Open superclass), and
    // Return.
    for (int k = 0; k < 5; ++k) xreadback::sendkey(d, xwin, XK_Down);
    xreadback::sendkey(d, xwin, XK_Return);
    XFlush(d);
    std::this_thread::sleep_for(300ms);
    XCloseDisplay(d);
  });
  EXPECT_EQ(editor->current(), 2) << "the line pressed is current";
  EXPECT_NE(tqfMenuEdit::find(fmtref{host.get(), base}), nullptr) << "the owner's editor opened";
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "display_menu_editor_context", {48, 300}));
  cairo_surface_destroy(shot);
}

}  // namespace
