#pragma once
// Keeping a pop-up window on the screen: a rectangle (screen coordinates)
// past the usable screen's right edge moves left onto it; past its bottom
// it moves up, but only while its top stays below the screen's top.

#include <cstdint>

#include "platform/screen.h"

inline void FLDkeepOnScreen(qrect& r) {
  constexpr uint32_t kUsableArea = kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight;
  qrect screen{};
  GDIgetScreenRect(kUsableArea, &screen);
  if (r.right > screen.right) {
    const int32_t excess = r.right - screen.right;
    r.left -= excess;
    r.right -= excess;
  }
  if (r.bottom > screen.bottom && r.top - (r.bottom - screen.bottom) > screen.top) {
    const int32_t excess = r.bottom - screen.bottom;
    r.top -= excess;
    r.bottom -= excess;
  }
}
