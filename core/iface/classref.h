#pragma once
// A class reference as the layers below the library hold it: a library and
// the number of a class in it, a plain value. The library layer's class
// reference (library/fmtref.h) derives from it and adds what a class
// answers; locations and the runtime variables take and keep this part.

#include <cstdint>

class tqappfile;

struct classref {
  tqappfile* app = nullptr;
  int32_t cls = 0;
};

// Whether two references name one class of one library.
inline bool sameclass(const classref& a, const classref& b) { return a.app == b.app && a.cls == b.cls; }
