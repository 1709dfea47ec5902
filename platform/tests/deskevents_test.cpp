// The desktop's events on the platform side: the break key in SDL's queue
// while code runs, the throttled test, the terminal's interrupt, the frame
// events of a window manager's window, application switches with their
// deferring guards, the window timers sent by the throttled test, and the
// remote connections' timers.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/cursor.h"
#include "platform/evloop.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/oswindow.h"
#include "platform/remotetimers.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"

namespace {

void pushKey(SDL_Keycode sym, Uint16 mod) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void pushWindowEvent(OSwindow* os, Uint8 what, int32_t a = 0, int32_t b = 0) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = os->id();
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  SDL_PushEvent(&e);
}

class Desk : public ::testing::Test {
 protected:
  void SetUp() override {
    WND_init();
    // The queue the tests put their events in (the window layer starts it
    // only when something needs it).
    wndevents::startEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    cancdone = 0;
    // Far enough from the last test that the queue is looked at.
    timedesc(0, -1, 1);
    SDL_Delay(kPastThrottleMs);
  }
  void TearDown() override {
    setbusy(0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    wndevents::setframeproc(nullptr);
  }
  static constexpr uint32_t kPastThrottleMs = 520;
};

TEST_F(Desk, TheBreakKeyStopsCodeOnlyWhereABreakIsAllowed) {
  // Keys typed while code runs are dropped; the break key is remembered.
  pushKey(SDLK_a, 0);
  pushKey(SDLK_PERIOD, KMOD_LCTRL);
  EXPECT_FALSE(testesc(0, 1));
  EXPECT_EQ(cancdone, 1);
  EXPECT_TRUE(isbusy());
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP), 0);
  // A test that allows the break reports it once.
  EXPECT_TRUE(testesc(1, 1));
  EXPECT_FALSE(testesc(1, 1));
  // A break seen and not reported is forgotten when the machine is idle.
  cancdone = 1;
  setbusy(0);
  EXPECT_FALSE(testesc(1, 1));
}

TEST_F(Desk, KeysTypedAheadStayWhenNoBreakKeyComes) {
  // Without the working message's Cancel button, keys typed while code
  // runs are the user's type-ahead for what comes next.
  pushKey(SDLK_a, 0);
  pushKey(SDLK_b, KMOD_LSHIFT);
  EXPECT_FALSE(testesc(1, 1));
  EXPECT_EQ(cancdone, 0);
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 2);
  // A break key behind them takes them all.
  pushKey(SDLK_PERIOD, KMOD_LGUI);
  SDL_Delay(kPastThrottleMs);
  EXPECT_TRUE(testesc(1, 1));
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP), 0);
}

void pushClick(Uint32 window, Uint8 button, int32_t x, int32_t y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
}

std::vector<SDL_MouseButtonEvent> gBarClicks;
constexpr Uint32 kBarWindow = 77;

TEST_F(Desk, TheFirstClickWhileCodeRunsOpensTheMenuBarAtOnce) {
  gBarClicks.clear();
  const menubarclickproc was = setmenubarclick([](const SDL_MouseButtonEvent& b) {
    gBarClicks.push_back(b);
    return b.windowID == kBarWindow;
  });
  // The click on the bar is taken from the queue before the bar tracks it;
  // the clicks behind it go.
  pushClick(kBarWindow, SDL_BUTTON_LEFT, 30, 5);
  pushClick(3, SDL_BUTTON_LEFT, 10, 10);
  EXPECT_FALSE(testesc(1, 1));
  ASSERT_EQ(gBarClicks.size(), 1u);
  EXPECT_EQ(gBarClicks[0].windowID, kBarWindow);
  EXPECT_EQ(gBarClicks[0].x, 30);
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP), 0);
  // A click elsewhere is no break and is dropped as well.
  SDL_Delay(kPastThrottleMs);
  pushClick(3, SDL_BUTTON_LEFT, 10, 10);
  EXPECT_FALSE(testesc(1, 1));
  EXPECT_EQ(cancdone, 0);
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP), 0);
  setmenubarclick(was);
}

TEST_F(Desk, TheWatchShowsWhileCodeRunsAndTheCursorComesBackAfter) {
  doSetCursor(stdcursor::kIBeam);
  EXPECT_FALSE(testesc(0, 1));
  EXPECT_EQ(doGetCursor(), stdcursor::kWatch);
  EXPECT_FALSE(testesc(0, 1));
  setbusy(0);
  EXPECT_EQ(doGetCursor(), stdcursor::kIBeam);
  // Where the environment asked to leave the cursor alone it stays.
  gDoNotSetCursor = 1;
  EXPECT_FALSE(testesc(0, 1));
  EXPECT_EQ(doGetCursor(), stdcursor::kIBeam);
  gDoNotSetCursor = 0;
  // A cursor shown meanwhile by the running code is not taken back.
  EXPECT_FALSE(testesc(0, 1));
  doSetCursor(stdcursor::kCross);
  setbusy(0);
  EXPECT_EQ(doGetCursor(), stdcursor::kCross);
  doSetCursor(kCursorArrow);
}

std::atomic<bool> gStackStops{false};

TEST_F(Desk, AMethodThreadAsksItsOwnStackAndLeavesTheMainBreakAlone) {
  const threadbreakproc was = setthreadbreak([] { return gStackStops.load(); });
  cancdone = 1;  // the main thread's break, not yet reported
  bool first = true, second = false;
  std::thread([&] {
    first = testesc(1, 1);
    gStackStops = true;
    // The stack's request stops it whether or not the caller allows a break.
    second = testesc(0, 1);
  }).join();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(cancdone, 1) << "a thread must not take the main thread's break";
  EXPECT_TRUE(testesc(1, 1));
  gStackStops = false;
  setthreadbreak(was);
}

TEST_F(Desk, TheTimedTestLooksOnlyAfterItsInterval) {
  constexpr int32_t kSecond = 60;
  EXPECT_FALSE(timedesc(1, kSecond, 1));  // takes the stamp, looks at nothing yet
  pushKey(SDLK_PERIOD, KMOD_LGUI);
  // Within the interval the queue is not looked at.
  EXPECT_FALSE(timedesc(1, kSecond, 1));
  EXPECT_EQ(cancdone, 0);
  // A negative interval only resets the stamp.
  EXPECT_FALSE(timedesc(1, -1, 1));
  EXPECT_EQ(cancdone, 0);
  SDL_Delay(kPastThrottleMs);
  EXPECT_TRUE(timedesc(1, 0, 1));
}

// While code runs no loop turns: the throttled test sends the window
// timers that came due.
std::atomic<int32_t> gFirings{0};

TEST_F(Desk, TheTimedTestSendsTheWindowTimersThatCameDue) {
  const unsigned id = WNDsetTimer(nullptr, 0, 10, [](HWNDstruct*, unsigned, unsigned, unsigned long) { gFirings++; });
  ASSERT_NE(id, 0u);
  SDL_Delay(kPastThrottleMs);
  const int32_t before = gFirings.load();
  EXPECT_FALSE(timedesc(0, 0, 1));
  EXPECT_EQ(gFirings.load(), before + 1) << "one firing waits at a time";
  // Within the interval nothing is sent.
  SDL_Delay(30);
  EXPECT_FALSE(timedesc(0, 60, 1));
  EXPECT_EQ(gFirings.load(), before + 1);
  WNDkillTimer(nullptr, id);
  wndevents::dispatchEvents(0);
}

// A callback slower than its timer's period: SDL's thread queues the next
// firing while it runs, and that one waits for the next test (the test went
// on sending them for as long as the callback kept being slow).
std::atomic<int32_t> gSlowFirings{0};
constexpr int32_t kSlowCallbackMs = 25;
constexpr int32_t kRunawayFirings = 4;

TEST_F(Desk, ATestSendsOnlyTheFiringsQueuedBeforeIt) {
  static unsigned id = 0;
  gSlowFirings = 0;
  id = WNDsetTimer(nullptr, 0, 5, [](HWNDstruct*, unsigned, unsigned, unsigned long) {
    if (++gSlowFirings >= kRunawayFirings) WNDkillTimer(nullptr, id);
    SDL_Delay(kSlowCallbackMs);
  });
  ASSERT_NE(id, 0u);
  SDL_Delay(kPastThrottleMs);
  EXPECT_FALSE(timedesc(0, 0, 1));
  EXPECT_EQ(gSlowFirings.load(), 1);
  WNDkillTimer(nullptr, id);
  wndevents::dispatchEvents(0);
}

TEST_F(Desk, AnInterruptBreaksEveryTestAndAsksTheLoopToEnd) {
  catchInterrupts();
  std::raise(SIGINT);
  EXPECT_TRUE(interrupted());
  EXPECT_TRUE(timedesc(1, 1000, 1));
  EXPECT_TRUE(testesc(1, 1));  // it stays until the program has ended
  EXPECT_TRUE(evloop::quitasked());
  clearInterrupted();
  evloop::run(evloop::callbacks{});  // takes the quit request
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  setbusy(0);
  EXPECT_FALSE(testesc(1, 1));
}

struct frame {
  OSwindow* os;
  wndevents::frameevent what;
  int32_t a, b;
};
std::vector<frame> gFrames;

TEST_F(Desk, FrameEventsFollowTheWindowAndReachTheWindowManager) {
  gFrames.clear();
  wndevents::setframeproc([](OSwindow* os, wndevents::frameevent what, int32_t a, int32_t b) {
    gFrames.push_back(frame{os, what, a, b});
  });
  tqwnd w(nullptr, qrect{100, 100, 199, 299}, 0, 0);
  w.tofront(1, 1);
  OSwindow* os = w.window();
  ASSERT_EQ(tqwnd::ofOSwindow(os), &w);
  // Dragged 5 right and 5 up; then 10 wider and 10 less tall.
  pushWindowEvent(os, SDL_WINDOWEVENT_MOVED, 105, 95);
  pushWindowEvent(os, SDL_WINDOWEVENT_SIZE_CHANGED, 210, 90);
  pushWindowEvent(os, SDL_WINDOWEVENT_MINIMIZED);
  pushWindowEvent(os, SDL_WINDOWEVENT_RESTORED);
  pushWindowEvent(os, SDL_WINDOWEVENT_CLOSE);
  wndevents::dispatchEvents(0);
  using fe = wndevents::frameevent;
  ASSERT_EQ(gFrames.size(), 5u);
  EXPECT_EQ(gFrames[0].what, fe::moved);
  EXPECT_EQ(gFrames[0].a, -5);
  EXPECT_EQ(gFrames[0].b, 5);
  EXPECT_EQ(gFrames[1].what, fe::resized);
  EXPECT_EQ(gFrames[1].a, -10);
  EXPECT_EQ(gFrames[1].b, 10);
  EXPECT_EQ(gFrames[2].what, fe::minimised);
  EXPECT_EQ(gFrames[3].what, fe::restored);
  EXPECT_EQ(gFrames[4].what, fe::close);
  qrect r;
  w.getwrect(r);
  EXPECT_EQ(r.top, 95);
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.right - r.left + 1, 210);
  EXPECT_EQ(r.bottom - r.top + 1, 90);
}

TEST_F(Desk, ActivationWaitsForTheLastGuard) {
  tqwnd w(nullptr, qrect{0, 0, 50, 50}, 4, 1);  // a runtime palette
  w.tofront(1, 1);
  wndevents::processSwitch(true);
  EXPECT_TRUE(tqwnd::inback());
  EXPECT_FALSE(w.isvisible());
  {
    RTdeferAppActivate outer;
    {
      RTdeferAppActivate inner;
      wndevents::processSwitch(false);
      EXPECT_TRUE(tqwnd::inback());
    }
    EXPECT_TRUE(tqwnd::inback());  // the inner guard's end is not the last
  }
  EXPECT_FALSE(tqwnd::inback());
  EXPECT_TRUE(w.isvisible());
  // Deactivation is never deferred.
  {
    RTdeferAppActivate guard;
    wndevents::processSwitch(true);
    EXPECT_TRUE(tqwnd::inback());
  }
  EXPECT_TRUE(tqwnd::inback());
  wndevents::processSwitch(false);
  EXPECT_FALSE(tqwnd::inback());
}

// The remote connections' timers: counted, the time slice only while a
// listener exists, a start from another thread set at the main thread's
// next pass through the events.
std::atomic<int32_t> gSlices{0};
bool gListening = true;

TEST_F(Desk, RemoteConnectionTimersRunWhileConnectionsExist) {
  remotetimers::procs p;
  p.timeslice = [] { gSlices.fetch_add(1); };
  p.listening = [] { return gListening; };
  remotetimers::setprocs(p);
  const auto runFor = [](uint32_t ms) {
    const uint32_t start = SDL_GetTicks();
    while (SDL_GetTicks() - start < ms) wndevents::dispatchEvents(5);
  };
  gStartRemoteTimer();
  gStartRemoteTimer();
  EXPECT_TRUE(remotetimers::timeoutset());
  ASSERT_TRUE(remotetimers::timesliceset());
  runFor(200);
  EXPECT_GE(gSlices.load(), 3) << "every 17 ms";
  gStopRemoteTimer();
  EXPECT_TRUE(remotetimers::timeoutset()) << "one connection is left";
  gStopRemoteTimer();
  EXPECT_FALSE(remotetimers::timeoutset());
  EXPECT_FALSE(remotetimers::timesliceset());
  runFor(40);
  const int32_t after = gSlices.load();
  runFor(100);
  EXPECT_EQ(gSlices.load(), after) << "killed with the last connection";
  gStopRemoteTimer();  // more stops than starts change nothing
  EXPECT_EQ(remotetimers::count(), 0);
  // Without a listener only the time-out timer; from another thread it is
  // set by the main thread.
  gListening = false;
  std::thread([] { gStartRemoteTimer(); }).join();
  EXPECT_FALSE(remotetimers::timeoutset());
  wndevents::dispatchEvents(0);
  EXPECT_TRUE(remotetimers::timeoutset());
  EXPECT_FALSE(remotetimers::timesliceset());
  gStopRemoteTimer();
  remotetimers::setprocs(remotetimers::procs{});
  gListening = true;
}

}  // namespace
