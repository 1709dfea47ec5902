#pragma once
// References to classes of a library: a library and the number of a class
// in it, and what notation paths ask of them (which group attributes a path
// may leave out). Values, lists and the engine hold class references, so
// they are declared here; the library layer defines them (library/appfile.cpp,
// library/fmtref.cpp).

#include <cstdint>

#include "platform/types.h"

class crbtype;
class tqappfile;

// A class reference: a library and the number of a class in it.
struct fmtref {
  tqappfile* app = nullptr;
  int32_t cls = 0;

  // True when the library is open and holds the class.
  static bool isvalid(const fmtref& ref);
  // Converts a class data value held in a row's column to Unicode; 0 or an
  // error code.
  int16_t convertDataToUnicode(crbtype* row, short column, short a, uchar b);
};

// Set while a class is found from notation text: the class groups may then
// be left out of the path too.
extern uchar omitfmtgroup;

// Whether a group attribute may be left out of a notation path.
bool getanumcanomit(short attnum);
