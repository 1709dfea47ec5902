// Help on a real X display (the test command runs this program under
// xvfb-run): the help key (F1) sent by the X server shows the library's old
// help in the program's help viewer; Shift-F1 starts the what's-this mode,
// and a click on a window then shows that window's help topic; the help
// bar opened by its preference stands along the bottom of the screen with
// a help string in it. The screen is read back from outside and compared
// with golden pictures. Without a display the tests fail: they are never
// skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/deskevents.h"
#include "app/help.h"
#include "app/helpbar.h"
#include "app/helpviewer.h"
#include "app/prefs.h"
#include "app/qmain.h"
#include "core/util/config.h"
#include "core/util/helpcontext.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include "platform/tests/display/xreadback.h"
#include "app/tests/display/xuser.h"
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

using apptest::xuser;

Window xwindowof(tqwnd* w) { return w ? apptest::xwindowof(w->window()) : 0; }

// A window whose help is topic 2 of the manual.
class helpfulproc final : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == 1045 && wParam == 5) {
      auto* info = reinterpret_cast<hlpContextInfo*>(lParam);
      info->text[2].set(file.c_str(), kCsetPlatform);
      info->context = 2;
      return 1;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
  std::string file;
};

class HelpOnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::opendisplay("help-display-", dir);
    if (HasFatalFailure()) return;
    startDeskEvents();
    app = std::make_unique<qmain>();
    manual = dir + "/manual.HLP";
    std::ofstream(manual) << "#1 Getting started\nOpen the customer file first.\n"
                             "#2 Customers\nType the customer's name, then press Tab.\n";
  }
  void TearDown() override {
    helpbar::terminate();
    if (WNDisValid(root)) WNDdestroyWindow(root);
    if (tqwnd::isValid(window)) delete window;
    app->closeallapp(1, 1);
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Lets the windows show and the X server's events reach the program.
  static void settle(std::chrono::milliseconds how = 500ms) {
    const auto until = std::chrono::steady_clock::now() + how;
    while (std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  }
  void openwindow() {
    auto* w = new tqwnd(nullptr, qrect{100, 100, 299, 399}, tqwnd::kKindDocument, 0);
    w->settitle("Customers");
    qrect client{0, 0, 199, 299};
    proc.file = manual;
    root = doCreateWindow(nullptr, w->window(), kWSvisible, 0, &proc, &client, nullptr);
    window = w;
    w->tofront(1, 1);
    settle();
  }
  // The viewer's window as the X server shows it.
  static void expectviewershot(const char* golden) {
    tqwnd* w = helpviewer::window();
    ASSERT_NE(w, nullptr);
    cairo_surface_t* s = xreadback::readback(w->window(), w->window()->width(), w->window()->height());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(golden::matches(s, golden, {48, 400}));
    cairo_surface_destroy(s);
  }

  std::string dir, manual;
  std::unique_ptr<qmain> app;
  tqwnd* window = nullptr;
  HWNDstruct* root = nullptr;
  helpfulproc proc;
};

TEST_F(HelpOnTheDisplay, ShiftF1AndAClickShowTheHelpOfThePlaceClicked) {
  openwindow();
  const Window xw = xwindowof(window);
  ASSERT_NE(xw, 0u);
  xuser x;
  XSetInputFocus(x.d, xw, RevertToParent, CurrentTime);
  XSync(x.d, False);
  settle();
  x.key(xw, XK_F1, true);
  settle();
  EXPECT_TRUE(tqhelp::whatsThisMode()) << "Shift-F1 starts the what's-this mode";
  x.click(xw, 50, 50);
  settle();
  EXPECT_FALSE(tqhelp::whatsThisMode());
  ASSERT_TRUE(helpviewer::isopen());
  EXPECT_EQ(helpviewer::title(), "manual.HLP - Customers");
  ASSERT_GE(helpviewer::lines().size(), 3u);
  EXPECT_EQ(helpviewer::lines()[2], "Type the customer's name, then press Tab.");
  expectviewershot("display_help_topic");
}

TEST_F(HelpOnTheDisplay, F1ShowsTheLibrarysHelpContents) {
  // The program runs its libraries alone: their help is the help.
  app->desktopmode = 2;
  const std::string path = dir + "/shop.lbs";
  {
    tqappfileStd lib;
    uchar converted = 0;
    ASSERT_EQ(lib.create(str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, converted), 0);
    fldval v;
    v.setchar(str255((manual + ";Shop help").c_str(), kCsetPlatform), 0);
    ASSERT_EQ(lib.setmisc(37, v, 1), 0);
    lib.close();
  }
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                         0, 0),
            0);
  openwindow();
  const Window xw = xwindowof(window);
  xuser x;
  XSetInputFocus(x.d, xw, RevertToParent, CurrentTime);
  XSync(x.d, False);
  settle();
  x.key(xw, XK_F1, false);
  settle();
  ASSERT_TRUE(helpviewer::isopen()) << "F1 shows the help";
  EXPECT_EQ(helpviewer::title(), "manual.HLP");
  EXPECT_EQ(helpviewer::lines(), (std::vector<std::string>{"Getting started", "Customers"}));
  expectviewershot("display_help_contents");
}

TEST_F(HelpOnTheDisplay, TheHelpBarStandsAlongTheBottomOfTheScreen) {
  app->prefs.setLong(cfgPrefOptionFlags, app->prefs.getLong(cfgPrefOptionFlags) | prefHelpBar);
  HLPfont font;
  tqhelp::extractFontAndSize(str255("DejaVu Sans;10", kCsetNative), font);
  gHLPdata().setHelpFont(font);
  helpbar::checkHelpBarStatus();
  ASSERT_TRUE(helpbar::isopen());
  helpbar::writeHelpString(str255("Type the customer's name, then press Tab", kCsetNative));
  settle();
  const Window xb = xwindowof(helpbar::bar()->window());
  ASSERT_NE(xb, 0u);
  xuser x;
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(x.d, xb, &a));
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(x.d, xb, DefaultRootWindow(x.d), 0, 0, &rx, &ry, &child);
  const int screenh = DisplayHeight(x.d, DefaultScreen(x.d));
  EXPECT_EQ(ry + a.height, screenh) << "the bar ends at the bottom of the screen";
  EXPECT_EQ(a.height, helpbar::bar()->getbarheight());
  cairo_surface_t* s = xreadback::readback(helpbar::bar()->window()->window(), 400, a.height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "display_helpbar", {48, 200}));
  cairo_surface_destroy(s);
}

}  // namespace
