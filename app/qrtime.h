#pragma once
// The runtime object of the application shell, as far as lists and values
// use it: the runtime's current error (the error code that methods read
// after an operation that failed without stopping) and whether the program
// runs in its development environment.
//
// The application shell itself comes with its own issue; until then the
// program never runs in a development environment.

#include <cstdint>

class qrtime {
 public:
  // Sets the runtime's current error code.
  static void seterrcode(int32_t code);
  // The runtime's current error code (0 none).
  static int32_t geterrcode();
  // True while the program runs in its development environment.
  static bool isdevelopment();
};
