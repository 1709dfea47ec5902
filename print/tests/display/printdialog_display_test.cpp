// The print dialog on a real X display (the test command runs this program
// under xvfb-run): what the X server shows is the window's back buffer and
// the dialog's golden picture; clicks sent through the X server while the
// dialog's modal wait runs choose landscape and confirm it. Without a
// display the test fails: it is never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/printsession.h"
#include "print/printwindow.h"

#include "platform/tests/display/xreadback.h"

namespace {

// Until the window is shown and nothing waits to be painted.
void settle(OSwindow* os) {
  const uint32_t until = SDL_GetTicks() + 2000;
  while (SDL_GetTicks() < until) {
    wndevents::dispatchEvents(10);
    if (!os->updatepending() && os->presents() > 0) break;
  }
}

// A press and release of the first button at (x, y) of an X window, from
// a connection of the caller's own (the user's side of the display).
void clickThroughX(Window w, const qrect& r) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
  for (int type : {ButtonPress, ButtonRelease}) {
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
  XCloseDisplay(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST(PrintDialogOnTheDisplay, RealClicksChooseLandscapeAndConfirm) {
  setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/print/tests/data", 1);
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
  WND_init();
  ASSERT_TRUE(OSvideo());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  PRIopen();
  PRIpageSetup setup;
  PRIprintSession session;
  PRIfillSession(session, setup, true);
  PRIprintChoices choices = PRIchoicesOf(session, setup, true);
  choices.printers = {"office", "zemra-test"};
  choices.printer = 1;
  PRIprintWindow window(choices, session);
  OSwindow* os = window.oswindow();
  ASSERT_NE(os, nullptr);
  settle(os);
  cairo_surface_t* shown = xreadback::readback(os, PRIprintWindow::kWidth, PRIprintWindow::kHeight);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, PRIprintWindow::kWidth, PRIprintWindow::kHeight), 0);
  EXPECT_TRUE(golden::matches(shown, "printdialog_setup", golden::tolerance{8, 60}));
  cairo_surface_destroy(shown);

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(os->id()), &info));
  const Window xw = info.info.x11.window;
  const std::vector<int32_t> lines = window.lines();
  int32_t landscape = -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == PRIprintWindow::kLandscape) landscape = static_cast<int32_t>(i);
  ASSERT_GE(landscape, 0);
  // The user clicks while the dialog waits.
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clickThroughX(xw, PRIprintWindow::linerect(landscape));
    clickThroughX(xw, PRIprintWindow::okrect());
  });
  const bool confirmed = window.run();
  user.join();
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(choices.orientation, 2);
  PRIclose();
}

}  // namespace
