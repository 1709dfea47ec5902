#pragma once
// A drag that carries notation as its data: the catalog, the IDE trees and
// the property list hand a name over to a method line or a design this way.
#include <cstdint>
#include <string>

#include "fields/flddrag.h"

// The text becomes the drag's first value, marked as notation.
inline void putNotationDrag(FLDdragDrop& drag, const std::string& text) {
  drag.getDragValue(1).setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                               static_cast<int32_t>(text.size()), 0);
  drag.state |= FLDdragDrop::kNotation;
}
