// The platform's events for the window layer: SDL's queue and timers, the
// translation of SDL events into the window layer's calls and the window
// manager's frame events, application switches with their deferring
// guards, posted messages held back while events are blocked, update
// passes, the idle step, and the nested waits of mouse tracking.

#include "platform/wndevents.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/hwndint.h"
#include "platform/keyboard.h"
#include "platform/lazylibs.h"
#include "platform/locale.h"
#include "platform/msgsheet.h"
#include "platform/ostext.h"
#include "platform/remotetimers.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndborder.h"
#include "platform/wnddrop.h"

namespace wndevents {

namespace {

// Set once by startEvents, then read from any thread.
std::atomic<uint32_t> gPostType{0};
std::atomic<uint32_t> gTimerType{0};
std::atomic<bool> gEventsWanted{false};  // the window layer has started
std::once_flag gEventsOnce;
keyproc gKeyProc = nullptr;
textproc gTextProc = nullptr;
frameproc gFrameProc = nullptr;
quitproc gQuitProc = nullptr;
switchproc gSwitchProc = nullptr;
previewproc gPreviewProc = nullptr;
handlersproc gHandlersProc = nullptr;
WNDeventRecord gCurrent;
bool gNotifyOn = false;  // the attention request is shown
std::deque<SDL_Event> gDeferred;

// What the event record calls its events (its own codes, not the field events' numbers).
constexpr uint16_t kRecMouseDown = 1, kRecMouseUp = 2, kRecKeyDown = 3, kRecKeyUp = 4, kRecUpdate = 6, kRecActivate = 8;

void frame(OSwindow* os, frameevent what, int32_t a, int32_t b);

bool isSocket(const SDL_Event& e) {
  return e.user.windowID == 0 && static_cast<unsigned>(e.user.code) >= kWMsocketFirst &&
         static_cast<unsigned>(e.user.code) <= kWMsocketLast;
}

void deliverPost(const SDL_Event& e) {
  const uint32_t serial = e.user.windowID;
  const auto msg = static_cast<unsigned>(e.user.code);
  const auto wParam = reinterpret_cast<unsigned long>(e.user.data1), lParam = reinterpret_cast<unsigned long>(e.user.data2);
  if (serial == 0) {
    WNDdoPostMessage(nullptr, msg, wParam, lParam);
    return;
  }
  // A window found by its serial is alive (its serial goes with it).
  HWNDstruct* h = WNDfromSerial(serial);
  if (h && h->proc) h->proc->WndProc(h, msg, wParam, lParam, 0);
}

qpoint globalOf(uint32_t windowID, int32_t x, int32_t y) {
  OSwindow* w = OSwindow::fromid(windowID);
  if (!w) return qpoint{y, x};
  const qrect b = w->bounds();
  return qpoint{b.top + y, b.left + x};
}

HWNDstruct* rootOf(OSwindow* w) { return w && w->tree && WNDisValid(w->tree->root) ? w->tree->root : nullptr; }

void record(uint16_t what, uint32_t message, qpoint where) {
  gCurrent.what = what;
  gCurrent.message = message;
  gCurrent.when = TickCount();
  gCurrent.v = static_cast<int16_t>(where.v);
  gCurrent.h = static_cast<int16_t>(where.h);
  const SDL_Keymod m = SDL_GetModState();
  gCurrent.modifiers = static_cast<uint16_t>(((m & KMOD_SHIFT) ? 0x200 : 0) | ((m & KMOD_ALT) ? 0x800 : 0) |
                                             ((m & KMOD_CTRL) ? 0x1000 : 0) | ((m & KMOD_GUI) ? 0x100 : 0));
}

// A modal window in front keeps the windows behind it from the mouse: a
// press on one rings the bell, and neither it nor its release goes there.
bool keptFromMouse(uint32_t windowID, bool down) {
  tqwnd* w = tqwnd::ofOSwindow(OSwindow::fromid(windowID));
  if (w == nullptr || tqwnd::canClickBehind(nullptr, w)) return false;
  if (down) msgsheet::ring();
  return true;
}

void mouseButton(const SDL_MouseButtonEvent& b, bool down) {
  if (keptFromMouse(b.windowID, down)) return;
  const qpoint g = globalOf(b.windowID, b.x, b.y);
  bool left = wndint::mouseLeft(), right = false;
  const bool secondary = b.button == SDL_BUTTON_RIGHT || (down && getkeystate(kKeyPhysicalControl));
  if (b.button == SDL_BUTTON_LEFT) left = down;
  if (b.button == SDL_BUTTON_RIGHT) right = down;
  WNDsetMouseState(g, left, right);
  record(down ? kRecMouseDown : kRecMouseUp, 0, g);
  unsigned msg;
  if (down)
    msg = secondary ? (b.clicks == 2 ? kWMrButtonDblClk : kWMrButtonDown) : (b.clicks == 2 ? kWMlButtonDblClk : kWMlButtonDown);
  else
    msg = b.button == SDL_BUTTON_RIGHT ? kWMrButtonUp : kWMlButtonUp;
  WNDdoMouseMessage(rootOf(OSwindow::fromid(b.windowID)), g, msg);
}

void mouseMotion(const SDL_MouseMotionEvent& m) {
  const qpoint g = globalOf(m.windowID, m.x, m.y);
  WNDsetMouseState(g, (m.state & SDL_BUTTON_LMASK) != 0 || wndint::mouseLeft(), (m.state & SDL_BUTTON_RMASK) != 0);
  WNDdoMouseMessage(rootOf(OSwindow::fromid(m.windowID)), g, kWMmouseMove);
}

void mouseWheel(const SDL_MouseWheelEvent& w) {
  if (keptFromMouse(w.windowID, false)) return;
  const qpoint g = wndint::mouseGlobal();
  HWNDstruct* h = nullptr;
  unsigned short hit = 0;
  qpoint at = g;
  if (!xWNDgetWindowFromPt(&h, &hit, &at, 0)) return;
  if (hit != kHTclient && hit != kHThScroll && hit != kHTvScroll) return;
  // The turn below 0 goes forward (down, or to the right: SDL counts a
  // turn to the right above 0); the last word says whether the wheel is
  // the vertical one.
  if (w.y != 0) WNDsendMessage(h, kWMmouseWheel, static_cast<unsigned long>(static_cast<long>(w.y)), 1);
  if (w.x != 0) WNDsendMessage(h, kWMmouseWheel, static_cast<unsigned long>(-static_cast<long>(w.x)), 0);
}

void modifiers(SDL_Keymod m) {
  setkeystate(kKeyShift, (m & KMOD_SHIFT) != 0);
  setkeystate(kKeyOption, (m & KMOD_ALT) != 0);
  setkeystate(kKeyControl, (m & KMOD_GUI) != 0 || (m & KMOD_CTRL) != 0);
  setkeystate(kKeyPhysicalControl, (m & KMOD_CTRL) != 0);
}

void textInput(const SDL_TextInputEvent& t) {
  if (gTextProc) {
    gTextProc(t.text);
    return;
  }
  std::string platform;
  ostext::utf8ToMacRoman(t.text, platform, '?');
  if (platform.empty()) return;
  WNDmultiKey keys(reinterpret_cast<const uchar*>(platform.data()), static_cast<int32_t>(platform.size()));
  WNDdoMultiKeyMessage(&keys, kWMmultiKey);
}

void windowEvent(const SDL_WindowEvent& w) {
  OSwindow* os = OSwindow::fromid(w.windowID);
  if (!os) return;
  HWNDstruct* root = rootOf(os);
  switch (w.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      record(kRecUpdate, 0, qpoint{});
      os->invalidate(qrect{0, 0, os->height() - 1, os->width() - 1});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool on = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      record(kRecActivate, on ? 1 : 0, qpoint{});
      os->setactive(on);
      if (root) WNDdoEnableWind(root, on ? 1 : 0, 1);
      // The program is in the background once none of its windows has the
      // focus.
      if (on)
        processSwitch(false);
      else if (SDL_GetKeyboardFocus() == nullptr)
        processSwitch(true);
      break;
    }
    case SDL_WINDOWEVENT_MOVED: {
      const qrect was = os->bounds();
      if (was.left == w.data1 && was.top == w.data2) break;
      os->move(w.data1, w.data2);
      frame(os, frameevent::moved, w.data2 - was.top, w.data1 - was.left);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      qrect b = os->bounds();
      const int32_t dw = w.data1 - os->width(), dh = w.data2 - os->height();
      if (dw == 0 && dh == 0) break;
      b.right = b.left + w.data1 - 1;
      b.bottom = b.top + w.data2 - 1;
      os->setbounds(b);
      if (root) WNDmoveWindow(root, root->wrect.left, root->wrect.top, w.data1, w.data2, 1);
      frame(os, frameevent::resized, dh, dw);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      frame(os, frameevent::close, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      os->minimised = true;
      frame(os, frameevent::minimised, 0, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      frame(os, frameevent::zoomed, 0, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (!os->minimised) break;
      os->minimised = false;
      frame(os, frameevent::restored, 0, 0);
      break;
    default:
      break;
  }
}

void frame(OSwindow* os, frameevent what, int32_t a, int32_t b) {
  // The window manager's window follows what the user did first.
  if (tqwnd* w = tqwnd::ofOSwindow(os)) w->followPlatform();
  if (gFrameProc) gFrameProc(os, what, a, b);
}

qpoint dropPoint(uint32_t windowID) {
  if (OSdisplay()) {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return qpoint{y, x};
  }
  (void)windowID;
  return wndint::mouseGlobal();
}

}  // namespace

namespace {
void startSDLEvents() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_WasInit(SDL_INIT_EVENTS | SDL_INIT_TIMER) != (SDL_INIT_EVENTS | SDL_INIT_TIMER) &&
      SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return;
  const Uint32 first = SDL_RegisterEvents(2);
  if (first == static_cast<Uint32>(-1)) return;
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
  SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
  gTimerType.store(first + 1);
  gPostType.store(first);
}

// Starts the events when the window layer has asked for them.
void ensureEvents() {
  if (gPostType.load() == 0 && gEventsWanted.load()) startEvents();
}
}  // namespace

void wantEvents() { gEventsWanted.store(true); }

void startEvents() {
  gEventsWanted.store(true);
  std::call_once(gEventsOnce, startSDLEvents);
}

bool eventsStarted() { return gPostType.load() != 0; }

bool eventsInUse() {
  if (gPostType.load() != 0) return true;
  // Nothing can be waiting before SDL is loaded; once it is (its windows,
  // or events put in its queue), the events start.
  if (!gEventsWanted.load() || !lazyLibraryLoaded(kSDLLibrary)) return false;
  startEvents();
  return gPostType.load() != 0;
}

uint32_t postEventType() {
  ensureEvents();
  return gPostType.load();
}

uint32_t timerEventType() {
  ensureEvents();
  return gTimerType.load();
}
void currentEvent(WNDeventRecord& out) { out = gCurrent; }

keyproc setkeyproc(keyproc proc) { return std::exchange(gKeyProc, proc); }

textproc settextproc(textproc proc) { return std::exchange(gTextProc, proc); }

frameproc setframeproc(frameproc proc) { return std::exchange(gFrameProc, proc); }

quitproc setquitproc(quitproc proc) { return std::exchange(gQuitProc, proc); }

switchproc setswitchproc(switchproc proc) { return std::exchange(gSwitchProc, proc); }

previewproc setpreviewproc(previewproc proc) { return std::exchange(gPreviewProc, proc); }

handlersproc sethandlersproc(handlersproc proc) { return std::exchange(gHandlersProc, proc); }

namespace {
// SDL marks no window that has the focus (the user is looking at it), yet
// answers success: such a window shows no request.
bool hasfocus(OSwindow* w) { return (SDL_GetWindowFlags(w->sdl()) & SDL_WINDOW_INPUT_FOCUS) != 0; }
}  // namespace

bool donotify(bool on) {
  if (gNotifyOn == on) return gNotifyOn;
  bool shown = false;
  for (OSwindow* w : OSwindow::all()) {
    if (!w->sdl()) continue;
    if (!on)
      SDL_FlashWindow(w->sdl(), SDL_FLASH_CANCEL);
    else if (w->visible() && !hasfocus(w) && SDL_FlashWindow(w->sdl(), SDL_FLASH_UNTIL_FOCUSED) == 0)
      shown = true;
  }
  gNotifyOn = on && shown;
  return gNotifyOn;
}

bool notifying() { return gNotifyOn; }

void processSwitch(bool toBackground) {
  if (tqwnd::inback() == toBackground) return;
  if (toBackground) {
    RTdeferAppActivate::smAppActivateOccurred = 0;
    tqwnd::appDeactivate();
    // In full-screen mode the other programs see the menu bar.
    if (getFullScreenMode()) hideMenuBar(0, 0);
  } else {
    if (RTdeferAppActivate::checkDeferred()) return;
    if (getFullScreenMode()) hideMenuBar(1, 0);
    tqwnd::appActivate();
    donotify(false);
    // Nothing paints while code runs: the windows are brought up to date
    // now.
    if (isbusy()) updateWindows();
  }
  if (gSwitchProc) gSwitchProc(toBackground);
}

// Whether the event handlers above took an event of this record.
bool takenbyhandlers(uint16_t what, uint32_t message, qpoint where) {
  if (!gHandlersProc) return false;
  record(what, message, where);
  const WNDeventRecord copy = gCurrent;
  return gHandlersProc(copy);
}

void dispatch(const SDL_Event& e) {
  if (gPostType != 0 && e.type == gPostType) {
    if (WNDblockedLevel() > 0 && !isSocket(e)) {
      gDeferred.push_back(e);
      return;
    }
    deliverPost(e);
    return;
  }
  if (gTimerType != 0 && e.type == gTimerType) {
    wndint::fireTimer(static_cast<uint32_t>(e.user.code));
    return;
  }
  if (gPreviewProc && gPreviewProc(e)) return;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      mouseMotion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (takenbyhandlers(e.type == SDL_MOUSEBUTTONDOWN ? kRecMouseDown : kRecMouseUp, 0,
                          globalOf(e.button.windowID, e.button.x, e.button.y)))
        break;
      mouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      mouseWheel(e.wheel);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      modifiers(static_cast<SDL_Keymod>(e.key.keysym.mod));
      if (takenbyhandlers(e.type == SDL_KEYDOWN ? kRecKeyDown : kRecKeyUp, static_cast<uint32_t>(e.key.keysym.sym),
                          qpoint{}))
        break;
      record(e.type == SDL_KEYDOWN ? kRecKeyDown : kRecKeyUp, static_cast<uint32_t>(e.key.keysym.sym), qpoint{});
      if (gKeyProc) gKeyProc(e.key);
      break;
    case SDL_TEXTINPUT:
      textInput(e.text);
      break;
    case SDL_DROPBEGIN:
      WNDdropBegin(OSwindow::fromid(e.drop.windowID));
      break;
    case SDL_DROPFILE:
      WNDdropFile(e.drop.file);
      SDL_free(e.drop.file);
      break;
    case SDL_DROPTEXT:
      // Text carries no file: the item is not one of the drag's.
      SDL_free(e.drop.file);
      break;
    case SDL_DROPCOMPLETE:
      WNDdropComplete(dropPoint(e.drop.windowID));
      break;
    case SDL_WINDOWEVENT:
      windowEvent(e.window);
      break;
    case SDL_QUIT:
      if (gQuitProc) gQuitProc();
      break;
    default:
      break;
  }
}

void sendDueTimers() {
  if (gTimerType == 0) return;
  SDL_PumpEvents();
  // Only the firings already queued are sent: a periodic timer that SDL's
  // thread queues again while a slow callback runs waits for the next test.
  int32_t due = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, gTimerType, gTimerType);
  SDL_Event e;
  while (due-- > 0 && SDL_PeepEvents(&e, 1, SDL_GETEVENT, gTimerType, gTimerType) == 1)
    wndint::fireTimer(static_cast<uint32_t>(e.user.code));
}

void updateWindows() {
  // Updates wait while a window paints or draws.
  if (gHwndInPaint()) return;
  // A pass may close or open windows: a copy of the list is walked.
  const std::vector<OSwindow*> all = OSwindow::all();
  for (OSwindow* w : all) {
    if (!OSwindow::isValid(w) || !w->visible() || !w->updatepending()) continue;
    if (HWNDstruct* root = rootOf(w)) WNDdoSystemUpdates(root, 0);
  }
  // A pass shows what it painted only once no update is pending, and one
  // whose painting asks for another repaint (a grid invalidating its cell
  // editor as it paints) leaves one pending every time: whatever was drawn
  // is shown by the end of the turn.
  for (OSwindow* w : OSwindow::all())
    if (OSwindow::isValid(w) && w->visible() && w->changespending()) GDIflushDC(w->dc());
}

int32_t dispatchEvents(int32_t waitms) {
  // A wait for events starts them, as SDL in use does.
  if (waitms > 0 && gEventsWanted.load()) startEvents();
  if (!eventsInUse()) return 0;
  // Remote connections made or freed on other threads start and stop
  // their timers here.
  remotetimers::sync();
  int32_t handled = 0;
  SDL_Event e;
  if (WNDblockedLevel() == 0)
    while (!gDeferred.empty()) {
      const SDL_Event held = gDeferred.front();
      gDeferred.pop_front();
      deliverPost(held);
      handled++;
    }
  bool got = waitms > 0 ? SDL_WaitEventTimeout(&e, waitms) != 0 : SDL_PollEvent(&e) != 0;
  while (got) {
    dispatch(e);
    handled++;
    got = SDL_PollEvent(&e) != 0;
  }
  updateWindows();
  // The caret blinks while the program waits for the user, in a modal wait
  // as much as in the outer loop.
  WNDcaretBlink(false);
  return handled;
}

void idle() {
  wndint::trySendTimers();
  const qpoint g = wndint::mouseGlobal();
  WNDdoMouseMessage(rootOf(OSwindow::at(g)), g, kWMnull);
}

int32_t nextMouse(qpoint& global, int32_t timeoutms) {
  const uint32_t start = SDL_GetTicks();
  for (;;) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP) == 1) {
      if (e.type == SDL_MOUSEMOTION) {
        global = globalOf(e.motion.windowID, e.motion.x, e.motion.y);
        WNDsetMouseState(global, true, false);
        return 1;
      }
      if (e.type == SDL_MOUSEBUTTONUP) {
        global = globalOf(e.button.windowID, e.button.x, e.button.y);
        WNDsetMouseState(global, false, false);
        return 2;
      }
    }
    if (!wndint::mouseLeft()) {
      global = wndint::mouseGlobal();
      return 2;
    }
    if (timeoutms >= 0 && SDL_GetTicks() - start >= static_cast<uint32_t>(timeoutms)) return 0;
    SDL_Delay(2);
  }
}

int32_t deferredPosts() { return static_cast<int32_t>(gDeferred.size()); }

}  // namespace wndevents

int16_t RTdeferAppActivate::smDeferCount = 0;
uchar RTdeferAppActivate::smAppActivateOccurred = 0;

RTdeferAppActivate::RTdeferAppActivate() {
  if (smDeferCount++ == 0) smAppActivateOccurred = 0;
}

RTdeferAppActivate::~RTdeferAppActivate() {
  if (smDeferCount == 1 && smAppActivateOccurred) {
    smAppActivateOccurred = 0;
    smDeferCount = 0;
    wndevents::processSwitch(false);
    return;
  }
  smDeferCount--;
}

bool RTdeferAppActivate::checkDeferred() {
  if (smDeferCount == 0) return false;
  smAppActivateOccurred = 1;
  return true;
}

bool RTdeferAppActivate::doDeferredActivate() {
  if (smDeferCount == 1 && smAppActivateOccurred) {
    smAppActivateOccurred = 0;
    smDeferCount = 0;
    wndevents::processSwitch(false);
    smDeferCount = 1;
    return true;
  }
  return smDeferCount > 1;
}
