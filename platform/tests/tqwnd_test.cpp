// The window manager's order of windows: made behind the others and
// hidden, brought to the front, stepped front to back over the visible
// ones; and the working area.

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace {

std::vector<tqwnd*> visible() {
  std::vector<tqwnd*> out;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) out.push_back(w);
  return out;
}

TEST(Windows, TheOrderIsFrontToBackOverTheVisibleWindows) {
  const qrect r{0, 0, 10, 10};
  tqwnd a(nullptr, r, 0, 1);
  auto* b = new tqwnd(nullptr, r, 0, 0);
  tqwnd c(nullptr, r, 0, 0);
  EXPECT_EQ(a.gnum, tqwnd::kWindowInstance);
  EXPECT_EQ(b->gnum, 0);
  EXPECT_LT(a.waunq, b->waunq);
  // Made hidden: no window is on top yet.
  EXPECT_EQ(tqwnd::count(), 3);
  EXPECT_EQ(tqwnd::topWindow(), nullptr);
  EXPECT_TRUE(visible().empty());
  a.tofront(1, 1);
  b->tofront(1, 1);
  c.tofront(1, 1);
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{&c, b, &a}));
  EXPECT_EQ(tqwnd::topWindow(), &c);
  // A hidden window keeps its place but is passed over.
  b->setvisible(0);
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{&c, &a}));
  tqwnd* from = b;
  EXPECT_TRUE(tqwnd::nextWindow(from));
  EXPECT_EQ(from, &a);
  b->setvisible(1);
  c.toback();
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{b, &a, &c}));
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqwnd::kWindowInstance), &a);
  // Stepping from a window that has gone gives nothing.
  tqwnd* gone = b;
  delete b;
  EXPECT_FALSE(tqwnd::isValid(gone));
  EXPECT_FALSE(tqwnd::nextWindow(gone));
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(tqwnd::topWindow(), &a);
  EXPECT_EQ(tqwnd::count(), 2);
}

TEST(Windows, TheWorkingAreaIsTheScreenLessItsStripsAtTheOrigin) {
  qrect r;
  tqwnd::getWorkingRect(r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, kDefaultScreenHeight - 1);
  EXPECT_EQ(r.right, kDefaultScreenWidth - 1);
  // A strip at each edge: the area is smaller by them, and 2 pixels less
  // again at a docked bottom and right.
  const int32_t was[] = {GDIrestrictScreenRect(1, 20), GDIrestrictScreenRect(2, 30), GDIrestrictScreenRect(3, 40),
                         GDIrestrictScreenRect(4, 50)};
  tqwnd::getWorkingRect(r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, kDefaultScreenHeight - 1 - 20 - 30 - 2);
  EXPECT_EQ(r.right, kDefaultScreenWidth - 1 - 40 - 50 - 2);
  GDIrestrictScreenRect(2, 0);
  GDIrestrictScreenRect(4, 0);
  tqwnd::getWorkingRect(r);
  EXPECT_EQ(r.bottom, kDefaultScreenHeight - 1 - 20);
  EXPECT_EQ(r.right, kDefaultScreenWidth - 1 - 40);
  for (short n = 1; n <= 4; ++n) GDIrestrictScreenRect(n, was[n - 1]);
}

// Placement in the working area: cascade positions, centring, and windows
// that follow the area's size.

TEST(Placement, CascadePositionsAreTakenInTurnAndStayInTheArea) {
  tqwnd a(nullptr, qrect{100, 100, 299, 399}, 0, 0);
  tqwnd b(nullptr, qrect{0, 0, 199, 299}, 0, 0);
  qrect r{100, 100, 299, 399};
  b.cascadeWindow(r);
  EXPECT_EQ(r.top, 112);  // a's top-left is taken: the next position
  EXPECT_EQ(r.left, 112);
  EXPECT_EQ(r.bottom - r.top, 199);
  // A place that would leave the working area: its top-left instead.
  r = qrect{kDefaultScreenHeight - 100, kDefaultScreenWidth - 100, kDefaultScreenHeight + 99,
            kDefaultScreenWidth + 199};
  b.cascadeWindow(r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 299);
}

TEST(Placement, CentringInTheWorkingArea) {
  // An area 1001 wide: the right strip takes the rest.
  const int32_t was = GDIrestrictScreenRect(4, kDefaultScreenWidth - 1001);
  tqwnd w(nullptr, qrect{5, 5, 104, 404}, 0, 0);
  w.centreWindow();
  qrect r;
  w.getwrect(r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.right - r.left, 399);
  // As tall as the area: not moved at all.
  tqwnd tall(nullptr, qrect{5, 5, kDefaultScreenHeight + 4, 404}, 0, 0);
  tall.centreWindow();
  tall.getwrect(r);
  EXPECT_EQ(r.left, 5);
  GDIrestrictScreenRect(4, was);
}

bool gToolbarsShown = false;
bool toolbars(int32_t n) { return gToolbarsShown && n == 3; }

TEST(Placement, WindowsFloatWithTheWorkingArea) {
  const tqwnd::toolbarproc old = tqwnd::setToolbarProc(toolbars);
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
  tqwnd mover(nullptr, qrect{10, 900, 109, 1099}, 0, 0);
  mover.floatmode = 0x3;
  tqwnd stretcher(nullptr, qrect{10, 10, 109, 1099}, 0, 0);
  stretcher.floatmode = 0x1;
  tqwnd zoomed(nullptr, qrect{10, 900, 109, 1099}, 0, 0);
  zoomed.floatmode = 0x3;
  zoomed.setzoomed(true);
  const int32_t was = GDIrestrictScreenRect(4, 100);  // the area loses 102 at the right
  tqwnd::floatWindows();
  qrect r;
  mover.getwrect(r);
  EXPECT_EQ(r.left, 900 - 102);
  stretcher.getwrect(r);
  EXPECT_EQ(r.right, 1099 - 102);
  EXPECT_EQ(stretcher.designedwidth, 1090 - 102);
  zoomed.getwrect(r);
  EXPECT_EQ(r.left, 900);
  // A window beyond the right strip moves in when the strip changes.
  gToolbarsShown = true;
  tqwnd far(nullptr, qrect{10, kDefaultScreenWidth - 50, 59, kDefaultScreenWidth + 49}, 0, 0);
  tqwnd::adjustWindows(4, 0);
  far.getwrect(r);
  EXPECT_EQ(r.left, kDefaultScreenWidth - 50 - 100);
  gToolbarsShown = false;
  GDIrestrictScreenRect(4, was);
  tqwnd::floatWindows();
  tqwnd::setToolbarProc(old);
}

}  // namespace
