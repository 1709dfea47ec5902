// The schema class editor on a real X display (the test command runs this
// program under xvfb-run): names typed through the X server on the empty
// row make columns, and Shift-F10 pops the context menu of the current
// row up under its cell. Without a display the test fails: it is never
// skipped.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/deskevents.h"
#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "engine/stacks.h"
#include "ide/schemamod.h"
#include "ide/tests/display/designdisplay.h"
#include "ide/tqcfmtref.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/tests/display/xreadback.h"
#include "platform/tests/display/xsend.h"

namespace {

using namespace std::chrono_literals;

class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class SchemaEditorOnTheDisplay : public roottest::rootfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    config = maketempdir("schemamod-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    rootfx::SetUp();
    startDeskEvents();
    if (mainStack == nullptr) stacksStart();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    GDI_init();
    cls = newclass("sContact", kFmtSchema);
    ASSERT_EQ(tqcFmtref(kEditSchema, fmtref{host.get(), cls}).run(), 0);
    editor = tqfSchemaMod::find(fmtref{host.get(), cls});
    ASSERT_NE(editor, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_NE(editor->getwnd()->window(), nullptr);
    ASSERT_TRUE(SDL_GetWindowWMInfo(editor->getwnd()->window()->sdl(), &info));
    xwin = info.info.x11.window;
    designdisplay::settle(600ms);
  }
  void TearDown() override {
    delete tqfSchemaMod::find(fmtref{host.get(), cls});
    setappservice(before);
    rootfx::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }

  std::string config;
  designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
  tqfSchemaMod* editor = nullptr;
  Window xwin = 0;
};

TEST_F(SchemaEditorOnTheDisplay, TypedNamesMakeColumnsAndShiftF10OpensTheRowsMenu) {
  designdisplay::play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    for (const char* name : {"id", "city"}) {
      for (const char* c = name; *c != 0; ++c) xreadback::sendkey(d, xwin, static_cast<KeySym>(*c));
      xreadback::sendkey(d, xwin, XK_Return);
    }
    XFlush(d);
    std::this_thread::sleep_for(300ms);
    // Up to the second column's row, then the keyboard's context menu.
    xreadback::sendkey(d, xwin, XK_Up);
    XFlush(d);
    std::this_thread::sleep_for(200ms);
    // Shift held down around F10, as a keyboard sends it; the keys are
    // let go once the menu is read back and closed.
    const auto send = [&](KeySym sym, int type, unsigned int state) {
      XEvent e{};
      e.xkey.type = type;
      e.xkey.display = d;
      e.xkey.window = xwin;
      e.xkey.root = DefaultRootWindow(d);
      e.xkey.keycode = XKeysymToKeycode(d, sym);
      e.xkey.state = state;
      e.xkey.same_screen = True;
      XSendEvent(d, xwin, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      XFlush(d);
    };
    send(XK_Shift_L, KeyPress, 0);
    send(XK_F10, KeyPress, ShiftMask);
    std::this_thread::sleep_for(500ms);
    xreadback::sendkey(d, xwin, XK_Escape, ShiftMask);
    send(XK_F10, KeyRelease, ShiftMask);
    send(XK_Shift_L, KeyRelease, ShiftMask);
    std::this_thread::sleep_for(300ms);
    XCloseDisplay(d);
  });
  ASSERT_EQ(editor->columncount(), 2);
  EXPECT_EQ(editor->celltext(1, tqfSchemaMod::kColName), "id");
  EXPECT_EQ(editor->celltext(2, tqfSchemaMod::kColName), "city");
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->contextColumn(), 2) << "the current row's menu";
  const qrect cell = editor->cellrect(2, tqfSchemaMod::kColName);
  EXPECT_EQ(grid->contextPoint().v, cell.bottom + 1) << "under the cell";
  // The X screen shows what the editor painted: the typed rows.
  OSwindow* os = editor->getwnd()->window();
  const int32_t w = os->width(), h = os->height();
  cairo_surface_t* shown = xreadback::readback(os, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, w, h), 0);
  cairo_surface_destroy(shown);
}

}  // namespace
