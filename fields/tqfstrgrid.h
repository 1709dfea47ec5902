#pragma once
// The string grid: rows of text cells below a fixed heading row, one
// current cell, column widths and the rows asked to be redrawn, and the
// cell editor the grid has its owner make, move, show and hide through the
// requests of message 1025, and its painting: the fixed cells (the heading
// row and the first column) and the others, each with its grid lines. The
// least of the grid fields that the field style editor stands on.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/keys.h"
#include "fields/tqfld.h"

// The cell editor: the text of the cell being edited, shown over it.
class tqfStringGridEdit : public tqfld {
 public:
  explicit tqfStringGridEdit(FLDcreateStruct* create) : tqfld(create) {}
  std::string text;
  bool shown = false;
  bool caret = true;     // the text caret shows (an empty text keeps it)
  qrect place{0, 0, -1, -1};
  int32_t scrollmax = 0;  // the vertical scroll range's end (from 0)
  int32_t scrollpos = 0;
  int16_t scrollamount = 0;
};

class tqfStringGrid : public tqfld {
 public:
  static constexpr int32_t kKind = 1063;
  static constexpr int32_t kDataGridKind = 1062;
  // The grid's requests to its cell editor's owner (the first parameter
  // of message 1025).
  static constexpr int32_t kMsgCellEditor = 1025;
  enum : intptr_t {
    kEdMakeCurrent = 1,      // the cell editor becomes the current field
    kEdValidate = 2,         // store the cell left; 0 refuses the move
    kEdMake = 1000,          // make the cell editor
    kEdHide = 1001,
    kEdSetData = 1002,       // the cell editor takes the current cell's text
    kEdMove = 1005,          // the cell editor moves to the rectangle given
    kEdShow = 1006,
    kEdInvalCurrent = 1007,  // the current cell is redrawn through it
    kEdPending = 1008,       // shown later: hidden until then
  };
  static constexpr int16_t kRowHeight = 18;
  static constexpr int16_t kDefaultWidth = 100;
  // The colours of the grid lines, of the fixed cells and of the others.
  static constexpr uint32_t kGridLineColour = 0xC0C0C0, kFixedColour = 0xE8E8E8, kCellColour = 0xFFFFFF;
  // The space left of a cell's text.
  static constexpr int16_t kTextMargin = 3;

  // A grid of columns (character cells) and no rows yet.
  tqfStringGrid(FLDcreateStruct* create, short columns);
  ~tqfStringGrid() override;

  // --- the cells (row 1 is the heading row) ---
  // Sets the number of rows; new rows are empty. The current cell stays
  // within them.
  void setrows(int32_t rows);
  int32_t rowcount() const { return static_cast<int32_t>(mCells.size()); }
  short colcount() const { return mColumns; }
  void setcell(int32_t row, short column, const std::string& text);
  // The text of a cell; empty outside the grid.
  const std::string& cell(int32_t row, short column) const;

  // --- the current cell ---
  int32_t currow() const { return mRow; }
  short curcol() const { return mColumn; }
  // Moves the current cell to (row, column): the cell left is stored first
  // (request 2) and may refuse the move; then the cell editor takes the
  // new cell (request 1002). False when refused or outside the grid.
  bool setCurrentCell(int32_t row, short column);

  // --- moving by key ---
  // The heading row and the first column are fixed: data cells start at
  // row and column 2.
  static constexpr int32_t kFixedRows = 1;
  static constexpr short kFixedCols = 1;
  // Moving past the last cell adds a row (extendList).
  void setextendlist(bool on) { mExtendList = on; }
  // Tab moves a column on (with shift back), wrapping to the next (the
  // previous) row at the ends of the data columns; up and down move a
  // row, kept within the data rows. Past the last cell a row is added with
  // extendList, else the cell stays. False when the cell does not move.
  bool movebykey(vchar vk, bool shift);
  // With the grid's focus, tab (without control), up and down move the
  // current cell; other keys are the base's.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

  // --- places (the grid window's coordinates) ---
  void setCellWidth(short column, int16_t width);
  int16_t getCellWidth(short column) const;
  qrect cellRect(int32_t row, short column) const;
  // The cell under a point: false when the point is on none.
  bool findCell(const qpoint& point, int32_t& row, short& column) const;

  // --- redrawing ---
  // A row or a cell is to be redrawn (the window is told when the grid
  // has one); the rows asked for since the list was last cleared.
  void invalRow(int32_t row);
  void invalCell(int32_t row, short column);
  const std::vector<int32_t>& invalidated() const { return mInvalidated; }
  void clearInvalidated() { mInvalidated.clear(); }
  uint32_t gridLineColor() const { return kGridLineColour; }

  // --- painting ---
  // Every cell the client area shows: those of the heading row and the
  // first column through paintFixedCell, the others through paintCell.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A fixed cell: its face, a line in the grid's line colour along its
  // bottom and right edge, and its text.
  virtual void paintFixedCell(HDCstruct* dc, int32_t row, short column, const qrect& r);
  // Any other cell: white, its text and the same lines.
  virtual void paintCell(HDCstruct* dc, int32_t row, short column, const qrect& r);

  // The cell editor made on request 1000 (null until then, and after it
  // went).
  tqfStringGridEdit* celleditor() const;
  void setcelleditor(tqfStringGridEdit* editor);

 protected:
  // A request to the owner of the cell editor (the grid's own WndProc).
  intptr_t editorRequest(intptr_t code, intptr_t argument) { return WndProc(kMsgCellEditor, code, argument); }
  using tqfld::WndProc;
  // The grid lines along a cell's bottom and right edge.
  void paintCellLines(HDCstruct* dc, const qrect& r) const;
  // A cell's text, left in the cell and centred in its height.
  void paintCellText(HDCstruct* dc, int32_t row, short column, const qrect& r) const;

 private:
  short mColumns;
  std::vector<std::vector<std::string>> mCells;
  std::vector<int16_t> mWidths;
  int32_t mRow = 0;
  short mColumn = 0;
  std::vector<int32_t> mInvalidated;
  tqfStringGridEdit* mEditor = nullptr;
  int32_t mEditorUnique = 0;
  bool mExtendList = false;
};
