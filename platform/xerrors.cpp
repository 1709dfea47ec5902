// The X error handler: a wake-up's BadWindow let pass, any other error
// handed to the handler it replaced. Xlib is SDL's, loaded by SDL's X11
// driver: the handler is set through the library already in the process.
//
// Why the wake-ups fail: a thread that pushes an event while the main
// thread waits has SDL send a client message to one of the program's
// windows over a second connection of its own. The main thread may wake
// for another reason meanwhile and destroy that window (a pop-up closed),
// and the server, reading the two connections in its own order, may see
// the destroy first. The error comes back on SDL's second connection, read
// at its next wake-up, and Xlib's default handler would end the process.

#include "platform/xerrors.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Last: Xlib's names (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>

namespace xerrors {

namespace {

constexpr const char* kXlib = "libX11.so.6";

using handler = int (*)(Display*, XErrorEvent*);
using sethandler = handler (*)(handler);

// The handler replaced (Xlib's default or SDL's, which calls the default);
// read on whichever thread X reports an error.
std::atomic<handler> gPrevious{nullptr};
std::atomic<bool> gInstalled{false};
std::atomic<int32_t> gPassed{0};
// An error met while the handler already runs on this thread: the handler
// replaced led back here (SDL started its driver again after ours was in
// place and kept ours as the one to call).
thread_local int tDepth = 0;

bool passes(const XErrorEvent& e) {
  return e.error_code == kErrorBadWindow && e.request_code == kRequestSendEvent;
}

// What Xlib's default handler does: says which request failed, and ends
// the program.
[[noreturn]] void fatal(const XErrorEvent& e) {
  std::fprintf(stderr, "X Error of failed request: error %d, major opcode %d, resource 0x%lx, serial %lu\n",
               e.error_code, e.request_code, e.resourceid, e.serial);
  std::exit(1);
}

int onerror(Display* display, XErrorEvent* e) {
  if (passes(*e)) {
    // Only counted: the wake-up had nothing left to wake, so nothing was
    // lost and the user has nothing to be told (under load a run of them
    // may meet the same gone window).
    gPassed.fetch_add(1);
    return 0;
  }
  handler previous = gPrevious.load();
  if (tDepth > 0 || previous == nullptr) fatal(*e);
  ++tDepth;
  const int answer = previous(display, e);
  --tDepth;
  return answer;
}

}  // namespace

void install() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  void* xlib = ::dlopen(kXlib, RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  auto set = reinterpret_cast<sethandler>(::dlsym(xlib, "XSetErrorHandler"));
  if (set != nullptr) {
    const handler was = set(onerror);
    // Put in place again over itself: the one it replaced stays.
    if (was != onerror) gPrevious.store(was);
    gInstalled.store(true);
  }
  // The driver keeps the library loaded; this only lets go of the lookup.
  ::dlclose(xlib);
}

bool installed() {
  if (!gInstalled.load()) return false;
  void* xlib = ::dlopen(kXlib, RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return false;
  auto set = reinterpret_cast<sethandler>(::dlsym(xlib, "XSetErrorHandler"));
  bool ours = false;
  if (set != nullptr) {
    // Asking is setting: the one read is put back at once.
    const handler now = set(onerror);
    ours = now == onerror;
    if (!ours) set(now);
  }
  ::dlclose(xlib);
  return ours;
}

int32_t passed() { return gPassed.load(); }

}  // namespace xerrors
