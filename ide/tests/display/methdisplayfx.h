#pragma once
// What the method editor's tests on a real X display share: the settings
// of the golden pictures, the wait until a window is shown, points of a
// pane in its window, and mouse buttons queued as the display sends them.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "ide/tests/methfixture.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace methtest {

class methdisplayfx : public methfx {
 protected:
  void SetUp() override {
    // The golden pictures are the method editor's.
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    methfx::SetUp();
  }
  // Until the window is shown and nothing waits to be painted.
  static void settle(OSwindow* os) {
    const uint32_t until = SDL_GetTicks() + 2000;
    while (SDL_GetTicks() < until) {
      wndevents::dispatchEvents(10);
      if (!os->updatepending() && os->presents() > 0) break;
    }
  }
  // Until the window has the display's keys and the program is in front:
  // on a loaded machine the display may tell of a focus change late, and
  // keys that arrive while the program is in the background go nowhere.
  static bool infront(OSwindow* os) {
    const uint32_t until = SDL_GetTicks() + 2000;
    os->takefocus();
    while (SDL_GetTicks() < until) {
      wndevents::dispatchEvents(10);
      if (!tqwnd::inback() && SDL_GetKeyboardFocus() == SDL_GetWindowFromID(os->id())) return true;
    }
    return false;
  }
  // A point of a pane (its client coordinates) in the window's.
  static qpoint inwindow(tqfld* pane, int32_t x, int32_t y) {
    qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(pane->hwnd(), WNDgetParent(pane->frameHwnd()), &p);
    return p;
  }
  // A press and a release of a button at a point of the window, queued as
  // the display sends them.
  static void pushclick(OSwindow* os, uint8_t which, const qpoint& p) {
    pushbutton(os, which, p, SDL_MOUSEBUTTONDOWN);
    pushbutton(os, which, p, SDL_MOUSEBUTTONUP);
  }
  static void pushbutton(OSwindow* os, uint8_t which, const qpoint& p, uint32_t type) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = os->id();
    e.button.button = which;
    e.button.clicks = 1;
    e.button.x = p.h;
    e.button.y = p.v;
    SDL_PushEvent(&e);
  }
};

}  // namespace methtest
