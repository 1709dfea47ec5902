// The event recipient dialog on a real X display (the test command runs
// this program under xvfb-run): the programs of this user on a bus of the
// test's own are listed; the X server's arrow key and Return choose one, a
// click on Reload lists a program started since, a click on Cancel cancels.
// The window is read back from outside and compared with a golden picture.
// Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/aevents.h"
#include "app/qmain.h"
#include "app/recipdialog.h"
#include "platform/busdoor.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/privatebus.h"
#include "platform/tests/tempdir.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include "platform/tests/display/xreadback.h"
#include "app/tests/display/xuser.h"

namespace {

using namespace std::chrono_literals;

using apptest::xuser;
using apptest::xwindowof;

int16_t noanswer(const aeevent&, aereply&) { return 0; }

class RecipientsOnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::opendisplay("recipients-display-", dir);
    if (HasFatalFailure()) return;
    app = std::make_unique<qmain>();
    bus = std::make_unique<privatebus>();
    ASSERT_FALSE(bus->address().empty());
    ASSERT_EQ(aevents::initAppleEvents(), 0);
    std::string error;
    ASSERT_TRUE(other.open("org.zemra.Zemra.other", &noanswer, error)) << error;
  }
  void TearDown() override {
    later.close();
    other.close();
    aevents::AppleEventTerm();
    bus.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Lets the dialog show and the X server's events reach it.
  static void settle(recipientdialog& d, std::chrono::milliseconds how = 500ms) {
    const auto until = std::chrono::steady_clock::now() + how;
    while (std::chrono::steady_clock::now() < until && !d.finished()) d.pump(20);
  }
  static void clickfield(const xuser& x, Window w, recipientdialog& d, int32_t field) {
    const qrect r = d.fieldrect(field);
    x.click(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    settle(d);
  }

  std::string dir;
  std::unique_ptr<qmain> app;
  std::unique_ptr<privatebus> bus;
  busdoor other, later;
};

TEST_F(RecipientsOnTheDisplay, KeysChooseAndReloadShowsAProgramStartedSince) {
  recipientdialog d("Choose a recipient", "Choose the program to send events to:");
  const Window xw = xwindowof(d.window());
  ASSERT_NE(xw, 0u);
  xuser x;
  XSetInputFocus(x.d, xw, RevertToParent, CurrentTime);
  XSync(x.d, False);
  settle(d);
  ASSERT_EQ(d.lines().size(), 1u);
  std::string error;
  ASSERT_TRUE(later.open("org.zemra.Zemra.later", &noanswer, error)) << error;
  clickfield(x, xw, d, recipientdialog::kFieldReload);
  ASSERT_EQ(d.lines().size(), 2u) << "Reload lists the program started since";
  ASSERT_EQ(d.current(), 0);
  const std::string second = d.lines()[1].substr(0, d.lines()[1].find('\t'));
  x.key(xw, XK_Down);
  settle(d);
  EXPECT_EQ(d.current(), 1);
  x.key(xw, XK_Return);
  settle(d);
  ASSERT_TRUE(d.finished());
  EXPECT_EQ(d.result(), 0);
  EXPECT_EQ(d.chosen(), second);
}

TEST_F(RecipientsOnTheDisplay, CancelIsClickedAndTheWindowIsFinished) {
  recipientdialog d("Choose a recipient", "Choose the program to send events to:");
  const Window xw = xwindowof(d.window());
  ASSERT_NE(xw, 0u);
  xuser x;
  settle(d);
  // Where the programs run from depends on the build: the picture shows
  // two of a fixed place.
  d.showlines({"org.zemra.Zemra.p4242\t/usr/bin/zemra", "org.zemra.Zemra.p77\t/opt/zemra/bin/zemra"});
  settle(d);
  cairo_surface_t* s = xreadback::readback(d.window(), recipientdialog::kWidth, recipientdialog::kHeight);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "display_recipient_dialog", {48, 400}));
  cairo_surface_destroy(s);
  clickfield(x, xw, d, recipientdialog::kFieldCancel);
  ASSERT_TRUE(d.finished());
  EXPECT_EQ(d.result(), kAEErrUserCanceled);
}

}  // namespace
