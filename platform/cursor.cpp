// The recorded mouse cursor, its hook, and the cursor shown on the display.

#include "platform/cursor.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <map>

#include "platform/oswindow.h"
#include "platform/pixdraw.h"

cursorhook WNDcanSetCursor = nullptr;

namespace {
// Set from the main thread; read by any.
std::atomic<intptr_t> gCursor{kCursorArrow};

SDL_SystemCursor systemCursor(intptr_t n) {
  switch (n) {
    case stdcursor::kIBeam:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case stdcursor::kWatch:
    case stdcursor::kWatch2:
      return SDL_SYSTEM_CURSOR_WAIT;
    case stdcursor::kCross:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case stdcursor::kResizeV:
    case stdcursor::kSizeV:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case stdcursor::kResizeH:
    case stdcursor::kSizeH:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case stdcursor::kSizeNWSE:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case stdcursor::kSizeNESW:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    default:
      // The program's own cursor pictures are not shipped: the arrow
      // stands for them.
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// SDL's cursors, made once each.
SDL_Cursor* sdlCursor(intptr_t n) {
  static std::map<intptr_t, SDL_Cursor*> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  SDL_Cursor* c = nullptr;
  if (n > stdcursor::kLast && n < 2000) {
    const auto* cc = reinterpret_cast<const GDIcursor*>(n);
    c = SDL_CreateCursor(cc->image, cc->mask, 16, 16, cc->hot.h, cc->hot.v);
  } else {
    c = SDL_CreateSystemCursor(systemCursor(n));
  }
  made[n] = c;
  return c;
}

}  // namespace

intptr_t doGetCursor() { return gCursor.load(std::memory_order_relaxed); }

void doShowCursor(intptr_t cursor) {
  if (!OSdisplay()) return;
  if (SDL_Cursor* c = sdlCursor(cursor == kCursorNone ? kCursorArrow : cursor)) SDL_SetCursor(c);
}

intptr_t doSetCursor(intptr_t cursor) {
  const intptr_t before = doGetCursor();
  if (WNDcanSetCursor && !WNDcanSetCursor()) return before;
  if (cursor == kCursorNone) cursor = kCursorArrow;
  gCursor.store(cursor, std::memory_order_relaxed);
  if (cursor != before) doShowCursor(cursor);
  return before;
}
