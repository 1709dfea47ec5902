#pragma once
// What the field framework asks of the property inspector's tables: the row
// of a built-in attribute (its tab, the kind of value it edits, its flags).
// The IDE layer installs its answers at start-up (setfieldpropertyservice);
// the built-in answer is that no table is there.

#include <cstdint>

#include "fields/propinfo.h"

class fieldpropertyservice {
 public:
  virtual ~fieldpropertyservice() = default;
  // The inspector's row of a built-in attribute (a number above 0; numbers
  // the table does not reach take its fallback row): true and the row, or
  // false when there is no table.
  virtual bool propertyrow(int16_t attribute, Properties& row);
};

// Installs the service (null: the built-in one); answers the previous one.
fieldpropertyservice* setfieldpropertyservice(fieldpropertyservice* service);
fieldpropertyservice& fieldproperties();
