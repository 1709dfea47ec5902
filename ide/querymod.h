#pragma once
// The query class editor (window 10104): a query class's columns, each
// drawn from a column of a schema class, in a column grid (schema class,
// column, alias, description) with an empty row last that takes a new
// column, and the class's extra query text above it. Every cell stored
// goes into the class at once, after its checks: the schema must be a
// schema class of the library and the column one of its columns.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "ide/columnmod.h"

class queryfmt;

class tqfQueryMod final : public tqfColumnMod {
 public:
  static constexpr int32_t kKind = kEditQuery;
  enum : short { kColSchema = 2, kColColumn, kColAlias, kColDesc };

  explicit tqfQueryMod(const fmtref& cls);
  ~tqfQueryMod() override;
  static int16_t open(const fmtref& cls);
  static tqfQueryMod* find(const fmtref& cls);

  short columncount() { return rowcount(); }
  short rowcount() override;
  std::string celltext(short row, short col) override;
  bool textcell(short, short) override { return true; }
  // Stores a cell: 0, or the message that refuses it (1296 no schema class
  // of that name, 1297 a column drawn twice, 4062 no such column of the
  // schema). A schema on the empty row adds a column drawing from it.
  int16_t storeText(short row, short col, const strxxx& text) override;
  bool deleteColumn(short row) { return deleteRow(row); }
  using tqfColumnMod::deleteColumn;
  bool deleteRow(short row) override;
  void setExtraText(const strxxx& text);
  std::string extraText();
  std::string headline() override { return extraText(); }
  std::string heading(short col) override;
  // Columns of schema class schema dropped before column position (past
  // the last: at the end), in the order given; none given: one column
  // naming only the schema. A schema of another library is named with its
  // library's name first. A column that cannot be inserted asks whether to
  // go on (no: the rest are left out), the ones inserted before staying.
  // The columns inserted.
  short dropSchemaColumns(const fmtref& schema, const std::vector<std::string>& columns, short position);
  // The extra text's SQL word n (resource 14300 + n, read as a menu
  // line's text) goes at the end of the extra text between spaces; false
  // for a word there is none of.
  bool insertSqlWord(int32_t n);
  // A query class dropped on the extra text from the catalog: a bind
  // reference to it, " @[" + attribute 77's name, the name separator, the
  // name, "] ", goes at its end.
  void dropQueryName(const strxxx& name);
  // The grid's drags: a row carries its schema and column names; a schema
  // editor's row drops as that schema's column (dropSchemaColumns).
  std::string getStartDragInfo(short row, int32_t& icon) override;
  bool goodDragSource(tqfld* source) override;
  bool doDrop(tqfld* source, short from, short position) override;
  // The context menu (16244): with a column, its delete line names it and
  // Open schema (1002) opens its schema class; without, the menu only
  // keeps the window's setup.
  static constexpr int32_t kCmdOpenSchema = 1002;
  int buildContextMenu(qmenu& menu, short column) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfColumnMod::WndProc;

  // The class read again: the view of it is made anew.
  void reloaded() override;

 private:
  bool schemaknown(const strxxx& schema);
  bool columnknown(const strxxx& schema, const strxxx& column);
  std::unique_ptr<queryfmt> mFmt;
};
