// The chosen web browser brought to the front on a real X display (run
// under xvfb-run, no window manager): a program standing in for the
// browser runs with a window that names its process, and the request to
// activate that window reaches the root window as a window manager hears
// it. Never skipped without a display.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/util/config.h"
#include "ide/dbgpane.h"
#include "platform/tests/tempdir.h"
#include "platform/xactivate.h"

// Last: Xlib's names clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class BrowserToFront : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    root = DefaultRootWindow(x);
    clients = XInternAtom(x, "_NET_CLIENT_LIST", False);
    pidof = XInternAtom(x, "_NET_WM_PID", False);
    active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    // The settings the browser is chosen in (the test's own folder).
    CFGinitialise();
  }
  void TearDown() override {
    if (x != nullptr) {
      XDeleteProperty(x, root, clients);
      for (Window w : made) XDestroyWindow(x, w);
      XCloseDisplay(x);
    }
    CFGterminate();
    SDL_Quit();
  }
  // A top-level window of a process, listed as the window manager lists
  // its clients.
  Window window(long pid) {
    const Window w = XCreateSimpleWindow(x, root, 0, 0, 50, 50, 0, 0, 0);
    const unsigned long owner = static_cast<unsigned long>(pid);
    XChangeProperty(x, w, pidof, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&owner), 1);
    XChangeProperty(x, root, clients, XA_WINDOW, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&w), 1);
    made.push_back(w);
    XSync(x, False);
    return w;
  }
  // The window whose activation was asked for, as the root window hears
  // it (0: none within a second); its source in source.
  Window asked(long& source) {
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until) {
      while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        if (e.type == ClientMessage && e.xclient.message_type == active) {
          source = e.xclient.data.l[0];
          return e.xclient.window;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }
  Display* x = nullptr;
  Window root = 0;
  Atom clients = 0, pidof = 0, active = 0;
  std::vector<Window> made;
};

TEST_F(BrowserToFront, TheWindowOfAProcessIsAskedToBeActive) {
  window(424242);
  const Window wanted = window(434343);
  XSelectInput(x, root, SubstructureNotifyMask);
  XSync(x, False);
  EXPECT_FALSE(OSactivateProcessWindow(454545)) << "no window of that process";
  EXPECT_FALSE(OSactivateProcessWindow(0));
  ASSERT_TRUE(OSactivateProcessWindow(434343));
  long source = 0;
  EXPECT_EQ(asked(source), wanted);
  EXPECT_EQ(source, 2) << "asked as a task list asks, which window managers follow";
}

// The chosen browser's program runs (a copy of sleep under a name of its
// own): its window is asked to come forward; without a running browser
// nothing is asked.
TEST_F(BrowserToFront, TheChosenBrowserComesForwardWhenItRuns) {
  const std::string dir = maketempdir("browserfront");
  ASSERT_FALSE(dir.empty());
  const fs::path program = fs::path(dir) / "zemra-test-browser";
  fs::copy_file("/bin/sleep", program);
  XSelectInput(x, root, SubstructureNotifyMask);
  CFGsetConfigString(cfgWebBrowser, 1, str255(program.c_str(), kCsetNative));
  long source = 0;
  sBrowserToFront();
  EXPECT_EQ(asked(source), 0u) << "the browser does not run";
  char seconds[] = "20";
  char* argv[] = {const_cast<char*>(program.c_str()), seconds, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // Until it runs as itself (its program image is the copy).
  const auto until = std::chrono::steady_clock::now() + 2s;
  std::error_code ec;
  while (std::chrono::steady_clock::now() < until &&
         fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) != program)
    std::this_thread::sleep_for(10ms);
  const Window wanted = window(pid);
  sBrowserToFront();
  EXPECT_EQ(asked(source), wanted);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  CFGsetConfigString(cfgWebBrowser, 1, str255("", kCsetNative));
  fs::remove_all(dir, ec);
}

}  // namespace
