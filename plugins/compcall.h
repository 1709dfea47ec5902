#pragma once
// The component call record as the program uses it: the binary interface
// is the SDK's (sdk/extcomp.h, the one header the program and its bundles
// share); the program's side adds the record's construction, its
// parameter records and its release (plugins/compcall.cpp).

#include "sdk/extcomp.h"
