// The desktop's events through the program's own loop: a window's close
// box pushed as an SDL event reaches the window instance's close event and
// closes it, a click on the close box that the handler discards keeps it,
// and a modal wait ends when its window is closed from the desktop.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/deskevents.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

class DeskWindows : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    WND_init();
    startDeskEvents();
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fieldsfx::TearDown();
  }
};

void pushClose(tqwnd* w) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = w->window()->id();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

// Runs what the desktop's events pushed until nothing is left.
void settle() {
  wndevents::dispatchEvents(0);
  while (eventpass()) {
  }
}

TEST_F(DeskWindows, TheCloseBoxSendsTheCloseEventAndClosesUnlessDiscarded) {
  method(win, 0, "$event", "on event 23\nset #S1 to concat(#S1,'E')\nif v=1\nend event handling (discard event)\nend if");
  method(win, 0, "$construct", "set v to 1");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  pushClose(w->getwnd());
  settle();
  EXPECT_EQ(log(), "E");
  ASSERT_NE(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr) << "the handler discarded it";
  run("set n to $root.$windows.w1.$setv(2)");
  pushClose(w->getwnd());
  settle();
  EXPECT_EQ(log(), "E");
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
}

TEST_F(DeskWindows, AModalWaitEndsWhenItsWindowClosesFromTheDesktop) {
  auto* w = new tqwnd(nullptr, qrect{10, 10, 100, 200}, 0, 0);
  w->tofront(1, 1);
  const int32_t serial = w->waunq;
  auto* wait = new tqcModal(serial);
  mainStack->push(wait);
  pushClose(w);
  EXPECT_TRUE(eventloop(wait));
  EXPECT_EQ(tqwnd::findWindowOfSerial(serial), nullptr);
  while (eventpass()) {
  }
  EXPECT_TRUE(mainStack->empty());
}

}  // namespace
