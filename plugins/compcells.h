#pragma once
// Small readers the plug-in host's element tables and lists share: a
// cell's text (in the platform set, as long as it is), whole number and
// bytes, and a text of the resource catalogue.

#include <cstdint>
#include <string>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

namespace extcells {

inline std::string text(lsttype* list, int32_t line, short col) {
  qlist q(list);
  fldval v;
  q.getcval(line, col, 127, 255, v);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

inline int32_t integer(lsttype* list, int32_t line, short col) {
  qlist q(list);
  fldval v;
  q.getcval(line, col, kInteger, 0, v);
  return v.getlong(nullptr);
}

inline std::string bytes(lsttype* list, int32_t line, short col) {
  qlist q(list);
  fldval v;
  q.getcval(line, col, 127, 255, v);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// A text of the resource catalogue in the platform set.
inline std::string restext(int32_t id) {
  str255 s;
  rstr(id, s, kCsetPlatform);
  return std::string(s.view());
}

}  // namespace extcells
