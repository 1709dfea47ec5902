// The editions window on a real X display (the test command runs this
// program under xvfb-run): it lists a library's publisher and subscriber;
// the X server's click on Update now writes the publisher's edition, a
// click on the subscriber's line marks it to read its edition. The window
// is read back from outside and compared with a golden picture. Without a
// display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/editions.h"
#include "app/qmain.h"
#include "app/qrtime.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "fields/tqfhlist.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include "platform/tests/display/xreadback.h"
#include "app/tests/display/xuser.h"

namespace {

using namespace std::chrono_literals;

using apptest::xuser;

class EditionsOnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::opendisplay("editions-display-", dir);
    if (HasFatalFailure()) return;
    const char* before = std::getenv("XDG_DATA_HOME");
    kept = before ? before : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    app = std::make_unique<qmain>();
  }
  void TearDown() override {
    if (tqwnd* w = editionswindowof()) delete w;
    if (app) app->closeallapp(1, 1);
    app.reset();
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Lets the windows show and the X server's events reach the program.
  static void settle(std::chrono::milliseconds how = 500ms) {
    const auto until = std::chrono::steady_clock::now() + how;
    while (std::chrono::steady_clock::now() < until) wndevents::dispatchEvents(20);
  }
  // A point of a field of the editions window in its X window.
  static qpoint inwindow(HWNDstruct* field, qpoint at) {
    WNDmapWindowPoint(field, kHWNDport, &at);
    return at;
  }
  std::string edition(const std::string& name) const {
    std::ifstream in(dir + "/zemra/editions/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static fldfnxn named(const char* name) {
    fldfnxn r;
    locptype loc;
    EXPECT_TRUE(tqclientsvc::findname(loc, str255(name, kCsetNative), r, 0)) << name;
    return r;
  }
  static void put(const char* name, const char* text) {
    fldfnxn r = named(name);
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    dmcPutfval(r, v);
  }

  std::string dir, kept;
  std::unique_ptr<qmain> app;
};

TEST_F(EditionsOnTheDisplay, ClicksOnTheButtonAndALineActOnTheRecords) {
  const std::string path = dir + "/shop.lbs";
  {
    tqappfileStd lib;
    uchar converted = 0;
    ASSERT_EQ(lib.create(str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, converted), 0);
    lib.close();
  }
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                         0, 0),
            0);
  tqedition* ed = editionof(lib);
  ASSERT_NE(ed, nullptr);
  put("#S1", "on the display");
  ASSERT_NE(ed->addsection(kEdField, 0, 0, named("#S1"), "shown-pub"), nullptr);
  tqeditionrec* sub = ed->addsection(kEdField, 1, 0, named("#S2"), "shown-sub");
  ASSERT_NE(sub, nullptr);
  grtime().autopublish = 0;
  ASSERT_EQ(doOpeneditions(), 0);
  tqwnd* w = editionswindowof();
  ASSERT_NE(w, nullptr);
  settle();
  const Window xw = apptest::xwindowof(w->window());
  ASSERT_NE(xw, 0u);
  ASSERT_EQ(editionsshown().size(), 2u);
  cairo_surface_t* s = xreadback::readback(w->window(), w->window()->width(), w->window()->height());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "display_editions_window", {48, 400}));
  cairo_surface_destroy(s);
  xuser x;
  // Update now on the publisher's line (the current one) writes what its
  // field holds now.
  put("#S1", "written by the click");
  const qpoint update = inwindow(editionsbutton(kEditionsUpdate)->hwnd(), qpoint{8, 20});
  x.click(xw, update.h, update.v);
  settle();
  EXPECT_EQ(edition("shown-pub"), "ZEDNTwritten by the click");
  // A click on the subscriber's line makes it current and marks it to read.
  EXPECT_EQ(sub->needsupdate, 0);
  const qrect row = editionslist()->getLineRect(2);
  const qpoint line = inwindow(editionslist()->hwnd(), qpoint{row.top + 3, row.left + 20});
  x.click(xw, line.h, line.v);
  settle();
  EXPECT_EQ(editionscurrent(), 1);
  EXPECT_EQ(sub->needsupdate, 1);
}

}  // namespace
