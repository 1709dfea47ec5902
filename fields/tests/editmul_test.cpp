// The multi-line entry field: its line table laid out by returns, by width
// and by fixed characters, edits laid out again from the edited line as a
// full layout lays them out, and on the offscreen window layer its keys,
// mouse selection, clipboard commands and undo, its picture, what typing
// into a text of a megabyte repaints, and its context menu's own line.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "fields/editcmds.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfeditmul.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

qfnt mono(int16_t size) { return qfnt{size, xFONTgetFontNumber("DejaVu Sans Mono"), 0, 0, 0}; }

// Edits made from outside, as typing and the Edit menu make them.
class editable : public tqfEditMul {
 public:
  using tqfEditMul::tqfEditMul;
  using tqfEditMul::replaceSelection;
  void replace(int32_t from, int32_t to, const std::string& text) {
    setSelection(from, to);
    replaceSelection(text);
  }
};

using entries = std::vector<std::pair<int32_t, int32_t>>;
entries table(const tqfEditMul& f) {
  entries out;
  for (const auto& l : f.lines()) out.emplace_back(l.start, l.length);
  return out;
}

// A window-less engine of a monospaced font wrapping at width pixels.
std::unique_ptr<editable> engine(int16_t width, const std::string& text) {
  auto f = std::make_unique<editable>(width);
  f->setTextSpec(GDItextSpecStruct{mono(10), 0, 0, 0x000000});
  f->setTmpData(text);
  return f;
}

TEST(MultiLineLayout, LinesEndAtReturnsAndWrapAtTheWidth) {
  auto probe = engine(1000, "x");
  const int32_t cw = GDIcharWidth('x', &probe->textspec());
  ASSERT_GT(cw, 0);
  struct row {
    const char* what;
    std::string text;
    int32_t widthChars;  // 0: no wrapping (a horizontal scroll bar)
    int32_t fixed;
    entries want;
  } rows[] = {
      {"an empty text is one empty line", "", 20, 0, {{0, 0}}},
      {"a final return has an empty line after it", "ab\r", 20, 0, {{0, 3}, {3, 0}}},
      {"return and line feed end one line", "ab\r\ncd", 20, 0, {{0, 4}, {4, 2}}},
      {"a final return and line feed", "ab\r\n", 20, 0, {{0, 4}, {4, 0}}},
      {"words wrap after the space", "aaa bbb ccc", 8, 0, {{0, 8}, {8, 3}}},
      {"a word too wide is cut where it no longer fits", "abcdefghij", 4, 0, {{0, 4}, {4, 4}, {8, 2}}},
      {"without wrapping only returns end lines", "aaa bbb ccc\rd", 0, 0, {{0, 12}, {12, 1}}},
      {"fixed characters break after the last space", "aaa bbb ccc", 100, 5, {{0, 4}, {4, 4}, {8, 3}}},
      {"fixed characters end at a return in a short last piece", "ab\rcd", 100, 5, {{0, 3}, {3, 2}}},
  };
  for (const row& r : rows) {
    auto f = engine(static_cast<int16_t>(r.widthChars * cw + cw / 2), "");
    if (r.widthChars == 0) f->setnowrap(true);
    f->setfixedlinechars(r.fixed);
    f->setTmpData(r.text);
    EXPECT_EQ(table(*f), r.want) << r.what;
  }
  // Offsets at a line's end belong to the next line; the length to the last.
  auto f = engine(static_cast<int16_t>(8 * cw + cw / 2), "aaa bbb ccc");
  EXPECT_EQ(f->findLine(7), 0);
  EXPECT_EQ(f->findLine(8), 1);
  EXPECT_EQ(f->findLine(11), 1);
  EXPECT_EQ(f->lineend(0), 1);  // the wrap space
  EXPECT_EQ(f->lineend(1), 0);
  int32_t s = -5, n = -5;
  EXPECT_FALSE(f->getLineIndexLength(2, s, n));
  EXPECT_EQ(s, -5);
}

TEST(MultiLineLayout, EditsLayOutAsAFullLayoutDoes) {
  auto probe = engine(1000, "x");
  const int32_t cw = GDIcharWidth('x', &probe->textspec());
  std::mt19937 rng(7);
  const std::string pieces[] = {"a", " ", "\r", "word ", "longerword", "\r\n", "  ", "x y z "};
  for (int32_t wrap : {6, 11, 0}) {
    auto f = engine(static_cast<int16_t>(wrap * cw + 1), "");
    if (wrap == 0) f->setnowrap(true);
    for (int step = 0; step < 400; step++) {
      const auto size = static_cast<int32_t>(f->gettext().size());
      const int32_t at = size ? static_cast<int32_t>(rng() % static_cast<uint32_t>(size + 1)) : 0;
      if (rng() % 3 == 0 && size > 0) {
        // A range deleted, or replaced by a piece.
        const int32_t to = std::min(size, at + static_cast<int32_t>(rng() % 9) + 1);
        f->replace(at, to, rng() % 2 ? std::string() : pieces[rng() % std::size(pieces)]);
      } else {
        f->replace(at, at, pieces[rng() % std::size(pieces)]);
      }
      const entries incremental = table(*f);
      editable fresh(f->wrapwidth());
      fresh.setTextSpec(f->textspec());
      if (wrap == 0) fresh.setnowrap(true);
      fresh.setTmpData(f->gettext());
      ASSERT_EQ(incremental, table(fresh)) << "wrap " << wrap << " step " << step;
    }
  }
}

class MultiLineField : public fieldtest::textfieldfx<260, 160> {
 protected:
  editable* field(const std::string& text, uint32_t style = kWSvScroll) {
    auto* f = made<editable>(qrect{10, 10, 129, 229}, style);
    f->settext(text);
    f->dataChanged(0);
    focus(f);
    return f;
  }
  void press(tqfld* f, int32_t x, int32_t y, uint32_t type) { mouse(f, x, y, type); }
  int32_t attribute(tqfld* f, short number) { return getlong(f, number); }
};

TEST_F(MultiLineField, DrawsItsWrappedLinesAndSelectionAsItsGoldenPicture) {
  editable* f = field("The multi-line field wraps its words at the width of the field.\rA second "
                      "paragraph follows the return,\r\rand one after an empty line. Then more lines that scroll.");
  f->select(4, 20);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "multiline_field", golden::tolerance{8, 60}));
  EXPECT_GT(f->linecount(), 5);
  // The notation: the first visible character and the end of the last
  // wholly visible line.
  EXPECT_EQ(attribute(f, 503), 1);
  int32_t first = 0, last = 0;
  if (!f->getVisLines(first, last)) last--;
  last = std::min(last, f->linecount() - 1);
  EXPECT_EQ(attribute(f, 504), f->lines()[static_cast<size_t>(last)].start + f->lines()[static_cast<size_t>(last)].length);
  EXPECT_EQ(attribute(f, 518), 1);
}

TEST_F(MultiLineField, KeysMoveByLinesParagraphsAndPages) {
  std::string text;
  for (int i = 0; i < 40; i++) text += "line " + std::to_string(i) + "\r";
  editable* f = field(text);
  f->select(0, 0);
  // Down keeps the caret's place across lines; control + right stops
  // before the return.
  key(vkDown);
  EXPECT_EQ(f->caret(), 7);
  key(vkRight, 0, 0, 1);
  EXPECT_EQ(f->caret(), 13);
  EXPECT_EQ(f->gettext()[13], '\r');
  // Page down scrolls and leaves the caret; control + down twice moves a
  // page.
  key(vkPageDown);
  EXPECT_EQ(f->caret(), 13);
  EXPECT_GT(f->firstvisible(), 0);
  f->select(0, 0);
  key(vkDown, 0, 0, 1);
  const int32_t lastvisible = f->findLine(f->caret());
  key(vkDown, 0, 0, 1);
  EXPECT_GT(f->findLine(f->caret()), lastvisible);
  // Down on the last line: with shift to the end of the text, without it
  // the selection only collapses.
  const auto size = static_cast<int32_t>(f->gettext().size());
  f->select(size - 6, size - 6);
  key(vkDown);
  key(vkDown, 1);
  EXPECT_EQ(f->sellast(), size);
  key(vkDown);
  EXPECT_EQ(f->selfirst(), f->sellast());
  // Option + up goes to the start of the paragraph before.
  f->select(24, 24);
  key(vkUp, 0, 1);
  EXPECT_EQ(f->caret(), 14);
  // Return types a return, a new line.
  const int32_t lines = f->linecount();
  key(vkReturn);
  EXPECT_EQ(f->linecount(), lines + 1);
}

TEST_F(MultiLineField, TheMouseSelectsAndTheClipboardCutsPastesAndUndoes) {
  editable* f = field("first line\rsecond line\rthird line");
  const int32_t h = f->lineheight();
  // A press on the second line and a drag to the third select between.
  press(f, 3, h + h / 2, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(f->caret(), 11);
  press(f, 200, 2 * h + h / 2, SDL_MOUSEMOTION);
  press(f, 200, 2 * h + h / 2, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(f->selfirst(), 11);
  EXPECT_EQ(f->sellast(), static_cast<int32_t>(f->gettext().size()));
  // Cut through the clipboard, paste it back at the start, undo the paste.
  ASSERT_EQ(f->WndProc(tqfld::kMsgEditCommand, 2, 2), 1);
  EXPECT_EQ(f->gettext(), "first line\r");
  EXPECT_EQ(f->linecount(), 2);
  std::string held;
  ASSERT_TRUE(clipboardget(kClipText, held));
  EXPECT_EQ(held.substr(0, 6), "second");
  f->select(0, 0);
  ASSERT_EQ(f->WndProc(tqfld::kMsgEditCommand, 2, 3), 1);
  EXPECT_EQ(f->gettext().substr(0, 6), "second");
  EXPECT_EQ(f->linecount(), 3);
  ASSERT_EQ(f->WndProc(tqfld::kMsgEditCommand, 2, 1), 1);
  EXPECT_EQ(f->gettext(), "first line\r");
  EXPECT_EQ(table(*f), (entries{{0, 11}, {11, 0}}));
}

TEST_F(MultiLineField, TypingIntoAMegabyteRepaintsOnlyTheLineTyped) {
  std::string text;
  while (text.size() < 1000000) text += "Some words of a long text that wraps over many lines of the field. ";
  editable* f = field(text);
  ASSERT_GT(f->linecount(), 10000);
  f->select(30, 30);
  wndevents::updateWindows();
  const int64_t painted = f->paintedlines(), measured = f->measuredlines();
  type("x");
  wndevents::updateWindows();
  EXPECT_EQ(f->gettext()[30], 'x');
  EXPECT_EQ(f->paintedlines() - painted, 1);
  // The line typed into and the one before it are measured, and the line
  // after to see that it kept its length.
  EXPECT_LE(f->measuredlines() - measured, 4);
  // Backspace takes it away, repainting the same line.
  key(vkBackspace);
  EXPECT_EQ(f->gettext().substr(0, 40), text.substr(0, 40));
  EXPECT_EQ(f->paintedlines() - painted, 2);
}

// A patterned background keeps to multiples of 8 in the text's own
// coordinates: scrolled by lines whose height is no multiple of 8, every
// visible line shows the pattern's row (scroll position x line height + y)
// and the whole field repaints, the line scrolled in as the lines moved.
TEST_F(MultiLineField, APatternedBackgroundMovesWithTheTextAsItScrolls) {
  editable* f = field(std::string(60, '\r'));
  // A pattern whose rows change under every turn but a whole one.
  uint16_t pattern = 0;
  uint8_t rows[8] = {};
  for (uint16_t p = 2; p < kPatternCount && pattern == 0; p++) {
    HBRUSHstruct* b = GDIcreateBrush(p);
    bool turns = true;
    for (int32_t shift = 1; shift < 8; shift++) {
      bool same = true;
      for (int32_t i = 0; i < 8; i++) same = same && b->pattern[i] == b->pattern[(i + shift) % 8];
      turns = turns && !same;
    }
    if (turns) {
      pattern = p;
      std::memcpy(rows, b->pattern, sizeof rows);
    }
    GDIdeleteObject(b);
  }
  ASSERT_NE(pattern, 0);
  f->setBackgroundFill(pattern, 0x000000, 0xFFFFFF);
  const int32_t h = f->lineheight();
  ASSERT_NE(h % 8, 0) << "a line height of a multiple of 8 would not tell";
  wndevents::updateWindows();
  EXPECT_TRUE(f->patternscroll());
  qrect client;
  WNDgetClientRect(f->hwnd(), &client);
  // The pixels of the visible lines against the pattern's rows.
  const auto mismatches = [&](int32_t scrolled) {
    int32_t wrong = 0;
    for (int32_t y = 0; y + 1 < client.bottom - client.top; y++)
      for (int32_t x = 8; x < 16; x++) {
        qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(x)};
        WNDmapWindowPoint(f->hwnd(), top->hwnd(), &at);
        const bool set = (rows[(y + scrolled) % 8] >> (7 - x % 8)) & 1;
        wrong += wndfx::pixel(os, at.h, at.v) != (set ? 0x000000u : 0xFFFFFFu);
      }
    return wrong;
  };
  EXPECT_EQ(mismatches(0), 0);
  for (int32_t lines : {1, 2, 3}) {
    f->scroll(f->hwnd(), kWMvScroll, kSBlineDown, 0, 1);
    wndevents::updateWindows();
    EXPECT_EQ(f->firstvisible(), lines);
    EXPECT_EQ(mismatches(lines * h), 0) << lines << " lines down";
  }
  // A character typed repaints every visible line, not only its own.
  f->select(f->lines()[3].start, f->lines()[3].start);
  wndevents::updateWindows();
  int32_t first = 0, last = 0;
  f->getVisLines(first, last);
  const int64_t painted = f->paintedlines();
  type("x");
  wndevents::updateWindows();
  EXPECT_EQ(f->paintedlines() - painted, std::min(last, f->linecount() - 1) - first + 1);
  // A plain background is no pattern: the flag goes with it.
  f->setBackgroundFill(0, 0x000000, 0xFFFFFF);
  f->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_FALSE(f->patternscroll());
}

// A text set whole lays its lines out at once: the table is a fresh layout
// of the new text, the field shows it from its first line with the caret at
// the start, and it draws those lines as it draws them after new data.
// Reached as an entry field, the multi-line field scrolls the offset asked
// for (the first with useFirst, else the second) into view by lines.
TEST_F(MultiLineField, ScrollToBringsTheFirstOrTheSecondOffsetIntoView) {
  std::string text;
  for (int i = 0; i < 60; i++) text += "line " + std::to_string(i) + "\r";
  editable* f = field(text);
  tqfEdit* entry = f;
  const int32_t late = f->lines()[50].start;
  struct row {
    int32_t from, to;
    uchar useFirst;
    int32_t line;  // the line that must be in view
  } rows[] = {{0, late, 0, 50}, {late, 0, 0, 0}, {late, 0, 1, 50}, {0, late, 1, 0}};
  for (const row& r : rows) {
    entry->scrollTo(r.from, r.to, r.useFirst);
    int32_t first = 0, last = 0;
    if (!f->getVisLines(first, last)) last--;
    EXPECT_LE(f->firstvisible(), r.line) << r.from << "," << r.to << "," << int(r.useFirst);
    EXPECT_GE(last, r.line) << r.from << "," << r.to << "," << int(r.useFirst);
    EXPECT_NE(f->firstvisible(), r.line == 0 ? 50 : 0);
  }
}

TEST_F(MultiLineField, TextSetWholeIsLaidOutAndDrawnFromItsFirstLine) {
  const std::string shown = "Set from outside, this text wraps over a few lines of the field.\rThen a second "
                            "paragraph,\r\rand a last one after an empty line.";
  struct row {
    const char* what;
    std::string before;
  } rows[] = {
      {"an empty field", ""},
      {"a field scrolled down a longer text", std::string(80, '\r') + "the old end"},
  };
  qrect client;
  // The client pixels of the field that are not its white background.
  const auto ink = [&](tqfEditMul* f, int32_t from, int32_t to) {
    std::vector<bool> out;
    for (int32_t y = from; y < to; y++)
      for (int32_t x = 0; x < client.right - client.left; x++) {
        qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(x)};
        WNDmapWindowPoint(f->hwnd(), top->hwnd(), &at);
        out.push_back(wndfx::pixel(os, at.h, at.v) != 0xFFFFFFu);
      }
    return out;
  };
  for (const row& r : rows) {
    editable* f = field(r.before);
    WNDgetClientRect(f->hwnd(), &client);
    f->select(static_cast<int32_t>(r.before.size()), static_cast<int32_t>(r.before.size()));
    wndevents::updateWindows();
    f->settext(shown);
    editable fresh(static_cast<int16_t>(f->wrapwidth()));
    fresh.setTextSpec(f->textspec());
    fresh.setTmpData(shown);
    ASSERT_EQ(table(*f), table(fresh)) << r.what;
    ASSERT_GT(f->linecount(), 4) << r.what;
    EXPECT_EQ(f->firstvisible(), 0) << r.what;
    EXPECT_EQ(f->anchor(), 0) << r.what;
    EXPECT_EQ(f->caret(), 0) << r.what;
    wndevents::updateWindows();
    const int32_t h = f->lineheight();
    const std::vector<bool> drawn = ink(f, 0, client.bottom - client.top);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), true), 0) << r.what;
    // Below the last line the field stays blank.
    const std::vector<bool> below = ink(f, f->linecount() * h + 1, client.bottom - client.top);
    EXPECT_EQ(std::count(below.begin(), below.end(), true), 0) << r.what;
    // New data laid out and drawn again gives the same picture.
    f->dataChanged(0);
    f->inval(nullptr);
    wndevents::updateWindows();
    EXPECT_EQ(ink(f, 0, client.bottom - client.top), drawn) << r.what;
    delete f;
  }
}

// Whatever places the caret (the help key switching overwriting, a
// selection set by the entry field's own code), it stands on the caret's
// line of the multi-line field, never where a single line would put it.
TEST_F(MultiLineField, TheCaretStandsOnItsLineWhateverPlacesIt) {
  editable* f = field("first line\rsecond line\rthird line");
  const int32_t at = static_cast<int32_t>(f->gettext().size()) - 3;
  ASSERT_EQ(f->findLine(at), 2);
  const auto expected = [&](bool block) {
    const qrect line = f->getLineRect(2);
    return qpoint{static_cast<int16_t>(line.top), static_cast<int16_t>(f->offsetx(at) - (block ? 0 : 1))};
  };
  struct step {
    const char* what;
    std::function<void()> act;
    bool block;
  } steps[] = {
      {"the help key", [&] { key(vkHelp); }, true},
      {"the help key again", [&] { key(vkHelp); }, false},
      {"a selection set by the entry field",
       [&] {
         f->select(0, 0);
         f->setSelection(at, at);
       },
       false},
  };
  f->select(at, at);
  for (const step& s : steps) {
    s.act();
    ASSERT_EQ(WNDcaretWindow(), f->hwnd()) << s.what;
    qpoint caret{0, 0};
    WNDgetCaretPos(&caret);
    const qpoint want = expected(s.block);
    EXPECT_EQ(caret.v, want.v) << s.what;
    EXPECT_EQ(caret.h, want.h) << s.what;
  }
}

// The seventh line of a multi-line field's context menu runs the built-in
// Paste From File command on the method stack.
TEST_F(MultiLineField, TheContextMenusSeventhLinePushesPasteFromFile) {
  editable* f = field("text");
  ASSERT_NE(gstack, nullptr);
  EXPECT_EQ(f->WndProc(kMsgContextLine, 0, kCtxLineExtra), 1);
  auto* pushed = dynamic_cast<tqcGnum*>(gstack->top());
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(pushed->number, 65);
  gstack->forceclear();
}

}  // namespace
