// The window class editor on a real X display (the test command runs this
// program under xvfb-run): a press, a drag and a release the X server
// sends move a field of the design on the grid, the arrow keys move it on,
// a press on the window's own area and a drag around two fields select
// them, and the screen read back from outside shows the design with its
// grid, the knobs around the selection and the fields' names; one click
// on the design behind the property inspector selects. Without a
// display the tests fail: they are never skipped.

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
#include "fields/tqfld.h"
#include "fields/tqfpush.h"
#include "ide/designsel.h"
#include "ide/propinsp.h"
#include "ide/tests/display/designdisplay.h"
#include "ide/tqcfmtref.h"
#include "ide/wndmod.h"
#include "library/inherit.h"
#include "windows/wrprops.h"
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

#include "platform/tests/display/xsend.h"

namespace {

using namespace std::chrono_literals;

constexpr int kShotW = 420, kShotH = 200;

// One connection to the X server for the thread that plays the user.
struct xuser {
  Display* d = XOpenDisplay(nullptr);
  ~xuser() {
    if (d) XCloseDisplay(d);
  }
  void button(Window w, int type, int x, int y) const {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(d);
  }
  void motion(Window w, int x, int y) const { xreadback::sendmotion(d, w, x, y); }
  // A press at (x, y), moves in steps to (x2, y2), and the release there.
  void drag(Window w, int x, int y, int x2, int y2) const {
    XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
    button(w, ButtonPress, x, y);
    std::this_thread::sleep_for(50ms);
    for (int k = 1; k <= 4; ++k) {
      motion(w, x + (x2 - x) * k / 4, y + (y2 - y) * k / 4);
      std::this_thread::sleep_for(40ms);
    }
    button(w, ButtonRelease, x2, y2);
    std::this_thread::sleep_for(150ms);
  }
  void key(Window w, KeySym sym) const {
    XEvent e{};
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.keycode = XKeysymToKeycode(d, sym);
    e.xkey.same_screen = True;
    for (int type : {KeyPress, KeyRelease}) {
      e.xkey.type = type;
      XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(d);
    std::this_thread::sleep_for(80ms);
  }
  // The window's content as the X server shows it on the screen.
  cairo_surface_t* shot(Window w) const {
    XSync(d, False);
    // Read from the screen where the window's content stands.
    int x0 = 0, y0 = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x0, &y0, &child);
    XImage* img = XGetImage(d, DefaultRootWindow(d), x0, y0, kShotW, kShotH, AllPlanes, ZPixmap);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kShotW, kShotH);
    if (img == nullptr) return s;
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kShotH; y++)
      for (int x = 0; x < kShotW; x++)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
  }
};

class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class DesignOnTheDisplay : public roottest::rootfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    config = maketempdir("design-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    rootfx::SetUp();
    // Keys reach the windows as the program's desktop sends them.
    startDeskEvents();
    // The field events wait on the event stack, which the loop runs.
    if (mainStack == nullptr) stacksStart();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    GDI_init();
    cls = newclass("Contact", kFmtWindow);
    {
      classholder c(fmtref{host.get(), cls});
      ASSERT_NE(c.get(), nullptr);
      gInitialNewForm(*c.get());
      // The window is as large as the picture taken of it.
      ASSERT_TRUE(wrprops::setwbnd(*c.get(), qrect{100, 100, 100 + kShotH, 100 + kShotW}));
    }
    run("Do $clib.$classes.Contact.$objs.$add(kEntry,16,16,20,120)");
    run("Do $clib.$classes.Contact.$objs.$add(kEntry,48,16,20,120)");
    run("Do $clib.$classes.Contact.$objs.$add(kPushButton,100,200,24,80)");
    ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{host.get(), cls}).run(), 0);
    editor = tqfWndMod::find(fmtref{host.get(), cls});
    ASSERT_NE(editor, nullptr);
    editor->setGrid(8, 8);
    editor->setGridFlags(true, true, true);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_NE(editor->getwnd()->window(), nullptr);
    ASSERT_TRUE(SDL_GetWindowWMInfo(editor->getwnd()->window()->sdl(), &info));
    xwin = info.info.x11.window;
    settle(600ms);
  }
  void TearDown() override {
    delete tqfWndMod::find(fmtref{host.get(), cls});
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
  qrect place(int16_t n) {
    qrect r{};
    if (tqfld* f = editor->fieldof(n)) f->getHwndRect(&r);
    return r;
  }

  std::string config;
  designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
  tqfWndMod* editor = nullptr;
  Window xwin = 0;
};

TEST_F(DesignOnTheDisplay, TheMouseDragsAFieldOnTheGridAndTheKeysMoveIt) {
  // Field 2 is pressed at (20, 58) and released 37 across, 21 down: it
  // lands on the grid at (72, 56).
  play([&] {
    xuser x;
    x.drag(xwin, 20, 58, 20 + 37, 58 + 21);
  });
  EXPECT_TRUE(editor->fieldof(2)->isdesignselected());
  EXPECT_EQ(place(2).top, 72);
  EXPECT_EQ(place(2).left, 56);
  // Two presses of the right arrow move it a grid step each.
  play([&] {
    xuser x;
    XSetInputFocus(x.d, xwin, RevertToParent, CurrentTime);
    XSync(x.d, False);
    std::this_thread::sleep_for(150ms);
    x.key(xwin, XK_Right);
    x.key(xwin, XK_Right);
  });
  EXPECT_EQ(place(2).left, 72);
  EXPECT_EQ(place(2).top, 72);
}

TEST_F(DesignOnTheDisplay, ARubberBandSelectsAndTheDesignIsDrawn) {
  cairo_surface_t* shot = nullptr;
  play([&] {
    xuser x;
    // From the window's own area around the two entry fields.
    x.drag(xwin, 300, 8, 8, 80);
    std::this_thread::sleep_for(300ms);
    shot = x.shot(xwin);
  });
  EXPECT_TRUE(editor->fieldof(1)->isdesignselected());
  EXPECT_TRUE(editor->fieldof(2)->isdesignselected());
  EXPECT_FALSE(editor->fieldof(3)->isdesignselected());
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "design_window_selected", {48, 300}));
  cairo_surface_destroy(shot);
}

// With the property inspector in front, one press and release the X
// server sends on a field of the design behind it brings the design
// forward with the field selected.
TEST_F(DesignOnTheDisplay, OneClickOnTheDesignBehindTheInspectorSelects) {
  doPropertyInspector();
  ASSERT_NE(gPropInspector, nullptr);
  settle(400ms);
  ASSERT_NE(tqwnd::topWindow(), editor->getwnd()) << "the inspector is in front";
  cairo_surface_t* shot = nullptr;
  play([&] {
    xuser x;
    XWarpPointer(x.d, 0, xwin, 0, 0, 0, 0, 30, 26);
    XSync(x.d, False);
    std::this_thread::sleep_for(100ms);
    x.button(xwin, ButtonPress, 30, 26);
    std::this_thread::sleep_for(60ms);
    x.button(xwin, ButtonRelease, 30, 26);
    std::this_thread::sleep_for(400ms);
    shot = x.shot(xwin);
  });
  EXPECT_EQ(tqwnd::topWindow(), editor->getwnd());
  EXPECT_TRUE(editor->fieldof(1)->isdesignselected());
  EXPECT_FALSE(editor->fieldof(2)->isdesignselected());
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "design_window_clicked_behind", {48, 300}));
  cairo_surface_destroy(shot);
  delete gPropInspector;
}

}  // namespace
namespace {

// A push button of the class shows its text in design mode as it shows at
// run time (it showed none: no pass of the window's data comes to a
// design window).
TEST_F(DesignOnTheDisplay, APushButtonShowsItsTextInDesignMode) {
  tqfUpush* button = nullptr;
  for (tqfld* at = nullptr; editor->belowChild(at, 1, 0);)
    if (auto* b = dynamic_cast<tqfUpush*>(at)) button = b;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->caption(), "Push button");
}

}  // namespace
