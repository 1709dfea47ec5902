// A component that marks its own picture for painting, on a real X display
// (the test command runs this program under xvfb-run): the chart library's
// control on a shown window redraws its level rules itself when its
// property changes, and what the X server shows, on the window and on the
// screen where the window lies, is the field with its new rules.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"
#include "platform/hwnd.h"
#include "platform/hwndint.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/graphchartfx.h"
#include "windows/tests/windowsfx.h"

// Last: Xlib (which SDL's window-manager header brings) defines names
// (None, Bool, Status) the headers above use.
#include "platform/tests/display/xreadback.h"

namespace {

// The chart's paper and rules, as 0xRRGGBB (what the server holds).
constexpr uint32_t kPaper = 0xFFFFFF, kRules = 0xC0C0C0;
constexpr int kMapRounds = 15, kMapRoundMs = 20;

class OwnMarksOnTheDisplay : public plugintest::graphchartfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/plugins/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    graphchartfx::SetUp();
  }
  // The events of the server taken for a while, and what waits painted:
  // nothing here marks the window, only what the component marks itself.
  static void settled() {
    for (int i = 0; i < kMapRounds; i++) {
      SDL_PumpEvents();
      wndevents::dispatchEvents(0);
      SDL_Delay(kMapRoundMs);
    }
    wndevents::updateWindows();
  }
  // Point x, y of the chart in its window's content.
  qpoint inwindow(int32_t x, int32_t y) {
    qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(window->fldfromnum(kField)->hwnd(), window->hwnd(), &p);
    return p;
  }
  static uint32_t at(cairo_surface_t* s, const qpoint& p) {
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(data + p.v * cairo_image_surface_get_stride(s))[p.h] & 0xFFFFFF;
  }
  // What the screen (the root window) shows where the window lies.
  static cairo_surface_t* onscreen(OSwindow* os, int w, int h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(os->sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* d = info.info.x11.display;
    XSync(d, False);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return xreadback::image(d, DefaultRootWindow(d), x, y, w, h);
  }
};

// The rule halfway up crosses the space above the first bar (1 of 4): the
// paper there before, the rule once the property asks for one, as the
// server shows the window and as the screen shows it (no window of the
// component's own, unshown or black, lies over it).
TEST_F(OwnMarksOnTheDisplay, TheRulesTheComponentMarksItselfAreShown) {
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  auto* field = dynamic_cast<tqfBaseExtcomp*>(window->fldfromnum(kField));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->component(), nullptr) << "the library is loaded";
  OSwindow* os = wndint::oswindow(window->hwnd());
  ASSERT_NE(os, nullptr);
  ASSERT_TRUE(os->visible());
  int w = 0, h = 0;
  SDL_GetWindowSize(os->sdl(), &w, &h);
  ASSERT_GE(w, kLeft + kWidth);
  ASSERT_GE(h, kTop + kHeight);
  settled();
  const int32_t span = kWidth - 1 - 2 * kInset, height = kHeight - 1 - 2 * kInset;
  const qpoint above = inwindow(kInset + span / 3 / 2, kHeight - 1 - kInset - height / 2);
  cairo_surface_t* before = xreadback::readback(os, w, h);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(at(before, above), kPaper);
  cairo_surface_destroy(before);

  run("set " + kChart + ".$proplevels to 1");
  settled();
  cairo_surface_t* shown = xreadback::readback(os, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(at(shown, above), kRules) << "the server shows the rule the component marked";
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, w, h), 0) << "the server shows the back buffer";
  cairo_surface_t* screen = onscreen(os, w, h);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(xreadback::differing(screen, shown, w, h), 0) << "the screen shows the window, nothing over it";
  EXPECT_TRUE(golden::matches(screen, "graph_ownrules_display", golden::tolerance{8, 60}));
  cairo_surface_destroy(screen);
  cairo_surface_destroy(shown);
}

}  // namespace
