// The report class editor on a real X display (the test command runs this
// program under xvfb-run): a press, a drag and a release the X server
// sends move an object of the report on its paper, its record keeps the
// line and place it was let go on, and the window read back from the
// screen shows it there, each object's name inside its frame. Without a display the test fails: it is never
// skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "fields/tqfrepfields.h"
#include "fields/tqwfld.h"
#include "ide/repdesign.h"
#include "ide/repmod.h"
#include "ide/tests/editorfx.h"
#include "ide/tests/repdesignfx.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/wrrecords.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include "platform/tests/display/xreadback.h"

namespace {

using namespace std::chrono_literals;

constexpr int kShotW = 400, kShotH = 200;

class ReportDesignOnTheDisplay : public roottest::rootfx {
 protected:
  void SetUp() override {
    // The golden pictures are the editor's.
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    config = maketempdir("repdesign-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    rootfx::SetUp();
    // A click reaches the field as a field event, which the loop runs.
    if (mainStack == nullptr) stacksStart();
    WND_init();
    GDI_init();
    rep = newclass("Invoice", kFmtReport);
    // Entry fields on lines 2 and 6 with a section on line 4 between them.
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,2,0.5,0.25,1)");
    run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,4,0,0,0)");
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,6,0.5,0.25,1)");
    locptype at;
    at.set(fmtref{host.get(), rep});
    window = std::make_unique<repdesignwindow>();
    ASSERT_TRUE(window->make(qrect{100, 100, 100 + kShotH - 1, 100 + kShotW - 1}, at));
    os = window->os;
    field = window->field;
    designer = window->designer;
    // The class shown by name.
    fldval v;
    v.setchar(str255("Invoice", kCsetNative), 0);
    fldval* parms[1] = {&v};
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(field->udAttrib(&item, 539, tqfld::kOpAssign, 0, vp, result));
    WNDshowTopLevel(os, true);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
    xwin = info.info.x11.window;
    settle(500ms);
  }
  void TearDown() override {
    window.reset();
    rootfx::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }
  // One turn of the program's loop: the display's events, what they left
  // on the stacks, and the windows drawn.
  static void pass() {
    wndevents::dispatchEvents(20);
    while (eventpass()) {
    }
    wndevents::updateWindows();
  }
  static void settle(std::chrono::milliseconds how) {
    const auto until = std::chrono::steady_clock::now() + how;
    while (std::chrono::steady_clock::now() < until) {
      pass();
    }
  }
  // Runs the window's events while the user's thread plays.
  template <class F>
  void play(F user) {
    bool done = false;
    std::thread t([&] {
      user();
      done = true;
    });
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < until) {
      pass();
    }
    t.join();
    settle(300ms);
  }
  int32_t column(short n, short c) {
    classholder h(fmtref{host.get(), rep});
    crbtype* record = h.get() != nullptr ? wrrec::recordof(*h.get(), n, 0) : nullptr;
    return record != nullptr ? static_cast<int32_t>(record->getlong(c)) : INT32_MIN;
  }

  std::string config;
  int32_t rep = 0;
  tqitemref item;
  std::unique_ptr<repdesignwindow> window;
  OSwindow* os = nullptr;
  tqfURepMod* field = nullptr;
  tqfRepModClient* designer = nullptr;
  Window xwin = 0;
};

TEST_F(ReportDesignOnTheDisplay, TheMouseMovesAnObjectToAnotherLine) {
  // The records are put in order after the move: the entry is found by
  // its ident.
  const int32_t ident = designer->objects()[0].ident;
  const auto number = [&]() {
    for (const tqfRepModClient::object& o : designer->objects())
      if (o.ident == ident) return o.number;
    return static_cast<short>(0);
  };
  ASSERT_EQ(designer->objects()[0].shown().top, 24);
  cairo_surface_t* shot = nullptr;
  play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    // A press selects the first entry and the drag from it moves it an
    // inch and a half right and 60 points down.
    XWarpPointer(d, 0, xwin, 0, 0, 0, 0, 50, 30);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
    xreadback::sendbutton(d, xwin, ButtonPress, 50, 30);
    XFlush(d);
    std::this_thread::sleep_for(50ms);
    for (int k = 1; k <= 4; ++k) {
      xreadback::sendmotion(d, xwin, 50 + 108 * k / 4, 30 + 60 * k / 4);
      std::this_thread::sleep_for(40ms);
    }
    xreadback::sendbutton(d, xwin, ButtonRelease, 158, 90);
    XFlush(d);
    std::this_thread::sleep_for(400ms);
    XSync(d, False);
    shot = xreadback::image(d, xwin, 0, 0, kShotW, kShotH);
    XCloseDisplay(d);
  });
  // 90 fell on line 6 (from 82 before the move): the entry stands at its
  // top, two inches from the paper's left edge, beside the other one.
  EXPECT_EQ(column(number(), convrec::kObjTop), 6);
  EXPECT_EQ(column(number(), 8), 0);
  EXPECT_EQ(column(number(), convrec::kObjLeft), 2000);
  // Drawn there, line 2 now empty and so lower.
  bool drawn = false;
  for (const tqfRepModClient::object& o : designer->objects())
    drawn = drawn || (o.ident == ident && o.shown().top == designer->linetop(6) && o.shown().left == 144);
  EXPECT_TRUE(drawn);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "report_object_moved_on_display", {48, 300}));
  cairo_surface_destroy(shot);
}

// The paper has a window of its own under the objects': a click the X
// server sends to a place of the paper off the objects reaches the design
// area there, which clears the selection.
TEST_F(ReportDesignOnTheDisplay, AClickOnThePaperBesideTheObjectsClearsTheSelection) {
  ASSERT_TRUE(designer->paper().haswindow());
  designer->selectobject(0, true);
  ASSERT_EQ(designer->selected().size(), 1u);
  // A point of the paper, inside the window, that no object covers.
  const qpoint at{static_cast<int16_t>(kShotH - 20), static_cast<int16_t>(kShotW - 60)};
  for (const tqfRepModClient::object& o : designer->objects())
    ASSERT_FALSE(at.h >= o.shown().left && at.h <= o.shown().right && at.v >= o.shown().top && at.v <= o.shown().bottom)
        << "an object lies under the click";
  qrect place{}, area{};
  WNDgetWindowRect(designer->paper().hwnd(), &place);
  WNDgetWindowRect(designer->hwnd(), &area);
  ASSERT_TRUE(at.h + area.left >= place.left && at.h + area.left <= place.right && at.v + area.top >= place.top &&
              at.v + area.top <= place.bottom)
      << "the click falls on the paper's window";
  play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XWarpPointer(d, 0, xwin, 0, 0, 0, 0, at.h, at.v);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
    xreadback::sendbutton(d, xwin, ButtonPress, at.h, at.v);
    XFlush(d);
    std::this_thread::sleep_for(50ms);
    xreadback::sendbutton(d, xwin, ButtonRelease, at.h, at.v);
    XFlush(d);
    std::this_thread::sleep_for(300ms);
    XSync(d, False);
    XCloseDisplay(d);
  });
  EXPECT_TRUE(designer->selected().empty());
}


// The report class editor on the display: its rulers, the strip with the
// sections' names and brackets, the page with its margins, the bars and
// the objects, and its scroll bars, read back from the screen.
TEST_F(ReportDesignOnTheDisplay, TheClassEditorShowsItsPaperStripAndRulers) {
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kReportHeading,1,0,0,0)");
  for (const char* side : {"top", "left", "right"})
    run((std::string("Do $clib.$classes.Invoice.$") + side + "margin.$assign(0.5)").c_str());
  editortest::designsvc svc;
  appservice* const was = setappservice(&svc);
  host->setcuruser(0);
  const fmtref cls{host.get(), rep};
  ASSERT_EQ(tqcFmtref(kEditReport, cls).run(), 0);
  tqfRepMod* editor = tqfRepMod::find(cls);
  ASSERT_NE(editor, nullptr);
  OSwindow* shown = editor->getwnd()->window();
  ASSERT_NE(shown, nullptr);
  WNDshowTopLevel(shown, true);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(shown->sdl(), &info));
  const Window xeditor = info.info.x11.window;
  settle(500ms);
  cairo_surface_t* shot = nullptr;
  play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSync(d, False);
    shot = xreadback::image(d, xeditor, 0, 0, 800, 600);
    XCloseDisplay(d);
  });
  ASSERT_NE(shot, nullptr);
  // The strip's bracket of the heading (red: all connections show and
  // the heading is current) runs down its left side.
  tqfRepModClient* designer = editor->designer();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->stripwidth(), 152);
  EXPECT_TRUE(golden::matches(shot, "report_editor_on_display", {48, 400}));
  cairo_surface_destroy(shot);
  delete editor;
  setappservice(was);
}

}  // namespace
