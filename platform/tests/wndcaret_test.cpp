// The caret, cursors and window timers: hide counts and blinking in the
// back buffer, the cursor for a window and the clipped mouse position,
// timers firing through SDL's queue, killed in their own handler, held
// back during a paint, and the ids of window-less timers.

#include <SDL2/SDL.h>

#include "platform/cursor.h"
#include "platform/pixdraw.h"
#include "platform/wndevents.h"
#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class Caret : public WindowTest {};

TEST_F(Caret, ShownOnlyAfterAsManyShowsAsHidesAndBlinkingInTheBackBuffer) {
  recorder& p = proc(0xFFFFFF);
  HWNDstruct* w = child(root, p, rect(20, 20, 59, 119));
  update();
  WNDcreateCaret(w, 2, 10);
  EXPECT_FALSE(WNDcaretShown());
  qpoint at{5, 7};
  WNDsetCaretPos(&at);
  EXPECT_FALSE(WNDcaretShown());  // hidden: not drawn where it went
  EXPECT_EQ(pixel(os, 20 + 7, 20 + 5), 0xFFFFFFu);
  WNDhideCaret();
  WNDshowCaret();
  EXPECT_FALSE(WNDcaretShown());
  WNDshowCaret();
  EXPECT_TRUE(WNDcaretShown());
  EXPECT_EQ(pixel(os, 20 + 7, 20 + 5), 0x000000u);  // inverted white
  EXPECT_EQ(pixel(os, 20 + 9, 20 + 5), 0xFFFFFFu);  // two wide
  WNDcaretBlink(true);
  EXPECT_FALSE(WNDcaretShown());
  EXPECT_EQ(pixel(os, 20 + 7, 20 + 5), 0xFFFFFFu);
  WNDcaretBlink(false);  // not before the blink interval
  EXPECT_FALSE(WNDcaretShown());
  WNDcaretBlink(true);
  EXPECT_TRUE(WNDcaretShown());
  // A paint of its window takes it away and puts it back.
  WNDredrawWindow(w, nullptr, nullptr, kRDWarea);
  EXPECT_TRUE(WNDcaretShown());
  EXPECT_EQ(pixel(os, 20 + 7, 20 + 5), 0x000000u);
  WNDdestroyCaret(w);
  EXPECT_EQ(WNDcaretWindow(), nullptr);
  EXPECT_EQ(pixel(os, 20 + 7, 20 + 5), 0xFFFFFFu);
}

// Waiting for the user, the program's event passes blink the caret once
// its interval has passed (a modal wait runs no idle step of its own).
TEST_F(Caret, AnEventPassBlinksTheCaretOnceItsIntervalPassed) {
  recorder& p = proc(0xFFFFFF);
  HWNDstruct* w = child(root, p, rect(20, 20, 59, 119));
  update();
  WNDcreateCaret(w, 2, 10);
  qpoint at{5, 7};
  WNDsetCaretPos(&at);
  WNDshowCaret();
  ASSERT_TRUE(WNDcaretShown());
  wndevents::dispatchEvents(0);
  EXPECT_TRUE(WNDcaretShown()) << "not before the blink interval";
  SDL_Delay(kCaretBlinkTicks * 1000 / 60 + 100);
  wndevents::dispatchEvents(0);
  EXPECT_FALSE(WNDcaretShown());
  EXPECT_EQ(pixel(os, 20 + 7, 20 + 5), 0xFFFFFFu);
  WNDdestroyCaret(w);
}

TEST_F(Caret, CursorsForWindowsAndTheClippedMouse) {
  WNDcanSetCursor = nullptr;
  doSetCursor(0);
  EXPECT_EQ(doGetCursor(), kCursorArrow);  // 0 is recorded as the arrow
  recorder& p = proc();
  HWNDstruct* outer = child(root, p, rect(0, 0, 99, 99));
  HWNDstruct* inner = child(outer, proc(), rect(10, 10, 29, 29));
  GDIcursor cursor;
  GDIcursor* own = &cursor;
  WNDsetWindowCursor(outer, own);
  doCheckCursor(inner, kHTclient);
  EXPECT_EQ(doGetCursor(), reinterpret_cast<intptr_t>(own));
  doCheckCursor(inner, kHTborder);
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  WNDsetWindowCursor(outer, nullptr);
  // Clipped to 100, 100 to 200, 200 with the mouse at 50, 300.
  qpoint g{50, 300};
  WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &g);
  WNDsetMouseState(g, false, false);
  const qrect clip{100, 100, 200, 200};
  WNDclipCursor(&clip);
  qpoint p2;
  WNDgetCursorPos(&p2);
  EXPECT_EQ(p2.v, 100);
  EXPECT_EQ(p2.h, 200);
  WNDclipCursor(nullptr);
  WNDgetCursorPos(&p2);
  EXPECT_EQ(p2.h, 300);
}

class Timers : public WindowTest {
 protected:
  // Runs the event loop for a while.
  void run(int32_t ms) {
    const uint32_t until = SDL_GetTicks() + static_cast<uint32_t>(ms);
    while (SDL_GetTicks() < until) wndevents::dispatchEvents(5);
  }
};

TEST_F(Timers, FireAsMessagesAndOnlyOnceSetAgain) {
  recorder& p = proc();
  HWNDstruct* w = child(root, p, rect(0, 0, 9, 9));
  EXPECT_EQ(WNDsetTimer(w, 7, 100000, nullptr), 7u);
  EXPECT_EQ(WNDsetTimer(w, 7, 15, nullptr), 7u);  // the same timer, now every 15 ms
  run(120);
  EXPECT_GE(p.count(kWMtimer), 2);
  EXPECT_EQ(p.last(kWMtimer)->wParam, 7u);
  EXPECT_EQ(WNDkillTimer(w, 7), 1);
  EXPECT_EQ(WNDkillTimer(w, 8), 0);
  run(30);
  p.clear();
  run(60);
  EXPECT_EQ(p.count(kWMtimer), 0);
  EXPECT_EQ(WNDkillTimer(w, 7), 0);  // deleted after the firing that followed
  EXPECT_EQ(WNDsetTimer(reinterpret_cast<HWNDstruct*>(0x3000), 1, 10, nullptr), 0u);
}

TEST_F(Timers, AKilledTimerInItsOwnHandlerAndTheDeletedWindowsTimers) {
  recorder& p = proc();
  HWNDstruct* w = child(root, p, rect(0, 0, 9, 9));
  p.hook = [&](HWNDstruct* h, unsigned msg, unsigned long id, unsigned long, uint32_t& answer) {
    if (msg != kWMtimer) return false;
    WNDkillTimer(h, static_cast<unsigned>(id));
    answer = 0;
    return true;
  };
  WNDsetTimer(w, 1, 10, nullptr);
  run(100);
  EXPECT_EQ(p.count(kWMtimer), 1);
  recorder& q = proc();
  HWNDstruct* gone = child(root, q, rect(0, 0, 9, 9));
  WNDsetTimer(gone, 2, 10, nullptr);
  WNDdestroyWindow(gone);
  run(60);
  EXPECT_EQ(q.count(kWMtimer), 0);
}

int gCalls = 0;
unsigned gLastId = 0;
void timerCallback(HWNDstruct*, unsigned msg, unsigned id, unsigned long seconds) {
  EXPECT_EQ(msg, kWMtimer);
  EXPECT_GT(seconds, 0u);
  gCalls++;
  gLastId = id;
}

TEST_F(Timers, WindowlessTimersNeedACallbackAndTakeIdsInTurn) {
  EXPECT_EQ(WNDsetTimer(nullptr, 0, 10, nullptr), 0u);
  const unsigned a = WNDsetTimer(nullptr, 0, 10, timerCallback);
  const unsigned b = WNDsetTimer(nullptr, 0, 100000, timerCallback);
  EXPECT_GE(a, kFirstTimerId);
  EXPECT_EQ(b, a + 1);
  gCalls = 0;
  run(60);
  EXPECT_GE(gCalls, 1);
  EXPECT_EQ(gLastId, a);
  WNDkillTimer(nullptr, a);
  WNDkillTimer(nullptr, b);
  run(30);
}

TEST_F(Timers, ATimerFiringDuringAPaintWaitsASecond) {
  recorder& p = proc();
  HWNDstruct* w = child(root, p, rect(0, 0, 9, 9));
  update();
  HDCstruct* dc = WNDstartDraw(w);
  WNDsetTimer(w, 3, 10, nullptr);
  run(60);  // it fires meanwhile, and is held back
  WNDendDraw(w, dc);
  const uint32_t ended = SDL_GetTicks();
  EXPECT_EQ(p.count(kWMtimer), 0);
  while (p.count(kWMtimer) == 0 && SDL_GetTicks() - ended < 3000) wndevents::dispatchEvents(5);
  const uint32_t waited = SDL_GetTicks() - ended;
  EXPECT_EQ(p.count(kWMtimer), 1);
  EXPECT_GE(waited, 800u);
  EXPECT_LE(waited, 1500u);
  WNDkillTimer(w, 3);
}

}  // namespace
