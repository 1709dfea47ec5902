#pragma once
// The notation item of one row of a library's window or report font table
// (item kind 33). Fields that list a library's fonts are given the table
// through it: a font box assigned such an item lists that table.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqappfile;
struct locptype;

class tqiFonttable : public tqitemref {
 public:
  // Rows 1 to 16.
  static constexpr int16_t kRows = 16;

  // The row of the window (reportFonts clear) or report font table of
  // library; the library is not owned.
  tqiFonttable(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum, int32_t* check);
  static tqiFonttable* make(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  // The same row of the same table of the same library.
  bool isequal(const locptype& loc, tqitemref* other) override;

  // The library while it is open, else null.
  tqappfile* library() const;
  int16_t row() const { return mRow; }
  uchar reportfonts() const { return mReportFonts; }

 private:
  tqappfile* mLibrary;
  int16_t mRow;
  uchar mReportFonts;
};
