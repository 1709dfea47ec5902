// The grid engine and the string and data grids on the offscreen window
// layer: size exceptions and positions, painting only the cells in view
// while a long list scrolls, clicks and keys moving the current cell, the
// cell editor storing what is typed, events 81, 52, 53 and 84 (a refusal
// keeping the cell), the class record written back as it was read, the
// attributes, and the data grid's cell texts by column type.

#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "engine/calc/names.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/tqcmd.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/pngfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfdatagrid.h"
#include "fields/tqfstrgrid.h"
#include "library/convrecords.h"
#include "platform/tests/golden.h"

namespace {

TEST(GridSizes, PositionsAreSumsOfTheExceptionsAndTheDefaults) {
  tqfGrid g(nullptr);
  EXPECT_EQ(g.getCellLeft(5), 5 * g.colWidth);
  g.setCellWidth(2, 100, 0);
  EXPECT_EQ(g.getCellLeft(5), 100 + 4 * g.colWidth);
  EXPECT_EQ(g.getCellLeft(2), 2 * g.colWidth) << "an entry moves only what lies after it";
  // Entries stay sorted however they are added.
  sizeList l;
  for (int32_t i : {5, 2, 9}) l.addSizeEn(i, i);
  std::vector<int32_t> order;
  for (const sizeEntry& e : l.entries()) order.push_back(e.index);
  EXPECT_EQ(order, (std::vector<int32_t>{2, 5, 9}));
  int32_t count = 0;
  EXPECT_EQ(l.totalSize(6, count), 7);
  EXPECT_EQ(count, 2);
  // The default height keeps the rows uniform; another leaves it for good.
  g.setCellHeight(3, g.rowHeight, 0);
  EXPECT_TRUE(g.uniformRowHeights);
  g.setCellHeight(3, 40, 0);
  EXPECT_FALSE(g.uniformRowHeights);
  EXPECT_EQ(g.getCellTop(5), 4 * g.rowHeight + 40);
  g.setCellHeight(3, g.rowHeight, 0);
  EXPECT_FALSE(g.uniformRowHeights);
}

// A string grid of three text columns (a user grid's events go to methods).
class grid3 : public tqfStringGrid {
 public:
  explicit grid3(FLDcreateStruct* c) : tqfStringGrid(c, 3) {}
};
class usergrid3 : public grid3 {
 public:
  explicit usergrid3(FLDcreateStruct* c) : grid3(c) { state(3) |= kState3UserDefined; }
};

class Grid : public fieldtest::textfieldfx<320, 200> {
 protected:
  void SetUp() override {
    startevents(&codes);
    makewindow(new fieldtest::enterwindow(), 320, 200);
  }
  template <class G = grid3>
  G* grid(int32_t rows) {
    auto* g = made<G>(qrect{10, 10, 189, 309}, kWSvScroll | kWShScroll);
    g->setrows(rows);
    for (int32_t r = 1; r <= rows; r++)
      for (int32_t c = 1; c <= 3; c++) g->setcell(r, c, r == 1 ? "Head " + std::to_string(c) : std::to_string(r * 10 + c));
    g->updateScrollRange();
    return g;
  }
  // The middle of a cell, in the grid's window.
  std::pair<int32_t, int32_t> at(tqfStringGrid* g, int32_t row, int32_t col) {
    const qrect r = g->cellRect(row, col);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  fieldtest::eventcodes codes;
};

TEST_F(Grid, AHundredThousandRowsScrollPaintingOnlyTheCellsInView) {
  grid3* g = grid(100000);
  wndevents::updateWindows();
  const int32_t visibleRows = (g->clientRect().bottom + 1) / g->rowHeight + 1;
  EXPECT_GT(g->paintedCells(), 0);
  EXPECT_LE(g->paintedCells(), (visibleRows + 3) * 3 + 3) << "only the cells in view and a few more";
  // A page on, then to the end: the heading row stays, the last row shows.
  long pos = 0;
  g->scroll(g->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
  WNDgetScrollPos(g->hwnd(), 1, &pos);
  EXPECT_GT(pos, 0);
  g->scroll(g->hwnd(), kWMvScroll, 7, 0, 0);
  wndevents::updateWindows();
  WNDgetScrollPos(g->hwnd(), 1, &pos);
  EXPECT_LE(g->paintedCells(), (visibleRows + 3) * 3 + 3);
  int32_t row = 0, col = 0;
  const qpoint bottom{static_cast<int16_t>(g->clientRect().bottom - 2), 120};
  ASSERT_TRUE(g->findCell(&bottom, &col, &row));
  EXPECT_EQ(row, 100000) << "the last row at the bottom after scrolling to the end";
  EXPECT_EQ(g->cell(row, 2), "1000002");
}

// Every line of a grid with few rows is painted again: the line past the
// last row (its rectangle's bottom, shared with the row a next one would
// take) is the grid's end, however it was covered before.
TEST_F(Grid, APaintLeavesNoLineUnderTheLastRow) {
  grid3* g = grid(3);
  wndevents::updateWindows();
  const qrect last = g->cellRect(3, 2);
  ASSERT_LT(last.bottom + 2, g->clientRect().bottom) << "the rows end inside the grid";
  cairo_surface_t* back = os->backbuffer();
  for (int32_t v = last.bottom - 1; v <= last.bottom + 1; v++) {
    qpoint at{static_cast<int16_t>(v), static_cast<int16_t>(last.left + 5)};
    WNDmapWindowPoint(g->hwnd(), top->hwnd(), &at);
    cairo_t* cr = cairo_create(back);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, at.h, at.v, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
  }
  g->inval(nullptr);
  wndevents::updateWindows();
  for (int32_t v = last.bottom - 1; v <= last.bottom + 1; v++) {
    qpoint at{static_cast<int16_t>(v), static_cast<int16_t>(last.left + 5)};
    WNDmapWindowPoint(g->hwnd(), top->hwnd(), &at);
    EXPECT_NE(wndfx::pixel(os, at.h, at.v), 0x0000FFu) << "line " << v << " of the grid left as it was";
  }
}

TEST_F(Grid, ClicksAndKeysMoveTheCellAndTheEditorStoresWhatIsTyped) {
  grid3* g = grid(6);
  wndevents::updateWindows();
  auto [x, y] = at(g, 3, 2);
  click(g, x, y);
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(3, 2));
  tqfStringGridEdit* e = g->celleditor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->gettext(), "32");
  EXPECT_TRUE(e->isVisible(0)) << "the editor lies over the current cell";
  focus(e);
  type("x");
  key(vkTab);
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(3, 3));
  EXPECT_EQ(g->cell(3, 2), "x") << "the typed text replaced the selected text and was stored";
  // The editor moved over the new cell with its text, and nothing asks
  // for painting again.
  wndevents::updateWindows();
  wndevents::updateWindows();
  EXPECT_FALSE(os->updatepending());
  EXPECT_EQ(e->gettext(), "33");
  qrect place;
  e->getHwndRect(&place);
  EXPECT_EQ(place.left, g->cellRect(3, 3).left);
  EXPECT_EQ(place.top, g->cellRect(3, 3).top);
  // Escape puts the list's text back; up and down stay within the rows.
  type("changed");
  key(vkEscape);
  EXPECT_EQ(e->gettext(), "33");
  key(vkUp);
  key(vkUp);
  key(vkUp);
  EXPECT_EQ(g->currow(), 2) << "the heading row is not entered";
  // A heading click sends event 84 (no method here refuses it).
  codes.codes.clear();
  auto [hx, hy] = at(g, 1, 3);
  click(g, hx, hy);
  EXPECT_EQ(tqfGrid::sHeaderClickH, 3);
  EXPECT_EQ(tqfGrid::sHeaderClickV, 0);
}

TEST_F(Grid, AUserGridAsksItsMethodsAndARefusedStoreKeepsTheCell) {
  auto* g = grid<usergrid3>(5);
  wndevents::updateWindows();
  auto [x, y] = at(g, 2, 2);
  click(g, x, y);
  codes.codes.clear();
  tqfStringGridEdit* e = g->celleditor();
  focus(e);
  type("kept");
  codes.discard = tqfStringGrid::kEvStoreCell;
  key(vkTab);
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(2, 2)) << "the refused store keeps the cell";
  EXPECT_EQ(g->cell(2, 2), "22");
  EXPECT_EQ(e->gettext(), "kept");
  std::vector<int32_t> asked;
  for (int32_t c : codes.codes)
    if (c == tqfStringGrid::kEvMoveCell || c == tqfStringGrid::kEvStoreCell || c == tqfStringGrid::kEvCellChanged)
      asked.push_back(c);
  EXPECT_EQ(asked, (std::vector<int32_t>{tqfStringGrid::kEvMoveCell, tqfStringGrid::kEvStoreCell}));
  codes.discard = 0;
  codes.codes.clear();
  key(vkTab);
  EXPECT_EQ(g->cell(2, 2), "kept");
  asked.clear();
  for (int32_t c : codes.codes)
    if (c == tqfStringGrid::kEvMoveCell || c == tqfStringGrid::kEvStoreCell || c == tqfStringGrid::kEvCellChanged)
      asked.push_back(c);
  EXPECT_EQ(asked, (std::vector<int32_t>{tqfStringGrid::kEvMoveCell, tqfStringGrid::kEvStoreCell,
                                         tqfStringGrid::kEvCellChanged}));
  // A move refused by event 81 leaves the cell too.
  codes.discard = tqfStringGrid::kEvMoveCell;
  key(vkDown);
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(2, 3));
}

TEST_F(Grid, EnteringAUserGridChainsEvent81ForItsCellAfterEvent3) {
  auto* g = grid<usergrid3>(5);
  g->setCurrentCell(3, 2, 1, 0);
  // Event 3 keeps its course: the command it carries runs after it and
  // names the current cell.
  tqcmd* after = nullptr;
  g->sendEvent(kEvBefore, 0, makekey(), after);
  ASSERT_NE(after, nullptr);
  auto* carried = dynamic_cast<tqcFldCarry*>(after);
  ASSERT_NE(carried, nullptr);
  EXPECT_TRUE(carried->passThrough) << "the event goes on; the move is announced after it";
  codes.codes.clear();
  g->pendingCol = g->pendingRow = 0;
  after->exec();
  EXPECT_EQ(codes.codes, (std::vector<int32_t>{tqfStringGrid::kEvMoveCell}));
  EXPECT_EQ(std::make_pair(g->pendingRow, g->pendingCol), std::make_pair(3, 2));
  // A grid gone before the command runs is not reached.
  tqcmd* orphan = nullptr;
  g->sendEvent(kEvBefore, 0, makekey(), orphan);
  ASSERT_NE(orphan, nullptr);
  delete g;
  codes.codes.clear();
  orphan->exec();
  EXPECT_TRUE(codes.codes.empty());
}

// Entered from another field (its before-field event run), a user grid
// announces its current cell with event 81; the grid and its cell editor
// count as one field for event 3.
TEST_F(Grid, AUserGridEnteredAnnouncesItsCell) {
  auto* g = grid<usergrid3>(5);
  EXPECT_TRUE(g->state(6) & tqfld::kState6OneBefore);
  g->setCurrentCell(4, 3, 1, 0);
  codes.codes.clear();
  g->pendingRow = g->pendingCol = 0;
  g->userEntered();
  EXPECT_EQ(codes.codes, (std::vector<int32_t>{tqfStringGrid::kEvMoveCell}));
  EXPECT_EQ(std::make_pair(g->pendingRow, g->pendingCol), std::make_pair(4, 3));
}

TEST_F(Grid, AReadOnlyOrPlainGridChainsNothingAndTheBorderKeepsTheSizes) {
  auto* user = grid<usergrid3>(4);
  user->setReadOnly(true);
  tqcmd* after = nullptr;
  user->sendEvent(kEvBefore, 0, makekey(), after);
  EXPECT_EQ(after, nullptr) << "a read-only grid announces nothing";
  grid3* g = grid(4);
  g->sendEvent(kEvBefore, 0, makekey(), after);
  EXPECT_EQ(after, nullptr) << "nor does a grid of the program's own windows";
  // A new border kind leaves the sized columns as they were and the scroll
  // range in step with the cells.
  g->setCellWidth(1, 120, 1);
  fldval border;
  border.setconstant(tqfld::kNoEdgeStyleConstant, tqfld::kLastEdgeStyleConstant, 1);
  assign(g, 494, border);
  fldval now;
  ASSERT_TRUE(get(g, 494, now));
  EXPECT_EQ(now.getconstant(tqfld::kNoEdgeStyleConstant, tqfld::kLastEdgeStyleConstant, nullptr),
            tqfld::kNoEdgeStyleConstant + 1);
  EXPECT_EQ(gettext(g, 657), "90,120,90");
  long lo = 0, hi = 0, page = 0;
  WNDgetScrollRange(g->hwnd(), 1, &lo, &hi, &page);
  EXPECT_GT(hi, lo);
}

TEST_F(Grid, AUserGridIsTypedIntoOnlyInEnterData) {
  auto* g = grid<usergrid3>(4);
  g->setCurrentCell(2, 2, 1, 0);
  top->mode = 0;
  g->udVisChanged();
  EXPECT_TRUE(g->isReadOnly());
  EXPECT_TRUE(g->celleditor()->isReadOnly());
  top->mode = 1;
  g->udVisChanged();
  EXPECT_FALSE(g->isReadOnly());
  EXPECT_FALSE(g->celleditor()->isReadOnly());
  // A read-only column keeps its editor read-only.
  g->readOnlyColumns.set(2);
  g->setControlState();
  EXPECT_TRUE(g->celleditor()->isReadOnly());
}

TEST_F(Grid, WidthsCountsAndColoursThroughTheNotation) {
  grid3* g = grid(4);
  g->setCellWidth(1, 120, 1);
  EXPECT_EQ(gettext(g, 657), "90,120,90");
  assigntext(g, 657, "50,,70");
  EXPECT_EQ(gettext(g, 657), "50,90,70");
  assigntext(g, 657, "60,");
  EXPECT_EQ(gettext(g, 657), "60,90,70") << "a final comma sets no further column";
  assigntext(g, 757, "0");
  EXPECT_EQ(getlong(g, 757), 1) << "at least one row";
  EXPECT_EQ(getlong(g, 814), 3);
  // A new default width moves the columns of the old one, not the sized.
  g->uniformColWidths = 0;
  g->setCellWidth(0, g->colWidth, 0);
  g->setCellWidth(1, 120, 0);
  assigntext(g, 741, "70");
  EXPECT_EQ(gettext(g, 657), "70,120,70");
  // Column 4 of 965 is enterable; column 0 and 256 are no columns.
  fldval r;
  ASSERT_TRUE(get(g, 717, r));
  EXPECT_EQ(r.getlong(), g->curcol());
}

// In design, a new default width or height asks first when some lines
// were sized by the user: yes gives every saved line the new size, no
// only those of the old default; without such lines nothing is asked.
TEST_F(Grid, InDesignANewDefaultSizeAsksWhetherTheSizedLinesTakeIt) {
  struct answers : appservice {
    bool noyes(int32_t message, uchar) override {
      asked.push_back(message);
      return yes;
    }
    std::vector<int32_t> asked;
    bool yes = false;
  } svc;
  appservice* const before = setappservice(&svc);
  const struct {
    short attribute;
    bool sized, yes;
    int32_t asked;
    const char* widths;
  } cases[] = {
      {741, true, false, 2897, "70,120,70"},   // no: the sized column keeps its width
      {741, true, true, 2897, "70,70,70"},     // yes: every column
      {741, false, true, 0, "70,70,70"},       // none sized: nothing asked
      {742, true, true, 2898, "90,120,90"},    // heights: asked with their own text
  };
  for (const auto& c : cases) {
    grid3* g = grid(4);
    g->uniformColWidths = 0;
    g->uniformRowHeights = 0;
    g->setCellWidth(0, g->colWidth, 0);
    g->setCellWidth(1, c.sized ? 120 : g->colWidth, 0);
    g->setCellWidth(2, g->colWidth, 0);
    g->setCellHeight(1, g->rowHeight + 7, 0);
    g->state(2) = static_cast<uchar>(g->state(2) | tqfld::kState2Design);
    svc.asked.clear();
    svc.yes = c.yes;
    assigntext(g, c.attribute, "70");
    g->state(2) = static_cast<uchar>(g->state(2) & ~tqfld::kState2Design);
    EXPECT_EQ(svc.asked, c.asked ? std::vector<int32_t>{c.asked} : std::vector<int32_t>{}) << c.attribute;
    EXPECT_EQ(gettext(g, 657), c.widths) << c.attribute << " yes " << c.yes;
    if (c.attribute == 742) {
      EXPECT_EQ(g->rowHeight, 70);
    }
  }
  setappservice(before);
}

TEST_F(Grid, TheRecordWritesBackAsItWasRead) {
  grid3* g = grid(4);
  g->fixedCols = 1;
  g->colWidth = 70;
  g->extendList = 1;
  g->setCellWidth(2, 130, 0);
  g->uniformColWidths = 0;
  auto record = fieldtest::fieldrecord();
  g->udSaveField(record.get());
  EXPECT_EQ(record->getlong(convrec::kObjType), tqfStringGrid::kFieldType);
  EXPECT_EQ(FLDgetrowlong(record.get(), 3, 11), 3) << "written as format version 3";
  EXPECT_EQ(FLDgetrowlong(record.get(), 3, 3), 70);
  FLDcreateStruct c = place(qrect{10, 10, 189, 309}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfStringGrid::kFieldType, record.get(), c, locptype{}));
  auto* again = dynamic_cast<tqfStringGrid*>(made.get());
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->setup(&c));
  EXPECT_EQ(again->colWidth, 70);
  EXPECT_TRUE(again->extendList);
  EXPECT_EQ(again->getCellWidth(2), 130) << "the saved sizes applied";
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  ASSERT_EQ(record->getreclen(), twice->getreclen());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
}

TEST_F(Grid, AHeadingEdgeDraggedResizesItsColumnAndAHeadingClickIsTold) {
  grid3* g = grid(6);
  wndevents::updateWindows();
  const int32_t y = g->rowHeight / 2;
  const int32_t edge = g->getCellLeft(2);
  // Dragged 30 pixels right: the second column is 30 wider.
  mouse(g, edge, y, SDL_MOUSEBUTTONDOWN);
  EXPECT_TRUE(g->resizing());
  mouse(g, edge + 30, y, SDL_MOUSEMOTION);
  mouse(g, edge + 30, y, SDL_MOUSEBUTTONUP);
  EXPECT_FALSE(g->resizing());
  EXPECT_EQ(g->getCellWidth(1), g->colWidth + 30);
  // Dragged far to the left it keeps six pixels.
  mouse(g, g->getCellLeft(2), y, SDL_MOUSEBUTTONDOWN);
  mouse(g, 0, y, SDL_MOUSEMOTION);
  mouse(g, 0, y, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(g->getCellWidth(1), tqfGrid::kResizeConfine + tqfGrid::kEdgeSlop);
  // A heading column's edge is no column edge with columns not resizable.
  g->colsResizable = 0;
  mouse(g, g->getCellLeft(3), y, SDL_MOUSEBUTTONDOWN);
  EXPECT_FALSE(g->resizing());
  mouse(g, g->getCellLeft(3), y, SDL_MOUSEBUTTONUP);
}

TEST_F(Grid, AThumbDragWithScrollTipsMovesTheCellsOnlyWhenReleased) {
  auto* g = grid<usergrid3>(500);
  wndevents::updateWindows();
  g->setScrollTips(true, true);
  codes.codes.clear();
  g->scroll(g->hwnd(), kWMvScroll, kSBthumbTrack, 50, 0);
  EXPECT_EQ(g->getScrollPos(1), 0) << "the cells stay while the thumb is dragged";
  long bar = 0;
  WNDgetScrollPos(g->hwnd(), 1, &bar);
  EXPECT_EQ(bar, 50) << "the bar follows the thumb";
  EXPECT_NE(std::find(codes.codes.begin(), codes.codes.end(), kEvScrollTip), codes.codes.end());
  g->scroll(g->hwnd(), kWMvScroll, kSBthumbTrack, 80, 0);
  g->scroll(g->hwnd(), kWMvScroll, kSBendScroll, 0, 0);
  EXPECT_EQ(g->getScrollPos(1), 80) << "released, the cells move once to the last place";
  // Without tips every step moves them.
  g->setScrollTips(true, false);
  g->scroll(g->hwnd(), kWMvScroll, kSBthumbTrack, 20, 0);
  EXPECT_EQ(g->getScrollPos(1), 20);
  g->scroll(g->hwnd(), kWMvScroll, kSBendScroll, 0, 0);
  // Line back at the top does nothing; page back near it stops at 0.
  g->scroll(g->hwnd(), kWMvScroll, 6, 0, 0);
  g->scroll(g->hwnd(), kWMvScroll, kSBlineUp, 0, 0);
  EXPECT_EQ(g->getScrollPos(1), 0);
  g->scroll(g->hwnd(), kWMvScroll, kSBlineDown, 0, 0);
  g->scroll(g->hwnd(), kWMvScroll, kSBpageUp, 0, 0);
  EXPECT_EQ(g->getScrollPos(1), 0);
}

// A data grid over a list of a text, a boolean, a number and a list column.
TEST_F(Grid, TheDataGridShowsCellsByTheirColumnsType) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 189, 309}, kWSvScroll);
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  for (ffttype t : {kCharacter, kBoolean, kNumber, kList}) {
    finfotype info;
    info.type = t;
    info.length = t == kCharacter ? finfotype::kMaxVarLength : 0;
    l->addcol(static_cast<short>(l->colcnt() + 1), info, nullptr);
  }
  qlist handle(l);
  for (int32_t i = 1; i <= 3; i++) {
    handle.insline(i, nullptr, 0);
    fldval name, flag, n;
    name.setchar(kCsetPlatform, reinterpret_cast<const uchar*>("row"), 3, 0);
    flag.setbool(i == 1 ? kBoolTrue : kBoolFalse, 0);
    if (i == 3) n.setnull(kNumber, 0);
    else n.setlong(i * 100);
    handle.putcval(i, 1, name);
    handle.putcval(i, 2, flag);
    handle.putcval(i, 3, n);
  }
  g->setList(l);
  // The headings name the grid's columns, the row numbers' first.
  g->setColumnNames("#,Name,Flag,Amount,Items");
  wndevents::updateWindows();
  wndevents::updateWindows();
  EXPECT_FALSE(os->updatepending()) << "painting the current cell asks for no painting again";
  EXPECT_TRUE(golden::matches(os->backbuffer(), "data_grid", golden::tolerance{8, 60}));
  EXPECT_EQ(g->cell(3, 1), "2") << "the row-number column";
  g->setColumnNames("Name,,Flag,Amount");
  EXPECT_EQ(g->getColumnNames(), "Name,,Flag,Amount");
  EXPECT_EQ(g->cell(1, 2), "") << "an empty piece gives an empty heading";
  EXPECT_EQ(g->cell(2, 2), "row");
  EXPECT_EQ(g->cell(2, 3), "true");
  EXPECT_EQ(g->cell(3, 3), "false");
  EXPECT_EQ(g->cell(2, 5), "(empty)") << "an empty list column";
  g->showNullText = 1;
  EXPECT_EQ(g->cell(4, 4), "null") << "a null number with the null text";
  // The editor suits the column: a drop list of true and false for the
  // boolean column, the text editor for the others.
  g->setCurrentCell(2, 3, 1, 0);
  EXPECT_EQ(g->currentEditor(), g->dropList());
  EXPECT_EQ(g->dropList()->linecount(), 2);
  EXPECT_EQ(g->dropList()->curline(), 1);
  g->dropList()->setListCurLine(2);
  g->setCurrentCell(2, 2, 1, 0);
  EXPECT_EQ(g->cell(2, 3), "false") << "the choice stored as the cell was left";
  EXPECT_EQ(g->currentEditor(), g->textEditor());
  // The drop list editor hands the moving keys to its grid.
  g->setCurrentCell(2, 3, 1, 0);
  focus(g->dropList());
  key(vkDown);
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(3, 3));
  key(vkTab);
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(3, 4));
  delete l;
}

// With the row-number column before the list's, a user column's colours
// and its kind both follow the list column it describes.
TEST_F(Grid, UserColumnSettingsFollowTheirListColumnPastTheRowNumbers) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 189, 309}, kWSvScroll);
  lsttype* l = fieldtest::emptylist({kCharacter, kCharacter});
  qlist handle(l);
  for (int32_t i = 1; i <= 3; i++) {
    handle.insline(i, nullptr, 0);
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>("x"), 1, 0);
    handle.putcval(i, 1, v);
    handle.putcval(i, 2, v);
  }
  g->setList(l);
  ASSERT_EQ(g->listColumnOffset, 1);
  g->userColumns = 1;
  constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;
  g->findUserDefinedCol(0).backColour = kRed;    // list column 1, grid column 2
  g->findUserDefinedCol(1).backColour = kGreen;  // list column 2, grid column 3
  g->findUserDefinedCol(1).enterable = 0;
  g->setCurrentCell(2, 3, 1, 0);
  g->inval(nullptr);
  wndevents::updateWindows();
  // Row 3 is not current: its cells are painted by the grid.
  const auto shade = [&](int32_t col) {
    const qrect cell = g->cellRect(3, col);
    qpoint at{static_cast<int16_t>(cell.top + 3), static_cast<int16_t>(cell.left + 20)};
    WNDmapWindowPoint(g->hwnd(), top->hwnd(), &at);
    return wndfx::pixel(os, at.h, at.v);
  };
  EXPECT_EQ(shade(2), kRed) << "list column 1's red";
  EXPECT_EQ(shade(3), kGreen) << "list column 2's green";
  // The current cell's editor takes list column 2's settings: its colour
  // and that it cannot be typed into.
  EXPECT_EQ(g->currentEditor(), g->textEditor());
  EXPECT_EQ(g->textEditor()->backcolour(), kGreen);
  EXPECT_TRUE(g->textEditor()->isReadOnly());
  delete l;
}

TEST_F(Grid, AutomaticRowHeightsGrowToTheTallestCellUpToItsMostLines) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 189, 309}, kWSvScroll);
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype info;
  info.type = kCharacter;
  info.length = finfotype::kMaxVarLength;
  l->addcol(1, info, nullptr);
  qlist handle(l);
  const char* texts[] = {"one line", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10", "a\rb"};
  for (int32_t i = 1; i <= 3; i++) {
    handle.insline(i, nullptr, 0);
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(texts[i - 1]), static_cast<int32_t>(std::strlen(texts[i - 1])), 0);
    handle.putcval(i, 1, v);
  }
  g->autoRowHeight = 1;
  g->setList(l);
  EXPECT_EQ(g->getCellHeight(1), g->rowHeight) << "one line keeps the default height";
  const int32_t five = g->getCellHeight(2), two = g->getCellHeight(3);
  EXPECT_GT(five, two);
  EXPECT_GT(two, g->rowHeight);
  // Ten lines are cut at five: the height of five lines, whatever the rest.
  g->maxCellLines = 10;
  g->recalcForAutoSize();
  EXPECT_GT(g->getCellHeight(2), five);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "data_grid_heights", golden::tolerance{8, 60}));
  delete l;
}

// A picture column: the cells show their pictures at their own size, the
// rows grow to the tallest (at most 200 pixels), and the current cell is
// the picture cell, which stores what it shows back.
TEST_F(Grid, PictureCellsShowTheirPicturesAndTheRowsGrowForThem) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 189, 309}, kWSvScroll);
  lsttype* l = fieldtest::emptylist({kPicture});
  qlist handle(l);
  const std::string red = fieldtest::pngof(20, 10, 1, 0, 0), blue = fieldtest::pngof(30, 40, 0, 0, 1),
                    tall = fieldtest::pngof(10, 300, 0, 1, 0);
  const std::string* pictures[] = {&red, &blue, &tall};
  for (int32_t i = 1; i <= 3; i++) {
    handle.insline(i, nullptr, 0);
    fldval v;
    v.setbinary(kPicture, reinterpret_cast<const uchar*>(pictures[i - 1]->data()),
                static_cast<int32_t>(pictures[i - 1]->size()), 0);
    handle.putcval(i, 1, v);
  }
  g->autoRowHeight = 1;
  g->setList(l);
  EXPECT_EQ(g->getCellHeight(1), g->rowHeight) << "a picture shorter than a row keeps the row";
  EXPECT_EQ(g->getCellHeight(2), 40);
  EXPECT_EQ(g->getCellHeight(3), tqfDataGrid::kMostPictureHeight) << "at most 200 pixels";
  g->setCurrentCell(2, 2, 1, 0);
  EXPECT_EQ(g->currentEditor(), g->pictureCell());
  EXPECT_EQ(g->pictureCell()->picture(), red);
  wndevents::updateWindows();
  // Row 3 (blue) is not current: its cell shows its picture at the top
  // left, with the background after it.
  const qrect cell = g->cellRect(3, 2);
  qpoint inside{static_cast<int16_t>(cell.top + 5), static_cast<int16_t>(cell.left + 5)};
  qpoint after{static_cast<int16_t>(cell.top + 5), static_cast<int16_t>(cell.left + 35)};
  WNDmapWindowPoint(g->hwnd(), top->hwnd(), &inside);
  WNDmapWindowPoint(g->hwnd(), top->hwnd(), &after);
  EXPECT_EQ(wndfx::pixel(os, inside.h, inside.v), 0xFF0000u) << "blue, as the window layer gives colours";
  EXPECT_EQ(wndfx::pixel(os, after.h, after.v), 0xFFFFFFu);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "data_grid_pictures", golden::tolerance{8, 60}));
  // A picture format no component handles leaves the cell's background.
  g->userColumns = 1;
  g->findUserDefinedCol(0).displayFormat = "NOSUCH";
  g->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_EQ(wndfx::pixel(os, inside.h, inside.v), 0xFFFFFFu);
  g->userColumns = 0;
  g->inval(nullptr);
  wndevents::updateWindows();
  // Leaving the cell stores the picture it shows.
  g->setCurrentCell(3, 2, 1, 0);
  fldval back;
  handle.getcval(1, 1, kPicture, 0, back);
  EXPECT_EQ(fieldtest::bytesof(back), red);
  EXPECT_EQ(g->pictureCell()->picture(), blue);
  // Tab in the picture cell moves the current cell as in any cell.
  focus(g->pictureCell());
  key(vkUp);
  EXPECT_EQ(g->currow(), 2);
  delete l;
}

// The owner of a data grid: it notes the commands it hears.
class gridowner : public tqfld {
 public:
  using tqfld::tqfld;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == kMsgContextLine && lParam != 0) {
      const auto* cell = reinterpret_cast<const int32_t*>(lParam);
      heard.push_back({static_cast<int32_t>(wParam), cell[0], cell[1]});
      return 1;
    }
    return tqfld::WndProc(message, wParam, lParam);
  }
  std::vector<std::vector<int32_t>> heard;
};

// A data grid inside its owner at the place given, set up in the tests'
// font; null when it cannot be set up.
tqfDataGrid* ownedgrid(gridowner* owner, FLDcreateStruct c) {
  c.parent = owner;
  c.insertafter = nullptr;
  c.parentwnd = owner->hwnd();
  auto* g = new tqfDataGrid(&c);
  g->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
  if (g->setup(&c)) return g;
  delete g;
  return nullptr;
}

// A value window: it changes the value it is opened on.
struct valuewindow {
  static bool open(tqfDataGrid*, const std::string&, fldval& value) {
    opened++;
    value.setbinary(kBinary, reinterpret_cast<const uchar*>("changed"), 7, 0);
    return true;
  }
  static inline int opened = 0;
};

// A vertical data grid of a row: a binary cell opened runs the owner's
// value command with the value menu, else opens the value window on a
// copy that goes back into the cell; a text typed into a cell is stored
// in the row's column.
TEST_F(Grid, AValueCellOpensTheValueWindowOrTheOwnersCommand) {
  auto* owner = made<gridowner>(qrect{5, 5, 194, 314}, 0);
  tqfDataGrid* const g = ownedgrid(owner, place(qrect{5, 5, 184, 304}, kWSvScroll));
  ASSERT_NE(g, nullptr);
  lsttype* l = fieldtest::emptylist({kCharacter, kBinary, kCharacter});
  qlist handle(l);
  handle.insline(1, nullptr, 0);
  fldval name;
  name.setchar(kCsetPlatform, reinterpret_cast<const uchar*>("first"), 5, 0);
  handle.putcval(1, 1, name);
  g->makeVertical(0);
  g->setList(l);
  g->makeVertical(0);
  g->setCurrentCell(2, 2, 1, 1);
  ASSERT_EQ(g->currentEditor(), g->dropList()) << "the binary cell's editor";
  g->valueMenu = 1;
  g->dropList()->drop(1);
  EXPECT_EQ(owner->heard, (std::vector<std::vector<int32_t>>{{tqfDataGrid::kCmdValue, 2, 2}}));
  EXPECT_FALSE(g->dropList()->isdropped());
  // Without the value menu the value window opens on a copy.
  g->valueMenu = 0;
  tqfDataGrid::setValueWindow(&valuewindow::open);
  g->dropList()->drop(1);
  tqfDataGrid::setValueWindow(nullptr);
  EXPECT_EQ(valuewindow::opened, 1);
  fldval back;
  handle.getcval(1, 2, kBinary, 0, back);
  EXPECT_EQ(fieldtest::bytesof(back), "changed") << "the row's second column";
  str255 t;
  // A text cell edited in the vertical layout goes into its column.
  g->setCurrentCell(3, 2, 1, 1);
  ASSERT_EQ(g->currentEditor(), g->textEditor());
  g->textEditor()->setdatatext("edited", 0);
  g->setCurrentCell(1, 2, 1, 1);
  handle.getcval(1, 3, kCharacter, 0, back);
  back.getchar(t, 0);
  EXPECT_EQ(std::string(t.view()), "edited");
  delete l;
}

// A context menu's command reaches its field's window procedure with its
// record while the field lives, and nothing once it has gone.
TEST_F(Grid, AContextMenuCommandReachesItsFieldWhileItLives) {
  struct hearing : tqfld {
    using tqfld::tqfld;
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      if (message == kMsgContextLine && lParam != 0) {
        const auto* r = reinterpret_cast<const int32_t*>(lParam);
        heard->push_back({r[0], r[1], r[2], r[3]});
        return 1;
      }
      return tqfld::WndProc(message, wParam, lParam);
    }
    std::vector<std::vector<int32_t>>* heard = nullptr;
  };
  std::vector<std::vector<int32_t>> heard;
  auto* f = made<hearing>(qrect{5, 5, 50, 50}, 0);
  f->heard = &heard;
  (new tqcLocmenu(f, 3500, 4, 7))->exec();
  EXPECT_EQ(heard, (std::vector<std::vector<int32_t>>{{1031, 3500, 4, 7}}));
  auto* gone = new tqcLocmenu(f, 1, 2, 3);
  delete f;
  gone->exec();
  EXPECT_EQ(heard.size(), 1u) << "a field that has gone hears nothing";
  // A new field made where a gone one was is not the field the command
  // was made for, nor is it for a copy of the command.
  auto* first = new hearing(nullptr);
  first->heard = &heard;
  auto* stale = new tqcLocmenu(first, 4, 5, 6);
  std::unique_ptr<tqcmd> copy(stale->dup());
  first->~hearing();
  auto* again = new (first) hearing(nullptr);
  again->heard = &heard;
  ASSERT_TRUE(tqfld::isValid(again));
  stale->exec();
  copy.release()->exec();
  EXPECT_EQ(heard.size(), 1u) << "the field in the gone one's place hears nothing";
  (new tqcLocmenu(again, 8, 9, 10))->exec();
  EXPECT_EQ(heard.back(), (std::vector<int32_t>{1031, 8, 9, 10}));
  delete again;
}

// A cell editor's context menu with the value menu: the text editor that
// may be typed into offers its edit lines and command 3500, a read-only
// one or the drop list the cell menu alone; the line picked is carried out.
TEST_F(Grid, CellEditorsOfferTheCellMenuWithTheValueMenu) {
  struct cellpicker : fldeditmenuview {
    int32_t popupcell(tqfld* f, const qpoint&, const FLDeditFlags* flags, bool& shown) override {
      asked.push_back(f);
      withedit.push_back(flags != nullptr);
      shown = true;
      return pick;
    }
    std::vector<tqfld*> asked;
    std::vector<bool> withedit;
    int32_t pick = 0;
  } menu;
  fldeditmenuview* const before = setfldeditmenuview(&menu);
  auto* owner = made<gridowner>(qrect{5, 5, 194, 314}, 0);
  tqfDataGrid* const g = ownedgrid(owner, place(qrect{5, 5, 184, 304}, kWSvScroll));
  ASSERT_NE(g, nullptr);
  lsttype* l = fieldtest::emptylist({kCharacter, kBoolean});
  qlist handle(l);
  handle.insline(1, nullptr, 0);
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>("text"), 4, 0);
  handle.putcval(1, 1, v);
  g->setList(l);
  g->setCurrentCell(2, 2, 1, 0);
  ASSERT_EQ(g->currentEditor(), g->textEditor());
  FLDcontextMenuRequest request;
  request.field = g->textEditor();
  // Without the value menu the cell menu stays away.
  g->valueMenu = 0;
  (void)g->textEditor()->contextMenuRequest(request);
  EXPECT_TRUE(menu.asked.empty());
  g->valueMenu = 1;
  menu.pick = tqfDataGrid::kCmdValue;
  EXPECT_EQ(g->textEditor()->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(menu.withedit, std::vector<bool>{true}) << "an editor that may be typed into";
  EXPECT_EQ(owner->heard, (std::vector<std::vector<int32_t>>{{tqfDataGrid::kCmdValue, 2, 2}}));
  // An edit line picked is the editor's.
  menu.pick = kCtxLineSelectAll;
  EXPECT_EQ(g->textEditor()->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(g->textEditor()->sellast() - g->textEditor()->selfirst(), 4) << "all of the cell's text";
  EXPECT_EQ(owner->heard.size(), 1u);
  // Read-only, the cell menu alone.
  g->textEditor()->setReadOnly(true);
  menu.pick = tqfDataGrid::kCmdValue;
  EXPECT_EQ(g->textEditor()->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(menu.withedit.back(), false);
  g->textEditor()->setReadOnly(false);
  // The boolean cell's drop list.
  g->setCurrentCell(2, 3, 1, 0);
  ASSERT_EQ(g->currentEditor(), g->dropList());
  request.field = g->dropList();
  menu.pick = 0;
  EXPECT_EQ(g->dropList()->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(menu.asked.back(), g->dropList());
  EXPECT_EQ(menu.withedit.back(), false);
  EXPECT_EQ(owner->heard.size(), 2u) << "nothing picked, nothing run";
  setfldeditmenuview(before);
  delete l;
}

// A column of user-defined kind 3 holds icon ids: the cells show them.
TEST_F(Grid, AnIconColumnShowsItsIcons) {
  struct icons : fieldtest::squares {
    void drawIconState(HDCstruct*, int32_t id, const qrect&, int32_t, bool, int32_t, int32_t, tqappfile*) override {
      drawn.push_back(id);
    }
    std::vector<int32_t> drawn;
  } pictures;
  auto* g = made<tqfDataGrid>(qrect{10, 10, 189, 309}, kWSvScroll);
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype info;
  info.type = kInteger;
  l->addcol(1, info, nullptr);
  qlist handle(l);
  for (int32_t i = 1; i <= 3; i++) {
    handle.insline(i, nullptr, 0);
    fldval v;
    v.setlong(1700 + i);
    handle.putcval(i, 1, v);
  }
  g->userColumns = 1;
  g->setList(l);
  // The entry of list column n has index n - 1.
  g->findUserDefinedCol(0).cellKind = tqfDataGrid::kCellIcon;
  g->setCurrentCell(4, 2, 0, 1);
  g->inval(nullptr);
  wndevents::updateWindows();
  std::sort(pictures.drawn.begin(), pictures.drawn.end());
  EXPECT_EQ(pictures.drawn, (std::vector<int32_t>{1701, 1702, 1703}))
      << "the rows not current show their icons, the current one its picture cell";
  EXPECT_EQ(g->currentEditor(), g->pictureCell());
  EXPECT_EQ(g->pictureCell()->iconId, 1703);
  // The cell of icon ids is never written from the picture cell.
  g->setCurrentCell(3, 2, 1, 1);
  fldval kept;
  handle.getcval(3, 1, kInteger, 0, kept);
  EXPECT_EQ(kept.getlong(), 1703);
  delete l;
}

TEST_F(Grid, NewGridsShowTheLineCountTheEnvironmentSets) {
  // The development environment's modes set the engine's count (its IDE
  // operation); every grid made after shows that many lines a cell.
  const short before = gGridMaxLines;
  gGridMaxLines = 8;
  EXPECT_EQ(made<grid3>(qrect{10, 10, 89, 309}, 0)->maxCellLines, 8);
  EXPECT_EQ(made<tqfDataGrid>(qrect{100, 10, 189, 309}, 0)->maxCellLines, 8);
  gGridMaxLines = before;
}

TEST_F(Grid, TheDataGridsRecordAndAttributes) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 189, 309}, kWSvScroll);
  assigntext(g, 511, "80");
  EXPECT_EQ(getlong(g, 511), 5) << "more than 50 lines gives 5";
  assigntext(g, 511, "7");
  assigntext(g, 471, "1");
  assigntext(g, 366, "One,Two");
  assigntext(g, 997, "1");
  assigntext(g, 1005, "2");
  assigntext(g, 999, "2");
  EXPECT_EQ(getlong(g, 999), 2) << "the cell kind of the design column";
  assigntext(g, 1114, "300");
  EXPECT_EQ(getlong(g, 1114), 100);
  // The headings are tokenised and worked out through the engine's names.
  dmcservice* before = setdmcservice(namesdmcservice());
  auto record = fieldtest::fieldrecord();
  g->udSaveField(record.get());
  EXPECT_EQ(record->getlong(convrec::kObjType), tqfDataGrid::kFieldType);
  EXPECT_EQ(record->getlong(35), 7);
  FLDcreateStruct c = place(qrect{10, 10, 189, 309}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfDataGrid::kFieldType, record.get(), c, locptype{}));
  auto* again = dynamic_cast<tqfDataGrid*>(made.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->dropListLines, 7);
  EXPECT_TRUE(again->showNullText);
  EXPECT_TRUE(again->userColumns);
  EXPECT_EQ(again->getColumnNames(), "One,Two");
  EXPECT_EQ(again->maxCellLines, 100);
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
  setdmcservice(before);
  // A grid without a list turns vertical by method 495.
  EXPECT_EQ(getlong(g, 495), 1);
  EXPECT_TRUE(g->vertical);
}

}  // namespace
