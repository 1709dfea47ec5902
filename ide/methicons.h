#pragma once
// The icons of the method editor's method list while its node icons are
// on: an owner line shows its class's icon (the class line) or its field's
// (a field by its field type), a method line the icon of its web-service
// type or the list's default method icon.

#include <cstdint>

#include "library/fmtref.h"

namespace methicons {

// The default icon of a method line; the icon of a field whose kind has
// none; the icon of a menu line.
inline constexpr int32_t kDefaultIcon = 2001, kUnknownField = 1799, kMenuLine = 1812;
// The icon of field of cls (0: the class itself); 0 for none.
int32_t ownericon(const fmtref& cls, short field);
// The icon of method m of group g of cls.
int32_t methodicon(const fmtref& cls, short g, short m);

}  // namespace methicons
