#pragma once
// The platform's events, the machine object's side of them in least form
// (the machine object itself is xmachine, core/text/machine.h): it starts
// SDL2's queue, its timers and the layer's own user events, and turns SDL
// events
// into the window layer's calls: posted messages and timer firings,
// mouse buttons, moves and the wheel, keys and typed text, dropped files,
// and the top-level windows' exposure, activation and size. It runs the
// update passes of windows that need painting, the idle step (timers,
// the idle mouse check and the caret's blink) and the nested waits of
// mouse tracking. The program's main event loop calls it; without a
// display nothing reaches it but posted messages and timers.
//
// Main thread only, but posting (platform/hwnd.h), which any thread may do
// for messages to no window.

#include <cstdint>

#include "platform/screen.h"

union SDL_Event;
class OSwindow;
struct SDL_KeyboardEvent;

// The current event as a 16-byte record (what, message, when, where,
// modifiers) for the operating-system query 0x20000.
#pragma pack(push, 1)
struct WNDeventRecord {
  uint16_t what = 0;
  uint32_t message = 0;
  uint32_t when = 0;  // ticks
  int16_t v = 0, h = 0;
  uint16_t modifiers = 0;
};
#pragma pack(pop)
static_assert(sizeof(WNDeventRecord) == 16);

namespace wndevents {

// SDL's event queue and timers, and the event numbers of posted messages
// and timer firings. The window layer's start only asks for them
// (wantEvents): they start when first needed (a message posted, a timer
// set, a wait for events, a window shown), so a run that does none of
// these never loads SDL. The two numbers start them once asked for; 0
// until then or when they cannot start. eventsStarted never starts them;
// eventsInUse starts them when SDL is loaded (something may be waiting in
// its queue) and answers whether they run.
void wantEvents();
void startEvents();
bool eventsStarted();
bool eventsInUse();
uint32_t postEventType();
uint32_t timerEventType();
void currentEvent(WNDeventRecord& out);

// Handles every event waiting, waiting up to waitms for the first; then
// runs the update passes that are due. Answers how many were handled.
int32_t dispatchEvents(int32_t waitms);
// Handles one event.
void dispatch(const SDL_Event& e);
// Sends the window timers that are due (their firings waiting in SDL's
// queue), leaving every other event queued: long operations do it from
// the throttled break test, as no event loop turns while code runs.
void sendDueTimers();
// Update passes for every top-level window with an update pending.
void updateWindows();
// The idle step: the caret's blink and the idle mouse check.
void idle();

// How a key event becomes the event code's key record: the code above the
// platform installs it (null: keys only change the modifier state).
using keyproc = void (*)(const SDL_KeyboardEvent& key);
keyproc setkeyproc(keyproc proc);
// How typed text (UTF-8) reaches the windows: installed above the platform
// (null: the text goes to the key window as one multi-key message).
using textproc = void (*)(const char* utf8);
textproc settextproc(textproc proc);

// What the user did to a top-level window's frame, for the window manager's
// event commands: its close box, a move (dv, dh), a resize (dheight,
// dwidth), minimising and restoring, zooming.
enum class frameevent { close, moved, resized, minimised, restored, zoomed };
using frameproc = void (*)(OSwindow* w, frameevent what, int32_t a, int32_t b);
frameproc setframeproc(frameproc proc);
// The desktop asks the program to quit (the session ends, or the user
// quits it from the desktop's own controls): installed above, which asks
// the close questions first; null: the request is not heard.
using quitproc = void (*)();
quitproc setquitproc(quitproc proc);
// The program going to the background (no window of it has the focus any
// more) or coming back: the window manager hides and shows its palettes,
// and the code above tells its tasks (installed above; null: nothing more).
using switchproc = void (*)(bool toBackground);
switchproc setswitchproc(switchproc proc);
// Sees each of the desktop's events (not posted messages or timers)
// before it is translated, and answers true for one it took (installed
// above: the help's what's-this mode takes the clicks and keys).
using previewproc = bool (*)(const SDL_Event& e);
previewproc setpreviewproc(previewproc proc);
// Sees each mouse button and key event as its event record before it is
// translated, and answers true for one it took (installed above: the
// old-style externals that asked for events).
using handlersproc = bool (*)(const WNDeventRecord& record);
handlersproc sethandlersproc(handlersproc proc);
// Carries out an application switch, or records it while a guard defers
// activation (a modal message, a file or print dialog).
void processSwitch(bool toBackground);
// The request for the user's attention while the program is in the
// background (the desktop flashes its windows until one has the focus):
// on or off; answers whether it is on (false when the desktop cannot show
// it). Coming to the front takes it off.
bool donotify(bool on);
bool notifying();

// Mouse tracking: the next mouse move or button release (other events stay
// queued), waiting at most timeoutms. 1 moved, 2 released, 0 nothing.
int32_t nextMouse(qpoint& global, int32_t timeoutms);

// Posted messages held back while events were blocked, delivered once
// they are not (counted for tests).
int32_t deferredPosts();

}  // namespace wndevents

// While one lives, an activation of the program is recorded, not carried
// out; the last guard to go carries it out. Deactivation is never deferred.
class RTdeferAppActivate {
 public:
  RTdeferAppActivate();
  ~RTdeferAppActivate();
  RTdeferAppActivate(const RTdeferAppActivate&) = delete;
  RTdeferAppActivate& operator=(const RTdeferAppActivate&) = delete;
  // While a guard lives: records an activation and answers true.
  static bool checkDeferred();
  // With exactly one guard and an activation recorded, carries it out
  // (true); otherwise whether more than one guard lives.
  static bool doDeferredActivate();
  static int16_t smDeferCount;           // main thread (event work) only
  static uchar smAppActivateOccurred;    // main thread (event work) only
};
