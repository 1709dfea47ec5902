#pragma once
// The small signs menus draw beside their lines: the cascade arrow and
// the shift, option (Alt) and command (Ctrl) signs of a line's shortcut,
// each a one-bit picture 14 pixels wide and 16 high.

#include <cstdint>

#include "platform/gdi.h"

namespace menusigns {

inline constexpr int16_t kCascade = 2, kShift = 3, kOption = 4, kCommand = 5;
inline constexpr int32_t kWidth = 14, kHeight = 16;

// Draws sign icon with its top left corner at (left, top), its set
// pixels in colour and the others left as they are (nothing for an
// unknown icon).
void DrawSICN(HDCstruct* dc, int32_t left, int32_t top, int16_t icon, uint32_t colour);

// Whether pixel (x, y) of sign icon is set; for tests and drawing.
bool sicnpixel(int16_t icon, int32_t x, int32_t y);

}  // namespace menusigns
