// The registry of live instance levels (livelevels.h).

#include "engine/livelevels.h"

// Never freed: levels may go in static destructors at exit.
itemregistry& levelidents() {
  static itemregistry* reg = new itemregistry;
  return *reg;
}
