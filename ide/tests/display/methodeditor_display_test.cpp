// The method editor on a real X display (the test command runs this program
// under xvfb-run): a method typed into the editor's entry line through the
// events the display sends (a click, text input) and the Return key,
// stored, saved and run by the program with its result checked; what the X
// server shows compared with the back buffer and the golden picture.
// Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/util/keys.h"
#include "ide/tests/display/methdisplayfx.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

#include "platform/tests/display/xreadback.h"

namespace methtest {
namespace {

class MethodEditorOnTheDisplay : public methdisplayfx {
 protected:
  // A click at the centre of a pane.
  static void click(OSwindow* os, tqfld* pane) {
    qrect r;
    WNDgetClientRect(pane->hwnd(), &r);
    pushclick(os, SDL_BUTTON_LEFT, inwindow(pane, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  // A right click at a point of a pane with the keys the menu it opens
  // then takes, queued behind it.
  // (The release comes after the keys: a release over the menu would pick
  // the line under it, and where the menu opens is the menu layer's.)
  static void menuclick(OSwindow* os, tqfld* pane, int32_t x, int32_t y, std::initializer_list<SDL_Keycode> keys) {
    const qpoint at = inwindow(pane, x, y);
    pushbutton(os, SDL_BUTTON_RIGHT, at, SDL_MOUSEBUTTONDOWN);
    for (SDL_Keycode k : keys) {
      SDL_Event e;
      SDL_zero(e);
      e.type = SDL_KEYDOWN;
      e.key.windowID = os->id();
      e.key.keysym.sym = k;
      SDL_PushEvent(&e);
    }
    pushbutton(os, SDL_BUTTON_RIGHT, at, SDL_MOUSEBUTTONUP);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  // Text typed, in the pieces a text event holds.
  static void type(OSwindow* os, const std::string& text) {
    constexpr size_t kPiece = 20;
    for (size_t at = 0; at < text.size(); at += kPiece) {
      SDL_Event e;
      SDL_zero(e);
      e.type = SDL_TEXTINPUT;
      e.text.windowID = os->id();
      SDL_strlcpy(e.text.text, text.substr(at, kPiece).c_str(), sizeof e.text.text);
      SDL_PushEvent(&e);
      wndevents::dispatchEvents(0);
    }
  }
  static void key(vchar vk) {
    qkey k = makekey(vk, 0, 0, 0);
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
    wndevents::updateWindows();
  }
};

TEST_F(MethodEditorOnTheDisplay, AMethodTypedIsStoredAndRun) {
  const int32_t cls = add("Calc", kFmtCode);
  addvar(host.get(), cls, 121, "cv_n", kInteger);
  storetext(host.get(), cls, 0, 0, "$start", "Return 0");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  OSwindow* os = e->getwnd()->window();
  ASSERT_NE(os, nullptr);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  settle(os);
  // The method list's menu, by a right click: its first line makes a new
  // method, whose name is typed in place.
  menuclick(os, e->procslist(), 20, 60, {SDLK_DOWN, SDLK_RETURN});
  ASSERT_EQ(e->nodecount(), 2);
  ASSERT_EQ(e->nodename(e->currentnode()), "new method");
  e->command(8009);
  ASSERT_NE(e->celledit(), nullptr);
  e->celledit()->setSelection(0, 100);
  type(os, "$answer");
  key(vkReturn);
  ASSERT_EQ(e->nodename(e->currentnode()), "$answer");
  // A click puts the entry line in front of the keys.
  click(os, e->entry());
  ASSERT_EQ(tqfld::smCurField, e->entry());
  for (const char* line : {"set cv_n to 40", "set cv_n to cv_n+2", "return cv_n"}) {
    type(os, line);
    EXPECT_EQ(e->entry()->gettext(), line);
    key(vkReturn);
  }
  // A line that does not build stays in the entry, refused.
  type(os, "set cv_n to (");
  key(vkReturn);
  EXPECT_EQ(e->lasterrorcode(), 25208);
  EXPECT_EQ(e->linecount(), 3);
  key(vkEscape);
  ASSERT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 40", "set cv_n to cv_n+2", "return cv_n"}));
  // Saved through the editor's own command, then run.
  e->WndProc(1031, 2202, 0);
  short g = 0, m = -1;
  ASSERT_TRUE(e->convsfldmode(e->currentnode(), g, m));
  int32_t error = 0;
  EXPECT_EQ(runmethod(cls, m, &error), "42");
  EXPECT_EQ(error, 0);
  // A click on the first line makes it current in the entry.
  e->setcf1(1);
  settle(os);
  const int32_t w = tqfMethodEditor::kWidth, h = tqfMethodEditor::kHeight;
  cairo_surface_t* shown = xreadback::readback(os, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, w, h), 0);
  EXPECT_TRUE(golden::matches(shown, "method_editor_display", golden::kIdeWindows));
  cairo_surface_destroy(shown);
}

}  // namespace
}  // namespace methtest
