// The list field: sorted inserts and the line operations on its list, its
// geometry and scrolling to a line, and on the offscreen window layer its
// picture, clicks, drags and keys selecting lines, the type-ahead search,
// its events, and a list of 100,000 lines that scrolls painting only the
// lines that show.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/tests/pngfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqflistfield.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

class ListField : public fieldtest::textfieldfx<220, 180> {
 protected:
  tqfListField* field(uint32_t options = 0) {
    FLDcreateStruct c = place(qrect{10, 10, 169, 209}, kWSvScroll);
    auto* f = new tqfListField(&c);
    f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    f->setoption(options, true);
    EXPECT_TRUE(f->setup(&c));
    return f;
  }
  void fill(tqfListField* f, int32_t n) {
    f->setMode(0, 1, 0);
    for (int32_t i = 1; i <= n; i++) f->insertLine(0, "Line " + std::to_string(i), i);
    f->setMode(0, 0, 0);
    f->setUpScrollRange(1);
    f->inval(nullptr);
  }
};

TEST_F(ListField, SortedInsertsRefuseDuplicatesAndLinesChangeInPlace) {
  tqfListField* f = field(tqfListField::kSorted | tqfListField::kSortIgnoresCase | tqfListField::kNoDuplicates);
  for (const char* t : {"pear", "Apple", "fig", "banana"}) EXPECT_GT(f->insertLine(0, t, 0), 0) << t;
  EXPECT_EQ(f->insertLine(0, "APPLE", 0), 0);
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= f->lineCnt(); i++) lines.push_back(f->getLine(i));
  EXPECT_EQ(lines, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  // At a position the sort does not apply.
  EXPECT_EQ(f->insertLine(2, "zebra", 9), 2);
  EXPECT_EQ(f->findline("zebra"), 2);
  EXPECT_EQ(f->findLine(9), 2);
  const std::string kiwi = "kiwi";
  f->putLine(2, &kiwi, 10);
  EXPECT_EQ(f->getLine(2), "kiwi");
  EXPECT_EQ(f->getLineValue(2), 10);
  f->deleteLine(1);
  EXPECT_EQ(f->getLine(1), "kiwi");
  EXPECT_EQ(f->findline("Apple"), 0);
}

TEST_F(ListField, LinesAreInvertedBesideTheSelection) {
  tqfListField* single = field();
  single->setLineInverted(3, true);
  EXPECT_TRUE(single->isLineInverted(3, false));
  EXPECT_FALSE(single->isLineInverted(2, false));
  EXPECT_TRUE(single->isLineInverted(2, true));
  single->setLineInverted(2, false);  // not the inverted line: it stays
  EXPECT_TRUE(single->isLineInverted(3, false));
  single->setLineInverted(3, false);
  EXPECT_FALSE(single->isLineInverted(3, false));
  tqfListField* many = field(tqfListField::kMultipleSelect);
  EXPECT_FALSE(many->isLineInverted(5, true)) << "no marks: no for either question";
  many->setLineInverted(5, true);
  many->setLineInverted(300, true);
  EXPECT_TRUE(many->isLineInverted(5, false));
  EXPECT_TRUE(many->isLineInverted(300, false));
  EXPECT_TRUE(many->isLineInverted(6, true));
  EXPECT_FALSE(many->isLineInverted(300 + tqfListField::kInvertedStep + 1, true)) << "beyond the marks";
}

TEST_F(ListField, PointsFindLinesAndGapsAndLinesScrollIntoView) {
  tqfListField* f = field();
  fill(f, 50);
  const int32_t h = f->lineheight();
  ASSERT_GT(h, 4);
  // A point 2.75 lines down is on line 3, nearest the gap before line 4.
  const qpoint p{static_cast<int16_t>(2 * h + 3 * h / 4), 5};
  EXPECT_EQ(f->lineNumberFromPoint(p), 3);
  EXPECT_EQ(f->betweenLineFromPoint(p), 4);
  int32_t first = 0, last = 0;
  f->getVisRange(first, last);
  EXPECT_EQ(first, 1);
  // A line that shows stays put; one below becomes the last full line;
  // with toTop one above becomes the top line.
  f->scrollToLine(last - 1, 0, 0);
  EXPECT_EQ(f->topline(), 1);
  f->scrollToLine(30, 0, 0);
  f->getVisRange(first, last);
  EXPECT_EQ(last - 1, 30);
  f->scrollToLine(5, 1, 0);
  EXPECT_EQ(f->topline(), 5);
  f->scrollToLine(51, 1, 0);
  EXPECT_EQ(f->topline(), 5);
  // Below the last line: no line, the gap after it.
  f->scrollToLine(50, 0, 0);
  const qpoint below{static_cast<int16_t>((51 - f->topline()) * h + 1), 5};
  EXPECT_EQ(f->lineNumberFromPoint(below), 0);
  EXPECT_EQ(f->betweenLineFromPoint(below), 51);
}

TEST_F(ListField, DrawsItsLinesAndCurrentLineAsItsGoldenPicture) {
  tqfListField* f = field(tqfListField::kRowLines);
  fill(f, 30);
  focus(f);
  f->setcline(3, 1, 1, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "list_field", golden::tolerance{8, 60}));
}

TEST_F(ListField, ClicksDragsAndKeysSelectLines) {
  tqfListField* f = field(tqfListField::kMultipleSelect);
  fill(f, 40);
  focus(f);
  const int32_t h = f->lineheight();
  click(f, 20, h / 2);
  EXPECT_EQ(f->curLine(), 1);
  EXPECT_TRUE(f->isLineSelected(1));
  // Shift-click selects the range from the anchor.
  click(f, 20, 3 * h + h / 2, kShift);
  for (int32_t i = 1; i <= 4; i++) EXPECT_TRUE(f->isLineSelected(i)) << i;
  EXPECT_FALSE(f->isLineSelected(5));
  // Control-click toggles one line.
  click(f, 20, h + h / 2, kControl);
  EXPECT_FALSE(f->isLineSelected(2));
  EXPECT_TRUE(f->isLineSelected(3));
  // A drag from line 6 to line 8 selects those alone.
  mouse(f, 20, 5 * h + h / 2, SDL_MOUSEBUTTONDOWN);
  mouse(f, 20, 7 * h + h / 2, SDL_MOUSEMOTION);
  mouse(f, 20, 7 * h + h / 2, SDL_MOUSEBUTTONUP);
  std::vector<int32_t> selected;
  for (int32_t i = 1; i <= f->lineCnt(); i++)
    if (f->isLineSelected(i)) selected.push_back(i);
  EXPECT_EQ(selected, (std::vector<int32_t>{6, 7, 8}));
  EXPECT_EQ(f->curLine(), 6);
  // Keys: down, shift + down extends, end goes to the last line in view.
  events.codes.clear();
  key(vkDown);
  EXPECT_EQ(f->curLine(), 7);
  key(vkDown, 1);
  EXPECT_TRUE(f->isLineSelected(7));
  EXPECT_TRUE(f->isLineSelected(8));
  key(vkEnd);
  EXPECT_EQ(f->curLine(), 40);
  int32_t first = 0, last = 0;
  f->getVisRange(first, last);
  EXPECT_EQ(last - 1, 40);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{5, 5, 5}));
  // Return and a double click send event 6.
  events.codes.clear();
  key(vkReturn);
  mouse(f, 20, h / 2, SDL_MOUSEBUTTONDOWN, 2);
  mouse(f, 20, h / 2, SDL_MOUSEBUTTONUP, 2);
  EXPECT_EQ(std::count(events.codes.begin(), events.codes.end(), 6), 2);
}

TEST_F(ListField, AContextClickSelectsTheLineUnderItFirst) {
  tqfListField* f = field(tqfListField::kMultipleSelect);
  fill(f, 10);
  const int32_t h = f->lineheight();
  f->selectLine(1, 1);
  events.codes.clear();
  FLDcontextMenuRequest request;
  request.field = f;
  request.point = qpoint{static_cast<int16_t>(3 * h + 2), 10};
  f->contextMenuRequest(request);
  EXPECT_EQ(f->curLine(), 4);
  EXPECT_FALSE(f->isLineSelected(1));
  EXPECT_TRUE(f->isLineSelected(4));
  EXPECT_EQ(request.flags & 1, 0);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{5}));
  // A selected line keeps the selection; white space deselects all.
  events.codes.clear();
  FLDcontextMenuRequest again;
  again.point = request.point;
  f->contextMenuRequest(again);
  EXPECT_TRUE(events.codes.empty());
  FLDcontextMenuRequest below;
  below.point = qpoint{static_cast<int16_t>(11 * h), 10};
  f->contextMenuRequest(below);
  EXPECT_EQ(below.flags & 1, 1);
  EXPECT_FALSE(f->isLineSelected(4));
  // From the keyboard: the current line.
  f->setcline(2, 1, 1, 0);
  FLDcontextMenuRequest key;
  key.point = qpoint{-1, -1};
  f->contextMenuRequest(key);
  EXPECT_TRUE(f->isLineSelected(2));
  EXPECT_EQ(key.point.v, 2 * h);
}

// A field that keeps what it was told of the type-ahead text.
class searchshower : public tqfld {
 public:
  using tqfld::tqfld;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg != tqfListField::kMsgSearchText) return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(wParam, 1u);
    told.push_back(*reinterpret_cast<const std::string*>(lParam) + (extra ? "/1" : ""));
    return 1;
  }
  std::vector<std::string> told;
};

// The list's search link field is told the type-ahead text after each
// change made on the list's behalf: a character kept or taken back, a
// search again, Backspace and Return, a key that moves the line, a
// click, the focus.
TEST_F(ListField, ItsSearchLinkFieldIsToldEveryChangeOfTheTypeAheadText) {
  tqfListField* f = field();
  for (const char* t : {"alpha", "beta", "bravo"}) f->insertLine(0, t, 0);
  auto* shower = made<searchshower>(qrect{175, 10, 179, 50}, 0);
  f->setsearchlink(shower);
  focus(f);
  EXPECT_EQ(shower->told, (std::vector<std::string>{""})) << "the focus cleared it";
  shower->told.clear();
  type("b");
  type("z");
  type("+");
  key(vkBackspace);
  // The first character on this list clears what another list left.
  EXPECT_EQ(shower->told, (std::vector<std::string>{"", "B", "BZ", "B", "B", ""}));
  // Return takes from the text as Backspace does: without Backspace
  // clearing all, its last character.
  f->setoption(tqfListField::kBackspaceClearsAll, false);
  shower->told.clear();
  type("br");
  key(vkReturn);
  EXPECT_EQ(tqfListField::searchtext(), "B");
  EXPECT_EQ(shower->told, (std::vector<std::string>{"B", "BR", "B"}));
  key(vkBackspace);
  ASSERT_EQ(f->curLine(), 3);
  shower->told.clear();
  key(vkUp);
  EXPECT_EQ(shower->told, (std::vector<std::string>{""}));
  EXPECT_EQ(f->curLine(), 2);
  shower->told.clear();
  click(f, 20, 5);
  EXPECT_EQ(shower->told, (std::vector<std::string>{""}));
  // Without a link nothing is told.
  f->setsearchlink(nullptr);
  shower->told.clear();
  type("a");
  EXPECT_TRUE(shower->told.empty());
}

TEST_F(ListField, TypeAheadFindsLinesByPiecesAndSteps) {
  tqfListField* f = field();
  for (const char* t : {"alpha", "beta", "bravo", "  charlie", "Brown", "bravado"}) f->insertLine(0, t, 0);
  focus(f);
  type("b");
  EXPECT_EQ(f->curLine(), 2);
  EXPECT_EQ(tqfListField::searchtext(), "B");
  type("r");
  EXPECT_EQ(f->curLine(), 3);
  type("o");
  EXPECT_EQ(f->curLine(), 5);
  // A character that finds no line goes again; the line stays.
  type("z");
  EXPECT_EQ(tqfListField::searchtext(), "BRO");
  EXPECT_EQ(f->curLine(), 5);
  key(vkBackspace);
  EXPECT_EQ(tqfListField::searchtext(), "");
  // Blanks before a line do not count.
  type("c");
  EXPECT_EQ(f->curLine(), 4);
  key(vkBackspace);
  // Pieces: "BRA" starting the line and "DO" in it.
  type("bra*do");
  EXPECT_EQ(f->curLine(), 6);
  // "-" searches again backwards from the current line, "+" forwards.
  key(vkBackspace);
  type("br");
  EXPECT_EQ(f->curLine(), 3);
  type("+");
  EXPECT_EQ(f->curLine(), 5);
  type("+");
  EXPECT_EQ(f->curLine(), 6);
  type("-");
  EXPECT_EQ(f->curLine(), 5);
  EXPECT_EQ(tqfListField::searchtext(), "BR");
  // Styled lines are searched without their escapes.
  EXPECT_EQ(tqfListField::stripEscapes("\x1b\x01" "000000FF#red and \x1b\x02" "00000001#bold"), "red and bold");
  EXPECT_EQ(tqfListField::stripEscapes("cut\x1b\x01" "00"), "cut");
  tqfListField* styled = field(tqfListField::kStyledText);
  styled->insertLine(0, "plain", 0);
  styled->insertLine(0, "\x1b\x01" "000000FF#Quick", 0);
  focus(styled);
  type("q");
  EXPECT_EQ(styled->curLine(), 2);
}

TEST_F(ListField, AGridsRowPaintingKeepsTheScrollStateAndPointsFindLines) {
  tqfListField* f = field();
  fill(f, 50);
  f->scrollToLine(20, 1, 0);
  ASSERT_EQ(f->topline(), 20);
  long min = 0, max = 0, page = 0;
  WNDgetScrollRange(f->hwnd(), 1, &min, &max, &page);
  // Saved, the bars stand at their start while other data shows.
  EXPECT_EQ(f->WndProc(f->hwnd(), 1060, 0, 0, 0), 1u);
  EXPECT_EQ(f->topline(), 1);
  f->insertLine(0, "more", 0);
  EXPECT_EQ(f->WndProc(f->hwnd(), 1061, 0, 0, 0), 1u);
  EXPECT_EQ(f->topline(), 20);
  long min2 = 0, max2 = 0, page2 = 0;
  WNDgetScrollRange(f->hwnd(), 1, &min2, &max2, &page2);
  EXPECT_EQ(std::vector<long>({min2, max2, page2}), std::vector<long>({min, max, page}));
  // 1059 takes the ranges from the list as it is now.
  EXPECT_EQ(f->WndProc(f->hwnd(), 1059, 0, 0, 0), 1u);
  WNDgetScrollRange(f->hwnd(), 1, &min2, &max2, &page2);
  EXPECT_EQ(max2, 51);
  // The line under a point, 2.5 lines below the top line.
  const int32_t xy[2] = {5, f->lineheight() * 5 / 2};
  fldval line;
  EXPECT_EQ(f->WndProc(f->hwnd(), 1041, 3, reinterpret_cast<unsigned long>(xy), reinterpret_cast<unsigned long>(&line)), 1u);
  EXPECT_EQ(line.getlong(), 22);
}

// A list the field shows but does not own, filled behind its back (as a
// method fills a bound list in $construct): painted, the field's range
// follows the lines, and again when they go.
TEST_F(ListField, TheScrollRangeFollowsAListFilledBehindTheField) {
  tqfListField* f = field();
  qlist bound;
  ASSERT_EQ(bound.clear(listText), 0);
  f->setLocalList(bound, 0);
  const auto range = [&] {
    long first = 0, end = 0, page = 0;
    WNDgetScrollRange(f->hwnd(), 1, &first, &end, &page);
    return end;
  };
  wndevents::updateWindows();
  const long none = range();
  for (int32_t i = 1; i <= 40; i++) {
    str255 t("a line", kCsetPlatform);
    bound.insline(i, &t, 0);
  }
  f->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_EQ(range(), 40);
  f->scrollToLine(40, 0, 0);
  EXPECT_GT(f->topline(), 1) << "the last lines can be scrolled to";
  bound.empty();
  f->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_EQ(range(), none);
  f->setLocalList(qlist(), 0);
  bound = qnil;
}

TEST_F(ListField, AHundredThousandLinesScrollPaintingOnlyTheLinesThatShow) {
  tqfListField* f = field();
  fill(f, 100000);
  wndevents::updateWindows();
  int32_t first = 0, last = 0;
  f->getVisRange(first, last);
  const int64_t shown = last - first + 1;
  const int64_t before = f->paintedlines();
  for (int i = 0; i < 20; i++) {
    f->scroll(f->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
    wndevents::updateWindows();
  }
  EXPECT_LE(f->paintedlines() - before, 20 * shown);
  f->setcline(99999, 1, 1, 0);
  wndevents::updateWindows();
  f->getVisRange(first, last);
  EXPECT_GE(99999, first);
  EXPECT_LE(99999, last);
}

}  // namespace

namespace {
TEST_F(ListField, CommandBracketsEnlargeAndShrinkTheFontAndLines) {
  tqfListField* f = field();
  focus(f);
  const int16_t size = f->textspec().font.size;
  const int32_t height = f->lineheight();
  qkey bigger = makekey(static_cast<uchar>(']'), 0, 0, 1);
  WNDdoKeyMessage(&bigger, kWMkeyDown);
  EXPECT_GT(f->textspec().font.size, size);
  EXPECT_GT(f->lineheight(), height) << "the lines follow the font";
  qkey smaller = makekey(static_cast<uchar>('['), 0, 0, 1);
  WNDdoKeyMessage(&smaller, kWMkeyDown);
  EXPECT_EQ(f->textspec().font.size, size);
  EXPECT_EQ(f->lineheight(), height);
}
}  // namespace

namespace {
// A drag starts only from a selected line and carries the list; a drop
// over the list finds its line and shows it without changing the
// selection.
TEST_F(ListField, DragsCarryTheListAndDropsShowTheirLine) {
  tqfListField* f = field(tqfListField::kMultipleSelect | tqfListField::kDropOnLines);
  fill(f, 8);
  f->setdragmode(1);
  f->selectLine(2, 1);
  wndevents::updateWindows();
  const int32_t h = f->lineheight();
  qpoint onTwo{static_cast<int16_t>(h + h / 2), 20}, onFour{static_cast<int16_t>(3 * h + h / 2), 20};
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMayStartMoved, reinterpret_cast<unsigned long>(&onTwo), 1));
  EXPECT_FALSE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMayStartMoved, reinterpret_cast<unsigned long>(&onFour), 1))
      << "not from a line that is not selected";
  FLDdragDrop drag;
  ASSERT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
  lsttype* carried = drag.getDragValue(0).getlist(0, 1, 0);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->linecnt(), 8);
  drag.droppoint = onFour;
  f->dragDrop(f->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1);
  EXPECT_EQ(drag.foundpart, 4);
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(f->dropoverline(), 4);
  EXPECT_FALSE(f->isLineSelected(4)) << "the feedback leaves the selection";
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(f->dropoverline(), 0);
  qrect inner{0, 0, 99, 99};
  EXPECT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragInnerRect, reinterpret_cast<unsigned long>(&inner), 1));
  EXPECT_EQ(inner.top, 8);
  EXPECT_EQ(inner.right, 99 - 15) << "beside the vertical scroll bar";
}

// The drag image: the line pressed as it shows, a count line below it for
// more than one selected line; it hangs from the mouse as the line lies.
TEST_F(ListField, TheDragImageShowsTheLineAndCountsTheOthers) {
  tqfListField* f = field(tqfListField::kMultipleSelect);
  fill(f, 8);
  f->setdragmode(1);
  const int32_t h = f->lineheight();
  struct row {
    std::vector<int32_t> selected;
    int32_t height;
  };
  for (const row& r : {row{{3}, h}, row{{3, 4}, 2 * h}, row{{2, 3, 5}, 2 * h}}) {
    f->setAllSelected(0);
    for (int32_t l : r.selected) f->selectLine(l, 1);
    FLDdragDrop drag;
    drag.source = qpoint{static_cast<int16_t>(2 * h + 3), 30};
    ASSERT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMakeImage, reinterpret_cast<unsigned long>(&drag), 1));
    ASSERT_TRUE(GDIisRealBitmap(drag.picture));
    EXPECT_EQ(drag.picture->height, r.height) << r.selected.size();
    EXPECT_EQ(drag.pictureoffset.v, 2 * h - (2 * h + 3)) << "the line's top from the mouse";
    EXPECT_EQ(drag.pictureoffset.h, -30);
    if (r.selected.size() == 3) {
      cairo_surface_t* s = fieldtest::surfaceof(drag.picture);
      EXPECT_TRUE(golden::matches(s, "list_drag_image", golden::tolerance{8, 60}));
      cairo_surface_destroy(s);
    }
  }
  // Pressed on a line that is not selected, the first selected one goes.
  f->setAllSelected(0);
  f->selectLine(6, 1);
  FLDdragDrop drag;
  drag.source = qpoint{static_cast<int16_t>(h / 2), 30};
  ASSERT_TRUE(f->dragDrop(f->hwnd(), kMsgDragDrop, kDragMakeImage, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(drag.pictureoffset.v, 5 * h - h / 2);
}

// A line selection a method queued (event 112, its line as the value).
TEST_F(ListField, QueuedLineSelectionsFollowTheirKeys) {
  tqfListField* f = field(tqfListField::kMultipleSelect);
  fill(f, 8);
  focus(f);
  const auto queue = [&](tqfld* to, const qkey& k, int32_t line) {
    tqcmd* replacement = nullptr;
    to->sendEvent(112, 0, k, replacement, line);
    const bool swallowed = replacement != nullptr;
    delete replacement;
    return swallowed;
  };
  const auto selected = [&] {
    std::vector<int32_t> out;
    for (int32_t l = 1; l <= 8; l++)
      if (f->isLineSelected(l)) out.push_back(l);
    return out;
  };
  f->selectLine(1, 1);
  EXPECT_FALSE(queue(f, makekey(), 4));
  EXPECT_EQ(selected(), (std::vector<int32_t>{4})) << "a plain key selects the line alone";
  EXPECT_EQ(f->curLine(), 4);
  queue(f, makekey(static_cast<uchar>('a'), 1, 0, 0), 6);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 5, 6})) << "shift runs from the current line";
  EXPECT_EQ(f->curLine(), 4) << "the current line stays";
  queue(f, makekey(static_cast<uchar>(255), 0, 0, 0), 5);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 6})) << "character 255 takes a selection away";
  queue(f, makekey(static_cast<uchar>('a'), 0, 0, 1), 8);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 6, 8})) << "with command the others stay";
  // A single selection takes the line for character 1 only.
  tqfListField* single = field();
  fill(single, 5);
  focus(single);
  queue(single, makekey(static_cast<uchar>('a'), 0, 0, 0), 3);
  EXPECT_NE(single->curLine(), 3);
  queue(single, makekey(static_cast<uchar>(1), 0, 0, 0), 3);
  EXPECT_EQ(single->curLine(), 3);
  // For a field that is not current the event is swallowed.
  EXPECT_TRUE(queue(f, makekey(), 2));
  EXPECT_FALSE(f->isLineSelected(2));
}

}  // namespace
