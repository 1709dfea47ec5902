// The variable item: made by location, number and column once the item
// class exists; the values' way to make one.

#include "engine/notation/tqivar.h"

tqiVar* tqiVar::make(const locptype&, int32_t, int16_t, tqitemref*, short) { return nullptr; }

tqitemref* tqitemref::makevar(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short flags) {
  return tqiVar::make(loc, fn, xn, parent, flags);
}
