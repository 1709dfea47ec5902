// The complex grid: a list of 10,000 lines shown through one set of member
// fields, rows changed with event 57 (which may refuse), a cell edited and
// stored into its line, tabbing through members and rows and past the last
// row (event 56), the format and grid-line attributes with their limits,
// row exceptions and their stored form (a damaged one refused), the class
// record written and read back byte for byte, and the picture of a grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "fields/bobjarray.h"
#include "fields/bobjmake.h"
#include "fields/editcmds.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/gridvarsfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/flddrag.h"
#include "fields/tqbobj.h"
#include "fields/fldhelps.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqitabdivider.h"
#include "fields/tqitabelem.h"
#include "library/convrecords.h"
#include "engine/notation/tqilist.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

using fieldtest::gridvars;
using fieldtest::localvar;

class ComplexGrid : public fieldtest::textfieldfx<360, 260> {
 protected:
  // A grid at r with grid lines at 120 and 200 and two entry fields in
  // its rows: the name in column 1, the count in column 2, and a text in
  // the heading of column 1.
  tqfComplexGrid* grid(qrect r = qrect{10, 10, 249, 349}) {
    g = made<tqfComplexGrid>(r, kWSvScroll);
    g->setColumnCount(2, 0, 120);
    g->gridPosChanged(2, 200);
    g->setdatalist(localvar(1));
    g->state(3) |= tqfld::kState3UserDefined;
    name = member(1, qrect{2, 4, 17, 113});
    count = member(2, qrect{2, 4, 17, 73});
    name->setdataname(localvar(2));
    count->setdataname(localvar(3));
    g->udSetData(1);
    return g;
  }
  tqfEdit* member(int16_t column, const qrect& inCell) {
    FLDcreateStruct c;
    c.parent = g;
    c.insertafter = g->lastchild();
    c.fieldnumber = 20 + column;
    c.rect = qrect{0, 0, inCell.bottom - inCell.top, inCell.right - inCell.left};
    c.style = kWSvisible;
    c.border = WNDborderStruct(1);
    auto* f = new tqfEdit(&c);
    f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    EXPECT_TRUE(f->setup(&c));
    f->state(3) |= tqfld::kState3UserDefined;
    g->addMember(f, tqfComplexGrid::kPartRows, column, inCell);
    return f;
  }
  void call(tqfld* f, short attribute, int32_t value, fldval& result) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval given;
    given.setlong(value);
    fldval* parms[1] = {&given};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    vp.location = &loc;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, result)) << attribute;
  }
  tqfComplexGrid* g = nullptr;
  tqfEdit* name = nullptr;
  tqfEdit* count = nullptr;
};

TEST_F(ComplexGrid, TenThousandLinesAreShownThroughOneSetOfMembers) {
  gridvars vars(10000);
  grid();
  EXPECT_EQ(g->lineCnt(), 10000);
  EXPECT_EQ(g->columnCount(), 3);
  EXPECT_EQ(g->rowsRow(), 1);
  EXPECT_EQ(name->gettext(), "Item 1");
  EXPECT_EQ(count->gettext(), "10");
  wndevents::updateWindows();
  const int64_t before = g->paintedrows();
  g->inval(nullptr);
  wndevents::updateWindows();
  int32_t first = 0, last = 0;
  g->getVisRows(first, last);
  EXPECT_EQ(g->paintedrows() - before, last - first) << "every visible row but the live one is painted";
  // Scrolled to the end, the last line is painted: the rows are not windows.
  g->scroll(g->hwnd(), kWMvScroll, kSBthumbPosition, 9995, 0);
  wndevents::updateWindows();
  g->getVisRows(first, last);
  EXPECT_GE(last, 10000);
}

// The rows start below the heading, so a page is the rows left below it:
// the list's own range set-up (whole client, one page more) skipped a row
// at every page down.
TEST_F(ComplexGrid, APageDownBringsTheFirstRowNotShownToTheTop) {
  gridvars vars(1000);
  grid();
  wndevents::updateWindows();
  int32_t first = 0, last = 0;
  g->getVisRows(first, last);
  long min = 0, max = 0, page = 0;
  WNDgetScrollRange(g->hwnd(), 1, &min, &max, &page);
  EXPECT_EQ(page, last - first);
  for (int i = 0; i < 3; i++) {
    int32_t was = last;
    g->scroll(g->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
    g->getVisRows(first, last);
    EXPECT_EQ(first, was) << "page " << i + 1;
  }
}

TEST_F(ComplexGrid, RowsChangeThroughEvent57WhichMayRefuse) {
  gridvars vars(20);
  grid();
  events.codes.clear();
  EXPECT_TRUE(g->setNextRow(5, nullptr, false));
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfComplexGrid::kEvRowChange}));
  EXPECT_EQ(g->curLine(), 5);
  EXPECT_EQ(g->dataRow(), 5);
  EXPECT_EQ(name->gettext(), "Item 5");
  // The accepted row is not asked again; a refused change keeps the row.
  events.codes.clear();
  EXPECT_TRUE(g->setNextRow(5, nullptr, false));
  EXPECT_TRUE(events.codes.empty());
  events.discard = tqfComplexGrid::kEvRowChange;
  EXPECT_FALSE(g->setNextRow(7, nullptr, false));
  EXPECT_EQ(g->curLine(), 5);
  EXPECT_EQ(name->gettext(), "Item 5");
  // Forced, it changes all the same; nothing for row 0.
  EXPECT_TRUE(g->setNextRow(7, nullptr, true));
  EXPECT_EQ(g->curLine(), 7);
  events.discard = 0;
  EXPECT_TRUE(g->setNextRow(0, nullptr, false));
  EXPECT_EQ(g->curLine(), 7);
  // A click on a member of another row moves the row there.
  const qrect cell = g->cellRect(tqfComplexGrid::kPartRows, 1, 3);
  name->state(5) |= tqfld::kState5MouseEvents;
  events.codes.clear();
  click(g, cell.left + 20, cell.top + 8);
  EXPECT_EQ(g->curLine(), 3);
  EXPECT_NE(std::find(events.codes.begin(), events.codes.end(), tqfComplexGrid::kEvMemberClick), events.codes.end())
      << "the member hears the click on its row";
  EXPECT_EQ(name->gettext(), "Item 3");
  // Down moves a row on.
  focus(g);
  key(vkDown);
  EXPECT_EQ(g->curLine(), 4);
}

TEST_F(ComplexGrid, ACellEditedIsStoredInItsLineAndTabsMoveThroughRows) {
  gridvars vars(3);
  grid();
  g->setNextRow(2, nullptr, false);
  focus(name);
  name->setSelection(0, static_cast<int32_t>(name->gettext().size()));
  type("Changed");
  key(vkTab);
  EXPECT_EQ(vars.name(2), "Changed") << "the edit goes into the row's line";
  EXPECT_EQ(vars.name(1), "Item 1");
  EXPECT_EQ(tqfld::smCurField, count);
  // Past the last member of a row: the first of the next row.
  events.codes.clear();
  key(vkTab);
  EXPECT_EQ(g->curLine(), 3);
  EXPECT_EQ(tqfld::smCurField, name);
  // Shift-tab from the first member of a row: the last member of the row
  // before.
  key(vkTab, 1);
  EXPECT_EQ(g->curLine(), 2);
  EXPECT_EQ(tqfld::smCurField, count);
  key(vkTab);
  EXPECT_EQ(g->curLine(), 3);
  // Past the last row with the tab flag on: a line is appended (event 56),
  // or, refused, taken away again.
  key(vkTab);
  g->setFlag(5, true);
  events.codes.clear();
  events.discard = tqfComplexGrid::kEvAddRow;
  key(vkTab);
  EXPECT_EQ(g->lineCnt(), 3);
  EXPECT_EQ(g->curLine(), 3);
  events.discard = 0;
  key(vkTab);
  EXPECT_EQ(g->lineCnt(), 4);
  EXPECT_EQ(g->curLine(), 4);
  EXPECT_EQ(tqfld::smCurField, name);
}

TEST_F(ComplexGrid, FormatAndGridLineAttributesKeepTheirLimits) {
  gridvars vars(5);
  grid();
  assigntext(g, 517, "0");
  EXPECT_EQ(getlong(g, 517), 20) << "a row height of 0 is refused";
  assigntext(g, 515, "0");
  EXPECT_EQ(getlong(g, 515), 0);
  assigntext(g, 516, "32768");
  EXPECT_EQ(getlong(g, 516), 20);
  EXPECT_EQ(getlong(g, 267), 1) << "flag bit 7 clear reads as true";
  assigntext(g, 932, "2");
  EXPECT_TRUE(g->getFlag(8));
  EXPECT_TRUE(g->getFlag(10));
  EXPECT_EQ(getlong(g, 932), 2);
  assigntext(g, 487, "3");
  EXPECT_EQ(g->fmtlong(kTblHeaderLine), 2) << "line styles are shown one higher";
  // Grid lines: at least 8 for line 1, at most 10000, 8 beyond the line
  // before.
  g->gridPosChanged(1, 3);
  EXPECT_EQ(g->gridlines()[0].position, 8);
  g->gridPosChanged(2, 20000);
  EXPECT_EQ(g->gridlines()[1].position, 10000);
  g->gridPosChanged(2, 2);
  EXPECT_EQ(g->gridlines()[1].position, 16);
  assigntext(g, 290, "202");
  EXPECT_EQ(g->columnCount(), 3);
  assigntext(g, 290, "1");
  EXPECT_EQ(g->columnCount(), 1) << "one column: every grid line gone";
  uchar part = 0;
  int16_t column = 0;
  ASSERT_TRUE(g->linkInfo(count, part, column));
  EXPECT_EQ(column, 1) << "the members of a column removed move into the one before";
  // The sentinel closes the last column.
  EXPECT_EQ(g->gridlines().back().position, tqfComplexGrid::kSentinel);
}

TEST_F(ComplexGrid, RowExceptionsOverrideAMemberOnOneRowAndTravelAsAList) {
  gridvars vars(5);
  grid();
  fldval red;
  red.setlong(0xFF0000);
  g->setException(2, name, 721, red);
  g->setNextRow(2, nullptr, false);
  EXPECT_EQ(getlong(name, 721), 0xFF0000) << "in force on its row";
  g->setNextRow(3, nullptr, false);
  EXPECT_NE(getlong(name, 721), 0xFF0000) << "taken back on another";
  fldval stored;
  g->getExceptionList(stored);
  EXPECT_TRUE(g->clearExceptions(0, nullptr));
  EXPECT_FALSE(g->clearExceptions(-1, nullptr));
  fldval none;
  EXPECT_FALSE(g->getException(2, name, 721, none));
  ASSERT_TRUE(g->setExceptionList(stored));
  fldval back;
  ASSERT_TRUE(g->getException(2, name, 721, back));
  EXPECT_EQ(back.getlong(), 0xFF0000);
  // A record pointing past the data is refused and changes nothing.
  qlist bad;
  bad.clear(listVariable);
  finfotype bin;
  bin.type = kBinary;
  bin.length = finfotype::kMaxVarLength;
  bad.addcol(1, bin, nullptr);
  bad.addcol(2, bin, nullptr);
  const int32_t line = bad.insline(0, nullptr, 0);
  const uchar record[16] = {0, 0, 0, 21, 0, 0, 2, 0xD1, 0, 0, 0, 0, 0, 0, 0, 40};
  fldval c1, c2;
  c1.setbinary(kBinary, record, 16, 0);
  c2.setbinary(kBinary, reinterpret_cast<const uchar*>("12"), 2, 0);
  bad.putcval(line, 1, c1);
  bad.putcval(line, 2, c2);
  fldval damaged;
  damaged.setlist(bad.getlist(), 1, 0);
  EXPECT_FALSE(g->setExceptionList(damaged));
  EXPECT_TRUE(g->getException(2, name, 721, back));
  // The exceptions follow their lines: a line deleted above moves them up.
  vars.list.delline(1);
  EXPECT_FALSE(g->getException(2, name, 721, back));
  EXPECT_TRUE(g->getException(1, name, 721, back));
  // The member's own notation: its column and part, its exceptions cleared.
  EXPECT_EQ(getlong(count, 291), 2);
  fldval part;
  ASSERT_TRUE(get(count, 472, part));
  uchar isconstant = 0;
  EXPECT_EQ(part.getconstant(360, 364, &isconstant), 363) << "kGridRow";
  EXPECT_TRUE(isconstant);
  EXPECT_EQ(part.getlong(), tqfComplexGrid::kPartRows);
  fldval cleared;
  call(name, 512, 0, cleared);
  EXPECT_EQ(cleared.getlong(), 1);
  EXPECT_FALSE(g->getException(1, name, 721, back));
  g->udSetData(1);
  EXPECT_EQ(g->lineCnt(), 4);
}

TEST_F(ComplexGrid, TheRecordIsWrittenAndReadBackByteForByte) {
  gridvars vars(5);
  grid();
  g->setFlag(3, true);
  g->setfmtlong(kTblRowHeadWidth, 24);
  auto record = fieldtest::fieldrecord();
  g->udSaveField(record.get());
  FLDcreateStruct c = place(qrect{10, 10, 249, 349}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfComplexGrid::kFieldType, record.get(), c, locptype{}));
  auto* again = dynamic_cast<tqfComplexGrid*>(made.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->columnCount(), 3);
  EXPECT_EQ(again->gridlines()[1].position, 200);
  EXPECT_TRUE(again->getFlag(3));
  EXPECT_EQ(again->fmtlong(kTblRowHeadWidth), 24);
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
}

// A format a record holds as a row of values, as a new record has it
// before its class is stored, is taken whole; a row of another length
// leaves the grid its own defaults (rows 20 high), never rows of 0.
TEST_F(ComplexGrid, AFormatHeldAsARowOfValuesIsTakenWhenWhole) {
  struct held {
    size_t columns;
    int32_t rowHeight, headerHeight;
  } const rows[] = {{kTblColumns, 33, 12}, {5, 20, 20}, {kTblColumns + 1, 20, 20}};
  for (const held& h : rows) {
    auto record = fieldtest::fieldrecord();
    std::vector<fldval> values(h.columns);
    for (fldval& v : values) v.setlong(0);
    values[kTblRowHeight - 1].setlong(33);
    values[kTblHeaderHeight - 1].setlong(12);
    FLDputrow(record.get(), 3, values);
    FLDcreateStruct c = place(qrect{10, 10, 249, 349}, 0);
    std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfComplexGrid::kFieldType, record.get(), c, locptype{}));
    auto* grid = dynamic_cast<tqfComplexGrid*>(made.get());
    ASSERT_NE(grid, nullptr) << h.columns;
    EXPECT_EQ(grid->rowHeight(), h.rowHeight) << h.columns;
    EXPECT_EQ(grid->fmtlong(kTblHeaderHeight), h.headerHeight) << h.columns;
  }
}

TEST_F(ComplexGrid, AGridIsDrawnWithItsHeadingsRowsAndGridLines) {
  gridvars vars(40);
  grid(qrect{10, 10, 209, 309});
  g->setFlag(3, true);
  g->setfmtlong(kTblRowHeadWidth, 16);
  g->setfmtlong(kTblHeadingFill, 0xDDE4EE);
  g->setNextRow(3, nullptr, false);
  g->WndProc(g->hwnd(), kWMposChanged, 0, 0, 0);
  g->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "complex_grid", golden::tolerance{8, 60}));
}

}  // namespace

namespace {

// A background object in a row cell is drawn on every visible row at its
// place in the cell, and one in the header cell once; the window's own
// painting of contained objects does not draw them where they were made.
TEST_F(ComplexGrid, ABackgroundObjectInACellIsDrawnOnEveryRow) {
  gridvars vars(4);
  grid(qrect{10, 10, 209, 309});
  g->setFlag(0, true);
  g->setfmtlong(kTblHeaderHeight, 24);
  g->WndProc(g->hwnd(), kWMposChanged, 0, 0, 0);
  constexpr uint32_t kRed = 0x1010E0, kBlue = 0xD03010;
  const auto object = [&](int32_t link, uint32_t colour, int32_t top, int32_t left) {
    short err = 0;
    auto record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    record->setlong(convrec::kObjType, tqbobj::kRect);
    record->setlong(convrec::kObjLink, link);
    record->setlong(convrec::kObjTop, top);
    record->setlong(convrec::kObjLeft, left);
    record->setlong(convrec::kObjHeight, 6);
    record->setlong(convrec::kObjWidth, 6);
    record->setlong(convrec::kObjForeground, static_cast<int32_t>(colour));
    record->setlong(convrec::kObjBackground, static_cast<int32_t>(colour));
    record->setlong(bobjrec::kColPattern, 1);
    tqbobj* made = bobjarray::makeContained(g, record.get(), nullptr);
    EXPECT_NE(made, nullptr);
    EXPECT_TRUE(g->bobjFromRecord(made, record.get()));
  };
  // Right of the name member in column 1's row cell (which it does not
  // cover), and in the header.
  object((tqfComplexGrid::kPartRows << 16) | (1 << 24), kRed, 4, 114);
  object(tqfComplexGrid::kPartHeader << 16, kBlue, 8, 150);
  g->inval(nullptr);
  wndevents::updateWindows();
  cairo_surface_t* shot = os->backbuffer();
  cairo_surface_flush(shot);
  const auto colourat = [&](const qrect& cellInGrid, int32_t dv, int32_t dh) {
    qpoint p{static_cast<int16_t>(cellInGrid.top + dv), static_cast<int16_t>(cellInGrid.left + dh)};
    WNDmapWindowPoint(g->hwnd(), top->hwnd(), &p);
    const auto* row = cairo_image_surface_get_data(shot) + p.v * cairo_image_surface_get_stride(shot);
    return reinterpret_cast<const uint32_t*>(row)[p.h] & 0xFFFFFF;
  };
  // Colours are 0x00BBGGRR; the picture's pixels 0x00RRGGBB.
  const auto onscreen = [](uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  const uint32_t red = onscreen(kRed), blue = onscreen(kBlue);
  for (int32_t row = 1; row <= 3; row++) {
    const qrect cell = g->cellRect(tqfComplexGrid::kPartRows, 1, row);
    EXPECT_EQ(colourat(cell, 6, 116), red) << "row " << row;
    EXPECT_NE(colourat(cell, 6, 124), red) << "past its right edge, row " << row;
  }
  const qrect header = g->cellRect(tqfComplexGrid::kPartHeader, 0, 1);
  EXPECT_EQ(colourat(header, 10, 152), blue);
  // Where it was made (its record's place taken as the grid window's):
  // nothing of it.
  EXPECT_NE(colourat(qrect{0, 0, 0, 0}, 6, 116), red);
}

TEST_F(ComplexGrid, GridLinesAndRowDividersAreDraggedWithinTheirLimits) {
  gridvars vars(10);
  grid();
  g->setFlag(6, false);  // the rows as a list, so that no member lies over a divider
  const qrect rows = g->rowsRect();
  // Two pixels left of line 1 takes it; three pixels do not.
  const int32_t x = rows.left + g->gridlines()[0].position;
  const int32_t y = rows.top + 3 * g->rowHeight() + 6;
  EXPECT_EQ(g->findGridline(qpoint{static_cast<int16_t>(y), static_cast<int16_t>(x - 2)}), 1);
  EXPECT_EQ(g->findGridline(qpoint{static_cast<int16_t>(y), static_cast<int16_t>(x - 3)}), 0);
  mouse(g, x - 1, y, SDL_MOUSEBUTTONDOWN);
  mouse(g, x + 30, y, SDL_MOUSEMOTION);
  mouse(g, x + 30, y, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(g->gridlines()[0].position, 151);
  EXPECT_EQ(g->gridlines()[1].position, 231) << "the lines after it move along";
  // Not nearer than 8 pixels to the rows area's left edge.
  mouse(g, rows.left + 151, y, SDL_MOUSEBUTTONDOWN);
  mouse(g, rows.left + 151 - 400, y, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(g->gridlines()[0].position, 8);
  // A row divider dragged up past its row's top leaves a height of 8.
  g->setFlag(8, false);  // resize mode 1: rows may be resized
  const int32_t divider = rows.top + 2 * g->rowHeight() - 1;
  EXPECT_EQ(g->findRowDivider(qpoint{static_cast<int16_t>(divider), static_cast<int16_t>(rows.left + 60)}), 2);
  EXPECT_EQ(g->findRowDivider(qpoint{static_cast<int16_t>(rows.top + 1), static_cast<int16_t>(rows.left + 60)}), 0)
      << "no divider above the first row";
  mouse(g, rows.left + 60, divider, SDL_MOUSEBUTTONDOWN);
  mouse(g, rows.left + 60, divider - 100, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(g->rowHeight(), 8);
  EXPECT_EQ(g->fmtlong(kTblRowHeight), 8);
}

}  // namespace

namespace {

TEST_F(ComplexGrid, TheMouseEntersAndLeavesMembersRowByRow) {
  gridvars vars(10);
  grid();
  name->state(5) |= tqfld::kState5MouseEvents;
  const qrect row3 = g->cellRect(tqfComplexGrid::kPartRows, 1, 3);
  events.codes.clear();
  mouse(g, row3.left + 20, row3.top + 8, SDL_MOUSEMOTION);
  mouse(g, row3.left + 20, row3.top + 8, SDL_MOUSEMOTION);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfComplexGrid::kEvMouseEnter})) << "once for the same point";
  events.codes.clear();
  mouse(g, row3.left + 20, row3.top + 8 + g->rowHeight(), SDL_MOUSEMOTION);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfComplexGrid::kEvMouseLeave, tqfComplexGrid::kEvMouseEnter}));
  // The mouse leaving the grid leaves the member too, once.
  events.codes.clear();
  g->doMouseEnterLeave(nullptr);
  g->doMouseEnterLeave(nullptr);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfComplexGrid::kEvMouseLeave}));
}

}  // namespace

namespace {

// An item's attribute read (0) or assigned (9) with one number, or a
// group operation with one parameter.
fldval itemcall(tqitemref* item, short attribute, short operation, const fldval* given = nullptr) {
  tqitemref holder(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval copy = given ? *given : fldval();
  fldval* parms[1] = {&copy};
  valpasstype vp(&holder, loc, given ? reinterpret_cast<uchar*>(parms) : nullptr, given ? -1 : 0);
  vp.location = &loc;
  fldval result;
  item->value1(attribute, operation, 0, vp, result);
  return result;
}

TEST_F(ComplexGrid, GridLinesAnswerThroughTheirItems) {
  gridvars vars(3);
  grid();
  fldval groupvalue;
  ASSERT_TRUE(get(g, 485, groupvalue));
  auto* group = dynamic_cast<tqiTabdivider*>(groupvalue.getliveitem());
  ASSERT_NE(group, nullptr);
  fldval one;
  one.setlong(1);
  fldval first = itemcall(group, 0, tqiTabdivider::kOpMember, &one);
  auto* line = dynamic_cast<tqiTabdivider*>(first.getliveitem());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(itemcall(line, tqiTabdivider::kAttPosition, 0).getlong(), 120);
  fldval five;
  five.setlong(5);
  itemcall(line, tqiTabdivider::kAttPosition, 9, &five);
  EXPECT_EQ(g->gridlines()[0].position, 8) << "the first line keeps 8 pixels";
  fldval three;
  three.setlong(3);
  itemcall(line, tqiTabdivider::kAttStyle, 9, &three);
  EXPECT_EQ(itemcall(line, tqiTabdivider::kAttStyle, 0).getlong(), 3);
  EXPECT_EQ(itemcall(line, tqiTabdivider::kAttNoHeading, 0).getlong(), 0);
  // Added at no position: after the last; removed again.
  fldval zero;
  zero.setlong(0);
  fldval added = itemcall(group, 0, tqiTabdivider::kOpAdd, &zero);
  ASSERT_NE(dynamic_cast<tqiTabdivider*>(added.getliveitem()), nullptr);
  EXPECT_EQ(g->gridLineCount(), 3);
  EXPECT_GE(g->gridlines()[2].position, g->gridlines()[1].position + 8);
  EXPECT_EQ(itemcall(group, 0, tqiTabdivider::kOpRemove, &added).getlong(), 1);
  EXPECT_EQ(g->gridLineCount(), 2);
}

}  // namespace

namespace {

TEST_F(ComplexGrid, TheTypeAheadTextIsTheFirstMembersValueOnTheLine) {
  gridvars vars(5);
  grid();
  g->setFlag(6, false);
  EXPECT_EQ(g->getLine(3), "Item 3") << "without a calculation: the first row member's value";
  g->setFlag(6, true);
  EXPECT_EQ(g->getLine(3), "") << "rows entered directly have no type-ahead text";
}

}  // namespace

namespace {

// The events' parameter 18: a list-row item of the row.
class rowreferences : public fieldtest::eventcodes {
 public:
  bool fieldhandler(tqfld* f, int32_t code, edwchandler& h, short& a, short& state) override {
    if (tqcEdwc* e = tqcEdwc::current(); e && code == tqfComplexGrid::kEvRowChange) {
      fldval* value = nullptr;
      if (tqcEdwc::evparmsGetfvalp(tqfComplexGrid::kParmRowRef, value, 0, 1) && value && value->gettype() == kItemref)
        if (auto* row = dynamic_cast<tqiListrow*>(value->getliveitem())) rows.push_back(row->row());
    }
    return eventcodes::fieldhandler(f, code, h, a, state);
  }
  std::vector<int32_t> rows;
};

TEST_F(ComplexGrid, RowEventsNameTheirRowByReference) {
  gridvars vars(6);
  grid();
  stopevents();
  rowreferences seen;
  startevents(&seen);
  g->setNextRow(4, nullptr, false);
  EXPECT_EQ(seen.rows, (std::vector<int32_t>{4}));
  stopevents();
  startevents(&events);
}

}  // namespace

namespace {

TEST_F(ComplexGrid, AListModeGridShowsItsSelectionAndRowHeadings) {
  gridvars vars(40);
  grid(qrect{10, 10, 209, 309});
  g->setFlag(6, false);
  g->setFlag(3, true);
  g->setFlag(11, true);
  g->setfmtlong(kTblRowHeadWidth, 14);
  g->setfmtlong(kTblRowsLine, 8);  // a dotted rule
  g->setfmtlong(kTblHeadingFill, 0xE8E0D8);
  g->gridPosChanged(1, 100);
  g->setNextRow(4, nullptr, false);
  g->WndProc(g->hwnd(), kWMposChanged, 0, 0, 0);
  g->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_EQ(g->rowsRow(), 0) << "in list mode no row stands live";
  EXPECT_TRUE(golden::matches(os->backbuffer(), "complex_grid_list", golden::tolerance{8, 60}));
}

}  // namespace

namespace {

TEST_F(ComplexGrid, TheRowsFollowTheListsCurrentLineWhenItMoves) {
  gridvars vars(8);
  grid();
  vars.list.setcurline(6);
  fldfnxn line;
  line.fn = 102;
  g->colChanged(line, 0);
  EXPECT_EQ(g->rowsRow(), 6);
  EXPECT_EQ(g->dataRow(), 6);
  EXPECT_EQ(name->gettext(), "Item 6");
}

}  // namespace

namespace {

TEST_F(ComplexGrid, RowElementsSetAMembersExceptionsOnTheirRow) {
  gridvars vars(5);
  grid();
  fldval element;
  call(name, tqfComplexGrid::kAttRowElement, 3, element);
  auto* row3 = dynamic_cast<tqiTabelem*>(element.getliveitem());
  ASSERT_NE(row3, nullptr);
  EXPECT_EQ(row3->row(), 3);
  fldval red;
  red.setlong(0xFF0000);
  EXPECT_EQ(itemcall(row3, 721, 9, &red).getlong(), 1);
  fldval back;
  ASSERT_TRUE(g->getException(3, name, 721, back));
  EXPECT_EQ(back.getlong(), 0xFF0000);
  EXPECT_EQ(itemcall(row3, 721, 0).getlong(), 0xFF0000);
  // Another row reads the member's own value.
  fldval other;
  call(name, tqfComplexGrid::kAttRowElement, 2, other);
  auto* row2 = dynamic_cast<tqiTabelem*>(other.getliveitem());
  ASSERT_NE(row2, nullptr);
  EXPECT_EQ(itemcall(row2, 721, 0).getlong(), getlong(name, 721));
  // Cleared through the element.
  EXPECT_EQ(itemcall(row3, tqiTabelem::kAttClear, 0).getlong(), 1);
  EXPECT_FALSE(g->getException(3, name, 721, back));
}

// Fields added while the window runs: the grid refuses a grid, a record
// in no part and a column it does not have; it answers a member's place
// and reads the two placement values of a field added to it.
TEST_F(ComplexGrid, FieldsAddedWhileRunningAreOfferedToTheGrid) {
  gridvars vars(5);
  grid();
  ASSERT_EQ(g->gridLineCount(), 2);
  constexpr int32_t kEntry = 2, kLineObject = 70;
  const auto link = [](uchar part, int32_t column) { return (column << 24) + (part << 16) + 7; };
  struct offer {
    int32_t type, link, answer;
  } offers[] = {
      {kEntry, link(tqfComplexGrid::kPartRows, 1), 1},
      {kEntry, link(tqfComplexGrid::kPartRows, 3), 1},
      {kEntry, link(tqfComplexGrid::kPartRows, 4), 0},
      {kEntry, link(tqfComplexGrid::kPartHeading, 4), 0},
      {kEntry, link(tqfComplexGrid::kPartHeader, 9), 1},
      {kEntry, link(0, 1), 0},
      {tqfComplexGrid::kFieldType, link(tqfComplexGrid::kPartRows, 1), 0},
      {kLineObject, link(tqfComplexGrid::kPartHeading, 2), 1},
  };
  for (const offer& o : offers) {
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record.setlong(convrec::kObjType, o.type);
    record.setlong(convrec::kObjLink, o.link);
    FMTcreateStruct create;
    EXPECT_EQ(g->WndProc(g->hwnd(), tqfld::kMsgContainer, tqfld::kContainerMayAdd,
                         reinterpret_cast<unsigned long>(&create), reinterpret_cast<unsigned long>(&record)),
              static_cast<uint32_t>(o.answer))
        << o.type << " " << std::hex << o.link;
  }
  EXPECT_EQ(g->containerNotice(tqfld::kContainerPlace, reinterpret_cast<unsigned long>(count), 0),
            tqfComplexGrid::kPartRows + 2 * 256);
  EXPECT_EQ(g->containerNotice(tqfld::kContainerPlace, 0, 0), tqfComplexGrid::kPartRows + 256) << "no member";
  EXPECT_EQ(g->containerNotice(tqfComplexGrid::kContainerPlacementCount, 0, 0), 2);
  struct placement {
    short constant;  // 0: the number given instead
    int32_t number, column, answer;
  } placements[] = {
      {363, 0, 2, tqfComplexGrid::kPartRows + 2 * 256},
      {361, 0, 0, tqfComplexGrid::kPartHeader},
      {362, 0, 3, tqfComplexGrid::kPartHeading + 3 * 256},
      {0, 4, 1, tqfComplexGrid::kPartRows + 256},
      {360, 0, 1, -1},
      {363, 0, 4, -1},
      {363, 0, -1, -1},
      {0, 3, 1, -1},
  };
  for (const placement& p : placements) {
    fldval values[2];
    if (p.constant) values[0].setconstant(p.constant);
    else values[0].setlong(p.number);
    values[1].setlong(p.column);
    EXPECT_EQ(g->containerNotice(tqfComplexGrid::kContainerPlacement, reinterpret_cast<unsigned long>(values), 0),
              p.answer)
        << p.constant << " " << p.number << " " << p.column;
  }
}

// In design the grid refuses, of what a drag would drop into it, the
// tree list and the grids from the component store, the fields of its
// own window while it is selected, and any drag while a tree list or a
// grid is among the selected fields; a selected member alone does not
// count.
TEST_F(ComplexGrid, InDesignItRefusesTheFieldsItCannotHold) {
  gridvars vars(5);
  grid();
  tqfld* top = g->getWrfmtField();
  ASSERT_NE(top, nullptr);
  auto refuses = [&](int32_t type, tqfld* from) {
    DSGNdropQuery q;
    q.fieldtype = type;
    q.from = from;
    return WNDsendMessage(g->hwnd(), tqfld::kMsgDesign, tqfld::kDesignRefusesDrop, reinterpret_cast<unsigned long>(&q));
  };
  for (const int32_t type : {12, 20, 21, 26}) EXPECT_EQ(refuses(type, top), 1u) << type;
  for (const int32_t type : {0, 3, 5, 13}) EXPECT_EQ(refuses(type, top), 0u) << type;
  EXPECT_EQ(refuses(-1, top), 0u);
  EXPECT_EQ(refuses(-1, nullptr), 1u) << "no window to drag from";
  name->setdesignselected(true);
  EXPECT_EQ(refuses(-1, top), 0u) << "a selected member";
  g->setdesignselected(true);
  EXPECT_EQ(refuses(-1, top), 1u) << "the grid itself selected";
  g->setdesignselected(false);
  name->setdesignselected(false);
  auto* other = made<tqfComplexGrid>(qrect{250, 10, 259, 100}, 0);
  other->setdesignselected(true);
  EXPECT_EQ(refuses(-1, top), 1u) << "another grid in the selection";
  other->setdesignselected(false);
  EXPECT_EQ(refuses(-1, top), 0u);
}

// The grid takes fields; while the window runs a field dragged to move
// it may land in it only when its rows are entered directly, and a
// member that goes is placed no more.
TEST_F(ComplexGrid, AMovedFieldLandsOnlyInAGridWhoseRowsAreEntered) {
  gridvars vars(5);
  grid();
  EXPECT_EQ(WNDsendMessage(g->hwnd(), tqfld::kMsgDesign, tqfld::kDesignTakesFields, 0), 1u);
  tqfld* moved = made<tqfld>(qrect{255, 10, 259, 50}, 0);
  moved->state(3) |= tqfld::kState3UserDefined;
  FLDdragDrop drag;
  drag.sourcefield = moved;
  const auto candrop = [&] {
    return g->dragDrop(g->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1);
  };
  struct play {
    const char* what;
    uchar mode;
    bool entered, drops;
  } const plays[] = {
      {"moved, rows as a list", tqfld::kDragMovesField, false, false},
      {"duplicated, rows as a list", tqfld::kDragDuplicatesField, false, false},
      {"moved, rows entered", tqfld::kDragMovesField, true, true},
  };
  for (const play& p : plays) {
    moved->setdragmode(p.mode);
    g->setFlag(6, p.entered);
    EXPECT_EQ(candrop(), p.drops) << p.what;
  }
  ASSERT_EQ(g->membercount(), 2u);
  EXPECT_EQ(g->WndProc(g->hwnd(), tqfld::kMsgContainer, tqfld::kContainerChildGoes,
                       reinterpret_cast<unsigned long>(count), 0),
            1u);
  EXPECT_EQ(g->membercount(), 1u);
}

// The grid's least height is its header and headings, one row and 4
// pixels beside its frame; Select All selects every line only with
// multiple selection and raises the grid's click.
TEST_F(ComplexGrid, TheLeastHeightHoldsOneRowAndSelectAllSelectsEveryLine) {
  gridvars vars(6);
  grid();
  g->setFlag(1, true);
  g->setfmtlong(kTblHeadingHeight, 22);
  qrect outer, client;
  WNDgetWindowRect(g->hwnd(), &outer);
  WNDgetClientRect(g->hwnd(), &client);
  const int32_t frame = (outer.bottom - outer.top) - (client.bottom - client.top);
  ASSERT_GT(frame, 0);
  WNDminMaxInfo limits;
  EXPECT_EQ(g->WndProc(g->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&limits), 0), 0u);
  EXPECT_EQ(limits.mintrackv, frame + 22 + g->rowHeight() + 4);
  // Select All, offered only with multiple selection.
  g->setFlag(6, false);
  FLDeditFlags offered;
  offered.on[FLDeditFlags::kSelectAll] = 1;
  EXPECT_EQ(g->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&offered)), 1);
  EXPECT_FALSE(offered.on[FLDeditFlags::kSelectAll]);
  events.codes.clear();
  EXPECT_EQ(g->WndProc(tqfld::kMsgEditCommand, 2, 6), 1);
  EXPECT_FALSE(g->list().islinesel(1, 0)) << "one line at a time";
  EXPECT_TRUE(events.codes.empty());
  g->setoption(tqfListField::kMultipleSelect, true);
  EXPECT_EQ(g->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&offered)), 1);
  EXPECT_TRUE(offered.on[FLDeditFlags::kSelectAll]);
  EXPECT_EQ(g->WndProc(tqfld::kMsgEditCommand, 2, 4), 1) << "copy is taken too";
  EXPECT_FALSE(g->list().islinesel(1, 0));
  EXPECT_EQ(g->WndProc(tqfld::kMsgEditCommand, 2, 6), 1);
  for (int32_t line = 1; line <= 6; line++) EXPECT_TRUE(g->list().islinesel(line, 0)) << line;
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfListField::kEvClick}));
}

}  // namespace

namespace {

// A drop list's open list whose owner's list is fetched again: in a
// window the new list's current line becomes the highlighted one and the
// bar follows its lines; in a complex grid's rows, where the list is
// fetched for each row, the open list keeps to the one it opened with.
TEST_F(ComplexGrid, AnOpenListKeepsItsLinesWhenItsListIsFetchedInAGrid) {
  grid();
  for (const bool inGrid : {false, true}) {
    SCOPED_TRACE(inGrid);
    FLDcreateStruct c = place(inGrid ? qrect{0, 0, 17, 113} : qrect{10, 10, 31, 150}, kWSvisible);
    if (inGrid) {
      c.parent = g;
      c.insertafter = g->lastchild();
    }
    auto* list = new tqfDroplist(&c);
    ASSERT_TRUE(list->setup(&c));
    if (inGrid) g->addMember(list, tqfComplexGrid::kPartRows, 1, qrect{20, 4, 37, 113});
    for (int i = 1; i <= 8; i++) list->addLine("Old " + std::to_string(i));
    list->setListCurLine(1);
    list->drop(1);
    tqfPopupDropList* popup = tqfDroplist::openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->incomplexgrid(), inGrid);
    popup->setcurline(3);
    // Fetched again: twelve lines, its current line the first.
    short err = 0;
    auto* fetched = new lsttype(listText, nullptr, err);
    ASSERT_EQ(err, 0);
    for (int i = 1; i <= 12; i++) {
      fldval v;
      const std::string text = "New " + std::to_string(i);
      v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      str255 native;
      v.getchar(native, 0);
      int32_t n = 0;
      fetched->insline(0, &native, 0, n);
    }
    fetched->setcurline(1);
    list->setList(fetched, 1);
    long lo = 0, hi = 0, page = 0;
    constexpr short kVerticalBar = 1;
    WNDgetScrollRange(popup->hwnd(), kVerticalBar, &lo, &hi, &page);
    EXPECT_EQ(hi, inGrid ? 8 : 12) << "the bar's last line";
    EXPECT_EQ(fetched->curline(), inGrid ? 1 : 3) << "the new list's current line";
    list->drop(0);
    delete list;
  }
}

}  // namespace

namespace {

// A context click on a row: in list mode the grid is a list and the line
// under the click becomes current; with rows entered directly the grid
// selects no lines, the click asks for its own menu only.
TEST_F(ComplexGrid, AContextClickSelectsALineOnlyInListMode) {
  gridvars vars(20);
  for (const bool entered : {false, true}) {
    SCOPED_TRACE(entered ? "rows entered" : "list mode");
    grid();
    g->setFlag(6, entered);
    g->setNextRow(2, nullptr, false);
    ASSERT_EQ(g->curLine(), 2);
    const qrect cell = g->cellRect(tqfComplexGrid::kPartRows, 1, 5);
    FLDcontextMenuRequest request;
    request.field = g;
    request.point = qpoint{(cell.top + cell.bottom) / 2, (cell.left + cell.right) / 2};
    g->contextMenuRequest(request);
    EXPECT_EQ(g->curLine(), entered ? 2 : 5);
    delete g;
    g = nullptr;
  }
}

}  // namespace
