#pragma once
// The notation item of one row of a library's window or report font table
// (item kind 33), a member of the table's group under the library's
// preferences: it reads and sets the row's font name, and the changed
// table is saved into the library at once. Fields that list a library's
// fonts are given the table through it: a font box assigned such an item
// lists that table.

#include <cstdint>

#include "engine/notation/tqisysrow.h"

class tqappfile;
struct locptype;

class tqiFonttable : public tqiSysrow {
 public:
  // Rows 1 to 16.
  static constexpr int16_t kRows = 16;

  // The row of the window (reportFonts clear) or report font table of
  // library; the library is not owned.
  tqiFonttable(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum, int32_t* check);
  static tqiFonttable* make(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum);
  // The row under parent; a missing parent becomes the table's group
  // (makegroup).
  static tqiFonttable* make(const locptype& loc, tqappfile* library, int16_t row, uchar reportFonts,
                            tqitemref* parent, short anum);
  // The group of the table's rows: its attribute item (686 the window
  // fonts, 687 the report fonts) under the library's preferences item
  // (attribute 74 of the library's item).
  static tqitemref* makegroup(const locptype& loc, tqappfile* library, uchar reportFonts);

  int16_t rows() const override { return kRows; }
  short groupanum() const override;
  uchar reportfonts() const { return mReportFonts; }

 protected:
  tqiSysrow* copy(tqitemref* parent, short anum, int32_t* check) const override;
  // The row's font name (690).
  bool rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) override;

 private:
  uchar mReportFonts;
};
