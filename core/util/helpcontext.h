#pragma once
// The help context of a place in a window: what a window of the window
// layer is asked to fill (message 1045 with the question 5) when context
// help is wanted there, and what the help then shows. A file of its own
// because the fields fill it and the shell's help reads it.

#include <cstdint>

#include "core/text/strxxx.h"

class tqappfile;

// Its context number (old help), the library whose help applies (null:
// the development environment's), the place asked for (in the coordinates
// of the window asked), and five texts: two passed on to the help task,
// the help file, the page, and one more passed on.
struct hlpContextInfo {
  int32_t context = 0;
  tqappfile* library = nullptr;
  uchar pointvalid = 0;
  int16_t pointh = 0, pointv = 0;
  str255 text[5];
  static constexpr int kTextFile = 2;
  static constexpr int kTextPage = 3;
  void setEmpty() {
    context = 0;
    library = nullptr;
    pointvalid = 0;
    pointh = pointv = 0;
    for (str255& t : text) t.clear();
  }
};
