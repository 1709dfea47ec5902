#pragma once
// What makes a window the X display's tooltip beyond SDL's tooltip flag:
// its input shape made empty, so that a click on it reaches the window
// under it, as if the tip were not there; and its mapping, which leaves
// the keyboard where it is.

struct SDL_Window;

namespace xtooltip {

// Lets the pointer's input through the window to the one under it. False
// where that cannot be: no X11 window, or an X server without input
// shapes (the SHAPE extension before 1.1). Main thread.
bool letinputthrough(SDL_Window* window);
// Maps (or unmaps) the X window, raised, as SDL's own show does but for
// the keyboard, which SDL moves to every window it shows on a display
// without a window manager. False where the window is no X11 window.
bool map(SDL_Window* window, bool on);

}  // namespace xtooltip
