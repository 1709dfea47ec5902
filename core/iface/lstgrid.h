#pragma once
// A list's view of the complex grid field that shows it: a grid attaches
// exception lists to its data list (per-line exceptions) and is told when
// they go or when a deletion passes its current row. The grid field
// (fields/tqftable.h) derives from it; nothing in the program makes a grid
// yet.

#include <cstdint>

#include "platform/types.h"

class lstgrid {
 public:
  virtual ~lstgrid() = default;
  // The grid forgets its exception list (the list is being destroyed).
  virtual void zeroExceptionList() {}
  // Counted switch of the row exceptions: 0 undoes those applied to the
  // current row and counts up; 1 counts down and re-applies them at 0.
  virtual void switchExceptions(uchar on) { (void)on; }
  // The grid's current row (0 when none).
  virtual int32_t currentrow() const { return 0; }
};
