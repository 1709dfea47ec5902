// The grid base: the shape of a grid (rows, columns, fixed rows and
// columns, default and individual sizes), its cell list and current cell,
// geometry and hit tests, scrolling in whole rows and columns, painting
// of the fixed cells, the other cells and the current cell last, heading
// clicks and column border dragging. The grid's frame window shows the
// corner; its three child windows are the top band of fixed rows, the left
// band of fixed columns and the cell area with the scroll bars.

#include <algorithm>

#include "components/webgrid/webgrid.h"

namespace webgrid {

// Shared by all grids, so a set flag alone doesn't say which grid is dragging; mouse and
// dragLineAt also test the grid's own mDragRow and mDragCol.
bool tqfGrid::sMouseTracking = false;
// While this is false, moveCurrent changes the current cell without scrolling it into view.
bool tqfGrid::sCheckScrollToView = true;
bool tqfGrid::sGenerateClickEvent = false;
// A depth rather than a flag: moveCurrent raises it around its notification and lowers it after,
// so a cell change made inside another leaves it above zero until the outer one ends.
int16_t tqfGrid::sDoingCellChanged = 0;

namespace {

// The cursors of the window layer: the arrow, the row border's and the
// column border's.
constexpr int16_t kCursorArrow = 1, kCursorRowBorder = 15, kCursorColumnBorder = 16;
// The child windows: the window layer's kinds of the column heading band,
// the row heading band and the body, shown children that clip their
// siblings, and their depths until the grid sizes them.
constexpr uint32_t kTopBandKind = 0x1000, kLeftBandKind = 0x2000, kCellAreaKind = 0x8000;
constexpr uint32_t kChildStyle = 0x56000000, kChildExStyle = 0x40000;
constexpr int32_t kTopBandDepth = 16, kLeftBandDepth = 40, kCellAreaDepth = 16;
// Show commands of the window layer.
constexpr uint32_t kHide = 0, kShow = 5;
// The drawing layer's inverting transfer mode.
constexpr int32_t kModeInvert = 10;
// The window layer's redraw flag that only invalidates (painted by the
// next paint pass).
constexpr uint32_t kRedrawInvalidate = 16;

// A chain holds just the indexes that were sized individually; any other index takes the fallback,
// the grid's default size.
int32_t sizeOf(const sizeChain& chain, int32_t index, int32_t fallback) {
  const auto it = chain.find(index);
  return it == chain.end() ? fallback : it->second.size;
}

// The sum of the sizes of the indexes below index.
int32_t positionOf(const sizeChain& chain, int32_t index, int32_t fallback) {
  if (index <= 0) return 0;
  // Starts as if every index had the default size, then corrects for the individual ones. With
  // index 5, fallback 20 and a single entry of 35 at index 1, this is 100, and the entry adds 15,
  // giving 115. The 64-bit sum keeps the product from overflowing.
  int64_t pos = static_cast<int64_t>(index) * fallback;
  for (const auto& [key, e] : chain) {
    // Stopping here relies on the chain being ordered by ascending key.
    if (key >= index) break;
    if (key >= 0) pos += e.size - fallback;
  }
  // Half the 32-bit range leaves room for callers to subtract one position from another without
  // overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(pos, INT32_MIN / 2, INT32_MAX / 2));
}

// Rectangles here include their right and bottom edges, so a width is right - left + 1 and a point
// on the last pixel is inside.
bool inside(const qrect& r, const qpoint& p) { return p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom; }
// Because the edges are inclusive, two rectangles that share a single line of pixels meet.
bool meets(const qrect& a, const qrect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// Adds the entry or overwrites the one already stored for the key, so a key never has two sizes.
sizeEntry& addSizeEn(sizeChain& chain, int32_t key, int32_t size) {
  sizeEntry& e = chain[key];
  e.key = key;
  e.size = size;
  return e;
}

tqfGrid::tqfGrid(HWNDstruct* hwnd) : tqfBaseFld(hwnd) {
  // Must be set before checkList below: checkList1 casts the object to tqfDataGrid when the id is
  // kDataGridId, and no derived part exists yet while this constructor runs.
  mCompId = kGridBaseId;
  mList = new EXTqlist(kListStandard);
  sMouseTracking = false;
  // Without a frame window there are no child windows either; windowOf and the null tests
  // elsewhere allow for that.
  if (mHwnd) {
    void* proc = WNDgetProcInst(mHwnd);
    mTopBand = WNDaddWindowComponent(mHwnd, kTopBandKind, kChildStyle, kChildExStyle, proc, kTopBandDepth, nullptr);
    mLeftBand = WNDaddWindowComponent(mHwnd, kLeftBandKind, kChildStyle, kChildExStyle, proc, kLeftBandDepth, nullptr);
    mCellArea = WNDaddWindowComponent(mHwnd, kCellAreaKind, kChildStyle, kChildExStyle, proc, kCellAreaDepth, nullptr);
  }
  // The counts come from the list first, since updateComponents shows and sizes the bands by them.
  checkList();
  updateComponents();
  setScrollAmount(mColWidth, mRowHeight);
}

tqfGrid::~tqfGrid() {
  // The editors' windows go with the grid (a window already gone is
  // ignored by the window layer).
  for (HWNDstruct* w : mOwnWindows) WNDdestroyWindow(w);
  // A list that isn't the grid's own is left to its owner.
  if (mOwnList) dropownlist(mList);
}

// Falls back to the frame window for a child that wasn't created, so callers can use the result
// without testing each band.
HWNDstruct* tqfGrid::windowOf(gridpart part) const {
  switch (part) {
    case gridpart::top: return mTopBand ? mTopBand : mHwnd;
    case gridpart::left: return mLeftBand ? mLeftBand : mHwnd;
    case gridpart::cells: return mCellArea ? mCellArea : mHwnd;
    case gridpart::corner: break;
  }
  return mHwnd;
}

// The inverse of windowOf. The null test keeps a null window from matching a band that is itself
// null; any window that isn't one of the three children counts as the corner.
gridpart tqfGrid::partOf(HWNDstruct* window) const {
  if (window && window == mTopBand) return gridpart::top;
  if (window && window == mLeftBand) return gridpart::left;
  if (window && window == mCellArea) return gridpart::cells;
  return gridpart::corner;
}

// Gives the bands the depth of the fixed rows and columns. It has to run again whenever a size or
// a count changes, or the bands no longer fit their cells.
void tqfGrid::updateComponents() {
  // The data grid shows its left band only when it has at least one row; other grids need only
  // fixed columns and a nonzero column count.
  const bool top = mFixedRows && mRows, left = mFixedCols && mCols && (mCompId != kDataGridId || mRows >= 1);
  if (mTopBand) {
    WNDshowWindow(mTopBand, top ? kShow : kHide);
    qrect r{};
    WNDgetWindowRect(mTopBand, &r);
    // The band keeps its place and width; its height becomes the sum of the fixed rows. One fixed
    // row of 20 gives a height of 20. The + 1 turns the inclusive edges into a width.
    WNDmoveWindow(mTopBand, r.left, r.top, r.right - r.left + 1, getCellTop(mFixedRows), 0);
  }
  if (mLeftBand) {
    WNDshowWindow(mLeftBand, left ? kShow : kHide);
    qrect r{};
    WNDgetWindowRect(mLeftBand, &r);
    WNDmoveWindow(mLeftBand, r.left, r.top, getCellLeft(mFixedCols), r.bottom - r.top + 1, 0);
  }
}

// Makes a window for an editor and records it in mOwnWindows, from where the destructor destroys
// it. Returns null, recording nothing, when there is no parent or the window can't be made.
HWNDstruct* tqfGrid::createChildHWND(HWNDstruct* parent) {
  if (!parent) return nullptr;
  // Where the grid puts it once it shows: made hidden, at the parent's origin.
  qrect r{0, 0, 1, 1};
  HWNDstruct* w = WNDaddWindowComponent(parent, kWNDplainChild, kChildStyle, 0, WNDgetProcInst(parent), &r, nullptr);
  if (w) {
    WNDshowWindow(w, kHide);
    mOwnWindows.push_back(w);
  }
  return w;
}

void tqfGrid::insertOtherObjects(EXTCompInfo* eci) {
  // All three children are registered to this one object, which is why the handlers get the window
  // as a parameter and ask partOf which band it is. removeOtherObjects has to undo the same set.
  for (HWNDstruct* w : {mTopBand, mLeftBand, mCellArea})
    if (w) ECOinsertObject(eci, w, this, 0);
}

void tqfGrid::removeOtherObjects(EXTCompInfo* eci) {
  for (HWNDstruct* w : {mTopBand, mLeftBand, mCellArea})
    if (w) ECOremoveObject(eci, w, 0);
}

// These four take zero-based indexes, while mCurRow, mCurCol and the arguments of viewRect count
// from one. An index equal to the row or column count is valid for the two positions and gives the
// total extent.
int32_t tqfGrid::getCellTop(int32_t index) const { return positionOf(mRowSizes, index, mRowHeight); }
int32_t tqfGrid::getCellLeft(int32_t index) const { return positionOf(mColSizes, index, mColWidth); }
int32_t tqfGrid::getCellHeight(int32_t index) const { return sizeOf(mRowSizes, index, mRowHeight); }
int32_t tqfGrid::getCellWidth(int32_t index) const { return sizeOf(mColSizes, index, mColWidth); }

// Sets one row's height, by zero-based index. With update false nothing is laid out or redrawn, so
// a caller can change several rows and refresh once at the end.
void tqfGrid::setCellHeight(int32_t index, int32_t height, bool update) {
  if (mUniformRows) {
    // While all rows are uniform, setting the default height changes nothing and adds no entry.
    // The first different height ends the uniform state; after that even the default height is
    // stored as an entry.
    if (height == mRowHeight) return;
    mUniformRows = 0;
  }
  if (auto it = mRowSizes.find(index); it != mRowSizes.end()) it->second.size = height;
  else addSizeEn(mRowSizes, index, height);
  if (!update) return;
  // The order matters: the bands take their new depth before the scroll range and the editors'
  // places are worked out, and the redraw comes last, over the settled layout.
  updateComponents();
  updateScrollRange();
  placeEditors();
  updateAllWindows(false);
}

// Columns have no uniform state: even a width equal to the default becomes an entry, and that
// column then no longer follows mColWidth.
void tqfGrid::setCellWidth(int32_t index, int32_t width, bool update) {
  if (auto it = mColSizes.find(index); it != mColSizes.end()) it->second.size = width;
  else addSizeEn(mColSizes, index, width);
  if (!update) return;
  updateComponents();
  updateScrollRange();
  placeEditors();
  updateAllWindows(false);
}

// Gives the cell in whole-grid coordinates, unscrolled, from zero-based indexes. A row 20 high at
// 40 covers 40 to 59; one of size 0 gets a bottom above its top.
void tqfGrid::getCellRect(qrect& out, int32_t r, int32_t c) const {
  out.top = getCellTop(r);
  out.bottom = out.top + getCellHeight(r) - 1;
  out.left = getCellLeft(c);
  out.right = out.left + getCellWidth(c) - 1;
}

// Turns a one-based cell into a rectangle in the coordinates of the window that shows it, and
// names that window's part if asked. With one fixed row, all rows 20 high and mVPos 3, row 6 lies
// at 100 in the grid; the first row shown, row 5, lies at 80, so row 6 gets 20 to 39.
qrect tqfGrid::viewRect(int32_t row, int32_t col, gridpart* part) const {
  qrect r;
  getCellRect(r, row - 1, col - 1);
  const bool fixedRow = row <= mFixedRows, fixedCol = col <= mFixedCols;
  // The cell area and the left band start at the first row shown, the
  // cell area and the top band at the first column shown.
  if (!fixedRow) {
    const int32_t shift = getCellTop(mFixedRows + mVPos);
    r.top -= shift;
    r.bottom -= shift;
  }
  if (!fixedCol) {
    const int32_t shift = getCellLeft(mFixedCols + mHPos);
    r.left -= shift;
    r.right -= shift;
  }
  if (part)
    *part = fixedRow && fixedCol ? gridpart::corner : fixedRow ? gridpart::top : fixedCol ? gridpart::left : gridpart::cells;
  return r;
}

namespace {
qrect clientOf(HWNDstruct* window) {
  qrect r{};
  if (window) WNDgetClientRect(window, &r);
  return r;
}
}  // namespace

// Counts rows from the zero-based index first, including one that is cut off. As the test is <=, a
// row starting just past the lower edge counts as well: a height of 100 with rows of 20 gives 6,
// not 5. Treat the result as an upper bound for loops, not as the number of whole rows.
int32_t tqfGrid::getVisibleRows(int32_t first) const {
  const qrect cells = clientOf(windowOf(gridpart::cells));
  const int32_t height = cells.bottom - cells.top + 1;
  int32_t n = 0;
  for (int32_t i = first, used = 0; i < mRows && used <= height; ++i, ++n) used += getCellHeight(i);
  return n;
}

int32_t tqfGrid::getVisibleCols(int32_t first) const {
  const qrect cells = clientOf(windowOf(gridpart::cells));
  const int32_t width = cells.right - cells.left + 1;
  int32_t n = 0;
  for (int32_t i = first, used = 0; i < mCols && used <= width; ++i, ++n) used += getCellWidth(i);
  return n;
}

// Looks up the cell under a point given in cell area coordinates. The results are one-based and
// come column first; when it returns false both are left as they were.
bool tqfGrid::findCell(const qpoint& pt, int32_t& col, int32_t& row) const {
  // With fixed rows and at most one row in all, there is nothing below the heading to hit.
  if (mFixedRows && mRows <= 1) return false;
  if (mCompId == kDataGridId && !mFixedRows && mRows == 0) return false;
  if (!inside(clientOf(windowOf(gridpart::cells)), pt)) return false;
  // An exclusive zero-based bound: the first row shown plus the rows counted from there.
  const int32_t lastRow = std::min(getVisibleRows(mFixedRows + mVPos) + mFixedRows + mVPos, mRows);
  const int32_t lastCol = std::min(getVisibleCols(mFixedCols + mHPos) + mFixedCols + mHPos, mCols);
  for (int32_t r = mFixedRows + mVPos; r < lastRow; ++r) {
    const qrect rowRect = viewRect(r + 1, mFixedCols + 1);
    // Settles the row first, so the columns are walked just for the row that holds the point.
    if (pt.v < rowRect.top || pt.v > rowRect.bottom) continue;
    for (int32_t c = mFixedCols + mHPos; c < lastCol; ++c) {
      const qrect cell = viewRect(r + 1, c + 1);
      if (pt.h < cell.left || pt.h > cell.right) continue;
      col = c + 1;
      row = r + 1;
      return true;
    }
  }
  return false;
}

// Finds the heading cell under a point, with one-based results, row first. A point that meets no
// cell still returns true with both at 0, so callers must look at the numbers and not just at the
// result.
bool tqfGrid::findFixedCell(HWNDstruct* band, const qpoint& pt, int32_t& row, int32_t& col) const {
  row = col = 0;
  if (mFixedRows && mRows <= 1) return false;
  const gridpart part = partOf(band);
  if (part == gridpart::top) {
    const int32_t lastCol = std::min(getVisibleCols(mFixedCols + mHPos) + mFixedCols + mHPos, mCols);
    // Only the horizontal position is compared in the top band, and the row is given as 1; the
    // left band below does the same with the vertical position and column 1.
    for (int32_t c = mFixedCols + mHPos; c < lastCol; ++c) {
      const qrect cell = viewRect(1, c + 1);
      if (pt.h >= cell.left && pt.h <= cell.right) {
        col = c + 1;
        row = 1;
        break;
      }
    }
  } else if (part == gridpart::left) {
    const int32_t lastRow = std::min(getVisibleRows(mFixedRows + mVPos) + mFixedRows + mVPos, mRows);
    for (int32_t r = mFixedRows + mVPos; r < lastRow; ++r) {
      const qrect cell = viewRect(r + 1, 1);
      if (pt.v >= cell.top && pt.v <= cell.bottom) {
        row = r + 1;
        col = 1;
        break;
      }
    }
  }
  return true;
}

// Unlike findFixedCell this gives a zero-based index, and the one that doesn't apply stays -1.
// Callers tell a row border from a column border by row >= 0.
bool tqfGrid::findCellEdge(HWNDstruct* band, const qpoint& pt, int32_t& row, int32_t& col) const {
  // Only the columns (rows) that scroll lie in the top (left) band: the
  // border of the last fixed one is not dragged.
  row = col = -1;
  const gridpart part = partOf(band);
  if (part == gridpart::top) {
    const int32_t lastCol = std::min(getVisibleCols(mFixedCols + mHPos) + mFixedCols + mHPos, mCols);
    // The search runs from the first column shown and stops at the first match, so where narrow
    // columns bring two borders within reach, the lower index is dragged.
    for (int32_t c = mFixedCols + mHPos; c < lastCol; ++c)
      if (std::abs(pt.h - viewRect(1, c + 1).right) <= kEdgeSlack) {
        col = c;
        return true;
      }
  } else if (part == gridpart::left) {
    const int32_t lastRow = std::min(getVisibleRows(mFixedRows + mVPos) + mFixedRows + mVPos, mRows);
    for (int32_t r = mFixedRows + mVPos; r < lastRow; ++r)
      if (std::abs(pt.v - viewRect(r + 1, 1).bottom) <= kEdgeSlack) {
        row = r;
        return true;
      }
  }
  return false;
}

// Rows need mRowResize; columns need mColResize or design mode; the corner never drags. When
// dragging isn't allowed row and col aren't written, so callers set them to -1 beforehand.
bool tqfGrid::onDraggableBorder(HWNDstruct* band, const qpoint& pt, int32_t& row, int32_t& col) const {
  const gridpart part = partOf(band);
  const bool may = part == gridpart::left ? mRowResize != 0 : part == gridpart::top && (mColResize || mDesign);
  return may && findCellEdge(band, pt, row, col);
}

void tqfGrid::clipCursorToDrag(HWNDstruct* band) {
  // The band beyond the dragged size's smallest: the border never comes
  // nearer its cell's other edge than the smallest size allows.
  qrect limit{};
  WNDgetClientRect(band, &limit);
  // Just the side towards the dragged cell's other edge is moved; the other three stay at the
  // band's client area.
  if (mDragRow >= 0) limit.top = viewRect(mDragRow + 1, 1).top + kMinSize - 2;
  else limit.left = viewRect(1, mDragCol + 1).left + kMinSize - 2;
  // The rectangle was built in band coordinates and the cursor is confined in screen coordinates.
  WNDmapWindowRect(band, kWNDscreen, &limit);
  WNDclipCursor(&limit);
}

// Starts a drag at the border onDraggableBorder found: exactly one of row and col is 0 or more.
// The mouse handler then does the resizing, and the button going up ends it.
void tqfGrid::doTracking2(HWNDstruct* band, const qpoint& pt, int32_t row, int32_t col) {
  WNDsetCursor(row >= 0 ? kCursorRowBorder : kCursorColumnBorder);
  cellsChanging();
  sMouseTracking = true;
  // These are set before clipCursorToDrag, which reads them to choose the side to limit. mDragX
  // and mDragY are the point from which the next mouse move is measured.
  mDragRow = row;
  mDragCol = col;
  mDragX = pt.h;
  mDragY = pt.v;
  clipCursorToDrag(band);
  // Capture keeps the moves and the button's release coming to the band when the pointer is
  // outside it.
  WNDsetCapture(band, 1);
}

// Takes the grid's shape from its list. Design mode, or having no list, keeps the counts as they
// are.
void tqfGrid::checkList1() {
  if (!mList || mDesign) return;
  mRows = mList->rowCnt();
  mCols = static_cast<int16_t>(mList->colCnt());
  if (mCompId != kDataGridId) return;
  // The data grid's heading row is counted in mRows but isn't in the list: a list of 10 rows gives
  // 11.
  if (mFixedRows) ++mRows;
  auto* dataGrid = static_cast<tqfDataGrid*>(this);
  if (dataGrid->mUserDefinedCols) mCols = dataGrid->mSavedColCount;
}

// Reads the counts and also has the bands repainted, as headings can change with the list.
// Painting itself has to use checkList1, since invalidating during a paint would call for another
// one.
void tqfGrid::checkList() {
  if (!mList || mDesign) return;
  checkList1();
  for (HWNDstruct* band : {mTopBand, mLeftBand})
    if (band) WNDinvalidateRect(band, nullptr);
}

// Reads the value as characters. Row and column go to the list unshifted, and without a list the
// value is left untouched.
void tqfGrid::getCellData(int32_t row, int32_t col, EXTfldval& value) {
  if (!mList) return;
  mList->getColVal(row, static_cast<int16_t>(col), kExtTypeCharacter, 0, value);
}

int32_t tqfGrid::lastScrollPos(bool vertical) {
  const int32_t count = vertical ? mRows - mFixedRows : mCols - mFixedCols;
  const qrect cells = clientOf(windowOf(gridpart::cells));
  const int32_t room = vertical ? cells.bottom - cells.top + 1 : cells.right - cells.left + 1;
  const int32_t end = vertical ? getCellTop(mRows) : getCellLeft(mCols);
  // The first position from which every row (column) to the end is in view.
  for (int32_t at = 0; at < count; ++at)
    if (end - (vertical ? getCellTop(mFixedRows + at) : getCellLeft(mFixedCols + at)) <= room) return at;
  // Reached when even the last row or column is larger than the room, or when nothing scrolls; the
  // first case gives its own position, the second 0.
  return std::max(0, count - 1);
}

void tqfGrid::updateScrollRange() {
  showScrollPos(true);
  showScrollPos(false);
}

void tqfGrid::showScrollPos(bool vertical) {
  const int32_t count = vertical ? mRows - mFixedRows : mCols - mFixedCols;
  const int16_t bar = vertical ? kWNDvertBar : kWNDhorzBar;
  // Its last position is the grid's.
  HWNDstruct* area = windowOf(gridpart::cells);
  // The page size is chosen so that the bar stops at the grid's last position. With 9 scrolling
  // rows and last position 4 the range is 0 to 8 and the page 5, so the thumb can go no further
  // than 4. The page is at least 1, also for an empty grid.
  WNDsetScrollRange(area, bar, 0, std::max(0, count - 1), std::max(1, count - lastScrollPos(vertical)), 0);
  WNDsetScrollPos(area, bar, vertical ? mVPos : mHPos, 1);
}

intptr_t tqfGrid::scroll(bool vertical, uintptr_t code, intptr_t pos) {
  const int32_t page = vertical ? getVisibleRows(mFixedRows + mVPos) : getVisibleCols(mFixedCols + mHPos);
  const int32_t last = lastScrollPos(vertical);
  // A reference, so the new position is written back to whichever of mVPos and mHPos is being
  // scrolled.
  int32_t& at = vertical ? mVPos : mHPos;
  int32_t next = at;
  switch (code) {
    case 0: next = at - 1; break;
    case 1: next = at + 1; break;
    // A page is one less than the rows counted, so a row cut off at the bottom comes to the top: 6
    // counted rows move by 5. The minimum of 1 keeps a very tall row from stopping the movement.
    case 2: next = at - std::max(1, page - 1); break;
    case 3: next = at + std::max(1, page - 1); break;
    case 4:
    // The thumb's position is taken as an unsigned 16-bit number.
    case 5: next = static_cast<int32_t>(static_cast<uint16_t>(pos)); break;
    case 6: next = 0; break;
    case 7: next = last; break;
    case 8: return 1;
    default: next = 0; break;
  }
  // The cases above may step below 0 or past the end; this brings them back, and an unchanged
  // position then ends without any repainting.
  next = std::clamp(next, 0, last);
  if (next == at) return 1;
  at = next;
  showScrollPos(vertical);
  placeEditors();
  // The bands are redrawn too, because the headings move with the cells.
  inval();
  return 1;
}

// Scrolls until the current cell is in view, one row or column at a time because their sizes
// differ. A fixed current row or column needs no scrolling in its direction.
void tqfGrid::checkScrollToView() {
  const qrect cells = clientOf(windowOf(gridpart::cells));
  if (mCurRow > mFixedRows) {
    for (int guard = 0; guard < mRows; ++guard) {
      // A fixed current column is replaced by the first scrolling one, so that the rectangle is
      // one in the cell area and comparable with its edges.
      const qrect r = viewRect(mCurRow, std::max(mCurCol, mFixedCols + 1));
      if (r.top < cells.top && mVPos > 0) --mVPos;
      else if (r.bottom > cells.bottom && mVPos < mCurRow - mFixedRows - 1) ++mVPos;
      else break;
    }
  }
  if (mCurCol > mFixedCols) {
    for (int guard = 0; guard < mCols; ++guard) {
      const qrect r = viewRect(std::max(mCurRow, mFixedRows + 1), mCurCol);
      if (r.left < cells.left && mHPos > 0) --mHPos;
      else if (r.right > cells.right + 3 && mHPos < mCurCol - mFixedCols - 1) ++mHPos;
      else break;
    }
  }
  updateScrollRange();
}

// Returns true in every case, so the result doesn't tell whether the cell moved.
bool tqfGrid::setCurrentCell(int32_t row, int32_t col, bool redraw, bool force) {
  // The list may have changed size since the last look, so the counts are refreshed before the
  // range test.
  checkList();
  if (!mRows || !mCols || row > mRows || col > mCols) return true;
  // Choosing the current cell again does nothing unless force is set, which repeats the
  // notification and the redraw.
  if (row == mCurRow && col == mCurCol && !force) return true;
  moveCurrent(row, col, redraw, true);
  return true;
}

void tqfGrid::moveCurrent(int32_t row, int32_t col, bool redraw, bool tell) {
  const int32_t oldRow = mCurRow, oldCol = mCurCol;
  mCurRow = row;
  mCurCol = col;
  if (tell) {
    // The new cell is already stored when the notification runs, so what it calls sees the new
    // position.
    ++sDoingCellChanged;
    notify(1);
    --sDoingCellChanged;
  }
  // Scrolling comes before the editors are placed and the cells invalidated, since both work from
  // the scroll positions.
  if (sCheckScrollToView) checkScrollToView();
  placeEditors();
  if (!redraw) return;
  invalCell(oldRow, oldCol);
  invalCell(row, col);
  if (mRowSelect) {
    invalRowFast(oldRow);
    invalRowFast(row);
  }
}

// Adds a row to the list and empties it. clearRow takes the count after the insertion, so the row
// it clears is the last one. Returns false, changing nothing in the grid, when there is no list or
// the insertion gives no row.
bool tqfGrid::doRowExtend() {
  if (!mList || mList->insertRow(0, nullptr, 0) <= 0) return false;
  mList->clearRow(mList->rowCnt());
  checkList();
  mModifiedState = 2;
  inval();
  return true;
}

void tqfGrid::invalCell(int32_t row, int32_t col) {
  gridpart part = gridpart::cells;
  qrect r = viewRect(row, col, &part);
  // One pixel more on each side, so that what is drawn along the adjoining edges is renewed too.
  // The rectangle goes to the window that shows the cell.
  r.top -= 1;
  r.left -= 1;
  r.bottom += 1;
  r.right += 1;
  WNDinvalidateRect(windowOf(part), &r);
}

// One rectangle instead of a call for each cell. It doesn't reach the left band; invalRow, which
// walks all columns from 1, does.
void tqfGrid::invalRowFast(int32_t row) {
  // The whole row across the cell area.
  HWNDstruct* area = windowOf(gridpart::cells);
  qrect r = viewRect(row, mFixedCols + 1);
  const qrect client = clientOf(area);
  r.left = client.left;
  r.right = client.right;
  WNDinvalidateRect(area, &r);
}

void tqfGrid::invalTopLeftCorner() {
  // The corner is drawn in the frame window and matters only while both bands show.
  if (!mTopBand || !mLeftBand || !WNDisWindowVisible(mTopBand) || !WNDisWindowVisible(mLeftBand)) return;
  qrect r = viewRect(1, 1);
  WNDinvalidateRect(mHwnd, &r);
}

// With deferred set the children are just marked for the next paint pass; otherwise they are
// redrawn at once. The corner belongs to the frame window, so it is invalidated and updated
// separately in both cases.
void tqfGrid::updateAllWindows(bool deferred) {
  for (HWNDstruct* w : {mCellArea, mLeftBand, mTopBand})
    if (w) WNDredrawWindow(w, nullptr, deferred ? kRedrawInvalidate : kWNDredrawNow);
  if (mFixedRows && mFixedCols) {
    invalTopLeftCorner();
    WNDupdateWindow(mHwnd);
  }
}

void tqfGrid::invalRow(int32_t row) {
  for (int32_t c = 1; c <= mCols; ++c) invalCell(row, c);
}

void tqfGrid::inval() {
  for (HWNDstruct* w : {mCellArea, mTopBand, mLeftBand, mCellArea})
    if (w) WNDinvalidateRect(w, nullptr);
  invalTopLeftCorner();
}

// Replaces the grid's list with the one in value or, when value is null, in the call's first
// parameter. Either way out stores a new list and sets mOwnList, so the pointer dropped here isn't
// used again.
intptr_t tqfGrid::setData(EXTCompInfo* eci, fldval* value) {
  if (mOwnList) dropownlist(mList);
  EXTfldval v(value);
  if (!value) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
    if (p && p->value) v.setFldVal(p->value);
  }
  // A value that isn't a list empties the grid instead of leaving it without a list, so mList can
  // still be used afterwards.
  if (!v.getFldVal() || !v.isList()) {
    mList = new EXTqlist(kListStandard);
    mOwnList = 1;
    dataChanged(true);
    return 1;
  }
  // An empty handle takes the copy (a new list would be left behind).
  mList = new EXTqlist();
  v.getList(mList, 1);
  mOwnList = 1;
  dataChanged(true);
  return 1;
}

// Without a list the result is an empty value; the parameter is added all the same.
intptr_t tqfGrid::getData(EXTCompInfo* eci) {
  EXTfldval v;
  if (mList) {
    // The parameter refers to a copy: the grid keeps its own list.
    auto* copy = new EXTqlist(kListStandard);
    copy->dup(*mList);
    v.setList(copy, 1);
    delete copy;  // the value took the list; the handle is the grid's
  }
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

void tqfGrid::dataChanged(bool changed) {
  checkList();
  // The current cell and scroll position are brought within the new shape before anything is laid
  // out from them. Shrinking to 4 rows with one fixed turns current row 9 into 4 and mVPos 7 into
  // 2. An empty grid keeps the current cell at 1, 1.
  mCurRow = std::clamp(mCurRow, 1, std::max(1, mRows));
  mCurCol = std::clamp(mCurCol, 1, std::max(1, mCols));
  mVPos = std::min(mVPos, std::max(0, mRows - mFixedRows - 1));
  updateComponents();
  updateScrollRange();
  placeEditors();
  if (changed) inval();
}

// Handles just the focus code, by having the current cell redrawn; 0 tells the caller that a code
// wasn't handled.
intptr_t tqfGrid::notify(uintptr_t code) {
  if (code != kNotifyFocusNoEditor) return 0;
  invalCell(mCurRow, mCurCol);
  return 1;
}

void tqfGrid::setFocus() {
  checkList();
  tqfBaseFld::setFocus();
}

void tqfGrid::setDefaults() {
  mTextSpec.colour = GDI_COLOR_WINDOWTEXT;
  // Text and lines in the window's text colour on the window's colour.
  foreColor(GDI_COLOR_WINDOWTEXT, false);
  backColor(GDI_COLOR_WINDOW, false);
  tqfBaseFld::setDefaults();
  HDCstruct* dc = WNDstartDraw(mHwnd);
  // If no drawing context is given, the font height stays as it was.
  if (dc) {
    mFontHeight = GDIfontHeight(dc);
    WNDendDraw(mHwnd, dc);
  }
  inval();
}

void tqfGrid::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  HDCstruct* dc = ps->dc;
  // Refreshes the counts without invalidating, so that painting doesn't set off the next paint.
  checkList1();
  const qrect area{ps->top, ps->left, ps->bottom, ps->right};
  qrect client = clientOf(hwnd);
  GDIsetTextColor(dc, GDIgetRealColor(mGridColor2));
  GDIfillRect(dc, &client, GDIgetStockBrush(0));
  // An empty grid still gets its background and the frame line below.
  if (mRows && mCols) {
    startPaint(dc);
    switch (partOf(hwnd)) {
      case gridpart::top:
      case gridpart::left: paintFixedCells(hwnd, dc, area); break;
      case gridpart::cells: paintGeneralCells(dc, area); break;
      case gridpart::corner: paintRestOfFrame(hwnd, dc); break;
    }
    endPaint(dc);
  }
  // A line round the whole grid: the share of the frame's edges that lies
  // in this window.
  qrect frame = clientOf(mHwnd);
  if (hwnd != mHwnd) WNDmapWindowRect(mHwnd, hwnd, &frame);
  GDIsetTextColor(dc, GDIgetRealColor(mGridLineColor));
  GDIframeRect(dc, &frame);
}

// Draws by inverting, so the same line drawn a second time restores what was there. If no pen can
// be made, nothing is drawn.
void tqfGrid::sShowHiliteLine(HDCstruct* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  HPENstruct* pen = GDIcreatePen(1, GDIgetRealColor(GDI_COLOR_3DFACE), 0);
  if (!pen) return;
  HPENstruct* was = GDIselectPen(dc, pen);
  const int32_t mode = GDIsetDrawingMode(dc, kModeInvert);
  GDImoveTo(dc, x1, y1);
  GDIlineTo(dc, x2, y2);
  // The previous mode and pen go back first: the context belongs to the caller, and a pen must not
  // be deleted while it is selected.
  GDIsetDrawingMode(dc, mode);
  GDIselectPen(dc, was);
  GDIdeletePen(pen);
}

// Gives the guide line's place in cell area coordinates while this grid drags a border. across is
// true for a row border; at is then a vertical position, otherwise a horizontal one.
bool tqfGrid::dragLineAt(int32_t& at, bool& across) const {
  if (!sMouseTracking || (mDragCol < 0 && mDragRow < 0)) return false;
  across = mDragRow >= 0;
  at = across ? viewRect(mDragRow + 1, mFixedCols + 1).bottom : viewRect(mFixedRows + 1, mDragCol + 1).right;
  return true;
}

void tqfGrid::paintRestOfFrame(HWNDstruct* hwnd, HDCstruct* dc) {
  for (int32_t r = 0; r < mFixedRows; ++r)
    for (int32_t c = 0; c < mFixedCols; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      paintFixedCell(hwnd, dc, &cell, r + 1, c + 1);
    }
}

void tqfGrid::paintFixedCells(HWNDstruct* band, HDCstruct* dc, const qrect& area) {
  const bool top = partOf(band) == gridpart::top;
  const int32_t firstRow = mFixedRows + mVPos, lastRow = std::min(firstRow + getVisibleRows(firstRow) + 1, mRows);
  const int32_t firstCol = mFixedCols + mHPos, lastCol = std::min(firstCol + getVisibleCols(firstCol) + 1, mCols);
  // The top band has all fixed rows and the columns in view; the left band has the rows in view
  // and all fixed columns. The cells fixed both ways belong to the corner, which paintRestOfFrame
  // draws.
  const int32_t rows = top ? mFixedRows : lastRow, cols = top ? lastCol : mFixedCols;
  for (int32_t r = top ? 0 : firstRow; r < rows; ++r)
    for (int32_t c = top ? firstCol : 0; c < cols; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      // Cells outside the area to be painted are skipped.
      if (meets(cell, area)) paintFixedCell(band, dc, &cell, r + 1, c + 1);
    }
}

void tqfGrid::paintGeneralCells(HDCstruct* dc, const qrect& area) {
  const int32_t firstRow = mFixedRows + mVPos, lastRow = std::min(firstRow + getVisibleRows(firstRow) + 1, mRows);
  const int32_t firstCol = mFixedCols + mHPos, lastCol = std::min(firstCol + getVisibleCols(firstCol) + 1, mCols);
  bool current = false;
  for (int32_t r = firstRow; r < lastRow; ++r)
    for (int32_t c = firstCol; c < lastCol; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      if (!meets(cell, area)) continue;
      // The current cell is just noted here, and only when it needs painting; it is drawn after
      // the loops.
      if (r + 1 == mCurRow && c + 1 == mCurCol) current = true;
      else paintCell(dc, &cell, r + 1, c + 1, false);
    }
  // The current cell last, so that nothing is drawn over its editor.
  if (current) {
    qrect cell = viewRect(mCurRow, mCurCol);
    paintCurrentCell(dc, &cell, mCurRow, mCurCol);
  }
  // The frame of a drop's target, inverting what it crosses.
  if (mDropHighlight) {
    const qrect c = clientOf(windowOf(gridpart::cells));
    const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      sShowHiliteLine(dc, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                      static_cast<int16_t>(y2));
    };
    for (int32_t inset = 0; inset < kDropFrame; ++inset) {
      const int32_t l = c.left + inset, t = c.top + inset, r = c.right - inset, b = c.bottom - inset;
      // Each side starts one pixel past the corner where the last one ended, because a pixel
      // inverted twice would get its old colour back.
      line(l, t, r, t);
      line(r, t + 1, r, b);
      line(r - 1, b, l, b);
      line(l, b - 1, l, t + 1);
    }
  }
  // While a column (row) border is dragged, its guide line down (across)
  // the cells.
  int32_t at = 0;
  if (bool across = false; dragLineAt(at, across)) {
    const qrect c = clientOf(windowOf(gridpart::cells));
    const auto s16 = [](int32_t n) { return static_cast<int16_t>(n); };
    if (across) sShowHiliteLine(dc, s16(c.left), s16(at), s16(c.right), s16(at));
    else sShowHiliteLine(dc, s16(at), s16(c.top), s16(at), s16(c.bottom));
  }
}

// Returns 1 for what the grid has dealt with and 0 for the rest. Points are in the coordinates of
// the window the message came to.
intptr_t tqfGrid::mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey*, qpoint* pt) {
  if (msg == kMsgMouseMove) {
    if (!sMouseTracking || (mDragCol < 0 && mDragRow < 0)) return 0;
    // A border follows the mouse, never below the smallest size.
    const bool row = mDragRow >= 0;
    const int32_t index = row ? mDragRow : mDragCol;
    int32_t& last = row ? mDragY : mDragX;
    const int32_t d = (row ? pt->v : pt->h) - last;
    if (!d) return 1;
    const int32_t before = row ? getCellHeight(index) : getCellWidth(index);
    const int32_t size = std::max(kMinSize, before + d);
    // Moves by the change really made, not by the pointer's distance. If the pointer goes 10 left
    // but the column can shrink by 4 only, the other 6 have to be made up before it grows again,
    // so the border stays with the pointer.
    last += size - before;
    if (row) setCellHeight(index, size, true);
    else setCellWidth(index, size, true);
    return 1;
  }
  if (msg == kMsgLButtonUp) {
    if (sMouseTracking) {
      // Tracking ends before the redraw and placeEditors, so both find the grid no longer
      // dragging.
      sMouseTracking = false;
      mDragCol = mDragRow = -1;
      WNDclipCursor(nullptr);
      WNDreleaseCapture(1);
      inval();
      // The cells stand still again: the editor shows over the current cell.
      placeEditors();
    }
    return 0;
  }
  if (msg != kMsgLButtonDown && msg != kMsgLButtonDouble) return 0;
  const gridpart part = partOf(hwnd);
  if (part != gridpart::cells) {
    int32_t row = -1, col = -1;
    // Borders are tested before headings, so a press that starts a drag sends no heading click.
    if (onDraggableBorder(hwnd, *pt, row, col)) {
      doTracking2(hwnd, *pt, row, col);
      return 1;
    }
    WNDsetCursor(kCursorArrow);
    if (!mRows || !mCols) return 1;
    row = 1;
    col = 1;
    // The corner reports 1, 1. In the bands findFixedCell sets both numbers, and 0, 0 is sent when
    // the point meets no cell.
    if (part != gridpart::corner) findFixedCell(hwnd, *pt, row, col);
    EXTfldval params[2];
    // The event's parameters are the column, then the row, and it is sent from the cell area
    // whichever band was clicked.
    params[0].setLong(col);
    params[1].setLong(row);
    ECOsendEvent(windowOf(gridpart::cells), kEventHeadingClick, params, 2, kExtEventNow);
    return 1;
  }
  int32_t col = 0, row = 0;
  if (mRows && mCols && findCell(*pt, col, row)) {
    // Not forced: a click on the cell that is already current sends no new notification.
    setCurrentCell(row, col, true, false);
    if (mRowSelect) sGenerateClickEvent = true;
  }
  return 1;
}

intptr_t tqfGrid::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  switch (msg) {
    case kMsgHScroll:
    case kMsgVScroll:
      scroll(msg == kMsgVScroll, wParam, lParam);
      return 0;
    case kMsgNotify:
      return notify(wParam);
    case kMsgDragDrop:
      // A drag over the grid: the cell area framed while the grid is the
      // drop's target.
      if (wParam != kDragHighlight && wParam != kDragUnhighlight)
        return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
      mDropHighlight = wParam == kDragHighlight;
      if (mCellArea) WNDinvalidateRect(mCellArea, nullptr);
      return 1;
    case kMsgPosChanged:
      // The window layer laid the cell area out anew: the bars show as
      // many rows and columns as it now holds.
      if (hwnd == mCellArea) {
        updateScrollRange();
        placeEditors();
      }
      return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
    case kMsgSetCursor: {
      // Over a column border that drags, the border's cursor; else the
      // window's own.
      qpoint pt;
      // The vertical position is in the low half and the horizontal one in the high half:
      // 0x0064000A means v 10 and h 100. The signed 16-bit casts keep points left of or above the
      // window negative.
      pt.v = static_cast<int16_t>(static_cast<uintptr_t>(lParam) & 0xFFFF);
      pt.h = static_cast<int16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF);
      int32_t row = -1, col = -1;
      if (!onDraggableBorder(hwnd, pt, row, col)) return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
      WNDsetCursor(row >= 0 ? kCursorRowBorder : kCursorColumnBorder);
      return 1;
    }
    default:
      return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
  }
}

}  // namespace webgrid
