#pragma once
// The runtime's computed hash variables (numbers 61 to 161 that the record
// passes on): what the calling thread and the current enter-data event say.

#include "core/value/fldval.h"

struct locptype;

// Sets value for a number the runtime answers; false (value untouched) for
// any other.
bool rtgethashval(const locptype& loc, short n, fldval& value);
// Assigns an assignable number (62, 101 to 103, 105 to 108, 120); false for
// any other, which the record then keeps as a plain value.
bool rtputhashval(const locptype& loc, short n, fldval& value);
