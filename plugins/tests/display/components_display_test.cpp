// The visual components on a real X display (the test command runs this
// program under xvfb-run): each placed on a window class whose window is
// opened and shown, what the X server shows of the field compared with the
// field as painted and with its golden picture. Without a display the
// tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/hwndint.h"
#include "platform/oswindow.h"
#include "platform/tests/display/xreadback.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "plugins/tests/compfieldfx.h"
#include "plugins/tests/compwalk.h"

namespace {

using plugintest::walkcase;

constexpr int32_t kWidth = 160, kHeight = 60;
constexpr int kMapRounds = 15, kMapRoundMs = 20;
// The animated sticks move between the read of the server's picture and
// any later one: they, and the components that draw one colour without
// data, are compared with the field as painted only.
constexpr const char* kAnimated = "DUDA";

class ComponentOnTheDisplay : public plugintest::compfieldfx, public ::testing::WithParamInterface<walkcase> {
 protected:
  ComponentOnTheDisplay() : compfieldfx(GetParam().bundle) {}
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/plugins/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    compfieldfx::SetUp();
  }
  // The events that map the window on the server, taken for a while (the
  // fixture's task does not wait for events itself).
  static void mapped() {
    for (int i = 0; i < kMapRounds; i++) {
      SDL_PumpEvents();
      SDL_Delay(kMapRoundMs);
    }
  }
  // The field's pixels as painted, as an image (0xRRGGBB).
  cairo_surface_t* painted() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int32_t y = 0; y < kHeight; y++)
      for (int32_t x = 0; x < kWidth; x++) {
        const uint32_t p = pixel(x, y);
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
      }
    cairo_surface_mark_dirty(s);
    return s;
  }
};

TEST_P(ComponentOnTheDisplay, TheServerShowsTheFieldAsPainted) {
  const walkcase& c = GetParam();
  place(c.library, c.component, kWidth, kHeight);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  OSwindow* os = wndint::oswindow(field->hwnd());
  ASSERT_NE(os, nullptr);
  ASSERT_TRUE(os->visible());
  // Once the server has mapped the window, all of it is painted again.
  mapped();
  int w = 0, h = 0;
  SDL_GetWindowSize(os->sdl(), &w, &h);
  os->invalidate(qrect{0, 0, h - 1, w - 1});
  wndevents::updateWindows();
  cairo_surface_t* shown = xreadback::readback(os, kWidth, kHeight);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, kWidth, kHeight), 0) << "the server shows the back buffer";
  cairo_surface_t* own = painted();
  EXPECT_EQ(xreadback::differing(own, shown, kWidth, kHeight), 0) << "the field as the component painted it";
  if (c.drawsdetail && std::string(c.component) != kAnimated) {
    EXPECT_TRUE(golden::matches(shown, std::string("component_") + c.component, golden::tolerance{8, 40}));
  }
  cairo_surface_destroy(own);
  cairo_surface_destroy(shown);
}

INSTANTIATE_TEST_SUITE_P(Bundles, ComponentOnTheDisplay, ::testing::ValuesIn(plugintest::kWalkCases),
                         [](const ::testing::TestParamInfo<walkcase>& info) { return std::string(info.param.component); });

}  // namespace
