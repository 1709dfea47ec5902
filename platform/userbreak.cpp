// The user-break test: the break key seen in SDL's queue (Control- or
// Command-period), an interrupt from the terminal, the busy state of the
// machine, the throttled test loops make on every turn, and the procedure
// a test installs to stand for the user.

#include "platform/userbreak.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <vector>

#include "platform/cursor.h"
#include "platform/evloop.h"
#include "platform/locale.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/xthread.h"

namespace userbreakstate {
std::atomic<breaktestproc> proc{nullptr};
// The screen's break test, set and read by any thread (an atomic); this
// file alone uses it.
static std::atomic<screenbreakproc> screen{nullptr};
volatile std::sig_atomic_t interrupted = 0;
}  // namespace userbreakstate

namespace {
uint32_t sLastTest = 0;   // ticks of the last look at the queue
uint32_t sLastTimed = 0;  // ticks of the last timed test
bool sBusy = false;

// The queue is looked at no more often than every half second, and at most
// this many other events are handled each time.
constexpr uint32_t kTestTicks = 30;
constexpr int32_t kMostEvents = 20;
// The second watch cursor: while it shows, the test leaves it.
constexpr intptr_t kOtherWatch = 4;
// The keys looked at in one test for the break key.
constexpr int32_t kMostKeys = 64;

// Only what a signal handler may do: the signal's number and the loop's
// quit request are stored (the loop looks at it within 20 ms).
void onInterrupt(int sig) {
  userbreakstate::interrupted = sig;
  evloop::quitfromsignal();
}

// The working message's window and its Cancel button (window coordinates).
tqwnd* sWorkWindow = nullptr;
qrect sCancelButton;
hiliteproc sCancelHilite = nullptr;

// A click on the Cancel button of the working message that is the top
// window.
bool onCancelButton(const SDL_MouseButtonEvent& b) {
  if (!tqwnd::isValid(sWorkWindow) || tqwnd::topWindow() != sWorkWindow) return false;
  if (sWorkWindow->window()->id() != b.windowID) return false;
  return b.y >= sCancelButton.top && b.y <= sCancelButton.bottom && b.x >= sCancelButton.left &&
         b.x <= sCancelButton.right;
}

std::atomic<stopkeyproc> sStopKeyHook{nullptr};
std::atomic<stopclickproc> sStopClickHook{nullptr};

bool isBreakKey(const SDL_KeyboardEvent& k) {
  return (k.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0 && (k.keysym.sym == SDLK_PERIOD || k.keysym.sym == SDLK_KP_PERIOD);
}

// While code runs the watch shows, unless the working message shows its
// Cancel button or the environment asked to leave the cursor alone; the
// cursor it replaced comes back when the machine is idle again (unless
// something else was shown meanwhile). Main thread only.
intptr_t sCursorBefore = 0;
void showWatch() {
  if (gDoNotSetCursor || workcancelwindow() != nullptr) return;
  const intptr_t now = doGetCursor();
  if (now == stdcursor::kWatch || now == kOtherWatch) return;
  sCursorBefore = now;
  doSetCursor(stdcursor::kWatch);
}
void putBackCursor() {
  if (sCursorBefore == 0) return;
  if (doGetCursor() == stdcursor::kWatch) doSetCursor(sCursorBefore);
  sCursorBefore = 0;
}

std::atomic<menubarclickproc> sMenuBarClick{nullptr};
std::atomic<threadbreakproc> sThreadBreak{nullptr};

// The keys typed while code runs, in turn until they are marked for going:
// the break key marks them (and the break), the debugger's stop key marks
// them once the debugger saw it, and any other key marks them while the
// working message shows its Cancel button. Without one, keys typed ahead
// stay for the code that runs next. True when they were marked.
bool lookAtKeys() {
  const bool cancel = workcancelwindow() != nullptr;
  std::vector<SDL_Event> keys(kMostKeys);
  const int32_t n = SDL_PeepEvents(keys.data(), kMostKeys, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  bool marked = false;
  for (int32_t i = 0; i < n && !marked; i++) {
    const SDL_KeyboardEvent& k = keys[static_cast<size_t>(i)].key;
    if (isBreakKey(k)) {
      cancdone = 1;
      marked = true;
    } else if (teststopev(k)) {
      if (const stopkeyproc hook = sStopKeyHook.load()) hook();
      marked = true;
    } else if (cancel) {
      marked = true;
    }
  }
  if (marked) SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTEDITING_EXT);
  return marked;
}

// The first click decides what becomes of the clicks made while code runs:
// on the working message's Cancel button it marks a break, on the menu bar
// the menus are tracked at once; the others go.
void lookAtClicks() {
  SDL_Event e;
  if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN) != 1) {
    SDL_FlushEvent(SDL_MOUSEBUTTONUP);
    return;
  }
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
  if (e.button.button == SDL_BUTTON_LEFT && onCancelButton(e.button)) {
    cancdone = 1;
    return;
  }
  if (const stopclickproc stop = sStopClickHook.load(); stop && e.button.button == SDL_BUTTON_LEFT && stop(e.button))
    return;
  if (const menubarclickproc bar = sMenuBarClick.load()) (void)bar(e.button);
}

// Looks at what the user did while code runs: the break key stops it,
// clicks in windows are dropped, window events are handled.
void lookAtQueue(uchar noUpdate) {
  // Before SDL is in use no key or click can be waiting.
  if (!wndevents::eventsInUse()) return;
  SDL_PumpEvents();
  SDL_Event e;
  if (lookAtKeys()) sLastTest = 0;
  const bool sawClicks = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0;
  if (sawClicks) {
    lookAtClicks();
    sLastTest = 0;
  }
  // The windows' own events (exposure, moves) are handled.
  for (int32_t n = 0; n < kMostEvents && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1; n++)
    wndevents::dispatch(e);
  if (!noUpdate) wndevents::updateWindows();
}
}  // namespace

bool teststopev(const SDL_KeyboardEvent& k) {
  return k.keysym.sym == SDLK_BACKSPACE && (k.keysym.mod & KMOD_CTRL) != 0 && (k.keysym.mod & KMOD_ALT) != 0;
}

stopkeyproc setstopkeyhook(stopkeyproc hook) { return sStopKeyHook.exchange(hook); }
stopclickproc setstopclickhook(stopclickproc hook) { return sStopClickHook.exchange(hook); }

uchar gNoEscTest = 0;
uchar gDoNotDoTestEsc = 0;
uchar cancdone = 0;

void catchInterrupts() {
  struct sigaction sa = {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  // A second interrupt ends the program at once.
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

std::atomic<int32_t> gBlockCarbonEvents{0};

bool interrupted() { return userbreakstate::interrupted != 0; }
int interruptsignal() { return userbreakstate::interrupted; }
void clearInterrupted() { userbreakstate::interrupted = 0; }

bool testesc(uchar breakAllowed, uchar noUpdate) {
  if (gDoNotDoTestEsc || gNoEscTest) return false;
  // A procedure that stands for the user answers each test itself.
  if (const breaktestproc proc = userbreakstate::proc.load()) return breakAllowed && proc(breakAllowed);
  // A method thread never looks at events: its stack's own request to
  // stop answers (or the terminal's interrupt).
  if (!onMainThread()) {
    const threadbreakproc thread = sThreadBreak.load();
    return (thread != nullptr && thread()) || (breakAllowed && userbreakstate::interrupted);
  }
  if (userbreakstate::interrupted) cancdone = 1;
  if (const screenbreakproc screen = userbreakstate::screen.load(); screen && !cancdone) {
    uchar cancel = 0;
    if (screen(breakAllowed, cancel)) return breakAllowed && cancel;
  }
  setbusy(1);
  showWatch();
  const uint32_t now = TickCount();
  if (sLastTest == 0 || now - sLastTest > kTestTicks) {
    sLastTest = now;
    lookAtQueue(noUpdate);
  }
  if (!breakAllowed || !cancdone) return false;
  // The interrupt stays: the program ends once the method has stopped.
  cancdone = 0;
  if (sCancelHilite && workcancelwindow()) sCancelHilite();
  return true;
}

bool timedesc(uchar breakAllowed, int32_t ticks, uchar noUpdate) {
  if (cancdone && breakAllowed) return testesc(1, noUpdate);
  // An installed procedure is asked on every call, so that a test decides
  // exactly when the break comes.
  if (userbreakstate::proc.load() == nullptr && !userbreakstate::interrupted) {
    const uint32_t now = TickCount();
    const int64_t since = static_cast<int64_t>(now) - sLastTimed;
    if (since >= 0 && since <= ticks) return false;
    sLastTimed = now;
    if (ticks < 0) return false;
  }
  // The window timers that came due meanwhile are sent.
  if (!gDoNotDoTestEsc && onMainThread()) wndevents::sendDueTimers();
  return testesc(breakAllowed, noUpdate);
}

void setbreaktest(breaktestproc proc) { userbreakstate::proc = proc; }

menubarclickproc setmenubarclick(menubarclickproc proc) { return sMenuBarClick.exchange(proc); }

threadbreakproc setthreadbreak(threadbreakproc proc) { return sThreadBreak.exchange(proc); }

screenbreakproc setscreenbreaktest(screenbreakproc proc) { return userbreakstate::screen.exchange(proc); }

void setworkcancel(tqwnd* window, const qrect& button, hiliteproc hilite) {
  sWorkWindow = window;
  sCancelButton = button;
  sCancelHilite = hilite;
}

tqwnd* workcancelwindow() { return tqwnd::isValid(sWorkWindow) ? sWorkWindow : nullptr; }

void setbusy(uchar busy) {
  if (sBusy != (busy != 0)) {
    sBusy = busy != 0;
    if (!busy) putBackCursor();
  }
  if (!busy) cancdone = 0;
}

bool isbusy() { return sBusy; }

uchar gDoNotSetCursor = 0;
