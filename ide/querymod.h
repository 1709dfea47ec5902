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
#include "ide/expfields.h"

class queryfmt;

class tqfQueryMod;

// The query editor's grid: a column's schema and column names picked
// from combo boxes (the schema classes of the open libraries, the
// schema's columns), its alias and description typed; the context menu;
// a schema editor's row dropped as a column drawn from it.
class tqfQueryGrid final : public tqfColumnGrid {
 public:
  tqfQueryGrid(FLDcreateStruct* create, tqfQueryMod* editor);
  int32_t titleResource() override;
  CFGgroup configGroup() override;
  void setCurrentControl() override;
  void setControlData() override;
  // A schema typed on the empty row adds a column drawing from it; with
  // it left empty the cell goes only to another row (or when forced).
  bool validateAndStoreCellData(int32_t row, int32_t col, bool force, bool showMessage) override;
  // The context menu (16244): with a column, its delete line names it and
  // Open schema (1002) opens its schema class; without, the menu only
  // keeps the window's setup.
  int buildContextMenu(qmenu& menu, short column) override;
  // A row carries its schema and column names.
  void getStartDragInfo(str255& text) override;
  bool goodDragSource(tqfld* source) override;
  bool doDrop(tqfld* source) override;
  // A query column moves within its own grid only.
  bool dropColumn(tqfld* source) override;
  // A hit's part 2 is the column, 3 the alias, 4 the description.
  int32_t gridColFromFar(int32_t part) override;
  // The filler column (6) shows nothing, in the colour past the last
  // column, lines and all.
  void getCellData(int32_t row, int32_t col, fldval& out) override;
  uint32_t getCellForeColor(int32_t row, int32_t col) override;
  uint32_t getCellGridLineColor(int32_t row, int32_t col) override;
  uint32_t getCellTextColor(int32_t row, int32_t col) override;
  // A move into the filler is taken only from the keys, and goes on: from
  // the description to the next row's schema, from a schema back to the
  // description of the row above. A click there is refused.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfColumnGrid::WndProc;
  short classColumns() override;
  bool deleteClassColumn(short column) override;
  // The combo box's lines: the schema classes of the editor's library,
  // then those of the other open libraries with their library's name
  // first; and the columns of the current column's schema.
  std::vector<std::string> loadSchemas();
  std::vector<std::string> loadColumns();

 private:
  tqfQueryMod* mQuery;
};

// The window: above the grid the entry of the class's extra query text
// (field 2), stored into the class as it is left.
class tqfQueryMod final : public tqfColumnMod, public expformfields {
 public:
  static constexpr int32_t kKind = kEditQuery;
  enum : short { kColSchema = 2, kColColumn, kColAlias, kColDesc, kColFiller };

  // With a hit, its column's cell is current first.
  explicit tqfQueryMod(const fmtref& cls, const FARfoundItem* hit = nullptr);
  ~tqfQueryMod() override;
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
  enum : int32_t { kExtraField = 2 };
  tqfExpentry* extraField() const { return mExtra; }
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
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
  // What a drag of column n carries: its schema's name, and its own after
  // the name separator when it has one.
  std::string dragText(short n);
  // The name the context menu gives column n (as dragText).
  str255 columnname(short n) { return str255(dragText(n).c_str(), kCsetPlatform); }
  // Column n moved before column position (past the last: at the end)
  // with its alias, description and user info: 0, or the error shown.
  int16_t moveColumn(short n, short position);
  // The context menu's Open schema line.
  static constexpr int32_t kCmdOpenSchema = 1002;
  // The schema classes the library and the other open libraries hold
  // (the others' named with their library first).
  std::vector<std::string> schemanames();
  // The columns of schema class schema (none: no such schema).
  std::vector<std::string> schemacolumns(const strxxx& schema);
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfColumnMod::WndProc;

  // The class read again: the view of it is made anew.
  void reloaded() override;
  tqfld* headerEntry() const override;

 private:
  bool schemaknown(const strxxx& schema);
  bool columnknown(const strxxx& schema, const strxxx& column);
  void showextra();
  std::unique_ptr<queryfmt> mFmt;
  tqfExpentry* mExtra = nullptr;
};

// Opens the query class editor on cls, or brings the one open on it to the
// front: 0, or 1551 for a private class. With a hit, the editor shows its
// place.
int16_t doQuerymod(const fmtref& cls, const FARfoundItem* hit = nullptr);
