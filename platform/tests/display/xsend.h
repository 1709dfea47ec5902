#pragma once
// Input sent to an X window over a connection of the test's own, for the
// display tests in the program's process and those that drive it from
// outside alike.

#include <X11/Xlib.h>

namespace xreadback {

// A key pressed and let go in an X window with the modifiers held (Shift
// for a capital), over a connection as another client's input arrives.
inline void sendkey(Display* d, Window w, KeySym sym, unsigned int state = 0) {
  XEvent e{};
  e.xkey.display = d;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.keycode = XKeysymToKeycode(d, sym);
  e.xkey.state = state;
  e.xkey.same_screen = True;
  for (int type : {KeyPress, KeyRelease}) {
    e.xkey.type = type;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(d);
}

// The pointer moved to a point of an X window with the buttons of held
// down (the first unless said), over a connection as another client's
// input arrives.
inline void sendmotion(Display* d, Window w, int x, int y, unsigned int held = Button1Mask) {
  XWarpPointer(d, 0, w, 0, 0, 0, 0, x, y);
  XEvent e{};
  e.xmotion.type = MotionNotify;
  e.xmotion.display = d;
  e.xmotion.window = w;
  e.xmotion.root = DefaultRootWindow(d);
  e.xmotion.x = x;
  e.xmotion.y = y;
  e.xmotion.state = held;
  e.xmotion.same_screen = True;
  XSendEvent(d, w, True, PointerMotionMask | ButtonMotionMask, &e);
  XFlush(d);
}

}  // namespace xreadback
