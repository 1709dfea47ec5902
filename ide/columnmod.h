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
#include <functional>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "core/util/config.h"
#include "engine/tqcmd.h"
#include "fields/tqfstrgrid.h"
#include "ide/tqffmtref.h"

class FARfoundItem;
class FLDdragDrop;
struct FLDcontextMenuRequest;
class tqfEdit;
class tqitemref;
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
  // Its context menu is the grid's for the current row.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

 private:
  tqfColumnGrid* mColumns;
};

class tqfColumnGridDroplist : public tqfStringGridDroplist {
 public:
  tqfColumnGridDroplist(FLDcreateStruct* create, tqfColumnGrid* grid);
  // A line picked is stored at once.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The object picker's icon (0: the list is no object picker). As a
  // picker, a press on its button opens the object selection dialog under
  // it with the current name, unless the class is read-only; the name
  // chosen (message 1025 with 1) becomes its one line, picked.
  int32_t pickerIcon = 0;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGridDroplist::WndProc;
  // As a picker the closed control shows the icon before its line.
  void paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) override;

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
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;

 private:
  tqfColumnGrid* mColumns;
};

// The grid: a string grid whose cells its subclass gives (grid row r
// shows the class's column r - 1, row 1 the headings, column 1 the row
// numbers, the empty row last) and whose current cell is edited in one of
// its three cell controls. Each editor's grid says what its cells show,
// which control a cell takes, how a cell is stored, what its context menu
// holds and what its drags carry and take.
class tqfColumnGrid : public tqfStringGrid {
 public:
  static constexpr int32_t kColWidth = 34;
  // The context menu's line that deletes the row's column.
  static constexpr int32_t kCmdDeleteColumn = 1000;
  // A context menu asked for from the keyboard: it shows under the
  // current cell's control.
  static constexpr qpoint kKeyboardPoint{-1, -1};
  // With objectIcons, grid column 4 shows object class names with their
  // icon.
  tqfColumnGrid(FLDcreateStruct* create, tqfColumnMod* editor, const std::vector<int32_t>& widths, bool objectIcons);
  // The headings' widths (their resources' last three digits), the
  // column edges kept in the store, the rows, and the first cell current.
  bool setup(FLDcreateStruct* create) override;
  tqfColumnMod* editor() const { return mEditor; }
  bool objectIcons() const { return mObjectIcons; }
  // With objectIcons, an object column's class name in grid column 4 is
  // drawn after its icon (a notation name from past its library's part).
  void paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) override;
  // The text grid column 4 draws for a class name of an object column:
  // the icon's and the name's position escapes, then the name; empty for
  // a name with no icon.
  static std::string objectCellText(const std::string& name);

  // --- what each grid says ---
  // The resource of data column 2's heading (the next columns' follow;
  // 0: no headings) and the store's group of the column edges.
  virtual int32_t titleResource() = 0;
  virtual CFGgroup configGroup() = 0;
  // Chooses the current cell's control and loads its value into it.
  virtual void setCurrentControl() = 0;
  virtual void setControlData() = 0;
  // Stores the current control's value into the class: true when the
  // current cell may go to (row, col) (grid rows and columns); force
  // allows it whatever the empty row holds; a refusal's message shows
  // with showMessage.
  virtual bool validateAndStoreCellData(int32_t row, int32_t col, bool force, bool showMessage) = 0;
  // Fills the context menu for class column column (a number that names
  // no column: none): 1, or 2 when the menu's resource is missing. The
  // grid sets the delete line for a column (offerDelete).
  virtual int buildContextMenu(qmenu& menu, short column) = 0;
  // What a drag of the drag source column carries (empty: nothing), its
  // icon set in dragIcon.
  virtual void getStartDragInfo(str255& text) = 0;
  // Whether a drag from source (an editor window) may drop here, the drop
  // at the drop position, and a column of another grid of this kind
  // dropped there (moved within this grid, else copied).
  virtual bool goodDragSource(tqfld* source) = 0;
  virtual bool doDrop(tqfld* source) = 0;
  virtual bool dropColumn(tqfld* source) = 0;
  // The grid column showing the part of a column a find hit names.
  virtual int32_t gridColFromFar(int32_t part) = 0;
  // The class column a find hit names (found by its ident), 0 for none.
  virtual short foundColumn(const FARfoundItem* hit);
  // The class's column count, and the most rows shown (the empty row
  // included).
  virtual short classColumns() = 0;
  virtual short mostRows() { return 32000; }
  // The delete key deletes class column column; the space bar turns a
  // choice cell that takes no control.
  virtual bool deleteClassColumn(short column) = 0;
  virtual void turnCell(short, int32_t) {}

  // --- the rows ---
  // The row count from the class's: the heading, its columns and the
  // empty row (as many as the grid shows at most).
  void calculateGridRows();
  // The class changed: the rows are counted again, the current cell kept
  // within them (at the drop position with toDropPosition, else one down
  // or up when column was inserted or deleted above it) and its control
  // loaded again.
  void updateGrid(short column = 0, bool inserted = false, bool toDropPosition = false);
  // Makes class column column (row 2 for 0) and grid column col current
  // (capped).
  void setRow(short column, short col);
  // The first cell current once set up: the hit's column and the grid
  // column of its part, else column 0 and grid column 2.
  void setInitialCell(const FARfoundItem* hit);
  // Row 1's headings and column 1's numbers (true), or false for a cell
  // of a class column or the empty row.
  bool fixedCellText(int32_t row, int32_t col, std::string& text);

  // --- the cell controls ---
  tqfColumnGridEdit* edit() const { return mEdit; }
  tqfColumnGridDroplist* droplist() const { return mDroplist; }
  tqfColumnGridComboBox* combo() const { return mCombo; }
  // The control of the current cell (null: a choice the space bar turns).
  tqfld* control() const { return mControl; }
  // A control left stores its cell, or not when the class is going back
  // to its stored state.
  bool storeOnLeaving(bool showMessage);
  // Stores the current cell and goes to the next row's first data cell.
  bool enterCell();
  // All the edit's text selected, the caret gone while there is text,
  // scrolled to its top.
  void resetEditField(tqfEdit* edit);
  // Requests of message 1025: the string grid drives the controls here.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGrid::WndProc;
  // The cell a move of the string grid's current cell goes to (request
  // 2): its row in the high half, its column in the low.
  static int32_t movedrow(intptr_t v) { return static_cast<int32_t>(v >> 32); }
  static int32_t movedcol(intptr_t v) { return static_cast<int32_t>(v & 0xFFFFFFFF); }

  // --- keys, the mouse, painting ---
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  void paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) override;
  uchar adjustLastVertCellBottom() override { return mFeedbackPainting ? 0 : 1; }

  // --- the context menu ---
  // Pops the menu for the row under a point of the grid's window up there
  // (kKeyboardPoint: the current row's, under its control, scrolled into
  // view) and runs the line picked (message 1031 to the editor): false
  // when none ran.
  bool openContextMenu(const qpoint& at);
  // Where the last menu showed (the grid window's coordinates).
  qpoint contextPoint() const { return mContextPoint; }
  short contextColumn() const { return mContext; }
  // The context menu's column goes, after its question is answered yes
  // (no is the default); nothing without a column.
  bool deleteColumn();
  // The context menu's delete line names the column (name, cut to 20
  // characters and followed by "..." when longer, in place of its "$"),
  // enabled while the class can change; the question it asks is message
  // ask with the whole name in place of its "$".
  void offerDelete(qmenu& menu, const strxxx& name, int32_t ask);

  // --- dragging rows ---
  // The class column being dragged (0: none), the place a drop would go,
  // and the row whose number shows the drop's place (0: none shown).
  short dragSource() const { return mDragSource; }
  short dropPosition() const { return mDropPosition; }
  short feedbackRow() const { return mFeedback; }
  void endDrag() { mDragSource = 0; }
  // The editor is going: no more reads from its class.
  void setClosing() { mClosing = true; }
  bool closing() const { return mClosing; }
  // The drag messages (1033): a drag starts from a row's number; a drop
  // is taken on a row, or the empty row, from a source the grid takes
  // while the class can change, but not onto the dragged row itself.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The class column under a point of the grid's window (0: the heading
  // or none), and whether the point is over the row numbers.
  short rowat(const qpoint& at, bool* numbers = nullptr);
  // The grid of an editor window that is a drag's source (null: none).
  static tqfColumnGrid* gridof(tqfld* source);

 protected:
  // The class column of the current row (past the last: the empty row)
  // and the current grid column.
  short item() const { return static_cast<short>(currentRow - 1); }
  short column() const { return static_cast<short>(currentCol); }
  bool onEmptyRow() { return currentRow > classColumns() + fixedRows; }
  // Whether a move stores anything: the grid set up, not rebuilding or
  // closing, a control current and the class writable.
  bool checking() const;
  // Makes c (null: none) the current cell's control, the one before
  // hidden and the focus moved along.
  void useControl(tqfld* c);
  // The edit shows text; the drop list these lines, line shown current
  // and loaded.
  void loadEdit(const std::string& text);
  // The edit shows the current cell's text.
  void loadCellEdit();
  void loadChoices(const std::vector<std::string>& lines, int32_t shown);
  // The combo box lists these lines and shows text (the line equal to it
  // current).
  void loadCombo(const std::vector<std::string>& lines, const std::string& text);
  // The text of the edit (or the combo box's edit part) when it was
  // typed into and differs from what the cell shows (false: nothing to
  // store).
  bool editedText(str255& typed);
  // The drop list's line picked, when it is another than the loaded one
  // (0: none); a stored line becomes the loaded one.
  int32_t pickedLine() const;
  void pickedStored(int32_t line) { mLoadedLine = line; }
 public:
  // A value was chosen in the drop list's object picker.
  bool namePicked() const { return mNamePicked; }
  void setNamePicked(bool on) { mNamePicked = on; }

 protected:
  // The answer of a store: a message number refuses the move (shown with
  // showMessage); else the grid shows the class again.
  bool stored(int16_t err, bool showMessage);
  // The current cell's typed text stored by store (0 or the message that
  // refuses it): on the empty row only in grid column named, where it
  // makes a column; with that left empty the cell goes only to another
  // row than row (or when forced).
  using textstore = std::function<int16_t(short column, short col, const str255& text)>;
  bool storeTyped(int32_t row, bool force, bool showMessage, short named, const textstore& store);
  // A cell's text into a value.
  static void celldata(fldval& out, const std::string& text);
  int32_t dragIcon = 0;

 private:
  qpoint dragpoint(const FLDdragDrop* drag) const;
  // validateAndStoreCellData, the grid's own moves held meanwhile.
  bool check(int32_t row, int32_t col, bool force, bool showMessage);
  template <class C>
  C* makecontrol(C* made);
  // Moves the current control to a cell's rectangle (grid coordinates).
  void moveControl(const qrect& r);
  tqfColumnMod* mEditor;
  bool mObjectIcons;
  tqfColumnGridEdit* mEdit = nullptr;
  tqfColumnGridDroplist* mDroplist = nullptr;
  tqfColumnGridComboBox* mCombo = nullptr;
  tqfld* mControl = nullptr;
  bool mNamePicked = false;
  // The current control moved, was shown or loaded since it was last redrawn.
  bool mControlChanged = false;
  bool mUpdating = false, mStoring = false, mFeedbackPainting = false, mClosing = false, mPainting = false;
  short mDragSource = 0, mDropPosition = 0, mFeedback = 0;
  // The first cell current: the class column and the grid column.
  short mInitialColumn = 0, mInitialCol = 2;
  // The drop list's line when it was loaded.
  int32_t mLoadedLine = 0;
  // The context menu's column and its delete line's question.
  short mContext = 0;
  qpoint mContextPoint{0, 0};
  int32_t mDeleteMessage = 0;
  str255 mDeleteText;
};

// The editor's window around the grid: what each cell shows and does
// (the editor deriving from it says), its title, its place and the grid's
// column edges kept in the configuration store, the context menu, saving.
class tqfColumnMod : public tqfFmtref {
 public:
  // True while the File menu's Revert runs: a control left then keeps
  // what was typed in it unstored, the class going back as stored.
  bool reverting() const { return mReverting; }
  // The grid's first column: the row number.
  static constexpr short kColNumber = 1;
  // The context menu's line that deletes the row's column, and the window
  // message of a local menu command (the command in wParam).
  static constexpr int32_t kCmdDeleteColumn = tqfColumnGrid::kCmdDeleteColumn;
  static constexpr int32_t kMsgLocalCommand = tqcLocmenu::kLocmenuMessage;
  // The local menu command that keeps the window's place and the column
  // edges in the store.
  static constexpr int32_t kCmdSaveConfig = 1001;
  // The store's item of the column edges.
  static constexpr int32_t kConfigEdges = 1000;

  // A line above the grid (empty: none).
  virtual std::string headline() { return {}; }
  // The message of a refusal is shown (with an insert for those that take
  // one).
  virtual void tell(int16_t message);

  // --- the grid ---
  tqfColumnGrid* grid() const { return mGrid; }
  // The current cell, in the class's columns (row 1 is column 1).
  short row() const;
  short col() const;
  short columns() const { return static_cast<short>(mWidths.size()); }
  // The widths the grid's columns start with (the first the row
  // number's).
  const std::vector<int32_t>& startWidths() const { return mWidths; }
  // A grid column's width as the grid has it.
  int32_t width(short col) const;
  void setcell(short row, short col);
  // A cell's rectangle in the grid's window.
  qrect cellrect(short row, short col) const;
  // The class changed here: the grid shows it again.
  void redraw();
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The window is at least 400 wide and 200 high.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The window's place and, under item 1000, the right edges of the
  // grid's columns (0 first) go into the grid's group of the store, which
  // is then saved.
  void saveConfig();
  // The window's place kept, unless none is.
  void loadConfig();
  // Writes the class when store is set.
  int16_t dosave(uchar store) override;
  // The notation item under the mouse (message 1044): a row's column of
  // the class, else the class itself. The caller's to delete.
  tqitemref* notationItem();
  // The File menu (window messages 1038 and 1039 with 1): save while the
  // class has changes not saved, print and revert always, each named by
  // the class (14210 to 14212); revert asks first (No the default), then
  // the class is read again as stored.
  void filestate(FLDfileState& state);
  bool filecommand(int32_t command);
  // Shows a place find and replace found: its column's row current, on
  // the grid column of the part found, and the grid takes the keys when
  // the entry above it had them. A hit naming no column changes nothing.
  void select(const FARfoundItem* hit);
  // The class read again as stored: the editor's view of it is made anew
  // and the first cell is current.
  void revert();
  virtual void reloaded() {}
  // classwindow: the class changed elsewhere; the view is made anew, the
  // current cell kept (on the last row when its row went).
  void redraw(tqappfile* app, int32_t cls) override;

 protected:
  // A window at place (or where the store keeps it) titled by title
  // resource titleres with the class's name, for a grid of columns of
  // these widths (the first the row number's) whose top is this far down.
  tqfColumnMod(int32_t kind, int32_t titleres, const fmtref& cls, std::vector<int32_t> widths, int32_t top,
               const qrect& place);
  // The grid's creation record: its place under the line above it.
  FLDcreateStruct gridrecord();
  // The grid made by the editor set up (deleted when it cannot be), the
  // first cell current (the hit's, else (1, col)).
  void setupGrid(tqfColumnGrid* grid, short col, const FARfoundItem* hit = nullptr);
  // The editor is going: the grid asks it nothing more.
  void closeGrid();
  // The entry above the grid (null: none).
  virtual tqfld* headerEntry() const { return nullptr; }
  std::vector<int32_t> mWidths;

 private:
  bool mReverting = false;
  int32_t mTop;
  qrect mPlace;
  tqfColumnGrid* mGrid = nullptr;
};
