#pragma once
// The string grid: a list shown cell by cell as text on the grid engine,
// its heading rows and columns taken from the list like any other cell;
// one edit cell editor over the current cell (a one-line multi-line
// field) whose text is stored back into the list when the current cell
// changes or the focus leaves the grid, after the window's methods were
// asked through events 81, 52 and 53; the drop list and combo box cell
// editors that derived grids make; the grid made from its class record
// and written back into it, and its notation attributes.
//
// A grid without an edit cell editor (it answers request 1000 with 0)
// hears every step that would touch one as request 1001-1008 of message
// 1025 and keeps a cell control of its own.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfeditmul.h"
#include "fields/tqfgrid.h"

class crbtype;
class tqfStringGrid;

// A cell editor's link to its grid: null once the grid is gone.
class gridlink {
 public:
  explicit gridlink(tqfStringGrid* grid);
  tqfStringGrid* get() const;

 private:
  tqfStringGrid* mGrid;
  int32_t mUnique;
};

// The edit cell editor: a multi-line field shown as one line over the
// current cell, handing the keys that move between cells to its grid.
class tqfStringGridEdit : public tqfEditMul {
 public:
  tqfStringGridEdit(FLDcreateStruct* create, tqfStringGrid* grid);
  bool setup(FLDcreateStruct* create) override;
  tqfStringGrid* grid() const { return mGrid.get(); }
  uchar multiLine = 0;
  uchar loaded = 0;
  // The top margin that puts the text where the grid draws cell text.
  int32_t topMargin() const;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfEditMul::WndProc;

 private:
  gridlink mGrid;
};

// The drop list cell editor.
class tqfStringGridDroplist : public tqfDroplist {
 public:
  tqfStringGridDroplist(FLDcreateStruct* create, tqfStringGrid* grid);
  tqfStringGrid* grid() const { return mGrid.get(); }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfDroplist::WndProc;

 private:
  gridlink mGrid;
};

// The combo box cell editor.
class tqfStringGridComboBox : public tqfComboBox {
 public:
  tqfStringGridComboBox(FLDcreateStruct* create, tqfStringGrid* grid);
  tqfStringGrid* grid() const { return mGrid.get(); }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfComboBox::WndProc;

 private:
  gridlink mGrid;
};

class tqfStringGrid : public tqfGrid {
 public:
  static constexpr int32_t kKind = kStringGridKind;
  static constexpr int32_t kFieldType = 21;
  // The requests of message 1025 (code 1 is the engine's cell change).
  static constexpr int32_t kMsgCellEditor = kMsgGrid;
  enum : intptr_t {
    kEdMakeCurrent = kGridCellChanged,  // the cell changed: its editor becomes current
    kEdValidate = 2,                    // store the cell left; 0 refuses the move
    kEdMake = 1000,                     // make the edit cell editor? (1 yes)
    kEdHide = 1001,
    kEdSetData = 1002,  // the cell control takes the current cell's value
    kEdKillFocus = 1003,
    kEdSetFocus = 1004,
    kEdMove = 1005,  // the cell control moves to the rectangle given
    kEdShow = 1006,
    kEdInvalCurrent = 1007,  // the cell control is redrawn (within a screen rectangle)
    kEdPending = 1008,       // the cells are changing
    kEdAnnounce = 1009,      // a move to (row, col): event 81 at once
    kEdAnnounceLater = 1010, // the same as a command run after event 3
  };
  // Field events: the cell is to be stored, it changed, a move is asked.
  static constexpr int32_t kEvStoreCell = 52, kEvCellChanged = 53, kEvMoveCell = 81;
  static constexpr uint32_t kCellColour = 0xFFFFFF;
  static constexpr uint32_t kHighlightRowColour = 0x80000029;

  explicit tqfStringGrid(FLDcreateStruct* create);
  // A grid with a list of its own of columns text columns and no rows.
  tqfStringGrid(FLDcreateStruct* create, short columns);
  ~tqfStringGrid() override;
  bool setup(FLDcreateStruct* create) override;

  // --- the own list's cells (row 1 is the heading row) ---
  void setrows(int32_t rows);
  int32_t rowcount() const { return rowCount; }
  int32_t colcount() const { return colCount; }
  // Stores text into a cell (row or col -1: the current one); with show
  // the current cell's editor takes it, another cell is redrawn.
  void setCellData(const std::string& text, int32_t row, int32_t col, uchar show);
  void setcell(int32_t row, int32_t col, const std::string& text) { setCellData(text, row, col, 0); }
  std::string cell(int32_t row, int32_t col) { return cellText(row, col); }

  // --- the current cell ---
  int32_t currow() const { return currentRow; }
  int32_t curcol() const { return currentCol; }
  uchar setCurrentCell(int32_t row, int32_t col, uchar paint, uchar force) override;
  bool setCurrentCell(int32_t row, int32_t col) { return setCurrentCell(row, col, 1, 0) != 0; }
  void cellsChanging() override;
  // Moves the current cell by tab (shift back), up or down: tab wraps to
  // the next (previous) row at the data columns' ends and past the last
  // cell adds a row with extendList; up and down stay in the data rows.
  // False when the cell does not move.
  bool movebykey(vchar vk, bool shift);
  // A key the cell editor hands back: tab, up, down move; escape reloads
  // the cell from the list.
  bool doCellKey(HWNDstruct* hwnd, unsigned msg, qkey* key);
  // A cell editor left for another field (its event 4): the cell is
  // stored; when that is refused the null command takes the event's
  // place, so the focus stays. False when refused.
  bool storeOnLeave(tqfld* editor, const qkey& key, tqcmd*& replacement);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  void killFocus() override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Entered from another field: event 81 for the current cell follows.
  void userEntered() override;
  void udSetData(uchar redraw) override;
  void udVisChanged() override;

  // --- the cell editor ---
  tqfStringGridEdit* celleditor() const;
  // Sets the editor's read-only state and text for the current cell.
  virtual void setControlState();
  virtual uint32_t getCellForeColor(int32_t row, int32_t col);
  virtual uint32_t getCellGridLineColor(int32_t row, int32_t col);
  // The colour of a cell's text (a subclass may colour rows of its own).
  virtual uint32_t getCellTextColor(int32_t row, int32_t col);
  virtual void dropListFinished() {}
  // Columns whose cells cannot be edited (1..255).
  std::bitset<256> readOnlyColumns;
  uchar highlightCurrentRow = 0;
  uchar noEditorMenu = 0;
  uchar movingByKey = 0;
  uchar newColourFormat = 0;
  int32_t designColCount = 0;
  int32_t pendingCol = 0, pendingRow = 0;
  // Event 81 for a cell the current cell is about to become (its column
  // and row become the pending cell); false when a method refuses it.
  bool announceMove(int32_t col, int32_t row);
  // Whether a move to a column is announced: a user grid that takes
  // input, in a column a data grid's definitions let be entered.
  bool mayAnnounce(int32_t col);
  // The event-81 command for the current cell takes the place of what an
  // event's command slot held; it runs after the event.
  void chainMoveEvent(tqcmd*& replacement);
  // What follows a generic attribute's assignment.
  void afterGenericAssign(short attribute);

  // --- painting ---
  void startPaint(HDCstruct* dc) override;
  void endPaint(HDCstruct* dc) override;
  void paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) override;
  void paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) override;
  void paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) override;
  void paintRestOfFrame(HDCstruct* dc, const qrect& corner) override;
  // A cell's rectangle as the window shows it (1-based).
  qrect cellRect(int32_t row, int32_t col) const { return shownCellRect(row - 1, col - 1); }
  // The rows asked to be redrawn since the list was last cleared.
  const std::vector<int32_t>& invalidated() const { return mInvalidated; }
  void clearInvalidated() { mInvalidated.clear(); }
  void invalRow(int32_t row) { mInvalidated.push_back(row), tqfGrid::invalRow(row, 0); }
  void invalCell(int32_t row, int32_t col) { mInvalidated.push_back(row), tqfGrid::invalCell(row, col, 0); }

  // --- the class record and the notation ---
  static tqfStringGrid* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc,
                                tqfStringGrid* made = nullptr);
  void udSaveField(crbtype* row) override;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // Between the size entries and the saved sizes list.
  void saveUserDefinedColsWidths();
  void restoreUserDefinedColsWidths();
  sizeEntry& findUserDefinedCol(int32_t index) { return colSizes.addSizeEn(index, getCellWidth(index)); }
  lsttype* userSizes() const { return mUserSizes.getlist(); }

  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfGrid::WndProc;

 protected:
  // A grid of a kind of its own (the data grid).
  tqfStringGrid(int32_t kind, FLDcreateStruct* create);
  intptr_t editorRequest(intptr_t code, intptr_t argument) { return WndProc(kMsgCellEditor, code, argument); }
  // Makes the edit cell editor when request 1000 asks for one; a grid
  // whose editor handles events of its own makes it here.
  virtual tqfStringGridEdit* makeEditor(FLDcreateStruct* create);
  // The grid lines along a cell's bottom and right edge.
  void paintCellLines(HDCstruct* dc, const qrect& r, uint32_t colour) const;
  // The cell editor is loaded from the current cell.
  void loadEditor();
  // Stores the current cell (request 2): event 52 may refuse it.
  uchar storeCell();
  locptype mLoc;

 private:
  void cellChanged();
  void attribSizes(short attribute, int32_t value);
  tqfStringGridEdit* mEditor = nullptr;
  int32_t mEditorUnique = 0;
  qlist mUserSizes;
  std::vector<int32_t> mInvalidated;
  static inline bool sInSetFocus = false;  // while a grid sets the focus; main thread
};
