#pragma once
// What the field tests on a real X display share: a window of the field
// tests' kind shown on the X display the test command starts, settled
// until nothing waits to be painted, and what the X server shows compared
// with the back buffer and a golden picture of the field tests.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fields/tests/textfieldfx.h"
#include "platform/oswindow.h"
#include "platform/tests/display/xreadback.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace fieldtest {

// Until the window is shown and nothing waits to be painted.
inline void settle(OSwindow* os) {
  const uint32_t until = SDL_GetTicks() + 2000;
  while (SDL_GetTicks() < until) {
    wndevents::dispatchEvents(10);
    if (!os->updatepending() && os->presents() > 0) break;
  }
}

template <int32_t W, int32_t H>
class OnTheDisplay : public textfieldfx<W, H> {
 protected:
  void SetUp() override {
    // The golden pictures are the field tests'.
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/fields/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    textfieldfx<W, H>::SetUp();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  }
  // What the server shows is the back buffer, and the golden picture.
  void shows(const char* name) {
    settle(this->os);
    cairo_surface_t* shown = xreadback::readback(this->os, W, H);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(xreadback::differing(this->os->backbuffer(), shown, W, H), 0);
    EXPECT_TRUE(golden::matches(shown, name, golden::tolerance{8, 60}));
    cairo_surface_destroy(shown);
  }
};

}  // namespace fieldtest
