// The complex grid's painting (the areas, the rows painted from the list
// through the member fields, the grid lines and the rules under rows),
// its mouse, keys and scrolling, the tab order through members and rows,
// the class record (field type 12), the notation, and the stored form of
// the row exceptions.

#include <algorithm>
#include <memory>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/util/encodings.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/fldhelps.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/fldscale.h"
#include "fields/fldsave.h"
#include "fields/fldwndmsgs.h"
#include "fields/linestyle.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfgrid.h"
#include "fields/tqftreelist.h"
#include "fields/tqwfld.h"
#include "fields/tqfpush.h"
#include "fields/tqitabdivider.h"
#include "fields/tqitabelem.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "platform/gdicolor.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

// A fill stored with this value has no colour of its own: orfield swaps it for the colour its
// caller gives.
constexpr uint32_t kDefaultColour = 0x80000031u;
constexpr uint32_t kSelectedRow = 0x8000002Du;
// Bits of the class record's flags column. makefld turns them into window styles and the multiple
// selection option. udSaveField clears all three together before it sets the ones that hold, so a
// bar that was removed doesn't linger in the record.
constexpr uint32_t kRecHScroll = 0x2000, kRecVScroll = 0x4000, kRecMultiple = 0x40000;
constexpr short kBarVertical = 1, kBarHorizontal = 0;
// The format record's column in the class record: takevaluesrow and makefld read it, saveFormat
// writes it.
constexpr short kColFormat = 3;
constexpr int32_t kExceptionRecord = 16;
// The pixels a row takes beyond its height in the grid's least size.
constexpr int32_t kRowSpare = 4;
// A member paints itself for a row of the list (wParam: selected).
constexpr unsigned kMsgPaintData = 1062;

// For example a header fill of kDefaultColour gives the field's own background, while any other
// stored fill comes back unchanged.
uint32_t orfield(uint32_t colour, uint32_t field) { return colour == kDefaultColour ? field : colour; }

// A format a record holds in column 3 as a row of values (a new record
// not yet stored in its class): its sizes, styles, colours and flags, and
// a grid lines list when it has one. False when the column holds no
// such row or one of another length (the grid keeps its defaults).
bool takevaluesrow(crbtype* record, crbtype& format) {
  fldval* v = nullptr;
  record->getfvalp(kColFormat, v, 0);
  if (v == nullptr || !(v->gettype() == kRow || (v->gettype() == kList && v->getsubtype() == 1))) return false;
  lsttype* values = v->getlist(0, 1, 0);
  rdeftype* def = values != nullptr ? values->getrdef() : nullptr;
  // The column count is checked before the first value is written, so a false answer leaves format
  // exactly as it was and makefld can still try the stored record.
  if (def == nullptr || def->fldcnt() != kTblColumns) return false;
  for (short c = 1; c <= kTblColumns; c++) {
    fldval cell;
    FLDgetrowvalue(record, kColFormat, c, cell);
    // The grid lines column is the one that holds no number. It is taken only when the cell is a
    // list; otherwise format keeps the lines it had.
    if (c != kTblGridLines) format.setlong(c, cell.getlong());
    else if (cell.gettype() == kList) format.putfval(c, cell);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- painting

bool tqfComplexGrid::eraseBackGround(HWNDstruct* h, HDCstruct* dc) {
  (void)dc;
  // True for the grid's own window, as paint fills the whole client area itself before it draws
  // anything else.
  return h == hwnd();
}

// Draws a rule inside the rectangle, along its right edge or its bottom edge. Edges are inclusive:
// with a pen 2 wide and r.right 99, the pixels 98 and 99 are filled. A pen without width draws
// nothing.
void tqfComplexGrid::drawRule(HDCstruct* dc, const qrect& r, short styleColumn, uint32_t colour, bool right) {
  const qpen pen = linepen(styleColumn, colour);
  if (pen.width <= 0) return;
  const uint32_t c = GDIresolveColor(pen.colour);
  if (right) theme::fill(dc, qrect{r.top, r.right - pen.width + 1, r.bottom, r.right}, c);
  else theme::fill(dc, qrect{r.bottom - pen.width + 1, r.left, r.bottom, r.right}, c);
}

// mask chooses the area: bit 2 for lines shown in the headings, bit 4 for lines shown in the rows.
// A line can carry both and is then drawn once by each call.
void tqfComplexGrid::drawGridLines(HDCstruct* dc, const qrect& area, uchar mask) {
  const int32_t h = scrollOffset(false);
  const qrect rows = rowsRect();
  for (int16_t i = 0; i < gridLineCount(); i++) {
    const gridline& g = mLines[static_cast<size_t>(i)];
    if (!(g.flags & mask) || g.pen.width <= 0) continue;
    // Positions count from the left of the rows area before scrolling. With rows.left 20, a
    // position of 100 and a scroll offset of 30 the line's right edge is at 90. A wider pen grows
    // to the left from there, which leaves the edge where findGridline looks for it.
    const int32_t x = rows.left + g.position - h;
    const uint32_t c = GDIresolveColor(g.pen.colour);
    theme::fill(dc, qrect{area.top, x - g.pen.width + 1, area.bottom, x}, c);
  }
}

// Draws one line of the list by borrowing the row members: each is painted into the grid's device
// context at the place it would have on this row. It moves the list's current line and doesn't put
// it back; paint does that once after its last row.
void tqfComplexGrid::paintRow(HDCstruct* dc, int32_t row, const qrect& clip, bool selected) {
  // The row's line is the list's current line while its members paint.
  list().setcurline(row);
  // The exceptions of this row change the shared member fields, so they go on before the members
  // are painted and come off again below. Left on, they would show on the next row, which is
  // painted through the same fields.
  if (mExc) applyExceptions(row, true);
  for (const member& m : mMembers) {
    if (m.part != kPartRows || !m.field->haswindow() || m.field->udInvisible()) continue;
    const qrect cell = cellRect(m.part, m.column, row);
    // The member's place in its cell, moved to this row. It may reach beyond the cell; the cut
    // below limits only what is drawn, so the member still lays itself out at its full size.
    qrect target{cell.top + m.inCell.top, cell.left + m.inCell.left, cell.top + m.inCell.bottom,
                 cell.left + m.inCell.right};
    // The part common to the member, its cell and the row's band. With cell.top 40, cell.bottom 57
    // and a member from 2 to 21 in its cell, the target runs from 42 to 61 and the cut from 42 to
    // 57.
    qrect cut{std::max(target.top, std::max(clip.top, cell.top)), std::max(target.left, std::max(clip.left, cell.left)),
              std::min(target.bottom, std::min(clip.bottom, cell.bottom)),
              std::min(target.right, std::min(clip.right, cell.right))};
    // Edges are inclusive, so equal edges still leave one pixel to paint; only crossed edges mean
    // there is nothing to show.
    if (cut.bottom < cut.top || cut.right < cut.left) continue;
    // Each painting begun here must reach WNDchildPaintEnd below. A null one was never begun and
    // is skipped without an end.
    void* painting = WNDchildPaintBegin(nullptr, hwnd(), dc, m.field->frameHwnd(), &target, &cut);
    if (painting == nullptr) continue;
    // A member that can paint straight from the list answers with something other than 0. For any
    // other, its data is set again and it gets an ordinary paint message, which is why the list's
    // current line had to be moved to this row first.
    if (m.field->WndProc(m.field->hwnd(), kMsgPaintData, selected ? 1 : 0, reinterpret_cast<unsigned long>(&list()), 0) == 0) {
      m.field->udSetData(0);
      WNDsendMessage(m.field->hwnd(), kWMpaint, 0, 0);
    }
    WNDchildPaintEnd(painting);
  }
  if (mExc) applyExceptions(row, false);
  mPaintedRows++;
}

// Paints from back to front: the field's background, the header and headings with their background
// objects, the rows, and last the lines that lie over the rows. It answers true on every path,
// also when it drew nothing.
bool tqfComplexGrid::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr || h != hwnd()) return true;
  // Painting the members sends messages, and one of them may ask this grid to paint again. Such a
  // nested call draws nothing. The flag and the global count must both be put back at the end, so
  // an early return added between here and there would leave the grid blank from then on.
  if (mPainting) return true;
  mPainting = true;
  gComplexGridPainting++;
  HDCstruct* dc = ps->dc;
  // Members whose fields no longer exist are dropped first, as the loops below use the field
  // pointers without checking them.
  dropGoneMembers();
  uint32_t back = 0, fore = 0;
  uint16_t pattern = 0;
  getEraseDetails(back, fore, pattern);
  const uint32_t field = GDIresolveColor(back);
  qrect client;
  WNDgetClientRect(h, &client);
  theme::fill(dc, client, field);
  if (state(2) & kState2Design) flddesignsvc().paintgrid(this, h, ps);
  // The header, headings and their dividers.
  if (getFlag(0)) {
    const qrect r = headerRect();
    theme::fill(dc, r, GDIresolveColor(orfield(static_cast<uint32_t>(fmtlong(kTblHeaderFill)), back)));
    drawRule(dc, r, kTblHeaderLine, 0, false);
  }
  if (getFlag(1)) {
    const qrect r = headingRect();
    const uint32_t fill = GDIresolveColor(orfield(static_cast<uint32_t>(fmtlong(kTblHeadingFill)), theme::kHeader));
    theme::fill(dc, r, fill);
    if (getFlag(3)) {
      // With row headings the headings area starts to the right of them. This fills the gap above
      // the row headings, from 0 to one pixel left of the headings, in the same colour.
      const qrect corner{r.top, 0, r.bottom, r.left - 1};
      theme::fill(dc, corner, fill);
      drawRule(dc, corner, kTblHeadingLine, 0, false);
    }
    drawRule(dc, r, kTblHeadingLine, 0, false);
    drawGridLines(dc, r, 2);
  }
  if (getFlag(0)) paintCellBobjs(dc, kPartHeader, 0, headerRect());
  if (getFlag(1)) paintCellBobjs(dc, kPartHeading, 0, qrect{headingRect().top, 0, headingRect().bottom, headingRect().right});
  // The rows: each visible line painted through the members, but the row
  // whose members stand in their windows.
  int32_t first = 0, last = 0;
  getVisRows(first, last);
  // In the class editor a single sample row is drawn, whatever the list holds.
  const int32_t count = (state(2) & kState2Design) ? 1 : lineCnt();
  // Kept because paintRow moves the list's current line for each row; it is put back after the
  // loop, before the members hear that painting has ended.
  const int32_t current = list().curline();
  // When rows are entered directly no row is drawn as selected, and the row at mRowsRow is left to
  // the real member windows that stand on it.
  const bool enters = entersRows();
  const qrect rows = rowsRect();
  // The row members are told when a run of row painting begins and ends; the two messages must
  // stay paired around the loop.
  sendRowMembers(kMsgRowsPaintBegin);
  // The exceptions in force on the members are switched off for the loop, as paintRow puts on
  // those of the row it draws. They are switched on again once the current line is back.
  switchExceptions(0);
  for (int32_t row = first; row <= last && row <= count; row++) {
    // The band of a row is one pitch high. With rows.top 30, a pitch of 20 and first 5, row 7 runs
    // from 70 to 89.
    const qrect band{rows.top + (row - first) * pitch(), rows.left, rows.top + (row - first + 1) * pitch() - 1,
                     rows.right};
    // Rows outside the area that needs painting are skipped, which saves their members the work.
    if (band.top > ps->paint.bottom || band.bottom < ps->paint.top) continue;
    // With multiple selection the list's own marks decide, and several rows can be selected;
    // otherwise only the current row is.
    const bool selected = !enters && (multiple() ? list().islinesel(row, 0) : row == current);
    if (selected) theme::fill(dc, band, GDIresolveColor(kSelectedRow));
    if (getFlag(3)) {
      const qrect head{band.top, rowHeadRect().left, band.bottom, rowHeadRect().right};
      // With flag 11 the row headings show the selection too.
      const uint32_t headFill = selected && getFlag(11) ? kSelectedRow
                                                       : orfield(static_cast<uint32_t>(fmtlong(kTblRowHeadFill)), theme::kHeader);
      theme::fill(dc, head, GDIresolveColor(headFill));
      drawRule(dc, head, kTblRowHeadLine, static_cast<uint32_t>(fmtlong(kTblRowHeadColour)), true);
      drawRule(dc, head, kTblRowsLine, 0, false);
    }
    // The background objects of the row come before its members, so that a member lies over them.
    // The rectangle starts at the row heading, which lets objects there be drawn too.
    paintCellBobjs(dc, kPartRows, row, qrect{band.top, rowHeadRect().left, band.bottom, rows.right});
    if (!(enters && row == mRowsRow)) paintRow(dc, row, band, selected);
    // A selected row is highlighted over what its members painted.
    if (selected) {
      qrect hilite = band;
      GDIhiliteRect(dc, &hilite);
    }
    // The rule is placed by the row's height and not by its pitch, and drawn after the highlight
    // so that the highlight doesn't change its colour.
    drawRule(dc, qrect{band.top, band.left, band.top + mRowHeight - 1, band.right}, kTblRowsLine, 0, false);
    // The focus rectangle marks the current row alone, even when several rows are selected, and
    // only while the grid has the focus.
    if (selected && hasfocus() && row == current) {
      qrect f = band;
      drawFocusRect(h, dc, &f, 1);
    }
  }
  list().setcurline(current);
  switchExceptions(1);
  sendRowMembers(kMsgRowsPaintEnd);
  // Drawn after all the rows, since the bands and members would otherwise paint over the grid
  // lines.
  drawGridLines(dc, rows, 4);
  if (getFlag(3)) drawRule(dc, rowHeadRect(), kTblRowHeadLine, static_cast<uint32_t>(fmtlong(kTblRowHeadColour)), true);
  gComplexGridPainting--;
  mPainting = false;
  return true;
}

// ---------------------------------------------------------------- input

int16_t tqfComplexGrid::findGridline(const qpoint& p) {
  // Gives the number of the grid line under the point, counted from 1, or 0 for none. mouse relies
  // on the 0 to tell a click on a cell from the start of a drag.
  const qrect heading = headingRect(), rows = rowsRect();
  const bool inHeading = p.v >= heading.top && p.v <= heading.bottom && p.h >= heading.left;
  const bool inRows = p.v >= rows.top && p.v <= rows.bottom && p.h >= rows.left;
  if (!inHeading && !inRows) return 0;
  // The same bits as in drawGridLines, so only a line that is drawn in the area under the mouse
  // can be caught there.
  const uchar kind = inHeading ? 2 : 4;
  const int32_t h = scrollOffset(false);
  for (int16_t i = 0; i < gridLineCount(); i++) {
    const gridline& g = mLines[static_cast<size_t>(i)];
    // A line is caught from 2 pixels on either side: one at 90 answers from 88 to 92. Where two
    // lines are that close the first one wins.
    if ((g.flags & kind) && std::abs(rows.left + g.position - h - p.h) <= 2) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

// Gives the row whose lower rule is under the point, or 0. With a pitch of 20, a rule 1 wide, a
// tolerance of 2 and first 5, a point 38 pixels down is 18 into row 6 and gives 6; one 41 pixels
// down is 1 into row 7 and gives 6 as well.
int32_t tqfComplexGrid::findRowDivider(const qpoint& p) {
  const qrect rows = rowsRect();
  if (p.v < rows.top || p.v > rows.bottom) return 0;
  int32_t first = 0, last = 0;
  getVisRows(first, last);
  // At least 1, as it divides below.
  const int32_t step = std::max(1, pitch());
  const int32_t y = p.v - rows.top;
  int32_t row = y / step + first;
  const int32_t style = fmtlong(kTblRowsLine);
  // For the stored styles 1 to 6 the rule must be hit itself from above; for other styles 2 more
  // pixels above it count.
  const int32_t tolerance = style >= 1 && style <= 6 ? 0 : 2;
  const int32_t width = linepen(kTblRowsLine, 0).width;
  const int32_t into = y % step;
  if (into >= step - width - tolerance) return row <= lineCnt() ? row : 0;
  // The top 3 pixels of a row belong to the rule of the row before. The first visible row has no
  // such rule on the screen, so it is left out. Rows beyond the last line have no divider to drag.
  if (into <= 2 && row > first) return row - 1 <= lineCnt() ? row - 1 : 0;
  return 0;
}

bool tqfComplexGrid::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || (state(2) & kState2Design)) return tqfld::mouse(h, msg, k, point, mayRunMethods);
  // Grid lines (unless fixed) and row dividers (with the resize mode) are
  // dragged; the change is made when the button comes up.
  if (msg == kWMlButtonDown) {
    // Flag 7 fixes the grid lines. A grid line takes precedence over a row divider where the two
    // cross.
    const int16_t line = getFlag(7) ? 0 : findGridline(*point);
    const int32_t divider = line == 0 && getFlag(2) && (canResizeRows() & 1) ? findRowDivider(*point) : 0;
    if (line || divider) {
      // One of the two is 0, and the one that isn't tells the button-up branch which kind of drag
      // this is.
      mDragLine = line;
      mDragRowDivider = divider;
      // A grid line is dragged across and a row divider down, so the starting point keeps only the
      // coordinate that matters.
      mDragFrom = line ? point->h : point->v;
      // With the mouse captured the button-up arrives here even if it happens outside the grid;
      // the drag is finished and the capture given up there.
      WNDsetCapture(h, kCaptureMouse);
      return true;
    }
  }
  if ((mDragLine || mDragRowDivider) && (msg == kWMlButtonUp || msg == kWMmouseMove)) {
    // Moves are swallowed during a drag, so neither the list's mouse handling nor the enter and
    // leave events see them.
    if (msg == kWMmouseMove) return true;
    WNDreleaseCapture(kCaptureMouse);
    if (mDragLine) {
      const gridline& g = mLines[static_cast<size_t>(mDragLine - 1)];
      // Not nearer than 8 pixels to the line before or the rows area's
      // edges.
      const int32_t before = mDragLine > 1 ? mLines[static_cast<size_t>(mDragLine - 2)].position : 0;
      const qrect rows = rowsRect();
      // With the line at 100, the drag from 98 to 130 asks for 132. If the line before is at 60,
      // the least allowed is 68. The upper limit is itself raised to at least the lower one,
      // because std::clamp needs its limits in order, which a narrow rows area would otherwise
      // break.
      const int32_t to = std::clamp(g.position + point->h - mDragFrom, before + kLeastLineGap,
                                    std::max(before + kLeastLineGap, rows.right - rows.left + 1 - kLeastLineGap + scrollOffset(false)));
      gridPosChanged(mDragLine, to);
    } else {
      // A drag from 50 to 60 turns a height of 18 into 28, and dragging can't go below 8. The
      // height lives both in the format, which is saved, and in mRowHeight, which painting uses;
      // the two must change together, followed by the scrolling and the placing that depend on
      // them.
      const int32_t height = std::max(8, mRowHeight + point->v - mDragFrom);
      setfmtlong(kTblRowHeight, height);
      mRowHeight = height;
      setScrollAmount(kHorzStep, pitch());
      setUpGridScroll(1);
      placeMembers(kPartRows, mRowsRow);
      inval(nullptr);
    }
    // Both are cleared whichever was dragged, so that later moves are treated as plain moves
    // again.
    mDragLine = 0;
    mDragRowDivider = 0;
    return true;
  }
  if (!entersRows()) {
    // As a list: clicks choose lines, then the member windows follow.
    const bool done = tqfListField::mouse(h, msg, k, point, mayRunMethods);
    // The list has settled its current line by the time the button comes up. If it differs from
    // the row the members hold, they are moved to it.
    if (msg == kWMlButtonUp && curLine() != mDataRow) setNextRow(curLine(), k, false);
    return done;
  }
  if (msg == kWMmouseMove) doMouseEnterLeave(point);
  if (msg == kWMlButtonDown) {
    int32_t row = 0;
    // findRowField gives the member and its row. If the point is in a row but on no member,
    // findRow still finds the row, so that clicking beside the members changes the row too.
    tqfld* hit = findRowField(*point, row);
    if (hit == nullptr) row = findRow(*point);
    if (row == 0) return true;
    // When the change of row is refused the click ends here: the member under the mouse gets
    // neither focus nor event.
    if (!setNextRow(row, k, false)) return true;
    // The member under the click takes it on its row, and hears it (event
    // 10) at its point in its own window.
    if (hit && tqfld::isValid(hit)) {
      // The row change is painted before the focus moves. The point is mapped only now, after
      // setNextRow, into the window the member has on its new row; at keeps point itself unchanged
      // for the caller.
      WNDupdateWindow(h);
      qpoint at = *point;
      WNDmapWindowPoint(h, hit->hwnd(), &at);
      tqfld::setCurField(hit);
      tqfld::setFocusField(hit);
      // The field is checked a second time because the calls that move the focus may have brought
      // about its end.
      if (tqfld::isValid(hit)) raiseFieldEvent(kEvMemberClick, hit, k, &at, static_cast<int16_t>(msg), mayRunMethods);
    }
    return true;
  }
  return tqfld::mouse(h, msg, k, point, mayRunMethods);
}

bool tqfComplexGrid::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k && !(state(2) & kState2Design)) {
    const vchar v = k->getvchar();
    const int32_t row = curLine();
    // Up on the first row and Down on the last are not handled here and go on to the base class
    // below.
    if ((v == vkUp && row > 1) || (v == vkDown && row < lineCnt())) {
      const int32_t to = v == vkUp ? row - 1 : row + 1;
      // When the row can't be left the key still counts as handled, so no one else acts on it.
      if (setNextRow(to, k, false)) {
        long pos = 1;
        WNDgetScrollPos(hwnd(), kBarVertical, &pos);
        int32_t first = 0, last = 0;
        getVisRows(first, last);
        // A row above the visible ones is scrolled to the top. From the last visible row on, the
        // view moves down further: with rows 1 to 10 shown, going to row 10 asks for 10 - 9 + 1 =
        // 2, so that row 10 is no longer the bottom one, which may be cut off.
        if (to < first) scroll(hwnd(), kWMvScroll, kSBthumbPosition, to, 0);
        else if (to >= last) scroll(hwnd(), kWMvScroll, kSBthumbPosition, to - (last - first) + 1, 0);
      }
      return true;
    }
    // Without direct entry the list handles all the other keys; with it they are treated as for a
    // plain field.
    if (!entersRows()) return tqfListField::key(h, msg, k, mayRunMethods);
  }
  return tqfld::key(h, msg, k, mayRunMethods);
}

// Moves one bar and then everything that depends on it. It answers true for each code it knows,
// also when the position was already at its limit, and false for the others.
bool tqfComplexGrid::scroll(HWNDstruct* h, unsigned msg, unsigned long code, long position, uchar notify) {
  const short bar = msg == kWMvScroll ? kBarVertical : kBarHorizontal;
  long pos = 0, start = 0, end = 0, page = 0;
  WNDgetScrollPos(h, bar, &pos);
  WNDgetScrollRange(h, bar, &start, &end, &page);
  // The last useful position still shows a full page. A range of 1 to 100 with a page of 10 ends
  // at 91.
  if (start < end) end = std::max(start, end - page + 1);
  long target = pos;
  switch (code) {
    case kSBlineUp: target = pos - 1; break;
    case kSBlineDown: target = pos + 1; break;
    case kSBpageUp: target = pos - page; break;
    case kSBpageDown: target = pos + page; break;
    case kSBthumbPosition:
    case kSBthumbTrack: target = position; break;
    default: return false;
  }
  target = std::clamp(target, start, std::max(start, end));
  // Nothing moved, so nothing is placed or drawn again and no one is notified.
  if (target == pos) return true;
  WNDsetScrollPos(h, bar, target, 1);
  // The bar's position is set before this, as members are placed by it. The header is not placed
  // again: it doesn't scroll.
  placeMembers(kPartHeading, 0);
  placeMembers(kPartRows, mRowsRow);
  inval(nullptr);
  if (notify) notifyScroll(bar);
  return true;
}

namespace {

// The member the mouse is over, the row it is over it on, and the last
// point seen: shared by every grid.
tqfld* sLastMouseEnterFld = nullptr;
// The field's unique id, kept beside the pointer: a new field could come to have the address of
// one that has gone, and the id tells them apart.
int32_t sLastMouseEnterUnique = 0;
// Needed beside the member because the same field stands for its column on every row.
int32_t sLastMouseEnterRow = 0;
// Shared like the rest, so a move reported again at the same point is ignored.
qpoint sLastMousePt{0, 0};

}  // namespace

void tqfComplexGrid::sendMouseEnterLeave(int32_t event, tqfld* member, int32_t row) {
  // Nothing is sent unless mouse events are wanted for this grid and member.
  if (!FLDneedsEvents(this, member, tqappfile::kMouseEvents)) return;
  rowEvent(event, member, nullptr, row);
}

// Works out which member on which row the mouse is over and sends the leave before the enter. A
// null point means the mouse has left the grid, so a leave is all that can follow.
void tqfComplexGrid::doMouseEnterLeave(const qpoint* point) {
  // A remembered member that no longer exists is forgotten without an event.
  if (sLastMouseEnterFld && !tqfld::isValid(sLastMouseEnterFld, sLastMouseEnterUnique)) sLastMouseEnterFld = nullptr;
  if (point == nullptr) {
    if (sLastMouseEnterFld) sendMouseEnterLeave(kEvMouseLeave, sLastMouseEnterFld, sLastMouseEnterRow);
    sLastMouseEnterFld = nullptr;
    sLastMouseEnterRow = 0;
    return;
  }
  if (point->h == sLastMousePt.h && point->v == sLastMousePt.v) return;
  sLastMousePt = *point;
  int32_t row = 0;
  tqfld* hit = findRowField(*point, row);
  // Moving down a column from row 3 to row 4 finds the same field, yet it is a leave on row 3 and
  // an enter on row 4, so the row is compared as well.
  if (sLastMouseEnterFld && (hit != sLastMouseEnterFld || row != sLastMouseEnterRow)) {
    // What is left is copied and the shared state cleared before the event goes out. Methods that
    // run on the event and cause another move then don't get the same leave twice.
    tqfld* left = sLastMouseEnterFld;
    const int32_t was = sLastMouseEnterRow;
    sLastMouseEnterFld = nullptr;
    sLastMouseEnterRow = 0;
    sendMouseEnterLeave(kEvMouseLeave, left, was);
  }
  // After a leave the remembered member is null, so this holds for the same field on a new row
  // too.
  if (hit && hit != sLastMouseEnterFld) {
    sLastMouseEnterFld = hit;
    sLastMouseEnterUnique = hit->uniqueid();
    sLastMouseEnterRow = row;
    sendMouseEnterLeave(kEvMouseEnter, hit, row);
  }
}

void tqfComplexGrid::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // The mouse left the grid: it left the member under it too.
  if (code == kEvMouseLeave && replacement == nullptr) doMouseEnterLeave(nullptr);
  tqfListField::sendc(code, key, replacement);
}

int32_t tqfComplexGrid::contextMenuRequest(FLDcontextMenuRequest& request) {
  return entersRows() ? tqfld::contextMenuRequest(request) : tqfListField::contextMenuRequest(request);
}

bool tqfComplexGrid::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              uchar mayRunMethods) {
  // lParam is a drag only with the drag message, so the pointer is not looked at until the message
  // and FLDdragDrop::isValid have been checked.
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  // While the window runs a field dragged to move or duplicate it lands
  // in the grid only when its rows are entered directly.
  if (msg == kMsgDragDrop && wParam == kDragCanDrop && !(state(2) & kState2Design) && !entersRows() &&
      FLDdragDrop::isValid(drag) && tqfld::isValid(drag->sourcefield) && movesfields(drag->sourcefield->udDragMode()))
    return false;
  if (msg == kMsgDragDrop && !(state(2) & kState2Design)) {
    if (wParam == kDragStarted) {
      // The row at the start is kept because a drag over the grid changes the current row as it
      // goes.
      mDragRow = mDataRow;
    } else if (wParam == kDragEnded) {
      tqfld* target = FLDdragDrop::isValid(drag) ? drag->target : nullptr;
      bool inside = false;
      // Goes up from the target through its parents: a drop on a member counts as a drop in the
      // grid.
      for (tqfld* at = target; at && !inside; at = at->parent()) inside = at == this;
      // A drag that starts on row 2, passes over row 5 and is dropped elsewhere brings the grid
      // back to row 2. Dropped inside the grid, it leaves row 5 current. A drag without a valid
      // target counts as dropped outside.
      if (mDragRow != 0 && mDragRow != mDataRow && !inside) setNextRow(mDragRow, nullptr, true);
      mDragRow = 0;
    } else if (wParam == kDragCanDrop && entersRows() && FLDdragDrop::isValid(drag)) {
      // The row under the drag becomes the current row.
      const int32_t row = findRow(drag->droppoint);
      if (row != 0 && row != mDataRow) setNextRow(row, nullptr, true);
    }
  }
  if (entersRows()) return tqfld::dragDrop(h, msg, wParam, lParam, mayRunMethods);
  return tqfListField::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}

namespace {
// The field types and kinds a complex grid holds none of: the tree list,
// the complex grid and the string and data grids.
constexpr int32_t kGridlessTypes[] = {12, 20, 21, 26};
constexpr int32_t kGridlessKinds[] = {tqfTreeList::kKind, tqfComplexGrid::kKind, tqfGrid::kDataGridKind,
                                      tqfGrid::kStringGridKind};
}  // namespace

// Finds the cell under the field's top left corner and makes the field a member there, at the same
// place on the screen and with the same size. False means it lies over no cell, or isn't a child
// of this grid with a window; nothing has changed then.
bool tqfComplexGrid::placeDropped(tqfld* field) {
  if (!isValid(field) || field->parent() != this || !field->haswindow() || !haswindow()) return false;
  qrect r;
  getScreenRect(field->frameHwnd(), &r);
  // Only the corner is mapped to the grid's coordinates. r keeps the screen's, and from here on is
  // used just for the height and width.
  qpoint at{r.top, r.left};
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
  // Edges count as inside. A cell with its right edge before its left is empty and takes nothing,
  // which covers columns without room.
  const auto under = [&at](const qrect& c) {
    return c.right >= c.left && at.v >= c.top && at.v <= c.bottom && at.h >= c.left && at.h <= c.right;
  };
  // The header, else a heading cell, else a row cell of any row shown
  // (each row shows the same members, placed alike in their cells).
  uchar part = 0;
  int16_t column = 0;
  qrect cell{};
  if (under(headerRect())) {
    part = kPartHeader;
    cell = headerRect();
  }
  int32_t first = 0, last = 0;
  getVisRows(first, last);
  // At least one row is tried, so that a member can be placed in a grid whose list has no lines.
  const int32_t top = std::max(first, 1), bottom = std::max(last, top);
  // The headings have one row and are tried before the rows. Each loop also stops once part is
  // set, so the first cell that fits is kept, and a header found above skips the search
  // altogether.
  for (const uchar p : {kPartHeading, kPartRows})
    for (int32_t row = p == kPartRows ? top : 1; row <= (p == kPartRows ? bottom : 1) && part == 0; row++)
      for (int16_t c = 0; c <= columnCount() && part == 0; c++)
        if (const qrect here = cellRect(p, c, row); under(here)) {
          part = p;
          column = c;
          cell = here;
        }
  if (part == 0) return false;
  // An earlier entry for the field is removed only now that a new place is certain. Without this a
  // field moved within the grid would be a member twice and be painted twice.
  mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(), [field](const member& m) { return m.field == field; }),
                 mMembers.end());
  // A corner at 75, 130 in a cell that starts at 70, 120 gives the offsets 5 and 10; the far edges
  // follow from the field's size.
  const int32_t dv = at.v - cell.top, dh = at.h - cell.left;
  addMember(field, part, column, qrect{dv, dh, dv + r.bottom - r.top, dh + r.right - r.left});
  return true;
}

bool tqfComplexGrid::refusesDesignDrop(const DSGNdropQuery& query) {
  // A type of 0 or more decides alone. The rest of the method is for a drop of selected fields out
  // of another field.
  if (query.fieldtype >= 0) return std::find(std::begin(kGridlessTypes), std::end(kGridlessTypes), query.fieldtype) !=
                                   std::end(kGridlessTypes);
  tqfld* const top = getWrfmtField();
  tqfld* const from = isValid(query.from) ? query.from : nullptr;
  if (from == nullptr) return true;
  // When the fields come from the top field, the grid itself or a field that holds it may be among
  // the selected ones. Those can't be dropped into themselves.
  if (from == top)
    for (tqfld* at = this; at != nullptr && at != top; at = at->parent())
      if (at->isdesignselected()) return true;
  // belowChild goes through the fields of from one after another, starting from null. A single
  // selected grid or tree list refuses the whole drop.
  for (tqfld* at = nullptr; from->belowChild(at, 1, 0);)
    if (at->isdesignselected() &&
        std::find(std::begin(kGridlessKinds), std::end(kGridlessKinds), at->kind()) != std::end(kGridlessKinds))
      return true;
  return false;
}

uint32_t tqfComplexGrid::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 unsigned long extra) {
  // This code is answered here because it needs extra as a record; the other container codes go to
  // containerNotice further down.
  if (msg == kMsgContainer && wParam == kContainerFromRecord) {
    childFromRecord(reinterpret_cast<tqfld*>(lParam), reinterpret_cast<crbtype*>(extra));
    return 1;
  }
  // The grid takes fields dropped into its cells, but not every field.
  if (msg == kMsgDesign && wParam == kDesignTakesFields) return 1;
  if (msg == kMsgDesign && wParam == kDesignRefusesDrop && lParam != 0)
    return refusesDesignDrop(*reinterpret_cast<const DSGNdropQuery*>(lParam)) ? 1 : 0;
  // The system colours (1028) or the field's font (1029) changed: the
  // members are placed again and everything is drawn anew.
  constexpr unsigned kMsgColoursChanged = fldwndmsgs::kMsgFillChanged,
                     kMsgFontChanged = fldwndmsgs::kMsgTextSpecChanged;
  if ((msg == kMsgColoursChanged || msg == kMsgFontChanged) && h == hwnd()) {
    // The list field deals with the change first, and the members are placed against the result.
    const uint32_t done = tqfListField::WndProc(h, msg, wParam, lParam, extra);
    placeMembers(kPartHeader, 0);
    placeMembers(kPartHeading, 0);
    placeMembers(kPartRows, mRowsRow);
    inval(nullptr);
    return done;
  }
  if (msg == kMsgContainer && wParam != kContainerFromRecord)
    return static_cast<uint32_t>(containerNotice(wParam, lParam, extra));
  // The grid is never smaller than its header, its headings and one row
  // with 4 pixels to spare.
  if (msg == kWMminMax && h == hwnd()) {
    const uint32_t done = tqfListField::WndProc(h, msg, wParam, lParam, extra);
    // The window limits include the frame and the grid's sizes do not. With a frame of 4, a
    // linestop() of 40 and a row height of 18 the least height is 4 + 40 + 18 + 4 = 66. A larger
    // limit already set by the list field stays.
    if (auto* limits = reinterpret_cast<WNDminMaxInfo*>(lParam)) {
      qrect outer, client;
      WNDgetWindowRect(h, &outer);
      WNDgetClientRect(h, &client);
      const int32_t frame = (outer.bottom - outer.top) - (client.bottom - client.top);
      limits->mintrackv = std::max(limits->mintrackv, frame + linestop() + mRowHeight + kRowSpare);
    }
    return done;
  }
  constexpr unsigned kMsgFieldQuiet = 1057;
  if (msg == kMsgFieldQuiet) return 1;
  if (msg == kWMposChanged && h == hwnd()) {
    const uint32_t done = tqfListField::WndProc(h, msg, wParam, lParam, extra);
    // The scrolling is fitted to the new size before the members are placed, as their places
    // depend on the scroll position.
    setUpGridScroll(0);
    placeMembers(kPartHeader, 0);
    placeMembers(kPartHeading, 0);
    placeMembers(kPartRows, mRowsRow);
    return done;
  }
  return tqfListField::WndProc(h, msg, wParam, lParam, extra);
}

intptr_t tqfComplexGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  constexpr intptr_t kEditCommand = 2, kSelectAll = 6;
  // The Edit menu offers Select All with multiple selection.
  if (message == kMsgEditState && wParam == kEditStateOfEditMenu && lParam != 0) {
    reinterpret_cast<FLDeditFlags*>(lParam)->on[FLDeditFlags::kSelectAll] = multiple() ? 1 : 0;
    return 1;
  }
  if (message != kMsgEditCommand || wParam != kEditCommand) return tqfListField::WndProc(message, wParam, lParam);
  // Select All has no mouse click behind it, so the click event is raised here for methods that
  // follow the selection. Every command that comes with this wParam is answered with 1, also when
  // it changes nothing.
  if (lParam == kSelectAll && multiple()) {
    setAllSelected(1);
    raiseFieldEvent(kEvClick, this, nullptr, nullptr, 0, 1);
  }
  return 1;
}

// Answers the questions and notices about what the grid contains. A place travels as one number,
// the part plus 256 times the column: column 3 of the rows is kPartRows + 768. Codes it doesn't
// know go to the list field's handler, not back to the grid's own.
int32_t tqfComplexGrid::containerNotice(unsigned long code, unsigned long lParam, unsigned long extra) {
  // The answer for a field without a place is the rows part in column 1, so a caller always gets a
  // place the grid can use; kInvalid is kept for values that make no place.
  constexpr int32_t kNoPlace = kPartRows + 256, kInvalid = -1;
  // A member's column is drawn anew when it stands in the rows.
  const auto redrawn = [this](const tqfld* field) {
    uchar part = 0;
    int16_t column = 0;
    if (field != nullptr && linkInfo(field, part, column) && part == kPartRows) invalColumn(column);
  };
  switch (code) {
    case kContainerPlace: {
      uchar part = 0;
      int16_t column = 0;
      const auto* field = reinterpret_cast<const tqfld*>(lParam);
      return field != nullptr && linkInfo(field, part, column) && part != 0 ? part + column * 256 : kNoPlace;
    }
    case kContainerMayAdd: {
      auto* record = reinterpret_cast<crbtype*>(extra);
      if (record == nullptr) return 0;
      // The link holds the part in bits 16 to 23 and the column in bits 24 to 31, as
      // udSaveChildren writes it.
      const auto link = static_cast<uint32_t>(record->getlong(convrec::kObjLink));
      const auto part = static_cast<uchar>((link >> 16) & (kPartHeader | kPartHeading | kPartRows));
      const auto column = static_cast<int32_t>((link >> 24) & 0xFF);
      // No grid in a grid; a field or background object only in a part,
      // and in a column the grid has.
      if (record->getlong(convrec::kObjType) == kFieldType || part == 0) return 0;
      // Columns are numbered up to one more than the grid lines: with 3 lines a record for column
      // 4 is taken and one for column 5 refused. The header has no columns, so its column isn't
      // looked at.
      if ((part & (kPartRows | kPartHeading)) && column > gridLineCount() + 1) return 0;
      return 1;
    }
    case kContainerObjectMade:
      // With a field given only its column is drawn again; without one there is no place to look
      // up and the whole grid is.
      if (lParam != 0) {
        redrawn(reinterpret_cast<const tqfld*>(lParam));
        setUpGridScroll(1);
      } else {
        inval(nullptr);
      }
      return 1;
    // The two values are the part and the column, in the order in which kContainerPlacement reads
    // them.
    case kContainerPlacementCount:
      return 2;
    case kContainerPlacement: {
      auto* values = reinterpret_cast<fldval*>(lParam);
      if (values == nullptr) return kInvalid;
      uchar ok = 0;
      const int32_t part = values[0].getlong(kFirstPartConstant, kLastPartConstant, &ok);
      const int32_t column = values[1].getlong();
      // ok is cleared when the first value is no constant of the range; a constant in the range
      // must still be one of the three parts.
      if (!ok || (part != kPartHeader && part != kPartHeading && part != kPartRows) || column < 0 ||
          column > gridLineCount() + 1)
        return kInvalid;
      return part + column * 256;
    }
    case kContainerChildGoes:
      if (lParam != 0) {
        // A member that goes (or is moved out by a drop) is placed no more.
        const auto* going = reinterpret_cast<const tqfld*>(lParam);
        // redrawn asks linkInfo for the field's place, so it comes before the entry is removed.
        redrawn(going);
        mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(),
                                      [going](const member& m) { return m.field == going; }),
                       mMembers.end());
      } else {
        inval(nullptr);
      }
      return 1;
    default:
      return static_cast<int32_t>(tqfListField::WndProc(hwnd(), kMsgContainer, code, lParam, extra));
  }
}

void tqfComplexGrid::invalColumn(int16_t column) {
  if (!haswindow()) return;
  // The cell of row 1 gives only the left and right edges; top and bottom come from the whole rows
  // area, so every visible row of the column is drawn again.
  const qrect rows = rowsRect(), cell = cellRect(kPartRows, column, 1);
  qrect band{rows.top, cell.left, rows.bottom, cell.right};
  inval(&band);
}

// Gives the member that Tab goes to from a row member. A null answer has two meanings: with stop 0
// the grid has no further member and the tab may go on elsewhere, with stop 1 the move to another
// row failed and the focus should not travel on.
tqfld* tqfComplexGrid::nextTabField(tqfld* from, uchar backward, uchar& stop) {
  stop = 0;
  dropGoneMembers();
  uchar part = 0;
  int16_t column = 0;
  if (!entersRows() || !linkInfo(from, part, column) || part != kPartRows) return nullptr;
  // The row members in their tab order (the grid's child order).
  std::vector<tqfld*> order;
  // Members that take no tab are left out here, so the first and last of order are the real ends
  // of the row.
  for (tqfld* c = firstchild(); c; c = c->nextsibling()) {
    uchar p = 0;
    int16_t col = 0;
    if (linkInfo(c, p, col) && p == kPartRows && c->needsTab(1, 0, 0) != nullptr) order.push_back(c);
  }
  const auto at = std::find(order.begin(), order.end(), from);
  // A field that takes no tab itself has no position in the order, so there is no next one to
  // give.
  if (at == order.end()) return nullptr;
  if (!backward && at + 1 != order.end()) return *(at + 1);
  if (backward && at != order.begin()) return *(at - 1);
  // Past the row's last (first) member: the next (previous) row, a new
  // line after the last with the tab flag on.
  const int32_t row = curLine();
  int32_t to = 0;
  if (!backward && row < lineCnt()) to = row + 1;
  else if (!backward && getFlag(5) && row == lineCnt()) {
    // With flag 5 a tab past the end of the last line adds a line and goes there. A line that
    // can't be added stops the tab.
    if (!addRow(nullptr)) {
      stop = 1;
      return nullptr;
    }
    to = lineCnt();
  } else if (backward && row > 1) {
    to = row - 1;
  }
  // Before the first row, or after the last with flag 5 off, the tab leaves the grid.
  if (to == 0) return nullptr;
  // The focus is taken off the member before the row changes under it; setNextRow may still
  // refuse, and then no member is given.
  tqfld::setFocusField(nullptr);
  if (!setNextRow(to, nullptr, false)) {
    stop = 1;
    return nullptr;
  }
  // With members A, B and C, a tab from C on row 2 gives A on row 3, and a back tab from A gives C
  // on row 1. The fields are the same ones, now standing on the new row.
  return backward ? order.back() : order.front();
}

// ---------------------------------------------------------------- class record

namespace {

// A size by a factor of the library's scaling (undo: divided), truncated.
int32_t scalepos(int32_t value, double factor, bool undo) {
  // 25 by a factor of 1.25 is 31.25 and gives 31. The cast cuts towards zero and doesn't round.
  return static_cast<int32_t>(undo ? value / factor : value * factor);
}

}  // namespace

// Changes the sizes of a format in place, from designed to screen sizes or back. makefld goes
// forward with the factors it keeps in mScaling, and saveFormat goes back with the same ones, so
// the two must not use different scalings.
void tqfComplexGrid::scaleFormat(crbtype& format, const scaling& s, bool undo) {
  if (!s.factors && s.word == 0) return;
  // Forward the library's factors, then the resolution; back the reverse.
  const auto one = [&s, undo](int32_t value, bool across) {
    // Widths and positions across take the horizontal factor, heights the vertical one.
    const double factor = across ? s.horizontal : s.vertical;
    if (undo) value = GDIscale(value, static_cast<int16_t>(-s.word));
    if (s.factors) value = scalepos(value, factor, undo);
    if (!undo) value = GDIscale(value, s.word);
    return value;
  };
  // The sizes stand in neighbouring columns of the format. The row heading's width is the only one
  // of them measured across.
  constexpr short kFirstSize = kTblHeaderHeight, kLastSize = 6;
  for (short c = kFirstSize; c <= kLastSize; c++)
    format.setlong(c, one(static_cast<int32_t>(format.getlong(c)), c == kTblRowHeadWidth));
  // The grid lines stand across the rows: their positions take the
  // horizontal factor.
  fldval* v = nullptr;
  format.getfvalp(kTblGridLines, v, 1);
  lsttype* list = v && !v->isnull() && v->gettype() == kList ? v->getlist(0, 1, 0) : nullptr;
  // Lines of a list count from 1. A format without a list of grid lines skips the loop.
  for (int32_t i = 1; list && i <= list->linecnt(); i++) {
    fldval c;
    list->getcval(i, kGridLinePosition, kInteger, 0, c);
    c.setlong(one(c.getlong(), true));
    list->putcval(i, kGridLinePosition, c);
  }
}

// Builds the grid from its class record before any window exists. The scroll bar styles therefore
// go into create, which the caller passes on, and not into a window. Without a record the grid
// comes back with its defaults.
tqfComplexGrid* tqfComplexGrid::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* g = new tqfComplexGrid(&create);
  g->mLoc = loc;
  if (row == nullptr) return g;
  const auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  if (flags & kRecHScroll) create.style |= kWShScroll;
  if (flags & kRecVScroll) create.style |= kWSvScroll;
  g->setoption(kMultipleSelect, (flags & kRecMultiple) != 0);
  fldfnxn name;
  row->getfnxn(convrec::kObjDataName, loc, name);
  g->mDataName.set1(name);
  // The format record: a copy of the row in column 3 (a damaged one of
  // another length is not taken: the grid keeps its defaults).
  fldval* v = nullptr;
  row->getfvalp(kColFormat, v, 0);
  // The row of values is tried first. Only when the column holds none is it read as a stored
  // record, and when neither fits the format stays at its defaults.
  if (v && !v->isnull() && !takevaluesrow(row, *g->mFormat)) {
    if (crbtype* stored = convrec::rowin(v, tblformatdef(), kTblColumns)) g->mFormat->setrec(stored);
  }
  // The line-text calculation: a tokenised calculation (kind 1 as classes
  // store it, kind 0 as notation sets it).
  fldval* calc = nullptr;
  row->getfvalp(convrec::kObjData, calc, 0);
  if (calc && calc->gettype() == fftCalculation) {
    short kind = 0;
    // getcalc gives a pointer to the tokens; here only the kind and the length decide whether the
    // calculation is taken, and an empty one is not.
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    calc->getcalc(kind, tokens, n, lock);
    // A copy owns its bytes (an assigned value borrows the row's).
    if ((kind == 0 || kind == 1) && n > 0) g->mCalc = fldval(*calc);
  }
  // Sizes are stored as designed: outside the class editor they are
  // scaled for the screen (and scaled back when saved).
  const bool design = (create.flags & 0x01) != 0;
  if (!design && loc.app != nullptr) {
    g->mScaling.factors = FLDscaleFactors(loc.app, g->mScaling.horizontal, g->mScaling.vertical);
    g->mScaling.word = FLDresolutionWord(loc.app);
    scaleFormat(*g->mFormat, g->mScaling, false);
  }
  // Read after the scaling, which can bring a small height down to 0; a row is at least 1 pixel
  // high.
  g->mRowHeight = std::max<int32_t>(1, g->fmtlong(kTblRowHeight));
  // A rows border of 255 is taken as none.
  if (g->fmtlong(kTblRowsBorder) == 255) g->setfmtlong(kTblRowsBorder, 0);
  // Comes last because the format must be complete and scaled by now.
  g->initGridlines();
  return g;
}

void tqfComplexGrid::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The base class fills the row first. The type, the flags and the columns below are then set
  // over what it wrote, so the order matters.
  tqfld::udSaveField(row);
  row->setlong(convrec::kObjType, kFieldType);
  // The bars are saved as the window has them now, not as they were loaded. Without a window both
  // count as absent.
  const uint32_t style = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) : 0;
  // Only the three bits the grid owns are cleared; the other flags stay as the base class set
  // them.
  auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags)) & ~(kRecHScroll | kRecVScroll | kRecMultiple);
  if (style & kWShScroll) flags |= kRecHScroll;
  if (style & kWSvScroll) flags |= kRecVScroll;
  if (multiple()) flags |= kRecMultiple;
  row->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  if (!mDataName.isempty1()) row->setfnxn(convrec::kObjDataName, mLoc, mDataName);
  // The row takes over the bytes it is given: it is given a copy.
  if (mCalc.gettype() == fftCalculation) {
    fldval calc(mCalc);
    row->putfval(convrec::kObjData, calc);
  }
  saveFormat(row);
}

void tqfComplexGrid::saveFormat(crbtype* row) {
  short err = 0;
  auto* copy = new crbtype(tblformatdef(), 0, 0, err);
  // The sizes are scaled back on a copy, as mFormat is still in use by the grid on the screen.
  copy->setrec(mFormat.get());
  scaleFormat(*copy, mScaling, true);
  fldval v;
  v.setcrbptr(copy, 1);
  row->putfval(kColFormat, v);
}

void tqfComplexGrid::udSaveChildren(int32_t container, FLDrecordStore& store) {
  dropGoneMembers();
  for (tqfld* c = firstchild(); c; c = c->nextsibling()) {
    // Only user defined children of class level 0 are written, and of those only the ones that
    // have a place in the grid.
    if (!(c->state(3) & kState3UserDefined) || c->classlevel() != 0) continue;
    uchar part = 0;
    int16_t column = 0;
    if (!linkInfo(c, part, column)) continue;
    // Column 3 in container 7 gives 3 in the top byte, the part in the next and 7 in the low 16
    // bits. kContainerMayAdd takes the part and column out again when a record is offered to the
    // grid.
    const int32_t link = (static_cast<int32_t>(column) << 24) | (static_cast<int32_t>(part) << 16) | (container & 0xFFFF);
    const int32_t number = udSaveChild(c, link, store);
    // The member keeps its place in its cell.
    if (crbtype* rec = number > 0 ? store.record(number) : nullptr)
      for (const member& m : mMembers)
        if (m.field == c && m.inCell.right >= m.inCell.left) {
          // The saved left and top count from the cell, not from the window, as the window's
          // position depends on the row and the scrolling. A member with an empty rectangle keeps
          // what udSaveChild wrote.
          rec->setlong(convrec::kObjLeft, m.inCell.left);
          rec->setlong(convrec::kObjTop, m.inCell.top);
        }
  }
}

// ---------------------------------------------------------------- exceptions stored

void tqfComplexGrid::getExceptionList(fldval& out) const {
  // A copy of the exception list: one line per line of the grid's list.
  qlist l;
  l.clear(listVariable);
  finfotype bin;
  bin.type = kBinary;
  bin.length = finfotype::kMaxVarLength;
  l.addcol(1, bin, nullptr);
  l.addcol(2, bin, nullptr);
  // Without exceptions the result is still a list with its two binary columns, but no lines.
  const int32_t rows = mExc ? mExc->linecnt() : 0;
  // The lines are made before the cells are put into them.
  if (rows > 0) l.getlist()->lstexp(rows, 0);
  for (int32_t r = 1; r <= rows; r++) {
    fldval c1, c2;
    mExc->getcval(r, 1, kBinary, 0, c1);
    mExc->getcval(r, 2, kBinary, 0, c2);
    l.putcval(r, 1, c1);
    l.putcval(r, 2, c2);
  }
  out.setlist(l.getlist(), 1, 0);
}

bool tqfComplexGrid::setExceptionList(const fldval& value) {
  // The value is const and getlist is not, so the list is reached through a copy.
  fldval copy = value;
  if (copy.isnull() || copy.gettype() != kList) return false;
  lsttype* l = copy.getlist(0, 1, 0);
  if (l == nullptr || l->colcnt() < 2) return false;
  // Every line is checked before anything changes: records of 16 bytes,
  // no negative length or offset, nothing past the data.
  std::vector<std::vector<exception>> rows(static_cast<size_t>(l->linecnt()));
  for (int32_t r = 1; r <= l->linecnt(); r++) {
    fldval c1, c2;
    l->getcval(r, 1, kBinary, 0, c1);
    l->getcval(r, 2, kBinary, 0, c2);
    // A null cell counts as empty data: that line simply has no exceptions.
    std::vector<uchar> records(static_cast<size_t>(c1.isnull() ? 0 : c1.getbinlen())),
        data(static_cast<size_t>(c2.isnull() ? 0 : c2.getbinlen()));
    int32_t got = 0;
    if (!records.empty()) c1.getbinary(static_cast<int32_t>(records.size()), records.data(), got);
    if (!data.empty()) c2.getbinary(static_cast<int32_t>(data.size()), data.data(), got);
    // One bad line refuses the whole list while the grid's own exceptions are still untouched.
    if (!decodeExceptions(records, data, rows[static_cast<size_t>(r - 1)])) return false;
  }
  // The exceptions in force on the members are switched off while the stored ones are replaced,
  // and the new ones are switched on at the end.
  switchExceptions(0);
  const int32_t count = lineCnt();
  for (int32_t r = 1; r <= count; r++)
    putRowExceptions(r, r <= static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(r - 1)] : std::vector<exception>{});
  switchExceptions(1);
  if (haswindow()) inval(nullptr);
  return true;
}

// ---------------------------------------------------------------- notation

namespace {

using cplx::paramlong;

// The format attributes: column and kind.
enum class fmtkind { flag, notflag, size, rowsize, style, colour, border, fill };
// column means a format column, except for flag and notflag, where it is the number of the flag.
struct fmtattr {
  short attribute;
  fmtkind kind;
  short column;  // or the flag bit
};
// Each attribute number with the way attribFormat reads and writes it. notflag turns the sense
// round: 267 is 1 while flag 7 is off, which is when the mouse can drag grid lines. The row height
// has a kind of its own because it may not be 0 and mRowHeight must follow it.
constexpr fmtattr kFormat[] = {
    {477, fmtkind::flag, 0},          {478, fmtkind::flag, 1},          {476, fmtkind::flag, 3},
    {475, fmtkind::flag, 5},          {474, fmtkind::flag, 6},          {1127, fmtkind::flag, 11},
    {267, fmtkind::notflag, 7},       {1116, fmtkind::notflag, 9},      {515, fmtkind::size, kTblHeaderHeight},
    {516, fmtkind::size, kTblHeadingHeight}, {280, fmtkind::size, kTblRowHeadWidth},
    {517, fmtkind::rowsize, kTblRowHeight},   {487, fmtkind::style, kTblHeaderLine},
    {488, fmtkind::style, kTblHeadingLine},   {489, fmtkind::style, kTblRowsLine},
    {281, fmtkind::style, kTblRowHeadLine},   {282, fmtkind::colour, kTblRowHeadColour},
    {283, fmtkind::border, kTblHeaderBorder}, {284, fmtkind::border, kTblHeadingBorder},
    {285, fmtkind::border, kTblRowHeadBorder}, {286, fmtkind::border, kTblRowsBorder},
    {287, fmtkind::fill, kTblHeaderFill},     {288, fmtkind::fill, kTblHeadingFill},
    {289, fmtkind::fill, kTblRowHeadFill},
};
// The border constants in notation; the format stores the distance from the first, so 1405 is
// stored as 5.
constexpr int32_t kBorderFirst = 1400, kBorderLast = 1420;
constexpr int32_t kMostSize = 32767;

}  // namespace

// Answers true when the attribute is one of these, even if the value was refused; result then
// holds 1 or 0. With false, udAttrib tries its next handler.
bool tqfComplexGrid::attribFormat(short attribute, short operation, valpasstype& params, tqitemref* item,
                                  fldval& result) {
  if (attribute == 932) {
    if (operation == kOpGet) result.setlong(canResizeRows());
    else if (operation == kOpCanAssign) result.setlong(1);
    else {
      int32_t mode = 0;
      paramlong(item, params, 1, mode);
      // The first bit is stored the other way round: a mode of 3 clears flag 8 and sets flag 10, a
      // mode of 0 sets flag 8 and clears flag 10.
      setFlag(8, (mode & 1) == 0);
      setFlag(10, (mode & 2) != 0);
      result.setlong(1);
    }
    return true;
  }
  const auto it = std::find_if(std::begin(kFormat), std::end(kFormat), [attribute](const fmtattr& f) { return f.attribute == attribute; });
  if (it == std::end(kFormat)) return false;
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const bool get = operation == kOpGet;
  int32_t v = 0;
  if (!get) paramlong(item, params, 1, v);
  bool ok = true;
  switch (it->kind) {
    case fmtkind::flag:
      if (get) result.setlong(getFlag(it->column) ? 1 : 0);
      else setFlag(it->column, v != 0);
      break;
    case fmtkind::notflag:
      if (get) result.setlong(getFlag(it->column) ? 0 : 1);
      else setFlag(it->column, v == 0);
      break;
    case fmtkind::size:
    case fmtkind::rowsize:
      if (get) {
        result.setlong(fmtlong(it->column));
      } else {
        // Sizes from 0 to 32767 are taken, except a row height of 0, which would leave rows with
        // nothing to show.
        ok = v >= 0 && v <= kMostSize && !(it->kind == fmtkind::rowsize && v == 0);
        if (ok) {
          setfmtlong(it->column, v);
          if (it->kind == fmtkind::rowsize) {
            // mRowHeight repeats the format's value and must follow it, as must the scroll step,
            // which is one pitch.
            mRowHeight = v;
            if (haswindow()) setScrollAmount(kHorzStep, pitch());
          }
        }
      }
      break;
    case fmtkind::style:
      // Styles are stored from 0 and given to notation from 1: a stored 0 is read as 1.
      if (get) result.setlong(fmtlong(it->column) + 1);
      else {
        // The number given is turned into a pen and the pen back into a stored style, so what is
        // kept is the style that matches the pen.
        qpen p;
        convLineStyleToPen(static_cast<short>(v), &p, 1);
        short style = 0;
        convPenToLineStyle(&p, style, 0);
        setfmtlong(it->column, style);
      }
      break;
    case fmtkind::border:
      // 255 means no border and reads as 1400, the same as a stored 0.
      if (get) result.setlong(fmtlong(it->column) == 255 ? kBorderFirst : kBorderFirst + fmtlong(it->column));
      else {
        ok = v >= kBorderFirst && v <= kBorderLast;
        if (ok) setfmtlong(it->column, v - kBorderFirst);
      }
      break;
    case fmtkind::colour:
    case fmtkind::fill:
      if (get) result.setlong(fmtlong(it->column));
      else setfmtlong(it->column, v);
      break;
  }
  if (!get) {
    result.setlong(ok ? 1 : 0);
    // Any of these values can move the areas and cells, so after an assignment the scrolling is
    // set up, then the members are placed, and the grid is drawn anew.
    setUpGridScroll(1);
    placeMembers(kPartHeader, 0);
    placeMembers(kPartHeading, 0);
    placeMembers(kPartRows, mRowsRow);
    if (haswindow()) inval(nullptr);
  }
  return true;
}

bool tqfComplexGrid::attribLines(short attribute, short operation, valpasstype& params, tqitemref* item,
                                 fldval& result) {
  // 290 the number of columns (1 to 201); 497/469/464 of line n given as
  // parameter 1 (and the value as parameter 2).
  if (attribute == 290) {
    if (operation == kOpGet) result.setlong(columnCount());
    else if (operation == kOpCanAssign) result.setlong(1);
    else {
      int32_t n = 0;
      paramlong(item, params, 1, n);
      // setColumnCount is given one less than the columns asked for: 4 columns pass 3. A number
      // out of range changes nothing and gives 0.
      if (n >= 1 && n <= kMostColumns) {
        setColumnCount(static_cast<int16_t>(n - 1), 0, 0);
        result.setlong(1);
      } else {
        result.setlong(0);
      }
    }
    return true;
  }
  return false;
}

// The attributes a field has because it is a member of this grid. False, for a field without a
// place here or an attribute not listed, leaves the answer to others.
bool tqfComplexGrid::udChildAttrib(tqfld* child, tqitemref* item, short attribute, short operation,
                                   valpasstype& params, fldval& result) {
  uchar part = 0;
  int16_t column = 0;
  if (!linkInfo(child, part, column)) return false;
  switch (attribute) {
    case kAttMemberColumn:
    case kAttMemberPart:
      // The column and the part can be read but not assigned this way.
      if (operation != kOpGet) return false;
      if (attribute == kAttMemberColumn) result.setlong(column);
      else result.setconstant(kFirstPartConstant, kLastPartConstant, part);
      return true;
    case kAttRowElement: {
      // The member on a row: a row element of its own.
      if (operation != kOpGet || part != kPartRows || (state(2) & kState2Design)) return false;
      int32_t row = 0;
      if (!paramlong(item, params, 1, row) || row < 1) return false;
      // The element gets its own duplicate of the item, so it doesn't depend on the caller's. If
      // none can be made the answer is an empty item reference, which still counts as handled.
      if (tqiTabelem* e = tqiTabelem::make(this, child, row, item ? item->dup(nullptr) : nullptr))
        result.setitemref(e, 1);
      else
        result.setempty(kItemref, 0);
      return true;
    }
    case kAttClearExceptions: {
      if (operation != kOpGet || part != kPartRows || (state(2) & kState2Design)) return false;
      int32_t row = 0;
      const bool given = paramlong(item, params, 1, row);
      // Without a row parameter nothing is cleared and the result is 0. Only this member's
      // exceptions on the row go; attribute 512 of the grid passes no member.
      result.setlong(given && clearExceptions(row, child) ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

constexpr short kAttDividers = tqiTabdivider::kAttGroupOf;

bool tqfComplexGrid::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                              fldval& result) {
  // The methods of the group of grid lines are the group item's own.
  if (attribute == kAttDividers && subItem == 0 && tqiTabdivider::isgroupop(operation)) {
    // This group item lives only for the call and is deleted at the end of the block, unlike the
    // one attribute 485 returns. If it doesn't handle the operation, the code below gets its turn.
    const std::unique_ptr<tqiTabdivider> group(tqiTabdivider::make(this, 0, item ? item->dup(nullptr) : nullptr));
    if (group && group->value1(0, operation, subItem, params, result)) return true;
  }
  // The grid's own attributes come first. What no handler here takes, and the cases that break out
  // of the switch, end at the list field's udAttrib.
  if (subItem == 0 && (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign)) {
    if (attribFormat(attribute, operation, params, item, result)) return true;
    if (attribLines(attribute, operation, params, item, result)) return true;
    switch (attribute) {
      case 443:
        if (operation == kOpGet) return FLDdatanametext(this, 0, result);
        if (operation == kOpCanAssign) {
          result.setlong(1);
          return true;
        } else {
          fldfnxn ref;
          FLDparmdataname(item, params, mLoc, ref);
          mDataName.set1(ref);
          // The field's data is set again at once, so it follows the new data name.
          udSetData(1);
          result.setlong(1);
          return true;
        }
      case 463:
        if (operation == kOpGet) result.setlong(multiple() ? 1 : 0);
        else if (operation == kOpCanAssign) result.setlong(1);
        else {
          int32_t v = 0;
          paramlong(item, params, 1, v);
          setoption(kMultipleSelect, v != 0);
          result.setlong(1);
        }
        return true;
      case 436:
      case 444:
        if (operation == kOpGet) {
          // Without a calculation the text is an empty string, not a missing value.
          if (!FLDtextcalctext(mCalc, mLoc, result)) result.setempty(kCharacter, 0);
        } else if (operation == kOpCanAssign) {
          result.setlong(1);
        } else {
          result.setlong(setCalcText(cplx::paramtext(item, params, 1)) ? 1 : 0);
        }
        return true;
      case 485:
        // The group of grid lines.
        if (operation == kOpGet) {
          if (tqiTabdivider* group = tqiTabdivider::make(this, 0, item ? item->dup(nullptr) : nullptr))
            result.setitemref(group, 1);
          return true;
        }
        break;
      case 512:
        if (operation == kOpGet) {
          int32_t row = 0;
          // row stays 0 when no parameter is given.
          paramlong(item, params, 1, row);
          result.setlong(clearExceptions(row, nullptr) ? 1 : 0);
          return true;
        }
        break;
      case 513:
        if (operation == kOpGet) getExceptionList(result);
        else if (operation == kOpCanAssign) result.setlong(1);
        else {
          fldval v;
          // A missing parameter gives 0, as does a list that setExceptionList refuses; the
          // exceptions stay as they were in both cases.
          const bool given = item && item->getparmval(1, params, v);
          result.setlong(given && setExceptionList(v) ? 1 : 0);
        }
        return true;
      default: break;
    }
  }
  return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
}
