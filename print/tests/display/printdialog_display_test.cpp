// The print dialog and the preview on a real X display (the test command
// runs this program under xvfb-run): what the X server shows is the
// window's back buffer (and the dialog's golden picture); clicks sent
// through the X server choose landscape and confirm the dialog during its
// modal wait, and press the preview's toolbar button that shows the job in
// the page view. Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pridevices.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/priscreen.h"
#include "print/pristore.h"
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
  XFlush(d);
  // The pointer coming in may give the window the focus, and SDL drops a
  // click that follows a focus change within 10 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

// The X window of a platform window.
Window xwindowOf(OSwindow* os) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(os->id()), &info)) return 0;
  return info.info.x11.window;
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

  const Window xw = xwindowOf(os);
  ASSERT_NE(xw, 0u);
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

// A job's owner that hands the preview's job commands to the engine.
class previewOwner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) override {
    if (message >= kPriCmdPrint && message <= kPriCmdZoom)
      return static_cast<int32_t>(PRIdefOutputProc(job, job->device, message, reinterpret_cast<uintptr_t>(lparam), 0, 0));
    return 0;
  }
};

TEST(PreviewOnTheDisplay, TheToolbarTakesARealClick) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
  ASSERT_EQ(csetclass::initialise(), 0);
  gxmachine().Start();
  const bool madeStacks = mainStack == nullptr;
  stacksStart();
  WND_init();
  // SDL drops a click that it handles within 10 ms of the focus coming in;
  // on a loaded machine the pointer's arrival and the click are handled in
  // one pass however far apart they were sent, and the click is lost. What
  // is tested here is the toolbar, not that rule.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  ASSERT_TRUE(OSvideo());
  PRIopen();
  PRIdestParmStruct dest;
  PRIinitDestinationParms(&dest);
  dest.mDevice = kDevScreen;
  dest.mWindowRect[0] = 40, dest.mWindowRect[1] = 40, dest.mWindowRect[2] = 440, dest.mWindowRect[3] = 640;
  previewOwner owner;
  PRIparmStruct parms;
  parms.dest = &dest;
  parms.owner = &owner;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  PRIjobStruct* job = parms.job;
  for (int16_t p = 1; p <= 2; ++p) {
    ASSERT_EQ(PRIstartPage(job), 0u);
    const std::string s = "page " + std::to_string(p);
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosPrintable, qpripage{1, p},
                    qprirect(kPriUnitsPerInch, kPriUnitsPerInch, 4 * kPriUnitsPerInch, 5 * kPriUnitsPerInch / 4));
    ASSERT_EQ(PRIaddObject(job, &o), 0u);
  }
  ASSERT_EQ(PRIendJob(job), 0u);
  auto* screen = dynamic_cast<PRIoutputScreen*>(job->device);
  ASSERT_NE(screen, nullptr);
  PRItqfScreen* field = screen->window();
  OSwindow* os = field->oswindow();
  settle(os);
  const int w = os->width(), h = os->height();
  cairo_surface_t* shown = xreadback::readback(os, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, w, h), 0);
  cairo_surface_destroy(shown);
  // "Page view", the toolbar's third button, clicked through the server.
  qpoint bar{0, 0};
  WNDmapWindowPoint(field->toolbarWindow(), field->frameWindow(), &bar);
  qrect button = PRItqfScreen::buttonRect(2);
  button.top += bar.v, button.bottom += bar.v, button.left += bar.h, button.right += bar.h;
  const Window xw = xwindowOf(os);
  ASSERT_NE(xw, 0u);
  std::thread user([&] { clickThroughX(xw, button); });
  // At most 10 s: a machine loaded with other work may take long to pass
  // the click on; the loop ends as soon as the page view shows.
  const uint32_t until = SDL_GetTicks() + 10000;
  while (job->device == screen && SDL_GetTicks() < until) wndevents::dispatchEvents(20);
  user.join();
  auto* view = dynamic_cast<PRIoutputScreen*>(job->device);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view, screen);
  EXPECT_EQ(view->mDevice, kDevPreview);
  while (PRIisLiveJob(job) && job->device != nullptr) {
    PRIoutput* device = job->device;
    device->close();
    delete device;
  }
  if (PRIisLiveJob(job)) PRIkillJob(job);
  PRIclose();
  if (madeStacks) stacksEnd();
}

}  // namespace
