// The value steps the files of the SELECT engine (sqlexec.cpp,
// sqlcompile.cpp, sqleval.cpp) share: numeric types, names compared
// without case, a value as text or number, and what a comparison
// satisfies.

#pragma once

#include <string>

#include "core/value/fldval.h"
#include "sql/engine/sqltree.h"

namespace sqlexec {

inline bool isnumeric(ffttype t) { return t == kInteger || t == kNumber || t == kSequence || t == kBoolean; }

// Equal but for case (compared in place: every column name of a statement
// is looked up this way).
inline bool sameword(const std::string& a, const std::string& b) {
  const auto up = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return up(x) == up(y); });
}

inline std::string textof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v.getchar(p, n, lock, cs, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

inline void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

inline double numof(fldval& v) {
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  return x;
}

// Whether c, the comparison of two values (-1, 0, 1), satisfies op.
inline int satisfies(uint8_t op, int c) {
  switch (op) {
    case sqlnode::kOpLt: return c < 0;
    case sqlnode::kOpGt: return c > 0;
    case sqlnode::kOpEq: return c == 0;
    case sqlnode::kOpNe: return c != 0;
    case sqlnode::kOpGe: return c >= 0;
    case sqlnode::kOpLe: return c <= 0;
    default: return 2;
  }
}

}  // namespace sqlexec
