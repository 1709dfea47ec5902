#pragma once
// The makers of the format objects (expformats.cpp), for tqexport's
// makeqexport.

#include "engine/impexp/tqexport.h"

tqexport* newdelimited(efmttype format, tqappfile* lib);
tqexport* newoneperline(tqappfile* lib);
tqexport* newtransfer(tqappfile* lib);
