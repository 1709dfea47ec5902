// The grid base: the shape of a grid (rows, columns, fixed rows and
// columns, default and individual sizes), its cell list and current cell,
// geometry and hit tests, scrolling in whole rows and columns, painting
// of the fixed cells, the other cells and the current cell last, heading
// clicks and column border dragging. The grid's frame window is cut into
// the corner, the top band of fixed rows, the left band of fixed columns
// and the cell area.

#include <algorithm>

#include "components/webgrid/webgrid.h"

namespace webgrid {

bool tqfGrid::sMouseTracking = false;
bool tqfGrid::sCheckScrollToView = true;
bool tqfGrid::sGenerateClickEvent = false;
int16_t tqfGrid::sDoingCellChanged = 0;

namespace {

// The cursors of the window layer: the arrow and the column border's.
constexpr int16_t kCursorArrow = 1, kCursorColumnBorder = 16;

int32_t sizeOf(const sizeChain& chain, int32_t index, int32_t fallback) {
  const auto it = chain.find(index);
  return it == chain.end() ? fallback : it->second.size;
}

// The sum of the sizes of the indexes below index.
int32_t positionOf(const sizeChain& chain, int32_t index, int32_t fallback) {
  if (index <= 0) return 0;
  int64_t pos = static_cast<int64_t>(index) * fallback;
  for (const auto& [key, e] : chain) {
    if (key >= index) break;
    if (key >= 0) pos += e.size - fallback;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(pos, INT32_MIN / 2, INT32_MAX / 2));
}

bool inside(const qrect& r, const qpoint& p) { return p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom; }
bool meets(const qrect& a, const qrect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

sizeEntry& addSizeEn(sizeChain& chain, int32_t key, int32_t size) {
  sizeEntry& e = chain[key];
  e.key = key;
  e.size = size;
  return e;
}

tqfGrid::tqfGrid(HWNDstruct* hwnd) : tqfBaseFld(hwnd) {
  mCompId = kGridBaseId;
  mList = new EXTqlist(kListStandard);
  sMouseTracking = false;
  checkList();
  setScrollAmount(mColWidth, mRowHeight);
}

tqfGrid::~tqfGrid() {
  if (mOwnList) dropownlist(mList);
}

int32_t tqfGrid::getCellTop(int32_t index) const { return positionOf(mRowSizes, index, mRowHeight); }
int32_t tqfGrid::getCellLeft(int32_t index) const { return positionOf(mColSizes, index, mColWidth); }
int32_t tqfGrid::getCellHeight(int32_t index) const { return sizeOf(mRowSizes, index, mRowHeight); }
int32_t tqfGrid::getCellWidth(int32_t index) const { return sizeOf(mColSizes, index, mColWidth); }

void tqfGrid::setCellHeight(int32_t index, int32_t height, bool update) {
  if (mUniformRows) {
    if (height == mRowHeight) return;
    mUniformRows = 0;
  }
  if (auto it = mRowSizes.find(index); it != mRowSizes.end()) it->second.size = height;
  else addSizeEn(mRowSizes, index, height);
  if (update) inval();
}

void tqfGrid::setCellWidth(int32_t index, int32_t width, bool update) {
  if (auto it = mColSizes.find(index); it != mColSizes.end()) it->second.size = width;
  else addSizeEn(mColSizes, index, width);
  if (update) inval();
}

void tqfGrid::getCellRect(qrect& out, int32_t r, int32_t c) const {
  out.top = getCellTop(r);
  out.bottom = out.top + getCellHeight(r) - 1;
  out.left = getCellLeft(c);
  out.right = out.left + getCellWidth(c) - 1;
}

qrect tqfGrid::partRect(gridpart part) const {
  qrect client;
  WNDgetClientRect(mHwnd, &client);
  const int32_t top = mFixedRows && mRows ? std::min(getCellTop(mFixedRows), client.bottom + 1) : 0;
  const int32_t left = mFixedCols && mCols ? std::min(getCellLeft(mFixedCols), client.right + 1) : 0;
  qrect r = client;
  switch (part) {
    case gridpart::corner: r.right = left - 1; r.bottom = top - 1; break;
    case gridpart::top: r.left = left; r.bottom = top - 1; break;
    case gridpart::left: r.top = top; r.right = left - 1; break;
    case gridpart::cells: r.left = left; r.top = top; break;
  }
  return r;
}

qrect tqfGrid::viewRect(int32_t row, int32_t col, gridpart* part) const {
  qrect r;
  getCellRect(r, row - 1, col - 1);
  const bool fixedRow = row <= mFixedRows, fixedCol = col <= mFixedCols;
  if (!fixedRow) {
    const int32_t shift = getCellTop(mFixedRows + mVPos) - getCellTop(mFixedRows);
    r.top -= shift;
    r.bottom -= shift;
  }
  if (!fixedCol) {
    const int32_t shift = getCellLeft(mFixedCols + mHPos) - getCellLeft(mFixedCols);
    r.left -= shift;
    r.right -= shift;
  }
  if (part)
    *part = fixedRow && fixedCol ? gridpart::corner : fixedRow ? gridpart::top : fixedCol ? gridpart::left : gridpart::cells;
  return r;
}

int32_t tqfGrid::getVisibleRows(int32_t first) const {
  const qrect cells = partRect(gridpart::cells);
  const int32_t height = cells.bottom - cells.top + 1;
  int32_t n = 0;
  for (int32_t i = first, used = 0; i < mRows && used <= height; ++i, ++n) used += getCellHeight(i);
  return n;
}

int32_t tqfGrid::getVisibleCols(int32_t first) const {
  const qrect cells = partRect(gridpart::cells);
  const int32_t width = cells.right - cells.left + 1;
  int32_t n = 0;
  for (int32_t i = first, used = 0; i < mCols && used <= width; ++i, ++n) used += getCellWidth(i);
  return n;
}

gridpart tqfGrid::partAt(const qpoint& pt) const {
  for (gridpart p : {gridpart::corner, gridpart::top, gridpart::left})
    if (inside(partRect(p), pt)) return p;
  return gridpart::cells;
}

bool tqfGrid::findCell(const qpoint& pt, int32_t& col, int32_t& row) const {
  if (mFixedRows && mRows <= 1) return false;
  if (mCompId == kDataGridId && !mFixedRows && mRows == 0) return false;
  if (partAt(pt) != gridpart::cells || !inside(partRect(gridpart::cells), pt)) return false;
  const int32_t lastRow = std::min(getVisibleRows(mFixedRows + mVPos) + mFixedRows + mVPos, mRows);
  const int32_t lastCol = std::min(getVisibleCols(mFixedCols + mHPos) + mFixedCols + mHPos, mCols);
  for (int32_t r = mFixedRows + mVPos; r < lastRow; ++r) {
    const qrect rowRect = viewRect(r + 1, mFixedCols + 1);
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

bool tqfGrid::findFixedCell(const qpoint& pt, int32_t& row, int32_t& col) const {
  row = col = 0;
  if (mFixedRows && mRows <= 1) return false;
  const gridpart part = partAt(pt);
  if (part == gridpart::top) {
    const int32_t lastCol = std::min(getVisibleCols(mFixedCols + mHPos) + mFixedCols + mHPos, mCols);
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

bool tqfGrid::findCellEdge(const qpoint& pt, int32_t& col) const {
  if (partAt(pt) != gridpart::top) return false;
  const int32_t lastCol = std::min(getVisibleCols(mFixedCols + mHPos) + mFixedCols + mHPos, mCols);
  for (int32_t c = mFixedCols + mHPos; c < lastCol; ++c) {
    const qrect cell = viewRect(1, c + 1);
    if (std::abs(pt.h - cell.right) <= kEdgeSlack) {
      col = c;
      return true;
    }
  }
  // The border of the last fixed column is not dragged.
  return false;
}

bool tqfGrid::onDraggableBorder(const qpoint& pt, int32_t& col) const {
  return (mColResize || mDesign) && findCellEdge(pt, col);
}

void tqfGrid::checkList() {
  if (!mList || mDesign) return;
  mRows = mList->rowCnt();
  mCols = static_cast<int16_t>(mList->colCnt());
  if (mCompId == kDataGridId && mFixedRows) ++mRows;
}

void tqfGrid::getCellData(int32_t row, int32_t col, EXTfldval& value) {
  if (!mList) return;
  mList->getColVal(row, static_cast<int16_t>(col), kExtTypeCharacter, 0, value);
}

int32_t tqfGrid::lastScrollPos(bool vertical) {
  const int32_t count = vertical ? mRows - mFixedRows : mCols - mFixedCols;
  const qrect cells = partRect(gridpart::cells);
  const int32_t room = vertical ? cells.bottom - cells.top + 1 : cells.right - cells.left + 1;
  const int32_t end = vertical ? getCellTop(mRows) : getCellLeft(mCols);
  // The first position from which every row (column) to the end is in view.
  for (int32_t at = 0; at < count; ++at)
    if (end - (vertical ? getCellTop(mFixedRows + at) : getCellLeft(mFixedCols + at)) <= room) return at;
  return std::max(0, count - 1);
}

void tqfGrid::showScrollPos(bool vertical) {
  const int32_t count = vertical ? mRows - mFixedRows : mCols - mFixedCols;
  const int16_t bar = vertical ? kWNDvertBar : kWNDhorzBar;
  // Its last position is the grid's.
  WNDsetScrollRange(mHwnd, bar, 0, std::max(0, count - 1), std::max(1, count - lastScrollPos(vertical)), 0);
  WNDsetScrollPos(mHwnd, bar, vertical ? mVPos : mHPos, 1);
}

intptr_t tqfGrid::scroll(bool vertical, uintptr_t code, intptr_t pos) {
  const int32_t page = vertical ? getVisibleRows(mFixedRows + mVPos) : getVisibleCols(mFixedCols + mHPos);
  const int32_t last = lastScrollPos(vertical);
  int32_t& at = vertical ? mVPos : mHPos;
  int32_t next = at;
  switch (code) {
    case 0: next = at - 1; break;
    case 1: next = at + 1; break;
    case 2: next = at - std::max(1, page - 1); break;
    case 3: next = at + std::max(1, page - 1); break;
    case 4:
    case 5: next = static_cast<int32_t>(static_cast<uint16_t>(pos)); break;
    case 6: next = 0; break;
    case 7: next = last; break;
    case 8: return 1;
    default: next = 0; break;
  }
  next = std::clamp(next, 0, last);
  if (next == at) return 1;
  at = next;
  showScrollPos(vertical);
  inval();
  return 1;
}

void tqfGrid::checkScrollToView() {
  const qrect cells = partRect(gridpart::cells);
  if (mCurRow > mFixedRows) {
    for (int guard = 0; guard < mRows; ++guard) {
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
  showScrollPos(true);
  showScrollPos(false);
}

bool tqfGrid::setCurrentCell(int32_t row, int32_t col, bool redraw, bool force) {
  checkList();
  if (!mRows || !mCols || row > mRows || col > mCols) return true;
  if (row == mCurRow && col == mCurCol && !force) return true;
  moveCurrent(row, col, redraw, true);
  return true;
}

void tqfGrid::moveCurrent(int32_t row, int32_t col, bool redraw, bool tell) {
  const int32_t oldRow = mCurRow, oldCol = mCurCol;
  mCurRow = row;
  mCurCol = col;
  if (tell) {
    ++sDoingCellChanged;
    notify(1);
    --sDoingCellChanged;
  }
  if (sCheckScrollToView) checkScrollToView();
  if (!redraw) return;
  invalCell(oldRow, oldCol);
  invalCell(row, col);
  if (mRowSelect) {
    invalRow(oldRow);
    invalRow(row);
  }
}

bool tqfGrid::doRowExtend() {
  if (!mList || mList->insertRow(0, nullptr, 0) <= 0) return false;
  mList->clearRow(mList->rowCnt());
  checkList();
  mModifiedState = 2;
  inval();
  return true;
}

void tqfGrid::invalCell(int32_t row, int32_t col) {
  qrect r = viewRect(row, col);
  r.top -= 1;
  r.left -= 1;
  r.bottom += 1;
  r.right += 1;
  WNDinvalidateRect(mHwnd, &r);
}

void tqfGrid::invalRow(int32_t row) {
  for (int32_t c = 1; c <= mCols; ++c) invalCell(row, c);
}

void tqfGrid::inval() { WNDinvalidateRect(mHwnd, nullptr); }

intptr_t tqfGrid::setData(EXTCompInfo* eci, fldval* value) {
  if (mOwnList) dropownlist(mList);
  EXTfldval v(value);
  if (!value) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
    if (p && p->value) v.setFldVal(p->value);
  }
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
  mCurRow = std::clamp(mCurRow, 1, std::max(1, mRows));
  mCurCol = std::clamp(mCurCol, 1, std::max(1, mCols));
  mVPos = std::min(mVPos, std::max(0, mRows - mFixedRows - 1));
  showScrollPos(true);
  showScrollPos(false);
  if (changed) inval();
}

void tqfGrid::setFocus() {
  checkList();
  tqfBaseFld::setFocus();
}

void tqfGrid::setDefaults() {
  mTextSpec.colour = kColourWindowText;
  // Text and lines in the window's text colour on the window's colour.
  foreColor(kColourWindowText, false);
  backColor(kColourWindow, false);
  tqfBaseFld::setDefaults();
  HDCstruct* dc = WNDstartDraw(mHwnd);
  if (dc) {
    mFontHeight = GDIfontHeight(dc);
    WNDendDraw(mHwnd, dc);
  }
  inval();
}

void tqfGrid::paint(HWNDstruct*, WNDpaintStruct* ps) {
  HDCstruct* dc = ps->dc;
  checkList();
  const qrect area{ps->top, ps->left, ps->bottom, ps->right};
  qrect client;
  WNDgetClientRect(mHwnd, &client);
  GDIsetTextColor(dc, GDIgetRealColor(mGridColor2));
  GDIfillRect(dc, &client, GDIgetStockBrush(0));
  if (!mRows || !mCols) return;
  startPaint(dc);
  const int32_t firstRow = mFixedRows + mVPos, lastRow = std::min(firstRow + getVisibleRows(firstRow) + 1, mRows);
  const int32_t firstCol = mFixedCols + mHPos, lastCol = std::min(firstCol + getVisibleCols(firstCol) + 1, mCols);
  bool current = false;
  // The cell area first, each part clipped to its own rectangle.
  qrect cells = partRect(gridpart::cells);
  GDIintersectClipRect(dc, &cells);
  for (int32_t r = firstRow; r < lastRow; ++r)
    for (int32_t c = firstCol; c < lastCol; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      if (!meets(cell, area)) continue;
      if (r + 1 == mCurRow && c + 1 == mCurCol) current = true;
      else paintCell(dc, &cell, r + 1, c + 1, false);
    }
  if (current) {
    qrect cell = viewRect(mCurRow, mCurCol);
    paintCurrentCell(dc, &cell, mCurRow, mCurCol);
  }
  GDIclearClip(dc);
  qrect top = partRect(gridpart::top);
  GDIintersectClipRect(dc, &top);
  for (int32_t r = 0; r < mFixedRows; ++r)
    for (int32_t c = firstCol; c < lastCol; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      paintFixedCell(dc, &cell, r + 1, c + 1);
    }
  GDIclearClip(dc);
  qrect left = partRect(gridpart::left);
  GDIintersectClipRect(dc, &left);
  for (int32_t r = firstRow; r < lastRow; ++r)
    for (int32_t c = 0; c < mFixedCols; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      paintFixedCell(dc, &cell, r + 1, c + 1);
    }
  GDIclearClip(dc);
  for (int32_t r = 0; r < mFixedRows; ++r)
    for (int32_t c = 0; c < mFixedCols; ++c) {
      qrect cell = viewRect(r + 1, c + 1);
      paintFixedCell(dc, &cell, r + 1, c + 1);
    }
  // A frame round the whole grid.
  GDIsetTextColor(dc, GDIgetRealColor(mGridLineColor));
  GDIframeRect(dc, &client);
  endPaint(dc);
}

intptr_t tqfGrid::mouse(HWNDstruct*, uint32_t msg, EXTwndKey*, qpoint* pt) {
  if (msg == kMsgMouseMove) {
    if (!sMouseTracking || mDragCol < 0) return 0;
    // A column border follows the mouse, never below the smallest width.
    const int32_t d = pt->h - mDragX;
    if (!d) return 1;
    const int32_t width = std::max(kMinSize, getCellWidth(mDragCol) + d);
    mDragX += width - getCellWidth(mDragCol);
    setCellWidth(mDragCol, width, true);
    return 1;
  }
  if (msg == kMsgLButtonUp) {
    if (sMouseTracking) {
      sMouseTracking = false;
      mDragCol = -1;
      WNDreleaseCapture(1);
      inval();
    }
    return 0;
  }
  if (msg != kMsgLButtonDown && msg != kMsgLButtonDouble) return 0;
  const gridpart part = partAt(*pt);
  if (part != gridpart::cells) {
    int32_t col = 0;
    if (onDraggableBorder(*pt, col)) {
      WNDsetCursor(kCursorColumnBorder);
      cellsChanging();
      sMouseTracking = true;
      mDragCol = col;
      mDragX = pt->h;
      WNDsetCapture(mHwnd, 1);
      return 1;
    }
    WNDsetCursor(kCursorArrow);
    if (!mRows || !mCols) return 1;
    int32_t row = 1;
    col = 1;
    if (part != gridpart::corner) findFixedCell(*pt, row, col);
    EXTfldval params[2];
    params[0].setLong(col);
    params[1].setLong(row);
    ECOsendEvent(mHwnd, kEventHeadingClick, params, 2, kExtEventNow);
    return 1;
  }
  int32_t col = 0, row = 0;
  if (mRows && mCols && findCell(*pt, col, row)) {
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
    case kMsgSetCursor: {
      // Over a column border that drags, the border's cursor; else the
      // window's own.
      qpoint pt;
      pt.v = static_cast<int16_t>(static_cast<uintptr_t>(lParam) & 0xFFFF);
      pt.h = static_cast<int16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF);
      int32_t col = 0;
      if (!onDraggableBorder(pt, col)) return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
      WNDsetCursor(kCursorColumnBorder);
      return 1;
    }
    default:
      return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
  }
}

}  // namespace webgrid
