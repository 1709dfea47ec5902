// The program's overlay windows (menu pop-ups, dock tips, drop lists and
// drag images all open one) on a real X display: shown over a document
// window, an overlay leaves the keyboard with that window, and a window
// manager (evilwm, which tools/setup installs) puts no frame round it.

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/wndfx.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib (which SDL's window-manager header brings) defines names
// (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/keysym.h>

#include "platform/tests/xdisplayfx.h"

namespace {

using namespace wndfx;
using xdisplayfx::keysto;
using xdisplayfx::until;

constexpr uint32_t kSettleMs = 300;
// The document window, and the overlay over its middle.
constexpr qrect kDocument{200, 300, 349, 599};
constexpr qrect kOverlay{240, 380, 299, 499};

// The X server's own key presses (XTEST, loaded where the server has it).
using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

void* xtest() {
  static void* lib = dlopen("libXtst.so.6", RTLD_NOW);
  return lib;
}

Window xwindow(OSwindow* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return w != nullptr && w->sdl() != nullptr && SDL_GetWindowWMInfo(w->sdl(), &info) ? info.info.x11.window : 0;
}

class OverlayOnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    overlay.reset();
    if (frame) WNDdestroyWindow(frame);
    delete w;
    wm.reset();
    if (x) XCloseDisplay(x);
  }
  // The document window, shown (framed, under a manager) and given the
  // keyboard by the X server.
  void document() {
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    WND_init();
    w = new tqwnd(nullptr, kDocument, 0, 0);
    qrect client{0, 0, kDocument.bottom - kDocument.top, kDocument.right - kDocument.left};
    frame = doCreateWindow(nullptr, w->window(), kWSvisible, 0, &proc, &client, nullptr);
    w->setvisible(1);
    const Window doc = xwindow(w->window());
    ASSERT_TRUE(until([&] { return viewable(doc) && (wm == nullptr || framed(doc)); }))
        << "the document window never showed";
    // A manager may still be mapping its frame: the focus is asked for
    // again (a refusal of the server's is no failure) until it holds.
    XErrorHandler was = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool given = until([&] {
      XSetInputFocus(x, doc, RevertToParent, CurrentTime);
      return focused() == doc;
    });
    XSetErrorHandler(was);
    ASSERT_TRUE(given) << "the document window never had the keyboard";
    pump(kSettleMs);
  }
  // The overlay shown over the document window.
  void showoverlay() {
    overlay = std::make_unique<OSwindow>(kOverlay, 0, kOSclassOverlay);
    overlay->show(true);
    ASSERT_TRUE(until([&] { return viewable(xwindow(overlay.get())); })) << "the overlay never showed";
    pump(kSettleMs);
  }
  // The window the X server gives the keys to.
  Window focused() {
    Window f = 0;
    int revert = 0;
    XSync(x, False);
    XGetInputFocus(x, &f, &revert);
    return f;
  }
  bool viewable(Window win) {
    XWindowAttributes a;
    XSync(x, False);
    return win != 0 && XGetWindowAttributes(x, win, &a) && a.map_state == IsViewable;
  }
  // Whether the window sits in a frame of the manager's (its parent is not
  // the root window).
  bool framed(Window win) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XSync(x, False);
    const bool got = XQueryTree(x, win, &root, &parent, &children, &n);
    if (children) XFree(children);
    return got && parent != root;
  }
  void startwm() {
    wm = std::make_unique<xdisplayfx::evilwm>();
    ASSERT_TRUE(wm->started()) << "evilwm is not installed (bash tools/setup installs it)";
    ASSERT_TRUE(until([&] { return xdisplayfx::managed(x); })) << "the window manager did not start";
  }
  static void pump(uint32_t ms) {
    const uint32_t end = SDL_GetTicks() + ms;
    while (SDL_GetTicks() < end) wndevents::dispatchEvents(10);
  }

  Display* x = nullptr;
  std::unique_ptr<xdisplayfx::evilwm> wm;
  tqwnd* w = nullptr;
  HWNDstruct* frame = nullptr;
  recorder proc;
  std::unique_ptr<OSwindow> overlay;
};

// Without a window manager: the keyboard stays with the document window
// while the overlay shows and after it hides, a key pressed reaches the
// document window, and the overlay is a window no manager would take.
TEST_F(OverlayOnTheDisplay, AnOverlayLeavesTheKeyboardWithTheWindowUnderIt) {
  ASSERT_NE(xtest(), nullptr) << "the X server has no XTEST";
  auto fakekey = reinterpret_cast<FakeKey>(dlsym(xtest(), "XTestFakeKeyEvent"));
  ASSERT_NE(fakekey, nullptr);
  document();
  const Window doc = xwindow(w->window());
  ASSERT_EQ(focused(), doc);
  showoverlay();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x, xwindow(overlay.get()), &a));
  EXPECT_TRUE(a.override_redirect) << "a window manager would take the overlay";
  EXPECT_EQ(focused(), doc) << "the overlay took the keyboard";
  keysto keys{w->window()->id()};
  SDL_AddEventWatch(keysto::watch, &keys);
  fakekey(x, XKeysymToKeycode(x, XK_End), True, 0);
  fakekey(x, XKeysymToKeycode(x, XK_End), False, 0);
  XSync(x, False);
  pump(kSettleMs);
  SDL_DelEventWatch(keysto::watch, &keys);
  EXPECT_EQ(keys.count, 1) << "the key pressed reached the document window";
  overlay->show(false);
  pump(kSettleMs);
  EXPECT_EQ(focused(), doc) << "the keyboard went nowhere when the overlay hid";
}

// Under a window manager: the manager frames the document window but not
// the overlay, and the overlay leaves the document window the keyboard.
// SDL asks whether a manager runs once a process, as its video starts, so
// the check runs in a process of its own, started under evilwm.
TEST_F(OverlayOnTheDisplay, AWindowManagerPutsNoFrameRoundAnOverlay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        startwm();
        if (!HasFatalFailure()) document();
        int wrong = HasFatalFailure() ? 4 : 0;
        if (wrong == 0) {
          const Window doc = xwindow(w->window());
          showoverlay();
          pump(kSettleMs);
          wrong = (framed(xwindow(overlay.get())) ? 1 : 0) | (focused() != doc ? 2 : 0);
        }
        // _Exit skips the tear-down: the manager ends here.
        wm.reset();
        std::_Exit(wrong);
      },
      ::testing::ExitedWithCode(0), "")
      << "1: the manager framed the overlay; 2: the overlay took the keyboard; 4: the manager, the document "
         "window or its keyboard never came";
}

}  // namespace
