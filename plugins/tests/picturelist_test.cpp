// The picture list component on a list field of an open window: the field
// is the window's list field with its lines drawn by the component (line,
// selected and separator colours read back from the window's picture), the
// line height it fixes, hot tracking of the line under the mouse as the
// list scrolls, and its two methods.

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfdroplistextcomp.h"
#include "fields/tqflistextcomp.h"
#include "library/convrecords.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "plugins/compcontext.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

constexpr short kField = 5;
constexpr int32_t kLeft = 20, kTop = 30, kWidth = 140, kHeight = 90;
constexpr int32_t kLines = 20;
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF;
const std::string kPl = "$root.$windows.w1.$objs.pl";

// A pixel as 0xBBGGRR of a picture of root's window, at x, y of a window
// in it.
uint32_t pixel(cairo_surface_t* s, HWNDstruct* from, HWNDstruct* root, int32_t x, int32_t y) {
  if (!s) return 0xFFFFFFFF;
  qpoint p{y, x};
  WNDmapWindowPoint(from, root, &p);
  cairo_surface_flush(s);
  const auto* data = cairo_image_surface_get_data(s);
  const uint32_t c = reinterpret_cast<const uint32_t*>(data + p.v * cairo_image_surface_get_stride(s))[p.h];
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class PictureList : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "picturelist.comp"}});
    fieldsfx::SetUp();
    addvar(host.get(), win, 121, "lv", kList);
    addfield(kField, "pl", "lv", 0, 0, tqfBaseExtcomp::kFieldType, tqfUList::kRecVScroll, 0, [](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "Picturelist", "PictureList");
      record->setlong(convrec::kObjLeft, kLeft);
      record->setlong(convrec::kObjTop, kTop);
    });
    method(win, 0, "$construct",
           "do lv.$cols.$add('t',kCharacter,kSimplechar,100)\n"
           "for v from 1 to " + std::to_string(kLines) + " step 1\ndo lv.$add(concat('Line ',v))\nend for\n"
           "set lv.$line to 2");
    window = open("w1");
    ASSERT_NE(window, nullptr);
    field = dynamic_cast<tqfListExtComp*>(window->fldfromnum(kField));
    ASSERT_NE(field, nullptr) << "a component building on the list field is that list field";
    // The lines came after the field was set up: its scroll range follows
    // them when the opened window is first painted.
    ASSERT_NE(picture(), nullptr);
    // The separator rows in green, the lines' colours plain.
    run("set " + kPl + ".$backcolor to " + std::to_string(kGreen) + "\nset " + kPl + ".$linecolor to " +
        std::to_string(kRed) + "\nset " + kPl + ".$selectedcolor to " + std::to_string(kBlue));
  }
  void TearDown() override {
    run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  std::string property(const std::string& name) { return run("set s to " + kPl + "." + name).s; }
  // The window's picture once everything waiting to be painted is.
  cairo_surface_t* picture() {
    wndevents::updateWindows();
    OSwindow* os = window->getwnd()->window();
    return os ? os->backbuffer() : nullptr;
  }
  // A pixel of the field's client area as 0xBBGGRR.
  uint32_t at(int32_t x, int32_t y) { return pixel(picture(), field->hwnd(), window->hwnd(), x, y); }
  void movemouse(int32_t y) { field->WndProc(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(y, 60), 0); }
  long topline() {
    long pos = 0;
    WNDgetScrollPos(field->hwnd(), 1, &pos);
    return pos;
  }

  std::unique_ptr<plugintest::componentfolder> folder;
  tqfWndopen* window = nullptr;
  tqfListExtComp* field = nullptr;
};

// The properties start as the component makes them, the line height it
// gives is the list's, 0 becomes 14, and hot tracking takes only 1.
TEST_F(PictureList, ThePropertiesAndTheLineHeightTheListTakes) {
  EXPECT_EQ(field->lineheight(), 18);
  EXPECT_TRUE(field->linesfixed());
  EXPECT_EQ(property("$lineheight"), "18");
  EXPECT_EQ(property("$separatorheight"), "1");
  EXPECT_EQ(property("$hotlinecolor"), std::to_string(static_cast<int32_t>(0x80000031)));
  EXPECT_EQ(property("$hottextcolor"), std::to_string(static_cast<int32_t>(0x80000026)));
  EXPECT_EQ(property("$linecolor"), std::to_string(kRed));
  run("set " + kPl + ".$lineheight to 0");
  EXPECT_EQ(property("$lineheight"), "14");
  EXPECT_EQ(field->lineheight(), 14) << "the host is told the new height";
  run("set " + kPl + ".$hottracking to 2");
  EXPECT_EQ(property("$hottracking"), "0");
  run("set " + kPl + ".$hottracking to 1");
  EXPECT_EQ(property("$hottracking"), "1");
  // The list stays the list: its lines and current line.
  EXPECT_EQ(property("$linecount"), std::to_string(kLines));
  EXPECT_EQ(field->curLine(), 2);
}

// The component's passing of messages on to its field, counted for the
// font change; everything else goes to the field layer's answers.
struct fontchangespy final : compcontextservice {
  compcontextservice* real = nullptr;
  int passed = 0;
  tqfld* componentfield(HWNDstruct* w, EXTCompItem*& item, int32_t& compid) override {
    return real->componentfield(w, item, compid);
  }
  bool windowlocation(HWNDstruct* w, locptype& loc) override { return real->windowlocation(w, loc); }
  uint8_t udattrib(HWNDstruct* w, const locptype* loc, int16_t a, int16_t op, int16_t index, fldval& v) override {
    return real->udattrib(w, loc, a, op, index, v);
  }
  bool getfont(HWNDstruct* w, qfnt& font, int16_t index, int16_t size) override {
    return real->getfont(w, font, index, size);
  }
  intptr_t defwindowproc(HWNDstruct* w, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override {
    if (msg == 1029) ++passed;
    return real->defwindowproc(w, msg, wParam, lParam, eci);
  }
};

// While the component keeps its line height fixed, a font change the
// height still holds never reaches it; a taller font does, and the fixed
// height stays the list's.
TEST_F(PictureList, AFontChangeTheFixedLineHeightHoldsStaysWithTheField) {
  ASSERT_TRUE(field->linesfixed());
  ASSERT_EQ(field->lineheight(), 18);
  fontchangespy spy;
  spy.real = setcompcontextservice(&spy);
  struct fontcase {
    int16_t points;
    int passed;
  };
  for (const fontcase& c : {fontcase{10, 0}, fontcase{30, 1}}) {
    GDItextSpecStruct spec = field->textspec();
    spec.font.size = c.points;
    field->setTextSpec(spec);
    ASSERT_EQ(GDIfontPart(&spec.font, spec.style, kFontPartHeight) > 18, c.passed == 1) << c.points;
    spy.passed = 0;
    EXPECT_EQ(WNDsendMessage(field->hwnd(), 1029, 0, 0), 1u) << c.points;
    EXPECT_EQ(spy.passed, c.passed) << c.points;
    EXPECT_EQ(field->lineheight(), 18) << c.points;
  }
  setcompcontextservice(spy.real);
}

// What the component asks of its field: the field's own attributes (its
// background colour, 416) and the fonts of its library's window table by
// the entry numbers the font attribute gives (from 1), an empty entry
// leaving the font as it was.
TEST_F(PictureList, TheFieldAnswersItsAttributesAndItsLibrarysFonts) {
  fldval colour;
  EXPECT_EQ(compcontext().udattrib(field->hwnd(), nullptr, 416, 0, 0, colour), 1);
  EXPECT_EQ(colour.getlong(), static_cast<int32_t>(kGreen));
  host->getfonttab(false).numbers[3 - 1] = 7;
  qfnt font;
  ASSERT_TRUE(compcontext().getfont(field->hwnd(), font, 3, 14));
  EXPECT_EQ(font.font, 7);
  EXPECT_EQ(font.size, 14);
  host->getfonttab(false).numbers[5 - 1] = 0;
  qfnt kept;
  kept.font = 2;
  EXPECT_FALSE(compcontext().getfont(field->hwnd(), kept, 5, 14));
  EXPECT_EQ(kept.font, 2);
  fldval none;
  EXPECT_EQ(compcontext().udattrib(nullptr, nullptr, 416, 0, 0, none), 0) << "no field's window";
}

// Lines drawn by the component: the line colour, the selected line's own,
// the bottom row of each in the field's background colour; with no
// separator the line's colour fills it to the bottom.
TEST_F(PictureList, LinesAreDrawnInTheirColoursWithSeparatorRows) {
  const int32_t x = kWidth - 30;
  EXPECT_EQ(at(x, 4), kRed) << "line 1";
  EXPECT_EQ(at(x, 18 + 4), kBlue) << "line 2, the selected one";
  EXPECT_EQ(at(x, 17), kGreen) << "line 1's separator row";
  EXPECT_EQ(at(x, 16), kRed);
  EXPECT_EQ(at(x, 18 + 17), kGreen);
  EXPECT_TRUE(golden::matches(picture(), "picturelist_lines", golden::tolerance{8, 40}));
  run("set " + kPl + ".$separatorheight to 0");
  field->inval(nullptr);
  EXPECT_EQ(at(x, 17), kRed) << "no separator rows";
  EXPECT_EQ(at(x, 18 + 17), kBlue);
}

// With line 10 at the top, a mouse at y 40 makes line 12 hot: drawn in
// the hot line colour; a hot line colour of "none" draws it as a plain
// line. Without hot tracking a move changes nothing.
TEST_F(PictureList, HotTrackingFollowsTheMouseAsTheListScrolls) {
  const int32_t x = kWidth - 30;
  run("set " + kPl + ".$hotlinecolor to " + std::to_string(kYellow));
  movemouse(40);
  EXPECT_EQ(at(x, 2 * 18 + 4), kRed) << "hot tracking is off: line 3 stays as it was";
  run("set " + kPl + ".$hottracking to kTrue");
  WNDsetScrollPos(field->hwnd(), 1, 10, 0);
  field->inval(nullptr);
  ASSERT_EQ(topline(), 10);
  movemouse(40);
  // Line 12 is the third line showing.
  EXPECT_EQ(at(x, 2 * 18 + 4), kYellow) << "line 12 is hot";
  EXPECT_EQ(at(x, 18 + 4), kRed) << "line 11 is not";
  movemouse(4);
  EXPECT_EQ(at(x, 4), kYellow) << "line 10 is hot now";
  EXPECT_EQ(at(x, 2 * 18 + 4), kRed) << "line 12 no longer";
  run("set " + kPl + ".$hotlinecolor to " + std::to_string(static_cast<int32_t>(0x80000031)));
  EXPECT_EQ(at(x, 4), kRed) << "no hot background: a plain line's";
}

// Method 2 scrolls the list down or across; method 1 redraws a line
// closing and opening, ending with it drawn in the colour asked for,
// 9 steps each way of 22 ms (in whole ticks), and leaves the list as it was.
TEST_F(PictureList, TheMethodsScrollAndRedrawALine) {
  constexpr unsigned long kLineDown = 1;
  run("do " + kPl + ".$scroll(kTrue," + std::to_string(kLineDown) + ")");
  EXPECT_EQ(topline(), 2) << "a line down";
  run("do " + kPl + ".$scroll(kFalse," + std::to_string(kLineDown) + ")");
  EXPECT_EQ(topline(), 2) << "across leaves the lines";
  WNDsetScrollPos(field->hwnd(), 1, 1, 0);
  field->inval(nullptr);
  const int32_t x = kWidth - 30;
  ASSERT_EQ(at(x, 4), kRed);
  const auto started = std::chrono::steady_clock::now();
  run("do " + kPl + ".$swapline(1,kTrue,'Swapped')");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, std::chrono::milliseconds(18 * 16)) << "18 steps of a tick at least";
  EXPECT_EQ(at(x, 4), kBlue) << "drawn as selected, outside a paint";
  EXPECT_EQ(field->curLine(), 2) << "the list is unchanged";
  EXPECT_EQ(field->getLine(1), "Line 1");
  field->inval(nullptr);
  EXPECT_EQ(at(x, 4), kRed) << "the next paint draws the line from the list";
}

// The picture drop list builds on the drop list: the field is the
// window's drop list, its closed line painted by the component (the line
// colour, the selected colour while focused) and the lines of its open
// list too, as high as the component fixed them.
TEST_F(PictureList, ItsDropListDrawsTheClosedAndTheOpenLines) {
  constexpr short kDrop = 6;
  const std::string pd = "$root.$windows.w2.$objs.pd";
  addfield(kDrop, "pd", "lv", 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
    plugintest::componentrecord(record, kWidth, 22, "Picturelist", "PictureDropList");
    record->setlong(convrec::kObjLeft, kLeft);
    record->setlong(convrec::kObjTop, kTop + kHeight + 10);
  });
  tqfWndopen* second = open("w2");
  ASSERT_NE(second, nullptr);
  auto* drop = dynamic_cast<tqfDropListExtComp*>(second->fldfromnum(kDrop));
  ASSERT_NE(drop, nullptr) << "a component building on the drop list is that drop list";
  EXPECT_EQ(drop->openlineheight(), 18) << "the line height the component gives";
  run("set " + pd + ".$linecolor to " + std::to_string(kRed) + "\nset " + pd + ".$selectedcolor to " +
      std::to_string(kBlue));
  auto shown = [&] {
    wndevents::updateWindows();
    OSwindow* os = second->getwnd()->window();
    return pixel(os ? os->backbuffer() : nullptr, drop->hwnd(), second->hwnd(), 20, 10);
  };
  drop->inval(nullptr);
  EXPECT_EQ(shown(), kRed) << "the closed line in the line colour";
  EXPECT_EQ(drop->getLine(drop->curline()), "Line 2");
  drop->setFocus();
  drop->inval(nullptr);
  EXPECT_EQ(shown(), kBlue) << "focused, drawn as selected";

  drop->drop(1);
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->lineheight(), 18);
  wndevents::updateWindows();
  cairo_surface_t* open = popup->window() ? popup->window()->backbuffer() : nullptr;
  HWNDstruct* list = popup->hwnd();
  ASSERT_NE(list, nullptr);
  HWNDstruct* top = list;
  while (HWNDstruct* up = WNDgetParent(top)) top = up;
  EXPECT_EQ(pixel(open, list, top, 20, 4), kRed) << "line 1 of the open list";
  EXPECT_EQ(pixel(open, list, top, 20, 18 + 4), kBlue) << "line 2, the one marked";
  EXPECT_EQ(pixel(open, list, top, 20, 2 * 18 + 4), kRed) << "line 3, a line below the first's height";
  EXPECT_TRUE(golden::matches(open, "picturedroplist_open", golden::tolerance{8, 40}));
  drop->drop(0);
  run("set s to $root.$windows.w2.$close()");
}

}  // namespace
