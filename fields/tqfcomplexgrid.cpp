// The complex grid's format record and grid lines, its areas and cells,
// the placing of its members on a row, the row mechanism with events 56
// and 57, painting the rows from the list, the mouse and the tab order
// through members and rows.

#include "fields/tqfcomplexgrid.h"

#include <algorithm>
#include <cassert>

#include "core/data/lsttype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmsearch.h"
#include "core/util/encodings.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/convrecords.h"
#include "fields/bobjarray.h"
#include "fields/fieldedwc.h"
#include "fields/tqfpush.h"
#include "fields/linestyle.h"
#include "fields/tblconvert.h"
#include "fields/tqbobj.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr uint32_t kDefaultColour = 0x80000031u;
constexpr uint32_t kSelectedRow = 0x8000002Du;
constexpr short kBarVertical = 1, kBarHorizontal = 0;
// A new grid's sizes and flags: headings shown, rows a row apart and
// entered directly.
constexpr int32_t kDefaultSize = 20;
// The sum is 2 + 4 + 64 = 70. Bit 1 gives the heading area its height and bit 2 lets colChanged
// act; bits 0 and 3 start clear, so the header has no height and the row headings no width,
// whatever sizes the record holds.
constexpr int32_t kDefaultFlags = (1 << 1) | (1 << 2) | (1 << 6);

}  // namespace

tqfComplexGrid::tqfComplexGrid(FLDcreateStruct* create) : tqfListField(kKind, create) {
  short err = 0;
  mFormat = std::make_unique<crbtype>(tblformatdef(), 0, 0, err);
  mFormat->initrec(0);
  for (short c : {kTblHeaderHeight, kTblHeadingHeight, kTblRowHeadWidth, kTblRowHeight})
    mFormat->setlong(c, kDefaultSize);
  for (short c : std::initializer_list<short>{kTblHeaderFill, kTblHeadingFill, kTblRowHeadFill, 20})
    mFormat->setlong(c, static_cast<int32_t>(kDefaultColour));
  mFormat->setlong(kTblRowHeadColour, 0);
  mFormat->setlong(kFlagsColumn, kDefaultFlags);
  mRowHeight = kDefaultSize;
  // Has to run even with no grid lines in the record: it leaves the sentinel in mLines, and
  // cellRect indexes mLines for any column from 1 up.
  initGridlines();
  // The list is the variable's, never the field's own: it is bound again
  // before every use.
  setLocalList(qlist(), 0);
  setstale(true);
}

// The exception list is attached to a list the grid does not own, so it is taken off that list
// before it is deleted.
tqfComplexGrid::~tqfComplexGrid() { dropExceptionList(); }

// The scroll units are set before the ranges because scrollOffset multiplies a bar position by
// them. The row is forced so that the members are placed even when mRowsRow already holds the row
// that setRow works out.
bool tqfComplexGrid::setup(FLDcreateStruct* create) {
  if (!tqfListField::setup(create)) return false;
  setScrollAmount(kHorzStep, pitch());
  setUpGridScroll(0);
  setRow(0, true);
  return true;
}

// ---------------------------------------------------------------- format

int32_t tqfComplexGrid::fmtlong(short column) const { return static_cast<int32_t>(mFormat->getlong(column)); }
void tqfComplexGrid::setfmtlong(short column, int32_t value) { mFormat->setlong(column, value); }

// Changes the one bit and leaves the rest: bit 3 set on a record holding 70 gives 78. Nothing is
// placed or repainted here, though bits 0, 1 and 3 move the areas, so that is left to the caller.
void tqfComplexGrid::setFlag(int bit, bool on) {
  int32_t f = fmtlong(kFlagsColumn);
  f = on ? f | (1 << bit) : f & ~(1 << bit);
  setfmtlong(kFlagsColumn, f);
}

// Two independent answers in one number: 2 when bit 10 is set, plus 1 when bit 8 is clear. A new
// grid's flags of 70 have neither bit, which gives 1.
int32_t tqfComplexGrid::canResizeRows() const { return (getFlag(10) ? 2 : 0) + (getFlag(8) ? 0 : 1); }

// The colour is set after the conversion so that it replaces whatever the conversion left. Callers
// that need the width alone pass 0 for it.
qpen tqfComplexGrid::linepen(short styleColumn, uint32_t colour) const {
  qpen p;
  convLineStyleToPen(static_cast<short>(fmtlong(styleColumn)), &p, 0);
  p.colour = colour;
  return p;
}

// Rebuilds mLines from the format record. All geometry reads mLines and not the record, so each
// change to the stored list must be followed by this call before any cell is worked out. Entry i -
// 1 holds line i; lines past kMostColumns - 1 are left out.
void tqfComplexGrid::initGridlines() {
  mLines.clear();
  fldval* v = nullptr;
  mFormat->getfvalp(kTblGridLines, v, 0);
  lsttype* list = v && !v->isnull() && (v->gettype() == kList) ? v->getlist(0, 1, 0) : nullptr;
  const int32_t n = list ? std::min<int32_t>(list->linecnt(), kMostColumns - 1) : 0;
  for (int32_t i = 1; i <= n; i++) {
    gridline g;
    fldval c;
    g.number = i;
    list->getcval(i, kGridLineKind, kInteger, 0, c);
    // Bit 2 is forced on in memory, so a stored 4 becomes 6. storedLineKind reads the record's
    // value without this.
    g.flags = static_cast<uchar>(c.getlong() | 2);
    list->getcval(i, kGridLinePosition, kInteger, 0, c);
    g.position = c.getlong();
    list->getcval(i, kGridLineStyle, kInteger, 0, c);
    convLineStyleToPen(static_cast<short>(c.getlong()), &g.pen, 0);
    list->getcval(i, kGridLineColour, kInteger, 0, c);
    g.pen.colour = static_cast<uint32_t>(c.getlong());
    mLines.push_back(g);
  }
  // Closes the last column. With lines at 100 and 180 the entries are 100, 180 and the sentinel,
  // which makes three columns. Its position tells cellRect to run the column to the right edge,
  // and its zero pen width takes nothing off a cell.
  gridline sentinel;
  sentinel.number = n + 1;
  sentinel.flags = 6;
  sentinel.position = kSentinel;
  sentinel.pen.width = 0;
  mLines.push_back(sentinel);
}

namespace {

// The grid-lines list of the format record, made when it has none.
lsttype* gridlinelist(crbtype* format) {
  // A list made here is stored and then fetched again, so the pointer handed out is the one the
  // record holds and edits through it land in the format. The result can be null when that fetch
  // gives nothing.
  fldval* v = nullptr;
  format->getfvalp(kTblGridLines, v, 1);
  lsttype* list = v && !v->isnull() && v->gettype() == kList ? v->getlist(0, 1, 0) : nullptr;
  if (list) return list;
  short err = 0;
  list = new lsttype(listVariable, tblgridlinedef(), 0, 1, err);
  fldval made;
  made.setlist(list, 1, 0);
  format->putfval(kTblGridLines, made);
  format->getfvalp(kTblGridLines, v, 1);
  return v ? v->getlist(0, 1, 0) : nullptr;
}

// Writes the four columns in the form initGridlines reads back, with the pen split into a style
// number and a colour.
void putline(lsttype* list, int32_t line, int32_t kind, int32_t position, const qpen& pen) {
  fldval c;
  c.setlong(kind);
  list->putcval(line, kGridLineKind, c);
  c.setlong(position);
  list->putcval(line, kGridLinePosition, c);
  short style = 0;
  convPenToLineStyle(&pen, style, 0);
  c.setlong(style);
  list->putcval(line, kGridLineStyle, c);
  c.setlong(static_cast<int32_t>(pen.colour));
  list->putcval(line, kGridLineColour, c);
}

}  // namespace

// lineCount counts grid lines, not columns: n lines make n + 1 columns. A lower count drops either
// the one line removeLine names or lines from the end; a higher count appends lines. Members are
// moved while mLines still has the old positions, since the distances between old cells are needed
// to keep them in place on the screen.
void tqfComplexGrid::setColumnCount(int16_t lineCount, int16_t removeLine, int32_t position) {
  lsttype* list = gridlinelist(mFormat.get());
  if (list == nullptr || lineCount < 0 || lineCount >= kMostColumns) return;
  const int16_t n = gridLineCount();
  if (lineCount < n) {
    // The members of the columns that go move into the column before,
    // keeping their place on the screen.
    auto merge = [this](int16_t from, int16_t into) {
      const qrect a = cellRect(kPartRows, from, 1), b = cellRect(kPartRows, into, 1);
      for (member& m : mMembers)
        if (m.column == from && (m.part == kPartRows || m.part == kPartHeading)) {
          m.column = into;
          const int32_t dx = a.left - b.left;
          m.inCell.left += dx;
          m.inCell.right += dx;
        }
    };
    if (removeLine > 0 && removeLine <= n) {
      // The merge comes before the renumbering below. Were the columns counted down first, the
      // members of column removeLine + 2 would already stand in removeLine + 1 and be merged as
      // well.
      merge(static_cast<int16_t>(removeLine + 1), removeLine);
      for (member& m : mMembers)
        if (m.column > removeLine + 1) m.column--;
      list->delline(removeLine);
    } else {
      // Each column goes straight into the last one kept, not into its neighbour, so one offset
      // from the old geometry is enough. From 4 lines to 2, columns 5 and 4 both merge into column
      // 3.
      for (int16_t c = static_cast<int16_t>(n + 1); c > lineCount + 1; c--) merge(c, static_cast<int16_t>(lineCount + 1));
      while (list->linecnt() > lineCount) list->delline(list->linecnt());
    }
  } else {
    // New lines look like the last existing one, or have a default pen when there is none.
    qpen pen = n > 0 ? mLines[static_cast<size_t>(n - 1)].pen : qpen{};
    int32_t at = 0;
    if (position > 0) {
      // A requested position is pushed right when needed, so that the new line keeps kLeastLineGap
      // from the last one and the list stays in ascending order.
      at = n > 0 ? std::max(position, mLines[static_cast<size_t>(n - 1)].position + kLeastLineGap) : position;
    } else {
      // After what the last column holds.
      at = n > 0 ? mLines[static_cast<size_t>(n - 1)].position : 0;
      // A member's right edge counts from its cell, while a line position counts from the
      // unscrolled start of the rows area. Taking off the area's left and adding the scroll offset
      // converts one to the other: after a line at 200, a member ending at 49 ends at 201 + 49 =
      // 250, so the new line goes to 251.
      const qrect last = cellRect(kPartRows, static_cast<int16_t>(n + 1), 1);
      for (const member& m : mMembers)
        if (m.column == n + 1) at = std::max(at, m.inCell.right + (last.left - rowsRect().left) + scrollOffset(false));
      at += 1;
      if (n > 0 && at < mLines[static_cast<size_t>(n - 1)].position + kLeastLineGap)
        at = mLines[static_cast<size_t>(n - 1)].position + kLeastLineGap;
    }
    for (int16_t i = n; i < lineCount; i++) {
      int32_t line = 0;
      list->insline(line);
      putline(list, line, 6, at, pen);
      // Several lines added at once stand 30 apart, such as 251, 281 and 311.
      at += 30;
    }
  }
  // The order counts: mLines first, as the scroll ranges and the cells come from it, then the
  // ranges, and last the members, whose places depend on the scroll position.
  initGridlines();
  setUpGridScroll(1);
  placeMembers(kPartHeading, 0);
  placeMembers(kPartRows, mRowsRow);
  if (haswindow()) inval(nullptr);
}

void tqfComplexGrid::gridPosChanged(int16_t line, int32_t position) {
  if (line < 1 || line > gridLineCount()) return;
  // Just the neighbour on the left limits the move, because the lines on the right move along.
  const int32_t least = line == 1 ? kLeastLineGap : mLines[static_cast<size_t>(line - 2)].position + kLeastLineGap;
  position = std::min(std::max(position, least), kMostLinePosition);
  const int32_t delta = position - mLines[static_cast<size_t>(line - 1)].position;
  if (delta == 0) return;
  // The line and those after it move; so do the members to their right.
  lsttype* list = gridlinelist(mFormat.get());
  // Positions are read from mLines, which stays as it was until initGridlines below, so each line
  // gets the distance once.
  for (int16_t i = line; i <= gridLineCount(); i++) {
    fldval c;
    c.setlong(mLines[static_cast<size_t>(i - 1)].position + delta);
    list->putcval(i, kGridLinePosition, c);
  }
  initGridlines();
  setUpGridScroll(1);
  placeMembers(kPartHeading, 0);
  placeMembers(kPartRows, mRowsRow);
  if (haswindow()) inval(nullptr);
}

// A negative style keeps the stored style; the colour is written in either case. Members are not
// placed again: a cell's left edge, from which they are placed, does not depend on the pen width.
void tqfComplexGrid::setGridLinePen(int16_t line, int32_t style, uint32_t colour) {
  if (line < 1 || line > gridLineCount()) return;
  lsttype* list = gridlinelist(mFormat.get());
  fldval c;
  if (style >= 0) {
    c.setlong(style);
    list->putcval(line, kGridLineStyle, c);
  }
  c.setlong(static_cast<int32_t>(colour));
  list->putcval(line, kGridLineColour, c);
  initGridlines();
  if (haswindow()) inval(nullptr);
}

int32_t tqfComplexGrid::storedLineKind(int16_t line) {
  lsttype* list = gridlinelist(mFormat.get());
  fldval c;
  if (line >= 1 && line <= list->linecnt()) list->getcval(line, kGridLineKind, kInteger, 0, c);
  return c.getlong();
}

// ---------------------------------------------------------------- areas

qrect tqfComplexGrid::headerRect() {
  // Rectangles are given as top, left, bottom, right with both ends included, so a height of 0
  // yields a bottom one above the top. The next area starts at bottom + 1, which makes hidden
  // areas vanish from the chain: header and heading of 20 each take 0 to 19 and 20 to 39 and rows
  // start at 40; without the header the heading takes 0 to 19.
  qrect c{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &c);
  const int32_t h = getFlag(0) ? fmtlong(kTblHeaderHeight) : 0;
  return qrect{c.top, c.left, c.top + h - 1, c.right};
}

qrect tqfComplexGrid::headingRect() {
  const qrect header = headerRect();
  const int32_t h = getFlag(1) ? fmtlong(kTblHeadingHeight) : 0;
  const int32_t w = getFlag(3) ? fmtlong(kTblRowHeadWidth) : 0;
  return qrect{header.bottom + 1, header.left + w, header.bottom + h, header.right};
}

// Starts below the heading and runs to the bottom of the window. With bit 3 clear the width is 0
// and the right edge lies one before the left, an empty area.
qrect tqfComplexGrid::rowHeadRect() {
  qrect c{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &c);
  const qrect heading = headingRect();
  const int32_t w = getFlag(3) ? fmtlong(kTblRowHeadWidth) : 0;
  return qrect{heading.bottom + 1, c.left, c.bottom, c.left + w - 1};
}

qrect tqfComplexGrid::rowsRect() {
  qrect c{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &c);
  const qrect heading = headingRect();
  return qrect{heading.bottom + 1, heading.left, c.bottom, c.right};
}

// The height above the first row, from the record alone, so it can be had before there is a
// window.
int32_t tqfComplexGrid::linestop() const {
  return (getFlag(0) ? fmtlong(kTblHeaderHeight) : 0) + (getFlag(1) ? fmtlong(kTblHeadingHeight) : 0);
}

// Pixels scrolled away. The minimum is taken off because setUpGridScroll starts the vertical range
// at 1 and the horizontal one at 0: vertical position 4 with a unit of 20 gives 60, and position 1
// gives 0.
int32_t tqfComplexGrid::scrollOffset(bool vertical) {
  if (!haswindow()) return 0;
  long pos = 0, min = 0, max = 0, page = 0;
  WNDgetScrollPos(hwnd(), vertical ? kBarVertical : kBarHorizontal, &pos);
  WNDgetScrollRange(hwnd(), vertical ? kBarVertical : kBarHorizontal, &min, &max, &page);
  return static_cast<int32_t>(pos - min) * scrollunit(vertical ? 1 : 0);
}

// The last row may be cut off or lie just below the area, and is not limited to the lines of the
// list. With 105 pixels of rows, a pitch of 20 and row 3 on top the result is 3 to 8, of which row
// 8 shows 5 pixels. Without a window both are 0.
void tqfComplexGrid::getVisRows(int32_t& first, int32_t& last) {
  first = last = 0;
  if (!haswindow()) return;
  long pos = 1;
  WNDgetScrollPos(hwnd(), kBarVertical, &pos);
  const qrect rows = rowsRect();
  first = std::max<int32_t>(1, static_cast<int32_t>(pos));
  last = first + (rows.bottom - rows.top + 1) / std::max(1, pitch());
}

// The cell in window coordinates with the scroll positions taken in, not cut to the visible area,
// so a row above the top one gets a place above the rows. Rows starting at 40, a pitch of 20 and
// row 3 on top put row 5 at 80. A column past the last counts as the last, and the row has no
// effect on a header or heading cell.
qrect tqfComplexGrid::cellRect(uchar part, int16_t column, int32_t row) {
  const qrect rows = rowsRect();
  qrect r{0, 0, -1, -1};
  // Across: column 0 is the row headings (or the corner), column c lies
  // between grid line c - 1 and grid line c.
  if (part == kPartHeader) return headerRect();
  if (column <= 0) {
    r = part == kPartHeading ? qrect{headingRect().top, 0, headingRect().bottom, rowHeadRect().right} : rowHeadRect();
  } else {
    const int16_t c = std::min<int16_t>(column, columnCount());
    const int32_t h = scrollOffset(false);
    int32_t left = rows.left - h;
    if (c > 1) {
      const gridline& before = mLines[static_cast<size_t>(c - 2)];
      left = rows.left + before.position + 1 - h;
    }
    const gridline& after = mLines[static_cast<size_t>(c - 1)];
    // The pen's width comes off the column before the line, and the next column starts one past
    // the position. A line at 100 of width 1 leaves column 1 the pixels 0 to 99 and column 2 those
    // from 101.
    int32_t right = rows.left + after.position - after.pen.width - h;
    // The last column fills the rest of the area. The maximum keeps its right edge from falling
    // left of its left edge when its start lies beyond the area.
    if (after.position == kSentinel) right = std::max(rows.right, left);
    r.left = left;
    r.right = right;
  }
  if (part == kPartHeading) {
    const qrect heading = headingRect();
    r.top = heading.top;
    r.bottom = heading.bottom - (fmtlong(kTblHeadingBorder) == 1 ? linepen(kTblHeadingLine, 0).width : 0);
    return r;
  }
  long pos = 1;
  if (haswindow()) WNDgetScrollPos(hwnd(), kBarVertical, &pos);
  r.top = rows.top + (row - std::max<int32_t>(1, static_cast<int32_t>(pos))) * pitch();
  // The row's line is drawn inside the row height: a row at 80 with height 20 and a line of width
  // 1 has a cell from 80 to 98, and the line takes 99.
  r.bottom = r.top + mRowHeight - linepen(kTblRowsLine, 0).width - 1;
  return r;
}

// ---------------------------------------------------------------- members

void tqfComplexGrid::dropGoneMembers() {
  // The pointer is checked together with the field's unique number, so a new field at the address
  // of a deleted one does not pass for the old member. This erases from mMembers, so it must not
  // be called from inside a loop over them.
  mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(),
                                [](const member& m) { return !tqfld::isValid(m.field, m.unique); }),
                 mMembers.end());
}

// inCell counts from the top left of the cell, not of the window. A row member is placed on
// mRowsRow, the row the members stand on now, which may be 0 and then hides it outside design
// mode.
void tqfComplexGrid::addMember(tqfld* field, uchar part, int16_t column, const qrect& inCell) {
  if (!tqfld::isValid(field)) return;
  if (column > columnCount()) column = columnCount();
  // A member shows the current line of the grid's list.
  if (part == kPartRows) field->state(4) |= kFLDstate4ListLine;
  mMembers.push_back(member{field, field->uniqueid(), part, column, inCell});
  placeMembers(part, part == kPartRows ? mRowsRow : 1);
}

// A field that is no member gets part 0 and column 0 along with false, so the outputs are set
// either way.
bool tqfComplexGrid::linkInfo(const tqfld* field, uchar& part, int16_t& column) const {
  for (const member& m : mMembers)
    if (m.field == field && tqfld::isValid(m.field, m.unique)) {
      part = m.part;
      column = m.column;
      return true;
    }
  part = 0;
  column = 0;
  return false;
}

// The link number holds the part in bits 16 to 23 and the column in bits 24 to 31: 0x03040000 is
// part 4, column 3. When several part bits are set, rows win over heading and heading over header.
void tqfComplexGrid::childFromRecord(tqfld* child, crbtype* record) {
  const auto link = static_cast<uint32_t>(record->getlong(convrec::kObjLink));
  const auto part = static_cast<uchar>((link >> 16) & 0xFF);
  const auto column = static_cast<int16_t>((link >> 24) & 0xFF);
  const uchar which = (part & kPartRows) ? kPartRows : (part & kPartHeading) ? kPartHeading : (part & kPartHeader) ? kPartHeader : 0;
  if (which == 0) {
    // A member an old grid placed below its first row has no cell: it is
    // not shown, and keeps its place when the class is saved.
    child->setVisible(0);
    // Its part has none of the three part bits, so placeMembers does not match it and leaves it
    // hidden.
    mMembers.push_back(member{child, child->uniqueid(), part, column, qrect{0, 0, -1, -1}});
    return;
  }
  // The record places the member in its cell.
  const auto left = static_cast<int32_t>(record->getlong(convrec::kObjLeft));
  const auto top = static_cast<int32_t>(record->getlong(convrec::kObjTop));
  const auto width = static_cast<int32_t>(record->getlong(convrec::kObjWidth));
  const auto height = static_cast<int32_t>(record->getlong(convrec::kObjHeight));
  // Sizes become included edges: left 10 and width 80 end at 89.
  addMember(child, which, column, qrect{top, left, top + height - 1, left + width - 1});
}

// Compares addresses before anything reads through the pointer. Entries in mCellBobjs can outlast
// their objects, so callers go through here before they touch one.
const tqfComplexGrid::cellbobj* tqfComplexGrid::cellbobjof(const tqbobj* object) const {
  // Only objects the window still holds inside the grid count.
  const BOBJarray* held = bobjarray::contained(this, false);
  if (held == nullptr || object == nullptr ||
      std::none_of(held->begin(), held->end(), [object](const std::unique_ptr<tqbobj>& o) { return o.get() == object; }))
    return nullptr;
  for (const cellbobj& c : mCellBobjs)
    if (c.object == object) return &c;
  return nullptr;
}

bool tqfComplexGrid::bobjFromRecord(tqbobj* object, crbtype* record) {
  if (object == nullptr || record == nullptr) return false;
  const auto link = static_cast<uint32_t>(record->getlong(convrec::kObjLink));
  const auto part = static_cast<uchar>((link >> 16) & 0xFF);
  const auto column = static_cast<int16_t>((link >> 24) & 0xFF);
  const uchar which = (part & kPartRows) ? kPartRows : (part & kPartHeading) ? kPartHeading : (part & kPartHeader) ? kPartHeader : 0;
  // The grid draws it; the window's painting of contained objects passes
  // it over.
  object->moreflags |= tqbobj::kMoreOffPane;
  // In no cell (an old grid's object below its first row, or a column
  // past the grid's): not drawn, its link kept for saving.
  const bool placed = which != 0 && !((which & (kPartRows | kPartHeading)) && column > gridLineCount() + 1);
  // Made as if its record's place were in the window's coordinates: the
  // distance from there to the record's place is the same on every side.
  const int32_t dv = static_cast<int32_t>(record->getlong(convrec::kObjTop)) - object->rect.top;
  // With a record top of 12 and an object made at 52 to 71, the vertical distance is -40 and the
  // place in the cell is 12 to 31. The same shift on opposite sides keeps the object's size.
  const int32_t dh = static_cast<int32_t>(record->getlong(convrec::kObjLeft)) - object->rect.left;
  const qrect made = object->rect;
  const qrect inCell{made.top + dv, made.left + dh, made.bottom + dv, made.right + dh};
  // An earlier entry for the object goes first, so reading its record again replaces the entry and
  // does not add a second one.
  mCellBobjs.erase(std::remove_if(mCellBobjs.begin(), mCellBobjs.end(),
                                  [object](const cellbobj& c) { return c.object == object; }),
                   mCellBobjs.end());
  if (placed) mCellBobjs.push_back(cellbobj{object, which, which == kPartHeader ? int16_t{0} : column, inCell, made});
  else mCellBobjs.push_back(cellbobj{object, part, column, inCell, made});
  inval(nullptr);
  return placed;
}

// inCell is left untouched when the object has no entry.
bool tqfComplexGrid::cellbobjplace(const tqbobj* object, qrect& inCell) const {
  const cellbobj* c = cellbobjof(object);
  if (c == nullptr) return false;
  inCell = c->inCell;
  return true;
}

// Packs part and column as bobjFromRecord unpacks them: column 3, part 4 gives 0x03040000. An
// object without an entry gives 0.
int32_t tqfComplexGrid::cellbobjlink(const tqbobj* object) const {
  const cellbobj* c = cellbobjof(object);
  return c == nullptr ? 0 : (static_cast<int32_t>(c->column) << 24) | (static_cast<int32_t>(c->part) << 16);
}

// For as long as this guard lives, the object has the rectangle it was made with; the destructor
// puts back the one it had before. An object the grid does not hold is left alone. The guard keeps
// a reference, so the object must outlive it.
tqfComplexGrid::savedplace::savedplace(tqfComplexGrid& grid, tqbobj& object) : mObject(object), mBefore(object.rect) {
  if (const cellbobj* c = grid.cellbobjof(&object)) {
    object.rect = c->made;
    mHeld = true;
  }
}

tqfComplexGrid::savedplace::~savedplace() {
  if (mHeld) mObject.rect = mBefore;
}

// Paints the objects of one part for one row by moving each into the row's cell for the length of
// its paint call. The same object thus serves every row painted, and its rectangle and flags must
// be back in place before the next one. Row 0 counts as row 1.
void tqfComplexGrid::paintCellBobjs(HDCstruct* dc, uchar part, int32_t row, const qrect& clip) {
  for (const cellbobj& c : mCellBobjs) {
    if (c.part != part || cellbobjof(c.object) == nullptr || (c.object->moreflags & tqbobj::kMoreHidden)) continue;
    const qrect cell = cellRect(c.part, c.column, row == 0 ? 1 : row);
    const qrect cut{std::max(clip.top, cell.top), std::max(clip.left, cell.left), std::min(clip.bottom, cell.bottom),
                    std::min(clip.right, cell.right)};
    if (cut.bottom < cut.top || cut.right < cut.left) continue;
    // Its place in the cell, less the distance the object's painting moves
    // it for the grid's scroll (the cell has it already).
    qrect scrolled{0, 0, 0, 0};
    tqbobj::offsetForScroll(c.object->window, scrolled);
    const qrect before = c.object->rect;
    c.object->rect = qrect{cell.top + c.inCell.top - scrolled.top, cell.left + c.inCell.left - scrolled.left,
                           cell.top + c.inCell.bottom - scrolled.top, cell.left + c.inCell.right - scrolled.left};
    qrect kept{};
    GDIgetClipRect(dc, &kept);
    // Clipping to the overlap of the cell and the caller's area keeps an object larger than its
    // cell out of the neighbouring cells. The earlier clip is put back after the paint.
    GDIsetClipRect(dc, &cut);
    c.object->moreflags = static_cast<uchar>(c.object->moreflags & ~tqbobj::kMoreOffPane);
    c.object->paint(dc);
    c.object->moreflags |= tqbobj::kMoreOffPane;
    GDIsetClipRect(dc, &kept);
    c.object->rect = before;
  }
}

// Row 0 means that no row holds the members: outside design mode they are hidden, in design mode
// they stand on row 1. Heading and header members are placed for row 0 too, as their cells do not
// depend on it.
void tqfComplexGrid::placeMembers(uchar part, int32_t row) {
  dropGoneMembers();
  const bool design = (state(2) & kState2Design) != 0;
  for (const member& m : mMembers) {
    if (m.part != part || !m.field->haswindow()) continue;
    if (part == kPartRows && row == 0 && !design) {
      m.field->setVisible(0);
      continue;
    }
    const qrect cell = cellRect(m.part, m.column, row == 0 ? 1 : row);
    WNDmoveWindow(m.field->frameHwnd(), cell.left + m.inCell.left, cell.top + m.inCell.top,
                  m.inCell.right - m.inCell.left + 1, m.inCell.bottom - m.inCell.top + 1, 0);
    // Worked out anew at each placing, because an earlier call with row 0 may have hidden the
    // member.
    m.field->setVisible(m.field->udInvisible() ? 0 : 1);
  }
}

// A row of 0 asks for the right one: 1 in design mode, the list's current line when rows are
// entered directly, else 0, which hides the members. The comparison comes after that, so an
// unchanged row costs nothing unless forced. Force is for changes of geometry or visibility with
// the row the same.
void tqfComplexGrid::setRow(int32_t row, bool force) {
  if (row == 0) row = (state(2) & kState2Design) ? 1 : (entersRows() ? curLine() : 0);
  if (!force && row == mRowsRow) return;
  mRowsRow = row;
  placeMembers(kPartRows, row);
}

void tqfComplexGrid::sendRowMembers(unsigned msg) {
  dropGoneMembers();
  for (const member& m : mMembers)
    if (m.part == kPartRows && m.field->haswindow()) m.field->WndProc(m.field->hwnd(), msg, 0, 0, 0);
}

// ---------------------------------------------------------------- list and rows

void tqfComplexGrid::checkList1() {
  // Looks the list up by its name again and compares it with the bound one, so calling this often
  // is cheap and keeps the exceptions while the list is the same. In design mode or without a data
  // name the binding stays as it is.
  if ((state(2) & kState2Design) || mDataName.isempty1()) return;
  qlist now;
  fldfnxn ref;
  ref.set1(mDataName);
  now = ref;
  if (now.getlist() == list().getlist()) return;
  // Exceptions belong to the lines of the list they were set on.
  dropExceptionList();
  list() = now;
}

bool tqfComplexGrid::udGetFnXn(fldfnxn& out) {
  out.set1(mDataName);
  return !mDataName.isempty1();
}

// The text is turned into a local value first, so a text that fails leaves the old calculation in
// force. An empty text clears it and counts as success.
bool tqfComplexGrid::setCalcText(const std::string& text) {
  if (text.empty()) {
    mCalc = fldval();
    return true;
  }
  fldval made;
  // Worked out as any value, then taken as text.
  constexpr short kCalcKind = 0;
  if (made.toksetcalc(mLoc, kCalcKind, kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                      static_cast<int32_t>(text.size())) != 0)
    return false;
  mCalc = made;
  return true;
}

std::string tqfComplexGrid::getLine(int32_t line) {
  // The type-ahead text: empty while rows are entered directly; else the
  // grid's calculation worked out on the line, or the first row member's
  // value on it.
  if (entersRows() || line < 1 || line > lineCnt()) return {};
  if (mCalc.gettype() == fftCalculation) {
    shadowlist shadow(list(), line, 0);
    fldval v;
    if (!FLDevalcalc(mCalc, mLoc, kCharacter, v)) return {};
    str255 s;
    v.getchar(s, 0);
    if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
    return std::string(s.view());
  }
  dropGoneMembers();
  for (const member& m : mMembers) {
    if (m.part != kPartRows) continue;
    fldval v;
    // The member reads its value from the current line, so that line is moved for the one call and
    // put back before any return. Type-ahead over many lines thus leaves the grid on its row.
    const int32_t was = list().curline();
    list().setcurline(line);
    const bool got = m.field->rowvalue(&list(), v);
    list().setcurline(was);
    if (!got) continue;
    str255 s;
    v.getchar(s, 0);
    if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
    return std::string(s.view());
  }
  return tqfListField::getLine(line);
}

// The row number is not used: the members read the list's current line, which must be the wanted
// row before this is called.
void tqfComplexGrid::loadRow(int32_t row) {
  (void)row;
  for (const member& m : mMembers)
    if (m.part == kPartRows) m.field->udSetData(1);
}

// Brings the current line's values into the row members, once per line. The old row's exceptions
// come off first; mDataRow must change before they are switched on again, since that applies the
// ones of mDataRow. Loading comes last, with the new row's settings already in place.
void tqfComplexGrid::setRowData() {
  const int32_t current = curLine();
  if (mDataRow == current) return;
  switchExceptions(0);
  mDataRow = current;
  switchExceptions(1);
  sendRowMembers(kMsgRowLoaded);
  loadRow(current);
}

// The leaving message goes out while the list still stands on the old line, then the line changes,
// then the members move and load. Setting the line first would have them handle the message
// against the new row. Rows past the list or below 0 are ignored; 0 is let through and means no
// line.
void tqfComplexGrid::checkNextRow(int32_t row) {
  if (row > lineCnt() || row < 0) return;
  const int32_t old = mRowsRow;
  if (row != old || old != mDataRow) {
    if (haswindow()) inval(nullptr);
    if (row != mDataRow) sendRowMembers(kMsgRowLeaving);
  }
  list().setcurline(row);
  setRow(0, false);
  setRowData();
  if (mRowsRow != old) invalRow(old);
}

// The item for the line needs a parent of its own: one made for this call is used as it is,
// another is duplicated first. False means that the data name led to no item or the line item
// could not be made.
bool tqfComplexGrid::getRowParameter(int32_t row, fldval& out) {
  // A list-row item for the line of the list the data name names.
  uchar made = 0;
  tqitemref* base = mDataName.getitemref(made);
  if (base == nullptr) return false;
  tqitemref* parent = made ? base : base->dup(nullptr);
  tqiListrow* item = tqiListrow::make(row, parent, 0);
  if (item == nullptr) return false;
  out.setitemref(item, 1);
  return true;
}

// Sends the row's reference and number, or the number alone when there is no reference. Callers
// take a result of 0 as a refusal.
uchar tqfComplexGrid::rowEvent(int32_t event, tqfld* field, const qkey* key, int32_t row) {
  fldval number, reference;
  number.setlong(row);
  if (getRowParameter(row, reference))
    return doFieldEdwc(event, field, key, this, kParmRowRef, &reference, kParmRow, &number);
  return doFieldEdwc(event, field, key, this, kParmRow, &number);
}

// Asks by event before moving to a row, once for each row until another is accepted: mAcceptedRow
// remembers the answer. With force the event is still sent but a refusal is overruled. On a
// refusal the members are placed back on the current row. A row of 0 or less, and design mode,
// return true with nothing done.
bool tqfComplexGrid::setNextRow(int32_t row, const qkey* key, bool force) {
  if (row <= 0 || (state(2) & kState2Design)) return true;
  if (row != mAcceptedRow) {
    const int32_t was = list().curline();
    list().setcurline(row);
    const bool events = (state(3) & kState3UserDefined) != 0;
    const bool ok = !events || rowEvent(kEvRowChange, this, key, row) != 0;
    // The event saw the new line as current; now the old one comes back. Going from row 2 to 5,
    // the list must be on 2 again so that checkNextRow sends the leaving message there before it
    // moves to 5.
    list().setcurline(was);
    if (!ok && !force) {
      setRow(0, true);
      return false;
    }
    mAcceptedRow = row;
  }
  mNextRow = row;
  checkNextRow(row);
  return true;
}

bool tqfComplexGrid::addRow(const qkey* key) {
  checkList1();
  lsttype* l = list().getlist();
  if (l == nullptr) return false;
  int32_t line = 0;
  // Gives up when the insert reports an error and no line came of it.
  if (l->insline(line) != 0 && line == 0) return false;
  line = l->linecnt();
  l->clrline(line);
  const int32_t was = l->curline();
  l->setcurline(line);
  const bool events = (state(3) & kState3UserDefined) != 0;
  const bool ok = !events || rowEvent(kEvAddRow, this, key, line) != 0;
  // The list is fetched again because the event's method may have changed what the grid is bound
  // to. The old current line is limited to the line count, which the method may have lowered.
  if (lsttype* after = list().getlist()) {
    after->setcurline(std::min(was, after->linecnt()));
    if (!ok) {
      // Exceptions are found by line number, so they are cleared while the line still exists.
      clearExceptions(line, nullptr);
      after->delline(line);
      after->setcurline(std::min(was, after->linecnt()));
    }
  }
  setUpGridScroll(1);
  if (haswindow()) inval(nullptr);
  return ok;
}

void tqfComplexGrid::udSetData(uchar reload) {
  if (state(2) & kState2Design) return;
  if (reload) {
    // Zeroing mDataRow makes setRowData see a different row and load again even when the line has
    // not changed. Exceptions in force still come off properly, as they are kept in mApplied and
    // not looked up by row.
    mNextRow = mDataRow = 0;
    checkNextRow(curLine());
    setUpGridScroll(1);
    if (haswindow()) inval(nullptr);
  }
  // The list may have moved by other means than setNextRow; the earlier acceptance then no longer
  // counts and the next move asks again.
  if (curLine() != mAcceptedRow) mAcceptedRow = 0;
  dropGoneMembers();
  for (const member& m : mMembers)
    if (m.part != kPartRows) m.field->udSetData(reload);
}

void tqfComplexGrid::udVisChanged() {
  if (state(2) & kState2Design) return;
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(udInvisible() ? 0 : 1);
  // The children settle their own state first. The forced setRow then shows or hides the row
  // members again, so one that became visible while no row holds the members is hidden once more.
  for (tqfld* c = firstchild(); c; c = c->nextsibling()) c->udVisChanged();
  setRow(mRowsRow, true);
}

void tqfComplexGrid::colChanged(const fldfnxn& changed, int32_t line) {
  if (!getFlag(2)) return;
  // Hash variable 102 (the list's current line) moved: the rows follow it,
  // a row member losing the focus when its row is left.
  constexpr int32_t kCurrentLineVar = 102;
  if (changed.fn == kCurrentLineVar) {
    if (haswindow()) inval(nullptr);
    if (entersRows()) {
      uchar part = 0;
      int16_t column = 0;
      // The focus leaves a row member before the members move, since it belongs to the row being
      // left. Focus on a heading member or outside the grid stays.
      if (mDataRow != curLine() && linkInfo(tqfld::smFocusField, part, column) && part == kPartRows)
        tqfld::setFocusField(nullptr);
      setRow(0, true);
    }
    setRowData();
    return;
  }
  if (line > 0) invalRow(line);
  else if (haswindow()) inval(nullptr);
}

void tqfComplexGrid::setUpGridScroll(uchar redraw) {
  if (!haswindow()) return;
  // The content ends a step after the last grid line, or further right when a member in the last
  // column reaches beyond it. Member edges are converted to unscrolled positions, so scrolling
  // does not change the width.
  mContentWidth = gridLineCount() > 0 ? mLines[static_cast<size_t>(gridLineCount() - 1)].position + kHorzStep : 0;
  for (const member& m : mMembers)
    if (m.column == columnCount() && (m.part == kPartRows || m.part == kPartHeading)) {
      const qrect cell = cellRect(m.part, m.column, 1);
      mContentWidth = std::max(mContentWidth, cell.left - rowsRect().left + scrollOffset(false) + m.inCell.right + kHorzStep);
    }
  const qrect rows = rowsRect();
  // Counts whole rows only, at least one: 105 pixels at a pitch of 20 make a page of 5.
  const int32_t page = std::max(1, (rows.bottom - rows.top + 1) / std::max(1, pitch()));
  const bool design = (state(2) & kState2Design) != 0;
  WNDsetScrollRange(hwnd(), kBarVertical, 1, design ? 1 : std::max(lineCnt(), 1), page, redraw);
  const int32_t width = rows.right - rows.left + 1;
  // The extra step covers the remainder of the division. If a step were 10, a content of 455 in a
  // width of 300 would need 155 pixels; 155 / 10 + 1 = 16 steps reach 160. The position counts
  // steps, not pixels, as scrollOffset expects.
  WNDsetScrollRange(hwnd(), kBarHorizontal, 0, std::max(0, mContentWidth - width) / kHorzStep + 1,
                    std::max(1, width / kHorzStep), redraw);
}

// The band starts at 0 and so takes in the row heading. With rows starting at 40, a pitch of 20
// and row 3 on top, row 5 is 80 to 99. Rows out of view cost nothing.
void tqfComplexGrid::invalRow(int32_t row) {
  int32_t first = 0, last = 0;
  getVisRows(first, last);
  if (row < first || row > last || !haswindow()) return;
  const qrect rows = rowsRect();
  qrect band{rows.top + (row - first) * pitch(), 0, rows.top + (row - first + 1) * pitch() - 1, rows.right};
  inval(&band);
}

// Gives 0 for a point above or below the rows and for the empty space after the last line. With
// rows starting at 40, a pitch of 20 and row 3 on top, v = 95 gives 55 / 20 + 3 = 5. The
// horizontal position is not looked at.
int32_t tqfComplexGrid::findRow(const qpoint& p) {
  const qrect rows = rowsRect();
  if (p.v < rows.top || p.v > rows.bottom) return 0;
  int32_t first = 0, last = 0;
  getVisRows(first, last);
  const int32_t row = (p.v - rows.top) / std::max(1, pitch()) + first;
  return row <= lineCnt() ? row : 0;
}

// Tests each member's place as it would be on the row under the point, not where its window
// stands, so members are found on rows that are just painted. The first match in mMembers wins.
// The row is set even when no member is hit.
tqfld* tqfComplexGrid::findRowField(const qpoint& p, int32_t& row) {
  row = findRow(p);
  if (row == 0) return nullptr;
  dropGoneMembers();
  for (const member& m : mMembers) {
    if (m.part != kPartRows) continue;
    const qrect cell = cellRect(m.part, m.column, row);
    const qrect r{cell.top + m.inCell.top, cell.left + m.inCell.left, cell.top + m.inCell.bottom,
                  cell.left + m.inCell.right};
    if (p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right) return m.field;
  }
  return nullptr;
}

// ---------------------------------------------------------------- exceptions

namespace {

// A line of the exception list: column 1 the records {member ident,
// attribute, offset, length} of 4 bytes each, most significant byte first;
// column 2 the values' texts one after another.
constexpr int32_t kRecord = 16;

// Null gives an empty vector. The size is cut to the bytes delivered, so later length checks work
// on real data.
std::vector<uchar> binaryof(lsttype* l, int32_t line, short col) {
  fldval v;
  l->getcval(line, col, kBinary, 0, v);
  const int32_t n = v.isnull() ? 0 : v.getbinlen();
  std::vector<uchar> out(static_cast<size_t>(n));
  int32_t got = 0;
  if (n) v.getbinary(n, out.data(), got);
  out.resize(static_cast<size_t>(got));
  return out;
}

}  // namespace

// Detached from its list before the delete, so the list keeps no pointer to it. mApplied is not
// touched: settings in force can still be taken back afterwards.
void tqfComplexGrid::dropExceptionList() {
  if (mExc == nullptr) return;
  exclsttype* exc = mExc;
  if (lsttype* owner = exc->attachedto()) owner->removeExceptionList(exc);
  mExc = nullptr;
  delete exc;
}

bool tqfComplexGrid::decodeExceptions(const std::vector<uchar>& records, const std::vector<uchar>& data,
                                      std::vector<exception>& out) {
  if (records.size() % kRecord != 0) return false;
  for (size_t at = 0; at < records.size(); at += kRecord) {
    int32_t f[4];
    for (int i = 0; i < 4; i++) cfmxlongC(records.data() + at + 4 * i, f[i]);
    // The sum is made in 64 bits so that a large offset and length cannot wrap round and pass.
    // Offset 5 with length 3 needs at least 8 bytes of data. Records decoded before a bad one stay
    // in the output, and rowExceptions returns them.
    if (f[2] < 0 || f[3] < 0 || static_cast<int64_t>(f[2]) + f[3] > static_cast<int64_t>(data.size())) return false;
    fldval v;
    v.setchar(kCsetPlatform, data.data() + f[2], f[3], 0);
    // Values come back as text whatever type was set: an integer 3 returns as the characters "3".
    out.push_back(exception{f[0], static_cast<short>(f[1]), v});
  }
  return true;
}

// Returns a decoded copy; a change takes effect once it is written with putRowExceptions.
std::vector<tqfComplexGrid::exception> tqfComplexGrid::rowExceptions(int32_t row) const {
  std::vector<exception> out;
  if (mExc == nullptr || row < 1 || row > mExc->linecnt()) return out;
  decodeExceptions(binaryof(mExc, row, 1), binaryof(mExc, row, 2), out);
  return out;
}

// Replaces all exceptions of the row. The list for them is made at the first use and attached to
// the grid's list; when that fails mExc stays null, which setException reports as false.
void tqfComplexGrid::putRowExceptions(int32_t row, const std::vector<exception>& given) {
  if (mExc == nullptr) {
    lsttype* l = list().getlist();
    if (l == nullptr) return;
    short err = 0;
    auto* exc = new exclsttype(this, listVariable, nullptr, err);
    finfotype bin;
    bin.type = kBinary;
    bin.length = finfotype::kMaxVarLength;
    exc->addcol(1, bin, nullptr);
    exc->addcol(2, bin, nullptr);
    if (err != 0 || l->addExceptionList(exc) != 0) {
      delete exc;
      return;
    }
    mExc = exc;
  }
  if (row < 1 || row > mExc->linecnt()) return;
  std::vector<uchar> records, data;
  for (const exception& e : given) {
    fldval v = e.value;
    str255 s;
    v.getchar(s, 0);
    const std::string_view text = s.view();
    // The offset is the data size before this text is appended. Two entries with "red" and "blue"
    // get offset 0, length 3 and offset 3, length 4, over the data "redblue".
    const int32_t fields[4] = {e.member, e.attribute, static_cast<int32_t>(data.size()), static_cast<int32_t>(text.size())};
    for (int32_t f : fields) {
      uchar b[4];
      ctoxlongC(f, b);
      records.insert(records.end(), b, b + 4);
    }
    data.insert(data.end(), text.begin(), text.end());
  }
  fldval c1, c2;
  c1.setbinary(kBinary, records.data(), static_cast<int32_t>(records.size()), 0);
  c2.setbinary(kBinary, data.data(), static_cast<int32_t>(data.size()), 0);
  mExc->putcval(row, 1, c1);
  mExc->putcval(row, 2, c2);
}

bool tqfComplexGrid::setException(int32_t row, tqfld* member, short attribute, const fldval& value) {
  if (row < 1 || row > lineCnt() || !tqfld::isValid(member)) return false;
  const bool current = row == mDataRow;
  // On the loaded row the exceptions come off for the change and go on again after it. The values
  // remembered in mApplied are thus the members' own and not an earlier exception, and the new one
  // shows at once.
  if (current) switchExceptions(0);
  std::vector<exception> list = rowExceptions(row);
  bool found = false;
  for (exception& e : list)
    if (e.member == member->fieldnumber() && e.attribute == attribute) {
      e.value = value;
      found = true;
    }
  if (!found) list.push_back(exception{member->fieldnumber(), attribute, value});
  putRowExceptions(row, list);
  if (current) switchExceptions(1);
  invalRow(row);
  return mExc != nullptr;
}

bool tqfComplexGrid::getException(int32_t row, const tqfld* member, short attribute, fldval& value) const {
  if (member == nullptr) return false;
  for (const exception& e : rowExceptions(row))
    if (e.member == member->fieldnumber() && e.attribute == attribute) {
      value = e.value;
      return true;
    }
  return false;
}

// Row 0 stands for all rows and a null member for all members. Having no exception list counts as
// success, and a row past the end changes nothing.
bool tqfComplexGrid::clearExceptions(int32_t row, const tqfld* member) {
  if (row < 0) return false;
  if (mExc == nullptr) return true;
  switchExceptions(0);
  const int32_t first = row == 0 ? 1 : row, last = row == 0 ? mExc->linecnt() : std::min(row, mExc->linecnt());
  for (int32_t r = first; r <= last; r++) {
    std::vector<exception> list = rowExceptions(r);
    if (list.empty()) continue;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [member](const exception& e) { return member == nullptr || e.member == member->fieldnumber(); }),
               list.end());
    putRowExceptions(r, list);
  }
  switchExceptions(1);
  if (haswindow()) inval(nullptr);
  return true;
}

namespace {

// An attribute of a field read or assigned through its notation.
bool fieldattrib(tqfld* f, short attribute, short operation, fldval& value) {
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval* parms[1] = {&value};
  valpasstype vp(&item, loc, operation == tqfld::kOpAssign ? reinterpret_cast<uchar*>(parms) : nullptr, -1);
  vp.location = &loc;
  fldval result;
  const bool done = f->udAttrib(&item, attribute, operation, 0, vp, result);
  if (operation == tqfld::kOpGet) value = result;
  return done;
}

}  // namespace

// Applying saves each attribute's present value before the exception replaces it; taking back
// works from those saved values and ignores the row. The reverse order matters when two entries
// affect one setting: going from A to B to C saves A, then B, and restoring B before A ends on A.
void tqfComplexGrid::applyExceptions(int32_t row, bool apply) {
  if (apply) {
    if (mExc == nullptr) return;
    for (const exception& e : rowExceptions(row)) {
      tqfld* f = nullptr;
      for (const member& m : mMembers)
        if (tqfld::isValid(m.field, m.unique) && m.field->fieldnumber() == e.member) f = m.field;
      if (f == nullptr) continue;
      fldval before;
      // An attribute that cannot be read is skipped, as there would be no value to put back.
      if (!fieldattrib(f, e.attribute, tqfld::kOpGet, before)) continue;
      fldval given = e.value;
      fieldattrib(f, e.attribute, tqfld::kOpAssign, given);
      mApplied.push_back(applied{f, f->uniqueid(), e.attribute, before});
    }
    return;
  }
  // Taken back in the reverse order.
  for (auto it = mApplied.rbegin(); it != mApplied.rend(); ++it)
    if (tqfld::isValid(it->field, it->unique)) fieldattrib(it->field, it->attribute, tqfld::kOpAssign, it->before);
  mApplied.clear();
}

// Calls nest through a counter: the first off takes the exceptions back, and the on that brings
// the count to 0 applies those of mDataRow as it is then. Off, off, on, on does one removal and
// one applying. An on with the count already at 0 does nothing, so each off needs its own on.
void tqfComplexGrid::switchExceptions(uchar on) {
  if (on) {
    if (mExceptionsOff > 0 && --mExceptionsOff == 0 && mDataRow > 0) applyExceptions(mDataRow, true);
  } else {
    if (mExceptionsOff++ == 0) applyExceptions(mDataRow, false);
  }
}
