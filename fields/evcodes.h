#pragma once
// The field event codes live in the engine, whose event commands use them
// too (engine/evcodes.h); this header stays for the field layer's files
// that include it here.

#include "engine/evcodes.h"
