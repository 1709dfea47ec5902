// The text and list fields on a real X display (the test command runs this
// program under xvfb-run): a multi-line field typed into, a list field and
// a headed list clicked and keyed, through SDL events as the display sends
// them, and a string grid clicked, typed into and tabbed through; their
// values read back through the notation, and what the X
// server shows compared with the back buffer and the fields' golden
// pictures. Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fields/tests/textfieldfx.h"
#include "fields/tqfeditmultrans.h"
#include "fields/tqfhlist.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqflistfield.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"

#include "platform/tests/display/xreadback.h"

namespace {

// Until the window is shown and nothing waits to be painted.
void settle(OSwindow* os) {
  const uint32_t until = SDL_GetTicks() + 2000;
  while (SDL_GetTicks() < until) {
    wndevents::dispatchEvents(10);
    if (!os->updatepending() && os->presents() > 0) break;
  }
}

template <int32_t W, int32_t H>
class OnTheDisplay : public fieldtest::textfieldfx<W, H> {
 protected:
  void SetUp() override {
    // The golden pictures are the field tests'.
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/fields/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    fieldtest::textfieldfx<W, H>::SetUp();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  }
  // What the server shows is the back buffer, and the golden picture.
  void shows(const char* name) {
    settle(this->os);
    cairo_surface_t* shown = xreadback::readback(this->os, W, H);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(xreadback::differing(this->os->backbuffer(), shown, W, H), 0);
    EXPECT_TRUE(golden::matches(shown, name, golden::tolerance{8, 60}));
    cairo_surface_destroy(shown);
  }
};

class MultiLineOnTheDisplay : public OnTheDisplay<260, 160> {
 protected:
  // A text typed in the pieces an SDL text event holds.
  void typed(const std::string& text) {
    constexpr size_t kPiece = 20;
    for (size_t at = 0; at < text.size(); at += kPiece) type(text.substr(at, kPiece).c_str());
  }
};
using HeadedListOnTheDisplay = OnTheDisplay<300, 160>;

TEST_F(MultiLineOnTheDisplay, TypedLinesAreShownAndReadBack) {
  auto* f = made<tqfEditMulTrans>(qrect{10, 10, 129, 229}, kWSvScroll);
  f->settext("");
  f->dataChanged(0);
  focus(f);
  type("First");
  key(vkReturn);
  type("second");
  settle(os);
  EXPECT_EQ(gettext(f, 500), "First\rsecond");
  // The field's line count through its command attribute.
  EXPECT_EQ(f->linecount(), 2);
  // The golden picture's text, typed over what was there.
  f->select(0, static_cast<int32_t>(f->gettext().size()));
  typed("The multi-line field wraps its words at the width of the field.");
  key(vkReturn);
  typed("A second paragraph follows the return,");
  key(vkReturn);
  key(vkReturn);
  typed("and one after an empty line. Then more lines that scroll.");
  f->select(4, 20);
  shows("multiline_field");
}

TEST_F(HeadedListOnTheDisplay, HeadingsAndLinesAreClickedAndKeyed) {
  auto* f = made<tqfHList>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("Name,10+Size,6+Kind+");
  f->setColumnJst(1, kJstRight);
  f->setSortColumn(0, false);
  for (const char* l : {"alpha.txt\t12 KB\tText", "beta.png\t340 KB\tPicture", "gamma\t1 KB\tFolder"})
    f->insertLine(0, l, 0);
  for (int i = 4; i <= 12; i++) f->insertLine(0, "file" + std::to_string(i) + "\t" + std::to_string(i) + " KB\tText", 0);
  f->setUpScrollRange(1);
  focus(f);
  // A click on the first line, then down: line 2 is current.
  click(f, 20, f->headingheight() + f->lineheight() / 2);
  EXPECT_EQ(f->curLine(), 1);
  key(vkDown);
  EXPECT_EQ(f->curLine(), 2);
  // A heading pressed sends its event; the widths through the notation.
  events.codes.clear();
  click(f, 220, f->headingheight() / 2);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfHList::kEvHeadingClick}));
  const int32_t w = GDIcharWidth('W', &f->textspec());
  EXPECT_EQ(gettext(f, 657), std::to_string(10 * w) + "," + std::to_string(6 * w) + ",50");
  // The first heading current again; the field has the focus (its frame
  // round the current line).
  click(f, 5, f->headingheight() / 2);
  shows("headed_list_focused");
}

// A string grid of three text columns.
class textgrid : public tqfStringGrid {
 public:
  explicit textgrid(FLDcreateStruct* c) : tqfStringGrid(c, 3) {}
};
using StringGridOnTheDisplay = OnTheDisplay<300, 180>;

TEST_F(StringGridOnTheDisplay, CellsAreClickedTypedIntoAndReadBack) {
  auto* g = made<textgrid>(qrect{10, 10, 169, 289}, kWSvScroll);
  g->setrows(40);
  const char* heads[] = {"Item", "Count", "Where"};
  for (int c = 1; c <= 3; c++) g->setcell(1, c, heads[c - 1]);
  for (int r = 2; r <= 40; r++) {
    g->setcell(r, 1, "Item " + std::to_string(r - 1));
    g->setcell(r, 2, std::to_string((r - 1) * 7));
    g->setcell(r, 3, r % 2 ? "Shelf" : "Store");
  }
  g->updateScrollRange();
  // Before a click the grid shows no editor.
  shows("string_grid");
  // A click on the second data row's count, a new count typed, tab.
  const qrect cell = g->cellRect(3, 2);
  click(g, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(getlong(g, 718), 3);
  EXPECT_EQ(getlong(g, 717), 2);
  focus(g->celleditor());
  type("99");
  key(vkTab);
  EXPECT_EQ(g->cell(3, 2), "99");
  EXPECT_EQ(getlong(g, 717), 3);
  EXPECT_EQ(gettext(g, 657), "90,90,90");
}

}  // namespace
