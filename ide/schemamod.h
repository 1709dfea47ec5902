#pragma once
// The schema class editor (window 10101): a schema class's server table
// name, its create-instance flag and its columns in a grid of one row per
// column (name, data type, length or subtype, description, primary key, no
// nulls) with an empty row last that takes a new column. Every cell stored
// goes into the class at once, after the checks of its column.
//
// The grid's choice cells are the type, the subtype of numbers and dates,
// and the two flags.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/text/strxxx.h"
#include "ide/columnmod.h"
#include "ide/expfields.h"

class schemafmt;

class tqfSchemaMod;

// The schema editor's grid: what its cells show and which control each
// takes, a cell stored into the class, the context menu, and the drags of
// its rows (moved within the editor, copied from another schema editor).
class tqfSchemaGrid final : public tqfColumnGrid {
 public:
  tqfSchemaGrid(FLDcreateStruct* create, tqfSchemaMod* editor);
  int32_t titleResource() override;
  CFGgroup configGroup() override;
  // The name and description take the edit, so does a character column's
  // length; the other cells of a column the drop list of their choices
  // (none: the space bar turns the cell); the empty row the edit.
  void setCurrentControl() override;
  void setControlData() override;
  // A name typed on the empty row adds a character column; with its name
  // left empty the cell goes only to another row (or when forced).
  bool validateAndStoreCellData(int32_t row, int32_t col, bool force, bool showMessage) override;
  // The context menu (16240): with a column, its delete line names it;
  // without, the menu only keeps the window's setup.
  int buildContextMenu(qmenu& menu, short column) override;
  // A row carries the class's name, the name separator and the column's
  // name, with the schema icon.
  void getStartDragInfo(str255& text) override;
  // Only a schema editor's rows drop here, as dropColumn does.
  bool goodDragSource(tqfld* source) override;
  bool doDrop(tqfld* source) override;
  bool dropColumn(tqfld* source) override;
  // A hit's part 2 is the length or subtype, 3 the description.
  int32_t gridColFromFar(int32_t part) override;
  void getCellData(int32_t row, int32_t col, fldval& out) override;
  short classColumns() override;
  bool deleteClassColumn(short column) override;
  void turnCell(short column, int32_t col) override;

 private:
  // The current cell names a list's, row's or object's class.
  bool classcell();
  tqfSchemaMod* mSchema;
};

// The window: above the grid the server table name's entry (field 2) and
// the create-instance check box (field 5), each stored into the class as
// it is left or clicked.
class tqfSchemaMod final : public tqfColumnMod, public expformfields {
 public:
  static constexpr int32_t kKind = kEditSchema;
  // The grid's columns.
  enum : short { kColNumber = 1, kColName, kColType, kColDetail, kColDesc, kColPrimary, kColNoNulls, kColumns = kColNoNulls };
  static constexpr int32_t kMostLength = 100000000;

  // With a hit, its column's cell is current first.
  explicit tqfSchemaMod(const fmtref& cls, const FARfoundItem* hit = nullptr);
  ~tqfSchemaMod() override;
  static tqfSchemaMod* find(const fmtref& cls);
  tqfSchemaGrid* schemagrid() const { return static_cast<tqfSchemaGrid*>(grid()); }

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
  // The drop list's lines of a choice cell: the types, the subtypes of a
  // number or date, no and yes for the two flags; a line picked is stored.
  std::vector<std::string> choices(short row, short col, int32_t& current);
  int16_t storeChoice(short row, short col, int32_t line);
  bool deleteColumn(short row);
  // Whether a cell takes typing (else a choice).
  bool textcell(short row, short col);
  // The type of column row (0: no such column), and the class a list, row
  // or object column names, set anew.
  ffttype columnkind(short row);
  // Whether column row's values can be compared (a primary key's can).
  bool comparable(short row);
  void setColumnClass(short row, const strxxx& name);
  // The header's fields.
  enum : int32_t { kTableField = 2, kCreateField = 5 };
  tqfExpentry* tableField() const { return mTable; }
  tqfExpcheck* createField() const { return mCreate; }
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  // The name of column n (empty: none).
  str255 columnname(short n);

  // --- dragging columns ---
  // What a drag of column n carries: the class's name, the name separator
  // and the column's name.
  std::string dragText(short n);
  // Column n of source's class dropped before column position (past the
  // last: at the end). From this editor it moves there with everything it
  // holds; from another schema editor a copy of it goes there. 0, or the
  // error shown (nothing moved or copied).
  int16_t dropColumn(tqfSchemaMod* source, short n, short position);

 protected:
  void tell(int16_t message) override;
  tqfld* headerEntry() const override;

  // The class read again: the view of it is made anew.
  void reloaded() override;

 private:
  // Column row's type and subtype (it becomes the class's current one).
  finfotype columntype(short row);
  int16_t movecolumn(short n, short position);
  int16_t copycolumn(tqfSchemaMod* source, short n, short position);
  // The header's fields show the class again.
  void showheader();
  std::unique_ptr<schemafmt> mFmt;
  tqfExpentry* mTable = nullptr;
  tqfExpcheck* mCreate = nullptr;
};

// Opens the schema class editor on cls, or brings the one open on it to the
// front: 0, or 1551 for a private class. With a hit, the editor shows its
// place.
int16_t doSchemamod(const fmtref& cls, const FARfoundItem* hit = nullptr);
