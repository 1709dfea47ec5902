// Selection arrays and their colour, pattern and line-style tables: the
// cells and their geometry, the keys and mouse that move the current cell,
// the notify field's message, the drawing of each kind of cell, and the
// pop-up palettes.

#include "fields/tqfselarray.h"

#include <algorithm>

#include "core/util/palette.h"
#include "core/util/resources.h"
#include "fields/tqwfld.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/fontcache.h"
#include "platform/gdicolor.h"
#include "platform/gdihelpers.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
// This value marks a cell without a colour: tqfColorTable::paintOneCell compares against it before
// filling, and it is not passed to GDIresolveColor as kWindowBack is.
constexpr uint32_t kNoColour = 0x80000031;
constexpr uint32_t kWindowBack = 0x80000005;
// A colour palette is square, 16 by 16 cells or 256 colours; the pattern and line palettes are 4
// by 4 with larger cells.
constexpr int32_t kColourCells = 16, kColourCell = 10;
constexpr int32_t kStyleCells = 4, kStyleCell = 32;
// The cursor while cells are dragged.
constexpr intptr_t kCursorDrag = 11;
// The border a bordered cell stands in, and the array of a pop-up palette.
constexpr int16_t kCellBorder = 2;
// What a pop-up palette's window adds to its array's size.
constexpr int32_t kPopupMargin = 5;

qrect inset(const qrect& r, int32_t n) { return qrect{r.top + n, r.left + n, r.bottom - n, r.right - n}; }

// Both diagonals start and end one pixel inside r, so an edge drawn round r stays whole.
void cross(HDCstruct* dc, const qrect& r, uint32_t colour) {
  theme::line(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, colour);
  theme::line(dc, r.left + 1, r.bottom - 1, r.right - 1, r.top + 1, colour);
}

}  // namespace

tqfSelectArray::tqfSelectArray(FLDcreateStruct* create) : tqfSelectArray(kKind, create) {}

// A class that passes a kind other than kKind makes arrays that can start a drag but cannot
// receive one, because droptarget accepts kKind alone.
tqfSelectArray::tqfSelectArray(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  state(1) |= kState1NotTabStop | kState1NeverCurrent;
}

// The bounds are stored even without a window, so the cell geometry can be used before there is
// one; only the resizing and the repaint need it.
void tqfSelectArray::setArrayBounds(int16_t columns, int16_t rows, int16_t cellWidth, int16_t cellHeight) {
  mColumns = columns;
  mRows = rows;
  mCellWidth = cellWidth;
  mCellHeight = cellHeight;
  if (!haswindow()) return;
  qrect r, outer, client;
  getHwndRect(&r);
  WNDgetWindowRect(frameHwnd(), &outer);
  WNDgetClientRect(hwnd(), &client);
  // The shared edges: one pixel less than a cell per cell, and the last
  // edge; the border around them.
  const int32_t borderW = (outer.right - outer.left) - (client.right - client.left);
  // The frame window is sized from outside, so its border is measured as the difference between
  // the outer and client sizes. 16 columns of width 10 need 16 * 9 + 1 = 145 client pixels, and
  // the border comes on top.
  const int32_t borderH = (outer.bottom - outer.top) - (client.bottom - client.top);
  WNDsetWindowPos(frameHwnd(), nullptr, r.left, r.top, columns * (cellWidth - 1) + 1 + borderW,
                  rows * (cellHeight - 1) + 1 + borderH, kSWPnoZOrder);
  inval(nullptr);
}

// Neighbours share an edge pixel, so cells advance by one less than their width. With a width of
// 10, column 1 covers 0..9 and column 2 covers 9..18. Cells count from 1; cell 0,0, the default,
// stands for no cell.
qrect tqfSelectArray::getCellRect(qselectcell cell) const {
  const int32_t left = (mCellWidth - 1) * (cell.column - 1), top = (mCellHeight - 1) * (cell.row - 1);
  return qrect{top, left, top + mCellHeight - 1, left + mCellWidth - 1};
}

// The first match row by row wins, so a point on a shared edge belongs to the cell to the left or
// above: at width 10, pixel 9 is column 1. A point outside all cells gives the current cell, so
// callers that care about leaving the array must test for it themselves.
qselectcell tqfSelectArray::findCell(qpoint p) const {
  for (int16_t row = 1; row <= mRows; row++)
    for (int16_t column = 1; column <= mColumns; column++) {
      const qrect r = getCellRect(qselectcell{column, row});
      if (p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom) return qselectcell{column, row};
    }
  return currentCell;
}

void tqfSelectArray::refreshCell(qselectcell cell) {
  if (!haswindow()) return;
  qrect r = getCellRect(cell);
  WNDinvalidateRect(hwnd(), &r);
}

// Choosing the current cell again neither repaints nor notifies. Otherwise both the old and the
// new cell are invalidated, and currentCell is already the new one when the notify field gets its
// message.
bool tqfSelectArray::selectCell(qselectcell cell) {
  if (cell == currentCell) return true;
  refreshCell(currentCell);
  currentCell = cell;
  refreshCell(currentCell);
  return newCellChoosen(cell);
}

// The cell travels in one parameter, column in the low 16 bits and row in the next 16: column 3,
// row 2 is 0x00020003. The casts through uint16_t keep a negative column from spreading its sign
// into the row. tqfPopupPalette::WndProc unpacks the same layout.
bool tqfSelectArray::newCellChoosen(qselectcell cell) {
  if (!(mFlags & kNotify) || !isValid(notifyField)) return true;
  notifyField->WndProc(kMsgCellChosen, reinterpret_cast<intptr_t>(this),
                   static_cast<intptr_t>(static_cast<uint16_t>(cell.column)) |
                       (static_cast<intptr_t>(static_cast<uint16_t>(cell.row)) << 16));
  return true;
}

void tqfSelectArray::changeCell(bool select, qselectcell cell, bool notify) {
  // Without select the cell is only stored: no repaint is asked for and no message goes out, so
  // the display changes with the next paint.
  if (!select) {
    currentCell = cell;
    return;
  }
  if (notify) selectCell(cell);
  else newCellChoosen(cell);
}

void tqfSelectArray::setDragDropAttribs(uchar dragFrom, uchar dropOnto) {
  mFlags = dragFrom ? mFlags | kDragFrom : mFlags & static_cast<uchar>(~kDragFrom);
  mFlags = dropOnto ? mFlags | kDropOnto : mFlags & static_cast<uchar>(~kDropOnto);
}

// At most one drop cell is shown per array. Taking off a cell that is not the one shown does
// nothing, so a late call cannot remove a newer mark. Nothing is drawn here: the cells are
// invalidated and paint draws mDropShown.
void tqfSelectArray::drawHilite(tqfSelectArray* array, qselectcell cell, uchar on) {
  if (!isValid(array)) return;
  if (!on && array->mDropShown != cell) return;
  if (array->mDropShown != qselectcell{}) array->refreshCell(array->mDropShown);
  array->mDropShown = on ? cell : qselectcell{};
  if (on) array->refreshCell(cell);
}

// The plain array ignores a drop; tqfColorTable overrides this to report it.
void tqfSelectArray::cellDropped(tqfSelectArray*, qselectcell, qselectcell) {}

intptr_t tqfSelectArray::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgRedraw:
      if (isVisible(0)) inval(nullptr);
      return 0;
    // The column comes in wParam and the row in lParam, unlike the packed form of kMsgCellChosen.
    // A hidden array ignores the request.
    case kMsgSelectCell: {
      const qselectcell cell{static_cast<int16_t>(wParam), static_cast<int16_t>(lParam)};
      if (isVisible(0) && cell != currentCell) changeCell(true, cell, true);
      return 0;
    }
    default:
      return tqfld::WndProc(message, wParam, lParam);
  }
}

// Finds the array under p, given in this array's client coordinates, and the cell there. The array
// being dragged from can itself be the target if it has kDropOnto. cell is set only when a target
// is returned.
tqfSelectArray* tqfSelectArray::droptarget(const qpoint& p, qselectcell& cell) const {
  if (!haswindow()) return nullptr;
  qpoint screen = p;
  WNDmapWindowPoint(hwnd(), kHWNDdesktop, &screen);
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  // The lookup gets its own copy, so screen still holds the desktop position for the second
  // mapping below.
  qpoint at = screen;
  if (!WNDgetWindowFromPt(&under, &hit, &at) || under == nullptr) return nullptr;
  auto* target = dynamic_cast<tqfSelectArray*>(fromHwnd(under));
  if (target == nullptr || !isValid(target) || target->kind() != kKind || !(target->mFlags & kDropOnto))
    return nullptr;
  qpoint local = screen;
  WNDmapWindowPoint(kHWNDdesktop, target->hwnd(), &local);
  cell = target->findCell(local);
  return target;
}

// Runs on each mouse move of a drag. The target's notify field hears of a cell once as the mouse
// enters it, not on every move within it, and the target's current cell stays as it was.
void tqfSelectArray::checkDragDrop(const qpoint& p) {
  qselectcell cell;
  tqfSelectArray* target = droptarget(p, cell);
  if (target == nullptr || cell == dropCell) return;
  if (dropCell != qselectcell{}) drawHilite(target, dropCell, 0);
  drawHilite(target, cell, 1);
  target->newCellChoosen(cell);
  dropCell = cell;
}

// The drop goes to the target's cellDropped with the cell under the mouse and the cell the drag
// began on. The dragging flag, dropCell and the cursor are reset even when no array is under the
// mouse.
void tqfSelectArray::finishDrag(const qpoint& p) {
  qselectcell cell;
  if (tqfSelectArray* target = droptarget(p, cell)) {
    if (dropCell != qselectcell{}) drawHilite(target, dropCell, 0);
    target->cellDropped(this, cell, dragCell);
  }
  mFlags &= static_cast<uchar>(~kDragging);
  dropCell = qselectcell{};
  doSetCursor(kCursorArrow);
}

void tqfSelectArray::setNotifyField(tqfld* field, uchar notify) {
  // A null field keeps the one set before, so notifying can be switched off and on again without
  // naming the field a second time.
  if (field) notifyField = field;
  mFlags = notify ? mFlags | kNotify : mFlags & static_cast<uchar>(~kNotify);
}

bool tqfSelectArray::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  eraseBackGroundRect(hwnd, ps->dc, client);
  for (int16_t row = 1; row <= mRows; row++)
    for (int16_t column = 1; column <= mColumns; column++) paintOneCell(qselectcell{column, row}, ps->dc);
  // The highlights come after all the cells because neighbours share edges: a cell painted later
  // would cover part of a highlight drawn earlier.
  if (mFlags & kHilite) hiliteCell(1, currentCell, ps->dc);
  if (mDropShown != qselectcell{}) hiliteDropCell(mDropShown, 1, ps->dc);
  return true;
}

// The plain array draws only the frame; the tables override this with their own contents. paint
// calls it with the background already erased.
void tqfSelectArray::paintOneCell(qselectcell cell, HDCstruct* dc) {
  if (mFlags & kFrameCells) theme::frame(dc, getCellRect(cell), kBlack);
}

void tqfSelectArray::hiliteCell(uchar on, qselectcell cell, HDCstruct* dc) {
  const qrect r = getCellRect(cell);
  if (!borderedCells) {
    theme::frame(dc, r, on ? hilitecolour() : unhilitecolour(), hilitewidth());
    return;
  }
  // Inside the cell less its right and bottom pixel: three nested frames,
  // or taken off with a frame in the field's colour and the cell again.
  qrect f{r.top, r.left, r.bottom - 1, r.right - 1};
  // The outermost frame pixels lie where nothing in the cell would cover them, so they are
  // overdrawn first and paintOneCell then restores the rest.
  if (!on) {
    theme::frame(dc, f, GDIresolveColor(forecolour()));
    paintOneCell(cell, dc);
    return;
  }
  // For a cell covering 0..9 the frames lie at 0..8, 1..7 and 2..6. Black and white alternate so
  // that the highlight shows on light and dark cells alike.
  for (uint32_t colour : {kBlack, kWhite, kBlack}) {
    theme::frame(dc, f, colour);
    f = inset(f, 1);
  }
}

// Draws the raised border and returns the area left for the contents. A cell covering 0..9 has its
// border at 1..7 and its contents at 3..5; one covering 0..31 keeps 3..27. Without a window the
// border is left out but the area is the same.
qrect tqfSelectArray::borderedarea(qselectcell cell, HDCstruct* dc) const {
  const qrect r = inset(getCellRect(cell), 1);
  qrect border{r.top, r.left, r.bottom - 1, r.right - 1};
  WNDborderStruct raised(kCellBorder);
  if (haswindow()) WNDpaintBorder(hwnd(), dc, &border, &raised);
  return qrect{r.top + 2, r.left + 2, r.bottom - 3, r.right - 3};
}

// The arrows wrap within their own row or column: right from the last column goes to the first of
// the same row. Other keys, and all keys while the array lacks the focus or has no cells, go on to
// tqfld.
bool tqfSelectArray::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || !hasfocus() || mColumns < 1 || mRows < 1)
    return tqfld::key(hwnd, msg, k, mayRunMethods);
  qselectcell next = currentCell;
  switch (k->getvchar()) {
    case vkUp: next.row = static_cast<int16_t>(next.row <= 1 ? mRows : next.row - 1); break;
    case vkDown: next.row = static_cast<int16_t>(next.row >= mRows ? 1 : next.row + 1); break;
    case vkLeft: next.column = static_cast<int16_t>(next.column <= 1 ? mColumns : next.column - 1); break;
    case vkRight: next.column = static_cast<int16_t>(next.column >= mColumns ? 1 : next.column + 1); break;
    default: return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
  // In an array of a single row or column the wrap can lead back to the same cell; the key still
  // counts as handled, but nothing is sent.
  if (next != currentCell) {
    mFlags |= kFromKeys;
    changeCell(true, next, true);
  }
  return true;
}

// The cell the drag starts on becomes the current cell at once. dropCell is cleared so that the
// first cell the mouse moves over counts as new in checkDragDrop.
void tqfSelectArray::startDrag(const qpoint& p) {
  dragCell = findCell(p);
  changeCell(true, dragCell, true);
  dropCell = qselectcell{};
  mFlags |= kDragging;
  doSetCursor(kCursorDrag);
}

// An array is used in one of two ways. With kDragFrom a press starts a drag; without it the
// current cell follows the mouse while the button is down, and returns to savedCell when the mouse
// leaves the client area.
bool tqfSelectArray::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const bool inside =
      point->h >= client.left && point->h <= client.right && point->v >= client.top && point->v <= client.bottom;
  switch (msg) {
    case kWMlButtonDown:
      if (mFlags & kDragFrom) {
        startDrag(*point);
      } else {
        // Kept before the change, since this is the cell that moves and a release outside the
        // array go back to.
        savedCell = currentCell;
        changeCell(true, findCell(*point), true);
      }
      if (setCaptureOnMouseDown()) WNDsetCapture(hwnd, kCaptureMouse);
      return true;
    case kWMmouseMove:
      if (mFlags & kDragFrom) {
        if (mFlags & kDragging) checkDragDrop(*point);
        break;
      }
      // Only the window holding the capture tracks the mouse, so merely passing over the array
      // with the button up changes nothing.
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      if (inside) {
        mFlags |= kFromKeys;
        changeCell(true, findCell(*point), true);
      } else {
        mFlags &= static_cast<uchar>(~kFromKeys);
        changeCell(true, savedCell, true);
      }
      return true;
    case kWMlButtonUp:
      // A release without the capture belongs to a press made elsewhere, so it is taken without
      // effect.
      if (!WNDhasCapture(hwnd, kCaptureMouse)) return true;
      WNDreleaseCapture(kCaptureMouse);
      if (mFlags & kDragging) finishDrag(*point);
      else changeCell(true, inside ? findCell(*point) : savedCell, true);
      // The cell is settled and the notify field told before the window closes. Keep this step
      // last, as closing may take the array along with its window.
      if (mFlags & kCloseOnUp) {
        // The window that holds the array closes with the release.
        if (tqwfld* holder = getWrfmtField()) holder->wClose(0, 0);
      }
      return true;
    default:
      break;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// ---------------------------------------------------------------- the tables

tqfColorTable::tqfColorTable(FLDcreateStruct* create) : tqfSelectArray(create) {
  // Frames are off by default here: the edges between colours are the black background showing
  // through.
  setarrayflags(arrayflags() & static_cast<uchar>(~kFrameCells));
  setDefaults();
}

// White in front, black behind: the edges between the colours are black.
void tqfColorTable::setDefaults() { setBackgroundFill(0, kWhite, kBlack); }

// Cells are numbered from 1 but palette entries from 0, so the cell with index 1 shows entry 0.
// Index 0 and cells outside the bounds have no colour. With another map set, an index past its
// last entry is not looked up.
uint32_t tqfColorTable::getCellColor(qselectcell cell) const {
  const auto i = static_cast<int16_t>(index(cell));
  const bool inside = cell.column >= 1 && cell.column <= columns() && cell.row >= 1 && cell.row <= rows();
  if (i == 0 || !inside) return kNoColour;
  if (otherColorMap != nullptr) return i - 1 < colormap::kEntries ? otherColorMap->getcolorfromind(i - 1) : colormap::kNoColour;
  return static_cast<uint32_t>(currentpalette().getcolor(i - 1));
}

// Only the pointer is kept, so the map must live as long as the table uses it; null goes back to
// the current palette.
void tqfColorTable::useOtherColorMap(const colormap* map) {
  otherColorMap = map;
  inval(nullptr);
}

void tqfColorTable::paintOneCell(qselectcell cell, HDCstruct* dc) {
  qrect area = getCellRect(cell);
  if (borderedcells()) area = borderedarea(cell, dc);
  else if (thickHighlight) area = inset(area, 3);
  const uint32_t colour = getCellColor(cell);
  if (colour == kNoColour) {
    theme::fill(dc, area, kWhite);
    cross(dc, area, kBlack);
  } else {
    // One more pixel is left free on each side for the background to form the edge. A plain cell
    // covering 0..9 is filled at 1..8, so the shared pixel 9 stays black between it and its
    // neighbour.
    if (!borderedcells() && !(arrayflags() & kFrameCells)) area = inset(area, 1);
    theme::fill(dc, area, colour);
  }
  if (arrayflags() & kFrameCells) theme::frame(dc, area, kBlack);
}

void tqfColorTable::hiliteDropCell(qselectcell cell, uchar on, HDCstruct* dc) {
  if (arrayflags() & kHilite) hiliteCell(on, cell, dc);
}

// The notify field first gets the target cell as an ordinary choice, then the details of the drop.
// Without a notify field or the kNotify flag the drop has no effect.
void tqfColorTable::cellDropped(tqfSelectArray* source, qselectcell target, qselectcell sourceCell) {
  tqfld* const notify = notifyfield();
  if (!(arrayflags() & kNotify) || notify == nullptr) return;
  newCellChoosen(target);
  // The record lives on the stack: its address holds only during the call, and a receiver that
  // needs it later must copy it.
  qcelldragdrop drop{source, this, sourceCell, target};
  // The choice message just sent may have led to the field's deletion, so it is tested again
  // before the second message.
  if (isValid(notify)) notify->WndProc(kMsgCellsDropped, 0, reinterpret_cast<intptr_t>(&drop));
}

tqfPatternTable::tqfPatternTable(FLDcreateStruct* create) : tqfSelectArray(create) { setDefaults(); }

// Patterns in black over white, on white.
void tqfPatternTable::setDefaults() {
  setBackgroundFill(0, kBlack, kWhite);
  setpatterncolours(kBlack, kWhite);
}

// The contents stay 3 pixels inside a cell without a border, which leaves space for the highlight.
// A cell with no pattern gets the window's background and a cross in the pattern colour.
void tqfPatternTable::paintOneCell(qselectcell cell, HDCstruct* dc) {
  const qrect area = borderedcells() ? borderedarea(cell, dc) : inset(getCellRect(cell), 3);
  const int32_t p = pattern(cell);
  if (p == kNoPattern) {
    theme::fill(dc, area, GDIresolveColor(kWindowBack));
    cross(dc, area, GDIresolveColor(patternColor));
  } else {
    GDIfillPattern(dc, area, static_cast<uint16_t>(p), patternColor, patternBackColor);
  }
  if (!borderedcells() && (arrayflags() & kFrameCells)) theme::frame(dc, area, kBlack);
}

tqfLineTable::tqfLineTable(FLDcreateStruct* create) : tqfSelectArray(create) { setDefaults(); }

void tqfLineTable::setDefaults() { setBackgroundFill(0, kWhite, kWhite); }

// A border takes precedence over kFrameCells. In a framed cell covering 0..31 the frame lies at
// 3..28 and the line is drawn within 5..26; with neither, the line has 4..27.
void tqfLineTable::paintOneCell(qselectcell cell, HDCstruct* dc) {
  const qrect cellRect = getCellRect(cell);
  qrect area = inset(cellRect, 4);
  if (borderedcells()) {
    area = borderedarea(cell, dc);
  } else if (arrayflags() & kFrameCells) {
    area = inset(cellRect, 3);
    theme::frame(dc, area, kBlack);
    area = inset(area, 2);
  }
  drawlinestyle(dc, area, linestyle(cell), textspec(), false, GDIresolveColor(lineColor));
}

// Draws one style either as a sample line across the middle or, with framed, as an outline round
// area. The spec is passed by value, so the text calls work on a copy and the caller's stays
// unchanged. The hairline and no-line styles show their names instead, whatever framed says.
void tqfLineTable::drawlinestyle(HDCstruct* dc, const qrect& area, int32_t style, GDItextSpecStruct spec,
                                 bool framed, uint32_t colour) {
  if (style == kHairline || style == kNoLine) {
    str255 text;
    rstr(style == kHairline ? kTextHairline : kTextNoLine, text);
    GDIstartText(dc, &spec);
    GDIsetTextColor(dc, colour);
    // The height is needed to centre the text vertically and is asked for only after the font is
    // selected: in an area of 5..26, 22 pixels, a 12-pixel font starts at 5 + 10 / 2 = 10.
    const int32_t height = GDIfontPart(dc, kFontPartHeight);
    GDIdrawText(dc, (area.left + area.right) / 2, area.top + (area.bottom - area.top + 1 - height) / 2, text.chars(),
                text.len(), kJstCentre);
    GDIendText(dc, &spec);
    return;
  }
  // Styles 0 to 6 are solid lines 1 to 7 pixels wide, the others patterned
  // one-pixel lines: through the middle of the area, or round it.
  const int32_t width = style < kHairline ? style + 1 : 1;
  if (framed) {
    if (style < kHairline) {
      theme::frame(dc, area, colour, width);
      return;
    }
    // Every second pixel is set by a line of length one, which gives a dotted outline; the
    // vertical sides follow in the same way.
    for (int32_t x = area.left; x <= area.right; x += 2) {
      theme::line(dc, x, area.top, x, area.top, colour);
      theme::line(dc, x, area.bottom, x, area.bottom, colour);
    }
    for (int32_t y = area.top; y <= area.bottom; y += 2) {
      theme::line(dc, area.left, y, area.left, y, colour);
      theme::line(dc, area.right, y, area.right, y, colour);
    }
    return;
  }
  // Half the width is taken off so that the line sits on the middle: in an area of 5..26 a width
  // of 3 gives 5 + 10 - 1 = 14 and fills rows 14 to 16.
  const int32_t y = area.top + (area.bottom - area.top) / 2 - width / 2;
  if (style < kHairline) {
    theme::fill(dc, qrect{y, area.left, y + width - 1, area.right}, colour);
    return;
  }
  for (int32_t x = area.left; x <= area.right; x += 2) theme::line(dc, x, y, x, y, colour);
}

// ---------------------------------------------------------------- pop-up palettes

tqfPalettePopup::tqfPalettePopup() : tqwfld(kKind) {
  // The window starts as a single small rectangle; preparePopupWindowForDisplay gives it its real
  // place and size once the array's size is known.
  setWind(new tqwnd(this, qrect{0, 0, 1, 1}, tqwnd::kKindPlain | tqwnd::kLayerPopup, 0));
}

tqfPalettePopup::~tqfPalettePopup() {
  tqwnd* w = getwnd();
  // The field lets go of the window before deleting it, so the window's destruction does not meet
  // a field still pointing to it. The validity test covers a window that is already gone.
  setWind(nullptr);
  if (tqwnd::isValid(w)) delete w;
}

bool tqfPalettePopup::wClose(uchar, uchar) {
  tqwnd* w = getwnd();
  if (!tqwnd::isValid(w)) return false;
  // Hidden first, so the palette leaves the screen before the close itself runs.
  w->setvisible(0);
  return w->wclose(0, 0);
}

FLDpopupPalette::FLDpopupPalette(tqfld* field, kind what) {
  if (field == nullptr || !field->haswindow()) return;
  // Each step needs the one before, so the first failure ends the opening and the palette is not
  // shown. Callers must check array() before using it.
  if (preparePopupWindow() && preparePopupField(field, what)) preparePopupWindowForDisplay(field);
}

bool FLDpopupPalette::preparePopupWindow() {
  mPopup = new tqfPalettePopup();
  // The id is taken while the pointer is certainly good. The destructor asks popup() for the
  // window field, which may be null by then, and does not delete mPopup directly.
  mPopupUnique = mPopup->uniqueid();
  return mPopup->setupInWindow();
}

bool FLDpopupPalette::preparePopupField(tqfld* field, kind what) {
  const bool colours = what == kind::colour;
  const int32_t cells = colours ? kColourCells : kStyleCells;
  const int32_t side = colours ? kColourCell : kStyleCell;
  FLDcreateStruct c;
  c.parent = mPopup;
  c.insertafter = nullptr;
  c.parentwnd = mPopup->hwnd();
  c.border = WNDborderStruct(kCellBorder);
  // A mere placeholder: setArrayBounds below sets the size, 145 client pixels a side for 16 cells
  // of 10 and 125 for 4 cells of 32.
  c.rect = qrect{1, 1, 2, 2};
  if (colours) mArray = new tqfColorTable(&c);
  else if (what == kind::pattern) mArray = new tqfPatternTable(&c);
  else mArray = new tqfLineTable(&c);
  if (!mArray->setup(&c)) {
    delete mArray;
    mArray = nullptr;
    return false;
  }
  mArray->setArrayBounds(static_cast<int16_t>(cells), static_cast<int16_t>(cells), static_cast<int16_t>(side),
                         static_cast<int16_t>(side));
  // The array closes its window on release and reports each cell passed over to the field that
  // opened it, so that field follows the choice while the button is still down.
  mArray->setarrayflags(mArray->arrayflags() | tqfSelectArray::kCloseOnUp);
  mArray->setNotifyField(field, 1);
  mUnique = mArray->uniqueid();
  return true;
}

void FLDpopupPalette::preparePopupWindowForDisplay(tqfld* field) {
  // Placed at the field's right edge less one, top-aligned with it, 5
  // pixels larger than the array.
  qrect fieldScreen, arrayRect;
  WNDgetWindowRect(field->frameHwnd(), &fieldScreen);
  WNDgetWindowRect(mArray->frameHwnd(), &arrayRect);
  const int32_t left = fieldScreen.right - 1, top = fieldScreen.top;
  tqwnd* w = mPopup->getwnd();
  w->setwrect(qrect{top, left, top + arrayRect.bottom - arrayRect.top + kPopupMargin,
                    left + arrayRect.right - arrayRect.left + kPopupMargin},
              1);
  mPopup->setRect(w);
  w->tofront(0, 1);
  // Painted now and not with the next paint message, because the user is already holding the
  // button and choosing.
  WNDupdateWindow(mPopup->hwnd());
}

FLDpopupPalette::~FLDpopupPalette() {
  // The window layer may have deleted the window already; the field and
  // its array are the palette's.
  if (tqfPalettePopup* p = popup()) delete p;
}

tqfPopupPalette::tqfPopupPalette(FLDcreateStruct* create, kind what) : tqfld(create), mKind(what) { setDefaults(); }

void tqfPopupPalette::setDefaults() { setBackgroundFill(0, kWhite, kWhite); }

tqfPopupPalette::~tqfPopupPalette() = default;

bool tqfPopupPalette::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint*, uchar) {
  if (msg != kWMlButtonDown) return false;
  // Each opening makes a new palette; the one before goes.
  popupWindow.reset();
  popupWindow = std::make_unique<FLDpopupPalette>(this, mKind);
  tqfSelectArray* const array = popupWindow->array();
  if (array == nullptr || !array->haswindow()) return true;
  // Leaving the array brings back the cell current at the opening; the
  // array holds the mouse for the rest of the click.
  array->setsavedcell(array->currentcell());
  WNDupdateWindow(array->hwnd());
  // The press came to this field, so the array never saw a button-down. Its mouse method ignores
  // moves and the release without the capture, hence it is handed over here.
  WNDsetCapture(array->hwnd(), kCaptureMouse);
  return true;
}

intptr_t tqfPopupPalette::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case tqfSelectArray::kMsgRedraw:
      if (isVisible(0)) inval(nullptr);
      return 0;
    case tqfSelectArray::kMsgCellChosen:
      if (isVisible(0)) {
        // Undoes the packing of newCellChoosen: 0x00020003 gives column 3, row 2, and the int16_t
        // casts restore a negative number. mShownValue, which paint draws from, is not changed
        // here.
        chosenCell = qselectcell{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
        inval(nullptr);
      }
      return 1;
    default:
      return tqfld::WndProc(message, wParam, lParam);
  }
}

bool tqfPopupPalette::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  using shower = void (tqfPopupPalette::*)(HWNDstruct*, HDCstruct*, const qrect&);
  // The table is indexed by mKind, so its order must match the enumeration; the assertion below
  // stops the build if the values change.
  static constexpr shower kShowers[] = {&tqfPopupPalette::showCurrentColor, &tqfPopupPalette::showCurrentPattern,
                                        &tqfPopupPalette::showCurrentLine};
  static_assert(static_cast<size_t>(kind::colour) == 0 && static_cast<size_t>(kind::pattern) == 1 &&
                static_cast<size_t>(kind::line) == 2);
  (this->*kShowers[static_cast<size_t>(mKind)])(hwnd, ps->dc, client);
  return true;
}

void tqfPopupPalette::showCurrentColor(HWNDstruct*, HDCstruct* dc, const qrect& client) {
  const qrect area = inset(client, 1);
  // A shown value of 0 means no colour and is drawn as the colour table draws such a cell: white
  // with a black cross.
  if (mShownValue == 0) {
    theme::fill(dc, area, kWhite);
    cross(dc, area, kBlack);
  } else {
    theme::fill(dc, area, static_cast<uint32_t>(currentpalette().getcolor(mShownValue)));
  }
}

void tqfPopupPalette::showCurrentPattern(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client) {
  const qrect area = inset(client, 1);
  qrect erased = client;
  eraseBackGroundRect(hwnd, dc, erased);
  if (mShownValue == tqfPatternTable::kNoPattern) {
    // No pattern appears here as a white cross on black, the reverse of the default cell in the
    // pattern table.
    theme::fill(dc, area, kBlack);
    cross(dc, area, kWhite);
  } else {
    GDIfillPattern(dc, area, static_cast<uint16_t>(mShownValue), kBlack, kWhite);
  }
}

void tqfPopupPalette::showCurrentLine(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client) {
  const qrect area = inset(client, 1);
  qrect erased = client;
  eraseBackGroundRect(hwnd, dc, erased);
  // A name gets the whole area, while a line is drawn as an outline a further 3 pixels in: for a
  // client area of 0..30 the name has 1..29 and the outline 4..26.
  const bool text = mShownValue == tqfLineTable::kHairline || mShownValue == tqfLineTable::kNoLine;
  tqfLineTable::drawlinestyle(dc, text ? area : inset(area, 3), mShownValue, textspec(), true);
}
