#pragma once
// Reading a property's value as one of a run of named constants, shared by
// the attributes of fields and of background objects.

#include <cstdint>

#include "core/value/fldval.h"

// The value of v when it is one of the constants first to last.
inline bool constantof(fldval& v, short first, short last, int32_t& out) {
  uchar ok = 0;
  const int32_t n = v.getlong(first, last, &ok);
  if (ok) out = n;
  return ok != 0;
}
