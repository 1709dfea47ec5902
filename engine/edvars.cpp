// The enter-data variables record.

#include "engine/edvars.h"

void edvarstype::reset() { *this = edvarstype(); }
