#pragma once
// The column grid editors' shared grid and window (the schema, query and
// search class editors): a string grid of one row per item of the class
// under a heading row, the row number first, with an empty row last that
// takes a new item. Its cells are read from the editor; the current text
// cell is edited in the grid's edit control, stored into the class when
// the current cell moves (a refusal is shown and keeps the cell current);
// the space bar turns a choice cell; the delete key deletes the current
// row's item. The window's place and the grid's column edges are kept in
// the configuration store.
//
// A row is dragged by its number: dropped on a row (or the empty row) of
// an editor that takes it, it goes before that row. A right press opens
// the editor's context menu for the row under it, whose delete line asks
// before the row's item goes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "fields/tqfstrgrid.h"
#include "ide/tqffmtref.h"

class FLDdragDrop;
struct FLDfileState;
class qmenu;
class tqfColumnGrid;
class tqfColumnMod;

// The grid's cell controls: a text cell's edit, and the drop list and
// combo box an editor's cells may take. Each passes a drop onto it to its
// grid, so a drop onto an open control counts as one onto its row.
class tqfColumnGridEdit : public tqfStringGridEdit {
 public:
  tqfColumnGridEdit(FLDcreateStruct* create, tqfColumnGrid* grid);
  // Return stores the cell and goes to the next row's first data cell.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Left for another field the cell is stored; a refusal keeps the focus.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;

 private:
  tqfColumnGrid* mColumns;
};

class tqfColumnGridDroplist : public tqfStringGridDroplist {
 public:
  tqfColumnGridDroplist(FLDcreateStruct* create, tqfColumnGrid* grid);
  // A line picked is stored at once.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The object picker's icon (0: the list is no object picker).
  int32_t pickerIcon = 0;

 private:
  tqfColumnGrid* mColumns;
};

class tqfColumnGridComboBox : public tqfStringGridComboBox {
 public:
  tqfColumnGridComboBox(FLDcreateStruct* create, tqfColumnGrid* grid);
  // Its value always counts as changed when it is left (message 1048).
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfStringGridComboBox::WndProc;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;

 private:
  tqfColumnGrid* mColumns;
};

// The grid: a string grid whose cells the editor gives (grid row r shows
// the editor's row r - 1, row 1 the headings, column 1 the row numbers)
// and whose current cell is edited in one of its three cell controls.
class tqfColumnGrid : public tqfStringGrid {
 public:
  static constexpr int32_t kColWidth = 34;
  tqfColumnGrid(FLDcreateStruct* create, tqfColumnMod* editor, const std::vector<int32_t>& widths);
  bool setup(FLDcreateStruct* create) override;
  tqfColumnMod* editor() const { return mEditor; }

  // --- the rows ---
  // The row count from the editor's: the heading, its rows and the empty
  // row (as many as the editor shows at most).
  void calculateGridRows();
  // The class changed: the rows are counted again, the current cell kept
  // within them and its control loaded again.
  void updateGrid();
  // Makes the editor's row row and grid column col current (capped).
  void setRow(short row, short col);
  void getCellData(int32_t row, int32_t col, fldval& out) override;

  // --- the cell controls ---
  tqfColumnGridEdit* edit() const { return mEdit; }
  tqfColumnGridDroplist* droplist() const { return mDroplist; }
  tqfColumnGridComboBox* combo() const { return mCombo; }
  // The control of the current cell: the edit on a text cell, the drop
  // list on a choice cell with lines (null: a choice turned by the space
  // bar).
  tqfld* control() const { return mControl; }
  void setCurrentControl();
  void setControlData();
  // Stores the current control's value into the class: false when it is
  // refused (its message shown, unless showMessage is clear).
  bool validateAndStoreCellData(bool showMessage);
  // Stores the current cell and goes to the next row's first data cell.
  bool enterCell();
  // Requests of message 1025: the string grid drives the controls here.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGrid::WndProc;

  // --- keys, the mouse, painting ---
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  void paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) override;
  uchar adjustLastVertCellBottom() override { return mFeedbackPainting ? 0 : 1; }

  // --- dragging rows ---
  // The editor's row being dragged (0: none), the place a drop would go,
  // and the row whose number shows the drop's place (0: none shown).
  short dragSource() const { return mDragSource; }
  short dropPosition() const { return mDropPosition; }
  short feedbackRow() const { return mFeedback; }
  void endDrag() { mDragSource = 0; }
  // The editor is going: no more reads from its class.
  void setClosing() { mClosing = true; }
  // The drag messages (1033): a drag starts from a row's number; a drop
  // is taken on a row, or the empty row, from a source the editor takes
  // while the class can change, but not onto the dragged row itself.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The editor's row under a point of the grid's window (0: the heading
  // or none), and whether the point is over the row numbers.
  short rowat(const qpoint& at, bool* numbers = nullptr);

 private:
  qpoint dragpoint(const FLDdragDrop* drag) const;
  // The drop list's line picked stored, when it is another.
  bool storePicked(bool showMessage);
  template <class C>
  C* makecontrol(C* made);
  tqfColumnMod* mEditor;
  tqfColumnGridEdit* mEdit = nullptr;
  tqfColumnGridDroplist* mDroplist = nullptr;
  tqfColumnGridComboBox* mCombo = nullptr;
  tqfld* mControl = nullptr;
  bool mUpdating = false, mStoring = false, mFeedbackPainting = false, mClosing = false, mPainting = false;
  short mDragSource = 0, mDropPosition = 0, mFeedback = 0;
  // The drop list's line when it was loaded.
  int32_t mLoadedLine = 0;
};

// The editor's window around the grid: what each cell shows and does
// (the editor deriving from it says), its title, its place and the grid's
// column edges kept in the configuration store, the context menu, saving.
class tqfColumnMod : public tqfFmtref {
 public:
  // The grid's first column: the row number.
  static constexpr short kColNumber = 1;
  // The context menu's line that deletes the row's item, and the window
  // message of a local menu command (the command in wParam).
  static constexpr int32_t kCmdDeleteColumn = 1000;
  static constexpr int32_t kMsgLocalCommand = 1031;
  // The local menu command that keeps the window's place and the column
  // edges in the store.
  static constexpr int32_t kCmdSaveConfig = 1001;
  // The store's item of the column edges.
  static constexpr int32_t kConfigEdges = 1000;

  // --- what the editor says ---
  virtual short rowcount() = 0;
  // The text a cell shows (row n is item n; the empty row last).
  virtual std::string celltext(short row, short col) = 0;
  // Whether a cell takes typing (else a choice the space bar turns).
  virtual bool textcell(short row, short col) = 0;
  // Stores a typed cell: 0 or the message that refuses it.
  virtual int16_t storeText(short row, short col, const strxxx& text) = 0;
  virtual void turnChoice(short, short) {}
  // The lines a choice cell picks from in the grid's drop list, with the
  // line it shows (none: the cell takes no control), and a line picked
  // stored: 0 or the message that refuses it.
  virtual std::vector<std::string> choices(short, short, int32_t&) { return {}; }
  virtual int16_t storeChoice(short, short, int32_t) { return 0; }
  virtual bool deleteRow(short row) = 0;
  // The most rows the grid shows (the empty row included).
  virtual short mostrows() { return 32000; }
  // A line above the grid, and the heading of a column (empty: none).
  virtual std::string headline() { return {}; }
  virtual std::string heading(short) { return {}; }
  // What a drag of row n carries (empty: the row is not dragged) and the
  // icon it shows.
  virtual std::string getStartDragInfo(short, int32_t&) { return {}; }
  // Whether a drag from the source editor may drop here, and its drop
  // (row from of the source) before row position (past the last: at the
  // end).
  virtual bool goodDragSource(tqfld*) { return false; }
  virtual bool doDrop(tqfld*, short, short) { return false; }
  // Fills the context menu for row column (a number no row has: none):
  // 1, or 2 when the menu's resource is missing. The editor sets the
  // delete line for a row (offerDelete).
  virtual int buildContextMenu(qmenu&, short) { return 2; }
  // The message of a refusal is shown (with an insert for those that take
  // one).
  virtual void tell(int16_t message);

  // --- the grid ---
  tqfColumnGrid* grid() const { return mGrid; }
  // The current cell, in the editor's rows (row 1 is item 1).
  short row() const;
  short col() const;
  short columns() const { return static_cast<short>(mWidths.size()); }
  // A grid column's width as the grid has it.
  int32_t width(short col) const;
  void setcell(short row, short col);
  // A cell's rectangle in the grid's window.
  qrect cellrect(short row, short col) const;
  // The class changed here: the grid shows it again.
  void redraw();
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

  // --- the context menu ---
  // Pops the menu for the row under a point of the grid's window up there
  // and runs the line picked (message 1031): false when none ran.
  bool openContextMenu(const qpoint& at);
  short contextColumn() const { return mContext; }
  // The item of the context menu's row goes, after its question is
  // answered yes (no is the default); nothing without a row.
  bool deleteColumn();
  // The context menu's delete line names the row's item (name, cut to 20
  // characters and followed by "..." when longer, in place of its "$"),
  // enabled while the class can change; the question it asks is message
  // ask with the whole name in place of its "$".
  void offerDelete(qmenu& menu, const strxxx& name, int32_t ask);

  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The window is at least 400 wide and 200 high.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The window's place and, under item 1000, the right edges of the
  // grid's columns (0 first) go into the store, which is then saved.
  void saveConfig();
  // The widths of the grid's columns from the edges kept: an edge not kept
  // (0) makes the first such column 200 pixels wide and each one after it
  // 1. Without edges kept the widths stay as they are.
  void loadConfig();
  // Writes the class when store is set.
  int16_t dosave(uchar store) override;
  // The File menu (window messages 1038 and 1039 with 1): save while the
  // class has changes not saved, print and revert always, each named by
  // the class (14210 to 14212); revert asks first (No the default), then
  // the class is read again as stored.
  void filestate(FLDfileState& state);
  bool filecommand(int32_t command);
  // The class read again as stored: the editor's view of it is made anew
  // and the first cell is current.
  void revert();
  virtual void reloaded() {}
  // classwindow: the class changed elsewhere; the view is made anew, the
  // current cell kept (on the last row when its row went).
  void redraw(tqappfile* app, int32_t cls) override;

 protected:
  // A grid of columns of these widths (the first the row number's), its
  // top this far down, in a window at place titled by title resource
  // titleres with the class's name. The place and the widths kept in the
  // store's group config, where it keeps some, take their stead.
  tqfColumnMod(int32_t kind, CFGgroup config, int32_t titleres, const fmtref& cls, std::vector<int32_t> widths,
               int32_t top, const qrect& place);
  // The grid made once the editor can say what its cells show, with cell
  // (1, col) current.
  void setupGrid(short col);
  // The editor is going: the grid asks it nothing more.
  void closeGrid();
  std::vector<int32_t> mWidths;

 private:
  CFGgroup mConfig;
  int32_t mTop;
  tqfColumnGrid* mGrid = nullptr;
  short mContext = 0;
  int32_t mDeleteMessage = 0;
  str255 mDeleteText;
};
