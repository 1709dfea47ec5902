#pragma once
// The icons of the method editor's method list while its node icons are
// on: an owner line shows its class's icon (the class line), its field's
// (a window field by its field type, a component field by its component's
// own control icon, a tool by its tool type) or the orphan icon, a method
// line the icon of its web-service type or the list's default method icon.

#include <cstdint>

#include "library/fmtref.h"

struct HPIXMAPstruct;

namespace methicons {

// The default icon of a method line; the icon of a field whose kind has
// none; the icon of a menu line; the icon of an orphan owner (a field
// that keeps methods in the class but is no longer there).
inline constexpr int32_t kDefaultIcon = 2001, kUnknownField = 1799, kMenuLine = 1812, kOrphan = 2106;

// A line's picture: an icon id, or a component's control icon, a cell of
// a strip of the component icon cache (its row in the high 16 bits of
// cell, its column in the low), with id 0.
struct picture {
  int32_t id = 0;
  HPIXMAPstruct* strip = nullptr;
  int32_t cell = 0;
};

// The icon of field of cls (0: the class itself); 0 for none.
picture ownericon(const fmtref& cls, short field);
// The icon of method m of group g of cls.
int32_t methodicon(const fmtref& cls, short g, short m);

}  // namespace methicons
