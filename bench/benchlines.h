#pragma once
// Lists of a whole number and a text column, and the quickest way to add
// their lines, shared by the list benchmarks and the SQL access module
// benchmarks' raw-client sides.

#include <cstdint>
#include <memory>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"

namespace benchlines {

// A list of a whole number and a text of up to 40 characters, as the
// modules' fetch makes.
inline std::unique_ptr<lsttype> pairlist() {
  short err = 0;
  std::unique_ptr<lsttype> list(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  finfotype a, b;
  a.type = kInteger;
  b.type = kCharacter;
  b.length = 40;
  list->addcol(0, a, nullptr);
  list->addcol(0, b, nullptr);
  return list;
}

// Adds a line of a number and a text to a list of pairlist's columns, the
// quickest way the list takes a line from its values (the one the modules'
// fetch uses): the cells filled in place in the new line, stored once.
// False when the list takes no line.
inline bool addpair(lsttype& list, int32_t a, const char* b, int32_t length) {
  if (list.beginappend() != 0) return false;
  fldval* first = list.appendcell(1);
  fldval* second = list.appendcell(2);
  if (!first || !second) return false;
  first->setlong(a);
  second->setchar(kCsetNative, reinterpret_cast<const uchar*>(b), length, 0);
  int32_t line = 0;
  return list.endappend(line) == 0;
}

}  // namespace benchlines
