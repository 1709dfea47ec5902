#pragma once
// The column grid editors' shared window (the schema, query and search
// class editors): a grid of one row per item of the class (the row number
// first) with an empty row last that takes a new item. A click or the
// arrow keys make a cell current; typing edits a text cell and Return or
// Tab stores it (a refusal is shown and keeps the cell current); the space
// bar turns a choice cell; the delete key deletes the current row's item.
// The editor says what each cell shows and does.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "ide/tqffmtref.h"

class tqfColumnMod : public tqfFmtref {
 public:
  // The grid's first column: the row number.
  static constexpr short kColNumber = 1;

  // A grid of columns of these widths (the first the row number's), its
  // rows from top down, in a window at place titled by title resource
  // titleres with the class's name.
  tqfColumnMod(int32_t kind, int32_t titleres, const fmtref& cls, std::vector<int32_t> widths, int32_t top,
               const qrect& place);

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
  void setcell(short row, short col);
  qrect cellrect(short row, short col) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Writes the class when store is set.
  int16_t dosave(uchar store) override;

 protected:
  void redraw();
  // The message of a refusal is shown (with an insert for those that take
  // one).
  virtual void tell(int16_t message);

 private:
  int16_t enter();
  std::vector<int32_t> mWidths;
  int32_t mTop;
  short mRow = 1, mCol = 2;
  editbuffer mTyping;
};
