// The desktop's events through the program's own loop: a window's close
// box pushed as an SDL event reaches the window instance's close event and
// closes it, a click on the close box that the handler discards keeps it,
// a modal wait ends when its window is closed from the desktop, a window
// opened modal holds its method and keeps clicks from the windows behind
// until it closes (by its close box or its own field's method), a key
// pressed reaches the current entry field's event method, and a window
// event reaches its window's method unless the window has gone.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/deskevents.h"
#include "app/help.h"
#include "core/util/keys.h"
#include "engine/edmode.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "core/iface/gmvars.h"
#include "fields/editcmds.h"
#include "fields/tqfedit.h"
#include "fields/flddrag.h"
#include "fields/tqfld.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"

namespace {

using windowstest::kFa;
using windowstest::kFb;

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

void pushKey(uint32_t type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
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

void pushButton(tqwnd* w, uint32_t type) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.button.windowID = w->window()->id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = 5;
  e.button.y = 5;
  SDL_PushEvent(&e);
}

void pushClick(tqwnd* w) {
  pushButton(w, SDL_MOUSEBUTTONDOWN);
  pushButton(w, SDL_MOUSEBUTTONUP);
}

// What the modal wait saw, pass by pass, through a pump put in front of
// the program's own: each pass may inject the desktop's next events.
struct modalwatch {
  static inline eventpumpproc sOuter = nullptr;
  static inline std::function<void(int)> sStep;
  static inline int sPasses = 0;
  static bool pump() {
    if (sStep) sStep(sPasses);
    ++sPasses;
    return sOuter();
  }
  explicit modalwatch(std::function<void(int)> step) {
    sStep = std::move(step);
    sPasses = 0;
    sOuter = seteventpump(pump);
  }
  ~modalwatch() {
    seteventpump(sOuter);
    sStep = nullptr;
  }
};

tqfWndopen* named(const char* name) { return tqfWndopen::udfind(locptype{}, str255(name, kCsetNative), 0); }

// A window opened modal holds the method that opened it while the windows
// behind it take no clicks; its close box ends the wait, the method goes
// on and the window's item is gone with it.
TEST_F(DeskWindows, AModalWindowHoldsItsMethodAndKeepsClicksFromTheWindowsBehind) {
  tqfWndopen* w1 = open("w1");
  tqfWndopen* w2 = open("w2");
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  // Without a modal window a click brings the window behind to the front.
  ASSERT_EQ(tqwnd::topWindow(), w2->getwnd());
  pushClick(w1->getwnd());
  settle();
  ASSERT_EQ(tqwnd::topWindow(), w1->getwnd());
  bool modal = false, flags = false, held = false, front = false, dragaside = false;
  // A drag from w1's field in progress is set aside while the window waits.
  auto* drag = new FLDdragDrop();
  drag->sourcefield = w1->fldfromnum(kFa);
  tqfld::smDragDrop = drag;
  modalwatch watch([&](int pass) {
    tqfWndopen* m = named("m1");
    if (m == nullptr) return;
    if (pass == 0) {
      dragaside = tqfld::smDragDrop == nullptr;
      modal = (m->getwnd()->stateFlags & tqwnd::kStateModal) != 0;
      flags = (m->classflags() & wrprops::kFlagC) && !(m->classflags() & wrprops::kFlagB);
      pushClick(w2->getwnd());
    } else if (pass == 1) {
      front = tqwnd::topWindow() == m->getwnd();
      held = mainStack->top() != nullptr && mainStack->top()->kind == kCmdModal;
      pushClose(m->getwnd());
    }
  });
  roottest::vars v = run("set #ERRCODE to 0\nset #S1 to ''\nmake r refer to $clib.$classes.Win.$openmodal('m1')\n"
               "set #S1 to 'after'\nset s to #ERRCODE\nset n to r.$validref()");
  EXPECT_TRUE(modal);
  EXPECT_TRUE(dragaside);
  EXPECT_EQ(tqfld::smDragDrop, drag) << "the drag goes on once the wait is over";
  delete drag;
  EXPECT_TRUE(flags) << "class style flag C set, B clear";
  EXPECT_TRUE(front) << "the click behind did not bring its window forward";
  EXPECT_TRUE(held) << "the main stack waited while the window was open";
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.n, 0) << "the window has closed";
  EXPECT_EQ(named("m1"), nullptr);
  EXPECT_EQ(log(), "after");
  EXPECT_TRUE(mainStack->empty());
  EXPECT_NE(named("w2"), nullptr);
}

// A modal window closed by its own field's event method closes once the
// method is over (the close waits for it), and that ends the wait.
TEST_F(DeskWindows, AModalWindowClosedByItsFieldsEventEndsTheWait) {
  hearevents({tqappfile::kKeyEvents});
  method(win, kFa, "$event", "on event 21\ndo $root.$windows.m1.$close()\nset #S1 to concat(#S1,'K')");
  modalwatch watch([&](int pass) {
    tqfWndopen* m = named("m1");
    if (m == nullptr || pass != 0) return;
    tqfld::setCurField(m->fldfromnum(kFa));
    pushKey(SDL_KEYDOWN, SDLK_F5);
    pushKey(SDL_KEYUP, SDLK_F5);
  });
  roottest::vars v = run("set #S1 to ''\nmake r refer to $clib.$classes.Win.$openmodal('m1')\nset #S1 to concat(#S1,'A')\n"
               "set n to $root.$windows.$count()");
  EXPECT_EQ(v.n, 0) << "the window had gone when the method went on";
  EXPECT_EQ(named("m1"), nullptr);
  EXPECT_EQ(log(), "KA");
  EXPECT_TRUE(mainStack->empty());
  tqfld::setCurField(nullptr);
}

TEST_F(DeskWindows, AKeyPressedReachesTheCurrentEntryFieldsEventMethod) {
  hearevents({tqappfile::kKeyEvents});
  method(win, kFa, "$event", "on event 21\nset #S1 to concat(#S1,'K')");
  method(win, kFb, "$event", "on event 21\nset #S1 to concat(#S1,'B')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld::setCurField(w->fldfromnum(kFa));
  log();
  // A key that types nothing (no text follows it), pressed and released.
  pushKey(SDL_KEYDOWN, SDLK_F5);
  pushKey(SDL_KEYUP, SDLK_F5);
  settle();
  EXPECT_EQ(log(), "K");
  // Typed text of two characters that no window takes: a key each.
  SDL_Event text;
  SDL_zero(text);
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "ab", sizeof text.text.text);
  SDL_PushEvent(&text);
  settle();
  EXPECT_EQ(log(), "KK");
  // The other field, once current, hears the next one.
  tqfld::setCurField(w->fldfromnum(kFb));
  pushKey(SDL_KEYDOWN, SDLK_PAGEDOWN);
  settle();
  EXPECT_EQ(log(), "B");
  tqfld::setCurField(nullptr);
}

TEST_F(DeskWindows, AWindowEventReachesItsWindowUnlessTheWindowHasGone) {
  method(win, 0, "$event", "on event 35\nset #S1 to concat(#S1,'M')\non event 36\nset #S1 to concat(#S1,'S')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  tqwnd* wnd = w->getwnd();
  constexpr evcode kMoved = 27, kResized = 26;
  (new tqcEv(kMoved, wnd, qpoint{5, 7}, makekey()))->exec();
  (new tqcEv(kResized, wnd, qpoint{10, 20}, makekey()))->exec();
  settle();
  EXPECT_EQ(log(), "MS");
  // Made for a window that has closed since, the event is dropped.
  pushClose(wnd);
  settle();
  ASSERT_FALSE(tqwnd::isValid(wnd));
  ASSERT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  (new tqcEv(kMoved, wnd, qpoint{5, 7}, makekey()))->exec();
  settle();
  EXPECT_EQ(log(), "");
}

// A method waiting for entry holds on the main stack while the program's
// loop takes the desktop's events: Return ends the wait as OK, Escape as
// Cancel, the window's close box as Cancel (no window is left to enter
// data into), and so does a field's key method that closes the window.
TEST_F(DeskWindows, AWaitForEntryInTheLoopEndsByOKCancelTheCloseBoxOrAMethod) {
  hearevents({tqappfile::kKeyEvents});
  method(win, kFa, "$event", "on event 21\nif #2=1\ndo $cinst.$close()\nend if");
  const short wait = instfmt(fmtref{host.get(), worker}).getscnt(0);
  method(worker, 0, "$edit",
         "wait for entry\nif flag true\nset #S1 to concat(#S1,'ok')\nelse\nset #S1 to concat(#S1,'no')\nend if");
  const struct {
    const char* how;
    std::function<void(tqfWndopen*)> end;
    const char* logged;
    bool open;
  } rows[] = {
      {"Return", [](tqfWndopen*) { pushKey(SDL_KEYDOWN, SDLK_RETURN); }, "ok", true},
      {"Escape", [](tqfWndopen*) { pushKey(SDL_KEYDOWN, SDLK_ESCAPE); }, "no", true},
      {"close box", [](tqfWndopen* w) { pushClose(w->getwnd()); }, "no", false},
      {"method",
       [this](tqfWndopen* w) {
         run("set #2 to 1");
         tqfld::setCurField(w->fldfromnum(kFa));
         pushKey(SDL_KEYDOWN, SDLK_F5);
       },
       "no", false},
  };
  for (const auto& r : rows) {
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr) << r.how;
    log();
    mainStack->push(new tqcSeqn(task, fmtref{host.get(), worker}, 0, 0, wait));
    settle();
    ASSERT_NE(tqcEdmode::topmost(mainStack), nullptr) << r.how << ": the method waits";
    EXPECT_EQ(log(), "") << r.how;
    r.end(w);
    settle();
    EXPECT_EQ(tqcEdmode::topmost(mainStack), nullptr) << r.how;
    EXPECT_EQ(log(), r.logged) << r.how;
    EXPECT_TRUE(mainStack->empty()) << r.how;
    EXPECT_EQ(named("w1") != nullptr, r.open) << r.how;
    run("set #2 to 0");
    tqfld::setCurField(nullptr);
    if (named("w1") != nullptr) run("close window w1");
  }
}

// Command-` brings the window behind the top one forward through its
// window's event 7 and sends the top one to the back; with Shift the last
// window comes forward and the top one stays second.
TEST_F(DeskWindows, TheKeyThatStepsThroughWindowsBringsOneForwardByItsEvent) {
  method(win, 0, "$event", "on event 7\nset #S1 to concat(#S1,'T')");
  tqfWndopen* a = open("w1");
  tqfWndopen* b = open("w2");
  tqfWndopen* c = open("w3");
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  const auto order = [] {
    std::vector<tqwnd*> out;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) out.push_back(w);
    return out;
  };
  ASSERT_EQ(tqwnd::topWindow(), c->getwnd());
  const std::vector<tqwnd*> before = order();
  ASSERT_GE(before.size(), 3u);
  ASSERT_EQ(before[1], b->getwnd());
  log();
  pushKey(SDL_KEYDOWN, SDLK_BACKQUOTE, KMOD_CTRL);
  settle();
  EXPECT_EQ(log(), "T");
  EXPECT_EQ(tqwnd::topWindow(), b->getwnd());
  EXPECT_EQ(order().back(), c->getwnd()) << "the window on top went to the back";
  // With Shift the last window comes forward; the top one stays next.
  pushKey(SDL_KEYDOWN, SDLK_BACKQUOTE, KMOD_CTRL | KMOD_SHIFT);
  settle();
  EXPECT_EQ(log(), "T");
  EXPECT_EQ(tqwnd::topWindow(), c->getwnd());
  EXPECT_EQ(order()[1], b->getwnd());
}

TEST_F(DeskWindows, TheHelpKeyIsTheMachinesAndShiftHelpAsksWhatsThis) {
  hearevents({tqappfile::kKeyEvents});
  method(win, kFa, "$event", "on event 21\nset #S1 to concat(#S1,'K')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld::setCurField(w->fldfromnum(kFa));
  log();
  ASSERT_FALSE(tqhelp::whatsThisMode());
  pushKey(SDL_KEYDOWN, SDLK_F1, KMOD_LSHIFT);
  settle();
  EXPECT_TRUE(tqhelp::whatsThisMode());
  EXPECT_EQ(log(), "") << "no field hears the help key";
  // The click that ends the mode.
  EXPECT_TRUE(tqhelp::whatsThisClick(nullptr, 0, 0));
  // Command-1 and F1 without Shift open help, never what's-this; F2 is a
  // key like any other.
  for (const qkey& help : {makekey(vkF1, 0, 0, 0), makekey('1', 0, 0, 1)}) {
    EXPECT_TRUE(unhandledKey(help));
    EXPECT_FALSE(tqhelp::whatsThisMode());
  }
  EXPECT_FALSE(unhandledKey(makekey('1', 1, 0, 1)));
  EXPECT_FALSE(unhandledKey(makekey(static_cast<vchar>(vkF1 + 1), 1, 0, 0)));
  pushKey(SDL_KEYDOWN, SDLK_F2);
  settle();
  EXPECT_EQ(log(), "K");
  tqfld::setCurField(nullptr);
}

// A shortcut with a digit, a mark or Option is matched by its key's own
// character, found from the physical key the press names: Ctrl+1 is the
// library browser's shortcut, not that of the key the scancode's number
// would name in the program's key codes.
TEST(DeskKeys, AShortcutIsMatchedByItsOwnKey) {
  const struct {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    uchar matched;
  } cases[] = {
      {SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, '1'},
      {SDLK_3, SDL_SCANCODE_3, KMOD_LCTRL, '3'},
      {SDLK_0, SDL_SCANCODE_0, KMOD_LCTRL, '0'},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, '-'},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LCTRL, '/'},
      {SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL, 'N'},
      {SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL | KMOD_LALT, 'N'},
      {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, 'A'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    SDL_KeyboardEvent e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.keysym.sym = c.sym;
    e.keysym.scancode = c.scancode;
    e.keysym.mod = c.mod;
    qkey key;
    ASSERT_TRUE(deskKey(e, key));
    convformenu(key);
    EXPECT_EQ(key.character, c.matched);
  }
  // A printable key without the command key arrives as text.
  SDL_KeyboardEvent typed;
  SDL_zero(typed);
  typed.type = SDL_KEYDOWN;
  typed.keysym.sym = SDLK_1;
  typed.keysym.scancode = SDL_SCANCODE_1;
  qkey key;
  EXPECT_FALSE(deskKey(typed, key));
}

TEST_F(DeskWindows, TasksHearThatTheProgramWentToTheBackgroundAndCameBack) {
  method(worker, 0, "$activated", "set #S1 to concat(#S1,'A')");
  method(worker, 0, "$deactivated", "set #S1 to concat(#S1,'D')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  ASSERT_FALSE(tqwnd::inback());
  wndevents::processSwitch(true);
  settle();
  EXPECT_TRUE(tqwnd::inback());
  // In the background already: nothing more is told.
  wndevents::processSwitch(true);
  settle();
  EXPECT_EQ(log(), "D");
  // The attention request goes when the program comes back (the offscreen
  // desktop cannot flash a window, so it is never on here).
  EXPECT_FALSE(wndevents::donotify(true));
  // Back in front, the Edit menu is brought up to date for the current
  // field (field event 106), and the event is no error.
  static tqfld* sEditMenuFor = nullptr;
  static int32_t sEditMenuUpdates = 0;
  sEditMenuFor = nullptr;
  sEditMenuUpdates = 0;
  tqfld::setCurField(w->fldfromnum(kFa));
  const editmenuproc menus = setEditMenuProc([](tqfld* f) {
    sEditMenuFor = f;
    sEditMenuUpdates++;
  });
  threadGMvars::current().seterror(0, str255());
  wndevents::processSwitch(false);
  settle();
  setEditMenuProc(menus);
  EXPECT_FALSE(tqwnd::inback());
  EXPECT_FALSE(wndevents::notifying());
  EXPECT_EQ(log(), "A");
  EXPECT_EQ(sEditMenuUpdates, 1);
  EXPECT_EQ(sEditMenuFor, w->fldfromnum(kFa));
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  tqfld::setCurField(nullptr);
}

// A window procedure that counts the help's context questions.
class helpasked : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct*, unsigned msg, unsigned long, unsigned long, unsigned long) override {
    if (msg == kHelpContextQuestion) asked++;
    return 0;
  }
  static constexpr unsigned kHelpContextQuestion = 1045;
  int asked = 0;
};

void pushClick(OSwindow* os, uint32_t type, uint8_t button, int32_t x, int32_t y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.button.windowID = os->id();
  e.button.button = button;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

TEST_F(DeskWindows, WhatsThisTakesTheNextClickForHelpAndSwallowsKeysMeanwhile) {
  hearevents({tqappfile::kKeyEvents, tqappfile::kMouseEvents});
  method(win, kFa, "$event", "on event 21\nset #S1 to concat(#S1,'K')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld::setCurField(w->fldfromnum(kFa));
  log();
  OSwindow os(qrect{300, 300, 399, 499}, 0);
  helpasked proc;
  qrect r{0, 0, 99, 199};
  HWNDstruct* root = doCreateWindow(nullptr, &os, kWSvisible, 0, &proc, &r, nullptr);
  WNDshowTopLevel(&os, true);
  tqhelp::whatsThis();
  pushKey(SDL_KEYDOWN, SDLK_F5);
  // The second button keeps its meaning; the first asks the window.
  pushClick(&os, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 20, 20);
  pushClick(&os, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 20, 20);
  settle();
  EXPECT_EQ(log(), "") << "the key was taken";
  EXPECT_TRUE(tqhelp::whatsThisMode());
  EXPECT_EQ(proc.asked, 0);
  pushClick(&os, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20);
  pushClick(&os, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20);
  settle();
  EXPECT_FALSE(tqhelp::whatsThisMode());
  EXPECT_GE(proc.asked, 1);
  // Out of the mode, keys reach the field again.
  pushKey(SDL_KEYDOWN, SDLK_F5);
  settle();
  EXPECT_EQ(log(), "K");
  WNDdestroyWindow(root);
  tqfld::setCurField(nullptr);
}

}  // namespace

namespace {

// The desktop's text services as X gives them: the current entry field's
// selection becomes the primary selection when a key is released, and a
// middle click types the primary selection into it.
TEST_F(DeskWindows, ThePrimarySelectionTakesAndGivesTheCurrentEntryFieldsText) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  // Entry fields take typing only while their window enters data.
  w->setedenabled(1);
  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kFa));
  ASSERT_NE(edit, nullptr);
  tqfld::setCurField(edit);
  edit->settext("apple");
  edit->setSelection(1, 4);
  SDL_SetPrimarySelectionText("");
  pushKey(SDL_KEYUP, SDLK_RIGHT, KMOD_SHIFT);
  settle();
  char* offered = SDL_GetPrimarySelectionText();
  EXPECT_STREQ(offered, "ppl");
  SDL_free(offered);
  SDL_SetPrimarySelectionText("XY");
  pushClick(w->getwnd()->window(), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5);
  settle();
  EXPECT_EQ(edit->gettext(), "aXYe");
  // Without a current entry field the middle click is an ordinary one: it
  // types nothing. Its window click brings the window's current field
  // back, and the click on the window then leaves that field, whose text
  // goes into its number variable.
  tqfld::setCurField(nullptr);
  pushClick(w->getwnd()->window(), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5);
  settle();
  EXPECT_EQ(edit->gettext(), "0");
}

}  // namespace
