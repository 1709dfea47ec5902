// The empty input shape of a tooltip window, set through the SHAPE
// extension of the Xext library SDL's X11 driver has loaded, and its
// mapping through that driver's Xlib (both looked up in the process, as
// the X error handler looks up Xlib).

#include "platform/xtooltip.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

// Last: Xlib's names (None, Bool, Status) clash with other headers.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shapeconst.h>

namespace xtooltip {

namespace {

constexpr const char* kXext = "libXext.so.6";
constexpr const char* kXlib = "libX11.so.6";
// The SHAPE version that has input shapes.
constexpr int kInputShapeMajor = 1, kInputShapeMinor = 1;

using queryversion = Status (*)(Display*, int*, int*);
using combinerectangles = void (*)(Display*, Window, int, int, int, XRectangle*, int, int, int);
using windowcall = int (*)(Display*, Window);
using flush = int (*)(Display*);

bool x11window(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

bool hasinputshapes(queryversion query, Display* display) {
  int major = 0, minor = 0;
  if (!query(display, &major, &minor)) return false;
  return major > kInputShapeMajor || (major == kInputShapeMajor && minor >= kInputShapeMinor);
}

}  // namespace

bool letinputthrough(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11window(window, info)) return false;
  void* xext = ::dlopen(kXext, RTLD_NOW | RTLD_NOLOAD);
  if (xext == nullptr) xext = ::dlopen(kXext, RTLD_NOW);
  if (xext == nullptr) return false;
  auto query = reinterpret_cast<queryversion>(::dlsym(xext, "XShapeQueryVersion"));
  auto combine = reinterpret_cast<combinerectangles>(::dlsym(xext, "XShapeCombineRectangles"));
  bool done = false;
  if (query != nullptr && combine != nullptr && hasinputshapes(query, info.info.x11.display)) {
    // No rectangle: the window takes the pointer nowhere.
    combine(info.info.x11.display, info.info.x11.window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    done = true;
  }
  // SDL's driver keeps the library loaded; this lets go of the lookup only.
  ::dlclose(xext);
  return done;
}

bool map(SDL_Window* window, bool on) {
  SDL_SysWMinfo info;
  if (!x11window(window, info)) return false;
  void* xlib = ::dlopen(kXlib, RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return false;
  auto call = reinterpret_cast<windowcall>(::dlsym(xlib, on ? "XMapRaised" : "XUnmapWindow"));
  auto send = reinterpret_cast<flush>(::dlsym(xlib, "XFlush"));
  if (call != nullptr && send != nullptr) {
    call(info.info.x11.display, info.info.x11.window);
    send(info.info.x11.display);
  }
  ::dlclose(xlib);
  return call != nullptr && send != nullptr;
}

}  // namespace xtooltip
