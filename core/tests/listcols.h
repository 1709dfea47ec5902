/*
 * Builds an empty list, gives it columns and lines, and moves numbers and texts in and out of its
 * cells through fldval values. Errors while building are reported as test failures inside the
 * helpers, so a test calls makelist, addcol and lines in that order and then works on cells by
 * line and column.
 */
#pragma once
// Lists of given columns for the column tests: making them, adding columns
// and lines, and reading and putting numbers and texts in their cells.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/text/unicode.h"
#include "core/value/fldval.h"
#include "data/tests/qlist_fakes.h"
#include "engine/parmlist.h"

namespace listcols {

using listptr = std::unique_ptr<lsttype>;

inline listptr makelist(listtype kind = listVariable) {
  short err = 0;
  listptr list(new lsttype(kind, static_cast<crbtype*>(nullptr), err));
  EXPECT_EQ(err, 0);
  return list;
}

inline finfotype ftype(ffttype t, short sub = 0, int32_t len = 0) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

// Returns col as it stands after the list's own addcol has had it, so use the result as the
// column's number. A failure is recorded but doesn't stop the test.
inline short addcol(lsttype& list, ffttype t, const char* name, int32_t len = 0, short col = 0) {
  fldfnxn none;
  finfotype type = ftype(t, 0, len);
  str255 colname(name, kCsetNative);
  EXPECT_EQ(list.addcol(col, none, type, nullptr, &colname, 0), 0);
  return col;
}

// A failed ASSERT leaves only this helper; the calling test goes on with fewer lines.
inline void lines(lsttype& list, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    int32_t line = 0;
    ASSERT_EQ(list.insline(line), 0);
  }
}

inline int32_t getint(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

inline std::string gettext(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, kCharacter, 0, v);
  uchar* p = nullptr;
  int32_t n = 0;
  // The lock has to live until the bytes at p are copied into the returned string.
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  return std::string(reinterpret_cast<const char*>(p), p ? n : 0);
}

inline void putint(lsttype& list, int32_t line, short col, int32_t x) {
  fldval v;
  v.setlong(x);
  list.putcval(line, col, v);
}

}  // namespace listcols
