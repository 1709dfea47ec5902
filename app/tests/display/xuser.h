#pragma once
// The user of the app's display tests: one connection to the X server that
// sends keys and clicks to the program's windows as X events, the X window
// of one of them, and the display the tests open. Include it last: Xlib defines names (None, Bool,
// Status) other headers use.

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/tempdir.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace apptest {

// One connection to the X server for what the user does and sees.
struct xuser {
  Display* d = XOpenDisplay(nullptr);
  ~xuser() {
    if (d) XCloseDisplay(d);
  }
  void send(Window w, KeySym sym, int type, unsigned state) const {
    XEvent e{};
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.keycode = XKeysymToKeycode(d, sym);
    e.xkey.state = state;
    e.xkey.same_screen = True;
    e.xkey.type = type;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    XFlush(d);
  }
  // A key pressed and let go; with shift, inside a press of the Shift key.
  void key(Window w, KeySym sym, bool shift = false) const {
    if (shift) send(w, XK_Shift_L, KeyPress, 0);
    send(w, sym, KeyPress, shift ? ShiftMask : 0);
    send(w, sym, KeyRelease, shift ? ShiftMask : 0);
    if (shift) send(w, XK_Shift_L, KeyRelease, ShiftMask);
  }
  void click(Window w, int x, int y) const {
    XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XEvent e{};
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    for (int type : {ButtonPress, ButtonRelease}) {
      e.xbutton.type = type;
      e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
      XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XFlush(d);
  }
};

// What each of the app's display tests starts with: the app's test data,
// a settings folder of the test's own (made with prefix, in dir), and the
// display opened with the window layer on it.
inline void opendisplay(const char* prefix, std::string& dir) {
  setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/app/tests/data", 1);
  dir = maketempdir(prefix);
  ASSERT_FALSE(dir.empty());
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
  ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
  WND_init();
}

// The X window of a window of the program.
inline Window xwindowof(OSwindow* os) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!os || !SDL_GetWindowWMInfo(os->sdl(), &info)) return 0;
  return info.info.x11.window;
}

}  // namespace apptest
