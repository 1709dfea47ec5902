// Find and replace on a real X display (the test command runs this program
// under xvfb-run): the program is started in development mode on a fresh
// copy of the example library; the Find and replace command's key opens
// the window over the library's classes, the find text is typed, its Find
// all button is clicked with the mouse and the log fills; a click on Whole
// words ticks the box;
// what the X server shows is compared with golden pictures; the program
// ends on SIGTERM.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/tests/display/xprogram.h"
#include "platform/tests/golden.h"

namespace {

using namespace xprogram;

constexpr const char* kBrowserTitle = "Class browser";
constexpr const char* kTitlePrefix = "Find and replace";
// The window's content as it is laid out, its Find all button and its
// Whole words box.
constexpr int kW = 560, kH = 408;
constexpr int kFindAllX = 488, kFindAllY = 82, kWholeWordX = 226, kWholeWordY = 120;
// The log's cell that shows the report's output file, a path in the run's
// own folder (its name holds the test's process id): painted over before
// the picture is compared, as it differs from run to run.
constexpr int kOwnFolderLeft = 314, kOwnFolderTop = 345, kOwnFolderRight = 552, kOwnFolderBottom = 363;

// The top-level window whose title begins with prefix.
Window findprefixed(Display* d, Window at, const std::string& prefix, std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, at, &name) && name) {
    const std::string n(name);
    XFree(name);
    if (n.rfind(prefix, 0) == 0) {
      title = n;
      return at;
    }
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, at, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; i++) found = findprefixed(d, children[i], prefix, title);
  if (children) XFree(children);
  return found;
}

class FindReplaceOnTheDisplay : public programfx {
 protected:
  void SetUp() override {
    mTitle = kBrowserTitle;
    mW = kW;
    mH = kH;
    openexample("zemra-findreplace-display-", ZEMRA_SOURCE_DIR "/ide/tests/data", ZEMRA_MAKEEXAMPLE);
  }
  // The find window once it shows, with its title.
  Window waitforfind(std::string& title) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (Window w = findprefixed(display, DefaultRootWindow(display), kTitlePrefix, title)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) return w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  // Control and a key, as the keyboard sends them.
  void controlkey(Window w, KeySym sym) {
    XEvent e{};
    e.xkey.display = display;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.same_screen = True;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L), k = XKeysymToKeycode(display, sym);
    const struct {
      int type;
      KeyCode code;
      unsigned state;
    } steps[] = {{KeyPress, control, 0},
                 {KeyPress, k, ControlMask},
                 {KeyRelease, k, ControlMask},
                 {KeyRelease, control, ControlMask}};
    for (const auto& s : steps) {
      e.xkey.type = s.type;
      e.xkey.keycode = s.code;
      e.xkey.state = s.state;
      XSendEvent(display, w, True, s.type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      XFlush(display);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
};

TEST_F(FindReplaceOnTheDisplay, TheWindowOpensFindsAllAndTicksABox) {
  unsetenv("SDL_VIDEODRIVER");
  const fs::path errors = folder / "errors.txt";
  spawnprogram(ZEMRA_PROGRAM, errors, {});
  // The example's start-up messages are acknowledged first.
  ASSERT_EQ(acknowledge(kExampleFirstRunMessages), kExampleFirstRunMessages);
  Window browser = waitforwindow();
  ASSERT_NE(browser, 0u) << "the class browser did not show";
  XSetInputFocus(display, browser, RevertToParent, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  controlkey(browser, XK_f);
  std::string title;
  Window w = waitforfind(title);
  ASSERT_NE(w, 0u) << "the find and replace window did not show";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // The find text typed, Find all clicked: the log lists the hits.
  XSetInputFocus(display, w, RevertToParent, CurrentTime);
  XSync(display, False);
  for (KeySym k : {XK_f, XK_r, XK_u, XK_i, XK_t}) key(w, k);
  XWarpPointer(display, 0, w, 0, 0, 0, 0, kFindAllX, kFindAllY);
  button(w, ButtonPress, kFindAllX, kFindAllY);
  button(w, ButtonRelease, kFindAllX, kFindAllY);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // A click on Whole words ticks its box.
  XWarpPointer(display, 0, w, 0, 0, 0, 0, kWholeWordX, kWholeWordY);
  button(w, ButtonPress, kWholeWordX, kWholeWordY);
  button(w, ButtonRelease, kWholeWordX, kWholeWordY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  cairo_surface_t* shown = readback(w, kW, kH, title.c_str());
  ASSERT_NE(shown, nullptr);
  cairo_t* cr = cairo_create(shown);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, kOwnFolderLeft, kOwnFolderTop, kOwnFolderRight - kOwnFolderLeft, kOwnFolderBottom - kOwnFolderTop);
  cairo_fill(cr);
  cairo_destroy(cr);
  EXPECT_TRUE(golden::matches(shown, "find_and_replace_display", golden::tolerance{8, 400}));
  cairo_surface_destroy(shown);
  kill(child, SIGTERM);
  EXPECT_GE(endstatus(std::chrono::milliseconds(8000)), 0) << "the program did not end";
}

}  // namespace
