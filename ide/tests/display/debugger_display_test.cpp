// The debugger on a real X display (the test command runs this program
// under xvfb-run): a click on a method line and the breakpoint key, both
// sent as the display sends them, set a breakpoint; the method run stops
// there and the method editor shows the stop with its debugger pane; the
// step and go keys go on. What the X server shows is compared with the
// back buffer and with the golden picture. Without a display the tests
// fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/deskevents.h"
#include "engine/debugger.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "ide/dbgpane.h"
#include "ide/tests/display/methdisplayfx.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/display/xreadback.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace methtest {
namespace {

class DebuggerOnTheDisplay : public methdisplayfx {
 protected:
  void SetUp() override {
    methdisplayfx::SetUp();
    qdebugger::open();
  }
  void TearDown() override {
    qdebugger::close();
    methfx::TearDown();
  }
  // A click on line n of the command list.
  static void clickline(OSwindow* os, tqfCommslist* list, int32_t n) {
    const qrect r = list->getLineRect(n);
    const qpoint at = inwindow(list, 60, (r.top + r.bottom) / 2);
    pushclick(os, SDL_BUTTON_LEFT, at);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  // A debugger key: Shift and Command (the control key here) with a letter.
  static void debugkey(OSwindow* os, SDL_Keycode letter) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = os->id();
    e.key.keysym.sym = letter;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(letter);
    e.key.keysym.mod = KMOD_LSHIFT | KMOD_LCTRL;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  // Runs what the main stack holds; true when a method is held stopped.
  static bool runstack() {
    mainStack->exec();
    wndevents::updateWindows();
    tqcmd* t = mainStack->top();
    return t && t->kind == kCmdSeqn && static_cast<tqcSeqn*>(t)->halted;
  }
};

TEST_F(DebuggerOnTheDisplay, ABreakpointSetByKeyStopsTheRunAndTheKeysGoOn) {
  const int32_t cls = add("Counter", kFmtCode);
  addvar(host.get(), cls, 121, "cv_n", kInteger);
  storetext(host.get(), cls, 0, 0, "$run", "set cv_n to 1\nset cv_n to cv_n+1\ncall $inc\nset cv_n to cv_n+10");
  storetext(host.get(), cls, 0, 1, "$inc", "set cv_n to cv_n+100");
  storetext(host.get(), cls, 0, 2, "$get", "return cv_n");
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  OSwindow* os = e->getwnd()->window();
  ASSERT_NE(os, nullptr);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  settle(os);
  // The click makes line 3 current; the key sets its breakpoint.
  clickline(os, e->commslist(), 3);
  ASSERT_EQ(e->currentline(), 3);
  // A click on the entry line gives it the keys, the line kept current.
  const qrect er = [&] {
    qrect r;
    WNDgetClientRect(e->entry()->hwnd(), &r);
    return r;
  }();
  const qpoint at = inwindow(e->entry(), er.right - 10, (er.top + er.bottom) / 2);
  for (int twice = 0; twice < 2 && tqfld::smCurField != e->entry(); ++twice) {
    // (A first click may only bring the window forward.)
    pushclick(os, SDL_BUTTON_LEFT, at);
    wndevents::dispatchEvents(0);
  }
  ASSERT_EQ(tqfld::smCurField, e->entry());
  ASSERT_EQ(e->currentline(), 3);
  // From here the desktop's keys reach the fields as the program's own
  // events do.
  startDeskEvents();
  ASSERT_TRUE(infront(os));
  debugkey(os, SDLK_b);
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  // The run stops before line 3, the pane shown.
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  ASSERT_TRUE(e->debugshown());
  EXPECT_EQ(e->currentline(), 3);
  EXPECT_TRUE(e->commslist()->markof(3) & kMarkCurrent);
  settle(os);
  const int32_t w = tqfMethodEditor::kWidth, h = tqfMethodEditor::kHeight;
  cairo_surface_t* shown = xreadback::readback(os, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, w, h), 0);
  EXPECT_TRUE(golden::matches(shown, "debugger_stopped_display", golden::kIdeWindows));
  cairo_surface_destroy(shown);
  // Step into (X): the called method's line.
  debugkey(os, SDLK_x);
  ASSERT_TRUE(runstack());
  EXPECT_EQ(e->nodename(e->currentnode()), "$inc");
  // Go (G): the rest.
  debugkey(os, SDLK_g);
  EXPECT_FALSE(runstack());
  EXPECT_EQ(runmethod(cls, 2), "112");
}

}  // namespace
}  // namespace methtest
