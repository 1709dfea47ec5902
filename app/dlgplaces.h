#pragma once
// The places of the shell's list dialogs' fields: a list from its top down
// to the buttons, and OK and Cancel at the foot, OK in the corner.

#include <cstdint>

#include "platform/screen.h"

namespace dlgplaces {

// The margin round the fields and between the buttons, and a button's size.
inline constexpr int32_t kMargin = 12;
inline constexpr int32_t kButtonWidth = 80, kButtonHeight = 22;

struct places {
  qrect ok, cancel, list;
};

// The places in a window of width by height whose list starts at listTop:
// the list holds whole rows only.
places listandbuttons(int32_t width, int32_t height, int32_t listTop);

}  // namespace dlgplaces
