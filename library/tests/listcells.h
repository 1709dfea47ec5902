#pragma once
// Reading cells of list values in tests: a cell as text, as a number, and a
// cell that holds a list.

#include <string>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace listcells {

inline std::string cell(lsttype* l, int32_t line, short col) {
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 0);
  str255 t;
  if (v) v->getchar(t, 0);
  return std::string(t.view());
}
inline int32_t num(lsttype* l, int32_t line, short col) {
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 0);
  return v ? v->getlong() : -1;
}
inline lsttype* sub(lsttype* l, int32_t line, short col) {
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 0);
  return v ? v->getlist(0, 1, 0) : nullptr;
}

}  // namespace listcells
