#pragma once
// The schema class editor (window 10101): a schema class's server table
// name, its create-instance flag and its columns in a grid of one row per
// column (name, data type, length or subtype, description, primary key, no
// nulls) with an empty row last that takes a new column. Every cell stored
// goes into the class at once, after the checks of its column.
//
// The window draws the grid; a click or the arrow keys make a cell
// current, typing edits a text cell (Return stores it), the space bar
// turns a choice cell (type, subtype, the two flags) to its next value,
// and the delete key deletes the current row's column.

#include <cstdint>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "ide/tqffmtref.h"

class schemafmt;

class tqfSchemaMod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditSchema;
  // The grid's columns.
  enum : short { kColNumber = 1, kColName, kColType, kColDetail, kColDesc, kColPrimary, kColNoNulls, kColumns = kColNoNulls };
  static constexpr int32_t kMostLength = 100000000;

  explicit tqfSchemaMod(const fmtref& cls);
  ~tqfSchemaMod() override;
  static int16_t open(const fmtref& cls);
  static tqfSchemaMod* find(const fmtref& cls);

  // --- the class ---
  void setServerTableName(const strxxx& name);
  std::string serverTableName();
  void setCreateInstance(bool on);
  short columncount();
  // The text a cell shows (row n is column n; the empty row last).
  std::string celltext(short row, short col);
  // Stores a text cell (name, length, description): 0 or the message that
  // refuses it (1294, 1295, 14256). A name on the empty row adds a
  // character column.
  int16_t storeText(short row, short col, const strxxx& text);
  // Turns a choice cell (type, subtype of numbers and dates, primary key,
  // no nulls) to its next value.
  void turnChoice(short row, short col);
  bool deleteColumn(short row);

  // --- the window ---
  short row() const { return mRow; }
  short col() const { return mCol; }
  void setcell(short row, short col);
  static qrect cellrect(short row, short col);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  int16_t dosave(uchar store) override;

 private:
  bool textcell(short row, short col);
  int16_t enter();
  void redraw();
  std::unique_ptr<schemafmt> mFmt;
  short mRow = 1, mCol = kColName;
  str255 mEdit;
  bool mEditing = false;
};
