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

}  // namespace
