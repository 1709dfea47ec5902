#pragma once
// The pen of a line style number, and the number of a pen: the one rule
// every field, report object and printed border uses to turn the 16 line
// styles of the style pickers and stored classes into pens.

#include <cstdint>

#include "platform/gdi.h"
#include "platform/types.h"

// The pen is the drawing layer's qpen (platform/gdi.h).

// Line styles, counted from 0.
constexpr short kLineStyleWidest = 6;     // 0 to 6: solid, 1 to 7 pixels wide
constexpr short kLineStyleHairline = 7;   // width 1, the pen's flag set
constexpr short kLineStyleDashFirst = 8;  // 8 to 14: patterns 20 to 26
constexpr short kLineStyleDashLast = 14;
constexpr short kLineStyleNone = 15;      // width 0, pattern 15

// Pen patterns the styles name.
constexpr uint16_t kPenSolid = 0;
constexpr uint16_t kPenNone = 15;
constexpr uint16_t kPenDashFirst = 20;
constexpr uint16_t kPenDashLast = 26;

// Sets pen's width, pattern and flag from style (counted from 1 when
// oneBased); the colour stays. A style out of range is style 0, a solid
// one-pixel line. Always 1.
uchar convLineStyleToPen(short style, qpen* pen, uchar oneBased);

// The style of pen into style (counted from 1 when oneBased): the hairline
// flag gives 7, pattern 15 gives 15, a dash pattern p gives p - 12, a
// solid pen its width - 1. Always 1.
uchar convPenToLineStyle(const qpen* pen, short& style, uchar oneBased);
