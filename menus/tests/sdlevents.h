#pragma once
// SDL events the menus' tests push before a menu's loop runs: a key
// pressed (with modifiers) and a left button pressed or released at a
// point of a window.

#include <SDL2/SDL.h>

#include <cstdint>

namespace menutest {

inline SDL_Event key(SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event button(uint32_t type, uint32_t window, int32_t x, int32_t y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.button.windowID = window;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline void push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

}  // namespace menutest
