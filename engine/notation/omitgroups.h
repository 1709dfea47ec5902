#pragma once
// Which group attributes a notation path may leave out, and the switch
// that lets it leave out the class groups as well.

#include "platform/types.h"

// Set while a class is found from notation text: the class groups may then
// be left out of the path too. Only touched by the stack that holds the
// execution turn (see threadCritical).
extern uchar omitfmtgroup;

// Whether a group attribute may be left out of a notation path.
bool getanumcanomit(short attnum);
