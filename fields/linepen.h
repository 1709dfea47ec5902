#pragma once
// The pen parts of a line style number, for code that draws through the
// window layer's border pens (WNDborderPen, not the drawing layer's qpen):
// the rule itself is linestyle.h's.

#include <cstdint>

#include "platform/types.h"

// The width, pattern and hairline flag of style (counted from 1 when
// oneBased), as convLineStyleToPen gives them.
void penOfLineStyle(short style, int32_t& width, uint16_t& pattern, uchar& hairline, uchar oneBased);
