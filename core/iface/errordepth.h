#pragma once
// Where the calling thread's current error was set: the depth of custom
// calls (methods run from calculations) it was set at. A caller that asks
// whether its own calculation failed tells its error apart from one inside
// a method the calculation ran.

#include <cstdint>

// The custom-call depth of the thread's last threadGMvars::seterror; -1
// before the first.
int16_t errordepth();
