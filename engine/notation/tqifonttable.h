#pragma once
// The notation item of one row of a library's window or report font table
// (item kind 33), a member of the table's group under the library's
// preferences: it reads and sets the row's font name, and the changed
// table is saved into the library at once. Fields that list a library's
// fonts are given the table through it: a font box assigned such an item
// lists that table.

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
  // The row under parent; a missing parent becomes the table's group
  // (makegroup).
  static tqiFonttable* make(const locptype& loc, tqappfile* library, int16_t row, uchar reportFonts,
                            tqitemref* parent, short anum);
  // The group of the table's rows: its attribute item (686 the window
  // fonts, 687 the report fonts) under the library's preferences item
  // (attribute 74 of the library's item).
  static tqitemref* makegroup(const locptype& loc, tqappfile* library, uchar reportFonts);

  tqitemref* dup1(int32_t* check) const override;
  // The same row of the same table of the same library.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The row item (0), its number as its name (1) and ident (25), its
  // group (24) and the row's font name (690).
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Made as an attribute: that attribute; else the member of its group by
  // its row number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // The library while it is open, else null.
  tqappfile* library() const;
  int16_t row() const { return mRow; }
  uchar reportfonts() const { return mReportFonts; }

 private:
  tqappfile* mLibrary;
  int16_t mRow;
  uchar mReportFonts;
};
