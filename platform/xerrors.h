#pragma once
// The program's X error handler, put in place once SDL's X11 driver is up:
// a wake-up SDL sends to a window another thread has just destroyed
// (BadWindow on SendEvent) is noted and let pass; every other X error ends
// the program as before, through the handler that was there.

#include <cstdint>

namespace xerrors {

// The request and error codes of a wake-up that found its window gone.
inline constexpr int kRequestSendEvent = 25;
inline constexpr int kErrorBadWindow = 3;

// Puts the handler in place when the video driver is X11 (nothing
// otherwise, or when it is in place already). Main thread, after the video
// subsystem started.
void install();
// Whether the handler is the one X uses now.
bool installed();
// How many X errors the handler let pass in this run.
int32_t passed();

}  // namespace xerrors
