#pragma once
// The variable item (item kind 26): the item that stands for a field or
// variable by location, number and column. The item class itself is not
// built yet; until it is, no variable item can be made.

#include <cstdint>

#include "core/iface/tqitemref.h"

class tqiVar : public tqitemref {
 public:
  // A variable item for a location, number and column under an optional
  // parent. Gives null while variable items cannot be made; the parent then
  // stays with the caller.
  static tqiVar* make(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short flags);
};
