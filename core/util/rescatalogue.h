#pragma once
// The compiled resource catalogue: numbered texts in the platform character
// set, sorted by number.

#include <cstddef>
#include <cstdint>

namespace rescatalogue {

struct entry {
  int32_t number;
  uint16_t length;
  const char* text;
};

extern const entry kCore[];
extern const std::size_t kCoreCount;

// The entry of a number, or null when the catalogue has no text for it.
const entry* find(int32_t number);

}  // namespace rescatalogue
