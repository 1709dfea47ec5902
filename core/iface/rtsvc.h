#pragma once
// What the data manager and the calculation engine ask of the application's
// runtime layer: the computed hash variables (the thread's flag, its current
// list, the enter-data event, the front user window) and the system values
// of sys(). The shell installs its answers at load time (app/rtshellsvc.cpp);
// the built-in service knows no computed value, so every number falls back
// to what the record or the engine keeps itself. The shell also lends its
// own enter-data variables, which stand in while no enter-data command on
// the main stack has a record.

#include <cstdint>

class edvarstype;
class fldval;
struct locptype;

class rtservice {
 public:
  virtual ~rtservice() = default;
  // A computed hash variable the runtime answers; false (value untouched)
  // for a number it does not answer.
  virtual bool gethashval(const locptype& loc, short n, fldval& value);
  // Assigns a computed hash variable; false for a number it does not take.
  virtual bool puthashval(const locptype& loc, short n, fldval& value);
  // A system value by number; false (value untouched) for an unknown one.
  virtual bool evalsys(const locptype& loc, int32_t n, fldval& value);
  // The runtime's own enter-data variables (null: none, the built-in
  // service's answer).
  virtual edvarstype* ownedvars();
};

// Installs the service (null: the built-in one); answers the previous one.
rtservice* setrtservice(rtservice* service);
rtservice& rtsvc();
