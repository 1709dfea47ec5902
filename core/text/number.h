#pragma once
// Number text and arithmetic: numbers are doubles with a count of decimal
// places, integers are signed 32-bit values.

#include <cstdint>

#include "core/util/types.h"

class strxxx;

// Integer to decimal text, character-set code 3.
void stri(int32_t n, strxxx& s);
// Text to integer; true when the text is an integer.
bool vali(const strxxx& s, int32_t& n);
