// The string grid's cells, current cell, places and redraw requests, its
// cell editor's link, and its painting.

#include "fields/tqfstrgrid.h"

#include <algorithm>

#include "platform/fontcache.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

tqfStringGrid::tqfStringGrid(FLDcreateStruct* create, short columns)
    : tqfld(create), mColumns(columns), mWidths(static_cast<size_t>(columns), kDefaultWidth) {}

tqfStringGrid::~tqfStringGrid() = default;

void tqfStringGrid::setrows(int32_t rows) {
  mCells.resize(static_cast<size_t>(std::max(rows, 0)), std::vector<std::string>(static_cast<size_t>(mColumns)));
  if (mRow > rowcount()) mRow = rowcount();
}

void tqfStringGrid::setcell(int32_t row, short column, const std::string& text) {
  if (row < 1 || row > rowcount() || column < 1 || column > mColumns) return;
  mCells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = text;
}

const std::string& tqfStringGrid::cell(int32_t row, short column) const {
  static const std::string none;
  if (row < 1 || row > rowcount() || column < 1 || column > mColumns) return none;
  return mCells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

bool tqfStringGrid::setCurrentCell(int32_t row, short column) {
  if (row < 1 || row > rowcount() || column < 1 || column > mColumns) return false;
  // The request carries the target cell: the row in the high half.
  if (mRow != 0 && editorRequest(kEdValidate, static_cast<intptr_t>(row) << 16 | column) == 0) return false;
  mRow = row;
  mColumn = column;
  editorRequest(kEdSetData, 0);
  return true;
}

bool tqfStringGrid::movebykey(vchar vk, bool shift) {
  // A grid of its heading row alone does not move.
  if (rowcount() <= kFixedRows || mColumns <= kFixedCols) return false;
  const int32_t firstrow = kFixedRows + 1;
  const short firstcol = kFixedCols + 1;
  int32_t row = std::max(mRow, firstrow);
  short col = std::max(mColumn, firstcol);
  switch (vk) {
    case vkUp: row--; break;
    case vkDown: row++; break;
    case vkTab:
      if (shift) {
        if (--col < firstcol) {
          // Back into the heading column: the previous row's last column,
          // except in the first data row.
          if (row == firstrow) col = firstcol;
          else {
            row--;
            col = mColumns;
          }
        }
      } else if (++col > mColumns) {
        if (row == rowcount()) {
          if (!mExtendList || isReadOnly()) return false;
          setrows(rowcount() + 1);
        }
        row++;
        col = firstcol;
      }
      break;
    default:
      return false;
  }
  row = std::clamp(row, firstrow, rowcount());
  if (row == mRow && col == mColumn) return false;
  return setCurrentCell(row, col);
}

bool tqfStringGrid::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && hasfocus() && !k->iscontrol()) {
    const vchar vk = k->getvchar();
    if (vk == vkTab || vk == vkUp || vk == vkDown) {
      movebykey(vk, k->isshift());
      return true;
    }
  }
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

void tqfStringGrid::setCellWidth(short column, int16_t width) {
  if (column >= 1 && column <= mColumns && width > 0) mWidths[static_cast<size_t>(column - 1)] = width;
}

int16_t tqfStringGrid::getCellWidth(short column) const {
  return column >= 1 && column <= mColumns ? mWidths[static_cast<size_t>(column - 1)] : 0;
}

qrect tqfStringGrid::cellRect(int32_t row, short column) const {
  int32_t left = 0;
  for (short c = 1; c < column && c <= mColumns; c++) left += getCellWidth(c);
  const int32_t top = (row - 1) * kRowHeight;
  return qrect{top, left, top + kRowHeight - 1, left + getCellWidth(column) - 1};
}

bool tqfStringGrid::findCell(const qpoint& point, int32_t& row, short& column) const {
  row = 0;
  column = 0;
  if (point.v < 0 || point.h < 0) return false;
  const int32_t r = point.v / kRowHeight + 1;
  if (r > rowcount()) return false;
  int32_t left = 0;
  for (short c = 1; c <= mColumns; c++) {
    left += getCellWidth(c);
    if (point.h < left) {
      row = r;
      column = c;
      return true;
    }
  }
  return false;
}

void tqfStringGrid::invalRow(int32_t row) {
  if (row < 1 || row > rowcount()) return;
  mInvalidated.push_back(row);
  if (!haswindow()) return;
  qrect r = cellRect(row, 1);
  r.right = cellRect(row, mColumns).right;
  inval(&r);
}

void tqfStringGrid::invalCell(int32_t row, short column) {
  if (row < 1 || row > rowcount()) return;
  mInvalidated.push_back(row);
  if (!haswindow()) return;
  const qrect r = cellRect(row, column);
  inval(&r);
}

tqfStringGridEdit* tqfStringGrid::celleditor() const {
  return tqfld::isValid(mEditor) && mEditor->uniqueid() == mEditorUnique ? mEditor : nullptr;
}

void tqfStringGrid::setcelleditor(tqfStringGridEdit* editor) {
  mEditor = editor;
  mEditorUnique = editor ? editor->uniqueid() : 0;
}

bool tqfStringGrid::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  eraseBackGroundRect(hwnd, ps->dc, client);
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  for (int32_t row = 1; row <= rowcount(); row++) {
    if (cellRect(row, 1).top > client.bottom) break;
    for (short column = 1; column <= mColumns; column++) {
      const qrect r = cellRect(row, column);
      if (r.left > client.right) break;
      if (row == 1 || column == 1) paintFixedCell(ps->dc, row, column, r);
      else paintCell(ps->dc, row, column, r);
    }
  }
  GDIendText(ps->dc, &spec);
  return true;
}

void tqfStringGrid::paintFixedCell(HDCstruct* dc, int32_t row, short column, const qrect& r) {
  theme::fill(dc, r, kFixedColour);
  paintCellLines(dc, r);
  paintCellText(dc, row, column, r);
}

void tqfStringGrid::paintCell(HDCstruct* dc, int32_t row, short column, const qrect& r) {
  theme::fill(dc, r, kCellColour);
  paintCellLines(dc, r);
  paintCellText(dc, row, column, r);
}

void tqfStringGrid::paintCellLines(HDCstruct* dc, const qrect& r) const {
  theme::line(dc, r.left, r.bottom, r.right, r.bottom, gridLineColor());
  theme::line(dc, r.right, r.top, r.right, r.bottom, gridLineColor());
}

void tqfStringGrid::paintCellText(HDCstruct* dc, int32_t row, short column, const qrect& r) const {
  const std::string& text = cell(row, column);
  if (text.empty()) return;
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  const int32_t height = GDIfontPart(dc, kFontPartHeight);
  GDIsetTextColor(dc, GDIresolveColor(textspec().colour));
  // A text wider than its cell runs under the next cell, painted after it.
  GDIdrawText(dc, r.left + kTextMargin, r.top + (r.bottom - r.top + 1 - height) / 2,
              reinterpret_cast<const uchar*>(text.data()), length, kJstLeft);
}
