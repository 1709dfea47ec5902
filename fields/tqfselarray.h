#pragma once
// Selection arrays: a rectangular array of equal cells sharing their edge
// lines, one of them current, picked with the mouse or the arrow keys
// (which wrap), telling a notify field of each choice. The colour, pattern
// and line-style tables draw their cells as the palette's colours, the fill
// patterns and the line styles. A pop-up palette opens such an array in a
// window of its own at a field's right edge and hands the choice back.

#include <cstdint>
#include <memory>

#include "fields/tqfld.h"
#include "fields/tqwfld.h"

class colormap;

// A cell: column and row from 1 ((0, 0): none).
struct qselectcell {
  int16_t column = 0;
  int16_t row = 0;
  bool operator==(const qselectcell& o) const { return column == o.column && row == o.row; }
  bool operator!=(const qselectcell& o) const { return !(*this == o); }
};

class tqfSelectArray : public tqfld {
 public:
  static constexpr int32_t kKind = 1050;
  // The standard messages a notify field receives through its field
  // messages: a cell was chosen (wParam the array, lParam the cell).
  static constexpr int32_t kMsgCellChosen = 0x10000 + 32;
  // The standard messages an array takes: redraw, and select a cell
  // (wParam the column, lParam the row); and the one the notify field of a
  // colour table gets when cells were dropped on it (lParam a
  // qcelldragdrop record).
  static constexpr int32_t kMsgRedraw = 0x10000 + 4;
  static constexpr int32_t kMsgSelectCell = 0x10000 + 33;
  static constexpr int32_t kMsgCellsDropped = 0x10000 + 34;
  // Array flags.
  static constexpr uchar kCloseOnUp = 0x01, kNotify = 0x02, kFrameCells = 0x04, kDragFrom = 0x08, kDropOnto = 0x10;
  static constexpr uchar kDragging = 0x20, kFromKeys = 0x40, kHilite = 0x80;

  explicit tqfSelectArray(FLDcreateStruct* create);

  // The array's size; its window takes the size of the cells.
  void setArrayBounds(int16_t columns, int16_t rows, int16_t cellWidth, int16_t cellHeight);
  int16_t columns() const { return mColumns; }
  int16_t rows() const { return mRows; }
  qrect getCellRect(qselectcell cell) const;
  // The cell under a point; the current cell when none is.
  qselectcell findCell(qpoint p) const;
  qselectcell currentcell() const { return currentCell; }
  // The cell becomes current (redrawing the highlight) and is chosen.
  virtual bool selectCell(qselectcell cell);
  // The notify field hears of the choice.
  virtual bool newCellChoosen(qselectcell cell);
  void changeCell(bool select, qselectcell cell, bool notify);
  // Whether a button-down takes the mouse capture (an array that must not
  // hold the mouse answers false).
  virtual bool setCaptureOnMouseDown() { return true; }
  void setNotifyField(tqfld* field, uchar notify);
  uchar arrayflags() const { return mFlags; }
  void setarrayflags(uchar flags) { mFlags = flags; }
  int32_t index(qselectcell cell) const { return (cell.row - 1) * mColumns + cell.column; }
  // Cells may be dragged from this array, dropped onto it.
  void setDragDropAttribs(uchar dragFrom, uchar dropOnto);
  // The drop highlight of a cell of an array on or off ((0, 0): none is
  // shown); each array keeps its own.
  static void drawHilite(tqfSelectArray* array, qselectcell cell, uchar on);
  qselectcell dropshown() const { return mDropShown; }
  // The cell that comes back when the held mouse leaves the array.
  void setsavedcell(qselectcell cell) { savedCell = cell; }
  // Bordered cells: each cell stands raised in a border of its own, its
  // colour, pattern or line inside, and its highlight is three nested
  // frames (black, white, black).
  bool borderedcells() const { return borderedCells; }
  void setborderedcells(bool on) {
    borderedCells = on;
    inval(nullptr);
  }
  // A cell of another array dropped on cell target of this one; nothing
  // in a plain array.
  virtual void cellDropped(tqfSelectArray* source, qselectcell target, qselectcell sourceCell);
  // Standard messages: redraw, and select a cell that is not current.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfld::WndProc;

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The arrow keys move the current cell, wrapping at the edges.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A press makes the cell under the mouse current; while the mouse is
  // held it follows the mouse, and outside the array the cell current at
  // the press comes back; the release chooses. In an array cells are
  // dragged from, the press starts a drag instead: the cell under the
  // mouse in an array that takes drops is highlighted and chosen there,
  // and the release drops on it.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 protected:
  tqfSelectArray(int32_t kind, FLDcreateStruct* create);
  virtual void paintOneCell(qselectcell cell, HDCstruct* dc);
  virtual void hiliteCell(uchar on, qselectcell cell, HDCstruct* dc);
  // The drop highlight of a cell; nothing in a plain array.
  virtual void hiliteDropCell(qselectcell, uchar, HDCstruct*) {}
  tqfld* notifyfield() const { return isValid(notifyField) ? notifyField : nullptr; }
  // The frame colour of the highlight (white on colours, black else); it
  // is taken off in the other colour (black, white).
  virtual uint32_t hilitecolour() const { return 0x000000; }
  virtual uint32_t unhilitecolour() const { return 0xFFFFFF; }
  // The frame width of the highlight of cells without a border.
  virtual int32_t hilitewidth() const { return 2; }
  void refreshCell(qselectcell cell);
  // The area a cell's content fills: with bordered cells the border is
  // drawn round the cell (inset by one) and the area is inside it.
  qrect borderedarea(qselectcell cell, HDCstruct* dc) const;

 private:
  // The array that takes drops under a point of this array's window, and
  // the cell there; null when there is none.
  tqfSelectArray* droptarget(const qpoint& p, qselectcell& cell) const;
  // A drag from the cell under p: it becomes the dragged and current
  // cell, no drop cell yet, the drag cursor shown.
  void startDrag(const qpoint& p);
  void checkDragDrop(const qpoint& p);
  void finishDrag(const qpoint& p);

  int16_t mColumns = 0, mRows = 0;
  int16_t mCellWidth = 0, mCellHeight = 0;
  tqfld* notifyField = nullptr;
  qselectcell dropCell{};   // the drop target's cell during a drag from here
  qselectcell dragCell{};   // the cell the drag started from
  qselectcell mDropShown{};  // the drop highlight this array shows
  qselectcell savedCell{1, 1};
  qselectcell currentCell{1, 1};
  uchar mFlags = kFrameCells | kHilite;
  bool borderedCells = false;
};

class tqfColorTable : public tqfSelectArray {
 public:
  explicit tqfColorTable(FLDcreateStruct* create);
  void setDefaults() override;
  // Cell i (from 1) is palette index i - 1; a cell outside the array
  // (index 0) is no colour (0x80000031).
  uint32_t getCellColor(qselectcell cell) const;
  // The colours come from map from now on (null: the palette's again):
  // cell i is the map's colour number i - 1, none (-1) past its entries.
  void useOtherColorMap(const colormap* map);
  // A drop: the target cell is chosen, then the notify field hears of the
  // drop (kMsgCellsDropped).
  void cellDropped(tqfSelectArray* source, qselectcell target, qselectcell sourceCell) override;
  // A thick highlight: the colours stand 3 pixels inside their cells and
  // the highlight is 2 pixels wide.
  bool thickhighlight() const { return thickHighlight; }
  void setthickhighlight(bool on) {
    thickHighlight = on;
    inval(nullptr);
  }

 protected:
  void paintOneCell(qselectcell cell, HDCstruct* dc) override;
  uint32_t hilitecolour() const override { return 0xFFFFFF; }
  uint32_t unhilitecolour() const override { return 0x000000; }
  int32_t hilitewidth() const override { return thickHighlight ? 2 : 1; }
  // Drawn as the current cell's highlight, while highlighting is on.
  void hiliteDropCell(qselectcell cell, uchar on, HDCstruct* dc) override;

 private:
  const colormap* otherColorMap = nullptr;
  bool thickHighlight = false;
};

// What the notify field of a colour table hears of a drop.
struct qcelldragdrop {
  tqfSelectArray* source = nullptr;
  tqfSelectArray* target = nullptr;
  qselectcell sourceCell;
  qselectcell targetCell;
};

class tqfPatternTable : public tqfSelectArray {
 public:
  static constexpr int32_t kNoPattern = 15;
  explicit tqfPatternTable(FLDcreateStruct* create);
  void setDefaults() override;
  int32_t pattern(qselectcell cell) const { return index(cell) - 1; }
  // The patterns' colours: in front (black at first; also the cross of
  // "no pattern") and behind (white).
  uint32_t patterncolour() const { return patternColor; }
  uint32_t patternbackcolour() const { return patternBackColor; }
  void setpatterncolours(uint32_t front, uint32_t back) {
    patternColor = front;
    patternBackColor = back;
    inval(nullptr);
  }

 protected:
  void paintOneCell(qselectcell cell, HDCstruct* dc) override;

 private:
  uint32_t patternColor = 0x000000;
  uint32_t patternBackColor = 0xFFFFFF;
};

class tqfLineTable : public tqfSelectArray {
 public:
  // The styles shown as texts: the hairline and no line.
  static constexpr int32_t kHairline = 7, kNoLine = 15;
  static constexpr int32_t kTextHairline = 4036, kTextNoLine = 4035;
  explicit tqfLineTable(FLDcreateStruct* create);
  void setDefaults() override;
  int32_t linestyle(qselectcell cell) const { return index(cell) - 1; }
  // A line style drawn in black in an area: through its middle, or round
  // it with framed; the hairline and no line as their texts, centred.
  static void drawlinestyle(HDCstruct* dc, const qrect& area, int32_t style, GDItextSpecStruct spec, bool framed,
                            uint32_t colour = 0x000000);
  // The colour the lines and their texts are drawn in (black at first).
  uint32_t linecolour() const { return lineColor; }
  void setlinecolour(uint32_t colour) {
    lineColor = colour;
    inval(nullptr);
  }

 protected:
  void paintOneCell(qselectcell cell, HDCstruct* dc) override;

 private:
  uint32_t lineColor = 0x000000;
};

// The window a pop-up palette opens: a window field of its own, window
// number 130, in the pop-up layer in front of every other window. Closed,
// it hides at once and the window layer deletes its window between events;
// the field stays with the palette that made it.
class tqfPalettePopup : public tqwfld {
 public:
  static constexpr int32_t kKind = 130;
  tqfPalettePopup();
  ~tqfPalettePopup() override;
  bool wClose(uchar restart, uchar ask) override;
};

// A pop-up palette: the array of a picker opened in a pop-up window at the
// right edge (less one) of the field that asks, top-aligned with it, 16 x
// 16 cells of 10 pixels for colours, 4 x 4 of 32 for patterns and line
// styles, the window 5 pixels larger than the array. The release closes
// the window, and the field hears the choice as kMsgCellChosen.
class FLDpopupPalette {
 public:
  enum class kind { colour, pattern, line };
  FLDpopupPalette(tqfld* field, kind what);
  ~FLDpopupPalette();
  FLDpopupPalette(const FLDpopupPalette&) = delete;
  FLDpopupPalette& operator=(const FLDpopupPalette&) = delete;
  tqfSelectArray* array() const { return tqfld::isValid(mArray, mUnique) ? mArray : nullptr; }
  // The pop-up window's field (null when none could be made).
  tqfPalettePopup* popup() const {
    return tqfld::isValid(mPopup, mPopupUnique) ? mPopup : nullptr;
  }

 private:
  // The steps of opening: the pop-up window, the array in it (false when
  // either cannot be made), and the window placed beside the field.
  bool preparePopupWindow();
  bool preparePopupField(tqfld* field, kind what);
  void preparePopupWindowForDisplay(tqfld* field);
  tqfPalettePopup* mPopup = nullptr;
  int32_t mPopupUnique = 0;
  tqfSelectArray* mArray = nullptr;
  int32_t mUnique = 0;
};

// The pop-up palette fields: each shows a value (a palette index, a fill
// pattern or a line style) and, when the mouse goes down on it, opens its
// palette at its right edge with the mouse held by the palette's array;
// the cell chosen there comes back as kMsgCellChosen and is kept as the
// chosen cell while the field is visible. Nothing here changes the shown
// value: the window that holds the field reads the chosen cell.
class tqfPopupPalette : public tqfld {
 public:
  using kind = FLDpopupPalette::kind;
  tqfPopupPalette(FLDcreateStruct* create, kind what);
  void setDefaults() override;
  ~tqfPopupPalette() override;

  int16_t shownvalue() const { return mShownValue; }
  void setshownvalue(int16_t value) { mShownValue = value; }
  qselectcell chosencell() const { return chosenCell; }
  // The palette of the last opening; null when none was opened.
  tqfSelectArray* table() const { return popupWindow ? popupWindow->array() : nullptr; }

  // A press opens the palette; other mouse messages are not taken.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A cell chosen (kept while visible), and redraw.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfld::WndProc;
  // The shown value: a colour (0: none, a crossed box), a pattern (15:
  // none, solid black crossed) or a line style (7 and 15 as texts).
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  // Drawing the shown value of each kind into the client rectangle.
  void showCurrentColor(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client);
  void showCurrentPattern(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client);
  void showCurrentLine(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client);
  kind mKind;
  int16_t mShownValue = 0;
  qselectcell chosenCell{1, 1};
  std::unique_ptr<FLDpopupPalette> popupWindow;
};

class tqfPopUpColorPalette : public tqfPopupPalette {
 public:
  explicit tqfPopUpColorPalette(FLDcreateStruct* create) : tqfPopupPalette(create, kind::colour) {}
};
class tqfPopUpPatternPalette : public tqfPopupPalette {
 public:
  explicit tqfPopUpPatternPalette(FLDcreateStruct* create) : tqfPopupPalette(create, kind::pattern) {}
};
class tqfPopUpLinePalette : public tqfPopupPalette {
 public:
  explicit tqfPopUpLinePalette(FLDcreateStruct* create) : tqfPopupPalette(create, kind::line) {}
};
