#pragma once
// What the tests on a real X display share: whether a window manager runs,
// evilwm (the small manager tools/setup installs) started for a test and
// ended after it, a wait that runs the program's event loop, and a count
// of the key presses SDL gives one window.
// Include it after the program's headers: Xlib's names (None, Bool,
// Status) clash with theirs.

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdint>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/wndevents.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace xdisplayfx {

// Whether a window manager has said it runs on the display.
inline bool managed(Display* x) {
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                      &count, &after, &data) == Success &&
                   count == 1;
  if (data) XFree(data);
  return has;
}

// evilwm on the display, drawing a border of kBorder pixels round each
// window it frames; ended when this goes.
class evilwm {
 public:
  static constexpr int kBorder = 5;
  evilwm() {
    // The virtual display has no core fonts but its cursors: the manager
    // takes any font there is.
    char name[] = "evilwm", bw[] = "-bw", width[] = "5", fn[] = "-fn", anyfont[] = "*";
    char* argv[] = {name, bw, width, fn, anyfont, nullptr};
    static_assert(kBorder == 5, "the border given to evilwm");
    if (posix_spawnp(&mPid, "evilwm", nullptr, nullptr, argv, environ) != 0) mPid = 0;
  }
  ~evilwm() {
    if (mPid > 0) {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
    }
  }
  evilwm(const evilwm&) = delete;
  evilwm& operator=(const evilwm&) = delete;
  // False when evilwm is not installed (bash tools/setup installs it).
  bool started() const { return mPid > 0; }

 private:
  pid_t mPid = 0;
};

// Runs the event loop (or, before SDL's video starts, only waits) until
// done answers true: false after ms milliseconds.
template <class F>
bool until(F done, uint32_t ms = 5000) {
  for (uint32_t waited = 0; waited < ms; waited += 10) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) wndevents::dispatchEvents(10);
    else usleep(10000);
    if (done()) return true;
  }
  return false;
}

// The key presses SDL gives a window, counted while watched.
struct keysto {
  uint32_t window = 0;
  int count = 0;
  static int watch(void* data, SDL_Event* e) {
    auto* k = static_cast<keysto*>(data);
    if (e->type == SDL_KEYDOWN && e->key.windowID == k->window) k->count++;
    return 0;
  }
};

}  // namespace xdisplayfx
