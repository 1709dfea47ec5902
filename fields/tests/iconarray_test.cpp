// The icon array's layout: the cell sizes of its views (rounded up to even
// sizes), the rectangles of an entry, the columns that fit, hit tests past
// the last column and line, a single row as many columns as lines, and an
// entry scrolled into view.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "fields/tests/textfieldfx.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/pngfx.h"
#include "fields/tqfeditlistcol.h"
#include "fields/tqficonarray.h"
#include "fields/tqflistfield.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

class IconArray : public fieldtest::textfieldfx<300, 200> {
 protected:
  tqfIconArray* field(qrect r, uchar singleRow = 0) {
    FLDcreateStruct c = place(r, 0);
    c.border = WNDborderStruct(0);
    auto* f = new tqfIconArray(&c, singleRow);
    f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    EXPECT_TRUE(f->setup(&c));
    return f;
  }
  // The lines selected, in order.
  static std::vector<int32_t> selectedlines(tqfIconArray* f) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= f->lineCount(); i++)
      if (f->isselected(i)) out.push_back(i);
    return out;
  }
  // A list of n lines: an icon id (1700 + n) and a text.
  static qlist lines(int32_t n) {
    short err = 0;
    auto* def = new rdeftype(err);
    finfotype id;
    id.type = kInteger;
    id.subtype = 0;
    def->setfinfo(1, id);
    finfotype text;
    text.type = kCharacter;
    text.subtype = 0;
    text.length = finfotype::kMaxVarLength;
    def->setfinfo(2, text);
    auto* list = new lsttype(listVariable, def, 1, 0, err);  // the list owns its definition
    for (int32_t i = 1; i <= n; i++) {
      int32_t at = 0;
      list->insline(at);
      fldval v, t;
      v.setlong(1700 + i);
      const std::string name = "entry " + std::to_string(i);
      t.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
      list->putcval(at, 1, v);
      list->putcval(at, 2, t);
    }
    return qlist(list);
  }
};

TEST_F(IconArray, ViewsGiveTheirCellSizesAndEntriesTheirRectangles) {
  tqfIconArray* f = field(qrect{10, 10, 109, 209});
  f->settextwidth(57);
  f->setSmallIconView(1);
  EXPECT_EQ(f->cellwidth(), 92) << "57 + 34 = 91, rounded up";
  EXPECT_EQ(f->cellheight() % 2, 0);
  EXPECT_GE(f->cellheight(), 20);
  EXPECT_EQ(f->columncount(), 200 / 92);
  qrect entry, icon, text;
  f->getEntryRectangles(1, 1, entry, icon, text);
  EXPECT_EQ(entry.left, 92);
  EXPECT_EQ(entry.top, f->cellheight());
  EXPECT_EQ(icon.left, 100);
  EXPECT_EQ(icon.right, 116);
  EXPECT_EQ(text.left, 120);
  EXPECT_EQ(text.right, entry.right - 6);
  f->setLargeIconView(0);
  EXPECT_EQ(f->cellwidth(), 48);
  EXPECT_EQ(f->cellheight(), 48);
  f->setarrayflags(tqfIconArray::kLook97);
  f->newIconView(1, 0);
  EXPECT_EQ(f->cellwidth(), 50);
  // Narrower than a cell: still one column.
  tqfIconArray* narrow = field(qrect{120, 10, 159, 39});
  EXPECT_EQ(narrow->columncount(), 1);
}

TEST_F(IconArray, PointsHitLinesOnlyWithinTheGridsColumnsAndLines) {
  tqfIconArray* f = field(qrect{10, 10, 109, 209});
  f->setSmallIconView(0);  // 28-pixel cells: 7 columns
  ASSERT_EQ(f->columncount(), 7);
  EXPECT_EQ(f->rowCount(), 0) << "no lines";
  f->setList(lines(10), 1, 1, 2);
  EXPECT_EQ(f->rowCount(), 2);
  EXPECT_EQ(f->lineCount(), 10);
  int32_t row = 0, col = 0;
  EXPECT_EQ(f->getListEntryFromPoint(qpoint{5, 5}, row, col, false), 1);
  EXPECT_EQ(f->getListEntryFromPoint(qpoint{30, 60}, row, col, false), 10);
  EXPECT_EQ(std::make_pair(row, col), std::make_pair(1, 2));
  // Beyond the last line in the last row, and right of the last column.
  EXPECT_EQ(f->getListEntryFromPoint(qpoint{30, 90}, row, col, false), 0);
  EXPECT_EQ(f->getListEntryFromPoint(qpoint{5, 199}, row, col, false), 0);
  EXPECT_EQ(col, 6);
  int32_t r = 0, c = 0;
  EXPECT_TRUE(f->zeroBasedRowColFromLineNumber(9, r, c));
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 1));
}

TEST_F(IconArray, ASingleRowHasAColumnALineAndEntriesScrollIntoView) {
  tqfIconArray* strip = field(qrect{10, 10, 41, 109}, 1);
  strip->setSmallIconView(0);
  EXPECT_EQ(strip->cellheight(), 32) << "as tall as the field";
  strip->setList(lines(12), 1, 1, 2);
  EXPECT_EQ(strip->columncount(), 12);
  EXPECT_EQ(strip->rowCount(), 1);
  // Scrolled to show the tenth entry last in the view.
  strip->doScrollToView(0, 9, false, 0);
  int32_t fc = 0, lc = 0, fr = 0, lr = 0;
  strip->getVisRange(fc, lc, fr, lr);
  EXPECT_LE(fc, 10);
  EXPECT_GE(lc, 10);
  EXPECT_GT(fc, 1);
  // A field without a window has no visible part.
  FLDcreateStruct c = place(qrect{0, 0, 9, 9}, 0);
  tqfIconArray unset(&c, 0);
  unset.getVisRange(fc, lc, fr, lr);
  EXPECT_EQ(fc + lc + fr + lr, 0);
}

TEST_F(IconArray, EntriesDrawTheirIconsAndTextsWithTheCurrentOneHighlighted) {
  fieldtest::squares pictures;
  tqfIconArray* small = field(qrect{10, 10, 89, 289});
  small->setBackgroundFill(0, 0, 0xFFFFFF);
  small->settextwidth(70);
  small->setSmallIconView(1);
  small->setList(lines(7), 1, 1, 2);
  small->list().setcurline(2);
  tqfIconArray* large = field(qrect{100, 10, 189, 289});
  large->setBackgroundFill(0, 0, 0xFFFFFF);
  large->setLargeIconView(1);
  large->setList(lines(4), 1, 1, 2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "icon_array", golden::tolerance{8, 60}));
  EXPECT_EQ(pictures.last, 1704);
  EXPECT_TRUE(small->isselected(2));
  EXPECT_FALSE(small->isselected(1));
}

TEST_F(IconArray, ClicksAndKeysSelectEntriesAndBlocksOfTheGrid) {
  tqfIconArray* f = field(qrect{10, 10, 109, 209});
  f->setarrayflags(tqfIconArray::kMultiSelect);
  f->setSmallIconView(0);  // 28-pixel cells: 7 columns
  f->setList(lines(20), 1, 1, 2);
  f->clickEvents = 1;
  focus(f);
  const auto selected = [f] { return selectedlines(f); };
  // Line 2 (row 0, column 1), then shift-click line 10 (row 1, column 2):
  // the block of the grid between them.
  events.codes.clear();
  click(f, 28 + 5, 5);
  EXPECT_EQ(f->list().curline(), 2);
  EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
  click(f, 2 * 28 + 5, 28 + 5, kShift);
  EXPECT_EQ(selected(), (std::vector<int32_t>{2, 3, 9, 10}));
  EXPECT_EQ(f->list().curline(), 10);
  // Control toggles one entry.
  click(f, 28 + 5, 5, kControl);
  EXPECT_EQ(selected(), (std::vector<int32_t>{3, 9, 10}));
  EXPECT_EQ(events.codes, (std::vector<int32_t>{5, 5, 5}));
  // Keys: down a row, left an entry, end to the last, a move off the grid
  // stays.
  f->selectLine(10, true);
  key(vkDown);
  EXPECT_EQ(f->list().curline(), 17);
  EXPECT_EQ(selected(), (std::vector<int32_t>{17}));
  key(vkLeft);
  EXPECT_EQ(f->list().curline(), 16);
  key(vkDown);
  EXPECT_EQ(f->list().curline(), 16) << "no row below";
  key(vkEnd);
  EXPECT_EQ(f->list().curline(), 20);
  key(vkUp, 1);
  EXPECT_EQ(selected(), (std::vector<int32_t>{13, 20}));
  // A click in no entry of an array that shows no texts changes nothing
  // (a rubber band starts only where texts show).
  click(f, 6 * 28 + 5, 2 * 28 + 20);
  EXPECT_EQ(selected(), (std::vector<int32_t>{13, 20}));
}

// Only an array that asks for click events hears of the selection the
// mouse and the keys change; the selection changes either way.
TEST_F(IconArray, SelectionChangesTellOfAClickOnlyWhenAsked) {
  for (const uchar asked : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(static_cast<int>(asked));
    tqfIconArray* f = field(qrect{10, 10, 109, 209});
    f->setSmallIconView(0);
    f->setList(lines(20), 1, 1, 2);
    f->clickEvents = asked;
    focus(f);
    events.codes.clear();
    click(f, 28 + 5, 5);
    EXPECT_EQ(f->list().curline(), 2);
    key(vkRight);
    EXPECT_EQ(f->list().curline(), 3);
    const std::vector<int32_t> told = asked ? std::vector<int32_t>{5, 5} : std::vector<int32_t>{};
    EXPECT_EQ(events.codes, told);
    delete f;
  }
}

// Typing into an array that shows its texts searches them as a list's
// type-ahead does: the line found becomes the only one selected and the
// click is told; a character that finds none goes again; "+" searches on.
// An array without texts takes no type-ahead.
TEST_F(IconArray, TypingFindsTheEntryWhoseTextItStarts) {
  tqfIconArray* f = field(qrect{10, 10, 109, 209});
  f->setarrayflags(tqfIconArray::kMultiSelect);
  f->setSmallIconView(1);
  f->setList(lines(12), 1, 1, 2);
  f->clickEvents = 1;
  focus(f);
  f->selectLine(3, true);
  events.codes.clear();
  type("entry 1");
  EXPECT_EQ(f->list().curline(), 1);
  EXPECT_EQ(selectedlines(f), (std::vector<int32_t>{1}));
  EXPECT_EQ(events.codes, (std::vector<int32_t>{5}));
  type("+");
  EXPECT_EQ(f->list().curline(), 10);
  type("+");
  EXPECT_EQ(f->list().curline(), 11);
  type("-");
  EXPECT_EQ(f->list().curline(), 10);
  type("9");
  EXPECT_EQ(tqfListField::searchtext(), "ENTRY 1") << "no entry 19";
  EXPECT_EQ(f->list().curline(), 10);
  f->setSmallIconView(0);
  type("+");
  EXPECT_EQ(f->list().curline(), 10) << "no texts shown, no search";
  EXPECT_EQ(selectedlines(f), (std::vector<int32_t>{10}));
}

// The flat look without texts: the entry under the mouse is hot, drawn
// raised while the field holds the mouse; the selected one sunken with
// its icon a pixel lower and further right. Leaving the field or a press
// ends the tracking and lets the mouse go.
TEST_F(IconArray, TheFlatLookTracksTheEntryUnderTheMouse) {
  fieldtest::squares pictures;
  tqfIconArray* f = field(qrect{10, 10, 89, 209});
  f->setBackgroundFill(0, 0, 0xFFFFFF);
  f->setarrayflags(tqfIconArray::kLook97);
  f->setLargeIconView(0);
  f->setList(lines(3), 1, 1, 2);
  f->list().setcurline(1);
  const int32_t cell = f->cellwidth();
  ASSERT_GT(cell, 0);
  mouse(f, cell + cell / 2, 20, SDL_MOUSEMOTION);
  EXPECT_EQ(f->hotline(), 2);
  EXPECT_TRUE(WNDhasCapture(f->hwnd(), kCaptureMouse));
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "icon_array_flat_hot", golden::tolerance{8, 60}));
  mouse(f, 2 * cell + cell / 2, 20, SDL_MOUSEMOTION);
  EXPECT_EQ(f->hotline(), 3);
  mouse(f, 5, 150, SDL_MOUSEMOTION);  // below the field
  EXPECT_EQ(f->hotline(), 0);
  EXPECT_FALSE(WNDhasCapture(f->hwnd(), kCaptureMouse));
  // Back over it, then a press: the press selects as ever and ends it.
  mouse(f, cell + cell / 2, 20, SDL_MOUSEMOTION);
  EXPECT_EQ(f->hotline(), 2);
  click(f, cell + cell / 2, 20);
  EXPECT_EQ(f->hotline(), 0);
  EXPECT_EQ(f->list().curline(), 2);
  EXPECT_FALSE(WNDhasCapture(f->hwnd(), kCaptureMouse));
}

// The flat look with texts: each icon stands on a heading button and the
// selection shows in the text alone.
TEST_F(IconArray, TheFlatLookWithTextsPutsIconsOnHeadingButtons) {
  fieldtest::squares pictures;
  tqfIconArray* f = field(qrect{10, 10, 89, 289});
  f->setBackgroundFill(0, 0, 0xFFFFFF);
  f->setarrayflags(tqfIconArray::kLook97);
  f->settextwidth(70);
  f->setSmallIconView(1);
  f->setList(lines(4), 1, 1, 2);
  f->list().setcurline(2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "icon_array_flat_texts", golden::tolerance{8, 60}));
}

// A multiple-selection array showing its texts: a press on white space
// deselects all and the band dragged from it selects the entries it
// covers (from the middle of each icon to its right edge), dropping those
// it leaves again; a press on a selected entry keeps the others until the
// release; a control-click toggles at the release and a deselected line
// stays current.
TEST_F(IconArray, TheRubberBandAndThePressesThatWaitForTheRelease) {
  tqfIconArray* f = field(qrect{10, 10, 159, 289});
  f->setarrayflags(tqfIconArray::kMultiSelect);
  f->settextwidth(60);
  f->setSmallIconView(1);
  f->setList(lines(12), 1, 1, 2);
  focus(f);
  const auto selected = [f] { return selectedlines(f); };
  // The grid's cells and where a band must reach to take an entry.
  const int32_t columns = f->columncount();
  ASSERT_GE(columns, 2) << "two entries a row at least";
  const auto line = [&](int32_t row, int32_t col) { return col + row * columns + 1; };
  qrect e1, i1, t1, e2, i2, t2;
  f->getEntryRectangles(0, 0, e1, i1, t1);
  f->getEntryRectangles(1, 1, e2, i2, t2);
  f->selectAllLines(false);
  f->selectLine(line(2, 0), true);
  ASSERT_EQ(selected(), (std::vector<int32_t>{line(2, 0)}));
  // Press left of the first icon, drag past the second row's second icon.
  mouse(f, i1.left - 4, i1.top - 1, SDL_MOUSEBUTTONDOWN);
  EXPECT_TRUE(f->bandselecting());
  EXPECT_TRUE(selected().empty()) << "the press deselects all";
  mouse(f, i2.right + 1, (i2.top + i2.bottom) / 2 + 1, SDL_MOUSEMOTION);
  EXPECT_EQ(selected(), (std::vector<int32_t>{line(0, 0), line(0, 1), line(1, 0), line(1, 1)}));
  // Back short of the second column's icons' right edge: they go again.
  mouse(f, i2.right - 2, (i2.top + i2.bottom) / 2 + 1, SDL_MOUSEMOTION);
  EXPECT_EQ(selected(), (std::vector<int32_t>{line(0, 0), line(1, 0)}));
  EXPECT_TRUE(f->includeLineInDragSelection(f->bandrect(), 1, 0));
  EXPECT_FALSE(f->includeLineInDragSelection(f->bandrect(), 1, 1));
  mouse(f, i2.right - 2, (i2.top + i2.bottom) / 2 + 1, SDL_MOUSEBUTTONUP);
  EXPECT_FALSE(f->bandselecting());
  EXPECT_EQ(selected(), (std::vector<int32_t>{line(0, 0), line(1, 0)}));

  // A press on a selected entry's icon keeps the other selected until the
  // release, which leaves it alone.
  const int32_t iconx = (i1.left + i1.right) / 2, icony = (i1.top + i1.bottom) / 2;
  mouse(f, iconx, icony, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(selected(), (std::vector<int32_t>{line(0, 0), line(1, 0)}));
  mouse(f, iconx, icony, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(selected(), (std::vector<int32_t>{line(0, 0)}));
  // A control-click on it: deselected at the release, and still current.
  mouse(f, iconx, icony, SDL_MOUSEBUTTONDOWN, 1, kControl);
  EXPECT_EQ(selected(), (std::vector<int32_t>{line(0, 0)})) << "not before the release";
  mouse(f, iconx, icony, SDL_MOUSEBUTTONUP, 1, kControl);
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(f->list().curline(), line(0, 0));
}

}  // namespace

// A user icon array (its events go to methods), a refusal possible.
class userarray : public tqfIconArray {
 public:
  // As a user window class makes it: it tells of clicks.
  explicit userarray(FLDcreateStruct* c) : tqfIconArray(c, 0) {
    state(3) |= kState3UserDefined;
    clickEvents = 1;
  }
};

class IconArrayMessages : public IconArray {
 protected:
  void SetUp() override {
    startevents(&codes);
    makewindow(new fieldtest::enterwindow(), 300, 200);
  }
  fieldtest::eventcodes codes;
  // A user array of count lines in the small view with texts.
  userarray* user(int32_t count) {
    FLDcreateStruct c = place(qrect{10, 10, 189, 289}, 0);
    auto* f = new userarray(&c);
    f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    EXPECT_TRUE(f->setup(&c));
    f->setList(lines(count), 1, 1, 2);
    f->setSmallIconView(1);
    return f;
  }
  tqfIconArray* array(int32_t count, bool multi) {
    FLDcreateStruct c = place(qrect{10, 10, 189, 289}, 0);
    auto* f = new tqfIconArray(&c, 0);
    f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    EXPECT_TRUE(f->setup(&c));
    f->setList(lines(count), 1, 1, 2);
    if (multi) f->setarrayflags(f->arrayflags() | tqfIconArray::kMultiSelect);
    f->setSmallIconView(1);
    return f;
  }
};

TEST_F(IconArrayMessages, DeleteRemovesTheSelectedEntriesAndSelectsTheLowest) {
  tqfIconArray* f = array(6, true);
  for (int32_t l : {3, 5}) f->selectLine(l, true);
  focus(f);
  key(vkDelete);
  EXPECT_EQ(f->lineCount(), 4);
  EXPECT_EQ(f->list().curline(), 3) << "the lowest deleted line";
  // A field that does not allow deleting keeps its entries.
  f->noDelete = 1;
  key(vkDelete);
  EXPECT_EQ(f->lineCount(), 4);
}

// A user window's array tells of a click once, at the release, whatever
// the press did; a press on white space of it too.
TEST_F(IconArrayMessages, AUserArrayTellsOfAClickAtTheRelease) {
  userarray* f = user(4);
  focus(f);
  int32_t row = 0, col = 0;
  qrect entry, icon, text;
  ASSERT_TRUE(f->zeroBasedRowColFromLineNumber(2, row, col));
  f->getEntryRectangles(row, col, entry, icon, text);
  const int32_t x = (icon.left + icon.right) / 2, y = (icon.top + icon.bottom) / 2;
  const auto clicks = [&] { return std::count(codes.codes.begin(), codes.codes.end(), tqfIconArray::kEvClick); };
  codes.codes.clear();
  mouse(f, x, y, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(f->list().curline(), 2) << "selected at the press";
  EXPECT_EQ(clicks(), 0);
  mouse(f, x, y, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(clicks(), 1);
  // A press on white space changes nothing and still tells at the release.
  mouse(f, 170, 170, SDL_MOUSEBUTTONDOWN);
  mouse(f, 170, 170, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(clicks(), 2);
  EXPECT_EQ(f->list().curline(), 2);
}

TEST_F(IconArrayMessages, AUserArrayAsksBeforeDeletingAndEditingAndAppliesTheText) {
  userarray* f = user(4);
  f->selectLine(2, true);
  focus(f);
  codes.discard = tqfIconArray::kEvWillDelete;
  codes.codes.clear();
  key(vkDelete);
  EXPECT_EQ(f->lineCount(), 4) << "a refused event 63 deletes nothing";
  EXPECT_EQ(codes.codes, std::vector<int32_t>{tqfIconArray::kEvWillDelete});
  codes.discard = 0;
  // Attribute 279 asks (event 65) and opens the editor over line 2.
  codes.codes.clear();
  EXPECT_EQ(getlong(f, 279), 1);
  EXPECT_EQ(f->editline(), 2);
  ASSERT_NE(tqfEditListColumn::open(), nullptr);
  // An empty text is kept open; a text refused by event 66 too.
  tqfEditListColumn::commit empty{2, 0, ""};
  EXPECT_EQ(f->WndProc(tqfIconArray::kMsgArray, tqfIconArray::kSubApply, reinterpret_cast<intptr_t>(&empty)), 0);
  codes.discard = tqfIconArray::kEvApplyText;
  tqfEditListColumn::commit refused{2, 0, "Renamed"};
  EXPECT_EQ(f->WndProc(tqfIconArray::kMsgArray, tqfIconArray::kSubApply, reinterpret_cast<intptr_t>(&refused)), 0);
  codes.discard = 0;
  // Typed and confirmed: the text applied, editing ended (event 67).
  tqfEditListColumn* editor = tqfEditListColumn::open();
  editor->settext("Renamed");
  EXPECT_TRUE(editor->returnToParentField(true));
  EXPECT_EQ(f->editline(), 0);
  fldval v;
  f->list().getcval(2, 2, kCharacter, 0, v);
  str255 t;
  v.getchar(t, 0);
  EXPECT_EQ(std::string(t.view()), "Renamed");
  EXPECT_NE(std::find(codes.codes.begin(), codes.codes.end(), tqfIconArray::kEvEditEnded), codes.codes.end());
}

TEST_F(IconArrayMessages, AttributesAndTheRecordKeepEverySetting) {
  tqfIconArray* f = array(6, true);
  assigntext(f, 277, "5");
  EXPECT_EQ(getlong(f, 277), f->textwidth()) << "a width below 20 is refused";
  assigntext(f, 276, "300");
  EXPECT_EQ(getlong(f, 276), 255);
  assigntext(f, 1075, "0");
  EXPECT_EQ(getlong(f, 1075), 1);
  assigntext(f, 1076, "0");
  EXPECT_EQ(getlong(f, 1076), 2);
  for (int32_t l : {2, 5, 6}) f->selectLine(l, true);
  assigntext(f, 502, "3");
  EXPECT_EQ(getlong(f, 501), 2);
  EXPECT_EQ(getlong(f, 502), 3) << "the selection runs from the first selected line to 3";
  EXPECT_EQ(f->list().curline(), 3);
  assigntext(f, 274, "0");
  assigntext(f, 273, "0");
  auto record = fieldtest::fieldrecord();
  f->udSaveField(record.get());
  FLDcreateStruct c = place(qrect{10, 10, 189, 289}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfIconArray::kFieldType, record.get(), c, locptype{}));
  auto* again = dynamic_cast<tqfIconArray*>(made.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->maxEditChars, 255);
  EXPECT_TRUE(again->noDelete);
  EXPECT_TRUE(again->arrayflags() & tqfIconArray::kMultiSelect);
  EXPECT_FALSE(again->viewflags() & tqfIconArray::kSmallIcons);
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
}

namespace {
TEST_F(IconArrayMessages, DragsStartFromSelectedEntriesAndDropsShowTheirEntry) {
  userarray* f = user(6);
  f->setLargeIconView(0);
  f->setarrayflags(f->arrayflags() | tqfIconArray::kDropFeedback);
  f->setdragmode(1);
  f->selectLine(1, true);
  qrect entry, icon, text;
  f->getEntryRectangles(0, 0, entry, icon, text);
  qpoint first{static_cast<int16_t>((icon.top + icon.bottom) / 2), static_cast<int16_t>((icon.left + icon.right) / 2)};
  f->getEntryRectangles(0, 1, entry, icon, text);
  qpoint second{static_cast<int16_t>((icon.top + icon.bottom) / 2), static_cast<int16_t>((icon.left + icon.right) / 2)};
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMayStartMoved, reinterpret_cast<unsigned long>(&first), 1));
  EXPECT_FALSE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMayStartMoved, reinterpret_cast<unsigned long>(&second), 1));
  FLDdragDrop drag;
  drag.droppoint = second;
  f->dragDrop(f->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1);
  EXPECT_EQ(drag.foundpart, 2);
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(f->overmouseline(), 2);
  EXPECT_EQ(f->list().curline(), 1) << "the feedback leaves the current entry";
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(f->overmouseline(), 0);
}
}  // namespace

namespace {
// A click on a selected entry's text edits it a third of a second after
// the release; a key first cancels it (event 67 balancing 65).
TEST_F(IconArrayMessages, AClickOnASelectedEntrysTextEditsItAfterTheDelay) {
  userarray* f = user(4);
  f->selectLine(2, true);
  focus(f);
  qrect entry, icon, text;
  int32_t row = 0, col = 0;
  ASSERT_TRUE(f->zeroBasedRowColFromLineNumber(2, row, col));
  f->getEntryRectangles(row, col, entry, icon, text);
  const int32_t x = text.left + 3, y = (text.top + text.bottom) / 2;
  mouse(f, x, y, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(f->pendingeditline(), 2);
  mouse(f, x, y, SDL_MOUSEBUTTONUP);
  EXPECT_TRUE(f->editarmed());
  EXPECT_EQ(tqfEditListColumn::open(), nullptr) << "not before the delay";
  f->WndProc(f->hwnd(), kWMtimer, tqfIconArray::kEditTimer, 0, 0);
  ASSERT_NE(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(f->editline(), 2);
  tqfEditListColumn::open()->returnToParentField(false);
  // Armed again, a key cancels it.
  click(f, x, y);
  ASSERT_TRUE(f->editarmed());
  codes.codes.clear();
  key(vkRight);
  EXPECT_FALSE(f->editarmed());
  EXPECT_NE(std::find(codes.codes.begin(), codes.codes.end(), tqfIconArray::kEvEditEnded), codes.codes.end());
  f->WndProc(f->hwnd(), kWMtimer, tqfIconArray::kEditTimer, 0, 0);
  EXPECT_EQ(tqfEditListColumn::open(), nullptr);
}
}  // namespace

namespace {
TEST_F(IconArrayMessages, AnEntryWhoseTextIsCutTipsItsWholeText) {
  tqfIconArray* f = array(3, false);
  f->settextwidth(20);
  f->setSmallIconView(1);
  qrect entry, icon, text;
  f->getEntryRectangles(0, 0, entry, icon, text);
  FLDtoolTip tip;
  tip.h = (text.left + text.right) / 2;
  tip.v = (text.top + text.bottom) / 2;
  EXPECT_EQ(f->WndProc(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0), 0u);
  ASSERT_TRUE(tip.filled);
  EXPECT_EQ(std::string(tip.text.view()), "entry 1");
  EXPECT_EQ(tip.h, text.left - 2);
  // A text that fits gets no tip of the entry.
  f->settextwidth(200);
  f->setSmallIconView(1);
  f->getEntryRectangles(0, 0, entry, icon, text);
  FLDtoolTip fits;
  fits.h = (text.left + text.right) / 2;
  fits.v = (text.top + text.bottom) / 2;
  f->WndProc(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&fits), 0);
  EXPECT_NE(std::string(fits.text.view()), "entry 1");
}
}  // namespace

namespace {
// A complex grid painting its rows through the array parks its scroll
// state first and gives it back afterwards (nothing without a park).
TEST_F(IconArrayMessages, AComplexGridsRowPaintingKeepsTheScrollState) {
  tqfIconArray* f = array(60, false);
  f->setUpScrollRange(1);
  WNDsetScrollPos(f->hwnd(), 1, 3, 0);
  EXPECT_EQ(f->WndProc(f->hwnd(), 1060, 0, 0, 0), 1u);
  long pos = 0;
  WNDgetScrollPos(f->hwnd(), 1, &pos);
  EXPECT_EQ(pos, 1) << "parked at the start";
  EXPECT_EQ(f->WndProc(f->hwnd(), 1061, 0, 0, 0), 1u);
  WNDgetScrollPos(f->hwnd(), 1, &pos);
  EXPECT_EQ(pos, 3) << "given back";
  EXPECT_EQ(f->WndProc(f->hwnd(), 1061, 0, 0, 0), 1u);
  WNDgetScrollPos(f->hwnd(), 1, &pos);
  EXPECT_EQ(pos, 3) << "a second end gives nothing back";
}

// The drag picture of three selected entries in the large view: the entry
// pressed and a count line below it, hanging from the mouse as the cell
// lies; a queued selection (event 112) selects entries in turn.
TEST_F(IconArrayMessages, TheDragPictureCountsTheEntriesAndQueuedSelectionsSelect) {
  struct icons : fieldtest::squares {
  } pictures;
  tqfIconArray* f = array(6, true);
  f->setLargeIconView(1);
  f->setdragmode(1);
  for (int32_t l : {2, 3, 5}) f->selectLine(l, true);
  qrect entry, icon, text;
  f->getEntryRectangles(0, 1, entry, icon, text);
  FLDdragDrop drag;
  drag.source = qpoint{static_cast<int16_t>(icon.top + 4), static_cast<int16_t>(icon.left + 6)};
  ASSERT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMakeImage, reinterpret_cast<unsigned long>(&drag), 1));
  ASSERT_TRUE(GDIisRealBitmap(drag.picture));
  EXPECT_EQ(drag.picture->width, f->cellwidth());
  EXPECT_EQ(pictures.last, 1702) << "the entry's icon";
  EXPECT_GT(drag.picture->height, f->cellheight()) << "a count line below the entry";
  EXPECT_EQ(drag.pictureoffset.h, f->cellwidth() - (icon.left + 6));
  EXPECT_EQ(drag.pictureoffset.v, -(icon.top + 4));
  cairo_surface_t* s = fieldtest::surfaceof(drag.picture);
  EXPECT_TRUE(golden::matches(s, "iconarray_drag_image", golden::tolerance{8, 60}));
  cairo_surface_destroy(s);
  // Event 112 with shift runs from the current entry; character 255 takes
  // one away.
  focus(f);
  f->selectAllLines(false);
  f->selectLine(1, true);
  tqcmd* replacement = nullptr;
  f->sendEvent(112, 0, makekey(static_cast<uchar>('a'), 1, 0, 0), replacement, 4);
  EXPECT_EQ(replacement, nullptr);
  for (int32_t l = 1; l <= 4; l++) EXPECT_TRUE(f->isselected(l)) << l;
  EXPECT_EQ(f->list().curline(), 4) << "each entry selected in turn became current";
  f->sendEvent(112, 0, makekey(static_cast<uchar>(255), 0, 0, 0), replacement, 2);
  EXPECT_FALSE(f->isselected(2));
}

}  // namespace
