#pragma once
// The grid engine under every grid field: rows and columns from a list,
// heading rows at the top and heading columns at the left that stay while
// the other cells scroll, per-row and per-column sizes (the exceptions to
// the defaults, each with a column's display settings), scrolling by whole
// rows and columns with scroll tips, dragging edges to resize, a current
// cell, hit tests, and the loops that paint only the cells in view. It
// paints no cell itself: the string and data grids supply the painters.
//
// The heading bands are drawn inside the field's own window: the band of
// heading rows along its top, the band of heading columns along its left,
// their corner at the top left; the other cells scroll below and right of
// them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqfld.h"

struct FLDscrollTip;

// One exception to a grid's default row height or column width, with the
// display settings of that column (or row).
struct sizeEntry {
  static constexpr uint32_t kDefaultColour = 0x80000031;
  int32_t index = 0;  // 0-based row or column
  int32_t size = 0;
  int32_t justification = 0;  // 0 left, 1 right, 2 centre
  int32_t cellKind = 0;
  std::string pickListName;
  uchar enterable = 1;
  uint32_t backColour = kDefaultColour;
  uint32_t textColour = kDefaultColour;
  int32_t listColumn = 0;  // 0: the grid column's own number
  std::string displayFormat;
  uint32_t headingBackColour = kDefaultColour;
  uint32_t headingTextColour = kDefaultColour;
  uchar selectable = 1;
};

// The exceptions of one direction, sorted by index (indexes unique).
class sizeList {
 public:
  // The entry of an index, made with the defaults when missing.
  sizeEntry& addSizeEn(int32_t index, int32_t size);
  sizeEntry* findSize(int32_t index);
  const sizeEntry* findSize(int32_t index) const;
  // The sum of the sizes of the entries below index, and how many they are.
  int32_t totalSize(int32_t index, int32_t& count) const;
  void deleteSizes() { mEntries.clear(); }
  bool empty() const { return mEntries.empty(); }
  const std::vector<sizeEntry>& entries() const { return mEntries; }

 private:
  std::vector<sizeEntry> mEntries;
};

class tqfGrid : public tqfld {
 public:
  static constexpr int32_t kKind = 1036;
  static constexpr int32_t kStringGridKind = 1063, kDataGridKind = 1062;
  // The grid's requests of itself (message 1025): code 1, the current cell
  // changed.
  static constexpr int32_t kMsgGrid = fldwndmsgs::kMsgClassOwn;
  static constexpr intptr_t kGridCellChanged = 1;
  // Field events: a row added at the end, a heading cell clicked (a scroll
  // tip's text is engine/evcodes.h's kEvScrollTip); their parameters.
  static constexpr int32_t kEvRowAdded = 56, kEvHeadingClick = 84;
  static constexpr short kParmColumn = 15, kParmRow = 16, kParmValue = 17, kParmListRow = 18, kParmLine = 21,
                         kParmTipVertical = 25, kParmTipText = 26, kParmTipPosition = 27;
  static constexpr uint32_t kColourDefault = 0x80000031, kColourGridLine = 0x80000033, kColourGridEnd = 0x8000002d,
                            kColourGridEndThemed = 0x80000034;
  // An edge is hit within this many pixels; a dragged edge keeps the cell
  // this many pixels (plus the drag point's offset) wide.
  static constexpr int32_t kEdgeSlop = 2, kResizeConfine = 4;

  explicit tqfGrid(FLDcreateStruct* create) : tqfGrid(kKind, create) {}
  tqfGrid(int32_t kind, FLDcreateStruct* create);
  ~tqfGrid() override;
  bool setup(FLDcreateStruct* create) override;
  void setDefaults() override;

  // --- the shape ---
  int32_t fixedCols = 0, fixedRows = 0;
  int32_t rowHeight = 16, colWidth = 40;
  int32_t rowCount = 0, colCount = 0;
  sizeList colSizes, rowSizes;
  uchar uniformRowHeights = 1, uniformColWidths = 0;
  uchar colsResizable = 1, rowsResizable = 0;
  uchar colTextColours = 0;
  int32_t currentCol = 1, currentRow = 1;
  qrect currentCellRect{0, 0, -1, -1};
  uchar extendList = 0;
  uchar setupDone = 0;
  int32_t textHeight = 0;
  uint32_t gridLineColour = kColourDefault, gridEndColour = kColourGridEnd;
  fldval cellValue;
  int32_t formatVersion = 1;
  uchar maxCellLines = 5;
  int16_t dropListLines = 5;

  // The list the grid shows: its own, or the variable's its data name names.
  qlist& list() { return mList; }
  bool ownsList() const { return mOwnsList; }
  // Makes the grid show a list of its own (freed with it) or another's.
  void setList(lsttype* l, bool owns);
  // The data name (tqfld::setdataname) names the variable whose list a
  // grid of a user window binds in checkList.

  // --- sizes (0-based indexes) ---
  void setCellWidth(int32_t index, int32_t width, uchar update);
  void setCellHeight(int32_t index, int32_t height, uchar update);
  int32_t getCellWidth(int32_t index) const;
  int32_t getCellHeight(int32_t index) const;
  int32_t getCellLeft(int32_t index) const;
  int32_t getCellTop(int32_t index) const;
  void setRowEnabled(int32_t index, uchar enabled, uint32_t textColour);
  bool getRowEnabled(int32_t index) const;

  // --- geometry ---
  // A cell's rectangle in unscrolled grid coordinates (r and c 0-based),
  // its right and bottom edge included (the next cell's left and top).
  void getCellRect(qrect* out, int32_t r, int32_t c, const qrect* client) const;
  // The same, where the window shows it now (heading cells stay).
  qrect shownCellRect(int32_t r, int32_t c) const;
  int32_t getVisibleRows(int32_t start, uchar forward, uchar uniform) const;
  int32_t getVisibleCols(int32_t start, uchar forward) const;
  // The scroll position (0: nothing hidden); while a thumb drag is
  // recorded, where the cells are drawn.
  int32_t getScrollPos(uchar vertical) const;
  qrect clientRect() const;
  // The bands: the heading rows' height and the heading columns' width
  // (0 when the band does not show).
  int32_t headingRowsHeight() const;
  int32_t headingColsWidth() const;

  // --- the current cell (1-based, heading rows and columns counted) ---
  virtual uchar setCurrentCell(int32_t row, int32_t col, uchar paint, uchar force);
  virtual void cellsChanging() {}
  virtual uchar adjustLastVertCellBottom() { return 1; }
  virtual void checkList();
  void checkList1(uchar noAdjust);
  void adjustSizeForFixedCells();
  virtual int32_t getRowMaxHt(int32_t row, uchar) { (void)row; return rowHeight; }
  // A cell's value as characters (row = list line, col = list column).
  virtual void getCellData(int32_t row, int32_t col, fldval& out);
  std::string cellText(int32_t row, int32_t col);
  // The list's column and line counts (what checkList counts).
  virtual int32_t listColCount();
  virtual int32_t lineCount();
  virtual uchar rowVertical() { return 0; }
  virtual uchar showBinaryLength() { return 0; }
  bool isDataGrid() const { return kind() == kDataGridKind; }
  bool isStringOrDataGrid() const { return kind() == kStringGridKind || kind() == kDataGridKind; }
  // The grid's data grid has automatic row heights (the data grid says).
  virtual bool autoRowHeights() const { return false; }

  // --- painting ---
  virtual void startPaint(HDCstruct*) {}
  virtual void paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) {
    (void)dc, (void)cell, (void)row, (void)col;
  }
  virtual void paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) {
    (void)dc, (void)cell, (void)row, (void)col, (void)isCurrent;
  }
  virtual void paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) {
    (void)cell, (void)row, (void)col, (void)clip;
  }
  virtual void endPaint(HDCstruct*) {}
  virtual void paintRestOfFrame(HDCstruct* dc, const qrect& corner) { (void)dc, (void)corner; }
  // The painting loops of the two bands and of the cells.
  virtual void paintFixedCells(bool headingColumns, WNDpaintStruct* ps);
  virtual void paintGeneralCells(WNDpaintStruct* ps);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct*, HDCstruct*) override { return true; }
  // The cells painted by the last paint (for tests and the benchmark).
  int32_t paintedCells() const { return mPainted; }
  // Paints one cell at once outside a paint.
  void paintSingleCell(int32_t row, int32_t col);
  uint32_t gridLineColor() const;
  uint32_t gridEndColor() const;

  // --- redrawing ---
  uchar invalCell(int32_t row, int32_t col, uchar now);
  uchar invalRow(int32_t row, uchar now);
  void invalRowFast(int32_t row, uchar now);
  void updateAllWindows(uchar deferred);
  void updateScrollRange();
  void updateComponents() {}

  // --- rows added by the user ---
  // A line added at the end; with sendEvent, event 56 may take it away
  // again (0).
  uchar doRowExtend(const qkey* key, uchar sendEvent);

  // --- scrolling and the mouse ---
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  void checkScrollToView();
  // Hit tests in window coordinates: false when nothing is hit.
  bool findCell(const qpoint* point, int32_t* col, int32_t* row) const;
  bool findFixedCell(bool headingColumns, const qpoint* point, int32_t* row, int32_t* col) const;
  bool findCellEdge(bool headingColumns, const qpoint* point, int32_t* rowIndex, int32_t* colIndex,
                    uchar setCursor);
  // Which band a point lies in: 1 the heading rows, 2 the heading columns,
  // 3 their corner, 0 the cells.
  int32_t bandAt(const qpoint& p) const;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A drag of an edge: started on a press, followed by moves, ended on the
  // release (the window layer sends them while the grid has the capture).
  bool resizing() const { return sMouseTracking != 0; }
  // The scroll tip's text of a thumb drag (message 1055).
  uint32_t scrollTip(FLDscrollTip& tip) override;
  // Whether a scroll-bar thumb drag shows tips (vertical or horizontal).
  void setScrollTips(bool vertical, bool on) { (vertical ? mTipsV : mTipsH) = on; }

  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;

  // A field of a user window (its events go to methods) outside design.
  bool isUserGrid();
  bool inDesign() const { return (state(2) & kState2Design) != 0; }

  // Shared by all grids (the main thread's).
  static inline uchar sCheckScrollToView = 1;
  static inline int32_t sDoingCellChanged = 0;
  static inline uchar sNeedToPaintCurrent = 0;
  static inline uchar sGRIDinScroll = 0;
  static inline int32_t sGRIDscrollPos = 0;
  static inline uchar sMouseTracking = 0;
  static inline int32_t sHeaderClickH = 0, sHeaderClickV = 0;
  static inline uchar sScrollTipOpen = 0;
  static inline uchar gScrollTipVert = 0;
  static inline fldval gScrollTipVal;

 protected:
  // Sends the field event with the column and row (and a value by
  // reference) at once; false when a method refused it.
  bool sendCellEvent(int32_t code, int32_t col, int32_t row, fldval* value);
  // The band's scroll offsets: how far the scrolled cells moved.
  int32_t vOffset() const;
  int32_t hOffset() const;

 private:
  void endResize();
  qlist mList;
  bool mOwnsList = true;
  int32_t mPainted = 0;
  bool mTipsV = false, mTipsH = false;
  // The thumb drag with tips: where it began.
  static inline int16_t sStartScrollVal = 0;
  static inline uchar sScrollStarted = 0;
  // The edge drag: in which band, which index, where the mouse was.
  bool mDragColumns = false;
  int32_t mDragIndex = 0, mDragLast = 0, mDragMin = 0;
};
