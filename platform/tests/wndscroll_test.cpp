// Scroll bars: ranges, positions and headings, the bars' rectangles and
// drawing, tracking a click or a thumb drag with the messages it sends,
// and scrolling content with its children and headings.

#include "platform/tests/golden.h"
#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class ScrollBars : public WindowTest {
 protected:
  // A press at a window's port point, then the events the nested tracking
  // reads: moves to the points given (window coordinates), the release.
  void press(HWNDstruct* h, qpoint port, std::vector<qpoint> moves = {}) {
    SDL_Event e;
    for (const qpoint& m : moves) {
      SDL_zero(e);
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = os->id();
      e.motion.x = m.h;
      e.motion.y = m.v;
      SDL_PushEvent(&e);
    }
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = os->id();
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    const qpoint g{100 + port.v, 50 + port.h};
    WNDsetMouseState(g, true, false);
    WNDdoMouseMessage(root, g, kWMlButtonDown);
    (void)h;
  }
  std::vector<std::pair<unsigned long, unsigned long>> codes(const recorder& r, unsigned msg) {
    std::vector<std::pair<unsigned long, unsigned long>> out;
    for (const message& m : r.log)
      if (m.msg == msg) out.push_back({m.wParam, m.lParam});
    return out;
  }
};

TEST_F(ScrollBars, RangesPagesAndPositions) {
  recorder& p = proc();
  HWNDstruct* w = child(root, p, rect(10, 10, 109, 109), kWSfield | kWSvScroll);
  WNDsetScrollRange(w, 1, 0, 100, 10, 0);
  long mn, mx, pg, pos;
  WNDgetScrollRange(w, 1, &mn, &mx, &pg);
  EXPECT_EQ(w->scroll[kScrollVMax], 91);
  EXPECT_EQ(mx, 100);
  EXPECT_EQ(pg, 10);
  WNDsetScrollPos(w, 1, 95, 0);
  WNDgetScrollPos(w, 1, &pos);
  EXPECT_EQ(pos, 91);
  // A range that leaves the position out: told first, with the clamped one.
  p.clear();
  WNDsetScrollRange(w, 1, 0, 50, 10, 1);
  ASSERT_EQ(p.count(kWMvScroll), 1);
  EXPECT_EQ(p.last(kWMvScroll)->wParam, kSBthumbPosition);
  EXPECT_EQ(p.last(kWMvScroll)->lParam, 41u);
  // A page larger than the range: the bar has no room to move.
  WNDsetScrollRange(w, 1, 5, 20, 40, 0);
  EXPECT_EQ(w->scroll[kScrollVMax], 5);
  WNDgetScrollPos(w, 1, &pos);
  EXPECT_EQ(pos, 5);
}

TEST_F(ScrollBars, HeadingsReadTheirBody) {
  HWNDstruct* grid = child(root, proc(), rect(0, 0, 99, 149));
  HWNDstruct* cols = WNDaddWindowComponent(grid, kCompColumnHeading, kWSfield, 0, &proc(), 0L, nullptr);
  HWNDstruct* rows = WNDaddWindowComponent(grid, kCompRowHeading, kWSfield, 0, &proc(), 0L, nullptr);
  HWNDstruct* body = WNDaddWindowComponent(grid, kCompBody, kWSfield | kWSscrollBars, 0, &proc(), 0L, nullptr);
  WNDsetScrollRange(body, 0, 3, 300, 20, 0);
  WNDsetScrollPos(body, 0, 40, 0);
  WNDsetScrollRange(body, 1, 0, 200, 20, 0);
  WNDsetScrollPos(body, 1, 25, 0);
  long pos, mn, mx;
  WNDgetScrollPos(cols, 0, &pos);
  EXPECT_EQ(pos, 40);
  WNDgetScrollPos(rows, 0, &pos);
  EXPECT_EQ(pos, 3);  // a row heading's horizontal bar: the body's minimum
  WNDgetScrollRange(cols, 1, &mn, &mx, nullptr);
  EXPECT_EQ(mn, mx);
  // Setting on a heading does nothing.
  WNDsetScrollPos(cols, 0, 90, 0);
  WNDgetScrollPos(body, 0, &pos);
  EXPECT_EQ(pos, 40);
}

TEST_F(ScrollBars, AnOnlyBarStopsAboveTheGrowBox) {
  // The fixture's root goes before the top-level window it lies on.
  WNDdestroyWindow(root);
  root = nullptr;
  delete os;
  os = nullptr;
  OSwindow resizable(qrect{100, 50, 100 + kHeight - 1, 50 + kWidth - 1}, kOSresizable);
  qrect r{0, 0, kHeight - 1, kWidth - 1};
  recorder& p = proc();
  HWNDstruct* w = doCreateWindow(nullptr, &resizable, kWSvisible | kWSvScroll, 0, &p, &r, nullptr);
  qrect grow;
  EXPECT_TRUE(WNDgetGrowBoxRect(w, &grow));
  EXPECT_EQ(grow.bottom - grow.top + 1, kOSgrowBox);
  // Drawn into the back buffer: the bar ends above the box.
  WNDshowTopLevel(&resizable, true);
  resizable.setactive(true);
  WNDsetScrollRange(w, 1, 0, 100, 10, 0);
  update();
  EXPECT_EQ(pixel(&resizable, kWidth - 8, kHeight - kOSgrowBox - 1), theme::kEdge);  // the bar's bottom edge
  EXPECT_EQ(pixel(&resizable, kWidth - 8, kHeight - 5), 0xFFFFFFu);      // the grow box's place
  WNDdestroyWindow(w);
}

TEST_F(ScrollBars, ThumbDragsAndArrowClicksSendTheirCodes) {
  recorder& p = proc();
  recorder& player = proc();
  // A window that takes its clicks outside the client area answers 161.
  p.answers[kWMncLButtonDown] = 1;
  HWNDstruct* w = child(root, p, rect(0, 0, 149, 99), kWSfield | kWSvScroll);
  child(w, player, rect(0, 0, 9, 9), kWSfield, kWSEplayMessages);
  WNDsetScrollRange(w, 1, 0, 100, 10, 1);
  update();
  p.clear();
  player.clear();
  // The up arrow: the bar is at x 84 to 98 of the port, its arrow box the
  // first 15 rows.
  press(w, qpoint{5, 90});
  EXPECT_EQ(codes(p, kWMvScroll),
            (std::vector<std::pair<unsigned long, unsigned long>>{{kSBlineUp, 0}, {kSBendScroll, 0}}));
  EXPECT_EQ(player.count(kWMtrackStart), 1);
  EXPECT_EQ(player.count(kWMtrackEnd), 1);
  // The thumb, dragged down in two moves.
  p.clear();
  press(w, qpoint{20, 90}, {qpoint{40, 90}, qpoint{60, 90}});
  const auto c = codes(p, kWMvScroll);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].first, kSBthumbTrack);
  EXPECT_EQ(c[1].first, kSBthumbTrack);
  EXPECT_LT(c[0].second, c[1].second);
  EXPECT_EQ(c[2].first, kSBthumbPosition);
  EXPECT_EQ(c[2].second, c[1].second);
  EXPECT_EQ(c[3].first, kSBendScroll);
  EXPECT_EQ(w->state & (kWSTvTracked | kWSThTracked), 0u);
}

TEST_F(ScrollBars, BarsInThePlainTheme) {
  rootproc.colour = 0xDDDDDD;
  HWNDstruct* a = child(root, proc(), rect(10, 10, 109, 89), kWSfield | kWSscrollBars);
  HWNDstruct* b = child(root, proc(), rect(10, 110, 109, 189), kWSfield | kWSvScroll);
  WNDsetScrollRange(a, 1, 0, 100, 20, 0);
  WNDsetScrollPos(a, 1, 40, 0);
  WNDsetScrollRange(a, 0, 0, 10, 20, 0);  // no room: inactive
  WNDsetScrollRange(b, 1, 0, 10, 5, 0);
  os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  update();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "wnd_scrollbars"));
}

TEST_F(ScrollBars, ScrollingMovesPixelsChildrenAndHeadings) {
  HWNDstruct* grid = child(root, proc(), rect(0, 0, 119, 179));
  recorder& colp = proc(0x00FF00);
  recorder& rowp = proc(0x0000FF);
  recorder& bodyp = proc(0xFFFFFF);
  HWNDstruct* cols = WNDaddWindowComponent(grid, kCompColumnHeading, kWSfield, 0, &colp, 0L, nullptr);
  HWNDstruct* rows = WNDaddWindowComponent(grid, kCompRowHeading, kWSfield, 0, &rowp, 0L, nullptr);
  HWNDstruct* body = WNDaddWindowComponent(grid, kCompBody, kWSfield, 0, &bodyp, 0L, nullptr);
  HWNDstruct* cell = child(body, proc(0x000000), rect(10, 10, 19, 19));
  HWNDstruct* colkid = child(cols, proc(0x880000), rect(2, 10, 8, 19));
  update();
  bodyp.clear();
  const int32_t celltop = cell->wrect.top, kidleft = colkid->wrect.left;
  WNDscrollWindow(body, -5, -7);
  EXPECT_EQ(cell->wrect.top, celltop - 7);
  EXPECT_EQ(colkid->wrect.left, kidleft - 5);  // the column heading scrolled across only
  EXPECT_EQ(colkid->wrect.top, cols->crect.top + 2);
  // The cell's pixels moved with it, and what was uncovered was painted.
  EXPECT_EQ(pixel(os, cell->wrect.left + 1, cell->wrect.top + 1), 0x000000u);
  EXPECT_EQ(bodyp.paints, 1);
  EXPECT_FALSE(os->updatepending());
  (void)rows;
}

TEST_F(ScrollBars, ScrollingLeavesTheWindowsComponentsInPlace) {
  HWNDstruct* w = child(root, proc(), rect(0, 0, 119, 179));
  HWNDstruct* bar = WNDaddWindowComponent(w, kCompStatusBar, kWSfield, 0, &proc(0x00FF00), 20L, nullptr);
  HWNDstruct* tools = WNDaddWindowComponent(w, kCompLeftToolbar, kWSfield, 0, &proc(0x0000FF), 20L, nullptr);
  HWNDstruct* content = child(w, proc(0x000000), rect(30, 30, 39, 39));
  update();
  const auto bar0 = bar->wrect;
  const auto tools0 = tools->wrect;
  const int32_t top = content->wrect.top;
  WNDscrollWindow(w, 0, -10);
  EXPECT_EQ(content->wrect.top, top - 10);
  EXPECT_EQ(bar->wrect.top, bar0.top);
  EXPECT_EQ(bar->wrect.bottom, bar0.bottom);
  EXPECT_EQ(tools->wrect.top, tools0.top);
}

TEST_F(ScrollBars, ATreePlacedOffItsPortScrollsNoPixelsOutsideTheBuffer) {
  // A small pop-up whose tree was placed in screen coordinates: the content's
  // visible region lies wholly past the back buffer's edges. Nothing may be
  // read or written there (the sanitizer builds catch a stray copy).
  OSwindow pop(qrect{300, 300, 325, 444}, 0);
  qrect far{988, 1133, 1013, 1277};
  recorder& rp = proc(0x00FF00);
  HWNDstruct* top = doCreateWindow(nullptr, &pop, kWSvisible | kWSclipChildren, 0, &rp, &far, nullptr);
  HWNDstruct* text = child(top, proc(0x0000FF), rect(2, 2, 20, 140));
  WNDshowTopLevel(&pop, true);
  update();
  const uint32_t corner = pixel(&pop, 0, 0);
  WNDscrollWindow(text, 0, -11);
  update();
  EXPECT_EQ(pixel(&pop, 0, 0), corner);
  EXPECT_EQ(text->wrect.top, top->crect.top + 2);  // the content's rectangles stay; only pixels would move
  WNDdestroyWindow(top);
}

}  // namespace
