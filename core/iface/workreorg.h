#pragma once
// The working message's progress suffix a long data file operation shows
// for each slot it works on (its name and its place among all). The
// working message lives in the application layer, which installs the
// view at start-up; until then nothing is shown.

#include <cstdint>

class strxxx;

// Appends " (text i/n)" to the working message, replacing what an earlier
// call appended; n 0 only takes the earlier suffix away.
void workReorgInfo(int32_t i, int32_t n, const strxxx& text);

using workreorgview = void (*)(int32_t i, int32_t n, const strxxx& text);
// Installs the view (null: none); answers the one installed before.
workreorgview setworkreorgview(workreorgview view);
