// Screen geometry without a window layer: the default main screen, the strips
// reserved at its edges (atomic, one per edge), the menu bar's strip and
// whether it is hidden, and rectangle intersection.

#include "platform/screen.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {
// The reserved strips, indexes 1 to 4 (index 0 unused).
std::atomic<int32_t> sGDIscreenSubs[5];
// 1 while the program is in full-screen mode.
std::atomic<uchar> gFullScreenMode{0};
// The height of the strip the program's main window (its menu bar) takes
// at the top of the main screen; 0 while it is not shown.
std::atomic<int32_t> sMenuBarStrip{0};
// 1 while the menu bar is hidden (full-screen mode in the front).
std::atomic<uchar> sMenuBarHidden{0};
// What shows and hides the menu bar's window (main thread).
menubarshowproc sMenuBarShow = nullptr;
// The main screen's top left corner: (0, 0) but where a test places it.
std::atomic<int32_t> sMainTop{0}, sMainLeft{0};
}  // namespace

uchar getFullScreenMode() { return gFullScreenMode.load(); }

void setFullScreenMode(uchar mode) {
  if (mode == gFullScreenMode.load()) return;
  hideMenuBar(mode != 0 ? 1 : 0, 1);
  gFullScreenMode.store(mode);
}

menubarshowproc setmenubarshowproc(menubarshowproc proc) { return std::exchange(sMenuBarShow, proc); }

void setMenuBarHidden(uchar hidden) { sMenuBarHidden.store(hidden != 0 ? 1 : 0); }

void showMenuBarWindow(bool show) {
  if (sMenuBarShow) sMenuBarShow(show);
}

void doGetMainScreen(qrect* r) {
  const int32_t top = sMainTop.load(), left = sMainLeft.load();
  *r = qrect{top, left, top + kDefaultScreenHeight - 1, left + kDefaultScreenWidth - 1};
}

void placeMainScreenForTest(qpoint origin) {
  sMainTop.store(origin.v);
  sMainLeft.store(origin.h);
}

void doGetAllScreens(qrect* r) {
  doGetMainScreen(r);
  r->top = std::min(r->top, 0);
  r->left = std::min(r->left, 0);
}

bool IsMenuBarVisible() { return sMenuBarStrip.load() > 0 && sMenuBarHidden.load() == 0; }

int32_t GetThemeMenuBarHeight() { return IsMenuBarVisible() ? sMenuBarStrip.load() : 0; }

void setMenuBarStrip(int32_t height) {
  sMenuBarStrip.store(std::max(height, 0));
  // A bar that opens in full-screen mode opens hidden.
  if (height > 0 && gFullScreenMode.load() != 0 && sMenuBarHidden.load() == 0) {
    sMenuBarHidden.store(1);
    showMenuBarWindow(false);
  }
}


void GDIgetScreenRect(uint32_t flags, qrect* r) {
  if (flags & kScreenAll)
    doGetAllScreens(r);
  else
    doGetMainScreen(r);
  if (!(flags & kScreenWithMenuBar) && IsMenuBarVisible()) r->top += GetThemeMenuBarHeight();
  if (flags & kScreenLessTop) r->top += GDIgetScreenRestriction(1);
  if (flags & kScreenLessBottom) r->bottom -= GDIgetScreenRestriction(2);
  if (flags & kScreenLessLeft) r->left += GDIgetScreenRestriction(3);
  if (flags & kScreenLessRight) r->right -= GDIgetScreenRestriction(4);
}

int32_t GDIrestrictScreenRect(short n, int32_t value) {
  if (n < 1 || n > 4) return 0;
  return sGDIscreenSubs[n].exchange(value);
}

int32_t GDIgetScreenRestriction(short n) {
  if (n < 1 || n > 4) return 0;
  return sGDIscreenSubs[n].load();
}

bool GDIintersectRect(qrect* out, const qrect* a, const qrect* b) {
  out->left = std::max(a->left, b->left);
  out->top = std::max(a->top, b->top);
  out->right = std::min(a->right, b->right);
  out->bottom = std::min(a->bottom, b->bottom);
  return out->right >= out->left && out->bottom >= out->top;
}
