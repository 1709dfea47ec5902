// The icon array's views and cell sizes, its entries' rectangles, the
// visible part of its grid, hit tests and scrolling.

#include "fields/tqficonarray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "fields/fldevent.h"
#include "fields/fldtip.h"
#include "fields/tqfeditlistcol.h"
#include "fields/tqflistfield.h"
#include "fields/tqwfld.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/wndtheme.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"

namespace {
// Horizontal is 0 and vertical 1 here just as in the arguments of scrollunit and pageUnits below,
// so a bar's position and its unit must be asked for with the same number.
constexpr short kBarHorizontal = 0, kBarVertical = 1;
// The rubber band's frame.
constexpr uint32_t kBandColour = 0x3A6FC8;
// The flat look's borders (the window layer's sunken and raised single
// lines) and the fill of a pressed entry.
constexpr int16_t kBorderSunken = 9, kBorderRaised = 10;
constexpr uint32_t kPressedFill = 0xD8D8D8;
// The heading painter's flags for the icon's button with texts: a list
// heading without sort indicator.
constexpr uint32_t kHeadingPlain = 0x20 | 0x400;
// Cell sizes: a large entry with text is the text height and this much
// square; without text this square (the flat look's a little larger).
constexpr int32_t kLargeExtra = 60, kLargeCell = 48, kLargeCell97 = 50;
// A small entry with text: the text width and this much across, at least
// this high; without text this square.
constexpr int32_t kSmallExtra = 34, kSmallExtra97 = 46, kSmallMinHeight = 20, kSmallMinHeight97 = 32, kSmallCell = 28;
// The small icon (the flat look's larger), and the large icon's span.
constexpr int32_t kSmallIcon = 16, kSmallIcon97 = 28, kLargeIcon = 47;
}  // namespace

// The single row mode is fixed here: the view setters and setList change other flag bits and leave
// this one. The text width is that of one sample text in the field's font, so small cells with
// text share one width whatever their lines hold.
tqfIconArray::tqfIconArray(FLDcreateStruct* create, uchar singleRow) : tqfld(kKind, create) {
  if (singleRow) mViewFlags |= kSingleRow;
  mTextWidth = static_cast<int16_t>(GDItextWidth(reinterpret_cast<const uchar*>(kTextWidthSample),
                                                 static_cast<int16_t>(std::strlen(kTextWidthSample)), &textspec()));
}

tqfIconArray::~tqfIconArray() {
  if (mViewFlags & kOwnsList) mList = qnil;
}

// The text height has to be known before newIconView runs, because the cell sizes of the views
// with text are built on it. The view is laid out here unconditionally, which also picks up flags
// set while there was no window.
bool tqfIconArray::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  const FontInfo info = xFONTgetFontInfo(textspec().font, textspec().style);
  mTextHeight = static_cast<int16_t>(info.ascent + info.descent + info.leading);
  newIconView(1, 1);
  return true;
}

// Without a window just the flags change; the sizes depend on the client area and wait for setup.
// With one, the cells are laid out and redrawn at once.
void tqfIconArray::setLargeIconView(uchar showText) {
  mViewFlags = static_cast<uchar>((mViewFlags & ~(kSmallIcons | kShowText)) | (showText ? kShowText : 0));
  newIconView(haswindow() ? 1 : 0, 1);
}

void tqfIconArray::setSmallIconView(uchar showText) {
  mViewFlags = static_cast<uchar>((mViewFlags & ~kShowText) | kSmallIcons | (showText ? kShowText : 0));
  newIconView(haswindow() ? 1 : 0, 1);
}

// Rectangles include their right and bottom edges, hence the + 1. The initial right edge of -1
// makes the width 0 without a window; a right edge of 299 makes it 300.
int32_t tqfIconArray::clientwidth() const {
  qrect r{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &r);
  return r.right - r.left + 1;
}

int32_t tqfIconArray::clientheight() const {
  qrect r{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &r);
  return r.bottom - r.top + 1;
}

// Derives the cell size and, unless there is a single row, the column count from the flags, the
// text sizes and the client area. It has to run again when one of these changes. With apply 0 it
// does nothing.
void tqfIconArray::newIconView(uchar apply, uchar redraw) {
  if (!apply) return;
  const bool look97 = (arrayFlags & kLook97) != 0, text = (mViewFlags & kShowText) != 0;
  const bool single = (mViewFlags & kSingleRow) != 0, small = (mViewFlags & kSmallIcons) != 0;
  int32_t w = 0, h = 0;
  // A single row without texts has square cells as high as the client area, so its size follows
  // the window and not a constant.
  if (!text && single) w = h = clientheight();
  else if (!small) w = h = text ? mTextHeight + kLargeExtra : (look97 ? kLargeCell97 : kLargeCell);
  else if (text) {
    w = mTextWidth + (look97 ? kSmallExtra97 : kSmallExtra);
    h = std::max(mTextHeight + 4, look97 ? kSmallMinHeight97 : kSmallMinHeight);
  } else {
    w = h = kSmallCell;
  }
  if (!single) {
    // Even sizes; as many columns as fit, at least one.
    w += w & 1;
    h += h & 1;
    // A text height of 13 gives a large cell of 73, made even as 74; a client width of 300 then
    // holds 4 columns. The count never falls below 1, since it is a divisor throughout. A single
    // row gets its count from setList instead.
    mColumnCount = static_cast<int16_t>(std::max(clientwidth() / std::max(w, 1), 1));
  }
  mCellWidth = static_cast<int16_t>(w);
  mCellHeight = static_cast<int16_t>(h);
  if (redraw) {
    // The scroll range reads the cell sizes and the column count, so it comes after they are
    // stored.
    setUpScrollRange(1);
    inval(nullptr);
  }
}

// Puts a list in place with the columns that hold its icons and texts. An owned list is dropped
// first when a different one arrives; giving the same list again keeps it and can change its
// ownership or columns.
void tqfIconArray::setList(qlist list, uchar owns, int16_t iconColumn, int16_t textColumn) {
  if ((mViewFlags & kOwnsList) && list.getlist() != mList.getlist()) mList = qnil;
  mViewFlags = static_cast<uchar>(owns ? mViewFlags | kOwnsList : mViewFlags & ~kOwnsList);
  mIconColumn = iconColumn;
  mTextColumn = textColumn;
  mList = list;
  if (mList.linecnt() > 0 && mList.curline() == 0) {
    mList.setcurline(1);
    if (arrayFlags & kMultiSelect) mList.selline(1, 1, 0);
  }
  // In a single row every line is a column of its own; an empty list still counts as one column to
  // keep the divisions valid.
  if (mViewFlags & kSingleRow) mColumnCount = static_cast<int16_t>(std::max(lineCount(), 1));
  setUpScrollRange(1);
  if (haswindow()) inval(nullptr);
}

int32_t tqfIconArray::lineCount() { return mList.linecnt(); }

// Rounds up, so that a last row that is partly filled counts: 10 lines in 4 columns give 13 / 4 =
// 3 rows, and an empty list gives 3 / 4 = 0.
int32_t tqfIconArray::rowCount() {
  if (mViewFlags & kSingleRow) return 1;
  return (lineCount() + mColumnCount - 1) / mColumnCount;
}

// Works from 0-based rows and columns and knows nothing of scrolling. Painting and hit tests pass
// cells counted from the first visible one and get client coordinates; the rubber band and
// doScrollToView pass cells of the whole grid and get list coordinates. Without texts the text
// rectangle is not filled in, so callers must check kShowText before using it.
void tqfIconArray::getEntryRectangles(int32_t row, int32_t col, qrect& entry, qrect& icon, qrect& text) const {
  const bool look97 = (arrayFlags & kLook97) != 0, shown = (mViewFlags & kShowText) != 0;
  entry.top = row * mCellHeight;
  entry.bottom = entry.top + mCellHeight - 1;
  entry.left = col * mCellWidth;
  // With a cell width of 74 the first entry spans 0 to 74 when texts show and 0 to 73 when they do
  // not. The text insets below are measured from this edge.
  entry.right = entry.left + mCellWidth - (shown ? 0 : 1);
  if (!shown) {
    icon = entry;
    if (mViewFlags & kSingleRow) {
      icon.top += 2;
      icon.bottom -= 2;
    }
    return;
  }
  if (mViewFlags & kSmallIcons) {
    const int32_t s = look97 ? kSmallIcon97 : kSmallIcon;
    // The insets add up to the constants used for the cell width: 8 + 16 + 4 + 6 = 34 is
    // kSmallExtra, and with the 28 pixel icon 46 is kSmallExtra97. That leaves mTextWidth for the
    // text, so an inset changed here needs the constant changed too.
    icon.left = entry.left + 8;
    icon.right = icon.left + s;
    icon.top = entry.top + (mCellHeight - s) / 2;
    icon.bottom = icon.top + s;
    text.left = icon.right + 4;
    text.right = entry.right - 6;
  } else {
    // In a cell 74 wide the icon starts at (74 - 47) / 2 = 13 and ends at 61. The text starts 53
    // below the entry's top, which leaves 7 of the 60 pixels of kLargeExtra under it.
    icon.left = entry.left + (mCellWidth - kLargeIcon) / 2;
    icon.right = icon.left + kLargeCell;
    icon.top = entry.top + 1;
    icon.bottom = entry.top + 49;
    text.left = entry.left + 3;
    text.right = entry.right - 2;
  }
  text.top = (mViewFlags & kSmallIcons) ? entry.top + (mCellHeight - mTextHeight) / 2 : entry.top + 53;
  text.bottom = text.top + mTextHeight;
}

// Scroll positions count cells from 1, so position 1 means not scrolled. The same answer is given
// without a window.
int32_t tqfIconArray::scrollpos(short bar) const {
  long pos = 1;
  if (haswindow()) WNDgetScrollPos(hwnd(), bar, &pos);
  return std::max(static_cast<int32_t>(pos), 1);
}

// Answers 1-based cells, or zeros without a window, which paint takes as nothing to draw. A last
// cell that shows in part is included: a height of 300 with cells of 74 and first row 1 gives rows
// 1 to 5. The columns are limited to the grid but the rows are not, so callers must still check
// line numbers against the list.
void tqfIconArray::getVisRange(int32_t& firstCol, int32_t& lastCol, int32_t& firstRow, int32_t& lastRow) const {
  firstCol = lastCol = firstRow = lastRow = 0;
  if (!haswindow()) return;
  firstCol = scrollpos(kBarHorizontal);
  firstRow = scrollpos(kBarVertical);
  const int32_t hstep = scrollunit(0), vstep = scrollunit(1);
  lastCol = std::min<int32_t>(hstep ? firstCol + clientwidth() / hstep : firstCol, mColumnCount);
  lastRow = vstep ? firstRow + clientheight() / vstep : firstRow;
}

bool tqfIconArray::zeroBasedRowColFromLineNumber(int32_t line, int32_t& row, int32_t& col) const {
  int32_t fc = 0, lc = 0, fr = 0, lr = 0;
  getVisRange(fc, lc, fr, lr);
  const int32_t r = (line - 1) / mColumnCount + 1, c = (line - 1) % mColumnCount + 1;
  if (r < fr || r > lr || c < fc || c > lc) return false;
  row = r - fr;
  col = c - fc;
  return true;
}

// Finds the line under a point, or 0 when no entry is there. The row and column given back count
// from the first visible cell, so they can go straight to getEntryRectangles. With absolute the
// point is taken in list coordinates and the scroll position is ignored.
int32_t tqfIconArray::getListEntryFromPoint(const qpoint& point, int32_t& row, int32_t& col, bool absolute) {
  row = mCellHeight ? point.v / mCellHeight : 0;
  col = mCellWidth ? point.h / mCellWidth : 0;
  int32_t fc = 1, lc = 0, fr = 1, lr = 0;
  if (!absolute) getVisRange(fc, lc, fr, lr);
  fc = std::max(fc, 1);
  fr = std::max(fr, 1);
  if (col < mColumnCount) {
    // In 4 columns with row 3 topmost, a point in visible row 1 and column 2 gives 2 + 1 + 4 * (1
    // + 3 - 1) = 15.
    const int32_t line = col + fc + mColumnCount * (row + fr - 1);
    if (line >= 1 && line <= lineCount()) return line;
  }
  col = mColumnCount - 1;
  return 0;
}

// Tells whether a press inside a cell misses both its icon and its text. The text rectangle comes
// by value because it is narrowed here for the test alone. In the large view its full width counts
// as text.
bool tqfIconArray::checkIfInWhiteSpace(int32_t line, qrect text, const qrect& icon, const qpoint& point) {
  if (mViewFlags & kSmallIcons) {
    // The text part is as wide as the line's text.
    fldval v;
    mList.getcval(line, mTextColumn, 127, 255, v);
    str255 s;
    v.getchar(s, 0);
    if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
    const int32_t w = GDItextWidth(s.chars(), static_cast<int16_t>(s.len()), &textspec());
    // An empty text gives a width of 0 and a right edge left of the left one, so no point falls
    // inside it.
    if (w < text.right - text.left + 1) text.right = text.left + w - 1;
  }
  const auto in = [&point](const qrect& r) {
    return point.h >= r.left && point.h <= r.right && point.v >= r.top && point.v <= r.bottom;
  };
  if (in(icon) || ((mViewFlags & kShowText) && in(text))) return false;
  // Above or below the icon, within its left and right edges, still counts as the entry; white
  // space lies to its sides.
  return point.h < icon.left || point.h > icon.right;
}

// With multiple selection the list's own line marks decide. Otherwise the current line is the
// selected one, so changing the current line must redraw both the old and the new entry.
bool tqfIconArray::isselected(int32_t line) {
  return (arrayFlags & kMultiSelect) ? mList.islinesel(line, 0) : line == mList.curline();
}

void tqfIconArray::drawEntryIcon(HDCstruct* dc, int32_t line, const qrect& icon, bool selected) {
  fldval v;
  mList.getcval(line, mIconColumn, 127, 255, v);
  GDIdrawManagedIcon(dc, v.getlong(), icon, selected ? 1 : 0, false, kJstCentre, kJstCentre, getApp(nullptr));
}

void tqfIconArray::drawEntryText(HDCstruct* dc, int32_t line, const qrect& text, bool selected) {
  fldval v;
  mList.getcval(line, mTextColumn, 127, 255, v);
  str255 s;
  v.getchar(s, 0);
  if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
  if (s.len() == 0) return;
  GDItextSpecStruct spec = textspec();
  const auto n = static_cast<int16_t>(s.len());
  // The width is limited to the rectangle, so a long text starts at its left edge and is clipped.
  // In a rectangle from 3 to 72 a text 40 wide starts at 3 + (70 - 40) / 2 = 18.
  const int32_t w = std::min(GDItextWidth(s.chars(), n, &spec), text.right - text.left + 1);
  // The large view centres its text under the icon.
  const int32_t left = (mViewFlags & kSmallIcons) ? text.left : text.left + (text.right - text.left + 1 - w) / 2;
  // The highlight is filled before the text is drawn over it and is just as wide as the text
  // shown.
  if (selected) theme::fill(dc, qrect{text.top, left, text.bottom, left + w - 1}, GDIresolveColor(kHiliteColour));
  // The same device context draws the remaining entries, so the clip rectangle is kept here and
  // put back at the end.
  qrect saved{};
  GDIgetClipRect(dc, &saved);
  GDIintersectClipRect(dc, &text);
  GDIstartText(dc, &spec);
  GDIsetTextColor(dc, GDIresolveColor(selected ? hiliteTextColor() : spec.colour));
  GDIdrawText(dc, left, text.top, s.chars(), n, kJstLeft);
  GDIendText(dc, &spec);
  GDIsetClipRect(dc, &saved);
}

bool tqfIconArray::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  int32_t fc = 0, lc = 0, fr = 0, lr = 0;
  getVisRange(fc, lc, fr, lr);
  if (fc == 0) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const int32_t count = lineCount();
  // The last visible row may lie past the end of the list. Its band is still erased, which clears
  // the area below the last entry.
  for (int32_t r = fr - 1; r <= lr - 1; r++) {
    qrect band = client;
    band.top = client.top + (r - (fr - 1)) * mCellHeight;
    band.bottom = band.top + mCellHeight - 1;
    // A row that does not touch the area to be painted is skipped whole, before its background is
    // erased.
    if (band.bottom < ps->paint.top || band.top > ps->paint.bottom) continue;
    eraseBackGroundRect(hwnd, ps->dc, band);
    for (int32_t c = fc - 1; c <= lc - 1; c++) {
      const int32_t line = c + r * mColumnCount + 1;
      if (line < 1 || line > count) continue;
      qrect entry, icon, text;
      // Row 0 is asked for because the loop below adds the band's top, which already holds the
      // row's offset.
      getEntryRectangles(0, c - (fc - 1), entry, icon, text);
      for (qrect* q : {&entry, &icon, &text}) {
        q->top += band.top;
        q->bottom += band.top;
        q->left += client.left;
        q->right += client.left;
      }
      // The line in mOverMouseLine looks selected too, without a change to the list's selection.
      const bool selected = isselected(line) || line == mOverMouseLine;
      if ((arrayFlags & kLook97) && (mViewFlags & kShowText)) {
        // With texts the icon stands on a heading button that never looks
        // pressed: the selection shows in the text alone.
        qrect frame = icon;
        GDIdrawHeadingButton(ps->dc, &frame, 0, 0, kHeadingPlain);
      } else if (arrayFlags & kLook97) {
        qrect frame = (mViewFlags & kSingleRow) ? icon : entry;
        draw97buttonFrame(ps->dc, frame, selected, line == mHotLine);
        // A pressed entry's icon sits a pixel lower and further right.
        if (selected) icon = qrect{icon.top + 1, icon.left + 1, icon.bottom + 1, icon.right + 1};
      }
      // In the flat look the frame or the text shows the selection, so the icon itself is drawn
      // plain.
      drawEntryIcon(ps->dc, line, icon, selected && !(arrayFlags & kLook97));
      // The in-place editor covers the text of the line it edits.
      if ((mViewFlags & kShowText) && line != mEditLine) drawEntryText(ps->dc, line, text, selected);
    }
  }
  // The band comes last so that it lies over the entries. It is kept in list coordinates and
  // converted at each paint, which lets it follow scrolling.
  if (mBandSelecting && !mBandHidden) {
    qrect band = toclient(mBandRect);
    band.top += client.top;
    band.bottom += client.top;
    band.left += client.left;
    band.right += client.left;
    theme::frame(ps->dc, band, kBandColour);
  }
  return true;
}

// Marks the entry's cell for repainting and draws nothing itself; a line out of view is ignored.
void tqfIconArray::drawSingleEntry(int32_t line) {
  int32_t row = 0, col = 0;
  if (!haswindow() || !zeroBasedRowColFromLineNumber(line, row, col)) return;
  qrect entry, icon, text;
  getEntryRectangles(row, col, entry, icon, text);
  inval(&entry);
}

// Selecting also makes the line current, while deselecting leaves the current line where it is.
// With multiple selection the other lines keep their marks, so a caller that wants one line alone
// runs selectAllLines(false) first. Line numbers outside the list are ignored.
void tqfIconArray::selectLine(int32_t line, bool select) {
  if (line < 1 || line > lineCount()) return;
  const int32_t old = mList.curline();
  if (select && line != old) {
    mList.setcurline(line);
    drawSingleEntry(old);
  }
  if (arrayFlags & kMultiSelect) mList.selline(line, select ? 1 : 0, 0);
  drawSingleEntry(line);
}

// Handles a queued line selection by showing the array to FLDqueuedLineSelect through a small
// adapter. When that supplies a replacement command the base class is not called; in all other
// cases the event goes on to it.
void tqfIconArray::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (code == kEvQueuedLineSelect && replacement == nullptr) {
    checkList();
    // The adapter holds the field by reference and exists just for this call. Its changes go
    // through selectLine, so the entries concerned are redrawn.
    struct lines : FLDlineSelection {
      explicit lines(tqfIconArray& f) : field(f) {}
      bool multiple() override { return (field.arrayflags() & kMultiSelect) != 0; }
      int32_t current() override { return field.list().curline(); }
      bool selected(int32_t line) override { return field.isselected(line); }
      // Each line selected in turn becomes current.
      void select(int32_t line, bool on) override { field.selectLine(line, on); }
      void makecurrent(int32_t line, bool) override { field.selectLine(line, true); }
      tqfIconArray& field;
    } shown(*this);
    FLDqueuedLineSelect(this, shown, key, eventvalue(), replacement);
    if (replacement != nullptr) return;
  }
  tqfld::sendc(code, key, replacement);
}

// Does nothing without multiple selection, so callers need not check for it. It marks the lines
// directly in the list instead of through selectLine, which keeps the current line and needs a
// single redraw.
void tqfIconArray::selectAllLines(bool select) {
  if (!(arrayFlags & kMultiSelect)) return;
  for (int32_t i = 1; i <= lineCount(); i++) mList.selline(i, select ? 1 : 0, 0);
  inval(nullptr);
}

// Selects the block of cells with the two lines at its corners, not the run of lines between them:
// in 4 columns, 2 to 11 selects 2, 3, 6, 7, 10 and 11. Cells past the end of the list are skipped.
// Both lines must be at least 1.
void tqfIconArray::selectRangeOfEntries(int32_t from, int32_t to) {
  const int32_t rf = (from - 1) / mColumnCount, cf = (from - 1) % mColumnCount;
  const int32_t rt = (to - 1) / mColumnCount, ct = (to - 1) % mColumnCount;
  for (int32_t r = std::min(rf, rt); r <= std::max(rf, rt); r++)
    for (int32_t c = std::min(cf, ct); c <= std::max(cf, ct); c++) {
      const int32_t line = c + r * mColumnCount + 1;
      if (line != to && line <= lineCount()) selectLine(line, true);
    }
  // The target is left out of the loop and selected last because each selection moves the current
  // line, and it is the target that has to end up current.
  selectLine(to, true);
}

void tqfIconArray::showcurrent() {
  const int32_t line = mList.curline();
  if (line < 1) return;
  doScrollToView((line - 1) / mColumnCount, (line - 1) % mColumnCount, false, 0);
}

// The order of the tests matters: hot tracking holds the mouse capture too, so it must be dealt
// with before a captured move is taken for a drag. A press mostly records what is pending; moves
// and the release decide what becomes of it.
bool tqfIconArray::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  constexpr unsigned kWMlButtonDouble = 515;
  const bool own = hwnd == this->hwnd();
  if (mTracking97) {
    if (own && haswindow() && WNDhasCapture(this->hwnd(), kCaptureMouse)) {
      if (continue97tracking(msg, point)) return true;
    } else {
      // The capture went elsewhere, so the tracking ends here without releasing it, and the hot
      // entry is redrawn plain.
      mTracking97 = false;
      hilite97(0);
    }
  }
  if (msg == kWMmouseMove && own && point && (arrayFlags & kLook97) && !(mViewFlags & kShowText) && haswindow() &&
      !WNDhasCapture(this->hwnd(), kCaptureMouse) && !(state(2) & kState2Design)) {
    start97Tracking(*point);
    return true;
  }
  if ((msg == kWMlButtonDown || msg == kWMlButtonDouble) && own) clearEditTimer();
  if (msg == kWMmouseMove && point && own && WNDhasCapture(this->hwnd(), kCaptureMouse)) {
    processMouseMove(*point, k, mayRunMethods);
    return true;
  }
  // A pending edit line lets the release through even when the capture was lost, so the edit delay
  // can still start.
  if (msg == kWMlButtonUp && own && (WNDhasCapture(this->hwnd(), kCaptureMouse) || mPendingEditLine)) {
    processMouseUp(k, point, mayRunMethods);
    return true;
  }
  if (msg == kWMlButtonDouble && point && own && !(state(2) & kState2Design)) {
    // Cleared so that the release after the double click does not reduce the selection to this
    // line.
    mPendingSoleLine = 0;
    // A double click on a selected entry opens it.
    int32_t row = 0, col = 0;
    const int32_t line = getListEntryFromPoint(*point, row, col, false);
    if (line && isselected(line)) {
      tqfEditListColumn::commit record{line, 0, std::string()};
      WndProc(kMsgArray, kSubDoubleClick, reinterpret_cast<intptr_t>(&record));
    }
    return true;
  }
  if (msg != kWMlButtonDown || point == nullptr || !own || (state(2) & kState2Design))
    return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
  if (isReadOnly()) return true;
  // The keyboard and the mouse keep separate anchors for extending a selection; a press ends the
  // keyboard's.
  mKeyShiftAnchor = 0;
  mDownPoint = *point;
  // Captured from the press on, so that moves and the release arrive even when the pointer has
  // left the field.
  if (haswindow()) WNDsetCapture(this->hwnd(), kCaptureMouse);
  int32_t row = 0, col = 0;
  const int32_t line = getListEntryFromPoint(*point, row, col, false);
  const bool multi = (arrayFlags & kMultiSelect) != 0;
  const bool control = k && k->iscontrol(), shift = k && k->isshift(), modifier = control || shift;
  const int32_t before = mList.curline();
  qrect entry, icon, text;
  if (line) getEntryRectangles(row, col, entry, icon, text);
  // White space: a rubber band, or nothing.
  if (line == 0 || ((mViewFlags & kShowText) && checkIfInWhiteSpace(line, text, icon, *point))) {
    startDragSelection(*point, modifier);
    return true;
  }
  const bool wasSelected = isselected(line);
  if (multi && modifier) {
    if (control) {
      // Toggled at the release, or selected when the press drags.
      mPendingToggleLine = line;
      // With the anchor gone, a later shift-click extends from the line that is current then.
      mShiftAnchor = 0;
      return true;
    }
    // The first shift-click extends from the line that was current before the press, and later
    // ones keep that anchor. With no current line the anchor stays 0 and the pressed line is
    // selected alone.
    if (mShiftAnchor == 0) mShiftAnchor = before > 0 ? before : 0;
    selectAllLines(false);
    if (mShiftAnchor == 0) {
      selectLine(line, true);
      mShiftAnchor = line;
    } else {
      selectRangeOfEntries(mShiftAnchor, line);
    }
  } else if (!wasSelected) {
    if (multi) selectAllLines(false);
    selectLine(line, true);
    mShiftAnchor = line;
  } else {
    // The others stay selected until the release, so that all of them can
    // be dragged; a plain press on the text may edit it after a delay.
    mPendingSoleLine = line;
    mShiftAnchor = line;
    if (!modifier && (mViewFlags & kShowText) && point->h >= text.left && point->h <= text.right &&
        point->v >= text.top && point->v <= text.bottom) {
      tqfEditListColumn::commit record{line, 0, std::string()};
      // A nonzero answer lets the edit go ahead, but here the line is just remembered.
      // processMouseUp starts the delay, and editDelayOver opens the editor.
      mPendingEditLine = WndProc(kMsgArray, kSubMayEdit, reinterpret_cast<intptr_t>(&record)) ? line : 0;
    }
    // Its click is told at the release.
    return true;
  }
  showcurrent();
  // A user window's array tells of the click once, at the release.
  if (!userfield()) notifyClick(k, point, msg, mayRunMethods);
  return true;
}

// Begins hot tracking with the mouse captured, which is how a move that leaves the field is still
// noticed. The hot line is reset first so that hilite97 redraws the entry under the pointer.
void tqfIconArray::start97Tracking(const qpoint& at) {
  WNDsetCapture(hwnd(), kCaptureMouse);
  setHot(1);
  mTracking97 = true;
  mTrackPoint = at;
  mHotLine = 0;
  int32_t row = 0, col = 0;
  hilite97(getListEntryFromPoint(at, row, col, false));
}

void tqfIconArray::stop97Tracking() {
  if (haswindow() && WNDhasCapture(hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  setHot(0);
  mTracking97 = false;
  hilite97(0);
}

// Answers true when the message is used up. A press is the one case that answers false, so that
// mouse() goes on to handle it; other messages are swallowed while tracking lasts.
bool tqfIconArray::continue97tracking(unsigned msg, const qpoint* at) {
  constexpr unsigned kWMidle = 0;
  if (msg == kWMmouseMove || msg == kWMidle) {
    // Idle messages arrive here as well as moves; an unchanged position is dropped before the
    // window lookup below.
    if (at == nullptr || (at->h == mTrackPoint.h && at->v == mTrackPoint.v)) return true;
    const bool inside = at->h >= 0 && at->v >= 0 && at->h < clientwidth() && at->v < clientheight();
    // Over the field, and no other window in front of it there.
    qpoint screen = *at;
    WNDmapWindowPoint(hwnd(), kHWNDscreen, &screen);
    HWNDstruct* under = nullptr;
    unsigned short hit = 0;
    const bool ours = xWNDgetWindowFromPt(&under, &hit, &screen, 0) && under == hwnd();
    if (!inside || !ours) {
      stop97Tracking();
      return true;
    }
    mTrackPoint = *at;
    int32_t row = 0, col = 0;
    hilite97(getListEntryFromPoint(*at, row, col, false));
    return true;
  }
  // A press ends the tracking and is handled as usual.
  if (msg == kWMlButtonDown || msg == 515 || msg == kWMrButtonDown) {
    stop97Tracking();
    return false;
  }
  return true;
}

void tqfIconArray::hilite97(int32_t line) {
  const int32_t old = mHotLine;
  mHotLine = line;
  if (old != 0 && old != line) drawSingleEntry(old);
  if (line != 0 && line != old) {
    FLDtip::checkClose(kWMmouseMove);
    drawSingleEntry(line);
  }
}

void tqfIconArray::draw97buttonFrame(HDCstruct* dc, qrect& frame, bool pressed, bool hot) {
  if (pressed || hot) {
    WNDborderStruct border(pressed ? kBorderSunken : kBorderRaised);
    WNDpaintBorder(hwnd(), dc, &frame, &border);
    doInsetBorderRect(hwnd(), &frame, &border, 0);
  }
  // Filled after the border has been handled. The pressed fill is used when the pointer is
  // elsewhere; a pressed entry under the pointer gets the plain face colour.
  theme::fill(dc, frame, pressed && !hot ? kPressedFill : theme::kFace);
}

void tqfIconArray::notifyClick(qkey* k, qpoint* at, unsigned msg, uchar mayRunMethods) {
  // Only an array that asks for them hears of its selection changes.
  if (clickEvents && mayRunMethods) raiseFieldEvent(tqfListField::kEvClick, this, k, at, static_cast<int16_t>(msg), mayRunMethods);
}

// Adds the scrolled distance: at column position 3 with a unit of 74, a client x of 10 becomes 10
// + 2 * 74 = 158. toclient subtracts the same distance, so the two must be changed together.
qpoint tqfIconArray::tolist(const qpoint& at) const {
  const int32_t h = at.h + (scrollpos(kBarHorizontal) - 1) * std::max(scrollunit(0), 1);
  const int32_t v = at.v + (scrollpos(kBarVertical) - 1) * std::max(scrollunit(1), 1);
  return qpoint{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

qrect tqfIconArray::toclient(const qrect& r) const {
  const int32_t dh = (scrollpos(kBarHorizontal) - 1) * std::max(scrollunit(0), 1);
  const int32_t dv = (scrollpos(kBarVertical) - 1) * std::max(scrollunit(1), 1);
  return qrect{r.top - dv, r.left - dh, r.bottom - dv, r.right - dh};
}

// Begins a rubber band, which needs multiple selection, visible texts and a press without shift or
// control. The anchor is stored in list coordinates to stay with its entries when the view
// scrolls. The band stays hidden until the first move, so a plain press just deselects.
bool tqfIconArray::startDragSelection(const qpoint& at, bool modifier) {
  if (!(arrayFlags & kMultiSelect) || modifier || !(mViewFlags & kShowText)) return false;
  mShiftAnchor = 0;
  mBandSelecting = mBandHidden = true;
  mBandAnchor = tolist(at);
  mBandRect = qrect{0, 0, 0, 0};
  selectAllLines(false);
  if (haswindow()) WNDupdateWindow(hwnd());
  return true;
}

// Decides whether the band takes in a cell of the whole grid; touching the cell is not enough.
bool tqfIconArray::includeLineInDragSelection(const qrect& band, int32_t row, int32_t col) const {
  qrect entry, icon, text;
  getEntryRectangles(row, col, entry, icon, text);
  if (mViewFlags & kSmallIcons) {
    // For an icon from 8 to 24 across and 2 to 18 down the middle is 16, 10. The band must start
    // at or before that point and reach across to 24 and down to 10.
    const int32_t mx = icon.left + (icon.right - icon.left + 1) / 2;
    const int32_t my = icon.bottom - (icon.bottom - icon.top + 1) / 2;
    return band.left <= mx && band.top <= my && band.right >= icon.right && band.bottom >= my;
  }
  // The large view measures across icon and text together. With the icon from 13 to 61 and the
  // text from 3 to 72 across and 53 to 66 down, the band must start by 29 and reach across to 49
  // and down to 59.
  const int32_t a = icon.left + (icon.right - icon.left + 1) / 3;
  const int32_t b = text.right - (text.right - text.left + 1) / 3;
  const int32_t m = text.bottom - (text.bottom - text.top + 1) / 2;
  return band.left <= a && band.top <= icon.bottom && band.right >= b && band.bottom >= m;
}

void tqfIconArray::processMouseMove(const qpoint& at, qkey* k, uchar mayRunMethods) {
  // Beyond the slop the press is a drag: the waiting edit is given up and the pressed line becomes
  // the sole selected one now instead of at the release. An edit line whose timer already runs is
  // left to the timer.
  if (std::abs(at.h - mDownPoint.h) > kDragSlop || std::abs(at.v - mDownPoint.v) > kDragSlop) {
    if (!mEditArmed) mPendingEditLine = 0;
    if (mPendingSoleLine) {
      selectAllLines(false);
      selectLine(mPendingSoleLine, true);
      mPendingSoleLine = 0;
    }
  }
  if (mPendingToggleLine) {
    // A control-click that drags selects rather than toggles.
    selectLine(mPendingToggleLine, true);
    mPendingToggleLine = 0;
    showcurrent();
    qpoint p = at;
    if (!userfield()) notifyClick(k, &p, kWMmouseMove, mayRunMethods);
  }
  // The cell sizes are divisors below, so the band is not followed until they are set.
  if (!mBandSelecting || mCellWidth <= 0 || mCellHeight <= 0) return;
  // Past the client area the view scrolls a cell or more towards the
  // pointer.
  qpoint p = at;
  const int32_t width = clientwidth(), height = clientheight();
  int32_t dh = 0, dv = 0;
  // Farther out scrolls faster: with cells 74 wide, 10 pixels outside moves one column and 150
  // pixels moves two.
  if (p.h < 0) dh = -std::max(1, -p.h / mCellWidth);
  else if (p.h >= width) dh = std::max(1, (p.h - width + 1) / mCellWidth);
  if (p.v < 0) dv = -std::max(1, -p.v / mCellHeight);
  else if (p.v >= height) dv = std::max(1, (p.v - height + 1) / mCellHeight);
  if ((dh != 0 || dv != 0) && haswindow()) {
    // The point is held one pixel outside the view, so the band ends at the edge of what shows
    // however far away the pointer is.
    p.h = static_cast<int16_t>(std::clamp<int32_t>(p.h, -1, width));
    p.v = static_cast<int16_t>(std::clamp<int32_t>(p.v, -1, height));
    const int32_t col = std::clamp(scrollpos(kBarHorizontal) + dh, 1, std::max<int32_t>(mColumnCount, 1));
    const int32_t row = std::clamp(scrollpos(kBarVertical) + dv, 1, std::max(rowCount(), 1));
    if (col != scrollpos(kBarHorizontal)) scroll(hwnd(), kWMhScroll, kSBthumbPosition, col, 1);
    if (row != scrollpos(kBarVertical)) scroll(hwnd(), kWMvScroll, kSBthumbPosition, row, 1);
  }
  // Converted after the scrolling, because tolist reads the new scroll positions; the band then
  // reaches into the cells just brought into view.
  const qpoint to = tolist(p);
  const qrect old = mBandRect;
  // On the first move there is no earlier band, so no line may be deselected for having left it.
  const bool wasShown = !mBandHidden;
  mBandRect = qrect{std::min(mBandAnchor.v, to.v), std::min(mBandAnchor.h, to.h), std::max(mBandAnchor.v, to.v),
                    std::max(mBandAnchor.h, to.h)};
  if (mBandRect.top != old.top || mBandRect.left != old.left || mBandRect.bottom != old.bottom ||
      mBandRect.right != old.right) {
    // The cells under the old band and the new one: those the band left
    // are deselected, those it reached selected.
    const int32_t top = std::min(old.top, mBandRect.top), bottom = std::max(old.bottom, mBandRect.bottom);
    const int32_t left = std::min(old.left, mBandRect.left), right = std::max(old.right, mBandRect.right);
    const int32_t lastcol = std::min<int32_t>(right / mCellWidth, mColumnCount - 1);
    for (int32_t r = std::max(0, top / mCellHeight); r <= bottom / mCellHeight; r++)
      for (int32_t c = std::max(0, left / mCellWidth); c <= lastcol; c++) {
        const int32_t line = c + r * mColumnCount + 1;
        if (line > lineCount()) continue;
        const bool inNew = includeLineInDragSelection(mBandRect, r, c);
        // Lines in neither band are not touched, and a line already selected is not selected
        // again.
        if (wasShown && !inNew && includeLineInDragSelection(old, r, c)) selectLine(line, false);
        else if (inNew && !isselected(line)) selectLine(line, true);
      }
    inval(nullptr);
  }
  mBandHidden = false;
}

// Reverses the line a control-click was pressed on. The pending line is cleared first, and a line
// no longer in the list is ignored.
void tqfIconArray::controlClickSelect() {
  const int32_t line = mPendingToggleLine;
  mPendingToggleLine = 0;
  if (line < 1 || line > lineCount()) return;
  const bool was = isselected(line);
  if (was && mList.curline() != line) {
    // A deselected line stays current.
    const int32_t old = mList.curline();
    mList.setcurline(line);
    drawSingleEntry(old);
  }
  selectLine(line, !was);
  showcurrent();
}

// Completes whatever the press left pending. The capture is released first, before any event can
// run.
void tqfIconArray::processMouseUp(qkey* k, qpoint* at, uchar mayRunMethods) {
  if (haswindow() && WNDhasCapture(hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  if (mPendingEditLine && haswindow()) {
    // The edit delay: the editor opens a third of a second after the
    // release, unless something else happens first.
    mPendingSoleLine = 0;
    mEditArmed = WNDsetTimer(hwnd(), kEditTimer, kEditDelayMs, nullptr) != 0;
    if (!mEditArmed) mPendingEditLine = 0;
    // No click is told here; editDelayOver sends it when the delay has passed.
    return;
  }
  // Other arrays tell of each change as it is made here; a user window's
  // once, whatever happened.
  const bool user = userfield();
  if (mPendingToggleLine) {
    controlClickSelect();
    if (!user) notifyClick(k, at, kWMlButtonUp, mayRunMethods);
  }
  if (mPendingSoleLine) {
    const int32_t line = mPendingSoleLine;
    mPendingSoleLine = 0;
    if (arrayFlags & kMultiSelect) selectAllLines(false);
    selectLine(line, true);
    showcurrent();
    if (!user) notifyClick(k, at, kWMlButtonUp, mayRunMethods);
  }
  if (mBandSelecting) {
    mBandSelecting = mBandHidden = false;
    inval(nullptr);
    if (!user) notifyClick(k, at, kWMlButtonUp, mayRunMethods);
  }
  // A user window hears of one click for each release that gets here, even when the selection did
  // not change.
  if (user) notifyClick(k, at, kWMlButtonUp, mayRunMethods);
}

// Called at a press and at a key down, either of which calls off a waiting edit. Both pending
// values are cleared before the message goes out, so a nested call returns at once.
void tqfIconArray::clearEditTimer() {
  if (!mEditArmed && !mPendingEditLine) return;
  if (mEditArmed && haswindow()) WNDkillTimer(hwnd(), kEditTimer);
  const bool armed = mEditArmed;
  mEditArmed = false;
  // Event 67 balances the event 65 that allowed the edit that now does
  // not start.
  if (armed && userfield()) {
    // The end message carries no record, so the line is put in mEditLine before it is sent.
    mEditLine = mPendingEditLine;
    mPendingEditLine = 0;
    WndProc(kMsgArray, kSubEditEnd, 0);
  }
  mPendingEditLine = 0;
}

// The timer is stopped at its first tick, and a tick after the edit was called off finds nothing
// armed. The line is checked again because the list may have become shorter during the delay.
void tqfIconArray::editDelayOver() {
  if (!mEditArmed) return;
  if (haswindow()) WNDkillTimer(hwnd(), kEditTimer);
  mEditArmed = false;
  const int32_t line = mPendingEditLine;
  mPendingEditLine = 0;
  if (line < 1 || line > lineCount()) return;
  // The edited line becomes the sole selected one and the click is sent before the editor opens.
  selectAllLines(false);
  selectLine(line, true);
  if (clickEvents) WndProc(kMsgArray, kSubClick, 0);
  editText(line);
}

// Any key down calls off a waiting edit. The field then tries Delete and Return, typing that
// searches, and the moves across the grid, in that order; what is left goes to the base class.
bool tqfIconArray::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown) clearEditTimer();
  if (msg == kWMkeyDown && k && hasfocus() && !isReadOnly()) {
    if (k->getvchar() == vkDelete) {
      WndProc(kMsgArray, kSubDelete, 0);
      return true;
    }
    if (k->getvchar() == vkReturn || k->getvchar() == vkEnter) {
      WndProc(kMsgArray, kSubReturn, reinterpret_cast<intptr_t>(k));
      return true;
    }
  }
  // Typing searches the texts shown, as in a list.
  if (msg == kWMkeyDown && k && hasfocus() && (mViewFlags & kShowText))
    if (const uchar c = k->getpchar(); c >= 32 && !k->isoption() && !k->iscontrol()) {
      mKeyShiftAnchor = 0;
      mShiftAnchor = 0;
      if (lineCount() > 0)
        tqfListField::typeahead(c, uniqueid(), nullptr,
                                [&](const std::vector<std::string>& pieces, bool backwards, bool step) {
                                  return listSearch1(pieces, backwards, step, k, mayRunMethods);
                                });
      return true;
    }
  if (msg != kWMkeyDown || k == nullptr || !hasfocus() || lineCount() == 0) return tqfld::key(hwnd, msg, k, mayRunMethods);
  const int32_t count = lineCount(), cur = std::max(mList.curline(), 1);
  int32_t target = 0;
  switch (k->getvchar()) {
    case vkLeft: target = cur - 1; break;
    case vkRight: target = cur + 1; break;
    case vkUp: target = cur - mColumnCount; break;
    case vkDown: target = cur + mColumnCount; break;
    case vkHome: target = 1; break;
    case vkEnd: target = count; break;
    default: return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
  // A move off the grid stays where it is.
  if (target < 1 || target > count) return true;
  if ((arrayFlags & kMultiSelect) && k->isshift()) {
    if (mKeyShiftAnchor == 0) mKeyShiftAnchor = cur;
    selectAllLines(false);
    selectRangeOfEntries(mKeyShiftAnchor, target);
  } else {
    mKeyShiftAnchor = 0;
    selectAllLines(false);
    selectLine(target, true);
  }
  showcurrent();
  notifyClick(k, nullptr, 0, mayRunMethods);
  return true;
}

bool tqfIconArray::listSearch1(const std::vector<std::string>& pieces, bool backwards, bool fromCurrent, qkey* k,
                               uchar mayRunMethods) {
  const int32_t count = lineCount(), cur = mList.curline();
  for (int32_t line = fromCurrent ? cur + (backwards ? -1 : 1) : 1; line >= 1 && line <= count;
       line += backwards ? -1 : 1) {
    fldval v;
    mList.getcval(line, mTextColumn, 127, 255, v);
    str255 text;
    v.getchar(text, 0);
    if (!tqfListField::searchString(std::string(text.view()), pieces)) continue;
    // A match on the line that is already current counts as found but sends no click.
    if (line == cur) return true;
    if (arrayFlags & kMultiSelect) selectAllLines(false);
    else inval(nullptr);
    selectLine(line, true);
    showcurrent();
    notifyClick(k, nullptr, 0, mayRunMethods);
    return true;
  }
  return false;
}

// Makes one scroll step one cell, with positions from 1 to the number of rows or columns. It must
// follow every change of cell size, column count or list. In design mode both ranges are held at
// 1, so nothing scrolls.
void tqfIconArray::setUpScrollRange(uchar force) {
  if (!haswindow()) return;
  setScrollAmount(mCellWidth, mCellHeight);
  const bool design = (state(2) & kState2Design) != 0;
  WNDsetScrollRange(hwnd(), kBarVertical, 1, design ? 1 : rowCount(), pageUnits(1), force);
  WNDsetScrollRange(hwnd(), kBarHorizontal, 1, design ? 1 : mColumnCount, pageUnits(0), force);
}

// Scrolls the least needed kind of way, by bar: a direction in which the entry already shows in
// full is left alone. The row and column are 0-based in the whole grid; a nonzero extent stands in
// for the entry's width.
void tqfIconArray::doScrollToView(int32_t row, int32_t col, bool alignStart, int16_t extent) {
  if (!haswindow()) return;
  qrect entry, icon, text;
  getEntryRectangles(row, col, entry, icon, text);
  if (extent != 0) entry.right = entry.left + extent;
  const int32_t vstep = std::max(scrollunit(1), 1), hstep = std::max(scrollunit(0), 1);
  const int32_t top = (scrollpos(kBarVertical) - 1) * vstep, left = (scrollpos(kBarHorizontal) - 1) * hstep;
  const int32_t bottom = top + clientheight() - 1, right = left + clientwidth() - 1;
  // The position that shows the entry first, or with alignStart false
  // last when the view holds two or more.
  const auto place = [&](int32_t from, int32_t visible, int32_t step, int32_t most) {
    // With a step of 74 and 300 visible, 4 cells fit. The tenth row starts at 666 and has position
    // 10; to show it last the view goes to 10 - 4 + 1 = 7. The third row would give 0, which the
    // clamp turns into 1.
    int32_t p = from / step + 1;
    const int32_t n = visible / step;
    if (!alignStart && n >= 2) p = p - n + 1;
    return std::clamp(p, 1, std::max(most, 1));
  };
  if (entry.top < top || entry.bottom > bottom)
    scroll(hwnd(), kWMvScroll, kSBthumbPosition, place(entry.top, clientheight(), vstep, rowCount()), 1);
  if (entry.left < left || entry.right > right)
    scroll(hwnd(), kWMhScroll, kSBthumbPosition, place(entry.left, clientwidth(), hstep, mColumnCount), 1);
  WNDupdateWindow(hwnd());
}
