#pragma once
// The runtime layer of the application object: the runtime's current error
// (the error code that methods read after an operation that failed without
// stopping), whether the program runs in its development environment, and
// its own part of start-up.

#include <cstdint>

#include "app/qbuild.h"

class qrtime : public qbuild {
 public:
  int16_t Start(StartParms& parms);

  // Sets the runtime's current error code.
  static void seterrcode(int32_t code);
  // The runtime's current error code (0 none).
  static int32_t geterrcode();
  // True while the program runs in its development environment.
  static bool isdevelopment();
};
