#pragma once
// The user-break test: long operations (sorts, searches, selection runs) ask
// now and then whether the user wants to break off the running method.
//
// On the main thread the test looks at SDL's queue at most every 30 ticks:
// Control-period (Command-period) marks a break and drops the keys typed
// meanwhile (other keys stay unless the working message shows its Cancel
// button), clicks go (one on the menu bar opens its menu at once), and the
// windows' own events are handled. A method thread asks its own stack. An
// interrupt from the terminal (Ctrl-C) marks a break too and asks the
// event loop to end, so that a method in an endless loop stops and the
// program closes its files. A test installs a procedure that stands for
// the user.

#include <SDL2/SDL_events.h>

#include <atomic>
#include <csignal>
#include <cstdint>

#include "platform/screen.h"
#include "platform/types.h"

class tqwnd;

// Answers whether the user asked to break off; breakAllowed is the caller's
// permission (a break is never reported without it).
using breaktestproc = bool (*)(uchar breakAllowed);

// True when the user asked to break off the running method and breaking is
// allowed (a break seen without permission waits for a test with it, or
// is forgotten when the machine becomes idle). noUpdate: windows are not
// painted.
bool testesc(uchar breakAllowed, uchar noUpdate);
// The test a loop makes on every turn: a marked break is answered at once;
// otherwise testesc runs only when more than ticks ticks passed since the
// last timed test (a negative interval only resets the stamp), after the
// window timers that came due are sent (on the main thread).
bool timedesc(uchar breakAllowed, int32_t ticks, uchar noUpdate);
// A break was seen and not yet reported.
extern uchar cancdone;
// Set by a fatal error: no more tests for the rest of the run.
extern uchar gDoNotDoTestEsc;
// The machine's busy state: set while method code runs and only the break
// test looks at events; leaving it forgets a break not reported.
void setbusy(uchar busy);
bool isbusy();
// Installs the handler of the terminal's interrupt (and of SIGTERM).
void catchInterrupts();
bool interrupted();
// The signal that interrupted the run (SIGINT, SIGTERM); 0: none.
int interruptsignal();
void clearInterrupted();
// Raised while a modal loop tracks the user (a message box or sheet, a
// dialog, a pop-up menu): while it is not 0 the program declines every
// event other programs send it, answered at once by the bus door (which
// reads it on its own thread). A loop raises it for its run with
// modaltracking.
extern std::atomic<int32_t> gBlockCarbonEvents;
class modaltracking {
 public:
  modaltracking() { gBlockCarbonEvents.fetch_add(1); }
  ~modaltracking() { gBlockCarbonEvents.fetch_sub(1); }
  modaltracking(const modaltracking&) = delete;
  modaltracking& operator=(const modaltracking&) = delete;
};
// The method debugger's stop key: backspace with Command and Option
// (Control and Alt here).
bool teststopev(const SDL_KeyboardEvent& key);
// Called when the test finds the stop key among the keys it drops (null:
// nobody listens); answers the one it replaces.
using stopkeyproc = void (*)();
stopkeyproc setstopkeyhook(stopkeyproc hook);
// Asked about a left press made while code runs, before the press is
// dropped: true when it was on the debugger's stop button and the stop is
// taken (null: nobody listens); answers the one it replaces.
using stopclickproc = bool (*)(const SDL_MouseButtonEvent& press);
stopclickproc setstopclickhook(stopclickproc hook);

// Installs the procedure that answers for the user (null: none, nothing asks
// for a break). While one is installed timedesc asks it on every call, so
// that a test decides exactly when the break comes.
void setbreaktest(breaktestproc proc);
// The test a print preview makes while it is the front window and its job
// runs (installed by the print layer; null: none): asked first on the main
// thread, it answers true when it handled the test itself (the break is
// then cancel), false when the ordinary test goes on.
using screenbreakproc = bool (*)(uchar breakAllowed, uchar& cancel);
screenbreakproc setscreenbreaktest(screenbreakproc proc);
// True while every test must look at once: a procedure answers for the
// user, the terminal interrupted, or a break waits to be reported. Loops
// that test on every turn may skip the clock while this is false.
// In line: loops ask it on every turn.
namespace userbreakstate {
extern std::atomic<breaktestproc> proc;  // any thread (an atomic)
// Set from the signal handler to the signal's number: the terminal asked
// the program to end; any thread may read it.
extern volatile std::sig_atomic_t interrupted;
}  // namespace userbreakstate
inline bool breaktestdue() {
  return cancdone || userbreakstate::interrupted || userbreakstate::proc.load(std::memory_order_relaxed) != nullptr;
}

// The working message's Cancel button while one shows with it (set by the
// shell; a null window: none): the window and the button's rectangle in its
// content. A click on the button while the working message is the top
// window marks a break; keys typed meanwhile go. When a break is reported
// the button is highlighted (hilite; null: nothing). Main thread only.
using hiliteproc = void (*)();
void setworkcancel(tqwnd* window, const qrect& button, hiliteproc hilite = nullptr);
tqwnd* workcancelwindow();

// A click on the menu bar while code runs: the click is taken from the
// queue and the menus are tracked at once (installed by the shell; null:
// such a click goes as the others). Answers whether the click was on it.
using menubarclickproc = bool (*)(const SDL_MouseButtonEvent& click);
menubarclickproc setmenubarclick(menubarclickproc proc);
// What the test answers on a method thread, which never looks at events:
// whether that thread's stack was asked to stop (installed by the method
// layer above; null: never).
using threadbreakproc = bool (*)();
threadbreakproc setthreadbreak(threadbreakproc proc);

// While set (a window paints), no user-break test is made: the answer is
// no. Main thread only.
extern uchar gNoEscTest;

// While set, the user-break test leaves the mouse cursor as it is (no watch
// while a method runs). The development environment sets it through the
// modes item; only the main thread touches it.
extern uchar gDoNotSetCursor;
