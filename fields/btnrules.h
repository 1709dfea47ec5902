#pragma once
// The enter-data rule bits that user push buttons and user button areas
// share: flag bits of their class record's column 12.

#include <cstdint>

struct tqfButtonRules {
  static constexpr uint32_t needsCurrentRecord = 0x800;
  static constexpr uint32_t activeOutsideEnterData = 0x400;
  static constexpr uint32_t activeInEnterData = 0x200;
};
