#pragma once
// Putting one plain value into a list cell: the few lines that every list
// a tool or a table fills would otherwise write again.

#include <cstdint>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"

// Column col of line line takes a copy of text.
inline void puttext(lsttype* list, int32_t line, short col, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  list->putcval(line, col, v);
}

// Column col of line line takes the number n.
inline void putlong(lsttype* list, int32_t line, short col, int32_t n) {
  fldval v;
  v.setlong(n);
  list->putcval(line, col, v);
}
