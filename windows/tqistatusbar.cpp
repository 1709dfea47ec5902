// The notation item of an open window's status bar.

#include "windows/tqistatusbar.h"

#include <iterator>

#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "fields/tqfstatusbar.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"

namespace {
constexpr short kAttStatusBar = 800;
constexpr short kAttGroup = 24;
constexpr short kOpGet = 0;
constexpr short kOpCanRun = 11;
// The panes group, help pane, its text, the pane under the mouse, the
// font, its size and the style.
constexpr short kStatusBarAnums[] = {801, 803, 804, 1100, 465, 466, 887};
}  // namespace

short* tqiStatusBar::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* const table = attnums::newtable(kStatusBarAnums, static_cast<int>(std::size(kStatusBarAnums)));
  return table;
}

tqiStatusBar::tqiStatusBar(tqfWndopen* window, tqitemref* parent, short attnum, int32_t* ident)
    : tqitemref(kStatusBarItem, parent, attnum, attnum0(), ident),
      mWindow(tqfld::isValid(window) ? window : nullptr),
      mWindowUnique(mWindow ? mWindow->uniqueid() : 0) {}

tqiStatusBar* tqiStatusBar::make(tqfWndopen* window, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = tqiWndopen::make(window, nullptr, 0);
  return new tqiStatusBar(window, parent, attnum != 0 ? attnum : kAttStatusBar, nullptr);
}

tqfWndopen* tqiStatusBar::getwindow() const {
  return tqfld::isValid(mWindow) && mWindow->uniqueid() == mWindowUnique ? mWindow : nullptr;
}

tqitemref* tqiStatusBar::dup1(int32_t* ident) const {
  auto* copy = new tqiStatusBar(nullptr, nullptr, anum(), ident);
  copy->mWindow = mWindow;
  copy->mWindowUnique = mWindowUnique;
  copyflags(copy);
  return copy;
}

bool tqiStatusBar::isequal(const locptype&, tqitemref* other) {
  auto* bar = dynamic_cast<tqiStatusBar*>(other);
  return bar != nullptr && liveident(other) != 0 && bar->mWindow == mWindow && bar->mWindowUnique == mWindowUnique;
}

bool tqiStatusBar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfWndopen* const window = getwindow();
  if (window != nullptr && c == 0) {
    if (a == 0 && b == kOpGet) {
      result.setitemref(dup(nullptr), 1);
      return true;
    }
    if (a == kAttGroup && b == kOpGet) {
      result.setitemref(tqiWndopen::make(window, nullptr, 0), 1);
      return true;
    }
    if (a == kAttGroup && b == kOpCanRun) {
      result.setlong(1);
      return true;
    }
  }
  // The bar's own attributes, as its field answers them.
  if (tqfStatusbar* const bar = window ? window->getstatusbar() : nullptr)
    if (window->fldattrib(this, bar, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}
