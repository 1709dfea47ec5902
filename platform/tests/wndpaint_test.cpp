// Painting and updates: the update pass paints each window once, opaque
// children before transparent ones (lower transparent ones first), shows
// the back buffer with one copy of what changed; redraw flags,
// invalidation, nested paints, and children painted into a foreign context.

#include <cstring>
#include <functional>
#include <vector>

#include "platform/errors.h"
#include "platform/hiddenupdate.h"
#include "platform/pixdraw.h"
#include "platform/tests/golden.h"
#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class Painting : public WindowTest {
 protected:
  void invalidateAll() { os->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1}); }
};

TEST_F(Painting, APassPaintsEveryWindowOnceOpaqueBeforeTransparentAndShowsOneCopy) {
  std::vector<HWNDstruct*> order;
  auto note = [&](HWNDstruct* h, unsigned msg, unsigned long, unsigned long, uint32_t&) {
    if (msg == kWMpaint) order.push_back(h);
    return false;
  };
  recorder& a = proc(0x0000FF);   // red
  recorder& a1 = proc(0x00FFFF);  // yellow
  recorder& b = proc(0x00FF00);   // green
  recorder& c = proc(0xFF0000);   // blue
  rootproc.colour = 0xDDDDDD;
  for (recorder* r : {&rootproc, &a, &a1, &b, &c}) r->hook = note;
  HWNDstruct* wa = child(root, a, rect(10, 10, 69, 99));
  HWNDstruct* wa1 = child(wa, a1, rect(5, 5, 24, 34));
  HWNDstruct* wb = child(root, b, rect(40, 40, 99, 129), kWSfield, kWSEtransparent);
  HWNDstruct* wc = child(root, c, rect(60, 60, 109, 149), kWSfield, kWSEtransparent);  // topmost
  update();
  order.clear();
  const int32_t presents = os->presents();
  invalidateAll();
  update();
  EXPECT_EQ(order, (std::vector<HWNDstruct*>{root, wa, wa1, wb, wc}));
  EXPECT_EQ(os->presents(), presents + 1);
  EXPECT_FALSE(os->updatepending());
  // The opaque child is not painted over by its parent; the transparent
  // ones paint over what is below them, the upper one last.
  EXPECT_EQ(pixel(os, 12, 12), 0x0000FFu);
  EXPECT_EQ(pixel(os, 20, 20), 0x00FFFFu);
  EXPECT_EQ(pixel(os, 45, 45), 0x00FF00u);
  EXPECT_EQ(pixel(os, 65, 65), 0xFF0000u);
  EXPECT_EQ(pixel(os, 5, 5), 0xDDDDDDu);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "wnd_paint_tree"));
}

TEST_F(Painting, RedrawFlagsInvalidateOrPaintAtOnce) {
  recorder& a = proc(0x123456);
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49));
  update();
  a.clear();
  WNDredrawWindow(w, nullptr, nullptr, kRDWinvalidate);
  EXPECT_EQ(a.paints, 0);
  EXPECT_TRUE(os->updatepending());
  update();
  EXPECT_EQ(a.paints, 1);
  a.clear();
  WNDredrawWindow(w, nullptr, nullptr, kRDWinvalidate | kRDWarea);
  EXPECT_EQ(a.paints, 1);
  EXPECT_FALSE(os->updatepending());
  // A given rectangle: the paint's area is that rectangle.
  a.clear();
  const qrect part{2, 3, 9, 19};
  WNDredrawWindow(w, &part, nullptr, kRDWarea | kRDWerase);
  ASSERT_EQ(a.paints, 1);
  EXPECT_EQ(a.lastPaint.paint.top, 2);
  EXPECT_EQ(a.lastPaint.paint.left, 3);
  EXPECT_EQ(a.lastPaint.paint.bottom, 9);
  EXPECT_EQ(a.lastPaint.paint.right, 19);
  EXPECT_EQ(a.lastPaint.erase, 1);
}

TEST_F(Painting, AParentRedrawnAloneLeavesTheChildThatCoversIt) {
  recorder& a = proc();
  child(root, a, rect(10, 10, 49, 49));
  update();
  a.clear();
  rootproc.clear();
  WNDredrawWindow(root, nullptr, nullptr, kRDWarea);
  EXPECT_EQ(rootproc.paints, 1);
  EXPECT_EQ(a.paints, 0);
  // With the children bit, the child is painted too.
  WNDredrawWindow(root, nullptr, nullptr, kRDWarea | kRDWchildren);
  EXPECT_EQ(a.paints, 1);
}

TEST_F(Painting, AnUpdateOfOneWindowLeavesTheRestPending) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49));
  update();
  a.clear();
  rootproc.clear();
  invalidateAll();
  WNDupdateWindow(w);
  EXPECT_EQ(a.paints, 1);
  EXPECT_EQ(rootproc.paints, 0);
  ASSERT_TRUE(os->updatepending());
  EXPECT_FALSE(os->updateregion().contains(20, 20));  // the child's part is done
  EXPECT_TRUE(os->updateregion().contains(100, 100));
  update();
  EXPECT_EQ(rootproc.paints, 1);
  EXPECT_EQ(a.paints, 1);
}

TEST_F(Painting, HiddenWindowsAreNotInvalidated) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49), kWSfield & ~kWSvisible);
  update();
  WNDinvalidateRect(w, nullptr);
  EXPECT_FALSE(os->updatepending());
  WNDshowWindow(w, 5);
  EXPECT_TRUE(os->updatepending());
  a.clear();
  update();
  EXPECT_EQ(a.paints, 1);
  EXPECT_FALSE(os->updatepending());
}

// What is marked of a hidden top-level window's tree (a component's host)
// is reported to its owner in port coordinates, for a shown child as for
// one not shown, cut to the window marked; a shown window, and one whose
// report is taken back, report nothing.
TEST_F(Painting, AHiddenWindowsMarksAreReportedToItsOwner) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* shown = child(root, a, rect(10, 10, 49, 49));
  HWNDstruct* hidden = child(root, b, rect(60, 20, 99, 59), kWSfield & ~kWSvisible);
  update();
  // Each area as top, left, bottom, right.
  std::vector<std::vector<int32_t>> reported;
  WNDsetHiddenUpdate(os, [&](const qrect& r) { reported.push_back({r.top, r.left, r.bottom, r.right}); });
  os->show(false);
  const qrect part{5, 5, 14, 19};
  WNDinvalidateRect(shown, &part);
  WNDinvalidateRect(hidden, nullptr);
  const qrect beyond{30, 30, 80, 80};
  WNDinvalidateRect(hidden, &beyond);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0], (std::vector<int32_t>{15, 15, 24, 29})) << "the shown child's part, in the port";
  EXPECT_EQ(reported[1], (std::vector<int32_t>{60, 20, 99, 59})) << "all of the child not shown";
  EXPECT_EQ(reported[2], (std::vector<int32_t>{90, 50, 99, 59})) << "cut to the window";
  os->show(true);
  WNDinvalidateRect(shown, nullptr);
  EXPECT_EQ(reported.size(), 3u) << "shown, the window paints itself";
  os->show(false);
  WNDsetHiddenUpdate(os, nullptr);
  WNDinvalidateRect(shown, nullptr);
  EXPECT_EQ(reported.size(), 3u) << "no report asked for";
}

TEST_F(Painting, NestedPaintsAreFatal) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49));
  WNDpaintStruct ps;
  HDCstruct* dc = WNDstartDraw(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(gHwndInPaint());
  try {
    WNDbeginPaint(w, &ps);
    ADD_FAILURE() << "no fatal error";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), 1071);
  }
  try {
    WNDstartDraw(root);
    ADD_FAILURE() << "no fatal error";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), 1068);
  }
  WNDendDraw(w, dc);
  EXPECT_FALSE(gHwndInPaint());
}

TEST_F(Painting, DrawingOutsideAPaintIsClippedToTheVisibleClientArea) {
  recorder& a = proc(0x00FF00);
  recorder& b = proc(0xFF0000);
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49));
  HWNDstruct* over = child(root, b, rect(30, 30, 69, 69));  // on top of w
  update();
  HDCstruct* dc = WNDstartDraw(w);
  const qrect all{0, 0, 39, 39};
  theme::fill(dc, all, 0x000000);
  WNDendDraw(w, dc);
  EXPECT_EQ(pixel(os, 15, 15), 0x000000u);
  EXPECT_EQ(pixel(os, 35, 35), 0xFF0000u);  // the sibling above is not drawn over
  (void)over;
}

TEST_F(Painting, ChildrenPaintIntoAForeignContext) {
  recorder& a = proc(0x0000FF);
  WNDborderStruct frame(9);
  HWNDstruct* w = child(root, a, rect(10, 10, 29, 39), kWSfield, 0, &frame);
  HBITMAP page = GDIcreateBitmap(60, 40, 32);
  HDCstruct* dc;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  theme::fill(dc, qrect{0, 0, 39, 59}, 0xFFFFFF);
  qrect miss{0, 0, 1, 1};
  qrect target{5, 10, 24, 39};
  EXPECT_EQ(WNDchildPaintBegin(nullptr, root, dc, w, &target, &miss), nullptr);
  EXPECT_EQ(dc->originh, 0);
  qrect clip{0, 0, 39, 59};
  void* rec = WNDchildPaintBegin(nullptr, root, dc, w, &target, &clip);
  ASSERT_NE(rec, nullptr);
  WNDsendMessage(w, kWMpaint, 0, 0);
  WNDchildPaintEnd(rec);
  EXPECT_EQ(dc->originh, 0);
  EXPECT_EQ(dc->originv, 0);
  EXPECT_EQ(GDIgetPixel(dc, 12, 7), 0x0000FFu);   // the client area, one in from the target
  EXPECT_EQ(GDIgetPixel(dc, 10, 5), 0x808080u);   // the one-pixel sunken frame's top-left
  EXPECT_EQ(GDIgetPixel(dc, 39, 24), 0xFFFFFFu);  // its bottom-right
  EXPECT_EQ(GDIgetPixel(dc, 50, 30), 0xFFFFFFu);  // outside the target
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}

TEST_F(Painting, TheFocusRingIsDrawnAroundTheFocusWindow) {
  recorder& a = proc(0xFFFFFF);
  HWNDstruct* w = child(root, a, rect(40, 40, 59, 99));
  update();
  WNDshowFocusBorder(w, 1);
  EXPECT_EQ(WNDgetFocusBorder(), w);
  EXPECT_TRUE(os->updatepending());
  update();
  EXPECT_EQ(pixel(os, 39, 45), theme::kRing);  // outset by one, two wide
  EXPECT_EQ(pixel(os, 50, 45), 0xFFFFFFu);
  WNDshowFocusBorder(w, 0);
  update();
  EXPECT_EQ(pixel(os, 39, 45), 0xFFFFFFu);
  // A component cannot have the ring, but takes it from the window that had it.
  recorder& t = proc();
  HWNDstruct* bar = WNDaddWindowComponent(root, kCompTopToolbar, kWSfield, 0, &t, 0L, nullptr);
  WNDshowFocusBorder(w, 1);
  WNDshowFocusBorder(bar, 1);
  EXPECT_EQ(WNDgetFocusBorder(), nullptr);
}

TEST_F(Painting, RedrawChildrenIsFilteredByTheParent) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* wa = child(root, a, rect(10, 10, 29, 29));
  child(root, b, rect(10, 40, 29, 59));
  update();
  a.clear();
  b.clear();
  rootproc.clear();
  // The parent lets only wa through.
  rootproc.hook = [&](HWNDstruct* h, unsigned msg, unsigned long, unsigned long what, uint32_t& answer) {
    if (msg != kWMchildFilter) return false;
    EXPECT_EQ(what, 3u);
    answer = h == wa ? 1 : 0;
    return true;
  };
  WNDredrawChildren(root, nullptr);
  EXPECT_EQ(rootproc.paints, 0);
  EXPECT_EQ(a.paints, 1);
  EXPECT_EQ(b.paints, 0);
  EXPECT_EQ(rootproc.count(kWMchildFilter), 2);
}

TEST_F(Painting, TheUpdateRegionIsKnownBeforeBeginPaint) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49));
  update();
  qrgn seen;
  a.hook = [&](HWNDstruct* h, unsigned msg, unsigned long, unsigned long, uint32_t&) {
    if (msg == kWMpaint) WNDgetUpdateRgn(h, &seen);
    return false;
  };
  const qrect part{5, 6, 9, 19};
  WNDinvalidateRect(w, &part);
  update();
  EXPECT_EQ(seen.bounds().top, 5);
  EXPECT_EQ(seen.bounds().left, 6);
  EXPECT_EQ(seen.bounds().right, 19);
  EXPECT_FALSE(seen.contains(30, 30));
}

// What the platform shows at a pixel of a window, as 0x00BBGGRR.
uint32_t shown(OSwindow* w, int32_t x, int32_t y) {
  SDL_Surface* s = SDL_GetWindowSurface(w->sdl());
  uint32_t p = 0;
  std::memcpy(&p, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(p, s->format, &r, &g, &b);
  return r | (g << 8) | (b << 16);
}

// A window whose painting asks for a child's repaint (as a grid asks for
// its cell editor's) leaves an update pending after every pass: what the
// pass painted is shown all the same, by the end of the loop's turn.
TEST_F(Painting, APassThatLeavesAnUpdatePendingIsShownAllTheSame) {
  recorder& a = proc(0x0000FF);
  HWNDstruct* w = child(root, a, rect(10, 10, 69, 99));
  HWNDstruct* editor = child(w, proc(0x00FF00), rect(5, 5, 14, 24));
  a.hook = [&](HWNDstruct*, unsigned msg, unsigned long, unsigned long, uint32_t&) {
    if (msg == kWMpaint) WNDinvalidateRect(editor, nullptr);
    return false;
  };
  update();
  a.colour = 0xFF0000;
  WNDinvalidateRect(w, nullptr);
  update();
  EXPECT_TRUE(os->updatepending()) << "the editor asked again";
  EXPECT_EQ(pixel(os, 50, 50), 0xFF0000u);
  EXPECT_EQ(shown(os, 50, 50), 0xFF0000u) << "the screen shows the pass";
}

TEST_F(Painting, APresentCopiesOnlyWhatChangedSinceTheLast) {
  // The screen is marked with a colour nothing paints: after a change, the
  // area it reaches shows the back buffer's new pixels and the rest still
  // the mark.
  constexpr uint32_t kMark = 0x563412;
  recorder& a = proc(0x0000FF);
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 69));
  HWNDstruct* pane = child(root, proc(0x00FF00), rect(60, 100, 119, 179));
  child(pane, proc(0x000000), rect(10, 10, 19, 19));
  update();
  SDL_Surface* screen = SDL_GetWindowSurface(os->sdl());
  ASSERT_NE(screen, nullptr);
  const auto mark = [&] {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, kMark & 0xFF, (kMark >> 8) & 0xFF, kMark >> 16));
  };
  // (Counts of pixels that are not as they should be, inside and outside.)
  const auto wrong = [&](const qrgn& area) {
    std::pair<int32_t, int32_t> n{0, 0};
    for (int32_t y = 0; y < kHeight; y++)
      for (int32_t x = 0; x < kWidth; x++) {
        if (area.contains(x, y))
          n.first += shown(os, x, y) != pixel(os, x, y);
        else
          n.second += shown(os, x, y) != kMark;
      }
    return n;
  };
  const auto port = [](HWNDstruct* h, qrect r) {
    r.top += h->crect.top, r.bottom += h->crect.top, r.left += h->crect.left, r.right += h->crect.left;
    return qrgn(r);
  };
  const qrect part{2, 3, 9, 19};
  // A change, the area it reaches, and a pixel it gives a new colour (port
  // coordinates).
  struct change {
    const char* what;
    std::function<void()> make;
    qrgn area;
    int32_t x, y;
    uint32_t colour;
  };
  const change changes[] = {
      {"a paint of part of a window",
       [&] {
         a.colour = 0xFF0000;
         WNDredrawWindow(w, &part, nullptr, kRDWarea | kRDWerase);
       },
       port(w, part), 15, 15, 0xFF0000},
      {"a drawing outside a paint (its clip)",
       [&] {
         HDCstruct* dc = WNDstartDraw(w);
         theme::fill(dc, qrect{30, 40, 33, 43}, 0x000000);
         WNDendDraw(w, dc);
       },
       port(w, qrect{0, 0, 39, 59}), 51, 41, 0x000000},
      {"a scroll", [&] { WNDscrollWindow(pane, -3, -4); }, port(pane, qrect{0, 0, 59, 79}), 107, 66, 0x000000},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    mark();
    const uint32_t was = pixel(os, c.x, c.y);
    const int32_t presents = os->presents();
    c.make();
    EXPECT_EQ(os->presents(), presents + 1);
    EXPECT_NE(was, c.colour);
    EXPECT_EQ(shown(os, c.x, c.y), c.colour);
    EXPECT_EQ(wrong(c.area), std::make_pair(0, 0));
  }
  // A surface the platform makes afresh (a new size) gets the whole buffer.
  SDL_SetWindowSize(os->sdl(), kWidth + 10, kHeight);
  screen = SDL_GetWindowSurface(os->sdl());
  ASSERT_NE(screen, nullptr);
  mark();
  WNDredrawWindow(w, &part, nullptr, kRDWarea);
  EXPECT_EQ(wrong(qrgn(qrect{0, 0, kHeight - 1, kWidth - 1})), std::make_pair(0, 0));
}

}  // namespace
