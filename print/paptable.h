#pragma once
// The paper table: for each paper code 0 to 255 a width and a length in
// print units (micrometres; (0, 0) for a code that names no paper), and the
// code of a measured paper within 2 mm of an entry.

#include <cstdint>

#include "print/pagesetup.h"

inline constexpr int32_t kPriPaperCodes = 256;

struct PRIpaperSize {
  int32_t width = 0, length = 0;
};

// The entry of a code (entry 0, US letter, for a code outside 1 to 255).
PRIpaperSize PRIpaperEntry(int32_t code);
// The sizes of a code's entry (entry 0 outside 1 to 255): true when the
// code is 1 to 255 and names a paper.
bool ixPRIgetWinPaperSize(int32_t code, int32_t* width, int32_t* length);
// The code whose entry matches width by length (print units): searched
// from code 1 up, an entry is taken when both its sides differ by less
// than those of the best so far (both starting at kPriPaperMatch); kPaperOther when
// none is.
int32_t PRIpaperOfUnits(int32_t width, int32_t length);
