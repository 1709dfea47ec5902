// The window manager's order of windows (front first), the top window and
// the working area. Touched only by the main thread.

#include "platform/tqwnd.h"

#include <algorithm>
#include <atomic>
#include <vector>

qrect tqwnd::smCurrentWorkingRect;

namespace {

// Every window, front to back; hidden ones keep their place.
std::vector<tqwnd*>& windows() {
  static std::vector<tqwnd*> all;
  return all;
}

// Written by the main thread as it makes windows, read by any thread.
std::atomic<int32_t> lastwaunq{0};

tqwnd::changedproc windowschanged = nullptr;

void changed() {
  if (windowschanged) windowschanged();
}

}  // namespace

tqwnd::tqwnd(tqwfld* fld, const qrect& r, int32_t s, uchar instance)
    : wfld(fld), gnum(instance ? kWindowInstance : 0), waunq(++lastwaunq), style(s), mRect(r) {
  windows().push_back(this);
}

tqwnd::~tqwnd() {
  auto& all = windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (mVisible) changed();
}

void tqwnd::setvisible(uchar show) {
  if (mVisible == (show != 0)) return;
  mVisible = show != 0;
  changed();
}

void tqwnd::setwrect(const qrect& r, uchar) { mRect = r; }

void tqwnd::tofront(uchar, uchar show) {
  auto& all = windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  all.insert(all.begin(), this);
  if (show) mVisible = true;
  changed();
}

void tqwnd::toback() {
  auto& all = windows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  all.push_back(this);
  changed();
}

bool tqwnd::isValid(const tqwnd* w) {
  const auto& all = windows();
  return w != nullptr && std::find(all.begin(), all.end(), w) != all.end();
}

bool tqwnd::nextWindow(tqwnd*& w) {
  const auto& all = windows();
  auto at = all.begin();
  if (w != nullptr) {
    at = std::find(all.begin(), all.end(), w);
    if (at != all.end()) ++at;
  }
  for (; at != all.end(); ++at)
    if ((*at)->mVisible) {
      w = *at;
      return true;
    }
  w = nullptr;
  return false;
}

tqwnd* tqwnd::topWindow() {
  tqwnd* w = nullptr;
  return nextWindow(w) ? w : nullptr;
}

tqwnd* tqwnd::findWindowOfgnum(int32_t number) {
  for (tqwnd* w : windows())
    if (w->gnum == number) return w;
  return nullptr;
}

int32_t tqwnd::count() { return static_cast<int32_t>(windows().size()); }

int32_t tqwnd::lastserial() { return lastwaunq.load(std::memory_order_relaxed); }

tqwnd* tqwnd::findWindowOfSerial(int32_t serial) {
  for (tqwnd* w : windows())
    if (w->waunq == serial) return w;
  return nullptr;
}

tqwnd::changedproc tqwnd::setwindowschanged(changedproc proc) {
  const changedproc previous = windowschanged;
  windowschanged = proc;
  return previous;
}

void tqwnd::getWorkingRect(qrect& rect) {
  qrect area;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &area);
  rect = qrect{0, 0, area.bottom - area.top, area.right - area.left};
  if (GDIgetScreenRestriction(2) != 0) rect.bottom -= 2;
  if (GDIgetScreenRestriction(4) != 0) rect.right -= 2;
}
