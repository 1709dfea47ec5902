#pragma once
// References to classes of a library. Only what notation paths ask of them
// is here yet: which group attributes a path may leave out.

#include "platform/types.h"

// Set while a class is found from notation text: the class groups may then
// be left out of the path too.
extern uchar omitfmtgroup;

// Whether a group attribute may be left out of a notation path.
bool getanumcanomit(short attnum);
