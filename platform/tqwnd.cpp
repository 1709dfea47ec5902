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
tqwnd::toolbarproc toolbarsvisible = nullptr;

constexpr int32_t kCascadeStep = 12, kCascadeSeriesStep = 24, kCascadeSeriesMax = 64;
constexpr int32_t kSeriesLeast = 6, kSeriesMost = 20, kSeriesPer = 36;
constexpr int32_t kLeastFloated = 20;
constexpr uint32_t kWorkingFlags = kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight;

// Sets a window's rectangle as the working area floats it: its designed
// size stays.
void setfloated(tqwnd* w, const qrect& r) {
  w->flags |= tqwnd::kFloating;
  w->setwrect(r, 1);
  w->flags &= static_cast<uchar>(~tqwnd::kFloating);
}

void changed() {
  if (windowschanged) windowschanged();
}

}  // namespace

tqwnd::tqwnd(tqwfld* fld, const qrect& r, int32_t s, uchar instance)
    : wfld(fld), gnum(instance ? kWindowInstance : 0), waunq(++lastwaunq), style(s), mRect(r) {
  designedwidth = r.right - r.left + 1;
  designedheight = r.bottom - r.top + 1;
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

void tqwnd::setwrect(const qrect& r, uchar) {
  mRect = r;
  if (!(flags & kFloating)) {
    designedwidth = r.right - r.left + 1;
    designedheight = r.bottom - r.top + 1;
  }
}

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

// --- placement ---

void tqwnd::stackwind(const qrect& area, qrect& result) const {
  const int32_t height = area.bottom - area.top + 1;
  const int32_t n = std::clamp(height / kSeriesPer, kSeriesLeast, kSeriesMost);
  const auto taken = [this](int32_t v, int32_t h) {
    for (tqwnd* w : windows())
      if (w != this && !w->ispalette() && w->mRect.top == v && w->mRect.left == h) return true;
    return false;
  };
  result = area;
  for (int32_t series = 0; series < kCascadeSeriesMax; series++)
    for (int32_t i = 0; i < n; i++) {
      const int32_t v = area.top + i * kCascadeStep, h = area.left + i * kCascadeStep + series * kCascadeSeriesStep;
      if (taken(v, h)) continue;
      result = qrect{v, h, v + height - 1, h + (area.right - area.left)};
      return;
    }
}

void tqwnd::cascadeWindow(qrect& rect) const {
  qrect spot;
  stackwind(qrect{rect.top, rect.left, rect.top, rect.left}, spot);
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  rect = qrect{spot.top, spot.left, spot.top + h, spot.left + w};
  qrect area;
  GDIgetScreenRect(kWorkingFlags, &area);
  if (rect.top < area.top || rect.left < area.left || rect.bottom > area.bottom || rect.right > area.right)
    rect = qrect{area.top, area.left, area.top + h, area.left + w};
}

void tqwnd::centreWindow() {
  qrect area;
  GDIgetScreenRect(kWorkingFlags, &area);
  const int32_t aw = area.right - area.left + 1, ah = area.bottom - area.top + 1;
  const int32_t w = mRect.right - mRect.left + 1, h = mRect.bottom - mRect.top + 1;
  if (w >= aw || h >= ah) return;
  const int32_t left = area.left + (aw - w) / 2, top = area.top + (ah - h) / 2;
  setwrect(qrect{top, left, top + h - 1, left + w - 1}, 1);
}

tqwnd::toolbarproc tqwnd::setToolbarProc(toolbarproc proc) {
  const toolbarproc old = toolbarsvisible;
  toolbarsvisible = proc;
  return old;
}

void tqwnd::floatWindows() {
  if (!toolbarsvisible) return;
  qrect now;
  getWorkingRect(now);
  const int32_t dw = now.right - smCurrentWorkingRect.right, dh = now.bottom - smCurrentWorkingRect.bottom;
  if (dw == 0 && dh == 0) return;
  smCurrentWorkingRect = now;
  const std::vector<tqwnd*> all = windows();
  for (tqwnd* w : all) {
    if (!isValid(w) || w->mZoomed || w->floatmode == 0) continue;
    qrect r = w->mRect;
    r.right = r.left + w->designedwidth - 1;
    r.bottom = r.top + w->designedheight - 1;
    const uint32_t across = w->floatmode & 0x3, down = w->floatmode & 0xC;
    if (across == 0x3) r.left += dw, r.right += dw;
    else if (across) r.right += dw;
    if (down == 0xC) r.top += dh, r.bottom += dh;
    else if (down) r.bottom += dh;
    w->designedwidth = r.right - r.left + 1;
    w->designedheight = r.bottom - r.top + 1;
    r.right = std::max(r.right, r.left + kLeastFloated - 1);
    r.bottom = std::max(r.bottom, r.top + kLeastFloated - 1);
    setfloated(w, r);
  }
}

void tqwnd::adjustWindows(short edge, short oldSize) {
  floatWindows();
  const std::vector<tqwnd*> all = windows();
  if (edge == 1 || edge == 3) {
    const int32_t d = GDIgetScreenRestriction(edge) - oldSize;
    if (d == 0) return;
    for (tqwnd* w : all) {
      qrect r = w->mRect;
      if (edge == 1) r.top += d, r.bottom += d;
      else r.left += d, r.right += d;
      setfloated(w, r);
    }
    return;
  }
  if (edge != 2 && edge != 4) return;
  const bool bottom = toolbarsvisible && toolbarsvisible(1), right = toolbarsvisible && toolbarsvisible(3);
  if (!bottom && !right) return;
  qrect ref;
  GDIgetScreenRect((bottom ? kScreenLessBottom : 0) | (right ? kScreenLessRight : 0), &ref);
  const int32_t rightstrip = GDIgetScreenRestriction(4), bottomstrip = GDIgetScreenRestriction(2);
  for (tqwnd* w : all) {
    qrect r = w->mRect;
    bool moved = false;
    if (r.left >= ref.right) r.left -= rightstrip, r.right -= rightstrip, moved = true;
    if (r.top >= ref.bottom) r.top -= bottomstrip, r.bottom -= bottomstrip, moved = true;
    if (moved) setfloated(w, r);
  }
}
