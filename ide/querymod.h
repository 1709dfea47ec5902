#pragma once
// The query class editor (window 10104): a query class's columns, each
// drawn from a column of a schema class, in a grid (schema class, column,
// alias, description) with an empty row last that takes a new column, and
// the class's extra query text. Every cell stored goes into the class at
// once, after its checks: the schema must be a schema class of the
// library and the column one of its columns.
//
// The window draws the grid; a click or the arrow keys make a cell
// current, typing edits it (Return stores it), and the delete key deletes
// the current row's column.

#include <cstdint>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "ide/tqffmtref.h"

class queryfmt;

class tqfQueryMod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditQuery;
  enum : short { kColNumber = 1, kColSchema, kColColumn, kColAlias, kColDesc, kColumns = kColDesc };

  explicit tqfQueryMod(const fmtref& cls);
  ~tqfQueryMod() override;
  static int16_t open(const fmtref& cls);
  static tqfQueryMod* find(const fmtref& cls);

  short columncount();
  std::string celltext(short row, short col);
  // Stores a cell: 0, or the message that refuses it (1296 no schema class
  // of that name, 1297 a column drawn twice, 4062 no such column of the
  // schema). A schema on the empty row adds a column drawing from it.
  int16_t storeText(short row, short col, const strxxx& text);
  bool deleteColumn(short row);
  void setExtraText(const strxxx& text);
  std::string extraText();
  int16_t dosave(uchar store) override;

  short row() const { return mRow; }
  short col() const { return mCol; }
  void setcell(short row, short col);
  static qrect cellrect(short row, short col);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  bool schemaknown(const strxxx& schema);
  bool columnknown(const strxxx& schema, const strxxx& column);
  int16_t enter();
  void redraw();
  std::unique_ptr<queryfmt> mFmt;
  short mRow = 1, mCol = kColSchema;
  str255 mEdit;
  bool mEditing = false;
};
