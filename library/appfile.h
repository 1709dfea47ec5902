#pragma once
// A library of the running program. Only the settings that other layers
// already read are held so far.
//
// A library object exists exactly while the library is open: constructing
// one opens it, destroying it closes it. Holders of a library pointer test
// it with tqappfile::isvalid before use, which asks the registry of open
// libraries and so never reads the memory of a closed one.

#include <cstdint>

#include "core/util/types.h"

class crbtype;

class tqappfile {
 public:
  tqappfile();
  ~tqappfile();
  tqappfile(const tqappfile&) = delete;
  tqappfile& operator=(const tqappfile&) = delete;

  // True when the pointer names an open library (false for null).
  static bool isvalid(const tqappfile* lib);

  // The first year of the 100-year window that two-digit years fall into;
  // 1980 when the setting is 0 or negative.
  int32_t getCenturyRange() const;
  void setCenturyRange(int32_t year) { mCenturyRange = year; }

 private:
  int32_t mCenturyRange = 0;
};

// A class reference: a library and the number of a class in it.
struct fmtref {
  tqappfile* app = nullptr;
  int32_t cls = 0;

  // True when the library is open and holds the class. Libraries hold no
  // classes yet, so no reference is valid.
  static bool isvalid(const fmtref& ref);
  // Converts a class data value held in a row's column to Unicode; 0 or an
  // error code. Without classes there is no class data to convert.
  int16_t convertDataToUnicode(crbtype* row, short column, short a, uchar b);
};
