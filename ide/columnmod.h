#pragma once
// The column grid editors' shared window (the schema, query and search
// class editors): a grid of one row per item of the class (the row number
// first) with an empty row last that takes a new item. A click or the
// arrow keys make a cell current; typing edits a text cell and Return or
// Tab stores it (a refusal is shown and keeps the cell current); the space
// bar turns a choice cell; the delete key deletes the current row's item.
// The editor says what each cell shows and does. The window's place and
// the grid's column edges are kept in the configuration store.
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
#include "ide/tqffmtref.h"

class FLDdragDrop;
struct FLDfileState;
class qmenu;

// The grid: its cells, their drawing, and the clicks and keys that walk
// and edit them. The editor deriving from it says what each cell shows and
// does.
class tqfColumnGrid : public tqfFmtref {
 public:
  // The grid's first column: the row number.
  static constexpr short kColNumber = 1;
  // The context menu's line that deletes the row's item, and the window
  // message of a local menu command (the command in wParam).
  static constexpr int32_t kCmdDeleteColumn = 1000;
  static constexpr int32_t kMsgLocalCommand = 1031;

  // --- what the editor says ---
  virtual short rowcount() = 0;
  // The text a cell shows (row n is item n; the empty row last).
  virtual std::string celltext(short row, short col) = 0;
  // Whether a cell takes typing (else a choice the space bar turns).
  virtual bool textcell(short row, short col) = 0;
  // Stores a typed cell: 0 or the message that refuses it.
  virtual int16_t storeText(short row, short col, const strxxx& text) = 0;
  virtual void turnChoice(short, short) {}
  virtual bool deleteRow(short row) = 0;
  // The most rows the grid shows (the empty row included).
  virtual short mostrows() { return 32000; }
  // A line above the grid, and the heading of a column drawn over its
  // cells (empty: none).
  virtual std::string headline() { return {}; }
  virtual std::string heading(short) { return {}; }
  // What a drag of row n carries (empty: the row is not dragged) and the
  // icon it shows.
  virtual std::string getStartDragInfo(short, int32_t&) { return {}; }
  // Whether a drag from the source field may drop here, and its drop (row
  // from of the source) before row position (past the last: at the end).
  virtual bool goodDragSource(tqfld*) { return false; }
  virtual bool doDrop(tqfld*, short, short) { return false; }
  // Fills the context menu for row column (a number no row has: none):
  // 1, or 2 when the menu's resource is missing. The editor sets the
  // delete line for a row (offerDelete).
  virtual int buildContextMenu(qmenu&, short) { return 2; }

  // --- the grid ---
  short row() const { return mRow; }
  short col() const { return mCol; }
  short columns() const { return static_cast<short>(mWidths.size()); }
  int32_t width(short col) const { return mWidths[static_cast<size_t>(col - 1)]; }
  void setcell(short row, short col);
  qrect cellrect(short row, short col) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

  // --- dragging rows ---
  // The row being dragged (0: none), the place a drop would go, and the
  // row whose number shows the drop's place (0: none shown).
  short dragSource() const { return mDragSource; }
  short dropPosition() const { return mDropPosition; }
  short feedbackRow() const { return mFeedback; }
  // The drag messages (1033): a drag starts from a row's number; a drop
  // is taken on a row, or the empty row, from a source the editor takes
  // while the class can change, but not onto the dragged row itself.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The row under a point of the window (0: the heading or none), and
  // whether the point is over the row numbers.
  short rowat(const qpoint& at, bool* numbers = nullptr);

  // --- the context menu ---
  // Pops the menu for the row under a point of the window up there and
  // runs the line picked (message 1031): false when none ran.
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

 protected:
  // A grid of columns of these widths (the first the row number's), its
  // rows from top down, in the window of a class editor of that kind.
  tqfColumnGrid(int32_t kind, const fmtref& cls, std::vector<int32_t> widths, int32_t top);
  void redraw();
  // The message of a refusal is shown (with an insert for those that take
  // one).
  virtual void tell(int16_t message);
  std::vector<int32_t> mWidths;

 private:
  int16_t enter();
  // The point of a drag in the window (it comes on the screen).
  qpoint dragpoint(const FLDdragDrop* drag) const;
  int32_t mTop;
  short mRow = 1, mCol = 2;
  editbuffer mTyping;
  short mDragSource = 0, mDropPosition = 0, mFeedback = 0;
  short mContext = 0;
  int32_t mDeleteMessage = 0;
  str255 mDeleteText;
};

// The editor's window around the grid: its title, its place and the
// grid's column edges kept in the configuration store, and saving.
class tqfColumnMod : public tqfColumnGrid {
 public:
  // The local menu command that keeps the window's place and the column
  // edges in the store.
  static constexpr int32_t kCmdSaveConfig = 1001;
  // The store's item of the column edges.
  static constexpr int32_t kConfigEdges = 1000;

  // A grid of columns of these widths (the first the row number's), its
  // rows from top down, in a window at place titled by title resource
  // titleres with the class's name. The place and the widths kept in the
  // store's group config, where it keeps some, take their stead.
  tqfColumnMod(int32_t kind, CFGgroup config, int32_t titleres, const fmtref& cls, std::vector<int32_t> widths,
               int32_t top, const qrect& place);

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
  using tqfColumnGrid::redraw;

 private:
  CFGgroup mConfig;
};
