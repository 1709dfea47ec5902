#pragma once
// The DAM call-backs that reach the built-in SQL engine and the running
// methods' variables (plugins/cbdam.cpp), put into the DAM table with the
// host's other database services.

#include <cstdint>

#include "plugins/cbfill.h"

void initDAMcallbacksOfEngine(slotarray t);
// The channels DAM sessions hold open now.
int32_t damchannelcount();
