// Windows on a real X display (the test command runs this program under
// xvfb-run): a top-level window is created, its tree painted and shown by
// one copy, and what the X server shows is read back from it and compared
// with the back buffer and a golden picture; the pointer moved by the X
// server reaches the window under it as SDL sends it; a screenshot of the
// whole screen taken from outside shows the window as painted; a message
// sheet that waits ends on an interrupt from the terminal; a wake-up that
// finds its window closed leaves the program running. Without a
// display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/hwnd.h"
#include "platform/navigate.h"
#include "platform/oswindow.h"
#include "platform/msgsheet.h"
#include "platform/tests/golden.h"
#include "platform/tests/terminalsignal.h"
#include "platform/tests/wndfx.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "platform/wndevents.h"
#include "platform/xerrors.h"

// Last: Xlib (which SDL's window-manager header brings) defines names
// (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/tests/display/xreadback.h"

namespace {

using namespace wndfx;

constexpr int32_t kW = 240, kH = 160;

class OnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The golden pictures are beside the other platform tests'.
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/platform/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    WND_init();
    os = new OSwindow(qrect{100, 120, 100 + kH - 1, 120 + kW - 1}, 0);
    ASSERT_NE(os->sdl(), nullptr);
    qrect r{0, 0, kH - 1, kW - 1};
    rootproc.colour = 0xDDDDDD;
    root = doCreateWindow(nullptr, os, kWSvisible | kWSclipChildren, 0, &rootproc, &r, nullptr);
    WNDshowTopLevel(os, true);
    os->setactive(true);
  }
  void TearDown() override {
    WNDdestroyWindow(root);
    delete os;
  }
  // Runs the event loop until nothing is pending and the window was shown.
  void settle() {
    const uint32_t until = SDL_GetTicks() + 2000;
    while (SDL_GetTicks() < until) {
      wndevents::dispatchEvents(10);
      if (!os->updatepending() && os->presents() > 0) break;
    }
  }
  // The scene the golden picture shows: an opaque child, a transparent one
  // over it and a framed one, painted and shown.
  void paintScene() {
    qrect a{10, 10, 69, 109}, b{40, 60, 129, 219}, c{90, 20, 149, 79};
    WNDborderStruct sunken(2);
    WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &red, &a, nullptr);
    WNDaddWindowComponent(root, kCompOrdinary, kWSfield, kWSEtransparent, &green, &b, nullptr);
    WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &framed, &c, &sunken);
    settle();
  }
  // What the X server shows of the window, as an image surface.
  cairo_surface_t* readback() { return xreadback::readback(os, kW, kH); }

  OSwindow* os = nullptr;
  HWNDstruct* root = nullptr;
  recorder rootproc;
  recorder red{0x0000FF}, green{0x00FF00}, framed{0xFFFFFF};
};

TEST_F(OnTheDisplay, AWindowIsPaintedShownAndReadBackFromTheServer) {
  paintScene();
  ASSERT_FALSE(os->updatepending());
  EXPECT_GE(os->presents(), 1);
  // The back buffer reaches the server by a plain copy of what changed,
  // not through a GL texture (for which SDL makes the window a GL one).
  EXPECT_EQ(SDL_GetWindowFlags(os->sdl()) & SDL_WINDOW_OPENGL, 0u);
  cairo_surface_t* shown = readback();
  ASSERT_NE(shown, nullptr);
  // What the server shows is the back buffer, pixel for pixel.
  const int differ = xreadback::differing(os->backbuffer(), shown, kW, kH);
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(golden::matches(shown, "display_window"));
  cairo_surface_destroy(shown);
}

// A screenshot of the whole screen taken from outside the program (the
// X server's root window, through ImageMagick's import) shows the window
// where the program put it, as the golden picture has it.
TEST_F(OnTheDisplay, AScreenshotOfTheRootWindowShowsTheWindowAsPainted) {
  paintScene();
  ASSERT_GE(os->presents(), 1);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  XSync(info.info.x11.display, False);
  const std::filesystem::path shot = std::filesystem::temp_directory_path() / ("zemra-root-" + std::to_string(getpid()) + ".png");
  const std::string command = "import -window root " + shot.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << "import (ImageMagick) failed: bash tools/setup installs it";
  cairo_surface_t* screen = cairo_image_surface_create_from_png(shot.c_str());
  std::filesystem::remove(shot);
  ASSERT_EQ(cairo_surface_status(screen), CAIRO_STATUS_SUCCESS);
  int x = 0, y = 0;
  SDL_GetWindowPosition(os->sdl(), &x, &y);
  ASSERT_GE(cairo_image_surface_get_width(screen), x + kW);
  ASSERT_GE(cairo_image_surface_get_height(screen), y + kH);
  // The window's part of the screen.
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(part);
  cairo_set_source_surface(cr, screen, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(part);
  EXPECT_TRUE(golden::matches(part, "display_window"));
  cairo_surface_destroy(part);
  cairo_surface_destroy(screen);
}

TEST_F(OnTheDisplay, ThePointerMovedByTheServerReachesTheWindowUnderIt) {
  qrect a{20, 20, 79, 119};
  HWNDstruct* w = WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &red, &a, nullptr);
  settle();
  red.clear();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  Display* d = info.info.x11.display;
  // Into the child, 15 down and 25 across its client area.
  XWarpPointer(d, None, info.info.x11.window, 0, 0, 0, 0, 20 + 25, 20 + 15);
  XSync(d, False);
  const uint32_t until = SDL_GetTicks() + 2000;
  while (red.count(kWMmouseMove) == 0 && SDL_GetTicks() < until) wndevents::dispatchEvents(10);
  ASSERT_GE(red.count(kWMmouseMove), 1);
  const qpoint p = WNDunpackPoint(red.last(kWMmouseMove)->lParam);
  EXPECT_EQ(p.v, 15);
  EXPECT_EQ(p.h, 25);
  // A posted message travels through the same queue on the display.
  EXPECT_EQ(WNDpostMessage(w, 0x7200, 3, 4), 1);
  while (red.count(0x7200) == 0 && SDL_GetTicks() < until) wndevents::dispatchEvents(10);
  EXPECT_EQ(red.count(0x7200), 1);
}

// A window of the window manager on the X display: shown with its title,
// mapped by the server, and its close box (the window manager's delete
// request) comes back as its frame event.
TEST_F(OnTheDisplay, AWindowManagerWindowShowsWithItsTitleAndItsCloseComesBack) {
  static int closes = 0;
  closes = 0;
  wndevents::setframeproc([](OSwindow*, wndevents::frameevent what, int32_t, int32_t) {
    if (what == wndevents::frameevent::close) closes++;
  });
  tqwnd w(nullptr, qrect{200, 300, 299, 459}, tqwnd::kStyleCloseBox, 0);
  w.settitle("Customers && Orders");
  w.tofront(1, 1);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(w.window()->sdl(), &info));
  Display* d = info.info.x11.display;
  const Window xw = info.info.x11.window;
  XSync(d, False);
  XWindowAttributes attrs;
  ASSERT_TRUE(XGetWindowAttributes(d, xw, &attrs));
  EXPECT_EQ(attrs.map_state, IsViewable);
  EXPECT_EQ(attrs.width, 160);
  EXPECT_EQ(attrs.height, 100);
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(d, xw, &name));
  EXPECT_STREQ(name, "Customers & Orders");
  XFree(name);
  // What a window manager sends for the close box.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xw;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, xw, False, NoEventMask, &e);
  XSync(d, False);
  const uint32_t until = SDL_GetTicks() + 2000;
  while (closes == 0 && SDL_GetTicks() < until) wndevents::dispatchEvents(10);
  EXPECT_EQ(closes, 1);
  wndevents::setframeproc(nullptr);
}

// The attention request marks the program's windows urgent for the X
// server while the focus is elsewhere, until it is taken off or the window
// takes the focus back. A window that has the focus gets no mark: the user
// is already looking at it.
TEST_F(OnTheDisplay, TheAttentionRequestMarksTheWindowsUrgentUntilTakenOff) {
  settle();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  Display* d = info.info.x11.display;
  const Window xw = info.info.x11.window;
  const auto urgent = [&] {
    XSync(d, False);
    XWMHints* hints = XGetWMHints(d, xw);
    const bool on = hints && (hints->flags & XUrgencyHint);
    if (hints) XFree(hints);
    return on;
  };
  const auto focused = [&] { return (SDL_GetWindowFlags(os->sdl()) & SDL_WINDOW_INPUT_FOCUS) != 0; };
  // Gives the X focus to a window (None: to no window) and runs the event
  // loop until SDL has seen it arrive or leave.
  const auto focusTo = [&](Window to, bool ours) {
    XSetInputFocus(d, to, RevertToNone, CurrentTime);
    XSync(d, False);
    const uint32_t until = SDL_GetTicks() + 2000;
    while (focused() != ours && SDL_GetTicks() < until) wndevents::dispatchEvents(10);
    return focused() == ours;
  };
  ASSERT_TRUE(focusTo(None, false));
  ASSERT_FALSE(urgent());
  EXPECT_TRUE(wndevents::donotify(true));
  EXPECT_TRUE(wndevents::notifying());
  EXPECT_TRUE(urgent());
  EXPECT_FALSE(wndevents::donotify(false));
  EXPECT_FALSE(urgent());
  // Asked again, the mark stays until the window takes the focus.
  EXPECT_TRUE(wndevents::donotify(true));
  EXPECT_TRUE(urgent());
  ASSERT_TRUE(focusTo(xw, true));
  EXPECT_FALSE(urgent());
  EXPECT_FALSE(wndevents::notifying());
  EXPECT_FALSE(wndevents::donotify(true));
  EXPECT_FALSE(urgent());
}

// On a display a file dialog with no scripted answer opens its own
// window, which the keys drive: Return on a file chooses it.
TEST_F(OnTheDisplay, AFileDialogWithoutAScriptedAnswerOpensItsWindow) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "zemra-display-nav";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "only.lbs") << "x";
  setnavanswer(nullptr);
  tXNavInfo info;
  info.path = dir.string();
  info.filter = ".lbs";
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  ASSERT_EQ(XNavigate(kNavOpen, info, 0), 0);
  EXPECT_TRUE(info.flags & tXNavInfo::kNavConfirmed);
  EXPECT_EQ(info.name, "only.lbs");
  fs::remove_all(dir);
}

// A message sheet on a display waits for the user (without one it goes at
// once): an interrupt from the terminal ends it with no button chosen, as
// Escape does, and the parent is left without it.
TEST_F(OnTheDisplay, AnInterruptFromTheTerminalEndsAMessageSheetWithNoButton) {
  tqwnd parent(nullptr, qrect{100, 100, 299, 499}, 0, 0);
  parent.tofront(1, 1);
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    int32_t answer = 7;
    const bool unaided = terminalsignal::endsloop(
        sig,
        [&] {
          message_sheet_info_struct info(kSheetOkCancel, "Save changes?", "They are lost otherwise.", 1, 0, 0);
          answer = openMessageSheet(parent, info);
        },
        [] {
          SDL_Event e{};
          e.type = SDL_KEYDOWN;
          e.key.keysym.sym = SDLK_RETURN;
          SDL_PushEvent(&e);
        });
    EXPECT_EQ(answer, -1) << "no button: neither the default nor Cancel";
    EXPECT_TRUE(unaided) << "the sheet waited on after the signal";
    EXPECT_EQ(interruptsignal(), sig);
    EXPECT_EQ(parent.attached, nullptr);
    EXPECT_EQ(modalSheetParent(), nullptr);
    terminalsignal::forget();
  }
}

// An event pushed from another thread while the main thread waits makes
// SDL send a wake-up to one of the program's windows over a connection of
// its own; the main thread may close that window meanwhile, and the server,
// reading the two connections in its own order, answers the wake-up with
// BadWindow. That error is let pass (and counted): first a send to a
// window already destroyed, then, several times over, the race itself, its
// order fixed by holding the server: a thread pushes an event while the
// main thread waits with a pop-up open, the server holds the wake-up back
// until the pop-up is gone, and the next wake-ups read the error.
TEST_F(OnTheDisplay, AWakeUpThatFindsItsWindowClosedLeavesTheProgramRunning) {
  ASSERT_TRUE(xerrors::installed());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  Display* d = info.info.x11.display;
  int32_t before = xerrors::passed();
  const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(d, gone);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = gone;
  e.xclient.format = 8;
  XSendEvent(d, gone, False, NoEventMask, &e);
  XSync(d, False);
  EXPECT_EQ(xerrors::passed(), before + 1);

  // The thread pushes one event each time it is asked, after a pause that
  // lets the main thread settle into its wait.
  std::atomic<int> asked{0};
  std::atomic<bool> stop{false};
  std::thread pusher([&] {
    int done = 0;
    while (!stop.load()) {
      if (asked.load() == done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      SDL_Event pushed{};
      pushed.type = SDL_USEREVENT;
      SDL_PushEvent(&pushed);
      ++done;
    }
  });
  const auto drain = [] {
    SDL_Event got;
    while (SDL_PollEvent(&got)) {
    }
  };
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    before = xerrors::passed();
    // The newest window is the one SDL wakes.
    auto* popup = new OSwindow(qrect{200, 200, 239, 319}, 0, kOSclassOverlay);
    SDL_ShowWindow(popup->sdl());
    XSync(d, False);
    drain();
    XGrabServer(d);
    XSync(d, False);
    asked.fetch_add(1);
    // Until the pushed event arrives: the window's own events may come
    // first, and the wake-up goes out only while the queue is empty.
    SDL_Event got;
    while (SDL_WaitEventTimeout(&got, 200) != 0 && got.type != SDL_USEREVENT) {
    }
    delete popup;
    XUngrabServer(d);
    XSync(d, False);
    // The error comes back on SDL's connection, read as it sends the next
    // wake-ups.
    const uint32_t until = SDL_GetTicks() + 3000;
    while (xerrors::passed() == before && SDL_GetTicks() < until) {
      drain();
      asked.fetch_add(1);
      SDL_WaitEventTimeout(&got, 100);
    }
    EXPECT_EQ(xerrors::passed(), before + 1);
  }
  stop.store(true);
  pusher.join();
  drain();
}

// Any other X error still ends the program, as Xlib's own handler does.
TEST_F(OnTheDisplay, AnyOtherXErrorStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  Display* d = info.info.x11.display;
  EXPECT_EXIT(
      {
        const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(d, gone);
        XMapWindow(d, gone);
        XSync(d, False);
      },
      ::testing::ExitedWithCode(1), "X Error");
}

}  // namespace
