#pragma once
// The mouse cursor of the window layer: the cursor set last, the hook that
// says whether it may change now, and showing it on the display (SDL2's
// system cursors for the standard ones, made cursors from their 16 x 16
// black-and-white image and mask). Without a display the cursor is
// recorded and read back but not shown.

#include <cstdint>

#include "platform/types.h"

// Answers whether the cursor may change now; null: always. The
// application object installs its own at start-up.
using cursorhook = uchar (*)();
extern cursorhook WNDcanSetCursor;

// Standard cursor numbers (values above kLastStandardCursor are made
// cursors' handles).
inline constexpr intptr_t kCursorNone = 0;  // taken as the arrow
inline constexpr intptr_t kCursorArrow = 1;
namespace stdcursor {
inline constexpr intptr_t kIBeam = 2;
inline constexpr intptr_t kWatch = 3;
// The sizing cursors: up and down, across, and the two diagonals (top
// left to bottom right, top right to bottom left).
inline constexpr intptr_t kSizeV = 6;
inline constexpr intptr_t kSizeH = 7;
inline constexpr intptr_t kSizeNWSE = 8;
inline constexpr intptr_t kSizeNESW = 9;
inline constexpr intptr_t kResizeV = 15;  // a border dragged up or down
inline constexpr intptr_t kResizeH = 16;  // a border dragged across
inline constexpr intptr_t kWatch2 = 21;
inline constexpr intptr_t kCross = 22;
inline constexpr intptr_t kLast = 27;
inline constexpr intptr_t kWhatsThis = 2018;  // a cursor resource
}  // namespace stdcursor

// The current cursor: a standard cursor number (1 to 27) or a made
// cursor's handle.
intptr_t doGetCursor();
// Makes cursor the current one unless the hook says no; 0 is the arrow and
// is recorded as 1. Answers the one before (the arrow when none was set).
intptr_t doSetCursor(intptr_t cursor);
// Shows a cursor (a standard number or a cursor resource number) without
// recording it.
void doShowCursor(intptr_t cursor);
