#pragma once
// Colour values of the drawing layer and its table of 64 system colours.
// A colour is 0x00BBGGRR; with bit 31 set its low six bits name a system
// colour instead, so that what is drawn follows the table (and with it the
// user's appearance settings).

#include <cstdint>

inline constexpr uint32_t kSysColorBit = 0x80000000u;
inline constexpr int kSysColorCount = 64;

// System colour n as a colour value (0x80000000 + n).
constexpr uint32_t GDIsysColorValue(int n) { return kSysColorBit + static_cast<uint32_t>(n & 0x3F); }
// The RGB value of system colour index & 0x3F.
uint32_t GDIgetSysColor(uint32_t index);
// Changes system colour index & 0x3F (the layer's start-up does so for the
// appearance it finds).
void GDIsetSysColor(uint32_t index, uint32_t rgb);
// A colour value with any system colour resolved to its RGB value.
uint32_t GDIresolveColor(uint32_t colour);
