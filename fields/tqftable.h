#pragma once
// The complex grid field, as far as lists use it: a grid attaches exception
// lists to its data list (per-line exceptions) and is told when they go or
// when a deletion passes its current row.
//
// The grid itself comes with the field subsystems; until then this is the
// interface alone, and nothing in the program makes a grid.

#include <cstdint>

#include "platform/types.h"

class tqfTable {
 public:
  virtual ~tqfTable() = default;
  // The grid forgets its exception list (the list is being destroyed).
  virtual void zeroExceptionList() {}
  // Counted switch of the row exceptions: 0 undoes those applied to the
  // current row and counts up; 1 counts down and re-applies them at 0.
  virtual void switchExceptions(uchar on) { (void)on; }
  // The grid's current row (0 when none).
  virtual int32_t currentrow() const { return 0; }
};
