#pragma once
// What tests that work a window as a user does share: field events run as
// they come while a guard lives (as the program's event loop runs them), a
// press and release at the middle of a rectangle of a field's window, and
// a key queued for a menu's loop.

#include <SDL2/SDL.h>

#include "fields/tqfld.h"
#include "platform/hwnd.h"
#include "platform/screen.h"

namespace clickfx {

struct eventsatonce {
  eventsatonce() { tqfld::smSendEventsAtOnce = 1; }
  ~eventsatonce() { tqfld::smSendEventsAtOnce = 0; }
  eventsatonce(const eventsatonce&) = delete;
  eventsatonce& operator=(const eventsatonce&) = delete;
};

// A press (the message given: left, right or double) and the left button's
// release at the middle of r.
inline void press(HWNDstruct* h, unsigned msg, const qrect& r) {
  const int32_t v = (r.top + r.bottom) / 2, x = (r.left + r.right) / 2;
  WNDsendMessage(h, msg, 0, WNDpackPoint(v, x));
  WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(v, x));
}

inline void pushkey(SDL_Keycode code) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  SDL_PushEvent(&e);
}

}  // namespace clickfx
