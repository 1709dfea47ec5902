// The string grid and the data grid over the grid base: their
// properties, the cell keys, the painting of fixed and ordinary cells, and
// the data grid's cell editing (a text editor on the current cell, check
// boxes for boolean cells) whose stored edits mark the grid modified so
// that the framework fetches its list with the next event.

#include <algorithm>
#include <cstring>
#include <memory>

#include "components/webgrid/webgrid.h"

namespace webgrid {

namespace {

// Properties of the string grid.
enum : int32_t {
  kPropWidths = -657, kPropGridLine = -902, kPropGridColour2 = -904, kPropRows = -757, kPropCols = -758,
  kPropAutoExtend = -475, kPropCurCol = -717, kPropCurRow = -718, kPropFixedCols = -739, kPropFixedRows = -740,
  kPropColWidth = -741, kPropRowHeight = -742, kPropHeadingMouse = -267, kPropDateFormat = 4016,
  kPropRowsRead = -815, kPropColsRead = -814,
};
// Properties of the data grid.
enum : int32_t {
  kPropUserCols = -997, kPropAlign = -998, kPropCellType = -999, kPropPicker = -1000, kPropEnterable = -1001,
  kPropFill = -1002, kPropTextColour = -1003, kPropWidth = -1004, kPropPropColumn = -1005, kPropDataColumn = -1006,
  kPropMultiLine = -365, kPropColumnNames = -366, kPropSettings = 3, kPropPictureOption = 4, kPropRowSelect = 5,
  kPropHeadFill = -1039, kPropHeadText = -1040, kPropBoolTexts = 6, kPropCheckBoxes = 7, kPropSelectable = -1046,
};
// The display formats property 4016 takes.
constexpr int32_t kFirstDateFormat = 20000, kLastDateFormat = 20005;
// Fixed cells are filled with the solid pattern (pattern 0, which paints in
// the current text colour) in the system colour of headings.
constexpr uint32_t kHeadingFill = GDI_COLOR_3DFACE;
constexpr int32_t kTextInset = 3;
constexpr int32_t kCheckSize = 10;

int32_t calledId(EXTCompInfo* eci) { return eci && eci->parms ? eci->parms->id : 0; }

bool paramValue(EXTCompInfo* eci, EXTfldval& out) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return false;
  out.setFldVal(p->value);
  return true;
}

void resultLong(EXTCompInfo* eci, int32_t n) {
  EXTfldval v;
  v.setLong(n);
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
}

void resultText(EXTCompInfo* eci, const std::string& text) {
  EXTfldval v;
  v.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())), static_cast<int32_t>(text.size()));
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
}

int32_t typeOf(const EXTfldval& v) {
  int32_t type = 0;
  v.getType(type);
  return type;
}

std::string textOf(const EXTfldval& v) {
  uint8_t buffer[kMaxCellText];
  int32_t length = 0;
  v.getChar(sizeof buffer, buffer, length);
  return std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(std::max(0, length)));
}

// The right and bottom grid lines of a cell.
void gridLines(HDCstruct* dc, const qrect& r, uint32_t colour) {
  fill(dc, qrect{r.top, r.right, r.bottom, r.right}, colour);
  fill(dc, qrect{r.bottom, r.left, r.bottom, r.right}, colour);
}

}  // namespace

// ---------------------------------------------------------------- string grid

tqfStringGrid::tqfStringGrid(HWNDstruct* hwnd) : tqfGrid(hwnd) {
  mCompId = kStringGridId;
  mColWidth = 90;
  mRowHeight = 17;
}

void tqfStringGrid::setup() {
  checkList();
  if (!mEdit) mEdit = makeEditor();
}

tqfStringGridEdit* tqfStringGrid::makeEditor() { return new tqfStringGridEdit(createChildHWND(hwnd()), this); }

intptr_t tqfStringGrid::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                EXTCompInfo* eci) {
  if ((msg == kMsgEditState || msg == kMsgEditCommand) && mEdit && editorOpen()) {
    const intptr_t r = mEdit->WndProc(hwnd, msg, wParam, lParam, eci);
    invalCell(mCurRow, mCurCol);
    return r;
  }
  return tqfGrid::WndProc(hwnd, msg, wParam, lParam, eci);
}

void tqfStringGrid::setDefaults() {
  tqfGrid::setDefaults();
  if (mEdit) mEdit->setDefaults();
}

namespace {
// The selection's end that selects the whole of an editor's text.
constexpr int32_t kSelectAll = 100000000;
}  // namespace

void tqfStringGrid::setEditorText() {
  if (!mEdit) return;
  EXTfldval v;
  getCellData(mCurRow, mCurCol, v);
  const std::string t = textOf(v);
  mEdit->setText(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()));
  mEdit->setSelection(0, kSelectAll);
  mEdit->scrollTo(0, 0, 1);
}

void tqfStringGrid::loadEditorText() {
  if (!mEdit) return;
  setEditorText();
  mEdit->mTextLoaded = 1;
}

void tqfStringGrid::killFocus() {
  tqfGrid::killFocus();
  if (mEdit) mEdit->killFocus();
}

tqfStringGrid::~tqfStringGrid() {
  delete mEdit;
  dropownlist(mColumnSettings);
}

std::string tqfStringGrid::columnWidths() const {
  std::string out;
  for (int32_t c = 0; c < mCols; ++c) {
    if (c) out += ',';
    const auto it = mColSizes.find(c);
    out += it != mColSizes.end() && it->second.autoWidth ? std::string("T") : std::to_string(getCellWidth(c));
  }
  return out;
}

int32_t tqfStringGrid::nameWidth(int32_t col) {
  EXTfldval name;
  getCellData(1, col, name);
  const std::string t = textOf(name);
  if (t.empty()) return mColWidth;
  HDCstruct* dc = WNDstartDraw(mHwnd);
  if (!dc) return mColWidth;
  const int32_t w = GDItextWidth(dc, reinterpret_cast<uint8_t*>(const_cast<char*>(t.data())),
                                 static_cast<int16_t>(std::min<size_t>(t.size(), 255)));
  WNDendDraw(mHwnd, dc);
  return w + 9;
}

void tqfStringGrid::setColumnWidths(const std::string& text) {
  cellsChanging();
  std::string rest = text;
  for (int32_t c = 0; c < mCols; ++c) {
    const size_t comma = rest.find(',');
    const std::string piece = rest.substr(0, std::min<size_t>(comma, 80));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    int32_t width = mColWidth;
    if (!piece.empty() && piece[0] == 'T') {
      // Wide enough for the column's name.
      addSizeEn(mColSizes, c, mColWidth).autoWidth = 1;
      width = nameWidth(c + 1);
    } else {
      if (auto it = mColSizes.find(c); it != mColSizes.end()) it->second.autoWidth = 0;
      if (!piece.empty()) width = std::atoi(piece.c_str());
    }
    // Laid out (and the editor placed over its cell) once, at the last.
    setCellWidth(c, std::clamp(width, kMinSize, 32767), c == mCols - 1);
  }
  saveUserDefinedColsWidths();
  inval();
}

void tqfStringGrid::saveUserDefinedColsWidths() {
  dropownlist(mColumnSettings);
  mColumnSettings = new EXTqlist(kListStandard);
  EXTqlist& l = *mColumnSettings;
  static const struct {
    const char* name;
    int32_t type;
  } kColumns[] = {{"kind", kExtTypeInteger},        {"number", kExtTypeInteger},    {"size", kExtTypeInteger},
                  {"align", kExtTypeInteger},       {"celltype", kExtTypeInteger},  {"picker", kExtTypeCharacter},
                  {"enterable", kExtTypeInteger},   {"fill", kExtTypeInteger},      {"text", kExtTypeInteger},
                  {"datacol", kExtTypeInteger},     {"picture", kExtTypeCharacter}, {"headfill", kExtTypeInteger},
                  {"headtext", kExtTypeInteger},    {"selectable", kExtTypeInteger}, {"hasselectable", kExtTypeInteger}};
  for (const auto& c : kColumns) {
    str255 name(c.name);
    l.addCol(c.type, 0, c.type == kExtTypeCharacter ? 255 : 0, &name);
  }
  const auto put = [&](int32_t row, int16_t col, int32_t n) {
    EXTfldval v;
    v.setLong(n);
    l.putColVal(row, col, v);
  };
  const auto putText = [&](int32_t row, int16_t col, const std::string& t) {
    EXTfldval v;
    v.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(t.data())), static_cast<int32_t>(t.size()));
    l.putColVal(row, col, v);
  };
  if (!mUniformRows)
    for (const auto& [key, e] : mRowSizes) {
      const int32_t r = l.insertRow();
      put(r, 1, 1);
      put(r, 2, key);
      put(r, 3, e.size);
    }
  for (const auto& [key, e] : mColSizes) {
    const int32_t r = l.insertRow();
    put(r, 1, 2);
    put(r, 2, key);
    put(r, 3, e.size);
    put(r, 4, e.alignment);
    put(r, 5, e.cellType);
    putText(r, 6, e.pickerList);
    put(r, 7, e.enterable ? 1 : 0);
    put(r, 8, static_cast<int32_t>(e.fillColour));
    put(r, 9, static_cast<int32_t>(e.textColour));
    put(r, 10, e.dataColumn);
    putText(r, 11, e.pictureFormat.substr(0, 15));
    put(r, 12, static_cast<int32_t>(e.headFillColour));
    put(r, 13, static_cast<int32_t>(e.headTextColour));
    put(r, 14, e.selectable ? 1 : 0);
    put(r, 15, 1);
  }
}

void tqfStringGrid::restoreUserDefinedColsWidths() {
  if (!mColumnSettings) return;
  EXTqlist& l = *mColumnSettings;
  const auto get = [&](int32_t row, int16_t col) {
    EXTfldval v;
    l.getColVal(row, col, v);
    return v.getLong();
  };
  const auto getText = [&](int32_t row, int16_t col, size_t most) {
    EXTfldval v;
    l.getColVal(row, col, kExtTypeCharacter, 0, v);
    return textOf(v).substr(0, most);
  };
  if (!mUniformRows)
    for (int32_t r = 1; r <= l.rowCnt(); ++r)
      if (get(r, 1) == 1) setCellHeight(get(r, 2), static_cast<int16_t>(get(r, 3)), false);
  if (l.rowCnt() == 0) {
    for (int32_t c = 0; c < mCols; ++c) setCellWidth(c, mColWidth, false);
    return;
  }
  for (int32_t r = 1; r <= l.rowCnt(); ++r) {
    if (get(r, 1) != 2) continue;
    const int32_t key = get(r, 2);
    const int16_t width = static_cast<int16_t>(get(r, 3));
    if (key < 0 || key > 32767) continue;
    setCellWidth(key, std::max<int32_t>(width, kMinSize), false);
    sizeEntry& e = mColSizes[key];  // made by setCellWidth
    e.alignment = get(r, 4);
    e.cellType = get(r, 5);
    e.pickerList = getText(r, 6, 255);
    e.enterable = (get(r, 7) & 0xFF) == 1;
    e.fillColour = static_cast<uint32_t>(get(r, 8));
    e.textColour = static_cast<uint32_t>(get(r, 9));
    e.dataColumn = get(r, 10);
    e.pictureFormat = getText(r, 11, 15);
    e.headFillColour = static_cast<uint32_t>(get(r, 12));
    e.headTextColour = static_cast<uint32_t>(get(r, 13));
    if (e.headFillColour == 0 && e.headTextColour == 0) e.headFillColour = e.headTextColour = GDI_COLOR_QDEFAULT;
    if (get(r, 15) & 1) e.selectable = get(r, 14) != 0;
  }
}

intptr_t tqfStringGrid::udAttrib(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  const int32_t id = calledId(eci);
  struct longProp {
    int32_t id;
    int32_t tqfStringGrid::*member;
  };
  static const longProp kLongs[] = {
      {kPropFixedCols, &tqfGrid::mFixedCols}, {kPropFixedRows, &tqfGrid::mFixedRows},
      {kPropColWidth, &tqfGrid::mColWidth},   {kPropRowHeight, &tqfGrid::mRowHeight},
  };
  // The counts are also given read-only.
  if (msg == kCompCanAssign) return id != kPropRowsRead && id != kPropColsRead;
  if (msg == kCompGetProperty) {
    for (const auto& p : kLongs)
      if (p.id == id) return resultLong(eci, this->*p.member), 1;
    switch (id) {
      case kPropRows:
      case kPropRowsRead: resultLong(eci, mRows); return 1;
      case kPropCols:
      case kPropColsRead: resultLong(eci, mCols); return 1;
      case kPropCurRow: resultLong(eci, mCurRow); return 1;
      case kPropCurCol: resultLong(eci, mCurCol); return 1;
      case kPropAutoExtend: resultLong(eci, mAutoExtend); return 1;
      case kPropHeadingMouse: resultLong(eci, mColResize); return 1;
      case kPropGridLine: resultLong(eci, static_cast<int32_t>(mGridLineColor)); return 1;
      case kPropGridColour2: resultLong(eci, static_cast<int32_t>(mGridColor2)); return 1;
      case kPropWidths: resultText(eci, columnWidths()); return 1;
      default: return tqfGrid::udAttrib(msg, wParam, lParam, eci);
    }
  }
  if (msg != kCompSetProperty) return tqfGrid::udAttrib(msg, wParam, lParam, eci);
  EXTfldval v;
  if (!paramValue(eci, v)) return 0;
  const int32_t n = v.getLong();
  for (const auto& p : kLongs)
    if (p.id == id) {
      const bool size = id == kPropColWidth || id == kPropRowHeight;
      if (n < 0 || n > 32767 || (size && n < 1)) return 0;
      this->*p.member = n;
      dataChanged(true);
      return 1;
    }
  switch (id) {
    case kPropCurRow: setCurrentCell(n, mCurCol, true, false); return 1;
    case kPropCurCol: setCurrentCell(mCurRow, n, true, false); return 1;
    case kPropAutoExtend: mAutoExtend = n != 0; return 1;
    case kPropHeadingMouse: mColResize = n != 0; return 1;
    case kPropGridLine:
    case kPropGridColour2:
      // "No colour" is taken as the grid-line colour.
      (id == kPropGridLine ? mGridLineColor : mGridColor2) =
          static_cast<uint32_t>(n) == GDI_COLOR_QDEFAULT ? GDI_COLOR_3DFACE : static_cast<uint32_t>(n);
      inval();
      return 1;
    case kPropWidths: setColumnWidths(textOf(v)); return 1;
    case kPropRows:
    case kPropCols: setCount(id == kPropCols, n); return 1;
    default: return tqfGrid::udAttrib(msg, wParam, lParam, eci);
  }
}

void tqfStringGrid::setCount(bool columns, int32_t n) {
  // Without a list of the user's the shape is the grid's own; the column
  // count is also the one a data grid of user-defined columns keeps.
  if (n > 32767) return;
  n = std::max<int32_t>(n, 1);
  saveUserDefinedColsWidths();
  (columns ? mCols : mRows) = n;
  if (columns) mSavedColCount = n;
  restoreUserDefinedColsWidths();
  updateComponents();
  updateScrollRange();
  for (HWNDstruct* band : {mTopBand, mLeftBand})
    if (band) WNDinvalidateRect(band, nullptr);
  inval();
}

bool tqfStringGrid::inSetFocus = false;

void tqfStringGrid::setFocus() {
  if (inSetFocus) return;
  inSetFocus = true;
  checkList1();
  tqfGrid::setFocus();
  const int32_t lines = mList ? mList->rowCnt() : 0;
  const bool needsLoading = mEdit && !mEdit->mTextLoaded;
  const bool extend = !mDisabled && mActive && mAutoExtend && (lines == 0 || lines < mFixedRows);
  if (extend) doRowExtend();
  if (extend || needsLoading) setCurrentCell(mFixedRows + 1, mFixedCols + 1, true, true);
  if (mEdit && mRows && mCols) mEdit->setFocus();
  else notify(kNotifyFocusNoEditor);
  inSetFocus = false;
}

intptr_t tqfStringGrid::notify(uintptr_t code) {
  if (code != 1) return tqfGrid::notify(code);
  if (mDesign) return 0;
  EXTfldval params[3];
  params[0].setLong(mCurCol);
  params[1].setLong(mCurRow);
  getCellData(mCurRow, mCurCol, params[2]);
  ECOsendEvent(mHwnd, kEventCellChanged, params, 3, kExtEventQueue);
  return 1;
}

bool tqfStringGrid::doCellKey(EXTwndKey* key) {
  if (!key || !(key->flags & EXTwndKey::kVirtual)) return false;
  int32_t row = mCurRow, col = mCurCol;
  const int32_t firstRow = mFixedRows + 1, firstCol = mFixedCols + 1;
  // Page Up, Page Down, Home and End move only rows, and only while whole
  // rows are selected (End to the last row's first cell).
  const int32_t scrolled = mFixedRows + mVPos;
  // A grid that extends itself does so only while enabled and active.
  const auto extend = [&] { return mAutoExtend && !mDisabled && mActive && doRowExtend(); };
  switch (key->character) {
    case kVkUp: row = std::max(firstRow, row - 1); break;
    case kVkDown:
      if (row >= mRows && extend()) row = mRows;
      else row = std::min(mRows, row + 1);
      break;
    case kVkPageDown:
    case kVkPageUp:
    case kVkHome:
    case kVkEnd:
      if (!mRowSelect) return false;
      if (key->character == kVkPageDown) row += getVisibleRows(scrolled);
      else if (key->character == kVkPageUp) row = scrolled + 1 - getVisibleRows(scrolled);
      else row = key->character == kVkHome ? firstRow : mRows;
      if (key->character == kVkHome || key->character == kVkEnd) col = firstCol;
      row = std::clamp(row, firstRow, std::max(firstRow, mRows));
      break;
    case kVkEscape:
      // The editor's text goes back to what the cell holds.
      loadEditorText();
      return true;
    case kVkTab:
      if (key->flags & EXTwndKey::kShift) {
        if (col > firstCol) --col;
        else if (row > firstRow) row--, col = mCols;
      } else if (col < mCols) {
        ++col;
      } else if (row < mRows || extend()) {
        // The last cell: a new row when the grid extends itself.
        ++row;
        col = firstCol;
      }
      break;
    default: return false;
  }
  // Columns the user may not select are stepped over in the key's way;
  // with none selectable the key does nothing.
  if (!anySelectable()) return true;
  const bool back = key->character == kVkTab && (key->flags & EXTwndKey::kShift);
  while (!selectable(col)) {
    if (key->character == kVkTab) {
      col += back ? -1 : 1;
      if (col > mCols && row < mRows) ++row, col = firstCol;
      else if (col < firstCol && row > firstRow) --row, col = mCols;
      else if (col > mCols || col < firstCol) return true;
    } else if (key->character == kVkUp && row > firstRow) {
      --row;
    } else if (key->character == kVkDown && row < mRows) {
      ++row;
    } else {
      return true;
    }
  }
  const int32_t before = mCurRow;
  setCurrentCell(row, col, true, false);
  if (mCurRow != before) cellKeyMovedRow();
  return true;
}

intptr_t tqfStringGrid::key(HWNDstruct*, uint32_t msg, EXTwndKey* key) {
  if (msg != kMsgKeyDown) return 1;
  return doCellKey(key) ? 0 : 1;
}

void tqfStringGrid::drawCellText(HDCstruct* dc, const qrect& r, const uint8_t* text, int32_t length,
                                 int32_t alignment, uint32_t textColour) {
  if (length <= 0) return;
  qrect clip{r.top, r.left + 1, r.bottom - 1, r.right - 1};
  GDIintersectClipRect(dc, &clip);
  GDIsetTextColor(dc, GDIgetRealColor(textColour));
  // One line centred in the cell; lines (ended by returns) from its top.
  const int32_t fontHeight = GDIfontHeight(dc);
  const std::string all(reinterpret_cast<const char*>(text), static_cast<size_t>(std::min<int32_t>(length, kMaxCellText)));
  const std::vector<gridTextLine> lines = gridTextLines(dc, all, 0, false);
  int32_t top = lines.size() > 1 ? r.top + 1 : r.top + std::max(0, (r.bottom - r.top + 1 - fontHeight) / 2);
  const int32_t x = alignment == 1 ? r.right - kTextInset : alignment == 2 ? (r.left + r.right) / 2 : r.left + kTextInset;
  for (size_t n = 0; n < lines.size() && top <= r.bottom; ++n, top += fontHeight) {
    const int32_t stop = lines[n].end;
    if (stop > lines[n].start)
      GDIdrawText(dc, x, top, reinterpret_cast<uint8_t*>(const_cast<char*>(all.data())) + lines[n].start,
                  static_cast<int16_t>(stop - lines[n].start), alignment);
  }
  GDIclearClip(dc);
}

void tqfStringGrid::startPaint(HDCstruct*) { mHeadingBorder.style = kWNDborderRaisedHeading; }

void tqfStringGrid::paintFixedCell(HWNDstruct* hwnd, HDCstruct* dc, qrect* r, int32_t row, int32_t col) {
  fill(dc, *r, kHeadingFill);
  WNDpaintBorder(hwnd, dc, r, &mHeadingBorder);
  EXTfldval v;
  getCellData(row, col, v);
  const std::string t = textOf(v);
  drawCellText(dc, *r, reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()), 0, mTextSpec.colour);
}

void tqfStringGrid::paintCell(HDCstruct* dc, qrect* r, int32_t row, int32_t col, bool current) {
  const bool hilite = current || (mRowSelect && row == mCurRow);
  fill(dc, *r, hilite && mHasFocus ? kColourHighlight : mBackColor);
  gridLines(dc, *r, mGridLineColor);
  EXTfldval v;
  getCellData(row, col, v);
  const std::string t = textOf(v);
  drawCellText(dc, *r, reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()), 0,
               hilite && mHasFocus ? kColourHighlightText : mTextSpec.colour);
}

// ---------------------------------------------------------------- data grid

tqfDataGrid::tqfDataGrid(HWNDstruct* hwnd) : tqfStringGrid(hwnd) {
  mCompId = kDataGridId;
  mColWidth = 90;
  mCurRow = 1;
  mCurCol = 1;
  str255 text;
  if (RESloadString(gInstLib, 5500, text) && text.len()) mFalseText.assign(reinterpret_cast<char*>(text.chars()), text.len());
  if (RESloadString(gInstLib, 5501, text) && text.len()) mTrueText.assign(reinterpret_cast<char*>(text.chars()), text.len());
}

tqfDataGrid::~tqfDataGrid() {
  delete mMeasureEdit;
  delete mDropListEdit;
  delete mPictureEdit;
  delete mComboEdit;
  dropownlist(mColumnNames);
}

sizeEntry& tqfDataGrid::columnRecord(int32_t col) {
  const auto it = mColSizes.find(col - 1);
  return it != mColSizes.end() ? it->second : addSizeEn(mColSizes, col - 1, mColWidth);
}

int32_t tqfDataGrid::listColumn(int32_t col) const {
  if (!mUserDefinedCols) return col;
  const auto it = mColSizes.find(col - 1);
  return it != mColSizes.end() && it->second.dataColumn > 0 ? it->second.dataColumn : col;
}

int32_t tqfDataGrid::columnType(int32_t col) const {
  int32_t type = 0;
  int16_t subtype = 0;
  const int32_t lc = listColumn(col);
  if (!mList || lc < 1 || lc > mList->colCnt()) return 0;
  mList->getColType(static_cast<int16_t>(lc), type, subtype);
  return type;
}

bool tqfDataGrid::enterable(int32_t col) {
  if (mDisabled || !mActive) return false;
  return !mUserDefinedCols || columnRecord(col).enterable;
}

void tqfDataGrid::checkList() { tqfGrid::checkList(); }

void tqfDataGrid::headerText(int32_t col, EXTfldval& out) {
  if (mColumnNames && col <= mColumnNames->rowCnt()) {
    mColumnNames->getColVal(col, 1, kExtTypeCharacter, 0, out);
    return;
  }
  str255 name;
  const int32_t lc = listColumn(col);
  if (mList && lc >= 1 && lc <= mList->colCnt()) mList->getCol(static_cast<int16_t>(lc), name);
  out.setChar(name, 0);
}

void tqfDataGrid::getCellData(int32_t row, int32_t col, EXTfldval& value) {
  if (row <= mFixedRows) {
    headerText(col, value);
    return;
  }
  const int32_t lr = listRow(row), lc = listColumn(col);
  if (!mList || lc < 1 || lc > mList->colCnt() || lr < 1 || lr > mList->rowCnt()) return;
  if (columnType(col) == kExtTypeBoolean) {
    EXTfldval v;
    mList->getColVal(lr, static_cast<int16_t>(lc), v);
    const std::string& t = v.getBool() == 2 ? mTrueText : mFalseText;
    value.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(t.data())), static_cast<int32_t>(t.size()));
    return;
  }
  if (columnType(col) == kExtTypeDate && mDateFormat) {
    EXTfldval v;
    mList->getColVal(lr, static_cast<int16_t>(lc), v);
    if (dateText(v, mDateFormat - kFirstDateFormat, value)) return;
  }
  mList->getColVal(lr, static_cast<int16_t>(lc), kExtTypeCharacter, 0, value);
}

namespace {

// The runtime's date format of a subtype made a display format while the
// scope lasts (the conversions between dates and text then use it), and
// set back after; inactive when the format is empty or the framework
// cannot exchange formats.
class displayFormat {
 public:
  displayFormat(int32_t kind, int16_t& subtype) {
    std::string format;
    gGetFormatAndDp(format, kind, subtype);
    mSubtype = subtype;
    if (format.empty()) return;
    const std::string codes = programDateCodes(format);
    mKept = str80(static_cast<int32_t>(codes.size()), codes.c_str());
    mExchanged = ECOsetDTformat(mKept, mSubtype) != 0;
  }
  ~displayFormat() {
    if (mExchanged) ECOsetDTformat(mKept, mSubtype);
  }
  displayFormat(const displayFormat&) = delete;
  displayFormat& operator=(const displayFormat&) = delete;
  bool active() const { return mExchanged; }

 private:
  bool mExchanged = false;
  str80 mKept;
  int16_t mSubtype = 0;
};

}  // namespace

bool tqfDataGrid::dateText(EXTfldval& date, int32_t kind, EXTfldval& out) {
  int16_t subtype = 0;
  const displayFormat shown(kind, subtype);
  if (!shown.active()) return false;
  // The date in the format's subtype, as text in the display format.
  datestamptype stamp{};
  uint8_t ok = 0;
  date.getDate(stamp, subtype, &ok);
  if (!ok) return false;
  EXTfldval converted;
  converted.setDate(stamp, subtype);
  str255 text;
  converted.getChar(text);
  out.setChar(text);
  return true;
}

bool tqfDataGrid::dateOfText(EXTfldval& text, int32_t kind) {
  int16_t subtype = 0;
  const displayFormat shown(kind, subtype);
  if (!shown.active()) return false;
  text.conv(kExtTypeDate, subtype);
  return true;
}

intptr_t tqfDataGrid::udAttrib(uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  const int32_t id = calledId(eci);
  // The column properties act on the column that -1005 names.
  struct columnProp {
    int32_t id;
    int32_t sizeEntry::*member;
  };
  static const columnProp kColumnLongs[] = {
      {kPropAlign, &sizeEntry::alignment}, {kPropCellType, &sizeEntry::cellType}, {kPropWidth, &sizeEntry::size},
      {kPropDataColumn, &sizeEntry::dataColumn},
  };
  if (msg == kCompGetProperty) {
    for (const auto& p : kColumnLongs)
      if (p.id == id) return resultLong(eci, mPropColumn >= 0 ? columnRecord(mPropColumn + 1).*p.member : 0), 1;
    switch (id) {
      case kPropPropColumn: resultLong(eci, mPropColumn + 1); return 1;
      case kPropUserCols: resultLong(eci, mUserDefinedCols); return 1;
      case kPropMultiLine: resultLong(eci, mMultiLineCells); return 1;
      case kPropCheckBoxes: resultLong(eci, mCheckBoxes); return 1;
      case kPropRowSelect: resultLong(eci, mRowSelect); return 1;
      case kPropPictureOption: resultLong(eci, mPictureEditOption); return 1;
      case kPropDateFormat: resultLong(eci, mDateFormat); return 1;
      case kPropEnterable: resultLong(eci, mPropColumn >= 0 ? columnRecord(mPropColumn + 1).enterable : 1); return 1;
      case kPropSelectable: resultLong(eci, mPropColumn >= 0 ? columnRecord(mPropColumn + 1).selectable : 1); return 1;
      case kPropBoolTexts: resultText(eci, mFalseText + "," + mTrueText); return 1;
      case kPropPicker: resultText(eci, mPropColumn >= 0 ? columnRecord(mPropColumn + 1).pickerList : std::string()); return 1;
      case kPropSettings: {
        EXTfldval v;
        getUDsettings(v);
        ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
        return 1;
      }
      case kPropColumnNames: resultText(eci, getColumnNames()); return 1;
      default: return tqfStringGrid::udAttrib(msg, wParam, lParam, eci);
    }
  }
  if (msg != kCompSetProperty) return tqfStringGrid::udAttrib(msg, wParam, lParam, eci);
  EXTfldval v;
  if (!paramValue(eci, v)) return 0;
  const int32_t n = v.getLong();
  for (const auto& p : kColumnLongs)
    if (p.id == id) {
      if (mPropColumn < 0) return 0;
      if (id == kPropWidth && (n < kMinSize || n > 32767)) return 0;
      columnRecord(mPropColumn + 1).*p.member = n;
      // A cell type chooses the current cell's editor again.
      if (id == kPropCellType) setCurrentControl();
      inval();
      return 1;
    }
  switch (id) {
    case kPropPicker:
      if (mPropColumn < 0) return 0;
      columnRecord(mPropColumn + 1).pickerList = textOf(v);
      if (choosing()) setControlData();
      inval();
      return 1;
    case kPropPropColumn:
      if (n < 0 || n > 32767) return 0;
      mPropColumn = static_cast<int16_t>(n - 1);
      return 1;
    case kPropUserCols: mUserDefinedCols = n != 0; inval(); return 1;
    case kPropMultiLine:
      // The text editor wraps its lines as the cells do.
      mMultiLineCells = n != 0;
      if (mTextEdit) mTextEdit->mMultiLine = mMultiLineCells, mTextEdit->mWrap = mMultiLineCells;
      inval();
      return 1;
    case kPropCheckBoxes: mCheckBoxes = n != 0; inval(); return 1;
    case kPropRowSelect: mRowSelect = n != 0; inval(); return 1;
    case kPropPictureOption: mPictureEditOption = n != 0; return 1;
    case kPropDateFormat:
      if (n != 0 && (n < kFirstDateFormat || n > kLastDateFormat)) return 0;
      mDateFormat = n;
      inval();
      return 1;
    case kPropEnterable:
    case kPropSelectable:
      if (mPropColumn < 0) return 0;
      (id == kPropEnterable ? columnRecord(mPropColumn + 1).enterable : columnRecord(mPropColumn + 1).selectable) = n != 0;
      return 1;
    case kPropSettings: return setUDsettings(v) ? 1 : 0;
    case kPropBoolTexts: {
      const std::string t = textOf(v);
      const size_t comma = t.find(',');
      if (comma == std::string::npos) return 0;
      setBooleanStrings(t.substr(0, comma), t.substr(comma + 1));
      return 1;
    }
    case kPropColumnNames: setColumnNames(textOf(v)); return 1;
    default: return tqfStringGrid::udAttrib(msg, wParam, lParam, eci);
  }
}

void tqfDataGrid::getUDsettings(EXTfldval& out) {
  saveUserDefinedColsWidths();
  auto* copy = new EXTqlist(kListStandard);
  copy->dup(*mColumnSettings);
  out.setList(copy, 1);
  delete copy;  // the value took the list; the handle is the grid's
}

bool tqfDataGrid::setUDsettings(const EXTfldval& v) {
  if (!v.isList()) return false;
  dropownlist(mColumnSettings);
  mColumnSettings = new EXTqlist();
  v.getList(mColumnSettings, 1);
  restoreUserDefinedColsWidths();
  inval();
  return true;
}

std::string tqfDataGrid::getColumnNames() const {
  std::string all;
  for (int32_t r = 1; mColumnNames && r <= mColumnNames->rowCnt(); ++r) {
    EXTfldval v;
    mColumnNames->getColVal(r, 1, kExtTypeCharacter, 0, v);
    all += (r > 1 ? "," : "") + textOf(v);
  }
  return all;
}

void tqfDataGrid::setColumnNames(const std::string& t) {
  dropownlist(mColumnNames);
  if (!t.empty()) {
    mColumnNames = new EXTqlist(kListStandard);
    str255 heading("heading");
    mColumnNames->addCol(kExtTypeCharacter, 0, 255, &heading);
    // Up to 32000 names; the rest is left out.
    for (size_t start = 0; mColumnNames->rowCnt() < 32000;) {
      const size_t comma = t.find(',', start);
      const std::string part = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const int32_t r = mColumnNames->insertRow();
      EXTfldval cell;
      cell.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(part.data())), static_cast<int32_t>(part.size()));
      mColumnNames->putColVal(r, 1, cell);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  inval();
}

int32_t tqfDataGrid::sLastDesignCol = 1;
bool tqfDataGrid::sCurMovingOnMouse = false;

namespace {

// The column of a kind-2 row of the column-settings list that keeps each
// column property a class is designed with; the picker list is text.
struct designColumn {
  int32_t id;
  int16_t column;
};
constexpr designColumn kDesignColumns[] = {
    {kPropHeadText, 13}, {kPropHeadFill, 12}, {kPropDataColumn, 10}, {kPropWidth, 3},   {kPropTextColour, 9},
    {kPropFill, 8},      {kPropEnterable, 7}, {kPropPicker, 6},      {kPropCellType, 5}, {kPropAlign, 4},
};
constexpr int16_t kSettingsKind = 1, kSettingsKey = 2;
constexpr int32_t kColumnKind = 2;
// The properties the inspector shows again when the design column moves.
constexpr int32_t kDesignColumnProps[] = {kPropDataColumn, kPropTextColour, kPropFill,  kPropEnterable,
                                          kPropCellType,   kPropPicker,     kPropWidth};

int16_t designColumnOf(int32_t id) {
  for (const designColumn& d : kDesignColumns)
    if (d.id == id) return d.column;
  return 0;
}

// The class's property, read or written with no object to ask.
bool classProperty(int32_t id, EXTfldval& v) { return ECOgetProperty(nullptr, static_cast<int16_t>(id), v) != 0; }

// A copy of the class's column-settings list (freed with dropownlist), or
// null when it keeps none.
EXTqlist* classSettings() {
  EXTfldval v;
  if (!classProperty(kPropSettings, v) || !v.isList()) return nullptr;
  auto* list = new EXTqlist();
  v.getList(list, 1);
  return list;
}

int32_t rowLong(EXTqlist& l, int32_t row, int16_t col) {
  EXTfldval v;
  l.getColVal(row, col, v);
  return v.getLong();
}

bool isDesignRow(EXTqlist& l, int32_t row, int32_t key) {
  return rowLong(l, row, kSettingsKind) == kColumnKind && rowLong(l, row, kSettingsKey) == key;
}

// The first kind-2 row whose key is key, or 0.
int32_t designRow(EXTqlist& l, int32_t key) {
  for (int32_t r = 1; r <= l.rowCnt(); ++r)
    if (isDesignRow(l, r, key)) return r;
  return 0;
}

}  // namespace

intptr_t tqfDataGrid::fmtUdAttrib(uint32_t msg, uintptr_t, intptr_t, EXTCompInfo* eci) {
  const int32_t id = calledId(eci);
  // The host takes 0 as "may be assigned": only a column property the
  // designer may not set now is refused; the others are the host's to judge.
  const bool column = id == kPropSelectable || designColumnOf(id);
  if (msg == kCompDesignCanAssign) return column && !designCanAssign(id) ? 1 : 0;
  if (msg == kCompDesignGet) return designGet(id, eci);
  if (msg == kCompDesignSet) designSet(id, eci);
  return 0;
}

bool tqfDataGrid::designCanAssign(int32_t id) {
  // The column properties are the designer's while the columns are the
  // user's.
  if (id != kPropSelectable && !designColumnOf(id)) return false;
  EXTfldval user;
  return !classProperty(kPropUserCols, user) || user.getLong() != 1;
}

intptr_t tqfDataGrid::designGet(int32_t id, EXTCompInfo* eci) {
  if (id == kPropPropColumn) return resultLong(eci, sLastDesignCol), 1;
  const int16_t column = designColumnOf(id);
  if (!column) return 0;
  EXTqlist* list = classSettings();
  const int32_t row = list ? designRow(*list, sLastDesignCol - 1) : 0;
  EXTfldval v;
  if (row) list->getColVal(row, column, id == kPropPicker ? kExtTypeCharacter : kExtTypeInteger, 0, v);
  dropownlist(list);
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

void tqfDataGrid::designSet(int32_t id, EXTCompInfo* eci) {
  EXTfldval v;
  if (!paramValue(eci, v)) return;
  if (id == kPropPropColumn) {
    sLastDesignCol = std::max(0, v.getLong());
    for (int32_t shown : kDesignColumnProps) ECOupdatePropInsp(nullptr, shown);
    return;
  }
  const int16_t column = designColumnOf(id);
  if (!column || id == kPropHeadText || id == kPropHeadFill) return;
  EXTqlist* list = classSettings();
  if (!list) return;
  const int32_t key = sLastDesignCol - 1;
  if (!designRow(*list, key)) {
    const int32_t r = list->insertRow();
    EXTfldval cell;
    cell.setLong(kColumnKind);
    list->putColVal(r, kSettingsKind, cell);
    cell.setLong(key);
    list->putColVal(r, kSettingsKey, cell);
  }
  EXTfldval value;
  if (id == kPropPicker) {
    const std::string text = textOf(v);
    value.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())), static_cast<int32_t>(text.size()));
  } else {
    value.setLong(v.getLong());
  }
  for (int32_t r = 1; r <= list->rowCnt(); ++r)
    if (isDesignRow(*list, r, key)) list->putColVal(r, column, value);
  EXTfldval stored;
  stored.setList(list, 1);
  delete list;  // the value took the list
  ECOsetProperty(nullptr, static_cast<int16_t>(kPropSettings), stored);
}

tqfStringGridEdit* tqfDataGrid::makeEditor() {
  // Each editor on a window of its own over the cells, the two lists
  // dropping down in one pop-up window.
  HWNDstruct* cells = hwnd();
  mDropListPopup = createChildHWND(cells);
  mDropListEdit = new tqfDataGridDroplist(createChildHWND(cells), this);
  mComboEdit = new tqfStringGridComboBox(createChildHWND(cells), this);
  mDropListEdit->mPopup = mComboEdit->mPopup = mDropListPopup;
  mPictureEdit = new tqfDataGridPicture(createChildHWND(cells), this);
  makeMeasureEdit(cells);
  return mTextEdit = new tqfDataGridEdit(createChildHWND(cells), this);
}

namespace {
// Show commands of the window layer.
constexpr uint32_t kHideWindow = 0, kShowWindow = 5;
// A point as the window layer packs it: vertical low, horizontal high.
qpoint unpackPoint(intptr_t lParam) {
  const auto bits = static_cast<uintptr_t>(lParam);
  return qpoint{static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>((bits >> 16) & 0xFFFF)};
}
intptr_t packPoint(const qpoint& pt) {
  return static_cast<intptr_t>(static_cast<uint16_t>(pt.v) | (static_cast<uintptr_t>(static_cast<uint16_t>(pt.h)) << 16));
}
}  // namespace

void tqfDataGrid::insertOtherObjects(EXTCompInfo* eci) {
  tqfStringGrid::insertOtherObjects(eci);
  for (tqfBaseFld* e : {static_cast<tqfBaseFld*>(mTextEdit), static_cast<tqfBaseFld*>(mPictureEdit),
                        static_cast<tqfBaseFld*>(mDropListEdit), static_cast<tqfBaseFld*>(mComboEdit)})
    if (e && e->mHwnd) ECOinsertObject(eci, e->mHwnd, this, 0);
  if (mDropListPopup) ECOinsertObject(eci, mDropListPopup, this, 0);
}

void tqfDataGrid::removeOtherObjects(EXTCompInfo* eci) {
  tqfStringGrid::removeOtherObjects(eci);
  for (tqfBaseFld* e : {static_cast<tqfBaseFld*>(mTextEdit), static_cast<tqfBaseFld*>(mPictureEdit),
                        static_cast<tqfBaseFld*>(mDropListEdit), static_cast<tqfBaseFld*>(mComboEdit)})
    if (e && e->mHwnd) ECOremoveObject(eci, e->mHwnd, 0);
  if (mDropListPopup) ECOremoveObject(eci, mDropListPopup, 0);
}

tqfBaseFld* tqfDataGrid::editorOf(HWNDstruct* hwnd) const {
  if (!hwnd) return nullptr;
  for (tqfBaseFld* e : {static_cast<tqfBaseFld*>(mTextEdit), static_cast<tqfBaseFld*>(mPictureEdit),
                        static_cast<tqfBaseFld*>(mDropListEdit), static_cast<tqfBaseFld*>(mComboEdit)})
    if (e && e->mHwnd == hwnd) return e;
  return nullptr;
}

void tqfDataGrid::placeEditors() {
  tqfBaseFld* open = editing()     ? static_cast<tqfBaseFld*>(mTextEdit)
                     : picturing() ? static_cast<tqfBaseFld*>(mPictureEdit)
                     : choosing()  ? mCurrentControl
                                   : nullptr;
  gridpart part = gridpart::corner;
  const qrect cell = viewRect(mCurRow, mCurCol, &part);
  qrect area{};
  WNDgetClientRect(windowOf(gridpart::cells), &area);
  // A cell scrolled out of the cell area shows no editor, nor does one
  // whose cells a dragged border moves under it.
  if (sMouseTracking || part != gridpart::cells || cell.bottom < area.top || cell.top > area.bottom || cell.right < area.left ||
      cell.left > area.right)
    open = nullptr;
  for (tqfBaseFld* e : {static_cast<tqfBaseFld*>(mTextEdit), static_cast<tqfBaseFld*>(mPictureEdit),
                        static_cast<tqfBaseFld*>(mDropListEdit), static_cast<tqfBaseFld*>(mComboEdit)})
    if (e && e->mHwnd && e != open) WNDshowWindow(e->mHwnd, kHideWindow);
  if (!open || !open->mHwnd) {
    if (mDropListPopup) WNDshowWindow(mDropListPopup, kHideWindow);
    return;
  }
  // The text editor covers the cell inside its grid lines; a drop list or
  // combo box lies inside a frame of its own.
  // (Where the cell meets the cell area's outer edge, the grid's frame
  // line lies there: the editor starts inside it.)
  const bool covers = open == mTextEdit || open == mPictureEdit;
  const qrect r = covers ? qrect{std::max(cell.top, area.top + (mFixedRows ? 0 : 1)),
                                            std::max(cell.left, area.left + (mFixedCols ? 0 : 1)), cell.bottom - 1,
                                            cell.right - 1}
                                    : chooserRect(cell);
  WNDmoveWindow(open->mHwnd, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 0);
  WNDshowWindow(open->mHwnd, kShowWindow);
  // The grid always makes all four editors, so showing the editor again
  // leaves the form's current field as it is.
  mRefocusPending = 0;
  const qrect own{0, 0, r.bottom - r.top, r.right - r.left};
  if (open == mTextEdit) {
    mTextEdit->mBox = own;
  } else if (open == mPictureEdit) {
    mPictureEdit->inval();
  } else {
    chooser()->mBox = own;
    chooser()->inval();
    chooser()->placePopup();
  }
  WNDinvalidateRect(open->mHwnd, nullptr);
}

intptr_t tqfDataGrid::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  if (hwnd && hwnd == mDropListPopup) return editorMessage(choosing() ? mCurrentControl : nullptr, hwnd, msg, wParam, lParam, eci);
  if (tqfBaseFld* editor = editorOf(hwnd)) return editorMessage(editor, hwnd, msg, wParam, lParam, eci);
  const intptr_t result = tqfStringGrid::WndProc(hwnd, msg, wParam, lParam, eci);
  if (msg == kMsgEnabled || msg == kMsgDisabled) udVisChanged();
  return result;
}

void tqfDataGrid::udVisChanged() {
  if (editing()) setControlState();
}

intptr_t tqfDataGrid::editorMessage(tqfBaseFld* editor, HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam,
                                    intptr_t lParam, EXTCompInfo* eci) {
  const bool popup = hwnd == mDropListPopup;
  switch (msg) {
    case kMsgPaint: {
      WNDpaintStruct ps;
      WNDbeginPaint(hwnd, &ps);
      if (ps.dc && popup && editor && chooser()->mOpen) {
        qrect list{};
        WNDgetClientRect(hwnd, &list);
        chooser()->paintList(ps.dc, list);
      } else if (ps.dc && editor && !popup) {
        editor->paint(hwnd, &ps);
      }
      WNDendPaint(hwnd, &ps);
      return 1;
    }
    case kMsgErase: return 1;
    case kMsgEditState:
    case kMsgEditCommand:
      // The edit menu an editor's window shows works its text.
      return tqfStringGrid::WndProc(hwnd, msg, wParam, lParam, eci);
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgLButtonDouble: {
      qpoint pt = unpackPoint(lParam);
      if (popup) {
        // A line of the open list chosen (or the list closed).
        if (msg == kMsgLButtonUp || msg == kMsgMouseMove || !editor || !chooser()->mOpen) return 1;
        EXTwndKey key;
        return chooser()->mouse(hwnd, kMsgLButtonDown, &key, &pt);
      }
      // A click on the editor is one on its cell.
      qrect at{pt.v, pt.h, pt.v, pt.h};
      WNDmapWindowRect(hwnd, windowOf(gridpart::cells), &at);
      return tqfStringGrid::WndProc(windowOf(gridpart::cells), msg, wParam, packPoint(qpoint{static_cast<int16_t>(at.top), static_cast<int16_t>(at.left)}), eci);
    }
    default: break;
  }
  return WNDdefWindowProc(hwnd, msg, wParam, lParam, eci);
}

int32_t tqfDataGrid::getCellDataType(int32_t col) const {
  if (!mUserDefinedCols || col < 1) return 0;
  const auto it = mColSizes.find(col - 1);
  return it != mColSizes.end() ? it->second.cellType : 0;
}

bool tqfDataGrid::getCellPickerList(EXTfldval& value, int32_t col) {
  if (!mUserDefinedCols || col < 1) return false;
  const std::string& name = columnRecord(col).pickerList;
  if (name.empty()) return false;
  str255 text(name.c_str());
  EXTfldval named(text, 0);
  if (typeOf(named) != kExtTypeList) return false;
  // The value takes the copy's list; the handle is freed here.
  const std::unique_ptr<EXTqlist> copy(named.getList(1));
  value.setList(copy.get(), 1);
  return true;
}

int32_t tqfDataGrid::pictureHeight(int32_t row, int32_t col) {
  EXTfldval v;
  const int32_t lr = listRow(row), lc = listColumn(col);
  if (!mList || lr < 1 || lr > mList->rowCnt() || lc < 1 || lc > mList->colCnt()) return 0;
  mList->getColVal(lr, static_cast<int16_t>(lc), v);
  if (v.isNull()) return 0;
  qrect bounds;
  GDIpictGetBounds(v, &bounds);
  return std::clamp(bounds.bottom - bounds.top + 1, 0, kMaxPictureRow);
}

void tqfDataGrid::fitRowToPicture() {
  if (!mMultiLineCells || mCurRow <= mFixedRows || columnType(mCurCol) != kExtTypePicture) return;
  const int32_t height = pictureHeight(mCurRow, mCurCol);
  if (height > getCellHeight(mCurRow - 1)) setCellHeight(mCurRow - 1, height, true);
}

namespace {
constexpr int32_t kEditorFrame = 2;
}  // namespace

int32_t tqfDataGrid::linesHeight(int32_t lines) const {
  // (Two pixels more than the lines, and two for the frame the editor is
  // drawn in.)
  int32_t h = mFontHeight * std::min(lines, kMaxEditorLines);
  if (h >= 2) h += 2 + kEditorFrame;
  return h;
}

void tqfDataGrid::makeMeasureEdit(HWNDstruct* cells) {
  // Never shown: it lays text out as a multi-line cell wraps it.
  mMeasureEdit = new tqfDataGridEdit(createChildHWND(cells), this);
  if (mMeasureEdit->mHwnd) WNDshowWindow(mMeasureEdit->mHwnd, kHideWindow);
  mMeasureEdit->setDefaults();
  mMeasureEdit->mWrap = true;
}

int32_t tqfDataGrid::getTmpLnCnt(int32_t col, int32_t row) {
  // The text editor's text while it edits that cell, else the cell's.
  std::string t;
  if (editing() && row == mCurRow && col == mCurCol) {
    t.assign(mTextEdit->text().begin(), mTextEdit->text().end());
  } else {
    EXTfldval v;
    getCellData(row, col, v);
    t = textOf(v);
  }
  if (!mMeasureEdit) return 1 + static_cast<int32_t>(std::count(t.begin(), t.end(), '\r'));
  tqfDataGridEdit& m = *mMeasureEdit;
  m.setText(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()));
  m.mBox = qrect{0, 0, kMeasureHeight, getCellWidth(col - 1) - 2};
  return m.lineCount();
}

int32_t tqfDataGrid::getRowMaxHt(int32_t row, bool skipCurrentColumn) {
  int32_t need = mRowHeight;
  if (row <= mFixedRows || !mMultiLineCells || row > mRows) return need;
  for (int32_t col = 1; col <= mCols; ++col) {
    if (skipCurrentColumn && col == mCurCol) continue;
    const int32_t type = columnType(col);
    if (type == kExtTypePicture) {
      need = std::max(need, pictureHeight(row, col));
    } else if (type == kExtTypeCharacter || type == kExtTypeItemref) {
      need = std::max(need, linesHeight(getTmpLnCnt(col, row)));
    }
  }
  return need;
}

void tqfDataGrid::cellsChanging() {
  mRefocusPending = 1;
  if (mCurrentControl && mCurrentControl->mHwnd) WNDshowWindow(mCurrentControl->mHwnd, kHideWindow);
}

void tqfDataGrid::hideControl() {
  if (choosing()) chooser()->dropListEnd(false);
  if (mCurrentControl && mCurrentControl->mHwnd) WNDshowWindow(mCurrentControl->mHwnd, kHideWindow);
  mCurrentControl = nullptr;
}

void tqfDataGrid::setCurrentControl() {
  fitRowToPicture();
  tqfBaseFld* chosen = pictureCell() ? static_cast<tqfBaseFld*>(mPictureEdit) : mTextEdit;
  if (mDropListEdit && mCurRow > mFixedRows && mCurRow <= mRows) {
    const int32_t type = columnType(mCurCol);
    if (type == kExtTypeBoolean || (type == kExtTypeList && !mRowSelect)) chosen = mDropListEdit;
    mDropListEdit->mCheckBoxMode = type == kExtTypeBoolean && mCheckBoxes;
    switch (getCellDataType(mCurCol)) {
      case 1: chosen = mComboEdit; break;
      case 2:
        chosen = mDropListEdit;
        mDropListEdit->mCheckBoxMode = 0;
        break;
      default: break;
    }
  }
  if (chosen != mCurrentControl && choosing()) {
    chooser()->dropListEnd(false);
    mCurrentControl->killFocus();
  }
  mCurrentControl = chosen;
  if (editing()) loadTextEditor();
  placeEditors();
  if (choosing()) setControlData();
}

namespace {
bool dataCell(const tqfDataGrid& g) {
  return !g.mDesign && g.mCurRow > g.mFixedRows && g.mCurRow <= g.mRows && g.mCurCol >= 1 && g.mCurCol <= g.mCols;
}
}  // namespace

bool tqfDataGrid::pictureCell() const {
  return dataCell(*this) && (columnType(mCurCol) == kExtTypePicture || getCellDataType(mCurCol) == kCellTypeIcon);
}

bool tqfDataGrid::textCell() const { return dataCell(*this) && !pictureCell(); }

void tqfDataGridPicture::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  // The cell as the grid paints one, its grid lines just outside the window.
  qrect client{};
  WNDgetClientRect(hwnd, &client);
  qrect cell{client.top, client.left, client.bottom + 1, client.right + 1};
  mDataGrid->paintCell(ps->dc, &cell, mDataGrid->mCurRow, mDataGrid->mCurCol, false);
}

void tqfDataGrid::cellColours(int32_t row, int32_t col, uint32_t& back, uint32_t& text) const {
  const sizeEntry* rec = nullptr;
  if (mUserDefinedCols)
    if (const auto it = mColSizes.find(col - 1); it != mColSizes.end()) rec = &it->second;
  back = rec && rec->fillColour != GDI_COLOR_QDEFAULT ? rec->fillColour : mBackColor;
  text = rec && rec->textColour != GDI_COLOR_QDEFAULT ? rec->textColour : mTextSpec.colour;
  if (mRowSelect && row == mCurRow && mHasFocus) back = kColourHighlight, text = kColourHighlightText;
}

void tqfDataGrid::loadTextEditor() {
  tqfDataGridEdit& e = *mTextEdit;
  e.mMultiLine = mMultiLineCells;
  e.mWrap = mMultiLineCells;
  e.mLineHeight = mFontHeight;
  setEditorText();
  e.modified = false;
  setControlState();
}

void tqfDataGrid::setControlState() {
  tqfDataGridEdit& e = *mTextEdit;
  // The cell's colours and font; read-only where the cell takes no entry,
  // on a selected row and for an item reference.
  uint32_t back = 0, text = 0;
  cellColours(mCurRow, mCurCol, back, text);
  e.mTextSpec = mTextSpec;
  e.mTextSpec.colour = text;
  e.mBackColor = back;
  e.mDisabled = !enterable(mCurCol) || mRowSelect || columnType(mCurCol) == kExtTypeItemref;
  const auto rec = mUserDefinedCols ? mColSizes.find(mCurCol - 1) : mColSizes.end();
  e.mAlignment = rec != mColSizes.end() ? rec->second.alignment : 0;
  e.inval();
}

void tqfDataGrid::setFocus() {
  if (mDesign || inSetFocus) {
    tqfGrid::setFocus();
    return;
  }
  setCurrentControl();
  tqfStringGrid::setFocus();
  if (choosing()) mCurrentControl->setFocus();
}

void tqfDataGrid::fitRowToEditor() {
  tqfDataGridEdit& e = *mTextEdit;
  const int32_t lines = e.lineCount();
  // Never lower than the row's other cells need.
  const int32_t need = std::max(linesHeight(lines), getRowMaxHt(mCurRow, true));
  // Past the fifth line the editor shows the lines up to its caret.
  const int32_t top = std::max(0, e.caretLine() - (kMaxEditorLines - 1));
  e.scrollTo(0, lines < kMaxEditorLines ? 0 : top * e.mLineHeight, 1);
  if (std::abs(getCellHeight(mCurRow - 1) - need) < 3) return;
  inval();
  setCellHeight(mCurRow - 1, need, true);
}

void tqfDataGrid::setDefaults() {
  tqfStringGrid::setDefaults();
  if (mComboEdit) mComboEdit->setTextTopAdjustment(textInset() - 1);
}

void tqfDataGrid::enableCurrentControl(const EXTfldval& cell) {
  // A check box with no value is read-only.
  mCurrentControl->mDisabled = !enterable(mCurCol) || mRowSelect ||
                               (mCurrentControl == mDropListEdit && mDropListEdit->mCheckBoxMode && cell.isNull());
}

void tqfDataGrid::setControlData() {
  tqfDroplist* editor = chooser();
  const int32_t lr = listRow(mCurRow), lc = listColumn(mCurCol), cellType = getCellDataType(mCurCol);
  EXTfldval cell;
  if (mList && lr >= 1 && lr <= mList->rowCnt() && lc >= 1 && lc <= mList->colCnt())
    mList->getColVal(lr, static_cast<int16_t>(lc), cell);
  const int32_t type = columnType(mCurCol);
  enableCurrentControl(cell);
  editor->mChoiceChanged = false;
  // The choices are the grid's own list (the editor takes a copy): it goes
  // with the call.
  EXTqlist choices(kListStandard);
  struct dropped {
    EXTqlist& list;
    ~dropped() { list = qnil; }
  } const back{choices};
  if (type == kExtTypeBoolean && cellType != 1 && cellType != 2) {
    // A boolean: its two texts, the cell's current.
    choices.addCol(kExtTypeCharacter, 0, kMaxCellText, nullptr);
    for (const std::string* t : {&mTrueText, &mFalseText}) {
      const int32_t line = choices.insertRow(0);
      EXTfldval v;
      v.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(t->data())), static_cast<int32_t>(t->size()));
      choices.putColVal(line, 1, v);
    }
    editor->setList(&choices);
    editor->mLinesShown = 2;
    editor->setCurrentLine(!cell.isNull() && cell.getBool() == 2 ? 1 : 2);
    invalCell(mCurRow, mCurCol);
    return;
  }
  EXTfldval source;
  const bool ownList = cellType == 0 || (cellType == 2 && type == kExtTypeList);
  // A copy of the cell's or the picker's list takes the place of the empty one.
  if (ownList && typeOf(cell) == kExtTypeList) {
    choices = qnil;
    cell.getList(&choices, 1);
  } else if (!ownList && getCellPickerList(source, mCurCol)) {
    choices = qnil;
    source.getList(&choices, 1);
  }
  if (!choices.colCnt()) choices.addCol(kExtTypeCharacter, 0, kMaxCellText, nullptr);
  editor->setList(&choices);
  editor->mLinesShown = static_cast<int16_t>(std::clamp<int32_t>(choices.rowCnt(), 1, 5));
  if (cellType == 1) {
    EXTfldval shown;
    getCellData(mCurRow, mCurCol, shown);
    const std::string t = textOf(shown);
    mComboEdit->mEdit.setText(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()));
    mComboEdit->setLineFromEdit(true);
  } else if (cellType == 2 && type != kExtTypeList) {
    editor->setCurrentLine(cell.getLong());
  } else if (choices.rowCnt() && !editor->currentLine()) {
    editor->setCurrentLine(1);
  }
  invalCell(mCurRow, mCurCol);
}

bool tqfDataGrid::storeChoice() {
  tqfDroplist* editor = chooser();
  const int32_t lr = listRow(mCurRow), lc = listColumn(mCurCol), cellType = getCellDataType(mCurCol);
  invalCell(mCurRow, mCurCol);
  if (!editor->mChoiceChanged || editor->mDisabled) return false;
  editor->mChoiceChanged = false;
  if (!mList || lc < 1 || lc > mList->colCnt() || lr < 1 || lr > mList->rowCnt()) return false;
  const int32_t type = columnType(mCurCol);
  EXTfldval value;
  if (editor == mComboEdit) {
    std::vector<uint8_t> text = mComboEdit->mEdit.text();
    value.setChar(text.data(), static_cast<int32_t>(text.size()));
    if (type != kExtTypeCharacter && type != 0) {
      int32_t t = 0;
      int16_t subtype = 0;
      mList->getColType(static_cast<int16_t>(lc), t, subtype);
      value.conv(t, subtype);
    }
  } else if (type == kExtTypeBoolean && cellType != 2) {
    value.setBool(editor->currentLine() == 1 ? 2 : 1);
  } else if (type == kExtTypeList) {
    // The value takes a copy of the editor's list, which stays the editor's.
    EXTqlist copy(kListStandard);
    if (editor->mList) copy.dup(*editor->mList);
    value.setList(&copy, 1);
  } else {
    value.setLong(editor->currentLine());
  }
  mList->putColVal(lr, static_cast<int16_t>(lc), value);
  mModifiedState = 2;
  return true;
}

void tqfDataGrid::dropListFinished() {
  if (choosing()) storeChoice();
}

bool tqfDataGrid::validateAndStoreCellData() {
  if (!editing()) return false;
  tqfDataGridEdit& e = *mTextEdit;
  const bool store = e.modified;
  e.modified = false;
  invalCell(mCurRow, mCurCol);
  const int32_t lr = listRow(mCurRow), lc = listColumn(mCurCol);
  if (!store || !mList || lc < 1 || lc > mList->colCnt() || lr < 1 || lr > mList->rowCnt()) return false;
  if (mUserDefinedCols && columnRecord(mCurCol).cellType == kCellTypeIcon) return false;
  // The text becomes a value of the column's own type.
  EXTfldval value;
  std::vector<uint8_t> text = e.text();
  value.setChar(text.data(), static_cast<int32_t>(text.size()));
  int32_t type = 0;
  int16_t subtype = 0;
  mList->getColType(static_cast<int16_t>(lc), type, subtype);
  // A date typed as the cell shows it is read in its display format.
  if (type == kExtTypeDate && mDateFormat) dateOfText(value, mDateFormat - kFirstDateFormat);
  if (type != kExtTypeCharacter && type != 0) value.conv(type, subtype);
  mList->putColVal(lr, static_cast<int16_t>(lc), value);
  mModifiedState = 2;
  return true;
}

void tqfDataGrid::loadEditorText() {
  // Escape: the edit is dropped, the cell shows what it holds.
  if (choosing()) {
    setControlData();
    return;
  }
  if (!editing()) return;
  tqfStringGrid::loadEditorText();
  mTextEdit->modified = false;
}

bool tqfDataGrid::checkboxClick(int32_t row, int32_t col) {
  if (!mCheckBoxes || columnType(col) != kExtTypeBoolean || !enterable(col)) return false;
  const int32_t lr = listRow(row), lc = listColumn(col);
  if (!mList || lr < 1 || lr > mList->rowCnt()) return false;
  EXTfldval v;
  mList->getColVal(lr, static_cast<int16_t>(lc), v);
  if (v.isNull()) return false;
  EXTfldval flipped;
  flipped.setBool(v.getBool() == 2 ? 1 : 2);
  mList->putColVal(lr, static_cast<int16_t>(lc), flipped);
  mModifiedState = 2;
  sCurMovingOnMouse = false;
  sGenerateClickEvent = true;
  // The current cell's check box editor shows the value toggled.
  if (row == mCurRow && col == mCurCol && choosing()) setControlData();
  invalCell(row, col);
  return true;
}

bool tqfDataGrid::setCurrentCell(int32_t row, int32_t col, bool redraw, bool force) {
  checkList();
  if (row == mCurRow && col == mCurCol && !force) return true;
  if (row <= mFixedRows || col > mCols || row > mRows) return true;
  if (mUserDefinedCols && !columnRecord(col).selectable) return true;
  // The cell left: its edit stored (a combo box's typed text too), then
  // the form is told what changes.
  validateAndStoreCellData();
  if (choosing() && mCurrentControl == mComboEdit) storeChoice();
  if (!mDesign) {
    EXTfldval params[6];
    params[0].setLong(mCurCol);
    params[1].setLong(mCurRow);
    getCellData(mCurRow, mCurCol, params[2]);
    getCellData(mCurRow, mCurCol, params[3]);
    params[4].setLong(col);
    params[5].setLong(row);
    ECOsendEvent(mHwnd, kEventCellChanging, params, 6, kExtEventQueue);
  }
  // The form heard of the change already (event 3).
  moveCurrent(row, col, redraw, false);
  setCurrentControl();
  if (editing()) mTextEdit->mTextLoaded = 1;
  // With its editor loaded the grid, the window its editors lie in, asks
  // to be the form's current field.
  if (!mDesign && mCurCellSet && mCurrentControl) setCurField();
  mCurCellSet = 1;
  return true;
}

intptr_t tqfDataGrid::mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) {
  if (msg == kMsgLButtonUp) {
    // The current picture cell's click comes with the button going up
    // over it, when it went down there too.
    const bool pressed = mPictureDown;
    mPictureDown = false;
    int32_t col = 0, row = 0;
    if (pressed && partOf(hwnd) == gridpart::cells && findCell(*pt, col, row) && row == mCurRow && col == mCurCol) {
      tqfGrid::mouse(hwnd, msg, key, pt);
      sendClickEvent(true, false);
      return 1;
    }
  }
  if (msg != kMsgLButtonDown && msg != kMsgLButtonDouble) return tqfGrid::mouse(hwnd, msg, key, pt);
  // A dropped list closes on a click beside it (its own window hears the
  // clicks on its lines).
  if (choosing() && chooser()->mOpen) {
    if (!chooser()->mPopup) return chooser()->mouse(hwnd, kMsgLButtonDown, key, pt);
    chooser()->dropListEnd(false);
    return 1;
  }
  int32_t col = 0, row = 0;
  const bool onCell = partOf(hwnd) == gridpart::cells && findCell(*pt, col, row);
  const bool same = onCell && row == mCurRow && col == mCurCol;
  sGenerateClickEvent = false;
  sCurMovingOnMouse = msg == kMsgLButtonDown && partOf(hwnd) == gridpart::cells && !mRowSelect;
  const struct pressEnd {
    ~pressEnd() { sCurMovingOnMouse = false; }
  } pressEnds;
  // The current cell's editor lies over it and hears its double click: the
  // text editor swallows it, the picture editor sends the cell's double
  // click.
  if (same && msg == kMsgLButtonDouble && editing()) return 1;
  if (same && msg == kMsgLButtonDouble && mCurrentControl == mPictureEdit && columnType(col) == kExtTypePicture) {
    sendClickEvent(false, false);
    return 1;
  }
  // The current cell's check box takes its own clicks, and sends their event.
  if (same && mCurrentControl == mDropListEdit && mDropListEdit->mCheckBoxMode)
    return mDropListEdit->mouse(hwnd, msg, key, pt);
  const intptr_t r = tqfGrid::mouse(hwnd, msg, key, pt);
  if (onCell) {
    if (sCurMovingOnMouse && checkboxClick(row, col)) {
      // A check box's click: the toggled list goes with the click event.
    } else if (same && choosing()) {
      chooser()->mouse(hwnd, kMsgLButtonDown, key, pt);
    } else if (same && editing()) {
      // The editor lies over the cell: the click puts its caret.
      const qrect cell = viewRect(mCurRow, mCurCol);
      qpoint inEditor{static_cast<int16_t>(pt->v - cell.top), static_cast<int16_t>(pt->h - cell.left)};
      mTextEdit->mouse(mTextEdit->mHwnd, msg, key, &inEditor);
    }
    // A click on the current picture cell is the cell's click, sent when
    // the button goes up.
    mPictureDown = same && msg == kMsgLButtonDown && row > mFixedRows && columnType(col) == kExtTypePicture;
    // Clicks are the grid's events where it selects rows (and a check box
    // toggled): a click outside row selection counts as a change.
    if (sGenerateClickEvent) {
      sGenerateClickEvent = false;
      sendClickEvent(msg != kMsgLButtonDouble, !mRowSelect);
    }
  }
  return r;
}

intptr_t tqfDataGrid::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  if (msg != kMsgKeyDown || !key || !mTextEdit) return 1;
  if (choosing()) return chooser()->key(hwnd, msg, key) ? 0 : 1;
  tqfDataGridEdit& e = *mTextEdit;
  const bool virtualKey = key->flags & EXTwndKey::kVirtual;
  // The editor over the current cell has the keys: the cells hear only
  // those it hands on (through doCellKey).
  if (editing()) {
    if (!e.mHasFocus) e.setFocus();
    // Escape has given the cell's text back, whatever the editor answers.
    const bool escape = virtualKey && key->character == kVkEscape;
    return e.key(hwnd, msg, key) || escape ? 0 : 1;
  }
  // On a picture cell Return is its click.
  if (virtualKey && (key->character == kVkReturn || key->character == kVkEnter) && mCurRow > mFixedRows &&
      columnType(mCurCol) == kExtTypePicture) {
    sendClickEvent(true, false);
    return 0;
  }
  return tqfStringGrid::key(hwnd, msg, key);
}

void tqfDataGrid::paintFixedCell(HWNDstruct* hwnd, HDCstruct* dc, qrect* r, int32_t row, int32_t col) {
  if (row > mFixedRows && col <= mFixedCols) {
    // A fixed column of data rows shows its data on the heading colour.
    tqfStringGrid::paintFixedCell(hwnd, dc, r, row, col);
    return;
  }
  const sizeEntry* rec = nullptr;
  if (mUserDefinedCols)
    if (const auto it = mColSizes.find(col - 1); it != mColSizes.end()) rec = &it->second;
  fill(dc, *r, rec && rec->headFillColour != GDI_COLOR_QDEFAULT ? rec->headFillColour : kHeadingFill);
  WNDpaintBorder(hwnd, dc, r, &mHeadingBorder);
  EXTfldval v;
  headerText(col, v);
  const std::string t = textOf(v);
  drawCellText(dc, *r, reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()), 0,
               rec && rec->headTextColour != GDI_COLOR_QDEFAULT ? rec->headTextColour : mTextSpec.colour);
}

void tqfDataGrid::drawPicture(HDCstruct* dc, const qrect& r, EXTfldval& value) {
  int32_t length = 0;
  const uint8_t* data = value.getBinaryPtr(length);
  if (!data || length <= 0) return;
  std::vector<uint8_t> copy(data, data + length);
  HPIXMAPstruct* picture = GDIHPIXMAPfromSharedPicture(copy.data(), length);
  HDCstruct* temp = picture ? GDIgetTempDC() : nullptr;
  if (!temp) {
    if (picture) GDIdeleteHPIXMAP(picture);
    return;
  }
  qrect bounds;
  GDIpictGetBounds(value, &bounds);
  // At its own size from the cell's top left, cut at the cell's edges.
  const int32_t width = std::min(bounds.right - bounds.left + 1, r.right - r.left - 1);
  const int32_t height = std::min(bounds.bottom - bounds.top + 1, r.bottom - r.top - 1);
  if (width > 0 && height > 0) {
    HPIXMAPstruct* before = GDIselectBitmap(temp, picture);
    qrect from{0, 0, height - 1, width - 1}, to{r.top + 1, r.left + 1, r.top + height, r.left + width};
    GDIcopyBits(temp, dc, &from, &to, 0);
    GDIselectBitmap(temp, before);
  }
  GDIdeleteHPIXMAP(picture);
}

bool tqfDataGrid::drawIcon(HDCstruct* dc, const qrect& r, int32_t iconId, int32_t alignment, int32_t mode,
                           bool disabled) {
  if (iconId == 0) return false;
  EXTBMPref icon(iconId);
  qrect size{0, 0, -1, -1};
  icon.getRect(&size, kPicSizeNone);
  if (size.right < size.left || size.bottom < size.top) return false;
  // Inside the grid lines, centred from top to bottom, untinted.
  constexpr int32_t kCentred = 2;
  constexpr uint32_t kNoTint = 0xFFFFFFFFu;
  qrect inside{r.top, r.left + 1, r.bottom - 1, r.right - 1};
  icon.draw(dc, &inside, kPicSizeNone, mode, disabled, kNoTint, true, alignment, kCentred);
  return true;
}

void tqfDataGrid::drawCheckBox(HDCstruct* dc, const qrect& r, bool checked, bool greyed) {
  // The check box icon of the form's pages (mode 1 checked).
  constexpr int32_t kCentred = 2;
  if (drawIcon(dc, r, kCheckBoxIcon, kCentred, checked ? kCheckedMode : 0, greyed)) return;
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  qrect box{cy - kCheckSize / 2, cx - kCheckSize / 2, cy + kCheckSize / 2 - 1, cx + kCheckSize / 2 - 1};
  fill(dc, box, GDI_COLOR_WINDOW);
  GDIsetTextColor(dc, GDIgetRealColor(greyed ? GDI_COLOR_3DFACE : GDI_COLOR_WINDOWTEXT));
  GDIframeRect(dc, &box);
  if (checked) {
    qrect mark{box.top + 2, box.left + 2, box.bottom - 2, box.right - 2};
    GDIfillRect(dc, &mark, GDIgetStockBrush(0));
  }
}

void tqfDataGrid::sendClickEvent(bool single, bool markModified) {
  if (markModified) mModifiedState = 2;
  EXTfldval params[2];
  // The cell's value as the list holds it (a boolean as a boolean), not
  // the text the cell shows.
  const int32_t lr = listRow(mCurRow), lc = listColumn(mCurCol);
  if (mList && lc >= 1 && lc <= mList->colCnt() && lr >= 1 && lr <= mList->rowCnt())
    mList->getColVal(lr, static_cast<int16_t>(lc), params[0]);
  params[1].setLong(listRow(mCurRow));
  ECOsendEvent(mHwnd, single ? kEventClick : kEventDoubleClick, params, 2, kExtEventQueue);
}

void tqfDataGrid::paintCell(HDCstruct* dc, qrect* r, int32_t row, int32_t col, bool current) {
  const sizeEntry* rec = nullptr;
  if (mUserDefinedCols)
    if (const auto it = mColSizes.find(col - 1); it != mColSizes.end()) rec = &it->second;
  uint32_t back = 0, text = 0;
  cellColours(row, col, back, text);
  // A current cell without an editor over it shows the focus's highlight.
  if (current && !editing() && mHasFocus) back = kColourHighlight, text = kColourHighlightText;
  fill(dc, *r, back);
  gridLines(dc, *r, mGridLineColor);
  if (getCellDataType(col) == kCellTypeIcon) {
    // An icon cell: the icon whose number the cell holds (none: the
    // cell as its type shows it).
    EXTfldval v;
    const int32_t lr = listRow(row), lc = listColumn(col);
    if (mList && lr >= 1 && lr <= mList->rowCnt()) mList->getColVal(lr, static_cast<int16_t>(lc), v);
    if (drawIcon(dc, *r, v.isNull() ? 0 : v.getLong(), rec ? rec->alignment : 0)) return;
  }
  if (columnType(col) == kExtTypePicture) {
    EXTfldval v;
    const int32_t lr = listRow(row), lc = listColumn(col);
    if (mList && lr >= 1 && lr <= mList->rowCnt()) mList->getColVal(lr, static_cast<int16_t>(lc), v);
    drawPicture(dc, *r, v);
    return;
  }
  if (mCheckBoxes && columnType(col) == kExtTypeBoolean) {
    EXTfldval v;
    const int32_t lr = listRow(row), lc = listColumn(col);
    if (mList && lr >= 1 && lr <= mList->rowCnt()) mList->getColVal(lr, static_cast<int16_t>(lc), v);
    drawCheckBox(dc, *r, !v.isNull() && v.getBool() == 2, v.isNull() || !enterable(col));
    return;
  }
  EXTfldval v;
  getCellData(row, col, v);
  const std::string t = textOf(v);
  // Multi-line cells two lines high or more show their text as the
  // editor wraps it.
  const int32_t alignment = rec ? rec->alignment : 0;
  if (mMultiLineCells && r->bottom - r->top + 1 >= 2 * mFontHeight && paintWrapped(dc, *r, t, alignment, back, text))
    return;
  drawCellText(dc, *r, reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()), alignment, text);
}

bool tqfDataGrid::paintWrapped(HDCstruct* dc, const qrect& cell, const std::string& t, int32_t alignment,
                               uint32_t back, uint32_t text) {
  if (!mMeasureEdit) return false;
  tqfDataGridEdit& m = *mMeasureEdit;
  // Laid out over the cell inside its grid lines, as the editor lies.
  const qrect box{cell.top, cell.left, cell.bottom - 1, cell.right - 1};
  m.setText(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()));
  m.mTextSpec = mTextSpec;
  m.mTextSpec.colour = text;
  m.mBackColor = back;
  m.mAlignment = alignment;
  m.mLineHeight = mFontHeight;
  m.scrollTo(0, 0, 0);
  if (m.lines(dc, box).size() < 2) return false;
  m.paintBox(dc, box);
  return true;
}

void tqfDataGrid::paintCurrentCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) {
  if (choosing()) {
    // The drop list or combo box over the cell, its list dropped below.
    tqfDroplist* editor = chooser();
    fill(dc, *cell, mBackColor);
    GDIsetTextColor(dc, GDIgetRealColor(mHasFocus ? kColourHighlight : mGridLineColor));
    GDIframeRect(dc, cell);
    // The editor's window paints it over the cell in these colours.
    editor->mHasFocus = mHasFocus;
    editor->mTextSpec.colour = mTextSpec.colour;
    editor->mBackColor = mBackColor;
    if (editor == mComboEdit) {
      mComboEdit->mEdit.mHasFocus = mHasFocus;
      mComboEdit->mEdit.mBackColor = mBackColor;
    }
    return;
  }
  if (picturing()) {
    // The picture editor's window shows the cell.
    fill(dc, *cell, mBackColor);
    gridLines(dc, *cell, mGridLineColor);
    return;
  }
  // While the editor is hidden (the cells moving), the cell shows itself.
  if (!editing() || mRefocusPending) {
    paintCell(dc, cell, row, col, true);
    return;
  }
  // The cell's fill and grid lines; its editor's window shows the text,
  // in the colours the cell has now.
  uint32_t back = 0, text = 0;
  cellColours(row, col, back, text);
  fill(dc, *cell, back);
  gridLines(dc, *cell, mGridLineColor);
  const auto rec = mUserDefinedCols ? mColSizes.find(col - 1) : mColSizes.end();
  const int32_t alignment = rec != mColSizes.end() ? rec->second.alignment : 0;
  if (mTextEdit->mBackColor != back || mTextEdit->mTextSpec.colour != text || mTextEdit->mAlignment != alignment)
    setControlState();
}

intptr_t tqfDataGrid::getData(EXTCompInfo* eci) {
  validateAndStoreCellData();
  return tqfGrid::getData(eci);
}

void tqfDataGrid::dataChanged(bool changed) {
  if (mTextEdit) mTextEdit->modified = false;
  tqfGrid::dataChanged(changed);
  if (mCurRow <= mFixedRows && mRows > mFixedRows) mCurRow = mFixedRows + 1;
  // A new list chooses the current cell's editor afresh.
  hideControl();
  setCurrentControl();
}

int32_t tqfDataGrid::getModifiedState() {
  return mModifiedState == 2 || (editing() && mTextEdit->modified) ? 2 : 1;
}

void tqfDataGrid::killFocus() {
  validateAndStoreCellData();
  if (choosing()) {
    chooser()->dropListEnd(false);
    if (mCurrentControl == mComboEdit) storeChoice();
  }
  tqfStringGrid::killFocus();
}

}  // namespace webgrid
