#pragma once
// SDL events the menus' tests push before a menu's loop runs: a key
// pressed (with modifiers), a left button pressed or released at a point
// of a window (clicks 2 for the second press of a double click), and the
// mouse moved to one.

#include <SDL2/SDL.h>

#include <cstdint>

namespace menutest {

inline SDL_Event blank(uint32_t type) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  return e;
}

inline SDL_Event key(SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e = blank(SDL_KEYDOWN);
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event button(uint32_t type, uint32_t window, int32_t x, int32_t y, uint8_t clicks = 1) {
  SDL_Event e = blank(type);
  e.button.windowID = window;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event motion(uint32_t window, int32_t x, int32_t y) {
  SDL_Event e = blank(SDL_MOUSEMOTION);
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

inline void push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

}  // namespace menutest
