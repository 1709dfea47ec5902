// Rich text painted: lines broken at line ends and where a word would
// pass the right edge, placed by justification, in the colours and styles
// its escapes name; and text objects drawn through it.

#include <gtest/gtest.h>

#include <string>

#include "core/text/machine.h"
#include "fields/richtext.h"
#include "fields/tqbobj.h"
#include "fields/tqfeditrich.h"
#include "fields/tqwfld.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"

namespace {

std::string esc(uchar kind, uint32_t value) {
  std::string s;
  appendrichescape(s, kind, value);
  return s;
}

GDItextSpecStruct spec(int32_t justification = 0) {
  GDItextSpecStruct s;
  s.font = xFONTstandardFont(2);
  s.colour = 0x000000;
  s.justification = justification;
  return s;
}

class RichTextPainting : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 200, kHeight = 90;
  void SetUp() override {
    GDI_init();
    page = GDIcreateBitmap(kWidth, kHeight, 32);
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
    const qrect all{0, 0, kHeight - 1, kWidth - 1};
    HBRUSHstruct* white = GDIcreateBrush(0);
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, white);
    GDIdeleteObject(white);
  }
  void TearDown() override {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
  }
  // Whether a pixel of the colour lies in the rectangle.
  bool has(const qrect& r, uint32_t colour) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x)
        if ((GDIgetPixel(dc, x, y) & 0xFFFFFF) == colour) return true;
    return false;
  }
  // Whether anything but white lies in the rectangle.
  bool inked(const qrect& r) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x)
        if ((GDIgetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  }
  HBITMAP page = nullptr;
  HDCstruct* dc = nullptr;
};

TEST_F(RichTextPainting, LinesBreakAtLineEndsAndBeforeAWordThatWouldNotFit) {
  const GDItextSpecStruct s = spec();
  const int32_t word = GDItextWidth(reinterpret_cast<const uchar*>("word "), 5, &s);
  const struct {
    std::string text;
    int32_t width, lines;
  } rows[] = {
      {"word word word", 1000, 1},
      {"word\rword\nword\r\nword", 1000, 4},
      {"word word word", word * 2 + 2, 2},  // two words a line
      {"word word word", 1, 3},              // a word wider than the room stands alone
      {"word " + esc(kRichColour, 0xFF) + "word", word + 1, 2},  // an escape takes no room
      {"", 100, 1},
  };
  for (const auto& r : rows)
    EXPECT_EQ(paintRichText(nullptr, r.text, qrect{0, 0, 100, r.width - 1}, s), r.lines) << r.text;
}

TEST_F(RichTextPainting, EscapesColourTheTextAndJustificationPlacesEachLine) {
  constexpr uint32_t kBlue = 0xFF0000;  // colours are 0xBBGGRR
  const GDItextSpecStruct plain = spec();
  const int32_t height = GDIfontHeight(&plain.font);
  // Black, then blue from the escape on.
  paintRichText(dc, "MMM " + esc(kRichColour, kBlue) + "MMM", qrect{0, 0, height - 1, 199}, spec());
  const int32_t split = GDItextWidth(reinterpret_cast<const uchar*>("MMM "), 4, &plain);
  EXPECT_FALSE(has(qrect{0, 0, height - 1, split - 1}, kBlue));
  EXPECT_TRUE(has(qrect{0, split, height - 1, 199}, kBlue));
  // Right justified: the ink ends at the right edge; centred: it leaves
  // room on both sides. Nothing is drawn below the rectangle.
  const qrect right{height * 2, 0, height * 3 - 1, 199};
  paintRichText(dc, "MM", right, spec(kJstRight));
  EXPECT_FALSE(inked(qrect{right.top, 0, right.bottom, 150}));
  EXPECT_TRUE(inked(qrect{right.top, 170, right.bottom, 199}));
  const qrect centred{height * 3, 0, height * 4 - 1, 199};
  paintRichText(dc, "MM\nMM", centred, spec(kJstCentre));
  EXPECT_FALSE(inked(qrect{centred.top, 0, centred.bottom, 80}));
  EXPECT_TRUE(inked(qrect{centred.top, 85, centred.bottom, 115}));
  EXPECT_FALSE(inked(qrect{centred.bottom + 1, 0, kHeight - 1, 199})) << "the second line is clipped";
}

TEST_F(RichTextPainting, ATextObjectWrapsAcrossItsWidth) {
  tqwfld top(700);
  auto object = std::make_unique<tqbobj>();
  object->kind = tqbobj::kText;
  object->pattern = tqbobj::kNoFill;
  object->rect = qrect{4, 4, 85, 80};
  object->text = spec();
  object->data = "A text object " + esc(kRichColour, 0x0000FF) + "wraps its " + esc(kRichStyle, 1) +
                 "words\nand keeps line ends";
  tqbobj* text = top.addbobj(std::move(object));
  // A label shows one line, however long.
  auto label = std::make_unique<tqbobj>();
  label->kind = tqbobj::kLabel;
  label->pattern = tqbobj::kNoFill;
  label->rect = qrect{4, 100, 20, 195};
  label->text = spec();
  label->data = "A label stays on one line";
  top.addbobj(std::move(label));
  for (size_t i = 0; i < top.bobjCount(); ++i) top.bobj(i)->paint(dc);
  const int32_t height = GDIfontHeight(&text->text.font);
  EXPECT_TRUE(inked(qrect{4 + height * 3, 4, 4 + height * 4 - 1, 80})) << "a fourth line";
  EXPECT_TRUE(has(qrect{4, 4, 85, 80}, 0x0000FF));
  EXPECT_FALSE(inked(qrect{21, 100, 89, 199})) << "the label's one line";
  EXPECT_TRUE(golden::matches(dc, "bobj_richtext", golden::tolerance{8, 60}));
}

TEST_F(RichTextPainting, ALabelIsClippedToItsRectangleAndFramedInDesign) {
  tqbobj label;
  label.kind = tqbobj::kLabel;
  label.pattern = tqbobj::kNoFill;
  label.text = spec();
  label.data = "MMMMMMMMMMMMMMMMMMMMMMMM";
  label.rect = qrect{4, 4, 24, 40};
  label.paint(dc);
  EXPECT_TRUE(inked(qrect{4, 4, 24, 40}));
  EXPECT_FALSE(inked(qrect{0, 41, kHeight - 1, kWidth - 1})) << "nothing past its right edge";
  // In design a grey frame shows its rectangle, texts too.
  label.flags |= tqbobj::kFlagDesign;
  label.rect = qrect{40, 4, 60, 40};
  label.paint(dc);
  EXPECT_EQ(GDIgetPixel(dc, 4, 50) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(GDIgetPixel(dc, 40, 60) & 0xFFFFFF, 0x808080u);
  tqwfld top(700);
  auto text = std::make_unique<tqbobj>();
  text->kind = tqbobj::kText;
  text->pattern = tqbobj::kNoFill;
  text->text = spec();
  text->data = "[1+2]";
  text->rect = qrect{40, 100, 60, 150};
  tqbobj* shown = top.addbobj(std::move(text));
  shown->flags |= tqbobj::kFlagDesign;
  shown->paint(dc);
  EXPECT_EQ(GDIgetPixel(dc, 100, 50) & 0xFFFFFF, 0x808080u);
}

}  // namespace

namespace {
// The rich-text engine without a window: a styled text laid out, its
// lines' bytes and the style at their starts, painted into a box (the
// colour escape's red at the box, nothing outside it), and calculation
// texts broken after the parameter separator.
TEST_F(RichTextPainting, TheWindowlessEngineLaysOutPaintsAndTellsItsLines) {
  const GDItextSpecStruct s = spec();
  tqfEditRich engine(150, nullptr, 0);
  const std::string red = tqfEditRich::escape(1, 0x0000FF);
  const std::string bold = tqfEditRich::escape(2, 1);
  const qrect box{20, 30, 69, 179};
  engine.paintTmpData(dc, red + "Red text\r" + bold + "then bold", s, box);
  ASSERT_EQ(engine.linecount(), 2);
  const uchar* text = nullptr;
  int32_t length = 0;
  uint32_t colour = 0;
  uchar style = 0;
  ASSERT_TRUE(engine.getLineInfo(1, text, length, colour, style));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), bold + "then bold");
  EXPECT_EQ(style & 1, 1) << "bold at the start of the second line";
  EXPECT_EQ(colour, 0x0000FFu) << "the colour goes on";
  EXPECT_FALSE(engine.getLineInfo(2, text, length, colour, style));
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(has(qrect{box.top, box.left, box.top + engine.lineheight() - 1, box.right}, 0x0000FF));
  EXPECT_FALSE(inked(qrect{0, 0, box.top - 1, kWidth - 1})) << "nothing above the box";
  EXPECT_FALSE(inked(qrect{0, 0, kHeight - 1, box.left - 1})) << "nothing left of it";
  // A calculation text in a tip breaks after its parameter separator.
  const uchar before = fsch;
  fsch = ';';
  const std::string calc = "con(aaaa;bbbb;cccc)";
  const int32_t upto = GDItextWidth(reinterpret_cast<const uchar*>("con(aaaa;bb"), 11, &s);
  tqfEditRich tips(static_cast<int16_t>(upto), nullptr, 1);
  tips.setTextSpec(s);
  tips.setTmpData(calc);
  ASSERT_GE(tips.linecount(), 2);
  ASSERT_TRUE(tips.getLineInfo(0, text, length, colour, style));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), "con(aaaa;");
  fsch = before;
}
}  // namespace
