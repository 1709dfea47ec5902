// The bytes of a value's text in a character set.

#include "core/value/fvbytes.h"

#include "core/util/handle.h"
#include "core/value/fldval.h"

std::string textbytes(const fldval& value, uchar cs) {
  // Converted in a copy of its own: the value keeps its set.
  fldval copy;
  copy = value;
  copy.makemine1();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getchar(cs, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
