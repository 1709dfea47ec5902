// The headed list box: columns from heading texts, boundaries and their
// hit test, and on the offscreen window layer its picture, heading presses
// and column resizes by the mouse with their events, hidden columns, and
// its headings and widths through the notation.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <string>
#include <utility>
#include <vector>

#include "fields/tests/textfieldfx.h"
#include "core/data/crbtype.h"
#include "fields/stdfields.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tqfeditlistcol.h"
#include "library/convrecords.h"
#include "fields/fldhelps.h"
#include "fields/tqfhlist.h"
#include "platform/tests/golden.h"
#include "platform/fontmetrics.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

class HeadedList : public fieldtest::textfieldfx<300, 160> {
 protected:
  tqfHList* field(const std::string& headings) {
    auto* f = made<tqfHList>(qrect{10, 10, 149, 289}, kWSvScroll);
    f->setColumnNames(headings);
    f->setUpScrollRange(1);
    return f;
  }
  void drag(tqfld* f, int32_t x0, int32_t x1, int32_t y, bool shift = false) {
    const int held = shift ? kShift : kNoKey;
    mouse(f, x0, y, SDL_MOUSEBUTTONDOWN, 1, held);
    mouse(f, x1, y, SDL_MOUSEMOTION, 1, held);
    mouse(f, x1, y, SDL_MOUSEBUTTONUP, 1, held);
  }
};

TEST_F(HeadedList, HeadingTextsGiveColumnsOfWidthsInW) {
  tqfHList* f = field("");
  const int32_t w = GDIcharWidth('W', &f->textspec());
  struct row {
    const char* text;
    std::vector<int32_t> widths;
  } rows[] = {
      {"Name+Size", {50}},           // text after the last "+" is no heading
      {"Name+Size+", {50, 50}},
      {"Name,5+Size+", {5 * w, 50}},
      {"Name,xy+", {0}},             // an unreadable width is 0
      {"NoPlus", {}},
  };
  for (const row& r : rows) {
    f->setColumnNames(r.text);
    std::vector<int32_t> widths;
    for (int32_t k = 0; k < f->columnCount(); k++) widths.push_back(f->columnat(k).width);
    EXPECT_EQ(widths, r.widths) << r.text;
  }
  f->setColumnNames("A,5+B,5+C,5+");
  EXPECT_EQ(f->bound(3), 15 * w);
  EXPECT_EQ(f->findColumnSeparator(5 * w + 2), 1);
  EXPECT_EQ(f->findColumnSeparator(10 * w - 3), 2);
  // The right end of the last column is not a separator.
  EXPECT_EQ(f->findColumnSeparator(15 * w), -1);
  EXPECT_EQ(f->headingstext(), "A,B,C");
}

TEST_F(HeadedList, DrawsItsHeadingAndCellsAsItsGoldenPicture) {
  tqfHList* f = field("Name,10+Size,6+Kind+");
  f->setColumnJst(1, kJstRight);
  f->setSortColumn(0, false);
  for (const char* l : {"alpha.txt\t12 KB\tText", "beta.png\t340 KB\tPicture", "gamma\t1 KB\tFolder"})
    f->insertLine(0, l, 0);
  for (int i = 4; i <= 12; i++) f->insertLine(0, "file" + std::to_string(i) + "\t" + std::to_string(i) + " KB\tText", 0);
  f->setcline(2, 1, 1, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "headed_list", golden::tolerance{8, 60}));
  EXPECT_EQ(f->celltext(2, 2), "340 KB");
  // Scrolling down and back leaves the heading and the lines as they were.
  f->scroll(f->hwnd(), kWMvScroll, kSBlineDown, 0, 0);
  wndevents::updateWindows();
  EXPECT_EQ(f->topline(), 2);
  f->scroll(f->hwnd(), kWMvScroll, kSBlineUp, 0, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "headed_list", golden::tolerance{8, 60}));
  // A click on a line below the heading makes it current.
  mouse(f, 20, f->headingheight() + f->lineheight() * 2 + 2, SDL_MOUSEBUTTONDOWN);
  mouse(f, 20, f->headingheight() + f->lineheight() * 2 + 2, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(f->curLine(), 3);
}

// The heading is 17 pixels high for fonts up to 13 points; above, the
// heading font's height and 6, the font bold only for a bold heading (a
// serif font whose bold face is a pixel taller tells them apart).
TEST_F(HeadedList, ItsHeadingIsAsHighAsItsHeadingFont) {
  const auto serif = [](int16_t size) { return qfnt{size, xFONTgetFontNumber("DejaVu Serif"), 0, 0, 0}; };
  const auto height = [](const qfnt& font, uchar style) {
    const FontInfo info = xFONTgetFontInfo(font, style);
    return info.ascent + info.descent + info.leading;
  };
  ASSERT_NE(height(serif(16), 0), height(serif(16), kStyleBold));
  struct row {
    int16_t size;
    bool bold;
  } rows[] = {{11, false}, {13, true}, {16, false}, {16, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.size << (r.bold ? " bold" : ""));
    auto record = fieldtest::fieldrecord();
    tqfHList* model = field("Name+");
    fldval bold;
    bold.setlong(r.bold ? 1 : 0);
    ASSERT_EQ(assignanswer(model, 268, bold), 1);
    model->udSaveField(record.get());
    FLDcreateStruct c = place(qrect{10, 10, 149, 289}, kWSvScroll);
    tqfHList* f = tqfHList::makefld(record.get(), c, locptype{});
    f->setTextSpec(GDItextSpecStruct{serif(r.size), 0, 0, 0x000000});
    ASSERT_TRUE(f->setup(&c));
    EXPECT_EQ(f->headingheight(), r.size <= 13 ? 17 : height(serif(r.size), r.bold ? kStyleBold : 0) + 6);
  }
}

TEST_F(HeadedList, HeadingsArePressedAndColumnsResizedByTheMouse) {
  tqfHList* f = field("A,5+B,5+C,5+");
  const int32_t w = GDIcharWidth('W', &f->textspec());
  const int32_t y = f->headingheight() / 2;
  // Dragging the first boundary 10 pixels right widens the first column.
  drag(f, 5 * w, 5 * w + 10, y);
  EXPECT_EQ(f->columnat(0).width, 5 * w + 10);
  EXPECT_EQ(f->bound(3), 15 * w + 10);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{86}));
  // Never narrower than 4 pixels.
  drag(f, f->bound(1), 0, y);
  EXPECT_EQ(f->columnat(0).width, 4);
  // With shift the column right of the boundary is resized.
  const int32_t second = f->columnat(1).width;
  drag(f, f->bound(2), f->bound(2) + 8, y, true);
  EXPECT_EQ(f->columnat(2).width, 5 * w - 8);
  EXPECT_EQ(f->columnat(1).width, second);
  // A click right of the last column presses the last heading (a list of
  // no user window tells its own hook, not a method: see below).
  events.codes.clear();
  mouse(f, 220, y, SDL_MOUSEBUTTONDOWN);
  EXPECT_TRUE(f->columnat(2).flags & tqfHList::kPressed);
  mouse(f, 220, y, SDL_MOUSEBUTTONUP);
  EXPECT_TRUE(events.codes.empty());
  EXPECT_TRUE(f->columnat(2).flags & tqfHList::kCurrent);
  // Released outside the heading: no event, but the current mark moves.
  events.codes.clear();
  const int32_t middle = (f->bound(1) + f->bound(2)) / 2;
  mouse(f, middle, y, SDL_MOUSEBUTTONDOWN);
  mouse(f, middle, 100, SDL_MOUSEMOTION);
  mouse(f, middle, 100, SDL_MOUSEBUTTONUP);
  EXPECT_TRUE(events.codes.empty());
  EXPECT_TRUE(f->columnat(1).flags & tqfHList::kCurrent);
  EXPECT_FALSE(f->columnat(2).flags & tqfHList::kCurrent);
}

// The theme tracks the mouse: the heading under it is hot and drawn so,
// moving with it from heading to heading and dropped when the mouse leaves
// the heading or presses; a heading released inside stays hot.
TEST_F(HeadedList, TheHeadingUnderTheMouseIsHot) {
  ASSERT_TRUE(WNDgetThemeState(nullptr) & kThemeHotTracking);
  auto* f = made<tqfHList>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("A,8+B,8+C+");
  for (int i = 1; i <= 5; i++) f->insertLine(0, "line " + std::to_string(i), 0);
  wndevents::updateWindows();
  const int32_t w = GDIcharWidth('W', &f->textspec()), y = f->headingheight() / 2;
  mouse(f, 4 * w, y, SDL_MOUSEMOTION, 1);
  EXPECT_EQ(f->hotcolumn(), 0);
  EXPECT_TRUE(WNDhasCapture(f->hwnd(), kCaptureMouse)) << "the heading holds the mouse while hot";
  // The shade of a heading's face, just below its top.
  const auto face = [&](int32_t x) {
    wndevents::updateWindows();
    qpoint at{3, static_cast<int16_t>(x)};
    WNDmapWindowPoint(f->hwnd(), top->hwnd(), &at);
    return wndfx::pixel(os, at.h, at.v);
  };
  EXPECT_EQ(face(12 * w), theme::kHeader);
  mouse(f, 12 * w, y, SDL_MOUSEMOTION, 1);
  EXPECT_EQ(f->hotcolumn(), 1);
  EXPECT_EQ(face(12 * w), theme::kHeaderHot);
  EXPECT_EQ(face(20 * w), theme::kHeader);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "hlist_hot_heading", golden::tolerance{8, 60}));
  mouse(f, 12 * w, f->headingheight() + 20, SDL_MOUSEMOTION, 1);
  EXPECT_EQ(f->hotcolumn(), -1) << "left for the lines";
  EXPECT_EQ(face(12 * w), theme::kHeader);
  EXPECT_FALSE(WNDhasCapture(f->hwnd(), kCaptureMouse));
  mouse(f, 20 * w, y, SDL_MOUSEMOTION, 1);
  EXPECT_EQ(f->hotcolumn(), 2) << "the last heading";
  // A press drops it; released inside, the pressed heading is hot.
  mouse(f, 4 * w, y, SDL_MOUSEBUTTONDOWN, 1);
  EXPECT_EQ(f->hotcolumn(), -1);
  mouse(f, 4 * w, y, SDL_MOUSEBUTTONUP, 1);
  EXPECT_EQ(f->hotcolumn(), 0);
  EXPECT_TRUE(WNDhasCapture(f->hwnd(), kCaptureMouse));
  mouse(f, 4 * w, f->headingheight() + 20, SDL_MOUSEMOTION, 1);
  EXPECT_EQ(f->hotcolumn(), -1);
  EXPECT_FALSE(WNDhasCapture(f->hwnd(), kCaptureMouse));
}

TEST_F(HeadedList, HeadingsAndWidthsGoThroughTheNotation) {
  tqfHList* f = field("One,5+Two+Three+");
  const int32_t w = GDIcharWidth('W', &f->textspec());
  EXPECT_EQ(gettext(f, 366), "One,Two,Three");
  EXPECT_EQ(gettext(f, 657), std::to_string(5 * w) + ",50,50");
  assigntext(f, 657, "30,,x");
  EXPECT_EQ(gettext(f, 657), "30,50,0");
  EXPECT_EQ(f->bound(3), 80);
  // A hidden column keeps its width, shown as its saved one.
  f->setColVis(0, false);
  EXPECT_EQ(f->bound(1), 0);
  EXPECT_EQ(gettext(f, 657), "30,50,0");
  f->setColVis(0, true);
  EXPECT_EQ(f->bound(1), 30);
  assigntext(f, 366, "Uno,Dos");
  EXPECT_EQ(gettext(f, 366), "Uno,Dos");
  EXPECT_EQ(f->columnat(2).name, "");
}

TEST_F(HeadedList, ItsRecordHoldsItsColumnsAndWritesBackAsItWasRead) {
  tqfHList* f = field("Name,10+Size,6+Kind+");
  f->setheadingclickable(false);
  f->setRowLines(true);
  f->setColVis(2, false);
  auto record = fieldtest::fieldrecord();
  f->udSaveField(record.get());
  EXPECT_EQ(record->getlong(convrec::kObjType), tqfHList::kFieldType);
  const auto own = [&](crbtype* r, short col) { return FLDgetrowlong(r, tqfHList::kColOwnRow, col); };
  EXPECT_EQ(own(record.get(), 1), 3);
  EXPECT_EQ(own(record.get(), 2), 50);
  const auto flags = static_cast<uint32_t>(own(record.get(), 3));
  EXPECT_EQ(flags & tqfHList::kRecClickable, 0u);
  EXPECT_EQ(flags & (tqfHList::kRecColumnLines | tqfHList::kRecSizable | tqfHList::kRecRowLines | tqfHList::kRecHeadColour |
                     tqfHList::kRecHeadTextColour),
            tqfHList::kRecColumnLines | tqfHList::kRecSizable | tqfHList::kRecRowLines | tqfHList::kRecHeadColour |
                tqfHList::kRecHeadTextColour);
  EXPECT_EQ(own(record.get(), 6), 255);
  // Made from it: the same columns (the hidden one of no width).
  FLDcreateStruct c = place(qrect{10, 10, 149, 289}, kWSvScroll);
  tqfHList* again = tqfHList::makefld(record.get(), c, locptype{});
  ASSERT_TRUE(again->setup(&c));
  again->applyrecord(record.get(), nullptr, locptype{}, nullptr);
  ASSERT_EQ(again->columnCount(), 3);
  for (int32_t k = 0; k < 3; k++) {
    EXPECT_EQ(again->columnat(k).name, f->columnat(k).name) << k;
    EXPECT_EQ(again->bound(k + 1), f->bound(k + 1)) << k;
  }
  EXPECT_TRUE(again->options() & tqfListField::kRowLines);
  // Written again over its record: the same bytes.
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  ASSERT_EQ(record->getreclen(), twice->getreclen());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
}

// A cell of a line's text: past its column's tabs or a column jump into
// it, up to the next tab or a jump elsewhere; escapes stepped over by their
// payloads (9 characters a unit in text form, bytes in binary form).
TEST(HeadedListCells, CellsAreFoundPastTabsEscapesAndColumnJumps) {
  const std::string esc = "\x1b";
  const auto jump = [&](int column) {
    char digits[10];
    std::snprintf(digits, sizeof digits, "%08X#", column);
    return esc + "\x07" + digits;
  };
  const std::string bold = esc + "\x01" + "00000001#";
  const std::string twounits = esc + "\x0c" + "00000001#00000002#";
  struct row {
    std::string text;
    int32_t column;
    uchar strip;
    std::string cell;
  } rows[] = {
      {"a\tb\tc", 2, 0, "b"},
      {"a\tb\tc", 4, 0, ""},
      {"a\t" + bold + "b\tc", 2, 0, bold + "b"},
      {"a\t" + bold + "b\tc", 2, 1, "b"},
      // A tab inside an escape's payload counts as no tab.
      {twounits + "x\ty", 2, 0, "y"},
      // A jump into column 3 gives it with only one tab before.
      {"a\tb" + jump(2) + "z", 3, 0, "z"},
      {"a\tb" + jump(2) + "z", 2, 0, "b"},
      // A jump into this very column at the start is stepped over.
      {jump(0) + "a\tb", 1, 0, "a"},
      // A jump's digits need their "#": else it is an escape of no payload.
      {"a" + esc + "\x07" + "0000000", 1, 0, "a" + esc + "\x07" + "0000000"},
      {std::string(300, 'w'), 1, 0, std::string(255, 'w')},
  };
  for (const row& r : rows) EXPECT_EQ(tqfHList::cellOfText(r.text, r.column, true, r.strip), r.cell) << r.text;
  // In binary form a jump's column is a 16-bit number; at the end of the
  // text the escape is skipped.
  const uint16_t three = 2;
  std::string binary = "a" + esc + "\x07" + std::string(reinterpret_cast<const char*>(&three), 2) + "z";
  EXPECT_EQ(tqfHList::cellOfText(binary, 3, false, 0), "z");
  EXPECT_EQ(tqfHList::cellOfText("a" + esc + "\x07", 1, false, 0), "a");
  EXPECT_EQ(tqfHList::cellOfText(esc + "\x02" + "\t" + "b\tc", 2, false, 0), "c") << "a one-byte payload";
}

// The list's cells as its editor, its tips and its drawing take them: a
// styled line's escapes out of the text to edit, a jump's cell in its
// column.
TEST_F(HeadedList, ItsEditorTakesACellsTextWithoutItsEscapes) {
  tqfHList* f = field("Name,6+Size,6+Kind+");
  f->setoption(tqfListField::kStyledText, true);
  f->insertLine(0, "alpha\t\x1b\x01" "00000001#big\x1b\x07" "00000002#text", 0);
  EXPECT_EQ(f->celltext(1, 3), "text");
  EXPECT_EQ(f->getEditText(1, 2, 1), "big");
  focus(f);
  ASSERT_TRUE(f->editText(1, 2));
  ASSERT_NE(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(tqfEditListColumn::open()->gettext(), "big");
  key(vkEscape);
  // Drawn, the escapes colour and embolden the cells' texts.
  f->insertLine(0, "\x1b\x01" "000000CC#red\t\x1b\x02" "00000001#bold\tplain", 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "hlist_styled_cells", golden::tolerance{8, 60}));
  // The type-ahead search reads a styled line without its escapes and
  // tabs: "alphab" finds the first line
  // (the search moves the current line there).
  f->setcline(0, 1, 0, 0);
  tqfListField::clearSearchBuffer();
  for (const char c : std::string("alphab")) ASSERT_TRUE(f->listSearch(static_cast<uchar>(c))) << c;
  EXPECT_EQ(f->curLine(), 1);
  tqfListField::clearSearchBuffer();
  // At most the list's most characters to edit (276): the text is cut and
  // typing stops there.
  f->insertLine(0, "abcdef\tx", 0);
  fldval most;
  most.setlong(4);
  ASSERT_EQ(assignanswer(f, 276, most), 1);
  ASSERT_TRUE(f->editText(3, 1));
  EXPECT_EQ(tqfEditListColumn::open()->gettext(), "abcd");
  key(vkEnd);
  type("gh");
  EXPECT_EQ(tqfEditListColumn::open()->gettext(), "abcd");
  key(vkEscape);
}

// A headed list that notes the texts its editor hands back, accepting them
// or not.
class editinglist : public tqfHList {
 public:
  using tqfHList::tqfHList;
  using tqfHList::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == kMsgEdit && wParam == kEdAccept) {
      const auto* record = reinterpret_cast<const tqfEditListColumn::commit*>(lParam);
      commits.push_back(std::to_string(record->line) + "," + std::to_string(record->column) + ":" + record->text);
      return accept ? 1 : 0;
    }
    if (message == kMsgEdit && wParam == kEdEnded) ends++;
    return tqfHList::WndProc(message, wParam, lParam);
  }
  std::vector<std::string> commits;
  int ends = 0;
  bool accept = true;
};

TEST_F(HeadedList, ACellIsEditedInPlaceAndItsTextHandedBack) {
  auto* f = made<editinglist>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("Name,6+Size,6+Kind+");
  for (const char* l : {"alpha.txt\t12 KB\tText", "beta.png\t340 KB\tPicture"}) f->insertLine(0, l, 0);
  focus(f);
  ASSERT_TRUE(f->editText(2, 2));
  tqfEditListColumn* editor = tqfEditListColumn::open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->gettext(), "340 KB");
  EXPECT_EQ(editor->selfirst(), 0);
  EXPECT_EQ(editor->sellast(), 6);
  EXPECT_EQ(tqfld::smCurField, editor);
  EXPECT_FALSE(f->editText(1, 1)) << "one editor at a time";
  // Typed over and confirmed: the text goes to the list, which keeps its
  // line as it was (its method stores the text).
  type("1 MB");
  key(vkReturn);
  EXPECT_EQ(f->commits, (std::vector<std::string>{"2,2:1 MB"}));
  EXPECT_EQ(f->ends, 1);
  EXPECT_EQ(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(tqfld::smCurField, f);
  EXPECT_EQ(f->celltext(2, 2), "340 KB");
  EXPECT_EQ(f->editline(), 0);
  // A refused text keeps the editor open; the cancel key ends it unsent.
  f->accept = false;
  ASSERT_TRUE(f->editText(1, 1));
  type("x");
  key(vkReturn);
  ASSERT_NE(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(tqfEditListColumn::open()->gettext(), "x");
  key(vkEscape);
  EXPECT_EQ(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(f->commits.size(), 2u);
  EXPECT_EQ(f->ends, 2);
  // A long text wraps and the editor grows by lines.
  ASSERT_TRUE(f->editText(1, 1));
  editor = tqfEditListColumn::open();
  type("a long name ");
  type("that wraps");
  EXPECT_GT(editor->shownlines(), 1);
  key(vkEscape);
}

// A headed list of a user window asks its methods whether a cell may be
// edited (69), whether its text is taken (70) and tells the end (71).
template <class List>
class userwindowlist : public List {
 public:
  explicit userwindowlist(FLDcreateStruct* c) : List(c) { this->state(3) |= tqfld::kState3UserDefined; }
};
using userlist = userwindowlist<tqfHList>;

TEST_F(HeadedList, AUserListsMethodsDecideTheEditing) {
  auto* f = made<userlist>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("Name,6+Size,6+");
  f->insertLine(0, "alpha\t1", 0);
  focus(f);
  events.codes.clear();
  events.discard = tqfHList::kEvMayEdit;
  EXPECT_FALSE(f->editText(1, 2)) << "event 69 refused";
  events.discard = tqfHList::kEvAcceptText;
  ASSERT_TRUE(f->editText(1, 2));
  type("2");
  key(vkReturn);
  EXPECT_NE(tqfEditListColumn::open(), nullptr) << "event 70 refused keeps the editor";
  events.discard = 0;
  key(vkReturn);
  EXPECT_EQ(tqfEditListColumn::open(), nullptr);
  std::vector<int32_t> editing;
  for (int32_t c : events.codes)
    if (c >= tqfHList::kEvMayEdit && c <= tqfHList::kEvEditEnded) editing.push_back(c);
  EXPECT_EQ(editing, (std::vector<int32_t>{69, 69, 70, 70, 71}));
  EXPECT_EQ(f->celltext(1, 2), "1") << "the list keeps its text: the method stores it";
}

// A list built on the headed list hears a heading click of its own
// (sub-message 5 with the column) and the editor about to open (6, whose
// cell it may move); a user window's list sends event 68 instead.
class hookedlist : public tqfHList {
 public:
  using tqfHList::tqfHList;
  using tqfHList::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == kMsgEdit && wParam == kEdHeadingClicked) clicked.push_back(static_cast<int32_t>(lParam));
    if (message == kMsgEdit && wParam == kEdAboutToEdit) {
      auto* record = reinterpret_cast<tqfEditListColumn::commit*>(lParam);
      about.push_back(std::to_string(record->line) + "," + std::to_string(record->column));
      offered = record->cell;
      record->cell.left += shift;
      record->cell.right += shift;
    }
    return tqfHList::WndProc(message, wParam, lParam);
  }
  std::vector<int32_t> clicked;
  std::vector<std::string> about;
  qrect offered{0, 0, 0, 0};
  int32_t shift = 0;
};

using userhookedlist = userwindowlist<hookedlist>;

TEST_F(HeadedList, HeadingClicksAndEditsReachTheHooksOfListsBuiltOnIt) {
  auto* f = made<hookedlist>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("A,5+B,5+C,5+");
  f->insertLine(0, "a\tb\tc", 0);
  const int32_t y = f->headingheight() / 2;
  const int32_t middle = (f->bound(1) + f->bound(2)) / 2;
  events.codes.clear();
  mouse(f, middle, y, SDL_MOUSEBUTTONDOWN);
  mouse(f, middle, y, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(f->clicked, (std::vector<int32_t>{2}));
  EXPECT_TRUE(events.codes.empty());
  // Released off the heading: no hook either.
  mouse(f, middle, y, SDL_MOUSEBUTTONDOWN);
  mouse(f, middle, 100, SDL_MOUSEMOTION);
  mouse(f, middle, 100, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(f->clicked.size(), 1u);
  // The editor opens over the cell the hook leaves.
  focus(f);
  const auto editorleft = [&] {
    qrect placed;
    WNDgetWindowRect(tqfEditListColumn::open()->hwnd(), &placed);
    key(vkEscape);
    return placed.left;
  };
  ASSERT_TRUE(f->editText(1, 3));
  const int32_t unmoved = editorleft();
  EXPECT_EQ(f->about, (std::vector<std::string>{"1,3"}));
  EXPECT_EQ(f->offered.left, f->bound(2));
  EXPECT_EQ(f->offered.right, f->bound(3) - 1);
  f->shift = 7;
  ASSERT_TRUE(f->editText(1, 3));
  EXPECT_EQ(editorleft(), unmoved + 7);
  // A user window's list runs event 68 and its hook hears nothing.
  f->setVisible(false);
  auto* u = made<userhookedlist>(qrect{10, 10, 149, 289}, kWSvScroll);
  u->setColumnNames("A,5+B,5+");
  events.codes.clear();
  mouse(u, 5, y, SDL_MOUSEBUTTONDOWN);
  mouse(u, 5, y, SDL_MOUSEBUTTONUP);
  // (The press took the focus from the editing list first: its event 4.)
  EXPECT_EQ(std::count(events.codes.begin(), events.codes.end(), 68), 1);
  EXPECT_TRUE(u->clicked.empty());
}

TEST_F(HeadedList, ACellWhoseTextDoesNotFitTipsItsWholeText) {
  tqfHList* f = field("Name,4+Size,8+");
  f->insertLine(0, "a very long file name.txt\t1 KB", 0);
  const int32_t y = f->headingheight() + f->lineheight() / 2;
  FLDtoolTip tip;
  tip.h = 5;
  tip.v = y;
  EXPECT_EQ(f->WndProc(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0), 0u);
  ASSERT_TRUE(tip.filled);
  EXPECT_EQ(std::string(tip.text.view()), "a very long file name.txt");
  EXPECT_EQ(tip.rect.left, 0);
  EXPECT_EQ(tip.rect.right, f->bound(1) - 1);
  // The size fits its column: no tip of the cell.
  FLDtoolTip fits;
  fits.h = f->bound(1) + 3;
  fits.v = y;
  f->WndProc(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&fits), 0);
  EXPECT_NE(std::string(fits.text.view()), "1 KB");
  // Cell tips off: none.
  f->setnocelltips(true);
  FLDtoolTip off;
  off.h = 5;
  off.v = y;
  f->WndProc(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&off), 0);
  EXPECT_NE(std::string(off.text.view()), "a very long file name.txt");
  // A list built on it may force them on even so.
  f->setforcecelltips(true);
  FLDtoolTip forced;
  forced.h = 5;
  forced.v = y;
  EXPECT_EQ(f->WndProc(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&forced), 0), 0u);
  EXPECT_EQ(std::string(forced.text.view()), "a very long file name.txt");
}

// Which columns show (1101) and which the user may hide (1102), as
// texts of the columns in order; then the column menu a right click on the
// heading opens: every named column, checked while shown, the hideable
// ones enabled; the line chosen hides or shows its column, its width kept.
class columnmenu final : public fldmenuservice {
 public:
  int32_t popuplines(int32_t resno, HWNDstruct*, const qpoint&, const std::vector<menuline>& given,
                     bool& opened) override {
    menu = resno;
    lines = given;
    opened = true;
    return pick;
  }
  int32_t menu = 0, pick = 0;
  std::vector<menuline> lines;
};

TEST_F(HeadedList, ColumnsShowAndHideThroughTheirAttributesAndTheColumnMenu) {
  tqfHList* f = field("Name,8+Town,8+,5+Phone,8+");
  ASSERT_EQ(f->columnCount(), 4);
  const auto setattr = [&](short attribute, const char* text) {
    fldval given;
    given.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(std::strlen(text)), 0);
    return assignanswer(f, attribute, given);
  };
  EXPECT_EQ(gettext(f, 1101), "1,1,1,1");
  struct row {
    short attribute;
    const char* given;
    int32_t answer;
    const char* shown;
    const char* hideable;
  };
  const row rows[] = {
      {1101, "1, 0", 1, "1,0,1,1", ""},
      {1101, ",,0", 1, "1,0,0,1", ""},
      {1101, "1,x,1", 0, "1,0,0,1", ""},  // stops at the letter
      {1101, "0,1,x", 0, "0,1,0,1", ""},  // what came before it stays
      {1101, "", 1, "1,1,1,1", ""},       // an empty text shows all
      {1102, "1, 4", 1, "1,1,1,1", "1,4"},
      {1102, "3", 0, "1,1,1,1", "1,4"},  // no heading: the marks stay
      {1102, "2,9", 0, "1,1,1,1", "1,4"},
      {1102, "2,,4", 0, "1,1,1,1", "1,4"},
      {1102, "2", 1, "1,1,1,1", "2"},
      {1102, "1,2,4", 1, "1,1,1,1", "1,2,4"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(setattr(r.attribute, r.given), r.answer) << r.attribute << " " << r.given;
    EXPECT_EQ(gettext(f, 1101), r.shown) << r.given;
    EXPECT_EQ(gettext(f, 1102), r.hideable) << r.given;
  }
  const int32_t townwidth = f->columnat(1).width;

  columnmenu menus;
  fldmenuservice* const before = setfldmenuservice(&menus);
  FLDcontextMenuRequest onheading;
  onheading.field = f;
  onheading.point = qpoint{5, 60};
  menus.pick = 2;
  fieldtest::inspectorlog inspector;
  EXPECT_EQ(f->contextMenuRequest(onheading), kCtxNone);
  EXPECT_EQ(inspector.shown, std::vector<short>{1101}) << "the inspector shows the new visibility";
  EXPECT_EQ(menus.menu, tqfHList::kMenuColumns);
  ASSERT_EQ(menus.lines.size(), 3u) << "the column without a heading is not listed";
  EXPECT_EQ(menus.lines[1].id, 2);
  EXPECT_EQ(menus.lines[1].text, "Town");
  EXPECT_TRUE(menus.lines[1].checked);
  EXPECT_TRUE(menus.lines[1].enabled);
  EXPECT_EQ(gettext(f, 1101), "1,0,1,1") << "Town hidden";
  EXPECT_EQ(f->bound(2), f->bound(1)) << "it takes no room";
  EXPECT_EQ(f->contextMenuRequest(onheading), kCtxNone);
  EXPECT_FALSE(menus.lines[1].checked);
  EXPECT_EQ(gettext(f, 1101), "1,1,1,1");
  EXPECT_EQ(f->columnat(1).width, townwidth) << "shown again at its width";
  // A column the user may not hide is listed disabled and changes nothing.
  ASSERT_EQ(setattr(1102, "1"), 1);
  menus.pick = 2;
  inspector.shown.clear();
  f->contextMenuRequest(onheading);
  EXPECT_FALSE(menus.lines[1].enabled);
  EXPECT_EQ(gettext(f, 1101), "1,1,1,1");
  EXPECT_TRUE(inspector.shown.empty());
  // Below the heading the lines' own menu goes on; so it does with no
  // column the user may hide.
  menus.menu = 0;
  FLDcontextMenuRequest online = onheading;
  online.point = qpoint{static_cast<int16_t>(f->headingheight() + 5), 60};
  f->contextMenuRequest(online);
  EXPECT_EQ(menus.menu, 0);
  ASSERT_EQ(setattr(1102, ""), 1);
  f->contextMenuRequest(onheading);
  EXPECT_EQ(menus.menu, 0);
  setfldmenuservice(before);
}

// The settings a headed list answers by number: each assigned reads
// back, the editor's most characters are kept below 256 and cut to 255
// above, a default width outside 5 to 500 is refused; the column count
// changes outside design too; the methods give and set a column's
// alignment (as constants 170 to 172) and the sort indicator.
TEST_F(HeadedList, ItsSettingsAndMethodsAnswerByNumber) {
  tqfHList* f = field("Name,8+Town,8+Phone,8+");
  const auto setlong = [&](short attribute, int32_t value) {
    fldval given;
    given.setlong(value);
    return assignanswer(f, attribute, given);
  };
  struct row {
    short attribute;
    int32_t given, answer, reads;
  };
  const row rows[] = {
      {266, 0, 1, 0},     {266, 1, 1, 1},      {267, 0, 1, 0},    {268, 1, 1, 1},     {269, 0, 1, 0},
      {276, 40, 1, 40},   {276, 0, 1, 0},      {276, -3, 1, -3},  {276, 900, 1, 255}, {287, 0xFF, 1, 0xFF},
      {741, 80, 1, 80},   {741, 4, 0, 80},     {741, 501, 0, 80}, {741, 500, 1, 500}, {818, 0xFF00, 1, 0xFF00},
      {993, 1, 1, 1},     {993, 0, 1, 0},      {1084, 1, 1, 1},   {1103, 1, 1, 1},    {623, 5, 1, 5},
      {623, 0, 0, 5},     {623, 2, 1, 2},
  };
  for (const row& r : rows) {
    EXPECT_EQ(setlong(r.attribute, r.given), r.answer) << r.attribute << " " << r.given;
    EXPECT_EQ(getlong(f, r.attribute), r.reads) << r.attribute << " " << r.given;
  }
  EXPECT_EQ(f->columnCount(), 2);

  // 599 sets column 2 right-aligned (the second constant of the group);
  // 598 reads it; a column out of range, or no constant of the group,
  // answers 0.
  fldval two, right, bad;
  two.setlong(2);
  right.setconstant(170, 172, 1);
  bad.setlong(7);
  EXPECT_EQ(fieldtest::callnumber(f, 599, {two, right}), 1);
  fldval got = fieldtest::callvalue(f, 598, {two});
  uchar ok = 0;
  EXPECT_EQ(got.getlong(170, 172, &ok), 1);
  EXPECT_TRUE(ok);
  fldval three;
  three.setlong(3);
  EXPECT_EQ(fieldtest::callnumber(f, 599, {three, right}), 0) << "only two columns now";
  EXPECT_EQ(fieldtest::callnumber(f, 599, {two, bad}), 0);
  // 1104: column 2 reversed, then none; a column past the count refused.
  fldval one, zero;
  one.setlong(1);
  zero.setlong(0);
  EXPECT_EQ(fieldtest::callnumber(f, 1104, {two, one}), 1);
  EXPECT_EQ(f->sortcolumn(), 1);
  EXPECT_EQ(fieldtest::callnumber(f, 1104, {zero}), 1);
  EXPECT_EQ(f->sortcolumn(), -1);
  EXPECT_EQ(fieldtest::callnumber(f, 1104, {three}), 0);
}

// With a selection column only that column's text shows a line selected;
// a press beside that text in a list of several selected lines starts a
// rubber band that deselects all and selects the lines whose text there
// lies across inside it, the band reaching two pixels into them; the
// release ends it with the click event. A press on the text selects as
// ever.
TEST_F(HeadedList, ASelectionColumnsRubberBandSelectsTheLinesItCovers) {
  tqfHList* f = field("Name,10+Size,6+");
  for (const char* l : {"ab\t1", "cd\t2", "ef\t3", "gh\t4", "ij\t5"}) f->insertLine(0, l, 0);
  f->setoption(tqfListField::kMultipleSelect, true);
  f->setUpScrollRange(1);
  fldval one;
  one.setlong(1);
  assign(f, 1086, one);
  EXPECT_EQ(getlong(f, 1086), 1);
  focus(f);
  const auto selected = [&] {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= f->lineCnt(); i++)
      if (f->isLineSelected(i)) out.push_back(i);
    return out;
  };
  const int32_t h = f->lineheight(), top = f->headingheight();
  const qrect text1 = f->getOneColRect(1);
  ASSERT_GT(text1.right, text1.left);
  EXPECT_LT(text1.right, f->bound(1) - 10) << "a short text leaves room beside it";
  const int32_t beside = text1.right + 6;
  // Press beside line 1's text, drag left past it and down into line 3.
  events.codes.clear();
  mouse(f, beside, top + h / 2, SDL_MOUSEBUTTONDOWN);
  EXPECT_TRUE(f->bandselecting());
  EXPECT_TRUE(selected().empty());
  mouse(f, 0, top + 2 * h + h / 2, SDL_MOUSEMOTION);
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(f->shownCurLine(), 3);
  // Only a pixel into line 3: it goes again.
  mouse(f, 0, top + 2 * h, SDL_MOUSEMOTION);
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2}));
  // Not wide enough to hold line 2's text: none.
  mouse(f, text1.right - 3, top + 2 * h + h / 2, SDL_MOUSEMOTION);
  EXPECT_TRUE(selected().empty());
  mouse(f, 0, top + 1 * h + h / 2, SDL_MOUSEMOTION);
  mouse(f, 0, top + 1 * h + h / 2, SDL_MOUSEBUTTONUP);
  EXPECT_FALSE(f->bandselecting());
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(events.codes, (std::vector<int32_t>{5}));
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "hlist_select_column", golden::tolerance{8, 60}));
  // A press on line 4's text in that column selects it alone.
  click(f, text1.left + 3, top + 3 * h + h / 2);
  EXPECT_FALSE(f->bandselecting());
  EXPECT_EQ(selected(), (std::vector<int32_t>{4}));
}

// Method 265 gives a cell's text (the current line and column 1 by
// default; escapes stripped unless asked not to; empty past the last
// visible column); 279 opens the editor on the current line's cell, only
// for the current field, or after making the field current when asked.
TEST_F(HeadedList, ACellsTextAndEditorThroughItsMethods) {
  auto* f = made<editinglist>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("Name,6+Size,6+Kind+");
  for (const char* l : {"alpha.txt\t12 KB\tText", "beta.png\t340 KB\tPicture"}) f->insertLine(0, l, 0);
  f->setcline(2, 0, 0, 0);
  const auto text = [&](std::vector<fldval> parameters) {
    fldval result = fieldtest::callvalue(f, 265, std::move(parameters));
    str255 s;
    result.getchar(s, 0);
    return std::string(s.view());
  };
  const auto n = [](int32_t v) {
    fldval x;
    x.setlong(v);
    return x;
  };
  EXPECT_EQ(text({}), "beta.png");
  EXPECT_EQ(text({n(1), n(3)}), "Text");
  EXPECT_EQ(text({n(1), n(4)}), "") << "past the last column";
  EXPECT_EQ(text({n(3), n(1)}), "") << "no such line";
  // 279: not the current field, nothing; asked to become it, the editor
  // opens over the current line's cell.
  tqfld::setCurField(nullptr);
  EXPECT_EQ(fieldtest::callnumber(f, 279, {n(2)}), 0);
  EXPECT_EQ(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(fieldtest::callnumber(f, 279, {n(2), n(1)}), 1);
  ASSERT_NE(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(tqfEditListColumn::open()->gettext(), "340 KB");
  EXPECT_EQ(f->editline(), 2);
  EXPECT_EQ(f->editcolumn(), 2);
  key(vkEscape);
  EXPECT_EQ(tqfEditListColumn::open(), nullptr);
  EXPECT_EQ(fieldtest::callnumber(f, 279, {n(9)}), 0) << "no such column";
}

// Where the columns' alignments apply (914, constants 1070 to 1073) and a
// heading's own style (952): the heading drawn bold, in its text colour,
// with a column's italic and the alignments applied to the heading only.
TEST_F(HeadedList, TheHeadingsLookFollowsItsSettings) {
  tqfHList* f = field("Name,8+Size,8+Kind,8+");
  for (const char* l : {"alpha\t12\tText", "beta\t340\tPicture"}) f->insertLine(0, l, 0);
  fldval mode;
  mode.setconstant(1070, 1073, 2);
  EXPECT_EQ(assignanswer(f, 914, mode), 1);
  fldval got;
  ASSERT_TRUE(get(f, 914, got));
  uchar ok = 0;
  EXPECT_EQ(got.getlong(1070, 1073, &ok), 2);
  EXPECT_TRUE(ok);
  fldval bad;
  bad.setlong(9);
  EXPECT_EQ(assignanswer(f, 914, bad), 0);
  ASSERT_TRUE(get(f, 914, got));
  EXPECT_EQ(got.getlong(1070, 1073, &ok), 2) << "kept";
  const auto n = [](int32_t v) {
    fldval x;
    x.setlong(v);
    return x;
  };
  EXPECT_EQ(fieldtest::callnumber(f, 952, {n(2), n(0x0A)}), 1);
  EXPECT_EQ(fieldtest::callnumber(f, 952, {n(2)}), 2) << "the low three bits kept";
  EXPECT_EQ(fieldtest::callnumber(f, 952, {n(4), n(1)}), 0) << "no fourth column";
  EXPECT_EQ(fieldtest::callnumber(f, 952, {}), 0);
  // Right-aligned second column: the heading follows, the lines do not.
  fldval two, right;
  two.setlong(2);
  right.setconstant(170, 172, 1);
  EXPECT_EQ(fieldtest::callnumber(f, 599, {two, right}), 1);
  fldval on;
  on.setlong(1);
  assign(f, 268, on);
  fldval colour;
  colour.setlong(0x0000C0);
  assign(f, 818, colour);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "hlist_heading_look", golden::tolerance{8, 60}));
}

// A band dragged below the list scrolls it a row or more at a time and
// takes in the lines that come into view.
TEST_F(HeadedList, ABandDraggedPastTheBottomScrollsTheList) {
  tqfHList* f = field("Name,10+Size,6+");
  for (int i = 1; i <= 30; i++) f->insertLine(0, "n" + std::to_string(i) + "\t" + std::to_string(i), 0);
  f->setoption(tqfListField::kMultipleSelect, true);
  f->setUpScrollRange(1);
  f->setselectcolumn(1);
  focus(f);
  const int32_t h = f->lineheight(), top = f->headingheight();
  // Far enough right to hold the widest text across.
  const int32_t beside = f->bound(1) - 3;
  ASSERT_GT(beside, f->getOneColRect(30).right);
  const int32_t before = f->topline();
  mouse(f, beside, top + h / 2, SDL_MOUSEBUTTONDOWN);
  mouse(f, 0, 140 + 3 * h, SDL_MOUSEMOTION);  // well below the field
  EXPECT_GT(f->topline(), before) << "scrolled down";
  int32_t last = 0;
  for (int32_t i = 1; i <= f->lineCnt(); i++)
    if (f->isLineSelected(i)) last = i;
  EXPECT_GT(last, 140 / h) << "lines past the first page taken in";
  EXPECT_TRUE(f->isLineSelected(1));
  mouse(f, 0, 140 + 3 * h, SDL_MOUSEBUTTONUP);
  EXPECT_FALSE(f->bandselecting());
}

}  // namespace
