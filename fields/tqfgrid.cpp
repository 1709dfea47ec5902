// The grid engine: the size exceptions, positions, scroll ranges and
// visible counts, the current cell, the painting loops of the bands and
// the cells, invalidation, rows added by the user, scrolling with scroll
// tips, hit tests, heading clicks and edges dragged.

#include "fields/tqfgrid.h"

#include <algorithm>
#include <cassert>

#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/value/fvbytes.h"
#include "engine/notation/tqitemref.h"
#include "fields/fieldedwc.h"
#include "fields/fldtip.h"
#include "fields/tqflistfield.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
constexpr short kBarHorizontal = 0, kBarVertical = 1;
constexpr unsigned long kSBtop = 6, kSBbottom = 7;
constexpr unsigned kMsgContextMenuAsk = 1036, kMsgLineAtPoint = 1041, kMsgCtrlTabOut = 1057;
constexpr unsigned long kAskLineAtPoint = 3;
constexpr intptr_t kCursorSizeNS = 15, kCursorSizeWE = 16;
// A heading band's last cell reaches this far (the band's end).
constexpr int32_t kFarEdge = 30000;
}  // namespace

// ---------------------------------------------------------------- size lists

sizeEntry& sizeList::addSizeEn(int32_t index, int32_t size) {
  // The entries stay sorted by index with one entry per index, which the binary search here and
  // the early stop in totalSize depend on. An existing entry has just its size replaced, so the
  // flags and text colour set by setRowEnabled survive a later resize.
  auto at = std::lower_bound(mEntries.begin(), mEntries.end(), index,
                             [](const sizeEntry& e, int32_t i) { return e.index < i; });
  if (at != mEntries.end() && at->index == index) {
    at->size = size;
    return *at;
  }
  sizeEntry e;
  e.index = index;
  e.size = size;
  return *mEntries.insert(at, e);
}

sizeEntry* sizeList::findSize(int32_t index) {
  return const_cast<sizeEntry*>(static_cast<const sizeList*>(this)->findSize(index));
}

const sizeEntry* sizeList::findSize(int32_t index) const {
  auto at = std::lower_bound(mEntries.begin(), mEntries.end(), index,
                             [](const sizeEntry& e, int32_t i) { return e.index < i; });
  return at != mEntries.end() && at->index == index ? &*at : nullptr;
}

// Sums the exceptions before index and adds their number to count, which is not reset here, so the
// caller must pass it in as 0. The caller then fills in the default size for the remaining index -
// count cells.
int32_t sizeList::totalSize(int32_t index, int32_t& count) const {
  int32_t total = 0;
  for (const sizeEntry& e : mEntries) {
    // The order by index makes it right to stop at the first entry at or past index.
    if (e.index >= index) break;
    total += e.size;
    count++;
  }
  return total;
}

// ---------------------------------------------------------------- the grid

tqfGrid::tqfGrid(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  mList.clear(listVariable);
  maxCellLines = static_cast<uchar>(gGridMaxLines);
}

tqfGrid::~tqfGrid() {
  if (mOwnsList) mList = qnil;
}

void tqfGrid::setDefaults() {
  tqfld::setDefaults();
  GDItextSpecStruct spec = textspec();
  spec.colour = 0x80000008;
  setTextSpec(spec);
}

bool tqfGrid::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  // The list has to be read first: updateScrollRange works from the rowCount and colCount that
  // checkList sets.
  checkList();
  setScrollAmount(colWidth, rowHeight);
  updateScrollRange();
  return true;
}

void tqfGrid::setList(lsttype* l, bool owns) {
  // An owned list is let go before another takes its place. Handing in the list already held skips
  // this, so that it is not dropped just before it is set again.
  if (mOwnsList && mList.getlist() != l) mList = qnil;
  mList = l;
  mOwnsList = owns;
}

bool tqfGrid::isUserGrid() { return (state(3) & kState3UserDefined) != 0 && !inDesign(); }

// ---------------------------------------------------------------- the list

void tqfGrid::checkList() {
  fldfnxn name;
  // For a grid that is not a running user grid, or that names no list, the counts are left as they
  // are instead of being zeroed.
  if (!isUserGrid() || !udGetFnXn(name)) return;
  rowCount = colCount = 0;
  checkList1(0);
}

// Reads the counts afresh from the list variable. Because they are overwritten on each call, the
// heading line added by adjustSizeForFixedCells does not pile up over repeated calls. With
// noAdjust the counts are the plain line and column counts of the list.
void tqfGrid::checkList1(uchar noAdjust) {
  fldfnxn name;
  if (!isUserGrid() || !udGetFnXn(name)) return;
  // The variable's own list, never a copy, fetched again before each use.
  if (mOwnsList) mList = qnil;
  // The list belongs to the variable. Were the flag left set, the destructor or the next setList
  // would treat it as the grid's own.
  mOwnsList = false;
  mList = name;
  rowCount = lineCount();
  colCount = listColCount();
  if (!noAdjust) adjustSizeForFixedCells();
}

void tqfGrid::adjustSizeForFixedCells() {
  // A data grid's list has no line for its heading row.
  if (!isDataGrid()) return;
  // With rowVertical the heading takes a column instead of a row. Otherwise a data grid with
  // fixedRows set and a list of 10 lines ends up with a rowCount of 11.
  if (rowVertical()) {
    if (fixedCols) colCount++;
  } else if (fixedRows) {
    rowCount++;
  }
}

void tqfGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  // Without a list out is left untouched, so cellText then gives the text of a freshly made value.
  if (!mList.isvalid()) return;
  mList.getcval(row, static_cast<short>(col), kCharacter, 255, out);
}

std::string tqfGrid::cellText(int32_t row, int32_t col) {
  fldval v;
  getCellData(row, col, v);
  return textbytes(v, kCsetPlatform);
}

int32_t tqfGrid::listColCount() { return mList.isvalid() ? mList.colcnt() : 0; }
int32_t tqfGrid::lineCount() { return mList.isvalid() ? mList.linecnt() : 0; }

// ---------------------------------------------------------------- sizes

void tqfGrid::setCellWidth(int32_t index, int32_t width, uchar update) {
  colSizes.addSizeEn(index, width);
  if (update) {
    updateComponents();
    updateScrollRange();
    updateAllWindows(0);
  }
}

void tqfGrid::setCellHeight(int32_t index, int32_t height, uchar update) {
  // Setting the default height on a uniform grid adds no entry, so the grid stays uniform and
  // getCellTop can go on multiplying instead of walking the list.
  if (uniformRowHeights && height == rowHeight) return;
  // This must be cleared along with adding the entry: while it is set, getCellHeight and
  // getCellTop ignore rowSizes altogether.
  uniformRowHeights = 0;
  rowSizes.addSizeEn(index, height);
  if (update) {
    updateScrollRange();
    updateAllWindows(0);
  }
}

int32_t tqfGrid::getCellWidth(int32_t index) const {
  const sizeEntry* e = colSizes.findSize(index);
  return e ? e->size : colWidth;
}

int32_t tqfGrid::getCellHeight(int32_t index) const {
  const sizeEntry* e = uniformRowHeights ? nullptr : rowSizes.findSize(index);
  return e ? e->size : rowHeight;
}

// The distance from the left of column 0, before any scrolling. With colWidth 50 and exceptions of
// 80 for column 1 and 20 for column 4, index 3 gives a total of 80 over a count of 1, so 80 + (3 -
// 1) * 50 = 180.
int32_t tqfGrid::getCellLeft(int32_t index) const {
  if (index <= 0) return 0;
  int32_t count = 0;
  const int32_t total = colSizes.totalSize(index, count);
  return total + (index - count) * colWidth;
}

int32_t tqfGrid::getCellTop(int32_t index) const {
  if (index <= 0) return 0;
  // Uniform heights are answered by a product, without the list.
  if (uniformRowHeights) return index * rowHeight;
  int32_t count = 0;
  const int32_t total = rowSizes.totalSize(index, count);
  return total + (index - count) * rowHeight;
}

void tqfGrid::setRowEnabled(int32_t index, uchar enabled, uint32_t textColour) {
  // An entry cannot be added without a size, so the row's present height is passed in. Disabling a
  // row therefore does not move the rows below it.
  sizeEntry& e = rowSizes.addSizeEn(index, getCellHeight(index));
  e.enterable = e.selectable = enabled;
  e.textColour = textColour;
}

bool tqfGrid::getRowEnabled(int32_t index) const {
  const sizeEntry* e = rowSizes.findSize(index);
  // A row without an entry counts as enabled, so entries are needed just for the exceptions.
  return e == nullptr || e->enterable;
}

// ---------------------------------------------------------------- geometry

qrect tqfGrid::clientRect() const {
  // Right and bottom are inclusive here, so -1 makes an empty rectangle: without a window, the
  // width and height worked out from it are 0.
  qrect r{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &r);
  return r;
}

int32_t tqfGrid::headingRowsHeight() const { return fixedRows && rowCount ? getCellTop(fixedRows) : 0; }
int32_t tqfGrid::headingColsWidth() const { return fixedCols && colCount ? getCellLeft(fixedCols) : 0; }

int32_t tqfGrid::getScrollPos(uchar vertical) const {
  // While a thumb is dragged the bar may run ahead of the cells. sGRIDinScroll is 2 for a vertical
  // and 1 for a horizontal drag, and for that direction the position the cells were last drawn at
  // is returned instead of the bar's.
  if (sGRIDinScroll == (vertical ? 2 : 1)) return sGRIDscrollPos;
  long pos = 0;
  if (haswindow()) WNDgetScrollPos(hwnd(), vertical ? kBarVertical : kBarHorizontal, &pos);
  return static_cast<int32_t>(pos);
}

// Scroll positions count rows, not pixels, and this turns them into pixels. With 20 pixel rows,
// one heading row and position 3 it is getCellTop(4) - getCellTop(1) = 80 - 20 = 60.
int32_t tqfGrid::vOffset() const { return getCellTop(fixedRows + getScrollPos(1)) - getCellTop(fixedRows); }
int32_t tqfGrid::hOffset() const { return getCellLeft(fixedCols + getScrollPos(0)) - getCellLeft(fixedCols); }

// Row and column count from 0 and scrolling is not taken into account; shownCellRect does that.
// Bottom and right are the start of the next cell, so with 20 pixel rows row 1 runs from 20 to 40
// and the hit tests treat 40 as outside.
void tqfGrid::getCellRect(qrect* out, int32_t r, int32_t c, const qrect* client) const {
  assert(out != nullptr);
  const qrect none{0, 0, -1, -1};
  const qrect& cl = client ? *client : none;
  out->top = getCellTop(r);
  // Without rows the cell reaches the bottom of the client area. Row -1 gives an empty strip at
  // the top, since getCellTop answers 0 for a negative index.
  if (rowCount == 0) out->bottom = cl.bottom + 1;
  else if (r > rowCount) out->bottom = out->top + rowHeight;
  else out->bottom = r == -1 ? 0 : getCellTop(r + 1);
  out->left = getCellLeft(c);
  if (colCount == 0) {
    out->right = cl.right + 1;
  } else if (c >= (fixedCols ? colCount - fixedCols : colCount - 1) && c >= colCount - 1) {
    // The last column reaches at least to the client's right.
    out->right = std::max(getCellLeft(c + 1), getCellLeft(fixedCols) + cl.right + 2);
  } else {
    out->right = getCellLeft(c + 1);
  }
}

qrect tqfGrid::shownCellRect(int32_t r, int32_t c) const {
  const qrect client = clientRect();
  qrect out;
  getCellRect(&out, r, c, &client);
  // Heading cells stay put in their own direction: a cell of the heading rows moves with
  // horizontal scrolling but not with vertical, one of the heading columns the other way round,
  // and the corner with neither.
  if (r >= fixedRows) out.top -= vOffset(), out.bottom -= vOffset();
  if (c >= fixedCols) out.left -= hOffset(), out.right -= hOffset();
  return out;
}

// Counts the rows that fit from start, downwards or, without forward, upwards, including one that
// is cut off. The uniform answer does not look at rowCount, so callers must limit it themselves.
int32_t tqfGrid::getVisibleRows(int32_t start, uchar forward, uchar uniform) const {
  const qrect client = clientRect();
  const int32_t height = client.bottom - client.top + 1;
  // A client height of 100 with 20 pixel rows gives 101 / 20 + 1 = 6. The std::max guards the
  // division against a row height of 0.
  if (uniformRowHeights || uniform) return (height + 1) / std::max(rowHeight, 1) + 1;
  const int32_t from = getCellTop(start);
  int32_t n = 0;
  if (forward) {
    for (int32_t i = start; i < rowCount && getCellTop(i) - from <= height + 1; i++) n++;
  } else {
    for (int32_t i = start; i >= fixedRows && from - getCellTop(i) <= height + 1; i--) n++;
    if (n > start - fixedRows) n++;  // back past the first row: a page back stops at the top
  }
  return n;
}

int32_t tqfGrid::getVisibleCols(int32_t start, uchar forward) const {
  const qrect client = clientRect();
  const int32_t width = client.right - client.left + 1;
  // Without exceptions the columns are as good as uniform, so the quick answer serves even when
  // uniformColWidths is off.
  if (uniformColWidths || colSizes.empty()) return (width + 1) / std::max(colWidth, 1) + 1;
  const int32_t from = getCellLeft(start);
  int32_t n = 0;
  if (forward) {
    for (int32_t i = start; i < colCount && getCellLeft(i) - from <= width + 1; i++) n++;
  } else {
    for (int32_t i = start; i >= fixedCols && from - getCellLeft(i) <= width + 1; i--) n++;
    if (n > start - fixedCols) n++;
  }
  return n;
}

void tqfGrid::updateScrollRange() {
  if (!haswindow()) return;
  const qrect client = clientRect();
  // The page is the number of whole rows below the headings: a client area from 0 to 199 with 20
  // pixel rows and one heading row gives 201 / 20 - 1 = 9. Where heights can differ no fixed
  // number would hold, so the page is 0 and scroll then leaves the upper limit alone.
  const int32_t vpage = uniformRowHeights && !autoRowHeights()
                            ? std::max(0, (client.bottom - client.top + 2) / std::max(rowHeight, 1) - fixedRows)
                            : 0;
  const int32_t hpage =
      uniformColWidths ? std::max(0, (client.right - client.left + 2) / std::max(colWidth, 1) - fixedCols) : 0;
  // A position is the number of body rows scrolled off the top, so 11 rows with one heading row
  // give the range 0 to 9. An empty grid gives 0 to 0.
  WNDsetScrollRange(hwnd(), kBarVertical, 0, std::max(0, rowCount - fixedRows - 1), vpage, 1);
  WNDsetScrollRange(hwnd(), kBarHorizontal, 0, std::max(0, colCount - fixedCols - 1), hpage, 1);
}

// ---------------------------------------------------------------- the current cell

uchar tqfGrid::setCurrentCell(int32_t row, int32_t col, uchar paint, uchar force) {
  checkList1(0);
  if (rowCount == 0 || row > rowCount || colCount == 0 || col > colCount) return 1;
  if (row == currentRow && col == currentCol && !force) return 1;
  const int32_t oldRow = currentRow, oldCol = currentCol;
  // The new cell is stored before the message goes out, so the code that handles kGridCellChanged
  // already sees it as the current one.
  currentRow = row;
  currentCol = col;
  tqfListField::clearSearchBuffer();
  // A counter instead of a flag: if handling the message changes the cell again, the inner call's
  // decrement does not end the outer one's state.
  sDoingCellChanged++;
  WndProc(kMsgGrid, kGridCellChanged, 0);
  sDoingCellChanged--;
  if (paint) {
    // Both cells need redrawing, as the new one gains and the old one loses the current cell's
    // look. An old row or column of 0, meaning no cell, is ignored by invalCell.
    invalCell(row, col, 1);
    invalCell(oldRow, oldCol, 1);
  }
  if (sCheckScrollToView) checkScrollToView();
  return 1;
}

// ---------------------------------------------------------------- painting

uint32_t tqfGrid::gridLineColor() const {
  return gridLineColour == kColourDefault ? kColourGridLine : gridLineColour;
}

uint32_t tqfGrid::gridEndColor() const {
  if (gridEndColour != kColourDefault) return gridEndColour;
  return haswindow() && WNDgetThemeState(hwnd()) ? kColourGridEndThemed : kColourGridLine;
}

bool tqfGrid::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  mPainted = 0;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  // The list may have changed since the last paint, so the counts are refreshed before the band
  // sizes and loops use them.
  checkList1(0);
  if (rowCount == 0) {
    theme::fill(ps->dc, client, GDIresolveColor(gridEndColor()));
    return true;
  }
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const int32_t bandH = headingRowsHeight(), bandW = headingColsWidth();
  // The area left for the cells once the bands are taken off. Its edges are inclusive, hence the -
  // 1 on the band rectangles that adjoin it.
  const qrect cells{client.top + bandH, client.left + bandW, client.bottom, client.right};
  const qrect update = ps->paint;
  // Draws an area just where it meets the update rectangle and skips it when they do not meet. The
  // clip keeps half scrolled cells from spilling into the bands, and it must be cleared again
  // before the next area sets its own.
  auto clipped = [&](const qrect& area, auto&& draw) {
    qrect meet;
    if (!GDIintersectRect(&meet, &area, &update)) return;
    GDIsetClipRect(ps->dc, &meet);
    draw();
    GDIclearClip(ps->dc);
  };
  if (bandH > 0 && bandW > 0) {
    clipped(qrect{client.top, client.left, cells.top - 1, cells.left - 1}, [&] {
      startPaint(ps->dc);
      qrect corner;
      getCellRect(&corner, 0, 0, &client);
      // getCellRect gives the first cell alone; with two or more heading rows or columns the
      // corner has to cover them all.
      corner.bottom = bandH;
      corner.right = bandW;
      paintRestOfFrame(ps->dc, corner);
      endPaint(ps->dc);
    });
  }
  clipped(cells, [&] { paintGeneralCells(ps); });
  if (bandH > 0) clipped(qrect{client.top, cells.left, cells.top - 1, client.right}, [&] { paintFixedCells(false, ps); });
  if (bandW > 0) clipped(qrect{cells.top, client.left, client.bottom, cells.left - 1}, [&] { paintFixedCells(true, ps); });
  GDIendText(ps->dc, &spec);
  // The current cell comes last, after the clips are cleared and the text setup is ended.
  // paintGeneralCells skipped it and left its rectangle in currentCellRect.
  if (sNeedToPaintCurrent) {
    sNeedToPaintCurrent = 0;
    qrect current = currentCellRect;
    paintCurrentCell(&current, currentRow, currentCol, &update);
  }
  return true;
}

void tqfGrid::paintFixedCells(bool headingColumns, WNDpaintStruct* ps) {
  if (rowCount == 0 || colCount == 0) {
    theme::fill(ps->dc, clientRect(), GDIresolveColor(gridEndColor()));
    return;
  }
  const qrect client = clientRect();
  startPaint(ps->dc);
  if (headingColumns) {
    const int32_t v = getScrollPos(1);
    // The loop counts rows from 1 while shownCellRect counts from 0. With one heading row and
    // scroll position 3 it begins at 5, which is index 4. The 2 extra rows are a margin, cut back
    // to rowCount.
    const int32_t last = std::min(rowCount, fixedRows + v + getVisibleRows(fixedRows + v, 1, 0) + 2);
    for (int32_t i = fixedRows + v + 1; i <= last; i++) {
      for (int32_t c = 1; c <= fixedCols; c++) {
        qrect r = shownCellRect(i - 1, c - 1);
        // With adjustLastVertCellBottom the last row's heading is stretched to the bottom of the
        // client area, leaving no gap under it.
        if (i == rowCount && adjustLastVertCellBottom()) r.bottom = std::max(r.bottom, client.bottom + 1);
        qrect meet;
        if (!GDIintersectRect(&meet, &r, &ps->paint)) continue;
        paintFixedCell(ps->dc, &r, i, c);
        mPainted++;
      }
    }
  } else {
    const int32_t h = getScrollPos(0);
    const int32_t last = std::min(colCount, fixedCols + h + getVisibleCols(fixedCols + h, 1) + 2);
    for (int32_t i = fixedCols + h + 1; i <= last; i++) {
      for (int32_t r0 = 1; r0 <= fixedRows; r0++) {
        qrect r = shownCellRect(r0 - 1, i - 1);
        // The last heading cell reaches to the band's end.
        if (i == colCount) r.right = kFarEdge;
        qrect meet;
        // The last two columns are painted without this test; the band's clip still limits what
        // reaches the screen.
        if (i < colCount - 1 && !GDIintersectRect(&meet, &r, &ps->paint)) continue;
        paintFixedCell(ps->dc, &r, r0, i);
        mPainted++;
      }
    }
  }
  endPaint(ps->dc);
}

void tqfGrid::paintGeneralCells(WNDpaintStruct* ps) {
  const qrect client = clientRect();
  if (rowCount == 0 || colCount == 0) {
    theme::fill(ps->dc, client, GDIresolveColor(gridEndColor()));
    return;
  }
  startPaint(ps->dc);
  const int32_t h = getScrollPos(0), v = getScrollPos(1);
  const int32_t lastCol = std::min(colCount, fixedCols + h + getVisibleCols(fixedCols + h, 1) + 2);
  const int32_t lastRow = std::min(rowCount, fixedRows + v + getVisibleRows(fixedRows + v, 1, 0) + 2);
  // Cleared before the loops, so that paint draws the current cell just when this pass has come
  // across it.
  sNeedToPaintCurrent = 0;
  // The columns' edges, worked out once for the paint.
  std::vector<qrect> columns;
  for (int32_t j = fixedCols + h + 1; j <= lastCol; j++) columns.push_back(shownCellRect(fixedRows, j - 1));
  // The columns still worth testing. With 5 columns and an update area over the third and fourth,
  // the first row moves from to 2 and to to 3, and the rows after it look at those two alone.
  int32_t from = 0, to = static_cast<int32_t>(columns.size()) - 1;
  int32_t bottom = client.top;
  for (int32_t i = fixedRows + v + 1; i <= lastRow; i++) {
    const qrect rowRect = shownCellRect(i - 1, fixedCols + h);
    bottom = rowRect.bottom;
    // Stopping early leaves bottom at a row below the update area, so the fill after the loop
    // falls outside the clip and draws nothing over the rows not visited.
    if (rowRect.top > ps->paint.bottom) break;
    if (rowRect.bottom < ps->paint.top) continue;
    bool painted = false;
    for (int32_t k = from; k <= to; k++) {
      const int32_t j = fixedCols + h + 1 + k;
      qrect r{rowRect.top, columns[static_cast<size_t>(k)].left, rowRect.bottom, columns[static_cast<size_t>(k)].right};
      qrect meet;
      if (!GDIintersectRect(&meet, &r, &ps->paint)) {
        // The update area is a rectangle: the range narrows row by row.
        if (!painted) from = k + 1;
        else to = k - 1;
        continue;
      }
      painted = true;
      // Set aside for paint to draw after the other cells, when the clip no longer applies.
      if (i == currentRow && j == currentCol) {
        currentCellRect = r;
        sNeedToPaintCurrent = 1;
        continue;
      }
      paintCell(ps->dc, &r, i, j, 0);
      mPainted++;
    }
  }
  // Beyond the last row and the last column: the grid's end.
  const uint32_t end = GDIresolveColor(gridEndColor());
  // Filled when the loop's range reached the last row; otherwise there are more rows below and no
  // end to show.
  if (lastRow == rowCount && bottom < client.bottom) theme::fill(ps->dc, qrect{bottom + 1, client.left, client.bottom, client.right}, end);
  if (!columns.empty() && columns.back().right < client.right)
    theme::fill(ps->dc, qrect{client.top, columns.back().right + 1, client.bottom, client.right}, end);
  endPaint(ps->dc);
}

// Takes a row and column counted from 1. The current cell is painted at once, while another cell
// is merely invalidated and waits for the next paint. The corner is left out.
void tqfGrid::paintSingleCell(int32_t row, int32_t col) {
  if (row <= fixedRows && col <= fixedCols) return;
  qrect r = shownCellRect(row - 1, col - 1);
  if (row == currentRow && col == currentCol) {
    currentCellRect = r;
    paintCurrentCell(&r, row, col, nullptr);
    return;
  }
  inval(&r);
}

// ---------------------------------------------------------------- redrawing

uchar tqfGrid::invalCell(int32_t row, int32_t col, uchar now) {
  if (!haswindow() || row < 1 || col < 1) return 0;
  qrect r = shownCellRect(row - 1, col - 1);
  // A cell of the heading columns redraws across the band.
  if (col == 1 && fixedCols) r.right = std::max(r.right, headingColsWidth());
  qrect meet;
  const qrect client = clientRect();
  if (!GDIintersectRect(&meet, &r, &client)) return 0;
  inval(&r);
  if (now) WNDupdateWindow(hwnd());
  return 1;
}

uchar tqfGrid::invalRow(int32_t row, uchar now) {
  // Each cell is invalidated without an update, so that the window is redrawn once at the end
  // instead of cell by cell. The call for column 1 before the loop covers a grid with no columns.
  uchar any = invalCell(row, 1, 0);
  for (int32_t c = 1; c <= colCount; c++) any |= invalCell(row, c, 0);
  if (any && now) WNDupdateWindow(hwnd());
  return any;
}

// Invalidates one strip across the client width instead of going through the columns, and unlike
// invalRow does not tell whether the row can be seen.
void tqfGrid::invalRowFast(int32_t row, uchar now) {
  if (!haswindow()) return;
  const qrect client = clientRect();
  const qrect cell = shownCellRect(row - 1, 0);
  qrect r{cell.top, client.left, cell.bottom, client.right};
  inval(&r);
  if (now) WNDupdateWindow(hwnd());
}

void tqfGrid::updateAllWindows(uchar deferred) {
  if (!haswindow()) return;
  inval(nullptr);
  if (!deferred) WNDupdateWindow(hwnd());
}

// ---------------------------------------------------------------- rows added

uchar tqfGrid::doRowExtend(const qkey* key, uchar sendEvent) {
  if (!haswindow() || !isVisible(1)) return 0;
  // The heading row of a data grid is not a line of the list, so it has to be added back each time
  // rowCount is taken from lineCount.
  const int32_t headings = isDataGrid() && fixedRows ? 1 : 0;
  const int32_t line = mList.insline(mList.linecnt() + 1, nullptr, 0);
  if (line <= 0) return 0;
  mList.clrline(line);
  if (sendEvent) {
    fldval rowref, number;
    number.setlong(line);
    rowref.setlong(line);
    if (!doFieldEdwc(kEvRowAdded, this, key, kParmListRow, &rowref, kParmLine, &number)) {
      // A refusal takes the line out again, and the count is read from the list instead of being
      // restored, as the handler may have changed the list meanwhile.
      mList.delline(line);
      rowCount = lineCount() + headings;
      return 0;
    }
  }
  rowCount = lineCount() + headings;
  updateScrollRange();
  const qrect client = clientRect();
  // Just the new row and the space under it need drawing. With 20 pixel rows, one heading row and
  // a fourth line added, rowCount is 5 and, unscrolled, the strip starts at 80.
  qrect below = shownCellRect(rowCount - 1, 0);
  below.left = client.left, below.right = client.right, below.bottom = client.bottom;
  inval(rowCount <= 1 ? nullptr : &below);
  return 1;
}

// ---------------------------------------------------------------- scrolling

bool tqfGrid::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  const bool vertical = msg == kWMvScroll;
  const short bar = vertical ? kBarVertical : kBarHorizontal;
  long p = 0, lo = 0, hi = 0, page = 0;
  WNDgetScrollPos(hwnd, bar, &p);
  WNDgetScrollRange(hwnd, bar, &lo, &hi, &page);
  // The last position is the one that fills the page: 10 body rows give hi 9, and with a page of 9
  // the limit becomes 9 - 9 + 1 = 1, where the first body row alone is scrolled off.
  if (page != 0 && hi > lo) hi = std::max(lo, hi - page + 1);
  const bool tips = vertical ? mTipsV : mTipsH;
  // True for vertical scrolling when row heights follow their content and some are already
  // recorded; rows are then measured as they come into view.
  const bool live = vertical && autoRowHeights() && !rowSizes.empty();
  bool wantTip = false;
  long n = 0;
  switch (code) {
    case kSBlineUp: n = p - 1; break;
    case kSBlineDown: n = p + 1; break;
    case kSBpageUp:
      // With a client height of 200 and uniform 20 pixel rows getVisibleRows gives 11, so position
      // 15 goes back to 15 - 11 + 1 = 5. A result below the range is raised to lo by the clamp.
      n = p - (vertical ? getVisibleRows(fixedRows + static_cast<int32_t>(p), 0, 0)
                        : getVisibleCols(fixedCols + static_cast<int32_t>(p), 0)) + 1;
      break;
    case kSBpageDown:
      // A page on: the row cut off at the bottom comes to the top.
      n = p < (vertical ? rowCount : colCount)
              ? p + std::max(1, (vertical ? getVisibleRows(fixedRows + static_cast<int32_t>(p), 1, 0)
                                          : getVisibleCols(fixedCols + static_cast<int32_t>(p), 1)) - 2)
              : 0;
      break;
    case kSBthumbTrack:
      // On the first message of a drag the drawn position is noted, and getScrollPos answers with
      // it from here on. Without it a repaint during the drag would put the cells at the bar's
      // position while a tip still holds them back.
      if (sGRIDinScroll == 0) {
        sGRIDinScroll = vertical ? 2 : 1;
        sGRIDscrollPos = static_cast<int32_t>(p);
      }
      n = position & 0xFFFF;
      wantTip = tips;
      if (!sScrollStarted && (tips || live)) {
        sScrollStarted = 1;
        // Where the drag began, for kSBendScroll to compare with; sScrollStarted keeps later
        // messages of the same drag from overwriting it.
        sStartScrollVal = static_cast<int16_t>(p);
      }
      break;
    case kSBthumbPosition:
      n = position & 0xFFFF;
      wantTip = tips;
      break;
    case kSBtop: n = lo; break;
    case kSBbottom: n = hi; break;
    case kSBendScroll:
      n = p;
      // From here getScrollPos reads the bar again, so the final redraw uses the position where
      // the thumb was let go.
      sGRIDinScroll = 0;
      break;
    default: n = 0; break;
  }
  n = std::clamp(n, lo, hi);
  bool showTip = false;
  if (code == kSBendScroll && sScrollStarted && (tips || live)) {
    // The drag ends: the cells move once, from where they were drawn.
    p = std::clamp<long>(sStartScrollVal, lo, hi);
    FLDtip::close();
    sScrollTipOpen = 0;
    wantTip = false;
  }
  if (n != p) {
    if (wantTip) {
      FLDscrollTip tip;
      tip.message = msg;
      tip.position = static_cast<int32_t>(n) + 1;
      // With no text to show the drag goes on without a tip, and the cells then scroll along with
      // the thumb.
      if (scrollTip(tip) && !tip.text.empty()) {
        qpoint mouse{0, 0};
        WNDgetCursorPos(&mouse);
        FLDtip::showScrollTip(tip.text, mouse);
        sScrollTipOpen = 1;
        showTip = true;
      }
    }
    WNDsetScrollPos(hwnd, bar, n, 1);
    if (!showTip) {
      if (live && (code == kSBlineUp || code == kSBlineDown)) {
        // The row about to appear, counted from 1: the first one shown after a line up, one near
        // the bottom after a line down. Its height is settled before the redraw, and update is 0
        // because the whole grid is invalidated just below.
        const int32_t row = code == kSBlineUp ? static_cast<int32_t>(n) + fixedRows + 1
                                              : static_cast<int32_t>(n) + fixedRows + getVisibleRows(static_cast<int32_t>(n), 1, 0) + 1;
        const int32_t ht = getRowMaxHt(row, 0);
        if (ht != rowHeight && row <= rowCount) setCellHeight(row - 1, ht, 0);
      }
      cellsChanging();
      sGRIDscrollPos = static_cast<int32_t>(n);
      inval(nullptr);
      if (notify) notifyScroll(bar);
    }
  }
  // Cleared last, since the test for the end of a drag above still needs it.
  if (code == kSBendScroll) sScrollStarted = 0;
  return true;
}

// Fills in the text for a scroll position and returns 0 when tips are off for that direction. The
// text starts as that of the first column or row; in a user grid the event can replace it.
uint32_t tqfGrid::scrollTip(FLDscrollTip& tip) {
  const bool vertical = tip.message == kWMvScroll;
  if (!(vertical ? mTipsV : mTipsH)) return 0;
  fldval text;
  if (vertical) getCellData(tip.position + fixedRows, 1, text);
  else getCellData(1, tip.position + fixedCols, text);
  text.getchar(tip.text, 0);
  if (isUserGrid()) {
    gScrollTipVert = vertical ? 1 : 0;
    // Emptied first, so that a text given for an earlier position is not taken for an answer to
    // this one.
    gScrollTipVal.setchar(qnil, 0);
    fldval isVertical, at;
    isVertical.setlong(vertical ? 1 : 0);
    at.setlong(tip.position);
    if (!doFieldEdwc(kEvScrollTip, this, nullptr, kParmTipVertical, &isVertical, kParmTipPosition, &at,
                     kParmTipText, &gScrollTipVal)) {
      // A refused event leaves no text, which makes scroll move the cells instead of showing a
      // tip. A handler that accepts but gives nothing keeps the default text.
      tip.text.clear();
    } else if (!gScrollTipVal.isnull()) {
      str255 given;
      gScrollTipVal.getchar(given, 0);
      if (!given.empty()) tip.text = given;
    }
  }
  return 1;
}

// Scrolls by whole rows and columns just far enough to bring the current cell into view. The
// scroll position is found by stepping row by row, because heights and widths can differ.
void tqfGrid::checkScrollToView() {
  if (!haswindow()) return;
  int32_t r = currentRow - 1, c = currentCol - 1;
  // The current cell counts from 1 and this index from 0; a current cell in the first heading row
  // is treated as if it stood in row 1.
  if (r == 0 && fixedRows) r = 1;
  if (c == 0 && fixedCols) c = 1;
  const qrect client = clientRect();
  const qrect cell = shownCellRect(r, c);
  const int32_t top = client.top + headingRowsHeight(), left = client.left + headingColsWidth();
  if (hasscrollbar(true) && r >= fixedRows && (cell.top < top || cell.bottom > client.bottom + 1)) {
    const int32_t v = getScrollPos(1);
    int32_t i = fixedRows + v;
    int32_t t = cell.top, b = cell.bottom;
    // With 20 pixel rows, one heading row and position 5, row index 4 is shown at -20 and the band
    // ends at 20. Two steps back bring t to 20 and i from 6 to 4, so the new position is 3.
    while (t < top && i > fixedRows) {
      i--;
      t += getCellHeight(i), b += getCellHeight(i);
    }
    // The test on t ends the walk once the cell's top has reached the heading band, so a cell
    // taller than the window shows its start instead of being scrolled past.
    while (b > client.bottom + 1 && i < rowCount && t > top) {
      t -= getCellHeight(i), b -= getCellHeight(i);
      i++;
    }
    if (i - fixedRows != v) {
      // Tips are switched off for this call: with them on, scroll would open a tip for the thumb
      // position and leave the cells where they are.
      const bool tips = mTipsV;
      mTipsV = false;
      scroll(hwnd(), kWMvScroll, kSBthumbPosition, i - fixedRows, 0);
      mTipsV = tips;
    }
  }
  if (hasscrollbar(false) && c >= fixedCols && (cell.left < left || cell.right > client.right + 3)) {
    const int32_t h = getScrollPos(0);
    int32_t i = fixedCols + h;
    int32_t l = cell.left, rr = cell.right;
    while (l < left && i > fixedCols) {
      i--;
      l += getCellWidth(i), rr += getCellWidth(i);
    }
    while (rr > client.right + 3 && l > left && i < colCount) {
      l -= getCellWidth(i), rr -= getCellWidth(i);
      i++;
    }
    if (i - fixedCols != h) {
      const bool tips = mTipsH;
      mTipsH = false;
      scroll(hwnd(), kWMhScroll, kSBthumbPosition, i - fixedCols, 0);
      mTipsH = tips;
    }
  }
}

// ---------------------------------------------------------------- hit tests

int32_t tqfGrid::bandAt(const qpoint& p) const {
  const bool top = p.v < headingRowsHeight(), left = p.h < headingColsWidth();
  return top && left ? 3 : top ? 1 : left ? 2 : 0;
}

// Gives the row and column counted from 1. When no cell is hit they are left untouched, so callers
// set them to 0 beforehand.
bool tqfGrid::findCell(const qpoint* point, int32_t* col, int32_t* row) const {
  // A grid that consists of its heading row alone has no cell to find.
  if ((fixedRows && rowCount == 1) || (isDataGrid() && !fixedRows && rowCount == 0)) return false;
  if (rowCount == 0 || colCount == 0 || bandAt(*point) != 0) return false;
  const int32_t v = getScrollPos(1), h = getScrollPos(0);
  const int32_t lastRow = std::min(rowCount - 1, fixedRows + v + getVisibleRows(fixedRows + v, 1, 0));
  const int32_t lastCol = std::min(colCount - 1, fixedCols + h + getVisibleCols(fixedCols + h, 1));
  for (int32_t i = fixedRows + v; i <= lastRow; i++) {
    const qrect rr = shownCellRect(i, fixedCols + h);
    if (point->v < rr.top || point->v >= rr.bottom) continue;
    for (int32_t j = fixedCols + h; j <= lastCol; j++) {
      const qrect cr = shownCellRect(i, j);
      if (point->h >= cr.left && point->h < cr.right) {
        *row = i + 1;
        *col = j + 1;
        return true;
      }
    }
    // Rows do not overlap, so once the row is found and no column matches, no later row can.
    return false;
  }
  return false;
}

// For the heading columns it looks for a row, for the heading rows a column, and the other value
// stays 0. True does not mean a hit: a point past the last row also returns true, with both at 0.
bool tqfGrid::findFixedCell(bool headingColumns, const qpoint* point, int32_t* row, int32_t* col) const {
  if ((fixedRows && rowCount == 1) || (isDataGrid() && !fixedRows && rowCount == 0)) return false;
  *row = *col = 0;
  if (headingColumns) {
    for (int32_t i = fixedRows + getScrollPos(1); i < rowCount; i++) {
      const qrect r = shownCellRect(i, 0);
      if (r.top > point->v) break;
      if (point->v < r.bottom) {
        *row = i + 1;
        break;
      }
    }
  } else {
    for (int32_t i = fixedCols + getScrollPos(0); i < colCount; i++) {
      const qrect r = shownCellRect(0, i);
      if (r.left > point->h) break;
      // The last heading cell is drawn to the end of the band, so a click anywhere to its right
      // counts as a click on it.
      if (point->h < r.right || i == colCount - 1) {
        *col = i + 1;
        break;
      }
    }
  }
  return true;
}

// Looks for a cell boundary within kEdgeSlop pixels of the point, on either side. The index it
// gives is that of the cell before the edge, the one to be resized, and counts from 0, unlike the
// results of findCell.
bool tqfGrid::findCellEdge(bool headingColumns, const qpoint* point, int32_t* rowIndex, int32_t* colIndex,
                           uchar setCursor) {
  if (headingColumns) {
    const int32_t v = getScrollPos(1);
    const int32_t last = std::min(rowCount - 1, fixedRows + v + getVisibleRows(fixedRows + v, 1, 0));
    for (int32_t i = fixedRows + v; i <= last; i++) {
      const qrect r = shownCellRect(i, 0);
      if (std::abs(r.bottom - point->v) > kEdgeSlop) continue;
      *rowIndex = i;
      *colIndex = 0;
      if (setCursor) doSetCursor(kCursorSizeNS);
      return true;
    }
    return false;
  }
  const int32_t h = getScrollPos(0);
  const int32_t last = std::min(colCount - 1, fixedCols + h + getVisibleCols(fixedCols + h, 1));
  for (int32_t i = fixedCols + h; i <= last; i++) {
    const qrect r = shownCellRect(0, i);
    // The edge of the last column is the band's end: only its own.
    const int32_t edge = getCellLeft(i + 1) - (i >= fixedCols ? hOffset() : 0);
    (void)r;
    if (std::abs(edge - point->h) > kEdgeSlop) continue;
    *rowIndex = 0;
    *colIndex = i;
    if (setCursor) doSetCursor(kCursorSizeWE);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- the mouse

bool tqfGrid::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  // A drag takes all mouse messages that carry a point, ahead of the normal handling, until
  // endResize clears the flag.
  if (sMouseTracking) {
    // An edge being dragged: the size follows the mouse, at least the
    // confinement past the cell's start.
    const int32_t at = mDragColumns ? point->h : point->v;
    // The start is taken anew from the shown rectangle, so the size comes out right in a scrolled
    // grid too: a column shown from 120 with the mouse at 200 becomes 80 wide.
    const int32_t start = mDragColumns ? shownCellRect(0, mDragIndex).left : shownCellRect(mDragIndex, 0).top;
    const int32_t to = std::max(at, start + kResizeConfine + kEdgeSlop);
    if (to != mDragLast) {
      const int32_t size = to - start;
      if (mDragColumns) setCellWidth(mDragIndex, size, 0);
      else setCellHeight(mDragIndex, size, 0);
      mDragLast = to;
      inval(nullptr);
    }
    // The release, or the button found up (its release went elsewhere).
    if (msg == kWMlButtonUp || !WNDmouseLeftButtonDown()) endResize();
    return true;
  }
  if (msg != kWMlButtonDown) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const int32_t band = bandAt(*point);
  if (band == 1 || band == 2) {
    const bool columns = band == 2;
    // Rows are resized in the heading columns and columns in the heading rows. In design mode
    // column widths can be dragged even when colsResizable is off.
    const bool resizable = columns ? rowsResizable != 0 : (colsResizable || inDesign());
    int32_t ri = 0, ci = 0;
    const bool onEdge = findCellEdge(columns, point, &ri, &ci, resizable);
    if (!onEdge && rowCount && colCount) {
      int32_t row = 0, col = 0;
      findFixedCell(columns, point, &row, &col);
      // Kept whether or not the event is sent. One of the two is 0, as findFixedCell fills in the
      // row or the column but not both.
      sHeaderClickH = col;
      sHeaderClickV = row;
      if (mayRunMethods) sendCellEvent(kEvHeadingClick, col, row, nullptr);
    }
    if (resizable && onEdge) {
      // Called before the drag changes its first size, as scroll does before it moves the cells.
      cellsChanging();
      sMouseTracking = 1;
      mDragColumns = !columns;
      mDragIndex = mDragColumns ? ci : ri;
      mDragLast = mDragColumns ? point->h : point->v;
      WNDsetCapture(hwnd, kCaptureMouse);
    } else if (resizable) {
      doSetCursor(kCursorArrow);
    }
    return true;
  }
  if (band == 0 && rowCount && colCount) {
    int32_t row = 0, col = 0;
    if (findCell(point, &col, &row)) {
      // findCell counts from 1 and the size entries from 0. A click on a column marked as not
      // selectable is used up without moving the current cell; rows are checked this way in a data
      // grid.
      const sizeEntry* c = colSizes.findSize(col - 1);
      if (c && !c->selectable) return true;
      if (isDataGrid()) {
        const sizeEntry* r = rowSizes.findSize(row - 1);
        if (r && !r->selectable) return true;
      }
      setCurrentCell(row, col, 1, 0);
    }
  }
  return true;
}

// Ends the drag and does what the moves put off by passing 0 for update: the components, the
// scroll range and a full redraw.
void tqfGrid::endResize() {
  WNDreleaseCapture(kCaptureMouse);
  // Must be cleared, or the next mouse message would still be taken as part of the drag.
  sMouseTracking = 0;
  updateComponents();
  updateScrollRange();
  updateAllWindows(0);
  if (currentRow && currentCol) paintSingleCell(currentRow, currentCol);
}

// Sends an event with the column and row. Without a value, 0 stands in place of the parameter
// number, and false means that the event was refused.
bool tqfGrid::sendCellEvent(int32_t code, int32_t col, int32_t row, fldval* value) {
  fldval c, r;
  c.setlong(col);
  r.setlong(row);
  return doFieldEdwc(code, this, nullptr, kParmColumn, &c, kParmRow, &r, value ? kParmValue : 0, value) != 0;
}

// ---------------------------------------------------------------- messages

uint32_t tqfGrid::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                          unsigned long extra) {
  switch (msg) {
    case kWMposChanged:
      if (haswindow()) {
        // A new size changes both the page and how far the last column stretches, so the whole
        // grid is redrawn and the scroll range worked out again.
        inval(nullptr);
        updateScrollRange();
      }
      break;
    case kMsgContextMenuAsk:
      // Applies when the focus is in the grid or in a field directly inside it.
      if (tqfld* focus = smFocusField; focus == this || (focus && focus->parent() == this)) {
        const uchar saved = sCheckScrollToView;
        // Choosing the current cell again must not scroll the grid here; the saved value is put
        // back right after.
        sCheckScrollToView = 0;
        // The cell is the same one, so without force setCurrentCell would return early and
        // kGridCellChanged would not be sent.
        const uchar stored = setCurrentCell(currentRow, currentCol, 1, 1);
        sCheckScrollToView = saved;
        if (!stored) return 2;
      }
      break;
    case kMsgLineAtPoint:
      if (wParam == kAskLineAtPoint && lParam != 0 && extra != 0 && rowCount) {
        const auto* xy = reinterpret_cast<const int32_t*>(lParam);
        const qpoint p{static_cast<int16_t>(xy[1]), static_cast<int16_t>(xy[0])};
        int32_t row = 0, col = 0;
        findCell(&p, &col, &row);
        if (row && isDataGrid() && fixedRows) row--;
        reinterpret_cast<fldval*>(extra)->setlong(row);
        return 1;
      }
      break;
    case kMsgCtrlTabOut:
      return 1;
    default:
      break;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}
