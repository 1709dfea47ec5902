#pragma once
// The search class editor (window 600): the first 50 lines of a search
// class in a grid (field name, comparison or kind, value) with an empty
// row last that takes a new line; every cell stored goes into the class at
// once. Saving writes the class, which is the current search.
//
// The window draws the grid; a click or the arrow keys make a cell
// current, typing edits the field name or the value (Return stores it),
// the space bar turns the line's type to the next one, and the delete key
// deletes the current line.

#include <cstdint>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "ide/tqffmtref.h"

class srchfmt;

class tqfMsrchmod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditSearch;
  // The lines the editor shows, and the message of a full class.
  static constexpr short kMostLines = 50;
  static constexpr int16_t kErrFull = 8232;
  enum : short { kColNumber = 1, kColField, kColType, kColValue, kColumns = kColValue };

  explicit tqfMsrchmod(const fmtref& cls);
  ~tqfMsrchmod() override;
  static int16_t open(const fmtref& cls);
  static tqfMsrchmod* find(const fmtref& cls);

  short linecount();
  std::string celltext(short line, short col);
  // Stores the field name or the value of a line: 0, or the message that
  // refuses it. A field name on the empty row adds a line comparing that
  // field for equality; 8232 when the editor holds its most lines.
  int16_t storeText(short line, short col, const strxxx& text);
  // The line's type turns to the next of the comparisons, the calculation
  // line and the connectors.
  void turnType(short line);
  bool deleteLine(short line);
  int16_t dosave(uchar store) override;

  short line() const { return mLine; }
  short col() const { return mCol; }
  void setcell(short line, short col);
  static qrect cellrect(short line, short col);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  int16_t enter();
  void redraw();
  std::unique_ptr<srchfmt> mFmt;
  short mLine = 1, mCol = kColField;
  str255 mEdit;
  bool mEditing = false;
};
