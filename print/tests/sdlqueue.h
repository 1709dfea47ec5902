#pragma once
// What the print tests queue for SDL as the desktop would: a left click at
// a point of a window, a key, typed text; and the id the next window gets
// (a window opened and closed tells it), for events queued before the
// window they are for opens.

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace sdlqueue {

// The left button going down, or up, at a point of a window.
inline void button(uint32_t windowID, int32_t x, int32_t y, Uint32 type, int clicks = 1) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.windowID = windowID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

inline void click(uint32_t windowID, int32_t x, int32_t y, int clicks = 1) {
  for (Uint32 t : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) button(windowID, x, y, t, clicks);
}

// At the middle of a rectangle, or at x on its middle line.
inline void click(uint32_t windowID, const qrect& r, int32_t x = -1) {
  click(windowID, x >= 0 ? x : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline void key(SDL_Keycode sym) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

inline void text(uint32_t windowID, const char* typed) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_TEXTINPUT;
  e.text.windowID = windowID;
  SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
  SDL_PushEvent(&e);
}

inline void windowClose(uint32_t windowID) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowID;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

inline uint32_t nextWindowId() {
  tqwnd probe(nullptr, qrect{0, 0, 9, 9}, 0, 0);
  return probe.window()->id() + 1;
}

}  // namespace sdlqueue
