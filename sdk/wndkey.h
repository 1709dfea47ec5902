#pragma once
// The key record of the window layer's key messages, as a plug-in reads
// it: a header of its own, so that the program's tests can hold it against
// the layer's record.

#include <cstdint>

// The key a window's key messages (256 down, 257 up) point at with
// lParam, as the window layer lays it out.
struct EXTwndKey {
  static constexpr uint16_t kShift = 0x0200;
  static constexpr uint16_t kOption = 0x0400;
  static constexpr uint16_t kControl = 0x0800;
  static constexpr uint16_t kPlain = 0x1000;    // character is a plain character
  static constexpr uint16_t kVirtual = 0x2000;  // character is a virtual key number
  static constexpr uint16_t kQueued = 0x4000;

  uint8_t character = 0;
  uint16_t flags = 0;
  uint16_t keycode = 0;
};
static_assert(sizeof(EXTwndKey) == 6, "laid out as the window layer's key");
