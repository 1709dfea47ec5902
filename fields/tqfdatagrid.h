#pragma once
// The data grid: a string grid that shows a list cell by cell through the
// data type of each list column (texts, numbers and dates as text,
// booleans as their true and false texts, nested lists by their first
// value), with a heading row of column names, columns a user defines
// (cell kind, choice list, colours, alignment, editability), a vertical
// layout of one row per list column, and list browsing with a history of
// nested lists. The current cell is edited by a text editor, a drop list
// or a combo box chosen by the column; the grid made from its class
// record and its notation attributes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fields/editcmds.h"
#include "fields/tqfpicture.h"
#include "fields/tqfstrgrid.h"

class tqfDataGrid;

// The data grid's picture cell: the current cell's picture at its own
// size, or the icon of a cell of icon ids. Tab, up and down move the cell.
class tqfDataGridPicture : public tqfPicture {
 public:
  tqfDataGridPicture(FLDcreateStruct* create, tqfDataGrid* grid);
  // The icon shown instead of a picture (0: the picture).
  int32_t iconId = 0;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  // Entering brings the cell into view; leaving for another field stores
  // the cell (refused, the focus stays); a pasted or cleared picture sizes
  // its row again.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // With the grid's value menu: the cell menu (20650).
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  tqfDataGrid* grid() const;

 private:
  gridlink mGrid;
};

// The data grid's text editor (one or more lines).
class tqfDataGridEdit : public tqfStringGridEdit {
 public:
  tqfDataGridEdit(FLDcreateStruct* create, tqfDataGrid* grid);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // With the grid's value menu: an editor that may be typed into offers
  // its edit menu and the line of command 3500, a read-only one the cell
  // menu (20650).
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

 private:
  tqfDataGrid* mData;
};

// The data grid's drop list: a binary or list cell in the vertical layout
// (or with binary lengths shown) opens no list but the value: the owner's
// value command at once with the value menu, else a value window on a
// copy written back when it closes.
class tqfDataGridDroplist : public tqfStringGridDroplist {
 public:
  tqfDataGridDroplist(FLDcreateStruct* create, tqfDataGrid* grid);
  void drop(uchar open) override;
  // With the grid's value menu: the cell menu (20650).
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

 private:
  tqfDataGrid* mData;
};

class tqfDataGrid : public tqfStringGrid {
 public:
  static constexpr int32_t kKind = kDataGridKind;
  static constexpr int32_t kFieldType = 26;
  // Cell kinds of a user-defined column.
  enum : int32_t { kCellByType = 0, kCellCombo = 1, kCellPickLine = 2, kCellIcon = 3, kCellPickLineLess1 = 4 };
  static constexpr int32_t kHistory = 5;
  static constexpr int32_t kMostColumnNames = 32000;
  // The texts of true and false, of an empty and an unshown list, of null.
  static constexpr int32_t kResTrue = 782, kResFalse = 783, kResEmptyList = 20027, kResListNotShown = 20028,
                           kResNull = 25015;

  explicit tqfDataGrid(FLDcreateStruct* create);
  ~tqfDataGrid() override;
  bool setup(FLDcreateStruct* create) override;

  // --- the list ---
  // Shows a list the caller keeps (list browsing): a row-number column
  // before its columns, a heading row.
  void setList(lsttype* l);
  void makeVertical(uchar autoHeight);
  // Opens the current cell's nested list (one level deeper, at most 4).
  void editDoubleClick();
  int32_t historyDepth() const { return mDepth; }
  // Level n (0 the outermost) of the nested lists entered: the line it was
  // entered from (-1 from a row) and the column whose cell it is (empty at
  // level 0); told after a nested list was entered or left.
  int32_t historyLine(int32_t n) const { return mHistory[n].parentLine; }
  const std::string& historyColumn(int32_t n) const { return mHistory[n].title; }
  virtual void historyChanged() {}
  // Goes back one level of the nested lists entered. A level whose list
  // has gone (its cell was given another list) shows what the cell it was
  // entered from holds now; nothing when that has gone too.
  void historyBack();
  int32_t listColumnOffset = 0;
  uchar pickListLines = 1;
  uchar userColumns = 0;
  int16_t designColumn = 0;
  uchar showNullText = 0, nullTextShown = 0, cellIsNull = 0;
  uchar showBinaryLen = 0;
  uchar vertical = 0;
  uchar autoRowHeight = 0;
  uchar ownerStores = 0;
  // The owner (a value window) takes command 3500 for a cell: the value
  // menu offers it, and a binary or list cell opened runs it.
  uchar valueMenu = 0;
  static constexpr int32_t kCmdValue = kCellMenuCommand;
  // Command 3500 for the current cell: its owner (the grid's parent)
  // hears message 1031 with the command and the cell (the column and row
  // in a pair of longs).
  void runValueCommand();
  // The cell menu of a cell editor (null: none) at a point of its window,
  // with the editor's edit state when it offers its edit menu too: a line
  // of the edit menu picked goes to the editor, command 3500 runs. False
  // when no menu could show.
  bool cellMenu(tqfld* editor, const qpoint& point, const FLDeditFlags* edit);
  // The value window the development environment gives: opened on a
  // named value, true when it changed it. Without one a value cell opens
  // as a list.
  using valuewindowfn = bool (*)(tqfDataGrid* grid, const std::string& name, fldval& value);
  static void setValueWindow(valuewindowfn view) { smValueWindow = view; }
  static valuewindowfn valueWindow() { return smValueWindow; }

  // The heading texts: a comma-separated text, one per grid column.
  void setColumnNames(const std::string& text);
  std::string getColumnNames() const;
  std::string getColumnName(int32_t n) const;

  // A list column's type (after its user column's list column), and the
  // cell kind of a list column.
  void getCellTypeInfo(int32_t n, finfotype& info);
  int32_t getCellDataType(int32_t n);
  // The stored value of a list cell (null: none).
  fldval* getListFvalp(int32_t line, int32_t column, uchar forUpdate);
  void putListFvalp(int32_t line, int32_t column, fldval& value);
  // The choices of a drop list or combo box column (null: none).
  lsttype* getCellPickerList(int32_t listColumn);

  void getCellData(int32_t row, int32_t col, fldval& out) override;
  int32_t listColCount() override;
  int32_t lineCount() override;
  uchar rowVertical() override { return vertical; }
  uchar showBinaryLength() override { return showBinaryLen; }

  // --- automatic row heights ---
  // The height a row's cells need (the default without automatic heights):
  // a text's lines (at most maxCellLines) at its column's width; with
  // skipCurrentColumn the current column is left out.
  int32_t getRowMaxHt(int32_t row, uchar skipCurrentColumn) override;
  bool autoRowHeights() const override { return autoRowHeight != 0; }
  // The rows in view (and two more) take the heights their cells need.
  void recalcForAutoSize();
  // The lines of a cell's text laid out at its column's width.
  int32_t getTmpLnCnt(int32_t column, int32_t row);

  // --- the editors ---
  // Chooses the editor that suits the current cell.
  void setCurrentControl(uchar makeCurrent);
  void setControlState() override;
  void setControlData();
  // The picture cell shows the current cell's picture, or its icon.
  void setPictureData(fldval& value, int32_t kind);
  uchar validateAndStoreCellData(uchar store);
  void dropListFinished() override { validateAndStoreCellData(1); }
  tqfld* currentEditor() const;
  tqfDataGridEdit* textEditor() const { return mEdit; }
  tqfStringGridDroplist* dropList() const { return mDropList; }
  tqfStringGridComboBox* comboBox() const { return mCombo; }
  tqfDataGridPicture* pictureCell() const { return mPicture; }
  // The picture cell's picture changed (pasted, cleared): the grid is
  // redrawn and, with automatic heights, the row takes its height.
  void pictureChanged(uchar heightToo);
  void setFocus() override;
  void killFocus() override;

  // --- painting ---
  // The tallest a row grows for a picture.
  static constexpr int32_t kMostPictureHeight = 200;
  // A picture value (a picture, or binary data of a column's picture
  // format) drawn clipped to rect: through the component of the column's
  // format at its own size at the top left (nothing when no component
  // handles it), else placed by the justification at its own size.
  void drawPicture(HDCstruct* dc, fldval& value, int32_t jst, const qrect& rect, const sizeEntry* entry);
  // The picture's size from (0, 0) as the cells of a column (from 0) draw
  // it; empty when there is none.
  qrect pictGetBounds(int32_t columnIndex, fldval& value);
  void paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) override;
  void paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) override;
  void paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

  // --- the class record and the notation ---
  static tqfDataGrid* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row) override;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGrid::WndProc;

 private:
  // The text a value shows by its type (the Data grid's table).
  std::string cellTextOf(fldval* v, const finfotype& type, int32_t col);
  // The engine that lays out and paints a cell's lines (no window).
  tqfEditMul& measureEditor(int32_t width);
  void makeEditors();
  int32_t listLine(int32_t row) const { return row - (fixedRows ? 1 : 0); }
  int32_t mappedColumn(int32_t n) const;
  static std::string resourceText(int32_t n);
  // The bytes of a picture or binary value (empty for any other).
  static std::string pictureBytes(fldval& v);

  tqfDataGridEdit* mEdit = nullptr;
  tqfStringGridDroplist* mDropList = nullptr;
  tqfStringGridComboBox* mCombo = nullptr;
  tqfDataGridPicture* mPicture = nullptr;
  tqfld* mCurrentEditor = nullptr;
  int32_t mCurrentUnique = 0;
  uchar mEditorsMade = 0, mEditorHidden = 0, mEditorReadOnly = 0;
  // One level of the lists entered: the list, checked before each use,
  // and the line and list column of the cell the next level came from.
  struct historyEntry {
    int32_t parentLine = 0;
    qlist list;
    std::string title;
    int32_t cellLine = 0, cellColumn = 0;
  };
  lsttype* historyList(int32_t level) const;
  historyEntry mHistory[kHistory];
  int32_t mDepth = 0;
  std::vector<std::string> mColumnNames;
  bool mHasColumnNames = false;
  uchar mSettingList = 0;
  fldval pickerValue;
  std::unique_ptr<tqfEditMul> mMeasure;
  static inline valuewindowfn smValueWindow = nullptr;
  int32_t mMeasureWidth = -1;
};
