#pragma once
// The column grid editors' shared window (the schema, query and search
// class editors): a grid of one row per item of the class (the row number
// first) with an empty row last that takes a new item. A click or the
// arrow keys make a cell current; typing edits a text cell and Return or
// Tab stores it (a refusal is shown and keeps the cell current); the space
// bar turns a choice cell; the delete key deletes the current row's item.
// The editor says what each cell shows and does. The window's place and
// the grid's column edges are kept in the configuration store.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "ide/tqffmtref.h"

// The grid: its cells, their drawing, and the clicks and keys that walk
// and edit them. The editor deriving from it says what each cell shows and
// does.
class tqfColumnGrid : public tqfFmtref {
 public:
  // The grid's first column: the row number.
  static constexpr short kColNumber = 1;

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
  int32_t mTop;
  short mRow = 1, mCol = 2;
  editbuffer mTyping;
};

// The editor's window around the grid: its title, its place and the
// grid's column edges kept in the configuration store, and saving.
class tqfColumnMod : public tqfColumnGrid {
 public:
  // The window message of a local menu command (the command in wParam).
  static constexpr int32_t kMsgLocalCommand = 1031;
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
  using tqfFmtref::WndProc;
  // The window's place and, under item 1000, the right edges of the
  // grid's columns (0 first) go into the store, which is then saved.
  void saveConfig();
  // The widths of the grid's columns from the edges kept: an edge not kept
  // (0) makes the first such column 200 pixels wide and each one after it
  // 1. Without edges kept the widths stay as they are.
  void loadConfig();
  // Writes the class when store is set.
  int16_t dosave(uchar store) override;

 private:
  CFGgroup mConfig;
};
