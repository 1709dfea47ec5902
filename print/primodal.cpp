// The modal wait of the print layer's drawn dialogs over SDL's queue.

#include "print/primodal.h"

#include <SDL2/SDL.h>

#include "platform/oswindow.h"
#include "platform/wndevents.h"

namespace {
// On a real display a pause only turns the loop (timers, the caret).
constexpr int32_t kDisplayWaitMs = 250;
}  // namespace

void PRIrunModal(const std::function<OSwindow*()>& os, const std::function<bool()>& isOpen,
                 const std::function<void()>& confirm, const std::function<void()>& cancel) {
  const bool waitsForUser = OSdisplay();
  while (isOpen()) {
    SDL_Event e;
    if (!OSvideo() || SDL_WaitEventTimeout(&e, waitsForUser ? kDisplayWaitMs : kPriIdleWaitMs) == 0) {
      if (!waitsForUser) cancel();
      wndevents::idle();
      wndevents::updateWindows();
      continue;
    }
    OSwindow* w = os();
    switch (e.type) {
      case SDL_QUIT:
        cancel();
        SDL_PushEvent(&e);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
          confirm();
        else if (e.key.keysym.sym == SDLK_ESCAPE)
          cancel();
        else
          wndevents::dispatch(e);
        break;
      case SDL_WINDOWEVENT:
        if (w != nullptr && e.window.windowID == w->id() && e.window.event == SDL_WINDOWEVENT_CLOSE)
          cancel();
        else
          wndevents::dispatch(e);
        break;
      default:
        wndevents::dispatch(e);
        break;
    }
    wndevents::updateWindows();
  }
}
