#pragma once
// What the field tests on a real X display share: a window of the field
// tests' kind shown on the X display the test command starts, settled
// until nothing waits to be painted, real X clicks sent by a connection
// of their own, and what the X server shows compared with the back buffer
// and a golden picture of the field tests.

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

// Events dispatched for a while (what the server sent arrives).
inline void dispatchfor(uint32_t ms) {
  const uint32_t until = SDL_GetTicks() + ms;
  while (SDL_GetTicks() < until) wndevents::dispatchEvents(10);
}

// The real X pointer warped to a point of a window's content by a
// connection of the test's own (as another client's input arrives), left
// open for what it sends next; null when the window is no X window.
inline Display* xpointerat(OSwindow* os, int x, int y, Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(os->sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return nullptr;
  w = info.info.x11.window;
  XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
  XSync(d, False);
  return d;
}

// A real X click: a press and a release sent at a point of a window's
// content, then the events dispatched until the window settles (or the
// window after, where the click closes the one clicked). False when the
// window is no X window.
inline bool xclick(OSwindow* os, int x, int y, OSwindow* after = nullptr) {
  Window w = 0;
  Display* d = xpointerat(os, x, y, w);
  if (d == nullptr) return false;
  // The pointer's arrival reaches the window first: a press before it, on
  // a window just shown, can be lost.
  dispatchfor(150);
  for (int type : {ButtonPress, ButtonRelease}) {
    xreadback::sendbutton(d, w, type, x, y);
    XSync(d, False);
    // Each half reaches the window before the next is sent.
    dispatchfor(150);
  }
  XCloseDisplay(d);
  settle(after != nullptr ? after : os);
  return true;
}

// The real X pointer moved over a point of a window's content (the server
// sends the window its motion), then the events dispatched until the
// window settles. False when the window is no X window.
inline bool xmove(OSwindow* os, int x, int y) {
  Window w = 0;
  Display* d = xpointerat(os, x, y, w);
  if (d == nullptr) return false;
  XCloseDisplay(d);
  dispatchfor(150);
  settle(os);
  return true;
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
