#pragma once
// What the X server shows of a top-level window, read back as an image
// surface (null when the window is not an X11 one), the pixels in which
// it differs from another surface, and a button or key sent to an X
// window, for the display tests.

#include <SDL2/SDL.h>
#include <cairo.h>

#include "platform/oswindow.h"

// Last: Xlib (which SDL's window-manager header brings) defines names
// (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/tests/display/xsend.h"

namespace xreadback {

// w by h pixels of an X window from (x, y) as the server shows them
// (null when they cannot be read).
inline cairo_surface_t* image(Display* d, Window win, int x0, int y0, int w, int h) {
  XImage* img = XGetImage(d, win, x0, y0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!img) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
  cairo_surface_mark_dirty(s);
  XDestroyImage(img);
  return s;
}

inline cairo_surface_t* readback(OSwindow* os, int w, int h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(os->sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* d = info.info.x11.display;
  XSync(d, False);
  return image(d, info.info.x11.window, 0, 0, w, h);
}

// A press or release of a button (the first unless named) at a point of
// an X window, sent over a connection as another client's input arrives.
inline void sendbutton(Display* d, Window w, int type, int x, int y, unsigned button = Button1) {
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.display = d;
  e.xbutton.window = w;
  e.xbutton.root = DefaultRootWindow(d);
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.button = button;
  e.xbutton.same_screen = True;
  e.xbutton.state = type == ButtonRelease ? (Button1Mask << (button - Button1)) : 0;
  XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}


// The pixels of w by h whose colours differ between two surfaces.
inline int differing(cairo_surface_t* a, cairo_surface_t* b, int w, int h) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int differ = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a))[x];
      const uint32_t q = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b))[x];
      if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) differ++;
    }
  return differ;
}

}  // namespace xreadback
