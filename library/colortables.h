#pragma once
// A library's colour table (#COLORS) and colour map (#COLORMAP): reading
// them from their system table classes, writing them back, and the colours
// that colour numbers of the library stand for.

#include <cstdint>

class tqappfile;

// The first section of #COLORS: a 16-bit count and the 256 colours; the
// padded form read too has two bytes between the count and the colours.
inline constexpr uint32_t kColorsSection = 2 + 4 * 256;        // 1026
inline constexpr uint32_t kColorsPadded = kColorsSection + 2;  // 1028

// Reads #COLORS into the library's colour table. When the class is missing,
// of another type, unreadable or too long, every colour becomes the default
// marker and the table is written (unless writedefaults is clear). 0 or the
// writing error.
int16_t loadcoltab(tqappfile* lib, bool writedefaults = true);
// Writes the colour table into #COLORS (made when missing). 0 or an error.
int16_t savecoltab(tqappfile* lib);

// Reads #COLORMAP into the library's map: true when the class gave it,
// false when the default map was built from the colour table instead
// (nothing is written then).
bool loadcolormap(tqappfile* lib);
// Writes the map into #COLORMAP (made when missing; 1212 when the name is a
// class of another type). 0 or an error.
int16_t savecolormap(tqappfile* lib);

// The colour of colour number c (1-271) through the library's map and the
// palette; -1 (0xFFFFFFFF) when there is none.
uint32_t ngetcolval(const tqappfile* lib, int32_t c);
// The colour of colour number c of the library (through its map).
inline uint32_t getcolval(const tqappfile* lib, int32_t c) { return ngetcolval(lib, c); }
// Sets colour c (1-255) of the colour table; other numbers are ignored.
void setcolval(tqappfile* lib, int32_t c, uint32_t colour);
// A colour of an old library: 0 gives the default, 2000 and up a system
// colour (2000 is system colour 30), anything else ngetcolval.
uint32_t convColor(const tqappfile* lib, int32_t c, uint32_t defaultcolour);
