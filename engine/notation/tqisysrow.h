#pragma once
// The notation items of one row of a library's system tables, members of
// the table groups under the library's preferences: what every row shares
// (its library and row number, its name, ident and group, copies, equality
// and its token) and the rows of the colour table (item kind 34), the date
// format table (35), the four format tables (44 to 47) and the colour map
// (37). Each reads and sets its row's value and saves the changed table
// into the library at once. The font table rows are tqiFonttable.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/notation/tqitemref.h"

class tqappfile;
struct locptype;

class tqiSysrow : public tqitemref {
 public:
  // The library while it is open, else null.
  tqappfile* library() const;
  int16_t row() const { return mRow; }
  // The number of rows of the table and the attribute of the preferences
  // item that holds the table's group.
  virtual int16_t rows() const = 0;
  virtual short groupanum() const = 0;

  // The group of a table's rows: its attribute item (anum) under a new
  // preferences item of the library; null when that cannot be made.
  static tqitemref* makegroup(const locptype& loc, tqappfile* library, short anum);
  // Row of the table whose group is attribute anum of the preferences,
  // under parent (a missing parent becomes the group); null for an anum
  // that holds no table.
  static tqiSysrow* makerow(const locptype& loc, tqappfile* library, short anum, int16_t row, tqitemref* parent);
  // The number of rows of the table of group anum; 0 for no table.
  static int16_t rowsof(short anum);

  tqitemref* dup1(int32_t* check) const override;
  // The same row of the same table of the same library.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The row item (0), its number as its name (1) and ident (25), its
  // group (24), and the row's value (rowvalue).
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // Made as an attribute: that attribute; else the member of its group by
  // its row number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 protected:
  tqiSysrow(itemtype kind, tqappfile* library, int16_t row, tqitemref* parent, short anum, short* table,
            int32_t* check);
  // A new item for the same row under parent.
  virtual tqiSysrow* copy(tqitemref* parent, short anum, int32_t* check) const = 0;
  // Request b of the row's own attribute a of an open library (lib null
  // when it has closed); false when a is not the row's.
  virtual bool rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) = 0;
  // The library as given, open or not.
  tqappfile* heldlibrary() const { return mLibrary; }
  // A value attribute of text: can-assign answers 1 and the type is a
  // character of 255; false for any other request.
  static bool textinfo(short b, fldval& result);
  // Parameter 1 of the call as a number into value; false, value 0, when
  // it is missing or null.
  bool parmnumber(valpasstype& vp, int32_t& value);
  // Parameter 1 of the call as text (empty for none).
  void parmtext(valpasstype& vp, str255& text);

 private:
  tqappfile* mLibrary;
  int16_t mRow;
};

// A row of the colour table (rows 1 to 256, attribute 691 its colour).
class tqiColortable : public tqiSysrow {
 public:
  static constexpr int16_t kRows = 256;
  static constexpr short kGroup = 688;
  tqiColortable(tqappfile* library, int16_t row, tqitemref* parent, short anum, int32_t* check);
  int16_t rows() const override { return kRows; }
  short groupanum() const override { return kGroup; }

 protected:
  tqiSysrow* copy(tqitemref* parent, short anum, int32_t* check) const override;
  bool rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) override;
};

// A row of the date format table (rows 1 to 30, attribute 444 its format).
class tqiDatetable : public tqiSysrow {
 public:
  static constexpr int16_t kRows = 30;
  static constexpr short kGroup = 689;
  tqiDatetable(tqappfile* library, int16_t row, tqitemref* parent, short anum, int32_t* check);
  int16_t rows() const override { return kRows; }
  short groupanum() const override { return kGroup; }

 protected:
  tqiSysrow* copy(tqitemref* parent, short anum, int32_t* check) const override;
  bool rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) override;
};

// A row of a format table (rows 1 to 30, attribute 444 its format): the
// item kind names the table, 44 the number formats, 45 the boolean
// formats, 46 the text formats, 47 the input masks (table kinds 1 to 4).
class tqiFormatstable : public tqiSysrow {
 public:
  static constexpr int16_t kRows = 30;
  // The group of the number formats; the others follow in kind order.
  static constexpr short kFirstGroup = 735, kLastGroup = 738;
  tqiFormatstable(tqappfile* library, int16_t row, itemtype kind, tqitemref* parent, short anum, int32_t* check);
  int16_t rows() const override { return kRows; }
  short groupanum() const override;
  // The table kind (1 to 4) of the library's format tables.
  short tablekind() const;

 protected:
  tqiSysrow* copy(tqitemref* parent, short anum, int32_t* check) const override;
  bool rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) override;
};

// A row of the colour map (rows 1 to 272, attribute 701 its palette index).
class tqiColormap : public tqiSysrow {
 public:
  static constexpr int16_t kRows = 272;
  static constexpr short kGroup = 700;
  tqiColormap(tqappfile* library, int16_t row, tqitemref* parent, short anum, int32_t* check);
  int16_t rows() const override { return kRows; }
  short groupanum() const override { return kGroup; }

 protected:
  tqiSysrow* copy(tqitemref* parent, short anum, int32_t* check) const override;
  bool rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) override;
};
