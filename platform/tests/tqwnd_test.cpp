// The window manager's order of windows: made behind the others and
// hidden, brought to the front, stepped front to back (and back to front)
// over the shown and the hidden ones; and the working area.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

std::vector<tqwnd*> stepped() {
  std::vector<tqwnd*> out;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) out.push_back(w);
  return out;
}

// The same stepped back to front.
std::vector<tqwnd*> backwards() {
  std::vector<tqwnd*> out;
  for (tqwnd* w = nullptr; tqwnd::previousWindow(w);) out.push_back(w);
  return out;
}

TEST(Windows, TheOrderIsFrontToBackOverShownAndHiddenWindows) {
  const qrect r{0, 0, 10, 10};
  tqwnd a(nullptr, r, 0, 1);
  auto* b = new tqwnd(nullptr, r, 0, 0);
  tqwnd c(nullptr, r, 0, 0);
  EXPECT_EQ(a.gnum, tqwnd::kWindowInstance);
  EXPECT_EQ(b->gnum, 0);
  EXPECT_LT(a.waunq, b->waunq);
  // Made hidden, each behind the others: stepped all the same, and no
  // window is on top yet.
  EXPECT_EQ(tqwnd::count(), 3);
  EXPECT_EQ(tqwnd::topWindow(), nullptr);
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{&a, b, &c}));
  a.tofront(1, 1);
  b->tofront(1, 1);
  c.tofront(1, 1);
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{&c, b, &a}));
  EXPECT_EQ(tqwnd::topWindow(), &c);
  // A hidden window keeps its place in the order; a closing one leaves it.
  b->setvisible(0);
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{&c, b, &a}));
  c.stateFlags |= tqwnd::kStateClosing;
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{b, &a}));
  c.stateFlags &= static_cast<uchar>(~tqwnd::kStateClosing);
  tqwnd* from = b;
  EXPECT_TRUE(tqwnd::nextWindow(from));
  EXPECT_EQ(from, &a);
  b->setvisible(1);
  c.toback();
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{b, &a, &c}));
  EXPECT_EQ(backwards(), (std::vector<tqwnd*>{&c, &a, b}));
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqwnd::kWindowInstance), &a);
  // Stepping from a window that has gone gives nothing.
  tqwnd* gone = b;
  delete b;
  EXPECT_FALSE(tqwnd::isValid(gone));
  EXPECT_FALSE(tqwnd::nextWindow(gone));
  EXPECT_EQ(gone, nullptr);
  gone = b;
  EXPECT_FALSE(tqwnd::previousWindow(gone));
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(tqwnd::topWindow(), &a);
  EXPECT_EQ(tqwnd::count(), 2);
}

// Runtime palettes are a section of their own: stepping visits the top
// window's section first. They float over the runtime windows, but go
// behind the documents while another kind of window is on top.
TEST(Windows, PalettesAreSteppedAsASectionAndGoBehindOtherWindowsOnTop) {
  const qrect small{0, 0, 100, 100}, large{0, 0, 200, 200};
  tqwnd ide(nullptr, small, 0, 0);
  tqwnd runtime(nullptr, small, 0, 1);
  tqwnd palette(nullptr, large, tqwnd::kKindFloating, 1);
  tqwnd palette2(nullptr, small, tqwnd::kKindFloating, 1);
  ASSERT_EQ(palette.layer(), tqwnd::kLayerPalette);
  ide.tofront(1, 1);
  runtime.tofront(1, 1);
  palette2.tofront(1, 1);
  palette.tofront(1, 1);
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{&palette, &palette2, &runtime, &ide}));
  // Backwards, each section from its bottom up, the top window's first.
  EXPECT_EQ(backwards(), (std::vector<tqwnd*>{&palette2, &palette, &ide, &runtime}));
  runtime.tofront(1, 1);
  EXPECT_EQ(stepped(), (std::vector<tqwnd*>{&runtime, &ide, &palette, &palette2}));
  EXPECT_EQ(backwards(), (std::vector<tqwnd*>{&ide, &runtime, &palette2, &palette}));
  const qpoint overlap{50, 50};
  EXPECT_FALSE(tqwnd::smUserFloatBehind);
  EXPECT_EQ(OSwindow::at(overlap), palette.window()) << "over the runtime window on top";
  ide.tofront(1, 1);
  EXPECT_TRUE(tqwnd::smUserFloatBehind);
  EXPECT_EQ(OSwindow::at(overlap), ide.window()) << "behind the window that is no runtime one";
  EXPECT_EQ(OSwindow::at(qpoint{150, 150}), palette.window());
  runtime.tofront(1, 1);
  EXPECT_FALSE(tqwnd::smUserFloatBehind);
  EXPECT_EQ(OSwindow::at(overlap), palette.window());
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

TEST(Placement, TheCascadeTakesTheFirstFreeSlotThenTheNextColumn) {
  tqwnd placed(nullptr, qrect{0, 0, 9, 9}, 0, 0);
  struct {
    int32_t height, slots;
  } const sizes[] = {{100, 6}, {36 * 10, 10}, {1000, 20}};
  for (const auto& c : sizes) {
    // No other window over the area: slot 0, the area less 12 n.
    qrect out;
    placed.stackwind(qrect{50, 60, 50 + c.height, 860}, out);
    EXPECT_EQ(out.top, 50) << c.height;
    EXPECT_EQ(out.left, 60) << c.height;
    EXPECT_EQ(out.bottom, 50 + c.height - 12 * c.slots) << c.height;
    EXPECT_EQ(out.right, 860 - 12 * c.slots) << c.height;
  }
  const qrect area{0, 0, 100, 800};  // 6 slots
  std::vector<std::unique_ptr<tqwnd>> open;
  // Slots 0 and 2 taken, and a floating window in slot 1 that takes none.
  open.push_back(std::make_unique<tqwnd>(nullptr, qrect{0, 0, 50, 50}, 0, 0));
  open.push_back(std::make_unique<tqwnd>(nullptr, qrect{26, 300, 60, 350}, 0, 0));
  open.push_back(std::make_unique<tqwnd>(nullptr, qrect{12, 12, 60, 60}, tqwnd::kKindFloating, 0));
  qrect out;
  placed.stackwind(area, out);
  EXPECT_EQ(out.top, 12);
  EXPECT_EQ(out.left, 12);
  EXPECT_EQ(out.bottom, 100 - 12 * 5);
  // Every slot taken: the slots again, counting only the windows of the
  // first column (the one far right in slot 2 no longer counts).
  for (int32_t k : {1, 3, 4, 5}) open.push_back(std::make_unique<tqwnd>(nullptr, qrect{12 * k, 12 * k, 90, 90}, 0, 0));
  placed.stackwind(area, out);
  EXPECT_EQ(out.top, 24);
  EXPECT_EQ(out.left, 24);
  // That column full too: the next, 6 x 12 + 12 to the right.
  open.push_back(std::make_unique<tqwnd>(nullptr, qrect{24, 24, 90, 90}, 0, 0));
  placed.stackwind(area, out);
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(out.left, 84);
  // A window in that column takes its slot there.
  open.push_back(std::make_unique<tqwnd>(nullptr, qrect{0, 80, 50, 150}, 0, 0));
  placed.stackwind(area, out);
  EXPECT_EQ(out.top, 12);
  EXPECT_EQ(out.left, 84 + 12);
}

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

namespace {

std::vector<bool> gBarShown;

// Full-screen mode hides the menu bar while the program is in the front:
// the windows move up into its strip and back, the bar's window follows,
// and the same mode asked twice does nothing more.
TEST(Placement, FullScreenModeHidesTheMenuBarAndTheWindowsTakeItsStrip) {
  constexpr int32_t kBar = 24;
  gBarShown.clear();
  const menubarshowproc oldshow = setmenubarshowproc([](bool show) { gBarShown.push_back(show); });
  setMenuBarStrip(kBar);
  ASSERT_TRUE(IsMenuBarVisible());
  tqwnd w(nullptr, qrect{100, 50, 199, 349}, 0, 0);
  qrect r;
  setFullScreenMode(1);
  EXPECT_FALSE(IsMenuBarVisible());
  EXPECT_EQ(GetThemeMenuBarHeight(), 0);
  w.getwrect(r);
  EXPECT_EQ(r.top, 100 - kBar);
  setFullScreenMode(1);
  hideMenuBar(1, 1);
  w.getwrect(r);
  EXPECT_EQ(r.top, 100 - kBar) << "a hidden bar is not hidden again";
  EXPECT_EQ(gBarShown, std::vector<bool>{false});
  // In the background the other programs see it; back in front it goes
  // again; the windows stay where they are.
  wndevents::processSwitch(true);
  EXPECT_TRUE(IsMenuBarVisible());
  wndevents::processSwitch(false);
  EXPECT_FALSE(IsMenuBarVisible());
  w.getwrect(r);
  EXPECT_EQ(r.top, 100 - kBar);
  setFullScreenMode(0);
  EXPECT_TRUE(IsMenuBarVisible());
  w.getwrect(r);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(gBarShown, (std::vector<bool>{false, true, false, true}));
  setMenuBarStrip(0);
  setmenubarshowproc(oldshow);
}

}  // namespace
