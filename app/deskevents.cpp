// What the user does on the desktop becomes the program's commands: keys
// and typed text go to the key window, or become key events of the top
// window when no window takes them; Command-~ steps through the windows;
// the close box, moves, resizes, minimising and zooming of a window become
// its window events on the current stack; the desktop's quit request (and
// the main window closed) quits as the Quit line does; the tasks hear when the program
// comes to the front or goes to the background; the help key is the
// machine's; the primary selection stands for the desktop's text
// services on the current entry field.

#include "app/deskevents.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <string>

#include "app/help.h"
#include "app/helpbar.h"
#include "app/qrtime.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "fields/editcmds.h"
#include "fields/fldevent.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "menus/dockwindow.h"
#include "menus/mbarwindow.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "platform/cursor.h"
#include "platform/evloop.h"
#include "platform/hwnd.h"
#include "platform/msgsheet.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"
#include "server/taskinst.h"

namespace {

// The last key a window took, so that its release goes to the same place.
qkey sLastKey;
bool sNeedKeyUp = false;

vchar virtualOf(SDL_Keycode k) {
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<vchar>(vkF1 + (k - SDLK_F1));
  if (k >= SDLK_F13 && k <= SDLK_F16) return static_cast<vchar>(vkF1 + 12 + (k - SDLK_F13));
  switch (k) {
    case SDLK_UP: return vkUp;
    case SDLK_DOWN: return vkDown;
    case SDLK_LEFT: return vkLeft;
    case SDLK_RIGHT: return vkRight;
    case SDLK_PAGEUP: return vkPageUp;
    case SDLK_PAGEDOWN: return vkPageDown;
    case SDLK_HOME: return vkHome;
    case SDLK_END: return vkEnd;
    case SDLK_TAB: return vkTab;
    case SDLK_RETURN: return vkReturn;
    case SDLK_KP_ENTER: return vkEnter;
    case SDLK_BACKSPACE: return vkBackspace;
    case SDLK_CLEAR: return vkClear;
    case SDLK_ESCAPE: return vkEscape;
    case SDLK_DELETE: return vkDelete;
    case SDLK_HELP: return vkHelp;
    default: return vkNone;
  }
}

// The help key: F1 (or Command-1).
constexpr vchar kHelpVirtualKey = vkF1;

bool commandHeld(Uint16 mod) { return (mod & (KMOD_CTRL | KMOD_GUI)) != 0; }

qpoint cursorPoint() {
  qpoint p;
  WNDgetCursorPos(&p);
  return p;
}

// A key to the key window; one it does not take is the help key's or
// becomes the top window's key event.
void sendKey(const qkey& key) {
  qkey k = key;
  if (WNDdoKeyMessage(&k, kWMkeyDown) != 0) {
    sLastKey = key;
    sNeedKeyUp = true;
    return;
  }
  if (unhandledKey(key)) return;
  // The top window's key event: a key for the current field.
  (new tqcEv(tqcEv::kKey, tqwnd::topWindow(), cursorPoint(), key))->exec();
}

// Command-~ brings the next window with no parent to the front, sending
// the top one to the back; with Shift the last one comes forward.
void cycleWindows(bool shift) {
  tqwnd* top = tqwnd::topWindow();
  if (!top) return;
  tqwnd* target = nullptr;
  for (tqwnd* w = top; tqwnd::nextWindow(w);) {
    if (w->attachedTo != nullptr || !w->isvisible()) continue;
    target = w;
    if (!shift) break;
  }
  if (!target || target == top) return;
  // A window with a field comes forward through its field's event.
  if (raiseWindowToFront(target, shift ? 0 : 1)) return;
  target->tofront(1, 1);
  if (!shift) top->toback();
}

void onKey(const SDL_KeyboardEvent& e) {
  if (tqwnd::inback()) return;
  if (e.type == SDL_KEYUP) {
    if (sNeedKeyUp) WNDdoKeyMessage(&sLastKey, kWMkeyUp);
    sNeedKeyUp = false;
    return;
  }
  if (commandHeld(e.keysym.mod) && (e.keysym.sym == '`' || e.keysym.sym == '~')) {
    cycleWindows((e.keysym.mod & KMOD_SHIFT) != 0);
    return;
  }
  qkey key;
  if (deskKey(e, key)) sendKey(key);
}

void onText(const char* utf8) {
  // With the command key held the key event said it all.
  if (commandHeld(SDL_GetModState()) || tqwnd::inback()) return;
  std::string platform;
  ostext::utf8ToMacRoman(utf8, platform, '?');
  if (platform.empty()) return;
  sNeedKeyUp = false;
  if (platform.size() == 1) {
    const Uint16 mod = SDL_GetModState();
    sendKey(makekey(static_cast<uchar>(platform[0]), (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, 0));
    return;
  }
  WNDmultiKey keys(reinterpret_cast<const uchar*>(platform.data()), static_cast<int32_t>(platform.size()));
  if (WNDdoMultiKeyMessage(&keys, kWMmultiKey) != 0) return;
  (new tqcEv(tqcEv::kMultiKey, tqwnd::topWindow(), cursorPoint(), keys))->exec();
}

// A window event goes onto the current stack as the field command it
// stands for, to the window's field (the window instance's event method
// sees it there); one with no field command, or for a window without a
// field, as the event itself.
void pushEvent(evcode code, tqwnd* w, int32_t a, int32_t b) {
  tqcmd* cmd = new tqcEv(code, w, qpoint{a, b}, makekey());
  if (gstack)
    gstack->push(cmd);
  else
    cmd->exec();
}

void onFrame(OSwindow* os, wndevents::frameevent what, int32_t a, int32_t b) {
  // The program's main window closed from the desktop is the program quit.
  const menubarwindow* bar = menubarwindow::current();
  if (what == wndevents::frameevent::close && bar != nullptr && bar->oswindow() == os) {
    quitRequest();
    return;
  }
  tqwnd* w = tqwnd::ofOSwindow(os);
  if (!w || w->isclosing()) return;
  using fe = wndevents::frameevent;
  switch (what) {
    case fe::close:
      // A window with no field goes at once; with Option every window is
      // asked to close.
      if (!w->wfld) {
        delete w;
      } else if (SDL_GetModState() & KMOD_ALT) {
        tqwnd::closeall();
      } else if (closeByCloseBox(w) != 0) {
        pushEvent(tqcEv::kClose, w, 0, 0);
      }
      break;
    case fe::moved: pushEvent(tqcEv::kMoved, w, a, b); break;
    case fe::resized: pushEvent(tqcEv::kResized, w, a, b); break;
    case fe::minimised:
      w->toback();
      pushEvent(tqcEv::kMinimised, w, 0, 0);
      break;
    case fe::restored:
      if (tqwnd::canClickBehind(nullptr, w)) w->tofront(1, 1);
      pushEvent(tqcEv::kRestored, w, 0, 0);
      break;
    case fe::zoomed: pushEvent(tqcEv::kZoomedOut, w, 0, 0); break;
  }
}

// How long a modal wait waits for the desktop's next event in one pass.
constexpr int32_t kPumpWaitMs = 20;

// The desktop's events for a modal wait. With a display the wait goes on
// while a window shows or a timer runs; without one (the offscreen driver
// of the tests) only while events come, so that a wait nothing can end is
// given up as on a machine with no display. Without a display and with
// nothing held that could post an event (a timer, a server), only the
// events already queued are taken: waiting would only delay the end.
bool modalPump() {
  bool handled = tqwnd::checkwclosed();
  setbusy(0);
  const int32_t waitms = OSdisplay() || evloop::holds() > 0 ? kPumpWaitMs : 0;
  handled = wndevents::dispatchEvents(waitms) > 0 || handled;
  // The idle pass runs in a modal wait as in the outer loop: the current
  // field takes the focus (its caret and ring), timers run.
  static auto lastIdle = std::chrono::steady_clock::now();
  if (const auto now = std::chrono::steady_clock::now();
      now - lastIdle >= std::chrono::milliseconds(evloop::kIdleMilliseconds)) {
    lastIdle = now;
    (new tqcEv(kEvIdle, nullptr))->exec();
  }
  if (handled || !OSdisplay()) return handled;
  return tqwnd::topWindow() != nullptr || evloop::holds() > 0;
}

// While help asks what's this, a click (of the first button, without
// Control) shows the help of the window under it and ends the mode; the
// other buttons' clicks keep their meaning; every other mouse event, key
// and typed text is taken. Going to the background ends the mode.
bool whatsThisPreview(const SDL_Event& e) {
  if (!tqhelp::whatsThisMode()) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button == SDL_BUTTON_RIGHT) return false;
      if (e.button.button == SDL_BUTTON_LEFT && (SDL_GetModState() & KMOD_CTRL)) return false;
      if (e.button.button != SDL_BUTTON_LEFT || e.type == SDL_MOUSEBUTTONUP) return true;
      OSwindow* os = OSwindow::fromid(e.button.windowID);
      const qrect b = os ? os->bounds() : qrect{};
      qpoint at{b.top + e.button.y, b.left + e.button.x};
      HWNDstruct* h = nullptr;
      // A click on no window of the program goes on as any other.
      if (!xWNDgetWindowFromPt(&h, nullptr, &at, 0) || !WNDisValid(h)) return false;
      WNDmapWindowPoint(kHWNDscreen, h, &at);
      tqhelp::whatsThisClick(h, static_cast<int16_t>(at.h), static_cast<int16_t>(at.v));
      doSetCursor(kCursorArrow);
      return true;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tqhelp::leaveWhatsThis();
      return false;
    default:
      return false;
  }
}

// The desktop's text services on the current field, in the form X gives
// them: the primary selection. The current entry field that takes entry
// offers its selected text when a key or the left button is released, and
// a middle click types the primary selection into it.
constexpr int32_t kFirstEditKind = 1028, kLastEditKind = 1031;
tqfEdit* serviceField() {
  tqfld* f = tqfld::isValid(tqfld::smCurField) ? tqfld::smCurField : nullptr;
  if (f == nullptr || f->kind() < kFirstEditKind || f->kind() > kLastEditKind) return nullptr;
  auto* edit = dynamic_cast<tqfEdit*>(f);
  return edit && edit->editable() ? edit : nullptr;
}

void offerSelection() {
  tqfEdit* edit = serviceField();
  if (edit == nullptr || edit->selfirst() >= edit->sellast()) return;
  const std::string chosen = edit->gettext().substr(static_cast<size_t>(edit->selfirst()),
                                                    static_cast<size_t>(edit->sellast() - edit->selfirst()));
  const std::string utf8 = ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(chosen.data()), chosen.size());
  SDL_SetPrimarySelectionText(utf8.c_str());
}

bool servicesPreview(const SDL_Event& e) {
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_MIDDLE) {
    if (serviceField() == nullptr || !SDL_HasPrimarySelectionText()) return false;
    char* text = SDL_GetPrimarySelectionText();
    if (text && *text) onText(text);
    SDL_free(text);
    return true;
  }
  if (e.type == SDL_KEYUP || (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)) offerSelection();
  return false;
}

bool desktopPreview(const SDL_Event& e) { return whatsThisPreview(e) || servicesPreview(e); }

// Every task hears that the program came to the front or went to the
// background; back in front, the Edit menu is brought up to date for the
// current field (the clipboard may have changed meanwhile).
constexpr short kEvAppActivated = 1125, kEvAppDeactivated = 1126;
void onSwitch(bool toBackground) {
  if (!toBackground) tqfld::updateEditMenu(nullptr);
  // The help bar follows the program into the background and back.
  if (toBackground) helpbar::deactivateAllHelp();
  else helpbar::activateAllHelp();
  taskinst::pushZemraEvent(toBackground ? kEvAppDeactivated : kEvAppActivated, 0);
}

// The field of a window, for its window events.
tqfld* windowField(tqwnd* w) { return w->wfld; }

// While a sheet's modal loop runs the menus are in their data-access state.
uchar sheetDamenu(uchar on) {
  const uchar was = grtime().damenu;
  grtime().setdamenu(on);
  return was;
}

// The File and Edit menus follow the current field before the user opens a
// menu of the bar (a press on the bar, F10, Alt with a letter), as every
// time the menus are tracked.
void menusFollowField() {
  doFileMenuUpdate();
  tqfld::updateEditMenu(nullptr);
}

bool opensBar(const SDL_Event& e) {
  const menubarwindow* bar = menubarwindow::current();
  if (bar == nullptr) return false;
  if (e.type == SDL_MOUSEBUTTONDOWN) return e.button.button == SDL_BUTTON_LEFT && e.button.windowID == bar->oswindow()->id();
  if (e.type != SDL_KEYDOWN) return false;
  return e.key.keysym.sym == SDLK_F10 || (e.key.keysym.mod & KMOD_ALT) != 0;
}

wndevents::previewproc gBarPreview = nullptr;
bool barPreview(const SDL_Event& e) {
  if (opensBar(e)) menusFollowField();
  return gBarPreview != nullptr && gBarPreview(e);
}

// A click on the menu bar while code runs opens its menu at once, with the
// menus in their data-access state while they are tracked; the line picked
// runs as it would from the bar.
bool menuBarClick(const SDL_MouseButtonEvent& b) {
  menubarwindow* bar = menubarwindow::current();
  if (bar == nullptr || b.windowID != bar->oswindow()->id()) return false;
  const int32_t title = b.button == SDL_BUTTON_LEFT ? bar->titleatlocal(qpoint{b.y, b.x}) : -1;
  if (title < 0) return true;
  menusFollowField();
  const uchar was = sheetDamenu(1);
  const intptr_t cursor = doGetCursor();
  tqcmd* picked = bar->track(title, false);
  sheetDamenu(was);
  if (!gDoNotSetCursor) doSetCursor(cursor);
  menubarwindow::run(picked);
  return true;
}

// The main window follows the menu bar hidden or shown, and the toolbars
// docked below it follow the strip.
void showMenuBar(bool show) {
  menubarwindow* bar = menubarwindow::current();
  if (bar == nullptr) return;
  WNDshowTopLevel(bar->oswindow(), show);
  dockwindow::refresh();
}

// A method thread's break test: whether its stack was asked to stop.
bool threadStackStops() {
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  return stack != nullptr && stack->isThreaded() && stack->isslowclear() != 0;
}

}  // namespace

void quitRequest() {
  if (gstack != nullptr) gstack->queue(new tqcGnum(kGnumQuit));
}

void startMenuBarEvents() {
  if (menubarwindow::current() == nullptr || gBarPreview != nullptr) return;
  gBarPreview = wndevents::setpreviewproc(barPreview);
  setmenubarclick(menuBarClick);
  setmenubarshowproc(showMenuBar);
  // Opened in full-screen mode, the bar is hidden from the start.
  if (!IsMenuBarVisible()) showMenuBarWindow(false);
}

bool unhandledKey(const qkey& key) {
  const bool helpkey = key.getvchar() == kHelpVirtualKey ||
                       (key.getpchar() == '1' && key.iscontrol() && !key.isshift() && !key.isoption());
  if (!helpkey) return false;
  if (key.isshift()) {
    tqhelp::whatsThis();
    return true;
  }
  // The current field's own help, when it has any to give or the program
  // runs alone; else the help topics.
  tqfld* field = tqfld::isValid(tqfld::smCurField) ? tqfld::smCurField : nullptr;
  if (field && (tqhelp::runtimeonly() || field->helpid() != 0 || field->helpidistext())) {
    hlpContextInfo info;
    tqhelp::newGetContextInfo(field->hwnd(), &info);
    tqhelp::newOpenContextHelp(info);
    return true;
  }
  tqhelp::openHelpTopics(1);
  return true;
}

bool deskKey(const SDL_KeyboardEvent& e, qkey& key) {
  const Uint16 mod = e.keysym.mod;
  const uchar shift = (mod & KMOD_SHIFT) != 0, option = (mod & KMOD_ALT) != 0, command = commandHeld(mod);
  if (const vchar vk = virtualOf(e.keysym.sym); vk != vkNone) {
    key = makekey(vk, shift, option, command);
  } else {
    // Printable keys arrive as text, unless the command key is held.
    if (!command || e.keysym.sym < ' ' || e.keysym.sym > '~') return false;
    key = makekey(static_cast<uchar>(e.keysym.sym), shift, option, 1);
    if (shift) uppc(key);
  }
  // The physical key, by which a shortcut with Shift or Option is matched.
  key.keycode = gKeyCodeOfScancode(e.keysym.scancode);
  return true;
}

void startDeskEvents() {
  tqcEv::smWindowField = windowField;
  seteventpump(modalPump);
  wndevents::setkeyproc(onKey);
  wndevents::settextproc(onText);
  wndevents::setframeproc(onFrame);
  wndevents::setquitproc(quitRequest);
  wndevents::setswitchproc(onSwitch);
  wndevents::setpreviewproc(desktopPreview);
  msgsheet::setbell(bellp);
  tqwnd::setDamenuProc(sheetDamenu);
  setthreadbreak(threadStackStops);
}
