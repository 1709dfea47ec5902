#pragma once
// The small value steps the complex fields share: a value's text, a text
// as a value, a list's column added and a cell read, and a method's
// parameter read as a number or a text.

#include <cstdint>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"

namespace cplx {

// The value's text in the platform character set (empty for null).
inline std::string textof(fldval& v) {
  if (v.isnull()) return {};
  str255 s;
  v.getchar(s, 0);
  if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
  return std::string(s.view());
}
inline void settext(fldval& v, const std::string& t) {
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
}
// A column of a type (texts and binaries 255 long) added to the list.
inline void addcolumn(qlist& l, short col, ffttype type, int16_t subtype = 0) {
  finfotype t;
  t.type = type;
  t.subtype = subtype;
  if (t.needsfln()) t.length = 255;
  l.addcol(col, t, nullptr);
}
// A cell's value as stored (empty beyond the columns).
inline fldval cell(qlist& l, int32_t line, short col) {
  fldval v;
  if (col <= l.colcnt()) l.getcval(line, col, 127, 255, v);
  return v;
}
inline bool paramlong(tqitemref* item, valpasstype& params, short n, int32_t& out) {
  fldval v;
  if (item == nullptr || !item->getparmval(n, params, v)) return false;
  out = v.getlong();
  return true;
}
inline std::string paramtext(tqitemref* item, valpasstype& params, short n) {
  fldval v;
  if (item == nullptr || !item->getparmval(n, params, v)) return {};
  return textof(v);
}

}  // namespace cplx
