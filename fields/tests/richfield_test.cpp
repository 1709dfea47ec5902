// The rich-text entry field: its escapes stripped and brought to normal
// form, the caret over escapes and icons, deletions that keep the style
// of what follows, styles and colours applied to selections and to typed
// text, lines laid out with the escapes taking no room, and its picture.

#include <gtest/gtest.h>

#include <string>

#include "fields/tests/textfieldfx.h"
#include "fields/tqfeditrich.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

using rich = tqfEditRich;
const std::string kRed = rich::escape(kRichColour, 0x0000FF), kBlue = rich::escape(kRichColour, 0xFF0000);
const std::string kPlain = rich::escape(kRichStyle, 0), kBold = rich::escape(kRichStyle, 1),
                  kItalic = rich::escape(kRichStyle, 2), kIcon = rich::escape(kRichIcon, 1600);

TEST(RichTextEscapes, AreStrippedAndBroughtToNormalForm) {
  EXPECT_EQ(kRed, std::string("\x1b\x01" "000000FF#"));
  EXPECT_EQ(rich::convRichText("a" + kRed + "b" + kIcon + "c"), "abc");
  // An ESC without its "#" ten bytes on is a byte of the text.
  EXPECT_EQ(rich::convRichText("ab\x1b\x01" "00"), "ab\x1b\x01" "00");
  struct row {
    const char* what;
    std::string text, normal;
  } rows[] = {
      {"only the last leading colour and style stay", kRed + kBlue + kBold + kItalic + "x", kBlue + kItalic + "x"},
      {"no escapes but icons at the end", "x" + kRed + kIcon + kBold, "x" + kRed + kIcon},
      {"a repeat of the escape before of its kind goes", "a" + kRed + "b" + kRed + "c", "a" + kRed + "bc"},
      {"escapes only: empty", kRed + kBold, ""},
  };
  for (const row& r : rows) EXPECT_EQ(rich::cleanUp(r.text), r.normal) << r.what;
}

class RichField : public fieldtest::textfieldfx<260, 120> {
 protected:
  rich* field(const std::string& text) {
    auto* f = made<rich>(qrect{10, 10, 109, 249}, kWSvScroll | kWShScroll);
    f->settext(text);
    f->dataChanged(0);
    focus(f);
    return f;
  }
  static uint32_t colourat(rich* f, int32_t at) {
    uint32_t c = 0;
    uchar s = 0;
    f->stateat(at, c, s);
    return c;
  }
  static uchar styleat(rich* f, int32_t at) {
    uint32_t c = 0;
    uchar s = 0;
    f->stateat(at, c, s);
    return s;
  }
};

TEST_F(RichField, TheCaretStepsOverEscapesAndAnIconIsOneCharacter) {
  rich* f = field("ab" + kRed + "c" + kIcon + kIcon + "d");
  EXPECT_FALSE(f->nowrap()) << "rich text always wraps";
  // Left from just after the colour escape lands before the b.
  f->select(13, 13);
  key(vkLeft);
  EXPECT_EQ(f->caret(), 1);
  // Right from after the c crosses exactly one icon.
  f->select(14, 14);
  key(vkRight);
  EXPECT_EQ(f->caret(), 25);
  key(vkRight);
  EXPECT_EQ(f->caret(), 36);
}

TEST_F(RichField, DeletionsKeepTheStyleOfWhatFollows) {
  // Backspace after a style escape ending the text: the character before
  // it goes, the escape stays.
  rich* f = field("ab" + kBold);
  f->select(13, 13);
  key(vkBackspace);
  EXPECT_EQ(f->gettext(), "a" + kBold);
  // A range from red into blue text: what follows stays blue.
  f->settext(kRed + "red" + kBlue + "blue");
  f->dataChanged(0);
  f->select(12, 27);
  key(vkDelete);
  EXPECT_EQ(rich::convRichText(f->gettext()), "rue");
  EXPECT_EQ(colourat(f, static_cast<int32_t>(f->gettext().size())), 0xFF0000u);
  EXPECT_EQ(colourat(f, 12), 0x0000FFu);
}

TEST_F(RichField, StylesAndColoursGoToSelectionsAndTypedText) {
  // Bold over a selection with an italic part: both bold, the italic part
  // still italic, what follows as it was.
  rich* f = field("a" + kItalic + "b" + kPlain + "c");
  const int32_t beforec = 1 + 11 + 1 + 11;
  f->select(0, beforec);
  f->applySelectionStyle(kRichStyle, 1, 0, true);
  const std::string& t = f->gettext();
  EXPECT_EQ(rich::convRichText(t), "abc");
  const auto at = [&](char c) { return static_cast<int32_t>(t.find(c)); };
  EXPECT_EQ(styleat(f, at('a') + 1), 1);
  EXPECT_EQ(styleat(f, at('b') + 1), 3);
  EXPECT_EQ(styleat(f, at('c') + 1), 0);
  uchar style = 0;
  uint32_t colour = 0;
  f->getOverallStyleAndColor(style, colour);
  EXPECT_EQ(style, rich::kMixedStyle);
  // A colour chosen with nothing selected, then three letters typed in the
  // middle: they take it, the text after keeps its colour.
  f->settext("hello world");
  f->dataChanged(0);
  f->select(5, 5);
  f->applySelectionStyle(kRichColour, 0, 0x0000FF, true);
  type("XYZ");
  const std::string& u = f->gettext();
  EXPECT_EQ(rich::convRichText(u), "helloXYZ world");
  EXPECT_EQ(colourat(f, static_cast<int32_t>(u.find('Y'))), 0x0000FFu);
  EXPECT_EQ(colourat(f, static_cast<int32_t>(u.size())), f->textspec().colour);
}

TEST_F(RichField, EscapesTakeNoRoomInTheLinesAndTheTextDrawsStyled) {
  const std::string words = "Rich text " + kBold + "in bold" + kPlain + ", " + kRed + "in colour" + kBlue +
                            " and " + kItalic + "italic" + kPlain + " wraps its words at the field's width.";
  rich* f = field(words);
  // The lines hold the escapes; laid out again from scratch they are the
  // same.
  const auto lines = f->lines();
  EXPECT_GT(lines.size(), 1u);
  f->calcAllLineIndexes(1);
  ASSERT_EQ(f->lines().size(), lines.size());
  for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(f->lines()[i].start, lines[i].start) << i;
  f->select(0, 4);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "rich_field", golden::tolerance{8, 60}));
}

}  // namespace
