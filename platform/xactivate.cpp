// Another program's window brought to the front through the X window
// manager. Xlib is SDL's, loaded by SDL's X11 driver: its functions are
// looked up in the library already in the process.

#include "platform/xactivate.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstring>

// Last: Xlib's names (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace {

constexpr const char* kXlib = "libX11.so.6";
// The request comes from a pager or task list, whose requests the window
// manager follows (a plain program's it may refuse as focus stealing).
constexpr long kSourcePager = 2;

struct xlib {
  decltype(&XOpenDisplay) open = nullptr;
  decltype(&XCloseDisplay) close = nullptr;
  decltype(&XInternAtom) atom = nullptr;
  decltype(&XGetWindowProperty) property = nullptr;
  decltype(&XFree) release = nullptr;
  decltype(&XSendEvent) send = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XDefaultRootWindow) root = nullptr;

  bool load(void* lib) {
    const auto get = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
      return fn != nullptr;
    };
    return get(open, "XOpenDisplay") && get(close, "XCloseDisplay") && get(atom, "XInternAtom") &&
           get(property, "XGetWindowProperty") && get(release, "XFree") && get(send, "XSendEvent") &&
           get(flush, "XFlush") && get(root, "XDefaultRootWindow");
  }

  // The values of a window's property of 32-bit items (CARDINAL or WINDOW).
  template <class F>
  void eachvalue(Display* d, Window w, Atom name, Atom type, F each) const {
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (property(d, w, name, 0, 1 << 16, False, type, &got, &format, &count, &after, &data) != Success) return;
    if (data != nullptr && got == type && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long n = 0; n < count; ++n)
        if (!each(values[n])) break;
    }
    if (data != nullptr) release(data);
  }
};

}  // namespace

bool OSactivateProcessWindow(int32_t pid) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (pid <= 0 || driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
  void* lib = ::dlopen(kXlib, RTLD_NOW | RTLD_NOLOAD);
  if (lib == nullptr) return false;
  xlib x;
  Display* d = x.load(lib) ? x.open(nullptr) : nullptr;
  bool asked = false;
  if (d != nullptr) {
    const Window root = x.root(d);
    const Atom clients = x.atom(d, "_NET_CLIENT_LIST", False), pidof = x.atom(d, "_NET_WM_PID", False),
               active = x.atom(d, "_NET_ACTIVE_WINDOW", False);
    Window found = 0;
    x.eachvalue(d, root, clients, XA_WINDOW, [&](unsigned long w) {
      x.eachvalue(d, static_cast<Window>(w), pidof, XA_CARDINAL, [&](unsigned long p) {
        if (static_cast<int32_t>(p) == pid) found = static_cast<Window>(w);
        return false;
      });
      return found == 0;
    });
    if (found != 0) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = found;
      e.xclient.message_type = active;
      e.xclient.format = 32;
      e.xclient.data.l[0] = kSourcePager;
      e.xclient.data.l[1] = CurrentTime;
      asked = x.send(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
      x.flush(d);
    }
    x.close(d);
  }
  // The driver keeps the library loaded; this only lets go of the lookup.
  ::dlclose(lib);
  return asked;
}
